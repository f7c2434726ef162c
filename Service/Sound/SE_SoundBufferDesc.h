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
    // Time in seconds from the clip's start (loops count on), gains in [0, 1].
    struct TimeAndLevels
    {
        float time = 0.0f;
        float level0 = 1.0f; // left
        float level1 = 1.0f; // right
        bool operator==(const TimeAndLevels&) const = default;
    };

    std::vector<TimeAndLevels> m_points;
    // Kept in memory only; a stream may carry more points.
    unsigned m_maxPoints = 8;

    // Points only; the maximum is not stored and not compared.
    bool SamePoints(const SE_EnvelopeDesc& other) const { return m_points == other.m_points; }

    // Inserts a point with levels interpolated from its neighbours; false
    // when full or for a negative time.
    bool AddPoint(float time);
    // Appends as given; false when full.
    bool AddPoint(const TimeAndLevels& point);
    // Keeps the time between the neighbours' and clamps the level to [0, 1].
    void MovePoint(unsigned long index, float time, float level, bool left);
    void RemovePoint(unsigned long index);
    void FadeIn(float end);
    void FadeOut(float start, float end);
    void FadeInAndFadeOut(float inEnd, float outStart, float end);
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

    // The 112-byte record of stores up to version 31: times, frames and loops
    // with the fade positions in source samples (-1: none). Volume and
    // envelope stay as they were.
    void LoadOldFormat(CPersistentStore& store, long& fadeIn, long& fadeOut);
    // Turns old fades into envelope points, timed from the clip's start.
    void FixForOldFormat(long fadeIn, long fadeOut, unsigned long sampleRate);

    // Start time not negative, stop frame after the start frame, one loop at least.
    void Normalise();

    // The frames a sound of that length spans at the rate: its length in
    // frames, rounded up only when it does not end on a frame boundary (a
    // thousandth of a frame counts as on it); 1 at least.
    static std::uint32_t FramesSpanned(double seconds, int frameRate);
};

// The last store version whose clips hold the old record.
inline constexpr int kSoundDescLastOldVersion = 31;

CPersistentStore& operator<<(CPersistentStore& store, const SE_SoundBufferDesc& desc);
// The current record above version 31; the old one (fades dropped) up to it.
CPersistentStore& operator>>(CPersistentStore& store, SE_SoundBufferDesc& desc);
