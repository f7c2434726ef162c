/*
 * Handles the commands that rename elements and cells, change element colours and width, and
 * attach notes to cells and elements. The command handlers only forward to the logic object and do
 * nothing when it is absent. The update handlers decide from the global cell iterator, or from the
 * notes the logic returns, whether an entry is enabled and how it is worded. They keep no state
 * between calls, so each update works from the current selection.
 */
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

// Fixes the translation context to the window's class name, so texts passed from these
// free-standing helpers and handlers are looked up together with the rest of the window's texts.
QString TrNames(const char* text)
{
    return QCoreApplication::translate("CDopeSheetView", text);
}

// The drawing shown at the iterator's current cell, with its element.
AS_DopeSheetDrawingObj* NamesDrawingAtCurrentCell(const AS_CellIterator& cells, AS_DrawingLevelObj** level)
{
    AS_DrawingLevelObj* drawings = cells.GetDopeSheet() ? cells.GetCurrentDrawingLevelPtr() : nullptr;
    // The element is handed back even when the cell has no drawing, so a caller can choose its
    // wording by element type while the returned pointer is null. Passing a null level skips this.
    if (level)
        *level = drawings;
    const int frame = cells.GetCurrentFrame();
    // The frame is tested before the cast, because a negative frame would turn into a very large
    // unsigned number.
    return drawings && frame >= 0 ? drawings->GetDrawing(unsigned(frame)) : nullptr;
}

} // namespace

void CDopeSheetView::OnDopeSheetRenameElement()
{
    if (m_logic)
        m_logic->DopeSheetRenameLevel();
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
    // A grid without columns or a selection without a current element disables the entry.
    ui->SetEnabled(grid && grid->numCols() > 0 && AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
}

void CDopeSheetView::OnDopeSheetRenameCell()
{
    if (m_logic)
        m_logic->DopeSheetRenameCell();
}

void CDopeSheetView::OnUpdateDopeSheetRenameCell(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    AS_DrawingLevelObj* level = nullptr;
    const bool hasDrawing = NamesDrawingAtCurrentCell(cells, &level) != nullptr;
    // The wording follows the element, not the cell: an empty cell of a bitmap element still reads
    // as an image, but disabled. For other element types the text stays as it was.
    if (level && level->GetLevelType() == eVectorDrawingLevel)
        ui->SetText(UT_String(TrNames("Rename Dra&wing...")));
    else if (level && level->GetLevelType() == eBitmapLevel)
        ui->SetText(UT_String(TrNames("Re&name Image...")));
    ui->SetEnabled(hasDrawing && !cells.IsEmptySelection() && cells.SelectionWithCells() && cells.IsOneCellSelection());
}

void CDopeSheetView::OnInsertCellAnnotation()
{
    if (m_logic)
        m_logic->InsertCellAnnotation();
}

void CDopeSheetView::OnUpdateInsertCellAnnotation(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    AS_DopeSheetLevelObj* level = cells.GetDopeSheet() ? cells.GetCurrentLevelPtr() : nullptr;
    const bool drawingElement =
        level && (level->GetLevelType() == eVectorDrawingLevel || level->GetLevelType() == eBitmapLevel);
    // Leaves early without touching the text, so the note is looked up only for a single filled
    // cell of a drawing or image element.
    if (!drawingElement || !cells.IsOneCellSelection() || !cells.SelectionWithCells()) {
        ui->SetEnabled(false);
        return;
    }
    ui->SetEnabled(true);
    // An empty note counts as no note, and so does a missing logic object; both lead to the Add
    // wording.
    const bool noted =
        m_logic
        && !m_logic->GetCellAnnotation(cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index, cells.GetCurrentFrame())
                .ToQString()
                .isEmpty();
    ui->SetText(UT_String(TrNames(noted ? "Update Cell N&ote..." : "Add Cell &Note...")));
}

void CDopeSheetView::OnInsertLevelAnnotation()
{
    if (m_logic)
        m_logic->InsertLevelAnnotation();
}

void CDopeSheetView::OnUpdateInsertLevelAnnotation(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    // Only the wording is updated here; the enabled state is left as the caller had it.
    const bool noted = m_logic && !m_logic->GetLevelAnnotation().ToQString().isEmpty();
    ui->SetText(UT_String(TrNames(noted ? "Update Element &Note..." : "Add Element &Note...")));
}
