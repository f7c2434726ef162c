/*
 * Checks the drawings of a level: how they are numbered and named, how a record states whether it
 * has a file, and when content is read or written. Tests spell a stored record with
 * ProjectDrawingRecord, load it into a record that a level inserted, and then ask for the drawing,
 * which is what triggers the file read. Storing a record with content puts its file into the save
 * log, and the file appears on disk after Execute. The fixtures set up the settings, signing data
 * and missing-file report afresh for each test, since the process shares them.
 */
#include "Service/Scene/AS_CommonDrawingLevel.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Geometry/Deform/GR_DeformedDrawingInfoCache.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Bitmap/FakeBitmapSystem.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/CvnTestSpec.h"
#include "TestSupport/Persistence/CvnTestBytes.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>

namespace {

// Storing is more than a way to get bytes: a record with content also saves its drawing, so
// callers that expect a file hold the save log around the call. With stream1 the content goes into
// the bytes themselves instead.
Bytes DrawingRecordBytes(const AS_DopeSheetDrawingObj& record, bool stream1 = false)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, stream1);
    record.Store(out);
    return BytesOf(mem);
}

// A record as a project stores it: suffix, id, lock, extra value, file flag.
Bytes ProjectDrawingRecord(const std::u16string& suffix, int id, bool locked, bool hasFile)
{
    // The layout at the default store version, without template ids. The 4-byte extra value is 0
    // here, and the last byte is only the record's claim: the helper puts no file on disk.
    Bytes b;
    appendString(b, suffix);
    appendLE(b, std::uint32_t(id), 4);
    b.push_back(locked ? 1 : 0);
    appendLE(b, 0, 4);
    b.push_back(hasFile ? 1 : 0);
    return b;
}

} // namespace

struct DrawingFiles : ::testing::Test
{
    CvnTestTemp temp;
    RecordingMessageHandler boxes;
    AS_CommonVectorDrawingLevel common{UT_String("Walk"), 2001};

    void SetUp() override
    {
        // Settings are static, so leftovers of another test are cleared before the extension is
        // set.
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eDrawingExtension] = UT_String("qvd");
        // A drawing file missing in an earlier test would otherwise have used up the single
        // report.
        AS_DopeSheetDrawingObj::ResetMissingFileReport();
        common.SetRoot(Spec(temp.path()));
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    }
    void TearDown() override
    {
        UT_Config<UT_ConfigCore>::Reset();
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
    }
};

// The pictures of an image element, in the scene folder's "Bitmap".
struct PictureFiles : DrawingFiles
{
    FakeBitmapSystem bitmaps;

    // A picture of the size with its top-left pixel red, the rest blue.
    static QImage Picture(int width, int height)
    {
        // The one red pixel makes the picture unsymmetrical, so a flip or mirror on reading shows.
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(qRgb(0, 0, 255));
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        return picture;
    }
    // The picture's file as a saved project holds it (the fake bitmap system
    // reads PNG bytes whatever the extension), and its record's bytes.
    Bytes Saved(const char* suffix, int id, const QImage& picture)
    {
        // Saving an image does not create folders, so Bitmap has to exist first. The file name
        // starts with single.png, so a test must give its level that very name to find it.
        QDir().mkpath(temp.file("Bitmap"));
        EXPECT_TRUE(picture.save(temp.file(QStringLiteral("Bitmap/single.png-%1.tga").arg(suffix)), "PNG"));
        return ProjectDrawingRecord(UT_String(suffix).ToQString().toStdU16String(), id, false, true);
    }
    // The record read back by a new element over the same folder.
    static AS_DopeSheetDrawingObj* Reread(AS_CommonBitmapDrawingLevel& level, int id, const Bytes& bytes)
    {
        // The record has to be inserted before it is loaded: it is through its level that it finds
        // the folder and the file. Load takes the fields only; the picture is read when asked for,
        // after this stream is gone.
        AS_DopeSheetDrawingObj* record = level.InsertDrawing(id);
        DB_MemFile mem;
        Append(mem, bytes);
        CPersistentStore in(&mem, false);
        record->Load(in);
        return record;
    }
    static QImage PictureOf(AS_DopeSheetDrawingObj* record)
    {
        // GetDrawingObj reads the file on first use. Wherever the chain breaks, the null image
        // comes back with size 0 by 0, so a size check in the test fails plainly.
        auto* drawing = record ? dynamic_cast<GR_BitmapDrawingObj*>(record->GetDrawingObj()) : nullptr;
        QImage out;
        if (drawing && drawing->GetBitmap() && drawing->GetBitmap()->GetBitmap())
            BM_Util::Convert(*drawing->GetBitmap()->GetBitmap(), out);
        return out;
    }
};

TEST_F(PictureFiles, a_saved_picture_is_read_back_by_the_element_of_a_reopened_project)
{
    const Bytes written = Saved("1", 1002, Picture(6, 4));
    ASSERT_TRUE(QFile::exists(temp.file("Bitmap/single.png-1.tga")));
    AS_CommonBitmapDrawingLevel back(UT_String("single.png"), 2002);
    back.SetRoot(Spec(temp.path()));
    const QImage read = PictureOf(Reread(back, 1002, written));
    ASSERT_EQ(read.size(), QSize(6, 4));
    EXPECT_EQ(read.pixel(0, 0), qRgb(255, 0, 0)) << "the top-left pixel stays at the top left";
    EXPECT_EQ(read.pixel(5, 3), qRgb(0, 0, 255));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PictureFiles, pictures_that_cannot_be_read_are_told_once_per_element_and_stay_claimed)
{
    Bytes records[3];
    for (int i = 0; i < 3; ++i)
        records[i] = Saved(std::to_string(i + 1).c_str(), 1002 + i, Picture(6, 4));
    // The files are there but hold no picture any decoder reads.
    for (int i = 1; i <= 3; ++i) {
        QFile damaged(temp.file(QStringLiteral("Bitmap/single.png-%1.tga").arg(i)));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a picture");
    }
    AS_CommonBitmapDrawingLevel back(UT_String("single.png"), 2002);
    back.SetRoot(Spec(temp.path()));
    for (int i = 0; i < 3; ++i) {
        AS_DopeSheetDrawingObj* record = Reread(back, 1002 + i, records[i]);
        EXPECT_EQ(record->GetDrawingObj(), nullptr);
        EXPECT_EQ(record->GetDrawingObj(), nullptr) << "not read again";
        // Unlike a missing file, an unreadable one keeps its claim; dropping it would cut the next
        // save loose from a file that still exists.
        EXPECT_TRUE(record->HasFile()) << "a save keeps the file it could not read";
        // Taken before the store, because the store hands its files to this log.
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        EXPECT_EQ(DrawingRecordBytes(*record), records[i]);
        EXPECT_TRUE(journal->Execute());
    }
    ASSERT_EQ(boxes.shown.size(), 1u) << "one report for the element, not one per drawing";
    EXPECT_NE(boxes.shown[0].text.utf8().find("single.png-1.tga"), std::string::npos) << boxes.shown[0].text.utf8();
    EXPECT_NE(boxes.shown[0].text.utf8().find("[E1010]"), std::string::npos);
}

TEST_F(PictureFiles, a_picture_saved_unclaimed_by_an_earlier_run_is_found_again_by_its_name)
{
    // Only the file is wanted here; the record returned, which claims it, is ignored.
    Saved("1", 1002, Picture(6, 4));
    AS_CommonBitmapDrawingLevel back(UT_String("single.png"), 2002);
    back.SetRoot(Spec(temp.path()));
    // A record that a run which could not read the picture stored.
    const Bytes unclaimed = ProjectDrawingRecord(u"1", 1002, false, false);
    // The claim is 0, yet a bitmap level looks for single.png-1.tga by name and takes it, after
    // which the record claims it.
    AS_DopeSheetDrawingObj* record = Reread(back, 1002, unclaimed);
    EXPECT_EQ(PictureOf(record).size(), QSize(6, 4));
    EXPECT_TRUE(record->HasFile());
    // Without a file of its name it stays empty, silently.
    AS_DopeSheetDrawingObj* other = Reread(back, 1003, ProjectDrawingRecord(u"2", 1003, false, false));
    EXPECT_EQ(other->GetDrawingObj(), nullptr);
    EXPECT_FALSE(other->HasFile());
    EXPECT_TRUE(boxes.shown.empty());
    // Vector drawings keep the rule that a record without a claim has none.
    AS_DopeSheetDrawingObj* drawn = common.InsertDrawing(1004);
    drawn->SetNameSuffix(UT_String("1"));
    drawn->SetDrawingObj(new GR_VectorDrawingObj);
    {
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        DrawingRecordBytes(*drawn);
        EXPECT_TRUE(journal->Execute());
    }
    AS_CommonVectorDrawingLevel vectors(UT_String("Walk"), 2001);
    vectors.SetRoot(Spec(temp.path()));
    AS_DopeSheetDrawingObj* vector = vectors.InsertDrawing(1004);
    DB_MemFile mem;
    Append(mem, ProjectDrawingRecord(u"1", 1004, false, false));
    CPersistentStore in(&mem, false);
    vector->Load(in);
    EXPECT_EQ(vector->GetDrawingObj(), nullptr);
}

TEST(AS_CommonDrawingLevel, drawing_ids_count_up_from_1002_and_on_from_a_loaded_last_id)
{
    AS_CommonVectorDrawingLevel common(UT_String("Walk"), 2001);
    EXPECT_EQ(common.CreateDrawing()->GetDrawingId(), 1002);
    EXPECT_EQ(common.CreateDrawing()->GetDrawingId(), 1003);

    Bytes b;
    appendString(b, u"Walk");
    appendLE(b, 0, 4);
    appendLE(b, 2001, 4);
    // The last id used, then the number of drawings, then the drawing's id ahead of its record.
    appendLE(b, 1500, 4);
    appendLE(b, 1, 4);
    appendLE(b, 1500, 4);
    for (std::uint8_t byte : ProjectDrawingRecord(u"1", 1500, false, false))
        b.push_back(byte);
    DB_MemFile mem;
    Append(mem, b);
    CPersistentStore in(&mem, false);
    AS_CommonVectorDrawingLevel loaded;
    loaded.Load(in);
    EXPECT_EQ(loaded.CreateDrawing()->GetDrawingId(), 1501);
    ASSERT_NE(loaded.GetDrawing(UT_String("1")), nullptr);

    DB_MemFile again;
    CPersistentStore out(&again, false);
    // A fresh level for the round trip, since loaded has gained drawing 1501 and would not store
    // the same bytes.
    AS_CommonVectorDrawingLevel reread;
    {
        DB_MemFile source;
        Append(source, b);
        CPersistentStore in2(&source, false);
        reread.Load(in2);
    }
    reread.Store(out);
    EXPECT_EQ(BytesOf(again), b);
    // No shortened form of the bytes may load; the helper lists the lengths that did.
    EXPECT_EQ(TruncationsAccepted(b, [](CPersistentStore& s) { AS_CommonVectorDrawingLevel().Load(s); }),
              std::vector<std::size_t>{});
}

TEST(AS_CommonDrawingLevel, the_next_drawing_name_follows_the_largest_number)
{
    AS_CommonVectorDrawingLevel common(UT_String("Walk"), 1);
    EXPECT_EQ(common.GetNextDrawingName(), UT_String("1"));
    // Numbers are compared as numbers and other suffixes are ignored: the largest is 10, so the
    // next is 11. Comparing text would put 2 above 10, and counting drawings would give 5.
    for (const char* suffix : {"1", "2", "A", "10"})
        common.CreateDrawing()->SetNameSuffix(UT_String(suffix));
    EXPECT_EQ(common.GetNextDrawingName(), UT_String("11"));
    // Lookup ignores case, but the name keeps the case it was given.
    EXPECT_EQ(common.GetDrawing(UT_String("a"))->GetNameSuffix(), UT_String("A"));
}

TEST(AS_CommonDrawingLevel, the_next_drawing_name_follows_renames_deletions_and_reloads_between_askings)
{
    AS_CommonVectorDrawingLevel common(UT_String("Walk"), 1);
    std::vector<AS_DopeSheetDrawingObj*> made;
    for (int i = 1; i <= 5; ++i)
        made.push_back(common.CreateDrawing());
    EXPECT_EQ(made.back()->GetNameSuffix(), UT_String("5"));
    EXPECT_EQ(common.GetNextDrawingName(), UT_String("6"));
    // 2b does not count as a number, so 4 is now the largest.
    made[4]->SetNameSuffix(UT_String("2b"));
    EXPECT_EQ(common.GetNextDrawingName(), UT_String("5")) << "the largest renamed down";
    made[1]->Rename(UT_String("40"));
    EXPECT_EQ(common.GetNextDrawingName(), UT_String("41")) << "one renamed up";
    // Leaves 1, 3, 4 and 2b. The pointer made[1] is not used after this.
    common.DeleteDrawing(made[1]->GetDrawingId());
    EXPECT_EQ(common.GetNextDrawingName(), UT_String("5")) << "the largest deleted";
    common.DeleteDrawing(made[0]->GetDrawingId());
    EXPECT_EQ(common.GetNextDrawingName(), UT_String("5")) << "a smaller one deleted";

    // A record read again in place under another suffix.
    {
        DB_MemFile bytes;
        // Drawing 4 becomes 70 through Load and not through a rename; a remembered largest number
        // has to notice this path too.
        Append(bytes, ProjectDrawingRecord(u"70", made[3]->GetDrawingId(), false, false));
        CPersistentStore in(&bytes, false);
        made[3]->Load(in);
    }
    EXPECT_EQ(common.GetNextDrawingName(), UT_String("71"));

    // A copy outside the level renamed changes nothing of it.
    AS_DopeSheetDrawingObj copy(*made[2]);
    copy.SetNameSuffix(UT_String("900"));
    EXPECT_EQ(common.GetNextDrawingName(), UT_String("71"));
}

TEST_F(DrawingFiles, asking_whether_a_file_exists_makes_the_drawing_folder_and_answers_false)
{
    // The question itself creates the folder, so no save has to come first.
    EXPECT_FALSE(common.FileExists(UT_String("Walk-1")));
    EXPECT_TRUE(QDir(temp.file("Drawing")).exists());
    PL_FileSpec path;
    ASSERT_TRUE(common.GetFullFileSpec(UT_String("Walk-1"), path));
    EXPECT_EQ(path.GetFilePath(), UT_String(temp.file("Drawing/Walk-1.qvd")));
}

TEST_F(DrawingFiles, a_name_that_could_leave_the_scene_folder_gives_no_path)
{
    // Both kinds of slash are refused whatever the platform, as are the two dot names and an empty
    // name.
    for (const char* name : {"../x", "a/b", "a\\b", ".", "..", ""}) {
        PL_FileSpec path;
        EXPECT_FALSE(common.GetFullFileSpec(UT_String(name), path)) << name;
        EXPECT_FALSE(common.FileExists(UT_String(name))) << name;
        // Deleting has to refuse as well, or such a name could remove files elsewhere.
        EXPECT_FALSE(common.DeleteDrawingFiles(UT_String(name))) << name;
    }
}

TEST_F(DrawingFiles, a_missing_drawing_file_is_reported_once_per_process)
{
    for (int i = 0; i < 2; ++i) {
        AS_DopeSheetDrawingObj* record = common.InsertDrawing(1002 + i);
        DB_MemFile mem;
        Append(mem, ProjectDrawingRecord(u"1", 1002 + i, false, true));
        CPersistentStore in(&mem, false);
        record->Load(in);
        // The claim stands until somebody asks for the content; the failed read then withdraws it.
        EXPECT_TRUE(record->HasFile());
        EXPECT_EQ(record->GetDrawingObj(), nullptr);
        EXPECT_FALSE(record->HasFile());
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.utf8().find("Walk-1"), std::string::npos);
    EXPECT_NE(boxes.shown[0].text.utf8().find("[E1002]"), std::string::npos);
}

TEST_F(DrawingFiles, with_setting_61_false_the_missing_file_goes_to_the_debug_output)
{
    // Has to be set before the drawing is asked for, since that is when the report is made.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eReportMissingDrawings] = false;
    AS_DopeSheetDrawingObj* record = common.InsertDrawing(1002);
    DB_MemFile mem;
    Append(mem, ProjectDrawingRecord(u"1", 1002, false, true));
    CPersistentStore in(&mem, false);
    record->Load(in);
    EXPECT_EQ(record->GetDrawingObj(), nullptr);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DrawingFiles, content_is_saved_with_the_store_and_loads_on_first_use)
{
    AS_DopeSheetDrawingObj* record = common.CreateDrawing();
    record->SetNameSuffix(UT_String("1"));
    record->SetDrawingObj(new GR_VectorDrawingObj);
    Bytes written;
    {
        // The log lives in this block alone, so the file is finished before the second level reads
        // it.
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        written = DrawingRecordBytes(*record);
        EXPECT_TRUE(journal->Execute());
    }
    // The bytes were taken before Execute ran, so the record claims its file while the file is
    // still waiting.
    EXPECT_EQ(written, ProjectDrawingRecord(u"1", 1002, false, true));
    EXPECT_TRUE(QFile::exists(temp.file("Drawing/Walk-1.qvd")));

    AS_CommonVectorDrawingLevel back(UT_String("Walk"), 2001);
    back.SetRoot(Spec(temp.path()));
    AS_DopeSheetDrawingObj* loaded = back.InsertDrawing(1002);
    DB_MemFile mem;
    Append(mem, written);
    CPersistentStore in(&mem, false);
    loaded->Load(in);
    EXPECT_EQ(loaded->GetLoadedDrawingObj(), nullptr) << "not before it is asked for";
    ASSERT_NE(loaded->GetDrawingObj(), nullptr);
    EXPECT_FALSE(loaded->GetDrawingObj()->IsDrawingModified());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DrawingFiles, a_store_claims_a_file_only_where_it_wrote_or_found_one_so_no_reader_finds_it_missing)
{
    enum class Start { NothingDrawn, FreshContent, DrawnContent };
    struct Case
    {
        const char* name;
        Start start;
        bool hasFile;
    };
    const Case cases[] = {
        {"a drawing with nothing drawn yet has no file", Start::NothingDrawn, false},
        {"fresh content is written though it was never changed", Start::FreshContent, true},
        {"drawn content is written", Start::DrawnContent, true},
    };
    for (const Case& c : cases) {
        // Reported once per process, so without this a report in one case would hide one in the
        // next.
        AS_DopeSheetDrawingObj::ResetMissingFileReport();
        AS_DopeSheetDrawingObj* record = common.CreateDrawing();
        // Suffixes 1, 2 and 3 come from the enum, which gives each case a file of its own.
        record->SetNameSuffix(UT_String(QString::number(int(c.start) + 1)));
        if (c.start == Start::FreshContent)
            record->CreateDrawing();
        else if (c.start == Start::DrawnContent)
            record->SetDrawingObj(new GR_VectorDrawingObj);
        const bool inMemory = record->GetLoadedDrawingObj() != nullptr;
        Bytes written;
        {
            SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
            written = DrawingRecordBytes(*record);
            // A reader while the save's files still wait in the journal.
            EXPECT_EQ(record->HasFile(), c.hasFile) << c.name;
            // Nothing in memory and no claim must give null without a report; content in memory is
            // handed back although its file is not on disk yet.
            EXPECT_EQ(record->GetDrawingObj() != nullptr, inMemory) << c.name;
            EXPECT_TRUE(journal->Execute()) << c.name;
        }
        EXPECT_EQ(written, ProjectDrawingRecord(record->GetNameSuffix().ToQString().toStdU16String(),
                                                record->GetDrawingId(), false, c.hasFile))
            << c.name;
        const QString file = temp.file("Drawing/" + record->GetName().ToQString() + ".qvd");
        EXPECT_EQ(QFile::exists(file), c.hasFile) << c.name;
        // A reader after the save, with the content out of memory.
        delete record->TakeDrawingObj();
        // With the memory copy gone, the content has to come from the file the journal wrote.
        EXPECT_EQ(record->GetDrawingObj() != nullptr, c.hasFile) << c.name;
        // front() is evaluated only when the check fails, when there is at least one box.
        EXPECT_TRUE(boxes.shown.empty()) << c.name << ": " << boxes.shown.front().text.utf8();
        boxes.shown.clear();
    }
}

TEST_F(DrawingFiles, a_stream1_store_carries_the_content_inline_and_reads_it_back_modified_without_a_file)
{
    AS_DopeSheetDrawingObj* record = common.CreateDrawing();
    record->SetNameSuffix(UT_String("1"));
    record->SetDrawingObj(new GR_VectorDrawingObj);
    const Bytes written = DrawingRecordBytes(*record, true);
    // Has no level and no creator, so its content can only come from the stream.
    AS_DopeSheetDrawingObj back;
    DB_MemFile mem;
    Append(mem, written);
    CPersistentStore in(&mem, true);
    back.Load(in);
    ASSERT_NE(back.GetLoadedDrawingObj(), nullptr);
    // Counts as modified because it exists in no file yet, and the next save has to write it.
    EXPECT_TRUE(back.GetLoadedDrawingObj()->IsDrawingModified());
    EXPECT_FALSE(back.HasFile());
    EXPECT_FALSE(QFile::exists(temp.file("Drawing/Walk-1.qvd")));
}

TEST(AS_DopeSheetDrawingObj, the_upgrade_flag_rewrites_every_drawing_and_leaves_unloaded_ones_unloaded)
{
    // Plays the part of the level and counts loads and saves. It is declared before the record
    // that is given its address, so it outlives the record.
    struct Creator : AS_DrawingObjCreator
    {
        int saves = 0, loads = 0;
        GR_DrawingObj* Create() override { return new GR_VectorDrawingObj; }
        bool FileExists(const UT_String&) override { return true; }
        void Load(GR_DrawingObj*, const UT_String&) override { ++loads; }
        void Save(GR_DrawingObj*, const UT_String&, const AS_DopeSheetId&) override { ++saves; }
        UT_String GetDrawingBaseName() const override { return UT_String("Walk"); }
        bool DeleteDrawingFiles(const UT_String&) override { return true; }
        void UpdateCachePath(GR_DrawingObj*, const UT_String&, bool) override {}
    } creator;
    AS_DopeSheetDrawingObj record;
    record.Init(1002, &creator);
    DB_MemFile mem;
    Append(mem, ProjectDrawingRecord(u"1", 1002, false, true));
    CPersistentStore in(&mem, false);
    record.Load(in);
    DB_MemFile plain;
    CPersistentStore store(&plain, false);
    record.Store(store);
    EXPECT_EQ(creator.saves, 0) << "nothing changed, nothing written";

    DB_MemFile upgraded;
    CPersistentStore upgrade(&upgraded, false);
    // With this flag set, Store loads the drawing although nobody asked for it, saves it and lets
    // it go again.
    upgrade.legacySource = true;
    record.Store(upgrade);
    EXPECT_EQ(creator.loads, 1);
    EXPECT_EQ(creator.saves, 1);
    EXPECT_EQ(record.GetLoadedDrawingObj(), nullptr) << "loaded for the rewrite only";
    EXPECT_EQ(record.GetName(), UT_String("Walk-1"));
}

TEST(AS_DopeSheetDrawingObj, older_records_read_the_fields_of_their_version)
{
    struct Case
    {
        const char* name;
        int version;
        Bytes bytes;
        std::uint32_t extra;
        bool hasFile;
    };
    // The flags say which optional fields are present; only the character width follows from the
    // version. At 69 the record takes 16 bytes: 4 for the length, 2 for the character, 4 for the
    // id, 1 for the lock, 4 for the extra value and 1 for the file flag.
    const auto record = [](int version, bool oldName, bool extra, bool templates, bool templateVersion) {
        Bytes b;
        const bool eightBit = version <= 40;
        if (oldName) {
            // An older name of one byte per character comes before the suffix and is read only to
            // be skipped.
            appendLE(b, 3, 4);
            for (char ch : {'o', 'l', 'd'})
                b.push_back(std::uint8_t(ch));
        }
        appendLE(b, 1, 4);
        if (eightBit)
            b.push_back('7');
        else
            appendLE(b, '7', 2);
        appendLE(b, 1002, 4);
        b.push_back(1);
        if (extra)
            appendLE(b, 42, 4);
        if (templates) {
            appendLE(b, 5, 8);
            appendLE(b, 6, 8);
            // Present from 10002 on; at 10001 the value stays 0.
            if (templateVersion)
                appendLE(b, 8, 8);
            b.push_back(0);
        }
        b.push_back(1);
        return b;
    };
    const Case cases[] = {
        {"31 drops the old name", 31, record(31, true, false, false, false), 0, true},
        {"69 keeps the extra value", 69, record(69, false, true, false, false), 42, true},
        {"10001 reads template ids", 10001, record(10001, false, true, true, false), 42, true},
        {"10002 reads the template version", 10002, record(10002, false, true, true, true), 42, true},
    };
    for (const Case& c : cases) {
        DB_MemFile mem;
        Append(mem, c.bytes);
        CPersistentStore in(&mem, false);
        in.SetFileVersion(c.version);
        AS_DopeSheetDrawingObj back;
        back.Load(in);
        EXPECT_EQ(back.GetNameSuffix(), UT_String("7")) << c.name;
        EXPECT_EQ(back.GetDrawingId(), 1002) << c.name;
        EXPECT_TRUE(back.IsDrawingLocked()) << c.name;
        EXPECT_EQ(back.GetStoredExtraValue(), c.extra) << c.name;
        EXPECT_EQ(back.HasFile(), c.hasFile) << c.name;
        if (c.version >= 10001) {
            EXPECT_EQ(back.GetTemplateDrawingId().GetValue(), 5) << c.name;
            EXPECT_EQ(back.GetTemplateId().GetValue(), 6) << c.name;
            EXPECT_EQ(back.GetTemplateVersionId().GetValue(), c.version >= 10002 ? 8 : 0) << c.name;
            EXPECT_FALSE(back.IsDrawingModifiedSinceCreated()) << c.name;
        }
        // The version is passed on, since a shortened record must be refused under the layout it
        // was written in.
        EXPECT_EQ(TruncationsAccepted(c.bytes, [](CPersistentStore& s) { AS_DopeSheetDrawingObj().Load(s); },
                                      c.version),
                  std::vector<std::size_t>{})
            << c.name;
    }
}

TEST(AS_DopeSheetDrawingObj, copying_a_record_moves_its_content)
{
    AS_DopeSheetDrawingObj source;
    source.SetDrawingObj(new GR_VectorDrawingObj);
    GR_DrawingObj* content = source.GetLoadedDrawingObj();
    // Content has one owner: after the copy the pointer is found in the new record and the source
    // is empty, with nothing to load it again from.
    AS_DopeSheetDrawingObj copy(source);
    EXPECT_EQ(copy.GetLoadedDrawingObj(), content);
    EXPECT_EQ(source.GetDrawingObj(), nullptr);
}

TEST(AS_DopeSheetDrawingObj, a_template_id_makes_the_drawing_unchanged_since_created)
{
    AS_DopeSheetDrawingObj record;
    // A record without a template counts as modified from the start.
    EXPECT_TRUE(record.IsDrawingModifiedSinceCreated());
    record.SetDrawingObj(new GR_VectorDrawingObj);
    record.SetTemplateId(UT_Id(3), UT_Id(4), UT_Id(5));
    EXPECT_FALSE(record.IsDrawingModifiedSinceCreated());
    // A change to the content is enough to end the unchanged state, though the template ids stay
    // as they were set.
    record.GetLoadedDrawingObj()->UpdateModificationFlags();
    EXPECT_TRUE(record.IsDrawingModifiedSinceCreated());
}

namespace {
// Counts the cached renderer data still alive.
struct CountedBentData : GR_DeformedDrawingInfoCache::Data
{
    // Holds the counter by reference, so the counter has to live until the last of these is
    // destroyed.
    explicit CountedBentData(int& alive)
        : m_alive(alive)
    {
        ++m_alive;
    }
    ~CountedBentData() override { --m_alive; }
    int& m_alive;
};
} // namespace

TEST(AS_DopeSheetDrawingObj, each_level_gets_one_deformation_cache_that_goes_with_the_content)
{
    AS_DopeSheetDrawingObj record;
    auto* drawing = new GR_VectorDrawingObj;
    record.SetDrawingObj(drawing);
    GR_DeformedDrawingInfoCache* cache = record.deformationCache(7);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(record.deformationCache(7), cache) << "remembered";
    EXPECT_NE(record.deformationCache(8), cache) << "one per level";

    int alive = 0;
    const GR_Deform::Settings settings{4};
    const GR_Deform::ReferenceFrameRestingNetwork network;
    // The cache takes the data over and frees it later; nothing here deletes it.
    cache->setData(new CountedBentData(alive), settings, network, drawing);
    EXPECT_EQ(alive, 1);
    record.SetDrawingObj(new GR_VectorDrawingObj);
    EXPECT_EQ(alive, 0) << "new content frees the caches of the old";

    // The earlier drawing and cache pointers belong to the replaced content, so both are fetched
    // again.
    auto* next = static_cast<GR_VectorDrawingObj*>(record.GetLoadedDrawingObj());
    record.deformationCache(7)->setData(new CountedBentData(alive), settings, network, next);
    // Copying moves the drawing but frees the bent data, so it has to be worked out again for the
    // copy.
    AS_DopeSheetDrawingObj copy(record);
    EXPECT_EQ(alive, 0) << "the caches go when the content moves to a copy";
    EXPECT_NE(copy.deformationCache(7), nullptr) << "which starts with empty ones";
}
