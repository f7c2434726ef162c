/*
 * Checks the rectangle, ellipse and line tools, from the corner arithmetic and exact path points
 * up to whole drags that commit a layer. Tests pick a tool through the manager, set the held
 * modifiers on the rig, and send press, move and release in device coordinates. Model turns a
 * device point into drawing coordinates through the current view, which is how expected path
 * points are worked out. Modifiers are state that lasts until Hold(0).
 */
#include "GUI/DrawingTools/DT_RectTool.h"
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorStroke.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drawing_tools_tests;

namespace {
struct ShapeTest : DrawingToolsTest
{
    template <class Tool>
    Tool* Pick(int id)
    {
        // Selecting comes first, as the manager hands out its current tool. The result is null if
        // that tool is not of the asked type.
        Select(id);
        return dynamic_cast<Tool*>(rig.Manager().GetDrawingTool());
    }
    // Runs also when an ASSERT ends a test early, so a modifier that was still held is released.
    void TearDown() override { rig.Hold(0); }
};

// The drag's start and end go in, and p1 and p2 are the corners expected back: p1 holds the larger
// coordinates in these rows, p2 the smaller.
struct CornerRow
{
    const char* name;
    int modifiers;
    UT_Point start, end;
    UT_Point p1, p2;
};
} // namespace

TEST_F(ShapeTest, the_corners_follow_shift_and_option)
{
    DT_RectTool* rect = Pick<DT_RectTool>(DT_DrawingToolManager::eRectangleTool);
    ASSERT_NE(rect, nullptr);
    // Shift takes the longer side for both: the drag spans 30 by 10, so the far corner moves from
    // (40, 20) to (40, 40). Option takes the start as the centre: from (50, 50) to (60, 70) is
    // (10, 20), and the same step the other way gives (40, 30).
    const CornerRow rows[] = {
        {"plain", 0, {10, 10}, {40, 20}, {40, 20}, {10, 10}},
        {"shift squares", Qt::ShiftModifier, {10, 10}, {40, 20}, {40, 40}, {10, 10}},
        {"option centres", Qt::AltModifier, {50, 50}, {60, 70}, {60, 70}, {40, 30}},
    };
    for (CornerRow const& row : rows) {
        SCOPED_TRACE(row.name);
        rig.Hold(row.modifiers);
        // The two points are changed in place, so the call works on copies of the row's values.
        UT_Point p1 = row.start;
        UT_Point p2 = row.end;
        rect->FindTopLeftBottomRightPt(p1, p2);
        EXPECT_EQ(p1, row.p1);
        EXPECT_EQ(p2, row.p2);
    }
    rig.Hold(0);
}

TEST_F(ShapeTest, the_paths_have_their_exact_points)
{
    DT_RectTool* rect = Pick<DT_RectTool>(DT_DrawingToolManager::eRectangleTool);
    ASSERT_TRUE(rig.Down(0, 0));
    rect->CalcBezierPath(UT_Point(40, 40), UT_Point(10, 10), 0);
    // Four corners and the first one again to close the path, each of them a knot.
    ASSERT_EQ(rect->GetPath()->GetPointCount(), 5u);
    EXPECT_EQ(rect->GetPath()->GetKnotCount(), 5u);
    EXPECT_EQ(rect->GetPath()->GetPoint(0), rect->GetPath()->GetPoint(4));
    rect->CalcBezierPath(UT_Point(40, 40), UT_Point(10, 10), 2);
    // Nine knots make eight segments, four straight sides and four curved corners. A side adds one
    // point and a corner three, two handles and its end: 1 + 4 + 12 = 17.
    EXPECT_EQ(rect->GetPath()->GetPointCount(), 17u);
    EXPECT_EQ(rect->GetPath()->GetKnotCount(), 9u);
    ASSERT_TRUE(rig.Up(0, 0));

    CEllipseTool* ellipse = Pick<CEllipseTool>(DT_DrawingToolManager::eEllipseTool);
    ASSERT_NE(ellipse, nullptr);
    ASSERT_TRUE(rig.Down(0, 0));
    ellipse->CalcBezierPath(UT_Point(5, 5), UT_Point(0, 0), 0);
    GR_BezierPath2d const& path = *ellipse->GetPath();
    // Four curves of three points each after the starting point: 1 + 4 * 3 = 13, with five knots.
    ASSERT_EQ(path.GetPointCount(), 13u);
    EXPECT_EQ(path.GetKnotCount(), 5u);
    // Centred on device (2, 2): the top point sits above it.
    EXPECT_NEAR(path.GetPoint(0).x, Model(2, 0).x, 1e-5);
    // The handle is k times the horizontal diameter from the top point.
    const GR_Vector2d diameter = Model(5, 2) - Model(0, 2);
    // This share of the diameter is 0.5523 of the radius, the usual handle length for a quarter of
    // a circle drawn as one cubic curve.
    EXPECT_NEAR(path.GetPoint(1).x - path.GetPoint(0).x, 0.2761423749154 * diameter.x, 1e-5);
    ASSERT_TRUE(rig.Up(0, 0));
}

TEST_F(ShapeTest, a_drag_commits_a_shape_layer_of_each_tool_type)
{
    struct Row
    {
        int id;
        int type;
        const char* label;
    };
    const Row rows[] = {{DT_DrawingToolManager::eRectangleTool, 4, "Rectangle Tool"},
                        {DT_DrawingToolManager::eEllipseTool, 5, "Ellipse Tool"},
                        {DT_DrawingToolManager::eLineTool, 10, "Line Tool"}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.label);
        Select(row.id);
        GR_VectorDrawingObj* drawing = Drawing();
        const unsigned layers = drawing->GetLayerCount();
        ASSERT_TRUE(rig.Down(100, 100));
        rig.Move({{150, 130}, {200, 160}});
        ASSERT_TRUE(rig.Up(200, 160));
        ASSERT_EQ(drawing->GetLayerCount(), layers + 1);
        GR_Layer* top = drawing->GetTopLayer();
        EXPECT_EQ(int(top->GetLayerType()), row.type);
        ASSERT_GE(top->GetStrokeCount(), 1u);
        GR_VectorStroke* stroke = *top->GetStrokes().begin();
        EXPECT_EQ(int(stroke->GetLineStyle().GetLineType()), 4);
        EXPECT_TRUE(stroke->GetLineStyle().GetFlag());
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String(row.label));
        // Undoing the shape also puts the layer count back for the next tool in the table.
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(drawing->GetLayerCount(), layers);
    }
}

TEST_F(ShapeTest, a_click_creates_nothing_and_leaves_no_undo_step)
{
    for (int id : {int(DT_DrawingToolManager::eRectangleTool), int(DT_DrawingToolManager::eLineTool)}) {
        Select(id);
        const unsigned layers = Drawing()->GetLayerCount();
        const std::size_t entries = Undo().GetUndoCount();
        ASSERT_TRUE(rig.Down(120, 120));
        ASSERT_TRUE(rig.Up(120, 120));
        EXPECT_EQ(Drawing()->GetLayerCount(), layers);
        EXPECT_EQ(Undo().GetUndoCount(), entries);
    }
}

TEST_F(ShapeTest, shift_pressed_mid_drag_squares_the_preview_at_once)
{
    DT_RectTool* rect = Pick<DT_RectTool>(DT_DrawingToolManager::eRectangleTool);
    ASSERT_TRUE(rig.Down(10, 10));
    rig.Move({{40, 20}});
    const GR_Point2d before = rect->GetPath()->GetPoint(0);
    rig.Hold(Qt::ShiftModifier);
    // No mouse move follows the key press, so the preview has to be computed again from the key
    // event alone.
    rig.Key(Qt::Key_Shift);
    const GR_Point2d squared = rect->GetPath()->GetPoint(0);
    // Point 0 is the far corner: its height goes from device 20 to 40, as the drag is 30 wide.
    EXPECT_NEAR(squared.y, Model(40, 40).y, 1e-4);
    rig.Hold(0);
    rig.KeyUp(Qt::Key_Shift);
    EXPECT_EQ(rect->GetPath()->GetPoint(0), before);
    ASSERT_TRUE(rig.Up(40, 20));
}

TEST_F(ShapeTest, option_chains_a_line_from_the_end_of_the_last)
{
    CLineTool* line = Pick<CLineTool>(DT_DrawingToolManager::eLineTool);
    ASSERT_NE(line, nullptr);
    // The first drag ignores Option.
    rig.Hold(Qt::AltModifier);
    ASSERT_TRUE(rig.Down(100, 100));
    EXPECT_EQ(line->GetStart(), UT_Point(100, 100));
    rig.Move({{150, 150}});
    ASSERT_TRUE(rig.Up(150, 150));
    ASSERT_TRUE(rig.Down(200, 200));
    // The press was at (200, 200), but with Option held the line starts where the last one ended.
    EXPECT_EQ(line->GetStart(), UT_Point(150, 150));
    rig.Move({{180, 120}});
    ASSERT_TRUE(rig.Up(180, 120));
    rig.Hold(0);
    GR_VectorStroke* stroke = *Drawing()->GetTopLayer()->GetStrokes().begin();
    EXPECT_NEAR(stroke->GetPath().GetPoint(0).x, Model(150, 150).x, 1e-3);
    EXPECT_NEAR(stroke->GetPath().GetPoint(1).x, Model(180, 120).x, 1e-3);
}

// Escape, a tool switch or a scene notice resets a tool in the middle of its
// drag: the overlay pass the press opened is closed with it.
TEST_F(ShapeTest, a_reset_in_the_middle_of_a_drag_closes_the_overlay_pass)
{
    rig.view.surface.SetOverlayCopy(true);
    for (int id : {int(DT_DrawingToolManager::eRectangleTool), int(DT_DrawingToolManager::eEllipseTool),
                   int(DT_DrawingToolManager::eLineTool), int(DT_DrawingToolManager::eStrokeTool)}) {
        SCOPED_TRACE(id);
        Select(id);
        ASSERT_TRUE(rig.Down(100, 100));
        rig.Move({{140, 130}});
        // Makes sure the drag did open the pass; otherwise finding it closed after the reset would
        // prove nothing.
        ASSERT_TRUE(rig.view.canvas.IsOverlayOpen());
        rig.Manager().ResetCurrentTool();
        EXPECT_FALSE(rig.view.canvas.IsOverlayOpen());
        // The button still comes up after the reset, and that late release must not leave a pass
        // open either.
        ASSERT_TRUE(rig.Up(140, 130));
        EXPECT_FALSE(rig.view.canvas.IsOverlayOpen());
    }
    rig.view.surface.SetOverlayCopy(false);
}

// A line chained with Option after the view was zoomed starts where the last
// line ended in the drawing, not at the old device point.
TEST_F(ShapeTest, a_chained_line_starts_at_the_last_end_in_the_drawing_after_a_zoom)
{
    CLineTool* line = Pick<CLineTool>(DT_DrawingToolManager::eLineTool);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(rig.Down(100, 100));
    rig.Move({{150, 150}});
    ASSERT_TRUE(rig.Up(150, 150));
    // Taken before the zoom, since the same device point gives another place in the drawing once
    // the view matrix changes.
    const GR_Point2d end = Model(150, 150);
    // Zoomed in twice about the view's corner.
    CGraphicOps& ops = rig.view.ops;
    VS_Matrix zoom = ops.GetViewMatrix();
    zoom.Scale(2.0f, 2.0f, 1.0f);
    ops.SetViewMatrix(zoom);
    ASSERT_GT(std::abs(Model(150, 150).x - end.x), 1.0) << "the zoom moved the device point";
    rig.Hold(Qt::AltModifier);
    ASSERT_TRUE(rig.Down(300, 300));
    rig.Move({{320, 250}});
    ASSERT_TRUE(rig.Up(320, 250));
    rig.Hold(0);
    GR_VectorStroke* stroke = *Drawing()->GetTopLayer()->GetStrokes().begin();
    EXPECT_NEAR(stroke->GetPath().GetPoint(0).x, end.x, 1e-3);
    EXPECT_NEAR(stroke->GetPath().GetPoint(0).y, end.y, 1e-3);
}
