#pragma once

// Benchmarks that must start on a fresh heap. A side that runs after
// another in the same process allocates among the holes the other left,
// which can slow it or speed it by a factor of several; a pair measured so
// says more about the order of the runs than about either side.
//
// RegisterInOwnProcess registers, under "<name>/process", a benchmark whose
// every iteration runs this program again with a filter for <name> alone
// (CVN_BENCH_CHILD set) and takes the CPU time that run reports: the sides
// are single-threaded, and on a shared machine their real time, shown as
// the counter real_ms, mostly adds the wait for a processor. In that
// child the benchmark itself is registered under <name>, with the given
// iterations (0: as many as the library picks).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdlib>
#include <string>

inline bool BenchIsChildProcess()
{
    return std::getenv("CVN_BENCH_CHILD") != nullptr;
}

// The CPU time of <name> in seconds, run alone in a new process, and its
// real time; negative with the reason when that run failed.
inline double BenchTimeInOwnProcess(const std::string& name, std::string& error, double& real)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CVN_BENCH_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QTemporaryFile out;
    if (!out.open()) {
        error = "no file for the times of " + name;
        return -1.0;
    }
    const QString filter = QStringLiteral("--benchmark_filter=^%1(/iterations:[0-9]+)?$").arg(QString::fromStdString(name));
    child.start(QStringLiteral("/proc/self/exe"),
                {filter, QStringLiteral("--benchmark_out_format=json"), QStringLiteral("--benchmark_out=") + out.fileName()});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        error = "the run of " + name + " in its own process failed";
        return -1.0;
    }
    const QJsonArray runs = QJsonDocument::fromJson(out.readAll()).object().value("benchmarks").toArray();
    for (const QJsonValue& value : runs) {
        const QJsonObject run = value.toObject();
        if (run.value("error_occurred").toBool()) {
            error = run.value("error_message").toString().toStdString();
            return -1.0;
        }
        const QString unit = run.value("time_unit").toString();
        const double scale = unit == "s" ? 1.0 : unit == "ms" ? 1e-3 : unit == "us" ? 1e-6 : 1e-9;
        if (run.value("run_type").toString() == "iteration") {
            real = run.value("real_time").toDouble() * scale;
            return run.value("cpu_time").toDouble() * scale;
        }
    }
    error = "the run of " + name + " in its own process reported no time";
    return -1.0;
}

template <class Function>
void RegisterInOwnProcess(const std::string& name, Function function, benchmark::IterationCount iterations,
                          benchmark::IterationCount processes)
{
    if (BenchIsChildProcess()) {
        auto* run = benchmark::RegisterBenchmark(name.c_str(), function)->Unit(benchmark::kMillisecond);
        if (iterations > 0)
            run->Iterations(iterations);
        return;
    }
    benchmark::RegisterBenchmark((name + "/process").c_str(),
                                 [name](benchmark::State& state) {
                                     double real = 0.0;
                                     for (auto _ : state) {
                                         std::string error;
                                         double wall = 0.0;
                                         const double seconds = BenchTimeInOwnProcess(name, error, wall);
                                         if (seconds < 0) {
                                             state.SkipWithError(error.c_str());
                                             break;
                                         }
                                         state.SetIterationTime(seconds);
                                         real += wall;
                                     }
                                     state.counters["real_ms"] =
                                         benchmark::Counter(real * 1e3 / double(std::max<benchmark::IterationCount>(
                                                                           state.iterations(), 1)));
                                 })
        ->Iterations(processes)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}
