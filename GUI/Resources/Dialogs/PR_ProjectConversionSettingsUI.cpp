/*
 * Loads the conversion form, finds the frame count edit in it and ties the OK button to what the
 * user types there. Each edit goes through UpdateOKButton to CheckValidity, while
 * GetNumberOfFrames reads the same text on its own.
 */
#include "GUI/Resources/Dialogs/PR_ProjectConversionSettingsUI.h"

#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

PR_ProjectConversionSettingsUI::PR_ProjectConversionSettingsUI(QWidget* parent)
    : UI_DialogController(nullptr, "Conversion Settings")
{
    LoadDialog("forms/PR_ProjectConversionSettingsDlg.ui", parent, true);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    m_nbOfFrames = dialog->findChild<QLineEdit*>(QStringLiteral("m_nbOfFrames"));
    if (m_nbOfFrames)
        m_nbOfFrames->setEnabled(true);
    m_OKCancelButtons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    // textEdited fires for typing but not for setText(), so text set from code leaves OK as it
    // was. qOverload is needed because two slots share the name.
    if (m_nbOfFrames)
        connect(m_nbOfFrames, &QLineEdit::textEdited, this,
                qOverload<const QString&>(&PR_ProjectConversionSettingsUI::UpdateOKButton));
}

int PR_ProjectConversionSettingsUI::GetNumberOfFrames() const
{
    // toInt() gives 0 for text that is no number, so "abc" and "-4" both answer 1.
    const int frames = m_nbOfFrames ? m_nbOfFrames->text().toInt() : 0;
    return frames < 1 ? 1 : frames;
}

bool PR_ProjectConversionSettingsUI::CheckValidity() const
{
    bool ok = false;
    const int frames = m_nbOfFrames ? m_nbOfFrames->text().toInt(&ok) : 0;
    return ok && frames > 0;
}

void PR_ProjectConversionSettingsUI::UpdateOKButton(const QString&)
{
    if (m_OKCancelButtons && m_OKCancelButtons->getOKButton())
        m_OKCancelButtons->getOKButton()->setEnabled(CheckValidity());
}

void PR_ProjectConversionSettingsUI::UpdateOKButton(int)
{
    UpdateOKButton(QString());
}
