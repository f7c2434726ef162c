/*
 * Tests the player logic that does not depend on a sound device: seeking, frame mode, scrubbing
 * with its fades, and the count of heard samples. A stream of one constant value feeds a back end
 * that plays nothing and notes what it was asked to do. The tests pull buffers themselves in place
 * of an output thread, so every step is exact and needs no waiting. With a constant input,
 * whatever differs in the output is the gain the player applied, and the stream's list of seeks
 * shows where each pass began.
 */
#include "Service/Sound/Engine/MMX_SoundPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// 22,050 Hz stereo frames of one value, counting its seeks.
class Constant final : public SE_SoundDataIteratorInterface
{
public:
    Constant(unsigned long frames, std::int16_t value)
        : m_frames(frames)
        , m_value(value)
    {
        // Makes the stream usable at once, with its rate and format set before a player sees it.
        Begin(22050, 16, 2);
    }
    void Begin(unsigned long rate, int bits, int channels) override
    {
        m_sampleRate = static_cast<std::uint32_t>(rate);
        m_bitsPerSample = bits;
        m_channels = channels;
        m_position = 0;
    }
    void End() override {}
    void Seek(unsigned long position) override
    {
        // Here m_position is the absolute frame to read next. It is not held to the stream's
        // length; the fill below returns nothing from there.
        m_position = static_cast<std::uint32_t>(position);
        seeks.push_back(position);
    }
    bool FillNextBuffer(void* buffer, unsigned long& frames) override
    {
        frames = m_position < m_frames ? std::min(frames, m_frames - m_position) : 0;
        auto* s = static_cast<std::int16_t*>(buffer);
        // Two values per frame, as left and right are interleaved.
        for (unsigned long i = 0; i < 2 * frames; ++i)
            s[i] = m_value;
        m_position += static_cast<std::uint32_t>(frames);
        return frames > 0;
    }
    unsigned long GetSampleCount() const override { return m_frames; }

    std::vector<unsigned long> seeks;

private:
    unsigned long m_frames;
    std::int16_t m_value;
};

// A back end that records what it is asked and plays nothing.
class Recording final : public MMX_SoundPlayer
{
public:
    explicit Recording(Constant* stream)
        : MMX_SoundPlayer(stream)
        , stream(*stream)
    {
        // Called from this body because a virtual call made in the base constructor would not
        // reach the overrides of this class.
        Init_impl();
    }
    void Init_impl() override { ++inits; }
    void Play_impl() override { playing = true; }
    void Stop_impl() override { playing = false; }
    bool IsPlaying_impl() const override { return playing; }
    unsigned long GetCurrentSample_impl() const override { return consumed; }
    void StartFrameMode_impl() override {}
    void StopFrameMode_impl() override {}
    // Keeps the frame number and its length in samples, not the sound, so a refused frame shows as
    // a missing entry.
    void DoFrameMode_impl(int frame, void*, unsigned long frames) override { played.emplace_back(frame, frames); }

    // Pulls n frames as the output thread would.
    std::vector<std::int16_t> Pull(unsigned long n)
    {
        std::vector<std::int16_t> out(2 * n);
        unsigned long got = n;
        // got goes in as the room and comes back as the frames delivered, so the result shrinks
        // with it and is empty at the end of the stream.
        FillNextPlayerBuffer(out.data(), got);
        out.resize(2 * got);
        return out;
    }

    Constant& stream;
    int inits = 0;
    bool playing = false;
    // Set by a test to pretend that the device has played this many samples since the start.
    unsigned long consumed = 0;
    std::vector<std::pair<int, unsigned long>> played;
};

} // namespace

TEST(MMX_SoundPlayer, a_seek_waits_for_a_stopped_player)
{
    Recording player(new Constant(22050 * 4, 100));
    EXPECT_EQ(player.GetCurrentPlayTime(), -1.0f);
    player.Seek(1.0f);
    EXPECT_EQ(player.stream.seeks, (std::vector<unsigned long>{22050}));
    player.Play();
    player.consumed = 11025;
    // The time is where playback began plus what was heard: 1 s + 11025 / 22050 s = 1.5 s.
    EXPECT_FLOAT_EQ(player.GetCurrentPlayTime(), 1.5f);
    player.Seek(2.0f);
    EXPECT_EQ(player.stream.seeks.size(), 1u) << "ignored while playing";
    EXPECT_EQ(player.Pull(100).size(), 200u);
    player.Stop();
    EXPECT_EQ(player.GetCurrentPlayTime(), -1.0f);
    // Moves the stream itself to its end, past the player, so that the next pull finds no frames
    // left.
    player.stream.Seek(22050 * 4);
    EXPECT_TRUE(player.Pull(100).empty()) << "a short count ends the stream";
}

// Consecutive frames must run on without a seek, since each start is rounded to a whole sample and
// a seek could repeat or drop one at the joint. Going 10, 9, 10 takes two seeks: one for the first
// frame, one for the step back, none for the last, as 10 follows 9. The case -2147483647 comes
// right after the lowest int, so a player that used that int to mean no frame yet would wrongly
// see it as following.
TEST(MMX_SoundPlayer, frame_mode_seeks_only_when_frames_do_not_follow)
{
    const struct
    {
        const char* name;
        std::vector<int> frames;
        std::size_t seeks;
    } cases[] = {
        {"consecutive frames", {10, 11}, 1},
        {"a skipped frame", {10, 12}, 2},
        {"the first always seeks", {-2147483647}, 1},
        {"back one frame, then on", {10, 9, 10}, 2},
    };
    for (const auto& c : cases) {
        Recording player(new Constant(22050 * 4, 100));
        player.StartFrameMode();
        for (int f : c.frames)
            player.DoFrameMode(f, 24.0f);
        EXPECT_EQ(player.stream.seeks.size(), c.seeks) << c.name;
    }
    Recording player(new Constant(22050 * 4, 100));
    player.StartFrameMode();
    player.DoFrameMode(10, 24.0f);
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0], (std::pair<int, unsigned long>{10, 918}));
    // Written in float arithmetic, so that both sides round alike: 9187.5 is cut to 9187.
    EXPECT_EQ(player.stream.seeks[0], static_cast<unsigned long>(22050.0f * (10.0f / 24.0f)));
    // Frame 200 lies at 8.3 s, beyond the four seconds of the stream.
    player.DoFrameMode(200, 24.0f);
    EXPECT_EQ(player.played.size(), 1u) << "past the end nothing plays";
}

// The target is held between 0 and the stream's length, 88200 frames, where the end itself is
// allowed. The loop is cut at 3 s, or 66150 frames, and one of zero or less does not start
// scrubbing at all.
TEST(MMX_SoundPlayer, scrubbing_keeps_its_target_and_loop_in_range)
{
    const struct
    {
        const char* name;
        float time, loop;
        bool scrubbing;
        std::uint32_t target, length;
    } cases[] = {
        {"inside", 1.0f, 2.0f, true, 22050, 44100},
        {"past the end", 9.0f, 2.0f, true, 22050 * 4, 44100},
        {"loop capped at 3 s", 1.0f, 5.0f, true, 22050, 66150},
        {"negative time", -1.0f, 2.0f, true, 0, 44100},
        {"no loop", 1.0f, 0.0f, false, 0, 0},
        {"negative loop", 1.0f, -2.0f, false, 0, 0},
    };
    for (const auto& c : cases) {
        Recording player(new Constant(22050 * 4, 100));
        player.StartScrubbing(c.time, c.loop);
        EXPECT_EQ(player.IsScrubbing(), c.scrubbing) << c.name;
        EXPECT_EQ(player.playing, c.scrubbing) << c.name;
        if (!c.scrubbing)
            continue;
        EXPECT_EQ(player.ScrubTarget(), c.target) << c.name;
        EXPECT_EQ(player.ScrubLoopLength(), c.length) << c.name;
        // The back end is running at this point, but the player keeps that apart from playback
        // proper.
        EXPECT_FALSE(player.IsPlaying()) << "scrubbing is no playback";
        player.DoScrubbing(-5.0f);
        EXPECT_EQ(player.ScrubTarget(), 0u);
        player.StopScrubbing();
        EXPECT_FALSE(player.IsScrubbing());
        EXPECT_FALSE(player.playing);
    }
    Recording playing(new Constant(22050 * 4, 100));
    playing.Play();
    playing.StartScrubbing(1.0f, 2.0f);
    EXPECT_FALSE(playing.IsScrubbing()) << "not while the back end plays";
}

TEST(MMX_SoundPlayer, each_pass_fades_in_and_out_over_400_frames)
{
    Recording player(new Constant(22050 * 4, 10000));
    player.StartScrubbing(1.0f, 0.1f); // passes of 2205 frames
    // One whole pass and the first ten frames of the next, to see the joint between them.
    const std::vector<std::int16_t> pass = player.Pull(2205 + 10);
    EXPECT_EQ(pass[0], 0) << "the first frame of a pass is silent";
    // The gain grows by 0.0025 a frame and reaches 1 at frame 400. As a float 0.0025 is slightly
    // too small, so frame 399 gives 9974.9998, cut to 9974; the exact decimal would give 9975. The
    // expected value therefore uses the same float.
    EXPECT_EQ(pass[2 * 399], std::int16_t(std::trunc(10000 * (399 * double(0.0025f)))));
    EXPECT_EQ(pass[2 * 400], 10000);
    // The right channel of the pass's last frame, 399 steps down: about 25, so the pass ends
    // almost silent but not at zero.
    EXPECT_EQ(pass[2 * 2204 + 1], std::int16_t(std::trunc(10000 * (1.0 - double(0.0025f) * 399))));
    EXPECT_EQ(pass[2 * 2205], 0) << "the next pass starts again from silence";
    // Each pass seeks back to the target, which makes the number of seeks the number of passes
    // begun.
    EXPECT_EQ(player.stream.seeks, (std::vector<unsigned long>{22050, 22050}));
}

// A pass lasts 44100 frames here, so it would not end by itself within the test. After 5000 frames
// the move takes effect at 5400; after 100 the old place is played on until frame 4510, so that
// quick moves still let something be heard.
TEST(MMX_SoundPlayer, a_moved_target_is_left_after_a_fade_or_once_heard)
{
    const struct
    {
        const char* name;
        unsigned long before;       // frames pulled before the move
        unsigned long passEndsAfter; // frames of the old pass still to come
    } cases[] = {
        {"heard long enough: a 400-frame fade", 5000, 400},
        {"barely heard: 4410 more frames", 100, 4410},
    };
    for (const auto& c : cases) {
        Recording player(new Constant(22050 * 4, 10000));
        player.StartScrubbing(0.5f, 2.0f);
        player.Pull(c.before);
        player.DoScrubbing(2.0f);
        EXPECT_EQ(player.ScrubTarget(), 44100u);
        // Stops one frame short of the end of the old pass. The two frames pulled next are its
        // last and the first of the new one, which pins the seek to the exact frame.
        player.Pull(c.passEndsAfter - 1);
        EXPECT_EQ(player.stream.seeks.size(), 1u) << c.name;
        player.Pull(2);
        ASSERT_EQ(player.stream.seeks.size(), 2u) << c.name;
        EXPECT_EQ(player.stream.seeks.back(), 44100u) << c.name;
        // The new target, 44100 / 22050 = 2 s, is reported although one frame of its pass has
        // already been pulled.
        EXPECT_FLOAT_EQ(player.GetCurrentPlayTime(), 2.0f);
    }
}

// Asking for buffer n gives the samples that came before it: 0 for the first, 2048 + 1000 = 3048
// for the third. The index just past the last buffer is valid too and gives the total, 5096, with
// the last buffer's rate.
TEST(MMX_SoundPlayer, the_sample_tracker_counts_the_frames_of_heard_buffers)
{
    MMX_SoundPlayer::SampleTracker t;
    t.AddBuffer(2048, 22050.0f);
    t.AddBuffer(1000, 22050.0f);
    t.AddBuffer(2048, 11025.0f);
    unsigned long samples = 0;
    float rate = 0;
    ASSERT_TRUE(t.GetBufferInfo(0, samples, rate));
    EXPECT_EQ(samples, 0u);
    ASSERT_TRUE(t.GetBufferInfo(2, samples, rate));
    EXPECT_EQ(samples, 3048u);
    ASSERT_TRUE(t.GetBufferInfo(3, samples, rate));
    EXPECT_EQ(samples, 5096u);
    EXPECT_EQ(rate, 11025.0f);
    EXPECT_FALSE(t.GetBufferInfo(4, samples, rate)) << "past the pending buffers";

    // Indices go on counting from the first buffer after a flush: buffer 2 still answers 3048,
    // while those before it are gone.
    t.Flush(2);
    EXPECT_EQ(t.FlushedCount(), 2u);
    EXPECT_EQ(t.FlushedSamples(), 3048u);
    EXPECT_FALSE(t.GetBufferInfo(1, samples, rate)) << "below the flushed count";
    ASSERT_TRUE(t.GetBufferInfo(2, samples, rate));
    EXPECT_EQ(samples, 3048u);
    // Asking for more than there is flushes the one buffer left and stops at 3.
    t.Flush(10);
    EXPECT_EQ(t.FlushedCount(), 3u);
    t.Reset();
    EXPECT_EQ(t.FlushedSamples(), 0u);
    // With no buffer at all, index 0 is still valid and answers with a rate of 22050.
    ASSERT_TRUE(t.GetBufferInfo(0, samples, rate));
    EXPECT_EQ(rate, 22050.0f);
}
