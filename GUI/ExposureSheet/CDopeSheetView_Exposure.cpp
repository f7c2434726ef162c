// The exposure commands of the window; the logic does the edits.

#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_Config.h"

#include <QCoreApplication>

// The tests run left to right, so a window without its logic disables the entry instead of
// dereferencing null. A null ui is ignored here, which lets most update handlers pass theirs on
// untested.
void CDopeSheetView::EnableWhenExposed(GUT_CmdUI* ui) const
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsCellLevelColumn() && m_logic->SelectionWithCells());
}

void CDopeSheetView::OnAddExposure()
{
    if (m_logic)
        m_logic->AddExposure();
}

void CDopeSheetView::OnUpdateAddExposure(GUT_CmdUI* ui)
{
    EnableWhenExposed(ui);
}

void CDopeSheetView::OnRemoveExposure()
{
    if (m_logic)
        m_logic->RemoveExposure();
}

void CDopeSheetView::OnUpdateRemoveExposure(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    EnableWhenExposed(ui);
    // An entry still enabled here proves that m_logic is set, so it is used without a test. The
    // condition can only narrow the result: an exposure of 1 turns the command off, 2 leaves it to
    // the setting.
    if (ui->IsEnabled())
        ui->SetEnabled(m_logic->GetCurrentExposure() >= 2
                       && UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eRemoveExposureCommand, true));
}

void CDopeSheetView::OnSetExposureTo1()
{
    if (m_logic)
        m_logic->DopeSheetAddExposure(1);
}

void CDopeSheetView::OnUpdateSetExposureTo1(GUT_CmdUI* ui)
{
    EnableWhenExposed(ui);
}

void CDopeSheetView::OnSetExposureTo2()
{
    if (m_logic)
        m_logic->DopeSheetAddExposure(2);
}

void CDopeSheetView::OnUpdateSetExposureTo2(GUT_CmdUI* ui)
{
    EnableWhenExposed(ui);
}

void CDopeSheetView::OnSetExposureTo3()
{
    if (m_logic)
        m_logic->DopeSheetAddExposure(3);
}

void CDopeSheetView::OnUpdateSetExposureTo3(GUT_CmdUI* ui)
{
    EnableWhenExposed(ui);
}

void CDopeSheetView::OnSetExposure()
{
    // -1 is no frame count, unlike the 1, 2 and 3 of the fixed commands; the logic must keep
    // treating it as a separate case.
    if (m_logic)
        m_logic->DopeSheetAddExposure(-1);
}

void CDopeSheetView::OnUpdateSetExposure(GUT_CmdUI* ui)
{
    EnableWhenExposed(ui);
}

void CDopeSheetView::OnExtendExposure()
{
    // SetExposureTo returning true ends the command; the hint appears only when it returns false.
    if (!m_logic || m_logic->SetExposureTo())
        return;
    if (GUT_AppServices* services = GUT_AppServices::Get())
        services->ShowHint(tr("Nothing to extend: choose the empty cells below a drawing, "
                              "or one drawn cell to type the last frame."));
}

void CDopeSheetView::OnUpdateExtendExposure(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    // Both stay false without a logic object, which gives a disabled entry with the plain label.
    bool enabled = false;
    bool oneCell = false;
    if (m_logic)
        m_logic->UpdateSetExposureTo(enabled, oneCell);
    ui->SetEnabled(enabled);
    // The text is set on each update, so the dots go away again once more than one cell is
    // selected.
    ui->SetText(
        UT_String(QCoreApplication::translate("CDopeSheetView", oneCell ? "&Extend Exposure..." : "&Extend Exposure")));
}
