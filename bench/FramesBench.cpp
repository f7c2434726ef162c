// Storyline frames composed in software beside QPainter, the OpenGL
// canvas's cached vertex buffers beside a bare glDrawArrays loop, and the
// animated 20-layer scene (and a sparse one of a region and a stroke a
// layer) rendered in software for export; the 20-layer scene drawn into the
// OpenGL canvas too (built anew, replayed from its vertex buffers over 48
// frames, and its triangles drawn one call a buffer as the floor). The
// software frames' peer is an external renderer timed by frames.sh over the
// same layers, which bench_frames --write-scene=DIR writes as DIR/scene.sif
// and DIR/sparse.sif (with our first and last frames as PNG files to
// compare by eye).

#include "bench/BenchRatios.h"
#include "bench/BenchRounds.h"
#include "bench/GLTriangles.h"
#include "bench/SceneFrameLayers.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CInteractivePlaybackControl.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNCanvasGL.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Views/CVNFramesProbe.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"

#include "Service/Canvas/OpenGL/VS_CanvasGL.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BandPool.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_OptimizedCanvasObj.h"
#include "Service/Canvas/VS_ShaderOperations.h"
#include "Service/Color/CM_ColorCanvasObjRegisterImplementation.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Compositing/TransitionHelperFactory1.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QGLWidget>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using bench_gl::MakeGLWindow;
using bench_gl::TriangleTakingCanvas;

constexpr unsigned kW = 1280, kH = 720;

struct Sides
{
    SR_BitMapCanvasQImage main, a, b, cutter;
    Sides()
    {
        for (SR_BitMapCanvasQImage* canvas : {&main, &a, &b, &cutter}) {
            canvas->Create(kW, kH, 32);
            canvas->SetWindowPos(0, 0, kW, kH);
        }
        a.GetImage()->fill(QColor(200, 40, 0));
        b.GetImage()->fill(QColor(0, 60, 220));
    }
};

std::vector<GR_BezierPath2d> CheckerCells()
{
    static CAnimationSetObj project;
    project.SettingsChanged(24, int(kW), int(kH));
    CAnimationSetObj* previous = CAnimationSetObj::s_pAS;
    CAnimationSetObj::s_pAS = &project;
    TransitionHelper helper;
    helper.m_side = TransitionHelper::eSideB;
    helper.m_transitionData.m_type = AS_SceneTransition::eChecker;
    helper.m_progress = 0.5f;
    helper.m_renderingCase = AS_SceneTransitionRenderingInfo::eTwoScenes;
    CGraphicOps ops;
    std::vector<GR_BezierPath2d> paths;
    helper.prepareForStencilList(ops, paths);
    CAnimationSetObj::s_pAS = previous;
    return paths;
}

void BM_Storyline_CrossDissolve(benchmark::State& state)
{
    Sides sides;
    for (auto _ : state)
        benchmark::DoNotOptimize(VS_FrameRenderer::Mix(sides.main, sides.a, &sides.b, nullptr, 0.5f, nullptr, kW, kH));
}
BENCHMARK(BM_Storyline_CrossDissolve)->Unit(benchmark::kMillisecond);

void BM_Storyline_CrossDissolve_QPainter(benchmark::State& state)
{
    Sides sides;
    for (auto _ : state) {
        QPainter painter(sides.main.GetImage());
        painter.drawImage(0, 0, *sides.a.GetImage());
        painter.setOpacity(0.5);
        painter.drawImage(0, 0, *sides.b.GetImage());
    }
}
BENCHMARK(BM_Storyline_CrossDissolve_QPainter)->Unit(benchmark::kMillisecond);

void BM_Storyline_Checker(benchmark::State& state)
{
    Sides sides;
    const std::vector<GR_BezierPath2d> cells = CheckerCells();
    for (auto _ : state) {
        VS_FrameRenderer::PaintStencil(*sides.cutter.GetImage(), cells);
        benchmark::DoNotOptimize(
            VS_FrameRenderer::Mix(sides.main, sides.a, &sides.b, nullptr, 0.0f, &sides.cutter, kW, kH));
    }
    state.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_Storyline_Checker)->Unit(benchmark::kMillisecond);

void BM_Storyline_Checker_QPainter(benchmark::State& state)
{
    Sides sides;
    QPainterPath clip;
    for (GR_BezierPath2d const& cell : CheckerCells()) {
        QPolygonF polygon;
        for (std::size_t i = 0; i < cell.GetPointCount(); ++i)
            polygon << QPointF((cell.GetPoint(i).x + 1) * kW * 0.5, (1 - cell.GetPoint(i).y) * kH * 0.5);
        clip.addPolygon(polygon);
    }
    for (auto _ : state) {
        QPainter painter(sides.main.GetImage());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(0, 0, *sides.a.GetImage());
        painter.setClipPath(clip);
        painter.drawImage(0, 0, *sides.b.GetImage());
    }
}
BENCHMARK(BM_Storyline_Checker_QPainter)->Unit(benchmark::kMillisecond);

// The wall time of every frame drawn, for the frame rate and the worst
// frame of the run.
class FrameClock
{
public:
    void Start() { m_start = std::chrono::steady_clock::now(); }
    void Stop()
    {
        m_frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count());
    }
    void Report(benchmark::State& state) const
    {
        if (m_frames.empty())
            return;
        double total = 0;
        for (double f : m_frames)
            total += f;
        state.counters["fps"] = double(m_frames.size()) / total;
        state.counters["worst_ms"] = *std::max_element(m_frames.begin(), m_frames.end()) * 1e3;
    }

private:
    std::chrono::steady_clock::time_point m_start;
    std::vector<double> m_frames;
};

// A run of consecutive frames, as a shot plays.
constexpr int kPlayedFrames = 48;

// The floor: the triangles (in device coordinates), each group of them in
// buffers of its own, drawn with one glDrawArrays a buffer and frame.
void DrawArraysLoop(benchmark::State& state, QGLWidget& widget, std::vector<VS_Vector> const& vertices,
                    std::vector<VS_RGBA> const& colors, std::vector<std::size_t> groups = {0})
{
    VS_FrameworkGL::Functions const& gl = VS_FrameworkGL::GetInstance()->GetFunctions();
    widget.makeCurrent();
    groups.push_back(vertices.size());
    struct Group
    {
        GLuint buffers[2];
        GLsizei count;
    };
    std::vector<Group> uploaded;
    for (std::size_t g = 0; g + 1 < groups.size(); ++g) {
        const std::size_t first = groups[g], count = groups[g + 1] - first;
        if (count < 3)
            continue;
        Group group{{0, 0}, GLsizei(count)};
        gl.genBuffers(2, group.buffers);
        gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[0]);
        gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * 12), vertices.data() + first, GL_STATIC_DRAW);
        gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[1]);
        gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * 4), colors.data() + first, GL_STATIC_DRAW);
        uploaded.push_back(group);
    }
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    FrameClock clock;
    for (auto _ : state) {
        clock.Start();
        glClear(GL_COLOR_BUFFER_BIT);
        for (Group const& group : uploaded) {
            gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[0]);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[1]);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
            glDrawArrays(GL_TRIANGLES, 0, group.count);
        }
        glFinish();
        clock.Stop();
    }
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    for (Group& group : uploaded)
        gl.deleteBuffers(2, group.buffers);
    clock.Report(state);
    state.counters["triangles"] = double(vertices.size() / 3);
    state.counters["buffers"] = double(uploaded.size());
}

// The OpenGL pair: 20,000 small triangles over the window.
struct GLScene
{
    std::unique_ptr<QGLWidget> widget;
    std::unique_ptr<VS_CanvasGLQt> canvas;
    std::vector<VS_Vector> vertices;
    std::vector<VS_RGBA> colors;

    bool Make(benchmark::State& state)
    {
        widget = MakeGLWindow(state);
        if (!widget)
            return false;
        canvas.reset(static_cast<VS_CanvasGLQt*>(VS_CanvasGL::CreateCanvas()));
        canvas->Create(PL_Window(widget.get()));
        canvas->SetWindowPos(0, 0, kW, kH);
        // Small triangles scattered over the window, as a drawing's are.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> at(-1.0f, 1.0f), offset(-0.02f, 0.02f);
        for (int k = 0; k < 20000; ++k) {
            const float x = at(random), y = at(random);
            for (int corner = 0; corner < 3; ++corner) {
                vertices.emplace_back(x + offset(random), y + offset(random), 0.0f);
                colors.emplace_back(std::uint8_t(k), std::uint8_t(k >> 3), 200, 255);
            }
        }
        return true;
    }
};

void BM_GL_CachedVertexBuffers(benchmark::State& state)
{
    GLScene scene;
    if (!scene.Make(state))
        return;
    for (auto _ : state) {
        scene.canvas->BeginDraw(true, true, false);
        scene.canvas->setVBOArrays(900, unsigned(scene.vertices.size()), scene.vertices.data(), scene.colors.data(),
                                   nullptr);
        scene.canvas->RenderVertices(VS_CanvasObjBuilder::kTriangleList, unsigned(scene.vertices.size()), 0, nullptr,
                                     nullptr);
        scene.canvas->clearVBOArrays();
        glFinish();
        scene.canvas->EndDraw(false);
    }
}
BENCHMARK(BM_GL_CachedVertexBuffers)->Unit(benchmark::kMillisecond);

void BM_GL_BareDrawArrays(benchmark::State& state)
{
    GLScene scene;
    if (scene.Make(state))
        DrawArraysLoop(state, *scene.widget, scene.vertices, scene.colors);
}
BENCHMARK(BM_GL_BareDrawArrays)->Unit(benchmark::kMillisecond);

// The software renderer, counting what it is given to draw.
class CountingBitMapRenderer : public SR_BitMapRenderer
{
public:
    using SR_BitMapRenderer::SR_BitMapRenderer;
    // The wall time from an image's start to its finish: the scene walked
    // on the calling thread, which no band thread takes from it.
    void StartNewImage() override
    {
        started = std::chrono::steady_clock::now();
        SR_BitMapRenderer::StartNewImage();
    }
    bool FinishImage(UT_Progress* progress) override
    {
        walkMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        return SR_BitMapRenderer::FinishImage(progress);
    }
    void DrawVector(CGraphicOps& ops, GR_Layer const* layer) override
    {
        if (layer) {
            ++layers;
            strokes += layer->GetStrokeCount();
            for (GR_Contour const* c = layer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
                regions += !c->IsOutlineContour() && c->GetInsideColor();
        }
        SR_BitMapRenderer::DrawVector(ops, layer);
    }
    double layers = 0, strokes = 0, regions = 0;
    std::chrono::steady_clock::time_point started;
    double walkMs = 0;

    void Report(benchmark::State& state) const
    {
        for (auto [name, value] : {std::pair{"layers", layers}, {"strokes", strokes}, {"regions", regions}})
            state.counters[name] = benchmark::Counter(value, benchmark::Counter::kAvgIterations);
        state.counters["animated"] = SceneFrame::kAnimatedParameters;
    }
};

// The scene frame as the movie exporter renders it: scene mode through the
// scene camera, the software renderer with the export switches.
struct SceneFrameRender
{
    SceneFrame::Project project;
    SR_BitMapCanvasQImage canvas;
    CountingBitMapRenderer adaptor{true, true, true, true, true, true, false};
    VS_FrameRenderer renderer;

    explicit SceneFrameRender(SceneFrame::Shape shape = SceneFrame::Shape(), int frames = SceneFrame::kFrames)
    {
        SceneFrame::Build(project, SceneFrame::MakeLayers(shape), frames);
        CAnimationSetObj::s_pAS = project.project.get();
        renderer.Setup(true, SceneFrame::kWidth, SceneFrame::kHeight, &canvas, nullptr, &adaptor, 32);
        renderer.SetRenderScene(project.scene);
    }
    ~SceneFrameRender() { CAnimationSetObj::s_pAS = nullptr; }
};

void BM_Scene_Frame_20_Layers(benchmark::State& state)
{
    SceneFrameRender render;
    int frame = 0;
    for (auto _ : state) {
        if (!render.renderer.Render(frame, nullptr, nullptr)) {
            state.SkipWithError("the frame did not render");
            return;
        }
        frame = (frame + 1) % SceneFrame::kFrames;
    }
    render.adaptor.Report(state);
}
BENCHMARK(BM_Scene_Frame_20_Layers)->Unit(benchmark::kMillisecond)->MinTime(4.0);

// A 16-bit digest of a picture (exact as a counter): the frame must be the
// same on any number of threads.
double FrameDigest(QImage const& image)
{
    std::uint32_t h = 2166136261u;
    const int bytes = image.width() * 4;
    for (int y = 0; y < image.height(); ++y) {
        const unsigned char* p = image.constScanLine(y);
        for (int i = 0; i < bytes; ++i)
            h = (h ^ p[i]) * 16777619u;
    }
    return double((h ^ (h >> 16)) & 0xffffu);
}

// The 20-layer frame with its rows cut in bands over n threads (the
// machine's processors for the last), each reporting the digests of its
// first and last frames. The CPU time is the calling thread's alone: the
// wall time is the figure.
void BM_Scene_Frame_20_Layers_Threads(benchmark::State& state)
{
    const int threads = int(state.range(0));
    SR_BandPool::Instance().SetThreads(threads);
    SceneFrameRender render;
    int frame = 0;
    auto processCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    };
    auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    };
    const double cpuBefore = processCpu(), ownBefore = threadCpu();
    render.adaptor.walkMs = 0;
    for (auto _ : state) {
        if (!render.renderer.Render(frame, nullptr, nullptr)) {
            state.SkipWithError("the frame did not render");
            break;
        }
        frame = (frame + 1) % SceneFrame::kFrames;
    }
    // The CPU time of every thread a frame, beside the wall time: what the
    // bands cost in all, whatever else the machine runs. The calling
    // thread's own share holds the scene's walk (its shapes are made on the
    // band threads meanwhile), which no band thread can take from it, and
    // walk_ms is that walk's wall time: with the all-thread figure, it
    // bounds the speed-up with a free core for every thread.
    const double frames = double(std::max<std::int64_t>(state.iterations(), 1));
    const double all = (processCpu() - cpuBefore) / frames, own = (threadCpu() - ownBefore) / frames;
    state.counters["all_threads_cpu_ms"] = benchmark::Counter(all);
    state.counters["calling_thread_cpu_ms"] = benchmark::Counter(own);
    state.counters["walk_ms"] = benchmark::Counter(render.adaptor.walkMs / frames);
    for (const int shown : {0, SceneFrame::kFrames - 1}) {
        render.renderer.Render(shown, nullptr, nullptr);
        state.counters[shown == 0 ? "digest_first" : "digest_last"] = FrameDigest(*render.canvas.GetImage());
    }
    state.counters["threads"] = threads;
    SR_BandPool::Instance().SetThreads(0);
}
BENCHMARK(BM_Scene_Frame_20_Layers_Threads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(SR_BandPool::MachineThreads());

// One thread against n (8 unless told) on the same frames in interleaved
// rounds, the order turning each round: eight frames a turn, each side's
// wall time a round, and the median of the per-round speed-ups, with the
// scene walk's own wall time on n threads (StartNewImage to FinishImage on
// the calling thread). Goal: at least 3.5 on 8 threads, the digests the
// same on both.
void BM_Scene_Frame_20_Layers_Threads_Rounds(benchmark::State& state)
{
    const int threads = int(state.range(0));
    SceneFrameRender render;
    constexpr int kTurn = 8;
    int frame = 0;
    double walk = 0, walked = 0;
    auto turn = [&](int n) {
        return [&, n] {
            SR_BandPool::Instance().SetThreads(n);
            for (int k = 0; k < kTurn; ++k, frame = (frame + 1) % SceneFrame::kFrames) {
                render.adaptor.walkMs = 0;
                render.renderer.Render(frame, nullptr, nullptr);
                if (n != 1) {
                    walk += render.adaptor.walkMs;
                    ++walked;
                }
            }
        };
    };
    std::vector<bench_rounds::Times> times;
    for (auto _ : state)
        times = bench_rounds::Interleave({turn(1), turn(threads)}, int(state.range(1)));
    SR_BandPool::Instance().SetThreads(0);
    if (times.size() != 2)
        return;
    state.counters["speedup"] = bench_rounds::MedianRatio(times[0].wall, times[1].wall);
    state.counters["one_thread_ms"] = bench_rounds::Median(times[0].wall) / kTurn;
    state.counters["threads_ms"] = bench_rounds::Median(times[1].wall) / kTurn;
    state.counters["walk_ms"] = walked > 0 ? walk / walked : 0;
    state.counters["threads"] = threads;
    for (const int shown : {0, SceneFrame::kFrames - 1})
        for (const int n : {1, threads}) {
            SR_BandPool::Instance().SetThreads(n);
            render.renderer.Render(shown, nullptr, nullptr);
            state.counters[std::string(shown == 0 ? "digest_first" : "digest_last") + (n == 1 ? "_1" : "_n")] =
                FrameDigest(*render.canvas.GetImage());
        }
    SR_BandPool::Instance().SetThreads(0);
}
BENCHMARK(BM_Scene_Frame_20_Layers_Threads_Rounds)
    ->ArgNames({"threads", "rounds"})
    ->Args({8, 12})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_Scene_Frame_20_Sparse_Layers(benchmark::State& state)
{
    SceneFrameRender render(SceneFrame::kSparse);
    int frame = 0;
    for (auto _ : state) {
        if (!render.renderer.Render(frame, nullptr, nullptr)) {
            state.SkipWithError("the frame did not render");
            return;
        }
        frame = (frame + 1) % SceneFrame::kFrames;
    }
    render.adaptor.Report(state);
}
// The sparse scene over more and more levels: the cost follows the pixels
// drawn, not the levels times the canvas.
void BM_Scene_Frame_Sparse_Levels(benchmark::State& state)
{
    SceneFrame::Shape shape = SceneFrame::kSparse;
    shape.layers = int(state.range(0));
    SceneFrameRender render(shape);
    int frame = 0;
    for (auto _ : state) {
        if (!render.renderer.Render(frame, nullptr, nullptr)) {
            state.SkipWithError("the frame did not render");
            return;
        }
        frame = (frame + 1) % SceneFrame::kFrames;
    }
    render.adaptor.Report(state);
}
BENCHMARK(BM_Scene_Frame_Sparse_Levels)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(5)->Arg(10)->Arg(20)->Arg(40);

BENCHMARK(BM_Scene_Frame_20_Sparse_Layers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The scene frame drawn into the OpenGL canvas by the views' adaptor
// (retained canvas objects), under Xvfb and llvmpipe.
struct GLSceneFrame
{
    SceneFrame::Project project;
    std::unique_ptr<QGLWidget> widget;
    std::unique_ptr<TriangleTakingCanvas> canvas;
    VS_FrameRenderer renderer;

    bool Make(benchmark::State& state)
    {
        widget = MakeGLWindow(state);
        if (!widget)
            return false;
        canvas = std::make_unique<TriangleTakingCanvas>();
        canvas->Create(PL_Window(widget.get()));
        SceneFrame::Build(project, SceneFrame::MakeLayers());
        CAnimationSetObj::s_pAS = project.project.get();
        // The views' adaptor, drawing as a view does: from the drawings'
        // cached canvas objects.
        renderer.Setup(true, kW, kH, canvas.get(), nullptr, GR_InstallDefaultRenderer(), 32);
        renderer.GetGraphicOps()->RendPart()->SetOfflineRendering(false);
        renderer.SetRenderScene(project.scene);
        return true;
    }
    ~GLSceneFrame() { CAnimationSetObj::s_pAS = nullptr; }
    // The views' adaptor reports no image, so the result is not looked at.
    void Draw(int frame)
    {
        renderer.Render(frame % SceneFrame::kFrames, nullptr, nullptr);
        canvas->Current();
        glFinish();
    }
    // Every canvas object of the frame goes: the next frame builds them all.
    void ForgetCanvasObjects()
    {
        for (GR_VectorDrawingObj* drawing : project.drawings) {
            SmPtr<VS_Shader> none;
            drawing->setOptimizedShader(none);
            for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
                if (GR_Layer const* layer = node->GetLayer())
                    VS_CanvasObjManager::Instance()->DestroyAllCanvasObj(layer->GetCanvasObjId());
        }
    }
    // The frame on the screen, as the software canvas holds its pixels.
    QImage Grab()
    {
        canvas->Current();
        QImage image(int(kW), int(kH), QImage::Format_ARGB32);
        glReadBuffer(GL_FRONT);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, GLsizei(kW), GLsizei(kH), GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
        return image.mirrored();
    }
    // Draws the frame (0 unless given), taking its triangles; false when it
    // drew none.
    bool TakeTriangles(benchmark::State& state, int frame = 0)
    {
        canvas->vertices.clear();
        canvas->colors.clear();
        canvas->groups.clear();
        canvas->taking = true;
        Draw(frame);
        canvas->taking = false;
        if (canvas->vertices.empty()) {
            state.SkipWithError("the frame drew no triangles");
            return false;
        }
        // Every level has gradient fills: none looked up means they drew in
        // their vertex colour.
        if (canvas->lookups == 0) {
            state.SkipWithError("the frame's gradients made no lookup texture");
            return false;
        }
        return true;
    }
};

void BM_GL_Scene_Frame_First_Build(benchmark::State& state)
{
    GLSceneFrame scene;
    if (!scene.Make(state))
        return;
    int frame = 0;
    const unsigned uploads = VS_CanvasGLQt::UploadCount();
    for (auto _ : state) {
        scene.ForgetCanvasObjects();
        scene.Draw(frame++);
    }
    state.counters["uploads"] =
        benchmark::Counter(double(VS_CanvasGLQt::UploadCount() - uploads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GL_Scene_Frame_First_Build)->Unit(benchmark::kMillisecond);

// Mean difference of the red, green and blue channels, in 1/255.
double MeanDifference(QImage const& a, QImage const& b)
{
    if (a.size() != b.size() || a.isNull())
        return -1;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        auto const* p = reinterpret_cast<std::uint8_t const*>(a.constScanLine(y));
        auto const* q = reinterpret_cast<std::uint8_t const*>(b.constScanLine(y));
        for (int x = 0; x < a.width() * 4; ++x)
            if (x % 4 != 3)
                sum += std::abs(int(p[x]) - int(q[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

// Frames replayed from the canvas objects the first one built, as a shot
// plays; the frame as the software renderer draws it beside the first.
void BM_GL_Scene_Frame_Cached(benchmark::State& state)
{
    QImage software;
    {
        SceneFrameRender render;
        if (render.renderer.Render(0, nullptr, nullptr))
            software = render.canvas.GetImage()->copy();
    }
    GLSceneFrame scene;
    if (!scene.Make(state) || !scene.TakeTriangles(state))
        return;
    state.counters["diff_vs_software"] = MeanDifference(scene.Grab(), software);
    int frame = 1;
    const unsigned uploads = VS_CanvasGLQt::UploadCount();
    const unsigned long calls = scene.canvas->drawCalls;
    FrameClock clock;
    for (auto _ : state) {
        clock.Start();
        scene.Draw(frame++);
        clock.Stop();
    }
    clock.Report(state);
    state.counters["triangles"] = double(scene.canvas->vertices.size() / 3);
    state.counters["uploads"] =
        benchmark::Counter(double(VS_CanvasGLQt::UploadCount() - uploads), benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] =
        benchmark::Counter(double(scene.canvas->drawCalls - calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GL_Scene_Frame_Cached)->Unit(benchmark::kMillisecond)->Iterations(kPlayedFrames);

// The program's camera view over the scene at the frame's size on its
// OpenGL canvas, shown on the screen, with the scene-planning tool manager
// whose camera view it is.
struct CameraViewRig
{
    // `choice` is the preferences' "Camera View frames": OpenGL unless told,
    // so that the measure start-up takes on this machine cannot turn the
    // view's OpenGL repaint into software frames unseen.
    explicit CameraViewRig(benchmark::State& state, SceneFrame::Shape shape = SceneFrame::Shape(),
                           int frameCount = SceneFrame::kFrames, int choice = PR_Preferences::eOpenGLFrames)
        : window(MakeGLWindow(state))
        , frames(frameCount)
    {
        if (!window)
            return;
        if (PR_Preferences* preferences = PR_Preferences::GetInstance()) {
            keptChoice = preferences->cameraViewFrames;
            preferences->cameraViewFrames = choice;
        }
        GR_InstallDefaultRenderer();
        SceneFrame::Build(project, SceneFrame::MakeLayers(shape), frames);
        CAnimationSetObj::s_pAS = project.project.get();
        project.project->SetCurrentDopeSheet(project.scene);
        AS_SPCompositionOrder* order = project.scene->GetSPCompositionOrder();
        global.Initialize(project.scene, order);
        first = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, project.levels.front()->GetLevelId());
        global.SetCurrentPos(0, first);
        CScrollDrawView::s_useOpenGL = true;
        settings = std::make_unique<SPO_SettingsMgr>(project.project.get());
        sceneTools = SmPtr<SP_ScenePlanningToolManager>(
            new SP_ScenePlanningToolManager(project.project.get(), settings.get()));
        view = new CMainSceneView(project.project.get(), settings.get(), true, "CameraView");
        sceneTools->SetCameraView(view);
        environment = std::make_unique<CVNEditorEnvironment>(UT_String("Camera View"), SmPtr<DT_DrawingToolManager>(),
                                                             sceneTools, new VL_CameraView(), view);
        view->SetEnvironment(environment.get());
        host = qobject_cast<CVNCanvasGL*>(view->GetCanvasWidget());
        if (!host) {
            state.SkipWithError("the camera view has no OpenGL canvas");
            return;
        }
        host->resize(int(kW), int(kH));
        host->show();
        for (int wait = 0; wait < 60 && !host->testAttribute(Qt::WA_Mapped); ++wait)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        view->OnInitialUpdate();
        // Every frame once, so that the canvas objects are cached.
        for (int frame = 0; frame < frames; ++frame)
            Show(frame);
        // The scene shows: the view's picture is not the bare page.
        auto* canvas = dynamic_cast<VS_CanvasGL*>(view->GetGLCanvas());
        if (canvas) {
            const std::vector<std::uint8_t>& shown = canvas->ShownPixels();
            for (std::size_t i = 0; i + 3 < shown.size(); i += 4 * 97)
                inked += shown[i] != shown[0] || shown[i + 1] != shown[1] || shown[i + 2] != shown[2];
        }
        if (inked == 0)
            state.SkipWithError("the camera view shows nothing of the scene");
        else
            state.counters["inked_samples"] = double(inked);
    }
    ~CameraViewRig()
    {
        if (host)
            host->hide();
        if (sceneTools)
            sceneTools->SetCameraView(nullptr);
        environment.reset();
        CScrollDrawView::s_useOpenGL = false;
        global.ResetCompOrder();
        CAnimationSetObj::s_pAS = nullptr;
        if (PR_Preferences* preferences = PR_Preferences::GetInstance(); preferences && keptChoice >= 0)
            preferences->cameraViewFrames = keptChoice;
    }
    bool Ready() const { return host && inked > 0; }
    // The current frame moves; the view invalidates, paints and swaps.
    void Show(int frame)
    {
        global.SetCurrentPos(frame % frames, first);
        view->InvalidateCanvas();
        host->updateGL();
        glFinish();
    }

    std::unique_ptr<QGLWidget> window;
    int frames;
    SceneFrame::Project project;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_COVisIdx first;
    std::unique_ptr<SPO_SettingsMgr> settings;
    SmPtr<SP_ScenePlanningToolManager> sceneTools;
    CMainSceneView* view = nullptr;
    std::unique_ptr<CVNEditorEnvironment> environment;
    CVNCanvasGL* host = nullptr;
    std::size_t inked = 0;
    int keptChoice = -1;
};

// Each frame the current frame moves on, and the camera view invalidates,
// paints and swaps, its canvas objects cached. Beside the cached replay:
// goal within 1.2x.
void BM_GL_Camera_View_Repaint(benchmark::State& state)
{
    CameraViewRig rig(state);
    if (!rig.Ready())
        return;
    int frame = 0;
    FrameClock clock;
    for (auto _ : state) {
        clock.Start();
        rig.Show(frame++);
        clock.Stop();
    }
    clock.Report(state);
}
BENCHMARK(BM_GL_Camera_View_Repaint)->Unit(benchmark::kMillisecond)->Iterations(kPlayedFrames);

// The same repaints with the preferences' software frames: the view's rows
// shaded on the band pool and its picture put on OpenGL. In the same run,
// the probe start-up measures with, at the frame's size: its choice is right
// on this machine when its two times are ordered as the views' are.
void BM_GL_Camera_View_Repaint_Software_Frames(benchmark::State& state)
{
    {
        CameraViewRig rig(state, SceneFrame::Shape(), SceneFrame::kFrames, PR_Preferences::eSoftwareFrames);
        if (rig.Ready()) {
            int frame = 0;
            FrameClock clock;
            for (auto _ : state) {
                clock.Start();
                rig.Show(frame++);
                clock.Stop();
            }
            clock.Report(state);
            if (const std::optional<CVNFramesProbeTimes> probe = CVNMeasureFrames(int(kW), int(kH))) {
                state.counters["probe_opengl_ms"] = probe->openGLMs;
                state.counters["probe_software_ms"] = probe->softwareMs;
            }
        }
    }
}
BENCHMARK(BM_GL_Camera_View_Repaint_Software_Frames)->Unit(benchmark::kMillisecond)->Iterations(kPlayedFrames);

// The shot playback plays: twice the scene's frames.
constexpr int kPlaybackFrames = 96;

// The playback control, with the moment each step that may show a frame
// began: the clock's tick, the idle step or the start.
class SteppedPlayback : public CInteractivePlaybackControl
{
public:
    using CInteractivePlaybackControl::CInteractivePlaybackControl;
    void OnPlay() override
    {
        step = std::chrono::steady_clock::now();
        CInteractivePlaybackControl::OnPlay();
    }
    void OnTimeOut() override
    {
        step = std::chrono::steady_clock::now();
        CInteractivePlaybackControl::OnTimeOut();
    }
    void OnIdle() override
    {
        step = std::chrono::steady_clock::now();
        CInteractivePlaybackControl::OnIdle();
    }
    std::chrono::steady_clock::time_point step;
};

// Hears each frame playback shows after the camera view has painted and
// swapped it (the view hears first: it observed first), and how long after
// the step that showed it.
struct PlaybackFrames : AS_CellIteratorObserverInterface
{
    explicit PlaybackFrames(SteppedPlayback const& c)
        : control(c)
    {}
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override
    {
        if (data.state != AS_CellIteratorObserverData::ePlaybackFrameAdvanced)
            return;
        ++shown;
        frames.insert(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame());
        latencies.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - control.step).count());
    }
    double Percentile(double p) const
    {
        if (latencies.empty())
            return 0;
        std::vector<double> sorted = latencies;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, std::size_t(p * double(sorted.size() - 1) + 0.5))];
    }
    SteppedPlayback const& control;
    int shown = 0;
    std::set<int> frames;
    std::vector<double> latencies;
};

// The playback control plays the scene, 96 frames, at 24 fps in the camera
// view, skip-frame off or on, with all 20 layers or a cut of the first 3.
// Reported: frames shown per second of wall time (kind-4 notifications, and
// distinct frames) beside the control's own measured rate, frames dropped,
// the median and 95th percentile from the step that shows a frame to the
// swap, CPU beside wall time (the idle step keeps a core busy), and the
// view's paints a pass. Its peer in the same run is the same frames drawn
// into the view in a plain loop first: the goals are, skipping, at least
// 0.9 x min(24, 1000 / repaint ms) frames a second; not skipping, a pass
// within 1.1 x frames x repaint ms; and the 3-layer cut at 24 fps with no
// frame dropped. goal_met is 1 when the run met its goal.
void BM_GL_Camera_View_Playback(benchmark::State& state)
{
    const bool skip = state.range(0) != 0;
    SceneFrame::Shape shape;
    shape.layers = int(state.range(1));
    CameraViewRig rig(state, shape, kPlaybackFrames);
    if (!rig.Ready())
        return;
    // The peer: every frame drawn in a loop, as fast as the view can.
    const auto plainStart = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kPlaybackFrames; ++frame)
        rig.Show(frame);
    const double repaintMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - plainStart).count()
        / kPlaybackFrames;

    SteppedPlayback control(nullptr, rig.settings.get());
    control.On24FPS();
    if (control.IsSkippingFrames() != skip)
        control.OnSkipFrame();
    PlaybackFrames frames(control);
    rig.global.AddObserver(&frames);
    // One paint a frame shown: more is drawing the same picture again.
    struct PaintCount : QObject
    {
        int n = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            n += event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    rig.host->installEventFilter(&paints);
    double wallSeconds = 0, cpuSeconds = 0, measured = 0;
    int shown = 0, distinct = 0, passes = 0;
    for (auto _ : state) {
        frames.shown = 0;
        frames.frames.clear();
        rig.global.SetCurrentPos(0, rig.first);
        const auto wall = std::chrono::steady_clock::now();
        const std::clock_t cpu = std::clock();
        control.OnPlay();
        while (control.IsPlaying())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        cpuSeconds += double(std::clock() - cpu) / CLOCKS_PER_SEC;
        measured += control.GetFrameRate();
        shown += frames.shown;
        distinct += int(frames.frames.size());
        ++passes;
    }
    rig.host->removeEventFilter(&paints);
    rig.global.RemoveObserver(&frames);
    if (passes == 0 || wallSeconds <= 0)
        return;
    const double passMs = 1000.0 * wallSeconds / passes;
    const double dropped = double(passes * kPlaybackFrames - distinct) / passes;
    const double newFps = distinct / wallSeconds;
    const double goalFps = 0.9 * std::min(24.0, 1000.0 / repaintMs);
    const double goalPassMs = 1.1 * kPlaybackFrames * repaintMs;
    // The cut's goal is its own: 24 frames a second with none dropped (the
    // clock's 41 ms tick is a little faster than 1000 / 24), a pass the
    // clock paces rather than the drawing.
    const bool met = shape.layers <= 3 ? dropped == 0 && newFps >= 0.97 * 24.0
                     : skip            ? newFps >= goalFps
                                       : passMs <= goalPassMs;
    state.counters["shown_fps"] = shown / wallSeconds;
    state.counters["new_frames_fps"] = newFps;
    state.counters["control_fps"] = measured / passes;
    state.counters["dropped"] = dropped;
    state.counters["pass_ms"] = passMs;
    state.counters["repaint_ms"] = repaintMs;
    state.counters[skip ? "goal_fps" : "goal_pass_ms"] = skip ? goalFps : goalPassMs;
    state.counters["goal_met"] = met ? 1 : 0;
    state.counters["swap_median_ms"] = frames.Percentile(0.5);
    state.counters["swap_p95_ms"] = frames.Percentile(0.95);
    state.counters["cpu_per_wall"] = cpuSeconds / wallSeconds;
    state.counters["paints"] = paints.n / double(passes);
}
BENCHMARK(BM_GL_Camera_View_Playback)
    ->ArgNames({"skip", "layers"})
    ->Args({0, SceneFrame::kLayers})
    ->Args({1, SceneFrame::kLayers})
    ->Args({0, 3})
    ->Args({1, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The frame renderer's peer of playback: the same 96 frames of the 20-layer
// scene rendered into a software canvas, one pass an iteration.
void BM_Scene_Playback_Frames_Rendered(benchmark::State& state)
{
    SceneFrameRender render(SceneFrame::Shape(), kPlaybackFrames);
    double seconds = 0;
    int rendered = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kPlaybackFrames; ++frame, ++rendered)
            if (!render.renderer.Render(frame, nullptr, nullptr)) {
                state.SkipWithError("the frame did not render");
                return;
            }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (rendered > 0)
        state.counters["frame_ms"] = 1000.0 * seconds / rendered;
}
BENCHMARK(BM_Scene_Playback_Frames_Rendered)->Unit(benchmark::kMillisecond)->Iterations(1);

// The cached frame's triangles (in device coordinates) and where each
// canvas object's begin.
struct SceneTriangles
{
    std::vector<VS_Vector> vertices;
    std::vector<VS_RGBA> colors;
    std::vector<std::size_t> groups;

    bool Take(benchmark::State& state)
    {
        GLSceneFrame scene;
        if (!scene.Make(state) || !scene.TakeTriangles(state))
            return false;
        vertices.swap(scene.canvas->vertices);
        colors.swap(scene.canvas->colors);
        groups.swap(scene.canvas->groups);
        return true;
    }
};

// The floor: one glDrawArrays a buffer, with nothing else of the canvas.
void BM_GL_Scene_Frame_Bare_Floor(benchmark::State& state)
{
    SceneTriangles triangles;
    if (!triangles.Take(state))
        return;
    // A fresh window: nothing of the canvas's state is left in its context.
    if (std::unique_ptr<QGLWidget> widget = MakeGLWindow(state))
        DrawArraysLoop(state, *widget, triangles.vertices, triangles.colors, triangles.groups);
}
BENCHMARK(BM_GL_Scene_Frame_Bare_Floor)->Unit(benchmark::kMillisecond)->Iterations(kPlayedFrames);

// The floor with the frame's own shading: the same buffers through the
// canvas, one draw call each, with its program, its blending and the
// levels' colour transform, as the cached frame draws them.
void BM_GL_Scene_Frame_Floor(benchmark::State& state)
{
    SceneTriangles triangles;
    if (!triangles.Take(state))
        return;
    std::unique_ptr<QGLWidget> widget = MakeGLWindow(state);
    if (!widget)
        return;
    std::unique_ptr<VS_CanvasGLQt> canvas(static_cast<VS_CanvasGLQt*>(VS_CanvasGL::CreateCanvas()));
    canvas->Create(PL_Window(widget.get()));
    canvas->SetWindowPos(0, 0, kW, kH);
    canvas->SetBackground(VS_RGBA(255, 255, 255, 0));
    struct Buffer
    {
        std::uint32_t id;
        std::vector<VS_Vector> vertices;
        std::vector<VS_RGBA> colors;
    };
    std::vector<Buffer> buffers;
    triangles.groups.push_back(triangles.vertices.size());
    for (std::size_t g = 0; g + 1 < triangles.groups.size(); ++g) {
        const std::size_t first = triangles.groups[g], last = triangles.groups[g + 1];
        if (last - first >= 3)
            buffers.push_back({VS_OptimizedCanvasObj::TakeBufferId(),
                               {triangles.vertices.begin() + std::ptrdiff_t(first),
                                triangles.vertices.begin() + std::ptrdiff_t(last)},
                               {triangles.colors.begin() + std::ptrdiff_t(first),
                                triangles.colors.begin() + std::ptrdiff_t(last)}});
    }
    const float multipliers[4] = {1, 1, 1, 1}, offsets[4] = {0, 0, 0, 0};
    FrameClock clock;
    for (auto _ : state) {
        clock.Start();
        if (canvas->BeginDraw(true, true, false)) {
            canvas->SetTransparency(true);
            if (VS_ShaderOperations* operations = canvas->shaderOperations())
                operations->setColorTransform(multipliers, offsets, VS_RGBA(0, 0, 0, 0), 1.0f);
            for (Buffer& buffer : buffers) {
                canvas->setVBOArrays(buffer.id, unsigned(buffer.vertices.size()), buffer.vertices.data(),
                                     buffer.colors.data(), nullptr);
                canvas->RenderVertices(VS_CanvasObjBuilder::kTriangleList, unsigned(buffer.vertices.size()), 0,
                                       nullptr, nullptr);
                canvas->clearVBOArrays();
            }
            canvas->EndDraw(true);
        }
        canvas->Current();
        glFinish();
        clock.Stop();
    }
    clock.Report(state);
    for (Buffer const& buffer : buffers)
        VS_OptimizedCanvasObj::ReleaseBufferId(buffer.id);
    state.counters["triangles"] = double(triangles.vertices.size() / 3);
    state.counters["buffers"] = double(buffers.size());
}
BENCHMARK(BM_GL_Scene_Frame_Floor)->Unit(benchmark::kMillisecond)->Iterations(kPlayedFrames);

// The camera view repainting the scene frame by frame, each frame beside
// the bare floor's frame of the same triangles (one glDrawArrays a
// buffer, in a window of its own), in turn: the ratio of the medians is
// that of frames drawn under the same load, and the view's worst frame is
// told against its own median, beside the floor's worst against its own.
// Goal: within 1.1x the floor, no frame over 1.5x the median.
void BM_GL_Camera_View_Beside_Bare_Floor(benchmark::State& state)
{
    // The triangles of every frame of the shot: the floor draws the frame
    // the view shows.
    std::vector<SceneTriangles> shot(static_cast<std::size_t>(SceneFrame::kFrames));
    {
        GLSceneFrame scene;
        if (!scene.Make(state))
            return;
        for (int f = 0; f < SceneFrame::kFrames; ++f) {
            if (!scene.TakeTriangles(state, f))
                return;
            shot[std::size_t(f)].vertices.swap(scene.canvas->vertices);
            shot[std::size_t(f)].colors.swap(scene.canvas->colors);
            shot[std::size_t(f)].groups.swap(scene.canvas->groups);
        }
    }
    CameraViewRig rig(state);
    if (!rig.Ready())
        return;
    std::unique_ptr<QGLWidget> floorWindow = MakeGLWindow(state);
    if (!floorWindow)
        return;
    VS_FrameworkGL::Functions const& gl = VS_FrameworkGL::GetInstance()->GetFunctions();
    floorWindow->makeCurrent();
    struct Group
    {
        GLuint buffers[2];
        GLsizei count;
    };
    std::vector<std::vector<Group>> frames(shot.size());
    double triangles = 0;
    for (std::size_t f = 0; f < shot.size(); ++f) {
        SceneTriangles& t = shot[f];
        t.groups.push_back(t.vertices.size());
        triangles += double(t.vertices.size() / 3);
        for (std::size_t g = 0; g + 1 < t.groups.size(); ++g) {
            const std::size_t first = t.groups[g], count = t.groups[g + 1] - first;
            if (count < 3)
                continue;
            Group group{{0, 0}, GLsizei(count)};
            gl.genBuffers(2, group.buffers);
            gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[0]);
            gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * 12), t.vertices.data() + first, GL_STATIC_DRAW);
            gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[1]);
            gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * 4), t.colors.data() + first, GL_STATIC_DRAW);
            frames[f].push_back(group);
        }
    }
    int shown = 0;
    auto drawFloor = [&] {
        floorWindow->makeCurrent();
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glClear(GL_COLOR_BUFFER_BIT);
        for (Group const& group : frames[std::size_t(shown % SceneFrame::kFrames)]) {
            gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[0]);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[1]);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
            glDrawArrays(GL_TRIANGLES, 0, group.count);
        }
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        floorWindow->swapBuffers();
        glFinish();
    };
    std::vector<double> view, floor;
    // The calling thread's own time in each (the drawing itself runs on the
    // driver's threads too).
    double viewCpu = 0, floorCpu = 0;
    auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    };
    int frame = 0;
    for (auto _ : state) {
        const double c0 = threadCpu();
        auto t0 = std::chrono::steady_clock::now();
        shown = frame;
        rig.Show(frame++);
        auto t1 = std::chrono::steady_clock::now();
        const double c1 = threadCpu();
        drawFloor();
        auto t2 = std::chrono::steady_clock::now();
        const double c2 = threadCpu();
        view.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        floor.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        viewCpu += c1 - c0;
        floorCpu += c2 - c1;
    }
    state.counters["view_thread_cpu_ms"] = viewCpu / double(std::max<std::size_t>(view.size(), 1));
    state.counters["floor_thread_cpu_ms"] = floorCpu / double(std::max<std::size_t>(floor.size(), 1));
    floorWindow->makeCurrent();
    for (std::vector<Group>& groups : frames)
        for (Group& group : groups)
            gl.deleteBuffers(2, group.buffers);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double viewMedian = median(view), floorMedian = median(floor);
    state.counters["view_median_ms"] = viewMedian;
    state.counters["floor_median_ms"] = floorMedian;
    state.counters["view_over_floor"] = floorMedian > 0 ? viewMedian / floorMedian : 0.0;
    state.counters["worst_over_median"] =
        viewMedian > 0 ? *std::max_element(view.begin(), view.end()) / viewMedian : 0.0;
    // The floor's own worst frame against its median: where it too has
    // frames far over it, the machine took those, not the view.
    state.counters["floor_worst_over_median"] =
        floorMedian > 0 ? *std::max_element(floor.begin(), floor.end()) / floorMedian : 0.0;
    state.counters["triangles"] = triangles / double(shot.size());
}
BENCHMARK(BM_GL_Camera_View_Beside_Bare_Floor)->Unit(benchmark::kMillisecond)->Iterations(2 * kPlayedFrames);

// DIR/scene.sif and DIR/sparse.sif for the peer, and our first and last
// frames of each (DIR/scene-0.png, DIR/scene-47.png, ...) to compare by eye.
bool WriteScene(std::string const& folder)
{
    for (auto [name, shape] : {std::pair{"scene", SceneFrame::Shape()}, std::pair{"sparse", SceneFrame::kSparse}}) {
        SceneFrameRender render(shape);
        std::ofstream sif(folder + "/" + name + ".sif");
        SceneFrame::WriteSif(sif, SceneFrame::MakeLayers(shape), render.project);
        if (!sif.flush())
            return false;
        for (int frame : {0, SceneFrame::kFrames - 1})
            if (!render.renderer.Render(frame, nullptr, nullptr)
                || !render.canvas.GetImage()->save(
                    QString::fromStdString(folder + "/" + name + "-" + std::to_string(frame) + ".png")))
                return false;
    }
    return true;
}

const std::vector<std::pair<std::string, std::string>> g_framePairs = {
    {"BM_Storyline_CrossDissolve", "BM_Storyline_CrossDissolve_QPainter"},
    {"BM_Storyline_Checker", "BM_Storyline_Checker_QPainter"},
    {"BM_GL_CachedVertexBuffers", "BM_GL_BareDrawArrays"},
    {"BM_GL_Scene_Frame_First_Build", "BM_GL_Scene_Frame_Cached/iterations:48"},
    {"BM_GL_Scene_Frame_Cached/iterations:48", "BM_GL_Scene_Frame_Floor/iterations:48"},
    {"BM_GL_Camera_View_Repaint/iterations:48", "BM_GL_Scene_Frame_Cached/iterations:48"},
    {"BM_GL_Camera_View_Repaint_Software_Frames/iterations:48", "BM_GL_Camera_View_Repaint/iterations:48"},
    {"BM_GL_Camera_View_Playback/skip:0/layers:20/iterations:2", "BM_Scene_Playback_Frames_Rendered/iterations:1"},
    {"BM_GL_Scene_Frame_Floor/iterations:48", "BM_GL_Scene_Frame_Bare_Floor/iterations:48"},
    {"BM_Scene_Frame_20_Layers_Threads/1/min_time:2.000/real_time",
     "BM_Scene_Frame_20_Layers_Threads/8/min_time:2.000/real_time"},
};

} // namespace

int main(int argc, char** argv)
{
    constexpr char kWrite[] = "--write-scene=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kWrite, sizeof kWrite - 1) == 0) {
            int one = 1;
            QApplication application(one, argv);
            const bool written = WriteScene(argv[i] + sizeof kWrite - 1);
            std::fprintf(written ? stdout : stderr, written ? "scene written\n" : "the scene was not written\n");
            return written ? 0 : 1;
        }
    return BenchMainWithRatios(argc, argv, g_framePairs);
}
