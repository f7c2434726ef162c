/*
 * Tests the sound classes from stored bytes up to live buffers. Descriptors and envelopes are
 * checked against hand-built records, in the current layout and the 112-byte old one. SE_SoundData
 * is followed through import, opening, waveform caching, saving and removal, where file changes
 * wait in the save log until it is released. Buffers made by the factory measure the sound, sample
 * its waveform and appear in a registry shared by the whole process, so tests let go of their
 * buffers before they end.
 */
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Sound/SE_SoundData.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// A second of 8 kHz mono: silence, then half a second at full scale.
std::vector<unsigned char> TestWav(int rate = 8000, float seconds = 1.0f)
{
    std::vector<float> samples(static_cast<std::size_t>(rate * seconds), 0.0f);
    // The second half swings between +1 and -1, so its waveform differs clearly from the silent
    // first half. Other rates and lengths keep the same half-and-half shape.
    for (std::size_t i = samples.size() / 2; i < samples.size(); ++i)
        samples[i] = i % 2 ? 1.0f : -1.0f;
    return PLA_EncodeWav(rate, 1, samples);
}

// Wraps bytes in a sound without decoding them: the import succeeds for any content, and whether
// it is a sound shows when a buffer is created.
UT_SharedPtr<SE_SoundData> Sound(const char* name, const std::vector<unsigned char>& bytes)
{
    UT_SharedPtr<SE_SoundData> s(new SE_SoundData());
    EXPECT_TRUE(s->ImportFile_priv(reinterpret_cast<const char*>(bytes.data()), bytes.size(), UT_String(name)));
    return s;
}

// The stored form of the descriptor in the first test, 40 bytes: times at 0 and 4, frames at 8 and
// 12, loop count at 16, volume at 20, point count at 24, then 12 bytes for the one point. Other
// tests patch or cut this record at those offsets, so a change of order here must be followed
// there.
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
    // The volume was not set above, so this also fixes its default at 1.
    EXPECT_EQ(BytesOf(mem), DescBytes());

    DB_MemFile in;
    Append(in, DescBytes());
    CPersistentStore store(&in, false);
    SE_SoundBufferDesc back;
    store >> back;
    EXPECT_EQ(back.m_stopFrame, 48u);
    EXPECT_EQ(back.m_loopCount, 2u);
    EXPECT_EQ(back.m_envelope.m_points, d.m_envelope.m_points);
    // The list must come back empty: no shortened copy of the record may load without an error.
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
    // The limit of 1,000,000 is itself allowed and holds for start and stop alike; 1000001 as a
    // start is refused even with a stop of 5. A stop before the start is no reading error, because
    // putting it right is left to SetProperties on a buffer.
    for (const auto& c : cases) {
        Bytes b = DescBytes();
        for (int i = 0; i < 4; ++i) {
            // Overwrites the start frame at offset 8 and the stop frame at 12, low byte first, and
            // leaves the rest of the record valid.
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
        // 28 bytes hold everything up to and including the point count, so four points make 28 +
        // 48 = 76.
        EXPECT_EQ(written.size(), 28u + 12u * unsigned(points));

        DB_MemFile in;
        Append(in, written);
        CPersistentStore store(&in, false);
        SE_SoundBufferDesc back;
        store >> back;
        DB_MemFile again;
        CPersistentStore out2(&again, false);
        out2 << back;
        // Comparing the rewritten bytes covers every stored field at once and needs no float
        // tolerance.
        EXPECT_EQ(BytesOf(again), written) << points << " points";
    }
}

TEST(SE_SoundBufferDesc, a_damaged_point_count_is_refused_before_anything_is_allocated)
{
    // These counts catch different slips. 2 is merely one point more than the 12 bytes left can
    // hold. 0x15555556 times 12 is 2^32 + 8, which would wrap to 8 in 32 bits and seem to fit, and
    // 0x80000000 times 12 would wrap to 0. The check must therefore hold without 32-bit overflow.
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
    // The three positions are 100, 200 and 300, so a result tells which word it came from. Mode 3
    // takes 200 and 300, mode 2 uses 200 twice, and mode 1 takes 200 as a fade in for kind 0 or
    // 100 as a fade out for kind 1. -1 stands for no fade.
    for (const auto& c : cases) {
        DB_MemFile in;
        Append(in, OldRecord(0.5, 2.0, 3, c.modeA, c.modeB, 100, c.kind, 200, 300));
        CPersistentStore store(&in, false);
        // The version must be set before reading, since it is what selects the old record.
        store.SetFileVersion(31);
        SE_SoundBufferDesc d;
        // Volume and envelope are given odd values beforehand to prove that LoadOldFormat leaves
        // alone what the old record does not hold.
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
        // The trailing filler has to be consumed too, or whatever follows in the store would be
        // read from the wrong place.
        EXPECT_EQ(store.GetStream()->BytesLeft(), 0);
    }
}

TEST(SE_SoundBufferDesc, a_version_31_store_reads_the_old_record_and_drops_its_fades)
{
    DB_MemFile in;
    // Mode 3 with positions 22050 and 44100 describes both fades, yet the plain stream operator
    // must leave the envelope empty. It has no way to hand the fades back, as LoadOldFormat does
    // through its two arguments.
    Append(in, OldRecord(1.0, 3.0, 2, 3, 0, 0, 0, 22050, 44100));
    CPersistentStore store(&in, false);
    store.SetFileVersion(31);
    SE_SoundBufferDesc d;
    store >> d;
    EXPECT_FLOAT_EQ(d.m_stopTime, 3.0f);
    EXPECT_TRUE(d.m_envelope.m_points.empty());

    Bytes cut = OldRecord(1.0, 3.0, 2, 3, 0, 0, 0, 22050, 44100);
    // One byte short, and only in the filler: the record still counts as truncated.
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
        // Fades are sample positions in the sound, here at 44,100 a second, while envelope times
        // run from the clip's start. 22050 is 0.5 s, less a start of 0.25 gives 0.25. With two
        // loops of 2 s the envelope ends at 4, and 176400 is 4 s, less a start of 1 gives 3. With
        // both fades at -1 the existing points remain.
        d.FixForOldFormat(c.fadeIn, c.fadeOut, 44100);
        ASSERT_EQ(d.m_envelope.m_points.size(), c.points.size()) << c.name;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_FLOAT_EQ(d.m_envelope.m_points[i].time, c.points[i].time) << c.name << " " << i;
            EXPECT_FLOAT_EQ(d.m_envelope.m_points[i].level0, c.points[i].level0) << c.name << " " << i;
            EXPECT_FLOAT_EQ(d.m_envelope.m_points[i].level1, c.points[i].level1) << c.name << " " << i;
        }
    }
}

TEST(SE_SoundBufferDesc, a_sound_spans_the_frames_its_length_covers)
{
    struct Case
    {
        double seconds;
        int rate;
        std::uint32_t frames;
    };
    const Case cases[] = {
        {1.5, 12, 18},      // ends on a frame boundary
        {1.5001, 12, 19},   // a little past it
        {1.50003, 12, 18},  // within a thousandth of a frame
        {1.0 / 3.0, 24, 8}, // on a boundary through rounding
        {0.01, 24, 1},      {0.0, 24, 1}, {2.0, 25, 50}, {1.541224, 12, 19},
    };
    // A part of a frame counts as a whole one unless it is under a thousandth: 1.5001 s at 12 is
    // 18.0012 frames and gives 19, 1.50003 s is 18.00036 and gives 18. An empty sound still spans
    // 1 frame.
    for (const Case& c : cases)
        EXPECT_EQ(SE_SoundBufferDesc::FramesSpanned(c.seconds, c.rate), c.frames) << c.seconds << " s at " << c.rate;
    // A length too great for 32 bits stops at the largest value instead of wrapping.
    EXPECT_EQ(SE_SoundBufferDesc::FramesSpanned(1e12, 24), std::numeric_limits<std::uint32_t>::max());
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
    // A new point must not change the curve: between neighbours its levels are interpolated, so
    // time 1.5 between level 0 at 0 and level 1 at 2 gets 0.75. Beyond either end it copies the
    // nearest point, and the first point of all gets level 1. A time already in use is allowed
    // twice; a negative time or a ninth point is refused.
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
    // The overload that takes a whole point checks the limit of eight but neither sorts nor
    // clamps, so a time of -3 is appended at the end.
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
    // Times stop at the neighbouring points, so the order cannot change, and levels are held to
    // 0..1. The last argument picks the side: true sets level0, false sets level1, and the other
    // keeps its 0.3. An index past the end changes nothing.
    for (const auto& c : cases) {
        SE_EnvelopeDesc e;
        e.m_points = {{0, 1, 1}, {1, 0.3f, 0.3f}, {2, 1, 1}};
        e.MovePoint(c.index, c.time, c.level, c.left);
        EXPECT_EQ(e.m_points[1], c.middle) << c.name;
    }
    SE_EnvelopeDesc e;
    e.m_points = {{0.5f, 1, 1}, {7, 1, 1}};
    // The outer points have one neighbour each: the first is held at 0 from below, the last at the
    // largest finite float, so even infinity is stored as a finite time.
    e.MovePoint(0, -2.0f, 1.0f, true);
    EXPECT_EQ(e.m_points[0].time, 0.0f);
    e.MovePoint(1, std::numeric_limits<float>::infinity(), 1.0f, true);
    EXPECT_EQ(e.m_points[1].time, 3.4028235e38f);
    // Index 2 is one past the end and is ignored.
    e.RemovePoint(2);
    EXPECT_EQ(e.m_points.size(), 2u);
    e.RemovePoint(0);
    EXPECT_EQ(e.m_points, (std::vector<P>{{3.4028235e38f, 1, 1}}));
    // Replaces the points that were there with a rise from 0 to 1 and a fall from 2 to 3.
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
    // Normalising happens on the way in: the negative time becomes 0, a stop at or before the
    // start becomes start + 1, here 6, and zero loops become 1. The descriptor read from a store
    // may still hold such values.
    b->SetProperties(d);
    EXPECT_EQ(b->GetProperties().m_startTime, 0.0f);
    EXPECT_EQ(b->GetProperties().m_stopFrame, 6u);
    EXPECT_EQ(b->GetProperties().m_loopCount, 1u);
}

TEST(SE_SoundData, imported_bytes_are_measured_by_a_buffer_and_compare_by_content)
{
    const auto wav = TestWav();
    auto s = Sound("voice.wav", wav);
    SE_SoundData::SoundFormat f;
    EXPECT_FALSE(s->GetSoundFormat(f)) << "importing measures nothing";
    // Creating a buffer decodes the sound and records its format in the shared data, which is why
    // GetSoundFormat fails before this line and succeeds after it.
    std::unique_ptr<SE_SoundBufferIntrf> b(SE_SoundBufferFactoryAbstract::m_impl->Create(s, 24));
    ASSERT_TRUE(b);
    EXPECT_TRUE(s->GetSoundFormat(f));
    EXPECT_TRUE(f.valid);
    EXPECT_EQ(f.sampleRate, 8000u);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.frameCount, 8000u);
    EXPECT_FLOAT_EQ(f.duration, 1.0f);
    EXPECT_TRUE(s->IsSameSound(wav.data(), wav.size()));
    auto other = TestWav(8000, 0.5f);
    EXPECT_FALSE(s->IsSameSound(other.data(), other.size()));
    EXPECT_FALSE(s->IsSameSound(wav.data(), wav.size() - 1)) << "equal bytes of another length";

    UT_SharedPtr<SE_SoundData> junk(new SE_SoundData);
    EXPECT_TRUE(junk->ImportFile_priv("not a sound", 11, UT_String("x.wav")));
    // Import accepted these bytes; the factory is where undecodable content is turned away, with
    // null and without leaving a format behind.
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::m_impl->Create(junk, 24), nullptr);
    EXPECT_FALSE(junk->GetSoundFormat(f));
}

TEST(SE_SoundData, names_that_leave_their_folder_are_refused)
{
    // The rule is tried at three places: the name check itself, opening, and saving under a name
    // set afterwards. Separators of both styles are refused, as are the names that are dots alone.
    for (const char* bad : {"", ".", "..", "a/b.wav", "..\\b.wav"}) {
        EXPECT_FALSE(SE_SoundData::IsSafeFileName(UT_String(bad))) << bad;
        SE_SoundData s;
        EXPECT_FALSE(s.OpenFile_priv(UT_String(bad), PL_FileSpec("/tmp"))) << bad;
        s.SetName(UT_String(bad));
        EXPECT_FALSE(s.DoSave(PL_FileSpec("/tmp"))) << bad;
    }
    // Two dots inside a longer name are ordinary characters and stay allowed.
    EXPECT_TRUE(SE_SoundData::IsSafeFileName(UT_String("voice..wav")));
}

TEST(SE_SoundData, the_cache_is_named_after_the_whole_sound_name)
{
    const struct
    {
        const char* name;
        const char* cache;
        const char* extension;
    } cases[] = {
        {"a.b.wav", "a.b.wav.wff", "wav"},
        {"noext", "noext.wff", ""},
        {"voice.aiff", "voice.aiff.wff", "aiff"},
    };
    // The suffix .wff is added to the full name rather than replacing the extension, so sounds
    // that differ just in extension get separate caches. The extension is what follows the last
    // dot, and is empty without one.
    for (const auto& c : cases) {
        SE_SoundData s;
        s.SetName(UT_String(c.name));
        EXPECT_EQ(s.GetWffFileName(), UT_String(c.cache)) << c.name;
        EXPECT_EQ(s.GetExtension(), UT_String(c.extension)) << c.name;
    }
}

namespace {
struct Closer
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using TmpFile = std::unique_ptr<std::FILE, Closer>;

Bytes ReadBack(std::FILE* f)
{
    // The file position stands at the end after writing, so it must go back before the bytes can
    // be read.
    std::rewind(f);
    Bytes b;
    // The character is kept as an int: as a char, a byte of 0xFF could not be told from EOF.
    for (int c; (c = std::fgetc(f)) != EOF;)
        b.push_back(std::uint8_t(c));
    return b;
}

// Feeds raw bytes to the cache reader through a temporary file, rewound first so that reading
// starts at the magic. The result is null when the reader refuses the bytes.
std::unique_ptr<SE_SoundData::WaveForm> ReadCache(const std::string& bytes)
{
    TmpFile f(std::tmpfile());
    std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    std::rewind(f.get());
    return SE_SoundData::ReadWaveForm(f.get());
}
} // namespace

TEST(SE_SoundData, the_waveform_cache_is_the_magic_then_two_bytes_a_point)
{
    for (std::size_t n : {0u, 1u, 3u}) {
        SE_SoundData::WaveForm wave;
        for (std::size_t i = 0; i < n; ++i)
            wave.emplace_back(char(-3 - int(i)), char(100 + int(i)));
        TmpFile f(std::tmpfile());
        ASSERT_TRUE(SE_SoundData::WriteWaveForm(f.get(), wave));
        Bytes expected = {'B', 'I', 'N', 'W'};
        for (const auto& p : wave) {
            expected.push_back(std::uint8_t(p.first));
            expected.push_back(std::uint8_t(p.second));
        }
        const Bytes written = ReadBack(f.get());
        EXPECT_EQ(written, expected) << n << " points";
        EXPECT_EQ(written.size(), 4 + 2 * n);
        std::rewind(f.get());
        auto back = SE_SoundData::ReadWaveForm(f.get());
        // With no points the file is the four magic bytes, and it must read back as an empty
        // waveform, not as null.
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, wave);
    }
}

TEST(SE_SoundData, the_cache_reader_takes_binary_and_text_pairs_and_nothing_else)
{
    using W = SE_SoundData::WaveForm;
    const struct
    {
        const char* name;
        std::string bytes;
        bool read;
        W wave;
    } cases[] = {
        {"text pairs in C notation", "TXTW -3 5 0x10 7", true, {{-3, 5}, {16, 7}}},
        {"text values keep their low byte", "TXTW 300 -200 011 1 2", true, {{44, 56}, {9, 1}}},
        {"odd trailing byte ignored", std::string("BINW\x01\xFF\x05", 7), true, {{1, -1}}},
        {"magic alone", "BINW", true, {}},
        {"bad magic", std::string("BINX\x01\x02", 6), false, {}},
        {"short magic", "BIN", false, {}},
    };
    // Text numbers follow C notation, so 0x10 is 16 and 011 is 9, and values beyond a byte keep
    // their low eight bits: 300 becomes 44 and -200 becomes 56. A last value or byte without a
    // partner is dropped, as with the 2 after the 1. Null means a wrong magic; the magic alone is
    // a valid empty waveform.
    for (const auto& c : cases) {
        auto wave = ReadCache(c.bytes);
        EXPECT_EQ(bool(wave), c.read) << c.name;
        if (wave) {
            EXPECT_EQ(*wave, c.wave) << c.name;
        }
    }
}

namespace {
// Gives an empty string for a file that cannot be opened, so a missing file and an empty one look
// alike; tests that need the difference ask QFile::exists.
std::string Slurp(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

void Spit(const QString& path, const std::string& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}
} // namespace

TEST(SE_SoundData, saving_writes_the_sound_and_its_cache_as_new_files_of_the_journal_once)
{
    CvnTestTemp temp;
    const PL_FileSpec folder(UT_String(temp.path()));
    const auto wav = TestWav(8000, 10.0f);
    auto s = Sound("voice.aiff", wav);
    std::unique_ptr<SE_SoundBufferIntrf> b(SE_SoundBufferFactoryAbstract::m_impl->Create(s, 24));
    ASSERT_TRUE(b);
    b->ComputeWaveForm(nullptr);
    ASSERT_TRUE(s->GetWaveForm());
    EXPECT_EQ(s->GetWaveForm()->size(), 15000u) << "1500 points a second of a 10 s sound";
    {
        // The log is held for this block. DoSave writes .new files and adds entries to it; letting
        // go of it at the closing brace moves them to their final names. The second DoSave must
        // add no entries, which the exact list below proves.
        SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
        EXPECT_TRUE(s->DoSave(folder));
        EXPECT_TRUE(s->DoSave(folder));
        EXPECT_FALSE(QFile::exists(temp.file("voice.aiff"))) << "nothing lands before the journal runs";
        EXPECT_EQ(Slurp(temp.file("voice.aiff.new")), std::string(wav.begin(), wav.end()));
        // Four bytes of magic and two for each of the 15000 points.
        EXPECT_EQ(Slurp(temp.file("voice.aiff.wff.new")).size(), 30004u);
        std::vector<std::tuple<int, QString, QString>> entries;
        for (const auto& e : log->entries.list)
            entries.emplace_back(e.type, QFileInfo(QString::fromStdString(e.first.GetUTF8Path())).fileName(),
                                 QFileInfo(QString::fromStdString(e.second.GetUTF8Path())).fileName());
        const std::vector<std::tuple<int, QString, QString>> expected = {
            {DB_SaveLog::Entries::Entry::NewFile, "voice.aiff.new", "voice.aiff"},
            {DB_SaveLog::Entries::Entry::NewFile, "voice.aiff.wff.new", "voice.aiff.wff"}};
        EXPECT_EQ(entries, expected);
    }
    EXPECT_EQ(Slurp(temp.file("voice.aiff")), std::string(wav.begin(), wav.end()));
    EXPECT_FALSE(QFile::exists(temp.file("voice.aiff.new")));
    // This state is what makes the later save a no-op: the log stays empty and the file keeps its
    // time stamp.
    EXPECT_TRUE(s->IsStoredInProject());

    const QDateTime before = QFileInfo(temp.file("voice.aiff")).lastModified();
    SmPtr<DB_SaveLog> again = CDatabaseManager::GetSaveLog();
    EXPECT_TRUE(s->DoSave(folder));
    EXPECT_TRUE(again->IsEmpty()) << "the second save writes nothing";
    EXPECT_FALSE(QFile::exists(temp.file("voice.aiff.new")));
    EXPECT_EQ(QFileInfo(temp.file("voice.aiff")).lastModified(), before);
}

TEST(SE_SoundData, two_sounds_whose_names_differ_only_by_extension_keep_two_waveforms)
{
    CvnTestTemp temp;
    const PL_FileSpec folder(UT_String(temp.path()));
    auto wav = Sound("voice.wav", TestWav(8000, 1.0f));
    auto mp3 = Sound("voice.mp3", TestWav(8000, 2.0f));
    // Waveforms of different lengths are set by hand, so a cache shared by both names would show
    // up as wrong contents and not just as a missing file.
    wav->SetWFFData(std::make_unique<SE_SoundData::WaveForm>(SE_SoundData::WaveForm{{1, 2}}));
    mp3->SetWFFData(std::make_unique<SE_SoundData::WaveForm>(SE_SoundData::WaveForm{{7, 8}, {9, 10}}));
    {
        SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
        ASSERT_TRUE(wav->DoSave(folder));
        ASSERT_TRUE(mp3->DoSave(folder));
    }
    EXPECT_EQ(Slurp(temp.file("voice.wav.wff")), std::string("BINW\x01\x02", 6));
    EXPECT_EQ(Slurp(temp.file("voice.mp3.wff")), std::string("BINW\x07\x08\x09\x0a", 8));
    EXPECT_FALSE(QFile::exists(temp.file("voice.wff")));
    for (const char* name : {"voice.wav", "voice.mp3"}) {
        // A new object has no waveform in memory, so what LoadWFFData gives must come from the
        // file on disk.
        UT_SharedPtr<SE_SoundData> reopened(new SE_SoundData);
        ASSERT_TRUE(reopened->OpenFile_priv(UT_String(name), folder));
        ASSERT_TRUE(reopened->LoadWFFData()) << name;
        EXPECT_EQ(*reopened->LoadWFFData(), *(std::string(name) == "voice.wav" ? wav : mp3)->GetWaveForm()) << name;
    }
}

TEST(SE_SoundData, a_sound_that_cannot_be_written_whole_fails_the_save_and_leaves_the_folder_as_it_was)
{
    // A disk that fills up after 4 KB, and a sound of 16 KB.
    CvnTestTemp temp;
    const PL_FileSpec folder(UT_String(temp.path()));
    Spit(temp.file("earlier.wav"), "RIFF earlier bytes");
    const std::map<QString, QByteArray> before = Snapshot(temp.path());
    auto s = Sound("voice.aiff", TestWav(8000, 1.0f));
    s->SetWFFData(std::make_unique<SE_SoundData::WaveForm>(SE_SoundData::WaveForm{{1, 2}}));
    std::string message;
    {
        SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
        // Declared after the log, so it is destroyed first: by the time the log is released the
        // disk has room again. That nothing lands even then is due to the log being marked as
        // aborted.
        CvnFullDisk full(4096);
        try {
            s->DoSave(folder);
        } catch (const DB_Exception& e) {
            message = e.GetMessage().utf8();
        }
        EXPECT_TRUE(log->aborted) << "nothing of the save may take its place";
    }
    EXPECT_EQ(message, "Unable to save file voice.aiff.\n[E1048]");
    // The snapshot covers the whole folder, so the unrelated earlier.wav must be unchanged and no
    // .new file may stay behind.
    EXPECT_EQ(Snapshot(temp.path()), before) << "no part file, no sound, no cache";
    EXPECT_FALSE(s->IsStoredInProject());

    // With room again the same sound saves whole.
    {
        SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
        // Saving again works because the failed attempt did not mark the sound as stored;
        // otherwise DoSave would have nothing to write.
        EXPECT_TRUE(s->DoSave(folder));
    }
    unsigned long size = 0;
    const unsigned char* bytes = s->GetSoundDataPtr(size);
    EXPECT_EQ(Slurp(temp.file("voice.aiff")), std::string(reinterpret_cast<const char*>(bytes), size));
}

TEST(SE_SoundData, an_opened_sound_reads_its_bytes_and_cache_once)
{
    CvnTestTemp temp;
    const PL_FileSpec folder(UT_String(temp.path()));
    const auto wav = TestWav();
    Spit(temp.file("voice.wav"), std::string(wav.begin(), wav.end()));
    Spit(temp.file("voice.wav.wff"), "TXTW 1 2 3 4");
    UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
    ASSERT_TRUE(s->OpenFile_priv(UT_String("voice.wav"), folder));
    EXPECT_TRUE(s->IsSameSound(wav.data(), wav.size()));
    ASSERT_TRUE(s->LoadWFFData());
    EXPECT_EQ(*s->LoadWFFData(), (SE_SoundData::WaveForm{{1, 2}, {3, 4}}));

    // A cache of another magic is drawn again from the sound.
    Spit(temp.file("voice.wav.wff"), "JUNK");
    // A new object is used because the first one has already loaded its cache. A null result from
    // LoadWFFData is no error: ComputeWaveForm then samples the sound, 1500 points for one second.
    UT_SharedPtr<SE_SoundData> fresh(new SE_SoundData);
    ASSERT_TRUE(fresh->OpenFile_priv(UT_String("voice.wav"), folder));
    EXPECT_FALSE(fresh->LoadWFFData());
    std::unique_ptr<SE_SoundBufferIntrf> b(SE_SoundBufferFactoryAbstract::m_impl->Create(fresh, 24));
    ASSERT_TRUE(b);
    b->ComputeWaveForm(nullptr);
    ASSERT_TRUE(fresh->GetWaveForm());
    EXPECT_EQ(fresh->GetWaveForm()->size(), 1500u);

    UT_SharedPtr<SE_SoundData> missing(new SE_SoundData);
    // Opening succeeds for a file that does not exist; the failure shows at the first request for
    // data.
    ASSERT_TRUE(missing->OpenFile_priv(UT_String("later.wav"), folder));
    EXPECT_EQ(missing->GetDataSize(), 0u);
    Spit(temp.file("later.wav"), std::string(wav.begin(), wav.end()));
    Spit(temp.file("later.wav.wff"), "TXTW 1 2");
    // The file exists by now, but the object remembers the failed read. A new object would be
    // needed to see it. The cache is not picked up either.
    EXPECT_EQ(missing->GetDataSize(), 0u) << "a failed read is not tried again";
    EXPECT_FALSE(missing->LoadWFFData());
    // AddData extends a block already in memory. After a failed read there is none, so the bytes
    // are dropped and the size stays 0.
    missing->AddData("ab", 2);
    EXPECT_EQ(missing->GetDataSize(), 0u) << "no block to add to";

    Spit(temp.file("empty.wav"), "");
    UT_SharedPtr<SE_SoundData> empty(new SE_SoundData);
    ASSERT_TRUE(empty->OpenFile_priv(UT_String("empty.wav"), folder));
    EXPECT_EQ(empty->GetDataSize(), 0u);
}

TEST(SE_SoundData, added_bytes_grow_an_existing_block)
{
    SE_SoundData s;
    s.ImportFile_priv("abc", 3, UT_String("x.wav"));
    s.AddData("de", 2);
    EXPECT_TRUE(s.IsSameSound(reinterpret_cast<const unsigned char*>("abcde"), 5));
}

TEST(SE_SoundData, removing_journals_the_deletions_and_deletes_nothing_before_they_run)
{
    CvnTestTemp temp;
    const PL_FileSpec folder(UT_String(temp.path()));
    Spit(temp.file("voice.wav"), "RIFF");
    Spit(temp.file("voice.wav.wff"), "BINW");
    SE_SoundData imported;
    // Three starting points for RemoveFile: a sound that was imported but never stored succeeds
    // with nothing to do, an opened sound whose file is missing fails, and a stored one succeeds.
    EXPECT_TRUE(imported.RemoveFile(folder)) << "a sound never stored has nothing to remove";
    SE_SoundData gone;
    ASSERT_TRUE(gone.OpenFile_priv(UT_String("other.wav"), folder));
    EXPECT_FALSE(gone.RemoveFile(folder));
    SE_SoundData s;
    ASSERT_TRUE(s.OpenFile_priv(UT_String("voice.wav"), folder));
    {
        SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
        EXPECT_TRUE(s.RemoveFile(folder));
        // One entry for the sound and one for its cache. Both files must still exist while the log
        // is held, and go when it is released at the end of the block.
        EXPECT_EQ(log->entries.list.size(), 2u);
        EXPECT_TRUE(QFile::exists(temp.file("voice.wav")));
        EXPECT_TRUE(QFile::exists(temp.file("voice.wav.wff")));
    }
    EXPECT_FALSE(QFile::exists(temp.file("voice.wav")));
    EXPECT_FALSE(QFile::exists(temp.file("voice.wav.wff")));
}

TEST(SE_SoundData, only_a_complete_preview_image_is_taken)
{
    SE_SoundData s;
    const unsigned char px[6] = {1, 2, 3, 4, 5, 6};
    const DD_DragObject::TemplateImageBufferStruct image(1, 2, 13, 6, px);
    s.SetTemplateImageBuffer(&image);
    ASSERT_TRUE(s.GetTemplateImageBuffer());
    const DD_DragObject::TemplateImageBufferStruct flat(0, 2, 13, 6, px);
    // An image with a zero dimension and a null pointer are both ignored, and neither clears the
    // image taken before.
    s.SetTemplateImageBuffer(&flat);
    s.SetTemplateImageBuffer(nullptr);
    ASSERT_TRUE(s.GetTemplateImageBuffer());
    EXPECT_EQ(*s.GetTemplateImageBuffer(), image);
}

TEST(SE_SoundBuffer, the_waveform_is_the_high_bytes_of_each_channel_at_1500_hz)
{
    // Half a second of silence, then left at full scale and right at -0.5.
    std::vector<float> samples;
    for (int i = 0; i < 8000; ++i) {
        samples.push_back(i < 4000 ? 0.0f : 1.0f);
        // Different levels per channel show which half of a pair belongs to which: left comes
        // first, right second.
        samples.push_back(i < 4000 ? 0.0f : -0.5f);
    }
    auto s = Sound("w.wav", PLA_EncodeWav(8000, 2, samples));
    std::unique_ptr<SE_SoundBufferIntrf> b(SE_SoundBufferFactoryAbstract::m_impl->Create(s, 24));
    ASSERT_TRUE(b);
    b->ComputeWaveForm(nullptr);
    const auto* wave = s->GetWaveForm();
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->size(), 1500u);
    EXPECT_EQ(wave->front(), SE_SoundData::WavePair(0, 0));
    // A point is the high byte of a 16-bit sample: 32767 >> 8 is 127, and -0.5 is about -16384,
    // which gives -64.
    EXPECT_EQ(wave->back(), SE_SoundData::WavePair(127, -64));
    std::pair<SE_SoundBufferIntrf::WaveIter, SE_SoundBufferIntrf::WaveIter> range;
    float perSecond = 0;
    bool clipped = false;
    // The range 0 to 0.4 s lies in the silence and 0.6 to 0.7 s at full scale, so the clipped flag
    // has to follow the requested range and not the sound as a whole.
    ASSERT_TRUE(b->GetWaveFormAmplitude(range, 0.0f, 0.4f, perSecond, clipped));
    EXPECT_FALSE(clipped);
    ASSERT_TRUE(b->GetWaveFormAmplitude(range, 0.6f, 0.7f, perSecond, clipped));
    EXPECT_TRUE(clipped);
}

TEST(SE_SoundBufferFactory, a_whole_sound_buffer_and_its_waveform_stretch)
{
    auto s = Sound("w.wav", TestWav());
    std::unique_ptr<SE_SoundBufferIntrf> b(SE_SoundBufferFactoryAbstract::m_impl->Create(s, 24));
    ASSERT_TRUE(b);
    const SE_SoundBufferDesc d = b->GetProperties();
    EXPECT_EQ(d.m_startFrame, 0u);
    EXPECT_EQ(d.m_stopFrame, 24u) << "one second spans 24 frames";
    EXPECT_FLOAT_EQ(d.m_stopTime, 1.0f);
    EXPECT_EQ(b->GetSoundName(), UT_String("w.wav"));

    std::pair<SE_SoundBufferIntrf::WaveIter, SE_SoundBufferIntrf::WaveIter> range;
    float perSecond = 0;
    bool clipped = false;
    ASSERT_TRUE(b->GetWaveFormAmplitude(range, 0.0f, 0.1f, perSecond, clipped));
    // 0.1 s at 1500 points a second. A range of no length, as in the next call, returns false.
    EXPECT_EQ(range.second - range.first, 150);
    EXPECT_FALSE(b->GetWaveFormAmplitude(range, 0.5f, 0.5f, perSecond, clipped));

    std::unique_ptr<SE_SoundBufferIntrf> copy(SE_SoundBufferFactoryAbstract::m_impl->Clone(b.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), b.get());
    // A clone is a buffer of its own over the same sound data, so the bytes and the waveform are
    // shared.
    EXPECT_EQ(copy->GetSoundData(), b->GetSoundData());
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::m_impl->Create(UT_SharedPtr<SE_SoundData>(new SE_SoundData()), 24),
              nullptr);
}

namespace {
class CountingProgress final : public UT_Progress
{
public:
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { ++steps; }
    // Reports a cancel once more steps than cancelAfter have been counted, so 1 lets two steps
    // pass. The default of -1 never cancels.
    bool Cancelled() const override { return cancelAfter >= 0 && steps > cancelAfter; }
    void SetPos(unsigned position) override { m_pos = position; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String& message) override { msg = message; }
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}

    int steps = 0;
    int cancelAfter = -1;
    UT_String msg;

private:
    // The position starts at 99 so that a test can tell whether the sampling set it to 0.
    unsigned m_lower = 0, m_upper = 0, m_step = 0, m_pos = 99;
};
} // namespace

TEST(SE_SoundBufferFactory, the_registry_finds_lists_and_samples_every_live_buffer)
{
    auto b = Sound("b", TestWav());
    auto a = Sound("a", TestWav(8000, 0.5f));
    std::unique_ptr<SE_SoundBufferIntrf> first(SE_SoundBufferFactoryAbstract::m_impl->Create(b, 24));
    std::unique_ptr<SE_SoundBufferIntrf> second(SE_SoundBufferFactoryAbstract::m_impl->Create(a, 24));
    std::unique_ptr<SE_SoundBufferIntrf> third(SE_SoundBufferFactoryAbstract::m_impl->Clone(second.get()));
    // The old entry must vanish: GetSoundNameList replaces the content of the vector. It lists
    // names sorted and once each, though two buffers carry the sound "a".
    std::vector<UT_String> names{UT_String("stale")};
    SE_SoundBufferFactoryAbstract::GetSoundNameList(names);
    EXPECT_EQ(names, (std::vector<UT_String>{UT_String("a"), UT_String("b")}));
    // Of two buffers with the same name the earlier one is found, and names are matched by exact
    // case.
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::GetSoundBuffer(UT_String("a")), second.get());
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::GetSoundBuffer(UT_String("A")), nullptr);

    EXPECT_FALSE(first->IsDisplayable());
    SE_SoundBufferFactoryAbstract::ComputeAllWaveForm(nullptr);
    EXPECT_TRUE(first->IsDisplayable());
    // The third buffer is displayable because it shares its sound data with the second.
    EXPECT_TRUE(third->IsDisplayable());

    // A buffer leaves the registry when it is destroyed, so the lookup moves on to the clone. The
    // list ends empty although both sounds are still alive: buffers are what is registered.
    second.reset();
    EXPECT_EQ(SE_SoundBufferFactoryAbstract::GetSoundBuffer(UT_String("a")), third.get());
    third.reset();
    first.reset();
    SE_SoundBufferFactoryAbstract::GetSoundNameList(names);
    EXPECT_TRUE(names.empty());
}

TEST(SE_SoundBufferFactory, a_cancelled_sampling_leaves_no_waveform)
{
    auto s = Sound("long.wav", TestWav(8000, 60.0f)); // 90,000 points: three blocks
    std::unique_ptr<SE_SoundBufferIntrf> b(SE_SoundBufferFactoryAbstract::m_impl->Create(s, 24));
    ASSERT_TRUE(b);
    CountingProgress progress;
    progress.cancelAfter = 1;
    EXPECT_FALSE(b->ComputeWaveForm(&progress));
    // The blocks sampled before the cancel are thrown away, so a partial waveform is never taken
    // for a finished one.
    EXPECT_EQ(s->GetWaveForm(), nullptr);
    EXPECT_FALSE(b->IsDisplayable());
    EXPECT_EQ(progress.msg, UT_String("Waveform sampling"));
    // A block is 32768 points, so 90000 >> 15 gives an upper bound of 2, for steps 0 to 2. The
    // full run below therefore counts three.
    EXPECT_EQ(progress.GetUpper(), 90000u >> 15);
    EXPECT_EQ(progress.GetPos(), 0u);

    CountingProgress whole;
    EXPECT_TRUE(b->ComputeWaveForm(&whole));
    EXPECT_EQ(whole.steps, 3);
    ASSERT_TRUE(s->GetWaveForm());
    EXPECT_EQ(s->GetWaveForm()->size(), 90000u);
    CountingProgress again;
    EXPECT_TRUE(b->ComputeWaveForm(&again));
    EXPECT_EQ(again.steps, 0) << "a known waveform is not sampled again";
}

TEST(SE_SoundBufferFactory, a_whole_sound_clip_spans_the_frames_its_length_covers)
{
    auto s = Sound("w.wav", TestWav(8000, 2.5f));
    std::unique_ptr<SE_SoundBufferIntrf> b(SE_SoundBufferFactoryAbstract::m_impl->Create(s, 24));
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->GetProperties().m_stopTime, 2.5f);
    EXPECT_EQ(b->GetProperties().m_stopFrame, 60u) << "2.5 s ends on frame 60's boundary";
    std::unique_ptr<SE_SoundBufferIntrf> past(SE_SoundBufferFactoryAbstract::m_impl->Create(s, 25));
    ASSERT_TRUE(past);
    // The same sound gets a different stop frame at another rate, as the factory turns seconds
    // into frames with the rate it is given.
    EXPECT_EQ(past->GetProperties().m_stopFrame, 63u) << "62.5 frames are covered by 63";
}
