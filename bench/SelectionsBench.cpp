// A selection of every stroke of a layer of 500 or 4,000 short lines, as
// undo, redo and the selection commands store and restore it: the restore
// finds each stored path among the layer's strokes again. Beside it, the
// store of the same selection, which writes each stroke once.
//
// And the strokes of a layer of as many lines joined end to end added to a
// selection one by one, as Extract Centre Line keeps the selected lines:
// each line brings every line joined to it. Beside it, the store of that
// selection.

#include "bench/BenchRatios.h"

#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Tools/ToolRig.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct LineLayer
{
    explicit LineLayer(int strokes, bool joined = false)
    {
        rig.Build();
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        auto* drawing = context ? dynamic_cast<GR_VectorDrawingObj*>(context->GetDrawingObj()) : nullptr;
        if (!drawing)
            return;
        layer = new GR_Layer(drawing);
        UT_NodePosition top;
        top.Append(0);
        top.Append(drawing->GetRootnode()->CountImmediateChildren());
        if (!drawing->InsertNodeAt(top, *new GR_LayerNode(layer))) {
            layer = nullptr;
            return;
        }
        // Short lines on a grid, none touching another, or a zigzag whose
        // every line starts where the one before ends: one stroke each.
        for (int i = 0; i < strokes; ++i) {
            const double x = (i % 64) * 10.0, y = (i / 64) * 10.0;
            GR_StrokeData data;
            if (joined) {
                const GR_Point2d from(i * 6.0, (i % 2) * 5.0), to(i * 6.0 + 6, ((i + 1) % 2) * 5.0);
                data.Append(GR_Segment2d(from, to));
            } else {
                data.Append(GR_Segment2d(GR_Point2d(x, y), GR_Point2d(x + 4, y + 3)));
                data.Append(GR_Segment2d(GR_Point2d(x + 4, y + 3), GR_Point2d(x + 6, y)));
            }
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 1.0f, true));
            layer->Insert(data);
        }
        layer->UpdateTopology();
        selection.AddToSelection(*layer);
        CPersistentStore store(&stored, true);
        selection.Store(*context, store);
    }

    ToolTests::ToolEnvironment environment;
    ToolTests::ToolRig rig;
    DT_VectorToolContext* context = nullptr;
    GR_Layer* layer = nullptr;
    DT_DrawingSelection selection;
    DB_MemFile stored;
};

void BM_RestoreLayerSelection(benchmark::State& state)
{
    LineLayer l(int(state.range(0)));
    if (!l.layer) {
        state.SkipWithError("no vector drawing");
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        l.stored.Reset();
        CPersistentStore store(&l.stored, true);
        DT_DrawingSelection restored;
        restored.Restore(*l.context, store, nullptr);
        found = restored.FindLayer(*l.layer) == restored.GetLayers().end()
                    ? 0
                    : restored.FindLayer(*l.layer)->second.second.size();
        benchmark::DoNotOptimize(found);
    }
    if (found != l.layer->GetStrokeCount())
        state.SkipWithError("the restored selection lost strokes");
    state.counters["strokes"] = double(l.layer->GetStrokeCount());
}
BENCHMARK(BM_RestoreLayerSelection)->ArgName("strokes")->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond);

// The peer: the same selection stored.
void BM_StoreLayerSelection(benchmark::State& state)
{
    LineLayer l(int(state.range(0)));
    if (!l.layer) {
        state.SkipWithError("no vector drawing");
        return;
    }
    for (auto _ : state) {
        DB_MemFile mem;
        CPersistentStore store(&mem, true);
        l.selection.Store(*l.context, store);
        benchmark::DoNotOptimize(mem.GetLength());
    }
}
BENCHMARK(BM_StoreLayerSelection)->ArgName("strokes")->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_AddJoinedLines(benchmark::State& state)
{
    LineLayer l(int(state.range(0)), true);
    if (!l.layer) {
        state.SkipWithError("no vector drawing");
        return;
    }
    const std::set<GR_VectorStroke*> strokes(l.layer->GetStrokes().begin(), l.layer->GetStrokes().end());
    GR_DrawingAccess* access = l.context->GetCurrentDrawingAccess();
    std::size_t found = 0;
    for (auto _ : state) {
        DT_DrawingSelection kept;
        kept.AddStrokesToSelection(*access, strokes);
        found = kept.FindLayer(*l.layer) == kept.GetLayers().end() ? 0 : kept.FindLayer(*l.layer)->second.second.size();
        benchmark::DoNotOptimize(found);
    }
    if (found != l.layer->GetStrokeCount())
        state.SkipWithError("the selection lost lines");
}
BENCHMARK(BM_AddJoinedLines)->ArgName("strokes")->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond);

// The peer: that selection stored.
void BM_StoreJoinedSelection(benchmark::State& state)
{
    LineLayer l(int(state.range(0)), true);
    if (!l.layer) {
        state.SkipWithError("no vector drawing");
        return;
    }
    for (auto _ : state) {
        DB_MemFile mem;
        CPersistentStore store(&mem, true);
        l.selection.Store(*l.context, store);
        benchmark::DoNotOptimize(mem.GetLength());
    }
}
BENCHMARK(BM_StoreJoinedSelection)->ArgName("strokes")->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* n : {"500", "4000"}) {
        pairs.emplace_back(std::string("BM_RestoreLayerSelection/strokes:") + n,
                           std::string("BM_StoreLayerSelection/strokes:") + n);
        pairs.emplace_back(std::string("BM_AddJoinedLines/strokes:") + n,
                           std::string("BM_StoreJoinedSelection/strokes:") + n);
    }
    return BenchMainWithRatios(argc, argv, pairs);
}
