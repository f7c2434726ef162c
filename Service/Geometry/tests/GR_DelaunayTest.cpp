/*
 * Checks the path from a polygon to a searchable triangle mesh. The wrapper snaps and merges
 * points, drops repeated segments and splits crossings; the compute step then fills a
 * triangulation, with an optional bound on triangle area. On top of that, per-triangle boxes are
 * cached and a grid hash lists the triangles near each cell. The tests build inputs at each of
 * these stages directly, so one stage can be checked without the others, and include polygons that
 * collapse before any triangle can be made.
 */
#include "Service/Geometry/GR_Delaunay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace delaunay_test {

using namespace GR_Delaunay;


namespace {

// The area is signed: positive for counterclockwise corners with y pointing up, negative for the
// reverse. Corner indices must lie inside the point list, as they are not checked.
double Area(const Triangulation& t, const Triangle& tr)
{
    const GR_Point2d a = t.m_points[std::size_t(tr.a)], b = t.m_points[std::size_t(tr.b)],
                     c = t.m_points[std::size_t(tr.c)];
    return 0.5 * ((b - a).Cross(c - a));
}

// Sums signed areas, so a flipped triangle would lower the total instead of hiding in it.
double TotalArea(const Triangulation& t)
{
    double sum = 0.0;
    for (const Triangle& tr : t.m_triangles)
        sum += Area(t, tr);
    return sum;
}

// Corners run counterclockwise with y up, starting at the smallest x and y. Tests that address
// corners by index depend on this order.
std::vector<GR_Point2d> Square(double x0, double y0, double side)
{
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

// Brings segments into a form that ignores direction and order: each pair is stored with its
// smaller end first, and duplicates collapse. A test that must notice duplicates has to look at
// the segment list itself.
std::set<std::pair<GR_Point2d, GR_Point2d>, bool (*)(const std::pair<GR_Point2d, GR_Point2d>&,
                                                     const std::pair<GR_Point2d, GR_Point2d>&)>
SegmentSet(const CMUTriangulateIOWrapper& w)
{
    // Orders by first end, then by second. It captures nothing, so it converts to the plain
    // function pointer that the set type asks for.
    auto less = [](const std::pair<GR_Point2d, GR_Point2d>& a, const std::pair<GR_Point2d, GR_Point2d>& b) {
        GR_Point2d::PointLessXY l;
        if (l(a.first, b.first) || l(b.first, a.first))
            return l(a.first, b.first);
        return l(a.second, b.second);
    };
    std::set<std::pair<GR_Point2d, GR_Point2d>, bool (*)(const std::pair<GR_Point2d, GR_Point2d>&,
                                                         const std::pair<GR_Point2d, GR_Point2d>&)>
        out(less);
    for (const auto& s : w.segments()) {
        GR_Point2d a = w.points()[std::size_t(s.first)], b = w.points()[std::size_t(s.second)];
        if (GR_Point2d::PointLessXY()(b, a))
            std::swap(a, b);
        out.insert({a, b});
    }
    return out;
}

} // namespace

TEST(GR_Delaunay, the_area_switch_is_a_whole_number_above_one)
{
    struct Row
    {
        double area;
        const char* switches;
    };
    // The fraction is cut off, so 2.9 becomes 2 and 52428.8 becomes 52428. Values up to 1 add no
    // switch, and neither does the largest int itself.
    const Row rows[] = {
        {1.0, "zpenPIQ"},       {0.5, "zpenPIQ"},         {2.9, "zpenPIQa2"},
        {1000.0, "zpenPIQa1000"}, {52428.8, "zpenPIQa52428"},
        // Quality 0 gives 2e15, past the int range: no bound rather than overflow.
        {2e15, "zpenPIQ"},      {2147483647.0, "zpenPIQ"},
    };
    for (const Row& r : rows) {
        Settings s;
        s.m_maxArea = r.area;
        EXPECT_EQ(switchesFor(s), r.switches) << r.area;
    }
}

TEST(GR_Delaunay, a_square_gives_two_triangles_covering_it)
{
    Triangulation t;
    Settings s;
    // The sides alone force two triangles of 50 each. The sign check matters as well: it shows
    // that the corners come out counterclockwise.
    compute(Square(0, 0, 10), t, s);
    ASSERT_EQ(t.m_points.size(), 4u);
    ASSERT_EQ(t.m_triangles.size(), 2u);
    ASSERT_EQ(t.m_neighbours.size(), 2u);
    EXPECT_DOUBLE_EQ(TotalArea(t), 100.0);
    for (const Triangle& tr : t.m_triangles)
        EXPECT_GT(Area(t, tr), 0.0);
}

TEST(GR_Delaunay, an_area_bound_limits_every_triangle)
{
    Triangulation t;
    Settings s;
    s.m_maxArea = 2.9;
    compute(Square(0, 0, 10), t, s);
    // The bound in effect is 2, not 2.9, and 100 / 2 already needs 50 triangles. New points are
    // added inside the square, but the total area has to stay the same.
    EXPECT_GT(t.m_triangles.size(), 50u);
    EXPECT_NEAR(TotalArea(t), 100.0, 1e-9);
    for (const Triangle& tr : t.m_triangles)
        EXPECT_LE(Area(t, tr), 2.0 + 1e-9);
}

TEST(GR_Delaunay, compute_resets_the_output_first)
{
    // Two points cannot form a triangle, yet the leftovers from earlier use must go. The reset
    // therefore happens even when nothing is computed.
    Triangulation t;
    t.m_restingPoints.push_back({1, 1});
    t.m_boxes.resize(3);
    Settings s;
    compute({{0, 0}, {1, 0}}, t, s);
    EXPECT_TRUE(t.m_points.empty() && t.m_triangles.empty() && t.m_neighbours.empty());
    EXPECT_TRUE(t.m_restingPoints.empty() && t.m_boxes.empty());
}

TEST(GR_Delaunay, degenerate_polygons_make_no_call)
{
    const std::vector<GR_Point2d> cases[] = {
        {{0, 0}, {1, 0}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {0.0001, 0.0001}, {0.0003, 0.0}}, // all snap onto one point
    };
    for (const auto& polygon : cases) {
        CMUTriangulateIOWrapper w(polygon);
        // Fewer than three points remain in every case, including the collinear one, whose points
        // are all distinct.
        EXPECT_LT(w.points().size(), 3u);
        Triangulation t;
        Settings s;
        compute(polygon, t, s);
        EXPECT_TRUE(t.m_triangles.empty());
    }
}

TEST(GR_Delaunay, points_closer_than_half_a_grid_step_merge)
{
    // The grid step is 1/1024. The third corner is 0.9 of half a step away from (10, 0) on both
    // axes, so it snaps onto that corner.
    const double half = 1.0 / 2048.0;
    CMUTriangulateIOWrapper w({{0, 0}, {10, 0}, {10 + half * 0.9, half * 0.9}, {10, 10}, {0, 10}});
    ASSERT_EQ(w.points().size(), 4u);
    EXPECT_EQ(w.segments().size(), 4u) << "the repeated point makes no segment";
}

TEST(GR_Delaunay, crossing_diagonals_are_split_at_the_snapped_crossing)
{
    CMUTriangulateIOWrapper w;
    w.addPolygon(Square(0, 0, 10.0003));
    // Indices refer to the corners in the order they were added, so these two segments are the
    // diagonals.
    w.addSegment(0, 2);
    w.addSegment(1, 3);
    EXPECT_EQ(w.resolveIntersections(), 1);
    const GR_Point2d x = GR_Point2d(5.00015, 5.00015).Snapped();
    ASSERT_EQ(w.points().size(), 5u);
    const auto segs = SegmentSet(w);
    // Four sides plus two diagonals cut in half: 4 + 2 * 2 = 8.
    EXPECT_EQ(segs.size(), 8u);
    int toCrossing = 0;
    for (const auto& s : segs)
        toCrossing += s.first == x || s.second == x;
    EXPECT_EQ(toCrossing, 4);
}

TEST(GR_Delaunay, overlapping_collinear_segments_become_their_union)
{
    struct Row
    {
        const char* name;
        GR_Point2d a0, a1, b0, b1;
        GR_Point2d start, end;
    };
    const Row rows[] = {
        {"overlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, {0, 0}, {15, 0}},
        // The second segment ends inside the first: the union is the first.
        {"contained", {0, 0}, {10, 0}, {2, 0}, {5, 0}, {0, 0}, {10, 0}},
    };
    for (const Row& r : rows) {
        CMUTriangulateIOWrapper w;
        // The order in which the two arguments are evaluated is unspecified, so the point indices
        // may swap. The later check ignores direction and is not affected.
        w.addSegment(w.addPoint(r.a0), w.addPoint(r.a1));
        w.addSegment(w.addPoint(r.b0), w.addPoint(r.b1));
        w.addSegment(w.addPoint({0, 0}), w.addPoint({0, 5}));
        w.resolveIntersections();
        const auto segs = SegmentSet(w);
        // One segment is the union and the other is the upright one, which touches it at a shared
        // end and must survive unchanged.
        EXPECT_EQ(segs.size(), 2u) << r.name;
        EXPECT_EQ(segs.count({r.start, r.end}), 1u) << r.name;
    }
}

TEST(GR_Delaunay, the_inside_point_of_a_square_is_its_first_ear_centroid)
{
    GR_Point2d p;
    ASSERT_TRUE(CMUTriangulateIOWrapper::findPointInsidePolygon(Square(0, 0, 10), p));
    // The ear is (0, 0), (10, 0), (10, 10); its centroid is (20 / 3, 10 / 3).
    EXPECT_DOUBLE_EQ(p.x, 20.0 / 3.0);
    EXPECT_DOUBLE_EQ(p.y, 10.0 / 3.0);
}

TEST(GR_Delaunay, the_inside_point_lies_inside_a_concave_polygon)
{
    // An L shape, clockwise; vertex 1 is reflex for this orientation.
    const std::vector<GR_Point2d> l = {{0, 0}, {0, 10}, {10, 10}, {10, 8}, {2, 8}, {2, 0}};
    GR_Point2d p;
    ASSERT_TRUE(CMUTriangulateIOWrapper::findPointInsidePolygon(l, p));
    // The L is the union of two overlapping bars, 2 wide on the left and 2 high at the top. The
    // strict comparisons reject a point on the outline.
    const bool inArm = (p.x > 0 && p.x < 2 && p.y > 0 && p.y < 10) || (p.x > 0 && p.x < 10 && p.y > 8 && p.y < 10);
    EXPECT_TRUE(inArm) << p.x << ", " << p.y;
}

TEST(GR_Delaunay, a_small_polygon_has_no_inside_point)
{
    GR_Point2d p;
    // Area 1.5.
    EXPECT_FALSE(CMUTriangulateIOWrapper::findPointInsidePolygon({{0, 0}, {1.5, 0}, {1.5, 1}, {0, 1}}, p));
    // Two points enclose no area at all, so this must also report failure.
    EXPECT_FALSE(CMUTriangulateIOWrapper::findPointInsidePolygon({{0, 0}, {3, 0}}, p));
}

TEST(GR_Delaunay, boxes_are_cached_and_bounded_by_the_triangle_count)
{
    Triangulation t;
    Settings s;
    compute(Square(0, 0, 10), t, s);
    EXPECT_EQ(t.boxOf(-1), nullptr);
    // Valid indices end one below the count; both sides of the range answer with null.
    EXPECT_EQ(t.boxOf(int(t.m_triangles.size())), nullptr);
    const GR_Box2d* box = t.boxOf(0);
    ASSERT_NE(box, nullptr);
    // A copy is taken because the pointer refers to the cache: comparing through it later would
    // compare the box with itself.
    const GR_Box2d first = *box;
    EXPECT_FALSE(first.IsEmpty());
    // Moving the points does not drop the cached boxes, so code that edits points needs a reset
    // before it asks for new ones.
    for (GR_Point2d& p : t.m_points)
        p = GR_Point2d(p.x + 100, p.y);
    EXPECT_EQ(t.boxOf(0)->m_min, first.m_min) << "a cached box is not recomputed";
    t.reset();
    EXPECT_TRUE(t.m_boxes.empty());
}

TEST(GR_Delaunay, a_corner_outside_the_points_has_no_box)
{
    Triangulation t;
    t.m_points = {{0, 0}, {1, 0}};
    t.m_triangles = {{0, 1, 5}};
    // The index is valid, so the answer is not null, but the box is empty because corner 5 does
    // not exist. The hash then files this triangle in no cell.
    ASSERT_NE(t.boxOf(0), nullptr);
    EXPECT_TRUE(t.boxOf(0)->IsEmpty());
    TriangulationHash hash(t, 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(hash.GetCell(i, j).empty());
}

TEST(GR_Delaunay, the_hash_bounds_round_out_to_sixteen)
{
    Triangulation t;
    t.m_points = {{0, 0}, {100, 0}, {50, 20}, {0, 100}, {100, 100}, {50, 80}};
    t.m_triangles = {{0, 1, 2}, {3, 5, 4}};
    TriangulationHash hash(t, 8);
    // Eight cells span the 128 units from -16 to 112, which makes each 16 wide.
    EXPECT_EQ(hash.GetBounds().m_min, GR_Point2d(-16, -16));
    EXPECT_EQ(hash.GetBounds().m_max, GR_Point2d(112, 112));
    // Cells are 16 units; a box's upper edge reaches one cell further.
    EXPECT_TRUE(hash.GetCell(4, 0).empty());
    // The first triangle covers y from 0 to 20. Its rows start at (0 + 16) / 16 = 1; the upper
    // edge falls in row 2 and reaches on to row 3. Rows 0 and 4 stay empty.
    EXPECT_EQ(hash.GetCell(4, 1), (std::vector<int32_t>{0}));
    EXPECT_EQ(hash.GetCell(4, 3), (std::vector<int32_t>{0}));
    EXPECT_TRUE(hash.GetCell(4, 4).empty());
    // The upper edge at 100 falls in cell 7, the last one, so the extra cell is cut off at the
    // border of the grid.
    EXPECT_EQ(hash.GetCell(7, 7), (std::vector<int32_t>{1}));
}

TEST(GR_Delaunay, a_hash_of_fewer_than_one_cell_has_one)
{
    Triangulation t;
    t.m_points = {{0, 0}, {10, 0}, {0, 10}};
    t.m_triangles = {{0, 1, 2}};
    // Zero and negative counts are raised to one, so a single cell takes every triangle.
    for (int n : {0, -3}) {
        TriangulationHash hash(t, n);
        EXPECT_EQ(hash.GetCellCount(), 1);
        EXPECT_EQ(hash.GetCell(0, 0), (std::vector<int32_t>{0}));
    }
}

TEST(GR_Delaunay, an_empty_triangulation_leaves_the_hash_bounds_empty)
{
    Triangulation t;
    TriangulationHash hash(t, 4);
    // Without triangles there is no extent to round out, so the bounds must not grow to a default
    // size.
    EXPECT_TRUE(hash.GetBounds().IsEmpty());
}

TEST(GR_Domain2d, components_keep_their_order)
{
    GR_Domain2d d;
    d.add({GR_Box2d({0, 0}, {1, 1}), {0.5, 0.5}});
    d.add({GR_Box2d({1, 0}, {2, 1}), {1.5, 0.5}});
    ASSERT_EQ(d.components().size(), 2u);
    EXPECT_EQ(d.components()[1].m_point, GR_Point2d(1.5, 0.5));
}

} // namespace delaunay_test
