// The shell tests run inside the product's application object, which must
// be the process's QApplication, started as the program's main starts it.

#include "GUI/Application/CVNStartup.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Sound/Engine/ST_SoundRecordManager.h"
#include "Service/UtilitiesSrv/UserSettings.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "TestSupport/CvnBetweenTests.h"
#include "TestSupport/CvnTestAccount.h"
#include "TestSupport/CvnThirdPartyLeaks.h"
#include "TestSupport/Scanner/CvnTestScanner.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QApplication>
#include <QMainWindow>
#include <QSize>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <QDataStream>
#include <QRect>

#include <cstdlib>

namespace {

// The tables of one configuration class as start-up filled them.
template <class T>
struct ConfigTables
{
    typename UT_Config<T>::BoolMap flags = UT_Config<T>::_boolConfigs;
    typename UT_Config<T>::IntMap numbers = UT_Config<T>::_intConfigs;
    typename UT_Config<T>::StringMap texts = UT_Config<T>::_stringConfigs;
    void Restore() const
    {
        UT_Config<T>::_boolConfigs = flags;
        UT_Config<T>::_intConfigs = numbers;
        UT_Config<T>::_stringConfigs = texts;
    }
};

// Between stories: every story starts on the program as start-up left it,
// whatever the one before it left behind or failed to undo.
class ShellBetweenTests : public ::testing::EmptyTestEventListener
{
public:
    ShellBetweenTests()
        : m_resources(PLT_Bundle::ResourceFolder())
        , m_windowSize(ShellTestApplication::Get()->GetMainWindow()->size())
        , m_windowActive(QApplication::activeWindow() == ShellTestApplication::Get()->GetMainWindow())
    {}

private:
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        ShellTestApplication* app = ShellTestApplication::Get();
        if (app->GetWorkingDocument()) {
            // A project a story left open (or could not close because it
            // was changed) would be the next story's.
            std::fprintf(stderr, "%s.%s left its project open: it is closed unsaved\n", test.test_suite_name(),
                         test.name());
            ShellBoxes discard;
            app->CloseWorkingDoc(false);
        }
        app->ResetQuit();
        // The favourite pots a story changed are the user's from then on; the
        // next story starts with the form's.
        UserSettings::PL_DeleteUserSetting(UserSettings::CurrentUser, UT_String(), UT_String("FavoriteColors"),
                                           UT_String());
        // A refresh a story asked for would redraw the next story's views.
        for (QTimer* refresh : {app->EditorsRefreshTimer(), app->ViewsRefreshTimer()})
            if (refresh)
                refresh->stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A key a story pressed and never let go would stay held for the
        // next: a held modifier or space bar lends the tools an override.
        {
            QWidget keys;
            for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Space})
                QTest::keyRelease(&keys, key, Qt::NoModifier);
        }
        // Gestures are in device pixels: the views keep the size they had.
        QMainWindow* window = app->GetMainWindow();
        if (window->size() != m_windowSize)
            window->resize(m_windowSize);
        // Off screen no window manager activates a window when a dialog or
        // the start screen goes; tools follow the active window.
        if (m_windowActive && QApplication::activeWindow() != window)
            QApplication::setActiveWindow(window);
        if (PLT_Bundle::ResourceFolder() != m_resources)
            PLT_Bundle::SetResourceFolder(m_resources);
        m_core.Restore();
        m_gui.Restore();
        m_strings.Restore();
    }

    std::u16string m_resources;
    QSize m_windowSize;
    bool m_windowActive;
    ConfigTables<UT_ConfigCore> m_core;
    ConfigTables<GUT_ConfigGUI> m_gui;
    ConfigTables<UT_ConfigStrings> m_strings;
};

} // namespace

// Only read when the tests run under LeakSanitizer.
extern "C" const char* __lsan_default_suppressions()
{
    return CvnThirdPartyLeaks();
}

int main(int argc, char** argv)
{
    // The stories, and the programs they start, run in an account of their
    // own, removed when the program ends whatever the stories did.
    CvnEnterOwnAccount(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QString account = QString::fromStdString(CvnAccountFolder());
    PLPR_Store::SetFoldersForTesting((account + "/user").toStdString(), (account + "/system").toStdString());
    // The machine's scanner backends stay out of the stories: SANE sees no
    // device until a story installs its test backend. (Under the address
    // sanitizer, which keeps libraries loaded, one of Debian's backends frees
    // its device list twice when SANE starts a second time.)
    CvnUseNoSaneDevices();
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    ::testing::InitGoogleTest(&argc, argv);
    CvnWatchBetweenTests();
    // The test sound device records as fast as it is read: recordings stop
    // after ten minutes and a half, as much as a test's memory allows.
    ST_SoundRecordManager::SetBlockLimitForTesting(13);

    CVNInstallProgramServices();
    // Every drawing-tool manager the program makes gets a recording tool
    // for every id.
    ToolTests::RecordingToolSet tools;
    PR_PreferenceAccess preferences;
    UT_PreferenceAccess* previous = UT_PreferenceAccess::Install(&preferences);
    int result = 0;
    {
        // Nothing opens at start-up.
        PR_Preferences::GetInstance()->StoreUserPref(UT_String("General"), UT_String("StartupBehavior"), 5);
        // The stories look at the OpenGL views where there is OpenGL: the
        // Camera View draws with it unless a story chooses otherwise.
        PR_Preferences::GetInstance()->StoreUserPref(UT_String("Renderer"), UT_String("cameraViewFrames"),
                                                     PR_Preferences::eOpenGLFrames);
        int count = 1;
        char name[] = "Application_shell_tests";
        char* args[] = {name, nullptr};
        // The stories' gestures and pictures are measured on a main window
        // of 1024 x 700, which the program keeps as the user's own size.
        {
            QByteArray place;
            QDataStream stream(&place, QIODevice::WriteOnly);
            stream << qint32(Qt::WindowNoState) << QRect(10, 10, 1024, 700);
            PR_Preferences::GetInstance()->StoreUserBinaryPref(UT_String("UserPosition/"), UT_String("mainWindowPos"),
                                                               place.toStdString());
        }
        ShellTestApplication app(count, args);
        CVNStartApplication(app);
        // Start-up installed the real tools; the recording ones go back
        // over them, and a test that draws installs the real ones again.
        ToolTests::InstallRecordingCreators(tools.specs, tools.created, tools.log);
        app.postedAtStartup = app.posted;
        // The stories share one application: an arrangement of the windows
        // kept from one story's project to the next would make each depend
        // on the one before. The stories of the kept arrangement turn it on.
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eSaveWorkspaceAutomatically] = false;
        ::testing::UnitTest::GetInstance()->listeners().Append(new ShellBetweenTests);
        result = RUN_ALL_TESTS();
    }
    UT_PreferenceAccess::Install(previous);
    return result;
}
