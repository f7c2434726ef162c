/*
 * Checks how canvases find their pixel layout, clear their background and put shaded rows into
 * pixels. The first tests cover layouts, clearing and the arithmetic of single colours against
 * known values. The later ones run the same frame on two canvases: one that owns a QImage and may
 * put off its clear until rows are composed, and a plain one drawing into a bitmap. Both start
 * from the same leftover pixels, so a row that missed its clear shows as a difference. Warnings
 * are caught by a Qt message handler that a test installs and then puts back.
 */
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Canvas/Software/SR_Layers.h"
#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/Canvas/Software/SR_Shader.h"
#include "TestSupport/CvnDiagnostics.h"

#include <QImage>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Global because a Qt message handler is a plain function and cannot capture a local. Tests clear
// it before they install the handler.
std::vector<std::string> g_canvasWarnings;
void RecordCanvasWarning(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_canvasWarnings.push_back(text.toStdString());
}

// A sampling whose every pixel of the row is fully covered by c.
void FillRow(SR_Sampling& s, const SR_Colour& c)
{
    for (int x = 0; x < s.width(); ++x) {
        SR_SamplingMask m = SR_SamplingMask::Full();
        s.AddNoAlpha(x, m, c);
    }
}
} // namespace

TEST(SR_BitMapCanvasBitmap, RecognisesTheSevenLayouts)
{
    struct Case
    {
        const char* name;
        BM_UncompressedBitmap* map;
        int r, g, b, a, bits, bytes;
    };
    BM_PixelMap<BM_PixelRgb24> rgb(2, 2);
    BM_PixelMap<BM_PixelBgr24> bgr(2, 2);
    BM_PixelMap<BM_PixelRgba32> rgba(2, 2);
    BM_PixelMap<BM_PixelBgra32> bgra(2, 2);
    BM_PixelMap<BM_PixelRgba64> rgba64(2, 2);
    BM_PixelMap<BM_PixelArgb32> argb(2, 2);
    BM_PixelMap<BM_PixelGbar32> gbar(2, 2);
    // The four indices are the places of red, green, blue and alpha within a pixel, and 255 means
    // that the layout has no alpha. The last column counts channel values, not bytes: rgba64 gives
    // 4, although four 16-bit channels take 8 bytes.
    const Case cases[] = {
        {"rgb24", &rgb, 0, 1, 2, 255, 8, 3},      {"bgr24", &bgr, 2, 1, 0, 255, 8, 3},
        {"rgba32", &rgba, 0, 1, 2, 3, 8, 4},      {"bgra32", &bgra, 2, 1, 0, 3, 8, 4},
        {"rgba64", &rgba64, 0, 1, 2, 3, 16, 4},   {"argb32", &argb, 1, 2, 3, 0, 8, 4},
        {"gbar32", &gbar, 3, 0, 1, 2, 8, 4},
    };
    for (const Case& c : cases) {
        SR_BitMapCanvasBitmap canvas;
        canvas.SetRenderTarget(*c.map);
        ASSERT_EQ(canvas.RenderTarget(), c.map) << c.name;
        EXPECT_EQ(canvas.RedIndex(), c.r) << c.name;
        EXPECT_EQ(canvas.GreenIndex(), c.g) << c.name;
        EXPECT_EQ(canvas.BlueIndex(), c.b) << c.name;
        EXPECT_EQ(canvas.AlphaIndex(), c.a) << c.name;
        EXPECT_EQ(canvas.BitsPerChannel(), c.bits) << c.name;
        EXPECT_EQ(canvas.BytesPerPixel(), c.bytes) << c.name;
        EXPECT_EQ(canvas.Width(), 2u) << c.name;
    }
}

TEST(SR_BitMapCanvasBitmap, UnsupportedLayoutDrawsNothing)
{
    BM_PixelMap<BM_PixelGray8> grey(4, 1);
    SR_BitMapCanvasBitmap canvas;
    canvas.SetRenderTarget(grey);
    // A layout that is not recognised leaves the canvas without a target. BeginDraw still succeeds
    // and Compose does nothing, so a caller that needs to know has to look at RenderTarget.
    EXPECT_EQ(canvas.RenderTarget(), nullptr);
    // Neither the background nor the white row is 0, so a write from the clear or from Compose
    // would show in the grey pixels.
    canvas.SetBackground(VS_RGBA(9, 9, 9, 9));
    EXPECT_TRUE(canvas.BeginDraw(false, true, false));
    SR_Sampling s(4, 0, false, true, nullptr);
    FillRow(s, SR_Colour(255, 255, 255, 1));
    canvas.Compose(SR_Options(true, false), 0, s);
    BM_Bitmap::BufferRef ref;
    grey.GetPixelBuffer().GetRef(ref, true);
    for (unsigned x = 0; x < 4; ++x)
        EXPECT_EQ(grey.GetPixelAt(x, 0)->v, 0);
}

TEST(SR_BitMapCanvasBitmap, ClearFillsBackground)
{
    BM_PixelMap<BM_PixelRgba64> deep(2, 2);
    SR_BitMapCanvasBitmap canvas;
    canvas.SetRenderTarget(deep);
    canvas.SetBackground(VS_RGBA(255, 128, 0, 255));
    // A frame writes nothing to standard output; the diagnostics, when on,
    // name the background.
    testing::internal::CaptureStdout();
    canvas.BeginDraw(false, true, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    {
        CvnDiagnosticsOn diagnostics;
        g_canvasWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(RecordCanvasWarning);
        canvas.BeginDraw(false, true, false);
        // The earlier handler is put back before the check, so that messages from later code are
        // not recorded here.
        qInstallMessageHandler(previous);
        EXPECT_EQ(g_canvasWarnings, std::vector<std::string>{"SR_BitMapCanvasBitmap::BeginDraw 255 128 0 255"});
    }
    BM_Bitmap::BufferRef ref;
    deep.GetPixelBuffer().GetRef(ref, true);
    const BM_PixelRgba64* p = deep.GetPixelAt(1, 1);
    // With 16 bits per channel, full scale is 32767. The background's 128 becomes 128 * 32767 /
    // 255 = 16447.7, cut down to 16447.
    EXPECT_EQ(p->r, 32767);
    EXPECT_EQ(p->g, 16447);
    EXPECT_EQ(p->b, 0);
    EXPECT_EQ(p->a, 32767);

    // Three values per pixel never write the alpha index.
    unsigned char pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two pixels of three values in a row of 8 bytes. Index 3 is already the red of the next
    // pixel, so writing alpha there would spoil it. The last two bytes, 7 and 8, belong to no
    // pixel and stay as they are.
    FillBitmap<unsigned char>(pixels, 2, 1, 8, 3, 0, 1, 2, 3, VS_RGBA(10, 20, 30, 40));
    const unsigned char expected[8] = {10, 20, 30, 10, 20, 30, 7, 8};
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 8), std::vector<unsigned char>(expected, expected + 8));
    // With a width of 0 nothing is written, so the first value is still the 10 from the call
    // before.
    FillBitmap<unsigned char>(pixels, 0, 1, 8, 3, 0, 1, 2, 3, VS_RGBA(0, 0, 0, 0));
    EXPECT_EQ(pixels[0], 10);
}

TEST(SR_Colour, ComposeAndCopy)
{
    struct Case
    {
        const char* name;
        SR_Colour colour;
        bool copy;
        unsigned char before[4];
        unsigned char after[4];
    };
    // Pixels are R, G, B, A.
    const Case cases[] = {
        {"compose half over 100", SR_Colour(0, 0, 200, 0.5f), false, {100, 0, 0, 7}, {250, 0, 0, 7}},
        {"compose opaque", SR_Colour(255, 0, 51, 1), false, {9, 9, 9, 7}, {51, 0, 255, 7}},
        {"compose transparent", SR_Colour(10, 10, 10, 0), false, {9, 9, 9, 7}, {9, 9, 9, 7}},
        {"copy quarter", SR_Colour(0, 0, 50, 0.25f), true, {9, 9, 9, 7}, {200, 0, 0, 63}},
        {"copy transparent", SR_Colour(10, 10, 10, 0), true, {9, 9, 9, 7}, {9, 9, 9, 0}},
        {"copy opaque", SR_Colour(0, 255, 0, 1), true, {9, 9, 9, 7}, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        unsigned char px[4] = {c.before[0], c.before[1], c.before[2], c.before[3]};
        if (c.copy)
            c.colour.Copy(px, 0, 1, 2, 3);
        else
            c.colour.Compose(px, 0, 1, 2);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(px[i], c.after[i]) << c.name << " channel " << i;
    }
    // The type of the channel sets the scale: in an array of short, full red and full alpha become
    // 32767 instead of 255.
    short deep[4] = {0, 0, 0, 0};
    SR_Colour(0, 0, 255, 1).Copy(deep, 0, 1, 2, 3);
    EXPECT_EQ(deep[0], 32767);
    EXPECT_EQ(deep[3], 32767);
}

TEST(SR_BitMapCanvasQImage, CreatesArgbImageAndReportsLayout)
{
    SR_BitMapCanvasQImage canvas;
    EXPECT_EQ(canvas.GetImage(), nullptr);
    g_canvasWarnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(RecordCanvasWarning);
    // A depth of 24 is not refused: Create succeeds with a 32-bit image and gives a single
    // warning.
    EXPECT_TRUE(canvas.Create(8, 4, 24));
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_canvasWarnings.size(), 1u);
    EXPECT_EQ(g_canvasWarnings[0], "Error: cannot create QImage with 24 bit depth.  Will use 32 bit depth instead");
    ASSERT_NE(canvas.GetImage(), nullptr);
    EXPECT_EQ(canvas.GetImage()->format(), QImage::Format_ARGB32);
    EXPECT_EQ(canvas.GetImage()->width(), 8);
    EXPECT_EQ(canvas.BytesPerPixel(), 4);
    unsigned r, g, b, a, bytes;
    EXPECT_TRUE(canvas.lockSurfaceLine(0, r, g, b, a, bytes));
    // Format_ARGB32 keeps each pixel as one 32-bit number, which lies in memory as blue, green,
    // red, alpha on a little-endian machine. Red is therefore at 2 and blue at 0.
    EXPECT_EQ(std::vector<unsigned>({r, g, b, a, bytes}), std::vector<unsigned>({2, 1, 0, 3, 4}));

    canvas.GetImage()->fill(0);
    SR_Sampling s(8, 2, false, true, nullptr);
    FillRow(s, SR_Colour(0, 128, 255, 1));
    canvas.Compose(SR_Options(true, false), 2, s);
    // Red 255, green 128 and blue 0 read back as ff, 80 and 00 after the alpha. Row 1 is still 0,
    // which shows that Compose wrote only the row it was given.
    EXPECT_EQ(canvas.GetImage()->pixel(3, 2), 0xffff8000u);
    EXPECT_EQ(canvas.GetImage()->pixel(3, 1), 0u);
}

TEST(SR_BitMapCanvas, BaseKeepsSizeAndDepth)
{
    SR_BitMapCanvasQImage canvas;
    // Named with its class, the call goes to the base version and makes no image. A depth of 16
    // returns false yet still leaves 3 values per pixel, and 64 returns true with 4.
    EXPECT_FALSE(canvas.SR_BitMapCanvas::Create(3, 5, 16));
    EXPECT_EQ(canvas.BytesPerPixel(), 3);
    EXPECT_TRUE(canvas.SR_BitMapCanvas::Create(3, 5, 64));
    EXPECT_EQ(canvas.BytesPerPixel(), 4);
    EXPECT_EQ(canvas.Height(), 5u);
    canvas.SetWindowPos(1, 2, 30, 40);
    int x, y;
    unsigned w, h;
    canvas.GetWindowPos(x, y, w, h);
    EXPECT_EQ(std::vector<int>({x, y, int(w), int(h)}), std::vector<int>({1, 2, 30, 40}));
    EXPECT_EQ(canvas.GetZProjected(), 0.0);
    SR_BitMapCanvasBitmap plain;
    // A canvas that draws into a bitmap cannot create pixels of its own; it gets them from
    // SetRenderTarget.
    EXPECT_FALSE(plain.Create(3, 3, 32));
}

namespace {
// A canvas that owns its pixels beside one drawing into a bitmap of the same
// layout, both holding the same pixels from before a frame; the picture of
// the first, read through the image held from before the frame (without
// asking the canvas again), must be the second's.
struct OwningBesidePlain
{
    SR_BitMapCanvasQImage owning;
    BM_PixelMap<BM_PixelBgra32> map;
    SR_BitMapCanvasBitmap plain;
    const QImage* held = nullptr;

    OwningBesidePlain(int width, int height)
        : map(unsigned(width), unsigned(height))
    {
        owning.Create(unsigned(width), unsigned(height), 32);
        plain.SetRenderTarget(map);
        BM_Bitmap::BufferRef ref;
        map.GetPixelBuffer().GetRef(ref, true);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The multiplier is odd, so even when the product wraps round, each pixel gets a
                // value of its own. A pixel left over from before the frame, or taken from the
                // wrong place, then cannot pass for the right one.
                const std::uint32_t v = 0x9e3779b9u * std::uint32_t(1 + x + width * y);
                owning.GetImage()->setPixel(x, y, v);
                std::memcpy(map.GetPixelAt(unsigned(x), unsigned(y)), &v, 4);
            }
        // Taken before any frame begins. Asking the canvas again would finish a waiting clear and
        // hide a row that EndDraw had missed.
        held = owning.GetImage();
    }
    std::vector<SR_BitMapCanvasBitmap*> Both() { return {&owning, &plain}; }
    void ExpectSamePicture(const QImage& image, const std::string& what)
    {
        BM_Bitmap::BufferRef ref;
        map.GetPixelBuffer().GetRef(ref, true);
        for (int y = 0; y < image.height(); ++y)
            EXPECT_EQ(std::memcmp(image.constScanLine(y), map.GetRow(unsigned(y)), std::size_t(image.width()) * 4), 0)
                << what << ", row " << y;
    }
};

// One step of a frame, done alike on both canvases.
struct FrameStep
{
    enum Kind { eClear, eCompose, eAsk, eMark, eEnd } kind;
    // The row for eCompose and eMark. For eClear it picks the background instead: 0 for one
    // colour, anything else for the other. eAsk and eEnd do not use it.
    int line = 0;
};

// Row line with a colour that covers half of each pixel (the target shows
// through), every third pixel left undrawn.
void ComposeHalf(SR_BitMapCanvasBitmap& canvas, int line)
{
    SR_Sampling s(int(canvas.Width()), line, false, true, nullptr);
    for (int x = 0; x < s.width(); ++x) {
        if (x % 3 == 2)
            continue;
        // The mask covers half the pixel, so the result depends on what lies beneath and is right
        // only if the clear came first. The colour changes with both row and column, which gives
        // away a row put in the wrong place.
        SR_SamplingMask m;
        m.AddColumnsFrom(8);
        s.AddNoAlpha(x, m, SR_Colour(float(40 * line), 200, float(10 * x), 1));
    }
    canvas.Compose(SR_Options(true, false), line, s);
}
} // namespace

TEST(SR_BitMapCanvasQImage, WaitingClearGivesThePictureOfAClearAtOnce)
{
    using S = FrameStep;
    struct Case
    {
        const char* name;
        std::vector<FrameStep> steps;
    };
    // Together the cases cover the moments at which a waiting clear has to be carried out: when a
    // row is composed, when the frame ends with rows left over, when the image is asked for, and
    // when a second clear replaces the first.
    const Case cases[] = {
        {"every row in order",
         {{S::eClear},
          {S::eCompose, 0},
          {S::eCompose, 1},
          {S::eCompose, 2},
          {S::eCompose, 3},
          {S::eCompose, 4},
          {S::eCompose, 5},
          {S::eEnd}}},
        {"rows out of order, some skipped",
         {{S::eClear}, {S::eCompose, 3}, {S::eCompose, 1}, {S::eCompose, 4}, {S::eEnd}}},
        {"stopped after two rows", {{S::eClear}, {S::eCompose, 0}, {S::eCompose, 1}, {S::eEnd}}},
        {"nothing composed", {{S::eClear}, {S::eEnd}}},
        {"pixels asked for, then written, before the rest",
         {{S::eClear}, {S::eCompose, 1}, {S::eAsk}, {S::eMark, 4}, {S::eCompose, 2}, {S::eCompose, 5}, {S::eEnd}}},
        {"a row written through the picture before it is composed",
         {{S::eClear}, {S::eMark, 3}, {S::eCompose, 3}, {S::eEnd}}},
        {"cleared twice", {{S::eClear}, {S::eCompose, 2}, {S::eClear, 1}, {S::eCompose, 1}, {S::eEnd}}},
        {"no end, pixels asked for", {{S::eClear}, {S::eCompose, 2}}},
    };
    constexpr int kWidth = 7, kHeight = 6;
    for (const Case& c : cases) {
        OwningBesidePlain two(kWidth, kHeight);
        SR_BitMapCanvasQImage& owning = two.owning;
        BM_PixelMap<BM_PixelBgra32>& map = two.map;
        BM_Bitmap::BufferRef ref;
        // Held for the whole case, because the eMark step writes straight into the map's pixels.
        map.GetPixelBuffer().GetRef(ref, true);
        for (const FrameStep& step : c.steps)
            switch (step.kind) {
            case S::eClear:
                for (SR_BitMapCanvasBitmap* canvas : two.Both()) {
                    // The second clear uses another colour, so anything that survives from the
                    // first one can be seen.
                    canvas->SetBackground(step.line ? VS_RGBA(10, 20, 30, 40) : VS_RGBA(255, 128, 0, 255));
                    canvas->BeginDraw(false, true, false);
                }
                break;
            case S::eCompose:
                for (SR_BitMapCanvasBitmap* canvas : two.Both())
                    ComposeHalf(*canvas, step.line);
                break;
            case S::eAsk: ASSERT_NE(owning.GetImage(), nullptr); break;
            case S::eMark:
                for (int x = 0; x < kWidth; ++x) {
                    // Going through GetImage counts as asking for the pixels, so the waiting clear
                    // must be done before this write and must not wipe it out afterwards. The map
                    // has no such wait and is written directly.
                    owning.GetImage()->setPixel(x, step.line, 0x80402010u);
                    *reinterpret_cast<std::uint32_t*>(map.GetPixelAt(unsigned(x), unsigned(step.line))) = 0x80402010u;
                }
                break;
            case S::eEnd:
                for (SR_BitMapCanvasBitmap* canvas : two.Both())
                    canvas->EndDraw(true);
                break;
            }
        // After EndDraw the picture is finished as it is; before, asking
        // for the image finishes it.
        two.ExpectSamePicture(c.steps.back().kind == S::eEnd ? *two.held : *owning.GetImage(), c.name);
    }
}

namespace {
// Repeating rows of a gradient quad over [x0, x1) x [y0, y1), rendered row by
// row into canvas as a frame is.
void RenderQuadRows(SR_BitMapCanvasBitmap& canvas, float x0, float y0, float x1, float y1, bool writeAlpha)
{
    std::vector<SR_GradientShader::ColourPos> stops = {{SR_ColourNonPreMul(0, 0, 255, 1), 0.0f},
                                                       {SR_ColourNonPreMul(0, 255, 0, 1), 1.0f}};
    // Scales x to run from 0 to 1 over the canvas width. The colour depends on x alone, so each
    // fully covered row of the quad repeats the row above it.
    const GR_Matrix2x3 toTexture(1.0 / canvas.Width(), 0, 0, 1.0 / canvas.Width(), 0, 0);
    auto* quad =
        new SR_Polygon(false, new SR_GradientShaderMultiple(toTexture, SR_Matrix(), stops, false, false), nullptr);
    for (SR_Point p : {SR_Point(x0, y0), SR_Point(x1, y0), SR_Point(x1, y1), SR_Point(x0, y1)})
        quad->Add(p.x, p.y);
    quad->CloseOutline();
    SR_LayerContainer root;
    auto* layer = new SR_DrawingLayer;
    layer->AddObject(quad);
    root.Add(layer);
    const SR_Options options(true, writeAlpha);
    canvas.BeginDraw(false, true, false);
    // Prepare comes after BeginDraw and before the first row. The rows then go from top to bottom
    // through one sampling, each composed before the next is shaded, so the row above is already
    // in the canvas when a row repeats it.
    root.Prepare(&canvas, options);
    SR_Sampling s(int(canvas.Width()), 0, false, true, nullptr);
    for (int y = 0; y < int(canvas.Height()); ++y) {
        root.ShadeRow(s, y);
        canvas.Compose(options, y, s);
    }
    canvas.EndDraw(true);
}
} // namespace

TEST(SR_BitMapCanvasQImage, RowsCopiedFromTheRowAboveTakeTheClearWhereTheyKeepPixels)
{
    struct Case
    {
        const char* name;
        float x0, y0, x1, y1;
        bool writeAlpha;
    };
    constexpr int kWidth = 12, kHeight = 9;
    // For the quad from (3, 1) to (12, 7), pixels 0 to 2 of rows 1 to 6 and the whole of rows 0, 7
    // and 8 must show the background. The case with ends at 0.5 and 11.75 covers half of the first
    // pixel and three quarters of the last. A bottom at 4.5 leaves row 4 half covered and rows 5
    // to 8 cleared.
    const Case cases[] = {
        {"whole rows", 0, 0, kWidth, kHeight, false},
        {"whole rows, alpha written", 0, 0, kWidth, kHeight, true},
        {"right part of each row", 3, 1, kWidth, 7, false},
        {"right part of each row, alpha written", 3, 1, kWidth, 7, true},
        {"middle of each row", 3, 1, 9, 7, false},
        {"partly covered pixels at both ends", 0.5f, 0, kWidth - 0.25f, kHeight, false},
        {"rows below the quad", 0, 0, kWidth, 4.5f, false},
    };
    for (const Case& c : cases) {
        OwningBesidePlain two(kWidth, kHeight);
        for (SR_BitMapCanvasBitmap* canvas : two.Both()) {
            // The background's alpha is 200, not 255, so a pixel that takes its alpha from the
            // wrong source differs from the plain canvas.
            canvas->SetBackground(VS_RGBA(255, 128, 0, 200));
            RenderQuadRows(*canvas, c.x0, c.y0, c.x1, c.y1, c.writeAlpha);
        }
        // Read through the image held since before the frame, so that the comparison itself does
        // not finish a clear.
        two.ExpectSamePicture(*two.held, c.name);
    }
}
