/*
 * Checks how a CSpline builds, solves and samples its curve, and how adding, moving and removing
 * keys affects handles and ids. A segment is a cubic curve in both frame and value, shaped by two
 * keys and the handles between them, so a value at a frame depends on a curve parameter that has
 * to be found first. The tests therefore cover the bisection bracket, the parameter search and the
 * cubic roots separately from the sampled curve. Expected numbers come from the handle rule that
 * new segments follow, a third of the distance between keys.
 */
#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Read-only access to a key with its handles. The cast is unchecked and relies on the list
// belonging to a CSpline; the index must be in range.
const CSplinePoint& KeyOf(const CSpline& s, std::size_t i)
{
    return static_cast<const CSplinePoint&>(*s.GetPointList()[i]);
}

// Compares both coordinates and puts the label in either failure message, so that a wrong handle
// can be told from its neighbours.
void ExpectAt(const C2DPoint& p, double x, double y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

// Keys at 0, 10 and 20 with eased handles and their ids in order.
std::unique_ptr<CSpline> ThreeKeys()
{
    // The values run 0, 100, 0, so a sample taken from the wrong key differs clearly from the
    // right one.
    auto s = std::make_unique<CSpline>(0.0f, 0, 0.0, 10, 100.0, false);
    s->AddPoint(false, false, 20.0, 0.0, false);
    return s;
}

} // namespace

TEST(CSpline, two_key_constructor_places_horizontal_handles_a_third_of_the_whole_frames_away)
{
    const CSpline s(0.0f, 0, 0.0, 10, 1.0, false);
    // A third of 10 frames in whole numbers is 3, which puts handles at 0 ± 3 and 10 ± 3. Each
    // handle has its key's value, so the curve leaves and reaches the keys level.
    ExpectAt(KeyOf(s, 0).Left(), -3, 0, "key 0 left");
    ExpectAt(KeyOf(s, 0).Right(), 3, 0, "key 0 right");
    ExpectAt(KeyOf(s, 1).Left(), 7, 1, "key 1 left");
    ExpectAt(KeyOf(s, 1).Right(), 13, 1, "key 1 right");
    EXPECT_EQ(KeyOf(s, 1).Left().GetControlPointID(), 2);
    EXPECT_EQ(KeyOf(s, 1).Right().GetControlPointID(), 3);

    const CSpline flat(0.0f, 0, 0.0, 10, 1.0, true);
    ExpectAt(KeyOf(flat, 0).Right(), 0, 0, "flat handles lie on the keys");
    ExpectAt(KeyOf(flat, 1).Left(), 10, 1, "flat handles lie on the keys");

    const CSpline level(0.0f, 1, 5.0, 100, 5.0, false);
    // The keys are 99 frames apart, so the handle is at 1 + 33 = 34. With keys and handles all at
    // value 5, the curve is 5 whatever parameter is found.
    EXPECT_EQ(KeyOf(level, 0).Right().x, 34.0) << "L = 33";
    for (double frame : {1.5, 30.0, 77.7, 99.0})
        EXPECT_DOUBLE_EQ(level.ValueAt(frame), 5.0);
}

TEST(CSpline, segments_are_bracketed_by_exactly_seven_bisections)
{
    const CSpline s(0.0f, 0, 0.0, 10, 100.0, false);
    C2DPoint before;
    C2DPoint after;
    // Seven halvings cut the parameter range into 2^7 = 128 parts, and the two output points are
    // the ends of the part that holds frame 4.
    s.GetSegmentAt(0, 1, 4.0, before, after);
    // Handles at 3 and 7 make x(t) = 9t + 3t² - 2t³: the bracket spans
    // one 128th of the parameter around the frame.
    auto x = [](double t) { return 9 * t + 3 * t * t - 2 * t * t * t; };
    EXPECT_LE(before.x, 4.0);
    EXPECT_GT(after.x, 4.0);
    bool found = false;
    // Looks for a k whose points k / 128 and (k + 1) / 128 match both ends of the bracket. Six
    // halvings would leave ends 1 / 64 apart and no k would fit.
    for (int k = 0; k < 128; ++k) {
        if (std::fabs(x(k / 128.0) - before.x) < 1e-12 && std::fabs(x((k + 1) / 128.0) - after.x) < 1e-12)
            found = true;
    }
    EXPECT_TRUE(found);
    // The segment rises from 0 to 100, so the value must lie between those of the bracket's ends.
    // Key 2 does not exist here, and asking for it gives 0.
    const double v = s.CurveValue(0, 1, 4.0);
    EXPECT_GE(v, before.y);
    EXPECT_LE(v, after.y);
    EXPECT_EQ(s.CurveValue(0, 2, 4.0), 0.0);

    CSpline one(6.0f, 5, 2.0);
    one.GetSegmentAt(0, 1, 3.0, before, after);
    EXPECT_EQ(before.y, 6.0) << "before the only key: the default value";
    // After the only key its own value 2 is held, while before it the default 6 applies.
    one.GetSegmentAt(0, 1, 8.0, before, after);
    EXPECT_EQ(after.y, 2.0);
}

TEST(CSpline, find_parameter_always_answers_inside_the_segment)
{
    CSpline s(0.0f, 0, 0.0, 10, 100.0, false);
    const auto& a = KeyOf(s, 0);
    const auto& b = KeyOf(s, 1);
    for (double frame : {0.0, 2.5, 5.0, 9.99, 10.0}) {
        const double t = CSpline::FindParameter(&a, &b, frame);
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
        // Putting the parameter back into the frame polynomial for handles at 3 and 7 must return
        // the frame that was asked for.
        EXPECT_NEAR(9 * t + 3 * t * t - 2 * t * t * t, frame, 1e-9) << frame;
    }
    EXPECT_EQ(CSpline::FindParameter(&a, &b, -50.0), 0.0) << "no root inside: the nearer end";
    EXPECT_EQ(CSpline::FindParameter(&a, &b, 60.0), 1.0);

    // Handles on the keys of a one-frame segment: a quadratic-free cubic.
    CSpline zero(0.0f, 3, 1.0, 3, 1.0, true);
    // Both keys and their handles lie at frame 3, so the frame is the same for each parameter and
    // the terms of the cubic cancel out. The start of the segment is the answer.
    EXPECT_EQ(CSpline::FindParameter(&KeyOf(zero, 0), &KeyOf(zero, 1), 3.0), 0.0)
        << "a segment of no width has no root to divide by";
}

TEST(CSpline, find_cubic_real_roots_survives_a_cosine_argument_rounded_past_one)
{
    double r1 = 0;
    double r2 = 0;
    double r3 = 0;
    int count = 0;
    // (t - 1)²(t + 2): a double root where R² and Q³ meet.
    CSpline::FindCubicRealRoots(1.0, 0.0, -3.0, 2.0, r1, r2, r3, count);
    // For this polynomial the usual Q and R are both 1, so the cosine argument is exactly at its
    // limit, and acos of anything larger is NaN. The double root may be counted once or twice,
    // hence the lower bound.
    ASSERT_GE(count, 1);
    EXPECT_FALSE(std::isnan(r1));
    // A leading factor of 2 shows that the coefficients need not be normalised by the caller. The
    // roots are sorted first so that the check does not depend on their order.
    CSpline::FindCubicRealRoots(2.0, -12.0, 22.0, -12.0, r1, r2, r3, count); // 2(t-1)(t-2)(t-3)
    ASSERT_EQ(count, 3);
    std::vector<double> roots = {r1, r2, r3};
    std::sort(roots.begin(), roots.end());
    EXPECT_NEAR(roots[0], 1.0, 1e-9);
    EXPECT_NEAR(roots[2], 3.0, 1e-9);
    // With a leading 0 what remains is t² + t + 1. Its discriminant is 1 - 4 = -3, so there is no
    // real root.
    CSpline::FindCubicRealRoots(0.0, 1.0, 1.0, 1.0, r1, r2, r3, count);
    EXPECT_EQ(count, 0);
}

TEST(CSpline, adding_keys_places_handles_as_the_neighbours_allow)
{
    CSpline s(0.0f, 0, 0.0, 10, 100.0, false);
    // Appending: the previous right handle goes a third of the way.
    s.AddPoint(false, false, 16.0, 40.0, false);
    // From (10, 100) to (16, 40) a third is 2 frames and -60 / 3 = -20 in value, which gives (12,
    // 80) and (14, 60) on the straight line between the keys.
    ExpectAt(KeyOf(s, 1).Right(), 12.0, 80.0, "previous right handle");
    ExpectAt(KeyOf(s, 2).Left(), 14.0, 60.0, "new left handle");
    ExpectAt(KeyOf(s, 2).Right(), 16.0, 40.0, "new right handle on the key");
    // Before the first key.
    s.AddPoint(false, false, -6.0, 30.0, false);
    // The same rule applies from (-6, 30) to (0, 0), in steps of 2 frames and -10. The insertion
    // moves the old keys up one place, so the last key is now number 3 and its right handle has id
    // 2 * 3 + 1 = 7.
    ExpectAt(KeyOf(s, 0).Right(), -4.0, 20.0, "new right handle");
    ExpectAt(KeyOf(s, 1).Left(), -2.0, 10.0, "next left handle");
    EXPECT_EQ(KeyOf(s, 3).Right().GetControlPointID(), 7) << "renumbered";
    // useLinear: zero-length handles, neighbours untouched.
    const C2DPoint before = KeyOf(s, 1).Right();
    s.AddPoint(true, true, 5.0, 50.0, false);
    ExpectAt(KeyOf(s, 2).Left(), 5.0, 50.0, "linear key handles");
    ExpectAt(KeyOf(s, 2).Right(), 5.0, 50.0, "linear key handles");
    // useLinear also sets the key's constant flag, which matters when the curve is sampled.
    EXPECT_TRUE(KeyOf(s, 2).IsConstant());
    EXPECT_EQ(KeyOf(s, 1).Right(), before);
    // An occupied frame changes nothing.
    s.AddPoint(false, false, 5.0, 1.0, true);
    EXPECT_EQ(s.GetPointList().size(), 5u);
    EXPECT_EQ(s.ValueAt(5.0), 50.0);
}

TEST(CSpline, inserting_with_keep_shape_at_the_curves_own_value_keeps_the_curve)
{
    CSpline s(0.0f, 0, 0.0, 12, 100.0, false);
    std::vector<double> before;
    for (double f = 0.5; f < 12.0; f += 0.5)
        before.push_back(s.ValueAt(f));
    // The new key lies on the curve itself, so the segment can be split there without changing its
    // course. The value is worked out before the insertion starts.
    s.AddPoint(false, false, 4.0, s.ValueAt(4.0), true);
    std::size_t i = 0;
    // Steps of 0.5 are exact in binary, so this loop visits the same 23 frames as the first one
    // and before[i] belongs to the same frame.
    for (double f = 0.5; f < 12.0; f += 0.5, ++i)
        EXPECT_NEAR(s.ValueAt(f), before[i], 0.05) << f;

    CSpline loose(0.0f, 0, 0.0, 12, 100.0, false);
    loose.AddPoint(false, false, 4.0, loose.ValueAt(4.0), false);
    ExpectAt(KeyOf(loose, 0).Right(), 4.0, 0.0, "without keepShape the neighbours keep their handles");
}

TEST(CSpline, sampling_puts_steps_samples_per_segment_after_a_lead_in)
{
    auto sOwned = ThreeKeys();
    CSpline& s = *sOwned;
    CDiscretizedCurve curve;
    s.DiscretizeCurve(curve, 4);
    // Two segments with 4 samples each, plus the closing sample on the last key, make 2 * 4 + 1 =
    // 9.
    EXPECT_EQ(curve.GetCurveLength(), 9);
    CCurvePoint p;
    curve.GetCurvePoint(8, p);
    EXPECT_EQ(p.point.x, 20.0);

    CSpline late(0.0f, 5, 3.0, 10, 100.0, false);
    late.AddPoint(false, false, 20.0, 0.0, false);
    late.DiscretizeCurve(curve, 4);
    // The first key is at frame 5, so a sample at frame 0 is put in front: 1 + 2 * 4 + 1 = 10. It
    // holds the first key's value 3, not the default 0, and is marked constant.
    ASSERT_EQ(curve.GetCurveLength(), 10);
    curve.GetCurvePoint(0, p);
    EXPECT_EQ(p.point.x, 0.0);
    EXPECT_EQ(p.point.y, 3.0);
    EXPECT_TRUE(p.constant);

    CSpline empty(4.0f);
    empty.DiscretizeCurve(curve, 35);
    // With no keys the step count does not matter: one sample carries the default value.
    ASSERT_EQ(curve.GetCurveLength(), 1);
    curve.GetCurvePoint(0, p);
    EXPECT_EQ(p.point.y, 4.0);
}

TEST(CSpline, a_constant_segment_samples_flat_and_ends_on_the_next_key)
{
    auto sOwned = ThreeKeys();
    CSpline& s = *sOwned;
    // The flag on a key governs the segment that starts there. Samples 1 to 3 hold the value of
    // key 0, and the jump to 100 comes at sample 4, on key 1.
    s.SetConstantKeyFrame(0, true);
    CDiscretizedCurve curve;
    s.DiscretizeCurve(curve, 4);
    CCurvePoint p;
    for (int i = 1; i < 4; ++i) {
        curve.GetCurvePoint(i, p);
        EXPECT_EQ(p.point.y, 0.0);
        EXPECT_TRUE(p.constant);
    }
    curve.GetCurvePoint(4, p);
    EXPECT_EQ(p.point.x, 10.0);
    EXPECT_EQ(p.point.y, 100.0);
}

TEST(CSpline, removing_a_key_renumbers_later_keys_and_lowers_their_left_ids)
{
    auto sOwned = ThreeKeys();
    CSpline& s = *sOwned;
    s.AddPoint(false, false, 30.0, 5.0, false);
    // The keys at 20 and 30 move down to numbers 1 and 2, and their left ids drop by two, from 4
    // and 6 to 2 and 4.
    s.RemovePoint(1);
    ASSERT_EQ(s.GetPointList().size(), 3u);
    EXPECT_EQ(KeyOf(s, 1).GetPointNumber(), 1);
    EXPECT_EQ(KeyOf(s, 1).Left().GetControlPointID(), 2);
    EXPECT_EQ(KeyOf(s, 1).Right().GetControlPointID(), 3);
    EXPECT_EQ(KeyOf(s, 2).Left().GetControlPointID(), 4);
    EXPECT_EQ(KeyOf(s, 2).Right().GetControlPointID(), 7) << "until the next renumbering";
    // There is no key 9, so the call leaves the list alone.
    s.RemovePoint(9);
    EXPECT_EQ(s.GetPointList().size(), 3u);
}

TEST(CSpline, moving_a_key_moves_its_handle_values_along)
{
    CSpline s(0.0f, 0, 0.0, 10, 1.0, false);
    double value = 5.0;
    double frame = -1.0;
    // The frame is an output: the -1 put in is replaced by the key's frame 10. The handles keep
    // their frames and end up level with the key at 5.
    s.MovePoint(1, value, frame);
    EXPECT_EQ(frame, 10.0);
    ExpectAt(KeyOf(s, 1).Left(), 7.0, 5.0, "left handle");
    ExpectAt(KeyOf(s, 1).Right(), 13.0, 5.0, "right handle");
    frame = -1.0;
    // With no key 7 the frame is not written, so a caller can recognise the miss by the -1 it put
    // in.
    s.MovePoint(7, value, frame);
    EXPECT_EQ(frame, -1.0);
}

TEST(CSpline, tangent_is_a_unit_chord_and_zero_outside)
{
    CSpline s(0.0f, 0, 0.0, 9, 9.0, false);
    // Shape 0 turns the curve into the line from (0, 0) to (9, 9). Its direction (1, 1), scaled to
    // length 1, has √0.5 in both coordinates.
    s.Reshape(0);
    const C2DPoint t = s.GetTangentAtFrame(0, 1, 4.0);
    EXPECT_NEAR(t.x, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(t.y, std::sqrt(0.5), 1e-9);
    EXPECT_EQ(s.GetTangentAtFrame(0, 2, 4.0), C2DPoint());
    EXPECT_EQ(s.GetTangentAtFrame(-1, 0, 4.0), C2DPoint());
}

TEST(CSplinePoint, set_key_point_value_derives_handles_from_the_tangent)
{
    CSplinePoint p;
    // The tangent is divided by its frame part, so (-0.5, -1) becomes (1, 2). The handles are (10,
    // 2) minus and plus that, and the right one stays right of the key even though the tangent
    // pointed left.
    p.SetKeyPointValue(10.0, 2.0, C2DPoint(-0.5, -1.0));
    ExpectAt(p.Left(), 9.0, 0.0, "rescaled to one frame");
    ExpectAt(p.Right(), 11.0, 4.0, "rescaled to one frame");
    p.SetKeyPointValue(10.0, 2.0, C2DPoint(0.02, 0.5));
    ExpectAt(p.Right(), 10.02, 2.5, "a short tangent is used as it is");
    // The arguments are a frame shift, a value shift and a scale. With a value shift of 0 the key
    // is scaled: 2 * 2 = 4, and the right handle goes from 2.5 to 5.
    p.Offset(1.0, 0.0, 2.0);
    EXPECT_EQ(p.GetValue(), 4.0);
    ExpectAt(p.Right(), 11.02, 5.0, "handles scaled");
    // With a value shift of 1 the key becomes 4 + 1 = 5 and ignores the scale, while the handle
    // becomes 5 * 3 = 15 and ignores the shift.
    p.Offset(0.0, 1.0, 3.0);
    EXPECT_EQ(p.GetValue(), 5.0) << "the key adds dValue";
    ExpectAt(p.Right(), 11.02, 15.0, "the handle scales: the two rules differ");
}
