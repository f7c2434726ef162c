// One million values printed with GUT_NumericalData::FormatFloatValue beside
// QString::number and std::to_chars (two decimals), and one million field
// texts with a unit read with GUT_Coordinate::InputValue beside
// QLocale::toDouble of the number alone. Each pair prints its ratio.

#include "GUI/Windows/Commands/GUT_NumericalData.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QLocale>
#include <QString>

#include <charconv>
#include <random>
#include <vector>

namespace {
// One pass over the shared inputs is one benchmark iteration, so each reported time is for a
// million conversions and can be set directly against its peer's.
constexpr int kValues = 1000000;

const std::vector<double>& Values()
{
    static const std::vector<double> values = [] {
        std::vector<double> v(kValues);
        // The fixed seed gives the same sequence on each run with the same standard library, so
        // both sides of a pair work on equal numbers.
        std::mt19937 random(11);
        std::uniform_real_distribution<double> spread(-500.0, 500.0);
        for (double& x : v)
            x = spread(random);
        return v;
    }();
    return values;
}

const std::vector<UT_String>& Texts()
{
    static const std::vector<UT_String> texts = [] {
        std::vector<UT_String> t;
        t.reserve(kValues);
        // The texts keep the order of Values() and its two-decimal rounding: 12.3456 becomes
        // "12.35 cm".
        for (double x : Values())
            t.emplace_back(QString::number(x, 'f', 2) + QStringLiteral(" cm"));
        return t;
    }();
    return texts;
}

void BM_FormatFloatValue(benchmark::State& state)
{
    const GUT_Coordinate field;
    for (auto _ : state)
        for (double x : Values())
            benchmark::DoNotOptimize(field.FormatFloatValue(x));
    // Counts single values rather than passes: 5 iterations give 5,000,000 items.
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_FormatFloatValue)->Unit(benchmark::kMillisecond);

void BM_QStringNumber(benchmark::State& state)
{
    for (auto _ : state)
        for (double x : Values())
            benchmark::DoNotOptimize(QString::number(x, 'f', 2));
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_QStringNumber)->Unit(benchmark::kMillisecond);

void BM_StdToChars(benchmark::State& state)
{
    // The widest result, "-500.00", takes 7 characters, so the buffer has ample room; to_chars
    // writes no terminating null.
    char buffer[64];
    for (auto _ : state)
        for (double x : Values())
            benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2));
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_StdToChars)->Unit(benchmark::kMillisecond);

void BM_CoordinateInputValue(benchmark::State& state)
{
    // Fetched before the loop, so building the million strings stays out of the timing.
    const std::vector<UT_String>& texts = Texts();
    GUT_Coordinate field;
    // The field is set to inches while the texts say cm, so the unit in each text differs from the
    // field's own.
    field.SetUnit(UT_Coordinate::eInches);
    for (auto _ : state)
        for (const UT_String& text : texts) {
            field.InputValue(text);
            benchmark::DoNotOptimize(field.GetValue(UT_Coordinate::eCentimeters));
        }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_CoordinateInputValue)->Unit(benchmark::kMillisecond);

void BM_QLocaleToDouble(benchmark::State& state)
{
    // The same digits as in Texts() but without the " cm", prepared ahead of the timed loop.
    std::vector<QString> numbers;
    numbers.reserve(kValues);
    for (double x : Values())
        numbers.push_back(QString::number(x, 'f', 2));
    // The C locale reads a period as the decimal mark, which is what QString::number writes,
    // whatever the machine's locale.
    const QLocale c = QLocale::c();
    for (auto _ : state)
        for (const QString& number : numbers)
            benchmark::DoNotOptimize(c.toDouble(number));
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_QLocaleToDouble)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // These names must match the registered function names; setting only a unit adds no suffix to
    // them. The formatter appears twice because it has two peers.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_FormatFloatValue", "BM_QStringNumber"},
                                {"BM_FormatFloatValue", "BM_StdToChars"},
                                {"BM_CoordinateInputValue", "BM_QLocaleToDouble"}});
}
