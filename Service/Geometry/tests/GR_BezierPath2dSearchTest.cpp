/*
 * Checks the searches of GR_BezierPath2d (containment, directed ray counts, crossings of two paths
 * and of one with itself, closest point, gaps) against answers got another way. Small hand-made
 * shapes have their results written in tables; random paths are measured against a slower route,
 * such as a loop over segments, the search over explicit intervals, or a plain polygon test. Where
 * two routes are meant to agree, parameters and points are compared with exact equality, and
 * mostly in record order too. The generators have fixed seeds, but the standard leaves the output
 * of its distributions to the library, so the counts of useful rounds are checked against floors
 * and not exact numbers. Those floors matter: without them a change of the shapes could leave a
 * comparison with nothing to compare.
 */
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_PathAccess_p.h"
#include "Service/Geometry/tests/GR_PathTestShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <algorithm>
#include <numeric>
#include <random>
#include <string>

using K = GR_Constants;
using P = GR_Point2d;
using Path = GR_BezierPath2d;
using I = GR_Segment2d::Intersection;

namespace {

// Repeats its first corner at the end, so the result is a closed contour of five points. Square(0,
// 0, 100) runs right, up, left, down; with ccw false it runs up first, which turns the sign of the
// winding but covers the same area.
Path Square(double x0, double y0, double s, bool ccw = true)
{
    if (ccw)
        return Polyline({P(x0, y0), P(x0 + s, y0), P(x0 + s, y0 + s), P(x0, y0 + s), P(x0, y0)});
    return Polyline({P(x0, y0), P(x0, y0 + s), P(x0 + s, y0 + s), P(x0 + s, y0), P(x0, y0)});
}

// Four cubics, counter-clockwise from (cx + r, cy), each starting at the point where the one
// before ended, so the contour closes without an extra segment.
Path Circle(double cx, double cy, double r)
{
    // Handle length that puts the middle of each quarter on the circle. For r = 100, k is 55.23
    // and the first quarter's midpoint has x = (100 + 300 + 3 * 55.23 + 0) / 8 = 70.71, the same
    // for y, which is 100 from the centre.
    const double k = 0.5522847498 * r;
    Path p;
    p.Append(GR_Bezier2d(P(cx + r, cy), P(cx + r, cy + k), P(cx + k, cy + r), P(cx, cy + r)));
    p.Append(GR_Bezier2d(P(cx, cy + r), P(cx - k, cy + r), P(cx - r, cy + k), P(cx - r, cy)));
    p.Append(GR_Bezier2d(P(cx - r, cy), P(cx - r, cy - k), P(cx - k, cy - r), P(cx, cy - r)));
    p.Append(GR_Bezier2d(P(cx, cy - r), P(cx + k, cy - r), P(cx + r, cy - k), P(cx + r, cy)));
    return p;
}

// Builds a record in which only the parameter on the first path is set. The ordered searches take
// such a record in two roles: as the limit to search from, and as the result slot, preset to a
// value worse than a real hit (1e9 before a minimum search, -1 before a maximum one).
I PathLimitAt(double param)
{
    I r;
    r.m_first.m_param = param;
    return r;
}

// The path's directed crossings of the ray: the same sum, touch and first
// crossing as its segments counted alone.
int ExpectCountAsSegmentsAlone(const Path& path, const GR_Segment2d& ray, const std::string& label)
{
    bool touched = false, alone = false;
    // Both start at 1.0, the far end of the ray. firstAlone is handed on from segment to segment,
    // so it ends as the value of the whole loop, just as first does for the path.
    double first = 1.0, firstAlone = 1.0;
    const int sum = path.CountDirectedIntersections(ray, touched, first);
    int sumAlone = 0;
    for (unsigned i = 0; i < path.GetSegmentCount(); ++i) {
        // The touch flag starts anew for each segment and is gathered with an or, so the
        // comparison does not depend on what a segment does to a flag that is already set.
        bool t = false;
        sumAlone += path.GetSegmentBezier(i).RecursiveCountDirectedIntersections(ray, t, firstAlone);
        alone = alone || t;
    }
    EXPECT_EQ(sum, sumAlone) << label;
    EXPECT_EQ(touched, alone) << label;
    // Exact equality is intended: passing over a segment may save work but must not shift the
    // first crossing by even a rounding step.
    EXPECT_EQ(first, firstAlone) << label;
    return sum;
}

} // namespace

// Each row states the answer for one point under both fill rules. Points on the outline are
// expected outside under both, and the corner outside the circle at (90, 90) lies within the
// control box but 127 from the centre, so a box test alone would get it wrong.
TEST(GR_BezierPath2d_Search, containment_under_both_fill_rules)
{
    // The same contour appended twice winds round its middle two times: even-odd sees an even
    // number and answers outside, non-zero sees 2 and answers inside. This is the row that tells
    // the two rules apart.
    Path twice = Square(0, 0, 100);
    twice.Append(Square(0, 0, 100));
    // The diagonals cross at (50, 50), leaving one lobe to the left and one to the right. (20, 50)
    // is in the left lobe, while (50, 80) is above the crossing and outside, though the bounding
    // box holds it.
    const Path bowtie = Polyline({P(0, 0), P(100, 100), P(100, 0), P(0, 100), P(0, 0)});
    const Path lShape = Polyline({P(0, 0), P(100, 0), P(100, 40), P(40, 40), P(40, 100), P(0, 100), P(0, 0)});
    struct Row
    {
        const char* name;
        Path path;
        P p;
        bool evenOdd;
        bool nonZero;
    };
    const Row rows[] = {
        {"centre of a counter-clockwise square", Square(0, 0, 100), P(50, 50), true, true},
        {"centre of a clockwise square", Square(0, 0, 100, false), P(50, 50), true, true},
        {"square traversed twice", twice, P(50, 50), false, true},
        {"point on the middle of an edge", Square(0, 0, 100), P(50, 0), false, false},
        {"point on the right edge", Square(0, 0, 100), P(100, 50), false, false},
        {"point strictly outside the box", Square(0, 0, 100), P(150, 50), false, false},
        {"inside a bowtie lobe", bowtie, P(20, 50), true, true},
        {"bowtie above the crossing", bowtie, P(50, 80), false, false},
        {"notch of an L shape", lShape, P(70, 70), false, false},
        {"arm of an L shape", lShape, P(20, 70), true, true},
        {"centre of a Bezier circle", Circle(0, 0, 100), P(0, 0), true, true},
        {"off-centre in a Bezier circle", Circle(0, 0, 100), P(60, -60), true, true},
        {"corner outside a Bezier circle", Circle(0, 0, 100), P(90, 90), false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.path.IsContaining(r.p, K::kEvenOdd), r.evenOdd) << r.name;
        EXPECT_EQ(r.path.IsContaining(r.p, K::kNonZero), r.nonZero) << r.name;
    }
    // An empty path contains nothing, not even the origin.
    EXPECT_FALSE(Path().IsContaining(P(0, 0), K::kNonZero));
}

// A full crossing weighs 4 in the directed sum, as the single crossing at the end of the long-path
// test shows. A start on the outline adds only part of that weight, so a sum that is not a
// multiple of 4 marks a point on an edge.
TEST(GR_BezierPath2d_Search, edge_point_contributes_a_half_weight)
{
    bool touched = false;
    double minParam = 1.0;
    const Path sq = Square(0, 0, 100);
    // The ray starts in the middle of the bottom side, runs along it and goes on past the corner
    // at x = 100, so it overlaps one side and passes through a knot as well.
    const int c = sq.CountDirectedIntersections(GR_Segment2d(P(50, 0), P(151, 0)), touched, minParam);
    EXPECT_NE(c % 4, 0);
    EXPECT_FALSE(touched);
    EXPECT_EQ(Path().CountDirectedIntersections(GR_Segment2d(P(0, 0), P(1, 0)), touched, minParam), 0);
}

// The two lines have just the point (100, 0) in common, the end of one and the start of the other.
// Without ends that meeting is left out; with ends it is one record.
TEST(GR_BezierPath2d_Search, shared_end_point_is_reported_only_with_ends)
{
    const Path a = Polyline({P(0, 0), P(100, 0)});
    const Path b = Polyline({P(100, 0), P(100, 100)});
    std::vector<I> out;
    EXPECT_EQ(a.GetIntersections(b, false, out), 0);
    EXPECT_EQ(a.GetIntersections(b, true, out), 1);
    EXPECT_EQ(out[0].m_first.m_point, P(100, 0));
}

TEST(GR_BezierPath2d_Search, directed_crossings_pass_over_only_segments_clear_of_the_ray)
{
    // Against every segment counted alone: the same sum, touch and first
    // crossing, for paths of one fixed degree and of mixed knots, with rays
    // through knots, along sides and near ends.
    std::mt19937 rng(5);
    // The lattice is small on purpose: with 17 values per axis, knots often fall on the ray's
    // height and sides often run along it, which random real coordinates would hardly give.
    std::uniform_int_distribution<int> lattice(0, 16), count(1, 12), kind(0, 4);
    int crossed = 0;
    for (int round = 0; round < 600; ++round) {
        std::vector<Path::Point> points{Path::Point(P(lattice(rng), lattice(rng)))};
        std::vector<uint16_t> knots{0};
        // Even rounds make paths of lines only, stored with the fixed degree 1 and no knot list;
        // odd rounds mix degrees 1 to 3 and need explicit knots. Both ways of storing a path thus
        // go through the same comparison.
        const bool straight = round % 2 == 0;
        for (int i = 0, n = count(rng); i < n; ++i) {
            const int degree = straight ? 1 : 1 + kind(rng) % 3;
            for (int k = 0; k < degree; ++k)
                points.emplace_back(P(lattice(rng), lattice(rng)));
            // A knot is the index of a segment's last point, which is also the next one's first.
            // Degrees 1, 3 and 2 in a row give the knots 0, 1, 4, 6 over seven points.
            knots.push_back(uint16_t(points.size() - 1));
        }
        Path path;
        ASSERT_TRUE(straight ? path.SetChecked(points, {}, 1) : path.SetChecked(points, knots, 0));
        // In one round of three the ray starts exactly on the lattice; otherwise it starts 1/2048
        // above it, so that knots come very close to the ray without lying on it.
        const P from(lattice(rng), lattice(rng) + (round % 3 == 0 ? 0.0 : 1.0 / 2048.0));
        // The ray is flat in one round of four and else rises by one to three steps of 1/1024. Its
        // width may come out as 0, so rays of no length or a tiny upright one are part of the
        // test.
        const GR_Segment2d ray(from, P(from.x + lattice(rng), from.y + 1.0 / 1024.0 * (round % 4)));
        crossed += ExpectCountAsSegmentsAlone(path, ray, "round " + std::to_string(round)) != 0;
        // Stops at the first round that fails, since hundreds of further rounds would only bury
        // its label in output.
        if (::testing::Test::HasFailure())
            return;
    }
    // If nearly all sums were zero, a count that passes over too much would still agree; the floor
    // keeps enough rounds with a real crossing.
    EXPECT_GT(crossed, 100);
}

// Long paths pass over whole blocks of points that lie on one side of the
// ray: the same sum, touch and first crossing as every segment counted
// alone, with rays on the lattice, a grid step off it and between.
TEST(GR_BezierPath2d_Search, long_paths_pass_over_blocks_clear_of_the_ray)
{
    std::mt19937 rng(17);
    // With 12 to 90 segments of up to three points each, many of the paths are longer than a block
    // of sixteen points, and steps of at most 2 keep neighbouring points close together.
    std::uniform_int_distribution<int> lattice(0, 16), count(12, 90), kind(0, 4), wander(-2, 2);
    int crossed = 0;
    for (int round = 0; round < 400; ++round) {
        // A walk, so that runs of points stay on one side of the ray.
        P at(lattice(rng), lattice(rng));
        std::vector<Path::Point> points{Path::Point(at)};
        std::vector<uint16_t> knots{0};
        for (int i = 0, n = count(rng); i < n; ++i) {
            const int degree = 1 + kind(rng) % 3;
            for (int k = 0; k < degree; ++k) {
                // The clamp holds the walk within the range the rays start from. Without it a long
                // walk could drift away, and its rays would meet nothing.
                at = P(std::clamp(at.x + wander(rng), 0.0, 16.0), std::clamp(at.y + wander(rng), 0.0, 16.0));
                points.emplace_back(at);
            }
            knots.push_back(uint16_t(points.size() - 1));
        }
        Path path;
        ASSERT_TRUE(path.SetChecked(points, knots, 0));
        // The offset is chosen by round % 4 and the slope of the ray by round % 3. As 4 and 3 have
        // no common factor, the twelve combinations all come up, each at least 33 times in 400
        // rounds.
        const double offsets[] = {0.0, 1.0 / 2048.0, -1.0 / 4096.0, 1e-9};
        const P from(lattice(rng), lattice(rng) + offsets[round % 4]);
        const GR_Segment2d ray(from, P(from.x + lattice(rng), from.y + 1.0 / 1024.0 * (round % 3)));
        crossed += ExpectCountAsSegmentsAlone(path, ray, "round " + std::to_string(round)) != 0;
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(crossed, 60);

    // Points below the ray up to one that rises above it, just before, at
    // and just after the end of a block of sixteen: the segment to it
    // crosses.
    struct Case
    {
        const char* name;
        int rise, degree;
    };
    const Case cases[] = {
        {"last_of_a_block", 15, 1},  {"first_after_a_block", 16, 1}, {"second_after_a_block", 17, 1},
        {"end_of_two_blocks", 32, 1}, {"cubic_leaving_a_block", 16, 3}, {"cubic_after_two_blocks", 33, 3},
        {"quadratic_across_blocks", 18, 2},
    };
    for (const Case& c : cases) {
        std::vector<Path::Point> points;
        std::vector<uint16_t> knots;
        // Points before index rise lie at y = 0, those from it on at y = 10, so the path climbs
        // through y = 5 in a single segment. Two more degrees' worth of points follow, so that the
        // climb is not the end of the path.
        for (int i = 0; i <= c.rise + 2 * c.degree; ++i) {
            points.emplace_back(P(i, i < c.rise ? 0.0 : 10.0));
            if (i % c.degree == 0)
                knots.push_back(uint16_t(i));
        }
        // Drops points after the last knot, which would belong to no full segment. For rise 16 and
        // degree 3 the loop makes points 0 to 22 but the last knot is 21, so one point goes.
        points.resize(knots.back() + 1u);
        Path path;
        ASSERT_TRUE(path.SetChecked(points, knots, 0)) << c.name;
        // The ray lies at y = 5, between both levels, and starts left of the path and ends far to
        // its right, so the one climb must be counted whatever its place within a block.
        EXPECT_NE(ExpectCountAsSegmentsAlone(path, GR_Segment2d(P(-1, 5), P(1000, 5 + 1.0 / 1024.0)), c.name), 0)
            << c.name;
    }

    // The block's points share a side below the ray, the first of them also
    // the left one with the point after the block: the segment leaving the
    // block still crosses.
    std::vector<Path::Point> points(15, Path::Point(P(-10, 0)));
    // This is point 15, the last of the first block, and the next is point 16. The segment between
    // them crosses y = 5 at x = 20, to the right of the ray's start at x = 0. Judged by the
    // block's first point at x = -10 it would seem to pass left of the ray and be lost.
    points.emplace_back(P(50, 0));
    points.emplace_back(P(-10, 10));
    std::vector<uint16_t> knots(points.size());
    // Knots 0, 1, 2 and so on make each pair of neighbouring points a line.
    std::iota(knots.begin(), knots.end(), uint16_t(0));
    Path leaving;
    ASSERT_TRUE(leaving.SetChecked(points, knots, 0));
    bool touched = false;
    double first = 1.0;
    // One crossing, going up, gives +4.
    EXPECT_EQ(leaving.CountDirectedIntersections(GR_Segment2d(P(0, 5), P(1000, 5)), touched, first), 4);
}

TEST(GR_BezierPath2d_Search, a_path_whose_box_is_clear_of_the_ray_crosses_nothing)
{
    // Paths on a 1/1024 lattice a few steps around short rays, so that boxes
    // end on, just inside and just outside the ray's reach: where the box
    // test passes a path over, counting it gives nothing either.
    constexpr double kStep = 1.0 / 1024.0;
    std::mt19937 rng(9);
    // Offsets of up to eight steps around a ray 0 to 16 steps long make box sides land on the
    // ray's ends and height often. The floors below ask for enough cases of both answers.
    std::uniform_int_distribution<int> near(-8, 8), count(1, 4), kind(0, 2);
    int clear = 0, counted = 0;
    for (int round = 0; round < 4000; ++round) {
        const P from(near(rng) * kStep, near(rng) * kStep);
        const GR_Segment2d ray(from, P(from.x + (8 + near(rng)) * kStep, from.y + kStep * (round % 2)));
        auto around = [&] { return P(from.x + near(rng) * 2 * kStep, from.y + near(rng) * kStep); };
        Path path;
        P at = around();
        for (int i = 0, n = count(rng); i < n; ++i) {
            const P next = around();
            if (kind(rng) == 0)
                path.Append(GR_Bezier2d(at, around(), around(), next));
            else
                path.Append(GR_Bezier2d(at, next));
            at = next;
        }
        bool touched = false;
        // An odd start value serves as a marker: if the search writes to the first crossing of a
        // path it should pass over, the value no longer reads 0.75.
        double first = 0.75;
        const int sum = path.CountDirectedIntersections(ray, touched, first);
        counted += sum != 0 || touched;
        // The check goes one way only. A clear box promises that nothing is counted, but a box
        // that is not clear promises nothing, since a path may bend round the ray within it.
        if (!Path::IsClearOfRay(path.GetControlBox(), ray))
            continue;
        ++clear;
        ASSERT_EQ(sum, 0) << "round " << round;
        ASSERT_FALSE(touched) << "round " << round;
        ASSERT_EQ(first, 0.75) << "round " << round;
    }
    EXPECT_GT(clear, 300);
    EXPECT_GT(counted, 400);
    // A default box, holding nothing, counts as clear, so an empty path can be passed over too.
    EXPECT_TRUE(Path::IsClearOfRay(GR_Box2d(), GR_Segment2d(P(0, 0), P(1, 0))));
}

// A path parameter is the segment's index plus the fraction along it. The zigzag crosses y = 0 at
// x = 50, 150 and 250, in the middle of segments 0, 1 and 2, which gives 0.5, 1.5 and 2.5 on both
// paths as their knots share the same x.
TEST(GR_BezierPath2d_Search, crossings_of_two_paths_carry_path_parameters)
{
    const Path line = Polyline({P(0, 0), P(100, 0), P(200, 0), P(300, 0)});
    const Path zigzag = Polyline({P(0, -50), P(100, 50), P(200, -50), P(300, 50)});
    std::vector<I> out;
    ASSERT_EQ(line.GetIntersections(zigzag, true, out), 3);
    std::vector<double> params;
    for (const I& r : out)
        params.push_back(r.m_first.m_param);
    // Sorted first, because this test makes no claim about the order in which the records come.
    std::sort(params.begin(), params.end());
    EXPECT_DOUBLE_EQ(params[0], 0.5);
    EXPECT_DOUBLE_EQ(params[1], 1.5);
    EXPECT_DOUBLE_EQ(params[2], 2.5);
    for (const I& r : out)
        EXPECT_DOUBLE_EQ(r.m_second.m_param, r.m_first.m_param);
}

TEST(GR_BezierPath2d_Search, short_paths_cross_where_the_halving_search_finds_them)
{
    // Short paths skip the halving search when no pair of their segments can
    // meet: lattice points put ends on lines and boxes edge to edge, the
    // fans share ends, the near lines lie apart by little.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> lattice(0, 8), count(1, 5), kind(0, 3);
    // Builds one to five segments, about a quarter of them cubics, each starting where the last
    // ended. Corners and handles all come from the same 9 by 9 lattice, so touching cases are
    // frequent.
    auto randomPath = [&](P start) {
        Path p;
        P at = start;
        for (int i = 0, n = count(rng); i < n; ++i) {
            const P next(lattice(rng), lattice(rng));
            if (kind(rng) == 0)
                p.Append(GR_Bezier2d(at, P(lattice(rng), lattice(rng)), P(lattice(rng), lattice(rng)), next));
            else
                p.Append(GR_Bezier2d(at, next));
            at = next;
        }
        return p;
    };
    std::vector<std::pair<Path, Path>> pairs;
    for (int i = 0; i < 2000; ++i) {
        const P start(lattice(rng), lattice(rng));
        // One pair in three begins at a common point, which makes shared ends common enough to
        // tell the results with and without ends apart.
        pairs.emplace_back(randomPath(start), randomPath(i % 3 ? P(lattice(rng), lattice(rng)) : start));
    }
    for (int i = 0; i < 64; ++i) {
        // Neighbours of a fan from one point, and lines a hair apart.
        const double a = 0.1 * i, b = a + 1e-9 * (i % 4);
        // For i % 4 == 0 the two lines are identical and overlap whole. Otherwise their angle is
        // 1e-9 to 3e-9, so at length 100 the far ends are no more than about 3e-7 apart.
        pairs.emplace_back(Polyline({P(0, 0), P(100 * std::cos(a), 100 * std::sin(a))}),
                           Polyline({P(0, 0), P(100 * std::cos(b), 100 * std::sin(b))}));
        // Parallel lines shifted by 0.5 in x: their boxes overlap almost entirely, yet they do not
        // meet, so a box test alone cannot settle the pair.
        pairs.emplace_back(Polyline({P(0, 0), P(100, 100.0 + i)}), Polyline({P(0.5, 0), P(100.5, 100.0 + i)}));
        // Both lines end in (100, 100) and start up to 63/1024 apart; for i = 0 they coincide.
        pairs.emplace_back(Polyline({P(0, 0), P(100, 100)}), Polyline({P(0, 1.0 / 1024 * i), P(100, 100)}));
    }
    int crossings = 0, apart = 0;
    for (auto const& [a, b] : pairs) {
        for (bool withEnds : {true, false}) {
            std::vector<I> fast, direct;
            a.GetIntersections(b, withEnds, fast);
            // The overload that takes intervals is the reference here. To leave out shared ends by
            // hand, the interval of a is opened at an end where b also has an end; b's stays
            // closed, since one open side is enough to drop the meeting.
            Path::Interval mine = a.GetWholeInterval(), theirs = b.GetWholeInterval();
            if (!withEnds) {
                const P f = a.GetPoint(0), l = a.GetPoint(a.GetPointCount() - 1);
                const P of = b.GetPoint(0), ol = b.GetPoint(b.GetPointCount() - 1);
                if (f == of || f == ol)
                    mine.m_fromKind = K::kOpen;
                if (l == of || l == ol)
                    mine.m_toKind = K::kOpen;
            }
            a.GetIntersections(b, mine, theirs, direct);
            // A probe made once for the path answers as the path does.
            std::vector<I> probed, kept;
            const Path::PairProbe probe(a);
            a.GetIntersections(b, withEnds, probed, probe);
            // The same with the other path's finiteness known to the caller.
            a.GetIntersections(b, true, withEnds, kept, probe);
            // These sizes are asserted, not just expected, because the loop below reads all four
            // lists with one index.
            ASSERT_EQ(fast.size(), direct.size());
            ASSERT_EQ(probed.size(), direct.size());
            ASSERT_EQ(kept.size(), direct.size());
            for (std::size_t k = 0; k < fast.size(); ++k) {
                // Comparing by index also fixes the order of the records, not only their set.
                EXPECT_EQ(fast[k].m_first.m_param, direct[k].m_first.m_param);
                EXPECT_EQ(fast[k].m_second.m_param, direct[k].m_second.m_param);
                EXPECT_EQ(fast[k].m_first.m_point, direct[k].m_first.m_point);
                EXPECT_EQ(probed[k].m_first.m_param, direct[k].m_first.m_param);
                EXPECT_EQ(probed[k].m_second.m_param, direct[k].m_second.m_param);
                EXPECT_EQ(kept[k].m_first.m_param, direct[k].m_first.m_param);
                EXPECT_EQ(kept[k].m_second.m_param, direct[k].m_second.m_param);
            }
            crossings += int(direct.size());
            apart += direct.empty();
        }
    }
    // The fixture has both kinds in numbers.
    EXPECT_GT(crossings, 1500);
    EXPECT_GT(apart, 700);
}

// The pair search reading segment boxes kept with both paths records what
// the one measuring them for the pair records, in the same order: long
// paths, so that runs of boxes are skipped whole, and segments sharing
// their left sides, so that the order of ties counts.
TEST(GR_BezierPath2d_Search, kept_segment_boxes_give_the_records_of_measured_ones)
{
    std::mt19937 rng(23);
    // A random walk of n steps, each at most reach along either axis. Every curveEvery-th segment
    // becomes a cubic; 0 keeps them all straight.
    auto scribble = [&](P at, int n, double reach, int curveEvery) {
        std::uniform_real_distribution<double> step(-reach, reach);
        std::vector<P> pts{at};
        for (int i = 0; i < n; ++i)
            pts.push_back(P(pts.back().x + step(rng), pts.back().y + step(rng)));
        Path path = Polyline(pts);
        // The test of curveEvery in the condition is needed: with 0 the loop would add 0 to k and
        // not end.
        for (unsigned k = 0; curveEvery && k < path.GetSegmentCount(); k += unsigned(curveEvery)) {
            const P a = path.GetPoint(path.GetKnot(k)), b = path.GetPoint(path.GetKnot(k + 1));
            // The ends stay where they were, so the neighbours still join. The handles reach out
            // by the full step length, which makes the box of the control points larger than that
            // of the chord.
            path.SetBezier(k, GR_Bezier2d(a, a + GR_Vector2d(reach, 0), b - GR_Vector2d(0, reach), b));
        }
        return path;
    };
    // Steps across, then up (or down).
    auto stairs = [](P at, int n, double across, double up) {
        // Each step adds two segments, one level and one upright, so neighbouring boxes touch only
        // in corners or along a line and have no area of their own.
        std::vector<P> pts{at};
        for (int i = 0; i < n; ++i) {
            pts.push_back(P(pts.back().x + across, pts.back().y));
            pts.push_back(P(pts.back().x, pts.back().y + up));
        }
        return Polyline(pts);
    };
    // Teeth up and down from one base line: every tooth's two sides start
    // at one x.
    auto comb = [](double y, int teeth, double height) {
        // Here y is the base line and height may be negative for teeth pointing down. Teeth stand
        // 10 apart and are 5 wide, so at x = 10 * i the upright side and the top of a tooth have
        // the same left side, which is the tie that the sort must settle alike on both routes.
        std::vector<P> pts;
        for (int i = 0; i < teeth; ++i) {
            pts.push_back(P(10.0 * i, y));
            pts.push_back(P(10.0 * i, y + height));
            pts.push_back(P(10.0 * i + 5, y + height));
            pts.push_back(P(10.0 * i + 5, y));
        }
        return Polyline(pts);
    };
    struct Case
    {
        const char* name;
        Path a, b;
    };
    const Case cases[] = {
        {"scribbles across each other", scribble(P(0, 0), 300, 20, 3), scribble(P(30, 10), 250, 20, 4)},
        {"a long path and a short one", scribble(P(0, 0), 400, 15, 5), scribble(P(20, 20), 3, 30, 0)},
        {"a short path and a long one", scribble(P(20, 20), 3, 30, 2), scribble(P(0, 0), 400, 15, 0)},
        {"boxes apart but for a corner", stairs(P(0, 0), 110, 1.0, 1.0), stairs(P(80.3, 121), 30, 1.0, -1.3)},
        {"combs meshing", comb(0, 60, 30), comb(20, 60, -30)},
        {"a comb on itself shifted along", comb(0, 40, 30), comb(0.5, 40, 30)},
    };
    for (const Case& c : cases) {
        // The probe named kept receives the address of aBoxes, so the boxes are declared ahead of
        // it and live longer than it does.
        const Path::SegmentBoxes aBoxes(c.a), bBoxes(c.b);
        const Path::PairProbe measured(c.a), kept(c.a, &aBoxes);
        for (const bool withEnds : {true, false}) {
            std::vector<I> fromMeasured, fromKept;
            c.a.GetCuttingIntersections(c.b, true, withEnds, fromMeasured, measured);
            // The same search as the line above, except that both paths bring their boxes: those
            // of a through the probe, those of b as an argument.
            c.a.GetCuttingIntersections(c.b, true, bBoxes, withEnds, fromKept, kept);
            const std::string at = std::string(c.name) + (withEnds ? " with ends" : "");
            ASSERT_EQ(fromKept.size(), fromMeasured.size()) << at;
            for (std::size_t k = 0; k < fromKept.size(); ++k) {
                EXPECT_EQ(fromKept[k].m_first.m_param, fromMeasured[k].m_first.m_param) << at << " #" << k;
                EXPECT_EQ(fromKept[k].m_second.m_param, fromMeasured[k].m_second.m_param) << at << " #" << k;
                EXPECT_EQ(fromKept[k].m_first.m_point, fromMeasured[k].m_first.m_point) << at << " #" << k;
            }
            // Two empty lists would agree without proving anything, so each case has to yield
            // records with ends and without.
            EXPECT_FALSE(fromKept.empty()) << at << ": the paths of every case meet";
        }
    }
}

// A path's kept boxes are those of its segments in the order of their left
// sides, ties by segment; a box query gives those meeting it, in that order.
TEST(GR_BezierPath2d_Search, kept_segment_boxes_meeting_a_box)
{
    // The left sides of the five segments are at 0, 10, 0, -5 and, for the cubic, -9. Sorted by
    // them the order is 4, 3, 0, 2, 1; segments 0 and 2 tie at 0 and keep their order by index.
    Path path = Polyline({P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(-5, 5)});
    path.Append(GR_Bezier2d(P(-5, 5), P(-9, 20), P(30, 20), P(25, 3)));
    const Path::SegmentBoxes boxes(path);
    std::vector<unsigned> order;
    for (const Path::SegmentBoxes::Box& b : boxes.ByLeft())
        order.push_back(b.segment);
    EXPECT_EQ(order, (std::vector<unsigned>{4, 3, 0, 2, 1}));
    // The curve itself does not get this high: its midpoint has y = (5 + 60 + 60 + 3) / 8 = 16.
    // The box is taken from the control points, which is cheaper and still encloses the curve.
    EXPECT_EQ(boxes.ByLeft()[0].hiY, 20.0f) << "a curve's box holds its control points";
    struct Case
    {
        const char* name;
        // The values are low x, low y, high x, high y and a segment number, which is 0 here
        // because a query box belongs to no segment.
        Path::SegmentBoxes::Box clip;
        std::vector<unsigned> met;
    };
    // Touching counts as meeting: the box starting at (10, 10) shares just that corner with
    // segments 1 and 2, yet both are listed. The box ending at x = -10 stays short of the leftmost
    // side at -9 and gets nothing.
    const Case cases[] = {
        {"around the right side", {9, 2, 11, 8, 0}, {4, 1}},
        {"touching a corner", {10, 10, 12, 12, 0}, {4, 2, 1}},
        {"left of every box", {-20, 0, -10, 30, 0}, {}},
        {"right of every box", {31, 0, 40, 30, 0}, {}},
        {"over everything", {-100, -100, 100, 100, 0}, {4, 3, 0, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<Path::SegmentBoxes::Box> met;
        Path::SegmentBoxes::Box kept{};
        boxes.Meeting(c.clip, met, kept);
        std::vector<unsigned> segments;
        for (const Path::SegmentBoxes::Box& b : met)
            segments.push_back(b.segment);
        EXPECT_EQ(segments, c.met) << c.name;
    }
    EXPECT_TRUE(Path::SegmentBoxes(Path()).ByLeft().empty());
}

// The cutting search gives the whole search's records, or nothing when all
// of them lie on an end of both paths; says which.
bool CutsAsTheWholeSearch(const Path& a, const Path& b, bool withEnds, const char* name)
{
    const Path::PairProbe probe(a);
    std::vector<I> whole, cutting;
    a.GetIntersections(b, withEnds, whole, probe);
    a.GetCuttingIntersections(b, true, withEnds, cutting, probe);
    // Strictly between 0 and the segment count means somewhere within the path; the two limits are
    // its ends.
    auto inside = [](double t, const Path& p) { return t > 0.0 && t < double(p.GetSegmentCount()); };
    if (cutting.empty()) {
        // An empty result is right only if no record of the whole search lies within either path.
        // One that is an end of a but in the middle of b would cut b and must not be skipped.
        for (const I& h : whole)
            EXPECT_FALSE(inside(h.m_first.m_param, a) || inside(h.m_second.m_param, b))
                << name << " skipped a cut at " << h.m_first.m_param << " / " << h.m_second.m_param;
        // True when the whole search found nothing either, so false means just this: there were
        // records, and the cutting search left them out.
        return whole.empty();
    }
    EXPECT_EQ(cutting.size(), whole.size()) << name;
    // The size check above does not stop the function, so the loop goes only as far as the shorter
    // list.
    for (std::size_t k = 0; k < std::min(cutting.size(), whole.size()); ++k) {
        EXPECT_EQ(cutting[k].m_first.m_param, whole[k].m_first.m_param) << name;
        EXPECT_EQ(cutting[k].m_second.m_param, whole[k].m_second.m_param) << name;
        EXPECT_EQ(cutting[k].m_first.m_point, whole[k].m_first.m_point) << name;
    }
    return true;
}

// One cubic from the origin to the given end, for the row that joins a curve to a line.
Path CurveTo(const P& end)
{
    Path p;
    p.Append(GR_Bezier2d(P(0, 0), P(5, 5), P(10, 5), end));
    return p;
}

TEST(GR_BezierPath2d_Search, cutting_search_skips_only_meetings_on_both_ends)
{
    struct Case
    {
        const char* name;
        Path a, b;
        bool skipped; // with ends, the whole search finds records, all on both ends
    };
    const double third = 0.1 + 0.2; // a hair off 0.3
    const Case cases[] = {
        {"end to start", Polyline({P(0, 0), P(10, 0), P(20, 5)}), Polyline({P(20, 5), P(30, 0)}), true},
        {"start to start", Polyline({P(0, 0), P(10, 0)}), Polyline({P(0, 0), P(3, 9), P(8, 9)}), true},
        {"start to end", Polyline({P(0, 0), P(10, 4)}), Polyline({P(-8, 3), P(-4, 7), P(0, 0)}), true},
        {"both ends joined", Polyline({P(0, 0), P(10, 0)}), Polyline({P(10, 0), P(5, 8), P(0, 0)}), true},
        {"end on a middle", Polyline({P(0, 0), P(10, 0)}), Polyline({P(5, 0), P(5, 10)}), false},
        {"middle under an end", Polyline({P(5, 0), P(5, 10)}), Polyline({P(0, 0), P(10, 0)}), false},
        {"T at an inner knot", Polyline({P(0, 0), P(10, 0), P(20, 0)}), Polyline({P(10, 0), P(10, 10)}), false},
        {"joined and crossing", Polyline({P(0, 0), P(10, 10), P(10, 0)}), Polyline({P(0, 0), P(10, 5), P(0, 10)}),
         false},
        {"collinear, ends touching", Polyline({P(0, 0), P(10, 0)}), Polyline({P(10, 0), P(20, 0)}), true},
        {"collinear, ends overlapping", Polyline({P(0, 0), P(10, 0)}), Polyline({P(10, 0), P(4, 0), P(4, 6)}), false},
        {"collinear, overlapping past the end", Polyline({P(0, 0), P(10, 0)}), Polyline({P(5, 0), P(15, 0)}),
         false},
        {"end a hair off an end", Polyline({P(0, 0), P(third, 0)}), Polyline({P(0.3, 0), P(0.3, 1)}), false},
        {"end a hair past an end", Polyline({P(0, -1), P(0, third)}), Polyline({P(-1, 0.3), P(1, 0.3)}), false},
        {"ends joined at a slant", Polyline({P(0, 0), P(0.7, third)}), Polyline({P(1.9, 0.1), P(0.7, third)}), true},
        {"loop joined at its start", Polyline({P(0, 0), P(10, 0), P(10, 10), P(0, 0)}),
         Polyline({P(0, 0), P(-5, 5)}), true},
        {"curve joined at an end", CurveTo(P(15, 0)), Polyline({P(15, 0), P(20, 4)}), false},
    };
    // Each row is compared with the whole search in both modes. Only rows marked as skipped, and
    // only with ends, must also have been skipped: without ends the shared ends are no records to
    // begin with, and for the other rows returning the records is just as valid.
    for (const Case& c : cases)
        for (bool withEnds : {true, false}) {
            const bool skipped = !CutsAsTheWholeSearch(c.a, c.b, withEnds, c.name);
            if (c.skipped && withEnds) {
                EXPECT_TRUE(skipped) << c.name;
            }
        }
}

TEST(GR_BezierPath2d_Search, cutting_search_agrees_on_lattice_junctions)
{
    // Short polylines on a coarse lattice, their ends drawn from a few
    // junctions: joins, T-junctions and collinear overlaps come up often.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> lattice(0, 4), junction(0, 3), count(1, 4), coin(0, 1);
    // Four places for the ends make two random paths share one often. The last has an x of 0.1 +
    // 0.2, off the lattice, so that joins with rounded coordinates come up as well.
    const P junctions[] = {P(0, 0), P(4, 4), P(2, 0), P(0.1 + 0.2, 4)};
    auto randomPath = [&] {
        std::vector<P> pts{junctions[junction(rng)]};
        const int n = count(rng);
        // Adds n - 1 points between the ends, so with the start and the last point the path is
        // drawn with n + 1 points. The last one is a junction about half the time.
        for (int k = 1; k < n; ++k)
            pts.push_back(P(lattice(rng), lattice(rng)));
        pts.push_back(coin(rng) ? junctions[junction(rng)] : P(lattice(rng), lattice(rng)));
        return Polyline(pts);
    };
    int skipped = 0, kept = 0;
    for (int i = 0; i < 3000; ++i) {
        const Path a = randomPath(), b = randomPath();
        if (a.GetSegmentCount() == 0 || b.GetSegmentCount() == 0)
            continue;
        const bool withEnds = i % 2;
        // Pairs that do not meet at all also come back as true and are counted as kept; skipped
        // counts only pairs that had records to leave out.
        if (CutsAsTheWholeSearch(a, b, withEnds, "lattice"))
            ++kept;
        else
            ++skipped;
    }
    EXPECT_GT(skipped, 200);
    EXPECT_GT(kept, 1500);
}

TEST(GR_BezierPath2d_Search, a_short_path_clear_of_a_box_meets_no_path_inside_it)
{
    // Lattice paths put ends and sides on each other's box edges; the other
    // path may be long (the halving search) or short (the pair pre-test).
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> lattice(0, 8), kind(0, 3);
    // A line of no length is passed over without moving on, so the path may get fewer segments
    // than asked for, or none. Such empty paths are left out of the pairs below.
    auto randomPath = [&](int segments) {
        Path p;
        P at(lattice(rng), lattice(rng));
        for (int i = 0; i < segments; ++i) {
            const P next(lattice(rng), lattice(rng));
            if (kind(rng) == 0)
                p.Append(GR_Bezier2d(at, P(lattice(rng), lattice(rng)), P(lattice(rng), lattice(rng)), next));
            else if (next != at)
                p.Append(GR_Bezier2d(at, next));
            else
                continue;
            at = next;
        }
        return p;
    };
    std::uniform_int_distribution<int> shortCount(1, 4), longCount(1, 40);
    int cleared = 0, met = 0;
    for (int i = 0; i < 3000; ++i) {
        const Path a = randomPath(shortCount(rng));
        const Path b = randomPath(i % 2 ? longCount(rng) : shortCount(rng));
        if (a.GetSegmentCount() == 0 || b.GetSegmentCount() == 0)
            continue;
        const Path::PairProbe probe(a);
        // The probe is made from the shapes of a, while of b it sees only the control box. A "no"
        // must therefore hold for whatever lies in that box; a "yes" binds nobody.
        const bool may = probe.MayMeetBox(b.GetControlBox());
        for (bool withEnds : {true, false}) {
            std::vector<I> found;
            a.GetIntersections(b, withEnds, found, probe);
            if (!may) {
                ASSERT_TRUE(found.empty()) << "pair " << i;
            }
            met += !found.empty();
        }
        cleared += !may;
    }
    // Both answers come up in numbers, and meeting pairs touch at box edges.
    EXPECT_GT(cleared, 80);
    EXPECT_GT(met, 1500);
    // A path longer than the probe keeps no shapes: it may meet anything.
    Path longPath;
    // Twenty segments are more than the probe keeps. The box asked about is 50 units away, and
    // still the answer has to be yes, because without shapes nothing can be ruled out.
    for (int i = 0; i < 20; ++i)
        longPath.Append(GR_Bezier2d(P(i, 0), P(i + 1, 0)));
    EXPECT_TRUE(Path::PairProbe(longPath).MayMeetBox(GR_Box2d(P(50, 50), P(60, 60))));
    // Touching boxes meet: the ends are shared.
    const Path edge = Polyline({P(0, 0), P(4, 0)});
    EXPECT_TRUE(Path::PairProbe(edge).MayMeetBox(Polyline({P(4, 0), P(8, 3)}).GetControlBox()));
    EXPECT_FALSE(Path::PairProbe(edge).MayMeetBox(Polyline({P(4.5, 0), P(8, 3)}).GetControlBox()));
}

// The upright line goes through the knot at x = 100, which ends segment 0 and starts segment 1.
// Both report it, as 0 + 1 and 1 + 0, so callers get the parameter 1.0 two times and must expect
// such doubles.
TEST(GR_BezierPath2d_Search, segment_through_an_inner_knot_is_reported_by_both_neighbours)
{
    const Path p = Polyline({P(0, 0), P(100, 0), P(200, 0)});
    std::vector<I> out;
    EXPECT_EQ(p.GetIntersections(GR_Segment2d(P(100, -10), P(100, 10)), out), 2);
    EXPECT_DOUBLE_EQ(out[0].m_first.m_param, 1.0);
    EXPECT_DOUBLE_EQ(out[1].m_first.m_param, 1.0);
}

TEST(GR_BezierPath2d_Search, self_intersections_skip_shared_knots)
{
    std::vector<I> out;
    // Neighbouring segments touch at their common knot by construction; even with ends that is not
    // a self-intersection.
    EXPECT_EQ(Polyline({P(0, 0), P(100, 0), P(100, 100), P(0, 100)}).GetIntersections(true, out), 0);
    // The outline closes at (0, 0) and its diagonals cross at (50, 50). Without ends only the true
    // crossing is left.
    const Path figureEight = Polyline({P(0, 0), P(100, 100), P(100, 0), P(0, 100), P(0, 0)});
    EXPECT_EQ(figureEight.GetIntersections(false, out), 1);
    EXPECT_EQ(out[0].m_first.m_point, P(50, 50));
    out.clear();
    // Closed contour: with ends, the closing point meets the start.
    EXPECT_EQ(Square(0, 0, 100).GetIntersections(false, out), 0);
    EXPECT_EQ(Square(0, 0, 100).GetIntersections(true, out), 1);
}

// The distance is squared: (110, 50) is 10 from the second segment, and d becomes 100. On the way
// in d is the bound to beat, hence the huge start value.
TEST(GR_BezierPath2d_Search, closest_point_on_a_path)
{
    const Path p = Polyline({P(0, 0), P(100, 0), P(100, 100)});
    double d = 1e300, t = -1;
    EXPECT_TRUE(p.GetClosestPoint(P(110, 50), d, t));
    EXPECT_DOUBLE_EQ(t, 1.5);
    EXPECT_DOUBLE_EQ(d, 100.0);
    // The point lies on the path, but a distance of 0 is not less than the bound of 0. The search
    // answers false and leaves the parameter as it was.
    double zero = 0.0, t2 = -1;
    EXPECT_FALSE(p.GetClosestPoint(P(50, 0), zero, t2));
    EXPECT_EQ(t2, -1);
}

// Inside and outside are not opposites: the square that crosses the outer one is neither, so a
// false from one call says nothing about the other.
TEST(GR_BezierPath2d_Search, inside_and_outside_of_other_paths)
{
    const Path outer = Square(0, 0, 100);
    const Path inner = Square(25, 25, 50);
    const Path far = Square(300, 300, 10);
    const Path crossing = Square(50, 50, 100);
    EXPECT_TRUE(inner.IsInside(outer, K::kNonZero));
    EXPECT_FALSE(outer.IsInside(inner, K::kNonZero));
    EXPECT_FALSE(crossing.IsInside(outer, K::kNonZero));
    EXPECT_TRUE(far.IsOutside(outer, K::kEvenOdd));
    EXPECT_FALSE(inner.IsOutside(outer, K::kEvenOdd));
    EXPECT_FALSE(crossing.IsOutside(outer, K::kEvenOdd));
    // Only the curves count: the outer square's outline lies outside the inner one.
    EXPECT_TRUE(outer.IsOutside(inner, K::kEvenOdd));
    // An empty path is not outside of anything, as there is no curve to judge.
    EXPECT_FALSE(Path().IsOutside(outer, K::kEvenOdd));
    // Knots inside the box, control points sticking out: the box step passes.
    Path bulge;
    // The curve rises from y = 50 to (50 + 600 + 600 + 50) / 8 = 162.5 at its middle, well above
    // its knots but below the top of the tall box at 300.
    bulge.Append(GR_Bezier2d(P(30, 50), P(30, 200), P(70, 200), P(70, 50)));
    bulge.Append(GR_Segment2d(P(70, 50), P(30, 50)));
    const Path tall = Polyline({P(0, 0), P(100, 0), P(100, 300), P(0, 300), P(0, 0)});
    EXPECT_TRUE(bulge.IsInside(tall, K::kNonZero));
}

// The crossings lie at 0.5, 1.5 and 2.5. From 0.6 upwards the next is 1.5; from 2.4 downwards it
// is 1.5 again.
TEST(GR_BezierPath2d_Search, ordered_intersection_searches_along_a_path)
{
    const Path line = Polyline({P(0, 0), P(100, 0), P(200, 0), P(300, 0)});
    const Path zigzag = Polyline({P(0, -50), P(100, 50), P(200, -50), P(300, 50)});
    I next = PathLimitAt(1e9);
    ASSERT_TRUE(line.GetMinIntersection(zigzag, PathLimitAt(0.6), next));
    EXPECT_DOUBLE_EQ(next.m_first.m_param, 1.5);
    I prev = PathLimitAt(-1);
    ASSERT_TRUE(line.GetMaxIntersection(zigzag, PathLimitAt(2.4), prev));
    EXPECT_DOUBLE_EQ(prev.m_first.m_param, 1.5);
    I none = PathLimitAt(-1);
    // The limit is exclusive: the crossing at 0.5 is not below a limit of 0.5, and likewise the
    // one at 2.5 is not above 2.5. This is what lets a caller step on from the last hit without
    // finding it again.
    EXPECT_FALSE(line.GetMaxIntersection(zigzag, PathLimitAt(0.5), none));
    I after = PathLimitAt(1e9);
    EXPECT_FALSE(line.GetMinIntersection(zigzag, PathLimitAt(2.5), after));
    // A search that fails leaves the result slot untouched.
    EXPECT_EQ(after.m_first.m_param, 1e9);
}

// The lower path comes nearest at (50, -0.5), halfway along the line and at the middle knot of its
// own, so the parameters are 0.5 and 1.0. The minimum search is given the path to the right of the
// line's direction, the maximum search the one to its left.
TEST(GR_BezierPath2d_Search, gap_searches_find_the_near_approach_on_the_curves_side)
{
    const Path line = Polyline({P(0, 0), P(100, 0)});
    const Path below = Polyline({P(0, -5), P(50, -0.5), P(100, -5)});
    const Path above = Polyline({P(0, 5), P(50, 0.5), P(100, 5)});
    const GR_Bezier2d::GapTest acceptAll;
    I r = PathLimitAt(1e9);
    ASSERT_TRUE(line.GetMinGap(below, PathLimitAt(-1), 1.0, acceptAll, r));
    EXPECT_DOUBLE_EQ(r.m_first.m_param, 0.5);
    EXPECT_DOUBLE_EQ(r.m_second.m_param, 1.0);
    // Stored squared: 0.5 * 0.5 = 0.25.
    EXPECT_DOUBLE_EQ(r.m_gapDistance, 0.25);
    I tooFar = PathLimitAt(1e9);
    // The limit, in contrast, is a plain distance: a gap of 0.5 is too wide for 0.3, though its
    // square of 0.25 would have passed.
    EXPECT_FALSE(line.GetMinGap(below, PathLimitAt(-1), 0.3, acceptAll, tooFar));
    I m = PathLimitAt(-1);
    ASSERT_TRUE(line.GetMaxGap(above, PathLimitAt(5), 1.0, acceptAll, m));
    EXPECT_DOUBLE_EQ(m.m_first.m_param, 0.5);
}

TEST(GR_BezierPath2d_Search, gap_search_of_a_path_against_itself_skips_near_neighbours)
{
    // A hook whose last arm runs 3 units above its first arm.
    const Path hook = Polyline({P(0, 0), P(100, 0), P(100, 50), P(-50, 50), P(-50, 3), P(50, 3)});
    const GR_Bezier2d::GapTest acceptAll;
    I r = PathLimitAt(-1);
    // The last arm ends at (50, 3), so coming from the far end the first place on the bottom arm
    // with something 3 above it is x = 50, at parameter 0.5. The reported gap is 3 squared.
    ASSERT_TRUE(hook.GetMaxGap(hook, PathLimitAt(10), 5.0, acceptAll, r));
    EXPECT_DOUBLE_EQ(r.m_first.m_param, 0.5);
    EXPECT_DOUBLE_EQ(r.m_gapDistance, 9.0);
}

TEST(GR_BezierPath2d_Search, non_finite_geometry_never_enters_a_path_or_a_search)
{
    Path square = Square(0, 0, 100);
    // The change is refused and the path keeps its old point, so it stays finite.
    EXPECT_FALSE(GR_PathAccess::SetPoint(square, 2, P(0, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(square.IsFinite());
    const Path good = Square(50, 50, 100);
    std::vector<I> out;
    EXPECT_FALSE(good.IsContaining(P(std::nan(""), 60), K::kNonZero));
    EXPECT_EQ(good.GetIntersections(GR_Segment2d(P(std::nan(""), 50), P(200, 50)), out), 0);
    double d = 1e300, t = 0;
    EXPECT_FALSE(good.GetClosestPoint(P(std::nan(""), 0), d, t));
    EXPECT_TRUE(out.empty());

    Path appended = Square(0, 0, 1);
    const std::size_t n = appended.GetPointCount();
    EXPECT_FALSE(appended.Append(GR_Bezier2d(P(0, 0), P(std::numeric_limits<double>::infinity(), 0))));
    // A refused append must not leave some of its points behind.
    EXPECT_EQ(appended.GetPointCount(), n);
}

// A transform may carry a point past the range of a float, where it is
// stored infinite; the finite check must find it wherever it lies, before,
// in or after a whole block of points.
TEST(GR_BezierPath2d_Search, a_point_moved_past_the_range_of_a_float_makes_the_path_infinite_wherever_it_lies)
{
    struct Case
    {
        const char* name;
        int points, at;
        bool onX;
    };
    const Case cases[] = {
        {"first_of_two", 2, 0, true},          {"last_of_two", 2, 1, false},
        {"end_of_a_block", 64, 63, true},      {"after_a_block", 65, 64, false},
        {"second_block", 130, 100, true},      {"last_after_two_blocks", 130, 129, false},
        {"inside_the_first_block", 200, 5, false}, {"end_of_a_short_block", 40, 31, true},
        {"start_of_a_short_block", 70, 32, false},
    };
    for (const Case& c : cases) {
        std::vector<P> pts;
        // The x of a point is its index, which is how the transform below picks out the one to
        // move. The y runs from 1 to 7 and is never 0, so multiplying it by a huge number always
        // gives a huge one.
        for (int i = 0; i < c.points; ++i)
            pts.push_back(P(i, i % 7 + 1));
        const Path path = Polyline(pts);
        EXPECT_TRUE(path.IsFinite()) << c.name;
        // A float ends near 3.4e38. 1e36, even times 7, still fits and the path must stay finite;
        // 1e40 does not fit and turns infinite, upwards for x and downwards for y.
        for (const double big : {1.0e36, 1.0e40}) {
            const Path moved = path.Transformed([&](const P& p) {
                if (int(p.x) != c.at)
                    return p;
                return c.onX ? P(big, p.y) : P(p.x, -big * p.y);
            });
            EXPECT_EQ(moved.IsFinite(), big < 1.0e38) << c.name << " " << big;
        }
    }
}

TEST(GR_BezierPath2d_Search, pruned_recursion_finds_what_a_pairwise_scan_finds)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(0.0, 1000.0);
    auto randomPolyline = [&](int n) {
        std::vector<P> pts;
        for (int i = 0; i <= n; ++i)
            pts.push_back(P(coord(rng), coord(rng)));
        return Polyline(pts);
    };
    for (int round = 0; round < 5; ++round) {
        const Path a = randomPolyline(40);
        const Path b = randomPolyline(35);
        int pairwise = 0;
        for (unsigned i = 0; i < a.GetSegmentCount(); ++i)
            for (unsigned j = 0; j < b.GetSegmentCount(); ++j) {
                I r1, r2;
                // With lines only, each point is a knot, so segment i runs from point i to point i
                // + 1.
                pairwise += GR_Segment2d(a.GetPoint(i), a.GetPoint(i + 1))
                                .GetIntersection(GR_Segment2d(b.GetPoint(j), b.GetPoint(j + 1)), r1, r2);
            }
        std::vector<I> out;
        EXPECT_EQ(a.GetIntersections(b, true, out), pairwise) << round;

        int selfPairs = 0;
        for (unsigned i = 0; i < a.GetSegmentCount(); ++i)
            for (unsigned j = i + 1; j < a.GetSegmentCount(); ++j) {
                I r1, r2;
                // Neighbours share a knot that the self search does not report. Opening the start
                // of the later segment takes it out of the pairwise count too, while another
                // crossing of the two would still be counted.
                const int startMode = j == i + 1 ? GR_Constants::kOpen : GR_Constants::kClosed;
                selfPairs += GR_Segment2d(a.GetPoint(i), a.GetPoint(i + 1))
                                 .GetIntersection(GR_Segment2d(a.GetPoint(j), a.GetPoint(j + 1), startMode), r1, r2);
            }
        out.clear();
        EXPECT_EQ(a.GetIntersections(true, out), selfPairs) << round;
        for (const I& r : out)
            EXPECT_LT(r.m_first.m_param, r.m_second.m_param) << round;
    }
}

// Long paths answer box questions from boxes kept for blocks of their
// points: runs that start or end inside a block, span several or borrow
// knots of the other path must find what the pairwise scan finds.
TEST(GR_BezierPath2d_Search, long_paths_cross_where_a_pairwise_scan_finds)
{
    struct Case
    {
        const char* name;
        int aSegments, bSegments;
        bool sharedKnots;
    };
    const Case cases[] = {
        {"shorter_than_a_block", 15, 14, false}, {"one_block", 16, 16, false},
        {"a_block_and_one", 17, 33, false},      {"many_blocks", 100, 47, false},
        {"odd_lengths", 31, 97, false},          {"knots_shared_between_paths", 64, 49, true},
    };
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> coord(0.0, 1000.0);
    for (const Case& c : cases) {
        std::vector<P> a, b;
        for (int i = 0; i <= c.aSegments; ++i)
            a.push_back(P(coord(rng), coord(rng)));
        // In the case with shared knots, one point in three of b is copied from a. The remainder
        // plus 1 stays within 1 to aSegments, so the index is valid: i = 1 takes a[6], i = 4 takes
        // a[21].
        for (int i = 0; i <= c.bSegments; ++i)
            b.push_back(c.sharedKnots && i % 3 == 1 ? a[std::size_t(i * 5 % c.aSegments) + 1] : P(coord(rng), coord(rng)));
        const Path pa = Polyline(a), pb = Polyline(b);
        int pairwise = 0;
        for (unsigned i = 0; i < pa.GetSegmentCount(); ++i)
            for (unsigned j = 0; j < pb.GetSegmentCount(); ++j) {
                I r1, r2;
                pairwise += GR_Segment2d(pa.GetPoint(i), pa.GetPoint(i + 1))
                                .GetIntersection(GR_Segment2d(pb.GetPoint(j), pb.GetPoint(j + 1)), r1, r2);
            }
        std::vector<I> out;
        EXPECT_EQ(pa.GetIntersections(pb, true, out), pairwise) << c.name;
        int selfPairs = 0;
        for (unsigned i = 0; i < pa.GetSegmentCount(); ++i)
            for (unsigned j = i + 1; j < pa.GetSegmentCount(); ++j) {
                I r1, r2;
                const int startMode = j == i + 1 ? GR_Constants::kOpen : GR_Constants::kClosed;
                selfPairs += GR_Segment2d(pa.GetPoint(i), pa.GetPoint(i + 1))
                                 .GetIntersection(GR_Segment2d(pa.GetPoint(j), pa.GetPoint(j + 1), startMode), r1, r2);
            }
        out.clear();
        EXPECT_EQ(pa.GetIntersections(true, out), selfPairs) << c.name;
    }
}

// The whole search takes the segment pairs whose boxes meet straight from a
// sweep: it must give the records of the halving search of the two runs,
// field for field and in the same order, crossings, overlaps, shared ends
// and curves alike.
TEST(GR_BezierPath2d_Search, whole_search_records_what_the_halving_search_records_in_its_order)
{
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> coord(0.0, 1000.0);
    auto walk = [&](int segments, double step, P from) {
        std::vector<P> pts{from};
        std::uniform_real_distribution<double> d(-step, step);
        for (int i = 0; i < segments; ++i)
            pts.push_back(P(pts.back().x + d(rng), pts.back().y + d(rng)));
        return pts;
    };
    auto scatter = [&](int segments) {
        std::vector<P> pts;
        for (int i = 0; i <= segments; ++i)
            pts.push_back(P(coord(rng), coord(rng)));
        return pts;
    };
    // Every third segment bent into a cubic.
    auto curved = [&](const std::vector<P>& pts) {
        Path path = Polyline(pts);
        for (unsigned i = 0; i < path.GetSegmentCount(); i += 3) {
            const P a = path.GetPoint(path.GetKnot(i)), b = path.GetPoint(path.GetKnot(i + 1));
            // The chord turned by a quarter and scaled by 0.4. Added to one handle and taken from
            // the other, it bends the segment to both sides of its chord: over a chord of 10, the
            // handles stand 4 off on opposite sides.
            const GR_Vector2d n(-(b.y - a.y) * 0.4, (b.x - a.x) * 0.4);
            path.SetBezier(i, GR_Bezier2d(a, a + (b - a) * 0.3 + n, a + (b - a) * 0.7 - n, b));
        }
        return path;
    };
    struct Case
    {
        const char* name;
        // The shapes are drawn when the case is run, from one generator shared by all cases. A
        // case added in the middle therefore changes the random shapes of those after it.
        std::function<std::pair<Path, Path>()> make;
    };
    const Case cases[] = {
        {"scattered_many_crossings", [&] { return std::pair(Polyline(scatter(60)), Polyline(scatter(45))); }},
        {"one_segment_against_many", [&] { return std::pair(Polyline(scatter(1)), Polyline(scatter(77))); }},
        {"odd_lengths", [&] { return std::pair(Polyline(scatter(3)), Polyline(scatter(5))); }},
        {"walks_near_each_other",
         [&] { return std::pair(Polyline(walk(300, 6, P(500, 500))), Polyline(walk(257, 6, P(505, 500)))); }},
        {"curved_walks", [&] { return std::pair(curved(walk(120, 20, P(500, 500))), curved(walk(99, 20, P(500, 510)))); }},
        {"the_same_path_overlapping_itself",
         [&] {
             const Path a = curved(walk(70, 15, P(400, 400)));
             return std::pair(a, a);
         }},
        {"a_loop_and_the_stroke_joined_to_its_end",
         [&] {
             std::vector<P> loop = walk(90, 10, P(300, 300));
             // Closing the loop puts both its ends on the start of the tail, so without ends both
             // sides of its interval are opened below.
             loop.push_back(loop.front());
             std::vector<P> tail = walk(40, 10, loop.front());
             return std::pair(Polyline(loop), Polyline(tail));
         }},
        {"joined_at_both_ends",
         [&] {
             std::vector<P> a = walk(50, 10, P(200, 200)), b = walk(63, 10, a.back());
             // The second walk starts at the end of the first, and its last point is moved to the
             // first one's start, so the two paths meet at both ends.
             b.back() = a.front();
             return std::pair(curved(a), Polyline(b));
         }},
        {"collinear_runs_on_a_grid",
         [&] {
             std::vector<P> a, b;
             // Both paths have level runs of 10 at the same heights, one shifted by 5: the run
             // from 0 to 10 overlaps the one from 5 to 15 along half its length. The slanted
             // pieces between them are parallel.
             for (int i = 0; i <= 64; ++i) {
                 a.push_back(P(i * 10, (i % 4 < 2) ? 0 : 10));
                 b.push_back(P(i * 10 + 5, (i % 4 < 2) ? 0 : 10));
             }
             return std::pair(Polyline(a), Polyline(b));
         }},
    };
    for (const Case& c : cases) {
        const auto [a, b] = c.make();
        for (const bool withEnds : {true, false}) {
            std::vector<I> whole;
            const int found = a.GetIntersections(b, withEnds, whole);
            // The halving search of the runs the whole search takes: open at
            // an end the other path shares, unless ends count.
            Path::Interval mine = a.GetWholeInterval(), theirs = b.GetWholeInterval();
            const P first = a.GetPoint(0), last = a.GetPoint(a.GetPointCount() - 1);
            const P otherFirst = b.GetPoint(0), otherLast = b.GetPoint(b.GetPointCount() - 1);
            if (!withEnds && (first == otherFirst || first == otherLast))
                mine.m_fromKind = K::kOpen;
            if (!withEnds && (last == otherFirst || last == otherLast))
                mine.m_toKind = K::kOpen;
            std::vector<I> halving;
            // The interval overload serves as the reference for the number, the order and the
            // fields of the records.
            EXPECT_EQ(found, a.GetIntersections(b, mine, theirs, halving)) << c.name << " " << withEnds;
            ASSERT_EQ(whole.size(), halving.size()) << c.name << " " << withEnds;
            for (std::size_t k = 0; k < whole.size(); ++k) {
                const std::string at = std::string(c.name) + " " + std::to_string(withEnds) + " #" + std::to_string(k);
                EXPECT_EQ(whole[k].m_first.m_param, halving[k].m_first.m_param) << at;
                EXPECT_EQ(whole[k].m_second.m_param, halving[k].m_second.m_param) << at;
                EXPECT_EQ(whole[k].m_first.m_point, halving[k].m_first.m_point) << at;
                EXPECT_EQ(whole[k].m_second.m_point, halving[k].m_second.m_point) << at;
                EXPECT_EQ(whole[k].m_first.m_forward, halving[k].m_first.m_forward) << at;
                EXPECT_EQ(whole[k].m_second.m_backward, halving[k].m_second.m_backward) << at;
            }
        }
    }
}

// The self search likewise takes the meeting segment pairs from a sweep:
// its records must be those of the halving self search of the whole run,
// in the same order, loops of single curves and closed ends included.
TEST(GR_BezierPath2d_Search, self_search_records_what_the_halving_self_search_records_in_its_order)
{
    std::mt19937 rng(37);
    auto walk = [&](int segments, double step) {
        std::vector<P> pts{P(500, 500)};
        std::uniform_real_distribution<double> d(-step, step);
        for (int i = 0; i < segments; ++i)
            pts.push_back(P(pts.back().x + d(rng), pts.back().y + d(rng)));
        return pts;
    };
    // Every other segment a cubic, some with loops of their own.
    auto curved = [&](std::vector<P> pts, double bend) {
        Path path = Polyline(pts);
        for (unsigned i = 0; i < path.GetSegmentCount(); i += 2) {
            const P a = path.GetPoint(path.GetKnot(i)), b = path.GetPoint(path.GetKnot(i + 1));
            const GR_Vector2d n(-(b.y - a.y) * bend, (b.x - a.x) * bend);
            // The handles are swapped: the first lies beside the end, the second beside the start.
            // For a chord from (0, 0) to (10, 0) and a bend of 0.6 they are (10, 6) and (0, 6),
            // and the curve comes to a halt at its middle, (5, 4.5), which is hard for a search
            // that halves curves.
            path.SetBezier(i, GR_Bezier2d(a, b + n, a + n, b));
        }
        return path;
    };
    struct Case
    {
        const char* name;
        std::function<Path()> make;
    };
    const Case cases[] = {
        {"one_segment", [&] { return Polyline(walk(1, 50)); }},
        {"a_looped_cubic_alone", [&] { return curved(walk(1, 50), 1.5); }},
        {"scribble", [&] { return Polyline(walk(200, 40)); }},
        {"odd_length_scribble", [&] { return Polyline(walk(77, 60)); }},
        {"curved_scribble", [&] { return curved(walk(90, 30), 0.6); }},
        {"closed_loop",
         [&] {
             std::vector<P> pts = walk(150, 8);
             pts.push_back(pts.front());
             return curved(pts, 0.3);
         }},
        {"back_over_itself",
         [&] {
             std::vector<P> pts = walk(40, 20);
             // Goes back over the same points, starting one before the last so that the turning
             // point is not doubled: 41 points become 81. The index is an int because the loop
             // ends by going below 0, which an unsigned type cannot.
             for (int i = int(pts.size()) - 2; i >= 0; --i)
                 pts.push_back(pts[std::size_t(i)]);
             return Polyline(pts);
         }},
    };
    for (const Case& c : cases) {
        const Path path = c.make();
        for (const bool withEnds : {true, false}) {
            std::vector<I> whole;
            const int found = path.GetIntersections(withEnds, whole);
            Path::Interval run = path.GetWholeInterval();
            // In a closed path the end meets the start. Opening just the end of the run removes
            // that one meeting and keeps the rest.
            if (!withEnds && path.GetPoint(0) == path.GetPoint(path.GetPointCount() - 1))
                run.m_toKind = K::kOpen;
            std::vector<I> halving;
            EXPECT_EQ(found, path.GetIntersections(run, halving)) << c.name << " " << withEnds;
            ASSERT_EQ(whole.size(), halving.size()) << c.name << " " << withEnds;
            for (std::size_t k = 0; k < whole.size(); ++k) {
                const std::string at = std::string(c.name) + " " + std::to_string(withEnds) + " #" + std::to_string(k);
                EXPECT_EQ(whole[k].m_first.m_param, halving[k].m_first.m_param) << at;
                EXPECT_EQ(whole[k].m_second.m_param, halving[k].m_second.m_param) << at;
                EXPECT_EQ(whole[k].m_first.m_point, halving[k].m_first.m_point) << at;
                EXPECT_EQ(whole[k].m_second.m_forward, halving[k].m_second.m_forward) << at;
            }
        }
    }
}

// Segments of a path clear of a line's box are passed over unbuilt: the
// line must meet the path where each of its segments, tested alone, meets
// it, also where it passes within a grid step, and far from the origin.
TEST(GR_BezierPath2d_Search, a_line_meets_a_path_where_its_segments_tested_alone_meet_it)
{
    std::mt19937 rng(41);
    struct Case
    {
        const char* name;
        double scale, offset;
        GR_Segment2d line;
    };
    const Case cases[] = {
        {"horizontal_probe", 1.0, 0.0, GR_Segment2d(P(-100, 503.25), P(1100, 503.25))},
        {"vertical_probe", 1.0, 0.0, GR_Segment2d(P(480.5, -100), P(480.5, 1100))},
        {"a_grid_step_above_a_knot", 1.0, 0.0, GR_Segment2d(P(-100, 500.0 + 1.0 / 2048), P(1100, 500.0 + 1.0 / 2048))},
        {"short_line_across_the_last_run", 1.0, 0.0, GR_Segment2d(P(599, 495), P(599.5, 505))},
        {"far_from_the_origin", 1.0e12, 3.0e14, GR_Segment2d(P(3.0e14, 3.0e14 + 5.0e14), P(3.0e14 + 1.0e15, 3.0e14 + 5.0e14))},
    };
    for (const Case& c : cases) {
        std::vector<P> pts{P(500, 500)};
        std::uniform_real_distribution<double> d(-15, 15);
        for (int i = 0; i < 300; ++i)
            pts.push_back(P(pts.back().x + d(rng), pts.back().y + d(rng)));
        pts.push_back(P(pts.back().x, 500.0));
        pts.push_back(P(600, 500.0));
        // Scales the shape and moves it away. With scale 1 and offset 0 the points stay as they
        // are; in the far case x = 500 becomes 3e14 + 500e12 = 8e14, and the test line at y = 8e14
        // passes through the walk's first point.
        for (P& p : pts)
            p = P(c.offset + (p.x - 500) * c.scale + 500 * c.scale, c.offset + (p.y - 500) * c.scale + 500 * c.scale);
        Path path = Polyline(pts);
        for (unsigned i = 1; i < path.GetSegmentCount(); i += 3) {
            const P a = path.GetPoint(path.GetKnot(i)), b = path.GetPoint(path.GetKnot(i + 1));
            const GR_Vector2d n(-(b.y - a.y) * 0.5, (b.x - a.x) * 0.5);
            path.SetBezier(i, GR_Bezier2d(a, a + (b - a) * 0.3 + n, a + (b - a) * 0.7 - n, b));
        }
        std::vector<I> alone;
        int count = 0;
        for (unsigned i = 0; i < path.GetSegmentCount(); ++i) {
            GR_Bezier2d bez = path.GetSegmentBezier(i);
            // The segment is given its own stretch of the path's parameter, i to i + 1, so that
            // its records can be compared with the path's as they are. Invalidate comes after both
            // fields have been written.
            bez.m_startParam = i;
            bez.m_endParam = i + 1.0;
            bez.Invalidate();
            count += bez.GetIntersections(c.line, alone);
        }
        std::vector<I> whole;
        EXPECT_EQ(path.GetIntersections(c.line, whole), count) << c.name;
        ASSERT_EQ(whole.size(), alone.size()) << c.name;
        for (std::size_t k = 0; k < whole.size(); ++k) {
            EXPECT_EQ(whole[k].m_first.m_param, alone[k].m_first.m_param) << c.name << " #" << k;
            EXPECT_EQ(whole[k].m_first.m_point, alone[k].m_first.m_point) << c.name << " #" << k;
        }
        // Guards against a line that misses the path, where both counts would be 0.
        EXPECT_GT(whole.size(), 0u) << c.name;
    }
}

TEST(GR_BezierPath2d_Search, containment_agrees_with_a_plain_polygon_test)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(0.0, 1000.0);
    for (int round = 0; round < 5; ++round) {
        std::vector<P> pts;
        for (int i = 0; i < 25; ++i)
            pts.push_back(P(coord(rng), coord(rng)));
        pts.push_back(pts.front());
        const Path polygon = Polyline(pts);
        for (int k = 0; k < 200; ++k) {
            const P p(coord(rng) + 0.5, coord(rng) + 0.25);
            bool inside = false;
            int winding = 0;
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                // The corners are read back from the path and not from pts, so that both tests
                // work on the coordinates the path really holds.
                const P a = polygon.GetPoint(i), b = polygon.GetPoint(i + 1);
                // A corner at exactly the height of p counts as below, so an outline passing
                // through it is counted once and not twice. Level sides fail the test, which also
                // keeps the division in the next line away from zero.
                if ((a.y > p.y) != (b.y > p.y)) {
                    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                    if (x > p.x) {
                        inside = !inside;
                        // Sides going up add 1, those going down take 1 away. Even-odd needs only
                        // the parity of the crossings right of p, non-zero the sum.
                        winding += b.y > a.y ? 1 : -1;
                    }
                }
            }
            EXPECT_EQ(polygon.IsContaining(p, K::kEvenOdd), inside) << round << " " << k;
            EXPECT_EQ(polygon.IsContaining(p, K::kNonZero), winding != 0) << round << " " << k;
        }
    }
}

TEST(GR_BezierPath2d_Search, stepping_with_min_and_max_walks_every_crossing_in_order)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(0.0, 1000.0);
    std::vector<P> pa, pb;
    for (int i = 0; i <= 30; ++i) {
        pa.push_back(P(coord(rng), coord(rng)));
        pb.push_back(P(coord(rng), coord(rng)));
    }
    Path a = Polyline(pa);
    // The curve keeps the two points it lies between, so the path stays in one piece. It is here
    // so that the ordered searches also meet a segment that can cross a line more than once.
    a.SetBezier(3, GR_Bezier2d(a.GetPoint(3), P(500, 900), P(100, 100), a.GetPoint(4)));
    const Path b = Polyline(pb);
    std::vector<I> all;
    a.GetIntersections(b, true, all);
    std::vector<double> params;
    for (const I& r : all)
        params.push_back(r.m_first.m_param);
    std::sort(params.begin(), params.end());
    ASSERT_GT(params.size(), 10u);

    std::vector<double> forward;
    I limit = PathLimitAt(-1);
    // The hit just found becomes the next limit. As limits are exclusive the parameter grows with
    // each turn and the loop ends after the last crossing. Two crossings at one parameter would be
    // walked as one, so the comparison also relies on the parameters being distinct.
    for (;;) {
        I next = PathLimitAt(1e9);
        if (!a.GetMinIntersection(b, limit, next))
            break;
        forward.push_back(next.m_first.m_param);
        limit = next;
    }
    EXPECT_EQ(forward, params);

    std::vector<double> backward;
    limit = PathLimitAt(1e9);
    for (;;) {
        I prev = PathLimitAt(-1);
        if (!a.GetMaxIntersection(b, limit, prev))
            break;
        backward.push_back(prev.m_first.m_param);
        limit = prev;
    }
    // The walk from the far end gives the parameters from high to low; reversed, it must match the
    // same sorted list.
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, params);
}

// Two degenerate quadratics running up the y axis to 1.7e25 and back: the
// search used to cut the overlapping pair to the depth limit and report
// 6,291,452 crossings (3 s, 1.4 GB). Straight pieces are their chords.
TEST(GR_BezierPath2d_Search, a_path_that_runs_back_over_itself_reports_the_overlap_once)
{
    Path path;
    std::vector<Path::Point> points{{0.0f, 0.0f},
                                    {1.41059322e-37f, 1.83670992e-40f},
                                    {0.0f, 1.71803901e+25f},
                                    {5.91923886e-39f, -1.0f},
                                    {0.0f, 0.0f}};
    // The knots 0, 2 and 4 make two quadratics of the five points: the way up to the far point and
    // the way back.
    ASSERT_TRUE(path.SetChecked(points, {0, 2, 4}, 0));
    std::vector<I> out;
    path.GetIntersections(false, out);
    // An upper limit is enough here: an overlap may take a few records, for its ends for instance,
    // but their number must not grow with the depth of the search.
    EXPECT_LE(out.size(), 4u);
}

// A straight cubic whose handles crowd its start moves fast there: the
// crossing with a vertical line is reported at the parameter where the
// curve really is, not at the chord's fraction.
TEST(GR_BezierPath2d_Search, a_crossing_on_a_straight_cubic_follows_its_speed)
{
    Path fast;
    fast.Append(GR_Bezier2d(P(0, 0), P(200, 0), P(250, 0), P(300, 0)));
    ASSERT_TRUE(fast.GetSegmentBezier(0).IsStraight());
    Path post;
    post.Append(GR_Bezier2d(P(150, -10), P(150, 10)));
    std::vector<I> out;
    ASSERT_EQ(fast.GetIntersections(post, true, out), 1);
    // At half the parameter the curve is already far beyond x = 150. It gets there at about t =
    // 0.32, as 88.8 + 52.2 + 9.8 = 150.8, while the chord's fraction would be 0.5. The limit of
    // 0.4 separates the two.
    EXPECT_NEAR(fast.Evaluate(out[0].m_first.m_param).x, 150.0, 1.0 / 1024);
    EXPECT_LT(out[0].m_first.m_param, 0.4);
}

// The drawing access skips the search of paths whose control points are
// apart: on a small lattice (corners, collinear runs, shared ends, lines and
// curves touching box sides) no pair with a hit may be called apart.
TEST(GR_BezierPath2d_Search, paths_apart_from_a_box_never_meet_a_path_inside_it)
{
    const Path touchingCorner = Polyline({P(0, 0), P(1, 1)});
    const Path fromCorner = Polyline({P(1, 1), P(2, 0)});
    const Path beyondCorner = Polyline({P(1.5, 1.5), P(3, 3)});
    // Sharing the corner (1, 1) is enough not to be apart, since the paths may meet there.
    // Starting 0.5 further on both axes is enough to be apart.
    EXPECT_FALSE(fromCorner.IsApartFrom(touchingCorner.GetControlBox()));
    EXPECT_TRUE(beyondCorner.IsApartFrom(touchingCorner.GetControlBox()));
    // With an empty box or an empty path the answer is false, so "not apart" does not mean that
    // there is something to meet.
    EXPECT_FALSE(beyondCorner.IsApartFrom(GR_Box2d()));
    EXPECT_FALSE(Path().IsApartFrom(touchingCorner.GetControlBox()));

    std::mt19937 rng(11);
    std::uniform_int_distribution<int> lattice(0, 4);
    std::uniform_int_distribution<int> shape(0, 2);
    auto point = [&] { return P(lattice(rng), lattice(rng)); };
    auto randomPath = [&] {
        Path path;
        switch (shape(rng)) {
        case 0:
            return Polyline({point(), point()});
        case 1:
            return Polyline({point(), point(), point()});
        default: {
            const P start = point();
            path.Append(GR_Bezier2d(start, point(), point(), point()));
            return path;
        }
        }
    };
    int apart = 0;
    int meeting = 0;
    for (int round = 0; round < 4000; ++round) {
        const Path a = randomPath();
        const Path b = randomPath();
        const bool aApart = a.IsApartFrom(b.GetControlBox());
        // Asked either way round, the answer has to be the same.
        EXPECT_EQ(aApart, b.IsApartFrom(a.GetControlBox())) << round;
        apart += aApart;
        for (bool withEnds : {false, true}) {
            std::vector<I> out;
            // Only a hit between paths called apart is an error. Paths that are not apart and
            // still do not meet merely cost a search.
            if (a.GetIntersections(b, withEnds, out) > 0) {
                ++meeting;
                EXPECT_FALSE(aApart) << round;
            }
        }
    }
    EXPECT_GT(apart, 100);
    EXPECT_GT(meeting, 1000);
}
