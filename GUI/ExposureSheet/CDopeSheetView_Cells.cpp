/*
 * Inserts cells, duplicates frames and builds cycles from the exposure sheet's selection. The
 * commands read the selection from the one global cell iterator, choose a variant by its shape,
 * type and the configuration, and hand the change to the logic object; the advanced cycle instead
 * goes through its own dialog. Each command is paired with an update handler that sets whether its
 * menu item is enabled, and for inserting cells also its text.
 */
#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ExposureSheet/DS_AdvancedColumnateDlg.h"
#include "GUI/ExposureSheet/DS_CreateCellDlg.h"
#include "GUI/ExposureSheet/DS_CreateCycleDlg.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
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

} // namespace

// Three ways to insert, tested in this order: a selection across several columns gets blank cells,
// one cell or whole elements go through the dialog if the configuration allows it, and the rest
// gets named cells at once.
void CDopeSheetView::OnInsertCells()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    const int type = global.GetSelectionType();
    if (!m_logic || !CAnimationSetObj::s_pAS || !global.GetDopeSheet() || global.IsEmptySelection()
        || (type != kInsertCellsSelection && type != kInsertPageElementSelection))
        return;
    const DD_DropMode mode = DS_DopeSheetViewImpl::CellCommandMode();
    const int first = global.GetTopFrame();
    // Both end frames belong to the selection, hence the added one: frames 3 to 7 give 5 cells.
    const unsigned count = unsigned(global.GetBottomFrame() - first + 1);
    // Different left and right columns mean several elements are selected; as many blank cells as
    // selected frames go in before them, without asking.
    if (global.GetLeftIdx().index != global.GetRightIdx().index) {
        m_logic->DopeSheetAddEmptyCell(mode, count, true);
    } else if ((global.IsOneCellSelection() || global.IsWholeLevels()) &&
               UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool10, true)) {
        AS_DopeSheetLevelObj* level = global.GetCurrentLevelPtr();
        // The current element may be null, so it is tested before its type is read; the dialog
        // then gets false, as for an element that is not a vector drawing.
        CCreateCellDialog dialog(level && level->GetLevelType() == eVectorDrawingLevel, this);
        dialog.SetBefore(true);
        dialog.SetNumber(1);
        dialog.SetNamed(true);
        // Cells are inserted only when the dialog returns 1, with the values read back from it.
        if (dialog.Exec() == 1) {
            const unsigned number = unsigned(dialog.GetNumber());
            const bool before = dialog.GetBefore();
            // The choice of all elements wins over the named or blank choice, and is carried out
            // only for the first selection type.
            if (dialog.GetInAllElements()) {
                const int frame = global.GetCurrentFrame();
                // This call takes a frame number, so inserting after means one frame on: at
                // current frame 4, before passes 4 and after passes 5.
                if (type == kInsertCellsSelection)
                    m_logic->DopeSheetAddFrame(number, before ? frame : frame + 1, !before);
            } else if (dialog.GetNamed()) {
                m_logic->DopeSheetCreateNamedCell(mode, number, before);
            } else {
                m_logic->DopeSheetAddEmptyCell(mode, number, before);
            }
        }
    } else {
        // The call below is given no frame, so the current frame is moved to the selection's top
        // first. One selected cell also comes here when the dialog is switched off, with a count
        // of 1.
        global.SetCurrentFrame(first);
        m_logic->DopeSheetCreateNamedCell(mode, count,
                                          UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eInsertCells, true));
    }
    NextFrame();
}

void CDopeSheetView::OnUpdateInsertCells(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    // The item's text follows the selection: one wording where a single cell or whole elements are
    // selected, another otherwise. An empty configured string leaves the present text alone.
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
    // Several whole elements at once disable the item; one whole element, or a partial selection
    // across columns, keeps it enabled.
    ui->SetEnabled(!(global.IsWholeLevels() && !global.IsOneLevelSelection()));
}

// Duplicated frames and cycles.

void CDopeSheetView::OnFrameDeepCopy()
{
    if (m_logic)
        m_logic->FrameDeepCopy();
}

void CDopeSheetView::OnUpdateFrameDeepCopy(GUT_CmdUI* ui)
{
    // The configuration alone decides; the command checks for a selection.
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsFrameDeepCopyEnabled());
}

// Takes the count directly, so a cycle can be made without the dialog.
void CDopeSheetView::CreateCycle(int cycles)
{
    if (m_logic)
        m_logic->CreateCycle(cycles);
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
    // The dialog works on the live selection and project passed to it, so its result is not looked
    // at here.
    DS_AdvancedColumnateDlg dialog(global, project, this);
    dialog.Exec();
}

// Asks only for a suitable column; unlike the plain cycle it does not need cells in the selection.
void CDopeSheetView::OnUpdateCreateAdvancedCycle(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsCellLevelColumn());
}

void CDopeSheetView::OnUpdateCreateCycle(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsCellLevelColumn() && m_logic->SelectionWithCells());
}
