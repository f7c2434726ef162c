/*
 * Checks a frame cache that keeps records of one fixed size in a single file and finds them again
 * by frame number. The fixture points the temporary folder setting at a scratch folder, and the
 * tests look at the cache both through its calls and directly on disk. A cache gets its record
 * size when built, is prepared with ValidateFileForAppend, then written and read; GetBitmap
 * answers null for a frame it cannot deliver.
 */
#include "Service/Media/Export/MMX_CachedBitmap.h"

#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CachedBitmapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemporaryFolder] = UT_String(temp.path() + QLatin1Char('/'));
    }
    // The settings are static and outlive the fixture, so an entry left here would lead later
    // tests to a folder that is gone.
    void TearDown() override { UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemporaryFolder); }
    QStringList CacheFolders() const
    {
        // A missing folder also lists as empty, so the result does not tell whether
        // CurrentProjectCache itself exists.
        return QDir(temp.path() + QStringLiteral("/CurrentProjectCache")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    CvnTestTemp temp;
};

std::vector<char> Frame(long size, char fill)
{
    return std::vector<char>(std::size_t(size), fill);
}

} // namespace

TEST_F(CachedBitmapTest, frames_are_written_once_and_read_back_by_number)
{
    MMX_CachedBitmap cache(16);
    ASSERT_TRUE(cache.ValidateFileForAppend());
    const QString path = cache.FilePath().ToQString();
    EXPECT_TRUE(path.endsWith(QLatin1String(".bit")));
    EXPECT_TRUE(path.startsWith(temp.path() + QStringLiteral("/CurrentProjectCache/{")));
    ASSERT_TRUE(cache.WriteUsingSingleFile(7, Frame(16, 'a').data()));
    ASSERT_TRUE(cache.WriteUsingSingleFile(7, Frame(16, 'b').data())) << "a second write is not an error";
    EXPECT_EQ(QFileInfo(path).size(), 16) << "one record";
    // Frames 7, 4 and 6 are stored in that order, which makes 6 the third record, at byte 32. A
    // lookup that took the number for the position, or expected rising numbers, would miss it.
    // Frame 5 lies between stored numbers and must still give null.
    ASSERT_TRUE(cache.WriteUsingSingleFile(4, Frame(16, 'c').data()));
    ASSERT_TRUE(cache.WriteUsingSingleFile(6, Frame(16, 'd').data()));
    EXPECT_EQ(cache.GetBitmap(5), nullptr);
    const char* six = cache.GetBitmap(6);
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(std::vector<char>(six, six + 16), Frame(16, 'd'));
    const char* seven = cache.GetBitmap(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(std::vector<char>(seven, seven + 16), Frame(16, 'a'));
}

TEST_F(CachedBitmapTest, records_follow_each_other_without_header)
{
    const long size = 640 * 480 * 4;
    MMX_CachedBitmap cache(size);
    ASSERT_TRUE(cache.ValidateFileForAppend());
    // Written out of order, so that the place in the file shows the order of writing: 3 at 0, 1 at
    // 1,228,800 (640 x 480 x 4) and 2 at 2,457,600.
    for (int frame : {3, 1, 2})
        ASSERT_TRUE(cache.WriteUsingSingleFile(frame, Frame(size, char('0' + frame)).data()));
    QFile file(cache.FilePath().ToQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 3686400);
    ASSERT_TRUE(file.seek(1228800));
    EXPECT_EQ(file.read(1).at(0), '1') << "the second record, at 1,228,800, is the second frame written";
}

TEST_F(CachedBitmapTest, a_cache_never_prepared_makes_nothing_and_a_destroyed_one_leaves_nothing)
{
    {
        MMX_CachedBitmap idle(8);
        EXPECT_EQ(idle.GetBitmap(0), nullptr);
        EXPECT_TRUE(idle.GetCacheFolder().ToQString().endsWith(QLatin1Char('/')));
    }
    EXPECT_TRUE(CacheFolders().isEmpty());
    auto a = std::make_unique<MMX_CachedBitmap>(8);
    auto b = std::make_unique<MMX_CachedBitmap>(8);
    ASSERT_TRUE(a->ValidateFileForAppend());
    ASSERT_TRUE(b->ValidateFileForAppend());
    // Two live caches of one record size must not share a folder, or destroying one would take the
    // other's file along.
    EXPECT_NE(a->GetCacheFolder(), b->GetCacheFolder());
    EXPECT_NE(a->FilePath(), b->FilePath());
    EXPECT_EQ(CacheFolders().size(), 2);
    a.reset();
    b.reset();
    EXPECT_TRUE(CacheFolders().isEmpty());
}

TEST_F(CachedBitmapTest, a_record_that_cannot_be_read_back_whole_is_none)
{
    MMX_CachedBitmap cache(32);
    ASSERT_TRUE(cache.ValidateFileForAppend());
    ASSERT_TRUE(cache.WriteUsingSingleFile(0, Frame(32, 'x').data()));
    ASSERT_TRUE(cache.WriteUsingSingleFile(1, Frame(32, 'y').data()));
    // Cut short behind the cache's back: the frame must be rendered again,
    // never handed over half read.
    ASSERT_TRUE(QFile::resize(cache.FilePath().ToQString(), 40));
    // Record 0 fills bytes 0 to 31 and is still whole; record 1 needs 32 to 63 and has only 8
    // bytes left.
    EXPECT_EQ(cache.GetBitmap(1), nullptr);
    EXPECT_NE(cache.GetBitmap(0), nullptr);
}

TEST_F(CachedBitmapTest, a_folder_that_cannot_be_made_fails_quietly)
{
    // The temporary folder is a file: nothing can be made under it.
    QFile blocker(temp.file("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemporaryFolder] = UT_String(temp.file("blocked") + QLatin1Char('/'));
    MMX_CachedBitmap cache(8);
    EXPECT_FALSE(cache.ValidateFileForAppend());
    EXPECT_FALSE(cache.WriteUsingSingleFile(0, Frame(8, 'z').data()));
    EXPECT_EQ(cache.GetBitmap(0), nullptr);
}
