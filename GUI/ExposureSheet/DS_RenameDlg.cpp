#include "GUI/ExposureSheet/DS_RenameDlg.h"

#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_FileUtil.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace {

QString RenameTr(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

void RenameRefuse(const char* context, const char* text)
{
    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(RenameTr(context, "Error")), UT_String(RenameTr(context, text)));
}

// 2 to 20 characters, none of . * / \ < > : ? " |, not starting or ending
// with white space. It governs typing only.
void RenameInstallNamePattern(QLineEdit* edit)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[^\\s.*/\\\\<>:?\\\"\\|][^.*/\\\\<>:?\\\"\\|]{0,18}[^\\s.*/\\\\<>:?\\\"\\|]$"));
    if (edit)
        edit->setValidator(new QRegularExpressionValidator(pattern, edit));
}

// The edit's text without white space at its ends, written back.
QString RenameTrimEdit(QLineEdit* edit)
{
    if (!edit)
        return {};
    const QString name = edit->text().trimmed();
    edit->setText(name);
    return name;
}

void RenameShowName(QLineEdit* edit, const UT_String& name)
{
    if (!edit)
        return;
    edit->setText(name.ToQString());
    edit->selectAll();
}

template <class T>
T* RenameChild(QDialog* dialog, const char* name)
{
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

} // namespace

CRenameDlg::CRenameDlg(UT_String& title, QWidget* parent)
    : UI_DialogController(nullptr, "Rename Dialog")
{
    LoadDialog("forms/DS_RenameDlg.ui", parent);
    m_nameEdit = RenameChild<QLineEdit>(GetDialog(), "m_nameEdit");
    RenameInstallNamePattern(m_nameEdit);
    if (QDialog* dialog = GetDialog())
        dialog->setWindowTitle(title.ToQString());
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void CRenameDlg::SetName(const UT_String& name)
{
    m_oldName = name;
    RenameShowName(m_nameEdit, name);
}

UT_String CRenameDlg::GetName() const
{
    return m_nameEdit ? UT_String(m_nameEdit->text()) : UT_String();
}

void CRenameDlg::Accept()
{
    const UT_String name(RenameTrimEdit(m_nameEdit));
    if (name.compare_nocase(m_oldName) != 0 && m_scene && m_scene->CheckLevelName(name))
        RenameRefuse("CRenameDlg", "The new element name already exists.\n[E1075]");
    else if (!ValidateCVNName(name))
        RenameRefuse("CRenameDlg", "Invalid character : \\ / : * ? lt; > \" | .\n[E1076]");
    else if (!name.ToQString().isEmpty())
        UI_DialogController::Accept();
    else
        RenameRefuse("CRenameDlg", "The name of the cell cannot be empty.\n[E1077]");
}

CRenameCellDlg::CRenameCellDlg(bool drawing, QWidget* parent)
    : UI_DialogController(nullptr, "Rename Cell Dialog")
{
    LoadDialog("forms/DS_RenameCellDlg.ui", parent);
    m_nameLabel = RenameChild<QLabel>(GetDialog(), "m_nameLabel");
    m_nameEdit = RenameChild<QLineEdit>(GetDialog(), "m_nameEdit");
    RenameInstallNamePattern(m_nameEdit);
    if (!drawing) {
        if (QDialog* dialog = GetDialog())
            dialog->setWindowTitle(RenameTr("CRenameCellDlg", "Rename Image"));
        if (m_nameLabel)
            m_nameLabel->setText(RenameTr("CRenameCellDlg", "Image Name:"));
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void CRenameCellDlg::SetName(const UT_String& name)
{
    RenameShowName(m_nameEdit, name);
}

UT_String CRenameCellDlg::GetName() const
{
    return m_nameEdit ? UT_String(m_nameEdit->text()) : UT_String();
}

void CRenameCellDlg::Accept()
{
    const UT_String name(RenameTrimEdit(m_nameEdit));
    if (!ValidateCVNName(name))
        RenameRefuse("CRenameCellDlg", "Invalid character : \\ / : * ? lt; > \" | .\n[E1073]");
    else if (!name.ToQString().isEmpty())
        UI_DialogController::Accept();
    else
        RenameRefuse("CRenameCellDlg", "The name of the cell cannot be empty.\n[E1074]");
}

CExposureDialog::CExposureDialog(QWidget* parent)
    : UI_DialogController(nullptr, "Set Exposure Dialog")
{
    LoadDialog("forms/DS_ExposureDlg.ui", parent);
    m_framesEdit = RenameChild<QSpinBox>(GetDialog(), "m_framesEdit");
    if (m_framesEdit) {
        m_framesEdit->setRange(1, 999);
        m_framesEdit->selectAll();
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void CExposureDialog::SetFrames(int frames)
{
    if (!m_framesEdit)
        return;
    m_framesEdit->setValue(frames);
    m_framesEdit->selectAll();
}

int CExposureDialog::GetFrames() const
{
    return m_framesEdit ? m_framesEdit->value() : 0;
}
