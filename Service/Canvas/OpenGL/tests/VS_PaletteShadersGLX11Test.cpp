// Gradient and texture shaders drawn through the GLSL programs (Xvfb, Mesa's
// llvmpipe), read back from the back buffer.
#include "Service/Canvas/OpenGL/tests/GLTestSupport.h"
#include "Service/Canvas/Software/SR_Shader.h"
#include "Service/Canvas/VS_GradientShader.h"
#include "Service/Canvas/VS_ShaderDrawContext.h"
#include "Service/Canvas/VS_TextureShader.h"
#include "Service/Color/CM_Color.h"
#include "Service/Drawing/CGraphicOps.h"

namespace {

// Ignores the bitmap it is given, so a shader built on a null bitmap still gets pixels. The 16
// bytes are 2 * 2 pixels of 4 bytes each, all set to 200.
bool FourPixels(BM_QVXBitmap*, VS_TextureShader::Pixels& pixels)
{
    pixels.width = 2;
    pixels.height = 2;
    pixels.bytes.assign(16, 200);
    return true;
}

} // namespace

TEST_F(GLCanvasFixture, X11_a_linear_gradient_matches_the_software_rasteriser)
{
    VS_FrameworkGL::InstallShaderSources();
    const CM_StyleId style = CM_StyleId::FromValue(0);
    CM_Color gradient(style, UT_String("g"), CM_Color::eLinearGradient, 7, true);
    gradient.AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(255, 0, 0, 255)));
    gradient.AddColorMarker(style, CM_GradientData(1.0, CM_Rgba(0, 60, 255, 255)));
    gradient.SetDeformable(false);
    VS_GradientShader shader(&gradient);
    CGraphicOps ops;

    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    ASSERT_NE(m_canvas->currentShaderManager(), nullptr);
    m_canvas->SetTransparencyImpl(false);
    // Device x from -1 to 1 becomes gradient position 0 to 1.
    VS_Matrix inverse;
    inverse.m[0] = 0.5f;
    // A y scale of 0 with an offset of 0.5 pins the second coordinate at 0.5 on every row, so
    // checking the single row H / 2 below is enough.
    inverse.m[5] = 0.0f;
    inverse.m[12] = 0.5f;
    inverse.m[13] = 0.5f;
    const VS_ShaderDrawContext context(&ops, m_canvas.get(), nullptr, nullptr, true,
                                       VS_ShaderDrawContext::kShadeFlag, &inverse);
    shader.beginColorRef(context);
    ASSERT_NE(shader.GetTexture(), nullptr);
    EXPECT_TRUE(shader.m_linear);
    EXPECT_TRUE(shader.m_useMatrix);
    Quad(-1, -1, 1, 1, VS_RGBA(255, 255, 255, 255));
    shader.endColorRef(context);
    const auto pixels = ReadBack();
    m_canvas->EndDraw(false);

    std::vector<SR_GradientShader::ColourPos> stops(2);
    // These colours take blue, green, red and then an alpha from 0 to 1. The red marker (255, 0,
    // 0, 255) above is therefore written (0, 0, 255, 1) here, and (0, 60, 255, 255) becomes (255,
    // 60, 0, 1).
    stops[0].colour = SR_ColourNonPreMul(0, 0, 255, 1);
    stops[1].colour = SR_ColourNonPreMul(255, 60, 0, 1);
    stops[1].position = 1.0f;
    const SR_GradientShaderMultiple software(GR_Matrix2x3(), SR_Matrix(SR_Matrix::eScale, 1, 1, 1), stops, false,
                                             false);
    for (unsigned x = 0; x < W; ++x) {
        SCOPED_TRACE(x);
        SR_Colour expected;
        // The card shades a pixel at its centre, hence the half: column 0 is compared at 0.5 / W,
        // not at 0.
        software.Shade(GR_Point2d((x + 0.5) / W, 0), expected);
        const VS_RGBA got = PixelAt(pixels, x, H / 2);
        EXPECT_NEAR(got.r, expected.r, 2);
        EXPECT_NEAR(got.g, expected.g, 2);
        EXPECT_NEAR(got.b, expected.b, 2);
    }
}

TEST_F(GLCanvasFixture, X11_a_texture_is_made_once_and_dropped_when_its_tiling_changes)
{
    VS_TextureShader::SetPreparer(&FourPixels);
    VS_TextureShader shader(nullptr);
    CGraphicOps ops;
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    const VS_ShaderDrawContext context(&ops, m_canvas.get(), nullptr, nullptr, true,
                                       VS_ShaderDrawContext::kShadeFlag, nullptr);
    shader.beginColorRef(context);
    VS_CanvasTextureObj const* texture = shader.GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(shader.GetTextureWidth(), 2u);
    shader.endColorRef(context);
    shader.SetTile(true);
    // Tiling is already on in a new shader, so setting it to true again must keep the very same
    // texture object and not build another.
    EXPECT_EQ(shader.GetTexture(), texture) << "unchanged";
    shader.SetTile(false);
    // The texture goes at once, not at the next drawing, so the pointer held in texture must not
    // be followed from here on. The later check asks only for a non-null texture, because a new
    // object may land at the old address.
    EXPECT_EQ(shader.GetTexture(), nullptr);
    shader.beginColorRef(context);
    EXPECT_NE(shader.GetTexture(), nullptr) << "made again on the next use";
    shader.endColorRef(context);
    m_canvas->EndDraw(false);
    VS_FrameworkGL::InstallShaderSources();
}
