#include "Service/Canvas/Software/SR_Filters.h"

#include "Service/Canvas/Software/SR_BandPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
BM_PixelMap<BM_PixelBgra32> SpotImage(unsigned side, unsigned spotX, unsigned spotY)
{
    BM_PixelMap<BM_PixelBgra32> map(side, side);
    map.SetPixelAt(spotX, spotY, BM_PixelBgra32{255, 255, 255, 255});
    return map;
}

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
    EXPECT_FLOAT_EQ(second[4], (2 * 8 + 0.5f * 16) / 4);
    // A corner: centre 0 twice, two neighbours of 4 and two replaced by the centre.
    EXPECT_FLOAT_EQ(second[0], (0 + 0 + 0.5f * (4 + 4 + 0 + 0)) / 4);
}

TEST(SR_Filters, DirectionalTaps)
{
    const std::vector<SR_Filters::Tap> horizontal = SR_Filters::directionalTaps(0, 3, 1, 1);
    ASSERT_EQ(horizontal.size(), 6u);
    const float weights[3] = {1, 2.0f / 3, 1.0f / 3};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(horizontal[std::size_t(2 * k)].x, k);
        EXPECT_EQ(horizontal[std::size_t(2 * k)].y, 0);
        EXPECT_NEAR(horizontal[std::size_t(2 * k)].weight, weights[k], 1e-6);
        EXPECT_NEAR(horizontal[std::size_t(2 * k + 1)].weight, 0, 1e-6);
    }
    const std::vector<SR_Filters::Tap> up = SR_Filters::directionalTaps(90, 3, 1, 1);
    ASSERT_EQ(up.size(), 6u);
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
    BM_PixelMap<BM_PixelBgra32> padded(bytes.data(), side, side, rowBytes, false);
    padded.SetPixelAt(6u, 6u, BM_PixelBgra32{0, 0, 255, 255});
    BM_PixelMap<BM_PixelBgra32> plain = SpotImage(side, 6, 6);
    plain.SetPixelAt(6u, 6u, BM_PixelBgra32{0, 0, 255, 255});
    SR_Filters::radialBlur(&padded, 1.5, SR_Filters::eHigh, 1.0, false);
    SR_Filters::radialBlur(&plain, 1.5, SR_Filters::eHigh, 1.0, false);
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned k = 0; k < 8; ++k)
            ASSERT_EQ(bytes[y * rowBytes + side * 4 + k], 0xab) << "row " << y;
        EXPECT_EQ(std::memcmp(padded.GetRow(y), plain.GetRow(y), side * 4), 0) << "row " << y;
    }

    BM_PixelMap<BM_PixelBgra32> untouched = SpotImage(8, 4, 4);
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
    EXPECT_EQ(AlphaAt(map, 7, 8), 85);
    EXPECT_EQ(AlphaAt(map, 6, 8), 42);
    EXPECT_EQ(AlphaAt(map, 9, 8), 0);
    EXPECT_EQ(AlphaAt(map, 8, 7), 0);
}

TEST(SR_Filters, a_tall_picture_blurs_alike_channel_by_channel_and_on_any_number_of_threads)
{
    // Taller than a band of rows, with a different pattern in each channel
    // (no two alike, so a channel swapped or mirrored would show): the four
    // channels blurred together give, byte for byte, each channel blurred
    // alone, and one thread gives what many give.
    constexpr unsigned kW = 70, kH = 150;
    auto picture = [] {
        BM_PixelMap<BM_PixelBgra32> map(kW, kH);
        for (unsigned y = 20; y < 130; ++y)
            for (unsigned x = 10; x < 60; ++x)
                map.SetPixelAt(x, y,
                               BM_PixelBgra32{std::uint8_t((x * 7 + y) % 251), std::uint8_t((y * 3) % 256),
                                              std::uint8_t(x < 35 ? 200 : 40), std::uint8_t((x * y) % 256)});
        return map;
    };
    auto blurred = [&](int threads) {
        SR_BandPool::Instance().SetThreads(threads);
        BM_PixelMap<BM_PixelBgra32> map = picture();
        SR_Filters::radialBlur(&map, 6.0, SR_Filters::eHigh, 1.0, false);
        SR_BandPool::Instance().SetThreads(0);
        return map;
    };
    BM_PixelMap<BM_PixelBgra32> many = blurred(4), one = blurred(1);
    BM_PixelMap<BM_PixelBgra32> source = picture();
    BM_Bitmap::BufferRef a, b, c;
    many.GetPixelBuffer().GetRef(a, true);
    one.GetPixelBuffer().GetRef(b, true);
    source.GetPixelBuffer().GetRef(c, true);
    for (unsigned y = 0; y < kH; ++y)
        ASSERT_EQ(std::memcmp(many.GetRow(y), one.GetRow(y), kW * 4), 0) << "row " << y;

    // Each channel alone, through the one-channel pass over the same box:
    // the whole picture, grown boxes clipped to it.
    const int w = int(kW), h = int(kH);
    std::vector<float> first(static_cast<std::size_t>(w * h)), second(first.size()), columns(static_cast<std::size_t>(w));
    for (int channel = 0; channel < 4; ++channel) {
        SCOPED_TRACE(channel);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                first[std::size_t(y * w + x)] =
                    float(reinterpret_cast<const unsigned char*>(source.GetPixelAt(unsigned(x), unsigned(y)))[channel])
                    * 256.0f;
        SR_Filters::radialBlurFloat(first.data(), second.data(), columns.data(), w, h, 0.4 * 6.0, 8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto expected =
                    (unsigned char)std::clamp(std::floor(first[std::size_t(y * w + x)] / 256.0f + 0.5f), 0.0f, 255.0f);
                const auto got = reinterpret_cast<const unsigned char*>(many.GetPixelAt(unsigned(x), unsigned(y)))[channel];
                ASSERT_EQ(got, expected) << x << "," << y;
            }
    }
}
