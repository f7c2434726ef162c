// The layer list's key-frame commands: adding and removing keys over the
// cell selection, default keys, constant intervals and constant Z, uniform
// spacing, removing every key and resetting elements. The key arithmetic is
// the scene-planning key-frame routines'; here is which levels, frames and
// channels each command hands them, and the one undo step it records.

#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/ScenePlanning/SP_Keyframe.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "Service/Commands/DC_CameraCommands.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Commands/DC_KeepPegsCommand.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Effects/FX_BaseKeyframedEffect.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/FunctionPreferences.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_Coordinate.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace {

// Applies key-frame commands to the levels in the layer selection and records each as one undo
// step through RecordGroup. Two ways of working meet there. Some commands change the scene as they
// go and collect reverse commands, then pass applied as true; others only collect forward
// commands, pass false and let RecordGroup run them. Mixing the two kinds in one group would make
// the undo step wrong. Commands acting on the layer range mostly walk it with ForEachRangeLevel,
// and the selection is saved beforehand and set again after recording.
UT_String KeyLabel(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_LumwickLayerList", text));
}

// Selects the level kinds that the constant interval, remove-all and reset commands act on.
// Cameras and effects are not among them, so ResetSelectedElement has to admit the camera kind
// separately.
bool IsAnimatedKind(int kind)
{
    return kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == ePegLevel || kind == eMediaLinkLevel
           || kind == eSkeletonLevel || kind == eBoneLevel;
}

// Working copies of a bone's four functions, freed with the map.
struct BoneFunctionCopies
{
    // A bone without common data leaves the map empty, and a function the bone lacks gets no
    // entry, so users of the map must cope with missing types.
    explicit BoneFunctionCopies(AS_BoneLevelObj& bone)
    {
        AS_CommonBoneLevel* common = bone.GetCommon();
        if (!common)
            return;
        const std::pair<enSPFunctionType, CFunctionBase*> sources[] = {
            {eSPFunctionRotation, common->GetRotationAngle()},
            {eSPFunctionBonePositionX, common->GetPositionX()},
            {eSPFunctionBonePositionY, common->GetPositionY()},
            {eSPFunctionBoneLength, common->GetLength()},
        };
        for (const auto& [type, function] : sources)
            if (function) {
                owned.push_back(function->Duplicate(true));
                // The map holds plain pointers to objects owned by the vector's unique pointers.
                // When the vector grows, the pointers move but the functions stay where they are,
                // so earlier map entries remain valid.
                map[type] = owned.back().get();
            }
    }
    std::vector<std::unique_ptr<CFunctionBase>> owned;
    SP_Keyframe::FunctionMap map;
};

} // namespace

void TL_LumwickLayerList::KeyChannels(bool& motion, bool& rotation, bool& scale, bool& skew) const
{
    // Without a tool manager every channel stays enabled. With one, the flags are adjusted in
    // place.
    motion = rotation = scale = skew = true;
    if (m_toolManager)
        m_toolManager->HintApplyOnFunction(motion, scale, rotation, skew);
}

// Takes ownership of the group in every case, so callers release theirs and must not touch it
// again. With applied false the group holds forward commands that are run here; with applied true
// the scene is already changed and the group holds the reverse commands. The result tells whether
// a step was recorded.
bool TL_LumwickLayerList::RecordGroup(UT_ComplexCommand* group, const UT_String& label, bool applied,
                                      const std::string* before, const DC_KeyedLevels* pegs)
{
    std::unique_ptr<UT_Command> owned(group);
    UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    CDopeSheetObj* scene = CurrentScene();
    if (!undo || !scene)
        return false;
    if (!applied) {
        // The state is taken before the commands run, and the callback compares it with the state
        // at the time it is called, which tells the undo manager whether the scene really changed.
        const std::string state = SceneState();
        // The wrapper is a local that the undo manager only borrows, so it must not be expected to
        // live past this return.
        DC_KeepPegsCommand kept(m_animationSet, true, scene->GetId(), std::move(owned));
        return undo->ExecuteBorrowed(kept, label, [&] { return SceneState() != state; });
    }
    // A caller that passes the earlier state gets no step when nothing changed; the group is then
    // freed with owned. Without that state there is no such test, and even an empty group would be
    // recorded.
    if (before && SceneState() == *before)
        return false;
    // The peg information was captured by the caller before its changes, since at this point the
    // scene has already been altered and could no longer supply it.
    if (pegs)
        owned = DC_KeepPegsCommand::Reverse(m_animationSet, true, scene->GetId(), std::move(owned), *pegs);
    undo->AddUndo(owned.release(), label);
    return true;
}

// Adds or removes keys over the selected frames on effects, bones and the other levels in the
// range. Changes take effect during the loop, and the group gathers what undoes them.
void TL_LumwickLayerList::AddOrRemoveKeyframe(bool add)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = CurrentScene();
    AS_COVisIdxCol range;
    if (!order || !scene || !m_cellIterator || !GetSelectedLayerRange(m_selection, range, false, true, false, false))
        return;
    // Both snapshots must come before the loop: the first lets RecordGroup drop a step that
    // changed nothing, the second gives it the pegs as they were.
    const std::string before = SceneState();
    const DC_KeyedLevels pegs(scene);
    const TL_Selection saved = GetSelection();
    bool motion = true;
    bool rotation = true;
    bool scale = true;
    bool skew = true;
    KeyChannels(motion, rotation, scale, skew);
    const bool constant = FunctionPreferences::CreateConstantKeyFrame();
    const int current = m_cellIterator->GetCurrentFrame();
    const bool wholeLevels = m_cellIterator->IsWholeLevels();
    // Whole rows key the current frame: the scene's cell span of a whole
    // level is the level's extent, which would key every frame of a peg.
    const int top = wholeLevels ? current : m_cellIterator->GetTopFrame();
    const int bottom = wholeLevels ? current : m_cellIterator->GetBottomFrame();

    auto group = std::make_unique<UT_ComplexCommand>();
    for (const AS_COVisIdx& v : range) {
        const int node = order->GetIdxFromVisIdx(v);
        AS_DopeSheetLevelObj* level = node >= 0 ? order->GetLevelPtr(unsigned(node)) : nullptr;
        if (!level)
            continue;
        if (auto* effectLevel = dynamic_cast<AS_EffectLevel*>(level)) {
            // An effect that is not key-framed is passed over without touching the group.
            if (!dynamic_cast<FX_BaseKeyframedEffect*>(effectLevel->GetEffect()))
                continue;
            // The first and the last frame of an effect always hold a key.
            const int first = effectLevel->FirstFrame();
            const int last = first + effectLevel->GetFunctionDuration() - 1;
            const int from = top;
            const int to = bottom;
            // The bounds keep the loop strictly inside the effect. With first 5 and a duration of
            // 10, last is 14 and the loop can reach 6 to 13; a selection of 3 to 8 gives frames 6,
            // 7 and 8. An effect of one or two frames has no inner frame, so the loop does not
            // run.
            for (int f = std::max(from, first + 1); f <= std::min(to, last - 1); ++f) {
                std::unique_ptr<UT_Command> command;
                if (add)
                    command = std::make_unique<DC_AddEffectKeyFrameCommand>(m_animationSet, m_settingsMgr,
                                                                            level->GetLevelId(), f - first,
                                                                            scene->GetId());
                else
                    command = std::make_unique<DC_DeleteEffectKeyFrameCommand>(m_animationSet, m_settingsMgr,
                                                                               level->GetLevelId(), f - first,
                                                                               scene->GetId());
                // Each command is run at once and then discarded; only its reverse is kept, in
                // line with the applied flag given to RecordGroup below.
                if (UT_Command* reverse = command->Execute())
                    group->AddCommand(reverse);
            }
            continue;
        }
        UT_ComplexCommand* result = nullptr;
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level)) {
            // The key routines get duplicates of the bone's functions in the map. The copies live
            // to the end of this block, long enough for the call.
            BoneFunctionCopies copies(*bone);
            result = add ? SP_Keyframe::AddKeyFrame(top, bottom, node, true, false, false, copies.map, constant)
                         : SP_Keyframe::DeleteKeyframe(top, bottom, node, copies.map);
        } else if (add) {
            result = SP_Keyframe::AddKeyFrame(top, bottom, node, true, false, false, motion, rotation, scale, skew,
                                              false, false, constant);
        } else {
            result = SP_Keyframe::DeleteKeyframe(top, bottom, node, motion, rotation, scale, skew, true, true);
        }
        // A null result means the routine has nothing to undo for this level, and the loop goes on
        // with the next one.
        if (result)
            group->AddCommand(result);
    }
    RecordGroup(group.release(), UT_String(add ? "Add Keyframe" : "Remove Keyframe"), true, &before, &pegs);
    SetSelection(saved);
    MarkForUpdate(true);
}

bool TL_LumwickLayerList::CanAddDefaultKeyframe() const
{
    return m_toolManager && m_toolManager->GetCurrentToolID() == 2;
}

// Collects default keys for the pegs in the cell selection and the pegs beneath them, then has
// RecordGroup run the whole group.
void TL_LumwickLayerList::AddDefaultKeyframe()
{
    if (!m_cellIterator || !m_animationSet)
        return;
    auto group = std::make_unique<UT_ComplexCommand>();
    // One visited list serves the whole walk, so a peg that is selected and also lies below
    // another selected peg gets one key command, not two.
    std::vector<int> visited;
    AS_CellIterator walk(*m_cellIterator);
    for (bool more = walk.FirstLevel(); more; more = walk.NextLevel())
        if (auto* peg = dynamic_cast<AS_PegLevelObj*>(walk.GetCurrentLevelPtr()))
            AddDefaultKeyframe(group.get(), peg, visited);
    RecordGroup(group.release(), KeyLabel("Add Default Keyframe"), false);
}

// Handles one peg and then descends to its child pegs. The node is entered in visited before the
// descent, which also ends the recursion should a node come up again.
void TL_LumwickLayerList::AddDefaultKeyframe(UT_ComplexCommand* group, AS_PegLevelObj* peg, std::vector<int>& visited)
{
    AS_CompositionOrder* order = Order();
    if (!order || !group || !peg)
        return;
    const int node = order->GetIdxFromLevelId(peg->GetLevelId());
    if (node < 0 || std::find(visited.begin(), visited.end(), node) != visited.end())
        return;
    visited.push_back(node);
    AddDefaultKeyframeToPeg(group, peg);
    // Children are asked for by position until a negative index marks the end. The descent
    // continues only through pegs, so a peg reached solely through a child of another kind is not
    // found from here.
    for (int n = 0;; ++n) {
        const int child = order->GetChildIndex(node, n, true);
        if (child < 0)
            break;
        if (auto* childPeg = dynamic_cast<AS_PegLevelObj*>(order->GetLevelPtr(unsigned(child))))
            AddDefaultKeyframe(group, childPeg, visited);
    }
}

// Builds a command that puts a neutral key at the current frame: position and rotation 0, scale 1,
// skew 0. The peg itself is not changed here, because the keys are set on duplicates of its
// functions.
void TL_LumwickLayerList::AddDefaultKeyframeToPeg(UT_ComplexCommand* group, AS_PegLevelBase* peg)
{
    CDopeSheetObj* scene = CurrentScene();
    // The peg base and the level are reached through different types, and the level is needed for
    // its id. If the cast fails, the peg is skipped.
    auto* level = dynamic_cast<AS_DopeSheetLevelObj*>(peg);
    if (!group || !peg || !level || !scene || !m_cellIterator)
        return;
    const int frame = m_cellIterator->GetCurrentFrame();
    // Keys are placed relative to the peg's first key frame: with that at 10 and the current frame
    // at 14, the offset is 4.
    const int offset = frame - peg->GetFirstKeyframe();
    DC_UpdatePegCommand::stPegData_t data;
    data.m_flag1 = peg->GetProportionalScaling();
    if (C3DFunction* path = peg->GetPegMotionPath()) {
        std::unique_ptr<C3DFunction> copy = path->Duplicate(true);
        short number = 0;
        copy->MakeKeyPoint(C3DPoint(0.0, 0.0, 0.0), offset, number, true, false, 0.0);
        // Ownership of the duplicate leaves the smart pointer here and travels in the data as a
        // plain pointer. The same goes for the functions returned by the helper below.
        data.m_motionPath = copy.release();
    }
    auto keyed = [offset](CFunctionBase* function, double value) -> CFunctionBase* {
        // A function the peg lacks stays null in the data instead of being created.
        if (!function)
            return nullptr;
        std::unique_ptr<CFunctionBase> copy = function->Duplicate(true);
        copy->MakeKeyPoint(offset, value, false, 0.0, true);
        return copy.release();
    };
    data.m_rotation = keyed(peg->GetPegRotationAngle(), 0.0);
    data.m_scaleEW = keyed(peg->GetPegScaleEW(), 1.0);
    data.m_scaleNS = keyed(peg->GetPegScaleNS(), 1.0);
    data.m_skew = keyed(peg->GetPegSkewingAngle(), 0.0);
    // True only on the last frame of the keyed span. A first key frame at 10 and a duration of 20
    // make that frame 29.
    data.m_flag2 = frame == peg->GetFirstKeyframe() + peg->GetKeyframeDuration() - 1;
    group->AddCommand(new DC_UpdatePegCommand(m_animationSet, level->GetLevelId(), DC_UpdatePegCommand::eTransform,
                                              data, scene->GetId()));
}

// Adds the constant-interval change for one level to the group, at the current frame counted from
// the level's first key frame. An id outside the composition order is ignored, and a level that is
// neither peg nor bone adds nothing.
void TL_LumwickLayerList::SetConstantKeyframe(DopeSheetLevelId id, bool constant, UT_ComplexCommand* group)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = CurrentScene();
    if (!order || !scene || !m_cellIterator || order->GetIdxFromLevelId(id) < 0)
        return;
    AS_DopeSheetLevelObj* level = scene->GetLevelPtr(id);
    const int frame = m_cellIterator->GetCurrentFrame();
    if (auto* peg = dynamic_cast<AS_PegLevelBase*>(level)) {
        bool motion = true;
        bool rotation = true;
        bool scale = true;
        bool skew = true;
        KeyChannels(motion, rotation, scale, skew);
        SP_Keyframe::SetConstantInterval(peg, frame - peg->GetFirstKeyframe(), constant, motion, rotation, scale,
                                         skew, group);
    } else if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level)) {
        // Bones do not consult KeyChannels: the four channel flags are passed as true whatever
        // tool is active.
        SP_Keyframe::SetConstantInterval(bone, frame - bone->GetFirstKeyframe(), constant, true, true, true, true,
                                         group);
    }
}

// Calls visit for the levels of the selected range in order, with the level and its node index.
// Positions that lead to no level are skipped, so the visitor can rely on a valid reference.
void TL_LumwickLayerList::ForEachRangeLevel(bool addHiddenChildrenOfLast,
                                            const std::function<void(AS_DopeSheetLevelObj&, int)>& visit) const
{
    AS_CompositionOrder* order = Order();
    AS_COVisIdxCol range;
    if (!order || !GetSelectedLayerRange(m_selection, range, addHiddenChildrenOfLast, true, false, false))
        return;
    for (const AS_COVisIdx& v : range) {
        // The visible positions are gathered beforehand but turned into nodes one at a time. A
        // visitor that added, removed or reordered levels could make the remaining positions mean
        // other levels.
        const int node = order->GetIdxFromVisIdx(v);
        if (AS_DopeSheetLevelObj* level = node >= 0 ? order->GetLevelPtr(unsigned(node)) : nullptr)
            visit(*level, node);
    }
}

void TL_LumwickLayerList::OnSetConstantKeyframe(bool constant)
{
    AS_COVisIdxCol range;
    // The range is fetched here only to leave early when there is none; ForEachRangeLevel fetches
    // it again with the same arguments.
    if (!m_cellIterator || !GetSelectedLayerRange(m_selection, range, true, true, false, false))
        return;
    const TL_Selection saved = GetSelection();
    auto group = std::make_unique<UT_ComplexCommand>();
    ForEachRangeLevel(true, [&](AS_DopeSheetLevelObj& level, int) {
        if (IsAnimatedKind(level.GetLevelType()))
            SetConstantKeyframe(level.GetLevelId(), constant, group.get());
    });
    RecordGroup(group.release(), KeyLabel("Toggle constant interval"), false);
    SetSelection(saved);
    MarkForUpdate(true);
}

// Toggles constant Z for the pegs in the range, giving them one common value instead of flipping
// each on its own.
void TL_LumwickLayerList::OnSetConstantZ(bool defaultValue)
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene)
        return;
    std::vector<AS_PegLevelObj*> pegs;
    bool first = true;
    // The default stands if the first entry is no peg or its path is not a CCatmullCurve. If the
    // first peg is already constant, value becomes false and the pegs after it are turned off too,
    // whatever they held.
    bool value = defaultValue;
    ForEachRangeLevel(true, [&](AS_DopeSheetLevelObj& level, int) {
        auto* peg = dynamic_cast<AS_PegLevelObj*>(&level);
        // The first entry decides for all.
        if (first && peg)
            if (auto* path = dynamic_cast<CCatmullCurve*>(peg->GetPegMotionPath()))
                value = !path->IsConstantZ();
        // Cleared for levels of any kind, so a peg further down the range never takes over the
        // decision.
        first = false;
        if (peg)
            pegs.push_back(peg);
    });
    if (pegs.empty())
        return;
    const TL_Selection saved = GetSelection();
    auto group = std::make_unique<UT_ComplexCommand>();
    for (AS_PegLevelObj* peg : pegs) {
        DC_UpdatePegCommand::stPegData_t data;
        data.m_flag1 = value;
        DC_UpdatePegCommand command(m_animationSet, peg->GetLevelId(), DC_UpdatePegCommand::eConstantZ, data,
                                    scene->GetId());
        // The commands run here, so their reverses are collected and RecordGroup is told the
        // change is already applied.
        if (UT_Command* reverse = command.Execute())
            group->AddCommand(reverse);
    }
    // RecordGroup gets no earlier state in this case and would record an empty group, so that has
    // to be caught before.
    if (group->IsEmpty())
        return;
    RecordGroup(group.release(), UT_String("Set Constant Z"), true);
    SetSelection(saved);
}

// Hands the current frame and the left and right choices to the key routine for each level in the
// range. Hidden children of the last row are left out, as in AddOrRemoveKeyframe.
void TL_LumwickLayerList::UniformKeyframe(bool left, bool right)
{
    AS_COVisIdxCol range;
    if (!m_cellIterator || !GetSelectedLayerRange(m_selection, range, false, true, false, false))
        return;
    // State and pegs are captured before the routines run, because these change the scene directly
    // and RecordGroup needs the situation from before.
    const std::string before = SceneState();
    const DC_KeyedLevels pegs(CurrentScene());
    const TL_Selection saved = GetSelection();
    bool motion = true;
    bool rotation = true;
    bool scale = true;
    bool skew = true;
    KeyChannels(motion, rotation, scale, skew);
    const int frame = m_cellIterator->GetCurrentFrame();
    auto group = std::make_unique<UT_ComplexCommand>();
    ForEachRangeLevel(false, [&](AS_DopeSheetLevelObj&, int node) {
        if (UT_ComplexCommand* result = SP_Keyframe::UniformKeyframe(frame, node, left, right, motion, rotation, scale))
            group->AddCommand(result);
    });
    RecordGroup(group.release(), UT_String("Uniform Keyframe"), true, &before, &pegs);
    SetSelection(saved);
    MarkForUpdate(true);
}

void TL_LumwickLayerList::RemoveAllKeyframesOnLevel(DopeSheetLevelId id, UT_ComplexCommand* group)
{
    CDopeSheetObj* scene = CurrentScene();
    // With no scene or no group the level is null, both casts below fail and nothing is added.
    // That is what makes the later use of scene and group valid.
    AS_DopeSheetLevelObj* level = scene && group ? scene->GetLevelPtr(id) : nullptr;
    if (dynamic_cast<AS_PegLevelBase*>(level))
        group->AddCommand(new DC_UpdatePegCommand(m_animationSet, id, DC_UpdatePegCommand::eRemoveAllKeyframes,
                                                  DC_UpdatePegCommand::stPegData_t(), scene->GetId()));
    else if (dynamic_cast<AS_BoneLevelObj*>(level))
        group->AddCommand(new DC_UpdateBoneCommand(m_animationSet, id, DC_UpdateBoneCommand::eRemoveAllKeyframes,
                                                   DC_UpdateBoneCommand::stBoneData_t(), scene->GetId()));
}

void TL_LumwickLayerList::RemoveAllKeyframes()
{
    if (!m_animationSet)
        return;
    const TL_Selection saved = GetSelection();
    // The group holds commands not yet run, hence false in the RecordGroup call, which also
    // compares the scene state before and after.
    auto group = std::make_unique<UT_ComplexCommand>();
    ForEachRangeLevel(true, [&](AS_DopeSheetLevelObj& level, int) {
        if (IsAnimatedKind(level.GetLevelType()))
            RemoveAllKeyframesOnLevel(level.GetLevelId(), group.get());
    });
    RecordGroup(group.release(), KeyLabel("Remove All Keyframes"), false);
    SetSelection(saved);
    MarkForUpdate(true);
}

// Adds the commands that bring one level back to its defaults; which ones depends on the level's
// class. Nothing is run here, and a level of another class adds nothing.
void TL_LumwickLayerList::ResetElement(DopeSheetLevelId id, UT_ComplexCommand* group)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = CurrentScene();
    if (!group || !order || !scene || order->GetIdxFromLevelId(id) < 0)
        return;
    AS_DopeSheetLevelObj* level = scene->GetLevelPtr(id);
    const AS_DopeSheetId sceneId = scene->GetId();
    // This test has to stay ahead of the peg test. An element that is also a peg base would
    // otherwise take the shorter branch, and its rotation and scaling pivots would not be reset.
    if (dynamic_cast<AS_BaseLevelElement*>(level)) {
        group->AddCommand(new DC_UpdatePegCommand(m_animationSet, id, DC_UpdatePegCommand::eResetPeg,
                                                  DC_UpdatePegCommand::stPegData_t(), sceneId));
        group->AddCommand(new DC_UpdateElementCommand(m_animationSet, id, DC_UpdateElementCommand::eRotationPivot,
                                                      DC_UpdateElementCommand::stElementData_t(), sceneId));
        group->AddCommand(new DC_UpdateElementCommand(m_animationSet, id, DC_UpdateElementCommand::eScalingPivot,
                                                      DC_UpdateElementCommand::stElementData_t(), sceneId));
    } else if (dynamic_cast<AS_PegLevelBase*>(level)) {
        group->AddCommand(new DC_UpdatePegCommand(m_animationSet, id, DC_UpdatePegCommand::eResetPeg,
                                                  DC_UpdatePegCommand::stPegData_t(), sceneId));
    } else if (dynamic_cast<AS_BoneLevelObj*>(level)) {
        group->AddCommand(new DC_UpdateBoneCommand(m_animationSet, id, DC_UpdateBoneCommand::eResetBone,
                                                   DC_UpdateBoneCommand::stBoneData_t(), sceneId));
    } else if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(level)) {
        // The default camera: centred, 12 fields wide, a 30 degree view.
        UT_Coordinate depth;
        // The width is given in fields and read back in world units, so the conversion is left to
        // UT_Coordinate instead of being written out as a number.
        depth.SetValue(12.0, UT_Coordinate::eDepthFields);
        DC_UpdateCameraCommand::stCAMERA_DATA_t data;
        data.m_value3 = depth.GetValue(UT_Coordinate::eWorldUnits);
        data.m_value4 = 30.0;
        data.m_flag1 = true;
        data.m_flag2 = false;
        // The command owns the copy.
        data.m_function = camera->GetFOV() ? camera->GetFOV()->Duplicate(true).release() : nullptr;
        group->AddCommand(
            new DC_UpdateCameraCommand(m_animationSet, id, DC_UpdateCameraCommand::eReset, data, sceneId));
    }
}

void TL_LumwickLayerList::ResetSelectedElement()
{
    if (!m_animationSet)
        return;
    const TL_Selection saved = GetSelection();
    auto group = std::make_unique<UT_ComplexCommand>();
    ForEachRangeLevel(true, [&](AS_DopeSheetLevelObj& level, int) {
        // The kind filter comes before the class tests in ResetElement. Levels such as effects are
        // dropped here already and add nothing to the group.
        if (IsAnimatedKind(level.GetLevelType()) || level.GetLevelType() == eCameraLevel)
            ResetElement(level.GetLevelId(), group.get());
    });
    RecordGroup(group.release(), KeyLabel("Reset"), false);
    SetSelection(saved);
    MarkForUpdate(true);
}
