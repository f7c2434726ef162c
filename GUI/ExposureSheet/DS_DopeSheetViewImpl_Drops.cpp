// Drops onto the exposure grid as the logic performs them: cells of a sheet
// or a timeline, library files, and files from the desktop. Every drop is
// one undo step; a drop that ends a drag of this sheet joins the drag's
// step, which the drag names by the kind of drop.

#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"

#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_KeepPegsCommand.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"
#include "GUI/MediaDialogs/MMX_ImportOptionDlg.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_Config.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

// Turns a finished drag into scene changes. DropDrag sorts the payload into three kinds: library
// files and cells are dropped at once through an adapter that returns a command, while desktop
// files are parked in m_pendingFileDrop and imported by DropExtFile from a timer. Both ways record
// their command under this label and end in FinishDrop, which selects the dropped cell. When
// m_deferDrop is set, they store the position in m_pendingDrop and m_pendingDropFrame instead.
const char* const DS_DopeSheetViewImpl::kDropUndoLabel = "Internal drop to dopesheet command";

namespace {

UT_String DropTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", text));
}

// The selection's corner as an exposure-sheet column.
int DropGroup3Index(const AS_SPCompositionOrder& order, AS_COVisIdx at)
{
    if (at.group == AS_COVisIdx::eGroup3 || at.index < 0)
        return at.index;
    const int node = order.GetIdxFromVisIdx(at);
    return node < 0 ? -1 : order.GetVisIdxFromIdx(AS_COVisIdx::eGroup3, node).index;
}

} // namespace

// Performs the drop described by `data`. m_dropDone tells afterwards whether a library or cell
// drop changed anything, and m_deferDrop is cleared on the ways out, except when desktop files are
// queued: DropExtFile still has to read it then.
void DS_DopeSheetViewImpl::DropDrag(const DS_LumwickGridUpdateData& data)
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SPCompositionOrder* order = global.GetCompositionOrder();
    if (!data.dragObject || !project || !scene || !order) {
        m_deferDrop = false;
        return;
    }
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(*data.dragObject);
    // A local copy, because a move that removes its source can shift the target frame below.
    long frame = data.targetFrame;
    const DD_DropMode& mode = data.dropMode;

    if (parts.file || parts.levels || parts.externalFiles) {
        m_sourceDeleted = false;
        m_dragDropOptions = mode;
        if (m_dragInProgress && mode.IsMove() && m_dragSource) {
            // The source cells go before the new ones arrive. Deleting them afterwards could hit
            // the dropped cells, whose arrival may have overwritten or shifted the source range.
            DopeSheetDeleteCell(false, mode, true);
            m_sourceDeleted = true;
            // The removed cells took their time with them: the pointer's
            // frame is where it was before the move, above them.
            if (mode.GetDeleteKind() == DD_DropMode::eDeleteRemoves && global.GetTopFrame() < frame)
                frame -= m_dragSource->GetBottomFrame() - m_dragSource->GetTopFrame() + 1;
        }
    }

    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    if (!(parts.fileDescriptor && parts.file) && parts.externalFiles) {
        if (m_pendingFileDrop) {
            // One import of desktop files waits at a time.
            m_deferDrop = false;
            return;
        }
        auto pending = std::make_unique<PendingFileDrop>();
        // Everything the import needs is stored here, since `data` is only a reference to the
        // caller's drag and DropExtFile runs after this call has returned.
        pending->files = parts.externalFiles->GetDroppedPaths();
        pending->project = project;
        pending->order = order;
        pending->mode = mode;
        pending->target = data.target;
        pending->frame = frame;
        pending->insertElements = data.insertElements;
        // A drag of this sheet may already hold an open mark. Only a mark opened here is later
        // closed or cancelled by DropExtFile; one that was open before is left to whoever opened
        // it.
        pending->openedMark = !undo->IsUndoMarkOpen();
        if (pending->openedMark)
            undo->OpenUndoMark();
        m_pendingFileDrop = std::move(pending);
        // The drag ends before the import and its dialogs begin.
        QTimer::singleShot(1, this, &DS_DopeSheetViewImpl::DropExtFile);
        return;
    }

    // A drop that leaves the scene as it was (cells dropped onto their
    // like) is no step; within a drag of this sheet the drag records.
    DC_SceneStep step(project, scene);
    // The pasting window is declared out here so that it stays up until the undo entry and the
    // selection are done. It is null for library files.
    std::unique_ptr<UT_Command> command;
    std::unique_ptr<GUT_AdvancedProgress> pasting;
    if (parts.fileDescriptor && parts.file) {
        // The progress window and the option dialog are declared before the adapter, which
        // receives plain pointers to them. Locals are destroyed in reverse order, so both outlive
        // it.
        GUT_ProgressWnd progress(nullptr, "", true, Qt::WindowFlags());
        std::unique_ptr<MMX_ImportOptionDlg> options;
        // The import options are offered only while this setting is on, which is its default.
        // Otherwise the adapter gets a null dialog.
        if (UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool21, true))
            options = std::make_unique<MMX_ImportOptionDlg>(0, GUT_MessageHandler::GetMainWindow());
        DD_FileDragAdapter adapter(parts.file, parts.fileDescriptor, parts.bitmaps, options.get(), &progress);
        adapter.SetTemplateImage(data.dragObject->GetTemplateImage());
        command.reset(adapter.DropToDopsheetObject(*scene, *order, mode, data.insertElements, data.target, int(frame),
                                                   false, project, true));
        // The parts go back to the drag object, which owns them.
        adapter.ReleaseDragDataObject();
        adapter.ReleaseDragObjectDescriptor();
        adapter.ReleaseDragBmpList();
    } else if (parts.levels && parts.descriptors && !mode.IsLink()) {
        DD_CellItrDragAdapter adapter(parts.levels, parts.descriptors, parts.bitmaps);
        // The caller's mode is const, so the name conflict setting goes on a copy used for this
        // drop alone.
        DD_DropMode cells = mode;
        cells.SetNameConflictMode(2);
        pasting = std::make_unique<GUT_AdvancedProgress>(nullptr);
        pasting->Init(QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("icons/pasting.png"), true)),
                      DropTr("Pasting"), DropTr("Pasting"), DropTr("Completed..."), false);
        // The adapter takes a list of columns, so the single target is wrapped in one.
        command.reset(adapter.DropToDopsheetObject(project, scene, order, cells, AS_COVisIdxCol{data.target},
                                                   int(frame), false, true, false));
        // As with the file adapter above, the parts are released before the adapter goes out of
        // scope, so they stay with the drag object.
        adapter.ReleaseDragDataObject();
        adapter.ReleaseDragObjectDescriptor();
        adapter.ReleaseDragBmpList();
    } else {
        // Reached when there is no usable payload, and also for cells dropped as a link or without
        // their descriptors. No command exists, and the drop counts as not done.
        m_dropDone = false;
        m_deferDrop = false;
        return;
    }

    // A null command means the adapter made no change to record: no undo entry is added, the step
    // is not closed under a label, and the selection stays as it is.
    if (!command) {
        m_dropDone = false;
    } else {
        const UT_String label(kDropUndoLabel);
        undo->AddUndo(command, label);
        step.Close(label);
        m_dropDone = true;
        scene->UpdateCameraSettings(unsigned(project->GetCameraWidth()), unsigned(project->GetCameraHeight()));
        // A deferred drop only leaves its position behind, to be finished later. Otherwise the
        // grid and the selection follow at once.
        if (m_deferDrop) {
            m_pendingDrop = data.target;
            m_pendingDropFrame = frame;
        } else {
            FinishDrop(data.target, frame);
        }
    }
    m_deferDrop = false;
    // deleteLater frees the window when control is back in the event loop, so events still queued
    // for it do not meet a deleted object. release() comes first to keep the unique_ptr from
    // deleting it too.
    if (pasting)
        pasting.release()->deleteLater();
}

// Runs from the timer DropDrag started. Moving the pending drop out of the member first empties
// the slot, so each drop is handled once and every return below frees it.
void DS_DopeSheetViewImpl::DropExtFile()
{
    std::unique_ptr<PendingFileDrop> pending = std::move(m_pendingFileDrop);
    if (!pending)
        return;
    // The project or its scene may have gone while the drop waited; the
    // mark went with the old project.
    CAnimationSetObj* project = Project();
    if (!project || project != pending->project)
        return;
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    AS_SPCompositionOrder* order = AS_GlobalCellIteratorObservable::GetInstance().GetCompositionOrder();
    // The order stored with the drop must be the one that both the shared iterator and the current
    // scene use now. A difference means the target column belongs to another scene.
    if (!scene || !order || order != pending->order || scene->GetSPCompositionOrder() != order) {
        // Another scene: the files were meant for the one left.
        if (pending->openedMark)
            undo->CancelUndoMark();
        return;
    }
    GUT_ProgressWnd progress(nullptr, "", true, Qt::WindowFlags());
    MMX_ImportOptionDlg options(0, GUT_MessageHandler::GetMainWindow());
    DD_FileDragAdapter adapter(new DD_DragObjectDataList, new DD_DragExternalFileDescriptor(pending->files, false),
                               &options, &progress);
    std::unique_ptr<UT_Command> command(adapter.DropToDopsheetObject(*scene, *order, pending->mode,
                                                                     pending->insertElements, pending->target,
                                                                     int(pending->frame), false, project, true));
    // With a command, a mark opened for this drop is closed under the label. Without one, the mark
    // is cancelled so that no empty step remains. If the mark was already open, neither happens
    // here.
    if (command) {
        const UT_String label(kDropUndoLabel);
        undo->AddUndo(command, label);
        if (pending->openedMark)
            undo->CloseUndoMark(label, nullptr);
    } else if (pending->openedMark) {
        undo->CancelUndoMark();
    }
    m_dropDone = true;
    scene->UpdateCameraSettings(unsigned(project->GetCameraWidth()), unsigned(project->GetCameraHeight()));
    if (m_deferDrop) {
        m_pendingDrop = pending->target;
        m_pendingDropFrame = pending->frame;
    } else {
        FinishDrop(pending->target, pending->frame);
    }
    m_deferDrop = false;
}

// Refreshes the grid and the element list, then narrows the selection to the dropped cell, first
// in the shared iterator and then in the grid. The refresh has to come first, since the drop may
// have added columns or frames the grid does not show yet.
void DS_DopeSheetViewImpl::FinishDrop(AS_COVisIdx target, long frame)
{
    InternalUpdate();
    ReloadListBox();
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_SPCompositionOrder* order = global.GetCompositionOrder();
    if (!m_grid || !order || global.IsEmptySelection())
        return;
    // A target to the right of the current selection or below it leaves the selection alone. With
    // frames 0 to 9 selected, a drop at frame 12 ends here.
    if (target.index > DropGroup3Index(*order, global.GetRightIdx()) || frame > global.GetBottomFrame())
        return;
    global.SetSelection(AS_COVisIdx::eGroup3, int(frame), target.index, int(frame), target.index);
    global.SetCurrentPos(int(frame), target);
    {
        // The grid and its selection model are both silenced, so that setting the cell does not
        // run their handlers while the two selections differ. blockSignals returns the former
        // state, and restoring that keeps an outer block in force.
        const bool gridWas = m_grid->blockSignals(true);
        const bool selectionWas = m_grid->selectionModel()->blockSignals(true);
        // Rows and columns swap with the grid's orientation. Column 3 at frame 7 is cell (7, 3)
        // with frames as rows and (3, 7) otherwise.
        const int row = m_grid->IsFramesAsRows() ? int(frame) : target.index;
        const int column = m_grid->IsFramesAsRows() ? target.index : int(frame);
        m_grid->clearSelection();
        m_grid->selectCells(row, column, row, column);
        m_grid->setCurrentCell(row, column);
        m_grid->selectionModel()->blockSignals(selectionWas);
        m_grid->blockSignals(gridWas);
    }
    // Observers are told once, after the iterator and the grid agree again.
    global.UpdateAllObserver(this, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
}
