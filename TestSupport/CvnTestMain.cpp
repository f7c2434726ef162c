#include "TestSupport/CvnThirdPartyLeaks.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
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
    std::string home;
    {
        char templ[] = "/tmp/cvn-test-home-XXXXXX";
        if (mkdtemp(templ)) {
            home = templ;
            setenv("HOME", templ, 1);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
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
