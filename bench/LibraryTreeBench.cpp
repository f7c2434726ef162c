// The library tree and whole libraries, each beside a peer on the same data:
// - syncing the tree with 20 libraries of 200 catalogues each, beside a
//   QTreeWidget filled with the same names;
// - opening a library file of 2,000 templates through the template manager,
//   beside reading the same catalogue file's objects through the persistent
//   store alone (the floor);
// - deleting a catalogue of 500 templates with the library command and
//   undoing it, beside streaming the same catalogue into a DB_MemFile and
//   back as the command keeps it, with its data (the floor).
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_NewNodeCommand.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "bench/BenchRatios.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string Name(const char* stem, int i)
{
    return stem + std::to_string(i);
}

// Each benchmark that needs this has its own static Setup, so the constructor runs once per such
// function, up to five times in a process, and its steps have to stand repetition. It must run
// before a library or template file is written.
struct Setup
{
    Setup()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        QV_InstallTemplateLibrary();
    }
};

// Each template's file in the folder: a one-drawing template of our writer.
void WriteTemplateFiles(const QString& folder, int templates)
{
    auto project = SceneTests::BuildProject("scene A\nvector Walk: A\n");
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "A");
    DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {AS_COVisIdx(AS_COVisIdx::eGroup1, 0)}, 0, 0,
                                DD_DragMode(false));
    QV_CatalogRootNode scratch{UT_String("Scratch")};
    // One template is made and then saved under many names. It was given pointers to scratch and,
    // through the cells, to the project's scene, so these stay alive until the last save.
    const QV_QuorvaneTemplate made(&scratch, UT_String("walk.qvx"), cells);
    // The files are "walk 0.qvx", "walk 1.qvx" and so on, the names WriteLibrary gives its leaves,
    // so that files and entries in one folder match. Change both together.
    for (int i = 0; i < templates; ++i)
        made.SaveTemplateToDisk(
            PL_FileSpec(UT_String(folder + "/" + QString::fromStdString(Name("walk ", i)) + ".qvx")));
}

// A library file of the given catalogues, or of templates in one catalogue.
PL_FileSpec WriteLibrary(const QString& folder, const std::string& name, int catalogues, int templates)
{
    QV_CatalogRootNode root{UT_String(name)};
    root.SetSavePath(UT_String(name + ".qvc"));
    for (int i = 0; i < catalogues; ++i)
        root.AddChild(std::make_unique<QV_CatalogNode>(&root, UT_String(Name("Catalog ", i)), false));
    // Without templates there is no "Walks" catalogue and holder is null; the loop below then does
    // not run, so the null is never used. Otherwise the root owns the catalogue and holder only
    // points to it.
    auto* holder = templates ? static_cast<QV_CatalogNode*>(
                       root.AddChild(std::make_unique<QV_CatalogNode>(&root, UT_String("Walks"), false)))
                             : nullptr;
    for (int i = 0; i < templates; ++i) {
        auto leaf = std::make_unique<QV_QuorvaneTemplate>(holder, UT_String(Name("walk ", i) + ".qvx"),
                                                          std::vector<unsigned char>{});
        // Has to come before the move below, which leaves leaf null. The save path is the bare
        // file name, without the folder.
        leaf->SetSavePath(leaf->GetName());
        holder->AddChild(std::move(leaf));
    }
    const PL_FileSpec file(UT_String((folder + "/" + QString::fromStdString(name) + ".qvc")));
    CDatabaseManager::StoreTemplateRoot(file, &root);
    return file;
}

void BM_TreeSync_20x200(benchmark::State& state)
{
    static Setup setup;
    QTemporaryDir folder;
    QV_TemplateMgr* manager = QV_TemplateMgr::GetInstance();
    // The manager is one instance for the whole process, so anything an earlier benchmark left
    // open is cleared first.
    manager->Clear();
    for (int i = 0; i < 20; ++i)
        manager->OpenGlobalRootNode(WriteLibrary(folder.path(), Name("Lib", i), 200, 0), false,
                                    QV_TemplateMgr::eGeneralTemplates);
    QV_ItemCol items;
    QV_LeftTreeCtrl tree(1, items, nullptr, nullptr);
    for (auto _ : state) {
        // Emptying is timed, as tree.clear() is in the peer, so each round after the first also
        // pays for removing the last one's items.
        tree.ClearTree();
        tree.CrtlSyncToRootNodes(false);
        // What the user sees: every library opened on its catalogues.
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            tree.topLevelItem(i)->setExpanded(true);
    }
    int shown = 0;
    // Counts a library and its direct children: 20 x (1 + 200) = 4,020 when the whole tree is
    // there.
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        shown += 1 + tree.topLevelItem(i)->childCount();
    state.counters["items"] = shown;
    tree.ClearTree();
    manager->Clear();
}

void BM_QTreeWidgetFill_20x200(benchmark::State& state)
{
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    for (auto _ : state) {
        tree.clear();
        for (int i = 0; i < 20; ++i) {
            // The parent given to the constructor owns the item, so nothing is deleted here:
            // tree.clear() frees both levels in the next round.
            auto* top = new QTreeWidgetItem(&tree, QStringList{QString::fromStdString(Name("Lib", i))});
            for (int j = 0; j < 200; ++j)
                new QTreeWidgetItem(top, QStringList{QString::fromStdString(Name("Catalog ", j))});
            top->setExpanded(true);
        }
    }
}

void BM_OpenLibrary_2000(benchmark::State& state)
{
    static Setup setup;
    QTemporaryDir folder;
    // Writes the library file alone: its 2,000 templates are entries with no files of their own in
    // the folder.
    const PL_FileSpec file = WriteLibrary(folder.path(), "Big", 0, 2000);
    QV_TemplateMgr* manager = QV_TemplateMgr::GetInstance();
    manager->Clear();
    for (auto _ : state) {
        QV_CatalogRootNode* root = manager->OpenGlobalRootNode(file, false, QV_TemplateMgr::eGeneralTemplates);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        // Every round has to open the library anew, so the manager is cleared, with the timer
        // paused to keep that out of the result.
        manager->Clear();
        state.ResumeTiming();
    }
}

void BM_LoadCatalogueStore_2000(benchmark::State& state)
{
    static Setup setup;
    QTemporaryDir folder;
    // The arguments are those of BM_OpenLibrary_2000, so both load the same catalogue; keep them
    // in step.
    const PL_FileSpec file = WriteLibrary(folder.path(), "Big", 0, 2000);
    for (auto _ : state) {
        std::unique_ptr<CPersistentObjBase> object(DB_FileIO().LoadDynamicFile(file, DB_FileIO::eTemplateCatalog));
        benchmark::DoNotOptimize(object.get());
    }
}

void BM_DeleteCatalogUndo_500(benchmark::State& state)
{
    static Setup setup;
    QTemporaryDir folder;
    WriteTemplateFiles(folder.path(), 500);
    // The library commands find nodes through the open project.
    auto project = SceneTests::BuildProject("scene A\n");
    // The global gets a bare pointer while project keeps ownership, so it is set back to null
    // below, before project is destroyed.
    CAnimationSetObj::s_pAS = project.get();
    QV_TemplateMgr* manager = QV_TemplateMgr::GetInstance();
    manager->Clear();
    QV_CatalogRootNode* root = manager->OpenGlobalRootNode(WriteLibrary(folder.path(), "Lib", 0, 500), false,
                                                           QV_TemplateMgr::eGeneralTemplates);
    // The id is kept and not the node's address, because the node an undo puts back may be another
    // object.
    const UT_Id walks = root->GetChildren().front()->GetId();
    for (auto _ : state) {
        // For the same reason the node is looked up again in each round.
        QV_DeleteNodeCommand command(root->GetChildren().front().get(), nullptr, nullptr, -1);
        std::unique_ptr<UT_Command> reverse(command.Execute());
        // "Walks" is the root's one child, so a delete that worked leaves the root empty.
        // SkipWithError does not leave the loop by itself, hence the break.
        if (!reverse || !root->GetChildren().empty()) {
            state.SkipWithError("the catalogue was not deleted");
            break;
        }
        // Running the reverse command puts the catalogue back for the next round. The command it
        // returns is not run, only destroyed.
        std::unique_ptr<UT_Command> again(reverse->Execute());
        benchmark::DoNotOptimize(again.get());
    }
    // The size test comes first, so front() is not called on an empty list. The others check that
    // it is the same catalogue, with all 500 templates.
    if (root->GetChildren().size() != 1 || root->GetChildren().front()->GetId() != walks
        || static_cast<const QV_CatalogNode*>(root->GetChildren().front().get())->GetChildren().size() != 500)
        state.SkipWithError("the catalogue did not come back whole");
    manager->Clear();
    CAnimationSetObj::s_pAS = nullptr;
}

void BM_StreamCatalog_500(benchmark::State& state)
{
    static Setup setup;
    QTemporaryDir folder;
    WriteTemplateFiles(folder.path(), 500);
    auto project = SceneTests::BuildProject("scene A\n");
    CAnimationSetObj::s_pAS = project.get();
    QV_TemplateMgr* manager = QV_TemplateMgr::GetInstance();
    manager->Clear();
    // The same nodes, in the same open library.
    QV_CatalogRootNode* root = manager->OpenGlobalRootNode(WriteLibrary(folder.path(), "Lib", 0, 500), false,
                                                           QV_TemplateMgr::eGeneralTemplates);
    // As the command keeps a node for undo: with its data, each round from
    // the copy the last one read back.
    std::unique_ptr<CPersistentObjBase> back;
    // Points at the library's own node in the first round and at the object held by back from then
    // on.
    const CPersistentObjBase* walks = root->GetChildren().front().get();
    for (auto _ : state) {
        DB_MemFile memory;
        {
            // The block destroys the writing store before the memory file is reset and read.
            CPersistentStore out(&memory, true);
            out.StoreObject(walks);
        }
        memory.Reset();
        CPersistentStore in(&memory, true);
        // From the second round on, this destroys the object just stored, which walks still points
        // to, so walks must move to the new copy before the next round. In the first round back is
        // empty and the library's node is left alone.
        back.reset(in.LoadDynamic());
        walks = back.get();
        benchmark::DoNotOptimize(back.get());
    }
    // The copy is released while the library and the project still exist.
    back.reset();
    manager->Clear();
    CAnimationSetObj::s_pAS = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_TreeSync_20x200", BM_TreeSync_20x200)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QTreeWidgetFill_20x200", BM_QTreeWidgetFill_20x200)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenLibrary_2000", BM_OpenLibrary_2000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadCatalogueStore_2000", BM_LoadCatalogueStore_2000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DeleteCatalogUndo_500", BM_DeleteCatalogUndo_500)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StreamCatalog_500", BM_StreamCatalog_500)->Unit(benchmark::kMillisecond);
    // The pairs must repeat the registered names letter for letter. No iteration count is fixed
    // above, so the names carry no suffix.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_TreeSync_20x200", "BM_QTreeWidgetFill_20x200"},
                                {"BM_OpenLibrary_2000", "BM_LoadCatalogueStore_2000"},
                                {"BM_DeleteCatalogUndo_500", "BM_StreamCatalog_500"}});
}
