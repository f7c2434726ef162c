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
#include <limits>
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

TEST(SE_SoundBufferDesc, frames_past_the_last_frame_are_refused_and_a_reversed_clip_reads_as_stored)
{
    const struct
    {
        const char* name;
        std::uint32_t start, stop;
        bool refused;
    } cases[] = {
        {"empty clip", 12, 12, false},
        {"stop before start", 12, 11, false},
        {"start past a signed frame", 0x80000000u, 0x80000001u, true},
        {"start past the frame limit", 1000001, 5, true},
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
        if (!c.refused) {
            EXPECT_EQ(d.m_stopFrame, c.stop) << c.name;
        }
    }
}

TEST(SE_SoundBufferDesc, stores_28_bytes_and_12_per_point_at_both_versions)
{
    for (int points : {0, 4}) {
        SE_SoundBufferDesc d;
        d.m_startTime = 0.25f;
        d.m_stopTime = 1.5f;
        d.m_startFrame = 3;
        d.m_stopFrame = 40;
        d.m_loopCount = 2;
        d.m_volume = 0.5f;
        for (int i = 0; i < points; ++i)
            d.m_envelope.m_points.push_back({0.1f * float(i), 0.2f * float(i), 1.0f - 0.2f * float(i)});
        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        out << d;
        const Bytes written = BytesOf(mem);
        EXPECT_EQ(written.size(), 28u + 12u * unsigned(points));

        DB_MemFile in;
        Append(in, written);
        CPersistentStore store(&in, false);
        SE_SoundBufferDesc back;
        store >> back;
        DB_MemFile again;
        CPersistentStore out2(&again, false);
        out2 << back;
        EXPECT_EQ(BytesOf(again), written) << points << " points";
    }
}

TEST(SE_SoundBufferDesc, a_damaged_point_count_is_refused_before_anything_is_allocated)
{
    for (std::uint32_t count : {0xFFFFFFFFu, 0x80000000u, 2u, 0x15555556u}) {
        Bytes b = DescBytes();
        b.resize(24);
        appendLE(b, count, 4);
        appendLE(b, 0, 12); // room for one point only
        DB_MemFile in;
        Append(in, b);
        CPersistentStore store(&in, false);
        SE_SoundBufferDesc d;
        EXPECT_EQ(MessageOf([&] { store >> d; }), "Error Reading - Truncated file.\n[E1017]") << count;
        EXPECT_TRUE(d.m_envelope.m_points.empty());
    }
}

namespace {
// The 112-byte record of old stores.
Bytes OldRecord(double start, double stop, std::uint32_t loops, int modeA, int modeB, std::int32_t pos0,
                int kind, std::int32_t pos8, std::int32_t pos16)
{
    Bytes b;
    std::uint64_t u;
    std::memcpy(&u, &start, 8);
    appendLE(b, u, 8);
    std::memcpy(&u, &stop, 8);
    appendLE(b, u, 8);
    appendLE(b, 10, 4);
    appendLE(b, 58, 4);
    appendLE(b, loops, 4);
    b.push_back(0x77);
    b.push_back(std::uint8_t(modeA));
    b.push_back(0x77);
    b.push_back(std::uint8_t(modeB));
    appendLE(b, std::uint32_t(pos0), 4);
    appendLE(b, std::uint16_t(kind), 2);
    appendLE(b, 0xAAAA, 2);
    appendLE(b, std::uint32_t(pos8), 4);
    appendLE(b, 0xBBBBBBBB, 4);
    appendLE(b, std::uint32_t(pos16), 4);
    while (b.size() < 112)
        b.push_back(0xCC);
    return b;
}
} // namespace

TEST(SE_SoundBufferDesc, the_old_record_gives_the_fades_its_mode_names)
{
    const struct
    {
        const char* name;
        int modeA, modeB, kind;
        long fadeIn, fadeOut;
    } cases[] = {
        {"mode 3: in and out", 3, 0, 7, 200, 300},
        {"mode 2: one word for both", 0, 2, 7, 200, 200},
        {"mode 1, kind 0: fade in", 1, 0, 0, 200, -1},
        {"mode 1, kind 1: fade out from the first word", 0, 1, 1, -1, 100},
        {"mode 1, another kind", 1, 1, 2, -1, -1},
        {"mode 0", 0, 0, 0, -1, -1},
        {"negative mode", -3, -1, 0, -1, -1},
        {"mode 5 over 2 counts as 0", 5, 2, 0, -1, -1},
    };
    for (const auto& c : cases) {
        DB_MemFile in;
        Append(in, OldRecord(0.5, 2.0, 3, c.modeA, c.modeB, 100, c.kind, 200, 300));
        CPersistentStore store(&in, false);
        store.SetFileVersion(31);
        SE_SoundBufferDesc d;
        d.m_volume = 0.75f;
        d.m_envelope.m_points.push_back({1.0f, 0.5f, 0.5f});
        long fadeIn = 0, fadeOut = 0;
        d.LoadOldFormat(store, fadeIn, fadeOut);
        EXPECT_EQ(fadeIn, c.fadeIn) << c.name;
        EXPECT_EQ(fadeOut, c.fadeOut) << c.name;
        EXPECT_FLOAT_EQ(d.m_startTime, 0.5f);
        EXPECT_FLOAT_EQ(d.m_stopTime, 2.0f);
        EXPECT_EQ(d.m_startFrame, 10u);
        EXPECT_EQ(d.m_stopFrame, 58u);
        EXPECT_EQ(d.m_loopCount, 3u);
        EXPECT_FLOAT_EQ(d.m_volume, 0.75f) << "volume is not in the old record";
        EXPECT_EQ(d.m_envelope.m_points.size(), 1u);
        EXPECT_EQ(store.GetStream()->BytesLeft(), 0);
    }
}

TEST(SE_SoundBufferDesc, a_version_31_store_reads_the_old_record_and_drops_its_fades)
{
    DB_MemFile in;
    Append(in, OldRecord(1.0, 3.0, 2, 3, 0, 0, 0, 22050, 44100));
    CPersistentStore store(&in, false);
    store.SetFileVersion(31);
    SE_SoundBufferDesc d;
    store >> d;
    EXPECT_FLOAT_EQ(d.m_stopTime, 3.0f);
    EXPECT_TRUE(d.m_envelope.m_points.empty());

    Bytes cut = OldRecord(1.0, 3.0, 2, 3, 0, 0, 0, 22050, 44100);
    cut.resize(111);
    DB_MemFile short_;
    Append(short_, cut);
    CPersistentStore truncated(&short_, false);
    truncated.SetFileVersion(31);
    EXPECT_EQ(MessageOf([&] { truncated >> d; }), "Error Reading - Truncated file.\n[E1017]");
}

TEST(SE_SoundBufferDesc, old_fades_become_envelope_points_timed_from_the_clip_start)
{
    using P = SE_EnvelopeDesc::TimeAndLevels;
    const struct
    {
        const char* name;
        float start, stop;
        std::uint32_t loops;
        long fadeIn, fadeOut;
        std::vector<P> points;
    } cases[] = {
        {"fade in only", 0.25f, 2.0f, 1, 22050, -1, {{0, 0, 0}, {0.25f, 1, 1}}},
        {"fade out over two loops", 1.0f, 3.0f, 2, -1, 176400, {{3, 1, 1}, {4, 0, 0}}},
        {"both", 0.0f, 2.0f, 1, 4410, 66150, {{0, 0, 0}, {0.1f, 1, 1}, {1.5f, 1, 1}, {2, 0, 0}}},
        {"neither keeps the envelope", 0.0f, 2.0f, 1, -1, -1, {{0.5f, 0.5f, 0.5f}}},
    };
    for (const auto& c : cases) {
        SE_SoundBufferDesc d;
        d.m_startTime = c.start;
        d.m_stopTime = c.stop;
        d.m_loopCount = c.loops;
        d.m_envelope.m_points = {{0.5f, 0.5f, 0.5f}};
        d.FixForOldFormat(c.fadeIn, c.fadeOut, 44100);
        ASSERT_EQ(d.m_envelope.m_points.size(), c.points.size()) << c.name;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_FLOAT_EQ(d.m_envelope.m_points[i].time, c.points[i].time) << c.name << " " << i;
            EXPECT_FLOAT_EQ(d.m_envelope.m_points[i].level0, c.points[i].level0) << c.name << " " << i;
            EXPECT_FLOAT_EQ(d.m_envelope.m_points[i].level1, c.points[i].level1) << c.name << " " << i;
        }
    }
}

TEST(SE_EnvelopeDesc, added_points_take_levels_from_their_neighbours)
{
    using P = SE_EnvelopeDesc::TimeAndLevels;
    const struct
    {
        const char* name;
        std::vector<P> before;
        float time;
        bool added;
        std::vector<P> after;
    } cases[] = {
        {"first point", {}, 0.5f, true, {{0.5f, 1, 1}}},
        {"between two", {{0, 0, 0}, {2, 1, 1}}, 1.5f, true, {{0, 0, 0}, {1.5f, 0.75f, 0.75f}, {2, 1, 1}}},
        {"after the last", {{0, 0, 0}, {2, 1, 1}}, 3.0f, true, {{0, 0, 0}, {2, 1, 1}, {3, 1, 1}}},
        {"in front of the first", {{0.5f, 0.2f, 0.4f}}, 0.1f, true, {{0.1f, 0.2f, 0.4f}, {0.5f, 0.2f, 0.4f}}},
        {"on an existing time", {{0, 0, 0}, {1, 0.5f, 1}}, 1.0f, true, {{0, 0, 0}, {1, 0.5f, 1}, {1, 0.5f, 1}}},
        {"negative time", {{0, 0, 0}}, -0.5f, false, {{0, 0, 0}}},
        {"full", std::vector<P>(8, P{}), 1.0f, false, std::vector<P>(8, P{})},
    };
    for (const auto& c : cases) {
        SE_EnvelopeDesc e;
        e.m_points = c.before;
        EXPECT_EQ(e.AddPoint(c.time), c.added) << c.name;
        ASSERT_EQ(e.m_points.size(), c.after.size()) << c.name;
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_FLOAT_EQ(e.m_points[i].time, c.after[i].time) << c.name;
            EXPECT_FLOAT_EQ(e.m_points[i].level0, c.after[i].level0) << c.name;
            EXPECT_FLOAT_EQ(e.m_points[i].level1, c.after[i].level1) << c.name;
        }
    }
    SE_EnvelopeDesc full;
    full.m_points.resize(8);
    EXPECT_FALSE(full.AddPoint(P{3, 1, 1}));
    full.m_points.resize(7);
    EXPECT_TRUE(full.AddPoint(P{-3, 5, 5})) << "the plain form appends as given";
    EXPECT_EQ(full.m_points.back(), (P{-3, 5, 5}));
}

TEST(SE_EnvelopeDesc, moved_points_stay_between_their_neighbours_and_levels_in_range)
{
    using P = SE_EnvelopeDesc::TimeAndLevels;
    const struct
    {
        const char* name;
        unsigned long index;
        float time, level;
        bool left;
        P middle;
    } cases[] = {
        {"past the next point", 1, 5.0f, 0.5f, true, {2, 0.5f, 0.3f}},
        {"before the previous", 1, -1.0f, 0.5f, false, {0, 0.3f, 0.5f}},
        {"level above 1", 1, 1.2f, 1.7f, true, {1.2f, 1, 0.3f}},
        {"level below 0", 1, 1.2f, -0.3f, false, {1.2f, 0.3f, 0}},
        {"index past the end", 3, 1.5f, 0.0f, true, {1, 0.3f, 0.3f}},
    };
    for (const auto& c : cases) {
        SE_EnvelopeDesc e;
        e.m_points = {{0, 1, 1}, {1, 0.3f, 0.3f}, {2, 1, 1}};
        e.MovePoint(c.index, c.time, c.level, c.left);
        EXPECT_EQ(e.m_points[1], c.middle) << c.name;
    }
    SE_EnvelopeDesc e;
    e.m_points = {{0.5f, 1, 1}, {7, 1, 1}};
    e.MovePoint(0, -2.0f, 1.0f, true);
    EXPECT_EQ(e.m_points[0].time, 0.0f);
    e.MovePoint(1, std::numeric_limits<float>::infinity(), 1.0f, true);
    EXPECT_EQ(e.m_points[1].time, 3.4028235e38f);
    e.RemovePoint(2);
    EXPECT_EQ(e.m_points.size(), 2u);
    e.RemovePoint(0);
    EXPECT_EQ(e.m_points, (std::vector<P>{{3.4028235e38f, 1, 1}}));
    e.FadeInAndFadeOut(1, 2, 3);
    EXPECT_EQ(e.m_points, (std::vector<P>{{0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 0, 0}}));
}

TEST(SE_SoundBuffer, properties_are_normalised_when_given)
{
    std::unique_ptr<SE_SoundBufferIntrf> b(SE_SoundBufferFactoryAbstract::m_impl->Create(Sound("n.wav", TestWav()), 24));
    ASSERT_TRUE(b);
    SE_SoundBufferDesc d;
    d.m_startTime = -1.0f;
    d.m_startFrame = 5;
    d.m_stopFrame = 3;
    d.m_loopCount = 0;
    b->SetProperties(d);
    EXPECT_EQ(b->GetProperties().m_startTime, 0.0f);
    EXPECT_EQ(b->GetProperties().m_stopFrame, 6u);
    EXPECT_EQ(b->GetProperties().m_loopCount, 1u);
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
