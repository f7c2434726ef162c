#include "bench/BenchRatios.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 2000;

// 2,000 cells, each showing a drawing of its own, dragged with content.
struct DraggedCells
{
    DraggedCells()
        : source(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 2001))
    {
        for (int i = 0; i < kCells; ++i) {
            AS_DopeSheetDrawingObj* record = source->CreateDopeSheetDrawingObj(UT_String(std::to_string(i + 1)));
            auto* drawing = new GR_VectorDrawingObj;
            drawing->SetPivot(true, GR_Point2d(double(i), 0.0));
            record->SetDrawingObj(drawing);
            source->SetCellDrawingId(record->GetDrawingId(), unsigned(i));
            drawings.push_back(drawing);
        }
        DB_RegisterObjList registered;
        sequence.reset(source->CreateSequence(0, kCells, registered, DD_DragMode(), AS_DopeSheetId(1), nullptr));
    }
    std::unique_ptr<AS_VectorGraphicLevelObj> source;
    std::vector<GR_DrawingObj*> drawings;
    std::unique_ptr<DD_DragSequence> sequence;
};

DraggedCells& TheCells()
{
    static DraggedCells cells;
    return cells;
}

void BM_DropSequenceWithContent(benchmark::State& state)
{
    DraggedCells& cells = TheCells();
    DD_DropMode mode;
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    AS_SPCompositionOrder order;
    for (auto _ : state) {
        std::unique_ptr<AS_VectorGraphicLevelObj> target(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Run"), 2002));
        DD_SharedCellsBankList banks;
        DB_RegisterObjList registered;
        std::set<UT_String> names;
        benchmark::DoNotOptimize(target->DropSequence(0, kCells, *cells.sequence, mode, banks, registered, false,
                                                      AS_DopeSheetId(1), order, nullptr, nullptr, names, nullptr));
    }
    state.counters["cells"] = kCells;
}

// The peer: a deep copy of each of the same drawings through the object stream.
void BM_CopyObjectSameDrawings(benchmark::State& state)
{
    DraggedCells& cells = TheCells();
    for (auto _ : state)
        for (GR_DrawingObj* drawing : cells.drawings) {
            GR_DrawingObj* copy = nullptr;
            DB_CopyObject<GR_DrawingObj>(drawing, copy, nullptr, AS_DopeSheetId(1));
            benchmark::DoNotOptimize(copy);
            delete copy;
        }
    state.counters["drawings"] = kCells;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_DropSequenceWithContent", BM_DropSequenceWithContent)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CopyObjectSameDrawings", BM_CopyObjectSameDrawings)
        ->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(argc, argv, {{"BM_DropSequenceWithContent", "BM_CopyObjectSameDrawings"}});
}
