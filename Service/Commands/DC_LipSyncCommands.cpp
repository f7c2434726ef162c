/*
 * Runs undoable edits of the lip sync data on sound levels: whether it shows, its mouth codes, its
 * drawing names, its recognition and its mappings. Apart from the mapping command, each command
 * keeps an iterator, finds the sound clip at the iterator's current frame when it runs, and
 * returns null without a change when there is none. After the edit these commands send a lip sync
 * notification if notifying is on. Reverses write saved values back and do not run the recognition
 * again.
 */
#include "Service/Commands/DC_LipSyncCommands.h"

#include "Service/LipSync/SE_SoundConverter.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <algorithm>

namespace {

// Sends nothing when the command is quiet or when the set, its proxy or the scene is missing; the
// scene is looked up by id at the time of the call.
void NotifyLipSync(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& sceneId, AS_SoundLevel* level)
{
    AS_DopeSheetNotifProxy* proxy = notify && set ? set->GetDopeSheetNotifProxy() : nullptr;
    CDopeSheetObj* scene = set ? set->GetDopeSheet(sceneId) : nullptr;
    if (proxy && scene)
        proxy->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLipSyncChanged, *scene, level);
}

} // namespace

bool DC_CanComputeLipSync()
{
    // Both the factory and its converter must be there; a factory alone is not enough.
    return SE_SoundConverterFactory::_instance && SE_SoundConverterFactory::_instance->Converter();
}

// Showing and hiding.

DC_ShowHideLipSyncCommand::DC_ShowHideLipSyncCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                                     SE_SoundConverterProgressIntrf* progress,
                                                     const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_progress(progress)
    , m_show(progress != nullptr)
{}

// The direct form switches the clip's mode and nothing else. Execute builds its reverses with it,
// so neither undo nor redo needs a progress object.
DC_ShowHideLipSyncCommand::DC_ShowHideLipSyncCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                                     bool show, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_progress(nullptr)
    , m_show(show)
    , m_direct(true)
{}

void DC_ShowHideLipSyncCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_ShowHideLipSyncCommand::Execute()
{
    AS_SoundLevel* level = m_it.GetCurrentSoundLevelPtr();
    const int frame = m_it.GetCurrentFrame();
    AS_DopeSheetSoundCell* clip = level ? level->GetSoundCellAt(frame) : nullptr;
    if (!clip)
        return nullptr;
    // Showing through the progress object needs either lip sync data already in the clip or a
    // recogniser to compute it. Hiding and the direct form need neither.
    if (m_show && !m_direct && !clip->LipSyncInfoExist() && !DC_CanComputeLipSync())
        return nullptr;
    // Read before the switch, because the reverse is made after it. If the clip was hidden, the
    // reverse hides it again, and the reverse of that shows it.
    const bool wasShown = level->InLipSyncMode(frame);
    if (m_direct)
        clip->SetLipSyncMode(m_show);
    else
        level->SetActiveLipSync(frame, m_show ? m_progress : nullptr);
    NotifyLipSync(m_animationSet, m_notify, GetSceneId(), level);
    return new DC_ShowHideLipSyncCommand(m_animationSet, m_notify, m_it, wasShown, GetSceneId());
}

// Mouth codes.

DC_SetLipSyncUserInfoCommand::DC_SetLipSyncUserInfoCommand(CAnimationSetObj* set, bool notify,
                                                           const AS_CellIterator& it, int code, bool validate,
                                                           const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_oldCode(code)
    , m_newCode(code)
    , m_oldValid(validate)
    , m_validate(validate)
{
    // The old values are taken when the command is made, not when it runs. Without a sound level
    // they stay equal to the new ones, and Execute then returns null.
    if (AS_SoundLevel* level = m_it.GetCurrentSoundLevelPtr()) {
        m_oldCode = level->GetLipSyncInfo(m_it.GetCurrentFrame());
        m_oldValid = level->IsLipSyncValid(m_it.GetCurrentFrame());
    }
}

void DC_SetLipSyncUserInfoCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_SetLipSyncUserInfoCommand::Execute()
{
    AS_SoundLevel* level = m_it.GetCurrentSoundLevelPtr();
    const int frame = m_it.GetCurrentFrame();
    if (!level || !level->GetSoundCellAt(frame))
        return nullptr;
    const int oldCode = m_oldCode;
    const bool oldValid = m_oldValid;
    level->SetLipSyncInfo(frame, m_newCode);
    if (m_validate)
        level->ValidateLipSync(frame);
    // Made after the change on purpose: its constructor reads the code now in the level as its old
    // one. Going from code 2 to 5, the reverse writes 2 and remembers 5, so redo writes 5. Made
    // before the change, it would remember 2, and redo would change nothing.
    auto* reverse =
        new DC_SetLipSyncUserInfoCommand(m_animationSet, m_notify, m_it, oldCode, oldValid, GetSceneId());
    NotifyLipSync(m_animationSet, m_notify, GetSceneId(), level);
    return reverse;
}

// Drawing names.

DC_SetLipSyncNameCommand::DC_SetLipSyncNameCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                                   const UT_String& oldName, const UT_String& newName,
                                                   const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_oldName(oldName)
    , m_newName(newName)
{}

int DC_SetLipSyncNameCommand::GetSize()
{
    // Counts the characters of both names and a fixed part: names of 1 and 4 characters give 11.
    return int(m_oldName.length() + m_newName.length()) + 6;
}

void DC_SetLipSyncNameCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_SetLipSyncNameCommand::Execute()
{
    AS_SoundLevel* level = m_it.GetCurrentSoundLevelPtr();
    if (!level || !level->GetSoundCellAt(m_it.GetCurrentFrame()))
        return nullptr;
    // The old name comes from the caller and is not read from the level, so undo writes exactly
    // what was passed in. Swapping the two names makes redo work the same way.
    auto* reverse = new DC_SetLipSyncNameCommand(m_animationSet, m_notify, m_it, m_newName, m_oldName, GetSceneId());
    level->SetLipSyncName(m_it.GetCurrentFrame(), m_newName);
    NotifyLipSync(m_animationSet, m_notify, GetSceneId(), level);
    return reverse;
}

// Recognition.

DC_RecomputeLipSyncCommand::DC_RecomputeLipSyncCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                                       const AS_DopeSheetId& scene,
                                                       SE_SoundConverterProgressIntrf* progress)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_progress(progress)
{
    AS_SoundLevel* level = m_it.GetCurrentSoundLevelPtr();
    // Saved as stored, so that writing back gives the clip exactly as it was.
    if (const AS_DopeSheetSoundCell* clip = level ? level->GetSoundCellAt(m_it.GetCurrentFrame()) : nullptr) {
        // The stop frame is exclusive: a clip from 10 to 14 has 4 frames, so 6 stored codes are
        // cut to 4. Shorter lists are kept as they are, and a negative length counts as 0.
        const long frames = clip->GetStopFrame() - clip->GetStartFrame();
        m_codes = clip->GetLipSyncCodes();
        m_names = clip->GetLipSyncNames();
        if (long(m_codes.size()) > frames)
            m_codes.resize(std::size_t(std::max(0L, frames)));
        if (long(m_names.size()) > frames)
            m_names.resize(std::size_t(std::max(0L, frames)));
        m_valid = clip->LipSyncIsValid();
    }
}

int DC_RecomputeLipSyncCommand::GetSize()
{
    return int(m_names.size() + m_codes.size()) + 4;
}

void DC_RecomputeLipSyncCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_RecomputeLipSyncCommand::Execute()
{
    AS_SoundLevel* level = m_it.GetCurrentSoundLevelPtr();
    const int frame = m_it.GetCurrentFrame();
    AS_DopeSheetSoundCell* clip = level ? level->GetSoundCellAt(frame) : nullptr;
    if (!clip)
        return nullptr;
    // Without a recogniser the computation would only wipe the codes.
    if (m_recompute && !DC_CanComputeLipSync())
        return nullptr;
    // Must come before the codes change, since its constructor saves them from the clip. With
    // m_recompute off it writes them back instead of computing; the reverse it makes in turn does
    // the same, so redo restores the computed result without a recogniser.
    auto* reverse = new DC_RecomputeLipSyncCommand(m_animationSet, m_notify, m_it, GetSceneId(), m_progress);
    reverse->m_recompute = false;
    if (m_recompute) {
        level->ComputeLipSync(frame, m_progress);
    } else {
        const long start = clip->GetStartFrame();
        const long frames = clip->GetStopFrame() - start;
        // Clears first, so that frames beyond the end of a shorter saved list do not keep codes or
        // names from the state being undone.
        clip->ClearLipSync(false);
        // Saved entries count from the clip's start: with a start of 10, entry 2 goes to frame 12.
        // The limit on frames keeps the writes inside the clip if it is shorter now than when the
        // codes were saved.
        for (long i = 0; i < frames && i < long(m_codes.size()); ++i)
            clip->SetLipSyncInfo(start + i, int(m_codes[std::size_t(i)]), true);
        for (long i = 0; i < frames && i < long(m_names.size()); ++i)
            clip->SetLipSyncInfo(start + i, m_names[std::size_t(i)]);
        // Validates only after all codes and names are written, and only if the clip was valid
        // when they were saved.
        if (m_valid)
            clip->ValidateLipSync();
    }
    NotifyLipSync(m_animationSet, m_notify, GetSceneId(), level);
    return reverse;
}

// Mappings.

DC_StoreLipsyncMapping::DC_StoreLipsyncMapping(CAnimationSetObj* set, const AS_DopeSheetId& scene,
                                               const DopeSheetLevelId& soundLevel, const DopeSheetLevelId& keyLevel,
                                               const std::vector<UT_String>& names)
    : DC_Command(set, false, scene)
    , m_soundLevel(soundLevel)
    , m_keyLevel(keyLevel)
    , m_names(names)
{}

int DC_StoreLipsyncMapping::GetSize()
{
    // Each name adds its length and one more: names of 1 and 2 characters give 4 + 2 + 3 = 9.
    int size = 4;
    for (const UT_String& name : m_names)
        size += int(name.length()) + 1;
    return size;
}

UT_Command* DC_StoreLipsyncMapping::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    // The level is found by id on each run, so no iterator has to be restored. An id that belongs
    // to another kind of level gives null here and ends the command.
    auto* level = scene ? dynamic_cast<AS_SoundLevel*>(scene->GetLevelPtr(m_soundLevel)) : nullptr;
    if (!level)
        return nullptr;
    const auto& mapping = level->GetLipSyncMapping();
    const auto current = mapping.find(m_keyLevel);
    // Copied before the mapping is overwritten. A key level without a mapping gives an empty list,
    // so undo then stores an empty list for it.
    const std::vector<UT_String> before = current == mapping.end() ? std::vector<UT_String>() : current->second;
    auto* reverse = new DC_StoreLipsyncMapping(m_animationSet, GetSceneId(), m_soundLevel, m_keyLevel, before);
    level->SetLipSyncMapping(m_keyLevel, m_names);
    return reverse;
}
