/*
 * Edits the timing of the selected columns, with each command returning the one that undoes it.
 * Creating cells or frames is undone by a removal, and a removal by a command that saved the cells
 * beforehand. Because an edit can leave a level longer than it was, cell-count commands join the
 * reverse to restore its length. Complex commands run their members last to first, so what must
 * happen first is added last. Reverses that save content have to be built before the cells are
 * deleted, and notices go out after the edit.
 */
#include "Service/Commands/DC_CellCommands.h"

#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Commands/DC_PegSnapshot_p.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Config.h"

#include <algorithm>
#include <set>

// Gives one copy of the iterator per selected column, placed at the selection's top frame. The
// commands loop over these because the level getters of an iterator answer for its current
// position.
std::vector<AS_CellIterator> DC_SelectedLevels(const AS_CellIterator& it)
{
    std::vector<AS_CellIterator> levels;
    for (const AS_COVisIdx& column : DD_SelectedColumns(it)) {
        AS_CellIterator at(it);
        at.SetCurrentPos(it.GetTopFrame(), column);
        levels.push_back(at);
    }
    return levels;
}

namespace {

// A missing set or proxy means that nobody is told; it is no error.
void NotifyTiming(CAnimationSetObj* set, AS_DopeSheetUpdateData::enNotifKind kind, const AS_CellIterator& cells)
{
    if (AS_DopeSheetNotifProxy* proxy = set ? set->GetDopeSheetNotifProxy() : nullptr)
        proxy->NotifyTiming(nullptr, kind, cells);
}

// The reverse of a removal that edited peg keys with the cells: the cells
// go back, then the pegs as they were; redoing repeats the very removal.
class UndoCellsAndPegsCommand : public DC_Command
{
public:
    // The peg snapshot is taken here from the live scene, so the command has to be built before
    // the removal edits the keys.
    UndoCellsAndPegsCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                            std::unique_ptr<DC_AddCellsCommand> cells, const AS_CellIterator& removed,
                            const DD_DropMode& mode, int frameLimit, bool dropFlag)
        : DC_Command(set, notify, scene)
        , m_cells(std::move(cells))
        , m_pegs(removed)
        , m_removed(removed)
        , m_mode(mode)
        , m_frameLimit(frameLimit)
        , m_dropFlag(dropFlag)
    {}

    UT_Command* Execute() override
    {
        // The drop's own reverse would not carry the peg part: the removal
        // below is rebuilt instead.
        delete m_cells->Execute();
        m_pegs.Restore(m_removed);
        // The new removal gets the original selection, mode and limit, not the wider range that
        // was saved, and will build a fresh reverse when it runs.
        return new DC_RemoveCellsCommand(m_animationSet, m_notify, m_removed, m_mode, GetSceneId(), m_frameLimit,
                                         m_dropFlag);
    }

    int GetSize() override { return m_cells->GetSize() + m_pegs.GetSize(); }

    void RestoreContext() override
    {
        DC_Command::RestoreContext();
        InitCellIterator(m_removed);
        // The held command is run by this one and not by the undo history, so its context has to
        // be restored by hand.
        m_cells->RestoreContext();
    }

private:
    std::unique_ptr<DC_AddCellsCommand> m_cells;
    DC_PegSnapshot m_pegs;
    AS_CellIterator m_removed;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
    int m_frameLimit;
    bool m_dropFlag;
};

} // namespace

// A level's length.

DC_SetCellCountCommand::DC_SetCellCountCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& level,
                                               std::size_t count, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_level(level)
    , m_count(count)
{}

void DC_SetCellCountCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_level);
}

std::size_t DC_SetCellCountCommand::CellCount(const AS_CellIterator& level)
{
    const auto* drawings = dynamic_cast<const AS_DrawingLevelObj*>(level.GetCurrentLevelPtr());
    // A level that is not a drawing level counts as 0 before and after an edit, so it never
    // appears to have grown.
    return drawings ? drawings->GetCells().size() : 0;
}

UT_Command* DC_SetCellCountCommand::Execute()
{
    auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(m_level.GetCurrentLevelPtr());
    if (!drawings)
        return nullptr;
    const std::size_t now = drawings->GetCells().size();
    // Null here means that nothing changed and there is nothing to undo, the same answer as for a
    // level without drawings.
    if (now == m_count)
        return nullptr;
    if (now > m_count) {
        const auto& cells = drawings->GetCells();
        // Shortening is refused unless the whole tail is empty, because the reverse remembers only
        // a number and could not bring exposures back. Going from 12 cells to 8, cells 8 to 11
        // must be empty, and those four are then deleted.
        if (!std::all_of(cells.begin() + std::ptrdiff_t(m_count), cells.end(),
                         [](const CDopeSheetCellObj& cell) { return cell.IsEmpty(); }))
            return nullptr;
        DD_DropMode erase = DD_DropMode::DrawingTimingOnly();
        erase.SetDeleteKind(0);
        erase.SetFunction(DD_DropMode::eCells, true);
        drawings->DeleteCells(int(m_count), int(now - m_count), erase, false);
    } else {
        // Growing appends at the end: from 8 cells to 12, four are created starting at index 8.
        drawings->CreateCells(int(now), false, int(m_count - now));
    }
    if (m_notify)
        NotifyTiming(m_animationSet, AS_DopeSheetUpdateData::eTimingChanged, m_level);
    return new DC_SetCellCountCommand(m_animationSet, m_notify, m_level, now, GetSceneId());
}

// Creating cells.

DC_CreateCellsCommand::DC_CreateCellsCommand(CAnimationSetObj* set, bool notify, unsigned int count,
                                             bool createDrawings, const AS_CellIterator& it, const DD_DropMode& mode,
                                             const AS_DopeSheetId& scene, bool sameNotify)
    : DC_Command(set, notify, scene)
    , m_target(it)
    , m_source(it)
    , m_count(count)
    , m_createDrawings(createDrawings)
    , m_mode(mode)
    , m_sameNotify(sameNotify)
{}

void DC_CreateCellsCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_source);
    InitCellIterator(m_target);
}

UT_Command* DC_CreateCellsCommand::Execute()
{
    const int top = m_source.GetTopFrame();
    // The target is worked out from the untouched source on each run, so running the command again
    // does not build on an earlier result.
    m_target = m_source;
    if (!m_source.IsEmptySelection()) {
        const AS_COVisIdx left = m_source.GetLeftIdx();
        const AS_COVisIdx right = m_source.GetRightIdx();
        // The height comes from the count, not from the selection: with top 5 and a count of 3 the
        // target is frames 5 to 7, even if one frame was selected.
        m_target.SetSelection(left.group, top, left.index, top + int(m_count) - 1, right.index);
        m_target.SetCurrentPos(top, left);
    }

    DC_DrawingSelection drawings;
    // Levels that grew past their end up to the top frame get their length
    // back with the undo.
    std::vector<std::unique_ptr<UT_Command>> lengths;
    const bool initialise = UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::ePrepareNewCellDrawing, true);
    for (const AS_CellIterator& at : DC_SelectedLevels(m_source)) {
        AS_CellLevelInterface* cells = at.GetCellLevel();
        if (!cells || m_count == 0)
            continue;
        // Must be read before the insertion, as the old length cannot be told from the level
        // afterwards.
        const std::size_t before = DC_SetCellCountCommand::CellCount(at);
        cells->CreateCells(top, true, int(m_count));
        // Inserting within a level adds exactly m_count cells; more than that means it was padded.
        // A level of 4 cells given 2 at frame 10 ends with 12, above 4 + 2, so its length of 4 is
        // kept for the undo.
        if (DC_SetCellCountCommand::CellCount(at) > before + m_count)
            lengths.push_back(std::make_unique<DC_SetCellCountCommand>(
                m_animationSet, m_sameNotify ? m_notify : !m_notify, at, before, GetSceneId()));
        AS_NamedCellLevelInterface* named = at.GetNamedCellLevel();
        // Levels that cannot make drawings, or a command not asked to, keep the plain new cells.
        if (!m_createDrawings || !named || !named->CanCreateDrawing())
            continue;
        // Each new frame gets a drawing of its own; with top 5 and a count of 3 they go to frames
        // 5, 6 and 7.
        for (unsigned i = 0; i < m_count; ++i) {
            const DopeSheetDrawingId id = named->CreateDrawing();
            named->SetCellDrawingId(id, unsigned(top) + i);
            if (initialise)
                named->InitDrawing(id);
            // The record lets the reverse take away these drawings along with their cells.
            drawings.AddDrawing(at, id);
        }
    }

    if (m_notify)
        NotifyTiming(m_animationSet, AS_DopeSheetUpdateData::eTimingChanged, m_target);
    DD_DropMode reversed;
    m_mode.Reverse(reversed);
    // When m_sameNotify is false the reverse gets the opposite notify flag, so a step that ran
    // silently inside a larger command still announces its undo.
    UT_Command* removal = DC_CreateRemoveCellsAndDrawingsCommand(m_animationSet, m_sameNotify ? m_notify : !m_notify,
                                                                 m_target, reversed, drawings, GetSceneId());
    return DC_WithCellCounts(removal, std::move(lengths));
}

// Takes over both arguments and returns the reverse itself when no length needs restoring. With a
// null reverse the lengths are dropped.
UT_Command* DC_WithCellCounts(UT_Command* reverse, std::vector<std::unique_ptr<UT_Command>> lengths)
{
    if (lengths.empty() || !reverse)
        return reverse;
    // Members run last to first: the reverse, then the lengths.
    auto* both = new UT_ComplexCommand;
    // The lengths are added first so that they run last: DC_SetCellCountCommand refuses to shorten
    // a level while the tail still shows drawings, which it may do until the removal has run.
    for (auto& length : lengths)
        both->AddCommand(length.release());
    both->AddCommand(reverse);
    return both;
}

UT_Command* DC_CreateRemoveCellsAndDrawingsCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                                   const DD_DropMode& mode, const DC_DrawingSelection& drawings,
                                                   const AS_DopeSheetId& scene)
{
    // The mode is copied because the caller's is const and the removal needs settings of its own.
    DD_DropMode removal = mode;
    removal.SetAllPegFunctions(false);
    removal.SetFunction(DD_DropMode::eCreateKeyframe, true);
    removal.SetNameConflictMode(2);
    auto* cells = new DC_RemoveCellsCommand(set, notify, it, removal, scene, -1, true);
    if (drawings.IsEmpty())
        return cells;
    // Members run last to first: the cells go, then their drawings.
    auto* both = new UT_ComplexCommand;
    // The drawings are removed only after the cells that show them.
    both->AddCommand(new DC_RemoveDrawingCommand(set, drawings, notify, it, scene));
    both->AddCommand(cells);
    return both;
}

// Removing cells.

DC_RemoveCellsCommand::DC_RemoveCellsCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                             const DD_DropMode& mode, const AS_DopeSheetId& scene, int frameLimit,
                                             bool dropFlag)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_mode(mode)
    , m_frameLimit(frameLimit)
    , m_dropFlag(dropFlag)
{
    m_mode.SetNameConflictMode(2);
}

void DC_RemoveCellsCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

// Builds the undo of a removal by saving the cells, so it must run while they are still there. The
// result may be a plain restore, a restore with pegs, or either of them grouped with level
// lengths.
UT_Command* DC_RemoveCellsCommand::GetReverseCommand()
{
    DD_DropMode reversed;
    m_mode.Reverse(reversed);
    const int top = m_it.GetTopFrame();
    // Frames 5 to 7 give 3; an empty selection gives 0.
    const int n = m_it.IsEmptySelection() ? 0 : m_it.GetBottomFrame() - top + 1;
    int reach = 0;
    // The deletion may touch a different number of frames in each level, so the longest stretch is
    // taken for all of them.
    for (const AS_CellIterator& at : DC_SelectedLevels(m_it))
        if (AS_CellLevelInterface* cells = at.GetCellLevel())
            reach = std::max(reach, cells->ComputeDeleteCellsRange(top, n, m_mode, m_frameLimit));
    AS_CellIterator saved(m_it);
    if (reach > 0) {
        const AS_COVisIdx left = m_it.GetLeftIdx();
        // With top 5 and a reach of 4, frames 5 to 8 are saved even if the selection ended at 7.
        saved.SetSelection(left.group, top, left.index, top + reach - 1, m_it.GetRightIdx().index);
    } else {
        // With nothing to delete the selection is emptied, which makes DC_AddCellsCommand store
        // nothing.
        saved.SetEmptySelection();
    }
    auto cells = std::make_unique<DC_AddCellsCommand>(m_animationSet, m_notify, saved, reversed, DD_DragMode(true),
                                                      GetSceneId(), m_dropFlag);
    // Peg and bone keys move with removed cells; the saved cells do not
    // hold them.
    std::unique_ptr<UT_Command> reverse;
    // The peg snapshot is left out when the mode edits no peg or bone keys, or when the deletion
    // leaves the cells as they are.
    if ((!m_mode.IsAnyPegFunction() && !m_mode.IsAnyBoneFunction())
        || m_mode.GetDeleteKind() == DD_DropMode::eDeleteLeavesCells)
        reverse = std::move(cells);
    else
        reverse = std::make_unique<UndoCellsAndPegsCommand>(m_animationSet, m_notify, GetSceneId(), std::move(cells),
                                                            m_it, m_mode, m_frameLimit, m_dropFlag);
    // The saved cells reach as far as the element's keys run, past the end
    // of its cells: put back, they leave it no longer than it was.
    auto group = std::make_unique<UT_ComplexCommand>();
    for (const AS_CellIterator& at : DC_SelectedLevels(m_it)) {
        const std::size_t count = DC_SetCellCountCommand::CellCount(at);
        // The cast is needed because CellCount gives 0 for other levels, which would pass the
        // comparison. A drawing level of 6 cells with top 5 and a reach of 4 qualifies, 6 being
        // below 9, so its length of 6 is restored after the cells.
        if (dynamic_cast<const AS_DrawingLevelObj*>(at.GetCurrentLevelPtr()) && count < std::size_t(top + reach))
            group->AddCommand(new DC_SetCellCountCommand(m_animationSet, m_notify, at, count, GetSceneId()));
    }
    if (group->IsEmpty())
        return reverse.release();
    // Members run newest first: the cells go back before the counts.
    group->AddCommand(reverse.release());
    return group.release();
}

UT_Command* DC_RemoveCellsCommand::Execute()
{
    // Comes before any deletion, since building the reverse is what saves the cells.
    UT_Command* reverse = GetReverseCommand();
    // This kind deletes nothing, so no notice is sent, but the caller still gets a reverse.
    if (m_mode.GetDeleteKind() == DD_DropMode::eDeleteLeavesCells)
        return reverse;
    const int top = m_it.GetTopFrame();
    const int n = m_it.IsEmptySelection() ? 0 : m_it.GetBottomFrame() - top + 1;
    // Clones of a peg or a bone share their keys: those go once.
    std::set<AS_CommonLevelId> shared;
    for (const AS_CellIterator& at : DC_SelectedLevels(m_it)) {
        AS_CellLevelInterface* cells = at.GetCellLevel();
        AS_DopeSheetLevelObj* level = at.GetCurrentLevelPtr();
        if (!cells || !level)
            continue;
        const AS_DopeSheetLevelType kind = level->GetLevelType();
        // The insertion fails for an id already seen, so a second clone is skipped; deleting again
        // would take further keys out of the shared set.
        if ((kind == ePegLevel || kind == eBoneLevel) && !shared.insert(level->GetCommonLevelId()).second)
            continue;
        cells->DeleteCells(top, n, m_mode, m_frameLimit);
    }
    if (m_notify)
        NotifyTiming(m_animationSet, AS_DopeSheetUpdateData::eCellsRemoved, m_it);
    return reverse;
}

// Putting cells back.

DC_AddCellsCommand::DC_AddCellsCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                       const DD_DropMode& mode, const DD_DragMode& dragMode,
                                       const AS_DopeSheetId& scene, bool dropFlag)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_mode(mode)
    , m_dropFlag(dropFlag)
{
    const DD_DropMode clipboard = DD_DropMode::GetClipBoardDefault();
    // These two settings come from the clipboard defaults and replace the caller's. They are set
    // before the selection is stored, because storing takes the mode too.
    m_mode.SetNameConflictMode(clipboard.GetNameConflictMode());
    m_mode.SetFunction(DD_DropMode::eExposureExtension, clipboard.IsFunction(DD_DropMode::eExposureExtension));
    // The cells are saved now, not when the command runs, so they must still be in the scene. An
    // empty selection leaves m_saved null.
    if (!m_it.IsEmptySelection())
        m_saved.reset(DD_DragUtilCmd::StoreSelection(m_it, dragMode, m_mode));
}

DC_AddCellsCommand::~DC_AddCellsCommand() = default;

int DC_AddCellsCommand::GetSize()
{
    return int(m_saved ? m_saved->GetLength() : 0) + 156;
}

void DC_AddCellsCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_AddCellsCommand::Execute()
{
    // With nothing saved there is nothing to load, and the reverse is a removal over the same
    // empty selection.
    if (!m_saved)
        return new DC_RemoveCellsCommand(m_animationSet, m_notify, m_it, m_mode, GetSceneId(), -1, m_dropFlag);
    // The store is reset before the load and again after it, so that the command can be run more
    // than once from the same saved data.
    m_saved->Reset();
    CPersistentStore store(m_saved.get(), true);
    unsigned int levels = 0;
    unsigned int frames = 0;
    // The loading code makes the reverse itself; the level and frame counts it takes are not used
    // here.
    UT_Command* reverse = DD_DragUtilCmd::LoadSelection(true, m_animationSet, m_it, store, m_mode, true, m_notify,
                                                        true, levels, frames, m_dropFlag);
    m_saved->Reset();
    return reverse;
}

// Adding frames.

DC_AddFramesCommand::DC_AddFramesCommand(CAnimationSetObj* set, bool notify, unsigned int count,
                                         unsigned int startFrame, const AS_CellIterator& it, bool unused,
                                         DD_DropMode mode, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_count(count)
    , m_start(startFrame)
    , m_it(it)
    , m_unused(unused)
    , m_mode(mode)
{}

void DC_AddFramesCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_AddFramesCommand::Execute()
{
    AS_CellIterator removed(m_it);
    const int top = m_it.GetTopFrame();
    if (!m_it.IsEmptySelection()) {
        const AS_COVisIdx left = m_it.GetLeftIdx();
        // With top 5 and a count of 3 the undo removes frames 5 to 7, however many frames the
        // selection spans.
        removed.SetSelection(left.group, top, left.index, top + int(m_count) - 1, m_it.GetRightIdx().index);
        removed.SetCurrentPos(top, left);
    }
    DD_DropMode reversed;
    m_mode.Reverse(reversed);
    reversed.SetFunction(DD_DropMode::eCreateKeyframe, true);
    // It can be built ahead of the insertion because it holds only the range; the cells are saved
    // when it runs.
    auto* remove = new DC_RemoveCellsCommand(m_animationSet, m_notify, removed, reversed, GetSceneId(), -1, true);

    // Frames inserted past a level's end grow it with empty cells up to
    // them, which taking the frames out again leaves: the reverse gives
    // the level its length back.
    auto reverse = std::make_unique<UT_ComplexCommand>();
    const int current = m_it.GetCurrentPos().visIdx.index;
    for (const AS_CellIterator& at : DC_SelectedLevels(m_it))
        if (at.GetCurrentPos().visIdx.index >= current)
            if (AS_CellLevelInterface* cells = at.GetCellLevel()) {
                const std::size_t count = DC_SetCellCountCommand::CellCount(at);
                cells->CreateCells(int(m_start), true, int(m_count));
                // Both tests are needed: the level must have grown, and the start must lie past
                // its old end. With 4 cells, inserting at frame 10 records the length 4, while
                // inserting at frame 4 does not, as removing the new frames already brings it
                // back.
                if (count < DC_SetCellCountCommand::CellCount(at) && int(count) < int(m_start))
                    reverse->AddCommand(new DC_SetCellCountCommand(m_animationSet, m_notify, at, count, GetSceneId()));
            }
    if (m_notify) {
        // The application's selection is updated before the notice, so observers that read it find
        // the new one.
        AS_GlobalCellIteratorObservable::GetInstance().CopySelection(m_it);
        NotifyTiming(m_animationSet, AS_DopeSheetUpdateData::eTimingChanged, m_it);
    }
    if (reverse->IsEmpty()) {
        reverse.reset();
        // No level was padded, so the removal alone is the whole reverse.
        return remove;
    }
    // Members run newest first: the frames go before the counts.
    reverse->AddCommand(remove);
    return reverse.release();
}

// Moving the current cell.

DC_SetCellPositionAndSelectionCmd::DC_SetCellPositionAndSelectionCmd(CAnimationSetObj* set, bool notify,
                                                                     const AS_CellIterator& it,
                                                                     const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
{}

void DC_SetCellPositionAndSelectionCmd::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_SetCellPositionAndSelectionCmd::Execute()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // The reverse takes its state from the global iterator, not from m_it, so it must be made
    // before the global one is moved.
    auto* reverse = new DC_SetCellPositionAndSelectionCmd(m_animationSet, m_notify, global, GetSceneId());
    const CSelection& position = m_it.GetCurrentPos();
    global.SetCurrentPos(position.frame, position.visIdx);
    // Only the columns of m_it's selection are used; the rows collapse to the current frame. An
    // iterator at frame 7 selecting frames 5 to 7 leaves just frame 7 selected.
    if (m_it.IsEmptySelection())
        global.SetSelectionToCurrentPos();
    else
        global.SetSelection(position.frame, m_it.GetLeftIdx(), position.frame, m_it.GetRightIdx());
    if (m_notify) {
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
        // Two groups are told: those watching the global iterator, then those watching the timing,
        // who receive a copy of the new position.
        global.UpdateAllObserver(nullptr, data);
        NotifyTiming(m_animationSet, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(global));
    }
    return reverse;
}
