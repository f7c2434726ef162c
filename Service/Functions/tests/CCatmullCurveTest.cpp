/*
 * Tests the smooth motion path, whose points carry tension, continuity and bias and whose timing
 * can follow a separate velocity function. Sampling turns the segments between points into curve
 * points with times, and from those makes one frame point per frame; both are read back here. Key
 * frames keep their frames, but motion points between them get theirs from the distance covered,
 * so sampling rewrites them. The tests go from curve shape and sample counts through holds,
 * copying and velocity to damaged input.
 */
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/Functions/CSpline.h"

#include "FunctionTestSupport.h"
#include "PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using PathTest::Frames;

namespace {

// Adds a point with no check against the existing path and drops the number it is given. Passing
// false for lockedInTime makes a motion point instead of a key frame.
void Add(CCatmullCurve& path, double frame, C3DPoint p, bool lockedInTime = true, bool constant = false)
{
    short number = -1;
    path.AddPoint(constant, p, frame, number, lockedInTime, false, 0.0);
}

C3DCurvePoint CurvePoint(const CCatmullCurve& path, int i)
{
    C3DCurvePoint p;
    path.GetDiscretizedCurve().GetCurvePoint(i, p);
    return p;
}

C3DPoint FramePoint(const CCatmullCurve& path, short f)
{
    C3DPoint p;
    path.GetDiscretizedCurve().GetFramePoint(f, p);
    return p;
}

// A linear velocity from 0 at frame 0 to 100 at frame `last`.
std::unique_ptr<CSpline> LinearVelocity(short last)
{
    auto v = std::make_unique<CSpline>(0.0f, 0, 0.0, last, 100.0, false);
    v->Reshape(0);
    return v;
}

// The Hermite point of one segment, for comparing against the samples.
C3DPoint Hermite(const C3DPoint& p1, const C3DPoint& p2, const C3DPoint& t1, const C3DPoint& t2, double s)
{
    // Blends one axis in double and narrows only the result. At s = 0.5 the weights are 0.5 for
    // each end, 0.125 for the first tangent and -0.125 for the second.
    auto one = [s](double a, double b, double ta, double tb) {
        const double h00 = 2 * s * s * s - 3 * s * s + 1;
        const double h10 = s * s * s - 2 * s * s + s;
        const double h01 = -2 * s * s * s + 3 * s * s;
        const double h11 = s * s * s - s * s;
        return static_cast<float>(h00 * a + h10 * ta + h01 * b + h11 * tb);
    };
    return C3DPoint(one(p1.x, p2.x, t1.x, t2.x), one(p1.y, p2.y, t1.y, t2.y), one(p1.z, p2.z, t1.z, t2.z));
}

void ExpectNear(const C3DPoint& a, const C3DPoint& b, double tolerance, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

} // namespace

TEST(CCatmullCurve, tension_one_gives_straight_segments)
{
    CCatmullCurve path(C3DPoint(), nullptr);
    Add(path, 0, C3DPoint(0, 0, 0));
    Add(path, 10, C3DPoint(10, 10, 0));
    Add(path, 20, C3DPoint(20, 0, 0));
    path.DiscretizeCurve(false);
    // The first segment takes 20 steps for its 10 frames, so curve points 0 to 20 cover it. It
    // climbs equally in x and y, so any bend would show as a difference between the two.
    for (int i = 0; i <= 20; ++i) {
        const C3DCurvePoint p = CurvePoint(path, i);
        EXPECT_NEAR(p.position.y, p.position.x, 1e-4) << i;
    }
}

TEST(CCatmullCurve, zero_tension_continuity_and_bias_give_catmull_rom_tangents)
{
    FunctionTest::ScenePreferences prefs;
    // The preference has to be set before the points are added, since points take their tension
    // from it when they are made.
    prefs.Set("Tension", 0);
    const C3DPoint P0(0, 0, 0);
    const C3DPoint P1(10, 0, 0);
    const C3DPoint P2(10, 10, 0);
    const C3DPoint P3(20, 10, 0);
    CCatmullCurve path(C3DPoint(), nullptr);
    Add(path, 0, P0);
    Add(path, 10, P1);
    Add(path, 20, P2);
    Add(path, 30, P3);
    path.DiscretizeCurve(false);
    // An inner tangent is half the way from the previous point to the next. At P1 that is (P2 -
    // P0) / 2 = (5, 5, 0), and P2 gets the same.
    auto half = [](const C3DPoint& a, const C3DPoint& b) {
        return C3DPoint((a.x - b.x) / 2, (a.y - b.y) / 2, (a.z - b.z) / 2);
    };
    const C3DPoint zero;
    // 20 samples a segment: P1 is curve point 20, P2 curve point 40.
    for (int m = 1; m < 20; ++m) {
        const double s = m / 20.0;
        ExpectNear(CurvePoint(path, m).position, Hermite(P0, P1, zero, half(P2, P0), s), 1e-4,
                   "first segment starts with a zero tangent, sample " + std::to_string(m));
        ExpectNear(CurvePoint(path, 20 + m).position, Hermite(P1, P2, half(P2, P0), half(P3, P1), s), 1e-4,
                   "inner segment, sample " + std::to_string(m));
        ExpectNear(CurvePoint(path, 40 + m).position, Hermite(P2, P3, half(P3, P1), zero, s), 1e-4,
                   "last segment ends with a zero tangent, sample " + std::to_string(m));
    }
}

TEST(CCatmullCurve, a_segment_gets_the_smaller_of_the_resolution_and_twice_its_frames)
{
    CCatmullCurve path(C3DPoint(), 0, C3DPoint(0, 0, 0), 3, C3DPoint(3, 0, 0), nullptr, false);
    path.DiscretizeCurve(false);
    // Three frames allow 6 steps, fewer than the resolution of 40. Six steps have 5 samples
    // inside, and the two keys make 7.
    EXPECT_EQ(path.GetDiscretizedCurve().GetCurvePointCount(), 1 + 5 + 1);
    path.SetFunctionResolution(4);
    path.DiscretizeCurve(true);
    // Now the resolution of 4 is below the 6 steps allowed, leaving 3 samples inside. The frame
    // points stay at 4, for frames 0 to 3, since they do not depend on the resolution.
    EXPECT_EQ(path.GetDiscretizedCurve().GetCurvePointCount(), 1 + 3 + 1);
    EXPECT_EQ(path.GetDiscretizedCurve().GetFramePointCount(), 4);
}

TEST(CCatmullCurve, a_constant_first_key_holds_its_position_to_the_next_key)
{
    CCatmullCurve path(C3DPoint(), nullptr);
    Add(path, 0, C3DPoint(1, 2, 3), true, true);
    Add(path, 10, C3DPoint(9, 9, 9));
    path.DiscretizeCurve(false);
    // A held segment has nothing to sample between its keys, so just the two keys remain as curve
    // points, and the frames in between repeat the first.
    EXPECT_EQ(path.GetDiscretizedCurve().GetCurvePointCount(), 2);
    for (short f = 0; f < 10; ++f)
        EXPECT_EQ(FramePoint(path, f), C3DPoint(1, 2, 3)) << f;
    EXPECT_EQ(FramePoint(path, 10), C3DPoint(9, 9, 9));
    EXPECT_EQ(path.ValueAt(7.5), C3DPoint(1, 2, 3));
}

TEST(CCatmullCurve, a_late_first_key_holds_from_frame_0)
{
    CCatmullCurve path(C3DPoint(), nullptr);
    Add(path, 4, C3DPoint(4, 0, 0));
    Add(path, 10, C3DPoint(10, 0, 0));
    path.DiscretizeCurve(false);
    // Curve point 0 is an extra held point at time 0 with the first key's position, which moves
    // the key at 4 to curve point 1. Frame 4 therefore lies between curve points 0 and 1.
    const C3DCurvePoint hold = CurvePoint(path, 0);
    EXPECT_EQ(hold.time, 0.0);
    EXPECT_TRUE(hold.constant);
    const CDiscretized3DCurve& curve = path.GetDiscretizedCurve();
    for (short f = 0; f <= 3; ++f) {
        EXPECT_EQ(FramePoint(path, f), C3DPoint(4, 0, 0)) << f;
        EXPECT_EQ(curve.GetFramePointBefore(f), 0u);
    }
    EXPECT_EQ(curve.GetFramePointBefore(4), 0u);
    EXPECT_EQ(curve.GetFramePointAfter(4), 1u);
    // Frames 0 to 10 each get a frame point, so the frames before the first key are counted as
    // well.
    EXPECT_EQ(curve.GetFramePointCount(), 11);
}

TEST(CCatmullCurve, value_at_answers_a_key_of_a_dirty_path_without_sampling)
{
    CCatmullCurve path(C3DPoint(), nullptr);
    Add(path, 0, C3DPoint(0, 0, 0));
    Add(path, 5, C3DPoint(5, 0, 0));
    Add(path, 10, C3DPoint(10, 0, 0));
    ASSERT_TRUE(path.IsDirty());
    // A frame that hits a point exactly is answered from the point, which saves sampling the whole
    // path. Frame 3.5 below has no point, so it forces the sampling and clears the dirty mark.
    EXPECT_EQ(path.ValueAt(5.0), C3DPoint(5, 0, 0));
    EXPECT_TRUE(path.IsDirty());
    EXPECT_NEAR(path.ValueAt(3.5).x, 3.5, 1e-3) << "between samples by their times";
    EXPECT_FALSE(path.IsDirty());
    C3DPoint first(9, 9, 9);
    // A frame before the path reads as the first key, and the optional output also receives the
    // first position.
    EXPECT_EQ(path.ValueAt(-1.0, false, &first), C3DPoint(0, 0, 0));
    EXPECT_EQ(first, C3DPoint(0, 0, 0));
}

TEST(CCatmullCurve, copies_from_points_and_from_other_paths)
{
    FunctionTest::ScenePreferences prefs;
    prefs.Set("Tension", 50);
    CCatmullCurve path(C3DPoint(), nullptr);
    CFunctionBox velocity;
    std::vector<C3DPoint> positions = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}};
    // Takes three positions on successive frames from 5 on. The end points get the preferred
    // tension, 50 stored as 0.5, while inner points get 0 whatever the preference says.
    path.MakeCopyFromPoints(positions, 5, 3, &velocity);
    EXPECT_EQ(Frames(path), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(path.GetVelocityBox(), &velocity);
    auto tension = [&](short i) { return static_cast<CCatmullPoint*>(path.GetFunctionPoint(i))->GetTension(); };
    EXPECT_EQ(tension(0), 0.5f);
    EXPECT_EQ(tension(1), 0.0f);
    EXPECT_EQ(tension(2), 0.5f);
    // A count of 0 still empties the path, so old points never remain after this call.
    path.MakeCopyFromPoints(positions, 5, 0, &velocity);
    EXPECT_TRUE(path.GetPointList().empty());
    path.MakeCopyFromPoints(positions, 5, 9, &velocity);
    EXPECT_EQ(path.GetPointList().size(), 3u) << "no more points than positions";

    // The duplicate comes back as a base-class pointer, so ownership is released and taken over
    // again under the real type. The copy refers to the same velocity box, not to one of its own,
    // and so follows changes made to it.
    std::unique_ptr<CCatmullCurve> copy(static_cast<CCatmullCurve*>(path.Duplicate(true).release()));
    EXPECT_EQ(copy->GetVelocityBox(), &velocity);
    EXPECT_EQ(copy->GetPointList().size(), 3u);
    EXPECT_TRUE(copy->IsDirty());
}

TEST(CCatmullCurve, copying_a_linear_path_gives_its_points_the_preference_defaults)
{
    FunctionTest::ScenePreferences prefs;
    prefs.Set("Continuity", 25);
    C3DInterpolation pivot(C3DPoint(), 0, C3DPoint(1, 1, 1), 10, C3DPoint(2, 2, 2), false);
    CCatmullCurve path(C3DPoint(), nullptr);
    path.MakeCopy(&pivot);
    ASSERT_EQ(path.GetPointList().size(), 2u);
    const auto* point = dynamic_cast<CCatmullPoint*>(path.GetFunctionPoint(1));
    ASSERT_NE(point, nullptr);
    // A linear point has no continuity to copy, so it comes from the preference, 25 stored as
    // 0.25. Tension was not set and gets its default of 1.
    EXPECT_EQ(point->GetContinuity(), 0.25f);
    EXPECT_EQ(point->GetTension(), 1.0f);
    EXPECT_EQ(point->Position(), C3DPoint(2, 2, 2));
    EXPECT_EQ(path.GetFunctionResolution(), 1) << "settings come along";
}

TEST(CCatmullVelocity, a_linear_velocity_puts_frame_f_at_distance_f)
{
    // The velocity gives the share of the path covered, from 0 to 100 percent. Over 10 frames and
    // 10 units, frame 5 is at 50 percent and so at x = 5, which makes time and x equal all along.
    CFunctionBox velocity(LinearVelocity(10));
    CCatmullCurve path(C3DPoint(), 0, C3DPoint(0, 0, 0), 10, C3DPoint(10, 0, 0), &velocity, false);
    path.SetFunctionResolution(20);
    path.DiscretizeCurve(false);
    ASSERT_EQ(path.GetDiscretizedCurve().GetCurvePointCount(), 21) << "19 samples between the keys";
    for (int i = 0; i <= 20; ++i) {
        const C3DCurvePoint p = CurvePoint(path, i);
        EXPECT_NEAR(p.time, p.position.x, 0.02) << i;
    }
    for (short f = 0; f <= 10; ++f)
        EXPECT_NEAR(FramePoint(path, f).x, f, 0.02) << f;
}

TEST(CCatmullVelocity, a_flat_velocity_spreads_times_by_length_and_repeats_the_last_point_passed)
{
    // A velocity that stays at 50 never says how far along a frame is, so the times are spread by
    // length instead.
    CFunctionBox velocity(std::make_unique<CSpline>(0.0f, 0, 50.0, 10, 50.0, false));
    CCatmullCurve path(C3DPoint(), 0, C3DPoint(0, 0, 0), 10, C3DPoint(10, 0, 0), &velocity, false);
    path.DiscretizeCurve(false);
    const int n = path.GetDiscretizedCurve().GetCurvePointCount();
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(CurvePoint(path, i).time, CurvePoint(path, i).position.x, 1e-4) << i;
    for (short f = 1; f < 10; ++f) {
        // Frame points are not blended in this case: a frame repeats the last sample already
        // passed. It must therefore equal some curve point exactly and can lag behind x = f but
        // not run ahead of it.
        const C3DPoint at = FramePoint(path, f);
        bool isCurvePoint = false;
        for (int i = 0; i < n; ++i)
            isCurvePoint = isCurvePoint || CurvePoint(path, i).position == at;
        EXPECT_TRUE(isCurvePoint) << f;
        EXPECT_LE(at.x, f + 1e-4) << f;
    }
}

TEST(CCatmullVelocity, a_constant_key_holds_through_its_motion_points_to_the_next_key)
{
    CCatmullCurve path(C3DPoint(), nullptr);
    Add(path, 2, C3DPoint(2, 0, 0), true, true);
    Add(path, 5, C3DPoint(5, 5, 0), false);
    Add(path, 8, C3DPoint(8, 0, 0));
    path.DiscretizeCurve(false);
    // The motion point added at 5 lies inside the hold, where nothing moves, and sampling puts it
    // on the constant key's own frame 2. Its position of (5, 5) must not appear on any frame
    // before 8.
    EXPECT_EQ(path.GetFunctionPoint(1)->GetFrame(), 2.0);
    for (short f = 0; f <= 7; ++f)
        EXPECT_EQ(FramePoint(path, f), C3DPoint(2, 0, 0)) << f;
    EXPECT_EQ(FramePoint(path, 8), C3DPoint(8, 0, 0));
}

TEST(CCatmullVelocity, a_motion_point_halfway_along_gets_the_middle_frame)
{
    CFunctionBox velocity(LinearVelocity(10));
    CCatmullCurve path(C3DPoint(), &velocity);
    Add(path, 0, C3DPoint(0, 0, 0));
    Add(path, 3, C3DPoint(5, 0, 0), false);
    Add(path, 10, C3DPoint(10, 0, 0));
    path.DiscretizeCurve(false);
    // The point was added at frame 3 but lies half of the way along, and the velocity reaches 50
    // percent at frame 5. Sampling replaces the 3 with that.
    EXPECT_NEAR(path.GetFunctionPoint(1)->GetFrame(), 5.0, 0.05);
}

TEST(CCatmullVelocity, constant_z_keeps_the_opening_keys_depth_between_samples)
{
    CCatmullCurve path(C3DPoint(), 0, C3DPoint(0, 0, 0), 10, C3DPoint(10, 0, 10), nullptr, false);
    // Seven steps over 10 frames leave most frames between two samples, so a blended z would show
    // up as something other than 0.
    path.SetFunctionResolution(7);
    path.SetConstantZ(true);
    path.DiscretizeCurve(false);
    for (short f = 1; f < 10; ++f)
        EXPECT_EQ(FramePoint(path, f).z, 0.0f) << f;
    // Depth jumps to 10 only on the closing key itself.
    EXPECT_EQ(FramePoint(path, 10).z, 10.0f);
    const int n = path.GetDiscretizedCurve().GetCurvePointCount();
    for (int i = 1; i + 1 < n; ++i)
        EXPECT_EQ(CurvePoint(path, i).position.z, 0.0f) << i;
}

TEST(CCatmullVelocity, a_path_ending_in_a_motion_point_closes_on_it)
{
    CCatmullCurve path(C3DPoint(), nullptr);
    Add(path, 0, C3DPoint(0, 0, 0));
    Add(path, 10, C3DPoint(10, 0, 0), false);
    path.DiscretizeCurve(false);
    // With no key frame after the first, the last motion point closes the path, so frames 0 to 10
    // are still covered.
    EXPECT_EQ(path.GetDiscretizedCurve().GetFramePointCount(), 11);
    EXPECT_NEAR(FramePoint(path, 10).x, 10.0, 1e-4);
    EXPECT_NEAR(path.ValueAt(4.5).x, 4.5, 1e-3);
}

TEST(CCatmullCurveFaults, add_point_refuses_a_negative_frame)
{
    CCatmullCurve path;
    Add(path, 4, C3DPoint(1, 0, 0));
    // NaN is neither below nor above 0, so a plain "less than 0" test would let it through; the
    // check has to ask for what is allowed. The untouched 77 shows that each call was refused.
    for (double frame : {-1.0, -0.5, std::nan("")}) {
        short number = 77;
        path.AddPoint(false, C3DPoint(9, 9, 9), frame, number, true, false, 0.0);
        EXPECT_EQ(number, 77) << frame;
    }
    ASSERT_EQ(path.GetFunctionPoint(1), nullptr);
    EXPECT_EQ(path.GetFunctionPoint(0)->GetFrame(), 4.0);
}

// Frames that jump between the ends of the frame range (as in a damaged
// body) with the largest resolution: the samples stay within what the
// frame range describes instead of the resolution times the points.
TEST(CCatmullCurveFaults, a_path_whose_frames_jump_samples_no_more_than_its_frames_describe)
{
    CCatmullCurve path;
    constexpr int kPoints = 400;
    for (int i = 0; i < kPoints; ++i)
        Add(path, i, C3DPoint(float(i % 7), float(i % 3), 0));
    // The points are added in order first and their frames changed afterwards, because adding
    // places points by frame and refuses one that is taken.
    for (short i = 0; i < kPoints; ++i)
        path.GetFunctionPoint(i)->SetFrame(i % 2 ? 32767.0 : 0.0);
    path.SetFunctionResolution(32767);
    path.DiscretizeCurve(true);
    // Without a limit for the whole path, each jump over the full range could take 32767 steps,
    // about 13 million for 399 segments. The bound is 2 * 32767 + 1200 = 66734, twice the frame
    // range plus a few for each point.
    EXPECT_LE(path.GetDiscretizedCurve().GetCurvePointCount(), 2 * 32767 + 3 * kPoints);
    EXPECT_LE(path.GetDiscretizedCurve().GetFramePointCount(), 32768);
}

TEST(CCatmullCurveFaults, a_path_in_frame_order_samples_as_before)
{
    CCatmullCurve path;
    Add(path, 0, C3DPoint(0, 0, 0));
    Add(path, 3, C3DPoint(3, 0, 0));
    Add(path, 10, C3DPoint(3, 7, 0));
    path.DiscretizeCurve(true);
    // Segments of 3 and 7 frames at resolution 40: 6 and 14 steps.
    EXPECT_EQ(path.GetDiscretizedCurve().GetCurvePointCount(), 1 + 6 + 14);
}
