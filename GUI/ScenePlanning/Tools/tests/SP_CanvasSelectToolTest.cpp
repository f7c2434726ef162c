/*
 * Drives the select tool through press, move, release and key events and checks what reaches the
 * selection, the level offsets and the undo list. The fixture builds a small project, sets a tool
 * manager with three fake views on top of it and swaps in a fake application. A test chooses what
 * a press hits by handing a picked object to a view beforehand. The selection lives in a global
 * cell iterator that outlasts a single test, so setup and teardown have to bracket its use.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveCommand.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasSelectTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <Qt>

#include <memory>
#include <string>
#include <vector>

using ScenePlanningTests::FakeSceneView;

namespace {

// A peg Move with a key path (frames 0, 4, 9), Walk under it and Back on
// its own; the manager over three fake views with graphics, the select tool
// of the table, and a fake application whose focused view is the top view.
class SelectToolTest : public ::testing::Test
{
protected:
    // The selection observable is installed before the project and the manager exist, and the
    // application pointer is swapped last, after both asserts have passed.
    void SetUp() override
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=0 9=0\nvector Walk < Move: A A\n"
                                           "vector Back: A\n");
        project->SetCurrentDopeSheet(project->GetCurrentDopeSheet(), CAnimationSetObj::eProjectScene);
        auto* peg = dynamic_cast<AS_PegLevelBase*>(Level("Move"));
        // Ten frames, 0 to 9, so the last path key at frame 9 still lies within the peg.
        peg->SetKeyframeDuration(10);
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
        // Points are added in frame order, which gives them the indices 0, 1 and 2. The key at
        // frame 4 is therefore index 1, and the frame point test relies on that.
        for (auto const& [frame, x] : {std::pair{0.0, 0.0f}, {4.0, 10.0f}, {9.0, 20.0f}}) {
            short number = 0;
            path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
        }
        peg->SetPegMotionPath(std::move(path));
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        CDopeSheetObj* scene = project->GetCurrentDopeSheet();
        // The default camera steps in when the scene has no current one. The three views share the
        // result.
        AS_CameraLevelObj* sceneCamera = scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        ASSERT_NE(sceneCamera, nullptr);
        for (FakeSceneView* view : {&top, &side, &camera}) {
            view->GetViewParameters()->SetCamera(sceneCamera);
            view->UseGraphics(400, 300);
        }
        manager->SetTopView(&top);
        manager->SetSideView(&side);
        manager->SetCameraView(&camera);
        View(top);
        // The fixture keeps a plain pointer and does not delete the tool. It must not be used once
        // the manager is reset.
        tool = dynamic_cast<SP_CanvasSelectTool*>(manager->GetTool(SP_ScenePlanningToolManager::eSelectTool));
        ASSERT_NE(tool, nullptr);
        app.focusView = &top;
        previousApp = CVNAppCommandInterface::_instance;
        CVNAppCommandInterface::_instance = &app;
    }
    // The order matters: the fake application is a member of the fixture, so the global pointer
    // must let go of it first. The manager then goes while the project and the selection
    // observable are still there.
    void TearDown() override
    {
        CVNAppCommandInterface::_instance = previousApp;
        manager.reset();
        SP_GlobalSelectionMgrObservable::Uninstall();
        // The iterator is global and would otherwise keep pointing into the project, which is
        // destroyed with the fixture right after this.
        Cells().Initialize(nullptr, nullptr);
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level(const char* name)
    {
        return SceneTests::LevelNamed(*project->GetCurrentDopeSheet(), name);
    }
    // Gives null for a level that is not a base level element, so callers pass the names of
    // drawings here.
    AS_BaseLevelElement* Element(const char* name) { return dynamic_cast<AS_BaseLevelElement*>(Level(name)); }
    // Keeps the manager's current view and the application's focused view in step. The arrow keys
    // depend on the focused one, so setting just one of the two would let them disagree.
    void View(FakeSceneView& view)
    {
        manager->SetCurrentView(&view);
        app.focusView = &view;
    }
    SP_ToolContext& Context() { return manager->GetToolContext(); }
    // One complete gesture with the same modifier flags throughout. The view is made current
    // before the press because the tool context comes from the manager.
    void Drag(FakeSceneView& view, UT_Point from, UT_Point to, PL_Keyboard::Flags flags = PL_Keyboard::Flags(false))
    {
        View(view);
        tool->OnLButtonDown(Context(), flags, from, 1.0f);
        tool->OnMouseMove(Context(), flags, &to, nullptr, 1);
        tool->OnLButtonUp(Context(), flags, to);
    }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }

    // Members are destroyed from the bottom up, so the project outlives the settings and the
    // manager that were given plain pointers to it.
    std::unique_ptr<CAnimationSetObj> project;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    std::vector<std::string> log;
    // The views are constructed with the log, so it has to stay declared above them.
    FakeSceneView top{"top", 3, log}, side{"side", 2, log}, camera{"camera", 1, log};
    SP_CanvasSelectTool* tool = nullptr;
    ToolTests::FakeApp app;
    CVNAppCommandInterface* previousApp = nullptr;
};

PL_Keyboard::Key Arrow(Qt::Key key)
{
    return PL_Keyboard::Key(int(key));
}

} // namespace

TEST_F(SelectToolTest, clicking_empty_space_empties_the_selection_and_starts_no_drag)
{
    // Starts with a level selected, so the empty selection after the press proves that the click
    // cleared it.
    Cells().SetSelection(Level("Back"));
    tool->OnLButtonDown(Context(), PL_Keyboard::Flags(false), UT_Point(10, 10), 1.0f);
    EXPECT_TRUE(Cells().IsEmptySelection());
    EXPECT_EQ(tool->GetCommand(), nullptr);
    EXPECT_FALSE(tool->InInteractiveMode());
    const UT_Point to(50, 50);
    // A move and a release without a command must pass through harmlessly: no line is shown and no
    // undo step appears.
    tool->OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, nullptr, 1);
    EXPECT_FALSE(tool->IsShowingLine());
    tool->OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

TEST_F(SelectToolTest, a_top_view_drag_moves_a_drawing_in_x_and_depth_never_in_y_as_one_step)
{
    top.SetPicked(std::make_unique<SP_PickableBaseLevelObj>(Element("Back")));
    tool->OnLButtonDown(Context(), PL_Keyboard::Flags(false), UT_Point(200, 150), 1.0f);
    ASSERT_NE(dynamic_cast<DC_InteractiveSelectElementCommand*>(tool->GetCommand()), nullptr);
    EXPECT_TRUE(tool->InInteractiveMode());
    EXPECT_EQ(Cells().GetCurrentLevelPtr(), Level("Back"));
    // 60 pixels right and 40 down from the press. In the top view the vertical screen direction
    // stands for depth, so north-south stays exactly 0.
    const UT_Point to(260, 190);
    tool->OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, nullptr, 1);
    EXPECT_TRUE(tool->IsShowingLine());
    AS_BaseLevelElement* back = Element("Back");
    EXPECT_GT(back->GetOffsetEW(), 0.0) << "dragged right";
    EXPECT_NE(back->GetOffsetFB(), 0.0) << "dragged along the depth of the top view";
    EXPECT_EQ(back->GetOffsetNS(), 0.0);
    // The single undo step counted after the release also shows that this key press did not nudge
    // the drawing.
    EXPECT_TRUE(tool->OnKeyDown(Context(), Arrow(Qt::Key_Up), false)) << "keys are swallowed while dragging";
    tool->OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
    EXPECT_EQ(tool->GetCommand(), nullptr);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Move Drawing"));
    Undo().Undo();
    EXPECT_EQ(back->GetOffsetEW(), 0.0);
    EXPECT_EQ(back->GetOffsetFB(), 0.0);
}

TEST_F(SelectToolTest, a_side_view_drag_never_changes_x)
{
    side.SetPicked(std::make_unique<SP_PickablePegLevelObj>(Level("Move"), false));
    // 50 pixels right and 40 up, as device y grows downwards. The side view maps these to depth
    // and height, which leaves east-west untouched.
    Drag(side, UT_Point(200, 150), UT_Point(250, 110));
    auto* peg = dynamic_cast<AS_PegLevelBase*>(Level("Move"));
    EXPECT_EQ(peg->GetOffsetEW(), 0.0);
    EXPECT_GT(peg->GetOffsetNS(), 0.0) << "dragged up";
    EXPECT_NE(peg->GetOffsetFB(), 0.0);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Move Peg"));
}

TEST_F(SelectToolTest, arrow_keys_nudge_the_selected_peg_by_five_pixels_of_the_focused_view)
{
    Cells().SetSelection(Level("Move"));
    // The nudge is fixed in pixels, so the distance in scene units shrinks as the zoom grows: at a
    // zoom of 2, five pixels would be 2.5 units.
    const double zoom = top.GetViewParameters()->GetCurrentZoomFactor();
    EXPECT_TRUE(tool->OnKeyDown(Context(), Arrow(Qt::Key_Right), false));
    auto* peg = dynamic_cast<AS_PegLevelBase*>(Level("Move"));
    EXPECT_NEAR(peg->GetOffsetEW(), 5.0 / zoom, 1e-9);
    EXPECT_TRUE(tool->OnKeyDown(Context(), Arrow(Qt::Key_Up), false));
    EXPECT_NEAR(peg->GetOffsetFB(), -5.0 / zoom, 1e-9) << "up in the top view is into the depth";
    // Two key presses give two steps; nudges are not merged as the moves of a drag are.
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_FALSE(tool->OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_A), false));
    // The manager still has the top view as its current view, so the refusal comes from the
    // missing focus alone.
    app.focusView = nullptr;
    EXPECT_FALSE(tool->OnKeyDown(Context(), Arrow(Qt::Key_Right), false)) << "no focused view";
}

TEST_F(SelectToolTest, the_offset_table_follows_the_view_and_alt_moves_depth_in_the_camera_view)
{
    // The outputs come in the order dy, dx, dz. They start uninitialised, so the function has to
    // write them itself.
    double dy, dx, dz;
    SP_CanvasSelectTool::CalculateOffset(VL_ViewType::eCamera, Arrow(Qt::Key_Up), true, 2.0, dy, dx, dz);
    EXPECT_EQ(dy, 0.0);
    EXPECT_EQ(dz, -2.0);
    SP_CanvasSelectTool::CalculateOffset(VL_ViewType::eCamera, Arrow(Qt::Key_Up), false, 2.0, dy, dx, dz);
    EXPECT_EQ(dy, 2.0);
    EXPECT_EQ(dz, 0.0);
    // Right in the side view goes into the depth, with the same negative sign as Up in the top
    // view.
    SP_CanvasSelectTool::CalculateOffset(VL_ViewType::eSide, Arrow(Qt::Key_Right), false, 2.0, dy, dx, dz);
    EXPECT_EQ(dz, -2.0);
    EXPECT_EQ(dx, 0.0);
    SP_CanvasSelectTool::CalculateOffset(VL_ViewType::eTop, Arrow(Qt::Key_Down), false, 2.0, dy, dx, dz);
    EXPECT_EQ(dz, 2.0);
    // The call before left dz at 2, so a sum of 0 shows that a drawing view clears the outputs
    // instead of leaving old values behind.
    SP_CanvasSelectTool::CalculateOffset(VL_ViewType::eDrawing, Arrow(Qt::Key_Down), false, 2.0, dy, dx, dz);
    EXPECT_EQ(dy + dx + dz, 0.0);
}

TEST_F(SelectToolTest, in_peg_only_mode_a_drawing_click_selects_its_nearest_peg_or_nothing)
{
    settings->SetPegOnlyMode(true);
    tool->SetSettingsMgr(settings.get());
    tool->SetSelectedBaseLevelElement(Element("Walk"));
    EXPECT_EQ(Cells().GetCurrentLevelPtr(), Level("Move"));
    // Back has no peg above it. The selection of Move from the step before must go too, rather
    // than stay as a leftover.
    tool->SetSelectedBaseLevelElement(Element("Back"));
    EXPECT_TRUE(Cells().IsEmptySelection());
}

TEST_F(SelectToolTest, frame_points_select_the_peg_and_the_current_frame_point_its_key_on_release)
{
    // An ordinary frame point selects the peg as a level, without the frame point bit in the
    // selection type.
    tool->SetSelectedFramePoint(Level("Move"), 3);
    EXPECT_EQ(Cells().GetSelectionType() & AS_CellIterator::eSelFramePoint, 0);
    EXPECT_EQ(Cells().GetCurrentLevelPtr(), Level("Move"));

    // Frame 4 carries a path key, so the current frame point and a key coincide. The press selects
    // the frame point, and the release without a move turns it into the key's index.
    Cells().SetCurrentFrame(4);
    top.SetPicked(std::make_unique<SP_PickableFramePointObj>(Level("Move"), AS_CellIterator::CURRENT_FRAME));
    tool->OnLButtonDown(Context(), PL_Keyboard::Flags(false), UT_Point(100, 100), 1.0f);
    EXPECT_EQ(Cells().GetSelectedFramePoint(), AS_CellIterator::CURRENT_FRAME);
    ASSERT_NE(dynamic_cast<DC_InteractiveSelectSplinePointCommand*>(tool->GetCommand()), nullptr);
    tool->OnLButtonUp(Context(), PL_Keyboard::Flags(false), UT_Point(100, 100));
    EXPECT_EQ(Cells().GetSelectedSplinePointIndex(), 1) << "the key at frame 4";
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

TEST_F(SelectToolTest, the_handle_and_hover_cursors)
{
    EXPECT_EQ(tool->GetHandleHoverCursor(0), RM_CursorManagerInterface::eSizeHor);
    EXPECT_EQ(tool->GetHandleHoverCursor(1), RM_CursorManagerInterface::eDrag);
    EXPECT_EQ(tool->GetCursor(Context(), nullptr), RM_CursorManagerInterface::eArrow);
    SP_PickablePegLevelObj peg(Level("Move"), false);
    EXPECT_EQ(tool->GetCursor(Context(), &peg), RM_CursorManagerInterface::eDrag);
    // No press came before this, so the drag cursor is reported whether or not a command is
    // running.
    EXPECT_EQ(tool->GetInteractiveCursor(Context(), UT_Point(0, 0)), RM_CursorManagerInterface::eDrag);
}
