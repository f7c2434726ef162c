/*
 * Runs the spline commands on a peg with a four-point motion path and checks the path, the peg's
 * keys and the notifications raised. The fixture builds a fresh project, and each test executes a
 * command, looks at the result, then executes the command that came back in order to undo it.
 * State before and after is compared as text, either of the path alone or of the whole project.
 * Frames given to the commands are absolute, while points and keys count from the peg's first
 * keyframe, 2: absolute frame 6 is relative frame 4.
 */
#include "Service/Commands/DC_SplineCommands.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Functions/CSpline.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using SplineTestPointData = DC_UpdateSplinePointCommand::splinePointData_t;
using SplineTestKeyData = DC_UpdateSplineCommand::unSplineData_t;

// Acts as the preference source for as long as it lives, then puts the previous source back so
// that snapping does not carry over into other tests. It cannot be copied, because a copy would
// reinstall the previous source a second time.
class SplineSnapPrefs : public UT_PreferenceAccess
{
public:
    SplineSnapPrefs()
        : m_previous(UT_PreferenceAccess::Install(this))
    {}
    ~SplineSnapPrefs() override { UT_PreferenceAccess::Install(m_previous); }
    SplineSnapPrefs(const SplineSnapPrefs&) = delete;
    SplineSnapPrefs& operator=(const SplineSnapPrefs&) = delete;
    int LoadUserPref(const UT_String&, const UT_String& key, int defaultValue) override
    {
        // Only the snapping key reads as 1. Other keys give the caller's default, as if nothing
        // were stored for them.
        return key.utf8() == "ShouldSnapLastFrame" ? 1 : defaultValue;
    }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}

private:
    UT_PreferenceAccess* m_previous;
};

// Everything of a path the commands change, point by point.
std::string PathState(C3DFunction& path)
{
    // The text holds x and y but not z, and std::to_string prints floating values to six decimals,
    // so equal text means equal to that precision.
    std::string s;
    for (const auto& p : path.GetPointList()) {
        s += std::to_string(p->GetPointNumber()) + '@' + std::to_string(p->GetFrame()) + '(' + std::to_string(p->x)
             + ',' + std::to_string(p->y) + ") " + std::to_string(p->GetLockedInTime())
             + std::to_string(p->GetLockedInSpace()) + std::to_string(p->IsConstant());
        // Tension, continuity and bias belong to Catmull points; a point of another type just gets
        // a shorter line.
        if (auto* c = dynamic_cast<CCatmullPoint*>(p.get()))
            s += ' ' + std::to_string(c->GetTension()) + ' ' + std::to_string(c->GetContinuity()) + ' '
                 + std::to_string(c->GetBias());
        s += '\n';
    }
    return s;
}

class SplineCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old recorder was made for the project that is about to be replaced, so it goes
        // first. This matters when a test calls SetUp again by hand.
        heard.reset();
        project = SceneTests::BuildProject("scene Main\npeg Move: vel 0=0 9=100 rot 0=0 9=30 sns 0=1 9=2 sew 0=1\n");
        scene = project->GetCurrentDopeSheet();
        peg = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, "Move"));
        // Ten frames from frame 2 cover absolute frames 2 to 11, which are relative 0 to 9, the
        // range used by the keys above and the points below.
        peg->SetKeyframeDuration(10);
        peg->SetFirstkeyframe(2);
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
        // Each row is frame, x and bias. The last two points share x = 20, which makes the flat
        // end the snapping test needs. The biases vary so that an undo writing one value to all
        // points is noticed.
        const double points[][3] = {{0, 0, 0}, {4, 10, 0.25f}, {7, 20, -0.5f}, {9, 20, 0}};
        for (const auto& [frame, x, bias] : points) {
            short number = 0;
            path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
            // The last point in the list is the one just added only because the frames ascend: 0,
            // 4, 7, 9. Keep new rows in that order.
            dynamic_cast<CCatmullPoint*>(path->GetPointList().back().get())->SetBias(float(bias));
        }
        peg->SetPegMotionPath(std::move(path));
        // Made once the setup is complete, so a test hears what its own commands raise and nothing
        // of the setup.
        heard = std::make_unique<SceneTests::NotificationRecorder>(*project);
    }
    void TearDown() override { heard.reset(); }
    // Looked up on the peg at every call, so it stays right even if a command gives the peg
    // another path object.
    C3DFunction& Path() { return *peg->GetPegMotionPath(); }
    DopeSheetLevelId Level() const { return peg->GetLevelId(); }

    // Owns the scene and the peg; the two raw pointers below go stale when SetUp replaces the
    // project.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_PegLevelBase* peg = nullptr;
    std::unique_ptr<SceneTests::NotificationRecorder> heard;
};

} // namespace

TEST_F(SplineCommandsTest, moving_the_last_point_never_snaps_and_another_point_snaps_a_flat_end)
{
    SplineSnapPrefs prefs;
    SplineTestPointData last;
    // Point numbers count from 0, so 3 is the last of the four points, at x = 20.
    last.m_pointNumber = 3;
    last.m_position = C3DPoint(30, 5, 0);
    DC_UpdateSplinePointCommand moveLast(project.get(), Level(), DC_UpdateSplinePointCommand::eMovePoint, false, last,
                                         scene->GetId());
    EXPECT_EQ(moveLast.GetLabel(), UT_String("Move Point"));
    // Execute hands the caller the reverse command, and executing that one gives a redo in turn.
    // The unique_ptr frees each of them.
    std::unique_ptr<UT_Command> undoLast(moveLast.Execute());
    EXPECT_EQ(Path().GetPointList()[3]->x, 30.0f) << "the last point keeps where it was moved";
    // Checked before the undo runs, so the list holds the move's single notification.
    EXPECT_EQ(heard->Kinds(), (std::vector<int>{AS_DopeSheetUpdateData::eSplineChanged}));
    std::unique_ptr<UT_Command> redoLast(undoLast->Execute());
    EXPECT_EQ(Path().GetPointList()[3]->x, 20.0f);

    SplineTestPointData inner;
    inner.m_pointNumber = 1;
    inner.m_position = C3DPoint(12, 0, 0);
    DC_UpdateSplinePointCommand moveInner(project.get(), Level(), DC_UpdateSplinePointCommand::eMovePoint, false,
                                          inner, scene->GetId());
    // The last point is back at x = 20, so the end is flat again and this move can snap. Comparing
    // the whole path also catches a last point that the snap shifted and the undo left behind.
    const std::string before = PathState(Path());
    std::unique_ptr<UT_Command> undo(moveInner.Execute());
    EXPECT_EQ(Path().GetPointList()[1]->x, 12.0f);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(PathState(Path()), before);
}

TEST_F(SplineCommandsTest, the_bias_of_all_points_and_its_undo_restore_each_points_own_value)
{
    const std::string before = PathState(Path());
    SplineTestPointData data;
    std::vector<C3DFunctionPoint*> points;
    // These raw pointers are used again after the undo, which relies on the bias command changing
    // the points in place.
    for (const auto& p : Path().GetPointList())
        points.push_back(p.get());
    DC_UpdateSplinePointCommand::RestoreAndSetAllPointParams(points, data.m_points, 1, 0.75f);
    DC_UpdateSplinePointCommand bias(project.get(), Level(), DC_UpdateSplinePointCommand::eBias, true, data,
                                     scene->GetId());
    std::unique_ptr<UT_Command> undo(bias.Execute());
    for (const auto& p : Path().GetPointList())
        EXPECT_EQ(dynamic_cast<CCatmullPoint*>(p.get())->GetBias(), 0.75f);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(PathState(Path()), before);

    // A list shorter than the path changes only the points it covers.
    data.m_points.resize(1);
    // The undo has put back 0, 0.25, -0.5 and 0. With one entry left, point 0 becomes 0.75 again
    // and point 2 keeps its -0.5.
    DC_UpdateSplinePointCommand::ApplyAllPointParams(points, data.m_points, 1);
    EXPECT_EQ(dynamic_cast<CCatmullPoint*>(points[0])->GetBias(), 0.75f);
    EXPECT_EQ(dynamic_cast<CCatmullPoint*>(points[2])->GetBias(), -0.5f);
}

TEST_F(SplineCommandsTest, locking_in_time_undoes_at_the_same_frame)
{
    SplineTestPointData data;
    data.m_pointNumber = 1;
    data.m_frame = 6; // absolute: relative frame 4
    data.m_locked = false;
    DC_UpdateSplinePointCommand unlock(project.get(), Level(), DC_UpdateSplinePointCommand::eLockInTime, false, data,
                                       scene->GetId());
    std::unique_ptr<UT_Command> undo(unlock.Execute());
    EXPECT_FALSE(Path().GetPointList()[1]->GetLockedInTime());
    auto* reverse = dynamic_cast<DC_UpdateSplinePointCommand*>(undo.get());
    ASSERT_TRUE(reverse);
    // The reverse has to carry the absolute frame again. With the stored relative 4 in its place,
    // executing it would aim at relative frame 2.
    EXPECT_EQ(reverse->GetData().m_frame, 6.0);
    EXPECT_TRUE(reverse->GetData().m_locked);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_TRUE(Path().GetPointList()[1]->GetLockedInTime());
    EXPECT_EQ(Path().GetPointList()[1]->GetFrame(), 4.0);
}

TEST_F(SplineCommandsTest, adding_at_an_occupied_frame_changes_nothing_yet_undo_restores_path_and_velocity)
{
    const std::string path = PathState(Path());
    C3DPoint at(5, 5, 0);
    DC_AddSplinePointCommand add(project.get(), Level(), at, 6, true, scene->GetId(), false, false, false);
    EXPECT_EQ(add.GetLabel(), UT_String("Add Point"));
    std::unique_ptr<UT_Command> undo(add.Execute());
    EXPECT_EQ(Path().GetPointList().size(), 4u) << "frame 4 holds a point already";
    // Whatever the add did to the velocity, undo puts back the saved copy.
    peg->GetPegVelocity()->clearAllPoints();
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(PathState(Path()), path);
    // These are the two keys of the scene description, 0=0 and 9=100.
    EXPECT_EQ(peg->GetPegVelocity()->GetPointList().size(), 2u);

    C3DPoint fresh(15, 0, 0);
    // Absolute frame 7 is relative 5, free between the points at 4 and 7, so the path grows from
    // four points to five.
    DC_AddSplinePointCommand addNew(project.get(), Level(), fresh, 7, true, scene->GetId(), false, false, false);
    std::unique_ptr<UT_Command> undoNew(addNew.Execute());
    EXPECT_EQ(Path().GetPointList().size(), 5u);
    EXPECT_GE(addNew.GetNewPointNumber(), 0);
    std::unique_ptr<UT_Command> redoNew(undoNew->Execute());
    EXPECT_EQ(PathState(Path()), path);
}

TEST_F(SplineCommandsTest, deleting_a_point_and_its_undo_give_back_every_points_parameters)
{
    const std::string before = PathState(Path());
    // This digest is of the whole project, not just the velocity, so a stray change elsewhere
    // fails the test too.
    const std::string velocity = SceneTests::Digest(*project);
    DC_DeleteSplinePointCommand remove(project.get(), Level(), 2, scene->GetId(), false);
    EXPECT_EQ(remove.GetLabel(), UT_String("Remove Point"));
    std::unique_ptr<UT_Command> undo(remove.Execute());
    EXPECT_EQ(Path().GetPointList().size(), 3u);
    EXPECT_EQ(heard->Kinds(), (std::vector<int>{AS_DopeSheetUpdateData::eSplinePointDeleted}));
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(PathState(Path()), before);
    EXPECT_EQ(SceneTests::Digest(*project), velocity);
}

TEST_F(SplineCommandsTest, a_rotation_at_a_point_without_a_key_adds_one_and_undo_removes_it)
{
    SplineTestKeyData data;
    data.m_frame = 7; // relative 5
    data.m_rotation = 80;
    DC_UpdateSplineCommand rotate(project.get(), Level(), DC_UpdateSplineCommand::eRotation, data, scene->GetId());
    EXPECT_EQ(rotate.GetLabel(), UT_String("Rotate Peg"));
    std::unique_ptr<UT_Command> undo(rotate.Execute());
    // The description gives rotation keys at 0 and 9 only, so a key at 5 comes from the command.
    // Its 80 lies outside the 0 to 30 of the existing keys.
    ASSERT_TRUE(peg->GetPegRotationAngle()->IsKeyPoint(5));
    EXPECT_EQ(peg->GetPegRotationAngle()->ValueAt(5), 80.0);
    EXPECT_EQ(heard->Kinds(), (std::vector<int>{AS_DopeSheetUpdateData::ePegChanged}));
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_FALSE(peg->GetPegRotationAngle()->IsKeyPoint(5));
    // The undo has to remove the key; giving it back its old value would leave three.
    EXPECT_EQ(peg->GetPegRotationAngle()->GetPointList().size(), 2u);
}

TEST_F(SplineCommandsTest, the_scale_kinds_change_both_scales_or_one)
{
    struct Case
    {
        DC_UpdateSplineCommand::enSplineDataType kind;
        bool ns;
        bool ew;
    };
    for (const Case c : {Case{DC_UpdateSplineCommand::eScale, true, true},
                         Case{DC_UpdateSplineCommand::eScaleEW, false, true},
                         Case{DC_UpdateSplineCommand::eScaleNS, true, false}}) {
        SCOPED_TRACE(int(c.kind));
        // Gives each kind an untouched project, so a key left by one kind cannot pass for the work
        // of the next.
        SetUp();
        SplineTestKeyData data;
        data.m_frame = 7;
        data.m_scaleNS = 3;
        data.m_scaleEW = 4;
        DC_UpdateSplineCommand scale(project.get(), Level(), c.kind, data, scene->GetId());
        EXPECT_EQ(scale.GetLabel(), UT_String("Scale Peg"));
        const std::string before = SceneTests::Digest(*project);
        std::unique_ptr<UT_Command> undo(scale.Execute());
        EXPECT_EQ(peg->GetPegScaleNS()->IsKeyPoint(5), c.ns);
        EXPECT_EQ(peg->GetPegScaleEW()->IsKeyPoint(5), c.ew);
        std::unique_ptr<UT_Command> redo(undo->Execute());
        EXPECT_EQ(SceneTests::Digest(*project), before);
        // Drops the recorder while its project is still alive. The framework's own call at the end
        // of the test then finds nothing left to drop.
        TearDown();
    }
}
