#pragma once

// MMX_SoundPlayer: one sample stream played to the sound output, normally,
// one animation frame at a time (frame mode), or as a short loop that
// follows a moving target (scrubbing). It owns the stream, the time keeping
// and the pull the output back end takes samples from; the back end
// implements the _impl operations. Every stream plays at 22,050 Hz, 16 bits,
// stereo.
//
// Public operations run on the GUI thread, FillNextPlayerBuffer on the
// output's thread. Lock order: the back end's lock first, the scrub lock
// second; StartScrubbing releases the scrub lock before starting the back
// end and StopScrubbing stops it before taking the lock.

#include "Service/Sound/SE_SoundDataIterator.h"
#include "Service/Sound/SE_SoundPlayerIntrf.h"
#include "Service/UtilitiesSrv/PL_Mutex.h"

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class MMX_SoundPlayer : public SE_SoundPlayerIntrf
{
public:
    static constexpr unsigned long kRate = 22050;
    static constexpr unsigned kFadeFrames = 400;

    // Maps the back end's output buffers back to stream positions.
    class SampleTracker
    {
    public:
        void Reset();
        void AddBuffer(unsigned long samples, float rate);
        // Moves entries into the flushed totals until `heard` buffers are flushed.
        void Flush(unsigned long heard);
        // The stream frames up to buffer `index`; false below the flushed
        // count or beyond the pending entries.
        bool GetBufferInfo(unsigned long index, unsigned long& samples, float& rate) const;
        unsigned long FlushedSamples() const { return m_flushedSamples; }
        unsigned long FlushedCount() const { return m_flushedCount; }

    private:
        std::uint32_t m_flushedSamples = 0;
        float m_flushedRate = 22050.0f;
        std::uint32_t m_flushedCount = 0;
        std::list<std::pair<std::uint32_t, float>> m_pending;
    };

    // The scrubbing source: passes of the loop from the target, faded at their seams.
    class LoopFiller
    {
    public:
        explicit LoopFiller(MMX_SoundPlayer& player);
        // Frames of the current pass, 0 once it is over.
        unsigned long FillBuffer(void* buffer, unsigned long frames);
        void Restart();

        std::uint32_t m_loopEnd = 0;
        std::uint32_t m_position = 0;
        std::uint32_t m_sinceTarget = 0;
        bool m_changePending = false;

    private:
        MMX_SoundPlayer& m_player;
    };

    // A player on the sound device over the stream, which it takes and
    // begins at 22,050 Hz, 16 bits, stereo. The output reports its own
    // failures; a player is returned in any case.
    static MMX_SoundPlayer* CreateSoundPlayer(SE_SoundDataIteratorInterface* stream);

    ~MMX_SoundPlayer() override;
    MMX_SoundPlayer(const MMX_SoundPlayer&) = delete;
    MMX_SoundPlayer& operator=(const MMX_SoundPlayer&) = delete;

    void Play();
    void Stop();
    void Seek(float seconds);
    bool IsPlaying() const;
    // -1 when not playing.
    float GetCurrentPlayTime() const;

    void StartFrameMode();
    void DoFrameMode(int frame, float framesPerSecond);
    void StopFrameMode();

    // A loop of at most 3 s from the time; nothing for a loop of no length.
    void StartScrubbing(float seconds, float loopSeconds);
    void DoScrubbing(float seconds);
    void StopScrubbing();
    bool IsScrubbing() const { return m_loopFiller != nullptr; }

    // The back end's pull: up to `frames` frames; the count written.
    void FillNextPlayerBuffer(void* buffer, unsigned long& frames);

    virtual void Destroy();

    SE_SoundDataIteratorInterface& Stream() const { return *m_stream; }
    std::uint32_t ScrubTarget() const { return m_scrubTarget; }
    std::uint32_t ScrubLoopLength() const { return m_scrubLoopLength; }

protected:
    // Takes the stream.
    explicit MMX_SoundPlayer(SE_SoundDataIteratorInterface* stream);

    virtual void Init_impl() = 0;
    virtual void Play_impl() = 0;
    virtual void Stop_impl() = 0;
    virtual bool IsPlaying_impl() const = 0;
    // Stream frames consumed since the back end last started.
    virtual unsigned long GetCurrentSample_impl() const = 0;
    virtual void StartFrameMode_impl() = 0;
    virtual void StopFrameMode_impl() = 0;
    // Plays the frames once.
    virtual void DoFrameMode_impl(int frame, void* samples, unsigned long frames) = 0;

private:
    std::uint32_t FramesOf(float seconds) const;
    void FillNextPlayerBufferForScrubbing(void* buffer, unsigned long frames);

    std::unique_ptr<SE_SoundDataIteratorInterface> m_stream;
    float m_startTime = 0.0f;
    std::unique_ptr<LoopFiller> m_loopFiller;
    std::uint32_t m_scrubTarget = 0;
    std::uint32_t m_scrubLoopLength = 0;
    mutable PL_Mutex m_scrubLock;
    std::vector<unsigned char> m_frameBuffer;
    int m_lastFrame = 0;
    bool m_scrubTargetChanged = false;
};
