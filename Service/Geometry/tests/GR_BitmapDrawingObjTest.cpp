#include "Service/Geometry/GR_BitmapDrawingObj.h"

#include "TestSupport/Bitmap/FakeBitmapSystem.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(GR_BitmapDrawingObj, is_stored_as_id_203_a_has_bitmap_flag_and_the_bitmap_and_reads_back)
{
    FakeBitmapSystem system;
    auto* bitmap = new BM_QVXBitmap(new BM_PixelMap<BM_PixelRgb24>(2, 1));
    bitmap->UpdatePath(PL_FileSpec("/c.tga"), true);
    bitmap->UpdatePath(PL_FileSpec("/f.tga"), false);
    const GR_BitmapDrawingObj drawing(bitmap);
    const GR_BitmapDrawingObj empty;
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&drawing);
    out.StoreObject(&empty);
    const std::vector<unsigned char> expected = {
        0xCB, 0x00, 1, 0,                                                 // has a bitmap; no inline pixels
        6,    0,    0, 0, '/', 0, 'c', 0, '.', 0, 't', 0, 'g', 0, 'a', 0, // temporary path
        6,    0,    0, 0, '/', 0, 'f', 0, '.', 0, 't', 0, 'g', 0, 'a', 0, // project path
        0xCB, 0x00, 0};
    EXPECT_EQ(std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength()), expected);

    CPersistentStore in(&mem, true);
    std::unique_ptr<CPersistentObjBase> first(in.LoadDynamic());
    std::unique_ptr<CPersistentObjBase> second(in.LoadDynamic());
    auto* back = dynamic_cast<GR_BitmapDrawingObj*>(first.get());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetBitmap(), nullptr);
    EXPECT_EQ(back->GetBitmap()->GetWidth(), 10u) << "the files are nowhere: the placeholder";
    EXPECT_EQ(in.LoadWarnings().size(), 1u);
    auto* none = dynamic_cast<GR_BitmapDrawingObj*>(second.get());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetBitmap(), nullptr);
}
