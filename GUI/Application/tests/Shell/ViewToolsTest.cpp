// The canvas tools as the user reaches them: the Tools menu selects Zoom,
// Hand and Rotate View, and presses, drags and releases on the drawing view
// change what the view shows. The program's own canvas tools serve here:
// the recording tools of the other tests step aside for their ids.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/ToolFramework/DT_CanvasTools.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace view_tools_shell {
using M = DT_DrawingToolManager;

using shell_view::Mouse;

// Every test here gets a new project of its own, with a vector level current. The raw pointers are
// borrowed from the application and fetched again in SetUp, so a test must not keep them beyond
// its own run.
class ViewToolsShellTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
        // Creators are installed through a static call, so the change outlasts the test. TearDown
        // reinstalls the recording tools to counter it.
        for (M::ToolEnum id : {M::eZoomTool, M::eGrabberTool, M::eCanvasRotateTool})
            M::InstallToolCreator(id, {});
        App()->OnFileNewIndirect();
        drawing = App()->GetDrawingToolManager();
        ASSERT_NE(drawing, nullptr);
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        view = App()->GetDrawingEnvironment()->GetCanvasView();
        ASSERT_NE(view, nullptr);
        canvas = view->GetCanvasWidget();
        // At 320 by 240 the centre is (160, 120), so the rotate path, which starts 60 pixels from
        // the centre, stays on the canvas.
        if (canvas->width() < 64 || canvas->height() < 64)
            canvas->resize(320, 240);
        projection = drawing->GetViewParameters();
        ASSERT_NE(projection, nullptr);
        // The picture is thrown away; the call is there to make the view paint once before a tool
        // is used.
        Shown();
        ASSERT_FALSE(view->IsButtonDown());
        ASSERT_FALSE(drawing->IsBlocked());
        // A modifier an earlier test left down would lend the view an
        // override tool.
        for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta})
            QTest::keyRelease(canvas, key, Qt::NoModifier);
        ASSERT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
    }
    void TearDown() override
    {
        ShellStoryTest::TearDown();
        ToolTests::RecordingToolSet::Reinstall();
    }
    // What the view shows now, painted afresh.
    QImage Shown() { return canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    // The path needs at least one point, because front() and back() are read unchecked. A single
    // point sends a press and a release with no move between them, which is a click. The release
    // carries no button, as Qt reports the buttons still held after the event.
    void Drag(std::vector<QPoint> const& path, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(canvas, QEvent::MouseButtonPress, path.front(), Qt::LeftButton, modifiers);
        for (std::size_t i = 1; i < path.size(); ++i)
            Mouse(canvas, QEvent::MouseMove, path[i], Qt::LeftButton, modifiers);
        Mouse(canvas, QEvent::MouseButtonRelease, path.back(), Qt::NoButton, modifiers);
    }
    QPoint Centre() const { return QPoint(canvas->width() / 2, canvas->height() / 2); }

    ShellBoxes boxes;
    DT_DrawingToolManager* drawing = nullptr;
    CCanvasView* view = nullptr;
    QWidget* canvas = nullptr;
    VL_View* projection = nullptr;
};

} // namespace view_tools_shell
using namespace view_tools_shell;

TEST_F(ViewToolsShellTest, the_zoom_tool_zooms_the_drawing_view_in_on_a_click_and_out_with_option)
{
    GR_VectorDrawingObj* vector = CurrentVectorDrawing();
    ASSERT_NE(vector, nullptr);
    // The long segment runs through the origin and the short one turns off its end, so there is
    // red to count both before and after the zoom.
    ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), vector,
                               {GR_Segment2d(GR_Point2d(-300, 0), GR_Point2d(300, 0)),
                                GR_Segment2d(GR_Point2d(300, 0), GR_Point2d(300, 200))},
                               20.0f));
    const int before = RedPixels(Shown());
    ASSERT_GT(before, 0);

    Trigger("zoomTool");
    ASSERT_NE(dynamic_cast<DT_CanvasZoomTool*>(drawing->GetDrawingTool()), nullptr);
    const int level = projection->GetViewPoint().zoom;
    Drag({Centre()});
    EXPECT_EQ(projection->GetViewPoint().zoom, level + 1);
    const int zoomed = RedPixels(Shown());
    EXPECT_GT(zoomed, before) << "the stroke shows larger";

    Drag({Centre()}, Qt::AltModifier);
    EXPECT_EQ(projection->GetViewPoint().zoom, level);
    // The tolerance is a tenth in whole numbers: 1234 red pixels before allow a difference of 123.
    EXPECT_NEAR(RedPixels(Shown()), before, before / 10);
}

TEST_F(ViewToolsShellTest, the_hand_pans_the_view_by_the_drag_and_rotate_view_turns_it_about_its_centre)
{
    Trigger("grabberTool");
    ASSERT_NE(dynamic_cast<DT_CanvasMoveTool*>(drawing->GetDrawingTool()), nullptr);
    const GR_Point2d offset = projection->GetViewOffset();
    Drag({QPoint(40, 40), QPoint(60, 50), QPoint(80, 60)});
    // The drag goes 40 pixels right and 20 down in all. Only the sign of the x change is pinned;
    // for y it is enough that the offset changed.
    EXPECT_GT(projection->GetViewOffset().x, offset.x) << "dragged right";
    EXPECT_NE(projection->GetViewOffset().y, offset.y);

    Trigger("canvasRotateTool");
    ASSERT_NE(dynamic_cast<DT_CanvasRotateTool*>(drawing->GetDrawingTool()), nullptr);
    Shown();
    const double rotation = projection->GetViewPoint().rotation;
    const QPoint c = Centre();
    // The tool takes the centre of the window the view drew in last.
    Drag({c + QPoint(60, 0), c + QPoint(40, -40), c + QPoint(0, -60)});
    // Seen from the centre, the drag goes from (60, 0) over (40, -40) to (0, -60), which is 0, 45
    // and then 90 degrees. The absolute value accepts either sign of turn.
    EXPECT_NEAR(std::abs(projection->GetViewPoint().rotation - rotation), 90.0, 2.0);
}
