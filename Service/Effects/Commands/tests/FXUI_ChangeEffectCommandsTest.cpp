/*
 * Checks the blur and shake change commands against a real project holding one effect level of
 * each kind. Tables of cases ask isValid whether given values would change anything at a key or
 * between keys. Other tests run the commands, either through the project's undo manager or by
 * calling Execute directly, and look at the effect's values afterwards. The fixture keeps raw
 * pointers to both effects, so a test can compare the object in the scene before and after a
 * command.
 */
#include "Service/Effects/Commands/FXUI_ChangeBlurCommand.h"
#include "Service/Effects/Commands/FXUI_ChangeShakeCommand.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Both effects get a key at frame 5, so frame 5 stands for "at a key" in the tests, and 7 and 8
// for "off a key".
class EffectChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = SceneTests::BuildProject("scene Main\nvector Ink: A\n");
        scene = project->GetCurrentDopeSheet();
        blur = new FX_BlurEffect();
        blur->GetRadiusFunction()->AddPoint(true, false, 5, 10.0, true);
        blur->GetAngleFunction()->AddPoint(true, false, 5, 30.0, true);
        // The level is built around the effect and then added to the scene; the fixture keeps only
        // plain pointers and deletes neither.
        blurLevel = AS_EffectLevel::BuildLevel(UT_String("Soft"), scene->GetNextLevelId(), blur);
        ASSERT_TRUE(scene->AddLevel(blurLevel));
        shake = new FX_ShakeEffect();
        shake->AddKeyFrame(5);
        shakeLevel = AS_EffectLevel::BuildLevel(UT_String("Quake"), scene->GetNextLevelId(), shake);
        ASSERT_TRUE(scene->AddLevel(shakeLevel));
        // Created last, so that adding the two levels above is not among the notices it hears.
        recorder = std::make_unique<SceneTests::NotificationRecorder>(*project);
    }

    FXUI_ChangeBlurCommand BlurChange(int frame, int type, double radius, double angle) const
    {
        return FXUI_ChangeBlurCommand(blurLevel->GetLevelId(), project.get(), frame, nullptr, scene->GetId(), type,
                                      radius, angle);
    }
    // atKey is given by the caller and not worked out from the frame, so each test has to pass the
    // value that fits its frame.
    FXUI_ChangeShakeCommand ShakeChange(int frame, int axis, double period, double halfLife, double amplitude,
                                        bool atKey) const
    {
        return FXUI_ChangeShakeCommand(shakeLevel->GetLevelId(), project.get(), frame, nullptr, scene->GetId(), axis,
                                       period, halfLife, amplitude, atKey);
    }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    FX_BlurEffect* blur = nullptr;
    FX_ShakeEffect* shake = nullptr;
    AS_EffectLevel* blurLevel = nullptr;
    AS_EffectLevel* shakeLevel = nullptr;
    std::unique_ptr<SceneTests::NotificationRecorder> recorder;
};

// NaN compares unequal to every number, itself included, so a change to it counts as a change from
// whatever the effect holds.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST_F(EffectChangeTest, a_blur_change_at_a_key_is_one_step_and_undo_and_redo_move_the_key_back_and_forth)
{
    // The angle repeats the 30 already at the key, so only the radius differs, 10 against 12.
    FXUI_ChangeBlurCommand change = BlurChange(5, FX_BlurEffect::eRadial, 12.0, 30.0);
    ASSERT_TRUE(change.isValid());
    recorder->Clear();
    ASSERT_TRUE(Undo().ExecuteBorrowed(change, UT_String("Changed Blur effect")));
    EXPECT_EQ(blur->GetRadius(5), 12.0f);
    EXPECT_EQ(blur->GetAngle(5), 30.0f);
    // Radius and angle are both carried by the command, yet observers hear of the change once.
    ASSERT_EQ(recorder->Seen().size(), 1u);
    EXPECT_EQ(recorder->Seen().front().subject, AS_DopeSheetUpdateData::eEffectSubject);
    EXPECT_EQ(recorder->Seen().front().kind, AS_DopeSheetUpdateData::eEffectChanged);
    EXPECT_EQ(recorder->Seen().front().level, "Soft");
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(blur->GetRadius(5), 10.0f);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(blur->GetRadius(5), 12.0f);
    EXPECT_EQ(blur->GetRadiusFunction()->GetPointList().size(), 3u) << "the key moved, none was added";
}

// Radius and angle count only at a key, while the type belongs to the whole effect and counts at
// either kind of frame. That is why 99 at frame 7 is no change, but eDirectional at frame 7 is
// one.
TEST_F(EffectChangeTest, what_a_blur_change_would_change)
{
    struct Case
    {
        const char* name;
        int frame;
        int type;
        double radius;
        double angle;
        bool valid;
    };
    const Case cases[] = {
        {"the same values at a key", 5, FX_BlurEffect::eRadial, 10.0, 30.0, false},
        {"a new radius at a key", 5, FX_BlurEffect::eRadial, 11.0, 30.0, true},
        {"a new angle at a key", 5, FX_BlurEffect::eRadial, 10.0, 31.0, true},
        {"not a number", 5, FX_BlurEffect::eRadial, kNaN, 30.0, true},
        {"a new radius between keys", 7, FX_BlurEffect::eRadial, 99.0, 30.0, false},
        {"a new type between keys", 7, FX_BlurEffect::eDirectional, 0.0, 0.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlurChange(c.frame, c.type, c.radius, c.angle).isValid(), c.valid) << c.name;

    // Between keys only the type changes.
    const float between = blur->GetRadius(7);
    // The two 99s would show up in the radius at frame 7 if the command wrote them off a key.
    FXUI_ChangeBlurCommand type = BlurChange(7, FX_BlurEffect::eDirectional, 99.0, 99.0);
    std::unique_ptr<UT_Command> reverse(type.Execute());
    EXPECT_EQ(blur->m_mode, FX_BlurEffect::eDirectional);
    EXPECT_EQ(blur->GetRadius(7), between);
    // Execute returns a new command each time; the temporary pointer deletes the one that would
    // redo the change.
    std::unique_ptr<UT_Command>(reverse->Execute());
    EXPECT_EQ(blur->m_mode, FX_BlurEffect::eRadial);
}

// The level is looked up by id, so the id may name nothing or a level with the other effect. Both
// must be refused by isValid, and Execute must still cope when called regardless.
TEST_F(EffectChangeTest, a_change_of_a_level_that_is_gone_or_of_another_kind_is_not_valid_and_changes_nothing)
{
    FXUI_ChangeBlurCommand onShake(shakeLevel->GetLevelId(), project.get(), 5, nullptr, scene->GetId(), 1, 3, 4);
    EXPECT_FALSE(onShake.isValid());
    FXUI_ChangeShakeCommand onBlur(blurLevel->GetLevelId(), project.get(), 5, nullptr, scene->GetId(), 1, 3, 4, 5,
                                   true);
    EXPECT_FALSE(onBlur.isValid());
    // Even a run that changes nothing returns a command, so the caller has something to keep as
    // the reverse.
    std::unique_ptr<UT_Command> back(onBlur.Execute());
    ASSERT_TRUE(back);
    EXPECT_EQ(blur->m_mode, FX_BlurEffect::eRadial);
    FXUI_ChangeShakeCommand gone(DopeSheetLevelId(424242), project.get(), 5, nullptr, scene->GetId(), 1, 3, 4, 5,
                                 true);
    EXPECT_FALSE(gone.isValid());
    std::unique_ptr<UT_Command>(gone.Execute());
}

// The first case shows what the fixture's shake holds: axis 0, period 4, half-life 6 and amplitude
// 1 at frame 5. Every other case departs from these values in one respect or is taken off the key,
// where the amplitude passed is ignored.
TEST_F(EffectChangeTest, what_a_shake_change_would_change_and_does)
{
    struct Case
    {
        const char* name;
        int frame;
        int axis;
        double period;
        double halfLife;
        double amplitude;
        bool atKey;
        bool valid;
    };
    const Case cases[] = {
        {"the same values", 5, 0, 4.0, 6.0, 1.0, true, false},
        {"the same axis picked again", 7, 0, 4.0, 6.0, 0.0, false, false},
        {"another axis", 7, 2, 4.0, 6.0, 0.0, false, true},
        {"another period", 7, 0, 2.0, 6.0, 0.0, false, true},
        {"a period that is not a number", 7, 0, kNaN, 6.0, 0.0, false, true},
        {"another half-life", 7, 0, 4.0, 3.0, 0.0, false, true},
        {"another amplitude at a key", 5, 0, 4.0, 6.0, 2.0, true, true},
        {"another amplitude off a key", 7, 0, 4.0, 6.0, 2.0, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShakeChange(c.frame, c.axis, c.period, c.halfLife, c.amplitude, c.atKey).isValid(), c.valid)
            << c.name;

    // Axis, period and amplitude change together and the half-life stays at 6; one undo has to
    // bring all three back.
    FXUI_ChangeShakeCommand change = ShakeChange(5, FX_ShakeEffect::eY, 2.0, 6.0, 2.0, true);
    ASSERT_TRUE(Undo().ExecuteBorrowed(change, UT_String("Changed Shake effect")));
    EXPECT_EQ(shake->m_axis, FX_ShakeEffect::eY);
    EXPECT_EQ(shake->m_period, 2.0);
    EXPECT_EQ(shake->GetAmplitude(5), 2.0);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(shake->m_axis, FX_ShakeEffect::eX);
    EXPECT_EQ(shake->m_period, 4.0);
    EXPECT_EQ(shake->GetAmplitude(5), 1.0);

    // Off a key the period changes for the whole effect, the amplitude curve
    // stays.
    const std::size_t keys = shake->GetAmplitudeFunction()->GetPointList().size();
    // The amplitude of 0 passed here must not reach the curve, because atKey is false.
    FXUI_ChangeShakeCommand period = ShakeChange(8, FX_ShakeEffect::eX, 3.0, 6.0, 0.0, false);
    std::unique_ptr<UT_Command> reverse(period.Execute());
    EXPECT_EQ(shake->m_period, 3.0);
    EXPECT_EQ(shake->GetAmplitudeFunction()->GetPointList().size(), keys);
    EXPECT_EQ(shake->GetAmplitude(5), 1.0);
}
