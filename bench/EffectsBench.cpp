// The effects the renderers ask each frame, beside the plain work under
// them: a colour transform at 10^5 frames on 50-key curves beside eight
// direct curve reads; the shake matrix with 500 impulses at 10^4 frames
// beside the impulse formula looped over a vector; storing and loading 10^4
// colour transforms beside storing and loading their 8 x 10^4 curves alone;
// and one frame of 200 drawings composed under a colour transform beside
// the same frame without it.

#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kKeys = 50;
// Reads per iteration, not the length of the curves. Those last 30000 frames, so the loops wrap
// with frame % 30000: frame 99999 reads frame 9999.
constexpr int kFrames = 100000;

// A colour transform whose eight curves have 50 keys over 10^5 frames.
FX_ColorTransform& KeyedTransform()
{
    // Built once and kept for the whole run, so both benchmarks read the very same curves and
    // neither times their construction.
    static std::unique_ptr<FX_ColorTransform> ct;
    if (ct)
        return *ct;
    ct = std::make_unique<FX_ColorTransform>();
    for (CInterpolation* f : ct->GetFunctions()) {
        // The duration is a short, whose largest value is 32767 where it has 16 bits, so 30000
        // fits and 10^5 would not. It is set before the keys are added, as they reach far into the
        // new range.
        f->ChangeDuration(short(30000), false, false, false);
        // Adds 48 inner keys, 600 frames apart: k = 1 puts 0.51 at frame 600, and k = 48 puts 0.98
        // at frame 28800. The curve's own end points make up the rest.
        for (int k = 1; k < kKeys - 1; ++k)
            f->AddPoint(true, false, k * (30000 / kKeys), 0.5 + 0.01 * k, true);
    }
    return *ct;
}

void BM_GetColorTransform(benchmark::State& state)
{
    const FX_ColorTransform& ct = KeyedTransform();
    float mul[4], add[4];
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            ct.GetColorTransform(mul, add, frame % 30000);
            // Using one multiplier and one addend keeps the compiler from dropping the call.
            benchmark::DoNotOptimize(mul[0] + add[3]);
        }
    }
}

void BM_EightCurveReads(benchmark::State& state)
{
    // Copies the pointers, not the curves; the static transform still owns them. Taking the list
    // once keeps that cost out of the loop.
    const std::vector<CInterpolation*> curves = KeyedTransform().GetFunctions();
    float out[8];
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            const int f = frame % 30000;
            // Visits the same frames as the effect's benchmark and narrows to float as its arrays
            // do, so the difference between the two is the effect's own overhead.
            for (int c = 0; c < 8; ++c)
                out[c] = float(curves[std::size_t(c)]->ValueAt(f));
            benchmark::DoNotOptimize(out[0] + out[7]);
        }
    }
}

constexpr int kImpulses = 500;
constexpr int kShakeFrames = 10000;

FX_ShakeEffect& BusyShake()
{
    static std::unique_ptr<FX_ShakeEffect> shake;
    if (shake)
        return *shake;
    shake = std::make_unique<FX_ShakeEffect>();
    CInterpolation* amplitude = shake->GetAmplitudeFunction();
    amplitude->ChangeDuration(short(kShakeFrames), false, false, false);
    // Impulses lie 20 frames apart, from 20 to 9980, with amplitudes cycling from 0.5 to 1.1. For
    // example k = 8 puts 0.6 at frame 160. None of these is zero, so the zero test in the peer
    // loop skips none of them.
    for (int k = 1; k < kImpulses; ++k)
        amplitude->AddPoint(true, false, k * (kShakeFrames / kImpulses), 0.5 + (k % 7) * 0.1, true);
    return *shake;
}

void BM_ShakeMatrix(benchmark::State& state)
{
    const FX_ShakeEffect& shake = BusyShake();
    VS_Matrix m;
    for (auto _ : state) {
        for (int frame = 0; frame < kShakeFrames; ++frame) {
            shake.getMatrixAtLocalFrame(m, frame);
            benchmark::DoNotOptimize(m.m[12]);
        }
    }
}

void BM_ImpulseLoop(benchmark::State& state)
{
    const FX_ShakeEffect& shake = BusyShake();
    // Frames and amplitudes are copied into contiguous storage before timing, so the loop measures
    // the arithmetic and not the walk through the point objects.
    std::vector<std::pair<double, double>> impulses;
    for (const auto& p : shake.GetAmplitudeFunction()->GetPointList())
        impulses.emplace_back(p->GetFrame(), p->GetValue());
    const double scale = FX_ShakeEffect::AxisScale(shake.m_axis);
    const double ln2 = std::log(2.0);
    for (auto _ : state) {
        for (int frame = 0; frame < kShakeFrames; ++frame) {
            double sum = 0.0;
            for (const auto& [k, a] : impulses) {
                const double t = frame - k;
                // Skips impulses that have not happened yet and those older than ten half-lives,
                // whose weight has fallen below 2^-10, about 0.001. It continues rather than
                // breaks, so every frame still tests the whole list.
                if (a == 0.0 || t < 0.0 || t > shake.m_halfLife * 10.0)
                    continue;
                // A sine damped by a decay that halves every m_halfLife frames: at t = m_halfLife
                // the exponential is 0.5. At t = 0 the sine is zero, so an impulse adds nothing on
                // its own frame.
                sum += a * scale * std::sin(2.0 * t * M_PI / shake.m_period) * std::exp(-t * ln2 / shake.m_halfLife);
            }
            benchmark::DoNotOptimize(sum);
        }
    }
}

constexpr int kStored = 10000;

const std::vector<std::unique_ptr<FX_ColorTransform>>& ManyTransforms()
{
    static std::vector<std::unique_ptr<FX_ColorTransform>> all;
    if (all.empty())
        for (int i = 0; i < kStored; ++i) {
            all.push_back(std::make_unique<FX_ColorTransform>());
            // One extra key per transform, on a channel that rotates: transforms 0 and 8 both
            // change channel 0. Each channel is thus altered in 1250 of the 10000.
            all.back()->GetChannel(i % 8)->AddPoint(true, false, 7, 0.25, true);
        }
    return all;
}

void BM_StoreLoadTransforms(benchmark::State& state)
{
    const auto& all = ManyTransforms();
    for (auto _ : state) {
        // A fresh memory file for each iteration, so one round's data does not pile onto the next.
        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        for (const auto& ct : all)
            out.StoreObject(ct.get());
        // Stands between writing and reading, so that the second store reads from the start what
        // the first one wrote.
        mem.Reset();
        CPersistentStore in(&mem, false);
        // Loads exactly as many objects as were stored. Each one belongs to the caller, and
        // deleting it at once puts its destruction inside the timing.
        for (int i = 0; i < kStored; ++i)
            delete in.LoadDynamic();
        benchmark::DoNotOptimize(mem.GetLength());
    }
}

void BM_StoreLoadCurves(benchmark::State& state)
{
    const auto& all = ManyTransforms();
    for (auto _ : state) {
        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        // Stores each curve as an object of its own, 80000 in all. The data are the same curves as
        // in the transform benchmark, without the effect around them.
        for (const auto& ct : all)
            for (CInterpolation* f : ct->GetFunctions())
                out.StoreObject(f);
        mem.Reset();
        CPersistentStore in(&mem, false);
        // The count must match the eight curves per transform stored above.
        for (int i = 0; i < kStored * 8; ++i)
            delete in.LoadDynamic();
        benchmark::DoNotOptimize(mem.GetLength());
    }
}

// 200 drawings, under a colour transform or at the top.
CDopeSheetObj& DrawingsScene(bool underTransform)
{
    // One cached scene per variant, so repeated runs of a benchmark do not build it again.
    static std::unique_ptr<CDopeSheetObj> scenes[2];
    auto& scene = scenes[underTransform ? 1 : 0];
    if (scene)
        return *scene;
    scene = std::make_unique<CDopeSheetObj>(1);
    // Level ids are handed out in sequence: the drawings take 3001 to 3200 and the effect, if
    // there is one, 3201.
    DopeSheetLevelId next = 3001;
    std::vector<AS_DopeSheetLevelObj*> drawings;
    for (int i = 0; i < 200; ++i)
        drawings.push_back(
            AS_DopeSheetLevelObjFactory::_instance.CreateLevel(eVectorDrawingLevel, UT_String("D"), next++, 40));
    AS_EffectLevel* effect = nullptr;
    if (underTransform) {
        effect = AS_EffectLevel::BuildLevel(UT_String("CT"), next++, new FX_ColorTransform);
        scene->AddLevel(effect);
    }
    // Both variants add the drawings from last to first, so the scenes differ by the effect and
    // its nesting alone.
    for (auto it = drawings.rbegin(); it != drawings.rend(); ++it)
        scene->AddLevel(*it);
    if (effect) {
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        // Both indexes are looked up again by level id for each drawing. ChangeParent rearranges
        // the order, so an index kept from an earlier pass could point at another level.
        for (AS_DopeSheetLevelObj* d : drawings)
            order.ChangeParent(order.GetIdxFromLevelId(d->GetLevelId()), order.GetIdxFromLevelId(effect->GetLevelId()));
    }
    return *scene;
}

void ComposeDrawings(benchmark::State& state, bool underTransform)
{
    CDopeSheetObj& scene = DrawingsScene(underTransform);
    // Compositor and result are reused between iterations, so the loop measures composing into
    // data already used rather than their construction.
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    for (auto _ : state) {
        compositor.Compose(data, *scene.GetSPCompositionOrder(), 5, AS_NoLevelId, nullptr, false, false, false,
                           VL_ViewType::eCamera);
        benchmark::DoNotOptimize(data.GetRenderingList().size());
    }
    // Reports the size of the last rendering list, which shows how much each variant really
    // composed.
    state.counters["entries"] = double(data.GetRenderingList().size());
}

void BM_ComposeUnderColourTransform(benchmark::State& state)
{
    ComposeDrawings(state, true);
}

void BM_ComposeWithoutEffect(benchmark::State& state)
{
    ComposeDrawings(state, false);
}

} // namespace

BENCHMARK(BM_GetColorTransform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EightCurveReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShakeMatrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpulseLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreLoadTransforms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreLoadCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeUnderColourTransform)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeWithoutEffect)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Pairs each benchmark with its plain counterpart by registered name, so renaming a function
    // means changing its string here too.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_GetColorTransform", "BM_EightCurveReads"},
                                {"BM_ShakeMatrix", "BM_ImpulseLoop"},
                                {"BM_StoreLoadTransforms", "BM_StoreLoadCurves"},
                                {"BM_ComposeUnderColourTransform", "BM_ComposeWithoutEffect"}});
}
