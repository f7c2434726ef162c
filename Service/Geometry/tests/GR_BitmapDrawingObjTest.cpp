/*
 * Checks how a drawing object that holds a bitmap is stored and loaded, how its box follows from
 * the pixel size, and which lassos select it. The storage tests write through a store on a memory
 * file, then load from the same bytes, from shortened ones or from bytes built by hand. The
 * geometry tests use pixel-only bitmaps from BitmapPixels and closed outlines from BitmapLasso. A
 * load that fails or finds no bitmap must leave the bitmap the object already had.
 */
#include "Service/Geometry/GR_BitmapDrawingObj.h"

#include "TestSupport/Bitmap/FakeBitmapSystem.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(GR_BitmapDrawingObj, is_stored_as_id_203_a_has_bitmap_flag_and_the_bitmap_and_reads_back)
{
    FakeBitmapSystem system;
    auto* bitmap = new BM_QVXBitmap(new BM_PixelMap<BM_PixelRgb24>(2, 1));
    // The flag picks the path: true sets the temporary one, false the project one, and they are
    // stored in that order.
    bitmap->UpdatePath(PL_FileSpec("/c.tga"), true);
    bitmap->UpdatePath(PL_FileSpec("/f.tga"), false);
    const GR_BitmapDrawingObj drawing(bitmap);
    const GR_BitmapDrawingObj empty;
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&drawing);
    out.StoreObject(&empty);
    // The id 203 is the word 0xCB 0x00. Each path takes 16 bytes: a 32-bit length of 6 and six
    // 16-bit characters. The drawing without a bitmap stores just its id and a zero flag.
    const std::vector<unsigned char> expected = {
        0xCB, 0x00, 1, 0,                                                 // has a bitmap; no inline pixels
        6,    0,    0, 0, '/', 0, 'c', 0, '.', 0, 't', 0, 'g', 0, 'a', 0, // temporary path
        6,    0,    0, 0, '/', 0, 'f', 0, '.', 0, 't', 0, 'g', 0, 'a', 0, // project path
        0xCB, 0x00, 0};
    EXPECT_EQ(std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength()), expected);

    CPersistentStore in(&mem, true);
    // Objects come back in the order they were stored, since each load continues where the one
    // before it stopped.
    std::unique_ptr<CPersistentObjBase> first(in.LoadDynamic());
    std::unique_ptr<CPersistentObjBase> second(in.LoadDynamic());
    auto* back = dynamic_cast<GR_BitmapDrawingObj*>(first.get());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetBitmap(), nullptr);
    EXPECT_EQ(back->GetBitmap()->GetWidth(), 10u) << "the files are nowhere: the placeholder";
    // The one warning belongs to the first object, whose files cannot be found; the second has no
    // bitmap to look for.
    EXPECT_EQ(in.LoadWarnings().size(), 1u);
    auto* none = dynamic_cast<GR_BitmapDrawingObj*>(second.get());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetBitmap(), nullptr);
}

TEST(GR_BitmapDrawingObj, a_short_stream_is_refused_and_keeps_the_bitmap_it_had)
{
    FakeBitmapSystem system;
    auto* bitmap = new BM_QVXBitmap(new BM_PixelMap<BM_PixelRgb24>(2, 1));
    bitmap->UpdatePath(PL_FileSpec("/c.tga"), true);
    bitmap->UpdatePath(PL_FileSpec("/f.tga"), false);
    const GR_BitmapDrawingObj stored(bitmap);
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&stored);

    // The 3 by 3 size differs from the stored 2 by 1, so a replaced bitmap would be noticed.
    auto* kept = new BM_QVXBitmap(new BM_PixelMap<BM_PixelRgb24>(3, 3));
    GR_BitmapDrawingObj target(kept);
    // The same target is used for each shortened stream, so a change left behind by one failed
    // load would still show at the end.
    const auto read = [&](CPersistentStore& store) { store.LoadObject(&target); };
    EXPECT_EQ(TruncationsAccepted(BytesOf(mem), read), std::vector<std::size_t>{});
    // This must stop the test on a mismatch, because the next line uses the pointer and relies on
    // the drawing still holding that bitmap.
    ASSERT_EQ(target.GetBitmap(), kept);
    EXPECT_EQ(kept->GetWidth(), 3u);
}

namespace {

GR_BezierPath2d BitmapLasso(std::vector<GR_BezierPath2d::Point> points)
{
    // Repeats the first point at the end to close the outline. The list must not be empty, since
    // front() needs an element. Degree 1 then makes each side a straight line.
    points.push_back(points.front());
    GR_BezierPath2d path;
    EXPECT_TRUE(path.SetChecked(std::move(points), {}, 1));
    return path;
}

BM_QVXBitmap* BitmapPixels(unsigned width, unsigned height)
{
    return new BM_QVXBitmap(new BM_PixelMap<BM_PixelRgb24>(width, height));
}

} // namespace

TEST(GR_BitmapDrawingObj, spans_5000_units_wide_and_follows_the_aspect_ratio)
{
    struct Case
    {
        const char* name;
        unsigned width, height;
        // The width is fixed, so half the height is 2500 * height / width: 40 by 20 gives 1250,
        // and 3 by 6 gives 5000.
        double halfHeight;
    } const cases[] = {{"square", 7, 7, 2500}, {"twice as wide", 40, 20, 1250}, {"twice as tall", 3, 6, 5000}};
    for (const Case& c : cases) {
        const GR_BitmapDrawingObj drawing(BitmapPixels(c.width, c.height));
        const GR_Box2d box = drawing.GetWorldBBox();
        ASSERT_FALSE(box.IsEmpty()) << c.name;
        EXPECT_EQ(box.m_min.x, -2500.0) << c.name;
        EXPECT_EQ(box.m_max.x, 2500.0) << c.name;
        EXPECT_EQ(box.m_min.y, -c.halfHeight) << c.name;
        EXPECT_EQ(box.m_max.y, c.halfHeight) << c.name;
        for (GR_Constants::Boundary kind : box.m_kind)
            EXPECT_EQ(kind, GR_Constants::kClosed) << c.name;
    }
}

TEST(GR_BitmapDrawingObj, without_a_bitmap_the_boxes_are_empty_and_nothing_selects_it)
{
    const GR_BitmapDrawingObj none;
    EXPECT_TRUE(none.GetWorldBBox().IsEmpty());
    CanvasTestContext context(nullptr);
    EXPECT_TRUE(none.GetDeviceBBox(context.ops()).IsEmpty());
    // The lasso lies around the origin, where a drawing with a bitmap would be selected.
    EXPECT_FALSE(none.IsIntersecting(BitmapLasso({{-10, -10}, {10, -10}, {10, 10}})));
}

TEST(GR_BitmapDrawingObj, the_device_box_maps_the_world_box_through_the_context)
{
    const GR_BitmapDrawingObj drawing(BitmapPixels(2, 1));
    CanvasTestContext context(nullptr);
    context.toDevice = VS_Matrix::CreateIdentity();
    // The world box reaches 2500 by 1250 from the origin. Scaling gives 250 by 125, and the shift
    // moves that to 50 to 550 in x and 75 to 325 in y. The negative y factor swaps top and bottom,
    // so the device box has to sort its sides again.
    context.toDevice.Scale(0.1f, -0.1f, 1.0f);
    context.toDevice.Translate(VS_Vector(300, 200, 0));
    const GR_Box2d device = drawing.GetDeviceBBox(context.ops());
    ASSERT_FALSE(device.IsEmpty());
    EXPECT_FLOAT_EQ(float(device.m_min.x), 50.0f);
    EXPECT_FLOAT_EQ(float(device.m_max.x), 550.0f);
    EXPECT_FLOAT_EQ(float(device.m_min.y), 75.0f);
    EXPECT_FLOAT_EQ(float(device.m_max.y), 325.0f);
}

TEST(GR_BitmapDrawingObj, a_lasso_inside_around_or_across_the_box_selects_it)
{
    const GR_BitmapDrawingObj drawing(BitmapPixels(2, 1)); // [-2500, 2500] x [-1250, 1250]
    struct Case
    {
        const char* name;
        GR_BezierPath2d lasso;
        // The lasso around the box has no node inside it and crosses no edge, and the one across
        // an edge has all its nodes outside. Testing nodes alone would therefore miss both. The
        // box is closed, so a node at x = 2500 counts as a hit.
        bool selects;
    } const cases[] = {
        {"inside", BitmapLasso({{-10, -10}, {10, -10}, {10, 10}}), true},
        {"first node on the edge", BitmapLasso({{2500, 0}, {2600, 0}, {2600, 100}}), true},
        {"around", BitmapLasso({{-3000, -3000}, {3000, -3000}, {3000, 3000}, {-3000, 3000}}), true},
        {"across an edge", BitmapLasso({{2400, -5000}, {2600, -5000}, {2600, 5000}, {2400, 5000}}), true},
        {"beside", BitmapLasso({{3000, 0}, {3100, 0}, {3100, 100}}), false},
        {"empty", GR_BezierPath2d(), false}};
    for (const Case& c : cases)
        EXPECT_EQ(drawing.IsIntersecting(c.lasso), c.selects) << c.name;
}

TEST(GR_BitmapDrawingObj, streams_up_to_version_31_carry_a_word_before_the_flag)
{
    // 31 is the last version with the extra word and 32 the first without it.
    for (int version : {31, 32}) {
        Bytes bytes;
        if (version <= GR_BitmapDrawingObj::kVersionLeadingWord)
            appendLE(bytes, 0xDEADBEEF, 4);
        bytes.push_back(0); // no bitmap
        // Reading this byte after the load shows that exactly the drawing's own bytes were used:
        // five for version 31, one for version 32.
        bytes.push_back(0x7E); // the next field of the stream
        DB_MemFile mem;
        Append(mem, bytes);
        CPersistentStore in(&mem, false);
        // The version has to be set before the load, because it decides whether the leading word
        // is expected.
        in.SetFileVersion(version);
        auto* kept = BitmapPixels(1, 1);
        GR_BitmapDrawingObj drawing(kept);
        drawing.Load(in);
        // A zero flag does not clear the drawing; the bitmap it already had stays.
        EXPECT_EQ(drawing.GetBitmap(), kept) << version;
        unsigned char next = 0;
        in >> next;
        EXPECT_EQ(next, 0x7E) << version;
    }
}

TEST(GR_BitmapDrawingObj, a_load_renews_the_stamp_without_marking_it_modified)
{
    DB_MemFile mem;
    Append(mem, Bytes{0});
    CPersistentStore in(&mem, false);
    GR_BitmapDrawingObj drawing;
    // Held by value, so the load cannot change it along with the drawing's own stamp.
    const GR_DrawingObjModif before = drawing.GetModificationStamp();
    drawing.Load(in);
    EXPECT_NE(drawing.GetModificationStamp(), before);
    EXPECT_FALSE(drawing.IsDrawingModified());
}
