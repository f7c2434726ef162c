// The big scene as animators make it (TestSupport/Scene/BigScene.h: 20
// drawing elements, 300 frames at 12 frames a second, about 37,000 strokes,
// cells and drawings copied), saved as a project and opened in the running
// program as a user opens one, then:
//  - BM_BigScene_Play: the playback control plays it through the Camera
//    View at the scene's rate, skip-frame off (every frame shown: the pass
//    must take the scene's own time) and on (no frame may be dropped).
//    Beside it in the same run, the same frames painted by the view in a
//    plain loop.
//  - BM_BigScene_View_Beside_Bare_Floor: a second of the scene at a time in
//    turn, the camera view repainting each frame with OpenGL frames, with
//    software frames, and the bare floor of the same triangles (one
//    glDrawArrays a canvas object, no blending, in a window of its own).
//  - BM_BigScene_Export_Memory: the resident memory before, during and
//    after a QuickTime export of the whole scene.
// Run under Xvfb with Mesa (bigscene.sh).
//   bench_big_scene --write-project=DIR   saves the project in DIR, to try
//                                         it in the program's window

#include "bench/BenchRatios.h"
#include "bench/BenchRounds.h"
#include "bench/GLTriangles.h"

#include "GUI/Application/CVNApplication.h"
#include "GUI/Application/CVNStartup.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CInteractivePlaybackControl.h"
#include "GUI/Views/CVNCanvasGL.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Desktop/PLD_Memory.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/Scene/BigScene.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

struct QuietBoxes : UT_MessageHandler
{
    int HandleMessage(MessageType, const UT_String&, const UT_String&, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        return 1;
    }
    int AskSaveChange(bool, const UT_String&, const UT_String&) override { return 2; }
};

QTemporaryDir& Stores()
{
    static QTemporaryDir folder;
    return folder;
}

// The application started once over the shipped resources and stores of
// the run's own.
MainApplication* StartedApp()
{
    static bool started = false;
    static PR_PreferenceAccess access;
    static QuietBoxes boxes;
    static UT_MsgHandlerSetter setter(&boxes);
    if (!started) {
        started = true;
        PLPR_Store::SetFoldersForTesting(Stores().filePath("user").toStdString(),
                                         Stores().filePath("system").toStdString());
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        CVNInstallConfigurations();
        CVNInstallResourceServices();
        MMX_BitmapSystemQT::Install();
        UT_PreferenceAccess::Install(&access);
        PR_Preferences::GetInstance()->StoreUserPref(UT_String("General"), UT_String("StartupBehavior"), 5);
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        GUT_AdvancedProgress::SetClosingDelay(0);
        MainApplication::Instance()->ManageStartup();
    }
    return MainApplication::Instance();
}

// The big scene saved as the project "Big Scene" in the folder; its path,
// invalid when it was not saved.
PL_FileSpec SaveBigScene(QString const& folder, SceneTests::BigScene* made = nullptr)
{
    StartedApp();
    const QString target = QDir(folder).filePath(QStringLiteral("Big Scene"));
    GUT_FileDialog::SetSaveAsScript(
        [target](const PL_FileSpec&, const UT_String&, const UT_String&) { return PL_FileSpec(UT_String(target)); });
    bool saved = false;
    {
        CVNDocument document(nullptr);
        document.InitDocument();
        CAnimationSetObj* set = document.GetAnimationSet();
        SceneTests::BigScene scene = SceneTests::BuildBigScene(*set, *set->GetCurrentDopeSheet());
        if (made)
            *made = scene;
        saved = document.saveAs();
    }
    GUT_FileDialog::SetSaveAsScript(nullptr);
    return saved ? PL_FileSpec(UT_String(target + QStringLiteral(".qvpd"))) : PL_FileSpec();
}

// The project saved once a run, and opened in the program with its Camera
// View on the screen drawing with OpenGL.
struct OpenBigScene
{
    MainApplication* app = nullptr;
    CSceneView* view = nullptr;
    CVNCanvasGL* host = nullptr;
    long long strokes = 0;

    explicit OpenBigScene(benchmark::State& state)
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            state.SkipWithError("needs X11 (run bigscene.sh)");
            return;
        }
        static QTemporaryDir folder;
        static SceneTests::BigScene made;
        static const PL_FileSpec project = SaveBigScene(folder.path(), &made);
        if (!project.IsValid()) {
            state.SkipWithError("the project was not saved");
            return;
        }
        strokes = made.strokes;
        app = StartedApp();
        app->fileOpen(project, false);
        if (!app->GetWorkingDocument()) {
            state.SkipWithError("the project did not open");
            return;
        }
        // The main window as a new user's account shows it on a screen of
        // 1600 x 1000, the Camera View's tab in front.
        if (QMainWindow* main = app->GetMainWindow()) {
            main->resize(1280, 800);
            main->show();
        }
        QCoreApplication::processEvents();
        CCanvasView::TakeOpenGLNow();
        if (QUI_Window* window = app->GetLayoutManager()->GetWindow(3))
            window->BringToFront();
        QCoreApplication::processEvents();
        view = app->GetCameraEnvironment() ? dynamic_cast<CSceneView*>(app->GetCameraEnvironment()->GetCanvasView())
                                           : nullptr;
        host = view ? qobject_cast<CVNCanvasGL*>(view->GetCanvasWidget()) : nullptr;
        if (!host) {
            state.SkipWithError("the camera view draws without OpenGL");
            return;
        }
        host->window()->show();
        for (int wait = 0; wait < 100 && !host->testAttribute(Qt::WA_Mapped); ++wait)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The views' docks at the size they have in that account's window
        // (the canvas about 924 x 450).
        for (QWidget* w = host; w; w = w->parentWidget())
            if (auto* dock = qobject_cast<QDockWidget*>(w))
                if (auto* main = qobject_cast<QMainWindow*>(dock->parentWidget())) {
                    main->resizeDocks({dock}, {1100}, Qt::Horizontal);
                    main->resizeDocks({dock}, {560}, Qt::Vertical);
                    QCoreApplication::processEvents();
                    break;
                }
        state.counters["strokes"] = double(strokes);
    }
    ~OpenBigScene()
    {
        if (!app || !app->GetWorkingDocument())
            return;
        app->StopPlayback();
        QuietBoxes discard;
        UT_MsgHandlerSetter setter(&discard);
        app->CloseWorkingDoc(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool Ready() const { return host != nullptr; }
    CAnimationSetObj* Project() const { return app->GetWorkingDocument()->GetAnimationSet(); }
    int Frames() const { return Project()->GetCurrentDopeSheet()->GetDSMaxRange() + 1; }
    // The frame made current, and the view painted and swapped.
    void Show(int frame)
    {
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(frame);
        view->InvalidateCanvas();
        host->updateGL();
        glFinish();
    }
};

// The preferences' "Camera View frames" while it lives; the one start-up
// read back after.
struct FramesChoice
{
    explicit FramesChoice(int choice)
        : kept(PR_Preferences::GetInstance()->cameraViewFrames)
    {
        PR_Preferences::GetInstance()->cameraViewFrames = choice;
    }
    ~FramesChoice() { PR_Preferences::GetInstance()->cameraViewFrames = kept; }
    void Set(int choice) const { PR_Preferences::GetInstance()->cameraViewFrames = choice; }
    int kept;
};

// Hears each frame that playback shows.
struct PlaybackFrames : AS_CellIteratorObserverInterface
{
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override
    {
        if (data.state != AS_CellIteratorObserverData::ePlaybackFrameAdvanced)
            return;
        ++shown;
        frames.insert(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame());
    }
    int shown = 0;
    std::set<int> frames;
};

// Plays the whole scene once at its rate, skip-frame off or on. Goals: off,
// the pass within 1.03 x the scene's own length; on, no frame dropped.
void BM_BigScene_Play(benchmark::State& state)
{
    const bool skip = state.range(0) != 0;
    OpenBigScene open(state);
    if (!open.Ready())
        return;
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const FramesChoice choice(int(state.range(1)));
    const int frames = open.Frames();
    const int rate = open.Project()->GetFrameRate();
    // The peer: the same frames painted in a plain loop, each once.
    const auto plainStart = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame)
        open.Show(frame);
    const double repaintMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - plainStart).count() / frames;

    CInteractivePlaybackControl* control = open.app->GetPlaybackControl();
    if (!control) {
        state.SkipWithError("no playback control");
        return;
    }
    control->OnCurrentFPS();
    if (control->IsSkippingFrames() != skip)
        control->OnSkipFrame();
    PlaybackFrames heard;
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.AddObserver(&heard);
    double wall = 0;
    int passes = 0, distinct = 0, shown = 0;
    for (auto _ : state) {
        heard.shown = 0;
        heard.frames.clear();
        cells.SetCurrentFrame(0);
        const auto start = std::chrono::steady_clock::now();
        control->OnPlay();
        while (control->IsPlaying())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        distinct += int(heard.frames.size());
        shown += heard.shown;
        ++passes;
    }
    cells.RemoveObserver(&heard);
    if (control->IsSkippingFrames())
        control->OnSkipFrame();
    if (passes == 0 || wall <= 0)
        return;
    const double passMs = 1000.0 * wall / passes;
    const double sceneMs = 1000.0 * frames / rate;
    const double dropped = double(passes * frames - distinct) / passes;
    state.counters["rate"] = rate;
    state.counters["frames"] = frames;
    state.counters["pass_ms"] = passMs;
    state.counters["scene_ms"] = sceneMs;
    state.counters["shown_fps"] = distinct / wall;
    state.counters["dropped"] = dropped;
    // Paints heard a pass beside its frames: more paints than frames is wasted work.
    state.counters["paints"] = double(shown) / passes;
    state.counters["repaint_ms"] = repaintMs;
    state.counters["goal_met"] = (skip ? dropped == 0 : passMs <= 1.03 * sceneMs) ? 1 : 0;
    state.counters["view_w"] = open.host->width();
    state.counters["view_h"] = open.host->height();
    if (QMainWindow* main = open.app->GetMainWindow()) {
        state.counters["window_w"] = main->width();
        state.counters["window_h"] = main->height();
    }
    // The way the view drew the last frame of the pass, and start-up's choice.
    state.counters["software_frames"] = open.view->DrewInSoftware() ? 1 : 0;
    state.counters["probe_chose_software"] = preferences->CameraViewInSoftware() ? 1 : 0;
    state.counters["probe_opengl_ms"] = preferences->measuredOpenGLFrameMs;
    state.counters["probe_software_ms"] = preferences->measuredSoftwareFrameMs;
}
// frames: the preferences' "Camera View frames", as start-up measured
// (0), OpenGL (1) or software (2).
BENCHMARK(BM_BigScene_Play)
    ->ArgNames({"skip", "frames"})
    ->ArgsProduct({{0, 1}, {PR_Preferences::eFastestFrames, PR_Preferences::eOpenGLFrames,
                            PR_Preferences::eSoftwareFrames}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Each frame's triangles as the views' adaptor draws them into an OpenGL
// canvas of the view's size through the scene camera.
struct FrameTriangles
{
    std::unique_ptr<QGLWidget> window;
    bench_gl::TriangleTakingCanvas canvas;
    VS_FrameRenderer renderer;

    FrameTriangles(benchmark::State& state, CDopeSheetObj* scene, int width, int height)
        : window(bench_gl::MakeGLWindow(state, width, height))
    {
        if (!window)
            return;
        canvas.Create(PL_Window(window.get()));
        renderer.Setup(true, unsigned(width), unsigned(height), &canvas, nullptr, GR_InstallDefaultRenderer(), 32);
        renderer.GetGraphicOps()->RendPart()->SetOfflineRendering(false);
        renderer.SetRenderScene(scene);
    }
    bool Ready() const { return window != nullptr; }
    // The frame's floor, made in the floor's window.
    std::unique_ptr<bench_gl::BareFloor> Take(int frame, QGLWidget& floorWindow)
    {
        canvas.vertices.clear();
        canvas.colors.clear();
        canvas.groups.clear();
        canvas.taking = true;
        renderer.Render(frame, nullptr, nullptr);
        canvas.Current();
        glFinish();
        canvas.taking = false;
        triangles += double(canvas.vertices.size() / 3);
        floorWindow.makeCurrent();
        return std::make_unique<bench_gl::BareFloor>(canvas.vertices, canvas.colors, canvas.groups);
    }
    double triangles = 0;
};

// Frame by frame over the whole scene, in rounds of a second of it (12
// frames), three sides in turn, the order turning each round: the camera
// view repainting each frame with OpenGL frames, the same with software
// frames, and the bare floor of each frame's triangles (one glDrawArrays a
// canvas object, no blending, in a window of its own at the view's size).
// Medians over the rounds of the milliseconds a frame, and of the per-round
// ratios. Goal: the OpenGL view within 1.1 x the floor.
void BM_BigScene_View_Beside_Bare_Floor(benchmark::State& state)
{
    OpenBigScene open(state);
    if (!open.Ready())
        return;
    const int width = open.host->width(), height = open.host->height();
    FrameTriangles taking(state, open.Project()->GetCurrentDopeSheet(), width, height);
    std::unique_ptr<QGLWidget> floorWindow = bench_gl::MakeGLWindow(state, width, height);
    if (!taking.Ready() || !floorWindow)
        return;
    const FramesChoice choice(PR_Preferences::eOpenGLFrames);
    const int frames = open.Frames();
    constexpr int kTurn = 12;
    // Every frame once: the canvas objects are cached, as when a shot
    // plays again.
    for (int frame = 0; frame < frames; ++frame)
        open.Show(frame);
    std::vector<double> gl, software, floor;
    int rounds = 0;
    for (auto _ : state) {
        for (int first = 0; first + kTurn <= frames; first += kTurn, ++rounds) {
            std::vector<std::unique_ptr<bench_gl::BareFloor>> floors;
            for (int k = 0; k < kTurn; ++k)
                floors.push_back(taking.Take(first + k, *floorWindow));
            const std::vector<std::function<void()>> sides = {
                [&] {
                    choice.Set(PR_Preferences::eOpenGLFrames);
                    for (int k = 0; k < kTurn; ++k)
                        open.Show(first + k);
                },
                [&] {
                    choice.Set(PR_Preferences::eSoftwareFrames);
                    for (int k = 0; k < kTurn; ++k)
                        open.Show(first + k);
                },
                [&] {
                    for (auto const& f : floors)
                        f->Draw(*floorWindow, width, height);
                }};
            std::vector<std::function<void()>> turned;
            for (std::size_t k = 0; k < sides.size(); ++k)
                turned.push_back(sides[(std::size_t(rounds) + k) % sides.size()]);
            std::vector<bench_rounds::Times> times = bench_rounds::Interleave(turned, 1);
            std::vector<bench_rounds::Times> bySide(sides.size());
            for (std::size_t k = 0; k < sides.size(); ++k)
                bySide[(std::size_t(rounds) + k) % sides.size()] = times[k];
            gl.push_back(bySide[0].wall[0] / kTurn);
            software.push_back(bySide[1].wall[0] / kTurn);
            floor.push_back(bySide[2].wall[0] / kTurn);
        }
    }
    using bench_rounds::Median;
    using bench_rounds::MedianRatio;
    state.counters["rounds"] = rounds;
    state.counters["view_w"] = width;
    state.counters["view_h"] = height;
    state.counters["triangles"] = rounds > 0 ? taking.triangles / (rounds * kTurn) : 0;
    state.counters["opengl_ms"] = Median(gl);
    state.counters["software_ms"] = Median(software);
    state.counters["floor_ms"] = Median(floor);
    state.counters["opengl_over_floor"] = MedianRatio(gl, floor);
    state.counters["software_over_floor"] = MedianRatio(software, floor);
    state.counters["software_over_opengl"] = MedianRatio(software, gl);
    state.counters["scene_frame_ms"] = 1000.0 / open.Project()->GetFrameRate();
}
BENCHMARK(BM_BigScene_View_Beside_Bare_Floor)->Unit(benchmark::kMillisecond)->Iterations(1);

// The process's resident memory in megabytes.
double ResidentMb()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The whole scene exported as a QuickTime movie with the default settings,
// as File > Export Movie does; the resident memory before the export, its
// peak during it (sampled every 20 ms) and after it has ended. Goal: after
// within 1.15 x before (the frame buffers and caches of the export given
// back).
void BM_BigScene_Export_Memory(benchmark::State& state)
{
    OpenBigScene open(state);
    if (!open.Ready())
        return;
    QTemporaryDir folder;
    const PL_FileSpec file(UT_String(folder.filePath(QStringLiteral("big.mov"))));
    AS_SceneExportIterator frames;
    frames.InitIterator(open.Project(), AS_SceneExportIterator::eWholeProject);
    double before = 0, peak = 0, after = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        before = ResidentMb();
        std::atomic<bool> running{true};
        std::atomic<double> highest{before};
        std::thread sampler([&] {
            while (running.load()) {
                const double now = ResidentMb();
                if (now > highest.load())
                    highest.store(now);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        {
            EX_QuickTimeExporter exporter;
            const int option = 0;
            if (!exporter.PrepareExport(EX_QuickTimeExporter::kMovieFormat, file, frames, nullptr, 0, nullptr, 0,
                                        EX_ExporterBase::eDefaultVideo)
                || !exporter.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo))
                state.SkipWithError(exporter.Report().c_str());
        }
        running.store(false);
        sampler.join();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        peak = highest.load();
        after = ResidentMb();
    }
    state.counters["frames"] = frames.GetTotalNbOfFrames();
    state.counters["rss_before_mb"] = before;
    state.counters["rss_peak_mb"] = peak;
    state.counters["rss_after_mb"] = after;
    state.counters["after_over_before"] = before > 0 ? after / before : 0.0;
    state.counters["goal_met"] = after <= 1.15 * before ? 1 : 0;
}
BENCHMARK(BM_BigScene_Export_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it up.
    PLD_Memory::KeepFreedHeap();
    QStandardPaths::setTestModeEnabled(true);
    // The application object reads its locale file as it is made.
    setenv("CELVANE_RESOURCES", CVN_SOURCE_ROOT "/Resources", 1);
    constexpr char kWrite[] = "--write-project=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kWrite, sizeof kWrite - 1) == 0) {
            if (!std::getenv("QT_QPA_PLATFORM"))
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
            int one = 1;
            CVNApplication application(one, argv);
            SceneTests::BigScene made;
            const PL_FileSpec saved = SaveBigScene(QString::fromLocal8Bit(argv[i] + sizeof kWrite - 1), &made);
            if (!saved.IsValid()) {
                std::fprintf(stderr, "the project was not saved\n");
                return 1;
            }
            std::printf("%s: %zu levels, %zu drawings, %lld strokes\n", saved.GetFilePath().utf8().c_str(),
                        made.levels.size(), made.drawings.size(), made.strokes);
            return 0;
        }
    int count = argc;
    return BenchMainWithRatios<CVNApplication>(count, argv, {});
}
