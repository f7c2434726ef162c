/*
 * Finds the form's spin box by name, limits it to 2 to 100 and selects its text so that typing
 * replaces the number; without the spin box the count is 2.
 */
#include "GUI/ExposureSheet/DS_CreateCycleDlg.h"

#include "Service/UtilitiesSrv/UT_String.h"

#include <QDialog>
#include <QSpinBox>

DS_CreateCycleDlg::DS_CreateCycleDlg(QWidget* parent)
    : UI_DialogController(nullptr, "Create Cycle Dialog")
{
    LoadDialog("forms/DS_CreateCycleDlg.ui", parent);
    if (QDialog* dialog = GetDialog())
        m_cycleEdit = dialog->findChild<QSpinBox*>(QStringLiteral("m_cycleEdit"));
    if (m_cycleEdit) {
        m_cycleEdit->setRange(2, 100);
        m_cycleEdit->selectAll();
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

int DS_CreateCycleDlg::GetCycle() const
{
    return m_cycleEdit ? m_cycleEdit->value() : 2;
}
