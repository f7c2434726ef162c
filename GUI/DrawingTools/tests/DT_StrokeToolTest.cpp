/*
 * Drives the stroke tool and the cutter, which share one tool class, through whole gestures on the
 * rig. A stroke gesture must add one layer with a single undrawn stroke, while a cutter gesture
 * must split the zones already there without adding a layer. The fixture's message handler records
 * the boxes shown, so tests can tell when the user is informed. Layer and undo counts are taken
 * just before the gesture, after any ink has been laid.
 */
#include "GUI/DrawingTools/DT_StrokeTool.h"
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <utility>

using namespace drawing_tools_tests;

namespace {
// Compared as a whole with the text of the box, so a change of wording in the tool has to be made
// here too.
const char* const kHiddenStrokeMessage = "You have added a stroke to the drawing but it will not be visible unless you "
                                         "activate Show Strokes from the View menu.";

struct StrokeToolTest : DrawingToolsTest
{
    DT_StrokeTool* Pick(int id)
    {
        Select(id);
        return dynamic_cast<DT_StrokeTool*>(rig.Manager().GetDrawingTool());
    }
    // A brush stroke along y = 200 from x 100 to 300.
    void Ink()
    {
        Select(DT_DrawingToolManager::eBrushTool);
        Drag(100, 300, 200, 100);
        // Checks that there is ink to cut. An ASSERT in a helper returns from the helper only, not
        // from the test that called it.
        ASSERT_TRUE(Painted(*Drawing(), Model(200, 200)));
    }
    void ShowStrokes(bool show) { rig.Manager().GrabToolSettings().SetShowStrokes(show); }
    RecordingMessageHandler boxes;
};
} // namespace

TEST_F(StrokeToolTest, the_stroke_tool_adds_one_invisible_stroke_in_a_layer_of_its_own)
{
    ShowStrokes(true);
    CPenStyle pen;
    pen.m_colorId = ink;
    // The global pen is pointed at the local one, and the old pointer is kept to be put back.
    CPenStyle* previous = std::exchange(GR_GlobalPenStyleObservable.m_currentPenStyle, &pen);
    DT_StrokeTool* tool = Pick(DT_DrawingToolManager::eStrokeTool);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetCursor(UT_Point(0, 0)), RM_CursorManagerInterface::eStroke);
    GR_VectorDrawingObj* drawing = Drawing();
    const unsigned layers = drawing->GetLayerCount();
    const std::size_t entries = Undo().GetUndoCount();
    Drag(100, 120, 300, 200, 60);
    EXPECT_FALSE(tool->IsRecording());
    ASSERT_EQ(drawing->GetLayerCount(), layers + 1);
    GR_Layer* top = drawing->GetTopLayer();
    EXPECT_EQ(top->GetLayerType(), GR_Layer::LayerType(7));
    ASSERT_EQ(top->GetStrokeCount(), 1u);
    GR_VectorStroke* stroke = *top->GetStrokes().begin();
    EXPECT_EQ(int(stroke->GetLineStyle().GetLineType()), 2);
    EXPECT_EQ(stroke->GetLineStyle().GetColorID(), CM_ColorId_t(pen.m_colorId.GetValue()))
        << "the stroke takes the current pen's colour";
    GR_BezierPath2d const& path = stroke->GetPath();
    EXPECT_NEAR(path.GetPoint(0).x, Model(100, 120).x, 0.5);
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Stroke Tool"));
    EXPECT_TRUE(boxes.shown.empty()) << "strokes are shown: no message";
    // The pen is a local object, so the global pointer must stop naming it before the test
    // returns.
    GR_GlobalPenStyleObservable.m_currentPenStyle = previous;
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), layers);
}

TEST_F(StrokeToolTest, with_strokes_hidden_each_stroke_tells_the_user)
{
    ShowStrokes(false);
    ASSERT_NE(Pick(DT_DrawingToolManager::eStrokeTool), nullptr);
    Drag(100, 300, 150, 40);
    Drag(100, 300, 250, 40);
    // Two gestures, two boxes: the message comes with each stroke, not just the first.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eInformation);
    EXPECT_EQ(boxes.shown[0].text, UT_String(kHiddenStrokeMessage));
}

TEST_F(StrokeToolTest, a_click_adds_nothing)
{
    const struct
    {
        const char* name;
        int id;
    } rows[] = {{"stroke", DT_DrawingToolManager::eStrokeTool}, {"cutter", DT_DrawingToolManager::eCutterTool}};
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(Pick(row.id), nullptr);
        const unsigned layers = Drawing()->GetLayerCount();
        const std::size_t entries = Undo().GetUndoCount();
        ASSERT_TRUE(rig.Down(150, 150));
        ASSERT_TRUE(rig.Up(150, 150));
        EXPECT_EQ(Drawing()->GetLayerCount(), layers);
        EXPECT_EQ(Undo().GetUndoCount(), entries);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(StrokeToolTest, the_cutter_cuts_the_ink_along_the_gesture_as_one_step)
{
    Ink();
    GR_VectorDrawingObj& drawing = *Drawing();
    // The two probes lie on the ink at y = 200, 40 device units to each side of x = 200, where the
    // cut will run.
    const GR_Point2d left = Model(160, 200);
    const GR_Point2d right = Model(240, 200);
    // Zones are compared by pointer: the same contour for both points means the ink between them
    // is unbroken.
    ASSERT_EQ(drawing.FindContainingContour(left), drawing.FindContainingContour(right)) << "one zone before";
    DT_StrokeTool* cutter = Pick(DT_DrawingToolManager::eCutterTool);
    ASSERT_NE(cutter, nullptr);
    EXPECT_EQ(cutter->GetCursor(UT_Point(0, 0)), RM_CursorManagerInterface::eCutter);
    const unsigned layers = drawing.GetLayerCount();
    const std::size_t entries = Undo().GetUndoCount();
    // The gesture runs straight down at x = 200 from y = 120 to 280, so it starts above the ink,
    // crosses it and ends below.
    Drag(200, 120, 200, 280, 80);
    EXPECT_EQ(drawing.GetLayerCount(), layers) << "the cut adds no layer";
    // Both halves must keep their paint. Without these two checks, a cut that erased one side
    // would also give different contours.
    EXPECT_TRUE(Painted(drawing, left));
    EXPECT_TRUE(Painted(drawing, right));
    EXPECT_NE(drawing.FindContainingContour(left), drawing.FindContainingContour(right)) << "cut in two";
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Cu&t Drawing Object"));
    ASSERT_TRUE(Undo().Undo());
    // The contours are looked up again after the undo, and one zone for both points shows that the
    // halves are joined.
    EXPECT_EQ(Drawing()->FindContainingContour(Model(160, 200)), Drawing()->FindContainingContour(Model(240, 200)));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(StrokeToolTest, the_cutter_over_an_empty_cell_changes_nothing)
{
    // Moves to a cell without a drawing, where the cutter has nothing to cut and must not create
    // one.
    rig.SelectLevel("Ink", 5);
    ASSERT_NE(Pick(DT_DrawingToolManager::eCutterTool), nullptr);
    const std::size_t entries = Undo().GetUndoCount();
    Drag(100, 300, 200, 60);
    EXPECT_EQ(rig.Manager().GetCurrentDrawing(), nullptr) << "no drawing is made";
    EXPECT_EQ(Undo().GetUndoCount(), entries);
}
