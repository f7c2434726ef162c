/*
 * Runs a small form with two spin boxes, one for a width and one for a number of steps. The
 * constructor loads the form and looks the boxes up by name; the setters and getters work through
 * those pointers and tolerate a missing box. Accept stands between the OK button and the base
 * class and can keep the dialog open.
 */
#include "GUI/ToolFramework/DT_SoftenEdgeDlg.h"

#include "Service/UtilitiesSrv/UT_String.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>

namespace {

QString Tr(char const* text)
{
    return QCoreApplication::translate("DT_SoftenEdgeDlg", text);
}

} // namespace

DT_SoftenEdgeDlg::DT_SoftenEdgeDlg(QWidget* parent)
    : UI_DialogController(nullptr, "Soften Edge Dialog")
{
    LoadDialog("forms/DT_SoftenEdgeDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    dialog->setWindowTitle(Tr("Feather Edges"));
    _widthEdit = dialog->findChild<QSpinBox*>(QStringLiteral("_widthEdit"));
    _numEdit = dialog->findChild<QSpinBox*>(QStringLiteral("_numEdit"));
    // A box the form lacks comes back null from findChild and is skipped here.
    for (QSpinBox* spin : {_widthEdit.data(), _numEdit.data()})
        if (spin)
            spin->setRange(1, 100);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void DT_SoftenEdgeDlg::Accept()
{
    // 30 passes straight through, while 31 asks first; any answer but Yes returns before the base
    // Accept, so the dialog stays open.
    if (GetNum() > 30) {
        const auto answer = QMessageBox::warning(
            GetDialog(), Tr("Feather Edges"),
            Tr("The selected number of steps is higher than the recommended values.  For optimal performance, "
               "choose a value between 5 and 30.\nDo you want to continue?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            if (_numEdit) {
                _numEdit->setFocus();
                _numEdit->selectAll();
            }
            return;
        }
    }
    UI_DialogController::Accept();
}

void DT_SoftenEdgeDlg::SetNum(int count)
{
    if (_numEdit)
        _numEdit->setValue(count);
}

void DT_SoftenEdgeDlg::SetWidth(int width)
{
    if (_widthEdit)
        _widthEdit->setValue(width);
}

// Zero lies outside the 1 to 100 range, so it can only mean that the box is missing.
int DT_SoftenEdgeDlg::GetNum() const
{
    return _numEdit ? _numEdit->value() : 0;
}

int DT_SoftenEdgeDlg::GetWidth() const
{
    return _widthEdit ? _widthEdit->value() : 0;
}
