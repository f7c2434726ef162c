/*
 * Builds one toolkit window inside the running program's timeline dock and drives it with Qt
 * events: painting, a button click, a context menu and a drop. The window notes the commands, menu
 * closings and drops it receives, and the test reads those notes, while painting is judged from
 * grabbed images. Setup has a fixed order: the implementation and the drag types are set first,
 * then the Qt widget is created, and then the controls are attached. The window is destroyed
 * before the document is closed.
 */
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_BitmapQT.h"
#include "GUI/TimelineControls/TL_Buttons.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_Menu.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragObjectType.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A toolkit window as the timeline's views will be: an image button with
// the header's eye picture and a collapse triangle, and a context menu of
// one of the program's own actions and one numbered entry.
class ToolkitWindow : public TL_BasicWindow
{
public:
    ToolkitWindow()
        : eye(new TL_BitmapQT(TL_BitmapImplementation::eEye))
        , button(nullptr)
        , triangle(nullptr)
        , newItem(UT_String("fileNew"))
        , numbered(12)
    {
        button.SetBitmap(&eye);
        button.SetPosition(10, 10);
        button.SetSize(24, 24);
        triangle.SetPosition(50, 10);
        triangle.SetState(TL_CollapseExpandControl::eCollapsed);
        numbered.m_text = UT_String("Twelve");
    }
    // Kept apart from the constructor because the test calls it once the Qt widget exists.
    // Positions and states given in the constructor are set before that.
    void Attach()
    {
        button.SetBasicWindow(this);
        triangle.SetBasicWindow(this);
    }
    void OnPaint(TL_GraphicToolbox* toolbox, const UT_Rect&) override
    {
        // The update rectangle is ignored and the whole window is painted again. The background
        // comes first, as it would cover the controls if it came later.
        toolbox->DrawSolidRectangle(0, 0, GetWidth(), GetHeight(), toolbox->GetFaceColor());
        button.Draw(toolbox, 0, 0, 0, 0, 24, 24);
        triangle.Draw(toolbox, 0, 0, 0, 0, 13, 13);
    }
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override
    {
        // The button gets coordinates relative to its own corner: it stands at 10,10, so a click
        // at 12,12 reaches it as 2,2. The triangle gets no presses here.
        return button.OnLeftButtonDown(x - button.GetPositionX(), y - button.GetPositionY(), flags);
    }
    void OnExternalDrop(unsigned long) override {}
    // Takes a dragged level anywhere as a copy.
    void OnContinueMouseOperation(int, int, Flags, TL_VisualControl*) override { SetDragSupport(2); }
    void OnMouseMove(int, int, Flags, TL_VisualControl*) override { SetDragSupport(2); }
    void OnLeftButtonUp(int x, int y, Flags, TL_VisualControl*) override
    {
        // Only a release that ends a drag is noted, so the plain button click earlier in the test
        // leaves the list empty. A copy dropped at 60,25 is written as "60,25 copy".
        if (GetDragObject())
            drops.push_back(std::to_string(x) + "," + std::to_string(y) + (GetDropMode()->IsCopy() ? " copy" : ""));
    }
    void FillMenu(TL_Menu& menu, int, int) override
    {
        menu.AddItem(newItem);
        menu.AddItem(TL_MenuSeparator::GetGlobalInstance());
        // The numbered entry must stay last, since the test triggers the last action of the menu
        // and expects command 12.
        menu.AddItem(numbered);
    }
    void ExecuteMenuCommand(int command) override { commands.push_back(command); }
    void CloseMenu() override { ++closes; }

    // Declared before the button that is given its address, so it is destroyed after the button.
    TL_Bitmap eye;
    TL_ImageButton button;
    TL_CollapseExpandControl triangle;
    TL_SimpleMenuItem newItem;
    TL_SimpleMenuItem numbered;
    std::vector<int> commands;
    std::vector<std::string> drops;
    int closes = 0;
};

} // namespace

TEST(TimelineToolkit, a_toolkit_window_lives_in_the_timeline_dock_of_the_running_program)
{
    GUT_AdvancedProgress::SetClosingDelay(0);
    ShellTestApplication* app = ShellTestApplication::Get();
    app->OnFileNewIndirect();
    ASSERT_NE(app->GetWorkingDocument(), nullptr);
    QWidget* dock = nullptr;
    // The search doesn't stop at a match, so the last widget with that name is the one kept.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("timeline"))
            dock = widget;
    ASSERT_NE(dock, nullptr);
    {
        // The inner scope ends the window's life while the document and its dock are still open.
        ToolkitWindow window;
        auto* impl = new TL_BasicWindowQT;
        window.SetImplementation(impl);
        TL_DDDragObjectTypes types;
        types.AddObjectType(*DD_DragVectorLevelDescriptor::s_pObjectType);
        window.SetDragObjectTypes(types);
        impl->CreateQTWindow(dock, 0);
        window.Attach();
        TL_QTWindowWidget* widget = impl->GetWidget();
        widget->setGeometry(0, 0, 200, 60);
        widget->show();
        // The widget is raised above its siblings in the dock, and pending events are handled so
        // that it is laid out and shown before the first grab.
        widget->raise();
        QApplication::processEvents();

        // Painted through the toolbox with the shipped picture and the
        // window's palette.
        EXPECT_GT(window.eye.GetWidth(), 0);
        const QImage before = widget->grab().toImage();
        const QColor highlight = widget->palette().color(QPalette::Highlight);
        // The triangle stands at 50,10 and is drawn 13 by 13, so 56,16 is 6,6 within it, its
        // middle.
        EXPECT_EQ(before.pixel(56, 16), highlight.rgb()) << "inside the triangle";

        // A click on the button pushes it in, and it repaints sunken.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
        EXPECT_TRUE(window.button.GetState());
        QApplication::processEvents();
        const QImage after = widget->grab().toImage();
        // 10,10 is the button's top left corner, where a raised edge and a sunken one differ in
        // colour.
        EXPECT_NE(before.pixel(10, 10), after.pixel(10, 10));

        // The context menu shows the program's own action and runs the
        // numbered entry through the window.
        std::vector<std::string> texts;
        // The answer is set up before the right click, because the popup is handled while that
        // click is still being processed. An ASSERT in here leaves only the lambda, so a popup of
        // another kind leaves texts empty and the size check after the click fails.
        CvnAnswerNextPopup([&](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
            // Triggering an action from code doesn't close the menu, so it is closed by hand on
            // the next line.
            menu->actions().back()->trigger();
            menu->close();
        });
        QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, QPoint(100, 30));
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], "New") << "the action's own text as its update gives it";
        EXPECT_EQ(texts[1], "-");
        EXPECT_EQ(texts[2], "Twelve");
        EXPECT_EQ(window.commands, std::vector<int>{12});
        EXPECT_EQ(window.closes, 1);

        // A level dragged from elsewhere in the program drops on the window
        // as a release where the drag ended, as the copy the window takes.
        DD_DragObject level(nullptr, new DD_DragVectorLevelDescriptor(1, true), nullptr, nullptr, 0);
        DD_DragSource source;
        // The drag passes 40,20 and ends at 60,25, so only the second point may turn up among the
        // drops.
        source.SetNativeDragSource(new CvnScriptedDragSource(widget, {{40, 20}, {60, 25}}));
        DD_DropMode offered;
        offered.SetDrop(DD_DropMode::eCopy, true);
        // Move is offered as well, so a copy as the result shows that the window's own choice
        // decided it.
        offered.SetDrop(DD_DropMode::eMove, true);
        const DD_DropMode done = source.DoDragAndDrop(offered, level);
        EXPECT_TRUE(done.IsCopy());
        EXPECT_EQ(window.drops, std::vector<std::string>{"60,25 copy"});
    }
    app->CloseWorkingDoc(false);
    app->ResetQuit();
    // Objects released with deleteLater wait for this event, so it is delivered by hand to have
    // them gone when the test ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
