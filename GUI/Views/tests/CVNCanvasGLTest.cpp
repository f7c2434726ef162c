// The views on a real OpenGL context: the tests named *X11* run under Xvfb
// with Mesa's software renderer (CTest entry Views_tests_X11) and skip
// elsewhere, except on CI, where a missing context fails.
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNCanvasGL.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "Service/Canvas/OpenGL/VS_CanvasGL.h"
#include "Service/Canvas/OpenGL/VS_ContextGL.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/VL_View.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Each test starts from the same shared OpenGL context. SetUp skips when there is no X11, and a
// skipped or failed SetUp keeps the test body from running, so the tests can take the context for
// granted.
class ViewsGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The platform test comes first, so on other platforms neither the framework nor a context
        // is touched.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs X11";
        VS_FrameworkGL::Register();
        VS_Framework::CreateOpenGLFramework();
        VS_FrameworkGL::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources"));
        if (!CVNCanvasGL::CommonContextGLCreate()) {
            char const* ci = std::getenv("CI");
            // Only the exact value "true" turns a missing context into a failure. An unset CI, or
            // one set to "1", still skips.
            if (ci && std::strcmp(ci, "true") == 0)
                FAIL() << "no OpenGL context under X11";
            GTEST_SKIP() << "no OpenGL context";
        }
        // Set only once the shared context exists, since the views under test are expected to draw
        // with OpenGL. The flag is static and this fixture does not reset it.
        CScrollDrawView::s_useOpenGL = true;
    }
    // The shared context goes with the suite, not with the process.
    static void TearDownTestSuite() { CVNCanvasGL::CommonContextGLDestroy(); }
    // Shown and mapped, so that updateGL paints.
    static void Show(QWidget* widget)
    {
        widget->show();
        QElapsedTimer clock;
        clock.start();
        // The wait gives up after three seconds without failing, so a test that depends on the
        // mapping has to check WA_Mapped itself.
        while (!widget->testAttribute(Qt::WA_Mapped) && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // A pixel of the picture the last swap showed, rows from the bottom.
    static QRgb ShownPixel(CCanvasView& view, unsigned x, unsigned y)
    {
        // Returns 0 when the view does not draw on a VS_CanvasGL or the canvas cannot begin. qRgb
        // always sets alpha to 255, so 0 cannot be mistaken for an expected colour, not even
        // black.
        auto* canvas = dynamic_cast<VS_CanvasGL*>(view.GetCanvas()->GetCanvas());
        if (!canvas || !canvas->BeginDraw(true, false, true))
            return 0;
        const VS_RGBA p = canvas->GetPixel(x, y);
        canvas->EndDraw(false);
        return qRgb(p.r, p.g, p.b);
    }
};

} // namespace

TEST_F(ViewsGL, X11_the_drawing_view_paints_on_the_shared_context)
{
    auto* view = new CDrawingView(nullptr, "DrawingView");
    auto* projection = new VL_DrawingView();
    CVNEditorEnvironment environment(UT_String("Drawing View"), SmPtr<DT_DrawingToolManager>(), projection, view);
    view->SetEnvironment(&environment);
    ASSERT_TRUE(view->DrawsWithOpenGL());
    auto* host = qobject_cast<CVNCanvasGL*>(view->GetCanvasWidget());
    ASSERT_NE(host, nullptr);
    QObject* answer = nullptr;
    host->GetDelegate(&answer);
    EXPECT_EQ(answer, view);

    host->resize(64, 48);
    Show(host);
    ASSERT_TRUE(host->testAttribute(Qt::WA_Mapped));
    host->updateGL();
    EXPECT_TRUE(view->HasPainted());
    EXPECT_EQ(view->GetSoftwarePicture(), nullptr);
    // The ratio comes from the host's size: 64 by 48 gives 1.333. Unequal sides make sure that a
    // default of 1 would not pass.
    EXPECT_DOUBLE_EQ(projection->GetAspectRatio(), 64.0 / 48.0);
    EXPECT_EQ(ShownPixel(*view, 3, 3), qRgb(255, 255, 255)) << "the page is cleared white";
    host->hide();
}

TEST_F(ViewsGL, X11_a_host_without_a_view_paints_nothing)
{
    CVNCanvasGL host(nullptr);
    EXPECT_EQ(host.GetWidget(), &host);
    host.resize(16, 16);
    Show(&host);
    host.updateGL();
    // Starts as a non-null pointer, so the test shows that GetDelegate really writes null and does
    // not merely leave the argument alone.
    QObject* answer = &host;
    host.GetDelegate(&answer);
    EXPECT_EQ(answer, nullptr);
    host.hide();
}

TEST_F(ViewsGL, X11_a_host_makes_its_context_when_first_shown_or_first_made_current)
{
    // The counter covers more than this test's hosts, so the checks compare against this starting
    // value and stay valid whatever tests ran before.
    const unsigned before = VS_FrameworkGL::ContextsMade();
    CVNCanvasGL shown(nullptr);
    EXPECT_FALSE(shown.HasMadeContext());
    EXPECT_FALSE(shown.isValid());
    EXPECT_EQ(VS_FrameworkGL::ContextsMade(), before) << "none with the widget";
    shown.resize(16, 16);
    Show(&shown);
    EXPECT_TRUE(shown.HasMadeContext());
    ASSERT_TRUE(shown.isValid());
    EXPECT_TRUE(shown.isSharing()) << "with the shared context";
    EXPECT_EQ(VS_FrameworkGL::ContextsMade(), before + 1);
    shown.hide();

    CVNCanvasGL used(nullptr);
    // This host is never shown. makeCurrent alone has to create the context, which makes the
    // second of the two counted from the start.
    used.makeCurrent();
    EXPECT_TRUE(used.isValid());
    EXPECT_EQ(QGLContext::currentContext(), used.context());
    EXPECT_EQ(VS_FrameworkGL::ContextsMade(), before + 2);
}

TEST_F(ViewsGL, X11_a_view_whose_own_context_fails_draws_in_software_in_the_same_place)
{
    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    // Without margins the canvas fills the frame, so the 64 by 48 given to the frame is also the
    // size expected of the canvas and its picture below.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new CDrawingView(nullptr, "DrawingView");
    auto* projection = new VL_DrawingView();
    CVNEditorEnvironment environment(UT_String("Drawing View"), SmPtr<DT_DrawingToolManager>(), projection, view);
    view->SetEnvironment(&environment);
    ASSERT_TRUE(view->DrawsWithOpenGL());
    layout->addWidget(view->GetCanvasWidget());
    frame.resize(64, 48);
    int swaps = 0;
    // Connected before the frame is shown, because the exchange of hosts is expected during or
    // after showing.
    QObject::connect(view, &CCanvasView::canvasHostChanged, [&swaps] { ++swaps; });

    // The shared context was made; this host's own is refused.
    VS_ContextGL::RefuseContexts(true);
    Show(&frame);
    // Taken back at once: the refusal is a static switch and would otherwise reach the contexts of
    // later tests.
    VS_ContextGL::RefuseContexts(false);
    QElapsedTimer clock;
    clock.start();
    // The canvas widget is asked for anew on each pass, because the view replaces it while events
    // are processed. A pointer taken before the loop could still name the refused OpenGL host.
    while (!(view->GetSoftwarePicture() && view->GetCanvasWidget()->isVisible()) && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_FALSE(view->DrawsWithOpenGL());
    EXPECT_EQ(swaps, 1);
    QWidget* canvas = view->GetCanvasWidget();
    ASSERT_NE(qobject_cast<CVNCanvasWidget*>(canvas), nullptr) << "the software host";
    EXPECT_EQ(canvas->parentWidget(), &frame);
    EXPECT_EQ(layout->indexOf(canvas), 0) << "in the frame's layout";
    EXPECT_EQ(canvas->size(), QSize(64, 48));
    EXPECT_EQ(canvas->objectName(), QStringLiteral("DrawingViewCanvas"));
    EXPECT_TRUE(canvas->hasMouseTracking());
    QObject* answer = nullptr;
    static_cast<CVNCanvasWidget*>(canvas)->GetDelegate(&answer);
    EXPECT_EQ(answer, view);
    QImage const* picture = view->GetSoftwarePicture();
    ASSERT_NE(picture, nullptr) << "the view painted, in software";
    EXPECT_EQ(picture->size(), QSize(64, 48));
    // The alpha bits are forced on before comparing, so that only the colour counts, whatever
    // alpha the picture stores.
    EXPECT_EQ(picture->pixel(3, 3) | 0xff000000u, qRgb(255, 255, 255)) << "the page is cleared white";
    frame.hide();
}
