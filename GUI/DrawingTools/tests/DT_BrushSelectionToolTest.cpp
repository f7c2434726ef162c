/*
 * Drives the eraser and the hidden selection brush through the tool manager of a shared rig and
 * judges them by what stays painted and by the undo count. A test first lays ink with the brush
 * where it needs some, then selects the tool under test and drags or clicks. Sampling single
 * points of the drawing tells cut ink from uncut, and counting undo entries tells whether a
 * gesture made one step or none.
 */
#include "GUI/DrawingTools/DT_BrushSelectionTool.h"
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_PenStyleManager.h"
#include "Service/Drawing/GR_PenStyleObservable.h"

#include <gtest/gtest.h>

using namespace drawing_tools_tests;

namespace {
struct EraserTest : DrawingToolsTest
{
    // A brush stroke along y = 200 from x 100 to 300.
    void Ink()
    {
        Select(DT_DrawingToolManager::eBrushTool);
        Drag(100, 300, 200, 100);
        ASSERT_TRUE(Painted(*Drawing(), Model(200, 200)));
    }
    DT_BrushSelectionTool* Eraser()
    {
        // Selecting comes first because the cast looks at the manager's current tool; it gives
        // null for a tool of another class. Call this after Ink(), which selects the brush.
        Select(DT_DrawingToolManager::eEraserTool);
        return dynamic_cast<DT_BrushSelectionTool*>(rig.Manager().GetDrawingTool());
    }
};
} // namespace

TEST_F(EraserTest, a_stroke_across_ink_cuts_it_in_two_as_one_step)
{
    Ink();
    ASSERT_NE(Eraser(), nullptr);
    const std::size_t entries = Undo().GetUndoCount();
    Drag(200, 120, 200, 280, 80);
    GR_VectorDrawingObj& drawing = *Drawing();
    EXPECT_FALSE(Painted(drawing, Model(200, 200))) << "the middle is gone";
    EXPECT_TRUE(Painted(drawing, Model(120, 200)));
    EXPECT_TRUE(Painted(drawing, Model(280, 200)));
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Eraser Tool"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(Painted(*Drawing(), Model(200, 200)));
}

TEST_F(EraserTest, a_click_erases_one_dot)
{
    Ink();
    ASSERT_NE(Eraser(), nullptr);
    ASSERT_TRUE(rig.Down(200, 200, 1.0f));
    ASSERT_TRUE(rig.Up(200, 200));
    EXPECT_FALSE(Painted(*Drawing(), Model(200, 200)));
    EXPECT_TRUE(Painted(*Drawing(), Model(140, 200)));
}

TEST_F(EraserTest, without_a_drawing_nothing_is_erased_or_made)
{
    // Frame 5 of the level has no drawing. The brush makes one in such a cell; the eraser must
    // leave the cell and the undo list alone.
    rig.SelectLevel("Ink", 5);
    ASSERT_NE(Eraser(), nullptr);
    const std::size_t entries = Undo().GetUndoCount();
    Drag(100, 200, 100, 30);
    EXPECT_EQ(rig.Manager().GetCurrentDrawing(), nullptr);
    EXPECT_EQ(Undo().GetUndoCount(), entries);
}

TEST_F(EraserTest, the_live_colour_is_what_the_view_shows_behind_the_drawing)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    rig.Project().GetCurrentDopeSheet()->SetBackgroundColor(VS_RGBA(10, 20, 30, 40));
    preferences->useSceneBGColor = false;
    EXPECT_EQ(DT_BrushSelectionTool::EraserColor(), VS_RGBA(10, 20, 30, 40));
    preferences->useSceneBGColor = true;
    // The preference carries no alpha: 0x405060 comes back as 0x40, 0x50, 0x60 with 255 added,
    // while the scene's own colour above keeps its 40.
    preferences->drawingViewBGColor = 0x405060;
    EXPECT_EQ(DT_BrushSelectionTool::EraserColor(), VS_RGBA(0x40, 0x50, 0x60, 255));
}

TEST_F(EraserTest, the_hidden_brush_selection_never_changes_the_drawing)
{
    Ink();
    Select(DT_DrawingToolManager::eBrushSelectionTool);
    auto* tool = dynamic_cast<DT_BrushSelectionTool*>(rig.Manager().GetDrawingTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetBrushType(), DT_BrushSelectionTool::eSelection);
    const std::size_t entries = Undo().GetUndoCount();
    // The same path that cuts the ink with the eraser; here the point in the middle must stay
    // painted.
    Drag(200, 120, 200, 280, 40);
    EXPECT_TRUE(Painted(*Drawing(), Model(200, 200)));
    EXPECT_EQ(Undo().GetUndoCount(), entries);
    EXPECT_EQ(tool->GetCursor(UT_Point(0, 0)), RM_CursorManagerInterface::eInk);
}

TEST_F(EraserTest, switching_from_the_eraser_gives_the_brush_pen_back)
{
    // The pens as start-up sets them: the brush's is current.
    GR_GlobalPenStyleManager.InitPenStyles();
    ASSERT_TRUE(GR_GlobalPenStyleManager.IsBrushMode());
    ASSERT_NE(Eraser(), nullptr);
    EXPECT_FALSE(GR_GlobalPenStyleManager.IsBrushMode()) << "the eraser draws with the eraser pen";
    EXPECT_EQ(GR_GlobalPenStyleObservable.m_currentPenStyle, &GR_GlobalPenStyleManager.GetEraserPen());
    Select(DT_DrawingToolManager::eBrushTool);
    EXPECT_TRUE(GR_GlobalPenStyleManager.IsBrushMode());
    EXPECT_EQ(GR_GlobalPenStyleObservable.m_currentPenStyle, &GR_GlobalPenStyleManager.GetBrushPen());
    // The observable is global, so the pointer is cleared instead of being left on the brush pen
    // for later tests.
    GR_GlobalPenStyleObservable.m_currentPenStyle = nullptr;
}
