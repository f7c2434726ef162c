// Path intersection, length and discretization on generated outlines:
// - self-intersections of a closed 5,000-segment outline (a wavy star whose
//   rays cross each other),
// - intersections between two 2,000-segment paths,
//   each printing the crossings found beside an independent dense count,
// - the length and the discretization of 10^5 cubic segments, spread over
//   five paths (a path holds at most 65,535 points).
// Each runs beside lib2geom on the same curves when it is installed (the
// "_2geom" rows). The inputs are deterministic, so instruction counts under
// callgrind are stable between runs (see callgrind_geometry.sh).
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "TestSupport/Geometry/DenseCrossings.h"

#include <benchmark/benchmark.h>

#ifdef CVN_WITH_2GEOM
#include <2geom/bezier-curve.h>
#include <2geom/path-intersection.h>
#include <2geom/path.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
    const GR_BezierPathDiscretizer disc(1.25);
    std::vector<P> points;
    points.reserve(2000000);
    for (auto _ : state) {
        points.clear();
        for (const GR_BezierPath2d& path : paths)
            benchmark::DoNotOptimize(disc.Discretize(path, points));
    }
    state.counters["segments"] = double(SegmentCount(paths));
    state.counters["points"] = double(points.size());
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
    const GR_BezierPathDiscretizer disc(1.25);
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
    state.counters["crossings"] = double(out.size());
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
}

// lib2geom has no adaptive flattening of its own: it evaluates each curve at
// as many evenly spaced times as our discretizer gives that segment, so both
// rows produce the same number of points.
void BM_Discretize_100000_segments_2geom(benchmark::State& state)
{
    const std::vector<GR_BezierPath2d> paths = ManyWaves();
    const GR_BezierPathDiscretizer disc(1.25);
    std::vector<Geom::Path> geom;
    std::vector<std::vector<int>> perSegment;
    for (const GR_BezierPath2d& path : paths) {
        geom.push_back(ToGeom(path));
        std::vector<int>& counts = perSegment.emplace_back();
        for (unsigned i = 0; i < path.GetSegmentCount(); ++i) {
            GR_BezierPath2d one;
            one.Append(path.GetSegmentBezier(i));
            std::vector<P> pts;
            counts.push_back(disc.Discretize(one, pts) - 1);
        }
    }
    std::vector<Geom::Point> points;
    points.reserve(2000000);
    for (auto _ : state) {
        points.clear();
        for (std::size_t k = 0; k < geom.size(); ++k) {
            const Geom::Path& path = geom[k];
            points.push_back(path.initialPoint());
            for (std::size_t i = 0; i < path.size(); ++i) {
                const Geom::Curve& curve = path[i];
                const int n = std::max(1, perSegment[k][i]);
                for (int j = 1; j <= n; ++j)
                    points.push_back(curve.pointAt(double(j) / n));
            }
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["segments"] = double(SegmentCount(paths));
    state.counters["points"] = double(points.size());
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
                length += curve.length(0.01);
        benchmark::DoNotOptimize(length);
    }
    state.counters["length"] = length;
}
#endif

} // namespace

// CVN_BENCH_ITERATIONS fixes the iteration count (for instruction counting).
int main(int argc, char** argv)
{
    const char* fixed = std::getenv("CVN_BENCH_ITERATIONS");
    const long iterations = fixed ? std::strtol(fixed, nullptr, 10) : 0;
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
    for (const auto& [name, fn] : all) {
        auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
        if (iterations > 0)
            b->Iterations(iterations);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
