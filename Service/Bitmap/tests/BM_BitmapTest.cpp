/*
 * Checks how a bitmap's pixel area, its trailing annotation blocks and the two caches behave
 * together. The block tests append 12-byte blocks behind 16 bytes of pixels, then compare the
 * offsets a walk visits and the value an annotation reads back. The cache tests follow the
 * reference count of a buffer as references, the memory cache and the file cache take hold of it
 * and let go. Those that need a working cache use the BitmapCacheTest fixture, while the plain
 * tests run without a cache type.
 */
#include "TestSupport/Bitmap/BitmapTestSupport.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_PixelValueAnnotation.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using MinGray = BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMinGrayLevel>;
using MaxGray = BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMaxGrayLevel>;

// A 12-byte block of the given type and value.
MinGray MinGrayBlock(unsigned char value)
{
    // The map has no block to read, so the annotation falls back on its default, and that is how
    // the wanted value gets into the block.
    BM_PixelMap<BM_PixelGray8> none;
    return MinGray(none, value);
}

// Offsets from the start of the area that a walk over the blocks visits,
// and the end's offset last.
std::vector<std::ptrdiff_t> Walk(const BM_Bitmap& bitmap)
{
    BM_Bitmap::BufferRef reference;
    // The reference stays in scope until the function returns, so it is held as long as the raw
    // addresses below are in use.
    bitmap.GetPixelBuffer().GetRef(reference, true);
    const auto* start = reinterpret_cast<const unsigned char*>(bitmap.GetBaseAddr());
    std::vector<std::ptrdiff_t> offsets;
    BM_Bitmap::AnnotationData_t* const end = bitmap.AnnotationEnd(reference);
    // The loop stops on equality alone, so AnnotationNext must return exactly the end once no
    // usable block follows; stepping beyond it would never stop.
    for (auto* block = bitmap.AnnotationBegin(reference); block != end; block = bitmap.AnnotationNext(block, reference))
        offsets.push_back(reinterpret_cast<unsigned char*>(block) - start);
    offsets.push_back(reinterpret_cast<unsigned char*>(end) - start);
    return offsets;
}

} // namespace

// ---- annotation blocks

TEST(BM_Bitmap, blocks_follow_the_pixels_and_the_walk_visits_each_in_turn)
{
    BM_PixelMap<BM_PixelGray8> map(4, 4); // 16 bytes of pixels
    EXPECT_EQ(Walk(map), (std::vector<std::ptrdiff_t>{16})) << "without blocks, begin is the end";
    map.AppendAnnotation(MinGrayBlock(10).GetData());
    map.AppendAnnotation(MinGrayBlock(30).GetData());
    EXPECT_EQ(map.GetBufferSize(), 40u);
    EXPECT_EQ(map.GetPixelSize(), 16u);
    EXPECT_EQ(Walk(map), (std::vector<std::ptrdiff_t>{16, 28, 40}));

    BM_Bitmap::BufferRef reference;
    map.GetPixelBuffer().GetRef(reference, true);
    // Stepping from the end, or from null, gives the end again, so a caller that steps once too
    // often does not leave the area.
    EXPECT_EQ(map.AnnotationNext(map.AnnotationEnd(reference), reference), map.AnnotationEnd(reference));
    EXPECT_EQ(map.AnnotationNext(nullptr, reference), map.AnnotationEnd(reference));
}

TEST(BM_Bitmap, a_value_annotation_reads_the_last_block_of_its_type_or_its_default)
{
    BM_PixelMap<BM_PixelGray8> map(4, 4);
    EXPECT_EQ(MinGray(map, 0).GetValue(), 0);
    map.AppendAnnotation(MinGrayBlock(10).GetData());
    map.AppendAnnotation(MinGrayBlock(30).GetData());
    // Both blocks have the same type and the later one wins, 30 and not 10. No block of the other
    // type exists, so the next line gets its default.
    EXPECT_EQ(MinGray(map, 0).GetValue(), 30);
    EXPECT_EQ(MaxGray(map, 255).GetValue(), 255);
    EXPECT_EQ(MinGrayBlock(7).GetData()->header.size, 12u);
}

TEST(BM_Bitmap, a_block_below_twelve_bytes_is_not_appended)
{
    BM_PixelMap<BM_PixelGray8> map(4, 4);
    MinGray block = MinGrayBlock(5);
    BM_Bitmap::AnnotationData_t small = *block.GetData();
    // One below the 12 bytes that a block needs at least. Neither this block nor null may change
    // the size, which stays at the 16 bytes of pixels.
    small.header.setSize(11);
    map.AppendAnnotation(&small);
    map.AppendAnnotation(nullptr);
    EXPECT_EQ(map.GetBufferSize(), 16u);
}

TEST(BM_Bitmap, appending_to_a_map_without_a_buffer_gives_an_area_of_the_block_alone)
{
    BM_PixelMap<BM_PixelGray8> empty;
    ASSERT_EQ(empty.GetPixelBuffer().GetBufferObject(), nullptr);
    empty.AppendAnnotation(MinGrayBlock(42).GetData());
    EXPECT_EQ(empty.GetBufferSize(), 12u);
    EXPECT_EQ(empty.GetPixelSize(), 0u);
    EXPECT_EQ(Walk(empty), (std::vector<std::ptrdiff_t>{0, 12}));
    EXPECT_EQ(MinGray(empty, 0).GetValue(), 42);
}

TEST(BM_Bitmap, assigning_a_bitmap_with_blocks_makes_them_pixels_of_the_copy)
{
    BM_PixelMap<BM_PixelGray8> source(4, 4);
    source.AppendAnnotation(MinGrayBlock(10).GetData());
    BM_PixelMap<BM_PixelGray8> copy;
    copy = source;
    // 16 bytes of pixels and one block of 12 make 28. The copy counts all 28 as pixels, so its
    // block area starts at the end and the value below is the default 0, although the bytes equal
    // the source's.
    EXPECT_EQ(copy.GetBufferSize(), 28u);
    EXPECT_EQ(copy.GetPixelSize(), 28u);
    EXPECT_EQ(MinGray(copy, 0).GetValue(), 0);
    EXPECT_EQ(AreaOf(copy), AreaOf(source));
}

// A damaged size field once made the walk loop for ever (size 0) or read
// past the area; the walk now ends at the bad block.
TEST(BM_Bitmap, the_walk_ends_at_a_block_whose_size_is_damaged)
{
    struct Case
    {
        const char* name;
        std::uint32_t size;
        bool oneBytePastTheBuffer;
    };
    // The last size is a trap for 32-bit sums: 16 + 0xFFFFFFF0 wraps to 0, which would look like
    // an offset inside the buffer.
    for (const Case c : {Case{"size 0", 0, false}, Case{"size 11", 11, false},
                         Case{"one byte past the buffer", 0, true}, Case{"far past the buffer", 0xFFFFFFF0u, false}}) {
        for (const bool damageFirst : {true, false}) {
            // The blocks start at 16 and 28 and the area ends at 40. Damaging the first hides
            // both, while damaging the second leaves the first readable.
            const std::uint32_t offset = damageFirst ? 16 : 28;
            // The size that ends one byte too far depends on the block: 40 - 16 + 1 = 25 for the
            // first, 40 - 28 + 1 = 13 for the second.
            const std::uint32_t size = c.oneBytePastTheBuffer ? 40 - offset + 1 : c.size;
            BM_PixelMap<BM_PixelGray8> map(4, 4);
            map.AppendAnnotation(MinGrayBlock(10).GetData());
            map.AppendAnnotation(MinGrayBlock(30).GetData());
            {
                BM_Bitmap::BufferRef reference;
                map.GetPixelBuffer().GetRef(reference, true);
                // The size field lies 4 bytes into the block. Writing it in place gets round
                // AppendAnnotation, which refuses sizes below 12.
                std::memcpy(map.GetBaseAddr() + offset + 4, &size, 4);
            }
            EXPECT_EQ(Walk(map),
                      damageFirst ? (std::vector<std::ptrdiff_t>{40}) : (std::vector<std::ptrdiff_t>{16, 40}))
                << c.name;
            EXPECT_EQ(MinGray(map, 99).GetValue(), damageFirst ? 99 : 10) << c.name;
        }
    }
}

// ---- cacheable buffers

TEST_F(BitmapCacheTest, caller_memory_never_enters_the_memory_cache)
{
    // Four bytes for each BGRA pixel, with no padding between rows.
    Bytes memory(kOneUnitSide * kOneUnitSide * 4, 7);
    BM_PixelMap<BM_PixelBgra32> wrapped(memory.data(), kOneUnitSide, kOneUnitSide, false);
    EXPECT_TRUE(wrapped.GetPixelBuffer().IsPersistent());
    BM_Bitmap::BufferRef reference;
    wrapped.GetPixelBuffer().GetRef(reference, true);
    EXPECT_FALSE(InMemoryCache(wrapped));
    EXPECT_EQ(UT_SimpleCacheMgr::Instance()->Count(kBitmapType), 0);

    BM_PixelMap<BM_PixelBgra32> persistent(kOneUnitSide, kOneUnitSide, {true, true});
    BM_Bitmap::BufferRef persistentReference;
    persistent.GetPixelBuffer().GetRef(persistentReference, true);
    EXPECT_FALSE(InMemoryCache(persistent));
}

TEST_F(BitmapCacheTest, only_a_reference_marked_used_enters_the_memory_cache)
{
    BM_PixelMap<BM_PixelBgra32> map(kOneUnitSide, kOneUnitSide);
    EXPECT_TRUE(InMemoryCache(map)) << "a new map is the most recently used";
    // Construction already put the map in the cache, so the cache is emptied first; otherwise the
    // check after the unmarked reference would say nothing.
    UT_SimpleCacheMgr::Instance()->ClearCache();
    BM_Bitmap::BufferRef reference;
    map.GetPixelBuffer().GetRef(reference, false);
    EXPECT_FALSE(InMemoryCache(map));
    map.GetPixelBuffer().GetRef(reference, true);
    EXPECT_TRUE(InMemoryCache(map));
    EXPECT_EQ(map.GetPixelBuffer().GetRefCount(), 2) << "this reference and the cache's";
}

TEST_F(BitmapCacheTest, a_second_bitmap_takes_the_place_of_the_first_in_a_one_unit_cache)
{
    BM_PixelMap<BM_PixelBgra32> first = MapWithRow<BM_PixelBgra32>(kOneUnitSide, {1, 2, 3, 4}, kOneUnitSide);
    // This one count is the memory cache's own, as the test holds no reference. It drops to 0 when
    // the second map pushes the first out.
    EXPECT_EQ(first.GetPixelBuffer().GetRefCount(), 1);
    BM_PixelMap<BM_PixelBgra32> second(kOneUnitSide, kOneUnitSide);
    EXPECT_FALSE(InMemoryCache(first));
    EXPECT_TRUE(InMemoryCache(second));
    EXPECT_EQ(first.GetPixelBuffer().GetRefCount(), 0);
    EXPECT_EQ(RowOf(first, 4), (Bytes{1, 2, 3, 4})) << "with no cache file to go to, the bytes stay";
}

TEST_F(BitmapCacheTest, repointing_a_reference_lets_go_of_the_first_buffer)
{
    BM_PixelMap<BM_PixelGray8> a(4, 4), b(4, 4);
    // Letting go of the memory cache's references hands both to the file
    // cache, which records when.
    UT_SimpleCacheMgr::Instance()->ClearCache();
    // Dereferences the record unchecked, so it may be used only for a buffer the file cache has
    // already recorded.
    const auto storedAt = [](const BM_Bitmap& map) {
        return UT_Cache::Instance()->FindRecord(map.GetPixelBuffer().Id())->storedAt;
    };
    ASSERT_EQ(storedAt(a), 1000);
    // Moving the clock after the first records were made tells a new store (2000) from the old one
    // (1000).
    now = 2000;

    BM_Bitmap::BufferRef reference;
    a.GetPixelBuffer().GetRef(reference, false);
    EXPECT_EQ(a.GetPixelBuffer().GetRefCount(), 1);
    b.GetPixelBuffer().GetRef(reference, false);
    EXPECT_EQ(a.GetPixelBuffer().GetRefCount(), 0);
    EXPECT_EQ(b.GetPixelBuffer().GetRefCount(), 1);
    EXPECT_EQ(storedAt(a), 2000) << "the count reaching 0 sent a to the file cache again";
    EXPECT_EQ(storedAt(b), 1000);

    // The first call moves the reference from b back to a, and the second finds it already there
    // and must not count twice.
    a.GetPixelBuffer().GetRef(reference, false);
    a.GetPixelBuffer().GetRef(reference, false);
    EXPECT_EQ(a.GetPixelBuffer().GetRefCount(), 1) << "pointing again at the same buffer keeps one count";
}

TEST_F(BitmapCacheTest, reset_forgets_the_buffer_in_both_caches)
{
    BM_PixelMap<BM_PixelGray8> map(4, 4);
    // A new map is in the memory cache but is stored in the file cache here explicitly, so that
    // the reset has an entry to remove from both.
    UT_Cache::Instance()->StoreInCache(&map.GetPixelBuffer());
    // Taken before the reset, because the lookups afterwards must ask for the entries the buffer
    // had until then.
    const std::int64_t id = map.GetPixelBuffer().Id();
    ASSERT_TRUE(InMemoryCache(map));
    ASSERT_NE(UT_Cache::Instance()->FindRecord(id), nullptr);

    map.GetPixelBuffer().Reset();
    EXPECT_EQ(map.GetPixelBuffer().GetBufferObject(), nullptr);
    EXPECT_EQ(map.GetPixelBuffer().Size(), 0u);
    EXPECT_FALSE(UT_SimpleCacheMgr::Instance()->Holds(kBitmapType, id));
    EXPECT_EQ(UT_Cache::Instance()->FindRecord(id), nullptr);
}

TEST(BM_Bitmap, without_a_cache_type_no_bitmap_enters_the_memory_cache)
{
    // The test depends on no cache type being set, so it checks that first and does not use the
    // cache fixture.
    ASSERT_EQ(BM_Bitmap::Buffer::GetType(), BM_Bitmap::Buffer::kNoCacheType);
    BM_PixelMap<BM_PixelBgra32> map(8, 8);
    BM_Bitmap::BufferRef reference;
    map.GetPixelBuffer().GetRef(reference, true);
    // With a cache the same steps give 2, the reference's count and the cache's; here the
    // reference stands alone.
    EXPECT_EQ(map.GetPixelBuffer().GetRefCount(), 1);
}
