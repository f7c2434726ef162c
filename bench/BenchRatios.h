#pragma once

// The main of the benchmarks that set the project beside a peer: runs them
// under a QApplication (offscreen unless a platform is chosen) and prints,
// after the usual table, each benchmark's time divided by its peer's.

#include "bench/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

class BenchRatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit BenchRatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : m_pairs(std::move(pairs))
    {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        m_times.Keep(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto& times = m_times.Times();
        for (const auto& [ours, peer] : m_pairs) {
            const auto a = times.find(ours), b = times.find(peer);
            if (a != times.end() && b != times.end() && b->second > 0)
                std::printf("%s / %s = %.2f\n", ours.c_str(), peer.c_str(), a->second / b->second);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    BenchTimes m_times;
};

template <class Application = QApplication>
int BenchMainWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
