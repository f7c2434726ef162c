/*
 * Covers the basic operations of GR_Bezier2d: evaluation, bounding box, splitting, degree changes,
 * tangents, shape classification, closest point and derivative. Most cases use one symmetric cubic
 * whose values can be worked out by hand. Others push the limits with doubled control points, NaN,
 * coordinates near the end of the double range and use from two threads. Several methods work in
 * place or through output arguments, so the tests also check what stays unchanged when a call
 * reports failure.
 */
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/tests/GR_PathTestShapes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <limits>

using K = GR_Constants;
using P = GR_Point2d;

namespace {

// Symmetric about x = 200. At 0.5 it passes through ((0 + 300 + 900 + 400) / 8, (600 + 600) / 8) =
// (200, 150), a value several tests rely on.
GR_Bezier2d BigCubic()
{
    return GR_Bezier2d(P(0, 0), P(100, 200), P(300, 200), P(400, 0));
}

} // namespace

TEST(GR_Bezier2d, default_segment_is_a_closed_cubic_over_zero_to_one)
{
    const GR_Bezier2d b;
    EXPECT_EQ(b.m_degree, 3u);
    EXPECT_EQ(b.m_startParam, 0.0);
    EXPECT_EQ(b.m_endParam, 1.0);
    EXPECT_EQ(b.m_startKind, K::kClosed);
    EXPECT_EQ(b.m_endKind, K::kClosed);
}

TEST(GR_Bezier2d, evaluates_points_lines_and_cubics_by_de_casteljau)
{
    GR_Bezier2d point;
    point.m_degree = 0;
    point.m_points[0] = P(3, 4);
    // A curve of degree 0 is a single point, so the parameter has no influence.
    EXPECT_EQ(point.Evaluate(0.7), P(3, 4));
    const GR_Bezier2d line(P(0, 0), P(10, 20));
    EXPECT_EQ(line.Evaluate(0.25), P(2.5, 5));
    const GR_Bezier2d c = BigCubic();
    EXPECT_EQ(c.Evaluate(0.5), P(200, 150));
    EXPECT_EQ(c.Evaluate(0), P(0, 0));
    EXPECT_EQ(c.Evaluate(1), P(400, 0));
}

TEST(GR_Bezier2d, control_box_is_rounded_outward_to_the_grid_and_keeps_end_kinds)
{
    // The coordinates lie just off the grid: 0.0001 must go down to 0 and 9.9999 up to 10, so the
    // box still contains the curve. The 5 is already on the grid and stays.
    GR_Bezier2d b(P(0.0001, 0.0001), P(5, 9.9999));
    b.m_endKind = K::kOpen;
    const GR_Box2d& box = b.GetBoxRef();
    EXPECT_EQ(box.m_min, P(0, 0));
    EXPECT_EQ(box.m_max.x, 5.0);
    EXPECT_EQ(box.m_max.y, 10.0);
    EXPECT_EQ(box.m_kind[GR_Box2d::kMinX], K::kClosed);
    // The line ends at its largest x, so the open end shows up as an open right side.
    EXPECT_EQ(box.m_kind[GR_Box2d::kMaxX], K::kOpen);
}

TEST(GR_Bezier2d, split_and_truncate_map_into_the_source_parameters)
{
    GR_Bezier2d b = BigCubic();
    b.m_startParam = 0.25;
    b.m_endParam = 0.75;
    GR_Bezier2d l, r;
    // The cut is given in the piece's own 0 to 1 range: 0.5 maps to 0.25 + 0.5 * (0.75 - 0.25) =
    // 0.5 of the source.
    b.Split(0.5, l, r);
    EXPECT_EQ(l.m_startParam, 0.25);
    EXPECT_EQ(l.m_endParam, 0.5);
    EXPECT_EQ(r.m_startParam, 0.5);
    EXPECT_EQ(r.m_endParam, 0.75);
    EXPECT_EQ(l.Last(), b.Evaluate(0.5));
    EXPECT_EQ(r.First(), b.Evaluate(0.5));

    GR_Bezier2d t1 = BigCubic(), t2 = BigCubic();
    t1.m_startKind = t1.m_endKind = K::kOpen;
    // The bounds may come in either order. The new ends are closed although the old ones were
    // open.
    t1.Truncate(0.8, 0.2);
    t2.Truncate(0.2, 0.8);
    EXPECT_DOUBLE_EQ(t1.m_startParam, 0.2);
    EXPECT_DOUBLE_EQ(t1.m_endParam, 0.8);
    EXPECT_EQ(t1.m_startKind, K::kClosed);
    EXPECT_EQ(t1.m_endKind, K::kClosed);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t1.m_points[i], t2.m_points[i]);
    EXPECT_NEAR(t1.First().x, BigCubic().Evaluate(0.2).x, 1e-9);
    EXPECT_NEAR(t1.Last().y, BigCubic().Evaluate(0.8).y, 1e-9);
}

TEST(GR_Bezier2d, degree_changes_keep_the_curve_or_its_ends)
{
    GR_Bezier2d q(P(0, 0), P(1, 2), P(4, 0));
    GR_Bezier2d raised = q;
    // Raising the degree describes the same curve with one more control point, so sampled points
    // must agree and lowering it again recovers (1, 2).
    raised.IncrementDegree(1);
    ASSERT_EQ(raised.m_degree, 3u);
    for (double t : {0.1, 0.5, 0.9}) {
        EXPECT_NEAR(raised.Evaluate(t).x, q.Evaluate(t).x, 1e-12);
        EXPECT_NEAR(raised.Evaluate(t).y, q.Evaluate(t).y, 1e-12);
    }
    raised.DecrementDegree(1);
    ASSERT_EQ(raised.m_degree, 2u);
    EXPECT_NEAR(raised.m_points[1].x, 1.0, 1e-12);
    EXPECT_NEAR(raised.m_points[1].y, 2.0, 1e-12);

    GR_Bezier2d toLine = q;
    // A line cannot follow the quadratic's bend, so just the two end points survive.
    toLine.DecrementDegree(1);
    EXPECT_EQ(toLine.m_degree, 1u);
    EXPECT_EQ(toLine.m_points[1], P(4, 0));

    GR_Bezier2d c(P(0, 0), P(1, 1), P(2, 1), P(3, 0));
    c.DecrementDegree(1);
    // The quadratic's middle point is (3 * p1 - p0 + 3 * p2 - p3) / 4, here (3 - 0 + 6 - 3) / 4 =
    // 1.5 in both x and y.
    EXPECT_DOUBLE_EQ(c.m_points[1].x, (3.0 * 1 - 0 + 3.0 * 2 - 3) / 4);
    EXPECT_DOUBLE_EQ(c.m_points[1].y, (3.0 + 3.0) / 4);
}

TEST(GR_Bezier2d, straighten_accepts_only_exact_inner_points_between_the_ends)
{
    GR_Bezier2d on(P(0, 0), P(1, 1), P(2, 2));
    EXPECT_TRUE(on.Straighten());
    EXPECT_EQ(on.m_degree, 1u);
    EXPECT_EQ(on.m_points[1], P(2, 2));
    // Collinearity is tested without tolerance: a deviation of 1e-12 is enough to refuse.
    GR_Bezier2d off(P(0, 0), P(1, 1 + 1e-12), P(2, 2));
    EXPECT_FALSE(off.Straighten());
    // (3, 3) is on the infinite line but past the end (2, 2), so replacing the curve by a line
    // would lose the stretch beyond it. The refused curve keeps its degree.
    GR_Bezier2d outside(P(0, 0), P(3, 3), P(2, 2));
    EXPECT_FALSE(outside.Straighten());
    EXPECT_EQ(outside.m_degree, 2u);
}

TEST(GR_Bezier2d, tangents_follow_the_curve_even_with_a_doubled_control_point)
{
    // With the first two control points equal, the derivative at the start is zero. The tangent
    // must still point into the curve, towards (300, 200).
    GR_Bezier2d b(P(0, 0), P(0, 0), P(300, 200), P(400, 0));
    const GR_Vector2d from = b.GetFromTangent();
    EXPECT_FALSE(from.IsZero());
    EXPECT_GT(from.x, 0);
    EXPECT_GT(from.y, 0);
    GR_Bezier2d small(P(0, 0), P(1, 2), P(2, 2), P(3, 0));
    // For a curve this small, both tangents are the chord from the first to the last point.
    EXPECT_EQ(small.GetFromTangent(), GR_Vector2d(3, 0));
    EXPECT_EQ(small.GetToTangent(), GR_Vector2d(3, 0));
}

TEST(GR_Bezier2d, evaluate_and_round_snaps_and_reports_one_sided_directions)
{
    const GR_Bezier2d b = BigCubic();
    GR_Segment2d::PointInfo mid, start, end;
    b.EvaluateAndRound(0.5, mid);
    b.EvaluateAndRound(0.0, start);
    b.EvaluateAndRound(1.0, end);
    EXPECT_EQ(mid.m_point, P(200, 150));
    // m_backward looks back along the curve and m_forward ahead, so on a curve running to the
    // right their x signs differ. At an end, the side without curve has a zero vector.
    EXPECT_LT(mid.m_backward.x, 0);
    EXPECT_GT(mid.m_forward.x, 0);
    EXPECT_TRUE(start.m_backward.IsZero());
    EXPECT_FALSE(start.m_forward.IsZero());
    EXPECT_TRUE(end.m_forward.IsZero());
    EXPECT_FALSE(end.m_backward.IsZero());
    for (double x : {0.0, 0.1234, 0.5, 0.77, 1.0}) {
        GR_Segment2d::PointInfo info;
        b.EvaluateAndRound(x, info);
        // The point is snapped to the grid and may move by up to one unit, whereas the parameter
        // is returned exactly as given.
        EXPECT_TRUE(OnGrid(info.m_point.x) && OnGrid(info.m_point.y)) << x;
        EXPECT_NEAR(info.m_point.x, b.Evaluate(x).x, 1.0);
        EXPECT_EQ(info.m_param, x);
    }
}

TEST(GR_Bezier2d, classifies_cubic_shapes)
{
    // The ends are fixed at (0, 0) and (1, 0), so the two inner control points alone decide the
    // shape.
    struct Row
    {
        P p1, p2;
        int expected;
        const char* name;
    };
    const Row rows[] = {
        {{0.25, 0.5}, {1.25, -0.5}, 1, "one inflection"}, {{0.6, 1.2}, {0.4, 1.2}, 2, "two inflections"},
        {{1.25, 2.5}, {-0.25, 2.5}, 4, "loop"},           {{1, 2}, {0, 2}, 4, "exact cusp rounds to a loop"},
        {{0, 1}, {1, 1}, 0, "parallel end tangents"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(GR_Bezier2d(P(0, 0), r.p1, r.p2, P(1, 0)).GetCurveCharacteristic(), r.expected) << r.name;
    EXPECT_EQ(GR_Bezier2d(P(0, 0), P(1, 1), P(2, 1), P(3, 0)).GetCurveCharacteristic(), 0);
    EXPECT_EQ(GR_Bezier2d(P(0, 0), P(1, 5), P(2, 0)).GetCurveCharacteristic(), 0);
}

TEST(GR_Bezier2d, closest_point_improves_only_on_strictly_closer_finds)
{
    const GR_Bezier2d b = BigCubic();
    double best = 1e300, param = -1;
    EXPECT_TRUE(b.GetClosestPoint(P(200, 160), best, param));
    EXPECT_NEAR(param, 0.5, 0.01);
    // best is a squared distance: the nearest point (200, 150) is 10 units away, which gives about
    // 100.
    EXPECT_NEAR(best, 100.0, 1.0);
    // best also acts as the bound to beat. At 1.0 nothing on the curve is closer, so both
    // arguments keep their values.
    double tight = 1.0, untouched = -7;
    EXPECT_FALSE(b.GetClosestPoint(P(200, 160), tight, untouched));
    EXPECT_EQ(tight, 1.0);
    EXPECT_EQ(untouched, -7);
    double nanBest = 1e300, nanParam = -1;
    // Comparisons with NaN are false, so no candidate can count as closer.
    EXPECT_FALSE(b.GetClosestPoint(P(std::numeric_limits<double>::quiet_NaN(), 0), nanBest, nanParam));
}

TEST(GR_Bezier2d, derivative_is_the_hodograph)
{
    GR_Bezier2d d;
    BigCubic().GetDerivative(d);
    EXPECT_EQ(d.m_degree, 2u);
    // The control points are 3 * (p[i + 1] - p[i]): the first is 3 * (100, 200) and the last 3 *
    // (100, -200).
    EXPECT_EQ(d.m_points[0], P(300, 600));
    EXPECT_EQ(d.m_points[2], P(300, -600));
    GR_Bezier2d point, dp;
    point.m_degree = 0;
    point.m_points[0] = P(5, 5);
    point.GetDerivative(dp);
    EXPECT_EQ(dp.m_points[0], P(0, 0));
}

TEST(GR_Bezier2d, huge_coordinates_do_not_exhaust_the_stack)
{
    // Squaring such a coordinate overflows a double to infinity, so subdivision that waits for a
    // length or flatness to become small needs another bound to end.
    const double big = 1e300;
    GR_Bezier2d b(P(-big, 0), P(0, big), P(big, big), P(big, -big));
    GR_Segment2d::PointInfo info;
    b.EvaluateAndRound(0.3, info);
    std::vector<GR_Segment2d::Intersection> out;
    b.GetIntersections(GR_Segment2d(P(0, -big), P(0, big)), out);
    // Uses the same vector as the line search, so the size check below covers both: one crossing
    // with the line, none with itself.
    b.GetIntersections(out);
    double best = std::numeric_limits<double>::infinity(), param = 0;
    const bool found = b.GetClosestPoint(P(1, 1), best, param);
    // Every call comes back with bounded, meaningful output: the curve crosses
    // the vertical line once and does not cross itself.
    EXPECT_TRUE(info.m_point.IsFinite());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_GT(out[0].m_first.m_param, 0.0);
    EXPECT_LT(out[0].m_first.m_param, 1.0);
    // Either answer is accepted for the closest point here; the parameter range is checked if one
    // was found.
    if (found) {
        EXPECT_GE(param, 0.0);
        EXPECT_LE(param, 1.0);
    }
}

TEST(GR_Bezier2d, evaluation_is_reentrant_across_threads)
{
    const GR_Bezier2d a = BigCubic();
    const GR_Bezier2d b(P(-5, 7), P(30, -40), P(90, 80), P(120, 3));
    std::vector<P> expectA, expectB;
    for (int i = 0; i <= 2000; ++i) {
        // The reference values are computed before a thread starts, so they cannot be disturbed by
        // concurrent calls.
        expectA.push_back(a.Evaluate(i / 2000.0));
        expectB.push_back(b.Evaluate(i / 2000.0));
    }
    std::atomic<int> mismatches{0};
    // Each thread evaluates a different curve and compares for exact equality, so scratch storage
    // shared between calls would show up as a mismatch. The counter is atomic because both threads
    // may raise it.
    auto work = [&](const GR_Bezier2d& c, const std::vector<P>& expect) {
        for (int round = 0; round < 50; ++round)
            for (int i = 0; i <= 2000; ++i)
                if (c.Evaluate(i / 2000.0) != expect[std::size_t(i)])
                    ++mismatches;
    };
    // std::thread copies its arguments; cref passes the curve and the expected points by
    // reference, which holds because both outlive the joins below.
    std::thread t1(work, std::cref(a), std::cref(expectA));
    std::thread t2(work, std::cref(b), std::cref(expectB));
    t1.join();
    t2.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(GR_Bezier2d, closest_point_agrees_with_dense_sampling)
{
    const GR_Bezier2d b(P(-5, 7), P(300, -400), P(90, 800), P(620, 30));
    for (const P& p : {P(0, 0), P(200, 200), P(700, 100), P(300, -300), P(150, 150)}) {
        double best = 1e300, param = -1;
        ASSERT_TRUE(b.GetClosestPoint(p, best, param));
        double sampled = 1e300;
        // The smallest of 20001 sampled distances serves as an independent reference for the
        // search.
        for (int i = 0; i <= 20000; ++i)
            sampled = std::fmin(sampled, (b.Evaluate(i / 20000.0) - p).Length());
        // Chords of pieces below the flatness limit stay within a unit of the curve.
        EXPECT_NEAR(std::sqrt(best), sampled, 1.0);
        // The curve at the returned parameter gets a wider tolerance than the distance itself,
        // since the parameter is found on a chord and its curve point can lie slightly elsewhere.
        EXPECT_NEAR((b.Evaluate(param) - p).Length(), sampled, 1.5);
    }
}
