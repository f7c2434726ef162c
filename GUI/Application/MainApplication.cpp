#include "GUI/Application/MainApplication.h"
#include "Platform/Files/PLF_Files.h"
#include "GUI/Application/IC_Connection.h"
#include "GUI/TabletProjects/ICG_LoadDlg.h"

#include "GUI/Application/CVNMacMenuTranslator.h"
#include "GUI/Application/CVNStartup.h"
#include "GUI/Application/CVN_AcceleratorHandler.h"
#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/Application/MainMainWindow.h"
#include "GUI/ColorPanels/CUI_ColorBuilders.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/MediaDialogs/MMX_MoviePreview.h"
#include "GUI/MediaDialogs/MMX_QuickTimeWnd.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "GUI/Resources/PR_PrefsGUI.h"
#include "GUI/Resources/PR_PrefsRend.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_TextAccess.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNCanvasGL.h"
#include "GUI/ProjectDialogs/FileLabel/NU_WebButtonWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"
#include "GUI/Widgets/UI_FileIconProvider.h"
#include "GUI/WebMessage/WM_MessageProvider.h"
#include "GUI/WebMessage/WM_SideWebMessageDlg.h"
#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/UI_ScreenFit.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "GUI/Windows/GUT_SmartBoardPlugin.h"
#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Desktop/PLD_QuitSignal.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/OpenGL/VS_ShaderManagerCgGL.h"
#include "Service/Canvas/VS_Framework.h"
#include "Service/Compositing/GR_Renderer.h"
#include "Service/Media/QT_Init.h"
#include "Service/Persistence/QUI_ConversionInterface.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_ImageFile.h"
#include "Service/UtilitiesSrv/UT_LocaleManager.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"
#include "Service/UtilitiesSrv/UT_TimeUnits.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QFileOpenEvent>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaMethod>
#include <QSplashScreen>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// A start that took longer than this, to the main window's first expose,
// shows the splash the next time; a quicker one has no use for it (under
// X a window of its own to map and take down before the main window).
constexpr qint64 kSplashAfterStartMs = 1000;
const char* const kStartupMsKey = "StartupMs";

bool ModalOrPopupActive()
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

UT_String ProductName()
{
    UT_ConfigCore* core = UT_ConfigCore::GetInstance();
    return core ? core->BuildProductNameText() : UT_String();
}

// The first preferred language of the user among the bundle's: its
// "localeInfo.xml" names it in its own words ("English").
UT_String PreferredLocalization()
{
    const QDir resources(QString::fromStdU16String(PLT_Bundle::ResourceFolder()));
    for (const std::string& language : PLT_Bundle::PreferredLanguages()) {
        const QString info = resources.filePath(QString::fromStdString(language) + ".lproj/localeInfo.xml");
        UT_LocaleManager::LocaleFileInfo locale;
        if (QFileInfo::exists(info) && UT_LocaleManager::LoadLocaleInfo(UT_String(info), locale))
            return locale.localizedName;
    }
    return UT_String();
}

void InstallTranslator(QCoreApplication* app, const QString& name)
{
    auto* translator = new QTranslator(app);
    QString path = RM_CoreResource::RM_GetResourcePath(UT_String(name), true).ToQString();
    path.chop(3);
    translator->load(path);
    QCoreApplication::installTranslator(translator);
}

} // namespace

MainApplication::MainApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    m_sinceMade.start();
    // An OpenGL canvas is a native widget, and so are the widgets that hold
    // it; without this every sibling of each of them takes a native window
    // too: under X some sixty windows for a project's docks, bars and
    // panels, each created, configured, mapped and flushed on its own.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // The desktop's request to end the program quits as the Quit command
    // does, from the event loop; one that comes during start-up waits for
    // its end.
    PLD_QuitSignal::Install(this, [this] {
        m_quitFromDesktop = true;
        if (m_quitSignalArmed)
            PostSlot("OnQuit()");
        else
            m_quitRequestedEarly = true;
    });
    if (UT_CoreConfig::GetString(UT_ConfigCore::eProjectExtension) == UT_String("qfc")) {
        m_fileConverterMode = true;
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eConverterProduct] = true;
    }
    UI_WidgetFactory::AddWidgetFactory();
    // The movie window of the playback dialog's form.
    MMX_QuickTimeWnd::RegisterWidget();
    // The movie-export dialogs play their preview movie in our player.
    MMX_MoviePreview::Install();
    QUI_ConsumerDocument::SetCloudOpener([this] { OnFileOpenICloud(); });

    const QStringList args = arguments();
    m_editLayoutMode = args.size() > 1 && args.at(1) == QLatin1String("layout");
    // The desktop hands a document to open as the first path of the command
    // line; only that one is taken. A project is a folder as often as a
    // file, and a path that names nothing is still tried, so that the open
    // tells the user rather than the start page saying nothing.
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i).startsWith(QLatin1Char('-')) || args.at(i) == QLatin1String("layout"))
            continue;
        RegisterDocument(PL_FileSpec(UT_String(QFileInfo(args.at(i)).absoluteFilePath())));
        break;
    }

    m_languageName = PreferredLocalization();
    if (!m_languageName.empty() && m_languageName.utf8() != "English")
        QCoreApplication::installTranslator(new CVNMacMenuTranslator(this));

    QCoreApplication::processEvents();

    // The languages of the resources, then the one "localeInfo.xml" names.
    UT_LocaleManager::GetInstance();
    UT_LocaleManager::LocaleFileInfo locale;
    const UT_String localeInfo = RM_CoreResource::RM_GetResourcePath(UT_String("localeInfo.xml"), true);
    if (!localeInfo.empty() && UT_LocaleManager::LoadLocaleInfo(localeInfo, locale))
        UT_LocaleManager::SetCurrentLocale(locale.shortName);
    const QString code = UT_LocaleManager::_currentLocale.shortName.ToQString();
    InstallTranslator(this, "consumerTrans_" + code + ".qm");
    InstallTranslator(this, "qt_" + code + ".qm");

    QUI_AppServices::Install(this);
    CVNDocumentHost::Install(this);
    // A project's folder is one document: the open dialog opens it rather
    // than walking into it.
    const UT_String package = UT_CoreConfig::GetString(UT_ConfigCore::ePackageExtension);
    if (!package.empty())
        PLF_Files::RegisterPackageExtension(package.utf8());
    // The start page's lines take the desktop's icons, and its picture
    // buttons open addresses through the one desktop opener.
    NU_Tutorial::SetIconSource(&UI_FileIconProvider::LineIcon);
    NU_WebButtonWidget::SetOpener([this](const QString& url) { return ShowURL(url, false); });
}

void MainApplication::StoreLastingSettings()
{
    // Everything kept at the end goes to the store in one write a group,
    // not one per value (a shortcut, a preference).
    const UserSettings::WriteBatch batch;
    PR_Preferences::GetInstance()->StoreAllPreferences();
    PR_PrefsGUI::GetInstance()->StoreAllPreferences();
    PR_PrefsRend::GetInstance()->StoreAllPreferences();
    m_accelerators.SaveSettings();
    if (m_recentFiles)
        m_recentFiles->WriteList();
    if (m_layoutManager)
        m_layoutManager->SaveMainWindowState();
    if (auto* window = dynamic_cast<MainMainWindow*>(m_mainWindow))
        window->SaveState();
    if (m_startupMs >= 0)
        PR_Preferences::GetInstance()->StoreUserPref(UT_String("General"), UT_String(kStartupMsKey),
                                                     int(std::min<qint64>(m_startupMs, 3600000)));
}

MainApplication::~MainApplication()
{
    // A project still open (the application ended otherwise than by its
    // Quit command) takes its editors and views with it while the windows
    // exist; nothing is asked, as on a quit whose question was answered.
    if (m_workingDoc) {
        CVNDocument* document = m_workingDoc;
        delete document;
        m_workingDoc = nullptr;
    }
    if (m_converterDocument && m_converterDocument != m_workingDoc)
        delete m_converterDocument.data();
    DeletePendingWebExporter();
    QUI_ConsumerDocument::SetCloudOpener(nullptr);
    delete m_cloudDashboard;
    delete m_cloudConnection;
    for (IC_Connection* connection : m_discardedConnections)
        delete connection;
    if (!m_fileConverterMode)
        QUI_ConversionInterface::DeleteInstance();
    // A quit stored them as it closed the project.
    if (!m_lastingStored)
        StoreLastingSettings();
    CUI_ColorPickerCtrl::Destroy();
    delete m_layoutManager;
    m_layoutManager = nullptr;
    delete m_splash;
    m_splash = nullptr;
    // The programs go first, while their context still exists.
    VS_ShaderManagerCgGL::destroyOpenGLShaderManager();
    CVNCanvasGL::CommonContextGLDestroy();
    GUT_MessageHandler::SetMainWindow(nullptr);
    // The main window holds the menu bar, which holds the actions and menus.
    m_menuBarElements.clear();
    m_specialMenus.clear();
    m_dropDownMenus.clear();
    delete m_recentFiles;
    m_recentFiles = nullptr;
    // The start screen leaves the main window when a project opens; it is
    // the application's all the same.
    delete m_startScreen;
    delete m_welcomeWidget;
    delete m_menuBar;
    m_menuBar = nullptr;
    delete m_mainWindow;
    m_mainWindow = nullptr;
    m_statusBar = nullptr;
    CVNDocumentHost::Install(nullptr);
    NU_WebButtonWidget::SetOpener(nullptr);
    NU_Tutorial::SetIconSource(nullptr);
    if (QUI_AppServices::Get() == this)
        QUI_AppServices::Install(nullptr);
    if (WM_MessageProvider::context() == this)
        WM_MessageProvider::close();
    delete m_farewell.data();
}

MainApplication* MainApplication::Instance()
{
    return qobject_cast<MainApplication*>(QCoreApplication::instance());
}

const char* MainApplication::StartupSlot(int behaviour, bool hasRegisteredDocument)
{
    if (hasRegisteredDocument)
        return "OnFileOpenRegistered()";
    switch (behaviour) {
    case 0:
        return "OnOpenProjectWizard()";
    case 1:
        return "OpenLastDocuement()";
    case 2:
        return "OnFileOpen()";
    case 3:
        return "OnStartingFileNewWizard()";
    case 4:
        return "OnFileNew()";
    default:
        return nullptr;
    }
}

void MainApplication::PostSlot(const char* signature, int delayMs)
{
    const QByteArray name = QMetaObject::normalizedSignature(signature);
    QTimer::singleShot(delayMs, this, [this, name] { RunSlot(name); });
}

namespace {
const QEvent::Type kSlotEvent = QEvent::Type(QEvent::registerEventType());

struct SlotEvent : QEvent
{
    explicit SlotEvent(QByteArray slot)
        : QEvent(kSlotEvent)
        , signature(std::move(slot))
    {}
    QByteArray signature;
};
} // namespace

void MainApplication::PostSlotFirst(const char* signature)
{
    QCoreApplication::postEvent(this, new SlotEvent(QMetaObject::normalizedSignature(signature)),
                                Qt::HighEventPriority);
}

void MainApplication::customEvent(QEvent* event)
{
    if (event->type() == kSlotEvent) {
        RunSlot(static_cast<SlotEvent*>(event)->signature);
        return;
    }
    QApplication::customEvent(event);
}

void MainApplication::RunSlot(const QByteArray& signature)
{
    const int index = metaObject()->indexOfMethod(signature.constData());
    if (index < 0) {
        qCDebug(cvnDiagnostics) << "no slot" << signature << "in" << metaObject()->className();
        return;
    }
    // Nothing thrown by a command may cross the event loop.
    try {
        metaObject()->method(index).invoke(this, Qt::DirectConnection);
    } catch (const std::exception& e) {
        UT_ErrorMessage(UT_String(e.what()));
    } catch (...) {
        UT_ErrorMessage(UT_String("unexpected error"));
    }
}

void MainApplication::RegisterDocument(const PL_FileSpec& file)
{
    if (!file.IsValid())
        return;
    InitFor(file);
    m_registeredDoc = file;
    m_registeredDocOnCloud = false;
    if (m_startupComplete)
        PostSlot("OnFileOpenRegistered()");
}

bool MainApplication::ManageStartup()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const int lastStartMs = preferences->LoadUserPref(UT_String("General"), UT_String(kStartupMsKey), 0);
    if (!m_fileConverterMode && lastStartMs >= kSplashAfterStartMs) {
        const QPixmap pixmap = QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("cvn_splash_demo.png"), true));
        m_splash = new QSplashScreen(pixmap, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
        if (!pixmap.mask().isNull())
            m_splash->setMask(pixmap.mask());
        m_splash->show();
        m_splash->repaint();
        StartupPhaseDone("splash");
    }

    preferences->LoadAllPreferences();
    PR_PrefsGUI::GetInstance()->LoadAllPreferences();
    PR_PrefsRend::GetInstance()->LoadAllPreferences();
    StartupPhaseDone("preferences");

    if (!m_fileConverterMode) {
        const auto refuse = [this](const char* text, const char* code) {
            if (m_splash)
                m_splash->hide();
            QString message = QCoreApplication::translate("MainApplication", text);
            if (message.contains(QLatin1String("%1")))
                message = message.arg(ProductName().ToQString());
            UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(), UT_String(message + "\n" + code));
            throw std::runtime_error("no quicktime");
        };
        if (QT_Init::InitQTML() != 0)
            refuse("QuickTime is not installed on this machine. You must install QuickTime to run %1.", "[E1253]");
        if (!QT_Init::CheckForImageCompresionMgr() || !BM_System::GetInstance() || !BM_System::GetInstance()->Initialize())
            refuse("You need the full version of QuickTime.", "[E1254]");
        preferences->SetEditLayoutMode(m_editLayoutMode);

        QDir fonts(RM_CoreResource::RM_StyleSheetPath().ToQString());
        fonts.cdUp();
        fonts.cd(QStringLiteral("Fonts"));
        for (const QFileInfo& font : fonts.entryInfoList(QStringList{QStringLiteral("*.ttf")}))
            QFontDatabase::addApplicationFont(font.absoluteFilePath());
        StartupPhaseDone("fonts");

        const UT_String help = RM_CoreResource::RM_GetResourcePath(UT_String("help/context-sensitive"), true);
        QDir::addSearchPath(QStringLiteral("help"), help.ToQString());

        InitMacApplication();
        StartupPhaseDone("window");
    }

    // Renderer 15 asks for the software back-end, which this program does
    // not have: like every other type it draws with OpenGL, over one
    // context that all canvases share. Only its format and the use of
    // shaders are settled here, and the driver starts loading on a thread
    // of its own: the first view makes the context, so the start screen
    // comes up without waiting for OpenGL.
    VS_FrameworkGL::SetResourceFolder(RM_CoreResource::RM_GetResourceFolderPath().ToQString());
    const bool software = preferences->RendererType() == 15 && VS_Framework::CreateAGGFramework();
    CScrollDrawView::s_useOpenGL = !software;
    // The first project's window shows its drawing painted in software; the
    // views take OpenGL once it is up.
    CCanvasView::s_openGLAfterFirstPaint = !software;
    if (!software) {
        VS_Framework::CreateOpenGLFramework();
        VS_FrameworkGL::PrepareCommonContext();
        // The driver loads beside the start; the views' switch to OpenGL,
        // after the first paint, then blocks the window half as long.
        VS_FrameworkGL::WarmUpDriver();
    }
    GR_Renderer::s_useStencilForPencils = preferences->useStencilForPencils;
    GR_Renderer::s_hardwareShaders = preferences->hardwareShadersInEffect;
    UT_TimeUnits::GetInstance().SetNumberingSystem(UT_TimeUnits::eTimeUnits(preferences->timeMeasurementUnit));
    CVNSetUpCaches(preferences->GetMaximumBitmapMemory());
    if (m_fileConverterMode) {
        ArmQuitSignal();
        return true;
    }

    RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), m_accelerators, m_menuBar);
    m_acceleratorHandler = new CVN_AcceleratorHandler(m_menuBar, this);
    m_accelerators.LoadSettings();
    installEventFilter(this);
    StartupPhaseDone("actions");

    KLV_BuilderFactory::ActionMap actions;
    for (const auto& [id, action] : m_accelerators.GetSimpleActionMap())
        actions.insert(id, action);
    KLV_BuilderFactory::setActions(actions);
    KLV_BuilderFactory::registerBuilders();
    CUI_ColorSamplingBuilder::registerBuilder();
    CUI_ColorPreviewBuilder::registerBuilder();
    CUI_FavoriteColorBuilder::registerBuilder();
    StartupPhaseDone("builders");

    m_startupComplete = true;
    connect(this, &QCoreApplication::aboutToQuit, this, &MainApplication::OnQuit);
    m_aboutToQuitConnected = true;

    // The refreshes are the editors' (they come with the first project).
    m_refreshEditorsTimer = new QTimer(this);
    m_refreshViewsTimer = new QTimer(this);
    if (metaObject()->indexOfSlot("RefreshAllEditorsDelayed()") >= 0)
        connect(m_refreshEditorsTimer, SIGNAL(timeout()), this, SLOT(RefreshAllEditorsDelayed()));
    if (metaObject()->indexOfSlot("RefreshAllViewsFromRendererDelayed()") >= 0)
        connect(m_refreshViewsTimer, SIGNAL(timeout()), this, SLOT(RefreshAllViewsFromRendererDelayed()));

    // Before the start screen is posted: showing the main window below can
    // run the event loop (the splash waits for it), and the start screen
    // asks the provider for its message.
    WM_MessageProvider::init(this, preferences->ShowWebMessage());
    PostSlot("OnLoadSkinsManager()");

    // The menu bar belongs to the main window here, so it is there from the
    // start rather than only once a project or the start screen builds it.
    BuildMenus();
    StartupPhaseDone("menus");
    m_mainWindow->show();
    // The window the program starts in takes the keys from the start, as it
    // did when the splash handed over to it: asked of the platform, and in
    // Qt's own state for the keys that come before the platform answers.
    m_mainWindow->activateWindow();
    QApplication::setActiveWindow(m_mainWindow);
    if (m_splash) {
        // The splash stays until the main window is on the screen, as
        // QSplashScreen::finish keeps it, without the 10 ms sleeps of its
        // wait.
        if (m_startupMs < 0)
            WaitUntilExposed(m_mainWindow, 1000, true);
        m_splash->hide();
        delete m_splash;
        m_splash = nullptr;
        StartupPhaseDone("splash closed");
    }
    if (auto* window = dynamic_cast<MainMainWindow*>(m_mainWindow))
        window->RestoreState();
    // Off the start's own path, yet loaded before the first project's
    // window paints the style's icons.
    UT_LoadImagePluginsAhead();
    // Only once the splash is gone: the splash runs the event loop while it
    // waits for the main window, and a box that opening a document shows
    // (a damaged library, a damaged project) would open under it, out of
    // reach, with the splash staying on top.
    if (const char* slot = StartupSlot(preferences->PreferredStartup(), m_registeredDoc.IsValid()))
        PostSlot(slot);
    ArmQuitSignal();
    return true;
}

void MainApplication::StartupPhaseDone(const char* phase)
{
    qCDebug(cvnDiagnostics, "start-up: %s done", phase);
}

void MainApplication::ArmQuitSignal()
{
    m_quitSignalArmed = true;
    if (m_quitRequestedEarly)
        PostSlot("OnQuit()");
}

QMainWindow* MainApplication::CreateMainWindow()
{
    return new MainMainWindow();
}

void MainApplication::InitMacApplication()
{
    GUT_NullTarget::Init();
    m_menuBar = new QMenuBar();
    m_mainWindow = CreateMainWindow();
    // Linux has no application-wide menu bar: the main window shows it.
    m_mainWindow->setMenuBar(m_menuBar);
    GUT_MessageHandler::SetMainWindow(m_mainWindow);
    if (UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eStatusBar, true))
        m_statusBar = m_mainWindow->statusBar();
    SetupMainWindowTitle();
    connect(GUT_IdleTimeValidator::GetInstance(), &GUT_IdleTimeValidator::validate, this,
            &MainApplication::ShowUnsavedChanges);
    // Dialogs taller or wider than a small screen shrink onto it.
    UI_ScreenFit::Install();
    auto* layoutManager = new QUI_LayoutManagerMacImpl();
    m_layoutManager = layoutManager;
    layoutManager->Init(m_mainWindow, RM_CoreResource::RM_GetResourcePath(layoutManager->LayoutFileName(), true),
                        QUI_Layout::eDocking);
    connect(layoutManager, &QUI_LayoutManagerInterface::windowActivated, this,
            [this](QUI_Window::WindowID id) { TopLevelWindowActivated(int(id)); });
    SetupStatusBar();
    setQuitOnLastWindowClosed(false);
    connect(this, &QGuiApplication::lastWindowClosed, this, &MainApplication::OnLastWindowClosed);
    m_lastClosedWindow = nullptr;
    // The whiteboard's pen tray switches the drawing tools, once the tool
    // commands are there to receive it.
    GUT_SmartBoardPlugin* whiteboard = GUT_SmartBoardPlugin::GetInstance();
    whiteboard->InitializePlugin(m_mainWindow);
    const struct
    {
        const char* signal;
        const char* slot;
    } whiteboardTools[] = {{SIGNAL(eraserSelected()), SLOT(OnSmartBoardEraserTool())},
                           {SIGNAL(penSelected(QRgb)), SLOT(OnSmartBoardPenTool(QRgb))},
                           {SIGNAL(noToolSelected()), SLOT(OnSmartBoardNoTool())}};
    for (const auto& tool : whiteboardTools)
        if (metaObject()->indexOfSlot(tool.slot + 1) >= 0)
            connect(whiteboard, tool.signal, this, tool.slot);
}

bool MainApplication::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        const PL_FileSpec file(UT_String(static_cast<QFileOpenEvent*>(event)->file()));
        // Not while a dialog or menu is up: its caller may still hold the
        // project an open would replace.
        if (file.IsValid() && !ModalOrPopupActive())
            RegisterDocument(file);
        return true;
    }
    return QApplication::notify(receiver, event);
}

bool MainApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && m_startupMs < 0 && m_mainWindow
        && watched == m_mainWindow->windowHandle() && m_mainWindow->windowHandle()->isExposed()) {
        m_startupMs = m_sinceMade.elapsed();
        qCDebug(cvnDiagnostics, "start-up: main window on the screen after %lld ms", static_cast<long long>(m_startupMs));
    }
    if (event->type() == QEvent::Close && watched == this) {
        if (m_mainWindow) {
            m_mainWindow->raise();
            m_mainWindow->activateWindow();
        }
        PostSlot("OnQuit()", 1);
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::WhatsThis && m_contextHelpFocus) {
        m_contextHelpFocus->setFocus();
        m_contextHelpFocus.clear();
    }
    if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        m_lastClosedWindow = static_cast<QWidget*>(watched);
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) && watched->isWidgetType()) {
        QWidget* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow())
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != widget && top->parentWidget() && top->parentWidget()->window() == widget
                    && top->windowModality() == Qt::WindowModal && top->isVisible())
                    top->hide();
    }
    return false;
}

bool MainApplication::GetPreventShortcuts(QKeyEvent const* key) const
{
    auto* tools = dynamic_cast<DT_DrawingToolManager*>(const_cast<MainApplication*>(this)->GetCurrentToolManager());
    if (tools && tools->isGrabbingKeyBoard())
        return !key || DT_TextAccess::TakesKey(key->key(), int(key->modifiers()));
    const QWidget* focus = QApplication::focusWidget();
    if (focus
        && (focus->inherits("QLineEdit") || focus->inherits("QAbstractSpinBox") || focus->inherits("QTextEdit")
            || focus->inherits("QPlainTextEdit")))
        return true;
    return GUT_MainWindowDockWidget::isDragging() || QApplication::activeModalWidget() || GUT_FileDialog::g_inFileDialog
        || QApplication::activePopupWidget();
}

QUI_DocumentInterface* MainApplication::GetWorkingDoc() const
{
    return m_workingDoc;
}

bool MainApplication::XSheetInFocus() const
{
    return m_layoutManager && m_layoutManager->WindowIsActive(6);
}

bool MainApplication::DrawingViewInFocus() const
{
    // Without a drawing editor there is no current view.
    return false;
}

void MainApplication::OnLoadSkinsManager()
{
    UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    skins->Initialize();
    skins->SetCurrentLocale(PR_Preferences::GetInstance()->skin.ToQString(),
                            UT_LocaleManager::_currentLocale.shortName.ToQString());
    PR_PrefsGUI::GetInstance()->LoadThemeSettings();
}
