// The sound inside a media element heard from the sheet: where it starts,
// where it stops, and that one player plays once.

#include "Service/Media/Scene/MMX_MediaSoundPlayer.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "TestSupport/Scene/MediaTestSupport.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Plays nowhere; says how it was driven.
class SilentMediaPlayer : public MMX_SoundPlayer
{
public:
    // The stream goes straight to the base class; this class adds only the playing flag and a
    // sample position that a test sets by hand.
    explicit SilentMediaPlayer(SE_SoundDataIteratorInterface* stream)
        : MMX_SoundPlayer(stream)
    {}
    void Init_impl() override {}
    void Play_impl() override { playing = true; }
    void Stop_impl() override { playing = false; }
    bool IsPlaying_impl() const override { return playing; }
    unsigned long GetCurrentSample_impl() const override { return sample; }
    void StartFrameMode_impl() override {}
    void StopFrameMode_impl() override {}
    void DoFrameMode_impl(int, void*, unsigned long) override {}

    bool playing = false;
    // Nothing advances this, so playback time stands still until a test writes a new position. It
    // counts from where playback began: at 0, GetCurrentPlayTime() gives the start time inside the
    // media.
    unsigned long sample = 0;
};

// Replaces the player factory so that no audio device is needed, and counts its calls: a count of
// 0 shows that a request ended before any player was made.
class RecordingMediaSoundPlayer : public MMX_MediaSoundPlayer
{
public:
    using MMX_MediaSoundPlayer::MMX_MediaSoundPlayer;
    MMX_SoundPlayer* CreatePlayer(SE_SoundDataIteratorInterface* stream) override
    {
        ++created;
        // As the device's player does.
        stream->Begin(MMX_SoundPlayer::kRate, 16, 2);
        last = new SilentMediaPlayer(stream);
        return last;
    }
    int created = 0;
    // Borrowed, not deleted here. The tests read it only while playback is running, as the player
    // may be gone once it ends.
    SilentMediaPlayer* last = nullptr;
};

// A project with one scene and one media level in it. Scene frame f, from 10 to 29, shows media
// frame f - 10 + 4, so 12 shows 6 and 29 shows 23.
struct MediaSoundPlayerTest : ::testing::Test
{
    void SetUp() override
    {
        MMX_SoundEngine::Install();
        project = SceneTests::BuildProject("scene Main\nvector Walk: A\n");
        scene = SceneTests::SceneNamed(*project, "Main");
        auto* level = AS_MediaLinkLevelObj::BuildLevel(UT_String("Media"), scene->GetNextLevelId());
        AS_MediaObj* media = project->GetMediaManager()->FindOrAddTemplate(node);
        // Frames 10 to 29 of the scene show the media from its frame 4.
        level->InsertSequence(AS_MediaSequence(media, 10, 30, 4));
        scene->AddLevel(level);
        mediaLevel = level;
    }
    // The scene and mediaLevel pointers lead into the project and must not be used after this.
    void TearDown() override { project.reset(); }

    // The media's own scene: a clip from its frame 0 to 48, or nothing.
    bool Fill(CDopeSheetObj& inner) const
    {
        // An empty scene still counts as filled, which keeps media without sound apart from a
        // failed import.
        if (!withSound)
            return true;
        AS_SoundLevel* sound = AS_SoundLevel::BuildLevel(UT_String("Voice"), inner.GetNextLevelId());
        inner.AddLevel(sound);
        // Two seconds of a constant mono signal, 44100 samples at 22050 a second, encoded in
        // memory so that the test needs no file on disk. At 24 frames a second that is the 48
        // frames and the 2.0 stop time set below.
        const auto wav = PLA_EncodeWav(22050, 1, std::vector<float>(22050 * 2, 0.25f));
        UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
        data->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                              UT_String("voice.wav"));
        SE_SoundBufferDesc d;
        d.m_startFrame = 0;
        d.m_stopFrame = 48;
        d.m_stopTime = 2.0f;
        return sound->Import(data, d, false) != 0;
    }

    // Selects frames first to last, both included, in the media level's column alone, with the
    // cursor on the first. The column is looked up by level id, so it doesn't depend on where the
    // level sits among the others.
    AS_CellIterator Cells(int first, int last) const
    {
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        const int at = order->GetIdxFromLevelId(mediaLevel->GetLevelId());
        AS_CellIterator it(scene, order);
        it.SetSelection(AS_COVisIdx::eGroup1, first, at, last, at);
        it.SetCurrentPos(first, AS_COVisIdx(AS_COVisIdx::eGroup1, at));
        return it;
    }

    // Read each time Fill runs, so a test has to change it before the media's scene is filled.
    bool withSound = true;
    MediaTestLibrary library{[this](const MediaTestNode&, CDopeSheetObj& inner) { return Fill(inner); }};
    MediaTestNode node{77, "walk", "Global/Scenes/walk", 40};
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_MediaLinkLevelObj* mediaLevel = nullptr;
};

} // namespace

TEST_F(MediaSoundPlayerTest, one_cell_plays_to_the_end_of_the_run_and_a_range_to_its_last_frame)
{
    // Both cases start at scene frame 12, media frame 6, or 0.25 s. A single cell runs on to the
    // end of the sequence, past media frame 23, so it stops at 24/24 = 1 s. The range ends with
    // scene frame 17, media frame 11, and stops after it at 12/24 = 0.5 s.
    struct Case
    {
        const char* name;
        int first, last;
        float start, stop; // seconds in the media's scene at 24 frames a second
    } cases[] = {
        {"one cell", 12, 12, 6.0f / 24, 24.0f / 24},
        {"a range", 12, 17, 6.0f / 24, 12.0f / 24},
    };
    for (const Case& c : cases) {
        RecordingMediaSoundPlayer player(Cells(c.first, c.last));
        player.PlayMedia(24);
        ASSERT_EQ(player.created, 1) << c.name;
        ASSERT_TRUE(player.IsPlaying()) << c.name;
        EXPECT_TRUE(player.last->playing) << c.name;
        EXPECT_FLOAT_EQ(player.last->GetCurrentPlayTime(), c.start) << c.name;
        EXPECT_FLOAT_EQ(player.GetStopTime(), c.stop) << c.name;
        // Once the sound reaches the stop time the timer lets the player go.
        player.last->sample = static_cast<unsigned long>((c.stop - c.start) * MMX_SoundPlayer::kRate) + 1;
        player.OnTimeout();
        EXPECT_FALSE(player.IsPlaying()) << c.name;
    }
}

TEST_F(MediaSoundPlayerTest, a_second_request_keeps_the_first_playback_and_stop_ends_it)
{
    RecordingMediaSoundPlayer player(Cells(12, 12));
    player.PlayMedia(24);
    player.PlayMedia(24);
    EXPECT_EQ(player.created, 1);
    // The position is still 0, short of the stop time, so this tick must leave the sound playing.
    player.OnTimeout();
    EXPECT_TRUE(player.IsPlaying());
    player.StopMedia();
    EXPECT_FALSE(player.IsPlaying());
    // Stopping again with nothing playing must do no harm.
    player.StopMedia();
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(MediaSoundPlayerTest, media_without_sound_or_a_cell_outside_the_run_plays_nothing)
{
    // Frame 5 lies before the sequence's first frame, 10, so there is no media under the cell.
    RecordingMediaSoundPlayer outside(Cells(5, 5));
    outside.PlayMedia(24);
    EXPECT_EQ(outside.created, 0);
    withSound = false;
    RecordingMediaSoundPlayer silent(Cells(12, 12));
    silent.PlayMedia(24);
    EXPECT_EQ(silent.created, 0);
    EXPECT_FALSE(silent.IsPlaying());
}
