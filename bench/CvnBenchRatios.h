#pragma once

// A main for benchmark programs that set the project beside a peer: after
// the usual table it prints, for each pair named, the project's throughput
// as a multiple of the peer's, both from the same run. Where both sides
// count their CPU time (CpuClocks), the same ratio by CPU time follows.
//
//     CVN_BENCHMARK_MAIN_WITH_RATIOS({{"BM_Mine", "BM_Peer", "mine / peer"}})

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cvn_bench {

// CPU time over a benchmark's timed loop, per iteration, as two counters:
// cpu_ms, every thread of the process (all the work done), and
// busier_thread_ms, the larger of the benchmark's thread and all the others
// together (a stream's worker beside its writer): with a free core for each,
// a pass takes about that long, whereas the wall time on a shared machine
// also holds the waits for a CPU. Start it just before the loop.
class CpuClocks
{
public:
    CpuClocks()
        : m_process(Now(CLOCK_PROCESS_CPUTIME_ID))
        , m_thread(Now(CLOCK_THREAD_CPUTIME_ID))
    {}

    void Report(benchmark::State& state) const
    {
        const double process = Now(CLOCK_PROCESS_CPUTIME_ID) - m_process;
        const double thread = Now(CLOCK_THREAD_CPUTIME_ID) - m_thread;
        const double others = std::max(0.0, process - thread);
        state.counters["cpu_ms"] = benchmark::Counter(process * 1e3, benchmark::Counter::kAvgIterations);
        state.counters["busier_thread_ms"] =
            benchmark::Counter(std::max(thread, others) * 1e3, benchmark::Counter::kAvgIterations);
    }

private:
    static double Now(clockid_t clock)
    {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }

    double m_process;
    double m_thread;
};

struct Ratio
{
    std::string benchmark;
    std::string peer;
    std::string label;
};

// Keeps the bytes-per-second of every run (real time: a benchmark whose
// work runs partly on a second thread is timed by the clock on the wall).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::vector<Ratio> ratios)
        : m_ratios(std::move(ratios))
    {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median))
                continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end())
                continue;
            const auto& name = run.run_name;
            const std::string key = name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
            m_rates[key] = rate->second.value;
            const auto cpu = run.counters.find("cpu_ms");
            const auto busier = run.counters.find("busier_thread_ms");
            if (cpu != run.counters.end() && busier != run.counters.end())
                m_cpu[key] = {cpu->second.value, busier->second.value};
        }
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        bool header = false;
        for (const Ratio& ratio : m_ratios) {
            const auto mine = m_rates.find(ratio.benchmark);
            const auto peer = m_rates.find(ratio.peer);
            if (mine == m_rates.end() || peer == m_rates.end() || peer->second <= 0)
                continue;
            if (!header) {
                std::printf("\nThroughput beside the peer, same run (wall time; by CPU time where both count it:"
                            " all threads, busier thread):\n");
                header = true;
            }
            std::printf("  %-56s %6.2fx", ratio.label.c_str(), mine->second / peer->second);
            const auto mineCpu = m_cpu.find(ratio.benchmark);
            const auto peerCpu = m_cpu.find(ratio.peer);
            if (mineCpu != m_cpu.end() && peerCpu != m_cpu.end() && mineCpu->second.first > 0
                && mineCpu->second.second > 0)
                std::printf("   cpu %5.2fx   busier thread %5.2fx", peerCpu->second.first / mineCpu->second.first,
                            peerCpu->second.second / mineCpu->second.second);
            std::printf("\n");
        }
    }

private:
    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_rates;
    // Per iteration, ms: all threads, busier thread.
    std::map<std::string, std::pair<double, double>> m_cpu;
};

inline int RunWithRatios(int argc, char** argv, std::vector<Ratio> ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace cvn_bench

#define CVN_BENCHMARK_MAIN_WITH_RATIOS(...)                                                                            \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return cvn_bench::RunWithRatios(argc, argv, __VA_ARGS__);                                                      \
    }
