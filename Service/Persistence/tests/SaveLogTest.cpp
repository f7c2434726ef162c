/*
 * Runs DB_SaveLog against real files in a temporary folder and checks which file operations it
 * performs, in what order, and what is left on disk. A test records entries, writes new content to
 * the temporary paths that AddNewFileEntry returns, then calls Execute, which puts everything in
 * place or restores the folder. ScriptedOps stands between the log and the file system to record
 * calls and make a chosen one fail. The installed operations and the DB_FileRecord records outlive
 * a single log, so tests put back or clear what they changed. Destroying a log performs any
 * entries it still holds, which is why some tests abort or empty it before it goes out of scope.
 */
#include "Service/Persistence/DB_SaveLog.h"

#include "Service/Persistence/DB_FileRecord.h"

#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/Utilities/CvnTestSpec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

using Entry = DB_SaveLog::Entries::Entry;

// Passes everything to the file system, records what was asked, and fails
// the n-th operation that a save performs (sync, rename, copy or move) or
// any check or deletion it is told to.
struct ScriptedOps : DB_SaveLogFileOps
{
    // Compared for equality with the running count, so exactly one operation fails and the
    // rollback that follows it goes through. With failAt = 3, calls 1 and 2 succeed, call 3
    // returns EIO, and calls 4 onwards succeed again.
    int failAt = 0; // 1-based; 0 never
    // Keeps running across several saves made under the same ScriptedOps, so a test that scripts a
    // second save by position has to set it back to 0.
    int count = 0;
    bool failDeletes = false;
    // Full path, compared as an exact string, for which CanDelete answers no. While empty, it
    // refuses nothing.
    QString refuseAccessTo;
    std::vector<std::string> calls;
    // Construction installs this object and keeps the one it displaced, which the destructor puts
    // back. Declare it before the DB_SaveLog: locals are destroyed in reverse order, so a log that
    // still has work to do in its destructor goes through the script too.
    DB_SaveLogFileOps* previous = DB_SaveLogFileOps::Install(this);
    ~ScriptedOps() override { DB_SaveLogFileOps::Install(previous); }

    // Counts on every call, so each scripted operation must call it exactly once. Counting starts
    // at 1, so a failAt of 0 never matches.
    bool Fails() { return ++count == failAt; }
    int Rename(const PL_FileSpec& item, const UT_String& newName) override
    {
        calls.push_back("rename " + item.GetName().utf8() + " " + newName.utf8());
        // A scripted failure returns before the disk is touched, as if the operation had not
        // happened. The qualified base call performs the real one.
        return Fails() ? EIO : DB_SaveLogFileOps::Rename(item, newName);
    }
    int Copy(const PL_FileSpec& from, const PL_FileSpec& to) override
    {
        calls.push_back("copy " + from.GetName().utf8() + " " + to.GetName().utf8());
        return Fails() ? EIO : DB_SaveLogFileOps::Copy(from, to);
    }
    int Move(const PL_FileSpec& from, const PL_FileSpec& to) override
    {
        calls.push_back("move " + from.GetName().utf8() + " " + to.GetName().utf8());
        return Fails() ? EIO : DB_SaveLogFileOps::Move(from, to);
    }
    // Deletions are recorded but not counted, so failAt can't hit one and positions in a test
    // leave them out.
    int Delete(const PL_FileSpec& item) override
    {
        calls.push_back("delete " + item.GetName().utf8());
        return failDeletes ? EIO : DB_SaveLogFileOps::Delete(item);
    }
    int SyncFile(const PL_FileSpec& file) override
    {
        calls.push_back("sync " + file.GetName().utf8());
        return Fails() ? EIO : DB_SaveLogFileOps::SyncFile(file);
    }
    int SyncFolder(const PL_FileSpec& folder) override
    {
        calls.push_back("sync folder " + folder.GetName().utf8());
        return Fails() ? EIO : DB_SaveLogFileOps::SyncFolder(folder);
    }
    bool CanDelete(const PL_FileSpec& item) override
    {
        // Refusals are neither recorded in calls nor counted, so a test can still expect a count
        // of 0 after one.
        if (!refuseAccessTo.isEmpty() && item.GetFilePath().ToQString() == refuseAccessTo)
            return false;
        return DB_SaveLogFileOps::CanDelete(item);
    }
};

class SaveLogTest : public ::testing::Test
{
protected:
    CvnTestTemp temp;
    // Initialized from temp, so it must stay declared after it.
    QString dir = temp.file("project");

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(dir)); }
    QString At(const QString& name) const { return dir + "/" + name; }

    // A save of three files over a folder holding the last saved project:
    // X is replaced, Y is new and Z is deleted.
    void RecordThreeFileSave(DB_SaveLog& log)
    {
        // The content goes to the temporary path the entry hands back, here X.new, and must be
        // there before Execute, which syncs that file and renames it to X.
        writeFile(log.AddNewFileEntry(Spec(At("X"))).GetFilePath().ToQString(), "new X");
        writeFile(log.AddNewFileEntry(Spec(At("Y"))).GetFilePath().ToQString(), "new Y");
        log.AddDeleteFileEntry(Spec(At("Z")));
    }
    void WriteLastSaved()
    {
        writeFile(At("X"), "old X");
        writeFile(At("Z"), "old Z");
    }
};

} // namespace

TEST_F(SaveLogTest, saving_over_a_file_moves_it_aside_renames_the_new_one_and_removes_the_old)
{
    writeFile(At("X"), "old");
    ScriptedOps ops;
    DB_SaveLog log;
    const PL_FileSpec& temporary = log.AddNewFileEntry(Spec(At("X")));
    EXPECT_EQ(temporary.GetFilePath().ToQString(), At("X.new"));
    // One call made two entries, because X already exists: first the old X is set aside, then the
    // new file takes its name. In the other order the rename would land on the old content before
    // it was set aside.
    ASSERT_EQ(log.entries.list.size(), 2u);
    EXPECT_EQ(log.entries.list.front().type, Entry::DeleteFile);
    EXPECT_EQ(log.entries.list.back().type, Entry::NewFile);
    EXPECT_EQ(log.entries.list.back().second.GetFilePath().ToQString(), At("X"));
    writeFile(temporary.GetFilePath().ToQString(), "new");

    EXPECT_TRUE(log.Execute());
    EXPECT_TRUE(log.message.empty());
    EXPECT_TRUE(log.IsEmpty());
    // The new content is on the disk before any name changes, and the
    // folder's new names are before the old file goes.
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"sync X.new", "rename X X.deleted", "rename X.new X",
                                                   "sync folder project", "delete X.deleted"}));
    EXPECT_EQ(Snapshot(dir), (std::map<QString, QByteArray>{{"X", "new"}}));
}

TEST_F(SaveLogTest, temporary_names_skip_the_names_already_in_use)
{
    writeFile(At("X.new"), "");
    EXPECT_EQ(Entry::GetUniqueFilename(Spec(At("X")), "new").GetFilePath().ToQString(), At("X.1.new"));
    writeFile(At("X.1.new"), "");
    EXPECT_EQ(Entry::GetUniqueFilename(Spec(At("X")), "new").GetFilePath().ToQString(), At("X.2.new"));
    EXPECT_EQ(Entry::GetUniqueFilename(Spec(At("Y")), "deleted").GetFilePath().ToQString(), At("Y.deleted"));

    DB_SaveLog log;
    // Without this the log's destructor would try to perform entries whose temporary files were
    // never written.
    log.aborted = true;
    EXPECT_EQ(log.AddNewFileEntry(Spec(At("X"))).GetFilePath().ToQString(), At("X.2.new"));
    // Handed out once already, even though nothing was written to it yet.
    EXPECT_EQ(log.AddNewFileEntry(Spec(At("X"))).GetFilePath().ToQString(), At("X.3.new"));
}

TEST_F(SaveLogTest, a_deletion_is_recorded_once)
{
    DB_SaveLog log;
    log.AddDeleteFileEntry(Spec(At("A")));
    log.AddDeleteFileEntry(Spec(At("A")));
    log.AddDeleteDirectoryEntry(Spec(At("F")));
    log.AddDeleteDirectoryEntry(Spec(At("F")));
    // The same path as a file and as a directory counts as two different deletions, so the five
    // calls leave three entries: file A, directory F and directory A.
    log.AddDeleteDirectoryEntry(Spec(At("A")));
    EXPECT_EQ(log.entries.list.size(), 3u);
    // Leaves the destructor nothing to perform.
    log.entries.list.clear();
}

TEST_F(SaveLogTest, a_fault_at_any_operation_leaves_the_last_saved_project_and_the_next_save_succeeds)
{
    WriteLastSaved();
    const auto lastSaved = Snapshot(dir);
    // Seven operations: X.new and Y.new synced, X aside, X.new and Y.new
    // into place, Z aside, the folder synced; the removal of what was set
    // aside comes after and cannot fail the save.
    for (int failAt = 1; failAt <= 7; ++failAt) {
        SCOPED_TRACE(failAt);
        {
            // The inner scope ends the log and then the script before the folder is compared. Each
            // round relies on the one before having restored the folder, as it starts from that
            // state.
            ScriptedOps ops;
            ops.failAt = failAt;
            DB_SaveLog log;
            RecordThreeFileSave(log);
            // With failAt = 7 all the renames are already done and only the folder sync fails, yet
            // the save still counts as failed and every rename is undone.
            EXPECT_FALSE(log.Execute());
            EXPECT_TRUE(log.message.ToQString().endsWith("[E1019]")) << log.message.utf8();
            // A failed save also empties the log, so its destructor does not try the same entries
            // again.
            EXPECT_TRUE(log.IsEmpty());
        }
        EXPECT_EQ(Snapshot(dir), lastSaved);
    }
    DB_SaveLog log;
    RecordThreeFileSave(log);
    EXPECT_TRUE(log.Execute());
    EXPECT_EQ(Snapshot(dir), (std::map<QString, QByteArray>{{"X", "new X"}, {"Y", "new Y"}}));
}

TEST_F(SaveLogTest, a_failure_of_the_third_of_three_entries_restores_the_folder)
{
    writeFile(At("A"), "a");
    writeFile(At("B"), "b");
    const auto before = Snapshot(dir);
    ScriptedOps ops;
    // The count runs: sync D.new 1, A to A.deleted 2, B to C 3, D.new to D 4. Undoing must
    // therefore bring back both A and B and remove D.new.
    ops.failAt = 4; // after the sync of D.new: A aside, B to C, then D.new to D
    DB_SaveLog log;
    log.AddDeleteFileEntry(Spec(At("A")));
    log.AddRenameFileEntry(Spec(At("B")), Spec(At("C")));
    writeFile(log.AddNewFileEntry(Spec(At("D"))).GetFilePath().ToQString(), "d");
    EXPECT_FALSE(log.Execute());
    EXPECT_EQ(log.message, UT_String("Unable to rename D.new to D.\n[E1019]"));
    EXPECT_EQ(Snapshot(dir), before);
}

TEST_F(SaveLogTest, a_file_that_may_not_be_touched_stops_the_save_before_anything_changes)
{
    WriteLastSaved();
    const auto lastSaved = Snapshot(dir);
    ScriptedOps ops;
    ops.refuseAccessTo = At("Z");
    DB_SaveLog log;
    RecordThreeFileSave(log);
    EXPECT_FALSE(log.Execute());
    EXPECT_EQ(log.message, UT_String("Unable to access file Z.\n[E1020]"));
    // Z is the last entry recorded, yet not even the sync of X.new has run: access is checked for
    // the whole log before the first operation.
    EXPECT_EQ(ops.count, 0);
    // Equality also means that X.new and Y.new, written while recording, are gone again.
    EXPECT_EQ(Snapshot(dir), lastSaved);
}

TEST_F(SaveLogTest, an_aborted_journal_only_removes_its_temporary_files)
{
    WriteLastSaved();
    const auto lastSaved = Snapshot(dir);
    DB_SaveLog log;
    RecordThreeFileSave(log);
    log.aborted = true;
    EXPECT_FALSE(log.Execute());
    // An abort returns false like a failure but leaves the message empty, which lets a caller tell
    // the two apart. The flag is reset as well.
    EXPECT_TRUE(log.message.empty());
    EXPECT_FALSE(log.aborted);
    EXPECT_EQ(Snapshot(dir), lastSaved);
}

TEST_F(SaveLogTest, destroying_a_journal_with_entries_performs_them)
{
    WriteLastSaved();
    {
        DB_SaveLog log;
        RecordThreeFileSave(log);
    }
    EXPECT_EQ(Snapshot(dir), (std::map<QString, QByteArray>{{"X", "new X"}, {"Y", "new Y"}}));
}

TEST_F(SaveLogTest, moves_out_of_the_cache_run_before_every_other_entry)
{
    const QString cache = temp.file("cache");
    ASSERT_TRUE(QDir().mkpath(cache));
    writeFile(At("A"), "a");
    writeFile(At("C"), "c");
    ScriptedOps ops;
    DB_SaveLog log;
    log.AddRenameFileEntry(Spec(At("A")), Spec(At("B")));
    log.AddDeleteCachedFileEntry(Spec(At("C")), Spec(cache + "/C"));
    log.AddDeleteFileEntry(Spec(At("B2")));
    // Points the deletion just recorded at another file. A2 and A2x are only written after their
    // entries exist and are still handled, so these entries act on the disk as Execute finds it.
    log.entries.list.back().first = Spec(At("A2"));
    writeFile(At("A2"), "a2");
    log.AddDeleteCachedFileEntry(Spec(At("A2x")), Spec(cache + "/A2x"));
    writeFile(At("A2x"), "x");
    EXPECT_TRUE(log.Execute()) << log.message.utf8();
    ASSERT_GE(ops.calls.size(), 4u);
    // Calls record only the last part of each path, so a move from the project to the cache shows
    // the same name twice. The two moves keep their recorded order between themselves, although
    // the rename was recorded before both.
    EXPECT_EQ(ops.calls[0], "move C C");
    EXPECT_EQ(ops.calls[1], "move A2x A2x");
    EXPECT_EQ(ops.calls[2], "rename A B");
    EXPECT_EQ(ops.calls[3], "rename A2 A2.deleted");
    EXPECT_EQ(Snapshot(dir), (std::map<QString, QByteArray>{{"B", "a"}}));
    EXPECT_EQ(Snapshot(cache), (std::map<QString, QByteArray>{{"A2x", "x"}, {"C", "c"}}));
}

TEST_F(SaveLogTest, renaming_onto_an_existing_file_sets_the_old_one_aside_first)
{
    writeFile(At("S"), "source");
    writeFile(At("T"), "old target");
    ScriptedOps ops;
    DB_SaveLog log;
    log.AddRenameFileEntry(Spec(At("S")), Spec(At("T")));
    // As with a new file over an old one, the existing target gets its own DeleteFile entry ahead
    // of the rename. No sync comes first here, since no new content was written.
    ASSERT_EQ(log.entries.list.size(), 2u);
    EXPECT_EQ(log.entries.list.front().type, Entry::DeleteFile);
    EXPECT_EQ(log.entries.list.back().type, Entry::RenameFile);
    EXPECT_TRUE(log.Execute());
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"rename T T.deleted", "rename S T", "sync folder project",
                                                   "delete T.deleted"}));
    EXPECT_EQ(Snapshot(dir), (std::map<QString, QByteArray>{{"T", "source"}}));
}

TEST_F(SaveLogTest, a_folder_that_cannot_be_moved_aside_stays_and_survives_a_later_rollback)
{
    ASSERT_TRUE(QDir().mkpath(At("Scene-001")));
    writeFile(At("Scene-001/d.qvd"), "drawing");
    writeFile(At("X"), "old X");
    const auto before = Snapshot(dir);
    ScriptedOps ops;
    ops.failAt = 2; // after the sync of Y.new: the folder's move aside
    {
        DB_SaveLog log;
        log.AddDeleteDirectoryEntry(Spec(At("Scene-001")));
        writeFile(log.AddNewFileEntry(Spec(At("Y"))).GetFilePath().ToQString(), "y");
        // Failing to set a folder aside does not fail the save, unlike the same failure for a
        // file: the folder stays under its own name and Y is still saved.
        EXPECT_TRUE(log.Execute());
    }
    EXPECT_TRUE(QFile::exists(At("Scene-001/d.qvd")));
    // Brings the folder back to the state in before, so the second save again finds no Y to set
    // aside.
    QFile::remove(At("Y"));

    ops.count = 0;
    ops.failAt = 3; // Y.new synced, the folder goes aside, then the new file fails
    {
        DB_SaveLog log;
        log.AddDeleteDirectoryEntry(Spec(At("Scene-001")));
        writeFile(log.AddNewFileEntry(Spec(At("Y"))).GetFilePath().ToQString(), "y");
        EXPECT_FALSE(log.Execute());
    }
    // This time the folder did go aside before the failure, so the rollback has to move it back
    // under its own name.
    EXPECT_EQ(Snapshot(dir), before);
}

TEST_F(SaveLogTest, a_cached_file_is_copied_into_place_only_when_missing_and_a_rollback_keeps_one_already_there)
{
    const QString cache = temp.file("cache");
    ASSERT_TRUE(QDir().mkpath(cache));
    writeFile(cache + "/bitmap", "cached");
    writeFile(At("present"), "saved earlier");
    const auto before = Snapshot(dir);
    ScriptedOps ops;
    ops.failAt = 2; // the copy of the missing one goes; the new file fails
    DB_SaveLog log;
    log.AddMoveCachedFileEntry(Spec(cache + "/bitmap"), Spec(At("present")), nullptr);
    log.AddMoveCachedFileEntry(Spec(cache + "/bitmap"), Spec(At("missing")), nullptr);
    writeFile(log.AddNewFileEntry(Spec(At("Y"))).GetFilePath().ToQString(), "y");
    EXPECT_FALSE(log.Execute());
    // The file that was already there must survive the rollback, while nothing may remain under
    // the name missing.
    EXPECT_EQ(Snapshot(dir), before);
    EXPECT_TRUE(QFile::exists(cache + "/bitmap"));

    ops.failAt = 0;
    // The same log is used again after its failed save, which works because Execute emptied it.
    log.AddMoveCachedFileEntry(Spec(cache + "/bitmap"), Spec(At("present")), nullptr);
    log.AddMoveCachedFileEntry(Spec(cache + "/bitmap"), Spec(At("missing")), nullptr);
    EXPECT_TRUE(log.Execute());
    EXPECT_EQ(Snapshot(dir), (std::map<QString, QByteArray>{{"missing", "cached"}, {"present", "saved earlier"}}));
}

TEST_F(SaveLogTest, a_rollback_that_fails_too_removes_nothing_and_reports_both_failures)
{
    WriteLastSaved();
    ScriptedOps ops;
    // X aside, X.new and Y.new into place, Z aside fails (4); the first
    // undo step, withdrawing the new Y, fails as well (5).
    struct FailTwice : DB_SaveLogFileOps
    {
        int count = 0;
        int Rename(const PL_FileSpec& item, const UT_String& newName) override
        {
            // Only renames are counted here, not syncs, so setting Z aside is number 4, where the
            // count of all operations in the seven-step save makes it number 6.
            ++count;
            if (count == 4 || count == 5)
                return EIO;
            return DB_SaveLogFileOps::Rename(item, newName);
        }
    } twice;
    DB_SaveLog log;
    RecordThreeFileSave(log);
    // Installed over ops only for the Execute call and taken off again right after, so that ops is
    // the current one when its own destructor runs.
    DB_SaveLogFileOps* outer = DB_SaveLogFileOps::Install(&twice);
    EXPECT_FALSE(log.Execute());
    DB_SaveLogFileOps::Install(outer);
    EXPECT_TRUE(log.message.ToQString().startsWith("Unable to rename Z to Z.deleted.")) << log.message.utf8();
    // The original failure comes first in the message and the failed undo is added after it, each
    // with its own code.
    EXPECT_EQ(log.message.ToQString().count("[E1019]"), 2);
    // Every version is still somewhere: the old ones set aside, the new
    // ones written.
    const auto now = Snapshot(dir);
    // The undo works backwards and stops at its first failure, the new Y, so X is never reached:
    // it keeps the new content with the old one beside it as X.deleted.
    EXPECT_EQ(now.at("X"), "new X");
    EXPECT_EQ(now.at("X.deleted"), "old X");
    EXPECT_EQ(now.at("Y"), "new Y");
    EXPECT_EQ(now.at("Z"), "old Z");
}

// A project save that finds a file it would replace changed on disk since
// this program last read or wrote it asks; until the answer is yes nothing
// on disk changes. Each row: what happened to X on disk, and whether the
// save asks about it.
TEST_F(SaveLogTest, a_guarded_save_asks_before_it_replaces_a_file_that_changed_on_disk)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& x)> meanwhile;
        bool asks;
    };
    const Case cases[] = {
        {"left alone", [](const QString&) {}, false},
        {"replaced by another program's save",
         [](const QString& x) {
             // Swaps in a different file under the name X in one step. The C function is used
             // because QFile::rename does not replace an existing file.
             writeFile(x + ".other", "their X");
             ASSERT_EQ(::rename(QFile::encodeName(x + ".other"), QFile::encodeName(x)), 0);
         },
         true},
        {"edited in place",
         [](const QString& x) {
             QFile file(x);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write(" and theirs");
         },
         true},
        {"deleted meanwhile", [](const QString& x) { ASSERT_TRUE(QFile::remove(x)); }, false},
    };
    for (const Case& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? ", saved over" : ", declined"));
            QDir(dir).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(dir));
            writeFile(At("X"), "last saved X");
            // Records X as this program last saw it; whatever meanwhile does next is the change
            // the guard has to notice.
            DB_FileRecord::Note(Spec(At("X")));
            c.meanwhile(At("X"));
            // Taken after the outside change, since a declined save must keep the other program's
            // version and not the one noted earlier.
            const auto before = Snapshot(dir);

            std::vector<PL_FileSpec> asked;
            DB_SaveLog log;
            log.SetRecordFolder(Spec(dir));
            // Called from within Execute with the files that changed. Its answer decides whether
            // the save goes on, and asked stays empty if it is never called.
            log.GuardChanges([&](const std::vector<PL_FileSpec>& changed) {
                asked = changed;
                return yes;
            });
            writeFile(log.AddNewFileEntry(Spec(At("X"))).GetFilePath().ToQString(), "new X");
            writeFile(log.AddNewFileEntry(Spec(At("Y"))).GetFilePath().ToQString(), "new Y");
            const bool saved = log.Execute();

            EXPECT_EQ(asked, c.asks ? std::vector<PL_FileSpec>{Spec(At("X"))} : std::vector<PL_FileSpec>{});
            if (c.asks && !yes) {
                EXPECT_FALSE(saved);
                EXPECT_TRUE(log.stoppedOnChange);
                EXPECT_EQ(Snapshot(dir), before) << "not a byte changed, no temporary file left";
                EXPECT_TRUE(log.message.ToQString().contains(At("X"))) << log.message.utf8();
            } else {
                EXPECT_TRUE(saved) << log.message.utf8();
                EXPECT_EQ(readFile(At("X")), "new X");
                EXPECT_EQ(readFile(At("Y")), "new Y");
                // The save renews the record for X, so a following save would not ask about this
                // program's own writing.
                EXPECT_FALSE(DB_FileRecord::Changed(Spec(At("X")))) << "what the save wrote is recorded";
                EXPECT_TRUE(DB_FileRecord::IsKnown(Spec(At("Y"))));
            }
        }
    }
    // The records are held outside the log and would otherwise still be there for later tests.
    DB_FileRecord::ForgetUnder(Spec(dir));
}

TEST_F(SaveLogTest, a_save_without_a_guard_neither_asks_nor_records)
{
    writeFile(At("X"), "last saved X");
    DB_FileRecord::Note(Spec(At("X")));
    writeFile(At("X.other"), "their X");
    // X has to be removed first, because QFile::rename fails when the target exists.
    ASSERT_TRUE(QFile::remove(At("X")));
    ASSERT_TRUE(QFile::rename(At("X.other"), At("X")));
    DB_SaveLog log;
    writeFile(log.AddNewFileEntry(Spec(At("Y"))).GetFilePath().ToQString(), "new Y");
    EXPECT_TRUE(log.Execute());
    EXPECT_FALSE(DB_FileRecord::IsKnown(Spec(At("Y"))));
    // X still differs from its record: a save without a guard does not bring records up to date,
    // neither for its own Y nor for other files.
    EXPECT_TRUE(DB_FileRecord::Changed(Spec(At("X"))));
    DB_FileRecord::ForgetUnder(Spec(dir));
}

TEST(SaveLogNames, messages_name_the_users_file_not_the_temporary_one)
{
    struct Case
    {
        const char* name;
        const char* path;
        const char* user;
    };
    const Case cases[] = {
        {"first temporary", "/p/Walk.qvpd/Walk.qvp.new", "/p/Walk.qvpd/Walk.qvp"},
        {"numbered temporary", "/p/Scene-001/Drawing/Drawing-1.qvd.3.new", "/p/Scene-001/Drawing/Drawing-1.qvd"},
        {"the user's own file", "/p/Walk.qvp", "/p/Walk.qvp"},
        {"a file named new", "/p/.new", "/p/.new"},
    };
    // Removes a final .new and, if there is one, the number before it: Drawing-1.qvd.3.new gives
    // Drawing-1.qvd, and the 1 within the name stays. A file called just .new is returned as it
    // is, since nothing would be left of its name.
    for (const Case& c : cases)
        EXPECT_EQ(DB_SaveLog::UserFileOf(Spec(c.path)).GetFilePath(), UT_String(c.user)) << c.name;
}
