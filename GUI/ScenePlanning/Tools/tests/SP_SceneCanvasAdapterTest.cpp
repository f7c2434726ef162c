/*
 * Tests how the scene canvas adapter draws and picks a level in the top and camera views, and the
 * shape computed for a bone. The fixture makes a scene with one box level, installs the global
 * selection manager, pickable factory and rendering hooks, and records what an adapter draws.
 * DrawIn runs one complete draw, and Frames then picks element frames out of the record by vertex
 * count and line width. The global parts have to be installed before the drawing and taken down
 * again after the tool manager is gone. The bone test needs none of this and calls the shape
 * function directly.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_SceneCanvasAdapter.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_PickingCanvas.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A project of one scene with a drawn level "Box" (a 100 by 60 box) in a
// view of the asked type, drawn by an adapter into a recording canvas.
class AdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the canvas layer's shared state, so that nothing left by an earlier test reaches
        // this one.
        ResetCanvasLayerForTests();
        SP_GlobalSelectionMgrObservable::Install();
        SP_PickableLevelObjFactoryImpl::InstallFactory();
        SP_SceneCanvasAdapter::InstallRenderingHooks();
        project = std::make_unique<CAnimationSetObj>();
        scene = project->AddDopeSheet(UT_String("Main"));
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-50, -30), GR_Point2d(50, 30)),
                                 SceneTests::AddColour(SceneTests::PaletteOf(*project), 7, CM_Rgba(255, 0, 0, 255)));
        box = SceneTests::AddDrawnLevel(*scene, UT_String("Box"), drawing, 0.0, 4);
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        ops.RendPart()->SetVisualCanvas(&canvas);
        ops.SetWindowCoord(UT_Rect(0, 0, 320, 240));
    }
    void TearDown() override
    {
        ops.RendPart()->SetVisualCanvas(nullptr);
        // The manager goes first, while the selection manager, the project and the settings it was
        // built with still exist.
        manager.reset();
        SP_SceneCanvasAdapter::UninstallRenderingHooks();
        SP_PickableLevelObjFactoryInterface::_instance = nullptr;
        SP_GlobalSelectionMgrObservable::Uninstall();
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    }
    // The adapter lives for one draw, so nothing is cached between calls. The logs are cleared
    // just before drawing, and the primitives read afterwards belong to this call alone.
    void DrawIn(VL_View& view)
    {
        view.SetCamera(scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera());
        SP_SceneCanvasAdapter adapter(manager.get(), nullptr, settings.get(), &view, nullptr);
        canvas.ClearLogs();
        adapter.Draw(ops);
    }
    // The closed five-point frames drawn at the width.
    std::vector<RecordingCanvas::Primitive> Frames(float width)
    {
        // A closed rectangle repeats its first corner, hence five vertices for four corners. The
        // width is compared exactly, which works because callers pass whole numbers such as 3 and
        // 4.
        std::vector<RecordingCanvas::Primitive> frames;
        for (auto const& p : canvas.primitives)
            if (p.vertices.size() == 5 && p.lineWidth == width)
                frames.push_back(p);
        return frames;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_VectorGraphicLevelObj* box = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    RecordingCanvas canvas{320, 240};
    CGraphicOps ops;
};

} // namespace

TEST_F(AdapterTest, the_top_view_draws_the_elements_frame_and_the_selected_box_last)
{
    VL_TopView top;
    DrawIn(top);
    const auto frames = Frames(3.0f);
    ASSERT_EQ(frames.size(), 1u) << "the element's frame, seen from above";
    // Vertices 0 and 2 are opposite corners, so their x values span the box's width from -50 to
    // 50.
    EXPECT_FLOAT_EQ(frames[0].vertices[0].x, -50.0f);
    EXPECT_FLOAT_EQ(frames[0].vertices[2].x, 50.0f);

    AS_GlobalCellIteratorObservable::GetInstance().SetSelection(box);
    DrawIn(top);
    ASSERT_EQ(Frames(3.0f).size(), 1u) << "a selected element is drawn once, after the others";
    // The current level is washed by the strong hilite: black becomes grey.
    EXPECT_EQ(Frames(3.0f)[0].colors.front().r, 0x99);
}

TEST_F(AdapterTest, an_element_outside_its_exposure_draws_no_frame)
{
    // Frame 9 lies beyond the box's exposure, so the level exists but has nothing to show.
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(9);
    VL_TopView top;
    DrawIn(top);
    EXPECT_TRUE(Frames(3.0f).empty());
}

TEST_F(AdapterTest, picking_in_the_top_view_finds_the_element)
{
    VL_TopView top;
    GR_PickingCanvas picking;
    // Picking wraps the same recording canvas, so the primitives drawn while picking can still be
    // read through Frames.
    ASSERT_TRUE(picking.BeginDrawForPicking(&canvas, ops));
    ops.SetPickMode(1);
    DrawIn(top);
    ops.SetPickMode(0);
    // The box is the first pickable thing drawn and therefore owns colour index 1.
    auto* picked = dynamic_cast<SP_PickableBaseLevelObj*>(picking.Transform().At(GR_PickingColorTransform::ColorOfIndex(1)));
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->GetLevelObj(), box);
    // The width tells the two modes apart: 3 in a normal draw, 4 while picking.
    EXPECT_FALSE(Frames(4.0f).empty()) << "picked frames are drawn wider";
    picking.EndDraw();
}

TEST_F(AdapterTest, the_camera_view_draws_its_own_camera_last_as_the_frame_of_the_lens)
{
    VL_CameraView camera;
    DrawIn(camera);
    // Must hold before back() is called, which is undefined on an empty vector.
    ASSERT_FALSE(canvas.primitives.empty());
    auto const& last = canvas.primitives.back();
    EXPECT_EQ(last.vertices.size(), 5u);
    EXPECT_EQ(last.lineWidth, 4.0f);
}

// The widest place lies at min(length / 5, 100), and the half width and joint radius equal that
// distance. A length of 1000 would give 200 and is held at 100, 499 gives 99.8 just under the
// limit, and 0 collapses to a point without producing NaN.
TEST(SP_BoneDrawingObj, a_bone_is_widest_a_fifth_along_and_at_most_100_from_its_base)
{
    struct Case
    {
        const char* name;
        double length, widest, halfWidth;
    };
    for (const Case c : {Case{"long", 1000, 100, 100}, Case{"under 500", 499, 99.8, 99.8}, Case{"zero", 0, 0, 0}}) {
        SP_BoneDrawingObj::DrawBoneData data;
        // Only the x direction is set, so the bone lies along the x axis: x measures the distance
        // from the base and y the half width to either side.
        data.directionX = c.length;
        const auto shape = SP_BoneDrawingObj::ShapeOf(data);
        EXPECT_NEAR(shape.q1.x, c.widest, 1e-3) << c.name;
        EXPECT_NEAR(shape.q1.y, c.halfWidth, 1e-3) << c.name;
        EXPECT_NEAR(shape.q2.y, -c.halfWidth, 1e-3) << c.name;
        EXPECT_NEAR(shape.jointRadius, c.widest, 1e-3) << c.name;
    }
}
