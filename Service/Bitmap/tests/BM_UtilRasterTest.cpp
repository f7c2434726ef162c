/*
 * Checks the raster operations of BM_Util on small maps whose results can be worked out by hand.
 * Most tests build a map, run one operation on it and compare raw bytes, so the zero bytes that
 * pad each row to a multiple of four show up in some expectations. Grey turns rows of digits into
 * levels, and Ink turns a one-bit mask back into text. ThresholdImage rewrites its grey map as
 * well as filling the mask, so a map is built or copied afresh for each call whose outcome is
 * compared.
 */
#include "TestSupport/Bitmap/BitmapTestSupport.h"

#include "Service/Bitmap/BM_PixelValueAnnotation.h"
#include "Service/Bitmap/BM_Util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A grey map from rows of digits, each digit d the level 25 x d.
BM_PixelMap<BM_PixelGray8> Grey(const std::vector<std::string>& rows)
{
    // The first row sets the width, so there must be at least one row and no later row may be
    // longer. Digit 5 gives 125 and digit 9 gives 225, the highest level this notation can
    // express.
    BM_PixelMap<BM_PixelGray8> map(unsigned(rows[0].size()), unsigned(rows.size()));
    for (unsigned y = 0; y < rows.size(); ++y)
        for (unsigned x = 0; x < rows[y].size(); ++x)
            map.SetPixelAt(x, y, BM_PixelGray8{std::uint8_t(25 * (rows[y][x] - '0'))});
    return map;
}

// The mask as rows of '#' (ink: a clear bit) and '.'.
std::vector<std::string> Ink(const BM_PixelMap<BM_Pixel1>& mask)
{
    std::vector<std::string> rows;
    for (unsigned y = 0; y < mask.GetHeight(); ++y) {
        const Bytes row = RowOf(mask, mask.GetRowBytes(), y);
        std::string text;
        // The leftmost pixel is the highest bit of its byte: x = 0 reads bit 7 of byte 0, x = 9
        // reads bit 6 of byte 1. The & binds tighter than the ?:, so the bit is tested before a
        // character is chosen.
        for (unsigned x = 0; x < mask.GetWidth(); ++x)
            text += (row[x >> 3] >> (7 - (x & 7))) & 1 ? '.' : '#';
        rows.push_back(text);
    }
    return rows;
}

// Counts pixels inside the width only, since Ink stops there; clear pad bits at the end of a row
// do not count as ink.
int CountInk(const BM_PixelMap<BM_Pixel1>& mask)
{
    int count = 0;
    for (const std::string& row : Ink(mask))
        count += int(std::count(row.begin(), row.end(), '#'));
    return count;
}

} // namespace

TEST(BM_Util, alpha_rectangles_are_clipped_to_both_maps)
{
    // Each level names its own place, 10 * y + x, so a value copied from the wrong row or column
    // is visible at once.
    BM_PixelMap<BM_Pixel8> plane(4, 4);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            plane.SetPixelAt(x, y, BM_Pixel8{std::uint8_t(10 * y + x)});
    BM_PixelMap<BM_PixelRgba32> colour(2, 2);
    colour.SetPixelAt(0u, 0u, BM_PixelRgba32{1, 2, 3, 99});
    // The 4 x 4 rectangle is cut to the 2 x 2 of the colour map. The alphas become 0, 1, 10 and
    // 11, replacing the 99, while the colour bytes 1, 2, 3 stay.
    BM_Util::SetAlpha(colour, 0, 0, 4, 4, plane, 0, 0);
    EXPECT_EQ(AreaOf(colour), (Bytes{1, 2, 3, 0, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 11}));

    BM_PixelMap<BM_PixelBgra32> bgra(2, 1);
    bgra.SetPixelAt(1u, 0u, BM_PixelBgra32{7, 7, 7, 200});
    BM_PixelMap<BM_Pixel8> alpha(3, 1);
    // Starting at column 1 of a three pixel row leaves two columns, as many as the source has.
    // Source pixel 1 therefore lands in column 2, and column 0 is not written.
    BM_Util::GetAlpha(alpha, 1, 0, 5, 5, bgra, 0, 0);
    EXPECT_EQ(RowOf(alpha, 3), (Bytes{0, 0, 200})) << "byte 3, as for RGBA";

    // Origins outside a map once underflowed the clipped size.
    for (const auto& [dx, sx] : {std::pair{5u, 0u}, std::pair{0u, 9u}, std::pair{2u, 0u}}) {
        // The pairs put the target origin past the map, the source origin past the map, and the
        // target origin exactly on its edge. In unsigned arithmetic 2 - 9 is 4294967289, not a
        // negative size. The colour map still holds the alphas 1, 10 and 11 from above, so a stray
        // copy into the zeroed map would show.
        BM_PixelMap<BM_Pixel8> untouched(2, 2);
        BM_Util::GetAlpha(untouched, dx, 0, 3, 3, colour, sx, 0);
        BM_Util::SetAlpha(colour, dx, 0, 3, 3, plane, sx, 0);
        EXPECT_EQ(AreaOf(untouched), Bytes(8, 0)) << dx << " " << sx;
    }
    BM_Util::GetAlpha(alpha, 0, 0, 0, 1, bgra, 0, 0);
    EXPECT_EQ(RowOf(alpha, 3), (Bytes{0, 0, 200})) << "a rectangle of width 0";
}

// On an 8 x 8 map the samples lie at 0 and 5 in both directions, four pixels in all. The answer is
// therefore an estimate: a transparent pixel elsewhere goes unnoticed.
TEST(BM_Util, has_alpha_looks_at_every_fifth_pixel_of_every_fifth_row)
{
    BM_PixelMap<BM_PixelRgba32> map(8, 8);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
            map.SetPixelAt(x, y, BM_PixelRgba32{0, 0, 0, 255});
    EXPECT_FALSE(BM_Util::HasAlpha(map, 0, 0));
    map.SetPixelAt(1u, 1u, BM_PixelRgba32{0, 0, 0, 0});
    EXPECT_FALSE(BM_Util::HasAlpha(map, 0, 0)) << "between the samples";
    // An alpha of 254 is enough: anything below full opacity counts, not just full transparency.
    map.SetPixelAt(0u, 0u, BM_PixelRgba32{0, 0, 0, 254});
    EXPECT_TRUE(BM_Util::HasAlpha(map, 0, 0));
    BM_PixelMap<BM_PixelRgba32> one(1, 1);
    EXPECT_TRUE(BM_Util::HasAlpha(one, 0, 0)) << "its one pixel, alpha 0";
}

// The rows change places from top to bottom and the order within a row stays, whatever the
// method's name suggests. An odd number of rows leaves the middle one where it is.
TEST(BM_Util, flipping_reverses_the_rows)
{
    BM_PixelMap<BM_PixelGray8> three = Grey({"1234", "5678", "9012"});
    BM_Util::HorizontalFlipBitmap(three);
    EXPECT_EQ(AreaOf(three), AreaOf(Grey({"9012", "5678", "1234"})));
    BM_PixelMap<BM_PixelGray8> one = Grey({"1234"});
    BM_Util::HorizontalFlipBitmap(one);
    EXPECT_EQ(AreaOf(one), AreaOf(Grey({"1234"})));
    // A map without rows has nothing to compare; the test only asks that the call returns.
    BM_PixelMap<BM_PixelGray8> empty;
    BM_Util::HorizontalFlipBitmap(empty);
}

TEST(BM_Util, inverting_complements_the_pixel_bytes_and_leaves_annotation_blocks)
{
    BM_PixelMap<BM_PixelGray8> grey(2, 1);
    // Pixel 0 keeps its initial 0, so the row is 0, 200 and two pad bytes. Inverted, that is 255,
    // 55, 255, 255.
    grey.SetPixelAt(1u, 0u, BM_PixelGray8{200});
    BM_PixelMap<BM_PixelGray8> none;
    // The annotation is built on an empty map merely to obtain its block of bytes, which is then
    // appended behind the pixels of the grey map.
    grey.AppendAnnotation(
        BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMaxGrayLevel>(none, 200).GetData());
    BM_Util::Invert(grey);
    EXPECT_EQ(RowOf(grey, 4), (Bytes{255, 55, 255, 255}));
    // The 0 passed here differs from the stored 200, so reading 200 shows that the block was found
    // and its value was not inverted.
    EXPECT_EQ((BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMaxGrayLevel>(grey, 0).GetValue()), 200)
        << "the block's header and value survive";

    BM_PixelMap<BM_Pixel1> bits(3, 1);
    BM_Util::Invert(bits);
    EXPECT_EQ(RowOf(bits, 4), Bytes(4, 0xFF)) << "pad bits too";
    BM_PixelMap<BM_PixelRgba32> rgba(1, 1);
    BM_Util::Invert(rgba);
    EXPECT_EQ(RowOf(rgba, 4), Bytes(4, 0xFF)) << "alpha too";
}

TEST(BM_Util, bit_blt_copies_what_fits_and_nothing_from_outside)
{
    BM_PixelMap<BM_PixelBgra32> source(10, 10);
    for (unsigned y = 0; y < 10; ++y)
        for (unsigned x = 0; x < 10; ++x)
            source.SetPixelAt(x, y, BM_PixelBgra32{std::uint8_t(x), std::uint8_t(y), 1, 1});
    // From (5, 5) an 8 x 8 target has three columns and three rows left. Every source pixel has
    // alpha 1 and the target starts at 0, so alpha marks the pixels that were copied, and b tells
    // which source column they came from.
    BM_PixelMap<BM_PixelBgra32> target(8, 8);
    BM_Util::BitBlt(target, 5, 5, 10, 10, source, 0, 0);
    int copied = 0;
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
            if (target.GetPixelAt(x, y)->a == 1) {
                ++copied;
                EXPECT_EQ(target.GetPixelAt(x, y)->b, x - 5);
            }
    EXPECT_EQ(copied, 9) << "3 x 3";

    // Three calls that must copy nothing: a width of 0, a target column equal to the width, and a
    // source row below the map. The 9s in the source's first pixel would betray a copy.
    BM_PixelMap<BM_PixelRgba32> a(4, 4), b(4, 4);
    b.SetPixelAt(0u, 0u, BM_PixelRgba32{9, 9, 9, 9});
    BM_Util::BitBlt(a, 0, 0, 0, 4, b, 0, 0);
    BM_Util::BitBlt(a, 4, 0, 4, 4, b, 0, 0);
    BM_Util::BitBlt(a, 0, 0, 4, 4, b, 0, 7);
    EXPECT_EQ(AreaOf(a), Bytes(64, 0));
}

TEST(BM_Util, adjust_min_max_scale_stretches_the_levels_between_low_and_high)
{
    BM_PixelMap<BM_PixelGray8> grey(5, 1);
    // With (v - 50) * 255 / 150, level 125 gives 127.5 and level 199 gives 253.3; both fractions
    // go up, to 128 and 254. Level 49 lies below the low end and is held at 0.
    const Bytes levels = {49, 50, 125, 199, 200};
    for (unsigned x = 0; x < 5; ++x)
        grey.SetPixelAt(x, 0u, BM_PixelGray8{levels[x]});
    BM_Util::AdjustMinMaxScale(&grey, 50, 200, 0, 255);
    EXPECT_EQ(RowOf(grey, 5), (Bytes{0, 0, 128, 254, 255}));

    // Equal ends leave no range to stretch. At 255 the levels 0, 75, 125 and 225 all lie below it
    // and become 0; at 0 they all become 255, even level 0 itself.
    BM_PixelMap<BM_PixelGray8> all = Grey({"0359"});
    BM_Util::AdjustMinMaxScale(&all, 255, 255, 0, 255);
    EXPECT_EQ(RowOf(all, 4), Bytes(4, 0));
    all = Grey({"0359"});
    BM_Util::AdjustMinMaxScale(&all, 0, 0, 0, 255);
    EXPECT_EQ(RowOf(all, 4), Bytes(4, 255));
}

// A pixel is ink when its level is at or below the threshold. The return value tells whether the
// grey map held no more than two levels, and the grey map is left as 255 - v.
TEST(BM_Util, thresholding_marks_dark_pixels_as_ink_and_inverts_the_grey_map)
{
    BM_PixelMap<BM_PixelGray8> grey = Grey({"0159", "9999"});
    BM_PixelMap<BM_Pixel1> mask(4, 2);
    EXPECT_FALSE(BM_Util::ThresholdImage(&grey, &mask, 0, 0, 0)) << "four grey levels";
    EXPECT_EQ(Ink(mask), (std::vector<std::string>{"#...", "...."})) << "level 0: only black";
    EXPECT_EQ(RowOf(grey, 4), (Bytes{255, 230, 130, 30})) << "255 - v";

    BM_PixelMap<BM_PixelGray8> all = Grey({"0159", "9999"});
    BM_PixelMap<BM_Pixel1> none(4, 2);
    BM_Util::ThresholdImage(&all, &none, 255, 0, 0);
    EXPECT_EQ(CountInk(none), 8) << "level 255: everything is ink, so every bit ends clear";

    BM_PixelMap<BM_PixelGray8> two = Grey({"0909", "9090"});
    BM_PixelMap<BM_Pixel1> twoMask(4, 2);
    EXPECT_TRUE(BM_Util::ThresholdImage(&two, &twoMask, 127, 0, 0)) << "two grey levels";
}

// Wide rows go by sixteen pixels at a time: a third grey level is found
// wherever it lies, and ink on either side of a block edge is marked.
TEST(BM_Util, thresholding_wide_rows_finds_a_third_level_anywhere_and_marks_ink_as_each_pixel_would)
{
    struct Case
    {
        const char* name;
        int x, y; // the one pixel of level 5 (none when x < 0)
    };
    const Case cases[] = {
        {"two_levels_only", -1, 0},    {"first_pixel", 0, 0},      {"end_of_a_block", 15, 1},
        {"start_of_a_block", 16, 2},   {"after_the_blocks", 48, 3}, {"last_pixel", 49, 4},
        {"last_row_middle", 33, 4},
    };
    for (const Case& c : cases) {
        // Fifty columns make three blocks of sixteen and two pixels over. Columns 15, 16 and 47
        // are ink in every row, so block edges always have some; the rest of the pattern shifts
        // from row to row.
        std::vector<std::string> rows(5, std::string(50, '9'));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 50; ++x)
                if ((x * 7 + y * 3) % 11 < 4 || x == 15 || x == 16 || x == 47)
                    rows[y][x] = '0';
        if (c.x >= 0)
            rows[c.y][c.x] = '5';
        BM_PixelMap<BM_PixelGray8> grey = Grey(rows);
        BM_PixelMap<BM_Pixel1> mask(50, 5);
        EXPECT_EQ(BM_Util::ThresholdImage(&grey, &mask, 127, 0, 0), c.x < 0) << c.name;
        // Digits up to 5 are ink because 5 stands for 125, below the threshold of 127, while 9
        // stands for 225.
        std::vector<std::string> expected = rows;
        for (std::string& row : expected)
            for (char& v : row)
                v = v <= '5' ? '#' : '.';
        EXPECT_EQ(Ink(mask), expected) << c.name;
    }
}

TEST(BM_Util, thresholding_to_bits_gives_the_plain_threshold_mask_byte_for_byte_and_keeps_the_grey)
{
    struct Case
    {
        const char* name;
        unsigned width, height;
        unsigned char level;
    };
    const Case cases[] = {
        {"narrower than a block", 13, 4, 127}, {"one block exactly", 16, 3, 127}, {"blocks and a tail", 50, 5, 127},
        {"a tail of one pixel", 33, 2, 99},    {"level 0: black only", 40, 3, 0}, {"level 255: all ink", 40, 3, 255},
    };
    for (const Case& c : cases) {
        // Every grey level, in an order that differs from row to row.
        BM_PixelMap<BM_PixelGray8> grey(c.width, c.height);
        for (unsigned y = 0; y < c.height; ++y)
            for (unsigned x = 0; x < c.width; ++x)
                grey.SetPixelAt(x, y, BM_PixelGray8{static_cast<unsigned char>((x * 37 + y * 101 + x * y) & 0xFF)});
        // ThresholdImage inverts the grey map it is given, so it gets a copy. ThresholdBits gets
        // another, which must equal the untouched original afterwards.
        BM_PixelMap<BM_PixelGray8> inverted(grey), kept(grey);
        BM_PixelMap<BM_Pixel1> plain(c.width, c.height), bits(c.width, c.height);
        BM_Util::ThresholdImage(&inverted, &plain, c.level, 0, 0);
        ASSERT_TRUE(BM_Util::ThresholdBits(kept, bits, c.level)) << c.name;
        EXPECT_EQ(RowOf(bits, bits.GetPixelSize(), 0), RowOf(plain, plain.GetPixelSize(), 0)) << c.name;
        EXPECT_EQ(RowOf(kept, kept.GetPixelSize(), 0), RowOf(grey, grey.GetPixelSize(), 0)) << c.name;
    }
    BM_PixelMap<BM_PixelGray8> grey(8, 8);
    BM_PixelMap<BM_Pixel1> other(8, 7);
    EXPECT_FALSE(BM_Util::ThresholdBits(grey, other, 127)) << "a mask of another size";
}

TEST(BM_Util, equal_radii_widen_each_ink_pixel_to_a_disc)
{
    std::vector<std::string> rows(21, std::string(21, '9'));
    rows[10][10] = '0';
    BM_PixelMap<BM_PixelGray8> grey = Grey(rows);
    BM_PixelMap<BM_Pixel1> mask(21, 21);
    BM_Util::ThresholdImage(&grey, &mask, 0, 3, 3);
    // A disc of radius 3 holds the offsets with dx * dx + dy * dy <= 9: seven pixels in the middle
    // row, five in each of the next two rows on both sides, one at each end: 7 + 20 + 2 = 29.
    EXPECT_EQ(CountInk(mask), 29);

    BM_PixelMap<BM_PixelGray8> wide = Grey(rows), widest = Grey(rows);
    BM_PixelMap<BM_Pixel1> at15(21, 21), at20(21, 21);
    BM_Util::ThresholdImage(&wide, &at15, 0, 15, 15);
    BM_Util::ThresholdImage(&widest, &at20, 0, 20, 20);
    EXPECT_EQ(Ink(at20), Ink(at15)) << "radii above 15 act as 15";
    EXPECT_GT(CountInk(at15), 29);
}

TEST(BM_Util, an_outer_radius_above_the_inner_one_closes_narrow_gaps)
{
    // A block of ink five rows high, split by a gap one pixel wide at column 10. Pixel (0, 0) is
    // more than five pixels from the nearest ink, so a radius of 3 cannot reach it.
    std::vector<std::string> rows(12, std::string(20, '9'));
    for (int y = 4; y < 9; ++y)
        for (int x = 4; x < 16; ++x)
            rows[y][x] = x == 10 ? '9' : '0';
    BM_PixelMap<BM_PixelGray8> grey = Grey(rows);
    BM_PixelMap<BM_Pixel1> mask(20, 12);
    BM_Util::ThresholdImage(&grey, &mask, 0, 3, 0);
    const std::vector<std::string> ink = Ink(mask);
    EXPECT_EQ(ink[6][10], '#') << "the one-pixel gap is filled";
    EXPECT_EQ(ink[6][6], '#');
    EXPECT_EQ(ink[0][0], '.');
    // Plain inversion would leave 255 - 225 = 30 here; the 0 shows that pixels outside the widened
    // ink are cleared.
    EXPECT_EQ(grey.GetPixelAt(0, 0)->v, 0) << "the grey map keeps only the widened ink";
}

TEST(BM_Util, thresholding_into_a_mask_of_another_size_does_nothing)
{
    BM_PixelMap<BM_PixelGray8> grey = Grey({"0159"});
    // The grey map is compared too: sizes must be checked before anything is written, or the map
    // would come back inverted without a mask.
    const Bytes before = AreaOf(grey);
    BM_PixelMap<BM_Pixel1> mask(3, 1);
    EXPECT_FALSE(BM_Util::ThresholdImage(&grey, &mask, 127, 0, 0));
    EXPECT_EQ(AreaOf(grey), before);
    EXPECT_EQ(AreaOf(mask), Bytes(4, 0));
}

// Past the third grey value background is skipped in blocks of 16 pixels;
// ink at the blocks' edges and in a row's last pixels is still found.
TEST(BM_Util, thresholding_finds_ink_across_skipped_blocks)
{
    std::string row(40, '9');
    // Digit 7 is 175, above the threshold, so it stays background. It is the second grey value in
    // the row, which makes the ink at column 15 the third.
    row[1] = '7';
    for (const int x : {15, 16, 31, 32, 39})
        row[std::size_t(x)] = '0';
    BM_PixelMap<BM_PixelGray8> grey = Grey({row, std::string(40, '9')});
    BM_PixelMap<BM_Pixel1> mask(40, 2);
    BM_Util::ThresholdImage(&grey, &mask, 127, 0, 0);
    std::string expected(40, '.');
    for (const int x : {15, 16, 31, 32, 39})
        expected[std::size_t(x)] = '#';
    EXPECT_EQ(Ink(mask), (std::vector<std::string>{expected, std::string(40, '.')}));
}
