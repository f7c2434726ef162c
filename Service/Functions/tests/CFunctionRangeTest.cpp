/*
 * Checks the operations that change many keys at once: stretching, offsetting, clearing,
 * extending, inserting a range and fitting values to a scale. Most tests build a short function,
 * apply one operation and compare the whole list of frames or values, so a lost, extra or
 * misplaced key shows up. A duration counts frames from 0, which puts the last key at duration -
 * 1. For splines the handles are checked too, since they have to follow their keys and stay within
 * the neighbouring ones.
 */
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Functions/CVelocityBased.h"

#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

std::vector<double> Frames(const CFunctionBase& f)
{
    std::vector<double> frames;
    for (const auto& key : f.GetPointList())
        frames.push_back(key->GetFrame());
    return frames;
}

std::vector<double> Values(const CFunctionBase& f)
{
    std::vector<double> values;
    for (const auto& key : f.GetPointList())
        values.push_back(key->GetValue());
    return values;
}

std::unique_ptr<CSpline> SplineAt(std::initializer_list<double> frames)
{
    auto s = std::make_unique<CSpline>();
    // The value is ten times the frame, so a key's value tells which frame it started from.
    for (double frame : frames)
        s->AddPoint(false, false, frame, frame * 10.0, false);
    return s;
}

// i is the place in the list. After OffsetPoints it can differ from the key's own number.
CSplinePoint& KeyOf(CSpline& s, std::size_t i)
{
    return static_cast<CSplinePoint&>(*s.GetPointList()[i]);
}

} // namespace

TEST(CFunctionRange, stretching_to_a_duration)
{
    auto sOwned = SplineAt({0, 3, 9});
    CSpline& s = *sOwned;
    // A duration of 1 has room for one key. The last one is kept, and it stays at 9 instead of
    // moving to 0.
    s.StretchDuration(short(1));
    EXPECT_EQ(Frames(s), (std::vector<double>{9}));
    s.StretchDuration(short(10));
    EXPECT_EQ(Frames(s), (std::vector<double>{9})) << "one key moves to duration - 1";
    s.StretchDuration(short(0));
    EXPECT_TRUE(s.GetPointList().empty());

    auto oneOwned = SplineAt({4});

    CSpline& one = *oneOwned;
    one.StretchDuration(short(10));
    EXPECT_EQ(Frames(one), (std::vector<double>{9}));

    auto threeOwned = SplineAt({0, 5, 10});

    CSpline& three = *threeOwned;
    // The last key goes from 10 to 21 - 1 = 20, a factor of 2 that also takes the middle key from
    // 5 to 10.
    three.StretchDuration(short(21));
    EXPECT_EQ(Frames(three), (std::vector<double>{0, 10, 20}));
    // Handle offsets of 5/3 frames scale to 10/3 and round to 3.
    EXPECT_EQ(KeyOf(three, 1).Left().x, 7.0);
    EXPECT_EQ(KeyOf(three, 1).Right().x, 13.0);

    // Two separate keys less than one frame apart cannot give a usable stretch factor.
    CSpline close;
    close.AddPoint(true, false, 0.2, 0, false);
    close.AddPoint(true, false, 0.7, 1, false);
    close.StretchDuration(short(20));
    EXPECT_EQ(Frames(close), (std::vector<double>{0.2, 0.7})) << "no span: left alone";
}

TEST(CFunctionRange, stretching_by_a_factor_drops_keys_landing_on_one_frame)
{
    CInterpolation f;
    for (double frame : {0.0, 1.0, 2.0})
        f.AddPoint(false, false, frame, frame, false);
    // Halving sends 0, 1 and 2 to 0, 0.5 and 1. Keys land on whole frames, so 0.5 meets one of its
    // neighbours and two keys are left.
    f.StretchDuration(0.5, 0);
    EXPECT_EQ(Frames(f), (std::vector<double>{0, 1}));
    // A factor of 1 and a negative factor both leave the keys as they are.
    f.StretchDuration(1.0, 0);
    f.StretchDuration(-2.0, 0);
    EXPECT_EQ(Frames(f), (std::vector<double>{0, 1}));
}

// The times a stretch moves, read before it, say whether it merges keys
// exactly when it does, and put back the bytes of the function before it.
TEST(CFunctionRange, the_times_a_stretch_moves_put_it_back_unless_keys_merge)
{
    struct Case
    {
        const char* name;
        std::vector<double> frames;
        double factor;
        int origin;
    };
    // The cases mix stretches that keep the keys apart with ones that merge them. For 0.3 about 7,
    // frame 2 goes to 5.5 and frame 3 to 5.8, which end on one frame; halving 0, 4 and 9 gives 0,
    // 2 and 4.5, which stay apart.
    const Case cases[] = {
        {"doubled", {0, 3, 9}, 2.0, 0},
        {"doubled about a later origin", {0, 3, 9}, 2.0, 5},
        {"halved apart", {0, 4, 9}, 0.5, 0},
        {"halved onto one frame", {0, 1, 2}, 0.5, 0},
        {"shrunk onto one frame about an origin", {0, 2, 3, 10}, 0.3, 7},
        {"a fraction of a frame", {0.25, 3.5, 9}, 1.7, 2},
        {"by one", {0, 1}, 1.0, 0},
        {"by a negative factor", {0, 1}, -2.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto spline = std::make_unique<CSpline>();
        CInterpolation linear;
        for (double frame : c.frames) {
            spline->AddPoint(false, false, frame, frame * 3.0, false);
            linear.AddPoint(false, false, frame, frame, false);
        }
        // Handles off the keys, so that their frames move too.
        KeyOf(*spline, 0).GetRightControlPoint()->x += 0.75;
        for (CFunctionBase* f : {static_cast<CFunctionBase*>(spline.get()), static_cast<CFunctionBase*>(&linear)}) {
            const FunctionTest::Bytes before = FunctionTest::Written(*f);
            // The 42 stands for times already collected from another function. It must survive,
            // and the restoring calls below skip it with + 1 and one less in the count.
            std::vector<double> times{42.0};
            // This has to come before the stretch, because it reads the frames that the stretch
            // overwrites.
            const bool keeps = f->AppendStretchTimes(c.factor, c.origin, times);
            const std::size_t keys = f->GetPointList().size();
            f->StretchDuration(c.factor, c.origin);
            // The forecast must agree with what the stretch did: the number of keys is unchanged
            // exactly when it said so.
            EXPECT_EQ(keeps, f->GetPointList().size() == keys);
            if (!keeps) {
                EXPECT_EQ(times, std::vector<double>{42.0}) << "nothing appended";
                // Merged keys are destroyed, so their times alone could not bring them back.
                continue;
            }
            EXPECT_FALSE(f->RestoreKeyTimes(times.data() + 1, times.size() - 2)) << "a short count is refused";
            ASSERT_TRUE(f->RestoreKeyTimes(times.data() + 1, times.size() - 1));
            // Comparing the written form covers the handles and flags as well as the key frames.
            EXPECT_EQ(FunctionTest::Written(*f), before);
        }
    }
}

TEST(CFunctionRange, offsetting_destroys_overrun_keys_and_pulls_handles_inside)
{
    auto sOwned = SplineAt({0, 10, 11, 12, 13, 20});
    CSpline& s = *sOwned;
    // This handle reaches past frame 10, where the next key will end up, so it has to be pulled
    // back.
    KeyOf(s, 0).GetRightControlPoint()->x = 12.0;
    // Keys from frame 10 on move by -3. Those from 10, 11 and 12 would land at 7, 8 and 9, before
    // the start of the range, and are destroyed; 13 lands on 10 and 20 on 17.
    s.OffsetPoints(10, -3);
    EXPECT_EQ(Frames(s), (std::vector<double>{0, 10, 17}));
    EXPECT_LE(KeyOf(s, 0).Right().x, 10.0);
    EXPECT_GE(KeyOf(s, 1).Left().x, 0.0);
    // The key now at 10 started at 13 as number 4 and still has that number, though it is second
    // in the list. Code that uses key numbers as indexes must not rely on them after this call.
    EXPECT_EQ(KeyOf(s, 1).GetPointNumber(), 4) << "not renumbered";
}

TEST(CFunctionRange, clearing_a_range_returns_the_duration)
{
    CInterpolation f;
    for (double frame : {0.0, 5.0, 9.0, 10.0})
        f.AddPoint(false, false, frame, 1.0, false);
    // Five frames from 5 on are cleared, 5 to 9, so the key at 10 stays and the duration is 10 +
    // 1.
    EXPECT_EQ(f.ClearPoints(5, 5), 11);
    EXPECT_EQ(Frames(f), (std::vector<double>{0, 10}));
    EXPECT_EQ(f.ClearPoints(0, 0), 11);
}

TEST(CFunctionRange, extending_holds_the_end_value_and_shortening_cuts)
{
    auto sameOwned = SplineAt({0, 9});
    CSpline& same = *sameOwned;
    // The duration is already 10, so nothing is done and false is returned.
    EXPECT_FALSE(same.ExtendDuration(10, false));

    auto sOwned = SplineAt({0, 19});

    CSpline& s = *sOwned;
    const double old = KeyOf(s, 1).GetValue();
    // The old last key stays at 19 and a new one with the same value is put at 30 - 1 = 29. Flat
    // handles between them keep the curve from swinging.
    EXPECT_TRUE(s.ExtendDuration(30, false));
    EXPECT_EQ(Frames(s), (std::vector<double>{0, 19, 29}));
    EXPECT_EQ(KeyOf(s, 1).GetValue(), old);
    EXPECT_EQ(KeyOf(s, 2).Left().y, old) << "the last key's left handle is made flat";
    EXPECT_NEAR(s.ValueAt(24.0), old, 1e-6);

    auto cutOwned = SplineAt({0, 16, 19});

    CSpline& cut = *cutOwned;
    // Keys at 16 and 19 lie beyond the new end, and a key at 15 - 1 = 14 closes the function.
    EXPECT_TRUE(cut.ExtendDuration(15, false));
    EXPECT_EQ(Frames(cut), (std::vector<double>{0, 14}));

    auto startOwned = SplineAt({0, 10});

    CSpline& start = *startOwned;
    // The duration grows from 11 to 15 at the start, so both keys move by 4 and the first value 0
    // is held from frame 0 to 4.
    EXPECT_TRUE(start.ExtendDuration(15, true));
    EXPECT_EQ(Frames(start), (std::vector<double>{0, 4, 14}));
    EXPECT_EQ(Values(start)[1], 0.0);
}

TEST(CFunctionRange, extending_and_scaling_rescales_the_inner_values)
{
    CInterpolation f;
    f.AddPoint(false, false, 0.0, 0.0, false);
    f.AddPoint(false, false, 5.0, 50.0, false);
    f.AddPoint(false, false, 9.0, 100.0, false);
    // The last key moves from 9 to 19 and keeps its value. The inner key stays at frame 5 and
    // gives way in value instead.
    EXPECT_TRUE(f.ExtendDurationAndScale(20, false));
    EXPECT_EQ(Frames(f), (std::vector<double>{0, 5, 19}));
    // g = 10 / 20 halves the distance to the first key's 0.
    EXPECT_DOUBLE_EQ(Values(f)[1], 25.0);
    EXPECT_EQ(Values(f)[2], 100.0);
}

TEST(CFunctionRange, inserting_a_range_moves_later_keys_and_keeps_values)
{
    CInterpolation f;
    for (double frame : {0.0, 20.0, 30.0})
        f.AddPoint(false, false, frame, frame, false);
    CInterpolation source(0.0f, 0, 5.0, 4, 9.0);
    // Ten frames are opened at 20, which moves the keys at 20 and 30 to 30 and 40. The source keys
    // at 0 and 4 arrive at 20 and 24 with their values 5 and 9.
    f.InsertFunctionRange(&source, 0, 10, 20, false, true, 3.0f, 2.0f);
    EXPECT_EQ(Frames(f), (std::vector<double>{0, 20, 24, 30, 40}));
    EXPECT_EQ(Values(f), (std::vector<double>{0, 5, 9, 20, 30}));

    auto intoOwned = SplineAt({0, 40});

    CSpline& into = *intoOwned;
    // Source frames 1 and 2 go to 10 and 11, and the key at 40 does not move. The source has no
    // keys there, so they are made from its line: 5 + 1 = 6 at frame 1.
    into.InsertFunctionRange(&source, 1, 2, 10, true, false, 0.0f, 1.0f);
    EXPECT_EQ(Frames(into), (std::vector<double>{0, 10, 11, 40}));
    EXPECT_NEAR(Values(into)[1], 6.0, 1e-9) << "boundary keys take the source's values";
    EXPECT_NE(dynamic_cast<CSplinePoint*>(into.GetPointList()[1].get()), nullptr) << "linear keys become spline keys";
}

TEST(CFunctionRange, fix_function_ends_makes_a_velocity_run_from_0_to_100)
{
    CSpline empty;
    empty.FixFunctionEnds(25, false);
    EXPECT_TRUE(empty.GetPointList().empty());
    empty.FixFunctionEnds(25, true);
    EXPECT_EQ(Frames(empty), (std::vector<double>{0, 24}));
    EXPECT_EQ(Values(empty), (std::vector<double>{0, 100}));

    auto beyondOwned = SplineAt({3, 12, 40});

    CSpline& beyond = *beyondOwned;
    // Keys 3 and 12 keep their frames. A key with 0 is added in front, and 40 gives way to an end
    // key at 25 - 1 = 24 with 100.
    beyond.FixFunctionEnds(25, true);
    EXPECT_EQ(Frames(beyond), (std::vector<double>{0, 3, 12, 24})) << "keys past the end would break the order";
    EXPECT_EQ(Values(beyond).front(), 0.0);
    EXPECT_EQ(Values(beyond).back(), 100.0);
}

TEST(CFunctionRange, map_image_spans_the_values_or_lays_equal_ones_out_by_frame)
{
    CInterpolation f;
    for (double frame : {0.0, 5.0, 10.0})
        f.AddPoint(false, false, frame, 7.0, false);
    // Equal values have no spread to scale by, so the frame decides: 5 of 10 gives 50.
    f.mapImage(0, 100);
    EXPECT_EQ(Values(f), (std::vector<double>{0, 50, 100}));
    // The values now span 0 to 100, so they are scaled themselves: 50 becomes 10 + 0.5 * 10 = 15.
    f.mapImage(10, 20);
    EXPECT_EQ(Values(f), (std::vector<double>{10, 15, 20}));
}

TEST(CFunctionRange, fix_velocity_scale_turns_a_falling_function_into_a_ramp)
{
    CSpline s;
    s.AddPoint(true, false, 0.0, 0.0, false);
    s.AddPoint(true, false, 5.0, 80.0, false);
    s.AddPoint(true, false, 9.0, 60.0, false);
    // The drop from 80 to 60 makes the function unusable as a velocity, so its values are replaced
    // by a ramp over the frames: 100 * 5 / 9 = 55.56 for the middle key.
    s.FixVelocityScale();
    const std::vector<double> v = Values(s);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_NEAR(v[1], 55.56, 0.005);
    EXPECT_EQ(v[2], 100.0);
    // The handles must be brought along with the new values, or the curve could still fall between
    // rising keys.
    for (std::size_t i = 0; i + 1 < s.GetPointList().size(); ++i) {
        EXPECT_GE(KeyOf(s, i).Right().y, v[i] - 1e-9);
        EXPECT_LE(KeyOf(s, i + 1).Left().y, v[i + 1] + 1e-9);
    }

    auto risingOwned = SplineAt({0, 5, 9});

    CSpline& rising = *risingOwned;
    const std::vector<double> before = Values(rising);
    // The values are 0, 50 and 90. They already rise, so even the end at 90 is not raised to 100.
    rising.FixVelocityScale();
    EXPECT_EQ(Values(rising), before) << "a monotone function is left alone";
}
