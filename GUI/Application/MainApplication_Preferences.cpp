// The Preferences, About and What's This commands of the application object.

#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/ProjectDialogs/Wizard/NU_AboutDlg.h"
#include "GUI/Resources/Dialogs/PR_PreferencesDlg.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_TimeUnits.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QWhatsThis>

namespace {

// Carries out the commands that open the preferences and about dialogs and start What's This mode.
// The two dialogs are refused while a modal widget or a popup is up, so that neither opens on top
// of another. An accepted preferences dialog leaves its values in the shared PR_Preferences
// object; they are then passed on to the time units, the open project, the library roots and the
// onion skin, in that order.
bool ModalOrPopupUp()
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

} // namespace

void MainApplication::OnShowPreferences()
{
    // A configuration without this setting leaves the command available; it is turned off by a
    // setting that is present and false.
    if (UT_CoreConfig::HasBool(UT_ConfigCore::ePreferencesCommand) &&
        !UT_CoreConfig::GetBool(UT_ConfigCore::ePreferencesCommand, true))
        return;
    if (ModalOrPopupUp())
        return;
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    PR_PreferencesDlg dialog(preferences, &m_accelerators, m_mainWindow, nullptr);
    QWidget* tabs = GetPropertyTabsWindow();
    // Remembered so that tabs which were already hidden before the dialog are not brought up after
    // it.
    const bool hideTabs = tabs && !tabs->isHidden();
    if (hideTabs)
        tabs->hide();
    // A copy taken before Exec(), because the dialog is given the same preferences object and the
    // old path could not be read from it afterwards.
    const PL_FileSpec previous = preferences->globalTemplatePath;
    if (dialog.Exec() == 1) {
        UT_TimeUnits::GetInstance().SetNumberingSystem(
            UT_TimeUnits::eTimeUnits(preferences->timeMeasurementUnit));
        if (m_workingDoc) {
            UpdateUI();
            if (CAnimationSetObj* set = CurrentAnimationSet())
                if (AS_DopeSheetNotifProxy* proxy = set->GetDopeSheetNotifProxy())
                    proxy->NotifyPreferences(nullptr);
        }
        // Runs without a project too, since library roots and onion skin settings are not tied to
        // the working document here.
        OnPreferencesChanged(previous);
    }
    if (hideTabs)
        tabs->show();
}

// Looks for global roots whose template folder, after Up(), equals the former global path. With a
// former path of /lib, a root with its templates in /lib/templates matches; a root that is not
// global, has no template folder or fails in Up() is passed over.
void MainApplication::OnPreferencesChanged(const PL_FileSpec& previousGlobalLibraryFolder)
{
    const PR_Preferences* preferences = PR_Preferences::GetInstance();
    if (!(preferences->globalTemplatePath == previousGlobalLibraryFolder)) {
        for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates)) {
            PL_FileSpec folder;
            if (!root->IsGlobal() || !root->GetTemplateFolder(folder) || folder.Up() != 0)
                continue;
            // Its place is no longer remembered as one of the user's.
            if (folder == previousGlobalLibraryFolder)
                root->SetSkipPreferencePath(true);
        }
    }
    UpdateOnionSkinSettings();
}

void MainApplication::OnAppAbout()
{
    if (ModalOrPopupUp())
        return;
    NU_AboutDlg about(nullptr, nullptr, true, Qt::WindowFlags());
    // Set before exec(), as Qt hides a window whose flags are changed.
    about.setWindowFlags(Qt::WindowFlags(0x2003003));
    about.exec();
}

void MainApplication::OnContextHelp()
{
    // Read before What's This mode starts, so that it is the widget the user was working in.
    m_contextHelpFocus = QApplication::focusWidget();
    QWhatsThis::enterWhatsThisMode();
    ShowHint(QCoreApplication::translate("MainApplication", "Click an item to see what it does (Esc to stop)."));
}
