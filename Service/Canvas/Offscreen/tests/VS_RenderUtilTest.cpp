/*
 * Checks how a drawing's frame is chosen, from its box or from the scene's camera, and what
 * happens when there is nothing to draw. The first test runs FrameDrawing over a table while a
 * small guard object holds the setting for one case; the second renders null or empty input to a
 * tiny canvas.
 */
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <gtest/gtest.h>

namespace {

// Core bool 22 set for one test, or left absent.
class CameraFraming
{
public:
    // Writes the value even when it is false. The destructor erases the entry instead of restoring
    // an earlier one, so the setting is absent after each case.
    explicit CameraFraming(bool on) { UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eThumbnailRendering] = on; }
    ~CameraFraming() { UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eThumbnailRendering); }
};

} // namespace

TEST(VS_RenderUtil, drawings_are_framed_by_their_box_or_the_camera)
{
    const GR_Box2d box(GR_Point2d(-100, 10), GR_Point2d(200, 130)); // 300 x 120
    struct Case
    {
        char const* name;
        bool cameraFraming, fitToCamera, withMargin;
        bool empty, camera;
        int extent;
        double halfHeight;
    };
    // The box gives 300 and 120 / 2 = 60. The margin adds 100 on each side: 500 and 320 / 2 = 160.
    // With the camera the box no longer counts: the height is 2812.5, and the whole-number extent
    // is 2813. The first case asks for the camera too, but the setting is off, so the box wins.
    const Case cases[] = {
        {"the box", false, true, false, false, true, 300, 60},
        {"the box with a margin", false, false, true, false, true, 500, 160},
        {"an empty drawing", false, false, true, true, true, 0, 0},
        {"a 1920 x 1080 camera", true, true, false, false, true, 2813, 1406.25},
        {"no camera at all", true, true, false, false, false, 5000, 2500},
    };
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("one"));
    ASSERT_NE(scene, nullptr);
    scene->AddDefaultCamera(1920, 1080);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CameraFraming configuration(c.cameraFraming);
        const VS_RenderUtil::Framing framing =
            VS_RenderUtil::FrameDrawing(c.empty ? GR_Box2d() : box, c.camera ? scene : nullptr, c.fitToCamera,
                                        c.withMargin);
        EXPECT_EQ(framing.extent, c.extent);
        // An empty drawing has no meaningful height, so its extent of 0 is the whole result.
        if (!c.empty) {
            EXPECT_NEAR(framing.box.GetHeight() / 2, c.halfHeight, 1e-9);
        }
    }
    // The middle of -100 to 200 is 50, and of 10 to 130 is 70.
    EXPECT_EQ(VS_RenderUtil::FrameDrawing(box, scene, false, false).box.GetCenter(), GR_Point2d(50, 70));
}

TEST(VS_RenderUtil, without_a_drawing_or_a_media_scene_only_the_canvas_is_cleared)
{
    SR_BitMapCanvasQImage canvas;
    canvas.Create(4, 4, 32);
    canvas.SetWindowPos(0, 0, 4, 4);
    canvas.GetImage()->fill(Qt::white);
    canvas.SetBackground(VS_RGBA(0, 0, 0, 255));
    // The cast picks one of the two overloads; a bare null pointer would fit both.
    VS_RenderUtil::RenderDrawing(static_cast<GR_DrawingObj*>(nullptr), nullptr, &canvas, VS_RGBA(9, 9, 9, 255),
                                 nullptr, false, false);
    EXPECT_NE(canvas.GetImage()->pixel(1, 1), qRgba(255, 255, 255, 255)) << "cleared";

    VS_FrameRenderer renderer;
    AS_MediaObj media;
    EXPECT_FALSE(VS_RenderUtil::RenderMedia(renderer, &media, 0)) << "no scene to iterate";
    EXPECT_FALSE(VS_RenderUtil::RenderMedia(renderer, nullptr, 0));
}
