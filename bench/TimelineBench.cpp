// The timeline's layer list over a 500-level scene of 5,000 frames (300
// drawing elements with exposures of 3 frames, 150 pegs keyed every 10
// frames, 50 bones): the rebuild after an edit beside a plain loop over
// the same cells and keys; dragging 100 peg bars (preview moves, then the
// drop with its undo and redo) beside the same first-key changes made on
// the levels and one rebuild; stretching 100 pegs of 20 keys through the
// list beside the stretch of their seven functions alone.

#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 5000;
constexpr int kElements = 300;
constexpr int kPegs = 150;
constexpr int kBones = 50;
constexpr int kDragged = 100;

std::unique_ptr<CSpline> KeyedEvery(int step, int frames)
{
    auto spline = std::make_unique<CSpline>(0.0f);
    for (int f = 0; f < frames; f += step)
        spline->AddPoint(true, false, f, f % 7, false);
    return spline;
}

AS_PegLevelObj* KeyedPeg(CDopeSheetObj& scene, int step, int frames)
{
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.GetNextLevelId(), frames);
    peg->SetPegRotationAngle(KeyedEvery(step, frames));
    peg->SetFirstkeyframe(0);
    peg->SetKeyframeDuration(frames);
    scene.AddLevel(peg);
    return peg;
}

// A project and the list bound to it through the application's iterator.
struct Timeline
{
    std::unique_ptr<CAnimationSetObj> project = std::make_unique<CAnimationSetObj>();
    CDopeSheetObj* scene = project->AddDopeSheet(UT_String("Main"));
    std::unique_ptr<TL_LumwickLayerList> list;
    std::vector<AS_PegLevelObj*> pegs;

    void Bind()
    {
        CAnimationSetObj::s_pAS = project.get();
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
        list = std::make_unique<TL_LumwickLayerList>();
        list->ConnectToDataSet(project.get(), &AS_GlobalCellIteratorObservable::GetInstance(), nullptr);
        list->MarkForUpdate(true);
        list->Update(true);
    }
    ~Timeline()
    {
        list.reset();
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
};

// 300 elements, 150 pegs, 50 bones.
Timeline& BigScene()
{
    static Timeline* timeline = [] {
        auto* t = new Timeline;
        for (int e = 0; e < kElements; ++e) {
            AS_DrawingLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), t->scene->GetNextLevelId());
            for (int d = 0; d < kFrames / 3 + 1; ++d)
                level->GetCommon()->InsertDrawing(d + 1);
            for (int f = 0; f < kFrames; f += 3)
                level->SetCellDrawingId(f / 3 + 1, unsigned(f), unsigned(std::min(3, kFrames - f)));
            t->scene->AddLevel(level);
        }
        for (int p = 0; p < kPegs; ++p)
            t->pegs.push_back(KeyedPeg(*t->scene, 10, kFrames));
        for (int b = 0; b < kBones; ++b) {
            AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String("Bone"), t->scene->GetNextLevelId(), kFrames);
            t->scene->AddLevel(bone);
        }
        t->Bind();
        return t;
    }();
    return *timeline;
}

void BM_RebuildAfterEdit(benchmark::State& state)
{
    Timeline& t = BigScene();
    for (auto _ : state) {
        t.list->MarkForUpdate(true);
        t.list->Update(true);
        benchmark::DoNotOptimize(t.list->GetNumberOfLayers());
    }
}

// The floor: every cell and every key read once into two byte arrays.
void BM_PlainCellsAndKeys(benchmark::State& state)
{
    Timeline& t = BigScene();
    AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
    std::vector<unsigned char> exposures(std::size_t(order.GetSize()) * kFrames);
    std::vector<unsigned char> keys(std::size_t(order.GetSize()) * kFrames);
    for (auto _ : state) {
        for (int i = 0; i < order.GetSize(); ++i) {
            AS_DopeSheetLevelObj* level = order.GetLevelPtr(unsigned(i));
            unsigned char* row = exposures.data() + std::size_t(i) * kFrames;
            unsigned char* marks = keys.data() + std::size_t(i) * kFrames;
            if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level)) {
                DopeSheetDrawingId previous = -1;
                for (int f = 0; f < kFrames; ++f) {
                    const DopeSheetDrawingId id = drawing->GetCellDrawingId(unsigned(f));
                    row[f] = id == -1 ? 0 : (id == previous ? 1 : 2);
                    previous = id;
                }
            } else if (auto* peg = dynamic_cast<AS_PegLevelObj*>(level)) {
                for (const auto& key : peg->GetPegRotationAngle()->GetPointList())
                    marks[int(key->GetFrame())] = 2;
            }
        }
        benchmark::DoNotOptimize(exposures.data());
        benchmark::DoNotOptimize(keys.data());
    }
}

// 100 keyframed pegs, all selected.
Timeline& DragScene()
{
    static Timeline* timeline = [] {
        auto* t = new Timeline;
        for (int p = 0; p < kDragged; ++p)
            t->pegs.push_back(KeyedPeg(*t->scene, 10, 200));
        return t;
    }();
    return *timeline;
}

void SelectAllPegs(Timeline& t)
{
    TL_Selection all;
    for (int r = 0; r < kDragged; ++r)
        all.AddLayer(r);
    all.SetCurrentSelectedLayer(0);
    t.list->SetInternalSelection(all);
    t.list->NotifySelectionListeners();
}

void BM_DragPreviewMove(benchmark::State& state)
{
    Timeline& t = DragScene();
    t.Bind();
    SelectAllPegs(t);
    const PL_Keyboard::Flags none(false);
    int frame = 0;
    for (auto _ : state) {
        t.list->DragSelectionBars(0, frame, none);
        frame = (frame + 1) % 60;
    }
    t.list->DropSelectionBars(0, 0, none);
}

void BM_DropUndoRedo(benchmark::State& state)
{
    Timeline& t = DragScene();
    t.Bind();
    const PL_Keyboard::Flags none(false);
    UT_UndoRedoManager& undo = *t.project->GetUndoRedoManager();
    for (auto _ : state) {
        SelectAllPegs(t);
        t.list->DropSelectionBars(0, 3, none);
        t.list->Update(true);
        undo.Undo();
        t.list->Update(true);
        undo.Redo();
        t.list->Update(true);
        state.PauseTiming();
        undo.Undo();
        t.list->Update(true);
        state.ResumeTiming();
    }
}

// The peer: the same first-key moves made on the levels, there and back
// and there again, each followed by one rebuild.
void BM_DirectFirstKeyChanges(benchmark::State& state)
{
    Timeline& t = DragScene();
    t.Bind();
    for (auto _ : state) {
        for (int shift : {3, -3, 3}) {
            for (AS_PegLevelObj* peg : t.pegs)
                peg->SetFirstkeyframe(peg->GetFirstKeyframe() + shift);
            t.list->MarkForUpdate(true);
            t.list->Update(true);
        }
        state.PauseTiming();
        for (AS_PegLevelObj* peg : t.pegs)
            peg->SetFirstkeyframe(peg->GetFirstKeyframe() - 3);
        state.ResumeTiming();
    }
}

// 100 pegs of 20 keys, all selected.
Timeline& StretchScene()
{
    static Timeline* timeline = [] {
        auto* t = new Timeline;
        for (int p = 0; p < kDragged; ++p)
            t->pegs.push_back(KeyedPeg(*t->scene, 10, 200));
        return t;
    }();
    return *timeline;
}

void BM_StretchBars(benchmark::State& state)
{
    Timeline& t = StretchScene();
    t.Bind();
    SelectAllPegs(t);
    UT_UndoRedoManager& undo = *t.project->GetUndoRedoManager();
    for (auto _ : state) {
        t.list->UpdateInternalBarDurationStretch(0, true, false, 2.0, 0, 0, 0, 400);
        state.PauseTiming();
        undo.Undo();
        state.ResumeTiming();
    }
}

// The peer: the same stretch of copies of the functions alone.
void BM_StretchFunctions(benchmark::State& state)
{
    Timeline& t = StretchScene();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<CFunctionBase>> copies;
        std::vector<std::unique_ptr<C3DFunction>> paths;
        for (AS_PegLevelObj* peg : t.pegs) {
            for (CFunctionBase* f : {peg->GetPegRotationAngle(), peg->GetPegSkewingAngle(), peg->GetPegScaleEW(),
                                     peg->GetPegScaleNS(), peg->GetPegVelocity()})
                if (f)
                    copies.push_back(f->Duplicate(true));
            for (C3DFunction* f : {peg->GetPegMotionPath(), peg->GetPegPivotPoint()})
                if (f)
                    paths.push_back(f->Duplicate(true));
        }
        state.ResumeTiming();
        for (auto& f : copies)
            if (!f->GetPointList().empty())
                f->StretchDuration(2.0, 0);
        for (auto& f : paths)
            if (!f->GetPointList().empty())
                f->StretchDuration(2.0, 0);
        benchmark::DoNotOptimize(copies.data());
        benchmark::DoNotOptimize(paths.data());
    }
}

} // namespace

BENCHMARK(BM_RebuildAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCellsAndKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragPreviewMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropUndoRedo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFirstKeyChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchBars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchFunctions)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_RebuildAfterEdit", "BM_PlainCellsAndKeys"},
                                   {"BM_DropUndoRedo", "BM_DirectFirstKeyChanges"},
                                   {"BM_StretchBars", "BM_StretchFunctions"},
                               });
}
