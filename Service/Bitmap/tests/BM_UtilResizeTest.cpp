/*
 * Checks the two ways BM_Util scales a map. Resize repeats pixels when enlarging by whole factors
 * and weighs them by covered area when shrinking, while FastResize averages blocks of whole pixels
 * and hands the cases it does not cover to Resize. The sources hold a few pixels whose averages
 * can be done by hand. Destinations start empty and take their size from the call.
 */
#include "TestSupport/Bitmap/BitmapTestSupport.h"

#include "Service/Bitmap/BM_Util.h"

#include <gtest/gtest.h>

namespace {

// A one-row RGBA map of the pixels.
BM_PixelMap<BM_PixelRgba32> Row(const std::vector<BM_PixelRgba32>& pixels, unsigned height = 1)
{
    // A height above 1 repeats the same pixels in each row, which lets a test shrink vertically
    // without changing the expected colours.
    BM_PixelMap<BM_PixelRgba32> map(unsigned(pixels.size()), height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < pixels.size(); ++x)
            map.SetPixelAt(x, y, pixels[x]);
    return map;
}

// Flattens the pixels in the order r, g, b, a, to be compared with the raw bytes of an RGBA map.
Bytes Pixels(const std::vector<BM_PixelRgba32>& pixels)
{
    Bytes bytes;
    for (const BM_PixelRgba32& p : pixels)
        bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    return bytes;
}

} // namespace

TEST(BM_Util, resize_doubles_each_pixel_of_an_enlarged_row)
{
    const BM_PixelMap<BM_PixelRgba32> source = Row({{10, 20, 30, 40}, {50, 60, 70, 80}});
    BM_PixelMap<BM_PixelRgba32> wide;
    BM_Util::Resize(&source, 4, 1, &wide);
    EXPECT_EQ(RowOf(wide, 16), Pixels({{10, 20, 30, 40}, {10, 20, 30, 40}, {50, 60, 70, 80}, {50, 60, 70, 80}}));

    // One pixel spread over 3 x 2 checks both directions in a single call.
    const BM_PixelMap<BM_PixelRgba32> one = Row({{1, 2, 3, 4}});
    BM_PixelMap<BM_PixelRgba32> filled;
    BM_Util::Resize(&one, 3, 2, &filled);
    EXPECT_EQ(AreaOf(filled),
              Pixels({{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}));
}

TEST(BM_Util, resize_shrinks_by_covered_area_with_a_rounding_offset_per_channel)
{
    // (p0 + 0.5 p1) / 1.5 and (0.5 p1 + p2) / 1.5, plus 0.49, 0.52, 0.49, 0.5.
    const BM_PixelMap<BM_PixelRgba32> source = Row({{255, 0, 0, 255}, {0, 0, 0, 255}, {255, 3, 0, 255}});
    BM_PixelMap<BM_PixelRgba32> narrow;
    BM_Util::Resize(&source, 2, 1, &narrow);
    // Each new pixel covers one and a half old ones, and the middle pixel gives half to each side.
    // Red is 255 / 1.5 = 170; green on the right is 3 / 1.5 = 2, and the added 0.52 is cut off
    // again.
    EXPECT_EQ(RowOf(narrow, 8), Pixels({{170, 0, 0, 255}, {170, 2, 0, 255}}));

    BM_PixelMap<BM_PixelRgba32> column(1, 3);
    column.SetPixelAt(0u, 0u, BM_PixelRgba32{255, 0, 0, 255});
    column.SetPixelAt(0u, 1u, BM_PixelRgba32{0, 0, 0, 255});
    column.SetPixelAt(0u, 2u, BM_PixelRgba32{255, 3, 0, 255});
    BM_PixelMap<BM_PixelRgba32> shorter;
    BM_Util::Resize(&column, 1, 2, &shorter);
    EXPECT_EQ(AreaOf(shorter), Pixels({{170, 0, 0, 255}, {170, 2, 0, 255}})) << "the vertical pass alike";
}

TEST(BM_Util, resize_of_other_formats_goes_through_rgba_and_the_same_size_converts)
{
    BM_PixelMap<BM_PixelRgb24> source(2, 1);
    source.SetPixelAt(0u, 0u, BM_PixelRgb24{1, 2, 3});
    source.SetPixelAt(1u, 0u, BM_PixelRgb24{4, 5, 6});
    BM_PixelMap<BM_PixelBgr24> wide;
    BM_Util::Resize(source, 4, 1, wide);
    // The channels change order on the way from RGB to BGR, so 1, 2, 3 comes out as 3, 2, 1, with
    // scaling and without it.
    EXPECT_EQ(RowOf(wide, 12), (Bytes{3, 2, 1, 3, 2, 1, 6, 5, 4, 6, 5, 4}));
    BM_PixelMap<BM_PixelBgr24> same;
    BM_Util::Resize(source, 2, 1, same);
    EXPECT_EQ(RowOf(same, 6), (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(BM_Util, fast_resize_averages_blocks_with_fixed_point_boundaries)
{
    // 7 -> 3: step 1195, boundaries 2, 4 and 7: columns 0-1, 2-3 and 4-6.
    std::vector<BM_PixelRgba32> seven;
    for (std::uint8_t i = 0; i < 7; ++i)
        seven.push_back({std::uint8_t(10 * i), 0, 0, std::uint8_t(100 + i)});
    BM_PixelMap<BM_PixelRgba32> three;
    BM_Util::FastResize(Row(seven), 3, 1, three);
    // Red averages to 5, 25 and 50. Alpha is 100.5, 102.5 and 105, and the fractions are dropped.
    EXPECT_EQ(RowOf(three, 12), Pixels({{5, 0, 0, 100}, {25, 0, 0, 102}, {50, 0, 0, 105}}));

    BM_PixelMap<BM_PixelBgra32> square(4, 4);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            square.SetPixelAt(x, y, BM_PixelBgra32{std::uint8_t(4 * y + x), 0, 0, 255});
    BM_PixelMap<BM_PixelBgra32> half;
    BM_Util::FastResize(square, 2, 2, half);
    // The top left block holds 0, 1, 4 and 5, which average to 2.5 and are stored as 2. The others
    // give 4.5, 10.5 and 12.5, cut in the same way.
    EXPECT_EQ(AreaOf(half), (Bytes{2, 0, 0, 255, 4, 0, 0, 255, 10, 0, 0, 255, 12, 0, 0, 255}));
}

TEST(BM_Util, fast_resize_of_a_24_bit_source_is_opaque)
{
    BM_PixelMap<BM_PixelRgb24> source(4, 2);
    source.SetPixelAt(0u, 0u, BM_PixelRgb24{200, 100, 50});
    BM_PixelMap<BM_PixelRgba32> shrunk;
    BM_Util::FastResize(source, 2, 1, shrunk);
    // One coloured pixel among four gives 200 / 4 = 50, 100 / 4 = 25 and 50 / 4 = 12.5, stored as
    // 12. The source has no alpha, so 255 is filled in.
    EXPECT_EQ(RowOf(shrunk, 8), (Bytes{50, 25, 12, 255, 0, 0, 0, 255}));
    BM_PixelMap<BM_PixelGray8> grey;
    BM_Util::FastResize(source, 2, 1, grey);
    EXPECT_EQ(RowOf(grey, 2), (Bytes{50, 0})) << "other destinations through a BGRA map";
}

TEST(BM_Util, fast_resize_leaves_enlarging_and_grey_sources_to_resize)
{
    // Two rows become four while three columns become two, so a single enlarged direction is
    // enough to send the whole job to Resize.
    const BM_PixelMap<BM_PixelRgba32> source = Row({{255, 0, 0, 255}, {0, 0, 0, 255}, {255, 3, 0, 255}}, 2);
    BM_PixelMap<BM_PixelRgba32> fast, area;
    BM_Util::FastResize(source, 2, 4, fast);
    BM_Util::Resize(source, 2, 4, area);
    EXPECT_EQ(AreaOf(fast), AreaOf(area)) << "shrinking one way, enlarging the other";

    BM_PixelMap<BM_PixelGray8> grey(3, 1);
    grey.SetPixelAt(0u, 0u, BM_PixelGray8{255});
    grey.SetPixelAt(2u, 0u, BM_PixelGray8{255});
    BM_PixelMap<BM_PixelRgba32> fromGrey;
    BM_Util::FastResize(grey, 2, 1, fromGrey);
    // 170 is the area result, 255 / 1.5. Averages of whole columns from 255, 0, 255 could only
    // give 255, 127 or 0.
    EXPECT_EQ(RowOf(fromGrey, 8), Pixels({{170, 170, 170, 255}, {170, 170, 170, 255}}));
}

// 6 -> 5 has the boundaries 1, 2, 3, 4 and 5, which once put source pixel 5
// into a sixth column past the accumulators; the last column takes it.
TEST(BM_Util, fast_resize_6_to_5_keeps_the_last_pixel_in_the_last_column)
{
    std::vector<BM_PixelRgba32> six;
    for (std::uint8_t i = 0; i < 6; ++i)
        six.push_back({std::uint8_t(10 * i), 0, 0, 255});
    // Six equal rows put the vertical pass through the same 6 to 5 step. The last column averages
    // source pixels 4 and 5: (40 + 50) / 2 = 45.
    const BM_PixelMap<BM_PixelRgba32> source = Row(six, 6);
    BM_PixelMap<BM_PixelRgba32> five;
    BM_Util::FastResize(source, 5, 5, five);
    for (unsigned y = 0; y < 5; ++y)
        EXPECT_EQ(RowOf(five, 20, y),
                  Pixels({{0, 0, 0, 255}, {10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {45, 0, 0, 255}}))
            << "row " << y;
}
