/*
 * Checks how a function is turned into a list of samples and how FrameFromValue searches those
 * samples for the frame where a value is reached. The curve belongs to the caller: FrameFromValue
 * fills an empty one, then looks for the first pair of neighbouring samples that encloses the
 * value. A frame of -1 means that the value is not reached from the starting frame on. Straight
 * splines and linear functions are used so that the expected frames can be worked out by hand.
 */
#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"

#include <gtest/gtest.h>

namespace {

// A straight rise from (0, 0) to (10, 100) as a spline of shape 0.
std::unique_ptr<CSpline> StraightRise()
{
    auto s = std::make_unique<CSpline>(0.0f, 0, 0.0, 10, 100.0, false);
    // Shape 0 makes the value ten times the frame, so 25 is reached at 2.5.
    s->Reshape(0);
    return s;
}

} // namespace

TEST(CDiscretizedCurve, holds_samples_and_their_range)
{
    CDiscretizedCurve curve;
    // A curve without points reports 0 for both ends of its range.
    EXPECT_EQ(curve.GetMin(), 0.0);
    EXPECT_EQ(curve.GetMax(), 0.0);
    curve.AppendCurvePoint(CCurvePoint(0, 3, false));
    curve.AppendCurvePoint(CCurvePoint(1, -2, true));
    curve.AppendCurvePoint(CCurvePoint(2, 8, false));
    EXPECT_EQ(curve.GetMin(), -2.0);
    EXPECT_EQ(curve.GetMax(), 8.0);
    curve.SetCurvePoint(1, CCurvePoint(1, 1, false));
    std::unique_ptr<CDiscretizedCurve> copy = curve.Duplicate();
    ASSERT_EQ(copy->GetCurveLength(), 3);
    CCurvePoint p;
    copy->GetCurvePoint(1, p);
    EXPECT_EQ(p.point, C2DPoint(1, 1));
    curve.ClearAll();
    EXPECT_EQ(curve.GetCurveLength(), 0);
}

TEST(CDiscretizedCurve, a_linear_function_samples_to_its_keys_after_a_flat_lead_in)
{
    CInterpolation f(0.0f, 5, 2.0, 10, 7.0);
    CDiscretizedCurve curve;
    // The first key is at 5, so a constant sample at frame 0 carries its value 2 up to it. The
    // linear segment itself needs no points between its keys, whatever the count of 35.
    f.DiscretizeCurve(curve, 35);
    ASSERT_EQ(curve.GetCurveLength(), 3);
    CCurvePoint p;
    const C2DPoint expected[] = {{0, 2}, {5, 2}, {10, 7}};
    for (int i = 0; i < 3; ++i) {
        curve.GetCurvePoint(i, p);
        EXPECT_EQ(p.point, expected[i]) << i;
        EXPECT_FALSE(p.first);
    }
    curve.GetCurvePoint(0, p);
    EXPECT_TRUE(p.constant);
}

TEST(FrameFromValue, finds_the_first_frame_reaching_a_value)
{
    auto sOwned = StraightRise();
    CSpline& s = *sOwned;
    struct Row
    {
        double value;
        double frame;
    } rows[] = {{50.0, 5.0}, {0.0, 0.0}, {100.0, 10.0}, {25.0, 2.5}, {150.0, -1.0}, {-1.0, -1.0}};
    for (const Row& row : rows) {
        // A new curve for each row makes the call do its own sampling: 35 points for the one
        // segment plus the last key give 36, also when the value is out of reach.
        CDiscretizedCurve curve;
        EXPECT_NEAR(s.FrameFromValue(curve, row.value, 0.0), row.frame, 1e-3) << row.value;
        EXPECT_EQ(curve.GetCurveLength(), 36) << "sampled once, 35 per segment";
    }
}

TEST(FrameFromValue, a_flat_stretch_answers_seven_eighths_across_its_first_bracket)
{
    CSpline s(0.0f, 0, 5.0, 100, 5.0, false);
    CDiscretizedCurve curve;
    s.DiscretizeCurve(curve, 35);
    CCurvePoint a;
    CCurvePoint b;
    // The bracket is read from the samples, so the expected frame does not depend on how they are
    // spaced.
    curve.GetCurvePoint(0, a);
    curve.GetCurvePoint(1, b);
    EXPECT_NEAR(s.FrameFromValue(curve, 5.0, 0.0), a.point.x + 0.875 * (b.point.x - a.point.x), 1e-9);
}

TEST(FrameFromValue, starts_at_the_last_sample_before_from_frame)
{
    auto sOwned = StraightRise();
    CSpline& s = *sOwned;
    CDiscretizedCurve curve;
    EXPECT_EQ(s.FrameFromValue(curve, 50.0, 5.9), -1.0) << "reached at 5, before the start";
    // 35 samples over 10 frames lie about 0.29 apart on average, so 5.8 can share a bracket with
    // 5.9, while 5 is several samples back.
    EXPECT_NEAR(s.FrameFromValue(curve, 58.0, 5.9), 5.8, 1e-3) << "inside the sample bracket before 5.9";

    // Up to 100 at 10, down at 20, up again at 30: from 6 the search
    // starts on the first sample, from 25 on the last rise.
    CInterpolation f(0.0f, 0, 0.0, 10, 100.0);
    f.AddPoint(false, false, 20.0, 0.0, false);
    f.AddPoint(false, false, 30.0, 100.0, false);
    CDiscretizedCurve samples;
    // Both 10 and 30 have the value 100; the earlier one wins.
    EXPECT_NEAR(f.FrameFromValue(samples, 100.0, 6.0), 10.0, 1e-9);
    // 90 is also passed at 9 and at 11, but both lie before frame 25. On the last rise it is
    // reached at 20 + 0.9 * 10 = 29.
    EXPECT_NEAR(f.FrameFromValue(samples, 90.0, 25.0), 29.0, 1e-9);
}

TEST(FrameFromValue, finds_the_segment_from_the_key_frames_when_the_first_key_is_late)
{
    // With a lead-in sample, the samples of segment k no longer start at 35k.
    CSpline s(0.0f, 10, 0.0, 20, 100.0, false);
    s.Reshape(0);
    s.AddPoint(false, false, 30.0, 200.0, false);
    s.ReshapeOneSegment(1, 0);
    CDiscretizedCurve curve;
    EXPECT_NEAR(s.FrameFromValue(curve, 100.0, 0.0), 20.0, 1e-3);
    EXPECT_NEAR(s.FrameFromValue(curve, 199.0, 0.0), 29.9, 1e-2);
    // The lead-in bracket runs from 0 to 10 with the value 0 at both ends, so the answer is 0.875
    // * 10 = 8.75 and not the key at 10.
    EXPECT_NEAR(s.FrameFromValue(curve, 0.0, 0.0), 8.75, 1e-9) << "seven eighths across the flat lead-in";
}

TEST(FrameFromValue, a_function_without_keys_matches_only_its_default_value)
{
    CSpline s(4.0f);
    CDiscretizedCurve curve;
    // The default holds everywhere, so a match is answered with frame 0.
    EXPECT_EQ(s.FrameFromValue(curve, 4.0, 0.0), 0.0);
    EXPECT_EQ(s.FrameFromValue(curve, 5.0, 0.0), -1.0);
}
