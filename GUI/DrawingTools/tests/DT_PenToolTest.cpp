/*
 * Drives the pencil tool through simulated presses, moves and releases, then checks what reaches
 * the drawing and the undo list. The fixture selects the tool afresh for each test and keeps a
 * pointer to it, so tests can also query the tool directly. Layer and undo counts are compared
 * with values read before the gesture, so no test relies on how many exist at the start.
 */
#include "GUI/DrawingTools/DT_PenTool.h"
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorStroke.h"

#include <gtest/gtest.h>

using namespace drawing_tools_tests;

namespace {
struct PenTest : DrawingToolsTest
{
    void SetUp() override
    {
        DrawingToolsTest::SetUp();
        Select(DT_DrawingToolManager::ePencilTool);
        // The cast gives null if the manager's current tool is of another type; the fatal assert
        // then keeps the test body from running with a null pointer.
        pencil = dynamic_cast<DT_PenTool*>(rig.Manager().GetDrawingTool());
        ASSERT_NE(pencil, nullptr);
    }
    DT_PenTool* pencil = nullptr;
};
} // namespace

TEST_F(PenTest, a_drag_adds_one_line_in_a_new_top_layer_as_one_step)
{
    GR_VectorDrawingObj* drawing = Drawing();
    const unsigned layers = drawing->GetLayerCount();
    const std::size_t entries = Undo().GetUndoCount();
    Drag(100, 120, 300, 180, 60);
    ASSERT_EQ(drawing->GetLayerCount(), layers + 1);
    GR_Layer* top = drawing->GetTopLayer();
    EXPECT_EQ(top->GetLayerType(), GR_Layer::LayerType(3));
    // Must be fatal: the next line dereferences begin(), which is invalid on an empty stroke list.
    ASSERT_EQ(top->GetStrokeCount(), 1u);
    GR_VectorStroke* line = *top->GetStrokes().begin();
    EXPECT_EQ(int(line->GetLineStyle().GetLineType()), 4);
    EXPECT_FLOAT_EQ(line->GetLineStyle().GetThickness(), 12.0f);
    EXPECT_EQ(line->GetLineStyle().GetColorID(), ink);
    // The fitted line runs from the press to the release.
    GR_BezierPath2d const& path = line->GetPath();
    EXPECT_NEAR(path.GetPoint(0).x, Model(100, 120).x, 0.01);
    EXPECT_NEAR(path.GetPoint(path.GetPointCount() - 1).x, Model(300, 180).x, 0.01);
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Pencil Tool"));
    // A single undo has to bring the layer count back, so the new layer and its line share one
    // entry.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), layers);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(drawing->GetLayerCount(), layers + 1);
}

TEST_F(PenTest, a_pen_without_width_draws_undrawn_lines)
{
    // Set before the drag; with a maximum of 0 the line type is 2 instead of 4.
    rig.Manager().GetCurrentContext()->GetPenStyle().m_maximum = 0;
    Drag(100, 300, 150, 40);
    GR_VectorStroke* line = *Drawing()->GetTopLayer()->GetStrokes().begin();
    EXPECT_EQ(int(line->GetLineStyle().GetLineType()), 2);
}

TEST_F(PenTest, a_click_adds_nothing_and_leaves_no_step)
{
    GR_VectorDrawingObj* drawing = Drawing();
    const unsigned layers = drawing->GetLayerCount();
    const std::size_t entries = Undo().GetUndoCount();
    ASSERT_TRUE(rig.Down(150, 150));
    rig.Move({{150, 150}});
    ASSERT_TRUE(rig.Up(150, 150));
    EXPECT_EQ(drawing->GetLayerCount(), layers);
    EXPECT_EQ(Undo().GetUndoCount(), entries);
    // The release must also leave the tool holding no points from the click.
    EXPECT_EQ(pencil->GetPointCount(), 0u);
}

TEST_F(PenTest, the_fitting_tolerance_never_falls_below_one_unit)
{
    CGraphicOps near;
    // Zoomed far in: 200 pixels a unit.
    near.SetWindowCoord(UT_Rect(0, 0, 399, 399));
    near.SetProjectionMatrix(VS_Matrix().OrthoMatrix(-1, 1, 1, -1, -1, 1));
    EXPECT_DOUBLE_EQ(pencil->FittingTolerance(near), 1.0);
    CGraphicOps far;
    far.SetWindowCoord(UT_Rect(0, 0, 399, 399));
    // 2000 units across 400 pixels is 5 units a pixel, coarse enough to lift the tolerance above
    // its floor of 1.0.
    far.SetProjectionMatrix(VS_Matrix().OrthoMatrix(-1000, 1000, 1000, -1000, -1, 1));
    EXPECT_GT(pencil->FittingTolerance(far), 1.0);
    EXPECT_EQ(pencil->GetCursor(UT_Point(0, 0)), RM_CursorManagerInterface::eStroke);
}
