#include "Service/Canvas/Software/SR_Layers.h"
#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/Canvas/Software/SR_SamplingMask.h"
#include "Service/Canvas/Software/SR_Shader.h"

#include <QImage>
#include <gtest/gtest.h>

#include <random>

namespace {
constexpr int kStackW = 8, kStackH = 4;
const SR_Colour kStackRed(0, 0, 255, 1), kStackBlue(255, 0, 0, 1), kStackGreen(0, 255, 0, 1);

// Rectangle [x0, x1) x [y0, y1) filled with c.
SR_Polygon* Rect(float x0, float y0, float x1, float y1, const SR_Colour& c)
{
    auto* p = new SR_Polygon(false, new SR_ConstantShader(c), nullptr);
    p->Add(x0, y0);
    p->Add(x1, y0);
    p->Add(x1, y1);
    p->Add(x0, y1);
    p->CloseOutline();
    return p;
}

SR_DrawingLayer* Layer(std::initializer_list<SR_Polygon*> objects)
{
    auto* layer = new SR_DrawingLayer;
    for (SR_Polygon* p : objects)
        layer->AddObject(p);
    return layer;
}

SR_PolyLine* Stroke(float x0, float y0, float x1, float y1, float w)
{
    auto* line = new SR_PolyLine(w, nullptr, false);
    line->Add(SR_Point(x0, y0));
    line->Add(SR_Point(x1, y1));
    return line;
}

// The stack rendered over opaque white, as packed 0xAABBGGRR per pixel.
std::vector<std::uint32_t> Render(SR_LayerContainer& root, bool exact = true)
{
    BM_PixelMap<BM_PixelRgba32> target(kStackW, kStackH);
    SR_BitMapCanvasBitmap canvas;
    canvas.SetRenderTarget(target);
    canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    testing::internal::CaptureStdout();
    canvas.BeginDraw(false, true, false);
    testing::internal::GetCapturedStdout();
    const SR_Options options(true, false);
    root.Prepare(&canvas, options);
    SR_TSP_MemoryPool* pool = exact ? SR_Sampling::CreatePool(kStackW) : nullptr;
    SR_Sampling s(kStackW, 0, exact, true, pool);
    for (int y = 0; y < kStackH; ++y) {
        s.Reset(y);
        root.Shade(s);
        canvas.Compose(options, y, s);
    }
    SR_Sampling::DeletePool(pool);
    std::vector<std::uint32_t> out;
    BM_Bitmap::BufferRef ref;
    target.GetPixelBuffer().GetRef(ref, true);
    for (unsigned y = 0; y < kStackH; ++y)
        for (unsigned x = 0; x < kStackW; ++x) {
            const BM_PixelRgba32* p = target.GetPixelAt(x, y);
            out.push_back(p->r | p->g << 8 | p->b << 16 | std::uint32_t(p->a) << 24);
        }
    return out;
}

std::uint32_t At(const std::vector<std::uint32_t>& image, int x, int y)
{
    return image[std::size_t(y * kStackW + x)];
}

constexpr std::uint32_t kWhite = 0xffffffff, kRedPx = 0xff0000ff, kBluePx = 0xffff0000, kGreenPx = 0xff00ff00;
} // namespace

TEST(SR_Layers, StrokesOfOneColourAreCoveredOnce)
{
    SR_LayerContainer root;
    auto* layer = new SR_DrawingLayer;
    SR_PolyLineContainer& half = layer->PolyLines(7, SR_Colour(0, 0, 127.5f, 0.5f));
    half.Add(Stroke(0, 2, 6, 2, 1));
    half.Add(Stroke(2, 2, 8, 2, 1));
    root.Add(layer);
    const std::vector<std::uint32_t> image = Render(root);
    EXPECT_EQ(At(image, 1, 1), At(image, 4, 1)) << "the overlap is not darker";
    EXPECT_EQ(At(image, 4, 1), 0xff7f7fffu);
    EXPECT_EQ(At(image, 4, 0), kWhite);
}

TEST(SR_Layers, a_layer_prepared_ahead_draws_what_is_added_to_it_after)
{
    struct Case
    {
        const char* name;
        bool rectangle;
        bool stroke;
    };
    for (const Case c : {Case{"a rectangle added after", true, false}, Case{"a stroke added after", false, true}}) {
        SCOPED_TRACE(c.name);
        SR_LayerContainer root;
        auto* layer = Layer({Rect(0, 0, 4, 4, kStackRed)});
        layer->PolyLines(3, kStackGreen).Add(Stroke(0, 3.5f, 4, 3.5f, 0.5f));
        root.Add(layer);
        layer->PrepareAhead(kStackH, kStackW, SR_Options(true, false));
        if (c.rectangle)
            layer->AddObject(Rect(4, 0, 8, 4, kStackBlue));
        if (c.stroke)
            layer->PolyLines(3, kStackGreen).Add(Stroke(4, 0.5f, 8, 0.5f, 0.5f));
        const std::vector<std::uint32_t> image = Render(root);
        EXPECT_EQ(At(image, 1, 1), kRedPx);
        EXPECT_EQ(At(image, 1, 3), kGreenPx);
        EXPECT_EQ(At(image, 6, 2), c.rectangle ? kBluePx : kWhite);
        EXPECT_EQ(At(image, 6, 0), c.rectangle ? kBluePx : c.stroke ? kGreenPx : kWhite);
    }
}

TEST(SR_Layers, StackingOrder)
{
    SR_LayerContainer root;
    auto* layer = Layer({Rect(0, 0, 8, 4, kStackGreen)});
    // Added blue first, but the smaller key is in front.
    layer->PolyLines(9, kStackBlue).Add(Stroke(0, 1, 8, 1, 1));
    layer->PolyLines(3, kStackRed).Add(Stroke(4, 0, 4, 4, 1));
    root.Add(layer);
    const std::vector<std::uint32_t> image = Render(root);
    EXPECT_EQ(At(image, 4, 1), kRedPx);
    EXPECT_EQ(At(image, 1, 1), kBluePx) << "strokes lie in front of fills";
    EXPECT_EQ(At(image, 1, 3), kGreenPx);

    // Later layers of a container are in front.
    SR_LayerContainer two;
    two.Add(Layer({Rect(0, 0, 8, 4, kStackRed)}));
    two.Add(Layer({Rect(0, 0, 4, 4, kStackBlue)}));
    const std::vector<std::uint32_t> both = Render(two);
    EXPECT_EQ(At(both, 1, 1), kBluePx);
    EXPECT_EQ(At(both, 6, 1), kRedPx);
}

TEST(SR_Layers, StencilClipsItsContent)
{
    SR_LayerContainer root;
    auto* stencil = new SR_StencilLayer;
    EXPECT_TRUE(stencil->IsBuildingMask());
    stencil->Add(Layer({Rect(2, 0, 6, 2, kStackGreen)}));
    stencil->EndStencil();
    stencil->Add(Layer({Rect(0, 0, 8, 4, kStackRed)}));
    root.Add(stencil);
    const std::vector<std::uint32_t> image = Render(root);
    EXPECT_EQ(At(image, 3, 1), kRedPx);
    EXPECT_EQ(At(image, 0, 1), kWhite) << "outside the mask's columns";
    EXPECT_EQ(At(image, 3, 2), kWhite) << "a row the mask misses hides everything";
    EXPECT_EQ(At(image, 7, 3), kWhite);
}

TEST(SR_Layers, NestedStencilsClipFirst)
{
    SR_LayerContainer root;
    auto* outer = new SR_StencilLayer;
    outer->Add(Layer({Rect(0, 0, 4, 4, kStackGreen)}));
    outer->EndStencil();
    auto* inner = new SR_StencilLayer;
    inner->Add(Layer({Rect(2, 0, 8, 4, kStackGreen)}));
    inner->EndStencil();
    inner->Add(Layer({Rect(0, 0, 8, 4, kStackBlue)}));
    outer->Add(inner);
    root.Add(outer);
    const std::vector<std::uint32_t> image = Render(root);
    EXPECT_EQ(At(image, 1, 1), kWhite);
    EXPECT_EQ(At(image, 2, 1), kBluePx);
    EXPECT_EQ(At(image, 3, 1), kBluePx);
    EXPECT_EQ(At(image, 5, 1), kWhite);
}

TEST(SR_Layers, FlattenGroup)
{
    SR_LayerContainer root;
    auto* flat = new SR_FlattenLayer;
    flat->Add(Layer({Rect(0, 0, 8, 4, SR_Colour(127.5f, 0, 0, 0.5f))}));
    flat->Add(Layer({Rect(0, 0, 4, 4, SR_Colour(0, 0, 127.5f, 0.5f))}));
    root.Add(flat);
    const std::vector<std::uint32_t> image = Render(root);
    // The group is composited as one piece: the front half shows no blue.
    EXPECT_EQ(At(image, 1, 1), 0xff7f7fffu);
    EXPECT_EQ(At(image, 6, 1), 0xffff7f7fu);

    // Off again afterwards, even when the row is full.
    SR_FlattenLayer full;
    full.Add(Layer({Rect(0, 0, 8, 4, kStackRed)}));
    BM_PixelMap<BM_PixelRgba32> target(kStackW, kStackH);
    SR_BitMapCanvasBitmap canvas;
    canvas.SetRenderTarget(target);
    full.Prepare(&canvas, SR_Options());
    SR_Sampling s(kStackW, 0, false, true, nullptr);
    s.Reset(1);
    full.Shade(s);
    EXPECT_TRUE(s.Full());
    EXPECT_FALSE(s.FlattenActive());
}

TEST(SR_Layers, EffectLayer)
{
    auto* clear = new SR_BitMapCanvasQImage;
    clear->Create(kStackW, kStackH, 32);
    clear->GetImage()->fill(0);
    SR_LayerContainer root;
    root.Add(new SR_EffectLayer(clear, 2, 0, false));
    EXPECT_EQ(Render(root), std::vector<std::uint32_t>(kStackW * kStackH, kWhite)) << "transparent adds nothing";

    auto* spot = new SR_BitMapCanvasQImage;
    spot->Create(kStackW, kStackH, 32);
    spot->GetImage()->fill(0);
    spot->GetImage()->setPixel(3, 1, 0xffff0000u);
    SR_LayerContainer blurred;
    blurred.Add(new SR_EffectLayer(spot, 1, 0, false));
    const std::vector<std::uint32_t> image = Render(blurred);
    EXPECT_NE(At(image, 3, 1), kWhite);
    EXPECT_NE(At(image, 4, 1), kWhite) << "spread by the blur";
    EXPECT_EQ(At(image, 3, 1) & 0xff, 0xffu) << "red over white";
    EXPECT_LT((At(image, 3, 1) >> 8) & 0xff, 0xffu);
}

namespace {
// Rows that repeat the row above are moved on instead of shaded again; the
// pictures must be those of shading every row.
constexpr int kRepeatW = 40, kRepeatH = 24;

SR_Polygon* RepeatQuad(SR_Point a, SR_Point b, SR_Point c, SR_Point d, SR_Shader* shader)
{
    auto* p = new SR_Polygon(false, shader, nullptr);
    for (SR_Point q : {a, b, c, d})
        p->Add(q.x, q.y);
    p->CloseOutline();
    return p;
}

SR_Shader* RepeatGradient(bool radial)
{
    std::vector<SR_GradientShader::ColourPos> stops = {{SR_ColourNonPreMul(0, 0, 255, 1), 0.0f},
                                                       {SR_ColourNonPreMul(0, 255, 0, 1), 0.5f},
                                                       {SR_ColourNonPreMul(255, 0, 0, 1), 1.0f}};
    const GR_Matrix2x3 toTexture(1.0 / kRepeatW, 0, 0, 1.0 / kRepeatW, 0, 0);
    return new SR_GradientShaderMultiple(toTexture, SR_Matrix(), stops, radial, false);
}

// A stack of level rectangles over a gradient, a slanted quad, translucent
// rectangles and strokes of two colours; without the gradient (backed
// false) partly covered pixels show the target, and repeating rows compose
// again from their pixels.
std::unique_ptr<SR_LayerContainer> RepeatStack(bool radial, bool backed = true)
{
    auto root = std::make_unique<SR_LayerContainer>();
    auto* back = new SR_DrawingLayer;
    if (backed)
        back->AddObject(RepeatQuad({0, 0}, {kRepeatW, 0}, {kRepeatW, kRepeatH}, {0, kRepeatH}, RepeatGradient(radial)));
    root->Add(back);
    auto* front = new SR_DrawingLayer;
    front->AddObject(Rect(3.25f, 2.5f, 17.75f, 20.0f, kStackRed));
    front->AddObject(Rect(10.0f, 6.0f, 30.0f, 9.0f, SR_Colour(0, 0, 127.5f, 0.5f)));
    front->AddObject(RepeatQuad({22, 1}, {36, 4}, {34, 9}, {24, 8}, new SR_ConstantShader(kStackGreen)));
    front->AddObject(Rect(1.5f, 12.0f, 38.5f, 15.0f, SR_Colour(60, 0, 0, 0.25f)));
    front->PolyLines(1, kStackBlue).Add(Stroke(5, 21, 35, 21, 1.5f));
    front->PolyLines(2, kStackRed).Add(Stroke(20, 3, 20, 23, 2.0f));
    root->Add(front);
    return root;
}

// How RenderRows shades its rows: each afresh, repeating rows moved on,
// moved on with rows shaded afresh cleared as they are composed, or (as an
// image's rows go) with a run of repeating rows composed at once, in turn
// or in a band.
enum class Rows { eAfresh, eRepeats, eRepeatsCleared, eRuns, eRunsInBand };

// A canvas whose clear may wait for the rows, as a picture canvas's does.
class ClearingCanvas : public SR_BitMapCanvasBitmap
{
public:
    explicit ClearingCanvas(bool deferred)
    {
        if (deferred)
            DeferClears();
    }
};

// copied, when given, counts the rows a run composed beyond its first.
template <class Pixel>
std::vector<unsigned char> RenderRows(SR_LayerContainer& root, bool exact, bool writeAlpha, Rows rows,
                                      int* copied = nullptr)
{
    BM_PixelMap<Pixel> target(kRepeatW, kRepeatH);
    const bool runs = rows == Rows::eRuns || rows == Rows::eRunsInBand;
    ClearingCanvas canvas(runs);
    canvas.SetRenderTarget(target);
    canvas.SetBackground(VS_RGBA(200, 220, 240, 255));
    testing::internal::CaptureStdout();
    canvas.BeginDraw(false, true, false);
    testing::internal::GetCapturedStdout();
    const SR_Options options(true, writeAlpha);
    root.Prepare(&canvas, options);
    SR_TSP_MemoryPool* pool = exact ? SR_Sampling::CreatePool(kRepeatW) : nullptr;
    SR_Sampling s(kRepeatW, 0, exact, true, pool);
    const bool inBand = rows == Rows::eRunsInBand && canvas.BeginBands();
    EXPECT_EQ(inBand, rows == Rows::eRunsInBand);
    for (int y = 0; y < kRepeatH; ++y) {
        if (rows != Rows::eAfresh) {
            root.ShadeRow(s, y, rows != Rows::eRepeats && y + 1 < kRepeatH);
        } else {
            s.Reset(y);
            root.Shade(s);
        }
        if (!runs) {
            canvas.Compose(options, y, s);
            continue;
        }
        const int last = canvas.ComposeRepeats(options, y, std::min(kRepeatH - 1, s.MovedThrough()), s, inBand);
        EXPECT_GE(last, y);
        if (copied)
            *copied += last - y;
        y = last;
    }
    if (inBand)
        canvas.EndBands();
    canvas.EndDraw(true);
    SR_Sampling::DeletePool(pool);
    BM_Bitmap::BufferRef ref;
    target.GetPixelBuffer().GetRef(ref, true);
    const unsigned char* bytes = target.GetBaseAddr();
    return std::vector<unsigned char>(bytes, bytes + std::size_t(target.GetRowBytes()) * kRepeatH);
}

template <class Pixel>
void ExpectRepeatsKeepThePicture(const char* target)
{
    for (const bool backed : {true, false})
        for (const bool radial : {false, true})
            for (const bool exact : {true, false})
                for (const bool writeAlpha : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << target << (radial ? " radial" : " linear") << (exact ? " exact" : " screen door")
                                 << (writeAlpha ? " alpha written" : " composed")
                                 << (backed ? "" : ", no gradient behind"));
                    const auto all = RenderRows<Pixel>(*RepeatStack(radial, backed), exact, writeAlpha, Rows::eAfresh);
                    EXPECT_EQ(RenderRows<Pixel>(*RepeatStack(radial, backed), exact, writeAlpha, Rows::eRepeats), all);
                    EXPECT_EQ(RenderRows<Pixel>(*RepeatStack(radial, backed), exact, writeAlpha, Rows::eRepeatsCleared),
                              all);
                    EXPECT_EQ(RenderRows<Pixel>(*RepeatStack(radial, backed), exact, writeAlpha, Rows::eRuns), all);
                    EXPECT_EQ(RenderRows<Pixel>(*RepeatStack(radial, backed), exact, writeAlpha, Rows::eRunsInBand),
                              all);
                }
}
} // namespace

TEST(SR_Layers, RowsThatRepeatTheRowAboveKeepThePicture)
{
    ExpectRepeatsKeepThePicture<BM_PixelRgba32>("RGBA 8");
    ExpectRepeatsKeepThePicture<BM_PixelBgr24>("BGR 8");
    ExpectRepeatsKeepThePicture<BM_PixelRgba64>("RGBA 16");
}

namespace {
// A gradient over the whole canvas, its rows copies of the row above, broken
// by one row that differs: row 11 (a level rectangle one row tall), and in
// the other case the last row (a rectangle from the canvas's foot).
std::unique_ptr<SR_LayerContainer> RunStack(float rowTop)
{
    auto root = std::make_unique<SR_LayerContainer>();
    auto* back = new SR_DrawingLayer;
    // Front to back.
    back->AddObject(Rect(6, rowTop, 25, rowTop + 1, kStackRed));
    back->AddObject(RepeatQuad({0, 0}, {kRepeatW, 0}, {kRepeatW, kRepeatH}, {0, kRepeatH}, RepeatGradient(false)));
    root->Add(back);
    return root;
}

template <class Pixel>
void ExpectRunsKeepTheRowThatDiffers(const char* target)
{
    struct Case
    {
        const char* name;
        float rowTop;
    };
    for (const Case c : {Case{"a row inside the runs", 11}, Case{"the last row", float(kRepeatH - 1)}})
        for (const Rows rows : {Rows::eRuns, Rows::eRunsInBand})
            for (const bool writeAlpha : {false, true}) {
                SCOPED_TRACE(testing::Message() << target << ", " << c.name << (rows == Rows::eRuns ? "" : ", in a band")
                                                << (writeAlpha ? ", alpha written" : ""));
                const auto all = RenderRows<Pixel>(*RunStack(c.rowTop), false, writeAlpha, Rows::eAfresh);
                int copied = 0;
                EXPECT_EQ(RenderRows<Pixel>(*RunStack(c.rowTop), false, writeAlpha, rows, &copied), all);
                EXPECT_GT(copied, 0) << "no run was composed at once";
            }
}
} // namespace

TEST(SR_Layers, RunsOfRepeatingRowsComposedAtOnceKeepTheRowThatDiffers)
{
    ExpectRunsKeepTheRowThatDiffers<BM_PixelRgba32>("RGBA 8");
    ExpectRunsKeepTheRowThatDiffers<BM_PixelBgr24>("BGR 8");
    ExpectRunsKeepTheRowThatDiffers<BM_PixelRgba64>("RGBA 16");
}

TEST(SR_Layers, RowsRepeatOnlyWhereEveryObjectShadesTheSame)
{
    auto root = RepeatStack(false);
    BM_PixelMap<BM_PixelRgba32> target(kRepeatW, kRepeatH);
    SR_BitMapCanvasBitmap canvas;
    canvas.SetRenderTarget(target);
    root->Prepare(&canvas, SR_Options(true, false));
    // The slanted quad's edges cross row 5 inside its pixels; rows 17 and
    // 18 hold the same spans of the rectangle and the strokes.
    EXPECT_FALSE(root->ChildrenRepeat(5));
    EXPECT_TRUE(root->ChildrenRepeat(18));

    auto plain = std::make_unique<SR_LayerContainer>();
    plain->Add(Layer({Rect(2, 2.5f, 30, 20, kStackRed)}));
    plain->Prepare(&canvas, SR_Options(true, false));
    EXPECT_FALSE(plain->ChildrenRepeat(2)); // the top edge's partial row
    EXPECT_FALSE(plain->ChildrenRepeat(3));
    EXPECT_TRUE(plain->ChildrenRepeat(4));
    EXPECT_TRUE(plain->ChildrenRepeat(19));
    EXPECT_FALSE(plain->ChildrenRepeat(20));
    EXPECT_TRUE(plain->ChildrenRepeat(22));

    auto gradient = std::make_unique<SR_LayerContainer>();
    auto* layer = new SR_DrawingLayer;
    layer->AddObject(RepeatQuad({0, 0}, {kRepeatW, 0}, {kRepeatW, kRepeatH}, {0, kRepeatH}, RepeatGradient(true)));
    gradient->Add(layer);
    gradient->Prepare(&canvas, SR_Options(true, false));
    EXPECT_FALSE(gradient->ChildrenRepeat(5)) << "a radial gradient changes along the columns";
}

namespace {
// A gradient along the rows over [x0, x1) x [y0, y1): the same colours in
// every row it covers whole.
SR_Polygon* GradientRect(float x0, float y0, float x1, float y1)
{
    return RepeatQuad({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, RepeatGradient(false));
}

// Objects that start and end on and between rows, across band boundaries
// (rows 15/16 and 31/32), above and below the canvas, one row tall, sharing
// rows, or with no shader at all.
std::unique_ptr<SR_LayerContainer> BandEdgeStack()
{
    auto root = std::make_unique<SR_LayerContainer>();
    auto* back = new SR_DrawingLayer;
    back->AddObject(GradientRect(0, -5, kRepeatW, 50));
    back->AddObject(GradientRect(4, 15, 30, 16));
    back->AddObject(GradientRect(2, 15.5f, 9, 33));
    back->AddObject(Rect(5, 31, 25, 32, kStackRed));
    back->AddObject(Rect(8, 33.25f, 12, 40.75f, kStackGreen));
    back->AddObject(Rect(1, -9, 3, -2, kStackBlue));
    back->AddObject(Rect(1, 44, 3, 48, kStackBlue));
    back->AddObject(RepeatQuad({6, 18}, {12, 18}, {12, 26}, {6, 26}, nullptr));
    back->AddObject(RepeatQuad({20, 20}, {26, 20}, {24, 28}, {20, 28}, RepeatGradient(false)));
    root->Add(back);
    auto* front = new SR_DrawingLayer;
    front->AddObject(GradientRect(10, 3, 14, 3.5f));
    front->AddObject(GradientRect(10, 7, 30, 47));
    root->Add(front);
    return root;
}
} // namespace

TEST(SR_Layers, RepeatingRunsAreTheRowsThatRepeatOneByOne)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<SR_LayerContainer> root;
        int height;
    };
    Case cases[] = {
        {"linear stack", RepeatStack(false), kRepeatH},
        {"radial stack", RepeatStack(true), kRepeatH},
        {"band edges", BandEdgeStack(), 48},
    };
    for (Case& c : cases) {
        BM_PixelMap<BM_PixelRgba32> target(kRepeatW, unsigned(c.height));
        SR_BitMapCanvasBitmap canvas;
        canvas.SetRenderTarget(target);
        c.root->Prepare(&canvas, SR_Options(true, false));
        // Past the last row asked, a run is as long as it may be.
        int y0 = 0;
        const int limit = c.height + 12;
        auto capped = [limit](int last) { return std::min(last, limit); };
        // Strokes are asked a row at a time, so a run over them may be found
        // shorter than it is, never longer; objects alone give the whole run.
        auto strokeless = [](SR_Layer const& layer) {
            auto const* drawing = dynamic_cast<SR_DrawingLayer const*>(&layer);
            return drawing && drawing->PolyLineContainers().empty();
        };
        bool allStrokeless = true;
        for (auto const& child : c.root->Children())
            allStrokeless = allStrokeless && strokeless(*child);
        auto expectRun = [&](int found, int oneByOne, bool whole, const std::string& what) {
            EXPECT_EQ(found >= y0, oneByOne >= y0) << what;
            if (whole)
                EXPECT_EQ(capped(found), capped(oneByOne)) << what;
            else
                EXPECT_LE(capped(found), capped(oneByOne)) << what;
        };
        for (y0 = -12; y0 <= limit; ++y0) {
            const int y = y0;
            int one = y;
            for (bool repeats = true; repeats && one <= limit;) {
                for (auto const& child : c.root->Children())
                    repeats = repeats && child->RowRepeats(one);
                one += repeats ? 1 : 0;
            }
            expectRun(c.root->ChildrenRepeatThrough(y), one - 1, allStrokeless,
                      std::string(c.name) + ", from row " + std::to_string(y));
            for (std::size_t k = 0; k < c.root->Children().size(); ++k) {
                SR_Layer const& layer = *c.root->Children()[k];
                int alone = y;
                while (alone <= limit && layer.RowRepeats(alone))
                    ++alone;
                expectRun(layer.RepeatsThrough(y), alone - 1, strokeless(layer),
                          std::string(c.name) + ", layer " + std::to_string(k) + ", from row " + std::to_string(y));
            }
        }
    }
}

// A colour group adds its cells from the pixels its pieces reached rather
// than by scanning its whole row, a piece's row over pixels no other piece
// reached is drawn straight into the group, and pixels a piece's edges pass
// by without a sample stay empty: the same cells, in the same order, as
// adding the strokes' united coverage pixel by pixel, over a row partly
// hidden and partly covered already, with strokes across the ends of the
// canvas and the 64-pixel words the reached pixels are kept in.
TEST(SR_Layers, AColourGroupAddsEveryCellItsStrokesCover)
{
    constexpr int kW = 200, kH = 24;
    const SR_Colour colour(40, 80, 160, 1), under(200, 10, 10, 1);
    std::mt19937 rng(51);
    std::uniform_real_distribution<float> x(-20, kW + 20), y(-4, kH + 4), step(-30, 30), width(0.3f, 3.0f);
    SR_PolyLineContainer group;
    group.colour = colour;
    for (int k = 0; k < 60; ++k) {
        auto* line = new SR_PolyLine(width(rng), nullptr, k % 2 == 0);
        SR_Point p(x(rng), y(rng));
        for (int n = 0; n < 3; ++n, p = SR_Point(p.x + step(rng), p.y + step(rng) / 4))
            line->Add(p);
        group.Add(line);
    }
    // Short strokes ending on the pixels either side of the words' edges.
    for (const float at : {62.5f, 63.5f, 64.5f, 127.5f, 128.5f, 198.0f, 199.5f})
        group.Add(Stroke(at - 3, 5, at, 5, 0.4f));
    const SR_Options options(true, false);
    group.Prepare(kH, kW, options);
    ASSERT_FALSE(group.Lines().empty());

    SR_Sampling byGroup(kW, 0, false, true, nullptr), byPixel(kW, 0, false, true, nullptr);
    SR_MaskLine united(kW, 0);
    for (int row = 0; row < kH; ++row) {
        byGroup.Reset(row);
        byPixel.Reset(row);
        // Hidden stretches and partly covered pixels in front, alike in both.
        for (int px = 0; px < kW; ++px) {
            if ((px / 7 + row) % 5 == 0) {
                SR_SamplingMask full = SR_SamplingMask::Full(), again = SR_SamplingMask::Full();
                byGroup.AddNoAlpha(px, full, under);
                byPixel.AddNoAlpha(px, again, under);
            } else if ((px + row) % 9 == 0) {
                SR_SamplingMask half = SR_SamplingMask::Empty(), again = SR_SamplingMask::Empty();
                half.AddColumnsFrom(8);
                again.AddColumnsFrom(8);
                byGroup.AddNoAlpha(px, half, under);
                byPixel.AddNoAlpha(px, again, under);
            }
        }
        group.Shade(byGroup);
        united.Reset(row);
        for (auto const& line : group.Lines())
            line->CalcCoverage(united, &byPixel);
        for (int px = 0; px < kW; ++px)
            if (!united[px].IsEmpty())
                byPixel.AddNoAlpha(px, united[px], colour);
        for (int px = 0; px < kW; ++px) {
            const SR_SubPixel& a = byGroup.Pixel(px);
            const SR_SubPixel& b = byPixel.Pixel(px);
            ASSERT_EQ(a.coverage.Coverage(), b.coverage.Coverage()) << "row " << row << ", pixel " << px;
            ASSERT_EQ(a.colour.r, b.colour.r) << "row " << row << ", pixel " << px;
            ASSERT_EQ(a.colour.g, b.colour.g) << "row " << row << ", pixel " << px;
            ASSERT_EQ(a.colour.b, b.colour.b) << "row " << row << ", pixel " << px;
            ASSERT_EQ(a.colour.a, b.colour.a) << "row " << row << ", pixel " << px;
            ASSERT_EQ(byGroup.Hidden(px), byPixel.Hidden(px)) << "row " << row << ", pixel " << px;
        }
    }
}
