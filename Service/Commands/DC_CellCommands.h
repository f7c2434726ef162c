#pragma once

// The exposure-sheet commands that insert cells (empty or with new
// drawings), add frames, remove cells and move the current cell. They pair
// up as each other's reverses: inserted cells are removed, removed cells
// are put back from what was saved of them, a moved cursor moves back.

#include "Service/Commands/DC_Command.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"

#include <memory>
#include <vector>

class DC_DrawingSelection;

// Inserts count cells at the selection's top frame in each selected level,
// each showing a new drawing when asked and the level makes drawings.
class DC_CreateCellsCommand : public DC_Command
{
public:
    // sameNotify false gives the reverse the opposite notify flag.
    DC_CreateCellsCommand(CAnimationSetObj* set, bool notify, unsigned int count, bool createDrawings,
                          const AS_CellIterator& it, const DD_DropMode& mode, const AS_DopeSheetId& scene,
                          bool sameNotify = true);

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_target;
    AS_CellIterator m_source;
    unsigned int m_count;
    bool m_createDrawings;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
    bool m_sameNotify;
};

// Removes (or blanks, by the options' delete kind) the selected cells.
// Clones of a peg or bone lose their cells once. Its reverse puts back
// everything the removal changes, which may reach past the selection.
class DC_RemoveCellsCommand : public DC_Command
{
public:
    DC_RemoveCellsCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const DD_DropMode& mode,
                          const AS_DopeSheetId& scene, int frameLimit = -1, bool dropFlag = true);

    UT_Command* Execute() override;
    int GetSize() override { return 156; }
    void RestoreContext() override;

    const DD_DropMode& GetDropMode() const { return m_mode; }
    const AS_CellIterator& GetCellIterator() const { return m_it; }

private:
    UT_Command* GetReverseCommand();

    AS_CellIterator m_it;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
    int m_frameLimit;
    bool m_dropFlag;
};

// Puts saved cells back at the selection's top-left cell. The cells are
// saved when the command is made.
class DC_AddCellsCommand : public DC_Command
{
public:
    DC_AddCellsCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const DD_DropMode& mode,
                       const DD_DragMode& dragMode, const AS_DopeSheetId& scene, bool dropFlag = true);
    ~DC_AddCellsCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    const DB_MemFile* GetSavedCells() const { return m_saved.get(); }

private:
    std::unique_ptr<DB_MemFile> m_saved;
    AS_CellIterator m_it;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
    bool m_dropFlag;
};

// Inserts count empty frames at the start frame in the current level and
// the selected levels after it.
class DC_AddFramesCommand : public DC_Command
{
public:
    DC_AddFramesCommand(CAnimationSetObj* set, bool notify, unsigned int count, unsigned int startFrame,
                        const AS_CellIterator& it, bool unused, DD_DropMode mode, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    unsigned int m_count;
    unsigned int m_start;
    AS_CellIterator m_it;
    bool m_unused;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
};

// Gives the iterator's current drawing level a number of cells, adding or
// dropping empty cells at its end only (a tail that holds a drawing is left
// alone and the command does nothing). Its reverse gives the level its
// count back. The commands that write past a level's end, which grow it
// with empty cells up to the written frame, add it to their reverse so that
// undo gives the level its own length back.
class DC_SetCellCountCommand : public DC_Command
{
public:
    DC_SetCellCountCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& level, std::size_t count,
                           const AS_DopeSheetId& scene);

    // Null when the count is already right or the level is no drawing level.
    UT_Command* Execute() override;
    void RestoreContext() override;

    // The level's cell count now: 0 off a drawing level.
    static std::size_t CellCount(const AS_CellIterator& level);

private:
    AS_CellIterator m_level;
    std::size_t m_count;
};

// Moves the application's current cell to the iterator's, selecting that
// frame across the iterator's levels; its own reverse.
class DC_SetCellPositionAndSelectionCmd : public DC_Command
{
public:
    DC_SetCellPositionAndSelectionCmd(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                      const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_it;
};

// Removes the selected cells and, when there are any, the drawings (cells
// first, drawings after them). The caller owns the command.
UT_Command* DC_CreateRemoveCellsAndDrawingsCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                                   const DD_DropMode& mode, const DC_DrawingSelection& drawings,
                                                   const AS_DopeSheetId& scene);

// The reverse followed by the cell counts that give grown levels their
// length back (DC_SetCellCountCommand); the reverse alone without any. Takes
// both.
UT_Command* DC_WithCellCounts(UT_Command* reverse, std::vector<std::unique_ptr<UT_Command>> lengths);

// The selected columns of an iterator, each with the iterator put on it at
// the top frame, for walks over the selected levels.
std::vector<AS_CellIterator> DC_SelectedLevels(const AS_CellIterator& it);
