/*
 * Tests the two layers that deliver samples. The lower one decodes a sound's bytes, or its scratch
 * file, into the format given to Begin. The upper one, the clip iterator, owns such a decoder and
 * adds start and stop times, loops, the scene frame limit, volume and envelope. Its tests feed it
 * a computed source, so every expected sample follows from a frame number or a constant. Callers
 * use both layers alike: Begin, then Seek, then FillNextBuffer until it returns false.
 */
#include "Service/Sound/Engine/MMX_SoundBufferDataIterator.h"
#include "Service/Sound/Engine/MMX_SoundDataIterator.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "TestSupport/CvnTestTemp.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

// A decoder of frames whose samples a function gives, at one rate.
class Source final : public SE_SoundDataIteratorInterface
{
public:
    // The length stays as given here: Begin changes the reported format but does not rescale the
    // frames, so tests begin at the source's own rate.
    Source(unsigned long rate, unsigned long frames, int bits, int channels, std::function<int(unsigned long, int)> value)
        : m_frames(frames)
        , m_value(std::move(value))
    {
        m_sampleRate = static_cast<std::uint32_t>(rate);
        m_bitsPerSample = bits;
        m_channels = channels;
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
        m_position = static_cast<std::uint32_t>(position);
        ++seeks;
        lastSeek = position;
    }
    bool FillNextBuffer(void* buffer, unsigned long& frames) override
    {
        // The position is compared first because the subtraction is unsigned and would wrap to a
        // huge count past the end. With 2,000 frames and the position at 1,998, a request for 333
        // is cut to 2.
        frames = m_position < m_frames ? std::min(frames, m_frames - m_position) : 0;
        for (unsigned long f = 0; f < frames; ++f)
            for (int c = 0; c < m_channels; ++c) {
                // Samples are interleaved: frame 3, channel 1 of a stereo buffer is at index 7.
                const std::size_t i = std::size_t(f) * std::size_t(m_channels) + std::size_t(c);
                const int v = m_value(m_position + f, c);
                if (m_bitsPerSample == 8)
                    static_cast<std::uint8_t*>(buffer)[i] = static_cast<std::uint8_t>(v);
                else
                    static_cast<std::int16_t*>(buffer)[i] = static_cast<std::int16_t>(v);
            }
        m_position += static_cast<std::uint32_t>(frames);
        return frames > 0;
    }
    unsigned long GetSampleCount() const override { return m_frames; }

    // Let a test see where the clip iterator moved its source, which the delivered samples alone
    // would show only indirectly.
    int seeks = 0;
    unsigned long lastSeek = 0;

private:
    unsigned long m_frames;
    std::function<int(unsigned long, int)> m_value;
};

// The default scene range is so long, over eleven hours at 24 frames a second, that only the times
// and loops limit the clip unless a test passes its own frames.
SE_SoundBufferDesc Clip(float start, float stop, std::uint32_t loops, std::uint32_t startFrame = 0,
                        std::uint32_t stopFrame = 1000000)
{
    SE_SoundBufferDesc d;
    d.m_startTime = start;
    d.m_stopTime = stop;
    d.m_loopCount = loops;
    d.m_startFrame = startFrame;
    d.m_stopFrame = stopFrame;
    return d;
}

// Every frame the clip gives, the first channel of each.
std::vector<int> Drain(SE_SoundDataIteratorInterface& it, unsigned long chunk = 333)
{
    std::vector<int> out;
    // Room for two 16-bit channels; the loop below does not suit 8-bit output.
    std::vector<std::int16_t> buffer(chunk * 2);
    unsigned long n = chunk;
    // The request is renewed on each pass because the call overwrites `n` with the frames
    // delivered, and a short block would otherwise shrink all later ones.
    while (it.FillNextBuffer(buffer.data(), n = chunk))
        for (unsigned long f = 0; f < n; ++f)
            out.push_back(buffer[f * unsigned(it.m_channels)]);
    return out;
}

} // namespace

TEST(MMX_SoundBufferDataIterator, loops_repeat_the_stretch_and_a_seek_lands_in_its_loop)
{
    // Each sample is its own frame number, so the output shows which source frame was read. The
    // clip owns the source; this plain pointer is valid only as long as the clip lives.
    auto* source = new Source(1000, 5000, 16, 1, [](unsigned long f, int) { return int(f); });
    MMX_SoundBufferDataIterator clip(std::unique_ptr<SE_SoundDataIteratorInterface>(source), Clip(1.0f, 3.0f, 2), -1);
    clip.Begin(1000, 16, 1);
    EXPECT_EQ(clip.GetSampleCount(), 4000u);
    clip.Seek(2500);
    // One pass is 2,000 frames, source frames 1000 to 2999. Position 2500 is 500 frames into the
    // second pass, so the source goes to 1000 + 500 and the loop index is 1.
    EXPECT_EQ(source->lastSeek, 1500u);
    EXPECT_EQ(clip.LoopIndex(), 1u);
    const std::vector<int> rest = Drain(clip);
    // What remains is 4000 - 2500 frames, all in the last pass.
    ASSERT_EQ(rest.size(), 1500u);
    EXPECT_EQ(rest.front(), 1500);
    EXPECT_EQ(rest.back(), 2999);

    clip.Seek(0);
    const std::vector<int> all = Drain(clip);
    ASSERT_EQ(all.size(), 4000u);
    EXPECT_EQ(all[0], 1000);
    EXPECT_EQ(all[1999], 2999);
    EXPECT_EQ(all[2000], 1000) << "the second pass starts at the start time again";
    unsigned long none = 10;
    std::int16_t buffer[20];
    EXPECT_FALSE(clip.FillNextBuffer(buffer, none));
    EXPECT_EQ(none, 0u);
}

TEST(MMX_SoundBufferDataIterator, the_scene_frames_limit_the_clip)
{
    const struct
    {
        const char* name;
        std::uint32_t startFrame, stopFrame;
        int frameRate;
        unsigned long count;
    } cases[] = {
        {"24 frames at 24 fps", 10, 34, 24, 1000},
        {"no frame rate", 10, 34, -1, 4000},
        {"more frames than the loops", 0, 240, 24, 4000},
    };
    for (const auto& c : cases) {
        MMX_SoundBufferDataIterator clip(
            std::make_unique<Source>(1000, 5000, 16, 1, [](unsigned long, int) { return 0; }),
            Clip(1.0f, 3.0f, 2, c.startFrame, c.stopFrame), c.frameRate);
        clip.Begin(1000, 16, 1);
        EXPECT_EQ(clip.GetSampleCount(), c.count) << c.name;
        clip.Seek(0);
        EXPECT_EQ(Drain(clip).size(), c.count) << c.name;
    }
}

TEST(MMX_SoundBufferDataIterator, a_seek_past_the_end_delivers_nothing)
{
    MMX_SoundBufferDataIterator clip(std::make_unique<Source>(1000, 5000, 16, 1, [](unsigned long, int) { return 7; }),
                                     Clip(1.0f, 3.0f, 2), -1);
    clip.Begin(1000, 16, 1);
    // 4000 is the first position outside the clip. The source still has frames after the stretch,
    // so the clip iterator has to stop by its own count.
    for (unsigned long at : {4000ul, 9999ul}) {
        clip.Seek(at);
        std::int16_t buffer[8];
        unsigned long n = 8;
        EXPECT_FALSE(clip.FillNextBuffer(buffer, n)) << at;
        EXPECT_EQ(n, 0u);
    }
}

TEST(MMX_SoundBufferDataIterator, volume_and_envelope_scale_the_samples)
{
    using P = SE_EnvelopeDesc::TimeAndLevels;
    const struct
    {
        const char* name;
        float volume;
        std::vector<P> points;
        int sample;
        // A point is a time in seconds, then the left and right levels. Between points the level
        // is interpolated, and outside them the nearest point's level holds: on the ramp, frame
        // 500 is at 0.5 seconds, so 1000 becomes 500, and 250 with volume 0.5. Results lose their
        // fraction, -500.5 giving -500, and 4 × 30000 clamps to 32767.
        std::vector<std::pair<unsigned long, int>> expected; // frame, sample
    } cases[] = {
        {"volume 1 leaves the samples", 1.0f, {}, 1001, {{0, 1001}, {1500, 1001}}},
        {"volume 0.5 halves toward zero", 0.5f, {}, -1001, {{0, -500}, {1999, -500}}},
        {"a ramp from silence", 1.0f, {{0, 0, 0}, {1, 1, 1}}, 1000, {{0, 0}, {500, 500}, {1000, 1000}, {1999, 1000}}},
        {"the ramp times the volume", 0.5f, {{0, 0, 0}, {1, 1, 1}}, 1000, {{500, 250}, {1500, 500}}},
        {"gain above 1 clamps", 4.0f, {}, 30000, {{0, 32767}}},
        {"before the first point its level", 1.0f, {{1, 0.5f, 0.5f}}, 1000, {{0, 500}, {1999, 500}}},
    };
    for (const auto& c : cases) {
        SE_SoundBufferDesc d = Clip(0.0f, 2.0f, 1);
        d.m_volume = c.volume;
        d.m_envelope.m_points = c.points;
        const int s = c.sample;
        MMX_SoundBufferDataIterator clip(std::make_unique<Source>(1000, 2000, 16, 1, [s](unsigned long, int) { return s; }),
                                         d, -1);
        clip.Begin(1000, 16, 1);
        clip.Seek(0);
        // Blocks of 128 make the ramp span many calls. Frame 500 is the 116th after the start of
        // its block, so the level has to come from the position in the clip and not from the place
        // in the buffer.
        const std::vector<int> all = Drain(clip, 128);
        ASSERT_EQ(all.size(), 2000u) << c.name;
        for (const auto& [frame, value] : c.expected)
            EXPECT_EQ(all[frame], value) << c.name << " at " << frame;
    }
}

TEST(MMX_SoundBufferDataIterator, eight_bit_samples_clamp_around_128_and_channels_take_their_own_level)
{
    std::uint8_t buffer[4] = {255, 0, 128, 200};
    SE_SoundBufferDesc d;
    d.m_volume = 2.0f;
    // Silence is 128 in 8-bit samples, so the gain applies to the distance from it: 200 becomes
    // 128 + 2 × 72 = 272 and is cut to 255, 0 becomes -128 and is cut to 0, and 128 stays.
    MMX_SoundBufferDataIterator::ApplyEnvelope(buffer, 0, 2, d, 1000, 8, 2);
    EXPECT_EQ(buffer[0], 255);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(buffer[2], 128);
    EXPECT_EQ(buffer[3], 255);

    std::int16_t stereo[2] = {1000, 1000};
    SE_SoundBufferDesc e;
    e.m_envelope.m_points = {{0, 0.25f, 0.75f}};
    // One frame with two channels: the left sample takes 0.25 of 1000, the right 0.75.
    MMX_SoundBufferDataIterator::ApplyEnvelope(stereo, 0, 1, e, 1000, 16, 2);
    EXPECT_EQ(stereo[0], 250);
    EXPECT_EQ(stereo[1], 750);
}

namespace {
// `samples` is interleaved, so its size is frames times channels. The extension in `name` decides
// whether a decoder is made at all.
UT_SharedPtr<SE_SoundData> WavSound(const char* name, int rate, int channels, const std::vector<float>& samples)
{
    const auto wav = PLA_EncodeWav(rate, channels, samples);
    UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
    s->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                       UT_String(name));
    return s;
}
} // namespace

TEST(MMX_SoundDataIterator, the_decoder_gives_the_files_samples_at_their_own_format)
{
    std::vector<float> samples;
    for (int i = 0; i < 2 * 22050; ++i)
        samples.push_back(float(std::sin(i * 0.01)) * 0.5f);
    auto s = WavSound("tone.wav", 22050, 2, samples);
    std::unique_ptr<SE_SoundDataIteratorInterface> it(MMX_SoundDataIterator::CreateSoundIterator(s));
    ASSERT_TRUE(it);
    EXPECT_EQ(it->m_sampleRate, 22050u);
    EXPECT_EQ(it->m_channels, 2);
    it->Begin(22050, 16, 2);
    it->Seek(0);
    EXPECT_EQ(it->GetSampleCount(), 22050u);
    std::vector<std::int16_t> out(2 * 22050);
    unsigned long n = 22050;
    ASSERT_TRUE(it->FillNextBuffer(out.data(), n));
    EXPECT_EQ(n, 22050u);
    // The step is odd, so the samples checked alternate between the left and right channels.
    for (std::size_t i = 0; i < out.size(); i += 997)
        EXPECT_EQ(out[i], std::lround(samples[i] * 32767.0f)) << i;

    // Half the rate and mono: every other frame, the channels' mean.
    it->Begin(11025, 16, 1);
    EXPECT_EQ(it->GetSampleCount(), 11025u);
    // Positions count output frames. At half the rate, 100 is source frame 200, whose two samples
    // are out[400] and out[401]; the next output frame uses source frame 202.
    it->Seek(100);
    std::int16_t mono[4];
    n = 4;
    ASSERT_TRUE(it->FillNextBuffer(mono, n));
    EXPECT_NEAR(mono[0], (out[400] + out[401]) / 2.0, 1.0);
    EXPECT_NEAR(mono[1], (out[404] + out[405]) / 2.0, 1.0);
}

TEST(MMX_SoundDataIterator, a_name_without_a_sound_extension_gets_no_iterator)
{
    auto s = WavSound("noext", 8000, 1, std::vector<float>(80, 0.0f));
    // An unknown extension is answered with null and not with an exception, so callers need to
    // handle both.
    EXPECT_EQ(MMX_SoundDataIterator::CreateSoundIterator(s), nullptr);
    UT_SharedPtr<SE_SoundData> empty(new SE_SoundData);
    empty->SetName(UT_String("gone.wav"));
    // A plain EXPECT_THROW could not look at the error code, which separates a sound without bytes
    // from one in an unreadable format.
    try {
        std::unique_ptr<SE_SoundDataIteratorInterface> it(MMX_SoundDataIterator::CreateSoundIterator(empty));
        ADD_FAILURE() << "a sound without bytes was decoded";
    } catch (const MMX_SoundError& e) {
        EXPECT_EQ(e.Code(), MMX_SoundError::kFileNotFound);
    }
    // The clip iterator cannot work without a decoder, so its constructor turns the null for this
    // name into an exception.
    EXPECT_THROW(MMX_SoundBufferDataIterator(s, SE_SoundBufferDesc(), 24), std::runtime_error);
}

TEST(MMX_SoundDataIterator, a_scratch_file_replaces_the_bytes_at_22050_hz)
{
    CvnTestTemp temp;
    QFile raw(temp.file("scratch.raw"));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    std::vector<std::int16_t> frames;
    // Left counts up and right counts down, so a frame read from the wrong offset or with its
    // channels swapped shows at once.
    for (int i = 0; i < 100; ++i) {
        frames.push_back(std::int16_t(i));
        frames.push_back(std::int16_t(-i));
    }
    raw.write(reinterpret_cast<const char*>(frames.data()), qint64(frames.size() * 2));
    // Closing flushes the buffered writes, so the decoder finds all 400 bytes.
    raw.close();
    auto s = WavSound("voice.wav", 8000, 1, std::vector<float>(80, 0.0f));
    s->SetScratchFile(PL_FileSpec(UT_String(temp.file("scratch.raw"))));
    std::unique_ptr<SE_SoundDataIteratorInterface> it(MMX_SoundDataIterator::CreateSoundIterator(s));
    ASSERT_TRUE(it);
    // The requested format has no effect on a scratch file: it is headerless 16-bit stereo at
    // 22,050 Hz and is delivered as such. The count of 100 is 400 bytes at 4 a frame, not the 80
    // frames of the imported WAV.
    it->Begin(8000, 8, 1);
    EXPECT_EQ(it->m_sampleRate, 22050u);
    EXPECT_EQ(it->GetSampleCount(), 100u);
    it->Seek(98);
    std::int16_t out[8];
    unsigned long n = 4;
    ASSERT_TRUE(it->FillNextBuffer(out, n));
    // Only frames 98 and 99 are left of the four asked for.
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(out[0], 98);
    EXPECT_EQ(out[1], -98);
    // The iterator is dropped before the sound, because the file is deleted at the end of the
    // sound's life.
    it.reset();
    s = UT_SharedPtr<SE_SoundData>();
    EXPECT_FALSE(QFile::exists(temp.file("scratch.raw"))) << "the scratch file goes with its sound";
}
