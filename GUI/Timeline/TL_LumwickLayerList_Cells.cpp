/*
 * Edits the cells selected in the timeline: cut, copy, paste, delete, blank frames and exposure.
 * The const tests decide from the row selection and the scene's cell iterator whether an edit may
 * run, and several edits repeat their test before they build a command. Work is done on copies of
 * the iterator where possible, so that the scene's cursor isn't disturbed. Paste and the add or
 * remove of exposure can move it, so they save the row selection first and put it back afterwards.
 * Edits that may touch sound also refresh the waveforms.
 */
#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/ExposureSheet/DS_RenameDlg.h"
#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "GUI/TimelineControls/TL_PasteSpecialDlg.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/Commands/DC_KeepPegsCommand.h"
#include "Service/Commands/DC_TimingCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace {

UT_String CellText(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_LumwickLayerList", text));
}

// Uses the text from the configured strings, and a built-in one when that object doesn't exist.
UT_String DeleteCellText()
{
    UT_ConfigStrings* strings = UT_ConfigStrings::GetInstance();
    return strings ? strings->GetTranslatedConfigString(UT_ConfigStrings::eDeleteCell) : CellText("&Delete Cell");
}

// Cells from first through last hold nothing: a named-cell level without
// a drawing there.
bool CellsEmpty(AS_DopeSheetLevelObj* level, long first, long last)
{
    // A level that is neither a drawing nor a media level counts as empty, and so does a null
    // pointer, because the casts of null give null and control reaches the last return.
    if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level))
        return drawing->IsEmpty(first, last);
    if (auto* media = dynamic_cast<AS_MediaLinkLevelObj*>(level))
        return media->IsEmpty(first, last);
    return true;
}

// The options of a cell edit: the defaults, so that the cells and the keys
// of a peg row or of an element's own peg move together and come back
// together with an undo or a redo.
DD_DropMode CellEditMode()
{
    DD_DropMode mode;
    mode.SetFunction(DD_DropMode::eCells, true);
    return mode;
}

// Qt returns null when none of the application's windows is active; the dialogs then open without
// a parent.
QWidget* CellDialogParent()
{
    return QApplication::activeWindow();
}

} // namespace

// Asked by CommonAddRemoveExposure for removal only; adding a frame doesn't depend on this
// setting.
bool TL_LumwickLayerList::IsRemoveExposurePossible() const
{
    return UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::BoolConfig_t(55), true);
}

// The caller must have checked m_cellIterator, which is dereferenced here at once. A selection of
// whole levels shrinks to the current cell, in the copy only, so the one-cell tests below also
// work when a complete row is selected.
AS_CellIterator TL_LumwickLayerList::CurrentCellIterator() const
{
    AS_CellIterator it(*m_cellIterator);
    if (it.IsWholeLevels())
        it.SetSelectionToCurrentPos();
    return it;
}

// A single level that can't be edited refuses the whole selection, so an edit is not applied to
// just some of the rows.
bool TL_LumwickLayerList::IsCellsSelectionEditable() const
{
    AS_CellIterator it;
    if (!m_cellIterator || !GetSelectedIterator(it) || it.IsEmptySelection())
        return false;
    const int top = it.GetTopFrame();
    const int bottom = it.GetBottomFrame();
    // The frame range is read before this copy starts to walk, and it stays the same for each
    // level tested.
    AS_CellIterator walk(it);
    if (!walk.TopLeft())
        return false;
    // In a do-while loop continue jumps to the condition, so a missing level is passed over and
    // the walk still advances.
    do {
        AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr();
        if (!level)
            continue;
        // A locked element, or a looping clip cut in part, takes no edit.
        if (level->IsScenePlanningLocked())
            return false;
        if (auto* sound = dynamic_cast<AS_SoundLevel*>(level); sound && !sound->IsEditable(top, bottom))
            return false;
    } while (walk.NextLevel());
    return true;
}

bool TL_LumwickLayerList::IsCopyCellsPossible() const
{
    AS_CellIterator it;
    if (!m_cellIterator || !GetSelectedIterator(it))
        return false;
    // One included row of a listed kind is enough; other rows in the selection don't prevent the
    // copy.
    for (int r = 0; r < GetNumberOfInternalLayers(); ++r) {
        if (!m_selection.IsLayerIncluded(r))
            continue;
        TL_Layer* row = GetInternalLayer(r);
        const int kind = row ? row->GetLayerType() : -1;
        if (kind == ePegLayer || kind == eSkeletonLayer || kind == eBoneLayer || kind == eElementLayer ||
            kind == eSoundLayer || kind == eMediaLayer)
            return true;
    }
    return false;
}

bool TL_LumwickLayerList::IsCutCellsPossible() const
{
    return IsCopyCellsPossible() && IsCellsSelectionEditable();
}

bool TL_LumwickLayerList::IsPasteCellsPossible() const
{
    return DC_ClipBoardInfo::IsClipboardDataAvailable() && IsCellsSelectionEditable();
}

bool TL_LumwickLayerList::IsDeleteCellsPossible() const
{
    if (!m_cellIterator || m_selection.GetNumberOfLayers() == 0)
        return false;
    // A selection of whole levels is accepted by itself, whatever the number of selected frames.
    const bool cells = GetSelectionNumberOfFrames() > 0 || m_cellIterator->IsWholeLevels();
    return cells && IsCellsSelectionEditable();
}

bool TL_LumwickLayerList::IsEditExposurePossible() const
{
    if (!m_cellIterator || m_selection.GetNumberOfLayers() != 1)
        return false;
    const AS_CellIterator it = CurrentCellIterator();
    // Exposure needs something to expose, so a range with no drawing in it is refused.
    return it.GetNamedCellLevel() && !CellsEmpty(it.GetCurrentLevelPtr(), it.GetTopFrame(), it.GetBottomFrame());
}

bool TL_LumwickLayerList::IsRemoveBlankFramePossible() const
{
    if (!m_cellIterator || m_selection.GetNumberOfLayers() != 1)
        return false;
    const AS_CellIterator it = CurrentCellIterator();
    // The reverse of the exposure test: exactly one cell, and nothing in it. Top is passed as both
    // ends since the range is one frame long.
    return it.GetNamedCellLevel() && it.IsOneCellSelection() &&
           CellsEmpty(it.GetCurrentLevelPtr(), it.GetTopFrame(), it.GetTopFrame());
}

bool TL_LumwickLayerList::IsInsertBlankFramePossible() const
{
    using Config = UT_Config<GUT_ConfigGUI>;
    // Setting 54 can switch insertion off altogether. If it is on, setting 31 lifts the limits
    // below, and the selection is then not looked at.
    if (!m_cellIterator || !Config::GetBool(GUT_ConfigGUI::BoolConfig_t(54), true))
        return false;
    if (Config::GetBool(GUT_ConfigGUI::BoolConfig_t(31), true))
        return true;
    if (m_selection.GetNumberOfLayers() != 1)
        return false;
    const AS_CellIterator it = CurrentCellIterator();
    AS_DopeSheetLevelObj* level = it.GetCurrentLevelPtr();
    // Both ends of the level's range are included: for a level from 5 to 10, frames 5 and 10 pass
    // and frame 11 doesn't.
    return it.GetNamedCellLevel() && it.IsOneCellSelection() && level && level->FirstFrame() <= it.GetTopFrame() &&
           it.GetTopFrame() <= level->LastFrame();
}

bool TL_LumwickLayerList::IsOneCellSelected() const
{
    // A selection without frames also gives true.
    return GetSelectionNumberOfFrames() < 2;
}

void TL_LumwickLayerList::RefreshSoundRows(const AS_CellIterator& it)
{
    if (!m_drawSoundWaveforms)
        return;
    AS_CellIterator walk(it);
    if (!walk.TopLeft())
        return;
    do {
        // The first sound level found triggers one recomputation, after which the walk ends; more
        // sound levels would only repeat it.
        if (dynamic_cast<AS_SoundLevel*>(walk.GetCurrentLevelPtr())) {
            RecomputeWaveforms();
            NotifyListeners(0);
            return;
        }
    } while (walk.NextLevel());
}

void TL_LumwickLayerList::CutCells(bool special)
{
    AS_CellIterator it;
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || !GetSelectedIterator(it) || !IsCutCellsPossible())
        return;
    DD_DropMode mode = DD_DropMode::GetClipBoardDefault();
    if (special) {
        // Cancelling leaves both the scene and the remembered mode as they were. An accepted
        // choice is kept and offered the next time.
        TL_PasteSpecialDlg dialog(TL_PasteSpecialDlgIntr::CutSpecial, CellDialogParent());
        dialog.SetDropMode(m_cutSpecialMode);
        if (!dialog.Exec())
            return;
        m_cutSpecialMode = dialog.GetDropMode();
        mode = m_cutSpecialMode;
    }
    // Set after the dialog, so it holds for the plain and the special cut alike.
    mode.SetDeleteKind(1);
    Execute(new DC_CutCommand(m_animationSet, true, it, mode, scene->GetId()), CellText("Cu&t"));
    RefreshSoundRows(it);
}

void TL_LumwickLayerList::CopyCells()
{
    AS_CellIterator it;
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || !GetSelectedIterator(it) || !IsCopyCellsPossible())
        return;
    DC_CopyCommand copy(m_animationSet, true, it, DD_DropMode::GetSPDefault(), scene->GetId());
    // The copy runs directly instead of through the list's Execute, so no undo step is recorded
    // here. The temporary pointer deletes any command that comes back.
    std::unique_ptr<UT_Command>(copy.Execute());
    RefreshSoundRows(it);
}

// Returns whether the clipboard was pasted; a cancelled dialog, an empty target range or a missing
// scene gives false.
bool TL_LumwickLayerList::PasteCells(bool special, bool askAgain)
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || !m_cellIterator)
        return false;
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    if (special) {
        // Once a mode has been chosen, later special pastes reuse it without asking, unless
        // askAgain is set.
        if (askAgain || !m_pasteSpecialModeChosen) {
            TL_PasteSpecialDlg dialog(TL_PasteSpecialDlgIntr::PasteSpecial, CellDialogParent());
            dialog.SetDropMode(m_pasteSpecialMode);
            if (!dialog.Exec())
                return false;
            m_pasteSpecialMode = dialog.GetDropMode();
            m_pasteSpecialModeChosen = true;
        }
        mode = m_pasteSpecialMode;
    }
    // Pasting always overwrites, so this comes after the dialog and replaces any write mode in its
    // result.
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    const TL_Selection saved = GetSelection();
    AS_COVisIdxCol levels;
    if (!GetSelectedLayerRange(m_selection, levels, true, true, false, false) || levels.empty())
        return false;
    // The paste can move the scene's iterator. Its selection is kept here and restored first, then
    // the row selection, before the list is marked for update.
    AS_CellIterator before(*m_cellIterator);
    const int frame = m_cellIterator->GetCurrentFrame();
    const bool pasted = DC_ClipBoardInfo::PasteFromClipboard(m_animationSet, m_cellIterator->GetDopeSheet(),
                                                             m_cellIterator->GetCompositionOrder(), levels, frame, mode,
                                                             special);
    m_cellIterator->CopySelection(before);
    SetSelection(saved);
    MarkForUpdate(true);
    if (pasted && m_drawSoundWaveforms)
        for (const AS_COVisIdx& level : levels)
            if (dynamic_cast<AS_SoundLevel*>(m_cellIterator->GetCompositionOrder()->GetLevelVisiblePtr(level))) {
                RecomputeWaveforms();
                NotifyListeners(0);
                break;
            }
    return pasted;
}

void TL_LumwickLayerList::DeleteCells()
{
    AS_CellIterator it;
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || !GetSelectedIterator(it) || !IsDeleteCellsPossible())
        return;
    DD_DropMode mode = CellEditMode();
    mode.SetDeleteKind(1);
    // The defaults from CellEditMode are extended here for a deletion: delete kind 1 and keyframe
    // creation on.
    mode.SetFunction(DD_DropMode::eCreateKeyframe, true);
    Execute(new DC_RemoveCellsCommand(m_animationSet, true, it, mode, scene->GetId(), -1, true), DeleteCellText());
    RefreshSoundRows(it);
}

void TL_LumwickLayerList::RemoveBlankFrame()
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || !IsRemoveBlankFramePossible())
        return;
    DD_DropMode mode = CellEditMode();
    // Delete kind 0 and the insert write mode set this apart from DeleteCells, though both use the
    // same command and undo label.
    mode.SetDeleteKind(0);
    mode.SetWriteMode(DD_DropMode::eInsert);
    mode.SetFunction(DD_DropMode::eCreateKeyframe, true);
    Execute(new DC_RemoveCellsCommand(m_animationSet, true, CurrentCellIterator(), mode, scene->GetId(), -1, true),
            DeleteCellText());
}

void TL_LumwickLayerList::InsertBlankFrame()
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || !IsInsertBlankFramePossible())
        return;
    const bool drawings = UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::BoolConfig_t(32), true);
    Execute(new DC_CreateCellsCommand(m_animationSet, true, 1, drawings, CurrentCellIterator(), CellEditMode(),
                                      scene->GetId(), true),
            CellText("Insert Blank Cell"));
}

// A negative exposure means that the user is asked, with the current value as the proposal. Zero
// does nothing, whether it was passed in or came from the dialog.
void TL_LumwickLayerList::SetExposureTo(int exposure)
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || !IsEditExposurePossible())
        return;
    AS_CellIterator it = CurrentCellIterator();
    AS_NamedCellLevelInterface* cells = it.GetNamedCellLevel();
    if (!cells)
        return;
    int top = it.GetTopFrame();
    const int bottom = it.GetBottomFrame();
    const int current = cells->GetCurrentExposure(top);
    // Top is read again after GetCurrentExposure has had it as an argument, so the range below
    // starts at the selection's first frame whatever that call does with it.
    top = it.GetTopFrame();
    if (exposure < 0) {
        CExposureDialog dialog(CellDialogParent());
        dialog.SetFrames(current);
        if (dialog.Exec() != 1)
            return;
        exposure = dialog.GetFrames();
    }
    if (exposure <= 0)
        return;
    std::vector<int> timing;
    cells->GetRangeTiming(top, bottom, timing);
    if (timing.empty())
        return;
    // The frame count includes both ends: a selection from 4 to 9 gives 6.
    Execute(new DC_RestoreTimingCommand(m_animationSet, true, false, exposure, timing, bottom - top + 1, it,
                                        scene->GetId()),
            CellText("Change Exposure"));
}

void TL_LumwickLayerList::CommonAddRemoveExposure(bool add)
{
    CDopeSheetObj* scene = CurrentScene();
    UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    AS_COVisIdxCol levels;
    if (!add && !IsRemoveExposurePossible())
        return;
    if (!scene || !undo || !m_cellIterator || !GetSelectedLayerRange(m_selection, levels, true, true, false, false) ||
        levels.empty())
        return;
    // The row selection, the scene state and the keyed levels have to be captured before the loop,
    // because RecordGroup gets the latter two as the picture from before the change.
    const TL_Selection saved = GetSelection();
    const std::string before = SceneState();
    const DC_KeyedLevels pegs(scene);
    // Each change announces itself, which may move the scene's cursor.
    const AS_CellIterator start(*m_cellIterator);
    auto group = std::make_unique<UT_ComplexCommand>();
    for (const AS_COVisIdx& level : levels) {
        AS_CellIterator at(start);
        at.SetCurrentPos(start.GetCurrentFrame(), level);
        at.SetSelectionToCurrentPos();
        // Each selected level gains or loses one frame at the frame that was current when the loop
        // began. The results are gathered so that one undo covers them all.
        group->AddCommand(DC_AddRemoveExposure(m_animationSet, true, add ? 1 : -1, at, scene->GetId()));
    }
    RecordGroup(group.release(), UT_String(add ? "Add Frame" : "Remove Frame"), true, &before, &pegs);
    NotifySelectionListeners();
    SetSelection(saved);
    MarkForUpdate(true);
}
