#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ExposureSheet/DS_AnnotationDlg.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_RenameDlg.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Commands/DC_DrawingNameCommands.h"
#include "Service/Commands/DC_NoteCommands.h"
#include "Service/Commands/DC_RenameLevelCommand.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

namespace {

QString TrNames(const char* text)
{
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
    default: return UT_String();
    }
}

// The drawing shown at the iterator's current cell, with its element.
AS_DopeSheetDrawingObj* NamesDrawingAtCurrentCell(const AS_CellIterator& cells, AS_DrawingLevelObj** level)
{
    AS_DrawingLevelObj* drawings = cells.GetDopeSheet() ? cells.GetCurrentDrawingLevelPtr() : nullptr;
    if (level)
        *level = drawings;
    const int frame = cells.GetCurrentFrame();
    return drawings && frame >= 0 ? drawings->GetDrawing(unsigned(frame)) : nullptr;
}

} // namespace

void CDopeSheetView::DopeSheetRenameLevel()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = global.GetDopeSheet();
    AS_DopeSheetLevelObj* level = global.GetCurrentLevelPtr();
    if (!project || !scene || !level)
        return;
    const UT_String oldName = level->GetLevelName();
    UT_String title = NamesRenameLevelTitle(level->GetLevelType());
    CRenameDlg dialog(title, this);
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

void CDopeSheetView::OnDopeSheetRenameElement()
{
    DopeSheetRenameLevel();
}

void CDopeSheetView::OnDefaultElementColor()
{
    if (m_logic)
        m_logic->DefaultElementColor();
}

void CDopeSheetView::OnChangeElementColor()
{
    if (m_logic)
        m_logic->ChangeColorUI();
}

void CDopeSheetView::OnResetWidth()
{
    if (m_logic)
        m_logic->ResetWidth();
}

void CDopeSheetView::OnUpdateDopeSheetRenameElement(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    DS_DopeSheetGrid* grid = GetGrid();
    ui->SetEnabled(grid && grid->numCols() > 0 && AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
}

void CDopeSheetView::DopeSheetRenameCell()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    AS_DrawingLevelObj* level = nullptr;
    AS_DopeSheetDrawingObj* drawing = NamesDrawingAtCurrentCell(global, &level);
    if (!project || !drawing)
        return;
    const UT_String oldName = drawing->GetNameSuffix();
    const AS_DopeSheetLevelType kind = level->GetLevelType();
    CRenameCellDlg dialog(kind != eBitmapLevel && kind != ePageLevel, this);
    dialog.SetName(oldName);
    if (dialog.Exec() != 1)
        return;
    const UT_String name = dialog.GetName();
    if (name.ToQString() == oldName.ToQString())
        return;
    if (level->GetDrawing(name)) {
        UT_MessageBox(UT_MessageHandler::eInformation, UT_String(),
                      UT_String(TrNames("Cannot rename drawing %1. A drawing with the same name already exists. "
                                        "Specify a different name.\n[E1067]")
                                    .arg(oldName.ToQString())));
        return;
    }
    const AS_DopeSheetId scene = global.GetDopeSheet()->GetId();
    DC_RenameDrawingCommand rename(project, true, scene, level->GetLevelId(), drawing->GetDrawingId(), name, global,
                                   scene);
    project->GetUndoRedoManager()->ExecuteBorrowed(rename, UT_String(TrNames("Rename Drawing")));
}

void CDopeSheetView::OnDopeSheetRenameCell()
{
    DopeSheetRenameCell();
}

void CDopeSheetView::OnUpdateDopeSheetRenameCell(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    AS_DrawingLevelObj* level = nullptr;
    const bool hasDrawing = NamesDrawingAtCurrentCell(cells, &level) != nullptr;
    if (level && level->GetLevelType() == eVectorDrawingLevel)
        ui->SetText(UT_String(TrNames("Rename Dra&wing...")));
    else if (level && level->GetLevelType() == eBitmapLevel)
        ui->SetText(UT_String(TrNames("Re&name Image...")));
    ui->SetEnabled(hasDrawing && !cells.IsEmptySelection() && cells.SelectionWithCells() && cells.IsOneCellSelection());
}

UT_String CDopeSheetView::GetCellAnnotation(int column, int frame) const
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

void CDopeSheetView::OnInsertCellAnnotation()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = global.GetDopeSheet();
    if (!project || !scene)
        return;
    DS_AnnotationDlg dialog(this);
    dialog.SetAnnotation(
        GetCellAnnotation(global.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index, global.GetCurrentFrame()));
    if (dialog.Exec() != 1)
        return;
    DC_ModifyCellNoteCommand note(project, dialog.GetAnnotation(), AS_DopeSheetCellIterator(global), scene->GetId());
    project->GetUndoRedoManager()->ExecuteBorrowed(note, UT_String(TrNames("Modify Cell Note...")));
}

void CDopeSheetView::OnUpdateInsertCellAnnotation(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    AS_DopeSheetLevelObj* level = cells.GetDopeSheet() ? cells.GetCurrentLevelPtr() : nullptr;
    const bool drawingElement =
        level && (level->GetLevelType() == eVectorDrawingLevel || level->GetLevelType() == eBitmapLevel);
    if (!drawingElement || !cells.IsOneCellSelection() || !cells.SelectionWithCells()) {
        ui->SetEnabled(false);
        return;
    }
    ui->SetEnabled(true);
    const bool noted =
        !GetCellAnnotation(cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index, cells.GetCurrentFrame())
             .ToQString()
             .isEmpty();
    ui->SetText(UT_String(TrNames(noted ? "Update Cell N&ote..." : "Add Cell &Note...")));
}

void CDopeSheetView::OnInsertLevelAnnotation()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = global.GetDopeSheet();
    AS_DopeSheetLevelObj* level = scene ? global.GetCurrentLevelPtr() : nullptr;
    if (!project || !level)
        return;
    DS_AnnotationDlg dialog(this);
    dialog.SetAnnotation(level->GetAnnotation());
    if (dialog.Exec() != 1)
        return;
    DC_ModifyElementNoteCommand note(project, dialog.GetAnnotation(), level->GetLevelId(), scene->GetId());
    project->GetUndoRedoManager()->ExecuteBorrowed(note, UT_String(TrNames("Modify Element Note...")));
}

void CDopeSheetView::OnUpdateInsertLevelAnnotation(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_DopeSheetLevelObj* level = global.GetDopeSheet() ? global.GetCurrentLevelPtr() : nullptr;
    const bool noted = level && !level->GetAnnotation().ToQString().isEmpty();
    ui->SetText(UT_String(TrNames(noted ? "Update Element &Note..." : "Add Element &Note...")));
}
