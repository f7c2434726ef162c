// The level tree of a scene of 1,000 levels: RecalculateFrameRange and
// UpdateVisibleLevels, each beside one plain pass over the same nodes that
// reads what they read (level lookup by id, the kind, the frame span).

#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int kLevels = 1000;

// A level spanning frames [first, first + 100).
class SpanLevel : public AS_DopeSheetLevelObj
{
public:
    SpanLevel(DopeSheetLevelId id, AS_DopeSheetLevelType kind, int first)
        : AS_DopeSheetLevelObj(id, kind)
        , m_first(first)
    {}
    int Range() const override { return 100; }
    int FirstFrame() const override { return m_first; }
    int LastFrame() const override { return m_first + 99; }
    int LastDrawableFrame() const override { return m_first + 99; }

private:
    int m_first;
};

CDopeSheetObj& Scene()
{
    static CDopeSheetObj* scene = [] {
        auto* s = new CDopeSheetObj(1);
        for (int i = 0; i < kLevels; ++i)
            s->AddLevel(new SpanLevel(2001 + i, i % 10 == 0 ? ePegLevel : eVectorDrawingLevel, i));
        return s;
    }();
    return *scene;
}

void BM_RecalculateFrameRange(benchmark::State& state)
{
    AS_CompositionOrder& order = *Scene().GetSPCompositionOrder();
    for (auto _ : state) {
        order.InvalidateFrameRange();
        int first = 0, last = 0;
        order.GetFrameRange(first, last);
        benchmark::DoNotOptimize(last);
    }
}

void BM_UpdateVisibleLevels(benchmark::State& state)
{
    AS_CompositionOrder& order = *Scene().GetSPCompositionOrder();
    for (auto _ : state) {
        order.UpdateVisibleLevels();
        benchmark::DoNotOptimize(order.GetVisibleSize(AS_COVisIdx::eGroup3));
    }
}

// The peer: one pass over the nodes that finds each level and reads its span.
void BM_PlainPassOverNodes(benchmark::State& state)
{
    CDopeSheetObj& scene = Scene();
    const auto& nodes = scene.GetSPCompositionOrder()->GetNodes();
    for (auto _ : state) {
        int first = INT_MAX, last = -1, drawings = 0;
        for (const auto& node : nodes) {
            const AS_DopeSheetLevelObj* level = scene.GetLevelPtr(node.levelId);
            drawings += level->GetLevelType() == eVectorDrawingLevel;
            first = std::min(first, level->FirstFrame());
            last = std::max(last, level->LastFrame());
        }
        benchmark::DoNotOptimize(first + last + drawings);
    }
}

} // namespace

BENCHMARK(BM_RecalculateFrameRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateVisibleLevels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPassOverNodes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_RecalculateFrameRange", "BM_PlainPassOverNodes"},
                                   {"BM_UpdateVisibleLevels", "BM_PlainPassOverNodes"},
                               });
}
