// Motion paths on a generated 50-point Catmull path over 2,000 frames at
// resolution 40, timed by an eased velocity function:
// - one drag step: MovePoint, DiscretizeCurve(false) and reading all 2,000
//   frame points, beside a plain Catmull-Rom (Hermite) sampling of the same
//   50 points with the same samples per segment and no timing;
// - 10^6 ValueAt calls at fractional frames, beside QEasingCurve's TCB
//   spline through the same points evaluated as often.
// The ratio of each pair is printed after the table; per_value is the time
// of one value.
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/Functions/CSpline.h"

#include <QEasingCurve>
#include <QPointF>

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The time of one value (or look-up), shown beside the time per iteration.
void PerValue(benchmark::State& state, double perIteration)
{
    state.counters["per_value"] =
        benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr int kPoints = 50;
constexpr int kLastFrame = 1999; // 2,000 frames
constexpr int kCalls = 1000000;

int FrameOf(int k)
{
    return static_cast<int>(std::lround(static_cast<double>(k) * kLastFrame / (kPoints - 1)));
}

C3DPoint PointOf(int k)
{
    return C3DPoint(static_cast<float>(k * 12.0 + 3.0 * std::sin(k * 1.3)),
                    static_cast<float>(80.0 * std::sin(k * 0.7)), static_cast<float>(k % 5));
}

// The velocity function of the peg: 0 to 100 over the path, eased.
std::unique_ptr<CSpline> Velocity()
{
    auto v = std::make_unique<CSpline>(0.0f, 0, 0.0, kLastFrame, 100.0, false);
    v->AddPoint(false, false, 700.0, 30.0, true);
    v->AddPoint(false, false, 1400.0, 70.0, true);
    v->Reshape(1);
    return v;
}

struct Path
{
    CFunctionBox velocity{Velocity()};
    CCatmullCurve curve{C3DPoint(), &velocity};

    Path()
    {
        for (int k = 0; k < kPoints; ++k) {
            short number = -1;
            curve.AddPoint(false, PointOf(k), FrameOf(k), number, true, false, 0.0);
        }
        curve.DiscretizeCurve(true);
    }
};

void BM_Catmull_DragStep(benchmark::State& state)
{
    Path path;
    int step = 0;
    for (auto _ : state) {
        C3DPoint p = PointOf(25);
        p.y += static_cast<float>(step % 10);
        double frame = 0.0;
        path.curve.MovePoint(25, p, frame);
        path.curve.DiscretizeCurve(false);
        const CDiscretized3DCurve& samples = path.curve.GetDiscretizedCurve();
        double sum = 0.0;
        C3DPoint at;
        for (short f = 0; f <= kLastFrame; ++f) {
            samples.GetFramePoint(f, at);
            sum += at.x + at.y;
        }
        benchmark::DoNotOptimize(sum);
        ++step;
    }
    state.counters["curve_points"] = path.curve.GetDiscretizedCurve().GetCurvePointCount();
}

void BM_PlainCatmullRom_Sampling(benchmark::State& state)
{
    std::vector<C3DPoint> points;
    std::vector<int> frames;
    for (int k = 0; k < kPoints; ++k) {
        points.push_back(PointOf(k));
        frames.push_back(FrameOf(k));
    }
    std::vector<C3DPoint> out;
    for (auto _ : state) {
        out.clear();
        out.push_back(points[0]);
        for (int k = 0; k + 1 < kPoints; ++k) {
            const C3DPoint& p0 = points[static_cast<std::size_t>(std::max(k - 1, 0))];
            const C3DPoint& p1 = points[static_cast<std::size_t>(k)];
            const C3DPoint& p2 = points[static_cast<std::size_t>(k + 1)];
            const C3DPoint& p3 = points[static_cast<std::size_t>(std::min(k + 2, kPoints - 1))];
            const int n =
                std::min(40, 2 * (frames[static_cast<std::size_t>(k + 1)] - frames[static_cast<std::size_t>(k)]));
            auto hermite = [](double a, double b, double ta, double tb, double s) {
                return ((2 * a - 2 * b + ta + tb) * s + (-3 * a + 3 * b - 2 * ta - tb)) * s * s + ta * s + a;
            };
            for (int m = 1; m <= n; ++m) {
                const double s = static_cast<double>(m) / n;
                out.emplace_back(static_cast<float>(hermite(p1.x, p2.x, (p2.x - p0.x) / 2, (p3.x - p1.x) / 2, s)),
                                 static_cast<float>(hermite(p1.y, p2.y, (p2.y - p0.y) / 2, (p3.y - p1.y) / 2, s)),
                                 static_cast<float>(hermite(p1.z, p2.z, (p2.z - p0.z) / 2, (p3.z - p1.z) / 2, s)));
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}

std::vector<double> FractionalFrames()
{
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> frame(0.0, kLastFrame);
    std::vector<double> out(kCalls);
    for (double& f : out)
        f = frame(rng);
    return out;
}

void BM_Catmull_ValueAt(benchmark::State& state)
{
    Path path;
    const std::vector<double> frames = FractionalFrames();
    for (auto _ : state) {
        double sum = 0.0;
        for (double f : frames) {
            const C3DPoint p = path.curve.ValueAt(f);
            sum += p.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kCalls);
}

// QEasingCurve's TCB spline through the points' x against the frame. Qt
// 5.15 turns TCB segments into Bezier ones and holds at most 10 of them, so
// the 49 segments are split over five curves and a frame picks its curve.
class SplitTcb
{
public:
    SplitTcb()
    {
        for (int first = 0; first + 1 < kPoints; first += kPerCurve) {
            const int last = std::min(kPoints - 1, first + kPerCurve);
            const double f0 = FrameOf(first);
            const double width = FrameOf(last) - f0;
            const double y0 = PointOf(first).x;
            const double span = PointOf(last).x - y0;
            QEasingCurve easing(QEasingCurve::TCBSpline);
            for (int k = first + 1; k <= last; ++k)
                easing.addTCBSegment(QPointF((FrameOf(k) - f0) / width, (PointOf(k).x - y0) / span), 0.0, 0.0, 0.0);
            m_parts.push_back({easing, f0, width, y0, span});
        }
    }
    double Value(double frame) const
    {
        std::size_t i = std::min(m_parts.size() - 1, static_cast<std::size_t>(frame / (kLastFrame / 4.9)));
        while (i > 0 && frame < m_parts[i].f0)
            --i;
        while (i + 1 < m_parts.size() && frame >= m_parts[i + 1].f0)
            ++i;
        const Part& p = m_parts[i];
        return p.y0 + p.span * p.easing.valueForProgress(std::clamp((frame - p.f0) / p.width, 0.0, 1.0));
    }

private:
    static constexpr int kPerCurve = 10;
    struct Part
    {
        QEasingCurve easing;
        double f0, width, y0, span;
    };
    std::vector<Part> m_parts;
};

void BM_QEasingCurve_TCB(benchmark::State& state)
{
    const SplitTcb easing;
    const std::vector<double> frames = FractionalFrames();
    for (auto _ : state) {
        double sum = 0.0;
        for (double f : frames)
            sum += easing.Value(f);
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kCalls);
}

} // namespace

BENCHMARK(BM_Catmull_DragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCatmullRom_Sampling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Catmull_ValueAt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QEasingCurve_TCB)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_Catmull_DragStep", "BM_PlainCatmullRom_Sampling"},
                                   {"BM_Catmull_ValueAt", "BM_QEasingCurve_TCB"},
                               });
}
