/*
 * Takes DC_UpdateBoneCommand through its kinds on one bone and checks the label, the notice sent,
 * the changed state and the way back. BoneState and BoneKeys flatten the bone and its key
 * functions into text, so that a state before and after can be compared as strings. The command's
 * kind selects which fields of its data count, and Execute returns a command of the same or a
 * paired kind that carries what is needed to reverse it. The last two tests cover the static
 * helpers that write the resting position into the keys and add their undo steps to a complex
 * command.
 */
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Functions/CSpline.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using BoneCmd = DC_UpdateBoneCommand;
using BoneData = DC_UpdateBoneCommand::stBoneData_t;

// Builds a new function from frame and value pairs and hands it over as a raw pointer, so the
// caller must give it an owner. The default value is 0 except for lengths, where the tests pass 1.
CFunctionBase* BoneSpline(std::initializer_list<std::pair<double, double>> keys, float defaultValue = 0.0f)
{
    auto* spline = new CSpline(defaultValue);
    for (const auto& [frame, value] : keys)
        spline->AddPoint(true, false, frame, value, false);
    return spline;
}

// Writes the keys in list order as " frame=value". A function without keys gives an empty string;
// the pointer must not be null.
std::string BoneKeys(const CFunctionBase* f)
{
    std::string s;
    for (const auto& key : f->GetPointList())
        s += ' ' + std::to_string(key->GetFrame()) + '=' + std::to_string(key->GetValue());
    return s;
}

// Sends the expected pairs through a real spline and the same formatting, so the texts match
// without spelling out number formats. The temporary spline is freed after its text has been made.
std::string ExpectedKeys(std::initializer_list<std::pair<double, double>> keys)
{
    return BoneKeys(std::unique_ptr<CFunctionBase>(BoneSpline(keys)).get());
}

// Everything the bone command changes.
std::string BoneState(AS_BoneLevelObj& b)
{
    const AS_CommonBoneLevel::AttributeData r = b.GetRestingData();
    std::string s = b.GetLevelName().utf8();
    // The casts bring flags, enums and integers to double, since the braced list needs a single
    // type.
    for (double v : {r.positionX, r.positionY, r.length, r.rotation, double(b.GetRestingInfluenceType()),
                     b.GetRestingInfluenceRadiusTip0(), b.GetRestingInfluenceRadiusHeight00(),
                     b.GetRestingInfluenceRadiusHeight01(), b.GetRestingInfluenceRadiusHeight02(),
                     b.GetRestingInfluenceRadiusTip1(), b.GetRestingInfluenceRadiusHeight10(),
                     b.GetRestingInfluenceRadiusHeight11(), b.GetRestingInfluenceRadiusHeight12(),
                     double(b.GetFirstKeyframe()), double(b.GetKeyframeDuration()), double(b.GetLoopFlag()),
                     double(b.GetLoopType()), double(b.GetLoopValue())})
        s += ' ' + std::to_string(v);
    // The path is reduced to whether it equals the default one, so a change between two other
    // paths would not show in this text.
    s += b.GetRestingInfluenceRegionPath() == AS_CommonBoneLevel::InfluenceRegionData().regionPath ? " path=default"
                                                                                                   : " path=other";
    const AS_CommonBoneLevel& c = *b.GetCommon();
    s += " rot" + BoneKeys(c.GetRotationAngle()) + " x" + BoneKeys(c.GetPositionX()) + " y"
         + BoneKeys(c.GetPositionY()) + " len" + BoneKeys(c.GetLength());
    return s;
}

// Swaps one key function of the bone. The old one is fetched before the setter runs and freed on
// return, when the bone already points to f, so the setter itself must not free it.
void Replace(AS_CommonBoneLevel& c, CFunctionBase* (AS_CommonBoneLevel::*get)() const,
             void (AS_CommonBoneLevel::*set)(CFunctionBase*), CFunctionBase* f)
{
    std::unique_ptr<CFunctionBase> old((c.*get)());
    (c.*set)(f);
}

class UpdateBoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table test calls SetUp again for each row. The recorder is attached to the current
        // project, so it has to go before the assignment below destroys that project.
        heard.reset();
        project = SceneTests::BuildProject("scene Main\nvector Walk: A B\n");
        scene = project->GetCurrentDopeSheet();
        bone = AS_BoneLevelObj::BuildBone(UT_String("Arm"), scene->GetNextLevelId(), 10);
        scene->AddLevel(bone);
        // The span covers frames 2 to 11. Keys are counted from its first frame, so the rotation
        // key at 3 lies on frame 5 of the scene.
        bone->SetFirstkeyframe(2);
        bone->SetKeyframeDuration(10);
        AS_CommonBoneLevel& c = *bone->GetCommon();
        Replace(c, &AS_CommonBoneLevel::GetRotationAngle, &AS_CommonBoneLevel::SetRotationAngle,
                BoneSpline({{0, 0}, {3, 45}, {9, 10}}));
        Replace(c, &AS_CommonBoneLevel::GetPositionX, &AS_CommonBoneLevel::SetPositionX,
                BoneSpline({{0, 5}, {9, 15}}));
        Replace(c, &AS_CommonBoneLevel::GetPositionY, &AS_CommonBoneLevel::SetPositionY, BoneSpline({{4, -3}}));
        Replace(c, &AS_CommonBoneLevel::GetLength, &AS_CommonBoneLevel::SetLength,
                BoneSpline({{0, 1}, {6, 2}}, 1.0f));
        // Resting values other than 0 make it visible that the resting position is written into
        // the keys as 0, not as 10 or 30.
        bone->SetRestingPosX(10);
        bone->SetRestingRotation(30);
        // Created last, so the notices of the set-up itself are not recorded and a test can count
        // from zero.
        heard = std::make_unique<SceneTests::NotificationRecorder>(*project);
    }
    void TearDown() override { heard.reset(); }
    // The bone is named by its level id, not by pointer. With the default data a kind runs on the
    // initial values of the struct.
    BoneCmd Make(BoneCmd::enBoneDataType kind, const BoneData& data = {})
    {
        return BoneCmd(project.get(), bone->GetLevelId(), kind, data, scene->GetId());
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_BoneLevelObj* bone = nullptr;
    // Declared after the project, so it is also destroyed before it.
    std::unique_ptr<SceneTests::NotificationRecorder> heard;
};

struct BoneRow
{
    int kind;
    const char* label;
    std::function<void(BoneData&)> prepare;
    // The kind expected of the command that Execute returns, which is not always the row's own: 7
    // gives 8 and 8 gives 7.
    int reverse;
    // Restoring kinds come back by their pair, not to the state before.
    bool undoesToBefore = true;
};

// For rows that need nothing beyond the default data.
void BoneNoPrep(BoneData&) {}

} // namespace

TEST_F(UpdateBoneTest, every_kind_labels_itself_changes_the_bone_and_undoes)
{
    // Each row reads: kind, label, data, kind of the reverse command. Kinds 7 and 8, 13 and 14,
    // and 15 and 16 reverse each other, while 9 gives 10 and 10 gives itself. Rows 8, 14 and 16
    // run the restoring half first with made-up data, so their undo need not lead back to the
    // starting state. The functions are created inside the lambdas, so they come into being only
    // when their row runs.
    const BoneRow rows[] = {
        {0, "Move Bone", [](BoneData& d) { d.m_restingX = 4; d.m_restingY = 7; }, 0},
        {1, "Rotate Bone", [](BoneData& d) { d.m_restingValue = 90; }, 1},
        {2, "Bone Length", [](BoneData& d) { d.m_restingValue = 50; }, 2},
        {3, "", [](BoneData& d) { d.m_name = UT_String("Leg"); }, 3},
        {4, "Loop Bone", [](BoneData& d) { d.m_loopFlag = true; }, 4},
        {5, "Change Loop Type", [](BoneData& d) { d.m_loopType = Keyframe::eLoopUntilFrame; }, 5},
        {6, "Change Loop", [](BoneData& d) { d.m_value = 5.7; }, 6},
        {7, "", [](BoneData& d) { d.m_start = 3; d.m_duration = 20; d.m_value = 20; }, 8},
        {8, "", [](BoneData& d) { d.m_start = 3; d.m_duration = 6; d.m_value = 6; }, 7, false},
        {9, "", [](BoneData& d) { d.m_value = 2; d.m_start = 2; }, 10},
        {10, "", [](BoneData& d) { d.m_start = 1; d.m_duration = 4; }, 10},
        {11, "", [](BoneData& d) { d.m_start = 1; d.m_duration = 4; }, 11},
        {12, "", [](BoneData& d) { d.m_start = 1; d.m_duration = 4; d.m_loopFlag = true; d.m_value = 9; }, 12},
        {13, "", BoneNoPrep, 14},
        {14, "", [](BoneData& d) { d.m_duration = 3; d.m_rotation = BoneSpline({{0, 1}}); }, 13, false},
        {15, "", BoneNoPrep, 16},
        {16, "", [](BoneData& d) { d.m_duration = 3; d.m_restingLength = 80; }, 15, false},
        {17, "Bone Influence Type", [](BoneData& d) { d.m_influenceType = 2; }, 17},
        {18, "Bone Influence", [](BoneData& d) { d.m_radiusTip0 = 1; }, 18},
        {19, "Bone Influence", [](BoneData& d) { d.m_radiusHeight00 = 1; }, 19},
        {20, "Bone Influence", [](BoneData& d) { d.m_radiusHeight01 = 1; }, 20},
        {21, "Bone Influence", [](BoneData& d) { d.m_radiusHeight02 = 1; }, 21},
        {22, "Bone Influence", [](BoneData& d) { d.m_radiusTip1 = 1; }, 22},
        {23, "Bone Influence", [](BoneData& d) { d.m_radiusHeight10 = 1; }, 23},
        {24, "Bone Influence", [](BoneData& d) { d.m_radiusHeight11 = 1; }, 24},
        {25, "Bone Influence", [](BoneData& d) { d.m_radiusHeight12 = 1; }, 25},
        {26, "Bone Influence Region Path", BoneNoPrep, 26},
        {27, "Bone Influence Region", [](BoneData& d) { d.m_influenceType = 0; d.m_radiusTip1 = 3; }, 27},
        {28, "Rotate Bone", [](BoneData& d) { d.m_rotation = BoneSpline({{0, 7}}); }, 28},
        {29, "Bone Length", [](BoneData& d) { d.m_length = BoneSpline({{0, 3}}, 1.0f); }, 29},
        {30, "Move Bone", [](BoneData& d) { d.m_positionX = BoneSpline({{0, 7}}); }, 30},
        {31, "Move Bone", [](BoneData& d) { d.m_positionY = BoneSpline({{0, 7}}); }, 31},
    };
    for (const BoneRow& row : rows) {
        SCOPED_TRACE(row.kind);
        // A fresh project for each row keeps one kind's change from leaking into the next.
        SetUp();
        const std::string before = BoneState(*bone);
        BoneData data;
        row.prepare(data);
        BoneCmd command = Make(BoneCmd::enBoneDataType(row.kind), data);
        EXPECT_EQ(command.GetLabel(), UT_String(row.label));
        std::unique_ptr<UT_Command> undo(command.Execute());
        ASSERT_TRUE(dynamic_cast<BoneCmd*>(undo.get()));
        EXPECT_EQ(int(dynamic_cast<BoneCmd*>(undo.get())->GetKind()), row.reverse);
        // Read before the reverse command runs, so the single notice belongs to the first
        // execution.
        ASSERT_EQ(heard->Seen().size(), 1u);
        EXPECT_EQ(heard->Seen()[0].subject, AS_DopeSheetUpdateData::eSceneElementSubject);
        // This 31 is the kind of the notice and the same for all rows; it has nothing to do with
        // the bone kind 31 in the table.
        EXPECT_EQ(int(heard->Seen()[0].kind), 31);
        const std::string after = BoneState(*bone);
        // Row 26 sets the default path on a bone that already has it, so there is no difference to
        // see.
        if (row.kind != 26) {
            EXPECT_NE(after, before);
        }
        std::unique_ptr<UT_Command> redo(undo->Execute());
        const std::string undone = BoneState(*bone);
        if (row.undoesToBefore) {
            EXPECT_EQ(undone, before);
        }
        // Each Execute consumes the step before it, so the states must alternate: after, undone,
        // after, undone. This holds for the restoring rows too, where undone differs from before.
        std::unique_ptr<UT_Command> again(redo->Execute());
        EXPECT_EQ(BoneState(*bone), after);
        std::unique_ptr<UT_Command> last(again->Execute());
        EXPECT_EQ(BoneState(*bone), undone);
        // Drops only the recorder. The project stays alive until the next SetUp, so it is still
        // there when this row's commands are destroyed.
        TearDown();
    }
}

// The notice goes out before the kind is found to have no case, so one is recorded although the
// bone stays as it was.
TEST_F(UpdateBoneTest, kinds_above_31_give_null_after_their_notice)
{
    BoneCmd command = Make(BoneCmd::enBoneDataType(32));
    const std::string before = BoneState(*bone);
    EXPECT_EQ(command.Execute(), nullptr);
    EXPECT_EQ(heard->Kinds(), (std::vector<int>{31}));
    EXPECT_EQ(BoneState(*bone), before);
}

// "walk" collides with the level Walk, while "ARM" and "Arm" collide with the bone itself, so its
// own name counts as in use. Unlike an unknown kind, a refused rename sends no notice.
TEST_F(UpdateBoneTest, a_rename_to_a_name_in_use_in_any_case_is_refused)
{
    for (const char* name : {"walk", "ARM", "Arm"}) {
        BoneData data;
        data.m_name = UT_String(name);
        BoneCmd rename = Make(BoneCmd::eRename, data);
        EXPECT_EQ(rename.Execute(), nullptr) << name;
        EXPECT_EQ(bone->GetLevelName(), UT_String("Arm"));
    }
    EXPECT_TRUE(heard->Seen().empty());
}

// Compares pointers, not keys: the old function moves into the data of the undo command and from
// there back into the bone, without a copy. Code that holds the pointer therefore finds the same
// object after an undo.
TEST_F(UpdateBoneTest, a_rotation_function_and_its_undo_give_back_the_very_object)
{
    CFunctionBase* old = bone->GetCommon()->GetRotationAngle();
    BoneData data;
    data.m_rotation = BoneSpline({{0, 7}});
    BoneCmd rotate = Make(BoneCmd::eRotationFunction, data);
    std::unique_ptr<UT_Command> undo(rotate.Execute());
    EXPECT_EQ(dynamic_cast<BoneCmd*>(undo.get())->GetData().m_rotation, old);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(bone->GetCommon()->GetRotationAngle(), old);
}

// With a duration of 0 there is no old length to scale from. The start 4 and duration 6 are
// written as given, and the keys keep their frames and values.
TEST_F(UpdateBoneTest, stretching_a_bone_without_duration_only_sets_its_span)
{
    bone->SetKeyframeDuration(0);
    const std::string keys = BoneKeys(bone->GetCommon()->GetRotationAngle());
    BoneData data;
    data.m_value = 3;
    data.m_start = 4;
    data.m_duration = 6;
    BoneCmd stretch = Make(BoneCmd::eStretchTiming, data);
    std::unique_ptr<UT_Command> undo(stretch.Execute());
    EXPECT_EQ(bone->GetFirstKeyframe(), 4);
    EXPECT_EQ(bone->GetKeyframeDuration(), 6);
    EXPECT_EQ(BoneKeys(bone->GetCommon()->GetRotationAngle()), keys);
}

// Every key keeps its frame and only the value is replaced: 0 for rotation and position, 1 for
// length. The keys 0, 45 and 10 of the rotation thus all become 0, although the resting rotation
// is 30.
TEST_F(UpdateBoneTest, the_resting_position_at_all_frames_rewrites_the_keys_and_undo_restores_the_functions)
{
    const std::string before = BoneState(*bone);
    UT_ComplexCommand undo;
    BoneCmd::copyRestingBonePositionAllFramesAndAddUndoCommandToComplexCommand(&undo, project.get(), bone);
    const AS_CommonBoneLevel& c = *bone->GetCommon();
    EXPECT_EQ(BoneKeys(c.GetRotationAngle()), ExpectedKeys({{0, 0}, {3, 0}, {9, 0}}));
    EXPECT_EQ(BoneKeys(c.GetPositionY()), ExpectedKeys({{4, 0}}));
    EXPECT_EQ(BoneKeys(c.GetLength()), ExpectedKeys({{0, 1}, {6, 1}}));
    // Executing the collected command undoes all the steps at once.
    std::unique_ptr<UT_Command> redo(undo.Execute());
    EXPECT_EQ(BoneState(*bone), before);
}

// Frame 0 lies two frames before the span, so the start moves from 2 to 0 and the duration grows
// from 10 to 12, which leaves the end at frame 11. Keys count from the start, so the position key
// at 0 becomes 2 and stays on the same scene frame, and a new key with the resting value goes in
// at 0.
TEST_F(UpdateBoneTest, the_resting_position_before_the_span_extends_it_first)
{
    const std::string before = BoneState(*bone);
    UT_ComplexCommand undo;
    BoneCmd::copyRestingBonePositionCurrentFrameAndAddUndoCommandToComplexCommand(&undo, project.get(), bone, 0);
    EXPECT_EQ(bone->GetFirstKeyframe(), 0);
    EXPECT_EQ(bone->GetKeyframeDuration(), 12);
    const AS_CommonBoneLevel& c = *bone->GetCommon();
    EXPECT_TRUE(c.GetRotationAngle()->IsKeyPoint(0));
    EXPECT_EQ(c.GetRotationAngle()->ValueAt(0), 0.0);
    EXPECT_EQ(c.GetLength()->ValueAt(0), 1.0);
    EXPECT_TRUE(c.GetPositionX()->IsKeyPoint(2)) << "the old first key kept its frame";
    std::unique_ptr<UT_Command> redo(undo.Execute());
    // The undo must take back the longer span as well as the new keys, since BoneState contains
    // both.
    EXPECT_EQ(BoneState(*bone), before);
}
