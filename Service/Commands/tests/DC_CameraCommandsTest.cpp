/*
 * Checks the commands that change a camera's settings and the one that chooses the scene's current
 * camera. The fixture makes a camera with a keyed field of view and starts a notification recorder
 * last, so a test hears only what happens after set-up. Tests either run a command through the
 * undo manager or execute it directly and keep the returned reverse. State before and after is
 * compared as text built by CameraState.
 */
#include "Service/Commands/DC_CameraCommands.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using CameraData = DC_UpdateCameraCommand::stCAMERA_DATA_t;

// Builds a spline from frame and value pairs and returns it as a raw pointer from new, so the
// calling code has to wrap it or pass it on.
CFunctionBase* FovSpline(std::initializer_list<std::pair<double, double>> keys)
{
    auto* spline = new CSpline(30.0f);
    for (const auto& [frame, value] : keys)
        spline->AddPoint(true, false, frame, value, false);
    return spline;
}

// Flattens the keys to frame, value, frame, value, so the fixture's function gives 0 30 4 60 9 40
// and two functions can be compared as vectors.
std::vector<double> FovKeys(const CFunctionBase* f)
{
    std::vector<double> keys;
    for (const auto& key : f->GetPointList()) {
        keys.push_back(key->GetFrame());
        keys.push_back(key->GetValue());
    }
    return keys;
}

// Everything the commands change of a camera.
std::string CameraState(const AS_CameraLevelObj& c)
{
    // The values are joined with std::to_string, which prints six decimals, so a smaller
    // difference would not show in the comparison. A new camera property changed by a command has
    // to be added here for the tests to see it.
    std::string s = c.GetLevelName().utf8();
    for (double v : {c.GetPositionEW(), c.GetPositionNS(), c.GetPositionFB(), c.GetWidth(), c.GetHeight(),
                     c.GetStaticFOV(), double(c.IsConstantFOV()), double(c.FirstFrame()),
                     double(c.GetAnimationRange())})
        s += ' ' + std::to_string(v);
    for (double v : FovKeys(c.GetFOV()))
        s += ' ' + std::to_string(v);
    return s;
}

class CameraCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first test below calls SetUp again on a live fixture, so the recorder must go before
        // the project it was built on is replaced.
        heard.reset();
        project = SceneTests::BuildProject("scene Main\nvector Walk: A B\nscene Other\nvector Run: R\n");
        scene = project->GetCurrentDopeSheet();
        camera = AS_CameraLevelObj::BuildCamera(UT_String("Camera"), scene->GetNextLevelId(), 10, 640, 480);
        scene->AddLevel(camera);
        // The keyed function is in use only while the constant flag is off; a later test shows
        // that a constant camera counts a duration of 0.
        camera->SetConstantFOV(false);
        std::unique_ptr<CFunctionBase> keys(FovSpline({{0, 30}, {4, 60}, {9, 40}}));
        // The keys are copied into the camera's own function, and the unique_ptr frees the
        // temporary spline at the end of SetUp.
        camera->GetFOV()->MakeCopy(keys.get(), true);
        // Created last so that adding the level and setting the keys are not recorded; several
        // tests expect an empty list until a command runs.
        heard = std::make_unique<SceneTests::NotificationRecorder>(*project);
    }
    // Drops the recorder while the project still exists.
    void TearDown() override { heard.reset(); }

    DC_UpdateCameraCommand Make(DC_UpdateCameraCommand::enCameraDataType type, const CameraData& data = {})
    {
        return DC_UpdateCameraCommand(project.get(), camera->GetLevelId(), type, data, scene->GetId());
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_CameraLevelObj* camera = nullptr;
    std::unique_ptr<SceneTests::NotificationRecorder> heard;
};

} // namespace

// Runs each row on a fresh project: execute, check the label and the notification, undo, redo,
// then look at the type of the reverse command.
TEST_F(CameraCommandsTest, each_type_labels_itself_changes_its_group_and_undoes_exactly)
{
    struct Row
    {
        DC_UpdateCameraCommand::enCameraDataType type;
        const char* label;
        // Fills the data only when the row runs, so the splines made inside are not created until
        // they are needed.
        std::function<void(CameraData&)> prepare;
        // The type the reverse command must have. Stretch and copy are each other's reverse:
        // undoing a stretch copies the old function back, while undoing a copy stretches the
        // present one.
        DC_UpdateCameraCommand::enCameraDataType reverse;
        // A copied function comes back by stretching, as the reverse of a
        // stretch: its own undo does not restore the function.
        bool exact = true;
    };
    // Declared outside the rows because the data holds only a pointer to the name, which must
    // still be valid when the command runs.
    UT_String newName("Crane");
    const Row rows[] = {
        {DC_UpdateCameraCommand::eMove, "Move Camera", [](CameraData& d) { d.m_value1 = 3; d.m_value3 = -2; },
         DC_UpdateCameraCommand::eMove},
        {DC_UpdateCameraCommand::eRename, "Rename Camera", [&](CameraData& d) { d.m_name = &newName; },
         DC_UpdateCameraCommand::eRename},
        {DC_UpdateCameraCommand::eHeight, "Resize Camera", [](CameraData& d) { d.m_value4 = 300; },
         DC_UpdateCameraCommand::eHeight},
        {DC_UpdateCameraCommand::eWidth, "Resize Camera", [](CameraData& d) { d.m_value4 = 300; },
         DC_UpdateCameraCommand::eWidth},
        {DC_UpdateCameraCommand::eFieldOfView, "Change FOV",
         [](CameraData& d) { d.m_value4 = 200; d.m_flag1 = true; d.m_function = FovSpline({{0, 90}}); },
         DC_UpdateCameraCommand::eFieldOfView},
        {DC_UpdateCameraCommand::eFirstFrame, "", [](CameraData& d) { d.m_intA = 5; }, DC_UpdateCameraCommand::eFirstFrame},
        {DC_UpdateCameraCommand::eStretchRange, "Change Duration", [](CameraData& d) { d.m_intA = 20; d.m_flag1 = true; },
         DC_UpdateCameraCommand::eCopyRange},
        {DC_UpdateCameraCommand::eCopyRange, "Change Duration",
         [](CameraData& d) { d.m_intA = 4; d.m_function = FovSpline({{0, 20}, {3, 20}}); },
         DC_UpdateCameraCommand::eStretchRange, false},
        {DC_UpdateCameraCommand::eFirstFrameAndStretchRange, "Change Duration",
         [](CameraData& d) { d.m_intA = 5; d.m_intB = 2; }, DC_UpdateCameraCommand::eFirstFrameAndCopyRange},
        {DC_UpdateCameraCommand::eFirstFrameAndCopyRange, "Change Duration",
         [](CameraData& d) { d.m_intA = 5; d.m_intB = 2; d.m_function = FovSpline({{0, 50}}); },
         DC_UpdateCameraCommand::eFirstFrameAndStretchRange, false},
        {DC_UpdateCameraCommand::eReset, "Reset",
         [](CameraData& d) { d.m_value4 = 30; d.m_flag1 = true; d.m_function = FovSpline({{0, 30}}); },
         DC_UpdateCameraCommand::eReset},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The framework has already called SetUp once; calling it again gives each row an
        // unchanged camera, with TearDown at the end of the pass to match.
        SetUp();
        const std::string before = CameraState(*camera);
        CameraData data;
        row.prepare(data);
        DC_UpdateCameraCommand command = Make(row.type, data);
        EXPECT_EQ(command.GetLabel(), UT_String(row.label));
        UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
        ASSERT_TRUE(undo.ExecuteBorrowed(command, command.GetLabel()));
        const std::string after = CameraState(*camera);
        // Guards the row itself: data equal to the fixture's values would make the undo comparison
        // below pass without proving anything.
        EXPECT_NE(after, before);
        ASSERT_FALSE(heard->Seen().empty());
        // Only the last notification is examined, so a command may send others before it.
        EXPECT_EQ(heard->Seen().back().kind, AS_DopeSheetUpdateData::eCameraChanged);
        EXPECT_EQ(heard->Seen().back().subject, AS_DopeSheetUpdateData::eSceneElementSubject);
        ASSERT_TRUE(undo.Undo());
        // The two rows that copy a function are left out here and after redo, because stretching
        // back does not bring back the old keys. For them only the success of undo and redo is
        // checked.
        if (row.exact) {
            EXPECT_EQ(CameraState(*camera), before);
        }
        ASSERT_TRUE(undo.Redo());
        if (row.exact) {
            EXPECT_EQ(CameraState(*camera), after);
        }

        // A second command of the same type with default data is executed outside the manager just
        // to read the type of its reverse. Its effect on the camera is not compared, and the
        // project is rebuilt on the next pass.
        std::unique_ptr<UT_Command> reverse(Make(row.type, CameraData{}).Execute());
        ASSERT_TRUE(dynamic_cast<DC_UpdateCameraCommand*>(reverse.get()));
        EXPECT_EQ(dynamic_cast<DC_UpdateCameraCommand*>(reverse.get())->GetType(), row.reverse);
        TearDown();
    }
}

TEST_F(CameraCommandsTest, a_field_of_view_of_200_stores_150_and_undo_gives_back_the_value)
{
    camera->SetStaticFOV(37.25);
    CameraData data;
    data.m_value4 = 200;
    DC_UpdateCameraCommand command = Make(DC_UpdateCameraCommand::eFieldOfView, data);
    std::unique_ptr<UT_Command> undo(command.Execute());
    EXPECT_EQ(camera->GetStaticFOV(), 150.0);
    // Executing the reverse returns a command in turn, which is kept in a unique_ptr so that it is
    // freed.
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(camera->GetStaticFOV(), 37.25);

    CameraData nan;
    // NaN compares false with every bound, so limiting alone would not catch it; the stored 37.25
    // must stay.
    nan.m_value4 = std::numeric_limits<double>::quiet_NaN();
    DC_UpdateCameraCommand none = Make(DC_UpdateCameraCommand::eFieldOfView, nan);
    std::unique_ptr<UT_Command> back(none.Execute());
    EXPECT_EQ(camera->GetStaticFOV(), 37.25);
}

// The three values equal the position just set, so nothing changes and no notification goes out. A
// reverse is still returned, so a null result is not the sign of a change without effect.
TEST_F(CameraCommandsTest, moving_to_the_present_position_sends_nothing_yet_gives_a_reverse)
{
    camera->SetPosition(1, 2, 3);
    CameraData data;
    data.m_value1 = 1;
    data.m_value2 = 2;
    data.m_value3 = 3;
    DC_UpdateCameraCommand command = Make(DC_UpdateCameraCommand::eMove, data);
    std::unique_ptr<UT_Command> reverse(command.Execute());
    EXPECT_TRUE(reverse);
    EXPECT_TRUE(heard->Seen().empty());
}

TEST_F(CameraCommandsTest, a_constant_field_of_view_compares_the_duration_with_zero)
{
    camera->SetConstantFOV(true);
    const std::vector<double> keys = FovKeys(camera->GetFOV());
    CameraData data;
    data.m_intA = 10; // the stored range, but a constant camera counts 0
    DC_UpdateCameraCommand command = Make(DC_UpdateCameraCommand::eStretchRange, data);
    std::unique_ptr<UT_Command> undo(command.Execute());
    EXPECT_FALSE(heard->Seen().empty()) << "10 differs from 0";
    // The reverse records the duration as the command counted it, 0 for a constant camera, and not
    // the stored range of 10.
    EXPECT_EQ(dynamic_cast<DC_UpdateCameraCommand*>(undo.get())->GetData().m_intA, 0);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(FovKeys(camera->GetFOV()), keys) << "the stretch is undone through the saved copy";
}

// WALK matches another level apart from case, camera matches this camera apart from case, and
// Camera is its present name. Each is refused with a null result and the name stays, so a caller
// must be ready for null.
TEST_F(CameraCommandsTest, a_rename_to_any_levels_name_in_any_case_gives_null)
{
    for (const char* name : {"WALK", "camera", "Camera"}) {
        UT_String text(name);
        CameraData data;
        data.m_name = &text;
        DC_UpdateCameraCommand rename = Make(DC_UpdateCameraCommand::eRename, data);
        EXPECT_EQ(rename.Execute(), nullptr) << name;
        EXPECT_EQ(camera->GetLevelName(), UT_String("Camera"));
    }
}

TEST_F(CameraCommandsTest, a_camera_that_has_gone_changes_nothing_and_sends_nothing)
{
    CameraData data;
    data.m_value1 = 5;
    // No level has the id 999 here. The command still returns a reverse but moves no camera and
    // sends nothing.
    DC_UpdateCameraCommand command(project.get(), 999, DC_UpdateCameraCommand::eMove, data, scene->GetId());
    std::unique_ptr<UT_Command> reverse(command.Execute());
    EXPECT_TRUE(reverse);
    EXPECT_TRUE(heard->Seen().empty());
    EXPECT_EQ(camera->GetPositionEW(), 0.0);
    // A type value outside the handled ones gives null, unlike the missing camera above, which
    // gives a reverse.
    EXPECT_EQ(Make(DC_UpdateCameraCommand::enCameraDataType(11)).Execute(), nullptr);
}

TEST_F(CameraCommandsTest, the_current_camera_is_announced_only_in_the_current_scene)
{
    AS_CameraLevelObj* second = AS_CameraLevelObj::BuildCamera(UT_String("Crane"), scene->GetNextLevelId(), 10, 0, 0);
    scene->AddLevel(second);
    scene->SetCurrentCamera(camera);
    // Takes the camera to go back to first and the camera to choose second.
    DC_SetCurrentCameraCommand choose(project.get(), scene->GetId(), camera->GetLevelId(), second->GetLevelId());
    EXPECT_EQ(choose.GetLabel(), UT_String("Camera Change"));
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    ASSERT_TRUE(undo.ExecuteBorrowed(choose, choose.GetLabel()));
    EXPECT_EQ(scene->GetCurrentCamera(), second);
    // Exactly one notification: adding the level and setting the current camera directly, both
    // done after the recorder started, leave no entry.
    ASSERT_EQ(heard->Kinds(), (std::vector<int>{AS_DopeSheetUpdateData::eCurrentCameraChanged}));
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(scene->GetCurrentCamera(), camera);

    // In a scene that is not current the change is silent.
    heard->Clear();
    // The project's current scene is still Main, so changing the camera of Other must work without
    // a notification.
    CDopeSheetObj* other = SceneTests::SceneNamed(*project, "Other");
    AS_CameraLevelObj* far = AS_CameraLevelObj::BuildCamera(UT_String("Far"), other->GetNextLevelId(), 10, 0, 0);
    other->AddLevel(far);
    // The previous camera is given as -1, an id that stands for no camera here, and a reverse is
    // still returned.
    DC_SetCurrentCameraCommand silent(project.get(), other->GetId(), -1, far->GetLevelId());
    std::unique_ptr<UT_Command> reverse(silent.Execute());
    EXPECT_EQ(other->GetCurrentCamera(), far);
    EXPECT_TRUE(heard->Seen().empty());
    ASSERT_TRUE(reverse);
}
