/*
 * Checks a canvas frame and its views: how scroll bars, wheel, zoom and rotation relate to the
 * view offset, and how the button strips are built and laid out. DrawingEditor joins a view and a
 * projection in an environment, which a frame takes through SetEditorEnvironment and releases when
 * given null before the test ends. The forms for the strips are read when a frame is constructed,
 * so the resource folder and the strip switches have to be set before that. Scroll bars and
 * projection hold the same position in different units.
 */
#include "GUI/Views/CScrollDrawView.h"

#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Compositing/VL_View.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using GuiConfig = UT_Config<GUT_ConfigGUI>;

// A drawing editor over its own projection, shown in no frame yet.
struct DrawingEditor
{
    // The environment is declared last because it is built from the view and projection above it.
    // The tool manager is a null pointer, so these tests run without drawing tools.
    DrawingEditor()
        : view(new CDrawingView(nullptr, "DrawingView"))
        , projection(new VL_DrawingView())
        , environment(UT_String("Drawing View"), SmPtr<DT_DrawingToolManager>(), projection, view)
    {
        view->SetEnvironment(&environment);
    }
    CDrawingView* view;
    VL_DrawingView* projection;
    CVNEditorEnvironment environment;
};

// The frames read their strips' forms from the program's resources.
class ProgramResources : public ::testing::Environment
{
public:
    void SetUp() override { PLT_Bundle::SetResourceFolder(Folder().toStdU16String()); }
    void TearDown() override { PLT_Bundle::SetResourceFolder(std::u16string()); }
    static QString Folder() { return QStringLiteral(CVN_SOURCE_ROOT "/Resources"); }
};
// Registration happens through the initialiser, during static initialisation, and GoogleTest then
// owns the object. The variable itself is not read anywhere, hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const kProgramResources =
    ::testing::AddGlobalTestEnvironment(new ProgramResources);

void Wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers)
{
    // The delta goes in as the angle delta, with the pixel delta left empty. sendEvent delivers it
    // synchronously, so zoom and scroll values can be read right after the call.
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST(CScrollDrawView, binding_an_editor_twice_registers_the_frame_once)
{
    DrawingEditor editor;
    CScrollDrawView frame(nullptr, "DrawingViewWindow");
    frame.SetEditorEnvironment(&editor.environment);
    // Binding the same environment again must not add a second listener, or the frame would hear
    // of a change twice.
    frame.SetEditorEnvironment(&editor.environment);
    EXPECT_EQ(editor.view->GetListeners().size(), 1u);
    ASSERT_NE(frame.centralWidget(), nullptr);
    EXPECT_EQ(editor.view->GetCanvasWidget()->parentWidget(), frame.centralWidget())
        << "the canvas sits on the frame's central widget";
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Drawing View"));
    EXPECT_EQ(frame.GetHorizontalScrollBar()->minimum(), -5000);
    EXPECT_EQ(frame.GetVerticalScrollBar()->maximum(), 5000);
    auto* drawing = frame.findChild<QToolButton*>(QStringLiteral("switchToDrawing"));
    auto* camera = frame.findChild<QToolButton*>(QStringLiteral("switchToCamera"));
    ASSERT_TRUE(drawing && camera);
    EXPECT_TRUE(drawing->isChecked());
    EXPECT_FALSE(camera->isChecked());

    // Focus given to the frame goes on to the canvas.
    editor.view->GetCanvasWidget()->clearFocus();
    // Guards the check after the event: were the canvas still focused here, the later comparison
    // would pass without the frame doing anything.
    ASSERT_NE(frame.focusWidget(), editor.view->GetCanvasWidget());
    QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    // Sending the event directly avoids the need for an active window, and focusWidget reports the
    // frame's focus child even when the window is inactive.
    QApplication::sendEvent(&frame, &focus);
    EXPECT_EQ(frame.focusWidget(), editor.view->GetCanvasWidget());

    frame.SetEditorEnvironment(nullptr);
    EXPECT_TRUE(editor.view->GetListeners().empty());
    frame.SetEditorEnvironment(&editor.environment);
    EXPECT_EQ(editor.view->GetListeners().size(), 1u);
    frame.SetEditorEnvironment(nullptr);
}

TEST(CScrollDrawView, a_zoom_moves_the_scroll_bars_without_scrolling_the_view)
{
    DrawingEditor editor;
    CScrollDrawView frame(nullptr, "DrawingViewWindow");
    frame.SetEditorEnvironment(&editor.environment);
    // Scroll values are the offset times 5000, with the horizontal sign turned: 0.1 gives -500 and
    // 0.05 gives 250.
    editor.projection->SetViewOffset(0.1, 0.05);
    const int step = frame.GetHorizontalScrollBar()->singleStep();
    // The zoom brings the bars to the offset set above. Were that update treated as a user's
    // scroll, it would be written back and could move the view.
    editor.view->OnCanvasZoomIn();
    EXPECT_LT(frame.GetHorizontalScrollBar()->singleStep(), step);
    EXPECT_EQ(frame.GetHorizontalScrollBar()->value(), -500);
    EXPECT_EQ(frame.GetVerticalScrollBar()->value(), 250);
    EXPECT_DOUBLE_EQ(editor.projection->GetViewOffset().x, 0.1) << "the view stays where it was";

    // The user's scroll moves the view.
    frame.GetHorizontalScrollBar()->setValue(1000);
    // The same rule backwards: a bar at 1000 means -1000 / 5000 = -0.2.
    EXPECT_NEAR(editor.projection->GetViewOffset().x, -0.2, 1e-9);
    frame.SetEditorEnvironment(nullptr);
}

TEST(CScrollDrawView, the_control_wheel_zooms_one_step_and_the_others_scroll)
{
    DrawingEditor editor;
    CScrollDrawView frame(nullptr, "DrawingViewWindow");
    frame.SetEditorEnvironment(&editor.environment);
    // Control alone zooms by the sign of the delta, so -360 is one step out and not three. The
    // other rows scroll vertically by the negated delta: -120 moves the bar by +120. Control with
    // Shift counts as a scroll.
    struct Row
    {
        const char* name;
        int delta;
        Qt::KeyboardModifiers modifiers;
        int zoomSteps;
        int scrolled;
    } const rows[] = {
        {"Ctrl +120", 120, Qt::ControlModifier, 1, 0},
        {"Ctrl -360", -360, Qt::ControlModifier, -1, 0},
        {"Ctrl 0", 0, Qt::ControlModifier, 0, 0},
        {"Shift -120", -120, Qt::ShiftModifier, 0, 120},
        {"Alt +120", 120, Qt::AltModifier, 0, -120},
        {"Ctrl+Shift +120", 120, Qt::ControlModifier | Qt::ShiftModifier, 0, -120},
    };
    for (Row const& row : rows) {
        editor.view->OnResetCanvasTransform();
        const int level = editor.projection->GetViewPoint().zoom;
        const int value = frame.GetVerticalScrollBar()->value();
        Wheel(&frame, row.delta, row.modifiers);
        EXPECT_EQ(editor.projection->GetViewPoint().zoom - level, row.zoomSteps) << row.name;
        EXPECT_EQ(frame.GetVerticalScrollBar()->value() - value, row.scrolled) << row.name;
    }
    frame.SetEditorEnvironment(nullptr);
}

TEST(CScrollDrawView, without_either_strip_the_canvas_fills_the_frame)
{
    struct Row
    {
        bool horizontal;
        bool vertical;
    } const rows[] = {{false, false}, {true, false}, {false, true}};
    for (Row const& row : rows) {
        // Both switches are set before the row's own frame is constructed, since that is when the
        // strips are made.
        GuiConfig::_boolConfigs[GUT_ConfigGUI::eBool6] = row.horizontal;
        GuiConfig::_boolConfigs[GUT_ConfigGUI::eBool7] = row.vertical;
        CScrollDrawView frame(nullptr, "DrawingViewWindow");
        frame.resize(200, 150);
        // isVisible is false for children of a window that is not shown, so show has to come
        // before the checks.
        frame.show();
        EXPECT_EQ(frame.GetHorizontalScrollBar()->isVisible(), row.horizontal);
        EXPECT_EQ(frame.GetVerticalScrollBar()->isVisible(), row.vertical);
        EXPECT_EQ(frame.findChild<QToolButton*>(QStringLiteral("resetZoom"))->isVisible(), row.horizontal);
        EXPECT_EQ(frame.findChild<QToolButton*>(QStringLiteral("switchToTop"))->isVisible(), row.vertical);
    }
    GuiConfig::_boolConfigs.erase(GUT_ConfigGUI::eBool6);
    GuiConfig::_boolConfigs.erase(GUT_ConfigGUI::eBool7);
}

TEST(CCanvasView, the_scroll_position_round_trips_through_the_view_rotation)
{
    DrawingEditor editor;
    editor.view->GetCanvasWidget()->resize(400, 200);
    editor.view->SetWindowScale();
    for (double angle : {0.0, 30.0, 90.0, -135.0}) {
        editor.projection->SetRotation(angle);
        editor.view->SetCanvasPosition(1234, -567);
        int x = 0, y = 0;
        editor.view->GetCanvasPosition(x, y);
        // Positions are whole numbers while the offset is a double, so turning there and back may
        // lose up to one unit.
        EXPECT_NEAR(x, 1234, 1) << angle;
        EXPECT_NEAR(y, -567, 1) << angle;
    }
    int width = 0, height = 0;
    editor.projection->SetRotation(0.0);
    editor.view->GetCanvasDimension(width, height);
    EXPECT_EQ(height, width / 2);
}

TEST(CCanvasView, the_scroll_ranges_and_steps_follow_the_projection_and_the_zoom)
{
    // A drawing view over a camera projection spans the default world.
    auto* drawing = new CDrawingView(nullptr, "DrawingView");
    CVNEditorEnvironment odd(UT_String("Drawing View"), SmPtr<DT_DrawingToolManager>(),
                             SmPtr<SP_ScenePlanningToolManager>(), new VL_CameraView(), nullptr);
    drawing->SetEnvironment(&odd);
    int low = 0, high = 0;
    drawing->GetWorldHorizontalMinMaxRange(low, high);
    EXPECT_EQ(low, -5000);
    EXPECT_EQ(high, 5000);
    delete drawing;

    auto* scene = new CSceneView(nullptr, nullptr, true, "CameraView");
    auto* camera = new VL_CameraView();
    CVNEditorEnvironment environment(UT_String("Camera View"), SmPtr<DT_DrawingToolManager>(),
                                     SmPtr<SP_ScenePlanningToolManager>(), camera, scene);
    scene->SetEnvironment(&environment);
    scene->GetWorldVerticalMinMaxRange(low, high);
    EXPECT_EQ(low, -56100);
    EXPECT_EQ(high, 56100);
    camera->ResetZoom();
    // The step is 200 at zoom 1 and shrinks as the zoom grows, cut to a whole number.
    EXPECT_EQ(scene->GetHorizontalUnitIncrement(), int(200.0 / camera->GetCurrentZoomFactor()));
    // The deepest zoom, 0.99 x (4/3)^14, steps 200 / 55.6 world units.
    camera->ZoomByFactor(1000.0);
    EXPECT_EQ(scene->GetVerticalUnitIncrement(), 3);
}

TEST(CSceneView, the_scroll_bars_move_the_scene_offset_by_forty_times_the_deepest_zoom)
{
    auto* scene = new CSceneView(nullptr, nullptr, true, "CameraView");
    auto* camera = new VL_CameraView();
    CVNEditorEnvironment environment(UT_String("Camera View"), SmPtr<DT_DrawingToolManager>(),
                                     SmPtr<SP_ScenePlanningToolManager>(), camera, scene);
    scene->SetEnvironment(&environment);
    // k is about 56.12, so one unit of offset is about 2244.9 scroll units, and the -2245 used
    // below lands close to an offset of 1.
    const double k = std::pow(4.0 / 3.0, 14.0);
    camera->ResetZoom();

    // One world unit of offset is 40 x (4/3)^14 scroll units, against the
    // screen's direction across and along it down.
    scene->SetCanvasPosition(-2245, 0);
    EXPECT_NEAR(camera->GetViewOffset().x, 2245.0 / (40.0 * k), 1e-9);
    EXPECT_NEAR(camera->GetViewOffset().y, 0.0, 1e-9);
    camera->SetViewOffset(0.5, -0.25);
    int x = 0, y = 0;
    scene->GetCanvasPosition(x, y);
    // Horizontal flips the sign and vertical does not: 0.5 gives -1122.46 and -0.25 gives -561.23,
    // which int cuts toward zero to -1122 and -561.
    EXPECT_EQ(x, int(-0.5 * 40.0 * k));
    EXPECT_EQ(y, int(-0.25 * 40.0 * k));
    for (double angle : {0.0, 30.0, 90.0, -135.0}) {
        camera->SetRotation(angle);
        scene->SetCanvasPosition(12345, -6789);
        scene->GetCanvasPosition(x, y);
        EXPECT_NEAR(x, 12345, 1) << angle;
        EXPECT_NEAR(y, -6789, 1) << angle;
    }
    camera->SetRotation(0.0);

    // The part shown is (4/3)^14 over the zoom, the long side taking it.
    struct Row
    {
        const char* name;
        int width;
        int height;
    } const rows[] = {{"wide", 400, 200}, {"tall", 150, 300}, {"square", 250, 250}};
    const double s = float(k / camera->GetCurrentZoomFactor());
    for (Row const& row : rows) {
        scene->GetCanvasWidget()->resize(row.width, row.height);
        scene->SetWindowScale();
        int width = 0, height = 0;
        scene->GetCanvasDimension(width, height);
        const int longSide = int(s);
        // s is a double, so the product is divided without integer truncation: for 400 by 200 the
        // short side is int(s * 200 / 400), half of s cut once at the end.
        const int shortSide = int(s * std::min(row.width, row.height) / std::max(row.width, row.height));
        EXPECT_EQ(row.width >= row.height ? width : height, longSide) << row.name;
        EXPECT_EQ(row.width >= row.height ? height : width, row.width == row.height ? longSide : shortSide)
            << row.name;
    }

    // Validation pulls a position past the range's end back inside it and
    // leaves one inside alone.
    int width = 0, height = 0;
    scene->GetCanvasDimension(width, height);
    scene->SetCanvasPosition(60000, -60000);
    scene->ValidatePosition();
    scene->GetCanvasPosition(x, y);
    // The position marks the low edge of the shown part. At the upper end room for the width is
    // left, hence 56100 - width; at the lower end the edge itself stops at -56100.
    EXPECT_NEAR(x, 56100 - width, 1);
    EXPECT_NEAR(y, -56100, 1);
    scene->SetCanvasPosition(100, 200);
    // Compared exactly afterwards: a validation that rewrote the offset through whole scroll units
    // could change its last digits.
    const GR_Point2d inside = camera->GetViewOffset();
    scene->ValidatePosition();
    EXPECT_EQ(camera->GetViewOffset().x, inside.x);
    EXPECT_EQ(camera->GetViewOffset().y, inside.y);
}

TEST(CScrollDrawView, its_buttons_show_their_whole_labels_and_a_narrow_frame_keeps_them_all_in_view)
{
    DrawingEditor editor;
    CScrollDrawView frame(nullptr, "DrawingViewWindow");
    frame.SetEditorEnvironment(&editor.environment);
    const auto buttons = frame.findChildren<QToolButton*>();
    ASSERT_GE(buttons.size(), 9);
    // Wide enough: every label whole, the view buttons' written along
    // their height.
    frame.resize(1000, 600);
    frame.show();
    QApplication::processEvents();
    for (const QToolButton* button : buttons) {
        if (button->text().isEmpty() || !button->isVisible())
            continue;
        const int label = button->fontMetrics().horizontalAdvance(button->text());
        // Buttons in vstrip have their text turned, so the label's length is measured against the
        // height.
        const bool upright = button->parentWidget()->objectName() == QLatin1String("vstrip");
        EXPECT_GE(upright ? button->height() : button->width(), label) << button->objectName().toStdString();
        EXPECT_EQ(button->toolTip(), button->text());
    }
    // In a side dock, or short above the timeline: the labels give way,
    // and no button leaves the frame.
    EXPECT_LE(frame.minimumSizeHint().width(), 260);
    EXPECT_LE(frame.minimumSizeHint().height(), 240);
    // The size hints are checked first because a layout with a larger minimum would keep the frame
    // from shrinking to this size.
    frame.resize(260, 240);
    QApplication::processEvents();
    for (const QToolButton* button : buttons) {
        if (!button->isVisible())
            continue;
        const QRect inFrame(button->mapTo(&frame, QPoint()), button->size());
        EXPECT_TRUE(QRect(QPoint(), frame.size()).contains(inFrame)) << button->objectName().toStdString();
        EXPECT_GT(button->width(), 0);
    }
}

TEST(CScrollDrawView, the_strips_come_from_their_forms_and_a_missing_form_or_child_is_left_out)
{
    {
        CScrollDrawView frame(nullptr, "DrawingViewWindow");
        for (const char* name : {"switchView", "resetView", "resetCenter", "resetRotation", "resetZoom",
                                 "switchToDrawing", "switchToCamera", "switchToSide", "switchToTop"})
            EXPECT_NE(frame.findChild<QToolButton*>(QString::fromLatin1(name)), nullptr) << name;
        auto* zoom = frame.findChild<QComboBox*>(QStringLiteral("zoomFactorCombo"));
        ASSERT_NE(zoom, nullptr);
        // The frame is not shown here, so isVisible would be false for any child. isHidden tells
        // whether the widget itself was hidden, which holds for the zoom box and not for the bars.
        EXPECT_TRUE(zoom->isHidden());
        for (QScrollBar* bar : {frame.GetHorizontalScrollBar(), frame.GetVerticalScrollBar()}) {
            ASSERT_NE(bar->parentWidget(), nullptr);
            EXPECT_EQ(bar->parentWidget()->objectName(), QStringLiteral("scrollbarFrame"));
            EXPECT_FALSE(bar->isHidden());
        }
    }

    // Only the vertical strip's form, and it lacks the top view's button and
    // the frame for its scroll bar.
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    ASSERT_TRUE(QDir(resources.path()).mkpath(QStringLiteral("forms")));
    QFile source(ProgramResources::Folder() + QStringLiteral("/forms/QUI_VScrollBarButton.ui"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QString form = QString::fromUtf8(source.readAll());
    // Replacing does nothing when the text is absent, so this makes sure there is a button to
    // rename. The quotes in the pattern keep longer names that contain it untouched.
    ASSERT_TRUE(form.contains(QStringLiteral("\"switchToTop\"")));
    form.replace(QStringLiteral("\"switchToTop\""), QStringLiteral("\"somethingElse\""));
    form.replace(QStringLiteral("\"scrollbarFrame\""), QStringLiteral("\"otherFrame\""));
    QFile lacking(resources.path() + QStringLiteral("/forms/QUI_VScrollBarButton.ui"));
    ASSERT_TRUE(lacking.open(QIODevice::WriteOnly));
    lacking.write(form.toUtf8());
    lacking.close();
    PLT_Bundle::SetResourceFolder(resources.path().toStdU16String());
    DrawingEditor editor;
    CScrollDrawView frame(nullptr, "DrawingViewWindow");
    // The temporary folder is needed only while the frame is constructed; the program's folder
    // comes back at once, before an assertion can end the test early.
    PLT_Bundle::SetResourceFolder(ProgramResources::Folder().toStdU16String());
    frame.SetEditorEnvironment(&editor.environment);
    EXPECT_EQ(frame.findChild<QToolButton*>(QStringLiteral("resetZoom")), nullptr) << "no horizontal strip";
    EXPECT_EQ(frame.findChild<QToolButton*>(QStringLiteral("switchToTop")), nullptr);
    ASSERT_NE(frame.findChild<QToolButton*>(QStringLiteral("switchToDrawing")), nullptr);
    EXPECT_TRUE(frame.findChild<QToolButton*>(QStringLiteral("switchToDrawing"))->isChecked());
    // Without their frames both scroll bars stay hidden and move nothing.
    int x = 0, y = 0;
    editor.view->GetCanvasPosition(x, y);
    for (QScrollBar* bar : {frame.GetHorizontalScrollBar(), frame.GetVerticalScrollBar()}) {
        EXPECT_TRUE(bar->isHidden());
        // The extra 30 asks for a move even if the single step were 0. The unchanged canvas
        // position then shows that the hidden bars do not drive the view.
        bar->setValue(bar->value() + 3 * bar->singleStep() + 30);
    }
    int afterX = 0, afterY = 0;
    editor.view->GetCanvasPosition(afterX, afterY);
    EXPECT_EQ(afterX, x);
    EXPECT_EQ(afterY, y);
    frame.SetEditorEnvironment(nullptr);
}
