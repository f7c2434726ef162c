#pragma once

// The exposure sheet's cell iterator: it counts levels as exposure-sheet
// columns (visible group 3). Built from any other iterator, it carries the
// same scene, cells and selection over, converted to column indices.

#include "Service/Scene/AS_CellIterator.h"

class AS_DopeSheetCellIterator : public AS_CellIterator
{
public:
    explicit AS_DopeSheetCellIterator(const AS_CellIterator& other);
    AS_DopeSheetCellIterator(const AS_DopeSheetCellIterator& other);
    AS_DopeSheetCellIterator& operator=(const AS_CellIterator& other);
    AS_DopeSheetCellIterator& operator=(const AS_DopeSheetCellIterator& other);

    // The name of the drawing at the current cell of a drawing column
    // (empty for an empty cell); "NoLevel" on any other column.
    UT_String GetCellName() const;
    // Whether a selected level has a cell between the top and bottom frame.
    bool SelectionWithCells() const;

private:
    void AssignFrom(const AS_CellIterator& other);
};
