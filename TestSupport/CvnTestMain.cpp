#include "TestSupport/CvnBetweenTests.h"
#include "TestSupport/CvnThirdPartyLeaks.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// Only read when the tests run under LeakSanitizer.
extern "C" const char* __lsan_default_suppressions()
{
    return CvnThirdPartyLeaks();
}

int main(int argc, char** argv)
{
    // Tests never touch the real user's settings, caches or runtime files.
    QStandardPaths::setTestModeEnabled(true);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string runtime;
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        char templ[] = "/tmp/cvn-test-runtime-XXXXXX";
        if (mkdtemp(templ)) {
            runtime = templ;
            setenv("XDG_RUNTIME_DIR", templ, 1);
        }
    }
    // Test mode keeps its files under ~/.qttest, which the test programs
    // that run side by side would otherwise share.
    // A death test's child leaves by _exit, so it keeps its parent's home
    // instead of making one it could not remove.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        deathTestChild = deathTestChild || std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;
    std::string home;
    if (!deathTestChild) {
        char templ[] = "/tmp/cvn-test-home-XXXXXX";
        if (mkdtemp(templ)) {
            home = templ;
            setenv("HOME", templ, 1);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    CvnWatchBetweenTests();
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    for (const std::string& folder : {runtime, home})
        if (!folder.empty())
            QDir(QString::fromStdString(folder)).removeRecursively();
    return result;
}
