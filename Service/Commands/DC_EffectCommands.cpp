/*
 * Runs undoable edits on effect levels: an Execute changes the scene and returns the command that
 * takes the change back, or null where there is nothing to take back. The key-frame, timing and
 * curve commands find their level by id in the animation set's current scene on each run, so
 * RestoreContext has to come before a replay; the creating commands look their scene up by its id.
 * Levels are held as ids because a level may be gone by the time a command runs. Whatever old
 * state a reverse needs is read before the change overwrites it, and observers are told
 * afterwards.
 */
#include "Service/Commands/DC_EffectCommands.h"

#include "Service/Commands/DC_ApplicationInterface.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_LevelOrderCommands.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/FunctionPreferences.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_DSLevelInfo.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// No set, no current scene, no such level and a level that is not an effect level all end in null,
// which the callers treat as nothing to change.
AS_EffectLevel* EffectLevel(CAnimationSetObj* set, DopeSheetLevelId id)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    return scene ? dynamic_cast<AS_EffectLevel*>(scene->GetLevelPtr(id)) : nullptr;
}

// The set must not be null here, unlike above; callers hold a level that was found through the
// set, which proves it.
void EffectNotify(CAnimationSetObj* set, AS_EffectLevel& level, AS_DopeSheetUpdateData::enNotifKind kind)
{
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    if (scene)
        data.sceneId = scene->GetId();
    data.level = &level;
    data.subject = AS_DopeSheetUpdateData::eEffectSubject;
    data.kind = kind;
    set->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

// Any kind of redraw for the scene views.
constexpr int kSettingsRedraw = 0;

} // namespace

DC_EffectKeyFrameCommand::DC_EffectKeyFrameCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                   DopeSheetLevelId level, int frame, const AS_DopeSheetId& scene)
    : m_frame(frame)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(scene)
    , m_settings(settings)
{}

void DC_EffectKeyFrameCommand::RestoreContext()
{
    m_context.Restore();
}

AS_EffectLevel* DC_EffectKeyFrameCommand::FindLevel() const
{
    return EffectLevel(m_animationSet, m_levelId);
}

void DC_EffectKeyFrameCommand::Notify(AS_EffectLevel& level) const
{
    DC_ApplicationInterface::NotifySettingsObservers(m_settings, kSettingsRedraw);
    EffectNotify(m_animationSet, level, AS_DopeSheetUpdateData::eEffectKeyChanged);
}

DC_AddColorTransformPointCommand::DC_AddColorTransformPointCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                                   DopeSheetLevelId level, int frame,
                                                                   const AS_DopeSheetId& scene)
    : DC_EffectKeyFrameCommand(set, settings, level, frame, scene)
{}

DC_DeleteColorTransformPointCommand::DC_DeleteColorTransformPointCommand(CAnimationSetObj* set,
                                                                         SPO_SettingsMgr* settings,
                                                                         DopeSheetLevelId level, int frame,
                                                                         const AS_DopeSheetId& scene)
    : DC_EffectKeyFrameCommand(set, settings, level, frame, scene)
{}

DC_AddEffectKeyFrameCommand::DC_AddEffectKeyFrameCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                         DopeSheetLevelId level, int frame,
                                                         const AS_DopeSheetId& scene)
    : DC_EffectKeyFrameCommand(set, settings, level, frame, scene)
{}

DC_DeleteEffectKeyFrameCommand::DC_DeleteEffectKeyFrameCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                               DopeSheetLevelId level, int frame,
                                                               const AS_DopeSheetId& scene)
    : DC_EffectKeyFrameCommand(set, settings, level, frame, scene)
{}

namespace {

// Add: the key frame, or nothing where there is one (the reverse is then
// the add again). Delete: null without a key frame. A level that has gone
// changes nothing and gives the opposite command back.
template <class Effect, class Same, class Opposite>
UT_Command* RunKeyFrame(bool add, AS_EffectLevel* level, int frame, Same* self, CAnimationSetObj* set,
                        SPO_SettingsMgr* settings, const AS_DopeSheetId& scene)
{
    // Same is the class of the calling command and Opposite its counterpart. The reverse gets the
    // same level, frame and scene id, so it finds the same place again.
    const auto opposite = [&] { return new Opposite(set, settings, self->GetLevelId(), frame, scene); };
    // An effect of another class counts like a missing level: it is left untouched, and the caller
    // still gets a reverse.
    auto* effect = level ? dynamic_cast<Effect*>(level->GetEffect()) : nullptr;
    if (!effect)
        return opposite();
    // The position in this list is the only link between a saved value and its curve, so the
    // effect has to give its curves in the same order when a delete is undone.
    const std::vector<CInterpolation*> curves = effect->GetFunctions();
    if (add) {
        if (effect->IsKeyFrame(frame))
            return new Same(set, settings, self->GetLevelId(), frame, scene);
        // Saved values are used only when there is one entry for each curve; a fresh add has an
        // empty list and leaves the keys to AddKeyFrame. With three curves saved as 0.5, none and
        // 2.0, only the first and third get a point, and a curve that already has a key at the
        // frame keeps it.
        const std::vector<std::optional<double>>& restored = self->GetRestoredValues();
        if (restored.size() == curves.size()) {
            for (std::size_t i = 0; i < curves.size(); ++i)
                if (restored[i] && curves[i]->GetKeyPointNumber(frame) < 0)
                    curves[i]->AddPoint(FunctionPreferences::UseLinearSpline(), false, frame, *restored[i], true);
        } else {
            effect->AddKeyFrame(frame);
        }
        return opposite();
    }
    // Null tells the caller that no key was removed, so there is neither anything to undo nor
    // anyone to notify.
    if (!effect->IsKeyFrame(frame))
        return nullptr;
    // A key frame of the effect need not have a key on every curve. The gap is recorded as an
    // empty entry rather than skipped, which keeps the list as long as the curve list; the size
    // test in the undoing add relies on that.
    std::vector<std::optional<double>> values;
    for (CInterpolation* curve : curves) {
        const short key = curve->GetKeyPointNumber(frame);
        values.push_back(key >= 0 ? std::optional<double>(curve->ValueAt(frame)) : std::nullopt);
    }
    Opposite* reverse = opposite();
    reverse->SetRestoredValues(std::move(values));
    // The removal comes after the values are saved: once the keys are gone, the curves can no
    // longer tell what they were.
    effect->RemoveKeyFrame(frame);
    return reverse;
}

} // namespace

UT_Command* DC_AddColorTransformPointCommand::Execute()
{
    AS_EffectLevel* level = FindLevel();
    UT_Command* reverse =
        RunKeyFrame<FX_ColorTransform, DC_AddColorTransformPointCommand, DC_DeleteColorTransformPointCommand>(
            true, level, m_frame, this, m_animationSet, m_settings, m_context.GetSceneId());
    // The add notifies even when the key frame was already there; only a missing level or an
    // effect of another class keeps it silent.
    if (level && dynamic_cast<FX_ColorTransform*>(level->GetEffect()))
        Notify(*level);
    return reverse;
}

UT_Command* DC_DeleteColorTransformPointCommand::Execute()
{
    AS_EffectLevel* level = FindLevel();
    UT_Command* reverse =
        RunKeyFrame<FX_ColorTransform, DC_DeleteColorTransformPointCommand, DC_AddColorTransformPointCommand>(
            false, level, m_frame, this, m_animationSet, m_settings, m_context.GetSceneId());
    // Both tests are needed: a null reverse means there was no key to remove, while a missing
    // level or another effect gives a reverse although nothing changed.
    if (reverse && level && dynamic_cast<FX_ColorTransform*>(level->GetEffect()))
        Notify(*level);
    return reverse;
}

UT_Command* DC_AddEffectKeyFrameCommand::Execute()
{
    AS_EffectLevel* level = FindLevel();
    UT_Command* reverse =
        RunKeyFrame<FX_BaseKeyframedEffect, DC_AddEffectKeyFrameCommand, DC_DeleteEffectKeyFrameCommand>(
            true, level, m_frame, this, m_animationSet, m_settings, m_context.GetSceneId());
    // Works as the colour transform's add, but accepts whatever effect casts to
    // FX_BaseKeyframedEffect.
    if (level && dynamic_cast<FX_BaseKeyframedEffect*>(level->GetEffect()))
        Notify(*level);
    return reverse;
}

UT_Command* DC_DeleteEffectKeyFrameCommand::Execute()
{
    AS_EffectLevel* level = FindLevel();
    UT_Command* reverse =
        RunKeyFrame<FX_BaseKeyframedEffect, DC_DeleteEffectKeyFrameCommand, DC_AddEffectKeyFrameCommand>(
            false, level, m_frame, this, m_animationSet, m_settings, m_context.GetSceneId());
    if (reverse && level && dynamic_cast<FX_BaseKeyframedEffect*>(level->GetEffect()))
        Notify(*level);
    return reverse;
}

// The record is copied with its raw curve pointers and the command becomes their owner, so one
// record with curves must not be given to two commands.
DC_GeneralEffectCommand::DC_GeneralEffectCommand(CAnimationSetObj* set, DopeSheetLevelId level, enCTDataType kind,
                                                 stCTData_t data, const AS_DopeSheetId& scene)
    : m_kind(kind)
    , m_data(data)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(scene)
{}

DC_GeneralEffectCommand::~DC_GeneralEffectCommand()
{
    // Execute nulls the entries the effect has taken, so only curves still held here are freed;
    // deleting a null entry does nothing.
    for (CFunctionBase* curve : m_data.m_curves)
        delete curve;
}

void DC_GeneralEffectCommand::RestoreContext()
{
    m_context.Restore();
}

AS_EffectLevel* DC_GeneralEffectCommand::FindLevel() const
{
    return EffectLevel(m_animationSet, m_levelId);
}

// Reads the level as it stands now, so it describes the way back only when called before the
// change.
UT_Command* DC_GeneralEffectCommand::GetReverseCommand() const
{
    stCTData_t data;
    AS_EffectLevel* level = FindLevel();
    // Execute refuses the eNone kind, so this reverse does nothing and its start frame of -1 never
    // reaches a level.
    if (!level || (m_kind != eTiming && m_kind != eTimingAndCurves)) {
        data.m_startFrame = -1.0;
        return new DC_GeneralEffectCommand(m_animationSet, m_levelId, eNone, data, m_context.GetSceneId());
    }
    data.m_startFrame = level->GetStartFrame();
    data.m_range = level->Range();
    data.m_functionDuration = level->GetFunctionDuration();
    // The two kinds alternate. Taking a colour transform from duration 20 to 40 with eTiming gives
    // an eTimingAndCurves reverse holding 20 and copies of the old curves; running that gives an
    // eTiming reverse holding 40, which rescales the curves again on redo.
    if (m_kind == eTimingAndCurves)
        return new DC_GeneralEffectCommand(m_animationSet, m_levelId, eTiming, data, m_context.GetSceneId());
    // Undoing a duration change gives the curves back as they were rather
    // than rescaling them again.
    if (auto* transform = dynamic_cast<FX_ColorTransform*>(level->GetEffect()))
        for (int c = 0; c < FX_ColorTransform::eChannelCount; ++c)
            data.m_curves[c] = transform->GetChannel(c)->Duplicate(true).release();
    // The copies were released from their smart pointers, so from here on the new command is what
    // frees them.
    return new DC_GeneralEffectCommand(m_animationSet, m_levelId, eTimingAndCurves, data, m_context.GetSceneId());
}

UT_Command* DC_GeneralEffectCommand::Execute()
{
    UT_Command* reverse = GetReverseCommand();
    AS_EffectLevel* level = FindLevel();
    // Tested as a double first, because converting NaN, an infinity or a value outside the range
    // of int is undefined. Truncation goes toward zero: 12.9 becomes 12, and -3.2 becomes -3,
    // which is clamped to 0 below.
    const double start = std::trunc(m_data.m_startFrame);
    const bool startUsable = std::isfinite(start) && start <= double(std::numeric_limits<int>::max())
                             && start >= double(std::numeric_limits<int>::min());
    if (!level || !startUsable || (m_kind != eTiming && m_kind != eTimingAndCurves)) {
        m_executed = true;
        return reverse;
    }
    level->SetStartFrame(start < 0.0 ? 0 : static_cast<int>(start));
    FX_Base* effect = level->GetEffect();
    // A true from UpdateChannel means the effect now owns the curve, and clearing the entry keeps
    // the destructor from freeing it. The command then has no such curve left to give, so a redo
    // has to go through the returned reverses and not through this object again.
    if (m_kind == eTimingAndCurves) {
        if (auto* transform = dynamic_cast<FX_ColorTransform*>(effect))
            for (int c = 0; c < FX_ColorTransform::eChannelCount; ++c)
                if (transform->UpdateChannel(c, m_data.m_curves[c]))
                    m_data.m_curves[c] = nullptr;
    } else if (auto* keyframed = dynamic_cast<FX_BaseKeyframedEffect*>(effect)) {
        keyframed->SetAllFunctionDuration(m_data.m_functionDuration);
    }
    level->SetFunctionDuration(m_data.m_functionDuration);
    level->SetRange(m_data.m_range);
    EffectNotify(m_animationSet, *level, AS_DopeSheetUpdateData::eEffectChanged);
    m_executed = true;
    return reverse;
}

// Takes a copy, so the caller may go on changing the curve it passed, or free it.
DC_UpdateColorTransformCommand::FunctionWithInfo::FunctionWithInfo(int frame, double value, CFunctionBase& curve)
    : m_frame(frame)
    , m_value(value)
    , m_curve(curve.Duplicate(true))
{}

DC_UpdateColorTransformCommand::FunctionWithInfo::~FunctionWithInfo() = default;

// Copies the curve once more, so the record can be destroyed as soon as the command is built.
DC_UpdateColorTransformCommand::DC_UpdateColorTransformCommand(CAnimationSetObj* set, DopeSheetLevelId level,
                                                               enCTDataType channel, const FunctionWithInfo& info,
                                                               const AS_DopeSheetId& scene)
    : m_channel(channel)
    , m_frame(info.m_frame)
    , m_value(info.m_value)
    , m_curve(info.m_curve ? info.m_curve->Duplicate(true) : nullptr)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(scene)
{}

// Serves the reverse: it takes over a curve that is already a copy, and carries the context along
// whole.
DC_UpdateColorTransformCommand::DC_UpdateColorTransformCommand(CAnimationSetObj* set, DopeSheetLevelId level,
                                                               enCTDataType channel, int frame, double value,
                                                               std::unique_ptr<CFunctionBase> curve,
                                                               const GUT_CommandContext& context)
    : m_channel(channel)
    , m_frame(frame)
    , m_value(value)
    , m_curve(std::move(curve))
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(context)
{}

DC_UpdateColorTransformCommand::~DC_UpdateColorTransformCommand() = default;

void DC_UpdateColorTransformCommand::RestoreContext()
{
    m_context.Restore();
}

UT_Command* DC_UpdateColorTransformCommand::Execute()
{
    AS_EffectLevel* level = EffectLevel(m_animationSet, m_levelId);
    auto* transform = level ? dynamic_cast<FX_ColorTransform*>(level->GetEffect()) : nullptr;
    CInterpolation* current = transform ? transform->GetChannel(m_channel) : nullptr;
    // Without the effect, a reverse without a curve, which changes nothing.
    auto* reverse = new DC_UpdateColorTransformCommand(m_animationSet, m_levelId, m_channel, -1, m_value,
                                                       current ? current->Duplicate(true) : nullptr, m_context);
    if (!current || !m_curve)
        return reverse;
    // Works on a second copy, so m_curve stays as it was given even though the key is moved and
    // the channel may take the curve over.
    std::unique_ptr<CFunctionBase> curve = m_curve->Duplicate(true);
    // The command counts frames from the scene's start, the curve from the level's: with a level
    // starting at 12, scene frame 30 looks for a key at 18. If there is none, the curve goes in
    // unedited.
    if (m_frame >= 0) {
        const short key = curve->GetKeyPointNumber(m_frame - level->GetStartFrame());
        if (key >= 0) {
            double value = m_value;
            double frame = 0.0;
            curve->MovePoint(key, value, frame);
        }
    }
    // A curve the channel does not take still belongs to the smart pointer and is freed on return.
    if (transform->UpdateChannel(m_channel, curve.get()))
        curve.release();
    EffectNotify(m_animationSet, *level, AS_DopeSheetUpdateData::eColorTransformChanged);
    return reverse;
}

DC_CreateEffectCommand::DC_CreateEffectCommand(CAnimationSetObj* set, bool notify, const UT_String& name, int count,
                                               int effectType, AS_COVisIdx target, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_name(name)
    , m_effectType(effectType)
    , m_target(target)
    , m_count(count)
{}

UT_Command* DC_CreateEffectCommand::Execute()
{
    // Found by id, so this need not be the current scene.
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return nullptr;
    // Indexes are looked up afresh from the id at each use, because adding, reparenting and
    // reordering levels can shift them.
    const auto node = [&](DopeSheetLevelId id) { return order->GetIdxFromLevelId(id); };
    // Turned into ids before the loop, since a visible position can move once levels are added.
    // With a target of id 7 under a peg of id 3, parentId is 3; without a parent the index is -1
    // and parentId stays AS_NoLevelId.
    const DopeSheetLevelId target = order->GetVisibleLevelId(m_target);
    const int parent = target != AS_NoLevelId ? order->GetParentIdxOfLevel(target) : -1;
    const DopeSheetLevelId parentId = parent >= 0 ? order->GetLevelId(parent) : AS_NoLevelId;

    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> commons;
    for (int n = 0; n < m_count; ++n) {
        // Asked anew in each round, after the previous effect has joined the scene, so that
        // several effects made from one base name do not clash.
        const UT_String name = scene->UniqLevelName(m_name);
        if (name.empty()) {
            UT_ErrorMessage(UT_String(QCoreApplication::translate(
                "DC_CreateEffectCommand", "Unable to create the level(s) using the given name.\n[E1174]")));
            continue;
        }
        std::unique_ptr<FX_Base> effect(
            FX_Factory::GetInstance()->BuildEffect(static_cast<FX_Factory::FXType>(m_effectType)));
        AS_DopeSheetLevelObj* made = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
            eEffectLevel, name, scene->GetNextLevelId(), AS_DSEffectLevelInfo(effect.get()));
        auto* level = dynamic_cast<AS_EffectLevel*>(made);
        if (!level) {
            delete made;
            continue;
        }
        // The effect is let go only if the level holds this very object; otherwise it is still
        // owned here and freed at the end of the round.
        if (level->GetEffect() == effect.get())
            effect.release();
        scene->AddLevel(level, false);
        const DopeSheetLevelId id = level->GetLevelId();
        // The new level first gets the target's parent, so that the reordering below moves it
        // among the target's siblings.
        if (parentId != AS_NoLevelId)
            order->ChangeParent(node(id), node(parentId));
        const AS_COVisIdx at = order->GetVisIdxFromLevelId(m_target.group, id);
        const AS_COVisIdx beside = order->GetVisIdxFromLevelId(m_target.group, target);
        // Without a visible position for both levels in the target's group, the effect stays where
        // the parent change left it.
        if (at.index >= 0 && beside.index >= 0) {
            order->SetNoteLevel(node(id), false);
            // Beneath a parameter group the effect ends up as the target's child, elsewhere as its
            // sibling. Both positions are read again for the second step, because the reordering
            // has moved them.
            const bool underGroup = dynamic_cast<AS_ParamGroupLevel*>(scene->GetLevelPtr(parentId)) != nullptr;
            order->ReorderVisibleLevel(at, beside.index, !underGroup);
            if (underGroup)
                order->ChangeVisibleParent(order->GetVisIdxFromLevelId(m_target.group, id),
                                           order->GetVisIdxFromLevelId(m_target.group, target));
        }
        // Both lists are filled in step, so equal positions mean the same level. The effect goes
        // in ahead of its parameter groups, which lets the wrapping command take the first created
        // id as the effect.
        ids.push_back(id);
        commons.push_back(level->GetCommonLevelId());
        const FX_Base* owned = level->GetEffect();
        // Each parameter name gets a group of its own under the effect; a level without an effect
        // gets none.
        for (const UT_String& param : owned ? owned->GetParamList() : std::vector<UT_String>()) {
            AS_DopeSheetLevelObj* group = AS_DopeSheetLevelObjFactory::_instance.CreateGroup(
                eParameterGroupLevel, AS_ParamGroupLevel::eEffectGroup, param, scene->GetNextLevelId());
            if (!group)
                continue;
            commons.push_back(group->GetCommonLevelId());
            ids.push_back(group->GetLevelId());
            scene->AddLevel(group, false);
            order->SetSceneVisible(node(group->GetLevelId()), true);
            order->ChangeParent(node(group->GetLevelId()), node(id));
        }
    }
    m_created = ids;
    // One notice after the loop covers all the new levels, so observers find them already in
    // place.
    if (m_notify && !ids.empty()) {
        std::vector<std::int32_t> levelIds(ids.begin(), ids.end());
        std::vector<std::int32_t> commonIds(commons.begin(), commons.end());
        m_animationSet->GetDopeSheetNotifProxy()->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsCreated,
                                                                  *scene, levelIds, commonIds);
    }
    // With nothing made this is still a command, over an empty list, and not null; GetCreated is
    // what tells the two cases apart.
    return new DC_RemoveLevelCommand(m_animationSet, m_notify, GetSceneId(), ids);
}

// The count of 1 means the first created id is the one effect that is to hold the target.
DC_CreateEffectAroundCommand::DC_CreateEffectAroundCommand(CAnimationSetObj* set, bool notify, const UT_String& name,
                                                           int effectType, AS_COVisIdx target,
                                                           const AS_DopeSheetId& scene)
    : DC_CreateEffectCommand(set, notify, name, 1, effectType, target, scene)
{}

bool DC_CreateEffectAroundCommand::CanWrap(const AS_DopeSheetLevelObj* level)
{
    if (!level || dynamic_cast<const AS_ParamGroupLevel*>(level))
        return false;
    // The accepted types are listed one by one, so a new level type is not wrapped until it is
    // added here.
    switch (level->GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case eMediaLinkLevel:
    case ePageLevel:
    case ePegLevel:
    case eEffectLevel:
    case eSkeletonLevel:
        return true;
    default:
        return false;
    }
}

UT_Command* DC_CreateEffectAroundCommand::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return nullptr;
    // Read before the base class runs: once the new effect stands beside the target, the same
    // visible position can name another level.
    const DopeSheetLevelId target = order->GetVisibleLevelId(Target());
    UT_Command* created = DC_CreateEffectCommand::Execute();
    // In these cases the scene is left as the base class made it, and its result is the whole
    // reverse.
    if (!created || GetCreated().empty() || target == AS_NoLevelId || !CanWrap(scene->GetLevelPtr(target)))
        return created;
    const DopeSheetLevelId effect = GetCreated().front();
    const int parent = order->GetParentIdxOfLevel(target);
    const bool inGroup =
        parent >= 0 && dynamic_cast<AS_ParamGroupLevel*>(scene->GetLevelPtr(order->GetLevelId(parent))) != nullptr;
    // Beside a parameter group's child the new effect became the target's
    // child: a particle effect's template is its first child, so it stays.
    const bool particles =
        EffectType() == FX_Factory::eNatureParticles || EffectType() == FX_Factory::eBlockbusterParticles;
    if (inGroup && particles)
        return created;
    // The selection undo and redo give back is the one of the moment.
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    // The local iterator is set up anew when it belongs to another scene or order, because the
    // command below has to record this one.
    if (cells.GetDopeSheet() != scene || cells.GetCompositionOrder() != order)
        cells.Initialize(scene, order);
    // Made when the effect exists but nothing has been moved, so running it takes back the moves
    // below and leaves the effect in the scene.
    auto before = std::make_unique<DC_ReSwitchLevelCommand>(m_animationSet, m_notify, cells, GetSceneId());
    // Any other effect takes the target's place in the group (a skinned
    // drawing stays in the skeleton's deformed group) and holds it.
    if (inGroup) {
        // The effect became the target's child when it was made, so it has to come out first:
        // hanging the target under its own child would close a loop.
        order->ChangeParent(order->GetIdxFromLevelId(effect), parent);
        order->ReorderLevel(order->GetIdxFromLevelId(effect), order->GetIdxFromLevelId(target), true);
    }
    // The target goes under the effect only when the effect has the target's old parent, so the
    // pair keeps the target's place in the tree.
    if (order->GetParentIdxOfLevel(effect) != parent
        || !order->ChangeParent(order->GetIdxFromLevelId(target), order->GetIdxFromLevelId(effect))) {
        // Puts the order back at once and drops the reverse this yields; the caller is left with
        // an unwrapped effect and its removal.
        std::unique_ptr<UT_Command>(before->Execute());
        return created;
    }
    // Undone in the opposite order: the target comes back out, then the
    // effect goes.
    auto group = std::make_unique<UT_ComplexCommand>();
    // The removal is added first and so runs last; run earlier, it would act on an effect that
    // still holds the target's branch.
    group->AddCommand(created);
    group->AddCommand(before.release());
    // The base class has already announced the new levels; this second notice is for the move.
    if (m_notify)
        m_animationSet->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
            nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged, *scene);
    return group.release();
}
