/*
 * Drives the interactive drag commands through their whole life and checks both the live scene and
 * the undo list. Each drag follows the same order: Initialize with the project and a level,
 * ChangePosition or ChangeFOV for every move, then Finalize with the tool context, whose undo
 * manager receives the step. The fixture builds a small project for each test and records its
 * notifications. The tests expect changes to show at once, a whole drag to become one labelled
 * step, and a drag that ends where it began to leave none.
 */
#include "GUI/ScenePlanning/Tools/DC_InteractiveCommand.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A peg with a three-key motion path over frames 0 to 9, a drawing under
// it, a drawing of its own, the scene's camera, and an undo manager in the
// tool context.
class InteractiveCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=0 9=0\nvector Walk < Move: A A\n"
                                           "vector Back: A\n");
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        peg = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, "Move"));
        pegLevel = SceneTests::LevelNamed(*scene, "Move");
        back = SceneTests::LevelNamed(*scene, "Back");
        ASSERT_NE(peg, nullptr);
        peg->SetKeyframeDuration(10);
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
        // These keys are what the tests count on: list index 1 is the key at frame 4 with x 10,
        // and frame 2 has no key.
        for (auto const& [frame, x] : {std::pair{0.0, 0.0f}, {4.0, 10.0f}, {9.0, 20.0f}}) {
            short number = 0;
            path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
        }
        peg->SetPegMotionPath(std::move(path));
        // The iterator is global and outlives each test, so the frame is set here; the point tests
        // move it to the frame they need.
        Cells().SetCurrentFrame(0);
        context.animationSet = project.get();
        context.undoRedoManager = &undo;
        // Created last, so that changes made while building the scene are not in the list that the
        // tests compare.
        heard = std::make_unique<SceneTests::NotificationRecorder>(*project);
    }
    void TearDown() override
    {
        // The recorder was built on the project, so it goes while the project still exists. The
        // global iterator is then reset, as the project it worked on is destroyed with the
        // fixture.
        heard.reset();
        Cells().Initialize(nullptr, nullptr);
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    C3DFunction& Path() { return *peg->GetPegMotionPath(); }
    std::size_t Keys() { return Path().GetPointList().size(); }

    // Members are destroyed in reverse order, so being declared first keeps the project alive
    // until the undo manager and its steps are gone. The raw pointers below refer to objects of
    // this project and own nothing.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_PegLevelBase* peg = nullptr;
    AS_DopeSheetLevelObj* pegLevel = nullptr;
    AS_DopeSheetLevelObj* back = nullptr;
    UT_UndoRedoManager undo;
    SP_ToolContext context;
    std::unique_ptr<SceneTests::NotificationRecorder> heard;
};

} // namespace

TEST_F(InteractiveCommandTest, an_element_drag_is_live_and_leaves_one_move_drawing_step)
{
    auto* element = dynamic_cast<AS_BaseLevelElement*>(back);
    ASSERT_NE(element, nullptr);
    DC_InteractiveSelectElementCommand command(nullptr);
    // Before Initialize the command has no level to act on, and running it has to yield null.
    EXPECT_EQ(command.Execute(), nullptr);
    command.Initialize(project.get(), back);
    EXPECT_TRUE(command.IsInteractive());
    command.ChangePosition(C3DPoint(3, 4, 0));
    EXPECT_EQ(element->GetOffsetEW(), 3.0);
    EXPECT_EQ(element->GetOffsetNS(), 4.0);
    // The list is compared as a whole: one move gives exactly one notification, and Initialize
    // gives none.
    EXPECT_EQ(heard->Kinds(), (std::vector<int>{AS_DopeSheetUpdateData::eElementChanged}));
    // Positions replace each other rather than add up: after 3 and then 5 the offset is 5, not 8.
    // Undo then has to return to 0, the value before the drag, and not to the 3 in between.
    command.ChangePosition(C3DPoint(5, 6, 0));
    command.Finalize(context);
    EXPECT_FALSE(command.IsInteractive());
    EXPECT_EQ(element->GetOffsetEW(), 5.0);
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Move Drawing"));
    undo.Undo();
    EXPECT_EQ(element->GetOffsetEW(), 0.0);
    EXPECT_EQ(element->GetOffsetNS(), 0.0);
}

// Initialize followed directly by Finalize is what a plain click amounts to. The three commands
// share one undo manager, so a step from any of them would fail the final check.
TEST_F(InteractiveCommandTest, a_click_without_movement_leaves_no_step)
{
    DC_InteractiveSelectElementCommand element(nullptr);
    element.Initialize(project.get(), back);
    element.Finalize(context);
    DC_InteractiveSelectPegCommand pegCommand(nullptr, false, nullptr);
    pegCommand.Initialize(project.get(), pegLevel);
    pegCommand.Finalize(context);
    DC_InteractiveSelectSplinePointCommand point(nullptr, -1);
    point.Initialize(project.get(), pegLevel);
    point.Finalize(context);
    EXPECT_TRUE(undo.IsUndoListEmpty());
}

TEST_F(InteractiveCommandTest, a_peg_drag_leaves_one_move_peg_step)
{
    DC_InteractiveSelectPegCommand command(nullptr, false, nullptr);
    command.Initialize(project.get(), pegLevel);
    // The third coordinate is set as well, so the test also covers the front-back offset, both
    // live and after undo.
    command.ChangePosition(C3DPoint(7, -2, 1));
    EXPECT_EQ(peg->GetOffsetEW(), 7.0);
    EXPECT_EQ(peg->GetOffsetFB(), 1.0);
    command.Finalize(context);
    EXPECT_EQ(peg->GetOffsetEW(), 7.0);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Move Peg"));
    undo.Undo();
    EXPECT_EQ(peg->GetOffsetEW(), 0.0);
    EXPECT_EQ(peg->GetOffsetFB(), 0.0);
}

TEST_F(InteractiveCommandTest, alt_dragging_a_peg_ghost_moves_the_element_as_one_move_drawing_step)
{
    auto* walk = dynamic_cast<AS_BaseLevelElement*>(SceneTests::LevelNamed(*scene, "Walk"));
    ASSERT_NE(walk, nullptr);
    DC_InteractiveSelectPegCommand command(nullptr, true, walk);
    command.Initialize(project.get(), pegLevel);
    // The ghost need not start at the origin, so the target is built from the reported start. A
    // move of (2, 3) from there must appear as an offset of (2, 3) on the drawing, within float
    // tolerance.
    const C3DPoint start = command.GetStartPosition();
    command.ChangePosition(C3DPoint(start.x + 2, start.y + 3, 0));
    EXPECT_NEAR(walk->GetOffsetEW(), 2.0, 1e-5);
    EXPECT_NEAR(walk->GetOffsetNS(), 3.0, 1e-5);
    command.Finalize(context);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Move Drawing"));
    undo.Undo();
    EXPECT_NEAR(walk->GetOffsetEW(), 0.0, 1e-5);
}

TEST_F(InteractiveCommandTest, a_camera_drag_and_a_field_of_view_change_are_one_step_each)
{
    // The camera is fetched only after the default levels have been added. The assertions that
    // follow make sure it can also be found by its level id.
    scene->AddDefaultLevelsForNewScene(640, 480, true, 10);
    AS_CameraLevelObj* camera = scene->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(scene->FindCamera(camera->GetLevelId()), camera);
    ASSERT_NE(scene->GetLevelPtr(camera->GetLevelId()), nullptr) << "a camera level of the scene";
    const double ew = camera->GetPositionEW();
    DC_InteractiveSelectCameraCommand move(nullptr);
    // The selected handle decides whether front-back movement is allowed: yes for 1, no for 0. It
    // is set before Initialize in both halves of this test.
    move.SetSelectedHandle(1);
    EXPECT_TRUE(move.CanMoveFB());
    move.Initialize(project.get(), camera);
    move.ChangePosition(C3DPoint(float(ew + 5), 0, 0));
    EXPECT_EQ(heard->Kinds().back(), AS_DopeSheetUpdateData::eCameraChanged);
    move.Finalize(context);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Move Camera"));
    EXPECT_NEAR(camera->GetPositionEW(), ew + 5, 1e-5);

    const double fov = camera->GetStaticFOV();
    DC_InteractiveSelectCameraCommand lens(nullptr);
    lens.SetSelectedHandle(0);
    EXPECT_FALSE(lens.CanMoveFB());
    lens.Initialize(project.get(), camera);
    // 500 is beyond the permitted range, so the live value must already be the maximum, before
    // Finalize runs.
    lens.ChangeFOV(500.0);
    EXPECT_EQ(camera->GetStaticFOV(), AS_CameraLevelObj::kMaxFOV) << "clipped";
    EXPECT_EQ(heard->Kinds().back(), AS_DopeSheetUpdateData::eCameraFieldOfViewChanged);
    lens.Finalize(context);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Change FOV"));
    EXPECT_EQ(undo.GetUndoCount(), 2u);
    // Steps come back in reverse order: the first undo restores the field of view, the second the
    // camera's position.
    undo.Undo();
    EXPECT_EQ(camera->GetStaticFOV(), fov);
    undo.Undo();
    EXPECT_NEAR(camera->GetPositionEW(), ew, 1e-5);
}

TEST_F(InteractiveCommandTest, dragging_the_path_at_a_frame_without_a_key_adds_one_and_undo_removes_it)
{
    // Frame 2 lies between the keys at 0 and 4. With -1 as the point index, the command works at
    // the current frame, so the drag has to create a key there.
    Cells().SetCurrentFrame(2);
    ASSERT_EQ(Keys(), 3u);
    DC_InteractiveSelectSplinePointCommand command(nullptr, -1);
    command.Initialize(project.get(), pegLevel);
    command.ChangePosition(C3DPoint(5, 8, 0));
    EXPECT_EQ(Keys(), 4u) << "a key at the frame, live";
    command.ChangePosition(C3DPoint(6, 8, 0));
    EXPECT_EQ(Keys(), 4u) << "every move starts from the path before the drag";
    command.Finalize(context);
    EXPECT_EQ(Keys(), 4u);
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Add Point"));
    undo.Undo();
    EXPECT_EQ(Keys(), 3u);
}

TEST_F(InteractiveCommandTest, moving_a_key_point_leaves_a_move_point_step_and_back_to_start_none)
{
    // Frame 4 does have a key, so the same -1 now picks an existing point, and the drag moves it
    // instead of adding one.
    Cells().SetCurrentFrame(4);
    DC_InteractiveSelectSplinePointCommand command(nullptr, -1);
    command.Initialize(project.get(), pegLevel);
    EXPECT_EQ(command.GetStartPosition().x, 10.0f) << "the key at the frame";
    command.ChangePosition(C3DPoint(12, 3, 0));
    EXPECT_EQ(Path().GetPointList()[1]->x, 12.0f);
    command.Finalize(context);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Move Point"));
    EXPECT_EQ(Path().GetPointList()[1]->x, 12.0f);
    undo.Undo();
    EXPECT_EQ(Path().GetPointList()[1]->x, 10.0f);

    // This local hides the fixture's drawing of the same name. It picks the point by index 1
    // instead of by frame. Its moves go to 15 and back to 10, so nothing has changed at the end;
    // the count is 0 because the earlier step was already undone.
    DC_InteractiveSelectSplinePointCommand back(nullptr, 1);
    back.Initialize(project.get(), pegLevel);
    back.ChangePosition(C3DPoint(15, 0, 0));
    back.ChangePosition(C3DPoint(10, 0, 0));
    back.Finalize(context);
    EXPECT_EQ(undo.GetUndoCount(), 0u) << "back at the start: no step";
    EXPECT_EQ(Path().GetPointList()[1]->x, 10.0f);
}
