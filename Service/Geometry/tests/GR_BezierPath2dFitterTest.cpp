/*
 * Checks the fitting of a chain of cubics to the points of a path. The input is cut at its corners
 * into stretches, each stretch is fitted and split until it is close enough, and the cubics are
 * joined into the output path. Fit does all this in one call; PrepareStretches, FitStretch and
 * Output do it in that order as separate steps, so that stretches can run on several threads. The
 * fitter keeps the prepared points between these steps, and the last part of the file requires
 * both routes to give equal paths.
 */
#include "Service/Geometry/GR_BezierPath2dFitter.h"

#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_PathAccess_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <numbers>
#include <thread>
#include <vector>

namespace {
using Fitter = GR_BezierPath2dFitter;

// The settings every caller in the program uses, with a chosen tolerance.
Fitter MakeFitter(double tolerance, double cornerAngle = 100.0,
                  Fitter::CornerDetection corners = Fitter::eCornerDetection,
                  Fitter::TangentOptimization tangents = Fitter::eNoTangentOptimization,
                  Fitter::Method method = Fitter::eRecursive)
{
    return Fitter(tolerance, 3, method, Fitter::eChordLength, corners, Fitter::eLinearInterpolation, tangents, 3,
                  cornerAngle);
}

// Each vertex becomes a knot of its own, so the path is a chain of straight segments.
GR_BezierPath2d FitterPolyline(std::vector<GR_Point2d> const& points)
{
    GR_BezierPath2d path;
    for (GR_Point2d const& p : points)
        GR_PathAccess::AppendVertex(path, p);
    return path;
}

// Collects the points where segments meet and leaves out the control points between them: a single
// cubic has four points but gives two knots.
std::vector<GR_Point2d> Knots(GR_BezierPath2d const& path)
{
    std::vector<GR_Point2d> out;
    for (int k = 0; k < GR_PathAccess::KnotCount(path); ++k)
        out.push_back(GR_PathAccess::Point(path, GR_PathAccess::KnotIndex(path, k)));
    return out;
}

// An L: right along y = 0 from x = 0 to 100, then up along x = 100 to y = 100.
std::vector<GR_Point2d> LShape()
{
    std::vector<GR_Point2d> pts;
    for (int i = 0; i <= 100; ++i)
        pts.emplace_back(i, 0);
    // Starts at 1 because the first loop has already added (100, 0). The shape has 201 points and
    // the corner occurs once, at index 100.
    for (int i = 1; i <= 100; ++i)
        pts.emplace_back(100, i);
    return pts;
}

bool HasKnotNear(GR_BezierPath2d const& path, GR_Point2d const& p, double tol)
{
    for (GR_Point2d const& k : Knots(path))
        if ((k - p).Length() <= tol)
            return true;
    return false;
}
} // namespace

TEST(GR_BezierPath2dFitter, gives_nothing_for_one_point_and_a_straight_segment_for_two_or_three)
{
    Fitter fitter = MakeFitter(1.0);
    GR_BezierPath2d out;
    // One point cannot make a segment, so the output stays empty.
    fitter.Fit(FitterPolyline({{5, 5}}), out, false);
    EXPECT_EQ(GR_PathAccess::PointCount(out), 0);

    // Linear interpolation off keeps the points as given.
    Fitter plain(1.0, 3, Fitter::eRecursive, Fitter::eChordLength, Fitter::eCornerDetection,
                 Fitter::eNoLinearInterpolation, Fitter::eNoTangentOptimization, 3, 100.0);
    for (auto const& pts : {std::vector<GR_Point2d>{{0, 0}, {1, 0}}, std::vector<GR_Point2d>{{0, 0}, {1, 1}, {2, 0}}}) {
        plain.Fit(FitterPolyline(pts), out, false);
        // Two points in the path mean one straight segment. With three input points the middle
        // one, (1, 1), is dropped and the segment runs from the first to the last.
        ASSERT_EQ(GR_PathAccess::PointCount(out), 2);
        EXPECT_EQ(GR_PathAccess::KnotCount(out), 2);
        EXPECT_EQ(GR_PathAccess::Point(out, 0), pts.front());
        EXPECT_EQ(GR_PathAccess::Point(out, 1), pts.back());
    }
}

TEST(GR_BezierPath2dFitter, fits_a_straight_run_of_points_to_one_cubic_on_the_line)
{
    std::vector<GR_Point2d> pts;
    for (int i = 0; i < 100; ++i)
        pts.emplace_back(i * 2.0, i * 1.0);
    Fitter fitter = MakeFitter(1.0);
    GR_BezierPath2d out;
    fitter.Fit(FitterPolyline(pts), out, false);
    ASSERT_EQ(GR_PathAccess::KnotCount(out), 2);
    ASSERT_EQ(GR_PathAccess::PointCount(out), 4);
    for (int i = 0; i < 4; ++i) {
        GR_Point2d p = GR_PathAccess::Point(out, i);
        // The input lies on x = 2y, so this difference is zero for a control point on the line.
        // The inner control points get a small margin, while the ends must match the input.
        EXPECT_NEAR(p.x - 2.0 * p.y, 0.0, 1e-3) << "control point " << i << " off the line";
    }
    EXPECT_EQ(GR_PathAccess::Point(out, 0), GR_Point2d(0, 0));
    EXPECT_EQ(GR_PathAccess::Point(out, 3), GR_Point2d(198, 99));
}

TEST(GR_BezierPath2dFitter, keeps_a_right_angle_as_a_corner_at_100_degrees_but_not_at_80)
{
    GR_BezierPath2d in = FitterPolyline(LShape());
    GR_BezierPath2d poly;
    std::vector<int> corners;

    Fitter at100 = MakeFitter(1.0, 100.0);
    at100.FindCorners(in, poly, corners);
    // The list holds both ends as well as the corner, hence 3 entries here and 2 when no corner is
    // found.
    ASSERT_EQ(corners.size(), 3u);
    // Corner numbers index the points of poly, which FindCorners fills, and not those of the input
    // path.
    EXPECT_EQ(GR_PathAccess::Point(poly, corners[1]), GR_Point2d(100, 0));
    GR_BezierPath2d out;
    at100.Fit(in, out, false);
    EXPECT_TRUE(HasKnotNear(out, GR_Point2d(100, 0), 1e-9));

    // The L has an angle of 90 degrees. It counts as a corner when it is below the limit, so 100
    // finds it and 80 does not.
    Fitter at80 = MakeFitter(1.0, 80.0);
    at80.FindCorners(in, poly, corners);
    EXPECT_EQ(corners.size(), 2u);
}

TEST(GR_BezierPath2dFitter, records_corners_apart_and_away_from_the_ends)
{
    // A zigzag with sharp teeth every 20 units.
    std::vector<GR_Point2d> pts;
    for (int i = 0; i <= 200; ++i) {
        int phase = i % 40;
        // Climbs for 20 points and falls for 20, so slopes of 1 and -1 meet in a right angle at
        // every turn, which is sharp enough for the 100 degree limit.
        pts.emplace_back(i, phase < 20 ? phase : 40 - phase);
    }
    Fitter fitter = MakeFitter(1.0);
    GR_BezierPath2d poly;
    std::vector<int> corners;
    fitter.FindCorners(FitterPolyline(pts), poly, corners);
    int n = GR_PathAccess::PointCount(poly);
    ASSERT_GE(corners.size(), 4u);
    EXPECT_EQ(corners.front(), 0);
    EXPECT_EQ(corners.back(), n - 1);
    // The loop leaves out the first and last entries, which are the path's ends. An interior
    // corner needs at least three points on either side and at least 4 index steps to the previous
    // interior corner.
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        EXPECT_GE(corners[i], 3);
        EXPECT_LE(corners[i], n - 4);
        if (i > 1) {
            EXPECT_GE(corners[i] - corners[i - 1], 4);
        }
    }
}

TEST(GR_BezierPath2dFitter, reports_corners_even_with_corner_detection_off)
{
    Fitter fitter = MakeFitter(1.0, 100.0, Fitter::eNoCornerDetection);
    GR_BezierPath2d poly;
    std::vector<int> corners;
    // Turning detection off does not affect FindCorners, which still reports both ends and the
    // right angle.
    fitter.FindCorners(FitterPolyline(LShape()), poly, corners);
    EXPECT_EQ(corners.size(), 3u);
}

TEST(GR_BezierPath2dFitter, stays_within_tolerance_on_a_curve_by_splitting)
{
    std::vector<GR_Point2d> pts;
    for (int i = 0; i <= 400; ++i) {
        double a = i * 2.0 * std::numbers::pi / 400.0;
        pts.emplace_back(100.0 * std::cos(a) + 30.0 * std::cos(5 * a), 100.0 * std::sin(a));
    }
    // Both methods must split this wavy outline into more than one cubic, with each cubic starting
    // where the one before it ended.
    for (auto method : {Fitter::eRecursive, Fitter::eIncremental}) {
        Fitter fitter = MakeFitter(0.5, 100.0, Fitter::eCornerDetection, Fitter::eNoTangentOptimization, method);
        GR_BezierPath2d out;
        fitter.Fit(FitterPolyline(pts), out, false);
        auto const& cubics = fitter.GetCubics();
        ASSERT_GT(cubics.size(), 1u);
        for (size_t i = 1; i < cubics.size(); ++i)
            EXPECT_EQ(cubics[i].first, cubics[i - 1].last) << "cubics must chain";
        int within = 0;
        for (auto const& c : cubics)
            within += c.maxError <= 0.25 ? 1 : 0;
        // One cubic of the chain may exceed the error limit; the rest must keep to it.
        EXPECT_GE(within, int(cubics.size()) - 1) << "method " << method;
    }
}

TEST(GR_BezierPath2dFitter, shares_joint_tangents_with_tangent_optimisation)
{
    std::vector<GR_Point2d> pts;
    for (int i = 0; i <= 300; ++i)
        pts.emplace_back(i, 40.0 * std::sin(i / 15.0));
    Fitter fitter = MakeFitter(0.5, 100.0, Fitter::eCornerDetection, Fitter::eTangentOptimization);
    GR_BezierPath2d out;
    fitter.Fit(FitterPolyline(pts), out, false);
    auto const& cubics = fitter.GetCubics();
    ASSERT_GE(cubics.size(), 2u);
    // The two tangents at a joint must be equal, including their sign: the right tangent of one
    // cubic has the same direction as the left tangent of the next.
    for (size_t i = 1; i < cubics.size(); ++i)
        EXPECT_EQ(cubics[i - 1].rightTangent, cubics[i].leftTangent);
}

// Splitting used to recurse once per split; on lopsided input that ran about
// n/4 deep. A long input whose worst point keeps landing near one end.
TEST(GR_BezierPath2dFitter, splits_lopsided_input_without_deep_recursion)
{
    std::vector<GR_Point2d> pts;
    double x = 0.0;
    for (int i = 0; i < 40000; ++i) {
        x += 1.0;
        // The points jump between 0 and 3 while the tolerance is 0.01, so no long cubic can fit
        // and the run has to be split thousands of times. Corner detection is off, so corners do
        // not cut the input up beforehand.
        pts.emplace_back(x, (i % 2) ? 3.0 : 0.0);
    }
    Fitter fitter(0.01, 3, Fitter::eRecursive, Fitter::eChordLength, Fitter::eNoCornerDetection,
                  Fitter::eNoLinearInterpolation, Fitter::eNoTangentOptimization, 3, 100.0);
    GR_BezierPath2d out;
    fitter.Fit(FitterPolyline(pts), out, false);
    EXPECT_GT(fitter.GetCubics().size(), 1000u);
    EXPECT_EQ(GR_PathAccess::Point(out, GR_PathAccess::PointCount(out) - 1), pts.back());
}

TEST(GR_BezierPath2dFitter, refits_a_curved_path_through_its_discretized_points)
{
    GR_BezierPath2d in;
    in.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(0, 100), GR_Point2d(100, 100), GR_Point2d(100, 0)));
    Fitter fitter = MakeFitter(0.5);
    GR_BezierPath2d out;
    fitter.Fit(in, out, false);
    ASSERT_GE(GR_PathAccess::KnotCount(out), 2);
    EXPECT_EQ(GR_PathAccess::Point(out, 0), GR_Point2d(0, 0));
    EXPECT_EQ(GR_PathAccess::Point(out, GR_PathAccess::PointCount(out) - 1), GR_Point2d(100, 0));
    for (int i = 1; i < 10; ++i) {
        GR_Point2d p = in.Evaluate(i / 10.0);
        double best = 1e9;
        // The whole part of the parameter selects the segment and the fraction the place on it, so
        // j = 200 reaches the end of segment s.
        for (unsigned s = 0; s < out.GetSegmentCount(); ++s)
            for (int j = 0; j <= 200; ++j)
                best = std::min(best, (out.Evaluate(s + j / 200.0) - p).Length());
        // The limit is wider than the fitter's 0.5, which leaves room for flattening the input and
        // for measuring to samples instead of to the curve itself.
        EXPECT_LT(best, 2.0) << "at " << i;
    }
}

namespace {

// A closed star-like outline: long bends between sharp points, so corner
// detection cuts it into many stretches of unequal length.
std::vector<GR_Point2d> Star(int points, int tips)
{
    std::vector<GR_Point2d> pts;
    for (int i = 0; i <= points; ++i) {
        const double a = i * 2.0 * std::numbers::pi / points;
        // The absolute sine falls to zero once per tip and turns sharply there, which creates the
        // corners. The faster ripple bends the stretches between them.
        const double r = 300.0 + 120.0 * std::fabs(std::sin(tips * a / 2.0)) + 7.0 * std::sin(37.0 * a);
        // The x shift grows to 0.3 over the turn, so the last point lands near (300.3, 0) and does
        // not coincide with the first at (300, 0).
        pts.emplace_back(r * std::cos(a) + 0.3 * i / points, r * std::sin(a));
    }
    return pts;
}

} // namespace

TEST(GR_BezierPath2dFitter, stretches_fitted_on_many_threads_at_once_give_the_fit_of_one_thread)
{
    struct Case
    {
        const char* name;
        std::vector<GR_Point2d> points;
        Fitter::Method method;
        Fitter::TangentOptimization tangents;
    };
    const Case cases[] = {
        {"a star, recursive", Star(6000, 11), Fitter::eRecursive, Fitter::eNoTangentOptimization},
        {"a star, incremental", Star(3000, 7), Fitter::eIncremental, Fitter::eNoTangentOptimization},
        {"a star, tangents optimised", Star(3000, 5), Fitter::eRecursive, Fitter::eTangentOptimization},
        {"an L: two stretches", LShape(), Fitter::eRecursive, Fitter::eNoTangentOptimization},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        const GR_BezierPath2d in = FitterPolyline(c.points);
        Fitter whole = MakeFitter(3.0, 100.0, Fitter::eCornerDetection, c.tangents, c.method);
        GR_BezierPath2d expected;
        whole.Fit(in, expected, false);

        Fitter shared = MakeFitter(3.0, 100.0, Fitter::eCornerDetection, c.tangents, c.method);
        const int stretches = shared.PrepareStretches(in);
        ASSERT_GE(stretches, 2);
        // One result list per stretch, all created before the threads start. No list is shared and
        // the outer vector does not grow while threads write to its elements.
        std::vector<std::vector<Fitter::CubicBezierInfo>> parts(static_cast<std::size_t>(stretches));
        // Every stretch on a thread of its own, all started together.
        std::latch start(stretches);
        std::vector<std::thread> threads;
        // Threads are created from the last stretch to the first, so a result that depended on the
        // order of fitting would have a chance to show.
        for (int s = stretches - 1; s >= 0; --s)
            threads.emplace_back([&, s] {
                start.arrive_and_wait();
                shared.FitStretch(s, parts[std::size_t(s)]);
            });
        // All threads must be joined before their lists are read.
        for (std::thread& t : threads)
            t.join();
        std::vector<Fitter::CubicBezierInfo> all;
        // Joined in stretch order, not in the order in which threads finished, because the cubics
        // must follow one another along the path.
        for (auto const& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        GR_BezierPath2d out;
        shared.Output(all, out);
        // Compared for equality with no tolerance: dividing the work must not change the result.
        EXPECT_EQ(out.GetPoints(), expected.GetPoints());
        EXPECT_EQ(out.GetKnotIndices(), expected.GetKnotIndices());
        EXPECT_EQ(out.GetFixedDegree(), expected.GetFixedDegree());
    }

    Fitter few = MakeFitter(3.0);
    EXPECT_EQ(few.PrepareStretches(FitterPolyline({{0, 0}, {1, 1}, {2, 0}})), 0) << "three points fit no stretch";
    GR_BezierPath2d line;
    // Output also depends on what PrepareStretches stored. Given no cubics, it draws a straight
    // segment from the first prepared point to the last.
    few.Output({}, line);
    EXPECT_EQ(Knots(line), (std::vector<GR_Point2d>{{0, 0}, {2, 0}}));
}
