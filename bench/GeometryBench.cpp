// Path intersection, length and discretization on generated outlines:
// - self-intersections of a closed 5,000-segment outline (a wavy star whose
//   rays cross each other),
// - intersections between two 2,000-segment paths,
//   each printing the crossings found beside an independent dense count,
// - the length and the discretization of 10^5 cubic segments, spread over
//   five paths (a path holds at most 65,535 points), both sides held to the
//   same distance from the curve and printing the largest deviation met
//   (flattening) or the error against a dense reference (length).
// Each runs beside lib2geom on the same curves when it is installed (the
// "_2geom" rows). The inputs are deterministic, so instruction counts under
// callgrind are stable between runs (see callgrind_geometry.sh).
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "TestSupport/Geometry/DenseCrossings.h"
#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#ifdef CVN_WITH_2GEOM
#include <2geom/bezier-curve.h>
#include <2geom/path-intersection.h>
#include <2geom/path.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using P = GR_Point2d;

// Closed outline of n cubic segments around a circle, the radius swinging so
// that neighbouring lobes overlap and the outline crosses itself.
GR_BezierPath2d Outline(int n, double radius, double swing, int lobes)
{
    GR_BezierPath2d path;
    auto at = [&](double t) {
        const double a = t * 2.0 * M_PI;
        const double r = radius + swing * std::sin(lobes * a);
        return P(r * std::cos(a * 1.0) + 0.3 * swing * std::sin(7.0 * lobes * a), r * std::sin(a));
    };
    for (int i = 0; i < n; ++i) {
        const double t0 = double(i) / n, t1 = double(i + 1) / n;
        const P a = at(t0), b = at(t1);
        const P c1 = at(t0 + (t1 - t0) / 3.0), c2 = at(t0 + 2.0 * (t1 - t0) / 3.0);
        path.Append(GR_Bezier2d(a, P(c1.x + 0.5, c1.y - 0.5), P(c2.x - 0.5, c2.y + 0.5), b));
    }
    return path;
}

// Open wave of n cubic segments along the x axis.
GR_BezierPath2d Wave(int n, double step, double amplitude, double phase)
{
    GR_BezierPath2d path;
    for (int i = 0; i < n; ++i) {
        const double x = i * step;
        const double s = amplitude * std::sin(phase + i * 0.7);
        const double e = amplitude * std::sin(phase + (i + 1) * 0.7);
        path.Append(GR_Bezier2d(P(x, s), P(x + step / 3, s + amplitude * 0.5), P(x + 2 * step / 3, e - amplitude * 0.5),
                                P(x + step, e)));
    }
    return path;
}

// The independent count beside each row: the curves flattened at 128 points
// a segment and the crossings of the polylines' edges counted exactly.
std::vector<P> Flatten(const GR_BezierPath2d& path)
{
    return DenseCrossings::Flatten(path, 128);
}

using DenseCrossings::PolylineCrossings;

// The largest distance from a curve (64 samples) to the polyline drawn for it.
double Deviation(const GR_Bezier2d& curve, const std::vector<P>& polyline)
{
    double worst = 0.0;
    for (int k = 0; k <= 64; ++k) {
        const P q = curve.Evaluate(k / 64.0);
        double best = 1e300;
        for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
            const P a = polyline[i], b = polyline[i + 1];
            const GR_Vector2d ab = b - a;
            const double l2 = ab.x * ab.x + ab.y * ab.y;
            const double t = l2 > 0 ? std::clamp(((q.x - a.x) * ab.x + (q.y - a.y) * ab.y) / l2, 0.0, 1.0) : 0.0;
            best = std::min(best, (q - (a + ab * t)).Length());
        }
        worst = std::max(worst, best);
    }
    return worst;
}

// Both flattenings are held to this distance from the curve.
constexpr double kFlatness = 1.25;
// Every tenth segment is measured for the deviation counters.
constexpr unsigned kMeasureEvery = 10;
// Off under a fixed iteration count, so that instruction counts stay those
// of the work.
bool g_measureAnswers = true;

// The length of the paths flattened at 128 points a segment, the reference
// both length rows are measured against.
double ReferenceLength(const std::vector<GR_BezierPath2d>& paths)
{
    double length = 0.0;
    for (const GR_BezierPath2d& path : paths) {
        const std::vector<P> dense = DenseCrossings::Flatten(path, 128);
        for (std::size_t i = 1; i < dense.size(); ++i)
            length += (dense[i] - dense[i - 1]).Length();
    }
    return length;
}

void BM_SelfIntersections_5000_segments(benchmark::State& state)
{
    const GR_BezierPath2d outline = Outline(5000, 4000.0, 600.0, 40);
    std::vector<GR_Segment2d::Intersection> out;
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(outline.GetIntersections(false, out));
    }
    state.counters["crossings"] = double(out.size());
    const std::vector<P> dense = Flatten(outline);
    state.counters["dense"] = PolylineCrossings(dense, dense, true);
}

void BM_PathPathIntersections_2000_segments(benchmark::State& state)
{
    const GR_BezierPath2d a = Wave(2000, 20.0, 60.0, 0.0);
    GR_BezierPath2d b = Wave(2000, 20.0, 60.0, 1.3);
    b *= GR_Matrix2x3::CreateTranslate(GR_Vector2d(7.0, 3.0));
    std::vector<GR_Segment2d::Intersection> out;
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(a.GetIntersections(b, true, out));
    }
    state.counters["crossings"] = double(out.size());
    state.counters["dense"] = PolylineCrossings(Flatten(a), Flatten(b), false);
}

// 10^5 segments as five paths of 20,000.
std::vector<GR_BezierPath2d> ManyWaves()
{
    std::vector<GR_BezierPath2d> paths;
    for (int k = 0; k < 5; ++k)
        paths.push_back(Wave(20000, 20.0, 60.0, 0.5 + k));
    return paths;
}

std::size_t SegmentCount(const std::vector<GR_BezierPath2d>& paths)
{
    std::size_t n = 0;
    for (const GR_BezierPath2d& p : paths)
        n += p.GetSegmentCount();
    return n;
}

void BM_Discretize_100000_segments(benchmark::State& state)
{
    const std::vector<GR_BezierPath2d> paths = ManyWaves();
    const GR_BezierPathDiscretizer disc(kFlatness);
    std::vector<P> points;
    points.reserve(2000000);
    for (auto _ : state) {
        points.clear();
        for (const GR_BezierPath2d& path : paths)
            benchmark::DoNotOptimize(disc.Discretize(path, points));
    }
    state.counters["segments"] = double(SegmentCount(paths));
    state.counters["points"] = double(points.size());
    // Each measured segment flattened alone, as the path's run does it.
    double worst = 0.0;
    for (const GR_BezierPath2d& path : g_measureAnswers ? paths : std::vector<GR_BezierPath2d>())
        for (unsigned i = 0; i < path.GetSegmentCount(); i += kMeasureEvery) {
            GR_BezierPath2d one;
            one.Append(path.GetSegmentBezier(i));
            std::vector<P> polyline;
            disc.Discretize(one, polyline);
            worst = std::max(worst, Deviation(path.GetSegmentBezier(i), polyline));
        }
    state.counters["deviation"] = worst;
}

// Curve length as the program measures it: the length of the discretized
// polyline.
double DiscretizedLength(const GR_BezierPathDiscretizer& disc, const GR_BezierPath2d& path, std::vector<P>& scratch)
{
    scratch.clear();
    disc.Discretize(path, scratch);
    double length = 0.0;
    for (std::size_t i = 1; i < scratch.size(); ++i)
        length += (scratch[i] - scratch[i - 1]).Length();
    return length;
}

void BM_Length_100000_segments(benchmark::State& state)
{
    const std::vector<GR_BezierPath2d> paths = ManyWaves();
    const GR_BezierPathDiscretizer disc(kFlatness);
    std::vector<P> scratch;
    double length = 0.0;
    for (auto _ : state) {
        length = 0.0;
        for (const GR_BezierPath2d& path : paths)
            length += DiscretizedLength(disc, path, scratch);
        benchmark::DoNotOptimize(length);
    }
    state.counters["segments"] = double(SegmentCount(paths));
    state.counters["length"] = length;
    if (g_measureAnswers)
        state.counters["error"] = std::abs(length - ReferenceLength(paths)) / ReferenceLength(paths);
}

#ifdef CVN_WITH_2GEOM
// The same curves as lib2geom paths.
Geom::Path ToGeom(const GR_BezierPath2d& path)
{
    Geom::Path out(Geom::Point(path.GetPoint(0).x, path.GetPoint(0).y));
    for (unsigned i = 0; i < path.GetSegmentCount(); ++i) {
        const GR_Bezier2d b = path.GetSegmentBezier(i);
        auto g = [&](unsigned k) { return Geom::Point(b.m_points[k].x, b.m_points[k].y); };
        if (b.m_degree == 3)
            out.appendNew<Geom::CubicBezier>(g(1), g(2), g(3));
        else if (b.m_degree == 2)
            out.appendNew<Geom::QuadraticBezier>(g(1), g(2));
        else
            out.appendNew<Geom::LineSegment>(g(1));
    }
    return out;
}

void BM_SelfIntersections_5000_segments_2geom(benchmark::State& state)
{
    const Geom::Path outline = ToGeom(Outline(5000, 4000.0, 600.0, 40));
    Geom::Crossings out;
    for (auto _ : state)
        benchmark::DoNotOptimize(out = Geom::self_crossings(outline));
    // lib2geom also lists where neighbouring curves meet and may list a
    // crossing from both of its sides: the distinct crossings away from the
    // joints are what ours and the dense count give.
    std::set<std::pair<long long, long long>> distinct;
    for (const Geom::Crossing& c : out) {
        const double a = std::min(c.ta, c.tb), b = std::max(c.ta, c.tb);
        if (b - a < 1e-6 || (a < 1e-6 && double(outline.size()) - b < 1e-6))
            continue;
        distinct.emplace(std::llround(a * 1e6), std::llround(b * 1e6));
    }
    state.counters["crossings"] = double(distinct.size());
    state.counters["listed"] = double(out.size());
    const std::vector<P> dense = Flatten(Outline(5000, 4000.0, 600.0, 40));
    state.counters["dense"] = PolylineCrossings(dense, dense, true);
}

void BM_PathPathIntersections_2000_segments_2geom(benchmark::State& state)
{
    const GR_BezierPath2d a = Wave(2000, 20.0, 60.0, 0.0);
    GR_BezierPath2d b = Wave(2000, 20.0, 60.0, 1.3);
    b *= GR_Matrix2x3::CreateTranslate(GR_Vector2d(7.0, 3.0));
    const Geom::Path ga = ToGeom(a), gb = ToGeom(b);
    std::vector<Geom::PathIntersection> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(out = ga.intersect(gb));
    state.counters["crossings"] = double(out.size());
    state.counters["dense"] = PolylineCrossings(Flatten(a), Flatten(b), false);
}

// lib2geom has no adaptive flattening of its own: each curve is evaluated
// at evenly spaced times, as many as the classic bound for a cubic gives for
// the same distance from the curve (n = sqrt(3/4 * the larger second
// difference of the control points / the distance)), worked out in the loop
// as a flattener must.
int EvenSteps(const Geom::Curve& curve)
{
    const auto* cubic = dynamic_cast<const Geom::CubicBezier*>(&curve);
    if (!cubic)
        return 1;
    const Geom::Point p0 = (*cubic)[0], p1 = (*cubic)[1], p2 = (*cubic)[2], p3 = (*cubic)[3];
    const double m = std::max(Geom::L2(p0 - 2 * p1 + p2), Geom::L2(p1 - 2 * p2 + p3));
    return std::max(1, int(std::ceil(std::sqrt(0.75 * m / kFlatness))));
}

void BM_Discretize_100000_segments_2geom(benchmark::State& state)
{
    const std::vector<GR_BezierPath2d> paths = ManyWaves();
    std::vector<Geom::Path> geom;
    for (const GR_BezierPath2d& path : paths)
        geom.push_back(ToGeom(path));
    std::vector<Geom::Point> points;
    points.reserve(4000000);
    for (auto _ : state) {
        points.clear();
        for (const Geom::Path& path : geom) {
            points.push_back(path.initialPoint());
            for (const Geom::Curve& curve : path) {
                const int n = EvenSteps(curve);
                for (int j = 1; j <= n; ++j)
                    points.push_back(curve.pointAt(double(j) / n));
            }
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["segments"] = double(SegmentCount(paths));
    state.counters["points"] = double(points.size());
    double worst = 0.0;
    for (std::size_t k = 0; g_measureAnswers && k < geom.size(); ++k)
        for (unsigned i = 0; i < paths[k].GetSegmentCount(); i += kMeasureEvery) {
            const Geom::Curve& curve = geom[k][i];
            const int n = EvenSteps(curve);
            std::vector<P> polyline;
            for (int j = 0; j <= n; ++j) {
                const Geom::Point q = curve.pointAt(double(j) / n);
                polyline.emplace_back(q[0], q[1]);
            }
            worst = std::max(worst, Deviation(paths[k].GetSegmentBezier(i), polyline));
        }
    state.counters["deviation"] = worst;
}

void BM_Length_100000_segments_2geom(benchmark::State& state)
{
    std::vector<Geom::Path> geom;
    for (const GR_BezierPath2d& path : ManyWaves())
        geom.push_back(ToGeom(path));
    double length = 0.0;
    for (auto _ : state) {
        length = 0.0;
        for (const Geom::Path& path : geom)
            for (const Geom::Curve& curve : path)
                length += curve.length(kFlatness);
        benchmark::DoNotOptimize(length);
    }
    state.counters["length"] = length;
    if (g_measureAnswers)
        state.counters["error"] = std::abs(length - ReferenceLength(ManyWaves())) / ReferenceLength(ManyWaves());
}
#endif

} // namespace

// CVN_BENCH_ITERATIONS fixes the iteration count (for instruction counting).
// After the table, each row's time over lib2geom's on the same curves (the
// medians with --benchmark_repetitions).
int main(int argc, char** argv)
{
    const char* fixed = std::getenv("CVN_BENCH_ITERATIONS");
    const long iterations = fixed ? std::strtol(fixed, nullptr, 10) : 0;
    g_measureAnswers = iterations <= 0;
    const std::pair<const char*, void (*)(benchmark::State&)> all[] = {
        {"BM_SelfIntersections_5000_segments", BM_SelfIntersections_5000_segments},
        {"BM_PathPathIntersections_2000_segments", BM_PathPathIntersections_2000_segments},
        {"BM_Discretize_100000_segments", BM_Discretize_100000_segments},
        {"BM_Length_100000_segments", BM_Length_100000_segments},
#ifdef CVN_WITH_2GEOM
        {"BM_SelfIntersections_5000_segments_2geom", BM_SelfIntersections_5000_segments_2geom},
        {"BM_PathPathIntersections_2000_segments_2geom", BM_PathPathIntersections_2000_segments_2geom},
        {"BM_Discretize_100000_segments_2geom", BM_Discretize_100000_segments_2geom},
        {"BM_Length_100000_segments_2geom", BM_Length_100000_segments_2geom},
#endif
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [name, fn] : all) {
        auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
        if (iterations > 0)
            b->Iterations(iterations);
        const std::string peer = std::string(name) + "_2geom";
        if (peer.find("_2geom_2geom") == std::string::npos)
            pairs.emplace_back(iterations > 0 ? std::string(name) + "/iterations:" + std::to_string(iterations) : name,
                               iterations > 0 ? peer + "/iterations:" + std::to_string(iterations) : peer);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter(pairs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
