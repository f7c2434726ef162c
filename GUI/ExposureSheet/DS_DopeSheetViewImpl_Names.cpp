// What the exposure sheet shows about its elements and cells rather than
// their timing: notes, element and drawing names, which elements show,
// drawing locks, the update of drawings from their templates and the
// columns' widths.

#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_AnnotationDlg.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_RenameDlg.h"
#include "GUI/ExposureSheet/DS_ValidateDrawingsDlg.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingNameCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_NoteCommands.h"
#include "Service/Commands/DC_RenameLevelCommand.h"
#include "Service/Commands/DC_UpdateFromTemplate.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Carries out the exposure sheet's commands on notes, names, visibility, drawing locks and
// template updates. The methods read the current element, cell or selection from the one global
// cell iterator, and return without a change when the project, scene or target they need is
// absent. Edits to notes, names and locks become a command run through the project's undo manager,
// and a cancelled dialog or an unchanged text stops before that, so it leaves no undo step. Hiding
// and showing only gather element ids and hand them to HideShowColumn. The template update
// differs: it applies the change itself and then registers the reverse command it gets back.
QString TrNames(const char* text)
{
    // The context must stay "CDopeSheetView": Qt looks a translation up by context and source text
    // together, so another name here would leave these labels untranslated.
    return QCoreApplication::translate("CDopeSheetView", text);
}

// The rename dialog's title, also the undo label, by element kind.
UT_String NamesRenameLevelTitle(AS_DopeSheetLevelType kind)
{
    switch (kind) {
    case eVectorDrawingLevel: return UT_String(TrNames("Rename Drawing Element"));
    case eBitmapLevel: return UT_String(TrNames("Rename Image Element"));
    case eSoundLevel: return UT_String(TrNames("Rename Sound Element"));
    case eMediaLinkLevel: return UT_String(TrNames("Rename Media Element"));
    // Any other kind gives an empty title, and a rename of such an element then runs with a blank
    // undo label.
    default: return UT_String();
    }
}

// The drawing shown at the iterator's current cell, with its element.
AS_DopeSheetDrawingObj* NamesDrawingAtCurrentCell(const AS_CellIterator& cells, AS_DrawingLevelObj** level)
{
    AS_DrawingLevelObj* drawings = cells.GetDopeSheet() ? cells.GetCurrentDrawingLevelPtr() : nullptr;
    // The element is handed back even when the cell holds no drawing, so callers should test the
    // returned drawing; when that is set, the element is set too.
    if (level)
        *level = drawings;
    const int frame = cells.GetCurrentFrame();
    // The sign is tested before the cast, since a frame of -1 would turn into a huge unsigned
    // number.
    return drawings && frame >= 0 ? drawings->GetDrawing(unsigned(frame)) : nullptr;
}

// The selected elements from the leftmost to the rightmost, as the sheet shows them.
AS_COVisIdxCol SelectedColumns(const AS_CellIterator& cells)
{
    AS_COVisIdxCol levels;
    if (cells.IsEmptySelection())
        return levels;
    const AS_COVisIdx left = cells.GetLeftIdx();
    const AS_COVisIdx right = cells.GetRightIdx();
    // Both ends are included: a left index of 2 and a right index of 4 give columns 2, 3 and 4.
    // The group is taken from the left end alone, so the range is read as lying within one group.
    for (int index = left.index; index <= right.index; ++index)
        levels.emplace_back(left.group, index);
    return levels;
}

// Takes the state before the command and names the action that reverses it: a locked drawing gives
// the unlock label. The ampersand marks the shortcut letter in Qt menus.
const char* LockLabel(bool locked)
{
    return locked ? "UnL&ock Drawing" : "L&ock Drawing";
}

} // namespace

// The column counts visible elements of eGroup3 only, so hidden elements shift it. A column out of
// range, or an element that is neither a media link nor a drawing element, yields an empty note
// instead of an error.
UT_String DS_DopeSheetViewImpl::GetCellAnnotation(int column, int frame) const
{
    CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order || column < 0 || column >= order->GetVisibleSize(AS_COVisIdx::eGroup3))
        return UT_String();
    AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, column));
    if (auto* media = dynamic_cast<AS_MediaLinkLevelObj*>(level))
        return media->GetMediaAnnotation(frame);
    if (auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(level))
        return drawings->GetCellAnnotation(frame);
    return UT_String();
}

UT_String DS_DopeSheetViewImpl::GetLevelAnnotation() const
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_DopeSheetLevelObj* level = global.GetDopeSheet() ? global.GetCurrentLevelPtr() : nullptr;
    return level ? level->GetAnnotation() : UT_String();
}

void DS_DopeSheetViewImpl::InsertCellAnnotation()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = global.GetDopeSheet();
    if (!project || !scene)
        return;
    DS_AnnotationDlg dialog(m_owner);
    // Reading through GetCellAnnotation means a current column outside the visible range starts
    // the dialog with empty text.
    const UT_String before =
        GetCellAnnotation(global.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index, global.GetCurrentFrame());
    dialog.SetAnnotation(before);
    // Only a result of 1 counts as accepted. The texts are compared as QString, so confirming the
    // dialog without an edit does nothing.
    if (dialog.Exec() != 1 || dialog.GetAnnotation().ToQString() == before.ToQString())
        return;
    DC_ModifyCellNoteCommand note(project, dialog.GetAnnotation(), AS_DopeSheetCellIterator(global), scene->GetId());
    project->GetUndoRedoManager()->ExecuteBorrowed(note, UT_String(TrNames("Modify Cell Note...")));
}

void DS_DopeSheetViewImpl::InsertLevelAnnotation()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = global.GetDopeSheet();
    // The current element is asked for only once a scene is known, so testing the element below
    // covers a missing scene as well.
    AS_DopeSheetLevelObj* level = scene ? global.GetCurrentLevelPtr() : nullptr;
    if (!project || !level)
        return;
    DS_AnnotationDlg dialog(m_owner);
    dialog.SetAnnotation(level->GetAnnotation());
    if (dialog.Exec() != 1 || dialog.GetAnnotation().ToQString() == level->GetAnnotation().ToQString())
        return;
    DC_ModifyElementNoteCommand note(project, dialog.GetAnnotation(), level->GetLevelId(), scene->GetId());
    project->GetUndoRedoManager()->ExecuteBorrowed(note, UT_String(TrNames("Modify Element Note...")));
}

void DS_DopeSheetViewImpl::DopeSheetRenameLevel()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = global.GetDopeSheet();
    AS_DopeSheetLevelObj* level = global.GetCurrentLevelPtr();
    if (!project || !scene || !level)
        return;
    const UT_String oldName = level->GetLevelName();
    // Built once because the same text heads the dialog and later labels the undo step.
    UT_String title = NamesRenameLevelTitle(level->GetLevelType());
    CRenameDlg dialog(title, m_owner);
    dialog.SetName(oldName);
    dialog.Attach(scene);
    if (dialog.Exec() != 1)
        return;
    const UT_String name = dialog.GetName();
    if (name.ToQString() == oldName.ToQString())
        return;
    DC_RenameLevelCommand rename(project, true, level->GetLevelId(), name, scene->GetId());
    project->GetUndoRedoManager()->ExecuteBorrowed(rename, title);
}

// Works on the drawing shown at the current cell, and edits its name suffix. The new name must be
// free within the same element.
void DS_DopeSheetViewImpl::DopeSheetRenameCell()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = Project();
    AS_DrawingLevelObj* level = nullptr;
    AS_DopeSheetDrawingObj* drawing = NamesDrawingAtCurrentCell(global, &level);
    if (!project || !drawing)
        return;
    const UT_String oldName = drawing->GetNameSuffix();
    const AS_DopeSheetLevelType kind = level->GetLevelType();
    CRenameCellDlg dialog(kind != eBitmapLevel && kind != ePageLevel, m_owner);
    dialog.SetName(oldName);
    if (dialog.Exec() != 1)
        return;
    const UT_String name = dialog.GetName();
    if (name.ToQString() == oldName.ToQString())
        return;
    // This has to follow the test for an unchanged name. Otherwise a drawing confirmed under its
    // own name would find itself here and be reported as a duplicate. Renaming 3 to 5 while a 5
    // exists shows the message and changes nothing.
    if (level->GetDrawing(name)) {
        UT_MessageBox(UT_MessageHandler::eInformation, UT_String(),
                      UT_String(TrNames("Cannot rename drawing %1. A drawing with the same name already exists. "
                                        "Specify a different name.\n[E1067]")
                                    .arg(oldName.ToQString())));
        return;
    }
    // The scene needs no test here, because a drawing is found only when the iterator has one.
    const AS_DopeSheetId scene = global.GetDopeSheet()->GetId();
    DC_RenameDrawingCommand rename(project, true, scene, level->GetLevelId(), drawing->GetDrawingId(), name, global,
                                   scene);
    project->GetUndoRedoManager()->ExecuteBorrowed(rename, UT_String(TrNames("Rename Drawing")));
}

// Needs at least two visible elements, so this command cannot hide the last one.
void DS_DopeSheetViewImpl::HideCurrent()
{
    if (GetCurrentElementIndex() >= 0 && GetVisibleNumber() >= 2)
        HideShowColumn({AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId()}, false,
                       UT_String(TrNames("Hide Element")));
}

void DS_DopeSheetViewImpl::HideAllOthers()
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order || GetCurrentElementIndex() < 0 || GetVisibleNumber() < 2)
        return;
    const DopeSheetLevelId current = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId();
    std::vector<DopeSheetLevelId> others;
    // Walks the visible elements only, so those already hidden are not in the list. With four
    // visible and one of them current, three ids are collected.
    for (int i = 0; i < GetVisibleNumber(); ++i)
        if (const DopeSheetLevelId id = order->GetVisibleLevelId(AS_COVisIdx(AS_COVisIdx::eGroup3, i)); id != current)
            others.push_back(id);
    HideShowColumn(others, false, UT_String(TrNames("Hide All Others")));
}

void DS_DopeSheetViewImpl::ShowAll()
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return;
    std::vector<DopeSheetLevelId> hidden;
    // Goes by position in the whole order, not by visible index as in HideAllOthers, since a
    // hidden element could not be reached through a visible index. With nothing hidden, an empty
    // list is passed on.
    for (int i = 0; i < order->GetSize(); ++i)
        if (!order->IsLevelVisible(i))
            hidden.push_back(order->GetLevelId(i));
    HideShowColumn(hidden, true, UT_String(TrNames("Show Element")));
}

// Tells whether the selected drawings agree on their lock state, and puts that state in locked. A
// selection without drawings counts as agreeing and unlocked. After a false result, locked merely
// holds the first drawing's state and says nothing about the rest.
bool DS_DopeSheetViewImpl::CheckLockSelection(bool& locked) const
{
    locked = false;
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = Project();
    if (!project || !cells.GetDopeSheet())
        return true;
    DC_DrawingSelection drawings;
    drawings.BuildSelectionFromIterator(cells, false);
    bool any = false;
    for (auto info = drawings.BeginDrawing(); info != drawings.EndDrawing(); ++info) {
        CDopeSheetObj* scene = project->GetDopeSheet(info->GetKey().scene);
        auto* level =
            scene ? dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(info->GetKey().level)) : nullptr;
        const AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(info->GetKey().drawing) : nullptr;
        // Entries whose scene, element or drawing cannot be found are passed over and do not
        // affect the answer.
        if (!drawing)
            continue;
        // The first drawing found sets the state the others are held against: locked, locked,
        // unlocked returns false at the third.
        if (!any) {
            locked = drawing->IsDrawingLocked();
            any = true;
        } else if (drawing->IsDrawingLocked() != locked) {
            return false;
        }
    }
    return true;
}

// Toggles the lock of the selected vector drawings together. A mixed selection is refused, as
// there would be no single state to reverse.
void DS_DopeSheetViewImpl::LockDrawing()
{
    bool locked = false;
    if (!CheckLockSelection(locked) || IsEmpty() || !IsVectorColumn())
        return;
    // A copy of the global iterator, so the command is given this selection and not the shared
    // object itself.
    AS_CellIterator cells = AS_GlobalCellIteratorObservable::GetInstance();
    DC_LockDrawingCommand lock(Project(), true, !locked, cells, cells.GetDopeSheet()->GetId());
    Project()->GetUndoRedoManager()->ExecuteBorrowed(lock, UT_String(TrNames(LockLabel(locked))));
}

void DS_DopeSheetViewImpl::UpdateDrawingsFromTemplate()
{
    CAnimationSetObj* project = Project();
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdxCol levels = SelectedColumns(cells);
    if (!project || !cells.GetDopeSheet() || levels.empty())
        return;
    DC_UpdateFromTemplate update(project, cells, levels);
    DD_DrawingUpdateInfoCol changed(UT_String(), DD_DrawingUpdateInfoCol::eById);
    // Fills the list that the dialog then shows and in which drawings are authorised; the same
    // list later tells Update what to do.
    update.CheckChangedDrawings(changed);
    if (changed.GetInfos().empty()) {
        UT_InfoMessage(UT_String(TrNames("The drawings of the selected elements are those of their templates.")));
        return;
    }
    DS_ValidateDrawingsDlg dialog(changed, project, m_owner);
    if (dialog.Exec() != 1)
        return;
    const auto& infos = changed.GetInfos();
    // Accepting the dialog with no drawing authorised ends here, before an undo mark is opened.
    if (std::none_of(infos.begin(), infos.end(), [](const DD_DrawingUpdateInfo& info) { return info.IsAuthorised(); }))
        return;
    // Colours the templates' drawings need are put back on the way: they
    // belong to the same step.
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // A mark is opened, and later closed, only if none is open yet. Inside a larger step the
    // update joins that step, and whoever opened the mark closes it.
    const bool marked = !undo->IsUndoMarkOpen();
    if (marked)
        undo->OpenUndoMark();
    // Update makes the change at once and returns the command that takes it back, or null, which
    // is treated as nothing updated.
    std::unique_ptr<UT_Command> reverse(update.Update(changed, dialog.GetUpdateColor()));
    // Noted before AddUndo receives the pointer, so the later test does not depend on what reverse
    // holds after that call.
    const bool updated = reverse != nullptr;
    if (reverse)
        undo->AddUndo(reverse, UT_String(TrNames("Update Drawings")));
    if (marked)
        undo->CloseUndoMark(UT_String(TrNames("Update Drawings")));
    // Sent once the undo step is complete, and only if something was updated, with a copy of the
    // selection.
    if (updated)
        project->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged,
                                                        AS_CellIterator(cells));
}
