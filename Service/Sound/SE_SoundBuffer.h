#pragma once

// A clip's buffer: one shared sound and the description of the stretch
// played (SE_SoundBufferIntrf), and the registry of every live buffer with
// the installed factory that makes them.

#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <list>
#include <utility>
#include <vector>

class SE_SoundDataIteratorInterface;
class UT_Progress;

class SE_SoundBufferIntrf
{
public:
    using WaveIter = std::vector<SE_SoundData::WavePair>::const_iterator;

    virtual ~SE_SoundBufferIntrf() = default;

    virtual UT_SharedPtr<SE_SoundData> GetSoundData() const = 0;
    virtual UT_String GetSoundName() const = 0;
    virtual int GetSoundFormat(SE_SoundData::SoundFormat& format) const = 0;
    // The waveform from the sound's cache or sampled at 1500 points a second;
    // false when it cannot be made or the progress was cancelled (the sound
    // then has none).
    virtual bool ComputeWaveForm(UT_Progress* progress) = 0;
    virtual bool ComputeFormat() = 0;
    // A waveform and a known format to draw.
    virtual bool IsDisplayable() const = 0;
    // The (min, max) pairs between the two times in the sound, and the pairs
    // per second; false when there are none.
    virtual bool GetWaveFormAmplitude(std::pair<WaveIter, WaveIter>& range, float fromSeconds, float toSeconds,
                                      float& pairsPerSecond, bool& clipped) const = 0;
    virtual unsigned long GetSize() const = 0;
    virtual void SetProperties(const SE_SoundBufferDesc& desc) = 0;
    virtual SE_SoundBufferDesc GetProperties() const = 0;

protected:
    // The stretch of the sound's waveform between two times; clipped tells
    // whether a point in it reached full scale.
    static bool SliceWaveForm(const SE_SoundData::WaveForm* wave, std::pair<WaveIter, WaveIter>& range,
                              float fromSeconds, float toSeconds, float& pairsPerSecond, bool& clipped);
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
    // The clip's samples as it plays (loops and envelope applied), owned by
    // the caller; none here, nor when the sound cannot be decoded.
    virtual SE_SoundDataIteratorInterface* GetIterator(SE_SoundBufferIntrf*) { return nullptr; }

    // Every live buffer enters the registry when made and leaves it when
    // destroyed. GUI thread only.
    static void Register(SE_SoundBufferIntrf* buffer);
    static void Unregister(SE_SoundBufferIntrf* buffer);
    // The first registered buffer of that sound name (exact, case sensitive).
    static SE_SoundBufferIntrf* GetSoundBuffer(const UT_String& name);
    // The distinct sound names, ascending.
    static void GetSoundNameList(std::vector<UT_String>& names);
    // Every registered buffer's waveform, in registration order.
    static void ComputeAllWaveForm(UT_Progress* progress);

    // The installed factory; a plain memory one unless replaced.
    static SE_SoundBufferFactoryAbstract* m_impl;
    static std::list<SE_SoundBufferIntrf*> sSoundBufferList; // not owned
};
