#pragma once

// MMX_SoundBuffer: the engine's clip. It measures its sound's format and
// samples its waveform through a decoding iterator, and is registered for
// its whole life. MMX_SoundBufferFactory makes, clones and plays clips.

#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundDataIterator.h"

class MMX_SoundBuffer : public SE_SoundBufferIntrf
{
public:
    explicit MMX_SoundBuffer(UT_SharedPtr<SE_SoundData> sound);
    ~MMX_SoundBuffer() override;
    MMX_SoundBuffer(const MMX_SoundBuffer&) = delete;
    MMX_SoundBuffer& operator=(const MMX_SoundBuffer&) = delete;

    UT_SharedPtr<SE_SoundData> GetSoundData() const override { return m_sound; }
    UT_String GetSoundName() const override { return m_sound ? m_sound->GetName() : UT_String(); }
    int GetSoundFormat(SE_SoundData::SoundFormat& format) const override;
    bool ComputeWaveForm(UT_Progress* progress) override;
    bool ComputeFormat() override;
    bool IsDisplayable() const override;
    bool GetWaveFormAmplitude(std::pair<WaveIter, WaveIter>& range, float fromSeconds, float toSeconds,
                              float& pairsPerSecond, bool& clipped) const override;
    unsigned long GetSize() const override { return 100; }
    void SetProperties(const SE_SoundBufferDesc& desc) override;
    SE_SoundBufferDesc GetProperties() const override { return m_desc; }

private:
    SE_SoundBufferDesc m_desc;
    UT_SharedPtr<SE_SoundData> m_sound;
};

class MMX_SoundBufferFactory : public SE_SoundBufferFactoryAbstract
{
public:
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> sound, const SE_SoundBufferDesc& desc) override;
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> sound, int frameRate) override;
    SE_SoundBufferIntrf* Clone(SE_SoundBufferIntrf* buffer) override;
    // A clip iterator with no frame limit, owned by the caller; none when the
    // sound cannot be decoded.
    SE_SoundDataIteratorInterface* GetIterator(SE_SoundBufferIntrf* buffer) override;
};
