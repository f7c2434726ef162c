/*
 * Measures the cost of building the rendering info for every global frame of a project, against a
 * single walk of the project's layout. Both benchmarks read one shared project, built on first use
 * and then only read; its frame count is taken once and bounds the per-frame loop. The names
 * registered in main are the ones paired for the ratio.
 */
#include "bench/BenchRatios.h"

#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <memory>

namespace {

// 50 scenes of 48 drawn frames, joined by the default fades.
struct Storyline
{
    Storyline()
    {
        for (int i = 0; i < 50; ++i) {
            CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene"));
            AS_DrawingLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("L"), scene->GetNextLevelId());
            // Drawing 1 is inserted first, because the cells then refer to it by that id.
            level->GetCommon()->InsertDrawing(1);
            level->SetCellDrawingId(1, 0, 48);
            scene->AddLevel(level);
        }
        total = AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&project, nullptr);
    }
    CAnimationSetObj project;
    int total = 0;
};

Storyline& TheStoryline()
{
    static Storyline s;
    return s;
}

void BM_RenderingInfoEveryFrame(benchmark::State& state)
{
    Storyline& s = TheStoryline();
    for (auto _ : state)
        for (int f = 0; f < s.total; ++f) {
            AS_SceneTransitionRenderingInfo info(f, &s.project, AS_SceneTransitionRenderingInfo::eNoPlaceHolder);
            benchmark::DoNotOptimize(info.m_progress);
        }
    state.counters["frames"] = s.total;
}

// The peer: one walk of the layout (the total frame count).
void BM_OneLayoutWalk(benchmark::State& state)
{
    Storyline& s = TheStoryline();
    for (auto _ : state)
        benchmark::DoNotOptimize(AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&s.project, nullptr));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_RenderingInfoEveryFrame", BM_RenderingInfoEveryFrame)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_OneLayoutWalk", BM_OneLayoutWalk)->Unit(benchmark::kMicrosecond);
    // One pass of the first benchmark covers all frames, so a ratio near the frame count would
    // mean about one layout walk per frame.
    return BenchMainWithRatios(argc, argv, {{"BM_RenderingInfoEveryFrame", "BM_OneLayoutWalk"}});
}
