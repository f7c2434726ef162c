/*
 * Checks edits made to a CSpline after it is built: dragging and finding handles, reshaping
 * segments, converting another function, and rebuilding or copying keys. Most tests make a small
 * spline, run an edit and compare the resulting handles with positions worked out by hand. Handles
 * are addressed by id, two per key: key i has 2i on its left and 2i + 1 on its right. Key numbers,
 * by contrast, name either a key or the segment that starts at it.
 */
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The point list holds base-class keys, and this cast is unchecked, so it may be used only on a
// list whose keys really are CSplinePoint objects. The index is not checked either. The result is
// a reference into the spline, so writing through it changes the curve.
CSplinePoint& EditKeyOf(CSpline& s, std::size_t i)
{
    return static_cast<CSplinePoint&>(*s.GetPointList()[i]);
}

// Distance from the key to its handle, with frames and values counted in the same unit. G1 keeps
// this length and C1 makes it equal on both sides.
double Length(const C2DPoint& h, const CFunctionPoint& key)
{
    return std::hypot(h.x - key.GetFrame(), h.y - key.GetValue());
}

// Keys at 0, 10, 20; key 1 has handles (7, 50) and (13, 50); the
// neighbours' inner handles sit at 3 and 17.
std::unique_ptr<CSpline> Interior()
{
    // The constructor makes keys (0, 0) and (10, 50), then (20, 100) is appended. The inner
    // handles are set last because appending a key can also place a handle of the key before it.
    // The outer handles keep what they were given, which is (-3, 0) for key 0.
    auto s = std::make_unique<CSpline>(0.0f, 0, 0.0, 10, 50.0, false);
    s->AddPoint(true, false, 20.0, 100.0, false);
    EditKeyOf(*s, 0).GetRightControlPoint()->SetPoint(3.0, 0.0);
    EditKeyOf(*s, 1).GetLeftControlPoint()->SetPoint(7.0, 50.0);
    EditKeyOf(*s, 1).GetRightControlPoint()->SetPoint(13.0, 50.0);
    EditKeyOf(*s, 2).GetLeftControlPoint()->SetPoint(17.0, 100.0);
    return s;
}

} // namespace

TEST(CSplineEdit, picking_and_finding_handles_by_id)
{
    auto sOwned = Interior();
    CSpline& s = *sOwned;
    // The probe is 0.05 off in both directions from the right handle of key 1 at (13, 50), whose
    // id is 2 * 1 + 1 = 3.
    EXPECT_EQ(s.GetControlPointID(13.05, 49.95), 3);
    EXPECT_EQ(s.GetControlPointID(13.1, 50.0), 0) << "0.1 away is not near";
    EXPECT_EQ(s.GetControlPoint(4)->x, 17.0);
    // Three keys carry ids 0 to 5, so 9 names no handle. The lookup answers null and the move
    // answers (-1, -1).
    EXPECT_EQ(s.GetControlPoint(9), nullptr);
    EXPECT_EQ(s.MoveControlPoint(9, CFunctionBase::ePointModeG0, 1, 1), C2DPoint(-1, -1));
}

TEST(CSplineEdit, g0_stops_a_right_handle_at_the_next_left_handle_frame_without_limiting_its_value)
{
    auto sOwned = Interior();
    CSpline& s = *sOwned;
    // Id 1 is the right handle of key 0. Frame 9 lies beyond the left handle of key 1 at 7, so the
    // frame is cut to 7, while 400 is accepted although the keys reach only 100. Keeping handle
    // frames in order keeps the frame from running backwards along the curve.
    const C2DPoint r = s.MoveControlPoint(1, CFunctionBase::ePointModeG0, 9.0, 400.0);
    EXPECT_EQ(r, C2DPoint(7.0, 400.0));
    EXPECT_EQ(EditKeyOf(s, 0).Right(), C2DPoint(7.0, 400.0));
    EXPECT_EQ(EditKeyOf(s, 0).Left(), C2DPoint(-3.0, 0.0)) << "the other handle stays";
}

TEST(CSplineEdit, g1_turns_the_opposite_handle_keeping_its_length_and_slides_it_into_its_interval)
{
    auto sOwned = Interior();
    CSpline& s = *sOwned;
    // Right handle of key 1 to (12, 52): the left one turns to point away.
    s.MoveControlPoint(3, CFunctionBase::ePointModeG1, 12.0, 52.0);
    const CSplinePoint& k = EditKeyOf(s, 1);
    EXPECT_EQ(k.Right(), C2DPoint(12.0, 52.0));
    // The new direction from key (10, 50) is (1, 1), so a left handle of length 3 lands near
    // (7.88, 47.88). That is still right of frame 3, so nothing has to slide.
    EXPECT_NEAR(Length(k.Left(), k), 3.0, 1e-9);
    EXPECT_NEAR((k.Left().y - 50.0) / (k.Left().x - 10.0), 2.0 / 2.0, 1e-9);

    // A long left handle turned the same way would pass the previous
    // handle's frame 3: it slides along its line to frame 3.
    auto tOwned = Interior();
    CSpline& t = *tOwned;
    // This handle is about 30.6 long. Turned onto the slope of 1 it would land near frame -11.6.
    // Stopping at frame 3 means 7 frames left of the key and therefore 7 down, which gives 50 - 7
    // = 43.
    EditKeyOf(t, 1).GetLeftControlPoint()->SetPoint(4.0, 80.0);
    t.MoveControlPoint(3, CFunctionBase::ePointModeG1, 12.0, 52.0);
    const CSplinePoint& m = EditKeyOf(t, 1);
    EXPECT_NEAR(m.Left().x, 3.0, 1e-9);
    EXPECT_NEAR(m.Left().y, 43.0, 1e-9);
}

TEST(CSplineEdit, c1_gives_equal_lengths_and_shortens_the_moved_handle_when_the_mirror_slid)
{
    auto sOwned = Interior();
    CSpline& s = *sOwned;
    // The mirror of (12, 54) about (10, 50) is (8, 46). Both handles are then √20 long, and frame
    // 8 is inside the interval, so the request is met as asked.
    const C2DPoint r = s.MoveControlPoint(3, CFunctionBase::ePointModeC1, 12.0, 54.0);
    const CSplinePoint& k = EditKeyOf(s, 1);
    EXPECT_NEAR(r.x, 12.0, 1e-5);
    EXPECT_NEAR(r.y, 54.0, 1e-5);
    EXPECT_NEAR(Length(k.Left(), k), Length(k.Right(), k), 1e-5);
    EXPECT_NEAR(k.Left().x, 8.0, 1e-5);

    // The mirror of (19, 50) is (1, 50), below the previous handle at 3: it
    // slides to 3 and the moved handle shrinks to the same 7 frames.
    auto tOwned = Interior();
    CSpline& t = *tOwned;
    // The next key's left handle is moved out of the way first. Left at 17, it could itself stop
    // the dragged handle at 17, and the result would not show that the shortening came from the
    // mirrored side.
    EditKeyOf(t, 2).GetLeftControlPoint()->SetPoint(19.5, 100.0);
    const C2DPoint shortened = t.MoveControlPoint(3, CFunctionBase::ePointModeC1, 19.0, 50.0);
    // The returned point is the final position, not the requested one: 10 + 7 = 17.
    EXPECT_NEAR(shortened.x, 17.0, 1e-5);
    EXPECT_NEAR(EditKeyOf(t, 1).Left().x, 3.0, 1e-5);
    EXPECT_NEAR(EditKeyOf(t, 1).Right().x, 17.0, 1e-5);
}

TEST(CSplineEdit, end_keys_move_with_g0_and_unknown_modes_move_nothing)
{
    auto sOwned = Interior();
    CSpline& s = *sOwned;
    // C1 would have mirrored the left handle to (-2, -9). The first key has no segment before it,
    // so its left handle stays where it was.
    s.MoveControlPoint(1, CFunctionBase::ePointModeC1, 2.0, 9.0);
    EXPECT_EQ(EditKeyOf(s, 0).Left(), C2DPoint(-3.0, 0.0)) << "G0 on the first key";
    EXPECT_EQ(EditKeyOf(s, 0).Right(), C2DPoint(2.0, 9.0));

    const auto mode = static_cast<CFunctionBase::enPointMode>(3);
    // For an inner key the requested point comes back although the handle has not moved, so the
    // return value alone does not prove a move. The last key, reached with id 5, answers (-1, -1)
    // for the same mode.
    EXPECT_EQ(s.MoveControlPoint(3, mode, 11.0, 60.0), C2DPoint(11.0, 60.0));
    EXPECT_EQ(EditKeyOf(s, 1).Right(), C2DPoint(13.0, 50.0));
    EXPECT_EQ(s.MoveControlPoint(5, mode, 11.0, 60.0), C2DPoint(-1.0, -1.0));
}

TEST(CSplineEdit, reshape_shapes_rewrite_the_handles_of_one_segment)
{
    // Each row gives the inner handles expected on a segment from (0, 0) to (12, 120). Shape 0
    // puts them at thirds, which makes a straight line. Shapes 3 and 4 put one handle a tenth of
    // the width from an end: 1.2 and 12 - 1.2 = 10.8.
    struct Row
    {
        short shape;
        C2DPoint right;
        C2DPoint left;
    } rows[] = {
        {0, {4, 40}, {8, 80}},   {1, {3, 0}, {9, 120}},  {2, {6, 0}, {6, 120}},  {3, {0, 120}, {1.2, 120}},
        {4, {10.8, 0}, {12, 0}}, {5, {0, 30}, {12, 90}}, {6, {0, 60}, {12, 60}},
    };
    for (const Row& row : rows) {
        // A new spline for each row keeps one shape from building on the handles of the shape
        // before.
        CSpline s(0.0f, 0, 0.0, 12, 120.0, false);
        s.ReshapeOneSegment(0, row.shape);
        EXPECT_NEAR(EditKeyOf(s, 0).Right().x, row.right.x, 1e-9) << "shape " << row.shape;
        EXPECT_NEAR(EditKeyOf(s, 0).Right().y, row.right.y, 1e-9) << "shape " << row.shape;
        EXPECT_NEAR(EditKeyOf(s, 1).Left().x, row.left.x, 1e-9) << "shape " << row.shape;
        EXPECT_NEAR(EditKeyOf(s, 1).Left().y, row.left.y, 1e-9) << "shape " << row.shape;
    }
    CSpline straight(0.0f, 0, 0.0, 12, 120.0, false);
    // Key 1 is the last one, so the segment from key 0 is made straight: at frame 3 of 12 the
    // value is 120 * 3 / 12 = 30.
    straight.ReshapeOneSegment(1, 0);
    EXPECT_NEAR(straight.ValueAt(3.0), 30.0, 1e-6) << "the last key's number reshapes the segment before it";
    CSpline same(0.0f, 0, 0.0, 12, 120.0, false);
    // Neither shape 7 nor key 5 is known here, so the right handle keeps its constructed place, a
    // third of 12 frames from the key.
    same.ReshapeOneSegment(0, 7);
    same.ReshapeOneSegment(5, 0);
    EXPECT_EQ(EditKeyOf(same, 0).Right(), C2DPoint(4.0, 0.0));
}

TEST(CSplineEdit, constant_reshapes_leave_the_outer_handles)
{
    auto sOwned = Interior();
    CSpline& s = *sOwned;
    // The outer handles get values that differ from their keys and from 20, so that any rewrite of
    // them would show.
    EditKeyOf(s, 0).GetLeftControlPoint()->y = -7.0;
    EditKeyOf(s, 2).GetRightControlPoint()->y = 107.0;
    s.ReshapeConstant(20.0);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(EditKeyOf(s, i).GetValue(), 20.0);
    EXPECT_EQ(EditKeyOf(s, 0).Left().y, -7.0);
    EXPECT_EQ(EditKeyOf(s, 2).Right().y, 107.0);
    EXPECT_EQ(EditKeyOf(s, 1).Left().y, 20.0);

    auto tOwned = Interior();

    CSpline& t = *tOwned;
    // Segment 1 covers keys 1 and 2 and the two handles between them. The left handle of key 1
    // belongs to segment 0 and keeps its 50.
    t.ReshapeConstantOneSegment(1, 5.0);
    EXPECT_EQ(EditKeyOf(t, 1).Right().y, 5.0);
    EXPECT_EQ(EditKeyOf(t, 2).Left().y, 5.0);
    EXPECT_EQ(EditKeyOf(t, 1).Left().y, 50.0);
    // Unlike ReshapeOneSegment, this call does not fall back to the segment before the last key.
    t.ReshapeConstantOneSegment(2, 9.0);
    EXPECT_EQ(EditKeyOf(t, 2).GetValue(), 5.0) << "the last key starts no segment";
}

TEST(CSplineEdit, convert_estimates_handles_from_half_frame_slopes)
{
    CInterpolation line(0.0f, 0, 0.0, 9, 9.0);
    CSpline s(4.0f);
    s.Convert(line);
    ASSERT_EQ(s.GetPointList().size(), 2u);
    EXPECT_EQ(EditKeyOf(s, 0).Left(), C2DPoint(0, 0));
    // The line has slope 1 over 9 frames, so the inner handles sit a third of the way in from each
    // end, at (3, 3) and (6, 6). The outer handles are left at (0, 0), even for the key at (9, 9),
    // but still carry their ids.
    EXPECT_EQ(EditKeyOf(s, 0).Right(), C2DPoint(3, 3));
    EXPECT_EQ(EditKeyOf(s, 1).Left(), C2DPoint(6, 6));
    EXPECT_EQ(EditKeyOf(s, 1).Right(), C2DPoint(0, 0));
    EXPECT_EQ(EditKeyOf(s, 1).Right().GetControlPointID(), 3);
    EXPECT_EQ(s.getDefaultValue(), 4.0f) << "Convert keeps the spline's own default";
}

TEST(CSplineEdit, copy_from_values_makes_a_key_per_frame_through_every_value)
{
    std::vector<double> values = {1, 2, 3, 4};
    CSpline s(0.0f, 0, 0.0, 10, 1.0, false);
    // Four values starting at frame 10 replace the two old keys with keys at 10, 11, 12 and 13.
    // The inner handles of the end keys reach one whole frame at the key's own value.
    s.MakeCopyFromValues(values, 10, 4, false);
    ASSERT_EQ(s.GetPointList().size(), 4u);
    EXPECT_EQ(EditKeyOf(s, 0).Right(), C2DPoint(11, 1));
    EXPECT_EQ(EditKeyOf(s, 3).Left(), C2DPoint(12, 4));
    EXPECT_EQ(EditKeyOf(s, 3).Right().GetControlPointID(), 7);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(s.ValueAt(10 + i), values[static_cast<std::size_t>(i)]);

    std::vector<double> many = {0, 1, 4, 9, 16, 25, 36, 49, 64, 81};
    s.MakeCopyFromValues(many, 0, 10, false);
    for (std::size_t i = 0; i + 1 < s.GetPointList().size(); ++i) {
        // The order right handle, next left handle, next key gives each frame one place on the
        // curve. Handles that crossed could make the curve fold back in time.
        EXPECT_LE(EditKeyOf(s, i).Right().x, EditKeyOf(s, i + 1).Left().x) << "handle frames stay ordered in " << i;
        EXPECT_LE(EditKeyOf(s, i + 1).Left().x, EditKeyOf(s, i + 1).GetFrame());
    }
    // Frame 4.5 lies between two keys, so the handles take part in the result. The exact square is
    // 20.25.
    EXPECT_NEAR(s.ValueAt(4.5), 20.25, 0.5);
}

TEST(CSplineEdit, copy_from_values_checks_the_count_before_touching_the_keys)
{
    std::vector<double> values = {5, 6};
    CSpline s(0.0f, 0, 0.0, 10, 1.0, false);
    // Three values are asked for but two exist. The key count alone would not reveal a partial
    // copy, since two values also make two keys; the last key still being at frame 10 does.
    s.MakeCopyFromValues(values, 0, 3, false);
    EXPECT_EQ(s.GetPointList().size(), 2u);
    EXPECT_EQ(EditKeyOf(s, 1).GetFrame(), 10.0);
    // A count below the number of values is accepted. The single key has no neighbour to reach
    // towards, so both handles lie on it.
    s.MakeCopyFromValues(values, 7, 1, false);
    ASSERT_EQ(s.GetPointList().size(), 1u);
    EXPECT_EQ(EditKeyOf(s, 0).Left(), C2DPoint(7, 5));
    EXPECT_EQ(EditKeyOf(s, 0).Right(), C2DPoint(7, 5));
    // A count of zero is valid and empties the spline.
    s.MakeCopyFromValues(values, 7, 0, false);
    EXPECT_TRUE(s.GetPointList().empty());
}

TEST(CSplineEdit, duplicate_point_carries_the_handles_over)
{
    CSpline s(0.0f, 0, 0.0, 10, 1.0, false);
    // The key at frame 10 is copied to frame 30 and its new number is returned. The handles shift
    // by the same 20 frames, from 7 to 27 and from 13 to 33, but take ids that fit the new place:
    // 2 * 2 = 4 on the left.
    EXPECT_EQ(s.DuplicatePoint(10, 30, false), 2);
    EXPECT_EQ(EditKeyOf(s, 2).Left(), C2DPoint(27, 1));
    EXPECT_EQ(EditKeyOf(s, 2).Right(), C2DPoint(33, 1));
    EXPECT_EQ(EditKeyOf(s, 2).Left().GetControlPointID(), 4);
}

TEST(CSplineEdit, make_copy_copies_splines_whole_and_converts_other_kinds)
{
    CSpline source(3.0f, 0, 0.0, 10, 1.0, false);
    CSpline s;
    s.MakeCopy(&source, true);
    EXPECT_EQ(EditKeyOf(s, 1).Right(), C2DPoint(13, 1));
    EXPECT_EQ(s.getDefaultValue(), 3.0f);
    // Without keys, the copy still clears what the target held and takes over the source's default
    // value.
    s.MakeCopy(&source, false);
    EXPECT_TRUE(s.GetPointList().empty());
    EXPECT_EQ(s.getDefaultValue(), 3.0f);

    CInterpolation line(0.0f, 0, 0.0, 9, 9.0);
    // The source's keys have no spline handles, so they are converted and get the same (3, 3) that
    // Convert produces. Only after that does the cast in EditKeyOf hold for this list.
    s.MakeCopy(&line, true);
    ASSERT_EQ(s.GetPointList().size(), 2u);
    EXPECT_EQ(EditKeyOf(s, 0).Right(), C2DPoint(3, 3)) << "no unchecked cast of linear keys";
    std::unique_ptr<CFunctionBase> copy = s.Duplicate(true);
    EXPECT_NE(dynamic_cast<CSpline*>(copy.get()), nullptr);
    EXPECT_EQ(copy->GetPointList().size(), 2u);
}
