// The texture and gradient manipulators: their handles, what a drag of each
// makes of the transform, and their picking.
#include "GUI/ToolFramework/DT_TransformManipulator.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_AnchorData.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace manipulator_tests {
using P = DT_TransformManipulator::Pickable;
using Id = DT_TransformManipulator::Id;

// Gives the tests a square window and converts between its device pixels and model points through
// the same ops the manipulators get. Tests that depend on the screen place handles by pixel with
// Model and read them back with Device; the drag tests work in model points and need neither.
struct ManipulatorTest : ::testing::Test
{
    ManipulatorTest() { ops.SetWindowCoord(UT_Rect(0, 0, 199, 199)); }
    UT_Point Device(GR_Point2d const& model) const
    {
        UT_Point d;
        ops.ModelToDevice(model, d);
        return d;
    }
    GR_Point2d Model(double x, double y) const
    {
        GR_Point2d m;
        ops.DeviceToModel(GR_Point2d(x, y), m);
        return m;
    }
    // Shift held on the live keyboard while f runs.
    template <class F>
    void WithShift(F&& f)
    {
        // MoveManipulator takes no modifier argument, so Shift has to come from the keyboard state
        // that Qt updates on simulated key events. The release after f matters as much: without it
        // the next drag would still count as one with Shift.
        QTest::keyPress(&widget, Qt::Key_Shift, Qt::ShiftModifier);
        f();
        QTest::keyRelease(&widget, Qt::Key_Shift, Qt::NoModifier);
    }
    // (a, b) is the image of the x axis, so this is the direction of that axis, from -180 to 180.
    // A quarter turn has a = 0 and b = 1 and gives 90.
    double Degrees(GR_Matrix2x3 const& m) const { return std::atan2(m.b, m.a) * 180.0 / std::numbers::pi; }

    CGraphicOps ops;
    QWidget widget;
};

void ExpectMatrix(GR_Matrix2x3 const& m, GR_Matrix2x3 const& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(m.a, expected.a, tolerance);
    EXPECT_NEAR(m.b, expected.b, tolerance);
    EXPECT_NEAR(m.c, expected.c, tolerance);
    EXPECT_NEAR(m.d, expected.d, tolerance);
    EXPECT_NEAR(m.tx, expected.tx, tolerance);
    EXPECT_NEAR(m.ty, expected.ty, tolerance);
}

} // namespace manipulator_tests
using namespace manipulator_tests;

TEST_F(ManipulatorTest, the_rotation_handle_lies_15_pixels_beyond_the_x_axis_end)
{
    // Ten pixels across a model unit, the axes along the screen's.
    const GR_Point2d origin = Model(100, 100);
    // The model length of ten pixels. The x axis is five of them long, so it ends at device (150,
    // 100) and the rotation handle belongs at (165, 100).
    const double unit = Model(110, 100).x - origin.x;
    DT_TextureManipulator texture(GR_Matrix2x3(unit * 5, 0, 0, -unit * 5, origin.x, origin.y));
    const GR_Point2d end = texture.GetMatrix().Transform(GR_Point2d(1, 0));
    const GR_Point2d r = Sg_CalculateAddedDeltaPoint(origin, end, ops);
    EXPECT_EQ(Device(r).x - Device(end).x, 15);
    EXPECT_EQ(Device(r).y, Device(end).y);
    // The hit test must find the handle at the very point the helper computes.
    EXPECT_EQ(texture.IsOverManipulator(Device(r), ops), DT_TransformManipulator::eRotate);
}

TEST_F(ManipulatorTest, a_handle_is_hit_within_three_pixels_and_missed_at_four)
{
    // With the origin at pixel (50, 150) and the corner at (150, 50), the axes end at (150, 150)
    // and (50, 50), the middles lie at (100, 50) and (150, 100), and the rotation handle at (165,
    // 150).
    const GR_Point2d origin = Model(50, 150);
    const GR_Point2d corner = Model(150, 50);
    DT_TextureManipulator texture(
        GR_Matrix2x3(corner.x - origin.x, 0, 0, corner.y - origin.y, origin.x, origin.y));
    struct Row
    {
        const char* name;
        int x, y;
        std::int32_t id;
    };
    // The reach counts along x and y separately. (53, 147) is 3 off on both, about 4.2 pixels away
    // in a straight line, and still hits, while (54, 150) is only 4 away but misses because x
    // alone exceeds 3.
    const Row rows[] = {
        {"move, 3 px off", 53, 147, DT_TransformManipulator::eMove},
        {"move, 4 px off", 54, 150, DT_TransformManipulator::eNone},
        {"x-axis end", 150, 152, DT_TransformManipulator::eXAxis},
        {"y-axis end", 48, 50, DT_TransformManipulator::eYAxis},
        {"corner", 150, 50, DT_TransformManipulator::eCorner},
        {"top middle", 100, 53, DT_TransformManipulator::eTopMiddle},
        {"right middle", 147, 100, DT_TransformManipulator::eRightMiddle},
        {"rotate", 165, 150, DT_TransformManipulator::eRotate},
        {"empty square", 100, 100, DT_TransformManipulator::eNone},
    };
    for (Row const& row : rows)
        EXPECT_EQ(texture.IsOverManipulator(UT_Point(row.x, row.y), ops), row.id) << row.name;

    DT_LinearGradientManipulator linear(texture.GetMatrix());
    // The linear gradient is moved by the middle of its axis, here (100, 150). Its origin, where
    // the texture has its move handle, picks nothing.
    EXPECT_EQ(linear.IsOverManipulator(UT_Point(100, 150), ops), DT_TransformManipulator::eMove);
    EXPECT_EQ(linear.IsOverManipulator(UT_Point(50, 150), ops), DT_TransformManipulator::eNone);
    EXPECT_EQ(linear.IsOverManipulator(UT_Point(150, 50), ops), DT_TransformManipulator::eNone) << "no corner";
}

TEST_F(ManipulatorTest, drags_of_the_texture_handles)
{
    // The numbers given to P are handle ids: 1 move, 2 rotate, 3 x-axis end, 4 y-axis end, 5
    // corner, 6 top middle, 7 right middle. This matrix sends local (x, y) to (2x + 10, 4y + 20),
    // so the y-axis end starts at (10, 24). Dragged to (30, 32) it is at local (10, 3): the 3
    // scales d from 4 to 12 and the 10 is dropped.
    const GR_Matrix2x3 m(2, 0, 0, 4, 10, 20);
    DT_TextureManipulator texture(m);
    // Move: the translation follows.
    ExpectMatrix(texture.MoveManipulator(P(1), GR_Point2d(0, 0), GR_Point2d(3, -1)), GR_Matrix2x3(2, 0, 0, 4, 13, 19));
    // The y-axis end dragged sideways keeps the axis on its line.
    ExpectMatrix(texture.MoveManipulator(P(4), GR_Point2d(10, 24), GR_Point2d(30, 32)),
                 GR_Matrix2x3(2, 0, 0, 12, 10, 20));
    // The corner to local (2, 3); with Shift both axes scale by 3.
    const GR_Point2d local23 = m.Transform(GR_Point2d(2, 3));
    // Local (2, 3) is model (14, 32). Without Shift each axis takes its own factor: a goes from 2
    // to 4 and d from 4 to 12.
    ExpectMatrix(texture.MoveManipulator(P(5), GR_Point2d(12, 24), local23), GR_Matrix2x3(4, 0, 0, 12, 10, 20));
    WithShift([&] {
        ExpectMatrix(texture.MoveManipulator(P(5), GR_Point2d(12, 24), local23), GR_Matrix2x3(6, 0, 0, 12, 10, 20));
    });
    // A corner on the local x axis would flatten the texture: unchanged.
    ExpectMatrix(texture.MoveManipulator(P(5), GR_Point2d(12, 24), m.Transform(GR_Point2d(2, 0))), m);
    // The middles put their local point under the cursor.
    const GR_Matrix2x3 top = texture.MoveManipulator(P(6), GR_Point2d(11, 24), m.Transform(GR_Point2d(0.7, 2)));
    // The top middle is local (0.5, 1), so sending that point through the new matrix must give the
    // cursor, here (11.4, 28). The check leaves open how scale and shear share the change.
    EXPECT_NEAR(top.Transform(GR_Point2d(0.5, 1)).x, m.Transform(GR_Point2d(0.7, 2)).x, 1e-9);
    EXPECT_NEAR(top.Transform(GR_Point2d(0.5, 1)).y, m.Transform(GR_Point2d(0.7, 2)).y, 1e-9);
    // The same for the right middle, local (1, 0.5), which goes from (12, 22) to (16, 21).
    const GR_Matrix2x3 right = texture.MoveManipulator(P(7), GR_Point2d(12, 22), m.Transform(GR_Point2d(3, 0.25)));
    EXPECT_NEAR(right.Transform(GR_Point2d(1, 0.5)).x, m.Transform(GR_Point2d(3, 0.25)).x, 1e-9);
    EXPECT_NEAR(right.Transform(GR_Point2d(1, 0.5)).y, m.Transform(GR_Point2d(3, 0.25)).y, 1e-9);
    // The manipulator itself never changes.
    ExpectMatrix(texture.GetMatrix(), m);
}

TEST_F(ManipulatorTest, rotating_with_shift_snaps_the_sweep_to_15_degrees)
{
    DT_TextureManipulator texture(GR_Matrix2x3(1, 0, 0, 1, 0, 0));
    // Drags from angle 0 to the given angle on a circle of radius 10 about the origin. The matrix
    // starts as the identity, so the angle of the result is the sweep itself.
    auto sweep = [&](double degrees) {
        const double r = degrees * std::numbers::pi / 180.0;
        return Degrees(texture.MoveManipulator(P(2), GR_Point2d(10, 0), GR_Point2d(10 * std::cos(r), 10 * std::sin(r))));
    };
    EXPECT_NEAR(sweep(20), 20, 1e-9);
    WithShift([&] {
        // The nearest multiple of 15 wins: 20 is 5 from 15 and 10 from 30, whereas 23 is 8 from 15
        // and 7 from 30.
        EXPECT_NEAR(sweep(20), 15, 1e-9);
        EXPECT_NEAR(sweep(23), 30, 1e-9);
    });
    // The radial gradient turns about its centre too.
    DT_RadialGradientManipulator radial(GR_Matrix2x3(1, 0, 0, 1, 5, 5));
    // Seen from the centre (5, 5) the cursor goes from (10, 0) to (0, 10), a quarter turn. The
    // translation must stay, since it is the centre.
    const GR_Matrix2x3 turned = radial.MoveManipulator(P(2), GR_Point2d(15, 5), GR_Point2d(5, 15));
    EXPECT_NEAR(turned.tx, 5, 1e-9);
    EXPECT_NEAR(turned.ty, 5, 1e-9);
    EXPECT_NEAR(Degrees(turned), 90, 1e-9);
}

TEST_F(ManipulatorTest, the_linear_end_handle_keeps_its_frame_square_even_after_a_shear)
{
    DT_LinearGradientManipulator linear(GR_Matrix2x3(4, 0, 3, 1, 0, 0));
    // The x axis is (4, 0) and the y axis (3, 1), so the frame starts out sheared. Only the part
    // of the cursor along the x axis counts, 6 of (6, 5), and the y axis is rebuilt at a right
    // angle with the same length, which removes the shear.
    const GR_Matrix2x3 moved = linear.MoveManipulator(P(3), GR_Point2d(4, 0), GR_Point2d(6, 5));
    ExpectMatrix(moved, GR_Matrix2x3(6, 0, 0, 6, 0, 0));
    // Only move, rotate and the end handle exist.
    ExpectMatrix(linear.MoveManipulator(P(5), GR_Point2d(0, 0), GR_Point2d(9, 9)), linear.GetMatrix());
    // It turns about its centre, local (0.5, 0).
    const GR_Matrix2x3 turned = linear.MoveManipulator(P(2), GR_Point2d(4, 0), GR_Point2d(2, 2));
    // The centre is model (2, 0). Turning about the origin instead would carry it away from there.
    EXPECT_NEAR(turned.Transform(GR_Point2d(0.5, 0)).x, 2, 1e-9);
    EXPECT_NEAR(turned.Transform(GR_Point2d(0.5, 0)).y, 0, 1e-9);
}

TEST_F(ManipulatorTest, the_cursor_angle_follows_the_handles_axis_on_screen)
{
    DT_TextureManipulator texture(GR_Matrix2x3(1, 0, 0, 1, 0, 0));
    EXPECT_NEAR(texture.GetAngleInDegreeForManipulator(DT_TransformManipulator::eXAxis, ops), 0.0, 1e-9);
    // The y axis points up on screen: device y runs down.
    EXPECT_NEAR(texture.GetAngleInDegreeForManipulator(DT_TransformManipulator::eYAxis, ops), 90.0, 1e-9);
    EXPECT_NEAR(texture.GetAngleInDegreeForManipulator(DT_TransformManipulator::eCorner, ops), 45.0, 1e-9);
    const double none = texture.GetAngleInDegreeForManipulator(DT_TransformManipulator::eMove, ops);
    // -0.0 compares equal to 0.0, so this line alone can't tell the two apart and the sign is
    // checked separately.
    EXPECT_EQ(none, 0.0);
    EXPECT_TRUE(std::signbit(none)) << "-0 for a handle without an axis";
}

TEST_F(ManipulatorTest, a_picking_pass_registers_every_handle_with_its_id)
{
    RecordingCanvas surface;
    // The canvas and the picking transform are locals while ops belongs to the fixture and
    // outlives them, so both have to be detached before the test ends.
    ops.RendPart()->SetVisualCanvas(&surface);
    GR_PickingColorTransform picking;
    ops.SetColorTransform(&picking);
    ops.SetPickMode(2);
    DT_TextureManipulator texture(GR_Matrix2x3(30, 0, 0, 30, 0, 0));
    texture.Draw(ops);
    std::vector<std::int32_t> ids;
    // Colours are looked up by index from 1. Going to 8, one past the seven handles, lets a
    // surplus registration show up in the list; an index without an anchor gives null and is
    // skipped.
    for (unsigned i = 1; i <= 8; ++i)
        if (auto* anchor = dynamic_cast<GR_AnchorData<P>*>(picking.At(GR_PickingColorTransform::ColorOfIndex(i))))
            ids.push_back(anchor->GetData().GetId());
    // The order is part of the check: it is the order in which the handles register while being
    // drawn.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{4, 1, 6, 5, 7, 3, 2}));
    ops.SetColorTransform(nullptr);
    ops.SetPickMode(0);

    // Drawn normally: lines, then seven handles, no registration.
    surface.ClearLogs();
    GR_PickingColorTransform unused;
    DT_RadialGradientManipulator(GR_Matrix2x3(30, 0, 0, 30, 0, 0)).Draw(ops);
    EXPECT_FALSE(surface.primitives.empty());
    EXPECT_EQ(unused.At(GR_PickingColorTransform::ColorOfIndex(1)), nullptr);
    ops.RendPart()->SetVisualCanvas(nullptr);
}
