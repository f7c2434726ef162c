#pragma once

// Cells of a selection in a stream, and their drop back into a scene: what
// copy keeps on the clipboard and what cell commands keep for undo.

#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/Scene/AS_CellIterator.h"

class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class DB_MemFile;
class DD_DragMode;
class DD_DragObject;
class UT_Command;

class DD_DragUtilCmd : public DD_DragUtil
{
public:
    // Drops the levels a drag object carries into the scene at the column
    // and frame: into new levels made before the column (newLevels), else
    // into the existing levels from the column on when their kinds take
    // them. columns and frames tell the size of the dropped block; allowed
    // is false when the levels refuse the drag, nothing true when nothing
    // was dropped. The reverse command (the caller owns it) or null.
    static UT_Command* DropObjectToDopeSheet(const DD_DragObject& object, const DD_DropMode& mode,
                                             CAnimationSetObj* set, CDopeSheetObj& scene,
                                             AS_SPCompositionOrder& order, AS_COVisIdx column, int frame,
                                             bool newLevels, bool passThrough, bool record, unsigned int& columns,
                                             unsigned int& frames, bool& allowed, bool& nothing);
    // The cells under the iterator's selection as a drag object, written
    // with the drop options at write mode 2 into a new stream the caller
    // owns, read from its start.
    static DB_MemFile* StoreSelection(const AS_CellIterator& it, const DD_DragMode& dragMode,
                                      const DD_DropMode& dropMode);
    // The same for the levels over the frames (both included).
    static DB_MemFile* StoreSelection(const CDopeSheetObj& scene, const AS_SPCompositionOrder& order,
                                      const AS_COVisIdxCol& levels, int firstFrame, int lastFrame,
                                      const DD_DragMode& dragMode, const DD_DropMode& dropMode);
    // Reads a drag object from the store and drops it into the iterator's
    // scene at its top frame, into its selected levels (atCells) or into
    // the levels from its left one. levels and frames tell how many levels
    // and frames the dropped block has. The reverse command of the drop
    // (the caller owns it); null when the store holds no drag object or the
    // levels there do not take it. Damaged data throws DB_Exception.
    static UT_Command* LoadSelection(bool atCells, CAnimationSetObj* set, AS_CellIterator& it,
                                     CPersistentStore& store, const DD_DropMode& mode, bool passThrough,
                                     bool select, bool keepFlags, unsigned int& levels, unsigned int& frames,
                                     bool record);
};
