#include "GUI/ToolFramework/DT_Util.h"

#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"

#include <vector>

namespace {

// Colour words of the handles: red in the low byte.
constexpr unsigned long HandleWord(unsigned r, unsigned g, unsigned b)
{
    return r | (g << 8) | (b << 16);
}

constexpr unsigned long kBlue = HandleWord(64, 128, 255);
constexpr unsigned long kWhite = HandleWord(255, 255, 255);
constexpr unsigned long kRed = HandleWord(255, 0, 0);

} // namespace

GR_BezierPath2d Sg_BuilLinkedLine(GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c)
{
    GR_BezierPath2d path;
    path.SetChecked({GR_BezierPath2d::Point(a), GR_BezierPath2d::Point(b), GR_BezierPath2d::Point(c)}, {}, 1);
    return path;
}

namespace DT_Util {

DT_DrawPoint::DT_DrawPoint(GR_Point2d const& position, Style style, bool circular)
    : m_style(style)
    , m_circular(circular)
    , m_position(position)
{}

void DT_DrawPoint::Draw(CGraphicOps& ops)
{
    const double size = ops.GetPickMode() == 2 ? 6.0 : 5.0;
    unsigned long outline = kBlue;
    unsigned long fill = kWhite;
    if (m_style == eFilled)
        fill = kBlue;
    else if (m_style == eEmphasis)
        outline = fill = kRed;
    const VS_Vector at(float(m_position.x), float(m_position.y));
    if (m_circular)
        VU_RendUtils::DrawFixedSizeFilledCircle(ops, at, outline, fill, size + 1);
    else
        VU_RendUtils::DrawFixedSizeFilledSquare(ops, at, 0.0, outline, fill, size);
}

DT_DrawBezierPath::DT_DrawBezierPath(GR_BezierPath2d const& path)
    : m_path(path)
{}

void DT_DrawBezierPath::Draw(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    auto* adaptor = rend ? dynamic_cast<GR_ViewRendererAdaptor*>(rend->GetAdaptor()) : nullptr;
    GR_LayerRenderer* renderer = adaptor ? adaptor->GetLayerRenderer() : nullptr;
    if (!renderer || !rend->HasVisualBuilder())
        return;
    renderer->DrawBezierPath(ops, m_path, VS_RGBA(64, 128, 255, 255), true, 0.0f, 1.0f);
}

DT_DrawAnchorPoint::DT_DrawAnchorPoint(GR_Point2d const& anchor, GR_Point2d const& handleA,
                                       GR_Point2d const& handleB, Style style)
    : m_path(Sg_BuilLinkedLine(handleA, anchor, handleB))
    , m_first(handleA, DT_DrawPoint::eFilled, true)
    , m_second(handleB, DT_DrawPoint::eFilled, true)
    , m_anchor(anchor, style == eMarked ? DT_DrawPoint::eEmphasis : DT_DrawPoint::eOutlined, false)
{}

void DT_DrawAnchorPoint::Draw(CGraphicOps& ops)
{
    m_path.Draw(ops);
    m_first.Draw(ops);
    m_second.Draw(ops);
    m_anchor.Draw(ops);
}

} // namespace DT_Util
