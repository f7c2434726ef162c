/*
 * Exercises SR_BitMapRenderer on small canvases and checks the pixels, the layer stack and the
 * progress calls that result. Some tests put polygons made by hand straight into the back
 * container, which leaves only the stack and the composing at work; others go through DrawVector,
 * DrawImage and the stencil, flatten and blur calls with a CGraphicOps as context. Where the
 * canvas is read, the order is attach, StartNewImage, fill the stack, FinishImage, then read. The
 * stack itself has to be looked at before FinishImage, which empties it.
 */
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/Software/SR_BandPool.h"
#include "Service/Canvas/Software/SR_Shader.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptorObj.h"
#include "Service/Compositing/GR_ImageRenderer.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/CvnDiagnostics.h"

#include <QImage>
#include <QPointF>
#include <gtest/gtest.h>

namespace {
constexpr int kRW = 8, kRH = 4;

// Covers columns 0 to 3 of every row, so that column 1 lies inside and column 6 outside. The
// colour channel is 127.5, that is 255 times the alpha of 0.5, and the alpha reads back from a
// pixel as 127.
SR_Polygon* HalfTransparentLeft()
{
    auto* p = new SR_Polygon(false, new SR_ConstantShader(SR_Colour(0, 0, 127.5f, 0.5f)), nullptr);
    p->Add(0, 0);
    p->Add(4, 0);
    p->Add(4, kRH);
    p->Add(0, kRH);
    p->CloseOutline();
    return p;
}

// Wraps one polygon so that it can go straight into a container, without DrawVector and the shapes
// it makes on other threads.
SR_DrawingLayer* LayerOf(SR_Polygon* p)
{
    auto* layer = new SR_DrawingLayer;
    layer->AddObject(p);
    return layer;
}

// The canvas is declared before the context that is pointed at it, so the context is destroyed
// first.
struct RenderTarget
{
    SR_BitMapCanvasQImage canvas;
    CGraphicOps ops;
    RenderTarget()
    {
        canvas.Create(kRW, kRH, 32);
        canvas.GetImage()->fill(0);
        ops.RendPart()->SetVisualCanvas(&canvas);
    }
    int AlphaAt(int x, int y) const { return qAlpha(canvas.GetImage()->pixel(x, y)); }
};

// Answers that it is cancelled from the first time it is asked, and counts the steps made up to
// then. The other calls do nothing, so a test can derive from it and override just what it needs.
class CancelAtOnce : public UT_Progress
{
public:
    int steps = 0;
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override { ++steps; }
    bool Cancelled() const override { return true; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}
};

// The first corner is listed again at the end, so the four pairs k, k + 1 close the outline. No
// colour is set here: a caller that wants the square filled sets both colours itself.
GR_StrokeData RendererTestSquare(double x, double y, double size)
{
    GR_StrokeData data;
    const GR_Point2d corners[] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
    for (int k = 0; k < 4; ++k)
        data.Append(GR_Segment2d(corners[k], corners[k + 1]));
    return data;
}
} // namespace

TEST(SR_BitMapRenderer, DiscretisationInDrawingMode)
{
    struct Case
    {
        double scale;
        bool drawing;
        double expected;
    };
    // In drawing mode 0.3 doubles to 0.6 and goes down to 0.5, 0.7 doubles to 1.4 and goes down to
    // 1, and 1.0 doubles to 2, which is a power of two already and stays. A negative scale is
    // rounded by its size and keeps its sign: -0.3 gives -0.5, not -1. Outside drawing mode the
    // scale comes back unchanged.
    const Case cases[] = {{0.3, true, 0.5}, {1.0, true, 2.0}, {0.3, false, 0.3}, {0.7, true, 1.0}, {-0.3, true, -0.5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SR_BitMapRenderer::DiscretizationPrecision(c.scale, c.drawing), c.expected) << c.scale;
}

TEST(SR_BitMapRenderer, StrokeHalfWidths)
{
    const SR_Matrix zoom(SR_Matrix::eScale, 3, 3, 1);
    // A hairline is one pixel wide whatever its thickness and the zoom: neither the 7 nor the
    // scale of 3 counts.
    EXPECT_EQ(SR_BitMapRenderer::StrokeHalfWidth(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 7, false), zoom),
              0.5f);
    // The thickness is taken as the distance to either side of the line, so 2 units at a scale of
    // 3 give a half-width of 6 pixels, not 3.
    EXPECT_EQ(SR_BitMapRenderer::StrokeHalfWidth(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 2, false), zoom),
              6.0f);
    EXPECT_LT(SR_BitMapRenderer::StrokeHalfWidth(GR_LineStyle(GR_LineStyle::eColored, CM_ColorId_t(1), 2, false), zoom),
              0.0f);
}

TEST(SR_BitMapRenderer, ImageRectangle)
{
    // The extents keep the picture's proportions: 2500 is to 5000 as 10 is to 20.
    const GR_Vector2d tall = SR_BitMapRenderer::ImageHalfExtents(10, 20);
    EXPECT_EQ(tall.x, 2500);
    EXPECT_EQ(tall.y, 5000);
    EXPECT_EQ(SR_BitMapRenderer::ImageHalfExtents(0, 3).y, 7500) << "a width of 0 takes the height alone";
}

TEST(SR_BitMapRenderer, TransformationFailsForADegenerateView)
{
    CGraphicOps ops;
    SR_Matrix T;
    EXPECT_TRUE(SR_BitMapRenderer::SetTransformation(ops, VS_Matrix(), 64, 32, T));
    VS_Matrix flat;
    // With each axis scaled to 0 no scale can be had from the matrix, so the call must answer
    // false. Callers have to check the answer before they use the result.
    flat.ScaleMatrix(0, 0, 0);
    EXPECT_FALSE(SR_BitMapRenderer::SetTransformation(ops, flat, 64, 32, T));
}

TEST(SR_BitMapRenderer, AlphaIsWrittenOnlyWhenAsked)
{
    // The canvas starts with an alpha of 0 everywhere. Without alpha writing each pixel read ends
    // at 255, even in column 6 where nothing is drawn; with it, column 1 holds the shape's 127 and
    // column 6 stays at 0.
    for (bool writeAlpha : {false, true}) {
        RenderTarget target;
        SR_BitMapRenderer renderer(false, true, false, false, true, true, writeAlpha);
        renderer.Attach(&target.canvas);
        renderer.StartNewImage();
        renderer.BackContainer()->Add(LayerOf(HalfTransparentLeft()));
        EXPECT_TRUE(renderer.FinishImage(nullptr));
        EXPECT_TRUE(renderer.LayerStack().empty());
        EXPECT_EQ(target.AlphaAt(1, 1), writeAlpha ? 127 : 255);
        EXPECT_EQ(target.AlphaAt(6, 1), writeAlpha ? 0 : 255);
    }
}

TEST(SR_BitMapRenderer, BlurGroupWritesAlpha)
{
    RenderTarget target;
    SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
    renderer.Attach(&target.canvas);
    renderer.StartNewImage();
    GR_RendererAdaptor::BlurInfo blur;
    blur.radius = 1;
    renderer.BeginBlur(target.ops, blur);
    // While the group is open the renderer draws with alpha into a canvas of the group's own,
    // although it was built with alpha writing off. EndBlur has to put back both the switch and
    // the attached canvas, which is checked below.
    EXPECT_TRUE(renderer.WriteAlpha());
    EXPECT_NE(renderer.GetCanvas(), &target.canvas);
    renderer.BackContainer()->Add(LayerOf(HalfTransparentLeft()));
    {
        // The capture spans EndBlur alone, so the message found must come from that call.
        CvnDiagnosticsCapture diagnostics;
        renderer.EndBlur(target.ops);
        EXPECT_NE(diagnostics.text().find("End blur done canvas"), std::string::npos);
    }
    EXPECT_FALSE(renderer.WriteAlpha());
    EXPECT_EQ(renderer.GetCanvas(), &target.canvas);
    ASSERT_EQ(renderer.LayerStack().size(), 1u);
    ASSERT_EQ(renderer.BackContainer()->Children().size(), 1u);
    // The whole group has become a single child of the base container: an effect layer that holds
    // the group's picture.
    auto* effect = dynamic_cast<SR_EffectLayer*>(renderer.BackContainer()->Children()[0].get());
    ASSERT_NE(effect, nullptr);
    // Columns 1 and 6 each lie two columns clear of the shape's edge at x = 4, so one shows the
    // full half-transparent value and the other nothing.
    EXPECT_EQ(qAlpha(effect->Image()->GetImage()->pixel(1, 1)), 127);
    EXPECT_EQ(qAlpha(effect->Image()->GetImage()->pixel(6, 1)), 0);
    EXPECT_TRUE(renderer.FinishImage(nullptr));
    EXPECT_GT(target.AlphaAt(1, 1), 0);
}

TEST(SR_BitMapRenderer, CancelledAtTheFirstRowComposesNothing)
{
    RenderTarget target;
    SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
    renderer.Attach(&target.canvas);
    renderer.StartNewImage();
    renderer.BackContainer()->Add(LayerOf(HalfTransparentLeft()));
    CancelAtOnce progress;
    EXPECT_FALSE(renderer.FinishImage(&progress));
    // The step for the first row is made before the cancel is noticed, hence one step and not
    // none.
    EXPECT_EQ(progress.steps, 1);
    // Row 0 is still as it was cleared. Had it been composed, its alpha would be 255, since this
    // renderer does not write alpha.
    EXPECT_EQ(target.AlphaAt(1, 0), 0);
    EXPECT_TRUE(renderer.LayerStack().empty());
}

TEST(SR_BitMapRenderer, AProgressIsSteppedAndPumpedOnceARowHoweverTheRowsAreShaded)
{
    // Enough rows for the bands of several threads; a cancel after so many
    // pumps must land on the same row every time, so the calls cannot
    // depend on when the threads are looked at.
    constexpr int kTall = 256;
    // Cancels once the given number of pumps has been made, or never when the number is negative.
    // The answer depends on the pumps alone, so it is the same on each run however the threads are
    // timed.
    class Counting : public CancelAtOnce
    {
    public:
        explicit Counting(int cancelAfter)
            : m_cancelAfter(cancelAfter)
        {}
        int pumps = 0;
        void PeekAndPump() override { ++pumps; }
        bool Cancelled() const override { return m_cancelAfter >= 0 && pumps >= m_cancelAfter; }

    private:
        int m_cancelAfter;
    };
    for (const bool background : {false, true})
        for (const int cancelAfter : {-1, 1, 100}) {
            SCOPED_TRACE(testing::Message() << (background ? "in the background" : "at once") << ", cancelled after "
                                            << cancelAfter);
            // No clear waits for the end of the draw, so the rows may be
            // composed while the caller goes on.
            struct RowsAtOnce : SR_BitMapCanvasQImage
            {
                bool WritesRowsAtEnd() const override { return false; }
            } canvas;
            // The canvas is declared ahead of the renderer and so outlives it, which matters when
            // rows are still being written after FinishImage has returned.
            canvas.Create(kRW, kTall, 32);
            canvas.GetImage()->fill(0);
            SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
            renderer.FinishInBackground(background);
            renderer.Attach(&canvas);
            renderer.StartNewImage();
            auto* p = new SR_Polygon(false, new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), nullptr);
            for (SR_Point q : {SR_Point(0, 0), SR_Point(kRW, 0), SR_Point(kRW, kTall), SR_Point(0, kTall)})
                p->Add(q.x, q.y);
            p->CloseOutline();
            renderer.BackContainer()->Add(LayerOf(p));
            Counting progress(cancelAfter);
            // In the background FinishImage only hands the image over and its true says nothing
            // about the outcome. The progress therefore goes to WaitFinished, whose answer
            // replaces this one.
            bool finished = renderer.FinishImage(background ? nullptr : &progress);
            if (background) {
                EXPECT_TRUE(renderer.Finishing());
                finished = renderer.WaitFinished(&progress);
            }
            // Each row is stepped and pumped before the cancel is looked at, so a cancel after 100
            // pumps gives exactly 100 steps and 100 pumps, and no cancel gives all 256.
            const int rows = cancelAfter < 0 ? kTall : cancelAfter;
            EXPECT_EQ(finished, cancelAfter < 0);
            EXPECT_EQ(progress.steps, rows);
            EXPECT_EQ(progress.pumps, rows);
        }
}

TEST(SR_BitMapRenderer, a_blur_inside_a_flatten_shades_overlapping_shapes_once)
{
    // Two half-transparent shapes overlapping at columns 2 and 3, blurred
    // inside a flatten (a shadow over a blurred drawing): the overlap is as
    // translucent as either shape alone, as it is without the blur.
    RenderTarget target;
    SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
    renderer.Attach(&target.canvas);
    renderer.StartNewImage();
    renderer.BeginFlatten(target.ops, false);
    GR_RendererAdaptor::BlurInfo blur;
    blur.radius = 1;
    renderer.BeginBlur(target.ops, blur);
    renderer.BackContainer()->Add(LayerOf(HalfTransparentLeft()));
    // The same colour over columns 2 to 5, so columns 2 and 3 are covered by both shapes.
    auto* right = new SR_Polygon(false, new SR_ConstantShader(SR_Colour(0, 0, 127.5f, 0.5f)), nullptr);
    right->Add(2, 0);
    right->Add(6, 0);
    right->Add(6, kRH);
    right->Add(2, kRH);
    right->CloseOutline();
    renderer.BackContainer()->Add(LayerOf(right));
    renderer.EndBlur(target.ops);
    ASSERT_NE(dynamic_cast<SR_FlattenLayer*>(renderer.BackContainer()), nullptr) << "back in the flatten";
    ASSERT_EQ(renderer.BackContainer()->Children().size(), 1u);
    auto* effect = dynamic_cast<SR_EffectLayer*>(renderer.BackContainer()->Children()[0].get());
    ASSERT_NE(effect, nullptr);
    const QImage& picture = *effect->Image()->GetImage();
    // Shaded one over the other, the overlap would have an alpha of 0.5 + 0.5 * 0.5 = 0.75, or
    // about 191. The 127 in column 3 shows that the group was flattened before it became a
    // picture.
    EXPECT_EQ(qAlpha(picture.pixel(1, 1)), 127) << "the left shape alone";
    EXPECT_EQ(qAlpha(picture.pixel(3, 1)), 127) << "both";
    EXPECT_EQ(qAlpha(picture.pixel(5, 1)), 127) << "the right shape alone";
    EXPECT_EQ(qAlpha(picture.pixel(7, 1)), 0);
    renderer.EndFlatten(target.ops, false, VS_RGBA());
    EXPECT_TRUE(renderer.FinishImage(nullptr));
}

TEST(SR_BitMapRenderer, StencilAndFlattenGroups)
{
    SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
    CGraphicOps ops;
    renderer.StartNewImage();
    // None of these groups was begun; each call has to leave the base container in place.
    renderer.EndStencil();
    renderer.ClearStencil();
    renderer.EndFlatten(ops, false, VS_RGBA());
    EXPECT_EQ(renderer.LayerStack().size(), 1u) << "unmatched ends do nothing";
    // The second stencil opens while the first one's mask is being built, so it belongs to that
    // mask. EndStencil closes the mask of the innermost stencil, whose content follows, and
    // ClearStencil then leaves that stencil and returns to the outer one, still building its mask.
    renderer.BeginStencil(false);
    renderer.BeginStencil(false);
    EXPECT_TRUE(renderer.BackContainer()->IsBuildingMask());
    renderer.EndStencil();
    EXPECT_FALSE(renderer.BackContainer()->IsBuildingMask());
    renderer.ClearStencil();
    // The inner stencil went into the outer one's mask.
    auto* outer = dynamic_cast<SR_StencilLayer*>(renderer.BackContainer());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->Mask().Children().size(), 1u);
    // The outer mask is complete from here on, so the next group goes to the stencil's children
    // and not to its mask.
    renderer.EndStencil();
    renderer.BeginFlatten(ops, false);
    renderer.EndFlatten(ops, false, VS_RGBA());
    EXPECT_EQ(outer->Children().size(), 1u) << "the flatten group is content";
    renderer.ClearStencil();
    EXPECT_EQ(renderer.LayerStack().size(), 1u);
    // No canvas was ever attached to this renderer, and finishing still counts as a success.
    EXPECT_TRUE(renderer.FinishImage(nullptr)) << "no canvas: the stack is destroyed all the same";
    EXPECT_TRUE(renderer.LayerStack().empty());
}

TEST(SR_BitMapRenderer, DrawsAVectorLayer)
{
    CM_PaletteList palettes;
    CM_Palette& palette = *palettes.CreateNewPalette(UT_String("P"), UT_String("S"));
    auto* solid = new CM_Color(palette.GetCurrentStyleId(), UT_String("solid"), CM_Color::eSolid, 1, true);
    solid->AddColorMarker(palette.GetCurrentStyleId(), CM_GradientData(0.0, CM_Rgba(200, 20, 30, 255)));
    palette.AddColor(solid);

    GR_VectorDrawingObj drawing;
    GR_Layer* layer = drawing_test::InsertFirstLayer(drawing);
    GR_StrokeData square = RendererTestSquare(-1000, -1000, 2000);
    // Both colours get the same id, so the fill does not depend on which of the two is read for
    // the inside of the square.
    square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    layer->Insert(square);

    SR_BitMapCanvasQImage canvas;
    canvas.Create(32, 32, 32);
    canvas.GetImage()->fill(0);
    CGraphicOps ops;
    ops.AttachPalettes(&palettes, 0);
    ops.RendPart()->SetVisualCanvas(&canvas);
    SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
    renderer.Attach(&canvas);
    renderer.StartNewImage();
    renderer.DrawVector(ops, layer);
    // The layer is in the stack at once, its shapes once they are made.
    renderer.WaitShapes();
    // These checks stand before FinishImage because the layers are gone from the stack after it.
    ASSERT_EQ(renderer.BackContainer()->Children().size(), 1u);
    auto* drawn = dynamic_cast<SR_DrawingLayer*>(renderer.BackContainer()->Children()[0].get());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Objects().size(), 1u) << "one filled contour";
    EXPECT_TRUE(renderer.FinishImage(nullptr));
    int coloured = 0;
    // Counts exact matches only, so blended edge pixels do not pass for the palette's colour.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            coloured += canvas.GetImage()->pixel(x, y) == qRgba(200, 20, 30, 255) ? 1 : 0;
    EXPECT_GT(coloured, 0);
}

TEST(SR_BitMapRenderer, regions_and_strokes_that_share_colours_each_show_their_own)
{
    // Six rectangles in a row on one layer, their fills and strokes of a
    // few colour ids in no order, one id a gradient placed across the
    // canvas: a colour looked up once for the layer must still reach every
    // shape of its id and no other, and a gradient's regions shade by where
    // they lie.
    CM_PaletteList palettes;
    CM_Palette& palette = *palettes.CreateNewPalette(UT_String("P"), UT_String("S"));
    const CM_StyleId style = palette.GetCurrentStyleId();
    auto add = [&](long long id, CM_Color::enColorType type, CM_Rgba from, CM_Rgba to) {
        auto* colour = new CM_Color(style, UT_String("c"), type, id, true);
        colour->AddColorMarker(style, CM_GradientData(0.0, from));
        if (type != CM_Color::eSolid)
            colour->AddColorMarker(style, CM_GradientData(1.0, to));
        palette.AddColor(colour);
    };
    const QRgb red = qRgba(200, 20, 30, 255), green = qRgba(20, 180, 40, 255), blue = qRgba(30, 40, 210, 255);
    add(1, CM_Color::eSolid, CM_Rgba(200, 20, 30, 255), {});
    add(2, CM_Color::eSolid, CM_Rgba(20, 180, 40, 255), {});
    add(3, CM_Color::eSolid, CM_Rgba(30, 40, 210, 255), {});
    add(4, CM_Color::eLinearGradient, CM_Rgba(0, 0, 0, 255), CM_Rgba(255, 255, 255, 255));
    constexpr long long kGradient = 4;
    // Colour ids repeat at a distance, and ids 1 and 2 serve both as fill and as stroke, so a
    // colour kept from one shape and wrongly used for the next shows up as a wrong pixel.
    const long long fills[] = {1, 2, 1, kGradient, 2, kGradient};
    const long long strokes[] = {3, 1, 3, 2, 1, 3};
    // Indexed by colour id. Id 0 is not used, and the gradient has no entry because it has no
    // single colour; the strokes use ids 1 to 3 only.
    const QRgb solid[] = {0, red, green, blue};

    constexpr int kW = 96, kH = 32;
    SR_BitMapCanvasQImage canvas;
    canvas.Create(kW, kH, 32);
    CGraphicOps ops;
    ops.AttachPalettes(&palettes, 0);
    ops.RendPart()->SetVisualCanvas(&canvas);
    // The shapes are placed in pixels, through the renderer's own matrix,
    // on a model scale where a stroke can be a few pixels wide (thicknesses
    // are whole model units).
    VS_Matrix canvasModel;
    canvasModel.ScaleMatrix(0.001, 0.001, 0.001);
    canvas.SetModelMatrixImpl(canvasModel);
    // The matrix is read back from the canvas, so that toPixels is worked out from what the canvas
    // reports and not from what it was given.
    canvas.GetModelMatrix(canvasModel);
    SR_Matrix toPixels, toModel;
    ASSERT_TRUE(SR_BitMapRenderer::SetTransformation(ops, canvasModel, kW, kH, toPixels));
    ASSERT_TRUE(toModel.MatrixInverse(toPixels));
    auto model = [&](double x, double y) { return toModel.Transform2D(x, y); };
    // The height of one pixel in model units. It is negative if the two vertical axes run opposite
    // ways, which is why the stroke width below takes its absolute value.
    const double pixel = model(0, 1).y - model(0, 0).y;

    GR_VectorDrawingObj drawing;
    GR_Layer* layer = drawing_test::InsertFirstLayer(drawing);
    // The gradient runs from the canvas's left edge to its right edge along row 16, not across
    // each rectangle, so a region's grey depends on where the region lies.
    const GR_Matrix2x3 across = GR_Color::CalculateMatrixFrom2Point(model(0, 16), model(kW, 16));
    for (int k = 0; k < 6; ++k) {
        // Pixels 2 + 16 k to 14 + 16 k across, rows 8 to 24.
        GR_StrokeData rectangle = drawing_test::Polyline({model(2 + 16 * k, 8), model(14 + 16 * k, 8),
                                                          model(14 + 16 * k, 24), model(2 + 16 * k, 24),
                                                          model(2 + 16 * k, 8)});
        const CM_ColorId_t fill(fills[k]);
        const UT_SharedPtr<GR_Color> colour =
            fills[k] == kGradient ? GR_Color::CreateWith(fill, across) : GR_Color::CreateWith(fill);
        rectangle.SetFirstColor(colour);
        rectangle.SetSecondColor(colour);
        // 1.5 pixels either side of the outline.
        rectangle.SetLineStyle(
            GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(strokes[k]), float(1.5 * std::abs(pixel)), false));
        layer->Insert(rectangle);
    }

    // The band pool is shared by the whole process, so the thread count is put back to 0 before
    // returning. The canvas is reused as well: it is cleared first, and the picture is returned as
    // a deep copy that the next call cannot overwrite.
    auto render = [&](int threads) {
        SR_BandPool::Instance().SetThreads(threads);
        canvas.GetImage()->fill(0);
        SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
        renderer.Attach(&canvas);
        renderer.StartNewImage();
        renderer.DrawVector(ops, layer);
        EXPECT_TRUE(renderer.FinishImage(nullptr));
        SR_BandPool::Instance().SetThreads(0);
        return canvas.GetImage()->copy();
    };
    // The picture made with one thread is the reference for the other thread counts.
    const QImage picture = render(1);
    std::vector<int> gradientGreys;
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        // For k = 0 the rectangle spans x = 2 to 14. Column 8 is in its middle, and column 2 lies
        // wholly within the stroke, which reaches from 0.5 to 3.5, so both are free of blended
        // edges.
        const QRgb middle = picture.pixel(8 + 16 * k, 16), side = picture.pixel(2 + 16 * k, 16);
        if (fills[k] == kGradient) {
            EXPECT_TRUE(qRed(middle) == qGreen(middle) && qGreen(middle) == qBlue(middle)) << "a grey of the gradient";
            gradientGreys.push_back(qRed(middle));
        } else {
            EXPECT_EQ(middle, solid[fills[k]]);
        }
        EXPECT_EQ(side, solid[strokes[k]]);
    }
    ASSERT_EQ(gradientGreys.size(), 2u);
    // The gradient fills rectangles 3 and 5, whose middles are at columns 56 and 88 of 96.
    EXPECT_LT(gradientGreys[0], gradientGreys[1]) << "lighter further along the gradient";
    // The number of bands must not change a single pixel, so whole images are compared, with no
    // tolerance.
    for (const int threads : {4, 13})
        EXPECT_TRUE(render(threads) == picture) << threads << " threads";
}

TEST(SR_BitMapRenderer, DrawsAnImage)
{
    auto* pixels = new BM_PixelMap<BM_PixelBgra32>(4, 8);
    // Here the third byte is the red one, so the picture is opaque red.
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 4; ++x)
            pixels->SetPixelAt(x, y, BM_PixelBgra32{0, 0, 255, 255});
    BM_QVXBitmap image(pixels);
    RenderTarget target;
    SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
    renderer.Attach(&target.canvas);
    renderer.StartNewImage();
    renderer.DrawImage(target.ops, &image);
    // A null bitmap is accepted and adds no layer, so the count below stays at 1.
    renderer.DrawImage(target.ops, nullptr);
    ASSERT_EQ(renderer.BackContainer()->Children().size(), 1u);
    EXPECT_TRUE(renderer.FinishImage(nullptr));
    int red = 0;
    for (int y = 0; y < kRH; ++y)
        for (int x = 0; x < kRW; ++x)
            red += target.canvas.GetImage()->pixel(x, y) == qRgba(255, 0, 0, 255) ? 1 : 0;
    EXPECT_GT(red, 0);
}

// A selected or onion-skinned picture's frame: the lines the interactive
// views' adaptor draws, on the canvas, not a layer of the picture.
TEST(SR_BitMapRenderer, draws_a_pictures_frame_on_the_canvas_as_the_interactive_adaptor_does)
{
    BM_QVXBitmap image(new BM_PixelMap<BM_PixelBgra32>(4, 8));
    const VS_RGBA blue(0, 0, 255, 255);
    // Keeps the primitives it is sent, so the two adaptors can be compared call by call and not by
    // pixels.
    RecordingCanvas interactive;
    {
        CGraphicOps ops;
        ops.RendPart()->SetVisualCanvas(&interactive);
        GR_LayerRenderer layers;
        GR_ImageRenderer images;
        GR_RendererAdaptorObj<GR_LayerRenderer, GR_ImageRenderer> adaptor(&layers, &images);
        adaptor.DrawImageBoundingBox(ops, &image, blue);
    }
    ASSERT_FALSE(interactive.primitives.empty());
    RecordingCanvas software;
    SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
    // No canvas is attached to the renderer here: the frame has to find its canvas through the
    // context.
    renderer.StartNewImage();
    {
        CGraphicOps ops;
        ops.RendPart()->SetVisualCanvas(&software);
        renderer.DrawImageBoundingBox(ops, &image, blue);
    }
    // The sizes are asserted first because the loops index both lists by the software canvas's
    // counts.
    ASSERT_EQ(software.primitives.size(), interactive.primitives.size());
    for (std::size_t i = 0; i < software.primitives.size(); ++i) {
        EXPECT_EQ(software.primitives[i].kind, interactive.primitives[i].kind);
        ASSERT_EQ(software.primitives[i].vertices.size(), interactive.primitives[i].vertices.size());
        for (std::size_t v = 0; v < software.primitives[i].vertices.size(); ++v) {
            EXPECT_EQ(software.primitives[i].vertices[v].x, interactive.primitives[i].vertices[v].x);
            EXPECT_EQ(software.primitives[i].vertices[v].y, interactive.primitives[i].vertices[v].y);
        }
        EXPECT_EQ(software.primitives[i].colors, interactive.primitives[i].colors);
    }
    EXPECT_TRUE(renderer.BackContainer()->Children().empty()) << "no layer of the picture";
    renderer.DiscardImage();
}

TEST(SR_BitMapRenderer, a_drawing_in_a_blur_group_is_placed_where_the_context_places_it)
{
    // A red square moved by the model matrix the context is given once the
    // group is open (a peg's, above the blurred drawing): the blurred copy
    // lies where the plain one does.
    CM_PaletteList palettes;
    CM_Palette& palette = *palettes.CreateNewPalette(UT_String("P"), UT_String("S"));
    auto* red = new CM_Color(palette.GetCurrentStyleId(), UT_String("red"), CM_Color::eSolid, 1, true);
    red->AddColorMarker(palette.GetCurrentStyleId(), CM_GradientData(0.0, CM_Rgba(200, 20, 30, 255)));
    palette.AddColor(red);

    constexpr int kW = 64, kH = 48;
    SR_BitMapCanvasQImage canvas;
    canvas.Create(kW, kH, 32);
    CGraphicOps ops;
    ops.AttachPalettes(&palettes, 0);
    ops.RendPart()->SetVisualCanvas(&canvas);
    SR_Matrix toPixels, toModel;
    // This matrix is taken with the default model matrix, so the square is laid out in the pixels
    // it would cover if it were not moved.
    ASSERT_TRUE(SR_BitMapRenderer::SetTransformation(ops, VS_Matrix(), kW, kH, toPixels));
    ASSERT_TRUE(toModel.MatrixInverse(toPixels));
    auto model = [&](double x, double y) { return toModel.Transform2D(x, y); };

    // Pixels 10 to 20 each way, then moved right and down.
    GR_VectorDrawingObj drawing;
    GR_Layer* layer = drawing_test::InsertFirstLayer(drawing);
    GR_StrokeData square =
        drawing_test::Polyline({model(10, 10), model(20, 10), model(20, 20), model(10, 20), model(10, 10)});
    square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    layer->Insert(square);
    // The distance in model units from pixel (20, 20) to pixel (40, 28), that is 20 pixels right
    // and 8 down. The square then covers columns 30 to 39 and rows 18 to 27, with its middle near
    // (34.5, 22.5).
    const GR_Vector2d by = model(40, 28) - model(20, 20);
    VS_Matrix moved;
    moved.TranslateMatrix(float(by.x), float(by.y), 0.0f);

    // The mean position of the clearly red pixels. A blur spreads a square evenly to all sides, so
    // its middle stays where it was. With no red pixel the answer is (-1, -1), which fails the
    // checks below instead of dividing by zero.
    auto middle = [](QImage const& image) {
        double x = 0, y = 0, count = 0;
        for (int row = 0; row < image.height(); ++row)
            for (int column = 0; column < image.width(); ++column)
                if (qRed(image.pixel(column, row)) > 100) {
                    x += column;
                    y += row;
                    ++count;
                }
        return count ? QPointF(x / count, y / count) : QPointF(-1, -1);
    };
    auto render = [&](bool blurred) {
        canvas.GetImage()->fill(0);
        ops.SetModelMatrix(VS_Matrix());
        SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
        renderer.Attach(&canvas);
        renderer.StartNewImage();
        GR_RendererAdaptor::BlurInfo blur;
        blur.radius = 2;
        if (blurred)
            renderer.BeginBlur(ops, blur);
        // Set only after the group is open and taken back before it is closed, so the move applies
        // to the drawing inside and to neither end of the group.
        ops.SetModelMatrix(moved);
        renderer.DrawVector(ops, layer);
        ops.SetModelMatrix(VS_Matrix());
        if (blurred)
            renderer.EndBlur(ops);
        EXPECT_TRUE(renderer.FinishImage(nullptr));
        return canvas.GetImage()->copy();
    };
    const QPointF plain = middle(render(false));
    const QPointF blurred = middle(render(true));
    // Unmoved, the middle would be near (14.5, 14.5), so the limits of 25 and 18 tell a moved
    // square from one whose model matrix was ignored.
    EXPECT_GT(plain.x(), 25.0) << "the plain square is moved right";
    EXPECT_GT(plain.y(), 18.0) << "and down";
    EXPECT_NEAR(blurred.x(), plain.x(), 0.5) << "and so is the blurred one";
    EXPECT_NEAR(blurred.y(), plain.y(), 0.5);
}
