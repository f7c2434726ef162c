/*
 * These tests check the ring that a GR_Joint keeps of the stroke ends meeting at a point. Strokes
 * are made around the origin, inserted by extremity, and the ring is read by following right turns
 * from the first access. Its order depends on the angle at which an end leaves the joint, then on
 * start or end, then on stroke id. The last test lets a layer form the joint itself.
 */
#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace drawing_test;
using SA = GR_StrokeAccess;

namespace {

// Strokes leaving the origin at the given angles (degrees), not in a layer.
struct Star
{
    // The order of members matters: the layer points to the drawing and the strokes are given the
    // layer, so the strokes are destroyed first and the drawing last.
    GR_VectorDrawingObj drawing;
    GR_Layer layer{&drawing};
    std::vector<std::unique_ptr<GR_VectorStroke>> strokes;

    GR_VectorStroke* Leaving(double degrees, double length = 10)
    {
        const double a = degrees * M_PI / 180.0;
        // Rounding removes the tiny cosine left at 90 degrees, so the axis directions are exact.
        // At 135 degrees and length 10 the end is (-7, 7), still on the diagonal.
        strokes.push_back(std::make_unique<GR_VectorStroke>(
            Polyline({{0, 0}, {std::round(length * std::cos(a)), std::round(length * std::sin(a))}}), &layer));
        return strokes.back().get();
    }
    // The same direction, arriving (the end extremity at the origin).
    GR_VectorStroke* Arriving(double degrees)
    {
        const double a = degrees * M_PI / 180.0;
        // Arriving(0) runs from (10, 0) to the origin, so seen from the joint its end points the
        // same way as Leaving(0).
        strokes.push_back(std::make_unique<GR_VectorStroke>(
            Polyline({{std::round(10 * std::cos(a)), std::round(10 * std::sin(a))}, {0, 0}}), &layer));
        return strokes.back().get();
    }
};

// The first access is stored before the test for having come round, so a ring of one gives one
// entry. The limit of 100 stops a ring that never returns to its first access.
std::vector<SA> Ring(const GR_Joint& joint)
{
    std::vector<SA> ring;
    SA a = joint.GetFirstAccess();
    do {
        ring.push_back(a);
        a = a.GetRightTurn();
    } while (a != joint.GetFirstAccess() && ring.size() < 100);
    return ring;
}

} // namespace

TEST(GR_Joint, a_lone_end_is_its_own_ring)
{
    Star star;
    GR_VectorStroke* s = star.Leaving(0);
    GR_Joint joint;
    joint.InsertStroke(s, SA::eStart);
    const SA a(s, SA::eStart);
    EXPECT_EQ(a.GetRightTurn(), a);
    EXPECT_EQ(a.GetLeftTurn(), a);
    EXPECT_EQ(a.GetJointDegree(), 1);
    EXPECT_EQ(a.GetJointPosition(), GR_Point2d(0, 0));
    EXPECT_EQ(SA(s, SA::eEnd).GetJointPosition(), GR_Point2d(10, 0));
    joint.RemoveStroke(s, SA::eStart);
    EXPECT_TRUE(joint.IsEmpty());
    // An access is a stroke and an extremity, so it can still be asked after removal, and then has
    // no neighbour.
    EXPECT_TRUE(a.GetRightTurn().IsEmpty());
}

TEST(GR_Joint, keeps_the_ring_in_ascending_angle_whatever_the_insertion_order)
{
    Star star;
    GR_VectorStroke* east = star.Leaving(0);
    GR_VectorStroke* north = star.Leaving(90);
    GR_VectorStroke* west = star.Leaving(180);
    GR_VectorStroke* south = star.Leaving(-90);
    GR_Joint joint;
    for (GR_VectorStroke* s : {west, east, north})
        joint.InsertStroke(s, SA::eStart);
    EXPECT_EQ(Ring(joint), (std::vector<SA>{{east, SA::eStart}, {north, SA::eStart}, {west, SA::eStart}}));

    // South is at -90 degrees, not 270, so it sorts ahead of east at 0.
    joint.InsertStroke(south, SA::eStart);
    EXPECT_EQ(joint.GetFirstAccess(), SA(south, SA::eStart)) << "the smallest angle becomes the first access";
    EXPECT_EQ(SA(east, SA::eStart).GetLeftTurn(), SA(south, SA::eStart));
    EXPECT_EQ(SA(east, SA::eStart).GetJointDegree(), 4);

    GR_VectorStroke* northWest = star.Leaving(135);
    joint.InsertStroke(northWest, SA::eStart);
    // At 135 degrees the new end must be linked between north at 90 and west at 180, on both
    // sides.
    EXPECT_EQ(SA(north, SA::eStart).GetRightTurn(), SA(northWest, SA::eStart));
    EXPECT_EQ(SA(northWest, SA::eStart).GetRightTurn(), SA(west, SA::eStart));
    EXPECT_EQ(Ring(joint).back(), SA(west, SA::eStart)) << "the largest angle goes last";
}

TEST(GR_Joint, same_direction_ends_put_starts_first_then_order_by_stroke_id)
{
    Star star;
    GR_VectorStroke* startA = star.Leaving(0, 10);
    GR_VectorStroke* startB = star.Leaving(0, 20);
    GR_VectorStroke* endA = star.Arriving(0);
    GR_VectorStroke* endB = star.Arriving(0);
    GR_Joint joint;
    // The insertion order mixes starts and ends, and the two starts differ in length, so neither
    // can account for the expected order.
    joint.InsertStroke(endA, SA::eEnd);
    joint.InsertStroke(startB, SA::eStart);
    joint.InsertStroke(endB, SA::eEnd);
    joint.InsertStroke(startA, SA::eStart);
    // Starts by ascending id, ends by descending id.
    EXPECT_EQ(Ring(joint),
              (std::vector<SA>{{startA, SA::eStart}, {startB, SA::eStart}, {endB, SA::eEnd}, {endA, SA::eEnd}}));
    SA::StrokeAccessLessColinearAngle colinear;
    // The comparison puts a start before an end and answers false the other way round, as a strict
    // ordering must.
    EXPECT_TRUE(colinear(SA(startA, SA::eStart), SA(endA, SA::eEnd)));
    EXPECT_FALSE(colinear(SA(endA, SA::eEnd), SA(startA, SA::eStart)));
    GR_VectorStroke* north = star.Leaving(90);
    EXPECT_FALSE(colinear(SA(startA, SA::eStart), SA(north, SA::eStart))) << "other directions are not ordered";
}

TEST(GR_Joint, removing_the_first_access_makes_the_smaller_neighbour_first)
{
    Star star;
    GR_VectorStroke* a = star.Leaving(-90);
    GR_VectorStroke* b = star.Leaving(0);
    GR_VectorStroke* c = star.Leaving(90);
    GR_Joint joint;
    for (GR_VectorStroke* s : {a, b, c})
        joint.InsertStroke(s, SA::eStart);
    ASSERT_EQ(joint.GetFirstAccess(), SA(a, SA::eStart));
    // The end at -90 has b at 0 and c at 90 as its ring neighbours, and the smaller angle takes
    // over as first.
    joint.RemoveStroke(a, SA::eStart);
    EXPECT_EQ(joint.GetFirstAccess(), SA(b, SA::eStart));
    EXPECT_EQ(Ring(joint), (std::vector<SA>{{b, SA::eStart}, {c, SA::eStart}}));
}

TEST(GR_Joint, a_closed_stroke_puts_both_ends_in_one_ring)
{
    OneLayer one;
    GR_VectorStroke* s = one.Add(Square(0, 0, 10));
    ASSERT_NE(s, nullptr);
    // Start and end of the closed square share one point, so the layer makes a single joint
    // holding two accesses of the same stroke. The right turn from the start is therefore the
    // stroke's own end.
    EXPECT_EQ(one.layer->GetJoints().size(), 1u);
    EXPECT_EQ(SA(s, SA::eStart).GetJointDegree(), 2);
    EXPECT_EQ(SA(s, SA::eStart).GetRightTurn().GetStroke(), s);
    EXPECT_NE(SA(s, SA::eStart).GetRightTurn(), SA(s, SA::eStart));
}
