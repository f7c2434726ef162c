/*
 * Checks that curves turn into polylines that stay close to them, end where they end and keep to a
 * bounded number of points, first for single curves and then for paths of several. The scale is
 * given at construction and closeness is judged in scaled units, so a larger scale yields a finer
 * polyline. Points can be had in two ways: Discretize puts them all in a list, while Init followed
 * by repeated GetNextPoint calls hands them out singly until it returns false. For paths, the
 * tests require both ways to give the same points.
 */
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_BezierPath2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using K = GR_Constants;
using P = GR_Point2d;

namespace {

// Takes the smallest distance from p to any segment, using the projection onto the segment clamped
// to its ends. A line of fewer than two points gives 1e300, which fails any closeness check.
double DistanceToPolyline(const P& p, const std::vector<P>& line)
{
    double best = 1e300;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const GR_Vector2d d = line[i] - line[i - 1];
        const double l = d.LengthSq();
        // A zero-length segment is treated as its start point, which avoids dividing by zero.
        double t = l > 0 ? (p - line[i - 1]).Dot(d) / l : 0.0;
        t = std::fmin(1.0, std::fmax(0.0, t));
        best = std::fmin(best, (p - (line[i - 1] + d * t)).Length());
    }
    return best;
}

} // namespace

TEST(GR_BezierDiscretizer, line_yields_its_closed_end_points)
{
    const GR_BezierDiscretizer disc(1.0);
    GR_Bezier2d line(P(0, 0), P(100, 0));
    std::vector<P> out;
    EXPECT_EQ(disc.Discretize(line, out), 2);
    EXPECT_EQ(out[0], P(0, 0));
    EXPECT_EQ(out[1], P(100, 0));
    // An open end is left out of the output, so the count drops from 2 to 1 and the list begins
    // with the far end.
    line.m_startKind = K::kOpen;
    out.clear();
    EXPECT_EQ(disc.Discretize(line, out), 1);
    EXPECT_EQ(out[0], P(100, 0));
}

TEST(GR_BezierDiscretizer, small_segments_give_only_their_end_points)
{
    const GR_BezierDiscretizer disc(1.0);
    std::vector<P> out;
    EXPECT_EQ(disc.Discretize(GR_Bezier2d(P(0, 0), P(0.1, 0.1), P(0.3, 0.1), P(0.4, 0)), out), 2);
    EXPECT_EQ(out[1], P(0.4, 0));
}

TEST(GR_BezierDiscretizer, size_just_above_the_limit_runs_with_two_steps)
{
    const GR_BezierDiscretizer disc(1.0);
    // At t = 0.5 the weights 1, 3, 3, 1 over 8 give x = (3 + 1) / 8 = 0.5 and y = (3 + 3) / 8 =
    // 0.75, the middle point expected below.
    GR_Bezier2d c(P(0, 0), P(0, 1), P(1, 1), P(1, 0));
    c.m_endKind = K::kOpen;
    std::vector<P> out;
    // Two steps give the start, the middle and the end. The stepped point at (1, 0) is expected
    // although the end is open, unlike the open start of the line above.
    ASSERT_EQ(disc.Discretize(c, out), 3);
    EXPECT_EQ(out[0], P(0, 0));
    EXPECT_NEAR(out[1].x, 0.5, 1e-12);
    EXPECT_NEAR(out[1].y, 0.75, 1e-12);
    EXPECT_NEAR(out[2].x, 1.0, 1e-12);
    EXPECT_NEAR(out[2].y, 0.0, 1e-12);
}

TEST(GR_BezierDiscretizer, straight_cubic_coarsens_back_to_its_ends)
{
    for (double scale : {1.0, 10.0, 1000.0}) {
        const GR_BezierDiscretizer disc(scale);
        std::vector<P> out;
        // Evenly spaced control points make x = 300t, a straight line at constant speed, so
        // interior points add nothing and must be dropped at every scale.
        EXPECT_EQ(disc.Discretize(GR_Bezier2d(P(0, 0), P(100, 0), P(200, 0), P(300, 0)), out), 2) << scale;
        EXPECT_NEAR(out.back().x, 300, 1e-9);
    }
}

TEST(GR_BezierDiscretizer, quadratic_matches_its_raised_cubic)
{
    const GR_BezierDiscretizer disc(2.0);
    const GR_Bezier2d q(P(0, 0), P(50, 100), P(100, 0));
    GR_Bezier2d c = q;
    // Raising the degree keeps the shape and moves the control points to about (33.3, 66.7) and
    // (66.7, 66.7). Both forms must then give equal points, compared with == and no explicit
    // tolerance.
    c.IncrementDegree(1);
    std::vector<P> a, b;
    disc.Discretize(q, a);
    disc.Discretize(c, b);
    EXPECT_EQ(a, b);
}

TEST(GR_BezierDiscretizer, polyline_follows_the_curve_within_the_flatness)
{
    // The usual cubic approximation of a quarter circle of radius 100.
    const GR_Bezier2d arc(P(100, 0), P(100, 55.22847498), P(55.22847498, 100), P(0, 100));
    for (double scale : {0.5, 1.0, 4.0}) {
        const GR_BezierDiscretizer disc(scale);
        std::vector<P> out;
        const int n = disc.Discretize(arc, out);
        EXPECT_GT(n, 4) << scale;
        EXPECT_EQ(out.front(), arc.First());
        EXPECT_EQ(out.back(), arc.Last());
        // Distances are multiplied by the scale before the test, so the polyline may stray 2 units
        // at scale 0.5 but just 0.25 at scale 4.
        for (int i = 0; i <= 200; ++i)
            EXPECT_LT(DistanceToPolyline(arc.Evaluate(i / 200.0), out) * scale, 1.0) << scale;
    }
    std::vector<P> coarse, fine;
    GR_BezierDiscretizer(0.5).Discretize(arc, coarse);
    GR_BezierDiscretizer(4.0).Discretize(arc, fine);
    EXPECT_LT(coarse.size(), fine.size());
}

TEST(GR_BezierDiscretizer, reads_points_once_per_init)
{
    GR_BezierDiscretizer disc(1.0);
    EXPECT_EQ(disc.Init(GR_Bezier2d(P(0, 0), P(10, 0))), 2);
    P p;
    EXPECT_TRUE(disc.GetNextPoint(p));
    EXPECT_TRUE(disc.GetNextPoint(p));
    EXPECT_EQ(p, P(10, 0));
    EXPECT_FALSE(disc.GetNextPoint(p));
    // Asking again after the end must keep returning false; a new Init is what starts the points
    // over.
    EXPECT_FALSE(disc.GetNextPoint(p));
    disc.Init(GR_Bezier2d(P(0, 0), P(10, 0)));
    EXPECT_TRUE(disc.GetNextPoint(p));
}

TEST(GR_BezierDiscretizer, thresholds_replace_all_three_defaults)
{
    const GR_Bezier2d arc(P(100, 0), P(100, 55.22847498), P(55.22847498, 100), P(0, 100));
    const double loose[3] = {5.0, 20.0, 40.0};
    std::vector<P> byDefault, byLoose;
    GR_BezierDiscretizer(1.0).Discretize(arc, byDefault);
    // The three thresholds are passed as one array. Larger values than the defaults must leave
    // fewer points on the same arc.
    GR_BezierDiscretizer(1.0, loose).Discretize(arc, byLoose);
    EXPECT_LT(byLoose.size(), byDefault.size());
}

TEST(GR_BezierDiscretizer, degenerate_input_terminates_with_bounded_output)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const GR_BezierDiscretizer disc(1.0);
    // The list is not cleared between the four calls, so the limit at the end covers their output
    // together.
    std::vector<P> out;
    disc.Discretize(GR_Bezier2d(P(0, 0), P(nan, 1), P(2, 2), P(3, 0)), out);
    disc.Discretize(GR_Bezier2d(P(0, 0), P(inf, 1), P(2, 2), P(3, 0)), out);
    disc.Discretize(GR_Bezier2d(P(5, 5), P(5, 5), P(5, 5), P(5, 5)), out);
    // A cusp whose chords collapse keeps the test distance undefined.
    disc.Discretize(GR_Bezier2d(P(0, 0), P(1000, 0), P(-1000, 0), P(0, 0)), out);
    EXPECT_LT(out.size(), std::size_t(5) << GR_BezierDiscretizer::kMaxHalvings);
}

TEST(GR_BezierPathDiscretizer, a_joint_point_appears_once_and_the_last_knot_ends_the_list)
{
    GR_BezierPath2d path;
    path.Append(GR_Bezier2d(P(0, 0), P(100, 0)));
    path.Append(GR_Bezier2d(P(100, 0), P(100, 100)));
    GR_BezierPathDiscretizer disc(1.0);
    // The point already in the list must survive: Discretize adds to the list and returns how many
    // points it added, here 3 and not 4, because the joint at (100, 0) appears once.
    std::vector<P> out{P(-1, -1)};
    EXPECT_EQ(disc.Discretize(path, out), 3);
    EXPECT_EQ(out, (std::vector<P>{P(-1, -1), P(0, 0), P(100, 0), P(100, 100)}));

    disc.Init(path);
    std::vector<P> streamed;
    for (P p; disc.GetNextPoint(p);)
        streamed.push_back(p);
    EXPECT_EQ(streamed, std::vector<P>(out.begin() + 1, out.end()));
    EXPECT_FALSE(disc.GetNextPoint(*streamed.data()));
}

TEST(GR_BezierPathDiscretizer, curved_paths_stream_the_points_they_discretize)
{
    GR_BezierPath2d path;
    path.Append(GR_Bezier2d(P(0, 0), P(30, 60), P(60, -60), P(90, 0)));
    path.Append(GR_Bezier2d(P(90, 0), P(120, 40), P(150, 0)));
    const double values[] = {0.1, 0.5, 0.9};
    GR_BezierPathDiscretizer disc(4.0, values);
    std::vector<P> all;
    const int n = disc.Discretize(path, all);
    ASSERT_GT(n, 4);
    EXPECT_EQ(all.back(), P(150, 0));
    // Init on an object that has just run Discretize must start again from the path's first point.
    disc.Init(path);
    std::vector<P> streamed;
    for (P p; disc.GetNextPoint(p);)
        streamed.push_back(p);
    EXPECT_EQ(streamed, all);
}

TEST(GR_BezierPathDiscretizer, a_path_of_fewer_than_two_knots_gives_nothing)
{
    const GR_BezierPath2d empty;
    GR_BezierPathDiscretizer disc(1.0);
    std::vector<P> out;
    EXPECT_EQ(disc.Discretize(empty, out), 0);
    EXPECT_TRUE(out.empty());
    // Init on an empty path must leave nothing to read, also when the object has been used before.
    disc.Init(empty);
    P p;
    EXPECT_FALSE(disc.GetNextPoint(p));
}
