// Before every menu opens the routing asks each of the sheet's commands for
// its state: one pass of all the update slots of the exposure sheet's
// window, called by name through the meta-object as the routing does, with
// one vector cell selected, beside the same number of calls of an update
// slot that does nothing (the cost of the calls alone). Goal: the pass
// within 16.7 ms, one frame.
// "Render" in the preview window: generatePreview of the 48 frames of the
// 20-layer scene at half quality (640 x 360 from its 1280 x 720 camera),
// beside the frame renderer drawing the same frames alone. Goal: within
// 1.1x; the cache adds little.
// The preview window reads frames from the preview cache: 100,000 hits of
// getPreview beside a find in a std::map of the same pictures under a
// QMutexLocker. Goal: within 2x.

#include "bench/BenchRatios.h"
#include "bench/SceneFrameLayers.h"

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/ExposureSheet/DS_PreviewManager.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QImage>
#include <QMetaMethod>
#include <QMutex>
#include <QMutexLocker>
#include <QPixmap>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kPreviewFrames = 48, kPreviewHits = 100000;

// A project made current with its scene of 20 vector elements and the
// sheet's window, frame 0 of the first element selected.
struct ImportsSheet
{
    ImportsSheet()
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eExposureSheetThumbnails] = false;
        DS_InstallExposureSheetServices();
        std::string description = "scene Main\n";
        for (int i = 0; i < 20; ++i)
            description += "vector E" + std::to_string(i) + ": A A B B C\n";
        project = SceneTests::BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        window = std::make_unique<CDopeSheetView>();
        window->resize(800, 600);
        window->show();
        QCoreApplication::processEvents();
        cells.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup3, 0));
        cells.SetSelectionToCurrentPos();
    }
    ~ImportsSheet()
    {
        window.reset();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
    // The names of the window's update slots.
    std::vector<QByteArray> UpdateSlots() const
    {
        std::vector<QByteArray> names;
        const QMetaObject& meta = CDopeSheetView::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() == QMetaMethod::Slot && method.parameterCount() == 1 &&
                method.parameterTypes().front() == "GUT_CmdUI*")
                names.push_back(method.name());
        }
        return names;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<CDopeSheetView> window;
};

void InvokeUpdate(QObject* target, const char* name, GUT_CmdUI* ui)
{
    QMetaObject::invokeMethod(target, name, Qt::DirectConnection, Q_ARG(GUT_CmdUI*, ui));
}

void BM_SheetCommandStates(benchmark::State& state)
{
    ImportsSheet sheet;
    const std::vector<QByteArray> updates = sheet.UpdateSlots();
    if (updates.size() < 90) {
        state.SkipWithError("the window lacks its update slots");
        return;
    }
    for (auto _ : state) {
        for (const QByteArray& name : updates) {
            GUT_CmdUI ui;
            InvokeUpdate(sheet.window.get(), name.constData(), &ui);
            benchmark::DoNotOptimize(ui.IsEnabled());
        }
    }
    state.counters["slots"] = double(updates.size());
}
BENCHMARK(BM_SheetCommandStates)->Unit(benchmark::kMillisecond);

void BM_EmptyUpdateSlots(benchmark::State& state)
{
    ImportsSheet sheet;
    const std::size_t count = sheet.UpdateSlots().size();
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            GUT_CmdUI ui;
            // The scanner source choice's update slot sets nothing.
            InvokeUpdate(sheet.window.get(), "OnUpdateTWAINSelectSource", &ui);
            benchmark::DoNotOptimize(ui.IsEnabled());
        }
    }
}
BENCHMARK(BM_EmptyUpdateSlots)->Unit(benchmark::kMillisecond);

// The scene frame project, current, its frames drawn as start-up installs it.
struct PreviewScene
{
    PreviewScene()
    {
        SceneFrame::Build(project, SceneFrame::MakeLayers());
        CAnimationSetObj::s_pAS = project.project.get();
        DS_PreviewManager::SetFrameRenderer([](const AS_DopeSheetId& id, int frame, const QSize& size) {
            const CAnimationSetObj* set = CAnimationSetObj::s_pAS;
            const CDopeSheetObj* scene = set ? set->GetDopeSheet(id) : nullptr;
            return scene ? VS_FrameRenderer::RenderSceneFrame(scene, frame, unsigned(size.width()),
                                                              unsigned(size.height()))
                         : QImage();
        });
    }
    ~PreviewScene()
    {
        DS_PreviewManager::SetFrameRenderer(nullptr);
        DS_PreviewManager::instance()->clearCache();
        CAnimationSetObj::s_pAS = nullptr;
    }
    SceneFrame::Project project;
};

void BM_GeneratePreview48Frames(benchmark::State& state)
{
    PreviewScene preview;
    DS_PreviewManager* cache = DS_PreviewManager::instance();
    const AS_DopeSheetId id = preview.project.scene->GetId();
    for (auto _ : state) {
        state.PauseTiming();
        cache->clearCache();
        state.ResumeTiming();
        cache->generatePreview(id, 0, SceneFrame::kFrames - 1, GUT_PreviewCacheInterface::eHalf, nullptr);
    }
    if (!cache->isPreviewAvailable(id, SceneFrame::kFrames - 1, GUT_PreviewCacheInterface::eHalf))
        state.SkipWithError("the cache holds no preview");
}
BENCHMARK(BM_GeneratePreview48Frames)->Unit(benchmark::kMillisecond);

void BM_FrameRenderer48FramesAlone(benchmark::State& state)
{
    PreviewScene preview;
    for (auto _ : state)
        for (int frame = 0; frame < SceneFrame::kFrames; ++frame)
            benchmark::DoNotOptimize(VS_FrameRenderer::RenderSceneFrame(preview.project.scene, frame,
                                                                        SceneFrame::kWidth / 2, SceneFrame::kHeight / 2));
}
BENCHMARK(BM_FrameRenderer48FramesAlone)->Unit(benchmark::kMillisecond);

// The same 48 pictures, 160 x 90, in the cache and in the peer's map.
QPixmap PreviewPicture()
{
    QImage image(160, 90, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    return QPixmap::fromImage(image);
}

void BM_PreviewCacheHits(benchmark::State& state)
{
    CAnimationSetObj project;
    project.SettingsChanged(24, 640, 360);
    CAnimationSetObj::s_pAS = &project;
    DS_PreviewManager* cache = DS_PreviewManager::instance();
    cache->clearCache();
    DS_PreviewManager::SetFrameRenderer([](const AS_DopeSheetId&, int, const QSize& size) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::gray);
        return image;
    });
    const AS_DopeSheetId scene = 7;
    cache->generatePreview(scene, 0, kPreviewFrames - 1, GUT_PreviewCacheInterface::eQuarter, nullptr);
    if (!cache->isPreviewAvailable(scene, kPreviewFrames - 1, GUT_PreviewCacheInterface::eQuarter)) {
        state.SkipWithError("the cache rendered nothing");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < kPreviewHits; ++i)
            benchmark::DoNotOptimize(cache->getPreview(scene, i % kPreviewFrames, GUT_PreviewCacheInterface::eQuarter));
    DS_PreviewManager::SetFrameRenderer(nullptr);
    cache->clearCache();
    CAnimationSetObj::s_pAS = nullptr;
}
BENCHMARK(BM_PreviewCacheHits)->Unit(benchmark::kMillisecond);

void BM_MapFindUnderMutex(benchmark::State& state)
{
    using Key = std::tuple<AS_DopeSheetId, int, int>;
    std::map<Key, QPixmap> pictures;
    const AS_DopeSheetId scene = 7;
    for (int frame = 0; frame < kPreviewFrames; ++frame)
        pictures[Key(scene, frame, 0)] = PreviewPicture();
    QMutex mutex;
    for (auto _ : state)
        for (int i = 0; i < kPreviewHits; ++i) {
            QMutexLocker lock(&mutex);
            const auto found = pictures.find(Key(scene, i % kPreviewFrames, 0));
            benchmark::DoNotOptimize(found == pictures.end() ? QPixmap() : found->second);
        }
}
BENCHMARK(BM_MapFindUnderMutex)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {{"BM_SheetCommandStates", "BM_EmptyUpdateSlots"},
                                {"BM_GeneratePreview48Frames", "BM_FrameRenderer48FramesAlone"},
                                {"BM_PreviewCacheHits", "BM_MapFindUnderMutex"}});
}
