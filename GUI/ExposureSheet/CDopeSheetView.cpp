#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>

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
    DD_DropMode mode;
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

} // namespace

CDopeSheetView::CDopeSheetView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DopeSheetView"));
    // A click on the panel gives it the focus, so the routed Edit commands reach it.
    setFocusPolicy(Qt::StrongFocus);
    GUT_ActionTargetList::RegisterTarget(this);
    GUT_PasteRedirector::GetInstance()->RegisterPaster(this);
}

CDopeSheetView::~CDopeSheetView()
{
    GUT_PasteRedirector::GetInstance()->UnregisterPaster(this);
    GUT_ActionTargetList::UnregisterTarget(this);
}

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
    if (ui) {
        const AS_CellIterator* cells = CurrentCells();
        ui->SetEnabled(cells && SelectionShowsSomething(*cells));
    }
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
    if (ui) {
        const AS_CellIterator* cells = CurrentCells();
        ui->SetEnabled(cells && SelectionHasCellLevel(*cells));
    }
}

void CDopeSheetView::cut()
{
    AS_CellIterator* cells = CurrentCells();
    if (!cells || !SelectionShowsSomething(*cells))
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    DD_DropMode mode;
    mode.SetWriteMode(0);
    DC_CutCommand cut(project, true, *cells, mode, cells->GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteCommand(&cut, Tr("Cu&t"));
}

void CDopeSheetView::updateCut(GUT_CmdUI* ui)
{
    if (ui) {
        const AS_CellIterator* cells = CurrentCells();
        ui->SetEnabled(cells && SelectionShowsSomething(*cells));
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
    const AS_CellIterator* cells = CurrentCells();
    const bool can = cells && DC_ClipBoardInfo::IsClipboardDataAvailable();
    if (ui)
        ui->SetEnabled(can);
    return can;
}

void CDopeSheetView::pasteStrategy()
{
    AS_CellIterator* cells = CurrentCells();
    if (!cells)
        return;
    DD_DropMode mode;
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    mode.SetDeleteKind(DD_DropMode::eDeleteLeavesCells);
    unsigned int levels = 0;
    unsigned int frames = 0;
    DC_ClipBoardInfo::PasteFromClipboard(CAnimationSetObj::s_pAS, *cells, mode, true, levels, frames);
}
