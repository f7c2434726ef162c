// Box snapping beside its peer, on the same data in the same run:
// GR_SnapData::Test of a moved box against 1,000 boxes (all six sides, both
// modes), beside a brute-force scan of the same 6,000 lines for the nearest
// line of each side. The boxes come from a fixed seed, so runs repeat. The
// ratio follows the table.
#include "bench/BenchRatios.h"

#include "Service/Drawing/GR_SnapData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<GR_Box2d> SnapBoxes()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(-20000, 20000), size(50, 400);
    std::vector<GR_Box2d> boxes;
    for (int i = 0; i < 1000; ++i) {
        const double x = at(rng), y = at(rng);
        boxes.emplace_back(GR_Point2d(x, y), GR_Point2d(x + size(rng), y + size(rng)));
    }
    return boxes;
}

const GR_Box2d kMoved(GR_Point2d(1003, 2007), GR_Point2d(1211, 2300));

void BM_Snap_Test(benchmark::State& state)
{
    GR_SnapData data;
    for (const GR_Box2d& box : SnapBoxes())
        data.Add(box);
    data.SetSnappingModes(GR_SnapData::eAlignment | GR_SnapData::eSpacing);
    for (auto _ : state)
        benchmark::DoNotOptimize(data.Test(kMoved, GR_SnapData::kAllSides, GR_SnapData::kAllSides));
}

// Every side of the moved box against the same side of every box.
void BM_Snap_BruteForce(benchmark::State& state)
{
    const std::vector<GR_Box2d> boxes = SnapBoxes();
    for (auto _ : state) {
        double best[6] = {1e300, 1e300, 1e300, 1e300, 1e300, 1e300};
        for (const GR_Box2d& box : boxes) {
            for (int s = 0; s < 6; ++s) {
                const auto side = GR_SnapData::Side(1 << s);
                const double d = GR_SnapData::SideValue(box, side) - GR_SnapData::SideValue(kMoved, side);
                if (std::fabs(d) < std::fabs(best[s]))
                    best[s] = d;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}

BENCHMARK(BM_Snap_Test)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Snap_BruteForce)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv, {{"BM_Snap_Test", "BM_Snap_BruteForce"}});
}
