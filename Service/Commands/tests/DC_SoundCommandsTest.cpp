/*
 * Tests the commands that shift, remove, fit and import clips on a sound level, and the general
 * cell removal command applied to such a level. The fixture builds a scene with a drawing and a
 * sound element, Place() puts clips on the latter, At() makes the cursor a command needs, and
 * Spans() reads back the start and stop frames. ExpectRoundTrip leaves the project in its undone
 * state, so tests call Redo() before they check what the command did. Commands that have nothing
 * to do must return null and leave the clips as they were.
 */
#include "Service/Commands/DC_SoundCommands.h"

#include "Service/Commands/DC_CellCommands.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace SceneTests;

namespace {

// One sound element at 24 frames per second; clips keep the frames they
// are given.
class SoundCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This setting is shared by the whole process, so TearDown erases the entry and later
        // tests don't inherit it.
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        project = BuildProject("scene Main\nvector Walk: A\nsound Voice:\n");
        project->SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        voice = dynamic_cast<AS_SoundLevel*>(LevelNamed(*scene, "Voice"));
        // A fatal failure in SetUp keeps the test body from running, so tests can use the pointer
        // without checking it.
        ASSERT_NE(voice, nullptr);
    }
    void TearDown() override
    {
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
    }

    UT_SharedPtr<SE_SoundData> MakeSound(const char* name, float level = 0.25f)
    {
        // 16000 samples at 8000 a second make two seconds, or 48 frames at 24 per second. The
        // longest clip placed here, 30 frames, fits within that.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(16000, level));
        return project->GetSoundFileManager()->CreateWithPtr(UT_String(name), wav.data(),
                                                             static_cast<unsigned long>(wav.size()), false);
    }
    // The ASSERT inside only returns from this helper. The calling test is marked as failed but
    // goes on.
    void Place(std::uint32_t start, std::uint32_t stop, const char* name = "tone.wav")
    {
        SE_SoundBufferDesc d;
        d.m_startFrame = start;
        d.m_stopFrame = stop;
        // The stop time is the clip's length in seconds: frames 10 to 40 are 30 frames, or 1.25
        // seconds.
        d.m_stopTime = float(stop - start) / 24.0f;
        ASSERT_GT(voice->Import(MakeSound(name), d, false), 0);
    }
    // The cursor on the sound element at a frame.
    AS_CellIterator At(int frame) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        // Column 1 is the sound element because the drawing Walk comes before it at 0. Adding a
        // level in front of Voice would break this.
        const AS_COVisIdx column(AS_COVisIdx::eGroup1, 1);
        it.SetCurrentPos(frame, column);
        it.SetSelection(frame, column, frame, column);
        return it;
    }
    // Pairs of start and stop frame in the order the level keeps its clips, so a comparison checks
    // the order too.
    std::vector<std::pair<long, long>> Spans() const
    {
        std::vector<std::pair<long, long>> out;
        for (const AS_DopeSheetSoundCell& c : voice->GetCells())
            out.emplace_back(c.GetStartFrame(), c.GetStopFrame());
        return out;
    }
    using Spans_t = std::vector<std::pair<long, long>>;
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    DopeSheetLevelId VoiceId() const { return voice->GetLevelId(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SoundLevel* voice = nullptr;
};

} // namespace

TEST_F(SoundCommandsTest, shifting_moves_the_clips_starting_in_the_range_and_the_reverse_moves_them_back)
{
    Place(5, 8);
    Place(12, 15);
    Place(40, 43);
    // Moves clips by 10 frames if they start in the range 5 to 20. The first two go from 5 and 12
    // to 15 and 22 with their lengths kept; the one at 40 is outside and stays.
    DC_ShiftSoundCommand shift(project.get(), true, At(5), 10, 5, 20, scene->GetId());
    ExpectRoundTrip(*project, shift, "shift");
    EXPECT_EQ(Spans(), (Spans_t{{5, 8}, {12, 15}, {40, 43}}));
    // The round trip ended with an undo, so the shifted positions can be seen only after this
    // redo.
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Spans(), (Spans_t{{15, 18}, {22, 25}, {40, 43}}));
}

TEST_F(SoundCommandsTest, undoing_a_removal_brings_the_whole_clip_back_on_the_same_sound_file)
{
    // Trim times, loop count, volume and envelope are all set to distinct values, so that any of
    // them lost on the way through undo shows up.
    SE_SoundBufferDesc d;
    d.m_startFrame = 10;
    d.m_stopFrame = 20;
    d.m_startTime = 0.125f;
    d.m_stopTime = 0.5f;
    d.m_loopCount = 2;
    d.m_volume = 0.5f;
    d.m_envelope.AddPoint(SE_EnvelopeDesc::TimeAndLevels{0.1f, 0.2f, 0.3f});
    d.m_envelope.AddPoint(SE_EnvelopeDesc::TimeAndLevels{0.3f, 0.9f, 0.4f});
    ASSERT_GT(voice->Import(MakeSound("take.wav"), d, false), 0);
    // Counted after the import, so a second copy of the sound made by undo would raise the number.
    const std::size_t files = project->GetSoundFileManager()->GetSounds().size();

    // Frame 14 lies inside the clip and not at its start: a clip can be removed from a frame it
    // covers.
    DC_RemoveSoundCommand remove(project.get(), true, At(14), 14, scene->GetId(), VoiceId());
    ExpectRoundTrip(*project, remove, "remove");

    SE_SoundBufferDesc back;
    ASSERT_TRUE(voice->GetSoundDesc(10, &back));
    EXPECT_EQ(back.m_stopFrame, 20u);
    EXPECT_EQ(back.m_loopCount, 2u);
    EXPECT_FLOAT_EQ(back.m_startTime, 0.125f);
    EXPECT_FLOAT_EQ(back.m_volume, 0.5f);
    EXPECT_TRUE(back.m_envelope.SamePoints(d.m_envelope));
    EXPECT_EQ(voice->GetSoundData(10)->GetName(), UT_String("take.wav"));
    EXPECT_EQ(project->GetSoundFileManager()->GetSounds().size(), files) << "the sound file is reused";
}

TEST_F(SoundCommandsTest, commands_that_find_nothing_to_do_change_nothing)
{
    Place(10, 40);
    struct Row
    {
        const char* name;
        std::function<std::unique_ptr<UT_Command>()> make;
    };
    // Every row faces the same clip from 10 to 40. Frames 45 and 50 are past it, 5 is before it,
    // and an import at 20 to 30 would overlap it.
    const Row rows[] = {
        {"remove where no clip is",
         [&] { return std::make_unique<DC_RemoveSoundCommand>(project.get(), true, At(50), 50, scene->GetId(), VoiceId()); }},
        {"remove from a level that is not a sound element",
         [&] { return std::make_unique<DC_RemoveSoundCommand>(project.get(), true, At(12), 12, scene->GetId(), -7); }},
        {"fit a range starting before the clip",
         [&] { return std::make_unique<DC_FitAndResizeSoundCommand>(project.get(), true, At(5), 5, 30, scene->GetId(), VoiceId()); }},
        {"fit an empty range",
         [&] { return std::make_unique<DC_FitAndResizeSoundCommand>(project.get(), true, At(45), 45, 50, scene->GetId(), VoiceId()); }},
        {"fit a negative range",
         [&] { return std::make_unique<DC_FitAndResizeSoundCommand>(project.get(), true, At(0), -1, 30, scene->GetId(), VoiceId()); }},
        {"import over a clip",
         [&] {
             SE_SoundBufferDesc d;
             d.m_startFrame = 20;
             d.m_stopFrame = 30;
             return std::make_unique<DC_ImportSoundCommand>(project.get(), true, At(20), 20, MakeSound("x.wav").get(), &d,
                                                            scene->GetId(), VoiceId());
         }},
        {"import without a sound",
         [&] { return std::make_unique<DC_ImportSoundCommand>(project.get(), true, At(50), 50, nullptr, nullptr, scene->GetId(), VoiceId()); }},
    };
    for (const Row& row : rows) {
        std::unique_ptr<UT_Command> command = row.make();
        // The unique_ptr owns whatever comes back, so a command that wrongly succeeds fails the
        // check without leaking its reverse.
        std::unique_ptr<UT_Command> reverse(command->Execute());
        EXPECT_EQ(reverse, nullptr) << row.name;
        EXPECT_EQ(Spans(), (Spans_t{{10, 40}})) << row.name;
    }
}

TEST_F(SoundCommandsTest, fitting_stops_the_clip_where_the_range_starts_and_undo_gives_its_end_back)
{
    Place(10, 40);
    // The clip 10 to 40 is cut where the range starts and becomes 10 to 25. The range's end, 30,
    // does not show in the result.
    DC_FitAndResizeSoundCommand fit(project.get(), true, At(25), 25, 30, scene->GetId(), VoiceId());
    ExpectRoundTrip(*project, fit, "fit and resize");
    EXPECT_EQ(Spans(), (Spans_t{{10, 40}}));
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Spans(), (Spans_t{{10, 25}}));
}

TEST_F(SoundCommandsTest, an_import_places_the_clip_and_its_reverse_removes_it)
{
    UT_SharedPtr<SE_SoundData> sound = MakeSound("new.wav");
    // No description is passed, so the clip's place comes from the frame argument, 3.
    DC_ImportSoundCommand import(project.get(), true, At(3), 3, sound.get(), nullptr, scene->GetId(), VoiceId());
    ExpectRoundTrip(*project, import, "import at a frame");
    ASSERT_TRUE(Undo().Redo());
    // Fatal on purpose, because the next line reads the first cell.
    ASSERT_EQ(voice->GetCells().size(), 1u);
    EXPECT_EQ(voice->GetCells()[0].GetStartFrame(), 3);
}

// The cell commands of the sheet and the Timeline reach a sound element as
// they reach a drawing element: its clips are blanked, or taken out with
// the later ones moving up, and undo gives them back.
TEST_F(SoundCommandsTest, removing_cells_of_a_sound_element_takes_its_clips_out_and_undo_brings_them_back)
{
    // The selection covers frames 2 to 5, four frames that hold the first clip. Blanking removes
    // that clip and leaves the other at 12 to 15; taking out also moves the later one up by four,
    // to 8 to 11.
    struct Case
    {
        const char* name;
        int deleteKind;
        Spans_t after;
    } const cases[] = {
        {"blanked", DD_DropMode::eDeleteBlanks, {{12, 15}}},
        {"taken out", DD_DropMode::eDeleteRemoves, {{8, 11}}},
    };
    // The undo drops the saved clips back, as a paste does.
    DD_InstallCellDrops();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt by hand for each case, since the redo at the end of the previous
        // one leaves its clips changed. The scene and level pointers are renewed with it.
        TearDown();
        SetUp();
        Place(2, 6);
        Place(12, 15);
        AS_CellIterator cells = At(2);
        // At() selects a single cell, so the selection is widened here to frames 2 to 5 in the
        // same column.
        cells.SetSelection(2, cells.GetCurrentPos().visIdx, 5, cells.GetCurrentPos().visIdx);
        DD_DropMode mode;
        mode.SetDeleteKind(c.deleteKind);
        mode.SetFunction(DD_DropMode::eCreateKeyframe, true);
        DC_RemoveCellsCommand remove(project.get(), true, cells, mode, scene->GetId(), -1, true);
        ExpectRoundTrip(*project, remove, c.name);
        EXPECT_EQ(Spans(), (Spans_t{{2, 6}, {12, 15}}));
        ASSERT_TRUE(Undo().Redo());
        EXPECT_EQ(Spans(), c.after);
    }
}
