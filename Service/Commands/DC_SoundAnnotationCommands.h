#pragma once

// The undoable edits of a drawing's sound annotation. The import keeps its
// own copy of the sound and stores it as a sound of the project and as the
// annotation of the drawing key (replacing one there); its reverse removes
// the annotation. The removal's reverse stores the removed sound again.
// With notification on, both announce a timing change of the cell.

#include "Service/Commands/DC_Command.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

class DC_ImportSoundAnnotationCommand : public DC_Command
{
public:
    DC_ImportSoundAnnotationCommand(CAnimationSetObj* set, bool notify, AS_CellIterator& cells,
                                    const AS_DrawingKey& key, UT_SharedPtr<SE_SoundData> sound);
    // Null, changing nothing, without a project or a sound.
    UT_Command* Execute() override;

private:
    AS_CellIterator m_cells;
    AS_DrawingKey m_key;
    UT_SharedPtr<SE_SoundData> m_sound;
};

class DC_RemoveSoundAnnotationCommand : public DC_Command
{
public:
    DC_RemoveSoundAnnotationCommand(CAnimationSetObj* set, bool notify, AS_CellIterator& cells,
                                    const AS_DrawingKey& key);
    // Without an annotation nothing changes and the reverse does nothing.
    UT_Command* Execute() override;

private:
    AS_CellIterator m_cells;
    AS_DrawingKey m_key;
};
