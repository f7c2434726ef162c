/*
 * Mixes the clips of a sound collection into one stream by walking the scene frame by frame. Begin
 * turns each collected clip into its own decoder, filed by start frame, and the two seeks pick out
 * the clips already under way at the new place. FillNextBuffer then starts clips as their frame
 * comes up, sums those in the active set and drops each one that runs dry. The active set holds
 * bare pointers into the map of clips, so both are cleared and refilled together. Clips are added
 * first, then a stop frame may be set, then Begin is called, then buffers are pulled.
 */
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"

#include "Service/Sound/SE_SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

// The frame rate is held to at least 1 because it divides in all the position arithmetic. The
// format given here serves until Begin replaces it.
MMX_SoundTrackDataIterator::MMX_SoundTrackDataIterator(bool keepGoing, unsigned long sampleRate, int bitsPerSample,
                                                       int channels, int frameRate, bool)
    : m_keepGoing(keepGoing)
    , m_frameRate(std::max(1, frameRate))
{
    m_sampleRate = static_cast<std::uint32_t>(sampleRate);
    m_bitsPerSample = bitsPerSample;
    m_channels = channels;
}

MMX_SoundTrackDataIterator::~MMX_SoundTrackDataIterator() = default;

// This also moves the stop frame to the end of the merged clips, so SetStopFrame has to come after
// it to have an effect.
void MMX_SoundTrackDataIterator::AddBuffers(const AS_SoundCol& clips)
{
    m_clips.Merge(clips);
    m_lastFrame = m_clips.GetLastFrame();
    m_stopFrame = m_lastFrame;
}

// Rounds down, while FrameEnd rounds up: at 44100 Hz and 24 frames a second a scene frame is
// 1837.5 output frames, so frame 1 starts at 1837 and frame 0 ends at 1838.
unsigned long MMX_SoundTrackDataIterator::FrameStart(int frame) const
{
    return static_cast<unsigned long>(std::max(0.0f, float(m_sampleRate) * (float(frame) / float(m_frameRate))));
}

unsigned long MMX_SoundTrackDataIterator::FrameEnd(int frame) const
{
    return static_cast<unsigned long>(std::ceil(float(frame + 1) * float(m_sampleRate) / float(m_frameRate)));
}

// The length follows the last clip frame and not the stop frame, so SetStopFrame does not change
// it.
unsigned long MMX_SoundTrackDataIterator::GetSampleCount() const
{
    return static_cast<unsigned long>(std::max(0, m_lastFrame)) * m_sampleRate / static_cast<unsigned long>(m_frameRate);
}

void MMX_SoundTrackDataIterator::Begin(unsigned long sampleRate, int bitsPerSample, int channels)
{
    m_currentFrame = 0;
    m_activatedFrame = -1;
    m_position = 0;
    m_mixed = 0;
    m_sampleRate = static_cast<std::uint32_t>(sampleRate);
    m_bitsPerSample = bitsPerSample;
    m_channels = channels;
    m_active.clear();
    m_byStart.clear();
    m_unreadable.clear();
    for (const AS_SoundColElem& e : m_clips) {
        if (!e.m_buffer)
            continue;
        SE_SoundBufferDesc d = e.m_buffer->GetProperties();
        Clip clip;
        clip.start = e.m_offset + e.m_startFrame;
        clip.frames = e.m_stopFrame - e.m_startFrame;
        // Turns skipped scene frames into output frames: 12 at 24 frames a second and 48000 Hz
        // give 24000.
        clip.skip = static_cast<unsigned long>(std::max(0, e.m_skip)) * sampleRate /
                    static_cast<unsigned long>(m_frameRate);
        // The clip's own frame limit covers what is skipped and what plays.
        d.m_startFrame = 0;
        // A clip that covers 48 frames and skips 12 needs a limit of 60, since its decoder counts
        // from the start of the sound and is later sought past the skipped part.
        d.m_stopFrame = static_cast<std::uint32_t>(std::max(0, clip.frames + e.m_skip));
        try {
            clip.it = std::make_unique<MMX_SoundBufferDataIterator>(e.m_buffer->GetSoundData(), d, m_frameRate);
            clip.it->Begin(sampleRate, bitsPerSample, channels);
        } catch (const std::exception&) {
            if (!m_skipUnreadable)
                throw;
            const UT_String name = e.m_buffer->GetSoundName();
            if (std::find(m_unreadable.begin(), m_unreadable.end(), name) == m_unreadable.end())
                m_unreadable.push_back(name);
            continue;
        }
        m_byStart.emplace(clip.start, std::move(clip));
    }
    m_mix.resize(std::max<std::size_t>(m_mix.size(), std::size_t(sampleRate) * FrameBytes()));
    // Clips with a negative start join here through Activate; FillNextBuffer only starts clips
    // whose start equals a frame it walks over.
    SeekToFrame(0);
}

void MMX_SoundTrackDataIterator::SeekToFrame(unsigned long frame)
{
    m_currentFrame = static_cast<int>(frame);
    m_position = static_cast<std::uint32_t>(FrameStart(m_currentFrame));
    Activate(m_currentFrame);
}

void MMX_SoundTrackDataIterator::Seek(unsigned long position)
{
    m_currentFrame = static_cast<int>(std::floor(float(m_frameRate) * float(position) / float(m_sampleRate)));
    m_position = static_cast<std::uint32_t>(position);
    Activate(m_currentFrame);
}

// The clips already sounding at frame f join at their offset into it.
void MMX_SoundTrackDataIterator::Activate(int f)
{
    m_active.clear();
    // Clips that start exactly at f are passed over below. Resetting this to -1 makes the next
    // FillNextBuffer look them up and start them.
    m_activatedFrame = -1;
    const long rate = static_cast<long>(m_sampleRate);
    for (auto& [s, clip] : m_byStart) {
        if (s >= f || f >= s + clip.frames)
            continue;
        // At 48000 Hz and 24 frames a second, a clip starting at 12 and joined at frame 36 gives
        // 72000 - 24000 = 48000, one second in. For a start before 0 the distance is counted in
        // whole scene frames, so -24 joined at 0 also gives 48000.
        long d = s < 0 ? long(f - s) * rate / m_frameRate : long(m_position) - long(s) * rate / m_frameRate;
        d = std::max(0L, d) + long(clip.skip);
        // A sound shorter than the frames its clip covers may be over by now and is then not
        // activated.
        if (static_cast<unsigned long>(d) < clip.it->GetSampleCount()) {
            clip.it->Seek(static_cast<unsigned long>(d));
            m_active.insert(clip.it.get());
        }
    }
}

void MMX_SoundTrackDataIterator::MixSoundBuffer(void* out, const void* in, unsigned long samples, int bitsPerSample)
{
    if (bitsPerSample == 8) {
        auto* o = static_cast<std::uint8_t*>(out);
        const auto* i = static_cast<const std::uint8_t*>(in);
        // Silence is 128 in 8-bit samples, so the bias is taken off before adding: 200 and 220
        // become 72 + 92 = 164, are clamped to 127 and stored as 255.
        for (unsigned long k = 0; k < samples; ++k)
            o[k] = static_cast<std::uint8_t>(std::clamp((int(o[k]) - 128) + (int(i[k]) - 128), -128, 127) + 128);
        return;
    }
    auto* o = static_cast<std::int16_t*>(out);
    const auto* i = static_cast<const std::int16_t*>(in);
    for (unsigned long k = 0; k < samples; ++k)
        o[k] = static_cast<std::int16_t>(std::clamp(int(o[k]) + int(i[k]), -32768, 32767));
}

bool MMX_SoundTrackDataIterator::FillNextBuffer(void* buffer, unsigned long& frames)
{
    const unsigned long wanted = frames;
    frames = 0;
    if (m_currentFrame >= m_stopFrame)
        return false;
    const unsigned frameBytes = FrameBytes();
    // The whole request is filled with silence first, because clips are added onto what the buffer
    // holds and gaps are never written.
    std::memset(buffer, m_bitsPerSample == 8 ? 128 : 0, wanted * frameBytes);
    const unsigned long end =
        static_cast<unsigned long>(std::max(0, m_stopFrame)) * m_sampleRate / static_cast<unsigned long>(m_frameRate);
    unsigned long delivered = 0;
    bool sounded = false;
    while (m_position < end && delivered < wanted && m_currentFrame < m_stopFrame) {
        // A scene frame can be spread over several calls. This check keeps its clips from being
        // sought back to their beginning on each call.
        if (m_currentFrame != m_activatedFrame) {
            auto [from, to] = m_byStart.equal_range(m_currentFrame);
            for (auto it = from; it != to; ++it) {
                it->second.it->Seek(it->second.skip);
                m_active.insert(it->second.it.get());
            }
            m_activatedFrame = m_currentFrame;
        }
        const unsigned long frameEnd = FrameEnd(m_currentFrame);
        const unsigned long left = frameEnd > m_position ? frameEnd - m_position : 0;
        unsigned long chunk = wanted - delivered;
        // A chunk never crosses the end of a scene frame, so clips starting on the next one begin
        // exactly there. When nothing is left of the frame, the chunk is 0 and only the frame
        // number moves on.
        if (chunk >= left) {
            chunk = left;
            ++m_currentFrame;
        }
        if (m_mix.size() < chunk * frameBytes)
            m_mix.resize(chunk * frameBytes);
        unsigned long most = 0;
        for (auto it = m_active.begin(); it != m_active.end();) {
            unsigned long n = chunk;
            if (chunk > 0 && (*it)->FillNextBuffer(m_mix.data(), n) && n > 0) {
                MixSoundBuffer(static_cast<unsigned char*>(buffer) + delivered * frameBytes, m_mix.data(),
                               n * unsigned(m_channels), m_bitsPerSample);
                most = std::max(most, n);
                ++it;
            } else if (chunk > 0) {
                // A clip leaves the mix when its decoder delivers nothing, not by a comparison
                // with its end frame. A short delivery is still mixed, and the rest of the chunk
                // stays silent for that clip.
                it = m_active.erase(it);
            } else {
                ++it;
            }
        }
        sounded = sounded || most > 0;
        m_position += static_cast<std::uint32_t>(chunk);
        delivered += chunk;
        m_mixed += most;
    }
    if (delivered == 0) {
        // Marks the stream as finished, so later calls return at once until a seek or Begin.
        m_currentFrame = m_stopFrame;
        return false;
    }
    frames = delivered;
    // Without keep going, an all-silent buffer returns false although frames is set and the
    // position has moved. A caller can tell such a gap from the end, where frames is 0.
    return m_keepGoing || sounded;
}

bool MMX_SoundTrackDataIterator::GetNextInterrestingFrame(unsigned long& frame) const
{
    if (m_currentFrame >= m_stopFrame)
        return false;
    // Only starts are looked up, so a clip that began earlier and is still sounding is not
    // reported.
    auto it = m_byStart.lower_bound(m_currentFrame);
    if (it == m_byStart.end())
        return false;
    frame = static_cast<unsigned long>(it->first);
    return true;
}
