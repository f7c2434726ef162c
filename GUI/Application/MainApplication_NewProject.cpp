// New projects and the start screen: the wizard in its side web-message
// panel while no project is open, and the three ways of making a project
// (the wizard's Create, the New command's dialog, built-in defaults).

#include "GUI/Application/CVN_NewProjectDlg.h"
#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidgetInterface.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/WebMessage/WM_MessageProvider.h"
#include "GUI/WebMessage/WM_SideWebMessageDlg.h"
#include "GUI/Widgets/UI_ScreenFit.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QFile>
#include <QMainWindow>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

NU_ProjectWizard* MainApplication::GetWelcomeWidget() const
{
    return m_welcomeWidget;
}

WM_SideWebMessageDlg* MainApplication::GetStartScreen() const
{
    return m_startScreen;
}

void MainApplication::OnOpenProjectWizard()
{
    // Posted when a project went away; a project opened since keeps the
    // window, whose centre (an editor frame) must not host the start screen.
    if (m_workingDoc)
        return;
    if (m_cloudDocumentsActive)
        m_cloudActivationPending = true;
    // The start screen may need more room than the window has; the window
    // gets its size back when the start screen goes.
    if (m_mainWindow && !m_sizeBeforeStartScreen.isValid())
        m_sizeBeforeStartScreen = m_mainWindow->size();
    delete m_startScreen;
    delete m_welcomeWidget;
    BuildMenus();
    BuildWelcomeScreen();
    if (!m_welcomeWidget)
        throw std::runtime_error("cannot load the form forms/NU_ProjectWizard.ui");
    m_welcomeWidget->hide();
    if (m_recentFiles)
        m_welcomeWidget->InitializeContents(*m_recentFiles);
    const int context = 1;
    const bool shown = WM_MessageProvider::isSupportedContext(context);
    // The panel keeps the page at the size it has when taken in.
    m_welcomeWidget->resize(m_welcomeWidget->sizeHint());
    m_startScreen = new WM_SideWebMessageDlg(m_welcomeWidget, context, QPixmap(), QPixmap(), true, shown,
                                             m_mainWindow, nullptr);
    ApplyStyleSheet(PR_Preferences::GetInstance()->CurrentStyleSheetFile());
    LayoutProjectWizard();
    m_welcomeWidget->show();
    m_startScreen->show();
    GUT_KeyPressValidator::GetInstance()->OnValidate();
    if (NU_NewProjectWidgetInterface* project = m_welcomeWidget->GetProjectWidget())
        if (QWidget* name = project->GetProjectNameWidget())
            name->setFocus(Qt::OtherFocusReason);
    PostSlot("restoreMainWinodowsFocus()");
}

void MainApplication::BuildWelcomeScreen()
{
    m_welcomeWidget = qobject_cast<NU_ProjectWizard*>(CreateWelcomeScreen(m_mainWindow));
    if (!m_welcomeWidget)
        return;
    m_welcomeWidget->FinishCreate();
    connect(m_welcomeWidget, &NU_ProjectWizardInterface::ProjectFileSelected, this,
            [this] { OnOpenProjectFile(); });
    connect(m_welcomeWidget, &NU_ProjectWizardInterface::TutorialSelected, this,
            &MainApplication::OnOpenExistingFile);
    connect(m_welcomeWidget, &NU_ProjectWizardInterface::CreateNewProject, this,
            &MainApplication::OnCreateNewProject);
    connect(m_welcomeWidget, &NU_ProjectWizardInterface::ActivateIcloudOnStartup, this,
            &MainApplication::OnActivateIcloudOnStartup);
    m_welcomeWidget->setAutoFillBackground(true);
    m_welcomeWidget->hide();
}

QWidget* MainApplication::CreateWelcomeScreen(QWidget*)
{
    NU_ProjectWizard::RegisterWidget();
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String("forms/NU_ProjectWizard.ui"), true);
    if (path.empty())
        return nullptr;
    QFile file(path.ToQString());
    UI_WidgetFactory factory;
    return factory.load(&file, nullptr);
}

void MainApplication::LayoutProjectWizard()
{
    if (!m_startScreen || !m_mainWindow)
        return;
    QWidget* central = m_mainWindow->centralWidget();
    if (!central) {
        central = new QWidget(m_mainWindow);
        m_mainWindow->setCentralWidget(central);
    }
    // The page keeps its size and scrolls in a window smaller than it (a
    // laptop's screen, double scale), so the window asks only for the room
    // of its menus; with room to spare it stands in the middle.
    auto* scroll = central->findChild<QScrollArea*>(QStringLiteral("startScreenScroll"), Qt::FindDirectChildrenOnly);
    if (!scroll) {
        scroll = new QScrollArea(central);
        scroll->setObjectName(QStringLiteral("startScreenScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setAlignment(Qt::AlignCenter);
        scroll->setWidgetResizable(false);
        // The window's background shows around the page.
        scroll->viewport()->setAutoFillBackground(false);
    }
    if (scroll->widget() != m_startScreen) {
        scroll->takeWidget();
        scroll->setWidget(m_startScreen);
    }
    UI_WheelScrollsPage(scroll);
    delete central->layout();
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    scroll->show();
    // A central widget made after the window was shown shows only when told.
    central->show();
}

void MainApplication::OnProjectWizardDone()
{
    if (m_startScreen && m_startScreen->result() == 0) {
        OnCloseDocument();
        OnOpenProjectWizard();
    }
}

void MainApplication::OnActivateIcloudOnStartup(bool on)
{
    m_cloudDocumentsActive = on;
    m_cloudActivationPending = on;
}

void MainApplication::OnCreateNewProject()
{
    UT_String name;
    int frameRate = 0, cameraWidth = 0, cameraHeight = 0;
    if (m_welcomeWidget)
        m_welcomeWidget->GetNewProjectParams(name, frameRate, cameraWidth, cameraHeight);
    if (!CloseWorkingDoc(false))
        return;
    m_closing = false;
    DismissStartScreen(true);
    SetWaitCursor(true);
    CreateProject(name, frameRate, cameraWidth, cameraHeight);
}

void MainApplication::CreateProject(const UT_String& name, int frameRate, int cameraWidth, int cameraHeight)
{
    CVNDocument* document = CreateDocument(this);
    m_workingDoc = document;
    try {
        document->InitDocument();
    } catch (...) {
        SetWaitCursor(false);
        delete document;
        m_workingDoc = nullptr;
        PostSlot("OnOpenProjectWizard()");
        throw;
    }
    if (CAnimationSetObj* set = document->GetAnimationSet()) {
        set->SettingsChanged(frameRate, cameraWidth, cameraHeight);
        set->Set_AnimationSet_Name(name);
    }
    SetupMainWindowTitle();
    SetWaitCursor(false);
    if (m_cloudDocumentsActive) {
        document->enableICloud(!m_cloudActivationPending);
        m_cloudActivationPending = false;
    }
}

void MainApplication::OnFileNew()
{
    PostSlot("OnFileNewIndirect()");
}

void MainApplication::OnFileNewWizard()
{
    PostSlot("OnFileNewWizardIndirect()");
}

void MainApplication::OnStartingFileNewWizard()
{
    BuildMenus();
    PostSlot("OnFileNewWizardIndirect()");
}

void MainApplication::OnFileNewIndirect()
{
    if (!CloseWorkingDoc(false))
        return;
    // A new project's scene and panels read many preferences of the same few groups.
    const UserSettings::ReadScope reading;
    CVNDocument* document = CreateDocument(this);
    m_workingDoc = document;
    if (m_drawingToolManager)
        m_drawingToolManager->SetCurrentToolManager(true);
    try {
        document->InitDocument();
    } catch (...) {
        delete document;
        m_workingDoc = nullptr;
        PostSlot("OnOpenProjectWizard()");
        throw;
    }
}

void MainApplication::OnFileNewWizardIndirect()
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    std::unique_ptr<CVN_NewProjectDlgInterface> dialog;
    if (UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eNewProjectWizard, true)) {
        dialog.reset(CreateNewProjectDlg(m_mainWindow));
        if (!dialog || dialog->Execute() != 1)
            return;
    }
    // The user kept the old project: nothing may replace it.
    if (!CloseWorkingDoc(false))
        return;
    m_closing = false;
    SetWaitCursor(true);
    UT_String name;
    int frameRate = 0, cameraWidth = 0, cameraHeight = 0;
    if (dialog) {
        dialog->GetNewProjectParams(name, frameRate, cameraWidth, cameraHeight);
        dialog.reset();
    } else if (m_welcomeWidget) {
        m_welcomeWidget->GetNewProjectParams(name, frameRate, cameraWidth, cameraHeight);
    } else {
        const PR_Preferences* preferences = PR_Preferences::GetInstance();
        name = UT_String(QCoreApplication::translate("MainApplication", "Untitled"));
        frameRate = preferences->GetAnimFrameRate();
        cameraWidth = preferences->GetAnimCameraWidth();
        cameraHeight = preferences->GetAnimCameraHeight();
    }
    DismissStartScreen(true);
    CreateProject(name, frameRate, cameraWidth, cameraHeight);
}

CVN_NewProjectDlgInterface* MainApplication::CreateNewProjectDlg(QWidget* parent)
{
    return new CVN_NewProjectDlg(parent);
}
