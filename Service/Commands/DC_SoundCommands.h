#pragma once

// The undoable edits of the clips of a sound element: import, removal,
// shift and the trim that fits a clip before a range. A command that can
// bring a sound back keeps the sound's name and its own copy of the bytes,
// and re-creates the sound through the project's sound files when it runs,
// so the undo history never shares a sound an editor may still change.

#include "Service/Commands/DC_Command.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

#include "Service/UtilitiesSrv/PL_FileSpec.h"

// Imports a sound file into the level at the iterator's current frame at
// once; the reverse removes the clip, null when nothing was imported.
UT_Command* DC_ImportSoundFile(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const PL_FileSpec& file,
                               const AS_DopeSheetId& scene, const DopeSheetLevelId& level);

// Places a clip of a sound: at the description's start frame when one is
// given (refused where a clip already starts), else at the start frame.
class DC_ImportSoundCommand : public DC_Command
{
public:
    DC_ImportSoundCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, int startFrame,
                          SE_SoundData* sound, const SE_SoundBufferDesc* desc, const AS_DopeSheetId& scene,
                          const DopeSheetLevelId& level);

    UT_Command* Execute() override;
    int GetSize() override { return 156; }
    void RestoreContext() override;

private:
    AS_CellIterator m_it;
    int m_startFrame;
    UT_String m_name;
    std::vector<unsigned char> m_bytes;
    SE_SoundBufferDesc m_desc;
    bool m_hasDesc = false;
    DopeSheetLevelId m_level;
};

// Removes the clip that covers the frame; null, changing nothing, where no
// clip does.
class DC_RemoveSoundCommand : public DC_Command
{
public:
    DC_RemoveSoundCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, int frame,
                          const AS_DopeSheetId& scene, const DopeSheetLevelId& level);

    UT_Command* Execute() override;
    int GetSize() override { return 4; }
    void RestoreContext() override;

private:
    AS_CellIterator m_it;
    int m_frame;
    DopeSheetLevelId m_level;
};

// Moves by `shift` frames every clip of the iterator's current sound
// element that starts within [first, last], and stops every player.
class DC_ShiftSoundCommand : public DC_Command
{
public:
    DC_ShiftSoundCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, long shift, long firstFrame,
                         long lastFrame, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    int GetSize() override { return 4; }
    void RestoreContext() override;

private:
    AS_CellIterator m_it;
    long m_shift;
    long m_first;
    long m_last;
};

// Stops the clip under the range's last frame where the range starts, when
// the range starts after the clip. The reverse gives the clip its former
// description; null when nothing changed or a frame is negative.
class DC_FitAndResizeSoundCommand : public DC_Command
{
public:
    DC_FitAndResizeSoundCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, int firstFrame,
                                int lastFrame, const AS_DopeSheetId& scene, const DopeSheetLevelId& level);

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    DopeSheetLevelId m_level;
    AS_CellIterator m_it;
    int m_first;
    int m_last;
};
