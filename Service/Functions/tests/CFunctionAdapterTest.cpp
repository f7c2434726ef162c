/*
 * Checks the adapters that stand between a caller and the function held in a CFunctionBox. An
 * adapter looks the function up in the box on use, so a replaced function or an empty box takes
 * effect without rebuilding the adapter. Edits made through it are clipped to the range of its
 * kind: 10000 either way for rotation, position, shearing and scale, 10 to 150 for field of view,
 * and 0 to 100 without falling for velocity. The tests edit through the adapter and then read the
 * box, which shows what was really stored.
 */
#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Functions/CVelocityBased.h"

#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

namespace {

CSplinePoint& KeyOf(CFunctionBase& f, std::size_t i)
{
    // The cast is unchecked, so the function must be one with spline keys, and i must be below the
    // number of keys.
    return static_cast<CSplinePoint&>(*f.GetPointList()[i]);
}

// A velocity spline with keys 0, 50 and 100 at frames 0, 10, 20.
std::unique_ptr<CSpline> Velocity()
{
    auto s = std::make_unique<CSpline>(0.0f, 0, 0.0, 20, 100.0, false);
    // The new key goes between the two made above and takes number 1; the key at frame 20 becomes
    // number 2.
    s->AddPoint(false, false, 10.0, 50.0, true);
    return s;
}

} // namespace

TEST(CFunctionAdapter, clips_moved_keys_and_handles_into_its_range)
{
    CFunctionBox box(std::make_unique<CSpline>(0.0f, 0, 0.0, 10, 1.0, false));
    CRotationFunctionAdapter rotation(&box);
    double value = 20000.0;
    // MovePoint takes frame by reference and writes the moved key's frame into it, here 10 in
    // place of -1.
    double frame = -1.0;
    rotation.MovePoint(1, value, frame);
    EXPECT_EQ(frame, 10.0);
    EXPECT_EQ(box.Get()->ValueAt(10.0), 10000.0);
    EXPECT_EQ(KeyOf(*box.Get(), 1).Left().y, 10000.0);
    // The numbers used in these tests fit two handles per key, 2k on the left and 2k + 1 on the
    // right: 3 is the right handle of key 1. Number 40 would belong to key 20, which does not
    // exist, and gives (-1, -1).
    const C2DPoint h = rotation.MoveControlPoint(3, CFunctionBase::ePointModeG0, 15.0, -30000.0);
    EXPECT_EQ(h, C2DPoint(15.0, -10000.0));
    EXPECT_EQ(rotation.MoveControlPoint(40, CFunctionBase::ePointModeG0, 15.0, 1.0), C2DPoint(-1, -1));

    std::vector<std::unique_ptr<CFunctionAdapter>> others;
    others.push_back(std::make_unique<C2DPositionFunctionAdapter>(&box));
    others.push_back(std::make_unique<CShearingFunctionAdapter>(&box));
    others.push_back(std::make_unique<CScaleFunctionAdapter>(&box, nullptr));
    // The adapters share one box. Key 0 is already at -10000 after the first of them, but one that
    // did not clip would still show up by leaving -20000.
    for (const auto& a : others) {
        double v = -20000.0;
        a->MovePoint(0, v, frame);
        EXPECT_EQ(box.Get()->ValueAt(0.0), -10000.0);
    }
}

TEST(CFunctionAdapter, field_of_view_stays_between_10_and_150)
{
    CFunctionBox box(std::make_unique<CSpline>(45.0f, 0, 45.0, 10, 60.0, false));
    CFOVFunctionAdapter fov(&box);
    double value = 5.0;
    double frame = 0.0;
    fov.MovePoint(0, value, frame);
    EXPECT_EQ(box.Get()->ValueAt(0.0), 10.0);
    value = 200.0;
    fov.MovePoint(1, value, frame);
    EXPECT_EQ(box.Get()->ValueAt(10.0), 150.0);
    const C2DPoint h = fov.MoveControlPoint(2, CFunctionBase::ePointModeG0, 8.0, 200.0);
    EXPECT_EQ(h.y, 150.0);
}

TEST(CFunctionAdapter, velocity_keys_run_from_0_to_100_and_never_fall)
{
    CFunctionBox box(Velocity());
    CVelocityFunctionAdapter velocity(&box);
    double value = 30.0;
    double frame = 0.0;
    // The end keys of a velocity are pinned: 30 is turned into 0 for the first key and into 100
    // for the last.
    velocity.MovePoint(0, value, frame);
    EXPECT_EQ(box.Get()->ValueAt(0.0), 0.0);
    value = 30.0;
    velocity.MovePoint(2, value, frame);
    EXPECT_EQ(box.Get()->ValueAt(20.0), 100.0);
    value = 100.0;
    velocity.MovePoint(1, value, frame);
    // An inner key has to stay below the last one, so a request for 100 ends 0.01 short of it.
    EXPECT_DOUBLE_EQ(box.Get()->ValueAt(10.0), 99.99);

    // A new box is needed because the middle key of the first one now sits at 99.99.
    CFunctionBox second(Velocity());
    CVelocityFunctionAdapter v2(&second);
    value = 70.0;
    v2.MovePoint(1, value, frame);
    CFunctionBase& f = *second.Get();
    EXPECT_EQ(f.ValueAt(10.0), 70.0);
    // Moving the middle key to 70 also limits the handles facing it: the one before may not rise
    // above 70, and the one after may not sink below it.
    EXPECT_LE(KeyOf(f, 0).Right().y, 70.0);
    EXPECT_GE(KeyOf(f, 2).Left().y, 70.0);
    for (const C2DPoint& h : {KeyOf(f, 1).Left(), KeyOf(f, 1).Right()}) {
        EXPECT_GE(h.y, 0.0);
        EXPECT_LE(h.y, 100.0);
    }
    // Covers the segments 0 to 1 and 1 to 2. A handle may not pull the curve below the key it
    // leaves or above the key it enters; 1e-9 allows for rounding.
    for (std::size_t i = 0; i + 1 < 3; ++i) {
        EXPECT_LE(KeyOf(f, i).GetValue(), KeyOf(f, i).Right().y + 1e-9);
        EXPECT_LE(KeyOf(f, i + 1).Left().y, KeyOf(f, i + 1).GetValue() + 1e-9);
    }
}

TEST(CFunctionAdapter, velocity_handles_stop_at_the_neighbouring_values)
{
    CFunctionBox box(Velocity());
    CVelocityFunctionAdapter velocity(&box);
    // The right handle of key 1 is limited by the 100 of key 2, and the left handle below by the 0
    // of key 0.
    const C2DPoint h = velocity.MoveControlPoint(3, CFunctionBase::ePointModeG0, 12.0, 120.0);
    EXPECT_EQ(h.y, 100.0);
    const C2DPoint low = velocity.MoveControlPoint(2, CFunctionBase::ePointModeG0, 8.0, -5.0);
    EXPECT_EQ(low.y, 0.0);
}

TEST(CFunctionAdapter, velocity_keys_are_never_added_constant)
{
    CFunctionBox box(Velocity());
    CVelocityFunctionAdapter velocity(&box);
    // The second argument asks for a constant key, and the adapter drops that request.
    velocity.AddPoint(true, true, 15.0, 60.0, false);
    const short n = box.Get()->GetKeyPointNumber(15.0);
    // GetKeyPointNumber answers -1 when no key is there, which would become a huge index in the
    // cast below.
    ASSERT_GE(n, 0);
    EXPECT_FALSE(box.Get()->GetPointList()[static_cast<std::size_t>(n)]->IsConstant());
    EXPECT_FALSE(velocity.AllowReshapeConstant());
    velocity.ReshapeConstant(5.0);
    EXPECT_EQ(box.Get()->ValueAt(20.0), 100.0);
}

TEST(CFunctionAdapter, scale_curves_change_kind_through_the_box)
{
    CFunctionBox box(std::make_unique<CInterpolation>(1.0f, 0, 1.0, 10, 2.0));
    CScaleFunctionAdapter noReference(&box, nullptr);
    EXPECT_EQ(noReference.GetCurveType(), eSPCurveInterpolation);
    noReference.ChangeCurveType(eSPCurveInterpolation);
    // box.Get() is asked again after each change, since changing the kind puts another function
    // object into the box.
    EXPECT_NE(dynamic_cast<CInterpolation*>(box.Get()), nullptr) << "type 0 does nothing";
    noReference.ChangeCurveType(eSPCurveVelocityBased);
    EXPECT_NE(dynamic_cast<CSpline*>(box.Get()), nullptr) << "velocity without a reference becomes a spline";
    EXPECT_EQ(noReference.GetCurveType(), eSPCurveSpline);
    EXPECT_EQ(box.Get()->getDefaultValue(), 1.0f);

    CFunctionBox reference(Velocity());
    CScaleFunctionAdapter scale(&box, &reference);
    scale.ChangeCurveType(eSPCurveVelocityBased);
    auto* velocity = dynamic_cast<CVelocityBased*>(box.Get());
    ASSERT_NE(velocity, nullptr);
    // The velocity function is given the reference box, not the function inside it.
    EXPECT_EQ(velocity->GetReferenceFunction(), &reference);
    EXPECT_EQ(scale.GetCurveType(), eSPCurveVelocityBased);
    // Frame 10 is the last key, whose value 2 has come through both conversions.
    EXPECT_EQ(scale.ValueAt(10.0), 2.0);
}

TEST(CFunctionAdapter, forwards_to_the_function_in_the_box_and_never_to_its_own_keys)
{
    FunctionTest::ScenePreferences prefs;
    CFunctionBox box(std::make_unique<CSpline>(0.0f, 0, 0.0, 10, 1.0, false));
    CRotationFunctionAdapter rotation(&box);
    std::unique_ptr<CFunctionBase> copy = rotation.Duplicate(true);
    EXPECT_NE(dynamic_cast<CSpline*>(copy.get()), nullptr) << "a copy of the function, not an adapter";
    // The offset is ignored: the value at 10 stays 1 and does not become 6.
    rotation.OffsetFunction(5.0);
    EXPECT_EQ(box.Get()->ValueAt(10.0), 1.0);
    EXPECT_EQ(rotation.MakeKeyPoint(5, 30000.0, false, 0.01, false), 1);
    EXPECT_EQ(box.Get()->ValueAt(5.0), 10000.0) << "made through the adapter: clipped";
    EXPECT_TRUE(rotation.IsKeyPoint(5.0));
    EXPECT_EQ(rotation.GetPointList().size(), 3u);
    // The duration counts frames from 0, so a last key at 10 gives 11.
    EXPECT_EQ(rotation.GetDuration(), 11);

    box.Set(std::make_unique<CInterpolation>(0.0f, 0, 4.0, 2, 4.0));
    EXPECT_EQ(rotation.ValueAt(1.0), 4.0) << "a replaced function is used from the next call";
    // The linear function now in the box has no handles to move.
    EXPECT_EQ(rotation.MoveControlPoint(1, CFunctionBase::ePointModeG0, 1, 1), C2DPoint(-1, -1));
}

TEST(CFunctionAdapter, an_empty_box_reads_as_a_function_without_keys)
{
    CFunctionBox box;
    CVelocityFunctionAdapter velocity(&box);
    // One adapter has a box with nothing in it, the other has no box at all; both must behave
    // alike.
    CScaleFunctionAdapter scale(nullptr, nullptr);
    for (CFunctionAdapter* a : {static_cast<CFunctionAdapter*>(&velocity), static_cast<CFunctionAdapter*>(&scale)}) {
        EXPECT_EQ(a->ValueAt(3.0), 0.0);
        EXPECT_TRUE(a->GetPointList().empty());
        EXPECT_EQ(a->GetDuration(), 0);
        double value = 5.0;
        double frame = -1.0;
        a->MovePoint(0, value, frame);
        EXPECT_EQ(frame, -1.0);
        a->AddPoint(true, false, 1.0, 1.0, false);
        a->ChangeCurveType(eSPCurveSpline);
        EXPECT_EQ(a->Duplicate(true), nullptr);
        EXPECT_EQ(a->MoveControlPoint(1, CFunctionBase::ePointModeG0, 1, 1), C2DPoint(-1, -1));
        CDiscretizedCurve curve;
        // Without keys the default value 0 holds everywhere, so a search for 0 matches at frame 0.
        EXPECT_EQ(a->FrameFromValue(curve, 0.0, 0.0), 0.0);
    }
    // Adding a key and changing the curve type must not create a function in the empty box.
    EXPECT_EQ(box.Get(), nullptr);
}
