#pragma once

// MMX_SoundBufferDataIterator: one clip as it plays: its stretch of the
// sound repeated for its loops, cut at its length on the scene's frames, and
// scaled by its volume and envelope. Positions count the clip's play
// sequence (0: its start time in the sound).

#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Sound/SE_SoundDataIterator.h"

#include <memory>

class MMX_SoundBufferDataIterator : public SE_SoundDataIteratorInterface
{
public:
    // frameRate: the scene's frames a second, or -1 for no frame limit.
    // Raise std::runtime_error("nil pointer") when the sound gives no decoder.
    MMX_SoundBufferDataIterator(const SE_SoundBufferIntrf* clip, int frameRate);
    MMX_SoundBufferDataIterator(UT_SharedPtr<SE_SoundData> sound, const SE_SoundBufferDesc& desc, int frameRate);
    // Over a decoder of the clip's sound, owned from here on.
    MMX_SoundBufferDataIterator(std::unique_ptr<SE_SoundDataIteratorInterface> source, const SE_SoundBufferDesc& desc,
                                int frameRate);
    ~MMX_SoundBufferDataIterator() override;

    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override;
    void End() override;
    void Seek(unsigned long position) override;
    bool FillNextBuffer(void* buffer, unsigned long& frames) override;
    unsigned long GetSampleCount() const override;

    unsigned LoopIndex() const { return m_loop; }
    const SE_SoundDataIteratorInterface& Source() const { return *m_source; }

    // The envelope times the volume over play positions [from, to) of frames.
    static void ApplyEnvelope(void* buffer, unsigned long from, unsigned long to, const SE_SoundBufferDesc& desc,
                              unsigned long rate, int bitsPerSample, int channels);

private:
    unsigned long LoopStart() const;
    unsigned long LoopEnd() const;

    SE_SoundBufferDesc m_desc;
    unsigned m_loop = 0;
    bool m_ended = false;
    bool m_sourceDry = false;
    int m_frameRate = -1;
    std::unique_ptr<SE_SoundDataIteratorInterface> m_source;
};
