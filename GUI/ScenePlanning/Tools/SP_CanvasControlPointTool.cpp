/*
 * Selects, adds, deletes and pastes points on a peg's motion path and leaves the dragging to an
 * inner SP_CanvasSelectTool. A press first runs picking, which reports its hit through the
 * SetSelected methods; these write to the global cell iterator, which holds the selection for the
 * whole tool. A hit on a point goes on to the inner tool, while a hit on the bare path is located
 * by FindPoints and ChoosePoint and may become a new point through AddControlPoint. That search
 * needs m_view and m_pathToWorld set beforehand. Frames on the path count from the peg's first
 * keyframe, frames in the scene do not.
 */
#include "GUI/ScenePlanning/Tools/SP_CanvasControlPointTool.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SP_SplinePointClipboard.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasSelectTool.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Commands/DC_SplineCommands.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CDiscretized3DCurve.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QApplication>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

AS_GlobalCellIteratorObservable& PathToolCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

AS_PegLevelBase* PathToolPeg(AS_DopeSheetLevelObj* level)
{
    return dynamic_cast<AS_PegLevelBase*>(level);
}

// Returns null for a missing path and for an index out of range, so callers can pass the negative
// index that stands for no selected point.
C3DFunctionPoint* PathToolPointAt(C3DFunction* path, int index)
{
    if (!path || index < 0 || index >= int(path->GetPointList().size()))
        return nullptr;
    return path->GetPointList()[std::size_t(index)].get();
}

} // namespace

SP_CanvasControlPointTool::SP_CanvasControlPointTool()
    : m_selectTool(std::make_unique<SP_CanvasSelectTool>())
{}

SP_CanvasControlPointTool::~SP_CanvasControlPointTool() = default;

// The inner tool does the dragging, so it has to work with the same settings manager.
void SP_CanvasControlPointTool::SetSettingsMgr(SPO_SettingsMgr* settings)
{
    SP_CanvasTool::SetSettingsMgr(settings);
    m_selectTool->SetSettingsMgr(settings);
}

// Runs one call on the inner tool with the context marked as forwarded. The earlier mode is put
// back afterwards, so the caller gets its context back as it was.
template <class Call>
void SP_CanvasControlPointTool::Forward(SP_ToolContext& context, Call&& call)
{
    const std::int32_t previous = context.forwardingMode;
    context.forwardingMode = 4;
    call(*m_selectTool);
    context.forwardingMode = previous;
}

SP_CanvasTool::Cursor SP_CanvasControlPointTool::GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse)
{
    bool handled = false;
    const Cursor delegated = onGetCursorDelegate(context, underMouse, handled);
    if (handled)
        return delegated;
    // Stored before the base class is asked, because GetSplinePointHoverCursor reads it and gets
    // no context of its own.
    m_lastViewType = context.viewType;
    m_cursor = SP_CanvasTool::GetCursor(context, underMouse);
    return Cursor(m_cursor);
}

// Shows what a press on the path would add. Alt is tested before Shift, as in OnLButtonDown, so
// with both held the cursor and the press agree on a key point.
SP_CanvasTool::Cursor SP_CanvasControlPointTool::GetPegHoverCursor(bool)
{
    const PL_Keyboard::Flags keys(true);
    if (keys.IsAlternatePressed())
        return RM_CursorManagerInterface::eAddKeyPoint;
    if (keys.IsShiftPressed())
        return RM_CursorManagerInterface::eAddControlPoint;
    return RM_CursorManagerInterface::eArrow;
}

SP_CanvasTool::Cursor SP_CanvasControlPointTool::GetSplinePointHoverCursor(int)
{
    return PL_Keyboard::Flags(true).IsAlternatePressed() && m_lastViewType == 1 ? RM_CursorManagerInterface::eSizeVer
                                                                                : RM_CursorManagerInterface::eDrag;
}

// The marker of the current frame can be dragged like a point. Other frame marks count as part of
// the path, just as SetSelectedFramePoint treats them.
SP_CanvasTool::Cursor SP_CanvasControlPointTool::GetFramePointHoverCursor(int index)
{
    return index == AS_CellIterator::CURRENT_FRAME ? GetSplinePointHoverCursor(index) : GetPegHoverCursor(false);
}

// Takes m_level from the current selection, so the selection has to be changed before this is
// called, as SetSelectedSplinePoint does.
void SP_CanvasControlPointTool::SetSelectedHandle(int handle)
{
    m_level = PathToolCells().GetCurrentLevelPtr();
    m_selectedHandle = handle;
}

void SP_CanvasControlPointTool::SetSelectedPeg(AS_DopeSheetLevelObj* level)
{
    m_level = level;
    PathToolCells().SetSelection(level);
}

void SP_CanvasControlPointTool::SetSelectedSplinePoint(AS_DopeSheetLevelObj* level, int index)
{
    PathToolCells().SelectSplinePoint(level, index);
    SetSelectedHandle(index);
}

// Sorts a hit on a frame mark into three cases: a mark other than the current frame selects the
// peg, a current frame that has a key selects that key, and a current frame without one selects
// the marker itself.
void SP_CanvasControlPointTool::SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int index)
{
    AS_PegLevelBase* peg = PathToolPeg(level);
    if (!peg)
        return;
    if (index != AS_CellIterator::CURRENT_FRAME) {
        SetSelectedPeg(level);
        return;
    }
    C3DFunction* path = peg->GetPegMotionPath();
    // Scene frame to path frame: with the first keyframe at 10, current frame 15 is 5 on the path.
    const double frame = PathToolCells().GetCurrentFrame() - peg->GetFirstKeyframe();
    // Selecting the existing key and not the marker lets the drag that follows edit that key.
    if (path && path->IsKeyPoint(frame)) {
        const auto& points = path->GetPointList();
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i]->GetFrame() == frame) {
                SetSelectedSplinePoint(level, int(i));
                return;
            }
    }
    PathToolCells().SelectFramePoint(level, index);
    SetSelectedHandle(-1);
}

// m_emptySelection tells OnLButtonDown, which clears it before picking, that the press hit
// nothing.
void SP_CanvasControlPointTool::SetEmptySelection()
{
    m_emptySelection = true;
    PathToolCells().SetEmptySelection();
    NotifyForNewSelection();
}

bool SP_CanvasControlPointTool::InInteractiveMode()
{
    return m_selectTool->InInteractiveMode();
}

// Trades a selected point for its whole level, so that no single point stays selected once this
// tool is left.
void SP_CanvasControlPointTool::OnExitTool()
{
    AS_GlobalCellIteratorObservable& cells = PathToolCells();
    if (cells.GetSelectionType() == AS_CellIterator::eSelSplinePoint) {
        cells.SetSelection(cells.GetCurrentLevelPtr());
        NotifyForNewSelection();
    }
}

// Remembers the peg and its selected point for OnExitOverride. The level is kept by id and not by
// pointer, so it can be looked up again and found missing.
void SP_CanvasControlPointTool::OnEnterOverride()
{
    AS_GlobalCellIteratorObservable& cells = PathToolCells();
    if (!cells.GetCurrentPegLevelBasePtr() || !cells.GetCurrentLevelPtr())
        return;
    m_override = true;
    m_overrideLevel = cells.GetCurrentLevelPtr()->GetLevelId();
    m_overridePoint = cells.GetSelectedSplinePointIndex();
}

void SP_CanvasControlPointTool::OnExitOverride()
{
    AS_GlobalCellIteratorObservable& cells = PathToolCells();
    // A peg that is current by now is kept as the selection; the remembered one is restored when
    // some other kind of level, or none, is current.
    if (!m_override || cells.GetCurrentPegLevelBasePtr())
        return;
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    const int node = order ? order->GetIdxFromLevelId(m_overrideLevel) : -1;
    AS_DopeSheetLevelObj* level = node >= 0 ? order->GetLevelPtr(unsigned(node)) : nullptr;
    // A level that has gone from the order, or is no peg, leaves the selection empty. A negative
    // m_overridePoint means that the peg was selected without a point.
    if (level && PathToolPeg(level)) {
        if (m_overridePoint >= 0)
            cells.SelectSplinePoint(level, m_overridePoint);
        else
            cells.SetSelection(level);
    } else {
        cells.SetEmptySelection();
    }
    m_override = false;
    NotifyForNewSelection();
}

// Builds the matrix from path space to world for the current frame: the peg's offsets first, then
// the parent's matrix. FindPoints and ChoosePoint both read it, so it must be set before a search.
void SP_CanvasControlPointTool::SetMatrices(SP_ToolContext&)
{
    AS_PegLevelBase* peg = PathToolPeg(m_level);
    if (!peg)
        return;
    VS_Matrix parent;
    SP_Utils::GetParentMatrix(nullptr, PathToolCells().GetCurrentFrame(), m_level->GetLevelId(), 6, parent, -1);
    VS_Matrix offsets;
    offsets.TranslateMatrix(float(peg->GetOffsetEW()), float(peg->GetOffsetNS()), float(peg->GetOffsetFB()));
    m_pathToWorld.MatrixMult(offsets, parent);
}

// Gives the viewing position and direction by which ChoosePoint ranks hits. With no view or
// another view type both stay zero, so no hit counts as behind the viewer and distances are
// measured from the world origin.
void SP_CanvasControlPointTool::CameraParameters(VS_Vector& eye, VS_Vector& direction) const
{
    eye = VS_Vector(0, 0, 0);
    direction = VS_Vector(0, 0, 0);
    if (!m_view)
        return;
    switch (m_view->GetViewType()) {
    // Top and side views have no real eye point. One very far out on the viewing axis makes the
    // hit closest to the viewer come out nearest.
    case VL_ViewType::eTop:
        eye = VS_Vector(0, 9999999, 0);
        direction = VS_Vector(0, -1, 0);
        break;
    case VL_ViewType::eSide:
        eye = VS_Vector(9999999, 0, 0);
        direction = VS_Vector(-1, 0, 0);
        break;
    case VL_ViewType::eCamera: {
        // The eye is the origin of camera space taken back to world. If the view matrix cannot be
        // inverted, the eye stays at the world origin.
        VS_Matrix inverse;
        if (inverse.MatrixInverse(m_view->GetViewMatrix(PathToolCells().GetCurrentFrame())))
            eye = inverse.TransformVector(VS_Vector(0, 0, 0));
        direction = VS_Vector(0, 0, -1);
        break;
    }
    default: break;
    }
}

// Tests each segment of the curve against the mouse point in device space and appends one hit for
// each that passes close by. The hits are given in path space, with a frame relative to the peg's
// first keyframe.
void SP_CanvasControlPointTool::FindPoints(SP_ToolContext& context, UT_Point const& point,
                                           std::vector<stSelection_t>& hits) const
{
    AS_PegLevelBase* peg = PathToolPeg(m_level);
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    if (!path || !context.graphicOps)
        return;
    // The curve points are read straight from the path, so a changed path must be discretized
    // again first or the search would run on its old shape.
    if (path->IsDirty())
        path->DiscretizeCurve(false);
    const CDiscretized3DCurve& curve = path->GetDiscretizedCurve();
    const int count = curve.GetCurvePointCount();
    if (count < 2)
        return;
    const double px = point.x;
    const double py = point.y;
    VS_Vector eye, direction;
    CameraParameters(eye, direction);
    const bool clip = m_view && m_view->GetViewType() == VL_ViewType::eCamera;
    // In the camera view, what lies beyond the eye in z cannot be projected sensibly. The limit is
    // brought into path space by taking off the peg's own offset.
    const double limit = eye.z - peg->GetOffsetFB();
    // The path's space straight to the device, one product a point; a
    // curve point projected unclipped serves as the start of the next
    // segment too.
    const VS_Matrix toDevice = m_pathToWorld * context.graphicOps->GetMatrix();
    VS_Vector carried;
    bool carriedValid = false;
    for (int i = 0; i + 1 < count; ++i) {
        C3DCurvePoint a, b;
        curve.GetCurvePoint(i, a);
        curve.GetCurvePoint(i + 1, b);
        bool clipped = false;
        if (clip) {
            const bool aBeyond = a.position.z > limit;
            const bool bBeyond = b.position.z > limit;
            clipped = aBeyond || bBeyond;
            // The whole segment is out of reach. Its end was not projected, so the next segment
            // has nothing to take over.
            if (aBeyond && bBeyond) {
                carriedValid = false;
                continue;
            }
            // Slides an end that is past the limit back along the segment to the limit. With a
            // limit of 10, an end at z 12 and the other at z 8, s is 0.5 and the end moves to the
            // middle.
            auto onLimit = [&](C3DCurvePoint& moved, C3DCurvePoint const& other) {
                const double dz = other.position.z - moved.position.z;
                const double s = dz == 0.0 ? 0.0 : (limit - moved.position.z) / dz;
                moved.position.x = float(moved.position.x + s * (other.position.x - moved.position.x));
                moved.position.y = float(moved.position.y + s * (other.position.y - moved.position.y));
                moved.position.z = float(limit);
            };
            if (aBeyond)
                onLimit(a, b);
            if (bBeyond)
                onLimit(b, a);
        }
        const VS_Vector da = carriedValid && !clipped
                                 ? carried
                                 : toDevice.TransformVector(VS_Vector(a.position.x, a.position.y, a.position.z));
        const VS_Vector db = toDevice.TransformVector(VS_Vector(b.position.x, b.position.y, b.position.z));
        carried = db;
        // After clipping, the stored end may be the moved one and not the true curve point, so the
        // next segment projects its start afresh.
        carriedValid = !clipped;
        // The ends are cut to whole pixels and the box around them grows by one pixel each way, so
        // that a level, upright or very short segment still has an area to overlap.
        const double ax = std::trunc(da.x), ay = std::trunc(da.y), bx = std::trunc(db.x), by = std::trunc(db.y);
        const double left = std::min(ax, bx) - 1, right = std::max(ax, bx) + 1;
        const double top = std::min(ay, by) - 1, bottom = std::max(ay, by) + 1;
        // The mouse point counts as a box reaching 4 pixels each way, and touching edges do not
        // count as overlap. For a click at x 100, a segment starting at 104 and running right
        // overlaps by one pixel, one starting at 105 does not.
        if (!(std::min(right, px + 4) - std::max(left, px - 4) > 0
              && std::min(bottom, py + 4) - std::max(top, py - 4) > 0))
            continue;
        const double dx = bx - ax, dy = by - ay;
        const double length = std::hypot(dx, dy);
        // How far along the segment the click falls: from (0, 0) to (10, 0), a click at (4, 1)
        // gives 0.4. A segment of no length leaves t at 0, which the next test refuses.
        double t = length;
        if (length > 0)
            t = std::fabs((px - ax) * dx / length + (py - ay) * dy / length) / length;
        if (!(t > 0 && t <= 1))
            continue;
        // The box test alone takes clicks far off a diagonal segment.
        if (length > 0 && std::fabs((px - ax) * dy - (py - ay) * dx) / length > 4.0)
            continue;
        stSelection_t hit;
        hit.position = C3DPoint(float(a.position.x + t * (b.position.x - a.position.x)),
                                float(a.position.y + t * (b.position.y - a.position.y)),
                                float(a.position.z + t * (b.position.z - a.position.z)));
        // The frame keeps its fraction: 0.4 of the way from 3.0 to 3.5 gives 3.2.
        hit.frame = a.time + t * (b.time - a.time);
        hits.push_back(hit);
    }
}

// Picks the hit nearest to the eye, so that where the path crosses itself on screen the front
// strand wins. Of equally distant hits the first along the path is kept. With no usable hit,
// chosen is left untouched.
bool SP_CanvasControlPointTool::ChoosePoint(std::vector<stSelection_t>& hits, stSelection_t& chosen) const
{
    VS_Vector eye, direction;
    CameraParameters(eye, direction);
    bool found = false;
    double nearest = std::numeric_limits<double>::max();
    for (stSelection_t const& hit : hits) {
        const VS_Vector w = m_pathToWorld.TransformVector(VS_Vector(hit.position.x, hit.position.y, hit.position.z));
        const double ex = w.x - eye.x, ey = w.y - eye.y, ez = w.z - eye.z;
        // A negative product means that the hit lies behind the viewer. With the eye at z 12
        // looking down z, a hit at z 5 gives 7 and stays, one at z 15 gives -3 and is dropped.
        if (ex * direction.x + ey * direction.y + ez * direction.z < 0)
            continue;
        const double distance = std::sqrt(ex * ex + ey * ey + ez * ez);
        if (distance < nearest) {
            nearest = distance;
            chosen = hit;
            found = true;
        }
    }
    return found;
}

// Returns false and leaves position and frame unchanged when the click is not on the path.
bool SP_CanvasControlPointTool::FindInDiscretizedCurve(SP_ToolContext& context, UT_Point const& point,
                                                       C3DPoint& position, double& frame)
{
    std::vector<stSelection_t> hits;
    FindPoints(context, point, hits);
    stSelection_t chosen;
    if (!ChoosePoint(hits, chosen))
        return false;
    position = chosen.position;
    frame = chosen.frame;
    return true;
}

// Adds the point as an undo step, selects it and returns its index. The frame is a scene frame. A
// result of -1 means that something needed was missing, or that no point was found at that frame
// afterwards.
int SP_CanvasControlPointTool::AddControlPoint(SP_ToolContext& context, C3DPoint& position, double frame, bool keyframe)
{
    CDopeSheetObj* scene = context.animationSet ? context.animationSet->GetCurrentDopeSheet() : nullptr;
    if (!m_level || !scene || !context.undoRedoManager)
        return -1;
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // Without preferences the new point is not constant and its spline is linear.
    const bool constant = preferences && preferences->createConstantKeyFrame;
    const bool linear = !preferences || preferences->useLinearSpline;
    DC_AddSplinePointCommand command(context.animationSet, m_level->GetLevelId(), position, frame, keyframe,
                                     scene->GetId(), constant, linear, false);
    context.undoRedoManager->ExecuteBorrowed(command, command.GetLabel());
    AS_PegLevelBase* peg = PathToolPeg(m_level);
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    if (!path)
        return -1;
    // The new point is found by its frame, as its index depends on where it was inserted. The
    // tolerance is needed because adding and taking off the first keyframe can round: 3.2 + 10 -
    // 10 is not exactly 3.2.
    const double relative = frame - peg->GetFirstKeyframe();
    const auto& points = path->GetPointList();
    for (std::size_t i = 0; i < points.size(); ++i)
        if (std::fabs(points[i]->GetFrame() - relative) < 1e-9) {
            PathToolCells().SelectSplinePoint(m_level, int(i));
            return int(i);
        }
    return -1;
}

void SP_CanvasControlPointTool::DeleteControlPoint(SP_ToolContext& context, bool cut)
{
    // A point being dragged stays: the drag would put it back at its next
    // move, above a step that removed it.
    if (InInteractiveMode())
        return;
    AS_GlobalCellIteratorObservable& cells = PathToolCells();
    AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
    AS_PegLevelBase* peg = PathToolPeg(level);
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    CDopeSheetObj* scene = context.animationSet ? context.animationSet->GetCurrentDopeSheet() : nullptr;
    const int index = cells.GetSelectedSplinePointIndex();
    C3DFunctionPoint* point = PathToolPointAt(path, index);
    if (!point || !scene || !context.undoRedoManager)
        return;
    const short number = point->GetPointNumber();
    // The two ends of the path cannot be removed.
    if (number == 0 || point == path->GetPointList().back().get())
        return;
    DC_DeleteSplinePointCommand command(context.animationSet, level->GetLevelId(), number, scene->GetId(), false);
    // The selection is emptied first so that it does not refer to the point while the command
    // removes it.
    cells.SetEmptySelection();
    context.undoRedoManager->ExecuteBorrowed(command, cut ? UT_String(QObject::tr("Cu&t Point")) : command.GetLabel());
    // The same index now means the following point: with points 0 to 4, deleting 2 selects the
    // former 3. There is one to select, since the last point is never the one deleted.
    cells.SelectSplinePoint(level, index);
    NotifyForNewSelection();
}

void SP_CanvasControlPointTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                                              float pressure)
{
    if (onLButtonDownDelegate(context, flags, point, pressure))
        return;
    // Both fields are reset before picking, because picking reports its result through them and an
    // old value would pass for a new hit.
    SetSelectedHandle(-1);
    m_emptySelection = false;
    if (context.toolManager)
        context.toolManager->PerformPicking(context, this, point, true);
    m_lastPoint = point;
    m_lastFlags = flags;
    if (m_emptySelection)
        return;
    AS_GlobalCellIteratorObservable& cells = PathToolCells();
    AS_PegLevelBase* peg = PathToolPeg(m_level);
    // The frame marker and levels without a path are left entirely to the inner tool.
    if (!peg || cells.GetSelectedFramePoint() == AS_CellIterator::CURRENT_FRAME) {
        Forward(context, [&](SP_CanvasSelectTool& select) { select.OnLButtonDown(context, flags, point, pressure); });
        return;
    }
    // The search below depends on this view and on the matrices built from the current frame.
    m_view = context.view;
    SetMatrices(context);
    const int selected = cells.GetSelectedSplinePointIndex();
    if (selected >= 0) {
        C3DFunctionPoint* key = PathToolPointAt(peg->GetPegMotionPath(), selected);
        // Shift on a key that is locked in time also moves the current frame to it: a key at 5 on
        // a peg starting at 10 goes to frame 15. This happens before the press is forwarded, so
        // the inner tool starts from the new frame.
        if (flags.IsShiftPressed() && key && key->GetLockedInTime()) {
            cells.SetCurrentFrame(peg->GetFirstKeyframe() + int(key->GetFrame()));
            // The loop runs over a copy of the list, so an observer that adds or removes one while
            // being told does not disturb it.
            const auto observers = cells.GetObservers();
            AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
            for (AS_CellIteratorObserverInterface* observer : observers)
                if (observer)
                    observer->OnUpdateCellIterator(data);
        }
        Forward(context, [&](SP_CanvasSelectTool& select) { select.OnLButtonDown(context, flags, point, pressure); });
        return;
    }
    // No point was hit, so the press may be on the bare path; without a hit on the curve there is
    // nothing to add.
    C3DPoint position;
    double frame = 0.0;
    if (!FindInDiscretizedCurve(context, point, position, frame))
        return;
    C3DFunction* path = peg->GetPegMotionPath();
    int added = -1;
    if (flags.IsAlternatePressed()) {
        // A key point needs a whole frame, so the frame is rounded: 3.2 becomes 3 and 3.5 becomes
        // 4. The position stays that of the click. If a key already sits on that frame, a beep
        // takes the place of a second one.
        const int k = int(std::floor(frame + 0.5));
        if (path && path->IsKeyPoint(k)) {
            QApplication::beep();
            return;
        }
        added = AddControlPoint(context, position, peg->GetFirstKeyframe() + k, true);
    } else if (flags.IsShiftPressed()) {
        // A control point is no key and keeps its fractional frame: 3.2 on a peg starting at 10 is
        // added at 13.2.
        added = AddControlPoint(context, position, peg->GetFirstKeyframe() + frame, false);
    } else {
        return;
    }
    if (added >= 0)
        cells.SelectSplinePoint(m_level, added);
    NotifyForNewSelection();
}

void SP_CanvasControlPointTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                            float const* pressures, unsigned count)
{
    // A tool that took over the press gets every move until the release clears it.
    if (m_delegateTool) {
        m_delegateTool->OnMouseMove(context, flags, points, pressures, count);
        return;
    }
    Forward(context,
            [&](SP_CanvasSelectTool& select) { select.OnMouseMove(context, flags, points, pressures, count); });
    // With a count of 0 the unsigned subtraction would wrap around. The last point and flags are
    // kept for ResetTool, which needs them to make up a release.
    if (count > 0) {
        m_lastPoint = points[count - 1];
        m_lastFlags = flags;
    }
}

void SP_CanvasControlPointTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point)
{
    if (m_delegateTool) {
        m_delegateTool->OnLButtonUp(context, flags, point);
        // The delegate gets the release before it is told to exit. Clearing the pointer then
        // returns later mouse events to this tool.
        m_delegateTool->OnExitTool();
        m_delegateTool = nullptr;
        return;
    }
    Forward(context, [&](SP_CanvasSelectTool& select) { select.OnLButtonUp(context, flags, point); });
    AS_GlobalCellIteratorObservable& cells = PathToolCells();
    // What follows is for the frame marker, which should not stay selected after the release.
    if (cells.GetSelectionType() != AS_CellIterator::eSelFramePoint)
        return;
    AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
    AS_PegLevelBase* peg = PathToolPeg(level);
    if (!peg)
        return;
    C3DFunction* path = peg->GetPegMotionPath();
    const double frame = cells.GetCurrentFrame() - peg->GetFirstKeyframe();
    // If the path now has a point at the current frame, perhaps made by the drag, that point is
    // selected in place of the marker. If not, the selection falls back to the level.
    int index = -1;
    if (path)
        for (std::size_t i = 0; i < path->GetPointList().size(); ++i)
            if (path->GetPointList()[i]->GetFrame() == frame)
                index = int(i);
    if (index >= 0)
        cells.SelectSplinePoint(level, index);
    else
        cells.SetSelection(level);
    NotifyForNewSelection();
}

// Keys are handled while a point is selected and are otherwise reported as unused.
bool SP_CanvasControlPointTool::OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool autoRepeat)
{
    if (PathToolCells().GetSelectedSplinePointIndex() < 0)
        return false;
    if (key.deleteKey()) {
        DeleteControlPoint(context, false);
        // Counts as used even when DeleteControlPoint refuses, as it does for an end point, so the
        // key is not passed on to act on something else.
        return true;
    }
    bool used = false;
    Forward(context, [&](SP_CanvasSelectTool& select) { used = select.OnKeyDown(context, key, autoRepeat); });
    return used;
}

// Ends whatever is going on by acting out a release at the last known mouse position, for the
// delegate as well as for the inner tool.
void SP_CanvasControlPointTool::ResetTool(SP_ToolContext& context)
{
    OnLButtonUp(context, m_lastFlags, m_lastPoint);
}

// An ordinary paste takes over the position on all three axes; the other settings keep their
// defaults.
void SP_CanvasControlPointTool::GetPasteSpecs(SP_SplinePointPasteSpec& spec)
{
    spec = SP_SplinePointPasteSpec{};
    spec.motionX = spec.motionY = spec.motionZ = true;
}

bool SP_CanvasControlPointTool::CanPerformPastePoint()
{
    AS_GlobalCellIteratorObservable& cells = PathToolCells();
    return cells.GetCurrentPegLevelBasePtr() && cells.GetSelectionType() == AS_CellIterator::eSelSplinePoint;
}

// Pastes the copied values into the selected point. An ordinary paste overwrites spec with the
// position settings, while a special paste follows the spec that the caller filled in.
bool SP_CanvasControlPointTool::PerformPastePoint(SP_ToolContext& context, SP_SplinePointClipboardInfo const& info,
                                                  bool special, SP_SplinePointPasteSpec& spec)
{
    AS_GlobalCellIteratorObservable& cells = PathToolCells();
    AS_PegLevelBase* peg = cells.GetCurrentPegLevelBasePtr();
    C3DFunctionPoint* point = cells.GetSelectedSplinePoint();
    SP_ScenePlanningToolManager* manager = context.toolManager;
    if (!peg || !point || !manager)
        return false;
    if (!special) {
        GetPasteSpecs(spec);
        manager->PastePointMotion(nullptr, info.position, spec, peg, point);
    } else {
        // The parts of a special paste are collected in one group, so that they are undone
        // together.
        auto group = std::make_unique<UT_ComplexCommand>();
        manager->PastePointMotion(group.get(), info.position, spec, peg, point);
        manager->PastePointMotionProperties(group.get(), info, spec, peg, point);
        manager->PastePointPivot(group.get(), info.pivot, spec, peg, point);
        manager->PastePointRotation(group.get(), info.rotation, spec, peg, point);
        manager->PastePointScale(group.get(), info.scaleX, info.scaleY, spec, peg, point);
        // Nothing ticked leaves no empty step behind.
        if (!group->IsEmpty() && context.undoRedoManager)
            context.undoRedoManager->ExecuteBorrowed(*group, UT_String(QObject::tr("Paste Special...")));
    }
    // Observers are told after the paste, once for all its parts, so that they read the finished
    // values.
    CDopeSheetObj* scene = context.animationSet ? context.animationSet->GetCurrentDopeSheet() : nullptr;
    if (scene && context.animationSet->GetDopeSheetNotifProxy()) {
        AS_DopeSheetUpdateData data;
        data.scene = scene;
        data.sceneId = scene->GetId();
        data.level = cells.GetCurrentLevelPtr();
        data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
        data.kind = AS_DopeSheetUpdateData::enNotifKind(30);
        context.animationSet->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
    }
    return true;
}
