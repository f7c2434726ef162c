/*
 * Replaces, relabels and lip-syncs cells, with DC_ReplaceCellsCommand as the reverse of all three
 * commands. Its constructor stores the range as it stands, so a reverse must be built before any
 * cell changes. Execute builds its own reverse that way, then clears the range, runs the embedded
 * command and loads the stored cells. The embedded command carries what stored cells cannot undo:
 * the drawings that a relabelling or lip-sync created.
 */
#include "Service/Commands/DC_ReplaceCellsCommands.h"

#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Commands/DC_PegSnapshot_p.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <algorithm>
#include <memory>

namespace {

void NotifyTiming(CAnimationSetObj* set, const AS_CellIterator& cells)
{
    if (AS_DopeSheetNotifProxy* proxy = set ? set->GetDopeSheetNotifProxy() : nullptr)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, cells);
}

// The options of the reverse of a relabelling: overwrite, blanking.
DD_DropMode RelabelReverseMode()
{
    // The replacing constructor picks the delete kind again from the write mode, so overwrite is
    // the setting that decides there.
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    mode.SetDeleteKind(DD_DropMode::eDeleteBlanks);
    return mode;
}

// Clearing one relabelled cell keeps its frame and the element's rotation.
DD_DropMode ClearCellMode()
{
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetDeleteKind(DD_DropMode::eDeleteBlanks);
    return mode;
}

// The current level's frames first to first + count - 1.
AS_CellIterator FramesOfCurrentLevel(const AS_CellIterator& it, int first, int count)
{
    // Works on a copy, so the caller's position and selection stay put. First 4 and count 3 select
    // frames 4 to 6; a count of 0 still selects frame 4.
    AS_CellIterator range(it);
    const AS_COVisIdx level = it.GetCurrentPos().visIdx;
    range.SetCurrentPos(first, level);
    range.SetSelection(level.group, first, level.index, first + std::max(count, 1) - 1, level.index);
    return range;
}

} // namespace

// Replacing.

DC_ReplaceCellsCommand::DC_ReplaceCellsCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& range,
                                               DD_DropMode mode, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(range)
    , m_user(AS_GlobalCellIteratorObservable::GetInstance())
    , m_mode(mode)
{
    const DD_DropMode clipboard = DD_DropMode::GetClipBoardDefault();
    m_mode.SetNameConflictMode(clipboard.GetNameConflictMode());
    m_mode.SetPegToVec(clipboard.IsPegToVec());
    // The delete kind follows the write mode and overrides the one passed in; with a write mode
    // not listed here the caller's kind stays.
    switch (m_mode.GetWriteMode()) {
    case DD_DropMode::eInsert: m_mode.SetDeleteKind(2); break;
    case DD_DropMode::eOverwrite: m_mode.SetDeleteKind(1); break;
    case DD_DropMode::eDrawingsOnly: m_mode.SetDeleteKind(0); break;
    case DD_DropMode::eMergeDrawings: m_mode.SetDeleteKind(3); break;
    default: break;
    }
    // The cells are captured here, at construction, not when the command runs. In drawings-only
    // mode or with an empty selection nothing is stored, and Execute then has nothing to load.
    if (m_mode.GetWriteMode() != DD_DropMode::eDrawingsOnly && !m_it.IsEmptySelection()) {
        m_saved.reset(DD_DragUtilCmd::StoreSelection(m_it, DD_DragMode(true), m_mode));
        // Pegs and bones need a snapshot only when the mode covers their functions and the range
        // will be cleared.
        if ((m_mode.IsAnyPegFunction() || m_mode.IsAnyBoneFunction())
            && m_mode.GetDeleteKind() != DD_DropMode::eDeleteLeavesCells) {
            m_pegs = std::make_unique<DC_PegSnapshot>(m_it);
            if (m_pegs->IsEmpty())
                m_pegs.reset();
        }
        // Records the length of the whole level, not of the range, so that Execute can bring the
        // level back to exactly that many cells.
        for (const AS_CellIterator& at : DC_SelectedLevels(m_it))
            if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(at.GetCurrentLevelPtr()))
                m_lengths.emplace_back(level->GetLevelId(), level->GetCells().size());
    }
}

DC_ReplaceCellsCommand::~DC_ReplaceCellsCommand() = default;

// Takes ownership. Null is accepted, as when an embedded command had no reverse to give, and then
// nothing extra runs.
void DC_ReplaceCellsCommand::SetEmbeddedCommand(UT_Command* command)
{
    m_embedded.reset(command);
}

int DC_ReplaceCellsCommand::GetSize()
{
    return 224 + int(m_saved ? m_saved->GetLength() : 0) + (m_embedded ? m_embedded->GetSize() : 0)
           + (m_pegs ? m_pegs->GetSize() : 0);
}

// The embedded command has a context of its own, which must be restored before Execute runs it.
void DC_ReplaceCellsCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
    if (m_embedded)
        m_embedded->RestoreContext();
}

UT_Command* DC_ReplaceCellsCommand::Execute()
{
    DD_DropMode reversed;
    m_mode.Reverse(reversed);
    // Has to come before the clearing below: the constructor reads the cells, and later it would
    // store blanks in place of what undo needs.
    auto* reverse = new DC_ReplaceCellsCommand(m_animationSet, m_notify, m_it, reversed, GetSceneId());
    // The range as it was on entry, kept for the peg restore at the end, whatever the steps
    // between do to m_it.
    const AS_CellIterator range(m_it);

    if (m_mode.GetDeleteKind() != DD_DropMode::eDeleteLeavesCells && !m_it.IsEmptySelection()) {
        const int top = m_it.GetTopFrame();
        // Both ends count: frames 3 to 7 give 5.
        const int n = m_it.GetBottomFrame() - top + 1;
        DD_DropMode clearing = m_mode;
        clearing.SetNameConflictMode(DD_DropMode::GetClipBoardDefault().GetNameConflictMode());
        for (const AS_CellIterator& at : DC_SelectedLevels(m_it))
            if (AS_CellLevelInterface* cells = at.GetCellLevel())
                cells->DeleteCells(top, n, clearing);
    }
    // Runs between clearing and loading. On undo the new drawings go once the range no longer
    // shows them; on redo the reverse of that removal runs before the cells that refer to them are
    // loaded.
    if (m_embedded)
        reverse->SetEmbeddedCommand(m_embedded->Execute());
    if (m_saved) {
        // Rewound before and after the load, so that each run reads the stored cells from their
        // start.
        m_saved->Reset();
        CPersistentStore store(m_saved.get(), true);
        unsigned int levels = 0;
        unsigned int frames = 0;
        // The reverse made above already covers what the drop changes.
        delete DD_DragUtilCmd::LoadSelection(true, m_animationSet, m_it, store, m_mode, false, false, true, levels,
                                             frames, true);
        m_saved->Reset();
        // Saved frames past a level's end come back as blank cells: those go.
        // Blank cells that ended the level and were not written back (a
        // reload stops at the last drawing) come again.
        DD_DropMode removing = DD_DropMode::DrawingTimingOnly();
        removing.SetDeleteKind(DD_DropMode::eDeleteRemoves);
        for (const AS_CellIterator& at : DC_SelectedLevels(m_it)) {
            auto* level = dynamic_cast<AS_DrawingLevelObj*>(at.GetCurrentLevelPtr());
            if (!level)
                continue;
            for (const auto& [id, length] : m_lengths) {
                // With a recorded length of 10 and 8 cells now, 2 blanks are added from frame 8,
                // and the next test moves on.
                const AS_DrawingLevelObj::CellVector& cells = level->GetCells();
                if (id == level->GetLevelId() && cells.size() < length)
                    level->CreateCells(int(cells.size()), true, int(length - cells.size()));
                if (id != level->GetLevelId() || cells.size() <= length)
                    continue;
                // With a recorded length of 10 and 13 cells now, frames 10 to 12 are removed if
                // all three are blank; a single filled one keeps them all.
                if (std::all_of(cells.begin() + std::ptrdiff_t(length), cells.end(),
                                [](const CDopeSheetCellObj& cell) { return cell == CDopeSheetCellObj(); }))
                    level->DeleteCells(int(length), int(cells.size() - length), removing, false);
            }
        }
        // Comes last, to override what the clearing and the load did to the keys.
        if (m_pegs)
            m_pegs->Restore(range);
    } else if (!m_it.IsEmptySelection()) {
        // With no stored cells to select, the selection shrinks to the top left cell of the range.
        m_it.SetCurrentPos(m_it.GetTopFrame(), m_it.GetLeftIdx());
        m_it.SetSelectionToCurrentPos();
    }
    if (m_notify) {
        // Gives back the selection the user had when this command was built, which need not be the
        // range it changed.
        AS_GlobalCellIteratorObservable::GetInstance().CopySelection(m_user);
        NotifyTiming(m_animationSet, AS_CellIterator(m_it));
    }
    return reverse;
}

// Relabelling.

DC_ReLabelCellCommand::DC_ReLabelCellCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                             const AS_MediaName& name, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_name(name)
{}

DC_ReLabelCellCommand::DC_ReLabelCellCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                             const UT_String& name, const AS_DopeSheetId& scene,
                                             bool restOfExposure)
    : DC_Command(set, notify, scene)
    , m_restOfExposure(restOfExposure)
    , m_it(it)
{
    // The single label becomes the first name, the one Execute looks at; an empty label therefore
    // clears the cells.
    m_name.AddName(name);
}

void DC_ReLabelCellCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_ReLabelCellCommand::Execute()
{
    AS_NamedCellLevelInterface* level = m_it.GetNamedCellLevel();
    if (!level)
        return nullptr;
    AS_CellIterator range(m_it);
    int first = 0;
    int count = 0;
    if (m_restOfExposure) {
        const int frame = m_it.GetCurrentFrame();
        int start = frame;
        // The call moves start back to the first frame of the exposure. At frame 7 of an exposure
        // that starts at 5 and lasts 6, the rest is 6 - 2 = 4 frames, 7 to 10; the count never
        // falls below 1.
        const int length = level->GetCurrentExposure(start);
        first = frame;
        count = std::max(1, length - (frame - start));
        range = FramesOfCurrentLevel(m_it, first, count);
    } else {
        first = m_it.GetTopFrame();
        count = m_it.GetBottomFrame() - first + 1;
    }

    std::unique_ptr<DC_ReplaceCellsCommand> reverse;
    // Built before the loop, while the cells still hold their old labels. With m_withoutReverse
    // set, Execute returns null although the cells are changed.
    if (!m_withoutReverse)
        reverse = std::make_unique<DC_ReplaceCellsCommand>(m_animationSet, m_notify, range, RelabelReverseMode(),
                                                           GetSceneId());
    DC_DrawingSelection created;
    const bool empty = m_name.GetNames().empty() || m_name.GetNames().front().empty();
    for (int frame = first; frame < first + count; ++frame) {
        if (empty) {
            level->DeleteCells(frame, 1, ClearCellMode());
        } else if (level->CanCreateDrawing()) {
            const UT_String& label = m_name.GetNames().front();
            // Looked up for each frame, so a new label makes one drawing: the first frame creates
            // it and the later ones find it.
            DopeSheetDrawingId id = level->FindDrawing(label);
            if (id == AS_NoDrawingId) {
                id = level->CreateDrawing(label);
                created.AddDrawing(m_it, id);
            }
            level->SetCellDrawingId(id, unsigned(frame), 1);
        } else {
            // A level that cannot create drawings takes the whole media name instead of a drawing
            // id.
            level->SetCellName(m_name, 0, unsigned(frame), 1);
        }
    }
    // Only drawings made in this run are listed, so undo leaves alone those that already existed.
    if (reverse && !created.IsEmpty())
        reverse->SetEmbeddedCommand(
            new DC_RemoveDrawingCommand(m_animationSet, created, m_notify, range, GetSceneId()));
    if (m_notify) {
        AS_GlobalCellIteratorObservable::GetInstance().CopySelection(m_it);
        // Reports the range really changed, which for the rest of an exposure can differ from the
        // selection restored above.
        NotifyTiming(m_animationSet, AS_CellIterator(range));
    }
    return reverse.release();
}

// Lip-sync.

DC_ApplyLipsync::DC_ApplyLipsync(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const Mouths& mouths,
                                 const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_mouths(mouths)
{}

int DC_ApplyLipsync::GetSize()
{
    int size = 104;
    for (const auto& [apply, name] : m_mouths)
        size += int(name.size()) + 8;
    return size;
}

void DC_ApplyLipsync::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_ApplyLipsync::Execute()
{
    AS_NamedCellLevelInterface* level = m_it.GetNamedCellLevel();
    if (!level)
        return nullptr;
    // Entry k of the mouths belongs to frame k, counted from 0 whatever the current frame is. The
    // reverse covers all these frames, skipped ones included.
    const AS_CellIterator range = FramesOfCurrentLevel(m_it, 0, int(m_mouths.size()));
    auto* reverse = new DC_ReplaceCellsCommand(m_animationSet, m_notify, range, RelabelReverseMode(), GetSceneId());
    DC_DrawingSelection created;
    for (std::size_t k = 0; k < m_mouths.size(); ++k) {
        // Given (true, A), (false, B) and (true, empty), frame 0 shows A, frame 1 keeps its cell
        // and frame 2 is cleared.
        const auto& [apply, name] = m_mouths[k];
        if (!apply)
            continue;
        if (name.empty()) {
            level->DeleteCells(int(k), 1, DD_DropMode::DrawingTimingOnly());
            continue;
        }
        DopeSheetDrawingId id = level->FindDrawing(name);
        // A mouth used on several frames is created at its first use and found after that, so it
        // is listed for removal once.
        if (id == AS_NoDrawingId && level->CanCreateDrawing()) {
            id = level->CreateDrawing(name);
            created.AddDrawing(m_it, id);
        }
        level->SetCellDrawingId(id, unsigned(k), 1);
    }
    if (!created.IsEmpty())
        reverse->SetEmbeddedCommand(
            new DC_RemoveDrawingCommand(m_animationSet, created, m_notify, range, GetSceneId()));
    if (m_notify) {
        AS_GlobalCellIteratorObservable::GetInstance().CopySelection(m_it);
        NotifyTiming(m_animationSet, AS_CellIterator(range));
    }
    return reverse;
}
