/*
 * Tests the lock file within one process and against other processes, then the mutex and the sleep
 * call. A lock is a file on disk that names its holder, and it goes away on unlocking or with its
 * object. Lock refuses a file that was left behind, while LockOrTakeOver claims it unless a
 * running process still holds it. Shell scripts play the other process and report on their output
 * when the file is in place.
 */
#include "Service/UtilitiesSrv/PL_LockFile.h"
#include "Service/UtilitiesSrv/PL_Mutex.h"
#include "Service/UtilitiesSrv/PL_Thread.h"

#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

namespace {

// A missing file and an empty one both give an empty array.
QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PL_LockFile, a_second_holder_waits_until_the_first_unlocks)
{
    CvnTestTemp tmp;
    const PL_FileSpec file(UT_String(tmp.file("catalog.lock")));
    PL_LockFile first, second;
    EXPECT_TRUE(first.Lock(file));
    EXPECT_TRUE(first.Lock(file)) << "locking twice on the same object holds";
    // A refusal comes back as false instead of blocking until the lock is free; the second object
    // has to ask again after the unlock.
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
        // Unlock is not called here: leaving the scope must remove the file.
        PL_LockFile scoped;
        EXPECT_TRUE(scoped.Lock(file));
        std::ifstream in(file.GetUTF8Path());
        // Zero is never this process's id, so a failed read cannot pass the check below.
        long pid = 0;
        in >> pid;
        EXPECT_EQ(pid, static_cast<long>(getpid()));
    }
    EXPECT_FALSE(file.IsFile());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // lock is tried.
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
    // An object holds one lock at a time. Asking for b gives up a first, even though b is then
    // refused, so afterwards it holds nothing.
    EXPECT_FALSE(mine.Lock(b));
    EXPECT_FALSE(a.IsFile()) << "the first lock was given up";
    EXPECT_TRUE(b.IsFile());
}

TEST(PL_LockFile, the_file_names_its_holder)
{
    CvnTestTemp tmp;
    const PL_FileSpec file(UT_String(tmp.file("project.lock")));
    PL_LockFile lock;
    ASSERT_TRUE(lock.Lock(file));
    const PL_LockFile::Holder holder = PL_LockFile::ReadHolder(file);
    EXPECT_TRUE(holder.known);
    EXPECT_EQ(holder.pid, static_cast<long>(getpid()));
    EXPECT_EQ(holder.host, QSysInfo::machineHostName().toStdString());
    EXPECT_FALSE(holder.user.empty());
    // The time itself cannot be predicted, so only the length of the text is compared: 19
    // characters.
    EXPECT_EQ(holder.since.size(), std::string("2026-12-03T14:02:11").size()) << holder.since;
    EXPECT_FALSE(PL_LockFile::ReadHolder(PL_FileSpec(UT_String(tmp.file("none.lock")))).known);
}

// Another process makes the lock file: one that ended left it behind, one
// that runs holds it (flock(1), as the holder's open descriptor does).
TEST(PL_LockFile, a_lock_left_by_a_process_that_ended_is_taken_over_and_one_held_is_not)
{
    struct Case
    {
        const char* name;
        // Shell lines run with the lock file as $0; "held" on the output
        // means the lock is in place.
        const char* script;
        bool takenOver;
    };
    // Neither a recorded id and host nor an empty file prevents a takeover; a held flock does. In
    // the last row exec keeps the shell's process id, so the id written to the file is also that
    // of the flock process, and cat keeps it running until its input closes.
    const Case cases[] = {
        {"none there", "echo held", true},
        {"left by a process that ended", "printf '%s\\nother-host\\n' $$ > \"$0\"; echo held", true},
        {"an empty file nobody holds", ": > \"$0\"; echo held", true},
        {"held by a running process", "echo $$ > \"$0\"; exec flock \"$0\" sh -c 'echo held; cat'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CvnTestTemp tmp;
        const QString path = tmp.file("project.lock");
        QProcess other;
        other.start("sh", {"-c", c.script, path});
        ASSERT_TRUE(other.waitForStarted());
        // Waiting for the output ensures that the script has made its file before the lock is
        // tried.
        ASSERT_TRUE(other.waitForReadyRead()) << "the other process made its lock";
        const QByteArray before = readFileBytes(path);

        PL_LockFile lock;
        const PL_FileSpec file{UT_String(path)};
        EXPECT_EQ(lock.LockOrTakeOver(file), c.takenOver);
        if (c.takenOver) {
            EXPECT_EQ(PL_LockFile::ReadHolder(file).pid, static_cast<long>(getpid())) << "named anew";
            PL_LockFile second;
            // Two objects in the same process count as separate holders.
            EXPECT_FALSE(second.LockOrTakeOver(file)) << "this holder runs";
            lock.Unlock();
            EXPECT_FALSE(QFile::exists(path));
        } else {
            EXPECT_EQ(readFileBytes(path), before) << "a running holder's file is left alone";
            EXPECT_EQ(PL_LockFile::ReadHolder(file).pid, static_cast<long>(other.processId()));
        }
        // End of input lets cat finish, which ends flock and releases its lock. The other scripts
        // do not read input.
        other.closeWriteChannel();
        ASSERT_TRUE(other.waitForFinished());
        if (!c.takenOver) {
            // The file still names the ended process, and the object that was refused before can
            // simply try again.
            EXPECT_TRUE(lock.LockOrTakeOver(file)) << "once the holder ended";
        }
    }
}

TEST(PL_Mutex, excludes_a_second_thread_while_held)
{
    PL_Mutex mutex;
    int shared = 0;
    // Taken before the thread starts, so the worker is certain to find it held.
    ASSERT_EQ(mutex.Lock(), 0);
    std::thread worker([&] {
        mutex.Lock();
        shared = 2;
        mutex.Unlock();
    });
    shared = 1;
    // Gives the worker time to run into the lock. If it got through, shared would be 2 at the next
    // check, which must come before the unlock.
    PL_Thread::Snooze(2);
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(mutex.Unlock(), 0);
    // Joining first makes the last read of shared safe from a race and keeps the captured locals
    // alive while the worker uses them.
    worker.join();
    EXPECT_EQ(shared, 2);
}

TEST(PL_Thread, snooze_sleeps_at_least_the_time_asked)
{
    // A steady clock is not moved by changes to the system time. Only a lower bound is checked,
    // because the scheduler may wake the thread late.
    const auto start = std::chrono::steady_clock::now();
    PL_Thread::Snooze(3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3));
}
