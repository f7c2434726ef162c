/*
 * Checks the cursors that turn a spline, a path or the pegs below a peg into one type per frame.
 * Walk takes a symbol for each frame and moves the cursor on, so a second Walk continues where the
 * first stopped. In the digit strings 2 is a key, 1 a frame interpolated between keys, and 0 a
 * frame with neither.
 */
#include "GUI/TimelineControls/TL_FrameTypeCursors.h"

#include "Service/Functions/C3DPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CSpline.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

// The types of `frames` frames as digits, "2111".
template <class Cursor>
std::string Walk(Cursor& cursor, int frames)
{
    std::string out;
    for (int f = 0; f < frames; ++f)
        out += char('0' + int(cursor.NextSymbol()));
    // One character per frame, so a character's index plus the starting frame gives the frame it
    // describes.
    return out;
}

// Two keys, at frames 0 and 10 with values 0 and 5. A constant first key holds its value instead
// of interpolating towards the second.
std::unique_ptr<CSpline> Keys(bool firstConstant)
{
    auto spline = std::make_unique<CSpline>(0.0f);
    spline->AddPoint(true, firstConstant, 0, 0, false);
    spline->AddPoint(true, false, 10, 5, false);
    return spline;
}

} // namespace

TEST(TL_FrameTypeCursors, a_function_walks_its_keys_frame_by_frame)
{
    CSpline empty(0.0f);
    TL_FrameTypeCursor2D none(&empty, 0);
    EXPECT_EQ(Walk(none, 5), "00000") << "no points";
    TL_FrameTypeCursor2D null(nullptr, 0);
    EXPECT_EQ(Walk(null, 3), "000") << "no function";

    auto interpolating = Keys(false);
    TL_FrameTypeCursor2D a(interpolating.get(), 0);
    // Frame 0 is a key, frames 1 to 9 give nine 1s, frame 10 is a key, and after the last key
    // everything is 0.
    EXPECT_EQ(Walk(a, 14), "21111111112000") << "keys at 0 and 10";

    auto constant = Keys(true);
    TL_FrameTypeCursor2D b(constant.get(), 0);
    EXPECT_EQ(Walk(b, 12), "200000000020") << "a constant first key holds";

    TL_FrameTypeCursor2D c(interpolating.get(), 5);
    EXPECT_EQ(Walk(c, 7), "1111120") << "started at frame 5";
}

TEST(TL_FrameTypeCursors, only_points_locked_in_time_are_keys_of_a_path)
{
    CCatmullCurve path(C3DPoint(0, 0, 0), nullptr);
    short number = 0;
    // The fifth argument locks a point in time. Only the points at 0 and 8 are locked, so those at
    // 3 and 5 count as frames in between.
    path.AddPoint(false, C3DPoint(0, 0, 0), 0, number, true, false, 0);
    path.AddPoint(false, C3DPoint(1, 0, 0), 3, number, false, false, 0);
    path.AddPoint(false, C3DPoint(2, 0, 0), 5, number, false, false, 0);
    path.AddPoint(false, C3DPoint(3, 0, 0), 8, number, true, false, 0);
    TL_FrameTypeCursor3D cursor(&path, 0);
    EXPECT_EQ(Walk(cursor, 10), "2111111120");
}

TEST(TL_FrameTypeCursors, child_pegs_walk_in_step_with_the_parent)
{
    auto project = SceneTests::BuildProject("scene Main\n"
                                            "peg Parent:\n"
                                            "peg Lonely:\n"
                                            "peg Child < Parent: rot 3=0 5=1\n");
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    AS_CompositionOrder& order = *scene.GetSPCompositionOrder();
    auto* lonely = dynamic_cast<AS_PegLevelObj*>(SceneTests::LevelNamed(scene, "Lonely"));
    auto* parent = dynamic_cast<AS_PegLevelObj*>(SceneTests::LevelNamed(scene, "Parent"));
    auto* child = dynamic_cast<AS_PegLevelObj*>(SceneTests::LevelNamed(scene, "Child"));
    // dynamic_cast gives null for a level of another type, so the test stops here before using the
    // pointers.
    ASSERT_TRUE(lonely && parent && child);
    TL_FrameTypeChildPegCursor none(&order, lonely);
    EXPECT_EQ(Walk(none, 6), "000000") << "no peg below";

    parent->SetFirstkeyframe(4);
    child->SetFirstkeyframe(2);
    // The child's own frame is the parent's plus 2: keys at 3 and 5 fall on
    // the parent's frames 1 and 3.
    TL_FrameTypeChildPegCursor below(&order, parent);
    // Frame 2 lies between the two keys but gives 0 here.
    EXPECT_EQ(Walk(below, 6), "020200");
}

TEST(TL_FrameTypeCursors, a_cursor_is_done_once_its_final_key_is_behind)
{
    std::unique_ptr<CSpline> keys = Keys(false);
    TL_FrameTypeCursor2D cursor(keys.get(), 0);
    EXPECT_FALSE(cursor.IsDone());
    EXPECT_EQ(Walk(cursor, 10), "2111111111");
    // Ten symbols cover frames 0 to 9. The cursor is done only when the key at 10 has itself been
    // returned.
    EXPECT_FALSE(cursor.IsDone()) << "the key at 10 is still ahead";
    EXPECT_EQ(Walk(cursor, 1), "2");
    EXPECT_TRUE(cursor.IsDone());
    EXPECT_EQ(Walk(cursor, 3), "000") << "nothing changes once done";
    CSpline empty(0.0f);
    EXPECT_TRUE(TL_FrameTypeCursor2D(&empty, 0).IsDone());
    EXPECT_TRUE(TL_FrameTypeCursor2D(nullptr, 0).IsDone());
}

TEST(TL_FrameTypeCursors, the_frames_between_keys_can_be_skipped)
{
    std::unique_ptr<CSpline> keys = Keys(false);
    TL_FrameTypeCursor2D cursor(keys.get(), 0);
    EXPECT_EQ(cursor.FramesToNextKey(), 0) << "the key at 0 is the next frame";
    EXPECT_EQ(Walk(cursor, 1), "2");
    // Counted from the frame that comes next: after frame 0 that is frame 1, and 10 - 1 = 9.
    EXPECT_EQ(cursor.FramesToNextKey(), 9);
    // Passes frames 1 to 8 and leaves 9 as the next. Skipping one less than the distance keeps the
    // key itself for NextSymbol.
    cursor.Skip(8);
    EXPECT_EQ(Walk(cursor, 3), "120") << "frames 9, 10 and 11 as if walked";
    // INT_MAX means that no key is left, so it must not be read as a distance.
    EXPECT_EQ(cursor.FramesToNextKey(), INT_MAX);
}
