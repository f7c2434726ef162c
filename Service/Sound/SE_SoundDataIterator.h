#pragma once

// SE_SoundDataIteratorInterface: the pull interface of every sample source
// (decoders, clips, the sound-track mixer). Frames are interleaved, left
// then right; 16-bit samples are signed in native order, 8-bit ones unsigned
// with 128 as silence. Positions and counts are frames at the output rate.
// An iterator is pulled by one consumer at a time and takes no locks.

#include <cstdint>

class SE_SoundDataIteratorInterface
{
public:
    virtual ~SE_SoundDataIteratorInterface() = default;

    // Sets the output format and the position to 0.
    virtual void Begin(unsigned long sampleRate, int bitsPerSample, int channels) = 0;
    virtual void End() = 0;
    virtual void SeekToFrame(unsigned long) {}
    virtual void Seek(unsigned long position) = 0;
    // frames: in, wanted; out, delivered. True when some were delivered.
    virtual bool FillNextBuffer(void* buffer, unsigned long& frames) = 0;
    // Total frames at the output format.
    virtual unsigned long GetSampleCount() const = 0;

    unsigned FrameBytes() const { return static_cast<unsigned>(m_channels * m_bitsPerSample / 8); }

    std::uint32_t m_sampleRate = 0;
    std::int32_t m_channels = 0;
    std::int32_t m_bitsPerSample = 0;
    // Frames delivered since the last Begin or Seek.
    std::uint32_t m_position = 0;
};
