/*
 * Turns the matrix of a mouse drag into changes of the selected pegs and cameras, in three ways:
 * on their constant values, as keys at the current frame, or as a motion recorded over time. Each
 * command first captures the starting state of its levels, then has GetEquivalentTransform split
 * the matrix into move, rotation, skew and scale measured against that state. Finalize applies the
 * last matrix and produces one undo step. The captured state is both the base of the calculation
 * and what goes back into the model before an update command runs, so it must be taken before the
 * first change.
 */
#include "GUI/ScenePlanning/Tools/DC_InteractiveTransformCommand.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveMotionSketchTransformCommand.h"

#include "GUI/ScenePlanning/SP_Keyframe.h"
#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Commands/DC_CameraCommands.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Compositing/Context/VL_ViewType.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/FunctionPreferences.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_FunctionType.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <cmath>

namespace {

// The shared iterator that holds the current frame, the selection and the composition order.
AS_CellIterator& TransformCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

CDopeSheetObj* TransformScene(SP_ToolContext& context)
{
    return context.animationSet ? context.animationSet->GetCurrentDopeSheet() : nullptr;
}

// The commands remember level ids and look the level up again on each use, so callers must be
// ready for null and skip that entry.
AS_DopeSheetLevelObj* LevelOf(SP_ToolContext& context, DopeSheetLevelId id)
{
    CDopeSheetObj* scene = TransformScene(context);
    return scene ? scene->GetLevelPtr(id) : nullptr;
}

// Covers what lies above the level, without the level's own matrix; for pegs the callers multiply
// that in on the left to get the world matrix.
VS_Matrix TransformParentMatrix(AS_DopeSheetLevelObj* level, int frame)
{
    VS_Matrix m;
    SP_Utils::GetParentMatrix(nullptr, frame, level->GetLevelId(), 0, m, -1);
    return m;
}

VS_Vector ToVector(C3DPoint const& p)
{
    return VS_Vector(p.x, p.y, p.z);
}

// The peg's own pivots: an element's offset and scaling pivots, a peg's
// pivot at the frame as the scaling or the rotation pivot.
void Pivots(AS_DopeSheetLevelObj* level, AS_PegLevelBase& peg, int frame, C3DPoint& rotationPivot,
            C3DPoint& scalingPivot)
{
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level)) {
        rotationPivot = element->GetRotationPivot();
        scalingPivot = element->GetScalePivot();
        return;
    }
    // A peg has one pivot, so only one of the two outputs is written; the other keeps what the
    // caller put in it.
    const C3DPoint pivot = peg.GetPegPivotPointValueAt(frame, false);
    if (peg.GetPivotAppliesToScaling())
        scalingPivot = pivot;
    else
        rotationPivot = pivot;
}

// Tells whether the resulting scale has to be negative: a flip of 2 gives true, a flip of -2 gives
// false, and -2 without a flip gives true. A scale of 0 gives false either way.
bool Flip(bool flip, double totalScale)
{
    return flip ? totalScale > 0.0 : totalScale < 0.0;
}

// Leaves the value undivided when the divisor is 0: 3 by 1.5 gives 2, 3 by 0 gives 3.
double Divided(double value, double by)
{
    return by != 0.0 ? value / by : value;
}

// The fallback stands in for a missing function. Callers pass 0 where the result is added and 1
// where it is multiplied, so that its absence changes nothing. The frame counts from the peg's
// first keyframe.
double FunctionAt(CFunctionBase const* function, double frame, double fallback)
{
    return function ? function->ValueAt(frame) : fallback;
}

// Null stays null, which later steps take to mean that the peg has no such function to restore.
std::unique_ptr<CFunctionBase> Copy(CFunctionBase* function)
{
    return function ? function->Duplicate(true) : nullptr;
}

} // namespace

void DC_InteractiveTransformCommand::SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& ops)
{
    if (!builder)
        return;
    // While picking, shapes must carry the picking colour, or a hit could not be traced back to
    // its object. With no picking transform the builder's colour is left alone; normal drawing
    // gets opaque black.
    if (ops.GetPickMode() != 0) {
        if (GR_PickingColorTransform* picking = ops.GetPickingTransform())
            builder->SetDefaultColor(picking->GetCurrentColor());
        return;
    }
    builder->SetDefaultColor(VS_RGBA(0, 0, 0, 255));
}

// Lists the levels a drag acts on, each once. Pegs always count, and cameras only with `cameras`.
// With `parents`, any other level lends the peg it hangs from, which includes a camera when
// `cameras` is off. Two drawings under one peg, neither being a peg level itself, thus give a
// single entry.
std::vector<DC_InteractiveTransformCommand::Handled> DC_InteractiveTransformCommand::WalkSelection(bool cameras,
                                                                                                   bool parents)
{
    std::vector<Handled> handled;
    // An iterator of its own, since stepping through the levels moves the iterator it is called on
    // and the shared one must keep its place.
    AS_CellIterator walk(TransformCells());
    AS_SPCompositionOrder* order = TransformCells().GetCompositionOrder();
    auto add = [&handled](AS_DopeSheetLevelObj* level, bool camera) {
        // A repeated level would be captured twice and would record its commands twice.
        for (Handled const& h : handled)
            if (h.level == level)
                return;
        handled.push_back({level, camera});
    };
    for (bool more = walk.FirstLevel(); more; more = walk.NextLevel()) {
        AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr();
        if (!level)
            continue;
        if (walk.GetCurrentPegLevelBasePtr()) {
            add(level, false);
        } else if (cameras && walk.GetCurrentCameraLevelPtr()) {
            add(level, true);
        } else if (parents && order) {
            AS_DopeSheetLevelObj* parent = order->GetParent(level);
            if (dynamic_cast<AS_PegLevelBase*>(parent))
                add(parent, false);
        }
    }
    return handled;
}

// The static command.

void DC_InteractiveStaticTransformCommand::Initialize()
{
    m_interactive = true;
    m_properties.clear();
    const int frame = TransformCells().GetCurrentFrame();
    // Parents are not asked for: a selected level that is neither peg nor camera stays out of a
    // static transform.
    for (Handled const& h : WalkSelection(true, false)) {
        staticProperties r;
        r.levelId = h.level->GetLevelId();
        if (h.camera) {
            auto* camera = dynamic_cast<AS_CameraLevelObj*>(h.level);
            if (!camera)
                continue;
            // A camera has no matrix of its own here, so its world matrix is that of its parents
            // alone.
            r.worldMatrix = TransformParentMatrix(h.level, frame);
            r.position = C3DPoint(float(camera->GetPositionEW()), float(camera->GetPositionNS()),
                                  float(camera->GetPositionFB()));
        } else {
            auto* peg = dynamic_cast<AS_PegLevelBase*>(h.level);
            if (!peg)
                continue;
            r.proportionalScaling = peg->GetProportionalScaling();
            peg->GetMatrix(r.localMatrix, frame);
            // GetMatrix has to fill localMatrix first, because the world matrix is built from it.
            r.worldMatrix = r.localMatrix * TransformParentMatrix(h.level, frame);
            r.position = C3DPoint(float(peg->GetOffsetEW()), float(peg->GetOffsetNS()), float(peg->GetOffsetFB()));
            r.staticRotation = peg->GetPegStaticRotation();
            r.staticSkew = peg->GetPegStaticSkewing();
            r.staticScaleEW = peg->GetPegStaticScaleEW();
            r.staticScaleNS = peg->GetPegStaticScaleNS();
            Pivots(h.level, *peg, frame, r.rotationPivot, r.scalingPivot);
        }
        m_properties.push_back(r);
    }
}

void DC_InteractiveStaticTransformCommand::ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool flipX,
                                                          bool flipY, bool allowDepth, UT_ComplexCommand* commands,
                                                          bool skewOnly)
{
    // Works in two stages per level. With graphicOps it calculates the new values and writes them
    // into the model. With `commands` it then reads them back, restores the captured values and
    // adds commands that will set the new ones; these are not run here. A live drag passes no
    // commands and uses the first stage alone.
    CGraphicOps* ops = context.graphicOps;
    CDopeSheetObj* scene = TransformScene(context);
    const int frame = TransformCells().GetCurrentFrame();
    for (staticProperties const& r : m_properties) {
        AS_DopeSheetLevelObj* level = LevelOf(context, r.levelId);
        if (!level)
            continue;
        if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(level)) {
            if (ops) {
                VS_Vector dP;
                double rotation = 0.0;
                double skew = 0.0;
                VS_Vector scale(1, 1, 1);
                // The camera takes only the move from the result; rotation, skew and scale are
                // received because the call returns them, and are then dropped.
                SP_RendUtils::GetEquivalentTransform(*ops, r.worldMatrix, VS_Matrix(), ToVector(r.position), VS_Vector(),
                                                     VS_Vector(), false, false, matrix, dP, rotation, skew, scale);
                double x = camera->GetPositionEW();
                double y = camera->GetPositionNS();
                double z = camera->GetPositionFB();
                // The current camera, when looked through, moves by the plain translation of the
                // matrix. Its depth changes only if allowDepth is set.
                if (scene && camera == scene->GetCurrentCamera() && context.viewType == VL_ViewType::eCamera) {
                    const VS_Vector t = matrix.GetTranslation();
                    x += t.x;
                    y += t.y;
                    if (allowDepth)
                        z += t.z;
                } else {
                    x = dP.x + 2.0 * r.position.x;
                    y = dP.y + 2.0 * r.position.y;
                    if (allowDepth)
                        z = dP.z + 2.0 * r.position.z;
                }
                camera->SetPosition(x, y, z);
            }
            if (commands && scene) {
                // The new position is read before the captured one goes back, so that the command
                // carries the former and will start from the latter.
                DC_UpdateCameraCommand::stCAMERA_DATA_t data;
                data.m_value1 = camera->GetPositionEW();
                data.m_value2 = camera->GetPositionNS();
                data.m_value3 = camera->GetPositionFB();
                camera->SetPosition(r.position.x, r.position.y, r.position.z);
                commands->AddCommand(new DC_UpdateCameraCommand(context.animationSet, r.levelId,
                                                                DC_UpdateCameraCommand::eMove, data, scene->GetId()));
            }
            continue;
        }
        auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
        if (!peg)
            continue;
        if (ops) {
            // The sign to keep or flip is that of the total scale, the function's value at the
            // frame times the static scale.
            const bool fx = Flip(flipX, peg->GetPegScaleEWValueAt(frame) * r.staticScaleEW);
            const bool fy = Flip(flipY, peg->GetPegScaleNSValueAt(frame) * r.staticScaleNS);
            VS_Vector dP;
            // Rotation, skew and scale go in with their starting values and come back as changes:
            // the lines below add the first two to the captured values and multiply by the third.
            double dRot = r.staticRotation;
            double dSkew = r.staticSkew;
            VS_Vector k(float(r.staticScaleEW), float(r.staticScaleNS), 1.0f);
            SP_RendUtils::GetEquivalentTransform(*ops, r.worldMatrix, r.localMatrix, ToVector(r.position), ToVector(r.scalingPivot),
                                                 ToVector(r.rotationPivot), fx, fy, matrix, dP, dRot, dSkew, k);
            // Switched off so that EW and NS can be given different scales. It stays off between
            // the moves of a drag and is put back when recording or in Finalize.
            peg->SetProportionalScaling(false);
            peg->SetPegStaticSkewing(r.staticSkew + dSkew - peg->GetPegSkewingAngleValueAt(frame));
            if (!skewOnly) {
                // A scale function can be 0 at this frame; Divided then keeps the undivided
                // product.
                peg->SetPegStaticScaleEW(Divided(k.x * r.staticScaleEW, peg->GetPegScaleEWValueAt(frame)));
                peg->SetPegStaticScaleNS(Divided(k.y * r.staticScaleNS, peg->GetPegScaleNSValueAt(frame)));
                peg->SetPegStaticRotation(r.staticRotation + dRot - peg->GetPegRotationAngleValueAt(frame));
                const C3DPoint path = peg->GetPegMotionPathValueAt(frame);
                peg->SetOffsetEW(r.position.x + dP.x - path.x);
                peg->SetOffsetNS(r.position.y + dP.y - path.y);
                // Without depth the captured value is written again, so FB stays where the drag
                // began.
                peg->SetOffsetFB(allowDepth ? r.position.z + dP.z - path.z : r.position.z);
            }
        }
        if (commands && scene) {
            // Recorded with the flag as it was; nothing runs while recording.
            peg->SetProportionalScaling(r.proportionalScaling);
            // The three offsets share one command. They are read first and then reset, so that the
            // command meets the peg in its starting state.
            DC_UpdatePegCommand::stPegData_t offsets;
            offsets.m_offsetEW = peg->GetOffsetEW();
            offsets.m_offsetNS = peg->GetOffsetNS();
            offsets.m_offsetFB = peg->GetOffsetFB();
            peg->SetOffsetEW(r.position.x);
            peg->SetOffsetNS(r.position.y);
            peg->SetOffsetFB(r.position.z);
            commands->AddCommand(new DC_UpdatePegCommand(context.animationSet, r.levelId,
                                                         DC_UpdatePegCommand::eOffsets, offsets, scene->GetId()));
            // Adds one command for one number. It must be called with the new value already read,
            // since the property is reset around it.
            auto value = [&](DC_UpdatePegCommand::enPegDataType kind, double v) {
                DC_UpdatePegCommand::stPegData_t data;
                data.m_value = v;
                commands->AddCommand(new DC_UpdatePegCommand(context.animationSet, r.levelId, kind, data, scene->GetId()));
            };
            // Whole turns are dropped and the sign is kept: 370 is stored as 10, and -450 as -90.
            value(DC_UpdatePegCommand::eStaticRotation, std::fmod(peg->GetPegStaticRotation(), 360.0));
            peg->SetPegStaticRotation(r.staticRotation);
            value(DC_UpdatePegCommand::eStaticSkew, peg->GetPegStaticSkewing());
            peg->SetPegStaticSkewing(r.staticSkew);
            // Both scales are read before either is reset. The proportional flag is off during the
            // two writes so that each axis gets its own captured value, and returns right after
            // them.
            const double ns = peg->GetPegStaticScaleNS();
            const double ew = peg->GetPegStaticScaleEW();
            const bool proportional = peg->GetProportionalScaling();
            peg->SetProportionalScaling(false);
            peg->SetPegStaticScaleNS(r.staticScaleNS);
            peg->SetPegStaticScaleEW(r.staticScaleEW);
            peg->SetProportionalScaling(proportional);
            value(DC_UpdatePegCommand::eStaticScaleNS, ns);
            value(DC_UpdatePegCommand::eStaticScaleEW, ew);
        }
    }
}

void DC_InteractiveStaticTransformCommand::Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool flipX,
                                                    bool flipY, bool allowDepth)
{
    // The flags go back on every peg first, as live moves left them off.
    for (staticProperties const& r : m_properties)
        if (auto* peg = dynamic_cast<AS_PegLevelBase*>(LevelOf(context, r.levelId)))
            peg->SetProportionalScaling(r.proportionalScaling);
    UT_ComplexCommand group;
    // Passing the group makes this the recording pass. Afterwards the model is back in its
    // starting state and the group holds the forward commands, so it still has to be executed
    // below to make the drag take effect.
    ApplyTransform(context, matrix, flipX, flipY, allowDepth, &group, false);
    const UT_String label(QObject::tr("Transform"));
    // The group is a local object, so the manager gets it on loan. Without a manager it is
    // executed anyway and the reverse is deleted.
    if (context.undoRedoManager)
        context.undoRedoManager->ExecuteBorrowed(group, label);
    else
        delete group.Execute();
    m_properties.clear();
    m_interactive = false;
}

// The dynamic command.

DC_InteractiveDynamicTransformCommand::pegProperties::pegProperties() = default;
DC_InteractiveDynamicTransformCommand::pegProperties::~pegProperties() = default;
// A record owns its function backups through unique_ptr, so it can be moved but not copied; this
// is how it gets into the vector of properties.
DC_InteractiveDynamicTransformCommand::pegProperties::pegProperties(pegProperties&&) noexcept = default;
DC_InteractiveDynamicTransformCommand::pegProperties&
DC_InteractiveDynamicTransformCommand::pegProperties::operator=(pegProperties&&) noexcept = default;

namespace {

// The peg's keys, values and matrices at `frame`, as a drag starts from
// them and its undo puts them back.
DC_InteractiveDynamicTransformCommand::pegProperties CaptureTransformedPeg(AS_DopeSheetLevelObj* level, AS_PegLevelBase& peg,
                                                                int frame)
{
    DC_InteractiveDynamicTransformCommand::pegProperties r;
    r.levelId = level->GetLevelId();
    r.proportionalScaling = peg.GetProportionalScaling();
    // Skipped when the frame is the last of the range, since the drag then keys that frame itself.
    // With first keyframe 5 and duration 10 this is frame 14, where 9 equals 10 - 1.
    if (frame - peg.GetFirstKeyframe() != peg.GetKeyframeDuration() - 1) {
        // The order matters: holdLastKey is indexed by position, and the kinds arrays that read it
        // in the dynamic and the sketch command list the same order.
        const enSPFunctionType kinds[] = {eSPFunctionMotionPath, eSPFunctionRotation, eSPFunctionSkew,
                                          eSPFunctionScaleNS, eSPFunctionScaleEW};
        for (int i = 0; i < 5; ++i)
            r.holdLastKey[i] = peg.ShouldSnapLastFrame(kinds[i]);
    }
    peg.GetMatrix(r.localMatrix, frame);
    r.worldMatrix = r.localMatrix * TransformParentMatrix(level, frame);
    // The backups are duplicates, so keys written to the peg during the drag do not reach them.
    r.motionPathBackup = peg.GetPegMotionPath() ? peg.GetPegMotionPath()->Duplicate(true) : nullptr;
    r.rotationBackup = Copy(peg.GetPegRotationAngle());
    r.skewBackup = Copy(peg.GetPegSkewingAngle());
    r.scaleEWBackup = Copy(peg.GetPegScaleEW());
    r.scaleNSBackup = Copy(peg.GetPegScaleNS());
    const C3DPoint path = peg.GetPegMotionPathValueAt(frame);
    // The position is the motion path plus the constant offset, for example 3 + 2 = 5. Rotation
    // and skew below are sums in the same way, while the scales are products.
    r.position = C3DPoint(float(path.x + peg.GetOffsetEW()), float(path.y + peg.GetOffsetNS()),
                          float(path.z + peg.GetOffsetFB()));
    Pivots(level, peg, frame, r.rotationPivot, r.scalingPivot);
    r.rotation = peg.GetPegRotationAngleValueAt(frame) + peg.GetPegStaticRotation();
    r.skew = peg.GetPegSkewingAngleValueAt(frame) + peg.GetPegStaticSkewing();
    r.scaleEW = float(peg.GetPegScaleEWValueAt(frame) * peg.GetPegStaticScaleEW());
    r.scaleNS = float(peg.GetPegScaleNSValueAt(frame) * peg.GetPegStaticScaleNS());
    return r;
}

// Whether a camera hangs right under the level.
bool CarriesCamera(AS_SPCompositionOrder* order, AS_DopeSheetLevelObj* level)
{
    if (!order || !level)
        return false;
    const int index = order->GetIdxFromLevelId(level->GetLevelId());
    // Goes through the children by number until the order answers with a negative index, which
    // marks the end.
    for (int n = 0;; ++n) {
        const int child = order->GetChildIndex(index, n, true);
        if (child < 0)
            return false;
        if (dynamic_cast<AS_CameraLevelObj*>(order->GetLevelPtr(unsigned(child))))
            return true;
    }
}

} // namespace

DC_InteractiveDynamicTransformCommand::DC_InteractiveDynamicTransformCommand() = default;

DC_InteractiveDynamicTransformCommand::~DC_InteractiveDynamicTransformCommand() = default;

// Touches no peg. The capture waits for the first ApplyTransform, so a press without a move leaves
// the key ranges alone and adds no undo step.
void DC_InteractiveDynamicTransformCommand::Initialize()
{
    m_captured = false;
    m_properties.clear();
    m_undoGroup = std::make_unique<UT_ComplexCommand>();
    m_interactive = true;
}

// Prepares each peg and remembers its state. The steps that alter its range come first and put
// their reverses into m_undoGroup; the backups are taken after them and so already contain the
// fitted range.
void DC_InteractiveDynamicTransformCommand::Capture(SP_ToolContext& context)
{
    const int frame = TransformCells().GetCurrentFrame();
    AS_SPCompositionOrder* order = TransformCells().GetCompositionOrder();
    // Cameras are not keyed themselves; with parents asked for, a selected camera is represented
    // by the peg above it.
    for (Handled const& h : WalkSelection(false, true)) {
        auto* peg = dynamic_cast<AS_PegLevelBase*>(h.level);
        if (!peg)
            continue;
        // A camera's peg without a span (a camera added later, a project of
        // before) first rests at the scene's first frame, as a new scene's
        // camera peg does: the key of the drag is reached from the rest
        // instead of moving the camera for the whole scene.
        if (peg->GetKeyframeDuration() == 0 && frame > 0 && CarriesCamera(order, h.level))
            if (UT_ComplexCommand* rest =
                    SP_Keyframe::AddKeyFrame(0, order->GetIdxFromLevelId(h.level->GetLevelId()), true, false, false,
                                             true, true, true, true, false, false,
                                             FunctionPreferences::CreateConstantKeyFrame()))
                m_undoGroup->AddCommand(rest);
        // GetFirstKeyframe is read here, after the possible rest key, because that key can change
        // where the range starts.
        if (UT_Command* reverse =
                DC_UpdatePegCommand::fixPegStartNDuration(peg, frame - peg->GetFirstKeyframe(), context.animationSet))
            m_undoGroup->AddCommand(reverse);
        m_properties.push_back(CaptureTransformedPeg(h.level, *peg, frame));
    }
    m_captured = true;
}

void DC_InteractiveDynamicTransformCommand::ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool flipX,
                                                           bool flipY, bool allowDepth, UT_ComplexCommand* commands,
                                                           bool skewOnly)
{
    // Covers a call without a preceding Initialize, or one after Finalize has given the group
    // away.
    if (!m_undoGroup)
        m_undoGroup = std::make_unique<UT_ComplexCommand>();
    // Happens once per drag. A second capture would take the dragged functions for the starting
    // state.
    if (!m_captured)
        Capture(context);
    CGraphicOps* ops = context.graphicOps;
    CDopeSheetObj* scene = TransformScene(context);
    const int frame = TransformCells().GetCurrentFrame();
    for (pegProperties& r : m_properties) {
        auto* peg = dynamic_cast<AS_PegLevelBase*>(LevelOf(context, r.levelId));
        if (!peg)
            continue;
        // Functions are keyed relative to the first keyframe: frame 12 on a peg starting at 10 is
        // key 2.
        const int f = frame - peg->GetFirstKeyframe();
        if (ops) {
            // Uses the total scale captured at the start, so the sign does not jump back and forth
            // as the live scale changes.
            const bool fx = Flip(flipX, r.scaleEW);
            const bool fy = Flip(flipY, r.scaleNS);
            VS_Vector dP;
            double dRot = r.rotation;
            double dSkew = r.skew;
            VS_Vector k(r.scaleEW, r.scaleNS, r.scaleZ);
            SP_RendUtils::GetEquivalentTransform(*ops, r.worldMatrix, r.localMatrix, ToVector(r.position), ToVector(r.scalingPivot),
                                                 ToVector(r.rotationPivot), fx, fy, matrix, dP, dRot, dSkew, k);
            // Every update starts again from the functions before the drag.
            if (r.skewBackup)
                peg->SetPegSkewingAngle(r.skewBackup->Duplicate(true));
            // A pure skew leaves the scale, rotation and path functions untouched, both here and
            // when recording.
            if (!skewOnly) {
                if (r.scaleEWBackup)
                    peg->SetPegScaleEW(r.scaleEWBackup->Duplicate(true));
                if (r.scaleNSBackup)
                    peg->SetPegScaleNS(r.scaleNSBackup->Duplicate(true));
                if (r.rotationBackup)
                    peg->SetPegRotationAngle(r.rotationBackup->Duplicate(true));
                if (r.motionPathBackup)
                    peg->SetPegMotionPath(r.motionPathBackup->Duplicate(true));
            }
            // Taken from the backup, since the drag's move is measured from the starting path.
            // Without allowDepth the z of that path is kept.
            const C3DPoint origin = r.motionPathBackup ? r.motionPathBackup->ValueAt(f) : C3DPoint();
            const C3DPoint point(origin.x + dP.x, origin.y + dP.y, origin.z + (allowDepth ? dP.z : 0.0f));
            peg->SetProportionalScaling(false);
            // The change is added to the starting value, so 10 with a change of 5 is keyed as 15.
            // Rotation works alike; scales are multiplied, so 2 with a factor of 1.5 is keyed as
            // 3.
            if (CFunctionBase* skew = peg->GetPegSkewingAngle())
                skew->MakeKeyPoint(f, FunctionAt(r.skewBackup.get(), f, 0.0) + dSkew, false, 0.0, true);
            if (!skewOnly) {
                if (CFunctionBase* ew = peg->GetPegScaleEW())
                    ew->MakeKeyPoint(f, k.x * FunctionAt(r.scaleEWBackup.get(), f, 1.0), false, 0.0, true);
                if (CFunctionBase* ns = peg->GetPegScaleNS())
                    ns->MakeKeyPoint(f, k.y * FunctionAt(r.scaleNSBackup.get(), f, 1.0), false, 0.0, true);
                if (CFunctionBase* rotation = peg->GetPegRotationAngle())
                    rotation->MakeKeyPoint(f, FunctionAt(r.rotationBackup.get(), f, 0.0) + dRot, false, 0.0, true);
                if (C3DFunction* path = peg->GetPegMotionPath()) {
                    short index = -1;
                    path->MakeKeyPoint(point, f, index, true, false, 0.0);
                }
            }
            const enSPFunctionType kinds[] = {eSPFunctionMotionPath, eSPFunctionRotation, eSPFunctionSkew,
                                              eSPFunctionScaleNS, eSPFunctionScaleEW};
            // Done after the new keys are in, for those functions that were snapping their last
            // frame when the drag began.
            for (int i = 0; i < 5; ++i)
                if (r.holdLastKey[i])
                    peg->SnapLastFrame(kinds[i]);
        }
        if (commands && scene) {
            // Each setter takes the backup into the peg and gives back the dragged function, which
            // goes to the command. This empties the backups, so a record can be used for one
            // recording only and a new drag needs a new capture.
            DC_UpdatePegCommand::stPegData_t data;
            if (r.skewBackup)
                data.m_skew = peg->SetPegSkewingAngle(std::move(r.skewBackup)).release();
            if (!skewOnly) {
                if (r.scaleEWBackup)
                    data.m_scaleEW = peg->SetPegScaleEW(std::move(r.scaleEWBackup)).release();
                if (r.scaleNSBackup)
                    data.m_scaleNS = peg->SetPegScaleNS(std::move(r.scaleNSBackup)).release();
                if (r.motionPathBackup)
                    data.m_motionPath = peg->SetPegMotionPath(std::move(r.motionPathBackup)).release();
                if (r.rotationBackup)
                    data.m_rotation = peg->SetPegRotationAngle(std::move(r.rotationBackup)).release();
            }
            // The peg should be back in its full starting state, the flag included, before the
            // command runs.
            peg->SetProportionalScaling(r.proportionalScaling);
            data.m_flag1 = false;
            // True when the key lies on the last frame of the range, as with duration 10 and f =
            // 9.
            data.m_noSnap = peg->GetKeyframeDuration() == f + 1;
            DC_UpdatePegCommand transform(context.animationSet, r.levelId, DC_UpdatePegCommand::eTransform, data,
                                          scene->GetId());
            // Unlike the static command, this one executes each update at once and collects the
            // reverses. The group can therefore go straight to AddUndo without being run.
            if (UT_Command* reverse = transform.Execute())
                commands->AddCommand(reverse);
        }
    }
}

void DC_InteractiveDynamicTransformCommand::Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool flipX,
                                                     bool flipY, bool allowDepth)
{
    // Nothing captured means the mouse never moved, and there is nothing to record.
    if (m_captured) {
        for (pegProperties const& r : m_properties)
            if (auto* peg = dynamic_cast<AS_PegLevelBase*>(LevelOf(context, r.levelId)))
                peg->SetProportionalScaling(r.proportionalScaling);
        // The reverses of the range steps are already in this group; those of the transforms are
        // added behind them, which makes the whole drag one undo step.
        ApplyTransform(context, matrix, flipX, flipY, allowDepth, m_undoGroup.get(), false);
        const UT_String label(QObject::tr("Transform"));
        if (context.undoRedoManager)
            context.undoRedoManager->AddUndo(m_undoGroup.release(), label);
    }
    // Destroys the group if no undo manager took it; the transform itself stays applied.
    m_undoGroup.reset();
    m_captured = false;
    m_properties.clear();
    m_interactive = false;
}

// The motion-sketch command.

class DC_InteractiveMotionSketchTransformCommandPrivate
{
public:
    // One recorded moment: the arguments of an ApplyTransform call, kept so that Finalize can
    // replay them. The position is used only by Draw.
    struct TransformationData
    {
        VS_Matrix transform;
        bool flipX = false;
        bool flipY = false;
        bool allowDepth = false;
        bool skewOnly = false;
        VS_Vector position;
    };
    using pegProperties = DC_InteractiveDynamicTransformCommand::pegProperties;

    // Measures the recording time unless `elapsed` supplies it.
    QElapsedTimer clock;
    QTimer timer;
    // -1 means that no recording runs; sampling and the frame reports check for it.
    int startFrame = -1;
    int currentFrame = -1;
    float rate = 24.0f;
    bool recording = false;
    // Collects reverses from Initialize on, starting with those of the range steps.
    std::unique_ptr<UT_ComplexCommand> group;
    // At most one sample per frame, sorted by frame, so the last entry marks the end of the
    // recording.
    std::map<int, TransformationData> samples;
    // The pegs as they were at startFrame. Every sample is measured against them.
    std::vector<pegProperties> backups;
    CAnimationSetObj* animationSet = nullptr;
    // An optional time source in milliseconds; when empty, the clock is used.
    std::function<double()> elapsed;
};

DC_InteractiveMotionSketchTransformCommand::DC_InteractiveMotionSketchTransformCommand()
    : d(std::make_unique<DC_InteractiveMotionSketchTransformCommandPrivate>())
{
    // The timer only drives the frame reports. Samples are taken when the mouse calls
    // ApplyTransform.
    QObject::connect(&d->timer, &QTimer::timeout, this, &DC_InteractiveMotionSketchTransformCommand::onTimer);
}

// Defined here, where the private class is complete and can be deleted.
DC_InteractiveMotionSketchTransformCommand::~DC_InteractiveMotionSketchTransformCommand() = default;

int DC_InteractiveMotionSketchTransformCommand::GetStartFrame() const { return d->startFrame; }
int DC_InteractiveMotionSketchTransformCommand::GetCurrentFrame() const { return d->currentFrame; }
float DC_InteractiveMotionSketchTransformCommand::GetRate() const { return d->rate; }
int DC_InteractiveMotionSketchTransformCommand::GetTimerInterval() const { return d->timer.interval(); }
bool DC_InteractiveMotionSketchTransformCommand::IsInInteractiveMode() { return d->recording; }

// Ascending, because the samples lie in a std::map.
std::vector<int> DC_InteractiveMotionSketchTransformCommand::GetSampleFrames() const
{
    std::vector<int> frames;
    for (auto const& sample : d->samples)
        frames.push_back(sample.first);
    return frames;
}

void DC_InteractiveMotionSketchTransformCommand::SetAnimationSet(CAnimationSetObj* set)
{
    d->animationSet = set;
}

void DC_InteractiveMotionSketchTransformCommand::SetClock(std::function<double()> elapsedMilliseconds)
{
    d->elapsed = std::move(elapsedMilliseconds);
}

void DC_InteractiveMotionSketchTransformCommand::Initialize()
{
    d->samples.clear();
    d->recording = true;
    d->startFrame = d->currentFrame = TransformCells().GetCurrentFrame();
    // A set given earlier through SetAnimationSet wins over the global one.
    if (!d->animationSet)
        d->animationSet = CAnimationSetObj::s_pAS;
    CAnimationSetObj* set = d->animationSet;
    // The speed is a percentage of the frame rate: 50 at 24 frames per second gives 1200, and so a
    // rate of 12. Without preferences it is 100, and without a set the frame rate is 24.
    const int speed = PR_Preferences::GetInstance() ? PR_Preferences::GetInstance()->motionCaptureSpeed : 100;
    const unsigned product = unsigned(speed * (set ? set->GetFrameRate() : 24));
    d->rate = float(product) / 100.0f;
    // The group has to exist, and startFrame has to be set, before the backup step, which uses
    // both.
    d->group = std::make_unique<UT_ComplexCommand>();
    BackupCurrentPegProperties(nullptr);
    emit captureStart();
    emit captureFrameChanged(d->startFrame);
    // Started after the backups and signals, so the time they take does not count as recording.
    d->clock.start();
    d->timer.setSingleShot(false);
    // Five ticks per frame: a rate of 24 gives 8 ms, while a frame lasts about 42 ms. A rate of 0
    // gives an interval of 0.
    d->timer.start(d->rate > 0.0f ? int(200.0f / d->rate) : 0);
}

void DC_InteractiveMotionSketchTransformCommand::BackupCurrentPegProperties(SP_ToolContext*)
{
    const int frame = d->startFrame;
    d->backups.clear();
    for (Handled const& h : WalkSelection(false, true)) {
        auto* peg = dynamic_cast<AS_PegLevelBase*>(h.level);
        if (!peg)
            continue;
        // The range is fitted before the capture, as in the dynamic command, so that the backups
        // include it; the reverse is kept for undo.
        if (UT_Command* reverse =
                DC_UpdatePegCommand::fixPegStartNDuration(peg, frame - peg->GetFirstKeyframe(), d->animationSet))
            d->group->AddCommand(reverse);
        d->backups.push_back(CaptureTransformedPeg(h.level, *peg, frame));
    }
}

// Works out the frame the recording has reached and reports it only when it differs from the last
// one reported, although the timer ticks several times per frame.
void DC_InteractiveMotionSketchTransformCommand::FrameClock()
{
    if (d->startFrame == -1)
        return;
    const double ms = d->elapsed ? d->elapsed() : double(d->clock.elapsed());
    // The fraction is cut off: from frame 10 at a rate of 24, 500 ms lead to frame 22, while 40 ms
    // still give frame 10.
    const int f = int(float(d->startFrame) + float(ms) * d->rate / 1000.0f);
    if (f != d->currentFrame) {
        d->currentFrame = f;
        emit captureFrameChanged(f);
    }
}

void DC_InteractiveMotionSketchTransformCommand::onTimer()
{
    FrameClock();
}

void DC_InteractiveMotionSketchTransformCommand::ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix,
                                                                bool flipX, bool flipY, bool allowDepth,
                                                                bool skewOnly, VS_Vector position)
{
    if (d->startFrame != -1) {
        const double ms = d->elapsed ? d->elapsed() : double(d->clock.elapsed());
        const int f = int(float(d->startFrame) + float(ms) * d->rate / 1000.0f);
        // The first move within a frame is the one recorded. Further moves in that frame are shown
        // but not stored.
        if (d->samples.empty() || d->samples.rbegin()->first != f)
            d->samples.emplace(f, DC_InteractiveMotionSketchTransformCommandPrivate::TransformationData{
                                      matrix, flipX, flipY, allowDepth, skewOnly, position});
    }
    // The preview keys the start frame, whatever frame the clock has reached; the keys are spread
    // over time only in Finalize.
    ApplyTransformOnPeg(context, d->startFrame, matrix, flipX, flipY, allowDepth, skewOnly);
    // Reports the frame at once instead of waiting for the next timer tick.
    FrameClock();
}

void DC_InteractiveMotionSketchTransformCommand::ApplyTransformOnPeg(SP_ToolContext& context, int frame,
                                                                     VS_Matrix const& matrix, bool flipX, bool flipY,
                                                                     bool allowDepth, bool skewOnly)
{
    // The calculation needs graphicOps; without it neither the preview nor the replay writes a
    // key.
    CGraphicOps* ops = context.graphicOps;
    if (!ops)
        return;
    for (auto& r : d->backups) {
        auto* peg = dynamic_cast<AS_PegLevelBase*>(LevelOf(context, r.levelId));
        if (!peg)
            continue;
        // Two local frames: values are read from the backups at ls, the start, and keyed at lf. On
        // a peg starting at 5, with a start at 10 and a sample at 22, these are 5 and 17.
        const int ls = d->startFrame - peg->GetFirstKeyframe();
        const int lf = frame - peg->GetFirstKeyframe();
        VS_Vector t;
        double rotation = r.rotation;
        double skew = r.skew;
        VS_Vector s(r.scaleEW, r.scaleNS, r.scaleZ);
        VS_Matrix transform = matrix;
        SP_RendUtils::GetEquivalentTransform(*ops, r.worldMatrix, r.localMatrix, ToVector(r.position),
                                             ToVector(r.scalingPivot), ToVector(r.rotationPivot),
                                             Flip(flipX, r.scaleEW), Flip(flipY, r.scaleNS), transform, t, rotation,
                                             skew, s);
        // The base is the starting position for every sample, since each matrix describes the
        // whole drag up to that moment and not the step from the sample before.
        const C3DPoint m = r.motionPathBackup ? r.motionPathBackup->ValueAt(ls) : C3DPoint();
        const C3DPoint key(m.x + t.x, m.y + t.y, allowDepth ? m.z + t.z : m.z);
        peg->SetProportionalScaling(false);
        if (CFunctionBase* function = peg->GetPegSkewingAngle())
            function->MakeKeyPoint(lf, skew + FunctionAt(r.skewBackup.get(), ls, 0.0), false, 0.0, true);
        if (!skewOnly) {
            if (CFunctionBase* ew = peg->GetPegScaleEW())
                ew->MakeKeyPoint(lf, s.x * FunctionAt(r.scaleEWBackup.get(), ls, 1.0), false, 0.0, true);
            if (CFunctionBase* ns = peg->GetPegScaleNS())
                ns->MakeKeyPoint(lf, s.y * FunctionAt(r.scaleNSBackup.get(), ls, 1.0), false, 0.0, true);
            if (CFunctionBase* rot = peg->GetPegRotationAngle())
                rot->MakeKeyPoint(lf, rotation + FunctionAt(r.rotationBackup.get(), ls, 0.0), false, 0.0, true);
            if (C3DFunction* path = peg->GetPegMotionPath()) {
                short index = -1;
                path->MakeKeyPoint(key, lf, index, true, false, 0.0);
            }
        }
        // Same order as in the capture, because holdLastKey is read by position.
        const enSPFunctionType kinds[] = {eSPFunctionMotionPath, eSPFunctionRotation, eSPFunctionSkew,
                                          eSPFunctionScaleNS, eSPFunctionScaleEW};
        for (int i = 0; i < 5; ++i)
            if (r.holdLastKey[i])
                peg->SnapLastFrame(kinds[i]);
    }
}

namespace {

// Every empty cell after a drawing within start .. end shows the drawing
// before it, on the level at the index and on all its descendants.
void SketchExtendDrawingExposure(SP_ToolContext& context, AS_SPCompositionOrder* order, int index, int start,
                                 int end, UT_ComplexCommand* group, std::set<int>& visited)
{
    // A range of one frame has no later cell to fill, and a negative index is no level.
    if (!group || !order || start >= end || index < 0)
        return;
    AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(index));
    // `visited` is shared by the whole pass, so a level reached both by its own selection and
    // through a selected parent is filled once.
    if (!level || !visited.insert(index).second)
        return;
    CDopeSheetObj* scene = TransformScene(context);
    // Only drawing levels have cells to fill. Other levels fall through to the loop over their
    // children.
    if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level); drawing && scene) {
        const AS_COVisIdx visible = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
        UT_String remembered;
        for (int f = start; f <= end; ++f) {
            AS_MediaName media;
            drawing->GetCellName(unsigned(f), media);
            const UT_String name = media.GetNames().empty() ? UT_String() : media.GetNames().back();
            // A named cell becomes the new drawing to carry on, and empty cells before the first
            // name are left as they are. The row A, empty, empty, B, empty becomes A, A, A, B, B.
            if (remembered.empty() || !name.empty()) {
                remembered = name;
                continue;
            }
            // An iterator narrowed to this one cell, so the relabelling does not depend on the
            // user's selection.
            AS_CellIterator cell(scene, order);
            cell.SetSelection(visible.group, f, visible.index, f, visible.index);
            cell.SetCurrentPos(f, visible);
            DC_ReLabelCellCommand relabel(context.animationSet, true, cell, remembered, scene->GetId(), false);
            // Each relabelling takes effect at once, and its reverse joins the group of the
            // sketch.
            if (UT_Command* reverse = relabel.Execute())
                group->AddCommand(reverse);
        }
    }
    for (int n = 0;; ++n) {
        const int child = order->GetChildIndex(index, n, true);
        if (child < 0)
            break;
        SketchExtendDrawingExposure(context, order, child, start, end, group, visited);
    }
}

} // namespace

void DC_InteractiveMotionSketchTransformCommand::Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool flipX,
                                                          bool flipY, bool allowDepth)
{
    // Takes the release as a last sample, unless its frame already has one. It must run while
    // startFrame is still set.
    ApplyTransform(context, matrix, flipX, flipY, allowDepth, false, VS_Vector());
    emit captureEnd();
    CDopeSheetObj* scene = TransformScene(context);
    if (d->startFrame != -1 && !d->samples.empty() && d->group) {
        // Samples are sorted by frame, so this is the end of the recorded range. The pegs are
        // stretched to it before keys are written that far out.
        const int last = d->samples.rbegin()->first;
        for (auto& r : d->backups)
            if (auto* peg = dynamic_cast<AS_PegLevelBase*>(LevelOf(context, r.levelId)))
                if (UT_Command* reverse = DC_UpdatePegCommand::fixPegStartNDuration(
                        peg, last - peg->GetFirstKeyframe(), context.animationSet))
                    d->group->AddCommand(reverse);
        // The keys of the recorded range go first.
        for (auto& r : d->backups) {
            auto* peg = dynamic_cast<AS_PegLevelBase*>(LevelOf(context, r.levelId));
            if (!peg)
                continue;
            // Read after the range step, which can change the first keyframe.
            const int fk = peg->GetFirstKeyframe();
            // Both ends are included, so the preview's key at the start frame goes too. With fk =
            // 5, a start at 10 and a last frame of 22, local frames 5 to 17 are cleared; keys
            // outside them stay.
            for (int f = d->startFrame - fk; f <= last - fk; ++f) {
                for (CFunctionBase* function : {peg->GetPegSkewingAngle(), peg->GetPegScaleEW(),
                                                peg->GetPegScaleNS(), peg->GetPegRotationAngle()})
                    if (function && function->IsKeyPoint(f))
                        function->ClearKeyPoint(f);
                if (C3DFunction* path = peg->GetPegMotionPath(); path && path->IsKeyPoint(f))
                    path->ClearKeyPoint(f);
            }
        }
        // The first sample loses its matrix, so the motion begins at the pose the peg had and not
        // at wherever the mouse was when first sampled.
        d->samples.begin()->second.transform = VS_Matrix();
        bool first = true;
        for (auto const& [frame, sample] : d->samples) {
            // The first sample is keyed at the start frame even if the mouse moved later: a first
            // sample at 12 in a recording from 10 lands on 10.
            ApplyTransformOnPeg(context, first ? d->startFrame : frame, sample.transform, sample.flipX,
                                sample.flipY, sample.allowDepth, sample.skewOnly);
            first = false;
        }
        // The recorded functions become one undoable change.
        for (auto& r : d->backups) {
            auto* peg = dynamic_cast<AS_PegLevelBase*>(LevelOf(context, r.levelId));
            if (!peg || !scene)
                continue;
            // Comes after the replay of all samples, because the replay reads the backups and this
            // step moves them out. The setters swap as in the dynamic command: the starting
            // functions return to the peg and the recorded ones go to the update.
            DC_UpdatePegCommand::stPegData_t data;
            if (r.skewBackup)
                data.m_skew = peg->SetPegSkewingAngle(std::move(r.skewBackup)).release();
            if (r.scaleEWBackup)
                data.m_scaleEW = peg->SetPegScaleEW(std::move(r.scaleEWBackup)).release();
            if (r.scaleNSBackup)
                data.m_scaleNS = peg->SetPegScaleNS(std::move(r.scaleNSBackup)).release();
            if (r.motionPathBackup)
                data.m_motionPath = peg->SetPegMotionPath(std::move(r.motionPathBackup)).release();
            if (r.rotationBackup)
                data.m_rotation = peg->SetPegRotationAngle(std::move(r.rotationBackup)).release();
            data.m_noSnap = peg->GetKeyframeDuration() == d->startFrame - peg->GetFirstKeyframe() + 1;
            data.m_flag1 = false;
            DC_UpdatePegCommand transform(context.animationSet, r.levelId, DC_UpdatePegCommand::eTransform, data,
                                          scene->GetId());
            // The update is applied here, and its reverse joins those of the range steps.
            if (UT_Command* reverse = transform.Execute())
                d->group->AddCommand(reverse);
        }
        PR_Preferences* preferences = PR_Preferences::GetInstance();
        // Missing preferences count as the option being on.
        if (!preferences || preferences->motionCaptureExtendExposure) {
            AS_SPCompositionOrder* order = TransformCells().GetCompositionOrder();
            // One set for all selected pegs, so overlapping branches are not filled twice.
            std::set<int> visited;
            for (Handled const& h : WalkSelection(false, false))
                if (order && h.level)
                    SketchExtendDrawingExposure(context, order, order->GetIdxFromLevelId(h.level->GetLevelId()),
                                                d->startFrame, last, d->group.get(), visited);
        }
        // Range steps, transforms and relabelled cells all leave as a single undo step.
        if (context.undoRedoManager)
            context.undoRedoManager->AddUndo(d->group.release(), UT_String(QObject::tr("Transform")));
        // Ranges and cells may have changed, not only peg values, so the timing observers are told
        // as well.
        if (context.animationSet && context.animationSet->GetDopeSheetNotifProxy())
            context.animationSet->GetDopeSheetNotifProxy()->NotifyTiming(
                nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(TransformCells()));
    }
    // Also reached when nothing was recorded. It drops what was not handed over, and startFrame =
    // -1 makes later samples and frame reports stop.
    d->group.reset();
    d->backups.clear();
    d->samples.clear();
    d->startFrame = -1;
    d->recording = false;
    d->timer.stop();
}

void DC_InteractiveMotionSketchTransformCommand::Draw(CGraphicOps& ops)
{
    if (d->samples.empty())
        return;
    const VS_Matrix saved = ops.GetModelMatrix();
    // The sample positions are drawn without the current model matrix, which is put back
    // afterwards so that later drawing is not affected.
    ops.SetModelMatrix(VS_Matrix());
    for (auto const& sample : d->samples)
        VU_RendUtils::DrawFixedSizeFilledCircle(ops, sample.second.position, 0x808080ul, 0xFFFFFFul, 2.0);
    ops.SetModelMatrix(saved);
}
