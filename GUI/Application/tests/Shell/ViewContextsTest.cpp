// The views of a new project as the start-up makes them: the project's
// window comes up with only the views it shows on OpenGL, the Camera, Top
// and Side views keeping no context until the user first shows them; the
// Camera View, shown later from the Window menu, then paints the drawing
// the user made meanwhile, where the Drawing View shows it. Under Xvfb
// (Application_shell_tests_X11) the views draw with OpenGL; offscreen the
// same story runs on the software views.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNCanvasGL.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"

#include <QImage>
#include <QMainWindow>
#include <QWindow>

#include <gtest/gtest.h>

namespace view_contexts {

CCanvasView* ViewOf(CVNEditorEnvironment* environment)
{
    return environment ? environment->GetCanvasView() : nullptr;
}

CVNCanvasGL* HostOf(CCanvasView* view)
{
    return view ? qobject_cast<CVNCanvasGL*>(view->GetCanvasWidget()) : nullptr;
}

} // namespace view_contexts
using namespace view_contexts;

TEST(Program, a_view_first_shown_later_makes_its_context_then_and_paints_the_drawing)
{
    QMainWindow* window = App()->GetMainWindow();
    ASSERT_NE(window, nullptr);
    window->resize(1024, 700);
    window->show();
    const unsigned contextsBefore = VS_FrameworkGL::ContextsMade();
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    CCanvasView* drawing = ViewOf(App()->GetDrawingEnvironment());
    CCanvasView* camera = ViewOf(App()->GetCameraEnvironment());
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(RunUntil([&] { return window->windowHandle()->isExposed() && drawing->HasPainted(); }))
        << "the project's window shows its drawing view";
    Settle();

    const bool openGL = drawing->DrawsWithOpenGL();
    if (openGL) {
        ASSERT_NE(HostOf(drawing), nullptr);
        EXPECT_TRUE(HostOf(drawing)->HasMadeContext());
        for (CVNEditorEnvironment* hidden :
             {App()->GetCameraEnvironment(), App()->GetTopEnvironment(), App()->GetSideEnvironment()}) {
            // The views take OpenGL one a turn of the event loop.
            ASSERT_TRUE(RunUntil([hidden] { return HostOf(ViewOf(hidden)) != nullptr; }))
                << hidden->GetName().ToQString().toStdString();
            CVNCanvasGL* host = HostOf(ViewOf(hidden));
            EXPECT_FALSE(host->HasMadeContext()) << hidden->GetName().ToQString().toStdString();
        }
        // The drawing view's own, and the shared one when no earlier story
        // made it.
        EXPECT_LE(VS_FrameworkGL::ContextsMade() - contextsBefore, 2u);
    }
    EXPECT_FALSE(camera->HasPainted()) << "the hidden camera view drew nothing";

    // A stroke off the middle, up and to the right, so that a picture turned
    // over or mirrored shows it elsewhere.
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    GR_VectorDrawingObj* vector = CurrentVectorDrawing();
    ASSERT_NE(vector, nullptr);
    ASSERT_TRUE(AddStrokeLayer(*drawing->GetGrOps(), vector,
                               {GR_Segment2d(GR_Point2d(400, 500), GR_Point2d(1400, 1000))}, 80.0f));
    drawing->InvalidateCanvas();
    Settle();
    const QImage drawn = shell_view::Shown(drawing->GetCanvasWidget());
    const QPointF inDrawing = RedMiddle(drawn);
    ASSERT_GE(inDrawing.x(), 0) << "the drawing view shows the stroke";

    const unsigned contextsShown = VS_FrameworkGL::ContextsMade();
    Trigger("CameraViewWindowShowHide");
    QWidget* canvas = camera->GetCanvasWidget();
    ASSERT_TRUE(RunUntil([&] { return canvas->isVisible() && camera->HasPainted(); }))
        << "the camera view shows and paints";
    if (openGL) {
        EXPECT_TRUE(HostOf(camera)->HasMadeContext());
        EXPECT_EQ(VS_FrameworkGL::ContextsMade(), contextsShown + 1) << "the camera view's own context, then";
        EXPECT_FALSE(HostOf(ViewOf(App()->GetTopEnvironment()))->HasMadeContext());
    }
    const QImage shown = shell_view::Shown(canvas);
    ASSERT_FALSE(shown.isNull());
    const QPointF inCamera = RedMiddle(shown);
    ASSERT_GE(inCamera.x(), 0) << "the camera view shows the stroke";
    // The same side of the middle in both views.
    EXPECT_GT(inDrawing.x(), drawn.width() / 2.0);
    EXPECT_LT(inDrawing.y(), drawn.height() / 2.0);
    EXPECT_GT(inCamera.x(), shown.width() / 2.0);
    EXPECT_LT(inCamera.y(), shown.height() / 2.0);

    Trigger("CameraViewWindowShowHide");
    App()->CloseWorkingDoc(false);
    App()->ResetQuit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
