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
    if (drawings.IsEmpty())
        return false;
    for (auto info = drawings.BeginDrawing(); info != drawings.EndDrawing(); ++info) {
        auto* owner = dynamic_cast<AS_DrawingLevelObj*>(
            cells.GetDopeSheet()->GetLevelPtrByCommonId(info->GetKey().level));
        const AS_DopeSheetDrawingObj* drawing = owner ? owner->GetDrawing(info->GetKey().drawing) : nullptr;
        if (drawing && drawing->IsDrawingLocked())
            return false;
    }
    return true;
}

// The options the sheet's cell commands pass: insert, and remove closing
// the gap.
DD_DropMode CellCommandMode()
{
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetWriteMode(DD_DropMode::eInsert);
    mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
    return mode;
}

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

bool SelectionShowsSomething(const AS_CellIterator& cells)
{
    for (const AS_CellIterator& at : DC_SelectedLevels(cells))
        if (AS_DopeSheetLevelObj* level = at.GetCurrentLevelPtr(); level && at.GetCellLevel())
            if (level->LastFrame() >= cells.GetTopFrame())
                return true;
    return false;
}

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
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    if (!project || !CanEmptyCells(cells))
        return;
    DC_ClearDrawingCommand clear(project, true, cells, cells.GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteCommand(
        &clear, UT_String(QCoreApplication::translate("CDopeSheetView", "Clear Drawing")));
}

void CDopeSheetView::OnUpdateDopeSheetEmptyCell(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(CAnimationSetObj::s_pAS && CanEmptyCells(AS_GlobalCellIteratorObservable::GetInstance()));
}

void CDopeSheetView::OnInsertBlankFrame()
{
    AS_CellIterator* cells = CurrentCells();
    if (!cells || !SelectionHasCellLevel(*cells))
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    DC_CreateCellsCommand insert(project, true, 1, false, *cells, CellCommandMode(), cells->GetDopeSheet()->GetId(),
                                 true);
    project->GetUndoRedoManager()->ExecuteCommand(&insert, Tr("Insert Blank Cell"));
}

void CDopeSheetView::OnUpdateInsertBlankFrame(GUT_CmdUI* ui)
{
    if (ui) {
        const AS_CellIterator* cells = CurrentCells();
        ui->SetEnabled(cells && cells->IsOneCellSelection() && SelectionHasCellLevel(*cells));
    }
}

void CDopeSheetView::OnClear()
{
    AS_CellIterator* cells = CurrentCells();
    if (!cells || !SelectionShowsSomething(*cells))
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    DC_RemoveCellsCommand remove(project, true, *cells, CellCommandMode(), cells->GetDopeSheet()->GetId(), -1, true);
    project->GetUndoRedoManager()->ExecuteCommand(&remove, Tr("&Delete Cell"));
}

void CDopeSheetView::OnUpdateClear(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const AS_CellIterator* cells = CurrentCells();
    if (!cells || cells->GetMaxVisibleRange() == 0 || !m_logic) {
        ui->SetEnabled(false);
        return;
    }
    SetCellText(*ui, UT_ConfigStrings::eDeleteCell);
    ui->SetEnabled(m_logic->IsEditable());
}

namespace {
// The current cell of an element with cells.
AS_CellIterator* CurrentCellOfCellLevel()
{
    AS_CellIterator* cells = CurrentCells();
    return cells && cells->GetCellLevel() ? cells : nullptr;
}
} // namespace

void CDopeSheetView::OnInsertCellAndDrawing()
{
    AS_CellIterator* cells = CurrentCellOfCellLevel();
    if (!cells)
        return;
    // The page goes after the current frame, or after the scene's last one.
    AS_CellIterator at(*cells);
    const int frame = UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eBool42, true)
                          ? cells->GetCurrentPos().frame + 1
                          : cells->GetMaxVisibleRange() + 1;
    at.SetCurrentPos(frame, cells->GetCurrentPos().visIdx);
    at.SetSelectionToCurrentPos();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    DC_CreatePageCommand create(project, true, 1, true, at, CellCommandMode(), cells->GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteCommand(&create, Tr("Create Page"));
}

void CDopeSheetView::OnUpdateInsertCellAndDrawing(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    // Always offered; the command itself does nothing without an element with cells.
    ui->SetEnabled(true);
    const AS_CellIterator* cells = CurrentCells();
    const UT_String text = UT_ConfigStrings::Translated(
        cells && cells->IsOneCellSelection() ? UT_ConfigStrings::eInsertCellDialog : UT_ConfigStrings::eInsertCell);
    if (!text.ToQString().isEmpty())
        ui->SetText(text);
}

void CDopeSheetView::OnRemoveCellAndDrawing()
{
    AS_CellIterator* cells = CurrentCellOfCellLevel();
    if (!cells || !AS_DopeSheetCellIterator(*cells).SelectionWithCells() || cells->GetMaxVisibleRange() <= 0)
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    DC_DeletePageCommand remove(project, true, *cells, CellCommandMode(), cells->GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteCommand(&remove, Tr("Remove Page"));
}

void CDopeSheetView::OnUpdateRemoveCellAndDrawing(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const AS_CellIterator* cells = CurrentCellOfCellLevel();
    ui->SetEnabled(cells && AS_DopeSheetCellIterator(*cells).SelectionWithCells() && cells->GetMaxVisibleRange() > 0);
}

void CDopeSheetView::OnClearAutoAnimation()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = global.GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!project || !order)
        return;
    // The elements the automatic animation made, by their exact names.
    DopeSheetLevelId foreground = -1;
    DopeSheetLevelId background = -1;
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
    AS_CellIterator cells(global);
    cells.SetCurrentPos(1, first);
    cells.SetSelection(1, first, m_logic ? m_logic->GetNbFrame() : order->CalculateCellRange(), last);
    DC_DeletePageCommand clear(project, true, cells, CellCommandMode(), scene->GetId());
    project->GetUndoRedoManager()->ExecuteCommand(&clear, Tr("Clear Auto Animation"));
    if (m_logic)
        m_logic->UpdateSelection(true);
}

void CDopeSheetView::OnUpdateClearAutoAnimation(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsEditable());
}

void CDopeSheetView::copy()
{
    AS_CellIterator* cells = CurrentCells();
    if (!cells || !SelectionHasCellLevel(*cells))
        return;
    DC_CopyCommand copy(CAnimationSetObj::s_pAS, true, *cells, DD_DropMode::GetClipBoardDefault(),
                        cells->GetDopeSheet()->GetId());
    delete copy.Execute();
}

void CDopeSheetView::updateCopy(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    if (m_logic && m_logic->IsEditable() && !m_logic->IsEmpty()) {
        EnableWithCellText(*ui, UT_ConfigStrings::eCopyCell);
    } else {
        ui->SetEnabled(false);
        ui->SetText(Tr("&Copy"));
    }
}

void CDopeSheetView::cut()
{
    AS_CellIterator* cells = CurrentCells();
    if (!cells || !SelectionShowsSomething(*cells))
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetWriteMode(0);
    DC_CutCommand cut(project, true, *cells, mode, cells->GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteCommand(&cut, Tr("Cu&t"));
}

void CDopeSheetView::updateCut(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    if (m_logic && m_logic->IsEditable() && m_logic->GetNbFrame() > 1) {
        EnableWithCellText(*ui, UT_ConfigStrings::eCutCell);
    } else {
        ui->SetEnabled(false);
        ui->SetText(Tr("Cu&t"));
    }
}

void CDopeSheetView::paste()
{
    GUT_PasteRedirector::GetInstance()->paste();
}

void CDopeSheetView::updatePaste(GUT_CmdUI* ui)
{
    GUT_PasteRedirector::GetInstance()->updatePaste(ui);
}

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
    Paste(!UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::BoolConfig_t(4), true));
}

bool CDopeSheetView::Paste(bool asNewObject)
{
    AS_CellIterator* cells = CurrentCells();
    if (!cells)
        return false;
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    mode.SetDeleteKind(asNewObject ? DD_DropMode::eDeleteRemoves : DD_DropMode::eDeleteLeavesCells);
    GUT_AdvancedProgress pasting(nullptr);
    pasting.Init(QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("icons/pasting.png"), true)),
                 Tr("Pasting"), Tr("Pasting"), Tr("Completed..."), false);
    unsigned int levels = 0;
    unsigned int frames = 0;
    return DC_ClipBoardInfo::PasteFromClipboard(CAnimationSetObj::s_pAS, *cells, mode, true, levels, frames);
}

void CDopeSheetView::OnEditPasteNewObject()
{
    Paste(true);
}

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

CDopeSheetObj* CurrentScene()
{
    return CAnimationSetObj::s_pAS ? AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet() : nullptr;
}

// The exposure-sheet columns of the current scene; null without one.
AS_SPCompositionOrder* Columns()
{
    return CurrentScene() ? AS_GlobalCellIteratorObservable::GetInstance().GetCompositionOrder() : nullptr;
}

DopeSheetLevelId CurrentElementId()
{
    return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId();
}

// The current element's column; -1 when it is not one.
int CurrentColumn()
{
    const AS_SPCompositionOrder* order = Columns();
    return order ? order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, CurrentElementId()).index : -1;
}

int ColumnCount()
{
    const AS_SPCompositionOrder* order = Columns();
    return order ? order->GetVisibleSize(AS_COVisIdx::eGroup3) : 0;
}

std::vector<DopeSheetLevelId> HiddenElements()
{
    std::vector<DopeSheetLevelId> hidden;
    if (const AS_SPCompositionOrder* order = Columns())
        for (int i = 0; i < order->GetSize(); ++i)
            if (!order->IsLevelVisible(i))
                hidden.push_back(order->GetLevelId(i));
    return hidden;
}

UT_String Translated(const char* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

bool Run(UT_Command& command, const char* label)
{
    return CAnimationSetObj::s_pAS->GetUndoRedoManager()->ExecuteCommand(&command, Translated(label));
}

} // namespace

void CDopeSheetView::DopeSheetAddLevel(unsigned count, const UT_String& name, int kind, int factoryValue)
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene)
        return;
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    DC_CreateLevelCommand create(CAnimationSetObj::s_pAS, true, count, name, static_cast<AS_DopeSheetLevelType>(kind),
                                 false, cells.GetCurrentPos().visIdx, factoryValue, scene->GetId(), true);
    if (Run(create, "Add an Element") && (kind == ePegLevel || kind == eCameraLevel || kind == eEffectLevel))
        UT_WarningMessage(Translated("The new element(s) you added cannot be seen or modified in Drawing Mode. To see "
                                     "and modify these elements, you must switch to Sceneplanning Mode.\n[E1065]"));
}

void CDopeSheetView::AddElement(const char* name, int kind, int factoryValue)
{
    if (CDopeSheetObj* scene = CurrentScene())
        DopeSheetAddLevel(1, scene->UniqLevelName(Translated(name)), kind, factoryValue);
}

void CDopeSheetView::OnAddMediaElement()
{
    if (CAnimationSetObj::s_pAS && CAnimationSetObj::s_pAS->IsCurrDSaTemplate())
        UT_WarningMessage(Translated("Not allowed in template edit mode.\n[E1059]"));
    else
        AddElement("Media", eMediaLinkLevel, 10);
}

void CDopeSheetView::OnDopeSheetAddElement()
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene)
        return;
    CAddLevelDlg dialog(this);
    dialog.SetName(m_logic ? m_logic->BuildNextLevelName() : UT_String());
    dialog.SetNumber(1);
    dialog.SetType(0);
    dialog.Attach(scene);
    if (dialog.Exec() != 1)
        return;
    const unsigned count = unsigned(std::max(1, dialog.GetNumber()));
    const int type = dialog.GetType();
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        DopeSheetAddLevel(count, dialog.GetName(), type, 20);
        break;
    case 5:
        if (CAnimationSetObj::s_pAS->IsCurrDSaTemplate())
            UT_WarningMessage(Translated("Not allowed in template edit mode.\n[E1058]"));
        else
            DopeSheetAddLevel(count, dialog.GetName(), eMediaLinkLevel, 20);
        break;
    case FX_Factory::eColorTransform:
    case FX_Factory::eClip:
    case FX_Factory::eDropShadow:
    case FX_Factory::eBlur:
    case FX_Factory::eShake:
        DopeSheetAddFxLevel(count, dialog.GetName(), type);
        break;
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
    AddElement("Peg", ePegLevel, 20);
}

void CDopeSheetView::OnAddCameraElement()
{
    AddElement("Camera", eCameraLevel, 20);
}

void CDopeSheetView::DopeSheetAddFxLevel(unsigned count, const UT_String& name, int effectType)
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene)
        return;
    DC_CreateEffectCommand create(CAnimationSetObj::s_pAS, true, name, static_cast<int>(count), effectType,
                                  AS_COVisIdx(AS_COVisIdx::eGroup3, 0), scene->GetId());
    const int before = scene->GetNumberOfLevel();
    Run(create, "Add an Element");
    // The hint speaks of the new elements: with none made, it is not given.
    if (scene->GetNumberOfLevel() == before)
        return;
    UT_WarningMessage(Translated("The new element(s) you added cannot be seen or modified in Drawing Mode. To see "
                                 "and modify these elements, you must switch to Sceneplanning Mode.\n[E1066]"));
}

void CDopeSheetView::AddFxElement(const char* name, int effectType)
{
    if (CDopeSheetObj* scene = CurrentScene())
        DopeSheetAddFxLevel(1, scene->UniqLevelName(Translated(name)), effectType);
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
    const std::vector<DopeSheetLevelId> ids{CurrentElementId()};
    if (!scene || ids.front() == AS_NoLevelId || !scene->CanDeleteLevelList(ids))
        return;
    DC_RemoveLevelCommand remove(CAnimationSetObj::s_pAS, true, scene->GetId(), ids);
    Run(remove, "Delete Element");
}

void CDopeSheetView::OnUpdateDopeSheetDeleteElement(GUT_CmdUI* ui)
{
    CDopeSheetObj* scene = CurrentScene();
    if (ui)
        ui->SetEnabled(scene && CurrentElementId() != AS_NoLevelId && scene->CanDeleteLevelList({CurrentElementId()}));
}

namespace {
bool CurrentIsClonable()
{
    CDopeSheetObj* scene = CurrentScene();
    const auto* level = scene ? dynamic_cast<const AS_ClonableLevel*>(scene->GetLevelPtr(CurrentElementId())) : nullptr;
    return level && level->IsClonable();
}
} // namespace

void CDopeSheetView::OnCloneColumn()
{
    if (!CurrentIsClonable())
        return;
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    DC_CloneLevelCommand clone(CAnimationSetObj::s_pAS, true, cells, CurrentScene()->GetId(), CurrentElementId());
    Run(clone, "Clone Element");
}

void CDopeSheetView::OnUpdateCloneColumn(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(CurrentIsClonable());
}

void CDopeSheetView::MoveCurrentElement(int target, const char* label)
{
    AS_SPCompositionOrder* order = Columns();
    const int from = CurrentColumn();
    if (!order || from < 0 || target < 0 || target == from || target >= ColumnCount())
        return;
    // The command moves level-tree nodes.
    const int source = order->GetIdxFromVisIdx(AS_COVisIdx(AS_COVisIdx::eGroup3, from));
    const int destination = order->GetIdxFromVisIdx(AS_COVisIdx(AS_COVisIdx::eGroup3, target));
    AS_CellIterator cells = AS_GlobalCellIteratorObservable::GetInstance();
    DC_SwitchLevelCommand move(CAnimationSetObj::s_pAS, true, cells, {order->GetLevelId(source)}, source, destination,
                               nullptr, CurrentScene()->GetId());
    Run(move, label);
}

void CDopeSheetView::OnElementBringToFront()
{
    MoveCurrentElement(ColumnCount() - 1, "Bring To Front");
}

void CDopeSheetView::OnUpdateElementBringToFront(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(CurrentColumn() >= 0 && CurrentColumn() < ColumnCount() - 1);
}

void CDopeSheetView::OnElementBringForward()
{
    MoveCurrentElement(CurrentColumn() + 1, "Bring Forward");
}

void CDopeSheetView::OnUpdateElementBringForward(GUT_CmdUI* ui)
{
    OnUpdateElementBringToFront(ui);
}

void CDopeSheetView::OnElementSendBackward()
{
    MoveCurrentElement(CurrentColumn() - 1, "Send Backward");
}

void CDopeSheetView::OnUpdateElementSendBackward(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(CurrentColumn() > 0);
}

void CDopeSheetView::OnElementSendToBack()
{
    MoveCurrentElement(0, "Send To Back");
}

void CDopeSheetView::OnUpdateElementSendToBack(GUT_CmdUI* ui)
{
    OnUpdateElementSendBackward(ui);
}

void CDopeSheetView::HideShowElements(const std::vector<int>& levels, bool show, const char* label)
{
    if (!CurrentScene() || levels.empty())
        return;
    AS_CellIterator cells = AS_GlobalCellIteratorObservable::GetInstance();
    DC_ShowLevelCommand command(CAnimationSetObj::s_pAS, true, levels, show, cells, CurrentScene()->GetId());
    Run(command, label);
}

void CDopeSheetView::OnHideThisElement()
{
    if (CurrentColumn() >= 0 && ColumnCount() >= 2)
        HideShowElements({CurrentElementId()}, false, "Hide Element");
}

void CDopeSheetView::OnUpdateHideThisElement(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(CurrentColumn() >= 0 && ColumnCount() > 1);
}

void CDopeSheetView::OnHideAllOthers()
{
    const AS_SPCompositionOrder* order = Columns();
    if (!order || CurrentColumn() < 0 || ColumnCount() < 2)
        return;
    std::vector<DopeSheetLevelId> others;
    for (int i = 0; i < ColumnCount(); ++i)
        if (const DopeSheetLevelId id = order->GetVisibleLevelId(AS_COVisIdx(AS_COVisIdx::eGroup3, i));
            id != CurrentElementId())
            others.push_back(id);
    HideShowElements(others, false, "Hide All Others");
}

void CDopeSheetView::OnUpdateHideAllOthers(GUT_CmdUI* ui)
{
    OnUpdateHideThisElement(ui);
}

void CDopeSheetView::OnShowAllElements()
{
    HideShowElements(HiddenElements(), true, "Show Element");
}

void CDopeSheetView::OnUpdateShowAllElements(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(!HiddenElements().empty());
}

// Drawing locks and media.

namespace {

// Whether every drawing the selection shows has one lock state (also when
// it shows none), and that state.
bool CheckLockSelection(bool& locked, bool& any)
{
    locked = false;
    any = false;
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    if (!CurrentScene())
        return true;
    DC_DrawingSelection drawings;
    drawings.BuildSelectionFromIterator(cells, false);
    for (auto info = drawings.BeginDrawing(); info != drawings.EndDrawing(); ++info) {
        CDopeSheetObj* scene = CAnimationSetObj::s_pAS->GetDopeSheet(info->GetKey().scene);
        auto* level = scene ? dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(info->GetKey().level))
                            : nullptr;
        const AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(info->GetKey().drawing) : nullptr;
        if (!drawing)
            continue;
        if (!any) {
            locked = drawing->IsDrawingLocked();
            any = true;
        } else if (drawing->IsDrawingLocked() != locked) {
            return false;
        }
    }
    return true;
}

bool CurrentIsVector()
{
    const AS_DrawingLevelObj* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentDrawingLevelPtr();
    return CurrentScene() && level && level->GetLevelType() == eVectorDrawingLevel;
}

const char* LockLabel(bool locked)
{
    return locked ? "UnL&ock Drawing" : "L&ock Drawing";
}

} // namespace

void CDopeSheetView::OnLockDrawing()
{
    bool locked = false;
    bool any = false;
    if (!CheckLockSelection(locked, any) || !any || !CurrentIsVector())
        return;
    AS_CellIterator cells = AS_GlobalCellIteratorObservable::GetInstance();
    DC_LockDrawingCommand lock(CAnimationSetObj::s_pAS, true, !locked, cells, CurrentScene()->GetId());
    Run(lock, LockLabel(locked));
}

void CDopeSheetView::OnUpdateLockDrawing(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    bool locked = false;
    bool any = false;
    const bool same = CheckLockSelection(locked, any);
    ui->SetText(Translated(LockLabel(locked)));
    ui->SetEnabled(same && any && CurrentIsVector());
}

namespace {
// The media-link element under the selection, with the selected frames.
AS_MediaLinkLevelObj* MediaUnderSelection(int& top, int& count)
{
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_MediaLinkLevelObj* level = CurrentScene() ? cells.GetCurrentMediaLinkLevelPtr() : nullptr;
    top = cells.GetTopFrame();
    count = cells.GetBottomFrame() - top + 1;
    return level && level->GetMediaSequenceUnderSeq(top, count) ? level : nullptr;
}
} // namespace

void CDopeSheetView::OnMediaExtend()
{
    int top = 0;
    int count = 0;
    AS_MediaLinkLevelObj* level = MediaUnderSelection(top, count);
    if (!level)
        return;
    // The snapshot first: the change is made here and recorded after.
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    auto snapshot = std::make_unique<DC_MediaCommand>(CAnimationSetObj::s_pAS, true, cells, CurrentScene()->GetId());
    if (!level->ExtendSequenceUnderSeq(top, count))
        return;
    std::unique_ptr<UT_Command> recorded(snapshot.release());
    CAnimationSetObj::s_pAS->GetUndoRedoManager()->AddUndo(recorded, Translated("Reset Media"));
    CAnimationSetObj::s_pAS->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged,
                                                                     AS_CellIterator(cells));
}

void CDopeSheetView::OnUpdateMediaExtend(GUT_CmdUI* ui)
{
    int top = 0;
    int count = 0;
    if (ui)
        ui->SetEnabled(MediaUnderSelection(top, count) != nullptr);
}

namespace {
// The selected elements from the leftmost to the rightmost, as the sheet shows them.
AS_COVisIdxCol UpdateSelectedColumns(const AS_CellIterator& cells)
{
    AS_COVisIdxCol levels;
    if (cells.IsEmptySelection())
        return levels;
    const AS_COVisIdx left = cells.GetLeftIdx();
    const AS_COVisIdx right = cells.GetRightIdx();
    for (int index = left.index; index <= right.index; ++index)
        levels.emplace_back(left.group, index);
    return levels;
}
} // namespace

void CDopeSheetView::OnUpdateDrawingsFromTemplate()
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdxCol levels = UpdateSelectedColumns(cells);
    if (!project || !CurrentScene() || levels.empty())
        return;
    DC_UpdateFromTemplate update(project, cells, levels);
    DD_DrawingUpdateInfoCol changed(UT_String(), DD_DrawingUpdateInfoCol::eById);
    update.CheckChangedDrawings(changed);
    if (changed.GetInfos().empty()) {
        UT_InfoMessage(Translated("The drawings of the selected elements are those of their templates."));
        return;
    }
    DS_ValidateDrawingsDlg dialog(changed, project, this);
    if (dialog.Exec() != 1)
        return;
    const auto& infos = changed.GetInfos();
    if (std::none_of(infos.begin(), infos.end(), [](const DD_DrawingUpdateInfo& info) { return info.IsAuthorised(); }))
        return;
    // Colours the templates' drawings need are put back on the way: they
    // belong to the same step.
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const bool marked = !undo->IsUndoMarkOpen();
    if (marked)
        undo->OpenUndoMark();
    std::unique_ptr<UT_Command> reverse(update.Update(changed, dialog.GetUpdateColor()));
    const bool updated = reverse != nullptr;
    if (reverse)
        undo->AddUndo(reverse, Translated("Update Drawings"));
    if (marked)
        undo->CloseUndoMark(Translated("Update Drawings"));
    if (updated)
        project->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged,
                                                        AS_CellIterator(cells));
}

void CDopeSheetView::OnUpdateUpdateDrawingsFromTemplate(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(CAnimationSetObj::s_pAS && CurrentScene() &&
                       !UpdateSelectedColumns(AS_GlobalCellIteratorObservable::GetInstance()).empty());
}
