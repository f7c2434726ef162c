// What the canvas views cost a user, each beside a peer in the same run:
// - one paint of the drawing view without OpenGL at 1280 x 720 with the
//   field chart shown, beside one empty compose pass of the software
//   renderer over a picture of the same size, the least a software paint
//   costs;
// - the drawing view repainting one drawing of 200 strokes with the grid
//   and the onion skin on (goal: at least 10 repaints a second in
//   software), beside a plain widget painting the same strokes as
//   antialiased QPainter paths;
// - under X11 (bench/canvasviews.sh starts Xvfb with Mesa), the same on
//   the OpenGL canvas, shown and swapped (goal: at least 60 repaints a
//   second);
// - under X11, a stroke of 200 tablet moves, one every 5 ms, through the
//   event filter into the brush on that drawing, timed from each move to
//   the swap that first shows it (goal: p95 at most 16.7 ms), beside a
//   plain widget that appends the same points to a QPainterPath and
//   repaints the dirty rectangle;
// - 10,000 tablet moves through the view's event filter into a counting
//   tool manager, with the event queue idle and busy, beside a bare event
//   filter that only counts them (goal: within 3x a move);
// - the 16-field chart built at its four levels of detail and redrawn from
//   the retained objects, beside QPainter drawing the same lines on a
//   picture (goal: a redraw within 2x): the chart's long lines read back
//   from the picture (its lettering left out), and every segment the grid
//   feeds the canvas, lettering included, which draws the same pixels.
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CGridControl.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNCanvasGL.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/OpenGL/VS_CanvasGL.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "bench/BenchRatios.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabletEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void BM_one_empty_software_compose_pass(benchmark::State& state)
{
    SR_BitMapCanvasQImage canvas;
    canvas.Create(kWidth, kHeight, 32);
    SR_BitMapRenderer renderer(true, true, false, false, true, true, false);
    renderer.Attach(&canvas);
    for (auto _ : state) {
        canvas.BeginDraw(false, true, false);
        renderer.StartNewImage();
        renderer.FinishImage(nullptr);
        canvas.EndDraw(true);
    }
    benchmark::DoNotOptimize(canvas.GetImage());
}
BENCHMARK(BM_one_empty_software_compose_pass)->Unit(benchmark::kMillisecond);

// --- One drawing of 200 strokes ------------------------------------------

constexpr int kStrokes = 200;
constexpr float kStrokeWidth = 12.f;

// The onion skin on, two drawings each side, as the application answers it.
class OnionSkinOn : public CVNAppRenderInterface
{
public:
    OnionSkinOn()
        : m_previous(CVNAppRenderInterface::_instance)
    {
        CVNAppRenderInterface::_instance = this;
    }
    ~OnionSkinOn() override { CVNAppRenderInterface::_instance = m_previous; }
    void setWinFocus(QWidget*) override {}
    bool isWinInFocus(QWidget*) override { return false; }
    bool InPlayback() override { return false; }
    int GetOnionSkinPreviousDrawing() override { return 2; }
    int GetOnionSkinNextDrawing() override { return 2; }
    bool AutoLightTableEnabled() override { return false; }
    void RefreshAllViewsFromRenderer() override {}

private:
    CVNAppRenderInterface* m_previous;
};

struct Bezier
{
    GR_Point2d a, b, c, d;
};

std::vector<Bezier> Strokes()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(-1500, 1500);
    std::vector<Bezier> strokes;
    for (int s = 0; s < kStrokes; ++s) {
        const GR_Point2d a(at(random), at(random)), b(at(random), at(random)), c(at(random), at(random));
        strokes.push_back({a, GR_Point2d((a.x + b.x) / 2, a.y), GR_Point2d(b.x, (b.y + c.y) / 2), c});
    }
    return strokes;
}

// The drawing view over a project whose current drawing holds the strokes.
struct OneDrawing
{
    explicit OneDrawing(int strokes = kStrokes, bool openGL = false)
    {
        CScrollDrawView::s_useOpenGL = openGL;
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        project = SceneTests::BuildProject("scene Main\nvector Walk: A\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global.Initialize(scene, scene->GetSPCompositionOrder());
        AS_DrawingLevelObj* level = SceneTests::DrawingLevelNamed(*scene, "Walk");
        auto* vector = dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(0u)->GetDrawingObj());
        GR_Layer* layer = vector ? vector->GetTopLayer() : nullptr;
        const CM_ColorId_t ink = SceneTests::AddColour(SceneTests::PaletteOf(*project), 95001, CM_Rgba(20, 20, 20, 255));
        // The project's drawing comes with a stroke of its own.
        if (layer)
            for (GR_VectorStroke* own :
                 std::vector<GR_VectorStroke*>(layer->GetStrokes().begin(), layer->GetStrokes().end()))
                layer->Erase(own);
        const std::vector<Bezier> all = Strokes();
        for (int i = 0; i < strokes && layer; ++i) {
            const Bezier& s = all[std::size_t(i)];
            GR_StrokeData data;
            data.Append(GR_Bezier2d(s.a, s.b, s.c, s.d));
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, ink, kStrokeWidth, true));
            layer->Insert(data);
        }
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        global.SetCurrentPos(0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        view = new CDrawingView(nullptr, "DrawingView");
        environment = std::make_unique<CVNEditorEnvironment>(UT_String("Drawing View"), SmPtr<DT_DrawingToolManager>(new DT_DrawingToolManager(project.get())),
                                                             new VL_DrawingView(), view);
        view->SetEnvironment(environment.get());
        view->GetCanvasWidget()->resize(kWidth, kHeight);
        view->OnInitialUpdate();
        if (view->GetGridControl() && !view->GetGridControl()->IsVisible())
            view->OnShowHideGrid();
    }
    ~OneDrawing()
    {
        environment.reset();
        CScrollDrawView::s_useOpenGL = false;
        AS_GlobalCellIteratorObservable::GetInstance().ResetCompOrder();
        CAnimationSetObj::s_pAS = nullptr;
    }

    OnionSkinOn onionSkin;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    CDrawingView* view = nullptr; // owned by the environment
    std::unique_ptr<CVNEditorEnvironment> environment;
};

bool AnyInk(const QImage& image);

// The box of a picture's pixels that differ from its corner's.
QRect Inked(const QImage& image)
{
    const QRgb paper = image.pixel(0, 0);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != paper && qGray(image.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Where the view puts the strokes, taken from its own picture: the ink's
// box against the strokes' control points' box.
QTransform ViewMapping(const QRect& ink)
{
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (const Bezier& s : Strokes())
        for (const GR_Point2d& p : {s.a, s.b, s.c, s.d}) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
    const double scale = ink.width() / (right - left);
    // World y points up.
    return QTransform(scale, 0, 0, -scale, ink.center().x() - scale * (left + right) / 2,
                      ink.center().y() + scale * (bottom + top) / 2);
}

void BM_drawing_view_paint_with_the_field_chart(benchmark::State& state)
{
    OneDrawing empty(0);
    empty.view->HandlePaintEvent();
    const QImage* picture = empty.view->GetSoftwarePicture();
    if (qEnvironmentVariableIsSet("CVN_BENCH_VIEW_PICTURE") && picture)
        picture->save(qEnvironmentVariable("CVN_BENCH_VIEW_PICTURE"));
    if (!picture || !AnyInk(*picture)) {
        state.SkipWithError("the field chart does not show");
        return;
    }
    for (auto _ : state)
        empty.view->HandlePaintEvent();
}
BENCHMARK(BM_drawing_view_paint_with_the_field_chart)->Unit(benchmark::kMillisecond);

void BM_drawing_view_repaints_one_drawing_of_200_strokes(benchmark::State& state)
{
    OneDrawing drawing;
    drawing.view->HandlePaintEvent();
    const QImage* picture = drawing.view->GetSoftwarePicture();
    if (!picture || Inked(*picture).width() < kWidth / 4) {
        state.SkipWithError("the strokes do not show");
        return;
    }
    for (auto _ : state)
        drawing.view->HandlePaintEvent();
    state.counters["repaints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_drawing_view_repaints_one_drawing_of_200_strokes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shared OpenGL context of the views, made once; false without X11 or
// without a context.
bool OpenGLViews()
{
    static const bool made = [] {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return false;
        VS_FrameworkGL::Register();
        VS_Framework::CreateOpenGLFramework();
        VS_FrameworkGL::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources"));
        // The adaptor start-up installs, through which OpenGL views draw.
        GR_InstallDefaultRenderer();
        return CVNCanvasGL::CommonContextGLCreate();
    }();
    return made;
}

void BM_drawing_view_repaints_one_drawing_of_200_strokes_on_opengl(benchmark::State& state)
{
    if (!OpenGLViews()) {
        state.SkipWithError("needs X11 with OpenGL (bench/canvasviews.sh)");
        return;
    }
    OneDrawing drawing(kStrokes, true);
    auto* host = qobject_cast<CVNCanvasGL*>(drawing.view->GetCanvasWidget());
    if (!host) {
        state.SkipWithError("the view has no OpenGL canvas");
        return;
    }
    host->show();
    QElapsedTimer mapped;
    mapped.start();
    while (!host->testAttribute(Qt::WA_Mapped) && mapped.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    host->updateGL();
    // The strokes show in what the last swap showed.
    int inked = 0;
    if (auto* canvas = dynamic_cast<VS_CanvasGL*>(drawing.view->GetCanvas()->GetCanvas())) {
        const std::vector<std::uint8_t>& shown = canvas->ShownPixels();
        for (std::size_t i = 0; i + 3 < shown.size(); i += 4)
            inked += shown[i] < 100 && shown[i + 1] < 100 && shown[i + 2] < 100;
    }
    if (inked == 0) {
        state.SkipWithError("the strokes do not show on OpenGL");
        return;
    }
    state.counters["inked samples"] = inked;
    for (auto _ : state)
        host->updateGL();
    state.counters["repaints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    host->hide();
}
BENCHMARK(BM_drawing_view_repaints_one_drawing_of_200_strokes_on_opengl)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same strokes, as wide and where the view shows them.
class PathWidget : public QWidget
{
public:
    explicit PathWidget(const QTransform& mapping, double width)
        : m_width(width)
    {
        resize(kWidth, kHeight);
        for (const Bezier& s : Strokes()) {
            QPainterPath path(mapping.map(QPointF(s.a.x, s.a.y)));
            path.cubicTo(mapping.map(QPointF(s.b.x, s.b.y)), mapping.map(QPointF(s.c.x, s.c.y)),
                         mapping.map(QPointF(s.d.x, s.d.y)));
            m_paths.push_back(path);
        }
    }
    void Paint(QImage& into)
    {
        QPainter painter(&into);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, m_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QPainterPath& path : m_paths)
            painter.drawPath(path);
    }

private:
    std::vector<QPainterPath> m_paths;
    double m_width;
};

void BM_qpainter_paints_the_same_200_strokes(benchmark::State& state)
{
    QTransform mapping;
    {
        OneDrawing drawing;
        drawing.view->HandlePaintEvent();
        const QImage* picture = drawing.view->GetSoftwarePicture();
        if (!picture) {
            state.SkipWithError("the view has no picture");
            return;
        }
        mapping = ViewMapping(Inked(*picture));
    }
    PathWidget widget(mapping, kStrokeWidth * mapping.m11());
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        widget.Paint(picture);
    state.counters["repaints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_qpainter_paints_the_same_200_strokes)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Tablet input ----------------------------------------------------------

constexpr int kMoves = 10000;

class CountingToolManager : public DT_ToolManager
{
public:
    CountingToolManager()
        : DT_ToolManager("CountingToolManager")
    {}
    bool OnKeyUp(PL_Keyboard::Key) override { return true; }
    bool OnKeyDown(PL_Keyboard::Key, bool, UT_String const&) override { return true; }
    bool HandleToolMessage(DrawingViewToolMessage, PL_Keyboard::Flags, UT_Point const*, float*, int count,
                           PL_Window const&) override
    {
        points += count;
        return true;
    }
    void HandlerProximity(ProximityMessage, PointerTypeMessage) override { ++proximity; }
    long proximity = 0;
    void OnCursorMove(UT_Point const&, PL_Window&) override {}
    void ResetCurrentTool() override {}
    void SetCurrentCursor(UT_Point const&) override {}
    void OnInteractivePlaybackStart() override {}
    void OnInteractivePlaybackStop() override {}
    bool currentToolNeedsCoalescing() const override { return true; }
    int GetCurrentToolIdentifier() const override { return 0; }

    long points = 0;
};

class InputView : public CCanvasView
{
public:
    InputView()
        : CCanvasView(nullptr, "InputView")
    {
        GetCanvasWidget()->resize(400, 300);
    }
    DT_ToolManager* GetToolManager() const override { return &tools; }

    mutable CountingToolManager tools;
};

class BareCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::TabletMove:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            ++events;
            return true;
        default: return false;
        }
    }
    long events = 0;
};

// One tablet event as the window system delivers it, with the mouse event
// Qt makes of it when the tablet event is left unaccepted.
void DeliverTablet(QWidget* widget, QEvent::Type type, QPointF at, double pressure)
{
    const QPointF origin = QPointF(widget->mapToGlobal(QPoint(0, 0)));
    QTabletEvent event(type, at, origin + at, QTabletEvent::Stylus, QTabletEvent::Pen, pressure, 0, 0, 0.0, 0.0, 0,
                       Qt::NoModifier, 7, type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                       type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(widget, &event);
    const QEvent::Type mouse = type == QEvent::TabletPress  ? QEvent::MouseButtonPress
                               : type == QEvent::TabletMove ? QEvent::MouseMove
                                                            : QEvent::MouseButtonRelease;
    const QPointF rounded(std::floor(at.x() + 0.5), std::floor(at.y() + 0.5));
    QMouseEvent synthesised(mouse, rounded, rounded, origin + rounded,
                            mouse == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                            mouse == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier,
                            Qt::MouseEventSynthesizedByQt);
    QSpontaneKeyEvent::setSpontaneous(&synthesised);
    QCoreApplication::instance()->notify(widget, &synthesised);
}

// A stroke's events as the window system delivers them.
void Stroke(QWidget* widget, int moves)
{
    DeliverTablet(widget, QEvent::TabletPress, QPointF(10, 10), 0.5);
    for (int i = 0; i < moves; ++i)
        DeliverTablet(widget, QEvent::TabletMove, QPointF(10 + (i % 350) + 0.25, 10 + (i / 350) % 250 + 0.5),
                      0.3 + 0.5 * double(i % 7) / 7.0);
    // Moves piled up behind a busy queue arrive before the pen lifts.
    QCoreApplication::processEvents();
    DeliverTablet(widget, QEvent::TabletRelease, QPointF(20, 20), 0.0);
}

// Keeps one event waiting in the queue, as a busy program has.
class PendingEvent : public QObject
{
public:
    void Keep() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
};

void TabletMovesIntoTheTools(benchmark::State& state, bool busy)
{
    InputView view;
    view.GetCanvasWidget()->grab();
    if (!view.HasPainted()) {
        state.SkipWithError("the view did not paint");
        return;
    }
    PendingEvent pending;
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (busy)
            pending.Keep();
        Stroke(view.GetCanvasWidget(), kMoves);
    }
    if (view.tools.points < long(kMoves) * long(state.iterations())) {
        state.SkipWithError(("moves were lost: " + std::to_string(view.tools.points) + " proximity " + std::to_string(view.tools.proximity)).c_str());
        return;
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}

void BM_tablet_moves_into_the_tools_queue_idle(benchmark::State& state)
{
    TabletMovesIntoTheTools(state, false);
}
BENCHMARK(BM_tablet_moves_into_the_tools_queue_idle)->Unit(benchmark::kMillisecond);

void BM_tablet_moves_into_the_tools_queue_busy(benchmark::State& state)
{
    TabletMovesIntoTheTools(state, true);
}
BENCHMARK(BM_tablet_moves_into_the_tools_queue_busy)->Unit(benchmark::kMillisecond);

void BM_tablet_moves_into_a_bare_filter(benchmark::State& state)
{
    QWidget widget;
    widget.resize(400, 300);
    BareCounter counter;
    widget.installEventFilter(&counter);
    QCoreApplication::processEvents();
    for (auto _ : state)
        Stroke(&widget, kMoves);
    state.SetItemsProcessed(state.iterations() * kMoves);
    benchmark::DoNotOptimize(counter.events);
}
BENCHMARK(BM_tablet_moves_into_a_bare_filter)->Unit(benchmark::kMillisecond);

// --- A stroke to the screen ------------------------------------------------

constexpr int kStrokeMoves = 200;
constexpr auto kMoveInterval = std::chrono::milliseconds(5); // a 200 Hz tablet

// Where the stroke's moves land: a loop across the middle of the view.
QPointF StrokePoint(int i)
{
    const double t = double(i) / kStrokeMoves;
    return QPointF(kWidth * (0.2 + 0.6 * t), kHeight * (0.5 + 0.3 * std::sin(6.2831853 * t))) + QPointF(0.25, 0.5);
}

// The moves' delays, from each move to the first swap (or paint) after
// it; `shown` is called after each move and answers how many times the
// screen changed so far. The brush flushes its live stroke to the screen
// at most once per 35 ms, so moves between two flushes wait for the next.
class MoveDelays
{
public:
    template <class Deliver, class Shown>
    void Stroke(Deliver deliver, Shown shown)
    {
        using Clock = std::chrono::steady_clock;
        std::vector<Clock::time_point> waiting;
        unsigned seen = shown();
        auto settle = [&] {
            const unsigned now = shown();
            if (now == seen)
                return;
            seen = now;
            const Clock::time_point at = Clock::now();
            for (Clock::time_point const& t : waiting)
                m_delays.push_back(std::chrono::duration<double, std::milli>(at - t).count());
            // The move that brought the change about: what drawing and
            // showing cost, without the wait for a change.
            if (!waiting.empty())
                m_changing.push_back(std::chrono::duration<double, std::milli>(at - waiting.back()).count());
            ++m_changes;
            waiting.clear();
        };
        deliver(QEvent::TabletPress, StrokePoint(0));
        QCoreApplication::processEvents();
        settle();
        Clock::time_point next = Clock::now();
        for (int i = 1; i <= kStrokeMoves; ++i) {
            next += kMoveInterval;
            while (Clock::now() < next)
                QCoreApplication::processEvents();
            waiting.push_back(Clock::now());
            deliver(QEvent::TabletMove, StrokePoint(i));
            QCoreApplication::processEvents();
            settle();
        }
        // What the last moves left waiting shows when the pen lifts.
        deliver(QEvent::TabletRelease, StrokePoint(kStrokeMoves));
        QCoreApplication::processEvents();
        settle();
        m_unshown += waiting.size();
    }
    void Report(benchmark::State& state) const
    {
        if (m_delays.empty())
            return;
        std::vector<double> sorted = m_delays;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double p) {
            return sorted[std::min(sorted.size() - 1, std::size_t(p * double(sorted.size() - 1) + 0.5))];
        };
        state.counters["median_ms"] = at(0.5);
        state.counters["p95_ms"] = at(0.95);
        state.counters["worst_ms"] = sorted.back();
        state.counters["unshown"] = double(m_unshown);
        state.counters["changes_per_stroke"] = double(m_changes) / double(state.iterations());
        if (!m_changing.empty()) {
            std::vector<double> changing = m_changing;
            std::sort(changing.begin(), changing.end());
            state.counters["changing_move_median_ms"] = changing[changing.size() / 2];
        }
    }

private:
    std::vector<double> m_delays;
    std::vector<double> m_changing;
    std::size_t m_unshown = 0;
    unsigned m_changes = 0;
};

void BM_stroke_to_the_screen_through_the_brush_on_opengl(benchmark::State& state)
{
    if (!OpenGLViews()) {
        state.SkipWithError("needs X11 with OpenGL (bench/canvasviews.sh)");
        return;
    }
    DT_InstallDrawingTools();
    OneDrawing drawing(kStrokes, true);
    auto* host = qobject_cast<CVNCanvasGL*>(drawing.view->GetCanvasWidget());
    DT_DrawingToolManager* tools = drawing.environment->GetDrawingToolManager().get();
    if (!host || !tools) {
        state.SkipWithError("the view has no OpenGL canvas or no tools");
        return;
    }
    tools->SetDrawingView(drawing.view);
    tools->SelectTool(DT_DrawingToolManager::eBrushTool);
    host->show();
    QElapsedTimer mapped;
    mapped.start();
    while (!host->testAttribute(Qt::WA_Mapped) && mapped.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    host->updateGL();
    GR_VectorDrawingObj* vector = nullptr;
    if (AS_DrawingLevelObj* level = SceneTests::DrawingLevelNamed(*drawing.scene, "Walk"))
        vector = dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(0u)->GetDrawingObj());
    const unsigned layers = vector ? vector->GetLayerCount() : 0;
    MoveDelays delays;
    for (auto _ : state) {
        delays.Stroke([&](QEvent::Type type, QPointF at) { DeliverTablet(host, type, at, 0.6); },
                      [] { return VS_CanvasGLQt::SwapCount(); });
        state.PauseTiming();
        // The brush added its stroke; the next pass starts from the same drawing.
        if (vector && vector->GetLayerCount() > layers)
            drawing.project->GetUndoRedoManager()->Undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!vector || vector->GetLayerCount() != layers) {
        state.SkipWithError("the brush's strokes were not each one undo step on the drawing");
        return;
    }
    delays.Report(state);
    host->hide();
}
BENCHMARK(BM_stroke_to_the_screen_through_the_brush_on_opengl)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The peer: a widget appending the points to a path and repainting the
// rectangle the last segment dirtied.
class PathStrokeWidget : public QWidget
{
public:
    PathStrokeWidget() { resize(kWidth, kHeight); }
    void Input(QEvent::Type type, QPointF at)
    {
        if (type == QEvent::TabletPress) {
            m_path = QPainterPath(at);
            m_last = at;
            return;
        }
        m_path.lineTo(at);
        const double pad = kPen + 2;
        update(QRectF(m_last, at).normalized().adjusted(-pad, -pad, pad, pad).toAlignedRect());
        m_last = at;
    }
    unsigned paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setClipRegion(event->region());
        painter.fillRect(event->rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, kPen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(m_path);
        ++paints;
    }

private:
    static constexpr double kPen = 6;
    QPainterPath m_path;
    QPointF m_last;
};

void BM_stroke_to_the_screen_through_a_qpainter_path(benchmark::State& state)
{
    PathStrokeWidget widget;
    widget.show();
    QElapsedTimer mapped;
    mapped.start();
    while (!widget.testAttribute(Qt::WA_Mapped) && mapped.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    MoveDelays delays;
    for (auto _ : state)
        delays.Stroke([&](QEvent::Type type, QPointF at) { widget.Input(type, at); }, [&] { return widget.paints; });
    delays.Report(state);
}
BENCHMARK(BM_stroke_to_the_screen_through_a_qpainter_path)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// --- The 16-field chart ----------------------------------------------------

// Pixels that differ from the picture's corner.
bool AnyInk(const QImage& image)
{
    const QRgb paper = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != paper)
                return true;
    return false;
}

// The drawing view showing only the 16-field chart, after every level of
// detail was built by zooming in step by step.
struct FieldChart : OneDrawing
{
    FieldChart()
        : OneDrawing(0)
    {
        view->On16FieldGrid();
        for (int step = 0; step < 6; ++step) {
            view->HandlePaintEvent();
            view->OnCanvasZoomIn();
        }
        view->OnResetCanvasZoom();
        view->HandlePaintEvent();
    }
};

void BM_field_chart_redrawn_from_its_retained_objects(benchmark::State& state)
{
    FieldChart chart;
    const QImage* picture = chart.view->GetSoftwarePicture();
    if (!picture || !AnyInk(*picture)) {
        state.SkipWithError("the field chart does not show");
        return;
    }
    for (auto _ : state)
        chart.view->HandlePaintEvent();
}
BENCHMARK(BM_field_chart_redrawn_from_its_retained_objects)->Unit(benchmark::kMillisecond);

// The chart's straight lines as the view shows them, drawn again with
// QPainter one pixel wide on a cleared picture: every row and column with a
// long run of chart colour, and the two diagonals of the chart's box. (The
// chart's numbers are left out, which favours the peer.)
void BM_qpainter_draws_the_same_chart_lines(benchmark::State& state)
{
    QImage picture;
    {
        FieldChart chart;
        if (const QImage* drawn = chart.view->GetSoftwarePicture())
            picture = drawn->convertToFormat(QImage::Format_ARGB32);
    }
    if (picture.isNull()) {
        state.SkipWithError("the chart was not drawn");
        return;
    }
    const QRgb paper = picture.pixel(0, 0);
    struct Line
    {
        QLine line;
        QColor colour;
    };
    std::vector<Line> lines;
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        int run = 0, first = -1, last = -1;
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != paper) {
                ++run;
                first = first < 0 ? x : first;
                last = x;
            }
        if (run > picture.width() / 4) {
            lines.push_back({QLine(first, y, last, y), QColor(picture.pixel((first + last) / 3, y))});
            box |= QRect(QPoint(first, y), QPoint(last, y));
        }
    }
    for (int x = 0; x < picture.width(); ++x) {
        int run = 0, first = -1, last = -1;
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) != paper) {
                ++run;
                first = first < 0 ? y : first;
                last = y;
            }
        if (run > picture.height() / 4)
            lines.push_back({QLine(x, first, x, last), QColor(picture.pixel(x, (first + last) / 3))});
    }
    if (lines.empty()) {
        state.SkipWithError("no chart lines in the picture");
        return;
    }
    lines.push_back({QLine(box.topLeft(), box.bottomRight()), QColor(214, 214, 214)});
    lines.push_back({QLine(box.bottomLeft(), box.topRight()), QColor(214, 214, 214)});
    QImage into(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&into);
        painter.fillRect(into.rect(), QColor(paper));
        for (const Line& l : lines) {
            painter.setPen(QPen(l.colour, 1));
            painter.drawLine(l.line);
        }
    }
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_qpainter_draws_the_same_chart_lines)->Unit(benchmark::kMillisecond);

// The segments the grid feeds a canvas, in pixels, with their pens: what
// the view draws of the chart, lettering and all, without the view.
class SegmentRecorder : public SR_BitMapCanvasQImage
{
public:
    struct Pen
    {
        VS_RGBA colour;
        float width;
        std::vector<QLineF> lines;
    };
    void SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long) override
    {
        m_vertices = vertices;
        m_colors = colors;
    }
    void SetArray(VS_Vector const* vertices, unsigned long, VS_RGBA color) override
    {
        m_vertices = vertices;
        m_colors = nullptr;
        m_colour = color;
    }
    void SetColor(VS_RGBA color) override
    {
        m_colors = nullptr;
        m_colour = color;
    }
    void ClearArrays() override { m_vertices = nullptr; }
    void SetLineWidthImpl(float width) override { m_width = width; }
    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const*,
                        VS_CanvasTextureObj const*) override
    {
        std::vector<unsigned> order(count);
        for (unsigned i = 0; i < count; ++i)
            order[i] = first + i;
        Record(kind, order);
    }
    void RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices) override
    {
        if (indices)
            Record(kind, std::vector<unsigned>(indices, indices + count));
    }
    std::vector<Pen> pens;
    int others = 0; // primitives that are not lines

private:
    void Record(unsigned kind, std::vector<unsigned> const& order)
    {
        const bool list = kind == VS_CanvasObjBuilder::kLineList || kind == VS_CanvasObjBuilder::kIndexedLines;
        const bool strip = kind == VS_CanvasObjBuilder::kPolyline || kind == VS_CanvasObjBuilder::kIndexedLineStrip;
        if (!m_vertices || (!list && !strip)) {
            others += m_vertices != nullptr;
            return;
        }
        VS_Matrix model, projection;
        GetModelMatrix(model);
        GetProjectionMatrix(projection);
        const VS_Matrix m = model * projection;
        auto pixel = [&](unsigned i) {
            const VS_Vector p = m.TransformVector(m_vertices[i]);
            return QPointF((p.x + 1.0) * 0.5 * kWidth, (1.0 - p.y) * 0.5 * kHeight);
        };
        for (std::size_t i = 0; i + 1 < order.size(); i += list ? 2 : 1) {
            const VS_RGBA colour = m_colors ? m_colors[order[i]] : m_colour;
            if (pens.empty() || !(pens.back().colour == colour) || pens.back().width != m_width)
                pens.push_back({colour, m_width, {}});
            pens.back().lines.emplace_back(pixel(order[i]), pixel(order[i + 1]));
        }
    }
    VS_Vector const* m_vertices = nullptr;
    VS_RGBA const* m_colors = nullptr;
    VS_RGBA m_colour{0, 0, 0, 255};
    float m_width = 1.0f;
};

// The peer that draws everything the chart draws: the grid's segments as
// the view's canvas receives them, each run of one pen in one call, on a
// cleared picture.
void BM_qpainter_draws_the_chart_segments_the_grid_feeds(benchmark::State& state)
{
    SegmentRecorder recorder;
    QImage view;
    {
        FieldChart chart;
        if (const QImage* drawn = chart.view->GetSoftwarePicture())
            view = drawn->convertToFormat(QImage::Format_ARGB32);
        CGridControl* grid = chart.view->GetGridControl();
        CGraphicOps* ops = chart.view->GetGrOps();
        if (!grid || !ops) {
            state.SkipWithError("the view has no grid");
            return;
        }
        recorder.Create(kWidth, kHeight, 32);
        GR_GraphicOpsCanvas bound(*ops, &recorder);
        grid->DrawUnderlay(*ops);
        grid->DrawOverlay(*ops);
    }
    std::size_t segments = 0;
    for (SegmentRecorder::Pen const& pen : recorder.pens)
        segments += pen.lines.size();
    if (segments == 0 || view.isNull()) {
        state.SkipWithError("the grid fed no segments");
        return;
    }
    const QRgb paper = view.pixel(0, 0);
    QImage into(kWidth, kHeight, QImage::Format_ARGB32);
    auto paint = [&] {
        QPainter painter(&into);
        painter.fillRect(into.rect(), QColor(paper));
        for (SegmentRecorder::Pen const& pen : recorder.pens) {
            QPen p(QColor(pen.colour.r, pen.colour.g, pen.colour.b, pen.colour.a), std::max(1.0f, pen.width));
            p.setCapStyle(Qt::FlatCap);
            painter.setPen(p);
            painter.drawLines(pen.lines.data(), int(pen.lines.size()));
        }
    };
    // The same picture as the view's, or the peer draws something else.
    paint();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            differing += (into.pixel(x, y) | 0xff000000u) != (view.pixel(x, y) | 0xff000000u);
    state.counters["differing_pixels"] = differing;
    for (auto _ : state)
        paint();
    state.counters["segments"] = double(segments);
    state.counters["pens"] = double(recorder.pens.size());
    state.counters["not_lines"] = double(recorder.others);
}
BENCHMARK(BM_qpainter_draws_the_chart_segments_the_grid_feeds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchMainWithRatios(
        argc, argv,
        {{"BM_drawing_view_paint_with_the_field_chart", "BM_one_empty_software_compose_pass"},
         {"BM_drawing_view_repaints_one_drawing_of_200_strokes", "BM_qpainter_paints_the_same_200_strokes"},
         {"BM_drawing_view_repaints_one_drawing_of_200_strokes_on_opengl", "BM_qpainter_paints_the_same_200_strokes"},
         {"BM_tablet_moves_into_the_tools_queue_idle", "BM_tablet_moves_into_a_bare_filter"},
         {"BM_tablet_moves_into_the_tools_queue_busy", "BM_tablet_moves_into_a_bare_filter"},
         {"BM_field_chart_redrawn_from_its_retained_objects", "BM_qpainter_draws_the_same_chart_lines"},
         {"BM_field_chart_redrawn_from_its_retained_objects", "BM_qpainter_draws_the_chart_segments_the_grid_feeds"}});
}
