/*
 * Moves blocks of cells between scenes, drag objects and memory streams. Storing wraps a selection
 * in a cell drag and writes it; loading reads such an object back, checks its level kinds against
 * the target columns and drops it. A live drag object can also be dropped directly, its parts only
 * borrowed for the call. Drops into existing levels compare against the codes of the whole visible
 * group, because CanDrop counts positions from column 0.
 */
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"

#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"

#include <memory>

namespace {

// A cell drag over lists another drag object keeps: they are handed back
// before the adapter goes.
class BorrowedCellDrag : public DD_CellItrDragAdapter
{
public:
    BorrowedCellDrag(DD_DragLevelList* levels, DD_DragLevelDescriptorList* descriptors, DD_DragBmpList* bitmaps,
                     const DD_DragObject::TemplateImageBufferStruct* image)
        : DD_CellItrDragAdapter(levels, descriptors, bitmaps)
    {
        SetTemplateImage(image);
    }
    // Runs before the base destructor, so the base no longer holds the lists when its turn comes.
    // Without the releases, two objects would own the same parts.
    ~BorrowedCellDrag() override
    {
        ReleaseDragDataObject();
        ReleaseDragObjectDescriptor();
        ReleaseDragBmpList();
    }
    // A copy would hold the same borrowed lists a second time.
    BorrowedCellDrag(const BorrowedCellDrag&) = delete;
    BorrowedCellDrag& operator=(const BorrowedCellDrag&) = delete;
};

} // namespace

UT_Command* DD_DragUtilCmd::DropObjectToDopeSheet(const DD_DragObject& object, const DD_DropMode& mode,
                                                  CAnimationSetObj* set, CDopeSheetObj& scene,
                                                  AS_SPCompositionOrder& order, AS_COVisIdx column, int frame,
                                                  bool newLevels, bool passThrough, bool record,
                                                  unsigned int& columns, unsigned int& frames, bool& allowed,
                                                  bool& nothing)
{
    // Set before the first return, so callers can read them after any outcome. A link, a negative
    // frame or an object without cells returns null with allowed still true; only a clash of level
    // kinds clears it.
    columns = 1;
    frames = 1;
    allowed = true;
    nothing = true;
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(object);
    if (!parts.descriptors || !parts.levels || mode.IsLink() || frame < 0)
        return nullptr;
    // The picture of a sound template goes with its sound.
    const BorrowedCellDrag dragged(parts.levels, parts.descriptors, parts.bitmaps, object.GetTemplateImage());
    UT_Command* reverse = nullptr;
    // New levels are made for the dragged ones, so there are no existing kinds to compare and
    // CanDrop is not asked.
    if (newLevels) {
        if (DD_CellDropHandler* handler = DD_CellDropHandler::Get())
            reverse = handler->DropToNewLevels(dragged, set, scene, order, mode, column, frame, record);
    } else {
        AS_COVisIdxCol all;
        for (int i = 0; i < order.GetVisibleSize(column.group); ++i)
            all.emplace_back(column.group, i);
        const std::string target = DD_CellItrDragAdapter::CreateCompareInfo(order, all);
        const DD_DropMode effective =
            DD_CellItrDragAdapter::CanDrop(mode, parts.descriptors->GetDragCompareInfo(), target, column);
        if (!effective.IsDrop()) {
            allowed = false;
            return nullptr;
        }
        // One target for each dragged level, side by side from the column: three levels dropped at
        // column 4 go to 4, 5 and 6.
        AS_COVisIdxCol targets;
        for (unsigned i = 0; i < parts.levels->CountLevel(); ++i)
            targets.emplace_back(column.group, column.index + int(i));
        // The options from CanDrop are passed on, not the caller's, since they may carry the peg
        // and vector flags.
        reverse = dragged.DropToDopsheetObject(set, &scene, &order, effective, targets, frame, passThrough, record,
                                               false);
    }
    long left = 0, top = 0, right = 0, bottom = 0;
    parts.descriptors->GetDragRectangle(left, top, right, bottom);
    // The right edge is included and the bottom edge is not: left 0, right 2, top 0, bottom 10
    // give 3 columns and 10 frames. The size is also reported when the handler dropped nothing.
    columns = unsigned(right - left + 1);
    frames = unsigned(bottom - top);
    nothing = reverse == nullptr;
    return reverse;
}

DB_MemFile* DD_DragUtilCmd::StoreSelection(const AS_CellIterator& it, const DD_DragMode& dragMode,
                                           const DD_DropMode& dropMode)
{
    const DD_CellItrDragAdapter dragged(it, dragMode);
    // A copy, so that forcing the write mode leaves the caller's options as they were.
    DD_DropMode mode = dropMode;
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    auto memory = std::make_unique<DB_MemFile>();
    {
        // The store works on the stream through a plain pointer. The inner block ends its life
        // before the stream is reset and handed to the caller.
        CPersistentStore store(memory.get(), true);
        StoreDragObjectToStore(store, dragged, mode);
    }
    memory->Reset();
    return memory.release();
}

DB_MemFile* DD_DragUtilCmd::StoreSelection(const CDopeSheetObj& scene, const AS_SPCompositionOrder& order,
                                           const AS_COVisIdxCol& levels, int firstFrame, int lastFrame,
                                           const DD_DragMode& dragMode, const DD_DropMode& dropMode)
{
    // The iterator only reads the scene and the order.
    AS_CellIterator it(const_cast<CDopeSheetObj*>(&scene), const_cast<AS_SPCompositionOrder*>(&order));
    it.SetSelection(levels, firstFrame, lastFrame);
    // front() must not be called on an empty list, so without levels no current position is set.
    if (!levels.empty())
        it.SetCurrentPos(firstFrame, levels.front());
    return StoreSelection(it, dragMode, dropMode);
}

UT_Command* DD_DragUtilCmd::LoadSelection(bool atCells, CAnimationSetObj* set, AS_CellIterator& it,
                                          CPersistentStore& store, const DD_DropMode& mode, bool passThrough,
                                          bool select, bool keepFlags, unsigned int& levels, unsigned int& frames,
                                          bool record)
{
    // Cleared first, so a block that cannot be read or is refused reports a size of 0 by 0.
    levels = 0;
    frames = 0;
    DD_DropMode dropMode = DD_CellItrDragAdapter::AsCellDrop(mode);
    std::unique_ptr<DD_DragObject> object(GetDragObjectFromStore(store, dropMode, keepFlags));
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(*object);
    if (!parts.descriptors || !parts.levels || !it.GetCompositionOrder() || !it.GetDopeSheet() || it.IsEmptySelection())
        return nullptr;

    // With atCells the selected columns come first, cut to the number of dragged levels; missing
    // ones are counted on from the left column. Columns 2 and 3 selected for four dragged levels
    // give 2, 3, 4 and 5, and for one level just 2. Without atCells the list starts empty, so all
    // are counted from the left.
    AS_COVisIdxCol columns;
    const AS_COVisIdx left = it.GetLeftIdx();
    if (atCells) {
        columns = DD_SelectedColumns(it);
        columns.resize(std::min<std::size_t>(columns.size(), parts.levels->CountLevel()));
    }
    for (unsigned i = unsigned(columns.size()); i < parts.levels->CountLevel(); ++i)
        columns.emplace_back(left.group, left.index + int(i));
    const std::string target = DD_CellItrDragAdapter::CreateCompareInfo(
        *it.GetCompositionOrder(), [&] {
            // The whole group is listed, not just the targets, because a column's index decides
            // where its code is looked up.
            AS_COVisIdxCol all;
            const int size = it.GetCompositionOrder()->GetVisibleSize(left.group);
            for (int i = 0; i < size; ++i)
                all.emplace_back(left.group, i);
            return all;
        }());
    // At the top-left cell the block is tested as a drop there, so a
    // picture goes into a drawing element as it does when dragged.
    const std::string source = parts.descriptors->GetDragCompareInfo();
    const DD_DropMode effective = atCells ? DD_CellItrDragAdapter::CanDrop(dropMode, source, target, columns)
                                          : DD_CellItrDragAdapter::CanDrop(dropMode, source, target, left);
    if (!effective.IsDrop())
        return nullptr;

    // Measured once the levels have accepted the block, so the counts are filled in even if the
    // handler then returns null.
    long l = 0, t = 0, r = 0, b = 0;
    parts.descriptors->GetDragRectangle(l, t, r, b);
    levels = unsigned(parts.levels->CountLevel());
    frames = unsigned(b - t);

    // The adapter owns the parts from here.
    const DD_CellItrDragAdapter dragged(static_cast<DD_DragLevelList*>(object->ReleaseDragDataObject()),
                                        static_cast<DD_DragLevelDescriptorList*>(object->ReleaseDragObjectDescriptor()),
                                        object->ReleaseDragBmpList());
    // The adapter and its lists go when this returns, so the handler must not keep references to
    // them in the command it builds.
    return dragged.DropToDopsheetObject(set, it.GetDopeSheet(), it.GetCompositionOrder(), effective, columns,
                                        it.GetTopFrame(), passThrough, record, select);
}
