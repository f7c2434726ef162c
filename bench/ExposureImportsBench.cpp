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
#include "GUI/ExposureSheet/DS_StaticLightTableControl.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CGridControl.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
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
#include <random>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Both are for the cache-hit pair: with i % 48 the 100,000 reads go round the frames 2,083 times
// and 16 reads further, so the reads spread almost evenly over the frames.
constexpr int kPreviewFrames = 48, kPreviewHits = 100000;

// A project made current with its scene of 20 vector elements and the
// sheet's window, frame 0 of the first element selected.
struct ImportsSheet
{
    // The project is made current and the shared iterator bound to its scene before the window is
    // built. The cell is selected last, after the first events have run, and is what the update
    // slots find.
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
        // The window goes while the scene still exists. The shared iterator and the
        // current-project pointer outlive this object, so both are cleared before the project is
        // destroyed.
        window.reset();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
    // The names of the window's update slots.
    std::vector<QByteArray> UpdateSlots() const
    {
        // Slots are found by signature, not by a list of names, so one added to the window joins
        // the pass by itself. Starting at methodOffset leaves out what CDopeSheetView inherits.
        // The type is compared as text, so the spelling has to match the meta-object's, without a
        // space before the star.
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
    // A direct connection runs the slot before invokeMethod returns; ui points to a local of the
    // caller, which a queued call would outlive. The lookup by name happens on every call, in both
    // benchmarks that use this, so it weighs on both sides of the ratio.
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
            // A fresh object for each slot, so no slot sees the state that the one before it set.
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
        // The renderer captures nothing and looks up the current project at each call; with no
        // project, or no scene of that id, it returns a null image.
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
        // The preview manager outlives this object. Its renderer and pictures are dropped here,
        // while the project, a member, still exists, and the next benchmark doesn't meet this
        // scene's pictures.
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
        // Frames kept from the last pass could be answered without rendering, so the cache is
        // emptied before each pass, outside the timing. The frame range includes both ends, hence
        // kFrames - 1.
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
    // Half of 1280 x 720, the size that eHalf stands for on the cache's side, so both benchmarks
    // fill 640 x 360 pixels per frame.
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
    // This project gets its settings but no scene is built for id 7. That is enough, because the
    // renderer installed below ignores id and frame and fills a gray picture of the size asked
    // for.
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
    // The last part of the key is 0 throughout, in the place of a picture size, so a lookup
    // searches a tree of 48 keys of three parts each.
    for (int frame = 0; frame < kPreviewFrames; ++frame)
        pictures[Key(scene, frame, 0)] = PreviewPicture();
    QMutex mutex;
    for (auto _ : state)
        for (int i = 0; i < kPreviewHits; ++i) {
            // The lock lasts to the end of the loop body, so the copy of the QPixmap is made under
            // it too. That copy is cheap, as QPixmap shares its data.
            QMutexLocker lock(&mutex);
            const auto found = pictures.find(Key(scene, i % kPreviewFrames, 0));
            benchmark::DoNotOptimize(found == pictures.end() ? QPixmap() : found->second);
        }
}
BENCHMARK(BM_MapFindUnderMutex)->Unit(benchmark::kMillisecond);


// The drawing view repainted with 20 pinned drawings of 200 strokes, ten
// under the current drawing and ten over it, washed as the light table
// draws them; beside the same 20 drawings drawn through their decorators,
// washed, on a software picture of the view's size. Goal: within 1.2x.
constexpr int kPinned = 20, kPinnedStrokes = 200, kViewWidth = 1280, kViewHeight = 720;

// Both light table benchmarks build all of this, though the second one draws without the view, so
// they have the same drawings and strokes before them. P0 to P19 are pinned; the element Current
// is not.
struct PinnedDrawings
{
    PinnedDrawings()
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        std::string description = "scene Main\nvector Current: A\n";
        for (int i = 0; i < kPinned; ++i)
            description += "vector P" + std::to_string(i) + ": A\n";
        project = SceneTests::BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
        // The fixed seed makes the strokes come out the same in each construction, so the two
        // benchmarks draw the same curves and the ratio compares like with like.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> at(-1500, 1500);
        for (int i = 0; i < kPinned; ++i) {
            AS_DrawingLevelObj* level = SceneTests::DrawingLevelNamed(*scene, ("P" + std::to_string(i)).c_str());
            AS_DopeSheetDrawingObj* drawing = level->GetDrawing(0u);
            auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
            GR_Layer* layer = vector ? vector->GetTopLayer() : nullptr;
            for (int s = 0; s < kPinnedStrokes && layer; ++s) {
                const GR_Point2d a(at(random), at(random)), b(at(random), at(random)), c(at(random), at(random));
                GR_StrokeData data;
                // The curve runs from a to c, and b only steers it. With a (0, 0), b (100, 200)
                // and c (300, 400) the control points are (50, 0) and (100, 300).
                data.Append(GR_Bezier2d(a, GR_Point2d((a.x + b.x) / 2, a.y), GR_Point2d(b.x, (b.y + c.y) / 2), c));
                data.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), 12.f, true));
                layer->Insert(data);
            }
            drawings.push_back(drawing);
            DS_StaticLightTableElement* pinned =
                table()->Add_Element(drawing,
                                     AS_DrawingKey(scene->GetId(), level->GetCommonLevelId(), drawing->GetDrawingId()),
                                     UT_String("P"), 0xffffffu, scene->GetPalList(), true);
            // Odd elements get 1 and even ones 0, which splits the 20 into two groups of ten.
            // Where Add_Element gave null nothing is set, and the count that BM_LightTableRepaint
            // checks is there to notice a missing element.
            if (pinned)
                pinned->SetOverlay(i % 2 ? 1u : 0u);
        }
        // Plain pointers, because the environment takes both over. The view gets its environment
        // before OnInitialUpdate, and its canvas the same 1280 x 720 that the other benchmark's
        // picture has.
        projection = new VL_DrawingView();
        view = new CDrawingView(nullptr, "DrawingView");
        environment = std::make_unique<CVNEditorEnvironment>(UT_String("Drawing View"), SmPtr<DT_DrawingToolManager>(),
                                                             projection, view);
        view->SetEnvironment(environment.get());
        view->GetCanvasWidget()->resize(kViewWidth, kViewHeight);
        view->OnInitialUpdate();
        // OnShowHideGrid toggles, so it is called only when the grid shows; otherwise it would
        // switch a hidden grid on. Grid lines would add to the painting time and count as ink.
        if (view->GetGridControl() && view->GetGridControl()->IsVisible())
            view->OnShowHideGrid();
    }
    ~PinnedDrawings()
    {
        // The light table is reached through a static call and outlives this object, so its
        // elements go first, while their drawings exist. The environment takes the view and the
        // projection with it, before the iterator is reset and the project destroyed.
        table()->RemoveAll();
        environment.reset();
        AS_GlobalCellIteratorObservable::GetInstance().ResetCompOrder();
        CAnimationSetObj::s_pAS = nullptr;
    }
    static DS_StaticLightTableControl* table() { return CDrawingView::GetStaticLightTableControl(); }
    // Pixels other than the page's of a picture.
    static int Inked(const QImage& image)
    {
        // The top left pixel stands for the page. The result is 0 only when the whole picture has
        // one colour, which is what the callers test for. If ink covers that corner, the pixels
        // that differ from the ink are counted instead, so a drawn picture still gives more than
        // 0.
        const QRgb paper = image.pixel(0, 0);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixel(x, y) != paper;
        return inked;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::vector<AS_DopeSheetDrawingObj*> drawings;
    // Both owned by the environment.
    VL_DrawingView* projection = nullptr;
    CDrawingView* view = nullptr;
    std::unique_ptr<CVNEditorEnvironment> environment;
};

void BM_LightTableRepaint(benchmark::State& state)
{
    PinnedDrawings pinned;
    if (pinned.table()->GetElements().size() != std::size_t(kPinned)) {
        state.SkipWithError("the drawings were not pinned");
        return;
    }
    // One paint outside the timing fills the software picture. It is checked for ink, and the
    // count goes into the counters, where it can be held against the other benchmark's.
    pinned.view->HandlePaintEvent();
    const QImage* picture = pinned.view->GetSoftwarePicture();
    const int inked = picture ? PinnedDrawings::Inked(*picture) : 0;
    if (inked == 0) {
        state.SkipWithError("the pinned drawings do not show");
        return;
    }
    state.counters["inked px"] = inked;
    for (auto _ : state)
        pinned.view->HandlePaintEvent();
}
// Iterations(5) also becomes part of the benchmark's name, as /iterations:5, and main's pairs must
// carry that suffix.
BENCHMARK(BM_LightTableRepaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PinnedDrawingsThroughTheirDecorators(benchmark::State& state)
{
    PinnedDrawings pinned;
    SR_BitMapCanvasQImage canvas;
    canvas.Create(kViewWidth, kViewHeight, 32);
    canvas.SetWindowPos(0, 0, kViewWidth, kViewHeight);
    canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    SR_BitMapRenderer renderer(true, true, false, false, true, true, false);
    CGraphicOps ops;
    ops.RendPart()->SetAdaptor(&renderer);
    ops.RendPart()->SetOfflineRendering(true);
    ops.SetWindowCoord(UT_Rect(0, 0, kViewWidth, kViewHeight));
    ops.AttachPalettes(pinned.scene->GetPalList(), pinned.scene->GetId());
    pinned.projection->SetAspectRatio(double(kViewWidth) / double(kViewHeight));
    GR_GraphicOpsWashColorTransform wash(0.7f);
    // Draws one whole picture. The binding ties ops to the canvas until the lambda returns, so it
    // comes before the projection is set up. When BeginDraw fails the picture is left as it was,
    // and after the first call the ink count then finds nothing.
    auto drawAll = [&] {
        GR_GraphicOpsCanvas binding(ops, &canvas);
        pinned.projection->SetupGraphicOps(ops, 0);
        ops.SetModelMatrix(VS_Matrix());
        if (!canvas.BeginDraw(false, true, false))
            return;
        renderer.StartNewImage();
        // One wash is set on ops for all the drawings, and a drawing without a decorator is passed
        // over. The earlier transform is put back after the loop, so ops keeps no pointer to wash
        // between pictures.
        GR_GraphicOpsColorTransform* previous = ops.SetColorTransform(&wash);
        for (AS_DopeSheetDrawingObj* drawing : pinned.drawings)
            if (GR_DrawingObjDecoratorBase* decorator =
                    GR_DrawingObjDecoratorFactory::GetDecorator(drawing->GetDrawingObj(), false))
                decorator->Draw(ops);
        ops.SetColorTransform(previous);
        renderer.FinishImage(nullptr);
        canvas.EndDraw(true);
    };
    // The first picture is drawn untimed and checked for ink, as in BM_LightTableRepaint, so a
    // loop that draws nothing can't pass for a fast one.
    drawAll();
    const int inked = canvas.GetImage() ? PinnedDrawings::Inked(*canvas.GetImage()) : 0;
    if (inked == 0) {
        state.SkipWithError("the drawings do not show");
        return;
    }
    state.counters["inked px"] = inked;
    for (auto _ : state)
        drawAll();
}
BENCHMARK(BM_PinnedDrawingsThroughTheirDecorators)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// In each pair the first name is the part under test and the second its peer. They are matched as
// text, so a change to a benchmark's name or its fixed iteration count has to be repeated here.
int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {{"BM_SheetCommandStates", "BM_EmptyUpdateSlots"},
                                {"BM_GeneratePreview48Frames", "BM_FrameRenderer48FramesAlone"},
                                {"BM_PreviewCacheHits", "BM_MapFindUnderMutex"},
                                {"BM_LightTableRepaint/iterations:5", "BM_PinnedDrawingsThroughTheirDecorators/iterations:5"}});
}
