/*
 * Runs the exposure sheet's menu commands and sets the state and text of their menu items. Most
 * commands come as a pair: one handler forwards the work to m_logic, and its update handler
 * enables the item through GUT_CmdUI. Both read the selection from the shared
 * AS_GlobalCellIteratorObservable, which the helpers consult once CAnimationSetObj::s_pAS is known
 * to be set. The two tests of a pair need not be equal, so the command handlers keep checks of
 * their own. New elements and effects go through AddElement and AddFxElement, or through the
 * dialog of OnDopeSheetAddElement when the user picks the type and number.
 */
#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ExposureSheet/DS_AddLevelDlg.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_ValidateDrawingsDlg.h"

#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingNameCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_LevelOrderCommands.h"
#include "Service/Commands/DC_PageCommands.h"
#include "Service/Commands/DC_UpdateFromTemplate.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QPixmap>

#include <algorithm>

namespace {

// Whether the selection of a vector element shows a drawing and none of
// its drawings is locked.
bool CanEmptyCells(const AS_CellIterator& cells)
{
    const AS_DrawingLevelObj* level = cells.GetCurrentDrawingLevelPtr();
    if (!level || level->GetLevelType() != eVectorDrawingLevel || !cells.GetDopeSheet())
        return false;
    DC_DrawingSelection drawings;
    drawings.BuildSelectionFromIterator(cells, false);
    // Without this test an empty selection would skip the loop below and count as one that can be
    // emptied.
    if (drawings.IsEmpty())
        return false;
    // One locked drawing refuses the whole selection: with three drawings and the second locked,
    // the loop returns at the second and the third is not looked at.
    for (auto info = drawings.BeginDrawing(); info != drawings.EndDrawing(); ++info) {
        auto* owner = dynamic_cast<AS_DrawingLevelObj*>(
            cells.GetDopeSheet()->GetLevelPtrByCommonId(info->GetKey().level));
        // A key whose level is no drawing level, or whose drawing is not found, gives null here
        // and does not block the command.
        const AS_DopeSheetDrawingObj* drawing = owner ? owner->GetDrawing(info->GetKey().drawing) : nullptr;
        if (drawing && drawing->IsDrawingLocked())
            return false;
    }
    return true;
}

// Folds three conditions into one pointer: an animation set is open, the iterator has a scene, and
// something is selected. Callers need one null test. The pointer leads to the shared iterator, not
// a copy, so it must not be deleted and it follows later changes of the selection.
AS_CellIterator* CurrentCells()
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    return CAnimationSetObj::s_pAS && cells.GetDopeSheet() && !cells.IsEmptySelection() ? &cells : nullptr;
}

// A level of the selection with cells to edit.
bool SelectionHasCellLevel(const AS_CellIterator& cells)
{
    for (const AS_CellIterator& at : DC_SelectedLevels(cells))
        if (at.GetCellLevel())
            return true;
    return false;
}

// One level is enough, if it has cells and reaches the top frame of the selection. With a
// selection that starts at frame 10, a level whose last frame is 10 counts and one whose last
// frame is 9 does not.
bool SelectionShowsSomething(const AS_CellIterator& cells)
{
    for (const AS_CellIterator& at : DC_SelectedLevels(cells))
        if (AS_DopeSheetLevelObj* level = at.GetCurrentLevelPtr(); level && at.GetCellLevel())
            if (level->LastFrame() >= cells.GetTopFrame())
                return true;
    return false;
}

// Qt returns the source text when it finds no translation, so the English strings passed in serve
// both as lookup keys and as the fallback. Changing one of them detaches it from its existing
// translations.
UT_String Tr(const char* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

// Products that name the clipboard commands after cells turn flag 63 off to
// keep the actions' own texts.
bool ClipboardTextsFromConfig()
{
    return UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eCutCopyPasteState, true);
}

// The configured text for cells, or the action's own when texts are not
// configured.
void SetCellText(GUT_CmdUI& ui, UT_ConfigStrings::StringConfig_t key)
{
    if (ClipboardTextsFromConfig())
        ui.SetText(UT_ConfigStrings::Translated(key));
}

// An enabled clipboard command with its text for cells.
void EnableWithCellText(GUT_CmdUI& ui, UT_ConfigStrings::StringConfig_t key)
{
    ui.SetEnabled(true);
    SetCellText(ui, key);
}

} // namespace

void CDopeSheetView::OnDopeSheetEmptyCell()
{
    if (m_logic && CanEmptyCells(AS_GlobalCellIteratorObservable::GetInstance()))
        m_logic->DopeSheetClearDrawing();
}

void CDopeSheetView::OnUpdateDopeSheetEmptyCell(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(CAnimationSetObj::s_pAS && CanEmptyCells(AS_GlobalCellIteratorObservable::GetInstance()));
}

void CDopeSheetView::OnInsertBlankFrame()
{
    AS_CellIterator* cells = CurrentCells();
    if (!m_logic || !cells || !SelectionHasCellLevel(*cells))
        return;
    m_logic->DopeSheetAddEmptyCell(DS_DopeSheetViewImpl::CellCommandMode(), 1, true);
}

void CDopeSheetView::OnUpdateInsertBlankFrame(GUT_CmdUI* ui)
{
    if (ui) {
        const AS_CellIterator* cells = CurrentCells();
        // Narrower than the command, which also accepts a selection of several cells.
        ui->SetEnabled(cells && cells->IsOneCellSelection() && SelectionHasCellLevel(*cells));
    }
}

void CDopeSheetView::OnClear()
{
    AS_CellIterator* cells = CurrentCells();
    if (!m_logic || !cells || !SelectionShowsSomething(*cells))
        return;
    // The defaults, so that the element's own keys go with its cells.
    DD_DropMode mode;
    mode.SetWriteMode(DD_DropMode::eInsert);
    // Read at each call, so a changed setting takes effect with the next deletion.
    mode.SetDeleteKind(UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::BoolConfig_t(38), false)
                           ? DD_DropMode::eDeleteBlanks
                           : DD_DropMode::eDeleteRemoves);
    m_logic->DopeSheetDeleteCell(true, mode, true);
}

void CDopeSheetView::OnUpdateClear(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const AS_CellIterator* cells = CurrentCells();
    // An item disabled here keeps the text it had; the cell text is set further down, even when
    // the sheet then turns out not to be editable.
    if (!cells || cells->GetMaxVisibleRange() == 0 || !m_logic) {
        ui->SetEnabled(false);
        return;
    }
    SetCellText(*ui, UT_ConfigStrings::eDeleteCell);
    ui->SetEnabled(m_logic->IsEditable());
}

void CDopeSheetView::OnInsertCellAndDrawing()
{
    if (m_logic)
        m_logic->DopeSheetCreateCellAndDrawing(DS_DopeSheetViewImpl::CellCommandMode(), 1, false);
}

void CDopeSheetView::OnUpdateInsertCellAndDrawing(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    // Always offered; the command itself does nothing without an element with cells.
    ui->SetEnabled(true);
    // It opens no dialog, whatever the selection: the text has no dots.
    const UT_String text = UT_ConfigStrings::Translated(UT_ConfigStrings::eInsertCell);
    // An empty configured text would leave a blank menu item, so the action's own text stays in
    // that case.
    if (!text.ToQString().isEmpty())
        ui->SetText(text);
}

namespace {
// Shared by the command and its menu state, so that the two agree. The current cell must hold a
// drawing, besides the selection having cells. The logic pointer comes first in the chain because
// it is dereferenced later in it.
bool CanRemoveCellAndDrawing(const DS_DopeSheetViewImpl* logic)
{
    const AS_CellIterator* cells = CurrentCells();
    return logic && cells && cells->GetCellLevel() && cells->GetDrawing() && logic->SelectionWithCells() &&
           cells->GetMaxVisibleRange() > 0;
}
} // namespace

void CDopeSheetView::OnRemoveCellAndDrawing()
{
    if (CanRemoveCellAndDrawing(m_logic))
        m_logic->RemoveCellAndDrawing(DS_DopeSheetViewImpl::CellCommandMode());
}

void CDopeSheetView::OnUpdateRemoveCellAndDrawing(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(CanRemoveCellAndDrawing(m_logic));
}

void CDopeSheetView::OnClearAutoAnimation()
{
    if (m_logic)
        m_logic->ClearAutoAnimation(DS_DopeSheetViewImpl::CellCommandMode());
}

void CDopeSheetView::OnUpdateClearAutoAnimation(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsEditable());
}

void CDopeSheetView::copy()
{
    // Sound and peg cells are copied too: the menu offers Copy Cell for them.
    if (m_logic && m_logic->IsSelection() && CurrentCells())
        m_logic->Copy();
}

void CDopeSheetView::updateCopy(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    if (m_logic && m_logic->IsEditable() && !m_logic->IsEmpty()) {
        EnableWithCellText(*ui, UT_ConfigStrings::eCopyCell);
    } else {
        ui->SetEnabled(false);
        // Puts the plain name back, or the text for cells from an earlier update would remain on
        // the disabled item.
        ui->SetText(Tr("&Copy"));
    }
}

void CDopeSheetView::cut()
{
    // The logic leaves empty cells alone; sound clips are cut like drawings.
    if (m_logic && m_logic->IsSelection() && CurrentCells())
        m_logic->Cut();
}

void CDopeSheetView::updateCut(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    // Cutting asks for more than one frame, a limit that copying does not have: at a count of 1
    // this item is disabled, at 2 it can be enabled.
    if (m_logic && m_logic->IsEditable() && m_logic->GetNbFrame() > 1) {
        EnableWithCellText(*ui, UT_ConfigStrings::eCutCell);
    } else {
        ui->SetEnabled(false);
        ui->SetText(Tr("Cu&t"));
    }
}

// Goes through the shared redirector instead of pasting directly. This view's own way to paste is
// in pasteStrategy and updatePasteStrategy, so a change to what the sheet does belongs there.
void CDopeSheetView::paste()
{
    GUT_PasteRedirector::GetInstance()->paste();
}

void CDopeSheetView::updatePaste(GUT_CmdUI* ui)
{
    GUT_PasteRedirector::GetInstance()->updatePaste(ui);
}

// Returns the same answer it shows on the item. A null ui is accepted, which lets a caller ask
// whether pasting is possible without having an item to update.
bool CDopeSheetView::updatePasteStrategy(GUT_CmdUI* ui)
{
    const bool can = m_logic && DC_ClipBoardInfo::IsClipboardDataAvailable() && m_logic->IsEditable();
    if (ui) {
        if (can) {
            EnableWithCellText(*ui, UT_ConfigStrings::ePasteCell);
        } else {
            ui->SetEnabled(false);
            ui->SetText(Tr("&Paste"));
        }
    }
    return can;
}

void CDopeSheetView::pasteStrategy()
{
    // The flag is inverted: when it is true the paste does not ask for new objects, and when it is
    // false this does the same as OnEditPasteNewObject.
    Paste(!UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::BoolConfig_t(4), true));
}

bool CDopeSheetView::Paste(bool asNewObject)
{
    return m_logic && m_logic->Paste(asNewObject);
}

void CDopeSheetView::OnEditPasteNewObject()
{
    Paste(true);
}

// Looks at the clipboard alone for the enabled state. Without logic the item can still be chosen,
// and Paste then returns false with nothing done.
void CDopeSheetView::OnUpdateEditPasteNewObject(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    if (ClipboardTextsFromConfig())
        ui->SetText(Tr("P&aste New Object"));
    ui->SetEnabled(DC_ClipBoardInfo::IsClipboardDataAvailable());
}

// Elements.

namespace {

// Unlike CurrentCells, this does not ask for a selection, so elements can be added while nothing
// is selected. It gives null when no animation set is open.
CDopeSheetObj* CurrentScene()
{
    return CAnimationSetObj::s_pAS ? AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet() : nullptr;
}

// A new peg holds no key until the user sets one, as the timeline makes
// it: a span of frames would be built with a key at each of its ends.
constexpr int kNewPegDuration = 0;

// Uses the same context as Tr, so a given string translates alike through either.
UT_String Translated(const char* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

} // namespace

// The name is translated before it is made unique, because the comparison has to be with the name
// the element will carry, not with its English source. Pass the plain English literal. Without a
// scene or logic nothing is added and no message appears.
void CDopeSheetView::AddElement(const char* name, int kind, int factoryValue)
{
    if (CDopeSheetObj* scene = CurrentScene(); scene && m_logic)
        m_logic->DopeSheetAddLevel(1, scene->UniqLevelName(Translated(name)), kind, factoryValue);
}

void CDopeSheetView::OnAddMediaElement()
{
    // With no animation set open the test fails and AddElement runs, which then finds no scene and
    // returns.
    if (CAnimationSetObj::s_pAS && CAnimationSetObj::s_pAS->IsCurrDSaTemplate())
        UT_WarningMessage(Translated("Not allowed in template edit mode.\n[E1059]"));
    else
        AddElement("Media", eMediaLinkLevel, 10);
}

void CDopeSheetView::OnDopeSheetAddElement()
{
    CDopeSheetObj* scene = CurrentScene();
    // Checked before the dialog is built, since the dialog is attached to the scene and takes its
    // proposed name from the logic.
    if (!scene || !m_logic)
        return;
    CAddLevelDlg dialog(this);
    dialog.SetName(m_logic->BuildNextLevelName());
    dialog.SetNumber(1);
    dialog.SetType(0);
    dialog.Attach(scene);
    if (dialog.Exec() != 1)
        return;
    // Raised to at least 1 before the conversion: 0 and -3 both become 1, whereas -3 converted
    // directly to a 32-bit unsigned would ask for 4294967293 elements.
    const unsigned count = unsigned(std::max(1, dialog.GetNumber()));
    const int type = dialog.GetType();
    // The dialog returns one number for two families: 0 to 5 for element types and FX_Factory
    // values for effects. Both are case labels of one switch, so they must not overlap. Type 5 is
    // translated to eMediaLinkLevel, while the others are passed on unchanged.
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 4: m_logic->DopeSheetAddLevel(count, dialog.GetName(), type, 20); break;
    case 3: m_logic->DopeSheetAddLevel(count, dialog.GetName(), type, kNewPegDuration); break;
    case 5:
        if (CAnimationSetObj::s_pAS->IsCurrDSaTemplate())
            UT_WarningMessage(Translated("Not allowed in template edit mode.\n[E1058]"));
        else
            m_logic->DopeSheetAddLevel(count, dialog.GetName(), eMediaLinkLevel, 20);
        break;
    case FX_Factory::eColorTransform:
    case FX_Factory::eClip:
    case FX_Factory::eDropShadow:
    case FX_Factory::eBlur:
    case FX_Factory::eShake: m_logic->DopeSheetAddFxLevel(count, dialog.GetName(), type); break;
    default:
        // Bones, skeletons and the other effects are added from the scene
        // planning side.
        break;
    }
}

void CDopeSheetView::OnAddVectorElement()
{
    AddElement("Drawing", eVectorDrawingLevel, 10);
}

void CDopeSheetView::OnAddImageElement()
{
    AddElement("Image", eBitmapLevel, 10);
}

void CDopeSheetView::OnAddSoundElement()
{
    AddElement("Sound", eSoundLevel, 10);
}

void CDopeSheetView::OnAddPegElement()
{
    AddElement("Peg", ePegLevel, kNewPegDuration);
}

void CDopeSheetView::OnAddCameraElement()
{
    AddElement("Camera", eCameraLevel, 20);
}

// The counterpart of AddElement for effects, with no duration to pass. Color and clip effects
// share the base name "Effect", and UniqLevelName is what keeps their names apart.
void CDopeSheetView::AddFxElement(const char* name, int effectType)
{
    if (CDopeSheetObj* scene = CurrentScene(); scene && m_logic)
        m_logic->DopeSheetAddFxLevel(1, scene->UniqLevelName(Translated(name)), effectType);
}

void CDopeSheetView::OnAddColorFxElement()
{
    AddFxElement("Effect", FX_Factory::eColorTransform);
}

void CDopeSheetView::OnAddClipFxElement()
{
    AddFxElement("Effect", FX_Factory::eClip);
}

void CDopeSheetView::OnAddBlurFxElement()
{
    AddFxElement("Blur", FX_Factory::eBlur);
}

void CDopeSheetView::OnAddShakeFxElement()
{
    AddFxElement("Shake", FX_Factory::eShake);
}

void CDopeSheetView::OnAddWeatherFxElement()
{
    AddFxElement("Weather", FX_Factory::eNatureParticles);
}

void CDopeSheetView::OnAddHollywoodFxElement()
{
    AddFxElement("Blockbuster", FX_Factory::eBlockbusterParticles);
}

void CDopeSheetView::OnDopeSheetDeleteElement()
{
    CDopeSheetObj* scene = CurrentScene();
    const DopeSheetLevelId current = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId();
    // The scene is asked first so that a refusal can be explained to the user. With no current
    // level the question is skipped and the request goes on to the logic.
    if (scene && current != AS_NoLevelId && !scene->CanDeleteLevelList({current})) {
        UT_WarningMessage(Translated("A scene keeps at least one drawing, image or sound element: add another element "
                                     "before you delete this one."));
        return;
    }
    if (m_logic)
        m_logic->DopeSheetDeleteElement();
}

void CDopeSheetView::OnUpdateDopeSheetDeleteElement(GUT_CmdUI* ui)
{
    // Offered on the last element too, so that choosing it says why it stays.
    CDopeSheetObj* scene = CurrentScene();
    const DopeSheetLevelId current = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId();
    // The id is also looked up in the scene, so one that no longer belongs to it disables the
    // item.
    if (ui)
        ui->SetEnabled(scene && current != AS_NoLevelId && scene->GetLevelPtr(current));
}

void CDopeSheetView::OnCloneColumn()
{
    if (m_logic)
        m_logic->CloneColumn();
}

void CDopeSheetView::OnUpdateCloneColumn(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsClonable());
}

// The element order. The commands' names and the logic operations' are
// each other's opposites, as the command table has them.

void CDopeSheetView::OnElementBringToFront()
{
    if (m_logic)
        m_logic->ElementSendToBack();
}

// An index below 0 means there is no current element and disables the item, as does being the last
// one. OnUpdateElementBringForward shares this rule, since an element that cannot move one step
// this way cannot move all the way either.
void CDopeSheetView::OnUpdateElementBringToFront(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->GetCurrentElementIndex() >= 0 && !m_logic->IsLastElement());
}

void CDopeSheetView::OnElementBringForward()
{
    if (m_logic)
        m_logic->ElementSendBackward();
}

void CDopeSheetView::OnUpdateElementBringForward(GUT_CmdUI* ui)
{
    OnUpdateElementBringToFront(ui);
}

void CDopeSheetView::OnElementSendBackward()
{
    if (m_logic)
        m_logic->ElementBringForward();
}

// The rule for the other direction, also used by OnUpdateElementSendToBack: index 0 has nowhere
// left to go and is refused, index 1 is accepted, and -1 for no current element fails the same
// comparison.
void CDopeSheetView::OnUpdateElementSendBackward(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->GetCurrentElementIndex() > 0);
}

void CDopeSheetView::OnElementSendToBack()
{
    if (m_logic)
        m_logic->ElementBringToFront();
}

void CDopeSheetView::OnUpdateElementSendToBack(GUT_CmdUI* ui)
{
    OnUpdateElementSendBackward(ui);
}

void CDopeSheetView::OnHideThisElement()
{
    if (m_logic)
        m_logic->HideCurrent();
}

// Asks for more than one visible element, so that the sheet is not left without a column: with two
// visible the item is offered, with one it is not. OnUpdateHideAllOthers reuses the test, because
// with a single visible element there are no others to hide.
void CDopeSheetView::OnUpdateHideThisElement(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->GetCurrentElementIndex() != -1 && m_logic->GetVisibleNumber() > 1);
}

void CDopeSheetView::OnHideAllOthers()
{
    if (m_logic)
        m_logic->HideAllOthers();
}

void CDopeSheetView::OnUpdateHideAllOthers(GUT_CmdUI* ui)
{
    OnUpdateHideThisElement(ui);
}

void CDopeSheetView::OnShowAllElements()
{
    if (m_logic)
        m_logic->ShowAll();
}

void CDopeSheetView::OnUpdateShowAllElements(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    // Some element of the scene is hidden from the sheet: Show All has work.
    const AS_SPCompositionOrder* order = CurrentScene() ? CurrentScene()->GetSPCompositionOrder() : nullptr;
    bool hidden = false;
    // Stops at the first hidden level: for visible, hidden, visible it ends after index 1. Without
    // a scene or an order the loop does not run, hidden stays false and the item is disabled.
    for (int i = 0; order && i < order->GetSize() && !hidden; ++i)
        hidden = !order->IsLevelVisible(i);
    ui->SetEnabled(m_logic && hidden);
}

// Drawing locks and media.

namespace {
// Names what the command will do, not the present state, so a locked drawing gets the unlock text.
// The literals are returned untranslated, and the caller passes them through Translated.
const char* LockLabel(bool locked)
{
    return locked ? "UnL&ock Drawing" : "L&ock Drawing";
}
} // namespace

void CDopeSheetView::OnLockDrawing()
{
    if (m_logic)
        m_logic->LockDrawing();
}

void CDopeSheetView::OnUpdateLockDrawing(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    // Starts as false so that the label has a defined value when there is no logic to fill it in;
    // the item then reads as the lock command.
    bool locked = false;
    const bool same = m_logic && m_logic->CheckLockSelection(locked);
    ui->SetText(Translated(LockLabel(locked)));
    // The first operand also guards the pointer: same can be true only when m_logic is set, so the
    // calls after it need no test of their own.
    ui->SetEnabled(same && !m_logic->IsEmpty() && m_logic->IsVectorColumn());
}

void CDopeSheetView::OnMediaExtend()
{
    if (m_logic)
        m_logic->MediaExtend();
}

void CDopeSheetView::OnUpdateMediaExtend(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->CanExtendMedia());
}

void CDopeSheetView::OnUpdateDrawingsFromTemplate()
{
    if (m_logic)
        m_logic->UpdateDrawingsFromTemplate();
}

void CDopeSheetView::OnUpdateUpdateDrawingsFromTemplate(GUT_CmdUI* ui)
{
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The animation set and the scene are tested before the selection is read. The state does not
    // depend on m_logic, which the command checks for itself.
    if (ui)
        ui->SetEnabled(CAnimationSetObj::s_pAS && CurrentScene() && !cells.IsEmptySelection());
}
