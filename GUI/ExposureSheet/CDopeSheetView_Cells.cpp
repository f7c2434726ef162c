#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ExposureSheet/DS_AdvancedColumnateDlg.h"
#include "GUI/ExposureSheet/DS_CreateCellDlg.h"
#include "GUI/ExposureSheet/DS_CreateCycleDlg.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_CycleCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSpinBox>

#include <algorithm>

namespace {

// The selection types the insert commands act on: drawing, image or page
// elements, and a page element with a current page element.
constexpr int kInsertCellsSelection = 1;
constexpr int kInsertPageElementSelection = 2048;

UT_String TrCells(const char* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

// The options the sheet's cell commands pass: insert, and remove closing
// the gap.
DD_DropMode CellsInsertMode()
{
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetWriteMode(DD_DropMode::eInsert);
    mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
    return mode;
}

} // namespace

void CDopeSheetView::DopeSheetAddFrame(unsigned count, int frame, bool flag)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    DS_DopeSheetGrid* grid = GetGrid();
    if (!project || !global.GetDopeSheet() || !grid || frame < 0)
        return;
    const int columns = grid->IsFramesAsRows() ? grid->numCols() : grid->numRows();
    if (columns < 1)
        return;
    AS_CellIterator cells(global);
    cells.SetSelection(AS_COVisIdx::eGroup3, frame, 0, frame, columns - 1);
    cells.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup3, 0));
    DC_AddFramesCommand add(project, true, count, unsigned(frame), cells, flag, DD_DropMode::DrawingTimingOnly(),
                            global.GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteBorrowed(add, TrCells("Insert Blank Cell"));
}

void CDopeSheetView::DopeSheetAddEmptyCell(const DD_DropMode& mode, unsigned count, bool atSelection)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project || !global.GetDopeSheet() || global.IsEmptySelection())
        return;
    AS_DopeSheetCellIterator cells(global);
    if (!atSelection)
        cells.SetSelection(cells.GetTopFrame() + 1, cells.GetLeftIdx(), cells.GetBottomFrame() + 1,
                           cells.GetRightIdx());
    DC_CreateCellsCommand insert(project, true, count, false, cells, mode, global.GetDopeSheet()->GetId(), true);
    project->GetUndoRedoManager()->ExecuteBorrowed(insert, TrCells("Insert Blank Cell"));
}

void CDopeSheetView::DopeSheetCreateNamedCell(const DD_DropMode& mode, unsigned count, bool atSelection)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project || !global.GetDopeSheet() || global.IsEmptySelection())
        return;
    AS_DopeSheetCellIterator cells(global);
    if (!atSelection) {
        cells.NextFrameUnbounded();
        cells.SetSelectionToCurrentPos();
    }
    DC_CreateCellsCommand insert(project, true, count, true, cells, mode, global.GetDopeSheet()->GetId(), true);
    project->GetUndoRedoManager()->ExecuteBorrowed(insert, TrCells("Create Numbered Cell"));
}

void CDopeSheetView::OnInsertCells()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    const int type = global.GetSelectionType();
    if (!CAnimationSetObj::s_pAS || !global.GetDopeSheet() || global.IsEmptySelection() ||
        (type != kInsertCellsSelection && type != kInsertPageElementSelection))
        return;
    const int first = global.GetTopFrame();
    const unsigned count = unsigned(global.GetBottomFrame() - first + 1);
    if (global.GetLeftIdx().index != global.GetRightIdx().index) {
        DopeSheetAddEmptyCell(CellsInsertMode(), count, true);
    } else if ((global.IsOneCellSelection() || global.IsWholeLevels()) &&
               UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool10, true)) {
        AS_DopeSheetLevelObj* level = global.GetCurrentLevelPtr();
        CCreateCellDialog dialog(level && level->GetLevelType() == eVectorDrawingLevel, this);
        dialog.SetBefore(true);
        dialog.SetNumber(1);
        dialog.SetNamed(true);
        if (dialog.Exec() == 1) {
            const unsigned number = unsigned(dialog.GetNumber());
            const bool before = dialog.GetBefore();
            if (dialog.GetInAllElements()) {
                const int frame = global.GetCurrentFrame();
                if (type == kInsertCellsSelection)
                    DopeSheetAddFrame(number, before ? frame : frame + 1, !before);
            } else if (dialog.GetNamed()) {
                DopeSheetCreateNamedCell(CellsInsertMode(), number, before);
            } else {
                DopeSheetAddEmptyCell(CellsInsertMode(), number, before);
            }
        }
    } else {
        global.SetCurrentFrame(first);
        DopeSheetCreateNamedCell(CellsInsertMode(), count,
                                 UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eInsertCells, true));
    }
    NextFrame();
}

void CDopeSheetView::OnUpdateInsertCells(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    const int type = global.GetSelectionType();
    if (!CAnimationSetObj::s_pAS || !global.GetDopeSheet() ||
        (type != kInsertCellsSelection && type != kInsertPageElementSelection)) {
        ui->SetEnabled(false);
        return;
    }
    const bool oneCellOrElement = global.IsOneCellSelection() || global.IsWholeLevels();
    const UT_String text = UT_ConfigStrings::Translated(oneCellOrElement ? UT_ConfigStrings::eInsertCellDialog
                                                                         : UT_ConfigStrings::eInsertCell);
    if (!text.ToQString().isEmpty())
        ui->SetText(text);
    ui->SetEnabled(!(global.IsWholeLevels() && !global.IsOneLevelSelection()));
}

// Duplicated frames and cycles.

namespace {

// The element kinds a cycle repeats: vector, image, page and media.
bool IsCycleKind(const AS_DopeSheetLevelObj* level)
{
    if (!level)
        return false;
    const int kind = int(level->GetLevelType());
    return kind == 0 || kind == 1 || kind == 5 || kind == 9;
}

// The main window's duplicate multiplier, 1 without one.
int DuplicateMultiplier()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* spin = window->findChild<QSpinBox*>(QStringLiteral("duplicateMultiplier_spinBox")))
            return std::max(1, spin->value());
    return 1;
}

} // namespace

void CDopeSheetView::OnFrameDeepCopy()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project || !global.GetDopeSheet() || global.IsEmptySelection())
        return;
    AS_COVisIdxCol columns;
    for (const AS_CellIterator& at : DC_SelectedLevels(global))
        columns.push_back(at.GetCurrentPos().visIdx);
    DC_DuplicateFrames duplicate(project, true, global.GetDopeSheet()->GetId(), global, columns,
                                 DuplicateMultiplier());
    project->GetUndoRedoManager()->ExecuteBorrowed(duplicate, TrCells("Duplicate Frame"));
}

void CDopeSheetView::OnUpdateFrameDeepCopy(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    // The configuration alone decides; the command checks for a selection.
    ui->SetEnabled(UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eDeepFrameCopy, true));
}

void CDopeSheetView::CreateCycle(int cycles)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project || !global.GetDopeSheet() || !IsCycleKind(global.GetCurrentLevelPtr()))
        return;
    if (!AS_DopeSheetCellIterator(global).SelectionWithCells())
        return;
    DC_CycleCommand cycle(project, global, global.GetDopeSheet()->GetId(), cycles);
    project->GetUndoRedoManager()->ExecuteBorrowed(cycle, TrCells("Create Cycle"));
}

void CDopeSheetView::OnCreateCycle()
{
    DS_CreateCycleDlg dialog(this);
    if (dialog.Exec() == 1)
        CreateCycle(dialog.GetCycle());
}

void CDopeSheetView::OnCreateAdvancedCycle()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project || !global.GetDopeSheet())
        return;
    DS_AdvancedColumnateDlg dialog(global, project, this);
    dialog.Exec();
}

void CDopeSheetView::OnUpdateCreateAdvancedCycle(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    ui->SetEnabled(CAnimationSetObj::s_pAS && global.GetDopeSheet() && global.GetCellLevel() != nullptr);
}

void CDopeSheetView::OnUpdateCreateCycle(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    const bool cells = CAnimationSetObj::s_pAS && global.GetDopeSheet() && !global.IsEmptySelection() &&
                       global.GetCellLevel() != nullptr;
    ui->SetEnabled(cells && AS_DopeSheetCellIterator(global).SelectionWithCells());
}
