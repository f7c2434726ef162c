// The scene's sound as the user hears it: the Playback menu's Play sounds
// the scene's mixed track through the sound device.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"
#include "Service/Sound/Track/MMX_SoundTrackExporter.h"
#include "TestSupport/Sound/CvnTestSoundDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace sound_playback_shell {

// Half a second of a tone that never crosses silence.
UT_SharedPtr<SE_SoundData> Tone()
{
    // Samples stay between 0.1 and 0.5, since 0.3 is the centre and 0.2 the swing, and the first
    // one is exactly 0.3. That matters to the tests, which trim leading silence from what the
    // device heard: a tone that started at or near zero would lose samples of its own and no
    // longer line up with the mix.
    std::vector<float> samples(11025);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f + 0.2f * float(std::sin(double(i) * 0.05));
    const auto wav = PLA_EncodeWav(22050, 1, samples);
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
    sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                           UT_String("tone.wav"));
    return sound;
}

class SoundPlaybackShellTest : public ShellProjectTest
{
protected:
    void TearDown() override
    {
        // Playback is stopped before the base class takes the project down, because a failed
        // ASSERT can leave a test while the scene is still playing. The preference goes last so
        // that a stored value does not carry over into the next test.
        App()->StopPlayback();
        ShellProjectTest::TearDown();
        PR_Preferences::GetInstance()->DeleteUserPref(UT_String("InteractivePlayback"));
    }
    static AS_GlobalCellIteratorObservable& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }

    // What the scene's mixer gives at the playback rate, from frame 0.
    std::vector<std::int16_t> Mixed() const
    {
        // The reference mix is built with an iterator and a mixer of its own, apart from the
        // timeline's player, so it can be made while playback is running.
        AS_CellIterator it(Cells());
        it.BeginVisibleFullIteration(true);
        AS_SoundCol sounds;
        MMX_SoundTrackExporter::BuildSoundTrackForOneScene(it, 0, sounds);
        // The mono clip is mixed to 16-bit stereo at 22050 Hz, so each sample frame adds two
        // values to the result: the tone's 11025 frames become 22050 values.
        MMX_SoundTrackDataIterator mix(true, 22050, 16, 2, set->GetPlaybackFrameRate(), true);
        mix.AddBuffers(sounds);
        mix.Begin(22050, 16, 2);
        mix.SeekToFrame(0);
        std::vector<std::int16_t> out;
        std::vector<std::int16_t> block(2 * 1024);
        for (;;) {
            // The count goes in as the block's capacity in stereo frames and comes back as the
            // number delivered, so it has to be set again on each turn.
            unsigned long frames = 1024;
            if (!mix.FillNextBuffer(block.data(), frames) || frames == 0)
                break;
            // Copying just the delivered part keeps old block contents out of the result. A last
            // block of 785 frames, for instance, adds 1570 values, not 2048.
            out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(2 * frames));
        }
        return out;
    }
};

} // namespace sound_playback_shell
using namespace sound_playback_shell;

TEST_F(SoundPlaybackShellTest, play_sounds_the_scenes_mixed_track_on_the_sound_device)
{
    CvnTestSoundDevice device;
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    scene->AddLevel(voice);
    // The clip's stop time of half a second equals the tone's length, 11025 samples at 22050 Hz.
    SE_SoundBufferDesc clip;
    clip.m_startFrame = 0;
    clip.m_stopFrame = 12;
    clip.m_stopTime = 0.5f;
    ASSERT_NE(voice->Import(Tone(), clip, false), 0);
    SPO_SettingsMgr* settings = App()->GetWorkingDocument()->GetSPOSettingMgr();
    ASSERT_NE(settings, nullptr);
    // The later wait for playback to end by itself relies on this range having an end.
    settings->SetPlaybackFreeRange(true);
    settings->SetPlaybackStartFrame(0);
    settings->SetPlaybackEndFrame(11);
    Cells().SetCurrentFrame(0);

    ASSERT_TRUE(Enabled("playbackPlay"));
    Trigger("playbackPlay");
    ASSERT_TRUE(App()->InPlayback());
    TL_LumwickTimeline* timeline = App()->Timeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_NE(timeline->GetPlaybackPlayer(), nullptr) << "the scene's sound plays";
    const std::vector<std::int16_t> mixed = Mixed();
    ASSERT_GE(mixed.size(), 2u * 11025u) << "the clip and the rest of its last frame";
    // Two waits are needed: the first lets the device receive at least as much as the mix holds,
    // the second lets playback reach its end. Silence the device got before the clip is trimmed,
    // so it does not count towards the length.
    ASSERT_TRUE(RunUntil([&] { return CvnWithoutLeadingSilence(device.Played()).size() >= mixed.size(); }));
    ASSERT_TRUE(RunUntil([] { return !App()->InPlayback(); })) << "the end of the range stops playback";
    EXPECT_EQ(timeline->GetPlaybackPlayer(), nullptr) << "the stop ends the sound";

    // Samples may have arrived since the first wait, so the device is read again. The size check
    // keeps the prefix copy inside the vector, and whatever was played beyond the mix's length is
    // ignored.
    const std::vector<std::int16_t> played = CvnWithoutLeadingSilence(device.Played());
    ASSERT_GE(played.size(), mixed.size());
    EXPECT_EQ(std::vector<std::int16_t>(played.begin(), played.begin() + std::ptrdiff_t(mixed.size())), mixed);
}

TEST_F(SoundPlaybackShellTest, one_undecodable_clip_leaves_the_rest_of_the_scene_sounding_and_is_named_once)
{
    CvnTestSoundDevice device;
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    scene->AddLevel(voice);
    AS_SoundLevel* music = AS_SoundLevel::BuildLevel(UT_String("Music"), scene->GetNextLevelId());
    scene->AddLevel(music);
    SE_SoundBufferDesc clip;
    clip.m_startFrame = 0;
    clip.m_stopFrame = 12;
    clip.m_stopTime = 0.5f;
    ASSERT_NE(voice->Import(Tone(), clip, false), 0);
    // This clip gets a Tone() of its own, so spoiling it leaves the voice clip readable. It is
    // imported while it still decodes and its data is replaced afterwards.
    UT_SharedPtr<SE_SoundData> damaged = Tone();
    ASSERT_NE(music->Import(damaged, clip, false), 0);
    // Its file went bad behind the saved clip: no decoder reads it now.
    const std::string garbage(4096, '\x5a');
    damaged->ImportFile_priv(garbage.data(), static_cast<unsigned long>(garbage.size()), UT_String("broken.wav"));
    SPO_SettingsMgr* settings = App()->GetWorkingDocument()->GetSPOSettingMgr();
    ASSERT_NE(settings, nullptr);
    settings->SetPlaybackFreeRange(true);
    settings->SetPlaybackStartFrame(0);
    settings->SetPlaybackEndFrame(11);

    // The boxes are collected across both passes; a collector made inside the loop could not tell
    // one warning from one per playback.
    ShellBoxes boxes;
    for (int pass = 0; pass < 2; ++pass) {
        // The pass before has moved the current frame, so each pass starts again from frame 0.
        Cells().SetCurrentFrame(0);
        Trigger("playbackPlay");
        ASSERT_TRUE(App()->InPlayback());
        EXPECT_NE(App()->Timeline()->GetPlaybackPlayer(), nullptr) << "the readable clip plays, pass " << pass;
        ASSERT_TRUE(RunUntil([] { return !App()->InPlayback(); }));
        // Events still queued when playback stops are handled here, so a box they raise is counted
        // with its own pass.
        QCoreApplication::processEvents();
    }
    EXPECT_GT(CvnWithoutLeadingSilence(device.Played()).size(), 0u) << "sound reached the device";
    // Each matching box adds one. A total of 0 would mean the bad clip was passed over silently,
    // and 2 that the second pass repeated the warning.
    int named = 0;
    for (const ShellBoxes::Box& box : boxes.shown)
        named += box.text.ToQString().contains(QStringLiteral("cannot be read"));
    EXPECT_EQ(named, 1) << "said once, not at every playback";
}
