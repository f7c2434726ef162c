/*
 * Records pen pressure against stroke length, evens it out and interpolates it. Samples come in
 * through Append, Smooth rewrites their pressures in place, and GetPressureAt reads between them.
 * The lookup relies on lengths that never decrease, which Append does not check.
 */
#include "Service/Drawing/CPressureMap.h"

#include <algorithm>

void CPressureMap::Append(float pressure, float length)
{
    // The empty test matters because m_lastLength starts at 0: a first sample at length 0 would
    // otherwise reach back() on an empty vector.
    if (!m_samples.empty() && length == m_lastLength) {
        m_samples.back().m_pressure = std::max(m_samples.back().m_pressure, pressure);
        return;
    }
    m_lastLength = length;
    m_samples.push_back({pressure, length});
    // Samples of 1.0 and then 0.3 become 0.3 and 0.3; a first sample of 0.9 stays.
    if (pressure < 1.0f && m_samples.size() == 2 && m_samples.front().m_pressure == 1.0f)
        m_samples.front().m_pressure = pressure;
}

void CPressureMap::Smooth(int passes, int radius)
{
    const int n = int(m_samples.size());
    if (n == 0)
        return;
    // Happens even with zero passes: the first pressure is replaced by the second, and a lone zero
    // becomes full pressure.
    if (n >= 2)
        m_samples[0].m_pressure = m_samples[1].m_pressure;
    else if (m_samples[0].m_pressure == 0.0f)
        m_samples[0].m_pressure = 1.0f;
    if (radius < 0)
        radius = 0;
    // Two buffers let each pass read only the values of the pass before it.
    std::vector<float> a(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        a[std::size_t(i)] = m_samples[std::size_t(i)].m_pressure;
    std::vector<float>* in = &a;
    std::vector<float>* out = &b;
    const float width = float(2 * radius + 1);
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < n; ++i) {
            float sum = 0.0f;
            // Indices beyond the ends repeat the end sample, so the divisor stays the same. With
            // radius 1, pressures 0.2, 0.2, 0.8 become 0.2, 0.4, 0.6.
            for (int k = i - radius; k <= i + radius; ++k)
                sum += (*in)[std::size_t(std::clamp(k, 0, n - 1))];
            (*out)[std::size_t(i)] = sum / width;
        }
        std::swap(in, out);
    }
    for (int i = 0; i < n; ++i)
        m_samples[std::size_t(i)].m_pressure = (*in)[std::size_t(i)];
}

float CPressureMap::GetPressureAt(float length, int& hint) const
{
    const int n = int(m_samples.size());
    if (n == 0)
        return 1.0f;
    auto L = [&](int i) { return m_samples[std::size_t(i)].m_length; };
    auto P = [&](int i) { return m_samples[std::size_t(i)].m_pressure; };
    int i = -1;
    // A forward walk normally stays in the hinted segment or enters the next one; any other length
    // is searched for from the start.
    if (hint >= 0 && hint < n - 1 && L(hint) <= length && length < L(hint + 1)) {
        i = hint;
    } else if (hint >= 0 && hint + 2 < n && L(hint + 1) <= length && length < L(hint + 2)) {
        i = ++hint;
    } else if (length < 0.0f) {
        return P(0);
    } else {
        i = 0;
        while (i < n - 1 && !(length < L(i + 1)))
            ++i;
        hint = i;
        if (i == n - 1)
            return P(n - 1);
    }
    const float d = L(i + 1) - L(i);
    if (d != 0.0f && P(i) != P(i + 1)) {
        const float dp = P(i + 1) - P(i);
        const float dl = length - L(i);
        // With 0.2 at length 10 and 0.6 at 20, length 15 gives 0.4.
        return float(double(P(i)) + double(dp) * (double(dl) / double(d)));
    }
    return P(i);
}

float CPressureMap::GetPressureAt(float length) const
{
    // A hint of -1 fails both hint tests, so this form does not use a remembered segment.
    int hint = -1;
    return GetPressureAt(length, hint);
}
