// Composing one frame of a scene of 50, 200 and 1,000 levels: pegs four
// deep over drawings, a skeleton of 40 bones with a skin group, one clip
// group, one drop-shadow group and a weather effect of 500 particles; alone
// and with three onion frames before and three after merged in. Beside it,
// inserting the same entries, prepared once, into a std::set with the same
// order: the floor the rendering list sets. The scene's levels have no
// drawings, so no drawing boxes are measured.

#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// Measures how long composing a scene's rendering list takes, against filling a std::set with the
// finished entries. SceneOf plans a level tree in a BenchTree, builds it once per level count and
// keeps it, so both benchmarks work on the same scene. ComposeFrame composes the current frame
// and, with onion skin on, merges six neighbouring frames into it. BM_ComposeFrame times that
// call, while BM_SetOfPreparedEntries runs it once beforehand and times the insertions. main
// spells out the generated benchmark names to pair the two.
constexpr int kFrame = 20;
constexpr int kOnionFrames = 3;

// Builds the level tree from (level, depth) in composition order.
class BenchTree
{
public:
    explicit BenchTree(CDopeSheetObj& scene)
        : m_scene(scene)
    {}
    void Add(AS_DopeSheetLevelType kind, int depth)
    {
        Add(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String("L"), m_next++, 40), depth);
    }
    // Just notes the level and its depth; the scene knows nothing of it until Build runs.
    void Add(AS_DopeSheetLevelObj* level, int depth) { m_planned.push_back({level, depth}); }
    void AddEffect(FX_Base* effect, int depth) { Add(AS_EffectLevel::BuildLevel(UT_String("E"), m_next++, effect), depth); }
    std::size_t Size() const { return m_planned.size(); }
    void Build()
    {
        // The scene receives the levels last to first, so the first one planned is the last one
        // added.
        for (auto it = m_planned.rbegin(); it != m_planned.rend(); ++it)
            m_scene.AddLevel(it->first);
        AS_SPCompositionOrder& order = *m_scene.GetSPCompositionOrder();
        // parents[k] is the plan index of the latest level at depth k + 1.
        std::vector<int> parents;
        for (std::size_t i = 0; i < m_planned.size(); ++i) {
            int const depth = m_planned[i].second;
            // Shrinking to the new depth forgets deeper levels of a finished branch. After depths
            // 1, 2, 3, 4 a level at depth 3 replaces parents[2] and finds its parent in
            // parents[1]. Depths start at 1 and may grow by one at a time: a skipped depth would
            // leave a 0 here, which means the first planned level.
            parents.resize(std::size_t(depth));
            parents[std::size_t(depth - 1)] = int(i);
            // Indices are looked up again by level id for each call, so none is carried across a
            // ChangeParent.
            if (depth > 1)
                order.ChangeParent(order.GetIdxFromLevelId(m_planned[i].first->GetLevelId()),
                                   order.GetIdxFromLevelId(m_planned[std::size_t(parents[std::size_t(depth - 2)])]
                                                               .first->GetLevelId()));
        }
    }

private:
    CDopeSheetObj& m_scene;
    std::vector<std::pair<AS_DopeSheetLevelObj*, int>> m_planned;
    // One counter serves plain levels and effects alike, which keeps the ids in a scene distinct.
    DopeSheetLevelId m_next = 2001;
};

CDopeSheetObj& SceneOf(int levels)
{
    static std::map<int, std::unique_ptr<CDopeSheetObj>> scenes;
    // References into a std::map stay valid when other keys are added, so scenes handed out
    // earlier are not disturbed.
    auto& scene = scenes[levels];
    if (scene)
        return *scene;
    scene = std::make_unique<CDopeSheetObj>(1);
    BenchTree tree(*scene);
    tree.Add(eSkeletonLevel, 1);
    tree.Add(eParameterGroupLevel, 2);
    // Depths run 3, 4, 5, 6 and start over, which makes ten chains of four bones under the group
    // at depth 2.
    for (int i = 0; i < 40; ++i)
        tree.Add(eBoneLevel, 3 + i % 4);
    tree.Add(eParameterGroupLevel, 2);
    for (int i = 0; i < 3; ++i)
        tree.Add(eVectorDrawingLevel, 3);
    // The levels that follow at depth 2 become the children of this effect; the next one at depth
    // 1 ends the group.
    tree.AddEffect(new FX_ClipEffect, 1);
    for (int i = 0; i < 3; ++i)
        tree.Add(eVectorDrawingLevel, 2);
    tree.AddEffect(new FX_DropShadow, 1);
    for (int i = 0; i < 2; ++i)
        tree.Add(eVectorDrawingLevel, 2);
    auto* weather = new FX_WeatherEffect;
    weather->m_duration = 40;
    tree.AddEffect(weather, 1);
    tree.Add(eVectorDrawingLevel, 1);
    // The fixed part above comes to 55 levels, and a full round adds four nested pegs and four
    // drawings. The + 4 leaves room for at least one drawing under the pegs. For 200 levels, 18
    // rounds reach 199 and the loop below adds the last one.
    while (tree.Size() + 4 < std::size_t(levels)) {
        for (int depth = 1; depth <= 4; ++depth)
            tree.Add(ePegLevel, depth);
        for (int i = 0; i < 4 && tree.Size() < std::size_t(levels); ++i)
            tree.Add(eVectorDrawingLevel, 5);
    }
    while (tree.Size() < std::size_t(levels))
        tree.Add(eVectorDrawingLevel, 1);
    tree.Build();
    return *scene;
}

void ComposeFrame(AS_DopeSheetCompositor& compositor, AS_DopeSheetRenderData& data, CDopeSheetObj& scene,
                  bool onion)
{
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    compositor.Compose(data, order, kFrame, AS_NoLevelId, nullptr, false, false, false, VL_ViewType::eCamera);
    if (!onion)
        return;
    // Every merged frame gets an offset range of its own, beyond the current frame's. With an
    // order of 200 the six merges use 200, 400 and so on up to 1200.
    unsigned offset = unsigned(order.GetSize());
    // Frames 17 to 19 and 21 to 23; frame 20 is already in data.
    for (int d = -kOnionFrames; d <= kOnionFrames; ++d) {
        if (d == 0)
            continue;
        AS_DopeSheetRenderData other;
        compositor.Compose(other, order, kFrame + d, AS_NoLevelId, nullptr, false, false, false,
                           VL_ViewType::eCamera);
        data.Merge(other, offset);
        offset += unsigned(order.GetSize());
    }
}

void BM_ComposeFrame(benchmark::State& state)
{
    CDopeSheetObj& scene = SceneOf(int(state.range(0)));
    bool const onion = state.range(1) != 0;
    AS_DopeSheetCompositor compositor;
    // During playback the skeleton's deformation is not finalised while
    // composing: what is left is the walk itself.
    compositor.m_inPlayback = state.range(2) != 0;
    AS_DopeSheetRenderData data;
    for (auto _ : state) {
        ComposeFrame(compositor, data, scene, onion);
        benchmark::DoNotOptimize(data.GetRenderingList().size());
    }
    // Taken from the last pass; the peer reports its count under the same name, so the two can be
    // checked against each other.
    state.counters["entries"] = double(data.GetRenderingList().size());
}

void BM_SetOfPreparedEntries(benchmark::State& state)
{
    CDopeSheetObj& scene = SceneOf(int(state.range(0)));
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    ComposeFrame(compositor, data, scene, state.range(1) != 0);
    // Copied out so that the timed loop neither composes nor walks the rendering list.
    std::vector<AS_DopeSheetRenderData::LevelInfo> const prepared(data.GetRenderingList().begin(),
                                                                   data.GetRenderingList().end());
    for (auto _ : state) {
        // Made and destroyed within the pass, so allocating and freeing the nodes is part of the
        // time.
        std::set<AS_DopeSheetRenderData::LevelInfo> list;
        for (auto const& entry : prepared)
            list.insert(entry);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["entries"] = double(prepared.size());
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int onion : {0, 1})
        for (int levels : {50, 200, 1000})
            b->Args({levels, onion, 0});
    // The argument names become part of the benchmark names, as in /levels:50/onion:0/playback:0,
    // and main relies on that spelling.
    b->ArgNames({"levels", "onion", "playback"})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_ComposeFrame)->Apply(Sizes);
BENCHMARK(BM_ComposeFrame)->Args({200, 0, 1})->Args({200, 1, 1})->ArgNames({"levels", "onion", "playback"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetOfPreparedEntries)->Apply(Sizes);

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (char const* onion : {"0", "1"})
        for (char const* levels : {"50", "200", "1000"}) {
            std::string const args = std::string("/levels:") + levels + "/onion:" + onion + "/playback:0";
            pairs.push_back({"BM_ComposeFrame" + args, "BM_SetOfPreparedEntries" + args});
        }
    // The set benchmark is registered with playback 0 alone, so the playback cases are paired with
    // that one.
    pairs.push_back({"BM_ComposeFrame/levels:200/onion:0/playback:1", "BM_SetOfPreparedEntries/levels:200/onion:0/playback:0"});
    pairs.push_back({"BM_ComposeFrame/levels:200/onion:1/playback:1", "BM_SetOfPreparedEntries/levels:200/onion:1/playback:0"});
    return BenchMainWithRatios(argc, argv, pairs);
}
