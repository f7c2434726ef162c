/*
 * Turns mouse and key input into pan and zoom calls on the context's view. The panning tool stores
 * an anchor at the press and measures later moves against it; the zooming tool acts on release,
 * except for an Alt press, which zooms out at once. Its press, move, release and Draw share
 * m_active and m_zoomedOutAtPress, so a release without a press does nothing and an Alt press is
 * not zoomed twice. After a view change both tools have the current scene view validate its
 * position.
 */
#include "GUI/ScenePlanning/Tools/SP_CanvasGrabberTool.h"

#include "GUI/ScenePlanning/Tools/CSceneViewInterface.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/DT_BezierPathRecorder.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <algorithm>

namespace {

CSceneViewInterface* CurrentView(SP_ToolContext& context)
{
    return context.toolManager ? context.toolManager->GetCurrentView() : nullptr;
}

void ValidateCurrentView(SP_ToolContext& context)
{
    if (CSceneViewInterface* view = CurrentView(context))
        view->ValidatePosition();
}

// Without graphicOps the result stays (0, 0), so callers get a defined point rather than an error.
GR_Point2d Unzoomed(SP_ToolContext& context, UT_Point const& point)
{
    GR_Point2d out(0.0, 0.0);
    if (context.graphicOps)
        context.graphicOps->DeviceToUnzoomedNormalizedDevice(GR_Point2d(double(point.x), double(point.y)), out);
    return out;
}

int CurrentFrame()
{
    return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
}

// The tolerance is 24 device units on each axis, inclusive and tested separately: from (100, 100),
// a release at (124, 76) is still a click, while (125, 100) is a drag.
bool WithinClick(UT_Point const& a, UT_Point const& b)
{
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return dx >= -24 && dx <= 24 && dy >= -24 && dy <= 24;
}

} // namespace

// The grabber.

void SP_CanvasGrabberTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                                         float)
{
    // The anchor is kept in unzoomed normalized coordinates, the same space OnMouseMove converts
    // into, so the two can be subtracted directly.
    m_anchor = Unzoomed(context, point);
    m_cursorId = RM_CursorManagerInterface::eHandClose;
    m_dragging = true;
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasGrabberTool::OnLButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&)
{
    m_cursorId = RM_CursorManagerInterface::eHandOpen;
    m_dragging = false;
}

void SP_CanvasGrabberTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                       float const*, unsigned count)
{
    if (count == 0 || !points)
        return;
    const UT_Point p = points[count - 1];
    const GR_Point2d n = Unzoomed(context, p);
    // The offset is taken from the anchor of the last press; moves do not change the anchor.
    if (context.view)
        context.view->MoveViewPosition(n.x - m_anchor.x, n.y - m_anchor.y);
    ValidateCurrentView(context);
    m_lastPoint = p;
    m_lastFlags = flags;
    if (CSceneViewInterface* view = CurrentView(context))
        view->InvalidateCanvas();
}

bool SP_CanvasGrabberTool::OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool)
{
    // At most one arrow counts per call. Any other key leaves both offsets at zero, yet the view
    // is still validated and the key reported as handled.
    double dx = 0.0;
    double dy = 0.0;
    if (key.upArrowKey())
        dy = -0.25;
    else if (key.downArrowKey())
        dy = 0.25;
    else if (key.leftArrowKey())
        dx = 0.25;
    else if (key.rightArrowKey())
        dx = -0.25;
    if (context.view)
        context.view->MoveViewPosition(dx, dy);
    ValidateCurrentView(context);
    return true;
}

// The zoom tool.

SP_CanvasZoomTool::SP_CanvasZoomTool() = default;

// Defined here because the header only forward-declares DT_RectRecorder, and unique_ptr needs the
// complete type to destroy it.
SP_CanvasZoomTool::~SP_CanvasZoomTool() = default;

SP_CanvasTool::Cursor SP_CanvasZoomTool::GetInteractiveCursor(SP_ToolContext&, UT_Point const&)
{
    m_cursorId = PL_Keyboard::Flags(true).IsAlternatePressed() ? RM_CursorManagerInterface::eZoomOut : RM_CursorManagerInterface::eZoomIn;
    return m_cursorId;
}

void SP_CanvasZoomTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                                      float)
{
    m_active = true;
    m_pressPoint = point;
    m_currentPoint = point;
    if (context.canvas)
        context.canvas->BeginOverlay();
    // A recorder left from an earlier press is dropped first, so after an Alt press there is none
    // and OnMouseMove stops before drawing a band.
    m_rectRecorder.reset();
    if (flags.IsAlternatePressed()) {
        if (context.view && context.graphicOps)
            context.view->ZoomOutWithFixedPoint(context.graphicOps, point, CurrentFrame());
        ValidateCurrentView(context);
        // Tells OnLButtonUp that this press has already zoomed, and Draw that there is no band to
        // show.
        m_zoomedOutAtPress = true;
    } else {
        m_zoomedOutAtPress = false;
        m_rectRecorder = std::make_unique<DT_RectRecorder>();
        m_rectRecorder->OnLButtonDown(point);
    }
    m_pressView = context.view;
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasZoomTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                    float const*, unsigned count)
{
    if (count == 0 || !points)
        return;
    m_currentPoint = points[0];
    m_lastPoint = points[count - 1];
    m_lastFlags = flags;
    if (!m_active || !m_rectRecorder)
        return;
    // Sorting the coordinates lets the drag run in any direction: a press at (80, 60) dragged to
    // (20, 90) gives the corners (20, 60) and (80, 90).
    const UT_Point topLeft(std::min(m_pressPoint.x, m_lastPoint.x), std::min(m_pressPoint.y, m_lastPoint.y));
    const UT_Point bottomRight(std::max(m_pressPoint.x, m_lastPoint.x), std::max(m_pressPoint.y, m_lastPoint.y));
    m_rectRecorder->SetRectPath(topLeft, bottomRight);
    CSceneViewInterface* view = CurrentView(context);
    if (!view || !context.graphicOps)
        return;
    if (DT_OverlayWindow* overlay = view->CreateTemporaryOverlayWindow())
        m_rectRecorder->Draw(*context.graphicOps, *overlay);
}

void SP_CanvasZoomTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point)
{
    // This guard keeps EndOverlay paired with the BeginOverlay of the press, and makes ResetTool
    // harmless when no press is pending, since it comes through here too.
    if (!m_active)
        return;
    if (context.canvas)
        context.canvas->EndOverlay();
    if (!m_zoomedOutAtPress) {
        if (context.view && context.graphicOps) {
            if (WithinClick(m_pressPoint, point)) {
                // The flags of the release decide here, so Alt pressed after the button went down
                // still turns the click into a zoom out.
                if (flags.IsAlternatePressed())
                    context.view->ZoomOutWithFixedPoint(context.graphicOps, point, CurrentFrame());
                else
                    context.view->ZoomInWithFixedPoint(context.graphicOps, point, CurrentFrame());
            } else {
                const UT_Rect rect(std::min(m_pressPoint.x, point.x), std::min(m_pressPoint.y, point.y),
                                   std::max(m_pressPoint.x, point.x), std::max(m_pressPoint.y, point.y));
                context.view->ZoomToRect(context.graphicOps, rect);
            }
        }
        ValidateCurrentView(context);
    }
    // Cleared only now, because the branch above needs the value set at the press.
    m_zoomedOutAtPress = false;
    m_active = false;
    m_rectRecorder.reset();
}

void SP_CanvasZoomTool::OnLButtonDblClk(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point)
{
    // Press and release share one point, so this is always a click, never a rectangle: plain flags
    // zoom in once, and Alt zooms out once, in the press.
    OnLButtonDown(context, flags, point, 1.0f);
    OnLButtonUp(context, flags, point);
}

void SP_CanvasZoomTool::Draw(CGraphicOps& ops)
{
    // m_active is tested before m_pressView is used, as the release leaves that pointer set.
    if (!m_active || m_zoomedOutAtPress || !m_pressView)
        return;
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder() || rend->CurrentViewType() != m_pressView->GetViewType())
        return;
    // The world origin's device depth is borrowed for all four corners, so each device point maps
    // back to a world point at that same depth.
    VS_Vector origin;
    ops.WorldToDevice(VS_Vector(0.0f, 0.0f, 0.0f), origin);
    const float depth = origin.z;
    auto corner = [&](int x, int y) {
        VS_Vector world;
        ops.DeviceToWorld(VS_Vector(float(x), float(y), depth), world);
        return world;
    };
    const VS_Vector a = corner(m_pressPoint.x, m_pressPoint.y);
    const VS_Vector b = corner(m_currentPoint.x, m_pressPoint.y);
    const VS_Vector c = corner(m_currentPoint.x, m_currentPoint.y);
    const VS_Vector d = corner(m_pressPoint.x, m_currentPoint.y);
    // The corners are already world coordinates; a model matrix left by earlier drawing would
    // transform them again.
    ops.SetModelMatrix(VS_Matrix());
    VS_RGBA colour = ops.ApplyColor(0ul);
    // While a release would still count as a click, the outline takes a grey with 160 in each of
    // the three low bytes, showing that no rectangle zoom will follow yet.
    if (WithinClick(m_pressPoint, m_currentPoint))
        colour = ops.ApplyColor(160ul + 256ul * 160ul + 65536ul * 160ul);
    VS_Canvas& builder = rend->GetVisualBuilder();
    builder.BeginPolyline();
    builder.AddColor(colour);
    const bool sceneView = dynamic_cast<VL_CameraView*>(m_pressView) || dynamic_cast<VL_TopView*>(m_pressView) ||
                           dynamic_cast<VL_SideView*>(m_pressView);
    if (sceneView) {
        builder.AddVertice(a);
        builder.AddVertice(b);
        builder.AddVertice(c);
        builder.AddVertice(d);
        // The first corner is repeated to close the outline, since a polyline does not join its
        // ends.
        builder.AddVertice(a);
    }
    builder.EndObject();
}
