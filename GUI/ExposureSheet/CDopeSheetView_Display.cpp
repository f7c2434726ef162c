// The exposure-sheet window's display commands: thumbnails, element names
// and exposure as text, kept with the project, and the two side panels,
// kept in the user's preferences.

#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ExposureSheet/CQVXListBox.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_SLTListBox.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"

// The logic holds the setting; the update handler below reads it back for the check mark, so the
// menu shows the logic's state and keeps none of its own.
void CDopeSheetView::OnDopeSheetShowBmp()
{
    if (m_logic)
        m_logic->DopeSheetShowBmp();
}

void CDopeSheetView::OnUpdateDopeSheetShowBmp(GUT_CmdUI* ui)
{
    if (ui && m_logic)
        ui->SetCheck(m_logic->GetShowThumbnails(), true);
}

void CDopeSheetView::OnDopeSheetShowLevelName()
{
    if (m_logic)
        m_logic->DopeSheetShowLevelName();
}

void CDopeSheetView::OnUpdateDopeSheetShowLevelName(GUT_CmdUI* ui)
{
    if (ui && m_logic)
        ui->SetCheck(m_logic->GetShowElementName(), true);
}

void CDopeSheetView::OnDopeSheetExposureWithText()
{
    if (m_logic)
        m_logic->DopeSheetExposureWithText();
}

void CDopeSheetView::OnUpdateDopeSheetExposureWithText(GUT_CmdUI* ui)
{
    if (ui && m_logic)
        ui->SetCheck(m_logic->GetExposureWithText(), true);
}

void CDopeSheetView::OnUpdateToggleAnnotation(GUT_CmdUI* ui)
{
    if (ui && m_logic)
        ui->SetCheck(m_logic->GetShowNotes(), true);
}

// Toggles the panel in spite of the name. The logic's flag changes first, then the widget, the
// stored preference and the grid follow from the same value. A missing widget or preferences
// object skips only its own step.
void CDopeSheetView::OnHideStaticLigthTable()
{
    if (!m_logic)
        return;
    const bool show = !m_logic->GetShowStaticLightTable();
    m_logic->SetShowStaticLightTable(show);
    if (DS_SLTListBox* strip = m_logic->GetStaticLightTableList())
        strip->setVisible(show);
    // Stored as a number: a panel that was open is now hidden and stores 0, one that was closed
    // stores 1.
    if (PR_Preferences* preferences = PR_Preferences::GetInstance())
        preferences->StoreUserPref(UT_String("ShowSLT"), UT_String(), show ? 1 : 0);
    // Comes last, so the refresh already finds the new flag and the panel's new visibility.
    m_logic->UpdateRefreshList(DS_DopeSheetViewImpl::eGridRebuilt, CM_ColorId_t());
}

void CDopeSheetView::OnUpdateHideStaticLigthTable(GUT_CmdUI* ui)
{
    if (ui && m_logic)
        ui->SetCheck(m_logic->GetShowStaticLightTable(), true);
}

// Works as the light table toggle does, with its own flag, widget and preference key; the two
// panels open and close independently.
void CDopeSheetView::OnHideQVXListBox()
{
    if (!m_logic)
        return;
    const bool show = !m_logic->GetShowElementList();
    m_logic->SetShowElementList(show);
    if (CQVXListBox* list = m_logic->GetElementList())
        list->setVisible(show);
    if (PR_Preferences* preferences = PR_Preferences::GetInstance())
        preferences->StoreUserPref(UT_String("ShowElementList"), UT_String(), show ? 1 : 0);
    m_logic->UpdateRefreshList(DS_DopeSheetViewImpl::eGridRebuilt, CM_ColorId_t());
}

void CDopeSheetView::OnUpdateHideQVXListBox(GUT_CmdUI* ui)
{
    if (ui && m_logic)
        ui->SetCheck(m_logic->GetShowElementList(), true);
}

void CDopeSheetView::OnUpdateallthumbnails()
{
    // The same three conditions enable the menu item, so a call arriving by another route does
    // nothing when thumbnails are off or there is no grid.
    if (!m_logic || !m_logic->GetShowThumbnails() || !m_logic->GetGrid())
        return;
    m_logic->UpdateAllunSynchronizedThumbnails();
    // Thumbnails already up to date look the same: say it was done.
    if (GUT_AppServices* services = GUT_AppServices::Get())
        services->ShowHint(tr("The thumbnails show the drawings as they are now."));
}

void CDopeSheetView::OnUpdateUpdateallthumbnails(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->GetShowThumbnails() && m_logic->GetGrid());
}

namespace {
// A drawing or image element is current and its selection shows cells.
bool CanSendToLightTable()
{
    // Only the current element is examined, even when the selection spans several columns.
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_DrawingLevelObj* level = cells.GetCurrentDrawingLevelPtr();
    // The null test on the element stands before the type tests, which read through the pointer.
    if (!CAnimationSetObj::s_pAS || !cells.GetDopeSheet() || cells.IsEmptySelection() || !level ||
        (level->GetLevelType() != eVectorDrawingLevel && level->GetLevelType() != eBitmapLevel))
        return false;
    // Both end frames are included and the first drawing found ends the search: with frames 2 to 5
    // selected and a drawing only at 4, frames 2, 3 and 4 are read and the answer is true. A
    // selection of blank cells gives false.
    for (int frame = cells.GetTopFrame(); frame <= cells.GetBottomFrame(); ++frame)
        if (level->GetDrawing(unsigned(frame)))
            return true;
    return false;
}
} // namespace

void CDopeSheetView::OnSendSelectionToSLT()
{
    // Tests the selection again instead of relying on the menu state, which may date from before
    // the selection changed.
    if (m_logic && CanSendToLightTable())
        m_logic->SendSelectionToSLT();
}

void CDopeSheetView::OnUpdateSendSelectionToSLT(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && CanSendToLightTable());
}
