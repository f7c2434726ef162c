/*
 * Exercises PLPR_Store against real files in a temporary folder: what a value looks like on disk,
 * how damaged files read, and when batches and reading scopes touch the disk. A second store on
 * the same folder serves as the check of what was really written, since it shares no memory with
 * the first. Later tests install a file writer of their own that counts writes, records the flush
 * flag or holds threads back. That writer is static and applies to every store, so each such test
 * must put the default back by passing nulls. The counters are globals too and are compared as
 * absolute numbers.
 */
#include "Platform/Preferences/PLPR_Store.h"

#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

TEST(PLPR_Store, values_of_every_kind_survive_a_new_store_on_the_same_folder)
{
    CvnTestTemp tmp;
    const std::string folder = tmp.file("prefs").toStdString();
    PLPR_Value::Dict dict;
    // The last character lies outside the 16-bit range and takes two char16_t units, so the
    // surrogate pair has to survive the file as well.
    dict[u"text"] = PLPR_Value::FromText(u"h\u00E9llo \U0001F600");
    dict[u"number"] = PLPR_Value::FromNumber(-5);
    // The length is given because the bytes begin with a zero: built from the bare literal, the
    // string would end there and be empty.
    dict[u"data"] = PLPR_Value::FromData(std::string("\x00\xFF\x7F", 3));
    dict[u"nested"] = PLPR_Value::FromDictionary({{u"x", PLPR_Value::FromNumber(1)}});
    {
        PLPR_Store first(folder);
        ASSERT_TRUE(first.Set(u"Group/with:odd chars", PLPR_Value::FromDictionary(dict)));
        ASSERT_TRUE(first.Set(u"plain", PLPR_Value::FromText(u"v")));
    }
    // The first store is gone by now, so whatever this one answers comes from the files.
    PLPR_Store second(folder);
    PLPR_Value got;
    ASSERT_TRUE(second.Get(u"Group/with:odd chars", got));
    EXPECT_EQ(got, PLPR_Value::FromDictionary(dict));
    ASSERT_TRUE(second.Get(u"plain", got));
    EXPECT_EQ(got.text(), u"v");
    EXPECT_FALSE(second.Get(u"absent", got));
    // Sorted before comparing, so the test does not depend on the order in which Keys lists the
    // groups.
    auto keys = second.Keys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"Group/with:odd chars", u"plain"}));
}

TEST(PLPR_Store, a_group_file_has_a_fixed_layout)
{
    CvnTestTemp tmp;
    PLPR_Store store(tmp.path().toStdString());
    // The entries are given out of order on purpose: Dict is a sorted map, so Blob comes before
    // CustomWidth in the file however they were added.
    ASSERT_TRUE(store.Set(u"Page Format", PLPR_Value::FromDictionary({
                                              {u"CustomWidth", PLPR_Value::FromNumber(300)},
                                              {u"Blob", PLPR_Value::FromData("\x01\xAB")},
                                          })));
    // Compared byte for byte, so a change of indent, key order or number format fails here. Data
    // is written as two upper-case hex digits a byte: the bytes 01 and AB become "01AB".
    const QByteArray expected = "{\n"
                                "    \"group\": \"Page Format\",\n"
                                "    \"value\": {\n"
                                "        \"dictionary\": {\n"
                                "            \"Blob\": {\n"
                                "                \"data\": \"01AB\"\n"
                                "            },\n"
                                "            \"CustomWidth\": {\n"
                                "                \"number\": 300\n"
                                "            }\n"
                                "        }\n"
                                "    },\n"
                                "    \"version\": 1\n"
                                "}\n";
    // The space is escaped in the file name only; the "group" entry inside keeps the name as it
    // was given.
    EXPECT_EQ(readFile(tmp.file("Page%20Format.cvnprefs")), expected);
}

TEST(PLPR_Store, damaged_files_read_as_missing_and_are_left_alone)
{
    CvnTestTemp tmp;
    PLPR_Store store(tmp.path().toStdString());
    ASSERT_TRUE(store.Set(u"g", PLPR_Value::FromText(u"v")));
    const QString path = tmp.file("g.cvnprefs");
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // The first case is cut from the file Set has just written, so the table must be built before
    // the loop overwrites that file. The last four are well-formed JSON with one thing wrong each;
    // "ABC", for instance, has three hex digits, which cannot make whole bytes.
    const Case cases[] = {
        {"truncated", readFile(path).left(20)},
        {"not json", "\x01\x02garbage"},
        {"wrong version", "{\"group\":\"g\",\"value\":{\"text\":\"v\"},\"version\":99}"},
        {"unknown kind", "{\"group\":\"g\",\"value\":{\"colour\":\"v\"},\"version\":1}"},
        {"odd hex", "{\"group\":\"g\",\"value\":{\"data\":\"ABC\"},\"version\":1}"},
        {"another group's file", "{\"group\":\"h\",\"value\":{\"text\":\"v\"},\"version\":1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        PLPR_Value got;
        EXPECT_FALSE(store.Get(u"g", got));
        // A failed read must neither repair nor delete the file: its bytes stay as they were.
        EXPECT_EQ(readFile(path), c.bytes);
    }
}

TEST(PLPR_Store, writes_replace_the_whole_file_and_leave_no_temporary_behind)
{
    CvnTestTemp tmp;
    PLPR_Store store(tmp.path().toStdString());
    // A long value comes first, then a very short one: were the file overwritten without being cut
    // to size, the tail of the 5000 letters would remain and spoil it.
    ASSERT_TRUE(store.Set(u"g", PLPR_Value::FromText(std::u16string(5000, u'a'))));
    ASSERT_TRUE(store.Set(u"g", PLPR_Value::FromNumber(1)));
    PLPR_Value got;
    ASSERT_TRUE(store.Get(u"g", got));
    EXPECT_EQ(got.kind(), PLPR_Value::Number);
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"g.cvnprefs"});
}

TEST(PLPR_Store, remove_and_remove_all)
{
    CvnTestTemp tmp;
    PLPR_Store store(tmp.path().toStdString());
    store.Set(u"a", PLPR_Value::FromNumber(1));
    store.Set(u"b", PLPR_Value::FromNumber(2));
    EXPECT_TRUE(store.Remove(u"a"));
    // Removing a group that was never stored counts as success, so callers need not look first.
    EXPECT_TRUE(store.Remove(u"never"));
    EXPECT_EQ(store.Keys(), std::vector<std::u16string>{u"b"});
    EXPECT_TRUE(store.RemoveAll());
    EXPECT_TRUE(store.Keys().empty());
}

TEST(PLPR_Store, long_group_names_get_a_digest_file_name)
{
    CvnTestTemp tmp;
    PLPR_Store store(tmp.path().toStdString());
    // Even as plain UTF-8 this name takes 800 bytes (400 characters of two bytes), more than the
    // 255 that common Linux file systems allow for a file name.
    const std::u16string group(400, u'\u00E9');
    ASSERT_TRUE(store.Set(group, PLPR_Value::FromNumber(7)));
    PLPR_Value got;
    ASSERT_TRUE(store.Get(group, got));
    EXPECT_EQ(got.number(), 7);
    // A digest cannot be turned back into the name, so Keys has to get the full name from
    // somewhere other than the file name.
    EXPECT_EQ(store.Keys(), std::vector<std::u16string>{group});
}

TEST(PLPR_Store, a_store_in_an_unwritable_place_reports_so)
{
    PLPR_Store nowhere("");
    EXPECT_FALSE(nowhere.IsWritable());
    EXPECT_FALSE(nowhere.Set(u"g", PLPR_Value::FromNumber(1)));
    CvnTestTemp tmp;
    // None of the three folders needs to exist: the nearest existing parent decides.
    EXPECT_TRUE(PLPR_Store(tmp.file("not/yet/there").toStdString()).IsWritable());
}

namespace {

// The end of a batch writes from several threads.
std::atomic<int> g_writes{0};
// Counts every call, failed ones included, and writes straight into the named file. Any result
// other than 0 tells the store that the write failed.
int CountingWriter(const std::string& path, const void* data, std::size_t size, bool)
{
    ++g_writes;
    QFile f(QFile::decodeName(path.c_str()));
    return f.open(QIODevice::WriteOnly) && f.write(static_cast<const char*>(data), qint64(size)) == qint64(size) ? 0
                                                                                                                 : 5;
}

// A store folder whose file writes are counted while the test runs.
class PLPR_StoreWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_writes = 0;
        PLPR_Store::SetFileWriter(&CountingWriter, nullptr);
    }
    void TearDown() override { PLPR_Store::SetFileWriter(nullptr, nullptr); }

    CvnTestTemp tmp;
    // Must stay declared after tmp: members are initialised in the order of declaration, and this
    // one is made from it.
    const std::string folder = tmp.file("prefs").toStdString();
};

} // namespace

TEST_F(PLPR_StoreWrites, a_batch_writes_each_changed_group_once_when_it_ends)
{
    PLPR_Store store(folder);
    ASSERT_TRUE(store.Set(u"kept", PLPR_Value::FromText(u"old")));
    ASSERT_TRUE(store.Set(u"gone", PLPR_Value::FromText(u"x")));
    EXPECT_EQ(g_writes, 2);

    store.BeginBatch();
    // The second BeginBatch makes the depth 2, so the first EndBatch below only brings it back to
    // 1 and must not write.
    store.BeginBatch();
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(store.Set(u"busy", PLPR_Value::FromNumber(i)));
    ASSERT_TRUE(store.Set(u"kept", PLPR_Value::FromText(u"new")));
    ASSERT_TRUE(store.Remove(u"gone"));
    PLPR_Value got;
    // Reads inside the batch see the pending values: the last of the 50 writes (49) wins, and the
    // removed group is gone although its file still exists.
    ASSERT_TRUE(store.Get(u"busy", got));
    EXPECT_EQ(got.number(), 49);
    EXPECT_FALSE(store.Get(u"gone", got));
    auto keys = store.Keys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"busy", u"kept"}));
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(g_writes, 2) << "the inner batch ended: nothing written yet";
    // A fresh store sees only the disk, which shows that the batch is still held in memory.
    EXPECT_FALSE(PLPR_Store(folder).Get(u"busy", got));

    EXPECT_TRUE(store.EndBatch());
    // Two writes from before plus one each for "busy" and "kept". The 50 changes to "busy" count
    // once, and removing "gone" does not go through the writer.
    EXPECT_EQ(g_writes, 4) << "one write each for the two changed groups";
    PLPR_Store reread(folder);
    ASSERT_TRUE(reread.Get(u"busy", got));
    EXPECT_EQ(got.number(), 49);
    ASSERT_TRUE(reread.Get(u"kept", got));
    EXPECT_EQ(got.text(), u"new");
    EXPECT_FALSE(reread.Get(u"gone", got));
}

TEST_F(PLPR_StoreWrites, a_group_saved_again_unchanged_is_not_rewritten)
{
    PLPR_Store store(folder);
    ASSERT_TRUE(store.Set(u"keys", PLPR_Value::FromText(u"Ctrl+S")));
    ASSERT_TRUE(store.Set(u"size", PLPR_Value::FromNumber(12)));
    EXPECT_EQ(g_writes, 2);

    // The comparison with what is stored applies to a lone Set as well as to a batch, and skipping
    // the write still answers true.
    ASSERT_TRUE(store.Set(u"keys", PLPR_Value::FromText(u"Ctrl+S")));
    store.BeginBatch();
    ASSERT_TRUE(store.Set(u"size", PLPR_Value::FromNumber(12)));
    ASSERT_TRUE(store.Set(u"keys", PLPR_Value::FromText(u"Ctrl+S")));
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(g_writes, 2) << "nothing changed, nothing written";

    ASSERT_TRUE(store.Set(u"size", PLPR_Value::FromNumber(13)));
    EXPECT_EQ(g_writes, 3);
    PLPR_Value got;
    ASSERT_TRUE(PLPR_Store(folder).Get(u"size", got));
    EXPECT_EQ(got.number(), 13);
}

TEST(PLPR_Store, what_a_batch_left_pending_is_written_when_the_store_goes)
{
    CvnTestTemp tmp;
    const std::string folder = tmp.file("prefs").toStdString();
    {
        PLPR_Store store(folder);
        // Left without its EndBatch on purpose: the destructor at the end of the block has to
        // write the value.
        store.BeginBatch();
        ASSERT_TRUE(store.Set(u"late", PLPR_Value::FromText(u"v")));
    }
    PLPR_Value got;
    EXPECT_TRUE(PLPR_Store(folder).Get(u"late", got));
}

TEST(PLPR_Store, inside_a_reading_scope_a_group_is_read_once_and_its_own_writes_are_seen)
{
    CvnTestTemp tmp;
    PLPR_Store store(tmp.path().toStdString());
    // Stands for another writer on the same folder; the two stores know of each other only through
    // the files.
    PLPR_Store other(tmp.path().toStdString());
    ASSERT_TRUE(store.Set(u"kept", PLPR_Value::FromNumber(1)));
    PLPR_Value got;
    store.BeginReading();
    store.BeginReading();
    ASSERT_TRUE(store.Get(u"kept", got));
    // Asking for the missing group matters: the scope remembers that there was no file, and so
    // still answers false after the other store has created one.
    EXPECT_FALSE(store.Get(u"absent", got));
    // Another writer's files are not read again inside the scope...
    ASSERT_TRUE(other.Set(u"kept", PLPR_Value::FromNumber(2)));
    ASSERT_TRUE(other.Set(u"absent", PLPR_Value::FromNumber(3)));
    ASSERT_TRUE(store.Get(u"kept", got));
    EXPECT_EQ(got.number(), 1);
    EXPECT_FALSE(store.Get(u"absent", got));
    store.EndReading();
    ASSERT_TRUE(store.Get(u"kept", got));
    EXPECT_EQ(got.number(), 1) << "the outer scope still holds";
    // ...but what this store writes or removes is.
    ASSERT_TRUE(store.Set(u"absent", PLPR_Value::FromNumber(4)));
    // The scope had remembered "absent" as missing; the store's own write must replace that
    // memory, or this read would fail.
    ASSERT_TRUE(store.Get(u"absent", got));
    EXPECT_EQ(got.number(), 4);
    ASSERT_TRUE(store.Remove(u"kept"));
    EXPECT_FALSE(store.Get(u"kept", got));
    store.EndReading();
    // The store itself removed "kept" inside the scope. Reading 5 now shows that the remembered
    // removal was dropped along with the scope.
    ASSERT_TRUE(other.Set(u"kept", PLPR_Value::FromNumber(5)));
    ASSERT_TRUE(store.Get(u"kept", got));
    EXPECT_EQ(got.number(), 5) << "after the scope every read goes to the file";
}

TEST(PLPR_Store, entries_set_one_by_one_in_a_batch_write_the_group_once_as_a_whole_dictionary_would)
{
    CvnTestTemp tmp;
    const std::string byEntry = tmp.file("by-entry").toStdString();
    const std::string whole = tmp.file("whole").toStdString();
    PLPR_Value::Dict shortcuts;
    // Letter and digit together make each of the 300 names unique: i = 28 gives "actionC1" with
    // "Ctrl+C". Every third value is an empty text, which must be kept as an entry and not be
    // taken for a missing one.
    for (int i = 0; i < 300; ++i)
        shortcuts[u"action" + std::u16string(1, char16_t(u'A' + i % 26)) + std::u16string(1, char16_t(u'0' + i / 26))] =
            PLPR_Value::FromText(i % 3 ? u"Ctrl+" + std::u16string(1, char16_t(u'A' + i % 26)) : u"");
    {
        // The reference: the same dictionary stored in one go, for the comparison of the files
        // below.
        PLPR_Store store(whole);
        ASSERT_TRUE(store.Set(u"Shortcut", PLPR_Value::FromDictionary(shortcuts)));
        ASSERT_TRUE(store.Set(u"Window", PLPR_Value::FromNumber(3)));
    }

    PLPR_Store::SetFileWriter(&CountingWriter, nullptr);
    g_writes = 0;
    PLPR_Store store(byEntry);
    // Stored before: one entry the batch keeps, and a group that was no dictionary.
    ASSERT_TRUE(store.SetEntry(u"Shortcut", shortcuts.begin()->first, shortcuts.begin()->second));
    ASSERT_TRUE(store.Set(u"Window", PLPR_Value::FromText(u"not a dictionary")));
    ASSERT_TRUE(store.Set(u"Gone", PLPR_Value::FromText(u"x")));
    // Starts again from zero so that the three writes that prepared the folder are not counted.
    g_writes = 0;
    store.BeginBatch();
    // Skips the first entry, which is already on disk. The batch has to start from the stored
    // dictionary, or that entry would be lost.
    for (auto it = std::next(shortcuts.begin()); it != shortcuts.end(); ++it)
        ASSERT_TRUE(store.SetEntry(u"Shortcut", it->first, it->second));
    ASSERT_TRUE(store.SetEntry(u"Window", u"left", PLPR_Value::FromNumber(1)));
    ASSERT_TRUE(store.Remove(u"Gone"));
    // After a removal in the same batch the entry goes into an empty dictionary; the old text "x"
    // must not come back from the file.
    ASSERT_TRUE(store.SetEntry(u"Gone", u"back", PLPR_Value::FromNumber(2)));
    PLPR_Value got;
    ASSERT_TRUE(store.Get(u"Shortcut", got));
    EXPECT_EQ(got, PLPR_Value::FromDictionary(shortcuts)) << "the batch reads back what it holds";
    EXPECT_EQ(g_writes, 0);
    EXPECT_TRUE(store.EndBatch());
    // Shortcut, Window and Gone, however many entries each of them received.
    EXPECT_EQ(g_writes, 3) << "one write a group";
    PLPR_Store::SetFileWriter(nullptr, nullptr);

    const auto bytes = [](const std::string& folder, const char* file) {
        QFile f(QString::fromStdString(folder) + "/" + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The helper answers an empty array for a file it cannot open, so without this check two
    // missing files would compare as equal.
    EXPECT_FALSE(bytes(byEntry, "Shortcut.cvnprefs").isEmpty());
    EXPECT_EQ(bytes(byEntry, "Shortcut.cvnprefs"), bytes(whole, "Shortcut.cvnprefs"));
    PLPR_Store reread(byEntry);
    ASSERT_TRUE(reread.Get(u"Window", got));
    EXPECT_EQ(got, PLPR_Value::FromDictionary({{u"left", PLPR_Value::FromNumber(1)}}));
    ASSERT_TRUE(reread.Get(u"Gone", got));
    EXPECT_EQ(got, PLPR_Value::FromDictionary({{u"back", PLPR_Value::FromNumber(2)}}));
}

namespace {
// Guarded by g_syncedLock: the writer runs on several threads, and a vector must not grow from two
// of them at once.
std::vector<bool> g_folderSyncedWithFile;
std::vector<std::string> g_foldersSynced;
std::mutex g_syncedLock;
int WriterLeavingFolders(const std::string& path, const void* data, std::size_t size, bool syncFolder)
{
    {
        // The lock covers only the note, not the write after it, so the files can still be written
        // side by side.
        const std::lock_guard<std::mutex> lock(g_syncedLock);
        g_folderSyncedWithFile.push_back(syncFolder);
    }
    return CountingWriter(path, data, size, syncFolder);
}
// Takes no lock: the end of a batch calls it once, after its writes are done.
int FolderSyncer(const std::string& folder)
{
    g_foldersSynced.push_back(folder);
    return 0;
}
} // namespace

TEST(PLPR_Store, a_batch_flushes_its_folder_once_after_the_groups_it_wrote)
{
    CvnTestTemp tmp;
    const std::string folder = tmp.file("prefs").toStdString();
    PLPR_Store::SetFileWriter(&WriterLeavingFolders, &FolderSyncer);
    g_folderSyncedWithFile.clear();
    g_foldersSynced.clear();
    PLPR_Store store(folder);
    ASSERT_TRUE(store.Set(u"alone", PLPR_Value::FromNumber(1)));
    EXPECT_EQ(g_folderSyncedWithFile, std::vector<bool>{true}) << "a write on its own flushes its folder itself";
    EXPECT_TRUE(g_foldersSynced.empty());

    g_folderSyncedWithFile.clear();
    store.BeginBatch();
    for (const char16_t* group : {u"one", u"two", u"three"})
        ASSERT_TRUE(store.Set(group, PLPR_Value::FromText(group)));
    // The same value as on disk, so the batch of four groups comes to three writes.
    ASSERT_TRUE(store.Set(u"alone", PLPR_Value::FromNumber(1)));
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(g_folderSyncedWithFile, std::vector<bool>(3, false)) << "the unchanged group is not written";
    EXPECT_EQ(g_foldersSynced, std::vector<std::string>{folder});

    g_foldersSynced.clear();
    // The batch holds one group whose value is already stored: no file is written, so the syncer
    // must not be called either.
    store.BeginBatch();
    ASSERT_TRUE(store.Set(u"one", PLPR_Value::FromText(u"one")));
    EXPECT_TRUE(store.EndBatch());
    EXPECT_TRUE(g_foldersSynced.empty()) << "nothing written, nothing to flush";
    PLPR_Store::SetFileWriter(nullptr, nullptr);

    PLPR_Value got;
    ASSERT_TRUE(PLPR_Store(folder).Get(u"three", got));
    EXPECT_EQ(got.text(), u"three");
}

namespace {
// Each write waits until as many writes as the batch holds are under way
// (or, were they one after another, gives up after a long while and says so).
struct WritesUnderWay
{
    // Guards the fields below, which the writer threads and the folder syncer both use.
    std::mutex lock;
    std::condition_variable changed;
    int underWay = 0;
    int expected = 0;
    int metTheOthers = 0;
    bool gaveUp = false;
    int folderSyncsBeforeTheLast = 0;
    int written = 0;
} g_underWay;
int WriterWaitingForTheOthers(const std::string& path, const void* data, std::size_t size, bool syncFolder)
{
    std::unique_lock<std::mutex> lock(g_underWay.lock);
    // Counts the writes begun and is never lowered, so a thread that wakes late still finds the
    // condition true.
    ++g_underWay.underWay;
    g_underWay.changed.notify_all();
    // Waiting releases the lock, which lets the next write enter. With five expected, the first
    // four wait at counts 1 to 4 and the fifth raises it to 5 and frees them all. Were the writes
    // made in turn, the first would give up after 20 seconds and set gaveUp, and the others would
    // then not wait at all.
    if (!g_underWay.gaveUp && g_underWay.changed.wait_for(lock, std::chrono::seconds(20), [] {
            return g_underWay.underWay >= g_underWay.expected;
        }))
        ++g_underWay.metTheOthers;
    else
        g_underWay.gaveUp = true;
    // Released during the write itself, so the threads do not queue up behind one another here.
    lock.unlock();
    const int result = CountingWriter(path, data, size, syncFolder);
    lock.lock();
    ++g_underWay.written;
    // A path named "fails" stands for a disk that refuses the file.
    return path.find("fails") == std::string::npos ? result : 28;
}
int FolderSyncAfterTheWrites(const std::string&)
{
    const std::lock_guard<std::mutex> lock(g_underWay.lock);
    // Fewer writes finished than the batch holds means that the folder was flushed too early.
    if (g_underWay.written < g_underWay.expected)
        ++g_underWay.folderSyncsBeforeTheLast;
    return 0;
}
} // namespace

TEST(PLPR_Store, a_batch_writes_its_groups_side_by_side_and_flushes_the_folder_after_the_last)
{
    CvnTestTemp tmp;
    const std::string folder = tmp.file("prefs").toStdString();
    PLPR_Store::SetFileWriter(&WriterWaitingForTheOthers, &FolderSyncAfterTheWrites);
    // Must equal the number of groups in the batch: with a higher number the writes would wait for
    // one that never comes.
    g_underWay.expected = 5;
    PLPR_Store store(folder);
    store.BeginBatch();
    for (const char16_t* group : {u"one", u"two", u"three", u"fails", u"five"})
        ASSERT_TRUE(store.Set(group, PLPR_Value::FromText(group)));
    // One failed file makes the whole answer false, yet the other four groups must still reach the
    // disk, as the reads below check.
    EXPECT_FALSE(store.EndBatch()) << "one file could not be written";
    PLPR_Store::SetFileWriter(nullptr, nullptr);
    EXPECT_EQ(g_underWay.metTheOthers, 5) << "each write was under way while the others were";
    EXPECT_EQ(g_underWay.folderSyncsBeforeTheLast, 0);
    PLPR_Store reread(folder);
    PLPR_Value got;
    // "fails" is left out: its writer did put the bytes down before reporting an error, so what
    // its file holds proves nothing.
    for (const char16_t* group : {u"one", u"two", u"three", u"five"}) {
        ASSERT_TRUE(reread.Get(group, got));
        EXPECT_EQ(got.text(), group);
    }
}
