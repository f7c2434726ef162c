/*
 * Pans, rotates and zooms the view by dragging. Pan and rotate preview each move by changing the
 * shared view, redrawing the canvas through DrawCanvasOverlay and putting the view back, so the
 * view changes for good only on release. Both measure from the press point held in m_down, never
 * from the previous move. Zoom leaves the view alone until release and shows a rubber band in an
 * overlay instead.
 */
#include "GUI/ToolFramework/DT_CanvasTools.h"

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/DT_BezierPathRecorder.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Compositing/VU_Circle.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// The overlay closure: the tool's decoration as the extra object of a
// whole-canvas redraw.
class CanvasToolClosure : public CCanvasObj
{
public:
    explicit CanvasToolClosure(DT_CanvasTool& tool)
        : m_tool(tool)
    {}
    void Draw(CGraphicOps& ops) override { m_tool.DrawTool(ops); }

private:
    DT_CanvasTool& m_tool;
};

// Preview and release both convert with this constant, so the same pointer position gives the same
// turn in each.
constexpr float kCanvasToolPi = 3.1415927f;

// Lets a drag run in any direction: (30,10) and (5,40) give left 5, top 10, right 30, bottom 40.
UT_Rect OrderedZoomBox(UT_Point const& a, UT_Point const& b)
{
    UT_Rect rect;
    rect.left = std::min(a.x, b.x);
    rect.top = std::min(a.y, b.y);
    rect.right = std::max(a.x, b.x);
    rect.bottom = std::max(a.y, b.y);
    return rect;
}

} // namespace

DT_CanvasTool::DT_CanvasTool(DT_ToolContext& context)
    : CDrawTool(context)
{}

DT_CanvasTool::~DT_CanvasTool() = default;

VL_View* DT_CanvasTool::GetView() const
{
    return m_context->GetManager().GetViewParameters();
}

void DT_CanvasTool::InvalidateCanvas() const
{
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
}

void DT_CanvasTool::DrawCanvasOverlay(CGraphicOps& ops)
{
    CCanvas* canvas = m_context->GetCanvas();
    if (!canvas)
        return;
    // The closure keeps only a reference to the tool and lives for this one draw.
    CanvasToolClosure closure(*this);
    canvas->Draw(ops, closure);
}

// Panning.

DT_CanvasMoveTool::DT_CanvasMoveTool(DT_ToolContext& context)
    : DT_CanvasTool(context)
{}

DT_CanvasMoveTool::~DT_CanvasMoveTool() = default;

// Converts both points the same way and subtracts, so the result is the whole way from the press
// in the unzoomed normalized units that MoveViewPosition is given.
GR_Vector2d DT_CanvasMoveTool::Displacement(CGraphicOps const& ops, UT_Point const& point) const
{
    GR_Point2d from, to;
    ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(m_down.x, m_down.y), from);
    ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(point.x, point.y), to);
    return GR_Vector2d(to.x - from.x, to.y - from.y);
}

void DT_CanvasMoveTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_pressed = true;
    m_down = point;
}

void DT_CanvasMoveTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    CGraphicOps* ops = GetCurrentGrOps();
    VL_View* view = GetView();
    if (!m_pressed || !points || count == 0 || !ops || !view)
        return;
    CGraphicOps preview(*ops);
    const GR_Vector2d delta = Displacement(preview, points[count - 1]);
    // Saved because delta is the total since the press. If the offset were not put back, moves 10
    // and then 15 away from the press would add up to 25.
    const GR_Point2d offset = view->GetViewOffset();
    view->MoveViewPosition(delta.x, delta.y);
    view->SetupGraphicOps(preview, m_context->GetCurrentFrame());
    DrawCanvasOverlay(preview);
    // Must follow the draw, which needs the moved view.
    view->SetViewOffset(offset);
    view->SetupGraphicOps(preview, m_context->GetCurrentFrame());
}

void DT_CanvasMoveTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    CGraphicOps* ops = GetCurrentGrOps();
    VL_View* view = GetView();
    if (m_pressed && ops && view) {
        // The previews left the view where it was, so the full displacement is applied here once.
        const GR_Vector2d delta = Displacement(*ops, point);
        view->MoveViewPosition(delta.x, delta.y);
        InvalidateCanvas();
    }
    // Cleared even when there was no view or ops, so that later moves don't pan without a press.
    m_pressed = false;
}

RM_CursorManagerInterface::Cursor DT_CanvasMoveTool::GetCursor(UT_Point const&)
{
    return m_pressed ? RM_CursorManagerInterface::eHandClose : RM_CursorManagerInterface::eHandOpen;
}

// Rotating.

DT_CanvasRotateTool::DT_CanvasRotateTool(DT_ToolContext& context)
    : DT_CanvasTool(context)
{}

DT_CanvasRotateTool::~DT_CanvasRotateTool() = default;

void DT_CanvasRotateTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_pressed = true;
    m_down = point;
    // Without graphic ops the device origin serves as the centre.
    m_centre = UT_Point(0, 0);
    if (CGraphicOps* ops = GetCurrentGrOps()) {
        UT_Rect window;
        ops->GetWindowCoord(window);
        m_centre = UT_Point((window.left + window.right) / 2, (window.top + window.bottom) / 2);
    }
}

// The angle, in radians, is the direction of the press minus the direction of q, both seen from
// the centre. With the centre at (100,100), a press at (200,100) and q at (100,200), it is 0 -
// pi/2, a turn of -90 degrees. It is not wrapped, so crossing the atan2 seam can add a full turn,
// which leaves the view looking the same.
bool DT_CanvasRotateTool::ComputeRotation(UT_Point const& q, float& angle) const
{
    const int ax = m_down.x - m_centre.x;
    const int ay = m_down.y - m_centre.y;
    const int bx = q.x - m_centre.x;
    const int by = q.y - m_centre.y;
    // A point on the centre has no direction; angle is then left untouched and the caller skips
    // the step.
    if ((ax == 0 && ay == 0) || (bx == 0 && by == 0))
        return false;
    angle = float(std::atan2(double(ay), double(ax))) - float(std::atan2(double(by), double(bx)));
    return true;
}

void DT_CanvasRotateTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    CGraphicOps* ops = GetCurrentGrOps();
    VL_View* view = GetView();
    float angle = 0.0f;
    if (!m_pressed || !points || count == 0 || !ops || !view || !ComputeRotation(points[count - 1], angle))
        return;
    CGraphicOps preview(*ops);
    // The rotation at the press, since each preview puts it back. It is restored only after the
    // draw, because DrawTool reads it from the view to turn its figure along with the canvas.
    const double rotation = view->GetViewPoint().rotation;
    view->SetRotation(rotation + angle * 180.0f / kCanvasToolPi);
    view->SetupGraphicOps(preview, m_context->GetCurrentFrame());
    DrawCanvasOverlay(preview);
    view->SetRotation(rotation);
}

void DT_CanvasRotateTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    if (!m_pressed)
        return;
    // Cleared before the checks below, so a release on the centre still ends the gesture, with the
    // view unturned.
    m_pressed = false;
    VL_View* view = GetView();
    float angle = 0.0f;
    if (!view || !ComputeRotation(point, angle))
        return;
    view->SetRotation(view->GetViewPoint().rotation + angle * 180.0f / kCanvasToolPi);
    // The last preview may predate the release point.
    InvalidateCanvas();
}

void DT_CanvasRotateTool::DrawTool(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    VL_View* view = GetView();
    // The figure is built through the visual builder, so ops without one show the preview with no
    // figure.
    if (!rend || !rend->HasVisualBuilder() || !view)
        return;
    VS_Canvas& builder = rend->GetVisualBuilder();
    UT_Rect window;
    ops.GetWindowCoord(window);
    const float w = float(std::abs(window.Width()));
    const float h = float(std::abs(window.Height()));
    // Rotations can add up past a full turn; the remainder gives the same picture with a smaller
    // angle.
    const double turn = std::fmod(view->GetViewPoint().rotation, 360.0);

    VS_Matrix projection;
    projection.OrthoMatrix(-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f);
    projection.RotateZ(float(-turn * std::numbers::pi / 180.0));
    // Evens out the window's proportions along its longer side: at 800 by 400, x is scaled by 0.5.
    // The check also keeps an empty window from dividing by zero.
    if (w > 0.0f && h > 0.0f) {
        if (h < w)
            projection.Scale(h / w, 1.0f, 1.0f);
        else
            projection.Scale(1.0f, w / h, 1.0f);
    }
    builder.PushMatrix();
    // Projection and model are both replaced, so the sizes below are fractions of the window and
    // don't follow the canvas's zoom or pan; only the rotation is taken over.
    builder.SetProjectionMatrix(projection);
    builder.SetModelMatrix(VS_Matrix::CreateIdentity());
    const VS_Vector z(0.0f, 0.0f, 1.0f);
    builder.SetColor(VS_RGBA(183, 49, 49, 255));
    VU_Circle::BuildThick(&builder, VS_Vector(0.0f, 0.0f, 0.0f), z, 0.8f, 5, 0.02f);
    VU_Circle::BuildThick(&builder, VS_Vector(0.0f, -0.64f, 0.0f), z, 0.08f, 3, 0.02f);
    VU_Rectangle::BuildThickZ(&builder, VS_Vector(0.0f, 0.0f, 0.0f), 1.056f, 0.8f, 0.02f);
    VU_Rectangle::BuildThickZ(&builder, VS_Vector(0.0f, 0.52f, 0.0f), 1.76f, 0.16f, 0.02f);
    VU_Rectangle::BuildFilledBoxZ(&builder, VS_Vector(0.5f, 0.52f, 0.0f), 0.08f, 0.016f);
    VU_Rectangle::BuildFilledBoxZ(&builder, VS_Vector(-0.5f, 0.52f, 0.0f), 0.08f, 0.016f);
    VU_Rectangle::BuildFilledBoxZ(&builder, VS_Vector(0.0f, 0.52f, 0.0f), 0.032f, 0.016f);
    // Pairs with the PushMatrix above; a return added between the two would leave the builder's
    // stack one deeper.
    builder.PopMatrix();
}

// Zooming.

DT_CanvasZoomTool::DT_CanvasZoomTool(DT_ToolContext& context)
    : DT_CanvasTool(context)
{}

DT_CanvasZoomTool::~DT_CanvasZoomTool() = default;

void DT_CanvasZoomTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    // Has to be set before the Alt branch, because OnLButtonUp zooms and ends the overlay only
    // while m_pressed is true.
    m_pressed = true;
    m_down = point;
    m_moved = false;
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
    m_recorder.reset();
    // With Alt the press is the whole gesture: it zooms out at once, and the real release then
    // finds m_pressed false and does nothing more.
    if (flags.IsAlternatePressed()) {
        OnLButtonUp(flags, point);
        m_pressed = false;
        return;
    }
    m_recorder = std::make_unique<DT_RectRecorder>();
    m_recorder->OnLButtonDown(point);
}

void DT_CanvasZoomTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (!points || count == 0)
        return;
    UT_Point const& at = points[count - 1];
    if (!m_moved) {
        // A shake of up to 9 pixels on each axis still counts as a click. Once one axis reaches
        // 10, m_moved stays set, so the band keeps following even when the pointer comes back
        // close to the press.
        if (std::abs(at.x - m_down.x) <= 9 && std::abs(at.y - m_down.y) <= 9)
            return;
        m_moved = true;
    }
    if (!m_pressed || !m_recorder)
        return;
    const UT_Rect box = OrderedZoomBox(m_down, at);
    // Sets the recorder's path directly from sorted corners, so its points 0 and 2 are the top
    // left and bottom right whichever way the drag runs.
    m_recorder->SetRectPath(UT_Point(box.left, box.top), UT_Point(box.right, box.bottom));
    CCanvasViewInterface* view = m_context->GetManager().GetDrawingView();
    DT_OverlayWindow* overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
    if (CGraphicOps* ops = GetCurrentGrOps(); overlay && ops)
        m_recorder->Draw(*ops, *overlay);
}

void DT_CanvasZoomTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    if (m_pressed) {
        // Closes the overlay that OnLButtonDown began, whichever zoom follows.
        if (CCanvas* canvas = m_context->GetCanvas())
            canvas->EndOverlay();
        m_pressed = false;
        VL_View* view = GetView();
        CGraphicOps* ops = GetCurrentGrOps();
        if (view && ops) {
            const bool dragged = std::abs(point.x - m_down.x) > 3 || std::abs(point.y - m_down.y) > 3;
            // Zooming to the rectangle needs both tests. A release 5 pixels away without ever
            // passing 9 is a click, and so is a drag of 40 pixels that returns to within 3 of the
            // press; both then zoom around the release point.
            if (dragged && m_moved && m_recorder)
                view->ZoomToRect(ops, OrderedZoomBox(m_down, point));
            else if (flags.IsAlternatePressed())
                view->ZoomOutWithFixedPoint(ops, point, m_context->GetCurrentFrame());
            else
                view->ZoomInWithFixedPoint(ops, point, m_context->GetCurrentFrame());
            InvalidateCanvas();
        }
    }
    // Outside the check, so a release without a press drops a leftover recorder too.
    m_recorder.reset();
}

void DT_CanvasZoomTool::OnLButtonDblClk(PL_Keyboard::Flags flags, UT_Point const& point)
{
    // Plays a complete click, so a double click zooms one step more. With Alt the press already
    // finishes the job and the release after it adds nothing.
    OnLButtonDown(flags, point, 0.0f);
    OnLButtonUp(flags, point);
}

RM_CursorManagerInterface::Cursor DT_CanvasZoomTool::GetCursor(UT_Point const&)
{
    if (!m_pressed)
        return PL_Keyboard::Flags(true).IsAlternatePressed() ? RM_CursorManagerInterface::eZoomOut
                                                             : RM_CursorManagerInterface::eZoomIn;
    // While the button is down the recorder decides and not the keyboard, so pressing Alt in
    // mid-drag doesn't change the cursor.
    return m_recorder ? RM_CursorManagerInterface::eZoomIn : RM_CursorManagerInterface::eZoomOut;
}
