/*
 * Checks colour conversion, contrast greys and blending on packed colours whose red is in the
 * lowest byte. Expected values are exact, because the functions truncate to whole bytes and a
 * change to rounding would shift results by one. Several outputs start at 1, so a black result of
 * 0 proves that the function wrote it.
 */
#include "Service/UtilitiesSrv/UT_ColorSpace.h"

#include "Service/Color/Values/CM_Rgba.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned long Rgb(unsigned r, unsigned g, unsigned b)
{
    return r | (g << 8) | (b << 16);
}
constexpr unsigned long Grey(unsigned v)
{
    return Rgb(v, v, v);
}

} // namespace

// Hue is in degrees and the other parts run from 0 to 1. Greys have no hue or saturation, so both
// are expected as 0 and not left unset. Lightness is the mean of the largest and smallest channel:
// (1 + 0) / 2 = 0.5 for red, while value is the largest alone, 1.
TEST(UT_ColorSpace, primaries_and_greys_in_hsv_and_hls)
{
    struct Case
    {
        const char* name;
        unsigned long colour;
        float hue, hsvSat, value, hlsSat, lightness;
    };
    const Case cases[] = {
        {"red", Rgb(255, 0, 0), 0, 1, 1, 1, 0.5f},
        {"blue", Rgb(0, 0, 255), 240, 1, 1, 1, 0.5f},
        {"yellow takes the red branch", Rgb(255, 255, 0), 60, 1, 1, 1, 0.5f},
        {"grey", Grey(128), 0, 0, 128 / 255.0f, 0, 128 / 255.0f},
        {"black", 0, 0, 0, 0, 0, 0},
        {"top byte ignored", 0xFF0000FFul, 0, 1, 1, 1, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HSV hsv;
        RGBtoHSV(c.colour, hsv);
        EXPECT_FLOAT_EQ(hsv.hue, c.hue);
        EXPECT_FLOAT_EQ(hsv.saturation, c.hsvSat);
        EXPECT_FLOAT_EQ(hsv.value, c.value);
        HLS hls;
        RGBtoHLS(c.colour, hls);
        EXPECT_FLOAT_EQ(hls.hue, c.hue);
        EXPECT_FLOAT_EQ(hls.saturation, c.hlsSat);
        EXPECT_FLOAT_EQ(hls.lightness, c.lightness);
    }
}

TEST(UT_ColorSpace, hsv_to_rgb_wraps_at_360_and_gives_black_out_of_range)
{
    unsigned long c = 1;
    HSVtoRGB(HSV{360, 1, 1}, c);
    EXPECT_EQ(c, Rgb(255, 0, 0));
    // Only 360 itself wraps to 0. A hue of 420 is not reduced to 60 but gives black, as does a
    // negative one.
    HSVtoRGB(HSV{420, 1, 1}, c);
    EXPECT_EQ(c, 0u);
    c = 1;
    HSVtoRGB(HSV{-10, 1, 1}, c);
    EXPECT_EQ(c, 0u);
    HSVtoRGB(HSV{120, 1, 1}, c);
    EXPECT_EQ(c, Rgb(0, 255, 0));
    HSVtoRGB(HSV{0, 0, 0.5f}, c);
    EXPECT_EQ(c, Grey(127)) << "0.5 x 255.99609375 truncates to 127";
    // Truncation still returns the original bytes because the factor lies just under 256: 200 /
    // 255 x 255.99609375 is about 200.78, which becomes 200. With a factor of 255, a tiny float
    // error below 200 would give 199.
    for (unsigned long colour : {Rgb(12, 200, 99), Rgb(255, 128, 0), Rgb(1, 2, 3), Rgb(250, 10, 240)}) {
        HSV hsv;
        RGBtoHSV(colour, hsv);
        HSVtoRGB(hsv, c);
        EXPECT_EQ(c, colour) << std::hex << colour;
    }
}

// Both results are written on each call, and the first is not always the darker: 76 gives 179 then
// 77, while 128 gives 0 then 255.
TEST(UT_ColorSpace, two_greys_contrast_with_dark_light_and_middle_colours)
{
    unsigned long first = 0, second = 0;
    ExtractTwoGrayIntensity(Grey(76), first, second);
    EXPECT_EQ(first, Grey(179));
    EXPECT_EQ(second, Grey(77));
    ExtractTwoGrayIntensity(Grey(128), first, second);
    EXPECT_EQ(first, Grey(0));
    EXPECT_EQ(second, Grey(255));
    ExtractTwoGrayIntensity(Grey(255), first, second);
    EXPECT_EQ(first, Grey(0));
    EXPECT_EQ(second, Grey(102));
}

TEST(UT_ColorSpace, blending_truncates_each_product_on_its_own)
{
    unsigned long result = 1;
    BlendColor(Grey(255), CM_Rgba(0, 0, 0, 128), result);
    EXPECT_EQ(result, Grey(127)) << "127 + 0";
    BlendColor(0xFF000000ul | Rgb(10, 20, 30), CM_Rgba(200, 100, 50, 0), result);
    EXPECT_EQ(result, Rgb(10, 20, 30)) << "transparent over: the colour, top byte cleared";
    BlendColor(Rgb(10, 20, 30), CM_Rgba(200, 100, 50, 255), result);
    EXPECT_EQ(result, Rgb(200, 100, 50));
    // 100 x 254 / 255 is 99.6 and 101 x 1 / 255 is 0.39. Adding before truncating would give 100,
    // so this case tells the two orders apart.
    BlendColor(Rgb(100, 100, 100), CM_Rgba(101, 101, 101, 1), result);
    EXPECT_EQ(result, Grey(99)) << "99.6 and 0.39 both truncate";
}
