#pragma once

// MMX_SoundPlayerCoreAudio: the sound player's output, one 22,050 Hz 16-bit
// stereo stream to the default sound device. The device's thread plays a
// small queue of 8192-byte buffers; each played buffer is filled again from
// the player and queued behind the other, so two buffers circulate. In
// frame mode the queue holds the last frame's samples or short silences.
//
// Lock order: the lock here first, the player's scrub lock second. It is
// never held while the stream is started or stopped, so a stop from the
// GUI thread never waits on a callback waiting for the lock.
//
// Without a sound device, making players (for scrubbing, editing) is
// silent; the first playback of a run says once, naming the output it
// tried, that the program plays without sound. Nothing plays.

#include "Service/Sound/Engine/MMX_SoundPlayer.h"

#include "Platform/Audio/PLA_AudioStream.h"

#include <array>
#include <deque>
#include <mutex>
#include <vector>

class MMX_SoundPlayerCoreAudio final : public MMX_SoundPlayer
{
public:
    static constexpr unsigned kBufferBytes = 8192;
    static constexpr unsigned kBufferFrames = kBufferBytes / 4;
    static constexpr unsigned kBufferCount = 10;
    static constexpr unsigned kSilenceBytes = 1000;

    explicit MMX_SoundPlayerCoreAudio(SE_SoundDataIteratorInterface* stream);
    ~MMX_SoundPlayerCoreAudio() override;

    // Whether the device stream exists.
    bool HasOutput() const { return m_output.IsOpen(); }

protected:
    void Init_impl() override;
    void Play_impl() override;
    void Stop_impl() override;
    bool IsPlaying_impl() const override;
    unsigned long GetCurrentSample_impl() const override;
    void StartFrameMode_impl() override;
    void StopFrameMode_impl() override;
    void DoFrameMode_impl(int frame, void* samples, unsigned long frames) override;

private:
    struct QueueBuffer
    {
        std::vector<unsigned char> data;
        unsigned size = 0;
    };

    void CreateAudioQueue();
    void DestroyAudioQueue();
    // What opening the device stream answered (0: it opened).
    int m_openError = PLA_Audio::kNoError;
    // A queued buffer has been played (or is being primed): fill it again
    // and queue it, unless stopping.
    void BufferPlayed(unsigned index);
    void FillSoundBuffer(QueueBuffer& buffer);
    void FillFrameModeSoundBuffer(QueueBuffer& buffer);
    // Output frames played since the stream started; 0 when not running.
    double GetCurrentSampleTime() const;
    // Primes buffers 0 and 1 for a start (lock held).
    void Prime();
    void StartOutput();
    PLA_AudioStream::Result OnOutput(short* output, unsigned long frames);

    bool m_running = false;
    SampleTracker m_tracker;
    unsigned m_framePending = 0;
    std::vector<unsigned char> m_work;
    mutable std::recursive_mutex m_lock;
    PLA_AudioStream m_output;
    std::array<QueueBuffer, kBufferCount> m_buffers;
    unsigned m_allocated = 0;
    // Buffers queued for the device, oldest first, and the bytes of the
    // oldest already played.
    std::deque<unsigned> m_queue;
    unsigned m_playedBytes = 0;
    // Silence played since the queue ran empty.
    unsigned long m_tailFrames = 0;
    bool m_stopping = false;
    bool m_frameMode = false;
    unsigned m_streamRate = 22050;
};
