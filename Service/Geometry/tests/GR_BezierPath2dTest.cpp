/*
 * Builds small paths and checks how joining, reversing, splitting, truncating, inserting,
 * transforming and measuring change their points and knots. A path holds its knots either as a
 * list of point indices or as one fixed degree shared by its segments, and many tests run the same
 * operation on both forms. MakePath builds the index form through the checked entry, Cubics gives
 * a predictable wave, and KnotIndices reads the knots whichever form is in use. Editing tests
 * compare exact stored points where nothing needs recomputing and use tolerances where a curve is
 * cut. The last test compares interval boxes with a point-by-point reference on random paths.
 */
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_PathAccess_p.h"
#include "Service/Geometry/tests/GR_PathTestShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

using P = GR_Point2d;
using Path = GR_BezierPath2d;

namespace {

// Index-form path from points and knots.
Path MakePath(std::vector<P> pts, std::vector<uint16_t> knots)
{
    Path p;
    std::vector<Path::Point> points;
    for (const P& q : pts)
        points.emplace_back(q);
    // Degree 0 selects the index form. A refusal is recorded as a failure of the calling test, so
    // a badly typed shape does not pass unnoticed.
    EXPECT_TRUE(p.SetChecked(std::move(points), std::move(knots), 0));
    return p;
}

// n cubic segments along a wave.
Path Cubics(int n)
{
    // Each cubic starts where the one before it ends, so n segments share their joints and give 3n
    // + 1 points with knots at 0, 3, 6 and so on.
    Path p;
    for (int i = 0; i < n; ++i)
        p.Append(GR_Bezier2d(P(i * 300, 0), P(i * 300 + 100, 200), P(i * 300 + 200, -200), P(i * 300 + 300, 0)));
    return p;
}

// Asks for each knot by its number, which also works on a fixed-degree path, where GetKnotIndices
// returns an empty list.
std::vector<unsigned> KnotIndices(const Path& p)
{
    std::vector<unsigned> r;
    for (unsigned k = 0; k < p.GetKnotCount(); ++k)
        r.push_back(p.GetKnot(k));
    return r;
}

} // namespace

TEST(GR_BezierPath2d, joining_rule_shares_the_joint_without_comparing_coordinates)
{
    Path a = Polyline({P(0, 0), P(1, 0)});
    const Path b = Polyline({P(5, 5), P(2, 0), P(3, 0)});
    // The joint is shared, so 2 + 3 - 1 = 4 points remain and the first point of b, (5, 5), is
    // dropped although it differs from (1, 0).
    a.Append(b);
    ASSERT_EQ(a.GetPointCount(), 4u);
    EXPECT_EQ(a.GetPoint(1), P(1, 0)); // this path's last point is the joint
    EXPECT_EQ(KnotIndices(a), (std::vector<unsigned>{0, 1, 2, 3}));

    // An empty path has no last point to serve as the joint, so the first point of what is
    // appended is kept.
    Path empty;
    empty.Append(b);
    EXPECT_EQ(empty.GetPointCount(), 3u);
    EXPECT_EQ(empty.GetPoint(0), P(5, 5));

    Path one;
    one.Append(GR_Bezier2d(P(0, 0), P(1, 1), P(2, 1), P(3, 0)));
    EXPECT_EQ(one.GetPointCount(), 4u);
    EXPECT_EQ(KnotIndices(one), (std::vector<unsigned>{0, 3}));
}

TEST(GR_BezierPath2d, append_family_table)
{
    // Three segments of degree 3, 1 and 2. The unequal degrees make a wrongly shifted or mirrored
    // knot show up in the table.
    const Path src = MakePath({P(0, 0), P(1, 1), P(2, 1), P(3, 0), P(4, 0), P(5, 1), P(6, 0)}, {0, 3, 4, 6});
    struct Row
    {
        const char* name;
        std::function<void(Path&)> op;
        std::vector<unsigned> knots;
        std::size_t points;
    };
    // AppendTo knot 2 stops at point 4 and so copies five points. AppendFrom knot 1 starts at
    // point 3, and the knots 3, 4, 6 become 0, 1, 3. Reversing maps a knot k to 6 - k, which turns
    // 0, 3, 4, 6 into 0, 2, 3, 6.
    const Row rows[] = {
        {"AppendTo knot 2 on empty", [&](Path& p) { p.AppendTo(src, 2); }, {0, 3, 4}, 5},
        {"AppendTo knot 0 joined adds nothing",
         [&](Path& p) {
             // The path's one point becomes the joint and replaces the first copied point. Up to
             // knot 0 there is nothing after that point, so the path stays as it was.
             p = Polyline({P(9, 9)});
             p.AppendTo(src, 0);
         },
         {0},
         1},
        {"AppendFrom knot 1 on empty", [&](Path& p) { p.AppendFrom(src, 1); }, {0, 1, 3}, 4},
        {"AppendFrom knot 1 joined",
         [&](Path& p) {
             // Four points are copied, but the first gives way to (9, 9), so the count is the same
             // as on an empty path.
             p = Polyline({P(9, 9)});
             p.AppendFrom(src, 1);
         },
         {0, 1, 3},
         4},
        {"AppendReverse on empty", [&](Path& p) { p.AppendReverse(src); }, {0, 2, 3, 6}, 7},
        {"AppendReverse joined",
         [&](Path& p) {
             p = Polyline({P(9, 9)});
             p.AppendReverse(src);
         },
         {0, 2, 3, 6},
         7},
    };
    for (const Row& r : rows) {
        Path p;
        r.op(p);
        EXPECT_EQ(KnotIndices(p), r.knots) << r.name;
        EXPECT_EQ(p.GetPointCount(), r.points) << r.name;
    }
    Path rev;
    rev.AppendReverse(src);
    EXPECT_EQ(rev.GetPoint(0), P(6, 0));
    EXPECT_EQ(rev.GetPoint(6), P(0, 0));
}

TEST(GR_BezierPath2d, optimize_memory_and_reverse)
{
    // Ten points with knots three apart fit degree 3. The return value is that degree, and 0 means
    // that the path stays in index form.
    Path uniform = MakePath(std::vector<P>(10), {0, 3, 6, 9});
    EXPECT_EQ(uniform.OptimizeMemory(), 3u);
    EXPECT_TRUE(uniform.GetKnotIndices().empty());
    EXPECT_EQ(uniform.GetKnotCount(), 4u);
    // Turns the fixed degree back into an explicit list, which must equal the one the path started
    // with.
    uniform.RecomputeIndices();
    EXPECT_EQ(uniform.GetKnotIndices(), (std::vector<uint16_t>{0, 3, 6, 9}));

    Path uneven = MakePath(std::vector<P>(6), {0, 3, 5});
    EXPECT_EQ(uneven.OptimizeMemory(), 0u);
    // The knots are evenly spaced, but the seven points run past the last knot. A fixed degree of
    // 3 would add a knot at point 6 and so change the path.
    Path open = MakePath(std::vector<P>(7), {0, 3});
    EXPECT_EQ(open.OptimizeMemory(), 0u);

    // With five points a knot k moves to 4 - k, so 0, 1, 4 becomes 0, 3, 4.
    Path r = MakePath({P(0, 0), P(1, 0), P(2, 1), P(3, 1), P(4, 0)}, {0, 1, 4});
    r.Reverse();
    EXPECT_EQ(r.GetKnotIndices(), (std::vector<uint16_t>{0, 3, 4}));
    EXPECT_EQ(r.GetPoint(0), P(4, 0));
}

TEST(GR_BezierPath2d, split_at_the_ends_and_inside)
{
    const Path p = Cubics(2);
    Path a, b;
    // A split at the very start leaves a single point with knot 0 on the left, not an empty path,
    // and the whole path on the right. The split at 2, the end, mirrors this.
    p.Split(0, a, b);
    EXPECT_EQ(a.GetPointCount(), 1u);
    EXPECT_EQ(a.GetKnotIndices(), (std::vector<uint16_t>{0}));
    EXPECT_TRUE(b == p);
    p.Split(2, a, b);
    EXPECT_TRUE(a == p);
    EXPECT_EQ(b.GetPointCount(), 1u);
    // The whole part of a parameter names the segment and the fraction the place in it. At 1.5 the
    // left side gets segment 0 and half of segment 1, the right side the other half.
    p.Split(1.5, a, b);
    EXPECT_EQ(a.GetSegmentCount(), 2u);
    EXPECT_EQ(b.GetSegmentCount(), 1u);
    // Both halves must hold the identical cut point, or joining them again would leave a gap.
    EXPECT_EQ(a.GetPoint(a.GetPointCount() - 1), b.GetPoint(0));
}

TEST(GR_BezierPath2d, truncation_keeps_whole_segments_exactly)
{
    const Path p = Cubics(3);
    Path from = p;
    from.TruncateFrom(2);
    EXPECT_EQ(from.GetSegmentCount(), 2u);
    // A cut at a knot needs no curve arithmetic, so the kept points are compared exactly.
    for (std::size_t i = 0; i < from.GetPointCount(); ++i)
        EXPECT_EQ(from.GetPoints()[i], p.GetPoints()[i]);
    Path to = p;
    // Dropping the first segment removes three points, so the knots 3, 6, 9 are counted from the
    // new start as 0, 3, 6.
    to.TruncateTo(1);
    EXPECT_EQ(to.GetSegmentCount(), 2u);
    EXPECT_EQ(to.GetKnotIndices(), (std::vector<uint16_t>{0, 3, 6}));
    EXPECT_EQ(to.GetPoints()[0], p.GetPoints()[3]);

    // Both parameters fall inside segment 1, so the result is one piece of that single cubic.
    Path inOne = p;
    inOne.Truncate(1.2, 1.7);
    EXPECT_EQ(inOne.GetSegmentCount(), 1u);
    // The two parameters may come in either order. From 0.5 to 1.7 the result holds the second
    // half of segment 0 and the first part of segment 1.
    Path x = p, y = p;
    x.Truncate(1.7, 0.5);
    y.Truncate(0.5, 1.7);
    EXPECT_TRUE(x == y);
    EXPECT_EQ(x.GetSegmentCount(), 2u);
    EXPECT_NEAR(x.GetPoint(0).x, p.Evaluate(0.5).x, 1e-3);
    EXPECT_NEAR(x.GetPoint(x.GetPointCount() - 1).y, p.Evaluate(1.7).y, 1e-3);
}

TEST(GR_BezierPath2d, insert_point_splits_one_segment_on_the_grid)
{
    Path p = Cubics(2);
    // Parameter 2.0 is the end of the path, which is already a knot, so nothing is inserted.
    EXPECT_FALSE(p.InsertPoint(2.0));
    // Cutting a cubic in two adds three points, from 7 to 10. The new joint is knot 2, between the
    // old knots 1 and 2.
    EXPECT_TRUE(p.InsertPoint(1.5));
    EXPECT_EQ(p.GetSegmentCount(), 3u);
    EXPECT_EQ(p.GetPointCount(), 10u);
    const P knot = p.GetPoint(p.GetKnot(2));
    EXPECT_TRUE(OnGrid(knot.x) && OnGrid(knot.y));

    Path one = Cubics(1);
    // Taken before the insertion, because afterwards 0.75 names a different place on the path.
    const P at75 = one.Evaluate(0.75);
    // The list is also an output: each value is replaced by its parameter on the new path. The cut
    // at 0.25 becomes knot 1 and the cut at 0.75 becomes knot 2.
    std::vector<double> params = {0.25, 0.75};
    EXPECT_TRUE(one.InsertPoints(params));
    EXPECT_EQ(one.GetSegmentCount(), 3u);
    EXPECT_DOUBLE_EQ(params[0], 1.0);
    EXPECT_DOUBLE_EQ(params[1], 2.0);
    // The tolerance leaves room for the rounding of an inserted knot to the grid.
    EXPECT_NEAR(one.GetPoint(one.GetKnot(2)).x, at75.x, 1.0 / 1024);
    EXPECT_NEAR(one.GetPoint(one.GetKnot(2)).y, at75.y, 1.0 / 1024);
    std::vector<double> none;
    EXPECT_FALSE(one.InsertPoints(none));
}

TEST(GR_BezierPath2d, straighten_and_set_bezier_shift_later_knots)
{
    // The first cubic's control points lie on its chord from (0, 0) to (3, 3); those of the second
    // do not. Straighten turns the first into a line and drops two points, so the later knot 6
    // moves to 4.
    Path p = MakePath({P(0, 0), P(1, 1), P(2, 2), P(3, 3), P(4, 0), P(5, 1), P(6, 0)}, {0, 3, 6});
    p.Straighten();
    EXPECT_EQ(p.GetKnotIndices(), (std::vector<uint16_t>{0, 1, 4}));
    EXPECT_EQ(p.GetPoint(1), P(3, 3));
    // Replacing the line with a quadratic adds one point, so the knots 1 and 4 move up to 2 and 5.
    p.SetBezier(0, GR_Bezier2d(P(0, 0), P(1, 2), P(3, 3)));
    EXPECT_EQ(p.GetKnotIndices(), (std::vector<uint16_t>{0, 2, 5}));
    EXPECT_EQ(p.GetPointCount(), 6u);
}

TEST(GR_BezierPath2d, evaluate_returns_stored_knots_and_rounds_on_request)
{
    Path p = Polyline({P(0.1, 0.1), P(10.3, 0.1), P(10.3, 20.7)});
    // Points are stored as floats, so the value at a knot is the float widened to double, not the
    // double literal that was passed in.
    EXPECT_EQ(p.Evaluate(1), P(double(10.3f), double(0.1f)));
    GR_Segment2d::PointInfo first, last, mid;
    p.EvaluateAndRound(0, first);
    p.EvaluateAndRound(2, last);
    p.EvaluateAndRound(1, mid);
    // Nothing comes before the start or follows the end, so the vector on that side is zero.
    EXPECT_TRUE(first.m_backward.IsZero());
    EXPECT_TRUE(last.m_forward.IsZero());
    EXPECT_TRUE(OnGrid(mid.m_point.x) && OnGrid(mid.m_point.y));
    EXPECT_GT(mid.m_backward.x, 0 - 1e9);
    // At the corner the backward vector points back along the incoming line, to negative x, while
    // the forward one points up along the outgoing line.
    EXPECT_LT(mid.m_backward.x, 0);
    EXPECT_GT(mid.m_forward.y, 0);
    EXPECT_EQ(mid.m_param, 1.0);
}

TEST(GR_BezierPath2d, measures_area_length_box_and_transforms)
{
    // The last point repeats the first, so the four sides give length 4 and the enclosed area is
    // 1.
    const Path square = Polyline({P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(0, 0)});
    EXPECT_DOUBLE_EQ(square.GetPolygonArea(), 1.0);
    EXPECT_DOUBLE_EQ(square.GetPolygonLength(), 4.0);
    EXPECT_DOUBLE_EQ(Polyline({P(0, 0), P(3, 4)}).GetPolygonArea(), 0.0);
    // Knots 1 to 3 cover (1, 0), (1, 1) and (0, 1), which already span the full square although
    // (0, 0) is left out.
    Path::Interval iv;
    iv.m_from = 1;
    iv.m_to = 3;
    iv.m_toKind = GR_Constants::kOpen;
    const GR_Box2d box = square.GetBox(iv);
    EXPECT_EQ(box.m_min, P(0, 0));
    EXPECT_EQ(box.m_max, P(1, 1));
    // An interval that starts and ends at the same knot holds no segment, so its box is empty.
    iv.m_to = 1;
    EXPECT_TRUE(square.GetBox(iv).IsEmpty());

    Path fixed = Cubics(2);
    fixed.OptimizeMemory();
    // The copying operator returns the index form even for a fixed-degree source, while the
    // in-place one below keeps the fixed degree. The knots are the same either way.
    const Path moved = fixed * GR_Matrix2x3::CreateTranslate(GR_Vector2d(1, 2));
    EXPECT_EQ(moved.GetFixedDegree(), 0u);
    EXPECT_EQ(KnotIndices(moved), KnotIndices(fixed));
    EXPECT_EQ(moved.GetPoint(3), P(301, 2));
    Path inPlace = fixed;
    inPlace *= GR_Matrix2x3::CreateScale(GR_Vector2d(2, 2));
    EXPECT_EQ(inPlace.GetFixedDegree(), 3u);
    EXPECT_EQ(inPlace.GetPoint(3), P(600, 0));
}

TEST(GR_BezierPath2d, in_place_transforms_give_what_the_copying_ones_give)
{
    Path fixed = Cubics(3);
    fixed.OptimizeMemory();
    const struct
    {
        const char* name;
        Path path;
    } cases[] = {
        {"index cubics", Cubics(3)},
        {"fixed cubics", fixed},
        {"uneven knots", MakePath({P(0, 0), P(1, 1), P(2, 1), P(3, 0), P(4, 0)}, {0, 3, 4})},
        {"one point", MakePath({P(1, 1)}, {0})},
        {"empty", Path()},
    };
    // The constants 0.3 and 7.1 have no exact binary form, so the exact comparison below also
    // requires both ways to round alike.
    const auto map = [](const P& p) { return P(p.x * 2 + 0.3, p.y - 7.1); };
    const GR_Vector2d offset(12.25, -3.5);
    // A plain mapping that does the same as Translate, used as its reference. The offset is exact
    // in binary.
    const auto shift = [&](const P& p) { return P(p.x + offset.x, p.y + offset.y); };
    for (const auto& c : cases) {
        const Path copied = c.path.Transformed(map);
        Path inPlace = c.path;
        inPlace.TransformInPlace(map);
        EXPECT_EQ(inPlace.GetPoints(), copied.GetPoints()) << c.name;
        EXPECT_EQ(inPlace.GetKnotIndices(), copied.GetKnotIndices()) << c.name;
        EXPECT_EQ(inPlace.GetFixedDegree(), copied.GetFixedDegree()) << c.name;

        // Translate must match the mapped copy in its points and leave the knot storage untouched.
        Path moved = c.path;
        moved.Translate(offset);
        EXPECT_EQ(moved.GetPoints(), c.path.Transformed(shift).GetPoints()) << c.name;
        EXPECT_EQ(moved.GetFixedDegree(), c.path.GetFixedDegree()) << c.name << ": the form stays";
        EXPECT_EQ(moved.GetKnotIndices(), c.path.GetKnotIndices()) << c.name;
    }
}

TEST(GR_BezierPath2d, paths_never_grow_past_the_sixteen_bit_limit)
{
    Path big;
    // One point below the limit, so there is room for exactly one more.
    ASSERT_TRUE(big.SetChecked(std::vector<Path::Point>(Path::kMaxPointCount - 1), {}, 1));
    const std::size_t before = big.GetPointCount();
    // A joined cubic would add three points. It is refused as a whole and the count stays the
    // same.
    EXPECT_FALSE(big.Append(GR_Bezier2d(P(0, 0), P(1, 1), P(2, 2), P(3, 3))));
    EXPECT_EQ(big.GetPointCount(), before);
    // A joined line adds one point and fills the path to the limit. After that, appending two more
    // points or splitting a segment must fail.
    EXPECT_TRUE(big.Append(GR_Bezier2d(P(0, 0), P(1, 1))));
    EXPECT_EQ(big.GetPointCount(), Path::kMaxPointCount);
    EXPECT_FALSE(big.Append(Polyline({P(0, 0), P(1, 1), P(2, 2)})));
    EXPECT_FALSE(big.InsertPoint(0.5));
    // The append has left the path in index form. Its last knot index is one less than the point
    // count and so still fits in 16 bits.
    EXPECT_EQ(big.GetKnotIndices().back(), Path::kMaxPointCount - 1);
}

TEST(GR_BezierPath2d, checked_entry_refuses_bad_geometry_from_outside)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row
    {
        const char* name;
        std::vector<Path::Point> pts;
        std::vector<uint16_t> knots;
        uint32_t degree;
        bool ok;
    };
    // A nonzero degree stands in for the knot list. Points after the last knot, or points with no
    // knots, are accepted here, although reading such a path from a stream is refused.
    const Row rows[] = {
        {"well formed", {{0, 0}, {1, 1}, {2, 0}}, {0, 2}, 0, true},
        {"fixed degree", {{0, 0}, {1, 1}, {2, 0}}, {}, 2, true},
        {"empty", {}, {}, 0, true},
        {"nan coordinate", {{0, 0}, {nan, 1}}, {0, 1}, 0, false},
        {"infinite coordinate", {{0, 0}, {1, inf}}, {0, 1}, 0, false},
        {"degree above three", {{0, 0}, {1, 1}}, {}, 4, false},
        {"segment of degree four", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, {0, 4}, 0, false},
        {"path ending off a knot", {{0, 0}, {1, 1}, {2, 2}}, {0, 1}, 0, true},
        {"points without knots", {{0, 0}, {1, 1}}, {}, 0, true},
        {"knot past the last point", {{0, 0}, {1, 1}, {2, 2}}, {0, 3}, 0, false},
        {"knots out of order", {{0, 0}, {1, 1}, {2, 2}}, {0, 2, 1}, 0, false},
    };
    for (const Row& r : rows) {
        // Starts from a known point so that a refused call can be seen to leave the old content in
        // place and to give a reason.
        Path p = Polyline({P(7, 7)});
        std::string why;
        EXPECT_EQ(p.SetChecked(r.pts, r.knots, r.degree, &why), r.ok) << r.name;
        if (!r.ok) {
            EXPECT_FALSE(why.empty()) << r.name;
            EXPECT_EQ(p.GetPoint(0), P(7, 7)) << r.name;
        }
    }
    Path tooMany;
    EXPECT_FALSE(tooMany.SetChecked(std::vector<Path::Point>(Path::kMaxPointCount + 1), {}, 1));
}

TEST(GR_BezierPath2d, equality_compares_content_across_forms)
{
    Path a = Cubics(3);
    Path b = a;
    b.OptimizeMemory();
    EXPECT_TRUE(a == b);
    // Moves one control point while b keeps its fixed form, so the difference must be found in the
    // coordinates.
    ASSERT_TRUE(GR_PathAccess::SetPoint(b, 1, b.GetPoint(1) + GR_Vector2d(1, 0)));
    EXPECT_FALSE(a == b);
    // The first segment has no length and so no direction. The start tangent is taken from the
    // next point that differs, giving (5, 0).
    Path tangents = Polyline({P(0, 0), P(0, 0), P(5, 0)});
    EXPECT_EQ(tangents.GetFromTangent(), GR_Vector2d(5, 0));
    EXPECT_EQ(tangents.GetToTangent(), GR_Vector2d(5, 0));
}

TEST(GR_BezierPath2d, erase_keeps_knot_flags_of_the_kept_points)
{
    Path p = MakePath({P(0, 0), P(1, 1), P(2, 1), P(3, 0), P(4, 0)}, {0, 3, 4});
    // The range excludes its end: points 1 and 2 go, point 3 stays. The old points 0, 3 and 4 keep
    // their knot flags and are renumbered 0, 1, 2.
    p.Erase(1, 3);
    EXPECT_EQ(p.GetPointCount(), 3u);
    EXPECT_EQ(p.GetKnotIndices(), (std::vector<uint16_t>{0, 1, 2}));
}

TEST(GR_BezierPath2d, control_box_is_every_point_added_closed)
{
    struct Case
    {
        const char* name;
        std::vector<P> points;
    };
    const Case cases[] = {
        {"one point", {P(3, -2)}},
        {"a line", {P(0, 0), P(10, 5)}},
        {"the first point extreme on every side", {P(-5, 7), P(0, 0), P(-5, 7), P(-1, 2)}},
        {"equal coordinates", {P(1, 1), P(1, 1), P(1, 2)}},
        {"a zigzag", {P(0, 0), P(4, -3), P(-2, 6), P(8, 1), P(3, 9)}},
    };
    for (Case const& c : cases) {
        const Path path = Polyline(c.points);
        // The reference box grows by one closed point at a time; the control box must agree in its
        // bounds and in the kind of each side.
        GR_Box2d added;
        for (P const& p : c.points)
            added.Add(p, GR_Constants::kClosed);
        const GR_Box2d box = path.GetControlBox();
        EXPECT_EQ(box.IsEmpty(), added.IsEmpty()) << c.name;
        EXPECT_EQ(box.m_min, added.m_min) << c.name;
        EXPECT_EQ(box.m_max, added.m_max) << c.name;
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(box.m_kind[side], added.m_kind[side]) << c.name;
    }
    EXPECT_TRUE(Path().GetControlBox().IsEmpty());
}

TEST(GR_BezierPath2d, interval_box_is_its_points_added_one_by_one)
{
    // Ends with the interval's kinds, the rest closed; small lattices make
    // ties of every kind, and -0 beside 0 checks which equal value is kept.
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> lattice(-3, 3), count(1, 6), degree(1, 3), kind(0, 1);
    for (int round = 0; round < 3000; ++round) {
        // In rounds divisible by 3 a zero x becomes -0.0, and in rounds divisible by 5 a zero y
        // does, so some paths mix both zeros and others do not.
        auto point = [&] {
            const int x = lattice(rng), y = lattice(rng);
            return P(x == 0 && round % 3 == 0 ? -0.0 : double(x), y == 0 && round % 5 == 0 ? -0.0 : double(y));
        };
        Path path;
        P at = point();
        const int segments = count(rng);
        for (int i = 0; i < segments; ++i) {
            const P next = point();
            switch (degree(rng)) {
            case 1:
                path.Append(GR_Bezier2d(at, next));
                break;
            case 2:
                path.Append(GR_Bezier2d(at, point(), next));
                break;
            default:
                // The language does not fix which point() call runs first, so the shapes may vary
                // between compilers. The reference below reads its points from the finished path
                // and is not affected.
                path.Append(GR_Bezier2d(at, point(), point(), next));
            }
            at = next;
        }
        const unsigned knots = path.GetKnotCount();
        std::uniform_int_distribution<unsigned> knot(0, knots - 1);
        Path::Interval interval;
        // Both ends are drawn independently, so the interval may be empty or run backwards. In
        // those cases the reference stays empty and the path's box must be empty too.
        interval.m_from = uint16_t(knot(rng));
        interval.m_to = uint16_t(knot(rng));
        interval.m_fromKind = kind(rng) ? GR_Constants::kClosed : GR_Constants::kOpen;
        interval.m_toKind = kind(rng) ? GR_Constants::kClosed : GR_Constants::kOpen;
        GR_Box2d added;
        if (interval.m_from < interval.m_to) {
            // Interval ends are knot numbers and have to be turned into point indices before the
            // control points between them can be visited.
            const unsigned a = path.GetKnot(interval.m_from), b = path.GetKnot(interval.m_to);
            added.Add(path.GetPoint(a), interval.m_fromKind);
            for (unsigned i = a + 1; i < b; ++i)
                added.Add(path.GetPoint(i), GR_Constants::kClosed);
            added.Add(path.GetPoint(b), interval.m_toKind);
        }
        const GR_Box2d box = path.GetBox(interval);
        ASSERT_EQ(box.IsEmpty(), added.IsEmpty()) << "round " << round;
        // An empty box has no meaningful bounds to compare.
        if (box.IsEmpty())
            continue;
        const double got[] = {box.m_min.x, box.m_min.y, box.m_max.x, box.m_max.y};
        const double want[] = {added.m_min.x, added.m_min.y, added.m_max.x, added.m_max.y};
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(got[k], want[k]) << "round " << round;
            // The equality check treats -0 and 0 as the same, so the sign is compared separately
            // to show which of the equal values was kept.
            ASSERT_EQ(std::signbit(got[k]), std::signbit(want[k])) << "round " << round;
        }
        for (int side = 0; side < 4; ++side)
            ASSERT_EQ(box.m_kind[side], added.m_kind[side]) << "round " << round << ", side " << side;
    }
}
