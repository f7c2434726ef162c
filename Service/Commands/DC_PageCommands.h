#pragma once

// The exposure sheet's whole-page edits: a new page (cells at the selection,
// each with a drawing, and content on the current one), and the removal of
// the current page with its cell and its drawing. Creating and deleting are
// each other's reverses; putting a page back reverses a deletion.

#include "Service/Commands/DC_CellCommands.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/AS_CellIterator.h"

#include <memory>

class DC_CreatePageCommand : public DC_Command
{
public:
    // Inserts count cells at the selection's top frame of each selected
    // level, each with a new drawing when createDrawings is set.
    DC_CreatePageCommand(CAnimationSetObj* set, bool notify, unsigned int count, bool createDrawings,
                         const AS_CellIterator& it, const DD_DropMode& mode, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    int GetSize() override { return 444; }
    void RestoreContext() override;

private:
    DC_CreateCellsCommand m_cells;
    unsigned int m_count;
    AS_CellIterator m_work;
    AS_CellIterator m_it;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
};

// Removes the selected cells and the drawing of the current cell, unless
// a cell it keeps, here or in a clone, still shows that drawing. Nothing
// to undo (null) when the current cell shows no drawing.
class DC_DeletePageCommand : public DC_Command
{
public:
    DC_DeletePageCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const DD_DropMode& mode,
                         const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    int GetSize() override { return 216; }
    void RestoreContext() override;

private:
    AS_CellIterator m_work;
    AS_CellIterator m_it;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
};

// Puts a deleted page back through the removal's own reverse; its reverse
// is a new deletion of the same selection, worked out again from the
// restored page.
class DC_AddPageCommand : public DC_Command
{
public:
    // Takes the reverse.
    DC_AddPageCommand(CAnimationSetObj* set, bool notify, UT_Command* reverse, const AS_CellIterator& it,
                      const DD_DropMode& mode, const AS_DopeSheetId& scene);
    ~DC_AddPageCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    std::unique_ptr<UT_Command> m_reverse;
    AS_CellIterator m_it;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
};
