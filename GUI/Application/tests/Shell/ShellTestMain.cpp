// The shell tests run inside the product's application object, which must
// be the process's QApplication, started as the program's main starts it.

#include "GUI/Application/CVNStartup.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "TestSupport/CvnBetweenTests.h"
#include "TestSupport/CvnThirdPartyLeaks.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

// Only read when the tests run under LeakSanitizer.
extern "C" const char* __lsan_default_suppressions()
{
    return CvnThirdPartyLeaks();
}

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir home;
    // Test mode keeps its files under ~/.qttest; a home of our own keeps
    // them from the test programs that run beside this one.
    const QString user = home.filePath(QStringLiteral("home"));
    QDir().mkpath(user);
    setenv("HOME", user.toLocal8Bit().constData(), 1);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv(variable, folder.toLocal8Bit().constData(), 1);
    }
    PLPR_Store::SetFoldersForTesting(home.filePath("user").toStdString(), home.filePath("system").toStdString());
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    ::testing::InitGoogleTest(&argc, argv);
    CvnWatchBetweenTests();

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
        int count = 1;
        char name[] = "Application_shell_tests";
        char* args[] = {name, nullptr};
        ShellTestApplication app(count, args);
        CVNStartApplication(app);
        // Start-up installed the real tools; the recording ones go back
        // over them, and a test that draws installs the real ones again.
        ToolTests::InstallRecordingCreators(tools.specs, tools.created, tools.log);
        app.postedAtStartup = app.posted;
        result = RUN_ALL_TESTS();
    }
    UT_PreferenceAccess::Install(previous);
    return result;
}
