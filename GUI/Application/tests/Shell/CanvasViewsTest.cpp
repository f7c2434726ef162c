// The canvas views as the user sees them: the drawing view paints the open
// project's current drawing through the software renderer.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_SceneCanvasAdapter.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_OverlayWindow.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CGridControl.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/Canvas/CCanvasObj.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"

#include <QCoreApplication>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringList>
#include <QDockWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>

namespace canvas_views_shell {

using shell_view::Shown;

// An OpenGL view swaps only into a window on the screen: its dock is shown
// and raised as the Window menu would, and X given time to map it.
void PutOnScreen(QWidget* canvas)
{
    // Walks from the canvas up through its parents to the top, so docks at any depth above it are
    // shown and raised.
    for (QWidget* w = canvas; w; w = w->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            dock->show();
            dock->raise();
        }
    canvas->window()->show();
    // Visible and mapped are separate conditions: show() makes a widget visible at once, but the
    // window system maps its window later, while events are processed.
    RunUntil([&] { return canvas->isVisible() && canvas->testAttribute(Qt::WA_Mapped); }, 10000);
}

// Alpha is forced to opaque on both sides, so only the colour counts: 0x00ffffff and 0xffffffff
// are taken as the same white. The result is 0 for an image of one colour.
int PixelsOtherThan(QImage const& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000u) != (colour | 0xff000000u))
                ++count;
    return count;
}

// Opens a new project for each test with a vector level current and the drawing view at a usable
// size. The tests draw strokes with DrawSquare or AddStrokeLayer, take a picture with Shown and
// count its pixels.
class CanvasViewsShellTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        // The order matters: the project comes first, then a level to draw on, and the view's
        // canvas is sized last, before an OpenGL canvas is put on the screen. If an ASSERT fails
        // here the test body is skipped, so tests may use view and canvas unchecked.
        App()->OnFileNewIndirect();
        shell_view::ViewsOnOpenGL();
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        view = App()->GetDrawingEnvironment()->GetCanvasView();
        ASSERT_NE(view, nullptr);
        canvas = view->GetCanvasWidget();
        if (canvas->width() < 64 || canvas->height() < 64)
            canvas->resize(320, 240);
        if (view->DrawsWithOpenGL())
            PutOnScreen(canvas);
    }
    // A thick closed square about the centre of the current drawing.
    void DrawSquare(float half, float thickness)
    {
        GR_VectorDrawingObj* vector = CurrentVectorDrawing();
        // Inside a helper a failed ASSERT leaves just the helper. The failure is recorded, but the
        // calling test goes on.
        ASSERT_NE(vector, nullptr);
        const GR_Point2d corners[] = {GR_Point2d(-half, -half), GR_Point2d(half, -half), GR_Point2d(half, half),
                                      GR_Point2d(-half, half)};
        std::vector<GR_Segment2d> sides;
        // The remainder closes the square: side 3 runs from corner 3 back to corner (3 + 1) % 4 =
        // 0.
        for (int i = 0; i < 4; ++i)
            sides.emplace_back(corners[i], corners[(i + 1) % 4]);
        // The view's own graphics context is passed in, as the stroke layer is built through it.
        ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), vector, sides, thickness));
    }
    // Collects the message boxes shown while a test runs.
    ShellBoxes boxes;
    // Both pointers belong to the drawing environment and are borrowed here.
    CCanvasView* view = nullptr;
    QWidget* canvas = nullptr;
};

} // namespace canvas_views_shell
using namespace canvas_views_shell;

// Only the OpenGL canvases and the widgets that hold them have windows of
// their own; their neighbours in the docks, bars and panels draw into the
// window that holds them, as they do where there is no canvas.
TEST_F(CanvasViewsShellTest, only_the_opengl_canvases_and_what_holds_them_have_native_windows)
{
    if (!view->DrawsWithOpenGL())
        GTEST_SKIP() << "the views draw without OpenGL here";
    // internalWinId() reports the native window if there is one. winId() would create it on
    // asking, and the test would then cause what it is looking for.
    ASSERT_NE(canvas->internalWinId(), WId(0));
    QStringList needless;
    // Top-level windows must have a native window, so they are left out, as are widgets without
    // one and the canvases themselves. What remains has to justify its window by holding a canvas.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->isWindow() || !widget->internalWinId() || widget->inherits("QGLWidget"))
            continue;
        bool holdsCanvas = false;
        // findChildren searches the whole tree below the widget, so a dock that holds the canvas
        // several levels down counts as a holder too.
        for (QWidget* child : widget->findChildren<QWidget*>())
            holdsCanvas = holdsCanvas || child->inherits("QGLWidget");
        if (!holdsCanvas)
            needless << QString::fromLatin1(widget->metaObject()->className()) + " " + widget->objectName();
    }
    // The names gathered are printed on failure, so the log shows which widgets got a window
    // without need.
    EXPECT_TRUE(needless.isEmpty()) << needless.join(", ").toStdString();
}

// Compares the view before and after a stroke is added: first nothing but paper, then mostly red
// lines with the middle and a corner still bare.
TEST_F(CanvasViewsShellTest, the_drawing_view_shows_the_strokes_of_the_current_drawing)
{
    // The bare page, without the grid.
    CGridControl* grid = view->GetGridControl();
    ASSERT_NE(grid, nullptr);
    const bool gridShown = grid->IsVisible();
    // The command is a toggle, so it is called only when the grid shows, and again at the end only
    // in that case. Grid lines would otherwise be counted as ink.
    if (gridShown)
        view->OnShowHideGrid();
    const QImage before = Shown(canvas);
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(view->HasPainted());
    // The paper colour is read from the picture instead of being assumed. The check that follows
    // makes sure the whole page has it.
    const QRgb paper = before.pixel(2, 2);
    EXPECT_EQ(PixelsOtherThan(before, paper), 0) << "an empty drawing shows the bare page";

    // A large half side keeps the lines away from the middle, and a thickness of 60 gives them
    // enough full red pixels to count.
    DrawSquare(1000.0f, 60.0f);
    const QImage after = Shown(canvas);
    const int inked = PixelsOtherThan(after, paper);
    EXPECT_GT(inked, 0) << "the square's lines show";
    // In the palette's colour 7, the new project's red.
    int red = 0;
    // Red is taken with a margin, over 200 in red and under 60 in the others. Edge pixels blended
    // with the paper fall outside it, which is why only more than half of the inked pixels must
    // pass.
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (qRed(after.pixel(x, y)) > 200 && qGreen(after.pixel(x, y)) < 60 && qBlue(after.pixel(x, y)) < 60)
                ++red;
    EXPECT_GT(red, inked / 2);
    // A square about the centre leaves the middle of the view and its
    // corners bare.
    EXPECT_EQ(after.pixel(after.width() / 2, after.height() / 2) | 0xff000000u, paper | 0xff000000u);
    EXPECT_EQ(after.pixel(1, 1) | 0xff000000u, paper | 0xff000000u);
    if (gridShown)
        view->OnShowHideGrid();
}

// Changes the colour object behind an existing stroke and checks that the view repaints it, though
// the drawing itself isn't touched.
TEST_F(CanvasViewsShellTest, a_palette_colour_changed_redraws_the_open_view_in_the_new_colour)
{
    CGridControl* grid = view->GetGridControl();
    const bool gridShown = grid && grid->IsVisible();
    if (gridShown)
        view->OnShowHideGrid();
    DrawSquare(1000.0f, 60.0f);
    // Adds up a true or false for each pixel, for blue or for red with the same limits, so the two
    // counts can be compared directly.
    const auto count = [](const QImage& image, bool blue) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += blue ? (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60)
                          : (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60);
            }
        return n;
    };
    const QImage red = Shown(canvas);
    ASSERT_GT(count(red, false), 0) << "the square in colour 7, red";
    // Colour 7 made blue, as the colour panel's picker does it, and told.
    CDopeSheetObj* scene = App()->GetWorkingDocument()->GetAnimationSet()->GetCurrentDopeSheet();
    const CM_StylizedColor found = scene->GetPalList()->GetColor(scene->GetId(), CM_ColorId_t(7));
    // GetColor hands back a const view of the colour. The cast to CM_Color gives null for any
    // other kind of colour, and the ASSERT below stops the test there.
    auto* colour = const_cast<CM_Color*>(dynamic_cast<const CM_Color*>(found.GetBaseColorObj()));
    ASSERT_NE(colour, nullptr);
    // The edit goes straight into the colour object, past the palette editor, so the views hear
    // nothing of it yet.
    colour->Clear(found.GetStyleId());
    colour->AddColorMarker(found.GetStyleId(), CM_GradientData(0.0, CM_Rgba(0, 0, 255, 255)));
    // This is what tells the views: it names colour 7 as changed. The edit alone sends no such
    // word from here.
    CM_GlobalColorEditorObservable.UpdateAllObserver(nullptr, CM_ColorUpdateData{CM_ColorId_t(7)});
    const QImage blue = Shown(canvas);
    EXPECT_EQ(count(blue, false), 0) << "no stroke keeps the old colour";
    // The shape is the same, so about as many pixels should be blue as were red. Half is asked, to
    // leave room for differences in drawing.
    EXPECT_GT(count(blue, true), count(red, false) / 2) << "the strokes show the new colour";
    if (gridShown)
        view->OnShowHideGrid();
}

namespace canvas_views_shell {

// Runs a command the way a menu does. Qt ignores trigger() on a disabled action, so a command that
// isn't offered simply has no effect and the caller's next check fails. An unknown id fails here
// and is named in the log.
void TriggerViewAction(const char* id)
{
    GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
    ASSERT_NE(action, nullptr) << id;
    action->GetQAction()->trigger();
}

// Unlike TriggerViewAction this returns null for an unknown id without failing, as it is used to
// compare with an item found in a menu.
QAction* CommandAction(const char* id)
{
    GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
    return action ? action->GetQAction() : nullptr;
}

} // namespace canvas_views_shell

// The commands are not told which view they are for, so the test first gives the drawing canvas
// the focus and then checks zoom and rotation both in the view's numbers and, for the zoom, in the
// picture.
TEST_F(CanvasViewsShellTest, the_view_menu_zooms_and_turns_the_drawing_view_with_the_focus)
{
    DrawSquare(600.0f, 60.0f);
    if (!canvas->isVisible())
        canvas->window()->show();
    // Qt gives a widget the keyboard focus only in the active window. The window is therefore
    // shown and activated before setFocus, and the ASSERT makes sure it worked.
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), canvas);
    VL_View* projection = view->GetViewParameters();
    ASSERT_NE(projection, nullptr);
    const int shown = RedPixels(Shown(canvas));
    ASSERT_GT(shown, 0);
    // The zoom the view starts with is the reference: the reset has to come back to exactly this
    // value.
    const double factor = projection->GetCurrentZoomFactor();

    TriggerViewAction("canvasZoomIn");
    EXPECT_GT(projection->GetCurrentZoomFactor(), factor);
    EXPECT_GT(RedPixels(Shown(canvas)), shown) << "the square is drawn larger";
    // One step in and two steps out leave the zoom one step below the start, so the reset that
    // follows has something to undo.
    TriggerViewAction("canvasZoomOut");
    TriggerViewAction("canvasZoomOut");
    EXPECT_LT(projection->GetCurrentZoomFactor(), factor);
    TriggerViewAction("resetCanvasZoom");
    EXPECT_DOUBLE_EQ(projection->GetCurrentZoomFactor(), factor);
    EXPECT_EQ(RedPixels(Shown(canvas)), shown);

    // Six clockwise turns add up to -180 degrees, so one turn is -30 and clockwise counts as
    // negative.
    for (int turn = 0; turn < 6; ++turn)
        TriggerViewAction("canvasRotateClockwise");
    EXPECT_DOUBLE_EQ(projection->GetViewPoint().rotation, -180.0);
    TriggerViewAction("resetCanvasTransform");
    EXPECT_DOUBLE_EQ(projection->GetViewPoint().rotation, 0.0);
    EXPECT_DOUBLE_EQ(projection->GetCurrentZoomFactor(), factor);
}

// Checks the two ways the window itself moves its view, the wheel with Control held and the scroll
// bar, against both the view's state and the picture.
TEST_F(CanvasViewsShellTest, the_drawing_window_scrolls_and_wheel_zooms_its_view)
{
    CScrollDrawView* frame = App()->GetDrawingEnvironment()->GetCurrentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(canvas->parentWidget(), frame->centralWidget());
    DrawSquare(600.0f, 60.0f);
    VL_View* projection = view->GetViewParameters();
    const int level = projection->GetViewPoint().zoom;
    const int shown = RedPixels(Shown(canvas));
    ASSERT_GT(shown, 0);

    // An angle of 120 is one notch of an ordinary wheel, since Qt counts in eighths of a degree
    // and a notch is 15 degrees. One notch has to raise the zoom level by one.
    QWheelEvent wheel(QPointF(10, 10), QPointF(frame->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    // The canvas leaves the wheel to its frame (Qt passes a real wheel on
    // to the parent; a sent one goes to its receiver only).
    QApplication::sendEvent(frame, &wheel);
    EXPECT_EQ(projection->GetViewPoint().zoom, level + 1);
    EXPECT_GT(RedPixels(Shown(canvas)), shown);

    // Scrolling right moves the square left.
    const QImage before = Shown(canvas);
    // Setting the value emits the bar's signal, as dragging it would, and the view follows that.
    // Qt keeps the value within the bar's range.
    frame->GetHorizontalScrollBar()->setValue(frame->GetHorizontalScrollBar()->value() + 400);
    const QImage after = Shown(canvas);
    // Goes column by column from the left and stops at the first red pixel, so the result is the
    // square's left side, or -1 if there is no red.
    auto leftmostRed = [](QImage const& image) {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 60)
                    return x;
        return -1;
    };
    // Without red in the first picture there would be no position to compare with.
    ASSERT_GE(leftmostRed(before), 0);
    EXPECT_LT(leftmostRed(after), leftmostRed(before));
    // Takes back the zoom and the scroll made above.
    App()->GetDrawingEnvironment()->GetCanvasView()->OnResetCanvasTransform();
}

// Runs the grid commands with the focus in the drawing view and reads the result from the view's
// own grid control.
TEST_F(CanvasViewsShellTest, the_grid_menu_shows_hides_and_shapes_the_drawing_views_grid)
{
    if (!canvas->isVisible())
        canvas->window()->show();
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), canvas);
    CGridControl* grid = view->GetGridControl();
    ASSERT_NE(grid, nullptr);
    const bool shown = grid->IsVisible();
    TriggerViewAction("showHideGrid");
    EXPECT_NE(grid->IsVisible(), shown);
    GUT_Action* action = App()->GetAccelerators().GetAction(QStringLiteral("showHideGrid"));
    // The text of the item is brought up to date by validateAction, so it has to run before the
    // text is read.
    action->validateAction();
    EXPECT_EQ(action->GetQAction()->text(), grid->IsVisible() ? QStringLiteral("Hide Grid")
                                                               : QStringLiteral("Show Grid"));
    // The second call has to bring back the state found at the start, whichever it was.
    TriggerViewAction("showHideGrid");
    EXPECT_EQ(grid->IsVisible(), shown);
    TriggerViewAction("field16Grid");
    EXPECT_EQ(grid->GetFieldCount(), 16);
    TriggerViewAction("normalGrid");
    EXPECT_EQ(grid->GetKind(), CGridControl::eNormal);
    TriggerViewAction("field12Grid");
}

// Moves the current frame to an empty cell and back. The view has to ask for a redraw by itself,
// and the strokes must vanish and return with the cell.
TEST_F(CanvasViewsShellTest, another_current_frame_redraws_the_drawing_view_with_its_cell)
{
    DrawSquare(600.0f, 60.0f);
    ASSERT_GT(RedPixels(Shown(canvas)), 0);
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx level = iterator.GetCurrentPos().visIdx;
    const int frame = iterator.GetCurrentFrame();
    // The count is compared before and after, so the test sees the request to redraw even before a
    // picture is taken.
    const int before = view->InvalidationCount();
    // The position is set and the observers are told in a second call; the view learns of the move
    // through that one.
    iterator.SetCurrentPos(frame + 40, level);
    iterator.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    EXPECT_GT(view->InvalidationCount(), before);
    // The test relies on the cell 40 frames on being empty. If it held a drawing, the check for no
    // red would mean nothing.
    ASSERT_EQ(iterator.GetDrawing(), nullptr);
    EXPECT_EQ(RedPixels(Shown(canvas)), 0) << "an empty cell shows the bare page";
    iterator.SetCurrentPos(frame, level);
    iterator.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    EXPECT_GT(RedPixels(Shown(canvas)), 0);
}

// Sends mouse moves straight to the canvas and reads the two labels after each. It covers a plain
// move, a drag, which must not change the labels, and a zoom, which must change them without a
// move.
TEST_F(CanvasViewsShellTest, hovering_the_drawing_view_shows_the_world_position_in_the_status_bar)
{
    QStatusBar* bar = App()->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    auto* first = bar->findChild<QLabel*>(QStringLiteral("short message 1"));
    auto* second = bar->findChild<QLabel*>(QStringLiteral("short message 2"));
    ASSERT_TRUE(first && second);
    Shown(canvas);
    // sendEvent delivers at once, so the labels can be read directly after the call. The buttons
    // held are passed in to tell a hover from a drag.
    auto move = [this](QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    move(centre, Qt::NoButton);
    // The middle pixel, within a pixel's width of the world's origin.
    ASSERT_TRUE(first->text().startsWith(QStringLiteral("X = ")));
    ASSERT_TRUE(second->text().startsWith(QStringLiteral("Y = ")));
    // mid(4) drops the four characters of the prefix, so that "X = 12" leaves "12". The prefix is
    // asserted first, because toInt() gives 0 for text that is no number and would pass here.
    EXPECT_LE(std::abs(first->text().mid(4).toInt()), 15);
    EXPECT_LE(std::abs(second->text().mid(4).toInt()), 15);
    // A drag leaves the status bar alone.
    const QString still = first->text();
    // This point is 60 pixels from the last one and has a different X, so a label that followed
    // the drag would be noticed.
    move(centre + QPoint(60, 0), Qt::LeftButton);
    EXPECT_EQ(first->text(), still);
    move(centre + QPoint(100, 0), Qt::NoButton);
    const QString right = first->text();
    ASSERT_TRUE(right.startsWith(QStringLiteral("X = ")));
    const int x = right.mid(4).toInt();
    EXPECT_GT(x, 0);

    // Zooming in brings the same pointer nearer the centre, without a move.
    canvas->window()->show();
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus(Qt::MouseFocusReason);
    // The pointer stays 100 pixels right of the centre, but enlarged, those pixels cover less of
    // the world. X must therefore shrink and stay above 0.
    TriggerViewAction("canvasZoomIn");
    const int zoomed = first->text().mid(4).toInt();
    EXPECT_GT(zoomed, 0);
    EXPECT_LT(zoomed, x);
    TriggerViewAction("resetCanvasZoom");
    // Back at the old zoom the label must read exactly what it read before, again without a mouse
    // move.
    EXPECT_EQ(first->text(), right);
}

// A toggle has to be its own opposite: after two runs the text of the item and the colour of the
// page must equal those noted at the start.
TEST_F(CanvasViewsShellTest, the_scene_background_command_twice_gives_the_view_its_colour_and_text_back)
{
    canvas->window()->show();
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), canvas);
    GUT_Action* action = App()->GetAccelerators().GetAction(QStringLiteral("showSceneBGColor"));
    ASSERT_NE(action, nullptr);
    // The text depends on the view's state and is refreshed by this call, so the call is repeated
    // before each reading.
    action->validateAction();
    const QString text = action->GetQAction()->text();
    const QRgb paper = Shown(canvas).pixel(2, 2);
    TriggerViewAction("showSceneBGColor");
    action->validateAction();
    EXPECT_NE(action->GetQAction()->text(), text);
    TriggerViewAction("showSceneBGColor");
    action->validateAction();
    EXPECT_EQ(action->GetQAction()->text(), text);
    EXPECT_EQ(Shown(canvas).pixel(2, 2), paper);
}

// Follows the menu from its list of cameras through adding one to choosing another, and checks
// that choosing is one undo step, and none if nothing changes.
TEST_F(CanvasViewsShellTest, the_camera_menu_lists_the_cameras_and_choosing_another_is_one_undo_step)
{
    auto* menu = App()->GetMainWindow()->findChild<QMenu*>(QStringLiteral("cameraDropDown"));
    ASSERT_NE(menu, nullptr);
    CAnimationSetObj* set = App()->GetWorkingDoc() ? CAnimationSetObj::s_pAS : nullptr;
    ASSERT_NE(set, nullptr);
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    // The cameras' items: those that carry an id.
    auto cameraItems = [menu] {
        // Sends the menu's signal by name, so whatever fills the menu on opening runs without the
        // menu being shown.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QList<QAction*> items;
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->data().isValid())
                items.push_back(action);
        return items;
    };
    QList<QAction*> items = cameraItems();
    ASSERT_FALSE(items.isEmpty());
    // Below the cameras, apart, the command that adds one.
    const QList<QAction*> all = menu->actions();
    // Two more than the cameras: the separator, found at index items.size(), and the command at
    // the end. With one camera that is at least three entries.
    ASSERT_GE(all.size(), items.size() + 2);
    EXPECT_TRUE(all.at(items.size())->isSeparator());
    EXPECT_EQ(all.back(), CommandAction("addCameraElementDropDown"));
    EXPECT_TRUE(all.back()->isEnabled());
    EXPECT_EQ(items.front()->text(), scene->GetDefaultCamera()->GetDecoratedLevelName().ToQString());
    EXPECT_EQ(items.front()->isChecked(), scene->GetCurrentCamera() == scene->GetDefaultCamera());

    TriggerViewAction("addCameraElement");
    // The list is read again, because the one taken before doesn't know the camera just added.
    items = cameraItems();
    ASSERT_GE(items.size(), 2);
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    // Counted after the camera was added, so that a step made by adding isn't taken for one made
    // by choosing.
    const std::size_t steps = undo->GetUndoCount();
    // The item of the camera that is not current.
    QAction* other = nullptr;
    for (QAction* item : items)
        if (!item->isChecked())
            other = item;
    ASSERT_NE(other, nullptr);
    AS_CameraLevelObj* before = scene->GetCurrentCamera();
    other->trigger();
    EXPECT_NE(scene->GetCurrentCamera(), before);
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Camera Change"));

    // Choosing the current one again adds nothing.
    items = cameraItems();
    for (QAction* item : items)
        if (item->isChecked())
            item->trigger();
    // The count stands where it was after the real change, so a choice that changes nothing leaves
    // no empty step to undo.
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
}

// The two commands have to open their menus on the screen. The scene menu is then examined entry
// by entry, and choosing the scene that is already current has to reach the scene's observers.
TEST_F(CanvasViewsShellTest, element_menu_opens_the_camera_and_scene_menus_and_a_scene_chosen_there_is_announced)
{
    CAnimationSetObj* set = App()->GetWorkingDoc() ? CAnimationSetObj::s_pAS : nullptr;
    ASSERT_NE(set, nullptr);
    for (const char* name : {"cameraDropDown", "sceneDropDown"}) {
        auto* menu = App()->GetMainWindow()->findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_NE(menu, nullptr) << name;
        // Turning one side into a std::string makes this a comparison of the text; two const char
        // pointers would be compared by address.
        TriggerViewAction(name == std::string("cameraDropDown") ? "chooseCamera" : "chooseScene");
        EXPECT_TRUE(menu->isVisible()) << name << " opens at the pointer";
        EXPECT_FALSE(menu->actions().isEmpty()) << name;
        // Closed before the next turn, so each menu is tested with the other one out of the way.
        menu->hide();
    }

    auto* menu = App()->GetMainWindow()->findChild<QMenu*>(QStringLiteral("sceneDropDown"));
    QMetaObject::invokeMethod(menu, "aboutToShow");
    const QList<QAction*> all = menu->actions();
    // With one scene this makes three entries: the scene, the separator at all.size() - 2 and the
    // command at the end.
    ASSERT_EQ(all.size(), int(set->GetDopeSheetCount()) + 2) << "the scenes, a separator, New Scene";
    QAction* current = all.front();
    EXPECT_EQ(current->text(), set->GetCurrentDopeSheet()->GetName().ToQString());
    EXPECT_TRUE(current->isChecked());
    EXPECT_TRUE(all.at(all.size() - 2)->isSeparator());
    EXPECT_EQ(all.back(), CommandAction("ndNewscene"));

    // The current scene chosen again is chosen and announced all the same.
    struct Heard : AS_DopeSheetObserverInterface
    {
        // Each kind is noted as a number in the order it arrives, so other announcements may come
        // along without disturbing the search below.
        std::vector<int> kinds;
        void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override { kinds.push_back(int(data.kind)); }
    } heard;
    // The observer is a local, so it has to be taken off the list again before it goes out of
    // scope. Nothing between the two calls can leave the test early.
    set->GetDopeSheetNotifProxy()->AddObserver(&heard);
    current->trigger();
    set->GetDopeSheetNotifProxy()->RemoveObserver(&heard);
    EXPECT_NE(std::find(heard.kinds.begin(), heard.kinds.end(), int(AS_DopeSheetUpdateData::eCurrentSceneChanged)),
              heard.kinds.end());
}

namespace canvas_views_shell {

// Counts pixels whose three channels lie within 8 of each other and that are darker than 235.
// (200, 200, 200) counts; white paper at 255 doesn't, and neither does red, whose channels lie far
// apart.
int GreyPixels(QImage const& image)
{
    int grey = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) < 235 && std::abs(qRed(p) - qGreen(p)) < 8 && std::abs(qRed(p) - qBlue(p)) < 8)
                ++grey;
        }
    return grey;
}

} // namespace canvas_views_shell

// Takes three pictures of the same square: grid under it, grid over it and no grid. The loss of
// red tells the first two apart, and the third gives the amount of red to measure the first
// against.
TEST_F(CanvasViewsShellTest, without_opengl_the_grid_lies_under_the_drawing_or_over_it_as_the_menu_says)
{
    // The test is about drawing without OpenGL, so it fails at once if the view uses it.
    ASSERT_FALSE(view->DrawsWithOpenGL());
    CGridControl* grid = view->GetGridControl();
    ASSERT_NE(grid, nullptr);
    const bool wasShown = grid->IsVisible();
    const bool wasOverlay = grid->IsOverlay();
    // Both settings are toggles, so each is switched only if it isn't already where the test wants
    // it: grid shown, and under the drawing.
    if (!wasShown)
        view->OnShowHideGrid();
    if (wasOverlay)
        view->OnOverlayGrid();
    DrawSquare(600.0f, 60.0f);

    const QImage under = Shown(canvas);
    EXPECT_GT(GreyPixels(under), 500) << "the field chart's lines show";
    view->OnOverlayGrid();
    const QImage over = Shown(canvas);
    EXPECT_LT(RedPixels(over), RedPixels(under)) << "laid over the drawing, the lines cross the square";
    view->OnShowHideGrid();
    const QImage none = Shown(canvas);
    EXPECT_EQ(GreyPixels(none), 0);
    // Under the drawing the lines leave the square whole; only its smoothed
    // edges blend with them.
    EXPECT_NEAR(RedPixels(none), RedPixels(under), RedPixels(none) / 50) << "under the drawing";

    // At this point the grid is hidden and set to overlay, so each toggle is run only if the
    // setting was different at the start.
    if (wasShown)
        view->OnShowHideGrid();
    if (!wasOverlay)
        view->OnOverlayGrid();
}

// Marks on the ends of an open line are looked for by colour, first with the stroke display off,
// when there may be none, and then with it on.
TEST_F(CanvasViewsShellTest, without_opengl_the_stroke_display_marks_the_ends_of_a_line_over_it)
{
    ASSERT_FALSE(view->DrawsWithOpenGL());
    DT_DrawingToolManager* tools = App()->GetDrawingToolManager();
    ASSERT_NE(tools, nullptr);
    // The display is a toggle that may have been left on, and the first count needs it off.
    if (tools->GetShowStroke())
        tools->OnCommandShowHideStroke();
    // An open line: its two ends are where paint could leak.
    GR_VectorDrawingObj* vector = CurrentVectorDrawing();
    ASSERT_NE(vector, nullptr);
    ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), vector, {GR_Segment2d(GR_Point2d(-1500, 0), GR_Point2d(1500, 0))},
                               60.0f));
    // Looks for a dark red, between 101 and 159 with little green and blue. The line's own full
    // red lies above that range, so it isn't counted as a mark.
    const auto marks = [](QImage const& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 100 && qRed(p) < 160 && qGreen(p) < 40 && qBlue(p) < 40)
                    ++dark;
            }
        return dark;
    };
    EXPECT_EQ(marks(Shown(canvas)), 0);
    tools->OnCommandShowHideStroke();
    const QImage shown = Shown(canvas);
    EXPECT_GT(marks(shown), 4) << "a marker at each end, over the washed line";
    // Switches the display off again, the state the test began its counting in.
    tools->OnCommandShowHideStroke();
}

// Sends a click that opens a menu and reads the menu from a timer, because the call that sends the
// click may not return until the menu is closed.
TEST_F(CanvasViewsShellTest, a_control_click_on_the_drawing_view_opens_its_menu_of_edit_commands)
{
    // The menu is a member of the drawing view's own class, so the base pointer from the fixture
    // has to be narrowed first.
    auto* drawing = dynamic_cast<CDrawingView*>(view);
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(drawing->GetDrawingMenu(), nullptr);
    if (!canvas->isVisible())
        canvas->window()->show();
    canvas->grab();
    QStringList shown;
    // The menu runs its own loop; it is read and closed from inside it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&shown, &watch] {
        // The timer fires every 10 ms and finds no popup until the menu is up, so the early rounds
        // do nothing.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // text() returns a copy, so removing the ampersand leaves the menu's item as it is.
            // The first word is then taken: "Cut Drawing Object" becomes "Cut".
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    // With the focus in the view the texts name what they
                    // act on ("Cut Drawing Object"): the verb is compared.
                    shown << action->text().remove(QLatin1Char('&')).section(QLatin1Char(' '), 0, 0);
            // Closing the menu ends its loop and lets the click return. The timer stops with it,
            // so the texts are gathered once.
            menu->close();
            watch.stop();
        }
    });
    // Has to run before the click is sent: once the menu has its own loop, nothing below the click
    // is reached until the menu closes.
    watch.start(10);
    // Qt reports the Control key as Meta on macOS, so Meta with the left button is the
    // Control-click there.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(30, 30), QPointF(canvas->mapToGlobal(QPoint(30, 30))),
                      Qt::LeftButton, Qt::LeftButton, Qt::MetaModifier);
    QApplication::sendEvent(canvas, &click);
    // The release completes the click, so the view isn't left believing that the button is still
    // down.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(30, 30), QPointF(canvas->mapToGlobal(QPoint(30, 30))),
                        Qt::LeftButton, Qt::NoButton, Qt::MetaModifier);
    QApplication::sendEvent(canvas, &release);
    RunUntil([&] { return !shown.isEmpty(); }, 10000);
    // Also stops the timer when no menu ever came up and the wait ran out.
    watch.stop();
    EXPECT_EQ(shown, (QStringList{"Cut", "Copy", "Paste", "New", "Undo", "Redo"}));
}

// Covers the camera and top views together: what each shows, which tool manager each listens to,
// and how each reacts to the playback messages. The top view is the contrast, since it must not
// take the storyline's frame.
TEST_F(CanvasViewsShellTest, the_camera_view_shows_the_scene_with_its_drawing_and_follows_storyline_playback)
{
    DrawSquare(1000.0f, 60.0f);
    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    auto* top = dynamic_cast<CSceneView*>(App()->GetTopEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(top, nullptr);
    // Both views get the same preparation as the fixture gives the drawing view: a usable size,
    // and a place on the screen if they draw with OpenGL.
    for (CSceneView* scene : {camera, top}) {
        if (scene->GetCanvasWidget()->width() < 64 || scene->GetCanvasWidget()->height() < 64)
            scene->GetCanvasWidget()->resize(320, 240);
        if (scene->DrawsWithOpenGL())
            PutOnScreen(scene->GetCanvasWidget());
    }

    // The camera view looks at the drawing through the scene camera: the
    // square's red shows; the top view sees the scene from above, not it.
    const QImage seen = Shown(camera->GetCanvasWidget());
    // Looked up after the first picture and asserted, because the playback cases below call
    // through this object.
    ASSERT_NE(camera->GetSceneObject(), nullptr);
    EXPECT_GT(RedPixels(seen), 0) << "the drawing shows through the camera";
    const QImage above = Shown(top->GetCanvasWidget());
    ASSERT_NE(top->GetSceneObject(), nullptr);
    // The corner pixel serves as the background, so anything of another colour counts as a mark.
    EXPECT_GT(PixelsOtherThan(above, above.pixel(1, 1)), 0) << "the top view draws the scene's marks";

    // The scene-planning tools take the views' input until a drawing tool is
    // chosen; then the camera view alone hands it to the drawing tools.
    DT_DrawingToolManager* drawingTools = App()->GetCameraEnvironment()->GetDrawingToolManager().get();
    ASSERT_NE(drawingTools, nullptr);
    // Which tools are current is asked, not assumed. The checks below hold in both cases: the
    // camera view uses the drawing tools exactly when one is chosen, and the top view in neither.
    const bool drawingToolChosen = drawingTools->IsCurrentToolManager() && drawingTools->GetDrawingToolID() != 0;
    EXPECT_EQ(camera->GetToolManager() == drawingTools, drawingToolChosen);
    EXPECT_NE(top->GetToolManager(), drawingTools);
    EXPECT_EQ(camera->IsValidDrawingContext(), drawingToolChosen);
    EXPECT_FALSE(top->IsValidDrawingContext());

    // Playback over the storyline hands its global frame to the camera view's
    // scene object only; the stop takes it back.
    struct Case
    {
        // One message and the state the camera view's scene object must have after it. The cases
        // run in order on the same views, so each starts from the state the one before left.
        const char* name;
        AS_CellIteratorObserverData::State state;
        int storyline;
        int frame;
        bool cameraMode;
        int cameraFrame;
    };
    // The second row shows why order matters: its own frame is 3, but the scene object must still
    // hold mode on and frame 17 from the first row. The stop clears both, and the last row, with a
    // storyline value of 0, leaves the mode off while frame 5 is taken.
    const Case cases[] = {
        {"a frame of the storyline", AS_CellIteratorObserverData::ePlaybackFrameAdvanced, 1, 17, true, 17},
        {"a transition step is ignored", AS_CellIteratorObserverData::eTransitionPlaybackStep, 0, 3, true, 17},
        {"the stop", AS_CellIteratorObserverData::ePlaybackStopped, 0, 0, false, 0},
        {"a frame of the scene alone", AS_CellIteratorObserverData::ePlaybackFrameAdvanced, 0, 5, false, 5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        AS_CellIteratorObserverData data(c.state);
        // The message has general fields: here flag carries whether the playback runs over the
        // storyline and extra carries the frame.
        data.flag = c.storyline;
        data.extra = c.frame;
        const int cameraBefore = camera->InvalidationCount();
        const int topBefore = top->InvalidationCount();
        AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(nullptr, data);
        EXPECT_EQ(camera->GetSceneObject()->IsTransitionMode(), c.cameraMode);
        EXPECT_EQ(camera->GetSceneObject()->GetTransitionFrame(), c.cameraFrame);
        // The top view has to stay out of this mode in all four cases, also when the camera view
        // enters it.
        EXPECT_FALSE(top->GetSceneObject()->IsTransitionMode());
        const bool redraws = c.state != AS_CellIteratorObserverData::eTransitionPlaybackStep;
        // Compared as true or false, so the transition step must cause no redraw at all, while for
        // the others any number of requests is enough.
        EXPECT_EQ(camera->InvalidationCount() > cameraBefore, redraws);
        EXPECT_EQ(top->InvalidationCount() > topBefore, redraws);
    }
    // The last case was a frame of a playback, so a stop is sent before the final picture is
    // taken.
    AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePlaybackStopped));
    EXPECT_GT(RedPixels(Shown(camera->GetCanvasWidget())), 0);
}

// Asked for the faster frames, the camera view times the first frames of
// each playback both ways and draws the rest of the scene, and what it shows
// after, the faster way on that scene, whichever way start-up's own measure
// chose. The frames' times are scripted; the square shows either way.
TEST_F(CanvasViewsShellTest, asked_for_the_faster_frames_the_camera_view_plays_the_way_timed_faster_on_the_scene)
{
    // Plays the scene once for each case with scripted frame times, records which way each frame
    // was drawn, and checks the record frame by frame against the way expected.
    DrawSquare(1000.0f, 60.0f);
    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    if (!camera->DrawsWithOpenGL())
        GTEST_SKIP() << "the camera view draws without OpenGL here: it has one way only";
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);
    PutOnScreen(widget);
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // The three preferences changed here belong to a shared object, so their values are kept and
    // written back at the end.
    const int kept = preferences->cameraViewFrames;
    const double keptOpenGL = preferences->measuredOpenGLFrameMs, keptSoftware = preferences->measuredSoftwareFrameMs;
    preferences->cameraViewFrames = PR_Preferences::eFastestFrames;
    SPO_SettingsMgr* settings = App()->GetWorkingDocument()->GetSPOSettingMgr();
    // The free range limits playback to frames 0 to 29, which makes 30 frames.
    settings->SetPlaybackFreeRange(true);
    settings->SetPlaybackStartFrame(0);
    constexpr int kFrames = 30;
    settings->SetPlaybackEndFrame(kFrames - 1);
    CInteractivePlaybackControl* control = App()->GetPlaybackControl();
    ASSERT_NE(control, nullptr);
    const int each = CSceneView::kTimedFrames, watched = CSceneView::kWatchedFrames;
    // The frames a way draws after the timed ones: the frame rate's budget
    // is 1000 / 24 ms.
    const struct
    {
        const char* name;
        // The times are invented milliseconds. The budget at 24 frames a second is about 41.7, so
        // 15, 20 and 30 keep up with the rate, while 45, 60, 120 and 300 fall behind.
        double softwareMs, openGLMs;       // the scene's frames, timed
        double softwareLaterMs;            // software's after the timed ones
        double probeSoftware, probeOpenGL; // start-up's measure
        bool software;                     // the way of the last frame
        // The frame counted from the start of the playback. The watched frames follow the 2 * each
        // timed ones, so a change falls right after both.
        int switchedAt;                    // the frame the other way takes over, or -1
    } cases[] = {
        {"OpenGL faster on the scene, start-up said software", 60, 20, 60, 5, 30, false, -1},
        {"software faster on the scene, start-up said OpenGL", 15, 45, 15, 30, 5, true, -1},
        {"software timed faster, then behind the rate: OpenGL takes over", 15, 30, 120, 30, 5, false,
         2 * each + watched},
        {"both behind the rate, OpenGL slower still: software comes back", 15, 300, 120, 30, 5, true,
         2 * each + watched},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // In each case the start-up measure favours the way that is slower on the scene. A view
        // that kept to the old measure would fail from the first frame after the timed ones.
        preferences->measuredSoftwareFrameMs = c.probeSoftware;
        preferences->measuredOpenGLFrameMs = c.probeOpenGL;
        std::vector<bool> timed;
        // The view hands over the way it drew and the time it measured, and takes the returned
        // number instead. The function refers to timed and c, so it must be removed before this
        // turn of the loop ends.
        CSceneView::SetFrameTimesForTesting([&](bool software, double) {
            timed.push_back(software);
            if (!software)
                return c.openGLMs;
            // The frame has been added to the list before this test, so frames 1 to 2 * each get
            // the first software time and those after them the later one.
            return timed.size() <= std::size_t(2 * each) ? c.softwareMs : c.softwareLaterMs;
        });
        // Each case starts from the first frame of the range, so all of them play the same
        // stretch.
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(0);
        control->OnPlay();
        // Playback runs on the event loop, so the loop is kept going until the control says it has
        // stopped.
        ASSERT_TRUE(RunUntil([control] { return !control->IsPlaying(); }, 20000)) << "the playback ends";
        CSceneView::SetFrameTimesForTesting(nullptr);
        // The record must reach past the timed, watched and judged frames; otherwise a case would
        // end before the last change of way could happen.
        ASSERT_GE(timed.size(), std::size_t(2 * each + watched + CSceneView::kJudgedFrames));
        // Even frames are software and odd ones OpenGL, so each way is timed the same number of
        // times, on neighbouring frames.
        for (int k = 0; k < 2 * each; ++k)
            EXPECT_EQ(timed[std::size_t(k)], k % 2 == 0) << "software and OpenGL in turn, frame " << k;
        const bool chosen = c.softwareMs < c.openGLMs;
        // After a switch the new way is judged for this many frames. The value is read only where
        // switchedAt isn't -1.
        const int back = c.switchedAt + CSceneView::kJudgedFrames;
        for (std::size_t k = std::size_t(2 * each); k < timed.size(); ++k) {
            const int at = int(k);
            // Third case: software up to switchedAt, then OpenGL, which at 30 ms keeps up and
            // stays. Fourth case: software, then OpenGL for the judged frames at 300 ms, then
            // software again, since 120 is the lesser delay. Without a switch the chosen way holds
            // to the end.
            const bool way = c.switchedAt < 0 || at < c.switchedAt ? chosen : at < back ? !chosen : c.software;
            EXPECT_EQ(timed[k], way) << "frame " << at;
        }
        EXPECT_EQ(camera->DrewInSoftware(), c.software) << "the last frame of the scene";
        // Asks for a fresh picture, so the check below is about a frame drawn after playback and
        // not about the last one played.
        camera->InvalidateCanvas();
        const QImage after = Shown(widget);
        EXPECT_EQ(camera->DrewInSoftware(), c.software) << "what the view shows after playback";
        EXPECT_GT(RedPixels(after), 0) << "the square shows";
    }
    // Puts back the values noted before the cases ran.
    preferences->cameraViewFrames = kept;
    preferences->measuredOpenGLFrameMs = keptOpenGL;
    preferences->measuredSoftwareFrameMs = keptSoftware;
}

// Gives the focus to the camera view and checks two things there: the background command with its
// text and check mark, and which of two menus a Control-click opens.
TEST_F(CanvasViewsShellTest, the_camera_view_has_its_own_scene_background_command_and_camera_menu)
{
    auto* camera = dynamic_cast<CMainSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* cameraCanvas = camera->GetCanvasWidget();
    if (cameraCanvas->width() < 64 || cameraCanvas->height() < 64)
        cameraCanvas->resize(320, 240);
    cameraCanvas->window()->show();
    // The command is run without naming a view, so the camera canvas must hold the focus for it to
    // arrive there.
    QApplication::setActiveWindow(cameraCanvas->window());
    cameraCanvas->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), cameraCanvas);

    // The command reaches the focused camera view: "Hide" while the view
    // shows the scene's colour, "Show" with a check mark kept out of the
    // menus once it is switched off; twice gives all back.
    GUT_Action* action = App()->GetAccelerators().GetAction(QStringLiteral("showSceneBGColor"));
    ASSERT_NE(action, nullptr);
    action->validateAction();
    // The ampersand that marks the shortcut letter is removed, so only the words are compared.
    EXPECT_EQ(action->GetQAction()->text().remove(QLatin1Char('&')), QStringLiteral("Hide Scene Background Colour"));
    EXPECT_FALSE(action->GetQAction()->isChecked());
    const int before = camera->InvalidationCount();
    TriggerViewAction("showSceneBGColor");
    EXPECT_GT(camera->InvalidationCount(), before);
    action->validateAction();
    EXPECT_EQ(action->GetQAction()->text().remove(QLatin1Char('&')), QStringLiteral("Show Scene Background Colour"));
    EXPECT_TRUE(action->GetQAction()->isChecked());
    TriggerViewAction("showSceneBGColor");
    action->validateAction();
    EXPECT_EQ(action->GetQAction()->text().remove(QLatin1Char('&')), QStringLiteral("Hide Scene Background Colour"));

    // A Control-click opens the drawing menu while the drawing tools draw
    // in place (a vector level and a drawing tool current, as a new project
    // starts), else the camera menu.
    ASSERT_NE(camera->GetCameraMenu(), nullptr);
    ASSERT_NE(camera->GetDrawingMenu(), nullptr);
    ASSERT_TRUE(camera->IsValidDrawingContext());
    // Paints the canvas once before clicks are sent to it.
    cameraCanvas->grab();
    // Both states are tried on the same view, so the menu can differ only because of the switch
    // set in the loop.
    for (bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "drawing in place" : "selections not drawn now");
        camera->SetDrawSelectionAndDecorationNow(inPlace);
        QWidget* opened = nullptr;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&opened, &watch] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                // The pointer is noted before the menu is closed, and afterwards it is only
                // compared, never used to call the menu.
                opened = menu;
                menu->close();
                watch.stop();
            }
        });
        // Started before the click for the same reason as in the drawing view's test: the menu may
        // hold up the call until it is closed.
        watch.start(10);
        const QPointF at(30, 30);
        const QPointF global(cameraCanvas->mapToGlobal(QPoint(30, 30)));
        QMouseEvent click(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::MetaModifier);
        QApplication::sendEvent(cameraCanvas, &click);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::MetaModifier);
        QApplication::sendEvent(cameraCanvas, &release);
        RunUntil([&] { return opened != nullptr; }, 10000);
        watch.stop();
        // The very menu object is compared, so a menu with the same entries but of another view
        // wouldn't pass.
        EXPECT_EQ(opened, inPlace ? camera->GetDrawingMenu() : camera->GetCameraMenu());
    }
    // The loop ended with the switch off, so it is set on again for whatever uses this view next.
    camera->SetDrawSelectionAndDecorationNow(true);
}

// Compares what picking finds with what the view shows, point by point, and then checks through
// the picture count that picking draws its hidden picture once and again only after a redraw is
// asked for.
TEST_F(CanvasViewsShellTest, picking_in_the_top_view_finds_the_current_level_where_it_shows)
{
    DrawSquare(1000.0f, 60.0f);
    auto* top = dynamic_cast<CSceneView*>(App()->GetTopEnvironment()->GetCanvasView());
    ASSERT_NE(top, nullptr);
    QWidget* topCanvas = top->GetCanvasWidget();
    if (topCanvas->width() < 64 || topCanvas->height() < 64)
        topCanvas->resize(320, 240);
    if (top->DrawsWithOpenGL())
        PutOnScreen(topCanvas);
    const QImage shown = Shown(topCanvas);
    // Every point of the view is tried; a level is found somewhere, and
    // nowhere far from where the view shows marks.
    const QRgb background = shown.pixel(1, 1);
    // Noted before the first pick, so the later checks can say how many pictures the picks
    // themselves made.
    const int pictures = top->GetPickingPictureCount();
    SP_PickableObject* found = nullptr;
    bool currentLevelFound = false;
    int pickedOnBackground = 0;
    // Steps by 3 pixels each way: a view of 320 by 240 gives 107 columns and 80 rows, or 8560
    // picks, all of them to be served by one picture.
    for (int y = 0; y < shown.height(); y += 3)
        for (int x = 0; x < shown.width(); x += 3)
            if (SP_PickableObject* picked = top->PerformPicking(UT_Point(x, y), false)) {
                found = picked;
                // A pick may also return an object that is no level; the cast gives null for it
                // and it is left out of this check. Once the current level is found the flag stays
                // set.
                if (auto* level = dynamic_cast<SP_PickableLevelObj*>(picked))
                    currentLevelFound = currentLevelFound
                                     || level->GetLevelObj()
                                            == AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
                bool nearMark = false;
                // Looks at the 7 by 7 pixels around the point, because a mark may be picked
                // slightly outside its drawn line. Points beyond the edge of the picture are ruled
                // out by valid() before they are read.
                for (int dy = -3; dy <= 3 && !nearMark; ++dy)
                    for (int dx = -3; dx <= 3 && !nearMark; ++dx)
                        nearMark = shown.valid(x + dx, y + dy)
                                && (shown.pixel(x + dx, y + dy) | 0xff000000u) != (background | 0xff000000u);
                pickedOnBackground += nearMark ? 0 : 1;
            }
    ASSERT_NE(found, nullptr) << "the scene's marks are pickable";
    EXPECT_TRUE(currentLevelFound) << "the current level is among them";
    EXPECT_EQ(pickedOnBackground, 0);
    // Thousands of picks have to add exactly one picture, which shows that it is kept from one
    // pick to the next.
    EXPECT_EQ(top->GetPickingPictureCount(), pictures + 1) << "one picture serves every pick of an unchanged view";
    top->InvalidateCanvas();
    // What this pick finds doesn't matter; it is made so that the view has to build its picture
    // anew.
    top->PerformPicking(UT_Point(1, 1), false);
    EXPECT_EQ(top->GetPickingPictureCount(), pictures + 2) << "a view asked to redraw picks from a new picture";
}

namespace canvas_views_shell {
// A canvas object that notes the graphics context's draw-target code each
// time a view draws it.
class PassRecorder : public CCanvasObj
{
public:
    // Draws nothing itself. It notes the code in force at the moment the view reaches it, which
    // couldn't be seen from outside once the view has put the old code back.
    void Draw(CGraphicOps& ops) override
    {
        ++draws;
        seen = ops.GetRenderPass();
    }
    int draws = 0;
    // -1 means not drawn yet, so it can't be mistaken for the code 1 the test looks for.
    int seen = -1;
};
} // namespace canvas_views_shell

// Puts a recorder among the objects of both views, sets a code of its own on the context and lets
// the view draw. The recorder must have seen 1, and the context must hold the test's code again
// afterwards.
TEST_F(CanvasViewsShellTest, the_camera_views_draw_their_scene_with_draw_target_code_one_and_give_the_old_code_back)
{
    DrawSquare(1000.0f, 60.0f);
    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    auto* top = dynamic_cast<CSceneView*>(App()->GetTopEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(top, nullptr);
    for (CSceneView* scene : {camera, top}) {
        SCOPED_TRACE(scene == camera ? "camera view" : "top view");
        if (scene->GetCanvasWidget()->width() < 64 || scene->GetCanvasWidget()->height() < 64)
            scene->GetCanvasWidget()->resize(320, 240);
        if (scene->DrawsWithOpenGL())
            PutOnScreen(scene->GetCanvasWidget());
        // The first picture is drawn before the recorder is added, so the count below starts with
        // a view that is already set up.
        Shown(scene->GetCanvasWidget());
        // The view's canvas owns the recorder from here on.
        auto* recorder = new PassRecorder();
        scene->GetCanvas()->AddCanvasObj(recorder);
        // 5 differs both from the 1 expected during the drawing and from the 0 set at the end, so
        // finding it again proves that it was put back and not replaced by some default.
        scene->GetGrOps()->SetRenderPass(5);
        // The view is up to date at this point, so a redraw is asked for to make it go through its
        // list again with the recorder in it.
        scene->InvalidateCanvas();
        const QImage seen = Shown(scene->GetCanvasWidget());
        EXPECT_GT(PixelsOtherThan(seen, seen.pixel(1, 1)), 0) << "the scene still shows";
        // Asserted first, as the code seen means nothing unless the recorder was drawn.
        ASSERT_GT(recorder->draws, 0) << "the view draws its whole list";
        EXPECT_EQ(recorder->seen, 1);
        EXPECT_EQ(scene->GetGrOps()->GetRenderPass(), 5) << "the code the context had comes back";
        scene->GetGrOps()->SetRenderPass(0);
    }
}

// Each button has to carry the same action as the menu, and clicking it has to make its tool the
// current one.
TEST_F(CanvasViewsShellTest, the_drawing_windows_pan_zoom_and_rotate_buttons_choose_those_tools)
{
    CScrollDrawView* frame = App()->GetDrawingEnvironment()->GetCurrentFrame();
    ASSERT_NE(frame, nullptr);
    DT_DrawingToolManager* tools = App()->GetDrawingEnvironment()->GetDrawingToolManager().get();
    ASSERT_NE(tools, nullptr);
    // The buttons can be visible only while the frame that holds them is shown.
    frame->show();
    const struct
    {
        const char* button;
        const char* action;
        int tool;
    } rows[] = {
        {"panBtn", "grabberTool", DT_DrawingToolManager::eGrabberTool},
        {"zoomToolBtn", "zoomTool", DT_DrawingToolManager::eZoomTool},
        {"rotateCanvasBtn", "canvasRotateTool", DT_DrawingToolManager::eCanvasRotateTool},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.button);
        auto* button = frame->findChild<QToolButton*>(QString::fromLatin1(row.button));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->defaultAction(), nullptr);
        // The action objects themselves are compared: when both places share one action, its state
        // and text can't drift apart.
        EXPECT_EQ(button->defaultAction(), App()->GetAccelerators().GetAction(QString::fromLatin1(row.action))
                                               ->GetQAction());
        EXPECT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        // Lets anything the click has queued run before the current tool is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(tools->GetDrawingToolID(), row.tool);
    }
}

// Works in one view, moves the focus to the exposure sheet and runs the view commands from there.
// They have to reach the camera view first and, after a switch, the drawing view, and each time
// leave the other view alone.
TEST_F(CanvasViewsShellTest, the_view_menu_acts_on_the_view_last_worked_in_while_another_panel_has_the_keys)
{
    DrawSquare(600.0f, 60.0f);
    CScrollDrawView* frame = App()->GetDrawingEnvironment()->GetCurrentFrame();
    ASSERT_NE(frame, nullptr);
    frame->window()->show();
    QApplication::setActiveWindow(frame->window());
    QWidget* sheet = nullptr;
    // The sheet is looked up by object name among all widgets of the application, as it isn't part
    // of the drawing window.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("DopeSheetView"))
            sheet = widget;
    ASSERT_NE(sheet, nullptr);
    const auto workInSheet = [&] {
        sheet->window()->show();
        QApplication::setActiveWindow(sheet->window());
        sheet->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The sheet may pass the focus on to a widget inside it, so a descendant with the focus is
        // accepted as well.
        ASSERT_TRUE(sheet == QApplication::focusWidget() || sheet->isAncestorOf(QApplication::focusWidget()));
    };
    VL_View* drawing = view->GetViewParameters();
    ASSERT_NE(drawing, nullptr);

    // The user turns to the camera view with its button and turns it there,
    // then goes on in the exposure sheet.
    auto* toCamera = frame->findChild<QToolButton*>(QStringLiteral("switchToCamera"));
    ASSERT_NE(toCamera, nullptr);
    QTest::mouseClick(toCamera, Qt::LeftButton);
    QCoreApplication::processEvents();
    CCanvasView* camera = App()->GetCameraEnvironment()->GetCanvasView();
    ASSERT_NE(camera, nullptr);
    QWidget* cameraCanvas = camera->GetCanvasWidget();
    ASSERT_TRUE(cameraCanvas->isVisible());
    if (camera->DrawsWithOpenGL())
        PutOnScreen(cameraCanvas);
    // The focus makes the camera view the one last worked in; the commands given later from the
    // sheet depend on that.
    cameraCanvas->setFocus(Qt::MouseFocusReason);
    VL_View* cameraView = camera->GetViewParameters();
    ASSERT_NE(cameraView, nullptr);
    // Kept whole, because after the resets the view must match it pixel for pixel.
    const QImage upright = Shown(cameraCanvas);
    ASSERT_GT(RedPixels(upright), 0);
    TriggerViewAction("canvasRotateClockwise");
    TriggerViewAction("canvasZoomIn");
    // Confirms that there is something to undo; without a real change the reset checks would pass
    // for no reason.
    ASSERT_NE(cameraView->GetViewPoint().rotation, 0.0);
    ASSERT_NE(Shown(cameraCanvas), upright);
    workInSheet();

    // The view commands of the menu act on the camera view; a reset is
    // offered while there is something to reset.
    const struct
    {
        // The view has been turned and zoomed but not moved, so the reset of the centre is the one
        // command of the eight that must not be offered.
        const char* id;
        bool offered;
    } commands[] = {
        {"resetCanvasZoom", true},      {"canvasRotateClockwise", true}, {"canvasRotateCounterClockwise", true},
        {"resetCanvasRotation", true},  {"resetCanvasCenter", false},    {"resetCanvasTransform", true},
        {"centerOnMouse", true},        {"sceneSwitchViews", true},
    };
    for (auto const& command : commands) {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(command.id));
        ASSERT_NE(action, nullptr) << command.id;
        // The focus is in the sheet by now, so this works out whether the command is offered while
        // another panel has the keys.
        action->validateAction();
        EXPECT_EQ(action->GetQAction()->isEnabled(), command.offered) << command.id << " with the sheet in focus";
    }
    TriggerViewAction("resetCanvasZoom");
    TriggerViewAction("resetCanvasRotation");
    // Zoom and rotation were reset one at a time, and together they were all that had changed. The
    // command that resets everything must therefore be disabled now.
    GUT_Action* resetView = App()->GetAccelerators().GetAction(QStringLiteral("resetCanvasTransform"));
    resetView->validateAction();
    EXPECT_FALSE(resetView->GetQAction()->isEnabled()) << "nothing is left to reset";
    EXPECT_DOUBLE_EQ(cameraView->GetViewPoint().rotation, 0.0);
    EXPECT_EQ(Shown(cameraCanvas), upright) << "the camera view is drawn upright again";
    // The drawing view was never touched, which shows that the commands went to one view only.
    EXPECT_DOUBLE_EQ(drawing->GetViewPoint().rotation, 0.0);

    // The pointer is not over the view: Centre on Mouse says so.
    QCursor::setPos(sheet->mapToGlobal(QPoint(1, 1)));
    // Emptied first, so that the text found below can only come from the command that follows.
    App()->GetStatusBar()->clearMessage();
    TriggerViewAction("centerOnMouse");
    EXPECT_TRUE(App()->GetStatusBar()->currentMessage().contains("not over the view"))
        << App()->GetStatusBar()->currentMessage().toStdString();

    // Back to the drawing view: it is the one the menu turns now.
    auto* toDrawing = frame->findChild<QToolButton*>(QStringLiteral("switchToDrawing"));
    ASSERT_NE(toDrawing, nullptr);
    // The switch and the visit to the sheet repeat the first half with the roles exchanged: the
    // drawing view turns and the camera view must stay at 0.
    QTest::mouseClick(toDrawing, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(canvas->isVisible());
    workInSheet();
    TriggerViewAction("canvasRotateClockwise");
    EXPECT_NE(drawing->GetViewPoint().rotation, 0.0);
    EXPECT_DOUBLE_EQ(cameraView->GetViewPoint().rotation, 0.0);
    TriggerViewAction("resetCanvasTransform");
    EXPECT_DOUBLE_EQ(drawing->GetViewPoint().rotation, 0.0);
}

// The camera view in a narrow main window: its strip's labels give way with
// an ellipsis inside their buttons (never cut on both sides, as
// "tch View Poi" was), and each button's tool tip holds its whole label.
TEST_F(CanvasViewsShellTest, the_camera_views_buttons_in_a_narrow_window_are_shortened_inside_them_with_their_labels_as_tips)
{
    CScrollDrawView* frame = App()->GetDrawingEnvironment()->GetCurrentFrame();
    ASSERT_NE(frame, nullptr);
    QMainWindow* main = App()->GetMainWindow();
    // The main window is shared by the tests, so its size is kept and given back at the end.
    const QSize before = main->size();
    main->show();
    auto* toCamera = frame->findChild<QToolButton*>(QStringLiteral("switchToCamera"));
    ASSERT_NE(toCamera, nullptr);
    QTest::mouseClick(toCamera, Qt::LeftButton);
    QCoreApplication::processEvents();
    CScrollDrawView* camera = App()->GetCameraEnvironment()->GetCurrentFrame();
    ASSERT_NE(camera, nullptr);
    // Only the width changes, so any shortening comes from the lack of room across.
    main->resize(720, before.height());
    QCoreApplication::processEvents();
    int shortened = 0;
    for (const char* name : {"switchView", "resetView", "resetCenter", "resetRotation", "resetZoom"}) {
        SCOPED_TRACE(name);
        auto* button = camera->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(button->toolTip(), button->text());
        // Counts a label as shortened when its full text plus 6 pixels is wider than the button.
        // The sum at the end must be above 0, or the window wasn't narrow enough to test anything.
        if (button->fontMetrics().horizontalAdvance(button->text()) + 6 > button->width())
            ++shortened;
        // The label's ink, in the button's middle rows, keeps clear of its
        // sides.
        const QImage shot = button->grab().toImage();
        // Both start outside the picture, left at its width and right at -1. If no dark pixel is
        // found right stays at -1, and the ASSERT below reports a missing label.
        int left = shot.width();
        int right = -1;
        // Only the middle third is read, rows 8 to 15 of a button 24 high, so the lines of its
        // upper and lower border aren't taken for text.
        for (int y = shot.height() / 3; y < 2 * shot.height() / 3; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "a label is drawn";
        // Leaves three clear columns on each side: in a button 60 wide the ink must lie between
        // columns 3 and 56. A label cut at the edges would reach closer.
        EXPECT_GE(left, 3);
        EXPECT_LE(right, shot.width() - 4);
    }
    EXPECT_GT(shortened, 0) << "the window is narrow enough to shorten labels";
    main->resize(before);
    QCoreApplication::processEvents();
}
