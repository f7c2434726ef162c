// The particle effect commands: each change as one undo step, checked on the
// effect's stored bytes before, after, undone and redone, with the notice
// every run sends.

#include "Service/Effects/Commands/FXUI_WeatherCommands.h"

#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Two effects with equal strings store the same data, so one comparison covers all the stored
// settings, blocks and keys without naming them.
std::string StoredBytes(const FX_WeatherEffect& effect)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    effect.Store(store);
    // The length is taken first to size the string, and the file is reset before it is read from
    // the beginning.
    const auto size = mem.GetLength();
    std::string bytes(size, '\0');
    mem.Reset();
    mem.Read(bytes.data(), static_cast<unsigned long>(size));
    return bytes;
}

// One project with a particle effect of each category: category 0 for the nature tests and
// category 1 for the Blockbuster ones. Commands are given level ids, and the tests read the
// effects through Of.
class WeatherCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = SceneTests::BuildProject("scene Main\nvector Ink: A\n");
        scene = project->GetCurrentDopeSheet();
        nature = Add("Weather", FX_WeatherEffect::createEffectForCategory(0));
        blockbuster = Add("Blockbuster", FX_WeatherEffect::createEffectForCategory(1));
        recorder = std::make_unique<SceneTests::NotificationRecorder>(*project);
    }

    AS_EffectLevel* Add(const char* name, FX_WeatherEffect* effect)
    {
        // The effect lasts 100 frames, but its first block covers only frames 0 to 59, which
        // leaves later frames without a block.
        effect->m_duration = 100;
        AS_EffectLevel* level = AS_EffectLevel::BuildLevel(UT_String(name), scene->GetNextLevelId(), effect);
        EXPECT_TRUE(scene->AddLevel(level));
        return level;
    }
    // The level must hold a particle effect, as the cast result is dereferenced unchecked.
    static FX_WeatherEffect& Of(AS_EffectLevel* level) { return *dynamic_cast<FX_WeatherEffect*>(level->GetEffect()); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }

    // D0, execute, D1 (which differs), undo D0, redo D1, undo D0; every run
    // sends one effect notice naming the level.
    void RoundTrip(AS_EffectLevel* level, UT_Command& command, const std::string& name)
    {
        // The reference is held across all four runs, so the commands have to change this effect
        // in place.
        const FX_WeatherEffect& effect = Of(level);
        const std::string d0 = StoredBytes(effect);
        recorder->Clear();
        // The command belongs to the calling test, often as a local, so the manager only borrows
        // it and must not delete it.
        ASSERT_TRUE(Undo().ExecuteBorrowed(command, UT_String(name))) << name;
        const std::string d1 = StoredBytes(effect);
        // A command that did nothing would pass all the undo checks below, so the difference is
        // required first.
        EXPECT_NE(d1, d0) << name << " changes the effect";
        ASSERT_TRUE(Undo().Undo()) << name;
        EXPECT_EQ(StoredBytes(effect), d0) << name << " undone";
        ASSERT_TRUE(Undo().Redo()) << name;
        EXPECT_EQ(StoredBytes(effect), d1) << name << " redone";
        // The last undo leaves the effect as it was found, so cases in a loop do not build on each
        // other. It also leaves a redo step that some tests use afterwards.
        ASSERT_TRUE(Undo().Undo()) << name;
        EXPECT_EQ(StoredBytes(effect), d0) << name << " undone again";
        // Four runs, one notice each: execute, undo, redo, undo.
        ASSERT_EQ(recorder->Seen().size(), 4u) << name;
        for (const auto& heard : recorder->Seen()) {
            EXPECT_EQ(heard.subject, AS_DopeSheetUpdateData::eEffectSubject) << name;
            EXPECT_EQ(heard.kind, AS_DopeSheetUpdateData::eEffectChanged) << name;
            EXPECT_EQ(heard.level, level->GetLevelName().utf8()) << name;
        }
    }

    // Starts from the settings the effect has at the frame and lets the callback alter them, so
    // the command differs from the effect only in what the callback touched.
    FXUI_ChangeWeatherDataCommand DataChange(AS_EffectLevel* level, int frame,
                                             const std::function<void(FX_WeatherEffectData&)>& change)
    {
        FX_WeatherEffectData d;
        int type = 0;
        Of(level).dataForFrame(frame, type, d);
        change(d);
        return FXUI_ChangeWeatherDataCommand(project.get(), nullptr, level->GetLevelId(), frame, scene->GetId(), d);
    }
    // Passes validate as true, so GetLength on the result already tells whether the timing was
    // accepted, refused or shortened, before anything runs.
    FXUI_ChangeWeatherBlockInfoCommand Timing(AS_EffectLevel* level, int frame, int start, int length)
    {
        return FXUI_ChangeWeatherBlockInfoCommand(project.get(), nullptr, level->GetLevelId(), frame, scene->GetId(),
                                                  start, length, true);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_EffectLevel* nature = nullptr;
    AS_EffectLevel* blockbuster = nullptr;
    std::unique_ptr<SceneTests::NotificationRecorder> recorder;
};

} // namespace

TEST_F(WeatherCommandsTest, the_same_type_again_is_not_a_change_and_another_type_is_one_step)
{
    // The effect's block at frame 5 already has type 0.
    FXUI_ChangeWeatherTypeCommand same(project.get(), nullptr, nature->GetLevelId(), 5, scene->GetId(), 0);
    EXPECT_FALSE(same.isValid());
    FXUI_ChangeWeatherTypeCommand snow(project.get(), nullptr, nature->GetLevelId(), 5, scene->GetId(),
                                       FX_WeatherEffect::eSnow);
    ASSERT_TRUE(snow.isValid());
    RoundTrip(nature, snow, "Change Weather Type");
}

// Each case alters a single setting, so a field left out of the comparison in isValid, or out of
// the undo, fails under its own name.
TEST_F(WeatherCommandsTest, each_setting_alone_is_a_change_that_undo_puts_back)
{
    struct Case
    {
        const char* name;
        std::function<void(FX_WeatherEffectData&)> change;
    };
    const Case cases[] = {
        {"maxNumberOfParticles", [](FX_WeatherEffectData& d) { d.maxNumberOfParticles += 7; }},
        {"floorHeight", [](FX_WeatherEffectData& d) { d.floorHeight -= 1.5; }},
        {"maxAge", [](FX_WeatherEffectData& d) { d.maxAge = 40; }},
        {"fade", [](FX_WeatherEffectData& d) { d.fadeWithAge = !d.fadeWithAge; }},
        {"background", [](FX_WeatherEffectData& d) { d.background = 2; }},
        {"intensity", [](FX_WeatherEffectData& d) { d.base.intensity += 3; }},
        {"wind", [](FX_WeatherEffectData& d) { d.base.windDirection = VS_Vector(1, 1, 0); }},
    };
    // An untouched copy must be refused, or accepting the panel's values unchanged would count as
    // an edit.
    FXUI_ChangeWeatherDataCommand unchanged = DataChange(nature, 0, [](FX_WeatherEffectData&) {});
    EXPECT_FALSE(unchanged.isValid());
    for (const Case& c : cases) {
        FXUI_ChangeWeatherDataCommand change = DataChange(nature, 0, c.change);
        ASSERT_TRUE(change.isValid()) << c.name;
        RoundTrip(nature, change, c.name);
    }
}

TEST_F(WeatherCommandsTest, a_block_moved_into_the_next_one_is_shortened_and_one_moved_across_it_is_refused)
{
    FX_WeatherEffect& effect = Of(nature);
    effect.addBlockAtFrame(40);
    // The first block is cut to 40 frames so that it ends exactly where the second starts.
    effect.setBlockLength(0, 40); // blocks (0, 40) and (40, 60)
    ASSERT_EQ(effect.blockLengthForFrame(0), 40);

    // Frame 5 only picks the block, here the one at 0; the wanted start and length follow it.
    FXUI_ChangeWeatherBlockInfoCommand same = Timing(nature, 5, 0, 40);
    EXPECT_EQ(same.GetLength(), -1) << "the same first frame and duration";
    FXUI_ChangeWeatherBlockInfoCommand across = Timing(nature, 5, 50, 10);
    EXPECT_EQ(across.GetLength(), -1) << "its start would cross the next block";
    // No block may start before frame 0.
    FXUI_ChangeWeatherBlockInfoCommand negative = Timing(nature, 5, -1, 10);
    EXPECT_EQ(negative.GetLength(), -1);

    // From 10 for 50 frames the block would run to 60, but the next one starts at 40, so 40 - 10 =
    // 30 frames remain.
    FXUI_ChangeWeatherBlockInfoCommand longer = Timing(nature, 5, 10, 50);
    EXPECT_EQ(longer.GetLength(), 30) << "ends before the block at 40";
    RoundTrip(nature, longer, "Change Weather Timing");
    // RoundTrip ended on an undo, so the first block has its 40 frames again; the redo that
    // follows shows the accepted timing.
    EXPECT_EQ(effect.blockLengthForFrame(0), 40);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(effect.getSequence(), (std::vector<std::pair<int, int>>{{10, 30}, {40, 60}}));
}

// The first block starts as (0, 60). Adding at 20 cuts it to 20 frames and puts a new block of 60
// frames at 20. Undo must both remove the new block and restore the old length, since removal
// alone would leave (0, 20).
TEST_F(WeatherCommandsTest, a_block_added_inside_another_splits_it_and_undo_gives_the_length_back)
{
    FX_WeatherEffect& effect = Of(nature);
    FXUI_AddWeatherBlockCommand add(project.get(), nullptr, nature->GetLevelId(), 20, scene->GetId(), {}, -1);
    ASSERT_TRUE(add.isValid());
    RoundTrip(nature, add, "Add Weather Block");
    EXPECT_EQ(effect.getSequence(), (std::vector<std::pair<int, int>>{{0, 60}})) << "the split block is whole again";
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(effect.getSequence(), (std::vector<std::pair<int, int>>{{0, 20}, {20, 60}}));

    // For a Blockbuster effect, type -1 with no settings must end up as Wall Destruction.
    FXUI_AddWeatherBlockCommand untyped(project.get(), nullptr, blockbuster->GetLevelId(), 30, scene->GetId(), {},
                                        -1);
    ASSERT_TRUE(Undo().ExecuteBorrowed(untyped, UT_String("Add Blockbuster Block")));
    EXPECT_EQ(Of(blockbuster).weatherType(30), FX_WeatherEffect::eWallDestruction);
}

// The block gets a type, a preset and an extra key of its own first, so a plain new block put back
// by undo would not match the stored bytes.
TEST_F(WeatherCommandsTest, a_deleted_block_comes_back_with_its_settings_and_type)
{
    FX_WeatherEffect& effect = Of(nature);
    effect.addBlockAtFrame(30);
    effect.setBlockLength(0, 30);
    effect.setWeatherType(30, FX_WeatherEffect::eFog);
    effect.setPrecookedValueforFrame(30, 2);
    effect.addKeyframe(45);
    // Frame 35 lies inside the block that starts at 30; any frame of the block will do to name it.
    FXUI_DeleteWeatherBlockCommand remove(project.get(), nullptr, nature->GetLevelId(), 35, scene->GetId());
    ASSERT_TRUE(remove.isValid());
    RoundTrip(nature, remove, "Delete Weather Block");
    EXPECT_EQ(effect.weatherType(30), FX_WeatherEffect::eFog);
    EXPECT_TRUE(effect.IsKeyFrame(45));
}

// The three kinds of change run in turn on the same effect, which each RoundTrip leaves as it
// found it.
TEST_F(WeatherCommandsTest, keys_presets_and_the_reset_are_one_step_each)
{
    FXUI_AddDeleteKeyFrameCommand addKey(project.get(), nullptr, nature->GetLevelId(), 12, scene->GetId(), true);
    ASSERT_TRUE(addKey.isValid());
    RoundTrip(nature, addKey, "Add Weather Keyframe");

    FXUI_InitPrecookedCommand preset(project.get(), nullptr, nature->GetLevelId(), 3, scene->GetId(), 2);
    ASSERT_TRUE(preset.IsValid());
    RoundTrip(nature, preset, "One-click Nature Effect Settings");

    FX_WeatherEffect& effect = Of(nature);
    // Moves the block away from its defaults and adds a key, so that the reset has both settings
    // and a key to undo and RoundTrip sees a difference.
    effect.setPrecookedValueforFrame(0, 5);
    effect.addKeyframe(20);
    FXUI_ResetDefaultCommand reset(project.get(), nullptr, nature->GetLevelId(), 3, scene->GetId());
    ASSERT_TRUE(reset.IsValid());
    RoundTrip(nature, reset, "Reset to default");

    // Frame 99 is within the effect's 100 frames but past the only block, which ends before 60.
    FXUI_InitPrecookedCommand outside(project.get(), nullptr, nature->GetLevelId(), 99, scene->GetId(), 2);
    EXPECT_FALSE(outside.IsValid()) << "no block at 99";
}

// A command that finds no effect still enters the history as a step that does nothing. The first
// undo takes back that empty step and the second the real one before it.
TEST_F(WeatherCommandsTest, a_level_that_lost_its_effect_keeps_the_history)
{
    FXUI_AddWeatherBlockCommand add(project.get(), nullptr, nature->GetLevelId(), 20, scene->GetId(), {}, -1);
    ASSERT_TRUE(Undo().ExecuteBorrowed(add, UT_String("Add Weather Block")));
    FXUI_AddWeatherBlockCommand gone(project.get(), nullptr, 424242, 20, scene->GetId(), {}, -1);
    EXPECT_FALSE(gone.isValid());
    // Run although isValid said no, to see that the history survives it; the result is not checked
    // here.
    Undo().ExecuteBorrowed(gone, UT_String("Add Weather Block"));
    EXPECT_TRUE(Undo().Undo()) << "a reverse that changes nothing";
    EXPECT_TRUE(Undo().Undo()) << "the earlier step is still there";
    EXPECT_EQ(Of(nature).getSequence(), (std::vector<std::pair<int, int>>{{0, 60}}));
}
