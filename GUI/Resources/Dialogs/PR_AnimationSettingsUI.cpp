/*
 * Shows the frame rate and camera size in three text fields and reads them back as numbers of at
 * least 1. The constructor loads the form and gives each field a range validator; from then on
 * each edit by the user runs UpdateOKButton, which enables or disables the buttons by
 * CheckValidity. Set as Default writes the three values straight to the preferences, without
 * waiting for OK.
 */
#include "GUI/Resources/Dialogs/PR_AnimationSettingsUI.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Qt's integer validator lets a number above the range stand as
// "intermediate" while it has no more digits than the top; typing past the
// top is refused here.
class RangeValidator : public QIntValidator
{
public:
    // The parent owns the validator, so each one is freed with its field.
    RangeValidator(int bottom, int top, QObject* parent)
        : QIntValidator(bottom, top, parent)
    {}
    State validate(QString& input, int& pos) const override
    {
        // With a range of 1 to 100, typing 150 gives Intermediate from Qt because it has three
        // digits like 100; 150 > 100 turns that into Invalid and the keystroke is refused. Empty
        // text and 0 stay Intermediate, so the user can clear the field and type again.
        const State state = QIntValidator::validate(input, pos);
        bool ok = false;
        const int value = input.toInt(&ok);
        return state == Intermediate && ok && value > top() ? Invalid : state;
    }
};

// A missing field, empty text, 0 and a negative number all come out as 1.
int Positive(const QLineEdit* edit)
{
    const int value = edit ? edit->text().toInt() : 0;
    return value < 1 ? 1 : value;
}
bool IsPositive(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit ? edit->text().toInt(&ok) : 0;
    return ok && value > 0;
}
} // namespace

PR_AnimationSettingsUI::PR_AnimationSettingsUI(PR_Preferences* preferences, QWidget* parent)
    : UI_DialogController(nullptr, "Animation Settings")
    , m_preferences(preferences)
{
    LoadDialog("forms/PR_AnimationSettingsDlg.ui", parent, true);
    QDialog* dialog = GetDialog();
    // When the form does not load, the field pointers stay null, and the methods below check for
    // that.
    if (!dialog)
        return;
    m_frameRateEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_frameRateEdit"));
    m_cameraWidthEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_cameraWidthEdit"));
    m_cameraHeightEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_cameraHeightEdit"));
    m_setAsDefaultButton = dialog->findChild<QPushButton*>(QStringLiteral("m_setAsDefaultButton"));
    if (m_frameRateEdit)
        m_frameRateEdit->setValidator(new RangeValidator(1, 100, m_frameRateEdit));
    for (QLineEdit* edit : {m_cameraWidthEdit, m_cameraHeightEdit})
        if (edit)
            edit->setValidator(new RangeValidator(1, 2048, edit));
    if (m_setAsDefaultButton)
        connect(m_setAsDefaultButton, &QPushButton::clicked, this, &PR_AnimationSettingsUI::OnSetAsDefault);
    m_OKCancelButtons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    // textEdited follows typing only, not setText, so the Set methods do not run UpdateOKButton.
    for (QLineEdit* edit : {m_frameRateEdit, m_cameraWidthEdit, m_cameraHeightEdit})
        if (edit)
            connect(edit, &QLineEdit::textEdited, this, &PR_AnimationSettingsUI::UpdateOKButton);
}

void PR_AnimationSettingsUI::SetFrameRate(int rate)
{
    if (m_frameRateEdit)
        m_frameRateEdit->setText(QString::number(rate));
}

void PR_AnimationSettingsUI::SetCameraWidth(int width)
{
    if (m_cameraWidthEdit)
        m_cameraWidthEdit->setText(QString::number(width));
}

void PR_AnimationSettingsUI::SetCameraHeight(int height)
{
    if (m_cameraHeightEdit)
        m_cameraHeightEdit->setText(QString::number(height));
}

int PR_AnimationSettingsUI::GetFrameRate() const
{
    return Positive(m_frameRateEdit);
}

int PR_AnimationSettingsUI::GetCameraWidth() const
{
    return Positive(m_cameraWidthEdit);
}

int PR_AnimationSettingsUI::GetCameraHeight() const
{
    return Positive(m_cameraHeightEdit);
}

bool PR_AnimationSettingsUI::CheckValidity() const
{
    return IsPositive(m_cameraWidthEdit) && IsPositive(m_frameRateEdit) && IsPositive(m_cameraHeightEdit);
}

void PR_AnimationSettingsUI::OnSetAsDefault()
{
    // A true CheckValidity also proves that the three fields exist, which is why they are used
    // below without a null check.
    if (!CheckValidity() || !m_preferences)
        return;
    m_preferences->SetAnimFrameRate(unsigned(m_frameRateEdit->text().toInt()));
    m_preferences->cameraWidth = m_cameraWidthEdit->text().toInt();
    m_preferences->cameraHeight = m_cameraHeightEdit->text().toInt();
}

void PR_AnimationSettingsUI::UpdateOKButton(const QString&)
{
    const bool valid = CheckValidity();
    if (m_OKCancelButtons && m_OKCancelButtons->getOKButton())
        m_OKCancelButtons->getOKButton()->setEnabled(valid);
    if (m_setAsDefaultButton)
        m_setAsDefaultButton->setEnabled(valid);
}
