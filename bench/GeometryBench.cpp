// Path intersection and discretization on generated outlines:
// - self-intersections of a closed 5,000-segment outline (a wavy star whose
//   rays cross each other),
// - intersections between two 2,000-segment paths,
// - discretizing 10^5 cubic segments.
// The inputs are deterministic, so instruction counts under callgrind are
// stable between runs (see callgrind_geometry.sh).
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_BezierPath2d.h"

#include <benchmark/benchmark.h>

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

void BM_SelfIntersections_5000_segments(benchmark::State& state)
{
    const GR_BezierPath2d outline = Outline(5000, 4000.0, 600.0, 40);
    std::vector<GR_Segment2d::Intersection> out;
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(outline.GetIntersections(false, out));
    }
    state.counters["crossings"] = double(out.size());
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
}

void BM_Discretize_100000_segments(benchmark::State& state)
{
    const GR_BezierPath2d path = Wave(100000, 20.0, 60.0, 0.5);
    const GR_BezierPathDiscretizer disc(1.25);
    std::vector<P> points;
    points.reserve(2000000);
    for (auto _ : state) {
        points.clear();
        benchmark::DoNotOptimize(disc.Discretize(path, points));
    }
    state.counters["points"] = double(points.size());
}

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
