/*
 * Checks the skew tool from its angle arithmetic up to complete handle drags. The fixture offers
 * pegs in different parent and child arrangements, and its selection helper sets level, frame and
 * box together before a test acts. Drags are compared through a digest of the project taken at the
 * press and at the release, which undo and redo must reproduce. The pivot is tested apart from
 * this, because it belongs to the tool and survives a change of selection.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasSkewTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using ScenePlanningTests::FakeSceneView;

namespace {

// Arm with the drawing Walk under it, Solo without children, Outer over
// the peg Inner over the drawing Deep, and Holder over a level without
// drawings. The manager works in a camera view with the skew tool.
class SkewToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the project and the manager are made, and removed in teardown after the
        // manager is gone.
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg Arm: skew 0=0 19=0\nvector Walk < Arm: A A\n"
                                           "peg Solo: rot 0=0\npeg Outer: rot 0=0\npeg Inner < Outer: rot 0=0\n"
                                           "vector Deep < Inner: A\npeg Holder: rot 0=0\nvector Empty < Holder: _\n");
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        // Twenty frames, 0 to 19, so that Arm's second skew key at 19 falls within it.
        dynamic_cast<AS_PegLevelBase*>(Level("Arm"))->SetKeyframeDuration(20);
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        AS_CameraLevelObj* sceneCamera =
            scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        ASSERT_NE(sceneCamera, nullptr);
        camera.GetViewParameters()->SetCamera(sceneCamera);
        camera.UseGraphics(400, 300);
        manager->SetCameraView(&camera);
        manager->SetCurrentView(&camera);
        app.focusView = &camera;
        previousApp = CVNAppCommandInterface::_instance;
        CVNAppCommandInterface::_instance = &app;
        // The iterator is global, so the selection is emptied before the tool becomes current and
        // the tests start without a selected level.
        Cells().SetEmptySelection();
        manager->SelectTool(SP_ScenePlanningToolManager::eSkewTool);
        tool = dynamic_cast<SP_CanvasSkewTool*>(manager->GetCurrentTool());
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override
    {
        // The global pointer is restored before the fake application dies with the fixture.
        CVNAppCommandInterface::_instance = previousApp;
        manager.reset();
        SP_GlobalSelectionMgrObservable::Uninstall();
        // Drops the global iterator's hold on a project that is about to be destroyed.
        Cells().Initialize(nullptr, nullptr);
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level(const char* name) { return SceneTests::LevelNamed(*scene, name); }
    SP_ToolContext& Context() { return manager->GetToolContext(); }
    CGraphicOps& Ops() { return *camera.GetGrOps(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    // Tests that read the box or a handle position go through here. The box is recomputed last,
    // when both the level and the frame are in place; otherwise it could still describe the
    // earlier selection.
    void Select(const char* name, int frame = 0)
    {
        Cells().SetSelection(Level(name));
        Cells().SetCurrentPos(frame, Cells().GetCompositionOrder()->GetVisIdxFromLevelId(
                                         AS_COVisIdx::eGroup1, Level(name)->GetLevelId()));
        tool->RecomputeBox();
    }
    // Extends the selection, whereas setting it replaces what was there. It takes a row index
    // instead of a level, so the row is looked up from the level id.
    void Add(const char* name)
    {
        Cells().AddToSelection(
            Cells().GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, Level(name)->GetLevelId()));
    }
    // Rounds to whole pixels, because mouse events carry integer positions.
    UT_Point Device(VS_Vector const& world)
    {
        VS_Vector d;
        Ops().WorldToDevice(world, d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    }

    // The settings and the manager hold on to the project, so it stays above them and is destroyed
    // after them.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    std::vector<std::string> log;
    FakeSceneView camera{"camera", 1, log};
    SP_CanvasSkewTool* tool = nullptr;
    ToolTests::FakeApp app;
    CVNAppCommandInterface* previousApp = nullptr;
};

} // namespace

TEST(SkewAngle, the_signed_angle_between_two_vectors)
{
    struct Case
    {
        const char* name;
        VS_Vector a, b;
        double degrees;
    };
    // Positive angles run counter-clockwise from the first vector to the second: from up at 90
    // degrees to up-right at 45 gives -45. A zero vector has no direction and must give 0 instead
    // of an undefined value. The factor in the opposite case yields just under 180, well within
    // the tolerance.
    const Case cases[] = {
        {"a zero vector", VS_Vector(0, 0, 0), VS_Vector(1, 2, 0), 0.0},
        {"a positive multiple", VS_Vector(1, 2, 0), VS_Vector(3, 6, 0), 0.0},
        {"opposite", VS_Vector(1, 0, 0), VS_Vector(-1, 0, 0), M_PI * 57.29577866666166},
        {"a quarter turn counter-clockwise", VS_Vector(1, 0, 0), VS_Vector(0, 1, 0), 90.0},
        {"a quarter turn clockwise", VS_Vector(1, 0, 0), VS_Vector(0, -1, 0), -90.0},
        {"up to up-right", VS_Vector(0, 1, 0), VS_Vector(1, 1, 0), -45.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(GetAngleBeetween2Vector(c.a, c.b, true), c.degrees, 1e-3);
    }
    // With false as the last argument the result stays in radians.
    EXPECT_NEAR(GetAngleBeetween2Vector(VS_Vector(1, 0, 0), VS_Vector(0, 1, 0), false), M_PI / 2.0, 1e-6);
}

TEST_F(SkewToolTest, a_peg_needs_a_child_and_no_selected_parent)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> selection;
        bool valid;
    };
    // Outer with Inner fails because the child would be skewed twice, once by itself and once
    // through its parent. Arm passes with Walk beneath it, and a drawing needs no child.
    const Case cases[] = {
        {"a peg without children", {"Solo"}, false},
        {"a peg with its child peg", {"Outer", "Inner"}, false},
        {"a peg with a child element", {"Arm"}, true},
        {"an element", {"Walk"}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The first name replaces the selection left by the previous case, and the others are
        // added to it. Each case therefore has to list at least one level.
        Cells().SetSelection(Level(c.selection.front()));
        for (std::size_t i = 1; i < c.selection.size(); ++i)
            Add(c.selection[i]);
        EXPECT_EQ(tool->ValidateExistingSelection(), c.valid);
    }
}

TEST_F(SkewToolTest, a_level_without_bounds_gets_the_default_box)
{
    // The level under Holder has no drawing, so nothing can be measured and the tool falls back to
    // a square of 500 units. Top is the larger value here, as y grows upwards.
    Select("Holder");
    const CDRect& box = tool->GetBox();
    EXPECT_EQ(box.left, 0.0);
    EXPECT_EQ(box.top, 500.0);
    EXPECT_EQ(box.right, 500.0);
    EXPECT_EQ(box.bottom, 0.0);
    Select("Arm");
    EXPECT_NE(tool->GetBox().right, 500.0) << "the box of Walk's drawing";
}

TEST_F(SkewToolTest, a_press_between_the_handles_takes_the_upper_one_and_a_press_alone_changes_nothing)
{
    // The handles are 500 apart in y, so 250 is the tie, and the tie goes to the upper one. At 251
    // the distances are about 292.4 to the upper and 290.7 to the lower handle, which makes the
    // lower one win.
    const VS_Vector upper(250, 0, 0), lower(250, 500, 0);
    EXPECT_TRUE(SP_CanvasSkewTool::PressTakesUpper(upper, lower, VS_Vector(100, 250, 0))) << "as far from both";
    EXPECT_FALSE(SP_CanvasSkewTool::PressTakesUpper(upper, lower, VS_Vector(100, 251, 0)));
    EXPECT_TRUE(SP_CanvasSkewTool::PressTakesUpper(upper, lower, VS_Vector(100, 249, 0)));

    // Frame 12 lies between Arm's keys at 0 and 19, so a press that wrote a value there would be a
    // real change to the peg.
    Select("Arm", 12);
    const UT_Point at = Device(tool->GetHandlePosition(false));
    // Taken before the press and compared after the release, to catch a click that modifies the
    // project without leaving an undo step.
    const std::string before = SceneTests::Digest(*project);
    camera.SetPicked(std::make_unique<SP_PickableHandle>(7, 0.0));
    tool->OnLButtonDown(Context(), PL_Keyboard::Flags(false), at, 1.0f);
    EXPECT_TRUE(tool->InInteractiveMode());
    tool->OnLButtonUp(Context(), PL_Keyboard::Flags(false), at);
    EXPECT_FALSE(tool->InInteractiveMode());
    EXPECT_EQ(SceneTests::Digest(*project), before) << "a press on a handle without a drag";
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

TEST_F(SkewToolTest, a_handle_drag_shears_the_peg_at_the_current_frame_as_one_transform_step)
{
    // The default box: the lower handle sits 500 units above the pivot.
    Select("Holder", 12);
    // The variable arm points to the peg Holder in this test. Its default box gives the handle a
    // known distance from the pivot.
    auto* arm = dynamic_cast<AS_PegLevelBase*>(Level("Holder"));
    const UT_Point from = Device(tool->GetHandlePosition(false));
    // A purely horizontal pull of 40 pixels, across the line from the pivot to the handle, so it
    // turns directly into a skew angle.
    const UT_Point to(from.x + 40, from.y);
    const std::string atPress = SceneTests::Digest(*project);
    camera.SetPicked(std::make_unique<SP_PickableHandle>(7, 0.0));
    tool->OnLButtonDown(Context(), PL_Keyboard::Flags(false), from, 1.0f);
    tool->OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, nullptr, 1);
    // Read before the release, so the peg itself has to follow the mouse during the drag.
    EXPECT_NE(arm->GetPegSkewingAngleValueAt(12), 0.0) << "sheared live";
    tool->OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
    const std::string atRelease = SceneTests::Digest(*project);
    EXPECT_NE(arm->GetPegSkewingAngleValueAt(12), 0.0);
    // The value at frame 0 must stay 0, which shows that the skew was applied at the current frame
    // and not to the whole peg.
    EXPECT_NEAR(arm->GetPegSkewingAngleValueAt(0), 0.0, 1e-9) << "the other keys stay";
    ASSERT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Transform"));
    // Undo has to restore the state at the press, including the absence of whatever the drag added
    // at frame 12, and redo the state at the release.
    Undo().Undo();
    EXPECT_EQ(SceneTests::Digest(*project), atPress);
    Undo().Redo();
    EXPECT_EQ(SceneTests::Digest(*project), atRelease);
}

TEST_F(SkewToolTest, the_skew_pivot_starts_at_the_origin_and_keeps_its_place_between_drags)
{
    EXPECT_EQ(tool->GetSkewPivot(), VS_Vector(0, 0, 0));
    Select("Arm");
    // The pivot still sits at the origin, so the press lands right on it.
    const UT_Point from = Device(VS_Vector());
    // 30 pixels right and 20 up, since device y grows downwards. Both pivot coordinates must
    // therefore become positive.
    const UT_Point to(from.x + 30, from.y - 20);
    camera.SetPicked(std::make_unique<SP_PickableHandle>(1, 0.0));
    tool->OnLButtonDown(Context(), PL_Keyboard::Flags(false), from, 1.0f);
    tool->OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, nullptr, 1);
    tool->OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
    const VS_Vector moved = tool->GetSkewPivot();
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_GT(moved.y, 0.0f);
    EXPECT_TRUE(Undo().IsUndoListEmpty()) << "the pivot lives in the tool";
    // Going to another level and back recomputes the box twice, and neither pass may reset the
    // pivot.
    Select("Outer");
    Select("Arm");
    EXPECT_EQ(tool->GetSkewPivot(), moved);
}
