#include "Service/Compositing/Context/CGraphicOpsRend.h"

#include "Service/Canvas/VS_CanvasObjBuilder.h"

CGraphicOpsInteractIntrf::~CGraphicOpsInteractIntrf() = default;

CGraphicOpsRend::~CGraphicOpsRend() = default;

void CGraphicOpsRend::SetModelMatrix(VS_Matrix const& matrix)
{
    if (m_builder)
        m_builder->SetModelMatrix(matrix);
}

void CGraphicOpsRend::SetProjectionMatrix(VS_Matrix const& matrix)
{
    if (m_builder)
        m_builder->SetProjectionMatrix(matrix);
}

void CGraphicOpsRend::CopyValues(CGraphicOpsRend const& other)
{
    m_owner = other.m_owner;
    m_renderer = other.m_renderer;
    m_view = other.m_view;
    m_builder = other.m_builder;
    m_grabber = other.m_grabber;
}

namespace {
GraphicOpsAbstrFactory g_plainFactory;
}

GraphicOpsAbstrFactory* GraphicOpsAbstrFactory::m_instance = &g_plainFactory;

GraphicOpsAbstrFactory::~GraphicOpsAbstrFactory() = default;

CGraphicOpsRend* GraphicOpsAbstrFactory::CreateGraphicOpsRend(CGraphicOps* owner)
{
    return new CGraphicOpsRend(owner);
}

CGraphicOpsRend* GraphicOpsAbstrFactory::CopyGraphicOpsRend(CGraphicOps* owner, CGraphicOpsInteractIntrf* other)
{
    auto* part = new CGraphicOpsRend(owner);
    if (auto* source = dynamic_cast<CGraphicOpsRend*>(other)) {
        part->CopyValues(*source);
        part->SetOwner(owner);
    }
    return part;
}

void GraphicOpsAbstrFactory::CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target,
                                                      CGraphicOpsInteractIntrf const* source)
{
    auto* to = dynamic_cast<CGraphicOpsRend*>(target);
    auto const* from = dynamic_cast<CGraphicOpsRend const*>(source);
    if (to && from)
        to->CopyValues(*from);
}

void GraphicOpsAbstrFactory::DeleteGraphicOpsRend(CGraphicOpsInteractIntrf* part)
{
    delete part;
}
