// The exposure sheet's edits of timing and of its elements: exposures,
// cycles, media extension, blank frames and cells, new drawings and pages,
// new elements, clones, duplicated frames and the element order. Each is
// one undo step under its label.

#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_ExtendExposureDlg.h"
#include "GUI/ExposureSheet/DS_RenameDlg.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_CycleCommands.h"
#include "Service/Commands/DC_DrawingNameCommands.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_PageCommands.h"
#include "Service/Commands/DC_TimingCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSpinBox>

#include <algorithm>
#include <vector>

namespace {

// Changes how long drawings are held, inserts cells and frames, and adds, clones and reorders
// elements. The methods check the shared global iterator for a project, a scene and a fitting
// element, build a command and hand it to Run, which goes through RunChanging. Where a command
// needs a different range than the user's selection, that range is set on a copy of the iterator.
// The helpers that measure an exposure do move the shared iterator to the selection's top-left
// cell. MediaExtend alone changes its element first and records a snapshot afterwards, and the
// reordering goes through DopeSheetGridReorder.
UT_String TrExposure(const char* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

// Where new pegs, cameras and effects can be seen. It says the same after
// every one added, so the user can turn it off ("Don't show this again").
void NoticeNewElementsHidden(const char* text)
{
    UT_AnnoyingInfoMessage(TrExposure(text));
}

// The current element's named cells when it is a drawing, image, media or
// page element and the selection holds cells; else null.
AS_NamedCellLevelInterface* ExposureLevel(const AS_CellIterator& cells)
{
    if (!CAnimationSetObj::s_pAS || !cells.GetDopeSheet() || cells.IsEmptySelection())
        return nullptr;
    AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
    // A missing element is treated as a sound element, which falls to the default case and gives
    // null. That spares a separate null check.
    switch (level ? level->GetLevelType() : eSoundLevel) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case eMediaLinkLevel:
    case ePageLevel: break;
    default: return nullptr;
    }
    // Testing for cells takes the exposure sheet's kind of iterator, so a temporary one is built
    // from the selection.
    if (!AS_DopeSheetCellIterator(cells).SelectionWithCells())
        return nullptr;
    return dynamic_cast<AS_NamedCellLevelInterface*>(level);
}

// The length of the exposure at the selection's top-left cell, the
// iterator moved there.
int ExposureAtTopLeft(AS_CellIterator& cells, AS_NamedCellLevelInterface& level)
{
    // This moves the iterator passed in. Callers hand over the shared one and read its current
    // frame afterwards, so they rely on the move.
    cells.TopLeft();
    int frame = cells.GetCurrentFrame();
    return level.GetCurrentExposure(frame);
}

// The element under the iterator's current position when it names its
// cells; else null.
AS_NamedCellLevelInterface* ExposureNamedCellsAt(const AS_CellIterator& cells)
{
    if (!CAnimationSetObj::s_pAS || !cells.GetDopeSheet())
        return nullptr;
    return dynamic_cast<AS_NamedCellLevelInterface*>(cells.GetCurrentLevelPtr());
}

// A frame shows a drawing when its cell name has parts and the last part is not empty. Negative
// frames are turned away first, as the cast to unsigned would make them huge.
bool ExposureShowsDrawing(AS_NamedCellLevelInterface& level, int frame)
{
    if (frame < 0)
        return false;
    AS_MediaName name;
    level.GetCellName(unsigned(frame), name);
    return !name.GetNames().empty() && !name.GetNames().back().empty();
}

// Whether some frame from 0 to `last` shows a drawing.
bool ExposureShowsDrawingUpTo(AS_NamedCellLevelInterface& level, int last)
{
    // Searches upwards from `last`, so a drawing held just above is found quickly. A negative
    // `last` skips the loop and gives false.
    for (int frame = last; frame >= 0; --frame)
        if (ExposureShowsDrawing(level, frame))
            return true;
    return false;
}

// Runs the command through the project's undo manager under the label.
bool Run(UT_Command& command, const char* label)
{
    return DS_DopeSheetViewImpl::RunChanging(command, TrExposure(label));
}

// The main window's duplicate multiplier, 1 without one.
int DuplicateMultiplier()
{
    // The spin box is looked up by its object name in each top-level window, and the first one
    // found decides. Its value is raised to at least 1, so 0 still gives one duplicate.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* spin = window->findChild<QSpinBox*>(QStringLiteral("duplicateMultiplier_spinBox")))
            return std::max(1, spin->value());
    return 1;
}

// The element kinds a cycle repeats: vector, image, media and page.
bool IsCycleKind(const AS_DopeSheetLevelObj* level)
{
    if (!level)
        return false;
    // These numbers are values of the element type enum and have to follow it if its order
    // changes.
    const int kind = int(level->GetLevelType());
    return kind == 0 || kind == 1 || kind == 5 || kind == 9;
}

// The media-link element under the selection, with the selected frames.
AS_MediaLinkLevelObj* MediaUnderSelection(int& top, int& count)
{
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_MediaLinkLevelObj* level =
        CAnimationSetObj::s_pAS && cells.GetDopeSheet() ? cells.GetCurrentMediaLinkLevelPtr() : nullptr;
    // Both outputs are filled in even when the result is null. The count includes both ends:
    // frames 3 to 7 give 5.
    top = cells.GetTopFrame();
    count = cells.GetBottomFrame() - top + 1;
    // Being a media-link element is not enough; a media sequence must also lie under the selected
    // frames.
    return level && level->GetMediaSequenceUnderSeq(top, count) ? level : nullptr;
}

// Lengthens or shortens the exposure at the selection's top-left cell by `delta`, whatever else is
// selected. The command takes the new total length, not the difference: a drawing held for 4
// frames gives 5 for +1 and 3 for -1.
void ChangeExposureBy(int delta)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_NamedCellLevelInterface* level = ExposureLevel(global);
    if (!level)
        return;
    const int length = ExposureAtTopLeft(global, *level);
    // An exposure of one frame cannot get shorter, since the result would be no frames at all.
    if (delta < 0 && length < 2)
        return;
    // The copy is taken after ExposureAtTopLeft has moved the shared iterator, so it starts on the
    // right cell. Narrowing the copy to that cell leaves the user's selection at its full size.
    AS_CellIterator cells(global);
    const int frame = global.GetCurrentFrame();
    std::vector<int> timing;
    // Only the timing of the one frame is read. An empty result means there is nothing to hold
    // longer or shorter.
    level->GetRangeTiming(frame, frame, timing);
    if (timing.empty())
        return;
    cells.SetSelectionToCurrentPos();
    DC_RestoreTimingCommand change(CAnimationSetObj::s_pAS, true, false, length + delta, timing, 1, cells,
                                   global.GetDopeSheet()->GetId());
    Run(change, delta > 0 ? "Add Exposure" : "Remove Exposure");
}

} // namespace

void DS_DopeSheetViewImpl::AddExposure()
{
    ChangeExposureBy(1);
}

void DS_DopeSheetViewImpl::RemoveExposure()
{
    ChangeExposureBy(-1);
}

// Sets the exposure to `frames`, a total length and not an increase. Zero does nothing, and a
// negative number asks the user, with the present length filled in. Cancelling the dialog changes
// nothing.
void DS_DopeSheetViewImpl::DopeSheetAddExposure(int frames)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_NamedCellLevelInterface* level = ExposureLevel(global);
    if (!level || frames == 0)
        return;
    const int length = ExposureAtTopLeft(global, *level);
    if (frames < 0) {
        CExposureDialog dialog(m_owner);
        dialog.SetFrames(length);
        if (dialog.Exec() != 1)
            return;
        frames = dialog.GetFrames();
    }
    const int frame = global.GetCurrentFrame();
    std::vector<int> timing;
    level->GetRangeTiming(frame, frame, timing);
    if (timing.empty())
        return;
    // Unlike the one-frame steps, this passes the number of selected frames and the whole
    // selection. With frames 2 to 5 selected the number is 4.
    DC_RestoreTimingCommand change(CAnimationSetObj::s_pAS, true, false, frames, timing,
                                   global.GetBottomFrame() - global.GetTopFrame() + 1, global,
                                   global.GetDopeSheet()->GetId());
    Run(change, "Change Exposure");
}

// Extends a drawing down to the end of the selection, or to a frame the user enters. False means
// there was nothing to extend: no element with named cells, no drawing at or above the cell, or a
// selection ending inside the block. True is also returned when the user cancels or enters a frame
// before the block, as the request has been dealt with.
bool DS_DopeSheetViewImpl::SetExposureTo()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    global.TopLeft();
    // From here on a copy is used, so the range set further down does not alter the shared
    // selection.
    AS_DopeSheetCellIterator cells(global);
    AS_NamedCellLevelInterface* level = ExposureNamedCellsAt(cells);
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!level || !project)
        return false;
    int top = cells.GetTopFrame();
    bool ask = false;
    if (cells.SelectionWithCells()) {
        // A single filled cell gives no end frame to extend to, so only then is the user asked. A
        // larger selection supplies the end itself.
        ask = cells.IsOneCellSelection();
    } else {
        // An empty cell extends the drawing above it.
        while (top >= 0 && !ExposureShowsDrawing(*level, top))
            --top;
        if (top < 0)
            return false;
    }
    // Take a drawing at frame 3 held for one frame, with blank frames 8 to 10 selected: the search
    // above stops at 3, the bottom is 10, and the new length is 10 - 3 + 1 = 8.
    int bottom = cells.GetBottomFrame();
    int start = top;
    const int length = level->GetCurrentExposure(start);
    if (ask) {
        DS_ExtendExposureDlg dialog(start, m_owner);
        // The dialog counts frames from 1 and the code from 0, hence the +1 here and the -1 when
        // the answer is read. Frame 9 is shown as 10.
        dialog.SetFrame(bottom + 1);
        if (dialog.Exec() != 1)
            return true;
        bottom = dialog.GetFrame() - 1;
    } else if (bottom < start + length) {
        // Cells that end inside the block leave nothing to extend it over.
        return false;
    }
    // Only an answer from the dialog can lead here, by naming a frame before the block. No length
    // could be made of it.
    if (bottom < start)
        return true;
    // The command works on one column, from the start of the block to the new end, with the
    // current cell on the start.
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    cells.SetSelection(start, column, bottom, column);
    cells.SetCurrentPos(start, column);
    std::vector<int> timing;
    level->GetRangeTiming(start, start, timing);
    DC_RestoreTimingCommand change(project, true, true, bottom - start + 1, timing, 1, cells,
                                   global.GetDopeSheet()->GetId());
    Run(change, "Change Exposure");
    return true;
}

// Says whether SetExposureTo has a drawing to extend, and whether it would ask for the end frame.
// Both outputs are cleared first, so an early return reports neither.
void DS_DopeSheetViewImpl::UpdateSetExposureTo(bool& enabled, bool& oneCell) const
{
    enabled = oneCell = false;
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    AS_NamedCellLevelInterface* level = ExposureNamedCellsAt(cells);
    if (!level || cells.IsEmptySelection())
        return;
    const int top = cells.GetTopFrame();
    // A drawing anywhere from the top frame up to frame 0 is enough, matching the upward search in
    // SetExposureTo. oneCell also needs the drawing on the top frame itself, as a blank cell never
    // opens the dialog.
    enabled = ExposureShowsDrawingUpTo(*level, top);
    oneCell = enabled && ExposureShowsDrawing(*level, top) && cells.IsOneCellSelection();
}

void DS_DopeSheetViewImpl::CreateCycle(int cycles)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    // The element kind is judged at the current position only, not over every selected column.
    if (!project || !global.GetDopeSheet() || !IsCycleKind(global.GetCurrentLevelPtr()))
        return;
    // One cycle is the selection as it stands: nothing to repeat or record.
    if (cycles < 2 || !AS_DopeSheetCellIterator(global).SelectionWithCells())
        return;
    DC_CycleCommand cycle(project, global, global.GetDopeSheet()->GetId(), cycles);
    Run(cycle, "Create Cycle");
}

bool DS_DopeSheetViewImpl::CanExtendMedia() const
{
    int top = 0;
    int count = 0;
    // Uses the same lookup as MediaExtend, so the two agree on when the action is possible. The
    // frame range is not needed here.
    return MediaUnderSelection(top, count) != nullptr;
}

void DS_DopeSheetViewImpl::MediaExtend()
{
    int top = 0;
    int count = 0;
    AS_MediaLinkLevelObj* level = MediaUnderSelection(top, count);
    if (!level)
        return;
    // The snapshot first: the change is made here and recorded after.
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    auto snapshot =
        std::make_unique<DC_MediaCommand>(CAnimationSetObj::s_pAS, true, cells, cells.GetDopeSheet()->GetId());
    // When the sequence cannot be extended, the unused snapshot is freed by its unique_ptr and no
    // undo step is made.
    if (!level->ExtendSequenceUnderSeq(top, count))
        return;
    // AddUndo is given a unique_ptr to the base command type, so the snapshot is moved into one
    // before the call.
    std::unique_ptr<UT_Command> recorded(snapshot.release());
    CAnimationSetObj::s_pAS->GetUndoRedoManager()->AddUndo(recorded, TrExposure("Reset Media"));
    // The element was changed directly and not by running a command, so the timing change has to
    // be announced here. This comes last, when the change is already recorded.
    CAnimationSetObj::s_pAS->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged,
                                                                    AS_CellIterator(cells));
}

// Inserts frames across every column the grid shows, not only the selected ones. Without a grid
// the number of columns is unknown, and nothing is done.
void DS_DopeSheetViewImpl::DopeSheetAddFrame(unsigned count, int frame, bool flag)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project || !global.GetDopeSheet() || !m_grid || frame < 0)
        return;
    // Elements are the grid's columns when frames are rows, and its rows otherwise.
    const int columns = m_grid->IsFramesAsRows() ? m_grid->numCols() : m_grid->numRows();
    if (columns < 1)
        return;
    AS_CellIterator cells(global);
    // A strip one frame high over all columns: five of them give indices 0 to 4. It is set on the
    // copy, so the user's selection stays.
    cells.SetSelection(AS_COVisIdx::eGroup3, frame, 0, frame, columns - 1);
    cells.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup3, 0));
    DC_AddFramesCommand add(project, true, count, unsigned(frame), cells, flag, DD_DropMode(),
                            global.GetDopeSheet()->GetId());
    Run(add, "Insert Blank Cell");
}

void DS_DopeSheetViewImpl::DopeSheetAddEmptyCell(const DD_DropMode& mode, unsigned count, bool atSelection)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project || !global.GetDopeSheet() || global.IsEmptySelection())
        return;
    AS_DopeSheetCellIterator cells(global);
    // To insert after the selection, the whole rectangle moves down one frame and keeps its size:
    // frames 4 to 6 become 5 to 7. With atSelection the cells go in where the selection is.
    if (!atSelection)
        cells.SetSelection(cells.GetTopFrame() + 1, cells.GetLeftIdx(), cells.GetBottomFrame() + 1,
                           cells.GetRightIdx());
    DC_CreateCellsCommand insert(project, true, count, false, cells, mode, global.GetDopeSheet()->GetId(), true);
    Run(insert, "Insert Blank Cell");
}

void DS_DopeSheetViewImpl::DopeSheetCreateNamedCell(const DD_DropMode& mode, unsigned count, bool atSelection)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project || !global.GetDopeSheet() || global.IsEmptySelection())
        return;
    AS_DopeSheetCellIterator cells(global);
    if (!atSelection) {
        // Here the target becomes a single cell, one frame after the current one, while
        // DopeSheetAddEmptyCell shifts the whole selection. With atSelection the full selection is
        // kept.
        cells.NextFrameUnbounded();
        cells.SetSelectionToCurrentPos();
    }
    DC_CreateCellsCommand insert(project, true, count, true, cells, mode, global.GetDopeSheet()->GetId(), true);
    Run(insert, "Create Numbered Cell");
}

// Unlike the two inserts above, this needs a cell element at the current position and does not ask
// for a selection. The page always goes to one cell, even when several are selected.
void DS_DopeSheetViewImpl::DopeSheetCreateCellAndDrawing(const DD_DropMode& mode, unsigned count, bool atSelection)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project || !global.GetDopeSheet() || !global.GetCellLevel())
        return;
    AS_CellIterator at(global);
    if (!atSelection) {
        // The page goes after the current frame, or after the scene's last one.
        const int frame = UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eBool42, true)
                              ? global.GetCurrentPos().frame + 1
                              : global.GetMaxVisibleRange() + 1;
        at.SetCurrentPos(frame, global.GetCurrentPos().visIdx);
    }
    at.SetSelectionToCurrentPos();
    DC_CreatePageCommand create(project, true, count, true, at, mode, global.GetDopeSheet()->GetId());
    Run(create, "Insert Cell");
}

void DS_DopeSheetViewImpl::DopeSheetAddLevel(unsigned count, const UT_String& name, int kind, int factoryValue)
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    if (!scene)
        return;
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The new element is placed relative to the current position, and `kind` must be a valid
    // element type, as the cast does not check it.
    DC_CreateLevelCommand create(Project(), true, count, name, static_cast<AS_DopeSheetLevelType>(kind), false,
                                 cells.GetCurrentPos().visIdx, factoryValue, scene->GetId(), true);
    // The hint is given only after the command has succeeded, and only for the three kinds named
    // here.
    if (Run(create, "Add an Element") && (kind == ePegLevel || kind == eCameraLevel || kind == eEffectLevel))
        NoticeNewElementsHidden("The new element(s) you added do not show in the exposure sheet or the Drawing "
                                "View. To see and change them, open the Camera View (Window > Camera View) or the "
                                "Timeline (Window > Timeline).\n[E1065]");
}

void DS_DopeSheetViewImpl::DopeSheetAddFxLevel(unsigned count, const UT_String& name, int effectType)
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    if (!scene)
        return;
    // One effect goes over the current element, which it then acts on.
    const AS_COVisIdx current =
        AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
    // The number of elements is noted before the command, so that comparing it afterwards shows
    // whether anything was added, whichever of the two commands ran.
    const int before = scene->GetNumberOfLevel();
    if (count == 1 && current.index >= 0) {
        DC_CreateEffectAroundCommand create(Project(), true, name, effectType, current, scene->GetId());
        Run(create, "Add an Element");
    } else {
        // Taken for several effects at once, or when no element is current. These are placed from
        // column 0 and not around an element.
        DC_CreateEffectCommand create(Project(), true, name, static_cast<int>(count), effectType,
                                      AS_COVisIdx(AS_COVisIdx::eGroup3, 0), scene->GetId());
        Run(create, "Add an Element");
    }
    // The hint speaks of the new effects: with none made, it is not given.
    if (scene->GetNumberOfLevel() == before)
        return;
    NoticeNewElementsHidden("The new effect(s) you added do not show in the exposure sheet or the Drawing View. "
                            "To see and change them, open the Camera View (Window > Camera View) or the "
                            "Timeline (Window > Timeline).\n[E1066]");
}

void DS_DopeSheetViewImpl::CloneColumn()
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    if (!scene || !IsClonable())
        return;
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    DC_CloneLevelCommand clone(Project(), true, cells, scene->GetId(), cells.GetCurrentLevelId());
    Run(clone, "Clone Element");
}

void DS_DopeSheetViewImpl::FrameDeepCopy()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project || !global.GetDopeSheet() || global.IsEmptySelection())
        return;
    // One entry per selected element, taken from the positions DC_SelectedLevels yields. The
    // multiplier is read from the main window only when the command is built, so it is the value
    // shown at that moment.
    AS_COVisIdxCol columns;
    for (const AS_CellIterator& at : DC_SelectedLevels(global))
        columns.push_back(at.GetCurrentPos().visIdx);
    DC_DuplicateFrames duplicate(project, true, global.GetDopeSheet()->GetId(), global, columns, DuplicateMultiplier());
    Run(duplicate, "Duplicate Frame");
}

// The element order: the undoable reorder of the grid, this object left out
// of its notification, then the grid, the element list and the selection
// again.

namespace {

// Moves the current element to the column `target`. Out-of-range targets and the element's own
// place are refused here, so callers can pass the neighbouring column without testing for the
// ends.
void MoveCurrentElement(DS_DopeSheetViewImpl& logic, int target, const char* label)
{
    CDopeSheetObj* scene = logic.GetCurrentDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    const int from = logic.GetCurrentElementIndex();
    if (!order || from < 0 || target < 0 || target == from || target >= logic.GetVisibleNumber())
        return;
    // Both positions are visible columns, while the reorder works on the order's own indices,
    // which also cover elements the sheet does not show. So each is converted first.
    logic.DopeSheetGridReorder(label, order->GetIdxFromVisIdx(AS_COVisIdx(AS_COVisIdx::eGroup3, from)),
                               order->GetIdxFromVisIdx(AS_COVisIdx(AS_COVisIdx::eGroup3, target)));
    logic.ReloadListBox();
    logic.UpdateSelection(false);
}

} // namespace

void DS_DopeSheetViewImpl::ElementSendBackward()
{
    // One column further on, from 2 to 3. On the last column the target equals the number of
    // visible elements and is refused.
    MoveCurrentElement(*this, GetCurrentElementIndex() + 1, "Bring Forward");
}

void DS_DopeSheetViewImpl::ElementBringForward()
{
    // From column 0 the target is -1 and is refused.
    MoveCurrentElement(*this, GetCurrentElementIndex() - 1, "Send Backward");
}

void DS_DopeSheetViewImpl::ElementSendToBack()
{
    // The last visible column. With no visible elements this is -1, and nothing moves.
    MoveCurrentElement(*this, GetVisibleNumber() - 1, "Bring To Front");
}

void DS_DopeSheetViewImpl::ElementBringToFront()
{
    // An element already in column 0 is its own target, so no step is recorded.
    MoveCurrentElement(*this, 0, "Send To Back");
}
