#pragma once

// The undoable edits of a drawing's sound annotation. The import keeps the
// sound's name and its own copy of the bytes, and stores them as a new
// sound file of the project (so two annotations of one recording are two
// files) and as the annotation of the drawing key, replacing one there;
// its reverse removes the annotation. The removal's reverse stores the
// removed sound again. With notification on, both announce a note change
// of the cell.

#include "Service/Commands/DC_Command.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class DC_ImportSoundAnnotationCommand : public DC_Command
{
public:
    DC_ImportSoundAnnotationCommand(CAnimationSetObj* set, bool notify, AS_CellIterator& cells,
                                    const AS_DrawingKey& key, UT_SharedPtr<SE_SoundData> sound);
    // Null, changing nothing, without a project or sound bytes.
    UT_Command* Execute() override;
    // The byte count, at most INT_MAX.
    int GetSize() override;

private:
    AS_CellIterator m_cells;
    AS_DrawingKey m_key;
    UT_String m_name;
    std::vector<unsigned char> m_bytes;
};

class DC_RemoveSoundAnnotationCommand : public DC_Command
{
public:
    DC_RemoveSoundAnnotationCommand(CAnimationSetObj* set, bool notify, AS_CellIterator& cells,
                                    const AS_DrawingKey& key);
    // Null, changing nothing, without an annotation.
    UT_Command* Execute() override;
    int GetSize() override { return 4; }

private:
    AS_CellIterator m_cells;
    AS_DrawingKey m_key;
};
