/*
 * Judges drags over the timeline and turns drops into undoable changes. The test methods fill in
 * the drop mode and, over tracks, the overwrite preview; the matching move methods carry the drop
 * out. Outside files dropped between or onto rows are parked in the m_drop members and finished
 * later by DropExtFile, which shares FinishLayerDrop with the direct route. Track drops run at
 * once: moved cells leave their place, the content is dropped, and a disturbed loop is restored. A
 * drop opens an undo mark only if none is open, and closes or cancels only a mark it opened.
 */
#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/Timeline/Base/TL_DDDragObject.h"
#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "GUI/TimelineControls/TL_PasteSpecialDlg.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "GUI/MediaDialogs/MMX_ImportOptionDlg.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_LevelKeyframeInterface.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Labels the drops record under; not translated.
const char* const kLeftDropLabel = "internal timeline drop (left part)";
const char* const kTrackDropLabel = "internal timeline drop";

UT_String DropText(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_LumwickLayerList", text));
}

// Gives null for a drag object of another class. The helpers below accept that null, since a
// dynamic_cast of null is null again.
const DD_DragObjectDescriptor* DescriptorOf(TL_DragObject& drag)
{
    auto* object = dynamic_cast<TL_DDDragObject*>(&drag);
    return object ? object->GetDescriptor() : nullptr;
}

// The level list: the descriptor itself, or the first entry of a list.
const DD_DragLevelDescriptorList* DropLevelList(const DD_DragObjectDescriptor* descriptor)
{
    if (auto* levels = dynamic_cast<const DD_DragLevelDescriptorList*>(descriptor))
        return levels;
    // Only the first entry is looked at. TestExternalMoveOnTrack falls back on DropFind for a
    // level list that stands further back.
    if (auto* list = dynamic_cast<const DD_DragObjectDescriptorList*>(descriptor))
        if (list->CountObjectDescriptor() > 0)
            return dynamic_cast<const DD_DragLevelDescriptorList*>(list->GetObjectDescriptor(0));
    return nullptr;
}

// A descriptor of the kind, itself or inside a list.
template <class Descriptor>
const Descriptor* DropFind(const DD_DragObjectDescriptor* descriptor)
{
    if (auto* own = dynamic_cast<const Descriptor*>(descriptor))
        return own;
    // A level list isn't searched, so a single level in it is not mistaken for a separate part of
    // the drag. The search goes one list deep and returns the first match.
    if (auto* list = dynamic_cast<const DD_DragObjectDescriptorList*>(descriptor);
        list && !dynamic_cast<const DD_DragLevelDescriptorList*>(descriptor))
        for (unsigned i = 0; i < list->CountObjectDescriptor(); ++i)
            if (auto* found = dynamic_cast<const Descriptor*>(list->GetObjectDescriptor(i)))
                return found;
    return nullptr;
}

bool HoldsSoundLevel(const DD_DragLevelDescriptorList& levels)
{
    for (unsigned i = 0; i < levels.CountObjectDescriptor(); ++i)
        if (dynamic_cast<const DD_DragSoundLevelDescriptor*>(levels.GetObjectDescriptor(i)))
            return true;
    return false;
}

// First start and span of a level's sequences; false without one.
bool DropSpan(const DD_DragLevelDescriptor& level, long& first, long& span)
{
    // The span runs from the start of the first sequence to the end of the last, gaps included.
    // Sequences of 3 frames at 5 and 4 frames at 12 give first 5 and span 11, as 12 + 4 - 5. The
    // sequences must be in frame order for this to hold. On false, first and span are left
    // untouched.
    const unsigned count = level.CountSequences();
    if (count == 0)
        return false;
    long start = 0, length = 0;
    level.GetSequence(0, start, length);
    first = start;
    level.GetSequence(count - 1, start, length);
    span = start + length - first;
    return true;
}

} // namespace

// Measures of a drag.

int TL_LumwickLayerList::GetDragObjectNumberOfLayers(TL_DragObject& drag) const
{
    // Outside files count as one layer per path, levels as one layer each; a drag of another kind
    // measures 0.
    const DD_DragObjectDescriptor* descriptor = DescriptorOf(drag);
    if (auto* external = dynamic_cast<const DD_DragExternalFileDescriptor*>(descriptor))
        return int(external->GetPaths().size());
    const DD_DragLevelDescriptorList* levels = DropLevelList(descriptor);
    return levels ? int(levels->CountObjectDescriptor()) : 0;
}

int TL_LumwickLayerList::GetDragObjectNumberOfFrames(TL_DragObject& drag) const
{
    const DD_DragObjectDescriptor* descriptor = DescriptorOf(drag);
    if (const DD_DragLevelDescriptorList* levels = DropLevelList(descriptor)) {
        // The result is the longest span among the levels, not the sum. Levels without sequences
        // add nothing, so a drag made only of those measures 0.
        long most = 0;
        for (unsigned i = 0; i < levels->CountObjectDescriptor(); ++i) {
            long first = 0, span = 0;
            if (auto* level = levels->GetLevelDescriptor(i); level && DropSpan(*level, first, span))
                most = std::max(most, span);
        }
        return int(most);
    }
    if (auto* external = dynamic_cast<const DD_DragExternalFileDescriptor*>(descriptor))
        return int(external->GetPaths().size());
    return 0;
}

int TL_LumwickLayerList::GetDragObjectFirstFrame(TL_DragObject& drag) const
{
    const DD_DragObjectDescriptor* descriptor = DescriptorOf(drag);
    const DD_DragLevelDescriptorList* levels = DropLevelList(descriptor);
    // Files from outside have no position of their own, so they start at 0.
    if (!levels || DropFind<DD_DragExternalFileDescriptor>(descriptor))
        return 0;
    // The smallest start among the levels: starts of 8 and 3 give 3. If no level has a sequence
    // the value remains INT_MAX; the preview in TestExternalMoveOnTrack then never uses it,
    // because it skips the same levels.
    long least = INT_MAX;
    for (unsigned i = 0; i < levels->CountObjectDescriptor(); ++i) {
        long first = 0, span = 0;
        if (auto* level = levels->GetLevelDescriptor(i); level && DropSpan(*level, first, span))
            least = std::min(least, first);
    }
    return int(least);
}

// Between and onto rows.

bool TL_LumwickLayerList::TestExternalMoveOnLayer(TL_DragObject& drag, DD_DropMode& mode, int visibleRow,
                                                  Flags flags, bool ontoRow, bool after) const
{
    // The mode is purely a result here: whatever the caller passed in is replaced by a copy, or by
    // a link when the link key is held.
    mode = DD_DropReceiver::Nothing();
    if (flags.IsDragLinkKeyPressed())
        mode.SetDrop(DD_DropMode::eLink, true);
    else
        mode.SetDrop(DD_DropMode::eCopy, true);
    // No links while a template is edited, just as a media element can't be added then.
    if (mode.IsLink() && m_animationSet && m_animationSet->IsCurrDSaTemplate()) {
        mode = DD_DropReceiver::Nothing();
        return false;
    }
    const DD_DragObjectDescriptor* descriptor = DescriptorOf(drag);
    // GetLayer isn't const, hence the cast. A row number outside the visible rows gives null,
    // which the rules below treat as a place of its own.
    TL_Layer* row = visibleRow >= 0 && visibleRow < int(m_visibleLayers.size())
                        ? const_cast<TL_LumwickLayerList*>(this)->GetLayer(visibleRow)
                        : nullptr;
    bool accepted = false;
    if (!ontoRow) {
        // Between rows at the outer level, or where there is no row, the drag is accepted without
        // a look at its content.
        if (!row || row->GetDepth() <= 1) {
            // The flag picks the neighbour that counts: the previous one for a drop before the
            // row, the next one for a drop after it. If that neighbour is fixed, nothing can go in
            // between.
            accepted = true;
        } else if ((!after && row->IsPreviousLayerFixed()) || (after && row->IsNextLayerFixed()) || !descriptor) {
            accepted = false;
        } else {
            // Inside a group only levels without sound, as a list.
            auto* list = dynamic_cast<const DD_DragObjectDescriptorList*>(descriptor);
            // A level list that isn't wrapped in an outer list gives null here and is refused.
            const DD_DragLevelDescriptorList* levels = list && !dynamic_cast<const DD_DragLevelDescriptorList*>(list)
                                                           ? DropLevelList(list)
                                                           : nullptr;
            accepted = levels && !HoldsSoundLevel(*levels);
        }
    } else if (visibleRow < 0) {
        accepted = true;
    } else if (row && row->CanBeParent()) {
        // A row that can't be a parent falls through with accepted still false. Unlike the case
        // between rows, a drag without a descriptor is accepted here.
        if (!descriptor) {
            accepted = true;
        } else if (const DD_DragLevelDescriptorList* levels = DropLevelList(descriptor)) {
            accepted = !HoldsSoundLevel(*levels);
        } else if (auto* list = dynamic_cast<const DD_DragObjectDescriptorList*>(descriptor)) {
            // A list reaches this test only if its first entry isn't a level list, so only an
            // empty one is accepted.
            accepted = list->CountObjectDescriptor() == 0;
        } else {
            accepted = true;
        }
    }
    // The mode already says copy or link at this point, so a refusal has to take that back.
    if (!accepted)
        mode = DD_DropReceiver::Nothing();
    return accepted;
}

void TL_LumwickLayerList::ExternalMoveOnLayer(TL_DragObject& drag, DD_DropMode& mode, int visibleRow, Flags,
                                              bool ontoRow, bool after)
{
    auto* object = dynamic_cast<TL_DDDragObject*>(&drag);
    DD_DragObject* native = object ? object->GetNativeDragObject() : nullptr;
    CDopeSheetObj* scene = CurrentScene();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!native || !scene || !order || !m_animationSet)
        return;
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(*native);

    UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();
    // If the caller already has a mark open, the drop becomes part of that step and leaves the
    // mark for the caller to close.
    const bool openedMark = !undo->IsUndoMarkOpen();
    if (openedMark)
        undo->OpenUndoMark();
    // Visible row numbers are turned into internal ones, which also count rows that aren't shown.
    // Outside the visible rows the result is -1.
    const int internalRow = visibleRow >= 0 && visibleRow < int(m_visibleLayers.size())
                                ? m_visibleLayers[std::size_t(visibleRow)]
                                : -1;

    std::unique_ptr<UT_Command> command;
    if ((parts.file && parts.fileDescriptor) || parts.externalFiles) {
        // A drop after internal row 4 targets 5, a drop before it targets 4. Without a row the
        // target stays -1 and is not shifted.
        const int target = internalRow < 0 ? -1 : internalRow + (after ? 1 : 0);
        if (parts.externalFiles) {
            // The drag ends before the import and its dialogs begin.
            m_dropMode = mode;
            m_dropOption = ontoRow;
            m_dropRow = target;
            m_dropFiles = parts.externalFiles->GetDroppedPaths();
            // The open mark is handed on with the parked drop, and DropExtFile has to close or
            // cancel it. That is why this branch returns without FinishLayerDrop.
            m_dropFlag = openedMark;
            m_dropProject = m_animationSet;
            m_dropScene = scene->GetId();
            // The list is the timer's receiver, so Qt drops the call if the list is destroyed
            // before the timer fires.
            QTimer::singleShot(1, this, &TL_LumwickLayerList::DropExtFile);
            return;
        }
        GUT_ProgressWnd progress(nullptr, "", true, Qt::WindowFlags());
        MMX_ImportOptionDlg options(0, GUT_MessageHandler::GetMainWindow());
        DD_FileDragAdapter adapter(parts.file, parts.fileDescriptor, parts.bitmaps, &options, &progress);
        adapter.SetTemplateImage(native->GetTemplateImage());
        // The write mode is changed in a copy, so the caller's mode keeps what the test decided.
        DD_DropMode local = mode;
        local.SetWriteMode(DD_DropMode::eInsert);
        command.reset(adapter.DropToDopsheetObject(*scene, *order, local, true, AS_COVisIdx(AS_COVisIdx::eGroup1, target),
                                                   0, ontoRow, m_animationSet, true));
        // These parts were borrowed from the drag object. The adapter has to let go of them before
        // it leaves scope, or two owners would be left with the same objects.
        adapter.ReleaseDragDataObject();
        adapter.ReleaseDragObjectDescriptor();
        adapter.ReleaseDragBmpList();
        scene->UpdateCameraSettings(unsigned(m_animationSet->GetCameraWidth()),
                                    unsigned(m_animationSet->GetCameraHeight()));
    } else if (parts.descriptors && parts.levels && !mode.IsLink()) {
        DD_CellItrDragAdapter adapter(parts.levels, parts.descriptors, parts.bitmaps);
        DD_DropMode local = mode;
        local.SetWriteMode(DD_DropMode::eInsert);
        // Results the call insists on returning; whether the drop worked is read from the command
        // alone.
        unsigned int columns = 0, frames = 0;
        bool allowed = false, nothing = false;
        command.reset(DD_DragUtilCmd::DropObjectToDopeSheet(adapter, local, m_animationSet, *scene, *order,
                                                            AS_COVisIdx(AS_COVisIdx::eGroup1, internalRow), 0, true,
                                                            false, true, columns, frames, allowed, nothing));
        adapter.ReleaseDragDataObject();
        adapter.ReleaseDragObjectDescriptor();
        adapter.ReleaseDragBmpList();
        scene->UpdateCameraSettings(unsigned(m_animationSet->GetCameraWidth()),
                                    unsigned(m_animationSet->GetCameraHeight()));
    }
    // A drop that matched neither branch, such as linked levels, arrives here with a null command,
    // and the mark opened above is cancelled.
    FinishLayerDrop(std::move(command), openedMark);
}

// Common end of the direct and the delayed row drop. It takes over the command and passes it to
// the undo manager; a null command means that nothing was dropped.
void TL_LumwickLayerList::FinishLayerDrop(std::unique_ptr<UT_Command> command, bool openedMark)
{
    if (!m_animationSet)
        return;
    UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();
    if (command) {
        // The command has to be added before the mark is closed, or it would not be part of the
        // marked step.
        undo->AddUndo(command.release(), UT_String(kLeftDropLabel));
        if (openedMark)
            undo->CloseUndoMark(DropText("Insert Files"), nullptr);
    } else if (openedMark) {
        undo->CancelUndoMark();
    }
    // Row numbers can mean other rows after a drop, so the row selection is emptied instead of
    // being carried over.
    m_selection = TL_Selection();
    NotifySelectionListeners();
    MarkForUpdate(true);
    // The waveforms are renewed before the listeners are told, so that they don't redraw with the
    // old ones.
    if (MustDrawSoundWaveforms())
        RecomputeWaveforms();
    NotifyListeners(0);
}

void TL_LumwickLayerList::DropExtFile()
{
    CDopeSheetObj* scene = CurrentScene();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    // The project or its scene may have changed while the drop waited.
    if (!m_animationSet || m_animationSet != m_dropProject) {
        m_dropFlag = false;
        return;
    }
    UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();
    // Still the same project but another scene, or none: the mark is in this undo manager, so it
    // can be cancelled if the drop opened it.
    if (!scene || !order || scene->GetId() != m_dropScene) {
        if (m_dropFlag)
            undo->CancelUndoMark();
        m_dropFlag = false;
        return;
    }
    GUT_ProgressWnd progress(nullptr, "", true, Qt::WindowFlags());
    MMX_ImportOptionDlg options(0, GUT_MessageHandler::GetMainWindow());
    // The adapter gets parts created for it alone, so nothing has to be released back to a drag
    // object as in ExternalMoveOnLayer.
    DD_FileDragAdapter adapter(new DD_DragObjectDataList, new DD_DragExternalFileDescriptor(m_dropFiles, false),
                               &options, &progress);
    DD_DropMode local = m_dropMode;
    local.SetWriteMode(DD_DropMode::eInsert);
    std::unique_ptr<UT_Command> command(adapter.DropToDopsheetObject(
        *scene, *order, local, true, AS_COVisIdx(AS_COVisIdx::eGroup1, m_dropRow), 0, m_dropOption, m_animationSet,
        true));
    // The flag is cleared before the drop is finished, so the next drop starts without a claim on
    // an open mark.
    const bool opened = m_dropFlag;
    m_dropFlag = false;
    FinishLayerDrop(std::move(command), opened);
}

// Onto tracks.

bool TL_LumwickLayerList::TestExternalMoveOnTrack(TL_DragObject& drag, DD_DropMode& mode, int visibleRow, Flags flags,
                                                  int frame, bool internal) const
{
    const DD_DragObjectDescriptor* descriptor = DescriptorOf(drag);
    const DD_DragLevelDescriptorList* levels = DropLevelList(descriptor);
    // The first look covers the descriptor itself and the first entry of a list; this one searches
    // the remaining entries.
    if (!levels)
        levels = DropFind<DD_DragLevelDescriptorList>(descriptor);
    const DD_DragFileDescriptor* file = DropFind<DD_DragFileDescriptor>(descriptor);
    const DD_DragExternalFileDescriptor* external = DropFind<DD_DragExternalFileDescriptor>(descriptor);

    mode = DD_DropReceiver::Nothing();
    // A drag inside the timeline is a copy only with the copy key held and cells selected. Whole
    // bars are moved even with the key down, and a drag from elsewhere is a copy.
    if (internal && !(flags.IsDragCopyKeyPressed() && m_selection.HasCellSelected()))
        mode.SetDrop(DD_DropMode::eMove, true);
    else
        mode.SetDrop(DD_DropMode::eCopy, true);
    // The preview from the last pointer position is wiped first, ahead of the early returns, so a
    // refused position shows none.
    for (const auto& row : m_internalLayers)
        if (row)
            row->ClearOverwrite();
    const int internalRow = visibleRow >= 0 && visibleRow < int(m_visibleLayers.size())
                                ? m_visibleLayers[std::size_t(visibleRow)]
                                : -1;
    if (!m_cellIterator || internalRow < 0) {
        mode = DD_DropReceiver::Nothing();
        return false;
    }
    // The codes of every column, as the rules index them by column.
    std::string targetCodes;
    if (const AS_SPCompositionOrder* order = m_cellIterator->GetCompositionOrder()) {
        AS_COVisIdxCol all;
        for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eGroup1); ++i)
            all.emplace_back(AS_COVisIdx::eGroup1, i);
        targetCodes = DD_CellItrDragAdapter::CreateCompareInfo(*order, all);
    }

    if (levels) {
        DD_DropMode verdict;
        AS_COVisIdxCol range;
        if (internal) {
            // The effect groups are added to a copy, so testing a drag doesn't change what the
            // user has selected.
            TL_Selection selection = m_selection;
            AddEffectGroupsToSelection(selection);
            GetSelectedLayerRange(selection, range, false, false, false, false);
            // A block dragged inside the timeline is judged against the columns it comes from; a
            // drag from elsewhere is judged against the column under the pointer.
            verdict = DD_CellItrDragAdapter::CanDrop(mode, levels->GetDragCompareInfo(), targetCodes, range);
        } else {
            verdict = DD_CellItrDragAdapter::CanDrop(mode, levels->GetDragCompareInfo(), targetCodes,
                                                     AS_COVisIdx(AS_COVisIdx::eGroup1, internalRow));
        }
        bool passes = verdict.IsDrop();
        // The first level that breaks a rule ends the loop and refuses the whole drag.
        for (unsigned i = 0; passes && i < levels->CountObjectDescriptor(); ++i) {
            const DD_DragObjectDescriptor* level = levels->GetObjectDescriptor(i);
            if (!internal) {
                // From elsewhere, tracks take no camera, effect, parameter group or media link
                // levels.
                passes = !dynamic_cast<const DD_DragCameraLevelDescriptor*>(level) &&
                         !dynamic_cast<const DD_DragEffectLevelDescriptor*>(level) &&
                         !dynamic_cast<const DD_DragParamGroupLevelDescriptor*>(level) &&
                         !dynamic_cast<const DD_DragMediaLinkLevelDescriptor*>(level);
            } else if (!mode.IsMove()) {
                // Copies inside the timeline are limited to these level kinds. A move isn't
                // narrowed further than CanDrop already did.
                passes = dynamic_cast<const DD_DragBitmapLevelDescriptor*>(level) ||
                         dynamic_cast<const DD_DragVectorLevelDescriptor*>(level) ||
                         dynamic_cast<const DD_DragPegLevelDescriptor*>(level) ||
                         dynamic_cast<const DD_DragSkeletonLevelDescriptor*>(level) ||
                         dynamic_cast<const DD_DragBoneLevelDescriptor*>(level);
            }
        }
        if (passes) {
            mode = verdict;
            // The earliest start in the drag serves as the anchor that lands on the frame under
            // the pointer.
            const int first = GetDragObjectFirstFrame(drag);
            for (unsigned j = 0; j < levels->CountObjectDescriptor(); ++j) {
                long o = 0, u = 0;
                const DD_DragLevelDescriptor* level = levels->GetLevelDescriptor(j);
                if (!level || !DropSpan(*level, o, u))
                    continue;
                // Inside the timeline, level j belongs to entry j of the range. From elsewhere the
                // levels stack downwards from the row under the pointer, so row 4 and j 2 give row
                // 6.
                const int row = internal ? (j < range.size() ? range[j].index : -1) : internalRow + int(j);
                // The offsets between levels are kept: for starts of 3 and 8 dropped at frame 20,
                // first is 3 and the previews begin at 20 and 25. Levels that would fall below the
                // last row are skipped.
                if (row >= 0 && row < int(m_internalLayers.size()) && m_internalLayers[std::size_t(row)])
                    m_internalLayers[std::size_t(row)]->DragOverwrite(int(o) + frame - first, int(u));
            }
            return true;
        }
        mode = DD_DropReceiver::Nothing();
        return false;
    }
    if (file) {
        mode = DD_FileDragAdapter::CanDrop(mode, file->GetDragCompareInfo(), targetCodes,
                                           AS_COVisIdx(AS_COVisIdx::eGroup1, internalRow));
        // A library file may be linked or copied onto a track, and it shows no overwrite preview.
        return mode.IsLink() || mode.IsCopy();
    }
    if (external) {
        mode = DD_FileDragAdapter::CanDrop(mode, external->GetDragCompareInfo(), targetCodes,
                                           AS_COVisIdx(AS_COVisIdx::eGroup1, internalRow));
        // Outside files can only be copied, so a link verdict is refused here.
        if (!mode.IsCopy())
            return false;
        // The preview allows one frame per file: three files at frame 12 cover 12 to 14.
        if (TL_Layer* row = m_internalLayers[std::size_t(internalRow)].get())
            row->DragOverwrite(frame, int(external->GetPaths().size()));
        return true;
    }
    return false;
}

void TL_LumwickLayerList::ExternalMoveOnTrack(TL_DragObject& drag, DD_DropMode& mode, int visibleRow, Flags flags,
                                              int frame, int delta, bool internal)
{
    CDopeSheetObj* scene = CurrentScene();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!scene || !order || !m_animationSet || !m_cellIterator)
        return;
    UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();

    // Whole bars of the timeline: their starts move, their content follows.
    if (internal && !m_selection.HasCellSelected()) {
        AS_COVisIdxCol range;
        GetSelectedLayerRange(m_selection, range, true, false, false, false);
        AS_CompositionOrder* tree = Order();
        for (const AS_COVisIdx& position : range) {
            const int row = tree ? tree->GetIdxFromVisIdx(position) : -1;
            TL_Layer* layer = row >= 0 ? GetInternalLayer(row) : nullptr;
            if (!layer)
                continue;
            // A bar without frames keeps its start, but its row still goes through the update
            // below.
            if (layer->GetTrack().GetNumberOfFrames() > 0)
                layer->GetTrack().SetStartFrame(layer->GetTrack().GetStartFrame() + delta, true);
            UpdateInternalBarFirstFrame(row, nullptr);
        }
        MarkForUpdate(false);
        NotifyListeners(0);
        return;
    }

    // The dialog comes before the undo mark and the removal of cells, so a cancel leaves nothing
    // to undo. An accepted choice stays in m_defaultDropMode and applies to later drops too.
    if (flags.IsDragDropSpecialKeyPressed()) {
        TL_PasteSpecialDlg dialog(TL_PasteSpecialDlgIntr::DragAndDrop, GUT_MessageHandler::GetMainWindow());
        dialog.SetDropMode(m_defaultDropMode);
        if (!dialog.Exec())
            return;
        m_defaultDropMode = dialog.GetDropMode();
    }

    auto* object = dynamic_cast<TL_DDDragObject*>(&drag);
    DD_DragObject* native = object ? object->GetNativeDragObject() : nullptr;
    if (!native)
        return;
    const int internalRow = visibleRow >= 0 && visibleRow < int(m_visibleLayers.size())
                                ? m_visibleLayers[std::size_t(visibleRow)]
                                : -1;
    AS_CompositionOrder* tree = Order();
    AS_DopeSheetLevelObj* targetLevel =
        tree && internalRow >= 0 ? tree->GetLevelPtr(unsigned(internalRow)) : nullptr;
    auto* keyed = dynamic_cast<AS_LevelKeyframeInterface*>(targetLevel);
    // The loop and the first key are read before anything changes, because the drop can alter them
    // and the end of this method needs the old values. For a level without keyframes keyed is null
    // and the values stay at neutral defaults.
    const bool loopFlag = keyed && keyed->GetLoopFlag();
    const Keyframe::LoopTypes_t loopType = keyed ? keyed->GetLoopType() : Keyframe::LoopTypes_t{};
    const int loopValue = keyed ? keyed->GetLoopValue() : 0;
    const int firstKey = keyed ? keyed->GetFirstKeyframe() : 0;

    DD_DropMode local = m_defaultDropMode;
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(*native);
    // Shift makes the drop insert, with name conflict mode 0; without it the drop overwrites, with
    // mode 1. Either way this replaces what the dialog left in the copy.
    if (flags.IsShiftPressed()) {
        local.SetWriteMode(DD_DropMode::eInsert);
        local.SetNameConflictMode(0);
    } else {
        local.SetWriteMode(DD_DropMode::eOverwrite);
        local.SetNameConflictMode(1);
    }

    const bool openedMark = !undo->IsUndoMarkOpen();
    if (openedMark)
        undo->OpenUndoMark();

    // Cells moved inside the timeline leave their place first.
    std::unique_ptr<UT_Command> removal;
    if (internal && !flags.IsDragCopyKeyPressed()) {
        AS_CellIterator source(*m_cellIterator);
        // The source cells are set on a copy of the iterator, taken from the row selection, so the
        // scene's cursor stays put during the removal.
        SetSelectionOnIterator(m_selection, source, true, false, false);
        DD_DropMode removing = m_defaultDropMode;
        removing.SetFunction(DD_DropMode::eCreateKeyframe, false);
        removing.SetFunction(DD_DropMode::eCells, true);
        // The removal is carried out here, but its reverse is only held, not recorded. Whether it
        // goes to the undo manager or is run at once depends on the drop.
        DC_RemoveCellsCommand remove(m_animationSet, true, source, removing, scene->GetId(), frame, true);
        removal.reset(remove.Execute());
    }

    if (parts.file) {
        const QV_TemplateNode* node = m_animationSet->FindTemplateNode(parts.file->GetGuid());
        // A template that can't be found in the project is recorded with version 0.
        local.SetTemplateSource(parts.file->GetGuid(), node ? node->GetVersionId() : UT_Id(0));
        local.SetFunction(DD_DropMode::eCreateKeyframe, false);
    }
    // The drop kind comes from the mode passed in, not from the default mode, which may carry
    // kinds of its own.
    for (int kind : {DD_DropMode::eCopy, DD_DropMode::eMove, DD_DropMode::eLink})
        local.SetDrop(kind, mode.IsDrop(kind));

    std::unique_ptr<UT_Command> command;
    unsigned int columns = 0, frames = 0;
    bool allowed = false, nothing = false;
    if (internal) {
        AS_COVisIdxCol range;
        // An empty range leaves the command null, and the removed cells are then put back below.
        GetSelectedLayerRange(m_selection, range, false, false, false, false);
        // The dragged rows keep their places: the block lands on its own levels.
        if (!range.empty())
            command.reset(DD_DragUtilCmd::DropObjectToDopeSheet(*native, local, m_animationSet, *scene, *order,
                                                                range.front(), frame, false, false, true, columns,
                                                                frames, allowed, nothing));
    } else if (parts.externalFiles || (parts.file && parts.fileDescriptor)) {
        // Files go into the row's element at the frame, at once; the cell
        // drop below knows levels only.
        GUT_ProgressWnd progress(nullptr, "", true, Qt::WindowFlags());
        MMX_ImportOptionDlg options(0, GUT_MessageHandler::GetMainWindow());
        const AS_COVisIdx column(AS_COVisIdx::eGroup1, internalRow);
        if (parts.externalFiles) {
            // Outside files get a fresh set of parts that belongs to the adapter, so this branch
            // releases nothing, unlike the one for library files.
            DD_FileDragAdapter adapter(new DD_DragObjectDataList,
                                       new DD_DragExternalFileDescriptor(parts.externalFiles->GetDroppedPaths(), false),
                                       &options, &progress);
            command.reset(
                adapter.DropToDopsheetObject(*scene, *order, local, false, column, frame, false, m_animationSet, true));
        } else {
            DD_FileDragAdapter adapter(parts.file, parts.fileDescriptor, parts.bitmaps, &options, &progress);
            adapter.SetTemplateImage(native->GetTemplateImage());
            command.reset(
                adapter.DropToDopsheetObject(*scene, *order, local, false, column, frame, false, m_animationSet, true));
            // The parts go back to the drag object, which owns them.
            adapter.ReleaseDragDataObject();
            adapter.ReleaseDragObjectDescriptor();
            adapter.ReleaseDragBmpList();
        }
        scene->UpdateCameraSettings(unsigned(m_animationSet->GetCameraWidth()),
                                    unsigned(m_animationSet->GetCameraHeight()));
    } else {
        GUT_ProgressWnd progress(nullptr, "", true, Qt::WindowFlags());
        command.reset(DD_DragUtilCmd::DropObjectToDopeSheet(*native, local, m_animationSet, *scene, *order,
                                                            AS_COVisIdx(AS_COVisIdx::eGroup1, internalRow), frame,
                                                            false, false, true, columns, frames, allowed, nothing));
    }
    // A move whose drop made nothing puts the cells back at once.
    if (removal && !command)
        std::unique_ptr<UT_Command>(removal->Execute());
    else if (removal)
        undo->AddUndo(removal.release(), DropText("Delete Cells"));
    // Kept only to tell later whether a drop took place; the undo manager owns the command from
    // the next step on, so the pointer must not be followed. A removal has been recorded before
    // it, so an undo takes back the drop first and then returns the cells.
    UT_Command* recorded = command.get();
    if (command)
        undo->AddUndo(command.release(), UT_String(kTrackDropLabel));
    MarkForUpdate(false);
    if (MustDrawSoundWaveforms())
        RecomputeWaveforms();

    // A drop into a looping level changes its key timing: its loop is put
    // back as it was.
    const bool dropped = recorded != nullptr;
    // The loop is restored if the drop fell inside it or the keys now last shorter than the loop.
    // With a first key at 10 and a loop value of 12, frames 10 to 20 qualify by position, as 20 +
    // 1 is below 22; frame 21 doesn't.
    if (dropped && keyed && targetLevel &&
        ((frame >= firstKey && frame + 1 < firstKey + loopValue) || keyed->GetKeyframeDuration() < loopValue)) {
        // The level is named by its id in the commands, so they don't hold a pointer into the
        // scene.
        const DopeSheetLevelId id = targetLevel->GetLevelId();
        // Bones have a command of their own, and the other keyed levels use the peg command. Each
        // pass sends the same saved values under another kind, so flag, type and value are
        // restored in three steps.
        if (dynamic_cast<AS_BoneLevelObj*>(targetLevel)) {
            for (auto kind : {DC_UpdateBoneCommand::eLoopFlag, DC_UpdateBoneCommand::eLoopType,
                              DC_UpdateBoneCommand::eLoopValue}) {
                DC_UpdateBoneCommand::stBoneData_t data;
                data.m_loopFlag = loopFlag;
                data.m_loopType = loopType;
                data.m_value = loopValue;
                Execute(new DC_UpdateBoneCommand(m_animationSet, id, kind, data, scene->GetId()),
                        UT_String("setLoopFlag"));
            }
        } else {
            for (auto kind : {DC_UpdatePegCommand::eLoopFlag, DC_UpdatePegCommand::eLoopType,
                              DC_UpdatePegCommand::eLoopValue}) {
                DC_UpdatePegCommand::stPegData_t data;
                // The peg data carries the loop flag in m_flag1, where the bone data uses
                // m_loopFlag.
                data.m_flag1 = loopFlag;
                data.m_loopType = loopType;
                data.m_value = loopValue;
                Execute(new DC_UpdatePegCommand(m_animationSet, id, kind, data, scene->GetId()),
                        UT_String("setLoopFlag"));
            }
        }
    }
    // The mark is closed only now, so that the removal, the drop and the restored loop form one
    // step for the user. If nothing was dropped the mark is cancelled; a mark that was open before
    // the drop is left alone.
    if (openedMark) {
        if (dropped)
            undo->CloseUndoMark(DropText("Insert Files"), nullptr);
        else
            undo->CancelUndoMark();
    }
    NotifyListeners(0);
}
