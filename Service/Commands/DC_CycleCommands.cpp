/*
 * Repeats a selected block of cells directly below itself and returns one command that takes all
 * the repetitions away. The cycle stores the block once and pastes it from memory several times;
 * the duplication inserts cells and then gives them new drawings with copied content. Both work on
 * a copy of the held iterator, leave the source frames where they are, and move the global
 * selection and announce the timing after their changes when asked to notify.
 */
#include "Service/Commands/DC_CycleCommands.h"

#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Does nothing without a project or its notification proxy. The observers get a copy of the
// iterator.
void NotifyTiming(CAnimationSetObj* set, AS_DopeSheetObserverInterface* origin, const AS_CellIterator& it)
{
    if (AS_DopeSheetNotifProxy* proxy = set ? set->GetDopeSheetNotifProxy() : nullptr)
        proxy->NotifyTiming(origin, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(it));
}

// DC_DuplicateFrames calls this after copying its selection to the global iterator, so that the
// observers find the new selection there.
void TellCellIteratorObservers()
{
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(nullptr, data);
}

} // namespace

// Cycles.

DC_CycleCommand::DC_CycleCommand(CAnimationSetObj* set, const AS_CellIterator& selection, const AS_DopeSheetId& scene,
                                 int cycles)
    : DC_Command(set, true, scene)
    // Below one cycle the removal range of the reverse would turn over.
    , m_repetitions(std::max(cycles, 1) - 1)
    , m_selection(selection)
{}

// For frames 4 to 7 and 3 cycles, the block is pasted twice from frame 8, 4 frames each time, and
// the reverse removes frames 8 to 15.
UT_Command* DC_CycleCommand::Execute()
{
    if (m_selection.IsEmptySelection())
        return nullptr;
    AS_CellIterator work(m_selection);
    DD_DropMode options = DD_DropMode::DrawingTimingOnly();
    // Stored as for undo: the block names its drawings, it copies none.
    std::unique_ptr<DB_MemFile> block(
        DD_DragUtilCmd::StoreSelection(m_selection, DD_DragMode(true, false, false), options));
    if (!block)
        return nullptr;
    const int top = m_selection.GetTopFrame();
    const int bottom = m_selection.GetBottomFrame();
    const AS_COVisIdx left = m_selection.GetLeftIdx();
    const AS_COVisIdx right = m_selection.GetRightIdx();
    // The repetitions go under the selection, from its left column.
    work.SetSelection(bottom + 1, left, bottom + 1, left);
    work.SetCurrentPos(bottom + 1, left);
    // A cycle past an element's end grows it with empty cells up to there;
    // undo gives each element its own length back.
    std::vector<std::unique_ptr<UT_Command>> lengths;
    // The lengths are recorded before the first paste, while each element still has its own.
    for (const AS_CellIterator& at : DC_SelectedLevels(m_selection))
        lengths.push_back(std::make_unique<DC_SetCellCountCommand>(
            m_animationSet, m_notify, at, DC_SetCellCountCommand::CellCount(at), GetSceneId()));

    DD_DropMode pasting = DD_DropMode::DrawingTimingOnly();
    pasting.SetWriteMode(DD_DropMode::eInsert);
    unsigned int height = 0;
    for (int i = 0; i < m_repetitions; ++i) {
        // Each pass reads the block from its beginning; without the rewind the second paste would
        // start at the end of the data.
        block->Reset();
        CPersistentStore store(block.get(), true);
        unsigned int levels = 0;
        unsigned int frames = 0;
        // The undo command of the single paste is dropped, because one removal over the whole
        // pasted range replaces them all.
        delete DD_DragUtilCmd::LoadSelection(true, m_animationSet, work, store, pasting, false, false, true, levels,
                                             frames, true);
        height = frames;
    }

    if (m_notify) {
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        // The global selection is put on the source block, not on the pasted frames.
        global.SetSelection(top, left, bottom, right);
        global.SetCurrentPos(top, right);
        NotifyTiming(m_animationSet, nullptr, work);
    }

    DD_DropMode reversed;
    pasting.Reverse(reversed);
    reversed.SetFunction(DD_DropMode::eCreateKeyframe, true);
    const int pasted = m_repetitions * int(height);
    // One cycle pastes nothing, so the removal gets an empty selection and the reverse has only
    // the lengths to put back.
    if (pasted > 0)
        work.SetSelection(bottom + 1, left, bottom + pasted, right);
    else
        work.SetEmptySelection();
    work.SetCurrentPos(bottom + 1, left);
    return DC_WithCellCounts(new DC_RemoveCellsCommand(m_animationSet, m_notify, work, reversed, GetSceneId(), -1, true),
                             std::move(lengths));
}

// Duplicated frames.

DC_DuplicateFrames::DC_DuplicateFrames(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                                       const AS_CellIterator& selection, const AS_COVisIdxCol& columns, int copies)
    : DC_Command(set, notify, scene)
    , m_selection(selection)
    , m_columns(columns)
    , m_copies(copies)
{}

// The held selection is rebound after the base has made the scene current; Execute copies its
// working iterator from it.
void DC_DuplicateFrames::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_selection);
}

// For frames 2 to 4 and 2 copies, each pass inserts 3 frames at frame 5, so the second pass pushes
// the first copy down to 8 to 10. The sources lie above the insertion point and keep their frame
// numbers.
UT_Command* DC_DuplicateFrames::Execute()
{
    AS_SPCompositionOrder* order = GetCompOrder();
    if (!order || m_selection.IsEmptySelection() || m_copies < 1)
        return nullptr;
    auto reverse = std::make_unique<UT_ComplexCommand>();
    AS_CellIterator work(m_selection);
    const int top = m_selection.GetTopFrame();
    const int height = m_selection.GetBottomFrame() - top + 1;
    const int below = top + height;
    const AS_COVisIdx left = m_selection.GetLeftIdx();
    const AS_COVisIdx right = m_selection.GetRightIdx();
    const AS_COVisIdx current = m_selection.GetCurrentPos().visIdx;

    for (int copy = 0; copy < m_copies; ++copy) {
        // The cursor is set again in each pass, because the loop over the columns moves it.
        work.SetCurrentPos(below, current);
        work.SetSelection(below, left, below, right);
        DC_CreateCellsCommand cells(m_animationSet, false, unsigned(height), false, work,
                                    DD_DropMode::DrawingTimingOnly(), GetSceneId(), false);
        std::unique_ptr<UT_Command> undo(cells.Execute());
        // The copies' drawings go with their cells when this is undone.
        DC_DrawingSelection copies;
        for (const AS_COVisIdx& column : m_columns) {
            auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(column));
            if (!level)
                continue;
            for (int i = 0; i < height; ++i) {
                AS_DopeSheetDrawingObj* source = level->GetDrawing(unsigned(top + i));
                // A frame without a drawing gets no new one in the copy.
                if (!source)
                    continue;
                // The cursor goes to the target cell first, since the new drawing is made through
                // the iterator; the cell is then pointed at the new id.
                work.SetCurrentPos(below + i, column);
                AS_DopeSheetDrawingObj* made = work.CreateDrawing(nullptr);
                if (!made)
                    continue;
                level->SetCellDrawingId(made->GetDrawingId(), unsigned(below + i), 1);
                copies.AddDrawing(work, made->GetDrawingId());
                // A source without content still gets a new drawing for its copy, just with
                // nothing copied into it.
                if (GR_DrawingObj* content = source->GetDrawingObj()) {
                    GR_DrawingObj* copied = nullptr;
                    DB_CopyObject(content, copied, level->GetPalettes(), GetSceneId());
                    made->SetDrawingObj(copied);
                }
            }
        }
        if (!undo)
            continue;
        if (copies.IsEmpty()) {
            reverse->AddCommand(undo.release());
            continue;
        }
        // Members run last to first: the cells go, then their drawings.
        auto* both = new UT_ComplexCommand;
        both->AddCommand(new DC_RemoveDrawingCommand(m_animationSet, copies, false, work, GetSceneId()));
        both->AddCommand(undo.release());
        // The copies are undone last to first as well, so each removal finds its frames where its
        // own pass inserted them.
        reverse->AddCommand(both);
    }

    if (m_notify) {
        // The new selection covers all the copies: with top 2, height 3 and 2 copies it runs from
        // 5 to 10.
        m_selection.SetSelection(below, left, top + height + m_copies * height - 1, right);
        m_selection.SetCurrentPos(m_selection.GetBottomFrame(), current);
        AS_GlobalCellIteratorObservable::GetInstance().CopySelection(m_selection);
        TellCellIteratorObservers();
        NotifyTiming(m_animationSet, nullptr, m_selection);
    }
    return reverse.release();
}

// Timing announcements.

DC_DopeSheetNotifyTiming::DC_DopeSheetNotifyTiming(CAnimationSetObj* set, AS_DopeSheetObserverInterface* origin,
                                                   const AS_CellIterator& it)
    : DC_DopeSheetObserversUpdate(set, origin, AS_DopeSheetUpdateData::eTimingChanged)
    , m_it(it)
{}

UT_Command* DC_DopeSheetNotifyTiming::Execute()
{
    NotifyTiming(m_animationSet, m_origin, m_it);
    // The reverse is the same announcement, so it is repeated on undo and on redo.
    return new DC_DopeSheetNotifyTiming(m_animationSet, m_origin, m_it);
}
