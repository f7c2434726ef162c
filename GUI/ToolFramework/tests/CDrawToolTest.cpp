/*
 * Checks the behaviour that drawing tools get from CDrawTool: the drag threshold, angle snapping,
 * world deltas, feature masks, cursors, canvas lookup and layer redraw. The fixture builds a new
 * rig before each test, and the tests call the base methods on the rig's brush or on small tools
 * derived on the spot. The rig also holds the manager, the view and the modifier keys, so a test
 * changes those first and then asks the tool, which reads them at the time of the call.
 */
#include "GUI/ToolFramework/CDrawTool.h"
#include "Service/UtilitiesSrv/UT_CommandError.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/CCanvas.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Tools/ToolRig.h"

#include <cmath>

#include <gtest/gtest.h>

#include <string>

namespace drawtool_tests {
using ToolTests::RecordingTool;
using ToolTests::ToolRig;

struct DrawToolTest : ::testing::Test
{
    void SetUp() override { rig.Build(); }
    RecordingTool& Brush() { return *rig.Tool(1, DT_DrawingToolManager::eBrushTool); }
    ToolRig rig;
};
} // namespace drawtool_tests
using namespace drawtool_tests;

TEST_F(DrawToolTest, the_drag_threshold_is_two_pixels_on_each_axis)
{
    RecordingTool& tool = Brush();
    tool.SetAnchor(UT_Point(10, 20));
    struct Row
    {
        int dx, dy;
        bool drag;
    };
    // The comparison is strict and made per axis: a delta of 2 is still a click, while 3 on one
    // axis alone is a drag. The (2, 2) rows rule out a radial test, because their length of about
    // 2.83 would exceed a radius of 2.
    const Row rows[] = {{2, 2, false}, {-2, -2, false}, {3, 0, true},   {-3, 0, true},
                        {0, 3, true},  {0, -3, true},   {2, -2, false}, {0, 0, false}};
    for (Row const& row : rows)
        EXPECT_EQ(tool.TestDelta(UT_Point(10 + row.dx, 20 + row.dy)), row.drag) << row.dx << "," << row.dy;
}

TEST_F(DrawToolTest, lines_are_constrained_to_the_nearest_fifteen_degrees)
{
    RecordingTool& tool = Brush();
    // Snapping keeps the length and turns the direction, then truncates towards zero. For (10, 3)
    // the length is 10.44, and at 15 degrees that gives (10.08, 2.70), hence (10, 2); the mirrored
    // row gives -10 where rounding down would give -11. A line without length has no direction and
    // comes back unchanged.
    struct Row
    {
        const char* name;
        UT_Point start, end, expected;
    };
    // Just over 7.5 degrees, and 7.4 degrees.
    const Row rows[] = {
        {"16.7 degrees", {0, 0}, {10, 3}, {10, 2}},
        {"163.3 degrees", {0, 0}, {-10, 3}, {-10, 2}},
        {"7.5 degrees snaps up", {0, 0}, {100000, 13166}, {97426, 26105}},
        {"7.4 degrees snaps down", {0, 0}, {100000, 12988}, {100839, 0}},
        {"no length", {5, 7}, {5, 7}, {5, 7}},
    };
    for (Row const& row : rows) {
        const UT_Point end = tool.ConstraintLineAt15degrees(row.start, row.end);
        EXPECT_EQ(end.x, row.expected.x) << row.name;
        EXPECT_EQ(end.y, row.expected.y) << row.name;
    }
}

TEST_F(DrawToolTest, the_world_delta_follows_shift_held_now)
{
    RecordingTool& tool = Brush();
    CGraphicOps& ops = rig.view.ops;
    tool.SetAnchor(UT_Point(0, 0));
    GR_Point2d a, b;
    ops.DeviceToModel(UT_Point(0, 0), a);
    ops.DeviceToModel(UT_Point(10, 3), b);
    const GR_Vector2d free = tool.GetWorldDelta(UT_Point(10, 3));
    EXPECT_NEAR(free.x, b.x - a.x, 1e-6);
    EXPECT_NEAR(free.y, b.y - a.y, 1e-6);

    // Shift is pressed after the anchor was set, so the snap has to come from the key state at the
    // call and not from the state at the press.
    rig.Hold(Qt::ShiftModifier);
    const GR_Vector2d snapped = tool.GetWorldDelta(UT_Point(10, 3));
    rig.Hold(0);
    GR_Point2d c;
    // The expected end stays fractional, about (10.08, 2.70). The whole pixels (10, 2) that
    // ConstraintLineAt15degrees returns would miss the 1e-6 tolerance once mapped to the model.
    GR_Point2d end(std::sqrt(109.0) * std::cos(M_PI / 12), std::sqrt(109.0) * std::sin(M_PI / 12));
    ops.DeviceToModel(end, c);
    EXPECT_NEAR(snapped.x, c.x - a.x, 1e-6);
    EXPECT_NEAR(snapped.y, c.y - a.y, 1e-6);
}

TEST_F(DrawToolTest, features_are_supported_only_as_a_whole_set)
{
    rig.specs.clear();
    // Overrides just what is needed to create an object, so the answers checked below are the
    // defaults of CDrawTool.
    struct Base : CDrawTool
    {
        using CDrawTool::CDrawTool;
        void ResetTool() override {}
        void Draw(CGraphicOps&) override {}
    };
    Base base(*rig.Manager().GetCurrentContext());
    ToolTests::ToolSpec select;
    select.features = 0x1F;
    RecordingTool selectTool(*rig.Manager().GetCurrentContext(), 19, select, rig.log);
    // Runs through all combinations of seven bits. A mask passes when no bit of it is missing from
    // the tool's set: 0x03 passes against 0x1F, 0x21 fails because of 0x20, and 0 asks for nothing
    // and so passes.
    for (int mask = 0; mask < 128; ++mask) {
        const auto f = CDrawTool::Feature(mask);
        EXPECT_EQ(base.IsSupportingFeature(f), mask == 0 || mask == 64) << mask;
        EXPECT_EQ(selectTool.IsSupportingFeature(f), (mask & 0x1F) == mask) << mask;
    }
    // Bit 1 is in the tool's own set and 64 in the base default, but the two sets are not merged,
    // so the pair is refused.
    EXPECT_FALSE(selectTool.IsSupportingFeature(CDrawTool::Feature(1 | 64)));
    EXPECT_FALSE(base.LockedDrawingAware());
    EXPECT_TRUE(base.toolNeedsCoalescing());
    EXPECT_EQ(base.GetClipboardFormat(), UT_String("Plimsy Vector 1.0"));
    EXPECT_EQ(base.GetCursor(UT_Point()), RM_CursorManagerInterface::eArrow);
}

TEST_F(DrawToolTest, the_tool_cursor_is_one_object_with_the_latest_kind)
{
    struct Changing : RecordingTool
    {
        using RecordingTool::RecordingTool;
        RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override { return kind; }
        RM_CursorManagerInterface::Cursor kind = RM_CursorManagerInterface::eLine;
    };
    Changing tool(*rig.Manager().GetCurrentContext(), 8, ToolTests::ToolSpec(), rig.log);
    UT_SharedPtr<DT_Cursor> first = tool.GetToolCursor(UT_Point());
    tool.kind = RM_CursorManagerInterface::eEraser;
    UT_SharedPtr<DT_Cursor> second = tool.GetToolCursor(UT_Point());
    // The cursor object is updated in place, so whoever still holds the first pointer sees the
    // eraser as well.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(second->GetWindowsCursor(), RM_CursorManagerInterface::eEraser);
}

TEST_F(DrawToolTest, the_canvas_of_a_context_without_a_view_is_refused)
{
    rig.Manager().SetDrawingView(nullptr);
    EXPECT_THROW(Brush().GetCanvas(), UT_CommandError);
    rig.Manager().SetDrawingView(&rig.view);
    EXPECT_EQ(Brush().GetCanvas(), &rig.view.canvas);
}

TEST_F(DrawToolTest, a_layer_being_drawn_redraws_the_canvas_objects_and_none_draws_nothing)
{
    struct Counter : CCanvasObj
    {
        void Draw(CGraphicOps&) override { ++(*draws); }
        int* draws = nullptr;
    };
    int draws = 0;
    auto* counter = new Counter;
    counter->draws = &draws;
    rig.view.canvas.AddCanvasObj(counter);
    RecordingTool& tool = Brush();
    // A null layer means nothing is being drawn: the call returns without drawing canvas objects
    // or touching the surface.
    tool.UpdateAndDrawLayerObject(nullptr);
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(rig.view.surface.calls.empty());

    drawing_test::OneLayer drawing;
    DT_ToolsSettings& settings = rig.Manager().GrabToolSettings();
    for (bool onTop : {true, false}) {
        draws = 0;
        settings.SetDrawOnTop(onTop);
        tool.UpdateAndDrawLayerObject(drawing.layer);
        // The list is drawn (whole, or under the layer), then from the
        // overlays' start, which here is the first object.
        EXPECT_EQ(draws, 2) << onTop;
    }
}
