/*
 * Tests paths that run straight from key to key. Values come from the two keys around a frame, are
 * held after a constant key, and stay at the end positions outside the keys. The rest covers which
 * points are refused, what the samples hold, how keys move when the duration changes and what a
 * copy carries over.
 */
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CCatmullCurve.h"

#include "PathTestSupport.h"

#include <gtest/gtest.h>

using PathTest::AddAt;
using PathTest::Frames;
using PathTest::Numbers;

namespace {

const C3DPoint kStart(0, 0, 0);
const C3DPoint kEnd(10, 20, 30);

} // namespace

TEST(C3DInterpolation, interpolates_straight_and_holds_after_a_constant_key)
{
    C3DInterpolation path(C3DPoint(), 0, kStart, 10, kEnd, false);
    EXPECT_EQ(path.ValueAt(5.0), C3DPoint(5, 10, 15));
    EXPECT_EQ(path.ValueAt(-4.0), kStart);
    EXPECT_EQ(path.ValueAt(40.0), kEnd);
    EXPECT_EQ(path.GetFunctionResolution(), 1);
    // The hold lasts up to the next key but not onto it: frame 5 reads the start, frame 10 the
    // end.
    path.GetFunctionPoint(0)->SetConstant(true);
    EXPECT_EQ(path.ValueAt(5.0), kStart);
    EXPECT_EQ(path.ValueAt(10.0), kEnd);
}

TEST(C3DInterpolation, adding_refuses_negative_occupied_and_on_path_frames)
{
    C3DInterpolation path(C3DPoint(), 0, kStart, 10, kEnd, false);
    short number = 99;
    path.AddPoint(false, kEnd, -1.0, number, true, false, 0.0);
    path.AddPoint(false, kEnd, 10.0, number, true, false, 0.0);
    // The path passes (5, 10, 15) on frame 5, so this point is only 0.005 off and is refused under
    // the tolerance of 0.01. None of the three refusals touches the number, so callers can detect
    // one by presetting it.
    path.AddPoint(false, C3DPoint(5, 10, 15.005f), 5.0, number, true, true, 0.01);
    EXPECT_EQ(path.GetPointList().size(), 2u);
    EXPECT_EQ(number, 99) << "left unset";
    // Frame 0.5 is free and falls between the keys, so the new point takes number 1 and the old
    // end moves up to 2.
    path.AddPoint(false, C3DPoint(1, 1, 1), 0.5, number, false, false, 0.0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(Numbers(path), (std::vector<short>{0, 1, 2}));
    EXPECT_EQ(path.GetFunctionPoint(2)->GetFrame(), 10.0);
    EXPECT_TRUE(path.GetFunctionPoint(1)->GetLockedInTime()) << "every point of a linear path is a key frame";
    EXPECT_FALSE(path.IsDirty()) << "sampled at once";
}

TEST(C3DInterpolation, moving_a_missing_point_leaves_the_frame_at_minus_one)
{
    C3DInterpolation path(C3DPoint(), 0, kStart, 10, kEnd, false);
    double frame = 3.0;
    // A missing point overwrites the 3 with -1, so the caller must not go on using its own frame.
    path.MovePoint(5, kStart, frame);
    EXPECT_EQ(frame, -1.0);
    path.MovePoint(1, kStart, frame);
    EXPECT_EQ(frame, 10.0);
    EXPECT_EQ(path.ValueAt(10.0), kStart);
}

TEST(C3DInterpolation, samples_one_curve_point_and_one_frame_point_per_point)
{
    C3DInterpolation path(C3DPoint(), 3, kStart, 10, kEnd, false);
    const CDiscretized3DCurve& curve = path.GetDiscretizedCurve();
    ASSERT_EQ(curve.GetCurvePointCount(), 3);
    C3DCurvePoint p;
    // The first key is at 3, so a lead point at time 0 is put before it to cover the frames from
    // 0.
    const double times[] = {0, 3, 10};
    for (int i = 0; i < 3; ++i) {
        curve.GetCurvePoint(i, p);
        EXPECT_EQ(p.time, times[i]);
    }
    EXPECT_EQ(curve.GetFramePointCount(), 3);
    // Frame points are per point here and not per frame: index 2 is the key at 10, reached from
    // curve points 1 and 2.
    EXPECT_EQ(curve.GetFramePointBefore(2), 1u);
    EXPECT_EQ(curve.GetFramePointAfter(2), 2u);

    C3DInterpolation empty(C3DPoint(7, 7, 7));
    empty.DiscretizeCurve(false);
    ASSERT_EQ(empty.GetDiscretizedCurve().GetFramePointCount(), 1);
    EXPECT_EQ(empty.GetDiscretizedCurve().GetFramePointAfter(0), 0u);
}

TEST(C3DInterpolation, change_duration_rescales_the_key_frames)
{
    C3DInterpolation path{C3DPoint()};
    AddAt(path, {0, 5, 10});
    // 21 frames end on 20, so the old last frame 10 gives a factor of 2 and 5 moves to 10.
    path.ChangeDuration(21);
    EXPECT_EQ(Frames(path), (std::vector<double>{0, 10, 20}));

    C3DInterpolation collide{C3DPoint()};
    AddAt(collide, {0, 1, 9});
    // The factor is 2/9, so the key at 1 would go to about 0.22 and meet the key on 0. One is
    // dropped, and the rest are renumbered without a gap.
    collide.ChangeDuration(3);
    EXPECT_EQ(Frames(collide), (std::vector<double>{0, 2}));
    EXPECT_EQ(Numbers(collide), (std::vector<short>{0, 1}));

    C3DInterpolation early{C3DPoint()};
    AddAt(early, {0, 0.5});
    early.ChangeDuration(30);
    EXPECT_EQ(Frames(early), (std::vector<double>{0, 0.5})) << "a last frame of 0 gives nothing to scale by";
}

TEST(C3DInterpolation, copies_take_points_settings_and_samples)
{
    CCatmullCurve motion(C3DPoint(1, 1, 1), 0, kStart, 10, kEnd, nullptr, true);
    C3DInterpolation pivot{C3DPoint()};
    // The target is a linear path, so the Catmull points are turned into its own kind, while the
    // depth lock, default and resolution of 40 come across unchanged.
    pivot.MakeCopy(&motion);
    EXPECT_TRUE(pivot.IsDepthLocked());
    EXPECT_EQ(pivot.getDefaultValue(), C3DPoint(1, 1, 1));
    EXPECT_EQ(pivot.GetFunctionResolution(), 40);
    ASSERT_EQ(pivot.GetPointList().size(), 2u);
    EXPECT_NE(dynamic_cast<C3DInterpolationPoint*>(pivot.GetFunctionPoint(0)), nullptr);
    std::unique_ptr<C3DFunction> copy = pivot.Duplicate(true);
    EXPECT_EQ(copy->GetPointList().size(), 2u);
    EXPECT_TRUE(pivot.Duplicate(false)->GetPointList().empty());
}
