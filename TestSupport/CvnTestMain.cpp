#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnThirdPartyLeaks.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <execinfo.h>
#include <sys/stat.h>
#include <unistd.h>

// Only read when the tests run under LeakSanitizer.
extern "C" const char* __lsan_default_suppressions()
{
    return CvnThirdPartyLeaks();
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The running test's name, kept where a crash handler can read it.
char g_running[512] = "(between tests)";

void Remember(const char* suite, const char* name)
{
    std::snprintf(g_running, sizeof g_running, "%s.%s", suite, name);
}

// A crash on a loaded machine is often rare: say which test it was and
// where, so that one report is enough to find it.
void OnCrash(int signal)
{
    const char* head = "\n*** crashed in ";
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, head, std::strlen(head));
    ignored = write(STDERR_FILENO, g_running, std::strlen(g_running));
    ignored = write(STDERR_FILENO, "\n", 1);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Between tests: nothing a test left waiting may act in the next one.
class BetweenTests : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo& test) override { Remember(test.test_suite_name(), test.name()); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        CvnDropPendingAnswers();
        std::snprintf(g_running, sizeof g_running, "(between tests)");
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!kSanitized)
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(signal, OnCrash);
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
    ::testing::UnitTest::GetInstance()->listeners().Append(new BetweenTests);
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
