// The exposure sheet's clipboard, clearing and deletion. Cells travel with
// the element's own transform keys: every option record starts from the
// defaults, whose peg and bone functions are on.

#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"

#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_KeepPegsCommand.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_PageCommands.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"

#include <QCoreApplication>
#include <QPixmap>

namespace {

// Edits the cells the user has selected, reading them from the one global cell iterator that the
// whole program shares. Most entry points first ask SelectedCells for that iterator and give up on
// null, then build a command on the stack and pass it to RunChanging with a translated label. Copy
// and Paste differ: the first executes its command directly and the second wraps a static call in
// a scene step. DopeSheetDeleteCell can also work on the cells of a running drag, which is how a
// move drop takes away its source.
UT_String TrClipboard(const char* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

// Null stands for three cases at once: no project, no scene in the iterator, or an empty
// selection. A caller that has checked the result may therefore use the scene and the selection
// without further tests. The pointer leads to the shared iterator itself and not to a copy, so
// moving it would move the user's selection.
AS_CellIterator* SelectedCells()
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    return CAnimationSetObj::s_pAS && cells.GetDopeSheet() && !cells.IsEmptySelection() ? &cells : nullptr;
}

} // namespace

void DS_DopeSheetViewImpl::Copy()
{
    AS_CellIterator* cells = SelectedCells();
    if (!cells)
        return;
    // A copy leaves the undo history alone.
    DC_CopyCommand copy(Project(), true, *cells, DD_DropMode::GetClipBoardDefault(), cells->GetDopeSheet()->GetId());
    // Execute hands back an object that the caller has to free. Nothing will ever undo a copy, so
    // it is deleted at once; a null result is harmless to delete.
    delete copy.Execute();
}

void DS_DopeSheetViewImpl::Cut()
{
    AS_CellIterator* cells = SelectedCells();
    // Empty cells hold nothing to cut; blanking them would let the exposure
    // above run on into them.
    if (!cells || IsEmpty())
        return;
    DD_DropMode mode;
    mode.SetWriteMode(0);
    DC_CutCommand cut(Project(), true, *cells, mode, cells->GetDopeSheet()->GetId());
    RunChanging(cut, TrClipboard("Cu&t"));
    // The selection is refreshed after the command has run, since the cells under it have changed
    // by then.
    UpdateSelection(true);
}

// Returns false when there is no usable selection, and otherwise whatever PasteFromClipboard
// reports. The flag only picks the delete kind of the drop mode; the write mode is overwrite in
// both cases.
bool DS_DopeSheetViewImpl::Paste(bool asNewObject)
{
    AS_CellIterator* cells = SelectedCells();
    if (!cells)
        return false;
    DD_DropMode mode;
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    mode.SetDeleteKind(asNewObject ? DD_DropMode::eDeleteRemoves : DD_DropMode::eDeleteLeavesCells);
    GUT_AdvancedProgress pasting(nullptr);
    pasting.Init(QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("icons/pasting.png"), true)),
                 TrClipboard("Pasting"), TrClipboard("Pasting"), TrClipboard("Completed..."), false);
    // PasteFromClipboard needs these two as arguments, but their values are not used afterwards.
    unsigned int levels = 0;
    unsigned int frames = 0;
    // The step has to be open before the paste touches the scene and is closed after it, because
    // PasteFromClipboard is called directly and not through RunChanging. Close runs whether or not
    // the paste succeeded.
    DC_SceneStep step(Project(), cells->GetDopeSheet());
    const bool pasted = DC_ClipBoardInfo::PasteFromClipboard(Project(), *cells, mode, true, levels, frames);
    step.Close(DB_Messages::Translate("Paste"));
    return pasted;
}

void DS_DopeSheetViewImpl::DopeSheetClearDrawing()
{
    AS_CellIterator* cells = SelectedCells();
    if (!cells || !IsVectorColumn())
        return;
    // The command is built first and then asked whether it would clear anything. If not, it is
    // dropped without running, so no undo entry appears for an action without effect.
    DC_ClearDrawingCommand clear(Project(), true, *cells, cells->GetDopeSheet()->GetId());
    if (clear.ClearsAnything())
        RunChanging(clear, TrClipboard("Clear Drawing"));
}

void DS_DopeSheetViewImpl::RemoveCellAndDrawing(const DD_DropMode& mode)
{
    AS_CellIterator* cells = SelectedCells();
    // Without a drawing at the current cell there is nothing to remove, and
    // a removal that gives no reverse would wipe the undo history.
    if (!cells || !cells->GetCellLevel() || !cells->GetDrawing())
        return;
    // The command is given a plain copy of the iterator, not the shared observable one. The
    // current cell decides whether there is anything to do, but the copy carries the whole
    // selection.
    DC_DeletePageCommand remove(Project(), true, AS_CellIterator(*cells), mode, cells->GetDopeSheet()->GetId());
    RunChanging(remove, TrClipboard("Remove Page"));
    UpdateSelection(true);
}

// Finds two vector elements by name and removes the pages of the range between them from frame 1
// on. It ignores what the user has selected, and does nothing unless both names are found.
void DS_DopeSheetViewImpl::ClearAutoAnimation(const DD_DropMode& mode)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = global.GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!project || !order)
        return;
    // The elements the automatic animation made, by their exact names.
    DopeSheetLevelId foreground = -1;
    DopeSheetLevelId background = -1;
    // The loop does not stop at a match, so among several elements of the same name the last in
    // the order counts. The comparison is case sensitive: "foreground" is not taken.
    for (int i = 0; i < order->GetSize(); ++i) {
        AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i));
        if (!level || level->GetLevelType() != eVectorDrawingLevel)
            continue;
        const QString name = level->GetLevelName().ToQString();
        if (name == QLatin1String("Foreground"))
            foreground = level->GetLevelId();
        else if (name == QLatin1String("Background"))
            background = level->GetLevelId();
    }
    if (foreground == -1 || background == -1)
        return;
    // Frame 0 keeps its pages.
    const AS_COVisIdx first = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, foreground);
    const AS_COVisIdx last = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, background);
    // A copy of the shared iterator, so that the wide selection set below stays out of the user's
    // own.
    AS_CellIterator cells(global);
    cells.SetCurrentPos(1, first);
    // The rectangle runs from Foreground's position to Background's, so elements ordered between
    // the two are in it as well. Its last frame comes from the grid's frame count, or from the
    // order when there is no grid.
    cells.SetSelection(1, first, m_grid ? GetNbFrame() : order->CalculateCellRange(), last);
    DC_DeletePageCommand clear(project, true, cells, mode, scene->GetId());
    RunChanging(clear, TrClipboard("Clear Auto Animation"));
    UpdateSelection(true);
}

// With `selection` false the cells come from m_dragSource, which DropDrag relies on when it moves
// cells. That pointer may be null, and then nothing is deleted.
void DS_DopeSheetViewImpl::DopeSheetDeleteCell(bool selection, DD_DropMode mode, bool notify)
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_CellIterator* cells =
        selection ? &static_cast<const AS_CellIterator&>(AS_GlobalCellIteratorObservable::GetInstance())
                  : m_dragSource.get();
    if (!project || !scene || !cells)
        return;
    // The mode is taken by value, so switching this function on does not reach the caller's copy.
    // DropDrag goes on using its own mode for the drop after this call.
    mode.SetFunction(DD_DropMode::eCreateKeyframe, true);
    DC_RemoveCellsCommand remove(project, notify, *cells, mode, scene->GetId(), -1, true);
    // The configured text for deleting cells, its own text without one.
    UT_String label = UT_ConfigStrings::Translated(UT_ConfigStrings::eDeleteCell);
    if (label.empty())
        label = TrClipboard("&Delete Cell");
    RunChanging(remove, label);
}

void DS_DopeSheetViewImpl::DopeSheetDeleteElement()
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    // The scene's check and the command both take a list, so the current element goes in as a list
    // of one. That is also why front() always has something to return.
    const std::vector<DopeSheetLevelId> ids{AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId()};
    if (!scene || ids.front() == AS_NoLevelId || !scene->CanDeleteLevelList(ids))
        return;
    DC_RemoveLevelCommand remove(Project(), true, scene->GetId(), ids);
    RunChanging(remove, TrClipboard("Delete Element"));
}
