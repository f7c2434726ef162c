/*
 * Checks when the cache returns its data and when it deletes it. Each test stores a CountedData
 * under a key, looks it up with the same or a changed key, and reads the deletion count to tell a
 * kept object from a dropped one.
 */
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Deform/GR_DeformedDrawingInfoCache.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"

#include <gtest/gtest.h>

using namespace GR_Deform;

namespace {
// Counts its deletions.
class CountedData : public GR_DeformedDrawingInfoCache::Data
{
public:
    // The counter is held by reference and has to outlive the cache, so the tests declare it
    // first.
    explicit CountedData(int& deleted)
        : m_deleted(deleted)
    {}
    ~CountedData() override { ++m_deleted; }

private:
    int& m_deleted;
};

ReferenceFrameRestingNetwork CacheNetwork(double shift)
{
    ReferenceFrameRestingNetwork n;
    n.m_paths.emplace_back();
    // The shift goes into all six numbers of each of the three frames, so CacheNetwork(0.5)
    // differs from CacheNetwork(0) in position and direction alike.
    for (int k = 0; k < 3; ++k)
        n.m_paths[0].m_frames.push_back({k * 10.0 + shift, shift, 1 + shift, shift, shift, 1 + shift});
    n.m_influences.emplace_back();
    return n;
}
} // namespace

TEST(GR_DeformedDrawingInfoCache, a_new_cache_answers_null)
{
    GR_DeformedDrawingInfoCache cache;
    GR_VectorDrawingObj drawing;
    GR_BitmapDrawingObj bitmap;
    EXPECT_EQ(cache.data(&drawing, Settings(4), ReferenceFrameRestingNetwork()), nullptr);
    EXPECT_EQ(cache.data(&bitmap, Settings(4), ReferenceFrameRestingNetwork()), nullptr);
}

TEST(GR_DeformedDrawingInfoCache, a_vector_entry_lives_until_the_drawing_changes)
{
    int deleted = 0;
    GR_DeformedDrawingInfoCache cache;
    GR_VectorDrawingObj drawing;
    auto* data = new CountedData(deleted);
    cache.setData(data, Settings(4), CacheNetwork(0), &drawing);
    EXPECT_EQ(cache.data(&drawing, Settings(4), CacheNetwork(0)), data);
    // The cast picks the overload, since a bare nullptr would fit both. The entry survives this
    // lookup, as the later ones show.
    EXPECT_EQ(cache.data(static_cast<GR_VectorDrawingObj*>(nullptr), Settings(4), CacheNetwork(0)), nullptr);
    cache.setData(data, Settings(4), CacheNetwork(0), static_cast<GR_VectorDrawingObj*>(nullptr));
    EXPECT_EQ(deleted, 0) << "storing the stored object again keeps it";
    EXPECT_EQ(cache.data(&drawing, Settings(4), CacheNetwork(0.5)), data) << "a coarse move keeps it";
    // Gives the drawing a new stamp while its address stays the same.
    drawing.UpdateModificationFlags();
    EXPECT_EQ(cache.data(&drawing, Settings(4), CacheNetwork(0)), nullptr);
    EXPECT_EQ(deleted, 1);
}

TEST(GR_DeformedDrawingInfoCache, a_bitmap_entry_needs_the_same_object_and_an_equal_network)
{
    int deleted = 0;
    GR_DeformedDrawingInfoCache cache;
    GR_BitmapDrawingObj bitmap, other;
    auto* data = new CountedData(deleted);
    cache.setData(data, Settings(4), CacheNetwork(0), &bitmap);
    EXPECT_EQ(cache.data(&bitmap, Settings(4), CacheNetwork(0)), data);
    // The same shift of 0.5 that a vector entry outlives is enough to drop a bitmap entry.
    EXPECT_EQ(cache.data(&bitmap, Settings(4), CacheNetwork(0.5)), nullptr);
    EXPECT_EQ(deleted, 1);
    // The first object is gone by now, so a new one is needed to test the other bitmap.
    cache.setData(new CountedData(deleted), Settings(4), CacheNetwork(0), &bitmap);
    EXPECT_EQ(cache.data(&other, Settings(4), CacheNetwork(0)), nullptr);
    EXPECT_EQ(deleted, 2);
}

TEST(GR_DeformedDrawingInfoCache, other_settings_drop_either_entry)
{
    int deleted = 0;
    GR_DeformedDrawingInfoCache vectors, bitmaps;
    GR_VectorDrawingObj drawing;
    GR_BitmapDrawingObj bitmap;
    vectors.setData(new CountedData(deleted), Settings(4), CacheNetwork(0), &drawing);
    bitmaps.setData(new CountedData(deleted), Settings(4), CacheNetwork(0), &bitmap);
    // Only the settings differ from the stored key in both lookups, so they alone cause the two
    // deletions.
    EXPECT_EQ(vectors.data(&drawing, Settings(5), CacheNetwork(0)), nullptr);
    EXPECT_EQ(bitmaps.data(&bitmap, Settings(5), CacheNetwork(0)), nullptr);
    EXPECT_EQ(deleted, 2);
}

TEST(GR_DeformedDrawingInfoCache, replacing_the_data_deletes_the_old_and_the_cache_deletes_the_last)
{
    int deleted = 0;
    {
        // The inner scope ends the cache before the last check: one deletion comes from the
        // replacement, the second from the cache's destructor.
        GR_DeformedDrawingInfoCache cache;
        GR_VectorDrawingObj drawing;
        cache.setData(new CountedData(deleted), Settings(4), CacheNetwork(0), &drawing);
        cache.setData(new CountedData(deleted), Settings(4), CacheNetwork(0), &drawing);
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 2);
}
