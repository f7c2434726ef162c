// The operations the grid's and the element list's events ask of the logic:
// column and list reorders, cell relabelling, element visibility, the
// drag-exposure gesture, scrolling to an element and sounds picked from a
// cell's menu. Each edit is one undoable command.

#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_KeepPegsCommand.h"
#include "Service/Commands/DC_LevelOrderCommands.h"
#include "Service/Commands/DC_LipSyncCommands.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/Commands/DC_TimingCommands.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/SE_SoundBuffer.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace {

// Looks the text up in the "DS_DopeSheetViewImpl" context, the same one the QT_TRANSLATE_NOOP
// marks in this code name, so a label marked in one place and passed on as a plain pointer still
// finds its translation here.
UT_String GridEventTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", text));
}

// Hands the command to RunChanging and answers false without a project. SwitchLevel tests the
// scene but not the project, so for it this is the check that keeps a command from running with a
// null project.
bool GridEventRun(CAnimationSetObj* project, UT_Command& command, const UT_String& label)
{
    return project && DS_DopeSheetViewImpl::RunChanging(command, label);
}

// The name of the drawing the iterator's current cell shows within its
// element; empty without one.
UT_String GridEventCellLabel(const AS_CellIterator& cells)
{
    // An element whose type has no named cells gives null here and so ends with an empty label,
    // the same answer as a cell without a name.
    auto* named = dynamic_cast<AS_NamedCellLevelInterface*>(cells.GetCurrentLevelPtr());
    const int frame = cells.GetCurrentFrame();
    // The frame is cast to unsigned below, where -1 would turn into a huge index, so a negative
    // frame has to leave first.
    if (!named || frame < 0)
        return UT_String();
    AS_MediaName name;
    named->GetCellName(unsigned(frame), name);
    // A media name can hold several parts. The last one is taken: parts "A" and "B" give "B", and
    // a name without parts gives an empty string instead of a read past the list.
    return name.GetNames().empty() ? UT_String() : UT_String(name.GetNames().back());
}

// Blocks the grid's and its selection model's signals for one scope.
class GridSignalsBlocked
{
public:
    // blockSignals returns the state it replaces. Both old states are kept so that the destructor
    // can put back what it found.
    explicit GridSignalsBlocked(DS_DopeSheetGrid* grid)
        : m_grid(grid)
        , m_gridWas(grid->blockSignals(true))
        , m_selectionWas(grid->selectionModel()->blockSignals(true))
    {}
    // Puts the former states back instead of plain false, so a block that was already on around
    // this scope stays on after it.
    ~GridSignalsBlocked()
    {
        m_grid->selectionModel()->blockSignals(m_selectionWas);
        m_grid->blockSignals(m_gridWas);
    }
    // A copy would restore the signals a second time, at the end of its own life, so copying is
    // ruled out.
    GridSignalsBlocked(const GridSignalsBlocked&) = delete;
    GridSignalsBlocked& operator=(const GridSignalsBlocked&) = delete;

private:
    // Borrowed, not owned: the grid has to outlive the scope, since the destructor calls into it.
    DS_DopeSheetGrid* m_grid;
    bool m_gridWas;
    bool m_selectionWas;
};

} // namespace

// Routes one event by its kind. The kind also decides which fields of data count: two indexes for
// a reorder, a name for a rename or a sound, frames and positions for the exposure drag. A kind
// without a case is ignored.
void DS_DopeSheetViewImpl::DispatchGridEvent(const DS_LumwickGridUpdateData& data)
{
    switch (data.kind) {
    case DS_LumwickGridUpdateData::eGridReOrder:
        DopeSheetGridReorder(QT_TRANSLATE_NOOP("DS_DopeSheetViewImpl", "Reorder Element"), data.firstIndex,
                             data.secondIndex);
        // DopeSheetGridReorder refreshes the columns but not the element list, so the list is
        // reloaded here. The list's own reorder below does this itself.
        ReloadListBox();
        break;
    case DS_LumwickGridUpdateData::eRenameCell:
        RenameCell(data.name, data.renameExposure);
        break;
    case DS_LumwickGridUpdateData::eLevelVisible:
    case DS_LumwickGridUpdateData::eLevelHide: {
        const AS_SPCompositionOrder* order =
            GetCurrentDopeSheet() ? GetCurrentDopeSheet()->GetSPCompositionOrder() : nullptr;
        // firstIndex is a place in the composition order, and the order may have shrunk or be
        // missing. It is checked before it is turned into an id, because HideShowColumn works with
        // ids and has no index to check.
        if (!order || data.firstIndex < 0 || data.firstIndex >= order->GetSize())
            break;
        // Both kinds share this branch; the flag picks the direction as well as the undo label.
        const bool show = data.kind == DS_LumwickGridUpdateData::eLevelVisible;
        HideShowColumn({order->GetLevelId(data.firstIndex)}, show,
                       GridEventTr(show ? "Show Element" : "Hide Element"));
        break;
    }
    case DS_LumwickGridUpdateData::eListReOrder:
        DopeSheetListReorder(data.firstIndex, data.secondIndex);
        break;
    case DS_LumwickGridUpdateData::eFocusGrid:
        if (m_grid)
            m_grid->setFocus(Qt::OtherFocusReason);
        break;
    case DS_LumwickGridUpdateData::eStartDrag:
        StartCellDrag();
        break;
    case DS_LumwickGridUpdateData::eDropDrag:
        DropDrag(data);
        break;
    case DS_LumwickGridUpdateData::eUpdateDragExposure:
        // The target element is passed along but DragExposureCallBack leaves it unused: dragging
        // sideways does not change which element is edited.
        DragExposureCallBack(data.startPos.index, data.startFrame, data.target.index, data.targetFrame);
        break;
    case DS_LumwickGridUpdateData::eScrollToLevel:
        ScrollToLevel(data.firstIndex);
        break;
    case DS_LumwickGridUpdateData::eImportSound:
        ImportSound(data.name);
        break;
    default: break;
    }
}

// Moves one element, with its place given by node indexes in the composition order, and records
// the move as one step. With excludeSelf the command is handed this object as the one to leave
// out, for callers whose display already shows the move.
void DS_DopeSheetViewImpl::SwitchLevel(int from, int to, const UT_String& label, bool excludeSelf)
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    // A negative target is refused, but one that is too large passes and is clamped below: among 5
    // nodes a target of 9 becomes 4.
    if (!order || from < 0 || from >= order->GetSize() || to < 0)
        return;
    // Past the last node is after the last one.
    to = std::min(to, order->GetSize() - 1);
    // An element does not move into its own branch (onto itself or one of
    // its children): the order stays and no step is recorded.
    int end = from + 1;
    // The branch of an element is the run of deeper nodes right after it. With depths 0, 1, 1, 0
    // and from at 0, end stops at 3: targets 0 to 2 are refused and target 3 goes ahead.
    while (end < order->GetSize() && order->GetLevelDepth(end) > order->GetLevelDepth(from))
        ++end;
    if (to >= from && to < end)
        return;
    // A plain iterator made from the global one, so the command receives the current position
    // without being handed the shared object itself.
    AS_CellIterator cells = AS_GlobalCellIteratorObservable::GetInstance();
    DC_SwitchLevelCommand move(project, true, cells, {order->GetLevelId(from)}, from, to,
                               excludeSelf ? this : nullptr, scene->GetId());
    GridEventRun(project, move, label);
}

// Takes the label as an untranslated key; it is translated here, right before it becomes the name
// of the undo step.
void DS_DopeSheetViewImpl::DopeSheetGridReorder(const char* label, int from, int to)
{
    // The grid already shows the new order, so this object is not told.
    SwitchLevel(from, to, GridEventTr(label), true);
    // The header was moved back: the columns follow the scene.
    InternalUpdate();
}

void DS_DopeSheetViewImpl::DopeSheetListReorder(int from, int to)
{
    if (from == to)
        return;
    // Unlike the grid's path nobody is left out of the notice, so this object hears of the change
    // as well.
    SwitchLevel(from, to, GridEventTr("Reorder Element"), false);
    ReloadListBox();
}

// Changes the label at the current cell. On a sound element this sets the lip-sync name of the
// frame; on other elements it relabels the drawing, where renameExposure is passed on to the
// command.
void DS_DopeSheetViewImpl::RenameCell(const UT_String& label, bool renameExposure)
{
    CAnimationSetObj* project = Project();
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    AS_DopeSheetLevelObj* level = scene ? global.GetCurrentLevelPtr() : nullptr;
    if (!project || !level)
        return;
    // Sound comes first and leaves early, so the tests on empty and equal labels further down do
    // not apply to it: an empty label reaches the lip-sync command.
    if (AS_SoundLevel* sound = global.GetCurrentSoundLevelPtr()) {
        UT_String old;
        // The former name is read before the command is built, because the command takes both the
        // old and the new one.
        sound->GetLipSyncName(global.GetCurrentFrame(), old);
        DC_SetLipSyncNameCommand name(project, true, global, old, label, scene->GetId());
        GridEventRun(project, name, GridEventTr("Change Label"));
        return;
    }
    const UT_String old = GridEventCellLabel(global);
    // Together with the next test this keeps every empty label out: on a named cell it stops here,
    // and on an unnamed one both strings are empty and compare as equal.
    if (label.empty() && !old.empty())
        return;
    // Labels that differ only in letter case are the same label.
    if (label.ToQString().compare(old.ToQString(), Qt::CaseInsensitive) == 0)
        return;
    DC_ReLabelCellCommand relabel(project, true, global, label, scene->GetId(), renameExposure);
    GridEventRun(project, relabel, GridEventTr("Change Label"));
}

// Shows or hides the listed elements with a single command, so several of them come back with one
// undo. An empty list records nothing.
void DS_DopeSheetViewImpl::HideShowColumn(const std::vector<DopeSheetLevelId>& ids, bool show, const UT_String& label)
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    if (!project || !scene || ids.empty())
        return;
    AS_CellIterator cells = AS_GlobalCellIteratorObservable::GetInstance();
    DC_ShowLevelCommand command(project, true, ids, show, cells, scene->GetId());
    GridEventRun(project, command, label);
}

// Sets the exposure of the cell at startFrame so that it ends on lastFrame. element is a column
// among the visible ones of eGroup3, not a node index, and the unnamed parameter is the column
// under the pointer.
void DS_DopeSheetViewImpl::DragExposureCallBack(int element, long startFrame, int, long lastFrame)
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!project || !order)
        return;
    AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, element));
    // The gesture works on vector drawing and bitmap elements; sounds, media and other kinds leave
    // here unchanged.
    if (!level || (level->GetLevelType() != eVectorDrawingLevel && level->GetLevelType() != eBitmapLevel))
        return;
    auto* named = dynamic_cast<AS_NamedCellLevelInterface*>(level);
    if (!named)
        return;
    int start = int(startFrame);
    const int length = named->GetCurrentExposure(start);
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    // Two numberings meet here. The selection below uses the visible column, while the position is
    // given as eGroup1 with the node index, so the column is converted first.
    const int node = order->GetIdxFromVisIdx(AS_COVisIdx(AS_COVisIdx::eGroup3, element));
    cells.SetSelection(AS_COVisIdx::eGroup3, start, element, start, element);
    cells.SetCurrentPos(start, AS_COVisIdx(AS_COVisIdx::eGroup1, node));
    // The drag has to have started on exactly one cell with content; an empty frame has no
    // exposure to stretch.
    if (!cells.SelectionWithCells() || !cells.IsOneCellSelection())
        return;
    // Both ends count. From frame 4 to frame 9 the length is 9 - 4 + 1 = 6; dragging back above
    // the start gives 1, so a cell cannot shrink to nothing.
    const int newLength = lastFrame < start ? 1 : int(lastFrame) - start + 1;
    // The event may come with an end that leaves the length as it was; without this test such a
    // drag would still record a step.
    if (newLength == length)
        return;
    std::vector<int> timing;
    // Reads the timing of the start frame alone. The command needs an entry to work from, so an
    // empty result ends the gesture.
    named->GetRangeTiming(start, start, timing);
    if (timing.empty())
        return;
    DC_RestoreTimingCommand change(project, true, false, newLength, timing, 1, cells, scene->GetId());
    GridEventRun(project, change, GridEventTr("Change Exposure"));
}

// Makes the element's cell at the current frame the grid's current cell and brings it into view.
// index is a node of the composition order and is converted to a visible column first.
void DS_DopeSheetViewImpl::ScrollToLevel(int index)
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order || !m_grid || index < 0 || index >= order->GetSize())
        return;
    const AS_COVisIdx column = order->GetVisIdxFromIdx(AS_COVisIdx::eGroup3, index);
    // A node may have no column at the moment. Its converted index then falls outside the visible
    // range, and the grid keeps its cell and selection.
    if (column.index < 0 || column.index >= order->GetVisibleSize(AS_COVisIdx::eGroup3))
        return;
    const int frame = std::max(0, AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame());
    const bool framesAsRows = m_grid->IsFramesAsRows();
    // The grid can be turned. Frame 12 of column 3 is row 12, column 3 with frames as rows, and
    // row 3, column 12 otherwise.
    const int row = framesAsRows ? frame : column.index;
    const int col = framesAsRows ? column.index : frame;
    m_grid->clearSelection();
    m_grid->setCurrentCell(row, col);
    m_grid->ensureCellVisible(row, col);
}

// Puts a sound, looked up by name in the sound buffer factory, at the current frame. It needs a
// sound element as the current one; otherwise sound and buffer stay null and nothing happens.
void DS_DopeSheetViewImpl::ImportSound(const UT_String& name)
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SoundLevel* sound = scene ? global.GetCurrentSoundLevelPtr() : nullptr;
    SE_SoundBufferIntrf* buffer = sound ? SE_SoundBufferFactoryAbstract::GetSoundBuffer(name) : nullptr;
    if (!project || !buffer)
        return;
    // Held while the command copies it.
    const UT_SharedPtr<SE_SoundData> data = buffer->GetSoundData();
    DC_ImportSoundCommand import(project, true, global, global.GetCurrentFrame(), data.get(), nullptr,
                                 scene->GetId(), sound->GetLevelId());
    // Execute returns the command that takes the change back. Null means there is nothing to undo,
    // so no step is added.
    if (UT_Command* reverse = import.Execute())
        project->GetUndoRedoManager()->AddUndo(reverse, GridEventTr("Import Sound"));
    ComputeCurrentWaveForm(sound);
}

// Waveforms are computed for the buffer under the current frame, and just while thumbnails are
// shown. Callers may pass null, which DopeSheetImportSound relies on when no sound element was
// current.
void DS_DopeSheetViewImpl::ComputeCurrentWaveForm(AS_SoundLevel* sound)
{
    if (!m_showThumbnails || !sound)
        return;
    SE_SoundBufferIntrf* buffer = sound->GetBufferAt(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame());
    if (!buffer)
        return;
    GUT_ProgressWnd progress(m_owner, nullptr, true, Qt::WindowFlags());
    progress.setCaption(GridEventTr("Computing waveform..."));
    buffer->ComputeWaveForm(&progress);
}

// Tells whether the selected block may be changed as a whole: a single sound element that refuses
// the frame range makes the answer false for the full selection. StartCellDrag asks this before it
// starts.
bool DS_DopeSheetViewImpl::IsEditable() const
{
    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    if (!global.GetDopeSheet() || global.IsEmptySelection())
        return false;
    // Only sound elements refuse edits over part of a clip.
    for (const AS_CellIterator& at : DC_SelectedLevels(global))
        if (auto* sound = dynamic_cast<AS_SoundLevel*>(at.GetCurrentLevelPtr()))
            if (!sound->IsEditable(global.GetTopFrame(), global.GetBottomFrame()))
                return false;
    return true;
}

// Tells whether the selected frames hold nothing in any selected element. Without a scene the
// answer is true, and the first element with content ends the search.
bool DS_DopeSheetViewImpl::IsEmpty() const
{
    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    if (!global.GetDopeSheet())
        return true;
    const long top = global.GetTopFrame();
    const long bottom = global.GetBottomFrame();
    for (const AS_CellIterator& at : DC_SelectedLevels(global)) {
        if (const AS_DrawingLevelObj* drawings = at.GetCurrentDrawingLevelPtr()) {
            if (!drawings->IsEmpty(top, bottom))
                return false;
        } else if (const AS_MediaLinkLevelObj* media = at.GetCurrentMediaLinkLevelPtr()) {
            if (!media->IsEmpty(top, bottom))
                return false;
        } else if (auto* sound = dynamic_cast<const AS_SoundLevel*>(at.GetCurrentLevelPtr())) {
            if (!sound->IsEmpty(top, bottom))
                return false;
        } else if (at.GetCurrentLevelPtr()) {
            // An element of another kind has no test for emptiness here and counts as content. An
            // iterator without an element is passed over.
            return false;
        }
    }
    return true;
}

// Runs a whole drag from start to finish: DoDragAndDrop returns once the drop is done or given up.
// The flags set before it let the drop code know that the drag came from this sheet, and the code
// after it closes the undo step and selects the result.
void DS_DopeSheetViewImpl::StartCellDrag()
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    if (!project || !scene || !m_grid || !IsEditable())
        return;
    // Stays set until the dropped block has been selected, so each way out below that still has a
    // living object must clear it.
    m_deferDrop = true;
    m_sourceDeleted = false;
    // The modes of an earlier drag are cleared, since the options decide the undo label after the
    // drag.
    for (int kind : {DD_DropMode::eCopy, DD_DropMode::eMove, DD_DropMode::eLink})
        m_dragDropOptions.SetDrop(kind, false);
    DD_DropMode offered = DD_DropMode::DrawingTimingOnly();
    for (int kind : {DD_DropMode::eCopy, DD_DropMode::eMove, DD_DropMode::eLink})
        offered.SetDrop(kind, true);

    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Kept as a member because SelectDroppedBlock measures the dropped block from it once the drag
    // is over.
    m_dragSource = std::make_unique<AS_CellIterator>(global);
    // The cells taken away and dropped elsewhere are one step.
    auto step = std::make_unique<DC_SceneStep>(project, scene);
    DD_DragMode mode;
    // Frames count from 0, so with 60 frames a selection from 0 to 59 is the whole column.
    if (global.GetTopFrame() == 0 && global.GetBottomFrame() == GetNbFrame() - 1) {
        // The whole column: every drawing, also past the frames the grid shows.
        mode.SetAllDrawings(true);
        m_dragSource->SetSelection(0, global.GetLeftIdx(), std::max(global.GetBottomFrame(), scene->GetDSMaxRange()),
                                   global.GetRightIdx());
    }
    DD_CellItrDragAdapter object(*m_dragSource, mode);
    DD_DragSource drag;
    drag.SetNativeDragSource(DD_QtDragSource::ForWidget(drag, m_owner ? static_cast<QWidget*>(m_owner) : m_grid.data()));
    // The drag runs its own event loop, in which this object can be deleted. The guarded pointer
    // turns null then and is the one thing that may be asked about the object afterwards.
    QPointer<DS_DopeSheetViewImpl> self(this);
    m_dragInProgress = true;
    m_dropDone = false;
    const DD_DropMode done = drag.DoDragAndDrop(offered, object);
    // Captures nothing, so it can still be called after the object has gone. Copy is tested first,
    // then move, then link; null means no drop took place.
    const auto labelOf = [](const DD_DropMode& kind) {
        return kind.IsCopy()   ? QT_TRANSLATE_NOOP("DS_DopeSheetViewImpl", "&Copy")
               : kind.IsMove() ? QT_TRANSLATE_NOOP("DS_DopeSheetViewImpl", "Move")
               : kind.IsLink() ? QT_TRANSLATE_NOOP("DS_DopeSheetViewImpl", "link")
                               : nullptr;
    };
    if (!self) {
        // The sheet went during the drag; what the drop did stays one step.
        if (const char* label = labelOf(done))
            step->Close(GridEventTr(label));
        // Leaves without touching a member: they went with the object, the flags set above
        // included.
        return;
    }
    // A drop into this sheet stored its own options.
    if (!m_dropDone)
        m_dragDropOptions = done;
    m_dragInProgress = false;
    const char* label = labelOf(m_dragDropOptions);
    // Given up or refused: the step is released without being closed under a label, and the flag
    // is cleared for the next drag.
    if (!label) {
        step.reset();
        m_deferDrop = false;
        return;
    }
    step->Close(GridEventTr(label));
    // A drop into another target leaves no block in this grid to select.
    if (m_dropDone)
        SelectDroppedBlock();
    m_deferDrop = false;
}

// Selects the block where it landed, in the global iterator and in the grid, so that both agree.
void DS_DopeSheetViewImpl::SelectDroppedBlock()
{
    // The drop may have added frames or elements. Grid and list are brought up to date first, so
    // that the cells selected below exist.
    InternalUpdate();
    ReloadListBox();
    if (!m_grid || !m_dragSource || m_pendingDrop.index < 0)
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // The block keeps the size of its source. Frames 3 to 7 of columns 1 to 2 are 5 high and 2
    // wide; dropped at frame 10, column 4, they cover frames 10 to 14 and columns 4 to 5.
    const int height = m_dragSource->GetBottomFrame() - m_dragSource->GetTopFrame() + 1;
    const int width = m_dragSource->GetRightIdx().index - m_dragSource->GetLeftIdx().index + 1;
    const int top = int(m_pendingDropFrame);
    const int left = m_pendingDrop.index;
    global.SetSelection(AS_COVisIdx::eGroup3, top, left, top + height - 1, left + width - 1);
    global.SetCurrentPos(top, AS_COVisIdx(AS_COVisIdx::eGroup3, left));
    {
        // The global selection is already final. With signals on, clearing and selecting would
        // come back as selection changes for half-finished states.
        GridSignalsBlocked block(m_grid);
        m_grid->clearSelection();
        if (m_grid->IsFramesAsRows()) {
            m_grid->selectCells(top, left, top + height - 1, left + width - 1);
            m_grid->setCurrentCell(top, left);
        } else {
            m_grid->selectCells(left, top, left + width - 1, top + height - 1);
            m_grid->setCurrentCell(left, top);
        }
    }
    // Sent after the signals are back on, so observers hear once, about the finished selection.
    global.UpdateAllObserver(this, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
}
