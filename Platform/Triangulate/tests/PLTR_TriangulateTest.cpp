/*
 * Tests triangulate() by properties that any correct result must have, such as total area,
 * orientation, symmetric neighbours and covered segments, instead of fixed triangle lists. The
 * shape builders produce points, segments and holes, and the Triangulate helper runs them through
 * the C-style records and returns plain vectors. A table of shapes goes through the full set of
 * property checks, while the single tests after it pin down exact counts, numbering and failures.
 */
#include "Platform/Triangulate/PLTR_Triangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace pltr_triangulate_test {


namespace {

// Flat lists: x, y pairs for points and holes, index pairs for segments. The builders count from
// zero, so their shapes need the switch z.
struct Shape
{
    std::vector<double> points;
    std::vector<int> segments;
    std::vector<double> holes;
};

// Holds copies, so tests have nothing to free. Of the edges only the number is kept.
struct Result
{
    std::vector<double> points;
    std::vector<int> triangles;
    std::vector<int> neighbours;
    int edges = 0;
    bool ok = false;
};

Result Triangulate(const Shape& shape, const std::string& switches)
{
    // The record takes non-const pointers, so the call works on a copy and the caller's shape can
    // still be compared with the result.
    Shape copy = shape;
    triangulateio in;
    in.pointlist = copy.points.data();
    in.numberofpoints = int(copy.points.size() / 2);
    in.segmentlist = copy.segments.data();
    in.numberofsegments = int(copy.segments.size() / 2);
    in.holelist = copy.holes.data();
    in.numberofholes = int(copy.holes.size() / 2);
    triangulateio out;
    Result r;
    r.ok = triangulate(switches.c_str(), &in, &out, nullptr);
    // After a failure the blocks are null and the vectors stay empty, which the failure test
    // relies on.
    if (out.pointlist)
        r.points.assign(out.pointlist, out.pointlist + 2 * out.numberofpoints);
    if (out.trianglelist)
        r.triangles.assign(out.trianglelist, out.trianglelist + 3 * out.numberoftriangles);
    if (out.neighborlist)
        r.neighbours.assign(out.neighborlist, out.neighborlist + 3 * out.numberoftriangles);
    r.edges = out.numberofedges;
    trifree(out.pointlist);
    trifree(out.trianglelist);
    trifree(out.neighborlist);
    trifree(out.edgelist);
    return r;
}

void AddRing(Shape& s, std::vector<double> xy)
{
    // Taken before the points are appended, so a second ring refers to its own points. The modulo
    // closes the ring: with first = 4 and n = 4 the segments are 4-5, 5-6, 6-7 and 7-4.
    const int first = int(s.points.size() / 2);
    const int n = int(xy.size() / 2);
    s.points.insert(s.points.end(), xy.begin(), xy.end());
    for (int k = 0; k < n; ++k) {
        s.segments.push_back(first + k);
        s.segments.push_back(first + (k + 1) % n);
    }
}

void AddSquare(Shape& s, double x0, double y0, double side)
{
    AddRing(s, {x0, y0, x0 + side, y0, x0 + side, y0 + side, x0, y0 + side});
}

// Twice the signed area of the triangle, positive when a, b, c run counter-clockwise. For (0, 0),
// (10, 0), (10, 10) it is 10 * 10 - 0 * 10 = 100, an area of 50.
double Cross(const Result& r, int a, int b, int c)
{
    const double ax = r.points[2 * a], ay = r.points[2 * a + 1];
    return (r.points[2 * b] - ax) * (r.points[2 * c + 1] - ay) - (r.points[2 * b + 1] - ay) * (r.points[2 * c] - ax);
}

// Length of the triangle edges lying on the segment from a to b.
double CoveredLength(const Shape& s, const Result& r, int sa, int sb)
{
    // Lengths are fractions of the segment, 0 at sa and 1 at sb, so 1 means covered once whatever
    // its real length. The ends must differ, or len2 is zero and the division fails.
    const double ax = s.points[2 * sa], ay = s.points[2 * sa + 1];
    const double dx = s.points[2 * sb] - ax, dy = s.points[2 * sb + 1] - ay;
    const double len2 = dx * dx + dy * dy;
    auto onSegment = [&](int p, double& t) {
        const double px = r.points[2 * p] - ax, py = r.points[2 * p + 1] - ay;
        t = (px * dx + py * dy) / len2;
        // The cross product is distance times length, so comparing it with len2 allows a distance
        // of 1e-9 of the segment's length at any scale.
        return std::abs(px * dy - py * dx) <= 1e-9 * len2 && t >= -1e-12 && t <= 1 + 1e-12;
    };
    double covered = 0.0;
    const int nt = int(r.triangles.size() / 3);
    for (int t = 0; t < nt; ++t)
        for (int i = 0; i < 3; ++i) {
            const int p = r.triangles[3 * t + i], q = r.triangles[3 * t + (i + 1) % 3];
            double tp = 0, tq = 0;
            // An edge counts only if both ends lie on the segment; one that merely touches or
            // crosses it adds nothing.
            if (onSegment(p, tp) && onSegment(q, tq)) {
                covered += std::abs(tq - tp);
            }
        }
    return covered; // an edge shared by two triangles counts twice
}

struct Row
{
    const char* name;
    Shape shape;
    double area;    // expected area of the region
    double maxArea; // 0: no bound
};

Shape Square()
{
    Shape s;
    AddSquare(s, 0, 0, 10);
    return s;
}

// The diagonals 0-2 and 1-3 cross at (5, 5), where there is no input point, so the triangulation
// has to add one.
Shape SquareWithDiagonals()
{
    Shape s = Square();
    s.segments.insert(s.segments.end(), {0, 2, 1, 3});
    return s;
}

// The hole point lies in the inner square, which leaves 900 - 100 = 800.
Shape Ring()
{
    Shape s;
    AddSquare(s, 0, 0, 30);
    AddSquare(s, 10, 10, 10);
    s.holes = {15, 15};
    return s;
}

// Outer square, a ring inside it, and a square island inside the ring; the
// hole point lies in the ring, so only the ring is cleared.
Shape HoleInNestedRing()
{
    // The ring between the squares of side 30 and 10 has area 900 - 100 = 800. Clearing it leaves
    // 2500 - 800 = 1700, with the island still filled.
    Shape s;
    AddSquare(s, 0, 0, 50);
    AddSquare(s, 10, 10, 30);
    AddSquare(s, 20, 20, 10);
    s.holes = {12, 12};
    return s;
}

// The points (5, 0) and (5, 10) lie in the middle of straight sides, so three boundary points in a
// row are in line.
Shape Collinear()
{
    Shape s;
    AddRing(s, {0, 0, 5, 0, 10, 0, 10, 10, 5, 10, 0, 10});
    return s;
}

// Points 1 and 2 coincide, as do 0 and 5, so two of the ring's segments have no length.
Shape Duplicates()
{
    Shape s;
    AddRing(s, {0, 0, 10, 0, 10, 0, 10, 10, 0, 10, 0, 0});
    return s;
}

// The bound 52428.8 is far above the ring's whole area of 800, so that row checks that a loose
// bound does no harm.
std::vector<Row> Rows()
{
    return {
        {"square", Square(), 100, 0},
        {"square_with_crossing_diagonals", SquareWithDiagonals(), 100, 0},
        {"ring", Ring(), 800, 0},
        {"hole_point_clears_only_its_ring", HoleInNestedRing(), 2500 - 800, 0},
        {"collinear_points", Collinear(), 100, 0},
        {"duplicate_points", Duplicates(), 100, 0},
        {"square_area_1", Square(), 100, 1.0},
        {"square_area_2_9", Square(), 100, 2.9},
        {"ring_area_52428_8", Ring(), 800, 52428.8},
        {"ring_area_2_9", Ring(), 800, 2.9},
    };
}

class AdapterTable : public ::testing::TestWithParam<Row>
{};

TEST_P(AdapterTable, triangulation_has_the_expected_properties)
{
    const Row& row = GetParam();
    std::string switches = "zpenPIQ";
    // to_string writes six decimals, so 2.9 is passed as "a2.900000".
    if (row.maxArea > 0)
        switches += "a" + std::to_string(row.maxArea);
    const Result r = Triangulate(row.shape, switches);
    ASSERT_TRUE(r.ok);

    const int n = int(row.shape.points.size() / 2);
    const int np = int(r.points.size() / 2);
    ASSERT_GE(np, n);
    // Compared exactly, since input coordinates are copied and not recomputed. Added points may
    // only follow them.
    for (int i = 0; i < 2 * n; ++i)
        EXPECT_EQ(r.points[i], row.shape.points[i]) << "input point kept at its index";

    const int nt = int(r.triangles.size() / 3);
    ASSERT_GT(nt, 0);
    ASSERT_EQ(r.neighbours.size(), r.triangles.size());
    EXPECT_GT(r.edges, 0);
    double sum = 0.0;
    for (int t = 0; t < nt; ++t) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_GE(r.triangles[3 * t + i], 0);
            ASSERT_LT(r.triangles[3 * t + i], np);
        }
        const double a2 = Cross(r, r.triangles[3 * t], r.triangles[3 * t + 1], r.triangles[3 * t + 2]);
        EXPECT_GT(a2, 0.0) << "counter-clockwise";
        if (row.maxArea > 0) {
            EXPECT_LE(a2 / 2, row.maxArea * (1 + 1e-9));
        }
        sum += a2 / 2;
        for (int i = 0; i < 3; ++i) {
            const int nb = r.neighbours[3 * t + i];
            if (nb < 0)
                continue;
            ASSERT_LT(nb, nt);
            // A neighbour must name this triangle in exactly one of its three slots.
            int back = 0;
            for (int j = 0; j < 3; ++j)
                back += r.neighbours[3 * nb + j] == t;
            EXPECT_EQ(back, 1) << "neighbours are symmetric";
            // Neighbour i lies across the edge opposite corner i.
            const int p = r.triangles[3 * t + (i + 1) % 3], q = r.triangles[3 * t + (i + 2) % 3];
            int shared = 0;
            for (int j = 0; j < 3; ++j)
                shared += r.triangles[3 * nb + j] == p || r.triangles[3 * nb + j] == q;
            EXPECT_EQ(shared, 2);
        }
    }
    // All areas are positive by the check above, so an overlap, a gap or a wrongly kept hole shows
    // in the sum instead of cancelling out.
    EXPECT_NEAR(sum, row.area, 1e-6 * row.area);

    const int ns = int(row.shape.segments.size() / 2);
    for (int s = 0; s < ns; ++s) {
        const int a = row.shape.segments[2 * s], b = row.shape.segments[2 * s + 1];
        // Skips the zero-length segments of the duplicate shape, for which CoveredLength would
        // divide by zero.
        if (row.shape.points[2 * a] == row.shape.points[2 * b] && row.shape.points[2 * a + 1] == row.shape.points[2 * b + 1])
            continue;
        const double covered = CoveredLength(row.shape, r, a, b);
        // A lower limit only: a segment inside the domain borders triangles on both sides and
        // reaches 2, one on the border reaches 1.
        EXPECT_GE(covered, 1.0 - 1e-9) << "segment " << s << " covered by edges";
    }
}

// The row names become part of the test names, so they may hold only letters, digits and
// underscores and must differ.
INSTANTIATE_TEST_SUITE_P(Rows, AdapterTable, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(PLTR_Triangulate, an_area_bound_adds_points_after_the_input)
{
    const Result coarse = Triangulate(Square(), "zpenPIQ");
    const Result fine = Triangulate(Square(), "zpenPIQa2");
    // Four corners make 8 coordinates. Covering an area of 100 with triangles of at most 2 takes
    // at least 50 of them.
    EXPECT_EQ(coarse.points.size(), 8u);
    EXPECT_GT(fine.points.size(), 8u);
    EXPECT_GE(fine.triangles.size() / 3, 50u);
}

TEST(PLTR_Triangulate, crossing_diagonals_meet_at_an_added_point)
{
    const Result r = Triangulate(SquareWithDiagonals(), "zpenPIQ");
    // Five points: the crossing follows the four corners as index 4, at positions 8 and 9. It
    // splits the square into four triangles, 12 corner indices.
    ASSERT_EQ(r.points.size(), 10u);
    EXPECT_EQ(r.points[8], 5.0);
    EXPECT_EQ(r.points[9], 5.0);
    EXPECT_EQ(r.triangles.size(), 12u);
}

TEST(PLTR_Triangulate, the_outside_of_a_concave_boundary_is_no_part_of_the_domain)
{
    // An L of six corners: four triangles, the notch left out.
    Shape s;
    AddRing(s, {0, 0, 20, 0, 20, 10, 10, 10, 10, 20, 0, 20});
    const Result r = Triangulate(s, "zpenPNIQ");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.triangles.size(), 12u);
    double area = 0;
    for (std::size_t t = 0; t < r.triangles.size() / 3; ++t)
        area += Cross(r, r.triangles[3 * t], r.triangles[3 * t + 1], r.triangles[3 * t + 2]) / 2;
    // The L covers 400 - 100 = 300. Keeping the hull triangle over the notch would add 50 and a
    // fifth triangle.
    EXPECT_DOUBLE_EQ(area, 300.0);
}

TEST(PLTR_Triangulate, no_segments_gives_the_convex_hull)
{
    Shape s;
    // The last point lies inside the triangle of the other three and splits it into three
    // triangles, 9 corner indices.
    s.points = {0, 0, 10, 0, 0, 10, 2, 2};
    const Result r = Triangulate(s, "zenPNIQ");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.points.size(), 8u) << "points are returned even under N";
    EXPECT_EQ(r.triangles.size(), 9u);
}

TEST(PLTR_Triangulate, failures_give_an_empty_result)
{
    struct Case
    {
        const char* name;
        Shape shape;
        const char* switches;
    };
    Shape badIndex = Square();
    // The square has only points 0 to 3, so 7 names none. The segment is added after valid ones,
    // so the whole list has to be checked.
    badIndex.segments.push_back(0);
    badIndex.segments.push_back(7);
    Shape notFinite = Square();
    notFinite.points[2] = std::nan("");
    const Case cases[] = {
        {"unknown switch", Square(), "zpq"},
        {"bare area switch", Square(), "zpa"},
        {"segment index out of range", badIndex, "zpenPIQ"},
        {"point not finite", notFinite, "zpenPIQ"},
    };
    for (const Case& c : cases) {
        const Result r = Triangulate(c.shape, c.switches);
        EXPECT_FALSE(r.ok) << c.name;
        // Failing must also leave no partial output behind, not just return false.
        EXPECT_TRUE(r.points.empty() && r.triangles.empty() && r.neighbours.empty()) << c.name;
    }
}

TEST(PLTR_Triangulate, one_based_indices_without_z)
{
    Shape s;
    s.points = {0, 0, 10, 0, 10, 10};
    s.segments = {1, 2, 2, 3, 3, 1};
    // Without z the segment indices above and the returned corners both count from 1. The border
    // mark is not shifted and stays -1, and a single triangle has only border neighbours.
    const Result r = Triangulate(s, "pn");
    ASSERT_EQ(r.triangles.size(), 3u);
    for (int c : r.triangles)
        EXPECT_TRUE(c >= 1 && c <= 3);
    for (int nb : r.neighbours)
        EXPECT_EQ(nb, -1);
}

} // namespace

} // namespace pltr_triangulate_test
