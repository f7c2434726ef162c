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

#include <benchmark/benchmark.h>

#ifdef CVN_WITH_POTRACE
#include <potracelib.h>
#endif

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// Small deterministic generator so every run traces the same pictures.
struct Lcg
{
    uint64_t s;
    explicit Lcg(uint64_t seed)
        : s(seed)
    {}
    double Next()
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(s >> 11) / double(1ULL << 53);
    }
};

constexpr int kInkSize = 2048;

void StampDisc(std::vector<uint8_t>& m, double cx, double cy, double r)
{
    int x0 = std::max(0, int(cx - r)), x1 = std::min(kInkSize - 1, int(cx + r));
    int y0 = std::max(0, int(cy - r)), y1 = std::min(kInkSize - 1, int(cy + r));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                m[size_t(y) * kInkSize + x] = 1;
}

std::vector<uint8_t> BlobMask()
{
    std::vector<uint8_t> m(size_t(kInkSize) * kInkSize, 0);
    Lcg rng(7);
    for (int stroke = 0; stroke < 300; ++stroke) {
        double x = 100 + rng.Next() * (kInkSize - 200), y = 100 + rng.Next() * (kInkSize - 200);
        double a = rng.Next() * 6.283, width = 2 + rng.Next() * 14;
        for (int step = 0; step < 120; ++step) {
            a += (rng.Next() - 0.5) * 0.4;
            x += 2 * std::cos(a);
            y += 2 * std::sin(a);
            StampDisc(m, x, y, width * (0.6 + 0.4 * std::sin(step / 9.0)));
        }
    }
    for (int blob = 0; blob < 80; ++blob)
        StampDisc(m, rng.Next() * kInkSize, rng.Next() * kInkSize, 10 + rng.Next() * 60);
    return m;
}

// Brush ink: strokes that swell from a point to their full width and taper
// off again, each with a spray of spatter beside it, and loose dots, until
// about a third of the map is inked.
std::vector<uint8_t> BrushInkMask()
{
    std::vector<uint8_t> m(size_t(kInkSize) * kInkSize, 0);
    Lcg rng(2024);
    std::size_t inked = 0;
    auto count = [&] {
        inked = 0;
        for (uint8_t v : m)
            inked += v;
    };
    while (true) {
        for (int stroke = 0; stroke < 40; ++stroke) {
            double x = rng.Next() * kInkSize, y = rng.Next() * kInkSize;
            double a = rng.Next() * 6.283;
            const double width = 3 + rng.Next() * 22;
            const int steps = 60 + int(rng.Next() * 240);
            for (int step = 0; step <= steps; ++step) {
                a += (rng.Next() - 0.5) * 0.25;
                x += 1.5 * std::cos(a);
                y += 1.5 * std::sin(a);
                const double t = double(step) / steps;
                StampDisc(m, x, y, 0.5 + width * std::sin(t * M_PI));
            }
            const int spatter = int(rng.Next() * 25);
            for (int i = 0; i < spatter; ++i) {
                const double d = width + rng.Next() * 40, b = rng.Next() * 6.283;
                StampDisc(m, x + d * std::cos(b), y + d * std::sin(b), 0.7 + rng.Next() * 3);
            }
        }
        for (int dot = 0; dot < 200; ++dot)
            StampDisc(m, rng.Next() * kInkSize, rng.Next() * kInkSize, 0.8 + rng.Next() * 5);
        count();
        if (inked * 3 >= m.size())
            return m;
    }
}

// potrace drops every speck and every hole of up to kSpeck pixels (its
// default turdsize); the maps go through the same removal before either
// tracer sees them, so that both trace the same ink. Ink joins across
// corners, paper only along sides, and paper that reaches the border is no
// hole.
constexpr int kSpeck = 2;

void RemoveSpecks(std::vector<uint8_t>& m, uint8_t ink, bool corners)
{
    std::vector<uint8_t> seen(m.size(), 0);
    std::vector<std::size_t> part, stack;
    for (std::size_t start = 0; start < m.size(); ++start) {
        if (seen[start] || m[start] != ink)
            continue;
        part.clear();
        stack.assign(1, start);
        seen[start] = 1;
        bool border = false;
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            part.push_back(at);
            const int x = int(at % kInkSize), y = int(at / kInkSize);
            border = border || x == 0 || y == 0 || x == kInkSize - 1 || y == kInkSize - 1;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || (!corners && dx != 0 && dy != 0))
                        continue;
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= kInkSize || ny >= kInkSize)
                        continue;
                    const std::size_t next = std::size_t(ny) * kInkSize + std::size_t(nx);
                    if (!seen[next] && m[next] == ink) {
                        seen[next] = 1;
                        stack.push_back(next);
                    }
                }
        }
        if (part.size() <= std::size_t(kSpeck) && (ink == 1 || !border))
            for (std::size_t at : part)
                m[at] = uint8_t(1 - ink);
    }
}

std::vector<uint8_t> Despeckled(std::vector<uint8_t> m)
{
    RemoveSpecks(m, 1, true);
    RemoveSpecks(m, 0, false);
    return m;
}

std::vector<uint8_t> const& InkMask(int which = 0)
{
    static const std::vector<uint8_t> blobs = Despeckled(BlobMask());
    static const std::vector<uint8_t> brush = Despeckled(BrushInkMask());
    return which == 0 ? blobs : brush;
}

BM_PixelMap<BM_Pixel1> InkMap(int which = 0)
{
    BM_PixelMap<BM_Pixel1> map(kInkSize, kInkSize);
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
                    if (d < bestD) {
                        bestD = d;
                        best = i;
                    }
                }
                map.GetPixelAt(unsigned(x), unsigned(y))->r = uint8_t(best + 1);
            }
        return map;
    }();
    return image;
}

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
    GR_BezierPath2dFitter fitter(1.0, 3, GR_BezierPath2dFitter::eRecursive, GR_BezierPath2dFitter::eChordLength,
                                 GR_BezierPath2dFitter::eCornerDetection, GR_BezierPath2dFitter::eLinearInterpolation,
                                 GR_BezierPath2dFitter::eNoTangentOptimization, 3, 100.0);
    int64_t n = 0;
    for (GR_StrokeData* s : strokes) {
        GR_BezierPath2dOperator::Smooth(s->GetPath(), 1);
        GR_BezierPath2d out;
        fitter.Fit(s->GetPath(), out, false);
        n += out.GetSegmentCount();
    }
    return n;
}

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
        BM_PixelMap<BM_Pixel1> map = original;
        std::vector<GR_StrokeData*> strokes;
        state.ResumeTiming();
        GR_Bitmap2Vector<BM_Pixel1>(map).Vectorize(strokes, palette.list, false);
        segments = fit ? FittedSegments(strokes) : PolylineSegments(strokes);
        state.PauseTiming();
        Release(strokes);
        state.ResumeTiming();
    }
    state.counters["segments"] = double(segments);
}
BENCHMARK(BM_TraceInkMap)->ArgNames({"map", "fit"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The brush tool's case: one new stroke's area of 200 x 200 pixels traced
// inside the shared 2048 x 2048 work map.
void BM_TraceBrushArea(benchmark::State& state)
{
    Palette palette(1);
    BM_PixelMap<BM_Pixel1> const original = InkMap();
    BM_PixelMap<BM_Pixel2> work(kInkSize, kInkSize);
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
    int const dy = (kInkSize + bits - 1) / bits;
    std::vector<potrace_word> words(size_t(dy) * kInkSize, 0);
    std::vector<uint8_t> const& m = InkMask(int(state.range(0)));
    for (int y = 0; y < kInkSize; ++y)
        for (int x = 0; x < kInkSize; ++x)
            if (m[size_t(y) * kInkSize + x])
                words[size_t(y) * dy + x / bits] |= potrace_word(1) << (bits - 1 - x % bits);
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
            a += (rng.Next() - 0.5) * 0.15 + 0.01 * std::sin(i / 200.0);
            x += std::cos(a);
            y += std::sin(a);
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
    std::vector<std::pair<std::string, std::string>> pairs;
#ifdef CVN_WITH_POTRACE
    for (const char* map : {"map:0", "map:1"})
        for (const char* fit : {"fit:0", "fit:1"}) {
            const std::string args = std::string(map) + "/" + fit;
            pairs.emplace_back("BM_TraceInkMap/" + args, "BM_PotraceInkMap/" + args);
        }
#endif
    return BenchMainWithRatios(argc, argv, pairs);
}
