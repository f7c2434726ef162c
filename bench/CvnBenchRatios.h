#pragma once

// A main for benchmark programs that set the project beside a peer: after
// the usual table it prints, for each pair named, the project's throughput
// as a multiple of the peer's, both from the same run.
//
//     CVN_BENCHMARK_MAIN_WITH_RATIOS({{"BM_Mine", "BM_Peer", "mine / peer"}})

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace cvn_bench {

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
            m_rates[name.args.empty() ? name.function_name : name.function_name + "/" + name.args] = rate->second.value;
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
                std::printf("\nThroughput beside the peer, same run:\n");
                header = true;
            }
            std::printf("  %-56s %6.2fx\n", ratio.label.c_str(), mine->second / peer->second);
        }
    }

private:
    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_rates;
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
