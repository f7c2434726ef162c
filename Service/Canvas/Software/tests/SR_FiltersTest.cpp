/*
 * Checks the radial and directional blurs at three depths: a single pass over a small float
 * region, whole blurs of one bright pixel, and a byte for byte comparison with a plain rewriting
 * of the formula. The spot tests start from SpotImage and mostly judge the result by alpha. The
 * last test blurs two copies of one noisy picture, one with the filter and one with PlainBlur,
 * which runs PlainPass repeatedly on each channel. Both must work on the same grown box, because
 * pixels past the box edge are replaced rather than read.
 */
#include "Service/Canvas/Software/SR_Filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// The checks count on the other pixels being zero, so that alpha found anywhere else was put there
// by the blur.
BM_PixelMap<BM_PixelBgra32> SpotImage(unsigned side, unsigned spotX, unsigned spotY)
{
    BM_PixelMap<BM_PixelBgra32> map(side, side);
    map.SetPixelAt(spotX, spotY, BM_PixelBgra32{255, 255, 255, 255});
    return map;
}

// The address is dereferenced at once, so x and y must lie inside the map.
unsigned char AlphaAt(BM_PixelMap<BM_PixelBgra32>& map, int x, int y)
{
    return boundCheckedPixelAddress(&map, x, y)->a;
}
} // namespace

TEST(SR_Filters, HalfRadiusPassFormula)
{
    // 3 x 3 region, centre 8, neighbours 4, corners 0.
    float source[9] = {0, 4, 0, 4, 8, 4, 0, 4, 0};
    float second[9] = {};
    float columns[3] = {};
    SR_Filters::radialBlurFloat(source, second, columns, 3, 3, 0.5, 1);
    // Radius 0.5 has no whole part, so the row sum and the column sum are each the centre 8 alone.
    // The four neighbours count half, and the divisor is 2 * (2 * 0.5 + 1) = 4, which gives 6.
    EXPECT_FLOAT_EQ(second[4], (2 * 8 + 0.5f * 16) / 4);
    // A corner: centre 0 twice, two neighbours of 4 and two replaced by the centre.
    EXPECT_FLOAT_EQ(second[0], (0 + 0 + 0.5f * (4 + 4 + 0 + 0)) / 4);
}

TEST(SR_Filters, DirectionalTaps)
{
    const std::vector<SR_Filters::Tap> horizontal = SR_Filters::directionalTaps(0, 3, 1, 1);
    // Taps come in pairs, two for each step, so three steps make six. The loop indexes up to 5 and
    // must not run on a shorter list.
    ASSERT_EQ(horizontal.size(), 6u);
    const float weights[3] = {1, 2.0f / 3, 1.0f / 3};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(horizontal[std::size_t(2 * k)].x, k);
        EXPECT_EQ(horizontal[std::size_t(2 * k)].y, 0);
        EXPECT_NEAR(horizontal[std::size_t(2 * k)].weight, weights[k], 1e-6);
        // Along an axis the first tap of a pair carries the whole weight of its step and the
        // second carries none.
        EXPECT_NEAR(horizontal[std::size_t(2 * k + 1)].weight, 0, 1e-6);
    }
    const std::vector<SR_Filters::Tap> up = SR_Filters::directionalTaps(90, 3, 1, 1);
    ASSERT_EQ(up.size(), 6u);
    // Rows count downwards, so 90 degrees runs towards smaller y. Index 2 is the first tap of step
    // 1, index 4 that of step 2.
    EXPECT_EQ(up[2].y, -1);
    EXPECT_EQ(up[4].y, -2);
    EXPECT_EQ(up[4].x, 0);
    const std::vector<SR_Filters::Tap> partial = SR_Filters::directionalTaps(0, 2.5, 1, 1);
    ASSERT_EQ(partial.size(), 6u);
    EXPECT_NEAR(partial[4].weight, (1 - 2 / 3.0) * 0.5, 1e-6) << "the last step scaled by its fraction";
    EXPECT_TRUE(SR_Filters::directionalTaps(0, 0, 1, 1).empty());
}

TEST(SR_Filters, SpotSpreadsInsideTheGrownBox)
{
    BM_PixelMap<BM_PixelBgra32> map = SpotImage(32, 16, 16);
    SR_Filters::radialBlur(&map, 1.0, SR_Filters::eStandard, 1.0, false);
    BM_Bitmap::BufferRef ref;
    map.GetPixelBuffer().GetRef(ref, true);
    EXPECT_LT(AlphaAt(map, 16, 16), 255);
    EXPECT_GT(AlphaAt(map, 17, 16), 0);
    EXPECT_GT(AlphaAt(map, 17, 17), 0) << "rounded after several passes";
    for (int d = 1; d <= 4; ++d) {
        EXPECT_EQ(AlphaAt(map, 16 + d, 16), AlphaAt(map, 16 - d, 16)) << d;
        EXPECT_EQ(AlphaAt(map, 16 + d, 16), AlphaAt(map, 16, 16 + d)) << d;
    }
    // Passes + 1 times the radius around the spot; nothing beyond.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (std::abs(x - 16) > 5 || std::abs(y - 16) > 5) {
                // Reading the pixel as one 32-bit word tests its four channels together. With 4
                // passes of radius 1 the reach is 5, so columns and rows 11 to 21 may change.
                ASSERT_EQ(*reinterpret_cast<std::uint32_t*>(map.GetPixelAt(unsigned(x), unsigned(y))), 0u)
                    << x << "," << y;
            }
}

TEST(SR_Filters, PaddedRowsAndBadArguments)
{
    // Rows 8 bytes longer than the pixels; the padding must stay as it is.
    const unsigned side = 12, rowBytes = side * 4 + 8;
    std::vector<unsigned char> bytes(rowBytes * side, 0);
    for (unsigned y = 0; y < side; ++y)
        std::memset(&bytes[y * rowBytes + side * 4], 0xab, 8);
    // The map works directly on the vector's memory, which is why the padding can be checked in
    // bytes after the blur.
    BM_PixelMap<BM_PixelBgra32> padded(bytes.data(), side, side, rowBytes, false);
    padded.SetPixelAt(6u, 6u, BM_PixelBgra32{0, 0, 255, 255});
    BM_PixelMap<BM_PixelBgra32> plain = SpotImage(side, 6, 6);
    plain.SetPixelAt(6u, 6u, BM_PixelBgra32{0, 0, 255, 255});
    SR_Filters::radialBlur(&padded, 1.5, SR_Filters::eHigh, 1.0, false);
    SR_Filters::radialBlur(&plain, 1.5, SR_Filters::eHigh, 1.0, false);
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned k = 0; k < 8; ++k)
            ASSERT_EQ(bytes[y * rowBytes + side * 4 + k], 0xab) << "row " << y;
        // Only the pixel bytes are compared, since the two maps need not have the same row length.
        EXPECT_EQ(std::memcmp(padded.GetRow(y), plain.GetRow(y), side * 4), 0) << "row " << y;
    }

    BM_PixelMap<BM_PixelBgra32> untouched = SpotImage(8, 4, 4);
    // Four calls that must leave the pixels alone: no map, a zero radius, a quality of 7 and a
    // zero distance.
    SR_Filters::radialBlur(nullptr, 2.0, SR_Filters::eStandard, 1.0, false);
    SR_Filters::radialBlur(&untouched, 0.0, SR_Filters::eStandard, 1.0, false);
    SR_Filters::radialBlur(&untouched, 2.0, SR_Filters::Quality(7), 1.0, false);
    SR_Filters::directionalBlur(&untouched, 30, 0.0, 1.0, 1.0, false, false, false);
    EXPECT_EQ(AlphaAt(untouched, 4, 4), 255);
    EXPECT_EQ(AlphaAt(untouched, 5, 4), 0);

    // A huge radius or distance is clamped to the image and still blurs.
    SR_Filters::radialBlur(&untouched, 1e12, SR_Filters::eStandard, 1.0, false);
    SR_Filters::directionalBlur(&untouched, 10, 1e12, 1.0, 1.0, false, true, false);
    EXPECT_LT(AlphaAt(untouched, 4, 4), 255);
}

TEST(SR_Filters, DirectionalBlurMovesAlongTheAngle)
{
    BM_PixelMap<BM_PixelBgra32> map = SpotImage(16, 8, 8);
    SR_Filters::directionalBlur(&map, 0, 3, 1.0, 1.0, true, false, false);
    BM_Bitmap::BufferRef ref;
    map.GetPixelBuffer().GetRef(ref, true);
    // Each pixel averages itself and the two to its right: the spot reaches left.
    EXPECT_EQ(AlphaAt(map, 8, 8), 127);
    // The three taps weigh 1, 2/3 and 1/3, in total 2. The spot's 255 therefore gives 127.5, 85
    // and 42.5 at distances 0, 1 and 2, and fractions are cut off.
    EXPECT_EQ(AlphaAt(map, 7, 8), 85);
    EXPECT_EQ(AlphaAt(map, 6, 8), 42);
    EXPECT_EQ(AlphaAt(map, 9, 8), 0);
    EXPECT_EQ(AlphaAt(map, 8, 7), 0);
}

namespace {
// The radial blur written plainly, one channel at a time, every read
// clamped: what the filter must give byte for byte.
void PlainPass(const std::vector<float>& in, std::vector<float>& out, int w, int h, double x)
{
    const int r = int(std::floor(x));
    const float f = float(x - r);
    // The total weight: 2r + 1 pixels in the row, as many in the column, and four tips of weight
    // f. For x = 2.7 that is 5 + 5 + 4 * 0.7 = 12.8 = 2 * (2 * 2.7 + 1).
    const float norm = float(2.0 * (2.0 * x + 1.0));
    auto at = [&](int i, int j) { return in[std::size_t(std::clamp(j, 0, h - 1) * w + std::clamp(i, 0, w - 1))]; };
    auto columns = std::vector<float>(std::size_t(w));
    // Column sums start out centred on row 0; reads above the region repeat its first row.
    for (int i = 0; i < w; ++i) {
        float sum = 0;
        for (int k = -r; k <= r; ++k)
            sum += at(i, k);
        columns[std::size_t(i)] = sum;
    }
    for (int j = 0; j < h; ++j) {
        float row = 0;
        for (int k = -r; k <= r; ++k)
            row += at(k, j);
        for (int i = 0; i < w; ++i) {
            const float centre = in[std::size_t(j * w + i)];
            // A tip outside the region takes the centre's value, unlike the row and column sums,
            // which repeat the edge pixel.
            auto tip = [&](int ti, int tj) {
                return ti < 0 || ti >= w || tj < 0 || tj >= h ? centre : in[std::size_t(tj * w + ti)];
            };
            const float tips = tip(i - r - 1, j) + tip(i + r + 1, j) + tip(i, j - r - 1) + tip(i, j + r + 1);
            // The tips read rows above and below from the input, so in and out must be different
            // vectors.
            out[std::size_t(j * w + i)] = (row + columns[std::size_t(i)] + f * tips) / norm;
            // Slides the window from i to i + 1: the pixel at i + r + 1 enters and the one at i -
            // r leaves.
            row += at(i + r + 1, j) - at(i - r, j);
        }
        // The column sums move down to row j + 1 only once row j is finished, since every pixel of
        // row j still needs them centred on j.
        for (int i = 0; i < w; ++i)
            columns[std::size_t(i)] += at(i, j + r + 1) - at(i, j - r);
    }
}

// Channels c0..3 of the box [x0, x1] x [y0, y1] blurred plainly in place.
void PlainBlur(std::vector<std::uint8_t>& bytes, int rowBytes, int x0, int y0, int x1, int y1, double radius,
               int passes, bool alphaOnly)
{
    // Both corners belong to the box, hence the + 1.
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<float> a(std::size_t(w * h)), b(a.size());
    // Alpha is byte 3 of a pixel, so an alpha-only blur leaves the three colour bytes as they
    // were.
    for (int c = alphaOnly ? 3 : 0; c < 4; ++c) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                a[std::size_t(j * w + i)] = float(bytes[std::size_t((y0 + j) * rowBytes + (x0 + i) * 4 + c)]) * 256.0f;
        // The swap after each pass leaves the newest result in a, which is what gets written back.
        for (int p = 0; p < passes; ++p) {
            PlainPass(a, b, w, h, radius);
            std::swap(a, b);
        }
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                bytes[std::size_t((y0 + j) * rowBytes + (x0 + i) * 4 + c)] = (unsigned char)std::clamp(
                    std::floor(a[std::size_t(j * w + i)] / 256.0f + 0.5f), 0.0f, 255.0f);
    }
}
} // namespace

TEST(SR_Filters, RadialBlurGivesTheBytesOfThePlainFormula)
{
    // An asymmetric picture in a 61 x 47 map with padded rows: noise in a
    // box that touches the left and bottom edges, a bright bar down its
    // left side. The filter works on that box grown by its reach and cut
    // to the map.
    const int w = 61, h = 47, rowBytes = w * 4 + 12;
    std::vector<std::uint8_t> picture(std::size_t(rowBytes * h), 0);
    std::uint32_t seed = 99;
    for (int y = 14; y < h; ++y)
        for (int x = 0; x < 44; ++x)
            for (int c = 0; c < 4; ++c) {
                // The fixed seed and the wrapping unsigned arithmetic give the same noise on every
                // run.
                seed = seed * 1664525u + 1013904223u;
                picture[std::size_t(y * rowBytes + x * 4 + c)] = std::uint8_t(x < 3 ? 250 - c : seed >> 24);
            }
    struct Case
    {
        const char* name;
        double radius;
        int passes;
        bool alphaOnly;
    };
    const Case cases[] = {{"half a pixel, one pass", 0.5, 1, false}, {"standard r1", 1.0, 4, false},
                          {"high r1.5", 0.6, 8, false},             {"fractional r2.7", 2.7, 4, false},
                          {"alpha only r3.25", 3.25, 4, true},      {"arm longer than the box r9", 9.0, 3, false},
                          {"radius past the whole map r70", 70.0, 2, false}};
    for (const Case& c : cases) {
        // Both copies include the row padding, so the final comparison also catches writes outside
        // the pixels or the box.
        std::vector<std::uint8_t> ours = picture, plain = picture;
        BM_PixelMap<BM_PixelBgra32> map(ours.data(), unsigned(w), unsigned(h), unsigned(rowBytes), false);
        SR_Filters::radialBlur(&map, c.radius, c.passes, c.alphaOnly);
        // The radius is capped at the map's diagonal, about 77, then rounded up. For radius 2.7
        // and 4 passes the growth is 5 * 3 = 15, so the box runs from row 0 (14 - 15 cut off) and
        // out to column 58.
        const int grow = (c.passes + 1) * int(std::ceil(std::min(c.radius, std::hypot(double(w), double(h)))));
        PlainBlur(plain, rowBytes, 0, std::max(14 - grow, 0), std::min(43 + grow, w - 1), h - 1, std::min(c.radius, std::hypot(double(w), double(h))), c.passes,
                  c.alphaOnly);
        // Without this, a filter and a plain version that both did nothing would pass as equal.
        EXPECT_NE(ours, picture) << c.name;
        EXPECT_EQ(ours, plain) << c.name;
    }
}
