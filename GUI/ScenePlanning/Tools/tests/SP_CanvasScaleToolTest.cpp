/*
 * Exercises the scale tool through the manager, a fake camera view and a real project with undo
 * history. Tests select a level, ask the tool for its furniture (box, handles, pivot and the
 * matrix that places them), and turn object points into pixels for a drag. Others press an arrow
 * key or call the manager's add-keyframe commands. The outcome is read from the scale functions
 * and from project digests, which must match on undo and redo. The selection and app globals are
 * set up and put back around each test.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveScaleCommand.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasScaleTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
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

#include <Qt>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using ScenePlanningTests::FakeSceneView;

namespace {

// Lists the keys as "frame=value" with frames counted from the peg's first keyframe. The function
// must exist, as there is no null check. Rounding and the added 0.0 keep noise and a negative zero
// out of the text.
std::string ScaleKeyText(CFunctionBase const* function)
{
    std::ostringstream out;
    for (auto const& point : function->GetPointList()) {
        if (out.tellp() > 0)
            out << ' ';
        out << point->GetFrame() << '=' << std::round(point->GetValue() * 1000.0) / 1000.0 + 0.0;
    }
    return out.str();
}

// P1 keyed over frames 0 to 19 with Walk under it, P2 whose keys start at
// frame 10, Loose whose pivot does not apply to scaling, and Back, a
// drawing alone. The manager works in a camera view.
class ScaleToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg P1: sew 0=1 19=1 sns 0=1 19=1\nvector Walk < P1: A A\n"
                                           "peg P2: sew 0=1 sns 0=1\npeg Loose: sew 0=1\nvector Back: A\n");
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        Peg("P1")->SetKeyframeDuration(20);
        Peg("P1")->SetPivotAppliesToScaling(true);
        // P2 begins at scene frame 10, so its own frame 0 is scene frame 10 and scene frame 12 is
        // its frame 2. Tests with this peg catch a mix-up of the two counts.
        Peg("P2")->SetFirstkeyframe(10);
        Peg("P2")->SetKeyframeDuration(10);
        Peg("P2")->SetPivotAppliesToScaling(true);
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        AS_CameraLevelObj* sceneCamera =
            scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        // When this fails, SetUp ends and gtest skips the test body.
        ASSERT_NE(sceneCamera, nullptr);
        camera.GetViewParameters()->SetCamera(sceneCamera);
        camera.UseGraphics(400, 300);
        manager->SetCameraView(&camera);
        manager->SetCurrentView(&camera);
        app.focusView = &camera;
        // Saved before the fake is put in place, since TearDown restores from it.
        previousApp = CVNAppCommandInterface::_instance;
        CVNAppCommandInterface::_instance = &app;
        manager->SelectTool(SP_ScenePlanningToolManager::eScaleTool);
        tool = dynamic_cast<SP_CanvasScaleTool*>(manager->GetCurrentTool());
        ASSERT_NE(tool, nullptr);
        Cells().SetEmptySelection();
    }
    void TearDown() override
    {
        // The pointer to the fake app must not outlive the fixture, and the manager is dropped
        // while the project, settings and camera it works with still exist.
        CVNAppCommandInterface::_instance = previousApp;
        manager.reset();
        SP_GlobalSelectionMgrObservable::Uninstall();
        Cells().Initialize(nullptr, nullptr);
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level(const char* name) { return SceneTests::LevelNamed(*scene, name); }
    AS_PegLevelBase* Peg(const char* name) { return dynamic_cast<AS_PegLevelBase*>(Level(name)); }
    SP_ToolContext& Context() { return manager->GetToolContext(); }
    CGraphicOps& Ops() { return *camera.GetGrOps(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    // The frame is a scene frame, not one counted from the peg's first key.
    void Select(const char* name, int frame = 0)
    {
        Cells().SetSelection(Level(name));
        Cells().SetCurrentPos(frame, Cells().GetCompositionOrder()->GetVisIdxFromLevelId(
                                         AS_COVisIdx::eGroup1, Level(name)->GetLevelId()));
    }
    // The device point of an object point of the current level.
    UT_Point Device(SP_CanvasScaleTool::Furniture const& f, VS_Vector const& local)
    {
        // The furniture's matrix takes the object point into the scene and the camera's graphics
        // take it to the device, where it is rounded to a whole pixel.
        VS_Vector d;
        Ops().WorldToDevice(f.matrix.TransformVector(local), d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    }
    // A drag of the handle from its place to the object point; the digests
    // at the press and at the release.
    std::pair<std::string, std::string> DragHandle(int handle, VS_Vector const& to,
                                                   PL_Keyboard::Flags flags = PL_Keyboard::Flags(false))
    {
        // The furniture is taken once, before the press, and places both ends of the drag. The end
        // point is thus read through the scale at the press and does not shift as the drag
        // rescales the level.
        const SP_CanvasScaleTool::Furniture f = tool->GetFurniture(Ops());
        // Handle 0 is the north-south edge, 1 the east-west edge and 2 the corner; another number,
        // 3 in these tests, means the pivot.
        const VS_Vector from = handle == 2 ? f.corner : handle == 1 ? f.eastWest : handle == 0 ? f.northSouth : f.pivot;
        const std::string atPress = SceneTests::Digest(*project);
        camera.SetPicked(std::make_unique<SP_PickableHandle>(handle, 0.0));
        tool->OnLButtonDown(Context(), flags, Device(f, from), 1.0f);
        const UT_Point end = Device(f, to);
        tool->OnMouseMove(Context(), flags, &end, nullptr, 1);
        tool->OnLButtonUp(Context(), flags, end);
        return {atPress, SceneTests::Digest(*project)};
    }
    // Leaves the step redone, so a caller that goes on from the press state has to undo again. A
    // wrong count ends this helper but not the test that called it.
    void ExpectOneStep(std::pair<std::string, std::string> const& drag, std::size_t before, const char* label)
    {
        ASSERT_EQ(Undo().GetUndoCount(), before + 1);
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String(label));
        Undo().Undo();
        EXPECT_EQ(SceneTests::Digest(*project), drag.first) << "undo gives back the press";
        Undo().Redo();
        EXPECT_EQ(SceneTests::Digest(*project), drag.second) << "redo gives back the release";
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    // Must stand before the camera, whose initialiser takes it.
    std::vector<std::string> log;
    FakeSceneView camera{"camera", 1, log};
    SP_CanvasScaleTool* tool = nullptr;
    ToolTests::FakeApp app;
    CVNAppCommandInterface* previousApp = nullptr;
};

} // namespace

TEST(ScaleCursor, a_handle_angle_picks_the_resize_cursor_of_its_fifteen_degree_sector)
{
    struct Case
    {
        double angle;
        RM_CursorManagerInterface::Cursor cursor;
    };
    using C = RM_CursorManagerInterface;
    // Sectors are fifteen degrees wide and include their lower edge: 7.5 already belongs to 15,
    // while -7.5 still belongs to 0. Past -82.5 the angle wraps to the 90 degree cursor, because a
    // resize line looks the same upside down. A NaN fits no sector and gives the arrow.
    for (Case c : {Case{7.5, C::eResize15}, Case{-7.5, C::eResize0}, Case{82.5, C::eResize90},
                   Case{-82.6, C::eResize90}, Case{-82.5, C::eResizeM75}, Case{0.0, C::eResize0},
                   Case{45.0, C::eResize45}, Case{-30.0, C::eResizeM30},
                   Case{std::numeric_limits<double>::quiet_NaN(), C::eArrow}}) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(SP_CanvasScaleTool::GetCursorFromAngle(c.angle), c.cursor);
    }
}

TEST_F(ScaleToolTest, the_handles_follow_the_level_s_pivot_and_scaling)
{
    Select("P1");
    SP_CanvasScaleTool::Furniture f = tool->GetFurniture(Ops());
    ASSERT_TRUE(f.shown);
    EXPECT_TRUE(f.edgeHandles);
    EXPECT_TRUE(f.pivotActive);
    EXPECT_EQ(f.box.right - f.box.left, 500.0);

    // Each switch is turned off again after its check, so that the next one is seen alone.
    Peg("P1")->SetProportionalScaling(true);
    EXPECT_FALSE(tool->GetFurniture(Ops()).edgeHandles) << "a proportional level shows only the corner";
    Peg("P1")->SetProportionalScaling(false);

    Peg("P1")->SetRotationOrientedToPath(true);
    EXPECT_FALSE(tool->GetFurniture(Ops()).shown) << "a peg turned along its path shows nothing";
    Peg("P1")->SetRotationOrientedToPath(false);

    // Loose has no pivot for scaling, so the furniture falls back on the object's origin, and the
    // box starts there too.
    Select("Loose");
    f = tool->GetFurniture(Ops());
    ASSERT_TRUE(f.shown);
    EXPECT_FALSE(f.pivotActive) << "grey and unpickable";
    EXPECT_EQ(f.pivot.x, 0.0f);
    EXPECT_EQ(f.pivot.y, 0.0f);
    EXPECT_EQ(f.box.left, 0.0);
    EXPECT_EQ(f.box.bottom, 0.0);
    const std::string before = SceneTests::Digest(*project);
    // The pivot handle is planted as the pick even though it is inactive, so the tool itself has
    // to refuse the press.
    camera.SetPicked(std::make_unique<SP_PickableHandle>(3, 0.0));
    tool->OnLButtonDown(Context(), PL_Keyboard::Flags(false), Device(f, f.pivot), 1.0f);
    EXPECT_FALSE(tool->InInteractiveMode()) << "its pivot does not move";

    Select("Back");
    f = tool->GetFurniture(Ops());
    ASSERT_TRUE(f.shown);
    EXPECT_GE(f.box.right - f.box.left, 500.0) << "a small element's box is widened";
    EXPECT_GE(f.box.top - f.box.bottom, 500.0);
    // Asking for furniture and the refused press must leave the project unchanged.
    EXPECT_EQ(SceneTests::Digest(*project), before);
}

TEST_F(ScaleToolTest, edge_and_corner_drags_key_the_scales_at_the_current_frame_as_one_scale_peg_step)
{
    struct Case
    {
        const char* name;
        int handle;
        double x, y; // where the drag ends, in object units through the present scale
        bool shift;
        bool proportional;
        double ew, ns;
    };
    // The box runs from the pivot (0, 0) to (500, 500); east-west starts at 2.
    const Case cases[] = {
        {"the east-west edge doubles ew", 1, 1000.0, 250.0, false, false, 4.0, 1.0},
        {"the north-south edge", 0, 250.0, 250.0, false, false, 2.0, 0.5},
        {"onto the pivot line", 1, 0.0, 250.0, false, false, -0.001, 1.0},
        {"shift keeps the press ratio", 1, 750.0, 250.0, true, false, 3.0, 1.5},
        {"proportional keeps equal magnitudes", 2, 1000.0, 250.0, false, true, 4.0, 4.0},
    };
    // The factor is the end point's distance from the pivot over 500, times the scale at the
    // press. Dragging to 1000 doubles 2 to 4, and 250 on the other axis halves 1 to 0.5. With
    // Shift, 750 gives 1.5 on both axes, so 2 and 1 become 3 and 1.5. The proportional corner
    // takes 4 from east-west and gives north-south the same.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // East-west starts at 2 while north-south stays at 1, so the Shift row can tell a kept
        // ratio from equal scales.
        Peg("P1")->GetPegScaleEW()->MakeKeyPoint(12, 2.0, false, 0.0, true);
        Peg("P1")->SetProportionalScaling(c.proportional);
        Select("P1", 12);
        // The count is taken anew for each row, because the helper checks for one step more than
        // this.
        const std::size_t steps = Undo().GetUndoCount();
        const auto drag = DragHandle(c.handle, VS_Vector(float(c.x), float(c.y), 0.0f),
                                     c.shift ? PL_Keyboard::Flags(int(Qt::ShiftModifier)) : PL_Keyboard::Flags(false));
        // The tolerance leaves room for the drag's rounding to whole pixels.
        EXPECT_NEAR(Peg("P1")->GetPegScaleEWValueAt(12), c.ew, 0.02);
        EXPECT_NEAR(Peg("P1")->GetPegScaleNSValueAt(12), c.ns, 0.02);
        ExpectOneStep(drag, steps, "Scale Peg");
        Undo().Undo();
        Peg("P1")->SetPegScaleEW(SP_CanvasScaleTool::ScalePeg(Peg("P1")->GetPegScaleEW(), 12, 1.0));
    }
}

TEST_F(ScaleToolTest, a_pivot_drag_moves_the_scaling_pivot_as_one_step)
{
    Select("Back");
    const SP_CanvasScaleTool::Furniture f = tool->GetFurniture(Ops());
    // The end is given relative to the present pivot in object units. The expected 100 and 50 hold
    // because Back's scaling pivot starts at the origin, and the margin of 2 covers pixel
    // rounding.
    const auto drag = DragHandle(3, VS_Vector(f.pivot.x + 100.0f, f.pivot.y + 50.0f, 0.0f));
    auto* back = dynamic_cast<AS_BaseLevelElement*>(Level("Back"));
    EXPECT_NEAR(back->GetScalePivot().x, 100.0, 2.0);
    EXPECT_NEAR(back->GetScalePivot().y, 50.0, 2.0);
    ExpectOneStep(drag, 0, "Move Scaling Pivot");
}

TEST_F(ScaleToolTest, an_arrow_key_on_a_proportional_peg_scales_both_axes_in_one_step_whatever_its_first_key)
{
    struct Case
    {
        const char* peg;
        int frame;
        const char* ew;
    };
    // Both pegs are on scene frame 12. P1 starts at 0 and gets its key at 12, while P2 starts at
    // 10 and must get it at 2. One press takes the scale from 1 to 1.3.
    for (Case c : {Case{"P1", 12, "0=1 12=1.3 19=1"}, Case{"P2", 12, "0=1 2=1.3"}}) {
        SCOPED_TRACE(c.peg);
        Peg(c.peg)->SetProportionalScaling(true);
        Select(c.peg, c.frame);
        const std::string before = SceneTests::Digest(*project);
        const std::size_t steps = Undo().GetUndoCount();
        EXPECT_TRUE(tool->OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Right), false));
        EXPECT_EQ(ScaleKeyText(Peg(c.peg)->GetPegScaleEW()), c.ew);
        EXPECT_EQ(ScaleKeyText(Peg(c.peg)->GetPegScaleNS()), c.ew) << "both axes";
        EXPECT_NEAR(Peg(c.peg)->GetPegScaleNSValueAt(c.frame), 1.3, 1e-9);
        // Two functions change but a single entry may be added, so that one undo brings both axes
        // back.
        ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Scale Peg"));
        Undo().Undo();
        EXPECT_EQ(SceneTests::Digest(*project), before);
    }
    // A key the tool has no use for must be reported as not handled.
    EXPECT_FALSE(tool->OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_A), false));
}

TEST_F(ScaleToolTest, add_right_keyframe_with_the_scale_tool_keys_only_the_scales_on_the_right)
{
    // The current project is a global, so the old pointer is kept here and put back at the end of
    // the test.
    CAnimationSetObj* previous = CAnimationSetObj::s_pAS;
    CAnimationSetObj::s_pAS = project.get();
    // Rotation gets keys of its own, from 0 to 90 degrees, so that a key wrongly added to it at
    // frame 5 or 6 would show in its text.
    Peg("P1")->GetPegRotationAngle()->AddPoint(true, false, 0.0, 0.0, true);
    Peg("P1")->GetPegRotationAngle()->AddPoint(true, false, 19.0, 90.0, true);
    Select("P1", 5);
    const std::string before = SceneTests::Digest(*project);
    const std::size_t steps = Undo().GetUndoCount();
    manager->OnAddRightKeyframe();
    // Frame 5 gets the key and frame 6 the same value, so the scale holds across the two frames.
    EXPECT_EQ(ScaleKeyText(Peg("P1")->GetPegScaleEW()), "0=1 5=1 6=1 19=1") << "the key and its right hold";
    EXPECT_EQ(ScaleKeyText(Peg("P1")->GetPegScaleNS()), "0=1 5=1 6=1 19=1");
    EXPECT_EQ(ScaleKeyText(Peg("P1")->GetPegRotationAngle()), "0=0 19=90") << "rotation is not the scale tool's";
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Add Keyframe"));
    const std::string after = SceneTests::Digest(*project);
    Undo().Undo();
    EXPECT_EQ(SceneTests::Digest(*project), before);
    Undo().Redo();
    EXPECT_EQ(SceneTests::Digest(*project), after);

    // This runs on the redone state, so the keys at 5 and 6 are already there and just the hold at
    // 4 is new.
    manager->OnAddLeftKeyframe();
    EXPECT_EQ(ScaleKeyText(Peg("P1")->GetPegScaleEW()), "0=1 4=1 5=1 6=1 19=1") << "a left hold before the key";
    // Frame 19 is the peg's last keyframe, so the command has nowhere to put a right hold and must
    // not register an empty step.
    Select("P1", 19);
    const std::size_t count = Undo().GetUndoCount();
    manager->OnAddRightKeyframe();
    EXPECT_EQ(Undo().GetUndoCount(), count) << "nothing to the right of the last keyframe";
    CAnimationSetObj::s_pAS = previous;
}
