// Vectorising beside peers on the same pixels in the same run: the black and
// white trace of 2000 x 2000 line art beside libpotrace tracing the same
// thresholded bitmap; the colour kind on a 1000 x 1000 picture of 32 colours,
// vectorised into a project's scene as the program does, beside libpotrace
// run once per colour mask (alone and in interleaved rounds, with each
// side's segments and picture difference); a 3 x 3 filter over a 4000 x
// 3000 grey picture beside a plain loop with the same kernel; and a
// 100-frame bitmap level vectorised into a new level beside 100 single
// vectorisations of its pictures. After the run each of ours is given as its
// time over its peer's.

#include "bench/BenchRatios.h"
#include "bench/BenchRounds.h"
#include "bench/InkMaps.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Import/DS_VectorizeBmpCmd.h"
#include "Service/Import/IM_BmpVectorize.h"
#include "Service/Import/IM_ColorPalette.h"
#include "Service/Import/IM_Filter.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Import/PotraceTrace.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QColor>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>

#include <potracelib.h>

#include <climits>
#include <functional>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Grey = BM_PixelMap<BM_PixelGray8>;
// Bits in one word of a potrace bitmap, which packs its pixels: 64 where the word has eight bytes.
constexpr int kBits = int(sizeof(potrace_word) * CHAR_BIT);

// Copies row by row because Qt pads each scan line to a multiple of four bytes, so a picture
// cannot be taken over in one piece. It relies on the pixels of a map row lying one after another.
Grey GreyOf(QImage const& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    Grey map(unsigned(grey.width()), unsigned(grey.height()));
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), &map.GetPixelAt(0, unsigned(y))->v);
    return map;
}

// Circles, spokes and a wave in 6-pixel black lines on white.
QImage LineArt(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 6));
    const QPointF centre(size / 2.0, size / 2.0);
    // At 2000 pixels this gives seven ellipses, with half-widths of 100, 240 and so on up to 940,
    // crossed by 24 spokes 15 degrees apart, so the trace meets many junctions and small enclosed
    // areas.
    for (int r = 100; r < size / 2; r += 140)
        painter.drawEllipse(centre, r, r * 0.7);
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        painter.drawLine(centre, centre + QPointF(std::cos(a), std::sin(a)) * (size * 0.48));
    }
    QPainterPath wave;
    wave.moveTo(0, size * 0.9);
    for (int x = 0; x <= size; x += 10)
        wave.lineTo(x, size * 0.9 + 40 * std::sin(x / 60.0));
    painter.drawPath(wave);
    return image;
}

// 32 colours: a grid of blocks, each with a disc of the next colour.
QImage ColourPicture(int size)
{
    QImage image(size, size, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Hue steps by about 11 degrees while the brightness cycles through 60, 110, 160 and 210, so
    // neighbouring hues also differ in brightness.
    auto colour = [](int i) { return QColor::fromHsv((i * 360) / 32, 200, 60 + (i % 4) * 50); };
    // At 1000 pixels a cell is 125 wide and eight of them fill the picture exactly, leaving no
    // white. A size that 8 does not divide would leave a white strip.
    const int cell = size / 8;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            // There are 64 blocks for 32 colours, so each colour fills two blocks and two discs.
            // The painter is not set to smooth edges; blended edge pixels would count as further
            // colours when the masks are made.
            const int i = (row * 8 + column) % 32;
            painter.fillRect(column * cell, row * cell, cell, cell, colour(i));
            painter.setBrush(colour((i + 1) % 32));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPoint(column * cell + cell / 2, row * cell + cell / 2), cell / 3, cell / 3);
        }
    return image;
}

struct PotraceBitmap
{
    // dy is the number of words from one row to the next, not of pixels or bytes.
    int width = 0, height = 0, dy = 0;
    std::vector<potrace_word> words;
    // The leftmost pixel sits in the highest bit. With 64-bit words x = 70 falls in word 1 of its
    // row, at bit 63 - 6 = 57. It can set bits but not clear them, so the bitmap must start out
    // blank.
    void Set(int x, int y) { words[std::size_t(y) * dy + std::size_t(x / kBits)] |= potrace_word(1) << (kBits - 1 - x % kBits); }
    // The view borrows the words, so it holds only while this object lives and its vector is not
    // resized.
    potrace_bitmap_t View() { return {width, height, dy, words.data()}; }
};

PotraceBitmap Blank(int width, int height)
{
    PotraceBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // Rounded up to whole words: 2000 pixels need (2000 + 63) / 64 = 32 words of 64 bits. The
    // spare bits at the end of a row stay zero.
    bitmap.dy = (width + kBits - 1) / kBits;
    bitmap.words.assign(std::size_t(bitmap.dy) * std::size_t(height), 0);
    return bitmap;
}

// A project with a scene, so the vectoriser has a palette list to put its
// colours in, as in the program: a drawing without them keeps no stroke.
struct ColourProject
{
    ColourProject()
        : project(SceneTests::BuildProject("scene Main\nvector V: _"))
    {
        // The current project is one global pointer, which this object sets and clears, so two
        // such holders must not be alive at once.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
    }
    // Cleared before the project member is destroyed, so the global does not point at a project
    // that is being torn down.
    ~ColourProject() { CAnimationSetObj::s_pAS = nullptr; }
    // Selection and current position both name the first cell of the first group, which is where
    // the vectoriser is told to work.
    AS_CellIterator Cells() const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, 0, 0, 0, 0);
        it.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        return it;
    }
    std::unique_ptr<CAnimationSetObj> project;
    // Belongs to the project and dies with it.
    CDopeSheetObj* scene = nullptr;
};

// Frees the result within the timed call, since our side's drawing is also destroyed within its
// loop.
void RunPotrace(potrace_param_t const* param, PotraceBitmap& bitmap)
{
    potrace_bitmap_t view = bitmap.View();
    potrace_state_t* state = potrace_trace(param, &view);
    benchmark::DoNotOptimize(state);
    potrace_state_free(state);
}

void BlackAndWhite(benchmark::State& state)
{
    const Grey grey = GreyOf(LineArt(2000));
    const ColourProject held;
    const AS_CellIterator cells = held.Cells();
    CAnimationSetObj& project = *held.project;
    for (auto _ : state) {
        // A new vectoriser for each pass, so its construction is part of the time and no pass
        // builds on the results of the one before.
        IM_BmpVectorize vectorizer(cells, &project);
        std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&grey));
        benchmark::DoNotOptimize(drawing.get());
    }
}

void BlackAndWhitePotrace(benchmark::State& state)
{
    Grey grey = GreyOf(LineArt(2000));
    PotraceBitmap bitmap = Blank(2000, 2000);
    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 2000; ++x)
            if (grey.GetPixelAt(unsigned(x), unsigned(y))->v <= 127)
                bitmap.Set(x, y);
    potrace_param_t* param = potrace_param_default();
    for (auto _ : state)
        RunPotrace(param, bitmap);
    potrace_param_free(param);
}

// ---- the brush ink of a scanned drawing, in interleaved rounds

// Black ink on white, as the scan would be.
Grey BrushInkGrey()
{
    // The same mask number is used for the potrace side, so both trace the same ink. The mask has
    // one byte per pixel, row after row, and any value but zero is ink.
    const std::vector<uint8_t>& ink = bench_ink::InkMask(1);
    Grey grey(bench_ink::kInkSize, bench_ink::kInkSize);
    for (int y = 0; y < bench_ink::kInkSize; ++y) {
        BM_PixelGray8* row = grey.GetPixelAt(0, unsigned(y));
        for (int x = 0; x < bench_ink::kInkSize; ++x)
            row[x].v = ink[std::size_t(y) * bench_ink::kInkSize + std::size_t(x)] ? 0 : 255;
    }
    return grey;
}

// The ink in the form the potrace helpers take, used for the bitmap that is timed and for the
// picture the results are measured against.
PotraceTrace::Mask BrushInkMask()
{
    PotraceTrace::Mask mask;
    mask.width = mask.height = bench_ink::kInkSize;
    mask.ink = bench_ink::InkMask(1);
    return mask;
}

// Pixels outside the ink need no action, since Blank has already cleared them.
PotraceBitmap BitmapOf(const PotraceTrace::Mask& mask)
{
    PotraceBitmap bitmap = Blank(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y))
                bitmap.Set(x, y);
    return bitmap;
}

// The mask as a picture, 0 ink and 255 paper.
QImage MaskPicture(const PotraceTrace::Mask& mask)
{
    QImage image(mask.width, mask.height, QImage::Format_Grayscale8);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            image.scanLine(y)[x] = mask.At(x, y) ? 0 : 255;
    return image;
}

// The area where a fill and the picture differ, as a share of the picture.
double PictureDifference(const QImage& fill, const QImage& picture)
{
    // A pixel that is wrong from black to white counts as one and a half-covered edge pixel as
    // about a half. In a picture of 1000 x 1000, 500 wholly wrong pixels give 0.0005. The size is
    // that of the picture, so the fill must be at least as large.
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            sum += std::abs(qGray(fill.pixel(x, y)) - qGray(picture.pixel(x, y)));
    return sum / 255.0 / (double(picture.width()) * picture.height());
}

// A digest of a drawing's strokes (points and knots, layer by layer, in
// their order) and of its contours (boxes and nesting, in pre-order), so
// that a change of speed can be shown to leave the drawing as it was.
double DrawingDigest(const GR_VectorDrawingObj& drawing, int* strokeCount = nullptr)
{
    // The 32-bit FNV-1a hash: each byte is xored in and the sum multiplied, so the order of the
    // bytes matters as well as their values. The result fits in a double exactly, so a counter can
    // carry it without loss.
    std::uint32_t h = 2166136261u;
    int strokes = 0;
    auto mix = [&h](const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            h = (h ^ static_cast<const unsigned char*>(data)[i]) * 16777619u;
    };
    for (const GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        const GR_Layer* layer = node->GetLayer();
        // Nodes that carry no layer are passed over, so they leave no mark on the digest.
        if (!layer)
            continue;
        for (const GR_VectorStroke* stroke : layer->GetStrokes()) {
            ++strokes;
            const GR_BezierPath2d& path = stroke->GetPath();
            // The raw bytes of the points go in, so a change in the last bit of one coordinate
            // already gives another digest. That also means Point must hold no padding, whose
            // bytes could differ between equal points.
            mix(path.GetPoints().data(), path.GetPoints().size() * sizeof(GR_BezierPath2d::Point));
            for (unsigned k = 0; k < path.GetKnotCount(); ++k) {
                const unsigned knot = path.GetKnot(k);
                mix(&knot, sizeof knot);
            }
        }
        // The box stands for the contour's shape; its edges are not hashed.
        for (const GR_Contour* c = layer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c)) {
            const GR_Box2d& box = c->GetBox();
            const double sides[4] = {box.m_min.x, box.m_min.y, box.m_max.x, box.m_max.y};
            mix(sides, sizeof sides);
            // Depth is counted by climbing the parents: 0 for an outermost contour, 1 for one
            // directly inside it. Order and depth together fix the nesting, which the order alone
            // would not.
            int depth = 0;
            for (const GR_Contour* p = c->GetParent().get(); p; p = p->GetParent().get())
                ++depth;
            mix(&depth, sizeof depth);
        }
    }
    if (strokeCount)
        *strokeCount = strokes;
    return double(h);
}

int64_t Segments(const std::vector<std::unique_ptr<GR_StrokeData>>& strokes)
{
    int64_t n = 0;
    for (const auto& stroke : strokes)
        n += stroke->GetPath().GetSegmentCount();
    return n;
}

// potrace links its paths, holes included, in one flat list through next, so a single walk reaches
// them all. A corner counts as one segment although it is drawn as two lines. A null state gives
// 0.
int64_t Segments(const potrace_state_t* state)
{
    int64_t n = 0;
    for (const potrace_path_t* p = state ? state->plist : nullptr; p; p = p->next)
        n += p->curve.n;
    return n;
}

// The whole black and white vectorisation of the grey scan into a drawing
// beside libpotrace's default trace (curves, speckles of up to 2 pixels
// dropped; the map has none) of the same ink as a bitmap. Each side's
// segments and the area where its curves, filled back, differ from the
// bitmap come after the times.
void BrushInkRounds(benchmark::State& state)
{
    const Grey grey = BrushInkGrey();
    const PotraceTrace::Mask mask = BrushInkMask();
    PotraceBitmap bitmap = BitmapOf(mask);
    potrace_param_t* param = potrace_param_default();
    const ColourProject held;
    const AS_CellIterator cells = held.Cells();
    CAnimationSetObj& project = *held.project;
    // Our side comes first and the peer second, in line with the single peer name given to the
    // report. Both work on inputs prepared above, so no conversion is timed.
    const std::vector<std::function<void()>> sides = {
        [&] {
            IM_BmpVectorize vectorizer(cells, &project);
            std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&grey));
            benchmark::DoNotOptimize(drawing.get());
        },
        [&] { RunPotrace(param, bitmap); }};
    std::vector<bench_rounds::Times> all;
    // One iteration runs seven interleaved rounds of both sides; the times of further iterations
    // would be added to the same list.
    for (auto _ : state)
        bench_rounds::Append(all, bench_rounds::Interleave(sides, 7));
    bench_rounds::ReportPair(state, all, "potrace");

    const QImage picture = MaskPicture(mask);
    // The quality figures come from one more vectorisation after the timing, because the timed
    // ones are thrown away at once.
    IM_BmpVectorize vectorizer(cells, &project);
    std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&grey));
    // Plain pointers into the vectoriser's own strokes, so the vectoriser must outlive their use
    // in the fill below.
    std::vector<GR_StrokeData const*> strokes;
    for (const auto& stroke : vectorizer.GetResultStrokes())
        strokes.push_back(stroke.get());
    state.counters["ours_segments"] = double(Segments(vectorizer.GetResultStrokes()));
    int kept = 0;
    // Also brings back the number of strokes that reached the drawing, which can differ from the
    // number the trace produced.
    state.counters["ours_drawing"] = DrawingDigest(*drawing, &kept);
    state.counters["ours_drawing_strokes"] = double(kept);
    // A digest of no strokes would hold any change of the trace as equal.
    if (kept == 0)
        state.SkipWithError("the vectorised drawing holds no strokes");
    state.counters["ours_diff"] = PictureDifference(PotraceTrace::FillStrokes(strokes, mask.width, mask.height), picture);
    // Traced twice, as the raw state gives the number of segments and the helper gives the filled
    // picture.
    potrace_bitmap_t view = bitmap.View();
    potrace_state_t* traced = potrace_trace(param, &view);
    state.counters["potrace_segments"] = double(Segments(traced));
    potrace_state_free(traced);
    QImage reference;
    PotraceTrace::Trace(mask, &reference);
    state.counters["potrace_diff"] = PictureDifference(reference, picture);
    potrace_param_free(param);
}

// The same work as our side of the rounds, as a benchmark of its own so that the ratio table can
// name it.
void BrushInk(benchmark::State& state)
{
    const Grey grey = BrushInkGrey();
    const ColourProject held;
    const AS_CellIterator cells = held.Cells();
    CAnimationSetObj& project = *held.project;
    for (auto _ : state) {
        IM_BmpVectorize vectorizer(cells, &project);
        std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&grey));
        benchmark::DoNotOptimize(drawing.get());
    }
}

void BrushInkPotrace(benchmark::State& state)
{
    // The bitmap is packed once, ahead of the loop, so the time is that of tracing alone.
    PotraceBitmap bitmap = BitmapOf(BrushInkMask());
    potrace_param_t* param = potrace_param_default();
    for (auto _ : state)
        RunPotrace(param, bitmap);
    potrace_param_free(param);
}

// ---- colour pictures

BM_PixelMap<BM_PixelRgb24> Rgb24Of(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    BM_PixelMap<BM_PixelRgb24> map(unsigned(rgb.width()), unsigned(rgb.height()));
    // Three bytes per pixel, a row at a time because of Qt's padding. It relies on the map's pixel
    // being three bytes in the order red, green, blue.
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), 3 * rgb.width(), reinterpret_cast<unsigned char*>(map.GetPixelAt(0, unsigned(y))));
    return map;
}

// One colour vectorisation into a drawing. Without a look at the drawing the
// import palette it made is taken out again, so that rounds do not pile
// palettes up; with one it is taken out after the look.
std::unique_ptr<GR_VectorDrawingObj> VectorizeColour(const ColourProject& p, const BM_PixelMap<BM_PixelRgb24>& map,
                                                     const std::function<void(IM_BmpVectorize&, GR_VectorDrawingObj&)>& look = {})
{
    // The vectoriser puts a palette into the project while it works, so the project is changed by
    // the call until the palette is deleted below.
    IM_BmpVectorize vectorizer(p.Cells(), p.project.get(), BM_BmpVectorizeBase::eColor, false, false);
    std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&map));
    // The place to read anything that depends on the colours: once this function returns the
    // drawing, the palette is gone. With no drawing there is no look, but the palette is still
    // taken out.
    if (look && drawing)
        look(vectorizer, *drawing);
    vectorizer.GetImportPalette()->DeletePalette();
    return drawing;
}

// The masks of each colour but white, in order of first sight.
struct ColourMasks
{
    // Runs in step with masks: colours[i] is the colour of masks[i].
    std::vector<QRgb> colours;
    std::vector<PotraceTrace::Mask> masks;
};

ColourMasks MasksOf(const QImage& picture)
{
    ColourMasks out;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb rgb = picture.pixel(x, y);
            // White is taken for the paper and gets no mask. Any other pixel goes into exactly one
            // mask, so the masks do not overlap.
            if (rgb == qRgb(255, 255, 255))
                continue;
            // A plain search through the colours found so far, at most 32 comparisons for the
            // picture used here. A photograph with thousands of colours would make it slow and
            // would need a full-size mask for each one.
            std::size_t i = 0;
            while (i < out.colours.size() && out.colours[i] != rgb)
                ++i;
            if (i == out.colours.size()) {
                out.colours.push_back(rgb);
                PotraceTrace::Mask mask;
                mask.width = picture.width();
                mask.height = picture.height();
                mask.ink.assign(std::size_t(mask.width) * std::size_t(mask.height), 0);
                out.masks.push_back(std::move(mask));
            }
            out.masks[i].ink[std::size_t(y) * std::size_t(picture.width()) + std::size_t(x)] = 1;
        }
    return out;
}

// Mean difference of the three channels, as a share of full scale.
double ColourDifference(const QImage& a, const QImage& b)
{
    // A pixel off by the full 255 in one channel alone counts as a third of a pixel. The pictures
    // are walked at the size of b, so a must not be smaller.
    double sum = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * 255.0) / (double(b.width()) * b.height());
}

// The drawing as the vectorise preview draws it, at the picture's size.
QImage RenderedDrawing(const ColourProject& p, GR_VectorDrawingObj& drawing, int width, int height)
{
    SR_BitMapCanvasQImage canvas;
    canvas.Create(unsigned(width), unsigned(height), 32);
    canvas.SetWindowPos(0, 0, width, height);
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    // The background is opaque white, the same as under the potrace fills, so places that neither
    // side paints are judged alike.
    VS_RenderUtil::RenderDrawing(static_cast<GR_DrawingObj*>(&drawing), p.scene, &canvas, VS_RGBA(255, 255, 255, 255),
                                 &renderer, false, false);
    QImage* image = canvas.GetImage();
    // A canvas without an image gives an empty picture instead of a null pointer to follow.
    return image ? image->convertToFormat(QImage::Format_RGB32) : QImage();
}

// Potrace's curves of each mask filled in its colour over white, one
// colour after the other, as a per-colour trace would be put together.
QImage PotraceColours(const ColourMasks& masks, int width, int height)
{
    QImage out(width, height, QImage::Format_RGB32);
    // Starts from white, so that what no curve covers stays as paper.
    out.fill(Qt::white);
    for (std::size_t i = 0; i < masks.masks.size(); ++i) {
        QImage coverage;
        PotraceTrace::Trace(masks.masks[i], &coverage);
        const QRgb c = masks.colours[i];
        for (int y = 0; y < height; ++y) {
            const uchar* cover = coverage.constScanLine(y);
            QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // The coverage picture is dark where there is ink, so it is turned round: 0
                // becomes full cover and 255 none.
                const int a = 255 - cover[x];
                if (a == 0)
                    continue;
                // Blends by cover and rounds to the nearest value: 200 over 255 at a cover of 128
                // gives (25600 + 32385 + 127) / 255 = 227. Full cover gives the colour itself.
                // Where two colours meet and each covers half of a pixel, a quarter of the white
                // still shows, which adds to the measured difference.
                auto mix = [a](int over, int under) { return (over * a + under * (255 - a) + 127) / 255; };
                row[x] = qRgb(mix(qRed(c), qRed(row[x])), mix(qGreen(c), qGreen(row[x])), mix(qBlue(c), qBlue(row[x])));
            }
        }
    }
    return out;
}

void Colour(benchmark::State& state)
{
    // The picture is converted before the loop, but telling its colours apart is left to the
    // vectoriser and so falls within the time.
    const BM_PixelMap<BM_PixelRgb24> map = Rgb24Of(ColourPicture(1000));
    ColourProject p;
    for (auto _ : state) {
        std::unique_ptr<GR_VectorDrawingObj> drawing = VectorizeColour(p, map);
        benchmark::DoNotOptimize(drawing.get());
    }
}

std::vector<PotraceBitmap> PotraceMasks(const ColourMasks& masks)
{
    std::vector<PotraceBitmap> bitmaps;
    for (const PotraceTrace::Mask& mask : masks.masks)
        bitmaps.push_back(BitmapOf(mask));
    return bitmaps;
}

void ColourPotrace(benchmark::State& state)
{
    const ColourMasks masks = MasksOf(ColourPicture(1000));
    std::vector<PotraceBitmap> bitmaps = PotraceMasks(masks);
    potrace_param_t* param = potrace_param_default();
    // One pass traces the masks of all the colours, since that together is what a single colour
    // vectorisation is set against.
    for (auto _ : state)
        for (PotraceBitmap& mask : bitmaps)
            RunPotrace(param, mask);
    // Should read 32; more would mean that the picture had gained blended colours.
    state.counters["colours"] = double(masks.colours.size());
    potrace_param_free(param);
}

// The colour vectorisation into a drawing beside libpotrace's default trace
// of each colour's mask, in interleaved rounds; then each side's segments
// and how far its picture, filled back, is from the original.
void ColourRounds(benchmark::State& state)
{
    // Kept as 32-bit RGB, the format of the pictures it is compared with later.
    const QImage picture = ColourPicture(1000).convertToFormat(QImage::Format_RGB32);
    const BM_PixelMap<BM_PixelRgb24> map = Rgb24Of(picture);
    const ColourMasks masks = MasksOf(picture);
    std::vector<PotraceBitmap> bitmaps = PotraceMasks(masks);
    potrace_param_t* param = potrace_param_default();
    ColourProject p;
    const std::vector<std::function<void()>> sides = {
        [&] {
            std::unique_ptr<GR_VectorDrawingObj> drawing = VectorizeColour(p, map);
            benchmark::DoNotOptimize(drawing.get());
        },
        [&] {
            for (PotraceBitmap& mask : bitmaps)
                RunPotrace(param, mask);
        }};
    std::vector<bench_rounds::Times> all;
    // Nine rounds within the one registered iteration, the two sides taking turns.
    for (auto _ : state)
        bench_rounds::Append(all, bench_rounds::Interleave(sides, 9));
    bench_rounds::ReportPair(state, all, "potrace");

    // The counters are filled inside the look because rendering needs the import palette, which is
    // deleted before the call returns. The drawing it returns is not used.
    VectorizeColour(p, map, [&](IM_BmpVectorize& vectorizer, GR_VectorDrawingObj& drawing) {
        state.counters["ours_segments"] = double(Segments(vectorizer.GetResultStrokes()));
        state.counters["ours_drawing"] = DrawingDigest(drawing);
        // Drawn at the picture's own size, so pixels can be compared one to one.
        state.counters["ours_diff"] =
            ColourDifference(RenderedDrawing(p, drawing, picture.width(), picture.height()), picture);
    });
    // Added up over the colours, as our figure covers the whole picture too. An edge between two
    // colours is traced once for each of them.
    int64_t theirs = 0;
    for (PotraceBitmap& mask : bitmaps) {
        potrace_bitmap_t view = mask.View();
        potrace_state_t* traced = potrace_trace(param, &view);
        theirs += Segments(traced);
        potrace_state_free(traced);
    }
    state.counters["potrace_segments"] = double(theirs);
    state.counters["potrace_diff"] = ColourDifference(PotraceColours(masks, picture.width(), picture.height()), picture);
    state.counters["colours"] = double(masks.colours.size());
    potrace_param_free(param);
}

// A linear congruential generator with a fixed start, so both filter benchmarks get the same
// pixels. The value is the top byte of the state, as the low bits of such a generator repeat after
// short runs. The first pixel comes out as 5.
Grey NoisyGrey(unsigned width, unsigned height)
{
    Grey grey(width, height);
    std::uint32_t seed = 12345;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            grey.GetPixelAt(x, y)->v = std::uint8_t(seed >> 24);
        }
    return grey;
}

void Filter(benchmark::State& state)
{
    const Grey source = NoisyGrey(4000, 3000);
    // Starts as a copy of the source, which gives it the right size and sets its pixels to
    // something known, in case the filter leaves some untouched.
    Grey destination(source);
    IM_Filter filters;
    IM_FilterContainer const* mean = filters.GetFilter(IM_FilterContainer::eMean);
    for (auto _ : state) {
        // Reads the unchanged source in each pass, so repeated passes do the same work and do not
        // blur the picture further.
        IM_Filter::Convolution(mean, source, destination);
        benchmark::DoNotOptimize(destination.GetBaseAddr());
    }
}

void FilterPlainLoop(benchmark::State& state)
{
    const unsigned width = 4000, height = 3000;
    const Grey grey = NoisyGrey(width, height);
    // Flat arrays without padding, so a row starts at y times the width.
    std::vector<std::uint8_t> source(std::size_t(width) * height), out(source.size());
    for (unsigned y = 0; y < height; ++y)
        std::copy_n(&grey.GetPixelAt(0, y)->v, width, &source[std::size_t(y) * width]);
    const float k = 1.0f / 9.0f;
    for (auto _ : state) {
        // r is the top row of the 3 x 3 window and the result goes to its centre, one row down and
        // one column in. That writes rows 1 to 2998 and columns 1 to 3998, and the outermost
        // pixels of the output stay zero. Adding 2 on the left avoids an unsigned subtraction that
        // would wrap for a tiny picture.
        for (unsigned r = 0; r + 2 < height; ++r) {
            std::uint8_t const* p0 = &source[std::size_t(r) * width];
            std::uint8_t const* p1 = p0 + width;
            std::uint8_t const* p2 = p1 + width;
            std::uint8_t* o = &out[std::size_t(r + 1) * width];
            for (unsigned c = 0; c + 2 < width; ++c) {
                // Float sums depend on their order, so regrouping these terms could change a
                // rounded result.
                float sum = k * p0[c] + k * p0[c + 1];
                sum += k * p0[c + 2];
                sum += k * p1[c];
                sum += k * p1[c + 1];
                sum += k * p1[c + 2];
                sum += k * p2[c];
                sum += k * p2[c + 1];
                sum += k * p2[c + 2];
                // Clamped before the conversion, because turning a float outside the range of a
                // byte into one is undefined in C++. Within the range the fraction is cut off:
                // 127.9 becomes 127.
                o[c + 1] = sum < 0.0f ? 0 : sum > 255.0f ? 255 : std::uint8_t(sum);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}

// Frame i: a dark disc moving over a transparent field, each frame a drawing.
BM_PixelMap<BM_PixelRgba32>* FramePicture(int i)
{
    // Returned as a plain pointer that is handed on to the bitmap built around it.
    auto* map = new BM_PixelMap<BM_PixelRgba32>(1280, 720);
    for (unsigned y = 0; y < 720; ++y)
        for (unsigned x = 0; x < 1280; ++x) {
            // The centre moves 8 pixels a frame, from x = 200 to 992 in frame 99. With a radius of
            // 150 the disc spans 50 to 1142 at the extremes, so it is whole in each of the 100
            // frames.
            const double dx = double(x) - (200.0 + 8.0 * i), dy = double(y) - 360.0;
            const bool inside = dx * dx + dy * dy < 150.0 * 150.0;
            *map->GetPixelAt(x, y) = inside ? BM_PixelRgba32{40, 30, 20, 255} : BM_PixelRgba32{0, 0, 0, 0};
        }
    return map;
}

struct LevelProject
{
    LevelProject()
    {
        // Builds the text " F0 F1 ... F99", one cell name per frame, to complete the level's line
        // in the project description.
        std::string cells;
        for (int i = 0; i < 100; ++i)
            cells += " F" + std::to_string(i);
        project = SceneTests::BuildProject("scene Main\nimage Back:" + cells);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        level = SceneTests::DrawingLevelNamed(*scene, "Back");
        // Pictures are given out in the order in which the level walks its drawings, whatever
        // their names.
        int i = 0;
        for (auto it = level->BeginDrawing(); it != level->EndDrawing(); ++it, ++i)
            it->second->SetDrawingObj(new GR_BitmapDrawingObj(new BM_QVXBitmap(FramePicture(i))));
    }
    // As in ColourProject, the global pointer is set and cleared here, so two holders must not
    // overlap.
    ~LevelProject() { CAnimationSetObj::s_pAS = nullptr; }
    AS_CellIterator At0() const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, 0, 0, 0, 0);
        it.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        return it;
    }
    std::unique_ptr<CAnimationSetObj> project;
    // Scene and level are borrowed from the project and are valid only while it lives.
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* level = nullptr;
};

void Level(benchmark::State& state)
{
    DD_InstallCellDrops();
    LevelProject p;
    for (auto _ : state) {
        AS_CellIterator cells = p.At0();
        // Declared before the command, which is given a pointer to it, so it is destroyed after
        // the command. The kind and the two flags must equal those in LevelSingles, or the two
        // times would be for different work.
        IM_BmpVectorize vectorizer(p.At0(), p.project.get(), BM_BmpVectorizeBase::eTextured, true, false);
        DS_VectorizeBmpLevelCmd command(p.project.get(), true, p.scene->GetId(), cells, &vectorizer, UT_String(),
                                        nullptr);
        // Execute hands back the command that takes the step back. A null means there is nothing
        // to undo.
        std::unique_ptr<UT_Command> reverse(command.Execute());
        state.PauseTiming();
        // Back to the bitmap level alone for the next round.
        if (reverse)
            std::unique_ptr<UT_Command>(reverse->Execute());
        // The clock runs again before the end of the body, so destroying the commands and the
        // vectoriser counts towards the time.
        state.ResumeTiming();
    }
}

void LevelSingles(benchmark::State& state)
{
    LevelProject p;
    // Borrowed from the level, which keeps ownership, and gathered before the loop so that walking
    // the level is not timed. The cast succeeds throughout because LevelProject gives its drawings
    // nothing but bitmaps.
    std::vector<GR_BitmapDrawingObj*> drawings;
    for (auto it = p.level->BeginDrawing(); it != p.level->EndDrawing(); ++it)
        drawings.push_back(dynamic_cast<GR_BitmapDrawingObj*>(it->second->GetDrawingObj()));
    for (auto _ : state) {
        // One vectoriser serves all 100 pictures of a pass, as in the level command.
        IM_BmpVectorize vectorizer(p.At0(), p.project.get(), BM_BmpVectorizeBase::eTextured, true, false);
        for (GR_BitmapDrawingObj* drawing : drawings) {
            // The drawings are freed at once and not put into a level, so the ratio shows what
            // building the new level adds to, or saves on, the bare work.
            std::unique_ptr<GR_VectorDrawingObj> made(vectorizer.VectorizeBitmapDrawingObj(drawing));
            benchmark::DoNotOptimize(made.get());
        }
    }
}

} // namespace

// Each line after the table is our time over the peer's: below 1 we are faster.
int main(int argc, char** argv)
{
    // Silences these log categories ahead of the runs, so that writing messages is neither timed
    // nor mixed into the table.
    QLoggingCategory::setFilterRules(QStringLiteral("cvn.bitmap.*=false"));
    // The sizes in the names are labels; the real ones are set inside the benchmark functions, so
    // the two have to be changed together.
    benchmark::RegisterBenchmark("bw_line_art/ours/2000x2000", BlackAndWhite)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bw_line_art/potrace/2000x2000", BlackAndWhitePotrace)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("brush_ink/ours/2048x2048", BrushInk)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("brush_ink/potrace/2048x2048", BrushInkPotrace)->Unit(benchmark::kMillisecond);
    // A single iteration, because the function does its own repeated rounds. It reports both sides
    // itself and so has no entry in the ratio table.
    benchmark::RegisterBenchmark("brush_ink/rounds_vs_potrace/2048x2048", BrushInkRounds)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("colour_32/ours/1000x1000", Colour)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("colour_32/potrace_per_colour/1000x1000", ColourPotrace)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("colour_32/rounds_vs_potrace_per_colour/1000x1000", ColourRounds)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("filter_mean/ours/4000x3000", Filter)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("filter_mean/plain_loop/4000x3000", FilterPlainLoop)->Unit(benchmark::kMillisecond);
    // Three iterations bound the time of the slow level runs. The fixed number becomes part of the
    // reported name, which is why the last pair in the table ends in "/iterations:3".
    benchmark::RegisterBenchmark("level_100_frames/ours/1280x720", Level)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("level_100_frames/100_singles/1280x720", LevelSingles)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    // In each pair our benchmark comes first and its peer second; swapping them would turn the
    // ratio upside down.
    return BenchMainWithRatios(argc, argv,
                               {{"bw_line_art/ours/2000x2000", "bw_line_art/potrace/2000x2000"},
                                {"brush_ink/ours/2048x2048", "brush_ink/potrace/2048x2048"},
                                {"colour_32/ours/1000x1000", "colour_32/potrace_per_colour/1000x1000"},
                                {"filter_mean/ours/4000x3000", "filter_mean/plain_loop/4000x3000"},
                                {"level_100_frames/ours/1280x720/iterations:3",
                                 "level_100_frames/100_singles/1280x720/iterations:3"}});
}
