#include "Service/UtilitiesSrv/PL_LockFile.h"
#include "Service/UtilitiesSrv/PL_Mutex.h"
#include "Service/UtilitiesSrv/PL_Thread.h"

#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

TEST(PL_LockFile, a_second_holder_waits_until_the_first_unlocks)
{
    CvnTestTemp tmp;
    const PL_FileSpec file(UT_String(tmp.file("catalog.lock")));
    PL_LockFile first, second;
    EXPECT_TRUE(first.Lock(file));
    EXPECT_TRUE(first.Lock(file)) << "locking twice on the same object holds";
    EXPECT_FALSE(second.Lock(file));
    second.Unlock(); // never locked: must leave the first one's file alone
    EXPECT_TRUE(file.IsFile());
    first.Unlock();
    EXPECT_FALSE(file.IsFile());
    EXPECT_TRUE(second.Lock(file));
}

TEST(PL_LockFile, the_lock_goes_with_its_object_and_a_left_over_file_keeps_it_locked)
{
    CvnTestTemp tmp;
    const PL_FileSpec file(UT_String(tmp.file("a.lock")));
    {
        PL_LockFile scoped;
        EXPECT_TRUE(scoped.Lock(file));
        std::ifstream in(file.GetUTF8Path());
        long pid = 0;
        in >> pid;
        EXPECT_EQ(pid, static_cast<long>(getpid()));
    }
    EXPECT_FALSE(file.IsFile());
    std::ofstream(file.GetUTF8Path()) << "4242\n";
    PL_LockFile later;
    EXPECT_FALSE(later.Lock(file));
}

TEST(PL_LockFile, holding_one_lock_does_not_answer_for_another_file)
{
    CvnTestTemp tmp;
    const PL_FileSpec a(UT_String(tmp.file("a.lock")));
    const PL_FileSpec b(UT_String(tmp.file("b.lock")));
    PL_LockFile other, mine;
    ASSERT_TRUE(other.Lock(b));
    ASSERT_TRUE(mine.Lock(a));
    EXPECT_FALSE(mine.Lock(b));
    EXPECT_FALSE(a.IsFile()) << "the first lock was given up";
    EXPECT_TRUE(b.IsFile());
}

TEST(PL_Mutex, excludes_a_second_thread_while_held)
{
    PL_Mutex mutex;
    int shared = 0;
    ASSERT_EQ(mutex.Lock(), 0);
    std::thread worker([&] {
        mutex.Lock();
        shared = 2;
        mutex.Unlock();
    });
    shared = 1;
    PL_Thread::Snooze(2);
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(mutex.Unlock(), 0);
    worker.join();
    EXPECT_EQ(shared, 2);
}

TEST(PL_Thread, snooze_sleeps_at_least_the_time_asked)
{
    const auto start = std::chrono::steady_clock::now();
    PL_Thread::Snooze(3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3));
}
