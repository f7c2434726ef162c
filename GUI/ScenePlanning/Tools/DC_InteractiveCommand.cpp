/*
 * Applies live drags to elements, pegs, cameras and motion-path points, and turns the net change
 * into undoable commands. Initialize records the starting state, ChangePosition or ChangeFOV
 * writes straight into the model and announces it, and Finalize puts the starting state back
 * before a command applies the final value, so that the command starts from where the drag began.
 * Announce sets m_changed, without which Finalize runs no update command. The two motion-path
 * commands also keep a snapshot of the path, from which every move starts afresh, and a pending
 * group that collects reverse commands into one undo step. Frames come from the global cell
 * iterator.
 */
#include "GUI/ScenePlanning/Tools/DC_InteractiveCommand.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "Service/Commands/DC_CameraCommands.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Commands/DC_SplineCommands.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/VU_Utils.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_FunctionType.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

namespace {

// The application-wide cell iterator; the commands here take the current frame from it, so they
// follow the frame shown rather than one passed in.
AS_CellIterator& CommandCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Without a preferences object new keys are not constant.
bool ConstantKeys()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    return preferences && preferences->createConstantKeyFrame;
}

// Without a preferences object new splines are linear, the opposite fallback to ConstantKeys.
bool LinearSplines()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    return !preferences || preferences->useLinearSpline;
}

// Null when there is no animation set; callers test the result before they read the scene's id.
CDopeSheetObj* CommandScene(CAnimationSetObj* set)
{
    return set ? set->GetCurrentDopeSheet() : nullptr;
}

// Exact comparison with no tolerance: a drag that returns to precisely its starting point counts
// as no change, while the smallest remaining difference counts as one.
bool Differs(C3DPoint const& a, C3DPoint const& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

// Fixes the axis order used throughout: x is east-west, y north-south, z front-back. The values
// are narrowed to float.
C3DPoint ElementOffsets(AS_BaseLevelElement const& element)
{
    return C3DPoint(float(element.GetOffsetEW()), float(element.GetOffsetNS()), float(element.GetOffsetFB()));
}

// Runs the command through the context's undo manager under its label;
// without a manager it runs unrecorded.
template <class Command>
void ExecuteLabelled(SP_ToolContext& context, Command& command)
{
    // The command lives on the caller's stack, so the manager only borrows it and must not take
    // ownership.
    if (context.undoRedoManager) {
        context.undoRedoManager->ExecuteBorrowed(command, command.GetLabel());
    } else {
        // Execute hands back a reverse command that the caller owns; with no manager to keep it,
        // it is deleted here.
        delete command.Execute();
    }
}

// Adds the command's reverse to the group; true when it had one.
bool ExecuteInto(UT_ComplexCommand& group, UT_Command& command)
{
    // A null reverse leaves the group untouched and returns false, which callers take to mean that
    // there is nothing to register.
    UT_Command* reverse = command.Execute();
    if (!reverse)
        return false;
    group.AddCommand(reverse);
    return true;
}

// Hands the finished group to the undo manager, or destroys it when there is none. Either way
// pending is empty afterwards, so the caller must not use the group again.
void Register(SP_ToolContext& context, std::unique_ptr<UT_ComplexCommand>& pending, UT_String const& label)
{
    if (!context.undoRedoManager) {
        pending.reset();
        return;
    }
    context.undoRedoManager->AddUndo(pending.release(), label);
}

// Packs a point number and its new position for a move command. The index is narrowed to short,
// the type the path functions use for point numbers.
DC_UpdateSplinePointCommand::splinePointData_t MoveData(int index, C3DPoint const& position)
{
    DC_UpdateSplinePointCommand::splinePointData_t data;
    data.m_pointNumber = short(index);
    data.m_position = position;
    return data;
}

} // namespace

// The base.

DC_InteractiveCommand::DC_InteractiveCommand(SPO_SettingsMgr* settings)
    : m_settingsMgr(settings)
{
    // The matrices are computed at construction, for the frame that is current then; a later frame
    // change does not update them by itself.
    InitializeMatrix();
}

DC_InteractiveCommand::~DC_InteractiveCommand() = default;

// Caches the parent matrix at the current frame together with its inverse. Both are reset to a
// fresh matrix first, so calling this again does not build on old contents.
void DC_InteractiveCommand::InitializeMatrix()
{
    m_matrixValid = true;
    m_parentMatrix = VS_Matrix();
    SP_Utils::GetParentMatrix(m_parentMatrix, CommandCells().GetCurrentFrame(), nullptr);
    m_inverseParentMatrix = VS_Matrix();
    m_inverseParentMatrix.MatrixInverse(m_parentMatrix);
}

void DC_InteractiveCommand::SetColor(VS_CanvasObjBuilder* builder, VS_RGBA const& colour)
{
    if (builder)
        builder->AddColor(colour);
}

// Chooses the colour for shapes that set none of their own. In pick mode it is the picking
// transform's current colour, because a hit is identified by colour; a plain black there would
// break the match. Outside pick mode it is opaque black.
void DC_InteractiveCommand::SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& ops)
{
    if (!builder)
        return;
    if (ops.GetPickMode() != 0) {
        if (GR_PickingColorTransform* picking = ops.GetPickingTransform())
            builder->SetDefaultColor(picking->GetCurrentColor());
        // Without a picking transform the builder's default is left as it was rather than falling
        // through to black.
        return;
    }
    builder->SetDefaultColor(VS_RGBA(0, 0, 0, 255));
}

// Marks the drag as having changed something and tells the scene's observers which level changed
// and how.
void DC_InteractiveSelectCommand::Announce(AS_DopeSheetLevelObj* level, int kind)
{
    // Set before the early return, so the change is still recorded when there is no notification
    // proxy to inform.
    m_changed = true;
    CDopeSheetObj* scene = CommandScene(m_animationSet);
    if (!scene || !m_animationSet->GetDopeSheetNotifProxy())
        return;
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = level;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = AS_DopeSheetUpdateData::enNotifKind(kind);
    m_animationSet->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

// Element.

void DC_InteractiveSelectElementCommand::Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level)
{
    // A level of another type gives null, which turns ChangePosition into a no-op and keeps
    // Finalize from issuing commands.
    m_element = dynamic_cast<AS_BaseLevelElement*>(level);
    m_animationSet = set;
    if (m_element) {
        m_startPosition = ElementOffsets(*m_element);
        // The spare point is saved beside the offsets because Finalize restores and commits both.
        m_secondPosition = m_element->GetSparePoint();
    }
    m_changed = false;
    m_interactive = true;
}

// Takes an absolute position, not a step: each call overwrites the offsets set by the previous
// one.
void DC_InteractiveSelectElementCommand::ChangePosition(C3DPoint const& p)
{
    if (!m_element)
        return;
    m_element->SetElementOffsetEW(p.x);
    m_element->SetElementOffsetNS(p.y);
    m_element->SetElementOffsetFB(p.z);
    Announce(m_element, AS_DopeSheetUpdateData::eElementChanged);
}

// Commits the drag as a group of two updates, one for the offsets and one for the spare point, so
// that a single undo covers both.
void DC_InteractiveSelectElementCommand::Finalize(SP_ToolContext& context)
{
    CDopeSheetObj* scene = CommandScene(m_animationSet);
    if (m_changed && m_element && scene) {
        // The dragged values must be read before the lines below overwrite them with the starting
        // ones.
        const C3DPoint current = ElementOffsets(*m_element);
        const C3DPoint ghost = m_element->GetSparePoint();
        // Back to the state at the press. Were the commands run on the dragged state, their
        // reverses would have only the dragged values to return to.
        m_element->SetElementOffsetEW(m_startPosition.x);
        m_element->SetElementOffsetNS(m_startPosition.y);
        m_element->SetElementOffsetFB(m_startPosition.z);
        m_element->SetSparePoint(m_secondPosition);
        DC_UpdateElementCommand::stElementData_t offsets;
        offsets.x = current.x;
        offsets.y = current.y;
        offsets.z = current.z;
        DC_UpdateElementCommand::stElementData_t spare;
        spare.x = ghost.x;
        spare.y = ghost.y;
        spare.z = ghost.z;
        auto* move = new DC_UpdateElementCommand(m_animationSet, m_element->GetLevelId(),
                                                 DC_UpdateElementCommand::eOffset, offsets, scene->GetId());
        // The group is recorded under the label of the offset move, read before the move is handed
        // to the group.
        const UT_String label = move->GetLabel();
        UT_ComplexCommand group;
        group.AddCommand(move);
        group.AddCommand(new DC_UpdateElementCommand(m_animationSet, m_element->GetLevelId(),
                                                     DC_UpdateElementCommand::ePegGhost, spare, scene->GetId()));
        if (context.undoRedoManager)
            context.undoRedoManager->ExecuteBorrowed(group, label);
        else
            delete group.Execute();
        m_changed = false;
    }
    // Cleared even when nothing was committed, so a click without movement also ends the
    // interaction.
    m_interactive = false;
}

// Peg.

DC_InteractiveSelectPegCommand::DC_InteractiveSelectPegCommand(SPO_SettingsMgr* settings, bool moveElement,
                                                               AS_BaseLevelElement* ghostElement)
    : DC_InteractiveSelectCommand(settings)
    , m_ghostElement(ghostElement)
    , m_moveElement(moveElement)
{}

// Records the start for one of two cases. With a ghost element the start is that element's spare
// point carried through its matrix at the current frame; otherwise it is the peg's own offsets.
void DC_InteractiveSelectPegCommand::Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level)
{
    m_peg = dynamic_cast<AS_PegLevelBase*>(level);
    // The same object as m_peg seen through its level type, kept for the level id and the
    // notifications.
    m_level = level;
    m_animationSet = set;
    m_changed = false;
    if (m_ghostElement) {
        m_ghostStart = m_ghostElement->GetSparePoint();
        VS_Matrix m;
        m_ghostElement->GetMatrix(m, CommandCells().GetCurrentFrame());
        const VS_Vector start = m.TransformVector(VS_Vector(m_ghostStart.x, m_ghostStart.y, m_ghostStart.z));
        m_startPosition = C3DPoint(start.x, start.y, start.z);
        const C3DPoint offsets = ElementOffsets(*m_ghostElement);
        // Distance from the transformed spare point to the element's offsets. With offsets (5, 2)
        // and a start of (3, 1) it is (2, 1); a drag to (4, 1) then sets the offsets to (6, 2), so
        // the element keeps its distance from the dragged point.
        m_ghostOffset = C3DPoint(offsets.x - start.x, offsets.y - start.y, offsets.z - start.z);
    } else if (m_peg) {
        m_startPosition =
            C3DPoint(float(m_peg->GetOffsetEW()), float(m_peg->GetOffsetNS()), float(m_peg->GetOffsetFB()));
    }
    m_interactive = true;
}

// Writes to one of three targets: the peg's offsets when there is no ghost element, the ghost
// element's offsets when m_moveElement is set, or else its spare point. Finalize branches on the
// same two conditions, and the two must stay in step.
void DC_InteractiveSelectPegCommand::ChangePosition(C3DPoint const& p)
{
    if (!m_peg)
        return;
    if (!m_ghostElement) {
        m_peg->SetOffsetEW(p.x);
        m_peg->SetOffsetNS(p.y);
        m_peg->SetOffsetFB(p.z);
    } else if (m_moveElement) {
        // Only the east-west and north-south offsets follow the drag; the front-back offset keeps
        // its value.
        m_ghostElement->SetElementOffsetEW(p.x + m_ghostOffset.x);
        m_ghostElement->SetElementOffsetNS(p.y + m_ghostOffset.y);
    } else {
        // The spare point is stored in the element's own space while p is in the space its matrix
        // leads to. The point is therefore clipped in the outer space and then taken back through
        // the inverse.
        const int frame = CommandCells().GetCurrentFrame();
        VS_Matrix m;
        m_ghostElement->GetMatrix(m, frame);
        AS_BaseLevelElementGetBBoxVisitor visitor(frame);
        m_ghostElement->Accept(visitor);
        GR_Point2d clipped(p.x, p.y);
        // Keeps the point within the element's transformed bounding box. With an empty box there
        // is nothing to clip against, so the point is used as given.
        if (!visitor.m_box.IsEmpty())
            clipped = VU_Utils::TransformBox(visitor.m_box, m).GetClip(clipped);
        VS_Matrix inverse;
        inverse.MatrixInverse(m);
        const VS_Vector local = inverse.TransformVector(
            VS_Vector(float(clipped.x), float(clipped.y), float(m_ghostElement->GetOffsetFB())));
        m_ghostElement->SetSparePoint(C3DPoint(local.x, local.y, local.z));
    }
    Announce(m_level, AS_DopeSheetUpdateData::ePegChanged);
}

// Each branch reads the dragged values, restores those from the press and then runs one labelled
// command that applies the dragged values again.
void DC_InteractiveSelectPegCommand::Finalize(SP_ToolContext& context)
{
    CDopeSheetObj* scene = CommandScene(m_animationSet);
    if (m_changed && m_peg && scene) {
        if (!m_ghostElement) {
            DC_UpdatePegCommand::stPegData_t data;
            data.m_offsetEW = m_peg->GetOffsetEW();
            data.m_offsetNS = m_peg->GetOffsetNS();
            data.m_offsetFB = m_peg->GetOffsetFB();
            // The restore comes after data has been filled; in the reverse order the command would
            // carry the starting offsets and the drag would be lost.
            m_peg->SetOffsetEW(m_startPosition.x);
            m_peg->SetOffsetNS(m_startPosition.y);
            m_peg->SetOffsetFB(m_startPosition.z);
            DC_UpdatePegCommand command(m_animationSet, m_level->GetLevelId(), DC_UpdatePegCommand::eOffsets, data,
                                        scene->GetId());
            ExecuteLabelled(context, command);
        } else if (!m_moveElement) {
            const C3DPoint current = m_ghostElement->GetSparePoint();
            m_ghostElement->SetSparePoint(m_ghostStart);
            DC_UpdateElementCommand::stElementData_t data;
            data.x = current.x;
            data.y = current.y;
            data.z = current.z;
            DC_UpdateElementCommand command(m_animationSet, m_ghostElement->GetLevelId(),
                                            DC_UpdateElementCommand::ePegGhost, data, scene->GetId());
            ExecuteLabelled(context, command);
        } else {
            const C3DPoint current = ElementOffsets(*m_ghostElement);
            // Start plus ghost offset gives back the element's original offsets: a start of (3, 1)
            // and a distance of (2, 1) yield (5, 2).
            m_ghostElement->SetElementOffsetEW(m_startPosition.x + m_ghostOffset.x);
            m_ghostElement->SetElementOffsetNS(m_startPosition.y + m_ghostOffset.y);
            m_ghostElement->SetElementOffsetFB(m_startPosition.z + m_ghostOffset.z);
            DC_UpdateElementCommand::stElementData_t data;
            data.x = current.x;
            data.y = current.y;
            data.z = current.z;
            DC_UpdateElementCommand command(m_animationSet, m_ghostElement->GetLevelId(),
                                            DC_UpdateElementCommand::eOffset, data, scene->GetId());
            ExecuteLabelled(context, command);
        }
        m_changed = false;
    }
    m_interactive = false;
}

// Camera.

DC_InteractiveSelectCameraCommand::DC_InteractiveSelectCameraCommand(SPO_SettingsMgr* settings)
    : DC_InteractiveSelectCommand(settings)
{}

DC_InteractiveSelectCameraCommand::~DC_InteractiveSelectCameraCommand() = default;

void DC_InteractiveSelectCameraCommand::Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level)
{
    m_camera = dynamic_cast<AS_CameraLevelObj*>(level);
    m_animationSet = set;
    m_changed = false;
    // Drops the copy from an earlier drag, so that a camera without a field-of-view function
    // cannot inherit it.
    m_fovFunctionAtStart.reset();
    if (m_camera) {
        m_startPosition = C3DPoint(float(m_camera->GetPositionEW()), float(m_camera->GetPositionNS()),
                                   float(m_camera->GetPositionFB()));
        // A copy is needed because ChangeFOV edits the camera's function in place; a mere pointer
        // would change along with it.
        if (m_camera->GetFOV())
            m_fovFunctionAtStart = m_camera->GetFOV()->Duplicate(true);
        m_fovAtStart = m_camera->GetStaticFOV();
    }
    m_interactive = true;
}

void DC_InteractiveSelectCameraCommand::ChangePosition(C3DPoint const& p)
{
    if (!m_camera)
        return;
    m_camera->SetPosition(p.x, p.y, p.z);
    Announce(m_camera, AS_DopeSheetUpdateData::eCameraChanged);
}

// Changes the static value or the key at the current frame, depending on how the camera stores its
// field of view.
void DC_InteractiveSelectCameraCommand::ChangeFOV(double fov)
{
    // Makes Finalize commit the field of view instead of the position.
    m_fovHandleSelected = true;
    if (!m_camera)
        return;
    // A constant field of view, or one without a function, has no keys to edit, so the clipped
    // static value is set.
    if (m_camera->IsConstantFOV() || !m_camera->GetFOV()) {
        m_camera->SetStaticFOV(AS_CameraLevelObj::ClipFOV(fov));
    } else {
        CFunctionBase* function = m_camera->GetFOV();
        // Function frames count from the camera's first frame: at frame 12 with a camera starting
        // at 10, the key sought is at 2.
        const double rel = CommandCells().GetCurrentFrame() - m_camera->FirstFrame();
        const short key = function->GetKeyPointNumber(rel);
        // An existing key is moved; a negative number means that there is none at this frame, and
        // one is added. Later moves at the same frame then find that key, so one drag does not
        // pile up keys.
        if (key >= 0) {
            double value = fov;
            double frame = rel;
            function->MovePoint(key, value, frame);
        } else {
            function->AddPoint(LinearSplines(), ConstantKeys(), rel, fov, false);
        }
    }
    Announce(m_camera, AS_DopeSheetUpdateData::eCameraFieldOfViewChanged);
}

// Commits either the field of view or the position, never both in one call, as chosen by
// m_fovHandleSelected.
void DC_InteractiveSelectCameraCommand::Finalize(SP_ToolContext& context)
{
    CDopeSheetObj* scene = CommandScene(m_animationSet);
    if (m_changed && m_camera && scene) {
        DC_UpdateCameraCommand::stCAMERA_DATA_t data;
        if (m_fovHandleSelected) {
            data.m_flag1 = m_camera->IsConstantFOV();
            data.m_value4 = m_camera->GetStaticFOV();
            // The duplicate must be taken before the starting function is put back below. It is
            // released from its unique_ptr because the command data holds a raw pointer.
            data.m_function = m_camera->GetFOV() ? m_camera->GetFOV()->Duplicate(true).release() : nullptr;
            // The saved function is moved into the camera, which leaves m_fovFunctionAtStart
            // empty; the next Initialize takes a new copy.
            if (m_fovFunctionAtStart)
                m_camera->GetFOVBox()->Set(std::move(m_fovFunctionAtStart));
            m_camera->SetStaticFOV(AS_CameraLevelObj::ClipFOV(m_fovAtStart));
            DC_UpdateCameraCommand command(m_animationSet, m_camera->GetLevelId(),
                                           DC_UpdateCameraCommand::eFieldOfView, data, scene->GetId());
            ExecuteLabelled(context, command);
        } else {
            data.m_value1 = m_camera->GetPositionEW();
            data.m_value2 = m_camera->GetPositionNS();
            data.m_value3 = m_camera->GetPositionFB();
            m_camera->SetPosition(m_startPosition.x, m_startPosition.y, m_startPosition.z);
            DC_UpdateCameraCommand command(m_animationSet, m_camera->GetLevelId(), DC_UpdateCameraCommand::eMove,
                                           data, scene->GetId());
            ExecuteLabelled(context, command);
        }
        m_changed = false;
    }
    m_interactive = false;
}

// Motion-path point.

DC_InteractiveSelectSplinePointCommand::DC_InteractiveSelectSplinePointCommand(SPO_SettingsMgr* settings,
                                                                               int pointIndex)
    : DC_InteractiveSelectCommand(settings)
    , m_pointIndex(pointIndex)
{}

DC_InteractiveSelectSplinePointCommand::~DC_InteractiveSelectSplinePointCommand() = default;

// Path keys are numbered from the peg's first keyframe: current frame 15 with a first keyframe of
// 10 gives 5. The result is negative before the peg starts, and 0 without a peg.
int DC_InteractiveSelectSplinePointCommand::RelativeFrame() const
{
    return m_peg ? CommandCells().GetCurrentFrame() - m_peg->GetFirstKeyframe() : 0;
}

// Settles which path point the drag edits. An index given to the constructor is used if the path
// has such a point; -1 asks for the key at the current frame, and stays -1 when there is none.
void DC_InteractiveSelectSplinePointCommand::Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level)
{
    m_peg = dynamic_cast<AS_PegLevelBase*>(level);
    m_level = level;
    m_animationSet = set;
    m_pending.reset();
    m_keyAdded = false;
    m_changed = false;
    m_interactive = true;
    C3DFunction* path = m_peg ? m_peg->GetPegMotionPath() : nullptr;
    if (!path)
        return;
    const int rel = RelativeFrame();
    // The lookup is made only while the current frame lies within the peg: relative frames 0 up
    // to, but not including, its duration.
    if (m_pointIndex == -1 && rel >= 0 && rel < m_peg->GetKeyframeDuration())
        m_pointIndex = path->GetKeyPointNumber(rel);
    C3DFunctionPoint* point = m_pointIndex >= 0 ? path->GetFunctionPoint(short(m_pointIndex)) : nullptr;
    if (!point)
        m_pointIndex = -1;
    // Without a key the drag starts from the path's interpolated position at the current frame.
    m_startPosition = point ? C3DPoint(point->x, point->y, point->z)
                            : m_peg->GetPegMotionPathValueAt(CommandCells().GetCurrentFrame());
    m_currentPosition = m_startPosition;
}

// Returns the number of the key at the current frame, adding one if needed, or -1 when the peg has
// no path.
int DC_InteractiveSelectSplinePointCommand::GetKeyFrame()
{
    C3DFunction* path = m_peg ? m_peg->GetPegMotionPath() : nullptr;
    if (!path)
        return -1;
    const int rel = RelativeFrame();
    const short existing = path->GetKeyPointNumber(rel);
    if (existing >= 0)
        return existing;
    // Tells Finalize to issue an add command instead of a move. The key created here is temporary,
    // since the next move or Finalize replaces the whole path with a copy of the snapshot.
    m_keyAdded = true;
    // The new key takes the path's present value at that frame; ChangePosition then moves it to
    // the dragged position.
    const C3DPoint value = path->ValueAt(rel);
    short number = -1;
    path->AddPoint(ConstantKeys(), value, rel, number, true, false, 0.0);
    return number;
}

// Rebuilds the path from the snapshot on every call and then places the point, so the result
// depends on the latest position and not on the moves before it.
void DC_InteractiveSelectSplinePointCommand::ChangePosition(C3DPoint const& p)
{
    if (!m_peg || !m_peg->GetPegMotionPath())
        return;
    // First move only. The peg's start and duration are adjusted before the snapshot is taken, and
    // the reverse of that adjustment opens the undo group, so undoing the drag also undoes the
    // adjustment.
    if (!m_pending) {
        m_pending = std::make_unique<UT_ComplexCommand>();
        if (m_pointIndex == -1)
            if (UT_Command* reverse = DC_UpdatePegCommand::fixPegStartNDuration(m_peg, RelativeFrame(), m_animationSet))
                m_pending->AddCommand(reverse);
        m_pathSnapshot = m_peg->GetPegMotionPath()->Duplicate(true);
    }
    m_peg->SetPegMotionPath(m_pathSnapshot->Duplicate(true));
    // Fetched after the copy has been installed; a pointer taken earlier would refer to the path
    // just replaced.
    C3DFunction* path = m_peg->GetPegMotionPath();
    // With no fixed index the key has to be added on each move, because restoring the snapshot
    // removed the previous one.
    const int index = m_pointIndex != -1 ? m_pointIndex : GetKeyFrame();
    if (index == -1 || !path)
        return;
    m_currentPosition = p;
    C3DFunctionPoint* point = path->GetFunctionPoint(short(index));
    // Determined before the move. When the last point itself is dragged, the last frame is not
    // snapped, which could otherwise override the dragged position.
    const bool last = point && !path->GetPointList().empty() && point == path->GetPointList().back().get();
    double frame = 0.0;
    path->MovePoint(short(index), p, frame);
    if (!last && m_peg->ShouldSnapLastFrame(eSPFunctionMotionPath))
        m_peg->SnapLastFrame(eSPFunctionMotionPath);
    Announce(m_level, AS_DopeSheetUpdateData::ePegChanged);
}

// Takes the live edits off the path and repeats the net change through a command whose reverse
// joins the pending group. A press without a move never created the group and skips all this.
void DC_InteractiveSelectSplinePointCommand::Finalize(SP_ToolContext& context)
{
    if (m_pending) {
        // Removes any temporary key as well, so the add command below meets a path without it.
        m_peg->SetPegMotionPath(m_pathSnapshot->Duplicate(true));
        CDopeSheetObj* scene = CommandScene(m_animationSet);
        bool registered = false;
        if (m_changed && scene && Differs(m_currentPosition, m_startPosition)) {
            if (m_keyAdded) {
                // The add command is given the current scene frame, not the peg-relative one that
                // the path calls use.
                DC_AddSplinePointCommand add(m_animationSet, m_level->GetLevelId(), m_currentPosition,
                                             CommandCells().GetCurrentFrame(), true, scene->GetId(), ConstantKeys(),
                                             LinearSplines(), false);
                if (ExecuteInto(*m_pending, add)) {
                    // Empties m_pending by passing the group on; the reset at the end then has
                    // nothing to destroy.
                    Register(context, m_pending, add.GetLabel());
                    registered = true;
                }
            } else if (C3DFunction* path = m_peg->GetPegMotionPath()) {
                double frame = 0.0;
                path->MovePoint(short(m_pointIndex), m_startPosition, frame);
                DC_UpdateSplinePointCommand move(m_animationSet, m_level->GetLevelId(),
                                                 DC_UpdateSplinePointCommand::eMovePoint, false,
                                                 MoveData(m_pointIndex, m_currentPosition), scene->GetId());
                if (ExecuteInto(*m_pending, move)) {
                    Register(context, m_pending, move.GetLabel());
                    registered = true;
                }
            }
        }
        (void)registered;
    }
    m_keyAdded = false;
    m_changed = false;
    m_pathSnapshot.reset();
    m_pending.reset();
    m_interactive = false;
}

// Motion-path point through a child.

DC_InteractiveSelectSplinePointByChildCommand::DC_InteractiveSelectSplinePointByChildCommand(
    SPO_SettingsMgr* settings)
    : DC_InteractiveSelectCommand(settings)
    , m_frame(CommandCells().GetCurrentFrame())
{}

DC_InteractiveSelectSplinePointByChildCommand::~DC_InteractiveSelectSplinePointByChildCommand() = default;

// Prepares to move the current peg's path by dragging one of its children. The start is the
// child's own position, while the path's position is read at the first move.
void DC_InteractiveSelectSplinePointByChildCommand::Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* child)
{
    m_animationSet = set;
    m_child = child;
    m_pointIndex = -1;
    m_keyAdded = false;
    // The peg comes from the cell iterator, not from the child that was passed in.
    m_peg = CommandCells().GetCurrentPegLevelBasePtr();
    m_startPosition = C3DPoint();
    if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(child)) {
        m_startPosition = C3DPoint(float(camera->GetPositionEW()), float(camera->GetPositionNS()),
                                   float(camera->GetPositionFB()));
    } else if (auto* element = dynamic_cast<AS_BaseLevelElement*>(child)) {
        // If the element is itself the current peg, the start stays at the origin instead of using
        // its offsets.
        if (static_cast<AS_PegLevelBase*>(element) != m_peg)
            m_startPosition = ElementOffsets(*element);
    }
    m_newPoint = m_startPosition;
    m_changed = false;
    m_interactive = true;
}

// Converts the child's displacement into a displacement of the path point at m_frame, the frame
// current when the command was constructed. As with a direct point drag, every move begins from a
// copy of the snapshot.
void DC_InteractiveSelectSplinePointByChildCommand::ChangePosition(C3DPoint const& p)
{
    if (!m_peg || !m_peg->GetPegMotionPath() || !m_child)
        return;
    if (!m_pending) {
        m_pending = std::make_unique<UT_ComplexCommand>();
        if (UT_Command* reverse =
                DC_UpdatePegCommand::fixPegStartNDuration(m_peg, m_frame - m_peg->GetFirstKeyframe(), m_animationSet))
            m_pending->AddCommand(reverse);
        m_pathSnapshot = m_peg->GetPegMotionPath()->Duplicate(true);
        // Computed anew after the call above, which may have changed the peg's first keyframe.
        const int rel = m_frame - m_peg->GetFirstKeyframe();
        if (rel >= 0 && rel < m_peg->GetKeyframeRange()) {
            m_pathPosition = m_peg->GetPegMotionPathValueAt(m_frame);
            m_pointIndex = m_pathSnapshot->GetKeyPointNumber(rel);
            // Inside the range but without a key: Finalize will add one. Outside the range the
            // index stays -1 and this flag stays false, the combination that Finalize treats
            // separately.
            if (m_pointIndex < 0)
                m_keyAdded = true;
        }
    }
    m_peg->SetPegMotionPath(m_pathSnapshot->Duplicate(true));
    C3DFunction* path = m_peg->GetPegMotionPath();
    // Displacement since the press, not a position, hence the floating-vector transform below.
    // With a start of (2, 0), p at (5, 0), an identity matrix and a path position of (10, 4), the
    // new point is (13, 4).
    const VS_Vector d(p.x - m_startPosition.x, p.y - m_startPosition.y, p.z - m_startPosition.z);
    VS_Matrix m;
    auto* pegLevel = dynamic_cast<AS_DopeSheetLevelObj*>(m_peg);
    SP_Utils::GetParentMatrix(nullptr, m_frame, m_child->GetLevelId(), 6, m,
                              pegLevel ? pegLevel->GetLevelId() : AS_NoLevelId);
    const VS_Vector moved = m.TransformFloatingVector(d);
    m_newPoint = C3DPoint(moved.x + m_pathPosition.x, moved.y + m_pathPosition.y, moved.z + m_pathPosition.z);
    C3DFunctionPoint* point = m_pointIndex >= 0 ? path->GetFunctionPoint(m_pointIndex) : nullptr;
    // Decided before MakeKeyPoint, which may alter the point list. The list's last entry is read
    // only when a point was found, so an empty list is never asked for it.
    const bool snap = !(point && point == path->GetPointList().back().get()) &&
                      m_peg->ShouldSnapLastFrame(eSPFunctionMotionPath);
    // A copy goes to MakeKeyPoint so that m_pointIndex keeps the number valid for the snapshot, to
    // which the next move and Finalize return.
    short index = m_pointIndex;
    path->MakeKeyPoint(m_newPoint, m_frame - m_peg->GetFirstKeyframe(), index, true, false, 0.0);
    if (snap)
        m_peg->SnapLastFrame(eSPFunctionMotionPath);
    Announce(m_child, AS_DopeSheetUpdateData::ePegChanged);
}

// Restores the snapshot and then either adds a key or moves the existing one at m_frame; the
// reverse completes the pending group as a single undo step.
void DC_InteractiveSelectSplinePointByChildCommand::Finalize(SP_ToolContext& context)
{
    if (m_peg && m_pending) {
        m_peg->SetPegMotionPath(m_pathSnapshot->Duplicate(true));
        CDopeSheetObj* scene = CommandScene(m_animationSet);
        auto* pegLevel = dynamic_cast<AS_DopeSheetLevelObj*>(m_peg);
        if (m_changed && scene && pegLevel && Differs(m_newPoint, m_startPosition)) {
            if (m_keyAdded) {
                DC_AddSplinePointCommand add(m_animationSet, pegLevel->GetLevelId(), m_newPoint, m_frame, true,
                                             scene->GetId(), ConstantKeys(), LinearSplines(), false);
                if (ExecuteInto(*m_pending, add))
                    Register(context, m_pending, add.GetLabel());
            } else if (m_pointIndex == -1) {
                // The frame lay outside the peg's range, so no point is committed. Running the
                // collected reverses takes back the adjustment of the peg's start and duration,
                // and the result is deleted because no undo step is to remain.
                delete m_pending->Execute();
            } else {
                DC_UpdateSplinePointCommand move(m_animationSet, pegLevel->GetLevelId(),
                                                 DC_UpdateSplinePointCommand::eMovePoint, false,
                                                 MoveData(m_pointIndex, m_newPoint), scene->GetId());
                if (ExecuteInto(*m_pending, move))
                    Register(context, m_pending, move.GetLabel());
            }
        }
    }
    m_changed = false;
    m_pathSnapshot.reset();
    m_pending.reset();
    m_interactive = false;
}
