// The level tree of a scene of 1,000 levels: RecalculateFrameRange and
// UpdateVisibleLevels, each beside one plain pass over the same nodes that
// reads what they read (level lookup by id, the kind, the frame span).
// A drawing level of 9,000 cells in runs of three: its property block
// stored and loaded, beside writing and reading the same cells as plain
// pairs; SetTiming to two frames and back, beside rebuilding the same cell
// vectors in one pass each.
// 5,000 drawings made one after another in one level, each named by the
// level's next drawing name, beside inserting the same names into a set.

#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <set>
#include <vector>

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

constexpr int kCells = 9000;

std::unique_ptr<AS_VectorGraphicLevelObj> RunsOfThree()
{
    std::unique_ptr<AS_VectorGraphicLevelObj> level(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 2001));
    for (int run = 0; run < kCells / 3; ++run)
        level->SetCellDrawingId(1002 + run % 50, unsigned(run * 3), 3);
    return level;
}

void BM_DrawingLevelStore(benchmark::State& state)
{
    auto level = RunsOfThree();
    for (auto _ : state) {
        DB_MemFile mem;
        CPersistentStore store(&mem, false);
        level->PropertyStore(store);
        benchmark::DoNotOptimize(mem.GetLength());
    }
}

void BM_PlainCellWrite(benchmark::State& state)
{
    auto level = RunsOfThree();
    for (auto _ : state) {
        DB_MemFile mem;
        CPersistentStore store(&mem, false);
        store << static_cast<unsigned long>(level->GetCells().size());
        for (const CDopeSheetCellObj& cell : level->GetCells())
            store << cell.GetDrawingId() << cell.GetAnnotation();
        benchmark::DoNotOptimize(mem.GetLength());
    }
}

DB_MemFile& StoredBlock()
{
    static DB_MemFile* mem = [] {
        auto* m = new DB_MemFile;
        CPersistentStore store(m, false);
        RunsOfThree()->PropertyStore(store);
        return m;
    }();
    return *mem;
}

void BM_DrawingLevelLoad(benchmark::State& state)
{
    auto level = RunsOfThree();
    for (auto _ : state) {
        StoredBlock().Reset();
        CPersistentStore store(&StoredBlock(), false);
        level->PropertyLoad(store);
        benchmark::DoNotOptimize(level->GetCells().size());
    }
}

// The peer skips the element block and reads the cells as plain pairs.
void BM_PlainCellRead(benchmark::State& state)
{
    DB_MemFile block;
    {
        CPersistentStore out(&block, false);
        RunsOfThree()->AS_BaseLevelElement::PropertyStore(out);
    }
    const long head = long(block.GetLength());
    for (auto _ : state) {
        StoredBlock().Reset();
        CPersistentStore store(&StoredBlock(), false);
        std::vector<unsigned char> skip(static_cast<std::size_t>(head));
        store.LoadBuffer(skip.data(), unsigned(head));
        int count = 0;
        store >> count;
        std::vector<std::pair<DopeSheetDrawingId, UT_String>> cells(static_cast<std::size_t>(count));
        for (auto& [id, annotation] : cells)
            store >> id >> annotation;
        benchmark::DoNotOptimize(cells.size());
    }
}

void BM_SetTiming(benchmark::State& state)
{
    auto level = RunsOfThree();
    for (auto _ : state) {
        int first = 0, end = 0;
        level->SetTiming(0, kCells, 2, first, end);
        level->SetTiming(0, end, 3, first, end);
        benchmark::DoNotOptimize(end);
    }
}

// The peer: each new timing built into a fresh vector in one pass.
void BM_PlainRetime(benchmark::State& state)
{
    auto level = RunsOfThree();
    std::vector<CDopeSheetCellObj> cells = level->GetCells();
    auto retime = [](const std::vector<CDopeSheetCellObj>& from, std::size_t timing) {
        std::vector<CDopeSheetCellObj> to;
        to.reserve(from.size() * 2);
        for (std::size_t f = 0; f < from.size();) {
            std::size_t length = 1;
            while (f + length < from.size() && from[f + length].GetDrawingId() == from[f].GetDrawingId())
                ++length;
            to.push_back(from[f]);
            to.insert(to.end(), timing - 1, CDopeSheetCellObj(from[f].GetDrawingId()));
            f += length;
        }
        return to;
    };
    for (auto _ : state) {
        cells = retime(retime(cells, 2), 3);
        benchmark::DoNotOptimize(cells.size());
    }
}

constexpr int kNamedDrawings = 5000;

void BM_NextDrawingNames(benchmark::State& state)
{
    for (auto _ : state) {
        AS_CommonVectorDrawingLevel level(UT_String("Walk"), AS_CommonLevelId(1));
        for (int i = 0; i < kNamedDrawings; ++i)
            level.CreateDrawing()->SetNameSuffix(level.GetNextDrawingName());
        benchmark::DoNotOptimize(level.GetDrawingCount());
    }
}

// The peer: the same names, made and inserted into a set.
void BM_PlainNameInserts(benchmark::State& state)
{
    for (auto _ : state) {
        std::set<UT_String> names;
        for (int i = 0; i < kNamedDrawings; ++i)
            names.insert(UT_String(std::to_string(i + 1)));
        benchmark::DoNotOptimize(names.size());
    }
}

} // namespace

BENCHMARK(BM_NextDrawingNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainNameInserts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawingLevelStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCellWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawingLevelLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCellRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetTiming)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRetime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecalculateFrameRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateVisibleLevels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPassOverNodes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_RecalculateFrameRange", "BM_PlainPassOverNodes"},
                                   {"BM_UpdateVisibleLevels", "BM_PlainPassOverNodes"},
                                   {"BM_DrawingLevelStore", "BM_PlainCellWrite"},
                                   {"BM_DrawingLevelLoad", "BM_PlainCellRead"},
                                   {"BM_SetTiming", "BM_PlainRetime"},
                                   {"BM_NextDrawingNames", "BM_PlainNameInserts"},
                               });
}
