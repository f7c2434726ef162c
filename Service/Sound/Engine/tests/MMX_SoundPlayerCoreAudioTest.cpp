/*
 * Checks a sound player end to end: numbered frames enter through a stream iterator, the player
 * sends them to a test device, and the samples the device collected are compared with the numbers
 * expected at that place. As no numbered frame is silent, zeros in the output mark gaps, and
 * cutting the output there shows how many separate stretches were heard. The device pulls on a
 * thread of its own, so the tests wait for a condition instead of counting on a moment. Several of
 * them destroy the player before reading the final output.
 */
#include "Service/Sound/Engine/MMX_SoundPlayerCoreAudio.h"

#include "TestSupport/CvnTestWait.h"
#include "TestSupport/Sound/CvnTestSoundDevice.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// 22,050 Hz stereo frames whose samples tell their position: frame p holds
// p % 30000 + 1 left and its negation right, never silence.
class Numbered final : public SE_SoundDataIteratorInterface
{
public:
    explicit Numbered(unsigned long frames)
        : m_frames(frames)
    {}
    // The remainder runs from 0 to 29999, so the value lies between 1 and 30000 and fits 16 bits,
    // as does its negation. Frame 30000 starts again at 1, so positions 30000 frames apart look
    // alike.
    static std::int16_t Left(unsigned long p) { return std::int16_t(p % 30000 + 1); }
    void Begin(unsigned long rate, int bits, int channels) override
    {
        m_sampleRate = std::uint32_t(rate);
        m_bitsPerSample = bits;
        m_channels = channels;
        m_position = 0;
        m_at = 0;
    }
    void End() override {}
    // Two positions are kept: m_at is the absolute frame to read next, while m_position restarts
    // at 0 and counts the frames delivered since the seek.
    void Seek(unsigned long position) override
    {
        m_at = position;
        m_position = 0;
    }
    // On entry frames is the room in the buffer, on return the count written. The end is tested
    // before the subtraction because m_frames - m_at is unsigned and would wrap to a huge count
    // after a seek past the end.
    bool FillNextBuffer(void* buffer, unsigned long& frames) override
    {
        frames = m_at < m_frames ? std::min(frames, m_frames - m_at) : 0;
        auto* s = static_cast<std::int16_t*>(buffer);
        for (unsigned long i = 0; i < frames; ++i) {
            s[2 * i] = Left(m_at + i);
            s[2 * i + 1] = std::int16_t(-Left(m_at + i));
        }
        m_at += frames;
        m_position += std::uint32_t(frames);
        return frames > 0;
    }
    unsigned long GetSampleCount() const override { return m_frames; }

private:
    unsigned long m_frames;
    unsigned long m_at = 0;
};

// Interleaved like the device's output, two values per frame, so both can be compared directly:
// Expected(4410, 2) is 4411, -4411, 4412, -4412.
std::vector<std::int16_t> Expected(unsigned long from, unsigned long frames)
{
    std::vector<std::int16_t> s;
    for (unsigned long p = from; p < from + frames; ++p) {
        s.push_back(Numbered::Left(p));
        s.push_back(std::int16_t(-Numbered::Left(p)));
    }
    return s;
}

// The runs of sound between silences.
std::vector<std::vector<std::int16_t>> Runs(const std::vector<std::int16_t>& samples)
{
    std::vector<std::vector<std::int16_t>> runs;
    bool inRun = false;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        // One channel that is not zero is enough to make a frame sound; a run ends where both are
        // zero.
        const bool sound = samples[i] != 0 || samples[i + 1] != 0;
        if (sound && !inRun)
            runs.emplace_back();
        if (sound) {
            runs.back().push_back(samples[i]);
            runs.back().push_back(samples[i + 1]);
        }
        inRun = sound;
    }
    return runs;
}

// Players are released through their own Destroy(), not by delete. Held in a unique_ptr with this
// deleter, they are released even when a failed ASSERT leaves the test early.
struct Deleter
{
    void operator()(MMX_SoundPlayer* p) const { p->Destroy(); }
};
using Player = std::unique_ptr<MMX_SoundPlayer, Deleter>;

} // namespace

TEST(MMX_SoundPlayerCoreAudio, without_a_device_players_are_made_silently_and_the_first_playback_says_so_once)
{
    CvnTestSoundDevice::RemoveAll();
    RecordingMessageHandler messages;
    {
        // Made for scrubbing while the user edits: nothing to say yet.
        Player player(MMX_SoundPlayer::CreateSoundPlayer(new Numbered(50000)));
        ASSERT_NE(player, nullptr);
        player->StartScrubbing(0.1f, 2.0f);
        player->StopScrubbing();
        QCoreApplication::processEvents();
        // The streamed text is evaluated on failure alone, so front() is not called on an empty
        // list.
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.utf8();
    }
    // Three players fail to play in turn, yet one message is expected below: that it was shown has
    // to be remembered beyond the life of a single player.
    for (int i = 0; i < 3; ++i) {
        Player player(MMX_SoundPlayer::CreateSoundPlayer(new Numbered(50000)));
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(static_cast<MMX_SoundPlayerCoreAudio*>(player.get())->HasOutput());
        player->Seek(0.5f);
        player->Play();
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(player->GetCurrentPlayTime(), -1.0f);
        player->StartFrameMode();
        player->DoFrameMode(3, 24.0f);
        player->StopFrameMode();
        player->StartScrubbing(0.1f, 2.0f);
        player->StopScrubbing();
        player->Stop();
    }
    // The message is looked for after the event loop has run, as in the silent case above; without
    // this the count could be taken too early.
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].type, UT_MessageHandler::eInformation);
    const std::string text = messages.shown[0].text.utf8();
    EXPECT_EQ(text, "No sound output is available: " + PLA_Audio::DefaultOutputName()
                        + " could not be opened.\nThe animation plays without sound.");
    EXPECT_EQ(text.find("-9996"), std::string::npos) << "no code of the audio layer";
}

TEST(MMX_SoundPlayerCoreAudio, a_played_clip_lands_on_the_device_sample_for_sample)
{
    CvnTestSoundDevice device;
    RecordingMessageHandler messages;
    const unsigned long frames = 22050; // ends inside a buffer
    {
        Player player(MMX_SoundPlayer::CreateSoundPlayer(new Numbered(frames)));
        player->Seek(0.0f);
        player->Play();
        ASSERT_TRUE(CvnWaitFor([&] { return !player->IsPlaying(); }));
        EXPECT_EQ(player->GetCurrentPlayTime(), -1.0f);
    }
    // The device may have played silence before the first buffer reached it, so the comparison
    // starts at the first sounding sample.
    std::vector<std::int16_t> played = CvnWithoutLeadingSilence(device.Played());
    // 22050 stereo frames are 44100 values; fewer would put the range of the next comparison past
    // the end of the vector.
    ASSERT_GE(played.size(), 2 * frames);
    EXPECT_EQ(std::vector<std::int16_t>(played.begin(), played.begin() + 2 * frames), Expected(0, frames));
    // After the clip only the rest of its last buffer, silent.
    EXPECT_EQ(Runs(played).size(), 1u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(MMX_SoundPlayerCoreAudio, a_replay_after_a_seek_starts_there)
{
    CvnTestSoundDevice device;
    Player player(MMX_SoundPlayer::CreateSoundPlayer(new Numbered(20000)));
    player->Seek(0.0f);
    player->Play();
    ASSERT_TRUE(CvnWaitFor([&] { return !player->IsPlaying(); }));
    player->Seek(0.2f); // frame 4410
    player->Play();
    ASSERT_TRUE(CvnWaitFor([&] { return !player->IsPlaying(); }));
    player.reset();
    const auto runs = Runs(device.Played());
    // The silence between the two playbacks splits them into two runs. The second holds 20000 -
    // 4410 = 15590 frames, as 0.2 s at 22050 Hz is frame 4410.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], Expected(0, 20000));
    EXPECT_EQ(runs[1], Expected(4410, 20000 - 4410));
}

TEST(MMX_SoundPlayerCoreAudio, a_stop_midway_leaves_a_prefix)
{
    CvnTestSoundDevice device;
    // Two minutes of sound, 2646000 frames, so that the stop comes well before the end.
    const unsigned long frames = 22050 * 120;
    {
        Player player(MMX_SoundPlayer::CreateSoundPlayer(new Numbered(frames)));
        player->Play();
        EXPECT_TRUE(player->IsPlaying());
        EXPECT_GE(player->GetCurrentPlayTime(), 0.0f);
        // More than 20000 values are over 10000 stereo frames, enough to prove that sound was
        // flowing when the stop came.
        ASSERT_TRUE(CvnWaitFor([&] { return device.Played().size() > 20000; }));
        player->Stop();
        EXPECT_FALSE(player->IsPlaying());
    }
    const std::vector<std::int16_t> played = CvnWithoutLeadingSilence(device.Played());
    ASSERT_GT(played.size(), 0u);
    ASSERT_LT(played.size(), 2 * frames);
    const auto runs = Runs(played);
    ASSERT_EQ(runs.size(), 1u);
    // Where the stop falls varies from run to run, so the expected length is taken from the output
    // itself: what was heard must start at frame 0 and have no hole or repeat.
    EXPECT_EQ(runs[0], Expected(0, runs[0].size() / 2));
}

// With 1000 frames the stream is used up while playback is being set up, so the player reports no
// playback right after Play() although the sound still has to come out.
TEST(MMX_SoundPlayerCoreAudio, a_stream_shorter_than_a_buffer_never_runs_but_still_sounds)
{
    CvnTestSoundDevice device;
    {
        Player player(MMX_SoundPlayer::CreateSoundPlayer(new Numbered(1000)));
        player->Play();
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(player->GetCurrentPlayTime(), -1.0f);
        ASSERT_TRUE(CvnWaitFor([&] { return device.Played().size() >= 2 * 1000; }));
    }
    const auto runs = Runs(device.Played());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], Expected(0, 1000));
}

TEST(MMX_SoundPlayerCoreAudio, frame_mode_plays_each_frame_once_between_silences)
{
    CvnTestSoundDevice device;
    {
        Player player(MMX_SoundPlayer::CreateSoundPlayer(new Numbered(22050 * 2)));
        player->StartFrameMode();
        for (int frame = 10; frame <= 14; ++frame) {
            player->DoFrameMode(frame, 24.0f);
            // The sizes are in values: 2 * 918 for the stereo frame and 20000 more for 10000
            // frames of silence. That silence is what keeps neighbouring animation frames apart as
            // runs.
            const std::size_t before = device.Played().size();
            // Until the frame and a silence behind it have been played.
            ASSERT_TRUE(CvnWaitFor([&] { return device.Played().size() > before + 2 * 918 + 20000; }));
        }
        player->StopFrameMode();
    }
    const auto runs = Runs(device.Played());
    // At 24 frames a second one animation frame lasts 22050 / 24 = 918.75, cut to 918. Frame 11 is
    // expected at 9187 + 918 = 10105, where the stream stands, and not at 10106, where a fresh
    // seek would put it.
    ASSERT_EQ(runs.size(), 5u);
    // Frame 10 starts at 22050 * 10 / 24 frames; the others follow on.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(runs[std::size_t(k)], Expected(9187 + 918 * unsigned(k), 918)) << "frame " << 10 + k;
}

// Exercises the two threads against each other: 20 rounds of 50 scrubs with five short pauses
// each. What is heard depends on timing, so the end state is checked and not the samples. The
// furthest target is 0.01 * 49 * 19 = 9.31 s, inside the ten seconds of the stream.
TEST(MMX_SoundPlayerCoreAudio, scrubbing_from_the_gui_thread_while_the_device_pulls)
{
    CvnTestSoundDevice device;
    Player player(MMX_SoundPlayer::CreateSoundPlayer(new Numbered(22050 * 10)));
    for (int round = 0; round < 20; ++round) {
        player->StartScrubbing(0.5f * float(round % 7), 2.0f);
        for (int step = 0; step < 50; ++step) {
            player->DoScrubbing(0.01f * float(step * round));
            // A hand's pause: the device's thread pulls between the scrubs.
            if (step % 10 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        player->StopScrubbing();
    }
    EXPECT_FALSE(player->IsScrubbing());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(device.Played().empty());
}
