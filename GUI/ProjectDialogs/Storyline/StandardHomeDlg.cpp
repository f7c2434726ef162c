/*
 * Runs the home dialog, whose Open, Save and New buttons act on local files or on the shared cloud
 * folder depending on m_cloudMode. The constructor loads the form and connects the buttons, Exec()
 * brings the mode and its texts up to date before showing it, and the cloud button flips the mode.
 * Each action first closes the dialog and then hands over to the application services or the
 * working document.
 */
#include "GUI/ProjectDialogs/Storyline/StandardHomeDlg.h"

#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Nimbrel/IC.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDialog>

namespace {

QString HomeTr(const char* text)
{
    return QCoreApplication::translate("StandardHomeDlg", text);
}

// The shared folder cloud storage stands for; empty when none can be used.
QString SharedFolder()
{
    // Both failures give an empty string, which callers test for. When there are several folders,
    // the first is used.
    if (!IC::isICloudSupported())
        return QString();
    const std::vector<std::string> folders = IC::ContainerFolders();
    return folders.empty() ? QString() : QString::fromStdString(folders.front());
}

QString NoSharedFolder()
{
    return HomeTr("Cloud storage is a shared folder on this computer, and none can be used: "
                  "CVN_CLOUD_DESKTOP_FOLDER or CVN_CLOUD_MOBILE_FOLDER is set empty or to a relative path, or a "
                  "folder cannot be made.");
}

} // namespace

StandardHomeDlg::StandardHomeDlg(QWidget* parent)
    : UI_DialogController(parent, "ICloud Home Dlg")
    , m_parent(parent)
{
    LoadDialog("forms/StandardHomeDlg.ui", parent, true);
    QDialog* dialog = GetDialog();
    // Without the form the buttons and the label stay null; the methods below test them before
    // use.
    if (!dialog)
        return;
    dialog->setWindowTitle(HomeTr("Home"));
    // With CustomizeWindowHint only the hints listed are shown, so the title bar gets no close
    // button.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    auto find = [dialog](const char* name) { return dialog->findChild<QToolButton*>(QString::fromLatin1(name)); };
    m_openButton = find("openLocal");
    m_cloudButton = find("m_OnBtnIcloud");
    m_saveButton = find("saveLocal");
    m_newButton = find("fileNew");
    m_modeLabel = dialog->findChild<QLabel*>(QStringLiteral("modeLabel"));
    if (m_openButton)
        connect(m_openButton, &QToolButton::clicked, this, [this] { OnOpenLocal(); });
    // Connected directly, unlike the others, because the slot needs the checked state that
    // clicked() passes.
    if (m_cloudButton)
        connect(m_cloudButton, &QToolButton::clicked, this, &StandardHomeDlg::OnActivateOnICloud);
    if (m_saveButton)
        connect(m_saveButton, &QToolButton::clicked, this, [this] { OnSaveLocal(); });
    if (m_newButton)
        connect(m_newButton, &QToolButton::clicked, this, [this] { OnFileNew(); });
    m_cloudMode = false;
    UpdateCloudButton();
    ShowMode();
}

// Run before ShowMode(): when the folder has gone, this turns cloud mode off, and ShowMode() then
// shows the corrected mode.
void StandardHomeDlg::UpdateCloudButton()
{
    if (!m_cloudButton)
        return;
    // Asked each time: the user may have set the folders meanwhile.
    const QString shared = SharedFolder();
    m_cloudButton->setEnabled(!shared.isEmpty());
    if (shared.isEmpty()) {
        m_cloudMode = false;
        m_cloudButton->setToolTip(NoSharedFolder());
        return;
    }
    m_cloudButton->setToolTip(HomeTr("Cloud storage is the shared folder %1, where the tablet app finds projects. "
                                     "With Cloud on, Open lists the projects there and Save saves this project "
                                     "there.")
                                  .arg(shared));
}

// Gives all four buttons the same checked look as the mode. A click toggles a checkable button by
// itself, so this also undoes the toggle left by Open, Save or New. setChecked() does not emit
// clicked(), so the cloud slot is not called again.
void StandardHomeDlg::ShowMode()
{
    for (QToolButton* button : {m_saveButton.data(), m_newButton.data(), m_openButton.data(), m_cloudButton.data()})
        if (button) {
            // Needed for the cloud button to work: a button that is not checkable always reports
            // false in clicked().
            button->setCheckable(true);
            button->setChecked(m_cloudMode);
        }
    if (!m_modeLabel)
        return;
    const QString shared = SharedFolder();
    if (shared.isEmpty())
        m_modeLabel->setText(NoSharedFolder());
    else if (m_cloudMode)
        m_modeLabel->setText(HomeTr("Cloud: Open shows the projects in %1 and Save keeps this project there.")
                                 .arg(shared));
    else
        m_modeLabel->setText(HomeTr("Local files: Open and Save use the folders of this computer; Cloud switches them "
                                    "to the shared folder %1.")
                                 .arg(shared));
}

QString StandardHomeDlg::ModeText() const
{
    return m_modeLabel ? m_modeLabel->text() : QString();
}

int StandardHomeDlg::Exec()
{
    if (QUI_AppServices* app = QUI_AppServices::Get())
        app->SetCloudActivationPending(false);
    // The dialog object can be shown repeatedly, and cloud mode carries over from the last time
    // unless the shared folder has gone since.
    UpdateCloudButton();
    ShowMode();
    return UI_DialogController::Exec();
}

void StandardHomeDlg::OnActivateOnICloud(bool checked)
{
    m_cloudMode = checked;
    ShowMode();
}

void StandardHomeDlg::OnOpenLocal()
{
    // Closes the dialog even when nothing follows because the services are missing.
    Accept();
    QUI_AppServices* app = QUI_AppServices::Get();
    if (!app)
        return;
    if (m_cloudMode) {
        // Without a project the cloud library shows all the same.
        if (auto* document = qobject_cast<QUI_ConsumerDocument*>(app->GetWorkingDoc()))
            document->loadICloud();
        else
            app->OnFileOpenICloud();
        return;
    }
    app->OnFileOpenIndirect();
}

void StandardHomeDlg::OnSaveLocal()
{
    Accept();
    QUI_AppServices* app = QUI_AppServices::Get();
    QUI_DocumentInterface* document = app ? app->GetWorkingDoc() : nullptr;
    if (!document)
        return;
    // The document is already stored where the mode points, so a plain save is enough.
    if (document->IsCloudStorageEnabled() == m_cloudMode) {
        document->save();
        return;
    }
    // A local project goes to cloud storage as a copy in the shared
    // folder: Save As, starting there.
    const QString shared = SharedFolder();
    // Looked up anew, since the folder can have become unusable after the mode was chosen. The
    // user is warned and nothing is saved.
    if (shared.isEmpty()) {
        UT_WarningMessage(UT_String(NoSharedFolder()));
        return;
    }
    // Has to precede saveAs(), so that its file dialog starts in the shared folder.
    GUT_FileDialog::GUT_SetUserFilePath("OpenSaveDoc", PL_FileSpec(UT_String(shared)));
    document->saveAs();
}

void StandardHomeDlg::OnFileNew()
{
    Accept();
    QUI_AppServices* app = QUI_AppServices::Get();
    if (!app)
        return;
    // Either cloud storage is wanted or the startup flag is already off, so the wizard can run
    // with the flag unchanged.
    if (m_cloudMode || !app->IsCloudOnStartup()) {
        app->OnFileNewWizardIndirect();
        return;
    }
    // A project made from local mode stays out of cloud storage.
    app->SetCloudOnStartup(false);
    app->OnFileNewWizardIndirect();
    // Getting here means the flag was on, so true is its earlier value.
    app->SetCloudOnStartup(true);
}

void StandardHomeDlg::OnCancelAndExit()
{
    Accept();
}

void StandardHomeDlg::OnQuit()
{
    Accept();
}
