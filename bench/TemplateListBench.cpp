// The library panel, each beside a peer on the same data:
// - the item list's refresh (list mode) of a catalogue of 1,000 templates,
//   beside a QListWidget filled with the same 1,000 names and stock icons,
//   and beside that list widget with a seven-column table of the same
//   entries (the two views the list fills);
// - the thumbnail pass over 200 templates (timer ticks left out) beside
//   VS_RenderUtil rendering the same 200 frames at 80 x 80 (the floor);
// - the matrices of a motion template of 49 frames (48 matrices), its scene
//   open, beside 48 GetMatrix calls on its element alone (the floor).
#include "GUI/Templates/AA_ImportUtility.h"
#include "GUI/Templates/QV_PreviewCtrl.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include <QSlider>
#include "Service/Scene/AS_DrawingLevelObj.h"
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
#include "TestSupport/Scene/SceneTestSupport.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Color/CM_Palette.h"
#include <QPixmapCache>
#include <QTemporaryDir>
#include "bench/BenchRatios.h"

#include <QDate>
#include <QListWidget>
#include <QTreeWidget>
#include <QPixmap>

#include <memory>
#include <string>

namespace {

// Process-wide settings for the library. Its users hold it as a function-local static, so repeated
// calls of one benchmark run the constructor once. The list refresh and the constructors of
// Thumbnails, Playback and Motion have a static each, though, so one process can run it up to four
// times, and a step added here must bear being repeated.
struct Setup
{
    Setup()
    {
        // The template names used below end in ".qvx" to agree with this extension; change them
        // together.
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        QV_InstallTemplateLibrary();
        DD_InstallCellDragServices();
        DD_InstallCellDrops();
    }
};

// Makes a template from the first cells of the scene's level group at index 0. The range ends on
// its last frame, hence frames - 1: 49 frames give 0 to 48, and 1 gives frame 0 alone. The caller
// owns the result. The parent is passed to the node, but nothing here adds the node to the
// parent's children.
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
    // A global pointer to a project that lives in this function; it is cleared at the end, or it
    // would dangle once the project is destroyed.
    CAnimationSetObj::s_pAS = project.get();
    QV_CatalogRootNode root(UT_String("Lib"));
    // The manager gets the address of a local, so the node has to be taken out again before the
    // function returns. Being declared after the project, root is also destroyed before it.
    project->GetMediaManager()->InsertTemplateNode(&root);
    // A library on disk: each entry's thumbnail file is looked for there
    // (the product writes none, so none is found).
    QTemporaryDir folder;
    root.SetTemplateFolder(PL_FileSpec(UT_String(folder.path())));
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "A");
    // As a library read from its catalogue file: every template has its file name.
    for (int i = 0; i < 1000; ++i) {
        auto node = Template(&root, scene, "walk " + std::to_string(i) + ".qvx", 1);
        node->SetSavePath(node->GetName());
        // The move leaves node empty, so the save path has to be set before this line.
        root.AddChild(std::move(node));
    }
    QV_ItemCol items;
    QV_RightListCtrl list(1, items, nullptr, nullptr, nullptr, false, false);
    list.ConnectToAnimationSet(project.get());
    // Done before the loop, so that the runs time the refresh and not this first update.
    list.Update(items.Add(QV_ItemElem(&root)));
    for (auto _ : state) {
        list.RefreshAllItem(false);
        benchmark::DoNotOptimize(list.count());
    }
    // Teardown runs from the user to the used: the list drops its rows while their nodes still
    // exist, then the catalogue leaves the manager, then the global pointer is cleared.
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
        // Deletes the items of the run before inside the timed part, so from the second run on the
        // time covers freeing 1,000 items as well as making them.
        list.clear();
        for (int i = 0; i < 1000; ++i)
            list.addItem(new QListWidgetItem(icon, QString("walk %1.qvx").arg(i)));
        // Text order differs from the order of insertion, "walk 10.qvx" coming before "walk
        // 2.qvx", so the sort has rows to move.
        list.sortItems();
        benchmark::DoNotOptimize(list.count());
    }
}

// The same work as the list without the library: the 1,000 entries in a
// list widget and in a details table of seven texts each, both sorted.
void BM_ListAndTreeWidgetFill_1000(benchmark::State& state)
{
    QPixmap small(16, 16);
    small.fill(Qt::gray);
    const QIcon icon(small);
    QListWidget list;
    QTreeWidget table;
    table.setColumnCount(7);
    // Formatted once, outside the loop, so the table's time holds no date formatting.
    const QString day = QDate(2026, 12, 20).toString(QStringLiteral("dd/MM/yyyy"));
    for (auto _ : state) {
        list.clear();
        table.clear();
        QList<QTreeWidgetItem*> rows;
        for (int i = 0; i < 1000; ++i) {
            const QString name = QString("walk %1.qvx").arg(i);
            list.addItem(new QListWidgetItem(icon, name));
            // The row has no parent yet. The table takes ownership in addTopLevelItems, and its
            // clear() in the next run deletes the row. The third text differs from row to row:
            // entry 7 gets "4007".
            auto* row = new QTreeWidgetItem(QStringList{name, QStringLiteral("Template File"), QString::number(4000 + i),
                                                        day, QStringLiteral("1"), QString(), QString()});
            row->setIcon(0, icon);
            rows.append(row);
        }
        // Handing over the rows in one batch spares the table an insertion step for every row.
        table.addTopLevelItems(rows);
        list.sortItems();
        table.sortItems(0, Qt::AscendingOrder);
        benchmark::DoNotOptimize(list.count() + table.topLevelItemCount());
    }
}

// A catalogue of 200 templates of a green box, their thumbnails rendered
// one after another as the pass does (timer ticks left out), the picture
// cache emptied before each run.
struct Thumbnails
{
    // The members are built before this body runs, so the address of root and the path of folder
    // can be used here. What the constructor does stays outside the timing, since the benchmarks
    // create the fixture before their loops.
    Thumbnails()
    {
        static Setup setup;
        project = SceneTests::BuildProject("scene A\n");
        CAnimationSetObj::s_pAS = project.get();
        project->GetMediaManager()->InsertTemplateNode(&root);
        root.SetTemplateFolder(PL_FileSpec(UT_String(folder.path())));
        CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "A");
        CM_Palette& palette = SceneTests::PaletteOf(*project);
        const CM_ColorId_t green = SceneTests::AddColour(palette, 94401, CM_Rgba(20, 170, 40, 255));
        GR_VectorDrawingObj* box = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*box, GR_Box2d(GR_Point2d(-800, -800), GR_Point2d(800, 800)), green);
        // The last argument agrees with the single frame asked of Template below. All 200
        // templates are cut from this one level, so they differ in name and not in picture.
        SceneTests::AddDrawnLevel(*scene, UT_String("Box"), box, 0.0, 1);
        for (int i = 0; i < 200; ++i) {
            auto node = Template(&root, scene, "box " + std::to_string(i) + ".qvx", 1);
            node->SetSavePath(node->GetName());
            root.AddChild(std::move(node));
        }
    }
    ~Thumbnails()
    {
        // Runs before the members are destroyed, so the manager and root both still exist when the
        // node is taken out by its id.
        project->GetMediaManager()->RemoveTemplateNode(root.GetId());
        CAnimationSetObj::s_pAS = nullptr;
    }
    // Members are destroyed from the last to the first: root, then the project, then the folder,
    // which is deleted from disk. Keep this order, so that the catalogue goes before the project
    // it was registered with.
    QTemporaryDir folder;
    std::unique_ptr<CAnimationSetObj> project;
    QV_CatalogRootNode root{UT_String("Lib")};
};

void BM_ThumbnailPass_200(benchmark::State& state)
{
    Thumbnails data;
    QV_ItemCol items;
    QV_RightListCtrl list(1, items, nullptr, nullptr, nullptr, false, false);
    list.ConnectToAnimationSet(data.project.get());
    list.Update(items.Add(QV_ItemElem(&data.root)));
    list.setMode(UI_MultipleListView::LargeIconMode);
    for (auto _ : state) {
        // Both resets are needed for a full pass in every run: the cache could still hold pictures
        // of the run before, and the rows would still be marked as done. They are kept out of the
        // timing.
        state.PauseTiming();
        QPixmapCache::clear();
        // GetRow gives null past the last row, which ends the loop without a count.
        for (std::size_t i = 0; list.GetRow(i); ++i)
            list.GetRow(i)->m_thumbnailDone = false;
        state.ResumeTiming();
        // The call comes before the test because a pass counts as not running at the start of a
        // later run: the run before ended on exactly that condition. A loop that tested first
        // would then render nothing.
        while (true) {
            list.OnGenerateThumbnails();
            if (!list.IsGeneratingThumbnails())
                break;
        }
    }
    list.ClearListCtrl();
}

void BM_RenderUtil_200(benchmark::State& state)
{
    Thumbnails data;
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer renderer(true, true, false, false, true, true, false);
    VS_FrameRenderer frames;
    // Set up once for all pictures, so that the floor holds rendering and the making of media, not
    // the set-up of a renderer.
    frames.Setup(true, 80, 80, &canvas, nullptr, &renderer, 32);
    for (auto _ : state)
        for (const auto& child : data.root.GetChildren()) {
            // The media object is made anew for each template and freed at the end of the loop
            // body, so both costs are in the time. The cast is unchecked; it holds because
            // Thumbnails adds nothing but templates to root.
            std::unique_ptr<AS_MediaObj> media(
                AS_MediaManager::CreateMediaObjPtr(*static_cast<QV_TemplateNode*>(child.get()), 0));
            renderer.FreeTextureMemory();
            benchmark::DoNotOptimize(VS_RenderUtil::RenderMediaAsSceneOrDrawing(
                &canvas, VS_RGBA(255, 255, 255, 255), &renderer, frames, media.get(), 0, true, true));
        }
}

// A 240-frame template of a box moving across, played in a preview whose
// picture is 320 x 240: each tick draws the next frame (the cache emptied
// before each run), beside VS_FrameRenderer rendering the same frames at
// that size. A tick at 24 fps lasts 41 ms; the mean per frame must stay
// under it for no tick to be missed.
struct Playback
{
    Playback()
    {
        static Setup setup;
        project = SceneTests::BuildProject("scene A\n");
        // 640 x 480 has the same 4:3 shape as the 320 x 240 picture, so the frame fills it without
        // bars.
        project->SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = project.get();
        CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "A");
        CM_Palette& palette = SceneTests::PaletteOf(*project);
        const CM_ColorId_t green = SceneTests::AddColour(palette, 94402, CM_Rgba(20, 170, 40, 255));
        GR_VectorDrawingObj* box = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*box, GR_Box2d(GR_Point2d(-800, -800), GR_Point2d(800, 800)), green);
        auto* level = SceneTests::AddDrawnLevel(*scene, UT_String("Box"), box, 0.0, 240);
        level->SetPegStaticRotation(10);
        project->GetMediaManager()->InsertTemplateNode(&root);
        // The root owns the template; node is a plain pointer to it, valid as long as root is.
        node = static_cast<QV_QuorvaneTemplate*>(root.AddChild(Template(&root, scene, "box.qvx", 240)));
    }
    ~Playback()
    {
        project->GetMediaManager()->RemoveTemplateNode(root.GetId());
        CAnimationSetObj::s_pAS = nullptr;
    }
    std::unique_ptr<CAnimationSetObj> project;
    QV_CatalogRootNode root{UT_String("Lib")};
    QV_QuorvaneTemplate* node = nullptr;
};

void BM_PreviewPlayback_240(benchmark::State& state)
{
    Playback data;
    QV_ItemCol items;
    QV_PreviewCtrl preview(items, nullptr);
    preview.SetAnimationSet(data.project.get());
    preview.resize(331, 300);
    preview.show();
    preview.SelectItem(items.Add(QV_ItemElem(data.node)));
    for (auto _ : state) {
        state.PauseTiming();
        preview.GetSlider()->setValue(0);
        preview.resize(331, 301 + int(state.iterations() % 2)); // empties the cache
        state.ResumeTiming();
        // From frame 0, 239 ticks reach frame 239, the last of the 240, so playback does not have
        // to wrap round within a run.
        for (int frame = 1; frame < 240; ++frame)
            preview.OnTimeout();
    }
    // Reported so that the width really drawn can be held against the 320 of the peer; the ratio
    // means little if they differ.
    state.counters["picture_w"] = preview.GetPictureSize().width();
    // Frames drawn divided by the timed seconds, then inverted, which gives seconds per frame.
    // With 10 runs in 2.39 s, 2,390 frames make 1,000 a second, so 0.001 s, or 1 ms, each.
    state.counters["ms_per_frame"] =
        benchmark::Counter(double(state.iterations()) * 239, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameRenderer_240(benchmark::State& state)
{
    Playback data;
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer renderer(true, true, false, false, true, true, false);
    VS_FrameRenderer frames;
    frames.Setup(true, 320, 240, &canvas, nullptr, &renderer, 32);
    // Fetched before the loop, so getting the media is not part of the time per frame.
    AS_MediaObj* media = data.node->GetMediaObj(true, true);
    for (auto _ : state)
        for (unsigned frame = 1; frame < 240; ++frame)
            benchmark::DoNotOptimize(VS_RenderUtil::RenderMedia(frames, media, frame));
}

struct Motion
{
    // The 49 cells are frames 0 to 48, so the keys at 0 and 48 fall on the first and last of them.
    // The media is fetched here, which keeps that cost out of both motion benchmarks.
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
    // Owned here and not by root, which is merely its parent. Declared after root, it is destroyed
    // first, while the parent still exists.
    std::unique_ptr<QV_QuorvaneTemplate> node;
    AS_MediaObj* media = nullptr;
};

void BM_MotionMatrices_48(benchmark::State& state)
{
    Motion motion;
    const GR_Box2d box(GR_Point2d(-100, -100), GR_Point2d(100, 100));
    for (auto _ : state) {
        // A new vector for each run, so its growth is timed along with the matrices.
        std::vector<GR_Matrix2x3> matrices;
        AA_ImportUtility::GetMatricesFromMotionTemplate(motion.node.get(), box, true, motion.project.get(), matrices);
        benchmark::DoNotOptimize(matrices.data());
    }
}

void BM_GetMatrix_48(benchmark::State& state)
{
    Motion motion;
    // The scene has a single level, Ball, so index 0 is the animated one.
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
    benchmark::RegisterBenchmark("BM_ListAndTreeWidgetFill_1000", BM_ListAndTreeWidgetFill_1000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ThumbnailPass_200", BM_ThumbnailPass_200)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RenderUtil_200", BM_RenderUtil_200)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PreviewPlayback_240", BM_PreviewPlayback_240)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FrameRenderer_240", BM_FrameRenderer_240)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MotionMatrices_48", BM_MotionMatrices_48)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_GetMatrix_48", BM_GetMatrix_48)->Unit(benchmark::kMicrosecond);
    // Each pair names a benchmark and then its peer, spelled as registered above. The list refresh
    // stands in two pairs because it has two peers.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_ListRefresh_1000", "BM_QListWidgetFill_1000"},
                                {"BM_ListRefresh_1000", "BM_ListAndTreeWidgetFill_1000"},
                                {"BM_ThumbnailPass_200", "BM_RenderUtil_200"},
                               {"BM_PreviewPlayback_240", "BM_FrameRenderer_240"},
                               {"BM_MotionMatrices_48", "BM_GetMatrix_48"}});
}
