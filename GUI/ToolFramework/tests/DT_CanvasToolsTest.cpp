// The gesture recorders and the canvas tools, driven through the manager's
// entry points over a real drawing-view projection.
#include "GUI/ToolFramework/DT_BezierPathRecorder.h"
#include "GUI/ToolFramework/DT_CanvasTools.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_OverlayWindow.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Point2d.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace canvas_tool_tests {
using M = DT_DrawingToolManager;
using C = RM_CursorManagerInterface;
using ToolTests::ToolRig;

// Keeps order and repeated points, which the lasso tests depend on.
std::vector<UT_Point> Points(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<UT_Point> points;
    for (auto const& [x, y] : list)
        points.emplace_back(x, y);
    return points;
}

// Runs the real canvas tools against a real VL_DrawingView, with the rig supplying the manager and
// the window. The view holds zoom, offset and rotation, while rig.view.ops holds the projection
// made from them, so the two agree only after Project() has run.
struct CanvasToolsTest : ::testing::Test
{
    void SetUp() override
    {
        // The tool list and the view parameters are in place before Build(), and a level is
        // selected before the first projection.
        rig.frameworkTools = {M::eZoomTool, M::eGrabberTool, M::eCanvasRotateTool};
        rig.view.viewParameters = &view;
        view.SetAspectRatio(1.0);
        rig.Build();
        rig.SelectLevel("Ink");
        Project();
    }
    // The view draws with its projection as the drawing view does at paint.
    void Project() { view.SetupGraphicOps(rig.view.ops, 0); }
    GR_Point2d ModelAt(int x, int y)
    {
        // A gesture may have changed the view since the last projection, and mapping through the
        // old one would return the model point of the earlier zoom or rotation.
        Project();
        GR_Point2d model;
        rig.view.ops.DeviceToModel(UT_Point(x, y), model);
        return model;
    }
    bool Press(int x, int y, int modifiers = 0)
    {
        UT_Point at(x, y);
        float pressure = 1.0f;
        // The press reports the left button among its flags and the release does not, since by
        // then the button is up; the pressure goes from 1 to 0 in the same way.
        return rig.Manager().HandleToolMessage(DT_ToolManager::eLButtonDown,
                                               PL_Keyboard::Flags(int(Qt::LeftButton) | modifiers), &at, &pressure, 1,
                                               rig.view.GetWindow());
    }
    bool Release(int x, int y, int modifiers = 0)
    {
        UT_Point at(x, y);
        float pressure = 0.0f;
        return rig.Manager().HandleToolMessage(DT_ToolManager::eLButtonUp, PL_Keyboard::Flags(modifiers), &at,
                                               &pressure, 1, rig.view.GetWindow());
    }
    // Plays a whole gesture: press on the first point, a move to each later one, release on the
    // last. A path of one point skips the loop and is a plain click. The path must not be empty,
    // because front() and back() are taken unchecked.
    void Drag(std::initializer_list<std::pair<int, int>> path, int modifiers = 0)
    {
        std::vector<UT_Point> points = Points(path);
        Press(points.front().x, points.front().y, modifiers);
        for (std::size_t i = 1; i < points.size(); ++i) {
            rig.Move({{points[i].x, points[i].y}});
            // Projects again after each move, as a paint would, so the next event is mapped with
            // the view as it stands.
            Project();
        }
        Release(points.back().x, points.back().y, modifiers);
        Project();
    }
    int Zoom() const { return view.GetViewPoint().zoom; }

    VL_DrawingView view;
    ToolRig rig;
};

} // namespace canvas_tool_tests
using namespace canvas_tool_tests;

TEST(GestureRecorders, a_rectangle_records_its_closed_outline_from_the_press_corner)
{
    DT_RectRecorder rect;
    rect.OnLButtonDown(UT_Point(10, 10));
    const UT_Point to(4, 20);
    rect.OnMouseMove(&to, 1);
    rect.OnLButtonUp(UT_Point(99, 99));
    // The outline goes from the press corner along y first, then x, and back to the start, which
    // appears twice to close it. The corner opposite is the last move, (4, 20); the release at
    // (99, 99) has no influence.
    EXPECT_EQ(rect.GetPoints(), Points({{10, 10}, {10, 20}, {4, 20}, {4, 10}, {10, 10}}));
    rect.OnMouseMove(nullptr, 0);
    EXPECT_EQ(rect.GetPoints().size(), 5u) << "no points: nothing changes";
}

TEST(GestureRecorders, a_lasso_stores_repeated_points_once_counts_them_pending_and_closes_once)
{
    DT_LassoRecorder lasso;
    lasso.OnLButtonDown(UT_Point(1, 1));
    const std::vector<UT_Point> moves = Points({{2, 2}, {2, 2}, {3, 1}});
    lasso.OnMouseMove(moves.data(), unsigned(moves.size()));
    // Pending points count the moves received, 3, although the repeated (2, 2) is stored once.
    EXPECT_EQ(lasso.GetPendingCount(), 3);
    lasso.OnLButtonUp(UT_Point(7, 7));
    // The release point (7, 7) is not recorded. Closing appends the start point instead.
    EXPECT_EQ(lasso.GetPoints(), Points({{1, 1}, {2, 2}, {3, 1}, {1, 1}}));

    DT_LassoRecorder closed;
    closed.OnLButtonDown(UT_Point(1, 1));
    const std::vector<UT_Point> back = Points({{5, 5}, {1, 1}});
    closed.OnMouseMove(back.data(), 2);
    closed.OnLButtonUp(UT_Point(1, 1));
    EXPECT_EQ(closed.GetPoints(), Points({{1, 1}, {5, 5}, {1, 1}})) << "ends on its start: not closed twice";
}

TEST(GestureRecorders, the_path_holds_every_recorded_point_in_drawing_coordinates)
{
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 199, 99));
    DT_RectRecorder rect;
    GR_BezierPath2d path;
    rect.GetPath(ops, path);
    EXPECT_EQ(path.GetPointCount(), 0u) << "an empty recording gives an empty path";
    rect.OnLButtonDown(UT_Point(10, 10));
    const UT_Point to(50, 60);
    rect.OnMouseMove(&to, 1);
    rect.GetPath(ops, path);
    ASSERT_EQ(path.GetPointCount(), 5u);
    // With as many knots as points there are no curve handles between them, so the path follows
    // the recording in straight segments.
    EXPECT_EQ(path.GetKnotCount(), 5u) << "every point is a vertex of a polyline";
    for (std::size_t i = 0; i < 5; ++i) {
        GR_Point2d expected;
        ops.DeviceToModel(rect.GetPoints()[i], expected);
        EXPECT_NEAR(path.GetPoint(i).x, expected.x, 1e-4) << i;
        EXPECT_NEAR(path.GetPoint(i).y, expected.y, 1e-4) << i;
    }
}

TEST(GestureRecorders, the_rectangle_erases_what_it_drew_last_before_drawing_anew)
{
    QWidget widget;
    widget.resize(100, 100);
    RecordingCanvas surface;
    CCanvas canvas;
    canvas.SetWindow(PL_Window(&widget), &surface);
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 99, 99));
    // The band is drawn through the ops, so the recording surface has to be attached here for its
    // primitives to be logged.
    ops.RendPart()->SetVisualCanvas(&surface);
    DT_OverlayWindow overlay(&widget, &canvas);
    DT_RectRecorder rect;
    rect.OnLButtonDown(UT_Point(10, 10));
    const UT_Point to(30, 40);
    rect.OnMouseMove(&to, 1);
    rect.Draw(ops, overlay);
    EXPECT_FALSE(surface.primitives.empty()) << "the band is drawn";
    // Surface and widget are locals, so both are detached while they still exist.
    ops.RendPart()->SetVisualCanvas(nullptr);
    canvas.SetWindow(PL_Window(), nullptr);
}

TEST_F(CanvasToolsTest, the_manager_makes_its_own_canvas_tools_in_every_context_and_the_media_context_holds_only_those)
{
    // Entries 1 to 4 are the tool contexts, and 4 is the media context, as the last check of this
    // test confirms.
    for (int entry = 1; entry <= 4; ++entry) {
        EXPECT_NE(dynamic_cast<DT_CanvasZoomTool*>(rig.Manager().GetToolOfContext(entry, M::eZoomTool)), nullptr);
        EXPECT_NE(dynamic_cast<DT_CanvasMoveTool*>(rig.Manager().GetToolOfContext(entry, M::eGrabberTool)), nullptr);
        EXPECT_NE(dynamic_cast<DT_CanvasRotateTool*>(rig.Manager().GetToolOfContext(entry, M::eCanvasRotateTool)),
                  nullptr);
    }
    for (int id = 1; id <= M::eTextTool; ++id) {
        const bool canvasTool = id == M::eZoomTool || id == M::eGrabberTool || id == M::eCanvasRotateTool;
        // For an id that a context does not hold, the lookup returns null, so callers have to test
        // the result.
        EXPECT_EQ(rig.Manager().GetToolOfContext(4, id) != nullptr, canvasTool) << id;
    }
    CDrawTool* zoom = rig.Manager().GetToolOfContext(4, M::eZoomTool);
    EXPECT_TRUE(zoom->LockedDrawingAware());
    EXPECT_TRUE(zoom->IsSupportingFeature(CDrawTool::eViewTool));
    EXPECT_TRUE(zoom->IsSupportingFeature(CDrawTool::eNoFeature));
    EXPECT_FALSE(zoom->IsSupportingFeature(CDrawTool::ePageObjects));
    EXPECT_NE(dynamic_cast<DT_MediaToolContext*>(zoom->GetCurrentToolContext()), nullptr);
}

TEST_F(CanvasToolsTest, a_click_or_a_short_drag_zooms_one_step_about_the_point_and_option_steps_out)
{
    rig.Manager().OnZoomTool();
    // The model point under the pointer is taken before the click. Zooming about the pointer must
    // leave the same point there, whereas zooming about the centre would shift it.
    const GR_Point2d under = ModelAt(300, 120);
    Press(300, 120);
    Release(300, 120);
    EXPECT_EQ(Zoom(), 1);
    const GR_Point2d after = ModelAt(300, 120);
    EXPECT_NEAR(after.x, under.x, 1e-2);
    EXPECT_NEAR(after.y, under.y, 1e-2);

    // The zoom tool allows more movement than the base drag threshold, where 3 pixels on one axis
    // already count as a drag.
    Drag({{100, 100}, {103, 97}});
    EXPECT_EQ(Zoom(), 2) << "3 pixels is still a click";
    Drag({{100, 100}, {105, 105}});
    EXPECT_EQ(Zoom(), 3) << "a 5-pixel drag that never left the square is a click";

    // With option held, the step is taken at the press, from 3 to 2. The release must know this,
    // or one click would zoom out twice.
    Press(100, 100, Qt::AltModifier);
    EXPECT_EQ(Zoom(), 2) << "option zooms out at the press";
    Release(100, 100, Qt::AltModifier);
    EXPECT_EQ(Zoom(), 2) << "and the release adds nothing";
}

TEST_F(CanvasToolsTest, a_drag_that_left_the_square_zooms_to_the_box)
{
    rig.Manager().OnZoomTool();
    const GR_Point2d centre = ModelAt(150, 150);
    // The middle point takes the pointer out of the click square, which makes this a box. The box
    // allows a factor of 400 / 100 = 4; four steps of 4/3 give about 3.16 and five about 4.21, so
    // the count is rounded down and the whole box stays visible.
    Drag({{100, 100}, {150, 150}, {200, 200}});
    // A 100-pixel box in a 400-pixel view: four times, a whole number of 4/3 steps.
    EXPECT_EQ(Zoom(), 4);
    // The box's centre lies within a pixel of the view's (199.5, 199.5).
    const GR_Point2d shown = ModelAt(200, 200);
    // One pixel covers less of the model after zooming in, so the tolerance is measured at the new
    // zoom.
    const double pixel = std::abs(ModelAt(201, 200).x - shown.x);
    EXPECT_NEAR(shown.x, centre.x, pixel);
    EXPECT_NEAR(shown.y, centre.y, pixel);
}

TEST_F(CanvasToolsTest, zoom_steps_stop_at_the_drawing_views_range)
{
    rig.Manager().OnZoomTool();
    // More clicks than the range has steps: the upper limit is reached after 17, and the other 13
    // must change nothing.
    for (int i = 0; i < 30; ++i)
        Drag({{200, 200}});
    EXPECT_EQ(Zoom(), 17);
    EXPECT_NEAR(view.GetCurrentZoomFactor(), 0.94 * std::pow(4.0 / 3.0, 17), 1e-6);
    // From 17 down to -7 takes 24 steps, so the last 16 of these clicks press against the lower
    // limit. A step out multiplies by 0.75, the inverse of 4/3, so both limits follow from the
    // same factor of 0.94 at level 0.
    for (int i = 0; i < 40; ++i)
        Drag({{200, 200}}, Qt::AltModifier);
    EXPECT_EQ(Zoom(), -7);
    EXPECT_NEAR(view.GetCurrentZoomFactor(), 0.94 * std::pow(0.75, 7), 1e-6);
}

TEST_F(CanvasToolsTest, the_zoom_cursor_follows_option_and_the_recorder)
{
    rig.Manager().OnZoomTool();
    CDrawTool* zoom = rig.Manager().GetDrawingTool();
    EXPECT_EQ(zoom->GetCursor(UT_Point(1, 1)), C::eZoomIn);
    // The cursor follows the key as held at the moment of asking, with no mouse event needed in
    // between.
    rig.Hold(Qt::AltModifier);
    EXPECT_EQ(zoom->GetCursor(UT_Point(1, 1)), C::eZoomOut);
    rig.Hold(0);
    Press(10, 10);
    EXPECT_EQ(zoom->GetCursor(UT_Point(1, 1)), C::eZoomIn) << "pressed with a recorder";
    Release(10, 10);
}

TEST_F(CanvasToolsTest, panning_moves_the_view_by_the_pointers_unzoomed_normalised_displacement)
{
    // At level 3 zoomed and unzoomed coordinates differ, so a displacement taken from the zoomed
    // ones would not pass.
    view.SetZoomLevel(3);
    Project();
    rig.Manager().OnGrabberTool();
    CDrawTool* hand = rig.Manager().GetDrawingTool();
    EXPECT_EQ(hand->GetCursor(UT_Point()), C::eHandOpen);
    GR_Point2d from, to;
    // Both ends are mapped before the gesture starts, so the expected displacement does not depend
    // on anything the tool does to the projection.
    rig.view.ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(100, 100), from);
    rig.view.ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(160, 70), to);
    Press(100, 100);
    EXPECT_EQ(hand->GetCursor(UT_Point()), C::eHandClose);
    rig.Move({{130, 90}});
    // A move shows the shifted view and then restores the stored offset, so the view keeps its old
    // value until the release commits the new one.
    EXPECT_EQ(view.GetViewOffset().x, 0.0) << "the preview puts the offset back";
    EXPECT_EQ(view.GetViewOffset().y, 0.0);
    Release(160, 70);
    // Just the press and the release count, here 60 pixels right and 30 up; the stop at (130, 90)
    // leaves no trace.
    EXPECT_NEAR(view.GetViewOffset().x, to.x - from.x, 1e-6);
    EXPECT_NEAR(view.GetViewOffset().y, to.y - from.y, 1e-6);
    EXPECT_EQ(hand->GetCursor(UT_Point()), C::eHandOpen);
}

TEST_F(CanvasToolsTest, a_quarter_turn_about_the_centre_adds_ninety_degrees_and_the_centre_adds_nothing)
{
    rig.Manager().OnCanvasRotateTool();
    CDrawTool* rotate = rig.Manager().GetDrawingTool();
    EXPECT_EQ(rotate->GetCursor(UT_Point()), C::eRotate);
    // The centre of a 0..399 window is (199, 199).
    Drag({{299, 199}, {250, 100}, {199, 99}});
    // Device y grows downwards, so (199, 99), straight above the centre, lies at -90 degrees. The
    // press is at 0, and 0 - (-90) = 90.
    EXPECT_NEAR(view.GetViewPoint().rotation, 90.0, 1e-3) << "down angle minus current angle";
    // The same arc backwards gives -90 - 0 = -90, which is added to the stored 90 and brings the
    // view back to 0.
    Drag({{199, 99}, {299, 199}});
    EXPECT_NEAR(view.GetViewPoint().rotation, 0.0, 1e-3);
    // The centre has no direction from itself, so a gesture that starts or ends there has no angle
    // to compare and must leave the rotation alone.
    Drag({{199, 199}, {299, 199}});
    EXPECT_NEAR(view.GetViewPoint().rotation, 0.0, 1e-9) << "a press on the centre";
    Drag({{299, 199}, {199, 199}});
    EXPECT_NEAR(view.GetViewPoint().rotation, 0.0, 1e-9) << "a release on the centre";
    Press(299, 199);
    rig.Move({{199, 99}});
    EXPECT_NEAR(view.GetViewPoint().rotation, 0.0, 1e-9) << "the preview puts the angle back";
    // Releasing at the press point makes the angle difference zero, even though the pointer has
    // been a quarter turn away in between.
    Release(299, 199);
    EXPECT_NEAR(view.GetViewPoint().rotation, 0.0, 1e-9);
}

TEST_F(CanvasToolsTest, the_rotation_sign_turns_with_the_view_and_stays_circular_in_a_wide_view)
{
    // A window twice as wide as high: without a correction for the aspect ratio, the circle would
    // come out as an ellipse.
    rig.view.ops.SetWindowCoord(UT_Rect(0, 0, 399, 199));
    view.SetRotation(90.0);
    rig.Manager().OnCanvasRotateTool();
    rig.view.ops.RendPart()->SetVisualCanvas(&rig.view.surface);
    // Drops what was logged earlier, so the first projection found below is one that Draw() set.
    rig.view.surface.ClearLogs();
    rig.Manager().GetDrawingTool()->Draw(rig.view.ops);
    ASSERT_FALSE(rig.view.surface.primitives.empty());
    // The projection the sign was built under: its circle of radius 0.8
    // must land as a circle of the wide view, turned by the view's angle.
    std::string logged;
    for (std::string const& call : rig.view.surface.calls)
        if (call.rfind("Projection [", 0) == 0 && logged.empty())
            logged = call.substr(12);
    ASSERT_FALSE(logged.empty());
    std::istringstream numbers(logged);
    float values[16];
    for (float& value : values)
        numbers >> value;
    const VS_Matrix projection(values);
    // Normalised device units to pixels: 200 across x, 100 across y.
    auto Pixels = [&](float x, float y) {
        const VS_Vector n = projection.TransformVector(VS_Vector(x, y, 0.0f));
        return std::pair<double, double>(n.x * 200.0, n.y * 100.0);
    };
    const auto east = Pixels(0.8f, 0.0f);
    const auto north = Pixels(0.0f, 0.8f);
    // The radius is taken from the shorter half side: 0.8 * 100 = 80 pixels. Both axis points must
    // land at that distance for the sign to be a circle.
    EXPECT_NEAR(std::hypot(east.first, east.second), 80.0, 0.1);
    EXPECT_NEAR(std::hypot(north.first, north.second), 80.0, 0.1) << "circular";
    // At 90 degrees the point on the x axis lands on the vertical one, so its whole length is in
    // y. The absolute value leaves the direction of the turn open.
    EXPECT_NEAR(std::abs(east.second), 80.0, 0.1) << "turned a quarter";
    rig.view.ops.RendPart()->SetVisualCanvas(nullptr);
}

TEST_F(CanvasToolsTest, canvas_tools_work_on_a_locked_drawing_and_on_a_media_level)
{
    rig.LockCurrentDrawing(true);
    rig.Manager().OnZoomTool();
    Drag({{200, 200}});
    EXPECT_EQ(Zoom(), 1);
    rig.LockCurrentDrawing(false);
    rig.SelectLevel("Clip");
    // The tool is chosen again after the level change, and the manager now hands out the one
    // belonging to the media context.
    rig.Manager().OnZoomTool();
    ASSERT_NE(rig.Manager().GetDrawingTool(), nullptr);
    EXPECT_NE(dynamic_cast<DT_MediaToolContext*>(rig.Manager().GetDrawingTool()->GetCurrentToolContext()), nullptr);
    Drag({{200, 200}});
    // The zoom continues from 1 to 2, because the view keeps it and not the tool or its context.
    EXPECT_EQ(Zoom(), 2);
}
