// The off-screen renderers need a real OpenGL context: the tests named *X11*
// run on X11 (the CTest entry TabletProjectsArchive_tests_X11 starts them
// under Xvfb with Mesa's software renderer) and skip themselves elsewhere.
#include "GUI/TabletProjects/Archive/HWPI2_Renderer.h"
#include "GUI/TabletProjects/Archive/HWPI_M_BrushStroke.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Drawing.h"
#include "GUI/TabletProjects/Archive/HWPI_M_PaintBucket.h"
#include "GUI/TabletProjects/Archive/M_Project.h"
#include "GUI/TabletProjects/Archive/WDK2_Renderer.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace renderer_x11_test {
namespace {

// Near compares colour channels only, so the alpha values here steer how an element is drawn and
// are not themselves checked in the image.
constexpr M_RGBA kRed{255, 0, 0, 255};
constexpr M_RGBA kGreen{0, 255, 0, 255};
constexpr M_RGBA kBlack{0, 0, 0, 255};
constexpr M_RGBA kBlue{0, 0, 255, 255};
// Alpha 127 marks an element as translucent. Blended over white it would come out near (128, 255,
// 128), so a test that wants pure green at tolerance 0 notices any blending.
constexpr M_RGBA kHalfGreen{0, 255, 0, 127};
// An eraser needs two colours because the two paths erase differently. The masked passes get alpha
// 0 and leave a hole, while the plain path has no mask and covers what lies below with opaque
// white.
constexpr M_RGBA kEraserShader{0, 0, 0, 0};
constexpr M_RGBA kEraserPlain{255, 255, 255, 255};

// Model units -100 .. 100 fill the view.
constexpr M_AffineTransform kView{0.01f, 0, 0, 0.01f, 0, 0};

// Two parallel arrays, two floats and four bytes for each vertex. Rect extends both together, and
// a strip is only drawable while they stay in step.
struct Strip
{
    std::vector<float> xy;
    std::vector<uint8_t> rgba;

    // A rectangle as four strip vertices, its first and last doubled so
    // that the pieces of one strip are joined by triangles of no area.
    Strip& Rect(float x0, float y0, float x1, float y1, M_RGBA c)
    {
        // Without the doubling the corners run (x0,y0), (x1,y0), (x0,y1), (x1,y1), a zigzag that
        // gives the two triangles of the rectangle. Each piece adds 12 floats.
        const float v[] = {x0, y0, x0, y0, x1, y0, x0, y1, x1, y1, x1, y1};
        xy.insert(xy.end(), std::begin(v), std::end(v));
        // One colour for each of the six vertices above. The draw call is given a single count,
        // taken from xy, so a different number here would shift the colours of later pieces or end
        // the array too early.
        for (int i = 0; i < 6; ++i)
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        return *this;
    }
    // Counts vertices, not floats: two Rect calls leave 24 floats and give 12.
    uint32_t Count() const { return uint32_t(xy.size() / 2); }
};

// A tablet-app layer drawn the way the model draws itself: two masked
// passes over its stroke and paint strips, or the paint strip and then the
// stroke strip on the plain path.
struct Layer : HWPI_Obj
{
    Strip strokes;
    Strip paint;
    Strip plainStrokes;
    Strip plainPaint;
    // Noted at each draw, so that a test can ask afterwards which of the two paths the context
    // offered to the layer.
    bool sawOpenGl2 = false;

    void oglDrawInContext(HWPI_ObjContext* c) override
    {
        sawOpenGl2 = c->openGl2Supported();
        if (!sawOpenGl2) {
            // Without masks the order of drawing alone decides what is on top, so paint goes first
            // and strokes cover it.
            c->drawTriangleStrip(plainPaint.Count(), plainPaint.xy.data(), plainPaint.rgba.data());
            c->drawTriangleStrip(plainStrokes.Count(), plainStrokes.xy.data(), plainStrokes.rgba.data());
            return;
        }
        // Both masks are built before either is used, and strokes come before paint in each round.
        // The strips of the colour passes must be the same as those of the mask passes, since a
        // mask only fits the geometry it was made from. The closing call ends masking before
        // another layer is drawn.
        c->stencilStartStrokeMask();
        c->drawTriangleStrip(strokes.Count(), strokes.xy.data(), strokes.rgba.data());
        c->stencilStartPaintMask();
        c->drawTriangleStrip(paint.Count(), paint.xy.data(), paint.rgba.data());
        c->stencilUseStrokeMask();
        c->drawTriangleStrip(strokes.Count(), strokes.xy.data(), strokes.rgba.data());
        c->stencilUsePaintMask();
        c->drawTriangleStrip(paint.Count(), paint.xy.data(), paint.rgba.data());
        c->stencilEndMask();
    }
    // The same element in both forms.
    Layer& Stroke(float x0, float y0, float x1, float y1, M_RGBA c)
    {
        strokes.Rect(x0, y0, x1, y1, c);
        plainStrokes.Rect(x0, y0, x1, y1, c);
        return *this;
    }
    Layer& Eraser(float x0, float y0, float x1, float y1)
    {
        // An eraser enters the stroke list and the paint list, since it has to cut both. Its place
        // in each list counts separately: it acts on what was added to that list before it, and a
        // later element of the same list can cover it.
        strokes.Rect(x0, y0, x1, y1, kEraserShader);
        paint.Rect(x0, y0, x1, y1, kEraserShader);
        plainStrokes.Rect(x0, y0, x1, y1, kEraserPlain);
        plainPaint.Rect(x0, y0, x1, y1, kEraserPlain);
        return *this;
    }
    Layer& Fill(float x0, float y0, float x1, float y1, M_RGBA c)
    {
        // Fills go to the paint lists only, so calling Fill after Stroke does not bring the fill
        // above the stroke.
        paint.Rect(x0, y0, x1, y1, c);
        plainPaint.Rect(x0, y0, x1, y1, c);
        return *this;
    }
};

// Everything sits in one strip without masks, so the order of the Rect calls is the order of
// painting. An eraser here is simply a white rectangle.
struct WendrelDrawing : WDK_Obj
{
    Strip strip;
    void oglDrawInContext(WDK_ObjContext* c) override
    {
        c->drawTriangleStrip(strip.Count(), strip.xy.data(), strip.rgba.data());
    }
};

// The pixel at a model point of an image that shows -100 .. 100.
QRgb At(QImage const& image, float x, float y)
{
    // Image rows count downward while model y grows upward, hence the flip in the row. At 200 x
    // 200 the point (-50, 50) gives column 50 and row 50. Points must stay inside the view: x =
    // 100 would give column 200, one past the last.
    const int col = int((x * 0.01f + 1) / 2 * float(image.width()));
    const int row = int((1 - (y * 0.01f + 1) / 2) * float(image.height()));
    return image.pixel(col, row);
}

::testing::AssertionResult Near(QRgb got, M_RGBA want, int tolerance = 0)
{
    // The channel differences are taken as signed ints, so a result below the wanted value counts
    // as much as one above it. Alpha is left out.
    if (std::abs(qRed(got) - want.r) <= tolerance && std::abs(qGreen(got) - want.g) <= tolerance &&
        std::abs(qBlue(got) - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // The wanted channels are bytes and would be streamed as characters without the casts to int.
    return ::testing::AssertionFailure() << "pixel (" << qRed(got) << ", " << qGreen(got) << ", " << qBlue(got)
                                         << ") wanted (" << int(want.r) << ", " << int(want.g) << ", "
                                         << int(want.b) << ")";
}

class RenderersX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The platform is checked before any renderer is tried. A skip or a failure in SetUp keeps
        // the test body from running, but TearDown still runs.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs X11";
        // A small trial renderer shows whether a context can be made at all. Where CI is exactly
        // "true" its absence is a failure, since a skip there would let the whole suite pass
        // without drawing anything. Elsewhere it is a skip.
        if (!HWPI2_Renderer::initWithWidth(8, 8, 1)) {
            char const* ci = std::getenv("CI");
            if (ci && std::strcmp(ci, "true") == 0)
                FAIL() << "no OpenGL context under X11";
            GTEST_SKIP() << "no OpenGL context";
        }
    }
    // The version override is static and outlives the test that sets it. Clearing it here also
    // covers tests that leave early through an ASSERT, and keeps the next SetUp from making its
    // trial renderer under a false version.
    void TearDown() override { CP_OffscreenBuffer::SetVersionForTests(std::nullopt); }

    // One position of the given layers at 200 x 200 pixels.
    static QImage Render(std::vector<Layer*> const& layers, M_RGBA background = {255, 255, 255, 255})
    {
        // Each call makes its own renderer, so two images of one test cannot influence each other.
        // The checks are EXPECT with an explicit return because ASSERT needs a function returning
        // void.
        auto renderer = HWPI2_Renderer::initWithWidth(200, 200, 1);
        EXPECT_TRUE(renderer);
        if (!renderer)
            return QImage();
        renderer->setBackgroundColor(background);
        // One start serves all the layers: they are rendered in the order of the vector and add up
        // to a single picture.
        renderer->startRenderForDrawing(&kView);
        for (Layer* layer : layers)
            renderer->render(layer);
        QImage image;
        EXPECT_TRUE(renderer->imageFromRenderBuffer(image));
        return image;
    }
};

TEST_F(RenderersX11, a_scaled_renderer_has_a_buffer_and_viewport_of_the_quotient)
{
    auto renderer = HWPI2_Renderer::initWithWidth(640, 480, 2);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->bufferWidth(), 320);
    EXPECT_EQ(renderer->bufferHeight(), 240);
    EXPECT_TRUE(renderer->openGl2Supported()) << "Mesa gives a version above 1";
    EXPECT_TRUE(renderer->hasProgram());
    Layer layer;
    // The stroke covers the whole view, so opposite corners of the image must both be red. A
    // viewport narrower or lower than the buffer would leave background in one of them.
    layer.Stroke(-100, -100, 100, 100, kRed);
    renderer->startRenderForDrawing(&kView);
    renderer->render(&layer);
    QImage image;
    ASSERT_TRUE(renderer->imageFromRenderBuffer(image));
    EXPECT_EQ(image.size(), QSize(320, 240));
    EXPECT_TRUE(Near(image.pixel(0, 0), kRed)) << "the viewport covers the buffer";
    EXPECT_TRUE(Near(image.pixel(319, 239), kRed));

    auto wendrel = WDK2_Renderer::initWithWidth(640, 480, 2);
    ASSERT_TRUE(wendrel);
    EXPECT_EQ(wendrel->bufferWidth(), 320);
    EXPECT_EQ(wendrel->bufferHeight(), 240);
}

TEST_F(RenderersX11, an_eraser_shows_what_lies_under_the_strokes_it_crosses)
{
    Layer layer;
    layer.Stroke(-80, -10, 80, 10, kRed).Eraser(-10, -80, 10, 80);
    const QImage white = Render({&layer});
    EXPECT_TRUE(Near(At(white, -50, 0), kRed));
    EXPECT_TRUE(Near(At(white, 0, 0), {255, 255, 255, 255})) << "the crossing shows the background";
    EXPECT_TRUE(Near(At(white, 0, 50), {255, 255, 255, 255})) << "the eraser itself is never drawn";
    // On white, a hole and an eraser painted white look alike. The second image on blue tells them
    // apart, as painted white would show there.
    const QImage blue = Render({&layer}, kBlue);
    EXPECT_TRUE(Near(At(blue, 0, 0), kBlue));
    EXPECT_TRUE(Near(At(blue, 0, 50), kBlue));
}

TEST_F(RenderersX11, strokes_lie_over_paint_and_erasers_cut_paint_in_their_own_order)
{
    Layer layer;
    // The eraser covers x from 30 to 50 and crosses both the fill and the stroke, so one column of
    // sample points at x = 40 shows what it does to each.
    layer.Fill(-60, -60, 60, 60, kGreen).Stroke(-80, -10, 80, 10, kRed).Eraser(30, -80, 50, 80);
    layer.Fill(35, 30, 45, 40, kBlue); // after the eraser in the paint list: drawn
    const QImage image = Render({&layer});
    EXPECT_TRUE(Near(At(image, 0, 0), kRed)) << "the stroke over the fill";
    EXPECT_TRUE(Near(At(image, 0, 40), kGreen)) << "the fill around the stroke";
    EXPECT_TRUE(Near(At(image, 40, -40), {255, 255, 255, 255})) << "the eraser cuts the fill";
    EXPECT_TRUE(Near(At(image, 40, 0), {255, 255, 255, 255})) << "and the stroke";
    EXPECT_TRUE(Near(At(image, 40, 35), kBlue)) << "a later fill covers the eraser";
}

TEST_F(RenderersX11, a_translucent_element_never_covers_an_opaque_one_of_its_layer)
{
    Layer after;
    // The two strokes overlap for x from 0 to 50. The point at 25 lies in both and the one at 65
    // in the translucent stroke alone.
    after.Stroke(-50, -50, 50, 50, kRed).Stroke(0, -50, 80, 50, kHalfGreen);
    Layer before;
    before.Stroke(0, -50, 80, 50, kHalfGreen).Stroke(-50, -50, 50, 50, kRed);
    // Both orders of adding must give the same picture, which plain painting in list order could
    // not do: in one of them the green comes last and would hide the red.
    for (Layer* layer : {&after, &before}) {
        const QImage image = Render({layer});
        EXPECT_TRUE(Near(At(image, 25, 0), kRed)) << (layer == &after ? "after" : "before");
        EXPECT_TRUE(Near(At(image, 65, 0), kGreen)) << "no blending: the colour as it is";
    }
}

TEST_F(RenderersX11, a_layers_eraser_leaves_the_layers_below_it_alone)
{
    Layer first, second;
    first.Stroke(-80, -10, 80, 10, kRed);
    // The eraser also crosses the stroke of the first layer at (0, 0). That stroke stays because
    // the eraser belongs to the second layer, where it cuts the black stroke at (0, 40).
    second.Stroke(-80, 30, 80, 50, kBlack).Eraser(-10, -80, 10, 80);
    const QImage image = Render({&first, &second});
    EXPECT_TRUE(Near(At(image, 0, 0), kRed));
    EXPECT_TRUE(Near(At(image, 0, 40), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(image, -50, 40), kBlack));
}

TEST_F(RenderersX11, shade_fades_colours_toward_white)
{
    auto renderer = HWPI2_Renderer::initWithWidth(100, 100, 1);
    ASSERT_TRUE(renderer);
    Layer layer;
    layer.Stroke(-100, -100, 100, 100, kRed);
    renderer->startRenderForDrawing(&kView);
    renderer->setShade(0.5f);
    renderer->render(&layer);
    QImage image;
    ASSERT_TRUE(renderer->imageFromRenderBuffer(image));
    // Half way from red to white takes the 0 channels to 127.5, so the tolerance of 2 leaves room
    // for rounding.
    EXPECT_TRUE(Near(image.pixel(50, 50), {255, 128, 128, 255}, 2));
}

TEST_F(RenderersX11, an_opengl_1_version_takes_the_fixed_function_path)
{
    // The override has to be in place before the renderer is made, since the missing program is
    // checked straight after that. SetUp has already made its trial renderer with the real
    // version.
    CP_OffscreenBuffer::SetVersionForTests(std::string("1.5 Mesa"));
    auto renderer = HWPI2_Renderer::initWithWidth(200, 200, 1);
    ASSERT_TRUE(renderer);
    EXPECT_FALSE(renderer->openGl2Supported());
    EXPECT_FALSE(renderer->hasProgram());
    Layer layer;
    // On this path the eraser is white in both plain strips. In the stroke strip it follows the
    // red stroke and is drawn last of all, so the crossing ends up white.
    layer.Fill(-60, -60, 60, 60, kGreen).Stroke(-80, -10, 80, 10, kRed).Eraser(-10, -80, 10, 80);
    renderer->startRenderForDrawing(&kView);
    renderer->render(&layer);
    QImage image;
    ASSERT_TRUE(renderer->imageFromRenderBuffer(image));
    EXPECT_FALSE(layer.sawOpenGl2);
    EXPECT_TRUE(Near(At(image, -50, 0), kRed));
    EXPECT_TRUE(Near(At(image, -40, 40), kGreen));
    EXPECT_TRUE(Near(At(image, 0, 0), {255, 255, 255, 255})) << "the eraser drawn white";
    EXPECT_TRUE(Near(At(image, 90, 90), {255, 255, 255, 255}));

    // The leading number decides: 1.5 is below 2, a text that begins with no number is refused,
    // and whatever follows the number in the last string does no harm.
    EXPECT_FALSE(CP_OffscreenBuffer::IsOpenGl2Version("1.5"));
    EXPECT_FALSE(CP_OffscreenBuffer::IsOpenGl2Version("OpenGL ES"));
    EXPECT_TRUE(CP_OffscreenBuffer::IsOpenGl2Version("4.5 (Compatibility Profile) Mesa 22.3.6"));
}

TEST_F(RenderersX11, wendrel_erasers_paint_white_over_any_background)
{
    WendrelDrawing drawing;
    // The red bar comes after the eraser in the strip and crosses it at (0, 45), while the black
    // bar comes before it and is cut at (0, 0).
    drawing.strip.Rect(-80, -10, 80, 10, kBlack).Rect(-10, -80, 10, 80, kEraserPlain).Rect(-80, 40, 80, 50, kRed);
    // The blue round proves that white is really painted at the crossing, which the white round
    // alone could not show.
    for (M_RGBA background : {M_RGBA{255, 255, 255, 255}, kBlue}) {
        auto renderer = WDK2_Renderer::initWithWidth(200, 200, 1);
        ASSERT_TRUE(renderer);
        renderer->setBackgroundColor(background);
        renderer->render(&drawing, &kView);
        QImage image;
        ASSERT_TRUE(renderer->imageFromRenderBuffer(image));
        EXPECT_TRUE(Near(At(image, 0, 0), {255, 255, 255, 255}));
        EXPECT_TRUE(Near(At(image, -50, 0), kBlack));
        EXPECT_TRUE(Near(At(image, 0, 45), kRed)) << "later strokes cover the eraser";
        EXPECT_TRUE(Near(At(image, 50, -50), background));
    }
}

TEST_F(RenderersX11, wendrel_frames_share_nothing_and_both_paths_agree)
{
    WendrelDrawing first, second;
    first.strip.Rect(-80, -10, 80, 10, kBlack);
    second.strip.Rect(-10, -80, 10, 80, kRed).Rect(20, 20, 60, 60, kHalfGreen);
    QImage shader[2], plain[2];
    // The shader round must come first: it relies on the real version, and the override set in the
    // second round stays until TearDown.
    for (bool gl2 : {true, false}) {
        if (!gl2)
            CP_OffscreenBuffer::SetVersionForTests(std::string("1.4"));
        auto renderer = WDK2_Renderer::initWithWidth(200, 200, 1);
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->openGl2Supported(), gl2);
        QImage* out = gl2 ? shader : plain;
        // One renderer draws both frames, and each image is read before the next render replaces
        // the picture. The second drawing leaves (-50, 0) free, where a leftover of the first
        // would show black.
        renderer->render(&first, &kView);
        ASSERT_TRUE(renderer->imageFromRenderBuffer(out[0]));
        renderer->render(&second, &kView);
        ASSERT_TRUE(renderer->imageFromRenderBuffer(out[1]));
    }
    EXPECT_TRUE(Near(At(shader[1], -50, 0), {255, 255, 255, 255})) << "the second frame shows nothing of the first";
    EXPECT_TRUE(Near(At(shader[1], 0, -50), kRed));
    for (int i = 0; i < 2; ++i) {
        // The loops below use the shader image's size for both images, so unequal sizes have to
        // stop the test here.
        ASSERT_EQ(shader[i].size(), plain[i].size());
        // Differences are counted, so a mismatch gives one message per frame and not up to 40000.
        int differing = 0;
        for (int y = 0; y < shader[i].height(); ++y)
            for (int x = 0; x < shader[i].width(); ++x)
                differing += shader[i].pixel(x, y) != plain[i].pixel(x, y);
        EXPECT_EQ(differing, 0) << "frame " << i;
    }
}

TEST_F(RenderersX11, a_tablet_drawing_cuts_its_strokes_and_fills_with_its_erasers_on_both_paths)
{
    const M_Point across[2] = {{-80, 0}, {80, 0}};
    const M_Point down[2] = {{0, -80}, {0, 80}};
    HWPI_M_Drawing drawing;
    // The eraser comes last and so cuts both the fill and the brush stroke. Its own colour is
    // black, yet the checks want white where it runs: that colour must not reach the image.
    drawing._col = {std::make_shared<HWPI_M_PaintBucket>(
                        std::vector<HWPI_Contour>{{{-60, -60}, {60, -60}, {60, 60}, {-60, 60}}}, 0, M_RGB{0, 255, 0}),
                    std::make_shared<HWPI_M_BrushStroke>(across, 2, M_RGB{255, 0, 0}, 8.0f),
                    std::make_shared<HWPI_M_EraserStroke>(down, 2, M_RGB{0, 0, 0}, 8.0f)};
    for (const char* version : {"", "1.5"}) {
        // Only a text with content overrides the version, and nothing in the loop takes the
        // override back. An entry that relies on the real version therefore has to stand before
        // one that sets another.
        if (*version)
            CP_OffscreenBuffer::SetVersionForTests(std::string(version));
        auto renderer = HWPI2_Renderer::initWithWidth(200, 200, 1);
        ASSERT_TRUE(renderer);
        // The same drawing serves both rounds. Flushing before each render keeps a round from
        // drawing vertices prepared for the other path, where erasers are treated differently.
        drawing.flushOptimizedRepresentation();
        renderer->startRenderForDrawing(&kView);
        renderer->render(&drawing);
        QImage image;
        ASSERT_TRUE(renderer->imageFromRenderBuffer(image));
        EXPECT_TRUE(Near(At(image, -40, 0), kRed)) << version;
        EXPECT_TRUE(Near(At(image, -40, 40), kGreen)) << version << ": the fill shows its own colour";
        EXPECT_TRUE(Near(At(image, 0, 0), {255, 255, 255, 255})) << version;
        EXPECT_TRUE(Near(At(image, 0, 40), {255, 255, 255, 255})) << version;
        EXPECT_TRUE(Near(At(image, 90, 90), {255, 255, 255, 255})) << version;
    }
}

TEST_F(RenderersX11, a_wendrel_eraser_whitens_what_lies_before_it_and_is_covered_by_what_follows)
{
    // The parameter is a pointer to the brush stroke type, to which the eraser's pointer converts,
    // so one helper sets up both kinds with equal width.
    auto stroke = [](std::shared_ptr<M_BrushStroke> s, M_Point a, M_Point b, M_RGB c) {
        const M_Point p[2] = {a, b};
        s->setPoints(p, 2);
        s->set_width(8);
        s->set_color(c);
        return s;
    };
    // List order is painting order. The eraser runs down x = 0 over the first stroke, and the last
    // stroke crosses it at y = 40.
    M_Drawing drawing({stroke(std::make_shared<M_BrushStroke>(), {-80, 0}, {80, 0}, {0, 0, 0}),
                       stroke(std::make_shared<M_EraserStroke>(), {0, -80}, {0, 80}, {0, 0, 0}),
                       stroke(std::make_shared<M_BrushStroke>(), {-80, 40}, {80, 40}, {255, 0, 0})},
                      {});
    auto renderer = WDK2_Renderer::initWithWidth(200, 200, 1);
    ASSERT_TRUE(renderer);
    // Blue keeps the eraser's white distinct from untouched background, which the last two checks
    // compare directly.
    renderer->setBackgroundColor(kBlue);
    renderer->render(&drawing, &kView);
    QImage image;
    ASSERT_TRUE(renderer->imageFromRenderBuffer(image));
    EXPECT_TRUE(Near(At(image, -40, 0), kBlack));
    EXPECT_TRUE(Near(At(image, 0, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(image, 0, 40), kRed));
    EXPECT_TRUE(Near(At(image, 0, -60), {255, 255, 255, 255})) << "white over the background too";
    EXPECT_TRUE(Near(At(image, 60, -60), kBlue));
}

} // namespace

// Without a display no context can be made: the renderers say so and do
// not crash.
TEST(Renderers, without_a_display_no_renderer_is_made)
{
    // Both conditions are needed, because Qt's offscreen platform can still reach OpenGL through
    // X11 when DISPLAY is set.
    if (QGuiApplication::platformName() != QLatin1String("offscreen") || std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the offscreen platform without a display";
    EXPECT_FALSE(HWPI2_Renderer::initWithWidth(640, 480, 2));
    EXPECT_FALSE(WDK2_Renderer::initWithWidth(640, 480, 2));
}

TEST(Renderers, sizes_that_give_no_buffer_give_no_renderer)
{
    // The quotient loses its fraction, so 641 / 2 = 320.5 gives 320. Division by zero gives side
    // 0, which the renderers then refuse.
    EXPECT_EQ(CP_BufferSide(640, 2), 320);
    EXPECT_EQ(CP_BufferSide(641, 2), 320);
    EXPECT_EQ(CP_BufferSide(640, 0), 0) << "an infinite quotient";
    EXPECT_FALSE(HWPI2_Renderer::initWithWidth(640, 480, 0));
    // One unusable side is enough: the height of 480 is fine here, and so is the height of 10 in
    // the next check, where the width is too large.
    EXPECT_FALSE(HWPI2_Renderer::initWithWidth(0, 480, 1));
    EXPECT_FALSE(WDK2_Renderer::initWithWidth(100000, 10, 1));
}

} // namespace renderer_x11_test
