/*
 * Exercises an adapter that shows one axis of a 3D path as if it were a plain value-over-frame
 * function. The adapter reaches the path through its box, so the tests edit through the adapter
 * and then look at the path in the box, or change the path and read it back through the adapter.
 * The axis not selected must survive such edits. The last test covers a box with no path in it and
 * an adapter with no box.
 */
#include "Service/Functions/C3DFunctionAdapter.h"
#include "Service/Functions/C3DFunctionBox.h"
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CCatmullCurve.h"

#include "FunctionTestSupport.h"
#include "PathTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Two keys, at frames 1 and 20, whose y runs from 5 to 15. Frame 10.5 is halfway along the 19
// frames between them, so y there is exactly 10.
std::unique_ptr<C3DInterpolation> YPath()
{
    return std::make_unique<C3DInterpolation>(C3DPoint(), 1, C3DPoint(0, 5, 0), 20, C3DPoint(10, 15, 0), false);
}

} // namespace

TEST(C3DFunctionAdapter, lists_one_axis_of_every_point)
{
    C3DFunctionBox box(YPath());
    C3DFunctionAdapter y(&box, false, C3DFunctionAdapter::eY);
    const CFunctionPointList& keys = y.GetPointList();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0]->GetFrame(), 1.0);
    EXPECT_EQ(keys[0]->GetValue(), 5.0);
    EXPECT_EQ(keys[1]->GetFrame(), 20.0);
    EXPECT_EQ(keys[1]->GetValue(), 15.0);
    EXPECT_EQ(keys[0]->GetLeftControlPointID(), -1);
    EXPECT_EQ(y.ValueAt(10.5), 10.0);
    EXPECT_EQ(y.GetKeyPointNumber(20.0), 1);
    EXPECT_FALSE(y.IsKeyPoint(2.0));

    const auto bad = static_cast<C3DFunctionAdapter::eAxis>(7);
    C3DFunctionAdapter none(&box, false, bad);
    EXPECT_EQ(none.GetPointList()[1]->GetValue(), 0.0) << "an axis outside 0 to 2 reads 0";
}

TEST(C3DFunctionAdapter, moving_a_key_changes_only_its_axis)
{
    C3DFunctionBox box(YPath());
    C3DFunctionAdapter y(&box, false, C3DFunctionAdapter::eY);
    double value = 30.0;
    double frame = -1.0;
    // The frame is an output: it starts at -1 and comes back as 20, the frame the key already had.
    // Only y changes, from 15 to 30, while x stays 10.
    y.MovePoint(1, value, frame);
    EXPECT_EQ(frame, 20.0);
    EXPECT_EQ(box.Get()->GetFunctionPoint(1)->Position(), C3DPoint(10, 30, 0));
    EXPECT_EQ(y.GetPointList()[1]->GetValue(), 30.0);
    frame = -1.0;
    y.MovePoint(5, value, frame);
    EXPECT_EQ(frame, -1.0);
}

TEST(C3DFunctionAdapter, adding_on_one_axis_keeps_the_paths_other_coordinates)
{
    C3DFunctionBox box(YPath());
    C3DFunctionAdapter z(&box, false, C3DFunctionAdapter::eZ);
    // Taken before the point is added, because afterwards the path passes through the new point
    // and could no longer tell what x and y used to be there.
    const C3DPoint before = box.Get()->ValueAt(10.0);
    z.AddPoint(false, false, 10.0, 7.0, false);
    const short n = box.Get()->GetKeyPointNumber(10.0);
    ASSERT_GE(n, 0);
    const C3DFunctionPoint* added = box.Get()->GetFunctionPoint(n);
    EXPECT_EQ(added->Position(), C3DPoint(before.x, before.y, 7.0f));
    EXPECT_TRUE(added->GetLockedInTime());
    z.RemovePoint(n);
    EXPECT_EQ(z.GetPointList().size(), 2u);
}

TEST(C3DFunctionAdapter, duplicating_makes_key_frames_at_both_frames)
{
    FunctionTest::ScenePreferences prefs;
    C3DFunctionBox box(
        std::make_unique<CCatmullCurve>(C3DPoint(), 0, C3DPoint(0, 0, 0), 20, C3DPoint(20, 40, 0), nullptr, false));
    C3DFunctionAdapter y(&box, false, C3DFunctionAdapter::eY);
    const double at5 = y.ValueAt(5.0);
    int index = -1;
    // Frame 5 has no point yet, so duplicating has to make a key there as well as the copy at 12.
    // The returned number and the index output both name the same point.
    const short t = y.DuplicatePoint(5, 12, true, index);
    EXPECT_EQ(index, t);
    C3DFunction& path = *box.Get();
    for (double frame : {5.0, 12.0}) {
        const short n = path.GetKeyPointNumber(frame);
        ASSERT_GE(n, 0) << frame;
        EXPECT_TRUE(path.GetFunctionPoint(n)->GetLockedInTime()) << frame;
    }
    EXPECT_NEAR(path.GetFunctionPoint(path.GetKeyPointNumber(12.0))->y, at5, 1e-4);
    EXPECT_TRUE(y.GetLockedInTime(t));
}

TEST(C3DFunctionAdapter, a_constant_segment_samples_to_a_step)
{
    C3DFunctionBox box(YPath());
    // The flag is set on the point itself, so the path is then told that its samples are out of
    // date.
    box.Get()->GetFunctionPoint(0)->SetConstant(true);
    box.Get()->MakeDirty();
    C3DFunctionAdapter y(&box, false, C3DFunctionAdapter::eY);
    CDiscretized3DCurveAdapter curve;
    y.DiscretizeCurve(curve, 35);
    // Curve points at times 0 (lead), 1 (constant) and 20.
    ASSERT_EQ(curve.GetCurveLength(), 4);
    CCurvePoint p;
    // The step needs two points at time 20, first the held 5 and then the key's own 15. That is
    // why three path samples become four here.
    curve.GetCurvePoint(2, p);
    EXPECT_EQ(p.point, C2DPoint(20, 5)) << "the held value first";
    curve.GetCurvePoint(3, p);
    EXPECT_EQ(p.point, C2DPoint(20, 15));
    EXPECT_EQ(curve.GetMin(), 5.0);
    EXPECT_EQ(curve.GetMax(), 15.0);
    // The adapter's own minimum is 0 although the samples just taken have a minimum of 5, so the
    // range has to be read from the curve.
    EXPECT_EQ(y.GetMin(), 0.0);
    curve.ClearAll();
    EXPECT_EQ(curve.GetCurveLength(), 0);
    EXPECT_TRUE(box.Get()->IsDirty());

    CDiscretizedCurve plain;
    y.DiscretizeCurve(plain, 35);
    EXPECT_EQ(plain.GetCurveLength(), 0) << "only the adapter curve is filled";
    CDiscretized3DCurveAdapter fresh;
    fresh.ClearAll();
    EXPECT_EQ(fresh.GetMin(), 0.0);
}

TEST(C3DFunctionAdapter, constant_flags_offsets_and_locks_go_to_the_path)
{
    C3DFunctionBox box(YPath());
    C3DFunctionAdapter y(&box, false, C3DFunctionAdapter::eY);
    y.SetConstantKeyFrame(0, true);
    EXPECT_TRUE(box.Get()->GetFunctionPoint(0)->IsConstant());
    EXPECT_TRUE(box.Get()->IsDirty());
    y.OffsetFunction(2.0);
    EXPECT_EQ(box.Get()->GetFunctionPoint(1)->Position(), C3DPoint(10, 17, 0));
    // The two edits before this one leave the path dirty; locking through the adapter ends with
    // fresh samples.
    y.SetLockedInSpace(1, 20.0, true);
    EXPECT_TRUE(box.Get()->GetFunctionPoint(1)->GetLockedInSpace());
    EXPECT_FALSE(box.Get()->IsDirty()) << "sampled again";
}

TEST(C3DFunctionAdapter, an_empty_box_reads_as_a_function_without_keys)
{
    C3DFunctionBox box;
    C3DFunctionAdapter x(&box, false, C3DFunctionAdapter::eX);
    EXPECT_TRUE(x.GetPointList().empty());
    EXPECT_EQ(x.ValueAt(3.0), 0.0);
    x.AddPoint(false, false, 1.0, 1.0, false);
    double value = 1.0;
    double frame = -1.0;
    x.MovePoint(0, value, frame);
    int index = 0;
    EXPECT_EQ(x.DuplicatePoint(1, 2, true, index), -1);
    CDiscretized3DCurveAdapter curve;
    x.DiscretizeCurve(curve, 35);
    EXPECT_EQ(curve.GetCurveLength(), 0);
    EXPECT_FALSE(x.GetLockedInTime(0));
    // A null box is accepted too, and a key look-up then gives -1, as it does when no key is
    // found.
    C3DFunctionAdapter unboxed(nullptr, false, C3DFunctionAdapter::eX);
    EXPECT_EQ(unboxed.GetKeyPointNumber(0.0), -1);
}
