#include "Platform/Text/PLT_Text.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

int Compare(const std::u16string& a, const std::u16string& b)
{
    return PLT_Text::CompareNoCaseLocalized(a.data(), a.size(), b.data(), b.size());
}

} // namespace

TEST(PLT_TextTest, localized_comparison_ignores_case_and_follows_the_collation)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Compare(u"Level", u"level"), 0);
    EXPECT_LT(Compare(u"apple", u"Banana"), 0);
    EXPECT_GT(Compare(u"cherry", u"Banana"), 0);
    // Collation, not code units: an accented letter sorts beside its base.
    EXPECT_LT(Compare(u"\u00e9t\u00e9", u"f"), 0);
    QLocale::setDefault(before);
}

// The image plug-ins are loaded on a worker thread at start; a thread's first
// comparison must not wait for the loader meanwhile (a thread_local object
// with a destructor would: its destructor is registered under the loader's
// lock).
TEST(PLT_TextTest, a_threads_first_comparison_does_not_wait_for_a_library_being_loaded)
{
    int release[2], started[2];
    ASSERT_EQ(pipe(release), 0);
    ASSERT_EQ(pipe(started), 0);
    setenv("CVN_TEST_HOLD_FDS", (std::to_string(release[0]) + " " + std::to_string(started[1])).c_str(), 1);
    std::thread loader([] { dlopen(CVN_TEST_HOLD_LOADER, RTLD_NOW | RTLD_LOCAL); });
    char byte = 0;
    ASSERT_EQ(read(started[0], &byte, 1), 1) << "the module did not start loading";

    std::mutex mutex;
    std::condition_variable done;
    int result = 2;
    std::thread comparing([&] {
        const int r = Compare(u"Scene", u"scene");
        std::lock_guard<std::mutex> lock(mutex);
        result = r;
        done.notify_all();
    });
    bool finishedWhileLoading = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A bound for a comparison that would wait forever, not a timing.
        finishedWhileLoading = done.wait_for(lock, std::chrono::seconds(20), [&] { return result != 2; });
    }
    const char go = 'g';
    ASSERT_EQ(write(release[1], &go, 1), 1);
    loader.join();
    comparing.join();
    EXPECT_TRUE(finishedWhileLoading);
    EXPECT_EQ(result, 0);
    for (int fd : {release[0], release[1], started[0], started[1]})
        close(fd);
    unsetenv("CVN_TEST_HOLD_FDS");
}
