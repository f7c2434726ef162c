#pragma once

// CPressureMap: the pen pressure along a freehand stroke as a function of
// the length drawn so far. The freehand recorder appends one sample per
// point (lengths never decrease), smooths once the stroke ends, then reads
// the pressure at any length along the fitted path.

#include <vector>

class CPressureMap
{
public:
    struct CPressureMapElement
    {
        float m_pressure = 0.0f;
        float m_length = 0.0f;
    };

    CPressureMap() = default;

    // A sample at the last length only raises that sample's pressure. The
    // first sample of a stroke often reads full pressure before the tablet
    // reports the real one: a second sample below 1 replaces a first of 1.
    void Append(float pressure, float length);
    // Moving averages over 2 * radius + 1 samples, passes times.
    void Smooth(int passes, int radius);
    // Linear between samples; the hint is the segment of the last call of
    // a walk. An empty map reads 1 (full pressure).
    float GetPressureAt(float length, int& hint) const;
    float GetPressureAt(float length) const;

    std::vector<CPressureMapElement> const& GetSamples() const { return m_samples; }

private:
    std::vector<CPressureMapElement> m_samples;
    float m_lastLength = 0.0f;
};
