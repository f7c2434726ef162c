/*
 * Fills the type list, passes values between the caller and the form's fields, and checks the
 * input when the dialog is accepted. Each list item stores its type code and annotation flag as
 * one string, which the getters split again. Field access is guarded, so a form lacking one of the
 * widgets yields zero or an empty string instead of a crash. A caller attaches a scene before
 * acceptance if names are to be checked for duplicates.
 */
#include "GUI/ExposureSheet/DS_AddLevelDlg.h"

#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_FileUtil.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStringList>

namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP entries below, or the marked texts would
// not be found in the translations.
QString AddLevelTr(const char* text)
{
    return QCoreApplication::translate("CAddLevelDlg", text);
}

// Translates the message itself, so callers pass the source text.
void AddLevelRefuse(const char* text)
{
    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(AddLevelTr("Error")), UT_String(AddLevelTr(text)));
}

// One row of the type list: the source text, the element-type code and the annotation flag, 0 or
// 1.
struct AddLevelType
{
    const char* text;
    int code;
    int note;
};

// In the list's order; the separator comes before "Annotation".
constexpr AddLevelType kAddLevelTypes[] = {
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Drawing"), 0, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Image"), 1, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Sound"), 2, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Peg"), 3, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Shake Effect"), 21, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Camera"), 4, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Media"), 5, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Bone"), 11, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Skeleton Effect"), 10, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Colour Transform Effect"), 6, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Clipping Effect"), 7, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Drop Shadow Effect"), 8, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Blur Effect"), 20, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Nature Effect"), 22, 0},
    {QT_TRANSLATE_NOOP("CAddLevelDlg", "Blockbuster Effect"), 23, 0},
};

// The chosen item's data: "<type code> <annotation flag>".
QStringList AddLevelData(const QComboBox* list)
{
    // "21 0" splits into "21" and "0". With no list or no selection the result is empty, which the
    // getters read as type 0 and not an annotation.
    return list ? list->currentData().toString().split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
}

} // namespace

CAddLevelDlg::CAddLevelDlg(QWidget* parent)
    : UI_DialogController(nullptr, "Add Level Dialog")
{
    // The form must be loaded before its widgets can be looked up by name.
    LoadDialog("forms/DS_AddLevelDlg.ui", parent);
    if (QDialog* dialog = GetDialog()) {
        m_typeComboBox = dialog->findChild<QComboBox*>(QStringLiteral("m_typeComboBox"));
        m_nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_nameEdit"));
        m_numberEdit = dialog->findChild<QSpinBox*>(QStringLiteral("m_numberEdit"));
    }
    if (m_nameEdit) {
        // Limits typing only: 2 to 20 characters, none of . * / \ < > : ? " |,
        // no white space at either end. Accept does not consult it.
        static const QRegularExpression pattern(
            QStringLiteral("^[^\\s.*/\\\\<>:?\\\"\\|][^.*/\\\\<>:?\\\"\\|]{0,18}[^\\s.*/\\\\<>:?\\\"\\|]$"));
        // The edit field is the validator's parent and deletes it.
        m_nameEdit->setValidator(new QRegularExpressionValidator(pattern, m_nameEdit));
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (m_typeComboBox) {
        m_typeComboBox->clear();
        for (const AddLevelType& type : kAddLevelTypes)
            m_typeComboBox->addItem(QIcon(), AddLevelTr(type.text), QStringLiteral("%1 %2").arg(type.code).arg(type.note));
        // The table fills positions 0 to 14, so the separator takes 15 and "Annotation" 16.
        // SetType counts the separator too.
        m_typeComboBox->insertSeparator(m_typeComboBox->count());
        // Shares code 0 with "Drawing"; only the flag tells them apart, so a caller needs
        // GetIsNoteLevel as well as GetType.
        m_typeComboBox->addItem(QIcon(), AddLevelTr("Annotation"), QStringLiteral("0 1"));
    }
}

void CAddLevelDlg::SetName(const UT_String& name)
{
    if (m_nameEdit)
        m_nameEdit->setText(name.ToQString());
}

UT_String CAddLevelDlg::GetName() const
{
    return m_nameEdit ? UT_String(m_nameEdit->text()) : UT_String();
}

void CAddLevelDlg::SetNumber(int number)
{
    if (m_numberEdit)
        m_numberEdit->setValue(number);
}

int CAddLevelDlg::GetNumber() const
{
    return m_numberEdit ? m_numberEdit->value() : 0;
}

void CAddLevelDlg::SetType(int position)
{
    // Takes a list position, whereas GetType returns a code: position 4 selects "Shake Effect",
    // for which GetType gives 21.
    if (m_typeComboBox)
        m_typeComboBox->setCurrentIndex(position);
}

int CAddLevelDlg::GetType() const
{
    const QStringList data = AddLevelData(m_typeComboBox);
    return data.isEmpty() ? 0 : data.front().toInt();
}

bool CAddLevelDlg::GetIsNoteLevel() const
{
    const QStringList data = AddLevelData(m_typeComboBox);
    return !data.isEmpty() && data.back().toInt() == 1;
}

// The checks run in this order and only the first failing one speaks.
void CAddLevelDlg::Accept()
{
    // The trimmed text is written back to the field, so GetName later returns exactly the name
    // that was checked.
    QString name = m_nameEdit ? m_nameEdit->text().trimmed() : QString();
    if (m_nameEdit)
        m_nameEdit->setText(name);
    // 99 passes and 100 is refused. The duplicate check is skipped when no scene is attached, and
    // the base Accept is reached only after every check has passed.
    if (GetNumber() >= 100)
        AddLevelRefuse("Maximum amount is 99.\n[E1054]");
    else if (name.isEmpty())
        AddLevelRefuse("The name of the element cannot be empty.\n[E1055]");
    else if (!ValidateCVNName(UT_String(name)))
        AddLevelRefuse("Invalid character : \\ / : * ? lt; > \" | .\n[E1056]");
    else if (m_scene && m_scene->CheckLevelName(UT_String(name)))
        AddLevelRefuse("The new element name already exists.\n[E1057]");
    else
        UI_DialogController::Accept();
}
