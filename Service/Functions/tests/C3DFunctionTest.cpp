/*
 * Covers what linear and Catmull paths share: finding points by frame or number, locking,
 * removing, making and duplicating keys, and shifting the whole path. It also checks the point
 * arithmetic and the sampled curve that a path keeps beside its points. Points are numbered from 0
 * in frame order, and look-ups that find nothing give -1 or null. Edits that leave the samples out
 * of date show up as a dirty path.
 */
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CDiscretized3DCurve.h"

#include "FunctionTestSupport.h"
#include "PathTestSupport.h"

#include <gtest/gtest.h>

using PathTest::AddAt;
using PathTest::Frames;
using PathTest::Numbers;

TEST(C3DPoint, arithmetic_in_float_and_distance_in_double)
{
    C3DPoint a(1, 2, 3);
    a.Offset(C3DPoint(1, 1, 1));
    EXPECT_EQ(a, C3DPoint(2, 3, 4));
    a.Subtract(C3DPoint(2, 3, 4));
    EXPECT_EQ(a, C3DPoint());
    const C3DPoint p(0, 0, 0);
    const C3DPoint q(3, 4, 12);
    C3DPoint m;
    // With r at 1.5 the result lies half a length beyond q: 3, 4 and 12 become 4.5, 6 and 18.
    // Callers that need to stay between the points must limit r themselves.
    m.Interpolate(&p, &q, 1.5);
    EXPECT_EQ(m, C3DPoint(4.5f, 6.0f, 18.0f)) << "r is not clamped";
    EXPECT_DOUBLE_EQ(p.Distance(&q), 13.0);
}

TEST(C3DFunction, an_empty_path_has_nothing_to_find)
{
    C3DInterpolation path(C3DPoint(1, 2, 3));
    EXPECT_EQ(path.GetDuration(), 0);
    EXPECT_EQ(path.GetFunctionPoint(0), nullptr);
    EXPECT_FALSE(path.ClearKeyPoint(0.0));
    path.RemovePoint(0);
    // Without points, the default position given to the constructor is the value at every frame.
    EXPECT_EQ(path.ValueAt(5.0), C3DPoint(1, 2, 3));
    CCatmullCurve motion(C3DPoint(4, 5, 6), nullptr);
    C3DPoint first(9, 9, 9);
    EXPECT_EQ(motion.ValueAt(5.0, false, &first), C3DPoint(4, 5, 6));
    // The optional output is overwritten with the zero point, not left at 9 and not set to the
    // path's default.
    EXPECT_EQ(first, C3DPoint());
    EXPECT_EQ(motion.GetSegmentKeyPoint(0), nullptr);
}

TEST(C3DFunction, look_ups_by_frame_and_number)
{
    CCatmullCurve path(C3DPoint(), nullptr);
    AddAt(path, {0, 10, 20});
    // A point that is not locked in time is a motion point. It shares the numbering with the keys,
    // so 0, 5, 10 and 20 get the numbers 0 to 3.
    AddAt(path, {5}, false);
    EXPECT_EQ(Numbers(path), (std::vector<short>{0, 1, 2, 3}));
    EXPECT_EQ(path.GetKeyPointNumber(7.0), -1) << "between two points";
    EXPECT_EQ(path.GetKeyPointNumber(5.0), 1) << "a motion point counts";
    EXPECT_TRUE(path.IsKeyPoint(20.0));
    // The look-up finds the start of the segment around a frame, so on or after the last point
    // there is none and it gives -1, although earlier points exist.
    EXPECT_EQ(path.GetPreviousPoint(20.0), -1);
    EXPECT_EQ(path.GetPreviousPoint(25.0), -1);
    EXPECT_EQ(path.GetPreviousPoint(-1.0), -1) << "the first point already lies after";
    EXPECT_EQ(path.GetPreviousPoint(12.0), 2);
    EXPECT_EQ(path.GetNextPoint(-3.0), 0);
    EXPECT_EQ(path.GetNextPoint(12.0), 3);
    EXPECT_EQ(path.GetNextPoint(20.0), -1);
    EXPECT_EQ(path.GetSegmentKeyPoint(-1), nullptr);
    // Frame 7 lies after the motion point at 5, but only key frames bound a segment here, so the
    // answer is the key at 0.
    EXPECT_EQ(path.GetSegmentKeyPoint(7)->GetFrame(), 0.0) << "across a motion point: the earlier key frame";
    EXPECT_EQ(path.GetSegmentKeyPoint(10)->GetFrame(), 10.0);
}

TEST(C3DFunction, locking_rounds_in_time_but_not_in_space)
{
    CCatmullCurve path(C3DPoint(), nullptr);
    AddAt(path, {0, 5, 30});
    path.DiscretizeCurve(false);
    // A key frame sits on a whole frame, so 12.7 is cut to 12 and not rounded to 13. Locking in
    // space below takes 12.7 as it is.
    path.SetLockedInTime(1, 12.7, true);
    EXPECT_EQ(path.GetFunctionPoint(1)->GetFrame(), 12.0);
    EXPECT_TRUE(path.IsDirty());
    path.SetLockedInSpace(1, 12.7, true);
    EXPECT_EQ(path.GetFunctionPoint(1)->GetFrame(), 12.7);
    EXPECT_TRUE(path.GetFunctionPoint(1)->GetLockedInSpace());
    // The frame argument counts only when locking; the 3.0 passed here is ignored.
    path.SetLockedInTime(1, 3.0, false);
    EXPECT_FALSE(path.GetFunctionPoint(1)->GetLockedInTime());
    EXPECT_EQ(path.GetFunctionPoint(1)->GetFrame(), 12.7) << "unlocking keeps the frame";
}

TEST(C3DFunction, removing_a_point_renumbers_the_rest)
{
    C3DInterpolation path{C3DPoint()};
    AddAt(path, {0, 1, 2, 3, 4});
    path.RemovePoint(2);
    EXPECT_EQ(Numbers(path), (std::vector<short>{0, 1, 2, 3}));
    EXPECT_EQ(Frames(path), (std::vector<double>{0, 1, 3, 4}));
    // A number past the end is ignored, so callers need not check it first.
    path.RemovePoint(9);
    EXPECT_EQ(path.GetPointList().size(), 4u);
    EXPECT_TRUE(path.ClearKeyPoint(3.0));
    EXPECT_EQ(Frames(path), (std::vector<double>{0, 1, 4}));
}

TEST(C3DFunction, make_key_point_within_the_tolerance_adds_nothing)
{
    FunctionTest::ScenePreferences prefs;
    C3DInterpolation path(C3DPoint(), 0, C3DPoint(0, 0, 0), 10, C3DPoint(10, 0, 0), false);
    short number = 7;
    // The path is at x 5 on frame 5, so the asked position is only 0.005 away, inside the
    // tolerance of 0.01. No point is made and the result is -1. The next call is 3 away in y and
    // makes point 1.
    EXPECT_EQ(path.MakeKeyPoint(C3DPoint(5.005f, 0, 0), 5.0, number, true, true, 0.01), -1);
    EXPECT_EQ(path.GetPointList().size(), 2u);
    EXPECT_EQ(path.MakeKeyPoint(C3DPoint(5, 3, 0), 5.0, number, true, true, 0.01), 1);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(path.ValueAt(5.0), C3DPoint(5, 3, 0));
    EXPECT_FALSE(path.GetFunctionPoint(1)->IsConstant());
    // The preference is read when a key is made, so it affects the key at 7 but not the one made
    // before it.
    prefs.Set("CreateConstantKeyFrame", 1);
    path.MakeKeyPoint(C3DPoint(7, 3, 0), 7.0, number, true, false, 0.0);
    EXPECT_TRUE(path.GetFunctionPoint(2)->IsConstant());
}

TEST(C3DFunction, duplicate_point_locks_motion_points_and_copies_the_position)
{
    CCatmullCurve path(C3DPoint(), 0, C3DPoint(0, 0, 0), 10, C3DPoint(10, 0, 0), nullptr, false);
    AddAt(path, {4}, false);
    // The source at 4 is a motion point and is locked into a key, and the copy at 20 becomes the
    // fourth point. The x is compared loosely because it comes from the sampled curve.
    path.DuplicatePoint(4, 20, true);
    EXPECT_TRUE(path.GetFunctionPoint(1)->GetLockedInTime());
    ASSERT_EQ(path.GetPointList().size(), 4u);
    EXPECT_EQ(path.GetFunctionPoint(3)->GetFrame(), 20.0);
    EXPECT_NEAR(path.GetFunctionPoint(3)->x, 4.0f, 1e-4);
    EXPECT_EQ(path.GetFunctionPoint(3)->y, 0.0f);
}

TEST(C3DFunction, offsetting_moves_every_point_and_marks_dirty)
{
    C3DInterpolation path(C3DPoint(), 0, C3DPoint(1, 1, 1), 10, C3DPoint(2, 2, 2), false);
    // A path built from two keys starts out with current samples, so the dirty mark below can come
    // only from the offset.
    EXPECT_FALSE(path.IsDirty());
    C3DPoint offset(1, 0, -1);
    path.OffsetFunction(offset);
    EXPECT_TRUE(path.IsDirty());
    EXPECT_EQ(path.GetFunctionPoint(1)->Position(), C3DPoint(3, 2, 1));
    EXPECT_EQ(path.GetSize(), 60 + 32 * 2 + path.GetDiscretizedCurve().GetSize());
}

TEST(CDiscretized3DCurve, frame_points_are_looked_up_with_a_clamped_index)
{
    CDiscretized3DCurve curve;
    C3DPoint out(5, 5, 5);
    // With no frame points the output is set to zero, so the 5s do not survive.
    curve.GetFramePoint(0, out);
    EXPECT_EQ(out, C3DPoint()) << "no frame points yet";
    for (int i = 0; i < 30; ++i)
        curve.AppendCurvePoint(C3DCurvePoint(C3DPoint(static_cast<float>(i), 0, 0), i, false));
    // Each frame point names the curve points before and after it. Frame 3 names itself twice,
    // which is how a held frame is stored, and its two brackets are then the same position.
    for (unsigned i = 0; i < 11; ++i)
        curve.AppendFramePoint(C3DPoint(static_cast<float>(i), 1, 0), i, i == 3 ? i : i + 1);
    curve.GetFramePoint(-5, out);
    EXPECT_EQ(out.x, 0.0f);
    // An index past the end reads the last of the 11 frame points, as a negative one reads the
    // first.
    curve.GetFramePoint(1000, out);
    EXPECT_EQ(out.x, 10.0f);
    C3DPoint lower;
    C3DPoint upper;
    curve.GetFramePointBrackets(3, lower, upper);
    EXPECT_EQ(lower, upper) << "a held frame";
    EXPECT_EQ(curve.GetFramePointAfter(4), 5u);
    EXPECT_EQ(curve.GetSize(), 940);
    CDiscretized3DCurve copy;
    copy.MakeCopy(&curve);
    EXPECT_EQ(copy.GetSize(), 940);
    const CDiscretized3DCurve empty;
    // Copying replaces what the target held, so a copy of an empty curve ends up empty instead of
    // keeping the earlier samples.
    copy.MakeCopy(&empty);
    EXPECT_EQ(copy.GetSize(), 0);
}
