/*
 * Edits volume envelopes, computes frame spans and moves clip descriptions to and from the store.
 * Reading picks the record layout by the store's version, and both layouts are decoded into a
 * local copy that replaces the target once its checks have passed. An old record yields its fades
 * as sample positions beside the description; turning them into envelope points is a separate step
 * that needs the sound's sample rate and the times and loops already loaded.
 */
#include "Service/Sound/SE_SoundBufferDesc.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>

namespace {
// Three four-byte floats, matching what the stream operators move for one point.
constexpr unsigned kPointBytes = 12;
constexpr unsigned kOldRecordBytes = 112;
// Frames count up to 999999 in every level.
constexpr std::uint32_t kMaxStopFrame = 1000000;

// A clip placed past the last frame a level can have is damage. A stop
// before the start is read as stored: buffers normalise it.
void CheckFrames(CPersistentStore& store, const SE_SoundBufferDesc& d)
{
    // The limit itself passes because stops are exclusive: a clip ending on frame 999999 has stop
    // frame 1000000.
    if (d.m_stopFrame > kMaxStopFrame || d.m_startFrame > kMaxStopFrame)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
}

// Builds the value from its lowest byte up, so the result does not depend on the machine's byte
// order: bytes 10 27 00 00 (hex) give 0x2710 = 10000. Copying the bits instead of converting keeps
// doubles and negative numbers intact. Works for types of 2, 4 and 8 bytes.
template <class T>
T Little(const unsigned char* p)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= std::uint64_t(p[i]) << (8 * i);
    T out;
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&out, &v, 8);
    } else {
        using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>;
        const U u = static_cast<U>(v);
        std::memcpy(&out, &u, sizeof(T));
    }
    return out;
}
} // namespace

bool SE_EnvelopeDesc::AddPoint(float time)
{
    if (m_points.size() >= m_maxPoints || time < 0.0f)
        return false;
    if (m_points.empty()) {
        // The first point starts at full gain on both channels, so adding it does not change the
        // sound.
        m_points.push_back({time, 1.0f, 1.0f});
        return true;
    }
    float prevTime = 0.0f;
    float prev0 = m_points.front().level0;
    float prev1 = m_points.front().level1;
    for (auto it = m_points.begin(); it != m_points.end(); ++it) {
        // Stops at the first point not earlier than the new one, which relies on the points being
        // in time order. A new point at an existing time goes in front of it with the same levels.
        if (it->time >= time) {
            TimeAndLevels p{time, it->level0, it->level1};
            if (it != m_points.begin() && it->time != prevTime) {
                // Between points at 0 s with level 0 and 2 s with level 1, a point at 0.5 s gets t
                // = 0.25 and level 0.25. Ahead of the first point there is no left neighbour, so
                // the first point's levels are copied.
                const float t = (time - prevTime) / (it->time - prevTime);
                p.level0 = prev0 + (it->level0 - prev0) * t;
                p.level1 = prev1 + (it->level1 - prev1) * t;
            }
            m_points.insert(it, p);
            return true;
        }
        prevTime = it->time;
        prev0 = it->level0;
        prev1 = it->level1;
    }
    // Past the last point the envelope holds its final levels.
    m_points.push_back({time, prev0, prev1});
    return true;
}

bool SE_EnvelopeDesc::AddPoint(const TimeAndLevels& point)
{
    if (m_points.size() >= m_maxPoints)
        return false;
    // Neither the time order nor the levels are checked, so the caller must append in ascending
    // time for the other methods to work.
    m_points.push_back(point);
    return true;
}

void SE_EnvelopeDesc::MovePoint(unsigned long index, float time, float level, bool left)
{
    if (index >= m_points.size())
        return;
    // The first point may go back to 0 and the last has no upper bound.
    const float lower = index == 0 ? 0.0f : m_points[index - 1].time;
    const float upper = index + 1 == m_points.size() ? std::numeric_limits<float>::max() : m_points[index + 1].time;
    TimeAndLevels& p = m_points[index];
    // Between neighbours at 1.0 and 3.0 a time of 3.5 becomes 3.0. Nested min and max stay defined
    // if the neighbours are out of order, where std::clamp would not. The time is common to both
    // channels; the level changes on one.
    p.time = std::min(upper, std::max(lower, time));
    (left ? p.level0 : p.level1) = std::clamp(level, 0.0f, 1.0f);
}

void SE_EnvelopeDesc::RemovePoint(unsigned long index)
{
    if (index < m_points.size())
        m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(index));
}

void SE_EnvelopeDesc::FadeIn(float end)
{
    // Like the other fades, this replaces the whole envelope and does not consult m_maxPoints.
    m_points = {{0.0f, 0.0f, 0.0f}, {end, 1.0f, 1.0f}};
}

void SE_EnvelopeDesc::FadeOut(float start, float end)
{
    m_points = {{start, 1.0f, 1.0f}, {end, 0.0f, 0.0f}};
}

void SE_EnvelopeDesc::FadeInAndFadeOut(float inEnd, float outStart, float end)
{
    // The times are stored as given, so the caller must pass them in ascending order.
    m_points = {{0.0f, 0.0f, 0.0f}, {inEnd, 1.0f, 1.0f}, {outStart, 1.0f, 1.0f}, {end, 0.0f, 0.0f}};
}

std::uint32_t SE_SoundBufferDesc::FramesSpanned(double seconds, int frameRate)
{
    const double frames = seconds * double(frameRate);
    // Zero, negative and NaN lengths all fail this comparison and count as one frame.
    if (!(frames > 0.0))
        return 1;
    // Saturates before the cast, as converting a double too large for the integer type is
    // undefined.
    if (frames >= double(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    const double whole = std::floor(frames);
    // 48.0 and 48.0005 frames both give 48, while 48.48 gives 49; the tolerance absorbs rounding
    // in the duration.
    const std::uint32_t spanned = std::uint32_t(whole) + (frames - whole > 1e-3 ? 1u : 0u);
    return std::max<std::uint32_t>(spanned, 1);
}

void SE_SoundBufferDesc::Normalise()
{
    if (m_startTime < 0.0f)
        m_startTime = 0.0f;
    // A start of 10 with a stop of 4 becomes a stop of 11, a clip of one frame.
    if (m_stopFrame < m_startFrame)
        m_stopFrame = m_startFrame + 1;
    if (m_loopCount == 0)
        m_loopCount = 1;
}

CPersistentStore& operator<<(CPersistentStore& store, const SE_SoundBufferDesc& desc)
{
    // The order and widths here are the stored layout; the reading operator must take the same
    // fields in the same order.
    store << desc.m_startTime << desc.m_stopTime << desc.m_startFrame << desc.m_stopFrame << desc.m_loopCount
          << desc.m_volume;
    store << static_cast<std::uint32_t>(desc.m_envelope.m_points.size());
    for (const auto& p : desc.m_envelope.m_points)
        store << p.time << p.level0 << p.level1;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, SE_SoundBufferDesc& desc)
{
    if (store.GetFileVersion() <= kSoundDescLastOldVersion) {
        long fadeIn = -1, fadeOut = -1;
        desc.LoadOldFormat(store, fadeIn, fadeOut);
        return store;
    }
    // Reading into a local leaves the caller's description as it was if anything below throws.
    SE_SoundBufferDesc d;
    std::int32_t count = 0;
    store >> d.m_startTime >> d.m_stopTime >> d.m_startFrame >> d.m_stopFrame >> d.m_loopCount >> d.m_volume >> count;
    CheckFrames(store, d);
    // The count sizes memory only once the stream is known to hold the points.
    if (count < 0)
        DB_Messages::ThrowTruncated();
    // Widened before multiplying, so a huge count cannot wrap to a small byte total.
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * kPointBytes);
    d.m_envelope.m_points.resize(static_cast<std::size_t>(count));
    for (auto& p : d.m_envelope.m_points)
        store >> p.time >> p.level0 >> p.level1;
    // The limit is not in the stream, so the target's own is carried across the replacement.
    d.m_envelope.m_maxPoints = desc.m_envelope.m_maxPoints;
    desc = std::move(d);
    return store;
}

void SE_SoundBufferDesc::LoadOldFormat(CPersistentStore& store, long& fadeIn, long& fadeOut)
{
    unsigned char r[kOldRecordBytes];
    store.CheckBytesLeft(kOldRecordBytes);
    store.LoadBuffer(r, kOldRecordBytes);
    // Starts from the current values because the record has no volume or envelope, and is assigned
    // back only after CheckFrames has passed.
    SE_SoundBufferDesc d = *this;
    d.m_startTime = static_cast<float>(Little<double>(r + 0));
    d.m_stopTime = static_cast<float>(Little<double>(r + 8));
    d.m_startFrame = Little<std::uint32_t>(r + 16);
    d.m_stopFrame = Little<std::uint32_t>(r + 20);
    d.m_loopCount = Little<std::uint32_t>(r + 24);
    CheckFrames(store, d);

    const unsigned char* fade = r + 32;
    // The larger of the two signed bytes decides: 0xFF (-1) and 2 give mode 2. A negative result
    // falls to the default case and means no fades, as does anything above 3.
    int mode = std::max(static_cast<int>(static_cast<signed char>(r[29])),
                        static_cast<int>(static_cast<signed char>(r[31])));
    if (mode > 3)
        mode = 0;
    const long first = Little<std::int32_t>(fade + 0);
    const int kind = Little<std::int16_t>(fade + 4);
    const long second = Little<std::int32_t>(fade + 8);
    const long third = Little<std::int32_t>(fade + 16);
    fadeIn = -1;
    fadeOut = -1;
    switch (mode) {
    case 3:
        fadeIn = second;
        fadeOut = third;
        break;
    case 2:
        // One position serves both: the fade out begins where the fade in ends.
        fadeIn = second;
        fadeOut = second;
        break;
    case 1:
        // A single fade takes its position from a different field for each direction; any other
        // kind leaves both at -1.
        if (kind == 0)
            fadeIn = second;
        else if (kind == 1)
            fadeOut = first;
        break;
    default:
        break;
    }
    *this = std::move(d);
}

void SE_SoundBufferDesc::FixForOldFormat(long fadeIn, long fadeOut, unsigned long sampleRate)
{
    // Without a rate the positions cannot be turned into seconds, and the envelope stays as it is.
    if (sampleRate == 0)
        return;
    const float r = static_cast<float>(sampleRate);
    const float total = (m_stopTime - m_startTime) * static_cast<float>(m_loopCount);
    // Positions count from the start of the sound, envelope times from the start of the clip. At
    // 44100 with a clip from 1.0 to 3.0 s looped twice, total is 4.0, a fade in at 66150 ends at
    // 0.5 and a fade out at 198450 starts at 3.5.
    const float in = static_cast<float>(fadeIn) / r - m_startTime;
    const float out = static_cast<float>(fadeOut) / r - m_startTime;
    if (fadeIn != -1 && fadeOut != -1)
        m_envelope.FadeInAndFadeOut(in, out, total);
    else if (fadeIn != -1)
        m_envelope.FadeIn(in);
    else if (fadeOut != -1)
        m_envelope.FadeOut(out, total);
}
