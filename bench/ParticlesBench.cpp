// Particle effects beside plain work on the same data: the first pass of
// frames 0-299 of a rain block (1,000 particles, pre-roll 10) and of a
// 3,000-particle snow block beside a plain loop doing the same emission,
// moves, bounces and kills over a std::vector with the same generator and
// the same draws; a cached scrub (count and placement of every particle of
// every frame, as the compositor asks and one query a particle) beside
// reading a vector of the same matrices; loading every
// Nature sprite collection beside DB_FileIO::LoadTaggedFile of the same
// files. The bytes a cached frame holds are printed beside the particle
// count times sizeof(ParticleInfo).

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/NL_LFSR.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Used for the block length, the loops over frames and the size of the matrix peer, so all of them
// cover the same frames 0 to 299.
constexpr int kFrames = 300;

// Makes an effect with one weather type over all frames. The settings are read back after the type
// is set and only the particle count is changed, so the other values are the effect's own.
std::unique_ptr<FX_WeatherEffect> Block(int type, int capacity)
{
    auto effect = std::make_unique<FX_WeatherEffect>();
    effect->SetAllFunctionDuration(kFrames);
    effect->setWeatherType(0, type);
    effect->setBlockLength(0, kFrames);
    FX_WeatherEffectData d;
    int t = 0;
    effect->dataForFrame(0, t, d);
    d.maxNumberOfParticles = capacity;
    effect->setDataForFrame(0, type, d);
    return effect;
}

void FirstPass(benchmark::State& state, int type, int capacity)
{
    auto effect = Block(type, capacity);
    long particles = 0;
    for (auto _ : state) {
        // Emptying the caches makes the pass simulate all 300 frames again; without this, the
        // passes after the first would time cache reads.
        effect->blocks().begin()->second->clearCaches();
        for (int f = 0; f < kFrames; ++f)
            particles += effect->getNumParticlesForFrame(nullptr, f, nullptr, 0);
    }
    benchmark::DoNotOptimize(particles);
}

// The plain peer: the same particles in a vector, the same draws.
struct Plain
{
    // Velocity is in units per frame and age in frames, so a step adds them without a time factor.
    // data is a running number and resting marks a flake that has settled on the floor.
    float px, py, pz, vx, vy, vz, age;
    int data;
    bool resting;
};

// Maps 16 random bits to 0 to 1 with both ends included: 0 gives 0 and 65535 gives 1. One call
// takes exactly one draw, which is what keeps the draw order easy to follow.
float U(NL_LFSR& g)
{
    return float(double(g.get16Bits()) / 65535.0);
}

// Rain (no floor contact, no age limit) or snow (settles, dies at 110).
void PlainPass(benchmark::State& state, bool snow, int capacity)
{
    // The size of the box: x and z are centred on 0, so snow spans -18 to 18 in x, while y runs
    // from floor up to ry.
    const float rx = snow ? 36 : 29.9f, ry = snow ? 20 : 21.3f, rz = snow ? 10 : 15.7f;
    // lo and hi bound the starting speed, and hi is also the speed cap in the step below.
    const float floor = snow ? -8.5f : -11.7f, lo = snow ? 0.3f : 0.6f, hi = snow ? 0.4f : 3.2f;
    const float rate = snow ? 20 : 25;
    // A negative start runs frames before 0, so the box is already populated at frame 0. A maxAge
    // of -1 turns the age test off.
    const int start = snow ? -30 : -10, maxAge = snow ? 110 : -1;
    float dx = snow ? 0 : 0.2f, dy = -1;
    // Brings the direction to length 1, so that multiplying by a speed gives a velocity of that
    // speed. For rain the length is about 1.02, giving roughly (0.196, -0.981).
    const float len = std::sqrt(dx * dx + dy * dy);
    dx /= len;
    dy /= len;
    long particles = 0;
    for (auto _ : state) {
        // Seeded again for each pass, so all passes make the same particles and do the same work.
        NL_LFSR gen(0);
        std::vector<Plain> list;
        std::vector<std::vector<Plain>> frames;
        int counter = 0;
        // Starts one step ahead of the pre-roll: rain runs from -11 to 299, which is 311 steps,
        // and snow from -31 to 299, which is 331.
        for (int f = start - 1; f < kFrames; ++f) {
            // Removes by copying the last particle over the dead one, which costs the same at any
            // list length but changes the order. i stays put after a removal, so the particle just
            // moved in is tested too.
            if (maxAge > 1)
                for (std::size_t i = 0; i < list.size();)
                    list[i].age >= float(maxAge) ? (list[i] = list.back(), list.pop_back()) : (void)++i;
            const float whole = std::floor(rate);
            // Drawn on each step even though both rates are whole numbers, so the sequence of
            // draws stays the same. A rate of 20.25 would emit a 21st particle in about a quarter
            // of the steps.
            const float r = U(gen);
            long n = long(whole) + (r < rate - whole ? 1 : 0);
            // Limits emission to the room left: with 990 of 1,000 alive, at most 10 are added. Old
            // particles are removed first, so their places can be filled in the same step.
            n = std::min<long>(n, long(capacity) - long(list.size()));
            for (long k = 0; k < n; ++k) {
                // The first draw places the particle in z and the second in x. The order is part
                // of matching the draws, so do not swap them.
                const float u1 = U(gen), u2 = U(gen);
                // Starts at 99% of the height, 19.8 for snow, so a new particle is inside the box
                // when the bounds are tested in this same step.
                Plain p{-rx / 2 + rx * u2, 0.99f * ry, -rz / 2 + rz * u1, 0, 0, 0, 0, counter++, false};
                const float s = lo + (hi - lo) * U(gen);
                p.vx = dx * s;
                p.vy = dy * s;
                float x = 0, q = 0;
                // Draws points until one lies in the unit circle and is not its centre. Neither x
                // nor q is used afterwards; the loop is here to take the same number of draws,
                // about 2.5 on average.
                do {
                    x = 2 * U(gen) - 1;
                    const float y = 2 * U(gen) - 1;
                    q = x * x + y * y;
                } while (q <= 0 || q > 1);
                list.push_back(p);
            }
            for (Plain& p : list) {
                // Moves the velocity a tenth of the way towards the unit direction. Settled flakes
                // are left out, or they would start to sink again.
                if (!p.resting) {
                    p.vx += (dx - p.vx) * 0.1f;
                    p.vy += (dy - p.vy) * 0.1f;
                    p.vz += (0 - p.vz) * 0.1f;
                }
                const float s2 = p.vx * p.vx + p.vy * p.vy + p.vz * p.vz;
                // Compares squares, so the root is taken just for particles over the cap. With hi
                // = 0.4 and a speed of 0.5, k is 0.8 and the speed becomes 0.4.
                if (hi * hi < s2) {
                    const float k = hi / std::sqrt(s2);
                    p.vx *= k;
                    p.vy *= k;
                    p.vz *= k;
                }
                // Gravity comes after the cap, so the speed may exceed hi slightly until the next
                // step trims it.
                if (!p.resting)
                    p.vy -= 0.01f;
                if (snow) {
                    // The signs differ when the coming move would cross the floor. From -8.3 at
                    // -0.4 a frame, with the floor at -8.5, d0 is -0.2 and d1 is 0.2, so the flake
                    // is put on the floor and stops falling. From then on d0 is 0 and the test no
                    // longer fires.
                    const float d0 = floor - p.py, d1 = floor - (p.py + p.vy);
                    if (d0 * d1 < 0) {
                        p.py = floor;
                        p.vy = 0;
                        p.resting = true;
                    }
                }
            }
            // Runs before the move, so a particle that leaves the box in this step is still in the
            // stored frame and is dropped in the next. Both ends of each range count as inside,
            // which keeps flakes lying exactly on the floor.
            for (std::size_t i = 0; i < list.size();) {
                const Plain& p = list[i];
                const bool inside = p.px >= -rx / 2 && p.px <= rx / 2 && p.py >= floor && p.py <= ry
                                    && p.pz >= -rz / 2 && p.pz <= rz / 2;
                if (!inside) {
                    list[i] = list.back();
                    list.pop_back();
                } else {
                    ++i;
                }
            }
            for (Plain& p : list) {
                p.age += 1;
                p.px += p.vx;
                p.py += p.vy;
                p.pz += p.vz;
            }
            // The pre-roll steps are simulated but not kept, so frames[f] is frame f. The list is
            // copied whole, the plain counterpart of a cached frame.
            if (f >= 0)
                frames.push_back(list);
        }
        particles += long(frames.back().size());
    }
    benchmark::DoNotOptimize(particles);
}

void BM_RainFirstPass(benchmark::State& state)
{
    // The type and capacity must agree with the flag and capacity of the plain loop paired with
    // it, here rain and 1,000, or the ratio compares different work.
    FirstPass(state, FX_WeatherEffect::eRain, 1000);
}
void BM_RainPlainLoop(benchmark::State& state)
{
    PlainPass(state, false, 1000);
}
void BM_SnowFirstPass(benchmark::State& state)
{
    FirstPass(state, FX_WeatherEffect::eSnow, 3000);
}
void BM_SnowPlainLoop(benchmark::State& state)
{
    PlainPass(state, true, 3000);
}

// As the compositor asks: each frame's placements at once.
void BM_CachedScrub(benchmark::State& state)
{
    auto effect = Block(FX_WeatherEffect::eRain, 1000);
    // Simulates all frames before the clock starts, so the timed loop reads cached frames.
    for (int f = 0; f < kFrames; ++f)
        effect->getNumParticlesForFrame(nullptr, f, nullptr, 0);
    VS_Matrix placement;
    for (auto _ : state) {
        float sum = 0;
        for (int f = 0; f < kFrames; ++f) {
            const ParticlePlacements& placed = effect->getPlacementsForFrame(nullptr, f, nullptr, 0);
            benchmark::DoNotOptimize(placed.size());
            // shown and placements are parallel arrays: index k means the same particle in both,
            // and placements[k] is used only where shown[k] is set.
            for (std::size_t k = 0; k < placed.size(); ++k)
                if (placed.shown[k]) {
                    placement = placed.placements[k];
                    // Summing one element makes the copied matrix count as used, so the compiler
                    // cannot drop the copying.
                    sum += placement.m[12];
                }
        }
        benchmark::DoNotOptimize(sum);
    }
    // What the cache holds, beside the particles it holds.
    static bool reported = false;
    // The library may call the function several times while it looks for an iteration count; the
    // flag keeps the report to one line. It comes after the loop, so it is not timed.
    if (!reported) {
        reported = true;
        const WeatherData& r = effect->blocks().begin()->second->current();
        std::size_t particles = 0, bytes = 0;
        for (const auto& [frame, list] : r.particleCache) {
            particles += list.size();
            // An estimate: capacity and not size, since spare room is held too, plus the list
            // object and an allowance of four pointers for the map entry.
            bytes += list.capacity() * sizeof(ParticleInfo) + sizeof(list) + 4 * sizeof(void*);
        }
        std::size_t placed = 0;
        for (const auto& [frame, list] : r.placementCache)
            placed += list.bytes() + sizeof(list) + 4 * sizeof(void*);
        // The first ratio is held bytes over bare particle bytes, so 1.00 would mean no overhead;
        // the last one adds the placements.
        std::printf("cache: %zu frames, %zu bytes held, %zu particles x %zu = %zu (%.2f); placements %zu bytes "
                    "(%zu each), %.2f with them\n",
                    r.particleCache.size(), bytes, particles, sizeof(ParticleInfo), particles * sizeof(ParticleInfo),
                    double(bytes) / double(particles * sizeof(ParticleInfo)), placed, ParticlePlacements::kBytesEach,
                    double(bytes + placed) / double(particles * sizeof(ParticleInfo)));
    }
}

// The count, then one query a particle.
void BM_CachedScrubOneByOne(benchmark::State& state)
{
    auto effect = Block(FX_WeatherEffect::eRain, 1000);
    for (int f = 0; f < kFrames; ++f)
        effect->getNumParticlesForFrame(nullptr, f, nullptr, 0);
    const VS_Matrix view;
    VS_Matrix placement;
    int sprite = 0;
    double opacity = 0;
    for (auto _ : state) {
        float sum = 0;
        for (int f = 0; f < kFrames; ++f) {
            // The count is asked for again on each frame and bounds the queries, whose results
            // come back through placement, sprite and opacity.
            const int n = effect->getNumParticlesForFrame(nullptr, f, nullptr, 0);
            for (int i = 0; i < n; ++i) {
                effect->getParticleInfoForFrame(nullptr, f, view, i, placement, sprite, opacity, nullptr, 0);
                sum += placement.m[12];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_MatrixVectorScrub(benchmark::State& state)
{
    auto effect = Block(FX_WeatherEffect::eRain, 1000);
    // Filled from the same rain block before timing starts, so the peer reads matrices taken from
    // the effect, in the same order, without any call into it.
    std::vector<std::vector<VS_Matrix>> frames(kFrames);
    VS_Matrix placement;
    int sprite = 0;
    double opacity = 0;
    for (int f = 0; f < kFrames; ++f) {
        const int n = effect->getNumParticlesForFrame(nullptr, f, nullptr, 0);
        for (int i = 0; i < n; ++i) {
            effect->getParticleInfoForFrame(nullptr, f, VS_Matrix(), i, placement, sprite, opacity, nullptr, 0);
            frames[std::size_t(f)].push_back(placement);
        }
    }
    for (auto _ : state) {
        float sum = 0;
        for (const auto& list : frames) {
            benchmark::DoNotOptimize(list.size());
            for (const VS_Matrix& m : list) {
                // Copies the whole matrix although one element is summed, because the cached
                // scrubs also fill a whole matrix for each particle.
                placement = m;
                sum += placement.m[12];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Points the bundle at the source tree's resources. Both sprite benchmarks call it before they
// touch a file, so neither depends on which one runs first.
void UseShippedSprites()
{
    PLT_Bundle::SetResourceFolder(UT_String::FromUTF8(CVN_BENCH_SOURCE_ROOT "/Resources"));
}

void BM_LoadNatureSprites(benchmark::State& state)
{
    UseShippedSprites();
    FX_WeatherEffect keep;
    for (auto _ : state) {
        // Drops the loaded collections, so the pass reads the sprites again instead of finding
        // them in memory.
        FX_WeatherEffect::clearEverything();
        std::size_t n = 0;
        for (int type = 0; type < 6; ++type)
            for (int preset = -1; preset < FX_WeatherPresetCount(type); ++preset)
                n += FX_WeatherEffect::getSpriteCollection(type, preset).size();
        benchmark::DoNotOptimize(n);
    }
}

void BM_LoadTaggedFiles(benchmark::State& state)
{
    UseShippedSprites();
    // The list of files is made before the loop, so probing the disk for names is not timed.
    std::vector<UT_String> files;
    for (int type = 0; type < 6; ++type)
        for (int preset = -1; preset < FX_WeatherPresetCount(type); ++preset)
            for (int n = 1; n < 100; ++n) {
                const std::string name = FX_WeatherEffect::spritePrefix(type, preset) + std::to_string(n) + ".qvd";
                const QString path = QStringLiteral(CVN_BENCH_SOURCE_ROOT "/Resources/") + QString::fromStdString(name);
                // Sprites are numbered from 1 without gaps; the first number with no file ends
                // this preset and the search goes on with the next. At most 99 are taken for a
                // preset.
                if (!QFileInfo(path).isFile())
                    break;
                files.push_back(UT_String::FromUTF8(path.toStdString()));
            }
    for (auto _ : state) {
        // Holds all drawings of a pass until it ends, so memory use grows as it would for a full
        // set, and freeing them is part of the time.
        std::vector<std::unique_ptr<GR_VectorDrawingObj>> drawings;
        for (const UT_String& file : files) {
            auto drawing = std::make_unique<GR_VectorDrawingObj>();
            DB_FileIO().LoadTaggedFile(PL_FileSpec(file), drawing.get(), DB_FileIO::eVectorDrawing, nullptr);
            drawings.push_back(std::move(drawing));
        }
        benchmark::DoNotOptimize(drawings.size());
    }
}

} // namespace

BENCHMARK(BM_RainFirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnowFirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnowPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedScrub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedScrubOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixVectorScrub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNatureSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTaggedFiles)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // BM_MatrixVectorScrub is the peer of both scrubs, so their two ratios can be compared with
    // each other: one call for a frame against one call for a particle.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_RainFirstPass", "BM_RainPlainLoop"},
                                {"BM_SnowFirstPass", "BM_SnowPlainLoop"},
                                {"BM_CachedScrub", "BM_MatrixVectorScrub"},
                                {"BM_CachedScrubOneByOne", "BM_MatrixVectorScrub"},
                                {"BM_LoadNatureSprites", "BM_LoadTaggedFiles"}});
}
