/*
 * Tests changing an existing skeleton and creating a new one, each with its undo. The first
 * fixture puts a skeleton level straight into the scene, so DC_UpdateSkeletonCommand can be tried
 * on its attributes, its name and the bones below it. The second starts without a skeleton and
 * lets DC_CreateSkeletonCommand build the levels, then checks their parents, order and visibility.
 * Some commands go through the project's undo manager; others are executed directly, in which case
 * the returned reverse belongs to the test and is run to go back.
 */
#include "Service/Commands/DC_SkeletonCommands.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using SkeletonData = DC_UpdateSkeletonCommand::stSkeletonData_t;

class SkeletonCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = SceneTests::BuildProject("scene Main\nvector Walk: A B\n");
        scene = project->GetCurrentDopeSheet();
        order = scene->GetSPCompositionOrder();
        // The raw pointer is kept for the tests, which don't free it: the level belongs to the
        // scene once AddLevel has taken it.
        skeleton = AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), scene->GetNextLevelId(), 10);
        scene->AddLevel(skeleton);
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, order);
        // Created last, so it hears nothing of the level added during set-up.
        heard = std::make_unique<SceneTests::NotificationRecorder>(*project);
    }
    void TearDown() override
    {
        // Released while the project it was made for still exists.
        heard.reset();
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    }
    // A bone with a rotation key at frame 3, under the parent.
    AS_BoneLevelObj* AddBone(const char* name, DopeSheetLevelId parent)
    {
        AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String(name), scene->GetNextLevelId(), 10);
        scene->AddLevel(bone);
        bone->SetKeyframeDuration(10);
        // With AS_NoLevelId the bone stays where AddLevel put it. Otherwise both ids are turned
        // into order indexes, because ChangeParent works on indexes.
        if (parent != AS_NoLevelId)
            order->ChangeParent(order->GetIdxFromLevelId(bone->GetLevelId()), order->GetIdxFromLevelId(parent));
        auto spline = std::make_unique<CSpline>(0.0f);
        spline->AddPoint(true, false, 3, 45, false);
        AS_CommonBoneLevel& c = *bone->GetCommon();
        // The unique_ptr takes over the old angle function and frees it on return, while release()
        // hands the new spline to the bone.
        std::unique_ptr<CFunctionBase> old(c.GetRotationAngle());
        c.SetRotationAngle(spline.release());
        return bone;
    }
    DC_UpdateSkeletonCommand Make(DC_UpdateSkeletonCommand::enSkeletonDataType kind, const SkeletonData& data)
    {
        return DC_UpdateSkeletonCommand(project.get(), skeleton->GetLevelId(), kind, data, scene->GetId());
    }
    // Looked up afresh on every call, because adding or reparenting a level can shift the indexes
    // of others. Hold on to level ids, not to these results.
    int Node(DopeSheetLevelId id) const { return order->GetIdxFromLevelId(id); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
    AS_SkeletonLevelObj* skeleton = nullptr;
    std::unique_ptr<SceneTests::NotificationRecorder> heard;
};

} // namespace

TEST_F(SkeletonCommandsTest, each_attribute_changes_with_its_label_one_notice_and_undo)
{
    struct Row
    {
        DC_UpdateSkeletonCommand::enSkeletonDataType kind;
        const char* label;
    };
    const Row rows[] = {
        {DC_UpdateSkeletonCommand::eColor, "Change Skeleton Color"},
        {DC_UpdateSkeletonCommand::eVectorQuality, "Change Vector Quality"},
        {DC_UpdateSkeletonCommand::eDisableDeformation, "Disable Skeleton Deformation"},
        {DC_UpdateSkeletonCommand::eShowSkeleton, "Show Skeleton"},
        {DC_UpdateSkeletonCommand::eShowPegCurve, "Show Skeleton Peg Curve"},
        {DC_UpdateSkeletonCommand::eShowRoot, "Show Skeleton Root"},
        {DC_UpdateSkeletonCommand::eShowBoneInfluences, "Show Bone Influences"},
    };
    // Flattens the attributes into one vector of ints, so a single comparison notices a change in
    // any of them, including one the command was not meant to touch.
    const auto state = [this] {
        const AS_SkeletonLevelObj::Attributes& a = skeleton->GetAttributes();
        return std::vector<int>{a.red, a.green, a.blue, a.alpha, a.vectorQuality, a.deformationDisabled,
                                a.skeletonHidden, a.pegCurveHidden, a.rootHidden, a.influenceShown};
    };
    // One record serves all rows and the kind selects what is applied. Each value has to differ
    // from the skeleton's starting attribute, or the row's check that the state changed fails.
    SkeletonData data;
    data.m_color[0] = 10;
    data.m_color[1] = 20;
    data.m_color[2] = 30;
    data.m_color[3] = 40;
    data.m_vectorQuality = 3;
    data.m_disableDeformation = true;
    data.m_skeletonFlag = true;
    data.m_showPegCurve = false;
    data.m_showRoot = false;
    data.m_showInfluences = false;
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Drops the notices of the previous row's undo and redo, so exactly one notice must come
        // from this command.
        heard->Clear();
        const std::vector<int> before = state();
        DC_UpdateSkeletonCommand command = Make(row.kind, data);
        EXPECT_EQ(command.GetLabel(), UT_String(row.label));
        ASSERT_TRUE(undo.ExecuteBorrowed(command, command.GetLabel()));
        EXPECT_NE(state(), before);
        EXPECT_EQ(heard->Kinds(), (std::vector<int>{AS_DopeSheetUpdateData::eElementChanged}));
        EXPECT_EQ(heard->Seen()[0].subject, AS_DopeSheetUpdateData::eSceneElementSubject);
        const std::vector<int> after = state();
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(state(), before) << "all four colour bytes come back";
        // The redo leaves the change in place, so the rows build on each other. A command that
        // also applied another row's attribute would make that later row fail, as nothing would be
        // left to change.
        ASSERT_TRUE(undo.Redo());
        EXPECT_EQ(state(), after);
    }
}

TEST_F(SkeletonCommandsTest, a_rename_to_any_levels_name_in_any_case_is_refused)
{
    // "WALK" clashes with the drawing level Walk and "rig" with the skeleton's own name Rig; both
    // differ from them only in case.
    for (const char* name : {"WALK", "rig"}) {
        // Declared before the data and the command, so the string that m_newName points to
        // outlives both.
        const UT_String text(name);
        SkeletonData data;
        data.m_newName = &text;
        DC_UpdateSkeletonCommand rename = Make(DC_UpdateSkeletonCommand::eRename, data);
        EXPECT_EQ(rename.Execute(), nullptr) << name;
    }
    const UT_String text("Puppet");
    SkeletonData data;
    data.m_newName = &text;
    DC_UpdateSkeletonCommand rename = Make(DC_UpdateSkeletonCommand::eRename, data);
    std::unique_ptr<UT_Command> undo(rename.Execute());
    EXPECT_EQ(skeleton->GetLevelName(), UT_String("Puppet"));
    // Running the reverse restores the old name and returns the next command in turn, which the
    // test also has to own.
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(skeleton->GetLevelName(), UT_String("Rig"));
}

TEST_F(SkeletonCommandsTest, resting_position_reaches_only_the_skeletons_descendants)
{
    // With no bone below the skeleton there is nothing to reset, so no undo command is returned.
    EXPECT_EQ(DC_UpdateSkeletonCommand::copyRestingPositionAllFramesAndReturnUndoCommand(project.get(),
                                                                                         skeleton->GetLevelId()),
              nullptr)
        << "no bones";
    AS_BoneLevelObj* arm = AddBone("Arm", skeleton->GetLevelId());
    AS_BoneLevelObj* hand = AddBone("Hand", arm->GetLevelId());
    // Under the drawing after the skeleton: later in the order, no descendant.
    AS_BoneLevelObj* stray = AddBone("Stray", SceneTests::LevelNamed(*scene, "Walk")->GetLevelId());
    // Two conditions the test relies on: Hand is a descendant two steps down, and Stray comes
    // later in the order than Hand. Choosing bones by position alone, without asking for ancestry,
    // would therefore reach Stray too.
    ASSERT_TRUE(order->IsAncestorOf(Node(skeleton->GetLevelId()), Node(hand->GetLevelId())));
    ASSERT_GT(Node(stray->GetLevelId()), Node(hand->GetLevelId()));

    std::unique_ptr<UT_ComplexCommand> undo(
        DC_UpdateSkeletonCommand::copyRestingPositionAllFramesAndReturnUndoCommand(project.get(),
                                                                                   skeleton->GetLevelId()));
    ASSERT_TRUE(undo);
    // The key of 45 at frame 3 becomes 0 on both descendants, while Stray keeps its 45.
    EXPECT_EQ(arm->GetCommon()->GetRotationAngle()->ValueAt(3), 0.0);
    EXPECT_EQ(hand->GetCommon()->GetRotationAngle()->ValueAt(3), 0.0);
    EXPECT_EQ(stray->GetCommon()->GetRotationAngle()->ValueAt(3), 45.0);
    // The bones were changed together, so one Execute() of the combined command brings both back
    // to 45.
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(arm->GetCommon()->GetRotationAngle()->ValueAt(3), 45.0);
    EXPECT_EQ(hand->GetCommon()->GetRotationAngle()->ValueAt(3), 45.0);
}

namespace {

class CreateSkeletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=0\nvector Walk < Move: A B\n");
        scene = project->GetCurrentDopeSheet();
        order = scene->GetSPCompositionOrder();
    }
    // Gives the visible index, which is how the create command is told its position. Node() gives
    // the order index used for parents and ancestry; the two are not interchangeable.
    AS_COVisIdx Visible(const char* name) const
    {
        return order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, SceneTests::LevelNamed(*scene, name)->GetLevelId());
    }
    int Node(const char* name) const
    {
        return order->GetIdxFromLevelId(SceneTests::LevelNamed(*scene, name)->GetLevelId());
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
};

} // namespace

TEST_F(CreateSkeletonTest, one_skeleton_makes_three_levels_and_one_undo_removes_them)
{
    // Taken before the command, so that undo is checked against the whole project and not just the
    // three new levels.
    const std::string before = SceneTests::Digest(*project);
    SceneTests::NotificationRecorder heard(*project);
    DC_CreateSkeletonCommand create(project.get(), true, UT_String("Rig"), 1, 0, Visible("Move"), 0, scene->GetId());
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    ASSERT_TRUE(undo.ExecuteBorrowed(create, UT_String("Add an Element")));
    AS_DopeSheetLevelObj* rig = SceneTests::LevelNamed(*scene, "Rig");
    AS_DopeSheetLevelObj* bones = SceneTests::LevelNamed(*scene, "Bone Group");
    AS_DopeSheetLevelObj* skin = SceneTests::LevelNamed(*scene, "Skin Group");
    // Stops here if a level is missing, because the Node() calls below dereference the lookup by
    // name.
    ASSERT_TRUE(rig && bones && skin);
    EXPECT_EQ(rig->GetLevelType(), eSkeletonLevel);
    EXPECT_EQ(order->GetParentIdx(Node("Bone Group")), Node("Rig"));
    EXPECT_EQ(order->GetParentIdx(Node("Skin Group")), Node("Rig"));
    // The order of the two groups matters: bones come before skin.
    EXPECT_LT(Node("Bone Group"), Node("Skin Group"));
    EXPECT_TRUE(order->IsSceneVisible(Node("Bone Group")));
    EXPECT_TRUE(order->IsSceneVisible(Node("Skin Group")));
    ASSERT_FALSE(heard.Kinds().empty());
    // Only the last notice is checked. Others may come before it, but the one announcing the
    // created levels closes the sequence.
    EXPECT_EQ(heard.Kinds().back(), AS_DopeSheetUpdateData::eLevelsCreated);

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(SceneTests::Digest(*project), before);
    ASSERT_TRUE(undo.Redo());
    EXPECT_NE(SceneTests::LevelNamed(*scene, "Skin Group"), nullptr);
}

TEST_F(CreateSkeletonTest, beside_a_level_under_a_parameter_group_it_goes_after_and_under_it)
{
    AS_DopeSheetLevelObj* group = AS_DopeSheetLevelObjFactory::_instance.CreateGroup(
        eParameterGroupLevel, AS_ParamGroupLevel::eSkinGroup, UT_String("Params"), scene->GetNextLevelId());
    ASSERT_NE(group, nullptr);
    scene->AddLevel(group);
    // Puts Walk under the parameter group, which is the situation being tested: its parent is no
    // ordinary level.
    order->ChangeParent(Node("Walk"), order->GetIdxFromLevelId(group->GetLevelId()));
    DC_CreateSkeletonCommand create(project.get(), false, UT_String("Rig"), 1, 0, Visible("Walk"), 0, scene->GetId());
    std::unique_ptr<UT_Command> undo(create.Execute());
    ASSERT_TRUE(undo);
    // The new skeleton becomes a child of Walk itself and not another child of the group.
    EXPECT_EQ(order->GetParentIdx(Node("Rig")), Node("Walk"));
}

TEST_F(CreateSkeletonTest, a_name_that_cannot_be_made_unique_leaves_nothing_behind)
{
    RecordingMessageHandler messages;
    const std::string before = SceneTests::Digest(*project);
    // Asks for two skeletons. The digest comparison below would also reveal a level that was added
    // before the command gave up.
    DC_CreateSkeletonCommand create(project.get(), true, UT_String(), 2, 0, Visible("Move"), 0, scene->GetId());
    EXPECT_EQ(create.Execute(), nullptr);
    EXPECT_EQ(SceneTests::Digest(*project), before);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Looks for the message code only, so the rest of the text can be reworded without breaking
    // the test.
    EXPECT_NE(messages.shown[0].text.utf8().find("[E1174]"), std::string::npos);
}
