#pragma once

// Free-text notes on one cell of a drawing level and on a whole element.
// Each is its own reverse, carrying the text that was there before, and
// always announces its change.

#include "Service/Commands/DC_Command.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_String.h"

// The note of the iterator's current cell; off a drawing level it changes
// nothing and its reverse writes an empty note.
class DC_ModifyCellNoteCommand : public DC_Command
{
public:
    DC_ModifyCellNoteCommand(CAnimationSetObj* set, const UT_String& note, const AS_CellIterator& cell,
                             const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    void RestoreContext() override;

    const UT_String& GetNote() const { return m_note; }

private:
    UT_String m_note;
    AS_CellIterator m_it;
};

// The note of a level.
class DC_ModifyElementNoteCommand : public DC_Command
{
public:
    DC_ModifyElementNoteCommand(CAnimationSetObj* set, const UT_String& note, DopeSheetLevelId level,
                                const AS_DopeSheetId& scene);

    // Null, changing nothing, when the level has gone.
    UT_Command* Execute() override;

    const UT_String& GetNote() const { return m_note; }

private:
    UT_String m_note;
    DopeSheetLevelId m_level;
};
