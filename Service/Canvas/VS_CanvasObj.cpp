#include "Service/Canvas/VS_CanvasObj.h"

VS_CanvasObj::~VS_CanvasObj() = default;

void VS_CanvasObj::Draw(CGraphicOps&, VS_ColorTransform*, bool, VS_Vector const&, VS_Vector const&, unsigned flags)
{
    ++m_drawCount;
    m_lastDrawFlags = flags;
}
