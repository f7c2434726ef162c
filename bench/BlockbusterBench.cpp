// The Blockbuster scripts beside plain work on the same data: the first
// simulated frame of a wall of 2,000 strokes cut into 50 pieces beside
// GR_VectorDrawingOperator::generateCutDrawings alone on the same two
// drawings; and the first pass of 300 frames of the supernova fire, the
// fireworks and the inferno flames at their defaults beside a plain loop
// over a std::vector that makes, moves and ages the same number of particles
// each frame and draws the generator as often as the script did that frame
// (births and removals take theirs from them).

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/NL_LFSR.h"
#include "Service/Effects/PAPI_Particles.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_VectorDrawingOperator.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 300;

GR_StrokeData Square(double x0, double y0, double x1, double y1)
{
    GR_StrokeData data;
    const GR_Point2d corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 0; i < 4; ++i)
        data.Append(GR_Segment2d(corners[i], corners[i + 1]));
    return data;
}

// A drawing of painted squares, n across and n down over the span, at most
// count of them.
GR_VectorDrawingObj* Grid(int n, double span, double gap, int colour, int count = 1 << 30)
{
    auto* drawing = new GR_VectorDrawingObj;
    CGraphicOps ops;
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(drawing);
    GR_Layer* layer = access.CreateLayerAbove(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
    access.BeginOperations(1);
    const double cell = span / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n && i * n + j < count; ++j) {
            GR_StrokeData data = Square(-span / 2 + i * cell + gap, -span / 2 + j * cell + gap,
                                        -span / 2 + (i + 1) * cell - gap, -span / 2 + (j + 1) * cell - gap);
            data.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(colour)));
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true));
            access.Insert(data, layer);
        }
    access.EndOperations(true);
    return drawing;
}

// The wall (about 2,000 strokes) and a cutter of 48 regions: 50 pieces.
struct WallScene
{
    std::unique_ptr<AS_VectorGraphicLevelObj> level{AS_VectorGraphicLevelObj::BuildLevel(UT_String("S"), 2001)};
    GR_VectorDrawingObj* wall = Grid(45, 4000, 5, 7);
    GR_VectorDrawingObj* cutter = nullptr;
    std::unique_ptr<FX_WeatherEffect> effect{FX_WeatherEffect::createEffectForCategory(1)};
    WallScene()
    {
        // 7 x 7 cells less one: 48 regions.
        cutter = Grid(7, 3600, 60, 5, 48);
        level->GetCommon()->InsertDrawing(1)->SetDrawingObj(wall);
        level->SetCellDrawingId(1, 0);
        level->GetCommon()->InsertDrawing(2)->SetDrawingObj(cutter);
        level->SetCellDrawingId(2, 1);
        FX_WeatherEffectData d;
        int type = 0;
        effect->dataForFrame(0, type, d);
        d.startFrame = 0;
        effect->setDataForFrame(0, type, d);
    }
};

void BM_WallCutFirstFrame(benchmark::State& state)
{
    WallScene s;
    int pieces = 0;
    for (auto _ : state) {
        s.cutter->UpdateModificationFlags();
        pieces = s.effect->getNumParticlesForFrame(nullptr, 0, s.level.get(), 0);
    }
    state.counters["pieces"] = double(pieces) + 1;
}

void BM_GenerateCutDrawingsAlone(benchmark::State& state)
{
    WallScene s;
    std::size_t pieces = 0;
    for (auto _ : state) {
        std::unique_ptr<std::vector<GR_VectorDrawingObj*>> made(
            GR_VectorDrawingOperator::generateCutDrawings(s.wall, s.cutter, nullptr, AS_NoDopeSheetId));
        pieces = made ? made->size() : 0;
        if (made)
            for (GR_VectorDrawingObj* d : *made)
                delete d;
    }
    state.counters["pieces"] = double(pieces);
}

std::unique_ptr<FX_WeatherEffect> Block(int type, int preset)
{
    std::unique_ptr<FX_WeatherEffect> effect(FX_WeatherEffect::createEffectForCategory(1));
    effect->SetAllFunctionDuration(kFrames);
    effect->setWeatherType(0, type);
    effect->setBlockLength(0, kFrames);
    effect->setPrecookedValueforFrame(0, preset);
    return effect;
}

// The particles of each frame of the first pass and the generator draws the
// simulation made for it, for the peer.
struct PassShape
{
    std::vector<int> counts;
    std::vector<long> draws;
};

PassShape ShapeOf(int type, int preset)
{
    auto effect = Block(type, preset);
    PassShape shape;
    NL_LFSR walker(0);
    for (int f = 0; f < kFrames; ++f) {
        shape.counts.push_back(effect->getNumParticlesForFrame(nullptr, f, nullptr, 0));
        const WeatherData& r = effect->blocks().begin()->second->current();
        long n = 0;
        if (r.context)
            for (const std::uint32_t state = r.context->state().generator.GetState();
                 walker.GetState() != state && n < 100000000L; ++n)
                walker.get16Bits();
        shape.draws.push_back(n);
    }
    return shape;
}

void FirstPass(benchmark::State& state, int type, int preset)
{
    auto effect = Block(type, preset);
    long particles = 0;
    for (auto _ : state) {
        effect->blocks().begin()->second->clearCaches();
        for (int f = 0; f < kFrames; ++f)
            particles += effect->getNumParticlesForFrame(nullptr, f, nullptr, 0);
    }
    state.counters["particles/frame"] = double(particles) / double(state.iterations()) / kFrames;
}

struct Plain
{
    float px, py, pz, vx, vy, vz, age;
    int data;
};

float U(NL_LFSR& g)
{
    return float(double(g.get16Bits()) / 65535.0);
}

// Makes each frame's particle count by births and swap removals, moves and
// ages them, and caches every frame, as a script's first pass does, with
// the script's draws of that frame.
void PlainPass(benchmark::State& state, int type, int preset)
{
    const PassShape shape = ShapeOf(type, preset);
    long particles = 0;
    for (auto _ : state) {
        NL_LFSR gen(0);
        std::vector<Plain> list;
        std::vector<std::vector<Plain>> frames;
        frames.reserve(kFrames);
        int counter = 0;
        float rest = 0;
        for (int f = 0; f < kFrames; ++f) {
            long draws = shape.draws[std::size_t(f)];
            const std::size_t want = std::size_t(shape.counts[std::size_t(f)]);
            while (list.size() > want) {
                list[std::size_t(gen.get16Bits()) % list.size()] = list.back();
                list.pop_back();
                --draws;
            }
            while (list.size() < want) {
                const float a = U(gen), b = U(gen);
                list.push_back({a, b, 0, b - 0.5f, a - 0.5f, 0, 0, counter++});
                draws -= 2;
            }
            for (; draws > 0; --draws)
                rest += U(gen);
            for (Plain& p : list) {
                p.vy -= 0.02f;
                p.px += p.vx;
                p.py += p.vy;
                p.pz += p.vz;
                p.age += 1;
            }
            frames.push_back(list);
            particles += long(list.size());
        }
        benchmark::DoNotOptimize(frames.data());
        benchmark::DoNotOptimize(rest);
    }
    state.counters["particles/frame"] = double(particles) / double(state.iterations()) / kFrames;
    long draws = 0;
    for (long d : shape.draws)
        draws += d;
    state.counters["draws/frame"] = double(draws) / kFrames;
}

void BM_SupernovaFirstPass(benchmark::State& state)
{
    FirstPass(state, FX_WeatherEffect::eSupernova, -1);
}
void BM_SupernovaPlainLoop(benchmark::State& state)
{
    PlainPass(state, FX_WeatherEffect::eSupernova, -1);
}
void BM_FireworksFirstPass(benchmark::State& state)
{
    FirstPass(state, FX_WeatherEffect::eBlast, 5);
}
void BM_FireworksPlainLoop(benchmark::State& state)
{
    PlainPass(state, FX_WeatherEffect::eBlast, 5);
}
void BM_InfernoFirstPass(benchmark::State& state)
{
    FirstPass(state, FX_WeatherEffect::eInferno, -1);
}
void BM_InfernoPlainLoop(benchmark::State& state)
{
    PlainPass(state, FX_WeatherEffect::eInferno, -1);
}

} // namespace

BENCHMARK(BM_WallCutFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateCutDrawingsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupernovaFirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupernovaPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FireworksFirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FireworksPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfernoFirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfernoPlainLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {{"BM_WallCutFirstFrame", "BM_GenerateCutDrawingsAlone"},
                                {"BM_SupernovaFirstPass", "BM_SupernovaPlainLoop"},
                                {"BM_FireworksFirstPass", "BM_FireworksPlainLoop"},
                                {"BM_InfernoFirstPass", "BM_InfernoPlainLoop"}});
}
