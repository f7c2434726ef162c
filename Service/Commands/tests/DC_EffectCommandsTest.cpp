/*
 * Runs the effect commands on a small project and checks the levels, curves and notices that
 * result. The fixture builds a peg with one drawing beneath it; the tests add effect levels or let
 * the commands create them. A command goes either to the project's undo manager, which then steps
 * through Undo and Redo, or is run directly, and then the test owns the reverse command that
 * Execute returns. Undo is judged by comparing copied curve keys or a text digest of the project
 * taken before the run, so those snapshots must come first. The recorders likewise have to exist
 * before the command whose notices they collect.
 */
#include "Service/Commands/DC_EffectCommands.h"

#include "Service/Commands/DC_ApplicationInterface.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stands in for the application: records the settings notices.
class SettingsRecorder : public DC_ApplicationInterface
{
public:
    // Whatever was installed before is kept and put back by the destructor, so a recorder acts
    // only within its own scope. Nested recorders would have to go in reverse order of creation,
    // or the wrong one would stay installed.
    SettingsRecorder() { m_previous = Install(this); }
    ~SettingsRecorder() override { Install(m_previous); }
    // An empty pointer means that no wait cursor is shown; the commands have to run without one.
    std::unique_ptr<WaitCursor> SetWaitCursor() override { return nullptr; }
    void UpdateSettingsObservers(SPO_SettingsMgr* settings, int kind) override
    {
        // The settings pointer is stored and later compared but never followed, which is what lets
        // the fixture pass a made-up address.
        heard.emplace_back(settings, kind);
    }

    std::vector<std::pair<SPO_SettingsMgr*, int>> heard;

private:
    DC_ApplicationInterface* m_previous = nullptr;
};

using Keys = std::vector<std::pair<double, double>>;

// Copies a curve's points out as frame and value pairs in list order. The copy stays valid when a
// command alters the curve or puts another object in its place. Two different curve objects with
// equal keys compare equal, so tests that care which object a channel holds compare pointers
// instead.
Keys KeysOf(const CFunctionBase& f)
{
    Keys keys;
    for (const auto& point : f.GetPointList())
        keys.emplace_back(point->GetFrame(), point->GetValue());
    return keys;
}

class EffectCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Walk is placed under Move, and the tests on creating effects depend on it: they expect a
        // new effect to find Move as the parent of Walk.
        project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=0\nvector Walk < Move: A B\n");
        // The scene and its order are borrowed from the project and stay usable only while the
        // project lives.
        scene = project->GetCurrentDopeSheet();
        order = scene->GetSPCompositionOrder();
    }
    // An effect level of the kind, added to the scene, starting at a frame.
    AS_EffectLevel* AddEffect(FX_Factory::FXType type, const char* name, int start = 0)
    {
        // The id is drawn from the scene before the level is built, and the start frame is set
        // before the level joins the scene. The returned pointer is for looking at the level; the
        // tests never delete it.
        auto* level = AS_EffectLevel::BuildLevel(UT_String(name), scene->GetNextLevelId(),
                                                 FX_Factory::GetInstance()->BuildEffect(type));
        level->SetStartFrame(start);
        scene->AddLevel(level);
        return level;
    }
    FX_ColorTransform* Transform(AS_EffectLevel* level) const
    {
        // Gives null for an effect of another kind, and the callers use the result unchecked, so
        // pass it only levels made with eColorTransform.
        return dynamic_cast<FX_ColorTransform*>(level->GetEffect());
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    AS_COVisIdx Visible(const char* name) const
    {
        // The create commands take a position among the visible levels, not a level id. Such a
        // position can change whenever levels are added or moved, so it is fetched at the moment a
        // command is built and not kept.
        return order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, SceneTests::LevelNamed(*scene, name)->GetLevelId());
    }
    // Looks the position up afresh on each call. Positions shift as levels come and go, so the
    // tests compare two fresh lookups, such as a parent index with Node("Move"), and never a
    // stored number.
    int Node(DopeSheetLevelId id) const { return order->GetIdxFromLevelId(id); }
    // The name must exist, because the found level is used without a check. Tests on created
    // levels therefore assert that the level is there first.
    int Node(const char* name) const { return Node(SceneTests::LevelNamed(*scene, name)->GetLevelId()); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
    // Only its address travels with the commands.
    SPO_SettingsMgr* const settings = reinterpret_cast<SPO_SettingsMgr*>(0x5e77);
};

} // namespace

TEST_F(EffectCommandsTest, key_frames_are_added_and_removed_with_undo_and_both_notices)
{
    // Both recorders are set up before the commands run; one hears the application's settings
    // notices, the other the project's scene notices.
    SettingsRecorder application;
    SceneTests::NotificationRecorder heard(*project);
    AS_EffectLevel* ct = AddEffect(FX_Factory::eColorTransform, "Tint", 5);
    AS_EffectLevel* blur = AddEffect(FX_Factory::eBlur, "Soft");
    // Drops whatever adding the two levels announced, so that the counts below cover the commands
    // alone.
    heard.Clear();

    // The frame counts from the start of the level. Tint starts at 5, so key 7 on its curves is
    // scene frame 12, the number that the level itself is asked about below.
    DC_AddColorTransformPointCommand add(project.get(), settings, ct->GetLevelId(), 7, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(add, UT_String("Add CT KeyFrame")));
    // One command puts the key on all the channels. A new curve has keys at 0 and 19, so a key at
    // 7 lands between them as point number 1.
    for (int c = 0; c < FX_ColorTransform::eChannelCount; ++c)
        EXPECT_EQ(Transform(ct)->GetChannel(c)->GetKeyPointNumber(7), 1) << c;
    EXPECT_TRUE(ct->IsKeyFrame(12)) << "counted from the level's start";
    ASSERT_TRUE(Undo().Undo());
    EXPECT_FALSE(Transform(ct)->IsKeyFrame(7));
    ASSERT_TRUE(Undo().Redo());
    EXPECT_TRUE(Transform(ct)->IsKeyFrame(7));

    DC_AddEffectKeyFrameCommand addBlur(project.get(), settings, blur->GetLevelId(), 4, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(addBlur, UT_String("Add Blur effect keyframe")));
    EXPECT_TRUE(blur->GetEffect()->IsKeyFrame(4));
    DC_DeleteEffectKeyFrameCommand removeBlur(project.get(), settings, blur->GetLevelId(), 4, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(removeBlur, UT_String("Remove Blur effect keyframe")));
    EXPECT_FALSE(blur->GetEffect()->IsKeyFrame(4));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(blur->GetEffect()->IsKeyFrame(4));

    // Each run, undo and redo told the settings (kind 0: redraw) and the
    // scene (kind 39).
    EXPECT_EQ(application.heard.size(), 6u);
    // The six are the add, undo and redo of Tint's key, then the add, the removal and the undo of
    // that removal on Soft.
    for (const auto& [to, kind] : application.heard) {
        EXPECT_EQ(to, settings);
        EXPECT_EQ(kind, 0);
    }
    EXPECT_EQ(heard.Kinds(), std::vector<int>(6, AS_DopeSheetUpdateData::eEffectKeyChanged));
    // The first notice after the clear belongs to the first command, so it has to name Tint and
    // not Soft.
    EXPECT_EQ(heard.Seen().front().subject, AS_DopeSheetUpdateData::eEffectSubject);
    EXPECT_EQ(heard.Seen().front().level, "Tint");
}

TEST_F(EffectCommandsTest, deleting_a_missing_key_gives_null_and_adding_on_a_key_keeps_it)
{
    AS_EffectLevel* ct = AddEffect(FX_Factory::eColorTransform, "Tint");
    DC_DeleteColorTransformPointCommand missing(project.get(), settings, ct->GetLevelId(), 8, scene->GetId());
    // With no key at 8 there is nothing to remove, and the null result says that there is nothing
    // to undo either. The general effect command below is held to the same rule.
    EXPECT_EQ(missing.Execute(), nullptr);
    AS_EffectLevel* shake = AddEffect(FX_Factory::eShake, "Quake");
    DC_DeleteEffectKeyFrameCommand none(project.get(), settings, shake->GetLevelId(), 8, scene->GetId());
    EXPECT_EQ(none.Execute(), nullptr);

    // The user's key at 19 survives an add there and its undo.
    DC_AddColorTransformPointCommand again(project.get(), settings, ct->GetLevelId(), 19, scene->GetId());
    // A new curve already has a key at 19, so the add creates nothing. Its reverse must then be
    // another add: a delete would take away a key that was there before the command ran.
    std::unique_ptr<UT_Command> reverse(again.Execute());
    ASSERT_TRUE(dynamic_cast<DC_AddColorTransformPointCommand*>(reverse.get()));
    // Execute hands over a new command that the caller owns. Wrapping it in a temporary pointer
    // runs the step and frees the result at once, a form used wherever the next reverse is not
    // needed.
    std::unique_ptr<UT_Command>(reverse->Execute());
    EXPECT_TRUE(Transform(ct)->IsKeyFrame(19));
}

TEST_F(EffectCommandsTest, a_level_that_has_gone_is_left_alone_and_so_is_it_by_the_reverse)
{
    SettingsRecorder application;
    SceneTests::NotificationRecorder heard(*project);
    const DopeSheetLevelId nowhere = 9999;
    DC_AddEffectKeyFrameCommand add(project.get(), settings, nowhere, 3, scene->GetId());
    std::unique_ptr<UT_Command> reverse(add.Execute());
    // Unlike the removal of a missing key, a missing level still yields a reverse. Running that
    // reverse has to be as harmless as the command was.
    ASSERT_TRUE(reverse);
    std::unique_ptr<UT_Command>(reverse->Execute());
    DC_GeneralEffectCommand::stCTData_t data;
    // The command takes this curve over along with the data, so the test does not delete it, even
    // though no channel will ever receive it.
    data.m_curves[0] = new CInterpolation();
    DC_GeneralEffectCommand timing(project.get(), nowhere, DC_GeneralEffectCommand::eTimingAndCurves, data,
                                   scene->GetId());
    std::unique_ptr<UT_Command>(timing.Execute());
    // This curve is a local passed by reference, so here ownership stays with the test, in
    // contrast to the curves placed in m_curves.
    CInterpolation curve;
    DC_UpdateColorTransformCommand update(project.get(), nowhere, DC_UpdateColorTransformCommand::eRedAdditive,
                                          DC_UpdateColorTransformCommand::FunctionWithInfo(2, 0.5, curve),
                                          scene->GetId());
    reverse.reset(update.Execute());
    ASSERT_TRUE(reverse);
    std::unique_ptr<UT_Command>(reverse->Execute());
    // Notices are tied to a real change: with no level found, neither the settings nor the scene
    // hears anything, from the commands or from their reverses.
    EXPECT_TRUE(application.heard.empty());
    EXPECT_TRUE(heard.Kinds().empty());
}

TEST_F(EffectCommandsTest, start_frames_are_truncated_and_never_negative)
{
    struct Row
    {
        const char* name;
        double start;
        int expected;
    };
    // Four times the largest int, far outside what a frame number can hold. Converting such a
    // double to int is undefined in C++, so the value has to be tested before the conversion, as
    // do NaN and the infinities.
    const double huge = double(std::numeric_limits<int>::max()) * 4.0;
    // Two outcomes are mixed here. Usable numbers are cut towards zero and then held at 0 or
    // above: 12.9 gives 12, and -3.7 gives -3 and then 0. Unusable ones leave the level at its old
    // start, 6. Negative infinity belongs to the second group, so it does not become 0.
    const Row rows[] = {
        {"-3.7", -3.7, 0},
        {"12.9", 12.9, 12},
        {"not a number", std::nan(""), 6},
        {"past the frames", huge, 6},
        {"infinite", -std::numeric_limits<double>::infinity(), 6},
    };
    for (auto kind : {DC_GeneralEffectCommand::eTiming, DC_GeneralEffectCommand::eTimingAndCurves})
        for (const Row& row : rows) {
            // Each row gets a fresh level starting at 6. They are all called Soft, which does no
            // harm because the command finds its level by id.
            AS_EffectLevel* blur = AddEffect(FX_Factory::eBlur, "Soft", 6);
            DC_GeneralEffectCommand::stCTData_t data;
            data.m_startFrame = row.start;
            data.m_functionDuration = 20;
            data.m_range = 20;
            DC_GeneralEffectCommand command(project.get(), blur->GetLevelId(), kind, data, scene->GetId());
            std::unique_ptr<UT_Command> reverse(command.Execute());
            // A start that was ignored still gives a reverse; only the start frame tells the two
            // outcomes apart.
            EXPECT_TRUE(reverse) << row.name;
            EXPECT_EQ(blur->GetStartFrame(), row.expected) << row.name << " kind " << kind;
        }
}

TEST_F(EffectCommandsTest, undoing_a_duration_change_gives_back_the_very_same_points)
{
    SceneTests::NotificationRecorder heard(*project);
    AS_EffectLevel* ct = AddEffect(FX_Factory::eColorTransform, "Tint", 2);
    CInterpolation* alpha = Transform(ct)->GetChannel(FX_ColorTransform::eAlphaMultiplier);
    // A key inside the curve, at 5 with value 0.25, gives the change of length something to move
    // besides the end points.
    alpha->AddPoint(true, false, 5, 0.25, true);
    const Keys before = KeysOf(*alpha);
    heard.Clear();

    DC_GeneralEffectCommand::stCTData_t data;
    data.m_startFrame = 4.0;
    // The two lengths differ on purpose. The curves are stretched to 40 frames while the level
    // covers 60, so the level's Range gives 60 and the effect's gives 40.
    data.m_functionDuration = 40;
    data.m_range = 60;
    DC_GeneralEffectCommand longer(project.get(), ct->GetLevelId(), DC_GeneralEffectCommand::eTiming, data,
                                   scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(longer, UT_String("Change Duration")));
    EXPECT_EQ(ct->GetStartFrame(), 4);
    EXPECT_EQ(ct->GetFunctionDuration(), 40);
    EXPECT_EQ(ct->Range(), 60);
    EXPECT_EQ(Transform(ct)->Range(), 40);
    // The channel is fetched again each time. Undo can put another curve object in place, after
    // which the pointer in alpha must no longer be used.
    const Keys stretched = KeysOf(*Transform(ct)->GetChannel(FX_ColorTransform::eAlphaMultiplier));
    // Without a visible change here, the comparison after the undo would prove nothing.
    EXPECT_NE(stretched, before);

    ASSERT_TRUE(Undo().Undo());
    // The match is exact because the reverse of a timing change carries copies of the old curves.
    // Scaling 40 frames back down to 20 could leave rounding differences in the keys.
    EXPECT_EQ(KeysOf(*Transform(ct)->GetChannel(FX_ColorTransform::eAlphaMultiplier)), before);
    EXPECT_EQ(ct->GetStartFrame(), 2);
    EXPECT_EQ(ct->GetFunctionDuration(), 20);
    EXPECT_EQ(ct->Range(), 20);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(KeysOf(*Transform(ct)->GetChannel(FX_ColorTransform::eAlphaMultiplier)), stretched);
    // One notice each for the run, the undo and the redo, although start, duration, range and
    // curves all change together.
    EXPECT_EQ(heard.Kinds(), std::vector<int>(3, AS_DopeSheetUpdateData::eEffectChanged));
}

TEST_F(EffectCommandsTest, curves_a_channel_refuses_stay_with_the_command)
{
    AS_EffectLevel* ct = AddEffect(FX_Factory::eColorTransform, "Tint");
    CInterpolation* red = Transform(ct)->GetChannel(FX_ColorTransform::eRedMultiplier);
    DC_GeneralEffectCommand::stCTData_t data;
    data.m_functionDuration = 20;
    data.m_range = 20;
    auto* green = new CInterpolation(1.0f, 0, 0.5, 19, 0.5);
    // The address is kept to check later that the channel adopts this very object instead of
    // copying its keys.
    data.m_curves[FX_ColorTransform::eGreenMultiplier] = green;
    data.m_curves[FX_ColorTransform::eRedMultiplier] = new CSpline(); // refused, freed with the command
    {
        // The inner block ends the command's life before the checks. By then it has freed what it
        // still held, so green has to belong to the channel alone.
        DC_GeneralEffectCommand put(project.get(), ct->GetLevelId(), DC_GeneralEffectCommand::eTimingAndCurves,
                                    data, scene->GetId());
        std::unique_ptr<UT_Command>(put.Execute());
    }
    EXPECT_EQ(Transform(ct)->GetChannel(FX_ColorTransform::eGreenMultiplier), green);
    // A refused curve must leave the old one in place: the channel still holds the same object,
    // not an empty slot or an equal copy.
    EXPECT_EQ(Transform(ct)->GetChannel(FX_ColorTransform::eRedMultiplier), red);
    // A reverse never run frees its copies.
    DC_GeneralEffectCommand::stCTData_t timing;
    // No curves are supplied this time, so those found in the reverse further down were put there
    // by the command itself.
    timing.m_functionDuration = 30;
    DC_GeneralEffectCommand longer(project.get(), ct->GetLevelId(), DC_GeneralEffectCommand::eTiming, timing,
                                   scene->GetId());
    std::unique_ptr<UT_Command> reverse(longer.Execute());
    auto* back = dynamic_cast<DC_GeneralEffectCommand*>(reverse.get());
    ASSERT_TRUE(back);
    // The kind changes on the way back: a timing change is undone by setting timing and curves,
    // since the timing alone could not restore the exact keys.
    EXPECT_EQ(back->GetKind(), DC_GeneralEffectCommand::eTimingAndCurves);
    EXPECT_NE(back->GetData().m_curves[7], nullptr);
}

TEST_F(EffectCommandsTest, a_value_goes_on_the_key_at_the_frame_and_undo_gives_the_old_curve)
{
    SceneTests::NotificationRecorder heard(*project);
    AS_EffectLevel* ct = AddEffect(FX_Factory::eColorTransform, "Tint", 10);
    FX_ColorTransform* effect = Transform(ct);
    const Keys before = KeysOf(*effect->GetChannel(FX_ColorTransform::eBlueAddend));
    using Info = DC_UpdateColorTransformCommand::FunctionWithInfo;

    // Scene frame 29 is the curve's key 19.
    DC_UpdateColorTransformCommand set(project.get(), ct->GetLevelId(), DC_UpdateColorTransformCommand::eBlueAdditive,
                                       Info(29, 0.75, *effect->GetChannel(FX_ColorTransform::eBlueAddend)),
                                       scene->GetId());
    // The frame given to this command is a scene frame, unlike the key frame commands, whose frame
    // counts from the level's start. Here 29 less the start of 10 gives 19, the last key of a new
    // curve.
    ASSERT_TRUE(Undo().ExecuteBorrowed(set, UT_String("Change Colour Transform")));
    // Only the key at 19 takes the new value; the one at 0 keeps its own, and no key is added.
    EXPECT_EQ(KeysOf(*effect->GetChannel(FX_ColorTransform::eBlueAddend)), (Keys{{0, 0.0}, {19, 0.75}}));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(KeysOf(*effect->GetChannel(FX_ColorTransform::eBlueAddend)), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(effect->GetChannel(FX_ColorTransform::eBlueAddend)->ValueAt(19), 0.75);

    // Off a key only the curve object changes.
    CInterpolation* was = effect->GetChannel(FX_ColorTransform::eRedAddend);
    const Keys red = KeysOf(*was);
    // Scene frame 14 is curve frame 4, which lies between the keys at 0 and 19, so there is no key
    // to take the 0.5.
    DC_UpdateColorTransformCommand off(project.get(), ct->GetLevelId(), DC_UpdateColorTransformCommand::eRedAdditive,
                                       Info(14, 0.5, *was), scene->GetId());
    std::unique_ptr<UT_Command> reverse(off.Execute());
    // Only the address of the old curve is used from here on. Its keys were copied into red before
    // the run, so the comparison does not need the old object to be alive.
    EXPECT_NE(effect->GetChannel(FX_ColorTransform::eRedAddend), was);
    EXPECT_EQ(KeysOf(*effect->GetChannel(FX_ColorTransform::eRedAddend)), red);
    EXPECT_EQ(heard.Kinds().back(), AS_DopeSheetUpdateData::eColorTransformChanged);
}

TEST_F(EffectCommandsTest, two_clips_in_a_peg_come_with_their_mask_groups_and_one_undo_takes_all)
{
    const std::string before = SceneTests::Digest(*project);
    SceneTests::NotificationRecorder heard(*project);
    DC_CreateEffectCommand create(project.get(), true, UT_String("Matte"), 2, FX_Factory::eClip, Visible("Walk"),
                                  scene->GetId());
    // Two effects are asked for under one name. The first gets Matte as given and the second is
    // numbered, Matte 2.
    ASSERT_TRUE(Undo().ExecuteBorrowed(create, UT_String("Add an Element")));
    for (const char* name : {"Matte", "Matte 2"}) {
        auto* level = dynamic_cast<AS_EffectLevel*>(SceneTests::LevelNamed(*scene, name));
        ASSERT_TRUE(level) << name;
        ASSERT_TRUE(dynamic_cast<FX_ClipEffect*>(level->GetEffect())) << name;
        // Created beside Walk, the clips share its parent, the peg, and do not go under the
        // drawing.
        EXPECT_EQ(order->GetParentIdx(Node(level->GetLevelId())), Node("Move")) << name;
        std::vector<std::string> groups;
        // Walks the whole order and picks the direct children of this clip. Each must be a
        // parameter group, and the list must end up as exactly one Mask, so a missing or doubled
        // group fails alike.
        for (int i = 0; i < order->GetSize(); ++i)
            if (order->GetParentIdx(i) == Node(level->GetLevelId())) {
                auto* group = dynamic_cast<AS_ParamGroupLevel*>(scene->GetLevelPtr(order->GetLevelId(i)));
                ASSERT_TRUE(group) << name;
                EXPECT_TRUE(order->IsSceneVisible(i));
                groups.push_back(group->GetLevelName().utf8());
            }
        EXPECT_EQ(groups, (std::vector<std::string>{"Mask"})) << name;
    }
    ASSERT_FALSE(heard.Kinds().empty());
    // Only the last notice is pinned down; others may come before it while the levels are being
    // made.
    EXPECT_EQ(heard.Kinds().back(), AS_DopeSheetUpdateData::eLevelsCreated);
    ASSERT_TRUE(Undo().Undo());
    // One undo has to remove two clips and two groups and leave no trace in the digest.
    EXPECT_EQ(SceneTests::Digest(*project), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_NE(SceneTests::LevelNamed(*scene, "Matte 2"), nullptr);
}

TEST_F(EffectCommandsTest, an_effect_made_around_a_drawing_takes_it_under_itself_and_one_undo_gives_all_back)
{
    const std::string before = SceneTests::Digest(*project);
    DC_CreateEffectAroundCommand create(project.get(), true, UT_String("Soft"), FX_Factory::eBlur, Visible("Walk"),
                                        scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(create, UT_String("Add an Element")));
    // Making the effect and moving the drawing under it count as a single entry, so the user never
    // lands halfway between the two.
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    auto* level = dynamic_cast<AS_EffectLevel*>(SceneTests::LevelNamed(*scene, "Soft"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(order->GetParentIdx(Node("Soft")), Node("Move")) << "where the drawing was";
    EXPECT_EQ(order->GetParentIdx(Node("Walk")), Node("Soft")) << "the blur acts on the drawing";
    // A parent comes before its children in the order, so the drawing must follow the blur that
    // now holds it.
    EXPECT_GT(Node("Walk"), Node("Soft"));
    const std::string made = SceneTests::Digest(*project);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(SceneTests::Digest(*project), before);
    ASSERT_TRUE(Undo().Redo());
    // Redo has to rebuild the same project text as the first run, not merely a similar
    // arrangement.
    EXPECT_EQ(SceneTests::Digest(*project), made);
    EXPECT_EQ(order->GetParentIdx(Node("Walk")), Node("Soft"));
    // This undo uses the reverse produced by the redo, which must restore as much as the first one
    // did.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(SceneTests::Digest(*project), before);
}

TEST_F(EffectCommandsTest, an_effect_made_around_a_peg_takes_its_branch_and_around_a_camera_stays_beside_it)
{
    DC_CreateEffectAroundCommand aroundPeg(project.get(), false, UT_String("Shade"), FX_Factory::eDropShadow,
                                           Visible("Move"), scene->GetId());
    // Run without the manager, so the test holds the reverse. It is never executed and is simply
    // freed at the end, leaving Shade in place for the second half.
    std::unique_ptr<UT_Command> undoPeg(aroundPeg.Execute());
    ASSERT_TRUE(undoPeg);
    EXPECT_EQ(order->GetParentIdx(Node("Move")), Node("Shade"));
    EXPECT_EQ(order->GetParentIdx(Node("Walk")), Node("Move")) << "the branch moves whole";

    auto* camera = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(eCameraLevel, UT_String("Cam"),
                                                                     scene->GetNextLevelId(), 10, 640, 480);
    ASSERT_NE(camera, nullptr);
    // The camera has to be in the scene before the next command is built, because Visible finds it
    // by name.
    scene->AddLevel(camera);
    DC_CreateEffectAroundCommand aroundCamera(project.get(), false, UT_String("Tint"), FX_Factory::eColorTransform,
                                              Visible("Cam"), scene->GetId());
    std::unique_ptr<UT_Command> undoCamera(aroundCamera.Execute());
    ASSERT_TRUE(undoCamera);
    ASSERT_NE(SceneTests::LevelNamed(*scene, "Tint"), nullptr);
    // The effect is still created; it just does not become the camera's parent, as it does for a
    // drawing or a peg.
    EXPECT_NE(order->GetParentIdx(Node("Cam")), Node("Tint"));
}

TEST_F(EffectCommandsTest, beside_a_level_under_a_parameter_group_the_effect_becomes_its_child)
{
    AS_DopeSheetLevelObj* group = AS_DopeSheetLevelObjFactory::_instance.CreateGroup(
        eParameterGroupLevel, AS_ParamGroupLevel::eSkinGroup, UT_String("Params"), scene->GetNextLevelId());
    ASSERT_NE(group, nullptr);
    scene->AddLevel(group);
    // Moves Walk out of the peg and into the skin group. The parent's kind is what this test
    // varies: under a peg the new effect would stand next to Walk.
    order->ChangeParent(Node("Walk"), Node(group->GetLevelId()));
    DC_CreateEffectCommand create(project.get(), false, UT_String("Tint"), 1, FX_Factory::eColorTransform,
                                  Visible("Walk"), scene->GetId());
    std::unique_ptr<UT_Command> undo(create.Execute());
    ASSERT_TRUE(undo);
    ASSERT_NE(SceneTests::LevelNamed(*scene, "Tint"), nullptr);
    // The effect does not join the group as a sibling of the drawing but goes beneath the drawing
    // itself.
    EXPECT_EQ(order->GetParentIdx(Node("Tint")), Node("Walk"));
}

TEST_F(EffectCommandsTest, an_effect_made_around_a_skinned_drawing_holds_it_inside_the_skin_group)
{
    // A drawing in a skeleton's deformed group: a shadow or a blur takes
    // its place in the group and holds it, so the bones still bend it; a
    // particle effect keeps it as its template, its child.
    struct Case
    {
        const char* name;
        int kind;
        bool holds;
    };
    const Case cases[] = {{"Shade", FX_Factory::eDropShadow, true},
                          {"Soft", FX_Factory::eBlur, true},
                          {"Rain", FX_Factory::eNatureParticles, false}};
    AS_DopeSheetLevelObj* group = AS_DopeSheetLevelObjFactory::_instance.CreateGroup(
        eParameterGroupLevel, AS_ParamGroupLevel::eSkinGroup, UT_String("Params"), scene->GetNextLevelId());
    ASSERT_NE(group, nullptr);
    scene->AddLevel(group);
    order->ChangeParent(Node("Walk"), Node(group->GetLevelId()));
    // Taken after Walk has joined the group, since that is the state to which each undo must
    // return.
    const std::string before = SceneTests::Digest(*project);
    // The cases share one scene. Each starts from the same state only because the undo at the end
    // of the previous one took its effect away again.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DC_CreateEffectAroundCommand create(project.get(), true, UT_String(c.name), c.kind, Visible("Walk"),
                                            scene->GetId());
        ASSERT_TRUE(Undo().ExecuteBorrowed(create, UT_String("Add an Element")));
        ASSERT_NE(SceneTests::LevelNamed(*scene, c.name), nullptr);
        if (c.holds) {
            EXPECT_EQ(order->GetParentIdx(Node(c.name)), Node(group->GetLevelId())) << "in the group";
            EXPECT_EQ(order->GetParentIdx(Node("Walk")), Node(c.name)) << "holding the drawing";
        } else {
            // The nesting is the other way round here: the drawing keeps its place in the group
            // and the effect hangs below it.
            EXPECT_EQ(order->GetParentIdx(Node(c.name)), Node("Walk"));
            EXPECT_EQ(order->GetParentIdx(Node("Walk")), Node(group->GetLevelId()));
        }
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(SceneTests::Digest(*project), before) << "one undo gives all back";
    }
}

TEST_F(EffectCommandsTest, each_effect_whose_name_cannot_be_made_unique_is_reported)
{
    // The handler is never passed to the command, so it has to exist before the command runs in
    // order to catch the messages.
    RecordingMessageHandler messages;
    const std::string before = SceneTests::Digest(*project);
    DC_CreateEffectCommand create(project.get(), true, UT_String(), 2, FX_Factory::eShake, Visible("Walk"),
                                  scene->GetId());
    std::unique_ptr<UT_Command> undo(create.Execute());
    EXPECT_TRUE(undo) << "a removal of nothing";
    EXPECT_EQ(SceneTests::Digest(*project), before);
    // Two effects were requested and two messages arrive, so a failure on the first does not stop
    // the attempt at the second.
    ASSERT_EQ(messages.shown.size(), 2u);
    // The text is matched by its code alone, which leaves the wording free to change.
    for (const auto& shown : messages.shown)
        EXPECT_NE(shown.text.utf8().find("[E1174]"), std::string::npos);
}

TEST_F(EffectCommandsTest, undoing_a_key_frame_removal_gives_back_each_curves_own_value)
{
    AS_EffectLevel* ct = AddEffect(FX_Factory::eColorTransform, "Tint");
    FX_ColorTransform* effect = Transform(ct);
    effect->AddKeyFrame(6);
    // A value the neighbours would not give, and a curve without a key there.
    double value = 0.2;
    double frame = 0.0;
    // Point 1 is the key just added at 6, standing between those at 0 and 19. After these two
    // steps the curves disagree at frame 6: one has its own value and one has no key.
    effect->GetChannel(FX_ColorTransform::eGreenMultiplier)->MovePoint(1, value, frame);
    effect->GetChannel(FX_ColorTransform::eBlueAddend)->RemovePoint(1);
    std::vector<Keys> before;
    // The keys are copied by value for each curve, because the removal and its undo both work on
    // the live curves.
    for (CInterpolation* curve : effect->GetFunctions())
        before.push_back(KeysOf(*curve));

    DC_DeleteColorTransformPointCommand remove(project.get(), settings, ct->GetLevelId(), 6, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Remove CT KeyFrame")));
    EXPECT_FALSE(effect->IsKeyFrame(6));
    ASSERT_TRUE(Undo().Undo());
    std::vector<Keys> after;
    for (CInterpolation* curve : effect->GetFunctions())
        after.push_back(KeysOf(*curve));
    // The reverse has to remember, curve by curve, whether a key stood at 6 and what its value
    // was. A plain add at 6 would put a key on all the channels, even the one that had none.
    EXPECT_EQ(after, before);
}
