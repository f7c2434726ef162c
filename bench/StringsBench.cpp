// 10^6 short UTF-8 texts to UT_String and back, beside Qt's own conversion of
// the same data in the same run; the ratio to Qt follows the table.
#include "bench/BenchRatios.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QString>
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Builds the texts on the first call and returns the same vector afterwards. Both benchmarks fetch
// it before their loops, so the building is not timed.
const std::vector<std::string>& texts()
{
    static const std::vector<std::string> data = [] {
        // A fixed seed gives the same texts in every run.
        std::mt19937 rng(1);
        // The pieces mix UTF-8 sequences of one to four bytes; the emoji takes four, and a
        // surrogate pair in UTF-16.
        const char* pieces[] = {"walk", "cycle", " ", "é", "ü", "scène", "_", "01", "€", "😀", "Layer"};
        std::vector<std::string> v;
        v.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i) {
            std::string s;
            // Gives 2 to 7 pieces, so a text is never empty.
            const int n = 2 + int(rng() % 6);
            for (int k = 0; k < n; ++k)
                s += pieces[rng() % std::size(pieces)];
            v.push_back(std::move(s));
        }
        return v;
    }();
    return data;
}

void BM_UT_String_roundtrip(benchmark::State& state)
{
    const auto& data = texts();
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& s : data) {
            const UT_String u(s.c_str());
            // Adding up the sizes makes the result of each conversion count, so the compiler
            // cannot drop the work.
            total += u.utf8().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(data.size()));
}
BENCHMARK(BM_UT_String_roundtrip)->Unit(benchmark::kMillisecond);

void BM_QString_roundtrip(benchmark::State& state)
{
    const auto& data = texts();
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& s : data) {
            // Passed as a bare pointer, like in the other benchmark, so both sides have to find
            // the length themselves.
            const QString q = QString::fromUtf8(s.c_str());
            total += std::size_t(q.toUtf8().size());
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(data.size()));
}
BENCHMARK(BM_QString_roundtrip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv, {{"BM_UT_String_roundtrip", "BM_QString_roundtrip"}});
}
