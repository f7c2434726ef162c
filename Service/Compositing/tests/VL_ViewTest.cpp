/*
 * Checks the camera, drawing, top and side views: how zoom, offset, rotation and aspect ratio
 * become matrices, and how view points are clamped, switched and reset. Most tests set a view up,
 * read its grabber, view or projection matrix and compare it with one composed by hand. Others
 * push the view into a CGraphicOps and read the result back from there or from a recording canvas.
 * The cameras are owned by the tests, and the tests that replace the preferences put the former
 * ones back.
 */
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptorObj.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

void ExpectMatrix(VS_Matrix const& got, VS_Matrix const& want, char const* name, float tolerance = 1e-5f)
{
    // The tolerance grows with elements above 1: at 1e-5 an expected 1000 may be off by 0.01,
    // while small elements keep the plain tolerance. Float matrices with large translations need
    // this.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.m[i], want.m[i], tolerance * std::max(1.0f, std::fabs(want.m[i]))) << name << " element " << i;
}

double Power(double base, int n)
{
    // A count of 0 gives 1. Negative counts do too, so the tests raise 0.75 to a positive power
    // for levels below zero.
    double r = 1.0;
    for (int i = 0; i < n; ++i)
        r *= base;
    return r;
}

} // namespace

TEST(VL_View, zoom_levels_are_clamped_to_the_view_points_range)
{
    VL_CameraView camera;
    // One above the camera view's top level of 14, so the factor is that of level 14.
    camera.SetZoomLevel(15);
    EXPECT_NEAR(camera.GetCurrentZoomFactor(), 0.99 * Power(4.0 / 3.0, 14), 1e-9);
    EXPECT_EQ(camera.GetViewPoint().zoom, 14) << "the clamped level is stored back";

    VL_DrawingView drawing;
    drawing.SetZoomLevel(17);
    // The base is the float 0.94 widened to double. Its rounding error, multiplied by (4/3)^17 or
    // about 133, would exceed the tolerance if the double 0.94 were used here.
    EXPECT_NEAR(drawing.GetCurrentZoomFactor(), double(0.94f) * Power(4.0 / 3.0, 17), 1e-9);
    drawing.SetZoomLevel(-9);
    // Level -9 is clamped to -7, and each level below zero multiplies by 3/4: 0.94 * 0.75^7 is
    // about 0.125.
    EXPECT_NEAR(drawing.GetCurrentZoomFactor(), double(0.94f) * Power(0.75, 7), 1e-12);
    EXPECT_EQ(drawing.GetViewPoint().zoom, -7);

    const VL_CameraView fixed(VL_CameraView::eTop, 1.5f);
    EXPECT_EQ(fixed.GetViewPoint().baseZoom, 1.5);
    EXPECT_EQ(fixed.GetSavedViewPoint().baseZoom, 1.5);
    // The active point of a drawing view reaches level 17, as seen above, but the saved point
    // stops at 14.
    EXPECT_EQ(VL_DrawingView(2.0f).GetSavedViewPoint().maxZoom, 14) << "the saved point keeps the defaults";
}

TEST(VL_View, zoom_by_factor_takes_steps_of_four_thirds)
{
    struct Case
    {
        char const* name;
        int start;
        double factor;
        int level;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The step count is the number of whole powers of 4/3 that fit in the factor. For 2, (4/3)^2 =
    // 1.78 fits and (4/3)^3 = 2.37 does not, so level 3 becomes 5. For 0.5, (3/4)^2 = 0.56 is
    // still above it and (3/4)^3 = 0.42 is not, so 3 becomes 1. A factor of exactly 1 is a request
    // for level 0, not a step of nothing.
    const Case cases[] = {
        {"2 raises by 2", 3, 2.0, 5},
        {"1.2 is below one step", 3, 1.2, 3},
        {"1 resets", 3, 1.0, 0},
        {"0.5 lowers by 2", 3, 0.5, 1},
        {"a huge factor ends at the top of the range", 0, 1e300, 14},
        {"infinity changes nothing", 3, inf, 3},
        {"not a number changes nothing", 3, std::nan(""), 3},
        {"0 changes nothing", 3, 0.0, 3},
        {"a negative factor changes nothing", 3, -2.0, 3},
    };
    for (Case const& c : cases) {
        VL_CameraView view;
        view.SetZoomLevel(c.start);
        view.ZoomByFactor(c.factor);
        EXPECT_EQ(view.GetViewPoint().zoom, c.level) << c.name;
    }
}

TEST(VL_View, a_camera_frame_narrower_than_the_canvas_keeps_its_proportions)
{
    // The camera is owned here and declared before the view, so it outlives the view that is given
    // its address.
    std::unique_ptr<AS_CameraLevelObj> owned(AS_CameraLevelObj::BuildCamera(UT_String("Camera"), 1, 10, 800, 600));
    AS_CameraLevelObj& camera = *owned;
    VL_CameraView view;
    view.SetCamera(&camera);
    EXPECT_DOUBLE_EQ(view.GetCameraAspect(), 800.0 / 600.0);
    view.SetAspectRatio(2.0);
    view.CalcZoomFactor();
    const float z = 0.99f;
    // The camera frame is 1.333 wide per unit of height and the canvas 2, so the frame is shrunk
    // by 0.667. The x scale becomes 0.99 * 0.667 = 0.66, and y is twice that, which makes up for
    // the canvas being twice as wide as high.
    const float c = float((800.0 / 600.0) / 2.0);
    ExpectMatrix(view.GetGrabberMatrix(), VS_Matrix().ScaleMatrix(z * c, 2 * z * c, 1), "wider canvas");

    // The canvas is now narrower than the camera frame; the ratio would exceed 1, and the scale
    // stays at the plain zoom.
    view.SetAspectRatio(1.0);
    ExpectMatrix(view.GetGrabberMatrix(), VS_Matrix().ScaleMatrix(z, z, 1), "narrower canvas: no shrink");
    // Width divided by a height of 0 gives infinity, and the view falls back to a ratio of 1 so
    // that no infinite element gets into the matrices.
    view.SetAspectRatio(std::numeric_limits<double>::infinity());
    EXPECT_EQ(view.GetAspectRatio(), 1.0) << "a canvas of height 0";
}

TEST(VL_View, rotations_count_modulo_a_full_turn)
{
    VL_DrawingView a, b;
    a.SetRotation(370);
    b.SetRotation(10);
    a.SetViewOffset(0.25, -0.5);
    b.SetViewOffset(0.25, -0.5);
    ExpectMatrix(a.GetProjectionMatrix(0), b.GetProjectionMatrix(0), "370 and 10 degrees", 1e-6f);
    VS_Matrix expected;
    b.CalcZoomFactor();
    // The offset comes first, then the zoom, then the rotation, and the order matters because the
    // offset must not be scaled or turned. Degrees become radians with the sign reversed: 10 gives
    // about -0.1745.
    expected.Translate(0.25f, -0.5f, 0).Scale(0.94f, 0.94f, 1).RotateZ(-float(10 * std::numbers::pi / 180));
    ExpectMatrix(b.GetGrabberMatrix(), expected, "grabber");
}

TEST(VL_View, the_camera_frustum_spans_the_scene_cube)
{
    std::unique_ptr<AS_CameraLevelObj> owned(AS_CameraLevelObj::BuildCamera(UT_String("Camera"), 1, 10, 640, 480));
    AS_CameraLevelObj& camera = *owned;
    // The camera has no rotation or scale, so its view matrix is just the opposite translation.
    camera.SetPosition(10, 20, 1000);
    VL_CameraView view;
    view.SetCamera(&camera);
    view.SetAspectRatio(640.0 / 480.0);
    ExpectMatrix(view.GetViewMatrix(3), VS_Matrix().TranslateMatrix(-10, -20, -1000), "view of the camera");

    AS_SPCompositionOrder order;
    // The order is empty, so no parent adds a transform and the matrix must match the one found
    // without an order.
    view.SetCompositionOrder(&order);
    ExpectMatrix(view.GetViewMatrix(3), VS_Matrix().TranslateMatrix(-10, -20, -1000), "a camera without parents");

    // Half the height of the picture at distance 1 for a 30 degree opening, about 0.268. At a near
    // distance of 700 this gives a half height of about 187.6.
    const double h30 = std::tan(15.0 * std::numbers::pi / 180.0);
    struct Case
    {
        char const* name;
        SP_Cube cube;
        float nearZ, farZ;
    };
    // Distances count from the camera at z 1000. In the first case the cube begins 800 away and
    // ends 5000 away; the near plane at 700 lies just before it, and the far plane is 5000 * 1.125
    // = 5625. In the second the cube is behind the camera, so the near plane is held at 1. In the
    // third the cube begins 5000 away but the near plane goes no further than 3500, and the far
    // plane is 10000 * 1.125 = 11250.
    const Case cases[] = {
        {"in front", SP_Cube(VS_Vector(-100, -100, -4000), VS_Vector(100, 100, 200)), 700, 5625},
        {"behind the camera", SP_Cube(VS_Vector(-100, -100, 1100), VS_Vector(100, 100, 1200)), 1, 4500},
        {"a near plane kept at 3500", SP_Cube(VS_Vector(0, 0, -9000), VS_Vector(0, 0, -4000)), 3500, 11250},
    };
    view.CalcZoomFactor();
    for (Case const& c : cases) {
        view.SetSceneCube(c.cube);
        const float h = float(c.nearZ * h30);
        VS_Matrix frustum;
        frustum.FrustumMatrix(-h, h, h, -h, c.nearZ, c.farZ);
        ExpectMatrix(view.GetProjectionMatrix(0), frustum * view.GetGrabberMatrix(), c.name, 1e-4f);
    }
}

TEST(VL_View, top_and_side_views_look_across_the_scene_orthographically)
{
    std::unique_ptr<AS_CameraLevelObj> owned(AS_CameraLevelObj::BuildCamera(UT_String("Camera"), 1, 10, 640, 480));
    AS_CameraLevelObj& camera = *owned;
    const SP_Cube cube(VS_Vector(-10, -20, -30), VS_Vector(1000, 2000, 30));
    VL_SideView side;
    VL_TopView top;
    // Both views share these rules, so one loop runs over them through the base class.
    for (VL_View* v : {static_cast<VL_View*>(&side), static_cast<VL_View*>(&top)}) {
        EXPECT_EQ(v->GetViewMatrix(0), VS_Matrix()) << "no camera: identity";
        EXPECT_EQ(v->GetBackgroundColor(), 0xE0FFFFu);
        v->SetCamera(&camera);
        v->SetSceneCube(cube);
        v->SetAspectRatio(2.0);
        v->SetViewOffset(0.5, 0);
        v->CalcZoomFactor();
        // The ratio of 2 set above is absent from this matrix; it shows up in the orthographic
        // bounds instead, as a width of twice the height.
        VS_Matrix plain;
        plain.Translate(0.5f, 0, 0).Scale(0.99f, 0.99f, 1);
        ExpectMatrix(v->GetGrabberMatrix(), plain, "offset and zoom only");
    }
    VS_Matrix ortho;
    // The far plane is twice the cube's depth along the line of sight plus 1001. The side view
    // looks along x, where the cube measures 1010, giving 2011; the top view looks along y, where
    // it measures 2020, giving 3021.
    ortho.OrthoMatrix(-10000, 10000, 5000, -5000, 1, 2 * 2011);
    ExpectMatrix(side.GetProjectionMatrix(0), ortho * side.GetGrabberMatrix(), "side");
    ortho.OrthoMatrix(-5000, 5000, 2500, -2500, 1, 2 * 3021);
    ExpectMatrix(top.GetProjectionMatrix(0), ortho * top.GetGrabberMatrix(), "top");
    // The cube ends at x = 1000 and the eye sits another 1000 beyond, at 2000, so this point is
    // 1000 in front of it. The top view does the same from y = 3000.
    const VS_Vector seen = side.GetViewMatrix(0).TransformVector(VS_Vector(1000, 0, 0));
    EXPECT_NEAR(seen.z, -1000, 1e-3) << "the side view looks down -x from beyond the cube";
    const VS_Vector above = top.GetViewMatrix(0).TransformVector(VS_Vector(0, 2000, 0));
    EXPECT_NEAR(above.z, -1000, 1e-3);

    // No scene cube or aspect ratio is set, so the depth counts as 0 and the far plane is 2 *
    // 1001, with equal bounds in width and height.
    VL_SideView flat;
    flat.SetCamera(&camera);
    VS_Matrix shallow;
    shallow.OrthoMatrix(-5000, 5000, 5000, -5000, 1, 2002);
    flat.CalcZoomFactor();
    ExpectMatrix(flat.GetProjectionMatrix(0), shallow * flat.GetGrabberMatrix(), "a thin scene: far 2002");
}

namespace {
// The background colour is the one answer these tests look at; loading hands back the default and
// storing does nothing.
struct Background : UT_PreferenceAccess
{
    int LoadUserPref(const UT_String&, const UT_String&, int value) override { return value; }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}
    unsigned GetDrawingViewBackgroundColor() override { return 0x123456; }
};
} // namespace

TEST(VL_View, camera_and_drawing_views_take_the_background_of_the_preferences)
{
    EXPECT_EQ(VL_CameraView().GetBackgroundColor(), 0xFFFFFFu) << "without preferences";
    Background preferences;
    // Install returns the object it replaces. It has to go back before the local preferences are
    // destroyed, or later tests would read through a dangling pointer.
    UT_PreferenceAccess* previous = UT_PreferenceAccess::Install(&preferences);
    EXPECT_EQ(VL_CameraView().GetBackgroundColor(), 0x123456u);
    EXPECT_EQ(VL_DrawingView().GetBackgroundColor(), 0x123456u);
    UT_PreferenceAccess::Install(previous);
}

TEST(VL_View, set_up_makes_the_view_the_contexts_and_sets_its_matrices)
{
    RecordingCanvas canvas;
    CGraphicOps ops;
    // The canvas is attached before the view is set up, so that the set-up has a canvas to send
    // its matrices to.
    ops.RendPart()->SetVisualCanvas(&canvas);
    VL_DrawingView view;
    view.SetDrawingExtent(1000);
    view.SetDrawingCentre(100, 50);
    view.SetupGraphicOps(ops, 7);
    EXPECT_EQ(ops.RendPart()->m_view, &view);
    EXPECT_EQ(ops.RendPart()->CurrentViewType(), VL_ViewType::eDrawing);
    EXPECT_EQ(ops.GetProjectionMatrix(), view.GetProjectionMatrix(7));
    // A drawing view puts centre, extent and zoom all into the projection and leaves the view
    // matrix at identity.
    EXPECT_EQ(ops.GetViewMatrix(), VS_Matrix());
    VS_Matrix projection;
    canvas.GetProjectionMatrix(projection);
    EXPECT_EQ(projection, view.GetProjectionMatrix(7));
    const VS_Vector centre = projection.TransformVector(VS_Vector(100, 50, 0));
    EXPECT_NEAR(centre.x, 0, 1e-6) << "the drawing centre lands in the middle";
    // 600 is the centre 100 plus half of the extent 1000. At level 0 it lands at the base zoom of
    // 0.94, slightly inside the edge at 1.
    const VS_Vector edge = projection.TransformVector(VS_Vector(600, 50, 0));
    EXPECT_NEAR(edge.x, 0.94f, 1e-6) << "half the extent reaches the edge at the base zoom";
}

TEST(VL_View, zooming_about_a_point_keeps_it_in_place)
{
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 400, 300));
    VL_DrawingView view;
    view.SetRotation(30);
    view.SetupGraphicOps(ops, 0);
    // The point is off the window centre (200, 150), and the view is turned by 30 degrees, so the
    // offset that holds it in place has parts in both x and y.
    const UT_Point point(300, 80);
    GR_Point2d before, after;
    ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(point.x, point.y), before);
    view.ZoomInWithFixedPoint(&ops, point, 0);
    ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(point.x, point.y), after);
    EXPECT_EQ(view.GetViewPoint().zoom, 1);
    EXPECT_NEAR(after.x, before.x, 1e-5);
    EXPECT_NEAR(after.y, before.y, 1e-5);
    view.ZoomOutWithFixedPoint(&ops, point, 0);
    EXPECT_EQ(view.GetViewPoint().zoom, 0);
}

TEST(VL_View, zoom_to_rect_centres_on_it_and_an_empty_rect_keeps_the_zoom)
{
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 400, 400));
    VL_DrawingView view;
    view.SetupGraphicOps(ops, 0);
    GR_Point2d unzoomed;
    // (250, 250) is the middle of the rectangle used below. It is converted before the zoom,
    // because the new offset is expected to be the negative of its position under the old
    // matrices.
    ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(250, 250), unzoomed);
    view.ZoomToRect(&ops, UT_Rect(200, 200, 300, 300));
    // 400 / 100 asks for a factor of 4. Four steps give 3.16 and a fifth would give 4.21, more
    // than the rectangle allows.
    EXPECT_EQ(view.GetViewPoint().zoom, 4) << "4 times: 4/3 to the fourth is 3.16";
    EXPECT_NEAR(view.GetViewOffset().x, -unzoomed.x, 1e-9);
    EXPECT_NEAR(view.GetViewOffset().y, -unzoomed.y, 1e-9);

    // A width of 0 makes the factor infinite, which ZoomByFactor ignores, so the level from the
    // previous call stays.
    view.ZoomToRect(&ops, UT_Rect(10, 10, 10, 10));
    EXPECT_EQ(view.GetViewPoint().zoom, 4) << "a 0 x 0 rectangle gives an infinite factor";
}

TEST(VL_View, view_points_switch_reset_and_move)
{
    VL_CameraView view;
    view.SetViewOffset(1, 2);
    view.SetZoomLevel(3);
    view.SetRotation(45);
    // Switching exchanges the active and saved points. The untouched saved point becomes active,
    // with offset 0 and level 0, while level 3 moves to the saved side, and the zoom factor has to
    // follow at once.
    view.SwitchViews();
    EXPECT_EQ(view.GetViewOffset().x, 0.0);
    EXPECT_EQ(view.GetSavedViewPoint().zoom, 3);
    EXPECT_NEAR(view.GetCurrentZoomFactor(), 0.99, 1e-12);
    view.SwitchViews();
    EXPECT_NEAR(view.GetCurrentZoomFactor(), 0.99 * Power(4.0 / 3.0, 3), 1e-9);
    // The move is added to the present offset: (1, 2) becomes (1.5, 2.5). ResetZoom then leaves
    // that offset alone, whereas resetAll clears it together with the rotation.
    view.MoveViewPosition(0.5, 0.5);
    EXPECT_EQ(view.GetViewOffset().y, 2.5);
    view.ResetZoom();
    EXPECT_EQ(view.GetViewPoint().zoom, 0);
    EXPECT_EQ(view.GetViewOffset().x, 1.5);
    view.resetAll();
    EXPECT_EQ(view.GetViewOffset().x, 0.0);
    EXPECT_EQ(view.GetViewPoint().rotation, 0.0);
    VL_View::ViewPoint point;
    point.zoom = 30;
    view.setViewPoint(point);
    EXPECT_EQ(view.GetViewPoint().zoom, 14) << "installing a view point recomputes the factor";
}

namespace {
// The adaptor takes its renderers as template arguments, so this type needs no base class, just
// members with matching names. It keeps the number of paths it was last given.
struct PathRenderer
{
    std::size_t paths = 0;
    void DrawVector(CGraphicOps&, GR_Layer const*) {}
    void DrawString(CGraphicOps&, GR_TextLayer const*) {}
    void DrawPaths(CGraphicOps&, std::vector<GR_BezierPath2d> const& p, VS_RGBA const&) { paths = p.size(); }
};
struct NoImages
{
    void Draw(CGraphicOps&, BM_QVXBitmap*) {}
    void DrawBoundingDox(CGraphicOps&, BM_QVXBitmap*, VS_RGBA) {}
};
} // namespace

TEST(GR_RendererAdaptorObj, hands_paths_to_the_layer_renderer)
{
    PathRenderer layers;
    NoImages images;
    GR_RendererAdaptorObj<PathRenderer, NoImages> adaptor(&layers, &images);
    CGraphicOps ops;
    adaptor.DrawPaths(ops, std::vector<GR_BezierPath2d>(3), VS_RGBA(0, 0, 0, 255));
    EXPECT_EQ(layers.paths, 3u);
}

TEST(VL_View, a_view_point_whose_minimum_zoom_exceeds_its_maximum_still_clamps_into_its_bounds)
{
    VL_CameraView view;
    // The point starts from the view's own, so the fields other than the zoom bounds keep valid
    // values.
    VL_View::ViewPoint point = view.GetViewPoint();
    point.minZoom = 5;
    point.maxZoom = -3;
    // With a minimum of 5 and a maximum of -3 the levels still end between -3 and 5: 9 becomes 5,
    // -8 becomes -3 and 2 stays. Plain std::clamp would not do here, since its result is undefined
    // when the lower bound is above the upper.
    for (const auto& [level, expected] : {std::pair{9, 5}, std::pair{-8, -3}, std::pair{2, 2}}) {
        point.zoom = level;
        view.setViewPoint(point);
        (void)view.GetCurrentZoomFactor();
        EXPECT_EQ(view.GetViewPoint().zoom, expected) << level;
    }
}
