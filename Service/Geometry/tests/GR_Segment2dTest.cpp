/*
 * Checks how two straight segments meet, touch, overlap or come near each other on small
 * coordinates that can be worked out by hand. Each segment test puts a pair through the yes-or-no
 * query, the query for crossings that are not colinear, or the full queries, which return a count
 * of 0 to 2 and fill that many records. The later tests take such records and check how they are
 * ordered, how the directions round the meeting point are listed, and how the two curves are
 * exchanged. Records are read only after the count has been asserted, since a lower count leaves
 * them without a result to rely on.
 */
#include "Service/Geometry/GR_Segment2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using P = GR_Point2d;
using S = GR_Segment2d;
using I = GR_Segment2d::Intersection;

// Both segments reach (1, 0) with an end. The two trailing constructor arguments say whether the
// start and the end belong to the segment, so 1, 0 leaves (1, 0) out and the same pair no longer
// meets. All three queries have to agree on that.
TEST(GR_Segment2d, end_to_end_touch_counts_only_between_closed_ends)
{
    const S a(P(0, 0), P(1, 0));
    const S b(P(1, 0), P(1, 1));
    EXPECT_TRUE(a.IsIntersecting(b));
    S::IntersectionType type;
    ASSERT_TRUE(a.GetNonColinearIntersection(b, type));
    // Only the size is checked here; the sign depends on which way the second segment turns from
    // the first and has a test of its own.
    EXPECT_EQ(std::abs(type.m_kind), 1);
    EXPECT_TRUE(type.m_atEndOfFirst);
    EXPECT_TRUE(type.m_atEndOfSecond);
    const S openEnd(P(0, 0), P(1, 0), 1, 0);
    EXPECT_FALSE(openEnd.IsIntersecting(b));
    EXPECT_FALSE(openEnd.GetNonColinearIntersection(b, type));
    I r1, r2;
    EXPECT_EQ(openEnd.GetIntersection(b, r1, r2), 0);
}

// The weights in these cases fit 4 halved for each end that takes part: 4 for a crossing inside
// both segments, 2 when one end touches, 1 when two ends touch. The bar runs along (2, 0), so a
// second segment going up, (0, 1), has cross product 2 and gives +2, while the same one drawn
// downwards gives -2.
TEST(GR_Segment2d, t_junction_weighs_two_with_the_sign_of_the_cross_product)
{
    const S bar(P(0, 0), P(2, 0));
    S::IntersectionType type;
    ASSERT_TRUE(bar.GetNonColinearIntersection(S(P(1, 0), P(1, 1)), type));
    EXPECT_EQ(type.m_kind, 2);
    EXPECT_DOUBLE_EQ(type.m_firstParam, 0.5);
    EXPECT_TRUE(type.m_atEndOfSecond);
    EXPECT_FALSE(type.m_atEndOfFirst);
    ASSERT_TRUE(bar.GetNonColinearIntersection(S(P(1, 1), P(1, 0)), type));
    EXPECT_EQ(type.m_kind, -2);
    ASSERT_TRUE(bar.GetNonColinearIntersection(S(P(1, -1), P(1, 1)), type));
    EXPECT_EQ(type.m_kind, 4);
}

// The crossing is at (1, 0), a quarter of the way along both: 1 of 4 in x, and from -1 to 0 out of
// a rise of 4 in y. The directions are the whole segment vector and its negative, neither
// normalised nor cut to the part that remains.
TEST(GR_Segment2d, crossing_record_carries_points_parameters_and_directions)
{
    I r1, r2;
    ASSERT_EQ(S(P(0, 0), P(4, 0)).GetIntersection(S(P(1, -1), P(1, 3)), r1, r2), 1);
    EXPECT_EQ(r1.m_first.m_point, P(1, 0));
    EXPECT_DOUBLE_EQ(r1.m_first.m_param, 0.25);
    EXPECT_DOUBLE_EQ(r1.m_second.m_param, 0.25);
    EXPECT_EQ(r1.m_first.m_forward, GR_Vector2d(4, 0));
    EXPECT_EQ(r1.m_first.m_backward, GR_Vector2d(-4, 0));
    EXPECT_EQ(r1.m_gapDistance, 0.0);
}

// A shared stretch takes two records, one for each of its ends. Here it runs from x = 5 to x = 10,
// so the first segment gives 5/10 and 10/10, and the second ends its share at (10 - 5) / 15 = 1/3.
TEST(GR_Segment2d, colinear_overlap_gives_both_ends_of_the_shared_stretch)
{
    I r1, r2;
    ASSERT_EQ(S(P(0, 0), P(10, 0)).GetIntersection(S(P(5, 0), P(20, 0)), r1, r2), 2);
    EXPECT_DOUBLE_EQ(r1.m_first.m_param, 0.5);
    EXPECT_DOUBLE_EQ(r2.m_first.m_param, 1.0);
    EXPECT_DOUBLE_EQ(r2.m_second.m_param, 1.0 / 3.0);

    // Colinear segments that share a single point still give 2, with both records alike, so a
    // count of 2 does not prove that the overlap has any length.
    ASSERT_EQ(S(P(0, 0), P(1, 0)).GetIntersection(S(P(1, 0), P(2, 0)), r1, r2), 2);
    EXPECT_EQ(r1.m_first.m_param, r2.m_first.m_param);
    EXPECT_EQ(r1.m_second.m_param, r2.m_second.m_param);
    EXPECT_EQ(r1.m_first.m_point, r2.m_first.m_point);
}

// Parallel segments at distance 1 have no single nearest pair of points, so the gap query reports
// both ends of the facing stretch, at parameters 0 and 1. The gap vector runs from the first curve
// to the second, here (0, 1). Intersection queries stay at 0 however near the lines are.
TEST(GR_Segment2d, parallel_segments_only_have_gaps)
{
    const S a(P(0, 0), P(2, 0));
    const S b(P(0, 1), P(2, 1));
    I r1, r2;
    EXPECT_FALSE(a.IsIntersecting(b));
    EXPECT_EQ(a.GetIntersection(b, r1, r2), 0);
    EXPECT_EQ(a.GetGap(b, 1.0, r1, r2), 2);
    EXPECT_DOUBLE_EQ(r1.m_first.m_param, 0.0);
    EXPECT_DOUBLE_EQ(r2.m_first.m_param, 1.0);
    EXPECT_DOUBLE_EQ(r1.m_gapDistance, 1.0);
    EXPECT_EQ(r1.m_gapVector, GR_Vector2d(0, 1));
    EXPECT_EQ(a.GetGap(b, 0.99, r1, r2), 0);
}

// The dot lies exactly on the line, and still no query in either order reports a meeting. A
// tolerance of 100 does not help either: with no length there is no direction to build a record
// from.
TEST(GR_Segment2d, zero_length_segment_never_meets_and_has_no_gap)
{
    const S dot(P(1, 1), P(1, 1));
    const S line(P(0, 1), P(2, 1));
    I r1, r2;
    EXPECT_FALSE(dot.IsIntersecting(line));
    EXPECT_FALSE(line.IsIntersecting(dot));
    EXPECT_EQ(dot.GetIntersection(line, r1, r2), 0);
    EXPECT_EQ(dot.GetGap(line, 100.0, r1, r2), 0);
}

// The nearest points are the middle of the first segment and the start of the second, at a
// distance of exactly 1. The tolerance 1.0 accepts that, and the next smaller double refuses it.
TEST(GR_Segment2d, gap_tolerance_is_inclusive)
{
    const S a(P(0, 0), P(1, 0));
    const S b(P(0.5, 1), P(0.5, 2));
    I r1, r2;
    EXPECT_EQ(a.GetGap(b, 1.0, r1, r2), 1);
    EXPECT_DOUBLE_EQ(r1.m_first.m_param, 0.5);
    EXPECT_DOUBLE_EQ(r1.m_second.m_param, 0.0);
    EXPECT_EQ(a.GetGap(b, std::nextafter(1.0, 0.0), r1, r2), 0);
}

// A gap end inside a segment is rounded to a multiple of 1/1024, but an end point of a segment
// keeps its exact coordinates. The gap vector has to be taken after the rounding, otherwise it
// would no longer join the two stored points.
TEST(GR_Segment2d, interior_gap_ends_move_outward_onto_the_grid)
{
    const S a(P(0, 0), P(3, 0));
    const S b(P(1.00003, 1), P(1.00003, 2));
    I r1, r2;
    ASSERT_EQ(a.GetGap(b, 4.0, r1, r2), 1);
    const P f = r1.m_first.m_point;
    // Multiplying a double of this size by 1024 is exact, so equality with the floor proves that x
    // is a whole multiple of 1/1024.
    EXPECT_EQ(f.x * 1024, std::floor(f.x * 1024));
    EXPECT_LT(std::fabs(f.x - 1.00003), 1.0 / 1024);
    EXPECT_EQ(f.y, 0.0);
    EXPECT_EQ(r1.m_second.m_point, P(1.00003, 1)); // an end point stays
    EXPECT_EQ(r1.m_gapVector, r1.m_second.m_point - f);
}

// Both curves cross the same bar, at 1/2 = 0.5 and 0.6/2 = 0.3. Greater and less are tested both
// ways round, because the set below needs a strict order that never holds in both directions.
TEST(GR_Segment2d_Intersection, orders_crossings_by_parameter_when_the_other_curve_lies_on_the_side)
{
    I at50, at30, r2;
    ASSERT_EQ(S(P(0, 0), P(2, 0)).GetIntersection(S(P(1, -1), P(1, 1)), at50, r2), 1);
    ASSERT_EQ(S(P(0, 0), P(2, 0)).GetIntersection(S(P(0.6, -1), P(0.6, 1)), at30, r2), 1);
    EXPECT_TRUE(at50.IsGreater(at30));
    EXPECT_FALSE(at30.IsGreater(at50));
    EXPECT_TRUE(at30.IsLess(at50));
    EXPECT_FALSE(at50.IsLess(at30));
    std::set<I, S::IntersectionLess> ordered{at50, at30};
    EXPECT_DOUBLE_EQ(ordered.begin()->m_first.m_param, 0.3);
}

TEST(GR_Segment2d_Intersection, direction_list_and_next_direction)
{
    // Two identical segments share their start, where the forward vectors are equal and the
    // backward ones are zero. Nothing points another way, so the search ends with DirNone.
    I same, r2;
    ASSERT_EQ(S(P(0, 0), P(2, 0)).GetIntersection(S(P(0, 0), P(2, 0)), same, r2), 2);
    EXPECT_EQ(same.GetNextNonAlignedDirection(I::DirFirstForward), I::DirNone);
    EXPECT_EQ(same.GetNextNonAlignedDirection(I::DirFirstBackward), I::DirNone); // zero vector

    I cross;
    ASSERT_EQ(S(P(0, 0), P(2, 0)).GetIntersection(S(P(1, -1), P(1, 1)), cross, r2), 1);
    // The search goes counter-clockwise: from (2, 0) the next direction is (0, 2), the second
    // curve forward, and from (-2, 0) it is (0, -2), the second curve backward.
    EXPECT_EQ(cross.GetNextNonAlignedDirection(I::DirFirstForward), I::DirSecondForward);
    EXPECT_EQ(cross.GetNextNonAlignedDirection(I::DirFirstBackward), I::DirSecondBackward);
    EXPECT_EQ(cross.DirectionCount(), 4);
    EXPECT_TRUE(cross.IsLessFrom());
    EXPECT_FALSE(cross.IsGreaterFrom());

    I gap;
    ASSERT_EQ(S(P(0, 0), P(1, 0)).GetGap(S(P(0.5, 1), P(0.5, 2)), 4.0, gap, r2), 1);
    gap.ComputeDirections();
    // The gap starts in the middle of the first segment and ends at the start of the second, so
    // there is no way back along the second curve. Its forward direction is also parallel to the
    // gap, which keeps the list to three at the most.
    EXPECT_LE(gap.DirectionCount(), 3);
    EXPECT_EQ(gap.GetNextNonAlignedDirection(I::DirFirstForward), I::DirGap);
}

// The gap vector is directed from first to second, so exchanging the curves must reverse it, while
// the distance has no direction and stays.
TEST(GR_Segment2d_Intersection, swap_exchanges_curves_and_negates_the_gap)
{
    I gap, r2;
    ASSERT_EQ(S(P(0, 0), P(1, 0)).GetGap(S(P(0.5, 1), P(0.5, 2)), 4.0, gap, r2), 1);
    I swapped = gap;
    swapped.Swap();
    EXPECT_EQ(swapped.m_first.m_point, gap.m_second.m_point);
    EXPECT_EQ(swapped.m_gapVector, -gap.m_gapVector);
    EXPECT_EQ(swapped.m_gapDistance, gap.m_gapDistance);
}

// All four curves leave the bar at parameter 0.5, so only their direction can decide. Among those
// above, the one leaning forward, (1, 1), is greater than the upright one; among those below, the
// one leaning back, (-1, -1), is less than the one going straight down.
TEST(GR_Segment2d_Intersection, equal_parameters_fall_back_to_the_angle_of_the_other_curve)
{
    const S bar(P(0, 0), P(2, 0));
    I up, diagonal, r2;
    ASSERT_EQ(bar.GetIntersection(S(P(1, 0), P(1, 1)), up, r2), 1);
    ASSERT_EQ(bar.GetIntersection(S(P(1, 0), P(2, 1)), diagonal, r2), 1);
    ASSERT_EQ(up.m_first.m_param, diagonal.m_first.m_param);
    EXPECT_TRUE(diagonal.IsGreater(up));
    EXPECT_FALSE(up.IsGreater(diagonal));
    EXPECT_FALSE(up.IsGreater(up)); // an equal record never replaces the best
    I down, downDiagonal;
    ASSERT_EQ(bar.GetIntersection(S(P(1, 0), P(1, -1)), down, r2), 1);
    ASSERT_EQ(bar.GetIntersection(S(P(1, 0), P(0, -1)), downDiagonal, r2), 1);
    EXPECT_TRUE(downDiagonal.IsLess(down));
    EXPECT_FALSE(down.IsLess(downDiagonal));
    // The other curve only above: never less than anything.
    EXPECT_FALSE(up.IsLess(down));
}
