// The scene-planning keyframe operations as the menus and the timeline call
// them, on a peg of 500 keys on each of five channels over 1,000 frames:
// Add Keyframe over the whole range, Delete Keyframe of the range and a
// levelling, each undone outside the timing; beside the same keys made and
// cleared directly in copies of the functions.

#include "GUI/ScenePlanning/SP_Keyframe.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 1000;
constexpr int kKeys = 500;

struct KeyedPeg
{
    std::unique_ptr<CAnimationSetObj> project;
    AS_PegLevelBase* peg = nullptr;
    int index = -1;
};

std::vector<CFunctionBase*> Channels(AS_PegLevelBase& peg)
{
    return {peg.GetPegRotationAngle(), peg.GetPegScaleNS(), peg.GetPegScaleEW(), peg.GetPegSkewingAngle(),
            peg.GetPegVelocity()};
}

KeyedPeg& Peg()
{
    static KeyedPeg keyed = [] {
        KeyedPeg k;
        k.project = SceneTests::BuildProject("scene Main\npeg P: rot 0=0 sns 0=1 sew 0=1 skew 0=0 vel 0=0\n");
        CDopeSheetObj* scene = k.project->GetCurrentDopeSheet();
        k.project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        CAnimationSetObj::s_pAS = k.project.get();
        k.peg = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, "P"));
        k.peg->SetKeyframeDuration(kFrames);
        int channel = 0;
        for (CFunctionBase* function : Channels(*k.peg)) {
            for (int i = 0; i < kKeys; ++i)
                function->AddPoint(false, false, 2.0 * i, channel + std::sin(i * 0.1), false);
            ++channel;
        }
        k.index = scene->GetSPCompositionOrder()->GetIdxFromLevelId(k.peg->GetLevelId());
        return k;
    }();
    return keyed;
}

// Runs the group of reverses the operation returned, outside the timing.
void Restore(benchmark::State& state, UT_ComplexCommand* reverses)
{
    state.PauseTiming();
    if (reverses) {
        std::unique_ptr<UT_ComplexCommand> group(reverses);
        std::unique_ptr<UT_Command>(group->Execute());
    }
    state.ResumeTiming();
}

void BM_AddKeyframeRange(benchmark::State& state)
{
    KeyedPeg& k = Peg();
    for (auto _ : state) {
        UT_ComplexCommand* reverses = SP_Keyframe::AddKeyFrame(0, kFrames - 1, k.index, true, false, false, false,
                                                               true, true, true, true, false, false);
        benchmark::DoNotOptimize(reverses);
        Restore(state, reverses);
    }
}

void BM_DeleteKeyframeRange(benchmark::State& state)
{
    KeyedPeg& k = Peg();
    for (auto _ : state) {
        UT_ComplexCommand* reverses =
            SP_Keyframe::DeleteKeyframe(1, kFrames - 1, k.index, false, true, true, true, true, false);
        benchmark::DoNotOptimize(reverses);
        Restore(state, reverses);
    }
}

void BM_UniformKeyframe(benchmark::State& state)
{
    KeyedPeg& k = Peg();
    for (auto _ : state) {
        UT_ComplexCommand* reverses = SP_Keyframe::UniformKeyframe(500, k.index, true, true, false, true, true);
        benchmark::DoNotOptimize(reverses);
        Restore(state, reverses);
    }
}

// The peer: the same keys made at every frame in copies of the channels,
// then the range's keys cleared again.
void BM_DirectKeyEdits(benchmark::State& state)
{
    KeyedPeg& k = Peg();
    const std::vector<CFunctionBase*> channels = Channels(*k.peg);
    for (auto _ : state) {
        for (CFunctionBase* function : channels) {
            std::unique_ptr<CFunctionBase> copy = function->Duplicate(true);
            for (int f = 0; f < kFrames; ++f)
                copy->MakeKeyPoint(f, copy->ValueAt(f), false, 0.0, true);
            for (int f = 1; f < kFrames; ++f)
                copy->ClearKeyPoint(f);
            benchmark::DoNotOptimize(copy.get());
        }
    }
}

} // namespace

BENCHMARK(BM_AddKeyframeRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteKeyframeRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniformKeyframe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectKeyEdits)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_AddKeyframeRange", "BM_DirectKeyEdits"},
                                   {"BM_DeleteKeyframeRange", "BM_DirectKeyEdits"},
                               });
}
