#pragma once

// A clip's buffer: one shared sound and the description of the stretch
// played (SE_SoundBufferIntrf), and the factory that makes buffers.

#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <utility>
#include <vector>

class UT_Progress;

class SE_SoundBufferIntrf
{
public:
    using WaveIter = std::vector<SE_SoundData::WavePair>::const_iterator;

    virtual ~SE_SoundBufferIntrf() = default;

    virtual UT_SharedPtr<SE_SoundData> GetSoundData() const = 0;
    virtual UT_String GetSoundName() const = 0;
    virtual int GetSoundFormat(SE_SoundData::SoundFormat& format) const = 0;
    virtual void ComputeWaveForm(UT_Progress* progress) = 0;
    virtual void ComputeFormat() = 0;
    // The (min, max) pairs between the two times in the sound, and the pairs
    // per second; false when there are none.
    virtual bool GetWaveFormAmplitude(std::pair<WaveIter, WaveIter>& range, float fromSeconds, float toSeconds,
                                      float& pairsPerSecond, bool& clipped) const = 0;
    virtual unsigned long GetSize() const = 0;
    virtual void SetProperties(const SE_SoundBufferDesc& desc) = 0;
    virtual SE_SoundBufferDesc GetProperties() const = 0;
};

class SE_SoundBufferFactoryAbstract
{
public:
    virtual ~SE_SoundBufferFactoryAbstract() = default;

    // Null when the sound cannot be read.
    virtual SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> sound, const SE_SoundBufferDesc& desc) = 0;
    // The whole sound from frame 0: stop frame = whole part of rate x duration + 1.
    virtual SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> sound, int frameRate) = 0;
    virtual SE_SoundBufferIntrf* Clone(SE_SoundBufferIntrf* buffer) = 0;

    // The installed factory; a plain memory one unless replaced.
    static SE_SoundBufferFactoryAbstract* m_impl;
};
