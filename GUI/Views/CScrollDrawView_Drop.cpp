/*
 * Decides what a drag over the frame may do, previews it on the canvas and carries out the drop.
 * DragEnter runs on entry and again for each move, and leaves the last drag point, in canvas
 * pixels, in m_dragMessage, which DrawPreview and DropObject read later. DropObject works inside
 * one undo mark and takes one of several routes: into a drawing, a library file, desktop files or
 * levels. Desktop files outside a drawing are parked in m_pendingFiles, and DropExtFile finishes
 * them from a timer, together with the undo mark left open for it.
 */
#include "GUI/Views/CScrollDrawView.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_DropPreview.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"
#include "Service/DragDrop/Qt/DD_QtComponent.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Import/IM_BmpVectorize.h"
#include "GUI/MediaDialogs/MMX_ImportOptionDlg.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

const char* const CScrollDrawView::kDropUndoLabel = "Internal drop to canvas command";

namespace {

using DropGuiConfig = UT_Config<GUT_ConfigGUI>;

// Translated at each call, so the undo text follows the language in use. The context must stay the
// class name, since the lookup goes by context and source text together.
UT_String DropLabel()
{
    return UT_String(QCoreApplication::translate("CScrollDrawView", CScrollDrawView::kDropUndoLabel));
}

// The answer for a refused drag, and the base DragEnter builds on: no drop action, with the insert
// write mode.
DD_DropMode NoDropKind()
{
    DD_DropMode mode = DD_DropReceiver::Nothing();
    mode.SetWriteMode(DD_DropMode::eInsert);
    return mode;
}

} // namespace

void CScrollDrawView::RegisterDropTypes()
{
    for (const DD_DragObjectType* type :
         {DD_DragVectorLevelDescriptor::s_pObjectType, DD_DragBitmapLevelDescriptor::s_pObjectType,
          DD_DragSoundLevelDescriptor::s_pObjectType, DD_DragPegLevelDescriptor::s_pObjectType,
          DD_DragSkeletonLevelDescriptor::s_pObjectType, DD_DragBoneLevelDescriptor::s_pObjectType,
          DD_DragEffectLevelDescriptor::s_pObjectType, DD_DragParamGroupLevelDescriptor::s_pObjectType,
          DD_DragCameraLevelDescriptor::s_pObjectType, DD_DragLevelDescriptorList::s_pObjectType,
          DD_DragTemplateFileDescriptor::s_pObjectType, DD_DragSoundFileDescriptor::s_pObjectType,
          DD_DragImageFileDescriptor::s_pObjectType, DD_DragMovieFileDescriptor::s_pObjectType})
        AddSupportedObject(*type);
    // Desktop files are registered only when this setting allows them, apart from the fixed list
    // above.
    if (UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eCanvasAcceptsExternalFiles, true))
        AddSupportedObject(*DD_DragExternalFileDescriptor::s_pObjectType);
    ConnectTo(DD_QtComponent(this));
}

bool CScrollDrawView::DoPreviewStrokes(const DD_DragLevelDescriptorList* levels)
{
    if (!levels || levels->CountObjectDescriptor() == 0)
        return false;
    const DD_DragObjectDescriptor* first = levels->GetObjectDescriptor(0);
    // Only the first descriptor counts: a drawing followed by a sound is previewed, a sound
    // followed by drawings is not. A null first entry counts as previewable.
    return !(first && DD_DragSoundLevelDescriptor::s_pObjectType->IsKindOf(*first));
}

DD_DropMode CScrollDrawView::DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    DD_DropMode mode = NoDropKind();
    const QUI_AppServices* services = QUI_AppServices::Get();
    // A refusal here leaves m_dragMessage and the preview as they were.
    if (services && services->GetPreventExternalDrop())
        return mode;
    if (DropGuiConfig::GetBool(GUT_ConfigGUI::eCanvasDropsIntoDrawing, true)) {
        // DropObject reads this write mode back to tell a drop into a drawing from one into the
        // exposure sheet.
        mode.SetWriteMode(DD_DropMode::eMergeDrawings);
        mode.SetNameConflictMode(3);
    }
    // These start null, and the tests below take null to mean that the drag holds nothing of that
    // kind.
    const DD_DragLevelDescriptorList* levels = nullptr;
    const DD_DragExternalFileDescriptor* external = nullptr;
    const DD_DragFileDescriptor* file = nullptr;
    const DD_DragObjectDescriptorList* list = nullptr;
    DD_DragUtil::GetDragDescriptorInfo(descriptor, levels, external, file, list);

    DT_DrawingToolManager* tools = m_environment ? m_environment->GetDrawingToolManager().get() : nullptr;
    if (external && mode.GetWriteMode() == DD_DropMode::eMergeDrawings && tools) {
        // Desktop files bring no dragged drawing, so one left from an earlier drag is cleared.
        // DragLeave relies on that null to switch the page element target off again.
        tools->GetDropPreview().draggedDrawing = nullptr;
        tools->GetDropPreview().pageElementTarget = true;
    }
    const bool files = file || external;
    // Link and copy exclude each other: files with the link key give link only, files without it
    // copy only, and a drag of levels alone gives neither.
    mode.SetDrop(DD_DropMode::eLink, files && message.linkKey);
    mode.SetDrop(DD_DropMode::eCopy, files && !message.linkKey);
    mode.SetDrop(DD_DropMode::eMove, false);
    bool soundRefused = false;
    // With sound level drops switched off, one sound level anywhere in the list is enough to
    // withdraw the copy.
    if (!DropGuiConfig::GetBool(GUT_ConfigGUI::eCanvasSoundLevelDrops, true) && levels)
        for (unsigned i = 0; i < levels->CountObjectDescriptor(); ++i)
            if (const DD_DragObjectDescriptor* level = levels->GetObjectDescriptor(i);
                level && DD_DragSoundLevelDescriptor::s_pObjectType->IsKindOf(*level)) {
                mode.SetDrop(DD_DropMode::eCopy, false);
                soundRefused = true;
                break;
            }
    // Both this setting and the sound check withdraw the copy only; a link asked for with the link
    // key stays offered.
    if (!soundRefused && !DropGuiConfig::GetBool(GUT_ConfigGUI::eCanvasFileDrops, true))
        mode.SetDrop(DD_DropMode::eCopy, false);

    m_dragMessage = message;
    // The frame hears the drag; the canvas's own pixels place and pick it.
    if (CCanvasView* canvas = m_environment ? m_environment->GetCanvasView() : nullptr)
        if (QWidget* widget = canvas->GetCanvasWidget(); widget && isAncestorOf(widget)) {
            // The message's point is relative to this frame. With the canvas at (20, 30) in the
            // frame, (120, 80) becomes (100, 50). Qt's mapFrom needs the frame to be an ancestor
            // of the widget, hence the test above; otherwise the frame's coordinates stay.
            const QPoint at = widget->mapFrom(this, QPoint(message.x, message.y));
            m_dragMessage.x = at.x();
            m_dragMessage.y = at.y();
        }
    bool preview = true;
    if (levels) {
        const AS_CellIterator& global = AS_GlobalCellIteratorObservable::GetInstance();
        // Both ends count, so a selection from index 2 to 4 gives 3 levels. DropObject later walks
        // that many levels from the current one.
        m_dragMessage.levelCount = global.GetRightIdx().index - global.GetLeftIdx().index + 1;
        preview = DoPreviewStrokes(levels);
    }
    // Must follow the storing of m_dragMessage, because the preview is placed from the point kept
    // there.
    DrawPreview(preview);
    return mode;
}

DD_DropMode CScrollDrawView::DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    // The whole answer is worked out again on each move, so pressing or releasing the link key
    // during the drag takes effect at once.
    return DragEnter(message, descriptor);
}

// Returns false, with x and y untouched, when there is no canvas or no graphics object to convert
// with.
bool CScrollDrawView::DragPointInWorld(double& x, double& y) const
{
    CCanvasView* canvas = m_environment ? m_environment->GetCanvasView() : nullptr;
    CGraphicOps* ops = canvas ? canvas->GetGrOps() : nullptr;
    if (!ops)
        return false;
    VS_Vector origin;
    // A pixel alone has no depth. The world origin is projected first, and its device z is then
    // used to bring the drag point back into the world.
    ops->WorldToDevice(VS_Vector(0, 0, 0), origin);
    VS_Vector world;
    ops->DeviceToWorld(VS_Vector(float(m_dragMessage.x), float(m_dragMessage.y), origin.z), world);
    x = world.x;
    y = world.y;
    return true;
}

void CScrollDrawView::DrawPreview(bool show)
{
    DT_DrawingToolManager* tools = m_environment ? m_environment->GetDrawingToolManager().get() : nullptr;
    if (!tools)
        return;
    DT_DropPreview& preview = tools->GetDropPreview();
    double x = 0, y = 0;
    if (show && DragPointInWorld(x, y)) {
        // The offset moves the middle of the box onto the drag point. With box[0] = 2 and box[3] =
        // 6 the middle is 4, so a drag at world x 10 gives an offset of 6.
        const float* box = m_dragMessage.box;
        const double cx = box[0] + 0.5 * (box[3] - box[0]);
        const double cy = box[1] + 0.5 * (box[4] - box[1]);
        preview.offset[0] = float(x - cx);
        preview.offset[1] = float(y - cy);
        preview.offset[2] = 0;
        preview.dropPoint[0] = float(x);
        preview.dropPoint[1] = float(y);
        preview.dropPoint[2] = 0;
    }
    preview.shown = show;
    // Redrawn for hiding as well as showing, so that a preview switched off also disappears from
    // the canvas.
    if (CCanvasView* canvas = m_environment->GetCanvasView())
        canvas->InvalidateCanvas();
}

// Besides a real leave, this ends finished and refused drops, so the preview goes away in both
// cases.
void CScrollDrawView::DragLeave()
{
    DT_DrawingToolManager* tools = m_environment ? m_environment->GetDrawingToolManager().get() : nullptr;
    // A drag from the library owns the dragged drawing and its target flag.
    if (tools && !tools->GetDropPreview().draggedDrawing)
        tools->GetDropPreview().pageElementTarget = false;
    DrawPreview(false);
}

// Returns true when something was dropped or queued for later. Refusals before the undo mark is
// opened only clear the preview; later ones must also go through cancel.
bool CScrollDrawView::DropObject(const DD_DropMode& dropped, DD_DragObject& drag)
{
    // One pending import of desktop files at a time.
    if (m_pendingFiles) {
        // The waiting import keeps its files and its undo mark; only the new drop is refused.
        DragLeave();
        return false;
    }
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_CellIterator iterator = global;
    DD_DropMode mode = dropped;
    const bool intoDrawing = mode.GetWriteMode() == DD_DropMode::eMergeDrawings;
    AS_SPCompositionOrder* order = iterator.GetCompositionOrder();
    // A drop into a drawing aims at the current level, any other at the visible place of index 0
    // in the first group. The -1 is only a placeholder, since a missing order ends the drop below.
    AS_COVisIdx position = intoDrawing ? iterator.GetCurrentLevelIdx(AS_COVisIdx::eGroup1)
                           : order      ? order->GetVisIdxFromIdx(AS_COVisIdx::eGroup1, 0)
                                        : AS_COVisIdx(AS_COVisIdx::eGroup1, -1);
    const int frame = iterator.GetCurrentFrame();

    DD_DragInfo parts = DD_DragUtil::GetDragInfo(drag);

    DT_DrawingToolManager* tools = m_environment ? m_environment->GetDrawingToolManager().get() : nullptr;
    // Merging needs either a dragged drawing or desktop files to vectorise. This is tested before
    // the undo mark opens, so there is nothing to roll back.
    if (intoDrawing && !(tools && tools->GetDropPreview().draggedDrawing) && !parts.externalFiles) {
        DragLeave();
        return false;
    }
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = iterator.GetDopeSheet();
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    if (!project || !scene || !order || !undo) {
        DragLeave();
        return false;
    }
    // Only a mark opened here is closed or cancelled here. If one was open already, the drop
    // becomes part of that larger step and its opener decides its end.
    const bool openedMark = !undo->IsUndoMarkOpen();
    if (openedMark)
        undo->OpenUndoMark();
    auto cancel = [&] {
        if (openedMark)
            undo->CancelUndoMark();
    };

    bool vectorized = false;
    if (intoDrawing) {
        if (parts.externalFiles && !parts.externalFiles->GetPaths().empty()) {
            // The page element under the pointer has to be picked before vectorising; when the
            // pick fails, the drop is rolled back.
            if (!tools || !tools->PickCurrentPageElement(UT_Point(m_dragMessage.x, m_dragMessage.y), true, true)) {
                cancel();
                DragLeave();
                return false;
            }
            GUT_ProgressWnd progress(nullptr, "", true, {});
            // Only the first dropped path is vectorised, even when several files were dropped.
            IM_BmpVectorize vectorizer(global, project, {PL_FileSpec(parts.externalFiles->GetPaths().front())}, 0, 0,
                                       BM_BmpVectorizeBase::eTextured);
            vectorizer.VectorizeBmp(&progress, true, 0, 0);
            vectorized = vectorizer.HasVectorized();
            if (!vectorized) {
                // Nothing made: the drawing stays as it was, and no step is left.
                cancel();
                DragLeave();
                return false;
            }
        } else if (tools) {
            bool existed = true;
            tools->LoadDrawingObj(&existed);
            double x = 0, y = 0;
            DragPointInWorld(x, y);
            const float* box = m_dragMessage.box;
            // The same centring as in DrawPreview, so the drawing lands where the preview showed
            // it. Without a usable canvas x and y stay 0, which centres the box on the world
            // origin.
            const GR_Vector2d offset(x - (box[0] + 0.5 * (box[3] - box[0])), y - (box[1] + 0.5 * (box[4] - box[1])));
            const AS_COVisIdx current = iterator.GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
            // Consecutive visible levels from the current one: index 5 with a count of 3 visits 5,
            // 6 and 7. Entries that are not drawing levels are skipped but still use up a turn.
            for (int i = 0; i < m_dragMessage.levelCount; ++i) {
                auto* level = dynamic_cast<AS_DrawingLevelObj*>(
                    order->GetLevelVisiblePtr(AS_COVisIdx(current.group, current.index + i)));
                if (!level)
                    continue;
                level->SetDropOffset(offset);
                level->SetDroppedVectorDrObj(tools->GetDropPreview().draggedDrawing);
            }
            tools->PickCurrentPageElement(UT_Point(m_dragMessage.x, m_dragMessage.y), true, true);
        }
    }

    std::unique_ptr<UT_Command> command;
    if (parts.fileDescriptor && parts.file) {
        GUT_ProgressWnd progress(nullptr, "", true, {});
        std::unique_ptr<MMX_ImportOptionDlg> options;
        // With the setting off, options stays null and the adapter is given no dialog.
        if (DropGuiConfig::GetBool(GUT_ConfigGUI::eCanvasDropImportOptions, true))
            options = std::make_unique<MMX_ImportOptionDlg>(0, window());
        DD_FileDragAdapter adapter(parts.file, parts.fileDescriptor, parts.bitmaps, options.get(), &progress);
        command.reset(adapter.DropToDopsheetObject(*scene, *order, mode, !intoDrawing, position, frame, false,
                                                   project, true));
        // The parts go back to the drag object, which owns them.
        adapter.ReleaseDragDataObject();
        adapter.ReleaseDragObjectDescriptor();
        adapter.ReleaseDragBmpList();
    } else if (parts.externalFiles && !intoDrawing) {
        auto pending = std::make_unique<PendingFiles>();
        pending->files = parts.externalFiles->GetDroppedPaths();
        // The project and order pointers are kept only to be compared with the current ones in
        // DropExtFile; they are not followed there.
        pending->project = project;
        pending->mode = mode;
        pending->position = position;
        pending->frame = frame;
        pending->order = order;
        // The undo mark stays open across the return below. This flag tells DropExtFile whether
        // closing or cancelling it is its job.
        pending->openedMark = openedMark;
        // From here until DropExtFile runs, further drops are refused. The timer has this frame as
        // its context, so a frame destroyed in the meantime gets no call.
        m_pendingFiles = std::move(pending);
        // The drag ends before the import and its dialogs begin.
        QTimer::singleShot(1, this, &CScrollDrawView::DropExtFile);
        return true;
    } else if (parts.levels && parts.descriptors && !mode.IsLink()) {
        DD_CellItrDragAdapter adapter(parts.levels, parts.descriptors, parts.bitmaps);
        DD_DropMode cells = mode;
        // Replaces the name conflict mode 3 that DragEnter sets for merging.
        cells.SetNameConflictMode(2);
        command.reset(adapter.DropToDopsheetObject(project, scene, order, cells, AS_COVisIdxCol{position}, frame,
                                                   false, true, false));
        adapter.ReleaseDragDataObject();
        adapter.ReleaseDragObjectDescriptor();
        adapter.ReleaseDragBmpList();
    }

    if (command) {
        // Added before the mark closes, so that the command falls inside the step.
        undo->AddUndo(command, DropLabel());
        if (openedMark)
            undo->CloseUndoMark(DropLabel(), nullptr);
        // A drop into the sheet moves the selection to the drop position and tells the observers;
        // a drop into a drawing leaves the selection alone.
        if (!intoDrawing) {
            global.SetSelection(position);
            AS_CellIteratorObserverData note(AS_CellIteratorObserverData::eSelectionChanged);
            global.UpdateAllObserver(nullptr, note);
        }
        DragLeave();
        return true;
    }
    // Vectorising yields no command here, but its changes were made under the mark, which is
    // therefore closed as a step and not cancelled.
    if (vectorized) {
        if (openedMark)
            undo->CloseUndoMark(DropLabel(), nullptr);
        DragLeave();
        return true;
    }
    // No route produced anything, so the mark is cancelled and no empty undo step remains.
    cancel();
    DragLeave();
    return false;
}

void CScrollDrawView::DropExtFile()
{
    // Moving the pointer out empties the member before any dialog opens, so every way out leaves
    // the frame ready for another drop, and a second call finds nothing to do.
    std::unique_ptr<PendingFiles> pending = std::move(m_pendingFiles);
    if (!pending)
        return;
    // The project or its scene may have gone while the drop waited; the
    // mark went with the old project.
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    // The order stands for the scene: if another scene has become current, its order differs and
    // the files are dropped without an import.
    if (!project || project != pending->project || !scene || scene->GetSPCompositionOrder() != pending->order) {
        DragLeave();
        return;
    }
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    GUT_ProgressWnd progress(nullptr, "", true, {});
    MMX_ImportOptionDlg options(0, window());
    // No Release calls follow as they do in DropObject, because these objects are made here and
    // not lent by a drag object.
    DD_FileDragAdapter adapter(new DD_DragObjectDataList, new DD_DragExternalFileDescriptor(pending->files, false),
                               &options, &progress);
    // The insert argument is plainly true, since only drops outside drawings are ever left
    // pending.
    std::unique_ptr<UT_Command> command(adapter.DropToDopsheetObject(*scene, *scene->GetSPCompositionOrder(),
                                                                     pending->mode, true, pending->position,
                                                                     pending->frame, false, project, true));
    if (command) {
        undo->AddUndo(command, DropLabel());
        if (pending->openedMark)
            undo->CloseUndoMark(DropLabel(), nullptr);
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        // The position is selected first and the selection then emptied; the observers hear of
        // both changes in one note.
        global.SetSelection(pending->position);
        global.SetEmptySelection();
        AS_CellIteratorObserverData note(AS_CellIteratorObserverData::eSelectionChanged);
        global.UpdateAllObserver(nullptr, note);
        DragLeave();
    } else if (pending->openedMark) {
        // The import gave no command, so the mark DropObject left open is cancelled. A mark opened
        // elsewhere stays open for its owner.
        undo->CancelUndoMark();
    }
}
