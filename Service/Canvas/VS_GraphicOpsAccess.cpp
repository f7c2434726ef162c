/*
 * Holds the one pointer through which the canvas layer reaches graphics contexts; Install returns
 * the pointer it replaces, so a caller can put it back, and null uninstalls.
 */
#include "Service/Canvas/VS_GraphicOpsAccess.h"

namespace {
VS_GraphicOpsAccess const* g_access = nullptr;
}

VS_GraphicOpsAccess::~VS_GraphicOpsAccess() = default;

VS_GraphicOpsAccess const* VS_GraphicOpsAccess::Installed()
{
    return g_access;
}

VS_GraphicOpsAccess const* VS_GraphicOpsAccess::Install(VS_GraphicOpsAccess const* access)
{
    VS_GraphicOpsAccess const* previous = g_access;
    g_access = access;
    return previous;
}

VS_Canvas* VS_GraphicOpsAccess::VisualCanvasOf(CGraphicOps const& ops)
{
    return g_access ? g_access->GetVisualCanvas(ops) : nullptr;
}
