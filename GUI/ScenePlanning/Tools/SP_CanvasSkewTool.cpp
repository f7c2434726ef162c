/*
 * Skews the current peg, or the peg above the current drawing, by dragging a handle in the camera
 * view; the pivot of the skew can be dragged too. A press picks a handle and starts either the
 * rotate command, which serves the pivot, or the transform command, which carries the skew. Moves
 * preview a shear worked out from the press, and the release builds the final matrix from the
 * release point and commits it. The box is cached in m_box and measured again on entering the tool
 * and after each skew. A press may instead go to a delegate tool, which then receives the moves
 * and the release.
 */
#include "GUI/ScenePlanning/Tools/SP_CanvasSkewTool.h"

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveRotateCommand.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveTransformCommand.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/VL_ViewType.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/SP_Utils.h"

#include <algorithm>
#include <cmath>

namespace {

AS_CellIterator& SkewCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// The kinds that RotateCommand gives a peg command and that GetCursor treats as selectable.
bool SkewLevelKind(int kind)
{
    return kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == ePegLevel || kind == eMediaLinkLevel ||
           kind == eSkeletonLevel;
}

// Kinds that ValidateForPeg judges by their parent in the composition order instead of by
// themselves.
bool SkewDrawingKind(int kind)
{
    return kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == eMediaLinkLevel || kind == ePageLevel;
}

// With no order or no level the row is -1, so callers get a value to pass on rather than a
// failure.
AS_COVisIdx SkewVisible(AS_DopeSheetLevelObj* level)
{
    AS_SPCompositionOrder* order = SkewCells().GetCompositionOrder();
    return order && level ? order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId())
                          : AS_COVisIdx(AS_COVisIdx::eGroup1, -1);
}

} // namespace

// Signed angle from a to b, positive when turning counterclockwise with y up: (1, 0) to (0, 1)
// gives 90 and the reverse gives -90. A vector without length gives 0.
double GetAngleBeetween2Vector(VS_Vector const& a, VS_Vector const& b, bool degrees)
{
    const float la = std::sqrt(a.x * a.x + a.y * a.y);
    const float lb = std::sqrt(b.x * b.x + b.y * b.y);
    if (la == 0.0f || lb == 0.0f)
        return 0.0;
    // Rounding can lift the cosine of two parallel vectors just above 1, where acos has no result,
    // so it is capped.
    const double c = std::min(double(a.x * b.x + a.y * b.y) / (double(la) * lb), 1.0);
    const double theta = std::acos(c);
    const double factor = degrees ? 57.29577866666166 : 1.0;
    // acos gives only the size of the angle. The unit vectors are compared by half plane to find
    // the direction: both right, both left, both above, both below, and last the opposite cases,
    // where the sum of the heights tells which way round is shorter.
    const double ax = a.x / la, ay = a.y / la, bx = b.x / lb, by = b.y / lb;
    auto order = [](double first, double second) { return first > second ? 1.0 : first < second ? -1.0 : 0.0; };
    double s = 0.0;
    if (ax >= 0 && bx >= 0)
        s = by >= ay ? 1.0 : -1.0;
    else if (ax < 0 && bx < 0)
        s = order(ay, by);
    else if (ay > 0 && by > 0)
        s = order(ax, bx);
    else if (ay < 0 && by < 0)
        s = order(bx, ax);
    else if (ax >= 0)
        s = ay < -by ? -1.0 : 1.0;
    else
        s = ay < -by ? 1.0 : -1.0;
    return theta * factor * s;
}

// The transform command lives as long as the tool, so it is used without null tests. m_rotate is
// made and dropped as the selection changes and has to be tested.
SP_CanvasSkewTool::SP_CanvasSkewTool()
    : m_transform(std::make_unique<DC_InteractiveDynamicTransformCommand>())
{}

SP_CanvasSkewTool::~SP_CanvasSkewTool() = default;

// Tells whether the peg can join the levels already selected. It fails if the peg is among them,
// lies above or below one of them, or shares its common data with one, since a transform could
// then reach the same peg twice.
bool SP_CanvasSkewTool::ValidateForPeg(AS_PegLevelBase* peg)
{
    AS_SPCompositionOrder* order = SkewCells().GetCompositionOrder();
    auto* pegLevel = dynamic_cast<AS_DopeSheetLevelObj*>(peg);
    if (!order || !pegLevel)
        return false;
    const int pegIndex = order->GetIdxFromLevelId(pegLevel->GetLevelId());
    // A copy of the shared iterator does the walking, so the current position seen elsewhere does
    // not move.
    AS_CellIterator walk(SkewCells());
    for (bool more = walk.FirstLevel(); more; more = walk.NextLevel()) {
        AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr();
        if (!level)
            continue;
        if (level == pegLevel)
            return false;
        // A drawing stands for its parent. One directly under the peg therefore gets the peg's own
        // index and passes at the next test instead of failing as a descendant.
        int index = order->GetIdxFromLevelId(level->GetLevelId());
        if (SkewDrawingKind(int(level->GetLevelType())))
            index = order->GetParentIdx(index);
        if (index == pegIndex)
            continue;
        // Tested in both directions. A drawing without a parent can bring a negative index, which
        // is kept out of the ancestor position.
        if ((index >= 0 && order->IsAncestorOf(index, pegIndex)) || order->IsAncestorOf(pegIndex, index))
            return false;
        auto* a = dynamic_cast<AS_PegLevelObj*>(pegLevel);
        auto* b = dynamic_cast<AS_PegLevelObj*>(level);
        if (a && b && a->GetCommon() == b->GetCommon())
            return false;
    }
    return true;
}

// Drawings pass at once, ahead of the peg rules. A peg needs children and must have no selected
// parent; strict also compares it with the rest of the selection through ValidateForPeg.
bool SP_CanvasSkewTool::IsValidForSelection(AS_DopeSheetLevelObj* level, bool strict)
{
    if (!level)
        return false;
    if (dynamic_cast<AS_BaseLevelElement*>(level))
        return true;
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg)
        return false;
    const AS_COVisIdx at = SkewVisible(level);
    bool selectedChild = false;
    if (SkewCells().HasSelectedParent(at) || !SkewCells().HasChildren(at, selectedChild, false))
        return false;
    return !strict || ValidateForPeg(peg);
}

// Uses the loose test, because the strict one refuses a peg that is already selected and would
// reject each peg found here. A walk that meets no level returns true.
bool SP_CanvasSkewTool::ValidateExistingSelection()
{
    AS_CellIterator walk(SkewCells());
    for (bool more = walk.FirstLevel(); more; more = walk.NextLevel())
        if (!IsValidForSelection(walk.GetCurrentLevelPtr(), false))
            return false;
    return true;
}

// Finds the peg whose space holds the box: the current peg, or the parent of the current drawing.
// A drawing that also casts to a peg base is left out of the first case. Null means there is
// nothing to draw the box in.
AS_PegLevelBase* SP_CanvasSkewTool::BoxPeg() const
{
    if (AS_PegLevelBase* peg = SkewCells().GetCurrentPegLevelBasePtr();
        peg && !dynamic_cast<AS_BaseLevelElement*>(peg))
        return peg;
    AS_SPCompositionOrder* order = SkewCells().GetCompositionOrder();
    AS_DopeSheetLevelObj* current = SkewCells().GetCurrentLevelPtr();
    if (!order || !dynamic_cast<AS_BaseLevelElement*>(current))
        return nullptr;
    return dynamic_cast<AS_PegLevelBase*>(order->GetParent(current));
}

VS_Matrix SP_CanvasSkewTool::BoxMatrix() const
{
    VS_Matrix world;
    AS_PegLevelBase* peg = BoxPeg();
    auto* level = dynamic_cast<AS_DopeSheetLevelObj*>(peg);
    if (!peg || !level)
        return world;
    const int frame = SkewCells().GetCurrentFrame();
    VS_Matrix own, parent;
    peg->GetMatrix(own, frame);
    SP_Utils::GetParentMatrix(parent, frame, level);
    // The peg's own matrix applies first, then its parents, taking box coordinates to the world.
    return own * parent;
}

// The peg's zero point in the world. It also supplies the depth at which screen points are mapped
// back.
VS_Vector SP_CanvasSkewTool::GetWorldBasePivot()
{
    if (!BoxPeg())
        return VS_Vector();
    return BoxMatrix().TransformVector(VS_Vector());
}

// A selection that fails validation leaves the old box in place.
void SP_CanvasSkewTool::RecomputeBox()
{
    if (!ValidateExistingSelection())
        return;
    GR_Box2d box;
    SP_Utils::GetLevelBBox(SkewCells().GetCurrentLevelPtr(), box, -1);
    if (box.IsEmpty() || (box.GetWidth() == 0.0 && box.GetHeight() == 0.0)) {
        m_box = CDRect(0, 500, 500, 0);
        return;
    }
    m_box = CDRect(float(box.m_min.x), float(box.m_min.y), float(box.m_max.x), float(box.m_max.y));
}

void SP_CanvasSkewTool::OnEnterTool()
{
    // The flag skips one measurement and clears itself, so the next entry measures again.
    if (m_override) {
        m_override = false;
        return;
    }
    RecomputeBox();
}

// The middle of one horizontal edge, in the world and with its depth dropped. For a box from (0,
// 0) to (200, 100), upper gives (100, 100) before the peg's matrix.
VS_Vector SP_CanvasSkewTool::GetHandlePosition(bool upper)
{
    const float mid = float((m_box.left + m_box.right) / 2.0);
    const float y = float(upper ? m_box.bottom : m_box.top);
    VS_Vector p = BoxMatrix().TransformVector(VS_Vector(mid, y, 0.0f));
    p.z = 0.0f;
    return p;
}

// Preview shear. The angle is measured at the point level with the pivot and straight in line with
// the pressed handle. With pivot (0, 0), handle (50, 100) and mouse (150, 100), the base is (50,
// 0) and the angle -45, passed on as 45. A handle level with the pivot gives no shear.
void SP_CanvasSkewTool::CalculatePegTransform(VS_Vector const& mouse, VS_Matrix& matrix)
{
    const VS_Vector h = m_pressHandle;
    const VS_Vector base(h.x, m_skewPivot.y, 0.0f);
    const double a = GetAngleBeetween2Vector(VS_Vector(h.x - base.x, h.y - base.y, 0.0f),
                                             VS_Vector(mouse.x - base.x, mouse.y - base.y, 0.0f), true);
    VS_Matrix shear;
    SP_Utils::ComposeStandardMatrix(shear, VS_Vector(), 0.0, -a, VS_Vector(1, 1, 1), VS_Vector(), VS_Vector());
    // About the skew pivot.
    const VS_Vector moved = shear.TransformVector(m_skewPivot);
    // The shear alone carries the pivot to moved; the translation, applied second, brings it back,
    // so the pivot stays where it is.
    matrix = shear * VS_Matrix::CreateTranslate(VS_Vector(m_skewPivot.x - moved.x, m_skewPivot.y - moved.y,
                                                          m_skewPivot.z - moved.z));
}

// Final matrix for the release: a vertical stretch and a skew about the pivot. Unlike the preview
// it starts from the press point, not the handle. Pivot (0, 0), press (50, 100) and release (150,
// 100) give length 141.4 against 100, so a stretch of 1.414 and a skew of 0.785 radians.
void SP_CanvasSkewTool::SkewingHandle(VS_Matrix& matrix, VS_Vector const& r)
{
    const VS_Vector p = m_skewPivot;
    const VS_Vector base(m_pressWorld.x, p.y, p.z);
    VS_Vector d(r.x - base.x, r.y - base.y, r.z - base.z);
    // A press below the pivot points downward; flipping the vector lets both handles measure their
    // angle from the same upward direction.
    if (p.y > m_pressWorld.y)
        d = VS_Vector(-d.x, -d.y, -d.z);
    const double length = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    double a = 0.0;
    if (length > 1e-15) {
        // The clamp keeps rounding from pushing acos out of its range. The result has no side, so
        // the sign comes from x.
        a = std::acos(std::clamp(d.y / length, -1.0, 1.0));
        if (d.x < 0)
            a = -a;
    }
    const VS_Vector e(m_pressWorld.x - base.x, m_pressWorld.y - base.y, m_pressWorld.z - base.z);
    const double l0 = std::sqrt(double(e.x) * e.x + double(e.y) * e.y + double(e.z) * e.z);
    // A press level with the pivot has no height to stretch by.
    const double stretch = l0 > 1e-15 ? length / l0 : 1.0;
    matrix.IdentityMatrix();
    // The pivot is moved to zero first so that stretch and skew leave it in place, and it is put
    // back last. The stretch comes before the skew.
    matrix.TranslateMatrix(-p.x, -p.y, -p.z);
    matrix.Scale(1.0f, float(stretch), 1.0f);
    matrix.SkewX(float(a));
    matrix.Translate(p);
}

// Compares distances in x and y only; a tie goes to the upper handle.
bool SP_CanvasSkewTool::PressTakesUpper(VS_Vector const& upper, VS_Vector const& lower, VS_Vector const& press)
{
    auto distance = [&press](VS_Vector const& h) {
        return std::hypot(double(h.x) - press.x, double(h.y) - press.y);
    };
    return distance(lower) >= distance(upper);
}

// Returns the command for the single selected level, or null when the selection is not one level
// or the level is refused. A cached command is kept only if it accepts the level. Draw calls this
// too, so m_rotate can be replaced between events.
DC_InteractiveRotateCommand* SP_CanvasSkewTool::RotateCommand()
{
    if (!SkewCells().IsOneLevelSelection()) {
        m_rotate.reset();
        return nullptr;
    }
    AS_DopeSheetLevelObj* level = SkewCells().GetCurrentLevelPtr();
    if (m_rotate && !m_rotate->SetLevelObj(level))
        m_rotate.reset();
    if (!m_rotate) {
        if (level && SkewLevelKind(int(level->GetLevelType()))) {
            m_rotate = std::make_unique<DC_InteractiveRotatePegCommand>(m_settingsMgr);
            if (!m_rotate->SetLevelObj(level))
                m_rotate.reset();
        } else {
            m_rotate = std::make_unique<DC_InteractiveRotateCommand>(m_settingsMgr);
        }
    }
    return m_rotate.get();
}

bool SP_CanvasSkewTool::InInteractiveMode()
{
    if (m_rotate && m_rotate->IsInteractive())
        return true;
    return m_transform->IsInInteractiveMode();
}

// Handle 1 is the pivot, the one handle the rotate command acts on; for it the others count as no
// selection.
void SP_CanvasSkewTool::SetSelectedHandle(int handle)
{
    m_selectedHandle = handle;
    if (m_rotate)
        m_rotate->SetSelectedHandle(handle == 1 ? 1 : -1);
}

// Draws one square in the model matrix the caller has set. The caller must have checked the render
// part, which is used here without a test.
void SP_CanvasSkewTool::DrawHandle(CGraphicOps& ops, VS_Vector const& at, int kind)
{
    CGraphicOpsRend* rend = ops.RendPart();
    GR_PickingColorTransform* picking = ops.GetPickMode() != 0 ? ops.GetPickingTransform() : nullptr;
    GR_PickingColorTransform::Context pick{VS_RGBA(0, 0, 0, 255)};
    if (picking) {
        pick = picking->BeginPickableObj(new SP_PickableHandle(kind, 0.0));
        m_transform->SetDefaultColor(&rend->GetVisualBuilder(), ops);
    }
    VU_RendUtils::DrawFixedSizeFilledSquare(ops, at, 0.0, 0ul, 0xFFFFFFul, 8);
    if (picking)
        picking->EndPickableObj(pick);
}

void SP_CanvasSkewTool::Draw(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder() || rend->CurrentViewType() != VL_ViewType::eCamera ||
        SkewCells().IsEmptySelection())
        return;
    // A peg whose rotation follows its path gets neither pivot nor handles, so nothing here can be
    // grabbed.
    if (AS_PegLevelBase* peg = SkewCells().GetCurrentPegLevelBasePtr(); peg && peg->IsRotationOrientedToPath())
        return;
    if (!ValidateExistingSelection())
        return;
    DC_InteractiveRotateCommand* rotate = RotateCommand();
    if (!rotate)
        return;
    // Set before the pivot is drawn, so the command knows whether this is a picking pass.
    rotate->m_pickingDraw = ops.GetPickMode() != 0;
    rotate->DrawOnlyPivot2(ops, m_skewPivot);
    // The box is left out when the pivot's depth lies beyond m_cameraDepth or there is no peg to
    // place it; the skew pivot has already been drawn by then.
    if (m_cameraDepth < rotate->GetPivotWorldCoordinates(ops).z || !BoxPeg())
        return;
    VS_Canvas& builder = rend->GetVisualBuilder();
    m_transform->SetDefaultColor(&builder, ops);
    const VS_Matrix saved = ops.GetModelMatrix();
    // The skew follows the box matrix, so it acts in world space, the space in which it was worked
    // out.
    ops.SetModelMatrix(BoxMatrix() * m_skewMatrix);
    // m_box can hold its two heights in either order, so they are sorted for the outline.
    const CDRect outline(m_box.left, std::max(m_box.top, m_box.bottom), m_box.right,
                         std::min(m_box.top, m_box.bottom));
    VU_RendUtils::DrawRectangle(ops, builder, outline, false, 0ul, true, 0ul, 1.0f);
    const float mid = float((m_box.left + m_box.right) / 2.0);
    // Both handles are registered as kind 7, so picking cannot tell them apart; OnLButtonDown
    // decides by distance to the press.
    DrawHandle(ops, VS_Vector(mid, float(m_box.top), 0.0f), 7);
    DrawHandle(ops, VS_Vector(mid, float(m_box.bottom), 0.0f), 7);
    ops.SetModelMatrix(saved);
}

SP_CanvasTool::Cursor SP_CanvasSkewTool::GetInteractiveCursor(SP_ToolContext&, UT_Point const&)
{
    if (!InInteractiveMode())
        return RM_CursorManagerInterface::eArrow;
    if (m_selectedHandle == 8)
        return RM_CursorManagerInterface::eResize90;
    if (m_selectedHandle == 7)
        return RM_CursorManagerInterface::eResize0;
    return RM_CursorManagerInterface::eDrag;
}

SP_CanvasTool::Cursor SP_CanvasSkewTool::GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse)
{
    if (!underMouse || context.viewType != VL_ViewType::eCamera)
        return RM_CursorManagerInterface::eArrow;
    if (auto* handle = dynamic_cast<SP_PickableHandle*>(underMouse)) {
        if (handle->GetHandle() == 7)
            return RM_CursorManagerInterface::eResize0;
        if (handle->GetHandle() == 8)
            return RM_CursorManagerInterface::eResize90;
        return RM_CursorManagerInterface::eDrag;
    }
    // Three kinds of pickable object can name a level: the level itself, a frame point and a
    // spline point. Anything else ends as an arrow.
    AS_DopeSheetLevelObj* level = nullptr;
    if (auto* pickable = dynamic_cast<SP_PickableLevelObj*>(underMouse))
        level = pickable->GetLevelObj();
    else if (auto* frame = dynamic_cast<SP_PickableFramePointObj*>(underMouse))
        level = frame->GetLevel();
    else if (auto* spline = dynamic_cast<SP_PickableSplinePointObj*>(underMouse))
        level = spline->GetLevel();
    if (!level || !SkewLevelKind(int(level->GetLevelType())))
        return RM_CursorManagerInterface::eArrow;
    AS_DopeSheetLevelObj* current = SkewCells().IsEmptySelection() ? nullptr : SkewCells().GetCurrentLevelPtr();
    const int kind = int(level->GetLevelType());
    // In peg-only mode a drawing stands for the nearest peg above it, so that peg is compared with
    // the current level. Without such a peg the arrow is shown.
    if (m_settingsMgr && m_settingsMgr->IsPegOnlyMode() &&
        (kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == eMediaLinkLevel)) {
        AS_SPCompositionOrder* order = SkewCells().GetCompositionOrder();
        AS_DopeSheetLevelObj* peg = order ? order->GetNextPegParent(level->GetLevelId()) : nullptr;
        return !peg || peg == current ? RM_CursorManagerInterface::eArrow : RM_CursorManagerInterface::eSelect;
    }
    // The select cursor appears only where a click would change the current level.
    return level == current ? RM_CursorManagerInterface::eArrow : RM_CursorManagerInterface::eSelect;
}

// The depth point is projected to get a device depth for the mouse, which places the result at
// that point's distance from the viewer.
VS_Vector SP_CanvasSkewTool::ToWorld(CGraphicOps& ops, UT_Point const& point, VS_Vector const& depth) const
{
    VS_Vector d;
    ops.WorldToDevice(depth, d);
    VS_Vector world;
    ops.DeviceToWorld(VS_Vector(float(point.x), float(point.y), d.z), world);
    return world;
}

// During a skew the pivot stored at the press is used, because the live one is read through the
// peg's matrix, which the preview may be changing. That keeps the mouse mapping steady for the
// whole drag.
VS_Vector SP_CanvasSkewTool::BasePivot()
{
    if (InInteractiveMode() && m_selectedHandle != -1 && m_selectedHandle != 1)
        return m_pressPivot;
    return GetWorldBasePivot();
}

void SP_CanvasSkewTool::Redraw(SP_ToolContext& context)
{
    CGraphicOps* ops = context.graphicOps;
    if (ops && context.canvas && context.canvas->GetCanvas() && ops->RendPart()) {
        ops->RendPart()->SetVisualCanvas(context.canvas->GetCanvas());
        context.canvas->Draw(*ops);
    }
}

void SP_CanvasSkewTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                                      float pressure)
{
    if (context.viewType != VL_ViewType::eCamera || !context.graphicOps)
        return;
    // Asked before picking and again after it, since picking can change the selection the answer
    // depends on. When the second call takes the press, the rotate command made in between is
    // dropped.
    if (onLButtonDownDelegate(context, flags, point, pressure))
        return;
    m_rotate.reset();
    if (DC_InteractiveRotateCommand* rotate = RotateCommand()) {
        rotate->SetSelectedHandle(-1);
        rotate->SetDraggedElement(nullptr);
    }
    m_pressWorld = ToWorld(*context.graphicOps, point, BasePivot());
    // Cleared after the press point is taken and before picking, so any handle found below comes
    // from this press.
    SetSelectedHandle(-1);
    if (context.toolManager)
        context.toolManager->PerformPicking(context, this, point, true);
    if (onLButtonDownDelegate(context, flags, point, pressure)) {
        m_rotate.reset();
        return;
    }
    // A press that hits no handle changes at most the selection and starts no command.
    if (m_rotate && m_selectedHandle != -1) {
        if (m_selectedHandle == 1) {
            m_rotate->Initialize(context.animationSet, m_rotate->GetLevelObj());
        } else if (ValidateExistingSelection()) {
            // The pivot is read before Initialize, while the transform is not yet interactive, and
            // is what BasePivot returns for the rest of the drag.
            if (!m_transform->IsInInteractiveMode())
                m_pressPivot = GetWorldBasePivot();
            m_transform->Initialize();
            const VS_Vector upper = GetHandlePosition(true);
            const VS_Vector lower = GetHandlePosition(false);
            // The chosen handle, not the press point, is the reference for the preview shear.
            m_upperHandle = PressTakesUpper(upper, lower, m_pressWorld);
            m_pressHandle = m_upperHandle ? upper : lower;
        }
        Redraw(context);
    }
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasSkewTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                    float const* pressures, unsigned count)
{
    if (!points || count == 0 || context.viewType != VL_ViewType::eCamera || !context.graphicOps)
        return;
    // A delegate that took the press gets the whole batch of points; the tool itself uses only the
    // last one.
    if (m_delegateTool) {
        m_delegateTool->OnMouseMove(context, flags, points, pressures, count);
        return;
    }
    const UT_Point point = points[count - 1];
    if (m_rotate && InInteractiveMode()) {
        const VS_Vector m = ToWorld(*context.graphicOps, point, BasePivot());
        // Dragging the pivot just stores its new world place. The rotate command only marks the
        // drag as active.
        if (m_selectedHandle == 1) {
            if (m_rotate->IsInteractive())
                m_skewPivot = m;
        } else if (m_transform->IsInInteractiveMode()) {
            // Worked out from the press each time and not added up, so the matrix handed over is
            // the full shear since the drag began.
            VS_Matrix shear;
            CalculatePegTransform(m, shear);
            m_transform->ApplyTransform(context, shear, false, false, false, false, VS_Vector());
        }
        Redraw(context);
    }
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasSkewTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point)
{
    if (!context.graphicOps || context.viewType != VL_ViewType::eCamera)
        return;
    // The delegate gets the release, then its exit call, and is forgotten, so the next press is
    // judged afresh.
    if (m_delegateTool) {
        m_delegateTool->OnLButtonUp(context, flags, point);
        m_delegateTool->OnExitTool();
        m_delegateTool = nullptr;
        return;
    }
    if (!m_rotate || !InInteractiveMode())
        return;
    if (m_selectedHandle == 1) {
        if (m_rotate->IsInteractive()) {
            m_rotate->Finalize(context);
            m_rotate.reset();
        }
    } else {
        // Needs the handle and the interactive state still set, since BasePivot returns the stored
        // pivot only then. This is why the handle is cleared further down.
        const VS_Vector r = ToWorld(*context.graphicOps, point, BasePivot());
        if (m_selectedHandle == 7)
            SkewingHandle(m_skewMatrix, r);
        else
            m_skewMatrix = VS_Matrix();
        m_transform->Finalize(context, m_skewMatrix, false, false, false);
        // Measured after the skew is committed, so that the next press works with the new outline.
        RecomputeBox();
    }
    SetSelectedHandle(-1);
    // Must be cleared before the redraw: the skew is now part of the peg, and Draw would otherwise
    // apply it to the box a second time.
    m_skewMatrix = VS_Matrix();
    Redraw(context);
}
