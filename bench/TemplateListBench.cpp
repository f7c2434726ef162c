// The library panel, each beside a peer on the same data:
// - the item list's refresh (list mode) of a catalogue of 1,000 templates,
//   beside a QListWidget filled with the same 1,000 names and stock icons;
// - the matrices of a motion template of 49 frames (48 matrices), its scene
//   open, beside 48 GetMatrix calls on its element alone (the floor).
#include "GUI/Templates/AA_ImportUtility.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "bench/BenchRatios.h"

#include <QListWidget>
#include <QPixmap>

#include <memory>
#include <string>

namespace {

struct Setup
{
    Setup()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        QV_InstallTemplateLibrary();
        DD_InstallCellDragServices();
        DD_InstallCellDrops();
    }
};

std::unique_ptr<QV_QuorvaneTemplate> Template(QV_CatalogNode* parent, CDopeSheetObj* scene, const std::string& name,
                                              int frames)
{
    DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {AS_COVisIdx(AS_COVisIdx::eGroup1, 0)}, 0,
                                frames - 1, DD_DragMode(false));
    return std::make_unique<QV_QuorvaneTemplate>(parent, UT_String(name), cells);
}

void BM_ListRefresh_1000(benchmark::State& state)
{
    static Setup setup;
    auto project = SceneTests::BuildProject("scene A\nvector Walk: A\n");
    CAnimationSetObj::s_pAS = project.get();
    QV_CatalogRootNode root(UT_String("Lib"));
    project->GetMediaManager()->InsertTemplateNode(&root);
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "A");
    // As a library read from its catalogue file: every template has its file name.
    for (int i = 0; i < 1000; ++i) {
        auto node = Template(&root, scene, "walk " + std::to_string(i) + ".qvx", 1);
        node->SetSavePath(node->GetName());
        root.AddChild(std::move(node));
    }
    QV_ItemCol items;
    QV_RightListCtrl list(1, items, nullptr, nullptr, nullptr, false, false);
    list.ConnectToAnimationSet(project.get());
    list.Update(items.Add(QV_ItemElem(&root)));
    for (auto _ : state) {
        list.RefreshAllItem(false);
        benchmark::DoNotOptimize(list.count());
    }
    list.ClearListCtrl();
    project->GetMediaManager()->RemoveTemplateNode(root.GetId());
    CAnimationSetObj::s_pAS = nullptr;
}

void BM_QListWidgetFill_1000(benchmark::State& state)
{
    QPixmap small(16, 16);
    small.fill(Qt::gray);
    const QIcon icon(small);
    QListWidget list;
    for (auto _ : state) {
        list.clear();
        for (int i = 0; i < 1000; ++i)
            list.addItem(new QListWidgetItem(icon, QString("walk %1.qvx").arg(i)));
        list.sortItems();
        benchmark::DoNotOptimize(list.count());
    }
}

struct Motion
{
    Motion()
    {
        static Setup setup;
        std::string cells;
        for (int i = 0; i < 49; ++i)
            cells += " A";
        project = SceneTests::BuildProject("scene A\nvector Ball:" + cells + " | rot 0=0 48=360 sns 0=1 48=2\n");
        CAnimationSetObj::s_pAS = project.get();
        node = Template(&root, SceneTests::SceneNamed(*project, "A"), "spin.qvx", 49);
        media = node->GetMediaObj(true, true);
    }
    ~Motion() { CAnimationSetObj::s_pAS = nullptr; }
    std::unique_ptr<CAnimationSetObj> project;
    QV_CatalogRootNode root{UT_String("Lib")};
    std::unique_ptr<QV_QuorvaneTemplate> node;
    AS_MediaObj* media = nullptr;
};

void BM_MotionMatrices_48(benchmark::State& state)
{
    Motion motion;
    const GR_Box2d box(GR_Point2d(-100, -100), GR_Point2d(100, 100));
    for (auto _ : state) {
        std::vector<GR_Matrix2x3> matrices;
        AA_ImportUtility::GetMatricesFromMotionTemplate(motion.node.get(), box, true, motion.project.get(), matrices);
        benchmark::DoNotOptimize(matrices.data());
    }
}

void BM_GetMatrix_48(benchmark::State& state)
{
    Motion motion;
    auto* element = dynamic_cast<AS_BaseLevelElement*>(
        motion.media->GetDopeSheet()->GetSPCompositionOrder()->GetLevelPtr(0u));
    for (auto _ : state)
        for (int i = 1; i <= 48; ++i) {
            VS_Matrix m;
            element->GetMatrix(m, double(i));
            benchmark::DoNotOptimize(m.m);
        }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_ListRefresh_1000", BM_ListRefresh_1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QListWidgetFill_1000", BM_QListWidgetFill_1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MotionMatrices_48", BM_MotionMatrices_48)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_GetMatrix_48", BM_GetMatrix_48)->Unit(benchmark::kMicrosecond);
    return BenchMainWithRatios(argc, argv,
                               {{"BM_ListRefresh_1000", "BM_QListWidgetFill_1000"},
                                {"BM_MotionMatrices_48", "BM_GetMatrix_48"}});
}
