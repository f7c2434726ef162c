/*
 * Checks how the track iterator mixes placed clips into one stream of samples. Clips builds
 * constant-valued sounds in memory, wraps them in buffers and lists them in a collection; a test
 * hands that collection to AddBuffers, calls Begin with the output format, then pulls samples with
 * FillNextBuffer. The count passed to FillNextBuffer goes in as the room per channel and comes
 * back as the number delivered. At 22,050 Hz and 24 frames a second a frame is 918.75 samples
 * long, so many expected numbers depend on rounding.
 */
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/Sound/SE_SoundBuffer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Clips of one constant 16-bit sample, mono at 22,050 Hz.
struct Clips
{
    Clips() { MMX_SoundEngine::Install(); }

    // Places a two-second sound so that it starts at startFrame. A start of zero or more goes into
    // the buffer's own frames with offset 0; a negative one, say -5, becomes start 0 with offset
    // -5. The returned pointer stays owned by buffers, and col refers to the same object, so both
    // must outlive an iterator that uses them.
    SE_SoundBufferIntrf* Clip(int sample, int startFrame, int frames, int rate = 22050)
    {
        const std::vector<float> samples(std::size_t(rate) * 2, float(sample) / 32767.0f);
        const auto wav = PLA_EncodeWav(rate, 1, samples);
        UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
        s->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                           UT_String("c.wav"));
        SE_SoundBufferIntrf* b = SE_SoundBufferFactoryAbstract::m_impl->Create(s, 24);
        SE_SoundBufferDesc d = b->GetProperties();
        d.m_startFrame = static_cast<std::uint32_t>(std::max(0, startFrame));
        d.m_stopFrame = d.m_startFrame + static_cast<std::uint32_t>(frames);
        b->SetProperties(d);
        buffers.emplace_back(b);
        AS_SoundColElem e(b);
        e.m_offset = std::min(0, startFrame);
        col.push_back(e);
        return b;
    }

    std::vector<std::unique_ptr<SE_SoundBufferIntrf>> buffers;
    AS_SoundCol col;
};

// Inheriting Clips gives a test body direct use of Clip and col, and googletest builds a new
// fixture for each test, so no clips carry over.
struct Track : ::testing::Test, Clips
{
};

} // namespace

TEST_F(Track, fills_stop_at_frame_ends_and_advance_the_frame)
{
    Clip(1000, 0, 48);
    MMX_SoundTrackDataIterator mix(true, 22050, 16, 2, 24);
    mix.AddBuffers(col);
    mix.Begin(22050, 16, 2);
    EXPECT_EQ(mix.GetSampleCount(), 48u * 22050 / 24);
    std::vector<std::int16_t> out(2 * 2000);
    unsigned long n = 2000;
    ASSERT_TRUE(mix.FillNextBuffer(out.data(), n));
    EXPECT_EQ(n, 2000u);
    // Frame ends round up: 918.75 to 919 and 1837.5 to 1838, which makes two chunks of 919
    // samples. The remaining 162 of the 2000 fall in frame 2, counted from zero.
    EXPECT_EQ(mix.GetCurrentFrame(), 2) << "chunks of 919, 919 and 162";
    EXPECT_EQ(mix.m_position, 2000u);
    EXPECT_EQ(out[0], 1000);
    // The last right-hand sample: the mono clip has to reach both output channels.
    EXPECT_EQ(out[2 * 1999 + 1], 1000);

    mix.SeekToFrame(1);
    // A seek rounds down, 918.75 to 918, where the end of a fill rounds up.
    EXPECT_EQ(mix.m_position, 918u);
}

TEST_F(Track, clips_sounding_together_add_with_saturation)
{
    const struct
    {
        const char* name;
        int a, b, expected;
    } cases[] = {
        {"above full scale", 30000, 10000, 32767},
        {"below it", -30000, -10000, -32768},
        {"inside", 1200, -200, 1000},
    };
    for (const auto& c : cases) {
        // A collection of its own for each case, or the clips of earlier cases would add to the
        // sum.
        Clips t;
        t.Clip(c.a, 0, 24);
        t.Clip(c.b, 0, 24);
        MMX_SoundTrackDataIterator mix(false, 22050, 16, 1, 24);
        mix.AddBuffers(t.col);
        mix.Begin(22050, 16, 1);
        std::int16_t out[100];
        unsigned long n = 100;
        ASSERT_TRUE(mix.FillNextBuffer(out, n)) << c.name;
        EXPECT_NEAR(out[50], c.expected, 1) << c.name;
    }

    const struct
    {
        std::uint8_t a, b, mixed;
    } eight[] = {{200, 100, 172}, {250, 240, 255}, {10, 20, 0}};
    // Unsigned 8-bit samples are centred on 128, so the sum is a + b - 128, held to 0..255: 200 +
    // 100 gives 172, 250 + 240 would be 362 and gives 255, 10 + 20 would be -98 and gives 0.
    for (const auto& e : eight) {
        std::uint8_t out = e.a;
        MMX_SoundTrackDataIterator::MixSoundBuffer(&out, &e.b, 1, 8);
        EXPECT_EQ(out, e.mixed) << int(e.a) << " + " << int(e.b);
    }
}

TEST_F(Track, a_clip_started_before_the_seek_joins_at_its_offset)
{
    // A clip at frame -5 of 10 frames whose samples count its own frames.
    std::vector<float> ramp;
    for (int i = 0; i < 22050; ++i)
        ramp.push_back(float(i % 30000) / 32767.0f);
    const auto wav = PLA_EncodeWav(22050, 1, ramp);
    UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
    s->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                       UT_String("ramp.wav"));
    std::unique_ptr<SE_SoundBufferIntrf> b(SE_SoundBufferFactoryAbstract::m_impl->Create(s, 24));
    SE_SoundBufferDesc d = b->GetProperties();
    d.m_startFrame = 0;
    d.m_stopFrame = 10;
    b->SetProperties(d);
    AS_SoundColElem e(b.get());
    e.m_offset = -5;
    AS_SoundCol col;
    col.push_back(e);
    MMX_SoundTrackDataIterator mix(true, 22050, 16, 1, 24);
    mix.AddBuffers(col);
    mix.Begin(22050, 16, 1);
    std::int16_t out[4];
    unsigned long n = 4;
    ASSERT_TRUE(mix.FillNextBuffer(out, n));
    // Five frames of the clip have passed by track frame 0, so the first sample is number 4593.75
    // of the ramp; the tolerance of 1 admits either neighbour.
    EXPECT_NEAR(out[0], 5 * 22050 / 24, 1);
}

TEST_F(Track, silence_between_clips_counts_only_with_keep_going)
{
    Clip(500, 0, 2);
    Clip(500, 10, 2);
    for (bool keepGoing : {false, true}) {
        MMX_SoundTrackDataIterator mix(keepGoing, 22050, 16, 1, 24);
        mix.AddBuffers(col);
        mix.Begin(22050, 16, 1);
        // Frame 4 begins at sample 3675 and the 2000 samples end at 5675, well short of the second
        // clip at 9187.5, so the whole request is silence. Without keepGoing the fill returns
        // false yet still reports 2000 samples.
        mix.SeekToFrame(4);
        std::vector<std::int16_t> out(2000);
        unsigned long n = 2000;
        EXPECT_EQ(mix.FillNextBuffer(out.data(), n), keepGoing);
        EXPECT_EQ(n, 2000u);
        EXPECT_EQ(out[1000], 0);
        unsigned long next = 0;
        if (!keepGoing) {
            ASSERT_TRUE(mix.GetNextInterrestingFrame(next));
            EXPECT_EQ(next, 10u);
        }
    }
}

TEST_F(Track, the_stream_ends_at_the_stop_frame)
{
    Clip(500, 0, 2);
    MMX_SoundTrackDataIterator mix(true, 22050, 16, 1, 24);
    mix.AddBuffers(col);
    EXPECT_EQ(mix.GetStopFrame(), 2);
    mix.Begin(22050, 16, 1);
    std::vector<std::int16_t> out(4000);
    unsigned long n = 4000;
    ASSERT_TRUE(mix.FillNextBuffer(out.data(), n));
    EXPECT_EQ(n, 2u * 22050 / 24 + 1) << "the last frame's end rounds up";
    // The count is reset because the previous fill lowered it to 1838.
    n = 4000;
    EXPECT_FALSE(mix.FillNextBuffer(out.data(), n));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(mix.GetCurrentFrame(), mix.GetStopFrame());
}

TEST_F(Track, an_undecodable_clip_is_skipped_and_named_while_the_others_play)
{
    Clip(1000, 0, 24);
    // A second clip whose bytes no decoder reads any longer, as a damaged
    // file behind a saved clip.
    SE_SoundBufferIntrf* bad = Clip(3000, 0, 24);
    const std::string garbage(4096, '\x5a');
    // The clip is made from a readable sound first, as the factory gives no buffer for undecodable
    // bytes; the shared data is then replaced beneath it.
    bad->GetSoundData()->ImportFile_priv(garbage.data(), static_cast<unsigned long>(garbage.size()),
                                         UT_String("damaged.wav"));

    {
        // Exports keep the rule: one clip without a decoder fails the track.
        MMX_SoundTrackDataIterator strict(true, 22050, 16, 1, 24);
        strict.AddBuffers(col);
        EXPECT_THROW(strict.Begin(22050, 16, 1), std::exception);
    }
    MMX_SoundTrackDataIterator mix(true, 22050, 16, 1, 24);
    mix.SetSkipUnreadableClips(true);
    mix.AddBuffers(col);
    ASSERT_NO_THROW(mix.Begin(22050, 16, 1));
    ASSERT_EQ(mix.GetUnreadableClips().size(), 1u);
    EXPECT_EQ(mix.GetUnreadableClips().front(), bad->GetSoundName());
    std::int16_t out[100];
    unsigned long n = 100;
    ASSERT_TRUE(mix.FillNextBuffer(out, n));
    EXPECT_NEAR(out[50], 1000, 1) << "the readable clip sounds";
}
