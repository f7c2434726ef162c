/*
 * Tests a persistent image object: how it loads from and stores to a byte stream, how it tells its
 * hook of changes, and how it numbers its contents. A record holds either the pixels inline or two
 * paths, and the file version decides whether a flag in front says which. The inline tests build
 * records by hand and load them through LoadRecord; the path tests store an object and compare or
 * reload the bytes. Damaged records must end in DB_Exception.
 */
#include "TestSupport/Bitmap/BitmapTestSupport.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace {

// Counts into an integer owned by the test, which must stay alive for as long as the hook can be
// called.
class CountingHook : public BM_QVXBitmapHook
{
public:
    explicit CountingHook(int* count)
        : m_count(count)
    {}
    void NotifyChange() override { ++*m_count; }

private:
    int* m_count;
};

// The 2 x 1 inline record (8 row bytes at depth 24 and at 32), without its
// flag.
Bytes InlineRecord(int depth = 24)
{
    // Two pixels take 6 bytes at depth 24, padded to 8, and exactly 8 at depth 32, so one layout
    // serves both. The header is four 4-byte fields, low byte first: size, width, height, depth.
    // With 8 pixel bytes and the flag the record is 16 + 8 + 1 = 25 bytes.
    const unsigned rowBytes = 8;
    Bytes record = {std::uint8_t(rowBytes), 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, std::uint8_t(depth), 0, 0, 0};
    for (unsigned i = 0; i < rowBytes; ++i)
        record.push_back(std::uint8_t(10 + i));
    record.push_back(0); // trailing flag
    return record;
}

// Gathers what a load leaves behind, so that tests can check the stream position, the
// notifications and the warnings as well as the bitmap.
struct Read
{
    std::unique_ptr<BM_QVXBitmap> bitmap = std::make_unique<BM_QVXBitmap>();
    long consumed = 0;
    int notified = 0;
    std::set<UT_String> warnings;
};

Read LoadRecord(const Bytes& bytes, int version)
{
    Read read;
    read.bitmap->SetHook(new CountingHook(&read.notified));
    DB_MemFile mem;
    mem.Write(bytes.data(), bytes.size());
    // Writing leaves the position behind the data, so it goes back to the start; Pos() after the
    // load is then the number of bytes consumed.
    mem.Seek(0);
    CPersistentStore store(&mem, false);
    // Must come before Load, since the version selects the record layout and the channel order.
    store.SetFileVersion(version);
    read.bitmap->Load(store);
    read.consumed = mem.Pos();
    read.warnings = store.LoadWarnings();
    return read;
}

class QVXBitmapTest : public BitmapCacheTest
{};

} // namespace

TEST(BM_QVXBitmap, inline_records_hold_rgb_maps_from_version_32_and_bgr_maps_before)
{
    struct Case
    {
        int version, depth;
        std::uint16_t format;
    };
    // Versions 31 and 32 lie on either side of the change. The pixel bytes are the same in every
    // case below: the version changes the format given to them, not their order.
    for (const Case c : {Case{57, 24, BM_PixelRgb24::kPixelFormat}, Case{32, 24, BM_PixelRgb24::kPixelFormat},
                         Case{31, 24, BM_PixelBgr24::kPixelFormat}, Case{57, 32, BM_PixelRgba32::kPixelFormat},
                         Case{31, 32, BM_PixelArgb32::kPixelFormat}}) {
        Read read = LoadRecord(InlineRecord(c.depth), c.version);
        ASSERT_NE(read.bitmap->GetBitmap(), nullptr) << c.version;
        EXPECT_EQ(read.bitmap->GetBitmap()->GetPixelFormat(), c.format) << c.version << " depth " << c.depth;
        EXPECT_EQ(read.consumed, 25) << c.version;
        EXPECT_EQ(read.notified, 1);
        EXPECT_EQ(AreaOf(*read.bitmap->GetBitmap()), (Bytes{10, 11, 12, 13, 14, 15, 16, 17}));
    }
}

TEST(BM_QVXBitmap, from_version_58_a_true_flag_comes_before_the_inline_record)
{
    Bytes record = InlineRecord();
    // The flag adds one byte in front, so the load consumes 26 instead of 25.
    record.insert(record.begin(), 1);
    Read read = LoadRecord(record, 58);
    ASSERT_NE(read.bitmap->GetBitmap(), nullptr);
    EXPECT_EQ(read.bitmap->GetWidth(), 2u);
    EXPECT_EQ(read.bitmap->GetSize(), 8u);
    EXPECT_EQ(read.consumed, 26);
}

TEST(BM_QVXBitmap, an_inline_record_of_size_0_is_four_bytes_and_changes_nothing)
{
    // The 0x55 behind the size stands for whatever comes next in the stream and must stay unread.
    Read read = LoadRecord({0, 0, 0, 0, 0x55}, 57);
    EXPECT_EQ(read.consumed, 4);
    EXPECT_EQ(read.bitmap->GetBitmap(), nullptr);
    EXPECT_EQ(read.notified, 0);
}

TEST(BM_QVXBitmap, cut_or_inconsistent_inline_records_fail_with_a_persistence_error)
{
    const Bytes whole = InlineRecord();
    // The cuts fall inside the size field, after each header field, in the middle of the pixels,
    // and just before the trailing flag, which is therefore required too.
    for (const std::size_t cut : {1u, 4u, 8u, 12u, 16u, 20u, 24u}) {
        const Bytes part(whole.begin(), whole.begin() + cut);
        EXPECT_THROW(LoadRecord(part, 57), DB_Exception) << "cut at " << cut;
    }
    Bytes wrongSize = whole;
    wrongSize[0] = 9;
    // Adds a ninth pixel byte before the flag, so the record is long enough for its size and fails
    // because 9 is not 8 * 1.
    wrongSize.insert(wrongSize.end() - 1, 0);
    EXPECT_THROW(LoadRecord(wrongSize, 57), DB_Exception) << "a size other than row bytes x height";
    // 8192 x 8192 x 4 bytes announced, none there: refused before any block is made.
    const Bytes huge = {0, 0, 0, 0x10, 0, 0x20, 0, 0, 0, 0x20, 0, 0, 32, 0, 0, 0};
    EXPECT_THROW(LoadRecord(huge, 57), DB_Exception);
    Bytes negative = whole;
    // Byte 7 is the highest byte of the width, so this sets the sign bit of a 32-bit number.
    negative[7] = 0x80;
    EXPECT_THROW(LoadRecord(negative, 57), DB_Exception);
}

TEST_F(QVXBitmapTest, path_records_are_a_false_flag_and_two_paths)
{
    BM_QVXBitmap bitmap(new BM_PixelMap<BM_PixelGray8>(2, 2));
    bitmap.UpdatePath(PL_FileSpec("/t.tga"), true);
    bitmap.UpdatePath(PL_FileSpec("/p.tga"), false);
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.StoreObject(&bitmap);
    // After the two leading bytes comes the false flag, then each path as a 4-byte character
    // count, low byte first, and two bytes per character. "/t.tga" is 6 characters, so 4 + 12
    // bytes.
    const Bytes expected = {0x91, 0x01, 0, 6, 0, 0,   0, '/', 0, 't', 0, '.', 0, 't', 0, 'g', 0, 'a',
                            0,    6,    0, 0, 0, '/', 0, 'p', 0, '.', 0, 't', 0, 'g', 0, 'a', 0};
    EXPECT_EQ(Bytes(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength()), expected);
    EXPECT_EQ(store.BitmapReferences().at(UT_String("/t.tga")), UT_String("/p.tga"));
}

TEST_F(QVXBitmapTest, a_bitmap_found_nowhere_becomes_a_black_placeholder_with_one_message)
{
    Bytes two;
    for (const char* name : {"/gone/a.tga", "/gone/b.tga"}) {
        BM_QVXBitmap bitmap(new BM_PixelMap<BM_PixelGray8>(1, 1));
        bitmap.UpdatePath(PL_FileSpec(name), true);
        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        // Calls Store directly, so the bytes lack the two that StoreObject puts in front; the
        // loads below call Load to match.
        bitmap.Store(out);
        two.insert(two.end(), mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
    }
    DB_MemFile mem;
    mem.Write(two.data(), two.size());
    mem.Seek(0);
    CPersistentStore in(&mem, false);
    BM_QVXBitmap first, second;
    int notified = 0;
    first.SetHook(new CountingHook(&notified));
    first.Load(in);
    // Starts where the first load stopped, so it also depends on that load having consumed exactly
    // one record.
    second.Load(in);
    ASSERT_NE(first.GetBitmap(), nullptr);
    EXPECT_EQ(first.GetBitmap()->GetPixelFormat(), BM_PixelBgr24::kPixelFormat);
    EXPECT_EQ(first.GetWidth(), 10u);
    EXPECT_EQ(first.GetHeight(), 10u);
    // Ten pixels of 3 bytes take 30, padded to 32, for ten rows.
    EXPECT_EQ(AreaOf(*first.GetBitmap()), Bytes(10 * 32, 0));
    EXPECT_EQ(notified, 1);
    // The warnings are a set, so the same text from two failed loads appears once.
    EXPECT_EQ(in.LoadWarnings(), (std::set<UT_String>{UT_String("Bitmap image file was not found.\n[E1009]")}));
}

TEST(BM_QVXBitmap, the_cached_file_name_is_the_last_component_that_names_a_tga_file)
{
    struct Case
    {
        const char* path;
        const char* name;
    };
    // Both slashes separate components, the extension matches in either case, and the name keeps
    // its own spelling. Later components without the extension are skipped, so "a/b.tga/c" gives
    // b.tga.
    for (const Case c :
         {Case{"", ""}, Case{"/a/picture.png", ""}, Case{"a/b.tga/c", "b.tga"}, Case{"a\\b.tga\\c", "b.tga"},
          Case{"/cache/Bitmap12.TGA", "Bitmap12.TGA"}, Case{"x.tga\\y/z.tga", "z.tga"}})
        EXPECT_EQ(BM_QVXBitmap::ExtractCachedBitmapFileNameFromCachePath(UT_String(c.path)), UT_String(c.name))
            << c.path;
}

TEST(BM_QVXBitmap, assigning_notifies_the_hook_and_keeps_a_bitmap_already_held)
{
    BM_QVXBitmap empty;
    EXPECT_EQ(empty.GetWidth(), 0u);
    EXPECT_EQ(empty.GetHeight(), 0u);
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_FALSE(empty.UpdatePath(PL_FileSpec("/a.tga"), true));
    EXPECT_FALSE(empty.Save(PL_FileSpec("/a.tga")));

    int notified = 0;
    auto* map = new BM_PixelMap<BM_PixelGray8>(3, 2);
    BM_QVXBitmap bitmap(map);
    bitmap.SetHook(new CountingHook(&notified));
    // Assigns the bitmap already held. It must not be deleted on the way, since the checks after
    // this still read it, but the hook is called all the same.
    bitmap.Assign(map);
    EXPECT_EQ(bitmap.GetBitmap(), map);
    EXPECT_EQ(bitmap.GetWidth(), 3u);
    EXPECT_EQ(bitmap.GetSize(), 8u);
    EXPECT_EQ(notified, 1);
}

// Without a file system that can write the pixels there is no cache file to
// put in the project: saving reports it rather than registering a move of
// nothing.
TEST_F(QVXBitmapTest, saving_pixels_that_cannot_be_written_fails)
{
    BM_QVXBitmap bitmap(new BM_PixelMap<BM_PixelGray8>(3, 2));
    // The output is captured and dropped to keep the test log readable. GetCapturedStdout also
    // ends the capture, which must happen before another one can start.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bitmap.Save(PL_FileSpec(UT_String(temp.file("p.tga")))));
    testing::internal::GetCapturedStdout();
}

TEST_F(QVXBitmapTest, a_cut_path_record_fails_with_a_persistence_error)
{
    BM_QVXBitmap bitmap(new BM_PixelMap<BM_PixelGray8>(2, 2));
    bitmap.UpdatePath(PL_FileSpec("/t.tga"), true);
    bitmap.UpdatePath(PL_FileSpec("/p.tga"), false);
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out.StoreObject(&bitmap);
    BM_QVXBitmap target;
    const auto read = [&](CPersistentStore& store) { store.LoadObject(&target); };
    // The list collects the shortened lengths that loaded without an error, so an empty one means
    // no cut was accepted.
    EXPECT_EQ(TruncationsAccepted(BytesOf(mem), read), std::vector<std::size_t>{});
}

// Caches of pixels made from an image (the software renderer's reduced
// textures) key by the serial: a new image at a freed one's address, or a
// new bitmap in the same image, must not find the old pixels.
TEST(BM_QVXBitmap, a_new_image_at_the_same_address_and_a_new_bitmap_take_a_new_serial)
{
    alignas(BM_QVXBitmap) unsigned char storage[sizeof(BM_QVXBitmap)];
    auto* first = new (storage) BM_QVXBitmap(new BM_PixelMap<BM_PixelRgba32>(2, 2));
    const std::uint64_t firstSerial = first->GetSerial();
    EXPECT_NE(firstSerial, 0u);
    // Placement new has no matching delete, so the destructor is called by hand before the storage
    // is used again.
    first->~BM_QVXBitmap();
    auto* second = new (storage) BM_QVXBitmap(new BM_PixelMap<BM_PixelRgba32>(2, 2));
    // Confirms that the address really is the same; otherwise differing serials would prove
    // little.
    EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
    const std::uint64_t secondSerial = second->GetSerial();
    EXPECT_NE(secondSerial, firstSerial);
    second->Assign(new BM_PixelMap<BM_PixelRgba32>(3, 3));
    EXPECT_NE(second->GetSerial(), secondSerial);
    const std::uint64_t assigned = second->GetSerial();
    // The hook is notified by such an assignment, as tested above, but the serial stays, so pixels
    // cached under it remain usable.
    second->Assign(second->GetBitmap());
    EXPECT_EQ(second->GetSerial(), assigned) << "the same bitmap again is no new image";
    second->~BM_QVXBitmap();
}
