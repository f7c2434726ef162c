// The first project's window comes up with its drawing painted in software,
// before the OpenGL driver is loaded; then the views take their OpenGL
// hosts in place, showing the same drawing, and the user draws and undoes
// on them as before. Under Xvfb (Application_first_paint_X11, a process of
// its own, so that no earlier story has made the shared context) the views
// take OpenGL; offscreen, where no context can be made, they stay in
// software and the same drawing and undo hold there.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNCanvasGL.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace first_paint {

// What X shows of the widget's rectangle: the pixels the user sees,
// whichever host painted them. The tool palettes over it are painted out
// white.
QImage OnScreen(QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    QImage shown = QGuiApplication::primaryScreen()
                       ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&shown);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != widget->window() && top->isVisible())
            painter.fillRect(top->frameGeometry().translated(-at), Qt::white);
    return shown;
}

bool Near(QRgb p, QRgb q)
{
    return std::abs(qRed(p) - qRed(q)) <= 40 && std::abs(qGreen(p) - qGreen(q)) <= 40
        && std::abs(qBlue(p) - qBlue(q)) <= 40;
}

// Pixels of a that b has nowhere within a pixel of them: the two
// rasterisers may put a thin line or an edge half a pixel apart, but not
// miss, move or add a shape.
int UnlikeOneWay(QImage const& a, QImage const& b)
{
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = b.valid(x + dx, y + dy) && Near(a.pixel(x, y), b.pixel(x + dx, y + dy));
            count += found ? 0 : 1;
        }
    return count;
}

int Unlike(QImage const& a, QImage const& b)
{
    return UnlikeOneWay(a, b) + UnlikeOneWay(b, a);
}

int Dark(QImage const& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 24)
                ++count;
    return count;
}

// The red stroke shows in the top left quarter, so that a picture turned
// over or mirrored fails.
void ExpectStrokeTopLeft(QImage const& image, const char* when)
{
    const QPointF red = RedMiddle(image);
    EXPECT_GE(red.x(), 0) << when << ": the stroke shows";
    EXPECT_LT(red.x(), image.width() / 2.0) << when;
    EXPECT_LT(red.y(), image.height() / 2.0) << when;
    EXPECT_LT(Dark(image), image.width() * image.height() / 100) << when << ": nothing black";
}

// Runs `painted` on the turn after the widget's first paint, before the
// turn on which the views take OpenGL (queued by that paint, after this).
struct FirstPaintWatch : QObject
{
    std::function<void()> painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && painted) {
            QTimer::singleShot(0, this, painted);
            painted = nullptr;
        }
        return false;
    }
};

bool Blue(QRgb p)
{
    return qBlue(p) > 150 && qRed(p) < 100;
}

} // namespace first_paint
using namespace first_paint;

TEST(FirstPaint, a_new_projects_drawing_view_paints_in_software_first_then_shows_the_same_drawing_on_opengl)
{
    const bool fresh = !CVNCanvasGL::CommonContextWidget();
    ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
    DT_InstallDrawingTools();
    QMainWindow* window = App()->GetMainWindow();
    ASSERT_NE(window, nullptr);
    window->resize(1024, 700);
    window->show();
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(view, nullptr);
    QWidget* software = view->GetCanvasWidget();
    const bool waited = view->WaitsForOpenGL();
    EXPECT_EQ(waited, fresh && CScrollDrawView::s_useOpenGL) << "a view made before the shared context waits";
    EXPECT_FALSE(view->DrawsWithOpenGL() && waited);

    // A stroke in the top left, there before the window first paints.
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    ASSERT_NE(CurrentVectorDrawing(), nullptr);
    ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), CurrentVectorDrawing(),
                               {GR_Segment2d(GR_Point2d(-1500, 1100), GR_Point2d(-600, 700))}, 90.0f));
    // The tools hear of the drawing the stroke went into.
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);

    // The screen as the first paint left it, read on the turn after that
    // paint, before the views take OpenGL.
    QImage first;
    bool firstOnSoftware = false;
    FirstPaintWatch watch;
    watch.painted = [&] {
        firstOnSoftware = view->GetCanvasWidget() == software && !view->DrawsWithOpenGL();
        first = OnScreen(software);
    };
    software->installEventFilter(&watch);
    int swaps = 0;
    QObject::connect(view, &CCanvasView::canvasHostChanged, [&swaps] { ++swaps; });
    ASSERT_TRUE(RunUntil([&] { return !first.isNull(); })) << "the drawing view paints";
    EXPECT_TRUE(firstOnSoftware) << "the first paint is the software host's";
    ExpectStrokeTopLeft(first, "first paint");

    const bool openGL = waited && RunUntil([&] { return view->DrawsWithOpenGL(); });
    if (waited && QGuiApplication::platformName() == QLatin1String("xcb")) {
        ASSERT_TRUE(openGL) << "the drawing view takes OpenGL after its first paint";
        EXPECT_EQ(swaps, 1);
    }
    QWidget* canvas = view->GetCanvasWidget();
    if (openGL) {
        auto* host = qobject_cast<CVNCanvasGL*>(canvas);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(canvas->objectName(), QStringLiteral("DrawingViewCanvas"));
        EXPECT_EQ(canvas->size(), first.size()) << "in the software host's place";
        EXPECT_TRUE(canvas->hasMouseTracking());
        EXPECT_EQ(canvas->focusPolicy(), Qt::StrongFocus);
        QObject* delegate = nullptr;
        host->GetDelegate(&delegate);
        EXPECT_EQ(delegate, view);
        // The earliest the new window shows: still the drawing, not black.
        ASSERT_TRUE(RunUntil([&] { return canvas->testAttribute(Qt::WA_Mapped); }));
        ExpectStrokeTopLeft(OnScreen(canvas), "OpenGL host mapped");
        ASSERT_TRUE(RunUntil([&] { return host->HasMadeContext(); }));
        for (CVNEditorEnvironment* hidden :
             {App()->GetCameraEnvironment(), App()->GetTopEnvironment(), App()->GetSideEnvironment()}) {
            // One view a turn of the event loop, the one on the screen first.
            CCanvasView* other = hidden->GetCanvasView();
            EXPECT_TRUE(RunUntil([other] { return other->DrawsWithOpenGL(); })) << other->objectName().toStdString();
            auto* otherHost = qobject_cast<CVNCanvasGL*>(other->GetCanvasWidget());
            ASSERT_NE(otherHost, nullptr) << other->objectName().toStdString();
            EXPECT_FALSE(otherHost->HasMadeContext()) << "a hidden view still makes its context when shown";
        }
    }
    Settle();
    const QImage taken = OnScreen(canvas);
    ExpectStrokeTopLeft(taken, "after the views took OpenGL");
    EXPECT_LT(Unlike(first, taken), taken.width() * taken.height() / 1000)
        << "the same drawing, anti-aliased edges aside";
    EXPECT_LT((RedMiddle(first) - RedMiddle(taken)).manhattanLength(), 3.0);
    if (openGL) {
        EXPECT_LT(Unlike(shell_view::Shown(canvas), taken), taken.width() * taken.height() / 1000)
            << "the screen shows the OpenGL frame";
    }

    // The brush draws on the new host, and undo takes the stroke away.
    DT_DrawingToolManager* tools = App()->GetDrawingToolManager();
    ASSERT_NE(tools, nullptr);
    App()->ChangeCurrentColor(CM_Rgba(20, 40, 220, 255));
    Trigger("brushTool");
    UT_UndoRedoManager& undo = *App()->GetWorkingDocument()->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    const unsigned layers = CurrentVectorDrawing()->GetLayerCount();
    shell_view::DragAcross(canvas, canvas->height() * 3 / 4);
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(CurrentVectorDrawing()->GetLayerCount(), layers + 1);
    Settle();
    const QImage drawn = shell_view::Shown(canvas);
    const QRgb onLine = drawn.pixel(canvas->width() / 2, canvas->height() * 3 / 4);
    EXPECT_GT(qBlue(onLine), 150) << "the new stroke shows on the drag's line";
    EXPECT_LT(qRed(onLine), 100);
    Trigger("editUndo");
    EXPECT_EQ(undo.GetUndoCount(), steps);
    EXPECT_EQ(CurrentVectorDrawing()->GetLayerCount(), layers);
    Settle();
    const QImage undone = OnScreen(canvas);
    EXPECT_LT(Unlike(undone, taken), taken.width() * taken.height() / 1000) << "the view is as before the brush";
    ExpectStrokeTopLeft(undone, "after undo");

    software = nullptr;
    App()->CloseWorkingDoc(false);
    App()->ResetQuit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ToolTests::RecordingToolSet::Reinstall();
}

TEST(FirstPaint, a_stroke_begun_before_the_views_take_opengl_is_finished_and_kept_on_the_opengl_host)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || CVNCanvasGL::CommonContextWidget())
        GTEST_SKIP() << "runs alone under Xvfb (Application_first_paint_stroke_X11)";
    ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
    DT_InstallDrawingTools();
    QMainWindow* window = App()->GetMainWindow();
    window->resize(1024, 700);
    window->show();
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_TRUE(view->WaitsForOpenGL());
    QWidget* software = view->GetCanvasWidget();
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    App()->ChangeCurrentColor(CM_Rgba(20, 40, 220, 255));
    Trigger("brushTool");
    UT_UndoRedoManager& undo = *App()->GetWorkingDocument()->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();

    // The user presses as soon as the drawing shows, before the views take
    // OpenGL; they wait for the release.
    const int y = software->height() * 3 / 4;
    const int x0 = software->width() / 4, x1 = software->width() * 3 / 4;
    FirstPaintWatch watch;
    watch.painted = [&] { shell_view::Mouse(software, QEvent::MouseButtonPress, QPoint(x0, y), Qt::LeftButton); };
    software->installEventFilter(&watch);
    ASSERT_TRUE(RunUntil([&] { return view->IsButtonDown(); })) << "the press reached the view";
    Settle();
    EXPECT_EQ(view->GetCanvasWidget(), software) << "no host swap in the middle of a stroke";
    EXPECT_TRUE(view->WaitsForOpenGL());
    for (int x = x0 + 4; x <= x1; x += 4)
        shell_view::Mouse(software, QEvent::MouseMove, QPoint(x, y), Qt::LeftButton);
    shell_view::Mouse(software, QEvent::MouseButtonRelease, QPoint(x1, y), Qt::NoButton);
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);

    ASSERT_TRUE(RunUntil([&] { return view->DrawsWithOpenGL(); })) << "the views take OpenGL after the release";
    QWidget* canvas = view->GetCanvasWidget();
    ASSERT_NE(qobject_cast<CVNCanvasGL*>(canvas), nullptr);
    Settle();
    const QImage drawn = shell_view::Shown(canvas);
    int blue = 0;
    for (int x = x0 + 8; x <= x1 - 8; ++x)
        blue += Blue(drawn.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(blue, (x1 - x0 - 16) * 9 / 10) << "the whole stroke shows on the OpenGL host";

    Trigger("editUndo");
    EXPECT_EQ(undo.GetUndoCount(), steps);
    Settle();
    const QImage undone = shell_view::Shown(canvas);
    blue = 0;
    for (int x = x0; x <= x1; ++x)
        blue += Blue(undone.pixel(x, y)) ? 1 : 0;
    EXPECT_EQ(blue, 0) << "undo takes it away";

    App()->CloseWorkingDoc(false);
    App()->ResetQuit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ToolTests::RecordingToolSet::Reinstall();
}

// Quit as soon as the drawing shows, before the views take OpenGL: none
// takes it and no OpenGL context is made, the project closes and the loop
// ends. Then Quit once the view on the screen has taken OpenGL: the hidden
// views, still waiting, stay as they are. Alone under Xvfb
// (Application_quit_while_opengl_starts_X11): no earlier story may have made
// the shared context.
TEST(FirstPaint, quit_before_or_while_the_views_take_opengl_waits_for_no_more_of_it)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || CVNCanvasGL::CommonContextWidget())
        GTEST_SKIP() << "runs alone under Xvfb (Application_quit_while_opengl_starts_X11)";
    QAction* quit = App()->findChild<QAction*>(QStringLiteral("appQuit"));
    ASSERT_NE(quit, nullptr);
    QMainWindow* window = App()->GetMainWindow();
    window->resize(1024, 700);
    window->show();
    struct Views
    {
        std::vector<CCanvasView*> all;
        int swaps = 0;
    };
    // The project's four views, each swap of a host counted.
    auto views = [] {
        auto made = std::make_shared<Views>();
        for (CVNEditorEnvironment* environment : {App()->GetDrawingEnvironment(), App()->GetCameraEnvironment(),
                                                  App()->GetTopEnvironment(), App()->GetSideEnvironment()}) {
            CCanvasView* view = environment ? environment->GetCanvasView() : nullptr;
            if (!view)
                continue;
            made->all.push_back(view);
            QObject::connect(view, &CCanvasView::canvasHostChanged, [made] { ++made->swaps; });
        }
        return made;
    };

    // Before: the quit asked on the turn after the first paint.
    {
        const unsigned contexts = VS_FrameworkGL::ContextsMade();
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        const std::shared_ptr<Views> made = views();
        ASSERT_EQ(made->all.size(), 4u);
        for (CCanvasView* view : made->all)
            ASSERT_TRUE(view->WaitsForOpenGL()) << view->objectName().toStdString();
        CCanvasView* drawing = made->all.front();
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        ASSERT_TRUE(AddStrokeLayer(*drawing->GetGrOps(), CurrentVectorDrawing(),
                                   {GR_Segment2d(GR_Point2d(-1500, 1100), GR_Point2d(-600, 700))}, 90.0f));
        QWidget* software = drawing->GetCanvasWidget();
        QImage first;
        FirstPaintWatch watch;
        watch.painted = [&] {
            first = OnScreen(software);
            quit->trigger();
        };
        software->installEventFilter(&watch);
        ShellBoxes discard;
        ASSERT_TRUE(RunUntil([] { return App()->quits > 0; })) << "the quit ends the loop";
        ExpectStrokeTopLeft(first, "what the window showed as Quit was asked");
        EXPECT_EQ(App()->GetWorkingDocument(), nullptr) << "the project is closed";
        EXPECT_EQ(made->swaps, 0) << "no view took OpenGL";
        EXPECT_EQ(VS_FrameworkGL::ContextsMade(), contexts) << "no OpenGL context was made";
        App()->ResetQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // While: the quit asked on the turn after the view on the screen took
    // OpenGL.
    {
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        const std::shared_ptr<Views> made = views();
        ASSERT_EQ(made->all.size(), 4u);
        CCanvasView* drawing = made->all.front();
        ASSERT_TRUE(drawing->WaitsForOpenGL());
        QObject::connect(drawing, &CCanvasView::canvasHostChanged, quit,
                         [quit] { QTimer::singleShot(0, quit, &QAction::trigger); });
        ShellBoxes discard;
        ASSERT_TRUE(RunUntil([] { return App()->quits > 0; })) << "the quit ends the loop";
        EXPECT_EQ(made->swaps, 1) << "the drawing view alone took OpenGL before the quit";
        EXPECT_EQ(App()->GetWorkingDocument(), nullptr);
        App()->ResetQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
