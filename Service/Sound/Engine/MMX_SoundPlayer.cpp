/*
 * Feeds an output back end from one stream and keeps track of time. In normal play the back end's
 * pull goes straight to the stream; while a LoopFiller exists, the same pull repeats a faded
 * stretch of sound instead. Scrubbing calls only record a new target under the scrub lock, and the
 * pull acts on it, so the stream is repositioned between passes. Frame mode reads the stream
 * itself and pushes each animation frame's samples to the back end.
 */
#include "Service/Sound/Engine/MMX_SoundPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
// Holds the mutex for a scope, so the early returns below release it too.
struct Locked
{
    explicit Locked(PL_Mutex& m)
        : mutex(m)
    {
        mutex.Lock();
    }
    ~Locked() { mutex.Unlock(); }
    PL_Mutex& mutex;
};

// A target that sounded this long is left after a fade-out; a newer one
// plays this much more first, so every target is heard.
constexpr std::uint32_t kHeardFrames = 4410;
} // namespace

// ---- sample tracker -----------------------------------------------------

void MMX_SoundPlayer::SampleTracker::Reset()
{
    m_flushedSamples = 0;
    m_flushedCount = 0;
    m_flushedRate = 22050.0f;
    m_pending.clear();
}

void MMX_SoundPlayer::SampleTracker::AddBuffer(unsigned long samples, float rate)
{
    // One entry per output buffer, in the order they are queued, since the lookups go by position
    // in the list.
    m_pending.emplace_back(static_cast<std::uint32_t>(samples), rate);
}

void MMX_SoundPlayer::SampleTracker::Flush(unsigned long heard)
{
    // `heard` is a running total since Reset, not an increment: with 3 already flushed, a value of
    // 5 moves two entries.
    while (m_flushedCount < heard && !m_pending.empty()) {
        m_flushedSamples += m_pending.front().first;
        m_flushedRate = m_pending.front().second;
        ++m_flushedCount;
        m_pending.pop_front();
    }
}

bool MMX_SoundPlayer::SampleTracker::GetBufferInfo(unsigned long index, unsigned long& samples, float& rate) const
{
    samples = m_flushedSamples;
    rate = m_flushedRate;
    if (index < m_flushedCount)
        return false;
    // Sums the buffers before `index`, not that buffer itself. With entries of 100, 200 and 300
    // frames and the first flushed, index 2 gives 100 + 200 = 300.
    unsigned long k = index - m_flushedCount;
    for (auto it = m_pending.begin(); k > 0; --k, ++it) {
        if (it == m_pending.end())
            return false;
        samples += it->first;
        rate = it->second;
    }
    return true;
}

// ---- loop filler --------------------------------------------------------

MMX_SoundPlayer::LoopFiller::LoopFiller(MMX_SoundPlayer& player)
    : m_changePending(true)
    , m_player(player)
{
    // Reads the player's target and loop length, so both must be set before a filler is made.
    Restart();
}

void MMX_SoundPlayer::LoopFiller::Restart()
{
    m_player.Stream().Seek(m_player.m_scrubTarget);
    m_position = 0;
    m_loopEnd = m_player.m_scrubLoopLength;
    // The count of frames since the target restarts only for a new target; repeated passes over
    // the same one keep adding to it.
    if (m_changePending) {
        m_sinceTarget = 0;
        m_changePending = false;
    }
}

unsigned long MMX_SoundPlayer::LoopFiller::FillBuffer(void* buffer, unsigned long frames)
{
    if (m_position >= m_loopEnd)
        return 0;
    const unsigned long n = std::min<unsigned long>(m_loopEnd - m_position, frames);
    SE_SoundDataIteratorInterface& stream = m_player.Stream();
    const unsigned frameBytes = stream.FrameBytes();
    unsigned long got = n;
    if (!stream.FillNextBuffer(buffer, got))
        got = 0;
    // A pass near the sound's end is filled up with silence, so it keeps its length and the pull
    // always moves forward.
    if (got < n)
        std::memset(static_cast<char*>(buffer) + got * frameBytes, 0, (n - got) * frameBytes);
    if (stream.m_bitsPerSample == 16 && stream.m_channels == 2) {
        auto* s = static_cast<std::int16_t*>(buffer);
        // One step per frame over kFadeFrames, since 1/400 is 0.0025; the two must change
        // together. Frame 100 of a pass plays at a gain of 0.25.
        const double step = double(0.0025f);
        // Taken from the current loop end, so a pass cut short still fades: an end of 4410 starts
        // the fade at 4010, and frame 4210 has a gain of 0.5.
        const std::uint32_t fadeOutFrom = m_loopEnd > kFadeFrames ? m_loopEnd - kFadeFrames : 0;
        for (unsigned long k = 0; k < n; ++k) {
            const std::uint32_t p = m_position + static_cast<std::uint32_t>(k);
            double gain = 1.0;
            if (p < kFadeFrames)
                gain = double(p) * step;
            else if (p >= fadeOutFrom)
                gain = 1.0 - step * double(p - fadeOutFrom);
            if (gain >= 1.0)
                continue;
            gain = std::clamp(gain, 0.0, 1.0);
            s[2 * k] = static_cast<std::int16_t>(std::trunc(s[2 * k] * gain));
            s[2 * k + 1] = static_cast<std::int16_t>(std::trunc(s[2 * k + 1] * gain));
        }
    }
    m_position += static_cast<std::uint32_t>(n);
    m_sinceTarget += static_cast<std::uint32_t>(n);
    return n;
}

// ---- player -------------------------------------------------------------

MMX_SoundPlayer::MMX_SoundPlayer(SE_SoundDataIteratorInterface* stream)
    : m_stream(stream)
{}

MMX_SoundPlayer::~MMX_SoundPlayer() = default;

void MMX_SoundPlayer::Destroy()
{
    // The player must have been created with new, and must not be used after this call.
    delete this;
}

std::uint32_t MMX_SoundPlayer::FramesOf(float seconds) const
{
    return static_cast<std::uint32_t>(static_cast<float>(m_stream->m_sampleRate) * seconds);
}

void MMX_SoundPlayer::Play()
{
    if (!IsScrubbing())
        Play_impl();
}

void MMX_SoundPlayer::Stop()
{
    if (!IsScrubbing())
        Stop_impl();
}

void MMX_SoundPlayer::Seek(float seconds)
{
    // Ignored during play or scrubbing, when the pull is using the stream; the stored time is the
    // base for GetCurrentPlayTime.
    if (IsPlaying_impl() || IsScrubbing())
        return;
    m_stream->Seek(FramesOf(seconds));
    m_startTime = seconds;
}

bool MMX_SoundPlayer::IsPlaying() const
{
    return !IsScrubbing() && IsPlaying_impl();
}

float MMX_SoundPlayer::GetCurrentPlayTime() const
{
    if (!IsPlaying_impl())
        return -1.0f;
    const float rate = static_cast<float>(m_stream->m_sampleRate);
    // Scrubbing reports the target, not the place within the loop. Normal play adds what was
    // consumed to the start: a seek to 2 s and 11,025 frames at 22,050 Hz give 2.5 s.
    if (IsScrubbing())
        return static_cast<float>(m_scrubTarget) / rate;
    return m_startTime + static_cast<float>(GetCurrentSample_impl()) / rate;
}

void MMX_SoundPlayer::StartFrameMode()
{
    // Marks that no frame has been played yet, which makes the first DoFrameMode seek.
    m_lastFrame = INT_MIN;
    StartFrameMode_impl();
}

void MMX_SoundPlayer::DoFrameMode(int frame, float framesPerSecond)
{
    // The next frame in sequence reads on from the last, so the samples join without a gap; a
    // repeated, skipped or earlier frame seeks. The wider type keeps the + 1 from overflowing.
    if (m_lastFrame == INT_MIN || static_cast<long long>(frame) != static_cast<long long>(m_lastFrame) + 1)
        m_stream->Seek(FramesOf(static_cast<float>(frame) / framesPerSecond));
    m_lastFrame = frame;
    // The fraction is dropped: at 24 frames a second, 918.75 becomes 918 sample frames.
    const unsigned long n = FramesOf(1.0f / framesPerSecond);
    const std::size_t bytes = std::size_t(n) * m_stream->FrameBytes();
    if (m_frameBuffer.size() < bytes)
        m_frameBuffer.resize(bytes);
    unsigned long got = n;
    m_stream->FillNextBuffer(m_frameBuffer.data(), got);
    if (got > 0)
        DoFrameMode_impl(frame, m_frameBuffer.data(), got);
}

void MMX_SoundPlayer::StopFrameMode()
{
    StopFrameMode_impl();
}

void MMX_SoundPlayer::StartScrubbing(float seconds, float loopSeconds)
{
    if (IsPlaying_impl())
        return;
    {
        Locked lock(m_scrubLock);
        // A loop of no length would never give a frame, and the pull would
        // spin holding the lock.
        if (m_loopFiller || !(loopSeconds > 0.0f) || FramesOf(std::min(loopSeconds, 3.0f)) == 0)
            return;
        m_scrubLoopLength = FramesOf(std::min(loopSeconds, 3.0f));
        m_scrubTarget = std::min<std::uint32_t>(FramesOf(std::max(seconds, 0.0f)),
                                                static_cast<std::uint32_t>(m_stream->GetSampleCount()));
        // Made only after the length and target are set, because its constructor seeks to that
        // target.
        m_loopFiller = std::make_unique<LoopFiller>(*this);
        m_scrubTargetChanged = false;
    }
    Play_impl();
}

void MMX_SoundPlayer::DoScrubbing(float seconds)
{
    Locked lock(m_scrubLock);
    std::uint32_t s = FramesOf(std::max(seconds, 0.0f));
    if (!m_loopFiller || s == m_scrubTarget)
        return;
    s = std::min<std::uint32_t>(s, static_cast<std::uint32_t>(m_stream->GetSampleCount()));
    m_scrubTarget = s;
    // The stream is not touched here; the next pull sees the flag and shortens the current pass.
    m_scrubTargetChanged = true;
}

void MMX_SoundPlayer::StopScrubbing()
{
    Stop_impl();
    Locked lock(m_scrubLock);
    m_loopFiller.reset();
}

void MMX_SoundPlayer::FillNextPlayerBuffer(void* buffer, unsigned long& frames)
{
    Locked lock(m_scrubLock);
    if (m_loopFiller) {
        FillNextPlayerBufferForScrubbing(buffer, frames);
        return;
    }
    if (!m_stream->FillNextBuffer(buffer, frames))
        frames = 0;
}

void MMX_SoundPlayer::FillNextPlayerBufferForScrubbing(void* buffer, unsigned long frames)
{
    LoopFiller& filler = *m_loopFiller;
    if (m_scrubTargetChanged) {
        // Once a change is pending, later targets do not move the end again; Restart simply takes
        // the newest one. Steady dragging therefore cannot keep putting off the switch.
        if (!filler.m_changePending) {
            // A target heard for 5000 frames gets just the 400 of a fade: at position 1000 the
            // pass ends at 1400. One heard for 300 frames gets 4410 more. The minimum below keeps
            // the pass from outrunning its own end.
            const std::uint32_t leave = filler.m_sinceTarget > kHeardFrames ? kFadeFrames : kHeardFrames;
            filler.m_loopEnd = std::min(filler.m_loopEnd, filler.m_position + leave);
            filler.m_changePending = true;
        }
        m_scrubTargetChanged = false;
    }
    const unsigned frameBytes = m_stream->FrameBytes();
    unsigned long done = 0;
    // One request may span several passes: 2500 frames over a 1000-frame loop take two whole
    // passes and 500 frames of a third. This ends only because the loop length is never 0.
    while (done < frames) {
        const unsigned long got = filler.FillBuffer(static_cast<char*>(buffer) + done * frameBytes, frames - done);
        done += got;
        if (done < frames)
            filler.Restart();
    }
}
