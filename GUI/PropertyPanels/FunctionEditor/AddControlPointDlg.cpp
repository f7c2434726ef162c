/*
 * Loads the dialog form, fills its fields and copies them into plain members on Accept, where the
 * getters read them.
 */
#include "GUI/PropertyPanels/FunctionEditor/AddControlPointDlg.h"

#include "Service/UtilitiesSrv/UT_String.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleValidator>
#include <QLineEdit>

AddControlPointDlg::AddControlPointDlg(QWidget* parent, double frame)
    : UI_DialogController(nullptr, "AddControlPointDlg")
    , m_frame(frame)
{
    LoadDialog("forms/AddControlPointDlg.ui", parent);
    QDialog* dialog = GetDialog();
    // Without a dialog both field pointers stay null, which Accept allows for.
    if (!dialog)
        return;
    m_frameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("frame"));
    m_type = dialog->findChild<QComboBox*>(QStringLiteral("type"));
    if (m_frameEdit) {
        m_frameEdit->setValidator(new QDoubleValidator(1.0, 10000000.0, 2, m_frameEdit));
        m_frameEdit->setText(QString::number(frame, 'g', 6));
    }
    if (m_type)
        m_type->setCurrentIndex(0);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void AddControlPointDlg::Accept()
{
    // Both values are taken before the base class handles the acceptance, so they are current for
    // whatever follows it.
    m_frame = m_frameEdit ? m_frameEdit->text().toDouble() : 0.0;
    m_typeIndex = m_type ? m_type->currentIndex() : 0;
    UI_DialogController::Accept();
}
