/*
 * Wraps a form whose controls are found by name and may be absent; the getters then give 0 or
 * false and the setters do nothing. The constructor sets the range and the first state, and after
 * that toggling the all-elements box drives the named box through a latch and a remembered choice.
 */
#include "GUI/ExposureSheet/DS_CreateCellDlg.h"

#include "Service/UtilitiesSrv/UT_String.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

CCreateCellDialog::CCreateCellDialog(bool namedAllowed, QWidget* parent)
    : UI_DialogController(nullptr, "Create Cell Dialog")
    , m_namedAllowed(namedAllowed)
    , m_rememberedNamed(namedAllowed)
{
    LoadDialog("forms/DS_CreateCellDlg.ui", parent);
    if (QDialog* dialog = GetDialog()) {
        m_numberEdit = dialog->findChild<QSpinBox*>(QStringLiteral("m_numberEdit"));
        m_namedCheckBox = dialog->findChild<QCheckBox*>(QStringLiteral("m_namedCheckBox"));
        m_inAllElementsCheckBox = dialog->findChild<QCheckBox*>(QStringLiteral("m_inAllElementsCheckBox"));
        m_beforeButton = dialog->findChild<QRadioButton*>(QStringLiteral("m_beforeButton"));
        m_afterButton = dialog->findChild<QRadioButton*>(QStringLiteral("m_afterButton"));
        if (auto* box = dialog->findChild<QGroupBox*>(QStringLiteral("m_buttonGroup1"))) {
            auto* group = new QButtonGroup(box);
            if (m_beforeButton)
                group->addButton(m_beforeButton, 0);
            if (m_afterButton)
                group->addButton(m_afterButton, 1);
        }
    }
    if (m_numberEdit) {
        // The form's own number is kept if it is at least 1; a 0 becomes 1, and the range caps it
        // at 999.
        const int value = std::max(1, m_numberEdit->value());
        m_numberEdit->setRange(1, 999);
        m_numberEdit->setValue(value);
        m_numberEdit->selectAll();
    }
    if (m_namedCheckBox) {
        m_namedCheckBox->setChecked(namedAllowed);
        m_namedCheckBox->setEnabled(namedAllowed);
    }
    if (m_inAllElementsCheckBox) {
        m_inAllElementsCheckBox->setChecked(false);
        // Connected after the box is cleared, so that clearing it cannot run the handler and flip
        // the latch.
        connect(m_inAllElementsCheckBox, &QCheckBox::toggled, this, &CCreateCellDialog::OnInAllElementsToggled);
    }
    SetBefore(true);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

// The latch, not the box's state, tells which way a toggle goes. With named checked, the first
// toggle saves that, then clears and disables the box; the second checks and enables it again.
void CCreateCellDialog::OnInAllElementsToggled()
{
    if (!m_namedCheckBox)
        return;
    if (!m_inAllLatch)
        m_rememberedNamed = m_namedCheckBox->isChecked();
    // Where naming is not allowed the latch stays false and the named box stays clear.
    if (!m_namedAllowed) {
        m_namedCheckBox->setChecked(false);
        return;
    }
    if (m_inAllLatch) {
        m_namedCheckBox->setChecked(m_rememberedNamed);
        m_namedCheckBox->setEnabled(true);
        m_inAllLatch = false;
    } else {
        m_namedCheckBox->setChecked(false);
        m_namedCheckBox->setEnabled(false);
        m_inAllLatch = true;
    }
}

int CCreateCellDialog::GetNumber() const
{
    return m_numberEdit ? m_numberEdit->value() : 0;
}

void CCreateCellDialog::SetNumber(int number)
{
    if (!m_numberEdit)
        return;
    // The spin box holds the number to its range of 1 to 999, so 0 becomes 1.
    m_numberEdit->setValue(number);
    m_numberEdit->selectAll();
}

bool CCreateCellDialog::GetNamed() const
{
    return m_namedCheckBox && m_namedCheckBox->isChecked();
}

void CCreateCellDialog::SetNamed(bool named)
{
    if (m_namedCheckBox)
        m_namedCheckBox->setChecked(named);
}

bool CCreateCellDialog::GetInAllElements() const
{
    return m_inAllElementsCheckBox && m_inAllElementsCheckBox->isChecked();
}

bool CCreateCellDialog::GetBefore() const
{
    return m_beforeButton && m_beforeButton->isChecked();
}

void CCreateCellDialog::SetBefore(bool before)
{
    if (before && m_beforeButton)
        m_beforeButton->setChecked(true);
    else if (!before && m_afterButton)
        m_afterButton->setChecked(true);
}
