// Bitmap tracing and Bezier fitting on generated, deterministic input:
// - two 2048 x 2048 one-bit ink maps, traced by GR_Bitmap2Vector and, beside
//   it, by potrace: map 0 of overlapping brush blobs and strokes, map 1 of
//   brush ink (tapered strokes stamped with discs, spatter and dots, about a
//   third of the pixels inked), both without specks and holes of up to two
//   pixels, which potrace would drop;
// - a 200 x 200 brush area inside that map with a shared work map;
// - a 1920 x 1080 colour image of 40 colour cells, traced by GR_Bitmap2Vector;
// - a 5,000-point freehand stroke fitted at tolerances 1 and 5.
// Each run reports the number of Bezier segments produced ("segments"); the
// traced polylines are also smoothed and fitted as the brush tool does
// ("fitted" segments), so the counts compare with potrace's curves.
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Color/CM_Color.h"
#include "Service/Geometry/CColorList.h"
#include "Service/Geometry/Access/GR_Bitmap2Vector.h"
#include "Service/Geometry/GR_BezierPath2dFitter.h"
#include "Service/Geometry/GR_BezierPath2dOperator.h"
#include "Service/Drawing/GR_StrokeData.h"

#include "BenchRatios.h"
#include "BenchRounds.h"
#include "InkMaps.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#ifdef CVN_WITH_POTRACE
#include <potracelib.h>
#endif

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using namespace bench_ink;

// Packs the byte mask into one bit for each pixel, the leftmost pixel in the highest bit: x = 10
// goes to byte 1 with the mask 0x80 >> 2 = 0x20. Only ink bits are written, so the rows must start
// out as zero.
BM_PixelMap<BM_Pixel1> InkMap(int which = 0)
{
    BM_PixelMap<BM_Pixel1> map(kInkSize, kInkSize);
    // Holds the pixel buffer for as long as rows are written below.
    BM_Bitmap::BufferRef pinned;
    map.GetPixelBuffer().GetRef(pinned, true);
    std::vector<uint8_t> const& m = InkMask(which);
    for (int y = 0; y < kInkSize; ++y) {
        uint8_t* row = map.GetRow(unsigned(y));
        for (int x = 0; x < kInkSize; ++x)
            if (m[size_t(y) * kInkSize + x])
                row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
    return map;
}

// Colour cells: each pixel takes the colour number of its nearest seed.
BM_PixelMap<BM_PixelRgb24> const& ColourImage()
{
    // Made once and then shared, because the search compares 1920 * 1080 pixels with 40 seeds,
    // about 83 million distances. The fixed generator seed gives the same picture in every run.
    static BM_PixelMap<BM_PixelRgb24> image = [] {
        int const w = 1920, h = 1080, seeds = 40;
        BM_PixelMap<BM_PixelRgb24> map(w, h);
        BM_Bitmap::BufferRef pinned;
        map.GetPixelBuffer().GetRef(pinned, true);
        Lcg rng(11);
        std::vector<std::pair<double, double>> s;
        for (int i = 0; i < seeds; ++i)
            s.emplace_back(rng.Next() * w, rng.Next() * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int best = 0;
                double bestD = 1e300;
                for (int i = 0; i < seeds; ++i) {
                    double d = (x - s[i].first) * (x - s[i].first) + (y - s[i].second) * (y - s[i].second);
                    // Squared distances are enough for finding the nearest seed. The strict
                    // comparison gives a tie to the seed with the lower index.
                    if (d < bestD) {
                        bestD = d;
                        best = i;
                    }
                }
                // The colour number goes into the red channel alone, from 1 to 40, so 0 never
                // occurs. These are the numbers Palette(40) creates.
                map.GetPixelAt(unsigned(x), unsigned(y))->r = uint8_t(best + 1);
            }
        return map;
    }();
    return image;
}

// Colours numbered from 1 to n: one for the ink maps, 40 for the colour image. The objects are
// owned by objs, which is declared before the list and so outlives it.
struct Palette
{
    std::vector<std::unique_ptr<CM_BaseColorObj>> objs;
    CColorList list;
    explicit Palette(int n)
    {
        for (int i = 1; i <= n; ++i) {
            objs.push_back(std::make_unique<CM_Color>(CM_StyleId(), UT_String(), CM_Color::eSolid, i, true));
            list.GetColor(CM_StylizedColor(objs.back().get()));
        }
    }
};

int64_t PolylineSegments(std::vector<GR_StrokeData*> const& strokes)
{
    int64_t n = 0;
    for (GR_StrokeData const* s : strokes)
        n += s->GetPath().GetSegmentCount();
    return n;
}

// As the brush tool: one smoothing pass, then a fit at tolerance 1.
int64_t FittedSegments(std::vector<GR_StrokeData*> const& strokes)
{
    // The same settings as in BM_TraceFitRounds and, apart from the tolerance, in
    // BM_FitFreehandStroke. Change them together, or the segment counts no longer compare.
    GR_BezierPath2dFitter fitter(1.0, 3, GR_BezierPath2dFitter::eRecursive, GR_BezierPath2dFitter::eChordLength,
                                 GR_BezierPath2dFitter::eCornerDetection, GR_BezierPath2dFitter::eLinearInterpolation,
                                 GR_BezierPath2dFitter::eNoTangentOptimization, 3, 100.0);
    int64_t n = 0;
    for (GR_StrokeData* s : strokes) {
        // Smooths the stroke's own path in place, so the strokes are no longer the traced
        // polylines after this function.
        GR_BezierPath2dOperator::Smooth(s->GetPath(), 1);
        GR_BezierPath2d out;
        fitter.Fit(s->GetPath(), out, false);
        n += out.GetSegmentCount();
    }
    return n;
}

// The strokes come out of Vectorize() as plain pointers and are deleted here. Clearing the vector
// leaves no dangling pointers behind.
void Release(std::vector<GR_StrokeData*>& strokes)
{
    for (GR_StrokeData* s : strokes)
        delete s;
    strokes.clear();
}

void BM_TraceInkMap(benchmark::State& state)
{
    bool fit = state.range(1) != 0;
    Palette palette(1);
    BM_PixelMap<BM_Pixel1> const original = InkMap(int(state.range(0)));
    int64_t segments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every round traces a map newly made from the original, so no round sees what an earlier
        // trace did to its map. This is done with the clock stopped.
        BM_PixelMap<BM_Pixel1> map = original;
        std::vector<GR_StrokeData*> strokes;
        state.ResumeTiming();
        GR_Bitmap2Vector<BM_Pixel1>(map).Vectorize(strokes, palette.list, false);
        // With fit 1 smoothing and fitting are part of the timed work; with fit 0 only the
        // polylines' segments are counted.
        segments = fit ? FittedSegments(strokes) : PolylineSegments(strokes);
        state.PauseTiming();
        Release(strokes);
        state.ResumeTiming();
    }
    state.counters["segments"] = double(segments);
}
// Four runs, named like "BM_TraceInkMap/map:1/fit:0"; main() builds the same names for its pairs.
BENCHMARK(BM_TraceInkMap)->ArgNames({"map", "fit"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The brush tool's case: one new stroke's area of 200 x 200 pixels traced
// inside the shared 2048 x 2048 work map.
void BM_TraceBrushArea(benchmark::State& state)
{
    Palette palette(1);
    BM_PixelMap<BM_Pixel1> const original = InkMap();
    // Made once and used by all rounds without being reset here, as the brush keeps one work map
    // over many strokes.
    BM_PixelMap<BM_Pixel2> work(kInkSize, kInkSize);
    // Both corners belong to the area: 1099 - 900 + 1 = 200 pixels each way.
    UT_Rect const area(900, 900, 1099, 1099);
    int64_t segments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BM_PixelMap<BM_Pixel1> map = original;
        std::vector<GR_StrokeData*> strokes;
        state.ResumeTiming();
        GR_Bitmap2Vector<BM_Pixel1>(map, work, area).Vectorize(strokes, palette.list, false);
        segments = PolylineSegments(strokes);
        state.PauseTiming();
        Release(strokes);
        state.ResumeTiming();
    }
    state.counters["segments"] = double(segments);
}
BENCHMARK(BM_TraceBrushArea)->Unit(benchmark::kMillisecond);

void BM_TraceColourImage(benchmark::State& state)
{
    bool fit = state.range(0) != 0;
    // Must hold as many colours as ColourImage() has seeds, since the pixels carry the numbers 1
    // to 40.
    Palette palette(40);
    BM_PixelMap<BM_PixelRgb24> const& original = ColourImage();
    int64_t segments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BM_PixelMap<BM_PixelRgb24> map = original;
        std::vector<GR_StrokeData*> strokes;
        state.ResumeTiming();
        GR_Bitmap2Vector<BM_PixelRgb24>(map).Vectorize(strokes, palette.list, false);
        segments = fit ? FittedSegments(strokes) : PolylineSegments(strokes);
        state.PauseTiming();
        Release(strokes);
        state.ResumeTiming();
    }
    state.counters["segments"] = double(segments);
}
BENCHMARK(BM_TraceColourImage)->ArgName("fit")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#ifdef CVN_WITH_POTRACE
// fit 0 asks potrace for polygons only (every vertex a corner, no curve
// optimisation); fit 1 is its default tracing with curves.
void BM_PotraceInkMap(benchmark::State& state)
{
    int const bits = int(sizeof(potrace_word) * 8);
    // Words for each row, rounded up: with 64-bit words (2048 + 63) / 64 = 32.
    int const dy = (kInkSize + bits - 1) / bits;
    std::vector<potrace_word> words(size_t(dy) * kInkSize, 0);
    std::vector<uint8_t> const& m = InkMask(int(state.range(0)));
    for (int y = 0; y < kInkSize; ++y)
        for (int x = 0; x < kInkSize; ++x)
            if (m[size_t(y) * kInkSize + x])
                words[size_t(y) * dy + x / bits] |= potrace_word(1) << (bits - 1 - x % bits);
    // Only points at the words, which must therefore outlive every trace.
    potrace_bitmap_t bitmap{kInkSize, kInkSize, dy, words.data()};
    potrace_param_t* param = potrace_param_default();
    param->turdsize = kSpeck;
    if (state.range(1) == 0) {
        param->alphamax = 0.0;
        param->opticurve = 0;
    }
    int64_t segments = 0;
    for (auto _ : state) {
        potrace_state_t* st = potrace_trace(param, &bitmap);
        segments = 0;
        for (potrace_path_t* p = st ? st->plist : nullptr; p; p = p->next)
            segments += p->curve.n;
        potrace_state_free(st);
    }
    potrace_param_free(param);
    state.counters["segments"] = double(segments);
}
BENCHMARK(BM_PotraceInkMap)->ArgNames({"map", "fit"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// Paths in map pixels filled even-odd, antialiased, into a grey picture of
// the map's size, 0 ink.
QImage FillPaths(const std::vector<GR_BezierPath2d>& paths)
{
    // All outlines go into one path, so that the even-odd rule leaves the holes open; filled one
    // by one, the inner outlines would be painted over.
    QPainterPath all;
    all.setFillRule(Qt::OddEvenFill);
    for (const GR_BezierPath2d& path : paths) {
        // An empty path has no segment 0 to take the starting point from.
        if (path.GetSegmentCount() == 0)
            continue;
        auto at = [](const GR_Point2d& p) { return QPointF(p.x, p.y); };
        all.moveTo(at(path.GetSegmentBezier(0).First()));
        for (unsigned i = 0; i < path.GetSegmentCount(); ++i) {
            const GR_Bezier2d segment = path.GetSegmentBezier(i);
            const GR_Point2d* p = segment.m_points;
            // The degree tells how many points follow the start: one for a line, two for a
            // quadratic, three for a cubic. Point 0 is not used, since the pen already stands
            // there.
            if (segment.m_degree == 1)
                all.lineTo(at(p[1]));
            else if (segment.m_degree == 2)
                all.quadTo(at(p[1]), at(p[2]));
            else
                all.cubicTo(at(p[1]), at(p[2]), at(p[3]));
        }
        all.closeSubpath();
    }
    QImage image(kInkSize, kInkSize, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(all, Qt::black);
    return image;
}

QImage FillPotrace(const potrace_state_t* state)
{
    std::vector<GR_BezierPath2d> paths;
    for (const potrace_path_t* p = state ? state->plist : nullptr; p; p = p->next) {
        const potrace_curve_t& c = p->curve;
        GR_BezierPath2d path;
        // Potrace's curves are closed and store no starting point: it is the end of the last
        // segment.
        GR_Point2d from(c.c[c.n - 1][2].x, c.c[c.n - 1][2].y);
        for (int i = 0; i < c.n; ++i) {
            const GR_Point2d to(c.c[i][2].x, c.c[i][2].y);
            // A corner uses only points 1 and 2, the vertex and the end, and becomes two lines.
            // Other segments are cubics with points 0 and 1 as controls and 2 as the end.
            if (c.tag[i] == POTRACE_CORNER) {
                const GR_Point2d corner(c.c[i][1].x, c.c[i][1].y);
                path.Append(GR_Bezier2d(from, corner));
                path.Append(GR_Bezier2d(corner, to));
            } else {
                path.Append(GR_Bezier2d(from, GR_Point2d(c.c[i][0].x, c.c[i][0].y),
                                        GR_Point2d(c.c[i][1].x, c.c[i][1].y), to));
            }
            from = to;
        }
        paths.push_back(std::move(path));
    }
    return FillPaths(paths);
}

// The area where a fill and the map differ, as a share of the map.
double MapDifference(const QImage& fill, const std::vector<uint8_t>& ink)
{
    // Ink should be 0 and paper 255, so a pixel adds its grey distance: an ink pixel painted 51
    // counts as 51 / 255 = 0.2 of a pixel. A result of 0.01 stands for about 41,943 of the
    // 4,194,304 pixels.
    double sum = 0;
    for (int y = 0; y < kInkSize; ++y) {
        const uchar* row = fill.constScanLine(y);
        for (int x = 0; x < kInkSize; ++x)
            sum += std::abs(int(row[x]) - (ink[std::size_t(y) * kInkSize + std::size_t(x)] ? 0 : 255));
    }
    return sum / 255.0 / (double(kInkSize) * kInkSize);
}

// Trace, smooth and fit of map 0 as the brush tool does, beside potrace's
// default trace with curves of the same map, in interleaved rounds; each
// side's segments and the area where its fill differs from the map come
// after the times.
void BM_TraceFitRounds(benchmark::State& state)
{
    Palette palette(1);
    const BM_PixelMap<BM_Pixel1> original = InkMap(0);
    const std::vector<uint8_t>& ink = InkMask(0);
    int const bits = int(sizeof(potrace_word) * 8);
    int const dy = (kInkSize + bits - 1) / bits;
    std::vector<potrace_word> words(size_t(dy) * kInkSize, 0);
    for (int y = 0; y < kInkSize; ++y)
        for (int x = 0; x < kInkSize; ++x)
            if (ink[size_t(y) * kInkSize + x])
                words[size_t(y) * dy + x / bits] |= potrace_word(1) << (bits - 1 - x % bits);
    potrace_bitmap_t bitmap{kInkSize, kInkSize, dy, words.data()};
    potrace_param_t* param = potrace_param_default();
    param->turdsize = kSpeck;
    std::vector<GR_BezierPath2d> fitted;
    // Copying the map and releasing the strokes are part of this side's work, as freeing the state
    // is on the other side. The paths stay in fitted, which is cleared in each call, so the last
    // round's result can be measured afterwards.
    auto ours = [&] {
        BM_PixelMap<BM_Pixel1> map = original;
        std::vector<GR_StrokeData*> strokes;
        GR_Bitmap2Vector<BM_Pixel1>(map).Vectorize(strokes, palette.list, false);
        GR_BezierPath2dFitter fitter(1.0, 3, GR_BezierPath2dFitter::eRecursive, GR_BezierPath2dFitter::eChordLength,
                                     GR_BezierPath2dFitter::eCornerDetection,
                                     GR_BezierPath2dFitter::eLinearInterpolation,
                                     GR_BezierPath2dFitter::eNoTangentOptimization, 3, 100.0);
        fitted.clear();
        for (GR_StrokeData* s : strokes) {
            GR_BezierPath2dOperator::Smooth(s->GetPath(), 1);
            fitted.emplace_back();
            fitter.Fit(s->GetPath(), fitted.back(), false);
        }
        Release(strokes);
    };
    const std::vector<std::function<void()>> sides = {ours, [&] {
                                                          potrace_state_t* st = potrace_trace(param, &bitmap);
                                                          benchmark::DoNotOptimize(st);
                                                          potrace_state_free(st);
                                                      }};
    std::vector<bench_rounds::Times> all;
    for (auto _ : state)
        bench_rounds::Append(all, bench_rounds::Interleave(sides, 9));
    bench_rounds::ReportPair(state, all, "potrace");

    int64_t segments = 0;
    for (const GR_BezierPath2d& path : fitted)
        segments += path.GetSegmentCount();
    state.counters["ours_segments"] = double(segments);
    state.counters["ours_diff"] = MapDifference(FillPaths(fitted), ink);
    // The timed side frees each state at once, so one more untimed trace supplies the curves to
    // count and fill.
    potrace_state_t* st = potrace_trace(param, &bitmap);
    int64_t theirs = 0;
    for (potrace_path_t* p = st ? st->plist : nullptr; p; p = p->next)
        theirs += p->curve.n;
    state.counters["potrace_segments"] = double(theirs);
    state.counters["potrace_diff"] = MapDifference(FillPotrace(st), ink);
    potrace_state_free(st);
    potrace_param_free(param);
}
// One iteration is enough, because the rounds are repeated inside it.
BENCHMARK(BM_TraceFitRounds)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

// A freehand gesture: a wandering pen with slight hand tremor, points about
// one unit apart.
GR_BezierPath2d const& FreehandStroke()
{
    static GR_BezierPath2d path = [] {
        GR_BezierPath2d p;
        Lcg rng(3);
        double x = 0, y = 0, a = 0;
        for (int i = 0; i < 5000; ++i) {
            // The change of heading is a random part plus a slow sine, so the line bends gently
            // and does not jitter from step to step.
            a += (rng.Next() - 0.5) * 0.15 + 0.01 * std::sin(i / 200.0);
            x += std::cos(a);
            y += std::sin(a);
            // The tremor is added to the recorded point alone and not to x and y, so it does not
            // build up along the stroke.
            GR_Point2d q(x + (rng.Next() - 0.5) * 0.3, y + (rng.Next() - 0.5) * 0.3);
            if (p.GetPointCount() == 0)
                p.Append(GR_Bezier2d(q, q));
            else
                p.Append(GR_Bezier2d(p.GetPoint(p.GetPointCount() - 1), q));
        }
        return p;
    }();
    return path;
}

void BM_FitFreehandStroke(benchmark::State& state)
{
    double tolerance = double(state.range(0));
    GR_BezierPath2dFitter fitter(tolerance, 3, GR_BezierPath2dFitter::eRecursive, GR_BezierPath2dFitter::eChordLength,
                                 GR_BezierPath2dFitter::eCornerDetection, GR_BezierPath2dFitter::eLinearInterpolation,
                                 GR_BezierPath2dFitter::eNoTangentOptimization, 3, 100.0);
    // Fetched before the loop, so the stroke is generated untimed, and both tolerances fit the
    // same points.
    GR_BezierPath2d const& in = FreehandStroke();
    GR_BezierPath2d out;
    for (auto _ : state) {
        fitter.Fit(in, out, false);
        benchmark::DoNotOptimize(out.GetPoints().data());
    }
    state.counters["segments"] = double(out.GetSegmentCount());
}
BENCHMARK(BM_FitFreehandStroke)->ArgName("tolerance")->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Stays empty in a build without potrace; the benchmarks then run with no ratios.
    std::vector<std::pair<std::string, std::string>> pairs;
#ifdef CVN_WITH_POTRACE
    for (const char* map : {"map:0", "map:1"})
        for (const char* fit : {"fit:0", "fit:1"}) {
            // Map before fit, as in ArgNames, or the names would match no benchmark.
            const std::string args = std::string(map) + "/" + fit;
            pairs.emplace_back("BM_TraceInkMap/" + args, "BM_PotraceInkMap/" + args);
        }
#endif
    return BenchMainWithRatios(argc, argv, pairs);
}
