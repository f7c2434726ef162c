// The scene-planning tools as the program reaches them: the Tools menu's
// Zoom and Hand (and the scene select command) select them in the project's scene-planning tool manager,
// and the events that manager routes from its current scene view reach the
// tool, which zooms and pans that view. The scene views themselves are not
// the program's yet; a fake one over the real top-view projection stands in.
#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveRotateCommand.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasRotateTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasGrabberTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasSelectTool.h"
#include "GUI/ScenePlanning/Tools/SP_BoneInfluenceTool.h"
#include "GUI/ScenePlanning/Tools/SP_BoneManipulatorTool.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasShadowTool.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasTransformTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Views/CCanvasView.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "TestSupport/CvnModal.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/PL_Window.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"
#include "TestSupport/CvnTestTemp.h"
#include "Service/Persistence/DB_FileIO.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace scene_tools_shell {

// Drives the scene-planning tools through the running application. A command makes a tool current,
// then input reaches it either as tool messages through the manager, with the fake top view as
// current view, or as Qt events sent to the camera view's widget. The checks compare the model,
// the undo stack and often the painted picture before and after. Tests share the application's
// current project and the global cell iterator, so each starts from a new project. Order matters:
// choose the tool, select the level, paint the view, and then ask for handles or pixel positions.
class SceneToolsShellTest : public ShellStoryTest
{
protected:
    // The new project has to come first, because the manager fetched below belongs to it. A failed
    // assertion here makes gtest skip the test body but still run TearDown, which is why TearDown
    // copes with a null manager.
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        // No modifier is held: it would lend the manager an override tool.
        ASSERT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
        // The raw pointer does not keep the manager alive. It is good for as long as this project
        // stays open, so a test that closes the project has to clear it and fetch the next one.
        manager = App()->GetSceneToolManagerPtr().get();
        ASSERT_NE(manager, nullptr);
        top.UseGraphics(400, 300);
    }
    // The manager belongs to the application's project, while the fake view is a member of this
    // fixture and dies with it. Both view pointers are therefore taken back before the base class
    // tears down. The manager is null when SetUp stopped early or when a test cleared it around
    // closing its project.
    void TearDown() override
    {
        if (manager) {
            manager->SetCurrentView(nullptr);
            manager->SetTopView(nullptr);
        }
        ShellStoryTest::TearDown();
    }
    // Sends one tool message with a single point and a single pressure sample through the manager,
    // as a view would. The manager passes it on for its current view, so ShowTop has to run first.
    // A click is a press and a release at the same point; a drag has moves in between.
    void Message(DT_ToolManager::DrawingViewToolMessage message, UT_Point point,
                 PL_Keyboard::Flags flags = PL_Keyboard::Flags(false))
    {
        // The point and the pressure are passed by address, and both live just until this method
        // returns, so they serve for the length of the call. The 1 after them is the number of
        // samples.
        float pressure = 1.0f;
        manager->HandleToolMessage(message, flags, &point, &pressure, 1, PL_Window());
    }
    // Registers the fake as the top view and also makes it the current one, since the messages go
    // to the current view. TearDown clears both again.
    void ShowTop()
    {
        manager->SetTopView(&top);
        manager->SetCurrentView(&top);
    }

    // A path across the camera's field keyed at frames 0, 4 and 8.
    static void GiveThreePointPath(AS_PegLevelBase& peg)
    {
        // Nine frames run from 0 to 8, so the last key of the path, at frame 8, falls on the peg's
        // last frame.
        peg.SetKeyframeDuration(9);
        // The curve is built complete in a local pointer and handed over at the end. It is given
        // the peg's own velocity box.
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg.GetPegVelocityBox());
        // The first entry spells out std::pair so that the element type, a double frame and a
        // float x, can be deduced; the plain braces after it follow that type. The middle point
        // lies at x 0 and the outer ones at equal distances, which the paste test relies on when
        // it compares x before and after.
        for (auto const& [frame, x] : {std::pair{0.0, -1500.0f}, {4.0, 0.0f}, {8.0, 1500.0f}}) {
            // AddPoint wants a variable for this argument, so one is made for each point; its
            // value is not read afterwards.
            short number = 0;
            path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
        }
        // Ownership moves to the peg and the local pointer is empty from here on. Tests reach the
        // curve through GetPegMotionPath.
        peg.SetPegMotionPath(std::move(path));
    }

    // Borrowed from the application, not owned. It is null before SetUp has fetched it and while
    // the save test has no project open.
    SP_ScenePlanningToolManager* manager = nullptr;
    // Has to be declared before the fake view: members are built in the order of their
    // declaration, and the view is given this log in its initialiser.
    std::vector<std::string> log;
    // The name given here is the prefix of the entries the view writes to the log, as in
    // "top:validate", which the zoom test searches for.
    ScenePlanningTests::FakeSceneView top{"top", 3, log};
};

} // namespace scene_tools_shell
using namespace scene_tools_shell;

// Compares pointers rather than contents: the application and the camera environment must hand out
// the same manager, and that manager must use the document's own settings object. With a second
// copy of either, a switch set in one place would not show in the other.
TEST_F(SceneToolsShellTest, the_project_scene_tool_manager_is_the_camera_environment_s)
{
    // The comparison is made just when the application has a camera environment; without one, the
    // settings check below is still made.
    if (CVNEditorEnvironment* camera = App()->GetCameraEnvironment()) {
        EXPECT_EQ(camera->GetScenePlanningToolManager().get(), manager);
    }
    EXPECT_EQ(manager->GetSettingsMgr(), App()->GetWorkingDocument()->GetSPOSettingMgr())
        << "the manager reads the project's scene-planning switches";
}

// Covers the path from the menu command to the tool and from a click to the view. The tool is
// checked by its id and by its class, since an id alone would not show that the object behind it
// is the zoom tool.
TEST_F(SceneToolsShellTest, the_zoom_menu_entry_makes_the_scene_zoom_tool_current_and_a_click_zooms_in)
{
    Trigger("zoomTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eZoomTool);
    ASSERT_NE(dynamic_cast<SP_CanvasZoomTool*>(manager->GetCurrentTool()), nullptr);

    ShowTop();
    VL_View* view = top.GetViewParameters();
    // The zoom is a whole-number level, so it is read before the click and the check can ask for
    // exactly one level more.
    const int level = view->GetViewPoint().zoom;
    // The point is half of the 400 and 300 handed to UseGraphics in SetUp. Press and release share
    // it, so this is a click and not a drag.
    Message(DT_ToolManager::eLButtonDown, UT_Point(200, 150));
    Message(DT_ToolManager::eLButtonUp, UT_Point(200, 150));
    EXPECT_EQ(view->GetViewPoint().zoom, level + 1);
    // The log is filled by the fake view, so this entry shows that the tool called back into the
    // view after changing the zoom and did not just set a number.
    EXPECT_NE(std::find(log.begin(), log.end(), "top:validate"), log.end())
        << "the zoom keeps the view inside its world range";
}

// Checks both sides of the grabber's movement threshold with one press. A drag that is too short
// must leave the view alone, and a longer one from the same press must still pan.
TEST_F(SceneToolsShellTest, the_hand_menu_entry_makes_the_scene_grabber_current_and_a_drag_pans)
{
    Trigger("grabberTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eGrabberTool);
    ASSERT_NE(dynamic_cast<SP_CanvasGrabberTool*>(manager->GetCurrentTool()), nullptr);

    ShowTop();
    VL_View* view = top.GetViewParameters();
    // Copied by value, so it keeps the offset from before the drag while the view's own offset
    // changes.
    const GR_Point2d offset = view->GetViewOffset();
    Message(DT_ToolManager::eLButtonDown, UT_Point(100, 100));
    // One pixel from the press at x 100, which is too little to count as a drag; the offset must
    // stay exactly the same.
    Message(DT_ToolManager::eMouseMove, UT_Point(101, 100));
    EXPECT_EQ(view->GetViewOffset().x, offset.x) << "within the movement threshold";
    // Sixty pixels from the press, past the threshold. The check asks just for a larger offset,
    // because the exact amount depends on the view's scale.
    Message(DT_ToolManager::eMouseMove, UT_Point(160, 100));
    EXPECT_GT(view->GetViewOffset().x, offset.x) << "dragged right";
    Message(DT_ToolManager::eLButtonUp, UT_Point(160, 100));
    // The release has to end the drag, or later moves without a button would go on panning.
    EXPECT_FALSE(manager->GetCurrentTool()->InInteractiveMode());
}

TEST_F(SceneToolsShellTest, the_scene_select_command_selects_the_tool_and_a_drag_moves_a_drawing_as_one_undo_step)
{
    // The manager starts with the static transform tool; Scene Select
    // chosen from it is current at once, as from any other tool.
    ASSERT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eStaticTransformTool);
    // The command is tried from two starting tools: here from the tool a new project has, and
    // below after the grabber has been current.
    Trigger("sceneSelectTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eSelectTool);
    ASSERT_NE(dynamic_cast<SP_CanvasSelectTool*>(manager->GetCurrentTool()), nullptr);
    Trigger("grabberTool");
    Trigger("sceneSelectTool");
    ASSERT_NE(dynamic_cast<SP_CanvasSelectTool*>(manager->GetCurrentTool()), nullptr);

    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    ASSERT_NE(project, nullptr);
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    AS_BaseLevelElement* element = nullptr;
    // Stops at the first level that is a drawing element and passes over levels of other kinds;
    // the pointer stays null if the scene has none.
    for (int i = 0; i < scene->GetNumberOfLevel() && !element; ++i)
        element = dynamic_cast<AS_BaseLevelElement*>(scene->GetLevelListElem(i).GetLevel());
    ASSERT_NE(element, nullptr) << "a new project has a drawing level";
    // Falls back to the scene's default camera when no camera is current, so the view gets a
    // camera in both cases.
    AS_CameraLevelObj* camera = scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
    top.GetViewParameters()->SetCamera(camera);
    top.UseGraphics(400, 300);
    // Decides what the fake view reports as picked, so the press lands on this drawing without the
    // test having to work out where it is on the surface. The view takes over the pickable object.
    top.SetPicked(std::make_unique<SP_PickableBaseLevelObj>(element));
    ShowTop();

    const double ew = element->GetOffsetEW();
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // Undo entries are counted from here. What was recorded earlier does not matter; the press,
    // the move and the release together must add one.
    const std::size_t steps = undo->GetUndoCount();
    Message(DT_ToolManager::eLButtonDown, UT_Point(200, 150));
    // The press alone already makes the picked drawing current, before anything has moved.
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr(), element);
    Message(DT_ToolManager::eMouseMove, UT_Point(260, 150));
    // Read before the release: the offset follows the pointer during the drag, and the release
    // turns that change into the undo entry.
    EXPECT_GT(element->GetOffsetEW(), ew) << "moved live";
    Message(DT_ToolManager::eLButtonUp, UT_Point(260, 150));
    EXPECT_GT(element->GetOffsetEW(), ew);
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Move Drawing"));
    undo->Undo();
    // Compared exactly, not with a tolerance: undo has to bring back the very value from before
    // the drag.
    EXPECT_EQ(element->GetOffsetEW(), ew);
}

TEST_F(SceneToolsShellTest, the_static_transform_command_selects_its_tool_and_a_drag_of_the_selection_is_one_transform_step)
{
    // A new project already starts with the static transform tool, so another tool is made current
    // first. Otherwise the checks below would hold even if the command did nothing.
    Trigger("grabberTool");
    Trigger("sceneStaticTransformTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eStaticTransformTool);
    // The same class serves both static transform and motion sketch, so the class does not tell
    // them apart and the mode is checked as well.
    auto* tool = dynamic_cast<SP_CanvasTransformTool*>(manager->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetMode(), SP_CanvasTransformTool::eStatic);

    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    AS_BaseLevelElement* element = nullptr;
    for (int i = 0; i < scene->GetNumberOfLevel() && !element; ++i)
        element = dynamic_cast<AS_BaseLevelElement*>(scene->GetLevelListElem(i).GetLevel());
    ASSERT_NE(element, nullptr);
    top.GetViewParameters()->SetCamera(scene->GetCurrentCamera() ? scene->GetCurrentCamera()
                                                                 : scene->GetDefaultCamera());
    top.UseGraphics(400, 300);
    top.SetPicked(std::make_unique<SP_PickableBaseLevelObj>(element));
    ShowTop();

    const double ew = element->GetOffsetEW();
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // The first click is there to select the drawing. This tool transforms what is already
    // selected, so the drag needs a second press.
    Message(DT_ToolManager::eLButtonDown, UT_Point(200, 150));
    Message(DT_ToolManager::eLButtonUp, UT_Point(200, 150));
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr(), element) << "the press selects";
    // Counted after the selecting click, so that the one entry expected below belongs to the drag
    // alone.
    const std::size_t steps = undo->GetUndoCount();
    Message(DT_ToolManager::eLButtonDown, UT_Point(200, 150));
    Message(DT_ToolManager::eMouseMove, UT_Point(260, 150));
    Message(DT_ToolManager::eLButtonUp, UT_Point(260, 150));
    EXPECT_GT(element->GetOffsetEW(), ew);
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Transform"));
    undo->Undo();
    // A small tolerance is allowed here, where the Scene Select test asks for the exact old
    // offset.
    EXPECT_NEAR(element->GetOffsetEW(), ew, 1e-6);
}

// The motion sketch tool shares its class and its undo label with static transform. What sets it
// apart here is its mode and the two signals that mark the start and the end of a recording.
TEST_F(SceneToolsShellTest, the_motion_sketch_command_selects_its_tool_and_a_drag_records_one_transform_step)
{
    Trigger("grabberTool");
    Trigger("sceneMotionSketchTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eMotionTransformTool);
    auto* tool = dynamic_cast<SP_CanvasTransformTool*>(manager->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetMode(), SP_CanvasTransformTool::eMotionSketch);

    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    AS_BaseLevelElement* element = nullptr;
    for (int i = 0; i < scene->GetNumberOfLevel() && !element; ++i)
        element = dynamic_cast<AS_BaseLevelElement*>(scene->GetLevelListElem(i).GetLevel());
    ASSERT_NE(element, nullptr);
    top.GetViewParameters()->SetCamera(scene->GetCurrentCamera() ? scene->GetCurrentCamera()
                                                                 : scene->GetDefaultCamera());
    top.UseGraphics(400, 300);
    top.SetPicked(std::make_unique<SP_PickableBaseLevelObj>(element));
    ShowTop();

    // Both counters are raised by the manager's signals. Counting, rather than setting a flag,
    // also shows up a signal sent twice.
    int starts = 0, ends = 0;
    QObject::connect(manager, &SP_ScenePlanningToolManager::motionCaptureStart, [&starts] { ++starts; });
    QObject::connect(manager, &SP_ScenePlanningToolManager::motionCaptureEnd, [&ends] { ++ends; });
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    Message(DT_ToolManager::eLButtonDown, UT_Point(200, 150));
    Message(DT_ToolManager::eLButtonUp, UT_Point(200, 150));
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr(), element) << "the press selects";
    const std::size_t steps = undo->GetUndoCount();
    starts = ends = 0; // the first click may already have been on the selection
    Message(DT_ToolManager::eLButtonDown, UT_Point(200, 150));
    EXPECT_EQ(starts, 1) << "the recording starts at the press on the selection";
    Message(DT_ToolManager::eMouseMove, UT_Point(230, 150));
    Message(DT_ToolManager::eMouseMove, UT_Point(260, 150));
    Message(DT_ToolManager::eLButtonUp, UT_Point(260, 150));
    EXPECT_EQ(ends, 1);
    // Two moves were recorded on the way, yet the whole recording is one undo entry.
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Transform"));
    EXPECT_FALSE(element->GetProportionalScaling()) << "a recorded peg loses proportional scaling";
}

// The flip commands have no drag and no view; they act on whatever the global cell iterator holds
// as current. The test therefore sets that up first and asserts it before the commands run.
TEST_F(SceneToolsShellTest, the_flip_commands_flip_the_current_drawing_as_one_undo_step_each)
{
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    AS_BaseLevelElement* element = nullptr;
    for (int i = 0; i < scene->GetNumberOfLevel() && !element; ++i)
        element = dynamic_cast<AS_BaseLevelElement*>(scene->GetLevelListElem(i).GetLevel());
    ASSERT_NE(element, nullptr);
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetSelection(element);
    // The frame stays as it was and just the row changes. Rows are addressed by visible index, so
    // the level's id is turned into one through the composition order.
    cells.SetCurrentPos(cells.GetCurrentFrame(), cells.GetCompositionOrder()->GetVisIdxFromLevelId(
                                                     AS_COVisIdx::eGroup1, element->GetLevelId()));
    ASSERT_EQ(cells.GetCurrentBaseLevelElementPtr(), element);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    Trigger("sceneFlipHorizontal");
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Flip Horizontal"));
    // Runs on top of the horizontal flip without undoing it, so the count must reach two: the
    // second flip may not be merged into the first entry.
    Trigger("sceneFlipVertical");
    EXPECT_EQ(undo->GetUndoCount(), steps + 2);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Flip Vertical"));
}

namespace scene_tools_shell {

// A level's rotation keys at local frames, "frame=value" rounded to degrees.
std::string RotationKeys(AS_PegLevelBase& peg)
{
    // Stays empty when the peg has no rotation function, so a missing function and one without
    // keys read the same.
    std::string text;
    if (CFunctionBase* rotation = peg.GetPegRotationAngle())
        for (auto const& point : rotation->GetPointList())
            text += (text.empty() ? "" : " ") + std::to_string(int(point->GetFrame())) + "=" +
                    std::to_string(int(std::lround(point->GetValue())));
    return text;
}

} // namespace scene_tools_shell

// Drags the rotation handle as a user would, with real mouse events on the camera widget. The
// handle's place is worked out from what the tool has drawn, so the test does not depend on the
// size or zoom of the view.
TEST_F(SceneToolsShellTest, the_rotate_tool_turns_a_peg_by_its_handle_in_the_camera_view_as_one_rotate_peg_step)
{
    // A wide filled-outline rectangle on the first drawing, under a new peg.
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    CCanvasView* drawingView = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(drawingView, nullptr);
    GR_VectorDrawingObj* vector = CurrentVectorDrawing();
    ASSERT_NE(vector, nullptr);
    // A rectangle 2400 wide and 600 high, centred on the origin. Its unequal sides make a quarter
    // turn plain in the picture.
    const GR_Point2d corners[] = {GR_Point2d(-1200, -300), GR_Point2d(1200, -300), GR_Point2d(1200, 300),
                                  GR_Point2d(-1200, 300)};
    std::vector<GR_Segment2d> sides;
    // The index wraps round, so the fourth side runs from corner 3 back to corner 0 and closes the
    // outline.
    for (int i = 0; i < 4; ++i)
        sides.emplace_back(corners[i], corners[(i + 1) % 4]);
    ASSERT_TRUE(AddStrokeLayer(*drawingView->GetGrOps(), vector, sides, 80.0f));
    // The layer is read here, while it is still current; the peg becomes the current level further
    // down.
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_DopeSheetLevelObj* layer = cells.GetCurrentLevelPtr();
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    // The text describes a peg named Rig whose rotation is 0 at frames 0 and 19. Twenty frames are
    // set below, so the second key sits on the last one.
    SceneTests::AddToProject(*project, "peg Rig: rot 0=0 19=0\n");
    auto* peg = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, "Rig"));
    ASSERT_NE(peg, nullptr);
    peg->SetKeyframeDuration(20);
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    // The first index is the child and the second the new parent. ChangeParent takes positions in
    // the composition order and not level ids, so both are looked up after the peg has been added.
    ASSERT_TRUE(order.ChangeParent(order.GetIdxFromLevelId(layer->GetLevelId()),
                                   order.GetIdxFromLevelId(peg->GetLevelId())));

    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    // Makes sure there is room for the arm, which must come out longer than 40 pixels, and for its
    // swing about the pivot.
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);

    // The scene tool bar's Rotate makes the tool current and checks Tools > Rotate.
    Trigger("sceneRotateTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eRotateTool);
    auto* tool = dynamic_cast<SP_CanvasRotateTool*>(manager->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    GUT_Action* action = App()->GetAccelerators().GetAction(QStringLiteral("sceneRotateTool"));
    // The menu state is brought up to date when the action is validated, so this has to come
    // between changing the tool and reading the check mark.
    action->validateAction();
    EXPECT_TRUE(action->GetQAction()->isChecked());

    AS_DopeSheetLevelObj* rig = SceneTests::LevelNamed(*scene, "Rig");
    // Selection and current position are separate, and both are set: the first says what is
    // selected, the second gives the row and frame 12, where the rotation key is expected. The
    // observers are told afterwards, when both are in place.
    cells.SetSelection(rig);
    cells.SetCurrentPos(12, order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, peg->GetLevelId()));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    // More than a picture for later: painting is what gives the tool its command. Asking for the
    // command before this paint would not give one for the new selection.
    const QImage before = shell_view::Shown(widget);
    auto* command = dynamic_cast<DC_InteractiveRotatePegCommand*>(tool->GetCommand());
    ASSERT_NE(command, nullptr) << "the view's draw gives the tool its command";
    CGraphicOps* ops = camera->GetGrOps();
    VS_Vector pivot, arm;
    // The command keeps the pivot and the arm's end in world units. They are turned into pixels
    // because mouse events are given in widget positions.
    ops->WorldToDevice(command->GetPivotPosition(), pivot);
    ops->WorldToDevice(command->GetMainArmEnd(), arm);
    ASSERT_GT(std::hypot(arm.x - pivot.x, arm.y - pivot.y), 40.0) << "the arm is drawn";

    // A quarter turn about the pivot, dragged by the arm's square.
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    // The arm in polar form about the pivot: its length in pixels and its starting angle. The
    // points of the drag are made from these two.
    const double r = std::hypot(arm.x - pivot.x, arm.y - pivot.y);
    const double a0 = std::atan2(arm.y - pivot.y, arm.x - pivot.x);
    // Gives the pixel on the circle round the pivot after turning the arm by that angle in
    // radians. With the pivot at 160,120, r 50 and a0 0, no turn gives 210,120 and a quarter turn
    // gives 160,170.
    auto at = [&](double turn) {
        return QPoint(int(std::lround(pivot.x + r * std::cos(a0 + turn))),
                      int(std::lround(pivot.y + r * std::sin(a0 + turn))));
    };
    shell_view::Mouse(widget, QEvent::MouseButtonPress, at(0), Qt::LeftButton);
    ASSERT_TRUE(tool->InInteractiveMode()) << "the press picks the rotation square";
    // Eighteen steps of five degrees make the quarter turn, so the pointer follows the arc as a
    // hand would and does not jump to the end.
    for (int step = 1; step <= 18; ++step)
        shell_view::Mouse(widget, QEvent::MouseMove, at(step * M_PI / 36.0), Qt::LeftButton);
    // Released where the last move ended, so the release adds no turn of its own.
    shell_view::Mouse(widget, QEvent::MouseButtonRelease, at(M_PI / 2.0), Qt::NoButton);
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Rotate Peg"));
    // The sign depends on which way the axes run, so just the size is checked. Rounding to whole
    // pixels shifts a point by up to about 0.7 pixel, near one degree on an arm of 40 pixels;
    // three degrees leaves room for that.
    EXPECT_NEAR(std::fabs(peg->GetPegRotationAngleValueAt(12)), 90.0, 3.0);
    // Just the first seven characters are compared: the untouched key at 0 and the existence of a
    // key at 12. Its value has been checked above with a tolerance.
    EXPECT_EQ(RotationKeys(*peg).substr(0, 7), "0=0 12=") << "a rotation key at the current frame";
    const QImage turned = shell_view::Shown(widget);
    EXPECT_GT(shell_view::Differing(before, turned), 0) << "the shape turns in the view";

    undo->Undo();
    // The whole text is compared this time, so the key at 12 must be gone and the one at 19
    // unchanged.
    EXPECT_EQ(RotationKeys(*peg), "0=0 19=0");
    // No pixel may differ, so the tool's arm has to be back in place as well as the shape.
    EXPECT_EQ(shell_view::Differing(before, shell_view::Shown(widget)), 0) << "and the view shows it back";
}

// The arrow keys reach the tool through the camera widget, with no handle to pick. The peg starts
// with both scales keyed at 1, so a change to one of them stands out.
TEST_F(SceneToolsShellTest, the_scale_tool_scales_the_selected_peg_with_the_arrow_keys_of_the_camera_view)
{
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    SceneTests::AddToProject(*project, "peg Rig: sns 0=1 sew 0=1\n");
    AS_DopeSheetLevelObj* rig = SceneTests::LevelNamed(*scene, "Rig");
    auto* peg = dynamic_cast<AS_PegLevelBase*>(rig);
    ASSERT_NE(peg, nullptr);
    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);

    Trigger("sceneScaleTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eScaleTool);
    GUT_Action* action = App()->GetAccelerators().GetAction(QStringLiteral("sceneScaleTool"));
    action->validateAction();
    EXPECT_TRUE(action->GetQAction()->isChecked()) << "Tools > Scale is checked";

    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Tool, selection and current frame are set before the paint below, so the view is drawn with
    // the scale tool on this peg before the key arrives.
    cells.SetSelection(rig);
    cells.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                                rig->GetLevelId()));
    shell_view::Shown(widget);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    // sendEvent delivers the event at once, straight to the widget given, and leaves ownership
    // with the caller. That is why the events can live on the stack and no focus is needed.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(widget, &released);
    // One press of Up takes the north-south scale from 1 to 1.3 and leaves the east-west scale at
    // 1.
    EXPECT_NEAR(peg->GetPegScaleNSValueAt(0), 1.3, 1e-9);
    EXPECT_NEAR(peg->GetPegScaleEWValueAt(0), 1.0, 1e-9);
    // Counted after the key is released, so press and release together make one entry.
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Scale Peg"));
    undo->Undo();
    EXPECT_NEAR(peg->GetPegScaleNSValueAt(0), 1.0, 1e-9);
}

// After each command the entries of all three tools are examined, not just the one chosen. That
// shows a tool that stays checked after another has taken its place.
TEST_F(SceneToolsShellTest, the_rotate_scale_and_skew_commands_select_their_tools_and_check_their_menu_entries)
{
    // Pairs a command with the tool id it should make current. The id is kept as an int, so one
    // table can serve both the current-tool check and the check marks.
    struct Case
    {
        const char* action;
        int tool;
    };
    const Case cases[] = {{"sceneRotateTool", SP_ScenePlanningToolManager::eRotateTool},
                          {"sceneScaleTool", SP_ScenePlanningToolManager::eScaleTool},
                          {"sceneSkewTool", SP_ScenePlanningToolManager::eSkewTool}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.action);
        Trigger(c.action);
        EXPECT_EQ(manager->GetCurrentToolID(), c.tool);
        EXPECT_TRUE(manager->IsCurrentToolManager());
        for (Case const& other : cases) {
            GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(other.action));
            ASSERT_NE(action, nullptr);
            action->validateAction();
            EXPECT_TRUE(action->GetQAction()->isEnabled());
            // The check mark must agree with the tool in both directions: set for the tool just
            // chosen and clear for the other two.
            EXPECT_EQ(action->GetQAction()->isChecked(), other.tool == c.tool) << other.action;
        }
    }
}

TEST_F(SceneToolsShellTest, element_add_keyframe_both_keys_the_selected_peg_at_the_current_frame_as_one_step)
{
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    // Rotation goes from 0 at frame 0 to 90 at frame 19, so a key added in between has a value
    // that can be told from both ends.
    SceneTests::AddToProject(*project, "peg Keyed: rot 0=0 19=90\n");
    AS_DopeSheetLevelObj* rig = SceneTests::LevelNamed(*scene, "Keyed");
    auto* peg = dynamic_cast<AS_PegLevelBase*>(rig);
    ASSERT_NE(peg, nullptr);
    peg->SetKeyframeDuration(20);
    Trigger("sceneRotateTool");
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The command keys the selected peg at the current frame, so both have to point at frame 10 of
    // this peg before the entry is triggered.
    cells.SetSelection(rig);
    cells.SetCurrentPos(10, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                                 rig->GetLevelId()));

    // Element > Add Keyframe (Both), as the menu bar holds it.
    QAction* entry = nullptr;
    // The title is compared with its accelerator mark, the entry's text without it. The search
    // works on what the menu bar really holds, so a command that exists but is missing from the
    // menu fails here.
    for (QAction* title : App()->GetMenuBar()->actions())
        if (title->text() == "E&lement" && title->menu())
            for (QAction* item : title->menu()->actions())
                if (QString(item->text()).remove('&') == "Add Keyframe (Both)")
                    entry = item;
    ASSERT_NE(entry, nullptr) << "the Element menu holds the entry";
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    // Triggered through the menu's own action rather than by command id, so the link from the
    // entry to the command is part of the test.
    entry->trigger();
    // At frame 10 the straight line from 0 to 90 over 19 frames has reached 10 / 19 * 90 = 47.37,
    // written as 47. The neighbours take the values of the old keys on their side, 0 at frame 9
    // and 90 at frame 11, so the pose jumps at 10 instead of drifting towards it.
    EXPECT_EQ(RotationKeys(*peg), "0=0 9=0 10=47 11=90 19=90") << "a key at 10 held on both sides";
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Add Keyframe"));
    undo->Undo();
    EXPECT_EQ(RotationKeys(*peg), "0=0 19=90");
    // Redo has to bring back the three added keys together, just as undo removed them together.
    undo->Redo();
    EXPECT_EQ(RotationKeys(*peg), "0=0 9=0 10=47 11=90 19=90");
}

// The text of these entries tells what a click will do next, so it has to change with the setting.
// Each toggle is used twice, which also leaves the setting as it was found.
TEST_F(SceneToolsShellTest, the_view_menu_scene_toggles_flip_their_setting_and_their_text)
{
    struct Case
    {
        const char* action;
        const char* before;
        const char* after;
    };
    // The texts are the two faces of one entry; which of them comes first depends on how the
    // setting stands when the test starts.
    const Case cases[] = {{"sceneShowPivotPathMenu", "Show Pivot Path", "Hide Pivot Path"},
                          {"scenePegOnlyMode", "Turn On Peg-Only Mode", "Turn Off Peg-Only Mode"},
                          {"sceneShowFrames", "Hide Frame Markers", "Show Frame Markers"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.action);
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(c.action));
        ASSERT_NE(action, nullptr);
        action->validateAction();
        // The menu shows the text without its mnemonic marks.
        const QString before = QString(action->GetQAction()->text()).remove('&');
        Trigger(c.action);
        action->validateAction();
        const QString after = QString(action->GetQAction()->text()).remove('&');
        EXPECT_NE(before, after);
        // Both directions pass, so the test does not depend on how the setting stood at the start.
        // What must hold is that the text went from one of the pair to the other.
        EXPECT_TRUE((before == c.before && after == c.after) || (before == c.after && after == c.before))
            << before.toStdString() << " -> " << after.toStdString();
        EXPECT_TRUE(action->GetQAction()->isEnabled());
        Trigger(c.action);
        action->validateAction();
        EXPECT_EQ(QString(action->GetQAction()->text()).remove('&'), before) << "a second time turns it back";
    }
}

// The click is aimed at a place between two whole frames, so the test shows both that the path is
// hit and that the new key is moved to a whole frame. The second half removes a different point,
// which tells the undo of each edit apart.
TEST_F(SceneToolsShellTest, the_motion_path_tool_adds_a_keyframe_point_at_the_nearest_whole_frame_on_an_alt_click)
{
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    SceneTests::AddToProject(*project, "peg Track: rot 0=0\n");
    AS_DopeSheetLevelObj* track = SceneTests::LevelNamed(*scene, "Track");
    auto* peg = dynamic_cast<AS_PegLevelBase*>(track);
    ASSERT_NE(peg, nullptr);
    GiveThreePointPath(*peg);
    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);

    Trigger("sceneMotionTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eControlPointTool);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetSelection(track);
    cells.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                                track->GetLevelId()));
    // The view is painted with the peg selected and the tool current before the click. The pixel
    // position worked out below also needs the projection of this paint.
    shell_view::Shown(widget);
    // Frame 2.7 lies between the keys at 0 and 4, and the nearest whole frame is 3. Taking the
    // place from the curve itself puts the click on the path whatever its shape.
    const C3DPoint onPath = peg->GetPegMotionPath()->ValueAt(2.7);
    VS_Vector device;
    camera->GetGrOps()->WorldToDevice(VS_Vector(onPath.x, onPath.y, onPath.z), device);
    const QPoint at(int(std::lround(device.x)), int(std::lround(device.y)));
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    // Alt is given on both events; press and release are at the same pixel, so nothing is dragged.
    shell_view::Mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::AltModifier);
    shell_view::Mouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::AltModifier);
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Add Point"));
    std::string frames;
    for (auto const& point : peg->GetPegMotionPath()->GetPointList())
        frames += (frames.empty() ? "" : " ") + std::to_string(int(point->GetFrame()));
    EXPECT_EQ(frames, "0 3 4 8") << "a keyframe point at frame 3";

    // Edit > Delete with the camera view focused removes the selected inner point.
    cells.SelectSplinePoint(track, 2);
    // Edit commands go by the widget that has the focus. Qt gives focus to a widget of the active
    // window, so the window is shown, then activated, and then the widget takes the focus.
    widget->window()->show();
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), widget);
    GUT_Action* remove = App()->GetAccelerators().GetAction(QStringLiteral("editDelete"));
    ASSERT_NE(remove, nullptr);
    // Validation asks the focused view what would be deleted and renames the entry to suit.
    // Without it the text from before the selection would be read.
    remove->validateAction();
    EXPECT_EQ(QString(remove->GetQAction()->text()).remove('&'), "Delete Point");
    remove->GetQAction()->trigger();
    // The list was 0 3 4 8 and index 2 is the point at frame 4, so 0 3 8 is left.
    EXPECT_EQ(peg->GetPegMotionPath()->GetPointList().size(), 3u) << "the point at frame 4 is gone";
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Remove Point"));
    // The first undo brings the deleted point back, giving 0 3 4 8; the second takes the added one
    // away, giving 0 4 8.
    undo->Undo();
    undo->Undo();
    EXPECT_EQ(peg->GetPegMotionPath()->GetPointList().size(), 3u);
    // There were three points after the deletion too, so the count alone proves little. The frame
    // at index 1 tells the lists apart: 3 in 0 3 8, but 4 in 0 4 8.
    EXPECT_EQ(peg->GetPegMotionPath()->GetPointList()[1]->GetFrame(), 4.0) << "back to the three points";
}

// Edit > Delete names what it deletes in the camera view; wherever the user
// goes next, it does not keep that name.
TEST_F(SceneToolsShellTest, delete_point_of_the_camera_view_reads_delete_again_in_the_drawing_view_and_where_nothing_deletes)
{
    GUT_Action* remove = App()->GetAccelerators().GetAction(QStringLiteral("editDelete"));
    ASSERT_NE(remove, nullptr);
    // The text the action was defined with, which does not follow the context as the shown text
    // does. The rows below must come back to it.
    const std::string plain = remove->DefinedText().toStdString();
    ASSERT_EQ(plain, "Delete");
    auto text = [&] { return QString(remove->GetQAction()->text()).remove('&').toStdString(); };
    // The inner point of a three-point path selected in the focused camera view.
    auto deletePoint = [&] {
        // Puts the entry into its "Delete Point" state anew before each row. A failed assertion
        // leaves just this lambda, so the caller has to ask for the failure afterwards.
        CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
        SceneTests::AddToProject(*project, "peg Track: rot 0=0\n");
        AS_DopeSheetLevelObj* track = SceneTests::LevelNamed(*project->GetCurrentDopeSheet(), "Track");
        auto* peg = dynamic_cast<AS_PegLevelBase*>(track);
        ASSERT_NE(peg, nullptr);
        GiveThreePointPath(*peg);
        Trigger("sceneMotionTool");
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetSelection(track);
        cells.SelectSplinePoint(track, 1);
        QWidget* camera = App()->GetCameraEnvironment()->GetCanvasView()->GetCanvasWidget();
        camera->window()->show();
        QApplication::setActiveWindow(camera->window());
        camera->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), camera);
        remove->validateAction();
        ASSERT_EQ(text(), "Delete Point");
        // The entry must be enabled at this point, or finding it disabled at the end of a row
        // would show no change.
        ASSERT_TRUE(remove->isEnabled());
    };

    // A window of its own, since it has no parent. It is declared before the rows because one of
    // them keeps a reference to it.
    QLineEdit field;
    // Each row is a place to go after the camera view, with the steps that lead there. What is
    // expected afterwards is the same for both.
    const struct
    {
        const char* name;
        std::function<void()> goOn;
    } rows[] = {
        {"a click into the drawing view, nothing selected there",
         [] {
             // This makes a drawing level current in place of the peg. After that the focus moves
             // to the drawing canvas, where nothing is selected.
             ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
             QWidget* canvas = App()->GetDrawingEnvironment()->GetCanvasView()->GetCanvasWidget();
             canvas->window()->show();
             QApplication::setActiveWindow(canvas->window());
             canvas->setFocus(Qt::MouseFocusReason);
             ASSERT_EQ(QApplication::focusWidget(), canvas);
         }},
        {"a text field that has no Delete command of its own",
         [&field] {
             field.show();
             QApplication::setActiveWindow(&field);
             field.setFocus(Qt::MouseFocusReason);
             ASSERT_EQ(QApplication::focusWidget(), &field);
             // The 1 in front is the mark Qt's SLOT macro puts before a slot's name. Finding no
             // receiver confirms what the row is about: nothing reachable from this field handles
             // the command.
             ASSERT_EQ(GUT_NullTarget::FindReceiver(nullptr, "1OnClear()"), nullptr);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        deletePoint();
        // Assertions inside a lambda do not stop the test itself, so it is stopped here before the
        // next step works on a half-made state.
        if (HasFatalFailure())
            return;
        row.goOn();
        if (HasFatalFailure())
            return;
        // Until this call the action still carries the state of the camera view. Validating it in
        // the new place has to drop the name and disable the entry.
        remove->validateAction();
        EXPECT_EQ(text(), plain);
        EXPECT_FALSE(remove->isEnabled());
    }
}

TEST_F(SceneToolsShellTest, edit_copy_and_paste_in_the_camera_view_carry_a_path_point_and_a_layers_cell)
{
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    // Ink has drawings A and B at frames 0 and 1, and Spare has two empty cells. A pasted cell
    // therefore shows up in Spare's text as a letter in place of an underscore.
    SceneTests::AddToProject(*project, "peg Track: rot 0=0\nvector Ink: A B\nvector Spare: _ _\n");
    AS_DopeSheetLevelObj* track = SceneTests::LevelNamed(*scene, "Track");
    auto* peg = dynamic_cast<AS_PegLevelBase*>(track);
    ASSERT_NE(peg, nullptr);
    GiveThreePointPath(*peg);
    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);
    // Painted once at its final size before it gets the focus.
    shell_view::Shown(widget);
    widget->window()->show();
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), widget);
    // Looks the action up and validates it in one go. The tests below fetch it again after each
    // change of selection, since its text and whether it is enabled follow the selection and the
    // clipboard.
    const auto action = [](const char* id) {
        GUT_Action* found = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        EXPECT_NE(found, nullptr) << id;
        found->validateAction();
        return found;
    };
    const auto text = [](GUT_Action* a) { return QString(a->GetQAction()->text()).remove('&').toStdString(); };
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();

    Trigger("sceneMotionTool");
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Index 2 is the last point, at x 1500, and the paste goes to index 1, at x 0. The middle
    // point moves onto the last one's place, and the undo puts it back at 0.
    cells.SelectSplinePoint(track, 2);
    GUT_Action* copy = action("editCopy");
    EXPECT_EQ(text(copy), "Copy Point");
    copy->GetQAction()->trigger();
    cells.SelectSplinePoint(track, 1);
    GUT_Action* paste = action("editPaste");
    EXPECT_EQ(text(paste), "Paste Point");
    ASSERT_TRUE(paste->GetQAction()->isEnabled());
    const std::size_t steps = undo->GetUndoCount();
    paste->GetQAction()->trigger();
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    // The undo label keeps the accelerator mark, unlike the texts compared above, where the helper
    // strips it.
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("&Paste Point"));
    EXPECT_FLOAT_EQ(peg->GetPegMotionPath()->GetPointList()[1]->x, 1500.0f) << "the copied point's place";
    undo->Undo();
    EXPECT_FLOAT_EQ(peg->GetPegMotionPath()->GetPointList()[1]->x, 0.0f);

    // A layer: Ink's cell at frame 1 copied onto Spare at frame 0.
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    // Looks up a layer's visible row by name at the moment of the call, so an earlier index is not
    // reused after the order has changed.
    const auto at = [&](const char* name) {
        return order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, SceneTests::LevelNamed(*scene, name)->GetLevelId());
    };
    // The selection is a set of rows with a first and a last frame, here the single cell B at
    // frame 1.
    cells.SetSelection(AS_COVisIdxCol{at("Ink")}, 1, 1);
    cells.SetCurrentPos(1, at("Ink"));
    copy = action("editCopy");
    ASSERT_TRUE(copy->GetQAction()->isEnabled());
    copy->GetQAction()->trigger();
    cells.SetSelection(AS_COVisIdxCol{at("Spare")}, 0, 0);
    cells.SetCurrentPos(0, at("Spare"));
    paste = action("editPaste");
    ASSERT_TRUE(paste->GetQAction()->isEnabled());
    // The clipboard now holds cells and no longer the path point, and the entry's text has to
    // follow that.
    EXPECT_NE(text(paste), "Paste Point");
    paste->GetQAction()->trigger();
    // B came from frame 1 but lands at frame 0: the paste goes by the cell selected in Spare and
    // not by the frame the copy was taken from.
    EXPECT_EQ(SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, "Spare")), "B _");
    EXPECT_EQ(cells.GetCurrentLevelPtr(), SceneTests::LevelNamed(*scene, "Spare")) << "the current cell stays";
    undo->Undo();
    EXPECT_EQ(SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, "Spare")), "_ _");

    // Paste Special asks the timeline's options first: Cancel pastes
    // nothing, OK pastes with the options chosen.
    GUT_Action* special = action("editPasteSpecial");
    ASSERT_TRUE(special->GetQAction()->isEnabled()) << "layers on the clipboard";
    // Filled in while the dialog is open and checked after it has closed.
    std::string title;
    // The answer has to be arranged before the command is triggered. The dialog is modal, so the
    // trigger below does not return until something has closed it.
    CvnAnswerNextModal([&](QWidget* modal) {
        title = modal->windowTitle().toStdString();
        EXPECT_NE(modal->findChild<QCheckBox*>(QStringLiteral("m_chDrawingTiming")), nullptr);
        emit modal->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->clickedCancel();
    });
    // Taken before the cancelled attempt and used again after the accepted one: cancelling must
    // add nothing, accepting exactly one entry.
    const std::size_t before = undo->GetUndoCount();
    special->GetQAction()->trigger();
    EXPECT_EQ(title, "Timeline Paste Special Preferences");
    EXPECT_EQ(undo->GetUndoCount(), before) << "cancelled";
    EXPECT_EQ(SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, "Spare")), "_ _");
    // The earlier answer was for one dialog, so the second needs its own. This one accepts the
    // options as they stand.
    CvnAnswerNextModal([&](QWidget* modal) {
        emit modal->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->clickedOK();
    });
    // Back in the camera view, as after any dialog.
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::MouseFocusReason);
    // Fetched again after the focus is back in the camera view, so the command is validated for
    // that view and not for the dialog just closed.
    special = action("editPasteSpecial");
    special->GetQAction()->trigger();
    EXPECT_EQ(undo->GetUndoCount(), before + 1);
    EXPECT_EQ(SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, "Spare")), "B _");
}

// The shadow is an effect level above the drawing, and dragging its disc changes the origin held
// by the effect. The test follows that one value through the drag, the undo entry and the picture.
TEST_F(SceneToolsShellTest, the_shadow_tool_drags_a_drop_shadow_in_the_camera_view_as_one_change_drop_shadow_step)
{
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    CCanvasView* drawingView = App()->GetDrawingEnvironment()->GetCanvasView();
    GR_VectorDrawingObj* vector = CurrentVectorDrawing();
    ASSERT_NE(vector, nullptr);
    const GR_Point2d corners[] = {GR_Point2d(-900, -300), GR_Point2d(900, -300), GR_Point2d(900, 300),
                                  GR_Point2d(-900, 300)};
    std::vector<GR_Segment2d> sides;
    for (int i = 0; i < 4; ++i)
        sides.emplace_back(corners[i], corners[(i + 1) % 4]);
    ASSERT_TRUE(AddStrokeLayer(*drawingView->GetGrOps(), vector, sides, 80.0f));
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_DopeSheetLevelObj* layer = cells.GetCurrentLevelPtr();
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    // The pointer stays in use after the effect has gone into its level. The tool changes this
    // same object, so the origin can be read straight from it below.
    auto* shadow = new FX_DropShadow();
    shadow->m_origin = {150.0, -150.0};
    AS_EffectLevel* effect = AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene->GetNextLevelId(), shadow);
    ASSERT_TRUE(scene->AddLevel(effect));
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    // The drawing becomes the child of the effect, which is how the effect gets something to cast
    // a shadow of.
    ASSERT_TRUE(order.ChangeParent(order.GetIdxFromLevelId(layer->GetLevelId()),
                                   order.GetIdxFromLevelId(effect->GetLevelId())));
    // The selection has to be in place before the tool is chosen: the transform command looks at
    // the selected level and gives the shadow tool because it is an effect.
    cells.SetSelection(effect);
    cells.SetCurrentPos(0, order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, effect->GetLevelId()));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));

    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);
    // Tools > Transform with an effect selected gives the shadow tool.
    Trigger("sceneStaticTransformTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eShadowTool);
    auto* tool = dynamic_cast<SP_CanvasShadowTool*>(manager->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    const QImage before = shell_view::Shown(widget);

    // The move disc sits on the shadow's origin corner.
    GR_Box2d box;
    // Gets the extent of the shadowed level without the shadow's own offset; the matrix adds that
    // just below.
    SP_CanvasShadowTool::GetShadowLevelBBox(effect, box);
    ASSERT_FALSE(box.IsEmpty());
    VS_Vector disc;
    // The lower corner of the box goes through the shadow's matrix to where the shadow is drawn,
    // and from there to pixels.
    camera->GetGrOps()->WorldToDevice(
        shadow->GetMatrix().TransformVector(VS_Vector(float(box.m_min.x), float(box.m_min.y), 0.0f)), disc);
    const QPoint from(int(std::lround(disc.x)), int(std::lround(disc.y)));
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    // Copied before the press, because the effect's own origin changes during the drag.
    const GR_Point2d origin = shadow->m_origin;
    shell_view::Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    ASSERT_TRUE(tool->InInteractiveMode()) << "the press picks the disc";
    // Six moves of 10 pixels right and 5 down reach 60,30, where the button is released.
    for (int step = 1; step <= 6; ++step)
        shell_view::Mouse(widget, QEvent::MouseMove, from + QPoint(10 * step, 5 * step), Qt::LeftButton);
    shell_view::Mouse(widget, QEvent::MouseButtonRelease, from + QPoint(60, 30), Qt::NoButton);
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Change Drop Shadow"));
    EXPECT_GT(shadow->m_origin.x, origin.x) << "right on the screen";
    // Screen positions grow downwards while world y grows upwards, so a drag down makes y smaller.
    EXPECT_LT(shadow->m_origin.y, origin.y) << "and down";
    EXPECT_GT(shell_view::Differing(before, shell_view::Shown(widget)), 0) << "the shadow moves in the view";

    undo->Undo();
    EXPECT_DOUBLE_EQ(shadow->m_origin.x, origin.x);
    EXPECT_DOUBLE_EQ(shadow->m_origin.y, origin.y);
    EXPECT_EQ(shell_view::Differing(before, shell_view::Shown(widget)), 0) << "and back";
}

// The skeleton and the bone are built through the scene model, so the length and the radius are
// known numbers and the test is about the influence handle alone.
TEST_F(SceneToolsShellTest, the_bone_influence_tool_stretches_a_bone_s_radius_region_in_the_camera_view_as_one_step)
{
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    AS_SkeletonLevelObj* skeleton = AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), scene->GetNextLevelId(), 10);
    ASSERT_TRUE(scene->AddLevel(skeleton));
    AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String("Arm"), scene->GetNextLevelId(), 10);
    ASSERT_TRUE(scene->AddLevel(bone));
    // The bone is put under the skeleton by position in the composition order, looked up after
    // both levels have been added.
    ASSERT_TRUE(order.ChangeParent(order.GetIdxFromLevelId(bone->GetLevelId()),
                                   order.GetIdxFromLevelId(skeleton->GetLevelId())));
    // A bone of length 200 with a tip radius of 40 puts the handle 240 units along the bone.
    bone->SetRestingLenght(200.0);
    bone->SetRestingInfluenceType(2);
    bone->SetRestingInfluenceRadiusTip1(40.0);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetSelection(bone);
    cells.SetCurrentPos(0, order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, bone->GetLevelId()));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));

    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);
    Trigger("sceneBoneInfluenceTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eBoneInfluenceTool);
    auto* tool = dynamic_cast<SP_BoneInfluenceTool*>(manager->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    const QImage before = shell_view::Shown(widget);
    // Brings the tool up to date with the selected bone. It has to come before the anchors are
    // read, and getting another bone, or none, would make the positions below meaningless.
    ASSERT_EQ(tool->PrepareCurrentBone(), bone);

    // The tip handle sits past the bone's end by the tip radius.
    VS_Vector tip;
    // Anchor 4 is the handle at the tip, as the change of the tip radius further down confirms.
    camera->GetGrOps()->WorldToDevice(tool->GetAnchors().at(4), tip);
    const QPoint from(int(std::lround(tip.x)), int(std::lround(tip.y)));
    // The handle has to be at least 40 pixels inside the widget, so the drag of 20 pixels ends
    // inside too. The position is printed if the view's scale ever puts it elsewhere.
    ASSERT_TRUE(widget->rect().adjusted(40, 40, -40, -40).contains(from)) << from.x() << "," << from.y();
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    shell_view::Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Four moves of 5 pixels along x, straight away from the bone, so the radius can just grow.
    for (int step = 1; step <= 4; ++step)
        shell_view::Mouse(widget, QEvent::MouseMove, from + QPoint(5 * step, 0), Qt::LeftButton);
    shell_view::Mouse(widget, QEvent::MouseButtonRelease, from + QPoint(20, 0), Qt::NoButton);
    ASSERT_EQ(undo->GetUndoCount(), steps + 1) << "the press picks the tip handle";
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Bone Influence Region"));
    EXPECT_GT(bone->GetRestingInfluenceRadiusTip1(), 40.0) << "dragged outwards";
    // Dragging the handle may change the radius but not the kind of region.
    EXPECT_EQ(bone->GetRestingInfluenceType(), 2);
    EXPECT_GT(shell_view::Differing(before, shell_view::Shown(widget)), 0) << "the region's outline grows";
    undo->Undo();
    EXPECT_EQ(bone->GetRestingInfluenceRadiusTip1(), 40.0);
}

// Two bones in a chain are needed to show that the tool works on the bone selected and from its
// own tip. The drag goes outwards and sideways at once, so it has to change both the length and
// the angle.
TEST_F(SceneToolsShellTest, the_natural_bone_manipulator_stretches_and_turns_the_second_bone_by_its_tip_as_one_step)
{
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    AS_SkeletonLevelObj* skeleton = AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), scene->GetNextLevelId(), 10);
    ASSERT_TRUE(scene->AddLevel(skeleton));
    // Moves down the chain as it is built: the skeleton is the parent of the first bone, and the
    // first bone is the parent of the second.
    DopeSheetLevelId parent = skeleton->GetLevelId();
    AS_BoneLevelObj* bones[2] = {};
    // A reference to the array's element, so that the bone made in the loop is stored in the
    // array.
    for (AS_BoneLevelObj*& bone : bones) {
        // The address of the element equals the start of the array just in the first pass, which
        // names that bone Upper and the next one Lower.
        bone = AS_BoneLevelObj::BuildBone(UT_String(&bone == bones ? "Upper" : "Lower"), scene->GetNextLevelId(), 10);
        ASSERT_TRUE(scene->AddLevel(bone));
        ASSERT_TRUE(order.ChangeParent(order.GetIdxFromLevelId(bone->GetLevelId()), order.GetIdxFromLevelId(parent)));
        bone->SetRestingLenght(100.0);
        parent = bone->GetLevelId();
    }
    AS_BoneLevelObj* lower = bones[1];
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetSelection(lower);
    cells.SetCurrentPos(0, order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, lower->GetLevelId()));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));

    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);
    Trigger("sceneNaturalBoneManipulatorTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eNaturalBoneManipulatorTool);
    auto* tool = dynamic_cast<SP_BoneManipulatorTool*>(manager->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    const QImage before = shell_view::Shown(widget);
    // Works out the handles for the current bone. The tip asked for below comes from this, so it
    // must follow the selection and the paint.
    tool->CalcHandlePositions();
    ASSERT_TRUE(tool->IsNatural());

    // The circle sits on the lower bone's tip, 200 units along x.
    VS_Vector tip;
    camera->GetGrOps()->WorldToDevice(tool->GetBoneTip(), tip);
    const QPoint from(int(std::lround(tip.x)), int(std::lround(tip.y)));
    // The margin of 20 pixels is wider than the 16 the drag moves in each direction, so the
    // pointer stays inside the widget.
    ASSERT_TRUE(widget->rect().adjusted(20, 20, -20, -20).contains(from)) << from.x() << "," << from.y();
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    shell_view::Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    ASSERT_TRUE(tool->InInteractiveMode()) << "the press picks the tip circle";
    // Moves of 4 right and 4 up lead to 16,-16. Right pulls the tip away along the bone and up
    // turns it.
    for (int step = 1; step <= 4; ++step)
        shell_view::Mouse(widget, QEvent::MouseMove, from + QPoint(4 * step, -4 * step), Qt::LeftButton);
    shell_view::Mouse(widget, QEvent::MouseButtonRelease, from + QPoint(16, -16), Qt::NoButton);
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Rotate Bone"));
    AS_CommonBoneLevel* common = lower->GetCommon();
    EXPECT_NE(common->GetRotationAngle()->ValueAt(0), 0.0) << "keyed at the frame";
    // The pose keeps its length as a separate function that is compared with 1, while the resting
    // length stays at 100 as checked next.
    EXPECT_GT(common->GetLength()->ValueAt(0), 1.0) << "and longer";
    EXPECT_EQ(lower->GetRestingData().length, 100.0) << "the set-up stays";
    EXPECT_GT(shell_view::Differing(before, shell_view::Shown(widget)), 0) << "the bone moves in the view";
    undo->Undo();
    // Just the pose is undone; the bones were added straight to the scene and stay.
    EXPECT_EQ(lower->GetCommon()->GetRotationAngle()->ValueAt(0), 0.0);
}

namespace scene_tools_shell {

// Every bone of the scene by name with its parent, resting start, rotation
// and length, rounded to hundredths.
std::string BoneText(CDopeSheetObj& scene)
{
    // Goes through the composition order, so a change of order or parent changes the text as well.
    // The pose is left out: bending a bone must leave this text the same, and the tests use that.
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    std::string text;
    // Levels that are not bones are skipped, but they can still be named as a bone's parent, as
    // the skeleton is for the first one.
    for (int i = 0; i < order.GetSize(); ++i)
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(scene.GetLevelPtr(order.GetLevelId(i)))) {
            const AS_CommonBoneLevel::AttributeData rest = bone->GetRestingData();
            // A negative index means the bone has no parent, and a dash stands in the place of the
            // name.
            const int parent = order.GetParentIdx(i);
            AS_DopeSheetLevelObj* up = parent >= 0 ? scene.GetLevelPtr(order.GetLevelId(parent)) : nullptr;
            // A bone under Rig with length 100 gives "Upper<Rig 0.00,0.00 0.00 100.00;". A longer
            // line would be cut at the size of this buffer and not run past it.
            char line[200];
            std::snprintf(line, sizeof line, "%s<%s %.2f,%.2f %.2f %.2f;", bone->GetLevelName().utf8().c_str(),
                          up ? up->GetLevelName().utf8().c_str() : "-", rest.positionX, rest.positionY,
                          rest.rotation, rest.length);
            text += line;
        }
    return text;
}

} // namespace scene_tools_shell

// Draws the bones with the mouse instead of building them in the model, so the tool itself has to
// make the skeleton, put the drawing under it and join the second bone to the first. The texts
// taken between the steps are what the undo walk at the end is compared with.
TEST_F(SceneToolsShellTest, the_bone_tool_draws_a_skeleton_over_a_shape_and_the_natural_manipulator_bends_it)
{
    // A wide filled-outline rectangle on the first drawing.
    AS_DopeSheetLevelObj* layer = MakeFirstVectorLevelCurrent();
    ASSERT_NE(layer, nullptr);
    CCanvasView* drawingView = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(drawingView, nullptr);
    GR_VectorDrawingObj* vector = CurrentVectorDrawing();
    ASSERT_NE(vector, nullptr);
    const GR_Point2d corners[] = {GR_Point2d(-1200, -300), GR_Point2d(1200, -300), GR_Point2d(1200, 300),
                                  GR_Point2d(-1200, 300)};
    std::vector<GR_Segment2d> sides;
    for (int i = 0; i < 4; ++i)
        sides.emplace_back(corners[i], corners[(i + 1) % 4]);
    ASSERT_TRUE(AddStrokeLayer(*drawingView->GetGrOps(), vector, sides, 80.0f));
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();

    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);

    // The bone tool bar's Bone: current, and checked.
    Trigger("sceneBoneDrawingTool");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eBoneDrawingTool);
    GUT_Action* action = App()->GetAccelerators().GetAction(QStringLiteral("sceneBoneDrawingTool"));
    ASSERT_NE(action, nullptr);
    action->validateAction();
    EXPECT_TRUE(action->GetQAction()->isChecked());

    // The first paint sets the view's projection up.
    shell_view::Shown(widget);
    CGraphicOps* ops = camera->GetGrOps();
    // Turns a world position into the nearest pixel, so drags can be written in the units of the
    // drawing. It is right just after a paint and for as long as the view is not resized or
    // zoomed.
    auto device = [&](float x, float y) {
        VS_Vector d;
        ops->WorldToDevice(VS_Vector(x, y, 0.0f), d);
        return QPoint(int(std::lround(d.x)), int(std::lround(d.y)));
    };
    // A press, four evenly spaced moves and a release. From 0,0 to 100,0 the moves are at 25, 50,
    // 75 and 100, so the last one is already where the button is released.
    auto drag = [&](QPoint from, QPoint to) {
        shell_view::Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            shell_view::Mouse(widget, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
        shell_view::Mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
    };
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    // Taken before the first bone, for the comparison after the last undo.
    const std::string start = BoneText(*scene);
    const QPoint left = device(-900, 0), middle = device(0, 0), right = device(900, 0);
    // A drag that starts or ends outside the widget would say nothing about the tool, so the ends
    // are checked first.
    ASSERT_TRUE(widget->rect().contains(left) && widget->rect().contains(right)) << left.x() << " " << right.x();
    drag(left, middle);
    // One drag makes two undo entries, because there is no skeleton yet. The next drag adds just
    // one.
    ASSERT_EQ(undo->GetUndoCount(), steps + 2) << "a skeleton, then its first bone";
    AS_DopeSheetLevelObj* skeleton =
        SP_Utils::getFirstParentOfType(&order, layer, eSkeletonLevel, AS_DopeSheetLevelType(-1), false);
    ASSERT_NE(skeleton, nullptr) << "the shape's layer is under a new skeleton";
    // The bone just drawn becomes the current one, which is how the test gets hold of it and where
    // the next drag goes on from.
    AS_BoneLevelObj* first = cells.GetCurrentBoneLevelPtr();
    ASSERT_NE(first, nullptr);
    const std::string oneBone = BoneText(*scene);
    // The second drag goes on from the first bone's tip wherever it starts.
    drag(device(0, 500), right);
    ASSERT_EQ(undo->GetUndoCount(), steps + 3);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Create Bone"));
    AS_BoneLevelObj* second = cells.GetCurrentBoneLevelPtr();
    // A different bone has to be current now; otherwise the second drag would have changed the
    // first bone instead of adding one.
    ASSERT_NE(second, first);
    EXPECT_EQ(order.GetParent(second), first);
    // The drag began at 0,500, away from the first bone. The position is relative to the parent's
    // tip, so 0 shows that the starting point was not used.
    EXPECT_EQ(second->GetRestingData().positionX, 0.0) << "attached at the tip";
    const std::string twoBones = BoneText(*scene);

    // The natural manipulator drags the second bone's tip: the shape bends.
    Trigger("sceneNaturalBoneManipulatorTool");
    auto* tool = dynamic_cast<SP_BoneManipulatorTool*>(manager->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    // Taken with the manipulator already current, so the later comparisons see the bend and not
    // the change of tool.
    const QImage straight = shell_view::Shown(widget);
    tool->CalcHandlePositions();
    VS_Vector tip;
    ops->WorldToDevice(tool->GetBoneTip(), tip);
    const QPoint from(int(std::lround(tip.x)), int(std::lround(tip.y)));
    shell_view::Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    ASSERT_TRUE(tool->InInteractiveMode()) << "the press picks the tip circle";
    // Five moves of 2 left and 8 up, ending at the release 10 left and 40 up. Most of the way is
    // across the bone, which turns it.
    for (int step = 1; step <= 5; ++step)
        shell_view::Mouse(widget, QEvent::MouseMove, from + QPoint(-2 * step, -8 * step), Qt::LeftButton);
    shell_view::Mouse(widget, QEvent::MouseButtonRelease, from + QPoint(-10, -40), Qt::NoButton);
    ASSERT_EQ(undo->GetUndoCount(), steps + 4);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Rotate Bone"));
    EXPECT_NE(second->GetCommon()->GetRotationAngle()->ValueAt(0), 0.0) << "keyed at the frame";
    // Posing adds keys for the frame and leaves the resting values alone, so the text is still
    // that of the two bones.
    EXPECT_EQ(BoneText(*scene), twoBones) << "the set-up stays";
    EXPECT_GT(shell_view::Differing(straight, shell_view::Shown(widget)), 0) << "the shape bends in the view";

    // Undo step by step.
    undo->Undo();
    // The entries come off in reverse: first the pose, then the second bone, then the first bone
    // and the skeleton.
    EXPECT_EQ(second->GetCommon()->GetRotationAngle()->ValueAt(0), 0.0);
    EXPECT_EQ(shell_view::Differing(straight, shell_view::Shown(widget)), 0) << "straight again";
    undo->Undo();
    EXPECT_EQ(BoneText(*scene), oneBone);
    // Two undos, because the first drag recorded the skeleton and its bone separately.
    undo->Undo();
    undo->Undo();
    EXPECT_EQ(BoneText(*scene), start);
    // With the skeleton gone the drawing has to be out from under it too, so no parent of that
    // kind may be found.
    EXPECT_EQ(SP_Utils::getFirstParentOfType(&order, layer, eSkeletonLevel, AS_DopeSheetLevelType(-1), false),
              nullptr);
}

// Checks the wiring by name. Slots are looked up from strings while the program runs, so a
// misspelt one would build without complaint and just do nothing when chosen.
TEST_F(SceneToolsShellTest, every_scene_and_bone_command_reaches_its_handler_and_update_from_the_camera_view)
{
    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    const char* const commands[] = {
        "sceneSelectTool", "sceneTransformTool", "sceneStaticTransformTool", "sceneMotionSketchTool",
        "sceneRotateTool", "sceneScaleTool", "sceneSkewTool", "sceneMotionTool", "sceneBoneManipulatorTool",
        "sceneNaturalBoneManipulatorTool", "sceneNaturalBoneManipulatorAltTool", "sceneBoneSetupManipulatorTool",
        "sceneBoneDrawingTool", "sceneBoneParentTool", "sceneBoneInfluenceTool", "sceneCycleRotate",
        "scenePegOnlyMode", "sceneShowFrames", "sceneDisableAllEffects", "sceneShowElementsArms",
        "sceneShowPivotPath", "sceneShowPegGhosts", "sceneShowAllPegs", "sceneShowEnveloppe",
        "sceneShowElementsArmsMenu", "sceneShowPivotPathMenu", "sceneShowPegGhostsMenu", "sceneSelectCurrentCamera",
        "sceneNextSplinePoint", "scenePreviousSplinePoint", "sceneFlipHorizontal", "sceneFlipVertical",
        "sceneAddLeftKeyframe", "sceneAddRightKeyframe", "sceneAddBothKeyframe", "editPasteSpecialAgain",
        "deleteSplinePoint", "editCut", "editCopy", "editPaste", "editDelete", "editSelectAll", "editDeselect",
    };
    for (const char* id : commands) {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        // A copy, because resolving the target fills in its object and the action's own target
        // should stay as it is.
        GUT_ActionTarget target = action->GetTarget();
        QObject* receiver = nullptr;
        // A command either names its target or leaves it to the focus. A named target is resolved
        // to an object; for the others the search starts at the camera's widget, as it would with
        // the focus there.
        if (!target.GetName().empty()) {
            ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(target)) << id;
            // The object is there just after the target has been resolved, which the assertion
            // before it makes sure of.
            receiver = target.GetObject();
            EXPECT_TRUE(GUT_NullTarget::RespondsToSlot(receiver, action->GetSlot().c_str())) << id;
        } else {
            // Finding some receiver is not enough: it has to be the camera view and not an object
            // further up that happens to have a slot of that name.
            receiver = GUT_NullTarget::FindReceiverFromFocus(widget, action->GetSlot().c_str());
            EXPECT_EQ(receiver, camera) << id << ": the camera view hands it to its tool manager";
        }
        ASSERT_NE(receiver, nullptr) << id;
        // These two have no state of their own to show.
        if (std::string(id) != "sceneCycleRotate" && std::string(id) != "deleteSplinePoint") {
            // The update slot is what sets an entry's check mark, text and availability. It has to
            // be found on the same receiver as the command.
            EXPECT_TRUE(GUT_NullTarget::RespondsToSlot(receiver, action->GetUpdateSlot().c_str()))
                << id << " " << action->GetUpdateSlot();
        }
    }

    // Each tool command makes its tool current and is the one checked.
    const struct
    {
        const char* id;
        int tool;
    } tools[] = {
        {"sceneRotateTool", SP_ScenePlanningToolManager::eRotateTool},
        {"sceneScaleTool", SP_ScenePlanningToolManager::eScaleTool},
        {"sceneSkewTool", SP_ScenePlanningToolManager::eSkewTool},
        {"sceneMotionTool", SP_ScenePlanningToolManager::eControlPointTool},
        {"sceneBoneManipulatorTool", SP_ScenePlanningToolManager::eBoneManipulatorTool},
        {"sceneNaturalBoneManipulatorTool", SP_ScenePlanningToolManager::eNaturalBoneManipulatorTool},
        {"sceneNaturalBoneManipulatorAltTool", SP_ScenePlanningToolManager::eNaturalBoneManipulatorAltTool},
        {"sceneBoneSetupManipulatorTool", SP_ScenePlanningToolManager::eBoneSetupManipulatorTool},
        {"sceneBoneDrawingTool", SP_ScenePlanningToolManager::eBoneDrawingTool},
        {"sceneBoneParentTool", SP_ScenePlanningToolManager::eBoneParentTool},
        {"sceneBoneInfluenceTool", SP_ScenePlanningToolManager::eBoneInfluenceTool},
    };
    // Goes through each pair of the eleven tools, 121 in all, so a check mark left behind by any
    // tool before it is noticed.
    for (auto const& row : tools) {
        Trigger(row.id);
        EXPECT_EQ(manager->GetCurrentToolID(), row.tool) << row.id;
        for (auto const& other : tools) {
            GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(other.id));
            // Refreshes the entry of the other tool as well; its check mark would otherwise be the
            // one from its last validation.
            action->validateAction();
            EXPECT_EQ(action->GetQAction()->isChecked(), other.tool == row.tool) << row.id << " then " << other.id;
        }
    }
    // Rotate or Skew goes from one to the other.
    Trigger("sceneRotateTool");
    // Started from Rotate, so the expected result is fixed: the command goes on to Skew.
    Trigger("sceneCycleRotate");
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eSkewTool);
}

// Makes one thing of each kind to be kept: bones with a set-up, a pose key and a flipped drawing.
// What is needed afterwards is noted as text and numbers, because the levels themselves go away
// when the project is closed.
TEST_F(SceneToolsShellTest, bones_a_pose_and_a_flip_are_kept_when_the_project_is_saved_and_opened_again)
{
    // Declared before the save helper, so it is destroyed after it and the folder is there for as
    // long as saving may need it.
    CvnTestTemp temp;
    const QString saveTo = temp.file("Boned");
    // Set up before anything is saved, so that the save command gets its file name from here. It
    // stays in force to the end of the test.
    ShellSaveAs saving(saveTo);

    AS_DopeSheetLevelObj* layer = MakeFirstVectorLevelCurrent();
    ASSERT_NE(layer, nullptr);
    // The name is kept by value, as the level is found again by name in the reopened project.
    const UT_String layerName = layer->GetLevelName();
    CDopeSheetObj* scene = App()->GetWorkingDocument()->GetAnimationSet()->GetCurrentDopeSheet();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);
    // The first paint sets the view's projection up.
    shell_view::Shown(widget);
    CGraphicOps* ops = camera->GetGrOps();
    auto device = [&](float x, float y) {
        VS_Vector d;
        ops->WorldToDevice(VS_Vector(x, y, 0.0f), d);
        return QPoint(int(std::lround(d.x)), int(std::lround(d.y)));
    };
    auto drag = [&](QPoint from, QPoint to) {
        shell_view::Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            shell_view::Mouse(widget, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
        shell_view::Mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
    };

    // Two bones, the second posed at frame 0.
    Trigger("sceneBoneDrawingTool");
    // Left half first, then the right half; the second bone joins the tip of the first although
    // its drag starts at 0,500.
    drag(device(-900, 0), device(0, 0));
    drag(device(0, 500), device(900, 0));
    AS_BoneLevelObj* second = cells.GetCurrentBoneLevelPtr();
    ASSERT_NE(second, nullptr);
    Trigger("sceneNaturalBoneManipulatorTool");
    auto* tool = dynamic_cast<SP_BoneManipulatorTool*>(manager->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    // The tip is worked out from the bone that the last drag left current, so this comes after
    // both the drawing and the change of tool.
    tool->CalcHandlePositions();
    VS_Vector tip;
    ops->WorldToDevice(tool->GetBoneTip(), tip);
    drag(QPoint(int(std::lround(tip.x)), int(std::lround(tip.y))),
         QPoint(int(std::lround(tip.x)) - 10, int(std::lround(tip.y)) - 40));
    const double pose = second->GetCommon()->GetRotationAngle()->ValueAt(0);
    // With a pose of 0 the comparison after reopening would pass even if the key had been lost.
    ASSERT_NE(pose, 0.0);
    const UT_String boneName = second->GetLevelName();

    // The drawing flipped.
    cells.SetSelection(layer);
    // The bone was current until now. The flip acts on the current level, so the drawing has to
    // take its place first.
    cells.SetCurrentPos(0, cells.GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                             layer->GetLevelId()));
    Trigger("sceneFlipHorizontal");
    auto* element = dynamic_cast<AS_BaseLevelElement*>(layer);
    ASSERT_NE(element, nullptr);
    // A horizontal flip shows as a negative east-west scale. It is asserted before saving so that
    // the check after reopening has something to lose.
    ASSERT_LT(element->GetPegStaticScaleEW(), 0.0);
    const std::string bones = BoneText(*scene);

    Trigger("fileSave");
    const QString package = saveTo + ".qvpd";
    // The saved project is a folder with this ending and not a single file, and it is the folder
    // that is opened again.
    ASSERT_TRUE(QFileInfo(package).isDir());
    App()->CloseWorkingDoc(false);
    // Objects released with deleteLater wait for an event loop, and the test does not return to
    // one here. Sending these events by hand completes the closing before the file is opened
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(App()->GetWorkingDocument(), nullptr);
    // The old manager went with its project. Clearing the pointer keeps TearDown from using it if
    // one of the next assertions ends the test.
    manager = nullptr;
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // The reopened project has a tool manager of its own.
    manager = App()->GetSceneToolManagerPtr().get();
    CDopeSheetObj* reopened = App()->GetWorkingDocument()->GetAnimationSet()->GetCurrentDopeSheet();
    ASSERT_NE(reopened, nullptr);
    // Parents are compared by name within the text, so it does not matter if the levels have other
    // ids after loading.
    EXPECT_EQ(BoneText(*reopened), bones) << "the bones, their parents and set-up";
    auto* bone = dynamic_cast<AS_BoneLevelObj*>(SceneTests::LevelNamed(*reopened, boneName.utf8()));
    ASSERT_NE(bone, nullptr);
    // The key was a double before saving, so a little of its precision is lost in the file and the
    // angle is compared with a tolerance.
    EXPECT_NEAR(bone->GetCommon()->GetRotationAngle()->ValueAt(0), pose, 1e-4) << "the pose key, stored as a float";
    auto* drawing = dynamic_cast<AS_BaseLevelElement*>(SceneTests::LevelNamed(*reopened, layerName.utf8()));
    ASSERT_NE(drawing, nullptr);
    EXPECT_LT(drawing->GetPegStaticScaleEW(), 0.0) << "the flip";
    AS_SPCompositionOrder* order = reopened->GetSPCompositionOrder();
    EXPECT_NE(SP_Utils::getFirstParentOfType(order, drawing, eSkeletonLevel, AS_DopeSheetLevelType(-1), false),
              nullptr)
        << "the drawing is still the skeleton's skin";
}
