/*
 * Tests that an interrupted save opens as the last saved project or as the new one. DB_SaveLog
 * collects the changes of a save and carries them out through replaceable file operations, where
 * DyingOps lists the calls and makes them fail from a chosen one on. The main tests run a save
 * undisturbed, repeat it from fresh files with a death at each operation, then call
 * DB_SaveJournal::Recover as the next open would and compare snapshots of the folder. Others hand
 * Recover or Parse records that are damaged or name paths outside the project.
 */
#include "Service/Persistence/DB_SaveJournal.h"

#include "Service/Persistence/DB_SaveLog.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/CvnTestSpec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Step = DB_SaveJournal::Step;

// The file system as a process sees it that dies at its n-th operation:
// that one and every later one fails, the undo of the save included.
struct DyingOps : DB_SaveLogFileOps
{
    // With dieAt at 6, operations 1 to 5 reach the disk and the sixth and all later ones return
    // EIO.
    int dieAt = 0; // 1-based; 0 never
    int count = 0;
    std::vector<std::string> calls;
    // Construction installs this object and destruction puts the former one back, so the braces
    // around a DyingOps decide which calls can fail. A Recover placed after the block works with
    // the former operations again.
    DB_SaveLogFileOps* previous = DB_SaveLogFileOps::Install(this);
    ~DyingOps() override { DB_SaveLogFileOps::Install(previous); }

    // Notes the call before deciding, so calls also lists attempts that failed. The count moves
    // only while dieAt is set, and it moves before the comparison, so dieAt 1 fails the very first
    // call.
    bool Dead(const std::string& call)
    {
        calls.push_back(call);
        return dieAt > 0 && ++count >= dieAt;
    }
    int Rename(const PL_FileSpec& item, const UT_String& newName) override
    {
        // A dead call returns its error without touching the disk, just as a process that is gone
        // would change nothing more.
        return Dead("rename " + item.GetName().utf8() + " " + newName.utf8())
                   ? EIO
                   : DB_SaveLogFileOps::Rename(item, newName);
    }
    int Delete(const PL_FileSpec& item) override
    {
        return Dead("delete " + item.GetName().utf8()) ? EIO : DB_SaveLogFileOps::Delete(item);
    }
    int Copy(const PL_FileSpec& from, const PL_FileSpec& to) override
    {
        return Dead("copy " + from.GetName().utf8() + " " + to.GetName().utf8()) ? EIO
                                                                                  : DB_SaveLogFileOps::Copy(from, to);
    }
    int Move(const PL_FileSpec& from, const PL_FileSpec& to) override
    {
        return Dead("move " + from.GetName().utf8() + " " + to.GetName().utf8()) ? EIO
                                                                                  : DB_SaveLogFileOps::Move(from, to);
    }
    int SyncFile(const PL_FileSpec& file) override
    {
        return Dead("sync " + file.GetName().utf8()) ? EIO : DB_SaveLogFileOps::SyncFile(file);
    }
    int SyncFolder(const PL_FileSpec& folder) override
    {
        return Dead("sync folder " + folder.GetName().utf8()) ? EIO : DB_SaveLogFileOps::SyncFolder(folder);
    }
    // The whole write counts as one operation, so a death here leaves none of the new bytes.
    // Records that are torn or altered are made by hand in the tests on damaged records.
    int WriteDurably(const PL_FileSpec& file, const std::string& bytes) override
    {
        return Dead("write " + file.GetName().utf8()) ? EIO : DB_SaveLogFileOps::WriteDurably(file, bytes);
    }
};

class SaveJournalTest : public ::testing::Test
{
protected:
    CvnTestTemp temp;
    // Built from temp, so it has to stay declared after it.
    QString dir = temp.file("project");
    const std::map<QString, QByteArray> lastSaved{{"X", "old X"}, {"Z", "old Z"}};
    const std::map<QString, QByteArray> newSaved{{"X", "new X"}, {"Y", "new Y"}};

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(dir)); }
    QString At(const QString& name) const { return dir + "/" + name; }
    std::string Path(const char* name) const { return At(name).toStdString(); }

    void WriteLastSaved()
    {
        for (const auto& [name, bytes] : lastSaved)
            writeFile(At(name), bytes);
    }
    // X is replaced, Y is new and Z is deleted, recorded in the folder.
    bool Save()
    {
        DB_SaveLog log;
        log.SetRecordFolder(Spec(dir));
        // AddNewFileEntry returns the temporary, here X.new, and the contents go there. X itself
        // keeps its old bytes until Execute swaps the names.
        writeFile(log.AddNewFileEntry(Spec(At("X"))).GetFilePath().ToQString(), "new X");
        writeFile(log.AddNewFileEntry(Spec(At("Y"))).GetFilePath().ToQString(), "new Y");
        log.AddDeleteFileEntry(Spec(At("Z")));
        return log.Execute();
    }
    bool Recover()
    {
        UT_String message;
        const bool ok = DB_SaveJournal::Recover(Spec(dir), message);
        // Checks on each recovery that a message comes with a failure and only then.
        EXPECT_TRUE(ok == message.empty()) << message.utf8();
        return ok;
    }
};

} // namespace

TEST_F(SaveJournalTest, a_save_that_dies_at_any_operation_opens_as_the_last_saved_project_or_the_new_one)
{
    WriteLastSaved();
    std::vector<std::string> plain;
    {
        DyingOps ops;
        ASSERT_TRUE(Save());
        plain = ops.calls;
        // The snapshot covers the whole folder, so a left-over record, .new or .deleted file would
        // show up as an extra entry.
        EXPECT_EQ(Snapshot(dir), newSaved) << "no record stays after a save";
    }
    // The first record before any name changes, the commit record once all
    // are in place: from then on the save counts as done.
    const std::vector<std::string> expected{
        "sync X.new",        "sync Y.new",   "write save.journal",  "rename X X.deleted", "rename X.new X",
        "rename Y.new Y",    "rename Z Z.deleted", "sync folder project", "write save.journal", "delete Z.deleted",
        "delete X.deleted",  "delete save.journal", "sync folder project"};
    // Operations 1 and 2 bring the new bytes to disk, 3 writes the first record, 4 to 7 change the
    // names, 8 syncs the folder, 9 writes the commit record and 10 to 13 clear up. A new step in
    // the save shifts these numbers, and with them the commit position and the dieAt values of the
    // tests below.
    ASSERT_EQ(plain, expected);
    // The position of the second record write, counted from 1. A death at 9 leaves the first
    // record in place, so the save is undone; a death at 10 finds the commit on disk, and only the
    // clearing up is left to do.
    const int commit = 9;
    for (int dieAt = 1; dieAt <= int(expected.size()); ++dieAt) {
        SCOPED_TRACE(dieAt);
        // Starts each round from the same files, since the round before may have left the new
        // state.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        WriteLastSaved();
        {
            DyingOps ops;
            ops.dieAt = dieAt;
            EXPECT_EQ(Save(), dieAt > commit) << "done once the commit record is written";
        }
        ASSERT_TRUE(Recover());
        EXPECT_EQ(Snapshot(dir), dieAt <= commit ? lastSaved : newSaved);
    }
}

// A first save into a new folder sets nothing aside: it writes no record,
// and a death at any operation leaves only whole new files once opened.
TEST_F(SaveJournalTest, a_save_of_new_files_alone_keeps_no_record_and_a_death_leaves_only_whole_files)
{
    const auto saveNew = [this] {
        DB_SaveLog log;
        log.SetRecordFolder(Spec(dir));
        writeFile(log.AddNewFileEntry(Spec(At("X"))).GetFilePath().ToQString(), "new X");
        writeFile(log.AddNewFileEntry(Spec(At("Y"))).GetFilePath().ToQString(), "new Y");
        return log.Execute();
    };
    std::vector<std::string> plain;
    {
        DyingOps ops;
        ASSERT_TRUE(saveNew());
        plain = ops.calls;
    }
    // No old file has to be put back, so the record writes, the set-aside renames and the deletes
    // all drop out, and five operations remain.
    EXPECT_EQ(plain, (std::vector<std::string>{"sync X.new", "sync Y.new", "rename X.new X", "rename Y.new Y",
                                               "sync folder project"}));
    EXPECT_EQ(Snapshot(dir), newSaved);
    for (int dieAt = 1; dieAt <= int(plain.size()); ++dieAt) {
        SCOPED_TRACE(dieAt);
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        {
            DyingOps ops;
            ops.dieAt = dieAt;
            // The result is not looked at, because this test is about the files that are left.
            saveNew();
        }
        ASSERT_TRUE(Recover());
        // Any part of the new files may be there: a death at operation 4 comes after X got its
        // name and before Y did. What counts is that each name is a known one and its contents are
        // complete.
        for (const auto& [name, bytes] : Snapshot(dir)) {
            ASSERT_TRUE(newSaved.count(name)) << name.toStdString();
            EXPECT_EQ(bytes, newSaved.at(name)) << name.toStdString();
        }
    }
}

TEST_F(SaveJournalTest, a_save_that_fails_part_way_undoes_itself_and_leaves_no_record)
{
    WriteLastSaved();
    struct FailOneRename : DB_SaveLogFileOps
    {
        // The third rename is the one from Y.new to Y, after X was set aside and replaced. Only
        // that call fails, so unlike with DyingOps the renames that undo the save can work.
        int count = 0;
        int Rename(const PL_FileSpec& item, const UT_String& name) override
        {
            return ++count == 3 ? EIO : DB_SaveLogFileOps::Rename(item, name);
        }
    } ops;
    DB_SaveLogFileOps* previous = DB_SaveLogFileOps::Install(&ops);
    EXPECT_FALSE(Save());
    // Taken out before ops goes out of scope, so the installed pointer does not outlive the
    // object.
    DB_SaveLogFileOps::Install(previous);
    EXPECT_EQ(Snapshot(dir), lastSaved);
}

TEST_F(SaveJournalTest, a_damaged_record_rolls_back_from_the_set_aside_files)
{
    struct Case
    {
        const char* damage;
        int dieAt;
    };
    // 6: X replaced, Y.new not yet in place; 7: Y in place, Z not yet
    // aside; 8: every name changed.
    const Case cases[] = {{"cut", 6},           {"cut", 7},          {"cut", 8},
                          {"changed byte", 6}, {"changed byte", 7}, {"changed byte", 8},
                          {"emptied", 6},      {"emptied", 7}};
    for (const Case& c : cases) {
        const std::string damage = c.damage;
        SCOPED_TRACE(damage + " " + std::to_string(c.dieAt));
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        WriteLastSaved();
        {
            DyingOps ops;
            ops.dieAt = c.dieAt;
            // All the dieAt values lie before the commit at operation 9, so the save reports
            // failure and leaves its first record on disk for the damage below.
            EXPECT_FALSE(Save());
        }
        QFile record(At(DB_SaveJournal::FileName()));
        ASSERT_TRUE(record.open(QIODevice::ReadWrite));
        QByteArray bytes = record.readAll();
        // Cutting three bytes removes the line end and the last two hash digits. The changed byte,
        // at index 30, lies behind the 23 bytes of the header line, so the header still reads well
        // and the damage sits further on.
        if (std::string(damage) == "cut")
            bytes.chop(3);
        else if (std::string(damage) == "changed byte")
            bytes[30] = char(bytes[30] ^ 1);
        else
            bytes.clear();
        // Shrinking the file to nothing also moves the position back to the start, so the write
        // replaces the old record and does not land behind it.
        record.resize(0);
        record.write(bytes);
        record.close();
        ASSERT_TRUE(Recover());
        // The new file goes while a line of the record still names it; an
        // emptied record names nothing, and the file stays for the user.
        std::map<QString, QByteArray> expected = lastSaved;
        // At 6 the new file is still called Y.new and goes by that name alone. At 7 it is already
        // Y, and nothing in the folder tells it apart from a file of the user's.
        if (damage == "emptied" && c.dieAt >= 7)
            expected["Y"] = "new Y";
        EXPECT_EQ(Snapshot(dir), expected);
    }
}

TEST_F(SaveJournalTest, new_files_a_damaged_record_names_go_only_inside_the_folder_under_the_saves_own_names)
{
    const QString outside = temp.file("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(outside + "/kept", "not the project's");
    ASSERT_TRUE(QDir().mkpath(At("Scene")));
    // A link inside the project that leads out of it: Link/kept looks like a project path but is
    // the file in the outside folder.
    ASSERT_TRUE(QFile::link(outside, At("Link")));
    writeFile(At("Scene/A.qvd"), "new with the save");
    writeFile(At("notes.txt"), "the user's");
    writeFile(At("draft"), "the user's, its temporary still there");
    writeFile(At("draft.new"), "");
    writeFile(At("B"), "the user's, with a number");
    writeFile(At("C"), "the user's, another pattern");
    // Only the first line meets every condition: the temporary is the file's name with a number
    // and .new, it sits in the same folder, and it is gone. The others each miss one: an ending of
    // .tmp, a temporary that still exists, an x where the number belongs, a temporary in another
    // folder than its file, a path through the link, and an absolute path outside.
    const std::string lines = "Celvane save journal 1\n"
                              "N\tScene/A.qvd.3.new\tScene/A.qvd\n"
                              "N\tnotes.txt.tmp\tnotes.txt\n"
                              "N\tdraft.new\tdraft\n"
                              "N\tB.x.new\tB\n"
                              "N\tC.new\tScene/C\n"
                              "N\tLink/kept.new\tLink/kept\n"
                              "N\t" + (outside + "/kept.new\t" + outside + "/kept\n").toStdString() +
                              "end\t7\t0000000000000000\n";
    writeFile(At(DB_SaveJournal::FileName()), QByteArray::fromStdString(lines));
    ASSERT_TRUE(Recover());
    EXPECT_EQ(Snapshot(outside), (std::map<QString, QByteArray>{{"kept", "not the project's"}}));
    const std::map<QString, QByteArray> left = Snapshot(dir);
    EXPECT_EQ(left.count("Scene/A.qvd"), 0u) << "named by the save's own pattern, its temporary gone";
    for (const char* kept : {"notes.txt", "draft", "B", "C"})
        EXPECT_EQ(left.count(kept), 1u) << kept;
}

TEST_F(SaveJournalTest, a_file_a_save_deletes_to_the_cache_comes_back_when_the_save_dies_at_any_operation)
{
    const QString cache = temp.file("cache");
    ASSERT_TRUE(QDir().mkpath(cache));
    const auto save = [&] {
        DB_SaveLog log;
        log.SetRecordFolder(Spec(dir));
        writeFile(log.AddNewFileEntry(Spec(At("X"))).GetFilePath().ToQString(), "new X");
        // This kind of deletion keeps the contents at the given cache path, where an undo of the
        // deletion can read them once the save is done.
        log.AddDeleteCachedFileEntry(Spec(At("B.tga")), Spec(cache + "/b1.cc"));
        return log.Execute();
    };
    // Rebuilds both folders, since a round may leave the bitmap in either of them.
    const auto reset = [&] {
        QDir(dir).removeRecursively();
        QDir(cache).removeRecursively();
        QDir().mkpath(dir);
        QDir().mkpath(cache);
        writeFile(At("X"), "old X");
        writeFile(At("B.tga"), "the bitmap");
    };
    const std::map<QString, QByteArray> before{{"B.tga", "the bitmap"}, {"X", "old X"}};
    const std::map<QString, QByteArray> after{{"X", "new X"}};
    reset();
    std::vector<std::string> plain;
    {
        DyingOps ops;
        ASSERT_TRUE(save());
        plain = ops.calls;
    }
    EXPECT_EQ(Snapshot(dir), after);
    EXPECT_EQ(Snapshot(cache), (std::map<QString, QByteArray>{{"b1.cc", "the bitmap"}})) << "undo of the deletion reads it there";
    // The second record write is the commit.
    int commit = 0, writes = 0;
    // Looks up the commit position in the recorded calls instead of fixing a number; the 1 is
    // added because dieAt counts from 1 and the vector from 0.
    for (std::size_t i = 0; i < plain.size() && !commit; ++i)
        if (plain[i] == "write save.journal" && ++writes == 2)
            commit = int(i) + 1;
    ASSERT_GT(commit, 0);
    for (int dieAt = 1; dieAt <= int(plain.size()); ++dieAt) {
        SCOPED_TRACE(dieAt);
        reset();
        {
            DyingOps ops;
            ops.dieAt = dieAt;
            EXPECT_EQ(save(), dieAt > commit);
        }
        // The next start may have emptied the cache before the project opens.
        QDir(cache).removeRecursively();
        // With the cache gone, the bitmap can only come back from what is still in the project
        // folder, so up to the commit the save has to keep its bytes there.
        ASSERT_TRUE(Recover());
        EXPECT_EQ(Snapshot(dir), dieAt <= commit ? before : after);
    }
}

TEST_F(SaveJournalTest, without_a_record_what_earlier_saves_left_is_removed_and_a_missing_file_comes_back)
{
    // There is no Walk.qvp beside it, so this is the only copy of the project file and it gets its
    // name back.
    writeFile(At("Walk.qvp.deleted"), "the project, set aside by a save that died");
    writeFile(At("Walk.qvp.new"), "half written");
    writeFile(At("X"), "saved");
    // X is present, so both set-aside versions, with and without a number, are out of date and go.
    writeFile(At("X.deleted"), "older");
    writeFile(At("X.2.deleted"), "older still");
    // A whole folder can be set aside too; as Scene-003 is missing, it returns together with its
    // contents.
    ASSERT_TRUE(QDir().mkpath(At("Scene-003.deleted/Drawing")));
    writeFile(At("Scene-003.deleted/Drawing/A-1.qvd"), "a scene deleted by a save");
    ASSERT_TRUE(QDir().mkpath(At("Scene-001/Drawing")));
    writeFile(At("Scene-001/Drawing/A-1.qvd"), "drawing");
    // Shows that the clearing up goes into subfolders and knows the form with a number before
    // .new.
    writeFile(At("Scene-001/Drawing/A-1.qvd.1.new"), "unfinished");
    writeFile(At(".save.journal.x1"), "a record being written");
    writeFile(At("notes.txt"), "the user's");
    // Ends in .new like a temporary, but it is a folder with contents, and it stays.
    writeFile(At("Ideas.new/sketch.txt"), "a folder of the user's");
    ASSERT_TRUE(Recover());
    // The snapshot lists folders with a trailing slash and no bytes, so a folder left behind or
    // lost would show as well.
    EXPECT_EQ(Snapshot(dir), (std::map<QString, QByteArray>{
                                 {"Ideas.new/", ""},
                                 {"Ideas.new/sketch.txt", "a folder of the user's"},
                                 {"Scene-001/", ""},
                                 {"Scene-001/Drawing/", ""},
                                 {"Scene-001/Drawing/A-1.qvd", "drawing"},
                                 {"Scene-003/", ""},
                                 {"Scene-003/Drawing/", ""},
                                 {"Scene-003/Drawing/A-1.qvd", "a scene deleted by a save"},
                                 {"Walk.qvp", "the project, set aside by a save that died"},
                                 {"X", "saved"},
                                 {"notes.txt", "the user's"}}));
}

TEST_F(SaveJournalTest, a_record_that_is_no_plain_file_is_left_alone_and_never_waited_on)
{
    // Opening a named pipe for reading waits until someone writes to it, so Recover has to find
    // out what kind of entry this is before opening it, or the test would hang here.
    ASSERT_EQ(mkfifo(Path("save.journal").c_str(), 0600), 0);
    writeFile(At("X"), "saved");
    ASSERT_TRUE(Recover());
    EXPECT_TRUE(QFileInfo(At("save.journal")).exists());
    QFile::remove(At("save.journal"));
    // Now a folder has the record's name. The entry inside it shows that the folder was neither
    // removed nor emptied.
    ASSERT_TRUE(QDir().mkpath(At("save.journal/kept")));
    ASSERT_TRUE(Recover());
    EXPECT_TRUE(QFileInfo(At("save.journal/kept")).isDir());
}

TEST_F(SaveJournalTest, a_record_is_stored_byte_for_byte_and_read_back)
{
    const std::string folder = "/p/Walk.qvpd";
    // Covers all five kinds of step. The third path holds a tab, a line end and a percent sign,
    // the characters the format uses itself, and two steps name a cache path outside the folder.
    const std::vector<Step> steps{
        {DB_SaveJournal::Rename, folder + "/Walk.qvp", folder + "/Walk.qvp.deleted"},
        {DB_SaveJournal::NewFile, folder + "/Walk.qvp.new", folder + "/Walk.qvp"},
        {DB_SaveJournal::NewFile, folder + "/Scene-001/Drawing/tab\tnew\nline%.qvd.new",
         folder + "/Scene-001/Drawing/tab\tnew\nline%.qvd"},
        {DB_SaveJournal::Copy, "/tmp/cache/b1", folder + "/Scene-001/Bitmap/B-1.tga"},
        {DB_SaveJournal::Move, folder + "/Scene-001/Bitmap/B-2.tga", "/tmp/cache/b2"},
        {DB_SaveJournal::Remove, folder + "/Walk.qvp.deleted", folder + "/Walk.qvp.deleted"},
    };
    const std::string bytes = DB_SaveJournal::Format(folder, steps);
    // Paths inside the folder are stored relative to it, others in full. Tab, line end and percent
    // sign become %09, %0A and %25, so each step stays one line with two tabs. The last 17 bytes,
    // 16 hash digits and a line end, are taken from the result itself and so are not checked here.
    EXPECT_EQ(bytes, "Celvane save journal 1\n"
                     "R\tWalk.qvp\tWalk.qvp.deleted\n"
                     "N\tWalk.qvp.new\tWalk.qvp\n"
                     "N\tScene-001/Drawing/tab%09new%0Aline%25.qvd.new\tScene-001/Drawing/tab%09new%0Aline%25.qvd\n"
                     "C\t/tmp/cache/b1\tScene-001/Bitmap/B-1.tga\n"
                     "M\tScene-001/Bitmap/B-2.tga\t/tmp/cache/b2\n"
                     "X\tWalk.qvp.deleted\tWalk.qvp.deleted\n"
                     "end\t6\t"
                     + bytes.substr(bytes.size() - 17));
    std::vector<Step> back;
    ASSERT_TRUE(DB_SaveJournal::Parse(folder, bytes, back));
    EXPECT_EQ(back, steps);
    EXPECT_EQ(DB_SaveJournal::Format(folder, back), bytes);
    // Moved elsewhere, the project's own paths follow it.
    ASSERT_TRUE(DB_SaveJournal::Parse("/q/Walk.qvpd", bytes, back));
    // The relative path is joined to the folder given to Parse, while the absolute cache path
    // below stays as it was written.
    EXPECT_EQ(back[0].from, "/q/Walk.qvpd/Walk.qvp");
    EXPECT_EQ(back[3].from, "/tmp/cache/b1");
}

TEST_F(SaveJournalTest, a_damaged_or_hostile_record_is_refused)
{
    const std::string folder = "/p";
    const std::string good =
        DB_SaveJournal::Format(folder, {{DB_SaveJournal::Rename, "/p/a", "/p/a.deleted"}});
    auto withHash = [](std::string body, std::size_t count) {
        // A record whose hash matches: only the content can refuse it.
        std::uint64_t hash = 14695981039346656037ull;
        // The bytes are taken as unsigned, because a signed char above 127 would be widened with
        // set high bits and change the hash. The multiplication wraps at 64 bits by design.
        for (unsigned char c : body) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        char trailer[64];
        std::snprintf(trailer, sizeof trailer, "end\t%zu\t%016llx\n", count, static_cast<unsigned long long>(hash));
        return body + trailer;
    };
    // Without this check, a helper that hashed differently would have all its rows refused for the
    // hash, and their contents would go untested.
    ASSERT_EQ(withHash("Celvane save journal 1\nR\ta\ta.deleted\n", 1), good) << "the helper hashes as the writer";
    // The rows down to "changed path" are empty, cut or altered without a new hash. From "wrong
    // count" on the hash matches, so the refusal has to come from the count, the kind, the number
    // of paths or the form of a path.
    const std::map<std::string, std::string> cases{
        {"empty", ""},
        {"cut before the end", good.substr(0, good.size() - 1)},
        {"cut at a line", good.substr(0, good.find("end"))},
        {"other header", "Celvane save journal 2" + good.substr(good.find('\n'))},
        {"changed path", std::string(good).replace(good.find("a.deleted"), 1, "b")},
        {"wrong count", withHash("Celvane save journal 1\nR\ta\ta.deleted\n", 2)},
        {"unknown kind", withHash("Celvane save journal 1\nQ\ta\ta.deleted\n", 1)},
        {"one path", withHash("Celvane save journal 1\nR\ta\n", 1)},
        {"three paths", withHash("Celvane save journal 1\nR\ta\tb\tc\n", 1)},
        {"climbing out", withHash("Celvane save journal 1\nR\t../a\ta.deleted\n", 1)},
        {"climbing out of an absolute path", withHash("Celvane save journal 1\nR\ta\t/p/../etc/passwd\n", 1)},
        {"a folder of its own", withHash("Celvane save journal 1\nR\t./a\ta.deleted\n", 1)},
        {"an empty name", withHash("Celvane save journal 1\nR\ta//b\ta.deleted\n", 1)},
        {"a broken escape", withHash("Celvane save journal 1\nR\ta%2\ta.deleted\n", 1)},
        {"a zero byte", withHash(std::string("Celvane save journal 1\nR\ta%00\ta.deleted\n"), 1)},
    };
    for (const auto& [name, bytes] : cases) {
        std::vector<Step> steps;
        EXPECT_FALSE(DB_SaveJournal::Parse(folder, bytes, steps)) << name;
        // A refused record must not hand out the steps read before the bad one, or a caller could
        // act on half a record.
        EXPECT_TRUE(steps.empty()) << name;
    }
}

TEST_F(SaveJournalTest, an_undo_never_moves_a_file_from_outside_the_project_into_it)
{
    const QString outside = temp.file("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(outside + "/secret", "not the project's");
    const std::string folder = dir.toStdString();
    // Undoing the first step literally would move the outside file to "stolen" in the project.
    // Undoing the second means removing "copied" and leaving its source where it is.
    const std::string record = DB_SaveJournal::Format(
        folder, {{DB_SaveJournal::Move, Path("stolen"), (outside + "/secret").toStdString()},
                 {DB_SaveJournal::Copy, (outside + "/secret").toStdString(), Path("copied")}});
    writeFile(At(DB_SaveJournal::FileName()), QByteArray::fromStdString(record));
    writeFile(At("copied"), "copied in by the save");
    ASSERT_TRUE(Recover());
    EXPECT_EQ(Snapshot(outside), (std::map<QString, QByteArray>{{"secret", "not the project's"}}));
    EXPECT_TRUE(Snapshot(dir).empty()) << "the copy the save made goes, nothing comes in";
}

TEST_F(SaveJournalTest, an_undo_that_fails_keeps_the_record_for_the_next_open)
{
    WriteLastSaved();
    {
        DyingOps ops;
        // Dies at the rename of Y.new to Y, when X has already been replaced, so the recovery has
        // real work to do.
        ops.dieAt = 6;
        EXPECT_FALSE(Save());
    }
    {
        DyingOps ops;
        // Now the very first operation of the recovery fails, and all that follow.
        ops.dieAt = 1;
        UT_String message;
        EXPECT_FALSE(DB_SaveJournal::Recover(Spec(dir), message));
        EXPECT_TRUE(message.ToQString().startsWith("The last save of project was interrupted and could not be undone."))
            << message.utf8();
        EXPECT_TRUE(message.ToQString().endsWith("[E1019]")) << message.utf8();
    }
    // The record is what the next attempt works from; had the failed one removed it, the rollback
    // below would have nothing to follow.
    EXPECT_TRUE(QFile::exists(At(DB_SaveJournal::FileName())));
    ASSERT_TRUE(Recover());
    EXPECT_EQ(Snapshot(dir), lastSaved);
}
