/*
 * Checks the triangle strips that two stroke renderers write for dots, segments, tapered runs and
 * elliptical pens, working on plain memory without any OpenGL context. The typed suite runs the
 * same tests against both classes, and a last test compares their output directly. A test sizes a
 * Strip in vertices, lets the renderer fill it, and then checks the returned count and the
 * geometry. The index numbers rest on a fixed layout: first the cap or ellipse at b, then four
 * body vertices, then the cap or ellipse at a.
 */
#include "GUI/TabletProjects/Archive/HWPI_M_StrokeRenderer.h"
#include "GUI/TabletProjects/Archive/M_StrokeRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace stroke_renderer_test {
namespace {

constexpr M_RGBA kRed{255, 0, 0, 255};

struct Strip
{
    std::vector<float> xy;
    std::vector<uint8_t> rgba;
    // Capacity is in vertices. The filler values are ones the tests do not expect as output, so a
    // vertex the renderer skipped or wrote beyond its count can be recognised.
    explicit Strip(std::size_t capacity) : xy(2 * capacity, -999.0f), rgba(4 * capacity, 7) {}
    M_Point At(std::size_t i) const { return M_Point{xy[2 * i], xy[2 * i + 1]}; }
};

// Where the body of segment `i` of a run lies: its width at a and at b
// (the body's third and first vertex, measured from the centre line).
struct Body
{
    double atA;
    double atB;
};
Body BodyOf(Strip const& s, std::size_t firstVertex, M_Point a, M_Point b)
{
    // Holds only for the 22-vertex segment with round caps, whose body takes vertices 9 to 12: the
    // pair at b first, then the pair at a. Each distance is from the centre line to one edge.
    const M_Point pb = s.At(firstVertex + 9);
    const M_Point pa = s.At(firstVertex + 11);
    return {std::hypot(pa.x - a.x, pa.y - a.y), std::hypot(pb.x - b.x, pb.y - b.y)};
}

// The fixture is empty and only carries the type. Each test reads it as TypeParam and calls the
// static functions of that class.
template <class R>
class StrokeRenderer : public ::testing::Test
{
};
using Renderers = ::testing::Types<HWPI_M_StrokeRenderer, M_StrokeRenderer>;
TYPED_TEST_SUITE(StrokeRenderer, Renderers);

TYPED_TEST(StrokeRenderer, a_dot_is_a_disc_of_sixteen_vertices_with_its_ends_doubled)
{
    using R = TypeParam;
    const M_Point p{10, 10};
    // Equal end points are what makes a dot. Its 16 vertices plus one repeat at each end give 18,
    // and the repeats let strips be joined by triangles without area.
    ASSERT_EQ(R::computeNumPointsForSegment(p, p), 18u);
    Strip s(18);
    ASSERT_EQ(R::computePointsForSegment(s.xy.data(), s.rgba.data(), p, p, 3.0f, kRed), 18u);
    EXPECT_EQ(s.At(0), (M_Point{13, 10}));
    EXPECT_EQ(s.At(1), (M_Point{13, 10}));
    // The strip ends at the point opposite its start, x = 10 - 3 = 7. Its y comes from a sine that
    // is not exactly zero, hence the tolerance on the next line.
    EXPECT_FLOAT_EQ(s.At(16).x, 7);
    EXPECT_NEAR(s.At(16).y, 10, 1e-5);
    EXPECT_EQ(s.At(16), s.At(17));
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_NEAR(std::hypot(s.At(i).x - 10, s.At(i).y - 10), 3.0, 1e-5) << i;
        EXPECT_EQ(M_RgbaMake(s.rgba[4 * i], s.rgba[4 * i + 1], s.rgba[4 * i + 2], s.rgba[4 * i + 3]), kRed);
    }
}

TYPED_TEST(StrokeRenderer, a_segment_has_a_cap_ahead_of_b_a_body_and_a_cap_behind_a)
{
    using R = TypeParam;
    const M_Point a{0, 0}, b{10, 0};
    // 22 = 9 + 4 + 9: a cap of eight vertices with its tip doubled, the body, and a second cap of
    // the same size.
    ASSERT_EQ(R::computeNumPointsForSegment(a, b), 22u);
    // One vertex more than needed, so that xy[44], the first float of vertex 22, can show a write
    // past the end.
    Strip s(23);
    ASSERT_EQ(R::computePointsForSegment(s.xy.data(), s.rgba.data(), a, b, 2.0f, kRed), 22u);
    EXPECT_EQ(s.xy[44], -999.0f) << "nothing is written past the count";
    EXPECT_EQ(s.At(0), s.At(1));
    EXPECT_NEAR(s.At(1).x, 12, 1e-6);
    EXPECT_NEAR(s.At(1).y, 0, 1e-6);
    const M_Point body[4] = {{10, 2}, {10, -2}, {0, 2}, {0, -2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.At(9 + i).x, body[i].x, 1e-6) << i;
        EXPECT_NEAR(s.At(9 + i).y, body[i].y, 1e-6) << i;
    }
    // The cap at a ends with its tip behind a.
    EXPECT_NEAR(s.At(20).x, -2, 1e-6);
    EXPECT_NEAR(s.At(20).y, 0, 1e-6);
    EXPECT_EQ(s.At(20), s.At(21));
    // The body corners also satisfy this, as each lies one width from its own end point. The
    // doubled vertices 0 and 21 were compared above.
    for (std::size_t i = 1; i < 21; ++i) {
        const M_Point p = s.At(i);
        const double toA = std::hypot(p.x, p.y), toB = std::hypot(p.x - 10, p.y);
        EXPECT_TRUE(std::fabs(toA - 2) < 1e-5 || std::fabs(toB - 2) < 1e-5) << i;
    }
}

TYPED_TEST(StrokeRenderer, tapered_runs_keep_the_slope_of_a_hundred_units)
{
    using R = TypeParam;
    struct Row
    {
        const char* name;
        float segmentLength;
        double tip;
        double perUnit;
    };
    // Ten segments make each run 50 or 200 units long, with widths between 1 and 9. Runs shorter
    // than 100 units use the slope 8 / 100 = 0.08, so 50 units change the width by 4 and the tip
    // stays at 9 - 4 = 5. At 200 units the slope is 8 / 200 = 0.04 and the tip gets down to 1.
    const Row rows[] = {
        {"50 units: the tip stops short at 5", 5.0f, 5.0, 0.08},
        {"200 units: the tip reaches the thin width", 20.0f, 1.0, 0.04},
    };
    for (Row const& row : rows) {
        std::vector<M_Point> points;
        for (int i = 0; i <= 10; ++i)
            points.push_back({row.segmentLength * float(i), 0});
        for (bool start : {true, false}) {
            // Ten segments of 22 vertices. The count passed below is that of segments, one less
            // than the number of points.
            Strip s(220);
            const uint32_t n =
                start ? R::computeStartPointsForSegment(s.xy.data(), s.rgba.data(), points.data(), 10, 1, 9, kRed)
                      : R::computeEndPointsForSegment(s.xy.data(), s.rgba.data(), points.data(), 10, 1, 9, kRed);
            ASSERT_EQ(n, 220u) << row.name;
            for (int i = 0; i < 10; ++i) {
                const Body body = BodyOf(s, std::size_t(22 * i), points[i], points[i + 1]);
                // Distance from the thin end, which is the first point of a start run and the last
                // of an end run. In the 50 unit row at i = 4 a start run expects 5 + 0.08 * 20 =
                // 6.6, and an end run 9 - 0.08 * (50 - 30) = 7.4.
                const double along = start ? row.segmentLength * i : row.segmentLength * (10 - i);
                const double expected = start ? row.tip + row.perUnit * along : 9 - row.perUnit * (10 * row.segmentLength - along);
                EXPECT_NEAR(body.atA, expected, 1e-4) << row.name << (start ? " start " : " end ") << i;
            }
            // The loop measures each segment at its first point, so the last point of the run is
            // only seen here.
            const Body last = BodyOf(s, 22 * 9, points[9], points[10]);
            EXPECT_NEAR(last.atB, start ? 9.0 : row.tip, 1e-4) << row.name;
        }
    }
    // With no segments the null point array must not be read and the buffer stays as it was.
    Strip none(1);
    EXPECT_EQ(R::computeStartPointsForSegment(none.xy.data(), none.rgba.data(), nullptr, 0, 1, 9, kRed), 0u);
    EXPECT_EQ(none.xy[0], -999.0f);
}

TYPED_TEST(StrokeRenderer, a_round_elliptical_pen_draws_circles_at_both_ends)
{
    using R = TypeParam;
    const M_Point a{0, 0}, b{6, 8};
    // An ellipse has 32 vertices and one repeat, so 33 + 4 + 33 = 70. A dot is one ellipse with
    // both ends repeated, 34.
    ASSERT_EQ(R::computeEllipticalNumPointsForSegment(a, b), 70u);
    ASSERT_EQ(R::computeEllipticalNumPointsForSegment(a, a), 34u);
    Strip s(70);
    // Ratio 1 makes the pen round, so the angle of 0.7 must not change any distance. The widths 2
    // and 3 belong to a and b, and the ellipse at b is written first.
    ASSERT_EQ(R::computeEllipticalPointsForSegment(s.xy.data(), s.rgba.data(), a, b, 2, 3, kRed, 1.0f, 0.7f), 70u);
    for (std::size_t i = 1; i <= 32; ++i)
        EXPECT_NEAR(std::hypot(s.At(i).x - 6, s.At(i).y - 8), 3.0, 1e-5) << i;
    for (std::size_t i = 37; i <= 68; ++i)
        EXPECT_NEAR(std::hypot(s.At(i).x, s.At(i).y), 2.0, 1e-5) << i;
    EXPECT_EQ(s.At(0), s.At(1));
    EXPECT_EQ(s.At(68), s.At(69));
    Strip dot(34);
    ASSERT_EQ(R::computeEllipticalPointsForSegment(dot.xy.data(), dot.rgba.data(), a, a, 2, kRed, 1.0f, 0), 34u);
    EXPECT_EQ(dot.At(1), (M_Point{2, 0}));
}

TYPED_TEST(StrokeRenderer, elliptical_pens_are_turned_by_their_angle_and_a_vertical_body_uses_the_pens_axis)
{
    using R = TypeParam;
    const float angle = 0.3f, ratio = 0.5f;
    const M_Point a{0, 0}, b{0, 10};
    Strip s(70);
    ASSERT_EQ(R::computeEllipticalPointsForSegment(s.xy.data(), s.rgba.data(), a, b, 4, kRed, ratio, angle), 70u);
    const double c = std::cos(double(angle)), sn = std::sin(double(angle));
    // k = 0 of the ellipse at b: the pen's own x axis, at full width.
    EXPECT_NEAR(s.At(1).x, 4 * c, 1e-5);
    EXPECT_NEAR(s.At(1).y, 10 + 4 * sn, 1e-5);
    const M_Point body[4] = {{float(4 * c), float(10 + 4 * sn)},
                             {float(-4 * c), float(10 - 4 * sn)},
                             {float(4 * c), float(4 * sn)},
                             {float(-4 * c), float(-4 * sn)}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.At(33 + i).x, body[i].x, 1e-5) << i;
        EXPECT_NEAR(s.At(33 + i).y, body[i].y, 1e-5) << i;
    }
    // k = 8 is the pen's y axis, at ratio times the width.
    const double r8 = std::hypot(s.At(17).x, s.At(17).y - 10);
    EXPECT_TRUE(std::fabs(r8 - 2.0) < 1e-5 || std::fabs(std::hypot(s.At(18).x, s.At(18).y - 10) - 2.0) < 1e-5);
}

TYPED_TEST(StrokeRenderer, the_body_of_a_slanted_elliptical_segment_leaves_from_the_pens_farthest_point)
{
    using R = TypeParam;
    // A flat pen (ratio 0.25) at angle 0 drawn to the right: the farthest
    // point from the horizontal line is the top of the pen (k = 8).
    const M_Point a{0, 0}, b{10, 0};
    Strip s(70);
    // With width 8 at b the top of the pen is 8 * 0.25 = 2 above the line. At a the same point is
    // scaled by 4 / 8, giving 1 and, on the other side, -1.
    R::computeEllipticalPointsForSegment(s.xy.data(), s.rgba.data(), a, b, 4, 8, kRed, 0.25f, 0);
    EXPECT_NEAR(s.At(33).x, 10, 1e-5);
    EXPECT_NEAR(s.At(33).y, 2, 1e-5);
    EXPECT_NEAR(s.At(35).y, 1, 1e-5) << "the body at a is scaled by wa / wb";
    EXPECT_NEAR(s.At(36).y, -1, 1e-5);
}

TYPED_TEST(StrokeRenderer, an_elliptical_pen_without_width_writes_finite_vertices)
{
    using R = TypeParam;
    for (float ratio : {0.0f, 0.5f}) {
        Strip s(70);
        // No width still gives the full 70 vertices, as only equal end points shorten the strip.
        ASSERT_EQ(R::computeEllipticalPointsForSegment(s.xy.data(), s.rgba.data(), {0, 0}, {5, 1}, 0, kRed, ratio, 0),
                  70u);
        for (float v : s.xy)
            EXPECT_TRUE(std::isfinite(v));
        Strip t(70);
        // Here only the width at b is zero, so scaling the body at a by wa / wb would divide by
        // zero and spread infinities or NaN.
        R::computeEllipticalPointsForSegment(t.xy.data(), t.rgba.data(), {0, 0}, {5, 1}, 3, 0, kRed, ratio, 0);
        for (float v : t.xy)
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(StrokeRenderer, both_apps_write_the_same_strips)
{
    // The repeated middle point makes the second segment a dot, so the counts are 70 + 34 + 70 =
    // 174.
    const M_Point pts[4] = {{0, 0}, {3, 4}, {3, 4}, {-7, 1}};
    Strip h(300), m(300);
    const uint32_t nh = HWPI_M_StrokeRenderer::computeEllipticalStartPointsForSegment(h.xy.data(), h.rgba.data(),
                                                                                      pts, 3, 1, 5, kRed, 0.4f, 1.1f);
    const uint32_t nm = M_StrokeRenderer::computeEllipticalStartPointsForSegment(m.xy.data(), m.rgba.data(), pts, 3,
                                                                                 1, 5, kRed, 0.4f, 1.1f);
    EXPECT_EQ(nh, 70u + 34u + 70u);
    EXPECT_EQ(nh, nm);
    // Compares the whole buffers for exact equality, including the filler after vertex 174, so an
    // extra write by just one of the two classes would show as well.
    EXPECT_EQ(h.xy, m.xy);
}

} // namespace

} // namespace stroke_renderer_test
