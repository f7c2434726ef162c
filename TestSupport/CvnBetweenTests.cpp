#include "TestSupport/CvnBetweenTests.h"

#include "TestSupport/CvnModal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <execinfo.h>
#include <unistd.h>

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

void CvnWatchBetweenTests()
{
    if (!kSanitized)
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(signal, OnCrash);
    ::testing::UnitTest::GetInstance()->listeners().Append(new BetweenTests);
}
