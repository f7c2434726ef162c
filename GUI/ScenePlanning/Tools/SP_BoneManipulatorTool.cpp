/*
 * Poses the current bone from mouse drags in the camera view. CalcHandlePositions turns the bone,
 * its skeleton and its parent bone into world-space points; Draw paints the handles there, and the
 * mouse methods reuse the same points as pivot and depth. A press chooses a handle, refreshes the
 * points and starts m_command, moves feed it world positions, and the release finalizes it.
 * m_natural, worked out with the points, decides whether the animated or the resting pose is
 * handled, so the points must be fresh before the command starts.
 */
#include "GUI/ScenePlanning/Tools/SP_BoneManipulatorTool.h"

#include "GUI/ScenePlanning/Tools/CSceneViewInterface.h"

#include "GUI/ScenePlanning/Tools/DC_InteractiveBoneManipulationCommand.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasScaleTool.h"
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
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/SP_Utils.h"

#include <algorithm>
#include <cmath>

namespace {

AS_CellIterator& ManipulatorCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Rounds to the nearest eighth, halves upward, so that small float differences do not count when
// two points are compared: 10.03 and 9.98 both give 10.0. Close values on either side of a half
// step still part: 1.06 gives 1.0 and 1.07 gives 1.125.
double OnEighths(double v)
{
    return std::floor(v / 0.125 + 0.5) * 0.125;
}

} // namespace

SP_BoneManipulatorTool::SP_BoneManipulatorTool(SP_ScenePlanningToolManager* manager, bool setupMode,
                                               bool delegatesAllowed, bool delegatesInverted)
    : m_setupMode(setupMode)
    , m_manager(manager)
    , m_delegatesAllowed(delegatesAllowed)
    , m_delegatesInverted(delegatesInverted)
{}

SP_BoneManipulatorTool::~SP_BoneManipulatorTool() = default;

// Treats the direction as an undirected line and folds it into -90 to 90 degrees, as a resize
// cursor looks the same from both ends. A direction of (-1, 1) measures 135 and folds to -45, the
// same as (1, -1). Two equal points give 0.
double SP_BoneManipulatorTool::FindHandleAngle(VS_Vector const& a, VS_Vector const& b)
{
    double x = double(a.x) - b.x, y = double(a.y) - b.y;
    const double length = std::hypot(x, y);
    if (length > 0.0) {
        x /= length;
        y /= length;
    }
    // Rounding in the division can leave x a hair outside -1 to 1, where acos would give NaN.
    double angle = std::acos(std::clamp(x, -1.0, 1.0)) * 180.0 / M_PI;
    // acos covers 0 to 180, so the sign of y supplies the lower half. A y of exactly 0 sets the
    // angle to 0 for horizontal lines and also for the zero-length case, where acos(0) would have
    // left 90.
    if (y < 0.0)
        angle = -angle;
    else if (y == 0.0)
        angle = 0.0;
    if (angle > 90.0)
        angle -= 180.0;
    else if (angle < -90.0)
        angle += 180.0;
    return angle;
}

// Recomputes all that depends on the current bone and frame: the points, the skeleton matrix, the
// pose in use and the cursor. Without a bone or an order it marks the handles invisible and leaves
// the other fields as they were.
void SP_BoneManipulatorTool::CalcHandlePositions()
{
    AS_CellIterator& cells = ManipulatorCells();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    AS_BoneLevelObj* bone = cells.GetCurrentBoneLevelPtr();
    if (!bone || !order) {
        m_visible = false;
        return;
    }
    m_visible = order->IsSceneVisible(order->GetIdxFromLevelId(bone->GetLevelId()));
    AS_DopeSheetLevelObj* found =
        SP_Utils::getFirstParentOfType(order, bone, eSkeletonLevel, AS_DopeSheetLevelType(-1), false);
    auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(found);
    auto* skeletonPeg = dynamic_cast<AS_PegLevelBase*>(found);
    if (!skeleton || !skeletonPeg)
        return;
    // The animated pose needs a skeleton that is visible and deforms, a tool outside set-up mode
    // and a manager that does not force set-up. If one of these fails, the resting bone is used.
    m_natural = !skeleton->GetAttributes().deformationDisabled
                && order->IsSceneVisible(order->GetIdxFromLevelId(skeleton->GetLevelId()));
    m_natural = m_natural && !m_setupMode;
    if (m_manager && m_manager->forceBoneSetupmode())
        m_natural = false;

    const int frame = cells.GetCurrentFrame();
    SP_Utils::getBonePosition(order, bone, m_restingBone, m_animatedBone, frame);
    VS_Matrix own, parent;
    // Bone coordinates are in the skeleton's space, so its own matrix comes first and that of its
    // parents second.
    skeletonPeg->GetMatrix(own, frame);
    SP_Utils::GetParentMatrix(parent, frame, skeleton);
    m_skeletonMatrix.MatrixMult(own, parent);

    GR_Deform::Bone const& b = m_natural ? m_animatedBone : m_restingBone;
    const double length = std::hypot(b.vector.x, b.vector.y);
    const double ux = length > 0.0 ? b.vector.x / length : 0.0, uy = length > 0.0 ? b.vector.y / length : 0.0;
    // The square sits a fifth of the way along the bone, at most 100 units from the start: a
    // length of 200 puts it at 40, a length of 800 at 100. Both branches meet at 500.
    const double reach = length < 500.0 ? length / 5.0 : 100.0;
    auto world = [this](double x, double y) {
        VS_Vector p = m_skeletonMatrix.TransformVector(VS_Vector(float(x), float(y), 0.0f));
        return p;
    };
    m_positionHandle = world(b.origin.x + ux * reach, b.origin.y + uy * reach);
    m_boneStart = world(b.origin.x, b.origin.y);
    m_boneTip = world(b.origin.x + b.vector.x, b.origin.y + b.vector.y);

    GR_Deform::Bone parentResting, parentAnimated;
    const bool parentIsBone = SP_Utils::getParentBonePosition(order, bone, parentResting, parentAnimated, frame);
    double px = 0.0, py = 0.0;
    m_showPositionHandle = true;
    if (m_natural && parentIsBone) {
        px = parentAnimated.vector.x;
        py = parentAnimated.vector.y;
        const double tipX = parentAnimated.origin.x + parentAnimated.vector.x;
        const double tipY = parentAnimated.origin.y + parentAnimated.vector.y;
        // A bone that starts at its parent's tip, compared on eighths, is joined to it and gets no
        // square for moving it apart. This applies to the animated pose; in the resting pose the
        // square stays.
        m_showPositionHandle =
            !(OnEighths(tipX) == OnEighths(b.origin.x) && OnEighths(tipY) == OnEighths(b.origin.y));
    } else if (!m_natural) {
        px = parentResting.vector.x;
        py = parentResting.vector.y;
    }
    const double pl = std::hypot(px, py);
    // Unit length, or the zero vector when there is no parent direction; OnLButtonDown reads zero
    // as an angle of 0.
    m_parentDirection = pl > 0.0 ? VS_Vector(float(px / pl), float(py / pl), 0.0f) : VS_Vector();
    m_resizeCursor = int(SP_CanvasScaleTool::GetCursorFromAngle(FindHandleAngle(m_boneTip, m_boneStart)));
}

void SP_BoneManipulatorTool::OnEnterTool()
{
    CalcHandlePositions();
    m_handle = -1;
    m_handleGrabbed = false;
}

void SP_BoneManipulatorTool::ResetTool(SP_ToolContext&)
{
    m_handle = -1;
    m_handleGrabbed = false;
}

// A real handle also marks the tool as grabbed, which OnLButtonDown requires before it starts a
// drag. Passing -1 does not undo the mark; entering, resetting or releasing the tool does.
void SP_BoneManipulatorTool::SetSelectedHandle(int handle)
{
    m_handle = handle;
    if (handle != -1)
        m_handleGrabbed = true;
}

// A hit on the bone itself, not on one of its handles, means rotation.
void SP_BoneManipulatorTool::SetSelectedBoneLevel(SP_ToolContext& context, AS_DopeSheetLevelObj* bone)
{
    SetSelectedHandle(DC_InteractiveBoneManipulationCommand::eRotation);
    SP_CanvasTool::SetSelectedBoneLevel(context, bone);
}

void SP_BoneManipulatorTool::NotifyForNewSelection()
{
    SP_CanvasTool::NotifyForNewSelection();
    CalcHandlePositions();
}

// m_command is kept from one drag to the next, so its existence alone does not mean that a drag is
// running.
bool SP_BoneManipulatorTool::InInteractiveMode()
{
    return m_command && m_command->IsInteractive();
}

SP_CanvasTool::Cursor SP_BoneManipulatorTool::GetCursor(SP_ToolContext&, SP_PickableObject* underMouse)
{
    if (!underMouse)
        return RM_CursorManagerInterface::eArrow;
    if (auto* handle = dynamic_cast<SP_PickableHandle*>(underMouse)) {
        const int id = handle->GetHandle();
        if (id == 0 || id == 2 || id == 3)
            return RM_CursorManagerInterface::eDrag;
        return id == 1 ? RM_CursorManagerInterface::eRotateC : RM_CursorManagerInterface::eArrow;
    }
    // Over the bone itself the cursor follows the tool on whose behalf this one works. The resize
    // cursor was worked out by the last CalcHandlePositions, so it fits the slope of the bone at
    // that time.
    if (auto* level = dynamic_cast<SP_PickableLevelObj*>(underMouse);
        level && level->GetLevelObj() && level->GetLevelObj()->GetLevelType() == eBoneLevel) {
        if (m_hostToolId == SP_ScenePlanningToolManager::eScaleTool)
            return Cursor(m_resizeCursor);
        if (m_hostToolId == SP_ScenePlanningToolManager::eControlPointTool)
            return RM_CursorManagerInterface::eDrag;
        return RM_CursorManagerInterface::eRotateC;
    }
    return RM_CursorManagerInterface::eArrow;
}

// A mouse point has no depth, so it borrows the device depth of the bone's start, and the result
// lies as deep as the bone. m_boneStart must therefore be up to date.
VS_Vector SP_BoneManipulatorTool::ToWorld(CGraphicOps& ops, UT_Point const& point) const
{
    VS_Vector depth;
    ops.WorldToDevice(m_boneStart, depth);
    VS_Vector world;
    ops.DeviceToWorld(VS_Vector(float(point.x), float(point.y), depth.z), world);
    return world;
}

void SP_BoneManipulatorTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const& point,
                                           float)
{
    m_lastMousePoint = point;
    SP_ScenePlanningToolManager* manager = context.toolManager ? context.toolManager : m_manager;
    const int current = manager ? manager->GetCurrentToolID() : 0;
    // With the scale, rotate or control point tool active the kind of drag is fixed. Otherwise
    // picking at the mouse point has to find a handle or a bone.
    if (current == SP_ScenePlanningToolManager::eScaleTool)
        SetSelectedHandle(DC_InteractiveBoneManipulationCommand::eLength);
    else if (current == SP_ScenePlanningToolManager::eRotateTool)
        SetSelectedHandle(DC_InteractiveBoneManipulationCommand::eRotation);
    else if (current == SP_ScenePlanningToolManager::eControlPointTool)
        SetSelectedHandle(DC_InteractiveBoneManipulationCommand::ePosition);
    else if (manager)
        manager->PerformPicking(context, this, point, true);
    // Picking may have changed the current bone, and the command below takes its pivot, matrix,
    // parent angle and pose from these fields.
    CalcHandlePositions();
    AS_CellIterator& cells = ManipulatorCells();
    AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
    AS_BoneLevelObj* bone = cells.GetCurrentBoneLevelPtr();
    if (!m_handleGrabbed || !level || level->GetLevelType() != eBoneLevel || !bone || !context.graphicOps)
        return;
    if (!m_command)
        m_command = std::make_unique<DC_InteractiveBoneManipulationCommand>(m_settingsMgr, m_delegatesAllowed,
                                                                            m_delegatesInverted);
    // The handle and the pose are set first, so they are in place when Initialize runs for the
    // bone.
    m_command->SetSelectedHandle(m_handle);
    m_command->m_natural = m_natural;
    m_command->Initialize(context.animationSet, bone);
    // The angle is in radians: a parent pointing along (0, 1) gives about 1.571.
    const double angle = m_parentDirection.x == 0.0f && m_parentDirection.y == 0.0f
                             ? 0.0
                             : std::atan2(double(m_parentDirection.y), double(m_parentDirection.x));
    m_command->InitialClickAndPivotWorld(ToWorld(*context.graphicOps, point), m_boneStart, angle, m_skeletonMatrix);
}

void SP_BoneManipulatorTool::Redraw(SP_ToolContext& context)
{
    // A view of the canvas draws it on the turn of the event loop that
    // follows, one paint for the pose change and this redraw together: a
    // bent drawing is drawn once a move, not twice, and fast moves that
    // outrun the paints are drawn as one.
    SP_ScenePlanningToolManager* manager = context.toolManager ? context.toolManager : m_manager;
    if (CSceneViewInterface* view = manager ? manager->GetCurrentView() : nullptr;
        view && view->GetCanvas() == context.canvas) {
        view->InvalidateCanvas();
        return;
    }
    // When the manager's current view does not own this canvas, the canvas is drawn at once
    // through the context's own graphics.
    CGraphicOps* ops = context.graphicOps;
    if (ops && context.canvas && context.canvas->GetCanvas() && ops->RendPart()) {
        ops->RendPart()->SetVisualCanvas(context.canvas->GetCanvas());
        context.canvas->Draw(*ops);
    }
}

void SP_BoneManipulatorTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const* points,
                                         float const*, unsigned count)
{
    if (!InInteractiveMode() || !points || count == 0 || !context.graphicOps)
        return;
    CGraphicOps& ops = *context.graphicOps;
    // Just the newest point of the batch is used; the way to it is filled in below.
    const UT_Point p = points[count - 1];
    const double d = std::hypot(double(p.x) - m_lastMousePoint.x, double(p.y) - m_lastMousePoint.y);
    // A move of 40 pixels gives a step of 0.125, so seven points between the ends and then the end
    // itself. Up to 10 pixels the move is made in one go.
    const double step = d > 10.0 ? 5.0 / d : 1.0;
    const VS_Vector to = ToWorld(ops, p);
    if (step != 1.0) {
        // Fast moves go in steps of about five pixels.
        const VS_Vector from = ToWorld(ops, m_lastMousePoint);
        for (double t = step; t < 1.0; t += step) {
            const VS_Vector at(float(from.x * (1.0 - t) + to.x * t), float(from.y * (1.0 - t) + to.y * t),
                               float(from.z * (1.0 - t) + to.z * t));
            m_command->MoveHandle(ops, at);
        }
    }
    // The loop stops short of 1, so the exact end point is applied here, once, and the canvas is
    // redrawn once for all the steps.
    m_command->MoveHandle(ops, to);
    Redraw(context);
    m_lastMousePoint = p;
}

void SP_BoneManipulatorTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const&)
{
    // The drag is closed before the handle is cleared, and the points are then recomputed from the
    // finished pose.
    if (InInteractiveMode())
        m_command->Finalize(context);
    m_handle = -1;
    m_handleGrabbed = false;
    CalcHandlePositions();
}

void SP_BoneManipulatorTool::Draw(CGraphicOps& ops)
{
    // Handles are hidden during a drag. With the rotate tool as host the method goes on, which
    // keeps the points current, but draws no handle, as both need m_hostToolId to be 0.
    if (InInteractiveMode() && m_hostToolId != SP_ScenePlanningToolManager::eRotateTool)
        return;
    AS_CellIterator& cells = ManipulatorCells();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    AS_DopeSheetLevelObj* level = cells.IsEmptySelection() ? nullptr : cells.GetCurrentLevelPtr();
    CGraphicOpsRend* rend = ops.RendPart();
    if (!order || !level || level->GetLevelType() != eBoneLevel || !rend || !rend->HasVisualBuilder()
        || rend->CurrentViewType() != VL_ViewType::eCamera)
        return;
    // Bones drawn under a group of another kind are not posed here.
    if (auto* group = dynamic_cast<AS_ParamGroupLevel*>(SP_Utils::getFirstParentOfType(
            order, level, eParameterGroupLevel, AS_DopeSheetLevelType(-1), false));
        group && group->GetGroupType() != AS_ParamGroupLevel::eBoneGroup)
        return;
    CalcHandlePositions();
    if (!m_visible)
        return;
    // The handle points are already in world space, so the model matrix must be identity while
    // they are drawn. The saved one is put back at the end for whatever is drawn next.
    const VS_Matrix saved = ops.GetModelMatrix();
    ops.SetModelMatrix(VS_Matrix());
    VS_Canvas& builder = rend->GetVisualBuilder();
    GR_PickingColorTransform* picking = ops.GetPickMode() != 0 ? ops.GetPickingTransform() : nullptr;
    if (!picking)
        builder.SetDefaultColor(VS_RGBA(0, 0, 0, 255));
    // In pick mode each handle is drawn in the colour that identifies it. BeginPickableObj must
    // come before the colour is read, and the context it returns goes back to EndPickableObj after
    // the drawing.
    auto handle = [&](int id, auto draw) {
        GR_PickingColorTransform::Context pick{VS_RGBA(0, 0, 0, 255)};
        if (picking) {
            pick = picking->BeginPickableObj(new SP_PickableHandle(id, 0.0));
            builder.SetDefaultColor(picking->GetCurrentColor());
        }
        draw();
        if (picking)
            picking->EndPickableObj(pick);
    };
    if (m_hostToolId == 0 && m_showPositionHandle)
        handle(DC_InteractiveBoneManipulationCommand::ePosition, [&] {
            VU_RendUtils::DrawFixedSizeFilledSquare(ops, m_positionHandle, 0.0, 0x000000ul, 0xFFFFFFul, 12.0);
        });
    if (m_hostToolId == 0)
        handle(DC_InteractiveBoneManipulationCommand::eTip, [&] {
            VU_RendUtils::DrawFixedSizeFilledCircle(ops, m_boneTip, 0x000000ul, 0xFFFFFFul, 12.0);
        });
    ops.SetModelMatrix(saved);
}
