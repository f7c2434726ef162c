/*
 * Checks the two ways of tinting colours, blending towards a tint and shifting by offsets, first
 * on single values and then on whole palettes. CM_Palette::Tint passes pairs of source and
 * destination colours to the function object, which writes the tinted source values into the
 * destination's markers.
 */
#include "Service/Color/CM_Tint.h"

#include "ColorTestSupport.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_Texture.h"
#include "Service/UtilitiesSrv/UT_ColorSpace.h"

#include <gtest/gtest.h>

#include <memory>

namespace {


CM_Rgba Offset(CM_TintOffsetParam const& param, CM_Rgba value)
{
    // GetRgbaColor changes its argument in place. The parameter is a copy, so the caller's colour
    // stays as it was.
    CM_TintOffsetFunc(param, false).GetRgbaColor(value);
    return value;
}

float HueOf(CM_Rgba const& c)
{
    HSV hsv;
    RGBtoHSV(c.m_red | c.m_green << 8 | c.m_blue << 16, hsv);
    return hsv.hue;
}

CM_TintOffsetParam Hsv(float hue, float blending = 1.0f)
{
    CM_TintOffsetParam param;
    param.m_hsvMode = 1;
    param.m_blending = blending;
    param.m_hsv = CM_TintHsvParam{hue, 0.0f, 0.0f};
    return param;
}

} // namespace

TEST(CM_TintBlendFunc, truncates_each_term_before_the_sum)
{
    struct Case
    {
        const char* name;
        CM_Rgba tint;
        int percent;
        CM_Rgba source;
        CM_Rgba expected;
    };
    // Each share is cut to a whole number before adding. At 50 percent, 255 gives 127 twice, so
    // alpha ends at 254 and not 255. At 33 percent the shares of 255 are 84 and 170, again 254.
    const std::vector<Case> cases = {
        {"half of each", {255, 0, 0, 255}, 50, {0, 0, 255, 255}, {127, 0, 127, 254}},
        {"none of the tint", {255, 0, 0, 255}, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"all of the tint, alpha included", {9, 8, 7, 6}, 100, {1, 2, 3, 4}, {9, 8, 7, 6}},
        {"never above 255", {255, 255, 255, 255}, 33, {255, 255, 255, 255}, {254, 254, 254, 254}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CM_TintBlendFunc(c.tint, c.percent, false).Blend(c.source), c.expected);
    }
}

TEST(CM_TintOffsetFunc, shifts_rgb_by_scaled_offsets_within_0_to_255)
{
    CM_TintOffsetParam param;
    param.m_blending = 0.5f;
    param.m_rgb = CM_TintRgbParam{100, -100, 10};
    param.m_alpha = -20;
    // Blending 0.5 halves the offsets to +50, -50, +5 and -10 for alpha. Green 30 - 50 stops at 0
    // here, and red 230 + 50 stops at 255 in the next line.
    EXPECT_EQ(Offset(param, CM_Rgba(100, 30, 0, 255)), CM_Rgba(150, 0, 5, 245));
    EXPECT_EQ(Offset(param, CM_Rgba(230, 200, 255, 5)), CM_Rgba(255, 150, 255, 0));
}

TEST(CM_TintOffsetFunc, turns_hues_modulo_361)
{
    const CM_Rgba red(255, 0, 0, 255);
    // Hue 30 is (255, 127, 0); hue 330 is (255, 0, 127).
    EXPECT_EQ(Offset(Hsv(30.0f), red), CM_Rgba(255, 127, 0, 255));
    EXPECT_EQ(Offset(Hsv(-30.0f), red), CM_Rgba(255, 0, 127, 255));
    // Blending scales the turn as well: 60 * 0.5 gives the same hue as a full turn by 30.
    EXPECT_EQ(Offset(Hsv(60.0f, 0.5f), red), CM_Rgba(255, 127, 0, 255));
    // 0 - 30 must wrap to 330; the tolerance of 0.5 would not let 331 pass.
    EXPECT_NEAR(HueOf(Offset(Hsv(-30.0f), red)), 330.0f, 0.5f);
    EXPECT_EQ(Offset(Hsv(30.0f), red).m_alpha, 255);

    // A hue of exactly 360 stays 360, which converts like 0.
    HSV hsv{360.0f, 1.0f, 1.0f};
    unsigned long packed = 0;
    HSVtoRGB(hsv, packed);
    const CM_Rgba atFullTurn(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF, 255);
    HSV blue;
    // Packed colours hold red in the lowest byte, so 0xFF0000 is pure blue. Its hue 240 plus 120
    // gives exactly 360.
    RGBtoHSV(0xFF0000ul, blue);
    ASSERT_EQ(blue.hue, 240.0f);
    EXPECT_EQ(Offset(Hsv(120.0f), CM_Rgba(0, 0, 255, 255)), atFullTurn);

    CM_TintOffsetParam saturate = Hsv(0.0f);
    // Saturation 1 - 2 is held at 0, and with the value still 1 the result is white.
    saturate.m_hsv.m_saturation = -2.0f;
    EXPECT_EQ(Offset(saturate, red), CM_Rgba(255, 255, 255, 255));
}

TEST(CM_Tint, rewrites_marker_values_in_the_source_style_keeping_positions)
{
    const CM_StyleId s = Style(1);
    auto source = PaletteWithStyles({1});
    auto destination = PaletteWithStyles({1});
    for (CM_Palette* palette : {source.get(), destination.get()}) {
        auto* gradient = new CM_Color(s, UT_String("g"), CM_Color::eLinearGradient, -1, false);
        gradient->AddColorMarker(s, CM_GradientData(0.0, CM_Rgba(0, 0, 255, 255)));
        gradient->AddColorMarker(s, CM_GradientData(0.5, CM_Rgba(0, 255, 0, 255)));
        palette->AddColor(gradient);
    }
    // Has no partner in the destination, so Tint also has to cope with lists of unequal length.
    source->AddColor(new CM_Color(s, UT_String("extra"), CM_Color::eSolid, -1, false));

    auto* target = dynamic_cast<CM_Color*>(destination->GetColorList()[0]);
    const CM_StyleId style = source->GetCurrentStyleId();
    // The destination marker moved before the tint keeps its place.
    CM_GradientData moved = target->GetColorMarker(style, 2);
    moved.m_position = 0.7;
    target->ModifyColorMarker(style, moved, false);

    CM_TintBlendFunc blend(CM_Rgba(255, 0, 0, 255), 50, true);
    destination->Tint(source.get(), &blend);
    std::vector<std::pair<double, CM_Rgba>> markers;
    for (auto it = target->Begin(style); it != target->End(style); ++it)
        markers.emplace_back((*it).m_position, (*it).m_color);
    // Source blue 0, 0, 255 at half red gives 127, 0, 127, and green gives 127, 127, 0. The second
    // position is the destination's 0.7, not the source's 0.5.
    EXPECT_EQ(markers, (std::vector<std::pair<double, CM_Rgba>>{{0.0, CM_Rgba(127, 0, 127, 254)},
                                                                {0.7, CM_Rgba(127, 127, 0, 254)}}));
}

TEST(CM_Tint, leaves_pairs_with_a_texture_alone)
{
    const CM_StyleId s = Style(1);
    CM_Color plain(s, UT_String("c"), CM_Color::eSolid, 1, true);
    plain.AddColorMarker(s, CM_GradientData(0.0, CM_Rgba(1, 2, 3, 255)));
    CM_Texture texture(s, UT_String("t"), nullptr, true);
    // At 100 percent any write to the plain colour would turn it into 255, 0, 0, so a pair that
    // was not skipped would show.
    CM_TintBlendFunc blend(CM_Rgba(255, 0, 0, 255), 100, false);
    blend(CM_StylizedColor(&texture, s), CM_StylizedColor(&plain, s));
    blend(CM_StylizedColor(&plain, s), CM_StylizedColor(&texture, s));
    blend(CM_StylizedColor(), CM_StylizedColor(&plain, s));
    EXPECT_EQ(plain.GetColor(s), CM_Rgba(1, 2, 3, 255));
    // The counter-check: with two plain colours the same function object does write, so the value
    // above stayed because those pairs were skipped.
    blend(CM_StylizedColor(&plain, s), CM_StylizedColor(&plain, s));
    EXPECT_EQ(plain.GetColor(s), CM_Rgba(255, 0, 0, 255));
}
