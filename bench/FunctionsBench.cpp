// Scalar function curves on generated splines of 50 keys over 10,000 frames:
// - a scene of 300 pegs with 9 spline functions each, evaluated frame by
//   frame (the scene's 10,000 frames), beside QEasingCurve evaluating the
//   same curves;
// - 10^6 ValueAt calls on one spline at fixed-seed frames, beside a plain
//   Horner evaluation of the same segments at their known parameters and
//   QEasingCurve on the same control points;
// - DiscretizeCurve at 35 steps, beside a plain sampling of the same cubics;
// - 1,000 FrameFromValue look-ups on a sampled velocity function, beside a
//   plain linear scan of the same samples;
// - FindParameter 10^6 times, beside gsl_poly_solve_cubic on the same
//   coefficients (when GSL is installed).
// The ratio of each pair is printed after the table; per_value is the time
// of one value.
#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CSpline.h"

#include <QEasingCurve>
#include <QPointF>

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#ifdef CVN_WITH_GSL
#include <gsl/gsl_poly.h>
#endif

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
    // The flags multiply the count by the iterations, divide by the elapsed time and invert the
    // result, which leaves seconds per value. With 2,700 values and 270 microseconds per iteration
    // it shows 100 ns.
    state.counters["per_value"] =
        benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The distance between keys is derived as kLastFrame / (kKeys - 1), here 200 frames. The index
// arithmetic below relies on even spacing, so change these two together.
constexpr int kKeys = 50;
constexpr double kLastFrame = 9800.0; // 49 segments of 200 frames
// Serves both as the iteration count of the scene benchmarks and as the point where their frame
// counter wraps. Frames 9801 to 9999 lie after the last key, so those passes also time evaluation
// beyond the curve's end.
constexpr int kFrames = 10000;
constexpr int kPegs = 300;
constexpr int kFunctionsPerPeg = 9;
constexpr int kCalls = 1000000;

// A spline of 50 keys with every reshape shape in turn.
std::unique_ptr<CSpline> MakeSpline(unsigned seed, bool rising)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(-500.0, 500.0);
    auto s = std::make_unique<CSpline>(0.0f);
    double v = 0.0;
    for (int k = 0; k < kKeys; ++k) {
        // A rising spline climbs evenly from 0 at the first key to 100 at the last and draws
        // nothing from the generator, so the seed makes no difference to it. Otherwise each value
        // is random.
        v = rising ? 100.0 * k / (kKeys - 1) : value(rng);
        s->AddPoint(false, false, k * (kLastFrame / (kKeys - 1)), v, false);
    }
    // Runs after all keys exist, since a segment needs both of its ends; 50 keys make 49 segments.
    // Rising splines cycle through shapes 0 to 2, the others through 0 to 6.
    for (int k = 0; k + 1 < kKeys; ++k)
        s->ReshapeOneSegment(static_cast<short>(k), static_cast<short>(rising ? k % 3 : k % 7));
    return s;
}

const CSplinePoint& Key(const CSpline& s, int i)
{
    // An unchecked downcast, valid as long as the list of a CSpline holds CSplinePoint objects.
    // The reference points into the spline and must not outlive it.
    return static_cast<const CSplinePoint&>(*s.GetPointList()[static_cast<std::size_t>(i)]);
}

// The same control points as QEasingCurves over [0, 1] x [0, 1]. Qt 5.15's
// Bezier easing holds at most 10 segments (more overrun its buffers), so
// the 49 segments are split over five curves and a frame picks its curve.
constexpr int kSegmentsPerEasing = 10;

// The three vectors run in parallel: entry i holds the normalised curve, the value at its first
// key and the rise to its last key.
struct SplitEasing
{
    std::vector<QEasingCurve> parts;
    std::vector<double> y0;
    std::vector<double> span;

    double Value(double frame) const
    {
        constexpr double width = kSegmentsPerEasing * (kLastFrame / (kKeys - 1));
        // One part covers 10 segments of 200 frames, or 2,000 frames. Frame 4500 falls in part 2
        // at progress 0.25. The cap keeps a frame past the end from indexing beyond the last part.
        const std::size_t i = std::min(parts.size() - 1, static_cast<std::size_t>(frame / width));
        const double progress = (frame - static_cast<double>(i) * width) / width;
        return y0[i] + span[i] * parts[i].valueForProgress(std::min(progress, 1.0));
    }
};

SplitEasing MakeEasing(const CSpline& s)
{
    SplitEasing out;
    constexpr double width = kSegmentsPerEasing * (kLastFrame / (kKeys - 1));
    // Parts begin at keys 0, 10, 20, 30 and 40. Neighbouring parts share a key, the end of one
    // being the start of the next, so no segment is lost between them.
    for (int first = 0; first + 1 < kKeys; first += kSegmentsPerEasing) {
        const int last = std::min(kKeys - 1, first + kSegmentsPerEasing);
        const double x0 = Key(s, first).GetFrame();
        const double xw = last - first == kSegmentsPerEasing ? width : Key(s, last).GetFrame() - x0;
        const double y0 = Key(s, first).GetValue();
        const double span = Key(s, last).GetValue() - y0;
        // Maps the part's first key to (0, 0) and its last key to (1, 1), the fixed ends of an
        // easing curve. If both keys have the same value there is no height to divide by; y
        // becomes 0 and Value then returns y0.
        auto at = [&](const C2DPoint& p) { return QPointF((p.x - x0) / xw, span == 0 ? 0 : (p.y - y0) / span); };
        QEasingCurve easing(QEasingCurve::BezierSpline);
        // A segment is added as two control points and an end point. Its start is implied: (0, 0)
        // for the first, the previous end point for the others, so the segments must be added in
        // key order.
        for (int k = first; k < last; ++k)
            easing.addCubicBezierSegment(at(Key(s, k).Right()), at(Key(s, k + 1).Left()), at(Key(s, k + 1)));
        out.parts.push_back(easing);
        out.y0.push_back(y0);
        out.span.push_back(span);
    }
    return out;
}

struct Segment
{
    double a, b, c, d; // y(t) = ((a t + b) t + c) t + d
};

// Turns the Bezier values of each segment into polynomial coefficients. Values 0, 0, 1, 1 give c =
// 0, b = 3, a = -2 and d = 0, and at t = 0.5 that makes -0.25 + 0.75 = 0.5. The parameter t is not
// the frame: it has to be found from the handles' frames first.
std::vector<Segment> Cubics(const CSpline& s)
{
    std::vector<Segment> out;
    for (int k = 0; k + 1 < kKeys; ++k) {
        const double y0 = Key(s, k).GetValue();
        const double y1 = Key(s, k).Right().y;
        const double y2 = Key(s, k + 1).Left().y;
        const double y3 = Key(s, k + 1).GetValue();
        const double c = 3 * (y1 - y0);
        const double b = 3 * (y2 - y1) - c;
        out.push_back({y3 - y0 - c - b, b, c, y0});
    }
    return out;
}

// The same seed and count return the same frames, which is how the benchmarks of one group get
// identical input. Frames are drawn between the first and the last key.
std::vector<double> RandomFrames(unsigned seed, int n)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> frame(0.0, kLastFrame);
    std::vector<double> out(static_cast<std::size_t>(n));
    for (double& f : out)
        f = frame(rng);
    return out;
}

// ---- a scene of pegs, frame by frame --------------------------------------

struct Scene
{
    // Both lists share one index: easings[i] is built from the control points of functions[i].
    std::vector<std::unique_ptr<CSpline>> functions;
    std::vector<SplitEasing> easings;
};

Scene& TheScene()
{
    // Built once, on first use, and then shared by both scene benchmarks. They call this ahead of
    // their timed loops, so making the 2,700 splines and their easings is not measured. Seeds
    // start at 1 and differ for each function.
    static Scene scene = [] {
        Scene s;
        for (int i = 0; i < kPegs * kFunctionsPerPeg; ++i) {
            s.functions.push_back(MakeSpline(static_cast<unsigned>(i + 1), false));
            s.easings.push_back(MakeEasing(*s.functions.back()));
        }
        return s;
    }();
    return scene;
}

void BM_Scene_Frame_ValueAt(benchmark::State& state)
{
    Scene& scene = TheScene();
    int frame = 0;
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& f : scene.functions)
            sum += f->ValueAt(frame);
        // Hands the sum to the library as used; without it the compiler could drop evaluations
        // whose results go nowhere.
        benchmark::DoNotOptimize(sum);
        // Moves on one frame per iteration. With the iteration count fixed at kFrames, a run
        // visits each frame once, in order, as playback would.
        frame = (frame + 1) % kFrames;
    }
    PerValue(state, kPegs * kFunctionsPerPeg);
}

void BM_Scene_Frame_QEasingCurve(benchmark::State& state)
{
    Scene& scene = TheScene();
    int frame = 0;
    for (auto _ : state) {
        double sum = 0.0;
        for (const SplitEasing& e : scene.easings)
            sum += e.Value(frame);
        benchmark::DoNotOptimize(sum);
        frame = (frame + 1) % kFrames;
    }
    PerValue(state, kPegs * kFunctionsPerPeg);
}

// ---- one spline, 10^6 values -----------------------------------------------

void BM_Spline_ValueAt(benchmark::State& state)
{
    const auto s = MakeSpline(7, false);
    // Drawn before the loop, so the random generator is not part of the time.
    const std::vector<double> frames = RandomFrames(11, kCalls);
    for (auto _ : state) {
        double sum = 0.0;
        for (double f : frames)
            sum += s->ValueAt(f);
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kCalls);
}

void BM_Spline_PlainHorner(benchmark::State& state)
{
    const auto s = MakeSpline(7, false);
    const std::vector<Segment> cubics = Cubics(*s);
    // The segment and parameter of every frame, found beforehand.
    std::vector<std::pair<int, double>> at;
    for (double f : RandomFrames(11, kCalls)) {
        // Dividing by the 200-frame spacing gives the segment: frame 1250 is in segment 6, between
        // the keys at 1200 and 1400. The cap at 48 matters at frame 9800, which would otherwise
        // give 49, a key with none to its right.
        const int k = std::min(kKeys - 2, static_cast<int>(f / (kLastFrame / (kKeys - 1))));
        // Solving for the parameter is done here, untimed. The loop is left with the polynomial
        // alone, so the gap to ValueAt includes the cost of finding the segment and its parameter.
        at.emplace_back(k, CSpline::FindParameter(&Key(*s, k), &Key(*s, k + 1), f));
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& [k, t] : at) {
            const Segment& c = cubics[static_cast<std::size_t>(k)];
            sum += ((c.a * t + c.b) * t + c.c) * t + c.d;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kCalls);
}

void BM_Spline_QEasingCurve(benchmark::State& state)
{
    const auto s = MakeSpline(7, false);
    const SplitEasing easing = MakeEasing(*s);
    const std::vector<double> frames = RandomFrames(11, kCalls);
    for (auto _ : state) {
        double sum = 0.0;
        for (double f : frames)
            sum += easing.Value(f);
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kCalls);
}

// ---- sampling and inverse look-up ------------------------------------------

void BM_Spline_DiscretizeCurve35(benchmark::State& state)
{
    const auto s = MakeSpline(7, false);
    // One curve object is reused by all passes, so any storage it keeps between calls is reused
    // too.
    CDiscretizedCurve curve;
    for (auto _ : state) {
        s->DiscretizeCurve(curve, 35);
        benchmark::DoNotOptimize(curve.GetCurveLength());
    }
}

void BM_Spline_PlainSampling35(benchmark::State& state)
{
    const auto s = MakeSpline(7, false);
    const std::vector<Segment> cubics = Cubics(*s);
    std::vector<double> out;
    for (auto _ : state) {
        // clear() keeps the vector's capacity, so passes after the first append without
        // allocating.
        out.clear();
        for (const Segment& c : cubics)
            for (int k = 1; k <= 35; ++k) {
                // Starts at 1/35 because t = 0 repeats the end of the segment before, and reaches
                // t = 1 exactly at k = 35. The 49 segments yield 1,715 values.
                const double t = k / 35.0;
                out.push_back(((c.a * t + c.b) * t + c.c) * t + c.d);
            }
        benchmark::DoNotOptimize(out.data());
    }
}

std::vector<double> RandomValues(int n)
{
    std::mt19937 rng(5);
    // Matches the 0 to 100 climb between the ends of a rising spline, so the values looked up lie
    // within the curve's range.
    std::uniform_real_distribution<double> value(0.0, 100.0);
    std::vector<double> out(static_cast<std::size_t>(n));
    for (double& v : out)
        v = value(rng);
    return out;
}

void BM_Velocity_FrameFromValue_1000(benchmark::State& state)
{
    const auto v = MakeSpline(3, true);
    CDiscretizedCurve curve;
    // Sampled once outside the loop: the time covers the look-ups in a finished curve, not the
    // sampling.
    v->DiscretizeCurve(curve, 35);
    const std::vector<double> values = RandomValues(1000);
    for (auto _ : state) {
        double sum = 0.0;
        for (double value : values)
            sum += v->FrameFromValue(curve, value, 0.0);
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, 1000);
}

void BM_Velocity_PlainScan_1000(benchmark::State& state)
{
    const auto v = MakeSpline(3, true);
    CDiscretizedCurve curve;
    v->DiscretizeCurve(curve, 35);
    // Copied into a plain vector so that the scan reads memory directly instead of calling
    // GetCurvePoint for each sample.
    std::vector<C2DPoint> samples;
    for (int i = 0; i < curve.GetCurveLength(); ++i) {
        CCurvePoint p;
        curve.GetCurvePoint(i, p);
        samples.push_back(p.point);
    }
    const std::vector<double> values = RandomValues(1000);
    for (auto _ : state) {
        double sum = 0.0;
        for (double value : values) {
            // Written as i + 1 < size() so that an empty list ends the loop at once; size() - 1
            // would wrap around to a huge number.
            for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
                const C2DPoint& a = samples[i];
                const C2DPoint& b = samples[i + 1];
                // Both ends count, so a value equal to a sample matches the first pair that holds
                // it and the break stops there. The test finds pairs where the curve rises or
                // stays level, which suits the rising spline used here.
                if (a.y <= value && value <= b.y) {
                    // Interpolates the frame between the two samples: from (200, 2) to (206, 4),
                    // the value 3 gives 200 + 0.5 * 6 = 203. A level pair returns its first frame,
                    // which avoids dividing zero by zero.
                    sum += a.y == b.y ? a.x : a.x + (value - a.y) / (b.y - a.y) * (b.x - a.x);
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, 1000);
}

// ---- the curve parameter of a frame ----------------------------------------

struct ParameterCase
{
    // Both pointers are borrowed from the spline's own points. The spline must outlive the cases
    // and keep its point list unchanged while they are in use.
    const CSplinePoint* a;
    const CSplinePoint* b;
    double frame;
};

std::vector<ParameterCase> ParameterCases(const CSpline& s)
{
    std::vector<ParameterCase> out;
    for (double f : RandomFrames(17, kCalls)) {
        const int k = std::min(kKeys - 2, static_cast<int>(f / (kLastFrame / (kKeys - 1))));
        out.push_back({&Key(s, k), &Key(s, k + 1), f});
    }
    return out;
}

void BM_FindParameter(benchmark::State& state)
{
    const auto s = MakeSpline(7, false);
    // The same two seeds as in the GSL benchmark, so both solve the same million cases, and
    // choosing the segment is left out of the time.
    const std::vector<ParameterCase> cases = ParameterCases(*s);
    for (auto _ : state) {
        double sum = 0.0;
        for (const ParameterCase& c : cases)
            sum += CSpline::FindParameter(c.a, c.b, c.frame);
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kCalls);
}

#ifdef CVN_WITH_GSL
void BM_FindParameter_GslSolveCubic(benchmark::State& state)
{
    const auto s = MakeSpline(7, false);
    const std::vector<ParameterCase> cases = ParameterCases(*s);
    for (auto _ : state) {
        double sum = 0.0;
        for (const ParameterCase& c : cases) {
            const double x0 = c.a->GetFrame();
            const double x1 = c.a->Right().x;
            const double x2 = c.b->Left().x;
            const double x3 = c.b->GetFrame();
            // The Bezier frames as a cubic in t. Frames 0, 50, 150, 200 give c3 = -100, c2 = 150
            // and c1 = 150, and t = 0.5 yields -12.5 + 37.5 + 75 = 100, the middle of the segment.
            const double c3 = 3.0 * (x1 - x2) + x3 - x0;
            const double c2 = 3.0 * (x0 - 2.0 * x1 + x2);
            const double c1 = 3.0 * (x1 - x0);
            // Subtracting the wanted frame turns "x(t) equals the frame" into a search for a root.
            const double c0 = x0 - c.frame;
            double r[3] = {0, 0, 0};
            // The cubic solver expects a leading coefficient of 1, hence the division by c3. When
            // c3 is zero the division is impossible and the equation is at most quadratic, so the
            // other solver takes over.
            const int n = c3 != 0.0 ? gsl_poly_solve_cubic(c2 / c3, c1 / c3, c0 / c3, &r[0], &r[1], &r[2])
                                    : gsl_poly_solve_quadratic(c2, c1, c0, &r[0], &r[1]);
            // The solver fills just the n roots it reports. A root outside 0 to 1 lies on the
            // cubic's extension beyond the segment, so the first one inside is taken; if there is
            // none, the case adds nothing to the sum.
            for (int i = 0; i < n; ++i)
                if (r[i] >= 0.0 && r[i] <= 1.0) {
                    sum += r[i];
                    break;
                }
        }
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kCalls);
}
#endif

} // namespace

// A fixed iteration count makes the library append "/iterations:10000" to the registered name. The
// pairs in main spell that suffix out, so a change of kFrames has to be made there as well.
BENCHMARK(BM_Scene_Frame_ValueAt)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene_Frame_QEasingCurve)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Spline_ValueAt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spline_PlainHorner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spline_QEasingCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spline_DiscretizeCurve35)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Spline_PlainSampling35)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Velocity_FrameFromValue_1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Velocity_PlainScan_1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindParameter)->Unit(benchmark::kMillisecond);
#ifdef CVN_WITH_GSL
BENCHMARK(BM_FindParameter_GslSolveCubic)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv)
{
    // The names must equal the registered ones letter for letter, suffix included. The last pair
    // is listed whether or not CVN_WITH_GSL is defined, so BenchMainWithRatios can be given a peer
    // that was never registered.
    return BenchMainWithRatios(
        argc, argv,
        {
            {"BM_Scene_Frame_ValueAt/iterations:10000", "BM_Scene_Frame_QEasingCurve/iterations:10000"},
            {"BM_Spline_ValueAt", "BM_Spline_PlainHorner"},
            {"BM_Spline_ValueAt", "BM_Spline_QEasingCurve"},
            {"BM_Spline_DiscretizeCurve35", "BM_Spline_PlainSampling35"},
            {"BM_Velocity_FrameFromValue_1000", "BM_Velocity_PlainScan_1000"},
            {"BM_FindParameter", "BM_FindParameter_GslSolveCubic"},
        });
}
