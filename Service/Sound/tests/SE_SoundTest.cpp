#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Sound/SE_SoundData.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A second of 8 kHz mono: silence, then half a second at full scale.
std::vector<unsigned char> TestWav(int rate = 8000, float seconds = 1.0f)
{
    std::vector<float> samples(static_cast<std::size_t>(rate * seconds), 0.0f);
    for (std::size_t i = samples.size() / 2; i < samples.size(); ++i)
        samples[i] = i % 2 ? 1.0f : -1.0f;
    return PLA_EncodeWav(rate, 1, samples);
}

UT_SharedPtr<SE_SoundData> Sound(const char* name, const std::vector<unsigned char>& bytes)
{
    UT_SharedPtr<SE_SoundData> s(new SE_SoundData());
    EXPECT_TRUE(s->ImportFile_priv(reinterpret_cast<const char*>(bytes.data()), bytes.size(), UT_String(name)));
    return s;
}

Bytes DescBytes()
{
    Bytes b;
    const float f[] = {0.5f, 2.0f};
    for (float v : f) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        appendLE(b, u, 4);
    }
    appendLE(b, 12, 4);
    appendLE(b, 48, 4);
    appendLE(b, 2, 4);
    appendLE(b, 0x3F800000, 4); // volume 1
    appendLE(b, 1, 4);
    appendLE(b, 0x3F000000, 4); // (0.5, 1, 0)
    appendLE(b, 0x3F800000, 4);
    appendLE(b, 0, 4);
    return b;
}

} // namespace

TEST(SE_SoundBufferDesc, is_stored_field_by_field_and_reads_back)
{
    SE_SoundBufferDesc d;
    d.m_startTime = 0.5f;
    d.m_stopTime = 2.0f;
    d.m_startFrame = 12;
    d.m_stopFrame = 48;
    d.m_loopCount = 2;
    d.m_envelope.m_points.push_back({0.5f, 1.0f, 0.0f});
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out << d;
    EXPECT_EQ(BytesOf(mem), DescBytes());

    DB_MemFile in;
    Append(in, DescBytes());
    CPersistentStore store(&in, false);
    SE_SoundBufferDesc back;
    store >> back;
    EXPECT_EQ(back.m_stopFrame, 48u);
    EXPECT_EQ(back.m_loopCount, 2u);
    EXPECT_EQ(back.m_envelope.m_points, d.m_envelope.m_points);
    EXPECT_TRUE(TruncationsAccepted(DescBytes(), [](CPersistentStore& s) {
                    SE_SoundBufferDesc x;
                    s >> x;
                }).empty());
}

TEST(SE_SoundBufferDesc, frames_that_end_before_they_start_or_past_the_last_frame_are_refused)
{
    const struct
    {
        const char* name;
        std::uint32_t start, stop;
        bool refused;
    } cases[] = {
        {"empty clip", 12, 12, false},
        {"stop before start", 12, 11, true},
        {"start past a signed frame", 0x80000000u, 0x80000001u, true},
        {"stop at the frame limit", 0, 1000000, false},
        {"stop past it", 0, 1000001, true},
    };
    for (const auto& c : cases) {
        Bytes b = DescBytes();
        for (int i = 0; i < 4; ++i) {
            b[8 + std::size_t(i)] = std::uint8_t(c.start >> (8 * i));
            b[12 + std::size_t(i)] = std::uint8_t(c.stop >> (8 * i));
        }
        DB_MemFile in;
        Append(in, b);
        CPersistentStore store(&in, false);
        SE_SoundBufferDesc d;
        EXPECT_EQ(MessageOf([&] { store >> d; }) != "(no exception)", c.refused) << c.name;
    }
}

TEST(SE_SoundBufferDesc, old_fades_become_envelope_points)
{
    Bytes b = DescBytes();
    b.resize(24);
    appendLE(b, 4000, 4);  // fade in ends at sample 4000
    appendLE(b, 0xFFFFFFFF, 4); // no fade out
    DB_MemFile in;
    Append(in, b);
    CPersistentStore store(&in, false);
    SE_SoundBufferDesc d;
    long fadeIn = 0, fadeOut = 0;
    d.LoadOldFormat(store, fadeIn, fadeOut);
    EXPECT_EQ(fadeIn, 4000);
    EXPECT_EQ(fadeOut, -1);
    d.FixForOldFormat(fadeIn, fadeOut, 8000);
    ASSERT_EQ(d.m_envelope.m_points.size(), 2u);
    EXPECT_FLOAT_EQ(d.m_envelope.m_points[0].time, 0.5f);
    EXPECT_FLOAT_EQ(d.m_envelope.m_points[1].time, 0.5f);
    EXPECT_FLOAT_EQ(d.m_envelope.m_points[1].level0, 1.0f);
}

TEST(SE_SoundData, imported_bytes_give_the_format_and_compare_by_content)
{
    const auto wav = TestWav();
    auto s = Sound("voice.wav", wav);
    SE_SoundData::SoundFormat f;
    EXPECT_EQ(s->GetSoundFormat(f), 1);
    EXPECT_EQ(f.sampleRate, 8000u);
    EXPECT_FLOAT_EQ(f.duration, 1.0f);
    EXPECT_TRUE(s->IsSameSound(wav.data(), wav.size()));
    auto other = TestWav(8000, 0.5f);
    EXPECT_FALSE(s->IsSameSound(other.data(), other.size()));

    SE_SoundData junk;
    EXPECT_FALSE(junk.ImportFile_priv("not a sound", 11, UT_String("x.wav")));
    EXPECT_EQ(junk.GetSoundFormat(f), 0);
}

TEST(SE_SoundData, names_that_leave_their_folder_are_refused)
{
    for (const char* bad : {"", ".", "..", "a/b.wav", "..\\b.wav"}) {
        EXPECT_FALSE(SE_SoundData::IsSafeFileName(UT_String(bad))) << bad;
        SE_SoundData s;
        EXPECT_FALSE(s.OpenFile_priv(UT_String(bad), PL_FileSpec("/tmp"))) << bad;
    }
    EXPECT_TRUE(SE_SoundData::IsSafeFileName(UT_String("voice..wav")));
}

TEST(SE_SoundData, the_waveform_holds_1500_pairs_a_second_and_reports_full_scale)
{
    auto s = Sound("w.wav", TestWav());
    bool clipped = false;
    const auto& wave = s->GetWaveForm(&clipped);
    EXPECT_EQ(wave.size(), 1500u);
    EXPECT_TRUE(clipped);
    EXPECT_EQ(wave.front(), SE_SoundData::WavePair(0, 0));
    EXPECT_EQ(wave.back().first, -127);
    EXPECT_EQ(wave.back().second, 127);
}

TEST(SE_SoundBufferFactory, a_whole_sound_buffer_and_its_waveform_stretch)
{
    auto s = Sound("w.wav", TestWav());
    std::unique_ptr<SE_SoundBufferIntrf> b(SE_SoundBufferFactoryAbstract::m_impl->Create(s, 24));
    ASSERT_TRUE(b);
    const SE_SoundBufferDesc d = b->GetProperties();
    EXPECT_EQ(d.m_startFrame, 0u);
    EXPECT_EQ(d.m_stopFrame, 25u);
    EXPECT_FLOAT_EQ(d.m_stopTime, 1.0f);
    EXPECT_EQ(b->GetSoundName(), UT_String("w.wav"));

    std::pair<SE_SoundBufferIntrf::WaveIter, SE_SoundBufferIntrf::WaveIter> range;
    float perSecond = 0;
    bool clipped = false;
    ASSERT_TRUE(b->GetWaveFormAmplitude(range, 0.0f, 0.1f, perSecond, clipped));
    EXPECT_EQ(range.second - range.first, 150);
    EXPECT_FALSE(b->GetWaveFormAmplitude(range, 0.5f, 0.5f, perSecond, clipped));

    std::unique_ptr<SE_SoundBufferIntrf> copy(SE_SoundBufferFactoryAbstract::m_impl->Clone(b.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), b.get());
    EXPECT_EQ(copy->GetSoundData(), b->GetSoundData());
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::m_impl->Create(UT_SharedPtr<SE_SoundData>(new SE_SoundData()), 24),
              nullptr);
}
