// The main window as a user arranges it: panels shown from the Window menu
// open at a size their content can be used at, and the arrangement (docks,
// their sizes, the main window's place) is kept from one session to the
// next in the user's preferences.

#include "GUI/Application/CVN_Window.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/UtilitiesSrv/UT_Config.h"

#include <QDockWidget>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace window_layout_shell {

QUI_LayoutManagerInterface* Layout()
{
    return App()->GetLayoutManager();
}

QDockWidget* DockOf(int id)
{
    QUI_Window* window = Layout()->GetWindow(id);
    return window ? qobject_cast<QDockWidget*>(window->window()) : nullptr;
}

// Chooses Window > <panel> for the window of that id.
void ShowFromWindowMenu(int id)
{
    QUI_Window* window = Layout()->GetWindow(id);
    ASSERT_NE(window, nullptr) << id;
    Trigger((window->objectName() + "ShowHide").toLatin1().constData());
}

// Shows the window of that id by its command, or else from the Window menu,
// and waits until its dock has been given its room and laid out; the dock's
// size at that moment, or nothing when that did not happen.
std::optional<QSize> ShowAndWaitForRoom(int id, const char* command = nullptr)
{
    QUI_Window* window = Layout()->GetWindow(id);
    QDockWidget* dock = DockOf(id);
    if (!window || !dock)
        return std::nullopt;
    std::optional<QSize> given;
    QObject scope;
    QObject::connect(window, &QUI_Window::RoomGiven, &scope, [&given, dock] { given = dock->size(); });
    if (command)
        Trigger(command);
    else
        ShowFromWindowMenu(id);
    RunUntil([&given] { return given.has_value(); });
    return given;
}

class WindowLayoutTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        QMainWindow* window = App()->GetMainWindow();
        window->resize(1024, 700);
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The next stories start on the shipped workspaces again.
        if (Layout()->CurrentLayout().GetName() == UT_String("Workspace saved automatically"))
            Layout()->OnDeleteCurrentLayout();
        ShellStoryTest::TearDown();
        App()->GetMainWindow()->setGeometry(QRect(10, 10, 1024, 700));
        Layout()->SaveMainWindowState();
    }
    ShellBoxes boxes;
};

} // namespace window_layout_shell
using namespace window_layout_shell;

TEST_F(WindowLayoutTest, panels_shown_from_the_window_menu_open_at_a_size_their_content_can_be_used_at)
{
    QMainWindow* window = App()->GetMainWindow();
    const struct
    {
        int id;
        const char* command;
    } ways[] = {
        {CVN_Window::eFunctionEditor, "OpenFunctionEditor"},
        {CVN_Window::eLipSync, nullptr},
        {CVN_Window::eFunctionEditor, nullptr},
    };
    for (auto const& way : ways) {
        const int id = way.id;
        SCOPED_TRACE(way.command ? way.command : "the Window menu");
        QDockWidget* dock = DockOf(id);
        ASSERT_NE(dock, nullptr) << id;
        if (!dock->isHidden())
            Layout()->GetWindow(id)->Hide();
        Settle();
        ASSERT_TRUE(dock->isHidden()) << "a new project does not show window " << id;
        const std::optional<QSize> given = ShowAndWaitForRoom(id, way.command);
        ASSERT_TRUE(given.has_value()) << id;
        ASSERT_TRUE(dock->isVisible() && dock->widget() && dock->widget()->isVisible()) << id;
        Settle();
        // Its default size within a share of the main window, two thirds
        // of that at the least (beside neighbours that cannot give way it
        // joins them as a tab), and never less than its content needs: from
        // the moment it is given its room, and once the events under way ran.
        for (const auto& [when, size] : {std::pair{"given its room", *given}, std::pair{"settled", dock->size()}}) {
            SCOPED_TRACE(when);
            const QSize wanted = QUI_Window::GetWindowSizeHint(id).boundedTo(window->size() * 0.45);
            const QSize least = dock->widget()->minimumSizeHint();
            EXPECT_GE(size.width() * 3, wanted.width() * 2) << id;
            EXPECT_GE(size.height() * 3, wanted.height() * 2) << id;
            EXPECT_GE(size.width(), least.width()) << id;
            EXPECT_GE(size.height(), least.height()) << id;
        }
        EXPECT_FALSE(dock->isFloating());
        // The function editor's curves get room to be drawn in.
        if (auto* plot = dock->findChild<CFunctionEditor2*>()) {
            EXPECT_GE(plot->width(), 200);
            EXPECT_GE(plot->height(), 150);
        }
    }
}

TEST_F(WindowLayoutTest, the_arrangement_is_kept_when_the_project_closes_and_comes_back_at_the_next_start)
{
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eSaveWorkspaceAutomatically] = true;
    QMainWindow* window = App()->GetMainWindow();
    QDockWidget* editor = DockOf(CVN_Window::eFunctionEditor);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ShowAndWaitForRoom(CVN_Window::eFunctionEditor).has_value());
    ASSERT_TRUE(editor->isVisible());
    Settle();
    const int width = editor->width();

    // Closing the project keeps the arrangement as the user's workspace,
    // which the next project opens on.
    App()->CloseWorkingDoc(false);
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    Settle();
    EXPECT_EQ(Layout()->CurrentLayout().GetName(), UT_String("Workspace saved automatically"));
    editor = DockOf(CVN_Window::eFunctionEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_NEAR(editor->width(), width, 8);

    // The next start: a manager made over the same preferences takes that
    // workspace and puts the main window where it was.
    window->setGeometry(QRect(40, 30, 900, 650));
    App()->CloseWorkingDoc(false);
    Layout()->SaveMainWindowState();
    QMainWindow next;
    QUI_LayoutManagerMacImpl manager;
    ASSERT_TRUE(
        manager.Init(&next, RM_CoreResource::RM_GetResourcePath(manager.LayoutFileName(), true), QUI_Layout::eDocking));
    EXPECT_EQ(manager.CurrentLayout().GetName(), UT_String("Workspace saved automatically"));
    EXPECT_EQ(next.geometry(), QRect(40, 30, 900, 650));
}
