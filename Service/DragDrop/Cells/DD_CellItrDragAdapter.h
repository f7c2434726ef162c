#pragma once

// DD_CellItrDragAdapter: a drag object made from cells of a scene: one
// dragged level per column with its properties and the sequence of its
// frames, described level by level. It tells whether target columns take
// a drag (by the three-letter codes of the level kinds) and drops into
// existing columns through the installed drop handler.

#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"

#include <string>

class CAnimationSetObj;
class CDopeSheetObj;
class DD_DragLevelDescriptorList;
class DD_DragLevelList;
class UT_Command;

class DD_CellItrDragAdapter : public DD_DragObject
{
public:
    DD_CellItrDragAdapter();
    // Frames first to last of the levels at the columns, in column order.
    DD_CellItrDragAdapter(CDopeSheetObj* scene, AS_SPCompositionOrder* order, const AS_COVisIdxCol& columns,
                          int first, int last, const DD_DragMode& mode);
    // The iterator's selected levels over its top to bottom frames.
    DD_CellItrDragAdapter(const AS_CellIterator& it, const DD_DragMode& mode);
    // Takes the three parts.
    DD_CellItrDragAdapter(DD_DragLevelList* levels, DD_DragLevelDescriptorList* descriptors, DD_DragBmpList* bitmaps);

    DD_DragLevelList* GetLevelList() const;
    DD_DragLevelDescriptorList* GetDescriptorList() const;

    // The codes of a level kind ("VEC", "PEG", ...; "UNK" for none).
    static std::string CompareCode(const AS_DopeSheetLevelObj* level);
    static std::string CreateCellItrCompareInfo(const AS_CellIterator& it);
    static std::string CreateCompareInfo(const AS_SPCompositionOrder& order, const AS_COVisIdxCol& columns);
    // The options to drop with, or options without a drop kind when the
    // target refuses the source.
    static DD_DropMode CanDrop(const DD_DropMode& mode, const std::string& source, const std::string& target,
                               AS_COVisIdx column);
    static DD_DropMode CanDrop(const DD_DropMode& mode, const std::string& source, const std::string& target,
                               const AS_COVisIdxCol& columns);
    static DD_DropMode CanDrop(const DD_DropMode& mode, const std::string& source, const std::string& target);
    // The options as a drop of cells: a copy, unless they name one kind.
    static DD_DropMode AsCellDrop(const DD_DropMode& mode);

    // Drops the dragged cells into the existing levels at the columns from
    // the frame; the reverse command (the caller owns it), or null when
    // nothing was dropped or no handler is installed.
    UT_Command* DropToDopsheetObject(CAnimationSetObj* set, CDopeSheetObj* scene, AS_SPCompositionOrder* order,
                                     const DD_DropMode& mode, const AS_COVisIdxCol& columns, int frame,
                                     bool passThrough, bool record, bool select) const;
    // At the iterator's selected levels and top frame.
    UT_Command* DropToDopsheetObject(CAnimationSetObj* set, const AS_CellIterator& at, const DD_DropMode& mode,
                                     bool passThrough, bool record, bool select) const;

private:
    void BuildDragObject(CDopeSheetObj* scene, AS_SPCompositionOrder* order, const AS_COVisIdxCol& columns, int first,
                         int last, const DD_DragMode& mode);
};

// The drops that change a scene build commands, which live above this
// library; the program and the tests that drop install them once.
class DD_CellDropHandler
{
public:
    virtual ~DD_CellDropHandler() = default;
    virtual UT_Command* DropToColumns(const DD_CellItrDragAdapter& dragged, CAnimationSetObj* set,
                                      CDopeSheetObj& scene, AS_SPCompositionOrder& order, const DD_DropMode& mode,
                                      const AS_COVisIdxCol& columns, int frame, bool passThrough, bool record,
                                      bool select) = 0;
    // A new level for each dragged level, before the column in the dragged
    // order, each taking its dragged cells from the frame. The reverse
    // removes the new levels; null when none was made.
    virtual UT_Command* DropToNewLevels(const DD_CellItrDragAdapter&, CAnimationSetObj*, CDopeSheetObj&,
                                        AS_SPCompositionOrder&, const DD_DropMode&, AS_COVisIdx, int, bool)
    {
        return nullptr;
    }

    static void Install(DD_CellDropHandler* handler) { s_handler = handler; }
    static DD_CellDropHandler* Get() { return s_handler; }

private:
    static DD_CellDropHandler* s_handler;
};

// The columns an iterator selects, left to right.
AS_COVisIdxCol DD_SelectedColumns(const AS_CellIterator& it);
