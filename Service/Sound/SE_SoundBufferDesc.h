#pragma once

// SE_SoundBufferDesc: where a clip takes its stretch of a sound and where it
// plays it: seconds in the sound, frames of the scene (stop exclusive),
// loops, volume and a volume envelope.

#include <cstdint>
#include <vector>

class CPersistentStore;

class SE_EnvelopeDesc
{
public:
    struct TimeAndLevels
    {
        float time = 0.0f;
        float level0 = 0.0f;
        float level1 = 0.0f;
        bool operator==(const TimeAndLevels&) const = default;
    };

    std::vector<TimeAndLevels> m_points;
    unsigned m_maxPoints = 8;

    // Points only; the maximum is not stored and not compared.
    bool SamePoints(const SE_EnvelopeDesc& other) const { return m_points == other.m_points; }
};

class SE_SoundBufferDesc
{
public:
    float m_startTime = 0.0f;
    float m_stopTime = 0.0f;
    std::uint32_t m_startFrame = 0;
    std::uint32_t m_stopFrame = 0;
    std::uint32_t m_loopCount = 1;
    float m_volume = 1.0f;
    SE_EnvelopeDesc m_envelope;

    // The layout of stores up to version 31: the fields above without the
    // envelope, then the fade-in end and fade-out start in samples (-1: none).
    void LoadOldFormat(CPersistentStore& store, long& fadeIn, long& fadeOut);
    // Turns old fades into envelope points: a fade in rises from silence at
    // the start time, a fade out falls to silence at the stop time.
    void FixForOldFormat(long fadeIn, long fadeOut, unsigned long sampleRate);
};

CPersistentStore& operator<<(CPersistentStore& store, const SE_SoundBufferDesc& desc);
// Version 32 and above; older stores go through LoadOldFormat.
CPersistentStore& operator>>(CPersistentStore& store, SE_SoundBufferDesc& desc);
