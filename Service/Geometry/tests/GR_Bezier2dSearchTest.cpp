/*
 * Tests the searches of GR_Bezier2d: crossings with lines, other curves and the curve itself,
 * directed crossing counts, and the nearest hit or gap relative to a limit. Searches deliver
 * Intersection records whose m_first describes the curve the method is called on. The limit
 * searches also take such a record as input, to be improved or left alone. Expected values come
 * from simple geometry or from dense sampling of the curve.
 */
#include "Service/Geometry/GR_Bezier2d.h"

#include <gtest/gtest.h>

#include <cmath>

using K = GR_Constants;
using P = GR_Point2d;
using I = GR_Segment2d::Intersection;

namespace {

// The inner control points overshoot each other in x, which makes the curve cross itself. With k =
// 400 they are (500, 1000) and (-100, 1000), and the top is at y = 750.
GR_Bezier2d Loop(double k = 400)
{
    return GR_Bezier2d(P(0, 0), P(1.25 * k, 2.5 * k), P(-0.25 * k, 2.5 * k), P(k, 0));
}

// Builds a record in which just the first parameter is set. It serves both as a limit and as the
// starting value of a result.
I LimitAt(double param)
{
    I r;
    r.m_first.m_param = param;
    return r;
}

// Turns down every candidate, to show that the gap search obeys the test's verdict.
struct RejectAll : GR_Bezier2d::GapTest
{
    bool IsValid(I&) const override { return false; }
};

} // namespace

TEST(GR_Bezier2d_Search, line_through_a_loop_yields_crossings_in_curve_order)
{
    const GR_Bezier2d c = Loop();
    const double y = 250;
    std::vector<I> out;
    const int n = c.GetIntersections(GR_Segment2d(P(-1000, y), P(1000, y)), out);
    // Count sign changes of the curve's height against the line by dense sampling.
    int expected = 0;
    // At y = 250 the loop is crossed once on the way up and once on the way down, so the sampling
    // counts 2.
    for (int i = 0; i < 20000; ++i)
        if ((c.Evaluate(i / 20000.0).y - y) * (c.Evaluate((i + 1) / 20000.0).y - y) < 0)
            ++expected;
    EXPECT_EQ(n, expected);
    ASSERT_EQ(out.size(), std::size_t(n));
    for (std::size_t i = 1; i < out.size(); ++i)
        EXPECT_LT(out[i - 1].m_first.m_param, out[i].m_first.m_param);
    // The reported point must lie on the line almost exactly, while the curve at the reported
    // parameter may be up to 2 units away.
    for (const I& r : out) {
        EXPECT_NEAR(r.m_first.m_point.y, y, 1e-9);
        EXPECT_NEAR(c.Evaluate(r.m_first.m_param).y, y, 2.0);
    }
}

TEST(GR_Bezier2d_Search, line_along_a_line_gives_the_ends_of_the_shared_stretch)
{
    std::vector<I> out;
    // The overlap runs from x = 5 to x = 10, which are parameters 0.5 and 1.0 of the first line;
    // the segment's far end at 20 lies beyond it.
    EXPECT_EQ(GR_Bezier2d(P(0, 0), P(10, 0)).GetIntersections(GR_Segment2d(P(5, 0), P(20, 0)), out), 2);
    EXPECT_DOUBLE_EQ(out[0].m_first.m_param, 0.5);
    EXPECT_DOUBLE_EQ(out[1].m_first.m_param, 1.0);
}

TEST(GR_Bezier2d_Search, touching_boxes_meet_only_at_closed_ends)
{
    GR_Bezier2d a(P(0, 0), P(10, 0));
    const GR_Bezier2d b(P(10, 0), P(10, 10));
    std::vector<I> out;
    EXPECT_EQ(a.GetIntersections(b, out), 1);
    a.m_endKind = K::kOpen;
    // The curve's box carries the end kinds, so a direct write to m_endKind has to be followed by
    // Invalidate before the next search.
    a.Invalidate();
    out.clear();
    EXPECT_EQ(a.GetIntersections(b, out), 0);
}

TEST(GR_Bezier2d_Search, loop_reports_its_crossing_once_and_other_shapes_none)
{
    std::vector<I> out;
    const GR_Bezier2d loop = Loop();
    ASSERT_GE(loop.GetIntersections(out), 1);
    const I& r = out[0];
    // One record describes a self-crossing with two different parameters of the same curve, whose
    // points must nearly coincide.
    EXPECT_NE(r.m_first.m_param, r.m_second.m_param);
    const P p1 = loop.Evaluate(r.m_first.m_param);
    const P p2 = loop.Evaluate(r.m_second.m_param);
    EXPECT_NEAR(p1.x, p2.x, 4.0);
    EXPECT_NEAR(p1.y, p2.y, 4.0);
    for (const I& rec : out) // the halves' common point never counts
        EXPECT_NE(rec.m_first.m_param, 0.5);

    out.clear();
    // A plain arch, whose x rises throughout, cannot meet itself.
    EXPECT_EQ(GR_Bezier2d(P(0, 0), P(100, 400), P(300, 400), P(400, 0)).GetIntersections(out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(GR_Bezier2d_Search, ray_through_a_snapped_cut_point_counts_one_full_crossing)
{
    // Evenly spaced control points make y = 300t - 150, so the ray along y = 0 meets the curve
    // exactly at its halfway cut. Both halves touch the ray there, yet together they must count as
    // one crossing.
    const GR_Bezier2d c(P(0, -150), P(0, -50), P(0, 50), P(0, 150));
    bool touched = false;
    // Starts above the valid range of 0 to 1, so the first hit replaces it. It is measured along
    // the ray: x = 0 lies 10 of 20 units along, giving 0.5.
    double minParam = 2.0;
    EXPECT_EQ(c.RecursiveCountDirectedIntersections(GR_Segment2d(P(-10, 0), P(10, 0)), touched, minParam), 4);
    EXPECT_FALSE(touched);
    EXPECT_DOUBLE_EQ(minParam, 0.5);
    // The same curve run downwards gives the same count with the opposite sign.
    const GR_Bezier2d down(P(0, 150), P(0, 50), P(0, -50), P(0, -150));
    EXPECT_EQ(down.RecursiveCountDirectedIntersections(GR_Segment2d(P(-10, 0), P(10, 0)), touched, minParam), -4);
    // A ray that starts on the curve scores half of a full crossing, sets touched and lowers
    // minParam to 0.
    EXPECT_EQ(down.RecursiveCountDirectedIntersections(GR_Segment2d(P(0, 0), P(10, 0)), touched, minParam), -2);
    EXPECT_TRUE(touched);
    EXPECT_DOUBLE_EQ(minParam, 0.0);
}

TEST(GR_Bezier2d_Search, nearest_intersection_before_and_after_a_limit)
{
    const GR_Bezier2d line(P(0, 0), P(400, 0));
    const GR_Bezier2d wave(P(50, -100), P(150, 300), P(250, -300), P(350, 120));
    std::vector<I> all;
    ASSERT_EQ(line.GetIntersections(wave, all), 3);

    // The maximum search starts from -1, below every valid parameter, so that a real hit counts as
    // an improvement.
    I result = LimitAt(-1);
    EXPECT_FALSE(line.GetMaxIntersection(wave, LimitAt(0.0), result)); // limit at the start
    // Just below the third crossing, the largest remaining parameter is that of the second; the
    // limit itself is excluded.
    EXPECT_TRUE(line.GetMaxIntersection(wave, LimitAt(all[2].m_first.m_param), result));
    EXPECT_DOUBLE_EQ(result.m_first.m_param, all[1].m_first.m_param);

    // The minimum search mirrors this with a start of 10, above every valid parameter.
    result = LimitAt(10);
    EXPECT_TRUE(line.GetMinIntersection(wave, LimitAt(all[0].m_first.m_param), result));
    EXPECT_DOUBLE_EQ(result.m_first.m_param, all[1].m_first.m_param);

    // Nothing follows the last crossing, so the call fails and the result keeps its starting
    // value.
    I untouched = LimitAt(10);
    EXPECT_FALSE(line.GetMinIntersection(wave, LimitAt(all[2].m_first.m_param), untouched));
    EXPECT_EQ(untouched.m_first.m_param, 10);
}

TEST(GR_Bezier2d_Search, gaps_within_the_distance_pass_through_the_test)
{
    const GR_Bezier2d line(P(0, 0), P(100, 0));
    const GR_Bezier2d above(P(0, 10), P(50, -9), P(100, 10)); // lowest 0.5 at the middle
    const GR_Bezier2d::GapTest acceptAll;
    // The limit of 2 used below lies past the end of the curve, so it rules out no candidate.
    I result = LimitAt(-1);
    // The curves stay 0.5 apart at the closest, so a distance of 0 finds nothing and a distance of
    // 1 does.
    EXPECT_FALSE(line.GetMaxGap(above, LimitAt(2), 0.0, acceptAll, result));
    EXPECT_TRUE(line.GetMaxGap(above, LimitAt(2), 1.0, acceptAll, result));
    EXPECT_GT(result.m_gapDistance, 0.0);
    EXPECT_LE(result.m_gapDistance, 1.0);
    EXPECT_NEAR(result.m_first.m_param, 0.5, 0.1);
    I rejected = LimitAt(-1);
    EXPECT_FALSE(line.GetMaxGap(above, LimitAt(2), 1.0, RejectAll(), rejected));
    EXPECT_EQ(rejected.m_first.m_param, -1);
}
