// The cell walks of the iterator over 100 levels of 10,000 frames and one
// drawing move across a 10,000-frame level, beside plain loops over the same
// cells; 300 looped pegs evaluated over 10,000 frames beside as many direct
// compositions with fixed arguments; 1,000 keys dropped into a peg of 1,000
// keys beside the curves' own range insert of the same keys.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CSpline.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/Persistence/DB_RegisterObjList.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLevels = 100;
constexpr int kFrames = 10000;

// Drawings change every 4 frames; one frame in 10 is empty.
AS_DrawingLevelObj* CellLevel(DopeSheetLevelId id)
{
    AS_DrawingLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), id);
    // Makes drawings 1 to 2,500, which the cells below refer to: f / 4 + 1 is 1 at frame 0 and
    // 2,500 at frame 9,999.
    for (int d = 0; d < kFrames / 4; ++d)
        level->GetCommon()->InsertDrawing(d + 1);
    // Leaves frames 9, 19, 29 and so on empty. The gaps are ten frames apart and a drawing spans
    // four, so each drawing keeps at least three cells: drawing 3 has frames 8, 10 and 11.
    for (int f = 0; f < kFrames; ++f)
        if (f % 10 != 9)
            level->SetCellDrawingId(f / 4 + 1, unsigned(f), 1);
    return level;
}

CDopeSheetObj& WalkScene()
{
    // Built on the first call and never deleted. Four benchmarks share it, so none of them may
    // change its cells, and they fetch it before their loops to keep the building out of the time.
    static CDopeSheetObj* scene = [] {
        auto* s = new CDopeSheetObj(1);
        for (int i = 0; i < kLevels; ++i)
            s->AddLevel(CellLevel(2001 + i));
        return s;
    }();
    return *scene;
}

void BM_FullWalk(benchmark::State& state)
{
    CDopeSheetObj& scene = WalkScene();
    AS_CellIterator it(&scene, scene.GetSPCompositionOrder());
    for (auto _ : state) {
        long cells = 0;
        // NextTopLevel is tried only once NextFrame fails, so one level is walked to its end
        // before the next begins. The total adds up frame numbers, not cells: frames 0 to 9,999
        // give 49,995,000 a level.
        for (bool more = it.BeginFullIteration(true); more; more = it.NextFrame() || it.NextTopLevel())
            cells += it.GetCurrentFrame();
        benchmark::DoNotOptimize(cells);
    }
}

// The peer: every cell of every level read in place.
void BM_PlainCellLoop(benchmark::State& state)
{
    CDopeSheetObj& scene = WalkScene();
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    for (auto _ : state) {
        long cells = 0;
        for (int i = 0; i < order.GetSize(); ++i) {
            // The cast holds because WalkScene adds nothing but drawing levels.
            const auto& column = static_cast<AS_DrawingLevelObj*>(order.GetLevelPtr(unsigned(i)))->GetCells();
            // The 1 for a filled cell makes the sum depend on the cell's content and not just on
            // its index.
            for (std::size_t f = 0; f < column.size(); ++f)
                cells += long(f) + (column[f].IsEmpty() ? 0 : 1);
        }
        benchmark::DoNotOptimize(cells);
    }
}

void BM_NextDrawingUnbounded(benchmark::State& state)
{
    CDopeSheetObj& scene = WalkScene();
    AS_CellIterator it(&scene, scene.GetSPCompositionOrder());
    for (auto _ : state) {
        // The last round left the iterator where no further drawing was found, so it has to go
        // back to the start.
        it.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        int moves = 0;
        while (it.NextDrawingUnbounded())
            ++moves;
        benchmark::DoNotOptimize(moves);
    }
}

// The peer: the same changes of drawing found in the cell array.
void BM_PlainDrawingScan(benchmark::State& state)
{
    CDopeSheetObj& scene = WalkScene();
    const auto& column =
        static_cast<AS_DrawingLevelObj*>(scene.GetSPCompositionOrder()->GetLevelPtr(0))->GetCells();
    for (auto _ : state) {
        int moves = 0;
        // Frame 0 is filled, so the scan starts with drawing 1 in hand and counts only later
        // changes: 2,500 drawings give 2,499 moves.
        DopeSheetDrawingId current = column[0].GetDrawingId();
        // An empty cell neither counts nor ends a drawing, so drawing 3, split by the gap at frame
        // 9, is met once.
        for (const auto& cell : column)
            if (!cell.IsEmpty() && cell.GetDrawingId() != current) {
                current = cell.GetDrawingId();
                ++moves;
            }
        benchmark::DoNotOptimize(moves);
    }
}

constexpr int kPegs = 300;
constexpr int kKeys = 50;

// Needs at least two keys, since keys - 1 is a divisor. The division is in integers: 50 keys over
// 200 frames fall on 0, 4, 8, 12 and so on up to 199, and 1,000 keys over 1,000 frames fall on
// every frame. The values are scale times 0, 4, 8, 1, 5 and so on, a cycle of eleven, so
// neighbouring keys differ.
std::unique_ptr<CSpline> Spline(int keys, int length, double scale)
{
    auto spline = std::make_unique<CSpline>(0.0f);
    for (int k = 0; k < keys; ++k)
        spline->AddPoint(true, false, double(k * (length - 1) / (keys - 1)), scale * ((k * 37) % 11), false);
    return spline;
}

std::vector<std::unique_ptr<AS_PegLevelObj>>& Pegs()
{
    static auto* pegs = [] {
        auto* list = new std::vector<std::unique_ptr<AS_PegLevelObj>>;
        for (int i = 0; i < kPegs; ++i) {
            std::unique_ptr<AS_PegLevelObj> peg(AS_PegLevelObj::BuildPeg(UT_String("Peg"), 2001 + i, 200));
            AS_CommonPegLevel* shared = peg->GetCommonPegLevel();
            shared->SetPegRotationAngle(Spline(kKeys, 200, 30));
            shared->SetPegScaleNS(Spline(kKeys, 200, 0.1));
            shared->SetPegScaleEW(Spline(kKeys, 200, 0.1));
            shared->SetPegSkewingAngle(Spline(kKeys, 200, 2));
            // The curves have keys only on frames 0 to 199 while the loop value is 10,000, so
            // 9,800 of the frames BM_PegMatrices asks for lie past the last key.
            peg->SetLoopFlag(true);
            peg->SetLoopType(Keyframe::eLoopFixedLength);
            peg->SetLoopValue(kFrames);
            list->push_back(std::move(peg));
        }
        return list;
    }();
    return *pegs;
}

void BM_PegMatrices(benchmark::State& state)
{
    auto& pegs = Pegs();
    VS_Matrix m;
    for (auto _ : state) {
        float sum = 0;
        for (auto& peg : pegs)
            for (int f = 0; f < kFrames; ++f) {
                peg->GetMatrix(m, f);
                sum += m.m[12];
            }
        benchmark::DoNotOptimize(sum);
    }
}

// The peer: the same number of compositions with fixed arguments.
void BM_DirectCompositions(benchmark::State& state)
{
    VS_Matrix m;
    const VS_Vector t(1, 2, 3), s(1.5f, 0.5f, 1), p(4, 5, 0), r(0, 0, 0);
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < kPegs; ++i)
            for (int f = 0; f < kFrames; ++f) {
                // The angle alternates between 30 and 31, so two calls in a row never get the same
                // arguments.
                SP_Utils::ComposeStandardMatrix(m, t, 30.0 + (f & 1), 2.0, s, p, r);
                sum += m.m[12];
            }
        benchmark::DoNotOptimize(sum);
    }
}

constexpr int kDropKeys = 1000;

void BM_DropSequence(benchmark::State& state)
{
    std::unique_ptr<AS_PegLevelObj> source(AS_PegLevelObj::BuildPeg(UT_String("Source"), 1, kDropKeys));
    source->GetCommonPegLevel()->SetPegRotationAngle(Spline(kDropKeys, kDropKeys, 1));
    std::unique_ptr<DD_DragDataStore> record(source->CreateLevelProperties());
    DD_DropMode mode;
    // Everything is switched off before rotation is switched on; the other way round the flag
    // would be cleared again. That leaves one curve to drop, as in the peer.
    mode.SetAllPegFunctions(false);
    mode.SetAllBoneFunctions(false);
    mode.SetFunction(DD_DropMode::ePegRotation, true);
    const DD_DragOffset offset(0);
    for (auto _ : state) {
        state.PauseTiming();
        // The drop changes its target, so every round gets a new one, made while the timer is
        // paused.
        std::unique_ptr<AS_PegLevelObj> target(AS_PegLevelObj::BuildPeg(UT_String("Target"), 2, kDropKeys));
        target->GetCommonPegLevel()->SetPegRotationAngle(Spline(kDropKeys, kDropKeys, 2));
        // The drop logic reads the record's id, name and common id first.
        record->Rewind();
        // All rounds reuse the one record, hence the rewind. These reads must keep their order and
        // come before DropProperties, which carries on from where they stop.
        DopeSheetLevelId id = 0;
        UT_String name;
        AS_CommonLevelId common = 0;
        record->GetStore() >> id >> name >> common;
        target->DropProperties(record.get(), false);
        DB_RegisterObjList registered;
        state.ResumeTiming();
        // Start 500 and length 1,000 are also what the peer gives InsertFunctionRange, so change
        // both together.
        target->DropSequence(kDropKeys / 2, kDropKeys, &offset, mode, registered, 1);
        benchmark::DoNotOptimize(target->GetKeyframeDuration());
    }
}

// The peer: the curve's own insert of the same keys.
void BM_CurveInsertFunctionRange(benchmark::State& state)
{
    std::unique_ptr<CSpline> source = Spline(kDropKeys, kDropKeys, 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CSpline> target = Spline(kDropKeys, kDropKeys, 2);
        state.ResumeTiming();
        target->InsertFunctionRange(source.get(), 0, kDropKeys, kDropKeys / 2, false, true, 0.0f, 1.0f);
        benchmark::DoNotOptimize(target->GetSize());
    }
}

} // namespace

BENCHMARK(BM_FullWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCellLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextDrawingUnbounded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDrawingScan)->Unit(benchmark::kMicrosecond);
// A round makes 300 x 10,000 = 3 million matrices, so the count is fixed at two and not left to
// the library.
BENCHMARK(BM_PegMatrices)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DirectCompositions)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DropSequence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurveInsertFunctionRange)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Pairs go by reported name. Iterations(2) adds "/iterations:2" to it, so a new count has to
    // be entered here too.
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_FullWalk", "BM_PlainCellLoop"},
                                   {"BM_NextDrawingUnbounded", "BM_PlainDrawingScan"},
                                   {"BM_PegMatrices/iterations:2", "BM_DirectCompositions/iterations:2"},
                                   {"BM_DropSequence", "BM_CurveInsertFunctionRange"},
                               });
}
