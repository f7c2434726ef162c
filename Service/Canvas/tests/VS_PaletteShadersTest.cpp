/*
 * Checks the arithmetic that sizes textures and stores gradient texels, and how often a gradient
 * asks for its lookup. The lookup builder is a static hook, so the last test installs a counting
 * one and removes it at the end.
 */
#include "Service/Canvas/VS_GradientShader.h"
#include "Service/Canvas/VS_ShaderDrawContext.h"
#include "Service/Canvas/VS_TextureShader.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

int g_lookupsBuilt = 0;

// Reports every gradient as solid and counts the calls, so a test can tell a remembered answer
// from a new one.
bool SolidLookup(CGraphicOps&, CM_Color const*, VS_GradientShader::Lookup& lookup)
{
    ++g_lookupsBuilt;
    lookup.kind = VS_GradientShader::eSolid;
    return true;
}

} // namespace

TEST(VS_TextureShader, large_bitmaps_shrink_to_2047_on_their_longer_side)
{
    struct Case
    {
        unsigned width, height, textureWidth, textureHeight;
    };
    // 2048 is still accepted as it is, while 2049 drops to 2047. Its short side, 10 x 2047 / 2049
    // = 9.99, rounds up to 10.
    const Case cases[] = {
        {4096, 1000, 2047, 500}, // 1000 x 2047 / 4096 = 499.76, rounded up
        {2048, 2048, 2048, 2048},
        {2049, 10, 2047, 10},
        {100, 100, 100, 100},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(VS_TextureShader::TextureSize(c.width, c.height),
                  std::make_pair(c.textureWidth, c.textureHeight));
    }
}

TEST(VS_GradientShader, texels_are_unpremultiplied_and_clamped)
{
    struct Case
    {
        char const* name;
        float r, g, b, a;
        std::uint8_t texel[4];
    };
    // Colour is divided by alpha, and alpha is scaled to 255 and truncated: 100 / 0.5 = 200, and
    // 0.5 x 255 = 127.5 becomes 127.
    const Case cases[] = {
        {"opaque", 255, 127.5f, 0, 1, {255, 127, 0, 255}},
        {"half transparent", 100, 50, 0, 0.5f, {200, 100, 0, 127}},
        {"alpha 0 divides by 1", 51, 0, 0, 0, {51, 0, 0, 0}},
        {"beyond 1 and below 0", 300, -5, 0, 1, {255, 0, 0, 255}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t texel[4] = {};
        VS_GradientShader::StoreTexel(c.r, c.g, c.b, c.a, texel);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(texel[k], c.texel[k]) << k;
    }
}

TEST(VS_GradientShader, a_solid_colour_never_gets_a_lookup_texture)
{
    VS_GradientShader::SetLookupBuilder(&SolidLookup);
    g_lookupsBuilt = 0;
    RecordingCanvas canvas;
    canvas.SetHardware(true);
    VS_GradientShader shader(nullptr);
    CanvasTestContext graphics(&canvas);
    CGraphicOps* ops = &graphics.ops();
    const VS_ShaderDrawContext context(ops, &canvas, nullptr, nullptr, true, VS_ShaderDrawContext::kShadeFlag,
                                       nullptr);
    shader.beginColorRef(context);
    shader.beginColorRef(context);
    EXPECT_EQ(g_lookupsBuilt, 1) << "known solid after the first look";
    EXPECT_TRUE(shader.m_solid);
    EXPECT_EQ(shader.GetTexture(), nullptr);

    // A changed colour is looked at again; without the shade flag nothing is.
    shader.SetColorDirty(true);
    EXPECT_FALSE(shader.m_solid);
    const VS_ShaderDrawContext plain(ops, &canvas, nullptr, nullptr, true, 0, nullptr);
    shader.beginColorRef(plain);
    // The count stays at 1 although the colour is dirty. The mark survives this call, so the next
    // one with the shade flag builds again.
    EXPECT_EQ(g_lookupsBuilt, 1);
    shader.beginColorRef(context);
    EXPECT_EQ(g_lookupsBuilt, 2);
    VS_GradientShader::SetLookupBuilder(nullptr);
}
