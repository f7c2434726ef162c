/*
 * Checks the helpers that prepare and simplify paths: smoothing, filling in points at a spacing,
 * binomial coefficients, lowering the degree of cubics, and smoothing followed by fitting. Most
 * cases use small inputs whose results can be worked out by hand. Binomial coefficients are also
 * requested from several threads at once and compared with a separately built table. The last
 * tests cover the path class itself: closing a path, the box around its knots and the ordering of
 * paths.
 */
#include "Service/Geometry/GR_BezierPath2dOperator.h"

#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_PathAccess_p.h"

#include <gtest/gtest.h>

#include <latch>
#include <limits>
#include <thread>
#include <vector>

namespace {
using Op = GR_BezierPath2dOperator;

// Every vertex becomes a knot, so point counts and knot counts agree for these paths.
GR_BezierPath2d OperandPolyline(std::vector<GR_Point2d> const& points)
{
    GR_BezierPath2d path;
    for (GR_Point2d const& p : points)
        GR_PathAccess::AppendVertex(path, p);
    return path;
}
} // namespace

TEST(GR_BezierPath2dOperator, smooth_moves_interior_points_and_keeps_the_ends)
{
    GR_BezierPath2d path = OperandPolyline({{0, 0}, {1, 1}, {2, 0}});
    // A pass weighs the previous point, the point itself and the next one as 1, 2, 1 over 4. The
    // middle y becomes (0 + 2 + 0) / 4 = 0.5, and the ends stay put.
    Op::Smooth(path, 1);
    EXPECT_EQ(GR_PathAccess::Point(path, 0), GR_Point2d(0, 0));
    EXPECT_EQ(GR_PathAccess::Point(path, 1), GR_Point2d(1, 0.5));
    EXPECT_EQ(GR_PathAccess::Point(path, 2), GR_Point2d(2, 0));

    // Each point uses its predecessor's value from before the pass.
    GR_BezierPath2d four = OperandPolyline({{0, 0}, {0, 4}, {0, 0}, {0, 4}});
    // The third point gives (4 + 0 + 4) / 4 = 2 from the old values. Using the second point's new
    // value of 2 would give (2 + 0 + 4) / 4 = 1.5 instead.
    Op::Smooth(four, 1);
    EXPECT_EQ(GR_PathAccess::Point(four, 1), GR_Point2d(0, 2));
    EXPECT_EQ(GR_PathAccess::Point(four, 2), GR_Point2d(0, 2));
}

TEST(GR_BezierPath2dOperator, interpolate_steps_by_the_larger_coordinate_difference)
{
    struct Case
    {
        char const* name;
        double spacing;
        std::vector<GR_Point2d> in;
        std::vector<GR_Point2d> out;
    };
    // The number of steps is the whole part of the larger coordinate difference over the spacing,
    // plus one: 2.5 gives 3 and 4 gives 5. The second leg is 5 long, but its y difference of 4 is
    // what decides. A spacing of 0 leaves the points as they are.
    Case const cases[] = {
        {"k = 3 along x", 1.0, {{0, 0}, {2.5, 0}}, {{0, 0}, {2.5 / 3, 0}, {5.0 / 3, 0}, {2.5, 0}}},
        {"k = 5 on a 3-4-5 leg",
         1.0,
         {{0, 0}, {3, 4}},
         {{0, 0}, {0.6, 0.8}, {1.2, 1.6}, {1.8, 2.4}, {2.4, 3.2}, {3, 4}}},
        {"spacing 0 copies", 0.0, {{0, 0}, {3, 4}, {7, 1}}, {{0, 0}, {3, 4}, {7, 1}}},
        {"empty input", 1.0, {}, {}},
        {"one point", 1.0, {{2, 2}}, {{2, 2}}},
    };
    for (Case const& c : cases) {
        // The stray point must be gone afterwards, for empty input as well: Interpolate replaces
        // the contents of the list and does not add to them.
        std::vector<GR_Point2d> out{{99, 99}};
        Op::Interpolate(c.spacing, c.in, out);
        ASSERT_EQ(out.size(), c.out.size()) << c.name;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].x, c.out[i].x, 1e-12) << c.name << " point " << i;
            EXPECT_NEAR(out[i].y, c.out[i].y, 1e-12) << c.name << " point " << i;
        }

        GR_BezierPath2d path;
        Op::Interpolate(c.spacing, c.in, path);
        ASSERT_EQ(GR_PathAccess::PointCount(path), int(c.out.size())) << c.name;
        EXPECT_EQ(GR_PathAccess::KnotCount(path), int(c.out.size())) << c.name << ": every point is a segment end";

        // The overload that reads from a path is checked just for the number of points it returns.
        std::vector<GR_Point2d> fromPath;
        Op::Interpolate(c.spacing, OperandPolyline(c.in), fromPath);
        EXPECT_EQ(fromPath.size(), c.out.size()) << c.name;
    }
}

TEST(GR_BezierPath2dOperator, binomial_coefficients_come_from_the_cached_triangle)
{
    EXPECT_EQ(Op::GetBinomialCoefficient(10, 3), 120);
    EXPECT_EQ(Op::GetBinomialCoefficient(5, 2), 10);
    EXPECT_EQ(Op::GetBinomialCoefficient(3, 0), 1);
    EXPECT_EQ(Op::GetBinomialCoefficient(3, 3), 1);
    EXPECT_EQ(Op::GetBinomialCoefficient(30, 15), 155117520);
}

TEST(GR_BezierPath2dOperator, binomial_coefficients_past_the_triangle_or_an_int_say_so)
{
    struct Case
    {
        char const* name;
        int n, k, expected;
    };
    // Two results have a special meaning. -1 says the coefficient exists but does not fit an int:
    // 34 over 17 is 2333606220, above the limit of 2147483647. 0 says there is no such
    // coefficient, as for k outside 0 to n or a negative n. Past the table, small coefficients
    // must still come out exactly, from either end of the row.
    const Case cases[] = {
        {"the middle of the last tabled row", 33, 16, 1166803110},
        {"the first row whose middle overflows", 34, 17, -1},
        {"a coefficient of that row that fits", 34, 5, 278256},
        {"a small coefficient of a long row", 100, 2, 4950},
        {"the same from the other end", 100, 98, 4950},
        {"the last that fits of a long row", 1000, 3, 166167000},
        {"a long row's middle", 1000, 500, -1},
        {"the end of a long row", 5000, 5000, 1},
        {"k above n", 5, 7, 0},
        {"negative k", 5, -1, 0},
        {"negative n", -3, 1, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Op::GetBinomialCoefficient(c.n, c.k), c.expected) << c.name;
}

TEST(GR_BezierPath2dOperator, binomial_coefficients_agree_when_asked_from_many_threads_at_once)
{
    // Pascal's rule in 64 bits, as the reference.
    std::vector<std::vector<long long>> rows;
    // Goes 8 rows beyond the table, so the threads exercise both the tabled values and those
    // worked out separately.
    for (int n = 0; n <= Op::kMaxTabledBinomialRow + 8; ++n) {
        std::vector<long long> row(std::size_t(n) + 1, 1);
        // Both ends of a row stay 1, and each inner entry is the sum of the two above it: 1 3 3 1
        // leads to 1 4 6 4 1. At this point rows.back() is still row n - 1.
        for (int i = 1; i < n; ++i)
            row[std::size_t(i)] = rows.back()[std::size_t(i - 1)] + rows.back()[std::size_t(i)];
        rows.push_back(std::move(row));
    }
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    // One counter per thread, so no two threads write to the same element. The counters are read
    // after all threads have been joined.
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Holds every thread until all eight have arrived, so their first requests come close
            // together.
            start.arrive_and_wait();
            // Each thread walks the rows from a different end.
            for (int pass = 0; pass < 50; ++pass)
                for (int i = 0; i < int(rows.size()); ++i) {
                    // Odd threads walk from the longest row down and even ones from the shortest
                    // up, so short and long rows are requested at the same time.
                    const int n = t % 2 ? int(rows.size()) - 1 - i : i;
                    for (int k = 0; k <= n; ++k) {
                        const long long r = rows[std::size_t(n)][std::size_t(k)];
                        const int expected = r > std::numeric_limits<int>::max() ? -1 : int(r);
                        wrong[std::size_t(t)] += Op::GetBinomialCoefficient(n, k) != expected;
                    }
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(wrong[std::size_t(t)], 0) << "thread " << t;
}

TEST(GR_BezierPath2dOperator, reduces_an_evenly_spaced_straight_cubic_to_one_quadratic)
{
    // Evenly spaced points on a line make a cubic whose second- and third-degree terms vanish, so
    // one quadratic reproduces it and no split is needed.
    GR_Bezier2d cubic(GR_Point2d(0, 0), GR_Point2d(1, 1), GR_Point2d(2, 2), GR_Point2d(3, 3));
    GR_BezierPath2d out;
    GR_BezierPath2dOperator::DegreeReducer(2, 0.1).SetMaxDegree(cubic, out);
    ASSERT_EQ(GR_PathAccess::KnotCount(out), 2);
    ASSERT_EQ(GR_PathAccess::PointCount(out), 3);
    EXPECT_EQ(GR_PathAccess::Point(out, 0), GR_Point2d(0, 0));
    EXPECT_EQ(GR_PathAccess::Point(out, 2), GR_Point2d(3, 3));
}

TEST(GR_BezierPath2dOperator, reduces_a_bent_cubic_in_joined_pieces)
{
    // The control points swing to opposite sides, giving an S shape with a real third-degree term.
    // One quadratic cannot follow it within 0.5, so more than two knots are expected.
    GR_Bezier2d cubic(GR_Point2d(0, 0), GR_Point2d(0, 100), GR_Point2d(100, -100), GR_Point2d(100, 0));
    GR_BezierPath2d in;
    in.Append(cubic);
    GR_BezierPath2d out;
    EXPECT_EQ(GR_BezierPath2dOperator::DegreeReducer(2, 0.5).ComputeApproximation(in, out), 1);
    int knots = GR_PathAccess::KnotCount(out);
    ASSERT_GT(knots, 2);
    // Every piece is a quadratic and the pieces share their ends.
    for (int k = 0; k + 1 < knots; ++k)
        EXPECT_EQ(GR_PathAccess::KnotIndex(out, k + 1) - GR_PathAccess::KnotIndex(out, k), 2);
    EXPECT_EQ(GR_PathAccess::Point(out, GR_PathAccess::PointCount(out) - 1), GR_Point2d(100, 0));

    // A cubic already within the maximum degree passes unchanged.
    GR_BezierPath2d same;
    GR_BezierPath2dOperator::DegreeReducer(3, 0.5).ComputeApproximation(in, same);
    EXPECT_EQ(GR_PathAccess::PointCount(same), 4);
}

TEST(GR_BezierPath2dOperator, smooth_and_fit_turns_a_jagged_polyline_into_few_cubics)
{
    std::vector<GR_Point2d> pts;
    for (int i = 0; i <= 200; ++i)
        pts.emplace_back(i, (i % 2) ? 0.5 : -0.5);
    GR_BezierPath2d out;
    // With the 1, 2, 1 weights shown above, a point at 0.5 between two at -0.5 moves to 0 in a
    // single pass. The zigzag soon flattens out, which is why at most three cubics are expected.
    // The first point keeps its y of -0.5.
    Op::SmoothAndFit(out, OperandPolyline(pts), 50, 5.0);
    int knots = GR_PathAccess::KnotCount(out);
    ASSERT_GE(knots, 2);
    EXPECT_LE(knots, 4);
    EXPECT_EQ(GR_PathAccess::Point(out, 0), GR_Point2d(0, -0.5));
}

TEST(GR_BezierPath2d, close_path_adds_a_straight_segment_back_to_the_start_once)
{
    GR_BezierPath2d triangle = OperandPolyline({{0, 0}, {4, 0}, {0, 3}});
    triangle.ClosePath();
    ASSERT_EQ(triangle.GetPointCount(), 4u);
    EXPECT_EQ(triangle.GetPoint(3), GR_Point2d(0, 0));
    EXPECT_EQ(triangle.GetKnotCount(), 4u);
    // The path already ends at its start, so a second call must not add a segment of zero length.
    triangle.ClosePath();
    EXPECT_EQ(triangle.GetPointCount(), 4u);

    GR_BezierPath2d empty;
    empty.ClosePath();
    EXPECT_EQ(empty.GetPointCount(), 0u);
}

TEST(GR_BezierPath2d, inner_box_holds_only_the_on_curve_points)
{
    GR_BezierPath2d path;
    path.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(0, 10), GR_Point2d(5, 10), GR_Point2d(5, 1)));
    // The control points at y = 10 are left out, so the top is 1. The curve itself rises to about
    // 7.6 halfway along, so this box does not enclose the curve.
    GR_Box2d box = path.GetInnerBox();
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_EQ(box.m_min, GR_Point2d(0, 0));
    EXPECT_EQ(box.m_max, GR_Point2d(5, 1));
    EXPECT_TRUE(GR_BezierPath2d().GetInnerBox().IsEmpty());
}

TEST(GR_BezierPath2d, less_xy_orders_by_counts_then_points_then_segment_lengths)
{
    GR_BezierPath2d::BezierPath2dLessXY less;
    GR_BezierPath2d a = OperandPolyline({{1, 0}, {2, 0}});
    GR_BezierPath2d copy = a;
    // A path must not come before itself or before an equal copy, as sorted containers and sorting
    // require of an ordering.
    EXPECT_FALSE(less(a, a));
    EXPECT_FALSE(less(a, copy));
    EXPECT_FALSE(less(copy, a));

    // The second points would give the opposite answer, 2 against 0, so this shows that the first
    // difference settles the order.
    GR_BezierPath2d b = OperandPolyline({{3, 0}, {0, 0}});
    EXPECT_TRUE(less(a, b)) << "first point's x decides";
    EXPECT_FALSE(less(b, a));

    GR_BezierPath2d c = OperandPolyline({{1, -1}, {2, 0}});
    EXPECT_TRUE(less(c, a)) << "x equal, y decides";

    // This path starts at x = 0, before a's x = 1, so it would come first if points were compared
    // before counts.
    GR_BezierPath2d three = OperandPolyline({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_TRUE(less(a, three)) << "fewer points first";

    // Same four points: one cubic against a line followed by a quadratic.
    GR_BezierPath2d cubic;
    cubic.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(1, 1), GR_Point2d(2, 1), GR_Point2d(3, 0)));
    GR_BezierPath2d mixed;
    mixed.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(1, 1)));
    mixed.Append(GR_Bezier2d(GR_Point2d(1, 1), GR_Point2d(2, 1), GR_Point2d(3, 0)));
    EXPECT_TRUE(less(cubic, mixed)) << "fewer segments first";
    // Both paths have four points and two segments, so the inner knot decides: it is point 1 in
    // the first path and point 2 in this one.
    GR_BezierPath2d mixed2;
    mixed2.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(1, 1), GR_Point2d(2, 1)));
    mixed2.Append(GR_Bezier2d(GR_Point2d(2, 1), GR_Point2d(3, 0)));
    EXPECT_TRUE(less(mixed, mixed2)) << "the shorter first segment first";
    EXPECT_FALSE(less(mixed2, mixed));
}
