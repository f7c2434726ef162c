/*
 * Checks CVelocityBased, which moves from one key value to the next in step with the rise of a
 * reference function and not with time. The reference is reached through a CFunctionBox that the
 * function points to but does not own. When the box is absent or empty, or its function is flat,
 * the value follows a straight line in time. Further tests cover keys, copies and a change of
 * duration, which also reaches the reference.
 */
#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/Functions/CSpline.h"
#include "Service/Functions/CVelocityBased.h"

#include <gtest/gtest.h>

namespace {

// A reference through 0, 10, 50 and 100 at frames 0, 5, 10 and 20.
std::unique_ptr<CSpline> Reference()
{
    // The rise is uneven on purpose: at frame 5 only a tenth of it is done, so following the
    // reference gives a different value than following time.
    auto r = std::make_unique<CSpline>(0.0f);
    r->AddPoint(true, false, 0.0, 0.0, false);
    r->AddPoint(true, false, 5.0, 10.0, false);
    r->AddPoint(true, false, 10.0, 50.0, false);
    r->AddPoint(true, false, 20.0, 100.0, false);
    return r;
}

// The box must outlive the returned function. The tests declare the box first, so that it is
// destroyed last.
std::unique_ptr<CVelocityBased> OneToTwo(CFunctionBox* box)
{
    auto f = std::make_unique<CVelocityBased>();
    f->SetReferenceFunction(box);
    f->AddPoint(false, false, 0.0, 1.0, false);
    f->AddPoint(false, false, 20.0, 2.0, false);
    return f;
}

} // namespace

TEST(CVelocityBased, follows_the_share_of_the_reference_rise)
{
    CFunctionBox box(Reference());
    auto fOwned = OneToTwo(&box);
    CVelocityBased& f = *fOwned;
    EXPECT_DOUBLE_EQ(f.ValueAt(10.0), 1.5);
    // By frame 5 the reference has covered 10 of 100, so the value is 1 + 0.1 * (2 - 1) = 1.1. A
    // straight line in time would give 1.25.
    EXPECT_DOUBLE_EQ(f.ValueAt(5.0), 1.1);

    CDiscretizedCurve curve;
    f.DiscretizeCurve(curve, 4);
    // One segment with 4 steps plus the closing sample makes 5, so sample 2 is at frame 10.
    ASSERT_EQ(curve.GetCurveLength(), 5);
    CCurvePoint p;
    curve.GetCurvePoint(2, p);
    EXPECT_EQ(p.point.x, 10.0);
    EXPECT_DOUBLE_EQ(p.point.y, 1.5);
}

TEST(CVelocityBased, a_flat_or_missing_reference_gives_a_straight_line)
{
    CFunctionBox flat(std::make_unique<CSpline>(0.0f, 0, 30.0, 40, 30.0, true));
    auto fOwned = OneToTwo(&flat);
    CVelocityBased& f = *fOwned;
    // The reference stays at 30, so there is no rise to take a share of. Time decides: 5 / 20 of
    // the way from 1 to 2.
    EXPECT_DOUBLE_EQ(f.ValueAt(5.0), 1.25);
    CFunctionBox empty;
    auto gOwned = OneToTwo(&empty);
    CVelocityBased& g = *gOwned;
    EXPECT_DOUBLE_EQ(g.ValueAt(5.0), 1.25);
    auto hOwned = OneToTwo(nullptr);
    CVelocityBased& h = *hOwned;
    EXPECT_DOUBLE_EQ(h.ValueAt(15.0), 1.75);
    CDiscretizedCurve curve;
    h.DiscretizeCurve(curve, 2);
    CCurvePoint p;
    curve.GetCurvePoint(1, p);
    EXPECT_DOUBLE_EQ(p.point.y, 1.5);
    h.ChangeDuration(static_cast<short>(31));
    EXPECT_EQ(h.GetDuration(), 31) << "no reference to extend, this one still changes";
}

TEST(CVelocityBased, adding_renumbers_and_copies_share_the_reference_box)
{
    CFunctionBox box(Reference());
    auto fOwned = OneToTwo(&box);
    CVelocityBased& f = *fOwned;
    f.AddPoint(false, false, 10.0, 1.2, false);
    // Frame 10 is already taken, so the value 9 is dropped and 1.2 stays.
    f.AddPoint(false, false, 10.0, 9.0, false);
    ASSERT_EQ(f.GetPointList().size(), 3u);
    EXPECT_EQ(f.GetPointList()[1]->GetPointNumber(), 1);
    EXPECT_EQ(f.GetPointList()[2]->GetPointNumber(), 2);
    EXPECT_EQ(f.ValueAt(10.0), 1.2);
    f.AddPoint(false, true, 15.0, 1.4, false);
    EXPECT_EQ(f.GetPointList()[2]->GetPointNumber(), 2);
    EXPECT_EQ(f.GetPointList()[3]->GetPointNumber(), 3);

    // For the last key this sets the key's own value, whereas CSpline ignores the same call.
    f.ReshapeConstantOneSegment(3, 7.0);
    EXPECT_EQ(f.GetPointList()[3]->GetValue(), 7.0);
    EXPECT_EQ(f.GetPointList()[2]->GetValue(), 1.4) << "the last key starts no segment";

    auto copy = f.Duplicate(true);
    // The copy points to the same box, so the box has to outlive both functions. A copy without
    // keys does not take the reference along.
    EXPECT_EQ(static_cast<CVelocityBased&>(*copy).GetReferenceFunction(), &box);
    auto empty = f.Duplicate(false);
    EXPECT_EQ(static_cast<CVelocityBased&>(*empty).GetReferenceFunction(), nullptr);
    EXPECT_TRUE(empty->GetPointList().empty());
}

TEST(CVelocityBased, change_duration_extends_the_reference_and_then_itself)
{
    CFunctionBox box(Reference());
    auto fOwned = OneToTwo(&box);
    CVelocityBased& f = *fOwned;
    f.ChangeDuration(static_cast<short>(31));
    EXPECT_EQ(f.GetDuration(), 31);
    // The function inside the box is changed in place, so others that use this box see the new
    // length too.
    EXPECT_EQ(box.Get()->GetDuration(), 31);
}
