#pragma once

// Sides of a comparison timed in interleaved rounds within one benchmark
// iteration, the order turning each round, so that a busy spell of the
// shared machine falls on every side alike. Each side keeps its wall time,
// the CPU time of the calling thread and that of the whole process, per
// round; medians and the median of the per-round ratios make the figures.

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <functional>
#include <vector>

namespace bench_rounds {

inline double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Times
{
    std::vector<double> wall, thread, process; // ms per round
};

// Runs every side once per round, side (round + k) % n k-th.
inline std::vector<Times> Interleave(const std::vector<std::function<void()>>& sides, int rounds)
{
    std::vector<Times> times(sides.size());
    const std::size_t n = sides.size();
    for (int round = 0; round < rounds; ++round)
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t s = (std::size_t(round) + k) % n;
            const double w0 = Seconds(CLOCK_MONOTONIC), t0 = Seconds(CLOCK_THREAD_CPUTIME_ID),
                         p0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            sides[s]();
            times[s].process.push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - p0) * 1e3);
            times[s].thread.push_back((Seconds(CLOCK_THREAD_CPUTIME_ID) - t0) * 1e3);
            times[s].wall.push_back((Seconds(CLOCK_MONOTONIC) - w0) * 1e3);
        }
    return times;
}

// The median over the rounds of a[i] / b[i].
inline double MedianRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0)
            ratios.push_back(a[i] / b[i]);
    return Median(ratios);
}

} // namespace bench_rounds
