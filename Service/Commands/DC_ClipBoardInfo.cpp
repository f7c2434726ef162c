/*
 * Carries cells to and from the clipboard, passing through a DB_MemFile both ways. Copying stores
 * the selection in memory and hands it over under one format name; pasting reads it back, puts it
 * into the scene and records the reverse with the undo manager. Cutting is the copy followed by a
 * removal. Both pastes compare the stored scene before and after, and add an undo step only when
 * it differs. The copy and cut commands add no step themselves: they return their reverse, if
 * there is one, to whoever runs them.
 */
#include "Service/Commands/DC_ClipBoardInfo.h"

#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Commands/DC_KeepPegsCommand.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/PL_Clipboard.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <memory>
#include <string>

namespace {

UT_String PasteLabel()
{
    return DB_Messages::Translate("Paste");
}

// The code stands in brackets on a line of its own, such as [E1173]. The two pastes pass different
// codes, so the message tells which of them refused.
void RefusePaste(const char* code)
{
    UT_WarningMessage(DB_Messages::Translate("Paste not allowed here.") + UT_String(u"\n[") + UT_String(code)
                      + UT_String(u"]"));
}

} // namespace

UT_String DC_ClipBoardInfo::GetClipboardFormat()
{
    // Writing, asking and reading all use this name, so data stored under any other name isn't
    // found.
    return UT_String("Quorvane Technologies Dope Object (Animation)");
}

bool DC_ClipBoardInfo::IsClipboardDataAvailable()
{
    return PL_Clipboard::IsDataAvailable(GetClipboardFormat());
}

bool DC_ClipBoardInfo::SetClipboardData(DB_MemFile& memory)
{
    return PL_Clipboard::SetData(memory, GetClipboardFormat());
}

bool DC_ClipBoardInfo::GetClipboardData(DB_MemFile& memory)
{
    // An entry of zero length counts as no data, so a caller that gets true has something to read.
    return IsClipboardDataAvailable() && PL_Clipboard::GetData(memory, GetClipboardFormat())
           && memory.GetLength() > 0;
}

bool DC_ClipBoardInfo::SetDragObjectToClipboard(const DD_DragObject& object, const DD_DropMode& mode)
{
    DB_MemFile memory;
    {
        // The inner block ends the store's life before the memory is reset and handed over. When
        // storing fails, the clipboard isn't touched.
        CPersistentStore store(&memory, true);
        if (!DD_DragUtil::StoreDragObjectToStore(store, object, mode))
            return false;
    }
    memory.Reset();
    return SetClipboardData(memory);
}

// Gives null both for no data and for data that raises a storage exception, which goes no further
// than here. Otherwise the caller owns the object.
DD_DragObject* DC_ClipBoardInfo::GetDragObjectFromClipboard(DD_DropMode& mode, bool keepFlags)
{
    DB_MemFile memory;
    if (!GetClipboardData(memory))
        return nullptr;
    memory.Reset();
    CPersistentStore store(&memory, true);
    try {
        return DD_DragUtil::GetDragObjectFromStore(store, mode, keepFlags);
    } catch (const DB_Exception&) {
        return nullptr;
    }
}

bool DC_ClipBoardInfo::PasteFromClipboard(CAnimationSetObj* set, CDopeSheetObj* scene, AS_SPCompositionOrder* order,
                                          const AS_COVisIdxCol& levels, int frame, const DD_DropMode& mode,
                                          bool keepFlags)
{
    if (!set || !scene || !order)
        return false;
    DD_DropMode copy = DD_CellItrDragAdapter::AsCellDrop(mode);
    copy.SetDrop(0, true);
    std::unique_ptr<DD_DragObject> object(GetDragObjectFromClipboard(copy, keepFlags));
    if (!object)
        return false;
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(*object);
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    // A mark the caller had open stays open on every path, for the caller to end; only a mark
    // opened here is closed, reverted or cancelled here.
    const bool wasOpen = undo.IsUndoMarkOpen();
    if (!wasOpen)
        undo.OpenUndoMark();

    const std::string before = DC_StoredScene(scene);
    UT_Command* reverse = nullptr;
    // Content without descriptors or levels, and a drop that CanDrop turns down, both leave
    // reverse null and so end in the refusal at the bottom.
    if (parts.descriptors && parts.levels) {
        // Only the chosen levels are the target: a picture goes into a
        // drawing level whatever else the scene holds.
        const DD_DropMode effective =
            DD_CellItrDragAdapter::CanDrop(copy, parts.descriptors->GetDragCompareInfo(),
                                           DD_CellItrDragAdapter::CreateCompareInfo(*order, levels));
        if (effective.IsDrop()) {
            const DD_CellItrDragAdapter cells(
                static_cast<DD_DragLevelList*>(object->ReleaseDragDataObject()),
                static_cast<DD_DragLevelDescriptorList*>(object->ReleaseDragObjectDescriptor()),
                object->ReleaseDragBmpList());
            reverse = cells.DropToDopsheetObject(set, scene, order, effective, levels, frame, false, true, true);
        }
    }
    // Cells pasted onto their like leave the scene as it was: no step.
    if (reverse && DC_StoredScene(scene) == before) {
        // The undo manager never receives this reverse, so it is freed here. The paste still
        // counts as done.
        delete reverse;
        if (!wasOpen)
            undo.RevertUndoMark();
        return true;
    }
    if (reverse) {
        undo.AddUndo(reverse, PasteLabel());
        if (!wasOpen)
            undo.CloseUndoMark(PasteLabel());
        return true;
    }
    RefusePaste("E1173");
    if (!wasOpen)
        undo.CancelUndoMark();
    return false;
}

bool DC_ClipBoardInfo::PasteFromClipboard(CAnimationSetObj* set, AS_CellIterator& at, const DD_DropMode& mode,
                                          bool keepFlags, unsigned int& count1, unsigned int& count2)
{
    // Zeroed before anything can fail, so an early return doesn't leave old numbers with the
    // caller.
    count1 = 0;
    count2 = 0;
    DB_MemFile memory;
    // Having no data fails quietly; the warning is kept for data that is there but can't be
    // pasted.
    if (!set || !GetClipboardData(memory))
        return false;
    memory.Reset();
    DD_DropMode copy = mode;
    copy.SetDrop(0, true);
    // The colours a pasted drawing brings back to its palette are part of
    // the paste's one step.
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    const bool wasOpen = undo.IsUndoMarkOpen();
    if (!wasOpen)
        undo.OpenUndoMark();
    const std::string before = DC_StoredScene(at.GetDopeSheet());
    UT_Command* reverse = nullptr;
    try {
        CPersistentStore store(&memory, true);
        reverse = DD_DragUtilCmd::LoadSelection(false, set, at, store, copy, false, true, keepFlags, count2, count1,
                                                true);
    } catch (const DB_Exception&) {
        reverse = nullptr;
    }
    if (!reverse) {
        if (!wasOpen)
            undo.RevertUndoMark();
        RefusePaste("E1172");
        return false;
    }
    // Cells pasted onto their like leave the scene as it was: no step.
    if (DC_StoredScene(at.GetDopeSheet()) == before) {
        delete reverse;
        if (!wasOpen)
            undo.RevertUndoMark();
        return true;
    }
    undo.AddUndo(reverse, PasteLabel());
    if (!wasOpen)
        undo.CloseUndoMark(PasteLabel());
    return true;
}

// Copy and cut.

DC_CopyCommand::DC_CopyCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                               const DD_DropMode& mode, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
    , m_mode(mode)
{}

void DC_CopyCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

// Returns null even after a good copy: the scene hasn't changed, so there is nothing to reverse.
UT_Command* DC_CopyCommand::Execute()
{
    const std::unique_ptr<DB_MemFile> memory(DD_DragUtilCmd::StoreSelection(m_it, DD_DragMode(false), m_mode));
    memory->Reset();
    DC_ClipBoardInfo::SetClipboardData(*memory);
    return nullptr;
}

UT_Command* DC_CutCommand::Execute()
{
    // The copy has to come first, because the removal below takes away or blanks the very cells it
    // stores.
    DC_CopyCommand::Execute();
    DD_DropMode mode = m_mode;
    // The other delete kinds go through the cell removal alone: no drawing is removed with them,
    // and the selection isn't collapsed afterwards.
    if (mode.GetDeleteKind() != DD_DropMode::eDeleteRemoves) {
        mode.SetFunction(DD_DropMode::eCreateKeyframe, true);
        DC_RemoveCellsCommand remove(m_animationSet, m_notify, m_it, mode, GetSceneId(), -1, true);
        return remove.Execute();
    }
    // Cutting the current cell takes its drawing with it.
    DC_DrawingSelection drawing;
    // With no drawing at the current cell the drawing selection stays empty, and only cells are
    // removed.
    if (m_it.GetDrawing())
        drawing.AddDrawing(m_it, m_it.GetDrawing()->GetDrawingId());
    std::unique_ptr<UT_Command> remove(
        DC_CreateRemoveCellsAndDrawingsCommand(m_animationSet, m_notify, m_it, mode, drawing, GetSceneId()));
    UT_Command* reverse = remove->Execute();
    // The selected cells are gone, so the selection shrinks to the current position. The global
    // iterator takes it over before its observers are told, so that they find the new selection
    // there.
    m_it.SetSelectionToCurrentPos();
    if (m_notify) {
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global.CopySelection(m_it);
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
        global.UpdateAllObserver(nullptr, data);
        if (AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy())
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(global));
    }
    return reverse;
}
