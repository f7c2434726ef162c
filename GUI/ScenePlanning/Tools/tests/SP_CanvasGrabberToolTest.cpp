/*
 * Checks panning and zooming of a scene view with a fake top view of 400 x 300 pixels and a
 * manager that has no project. Presses, moves and releases go to the tools directly or through the
 * manager, and the result is read from the view's offset and zoom level. Those values reach the
 * pixel mapping only when the graphics are set up again, so tests that convert a pixel after a
 * change refresh first. Redraw requests are followed through a shared text log, and the zoom
 * outline through a recording canvas.
 */
#include "GUI/ScenePlanning/Tools/SP_CanvasGrabberTool.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"

#include <gtest/gtest.h>

#include <Qt>

#include <string>
#include <vector>

using ScenePlanningTests::FakeSceneView;
using Manager = SP_ScenePlanningToolManager;

namespace {

// A manager without a project over a top view of 400 x 300 pixels.
class GrabberZoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        top.UseGraphics(400, 300);
        manager.SetTopView(&top);
        manager.SetCurrentView(&top);
    }

    SP_ToolContext& Context() { return manager.GetToolContext(); }
    VL_View& View() { return *top.GetViewParameters(); }
    // The answer depends on the view state last loaded into the graphics, so the same pixel gives
    // another point once the view has been panned or zoomed and refreshed.
    GR_Point2d Unzoomed(UT_Point const& p)
    {
        GR_Point2d out;
        top.GetGrOps()->DeviceToUnzoomedNormalizedDevice(GR_Point2d(p.x, p.y), out);
        return out;
    }
    void Refresh() { View().SetupGraphicOps(*top.GetGrOps(), 0); }

    // The log comes before the view that receives it, and the view before the manager that points
    // to it, so that destruction in reverse order leaves no dangling reference.
    std::vector<std::string> log;
    FakeSceneView top{"top", 3, log};
    Manager manager{nullptr, nullptr};
    PL_Keyboard::Flags none{false};
};

PL_Keyboard::Flags Option()
{
    return PL_Keyboard::Flags(int(Qt::AltModifier));
}

} // namespace

TEST_F(GrabberZoomTest, the_table_holds_the_grabber_under_9_and_the_zoom_tool_under_10)
{
    EXPECT_NE(dynamic_cast<SP_CanvasGrabberTool*>(manager.GetTool(Manager::eGrabberTool)), nullptr);
    EXPECT_NE(dynamic_cast<SP_CanvasZoomTool*>(manager.GetTool(Manager::eZoomTool)), nullptr);
    manager.OnSceneGrabberTool();
    EXPECT_EQ(manager.GetCurrentToolID(), Manager::eGrabberTool);
    manager.OnSceneZoomTool();
    EXPECT_EQ(manager.GetCurrentToolID(), Manager::eZoomTool);
}

TEST_F(GrabberZoomTest, the_grabber_pans_with_the_last_point_of_each_batch_from_the_grabbed_point)
{
    SP_CanvasGrabberTool grabber;
    EXPECT_EQ(grabber.GetInteractiveCursor(Context(), UT_Point(0, 0)), 12);
    const UT_Point press(100, 100);
    const GR_Point2d anchor = Unzoomed(press);
    grabber.OnLButtonDown(Context(), none, press, 1.0f);
    EXPECT_TRUE(grabber.InInteractiveMode());
    EXPECT_EQ(grabber.GetInteractiveCursor(Context(), press), 11);

    // Both points arrive in one move, and only the last one counts: the offset is measured from
    // the pressed point to (140,120), and the log shows a single invalidation for the whole batch.
    const UT_Point batch[] = {UT_Point(110, 100), UT_Point(140, 120)};
    const GR_Point2d target = Unzoomed(batch[1]);
    grabber.OnMouseMove(Context(), none, batch, nullptr, 2);
    EXPECT_NEAR(View().GetViewOffset().x, target.x - anchor.x, 1e-9);
    EXPECT_NEAR(View().GetViewOffset().y, target.y - anchor.y, 1e-9);
    EXPECT_EQ(log, (std::vector<std::string>{"top:validate", "top:invalidate"}));

    // Once the new offset is loaded, the cursor's pixel must map to the anchor, since target minus
    // (target minus anchor) is the anchor.
    Refresh();
    EXPECT_NEAR(Unzoomed(batch[1]).x, target.x - (target.x - anchor.x), 1e-6)
        << "the grabbed point now lies under the cursor";

    grabber.OnLButtonUp(Context(), none, batch[1]);
    EXPECT_FALSE(grabber.InInteractiveMode());
    EXPECT_EQ(grabber.GetInteractiveCursor(Context(), press), 12);
}

TEST_F(GrabberZoomTest, the_grabber_handles_every_key_and_arrows_move_a_quarter_unit)
{
    SP_CanvasGrabberTool grabber;
    // The signs are those of the view offset: Up lowers y and Left raises x. Right and Down then
    // cancel both, which brings the offset back to zero.
    EXPECT_TRUE(grabber.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Up), false));
    EXPECT_NEAR(View().GetViewOffset().y, -0.25, 1e-12);
    EXPECT_TRUE(grabber.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Left), false));
    EXPECT_NEAR(View().GetViewOffset().x, 0.25, 1e-12);
    EXPECT_TRUE(grabber.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Right), false));
    EXPECT_TRUE(grabber.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Down), false));
    EXPECT_NEAR(View().GetViewOffset().x, 0.0, 1e-12);
    EXPECT_NEAR(View().GetViewOffset().y, 0.0, 1e-12);
    // A key without a meaning for the grabber is still reported as handled.
    EXPECT_TRUE(grabber.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_A), false));
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(GrabberZoomTest, a_click_zooms_in_one_step_about_the_click_point)
{
    SP_CanvasZoomTool zoom;
    const UT_Point point(300, 80);
    const GR_Point2d before = Unzoomed(point);
    zoom.OnLButtonDown(Context(), none, point, 1.0f);
    EXPECT_TRUE(zoom.InInteractiveMode());
    EXPECT_TRUE(zoom.HasRectRecorder());
    zoom.OnLButtonUp(Context(), none, point);
    EXPECT_FALSE(zoom.InInteractiveMode());
    EXPECT_FALSE(zoom.HasRectRecorder());
    EXPECT_EQ(View().GetViewPoint().zoom, 1);
    // Without the refresh the pixel would be converted with the old mapping, and the comparison
    // would pass even if the click point had moved.
    Refresh();
    EXPECT_NEAR(Unzoomed(point).x, before.x, 1e-5);
    EXPECT_NEAR(Unzoomed(point).y, before.y, 1e-5);
    EXPECT_EQ(log, (std::vector<std::string>{"top:validate"}));
}

TEST_F(GrabberZoomTest, an_option_click_zooms_out_at_press_and_the_release_does_nothing_more)
{
    SP_CanvasZoomTool zoom;
    zoom.OnLButtonDown(Context(), Option(), UT_Point(200, 150), 1.0f);
    EXPECT_EQ(View().GetViewPoint().zoom, -1);
    // The press has already done the zoom and starts no rectangle; the flag tells the release to
    // leave the level alone and is cleared by it.
    EXPECT_TRUE(zoom.IsZoomedOutAtPress());
    EXPECT_FALSE(zoom.HasRectRecorder());
    zoom.OnLButtonUp(Context(), Option(), UT_Point(200, 150));
    EXPECT_EQ(View().GetViewPoint().zoom, -1);
    EXPECT_FALSE(zoom.IsZoomedOutAtPress());
}

TEST_F(GrabberZoomTest, a_drag_of_24_pixels_is_a_click_and_25_makes_a_rubber_band)
{
    SP_CanvasZoomTool zoom;
    zoom.OnLButtonDown(Context(), none, UT_Point(100, 100), 1.0f);
    // Both axes move by 24 pixels, about 34 along the diagonal, and it still counts as a click:
    // the limit applies to each axis and not to the distance.
    zoom.OnLButtonUp(Context(), Option(), UT_Point(124, 76));
    EXPECT_EQ(View().GetViewPoint().zoom, -1) << "option at release zooms a click out";

    // The first half left the level at -1, so level, position and mapping are reset before the
    // second drag.
    View().SetZoomLevel(0);
    View().ResetViewPosition();
    Refresh();
    zoom.OnLButtonDown(Context(), none, UT_Point(100, 100), 1.0f);
    // 25 pixels on one axis are enough, even though the rectangle has no height.
    const UT_Point moved[] = {UT_Point(125, 100)};
    zoom.OnMouseMove(Context(), none, moved, nullptr, 1);
    zoom.OnLButtonUp(Context(), Option(), UT_Point(125, 100));
    EXPECT_GT(View().GetViewPoint().zoom, 0) << "a rubber band ignores the option key";
}

TEST_F(GrabberZoomTest, a_rubber_band_a_third_of_the_view_raises_the_level_by_3)
{
    SP_CanvasZoomTool zoom;
    zoom.OnLButtonDown(Context(), none, UT_Point(100, 100), 1.0f);
    // The rectangle is 133 x 100 pixels, a third of 400 x 300 in both directions.
    zoom.OnLButtonUp(Context(), none, UT_Point(233, 200));
    EXPECT_EQ(View().GetViewPoint().zoom, 3);
}

TEST_F(GrabberZoomTest, switching_tools_in_a_rubber_band_applies_its_zoom)
{
    manager.SelectTool(Manager::eZoomTool);
    SP_CanvasTool* zoom = manager.GetCurrentTool();
    zoom->OnLButtonDown(Context(), none, UT_Point(100, 100), 1.0f);
    const UT_Point moved[] = {UT_Point(150, 120), UT_Point(300, 250)};
    zoom->OnMouseMove(Context(), none, moved, nullptr, 2);
    // No release is sent: changing the tool has to end the drag itself. It uses the last moved
    // point, so the rectangle from (100,100) to (300,250) is 200 x 150, half the view.
    manager.SelectTool(Manager::eGrabberTool);
    EXPECT_FALSE(zoom->InInteractiveMode());
    EXPECT_EQ(View().GetViewPoint().zoom, 2) << "the rectangle to the last point, half the view";
}

TEST_F(GrabberZoomTest, a_double_click_message_zooms_one_more_step)
{
    SP_CanvasZoomTool zoom;
    zoom.OnLButtonDown(Context(), none, UT_Point(200, 150), 1.0f);
    zoom.OnLButtonUp(Context(), none, UT_Point(200, 150));
    // The double-click message takes the place of a second press and zooms at once, from 1 to 2;
    // the release that follows must not add a third step.
    zoom.OnLButtonDblClk(Context(), none, UT_Point(200, 150));
    EXPECT_EQ(View().GetViewPoint().zoom, 2);
    zoom.OnLButtonUp(Context(), none, UT_Point(200, 150));
    EXPECT_EQ(View().GetViewPoint().zoom, 2);
    EXPECT_TRUE(zoom.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_A), false));
}

TEST_F(GrabberZoomTest, at_level_14_a_zoom_in_click_changes_nothing)
{
    // Level 14 acts as the upper limit: the click runs its normal course, but the level does not
    // go to 15.
    View().SetZoomLevel(14);
    SP_CanvasZoomTool zoom;
    zoom.OnLButtonDown(Context(), none, UT_Point(200, 150), 1.0f);
    zoom.OnLButtonUp(Context(), none, UT_Point(200, 150));
    EXPECT_EQ(View().GetViewPoint().zoom, 14);
}

TEST_F(GrabberZoomTest, the_cursor_is_zoom_in_without_the_option_key)
{
    SP_CanvasZoomTool zoom;
    EXPECT_EQ(zoom.GetInteractiveCursor(Context(), UT_Point(0, 0)), 44);
}

TEST_F(GrabberZoomTest, the_outline_is_drawn_only_while_active_and_in_the_type_the_drag_began_in)
{
    SP_CanvasZoomTool zoom;
    CGraphicOps& ops = *top.GetGrOps();
    RecordingCanvas canvas(400, 300);
    // The canvas is local while the view belongs to the fixture, so it is detached again at the
    // end; otherwise the graphics would keep a pointer to a dead canvas.
    ops.RendPart()->SetVisualCanvas(&canvas);
    zoom.Draw(ops);
    EXPECT_TRUE(canvas.primitives.empty()) << "inactive";

    zoom.OnLButtonDown(Context(), none, UT_Point(100, 100), 1.0f);
    const UT_Point near[] = {UT_Point(110, 110)};
    zoom.OnMouseMove(Context(), none, near, nullptr, 1);
    zoom.Draw(ops);
    ASSERT_EQ(canvas.primitives.size(), 1u);
    // Five vertices close the rectangle's four corners. Vertex 2 is the corner opposite the press,
    // so it must project back to the cursor at (110,110).
    ASSERT_EQ(canvas.primitives[0].vertices.size(), 5u);
    // The value packs 160 into each of three bytes, an even grey. The cursor is 10 pixels away,
    // below the 25 that make a rubber band.
    EXPECT_EQ(canvas.primitives[0].colors.at(0), ops.ApplyColor(160ul + 256ul * 160ul + 65536ul * 160ul))
        << "still a click: grey";
    VS_Vector corner;
    ops.WorldToDevice(canvas.primitives[0].vertices[2], corner);
    EXPECT_NEAR(corner.x, 110, 1e-2);
    EXPECT_NEAR(corner.y, 110, 1e-2);

    canvas.ClearLogs();
    const UT_Point far[] = {UT_Point(200, 180)};
    zoom.OnMouseMove(Context(), none, far, nullptr, 1);
    zoom.Draw(ops);
    ASSERT_EQ(canvas.primitives.size(), 1u);
    EXPECT_EQ(canvas.primitives[0].colors.at(0), ops.ApplyColor(0ul)) << "a rubber band: black";

    canvas.ClearLogs();
    // The second view has type 2 while the drag began in type 3, so drawing into it must leave its
    // canvas empty although the tool is active.
    FakeSceneView side("side", 2, log);
    side.UseGraphics(400, 300);
    RecordingCanvas sideCanvas(400, 300);
    side.GetGrOps()->RendPart()->SetVisualCanvas(&sideCanvas);
    zoom.Draw(*side.GetGrOps());
    EXPECT_TRUE(sideCanvas.primitives.empty()) << "another view type";
    side.GetGrOps()->RendPart()->SetVisualCanvas(nullptr);

    zoom.OnLButtonUp(Context(), none, UT_Point(200, 180));
    zoom.Draw(ops);
    EXPECT_TRUE(canvas.primitives.empty()) << "inactive after the release";
    ops.RendPart()->SetVisualCanvas(nullptr);
}
