// The drawing tools as the user reaches them: the Tools menu and the
// drawing tool bar select them, and the drawing view hands its mouse and
// keys to the tool selected. Shell's main installs a recording tool for
// every tool id.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_OverlayWindow.h"
#include "GUI/ToolFramework/DT_ShowStroke.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include "GUI/Resources/PR_Preferences.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace drawing_tools_shell {

using shell_view::Mouse;

// A press and a release at one point of the view.
void Click(QWidget* widget, QPoint at)
{
    // The last argument is the set of buttons held after the event: the left one for a press and
    // none for the release that ends it.
    Mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// The stylus hovering over the view with one end.
void Hover(QWidget* widget, QPoint at, QTabletEvent::PointerType end)
{
    // Pressure 0 and no buttons make this a hover and not a stroke. The event carries both the
    // position in the view and the one on the screen, hence mapToGlobal().
    QTabletEvent event(QEvent::TabletMove, QPointF(at), QPointF(widget->mapToGlobal(at)), QTabletEvent::Stylus, end,
                       0.0, 0, 0, 0.0, 0.0, 0, Qt::NoModifier, 1, Qt::NoButton, Qt::NoButton);
    QApplication::sendEvent(widget, &event);
}

// A stylus end coming near the tablet or leaving it, as the tablet tells
// the application.
void Proximity(QEvent::Type type, QTabletEvent::PointerType end)
{
    QTabletEvent event(type, QPointF(), QPointF(), QTabletEvent::Stylus, end, 0.0, 0, 0, 0.0, 0.0, 0, Qt::NoModifier,
                       1, Qt::NoButton, Qt::NoButton);
    // Qt reports proximity to the application object and not to a widget, so the event goes there
    // and has no position.
    QApplication::sendEvent(QApplication::instance(), &event);
}

// The calls of the drawn tools since the last Clear, activations and
// resets left out.
std::vector<std::string> ToolCalls()
{
    std::vector<std::string> calls;
    // Entries read "id:call arguments". From "7:activate" and "7:down 31,31 100" the second is
    // kept. Calls to draw stay in as well, so a test whose view has repainted clears the log
    // before the input it wants to check.
    for (std::string const& call : ToolTests::RecordingToolSet::Instance()->log)
        if (call.find(":activate") == std::string::npos && call.find(":reset") == std::string::npos)
            calls.push_back(call);
    return calls;
}

// Ties a command to its tool. The action string serves as the id to trigger and, in the tool bar
// test, as the object name by which a button's action is found.
struct ToolRow
{
    const char* action;
    int id;
};

// Every tool command with its tool.
const ToolRow kToolRows[] = {
    {"zoomTool", DT_DrawingToolManager::eZoomTool},
    {"grabberTool", DT_DrawingToolManager::eGrabberTool},
    {"selectTool", DT_DrawingToolManager::eSelectTool},
    {"contourEditorTool", DT_DrawingToolManager::eContourEditorTool},
    {"perspectiveTool", DT_DrawingToolManager::ePerspectiveTool},
    {"repositionAllTool", DT_DrawingToolManager::eRepositionAllTool},
    {"brushTool", DT_DrawingToolManager::eBrushTool},
    {"pencilTool", DT_DrawingToolManager::ePencilTool},
    {"rectangleTool", DT_DrawingToolManager::eRectangleTool},
    {"ellipseTool", DT_DrawingToolManager::eEllipseTool},
    {"polylineTool", DT_DrawingToolManager::ePolylineTool},
    {"lineTool", DT_DrawingToolManager::eLineTool},
    {"paintTool", DT_DrawingToolManager::ePaintTool},
    {"unpaintTool", DT_DrawingToolManager::eUnpaintTool},
    {"paintUnpaintedTool", DT_DrawingToolManager::ePaintUnpaintedTool},
    {"dropperTool", DT_DrawingToolManager::eDropperTool},
    {"closeGapTool", DT_DrawingToolManager::eCloseGapTool},
    {"strokeTool", DT_DrawingToolManager::eStrokeTool},
    {"editTextureTool", DT_DrawingToolManager::eEditTextureTool},
    {"eraserTool", DT_DrawingToolManager::eEraserTool},
    {"cutterTool", DT_DrawingToolManager::eCutterTool},
    {"scissorTool", DT_DrawingToolManager::eScissorTool},
    {"canvasRotateTool", DT_DrawingToolManager::eCanvasRotateTool},
    {"textTool", DT_DrawingToolManager::eTextTool},
};

class DrawingToolsShellTest : public ShellStoryTest
{
protected:
    // The work sits in OpenProject() so that a test can close the project, change how its tools
    // are made and open another with the same setup.
    void SetUp() override { OpenProject(); }
    // A new project with its first drawing level's first cell current.
    void OpenProject()
    {
        // The recording set has to be there before the project is opened, since the manager makes
        // its tools with the project.
        ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
        App()->OnFileNewIndirect();
        drawing = App()->GetDrawingToolManager();
        ASSERT_NE(drawing, nullptr);
        // The new project's first drawing level is the current cell.
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        canvas = App()->GetDrawingEnvironment()->GetCanvasView()->GetCanvasWidget();
        ASSERT_NE(canvas, nullptr);
        // The view takes input once it has painted.
        canvas->grab();
        // Opening and painting leave calls of their own in the log, so it is emptied last and each
        // test starts from nothing.
        ToolTests::RecordingToolSet::Instance()->log.clear();
    }
    // Closing a changed project answers Don't Save.
    ShellBoxes boxes;
    // This pointer and the canvas belong to the open project. A test that closes it must run
    // OpenProject() again or assign the new manager itself.
    DT_DrawingToolManager* drawing = nullptr;
    QWidget* canvas = nullptr;
};

} // namespace drawing_tools_shell
using namespace drawing_tools_shell;

TEST_F(DrawingToolsShellTest, every_tool_command_selects_its_tool_and_shows_its_state)
{
    for (ToolRow const& row : kToolRows) {
        Trigger(row.action);
        // The chosen id and the tool object are checked apart, because they can differ: while an
        // override key is held, the object is the lent tool and the id stays that of the chosen
        // one.
        EXPECT_EQ(drawing->GetDrawingToolID(), row.id) << row.action;
        ASSERT_NE(drawing->GetDrawingTool(), nullptr) << row.action;
        // The static_cast relies on every tool being a recording one, as set up by Shell's main.
        // The null check before it has to come first.
        EXPECT_EQ(static_cast<ToolTests::RecordingTool*>(drawing->GetDrawingTool())->Id(), row.id) << row.action;
        EXPECT_TRUE(drawing->IsCurrentToolManager()) << row.action;
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(row.action));
        action->validateAction();
        EXPECT_TRUE(action->GetQAction()->isEnabled()) << row.action;
        EXPECT_TRUE(action->GetQAction()->isChecked()) << row.action;
    }
    // Only the selected tool's command shows the check mark.
    GUT_Action* brush = App()->GetAccelerators().GetAction(QStringLiteral("brushTool"));
    // The loop ended on the Text tool, so the brush, which had its check mark earlier on, must
    // have lost it by now.
    brush->validateAction();
    EXPECT_FALSE(brush->GetQAction()->isChecked());
    // Pen Dropper has no tool in this product: its command stays disabled.
    GUT_Action* penDropper = App()->GetAccelerators().GetAction(QStringLiteral("penDropperTool"));
    ASSERT_NE(penDropper, nullptr);
    penDropper->validateAction();
    EXPECT_FALSE(penDropper->GetQAction()->isEnabled());

    // Cycling starts from a known tool, since the outcome depends on the current one: from the
    // brush it goes to the pencil.
    Trigger("brushTool");
    Trigger("cycleBrush");
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::ePencilTool);
}

TEST_F(DrawingToolsShellTest, a_press_drag_and_release_on_the_drawing_view_reach_the_selected_tool)
{
    Trigger("pencilTool");
    ASSERT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::ePencilTool);
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(20, 30), Qt::LeftButton);
    // The tool counts as in use from the press to the release. The same question after the release
    // must give false, or the manager would still believe that a drag is going on.
    EXPECT_TRUE(drawing->ToolInUse());
    Mouse(canvas, QEvent::MouseMove, QPoint(25, 35), Qt::LeftButton);
    // The release is at 26,36 while the last move was at 25,35, so the log shows that the tool
    // gets the release's own position and not the last one it saw.
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(26, 36), Qt::NoButton);
    EXPECT_FALSE(drawing->ToolInUse());
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"11:down 20,30 100", "11:move 25,35", "11:up 26,36"}));

    // A key on the view reaches the tool too.
    ToolTests::RecordingToolSet::Instance()->log.clear();
    // Built by hand so that just the press is sent. The expected 65 is the value of Qt::Key_A, and
    // 11 is the pencil, still selected from above.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(canvas, &press);
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"11:key 65"}));
}

TEST_F(DrawingToolsShellTest, the_drawing_options_menu_switches_the_settings_and_shows_them)
{
    // A reference and not a copy, so each command's effect can be read through it without asking
    // the manager again.
    DT_ToolsSettings& settings = drawing->GrabToolSettings();
    Trigger("autoGapSmall");
    EXPECT_EQ(settings.m_gapValue, DT_ToolsSettings::enGapValues(1));
    GUT_Action* gap = App()->GetAccelerators().GetAction(QStringLiteral("autoGapSmall"));
    gap->validateAction();
    EXPECT_TRUE(gap->GetQAction()->isChecked());

    // The starting value is not assumed. The test compares with what it found, and a second
    // trigger brings that back.
    const bool shown = settings.m_showStrokes;
    Trigger("showHideStroke");
    EXPECT_NE(settings.m_showStrokes, shown);
    GUT_Action* strokes = App()->GetAccelerators().GetAction(QStringLiteral("showHideStroke"));
    strokes->validateAction();
    // The text names what the command will do next, not the present state: with strokes shown it
    // reads "Hide Strokes".
    EXPECT_EQ(strokes->GetQAction()->text(), settings.m_showStrokes ? QStringLiteral("Hide Strokes")
                                                                    : QStringLiteral("Show Strokes"));
    Trigger("showHideStroke");
    EXPECT_EQ(settings.m_showStrokes, shown);

    const bool behind = settings.m_drawBehindLayer;
    Trigger("drawBehindLayer");
    GUT_Action* behindAction = App()->GetAccelerators().GetAction(QStringLiteral("drawBehindLayer"));
    behindAction->validateAction();
    // The variable holds the value from before the trigger. If it was false, drawing behind is now
    // on, and the command offers to turn it off.
    EXPECT_EQ(behindAction->GetQAction()->text(),
              behind ? QStringLiteral("Turn On Draw Behind") : QStringLiteral("Turn Off Draw Behind"));
    // Stored options reach the next project too, so drawing behind is switched back and the gap
    // setting is left at Large, not at the Small chosen above.
    Trigger("drawBehindLayer");
    Trigger("autoGapLarge");
}

TEST_F(DrawingToolsShellTest, the_cursor_over_the_drawing_view_follows_the_tool)
{
    // The tools are made with the project: give two of them cursors of
    // their own, then start again.
    std::map<int, ToolTests::ToolSpec>& specs = ToolTests::RecordingToolSet::Instance()->specs;
    // A tool gets its cursor from this table when it is made. The project opened by the fixture
    // has its tools already, so the entries take effect only in the one opened below.
    specs[DT_DrawingToolManager::eBrushTool].cursor = RM_CursorManagerInterface::eCross;
    specs[DT_DrawingToolManager::ePencilTool].cursor = RM_CursorManagerInterface::eSizeFDiag;
    App()->CloseWorkingDoc(false);
    App()->ResetQuit();
    OpenProject();
    // The table is shared by the tests. The open project's tools exist by now and the entries can
    // go, which keeps these cursors out of the projects that later tests open.
    specs.erase(DT_DrawingToolManager::eBrushTool);
    specs.erase(DT_DrawingToolManager::ePencilTool);

    Trigger("brushTool");
    // The pointer is moved after each change of tool because the check is on what the view shows
    // under a moving pointer. No button is held, so no drag begins.
    Mouse(canvas, QEvent::MouseMove, QPoint(40, 40), Qt::NoButton);
    EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
    Trigger("pencilTool");
    Mouse(canvas, QEvent::MouseMove, QPoint(42, 40), Qt::NoButton);
    EXPECT_EQ(canvas->cursor().shape(), Qt::SizeFDiagCursor);
    // A tool without a cursor of its own shows the arrow.
    Trigger("lineTool");
    Mouse(canvas, QEvent::MouseMove, QPoint(44, 40), Qt::NoButton);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DrawingToolsShellTest, showing_strokes_marks_the_free_ends_of_the_current_drawing_in_the_view)
{
    GR_VectorDrawingObj* vector = CurrentVectorDrawing();
    ASSERT_NE(vector, nullptr);
    CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
    CGraphicOps& ops = *view->GetGrOps();
    // One open stroke: two free ends.
    ASSERT_TRUE(AddStrokeLayer(
        ops, vector,
        {GR_Segment2d(GR_Point2d(0, 0), GR_Point2d(40, 0)), GR_Segment2d(GR_Point2d(40, 0), GR_Point2d(40, 30))},
        2.0f));

    // What the view's canvas objects draw, on a recording surface.
    RecordingCanvas surface;
    // The renderer belongs to the view and outlives the local surface, so its canvas and adaptor
    // are remembered here and put back at the end. Otherwise it would go on drawing into an object
    // that is gone.
    CGraphicOpsRend& rend = *ops.RendPart();
    VS_Canvas* previousCanvas = rend.GetVisualCanvas();
    GR_RendererAdaptor* previousAdaptor = rend.GetAdaptor();
    rend.SetVisualCanvas(&surface);
    rend.SetAdaptor(GR_InstallDefaultRenderer());
    // Clears the log, draws the view's objects once and counts the primitives whose first colour
    // is the dark red (128, 0, 0). Each call therefore stands alone. Primitives without colours
    // are passed over first, because front() needs an element.
    auto freeEnds = [&] {
        surface.ClearLogs();
        view->GetCanvas()->DrawAllCanvasObj(ops, 0);
        int count = 0;
        for (RecordingCanvas::Primitive const& p : surface.primitives)
            if (!p.colors.empty()
                && RecordingCanvas::Format(p.colors.front()) == RecordingCanvas::Format(VS_RGBA(128, 0, 0, 255)))
                ++count;
        return count;
    };

    DT_ToolsSettings& settings = drawing->GrabToolSettings();
    // Brings the switch to off whatever it was, so that the three counts 0, 2 and 0 belong to
    // known states.
    if (settings.m_showStrokes)
        Trigger("showHideStroke");
    EXPECT_EQ(freeEnds(), 0);
    Trigger("showHideStroke");
    ASSERT_TRUE(settings.m_showStrokes);
    // The two segments meet at (40,0), which is a joint and not an end. That leaves (0,0) and
    // (40,30) as the two marks.
    EXPECT_EQ(freeEnds(), 2);
    ASSERT_NE(drawing->GetStrokeDisplay(), nullptr);
    EXPECT_EQ(drawing->GetStrokeDisplay()->GetInterestPoints().size(), 2u);
    Trigger("showHideStroke");
    EXPECT_EQ(freeEnds(), 0);

    // Put back before the surface goes out of scope, in the reverse of the order in which they
    // were set.
    rend.SetAdaptor(previousAdaptor);
    rend.SetVisualCanvas(previousCanvas);
}

TEST_F(DrawingToolsShellTest, holding_an_override_key_on_the_view_lends_the_view_another_tool)
{
    // The view needs the focus to notice a held key, and a widget in a hidden window does not get
    // it.
    canvas->window()->show();
    canvas->setFocus();
    Trigger("paintTool");
    // Shift alone is the paint override: Unpaint while it is held.
    QTest::keyPress(canvas, Qt::Key_Shift, Qt::ShiftModifier);
    // Emptied while Shift is already down, so what changing to the lent tool wrote is gone and the
    // list below begins with the first click.
    ToolTests::RecordingToolSet::Instance()->log.clear();
    EXPECT_EQ(static_cast<ToolTests::RecordingTool*>(drawing->GetDrawingTool())->Id(),
              DT_DrawingToolManager::eUnpaintTool);
    // The lent tool does not become the chosen one. The manager keeps the id of the Paint tool,
    // which is how it knows what to return to.
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::ePaintTool);
    Click(canvas, QPoint(40, 40));
    QTest::keyRelease(canvas, Qt::Key_Shift, Qt::NoModifier);
    Click(canvas, QPoint(41, 41));
    // The first click went to 21, Unpaint, while Shift was held, and the second to 9, Paint, after
    // it was let go. A tool lent for too long would show as 21 in all four entries.
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"21:down 40,40 100", "21:up 40,40", "9:down 41,41 100",
                                                     "9:up 41,41"}));
    EXPECT_FALSE(drawing->IsInOverrideMode());
}

// Ctrl held on the view lends the Select tool; a shortcut that opens a
// window takes the keyboard before Ctrl is let go there, and the view gives
// the tool back then, not at the next move of the pointer over it.
TEST_F(DrawingToolsShellTest, the_tool_lent_by_a_held_key_comes_back_when_a_window_takes_the_keyboard)
{
    canvas->window()->show();
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus();
    Trigger("brushTool");
    QTest::keyPress(canvas, Qt::Key_Control, Qt::ControlModifier);
    // Confirms that the tool was really lent. Without that, finding the brush at the end would
    // prove nothing.
    ASSERT_TRUE(drawing->IsInOverrideMode());
    EXPECT_EQ(static_cast<ToolTests::RecordingTool*>(drawing->GetDrawingTool())->Id(),
              DT_DrawingToolManager::eSelectTool);

    // A field in the same window stands in for the window that a shortcut opens: what matters to
    // the view is that it loses the keyboard.
    QLineEdit field(canvas->window());
    field.show();
    field.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &field);
    // The release goes to the field, so the view does not get one for Ctrl. The tool has to come
    // back because the focus left, and no pointer move is sent that could bring it back instead.
    QTest::keyRelease(&field, Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(drawing->IsInOverrideMode());
    EXPECT_EQ(static_cast<ToolTests::RecordingTool*>(drawing->GetDrawingTool())->Id(),
              DT_DrawingToolManager::eBrushTool);
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::eBrushTool);
}

TEST_F(DrawingToolsShellTest, the_eraser_end_of_the_stylus_erases_for_a_moment_after_it_comes_near)
{
    Trigger("brushTool");
    // The hover is a stylus event and the click after it an ordinary mouse one. The click goes to
    // 6, the eraser, because the end that came near is remembered for a moment, while the chosen
    // tool is still 7, the brush.
    Hover(canvas, QPoint(30, 30), QTabletEvent::Eraser);
    Click(canvas, QPoint(30, 30));
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"6:down 30,30 100", "6:up 30,30"}));
    // The moment ends by itself.
    ASSERT_TRUE(RunUntil([&] { return !drawing->IsEraserNear(); }));
    // The view repainted meanwhile, and the tool drew its feedback.
    ToolTests::RecordingToolSet::Instance()->log.clear();
    // Same gesture, other tool: once the moment is over the click goes to the brush again, without
    // a command being triggered.
    Click(canvas, QPoint(31, 31));
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"7:down 31,31 100", "7:up 31,31"}));
    // Each report of the eraser end over the view arms it again.
    ToolTests::RecordingToolSet::Instance()->log.clear();
    Hover(canvas, QPoint(32, 32), QTabletEvent::Eraser);
    Click(canvas, QPoint(32, 32));
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"6:down 32,32 100", "6:up 32,32"}));
    // Both reports go to the application and not to the view, so this covers the eraser end being
    // noticed by proximity alone, with no hover over the drawing.
    Proximity(QEvent::TabletLeaveProximity, QTabletEvent::Eraser);
    Proximity(QEvent::TabletEnterProximity, QTabletEvent::Eraser);
    EXPECT_TRUE(drawing->IsEraserNear());
    // The pen tip ends it at once.
    Hover(canvas, QPoint(30, 30), QTabletEvent::Pen);
    // Does not wait, unlike the check further up: the pen tip must end the eraser's turn without
    // the time having to run out.
    EXPECT_FALSE(drawing->IsEraserNear());
}

TEST_F(DrawingToolsShellTest, the_one_shot_dropper_takes_one_click_then_gives_the_tool_back)
{
    Trigger("brushTool");
    Trigger("oneShotDropperTool");
    GUT_Action* oneShot = App()->GetAccelerators().GetAction(QStringLiteral("oneShotDropperTool"));
    // Validated twice in this test, here and after the clicks, because the check mark has to
    // appear while the dropper is waiting and go once it has been used.
    oneShot->validateAction();
    EXPECT_TRUE(oneShot->GetQAction()->isChecked());
    Click(canvas, QPoint(12, 14));
    Click(canvas, QPoint(13, 15));
    // One press and release belong to 13, the dropper, and the next pair to 7, the brush. A click
    // is used up by its release, so the first "up" still goes to the dropper.
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"13:down 12,14 100", "13:up 12,14", "7:down 13,15 100",
                                                     "7:up 13,15"}));
    oneShot->validateAction();
    EXPECT_FALSE(oneShot->GetQAction()->isChecked());
}

TEST_F(DrawingToolsShellTest, a_drawing_locked_from_the_exposure_sheet_refuses_the_pencil)
{
    CAnimationSetObj* set = App()->GetWorkingDocument()->GetAnimationSet();
    AS_DrawingLevelObj* level = ExposeFirstVectorDrawing(set, 1);
    ASSERT_NE(level, nullptr);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Selects a single cell, frame 0 on the current level, by giving the same corner twice. The
    // lock command needs to find the exposed drawing in the selection.
    cells.SetSelection(0, cells.GetCurrentPos().visIdx, 0, cells.GetCurrentPos().visIdx);
    // Changing the selection does not by itself show that the rest of the program heard of it, so
    // the observers are told before a command relies on it.
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    Trigger("pencilTool");
    Trigger("lockDrawing");
    // The lock is confirmed first. An empty log below then means that the drawing refused the
    // pencil and not that the click went astray.
    ASSERT_TRUE(level->GetDrawing(0u)->IsDrawingLocked());
    ToolTests::RecordingToolSet::Instance()->log.clear();
    Click(canvas, QPoint(20, 20));
    EXPECT_TRUE(ToolCalls().empty());
    // The press must not even open a drag, or the manager would be left with a tool in use on a
    // drawing that takes no input.
    EXPECT_FALSE(drawing->ToolInUse());

    // The same command unlocks. The click that follows shows that the pencil works again without
    // being selected anew.
    Trigger("lockDrawing");
    ASSERT_FALSE(level->GetDrawing(0u)->IsDrawingLocked());
    Click(canvas, QPoint(21, 21));
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"11:down 21,21 100", "11:up 21,21"}));
}

TEST_F(DrawingToolsShellTest, the_stored_drawing_options_come_back_with_the_next_project)
{
    DT_ToolsSettings& settings = drawing->GrabToolSettings();
    const bool snap = settings.m_snapToContour;
    Trigger("snapContour");
    Trigger("autoGapMedium");
    Trigger("showHideStroke");
    // The default of -1 is neither of the stored values, so a preference that was not written
    // fails here. If snapping was off, the command turned it on and 1 must be stored.
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("DrawingTools"), UT_String("SnapToContour"), -1),
              snap ? 0 : 1);
    // Read after the toggle and checked at the end to be true. This way the false found in the new
    // manager is known to be a fresh start and not a value carried over.
    const bool strokes = settings.m_showStrokes;

    ASSERT_TRUE(App()->CloseWorkingDoc(false));
    App()->OnFileNewIndirect();
    // The settings reference above belongs to the manager of the closed project, so from here on
    // everything is read through the new one.
    DT_DrawingToolManager* next = App()->GetDrawingToolManager();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GrabToolSettings().m_snapToContour, !snap);
    EXPECT_EQ(next->GrabToolSettings().m_gapValue, DT_ToolsSettings::eGapMedium);
    // Show strokes lasts only as long as its manager.
    EXPECT_EQ(next->GrabToolSettings().m_showStrokes, false);
    EXPECT_TRUE(strokes);
    // The fixture's pointer is moved to the live manager before more commands run, since the old
    // one went with its project.
    drawing = next;
    // Snapping was changed once and is in the stored preferences, so one more toggle gives back
    // the value the test found.
    Trigger("snapContour");
    Trigger("autoGapLarge");
}

TEST_F(DrawingToolsShellTest, the_drawing_tool_bar_selects_every_tool_it_shows)
{
    // The tool bar is reached through this kind of layout manager. With another kind the cast
    // gives null and the test stops here.
    auto* layout = dynamic_cast<QUI_LayoutManagerMacImpl*>(App()->GetLayoutManager());
    ASSERT_NE(layout, nullptr);
    UI_CarbonFloatingToolBar* bar = layout->DrawingPalette();
    ASSERT_NE(bar, nullptr);
    std::vector<int> selected;
    for (UI_BevelToolButton* button : bar->Buttons()) {
        GUT_Action* action = button->CurrentAction();
        // Some entries have no action or no control to click. They are passed over and not counted
        // as failures, because the total at the end shows whether a tool was missed.
        if (!action || !button->Control())
            continue;
        const std::string name = action->objectName().toStdString();
        // Matches the button to a row by the action's object name. Buttons for commands that are
        // not in the table fall out here, so the bar may hold more than tools.
        auto row = std::find_if(std::begin(kToolRows), std::end(kToolRows),
                                [&](ToolRow const& r) { return name == r.action; });
        if (row == std::end(kToolRows))
            continue;
        QTest::mouseClick(button->Control(), Qt::LeftButton);
        EXPECT_EQ(drawing->GetDrawingToolID(), row->id) << name;
        ASSERT_NE(drawing->GetDrawingTool(), nullptr) << name;
        EXPECT_EQ(static_cast<ToolTests::RecordingTool*>(drawing->GetDrawingTool())->Id(), row->id) << name;
        // The pressed button shows its tool as the current one.
        button->validate();
        EXPECT_EQ(button->Control()->Value(), 1) << name;
        selected.push_back(row->id);
    }
    // Guards the loop itself, which would pass with every button skipped. The table has 24 rows,
    // so 24 buttons must have been clicked. A tool missing from the bar makes the number too
    // small.
    EXPECT_EQ(selected.size(), std::size(kToolRows));
}

TEST_F(DrawingToolsShellTest, playing_the_scene_stops_every_tool_until_it_stops)
{
    Trigger("pencilTool");
    // A range of several frames, so Play has something to play.
    SPO_SettingsMgr* range = App()->GetWorkingDocument()->GetSPOSettingMgr();
    // The range is set by hand to frames 0 to 240, so playback is still running when the click
    // below arrives, even though the new scene is empty.
    range->SetPlaybackFreeRange(true);
    range->SetPlaybackStartFrame(0);
    range->SetPlaybackEndFrame(240);
    Trigger("flipLoopPlayStop");
    // Confirmed before the click, since an empty log would otherwise not show whether playback was
    // the reason.
    ASSERT_TRUE(App()->InPlayback());
    EXPECT_TRUE(drawing->IsBlocked());
    Click(canvas, QPoint(20, 20));
    EXPECT_TRUE(ToolCalls().empty());
    EXPECT_FALSE(drawing->ToolInUse());

    // The command is a toggle, and the second trigger stops playback. The click after it uses the
    // pencil chosen at the start, which shows that blocking did not change the tool.
    Trigger("flipLoopPlayStop");
    ASSERT_FALSE(App()->InPlayback());
    EXPECT_FALSE(drawing->IsBlocked());
    Click(canvas, QPoint(21, 21));
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"11:down 21,21 100", "11:up 21,21"}));
}

TEST_F(DrawingToolsShellTest, the_drawing_view_lays_the_tools_rubber_band_over_its_canvas)
{
    CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
    DT_OverlayWindow* overlay = view->CreateTemporaryOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    // The window returned must be the one the view itself reports, on the same widget and canvas.
    // Otherwise a band could be drawn somewhere other than over the drawing.
    EXPECT_EQ(view->GetOverlayWindow(), overlay);
    EXPECT_EQ(overlay->GetWidget(), canvas);
    EXPECT_EQ(overlay->GetCanvas(), view->GetCanvas());

    CGraphicOps& ops = *view->GetGrOps();
    RecordingCanvas surface;
    CGraphicOpsRend& rend = *ops.RendPart();
    // Remembered so that the view's renderer can be given its own canvas back before the local
    // surface is destroyed.
    VS_Canvas* previousCanvas = rend.GetVisualCanvas();
    rend.SetVisualCanvas(&surface);
    Trigger("brushTool");
    // Choosing the brush may itself leave calls in the log, and the check below expects exactly
    // one entry.
    ToolTests::RecordingToolSet::Instance()->log.clear();
    // Without a saved picture the view's objects, the tool's feedback among
    // them, are drawn again under the band.
    surface.restoreOverlayAnswer = false;
    overlay->DrawSelectRect(ops, 10, 10, 60, 40, true);
    // One call, from 7, the brush: the tool's feedback is drawn once for one band.
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"7:draw"}));
    // At least two primitives are needed, one from the repainted view and one from the band. The
    // band is expected last, on top of the rest, which is why back() is used for it.
    ASSERT_GE(surface.primitives.size(), 2u);
    // Taken from the Active group by name, so the expected colour does not depend on whether the
    // test window happens to be active.
    const QColor highlight = canvas->palette().brush(QPalette::Active, QPalette::Highlight).color();
    RecordingCanvas::Primitive const& band = surface.primitives.back();
    ASSERT_FALSE(band.colors.empty());
    EXPECT_EQ(RecordingCanvas::Format(band.colors.front()),
              RecordingCanvas::Format(VS_RGBA(uint8_t(highlight.red()), uint8_t(highlight.green()),
                                              uint8_t(highlight.blue()), 255)));
    // A rectangle's outline as one line: the four corners, then the first again to close it.
    EXPECT_EQ(band.vertices.size(), 5u);
    rend.SetVisualCanvas(previousCanvas);
}

TEST_F(DrawingToolsShellTest, the_pages_menu_adds_a_panel_which_a_click_picks_and_edit_undo_takes_away)
{
    // A page level exposing one page at frame 0, current.
    CDopeSheetObj* scene = App()->GetWorkingDocument()->GetAnimationSet()->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    const auto [pages, page] = SceneTests::AddPageLevel(*scene, UT_String("Book"));
    ASSERT_NE(page, nullptr);
    // Removes whatever panels the new page came with, so that the one counted after the command is
    // the one it made, and undo can be checked against an empty page.
    page->clearPageElements();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The position wants the place of the level in the display order, not its id, so the id is
    // translated first.
    cells.SetCurrentPos(
        0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, pages->GetLevelId()));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    // The command looks at the current level, so the test makes sure that this is the page level
    // before asking whether a panel can be added.
    ASSERT_EQ(cells.GetCurrentLevelPtr(), pages);

    GUT_Action* addPanel = App()->GetAccelerators().GetAction(QStringLiteral("createPanel"));
    ASSERT_NE(addPanel, nullptr);
    addPanel->validateAction();
    EXPECT_TRUE(addPanel->GetQAction()->isEnabled());
    Trigger("createPanel");
    ASSERT_EQ(page->GetPageElements().size(), 1u);
    // Found through the page's current element, which also proves that the new panel was made the
    // current one.
    GR_PageElementObj* panel = page->GetPageElementByID(page->GetCurrentPageElementID());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(App()->GetWorkingDocument()->GetAnimationSet()->GetUndoRedoManager()->GetUndoLabel(),
              UT_String("Add panel"));

    // A click of the Select tool inside the panel makes it the current one;
    // a click off it clears it.
    Trigger("selectTool");
    CGraphicOps* ops = App()->GetDrawingEnvironment()->GetCanvasView()->GetGrOps();
    ASSERT_NE(ops, nullptr);
    UT_Point inside(0, 0);
    // The panel lies in drawing units and the click is in pixels of the view. Converting through
    // the view's own graphics keeps the point inside the panel at whatever zoom the view has.
    ops->ModelToDevice(panel->GetWorldBBox().GetCenter(), inside);
    // Creating the panel made it current already. It is cleared first so that the click has
    // something to prove.
    page->SetCurrentPageElement(nullptr);
    Click(canvas, QPoint(inside.x, inside.y));
    EXPECT_EQ(page->GetCurrentPageElementID(), panel->GetID());

    // One undo is enough although a click came in between, so picking a panel must not record a
    // step. The redo then brings the panel back.
    Trigger("editUndo");
    EXPECT_TRUE(page->GetPageElements().empty());
    Trigger("editRedo");
    EXPECT_EQ(page->GetPageElements().size(), 1u);

    // Off a page the command is disabled.
    ExposeFirstVectorDrawing(App()->GetWorkingDocument()->GetAnimationSet(), 1);
    // The current cell has moved to a vector drawing. Observers are told before the command is
    // validated, so that its state is worked out for the new cell.
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    addPanel->validateAction();
    EXPECT_FALSE(addPanel->GetQAction()->isEnabled());
}

TEST(DrawingToolsProductConfiguration, the_core_entries_the_drawing_tools_read_hold_the_products_values)
{
    // Pairs of an entry's number and the value it must have. It needs no project, hence a plain
    // test without the fixture.
    const std::pair<int, bool> entries[] = {{1, false},  {4, true},   {5, true},   {6, true},  {7, false},
                                            {8, true},   {34, true},  {46, false}, {49, true}, {56, false},
                                            {62, false}, {63, true},  {68, false}, {76, false}, {77, false}};
    // EXPECT lets the loop run to the end, so several wrong entries are reported in one go, each
    // with its number.
    for (auto const& [entry, value] : entries)
        EXPECT_EQ(UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::BoolConfig_t(entry), true), value) << entry;
}

TEST_F(DrawingToolsShellTest, a_press_gives_a_brush_tool_every_pointer_sample_and_the_others_merged_moves)
{
    // A brush that takes every sample, in the next project's manager.
    ToolTests::RecordingToolSet::Instance()->specs[DT_DrawingToolManager::eBrushTool].coalescing = false;
    App()->CloseWorkingDoc(false);
    // Opens a project through the fixture's own setup, because the brush of the project just
    // closed was made with the earlier setting.
    SetUp();
    // The attribute belongs to the whole application and not to the project, so its value is kept
    // and put back at the end.
    const bool before = QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents);
    Trigger("brushTool");
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    // Checked between the press and the release, while the brush is in use: Qt must not merge
    // moves then, or points of a quick stroke would be lost.
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressTabletEvents));
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
    Trigger("pencilTool");
    Click(canvas, QPoint(11, 11));
    // The pencil still has merging on, and its press must switch it on again after the brush had
    // switched it off.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_CompressTabletEvents));
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, before);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
    // The table outlives this test, so the brush is set back for the projects opened by the tests
    // that follow.
    ToolTests::RecordingToolSet::Instance()->specs[DT_DrawingToolManager::eBrushTool].coalescing = true;
}

TEST_F(DrawingToolsShellTest, the_spacing_steps_follow_automatic_spacing_and_merge_and_panel_content_toggle)
{
    DT_ToolsSettings& settings = drawing->GrabToolSettings();
    GUT_Action* medium = App()->GetAccelerators().GetAction(QStringLiteral("spacingAutoSnapMedium"));
    ASSERT_NE(medium, nullptr);
    // The steps can be chosen only with automatic spacing on. It is switched on if it was off, and
    // the last lines of this part switch it off again. Starting from off, the triggers give on,
    // off, on, off.
    const bool spacing = settings.GetAutoSpacingSnapping();
    if (!spacing)
        Trigger("autoSpacingSnappingMenu");
    Trigger("spacingAutoSnapMedium");
    medium->validateAction();
    EXPECT_TRUE(medium->GetQAction()->isEnabled());
    EXPECT_TRUE(medium->GetQAction()->isChecked());
    // Again -1 could not be mistaken for a stored value, so reading 150 shows that choosing the
    // step wrote the preference.
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("DrawingTools"),
                                                          UT_String("SapcingForAutoSnapOnTransformation"), -1),
              150);
    // With automatic spacing off no step can be chosen.
    Trigger("autoSpacingSnappingMenu");
    medium->validateAction();
    EXPECT_FALSE(medium->GetQAction()->isEnabled());
    Trigger("autoSpacingSnappingMenu");
    Trigger("spacingAutoSnapZero");
    if (!spacing)
        Trigger("autoSpacingSnappingMenu");

    const bool merge = settings.m_mergeWithTopLayer;
    Trigger("mergeToTopLayer");
    // Both the live setting and the stored one are checked. If merging was on, the setting is now
    // false and the preference 0.
    EXPECT_EQ(settings.m_mergeWithTopLayer, !merge);
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("DrawingTools"), UT_String("DrawOnTop"), -1),
              merge ? 0 : 1);
    Trigger("mergeToTopLayer");
    const bool content = settings.m_transformPanelContent;
    Trigger("transformPanelAndContent");
    GUT_Action* panel = App()->GetAccelerators().GetAction(QStringLiteral("transformPanelAndContent"));
    panel->validateAction();
    // As with the other switches, the text offers the next change. If the option was on before the
    // trigger it is off now, so the text reads "Turn On".
    EXPECT_EQ(panel->GetQAction()->text(), content ? QStringLiteral("Turn On Transform panel content")
                                                   : QStringLiteral("Turn Off Transform panel content"));
    Trigger("transformPanelAndContent");
}
