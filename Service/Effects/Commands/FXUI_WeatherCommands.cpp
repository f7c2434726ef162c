/*
 * Undoable edits of a weather effect: its type, settings, blocks of frames, key frames, timing and
 * presets. The commands share a base that finds the effect by level id and announces changes.
 * Where there is an effect to edit, Execute makes the reverse command before the first write,
 * since the reverse records what is about to be replaced. Blocks are addressed by any frame inside
 * them; implForFrame takes the frame by reference and moves it to the block's start, so callers
 * give it a copy.
 */
#include "Service/Effects/Commands/FXUI_WeatherCommands.h"

#include "Service/Effects/Commands/FXUI_EffectChangeCommand_p.h"
#include "Service/Scene/AS_EffectLevel.h"

#include <algorithm>

// The set and settings are kept as plain pointers and passed on to each reverse, so both must
// outlive the commands built from them.
FXUI_WeatherCommand::FXUI_WeatherCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level,
                                         int frame, const AS_DopeSheetId& scene)
    : m_levelId(level)
    , m_animationSet(set)
    , m_frame(frame)
    , m_context(scene)
    , m_settings(settings)
{}

void FXUI_WeatherCommand::RestoreContext()
{
    m_context.Restore();
}

// Looked up anew on each call, so a command kept for undo holds no pointer to an effect that may
// have been deleted meanwhile. Null means no level, or an effect of another kind.
FX_WeatherEffect* FXUI_WeatherCommand::Effect() const
{
    AS_EffectLevel* level = FXUI_EffectChange::FindLevel(m_animationSet, m_levelId);
    return level ? dynamic_cast<FX_WeatherEffect*>(level->GetEffect()) : nullptr;
}

void FXUI_WeatherCommand::Notify() const
{
    FXUI_EffectChange::Notify(m_animationSet, m_levelId);
}

// Type.

FXUI_ChangeWeatherTypeCommand::FXUI_ChangeWeatherTypeCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                             DopeSheetLevelId level, int frame,
                                                             const AS_DopeSheetId& scene, int type)
    : FXUI_WeatherCommand(set, settings, level, frame, scene)
    , m_type(type)
{}

bool FXUI_ChangeWeatherTypeCommand::isValid() const
{
    FX_WeatherEffect* effect = Effect();
    return effect && effect->weatherType(m_frame) != m_type;
}

UT_Command* FXUI_ChangeWeatherTypeCommand::GetReverseCommand() const
{
    FX_WeatherEffect* effect = Effect();
    // The fallback type 1 is used only when no weather effect is found.
    return new FXUI_ChangeWeatherTypeCommand(m_animationSet, m_settings, m_levelId, m_frame, m_context.GetSceneId(),
                                             effect ? effect->weatherType(m_frame) : 1);
}

UT_Command* FXUI_ChangeWeatherTypeCommand::Execute()
{
    UT_Command* reverse = GetReverseCommand();
    if (FX_WeatherEffect* effect = Effect())
        effect->setWeatherType(m_frame, m_type);
    Notify();
    return reverse;
}

// Settings.

FXUI_ChangeWeatherDataCommand::FXUI_ChangeWeatherDataCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                             DopeSheetLevelId level, int frame,
                                                             const AS_DopeSheetId& scene,
                                                             const FX_WeatherEffectData& data)
    : FXUI_WeatherCommand(set, settings, level, frame, scene)
    , m_data(data)
{}

// Compares with the values in force at the frame, one by one and exactly; a single difference is
// enough to make the command worth executing.
bool FXUI_ChangeWeatherDataCommand::isValid() const
{
    FX_WeatherEffect* effect = Effect();
    if (!effect)
        return false;
    const int f = m_frame;
    const FX_WeatherAnimatableData& b = m_data.base;
    return m_data.startFrame != effect->startFrame(f) || b.intensity != effect->intensity(f)
        || m_data.maxNumberOfParticles != effect->maxNumberOfParticles(f)
        || b.particleScale != effect->particleScale(f) || b.bouncyness != effect->bouncyness(f)
        || b.minSpeed != effect->minSpeed(f) || b.maxSpeed != effect->maxSpeed(f)
        || m_data.maxAge != effect->maxAge(f) || m_data.fadeWithAge != effect->fadeWithAge(f)
        || m_data.floorHeight != effect->floorHeight(f) || m_data.background != effect->background(f)
        || !(m_data.regionSize == effect->regionSize(f)) || !(b.windDirection == effect->windDirection(f));
}

UT_Command* FXUI_ChangeWeatherDataCommand::GetReverseCommand() const
{
    FX_WeatherEffect* effect = Effect();
    // Starts as a copy of the wanted data, so that without an effect the reverse still carries
    // complete values. With one, the fields below are overwritten by the present ones; this must
    // happen before Execute writes.
    FX_WeatherEffectData before = m_data;
    if (effect) {
        const int f = m_frame;
        before.startFrame = effect->startFrame(f);
        before.maxNumberOfParticles = effect->maxNumberOfParticles(f);
        before.regionSize = effect->regionSize(f);
        before.floorHeight = effect->floorHeight(f);
        before.maxAge = effect->maxAge(f);
        before.fadeWithAge = effect->fadeWithAge(f);
        before.background = effect->background(f);
        before.weatherSubType = effect->weatherSubType(f);
        before.base.intensity = effect->intensity(f);
        before.base.particleScale = effect->particleScale(f);
        before.base.bouncyness = effect->bouncyness(f);
        before.base.minSpeed = effect->minSpeed(f);
        before.base.maxSpeed = effect->maxSpeed(f);
        before.base.windDirection = effect->windDirection(f);
    }
    return new FXUI_ChangeWeatherDataCommand(m_animationSet, m_settings, m_levelId, m_frame, m_context.GetSceneId(),
                                             before);
}

UT_Command* FXUI_ChangeWeatherDataCommand::Execute()
{
    UT_Command* reverse = GetReverseCommand();
    if (FX_WeatherEffect* effect = Effect())
        effect->setDataForFrame(m_frame, effect->weatherType(m_frame), m_data);
    Notify();
    return reverse;
}

// Blocks.

FXUI_DeleteWeatherBlockCommand::FXUI_DeleteWeatherBlockCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                               DopeSheetLevelId level, int frame,
                                                               const AS_DopeSheetId& scene)
    : FXUI_WeatherCommand(set, settings, level, frame, scene)
{}

// Used for undoing an added block that had cut an earlier one short. The split values are that
// earlier block's start and its full length before the cut.
FXUI_DeleteWeatherBlockCommand::FXUI_DeleteWeatherBlockCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                               DopeSheetLevelId level, int frame,
                                                               const AS_DopeSheetId& scene, int splitStart,
                                                               int splitLength)
    : FXUI_WeatherCommand(set, settings, level, frame, scene)
    , m_splitStart(splitStart)
    , m_splitLength(splitLength)
{}

bool FXUI_DeleteWeatherBlockCommand::isValid() const
{
    FX_WeatherEffect* effect = Effect();
    // A copy, because implForFrame may move the frame it is given and m_frame must stay.
    int f = m_frame;
    return effect && effect->implForFrame(f, false);
}

UT_Command* FXUI_DeleteWeatherBlockCommand::GetReverseCommand() const
{
    FX_WeatherEffect* effect = Effect();
    FX_WeatherEffectData data;
    int type = -1;
    if (effect && effect->dataForFrame(m_frame, type, data)) {
        // Moved to the first frame of the block, so the undo adds the block back where it began,
        // even if the deletion was asked for in its middle. For a block starting at 10 and a
        // command at 14, the new command gets frame 10.
        int start = m_frame;
        effect->implForFrame(start, false);
        return new FXUI_AddWeatherBlockCommand(m_animationSet, m_settings, m_levelId, start, m_context.GetSceneId(),
                                               effect->dataContainerForFrame(m_frame), effect->weatherType(m_frame));
    }
    // No data at this frame: an empty list and type -1 tell the add command to write neither data
    // nor type of its own, save for the type it picks itself for one category.
    return new FXUI_AddWeatherBlockCommand(m_animationSet, m_settings, m_levelId, m_frame, m_context.GetSceneId(), {},
                                           -1);
}

UT_Command* FXUI_DeleteWeatherBlockCommand::Execute()
{
    UT_Command* reverse = GetReverseCommand();
    if (FX_WeatherEffect* effect = Effect()) {
        // The added block has to go first, so that the earlier one can grow back over its frames.
        // A start of -1 or a length of 0 means there was no split to mend.
        effect->deleteBlockAtFrame(m_frame);
        if (m_splitStart >= 0 && m_splitLength > 0)
            effect->setBlockLength(m_splitStart, m_splitLength);
    }
    Notify();
    return reverse;
}

FXUI_AddWeatherBlockCommand::FXUI_AddWeatherBlockCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                         DopeSheetLevelId level, int frame, const AS_DopeSheetId& scene,
                                                         const std::vector<FX_AnimatedWeatherEffectData>& list,
                                                         int type)
    : FXUI_WeatherCommand(set, settings, level, frame, scene)
    , m_list(list)
    , m_type(type)
{}

bool FXUI_AddWeatherBlockCommand::isValid() const
{
    FX_WeatherEffect* effect = Effect();
    return effect && effect->canAddBlockAtFrame(m_frame);
}

// Takes the split as arguments because only Execute knows it, from the state just before the
// earlier block is shortened.
UT_Command* FXUI_AddWeatherBlockCommand::GetReverseCommand(int splitStart, int splitLength) const
{
    return new FXUI_DeleteWeatherBlockCommand(m_animationSet, m_settings, m_levelId, m_frame, m_context.GetSceneId(),
                                              splitStart, splitLength);
}

UT_Command* FXUI_AddWeatherBlockCommand::Execute()
{
    FX_WeatherEffect* effect = Effect();
    if (!effect) {
        // A reverse that changes nothing keeps the rest of the history.
        Notify();
        return GetReverseCommand(-1, 0);
    }
    // The chosen type is stored in the member, so executing this same command again uses it too.
    // For other categories -1 stays and no type is written.
    if (m_type == -1 && effect->category() == FX_WeatherEffect::eBlockbuster)
        m_type = FX_WeatherEffect::eWallDestruction;
    UT_Command* reverse = nullptr;
    int start = m_frame;
    // True when the frame falls inside a block that began earlier, which must be cut to make room.
    // Take a block starting at 10 with length 20 and an add at 18: start becomes 10, the reverse
    // keeps 10 and 20, and the old block is set to length 8, covering 10 to 17. The undo deletes
    // the block at 18 and sets the one at 10 back to 20.
    if (effect->implForFrame(start, false) && start != m_frame) {
        const int length = effect->blockLengthForFrame(start);
        reverse = GetReverseCommand(start, length);
        effect->setBlockLength(start, m_frame - start);
    } else {
        reverse = GetReverseCommand(-1, 0);
    }
    // The block must exist before its data and type can be set, so the order of these steps
    // matters.
    effect->addBlockAtFrame(m_frame);
    if (!m_list.empty())
        effect->setDataContainerForFrame(m_frame, m_list);
    if (m_type != -1)
        effect->setWeatherType(m_frame, m_type);
    Notify();
    return reverse;
}

// Keys.

FXUI_AddDeleteKeyFrameCommand::FXUI_AddDeleteKeyFrameCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                             DopeSheetLevelId level, int frame,
                                                             const AS_DopeSheetId& scene, bool add)
    : FXUI_WeatherCommand(set, settings, level, frame, scene)
    , m_add(add)
{}

bool FXUI_AddDeleteKeyFrameCommand::isValid() const
{
    FX_WeatherEffect* effect = Effect();
    return effect && (m_add ? effect->canAddKeyFrame(m_frame) : effect->canDeleteKeyFrame(m_frame));
}

UT_Command* FXUI_AddDeleteKeyFrameCommand::GetReverseCommand() const
{
    // The reverse is the same command at the same frame with the flag turned round, so undo and
    // redo simply alternate between adding and deleting.
    return new FXUI_AddDeleteKeyFrameCommand(m_animationSet, m_settings, m_levelId, m_frame, m_context.GetSceneId(),
                                             !m_add);
}

UT_Command* FXUI_AddDeleteKeyFrameCommand::Execute()
{
    UT_Command* reverse = GetReverseCommand();
    if (FX_WeatherEffect* effect = Effect()) {
        if (m_add)
            effect->addKeyframe(m_frame);
        else
            effect->deleteKeyFrame(m_frame);
    }
    Notify();
    return reverse;
}

// Timing.

namespace {
// The block holding frame (null for none); frames outside the effect lie in
// no block.
FX_WeatherEffect::Impl* BlockAt(const FX_WeatherEffect& effect, int frame)
{
    // The parameter is this function's own copy, so the move to the block's start does not reach
    // the caller, whose loop counter stays intact.
    return effect.implForFrame(frame, false);
}
} // namespace

// Works out at construction what the move may do. A length of -1 marks a change that is refused or
// would do nothing, and Execute then leaves the effect alone. The length may also come out shorter
// than asked for.
FXUI_ChangeWeatherBlockInfoCommand::FXUI_ChangeWeatherBlockInfoCommand(CAnimationSetObj* set,
                                                                       SPO_SettingsMgr* settings,
                                                                       DopeSheetLevelId level, int frame,
                                                                       const AS_DopeSheetId& scene, int newStart,
                                                                       int length, bool validate)
    : FXUI_WeatherCommand(set, settings, level, frame, scene)
    , m_length(length)
    , m_newStart(newStart)
{
    // Reverses skip the checks. They are built before the move takes place, so the effect does not
    // yet look as it will when they run, and testing against it would judge the wrong state.
    if (!validate)
        return;
    FX_WeatherEffect* effect = Effect();
    int s = frame;
    FX_WeatherEffect::Impl* old = effect ? effect->implForFrame(s, false) : nullptr;
    // From here s is the start of the block being changed, not necessarily the frame given.
    if (newStart < 0 || !effect || length <= 0 || !old) {
        m_length = -1;
        return;
    }
    if (newStart == s && length == effect->blockLengthForFrame(frame)) {
        m_length = -1;
        return;
    }
    // The block may not jump over another one. Moving the start from 10 to 16 checks frames 10 to
    // 15, and moving it from 16 to 10 checks the same ones; a frame of a different block among
    // them refuses the change. Frames of the block itself or of none are fine.
    const int from = std::min(newStart, s), to = std::max(newStart, s);
    for (int f = from; f < to; ++f) {
        FX_WeatherEffect::Impl* at = BlockAt(*effect, f);
        if (at && at != old) {
            m_length = -1;
            return;
        }
    }
    // Cuts the length short at the next foreign block. With a new start of 10, a length of 20 and
    // another block starting at 18, the loop stops at i = 8, and length 8 covers 10 to 17. Meeting
    // a block at exactly i = length changes nothing, as the two then just touch.
    for (int i = 1; i <= length; ++i) {
        FX_WeatherEffect::Impl* at = BlockAt(*effect, newStart + i);
        if (at && at != old) {
            m_length = i;
            break;
        }
    }
}

UT_Command* FXUI_ChangeWeatherBlockInfoCommand::GetReverseCommand() const
{
    FX_WeatherEffect* effect = Effect();
    int start = m_frame;
    // With no block at the frame there is no old timing to record, so the reverse keeps the frame
    // as its start and the length as given.
    if (!effect || !effect->implForFrame(start, false))
        return new FXUI_ChangeWeatherBlockInfoCommand(m_animationSet, m_settings, m_levelId, m_frame,
                                                      m_context.GetSceneId(), m_frame, m_length, false);
    // The roles swap: the reverse looks for the block at the new start and carries the old start
    // and length. Moving a block from 10 with length 20 to 15 with length 12 gives a reverse for
    // frame 15 that goes back to 10 and 20.
    return new FXUI_ChangeWeatherBlockInfoCommand(m_animationSet, m_settings, m_levelId, m_newStart,
                                                  m_context.GetSceneId(), start, effect->blockLengthForFrame(m_frame),
                                                  false);
}

UT_Command* FXUI_ChangeWeatherBlockInfoCommand::Execute()
{
    UT_Command* reverse = GetReverseCommand();
    FX_WeatherEffect* effect = Effect();
    int start = m_frame;
    if (effect && m_length > 0 && effect->implForFrame(start, false)) {
        // Data and type are copied out first, since the block holding them is deleted two steps
        // on.
        const std::vector<FX_AnimatedWeatherEffectData> container = effect->dataContainerForFrame(m_frame);
        const int type = effect->weatherType(m_frame);
        effect->deleteBlockAtFrame(m_frame);
        // A move is a delete and a fresh add. From here on the block is addressed by its new
        // start, because the old frame may no longer lie in it.
        effect->addBlockAtFrame(m_newStart);
        effect->setBlockLength(m_newStart, m_length);
        effect->setDataContainerForFrame(m_newStart, container);
        effect->setWeatherType(m_newStart, type);
    }
    Notify();
    return reverse;
}

// Presets and defaults.

namespace {
// Returns false and leaves saved untouched when there is no effect or no block at the frame. The
// local copy takes the move to the block's start, so the data is asked for at the frame given.
bool SaveBlock(const FX_WeatherEffect* effect, int frame, std::vector<FX_AnimatedWeatherEffectData>& saved)
{
    int f = frame;
    if (!effect || !effect->implForFrame(f, false))
        return false;
    saved = effect->dataContainerForFrame(frame);
    return true;
}
} // namespace

FXUI_InitPrecookedCommand::FXUI_InitPrecookedCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                     DopeSheetLevelId level, int frame, const AS_DopeSheetId& scene,
                                                     int preset)
    : FXUI_WeatherCommand(set, settings, level, frame, scene)
    , m_preset(preset)
{
    // The block's data is saved when the command is made, not when it is executed, so an undo goes
    // back to the state at construction.
    m_valid = SaveBlock(Effect(), frame, m_saved);
}

// Copying makes the opposite command: the apply flag is flipped and all else is kept. Execute
// relies on this for its reverse, so this constructor must not be used where a true duplicate is
// wanted.
FXUI_InitPrecookedCommand::FXUI_InitPrecookedCommand(const FXUI_InitPrecookedCommand& other)
    : FXUI_WeatherCommand(other)
    , m_valid(other.m_valid)
    , m_apply(!other.m_apply)
    , m_saved(other.m_saved)
    , m_preset(other.m_preset)
{}

UT_Command* FXUI_InitPrecookedCommand::Execute()
{
    auto* reverse = new FXUI_InitPrecookedCommand(*this);
    if (FX_WeatherEffect* effect = Effect()) {
        // Three cases: putting back the saved data, applying a preset numbered from 0, or, for a
        // negative preset, returning to the defaults.
        if (!m_apply)
            effect->setDataContainerForFrame(m_frame, m_saved);
        else if (m_preset >= 0)
            effect->setPrecookedValueforFrame(m_frame, m_preset);
        else
            effect->resetDefaultValueForFrame(m_frame);
    }
    Notify();
    return reverse;
}

FXUI_ResetDefaultCommand::FXUI_ResetDefaultCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings,
                                                   DopeSheetLevelId level, int frame, const AS_DopeSheetId& scene)
    : FXUI_WeatherCommand(set, settings, level, frame, scene)
{
    m_valid = SaveBlock(Effect(), frame, m_saved);
}

// Flips the apply flag as the preset command's copy does, so each Execute returns the other
// direction, with the same saved data.
FXUI_ResetDefaultCommand::FXUI_ResetDefaultCommand(const FXUI_ResetDefaultCommand& other)
    : FXUI_WeatherCommand(other)
    , m_valid(other.m_valid)
    , m_apply(!other.m_apply)
    , m_saved(other.m_saved)
{}

UT_Command* FXUI_ResetDefaultCommand::Execute()
{
    auto* reverse = new FXUI_ResetDefaultCommand(*this);
    if (FX_WeatherEffect* effect = Effect()) {
        // Redo resets again and needs no stored result; only the undo direction reads the saved
        // data.
        if (m_apply)
            effect->resetDefaultValueForFrame(m_frame);
        else
            effect->setDataContainerForFrame(m_frame, m_saved);
    }
    Notify();
    return reverse;
}
