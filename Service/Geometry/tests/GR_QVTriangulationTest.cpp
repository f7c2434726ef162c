/*
 * Checks the two stages that turn outlines into triangles: a point collection that snaps points to
 * a 1/1024 grid, links them into rings and keeps them sorted for a sweep, and a triangulation that
 * breaks crossing segments and fills where the winding is not zero. Paths are fed between
 * BeginPath and EndPath, and then Triangulate runs on the collected points. Results are compared
 * with an independent winding count on a grid of samples, backed by exact areas where these are
 * known.
 */
#include "Service/Geometry/GR_QVTriangulation.h"
#include "Service/Geometry/GR_TriangulationPointCollection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace qv_triangulation_test {


namespace {

using Path = std::vector<GR_Point2d>;

int Add(GR_TriangulationPointCollection& c, double x, double y)
{
    GR_TriangulationPoint p;
    p.x = x;
    p.y = y;
    return c.AddPoint(p);
}

// Clearing first lets one collection serve several runs. The last point is not repeated, as
// EndPath closes the ring.
void Feed(GR_TriangulationPointCollection& c, const std::vector<Path>& paths)
{
    c.Clear();
    for (const Path& path : paths) {
        c.BeginPath();
        for (const GR_Point2d& p : path)
            Add(c, p.x, p.y);
        c.EndPath();
    }
}

Path Rect(double x0, double y0, double x1, double y1, bool ccw = true)
{
    Path p = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (!ccw)
        p = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    return p;
}

// Half the cross product of two sides; the absolute value makes the triangle's direction
// irrelevant.
double TriangleArea(const GR_QVTriangulation& t, const GR_Delaunay::Triangle& tr)
{
    const auto& a = t.points[tr.a];
    const auto& b = t.points[tr.b];
    const auto& c = t.points[tr.c];
    return 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

double Area(const GR_QVTriangulation& t)
{
    double sum = 0.0;
    for (const auto& tr : t.triangles)
        sum += TriangleArea(t, tr);
    return sum;
}

int Winding(const std::vector<Path>& paths, double x, double y)
{
    int w = 0;
    for (const Path& path : paths)
        for (std::size_t i = 0; i < path.size(); ++i) {
            const GR_Point2d& a = path[i];
            const GR_Point2d& b = path[(i + 1) % path.size()];
            const double side = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            // An edge counts when it starts at or below y and ends above it, or the reverse, so a
            // vertex shared by two edges is not counted twice. For (5, 5) in Rect(0, 0, 10, 10)
            // the right edge gives side = 50 and adds 1, while the left edge runs down with side =
            // 50 and adds nothing: the winding is 1.
            if (a.y <= y && b.y > y && side > 0)
                ++w;
            else if (a.y > y && b.y <= y && side < 0)
                --w;
        }
    return w;
}

bool InTriangle(const GR_QVTriangulation& t, const GR_Delaunay::Triangle& tr, double x, double y)
{
    const int idx[3] = {tr.a, tr.b, tr.c};
    int pos = 0, neg = 0;
    for (int i = 0; i < 3; ++i) {
        const auto& a = t.points[idx[i]];
        const auto& b = t.points[idx[(i + 1) % 3]];
        const double s = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        pos += s > 0;
        neg += s < 0;
    }
    // All three signs must agree, in either direction. A point exactly on an edge gives a 0 and
    // counts as outside.
    return pos == 3 || neg == 3;
}

// Samples a grid: how many samples are covered by a number of triangles
// other than 1 where the winding is non-zero, or 0 where it is zero.
int CoverageErrors(const GR_QVTriangulation& t, const std::vector<Path>& paths, double lo, double hi, int n,
                   int* samples = nullptr)
{
    int errors = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The odd fractions keep samples off the shapes' whole coordinates: from -1 to 31 with
            // n = 64 the step is 0.5, and x ends in .21885 or .71885. A sample on an edge shared
            // by two triangles would count as covered by neither.
            const double x = lo + (hi - lo) * (i + 0.4377) / n, y = lo + (hi - lo) * (j + 0.6113) / n;
            int covered = 0;
            for (const auto& tr : t.triangles)
                covered += InTriangle(t, tr, x, y);
            // Overlapping triangles are errors too: a covered count of 2 matches neither 1 nor 0.
            errors += covered != (Winding(paths, x, y) != 0 ? 1 : 0);
        }
    if (samples)
        *samples = n * n;
    return errors;
}

struct Fixture
{
    GR_QVTriangulation t;
    void Run(const std::vector<Path>& paths)
    {
        Feed(t.points, paths);
        t.Triangulate();
    }
};

} // namespace

// --- point collection ---

TEST(GR_TriangulationPointCollection, snaps_the_callers_record)
{
    GR_TriangulationPointCollection c;
    GR_TriangulationPoint p;
    p.x = 0.0004;
    p.y = 0.00049;
    c.BeginPath();
    c.AddPoint(p);
    // Snapping rounds to the nearest step and writes back into p: 0.0004 * 1024 = 0.41 becomes 0,
    // and 0.00049 * 1024 = 0.502 becomes 1, that is 1/1024.
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0009765625);
    EXPECT_EQ(c[0].y, 0.0009765625);
}

TEST(GR_TriangulationPointCollection, repeats_of_the_previous_point_are_dropped_after_the_second)
{
    GR_TriangulationPointCollection c;
    c.BeginPath();
    EXPECT_EQ(Add(c, 1, 1), 0);
    EXPECT_EQ(Add(c, 1, 1), 1) << "the second point equal to the first stays";
    EXPECT_TRUE(c[0].coincident && c[1].coincident);
    EXPECT_EQ(Add(c, 2, 2), 2);
    // The result 0 is also the index of the first point, so the return value alone does not tell
    // that a point was dropped; the size does.
    EXPECT_EQ(Add(c, 2, 2), 0) << "a repeated third point is dropped";
    EXPECT_EQ(c.size(), 3);
    c.EndPath();
    c.BeginPath();
    EXPECT_EQ(Add(c, 2, 2), 3) << "a new path may start on the last point of the previous one";
    EXPECT_TRUE(c[2].coincident && c[3].coincident);
}

TEST(GR_TriangulationPointCollection, a_coincidence_found_from_below_is_flagged)
{
    GR_TriangulationPointCollection c;
    c.BeginPath();
    Add(c, 0, 10);
    Add(c, 5, 5);
    Add(c, 0, 0);
    // The last point added, (0, 0), is also the lowest, so the place for this one lies further up
    // in the sweep order, next to the equal point at index 1.
    Add(c, 5, 5);
    EXPECT_TRUE(c[1].coincident);
    EXPECT_TRUE(c[3].coincident);
    EXPECT_FALSE(c[0].coincident || c[2].coincident);
}

TEST(GR_TriangulationPointCollection, a_one_point_path_is_a_ring_of_itself)
{
    GR_TriangulationPointCollection c;
    c.BeginPath();
    Add(c, 0, 0);
    Add(c, 1, 0);
    c.EndPath();
    c.BeginPath();
    Add(c, 5, 5);
    c.EndPath();
    EXPECT_EQ(c[2].prev, 2);
    EXPECT_EQ(c[2].next, 2);
    EXPECT_EQ(c[0].prev, 1);
    EXPECT_EQ(c[1].next, 0);
}

TEST(GR_TriangulationPointCollection, the_sweep_list_stays_sorted)
{
    std::mt19937 rng(7);
    // 500 points on 41 x 41 positions make equal heights and repeated points practically certain,
    // which exercises the tie rules.
    std::uniform_int_distribution<int> coord(0, 40);
    GR_TriangulationPointCollection c;
    for (int path = 0; path < 20; ++path) {
        c.BeginPath();
        for (int k = 0; k < 25; ++k)
            Add(c, coord(rng), coord(rng));
        c.EndPath();
    }
    int visited = 0, prev = -1;
    for (int i = c.sweepFirst; i >= 0; i = c[i].sweepNext) {
        if (prev >= 0) {
            // The sweep goes from high y to low, and from left to right at equal height.
            const bool ordered = c[prev].y > c[i].y || (c[prev].y == c[i].y && c[prev].x <= c[i].x);
            ASSERT_TRUE(ordered) << prev << " before " << i;
            EXPECT_EQ(c[i].sweepPrev, prev);
            if (c[prev].x == c[i].x && c[prev].y == c[i].y) {
                EXPECT_TRUE(c[prev].coincident && c[i].coincident);
            }
        }
        prev = i;
        ++visited;
    }
    // Reaching every point and ending on sweepLast shows that no insertion cut the list.
    EXPECT_EQ(visited, c.size());
    EXPECT_EQ(prev, c.sweepLast);
}

TEST(GR_TriangulationPointCollection, clear_keeps_the_reserved_room)
{
    GR_TriangulationPointCollection c;
    EXPECT_GE(c.points.capacity(), 4096u);
    c.BeginPath();
    // More points than the 4096 reserved at the start, so the storage has to grow.
    for (int k = 0; k < 5000; ++k)
        Add(c, k, k % 7);
    const std::size_t grown = c.points.capacity();
    EXPECT_GE(grown, 5000u);
    c.Clear();
    EXPECT_EQ(c.size(), 0);
    EXPECT_EQ(c.points.capacity(), grown);
    EXPECT_EQ(c.sweepFirst, -1);
    EXPECT_EQ(c.sweepLast, -1);
    EXPECT_EQ(c.lastIndex, -1);
    EXPECT_EQ(c.pathStart, 0);
}

// --- monotone triangulation ---

TEST(GR_QVTriangulation, two_points_give_no_triangle_and_three_give_one)
{
    Fixture f;
    f.Run({{{0, 0}, {1, 1}}});
    EXPECT_TRUE(f.t.triangles.empty());
    f.Run({{{0, 0}, {1, 1}, {2, 2}}});
    // The three points lie on one line, so this triangle has no area; it is still delivered.
    ASSERT_EQ(f.t.triangles.size(), 1u);
    EXPECT_EQ(f.t.triangles[0], (GR_Delaunay::Triangle{0, 1, 2}));
}

TEST(GR_QVTriangulation, fills_simple_shapes)
{
    struct Row
    {
        const char* name;
        std::vector<Path> paths;
        // The expected area, or 0 to skip that check and rely on the samples alone. The ring gives
        // 30 * 30 - 10 * 10 = 800; with both squares running the same way the inner one has
        // winding 2 and stays filled, so 900.
        double area;
    };
    const Row rows[] = {
        {"square", {Rect(0, 0, 10, 10)}, 100},
        {"clockwise square", {Rect(0, 0, 10, 10, false)}, 100},
        {"ring keeps its hole (opposite directions)", {Rect(0, 0, 30, 30), Rect(10, 10, 20, 20, false)}, 800},
        {"hole running the same way is filled (winding 2)", {Rect(0, 0, 30, 30), Rect(10, 10, 20, 20)}, 900},
        {"concave comb", {{{0, 0}, {30, 0}, {30, 20}, {25, 5}, {20, 20}, {15, 5}, {10, 20}, {5, 5}, {0, 20}}}, 0},
        {"two separate squares", {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)}, 200},
    };
    for (const Row& r : rows) {
        Fixture f;
        f.Run(r.paths);
        EXPECT_EQ(CoverageErrors(f.t, r.paths, -1, 31, 64), 0) << r.name;
        if (r.area > 0) {
            EXPECT_NEAR(Area(f.t), r.area, 1e-9) << r.name;
        }
    }
}

TEST(GR_QVTriangulation, a_figure_eight_gets_its_crossing_in_both_segments)
{
    const std::vector<Path> paths = {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}};
    Fixture f;
    f.Run(paths);
    // The diagonals cross once, at (5, 5), and each of them gets its own point there: 4 + 2 = 6.
    // The two triangles left have an area of 25 each.
    EXPECT_EQ(f.t.addedPointCount, 2);
    EXPECT_EQ(f.t.points.size(), 6);
    EXPECT_NEAR(Area(f.t), 50.0, 1e-9);
    EXPECT_EQ(CoverageErrors(f.t, paths, -1, 11, 48), 0);
}

TEST(GR_QVTriangulation, without_resolving_a_figure_eight_keeps_its_points_and_a_ring_its_hole)
{
    Fixture f;
    Feed(f.t.points, {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}});
    // With false, crossings are not looked for, so no points are added. The ring below has none
    // and gives the same 800 as a full run.
    f.t.Triangulate(false);
    EXPECT_EQ(f.t.addedPointCount, 0);
    EXPECT_EQ(f.t.points.size(), 4);

    const std::vector<Path> ring = {Rect(0, 0, 30, 30), Rect(10, 10, 20, 20, false)};
    Feed(f.t.points, ring);
    f.t.Triangulate(false);
    EXPECT_NEAR(Area(f.t), 800.0, 1e-9);
    EXPECT_EQ(CoverageErrors(f.t, ring, -1, 31, 64), 0);
}

TEST(GR_QVTriangulation, a_segment_crossed_several_times_is_broken_in_order)
{
    // One long edge crossed by the three teeth of a comb.
    const std::vector<Path> paths = {
        {{0, 5}, {40, 5}, {40, 6}, {0, 6}},
        {{5, 0}, {8, 0}, {8, 10}, {15, 10}, {15, 0}, {18, 0}, {18, 10}, {25, 10}, {25, 0}, {28, 0}, {28, 12}, {5, 12}},
    };
    Fixture f;
    f.Run(paths);
    // Six upright edges of the comb cross two long edges at y = 5 and y = 6, which is 12 crossings
    // with a point in both segments each.
    EXPECT_EQ(f.t.addedPointCount, 24);
    // Walk the first path: its points now run in x order along each long edge.
    int i = 0;
    double x = -1;
    int steps = 0;
    // The first ring should hold 4 + 12 = 16 points. The limit of 100 steps ends the walk if
    // broken links never lead back to point 0.
    do {
        if (f.t.points[i].y == 5) {
            EXPECT_GT(f.t.points[i].x, x);
            x = f.t.points[i].x;
        }
        i = f.t.points[i].next;
    } while (i != 0 && ++steps < 100);
    EXPECT_EQ(CoverageErrors(f.t, paths, -1, 41, 64), 0);
}

TEST(GR_QVTriangulation, a_crossing_that_snaps_onto_an_end_inserts_nothing)
{
    // The second path crosses the first one's edge (0,0)-(10,0) at
    // x = 10 - 1/8192, which snaps onto that edge's end: the edge is not
    // broken, while the crossing edge gets a point there.
    const double g = 1.0 / 1024;
    const std::vector<Path> paths = {{{0, 0}, {10, 0}, {5, -10}}, {{10, g}, {10 - g, -7 * g}, {20, -5}}};
    Fixture f;
    f.Run(paths);
    EXPECT_EQ(f.t.addedPointCount, 1);
    EXPECT_EQ(f.t.points[0].next, 1);
    EXPECT_EQ(f.t.points[1].prev, 0);
    // The input takes indices 0 to 5, so the single inserted point is 6, placed at the snapped
    // crossing.
    EXPECT_EQ(f.t.points[6].x, 10.0);
    EXPECT_EQ(f.t.points[6].y, 0.0);
}

TEST(GR_QVTriangulation, a_spike_with_both_neighbours_below_is_cut_out)
{
    // The top vertex's neighbours coincide: a zero-width spike above a square.
    const std::vector<Path> paths = {{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 20}, {5, 10}, {0, 10}}};
    Fixture f;
    f.Run(paths);
    // Points 3 and 5 both lie at (5, 10). They are linked to each other, which leaves the tip,
    // point 4, out of the ring.
    EXPECT_EQ(f.t.points[3].next, 5);
    EXPECT_EQ(f.t.points[5].prev, 3);
    EXPECT_NEAR(Area(f.t), 100.0, 1e-9);
}

TEST(GR_QVTriangulation, two_paths_touching_at_a_vertex_are_both_filled)
{
    // Both squares have a point at (10, 10), and the sweep must not join or lose either of them
    // there.
    const std::vector<Path> paths = {Rect(0, 0, 10, 10), Rect(10, 10, 20, 20)};
    Fixture f;
    f.Run(paths);
    EXPECT_NEAR(Area(f.t), 200.0, 1e-9);
    EXPECT_EQ(CoverageErrors(f.t, paths, -1, 21, 48), 0);
}

TEST(GR_QVTriangulation, the_callback_hears_every_polygon)
{
    struct Recorder : GR_QVTriangulation::TriangulationCallback
    {
        std::vector<GR_Point2d> points;
        int polygons = 0;
        std::size_t total = 0;
        // The triangulation fills this vector through the reference, and PolygonReady then reads
        // it, so it has to live as long as the triangulation uses the callback.
        std::vector<GR_Point2d>& GetPolygonPoints() override { return points; }
        void PolygonReady() override
        {
            ++polygons;
            total += points.size();
        }
    } recorder;
    GR_QVTriangulation t(&recorder);
    Feed(t.points, {Rect(0, 0, 30, 30), Rect(10, 10, 20, 20, false)});
    t.Triangulate();
    // A ring with a hole cannot be a single simple polygon, so there are at least two, and
    // together they use the eight corners.
    EXPECT_GE(recorder.polygons, 2);
    EXPECT_GE(recorder.total, 8u);
}

TEST(GR_QVTriangulation, random_polygons_are_covered_once_where_the_winding_is_not_zero)
{
    // The fixed seed repeats the same polygons on each run with a given standard library.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> coord(0, 64);
    std::uniform_int_distribution<int> count(3, 9);
    int totalErrors = 0, totalSamples = 0;
    for (int round = 0; round < 40; ++round) {
        std::vector<Path> paths(std::size_t(1 + round % 3));
        // Rounds take one, two and three paths in turn, so crossings occur within a path and
        // between paths.
        for (Path& path : paths) {
            const int n = count(rng);
            for (int k = 0; k < n; ++k)
                path.push_back(GR_Point2d(coord(rng), coord(rng)));
        }
        Fixture f;
        f.Run(paths);
        int samples = 0;
        const int errors = CoverageErrors(f.t, paths, -0.5, 64.5, 40, &samples);
        totalErrors += errors;
        totalSamples += samples;
        // A round has 40 * 40 = 1600 samples and may miss 16; all 40 rounds together have 64000
        // and may miss only 128, so errors near the limit can't occur in every round.
        EXPECT_LE(errors, samples / 100) << "round " << round;
    }
    // Crossing points are snapped to 1/1024, so a sample may rarely fall
    // between a triangle and the true outline.
    EXPECT_LE(totalErrors, totalSamples / 500);
}

} // namespace qv_triangulation_test
