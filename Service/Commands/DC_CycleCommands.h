#pragma once

// The exposure-sheet commands that repeat a selection below itself: a
// cycle pastes the selected cells again, a frame duplication inserts the
// selected frames again with new drawings copied from their sources. And
// the timing announcement that closes a group of commands.

#include "Service/Commands/DC_Command.h"
#include "Service/Commands/DC_DopeSheetObserversUpdate.h"
#include "Service/Scene/AS_CellIterator.h"

// Pastes the selected block cycles - 1 times below the selection, in the
// selected levels; the reverse removes the pasted frames. Counts below 1
// count as 1.
class DC_CycleCommand : public DC_Command
{
public:
    DC_CycleCommand(CAnimationSetObj* set, const AS_CellIterator& selection, const AS_DopeSheetId& scene, int cycles);

    UT_Command* Execute() override;

private:
    int m_repetitions;
    AS_CellIterator m_selection;
};

// Inserts `copies` copies of the selected frames below them in the
// selected levels; in the listed columns each drawn cell of a drawing
// element gets a new drawing with a copy of its source's content.
class DC_DuplicateFrames : public DC_Command
{
public:
    DC_DuplicateFrames(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                       const AS_CellIterator& selection, const AS_COVisIdxCol& columns, int copies);

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_selection;
    AS_COVisIdxCol m_columns;
    int m_copies;
};

// Announces a timing change of the held cells; its reverse announces again.
class DC_DopeSheetNotifyTiming : public DC_DopeSheetObserversUpdate
{
public:
    DC_DopeSheetNotifyTiming(CAnimationSetObj* set, AS_DopeSheetObserverInterface* origin, const AS_CellIterator& it);

    UT_Command* Execute() override;

private:
    AS_CellIterator m_it;
};
