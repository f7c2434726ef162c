/*
 * Exercises the SP_Keyframe functions on small projects built from a text description, and
 * compares the resulting keys as compact "frame=value" text. Some tests edit a loose curve; the
 * others edit a peg or bone in the scene, whose keys are stored relative to its first keyframe.
 * Where a call hands back a command group, the edit is already done and the group undoes it, which
 * is checked by executing the group and comparing project digests or keys. SetConstantInterval
 * works the other way round, appending forward updates to a group the caller supplies. Build has
 * to run before the fixture's other helpers, because they read the scene it sets.
 */
#include "GUI/ScenePlanning/SP_Keyframe.h"

#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Rounds each value to three decimals so that interpolation noise does not break a text
// comparison. Adding 0.0 turns a negative zero into a plain one: -0.0001 rounds to -0, which would
// print as "-0", but prints as "0" after the addition.
std::string KeyText(CFunctionBase const* function)
{
    std::ostringstream out;
    for (auto const& point : function->GetPointList()) {
        // The write position is still 0 before the first point, so the text gets no leading space
        // and a curve without points gives "".
        if (out.tellp() > 0)
            out << ' ';
        out << point->GetFrame() << '=' << std::round(point->GetValue() * 1000.0) / 1000.0 + 0.0;
    }
    return out.str();
}

// Prints only x of each position, so the path tests put their differences in x. A "T" after the
// value marks a point that is locked in time.
std::string PathText(C3DFunction const* path)
{
    std::ostringstream out;
    for (auto const& point : path->GetPointList()) {
        if (out.tellp() > 0)
            out << ' ';
        out << point->GetFrame() << '=' << point->x << (point->GetLockedInTime() ? "T" : "");
    }
    return out.str();
}

// A project made from the description, current, with the global cell
// iterator over its scene.
class KeyframeTest : public ::testing::Test
{
protected:
    // Loops call this once per case, and the assignment destroys the project of the case before.
    // Such loops therefore put s_pAS back to previous at the end of each pass; otherwise the next
    // Build would save a pointer to a destroyed project as the one to restore.
    void Build(const std::string& description)
    {
        project = SceneTests::BuildProject(description);
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = project.get();
    }
    void TearDown() override
    {
        // Without a Build, s_pAS was not touched and previous is still null, so there is nothing
        // to restore.
        if (project)
            CAnimationSetObj::s_pAS = previous;
        // The iterator is global and outlives the test. It is detached here, while the project
        // member is still alive, because the fixture destroys the project only after TearDown.
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    }
    AS_DopeSheetLevelObj* Level(const char* name) { return SceneTests::LevelNamed(*scene, name); }
    AS_PegLevelBase* Peg(const char* name) { return dynamic_cast<AS_PegLevelBase*>(Level(name)); }
    int Index(const char* name) { return scene->GetSPCompositionOrder()->GetIdxFromLevelId(Level(name)->GetLevelId()); }
    // Sets the scene frames the peg's keys cover: first 10 with duration 5 means frames 10 to 14,
    // and a key stored at 0 then lies on scene frame 10.
    void Span(const char* name, int first, int duration)
    {
        Peg(name)->SetFirstkeyframe(first);
        Peg(name)->SetKeyframeDuration(duration);
    }
    // The group, executed, must give back the digest from before the call.
    void ExpectGroupReverses(UT_ComplexCommand* group, std::string const& before)
    {
        ASSERT_NE(group, nullptr);
        // Takes ownership of the group, so callers must not use or delete it afterwards. Executing
        // it yields a further command, which is held only so that it is freed.
        std::unique_ptr<UT_ComplexCommand> owned(group);
        std::unique_ptr<UT_Command> redo(owned->Execute());
        EXPECT_EQ(SceneTests::Digest(*project), before) << "the group holds the reverses";
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    CAnimationSetObj* previous = nullptr;
};

} // namespace

// A hold is a key one frame beside the new one that carries the neighbouring key's value, so the
// curve stays flat up to it. With keys 0=0 and 6=60 and a new key at 3, the key takes the
// interpolated 30, the left hold is 2=0 and the right hold 4=60. When the neighbour is only one
// frame away, the hold's place is already taken by that neighbour, so no key is added.
TEST_F(KeyframeTest, hold_keys_are_added_only_past_a_one_frame_gap)
{
    struct Case
    {
        const char* name;
        const char* keys;
        int frame;
        bool left;
        bool right;
        const char* expected;
    };
    const Case cases[] = {
        {"next key at t + 1: no right hold", "rot 0=0 3=30", 2, false, true, "0=0 2=20 3=30"},
        {"next key at t + 2: a right hold", "rot 0=0 4=40", 2, false, true, "0=0 2=20 3=40 4=40"},
        {"previous key at t - 1: no left hold", "rot 1=10 4=40", 2, true, false, "1=10 2=20 4=40"},
        {"previous key at t - 2: a left hold", "rot 0=0 4=40", 2, true, false, "0=0 1=0 2=20 4=40"},
        {"both sides", "rot 0=0 6=60", 3, true, true, "0=0 2=0 3=30 4=60 6=60"},
        {"on an existing key", "rot 0=0 3=30 6=60", 3, true, true, "0=0 2=0 3=30 4=60 6=60"},
        {"the last key has no right side", "rot 0=0 3=30", 3, false, true, "0=0 3=30"},
    };
    for (Case const& c : cases) {
        Build(std::string("scene Main\npeg P: ") + c.keys + "\n");
        // The edit runs on a duplicate, which shows that AddKeyframeToFunction works on a curve
        // that is not installed in any level.
        std::unique_ptr<CFunctionBase> copy = Peg("P")->GetPegRotationAngle()->Duplicate(true);
        SP_Keyframe::AddKeyframeToFunction(copy.get(), c.frame, c.left, c.right, false);
        EXPECT_EQ(KeyText(copy.get()), c.expected) << c.name;
        // Puts the global pointer back before the next pass replaces the project it points to.
        CAnimationSetObj::s_pAS = previous;
    }
}

// The same hold rule for a 3D path: between x 0 at frame 0 and x 60 at frame 6, the new point at 3
// takes 30, and the holds at 2 and 4 copy the neighbours' positions. The three added points come
// out locked in time, like the two they were made from.
TEST_F(KeyframeTest, a_path_key_holds_the_neighbours_positions)
{
    Build("scene Main\npeg P: rot 0=0\n");
    auto path = std::make_unique<CCatmullCurve>(C3DPoint(), Peg("P")->GetPegVelocityBox());
    for (auto const& [frame, x] : {std::pair{0.0, 0.0f}, {6.0, 60.0f}}) {
        short number = 0;
        path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
    }
    SP_Keyframe::AddKeyframeToFunction(path.get(), 3, true, true, false);
    EXPECT_EQ(PathText(path.get()), "0=0T 2=0T 3=30T 4=60T 6=60T");
}

// The peg covers frames 10 to 19, so frame 6 lies four frames before its start. The start moves to
// 6 and the stored keys shift by 4 to stay on their scene frames: 0 becomes 4 and 9 becomes 13,
// while the new key sits at 0.
TEST_F(KeyframeTest, adding_before_the_first_keyframe_moves_the_range_start)
{
    Build("scene Main\npeg P: rot 0=5 9=5\n");
    Span("P", 10, 10);
    const std::string before = SceneTests::Digest(*project);
    // The fifth flag is the one that selects rotation here; the next test sets the sixth instead
    // and gets both scale channels. The order is easy to mix up, as the flags are all plain bools.
    UT_ComplexCommand* group =
        SP_Keyframe::AddKeyFrame(6, Index("P"), true, false, false, false, true, false, false, false, false, false);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Peg("P")->GetFirstKeyframe(), 6);
    EXPECT_EQ(KeyText(Peg("P")->GetPegRotationAngle()), "0=5 4=5 13=5") << "the new key at relative 0";
    ExpectGroupReverses(group, before);
}

// Both ends of the range count, so 3 to 5 gives keys on 3, 4 and 5. One flag keys the east-west
// and north-south scale together, and rotation must stay as it was although it has keys in the
// same range.
TEST_F(KeyframeTest, keys_over_a_range_land_on_every_frame_of_the_chosen_channels)
{
    Build("scene Main\npeg P: rot 0=0 9=90 sew 0=1 9=1 sns 0=1 9=1 skew 0=0 9=0\n");
    Span("P", 0, 10);
    const std::string before = SceneTests::Digest(*project);
    UT_ComplexCommand* group =
        SP_Keyframe::AddKeyFrame(3, 5, Index("P"), true, false, false, false, false, true, false, false, false, false);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(KeyText(Peg("P")->GetPegScaleEW()), "0=1 3=1 4=1 5=1 9=1");
    EXPECT_EQ(KeyText(Peg("P")->GetPegScaleNS()), "0=1 3=1 4=1 5=1 9=1");
    EXPECT_EQ(KeyText(Peg("P")->GetPegRotationAngle()), "0=0 9=90") << "rotation was not asked for";
    ExpectGroupReverses(group, before);
}

// The first flag is off, so no key is asked for on the frame itself, only on its two sides. The
// single key at frame 10 has no neighbour either way, so nothing can be added and the result is
// null rather than an empty group.
TEST_F(KeyframeTest, the_both_sides_command_without_keys_around_the_frame_does_nothing)
{
    Build("scene Main\npeg P: rot 0=0\n");
    Span("P", 10, 1);
    const std::string before = SceneTests::Digest(*project);
    EXPECT_EQ(SP_Keyframe::AddKeyFrame(10, Index("P"), false, true, true, true, true, true, true, true, true, false),
              nullptr);
    EXPECT_EQ(SceneTests::Digest(*project), before);
    // An index beyond the composition order finds no level and also gives null, even with the
    // channels switched on.
    EXPECT_EQ(
        SP_Keyframe::AddKeyFrame(3, 3, Index("P") + 100, true, true, true, true, true, true, true, true, true, false),
        nullptr)
        << "no level";
}

// After a deletion the range runs from the first remaining key to the last, so its duration is
// their distance plus one. Deleting the key at 0 from 0, 4 and 9 leaves 4 and 9: the start becomes
// 4, the keys are stored as 0 and 5, and the duration is 9 - 4 + 1 = 6.
TEST_F(KeyframeTest, deleting_keys_keeps_the_range_on_the_remaining_keys)
{
    struct Case
    {
        const char* name;
        int firstFrame;
        int lastFrame;
        const char* rotation;
        int first;
        int duration;
    };
    const Case cases[] = {
        {"every key: the range (0, 0)", 0, 9, "", 0, 0},
        {"the first key: re-based on the next and shifted", 0, 0, "0=40 5=90", 4, 6},
        {"the last key: the range ends on the one before", 9, 9, "0=0 4=40", 0, 5},
        {"an inner key: the range stays", 4, 4, "0=0 9=90", 0, 10},
    };
    for (Case const& c : cases) {
        Build("scene Main\npeg P: rot 0=0 4=40 9=90\n");
        Span("P", 0, 10);
        const std::string before = SceneTests::Digest(*project);
        // Created after Build and Span so that it hears the deletion and not the setup. It also
        // goes out of scope before the next pass replaces the project.
        SceneTests::NotificationRecorder heard(*project);
        UT_ComplexCommand* group =
            SP_Keyframe::DeleteKeyframe(c.firstFrame, c.lastFrame, Index("P"), true, true, true, true, true, true);
        ASSERT_NE(group, nullptr) << c.name;
        EXPECT_EQ(KeyText(Peg("P")->GetPegRotationAngle()), c.rotation) << c.name;
        EXPECT_EQ(Peg("P")->GetFirstKeyframe(), c.first) << c.name;
        EXPECT_EQ(Peg("P")->GetKeyframeDuration(), c.duration) << c.name;
        // Guards the back() call below, which needs at least one entry. The last kind must be read
        // before the group is executed, since the undo may announce changes of its own.
        ASSERT_FALSE(heard.Kinds().empty());
        EXPECT_EQ(heard.Kinds().back(), int(AS_DopeSheetUpdateData::ePegChanged)) << c.name;
        ExpectGroupReverses(group, before);
        CAnimationSetObj::s_pAS = previous;
    }
}

// The range covers frames 10 to 14. Frame 3 lies before it, and 15 is the first frame after it, so
// the second call checks the exact upper limit.
TEST_F(KeyframeTest, deleting_outside_the_range_returns_nothing)
{
    Build("scene Main\npeg P: rot 0=0 4=40\n");
    Span("P", 10, 5);
    EXPECT_EQ(SP_Keyframe::DeleteKeyframe(3, Index("P"), true, true, true, true, true, true), nullptr);
    EXPECT_EQ(SP_Keyframe::DeleteKeyframe(15, 20, Index("P"), true, true, true, true, true, true), nullptr);
}

// Levelling walks away from the chosen key. Keys with the same value are removed, and the first
// one that differs takes the chosen value and ends the walk. From 2=10 to the right, 4=10 and 6=10
// go, 8=20 becomes 8=10, and 9=30 is not reached. The curve's first and last keys survive even
// when they are equal, as 6=10 does in the second case.
TEST_F(KeyframeTest, levelling_removes_runs_of_equal_keys_but_never_an_end_key)
{
    struct Case
    {
        const char* name;
        const char* keys;
        int frame;
        bool left;
        bool right;
        const char* expected;
    };
    // In the last case there is no key at 4, so one is made first with the interpolated value 40.
    // Both neighbours then differ from it and are set to 40.
    const Case cases[] = {
        {"right: the run goes, the differing key takes the value", "rot 0=0 2=10 4=10 6=10 8=20 9=30", 2, false, true,
         "0=0 2=10 8=10 9=30"},
        {"right: the last key ends the walk", "rot 0=0 2=10 4=10 6=10", 2, false, true, "0=0 2=10 6=10"},
        {"left: the run goes, the differing key takes the value", "rot 0=5 2=0 4=10 6=10 8=10", 8, true, false,
         "0=5 2=10 8=10"},
        {"left: the first key ends the walk", "rot 0=10 3=10 6=10", 6, true, false, "0=10 6=10"},
        {"a new key in the middle", "rot 0=0 8=80", 4, true, true, "0=40 4=40 8=40"},
    };
    for (Case const& c : cases) {
        Build(std::string("scene Main\npeg P: ") + c.keys + "\n");
        std::unique_ptr<CFunctionBase> copy = Peg("P")->GetPegRotationAngle()->Duplicate(true);
        SP_Keyframe::UniformKeyframeToFunction(copy.get(), c.frame, c.left, c.right);
        EXPECT_EQ(KeyText(copy.get()), c.expected) << c.name;
        CAnimationSetObj::s_pAS = previous;
    }
}

// On a path, the lock decides what happens to the first differing point: an unlocked one is
// removed, a locked one is moved. Either way the walk ends there.
TEST_F(KeyframeTest, levelling_a_path_removes_a_loose_differing_point_and_stops)
{
    Build("scene Main\npeg P: rot 0=0\n");
    auto path = std::make_unique<CCatmullCurve>(C3DPoint(), Peg("P")->GetPegVelocityBox());
    const std::tuple<double, float, bool> points[] = {{0.0, 0.0f, true},   {2.0, 10.0f, true}, {4.0, 10.0f, true},
                                                      {6.0, 30.0f, false}, {8.0, 40.0f, true}, {9.0, 50.0f, true}};
    for (auto const& [frame, x, locked] : points) {
        short number = 0;
        path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, locked, false, 0.0);
    }
    // Point 4 equals the chosen 10 and goes; point 6 differs and is unlocked, so it goes too, and
    // 8=40 stays untouched.
    SP_Keyframe::UniformKeyframeTo3DFunction(path.get(), 2, false, true);
    EXPECT_EQ(PathText(path.get()), "0=0T 2=10T 8=40T 9=50T");
    // With 4 and 6 gone, the next point is 8, which is locked. It therefore stays and its x
    // changes from 40 to 10.
    SP_Keyframe::UniformKeyframeTo3DFunction(path.get(), 2, false, true);
    EXPECT_EQ(PathText(path.get()), "0=0T 2=10T 8=10T 9=50T") << "a locked point is moved";
}

// Skew has no flag of its own in this call. It follows only when the position, rotation and scale
// flags are all on, so the pass without scale must leave skew at 9=45.
TEST_F(KeyframeTest, uniform_keyframe_levels_skew_only_with_every_channel)
{
    for (bool scale : {false, true}) {
        Build("scene Main\npeg P: rot 0=0 9=90 skew 0=0 9=45 sew 0=1 9=2 sns 0=1 9=2\n");
        Span("P", 0, 10);
        short number = 0;
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), Peg("P")->GetPegVelocityBox());
        path->AddPoint(false, C3DPoint(0, 0, 0), 0.0, number, true, false, 0.0);
        path->AddPoint(false, C3DPoint(90, 0, 0), 9.0, number, true, false, 0.0);
        // Installed before the digest is taken, so the undo check also covers the path.
        Peg("P")->SetPegMotionPath(std::move(path));
        const std::string before = SceneTests::Digest(*project);
        // Frame 0 is the first key and only the right side is levelled, so the value at 0 is
        // carried to the key at 9: rotation 90 becomes 0.
        UT_ComplexCommand* group = SP_Keyframe::UniformKeyframe(0, Index("P"), false, true, true, true, scale);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(KeyText(Peg("P")->GetPegRotationAngle()), "0=0 9=0");
        EXPECT_EQ(KeyText(Peg("P")->GetPegSkewingAngle()), scale ? "0=0 9=0" : "0=0 9=45")
            << (scale ? "every channel: skew levelled" : "without scale: skew untouched");
        ExpectGroupReverses(group, before);
        CAnimationSetObj::s_pAS = previous;
    }
}

// Frame 12 lies past the range 0 to 9. Frame 0 is inside it, but with only the left side asked for
// there is no earlier key to level.
TEST_F(KeyframeTest, uniform_keyframe_outside_the_range_or_without_sides_returns_nothing)
{
    Build("scene Main\npeg P: rot 0=0 9=90\n");
    Span("P", 0, 10);
    EXPECT_EQ(SP_Keyframe::UniformKeyframe(12, Index("P"), true, true, true, true, true), nullptr);
    EXPECT_EQ(SP_Keyframe::UniformKeyframe(0, Index("P"), true, false, true, true, true), nullptr)
        << "nothing before the first keyframe";
}

// Frame 6 falls between the keys at 4 and 9. The key that opens that interval, point 1, becomes
// constant, and point 0 keeps its interpolation.
TEST_F(KeyframeTest, set_constant_interval_appends_forward_updates_and_skips_negative_frames)
{
    Build("scene Main\npeg P: rot 0=0 4=40 9=90\n");
    Span("P", 0, 10);
    UT_ComplexCommand group;
    SP_Keyframe::SetConstantInterval(Peg("P"), -1, true, true, true, true, true, &group);
    EXPECT_TRUE(group.IsEmpty()) << "a negative frame changes nothing";
    const std::string before = SceneTests::Digest(*project);
    SP_Keyframe::SetConstantInterval(Peg("P"), 6, true, false, true, false, false, &group);
    // A single command is expected because only one channel is selected. The project must not
    // change until the caller executes the group.
    ASSERT_EQ(group.GetCommandCount(), 1u);
    EXPECT_EQ(SceneTests::Digest(*project), before) << "appended, not executed";
    std::unique_ptr<UT_Command> reverse(group.Execute());
    EXPECT_TRUE(Peg("P")->GetPegRotationAngle()->GetPointList()[1]->IsConstant());
    EXPECT_FALSE(Peg("P")->GetPegRotationAngle()->GetPointList()[0]->IsConstant());
    // Executing the reverse must bring back the digest taken before the group ran.
    std::unique_ptr<UT_Command> again(reverse->Execute());
    EXPECT_EQ(SceneTests::Digest(*project), before);
}

// Only the two positions and the length have kinds of their own. Rotation, no function and a
// scale, which is no bone channel here, all end in 28.
TEST(KeyframeBoneKinds, bone_function_types_map_to_update_kinds)
{
    const std::pair<enSPFunctionType, int> cases[] = {
        {eSPFunctionBonePositionX, 30}, {eSPFunctionBonePositionY, 31}, {eSPFunctionBoneLength, 29},
        {eSPFunctionRotation, 28},      {eSPFunctionNone, 28},          {eSPFunctionScaleEW, 28},
    };
    for (auto const& [type, kind] : cases)
        EXPECT_EQ(SP_Keyframe::ConvertBoneFunctionTypeToComandType(type), kind) << int(type);
    // Ties the literal 30 in the table to the command's enum, so renumbering the enum is noticed.
    EXPECT_EQ(int(DC_UpdateBoneCommand::ePositionXFunction), 30);
}

// The bone forms take a map from function type to a curve instead of channel flags. The map holds
// plain pointers, and the test's unique_ptrs keep owning the curves, so they must outlive the
// calls.
TEST_F(KeyframeTest, the_bone_forms_key_and_delete_through_the_map_and_announce_key_frame_changes)
{
    Build("scene Main\nvector Skin: A\n");
    AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String("Arm"), scene->GetNextLevelId(), 10);
    ASSERT_TRUE(scene->AddLevel(bone));
    bone->SetFirstkeyframe(0);
    bone->SetKeyframeDuration(10);
    AS_CommonBoneLevel& common = *bone->GetCommon();
    ASSERT_NE(common.GetRotationAngle(), nullptr);
    common.GetRotationAngle()->AddPoint(true, false, 0.0, 0.0, true);
    common.GetRotationAngle()->AddPoint(true, false, 9.0, 90.0, true);
    const int index = scene->GetSPCompositionOrder()->GetIdxFromLevelId(bone->GetLevelId());

    // The caller's working copies: rotation and length.
    std::unique_ptr<CFunctionBase> rotation = common.GetRotationAngle()->Duplicate(true);
    std::unique_ptr<CFunctionBase> length = common.GetLength()->Duplicate(true);
    SP_Keyframe::FunctionMap functions{{eSPFunctionRotation, rotation.get()}, {eSPFunctionBoneLength, length.get()}};
    SceneTests::NotificationRecorder heard(*project);
    UT_ComplexCommand* group = SP_Keyframe::AddKeyFrame(4, index, true, false, false, functions, false);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(KeyText(common.GetRotationAngle()), "0=0 4=40 9=90") << "installed in the bone";
    // The bone's default length is not written into the test. substr(2) drops a one-digit frame
    // and its "=", so the check demands a key at frame 4 whose value matches the working copy's.
    EXPECT_EQ(KeyText(common.GetLength()), "4=" + KeyText(length.get()).substr(2)) << "the length keyed too";
    ASSERT_FALSE(heard.Kinds().empty());
    // Bones announce key frame changes, while the peg deletion above ends with ePegChanged.
    EXPECT_EQ(heard.Kinds().back(), int(AS_DopeSheetUpdateData::eKeyframesChanged));
    {
        std::unique_ptr<UT_ComplexCommand> owned(group);
        std::unique_ptr<UT_Command> redo(owned->Execute());
    }
    EXPECT_EQ(KeyText(common.GetRotationAngle()), "0=0 9=90") << "the group holds the reverses";

    // A fresh copy of the restored curve, with keys at 0 and 9 only.
    std::unique_ptr<CFunctionBase> keyed = common.GetRotationAngle()->Duplicate(true);
    SP_Keyframe::FunctionMap onlyRotation{{eSPFunctionRotation, keyed.get()}};
    UT_ComplexCommand* deletion = SP_Keyframe::DeleteKeyframe(0, index, onlyRotation);
    ASSERT_NE(deletion, nullptr);
    // The remaining key moves from relative frame 9 to 0 while the bone's start moves from 0 to 9,
    // so it stays on the same scene frame.
    EXPECT_EQ(KeyText(common.GetRotationAngle()), "0=90");
    EXPECT_EQ(bone->GetFirstKeyframe(), 9) << "re-based on the remaining key";
    std::unique_ptr<UT_ComplexCommand> owned(deletion);
    std::unique_ptr<UT_Command> redo(owned->Execute());
    EXPECT_EQ(bone->GetFirstKeyframe(), 0);
    EXPECT_EQ(KeyText(common.GetRotationAngle()), "0=0 9=90");
}
