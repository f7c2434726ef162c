/*
 * Checks the commands that show, edit, recompute and map the lip-sync codes of a sound clip, with
 * a fake recogniser in place of the real one. The fixture installs the recogniser through the
 * static factory pointer, and the commands reach it from there when codes are missing or a
 * recomputation is asked for. Its run counter tells whether recognition happened, and the codes it
 * writes differ from one run to the next. Commands run through the undo manager, or directly with
 * Execute, which returns null when nothing was done.
 */
#include "Service/Commands/DC_LipSyncCommands.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/LipSync/SE_SoundConverter.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace SceneTests;

namespace {

// Writes codes 1 to 7 in turn from the clip's start and counts its runs.
class CountingRecogniser : public SE_SoundConverter, public SE_SoundConverterFactory
{
public:
    using SE_SoundConverter::CoreLipSyncCompute;
    void CoreLipSyncCompute(AS_DopeSheetSoundCell* clip, double, SE_SoundConverterProgressIntrf*) override
    {
        ++runs;
        clip->ClearLipSync(true);
        // The run number shifts the pattern, so a repeated recognition shows in the codes. For the
        // eight frames 2 to 9, run 1 gives 12345671 and run 2 gives 23456712.
        for (long f = clip->GetStartFrame(); f < clip->GetStopFrame(); ++f)
            clip->SetLipSyncInfo(f, 1 + int((f - clip->GetStartFrame() + runs - 1) % 7), false);
    }
    // Held once by itself, so that no caller's release deletes it.
    UT_SharedPtr<SE_SoundConverter> Converter() override
    {
        // The object is a member of the fixture and not on the heap, so its count must not fall to
        // zero. The check keeps later calls from adding a second hold.
        if (GetRefCount() == 0)
            IncRef();
        return UT_SharedPtr<SE_SoundConverter>(this);
    }
    int runs = 0;
};

// Takes the progress calls and does nothing with them; the recogniser above ignores its progress
// argument, so the result of StepTo has no effect there.
struct NoProgress : SE_SoundConverterProgressIntrf
{
    void Show() override {}
    void Hide() override {}
    void SetBuffNumber(int) override {}
    void SetMax(int) override {}
    bool StepTo(int) override { return true; }
};

// A sound element with one clip on frames 2 to 9.
class LipSyncCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The configuration map is static and outlives the test, which is why TearDown erases the
        // entry again.
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        project = BuildProject("scene Main\nvector Mouth: A B\nsound Voice:\n");
        // The frame rate of 24 is what the clip's stop time below is worked out from.
        project->SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        voice = dynamic_cast<AS_SoundLevel*>(LevelNamed(*scene, "Voice"));
        ASSERT_NE(voice, nullptr);
        // 8000 samples at 8000 per second make one second of sound, more than the third of a
        // second that the clip uses.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(8000, 0.25f));
        UT_SharedPtr<SE_SoundData> sound = project->GetSoundFileManager()->CreateWithPtr(
            UT_String("voice.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
        SE_SoundBufferDesc d;
        d.m_startFrame = 2;
        // The stop frame is exclusive: 2 to 10 covers eight frames, the last being 9, and at 24
        // frames a second they last 8/24 s.
        d.m_stopFrame = 10;
        d.m_stopTime = 8.0f / 24;
        ASSERT_GT(voice->Import(sound, d, false), 0);
        SE_SoundConverterFactory::_instance = &recogniser;
    }
    void TearDown() override
    {
        // The factory pointer refers to a member of this fixture, so it must not outlive the test.
        SE_SoundConverterFactory::_instance = nullptr;
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
    }

    AS_CellIterator At(int frame) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        // This is the column in which the commands find the Voice clip. The position and a
        // one-cell selection are both set on it.
        const AS_COVisIdx column(AS_COVisIdx::eGroup1, 1);
        it.SetCurrentPos(frame, column);
        it.SetSelection(frame, column, frame, column);
        return it;
    }
    // Looks the clip up on each call instead of keeping a pointer, and needs a clip to be present
    // at frame 2.
    AS_DopeSheetSoundCell& Clip() const { return *voice->GetSoundCellAt(2); }
    std::string Codes() const
    {
        std::string codes;
        // One digit for each code, which is readable for values up to 9; the tests use 1 to 8.
        for (std::uint8_t c : Clip().GetLipSyncCodes())
            codes += char('0' + c);
        return codes;
    }
    // Codes computed and shown, outside the undo history.
    void Compute()
    {
        DC_ShowHideLipSyncCommand show(project.get(), true, At(4), &progress, scene->GetId());
        // Execute hands over the reverse command. It is deleted at once, so this step never enters
        // the undo history.
        delete show.Execute();
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }

    CountingRecogniser recogniser;
    NoProgress progress;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SoundLevel* voice = nullptr;
};

} // namespace

TEST_F(LipSyncCommandsTest, showing_computes_once_and_hiding_and_showing_again_does_not_recompute)
{
    DC_ShowHideLipSyncCommand show(project.get(), true, At(4), &progress, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(show, UT_String("Show Lip-Sync")));
    EXPECT_EQ(recogniser.runs, 1);
    EXPECT_TRUE(Clip().InLipSyncMode());
    EXPECT_EQ(Codes(), "12345671");

    // Hiding needs no recognition, so no progress object is passed.
    DC_ShowHideLipSyncCommand hide(project.get(), true, At(4), nullptr, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(hide, UT_String("Hide Lip-Sync")));
    EXPECT_FALSE(Clip().InLipSyncMode());
    DC_ShowHideLipSyncCommand again(project.get(), true, At(4), &progress, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(again, UT_String("Show Lip-Sync")));
    // Hiding only switches the mode and leaves the codes in place. A second recognition would have
    // raised the counter to 2 and given 23456712.
    EXPECT_EQ(recogniser.runs, 1) << "the codes are there";
    EXPECT_EQ(Codes(), "12345671");
}

TEST_F(LipSyncCommandsTest, each_edit_passes_the_round_trip)
{
    struct Row
    {
        const char* name;
        std::function<std::unique_ptr<UT_Command>()> make;
    };
    const Row rows[] = {
        {"hide", [&] { return std::make_unique<DC_ShowHideLipSyncCommand>(project.get(), true, At(4), nullptr, scene->GetId()); }},
        {"mouth code, validating",
         [&] { return std::make_unique<DC_SetLipSyncUserInfoCommand>(project.get(), true, At(5), 8, true, scene->GetId()); }},
        {"mouth code",
         [&] { return std::make_unique<DC_SetLipSyncUserInfoCommand>(project.get(), true, At(5), 8, false, scene->GetId()); }},
        {"drawing name",
         [&] {
             // The clip's frames all get the name A first, so that the change from A to B has
             // something to replace.
             for (int frame = 2; frame < 10; ++frame)
                 voice->SetLipSyncName(frame, UT_String("A"));
             return std::make_unique<DC_SetLipSyncNameCommand>(project.get(), true, At(3), UT_String("A"),
                                                               UT_String("B"), scene->GetId());
         }},
        {"recompute",
         [&] { return std::make_unique<DC_RecomputeLipSyncCommand>(project.get(), true, At(3), scene->GetId(), &progress); }},
        {"mapping over an existing one",
         [&] {
             // Key 77 already has a list, so undo has to bring back that list; a key without one
             // is covered by a separate test.
             voice->SetLipSyncMapping(77, {UT_String("A")});
             return std::make_unique<DC_StoreLipsyncMapping>(project.get(), scene->GetId(), voice->GetLevelId(), 77,
                                                             std::vector<UT_String>{UT_String("A"), UT_String("B")});
         }},
    };
    for (const Row& row : rows) {
        // The project is kept from row to row, so each row first makes sure that the codes are
        // there and shown.
        Compute();
        const bool valid = Clip().LipSyncIsValid();
        std::unique_ptr<UT_Command> command = row.make();
        ExpectRoundTrip(*project, *command, row.name);
        EXPECT_EQ(Clip().LipSyncIsValid(), valid) << row.name << ": the valid flag comes back";
        // Empties the history before the next row starts and while this row's command still
        // exists.
        Undo().ClearAll();
    }
}

TEST_F(LipSyncCommandsTest, a_recomputation_is_redone_from_its_result_without_recognising_again)
{
    Compute();
    // The recogniser writes only 1 to 7, so the 8 marks an edit that no recognition could have
    // produced.
    DC_SetLipSyncUserInfoCommand user(project.get(), false, At(3), 8, false, scene->GetId());
    delete user.Execute();
    const std::string byUser = Codes();
    DC_RecomputeLipSyncCommand recompute(project.get(), true, At(3), scene->GetId(), &progress);
    ASSERT_TRUE(Undo().ExecuteBorrowed(recompute, UT_String("Recompute Lip-Sync")));
    // The first run came from Compute, the second from the recomputation.
    EXPECT_EQ(recogniser.runs, 2);
    const std::string computed = Codes();
    EXPECT_NE(computed, byUser);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Codes(), byUser);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Codes(), computed);
    // Redo puts the stored codes back. Had it recognised again, the counter would be 3 and the
    // codes 34567123.
    EXPECT_EQ(recogniser.runs, 2);
}

TEST_F(LipSyncCommandsTest, a_mapping_for_a_new_key_level_is_undone_to_an_empty_list)
{
    // B appears twice on purpose: the list is kept by position, so duplicates must survive.
    const std::vector<UT_String> names = {UT_String("A"), UT_String("B"), UT_String("B")};
    DC_StoreLipsyncMapping store(project.get(), scene->GetId(), voice->GetLevelId(), 42, names);
    ASSERT_TRUE(Undo().ExecuteBorrowed(store, UT_String("Map")));
    EXPECT_EQ(voice->GetLipSyncMapping().at(42), names);
    ASSERT_TRUE(Undo().Undo());
    // Undo leaves the key in the map with an empty list. The count is asserted first because at()
    // throws on a missing key.
    ASSERT_EQ(voice->GetLipSyncMapping().count(42), 1u);
    EXPECT_TRUE(voice->GetLipSyncMapping().at(42).empty());
    // The size is 4 plus 2 for each of the three names, 10 in all, so the repeated B counts again.
    EXPECT_EQ(store.GetSize(), 4 + 2 + 2 + 2);
}

TEST_F(LipSyncCommandsTest, without_a_recogniser_nothing_is_computed_or_wiped)
{
    Compute();
    const std::string codes = Codes();
    const bool valid = Clip().LipSyncIsValid();
    // Removed only after Compute, so the clip already holds codes that a failed recomputation
    // could lose.
    SE_SoundConverterFactory::_instance = nullptr;
    const std::string before = Digest(*project);

    DC_RecomputeLipSyncCommand recompute(project.get(), true, At(3), scene->GetId(), &progress);
    // Null means that there is nothing to undo. The old codes may be cleared only once a
    // recogniser is known to exist, or they would be lost here.
    EXPECT_EQ(std::unique_ptr<UT_Command>(recompute.Execute()), nullptr);
    EXPECT_EQ(Codes(), codes);
    EXPECT_EQ(Clip().LipSyncIsValid(), valid);

    // With codes and mode cleared, showing would need a recognition, which cannot take place, so
    // the clip must stay exactly as it is, mode included.
    Clip().ClearLipSync(false);
    Clip().SetLipSyncMode(false);
    const std::string cleared = Digest(*project);
    DC_ShowHideLipSyncCommand show(project.get(), true, At(4), &progress, scene->GetId());
    EXPECT_EQ(std::unique_ptr<UT_Command>(show.Execute()), nullptr);
    EXPECT_EQ(Digest(*project), cleared);
    // Shows that the digest covers the lip-sync state; without that, the equality above would say
    // nothing.
    EXPECT_NE(before, cleared);
}

TEST_F(LipSyncCommandsTest, frames_without_a_clip_change_nothing)
{
    const std::string before = Digest(*project);
    // Frame 20 lies past the clip's last frame, 9. The recogniser is installed here, so the zero
    // count below comes from the absent clip alone.
    std::unique_ptr<UT_Command> commands[] = {
        std::make_unique<DC_ShowHideLipSyncCommand>(project.get(), true, At(20), &progress, scene->GetId()),
        std::make_unique<DC_SetLipSyncUserInfoCommand>(project.get(), true, At(20), 3, true, scene->GetId()),
        std::make_unique<DC_RecomputeLipSyncCommand>(project.get(), true, At(20), scene->GetId(), &progress),
    };
    for (auto& command : commands)
        EXPECT_EQ(std::unique_ptr<UT_Command>(command->Execute()), nullptr);
    EXPECT_EQ(Digest(*project), before);
    EXPECT_EQ(recogniser.runs, 0);
}
