// Crossings of curves checked against an independent count: both curves
// flattened densely and their crossings counted exactly on the polylines.
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "TestSupport/Geometry/DenseCrossings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

using P = GR_Point2d;
using I = GR_Segment2d::Intersection;

// Largest gap allowed between points that should coincide. It is an absolute distance that does
// not grow with a test's scale, so relative to the curve it is far stricter for a hump 100000 wide
// than for one 1 wide.
constexpr double kGrid = 1.0 / 1024.0;

using DenseCrossings::Flatten;
using DenseCrossings::PolylineCrossings;

// Takes 3n + 1 points for n cubics, each starting at the end point of the one before: 4 points
// give one cubic, 7 give two. Points left over after the last full cubic are ignored. The list is
// taken by value because it is scaled in place.
GR_BezierPath2d Curve(std::vector<P> points, double scale = 1.0)
{
    GR_BezierPath2d path;
    for (P& p : points)
        p = P(p.x * scale, p.y * scale);
    // The bound adds 3 to i rather than subtracting 3 from the size, because the unsigned
    // subtraction would wrap around for fewer than three points.
    for (std::size_t i = 0; i + 3 < points.size(); i += 3)
        EXPECT_TRUE(path.Append(GR_Bezier2d(points[i], points[i + 1], points[i + 2], points[i + 3])));
    return path;
}

GR_BezierPath2d Line(P a, P b, double scale = 1.0)
{
    GR_BezierPath2d path;
    EXPECT_TRUE(path.Append(GR_Segment2d(P(a.x * scale, a.y * scale), P(b.x * scale, b.y * scale))));
    return path;
}

// Open wave of n cubic segments along the x axis.
GR_BezierPath2d Wave(int n, double step, double amplitude, double phase, GR_Vector2d shift)
{
    GR_BezierPath2d path;
    for (int i = 0; i < n; ++i) {
        const double x = i * step + shift.x;
        const double s = amplitude * std::sin(phase + i * 0.7) + shift.y;
        // The end height is the start formula at i + 1, so neighbouring segments meet at the same
        // height.
        const double e = amplitude * std::sin(phase + (i + 1) * 0.7) + shift.y;
        // Both end tangents point along (step / 3, amplitude / 2) whatever the two heights are, so
        // successive segments join without a kink.
        path.Append(GR_Bezier2d(P(x, s), P(x + step / 3, s + amplitude * 0.5), P(x + 2 * step / 3, e - amplitude * 0.5),
                                P(x + step, e)));
    }
    return path;
}

// Closed outline of n cubic segments around a circle whose radius swings so
// that neighbouring lobes overlap and the outline crosses itself.
GR_BezierPath2d Outline(int n, double radius, double swing, int lobes)
{
    GR_BezierPath2d path;
    auto at = [&](double t) {
        const double a = t * 2.0 * M_PI;
        // With radius 800, swing 120 and 8 lobes the radius runs between 680 and 920, and the
        // sideways ripple below moves x by up to 36 more.
        const double r = radius + swing * std::sin(lobes * a);
        return P(r * std::cos(a) + 0.3 * swing * std::sin(7.0 * lobes * a), r * std::sin(a));
    };
    for (int i = 0; i < n; ++i) {
        const double t0 = double(i) / n, t1 = double(i + 1) / n;
        const P c1 = at(t0 + (t1 - t0) / 3.0), c2 = at(t0 + 2.0 * (t1 - t0) / 3.0);
        // The last segment ends in at(0), not at(1): sin(2 pi) is not exactly 0 in floating point,
        // so at(1) would leave the outline's end slightly off its start.
        path.Append(GR_Bezier2d(at(t0), P(c1.x + 0.5, c1.y - 0.5), P(c2.x - 0.5, c2.y + 0.5), i + 1 == n ? at(0) : at(t1)));
    }
    return path;
}

// Every record lies on both paths, its point with it.
void ExpectOnBoth(const std::vector<I>& found, const GR_BezierPath2d& a, const GR_BezierPath2d& b, const char* name)
{
    for (const I& r : found) {
        // The first half of a record is a parameter on a and the second half one on b, so the
        // order of the arguments must match the order of the search. For self-crossings the same
        // path is passed twice.
        const P pa = a.Evaluate(r.m_first.m_param), pb = b.Evaluate(r.m_second.m_param);
        EXPECT_LE((pa - pb).Length(), kGrid) << name << " at " << r.m_first.m_param;
        EXPECT_LE((r.m_first.m_point - pa).Length(), kGrid) << name;
        EXPECT_LE((r.m_second.m_point - pb).Length(), kGrid) << name;
    }
}

} // namespace

TEST(GR_BezierCrossings, two_curves_cross_where_a_dense_count_says)
{
    // A hump 100 wide whose top is at y = 60.
    const std::vector<P> hump = {{0, 0}, {30, 80}, {70, 80}, {100, 0}};
    const std::vector<P> loop = {{0, 0}, {125, 250}, {-25, 250}, {100, 0}};
    const std::vector<P> wave = {{-10, 40}, {30, 120}, {60, -20}, {110, 70}};
    struct Case
    {
        const char* name;
        GR_BezierPath2d a, b;
    };
    std::vector<Case> cases;
    // The same shapes run 1, 100 and 100000 wide. At 0.01 the 0.004 gap of the near misses shrinks
    // to 0.00004, well below kGrid, and must still count as no crossing.
    for (double scale : {0.01, 1.0, 1000.0}) {
        // The hump's height is 240 t (1 - t), so y = 59.999 is reached where (t - 0.5)^2 = 0.001 /
        // 240, at about t = 0.498 and t = 0.502: two crossings that must not merge into one.
        cases.push_back({"close pair under a hump's top", Curve(hump, scale), Line({-10, 59.999}, {110, 59.999}, scale)});
        cases.push_back({"near miss above a hump's top", Curve(hump, scale), Line({-10, 60.004}, {110, 60.004}, scale)});
        // The second hump runs 10 (t - 0.5)^2 - 4e-5 above the first: they
        // cross at t = 0.498 and 0.502, at an angle of 4e-4.
        cases.push_back({"close pair of two humps", Curve(hump, scale),
                         Curve({{0, 2.49996}, {30, 79.166627}, {70, 79.166627}, {100, 2.49996}}, scale)});
        // A valley that comes within 0.004 of the hump's top.
        cases.push_back({"near miss of a hump and a valley", Curve(hump, scale),
                         Curve({{0, 80}, {30, 53.33867}, {70, 53.33867}, {100, 80}}, scale)});
        // The loop crosses itself at about (50, 136.36). At x = 50 this line is at 136.425, just
        // above, so it cuts the two branches at separate points very close together.
        cases.push_back({"line through a loop's crossing", Curve(loop, scale), Line({-20, 136.4}, {120, 136.45}, scale)});
        cases.push_back({"wave over a loop", Curve(loop, scale), Curve(wave, scale)});
        cases.push_back(
            {"hump across a loop", Curve(loop, scale), Curve({{-3, 8}, {27, 88}, {67, 88}, {97, 8}}, scale)});
    }
    for (const Case& c : cases) {
        std::vector<I> found;
        const int n = c.a.GetIntersections(c.b, true, found);
        ASSERT_EQ(std::size_t(n), found.size()) << c.name;
        // Each first curve ends at x = 100 times the scale, so point 3 divided by 100 gives the
        // scale back for the failure message.
        EXPECT_EQ(n, PolylineCrossings(Flatten(c.a, 8192), Flatten(c.b, 8192), false))
            << c.name << ", scale " << c.a.GetPoint(3).x / 100.0;
        ExpectOnBoth(found, c.a, c.b, c.name);
        // Records must come sorted along the first curve; equal neighbours are allowed.
        for (std::size_t i = 1; i < found.size(); ++i)
            EXPECT_LE(found[i - 1].m_first.m_param, found[i].m_first.m_param) << c.name;
    }
}

TEST(GR_BezierCrossings, a_cubic_loop_crosses_itself_once_at_any_size)
{
    for (double k : {0.05, 1.0, 20.0, 400.0, 1e5}) {
        // The control points have the proportions of the 100-wide loop above, so the curve passes
        // its crossing at about t = 0.239 and t = 0.761 for every k.
        const GR_Bezier2d loop(P(0, 0), P(1.25 * k, 2.5 * k), P(-0.25 * k, 2.5 * k), P(k, 0));
        std::vector<I> out;
        ASSERT_EQ(loop.GetIntersections(out), 1) << "size " << k;
        const I& r = out[0];
        EXPECT_LT(r.m_first.m_param, r.m_second.m_param);
        // The two passes must agree to about 1e-6 in absolute terms, which at k = 1e5 is roughly
        // one part in 1e11 of the loop's width.
        EXPECT_LE((loop.Evaluate(r.m_first.m_param) - loop.Evaluate(r.m_second.m_param)).Length(), kGrid * 1e-3);
        EXPECT_LE((r.m_first.m_point - r.m_second.m_point).Length(), kGrid * 1e-3);

        GR_BezierPath2d path;
        path.Append(loop);
        EXPECT_EQ(PolylineCrossings(Flatten(path, 4096), Flatten(path, 4096), true), 1);
    }
    // A loop that only closes past the segment's end, and an arch.
    std::vector<I> out;
    // The full curve closes its loop at t = 0.761. Cutting it at 0.7 removes the second pass
    // through the crossing, so nothing is left to report.
    GR_Bezier2d open(P(0, 0), P(125, 250), P(-25, 250), P(100, 0));
    open.Truncate(0.0, 0.7);
    EXPECT_EQ(open.GetIntersections(out), 0);
    EXPECT_EQ(GR_Bezier2d(P(0, 0), P(100, 400), P(300, 400), P(400, 0)).GetIntersections(out), 0);
    // A crossing on an open end does not count.
    GR_Bezier2d through(P(0, 0), P(150, 150), P(-50, 150), P(0, 0));
    through.m_endKind = GR_Constants::kOpen;
    through.Invalidate();
    EXPECT_EQ(through.GetIntersections(out), 0);
}

TEST(GR_BezierCrossings, long_paths_miss_no_crossing_and_put_each_on_both_curves)
{
    struct Case
    {
        const char* name;
        GR_BezierPath2d a, b;
    };
    // The second pair is nearly parallel, which makes its crossings shallow. The third pair is the
    // first with every length divided by 100, so a fixed distance threshold would show up as a
    // different count.
    const Case cases[] = {
        {"waves", Wave(300, 20.0, 60.0, 0.0, GR_Vector2d(0, 0)), Wave(300, 20.0, 60.0, 1.3, GR_Vector2d(7, 3))},
        {"waves a little apart", Wave(300, 20.0, 60.0, 0.0, GR_Vector2d(0, 0)),
         Wave(300, 20.0, 60.0, 0.05, GR_Vector2d(0.5, 0.25))},
        {"small waves", Wave(300, 0.2, 0.6, 0.0, GR_Vector2d(0, 0)), Wave(300, 0.2, 0.6, 1.3, GR_Vector2d(0.07, 0.03))},
    };
    for (const Case& c : cases) {
        std::vector<I> found;
        const int n = c.a.GetIntersections(c.b, true, found);
        // Guards the comparison below, which would also pass if both counts came out as zero.
        EXPECT_GT(n, 100) << c.name;
        EXPECT_EQ(n, PolylineCrossings(Flatten(c.a, 128), Flatten(c.b, 128), false)) << c.name;
        ExpectOnBoth(found, c.a, c.b, c.name);
    }
}

TEST(GR_BezierCrossings, a_closed_outline_reports_each_self_crossing_once)
{
    const GR_BezierPath2d outline = Outline(1000, 800.0, 120.0, 8);
    std::vector<I> found;
    const int n = outline.GetIntersections(false, found);
    const std::vector<P> dense = Flatten(outline, 128);
    EXPECT_GT(n, 10);
    // The final argument is true where a polyline is counted against itself, and false for two
    // separate curves.
    EXPECT_EQ(n, PolylineCrossings(dense, dense, true));
    ExpectOnBoth(found, outline, outline, "outline");
    // Pairs of parameters are distinct crossings, never a shared knot.
    std::map<std::pair<double, double>, int> seen;
    for (const I& r : found) {
        EXPECT_NE(r.m_first.m_param, r.m_second.m_param);
        // The increment gives 1 the first time a pair is seen and 2 on a repeat. Keys are compared
        // exactly, so near repeats are caught by the count above instead.
        EXPECT_EQ(++seen[std::make_pair(r.m_first.m_param, r.m_second.m_param)], 1);
    }
}

TEST(GR_BezierCrossings, nearest_intersection_searches_step_through_the_same_crossings)
{
    const GR_BezierPath2d a = Curve({{0, 0}, {30, 80}, {70, 80}, {100, 0}});
    const GR_BezierPath2d b = Line({-10, 59.999}, {110, 59.999});
    std::vector<I> all;
    ASSERT_EQ(a.GetIntersections(b, true, all), 2);
    I start;
    // The path has one segment, with parameters from 0 to 1. Starting at -1 and presetting the
    // result to 10 puts both bounds outside that range, so neither can hide a crossing.
    start.m_first.m_param = -1.0;
    I result;
    result.m_first.m_param = 10.0;
    ASSERT_TRUE(a.GetMinIntersection(b, start, result));
    EXPECT_EQ(result.m_first.m_param, all[0].m_first.m_param);
    I next;
    next.m_first.m_param = 10.0;
    // The crossing just found becomes the new start. The search must move strictly past it, or it
    // would return the first crossing again.
    ASSERT_TRUE(a.GetMinIntersection(b, result, next));
    EXPECT_EQ(next.m_first.m_param, all[1].m_first.m_param);
}

TEST(GR_BezierCrossings, curves_lying_on_one_another_end_quickly_with_points_on_both)
{
    // Overlaps have no single crossing to find: whatever is reported lies on
    // both curves, and the work stays bounded even at a large scale.
    for (double scale : {1.0, 1e5}) {
        const GR_BezierPath2d a = Curve({{0, 0}, {30, 80}, {70, 80}, {100, 0}}, scale);
        GR_BezierPath2d b = a;
        b.Reverse();
        // The cast gives both pointers the same const type, without which the braced list has no
        // single element type to deduce.
        for (const GR_BezierPath2d* other : {&a, static_cast<const GR_BezierPath2d*>(&b)}) {
            std::vector<I> found;
            a.GetIntersections(*other, true, found);
            // No exact count is expected for an overlap, so the returned number is ignored and the
            // list is merely held to 131072 records.
            EXPECT_LE(found.size(), std::size_t(1) << 17);
            ExpectOnBoth(found, a, *other, "overlap");
        }
    }
    // Two cubics that run back and forth along one line: the ends of what
    // they share still lie on both.
    const GR_BezierPath2d there = Curve({{0, 0}, {0, 0}, {1, 0}, {-1, 0}});
    const GR_BezierPath2d back = Curve({{-1, 0}, {1, 0}, {0, 0}, {1, 0}});
    std::vector<I> found;
    there.GetIntersections(back, true, found);
    ExpectOnBoth(found, there, back, "along a line");
}
