/*
 * Checks how a bezier access names one end of one segment of a stroke: which segment it picks,
 * which points it reports, how it compares with others and where a right turn leads. The tests
 * share a layer of three strokes whose right turns are linked by hand, so the expected neighbours
 * follow from those links and not from the geometry.
 */
#include "Service/Geometry/Access/GR_BezierAccess.h"

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Bezier2d.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
using SA = GR_StrokeAccess;

// Two strokes of one layer meeting at (30, 0): the first of a line, a cubic
// and a quadratic, the second a line onward.
GR_StrokeData FirstPath()
{
    GR_StrokeData p;
    // The segments have degree 1, 3 and 2 at indices 0, 1 and 2, so a test picks a degree by its
    // index.
    p.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(10, 0)));
    p.Append(GR_Bezier2d(GR_Point2d(10, 0), GR_Point2d(13, 5), GR_Point2d(17, 5), GR_Point2d(20, 0)));
    p.Append(GR_Bezier2d(GR_Point2d(20, 0), GR_Point2d(25, -5), GR_Point2d(30, 0)));
    return p;
}

GR_StrokeData SecondPath()
{
    GR_StrokeData p;
    p.Append(GR_Bezier2d(GR_Point2d(30, 0), GR_Point2d(40, 0)));
    return p;
}

struct Fixture
{
    // Declaration order matters: the layer refers to the drawing and the strokes to the layer, so
    // each is built after what it refers to and destroyed before it.
    GR_VectorDrawingObj drawing;
    GR_Layer layer{&drawing};
    GR_VectorStroke first{FirstPath(), &layer};
    GR_VectorStroke second{SecondPath(), &layer};
    GR_VectorStroke empty{GR_StrokeData(), &layer};

    Fixture()
    {
        // The first two calls link the joint at (30, 0) both ways. The third sends the start at
        // (0, 0) to the end at (40, 0), although the points differ, because a turn follows the
        // link and not the position.
        first.SetRightTurn(SA::eEnd, SA(&second, SA::eStart));
        second.SetRightTurn(SA::eStart, SA(&first, SA::eEnd));
        first.SetRightTurn(SA::eStart, SA(&second, SA::eEnd));
    }
};
} // namespace

TEST(GR_BezierAccess, addresses_the_segment_at_each_stroke_end)
{
    Fixture f;
    // Without an index the access takes the segment at the given end: index 2 of three at the end,
    // 0 at the start, and -1 when the stroke has no segment.
    GR_BezierAccess end(SA(&f.first, SA::eEnd));
    EXPECT_EQ(end.GetBezierIndex(), 2);
    EXPECT_EQ(end.GetStrokeExtremity(), SA::eEnd);
    EXPECT_EQ(end.GetStrokePointer(), &f.first);
    EXPECT_EQ(end.GetLayer(), &f.layer);
    EXPECT_EQ(GR_BezierAccess(SA(&f.first, SA::eStart)).GetBezierIndex(), 0);
    EXPECT_EQ(GR_BezierAccess(SA(&f.empty, SA::eEnd)).GetBezierIndex(), -1);

    EXPECT_EQ(end.GetDegree(), 2);
    EXPECT_EQ(end.GetJointPosition(), GR_Point2d(30, 0));
    EXPECT_EQ(end.GetControlPoint(), GR_Point2d(25, -5));
    // Segment 1 runs from (10, 0) to (20, 0); seen from its start, the joint is (10, 0) and the
    // handle is the nearer one, (13, 5).
    GR_BezierAccess cubicStart(SA(&f.first, SA::eStart), 1);
    EXPECT_EQ(cubicStart.GetControlPoint(), GR_Point2d(13, 5));
    EXPECT_EQ(cubicStart.GetJointPosition(), GR_Point2d(10, 0));

    GR_BezierAccess line(SA(&f.first, SA::eEnd), 0);
    EXPECT_EQ(line.GetControlPoint(), line.GetJointPosition()) << "a straight segment's handle is its end";

    GR_Bezier2d out;
    out.m_startParam = 4;
    cubicStart.GetBezier(out);
    EXPECT_EQ(out.m_degree, 3u);
    EXPECT_EQ(out.m_points[2], GR_Point2d(17, 5));
    EXPECT_EQ(out.m_startParam, 4) << "the interval is left alone";
}

TEST(GR_BezierAccess, orders_both_ends_of_a_segment_apart_but_groups_them_as_one_key)
{
    Fixture f;
    GR_BezierAccess start(SA(&f.first, SA::eStart), 1);
    GR_BezierAccess end = start.GetOtherExtremity();
    EXPECT_EQ(end.GetStrokeExtremity(), SA::eEnd);
    EXPECT_TRUE(start != end);
    EXPECT_TRUE(start < end);
    EXPECT_FALSE(end < start);
    EXPECT_TRUE(start.IsSameBezier(end));
    EXPECT_TRUE(start.HaveSameStroke(end));
    // Neither end is less than the other under this order, which makes them one key in a set or
    // map.
    GR_BezierAccess::BezierLess less;
    EXPECT_FALSE(less(start, end));
    EXPECT_FALSE(less(end, start));

    // Both ends of segment 1 fall together and the third access is on segment 2, so three
    // insertions leave two keys. The map below uses operator< and keeps the two ends apart.
    std::set<GR_BezierAccess, GR_BezierAccess::BezierLess> segments{start, end,
                                                                    GR_BezierAccess(SA(&f.first, SA::eEnd))};
    EXPECT_EQ(segments.size(), 2u);
    std::map<GR_BezierAccess, int> ends{{start, 1}, {end, 2}};
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_FALSE(GR_BezierAccess(SA(&f.second, SA::eStart)).HaveSameStroke(start));
}

TEST(GR_BezierAccess, turns_right_along_the_stroke_and_through_joints)
{
    Fixture f;
    // From the start of segment 2 to the end of segment 1.
    GR_BezierAccess r = GR_BezierAccess(SA(&f.first, SA::eEnd)).GetOtherExtremity().GetRightTurn();
    EXPECT_EQ(r.GetStrokePointer(), &f.first);
    EXPECT_EQ(r.GetBezierIndex(), 1);
    EXPECT_EQ(r.GetStrokeExtremity(), SA::eEnd);

    // Inside the stroke the turn at the end of segment 1 goes to the start of segment 2 without
    // using a link.
    GR_BezierAccess onward = GR_BezierAccess(SA(&f.first, SA::eEnd), 1).GetRightTurn();
    EXPECT_EQ(onward.GetBezierIndex(), 2);
    EXPECT_EQ(onward.GetStrokeExtremity(), SA::eStart);

    // The stroke's own ends leave through the joint.
    GR_BezierAccess out = GR_BezierAccess(SA(&f.first, SA::eEnd)).GetRightTurn();
    EXPECT_EQ(out.GetStrokePointer(), &f.second);
    EXPECT_EQ(out.GetBezierIndex(), 0);
    EXPECT_EQ(out.GetStrokeExtremity(), SA::eStart);
    GR_BezierAccess back = GR_BezierAccess(SA(&f.first, SA::eStart)).GetRightTurn();
    EXPECT_EQ(back.GetStrokePointer(), &f.second);
    EXPECT_EQ(back.GetStrokeExtremity(), SA::eEnd);
    EXPECT_EQ(back.GetBezierIndex(), 0) << "the last segment of a one-segment stroke";
}
