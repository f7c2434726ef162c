#include "Service/Geometry/GR_BitmapDrawingObj.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(GR_BitmapDrawingObj, is_stored_as_id_203_a_has_bitmap_flag_and_the_bitmap_and_reads_back)
{
    auto* bitmap = new BM_QVXBitmap;
    bitmap->SetPaths(UT_String("/c"), UT_String("/f"));
    const GR_BitmapDrawingObj drawing(bitmap);
    const GR_BitmapDrawingObj empty;
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&drawing);
    out.StoreObject(&empty);
    const std::vector<unsigned char> expected = {0xCB, 0x00, 1, 0, 2,   0, 0,   0, '/',  0,    'c', 0,
                                                 2,    0,    0, 0, '/', 0, 'f', 0, 0xCB, 0x00, 0};
    EXPECT_EQ(std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength()), expected);

    CPersistentStore in(&mem, true);
    std::unique_ptr<CPersistentObjBase> first(in.LoadDynamic());
    std::unique_ptr<CPersistentObjBase> second(in.LoadDynamic());
    auto* back = dynamic_cast<GR_BitmapDrawingObj*>(first.get());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetBitmap(), nullptr);
    EXPECT_EQ(back->GetBitmap()->GetFilePath(), UT_String("/f"));
    auto* none = dynamic_cast<GR_BitmapDrawingObj*>(second.get());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetBitmap(), nullptr);
}

TEST(GR_BitmapDrawingObj, a_short_stream_is_refused_and_keeps_the_bitmap_it_had)
{
    auto* bitmap = new BM_QVXBitmap;
    bitmap->SetPaths(UT_String("/c"), UT_String("/f"));
    const GR_BitmapDrawingObj stored(bitmap);
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&stored);

    auto* kept = new BM_QVXBitmap;
    kept->SetPaths(UT_String("/kept.cc"), UT_String("/kept.png"));
    GR_BitmapDrawingObj target(kept);
    const auto read = [&](CPersistentStore& store) { store.LoadObject(&target); };
    EXPECT_EQ(TruncationsAccepted(BytesOf(mem), read), std::vector<std::size_t>{});
    ASSERT_EQ(target.GetBitmap(), kept);
    EXPECT_EQ(kept->GetFilePath(), UT_String("/kept.png"));
}
