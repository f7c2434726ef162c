/*
 * Builds real drawing and scene views, calls their bindings, commands and notifications directly,
 * and reads the result back from the canvas, the overlay, the projection and the painted picture.
 * Tests that need a projection wrap the view in an editor environment and then hand that
 * environment to the view, since zoom, rotation, aspect and background go through it. Views and
 * projections made with new are passed to the environment as raw pointers and are not deleted by
 * the tests. Two things outlive a single view: the static light table shared by the drawing views
 * and the installed preferences.
 */
#include "GUI/Views/CCanvasView.h"
#include "GUI/ExposureSheet/DS_StaticLightTableControl.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_OverlayWindow.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/ScenePlanning/Tools/SP_SceneCanvasAdapter.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Compositing/VL_View.h"

#include "GUI/Views/CGridControl.h"
#include "Service/Compositing/CCanvasObjAdapter.h"
#include "Service/Compositing/CAutoLightTableControl.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/COnionSkinControl.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

// Fixes the drawing order of the canvas, which is the order of its object list, and checks that
// each control points back at the view's canvas once bound.
TEST(CDrawingView, the_light_table_the_onion_skin_and_the_tools_are_canvas_objects_bound_to_the_view)
{
    CDrawingView view(nullptr, "DrawingView");
    // A reference to the canvas's own list, not a copy, so the objects added by the binding below
    // show up in it.
    std::vector<CCanvasObj*> const& objects = view.GetCanvas()->GetCanvasObjs();
    EXPECT_TRUE(objects.empty()) << "the canvas fills when a frame binds the view";
    // A frame binding the view twice: disconnect, then initial update.
    for (int binding = 0; binding < 2; ++binding) {
        // The first disconnect comes before anything was bound and must do no harm. The second
        // undoes a real binding, after which the grid and the shared light table have no canvas.
        view.OnDisconnect();
        EXPECT_EQ(view.GetGridControl()->GetCanvas(), nullptr);
        EXPECT_EQ(CDrawingView::GetStaticLightTableControl()->GetCanvas(), nullptr);
        view.OnInitialUpdate();
    }
    // Under the drawing: the grid, the static and the automatic light
    // tables, the onion skins; then the current drawing and the stroke
    // display; the overlays the tools redraw start with the static light
    // table's, then the grid's and the tools' own.
    ASSERT_EQ(objects.size(), 9u);
    // The list is split by this index: objects 0 to 5 lie under the overlays, and 6 to 8 are the
    // overlays. Nine after two bindings also means the second one added nothing.
    EXPECT_EQ(view.GetCanvas()->GetFirstOverlayIndex(), 6);
    using Grid = CCanvasObjFunctionAdapter<CGridControl>;
    using Static = CCanvasObjFunctionAdapter<DS_StaticLightTableControl>;
    // The casts check what sits at each place: an adapter of another type gives null, which the
    // assertions below catch before anything is read through it.
    auto* gridUnder = dynamic_cast<Grid*>(objects[0]);
    auto* staticUnder = dynamic_cast<Static*>(objects[1]);
    auto* lightTable = dynamic_cast<CCanvasObjAdapter<CAutoLightTableControl>*>(objects[2]);
    auto* onionSkin = dynamic_cast<CCanvasObjAdapter<COnionSkinControl>*>(objects[3]);
    auto* staticOver = dynamic_cast<Static*>(objects[6]);
    auto* gridOver = dynamic_cast<Grid*>(objects[7]);
    ASSERT_TRUE(gridUnder && staticUnder && staticOver && gridOver);
    ASSERT_TRUE(lightTable && onionSkin) << "the light table lies behind the onion skins";
    EXPECT_EQ(objects[4], view.GetCellIteratorCanvasAdapter());
    EXPECT_NE(objects[5], nullptr);
    EXPECT_NE(objects[8], nullptr);
    ASSERT_NE(view.GetGridControl(), nullptr);
    EXPECT_EQ(gridUnder->GetTarget(), view.GetGridControl());
    // The function adapter carries the member function to call as well as the target. That lets
    // one grid control stand in the list twice, drawing its underlay at index 0 and its overlay at
    // index 7.
    EXPECT_TRUE(gridUnder->GetFunction() == &CGridControl::DrawUnderlay);
    EXPECT_TRUE(gridOver->GetFunction() == &CGridControl::DrawOverlay);
    // Fetched from the class and not from the view, because all drawing views use the same static
    // light table.
    EXPECT_EQ(staticUnder->GetTarget(), CDrawingView::GetStaticLightTableControl());
    EXPECT_TRUE(staticOver->GetFunction() == &DS_StaticLightTableControl::DrawOverlay);
    EXPECT_EQ(view.GetGridControl()->GetWorldSize(), 5000);
    EXPECT_EQ(view.GetGridControl()->GetCanvas(), view.GetCanvas());
    ASSERT_NE(view.GetAutoLightTableControl(), nullptr);
    EXPECT_EQ(lightTable->GetTarget(), view.GetAutoLightTableControl());
    EXPECT_EQ(onionSkin->GetTarget(), view.GetOnionSkinControl());
    EXPECT_EQ(view.GetAutoLightTableControl()->GetCanvas(), view.GetCanvas());
    EXPECT_EQ(view.GetOnionSkinControl()->GetCanvas(), view.GetCanvas());

    // A camera view has onion skins but no automatic light table. Its canvas is empty here because
    // it was never bound.
    CMainSceneView camera(nullptr, nullptr, true, "CameraView");
    EXPECT_NE(camera.GetOnionSkinControl(), nullptr);
    EXPECT_EQ(camera.GetAutoLightTableControl(), nullptr);
    EXPECT_TRUE(camera.GetCanvas()->GetCanvasObjs().empty());
}

// The light table is static and lives on after the view, so the view has to clear the canvas
// pointer it set there when it was bound.
TEST(CDrawingView, a_destroyed_view_leaves_the_shared_light_table_unbound)
{
    {
        // The inner scope destroys the view before the last check.
        CDrawingView view(nullptr, "DrawingView");
        view.OnInitialUpdate();
        ASSERT_EQ(CDrawingView::GetStaticLightTableControl()->GetCanvas(), view.GetCanvas());
    }
    // A drawing pinned after the view went would repaint a freed canvas.
    EXPECT_EQ(CDrawingView::GetStaticLightTableControl()->GetCanvas(), nullptr);
}

// Both kinds of scene view are bound twice, like the drawing view above, and must end with the
// same number of objects as after one binding.
TEST(CSceneView, the_first_binding_fills_the_canvas_once_with_the_grid_and_onion_skin_objects_where_they_exist)
{
    struct Row
    {
        const char* name;
        // Chooses the view class and the projection: the main scene view gets a camera projection,
        // the plain one a top projection.
        bool main;
        std::size_t objects;
    } const rows[] = {{"camera view", true, 7}, {"top view", false, 4}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CSceneView* view = row.main ? new CMainSceneView(nullptr, nullptr, true, "CameraView")
                                    : new CSceneView(nullptr, nullptr, false, "TopView");
        // Held per row, so the environment is gone before the next row makes its own view. The
        // branches differ in the projection they pass.
        std::unique_ptr<CVNEditorEnvironment> owner =
            row.main ? std::make_unique<CVNEditorEnvironment>(UT_String(row.name), SmPtr<DT_DrawingToolManager>(),
                                                              SmPtr<SP_ScenePlanningToolManager>(), new VL_CameraView(),
                                                              view)
                     : std::make_unique<CVNEditorEnvironment>(UT_String(row.name), SmPtr<DT_DrawingToolManager>(),
                                                              SmPtr<SP_ScenePlanningToolManager>(), new VL_TopView(),
                                                              view);
        CVNEditorEnvironment& environment = *owner;
        view->SetEnvironment(&environment);
        EXPECT_TRUE(view->GetCanvas()->GetCanvasObjs().empty());
        for (int binding = 0; binding < 2; ++binding) {
            view->OnDisconnect();
            // The top view has no grid control, so its canvas can be checked for the camera view
            // alone.
            if (view->GetGridControl()) {
                EXPECT_EQ(view->GetGridControl()->GetCanvas(), nullptr);
            }
            view->OnInitialUpdate();
        }
        ASSERT_EQ(view->GetCanvas()->GetCanvasObjs().size(), row.objects);
        // The scene object comes first, and with the first overlay index at 1 it is the sole
        // object under the overlays. The cast gives both sides the same pointer type.
        EXPECT_EQ(view->GetCanvas()->GetCanvasObjs().front(), static_cast<CCanvasObj*>(view->GetSceneObject()));
        EXPECT_EQ(view->GetCanvas()->GetFirstOverlayIndex(), 1);
        if (view->GetGridControl()) {
            EXPECT_EQ(view->GetGridControl()->GetCanvas(), view->GetCanvas());
        }
    }
}

// The adapter is a template over its control, so a small struct that has a Draw method is enough
// to count the calls.
TEST(CCanvasObjAdapter, a_missing_control_draws_nothing)
{
    struct Counted
    {
        int draws = 0;
        void Draw(CGraphicOps&) { ++draws; }
    } target;
    CGraphicOps ops;
    CCanvasObjAdapter<Counted>(&target).Draw(ops);
    CCanvasObjAdapter<Counted>(nullptr).Draw(ops);
    // One draw from the adapter that has a target and none from the one holding null, which must
    // return without calling through it.
    EXPECT_EQ(target.draws, 1);
}

// Creating is repeatable and returns the existing overlay. What a release does depends on how the
// overlay was asked for: one made by CreateOverlayWindow goes, one also held by a temporary
// request stays.
TEST(CCanvasView, the_overlay_is_made_once_and_kept_while_a_temporary_request_holds_it)
{
    CDrawingView view(nullptr, "DrawingView");
    EXPECT_EQ(view.GetOverlayWindow(), nullptr);
    DT_OverlayWindow* overlay = view.CreateOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetWidget(), view.GetCanvasWidget());
    EXPECT_EQ(overlay->GetCanvas(), view.GetCanvas());
    EXPECT_EQ(view.CreateOverlayWindow(), overlay);
    view.ReleaseOverlayWindow();
    EXPECT_EQ(view.GetOverlayWindow(), nullptr) << "a persistent overlay goes when released";

    overlay = view.CreateTemporaryOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    // The persistent request joins the temporary overlay instead of replacing it, so the release
    // that follows takes back just the persistent part.
    EXPECT_EQ(view.CreateOverlayWindow(), overlay);
    view.ReleaseOverlayWindow();
    EXPECT_EQ(view.GetOverlayWindow(), overlay) << "the temporary request keeps it";
}

TEST(CCanvasView, invalidating_clears_the_overlay)
{
    CDrawingView view(nullptr, "DrawingView");
    DT_OverlayWindow* overlay = view.CreateTemporaryOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    // A child of the canvas widget, so Qt deletes it with its parent.
    auto* cursor = new QWidget(view.GetCanvasWidget());
    cursor->setVisible(true);
    overlay->SetCursorWidget(cursor);
    view.InvalidateCanvas();
    // Asks whether the cursor would be visible if its parent were shown. The plain visibility
    // would be false from the start, since the canvas widget is never shown, and would prove
    // nothing.
    EXPECT_FALSE(cursor->isVisibleTo(view.GetCanvasWidget()));
}

TEST(CVNCanvasWidget, a_host_without_a_view_paints_nothing_and_names_its_view_to_the_routing)
{
    CVNCanvasWidget host(nullptr);
    host.resize(40, 30);
    // Starts out non-null, so that a null answer can only have been written by the call.
    QObject* answer = &host;
    host.GetDelegate(&answer);
    EXPECT_EQ(answer, nullptr);
    QImage blank(40, 30, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    // QImage shares its data until one copy is written to, so rendering into this one leaves the
    // blank picture unchanged for the comparison.
    QImage painted = blank;
    // Empty flags leave out the window background and the children, so a changed pixel could come
    // just from the host's own painting.
    host.render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(painted, blank);

    CDrawingView view(nullptr, "DrawingView");
    auto* widget = dynamic_cast<CVNCanvasWidget*>(view.GetCanvasWidget());
    ASSERT_NE(widget, nullptr);
    widget->GetDelegate(&answer);
    EXPECT_EQ(answer, &view);
    // Creating a view paints nothing: there is no software picture until its widget is rendered.
    EXPECT_FALSE(view.HasPainted());
    EXPECT_EQ(view.GetSoftwarePicture(), nullptr);
}

// With no environment and no project the view must still paint the whole page instead of leaving
// the target as it was.
TEST(CDrawingView, painting_without_an_editor_or_a_current_level_shows_a_blank_page)
{
    CDrawingView view(nullptr, "DrawingView");
    view.GetCanvasWidget()->resize(64, 48);
    QImage shown(64, 48, QImage::Format_ARGB32);
    // Black to begin with, so that the white found below was really painted.
    shown.fill(Qt::black);
    view.GetCanvasWidget()->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    ASSERT_TRUE(view.HasPainted());
    ASSERT_NE(view.GetSoftwarePicture(), nullptr);
    EXPECT_EQ(view.GetSoftwarePicture()->size(), QSize(64, 48));
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(Qt::white));
    // The last pixel of a 64 by 48 picture. Together with (0, 0) it shows that the page reaches
    // opposite corners.
    EXPECT_EQ(QColor(shown.pixel(63, 47)), QColor(Qt::white));
}

namespace {
// Counts the notifications. Despite the method's name they also come with rotations and changes of
// window scale.
struct CountingListener : CCanvasListener
{
    int changes = 0;
    void OnZoomChanged() override { ++changes; }
};
} // namespace

// The view class and the projection are the same in each row, so it is the name of the environment
// that decides whether a rotation command has an effect.
TEST(CCanvasView, rotation_turns_the_drawing_and_camera_views_only)
{
    struct Row
    {
        const char* editor;
        int steps;
        // The angle after all the steps. A clockwise step is -30 degrees, and the sum is not
        // wrapped: 12 steps give -360.0, not 0.
        double clockwise;
    } const rows[] = {
        {"Drawing View", 6, -180.0},
        {"Drawing View", 12, -360.0},
        {"Camera View", 1, -30.0},
        {"Side View", 3, 0.0},
        {"Top View", 3, 0.0},
    };
    for (Row const& row : rows) {
        auto* view = new CSceneView(nullptr, nullptr, false, "View");
        auto* projection = new VL_SideView();
        CVNEditorEnvironment environment(UT_String(row.editor), SmPtr<DT_DrawingToolManager>(),
                                         SmPtr<SP_ScenePlanningToolManager>(), projection, view);
        view->SetEnvironment(&environment);
        CountingListener listener;
        view->AddListener(&listener);
        // Added a second time on purpose. The count below still expects one notification per step,
        // so a listener already present must not be added again.
        view->AddListener(&listener);
        for (int i = 0; i < row.steps; ++i)
            view->OnCanvasRotateClockwise();
        EXPECT_DOUBLE_EQ(projection->GetViewPoint().rotation, row.clockwise) << row.editor << " " << row.steps;
        // Views that do not rotate must not notify either, so nothing is redrawn or recalculated
        // for a command without effect.
        EXPECT_EQ(listener.changes, row.clockwise != 0.0 ? row.steps : 0) << row.editor;
        view->OnCanvasRotateCounterClockwise();
        // After the step back the drawing view of the first row stands at -150 degrees, and the
        // reset takes it to 0. For the side and top views the angle was 0 throughout.
        view->OnResetCanvasRotation();
        EXPECT_DOUBLE_EQ(projection->GetViewPoint().rotation, 0.0);
        view->RemoveListener(&listener);
    }
}

// Drives the commands through a real projection, first the zoom alone, then offset, rotation and
// zoom together, to see which of them each reset touches.
TEST(CCanvasView, zoom_commands_step_the_projection_and_a_reset_puts_everything_back)
{
    auto* view = new CDrawingView(nullptr, "DrawingView");
    auto* projection = new VL_DrawingView();
    CVNEditorEnvironment environment(UT_String("Drawing View"), SmPtr<DT_DrawingToolManager>(), projection, view);
    view->SetEnvironment(&environment);
    CountingListener listener;
    view->AddListener(&listener);
    // Remembered instead of written as a number, so the test holds for whatever zoom the
    // projection starts with.
    const double factor = projection->GetCurrentZoomFactor();
    view->OnCanvasZoomIn();
    EXPECT_NEAR(projection->GetCurrentZoomFactor(), factor * VL_View::kZoomStep, 1e-9);
    view->OnCanvasZoomOut();
    view->OnCanvasZoomOut();
    // One step in and two out leave one step out in total. The comparison allows a small
    // difference because the factor was multiplied and divided, whereas the reset below must
    // restore it exactly.
    EXPECT_NEAR(projection->GetCurrentZoomFactor(), factor / VL_View::kZoomStep, 1e-9);
    view->OnResetCanvasZoom();
    EXPECT_DOUBLE_EQ(projection->GetCurrentZoomFactor(), factor);
    // One notification for each command so far: in, out, out and reset.
    EXPECT_EQ(listener.changes, 4);

    // Set on the projection directly, as no command used here moves the view.
    projection->SetViewOffset(0.25, -0.5);
    view->OnCanvasRotateCounterClockwise();
    view->OnCanvasZoomIn();
    view->OnResetCanvasCenter();
    EXPECT_EQ(projection->GetViewOffset().x, 0.0);
    EXPECT_EQ(projection->GetViewOffset().y, 0.0);
    // Resetting the centre clears the offset alone; the counterclockwise step of 30 degrees is
    // still there.
    EXPECT_DOUBLE_EQ(projection->GetViewPoint().rotation, 30.0);
    projection->SetViewOffset(0.25, -0.5);
    // This one clears offset, rotation and zoom together.
    view->OnResetCanvasTransform();
    EXPECT_EQ(projection->GetViewOffset().x, 0.0);
    EXPECT_DOUBLE_EQ(projection->GetViewPoint().rotation, 0.0);
    EXPECT_DOUBLE_EQ(projection->GetCurrentZoomFactor(), factor);
    const int before = view->InvalidationCount();
    view->OnSceneSwitchviews();
    // Switching views redraws exactly once.
    EXPECT_EQ(view->InvalidationCount(), before + 1);
}

// The aspect is width over height, which has no meaning with either of them at 0, so such a size
// must be passed over entirely.
TEST(CCanvasView, a_widget_of_no_area_changes_neither_viewport_nor_aspect_and_tells_nobody)
{
    auto* view = new CDrawingView(nullptr, "DrawingView");
    auto* projection = new VL_DrawingView();
    CVNEditorEnvironment environment(UT_String("Drawing View"), SmPtr<DT_DrawingToolManager>(), projection, view);
    view->SetEnvironment(&environment);
    CountingListener listener;
    view->AddListener(&listener);
    // A value that neither empty size could produce, so an unwanted change would be seen.
    projection->SetAspectRatio(2.0);
    for (QSize size : {QSize(0, 40), QSize(40, 0)}) {
        view->GetCanvasWidget()->resize(size);
        view->SetWindowScale();
        EXPECT_DOUBLE_EQ(projection->GetAspectRatio(), 2.0);
        EXPECT_EQ(listener.changes, 0);
    }
    view->GetCanvasWidget()->resize(80, 40);
    view->SetWindowScale();
    // 80 by 40 gives 2.0, the value already stored, so here it is the listener's count that tells
    // the size was taken.
    EXPECT_DOUBLE_EQ(projection->GetAspectRatio(), 2.0);
    view->GetCanvasWidget()->resize(30, 60);
    view->SetWindowScale();
    EXPECT_DOUBLE_EQ(projection->GetAspectRatio(), 0.5);
    // Two sizes had an area, which accounts for the two notifications; 30 by 60 gave the aspect of
    // 0.5.
    EXPECT_EQ(listener.changes, 2);
}

// Without a camera the target aspect falls back to 1.0, even though the widget is 80 by 40.
TEST(CSceneView, the_target_aspect_is_the_cameras_once_the_view_has_one)
{
    CAnimationSetObj set;
    CDopeSheetObj* scene = set.AddDopeSheet(UT_String("Main"));
    set.SetCurrentDopeSheet(scene);
    auto* top = new CSceneView(&set, nullptr, false, "TopView");
    auto* projection = new VL_TopView();
    CVNEditorEnvironment topEnvironment(UT_String("Top View"), SmPtr<DT_DrawingToolManager>(),
                                        SmPtr<SP_ScenePlanningToolManager>(), projection, top);
    top->SetEnvironment(&topEnvironment);
    top->GetCanvasWidget()->resize(80, 40);
    EXPECT_DOUBLE_EQ(top->GetTargetAspectRatio(), 1.0) << "no camera";
    AS_CameraLevelObj* camera = scene->GetDefaultCamera();
    ASSERT_NE(camera, nullptr);
    // 1920 by 1080 is about 1.78, different both from the widget's 2.0 and from the 1.0 set below,
    // so the value found at the end can come from the camera alone.
    camera->SetSize(1920, 1080);
    projection->SetCamera(camera);
    projection->SetCameraAspect(1.0);
    // Setting the camera does not need to update the aspect by itself; the window scale is what
    // passes it on to the projection.
    top->SetWindowScale();
    EXPECT_DOUBLE_EQ(projection->GetCameraAspect(), 1920.0 / 1080.0);
}

// A plain scene view has no grid control, so the commands have to test for it, and the update
// handler has to grey out the menu item.
TEST(CCanvasView, grid_commands_do_nothing_and_are_disabled_without_a_grid)
{
    CSceneView view(nullptr, nullptr, false, "TopView");
    ASSERT_EQ(view.GetGridControl(), nullptr);
    view.OnShowHideGrid();
    view.On16FieldGrid();
    GUT_CmdUI cmd;
    // Enabled beforehand, so that the disabled state found below was set by the handler.
    cmd.SetEnabled(true);
    view.OnUpdateShowHideGrid(&cmd);
    EXPECT_FALSE(cmd.IsEnabled());

    CDrawingView drawing(nullptr, "DrawingView");
    // The same object, now disabled, is used again: the drawing view has a grid and must enable
    // it.
    drawing.OnUpdateShowHideGrid(&cmd);
    EXPECT_TRUE(cmd.IsEnabled());
    const bool shown = drawing.GetGridControl()->IsVisible();
    drawing.OnShowHideGrid();
    EXPECT_NE(drawing.GetGridControl()->IsVisible(), shown);
    drawing.OnNormalGrid();
    EXPECT_EQ(drawing.GetGridControl()->GetKind(), CGridControl::eNormal);
}

// The rounding comes first, so a value just short of a whole number is shown as that number:
// 0.9999 * 1024 is 1023.9, rounds to 1024 and gives 1, where dropping the fraction at once would
// give 0. The rest is cut toward zero: -0.7 becomes -717 / 1024 and shows 0, and -2.0005 becomes
// -2049 / 1024 and shows -2.
TEST(CDrawingView, the_status_bar_rounds_to_a_1024th_then_drops_the_fraction)
{
    struct Row
    {
        double world;
        int shown;
    } const rows[] = {{0.9999, 1}, {-0.7, 0}, {12.5, 12}, {-3.9999, -4}, {-2.0005, -2}};
    for (Row const& row : rows)
        EXPECT_EQ(CDrawingView::StatusBarValue(row.world), row.shown) << row.world;
}

namespace {
// Preferences held in memory, with a grey drawing-view background.
struct MemoryPreferences : UT_PreferenceAccess
{
    // Keyed by section and name joined with a slash, as in "UIColors/useSceneBGColor".
    std::map<std::string, int> values;
    // A key that was never stored gives the caller's fallback, so a view's own defaults stay in
    // force.
    int LoadUserPref(const UT_String& section, const UT_String& key, int fallback) override
    {
        auto it = values.find(section.ToQString().toStdString() + "/" + key.ToQString().toStdString());
        return it == values.end() ? fallback : it->second;
    }
    void StoreUserPref(const UT_String& section, const UT_String& key, const int& value) override
    {
        values[section.ToQString().toStdString() + "/" + key.ToQString().toStdString()] = value;
    }
    void DeleteUserPref(const UT_String&) override {}
    // The red part is in the lowest byte: 0x203040 means red 0x40, green 0x30 and blue 0x20, which
    // is the colour the test below expects as the view's own.
    unsigned GetDrawingViewBackgroundColor() override { return 0x203040; }
};
} // namespace

// The scene's colour shows when the view's flag is set and the preference for its kind of view is
// 0; in the other cases the view's own colour shows. The drawing view reads useSceneBGColor and
// the camera view useSceneBGColorInSV.
TEST(CCanvasView, the_background_is_the_scenes_or_the_views_as_the_preferences_say)
{
    MemoryPreferences preferences;
    // The object replaces the preferences for the whole process, so the previous one is kept and
    // put back at the end, before this local goes away.
    UT_PreferenceAccess* previous = UT_PreferenceAccess::Install(&preferences);
    CAnimationSetObj set;
    set.SetCurrentDopeSheet(set.AddDopeSheet(UT_String("Scene 1")));
    ASSERT_NE(set.GetCurrentDopeSheet(), nullptr);
    set.GetCurrentDopeSheet()->SetBackgroundColor(VS_RGBA(10, 200, 30, 128));
    // The alpha of 128 is deliberate: the view has to pass the scene's colour on whole and not
    // make it opaque.
    const VS_RGBA scene(10, 200, 30, 128);
    const VS_RGBA own(0x40, 0x30, 0x20, 255);
    struct Row
    {
        const char* name;
        bool drawing;
        bool useScene;
        bool useSceneInSV;
        bool flag;
        // True where the scene's colour is expected, false for the view's own.
        bool sceneColour;
    } const rows[] = {
        {"drawing, default", true, true, false, true, false},
        {"drawing, preference off", true, false, false, true, true},
        {"drawing, preference off, no flag", true, false, false, false, false},
        {"drawing, the other preference", true, true, true, true, false},
        {"camera, default", false, true, false, true, true},
        {"camera, preference on", false, true, true, true, false},
        {"camera, no flag", false, true, false, false, false},
    };
    for (Row const& row : rows) {
        preferences.values["UIColors/useSceneBGColor"] = row.useScene;
        preferences.values["UIColors/useSceneBGColorInSV"] = row.useSceneInSV;
        // The cast gives the two branches a common type, which the conditional needs because they
        // create different classes.
        CCanvasView* view = row.drawing ? static_cast<CCanvasView*>(new CDrawingView(&set, "DrawingView"))
                                        : new CSceneView(&set, nullptr, true, "CameraView");
        // Declared outside the branches so that the environment lives through the checks of this
        // row. The drawing view uses a constructor without a scene planning manager.
        std::unique_ptr<CVNEditorEnvironment> environment;
        if (row.drawing)
            environment = std::make_unique<CVNEditorEnvironment>(UT_String("Drawing View"), SmPtr<DT_DrawingToolManager>(),
                                                                 new VL_DrawingView(), static_cast<CDrawingView*>(view));
        else
            environment = std::make_unique<CVNEditorEnvironment>(
                UT_String("Camera View"), SmPtr<DT_DrawingToolManager>(), SmPtr<SP_ScenePlanningToolManager>(),
                new VL_CameraView(), static_cast<CSceneView*>(view));
        view->SetEnvironment(environment.get());
        view->SetSceneBackground(row.flag);
        const VS_RGBA shown = view->GetCanvasBackgroundColor();
        const VS_RGBA expected = row.sceneColour ? scene : own;
        EXPECT_TRUE(shown.r == expected.r && shown.g == expected.g && shown.b == expected.b && shown.a == expected.a)
            << row.name;
    }

    // A bound view applies the colour, and again when the preferences or
    // the scene's properties change.
    const auto same = [](VS_RGBA a, VS_RGBA b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    preferences.values["UIColors/useSceneBGColor"] = 1;
    auto* view = new CDrawingView(&set, "DrawingView");
    CVNEditorEnvironment environment(UT_String("Drawing View"), SmPtr<DT_DrawingToolManager>(), new VL_DrawingView(),
                                     view);
    view->SetEnvironment(&environment);
    // The binding applies the colour for the first time; the checks before this one asked for the
    // colour without applying it.
    view->OnInitialUpdate();
    EXPECT_TRUE(same(view->GetAppliedBackgroundColor(), own));
    preferences.values["UIColors/useSceneBGColor"] = 0;
    EXPECT_TRUE(same(view->GetAppliedBackgroundColor(), own)) << "nothing told the view yet";
    // Storing a preference tells nobody, so the applied colour stays until this notification makes
    // the view read the preferences again.
    set.GetDopeSheetNotifProxy()->NotifyPreferences(nullptr);
    EXPECT_TRUE(same(view->GetAppliedBackgroundColor(), scene));
    set.GetCurrentDopeSheet()->SetBackgroundColor(VS_RGBA(1, 2, 3, 255));
    AS_DopeSheetUpdateData properties;
    properties.subject = AS_DopeSheetUpdateData::eSceneSubject;
    properties.kind = AS_DopeSheetUpdateData::eScenePropertiesChanged;
    // The new scene colour is applied when the view is told that the scene's properties changed.
    // The update is handed to the view directly here, not through the proxy.
    view->OnUpdateDopeSheetObj(properties);
    EXPECT_TRUE(same(view->GetAppliedBackgroundColor(), VS_RGBA(1, 2, 3, 255)));
    // The command toggles: the first call leaves the scene's colour and the second returns to it,
    // without touching the stored preference here.
    view->OnShowSceneBGColor();
    EXPECT_TRUE(same(view->GetAppliedBackgroundColor(), own)) << "the command switches to the view's own colour";
    view->OnShowSceneBGColor();
    EXPECT_TRUE(same(view->GetAppliedBackgroundColor(), VS_RGBA(1, 2, 3, 255)));
    // The in-memory preferences are a local of this test; left installed, they would be a dangling
    // pointer for the next one.
    UT_PreferenceAccess::Install(previous);
}

// Sends one update per row to the same view and checks two separate effects: whether the canvas
// was invalidated and which camera the projection holds afterwards.
TEST(CSceneView, scene_changes_redraw_and_give_the_view_the_current_scenes_camera)
{
    CAnimationSetObj set;
    CDopeSheetObj* scene = set.AddDopeSheet(UT_String("Main"));
    set.SetCurrentDopeSheet(scene);
    // The current camera is set explicitly, since the rows that expect it compare against it and a
    // null would look the same as a cleared one.
    scene->SetCurrentCamera(scene->GetDefaultCamera());
    ASSERT_NE(scene->GetCurrentCamera(), nullptr);
    auto* view = new CSceneView(&set, nullptr, false, "TopView");
    auto* projection = new VL_TopView();
    CVNEditorEnvironment environment(UT_String("Top View"), SmPtr<DT_DrawingToolManager>(),
                                     SmPtr<SP_ScenePlanningToolManager>(), projection, view);
    view->SetEnvironment(&environment);

    using Data = AS_DopeSheetUpdateData;
    struct Row
    {
        const char* name;
        int subject;
        // The kind is not enough by itself to describe an update; it is paired with a subject. A
        // current scene about to change is the exception: it is ignored under both subjects tried.
        Data::enNotifKind kind;
        bool redraws;
        // -1 camera kept, 0 cleared, 1 the scene's current camera.
        int camera;
    } const rows[] = {
        {"a scene being deleted clears the camera", Data::eSceneSubject, Data::eSceneDeleting, true, 0},
        {"the scene about to change is not drawn", Data::eSceneSubject, Data::eCurrentSceneChanging, false, -1},
        {"another current scene gives its camera", Data::eSceneSubject, Data::eCurrentSceneChanged, true, 1},
        {"a deleted scene gives the current one's camera", Data::eSceneSubject, Data::eSceneDeleted, true, 1},
        {"kind 6 under any subject is ignored", Data::eEffectSubject, Data::eCurrentSceneChanging, false, -1},
        {"scene properties redraw", Data::eSceneSubject, Data::eScenePropertiesChanged, true, -1},
        {"a spline change redraws", Data::eSceneElementSubject, Data::eSplineChanged, true, -1},
        {"a timing change redraws", Data::eTimingSubject, Data::eTimingChanged, true, -1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with a camera in place, so a cleared one is noticed and no row inherits
        // the result of the one before.
        projection->SetCamera(scene->GetDefaultCamera());
        AS_CameraLevelObj* const before = projection->GetCamera();
        const int invalidations = view->InvalidationCount();
        Data data;
        data.subject = row.subject;
        data.kind = row.kind;
        view->OnUpdateDopeSheetObj(data);
        // Compares for an increase and not for an exact count, so an update may invalidate more
        // than once.
        EXPECT_EQ(view->InvalidationCount() > invalidations, row.redraws);
        // Follows the row's code: a negative value keeps what was there, 0 expects null, and 1
        // expects the scene's current camera.
        AS_CameraLevelObj* const expected =
            row.camera < 0 ? before : row.camera == 0 ? nullptr : scene->GetCurrentCamera();
        EXPECT_EQ(projection->GetCamera(), expected);
    }
    // The view hears the project's notifications itself.
    const int invalidations = view->InvalidationCount();
    // This goes through the project's proxy, although the view was given an environment but never
    // bound with OnInitialUpdate: it listens without waiting for a binding.
    set.GetDopeSheetNotifProxy()->NotifyPreferences(nullptr);
    EXPECT_GT(view->InvalidationCount(), invalidations);
}
