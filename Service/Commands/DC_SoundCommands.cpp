/*
 * Edits the clips of a sound level and returns, for an edit that took effect, the command that
 * undoes it. Import and removal reverse each other, a shift is undone by the opposite shift, and a
 * trim by putting the clip's former description back. Most commands keep a level id and a cell
 * iterator and look the level up when they run; the shift takes the iterator's current sound level
 * instead.
 */
#include "Service/Commands/DC_SoundCommands.h"

#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"

#include <memory>

namespace {

void NotifyTiming(CAnimationSetObj* set, bool notify, const AS_CellIterator& it)
{
    AS_DopeSheetNotifProxy* proxy = notify && set ? set->GetDopeSheetNotifProxy() : nullptr;
    if (proxy)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(it));
}

// The lookup goes by id at each call, so the level's place in the order may change between calls.
// Null without an order, for an id not in it and for a level of another type, which the cast finds
// out.
AS_SoundLevel* SoundLevelOf(const AS_CellIterator& it, const DopeSheetLevelId& id)
{
    AS_SPCompositionOrder* order = it.GetCompositionOrder();
    const int index = order ? order->GetIdxFromLevelId(id) : -1;
    return index < 0 ? nullptr : dynamic_cast<AS_SoundLevel*>(order->GetLevelPtr(unsigned(index)));
}

// Puts a clip's former description back, found by its start frame; the
// reverse puts the replaced one back.
class DC_RestoreSoundDescCommand : public DC_Command
{
public:
    DC_RestoreSoundDescCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                               const AS_DopeSheetId& scene, const DopeSheetLevelId& level,
                               const SE_SoundBufferDesc& desc)
        : DC_Command(set, notify, scene)
        , m_it(it)
        , m_level(level)
        , m_desc(desc)
    {}

    // Swaps two descriptions: the one in place goes into the reverse, the stored one into the
    // level. A clip from 10 whose stop was trimmed from 40 to 25 is found at 10 and gets 40 again,
    // while the reverse carries 25. Both descriptions therefore need the same start frame.
    UT_Command* Execute() override
    {
        AS_SoundLevel* level = SoundLevelOf(m_it, m_level);
        SE_SoundBufferDesc current;
        if (!level || !level->GetSoundDesc(long(m_desc.m_startFrame), &current))
            return nullptr;
        SE_SoundBufferDesc restored = m_desc;
        level->SetSoundDesc(long(m_desc.m_startFrame), &restored);
        NotifyTiming(m_animationSet, m_notify, m_it);
        return new DC_RestoreSoundDescCommand(m_animationSet, m_notify, m_it, GetSceneId(), m_level, current);
    }

    void RestoreContext() override
    {
        // Execute finds its level through m_it, so the iterator is set up again once the base has
        // restored its part.
        DC_Command::RestoreContext();
        InitCellIterator(m_it);
    }

private:
    AS_CellIterator m_it;
    DopeSheetLevelId m_level;
    SE_SoundBufferDesc m_desc;
};

} // namespace

UT_Command* DC_ImportSoundFile(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const PL_FileSpec& file,
                               const AS_DopeSheetId& scene, const DopeSheetLevelId& level)
{
    AS_SoundLevel* sound = SoundLevelOf(it, level);
    const int frame = it.GetCurrentFrame();
    if (!sound || frame < 0 || sound->Import(file, frame) <= 0)
        return nullptr;
    NotifyTiming(set, notify, it);
    // The clip is already placed here; the removal finds it later because it covers this frame.
    return new DC_RemoveSoundCommand(set, notify, it, frame, scene, level);
}

// Importing.

DC_ImportSoundCommand::DC_ImportSoundCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                             int startFrame, SE_SoundData* sound, const SE_SoundBufferDesc* desc,
                                             const AS_DopeSheetId& scene, const DopeSheetLevelId& level)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_startFrame(startFrame)
    , m_level(level)
{
    // The sound is read here and not kept, so it may change or go away after construction. A null
    // sound leaves m_bytes empty, and Execute then returns null.
    if (sound) {
        m_name = sound->GetName();
        unsigned long size = 0;
        if (const unsigned char* bytes = sound->GetSoundDataPtr(size))
            m_bytes.assign(bytes, bytes + size);
    }
    // The undo of a removal passes a description, whose start frame then takes the place of
    // startFrame.
    if (desc) {
        m_desc = *desc;
        m_hasDesc = true;
    }
}

void DC_ImportSoundCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_ImportSoundCommand::Execute()
{
    AS_SoundLevel* level = SoundLevelOf(m_it, m_level);
    AS_SoundFileManager* files = m_animationSet ? m_animationSet->GetSoundFileManager() : nullptr;
    if (!level || !files || m_bytes.empty())
        return nullptr;
    // A sound file of the project with the same name and bytes is reused.
    UT_SharedPtr<SE_SoundData> sound =
        files->CreateWithPtr(m_name, m_bytes.data(), static_cast<unsigned long>(m_bytes.size()), false);
    if (!sound)
        return nullptr;
    // A start frame too large for an int turns negative in the cast and is refused below.
    const int frame = m_hasDesc ? int(m_desc.m_startFrame) : m_startFrame;
    if (frame < 0)
        return nullptr;
    // Owned by a unique_ptr because a failed placement below still returns early; released once
    // the clip is in.
    auto reverse = std::make_unique<DC_RemoveSoundCommand>(m_animationSet, m_notify, m_it, frame, GetSceneId(),
                                                           m_level);
    long placed = 0;
    if (m_hasDesc) {
        SE_SoundBufferDesc desc = m_desc;
        placed = level->Import(sound, desc, false);
    } else {
        placed = level->Import(sound, m_startFrame);
    }
    if (placed <= 0)
        return nullptr;
    NotifyTiming(m_animationSet, m_notify, m_it);
    return reverse.release();
}

// Removing.

DC_RemoveSoundCommand::DC_RemoveSoundCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, int frame,
                                             const AS_DopeSheetId& scene, const DopeSheetLevelId& level)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_frame(frame)
    , m_level(level)
{}

void DC_RemoveSoundCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_RemoveSoundCommand::Execute()
{
    AS_SoundLevel* level = SoundLevelOf(m_it, m_level);
    if (!level || m_frame < 0)
        return nullptr;
    // The clip may start before m_frame: frame 12 in a clip from 8 gives start 8, and the clip is
    // removed by that start.
    const long start = level->FindSoundStartFrame(m_frame);
    SE_SoundBufferIntrf* buffer = level->GetBufferAt(m_frame);
    if (start < 0 || !buffer)
        return nullptr;
    UT_SharedPtr<SE_SoundData> sound = level->GetSoundData(int(start));
    const SE_SoundBufferDesc desc = buffer->GetProperties();
    // Built before Remove, while the sound and its properties can still be read. The constructor
    // copies both, so passing the address of a local is fine.
    auto* reverse = new DC_ImportSoundCommand(m_animationSet, m_notify, m_it, int(start), sound.get(), &desc,
                                              GetSceneId(), m_level);
    level->Remove(int(start));
    NotifyTiming(m_animationSet, m_notify, m_it);
    return reverse;
}

// Shifting.

DC_ShiftSoundCommand::DC_ShiftSoundCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, long shift,
                                           long firstFrame, long lastFrame, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_shift(shift)
    , m_first(firstFrame)
    , m_last(lastFrame)
{}

void DC_ShiftSoundCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_ShiftSoundCommand::Execute()
{
    AS_SoundLevel* level = m_it.GetCurrentSoundLevelPtr();
    if (!level)
        return nullptr;
    // The range moves along with the clips: a shift of 5 over 10 to 20 is undone by a shift of -5
    // over 15 to 25.
    auto* reverse = new DC_ShiftSoundCommand(m_animationSet, m_notify, m_it, -m_shift, m_first + m_shift,
                                             m_last + m_shift, GetSceneId());
    level->MoveAllSoundCellAfterFrame(int(m_first), int(m_last), int(m_shift));
    if (SE_SoundPlayerManagerAbstract::m_impl)
        SE_SoundPlayerManagerAbstract::m_impl->PlayerStopAll();
    NotifyTiming(m_animationSet, m_notify, m_it);
    return reverse;
}

// Fitting a clip before a range.

DC_FitAndResizeSoundCommand::DC_FitAndResizeSoundCommand(CAnimationSetObj* set, bool notify,
                                                         const AS_CellIterator& it, int firstFrame, int lastFrame,
                                                         const AS_DopeSheetId& scene, const DopeSheetLevelId& level)
    : DC_Command(set, notify, scene)
    , m_level(level)
    , m_it(it)
    , m_first(firstFrame)
    , m_last(lastFrame)
{}

void DC_FitAndResizeSoundCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_FitAndResizeSoundCommand::Execute()
{
    AS_SoundLevel* level = SoundLevelOf(m_it, m_level);
    // A negative frame would read as a huge unsigned one and give a stop of -1.
    if (!level || m_first < 0 || m_last < 0 || m_first > m_last || level->IsEmpty(m_first, m_last))
        return nullptr;
    SE_SoundBufferDesc before;
    // The range's last frame picks the clip. A range of 25 to 40 over a clip from 10 gives a stop
    // of 25; a range from 10 or earlier is refused, as the clip would stop at or before its own
    // start.
    if (!level->GetSoundDesc(m_last, &before) || std::uint32_t(m_first) <= before.m_startFrame)
        return nullptr;
    SE_SoundBufferDesc fitted = before;
    fitted.m_stopFrame = std::uint32_t(m_first);
    level->SetSoundDesc(m_last, &fitted);
    NotifyTiming(m_animationSet, m_notify, m_it);
    // The trim leaves the start frame alone, which is what the restoring command searches by.
    return new DC_RestoreSoundDescCommand(m_animationSet, m_notify, m_it, GetSceneId(), m_level, before);
}
