/*
 * Turns pointer moves, modifier keys and arrow keys into a transformation of the selection, either
 * through the object manipulator or through the lattice. PerspectiveMode decides the route afresh
 * in OnMouseMove, DrawOnMouseMove and GetCursor, so the keys held at that moment count. A move
 * updates the chosen manipulator and then hands the canvas an overlay whose callback is
 * DrawOnMouseMove. m_anchor carries the last pointer position from the moves to OnKeyUp, and
 * m_currentCursor carries the last hover cursor into the gesture that follows.
 */
#include "GUI/ToolFramework/DT_BaseSelectionTool.h"

#include "GUI/ToolFramework/DT_ToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/CCanvasObjAdapter.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
using BaseSelConfig = UT_Config<UT_ConfigCore>;
using BaseSelCursor = RM_CursorManagerInterface::Cursor;
using BaseSelMode = DT_SelectableObjectManipulator::Mode;
} // namespace

DT_BaseSelectionTool::DT_BaseSelectionTool(DT_ToolContext& context)
    : CDrawTool(context)
{}

// ResetTool leaves m_perspectiveStrokes alone, so the strokes are given up here in addition.
DT_BaseSelectionTool::~DT_BaseSelectionTool()
{
    m_objectManipulator.ResetManipulator();
    m_currentCursor = RM_CursorManagerInterface::eNoCursor;
    m_latticeManipulator.Reset();
    m_perspectiveState = 0;
    ClearPerspectiveStrokes();
}

// Forgets the gesture and the cursor but keeps m_perspectiveStrokes; a derived tool that wants
// those gone too must call ClearPerspectiveStrokes.
void DT_BaseSelectionTool::ResetTool()
{
    m_objectManipulator.ResetManipulator();
    m_currentCursor = RM_CursorManagerInterface::eNoCursor;
    m_latticeManipulator.Reset();
    m_perspectiveState = 0;
}

void DT_BaseSelectionTool::ClearPerspectiveStrokes()
{
    // ClearContainer needs the entries still in the map, so it has to come before clear.
    DT_SelectionManipulator::ClearContainer(m_perspectiveStrokes);
    m_perspectiveStrokes.clear();
}

void DT_BaseSelectionTool::InvalidateCanvas() const
{
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
}

bool DT_BaseSelectionTool::PerspectiveMode() const
{
    // Reads the keyboard itself rather than an event's flags, so pressing or releasing the key in
    // mid-drag can switch the route at the next move.
    if (!PL_Keyboard::Flags(true).IsAlternatePressed())
        return false;
    DT_DrawingSelection const* selection = GetSelection();
    if (selection && selection->HasPageElements())
        return false;
    if (m_context->IsInOverrideMode())
        return false;
    // A gesture already running in one of these modes stays with the object manipulator even if
    // the key goes down; idle and the remaining modes let the lattice take over.
    switch (m_objectManipulator.GetMode()) {
    case BaseSelMode::eMove:
    case BaseSelMode::eCopy:
    case BaseSelMode::eRotate:
    case BaseSelMode::eMovePivot:
    case BaseSelMode::eSelecting: return false;
    default: return true;
    }
}

GR_Rect2d DT_BaseSelectionTool::GetClientRect() const
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (!ops)
        return GR_Rect2d();
    UT_Rect window;
    ops->GetWindowCoord(window);
    GR_Point2d first, second;
    ops->DeviceToModel(UT_Point(window.left, window.top), first);
    ops->DeviceToModel(UT_Point(window.right, window.bottom), second);
    return GR_Rect2d(first, second);
}

void DT_BaseSelectionTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const*, unsigned count)
{
    if (!points || count == 0)
        return;
    const UT_Point p = points[count - 1];
    CGraphicOps* ops = GetCurrentGrOps();
    CCanvas* canvas = m_context->GetCanvas();
    CCanvasObjFunctionAdapter<DT_BaseSelectionTool> overlay(this, &DT_BaseSelectionTool::DrawOnMouseMove);
    if (PerspectiveMode()) {
        if (!ops)
            return;
        // m_anchor still holds the previous point while the delta is worked out, and moves to p
        // only afterwards.
        const GR_Vector2d delta = GetWorldDelta(p);
        m_anchor = p;
        // States 1 and 2 are a drag in progress. Outside them the lattice is backed up before the
        // attempt to move it, so the later steps of a drag don't overwrite the shape it began
        // with.
        const bool dragging = m_perspectiveState == 1 || m_perspectiveState == 2;
        if (!dragging)
            m_latticeManipulator.BackupCurrentLattice();
        // State 2 mirrors whatever the keys say, state 1 never does, and any other state follows
        // the key held now.
        const bool mirror =
            m_perspectiveState == 2 || (PL_Keyboard::Flags(true).PerspectiveMirrorPoint() && m_perspectiveState != 1);
        // A move the lattice refuses changes no state and draws nothing, though m_anchor has
        // already advanced.
        if (!m_latticeManipulator.MoveSelection(delta, mirror))
            return;
        if (!dragging && (m_perspectiveState == 0 || m_perspectiveState == 5))
            m_perspectiveState = 1;
        if (canvas)
            canvas->DrawOverlay(*ops, *ops, overlay, false);
        return;
    }
    // Stored before the checks below, so a modifier pressed during a gesture is replayed at the
    // latest pointer position.
    m_anchor = p;
    if (m_objectManipulator.GetMode() == BaseSelMode::eIdle || m_context->IsLocked() || !canvas || !ops)
        return;
    CGraphicOps preview(*ops);
    DT_DrawingSelection const* selection = GetSelection();
    const bool elements = selection && selection->HasPageElements();
    const bool keepVisible = !elements && AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement()
                             && BaseSelConfig::GetBool(UT_ConfigCore::eSelectionOverPageElements, true);
    m_objectManipulator.SetKeepVisible(keepVisible);
    m_objectManipulator.SetConstrain(flags.IsShiftPressed());
    // For page elements Shift turns snapping off while it constrains; for other selections it
    // constrains and snapping stays as its modes say.
    m_objectManipulator.SetSnapping(m_objectManipulator.GetSnapData().GetSnappingModes() != 0
                                    && !(m_objectManipulator.IsPageElements() && flags.IsShiftPressed()));
    m_objectManipulator.OnMouseMove(p, *canvas, *ops, GetSelectionBoundingBox(), GetClientRect(), preview);
    // The constraint lasts for this one call; each move sets it again from its own flags.
    m_objectManipulator.SetConstrain(false);
    canvas->DrawOverlay(*ops, preview, overlay, false);
}

void DT_BaseSelectionTool::DrawOnMouseMove(CGraphicOps& ops)
{
    if (PerspectiveMode()) {
        DrawPerspectiveTransform(ops);
        return;
    }
    const GR_Box2d box = GetSelectionBoundingBox();
    switch (m_objectManipulator.GetMode()) {
    case BaseSelMode::eRotate:
        m_objectManipulator.DrawRotatePath(ops, box);
        DrawSelectionOutline(ops);
        return;
    case BaseSelMode::eMovePivot:
        m_objectManipulator.DrawPivotPoint(ops, box);
        DrawSelectionOutline(ops);
        return;
    default: break;
    }
    DrawSelectionOutline(ops);
    CGraphicOps copy(ops);
    GR_Matrix2x3 const& transformation = m_objectManipulator.GetTransformation();
    GR_Matrix2x3 inverse;
    // A transformation without an inverse, such as a scale to zero width, gets the outline but no
    // snap decoration.
    if (!inverse.MatrixInverse(transformation))
        return;
    const GR_Point2d a = transformation.Transform(box.m_min);
    const GR_Point2d b = transformation.Transform(box.m_max);
    // Mirroring swaps corners: the box (0,0)-(2,1) scaled by -1 in x gives a = (0,0) and b =
    // (-2,1), sorted here into (-2,0)-(0,1).
    const GR_Box2d moved(GR_Point2d(std::min(a.x, b.x), std::min(a.y, b.y)),
                         GR_Point2d(std::max(a.x, b.x), std::max(a.y, b.y)));
    // moved already has the transformation in its coordinates, so the inverse is applied to the
    // copy before the decoration is drawn.
    copy.TransformModel(inverse);
    m_objectManipulator.DrawSnapDecoration(copy, moved);
}

bool DT_BaseSelectionTool::OnKeyUp(PL_Keyboard::Key key)
{
    if (!key.modifierKey())
        return false;
    const BaseSelMode mode = m_objectManipulator.GetMode();
    if (mode == BaseSelMode::eIdle || mode == BaseSelMode::eSelecting)
        return false;
    // OnMouseMove assigns m_anchor while it works from the points it was given, so it gets a local
    // copy and not a pointer to the member.
    const UT_Point at = m_anchor;
    OnMouseMove(PL_Keyboard::Flags(true), &at, nullptr, 1);
    return true;
}

bool DT_BaseSelectionTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    // Press and release need the same replay, because the replay reads the keys held now and not
    // the key that changed.
    if (key.modifierKey())
        return OnKeyUp(key);
    double dx = 0.0, dy = 0.0;
    if (key.leftArrowKey())
        dx = -1.0;
    else if (key.rightArrowKey())
        dx = 1.0;
    else if (key.upArrowKey())
        dy = -1.0;
    else if (key.downArrowKey())
        dy = 1.0;
    else
        return false;
    CGraphicOps* ops = GetCurrentGrOps();
    if (IsSelectionEmpty() || m_objectManipulator.GetMode() != BaseSelMode::eIdle || !ops)
        return false;
    const double step = PL_Keyboard::Flags(true).IsShiftPressed() ? 5.0 : 0.5;
    GR_Vector2d model;
    // The step is a device distance turned into drawing units, so it is measured on screen and not
    // in the drawing: Shift with the left arrow is (-5, 0) on the device.
    ops->DeviceToModel(GR_Vector2d(dx * step, dy * step), model);
    // The mode is eMove just for the write, so an override that looks at it sees a move. It has to
    // return to eIdle, or the check above would refuse the next arrow.
    m_objectManipulator.SetMode(BaseSelMode::eMove);
    ModifySelectionPermenantly(GR_Matrix2x3::CreateTranslate(model), true);
    m_objectManipulator.SetMode(BaseSelMode::eIdle);
    InvalidateCanvas();
    return true;
}

void DT_BaseSelectionTool::Draw(CGraphicOps& ops)
{
    if (IsSelectionEmpty())
        return;
    DrawSelectionOutline(ops);
    m_objectManipulator.Draw(ops, GetSelectionBoundingBox(), false);
}

// Folds the direction into [-90, 90), since a resize cursor points both ways, and picks the
// 15-degree sector centred on a cursor's angle. 200 becomes 20, and floor((20 + 7.5) / 15) = 1
// gives eResize15; -30 gives ceil(22.5 / 15) - 1 = 1, which is eResizeM30.
BaseSelCursor DT_BaseSelectionTool::GetCursorFromAngle(double degrees)
{
    // fmod of an infinity or a NaN is NaN, which would fail every comparison below and reach a
    // conversion to int that has no defined result.
    if (!std::isfinite(degrees))
        return RM_CursorManagerInterface::eArrow;
    double a = std::fmod(degrees, 360.0);
    while (a < -90.0)
        a += 180.0;
    while (a >= 90.0)
        a -= 180.0;
    // The sector around the vertical wraps over the fold, so 85 and -85 both end here.
    if (a >= 82.5 || a < -82.5)
        return RM_CursorManagerInterface::eResize90;
    static constexpr BaseSelCursor kUp[] = {RM_CursorManagerInterface::eResize0,  RM_CursorManagerInterface::eResize15,
                                            RM_CursorManagerInterface::eResize30, RM_CursorManagerInterface::eResize45,
                                            RM_CursorManagerInterface::eResize60, RM_CursorManagerInterface::eResize75};
    static constexpr BaseSelCursor kDown[] = {
        RM_CursorManagerInterface::eResizeM15, RM_CursorManagerInterface::eResizeM30,
        RM_CursorManagerInterface::eResizeM45, RM_CursorManagerInterface::eResizeM60,
        RM_CursorManagerInterface::eResizeM75};
    if (a >= -7.5)
        return kUp[int(std::floor((a + 7.5) / 15.0))];
    // Lower bounds belong to their sector: -22.5 is still 58.
    const int index = std::min(4, int(std::ceil((-7.5 - a) / 15.0)) - 1);
    return kDown[std::max(0, index)];
}

BaseSelCursor DT_BaseSelectionTool::GetCursor(UT_Point const& point)
{
    if (m_context->IsLocked())
        return BaseSelConfig::GetBool(UT_ConfigCore::eSelectionCursor, true) ? RM_CursorManagerInterface::eForbid
                                                                             : RM_CursorManagerInterface::eSelect;
    const BaseSelMode mode = m_objectManipulator.GetMode();
    if (mode == BaseSelMode::eMove || mode == BaseSelMode::eCopy) {
        const PL_Keyboard::Flags keys(true);
        const bool copy = m_context->IsInOverrideMode() ? keys.IsDragCopyDuringSelectOverrideKeyPressed()
                                                        : keys.IsDragCopyKeyPressed();
        return copy ? RM_CursorManagerInterface::eForbid : RM_CursorManagerInterface::eDrag;
    }
    // During a gesture the cursor found while hovering stays, so a handle keeps its resize cursor
    // even when the pointer runs off it. Rubber band and pivot moves have fixed cursors, and
    // eSelect stands in when nothing was found before.
    if (mode != BaseSelMode::eIdle) {
        if (m_currentCursor == RM_CursorManagerInterface::eNoCursor || mode == BaseSelMode::eSelecting)
            m_currentCursor = RM_CursorManagerInterface::eSelect;
        if (mode == BaseSelMode::eMovePivot)
            m_currentCursor = RM_CursorManagerInterface::eDrag;
        return m_currentCursor;
    }
    CGraphicOps* ops = GetCurrentGrOps();
    if (IsSelectionEmpty() || !ops)
        return RM_CursorManagerInterface::eNoCursor;
    const GR_Box2d box = GetSelectionBoundingBox();
    const GR_Point2d centre = box.GetCenter();
    const GR_Vector2d offset = m_objectManipulator.GetPivotOffset();
    float angle = 0.0f;
    // Zone 0 is a miss, zones 1 to 8 bring a direction in angle, 9 is for rotating and 10 for
    // dragging. The pivot is passed as the box centre plus the stored offset.
    const int zone = DT_SelectableObjectManipulator::AnalyzePoint(point, *ops, box, centre + offset,
                                                                  m_objectManipulator.IsPageElements(), angle);
    const unsigned lattice = m_latticeManipulator.IsOverAManipulator(*ops, point);
    BaseSelCursor cursor = RM_CursorManagerInterface::eNoCursor;
    if (PerspectiveMode()) {
        if (lattice == 0)
            cursor = RM_CursorManagerInterface::ePerspective;
        else if (lattice <= 8)
            cursor = RM_CursorManagerInterface::ePerspectiveOn;
        else
            return m_currentCursor;
    } else if (zone == 0) {
        // Returns without storing, so m_currentCursor keeps the last cursor found.
        return RM_CursorManagerInterface::eNoCursor;
    } else if (zone <= 8) {
        // The angle arrives in radians: 0.785 is about 45 degrees and gives eResize45.
        cursor = GetCursorFromAngle(double(angle) * 180.0 / std::numbers::pi);
    } else if (zone == 9) {
        cursor = RM_CursorManagerInterface::eRotate;
    } else if (zone == 10) {
        cursor = RM_CursorManagerInterface::eDrag;
    }
    m_currentCursor = cursor;
    return cursor;
}
