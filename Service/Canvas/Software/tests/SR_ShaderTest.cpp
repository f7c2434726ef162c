/*
 * Checks the gradient and constant shaders against colours worked out by hand. A test builds a
 * shader from matrices and colour stops, asks for the colour at a point and compares the
 * premultiplied result channel by channel. A canvas point passes through the canvas-to-model
 * matrix, then the model-to-texture matrix; the texture x, or the distance from the origin for a
 * radial gradient, is looked up among the stops. The last two tests hold the row path to the point
 * path bit for bit, also when a colour transform changes between rows.
 */
#include "Service/Canvas/Software/SR_Shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {
using Stops = std::vector<SR_GradientShader::ColourPos>;

SR_GradientShader::ColourPos Stop(float b, float g, float r, float a, float position)
{
    return SR_GradientShader::ColourPos{SR_ColourNonPreMul(b, g, r, a), position};
}

const SR_GradientShader::ColourPos kRedAt0 = Stop(0, 0, 255, 1, 0);
const SR_GradientShader::ColourPos kBlueAt1 = Stop(255, 0, 0, 1, 1);

// The callers build their shaders with identity matrices, so the point given here is also the
// texture point and u compares directly with the stop positions.
SR_Colour ShadeAtU(const SR_Shader& shader, double u, double v = 0)
{
    SR_Colour c;
    shader.Shade(GR_Point2d(u, v), c);
    return c;
}

// The tolerances follow the scales: 0.001 for channels that reach 255, 0.00001 for alpha that
// reaches 1.
void ExpectColour(const SR_Colour& c, float b, float g, float r, float a, const char* name)
{
    EXPECT_NEAR(c.b, b, 1e-3) << name;
    EXPECT_NEAR(c.g, g, 1e-3) << name;
    EXPECT_NEAR(c.r, r, 1e-3) << name;
    EXPECT_NEAR(c.a, a, 1e-5) << name;
}

// Leaves the domain as it came and reports success, so the deformed path goes on with an
// undisplaced point.
struct OnePointBackProjector : GR_ShaderBackProjector
{
    bool backProject(GR_Domain2d&) override { return true; }
};
} // namespace

TEST(SR_GradientShader, GradientTable)
{
    const SR_Matrix identity;
    const GR_Matrix2x3 plane;
    const SR_GradientShaderDual dual(plane, identity, Stops{kRedAt0, kBlueAt1}, false, false);
    const SR_GradientShaderDual sameSpot(plane, identity, Stops{Stop(0, 255, 0, 1, 0.5f), kRedAt0}, false, false);
    // Two stops at one position leave no width to blend over. The dual shader then gives the
    // second stop's red below and at 0.5 and the first stop's green above it, unlike the multiple
    // shader in the hard edge cases.
    const SR_GradientShaderDual edge(plane, identity, Stops{Stop(0, 255, 0, 1, 0.5f), Stop(0, 0, 255, 1, 0.5f)},
                                     false, false);
    const SR_GradientShaderMultiple three(plane, identity, Stops{kRedAt0, Stop(0, 255, 0, 1, 0.5f), kBlueAt1}, false,
                                          false);
    const SR_GradientShaderMultiple single(plane, identity, Stops{Stop(10, 20, 30, 1, 0.3f)}, false, false);
    // Just below the edge the blend still runs from red at 0 to green at 0.5: u = 0.499 is 0.998
    // of the way, so green is 254.49 and red 0.51. At 0.5 itself the later stop, red, takes over.
    const SR_GradientShaderMultiple hard(
        plane, identity, Stops{kRedAt0, Stop(0, 255, 0, 1, 0.5f), Stop(0, 0, 255, 1, 0.5f), kBlueAt1}, false, false);
    const SR_GradientShaderMultiple none(plane, identity, Stops{}, false, false);
    struct Case
    {
        const char* name;
        // A reference, so the shaders above must outlive the table.
        const SR_Shader& shader;
        double u;
        float b, g, r, a;
    };
    const Case cases[] = {
        {"two stops halfway", dual, 0.5, 127.5f, 0, 127.5f, 1},
        {"two stops before the first", dual, -3, 0, 0, 255, 1},
        {"two stops after the last", dual, 7, 255, 0, 0, 1},
        {"dual equal positions below", edge, 0.25, 0, 0, 255, 1},
        {"dual equal positions at", edge, 0.5, 0, 0, 255, 1},
        {"dual equal positions above", edge, 0.75, 0, 255, 0, 1},
        {"dual unordered stops", sameSpot, 0.25, 0, 127.5f, 127.5f, 1},
        {"three stops at 0.75", three, 0.75, 127.5f, 127.5f, 0, 1},
        {"three stops at 0.25", three, 0.25, 0, 127.5f, 127.5f, 1},
        {"single stop", single, 12, 10, 20, 30, 1},
        {"hard edge at the edge takes the later stop", hard, 0.5, 0, 0, 255, 1},
        {"hard edge just below", hard, 0.499, 0, 254.49f, 0.51f, 1},
        {"no stops", none, 0.5, 0, 0, 0, 1},
    };
    for (const Case& c : cases)
        ExpectColour(ShadeAtU(c.shader, c.u), c.b, c.g, c.r, c.a, c.name);
}

TEST(SR_GradientShader, HardEdgeIsNeverNaN)
{
    // With three stops at 0.5 both segments have zero width, and dividing by that width would give
    // NaN at the edge.
    const SR_GradientShaderMultiple hard(GR_Matrix2x3(), SR_Matrix(),
                                         Stops{Stop(0, 0, 0, 1, 0.5f), Stop(9, 9, 9, 1, 0.5f), Stop(0, 0, 0, 1, 0.5f)},
                                         false, false);
    // The NaN coordinate fails every comparison with a stop position, yet must still end in a real
    // colour.
    for (double u : {0.0, 0.5, 1.0, std::nan("")}) {
        const SR_Colour c = ShadeAtU(hard, u);
        EXPECT_FALSE(std::isnan(c.r) || std::isnan(c.a)) << u;
    }
}

TEST(SR_GradientShader, RadialIsConstantOnCircles)
{
    // Stop positions may exceed 1. Radius 3 lies a third of the way from green at 2 to blue at 5,
    // so the segment search and the blend both take part.
    const SR_GradientShaderMultiple radial(GR_Matrix2x3(), SR_Matrix(),
                                           Stops{kRedAt0, Stop(0, 255, 0, 1, 2), Stop(255, 0, 0, 1, 5)}, true, false);
    const SR_Colour onAxis = ShadeAtU(radial, 3, 0);
    // Nine angles from 0.3 to 5.9 radians reach all four quadrants, so a lost sign or a swapped
    // axis would show.
    for (double angle = 0.3; angle < 6.2; angle += 0.7) {
        const SR_Colour c = ShadeAtU(radial, 3 * std::cos(angle), 3 * std::sin(angle));
        ExpectColour(c, onAxis.b, onAxis.g, onAxis.r, onAxis.a, "circle of radius 3");
    }
}

TEST(SR_GradientShader, ColourTransformAndTransparency)
{
    SR_GradientShaderDual faded(GR_Matrix2x3(), SR_Matrix(), Stops{kRedAt0, kBlueAt1}, false, false);
    EXPECT_FALSE(faded.IsTransparent());
    // The offset takes alpha from 1 to 0. Setting the neutral factors afterwards must not wipe it,
    // and transparency must be judged with the transform, as the stops themselves are opaque.
    faded.SetAdditiveColourTransform(0, 0, 0, -1);
    faded.SetMultiplicativeColourTransform(1, 1, 1, 1);
    EXPECT_TRUE(faded.IsTransparent());
    ExpectColour(ShadeAtU(faded, 0.3), 0, 0, 0, 0, "additive alpha -1");

    // One stop with alpha below 1 is enough to make the whole gradient transparent.
    const SR_GradientShaderMultiple half(GR_Matrix2x3(), SR_Matrix(), Stops{Stop(0, 0, 200, 0.5f, 0), kBlueAt1},
                                         false, false);
    EXPECT_TRUE(half.IsTransparent());
    ExpectColour(ShadeAtU(half, 0), 0, 0, 100, 0.5f, "premultiplied stop");

    // The factors come in the order red, green, blue, alpha, the reverse of the colour channels in
    // Stop: 0.5 halves red to 50 and 2 doubles blue to 200.
    SR_GradientShaderMultiple tinted(GR_Matrix2x3(), SR_Matrix(), Stops{Stop(100, 100, 100, 1, 0)}, false, false);
    tinted.SetMultiplicativeColourTransform(0.5f, 1, 2, 1);
    ExpectColour(ShadeAtU(tinted, 0), 200, 100, 50, 1, "multiplied channels");
}

TEST(SR_GradientShader, SpacesAndBackProjection)
{
    // Canvas x 0..10 covers model x 0..1; texture space is model space
    // shifted by 0.5.
    const SR_Matrix canvasToModel(SR_Matrix::eScale, 0.1, 0.1, 1);
    const GR_Matrix2x3 modelToTexture(1, 0, 0, 1, 0.5, 0);
    const SR_GradientShaderDual flat(modelToTexture, canvasToModel, Stops{kRedAt0, kBlueAt1}, false, false);
    const SR_GradientShaderDual bent(modelToTexture, canvasToModel, Stops{kRedAt0, kBlueAt1}, false, true);
    // Canvas (2, 4) scales to model (0.2, 0.4), and the shift of 0.5 makes it texture (0.7, 0.4).
    const GR_Point2d t = flat.ScreenSpaceToTextureSpace(GR_Point2d(2, 4));
    EXPECT_NEAR(t.x, 0.7, 1e-12);
    EXPECT_NEAR(t.y, 0.4, 1e-12);

    OnePointBackProjector bp;
    SR_Colour canvasSpace, modelSpace;
    flat.shadeDeformed(GR_Point2d(0, 0), canvasSpace, &bp);
    bent.shadeDeformed(GR_Point2d(0, 0), modelSpace, &bp);
    ExpectColour(canvasSpace, 127.5f, 0, 127.5f, 1, "not deformable: canvas space");
    ExpectColour(modelSpace, 127.5f, 0, 127.5f, 1, "deformable: model point 0 is texture 0.5");
    // The origin is the same point in canvas and model space, so it cannot tell the two apart.
    // Model 0.25 can: it is texture 0.75, whereas a canvas reading would give 0.525.
    bent.shadeDeformed(GR_Point2d(0.25, 0), modelSpace, &bp);
    ExpectColour(modelSpace, 191.25f, 0, 63.75f, 1, "deformable at model 0.25");

    GR_Domain2d box, texture;
    GR_Domain2d::Component c;
    c.m_box = GR_Box2d(GR_Point2d(0, 0), GR_Point2d(0.2, 1));
    c.m_point = GR_Point2d(0.1, 0.5);
    box.add(c);
    flat.ModelSpaceToTextureSpace(box, texture);
    ASSERT_EQ(texture.components().size(), 1u);
    EXPECT_NEAR(texture.components()[0].m_point.x, 0.6, 1e-12);
    SR_Colour pixel;
    // The domain is already in model space, so the canvas scale is not applied: the centre 0.1
    // becomes texture 0.6, which is 153 blue and 102 red.
    flat.ShadePixel(box, pixel);
    ExpectColour(pixel, 153, 0, 102, 1, "domain centre");

    // The constant colour is taken as premultiplied and comes back unchanged, without a second
    // multiplication by alpha.
    const SR_ConstantShader constant(SR_Colour(1, 2, 3, 0.5f));
    EXPECT_TRUE(constant.IsConstant());
    EXPECT_TRUE(constant.IsTransparent());
    SR_Colour k;
    constant.ShadePixel(box, k);
    ExpectColour(k, 1, 2, 3, 0.5f, "constant");
}

// A row shaded in one call has the very colours of its points shaded one by
// one: at stops, between them, on a hard edge, outside the stops, under a
// colour transform and through a perspective matrix or a turned and moved
// one (whose sums round, so any change of their order shows).
TEST(SR_GradientShader, RowMatchesPoints)
{
    const Stops stops = {Stop(0, 0, 255, 1, 0.1f), Stop(0, 255, 255, 0.5f, 0.3f), Stop(255, 0, 0, 1, 0.3f),
                         Stop(40, 90, 10, 1, 0.55f), Stop(255, 255, 0, 1, 0.9f)};
    SR_Matrix perspective;
    // These two terms make the divisor vary with x and y. It stays between about 0.98 and 1.07
    // over the pixels tested, well away from zero.
    perspective.m[3] = 0.0005;
    perspective.m[7] = -0.0003;
    SR_Matrix turned;
    turned.m[0] = 0.93;
    turned.m[1] = 0.31;
    turned.m[4] = -0.29;
    turned.m[5] = 1.07;
    turned.m[12] = 13.7;
    turned.m[13] = -5.3;
    enum Canvas { eIdentity, ePerspective, eTurned };
    struct Case
    {
        const char* name;
        bool radial;
        bool transform;
        Canvas canvas;
        bool opaque = false;
    } cases[] = {{"linear", false, false, eIdentity},
                 {"radial", true, false, eIdentity},
                 {"transformed", false, true, eIdentity},
                 {"perspective", true, false, ePerspective},
                 {"opaque linear", false, false, eIdentity, true},
                 {"opaque radial", true, false, eIdentity, true},
                 {"turned linear", false, false, eTurned, true},
                 {"turned radial", true, false, eTurned}};
    Stops opaque = stops;
    for (auto& stop : opaque)
        stop.colour.a = 1;
    for (const Case& c : cases) {
        // Pixel x = 10 k falls on a stop of a linear gradient: u = x / 100.
        SR_GradientShaderMultiple shader(GR_Matrix2x3(0.01, 0, 0, 0.013, -0.2, -0.1),
                                         c.canvas == ePerspective ? perspective
                                         : c.canvas == eTurned    ? turned
                                                                  : SR_Matrix(),
                                         c.opaque ? opaque : stops, c.radial, false);
        if (c.transform)
            shader.SetMultiplicativeColourTransform(0.5f, 1, 1, 0.75f);
        for (int y : {0, 7, 31}) {
            // Both ends of the row are included: -20 to 139 is 160 pixels. With the identity
            // canvas u runs from -0.4 to 1.19, past the stops on both sides.
            std::vector<SR_Colour> row(160);
            ASSERT_TRUE(shader.ShadeRow(y, -20, 139, row.data())) << c.name;
            for (int x = -20; x < 140; ++x) {
                SR_Colour one;
                shader.Shade(GR_Point2d(x, y), one);
                // Bytes are compared, not values, so even 0 against -0 counts as a difference.
                ASSERT_EQ(std::memcmp(&one, &row[std::size_t(x + 20)], sizeof one), 0)
                    << c.name << " x " << x << " y " << y;
            }
        }
    }
}

// Rows of a gradient along them repeat their colours; a new colour
// transform gives them anew.
TEST(SR_GradientShader, RowsAlongTheGradientFollowAColourTransform)
{
    const Stops stops = {Stop(0, 0, 255, 1, 0.0f), Stop(255, 0, 0, 1, 0.5f), Stop(0, 255, 0, 1, 1.0f)};
    // u depends on x alone, so rows differ in nothing but y and a shader may reuse the colours of
    // the row before.
    SR_GradientShaderMultiple shader(GR_Matrix2x3(0.01, 0, 0, 0.01, 0, 0), SR_Matrix(), stops, false, false);
    std::vector<SR_Colour> row(100);
    auto matches = [&](int y) {
        if (!shader.ShadeRow(y, 0, 99, row.data()))
            return false;
        for (int x = 0; x < 100; ++x) {
            SR_Colour one;
            shader.Shade(GR_Point2d(x, y), one);
            if (std::memcmp(&one, &row[std::size_t(x)], sizeof one) != 0)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(matches(0));
    EXPECT_TRUE(matches(1));
    // Colours kept from rows 0 and 1 are out of date from here; reusing them would fail the next
    // comparison.
    shader.SetMultiplicativeColourTransform(0.5f, 1, 1, 1);
    EXPECT_TRUE(matches(2)) << "multiplied";
    shader.SetAdditiveColourTransform(10, 0, 0, 0);
    EXPECT_TRUE(matches(3)) << "offset";
    // A shorter row at another place is no repeat.
    ASSERT_TRUE(shader.ShadeRow(4, 30, 39, row.data()));
    // Entry 0 of the short row belongs to pixel 30, so colours repeated from the start of the
    // earlier row would be wrong here.
    SR_Colour at30;
    shader.Shade(GR_Point2d(30, 4), at30);
    EXPECT_EQ(std::memcmp(&at30, &row[0], sizeof at30), 0);
}
