// Closing and quitting, the window commands, the help and web commands and
// the animation-properties command of the application object.

#include "GUI/Application/CVNStartup.h"
#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/Resources/Dialogs/PR_AnimationSettingsUI.h"
#include "GUI/Resources/PR_PrefsGUI.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/WebMessage/UP_CheckUpdates.h"
#include "GUI/WebMessage/WM_MessageProvider.h"
#include "GUI/WebMessage/WM_WebMessageWidget.h"
#include "GUI/Widgets/UI_StyleSheet.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "Service/Commands/DC_ChangeASPropertiesCommand.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <optional>
#include <string>

namespace {

bool CommandModalOrPopupActive()
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

// How long the farewell message may wait for the window system to show it.
constexpr int kFarewellMapMs = 500;

QString AppText(const char* text)
{
    return QCoreApplication::translate("MainApplication", text);
}

// A help document of the resources, opened by the desktop; a document this
// installation lacks is named.
void OpenHelpResource(MainApplication* app, const UT_String& name, const char* what)
{
    const UT_String path = name.empty() ? UT_String() : RM_CoreResource::RM_GetResourcePath(name, true);
    const QFileInfo file(path.ToQString());
    if (path.empty() || !file.isFile() || !file.isReadable()) {
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(),
                      UT_String(AppText("%1 is not installed with this copy of the program: its file \"%2\" is "
                                        "not in the program's resources.")
                                    .arg(AppText(what), name.empty() ? AppText("(none)") : name.ToQString())));
        return;
    }
    app->OpenExternFile(UT_String(file.absoluteFilePath()));
}

} // namespace

void MainApplication::WaitUntilExposed(QWidget* widget, int limitMs, bool withUserInput)
{
    QWindow* window = widget->windowHandle();
    if (!window || window->isExposed())
        return;
    QEventLoop loop;
    struct ExposeWatcher : QObject
    {
        QEventLoop* loop = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
                loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    const QPointer<QWindow> watched(window);
    window->installEventFilter(&watcher);
    QObject::connect(widget, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec(withUserInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (watched)
        watched->removeEventFilter(&watcher);
}

bool MainApplication::CloseWorkingDoc(bool quitting, const std::function<void()>& beforeTeardown)
{
    m_closing = true;
    if (!m_workingDoc)
        return true;
    // An export or print still runs over the project (its dialog, its
    // progress): Close, Open, New and Quit wait for it.
    if (m_exportInProgress) {
        m_closing = false;
        return false;
    }
    if (!m_workingDoc->CanCloseDocument(quitting)) {
        m_closing = false;
        return false;
    }
    if (beforeTeardown)
        beforeTeardown();
    CVNDocument* document = m_workingDoc;
    delete document;
    m_workingDoc = nullptr;
    SetupMainWindowTitle();
    emit workingDocumentClosed();
    return true;
}

void MainApplication::OnFileClose()
{
    if (!m_workingDoc)
        return;
    if (CloseWorkingDoc(false)) {
        if (m_recentFiles)
            m_recentFiles->WriteList();
        PostSlot("OnOpenProjectWizard()");
    }
}

void MainApplication::OnQuit()
{
    if (m_quitting)
        return;
    // The views paint again (behind a question to save, or on after a
    // Quit that does not happen); those still on their software hosts stay
    // there: loading the OpenGL driver now would only hold the quit up.
    CCanvasView::HoldPaints(false);
    if (m_mainWindow && !m_mainWindow->updatesEnabled())
        m_mainWindow->setUpdatesEnabled(true);
    if (CommandModalOrPopupActive()) {
        CCanvasView::HoldOpenGL(false);
        return;
    }
    CCanvasView::HoldOpenGL(true);
    bool closed = false;
    bool farewell = false;
    {
        // What the quit keeps goes to the store in one write, once the
        // project may close and before its long teardown: what its windows
        // and panels keep, then the preferences, the shortcuts and the
        // window's place, each changed group once, the files side by side.
        // The teardown and the end of the program store nothing new.
        std::optional<UserSettings::WriteBatch> batch(std::in_place);
        const auto storeLasting = [this] {
            if (m_layoutManager)
                m_layoutManager->SetFullScreen(false);
            StoreLastingSettings();
            m_lastingStored = true;
        };
        closed = CloseWorkingDoc(true, [&] {
            StoreWindowSettings();
            storeLasting();
            batch.reset();
            batch.emplace();
            // The window system maps it while the project is torn down.
            farewell = ShowFarewell();
        });
        // No project was open.
        if (closed && !m_lastingStored) {
            storeLasting();
            farewell = ShowFarewell();
        }
    }
    if (!closed) {
        CCanvasView::HoldOpenGL(false);
        m_quitFromDesktop = false;
        return;
    }
    m_quitting = true;
    if (m_aboutToQuitConnected) {
        disconnect(this, &QCoreApplication::aboutToQuit, this, &MainApplication::OnQuit);
        m_aboutToQuitConnected = false;
    }
    // Painted once it is on the screen; the program then ends under it.
    if (farewell && m_farewell) {
        WaitUntilExposed(m_farewell, kFarewellMapMs, false);
        if (m_farewell)
            m_farewell->repaint();
    }
    WM_MessageProvider::close();
    QuitEventLoop();
}

bool MainApplication::ShowFarewell()
{
    // The farewell message is shown as the program ends, not asked to be
    // closed: the main window goes at once and the message stays up until
    // the program is gone.
    if (m_quitFromDesktop || !WM_MessageProvider::isSupportedContext(WM_MessageProvider::eQuitContext))
        return false;
    delete m_farewell.data();
    auto* farewell = new WM_WebMessageDlg(WM_MessageProvider::eQuitContext, nullptr, "WM_WebMessageDlg");
    m_farewell = farewell;
    farewell->setModal(false);
    // Nothing is left to answer a button.
    if (farewell->closeButton())
        farewell->closeButton()->hide();
    if (m_mainWindow)
        m_mainWindow->hide();
    m_farewell->show();
    return true;
}

void MainApplication::OnQuitWithDelay()
{
    // From the moment it is asked for: the views' switch to OpenGL, and
    // the first paints it asks for, would otherwise come first.
    CCanvasView::HoldOpenGL(true);
    CCanvasView::HoldPaints(true);
    // Nor does the main window repaint what the window system exposes
    // meanwhile (a Quit right after it is shown waited for its first paint).
    if (m_mainWindow)
        m_mainWindow->setUpdatesEnabled(false);
    PostSlotFirst("OnQuit()");
}

void MainApplication::OnLastWindowClosed()
{
    if (m_closing)
        return;
    if (CloseWorkingDoc(false)) {
        const bool startScreen = m_lastClosedWindow && m_lastClosedWindow->inherits("NU_WelcomeScreen");
        // Closing the main window ends the program here: no menu bar stays
        // behind to start a project from.
        const bool mainWindow = m_lastClosedWindow && m_lastClosedWindow == m_mainWindow;
        PostSlot(startScreen || mainWindow ? "OnQuit()" : "OnOpenProjectWizard()");
    } else if (m_lastClosedWindow && !m_lastClosedWindow->inherits("NU_WelcomeScreen")) {
        m_lastClosedWindow->show();
    }
}

void MainApplication::CloseActiveWindow()
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->window()->close();
}

void MainApplication::OnBringAllToFront()
{
    if (!m_mainWindow)
        return;
    if (m_mainWindow->isMinimized())
        m_mainWindow->showNormal();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
    // Then the program's other windows above it: the tool palettes, the
    // floating panels and the tool dialogs.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == m_mainWindow || !top->isVisible() || top->windowType() == Qt::Popup
            || top->windowType() == Qt::ToolTip || top->windowType() == Qt::SplashScreen)
            continue;
        if (top->isMinimized())
            top->showNormal();
        top->raise();
    }
}

void MainApplication::OnUpdateMinimizeWindow(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(QApplication::activeWindow() && !QApplication::activePopupWidget());
}

void MainApplication::OnMinimizeWindow()
{
    QWidget* active = QApplication::activeWindow();
    if (!active || QApplication::activePopupWidget())
        return;
    // A tool window (a palette, a floating panel) goes with its main window.
    if (active->windowType() == Qt::Tool && active->parentWidget())
        active = active->parentWidget()->window();
    active->showMinimized();
}

void MainApplication::UpdateUI()
{
    auto* frame = m_mainWindow ? m_mainWindow->findChild<QFrame*>(QStringLiteral("backgroundFrame")) : nullptr;
    if (!frame)
        return;
    const PR_PrefsGUI* gui = PR_PrefsGUI::GetInstance();
    QPalette palette = frame->palette();
    if (gui->useBackgroundPicture)
        palette.setBrush(frame->backgroundRole(), QPixmap(gui->backgroundPicture.GetFilePath().ToQString()));
    else
        palette.setColor(frame->backgroundRole(), QColor::fromRgb(QRgb(gui->backgroundColor)));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
}

void MainApplication::OnShowAnimProperties()
{
    CAnimationSetObj* set = m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr;
    if (!set)
        return;
    PR_AnimationSettingsUI dialog(PR_Preferences::GetInstance(), m_mainWindow);
    dialog.SetFrameRate(set->GetFrameRate());
    dialog.SetCameraHeight(set->GetCameraHeight());
    dialog.SetCameraWidth(set->GetCameraWidth());
    if (dialog.Exec() != 1)
        return;
    DC_ChangeASPropertiesCommand change(set, dialog.GetFrameRate(), dialog.GetCameraWidth(), dialog.GetCameraHeight());
    set->GetUndoRedoManager()->ExecuteBorrowed(
        change, UT_String(QCoreApplication::translate("MainApplication", "Change Animation Properties")));
}

void MainApplication::GetStyleList(std::list<UT_String>& names)
{
    std::list<UI_StyleSheet> sheets;
    UI_StyleSheetEditor::GetStyleSheetList(sheets);
    for (const UI_StyleSheet& sheet : sheets)
        names.push_back(sheet.name());
}

void MainApplication::ApplyStyleSheet(const UT_String& path)
{
    CVNApplyStyleSheet(path);
}

bool MainApplication::ShowURL(const QString& address, bool localFile)
{
    const QUrl url = localFile ? QUrl::fromLocalFile(address) : QUrl(address);
    if (!PLD_Opener::IsOpenable(url)) {
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(),
                      UT_String(AppText("%1 cannot be opened from the program.").arg(address)));
        return false;
    }
    // The desktop answers later: a browser that cannot start is reported
    // then.
    PLD_Opener::Open(url, [address, localFile](bool shown) {
        if (shown)
            return;
        const QString text = localFile ? AppText("No program could be started to open %1.")
                                       : AppText("No web browser could be started to show %1.\nYou can open the "
                                                 "address in a browser yourself.");
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), UT_String(text.arg(address)));
    });
    return true;
}

void MainApplication::OpenExternFile(const UT_String& path)
{
    ShowURL(path.ToQString(), true);
}

void MainApplication::OnHelp()
{
    OpenHelpResource(this, UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eUserGuide), "The user guide");
}

void MainApplication::OnHelpPDF()
{
    OpenHelpResource(this, UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eHelpPDF), "The PDF help");
}

void MainApplication::OnHelpHtml()
{
    ShowURL(UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eOnlineDocumentation).ToQString(), false);
}

void MainApplication::OnGettingStarted()
{
    UT_ConfigCore* core = UT_ConfigCore::GetInstance();
    OpenHelpResource(this,
                     UT_String("English.lproj/help/") + core->BuildProductNameText() + UT_String(" ")
                         + UT_String(std::to_string(core->GetVersionNumber() / 10)) + UT_String(" Getting Started.pdf"),
                     "Getting Started");
}

void MainApplication::ShowQuickStartVideo()
{
    OpenHelpResource(this, UT_String("help/QuickStartVideo.mov"), "The quick start video");
}

void MainApplication::OnMoreClipArtPage()
{
    OpenHelpResource(this, UT_String("MoreClipArt/more_clips.html"), "The clip art page");
}

void MainApplication::OnProductHomePage()
{
    ShowURL(QCoreApplication::translate("MainApplication", "https://quorvane.example/main/?SL=US"), false);
}

void MainApplication::OnCheckForUpdates()
{
    UP_CheckUpdates::CheckForUpdates(m_mainWindow, false, false);
}
