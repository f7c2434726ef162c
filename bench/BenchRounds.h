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
#include <string>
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

// Adds the rounds of one run of Interleave to those kept before.
inline void Append(std::vector<Times>& all, const std::vector<Times>& some)
{
    all.resize(std::max(all.size(), some.size()));
    for (std::size_t k = 0; k < some.size(); ++k) {
        all[k].wall.insert(all[k].wall.end(), some[k].wall.begin(), some[k].wall.end());
        all[k].thread.insert(all[k].thread.end(), some[k].thread.begin(), some[k].thread.end());
        all[k].process.insert(all[k].process.end(), some[k].process.begin(), some[k].process.end());
    }
}

// The counters of a pair of sides, ours first: each side's median turn
// over perTurn (the frames of a turn), the median of the per-round ratios
// by wall and by the calling thread's CPU time, and the rounds.
template <class State>
void ReportPair(State& state, const std::vector<Times>& all, const std::string& peer, double perTurn = 1.0)
{
    if (all.size() < 2)
        return;
    state.counters["ours_ms"] = Median(all[0].wall) / perTurn;
    state.counters[peer + "_ms"] = Median(all[1].wall) / perTurn;
    state.counters["ratio"] = MedianRatio(all[0].wall, all[1].wall);
    state.counters["ratio_cpu"] = MedianRatio(all[0].thread, all[1].thread);
    state.counters["rounds"] = double(all[0].wall.size());
}

} // namespace bench_rounds
