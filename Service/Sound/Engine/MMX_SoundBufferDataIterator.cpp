/*
 * Plays a clip as one continuous stream: it reads the clip's section of the sound from a decoder,
 * repeats it for each loop and applies volume and envelope to the result. Positions are counted in
 * frames at the current output rate, across all loops, while the decoder keeps its own position
 * within the sound. A reader calls Begin, then Seek, then FillNextBuffer until it returns false.
 */
#include "Service/Sound/Engine/MMX_SoundBufferDataIterator.h"

#include "Service/Sound/Engine/MMX_SoundDataIterator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
// Throws rather than returning null, so a constructed iterator always has a source.
std::unique_ptr<SE_SoundDataIteratorInterface> Decoder(UT_SharedPtr<SE_SoundData> sound)
{
    std::unique_ptr<SE_SoundDataIteratorInterface> it(MMX_SoundDataIterator::CreateSoundIterator(std::move(sound)));
    if (!it)
        throw std::runtime_error("nil pointer");
    return it;
}
} // namespace

MMX_SoundBufferDataIterator::MMX_SoundBufferDataIterator(const SE_SoundBufferIntrf* clip, int frameRate)
    : MMX_SoundBufferDataIterator(Decoder(clip ? clip->GetSoundData() : UT_SharedPtr<SE_SoundData>()),
                                  clip ? clip->GetProperties() : SE_SoundBufferDesc(), frameRate)
{}

MMX_SoundBufferDataIterator::MMX_SoundBufferDataIterator(UT_SharedPtr<SE_SoundData> sound,
                                                         const SE_SoundBufferDesc& desc, int frameRate)
    : MMX_SoundBufferDataIterator(Decoder(std::move(sound)), desc, frameRate)
{}

MMX_SoundBufferDataIterator::MMX_SoundBufferDataIterator(std::unique_ptr<SE_SoundDataIteratorInterface> source,
                                                         const SE_SoundBufferDesc& desc, int frameRate)
    : m_desc(desc)
    , m_frameRate(frameRate)
    , m_source(std::move(source))
{
    if (!m_source)
        throw std::runtime_error("nil pointer");
    // Until Begin is called, the output format is the source's own.
    m_sampleRate = m_source->m_sampleRate;
    m_bitsPerSample = m_source->m_bitsPerSample;
    m_channels = m_source->m_channels;
}

MMX_SoundBufferDataIterator::~MMX_SoundBufferDataIterator() = default;

unsigned long MMX_SoundBufferDataIterator::LoopStart() const
{
    // Depends on the current rate: a start time of 0.5 s is frame 22050 at 44100 but 11025 at
    // 22050. Negative times count as 0.
    return static_cast<unsigned long>(std::max(0.0f, m_desc.m_startTime * float(m_sampleRate)));
}

unsigned long MMX_SoundBufferDataIterator::LoopEnd() const
{
    // Never lies before LoopStart, so the unsigned subtractions of the two cannot wrap.
    return std::max(LoopStart(), static_cast<unsigned long>(std::max(0.0f, m_desc.m_stopTime * float(m_sampleRate))));
}

unsigned long MMX_SoundBufferDataIterator::GetSampleCount() const
{
    // A section from 1 s to 3 s at a rate of 1000, looped three times, has 6000 frames. With a
    // frame rate of 24 and a span of 48 frames, the limit below is 48 * 1000 / 24 = 2000, and the
    // smaller value counts.
    const unsigned long count = (LoopEnd() - LoopStart()) * m_desc.m_loopCount;
    if (m_frameRate <= 0)
        return count;
    const unsigned long frames = m_desc.m_stopFrame > m_desc.m_startFrame ? m_desc.m_stopFrame - m_desc.m_startFrame : 0;
    return std::min(count, frames * m_sampleRate / static_cast<unsigned long>(m_frameRate));
}

void MMX_SoundBufferDataIterator::Begin(unsigned long sampleRate, int bitsPerSample, int channels)
{
    m_sampleRate = static_cast<std::uint32_t>(sampleRate);
    m_bitsPerSample = bitsPerSample;
    m_channels = channels;
    // The source gets the same format, so its position can be compared with LoopStart and LoopEnd.
    // Only Seek moves it to the start of the section.
    m_source->Begin(sampleRate, bitsPerSample, channels);
    m_position = 0;
    m_loop = 0;
    m_ended = false;
    m_sourceDry = false;
}

void MMX_SoundBufferDataIterator::End()
{
    m_source->End();
}

void MMX_SoundBufferDataIterator::Seek(unsigned long position)
{
    // Also catches an empty section, whose count is 0, and so keeps the divisions by length below
    // from dividing by zero.
    if (position >= GetSampleCount()) {
        m_ended = true;
        return;
    }
    const unsigned long length = LoopEnd() - LoopStart();
    m_position = static_cast<std::uint32_t>(position);
    // With a section of 2000 frames, position 4500 lies in loop 2, counted from 0, and the source
    // goes to LoopStart + 500.
    m_loop = static_cast<unsigned>(position / length);
    m_source->Seek(LoopStart() + position % length);
    m_ended = false;
    m_sourceDry = false;
}

bool MMX_SoundBufferDataIterator::FillNextBuffer(void* buffer, unsigned long& frames)
{
    const unsigned long wanted = frames;
    frames = 0;
    if (m_ended)
        return false;
    const unsigned long count = GetSampleCount();
    const unsigned long end = LoopEnd();
    const unsigned frameBytes = FrameBytes();
    unsigned long delivered = 0;
    while (m_position < count && delivered < wanted) {
        // The section starts over when its end is reached or the source has run out early. Each
        // restart counts as a loop, so a source that delivers nothing still ends after m_loopCount
        // rounds.
        if (m_source->m_position >= end || m_sourceDry) {
            m_source->Seek(LoopStart());
            m_sourceDry = false;
            if (++m_loop >= m_desc.m_loopCount) {
                m_ended = true;
                break;
            }
        }
        // A single read never crosses the end of the clip, the end of the section or the space
        // left in the buffer.
        unsigned long n = std::min({count - m_position, end - m_source->m_position, wanted - delivered});
        const bool got = m_source->FillNextBuffer(static_cast<char*>(buffer) + delivered * frameBytes, n);
        // After a failed read n is not relied on; zero marks the source as dry for the next round.
        if (!got)
            n = 0;
        m_sourceDry = n == 0;
        delivered += n;
        m_position += static_cast<std::uint32_t>(n);
    }
    if (delivered == 0)
        return false;
    // Uses positions in the clip, not in the source, so the envelope runs across all loops instead
    // of starting again with each.
    ApplyEnvelope(buffer, m_position - delivered, m_position, m_desc, m_sampleRate, m_bitsPerSample, m_channels);
    frames = delivered;
    return true;
}

void MMX_SoundBufferDataIterator::ApplyEnvelope(void* buffer, unsigned long from, unsigned long to,
                                                const SE_SoundBufferDesc& desc, unsigned long rate, int bitsPerSample,
                                                int channels)
{
    std::vector<SE_EnvelopeDesc::TimeAndLevels> points = desc.m_envelope.m_points;
    if (points.empty()) {
        if (desc.m_volume == 1.0f)
            return;
        // Without an envelope, a single point of level 1 lets the code below apply the volume
        // alone.
        points.push_back({0.0f, 1.0f, 1.0f});
    }
    std::vector<unsigned long> at;
    for (const auto& p : points)
        at.push_back(static_cast<unsigned long>(std::max(0.0f, p.time * float(rate))));
    const double volume = desc.m_volume;
    const auto gains = [&](unsigned long k, double& left, double& right) {
        std::size_t i = 0;
        // Finds the last point at or before k, which requires points in time order. Where two fall
        // on the same frame the later one wins, so the length used below is never zero.
        while (i + 1 < at.size() && at[i + 1] <= k)
            ++i;
        const auto& a = points[i];
        // Before the first point and from the last one on, the level is held instead of
        // interpolated.
        if (k < at[0] || i + 1 == at.size()) {
            left = a.level0 * volume;
            right = a.level1 * volume;
            return;
        }
        const auto& b = points[i + 1];
        const double length = double(at[i + 1] - at[i]);
        const double t = double(k - at[i]);
        // Between a point of level 0 at frame 0 and one of level 1 at frame 1000, frame 250 gets
        // 0.25 times the volume.
        left = (a.level0 + t * ((double(b.level0) - a.level0) / length)) * volume;
        right = (a.level1 + t * ((double(b.level1) - a.level1) / length)) * volume;
    };
    auto* s16 = static_cast<std::int16_t*>(buffer);
    auto* s8 = static_cast<std::uint8_t*>(buffer);
    for (unsigned long k = from; k < to; ++k) {
        double left = 1.0, right = 1.0;
        gains(k, left, right);
        for (int c = 0; c < channels; ++c) {
            // Mono uses the left level; channels after the first all use the right one.
            const double g = c == 0 ? left : right;
            const std::size_t i = std::size_t(k - from) * std::size_t(channels) + std::size_t(c);
            if (bitsPerSample == 8) {
                // 8-bit samples are unsigned around 128: 200 at a gain of 0.5 becomes 72 * 0.5 +
                // 128 = 164.
                const double v = std::trunc((int(s8[i]) - 128) * g);
                s8[i] = static_cast<std::uint8_t>(std::clamp(v, -128.0, 127.0) + 128);
            } else {
                const double v = std::trunc(s16[i] * g);
                // Clamping avoids wrap-around: 30000 at a gain of 2 becomes 32767.
                s16[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
            }
        }
    }
}
