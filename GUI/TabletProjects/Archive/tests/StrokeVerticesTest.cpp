/*
 * Checks that the vertex count and the vertex generator for strokes agree, and that the vertices
 * have the shape asked for. A test describes a stroke with a CP_StrokeShape that points into a
 * local array, takes the count, and passes buffers of two floats and four colour bytes per vertex
 * to the generator. The generator has to return the same number, because callers size their
 * buffers from the count. Widths are read back from raw coordinates, so these tests depend on the
 * order of the vertices inside a segment.
 */
#include "GUI/TabletProjects/Archive/CP_StrokeVertices.h"
#include "GUI/TabletProjects/Archive/HWPI_M_StrokeRenderer.h"
#include "GUI/TabletProjects/Archive/M_StrokeRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace stroke_vertices_test {
namespace {

using R = HWPI_M_StrokeRenderer;
constexpr M_RGBA kBlue{0, 0, 255, 255};

// Points 200 units apart: every tapered run is long enough to reach its
// thin width, so the widths read straight off the pieces.
std::vector<M_Point> Line(uint32_t n)
{
    std::vector<M_Point> p;
    for (uint32_t i = 0; i < n; ++i)
        p.push_back({200.0f * float(i), 0});
    return p;
}

// The half width of each segment's body at its start and end.
std::vector<std::pair<double, double>> Widths(std::vector<float> const& xy, uint32_t count)
{
    std::vector<std::pair<double, double>> out;
    // A segment body is 22 vertices here, and the stroke lies on y = 0, so the absolute y of a rim
    // vertex is the half width. Vertex 11 lies at the start of the body and vertex 9 at its end;
    // reordering the body would break this readout.
    for (uint32_t first = 0; first + 22 <= count; first += 22)
        out.push_back({std::fabs(xy[2 * (first + 11) + 1]), std::fabs(xy[2 * (first + 9) + 1])});
    return out;
}

TEST(StrokeVertices, feathered_strokes_taper_at_both_ends_by_their_point_count)
{
    struct Row
    {
        const char* name;
        uint32_t n;
        std::vector<std::pair<double, double>> widths; // m = 1, w = 11
    };
    std::vector<std::pair<double, double>> rising21, falling21;
    // With m = 1 and w = 11 a full taper climbs (11 - 1) / 10 = 1 per segment: 1 to 2, 2 to 3, up
    // to 10 to 11, and the falling run mirrors it.
    for (int i = 0; i < 10; ++i) {
        rising21.push_back({1 + i, 2 + i});
        falling21.push_back({11 - i, 10 - i});
    }
    auto w21 = rising21;
    w21.insert(w21.end(), falling21.begin(), falling21.end());
    auto w22 = rising21;
    // 22 points make 21 segments; the tapers take ten each, so one is left at the full width.
    w22.push_back({11, 11});
    w22.insert(w22.end(), falling21.begin(), falling21.end());
    const Row rows[] = {
        {"2 points: one segment from m to m + (w - m) / 10", 2, {{1, 2}}},
        {"3 points: one up and one down to a peak of m + (w - m) / 10", 3, {{1, 2}, {2, 1}}},
        {"4 points: two up, one down", 4, {{1, 1.5}, {1.5, 2}, {2, 1}}},
        {"21 points: ten up to w and ten down", 21, w21},
        {"22 points: ten up, one at w, ten down", 22, w22},
    };
    for (Row const& row : rows) {
        const std::vector<M_Point> points = Line(row.n);
        CP_StrokeShape shape{points.data(), row.n, CP_StrokeShape::eFeather, 11, 1, 0, 0};
        const uint32_t count = CP_CountStrokeVertices<R>(shape);
        EXPECT_EQ(count, 22 * (row.n - 1)) << row.name;
        // One vertex more than needed, filled with -1, so that a write beyond the count shows up.
        std::vector<float> xy(2 * count + 2, -1);
        std::vector<uint8_t> rgba(4 * count + 4, 9);
        EXPECT_EQ(CP_GenerateStrokeVertices<R>(shape, xy.data(), rgba.data(), kBlue), count) << row.name;
        EXPECT_EQ(xy[2 * count], -1) << row.name << ": nothing past the count";
        const auto widths = Widths(xy, count);
        // Fatal, because the loop below indexes both lists by the same number.
        ASSERT_EQ(widths.size(), row.widths.size()) << row.name;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            EXPECT_NEAR(widths[i].first, row.widths[i].first, 1e-4) << row.name << " segment " << i;
            EXPECT_NEAR(widths[i].second, row.widths[i].second, 1e-4) << row.name << " segment " << i;
        }
    }
}

TEST(StrokeVertices, one_point_strokes_are_nothing_or_a_dot)
{
    const M_Point p[1] = {{5, 5}};
    struct Row
    {
        const char* name;
        CP_StrokeShape::Kind kind;
        uint32_t count;
        double radius;
    };
    const Row rows[] = {
        {"plain: nothing", CP_StrokeShape::ePlain, 0, 0},
        {"elliptical: nothing", CP_StrokeShape::eElliptical, 0, 0},
        {"feathered: a dot of the least width", CP_StrokeShape::eFeather, 18, 2},
        {"elliptical feathered: a dot of the full width", CP_StrokeShape::eEllipticalFeather, 34, 6},
    };
    for (Row const& row : rows) {
        // The ratio of 1 makes the elliptical nib a circle, so every vertex of either dot lies at
        // one distance from (5, 5).
        CP_StrokeShape shape{p, 1, row.kind, 6, 2, 1.0f, 0};
        ASSERT_EQ(CP_CountStrokeVertices<R>(shape), row.count) << row.name;
        std::vector<float> xy(2 * 34 + 2, -1);
        std::vector<uint8_t> rgba(4 * 34 + 4);
        ASSERT_EQ(CP_GenerateStrokeVertices<R>(shape, xy.data(), rgba.data(), kBlue), row.count) << row.name;
        for (uint32_t i = 0; i < row.count; ++i)
            EXPECT_NEAR(std::hypot(xy[2 * i] - 5, xy[2 * i + 1] - 5), row.radius, 1e-5) << row.name << " " << i;
    }
}

TEST(StrokeVertices, plain_strokes_walk_their_segments_and_count_what_they_write)
{
    // The repeated point gives a middle segment of no length, which is drawn as a dot instead of a
    // body.
    const M_Point p[4] = {{0, 0}, {10, 0}, {10, 0}, {10, 10}};
    for (auto kind : {CP_StrokeShape::ePlain, CP_StrokeShape::eElliptical, CP_StrokeShape::eFeather,
                      CP_StrokeShape::eEllipticalFeather}) {
        CP_StrokeShape shape{p, 4, kind, 3, 1, 0.5f, 0.2f};
        const bool ell = shape.Elliptical();
        const uint32_t count = CP_CountStrokeVertices<M_StrokeRenderer>(shape);
        // Body, dot, body: 70 + 34 + 70 = 174 vertices for the elliptical kinds and 22 + 18 + 22 =
        // 62 for the others.
        EXPECT_EQ(count, ell ? 70u + 34u + 70u : 22u + 18u + 22u) << kind;
        std::vector<float> xy(2 * count);
        std::vector<uint8_t> rgba(4 * count);
        EXPECT_EQ(CP_GenerateStrokeVertices<M_StrokeRenderer>(shape, xy.data(), rgba.data(), kBlue), count) << kind;
        // The blue byte of the last vertex, which shows that the colours are filled up to the end
        // as well.
        EXPECT_EQ(rgba[4 * (count - 1) + 2], 255);
    }
}

TEST(StrokeVertices, an_elliptical_stroke_without_width_draws_nothing)
{
    const M_Point p[3] = {{0, 0}, {10, 0}, {20, 5}};
    for (auto kind : {CP_StrokeShape::eElliptical, CP_StrokeShape::eEllipticalFeather}) {
        CP_StrokeShape shape{p, 3, kind, 0, 0, 0.5f, 0};
        EXPECT_EQ(CP_CountStrokeVertices<R>(shape), 0u);
        // With a count of 0 the buffers may be null, so the generator must return before it
        // writes.
        EXPECT_EQ(CP_GenerateStrokeVertices<R>(shape, nullptr, nullptr, kBlue), 0u);
    }
}

} // namespace
} // namespace stroke_vertices_test
