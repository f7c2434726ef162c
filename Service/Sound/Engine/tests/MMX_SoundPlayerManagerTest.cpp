/*
 * Drives the sound player manager through its abstract interface with real clips and checks both
 * its number of players and the length of sound that reached a test device. A clip gets a player
 * when it is started and keeps it after the sound has ended, until the clip is stopped or
 * destroyed or everything is stopped. The number of players is shared by the whole program, so
 * each test has to leave it at zero for the next one.
 */
#include "Service/Sound/Engine/MMX_SoundPlayerManager.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Sound/Engine/MMX_SoundBuffer.h"
#include "Service/Sound/Engine/MMX_SoundBufferDataIterator.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "TestSupport/CvnTestWait.h"
#include "TestSupport/Sound/CvnTestSoundDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A second of a tone that never crosses silence, at the player's rate.
UT_SharedPtr<SE_SoundData> Tone()
{
    std::vector<float> samples(22050);
    // The values stay between 0.1 and 0.5, so no sample turns into a zero that RunFrames would
    // take for a gap. 22050 samples at 22050 Hz make one second.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f + 0.2f * float(std::sin(double(i) * 0.01));
    const auto wav = PLA_EncodeWav(22050, 1, samples);
    UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
    s->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                       UT_String("tone.wav"));
    return s;
}

// The frames of sound between silences.
std::vector<std::size_t> RunFrames(const std::vector<std::int16_t>& samples)
{
    // Lengths are enough here, since the tone's samples do not tell their position as numbered
    // ones would. The output is read as stereo pairs, although the clip is mono.
    std::vector<std::size_t> runs;
    bool inRun = false;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        const bool sound = samples[i] != 0 || samples[i + 1] != 0;
        if (sound && !inRun)
            runs.push_back(0);
        if (sound)
            ++runs.back();
        inRun = sound;
    }
    return runs;
}

struct Manager : ::testing::Test
{
    void SetUp() override
    {
        // Must come first: the manager and the buffer factory used below are reached through
        // static m_impl pointers, and the cast checks that the installed manager is the one under
        // test.
        MMX_SoundEngine::Install();
        manager = SE_SoundPlayerManagerAbstract::m_impl;
        ASSERT_NE(dynamic_cast<MMX_SoundPlayerManager*>(manager), nullptr);
        SE_SoundBufferDesc desc;
        // One second and 24 frames describe the same end, at 24 frames a second.
        desc.m_stopTime = 1.0f;
        desc.m_stopFrame = 24;
        clip.reset(SE_SoundBufferFactoryAbstract::m_impl->Create(Tone(), desc));
        ASSERT_NE(clip, nullptr);
    }
    // Runs after a failed assertion too, so a player left behind does not upset the counts of the
    // next test. The clip is still alive here, as the fixture's members are destroyed later.
    void TearDown() override { manager->PlayerStopAll(); }
    SE_SoundPlayerManagerAbstract* manager = nullptr;
    std::unique_ptr<SE_SoundBufferIntrf> clip;
};

} // namespace

TEST_F(Manager, a_clip_plays_once_until_it_is_stopped)
{
    CvnTestSoundDevice device;
    EXPECT_EQ(manager->PlayerGetCurrentTime(clip.get()), -1.0f) << "never started";
    EXPECT_FALSE(manager->PlayerIsPlaying(clip.get()));

    manager->PlayerStart(clip.get(), 0.0f);
    EXPECT_EQ(MMX_SoundPlayerManager::PlayerCount(), 1u);
    manager->PlayerStart(clip.get(), 0.5f); // ignored: the clip has its player
    EXPECT_EQ(MMX_SoundPlayerManager::PlayerCount(), 1u);
    // The end of the sound does not remove the player, which is why the start that follows is
    // ignored as well and the count stays at 1 until PlayerStop.
    ASSERT_TRUE(CvnWaitFor([&] { return !manager->PlayerIsPlaying(clip.get()); }));
    EXPECT_EQ(manager->PlayerGetCurrentTime(clip.get()), -1.0f) << "ended";
    manager->PlayerStart(clip.get(), 0.5f); // still ignored after the end
    EXPECT_EQ(MMX_SoundPlayerManager::PlayerCount(), 1u);

    manager->PlayerStop(clip.get());
    EXPECT_EQ(MMX_SoundPlayerManager::PlayerCount(), 0u);
    EXPECT_EQ(RunFrames(device.Played()), std::vector<std::size_t>{22050u}) << "played once, whole";

    // Each player opens the device afresh, which starts its file again.
    manager->PlayerStart(clip.get(), 0.5f);
    ASSERT_TRUE(CvnWaitFor([&] { return !manager->PlayerIsPlaying(clip.get()); }));
    manager->PlayerStop(clip.get());
    // Half a second is 11025 frames, so 11025 of the 22050 remain.
    EXPECT_EQ(RunFrames(device.Played()), std::vector<std::size_t>{22050u - 11025u})
        << "the replay starts half a second in";
}

TEST_F(Manager, a_stop_offset_ends_the_clip_that_many_frames_after_its_start)
{
    CvnTestSoundDevice device;
    // Frames 3 to 10 of a clip at frame 0, at 24 frames a second.
    manager->PlayerStart(clip.get(), 10, 24, 3.0f / 24.0f);
    ASSERT_TRUE(CvnWaitFor([&] { return !manager->PlayerIsPlaying(clip.get()); }));
    manager->PlayerStop(clip.get());
    const auto runs = RunFrames(device.Played());
    ASSERT_EQ(runs.size(), 1u);
    // The end is 22050 * 10 / 24 = 9187 in whole numbers and the start 0.125 * 22050 = 2756.25,
    // cut to 2756, which leaves 6431 frames.
    EXPECT_EQ(runs[0], 22050u * 10 / 24 - 2756u);
}

TEST_F(Manager, a_destroyed_clip_takes_its_player_with_it)
{
    CvnTestSoundDevice device;
    manager->PlayerStart(clip.get(), 0.0f);
    ASSERT_EQ(MMX_SoundPlayerManager::PlayerCount(), 1u);
    // No PlayerStop comes before this: destroying the clip has to remove its player, or the
    // manager would keep one for a clip that is gone.
    clip.reset();
    EXPECT_EQ(MMX_SoundPlayerManager::PlayerCount(), 0u);
}

TEST_F(Manager, stop_all_stops_every_player_and_an_unknown_player_changes_nothing)
{
    CvnTestSoundDevice device;
    SE_SoundBufferDesc desc;
    desc.m_stopTime = 1.0f;
    desc.m_stopFrame = 24;
    std::unique_ptr<SE_SoundBufferIntrf> other(SE_SoundBufferFactoryAbstract::m_impl->Create(Tone(), desc));
    manager->PlayerStart(clip.get(), 0.0f);
    manager->PlayerStart(other.get(), 0.0f);
    // A null clip gets no player, so the count is 2 and not 3.
    manager->PlayerStart(nullptr, 0.0f);
    EXPECT_EQ(MMX_SoundPlayerManager::PlayerCount(), 2u);
    manager->NotifSoundStopped(nullptr);
    EXPECT_EQ(MMX_SoundPlayerManager::PlayerCount(), 2u);
    manager->PlayerStopAll();
    EXPECT_EQ(MMX_SoundPlayerManager::PlayerCount(), 0u);
    EXPECT_FALSE(manager->PlayerIsPlaying(other.get()));
}

TEST_F(Manager, knows_the_sound_formats_whatever_their_case)
{
    // Mixed on purpose: one name in capitals and one in small letters, both without a dot.
    EXPECT_TRUE(manager->IsFormatSupported(UT_String("WAV")));
    EXPECT_TRUE(manager->IsFormatSupported(UT_String("aiff")));
    EXPECT_FALSE(manager->IsFormatSupported(UT_String("txt")));
}
