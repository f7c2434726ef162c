/*
 * Checks how colours change under the colour transforms, both when computed on the processor and
 * when handed to the shader as a list of terms. The processor tests feed in single colours,
 * textures and solid colours and compare the bytes that come out. The shader test loads several
 * transforms one after another into one shader object, so it also shows that each load replaces
 * the state of the one before.
 */
#include "Service/Geometry/GR_VisualColorTransform.h"

#include "Service/Canvas/VS_ShaderOperations.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Texture.h"

#include <gtest/gtest.h>

namespace {

// Sets the multipliers and offsets of the base directly, the same for all four channels, so that
// the linear step can be tested without the rules of a particular transform. Alpha is scaled with
// the rest.
struct Scaling : GR_VisualColorTransform
{
    Scaling(float multiplier, float offset)
    {
        for (int k = 0; k < 4; ++k) {
            m_multipliers[k] = multiplier;
            m_offsets[k] = offset;
        }
    }
};


} // namespace

TEST(GR_GraphicOpsColorTransform, the_linear_step_clamps_truncates_and_caches)
{
    // 200 * 2 = 400 is held at 255, and alpha goes from 1 to 2. The second call repeats the
    // colour, then another colour comes between, so a remembered result must neither go stale nor
    // be given out for the wrong input.
    Scaling doubling(2, 0);
    EXPECT_EQ(doubling.ApplyColorTransform(VS_RGBA(200, 100, 0, 1)), VS_RGBA(255, 200, 0, 2));
    EXPECT_EQ(doubling.ApplyColorTransform(VS_RGBA(200, 100, 0, 1)), VS_RGBA(255, 200, 0, 2));
    EXPECT_EQ(doubling.ApplyColorTransform(VS_RGBA(1, 1, 1, 1)), VS_RGBA(2, 2, 2, 2));
    EXPECT_EQ(doubling.ApplyColorTransform(VS_RGBA(200, 100, 0, 1)), VS_RGBA(255, 200, 0, 2)) << "recomputed";
    // Offsets count in 0-255 units and may be negative: 255 - 300 = -45 becomes 0 and does not
    // wrap round.
    Scaling darkening(1, -300);
    EXPECT_EQ(darkening.ApplyColorTransform(VS_RGBA(100, 120, 140, 255)), VS_RGBA(0, 0, 0, 0));
}

TEST(GR_GraphicOpsColorTransform, the_family_follows_its_examples)
{
    // Without the final wash, black at 0.5 becomes 0.5 * 255 = 127.5, cut to 127, with alpha
    // untouched. The full transform takes the same black to white.
    GR_GraphicOpsWashColorTransform wash(0.5f);
    EXPECT_EQ(wash.ApplyColorTransformWithoutWash(VS_RGBA(0, 0, 0, 255)), VS_RGBA(127, 127, 127, 255));
    EXPECT_EQ(wash.ApplyColorTransform(VS_RGBA(0, 0, 0, 255)), VS_RGBA(255, 255, 255, 255));
    EXPECT_EQ(wash.WashValue(), 0.5);

    // Highlights clamp their amount to 0-1.
    GR_GraphicOpsHiliteColorTransform none(-0.5f), zero(0.0f), full(1.5f), one(1.0f);
    const VS_RGBA sample(200, 40, 40, 100);
    EXPECT_EQ(none.ApplyColorTransform(sample), zero.ApplyColorTransform(sample));
    EXPECT_EQ(full.ApplyColorTransform(sample), one.ApplyColorTransform(sample));
    // (100 + 255) / 2 = 177.5, cut to 177.
    EXPECT_EQ(zero.ApplyColorTransform(sample).a, 177) << "alpha halfway to opaque";

    GR_GraphicOpsAplhaWashColorTransform half(0.5f);
    EXPECT_EQ(half.ApplyColorTransform(VS_RGBA(10, 20, 30, 255)), VS_RGBA(10, 20, 30, 127));

    GR_GraphicOpsConstantColorTransform constant(VS_RGBA(9, 8, 7, 6));
    EXPECT_EQ(constant.ApplyColorTransform(VS_RGBA(1, 2, 3, 4)), VS_RGBA(9, 8, 7, 6));
    EXPECT_EQ(constant.GetColor(0x00FFFFFF), VS_RGBA(9, 8, 7, 6));

    // The packed colour holds red in its lowest byte. 0.9 * 255 = 229.5 comes out as 230, and
    // alpha is 200 * 0.5 * 0.5 = 50.
    GR_GraphicOpsColorWashColorTransform tint(0.0f, 0x000000FFul, 0.5f);
    EXPECT_EQ(tint.ApplyColorTransform(VS_RGBA(1, 2, 3, 200)), VS_RGBA(230, 0, 0, 50))
        << "the tint's colour, value capped at 0.9, alpha times the alpha wash twice";
    EXPECT_EQ(tint.AlphaWashValue(), 0.5);

    const CM_StyleId style = CM_StyleId::FromValue(0);
    const CM_Texture texture(style, UT_String("t"), nullptr, true, 1);
    // A texture has no single colour to transform, so the answer is the same for all three, and
    // even the alpha washes leave it opaque.
    for (GR_GraphicOpsColorTransform* t : std::initializer_list<GR_GraphicOpsColorTransform*>{&wash, &half, &tint})
        EXPECT_EQ(t->GetColor(CM_StylizedColor(&texture)), VS_RGBA(0, 0, 0, 255)) << "a texture draws opaque black";
    // One marker at position 0 is enough to give a solid colour its value; the alpha wash then
    // turns 255 into 127.
    CM_Color red(style, UT_String("red"), CM_Color::eSolid, 2, true);
    red.AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(255, 0, 0, 255)));
    EXPECT_EQ(half.GetColor(CM_StylizedColor(&red, style)), VS_RGBA(255, 0, 0, 127));
}

TEST(GR_VisualColorTransform, only_the_normal_identity_switches_the_shader_transform_off)
{
    // The one shader object serves the whole test, so the last normal transform has to switch off
    // what the tints before it switched on.
    VS_ShaderOperations shader;
    GR_GraphicNormalColorTransform::GetDefault().applyShaderOperations(shader);
    EXPECT_FALSE(shader.IsColorTransformEnabled());
    EXPECT_TRUE(GR_GraphicNormalColorTransform::GetDefault().isIdentityColorTransform());
    EXPECT_FALSE(GR_GraphicNormalColorTransform::GetDefault().ShadeTextures());

    // An alpha wash of 1 changes no colour, yet it still counts as a transform. The shortcut goes
    // by the kind of transform and not by its numbers.
    GR_GraphicOpsAplhaWashColorTransform neutral(1.0f);
    EXPECT_FALSE(neutral.isIdentityColorTransform()) << "not normal, whatever its numbers";
    neutral.applyShaderOperations(shader);
    EXPECT_TRUE(shader.IsColorTransformEnabled());

    GR_GraphicOpsWashColorTransform wash(0.25f);
    wash.applyShaderOperations(shader);
    EXPECT_FLOAT_EQ(shader.GetTerms()[0], 0.75f) << "multiplier";
    EXPECT_FLOAT_EQ(shader.GetTerms()[4], 0.25f) << "offset in 0-1 units";
    EXPECT_FLOAT_EQ(shader.GetTerms()[11], 1.0f) << "no tint";

    GR_GraphicOpsColorWashColorTransform tint(0.0f, 0x000000FFul, 1.0f);
    // The blend alpha 204 is 0.8 * 255. The shader gets the tint already multiplied by it, red 1.0
    // * 0.8, and in term 11 the share of the original colour that is left, 0.2.
    EXPECT_EQ(tint.BlendColor(), VS_RGBA(255, 0, 0, 204));
    tint.applyShaderOperations(shader);
    EXPECT_FLOAT_EQ(shader.GetTerms()[8], 0.8f) << "the tint's red times its alpha";
    EXPECT_FLOAT_EQ(shader.GetTerms()[11], 1.0f - 0.8f);
    GR_GraphicNormalColorTransform::GetDefault().applyShaderOperations(shader);
    EXPECT_FALSE(shader.IsColorTransformEnabled());
}
