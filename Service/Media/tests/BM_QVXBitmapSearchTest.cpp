// Where a project bitmap's pixels are looked for when a path record loads,
// and what saving it registers, with the real codecs and cache.

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/Bitmap/BitmapTestSupport.h"
#include "TestSupport/CvnDiagnostics.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The provider is handed over as a plain function address, which cannot carry a fixture, so the
// folder has to be reachable from a global.
PL_FileSpec g_project;

PL_FileSpec ProjectFolder()
{
    return g_project;
}

// Gives each test a project folder and a private cache folder below the fixture's temporary one. A
// test writes small images whose red value tells them apart, loads a record naming two paths, and
// reads from the mark which file was taken.
class SearchTest : public BitmapCacheTest
{
protected:
    void SetUp() override
    {
        BitmapCacheTest::SetUp();
        MMX_BitmapSystemQT::Install();
        QDir().mkpath(temp.file("project"));
        g_project = PL_FileSpec(UT_String(temp.file("project")));
        BM_QVXBitmap::SetProjectFolderProvider(&ProjectFolder);
        // The path ends with a separator: tests append a file name to it directly.
        privateFolder = UT_Cache::Instance()->GetPrivateCacheFolder().ToQString();
        UT_Cache::Instance()->GetNextCacheFileName(); // makes the folders
    }
    void TearDown() override
    {
        // The provider and the override folder are static and would otherwise carry over into the
        // next test.
        BM_QVXBitmap::SetProjectFolderProvider(nullptr);
        CPersistentStore::_bitmapLocationOverride.clear();
        BitmapCacheTest::TearDown();
    }

    // A 3 x 2 map with a pixel that tells it apart, written as a TGA file.
    void WriteImage(const QString& path, std::uint8_t mark)
    {
        // The helper returns void because ASSERT_TRUE needs that. A failed save ends only this
        // helper, and the calling test goes on.
        BM_PixelMap<BM_PixelRgba32> map(3, 2);
        map.SetPixelAt(1u, 1u, BM_PixelRgba32{mark, 2, 3, 255});
        ASSERT_TRUE(BM_System::GetInstance()->Save(PL_FileSpec(UT_String(path)), map, "tga", 0));
    }

    // The path record of the two paths, read back.
    std::unique_ptr<BM_QVXBitmap> LoadRecord(const QString& temporary, const QString& project)
    {
        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        // The order is the record's layout: a flag, the temporary path, the project path. Load
        // reads them back in the same order.
        out << false << UT_String(temporary) << UT_String(project);
        // Writing left the position at the end, so without this the second store would find
        // nothing to read.
        mem.Seek(0);
        CPersistentStore in(&mem, false);
        auto bitmap = std::make_unique<BM_QVXBitmap>();
        bitmap->Load(in);
        warnings = in.LoadWarnings();
        return bitmap;
    }

    // Returns 0 when there is no bitmap or it is not RGBA. The marks written by the tests are all
    // above 0, so 0 means that none of their images was loaded.
    static std::uint8_t Mark(const BM_QVXBitmap& bitmap)
    {
        const auto* map = dynamic_cast<const BM_PixelMap<BM_PixelRgba32>*>(bitmap.GetBitmap());
        if (!map)
            return 0;
        BM_Bitmap::BufferRef reference;
        map->GetPixelBuffer().GetRef(reference, false);
        return map->GetPixelAt(1, 1)->r;
    }

    QString privateFolder;
    std::set<UT_String> warnings;
};

} // namespace

TEST_F(SearchTest, a_temporary_file_that_is_there_becomes_the_temporary_cache_file)
{
    const QString cached = privateFolder + "Bitmap1.tga";
    // Both files exist with different marks, so 11 shows that the temporary path is tried first,
    // and 22 would show the project copy.
    WriteImage(cached, 11);
    WriteImage(temp.file("project/Bitmap1.tga"), 22);
    auto bitmap = LoadRecord(cached, temp.file("project/Bitmap1.tga"));
    EXPECT_EQ(Mark(*bitmap), 11) << "the project file is not consulted";
    EXPECT_EQ(bitmap->GetBitmap()->GetPixelBuffer().GetTemporaryFilePath(), UT_String(cached));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SearchTest, without_the_temporary_file_the_project_copy_is_decoded_into_the_private_cache)
{
    const QString project = temp.file("project/Bitmap7.tga");
    WriteImage(project, 33);
    // The folder "previous-session" is never made, so the temporary path leads nowhere. Only its
    // file name is used again: Bitmap7.tga is written into the current private folder.
    auto bitmap = LoadRecord(temp.file("previous-session/Bitmap7.tga"), project);
    EXPECT_EQ(Mark(*bitmap), 33);
    const QString rebuilt = privateFolder + "Bitmap7.tga";
    EXPECT_TRUE(QFile::exists(rebuilt)) << "named after the temporary path";
    EXPECT_EQ(bitmap->GetBitmap()->GetPixelBuffer().GetTemporaryFilePath(), UT_String(rebuilt));
    EXPECT_TRUE(warnings.empty());

    // The next load finds it there.
    QFile::remove(project);
    auto again = LoadRecord(temp.file("previous-session/Bitmap7.tga"), project);
    EXPECT_EQ(Mark(*again), 33);
}

TEST_F(SearchTest, the_override_folder_is_searched_for_the_project_files_name)
{
    QDir().mkpath(temp.file("sprites"));
    WriteImage(temp.file("sprites/Snow.tga"), 44);
    CPersistentStore::_bitmapLocationOverride = UT_String(temp.file("sprites"));
    // Neither path of the record exists. The last part of the project path, Snow.tga, is looked up
    // in the override folder, where the image with mark 44 lies.
    auto bitmap = LoadRecord(privateFolder + "Other.tga", QStringLiteral("/elsewhere/Snow.tga"));
    EXPECT_EQ(Mark(*bitmap), 44);
}

// A crafted project could name any file as its temporary path (which a save
// then moves into the project) or its project path: only files inside the
// cache folders and the project are taken.
TEST_F(SearchTest, paths_outside_the_cache_and_the_project_are_not_followed)
{
    WriteImage(temp.file("Personal.tga"), 55);
    // The file exists and is a valid image, so the placeholder with its width of 10 comes from
    // where the file lies and not from a failed decode.
    auto outside = LoadRecord(temp.file("Personal.tga"), temp.file("Personal.tga"));
    EXPECT_EQ(Mark(*outside), 0);
    EXPECT_EQ(outside->GetWidth(), 10u) << "the placeholder";
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(QFile::exists(temp.file("Personal.tga")));

    QDir().mkpath(temp.file("project/scene"));
    // By its name the link is inside the project, so a comparison of the path text alone would
    // accept it. The link's target has to be compared with the project folder.
    QFile::link(temp.file("Personal.tga"), temp.file("project/scene/Link.tga"));
    auto linked = LoadRecord(QString(), temp.file("project/scene/Link.tga"));
    EXPECT_EQ(Mark(*linked), 0) << "a link out of the project leads outside it";
}

TEST_F(SearchTest, saving_registers_the_move_of_the_cache_file_unless_it_is_the_target)
{
    BM_QVXBitmap bitmap(new BM_PixelMap<BM_PixelRgba32>(2, 2));
    const PL_FileSpec target(UT_String(temp.file("project/Drawing-1.tga")));
    std::string lines;
    {
        // The capture lasts for this block only, so its text is copied out before the block ends.
        CvnDiagnosticsCapture diagnostics;
        ASSERT_TRUE(bitmap.Save(target));
        lines = diagnostics.text();
    }
    EXPECT_NE(lines.find("BM_QVXBitmap::Save oldPath: " + privateFolder.toStdString()), std::string::npos) << lines;
    EXPECT_TRUE(QFile::exists(temp.file("project/Drawing-1.tga"))) << "without a save in progress, at once";
    EXPECT_EQ(bitmap.GetBitmap()->GetPixelBuffer().GetProjectFilePath(), target.GetFilePath());

    BM_QVXBitmap fresh(new BM_PixelMap<BM_PixelRgba32>(2, 2));
    // The bitmap has its temporary path right after it is made, before anything was saved. Saving
    // to that path makes source and target the same file, which must still be there afterwards.
    const UT_String temporary = fresh.GetBitmap()->GetPixelBuffer().GetTemporaryFilePath();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(fresh.Save(PL_FileSpec(temporary)));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(QFile::exists(temporary.ToQString()));
    EXPECT_EQ(fresh.GetBitmap()->GetPixelBuffer().GetProjectFilePath(), UT_String())
        << "saving to the cached file itself registers no move";
}

// A path record read back and stored again is the same record, before the
// bitmap has a place in a project and after the project save gave it one.
TEST_F(SearchTest, a_path_record_read_and_stored_again_is_the_same_record)
{
    // Copies the bytes out before the memory file goes away, so two records can be compared as
    // plain values.
    const auto stored = [](const BM_QVXBitmap& bitmap) {
        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        bitmap.Store(out);
        return Bytes(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
    };
    const auto loaded = [](const Bytes& record) {
        DB_MemFile mem;
        mem.Write(record.data(), record.size());
        mem.Seek(0);
        CPersistentStore in(&mem, false);
        auto bitmap = std::make_unique<BM_QVXBitmap>();
        bitmap->Load(in);
        // An EXPECT, because the lambda returns a value and an ASSERT could not leave it.
        EXPECT_TRUE(in.LoadWarnings().empty());
        return bitmap;
    };
    BM_QVXBitmap fresh(new BM_PixelMap<BM_PixelRgba32>(3, 2));
    const Bytes unsaved = stored(fresh);
    auto again = loaded(unsaved);
    // Comparing the bytes covers the whole record, including parts that no getter shows.
    EXPECT_EQ(stored(*again), unsaved);

    const QString project = temp.file("project/Drawing-2.tga");
    // Puts the pixels where a project save would have put them, so the project path given next
    // names a file that exists.
    ASSERT_TRUE(QFile::copy(again->GetBitmap()->GetPixelBuffer().GetTemporaryFilePath().ToQString(), project));
    again->UpdatePath(PL_FileSpec(UT_String(project)), false);
    const Bytes saved = stored(*again);
    auto reloaded = loaded(saved);
    // The reloaded bitmap is given the same project place as the first, so both records are stored
    // from the same state.
    reloaded->UpdatePath(PL_FileSpec(UT_String(project)), false);
    EXPECT_EQ(stored(*reloaded), saved);
}
