/*
 * Checks the operations that change many points of a path at once: shifting, clearing, extending,
 * stretching, pasting a range and fixing the ends. Each test builds a small path, runs one
 * operation and compares the remaining frames, and where it matters the numbers, positions or
 * written bytes. Durations count frames from 0, so a path whose last key is at 10 has a duration
 * of 11. Much of what is pinned here is which point survives when two land on one frame or when
 * one falls outside the range.
 */
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CCatmullCurve.h"

#include "FunctionTestSupport.h"
#include "PathTestSupport.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

using PathTest::AddAt;
using PathTest::Frames;
using PathTest::Numbers;

namespace {

const C3DPoint A(1, 2, 3);
const C3DPoint B(7, 8, 9);

// Looks for an exact frame and returns a position that no test expects when there is none, so a
// missing point fails the comparison instead of crashing.
C3DPoint PositionAt(const C3DFunction& path, double frame)
{
    for (const auto& p : path.GetPointList())
        if (p->GetFrame() == frame)
            return p->Position();
    return C3DPoint(-1, -1, -1);
}

} // namespace

TEST(C3DFunctionRange, offsetting_deletes_the_points_pushed_before_the_frame)
{
    C3DInterpolation path{C3DPoint()};
    AddAt(path, {0, 10, 11, 12, 20});
    // Points from frame 10 on move back by 3: 10, 11 and 12 would land on 7, 8 and 9, before the
    // frame the shift began at, and are deleted. Only 20 stays, at 17, and it keeps its old number
    // 4, so numbers have a gap after this call.
    path.OffsetPoints(10, -3);
    EXPECT_EQ(Frames(path), (std::vector<double>{0, 17}));
    EXPECT_EQ(Numbers(path), (std::vector<short>{0, 4})) << "not renumbered";
    EXPECT_TRUE(path.IsDirty());
    path.shiftAllKeyFrames(2);
    EXPECT_EQ(Frames(path), (std::vector<double>{2, 19}));
}

TEST(C3DFunctionRange, clearing_a_range_keeps_later_frames_and_returns_the_duration)
{
    C3DInterpolation path{C3DPoint()};
    AddAt(path, {0, 5, 9, 10});
    // Five frames from 5 cover 5 to 9, so the key at 10 is just outside and stays. The result is
    // 11, the last frame plus one.
    EXPECT_EQ(path.ClearPoints(5, 5), 11);
    EXPECT_EQ(Frames(path), (std::vector<double>{0, 10}));
}

TEST(C3DFunctionRange, extending_holds_the_end_position_and_shortening_cuts)
{
    struct Row
    {
        const char* what;
        short duration;
        bool fromStart;
        std::vector<double> frames;
        double heldAt;
        // A duration of 15 puts the last key on 14. Lengthening at the end leaves B on 10 and
        // repeats it on 14; lengthening at the start moves both keys by 4 and repeats A on 0.
        // Shortening to 8 leaves the last key on 7 and still at B, not at the value the path had
        // there. A heldAt of -1 skips the check of the held key.
        C3DPoint held;
    } rows[] = {
        {"lengthened at the end", 15, false, {0, 10, 14}, 10, B},
        {"lengthened at the start", 15, true, {0, 4, 14}, 4, A},
        {"shortened at the end", 8, false, {0, 7}, -1, C3DPoint()},
    };
    for (const Row& row : rows) {
        C3DInterpolation path(C3DPoint(), 0, A, 10, B, false);
        path.ExtendDuration(row.duration, row.fromStart);
        EXPECT_EQ(Frames(path), row.frames) << row.what;
        if (row.heldAt >= 0) {
            EXPECT_EQ(PositionAt(path, row.heldAt), row.held) << row.what;
        }
        EXPECT_EQ(PositionAt(path, row.frames.back()), B) << row.what;
        EXPECT_EQ(Numbers(path).back(), static_cast<short>(row.frames.size() - 1)) << row.what;
    }
}

TEST(C3DFunctionRange, stretching_scales_key_frames_and_motion_points)
{
    CCatmullCurve path(C3DPoint(), nullptr);
    AddAt(path, {0, 3});
    short number = -1;
    path.AddPoint(false, C3DPoint(1, 1, 0), 1.6, number, false, false, 0.0);
    // The key at 3 doubles to 6, while the motion point added at 1.6 ends on the whole frame 2 and
    // not on 3.2.
    path.StretchDuration(2.0, 0);
    EXPECT_EQ(Frames(path), (std::vector<double>{0, 2, 6}));

    C3DInterpolation keys{C3DPoint()};
    AddAt(keys, {0, 1, 2});
    // Halving sends 2 to 1, and 1 to 0.5, which has no whole frame of its own left. The x of the
    // remaining second key shows that it is the one that came from 2.
    keys.StretchDuration(0.5, 0);
    EXPECT_EQ(Frames(keys), (std::vector<double>{0, 1}));
    EXPECT_EQ(keys.GetFunctionPoint(1)->x, 2.0f) << "the key frame that came from 1 gave way";

    C3DInterpolation one(C3DPoint(), 4, A);
    // A single key gives no span to scale, so it stays on 4, yet the path is still marked dirty.
    one.ChangeDuration(short(20), true, false);
    EXPECT_EQ(Frames(one), (std::vector<double>{4}));
    EXPECT_TRUE(one.IsDirty());
}

TEST(C3DFunctionRange, the_times_a_stretch_moves_put_it_back_unless_keys_merge)
{
    struct Case
    {
        const char* name;
        std::vector<double> keys;
        double factor;
        int origin;
    };
    const Case cases[] = {
        {"doubled", {0, 3, 9}, 2.0, 0},
        {"halved apart", {0, 4, 9}, 0.5, 3},
        {"halved onto one frame", {0, 1, 2}, 0.5, 0},
        {"keys meeting across a motion point", {0, 5, 6}, 0.1, 0},
        {"by one", {0, 1}, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCatmullCurve path(C3DPoint(), nullptr);
        for (double frame : c.keys)
            AddAt(path, {frame});
        short number = -1;
        path.AddPoint(false, C3DPoint(1, 1, 0), 1.6, number, false, false, 0.0);
        const FunctionTest::Bytes before = FunctionTest::Written(path);
        std::vector<double> times;
        // The times have to be collected before the stretch, while the points still have their old
        // frames. The result tells whether every point will survive; if keys would merge, nothing
        // is appended, since times alone can't bring back a deleted point.
        const bool keeps = path.AppendStretchTimes(c.factor, c.origin, times);
        const std::size_t points = path.GetPointList().size();
        path.StretchDuration(c.factor, c.origin);
        EXPECT_EQ(keeps, path.GetPointList().size() == points);
        if (!keeps) {
            EXPECT_TRUE(times.empty());
            continue;
        }
        ASSERT_TRUE(path.RestoreKeyTimes(times.data(), times.size()));
        EXPECT_TRUE(path.IsDirty());
        // Comparing the written bytes covers everything the path stores, not just its frames.
        EXPECT_EQ(FunctionTest::Written(path), before);
    }
}

// The last key at 0.5 counts as frame 0, which leaves nothing to divide by when working out the
// scale, so the request for 30 frames changes nothing.
TEST(C3DFunctionRange, a_stretch_over_a_last_frame_of_0_leaves_the_path_alone)
{
    CCatmullCurve path(C3DPoint(), nullptr);
    AddAt(path, {0, 0.5});
    path.ChangeDuration(short(30), true, false);
    EXPECT_EQ(Frames(path), (std::vector<double>{0, 0.5}));
}

TEST(C3DFunctionRange, loose_motion_points_at_the_ends_are_locked_with_one_warning)
{
    RecordingMessageHandler messages;
    C3DInterpolation keys{C3DPoint()};
    AddAt(keys, {0, 12});
    int last = -1;
    // The first argument is an output that receives the last frame, here 12, even when nothing had
    // to be fixed and no message is shown.
    EXPECT_FALSE(keys.fixMotionPathLooseKeys(last, 0));
    EXPECT_EQ(last, 12);
    EXPECT_TRUE(messages.shown.empty());

    CCatmullCurve motion(C3DPoint(), nullptr);
    AddAt(motion, {0});
    short number = -1;
    motion.AddPoint(false, C3DPoint(), 17.3, number, false, false, 0.0);
    // The loose end at 17.3 is moved up to the next whole frame, 18, and locked. Rounding down
    // would put the end before the motion it closes.
    EXPECT_TRUE(motion.fixMotionPathLooseKeys(last, 0));
    EXPECT_EQ(last, 18);
    EXPECT_EQ(motion.GetFunctionPoint(1)->GetFrame(), 18.0);
    EXPECT_TRUE(motion.GetFunctionPoint(1)->GetLockedInTime());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].type, UT_MessageHandler::eWarning);
    EXPECT_EQ(messages.shown[0].text,
              UT_String("Motion points were found between the last two key frames.\nTo preserve the peg's motion "
                        "path, the last motion point was converted to a key frame."));

    CCatmullCurve empty(C3DPoint(), nullptr);
    last = 3;
    EXPECT_FALSE(empty.fixMotionPathLooseKeys(last, 0));
    // With no points there is no last frame to report, so the caller's 3 is left as it was and
    // must be set beforehand.
    EXPECT_EQ(last, 3);
}

TEST(C3DFunctionRange, inserting_a_range_with_end_points_takes_the_sources_positions)
{
    C3DInterpolation source(C3DPoint(), 0, C3DPoint(0, 0, 0), 20, C3DPoint(20, 40, 0), false);
    C3DInterpolation into{C3DPoint()};
    AddAt(into, {0, 32, 50});
    // Source frames 5 to 9 go to 30 to 34. None of them is a key of the source, so the two end
    // keys are made from its values there: (5, 10) and (9, 18). The key at 32 lies inside the
    // pasted range and is replaced; 50 is outside and stays.
    into.InsertFunctionRange(&source, 5, 5, 30, true, false, 100, 100, 100);
    EXPECT_EQ(Frames(into), (std::vector<double>{0, 30, 34, 50}));
    EXPECT_EQ(PositionAt(into, 30), C3DPoint(5, 10, 0));
    EXPECT_EQ(PositionAt(into, 34), C3DPoint(9, 18, 0));

    C3DInterpolation inserted{C3DPoint()};
    AddAt(inserted, {0, 30, 40});
    // Here ten frames are inserted at 30, so the old keys at 30 and 40 move to 40 and 50 first. Of
    // source frames 0 to 9 only frame 0 holds a key, and it lands on 30.
    inserted.InsertFunctionRange(&source, 0, 10, 30, false, true, 1, 1, 1);
    EXPECT_EQ(Frames(inserted), (std::vector<double>{0, 30, 40, 50})) << "later points move by the count";
    EXPECT_EQ(PositionAt(inserted, 30), C3DPoint(0, 0, 0)) << "inserting does not move the copies";
}

TEST(C3DFunctionRange, catmull_points_pasted_into_a_linear_path_become_its_own_kind)
{
    CCatmullCurve source(C3DPoint(), 0, A, 4, B, nullptr, false);
    C3DInterpolation into{C3DPoint()};
    into.InsertFunctionRange(&source, 0, 5, 10, false, true, 0, 0, 0);
    ASSERT_EQ(into.GetPointList().size(), 2u);
    for (const auto& p : into.GetPointList())
        EXPECT_NE(dynamic_cast<C3DInterpolationPoint*>(p.get()), nullptr);
}

TEST(C3DFunctionRange, fixing_the_ends_locks_key_frames_around_loose_end_points)
{
    CCatmullCurve path(C3DPoint(), nullptr);
    short number = -1;
    path.AddPoint(false, A, 2.4, number, false, false, 0.0);
    path.AddPoint(false, B, 8.0, number, true, false, 0.0);
    path.AddPoint(false, B, 11.6, number, false, false, 0.0);
    path.AddPoint(false, B, 30.0, number, false, false, 0.0);
    // The point at 30 lies past the 15 frames and is dropped. The new end keys then go outward to
    // whole frames, 2.4 down to 2 and 11.6 up to 12, and the loose points stay between them.
    // Dropping first matters, or the closing key would be placed after 30.
    path.FixFunctionEnds(15);
    EXPECT_EQ(Frames(path), (std::vector<double>{2, 2.4, 8, 11.6, 12})) << "the point past the end went first";
    EXPECT_TRUE(path.GetFunctionPoint(0)->GetLockedInTime());
    EXPECT_TRUE(path.GetFunctionPoint(4)->GetLockedInTime());
    EXPECT_EQ(path.GetFunctionPoint(0)->Position(), A);
}
