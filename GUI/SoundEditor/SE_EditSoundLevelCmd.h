#pragma once

// SE_EditSoundLevelCmd: replaces the whole clip list of one sound element,
// with its streamed flag, in one undoable step. The reverse holds a copy of
// the clips the element had. The command owns the buffers of the clips it
// holds until it hands them to the element.

#include "Service/Commands/DC_Command.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"

#include <vector>

class SE_EditSoundLevelCmd : public DC_Command
{
public:
    // An empty clip list, not streamed.
    SE_EditSoundLevelCmd(CAnimationSetObj* set, const DopeSheetLevelId& level, const AS_CellIterator& it,
                         const AS_DopeSheetId& scene);
    // Takes the clips and their buffers.
    SE_EditSoundLevelCmd(CAnimationSetObj* set, const DopeSheetLevelId& level, const AS_CellIterator& it,
                         const std::vector<AS_DopeSheetSoundCell>& clips, bool streamed, const AS_DopeSheetId& scene);
    ~SE_EditSoundLevelCmd() override;
    SE_EditSoundLevelCmd(const SE_EditSoundLevelCmd&) = delete;
    SE_EditSoundLevelCmd& operator=(const SE_EditSoundLevelCmd&) = delete;

    // Copies the element's clips into the command, gives every clip a
    // waveform (with the progress window when some lack one) and hands the
    // copy to the dialog, which must be an SE_SoundLevelEditorDlgIntr; with
    // runDialog it runs the dialog and answers whether it was accepted.
    // False when the element has gone.
    bool EditProperties(unsigned long soundColour, bool runDialog);

    // The reverse holds the element's former clips; none when the element
    // has gone.
    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    const std::vector<AS_DopeSheetSoundCell>& GetClips() const { return m_clips; }
    bool IsStreamed() const { return m_streamed; }

private:
    AS_CellIterator m_it;
    std::vector<AS_DopeSheetSoundCell> m_clips;
    bool m_streamed = false;
    DopeSheetLevelId m_level;
};
