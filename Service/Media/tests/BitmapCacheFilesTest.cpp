// Evicted bitmaps in TGA cache files, with the real codecs and cache: a
// one-unit memory cache evicts the first bitmap when a second one is made.

#include "Service/Bitmap/BM_PixelValueAnnotation.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/Bitmap/BitmapTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Qt takes a plain function as its message handler, so the messages have to be collected in a
// global. SetUp empties it, which keeps one test from finding the lines of another.
std::vector<std::string> g_messages;

void Record(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages.push_back(text.toStdString());
}

// Lets a test force a bitmap out of memory and then look at the cache folder, at the bitmap's
// memory and at the messages that were logged. Creating a second bitmap that fills the one unit is
// what triggers the eviction.
class CacheFilesTest : public BitmapCacheTest
{
protected:
    void SetUp() override
    {
        BitmapCacheTest::SetUp();
        MMX_BitmapSystemQT::Install();
        g_messages.clear();
        m_previousHandler = qInstallMessageHandler(&Record);
    }
    void TearDown() override
    {
        // Put back first, so messages from the base teardown go to the handler that was there
        // before.
        qInstallMessageHandler(m_previousHandler);
        BitmapCacheTest::TearDown();
    }

    QStringList CacheFiles() const
    {
        return QDir(UT_Cache::Instance()->GetPrivateCacheFolder().ToQString()).entryList(QDir::Files);
    }
    // Looks at the buffer object directly, without taking a reference, because a reference would
    // read evicted pixels back and the answer would always be true. For the same reason tests call
    // it before AreaOf.
    static bool Resident(const BM_Bitmap& bitmap)
    {
        const BM_CacheableBitmapBuffer* buffer = bitmap.GetPixelBuffer().GetBufferObject();
        return buffer && buffer->GetArea();
    }
    // A map filling the one unit, every byte distinct enough to notice.
    template <class T>
    static std::unique_ptr<BM_PixelMap<T>> Noise()
    {
        auto map = std::make_unique<BM_PixelMap<T>>(kOneUnitSide, kOneUnitSide);
        // Taken for writing and held until the bytes are filled in, so they cannot be evicted half
        // done.
        BM_Bitmap::BufferRef reference;
        map->GetPixelBuffer().GetRef(reference, true);
        // Multiplying by 7 alone would repeat every 256 bytes. The second term shifts the pattern:
        // byte 0 is 0, while byte 256 is 1792 + 1, which is 1 in eight bits. Shifted or swapped
        // rows are thus more likely to show.
        for (std::uint32_t i = 0; i < map->GetBufferSize(); ++i)
            map->GetBaseAddr()[i] = std::uint8_t(i * 7 + i / 251);
        return map;
    }
    static bool Logged(const std::string& text)
    {
        for (const std::string& message : g_messages)
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }

    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

TEST_F(CacheFilesTest, an_evicted_bitmap_goes_to_a_tga_file_and_comes_back_unchanged)
{
    auto first = Noise<BM_PixelBgra32>();
    const Bytes pixels = AreaOf(*first);
    // Four times as wide at one byte a pixel, it takes as many bytes as the first map with four
    // bytes a pixel. Both do not fit into one unit, so the older one has to go.
    BM_PixelMap<BM_PixelGray8> second(kOneUnitSide * 4, kOneUnitSide);
    EXPECT_FALSE(Resident(*first)) << "its bytes were freed";
    const QStringList files = CacheFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(".tga")));

    // Pixel 3 of the first row starts at byte 3 x 4 = 12, and blue is the first of the four bytes.
    EXPECT_EQ(first->GetPixelAt(3, 0)->b, pixels[12]) << "the pixel accessor reads the file back first";
    EXPECT_EQ(AreaOf(*first), pixels);
}

TEST_F(CacheFilesTest, an_unchanged_bitmap_is_written_once_and_a_changed_one_again)
{
    auto first = Noise<BM_PixelRgb24>();
    const Bytes pixels = AreaOf(*first);
    {
        BM_PixelMap<BM_PixelGray8> evicts(kOneUnitSide * 4, kOneUnitSide);
    }
    ASSERT_EQ(CacheFiles().size(), 1);
    const QString file = UT_Cache::Instance()->GetPrivateCacheFolder().ToQString() + CacheFiles()[0];
    // Reading the pixels back makes the bitmap resident again without changing it, which is the
    // state the next eviction has to recognise.
    ASSERT_EQ(AreaOf(*first), pixels);

    // A file that is written again shows: its marker is gone.
    BM_PixelMap<BM_PixelRgb24> marker(kOneUnitSide, kOneUnitSide, {true, true});
    // Replaces the cache file behind the bitmap's back. If the next eviction wrote the noise
    // again, the marker would be lost; if it only frees the bytes, the next read returns the
    // marker.
    ASSERT_TRUE(BM_System::GetInstance()->Save(PL_FileSpec(UT_String(file)), marker, "tga", 0));
    {
        BM_PixelMap<BM_PixelGray8> evictsAgain(kOneUnitSide * 4, kOneUnitSide);
    }
    EXPECT_FALSE(Resident(*first));
    EXPECT_EQ(AreaOf(*first), AreaOf(marker)) << "the unchanged bitmap was not written again";

    // One changed pixel is enough to make the file out of date, so this eviction must write before
    // it frees.
    first->SetPixelAt(0u, 0u, BM_PixelRgb24{1, 2, 3});
    now += 5;
    {
        BM_PixelMap<BM_PixelGray8> evictsChanged(kOneUnitSide * 4, kOneUnitSide);
    }
    EXPECT_FALSE(Resident(*first));
    EXPECT_EQ(RowOf(*first, 3), (Bytes{1, 2, 3})) << "the change was written before the bytes were freed";
    // The changed pixels replace the old file and do not get a second one.
    EXPECT_EQ(CacheFiles().size(), 1);
}

TEST_F(CacheFilesTest, a_deleted_cache_file_leaves_zeros_and_is_tried_again)
{
    auto first = Noise<BM_PixelRgba32>();
    const Bytes pixels = AreaOf(*first);
    BM_PixelMap<BM_PixelGray8> second(kOneUnitSide * 4, kOneUnitSide);
    ASSERT_EQ(CacheFiles().size(), 1);
    const QString file = UT_Cache::Instance()->GetPrivateCacheFolder().ToQString() + CacheFiles()[0];
    // Moved aside and not deleted, so that the same file can return later in the test.
    ASSERT_TRUE(QFile::rename(file, file + ".aside"));

    const Bytes lost = AreaOf(*first);
    EXPECT_TRUE(Logged("Bitmap not found"));
    // The area keeps its full size, so code that addresses pixels after a failed read stays within
    // it.
    EXPECT_EQ(lost, Bytes(pixels.size(), 0)) << "an area to address, all zero";

    ASSERT_TRUE(QFile::rename(file + ".aside", file));
    // The failed read must not be remembered as the bitmap's content: zeros taken as valid pixels
    // would hide the file now that it is back.
    EXPECT_EQ(AreaOf(*first), pixels) << "the next reference reads the file again";
}

TEST_F(CacheFilesTest, a_cache_file_of_another_size_counts_as_missing)
{
    auto first = Noise<BM_PixelRgba32>();
    BM_PixelMap<BM_PixelGray8> second(kOneUnitSide * 4, kOneUnitSide);
    const QString file = UT_Cache::Instance()->GetPrivateCacheFolder().ToQString() + CacheFiles()[0];
    BM_PixelMap<BM_PixelRgba32> other(3, 3);
    // A valid image of 3 x 3 pixels under the expected name. Its bytes would fill only part of the
    // area, so the reader has to compare the size and treat a mismatch like a missing file.
    ASSERT_TRUE(BM_System::GetInstance()->Save(PL_FileSpec(UT_String(file)), other, "tga", 0));
    EXPECT_EQ(AreaOf(*first), Bytes(first->GetBufferSize(), 0));
    EXPECT_TRUE(Logged("Bitmap not found"));
}

TEST_F(CacheFilesTest, pixels_a_tga_file_cannot_give_back_stay_in_memory)
{
    // At 32 pixels of one bit for each unit of width, a row has kOneUnitSide x 4 bytes, the same
    // as a four-byte map. The map thus fills the unit and stays only because of its pixel type.
    auto bits = std::make_unique<BM_PixelMap<BM_Pixel1>>(kOneUnitSide * 32, kOneUnitSide);
    // Half the width plus one at eight bytes a pixel is just over one unit.
    auto deep = std::make_unique<BM_PixelMap<BM_PixelRgba64>>(kOneUnitSide / 2 + 1, kOneUnitSide);
    auto annotated = Noise<BM_PixelGray8>();
    annotated->Reconstruct(kOneUnitSide * 4, kOneUnitSide);
    BM_PixelMap<BM_PixelGray8> none;
    annotated->AppendAnnotation(
        BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMinGrayLevel>(none, 9).GetData());
    // The test owns this memory and declares it before the map that wraps it, so it is destroyed
    // after the map.
    Bytes memory(kOneUnitSide * kOneUnitSide * 4, 5);
    BM_PixelMap<BM_PixelBgra32> wrapped(memory.data(), kOneUnitSide, kOneUnitSide, false);
    {
        BM_PixelMap<BM_PixelGray8> evicts(kOneUnitSide * 4, kOneUnitSide);
    }
    EXPECT_TRUE(Resident(*bits));
    EXPECT_TRUE(Resident(*deep));
    EXPECT_TRUE(Resident(*annotated));
    EXPECT_TRUE(Resident(wrapped));
    EXPECT_TRUE(CacheFiles().isEmpty());
    // The value 9 is still attached; 0 is the fallback that would appear if the annotation had
    // been lost.
    EXPECT_EQ((BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMinGrayLevel>(*annotated, 0).GetValue()), 9);
}

// Freeing pixels whose file was not written once lost them for good.
TEST_F(CacheFilesTest, pixels_whose_cache_file_cannot_be_written_stay_in_memory)
{
    // The two cases differ in what is at stake: in the first no file was ever written, in the
    // second an older file exists but no longer matches the changed pixels.
    struct Case
    {
        const char* name;
        bool evictedOnceBefore; // then changed, so that the file must be rewritten
    };
    for (const Case c : {Case{"no folder to write the first file in", false},
                         Case{"the changed pixels cannot replace their file", true}}) {
        auto first = Noise<BM_PixelBgra32>();
        const QString folder = UT_Cache::Instance()->GetPrivateCacheFolder().ToQString();
        if (c.evictedOnceBefore) {
            {
                BM_PixelMap<BM_PixelGray8> evicts(kOneUnitSide * 4, kOneUnitSide);
            }
            ASSERT_EQ(CacheFiles().size(), 1) << c.name;
            const QString file = folder + CacheFiles()[0];
            first->SetPixelAt(0u, 0u, BM_PixelBgra32{1, 2, 3, 4});
            now += 5;
            // A folder where the file was: the new file cannot take its place.
            ASSERT_TRUE(QFile::remove(file));
            // A directory with the file's name makes the write fail even when the tests run with
            // rights that ignore file permissions.
            ASSERT_TRUE(QDir().mkpath(file));
        } else {
            // A plain file where the private folder would be.
            ASSERT_TRUE(QDir().mkpath(folder) && QDir(folder).removeRecursively());
            // Dropping the trailing separator gives the folder's own path, now taken by a plain
            // file. No folder can be made there, so the cache file has nowhere to go.
            QFile blocker(folder.chopped(1));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        // Taken after the change, so the comparison below also covers the changed pixel.
        const Bytes pixels = AreaOf(*first);
        {
            BM_PixelMap<BM_PixelGray8> evicts(kOneUnitSide * 4, kOneUnitSide);
        }
        EXPECT_TRUE(Resident(*first)) << c.name;
        EXPECT_EQ(AreaOf(*first), pixels) << c.name;
        // The bitmap goes before the obstacle is removed. The two removals then cover both cases,
        // a plain file or a folder at that path, and the next round can make the folder again.
        first.reset();
        QFile::remove(folder.chopped(1));
        QDir(folder).removeRecursively();
    }
}

// The store is called directly, with no eviction before it that would have asked for one. It must
// then neither write a file nor free the pixels.
TEST_F(CacheFilesTest, a_deferred_store_without_a_store_request_does_nothing)
{
    auto map = Noise<BM_PixelBgra32>();
    map->GetPixelBuffer().DeferredStoreToCache();
    EXPECT_TRUE(Resident(*map));
    EXPECT_TRUE(CacheFiles().isEmpty());
}
