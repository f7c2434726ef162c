// Colours and palettes:
// - 10^6 CM_Color::GetColor(style, x) calls on a 5-marker gradient at
//   fixed-seed positions, beside a plain lerp over the same marker arrays,
//   and beside pixman filling 10^6 pixels (a 1000 x 1000 square) from a
//   linear gradient of the same stops (when pixman is installed);
// - storing and loading 20 palettes of 500 colours in 2 styles through a
//   memory store, beside memcpy of the same bytes (once each way).
// The ratio of each pair is printed after the table; per_value is the time
// of one value (a colour for the palettes), bytes_per_second the stream's
// throughput.
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_ColorCanvasObjRegisterImplementation.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#ifdef CVN_WITH_PIXMAN
#include <pixman.h>
#endif

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kValues = 1000000;
constexpr int kPalettes = 20;
constexpr int kColors = 500;

void PerValue(benchmark::State& state, double perIteration)
{
    state.counters["per_value"] =
        benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct Stop
{
    double position;
    CM_Rgba color;
};
const std::vector<Stop> kStops = {{0.0, {255, 0, 0, 255}},
                                  {0.2, {255, 255, 0, 255}},
                                  {0.45, {0, 255, 0, 128}},
                                  {0.7, {0, 0, 255, 255}},
                                  {1.0, {255, 255, 255, 0}}};

std::vector<double> const& Positions()
{
    static const std::vector<double> positions = [] {
        std::mt19937 rng(21);
        std::uniform_real_distribution<double> x(0.0, 1.0);
        std::vector<double> out(kValues);
        for (double& v : out)
            v = x(rng);
        return out;
    }();
    return positions;
}

void BM_Gradient_GetColor(benchmark::State& state)
{
    const CM_StyleId style = CM_StyleId::FromValue(1);
    CM_Color color(style, UT_String("g"), CM_Color::eLinearGradient, 1, true);
    for (Stop const& stop : kStops)
        color.AddColorMarker(style, CM_GradientData(stop.position, stop.color));
    std::vector<double> const& positions = Positions();
    for (auto _ : state) {
        unsigned sum = 0;
        for (double x : positions)
            sum += color.GetColor(style, x).m_red;
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kValues);
}

// The same evaluation on plain arrays: the first stop beyond x, then a lerp
// of each channel from the stop before it.
void BM_Gradient_PlainLerp(benchmark::State& state)
{
    std::vector<double> pos;
    std::vector<CM_Rgba> col;
    for (Stop const& stop : kStops) {
        pos.push_back(stop.position);
        col.push_back(stop.color);
    }
    std::vector<double> const& positions = Positions();
    for (auto _ : state) {
        unsigned sum = 0;
        for (double x : positions) {
            std::size_t i = 0;
            while (i < pos.size() && pos[i] <= x)
                ++i;
            const std::size_t lo = i == 0 ? 0 : i - 1;
            const std::size_t hi = i == pos.size() ? lo : i;
            const double d = pos[hi] - pos[lo];
            const double t = d > 1e-6 ? (x - pos[lo]) / d : 1.0;
            sum += unsigned(col[lo].m_red + (double(col[hi].m_red) - col[lo].m_red) * t);
        }
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kValues);
}

#ifdef CVN_WITH_PIXMAN
void BM_Gradient_PixmanRow(benchmark::State& state)
{
    std::vector<pixman_gradient_stop_t> stops;
    for (Stop const& stop : kStops) {
        auto channel = [](unsigned char c) { return std::uint16_t(c * 257); };
        stops.push_back({pixman_double_to_fixed(stop.position),
                         {channel(stop.color.m_red), channel(stop.color.m_green), channel(stop.color.m_blue),
                          channel(stop.color.m_alpha)}});
    }
    // Pixman's coordinates are 16.16 fixed point, so the pixels are laid out
    // as a 1000 x 1000 square, the gradient running along its diagonal so
    // that no two rows are alike.
    constexpr int kSide = 1000;
    const pixman_point_fixed_t from = {pixman_int_to_fixed(0), pixman_int_to_fixed(0)};
    const pixman_point_fixed_t to = {pixman_int_to_fixed(kSide), pixman_int_to_fixed(kSide)};
    pixman_image_t* gradient = pixman_image_create_linear_gradient(&from, &to, stops.data(), int(stops.size()));
    std::vector<std::uint32_t> pixels(std::size_t(kSide) * kSide);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, pixels.data(), kSide * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, gradient, nullptr, target, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(pixels.data());
    }
    pixman_image_unref(target);
    pixman_image_unref(gradient);
    PerValue(state, kValues);
}
#endif

std::vector<std::unique_ptr<CM_Palette>> const& Palettes()
{
    static const std::vector<std::unique_ptr<CM_Palette>> palettes = [] {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> byte(0, 255);
        std::vector<std::unique_ptr<CM_Palette>> out;
        for (int p = 0; p < kPalettes; ++p) {
            auto palette = std::make_unique<CM_Palette>(UT_String("Palette"), UT_String("Day"));
            std::vector<CM_Rgba> values;
            for (int c = 0; c < kColors; ++c)
                values.emplace_back(byte(rng), byte(rng), byte(rng), 255);
            palette->AddColors(values);
            palette->Clone(UT_String("Night"));
            out.push_back(std::move(palette));
        }
        return out;
    }();
    return palettes;
}

std::vector<unsigned char> StoredPalettes()
{
    DB_MemFile mem;
    CPersistentStore store(&mem, true);
    for (auto const& palette : Palettes())
        store.StoreObject(palette.get());
    return std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
}

void BM_Palettes_StoreAndLoad(benchmark::State& state)
{
    CM_ColorCanvasObjRegisterImplementation::Install();
    Palettes();
    std::size_t bytes = 0;
    for (auto _ : state) {
        DB_MemFile mem;
        CPersistentStore store(&mem, true);
        for (auto const& palette : Palettes())
            store.StoreObject(palette.get());
        mem.Reset();
        CPersistentStore reader(&mem, true);
        for (int p = 0; p < kPalettes; ++p)
            delete reader.LoadDynamic();
        bytes = mem.GetLength();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes) * 2);
    PerValue(state, kPalettes * kColors);
}

void BM_Palettes_Memcpy(benchmark::State& state)
{
    const std::vector<unsigned char> stored = StoredPalettes();
    std::vector<unsigned char> written(stored.size());
    std::vector<unsigned char> read(stored.size());
    for (auto _ : state) {
        std::memcpy(written.data(), stored.data(), stored.size());
        std::memcpy(read.data(), written.data(), written.size());
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stored.size()) * 2);
    PerValue(state, kPalettes * kColors);
}

} // namespace

BENCHMARK(BM_Gradient_GetColor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gradient_PlainLerp)->Unit(benchmark::kMillisecond);
#ifdef CVN_WITH_PIXMAN
BENCHMARK(BM_Gradient_PixmanRow)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_Palettes_StoreAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Palettes_Memcpy)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_Gradient_GetColor", "BM_Gradient_PlainLerp"},
                                   {"BM_Gradient_GetColor", "BM_Gradient_PixmanRow"},
                                   {"BM_Palettes_StoreAndLoad", "BM_Palettes_Memcpy"},
                               });
}
