// The drawing tools as the user reaches them: the Tools menu and the
// drawing tool bar select them, and the drawing view hands its mouse and
// keys to the tool selected. Shell's main installs a recording tool for
// every tool id.
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drawing_tools_shell {

ShellTestApplication* ToolsApp()
{
    return ShellTestApplication::Get();
}

void Trigger(const char* id)
{
    GUT_Action* action = ToolsApp()->GetAccelerators().GetAction(QString::fromLatin1(id));
    ASSERT_NE(action, nullptr) << id;
    action->GetQAction()->trigger();
}

void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The calls of the drawn tools since the last Clear, activations and
// resets left out.
std::vector<std::string> ToolCalls()
{
    std::vector<std::string> calls;
    for (std::string const& call : ToolTests::RecordingToolSet::Instance()->log)
        if (call.find(":activate") == std::string::npos && call.find(":reset") == std::string::npos)
            calls.push_back(call);
    return calls;
}

class DrawingToolsShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
        ToolsApp()->OnFileNewIndirect();
        drawing = ToolsApp()->GetDrawingToolManager();
        ASSERT_NE(drawing, nullptr);
        // The new project's first drawing level is the current cell.
        AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
        for (int index = 0; index < 8; ++index) {
            AS_DopeSheetLevelObj* level = iterator.GetCurrentLevelPtr();
            if (level && level->GetLevelType() == eVectorDrawingLevel)
                break;
            iterator.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, index));
        }
        iterator.UpdateAllObserver(nullptr,
                                   AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        ASSERT_EQ(iterator.GetCurrentLevelPtr()->GetLevelType(), eVectorDrawingLevel);
        canvas = ToolsApp()->GetDrawingEnvironment()->GetCanvasView()->GetCanvasWidget();
        ASSERT_NE(canvas, nullptr);
        ToolTests::RecordingToolSet::Instance()->log.clear();
    }
    void TearDown() override
    {
        ToolsApp()->CloseWorkingDoc(false);
        ToolsApp()->ResetQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    DT_DrawingToolManager* drawing = nullptr;
    QWidget* canvas = nullptr;
};

} // namespace drawing_tools_shell
using namespace drawing_tools_shell;

TEST_F(DrawingToolsShellTest, every_tool_command_selects_its_tool_and_shows_its_state)
{
    struct Row
    {
        const char* action;
        int id;
    };
    const Row rows[] = {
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
    for (Row const& row : rows) {
        Trigger(row.action);
        EXPECT_EQ(drawing->GetDrawingToolID(), row.id) << row.action;
        ASSERT_NE(drawing->GetDrawingTool(), nullptr) << row.action;
        EXPECT_EQ(static_cast<ToolTests::RecordingTool*>(drawing->GetDrawingTool())->Id(), row.id) << row.action;
        EXPECT_TRUE(drawing->IsCurrentToolManager()) << row.action;
        GUT_Action* action = ToolsApp()->GetAccelerators().GetAction(QString::fromLatin1(row.action));
        action->validateAction();
        EXPECT_TRUE(action->GetQAction()->isEnabled()) << row.action;
    }
    // Pen Dropper has no tool in this product: its command stays disabled.
    GUT_Action* penDropper = ToolsApp()->GetAccelerators().GetAction(QStringLiteral("penDropperTool"));
    ASSERT_NE(penDropper, nullptr);
    penDropper->validateAction();
    EXPECT_FALSE(penDropper->GetQAction()->isEnabled());

    Trigger("brushTool");
    Trigger("cycleBrush");
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::ePencilTool);
}

TEST_F(DrawingToolsShellTest, a_press_drag_and_release_on_the_drawing_view_reach_the_selected_tool)
{
    Trigger("pencilTool");
    ASSERT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::ePencilTool);
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(20, 30), Qt::LeftButton);
    EXPECT_TRUE(drawing->ToolInUse());
    Mouse(canvas, QEvent::MouseMove, QPoint(25, 35), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(26, 36), Qt::NoButton);
    EXPECT_FALSE(drawing->ToolInUse());
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"11:down 20,30 100", "11:move 25,35", "11:up 26,36"}));

    // A key on the view reaches the tool too.
    ToolTests::RecordingToolSet::Instance()->log.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(canvas, &press);
    EXPECT_EQ(ToolCalls(), (std::vector<std::string>{"11:key 65"}));
}

TEST_F(DrawingToolsShellTest, the_drawing_options_menu_switches_the_settings_and_shows_them)
{
    DT_ToolsSettings& settings = drawing->GrabToolSettings();
    Trigger("autoGapSmall");
    EXPECT_EQ(settings.m_gapValue, DT_ToolsSettings::enGapValues(1));
    GUT_Action* gap = ToolsApp()->GetAccelerators().GetAction(QStringLiteral("autoGapSmall"));
    gap->validateAction();
    EXPECT_TRUE(gap->GetQAction()->isChecked());

    const bool shown = settings.m_showStrokes;
    Trigger("showHideStroke");
    EXPECT_NE(settings.m_showStrokes, shown);
    GUT_Action* strokes = ToolsApp()->GetAccelerators().GetAction(QStringLiteral("showHideStroke"));
    strokes->validateAction();
    EXPECT_EQ(strokes->GetQAction()->text(), settings.m_showStrokes ? QStringLiteral("Hide Strokes")
                                                                    : QStringLiteral("Show Strokes"));
    Trigger("showHideStroke");
    EXPECT_EQ(settings.m_showStrokes, shown);

    const bool behind = settings.m_drawBehindLayer;
    Trigger("drawBehindLayer");
    GUT_Action* behindAction = ToolsApp()->GetAccelerators().GetAction(QStringLiteral("drawBehindLayer"));
    behindAction->validateAction();
    EXPECT_EQ(behindAction->GetQAction()->text(),
              behind ? QStringLiteral("Turn On Draw Behind") : QStringLiteral("Turn Off Draw Behind"));
    Trigger("drawBehindLayer");
    Trigger("autoGapLarge");
}
