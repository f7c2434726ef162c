// Finding the key of a page element in a page-heavy scene: the tools' lookup
// (every page level, every frame, every element in z-order, the current
// level first) beside the least any scan of the same elements does (a
// flat array of them, in the same order) and beside an index made once.

#include "bench/BenchRatios.h"

#include "GUI/ToolFramework/DT_PageElementCommand.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Tools/ToolRig.h"

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// 10 page levels, each of 48 pages (one a frame), each of 12 elements:
// 5,760 elements.
constexpr int kLevels = 10, kPages = 48, kElements = 12;

struct PageScene
{
    PageScene()
    {
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eOnePageElementPerPage] = false;
        CDopeSheetObj* scene = rig.Project().GetCurrentDopeSheet();
        for (int l = 0; l < kLevels; ++l) {
            AS_PageLevelObj* level =
                AS_PageLevelObj::BuildLevel(UT_String(("Book" + std::to_string(l)).c_str()), scene->GetNextLevelId());
            scene->AddLevel(level);
            for (int p = 0; p < kPages; ++p) {
                const DopeSheetDrawingId id = level->CreateDrawing();
                level->InitDrawing(id);
                level->SetCellDrawingId(id, p);
                auto* page = dynamic_cast<GR_PageObj*>(level->GetDrawing(id)->GetDrawingObj());
                page->clearPageElements();
                for (int e = 0; e < kElements; ++e)
                    page->CreatePageElement(nullptr);
            }
        }
        rig.Build();
        // The current level is the vector level: no page is favoured.
        rig.SelectLevel("Ink");
        sceneId = scene->GetId();
        // The elements in the order the lookup meets them.
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        for (int i = 0; i < order->GetSize(); ++i) {
            auto* level = dynamic_cast<AS_PageLevelObj*>(order->GetLevelPtr(unsigned(i)));
            if (!level)
                continue;
            for (int frame = 0; frame <= level->ComputeMaxRange(); ++frame) {
                AS_DopeSheetDrawingObj* drawing = level->GetDrawing(unsigned(frame));
                auto* page = drawing ? dynamic_cast<GR_PageObj*>(drawing->GetDrawingObj()) : nullptr;
                if (!page)
                    continue;
                for (UT_Id const& id : page->GetZOrder()) {
                    elements.push_back(page->GetPageElementByID(id));
                    keys.push_back(AS_DrawingKey(scene->GetId(), level->GetCommonLevelId(), drawing->GetDrawingId(), id));
                }
            }
        }
    }
    ~PageScene() { UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eOnePageElementPerPage); }

    // The element the lookup meets at this fraction of the scan (0: the
    // first, 1: the last).
    std::size_t At(int percent) const { return (elements.size() - 1) * std::size_t(percent) / 100; }

    ToolTests::ToolEnvironment environment;
    ToolTests::ToolRig rig;
    AS_DopeSheetId sceneId;
    std::vector<GR_PageElementObj*> elements;
    std::vector<AS_DrawingKey> keys;
};

PageScene& Scene()
{
    static PageScene scene;
    return scene;
}

void BM_PageElementObjId(benchmark::State& state)
{
    PageScene& scene = Scene();
    DT_InsertPageElementCommand probe(scene.sceneId, std::list<GR_PageElementObj*>{}, nullptr, scene.rig.Manager());
    GR_PageElementObj* element = scene.elements[scene.At(int(state.range(0)))];
    for (auto _ : state) {
        AS_DrawingKey key = probe.GetPageElementObjId(element);
        benchmark::DoNotOptimize(key);
    }
    if (!(probe.GetPageElementObjId(element) == scene.keys[scene.At(int(state.range(0)))]))
        state.SkipWithError("the lookup found another key");
    state.counters["elements"] = double(scene.elements.size());
}
BENCHMARK(BM_PageElementObjId)->ArgName("at%")->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The peer: the same elements in one flat array, scanned to the same one.
void BM_PageElementFlatScan(benchmark::State& state)
{
    PageScene& scene = Scene();
    GR_PageElementObj* element = scene.elements[scene.At(int(state.range(0)))];
    for (auto _ : state) {
        auto* elements = scene.elements.data();
        benchmark::DoNotOptimize(elements);
        const auto it = std::find(elements, elements + scene.elements.size(), element);
        AS_DrawingKey key = scene.keys[std::size_t(it - elements)];
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_PageElementFlatScan)->ArgName("at%")->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// What an index from element to key, made once, would answer in.
void BM_PageElementIndexed(benchmark::State& state)
{
    PageScene& scene = Scene();
    std::unordered_map<GR_PageElementObj const*, AS_DrawingKey> index;
    for (std::size_t i = 0; i < scene.elements.size(); ++i)
        index.emplace(scene.elements[i], scene.keys[i]);
    GR_PageElementObj* element = scene.elements[scene.At(int(state.range(0)))];
    for (auto _ : state) {
        GR_PageElementObj* probe = element;
        benchmark::DoNotOptimize(probe);
        AS_DrawingKey key = index.at(probe);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_PageElementIndexed)->ArgName("at%")->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* at : {"0", "50", "100"}) {
        const std::string suffix = std::string("/at%:") + at;
        pairs.emplace_back("BM_PageElementObjId" + suffix, "BM_PageElementFlatScan" + suffix);
        pairs.emplace_back("BM_PageElementObjId" + suffix, "BM_PageElementIndexed" + suffix);
    }
    return BenchMainWithRatios(argc, argv, pairs);
}
