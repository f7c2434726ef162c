#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// Each benchmark's real time by its name (arguments included): the median
// when the runs are repeated (--benchmark_repetitions, with or without
// --benchmark_report_aggregates_only), else the one run.
class BenchTimes
{
public:
    void Keep(const std::vector<benchmark::BenchmarkReporter::Run>& runs)
    {
        using Run = benchmark::BenchmarkReporter::Run;
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_times[name] = run.GetAdjustedRealTime();
                m_medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !m_medians.count(name)) {
                m_times[name] = run.GetAdjustedRealTime();
            }
        }
    }
    const std::map<std::string, double>& Times() const { return m_times; }

private:
    std::map<std::string, double> m_times;
    std::set<std::string> m_medians;
};
