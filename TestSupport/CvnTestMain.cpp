#include "TestSupport/CvnBetweenTests.h"
#include "TestSupport/CvnTestAccount.h"
#include "TestSupport/CvnThirdPartyLeaks.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>

// Only read when the tests run under LeakSanitizer.
extern "C" const char* __lsan_default_suppressions()
{
    return CvnThirdPartyLeaks();
}

int main(int argc, char** argv)
{
    // Everything a test program writes lives in an account of its own,
    // removed at the end whatever the tests did; test mode keeps Qt's
    // settings and caches apart within it too.
    CvnEnterOwnAccount(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    CvnWatchBetweenTests();
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
