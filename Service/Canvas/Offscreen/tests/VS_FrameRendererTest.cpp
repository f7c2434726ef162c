/*
 * Checks the frame renderer on canvases of a few pixels, reading single pixels back from the image
 * behind the canvas. The scene tests give the renderer a canvas and a drawing stub first, then a
 * scene, and look at the copy it keeps, the background it sets and the result it returns. The
 * mixing tests fill whole canvases with flat colours and blend them directly, so an expected pixel
 * can be worked out by hand from the weight or the stencil.
 */
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"

#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/TransitionHelperFactory1.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

namespace {

// Draws nothing and reports every image as finished.
class FinishingAdaptor : public GR_RendererAdaptor
{
public:
    bool FinishImage(UT_Progress*) override { return true; }
    void DrawVector(CGraphicOps&, GR_Layer const*) override {}
    void DrawImage(CGraphicOps&, BM_QVXBitmap*) override {}
    void DrawImageBoundingBox(CGraphicOps&, BM_QVXBitmap*, VS_RGBA) override {}
    void DrawText(CGraphicOps&, GR_TextLayer const*) override {}
    void DrawPaths(CGraphicOps&, std::vector<GR_BezierPath2d> const&, VS_RGBA const&) override {}
};

QRgb PixelOf(SR_BitMapCanvasQImage const& canvas, int x, int y)
{
    return canvas.GetImage()->pixel(x, y);
}

void Fill(SR_BitMapCanvasQImage& canvas, QColor colour)
{
    canvas.GetImage()->fill(colour);
}

// Four bytes a pixel whose fourth is not alpha: the canvas reports no
// alpha channel (a position above 3).
class NoAlphaCanvas : public SR_BitMapCanvasQImage
{
public:
    // The base call has to come first, because it fills in the byte positions and would overwrite
    // the 255. Red, green, blue and the pixel size stay as the base reports them, so the colours
    // still land in the right bytes.
    bool lockSurfaceLine(int line, unsigned& red, unsigned& green, unsigned& blue, unsigned& alpha,
                         unsigned& bytes) override
    {
        const bool locked = SR_BitMapCanvasQImage::lockSurfaceLine(line, red, green, blue, alpha, bytes);
        alpha = 255;
        return locked;
    }
};

} // namespace

TEST(VS_FrameRenderer, the_render_scene_keeps_its_copy_until_it_changes)
{
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("one"));
    ASSERT_NE(scene, nullptr);
    scene->SetBackgroundColor(VS_RGBA(10, 20, 30, 255));
    SR_BitMapCanvasQImage canvas;
    FinishingAdaptor adaptor;
    VS_FrameRenderer renderer;
    // Setup comes before SetRenderScene because it hands over the canvas whose background the
    // scene then changes.
    renderer.Setup(true, 8, 6, &canvas, nullptr, &adaptor, 32);
    EXPECT_EQ(renderer.GetCanvasSize(), std::make_pair(8u, 6u));

    renderer.SetRenderScene(scene);
    AS_SPCompositionOrder const* copy = renderer.GetCompositionOrder();
    ASSERT_NE(copy, nullptr);
    // The scene's colour arrives with its alpha changed from 255 to 0, so an empty area of the
    // frame stays transparent.
    EXPECT_EQ(canvas.GetBackground(), VS_RGBA(10, 20, 30, 0));
    renderer.SetRenderScene(scene);
    EXPECT_EQ(renderer.GetCompositionOrder(), copy) << "the same scene keeps its copy";
    // A value no scene here uses, so the check after the null scene shows whether the background
    // was written again.
    canvas.SetBackground(VS_RGBA(1, 2, 3, 4));
    renderer.SetRenderScene(nullptr);
    EXPECT_EQ(renderer.GetCompositionOrder(), nullptr);
    EXPECT_EQ(canvas.GetBackground(), VS_RGBA(1, 2, 3, 4)) << "no scene leaves the background";
    EXPECT_FALSE(renderer.Render(0, nullptr, nullptr)) << "nothing to render";
}

TEST(VS_FrameRenderer, a_canvas_of_no_area_draws_nothing)
{
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("one"));
    SR_BitMapCanvasQImage canvas;
    FinishingAdaptor adaptor;
    VS_FrameRenderer renderer;
    // A width of 0 with a height of 6 is enough to make the area empty; both ways of rendering
    // then return false even though a scene is set.
    renderer.setupForTransitions(&project, 0, 6, 32, &canvas, nullptr, &adaptor);
    renderer.SetRenderScene(scene);
    EXPECT_FALSE(renderer.Render(0, nullptr, nullptr));
    EXPECT_FALSE(renderer.renderGlobalFrame(0, nullptr));
}

TEST(VS_FrameRenderer, frames_outside_the_storyline_are_cleared_black)
{
    CAnimationSetObj project;
    SR_BitMapCanvasQImage canvas;
    FinishingAdaptor adaptor;
    VS_FrameRenderer renderer;
    // The project has no scene, so its storyline holds neither frame -1 nor frame 1000. White goes
    // in before each call so that black can come only from the clearing.
    renderer.setupForTransitions(&project, 4, 4, 32, &canvas, nullptr, &adaptor);
    Fill(canvas, Qt::white);
    EXPECT_TRUE(renderer.renderGlobalFrame(-1, nullptr)) << "the clearing's result";
    EXPECT_EQ(PixelOf(canvas, 1, 1), qRgba(0, 0, 0, 255));
    Fill(canvas, Qt::white);
    EXPECT_TRUE(renderer.renderGlobalFrame(1000, nullptr));
    EXPECT_EQ(PixelOf(canvas, 2, 3), qRgba(0, 0, 0, 255));
}

TEST(VS_FrameRenderer, mixes_weigh_the_two_sides_per_colour_channel)
{
    struct Case
    {
        char const* name;
        bool secondCanvas;
        // The share of the second side, which is B or, without a second canvas, the transition
        // colour. At 0.5 red is 200 * 0.5 = 100 and blue is 100 * 0.5 = 50. The fade names count
        // the other way: "fade at 1" has weight 0 and shows the scene alone.
        float weight;
        QRgb expected;
    };
    // Scene A is red, B blue, the transition colour green.
    const Case cases[] = {
        {"cross dissolve at 0: A", true, 0.0f, qRgba(200, 0, 0, 255)},
        {"cross dissolve at 1: B", true, 1.0f, qRgba(0, 0, 100, 255)},
        {"halfway, truncated", true, 0.5f, qRgba(100, 0, 50, 255)},
        {"fade at 1: the scene only", false, 0.0f, qRgba(200, 0, 0, 255)},
        {"fade at 0: the colour", false, 1.0f, qRgba(0, 90, 0, 255)},
    };
    SR_BitMapCanvasQImage main, a, b;
    for (SR_BitMapCanvasQImage* canvas : {&main, &a, &b})
        canvas->Create(3, 2, 32);
    Fill(a, QColor(200, 0, 0, 255));
    Fill(b, QColor(0, 0, 100, 255));
    const VS_RGBA green(0, 90, 0, 255);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither this grey nor its zero alpha appears in an expected value, so a pixel that Mix
        // skipped would show up, as would one left from the previous case.
        Fill(main, QColor(7, 7, 7, 0));
        EXPECT_TRUE(VS_FrameRenderer::Mix(main, a, c.secondCanvas ? &b : nullptr, &green, c.weight, nullptr, 3, 2));
        EXPECT_EQ(PixelOf(main, 2, 1), c.expected);
    }
    // The canvases have two rows, so a height of 3 asks for row 2, which does not exist, and Mix
    // reports the failure.
    EXPECT_FALSE(VS_FrameRenderer::Mix(main, a, &b, nullptr, 0.5f, nullptr, 3, 3)) << "a row past the canvas";
}

TEST(VS_FrameRenderer, the_stencil_shows_the_incoming_side_where_it_is_painted)
{
    SR_BitMapCanvasQImage main, a, b, cutter;
    for (SR_BitMapCanvasQImage* canvas : {&main, &a, &b, &cutter})
        canvas->Create(8, 4, 32);
    Fill(a, QColor(200, 0, 0, 255));
    Fill(b, QColor(0, 0, 100, 255));
    // A wipe In halfway: the left half of the frame.
    TransitionHelper helper;
    helper.m_side = TransitionHelper::eSideB;
    helper.m_transitionData.m_type = AS_SceneTransition::eWipe;
    helper.m_progress = 0.5f;
    helper.m_renderingCase = AS_SceneTransitionRenderingInfo::eTwoScenes;
    std::vector<GR_BezierPath2d> paths;
    VS_FrameRenderer renderer;
    renderer.Setup(true, 8, 4, &main, nullptr, nullptr, 32);
    // The paths are built with the renderer's graphic operations, so Setup has to run before this.
    ASSERT_TRUE(helper.prepareForStencilList(*renderer.GetGraphicOps(), paths));
    VS_FrameRenderer::PaintStencil(*cutter.GetImage(), paths);
    // Halfway through an 8 pixel frame the wipe covers columns 0 to 3. Column 1 is therefore
    // painted red and column 6 stays black.
    EXPECT_EQ(PixelOf(cutter, 1, 1), qRgba(255, 0, 0, 255));
    EXPECT_EQ(PixelOf(cutter, 6, 1), qRgba(0, 0, 0, 255));
    // With a weight of 0 a plain mix would give A everywhere. B at column 1 shows that the
    // stencil, when given, decides the side.
    ASSERT_TRUE(VS_FrameRenderer::Mix(main, a, &b, nullptr, 0.0f, &cutter, 8, 4));
    EXPECT_EQ(PixelOf(main, 1, 2), qRgba(0, 0, 100, 255)) << "B inside the stencil";
    EXPECT_EQ(PixelOf(main, 6, 2), qRgba(200, 0, 0, 255)) << "A outside";
}

TEST(VS_FrameRenderer, a_destination_without_alpha_keeps_its_fourth_byte)
{
    NoAlphaCanvas main;
    SR_BitMapCanvasQImage a, b;
    // The cast gives the list one element type; without it the pointers to two different classes
    // could not be deduced as one list.
    for (SR_BitMapCanvasQImage* canvas : {static_cast<SR_BitMapCanvasQImage*>(&main), &a, &b})
        canvas->Create(3, 2, 32);
    // 42 differs from the 255 of both sources, so it survives only if Mix leaves the fourth byte
    // alone.
    Fill(main, QColor(7, 7, 7, 42));
    Fill(a, QColor(200, 0, 0, 255));
    Fill(b, QColor(0, 0, 100, 255));
    ASSERT_TRUE(VS_FrameRenderer::Mix(main, a, &b, nullptr, 0.5f, nullptr, 3, 2));
    EXPECT_EQ(PixelOf(main, 2, 1), qRgba(100, 0, 50, 42));
    // With neither a second canvas nor a colour, full weight fades to black, still keeping the 42.
    ASSERT_TRUE(VS_FrameRenderer::Mix(main, a, nullptr, nullptr, 1.0f, nullptr, 3, 2)) << "a fade";
    EXPECT_EQ(PixelOf(main, 0, 0), qRgba(0, 0, 0, 42));
}
