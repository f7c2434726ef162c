/*
 * Drives the transform tools through a real tool manager, a small project and a fake view,
 * covering selection rules, drags, arrow-key nudges, handles, flips, the rubber band and motion
 * sketching. Most tests call a tool directly, and the last sends messages through the manager.
 * Results are read from the levels' offsets, scales and motion paths, from the global cell
 * iterator and from the project's undo list. The common pattern is that an interaction changes the
 * scene live, and its end leaves one undo step that leads back to the state before it began.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveMotionSketchTransformCommand.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveTransformCommand.h"
#include "Service/Functions/C3DFunction.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasTransformTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"
#include "Service/UtilitiesSrv/PL_Window.h"

#include <gtest/gtest.h>

#include <Qt>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using ScenePlanningTests::FakeSceneView;
using TransformTool = SP_CanvasTransformTool;

namespace {

// Move with Walk under it, Back on its own, Solo a peg over the peg Inner;
// the manager over a top view with graphics that is also the focused view.
class TransformToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=0 9=0\nvector Walk < Move: A A\n"
                                           "vector Back: A\npeg Solo: rot 0=0\npeg Inner < Solo: rot 0=0\n");
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        // The manager is given raw pointers to the project and the settings, so both have to exist
        // before it.
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        // The default camera stands in when the scene has no current one, so the view gets a
        // camera either way.
        top.GetViewParameters()->SetCamera(scene->GetCurrentCamera() ? scene->GetCurrentCamera()
                                                                     : scene->GetDefaultCamera());
        top.UseGraphics(400, 300);
        manager->SetTopView(&top);
        manager->SetCurrentView(&top);
        app.focusView = &top;
        // The application instance is a global; the old pointer is kept so that TearDown can put
        // it back.
        previousApp = CVNAppCommandInterface::_instance;
        CVNAppCommandInterface::_instance = &app;
        // Starting with nothing selected makes each test state its own selection, whatever the
        // setup steps above selected.
        Cells().SetEmptySelection();
    }
    void TearDown() override
    {
        // The fake app is a fixture member, so the global must stop pointing at it before the
        // fixture is destroyed.
        CVNAppCommandInterface::_instance = previousApp;
        // Members are destroyed in reverse order of declaration, which would take top away before
        // the manager that holds its address. Resetting the manager here ends it while the view,
        // settings and project are still alive.
        manager.reset();
        SP_GlobalSelectionMgrObservable::Uninstall();
        Cells().Initialize(nullptr, nullptr);
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level(const char* name) { return SceneTests::LevelNamed(*scene, name); }
    // Gives null for an id whose tool is not a transform tool; the table test below checks this
    // for one id before the others are used.
    TransformTool* Tool(int id) { return dynamic_cast<TransformTool*>(manager->GetTool(id)); }
    SP_ToolContext& Context() { return manager->GetToolContext(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    // The selection is addressed by visible index, not by level id, so the id is translated
    // through the composition order first. Unlike SetSelection, this keeps what is already
    // selected.
    void Add(AS_DopeSheetLevelObj* level)
    {
        Cells().AddToSelection(
            Cells().GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
    }
    // Goes straight to the tool, past the manager's message handling.
    void Press(TransformTool& tool, UT_Point point)
    {
        tool.OnLButtonDown(Context(), PL_Keyboard::Flags(false), point, 1.0f);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    std::vector<std::string> log;
    // The view takes the log in its constructor, so log has to be declared before it.
    FakeSceneView top{"top", 3, log};
    ToolTests::FakeApp app;
    CVNAppCommandInterface* previousApp = nullptr;
};

} // namespace

TEST_F(TransformToolTest, the_table_holds_one_transform_tool_per_mode)
{
    ASSERT_NE(Tool(SP_ScenePlanningToolManager::eTransformTool), nullptr);
    EXPECT_EQ(Tool(SP_ScenePlanningToolManager::eTransformTool)->GetMode(), TransformTool::eDynamic);
    EXPECT_EQ(Tool(SP_ScenePlanningToolManager::eStaticTransformTool)->GetMode(), TransformTool::eStatic);
    EXPECT_EQ(Tool(SP_ScenePlanningToolManager::eMotionTransformTool)->GetMode(), TransformTool::eMotionSketch);
    // The mode also decides the kind of command behind the tool: the static tool has to own the
    // static variant.
    EXPECT_NE(dynamic_cast<DC_InteractiveStaticTransformCommand*>(
                  Tool(SP_ScenePlanningToolManager::eStaticTransformTool)->GetTransformCommand()),
              nullptr);
    EXPECT_FALSE(Tool(SP_ScenePlanningToolManager::eMotionTransformTool)->NeedThresholdOnMouseMove());
    EXPECT_EQ(manager->GetCurrentTool(), Tool(SP_ScenePlanningToolManager::eStaticTransformTool))
        << "the manager starts with the static transform tool";
}

TEST_F(TransformToolTest, the_static_tool_takes_cameras_and_the_keying_tool_a_camera_under_a_peg)
{
    // The project text declares no camera, so the default levels are added to get one that already
    // hangs under a peg.
    scene->AddDefaultLevelsForNewScene(640, 480, true, 10);
    AS_CameraLevelObj* camera = scene->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    ASSERT_TRUE(dynamic_cast<AS_PegLevelBase*>(order->GetParent(camera))) << "the new scene's camera peg";
    EXPECT_TRUE(Tool(SP_ScenePlanningToolManager::eStaticTransformTool)->IsValidForSelection(camera, false));
    EXPECT_TRUE(Tool(SP_ScenePlanningToolManager::eTransformTool)->IsValidForSelection(camera, false))
        << "moved by keys on its peg";
    // Motion sketching refuses the camera even while a peg is above it, unlike the keying tool.
    EXPECT_FALSE(Tool(SP_ScenePlanningToolManager::eMotionTransformTool)->IsValidForSelection(camera, false));
    // Without a peg above it nothing would carry its keys.
    order->ChangeParent(order->GetIdxFromLevelId(camera->GetLevelId()), -1);
    // The parent index -1 has detached the camera from its peg. The static tool's answer does not
    // change, since it does not depend on a peg.
    EXPECT_TRUE(Tool(SP_ScenePlanningToolManager::eStaticTransformTool)->IsValidForSelection(camera, false));
    EXPECT_FALSE(Tool(SP_ScenePlanningToolManager::eTransformTool)->IsValidForSelection(camera, false));
}

TEST_F(TransformToolTest, a_peg_and_its_child_cannot_be_selected_together_nor_a_drawing_with_a_peg)
{
    TransformTool& tool = *Tool(SP_ScenePlanningToolManager::eStaticTransformTool);
    // Everything below is judged against this selection of the peg Move, the parent of Walk.
    Cells().SetSelection(Level("Move"));
    EXPECT_FALSE(tool.IsValidForSelection(Level("Walk"), true)) << "its peg is selected";
    // With false, Back is accepted although Move is selected. Once it is really added to the
    // selection below, the mix of drawing and peg no longer validates.
    EXPECT_TRUE(tool.IsValidForSelection(Level("Back"), false));
    EXPECT_TRUE(tool.ValidateExistingSelection());
    Add(Level("Back"));
    EXPECT_FALSE(tool.ValidateExistingSelection()) << "a drawing with a peg";
}

TEST_F(TransformToolTest, the_box_of_a_peg_is_that_of_its_element_children_and_empty_over_pegs_only)
{
    TransformTool& tool = *Tool(SP_ScenePlanningToolManager::eStaticTransformTool);
    Cells().SetSelection(Level("Move"));
    // The box is recalculated explicitly after each change of selection, before it is read.
    tool.CalcBoundingBox();
    EXPECT_FALSE(tool.GetBoundingBox().IsEmpty()) << "Walk's drawing";
    // Solo has only Inner below it, and Inner has no drawing. An empty result also shows that the
    // box of Move was not kept.
    Cells().SetSelection(Level("Solo"));
    tool.CalcBoundingBox();
    EXPECT_TRUE(tool.GetBoundingBox().IsEmpty()) << "a peg whose only child is a peg";
}

TEST_F(TransformToolTest, a_press_selects_and_the_next_press_drags_the_selection_as_one_transform_step)
{
    TransformTool& tool = *Tool(SP_ScenePlanningToolManager::eStaticTransformTool);
    auto* back = dynamic_cast<AS_BaseLevelElement*>(Level("Back"));
    // The fake view is handed the object that a pick is to find, which puts Back under the press.
    top.SetPicked(std::make_unique<SP_PickableBaseLevelObj>(back));
    Press(tool, UT_Point(200, 150));
    EXPECT_EQ(Cells().GetCurrentLevelPtr(), Level("Back"));
    EXPECT_FALSE(tool.InInteractiveMode()) << "the first press only selects";
    tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), UT_Point(200, 150));
    // Press and release without an interaction must leave the undo list alone, even though the
    // selection changed.
    EXPECT_TRUE(Undo().IsUndoListEmpty());

    // The same point now hits a level that is already selected, and that is what turns the press
    // into the start of a drag.
    Press(tool, UT_Point(200, 150));
    EXPECT_TRUE(tool.HitSelection());
    EXPECT_TRUE(tool.InInteractiveMode());
    const UT_Point to(260, 150);
    tool.OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, nullptr, 1);
    // The offset is read before the button is released, so it shows the change made during the
    // move itself, 60 pixels to the right.
    EXPECT_GT(back->GetOffsetEW(), 0.0) << "moved live";
    tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
    EXPECT_FALSE(tool.InInteractiveMode());
    EXPECT_GT(back->GetOffsetEW(), 0.0);
    // The release closes the drag as a single step; neither the earlier selecting press nor the
    // mouse move adds one of its own.
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Transform"));
    Undo().Undo();
    EXPECT_NEAR(back->GetOffsetEW(), 0.0, 1e-6);
}

TEST_F(TransformToolTest, arrow_keys_nudge_until_the_key_is_released_as_one_step)
{
    TransformTool& tool = *Tool(SP_ScenePlanningToolManager::eStaticTransformTool);
    Cells().SetSelection(Level("Move"));
    auto* peg = dynamic_cast<AS_PegLevelBase*>(Level("Move"));
    // A step is fixed in screen pixels, so the distance in the scene depends on the zoom: two
    // steps of 5 pixels give 10 / zoom, which would be 5 units at a zoom of 2.
    const double zoom = top.GetViewParameters()->GetCurrentZoomFactor();
    EXPECT_TRUE(tool.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Right), false));
    // The last argument marks this second call as a repeat of the held key. It moves the peg again
    // but belongs to the same nudge.
    EXPECT_TRUE(tool.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Right), true));
    EXPECT_NEAR(peg->GetOffsetEW(), 10.0 / zoom, 1e-3) << "two steps of 5 pixels";
    // The peg has already moved, but nothing is recorded while the key is down; the release below
    // makes the step.
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    EXPECT_TRUE(tool.OnKeyUp(Context(), PL_Keyboard::Key(Qt::Key_Right)));
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Transform"));
    Undo().Undo();
    // One undo takes back both moves, the first press and the repeat.
    EXPECT_NEAR(peg->GetOffsetEW(), 0.0, 1e-6);
}

TEST_F(TransformToolTest, an_arrow_key_during_a_drag_and_a_press_during_a_nudge_leave_the_interaction_whole)
{
    // The static tool and the keying tool store a move in different places, so the same sequence
    // is run for both.
    for (int mode : {SP_ScenePlanningToolManager::eStaticTransformTool, SP_ScenePlanningToolManager::eTransformTool}) {
        SCOPED_TRACE(mode);
        TransformTool& tool = *Tool(mode);
        auto* back = dynamic_cast<AS_BaseLevelElement*>(Level("Back"));
        // Selecting Back beforehand lets the first press drag at once; otherwise it would only
        // select.
        Cells().SetSelection(Level("Back"));
        top.SetPicked(std::make_unique<SP_PickableBaseLevelObj>(back));
        // Counts are compared with this starting value, so a pass of the loop does not depend on
        // what the pass before left in the undo list.
        const std::size_t steps = Undo().GetUndoCount();
        // Where the element stands: its offset and, keyed, its path.
        auto x = [&] { return back->GetOffsetEW() + back->GetPegMotionPathValueAt(Cells().GetCurrentFrame()).x; };

        // A drag of 100 pixels with the Right arrow pressed and released
        // half way: one step, and its undo goes back to before the press.
        Press(tool, UT_Point(100, 150));
        ASSERT_TRUE(tool.InInteractiveMode());
        const UT_Point half(150, 150), end(200, 150);
        tool.OnMouseMove(Context(), PL_Keyboard::Flags(false), &half, nullptr, 1);
        // The position at 50 of the 100 pixels. It is the value an undo would wrongly return to if
        // the drag were split here.
        const double mid = x();
        EXPECT_GT(mid, 0.0);
        EXPECT_TRUE(tool.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Right), false)) << "the key is swallowed";
        // A key release normally ends a nudge and records it. Here no nudge is running, so it must
        // not close the interaction that belongs to the mouse.
        EXPECT_TRUE(tool.OnKeyUp(Context(), PL_Keyboard::Key(Qt::Key_Right)));
        EXPECT_EQ(Undo().GetUndoCount(), steps) << "no step in the middle of the drag";
        EXPECT_TRUE(tool.InInteractiveMode()) << "the drag goes on";
        tool.OnMouseMove(Context(), PL_Keyboard::Flags(false), &end, nullptr, 1);
        EXPECT_GT(x(), mid);
        // The last move already reached the release point, so the release may record the position
        // but not shift it.
        const double moved = x();
        tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), end);
        ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
        EXPECT_NEAR(x(), moved, 1e-6);
        Undo().Undo();
        // Zero, and not the halfway value, shows that the key left no second starting point
        // behind.
        EXPECT_NEAR(x(), 0.0, 1e-6) << "the whole drag undone";

        // A press and drag while an arrow nudges: the nudge alone is the step.
        EXPECT_TRUE(tool.OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Right), false));
        // The position after one nudge, which the whole mouse sequence below has to leave
        // untouched.
        const double nudged = x();
        EXPECT_GT(nudged, 0.0);
        Press(tool, UT_Point(100, 150));
        // As a drag this would be 100 pixels to the right, far more than the nudge, so a move that
        // got through would show in x.
        tool.OnMouseMove(Context(), PL_Keyboard::Flags(false), &end, nullptr, 1);
        tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), end);
        EXPECT_NEAR(x(), nudged, 1e-6) << "the mouse waits for the key";
        EXPECT_TRUE(tool.OnKeyUp(Context(), PL_Keyboard::Key(Qt::Key_Right)));
        // One step in total: the button release made none, and the nudge was still open for the
        // key release to record.
        ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
        Undo().Undo();
        EXPECT_NEAR(x(), 0.0, 1e-6);
    }
}

TEST_F(TransformToolTest, the_handle_cursors_follow_the_table)
{
    EXPECT_EQ(TransformTool::HandleCursor(0, TransformTool::eStatic), RM_CursorManagerInterface::eSizeHor);
    // The same handle number gives another cursor in another mode, so both arguments matter. The
    // remaining handles are checked in static mode only.
    EXPECT_EQ(TransformTool::HandleCursor(0, TransformTool::eDynamic), RM_CursorManagerInterface::eArrow);
    EXPECT_EQ(TransformTool::HandleCursor(2, TransformTool::eStatic), RM_CursorManagerInterface::eRotateC);
    EXPECT_EQ(TransformTool::HandleCursor(3, TransformTool::eStatic), RM_CursorManagerInterface::eResize90);
    EXPECT_EQ(TransformTool::HandleCursor(4, TransformTool::eStatic), RM_CursorManagerInterface::eResize0);
    EXPECT_EQ(TransformTool::HandleCursor(5, TransformTool::eStatic), RM_CursorManagerInterface::eResize45);
    EXPECT_EQ(TransformTool::HandleCursor(6, TransformTool::eStatic), RM_CursorManagerInterface::eResizeM45);
}

TEST_F(TransformToolTest, a_side_skew_drag_shears_about_the_pivot_and_the_grabbed_point_follows)
{
    TransformTool& tool = *Tool(SP_ScenePlanningToolManager::eStaticTransformTool);
    Cells().SetSelection(Level("Move"));
    tool.CalcBoundingBox();
    // The pick returns handle 8 itself, so the press grabs it wherever the box happens to be
    // drawn.
    top.SetPicked(std::make_unique<SP_PickableHandle>(8, 0.0));
    Press(tool, UT_Point(260, 150));
    ASSERT_EQ(tool.GetSelectedHandle(), 8);
    // The pivot and the press point are read after the press, because the shear is measured from
    // the point where the drag began.
    const VS_Vector c = tool.DragPivot();
    const VS_Vector press = tool.GetPressWorldPoint();
    // A shear along y leaves the vertical line through the pivot in place. A press on that line
    // could not follow the mouse, and the share worked out below would drop to 0 or become 0 / 0.
    ASSERT_GT(std::fabs(press.x - c.x), 1e-3) << "the press is off the pivot's line";
    VS_Matrix m;
    // The mouse goes 10 units up; any x it has is ignored by the side handle.
    tool.SkewingHandle(m, VS_Vector(press.x + 7.0f, press.y + 10.0f, press.z));
    // Whatever the shear, the pivot has to map onto itself; if it moved, the selection would drift
    // as well as slant.
    const VS_Vector fixed = m.TransformVector(c);
    EXPECT_NEAR(fixed.x, c.x, 1e-3);
    EXPECT_NEAR(fixed.y, c.y, 1e-3);
    const VS_Vector grabbed = m.TransformVector(press);
    EXPECT_NEAR(grabbed.x, press.x, 1e-3) << "x keeps its length";
    // The grabbed point follows the mouse, by the share of the press's
    // distance from the anchor that lies along x (all of it in the plane).
    const double dx = press.x - c.x;
    // Depth counts towards the distance but not towards the shear. With dx 30 and dz 40 the
    // distance is 50 and the share 0.6, so 10 units of mouse travel raise the point by 6; with dz
    // 0 it rises by all 10.
    const double dz = press.z - c.z;
    EXPECT_NEAR(grabbed.y, press.y + 10.0 * std::fabs(dx) / std::sqrt(dx * dx + dz * dz), 1e-3)
        << "dx " << dx << " dz " << dz;
    EXPECT_GT(std::fabs(m.m[1]), 1e-4) << "y shifts with x";
    // A point 5 units above the pivot has the same x, so a shear that moves y in proportion to x
    // leaves it where it is. A scale or a rotation would move it.
    const VS_Vector above = m.TransformVector(VS_Vector(c.x, c.y + 5.0f, c.z));
    EXPECT_NEAR(above.x, c.x, 1e-3) << "the pivot's vertical line stays";
    EXPECT_NEAR(above.y, c.y + 5.0f, 1e-3);
    // Ends the interaction that the press opened, so that the fixture is not torn down in the
    // middle of a drag.
    tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), UT_Point(260, 150));
}

TEST_F(TransformToolTest, a_flip_is_one_transform_step_about_the_pivot_and_does_nothing_in_motion_sketch)
{
    TransformTool& tool = *Tool(SP_ScenePlanningToolManager::eStaticTransformTool);
    Cells().SetSelection(Level("Move"));
    // No press comes before the flip, so the box is worked out here by hand.
    tool.CalcBoundingBox();
    auto* peg = dynamic_cast<AS_PegLevelBase*>(Level("Move"));
    // Kept so that the flip can be checked as a change of sign and the undo as a return to the
    // same value.
    const double scale = peg->GetPegStaticScaleEW();
    tool.FlipSelection(Context(), true, false);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Transform"));
    EXPECT_NEAR(peg->GetPegStaticScaleEW(), -scale, 1e-6) << "flipped horizontally";
    // Only the horizontal flag was set, so the vertical scale has to stay at 1.
    EXPECT_NEAR(peg->GetPegStaticScaleNS(), 1.0, 1e-6);
    // A flip works without a grabbed handle, and -1 shows that none is left selected afterwards.
    EXPECT_EQ(tool.GetSelectedHandle(), -1);
    Undo().Undo();
    EXPECT_NEAR(peg->GetPegStaticScaleEW(), scale, 1e-6);

    Tool(SP_ScenePlanningToolManager::eMotionTransformTool)->FlipSelection(Context(), true, true);
    // The undo above brought the count back to 0, so a flip that recorded anything would show
    // here.
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
}

TEST_F(TransformToolTest, a_press_on_empty_space_of_the_camera_view_draws_a_rubber_band_that_selects_what_it_meets)
{
    TransformTool& tool = *Tool(SP_ScenePlanningToolManager::eStaticTransformTool);
    // No object was handed to the view, so this press hits nothing. In the top view that must not
    // arm a band.
    Press(tool, UT_Point(5, 5));
    EXPECT_FALSE(tool.RubberBandArmed()) << "no band in the top view";
    tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), UT_Point(5, 5));

    FakeSceneView camera{"camera", 1, log};
    // The second view shares the camera of the top view.
    camera.GetViewParameters()->SetCamera(top.GetViewParameters()->GetCamera());
    camera.UseGraphics(400, 300);
    // The manager needs this view both as its camera view and as the current one before the press
    // counts as a press in the camera view.
    manager->SetCameraView(&camera);
    manager->SetCurrentView(&camera);
    Press(tool, UT_Point(1, 1));
    ASSERT_TRUE(tool.RubberBandArmed());
    // From (1, 1) the near point is about 1.4 pixels away, under the threshold, while the far
    // point is the last pixel of the 400 by 300 view.
    const UT_Point near(2, 2), far(399, 299);
    tool.OnMouseMove(Context(), PL_Keyboard::Flags(false), &near, nullptr, 1);
    EXPECT_FALSE(tool.RubberBandStarted()) << "within the 3-pixel threshold";
    tool.OnMouseMove(Context(), PL_Keyboard::Flags(false), &far, nullptr, 1);
    // The far point is sent twice, and the band is required to have started only after the second
    // move.
    tool.OnMouseMove(Context(), PL_Keyboard::Flags(false), &far, nullptr, 1);
    EXPECT_TRUE(tool.RubberBandStarted());
    tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), far);
    EXPECT_FALSE(tool.RubberBandArmed());
    EXPECT_TRUE(Cells().IsLevelSelected(Level("Back")->GetLevelId())) << "the band spans the whole view";
    EXPECT_TRUE(Undo().IsUndoListEmpty()) << "a selection is no step";
    // The camera view is local to this test, while the manager lives until TearDown. The current
    // view is switched first and the camera view then cleared, so that the manager keeps no
    // pointer to it.
    manager->SetCurrentView(&top);
    manager->SetCameraView(nullptr);
}

TEST_F(TransformToolTest, a_motion_sketch_keeps_the_first_sample_of_each_clock_frame_and_keys_them_as_one_step)
{
    auto* sketch = dynamic_cast<DC_InteractiveMotionSketchTransformCommand*>(
        Tool(SP_ScenePlanningToolManager::eMotionTransformTool)->GetTransformCommand());
    ASSERT_NE(sketch, nullptr);
    Cells().SetSelection(Level("Move"));
    auto* peg = dynamic_cast<AS_PegLevelBase*>(Level("Move"));
    double now = 0.0;
    // The clock reads now by reference, so setting the variable moves the command's time forward
    // without waiting. The values are in milliseconds.
    sketch->SetClock([&now] { return now; });
    sketch->SetAnimationSet(project.get());
    std::vector<int> announced;
    QObject::connect(sketch, &DC_InteractiveMotionSketchTransformCommand::captureFrameChanged,
                     [&announced](int frame) { announced.push_back(frame); });
    int starts = 0, ends = 0;
    QObject::connect(manager.get(), &SP_ScenePlanningToolManager::motionCaptureStart, [&starts] { ++starts; });
    QObject::connect(manager.get(), &SP_ScenePlanningToolManager::motionCaptureEnd, [&ends] { ++ends; });

    // The position before any sketching, needed to show that frame 4 changes and that undo
    // restores it.
    const double before = peg->GetPegMotionPathValueAt(4).x;
    AS_DrawingLevelObj* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
    ASSERT_NE(walk, nullptr);
    // The cells of Walk are saved as well, because the sketch on its parent peg extends them.
    const std::string cells = SceneTests::CellsOf(*walk);
    // Recording starts here, with the clock at 0 and the start frame at 0.
    sketch->Initialize();
    EXPECT_TRUE(sketch->IsInInteractiveMode());
    EXPECT_EQ(starts, 1) << "the manager hears the start";
    EXPECT_EQ(sketch->GetStartFrame(), 0);
    const float rate = sketch->GetRate();
    EXPECT_FLOAT_EQ(rate, float(project->GetFrameRate()));
    // A frame lasts 1000 / rate milliseconds, so the timer fires about five times in each: at a
    // rate of 25 the interval is 8 against a frame of 40. The fraction is cut off.
    EXPECT_EQ(sketch->GetTimerInterval(), int(200.0f / rate));
    // Each sample is a plain shift along x, so the samples can be told apart by one number.
    auto move = [](float x) { return VS_Matrix::CreateTranslate(VS_Vector(x, 0, 0)); };
    VS_Matrix m = move(10);
    sketch->ApplyTransform(Context(), m, false, false, true, false, VS_Vector());
    // Half a frame is added so that rounding cannot put the time in the neighbouring frame: 2.5
    // frames counts as frame 2.
    now = 2.5 * 1000.0 / rate; // frame 2
    m = move(20);
    sketch->ApplyTransform(Context(), m, false, false, true, false, VS_Vector());
    // The clock has not moved since the shift by 20, so this shift by 30 falls in frame 2 again
    // and adds no sample.
    m = move(30);
    sketch->ApplyTransform(Context(), m, false, false, true, false, VS_Vector());
    EXPECT_EQ(sketch->GetSampleFrames(), (std::vector<int>{0, 2})) << "one sample a frame, the first";
    now = 4.5 * 1000.0 / rate; // frame 4
    // No mouse move comes with frame 4. The timer alone has to notice that the clock went on and
    // announce the frame.
    sketch->onTimer();
    EXPECT_EQ(announced, (std::vector<int>{0, 2, 4}));
    m = move(40);
    // Ending the sketch at frame 4 makes that frame the last sample, although ApplyTransform was
    // never called in it.
    sketch->Finalize(Context(), m, false, false, true);
    EXPECT_FALSE(sketch->IsInInteractiveMode());
    EXPECT_EQ(ends, 1);
    // Outside a recording the start frame is -1, which tells it apart from a recording that
    // started at frame 0.
    EXPECT_EQ(sketch->GetStartFrame(), -1);
    C3DFunction* path = peg->GetPegMotionPath();
    ASSERT_NE(path, nullptr);
    // Key points are asked for relative to the peg's first keyframe, hence the subtraction: if
    // that were 1, frame 2 would be point 1.
    EXPECT_TRUE(path->IsKeyPoint(2 - peg->GetFirstKeyframe()));
    EXPECT_TRUE(path->IsKeyPoint(4 - peg->GetFirstKeyframe()));
    EXPECT_FALSE(path->IsKeyPoint(3 - peg->GetFirstKeyframe())) << "no key between samples";
    // A shift of 10 was sampled at frame 0, but it must not displace the pose the sketch started
    // from.
    EXPECT_NEAR(peg->GetPegMotionPathValueAt(0).x, 0.0, 1e-6) << "the start frame keeps the starting pose";
    EXPECT_NE(peg->GetPegMotionPathValueAt(4).x, before);
    EXPECT_FALSE(peg->GetProportionalScaling());
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Transform"));
    // Walk had two cells. Frames 0 to 4 need five, and five letters with four spaces make the 9
    // characters compared.
    EXPECT_EQ(SceneTests::CellsOf(*walk).substr(0, 9), "A A A A A") << "the exposure runs to the last sample";
    Undo().Undo();
    EXPECT_NEAR(peg->GetPegMotionPathValueAt(4).x, before, 1e-6);
    EXPECT_EQ(SceneTests::CellsOf(*walk), cells) << "the relabelled cells are undone with the keys";
    // The undo may leave the peg with no motion path at all, so the pointer is tested before the
    // key is looked up.
    EXPECT_FALSE(peg->GetPegMotionPath() && peg->GetPegMotionPath()->IsKeyPoint(2 - peg->GetFirstKeyframe()));
}

TEST_F(TransformToolTest, the_flip_commands_flip_the_transform_selection_the_current_peg_or_the_current_element)
{
    Cells().SetSelection(Level("Move"));
    // Selection and current position are set separately: the transform tool flips the selection,
    // while with another tool the command goes by the current level.
    Cells().SetCurrentPos(0, Cells().GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                                Level("Move")->GetLevelId()));
    auto* peg = dynamic_cast<AS_PegLevelBase*>(Level("Move"));
    // The first route depends on the transform tool being current, so the starting tool is
    // confirmed before the command is sent.
    ASSERT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eStaticTransformTool);
    manager->OnElementFlipHorizontal();
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Transform")) << "the transform tool flips its selection";
    // This route changes the peg's static scale. The route through another tool, below, is read
    // from the scale value at frame 0 instead.
    EXPECT_NEAR(peg->GetPegStaticScaleEW(), -1.0, 1e-6);
    Undo().Undo();

    manager->SelectTool(SP_ScenePlanningToolManager::eGrabberTool);
    manager->OnElementFlipVertical();
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Flip Vertical")) << "another tool flips the peg's scale";
    EXPECT_NEAR(peg->GetPegScaleNSValueAt(0), -1.0, 1e-6);
    // The first flip was undone before, so the count is 1 and not 2.
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    Undo().Undo();
    EXPECT_NEAR(peg->GetPegScaleNSValueAt(0), 1.0, 1e-6);

    // Back is a drawing without a peg, so with the grabber still current the command has only the
    // element itself to flip.
    Cells().SetSelection(Level("Back"));
    Cells().SetCurrentPos(0, Cells().GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                                Level("Back")->GetLevelId()));
    manager->OnElementFlipHorizontal();
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Flip Horizontal")) << "the current element's own flip";
}

TEST_F(TransformToolTest, undo_and_redo_wait_while_a_drag_changes_the_scene_live)
{
    // The tool is chosen through the manager, because the messages below go to whichever tool is
    // current.
    manager->SelectTool(SP_ScenePlanningToolManager::eTransformTool);
    auto* back = dynamic_cast<AS_BaseLevelElement*>(Level("Back"));
    Cells().SetSelection(Level("Back"));
    top.SetPicked(std::make_unique<SP_PickableBaseLevelObj>(back));
    // Sends one point with one pressure value through the manager, the path on which the undo
    // manager is told that a live change is running.
    auto message = [&](DT_ToolManager::DrawingViewToolMessage kind, UT_Point point) {
        float pressure = 1.0f;
        manager->HandleToolMessage(kind, PL_Keyboard::Flags(false), &point, &pressure, 1, PL_Window());
    };
    // The offset and the path value are added because a keyed move lands in the path; the sum is
    // the position in either case.
    auto x = [&] { return back->GetOffsetEW() + back->GetPegMotionPathValueAt(Cells().GetCurrentFrame()).x; };

    // A first drag: step A.
    message(DT_ToolManager::eLButtonDown, UT_Point(100, 150));
    message(DT_ToolManager::eMouseMove, UT_Point(150, 150));
    message(DT_ToolManager::eLButtonUp, UT_Point(150, 150));
    ASSERT_EQ(Undo().GetUndoCount(), 1u);
    const double afterA = x();
    // The release has to lift the block again, otherwise no later undo would be possible.
    EXPECT_FALSE(Undo().IsLiveChangeRunning());

    // A second drag with Undo asked for in its middle: refused, A stays.
    message(DT_ToolManager::eLButtonDown, UT_Point(150, 150));
    message(DT_ToolManager::eMouseMove, UT_Point(180, 150));
    EXPECT_TRUE(Undo().IsLiveChangeRunning());
    // The refusal is reported as false, and the drag simply goes on with the next move.
    EXPECT_FALSE(Undo().Undo()) << "no undo while the drag runs";
    message(DT_ToolManager::eMouseMove, UT_Point(200, 150));
    message(DT_ToolManager::eLButtonUp, UT_Point(200, 150));
    EXPECT_FALSE(Undo().IsLiveChangeRunning());
    // Had the refused undo taken step A away, only one step would be left here.
    ASSERT_EQ(Undo().GetUndoCount(), 2u) << "A and the second drag";
    EXPECT_GT(x(), afterA);
    ASSERT_TRUE(Undo().Undo());
    // The first undo removes the whole second drag, both its moves, and stops at the position that
    // step A reached.
    EXPECT_NEAR(x(), afterA, 1e-6);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_NEAR(x(), 0.0, 1e-6) << "A can still be undone";
}
