/*
 * Checks the file-writing functions by three things: the steps they announce, the number they
 * return and what they leave in the folder. A recorder installs itself as the fault hook, logs the
 * steps in order and can turn one of them into EIO. The tests then compare the log, read the
 * target back and list the folder, hidden entries included. Old content is written before a
 * recorder exists, so that its steps neither show in the log nor count towards the step that is to
 * fail.
 */
#include "Platform/Files/PLF_Durable.h"

#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using PLF_Durable::Step;

const char* Name(Step step)
{
    switch (step) {
    case Step::SyncFile: return "sync file";
    case Step::Rename: return "rename";
    case Step::SyncFolder: return "sync folder";
    }
    return "?";
}

// Records every step with the last component of its path, and fails the
// n-th one (1-based; 0 never).
struct RecordedSteps
{
    std::vector<std::string> steps;
    // Compared with the log's length after the step was added: 2 lets the file sync through and
    // fails the rename, and the failed step is in the log too.
    int failAt = 0;
    RecordedSteps()
    {
        // The hook captures this, so the object has to stay where it is until its destructor
        // clears the hook.
        PLF_Durable::SetFaultForTesting([this](Step step, const std::string& path) {
            // A path without a slash is kept whole, since npos + 1 wraps to 0.
            const std::string name = path.substr(path.find_last_of('/') + 1);
            // The rest of a temporary's name is not predictable for an expected list, so a fixed
            // word replaces it. This works for targets called "target".
            steps.push_back(std::string(Name(step)) + " " + (name.rfind(".target.", 0) == 0 ? "<temporary>" : name));
            return int(steps.size()) == failAt ? EIO : 0;
        });
    }
    ~RecordedSteps() { PLF_Durable::SetFaultForTesting({}); }
};

QByteArray Read(const QString& path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString& folder)
{
    // Temporaries start with a dot; without the Hidden filter one left behind would go unnoticed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(PLF_Durable, a_replacing_write_syncs_the_file_renames_it_and_then_syncs_the_folder)
{
    CvnTestTemp tmp;
    const std::string target = tmp.file("target").toStdString();
    RecordedSteps recorded;
    ASSERT_EQ(PLF_Durable::WriteFile(target, "new", 3), 0);
    const std::string folder = tmp.path().toStdString();
    const std::string folderName = folder.substr(folder.find_last_of('/') + 1);
    // The order is the point: data flushed before the rename cannot end up half written under the
    // final name after a crash, and the folder sync makes the rename itself last.
    EXPECT_EQ(recorded.steps,
              (std::vector<std::string>{"sync file <temporary>", "rename target", "sync folder " + folderName}));
    EXPECT_EQ(Read(tmp.file("target")), "new");
    EXPECT_EQ(Entries(tmp.path()), QStringList{"target"});
}

TEST(PLF_Durable, a_failure_at_the_sync_or_the_rename_keeps_the_old_file_and_leaves_no_temporary)
{
    // 1 is the file sync, 2 the rename. Step 3 comes after the new file is in place and has its
    // own test.
    for (int failAt = 1; failAt <= 2; ++failAt) {
        SCOPED_TRACE(failAt);
        CvnTestTemp tmp;
        const std::string target = tmp.file("target").toStdString();
        ASSERT_EQ(PLF_Durable::WriteFile(target, "old", 3), 0);
        RecordedSteps recorded;
        recorded.failAt = failAt;
        EXPECT_EQ(PLF_Durable::WriteFile(target, "new", 3), EIO);
        EXPECT_EQ(Read(tmp.file("target")), "old");
        EXPECT_EQ(Entries(tmp.path()), QStringList{"target"});
    }
}

TEST(PLF_Durable, a_scratch_write_is_renamed_into_place_without_a_flush)
{
    CvnTestTemp tmp;
    const std::string target = tmp.file("target").toStdString();
    ASSERT_EQ(PLF_Durable::WriteFile(target, "old", 3), 0);
    {
        // The block lets this recorder clear the hook before the next one sets it; a later
        // clearing would remove the other's hook.
        RecordedSteps recorded;
        ASSERT_EQ(PLF_Durable::WriteScratchFile(target, "new", 3), 0);
        EXPECT_EQ(recorded.steps, std::vector<std::string>{"rename target"});
    }
    EXPECT_EQ(Read(tmp.file("target")), "new");
    EXPECT_EQ(Entries(tmp.path()), QStringList{"target"});

    RecordedSteps failing;
    // The rename is the first and only step of a scratch write over an existing file.
    failing.failAt = 1;
    EXPECT_EQ(PLF_Durable::WriteScratchFile(target, "newer", 5), EIO);
    EXPECT_EQ(Read(tmp.file("target")), "new");
    EXPECT_EQ(Entries(tmp.path()), QStringList{"target"});
}

TEST(PLF_Durable, a_new_scratch_file_is_written_in_place_and_removed_when_it_is_not_committed)
{
    CvnTestTemp tmp;
    const std::string target = tmp.file("fresh").toStdString();
    {
        RecordedSteps recorded;
        ASSERT_EQ(PLF_Durable::WriteScratchFile(target, "pixels", 6), 0);
        // No file had this name before, so nothing is renamed and no step is announced.
        EXPECT_TRUE(recorded.steps.empty());
    }
    EXPECT_EQ(Read(tmp.file("fresh")), "pixels");

    const std::string other = tmp.file("unfinished").toStdString();
    {
        // Goes out of scope with four bytes written and no commit, so its destructor has to remove
        // the file.
        PLF_Durable::TempFile file;
        ASSERT_EQ(file.OpenScratch(other), 0);
        ASSERT_EQ(file.Write("half", 4), 0);
    }
    EXPECT_EQ(Entries(tmp.path()), QStringList{"fresh"});
}

TEST(PLF_Durable, a_failing_folder_sync_is_reported_although_the_file_is_in_place)
{
    CvnTestTemp tmp;
    const std::string target = tmp.file("target").toStdString();
    RecordedSteps recorded;
    recorded.failAt = 3;
    // An error here does not mean that nothing changed: the rename was done before the folder sync
    // failed.
    EXPECT_EQ(PLF_Durable::WriteFile(target, "new", 3), EIO);
    EXPECT_EQ(Read(tmp.file("target")), "new");
}

TEST(PLF_Durable, replacing_with_a_written_file_moves_it_over_the_target)
{
    CvnTestTemp tmp;
    ASSERT_EQ(PLF_Durable::WriteFile(tmp.file("a").toStdString(), "old", 3), 0);
    ASSERT_EQ(PLF_Durable::WriteFile(tmp.file("a.new").toStdString(), "new", 3), 0);
    EXPECT_EQ(PLF_Durable::ReplaceFile(tmp.file("a.new").toStdString(), tmp.file("a").toStdString()), 0);
    EXPECT_EQ(Read(tmp.file("a")), "new");
    EXPECT_EQ(Entries(tmp.path()), QStringList{"a"});
    // A missing source is reported and the target keeps its content.
    EXPECT_EQ(PLF_Durable::ReplaceFile(tmp.file("gone").toStdString(), tmp.file("a").toStdString()), ENOENT);
    EXPECT_EQ(Read(tmp.file("a")), "new");
}

TEST(PLF_Durable, new_files_get_the_asked_mode_narrowed_by_the_creation_mask)
{
    CvnTestTemp tmp;
    // The mask belongs to the whole process, so it is put back right after the write. The write is
    // checked with EXPECT, which does not leave the test before that. 0666 without the bits of 022
    // is 0644.
    const mode_t old = umask(022);
    const std::string target = tmp.file("f").toStdString();
    EXPECT_EQ(PLF_Durable::WriteFile(target, "", 0, 0666), 0);
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(PLF_Durable, a_target_in_a_missing_folder_fails_without_a_trace)
{
    CvnTestTemp tmp;
    EXPECT_EQ(PLF_Durable::WriteFile(tmp.file("no/such").toStdString(), "x", 1), ENOENT);
    // The missing parent "no" was not created either.
    EXPECT_TRUE(Entries(tmp.path()).isEmpty());
    EXPECT_EQ(PLF_Durable::FolderOf("/a/b"), "/a");
    EXPECT_EQ(PLF_Durable::FolderOf("/a"), "/");
    EXPECT_EQ(PLF_Durable::FolderOf("a"), ".");
}
