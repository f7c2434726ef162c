// What other processes see of the containers and do to them: a failed move
// keeps what was there, a held item lock delays a delete or a move, and a file
// another process dropped shows up in the next listing.

#include "Nimbrel/tests/IC_TestSupport.h"
#include "Platform/Cloud/PLC_Cloud.h"
#include "Platform/Files/PLF_Durable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <cerrno>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace {
const char* const kLockChild = "CVN_IC_LOCK_ITEM";
}

// Only run as the second process: holds the item's lock, says so, keeps it
// a while, notes the time it lets go and exits.
TEST(IC_CoordinationChild, holds_the_lock_of_an_item)
{
    const char* item = std::getenv(kLockChild);
    if (!item)
        GTEST_SKIP() << "run by the coordination test as a second process";
    {
        PLC_Cloud::ItemLock lock(item);
        std::printf("locked\n");
        std::fflush(stdout);
        // The other program's hold: the waiter is told nothing of its end
        // but the lock's release, written down before it.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        std::ofstream(std::string(item) + ".released") << "whole";
    }
    std::exit(0);
}

namespace {

// Starts the second process and waits until it holds the lock of `item`.
void HoldLockInAnotherProcess(QProcess& child, const QString& item)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kLockChild, item);
    child.setProcessEnvironment(environment);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=IC_CoordinationChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    while (!child.readAllStandardOutput().contains("locked"))
        ASSERT_TRUE(child.waitForReadyRead(10000));
}

} // namespace

TEST(IC_Coordination, a_held_item_lock_delays_a_delete_until_it_is_let_go)
{
    ICBench bench;
    const QString item = bench.Desktop() + "/held.wdp";
    ICBench::Put(item);
    QProcess child;
    HoldLockInAnotherProcess(child, item);
    if (HasFatalFailure())
        return;
    ICRecorder recorder;
    recorder.Start([&] { IC::DeleteFileOnICloudMac(&recorder, "held.wdp", true); });
    recorder.WaitFor(1);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].text, "ICloudDeleteOk(held.wdp)");
    EXPECT_EQ(ICBench::Bytes(item + ".released"), "whole") << "the delete waited for the other process";
    EXPECT_FALSE(QFileInfo::exists(item));
    if (child.state() != QProcess::NotRunning)
        child.waitForFinished(10000);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(QDir(bench.Desktop()).entryList(QDir::Hidden | QDir::Files), QStringList{"held.wdp.released"})
        << "no lock file is left behind";
}

// A move the main thread could do at once waits, off it, for the holder.
TEST(IC_Coordination, a_held_item_lock_delays_a_move_into_the_container_until_it_is_let_go)
{
    ICBench bench;
    const QString item = bench.Desktop() + "/held.wdp";
    const QString local = bench.Documents() + "/held.wdp";
    ICBench::Put(local, "moved");
    QProcess child;
    HoldLockInAnotherProcess(child, item);
    if (HasFatalFailure())
        return;
    ICRecorder recorder;
    recorder.Start([&] { IC::SaveToICloudMac(&recorder, "", local.toLocal8Bit().constData(), true, true); });
    // The event loop keeps turning meanwhile: a main thread waiting on the
    // lock would come back only after the other process let go.
    QElapsedTimer turning;
    turning.start();
    while (turning.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(recorder.answers.empty());
    EXPECT_FALSE(QFileInfo::exists(item + ".released")) << "the main thread waited for the lock";
    recorder.WaitFor(1);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].text, "ICloudSaveOk(" + local.toStdString() + ")");
    EXPECT_TRUE(recorder.answers[0].onMainThread);
    EXPECT_EQ(ICBench::Bytes(item + ".released"), "whole") << "the move waited for the other process";
    EXPECT_EQ(ICBench::Bytes(item), "moved");
    EXPECT_FALSE(QFileInfo::exists(local));
    if (child.state() != QProcess::NotRunning)
        child.waitForFinished(10000);
    EXPECT_EQ(child.exitCode(), 0);
}

namespace {

// A forced save over "keep.wdp" that fails: the answer, and both files kept.
void ExpectFailedForcedSaveKeepsBoth(ICBench& bench, const QString& container)
{
    ICBench::Put(container + "/keep.wdp", "old");
    ICBench::Put(bench.Documents() + "/keep.wdp", "new");
    ICRecorder recorder;
    recorder.Start([&] {
        IC::SaveToICloudMac(&recorder, "", (bench.Documents() + "/keep.wdp").toLocal8Bit().constData(), true, true);
    });
    recorder.WaitFor(1);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].text, "ICloudSaveError(" + (bench.Documents() + "/keep.wdp").toStdString() + ")");
    EXPECT_EQ(ICBench::Bytes(container + "/keep.wdp"), "old");
    EXPECT_EQ(ICBench::Bytes(bench.Documents() + "/keep.wdp"), "new");
    EXPECT_EQ(QDir(container).entryList(QDir::Hidden | QDir::Files), QStringList{"keep.wdp"}) << "no copy left behind";
}

} // namespace

TEST(IC_Coordination, a_forced_save_into_a_read_only_container_keeps_the_old_document_and_the_new_file)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "a read-only folder does not stop root; the next test fails the move another way";
    ICBench bench;
    chmod(bench.Desktop().toLocal8Bit().constData(), 0555);
    ExpectFailedForcedSaveKeepsBoth(bench, bench.Desktop());
    chmod(bench.Desktop().toLocal8Bit().constData(), 0755);
}

TEST(IC_Coordination, a_forced_save_across_file_systems_whose_last_step_fails_keeps_both)
{
    QTemporaryDir shared(QStringLiteral("/dev/shm/cvn-ic-XXXXXX"));
    struct statfs here {}, there {};
    if (!shared.isValid() || statfs("/tmp", &here) != 0 || statfs("/dev/shm", &there) != 0 ||
        here.f_type == there.f_type)
        GTEST_SKIP() << "no second file system";
    ICBench bench;
    setenv("CVN_CLOUD_DESKTOP_FOLDER", shared.path().toLocal8Bit().constData(), 1);
    PLF_Durable::SetFaultForTesting(
        [](PLF_Durable::Step step, const std::string&) { return step == PLF_Durable::Step::Rename ? EIO : 0; });
    ExpectFailedForcedSaveKeepsBoth(bench, shared.path());
    PLF_Durable::SetFaultForTesting({});

    ICRecorder recorder;
    recorder.Start([&] {
        IC::SaveToICloudMac(&recorder, "", (bench.Documents() + "/keep.wdp").toLocal8Bit().constData(), true, true);
    });
    recorder.WaitFor(1);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].text, "ICloudSaveOk(" + (bench.Documents() + "/keep.wdp").toStdString() + ")");
    EXPECT_EQ(ICBench::Bytes(shared.path() + "/keep.wdp"), "new");
    EXPECT_FALSE(QFileInfo::exists(bench.Documents() + "/keep.wdp"));
}

TEST(IC_Coordination, a_file_another_process_copied_in_shows_in_the_next_listing)
{
    ICBench bench;
    ICBench::Put(bench.Mobile() + "/first.wdpi");
    ICRecorder before;
    IC::ListFilesOnICloudAll(&before, ".wdpi", true);
    before.WaitFor(1);
    ASSERT_EQ(before.answers.size(), 1u);
    EXPECT_EQ(before.answers[0].text, "ICloudListOk(first.wdpi | true)");

    ICBench::Put(bench.temp.file("dropped.wdpi"));
    ASSERT_EQ(QProcess::execute("cp", {bench.temp.file("dropped.wdpi"), bench.Mobile() + "/dropped.wdpi"}), 0);
    ICRecorder after;
    IC::ListFilesOnICloudAll(&after, ".wdpi", true);
    after.WaitFor(1);
    ASSERT_EQ(after.answers.size(), 1u);
    EXPECT_EQ(after.answers[0].text, "ICloudListOk(dropped.wdpi first.wdpi | true)");
}
