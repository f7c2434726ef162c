/*
 * Supplies the shared behaviour behind the drawing tools: access to the view through the tool
 * context, drag geometry measured from the anchor, and the redraw of a layer in progress. The
 * context is borrowed and asked again on each call, so a tool follows whatever view it currently
 * has; only the pen style is copied, when SetToolContext runs. Accessors differ when something is
 * absent: GetCanvas throws, while the graphics and drawing accessors return null.
 */
#include "GUI/ToolFramework/CDrawTool.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/CCanvasObjAdapter.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/UtilitiesSrv/UT_CommandError.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <numbers>

// A layer being drawn, as one object of the canvas; all such objects share
// one renderer.
template <>
class CCanvasObjAdapter<GR_Layer> : public CCanvasObj
{
public:
    explicit CCanvasObjAdapter(GR_Layer* layer)
        : m_layer(layer)
    {}
    void Draw(CGraphicOps& ops) override
    {
        if (!m_layer)
            return;
        static GR_LayerRenderer* renderer = new GR_LayerRenderer();
        renderer->DrawVector(ops, m_layer);
    }

private:
    GR_Layer* m_layer;
};

namespace {
// The angle from start to end snapped to the nearest multiple of 15
// degrees, ties upward; with the length of the line.
void SnapTo15Degrees(double dx, double dy, double& angle, double& length)
{
    const double degrees = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    // Adding a half before the floor picks the nearest step: 20 degrees gives 1.83, so 15, and 7.5
    // gives exactly 1, so 15 as well. At -7.5 the sum is 0, which gives 0 rather than -15.
    angle = std::floor(degrees / 15.0 + 0.5) * 15.0 * std::numbers::pi / 180.0;
    length = std::sqrt(dx * dx + dy * dy);
}
} // namespace

CDrawTool::CDrawTool(DT_ToolContext& context)
    : m_context(&context)
{}

CDrawTool::~CDrawTool() = default;

void CDrawTool::SetToolContext()
{
    m_penStyle = m_context->GetPenStyle();
}

UT_SharedPtr<DT_Cursor> CDrawTool::GetToolCursor(UT_Point const& point)
{
    const RM_CursorManagerInterface::Cursor kind = GetCursor(point);
    // Later calls change the one shared cursor in place, so a pointer handed out earlier takes the
    // new kind too.
    if (!m_cursor)
        m_cursor = UT_SharedPtr<DT_Cursor>(new DT_Cursor(kind));
    else
        m_cursor->SetWindowsCursor(kind);
    return m_cursor;
}

UT_String CDrawTool::GetClipboardFormat() const
{
    return DrawingObjectsClipboardFormat();
}

CGraphicOps* CDrawTool::GetCurrentGrOps() const
{
    return m_context->GetGrOps();
}

CGraphicOpsRend* CDrawTool::GetCurrentGrOpsRend() const
{
    CGraphicOps* ops = GetCurrentGrOps();
    return ops ? ops->RendPart() : nullptr;
}

CCanvas* CDrawTool::GetCanvas() const
{
    CCanvas* canvas = m_context->GetCanvas();
    if (!canvas)
        throw UT_CommandError(UT_String(QCoreApplication::translate("CDrawTool", "Invalid canvas abort")));
    return canvas;
}

GR_DrawingAccess* CDrawTool::GetDrawingAccess() const
{
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    return vector ? vector->GetCurrentDrawingAccess() : nullptr;
}

bool CDrawTool::TestDelta(UT_Point const& point) const
{
    const int dx = point.x - m_anchor.x;
    const int dy = point.y - m_anchor.y;
    return dx < -2 || dx > 2 || dy < -2 || dy > 2;
}

UT_Point CDrawTool::ConstraintLineAt15degrees(UT_Point const& start, UT_Point const& end) const
{
    double angle = 0.0;
    double length = 0.0;
    SnapTo15Degrees(double(end.x) - start.x, double(end.y) - start.y, angle, length);
    // The length is kept and only the direction snaps; fractions are then cut toward zero. From
    // (0, 0) to (10, 3) the angle of 16.7 degrees becomes 15, and the length of 10.44 gives (10,
    // 2).
    return UT_Point(start.x + int(std::trunc(length * std::cos(angle))),
                    start.y + int(std::trunc(length * std::sin(angle))));
}

GR_Vector2d CDrawTool::GetWorldDelta(UT_Point const& point) const
{
    GR_Point2d start(m_anchor.x, m_anchor.y);
    GR_Point2d end(point.x, point.y);
    // The snap is done in device space, before the conversion, so the angle is the one seen on
    // screen. Unlike the pixel version above, the end point keeps its fractions.
    if (PL_Keyboard::Flags(true).IsShiftPressed()) {
        double angle = 0.0;
        double length = 0.0;
        SnapTo15Degrees(end.x - start.x, end.y - start.y, angle, length);
        end = GR_Point2d(start.x + length * std::cos(angle), start.y + length * std::sin(angle));
    }
    CGraphicOps* ops = GetCurrentGrOps();
    // Without graphics operations there is no conversion, and the result stays in device pixels.
    if (!ops)
        return GR_Vector2d(end.x - start.x, end.y - start.y);
    GR_Point2d modelStart;
    GR_Point2d modelEnd;
    // Both ends are converted before subtracting, so any offset between device and model origin
    // cancels out.
    ops->DeviceToModel(start, modelStart);
    ops->DeviceToModel(end, modelEnd);
    return modelEnd - modelStart;
}

void CDrawTool::UpdateAndDrawLayerObject(GR_Layer* layer) const
{
    if (!layer)
        return;
    // Feedback only: without a view the new layer is simply not drawn yet.
    CGraphicOps* ops = GetCurrentGrOps();
    // Asks the context directly because the tool's own GetCanvas would throw where this should
    // quietly skip the drawing.
    CCanvas* canvas = m_context->GetCanvas();
    if (!ops || !canvas)
        return;
    const CM_StylizedColor color = ops->GetColor(CM_ColorId_t(m_penStyle.m_colorId));
    // Without a colour there is nothing translucent to merge.
    const bool opaque = !color.colorObj || color.colorObj->IsOpaque(color.styleId);
    DT_ToolsSettings const& settings = m_context->GetSettings();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    // A translucent colour has to merge before painting, so that the full redraw shows the
    // combined layer. The other path paints first and merges afterwards.
    if (settings.m_mergeWithTopLayer && !opaque) {
        if (vector)
            vector->MergeLastTwoLayersPolicy();
        canvas->Draw(*ops);
        return;
    }
    // Drawing only the new layer's object is the cheaper case; with either of these modes the
    // whole canvas is drawn instead.
    if (settings.GetDrawOnTop() || m_context->GetManager().CurrentDrawingDrawnInWashMode()) {
        canvas->Draw(*ops);
    } else {
        CCanvasObjAdapter<GR_Layer> adapter(layer);
        canvas->DrawObject(*ops, adapter, true);
    }
    if (vector)
        vector->MergeLastTwoLayersPolicy();
    // Repaints from the first overlay up, so the overlays stay above the new layer. A negative
    // index is raised to 0 first, as the unsigned conversion would turn it into a huge number.
    canvas->DrawFrom(*ops, unsigned(std::max(canvas->GetFirstOverlayIndex(), 0)));
}
