#include "Service/Sound/SE_SoundBufferDesc.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

namespace {
constexpr unsigned kPointBytes = 12;
// Frames count up to 999999 in every level.
constexpr std::uint32_t kMaxStopFrame = 1000000;

// A clip that ends before it starts, or past the last frame a level can
// have, would give levels negative or huge ranges.
void CheckFrames(CPersistentStore& store, const SE_SoundBufferDesc& d)
{
    if (d.m_stopFrame < d.m_startFrame || d.m_stopFrame > kMaxStopFrame)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
}
} // namespace

CPersistentStore& operator<<(CPersistentStore& store, const SE_SoundBufferDesc& desc)
{
    store << desc.m_startTime << desc.m_stopTime << desc.m_startFrame << desc.m_stopFrame << desc.m_loopCount
          << desc.m_volume;
    store << static_cast<std::uint32_t>(desc.m_envelope.m_points.size());
    for (const auto& p : desc.m_envelope.m_points)
        store << p.time << p.level0 << p.level1;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, SE_SoundBufferDesc& desc)
{
    SE_SoundBufferDesc d;
    std::uint32_t count = 0;
    store >> d.m_startTime >> d.m_stopTime >> d.m_startFrame >> d.m_stopFrame >> d.m_loopCount >> d.m_volume >> count;
    CheckFrames(store, d);
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * kPointBytes);
    d.m_envelope.m_points.resize(count);
    for (auto& p : d.m_envelope.m_points)
        store >> p.time >> p.level0 >> p.level1;
    d.m_envelope.m_maxPoints = desc.m_envelope.m_maxPoints;
    desc = d;
    return store;
}

void SE_SoundBufferDesc::LoadOldFormat(CPersistentStore& store, long& fadeIn, long& fadeOut)
{
    SE_SoundBufferDesc d;
    std::int32_t in = -1;
    std::int32_t out = -1;
    store >> d.m_startTime >> d.m_stopTime >> d.m_startFrame >> d.m_stopFrame >> d.m_loopCount >> d.m_volume >> in >>
        out;
    CheckFrames(store, d);
    d.m_envelope.m_maxPoints = m_envelope.m_maxPoints;
    *this = d;
    fadeIn = in;
    fadeOut = out;
}

void SE_SoundBufferDesc::FixForOldFormat(long fadeIn, long fadeOut, unsigned long sampleRate)
{
    if (sampleRate == 0)
        return;
    m_envelope.m_points.clear();
    const float rate = static_cast<float>(sampleRate);
    if (fadeIn >= 0) {
        m_envelope.m_points.push_back({m_startTime, 0.0f, 0.0f});
        m_envelope.m_points.push_back({static_cast<float>(fadeIn) / rate, 1.0f, 1.0f});
    }
    if (fadeOut >= 0) {
        m_envelope.m_points.push_back({static_cast<float>(fadeOut) / rate, 1.0f, 1.0f});
        m_envelope.m_points.push_back({m_stopTime, 0.0f, 0.0f});
    }
}
