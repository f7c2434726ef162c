/*
 * Checks how QUI_Window wraps a panel it does not own and moves it between embedded, docked and
 * top-level modes. In docked mode the window creates a dock widget around the panel; on leaving
 * that mode, or on destruction, it deletes the dock and releases the panel first. The show/hide
 * command and its state act on whatever currently holds the panel. The tests watch panels and
 * docks through QPointer, which turns null when an object is deleted, to tell a released panel
 * from a deleted one.
 */
#include "GUI/Windows/QUI_Window.h"

#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "WindowsTestSupport.h"

#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

TEST(QUI_Window, the_definition_table_gives_sizes_areas_and_splitters)
{
    EXPECT_EQ(QUI_Window::GetMainWindowID(), 0);
    EXPECT_EQ(QUI_Window::GetWindowSizeHint(9), QSize(1000, 300));
    EXPECT_EQ(QUI_Window::GetDockWidgetArea(9), 8);
    EXPECT_TRUE(QUI_Window::WindowHasSplitter(10));
    EXPECT_FALSE(QUI_Window::WindowHasSplitter(9));
    EXPECT_EQ(QUI_Window::GetWindowSizeHint(15), QSize(250, 330));
    EXPECT_EQ(QUI_Window::GetDockWidgetArea(15), 2);
    EXPECT_EQ(QUI_Window::WindowsDef().size() >= 19, true);

    // This has to run before the lookups below: asking for the missing id 17 gives an invalid size
    // and area 1, but also leaves an entry for 17 in the shared table, as the last line shows.
    EXPECT_EQ(QUI_Window::WindowsDef().count(17), 0u);
    EXPECT_FALSE(QUI_Window::GetWindowSizeHint(17).isValid());
    EXPECT_EQ(QUI_Window::GetDockWidgetArea(17), 1);
    EXPECT_EQ(QUI_Window::WindowsDef().count(17), 1u);
}

namespace {

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.resize(800, 600);
        // The main window is really shown, because visibility and dock geometry in the tests below
        // mean little inside a hidden parent.
        main.show();
        window = std::make_unique<QUI_Window>(UT_String("PenWindow"), UT_String("Pen"), panel, QUI_Window::ePanel, 14);
        window->SetParent(&main);
    }
    void TearDown() override
    {
        // The window goes first because it still refers to the panel, which it never deletes. The
        // panel is then freed here; if it has already gone, the QPointer is null and the delete
        // does nothing.
        window.reset();
        delete panel.data();
    }
    // Gives null unless the window is docked: otherwise window() is the panel itself or null, and
    // the cast fails.
    GUT_MainWindowDockWidget* Dock() const { return qobject_cast<GUT_MainWindowDockWidget*>(window->window()); }

    QMainWindow main;
    QPointer<QLabel> panel = new QLabel("pen");
    std::unique_ptr<QUI_Window> window;
};

} // namespace

TEST_F(WindowTest, a_window_registers_under_its_internal_name_and_titles_its_panel)
{
    EXPECT_EQ(window->objectName(), QString("PenWindow"));
    EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(window.get()));
    EXPECT_EQ(panel->windowTitle(), QString("Pen"));
    // SetParent in SetUp only remembers the main window. Until a mode is set there is no outer
    // widget and no parent, though the mode already reads as embedded.
    EXPECT_EQ(window->window(), nullptr);
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_EQ(window->windowMode(), QUI_Window::eEmbedded);
}

TEST_F(WindowTest, mode_changes_replace_the_dock_and_leave_the_panel_alive)
{
    window->SetWindowMode(QUI_Window::eDocked);
    QPointer<GUT_MainWindowDockWidget> first = Dock();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->objectName(), QString("PenWindow"));
    EXPECT_EQ(first->windowTitle(), QString("Pen"));
    EXPECT_EQ(window->GetParent(), &main);
    EXPECT_TRUE(first->isAncestorOf(panel));

    window->SetWindowMode(QUI_Window::eEmbedded);
    // The dock is deleted during the mode change, not later through the event loop. The panel must
    // have been taken out before that, or it would have been deleted as the dock's child.
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(panel.isNull());
    EXPECT_EQ(panel->parent(), nullptr);
    EXPECT_EQ(window->window(), panel.data());

    window->SetWindowMode(QUI_Window::eDocked);
    ASSERT_NE(Dock(), nullptr);
    EXPECT_NE(Dock(), first.data());
    // Setting the same mode again must not lose the panel.
    window->SetWindowMode(QUI_Window::eDocked);
    EXPECT_TRUE(Dock()->isAncestorOf(panel));

    window->SetWindowMode(QUI_Window::eTopLevel);
    EXPECT_TRUE(panel->isWindow());
}

TEST_F(WindowTest, show_hide_hides_a_shown_panel_and_restores_a_minimised_one)
{
    window->SetWindowMode(QUI_Window::eTopLevel);
    window->Show();
    ASSERT_TRUE(panel->isVisible());
    window->OnShowHide();
    EXPECT_TRUE(panel->isHidden());
    window->OnShowHide();
    EXPECT_TRUE(panel->isVisible());
    // A minimised widget still counts as visible in Qt, so a toggle that looked at visibility
    // alone would hide it; here it must be restored.
    panel->showMinimized();
    ASSERT_TRUE(panel->isMinimized());
    window->OnShowHide();
    EXPECT_FALSE(panel->isMinimized());
    EXPECT_TRUE(panel->isVisible());

    // Docked, hiding closes the dock.
    window->SetWindowMode(QUI_Window::eDocked);
    main.addDockWidget(Qt::RightDockWidgetArea, Dock());
    window->Show();
    window->OnShowHide();
    // The dock is checked and not the panel: hiding the panel alone would leave an empty frame in
    // the main window.
    EXPECT_TRUE(Dock()->isHidden());
}

TEST_F(WindowTest, show_hide_brings_a_dock_tabbed_behind_to_the_front_instead_of_hiding_it)
{
    // The window gives its panel back when it goes: the panel outlives it.
    const auto colourPanel = std::make_unique<QLabel>("colour");
    QUI_Window colour(UT_String("ColorWindow"), UT_String("Colour"), colourPanel.get(), QUI_Window::ePanel, 13);
    colour.SetParent(&main);
    window->SetWindowMode(QUI_Window::eDocked);
    colour.SetWindowMode(QUI_Window::eDocked);
    auto* colourDock = qobject_cast<QDockWidget*>(colour.window());
    main.addDockWidget(Qt::RightDockWidgetArea, Dock());
    // Tabifying puts the colour dock behind the first one. QMainWindow does not hide a dock behind
    // a tab but moves it outside its own area, so isHidden stays false and the geometry tells
    // which one is in front.
    main.tabifyDockWidget(Dock(), colourDock);
    // The new layout takes effect through events, so the geometry is not read before they have
    // run.
    QCoreApplication::processEvents();
    const QRect inside(QPoint(), main.size());
    ASSERT_TRUE(inside.intersects(Dock()->geometry()));
    ASSERT_FALSE(inside.intersects(colourDock->geometry()));

    // The first toggle finds the dock behind its neighbour and raises it; the second, below, finds
    // it in front and hides it.
    colour.OnShowHide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(colourDock->isHidden());
    EXPECT_TRUE(inside.intersects(colourDock->geometry()));
    EXPECT_FALSE(inside.intersects(Dock()->geometry()));
    GUT_CmdUI state;
    colour.OnUpdateShowHide(&state);
    EXPECT_TRUE(state.IsChecked());

    colour.OnShowHide();
    EXPECT_TRUE(colourDock->isHidden());
}

TEST_F(WindowTest, the_command_state_is_checked_while_shown_and_carries_the_title)
{
    window->SetWindowMode(QUI_Window::eDocked);
    main.addDockWidget(Qt::RightDockWidgetArea, Dock());
    window->Show();
    GUT_CmdUI shown;
    window->OnUpdateShowHide(&shown);
    EXPECT_TRUE(shown.IsEnabled());
    EXPECT_TRUE(shown.IsChecked());
    EXPECT_TRUE(shown.IsCheckedInMenus());
    EXPECT_EQ(shown.GetText(), UT_String("Pen"));

    window->Hide();
    GUT_CmdUI hidden;
    window->OnUpdateShowHide(&hidden);
    // Hiding takes away the check mark but not the command, which is needed to show the window
    // again.
    EXPECT_TRUE(hidden.IsEnabled());
    EXPECT_FALSE(hidden.IsChecked());
}

TEST_F(WindowTest, show_hide_is_disabled_while_a_sheet_hangs_on_the_shown_panel)
{
    window->SetWindowMode(QUI_Window::eTopLevel);
    window->Show();
    // The sheet is a child of the panel. It lives on the stack and ends with the test body, before
    // TearDown deletes the panel, so it is not deleted twice.
    QDialog sheet(panel);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    GUT_CmdUI state;
    window->OnUpdateShowHide(&state);
    EXPECT_FALSE(state.IsEnabled());
    // With the real dialog hidden, the next disabled state can only come from the sheet that the
    // fake application reports.
    sheet.hide();

    FakeApplication app;
    app.sheetOn = panel;
    GUT_CmdUI faked;
    window->OnUpdateShowHide(&faked);
    EXPECT_FALSE(faked.IsEnabled());
    // A hidden panel can be shown whatever hangs on it.
    window->Hide();
    GUT_CmdUI hidden;
    window->OnUpdateShowHide(&hidden);
    EXPECT_TRUE(hidden.IsEnabled());
}

TEST_F(WindowTest, renaming_and_retitling_reach_the_dock)
{
    window->SetWindowMode(QUI_Window::eDocked);
    window->SetInternalName(UT_String("BrushWindow"));
    window->SetWindowTitle(UT_String("Brush"));
    // QMainWindow saves and restores docks by object name, so a rename that stopped at the window
    // would break its place in a saved state.
    EXPECT_EQ(Dock()->objectName(), QString("BrushWindow"));
    EXPECT_EQ(Dock()->windowTitle(), QString("Brush"));
    EXPECT_EQ(window->title(), UT_String("Brush"));
}

TEST_F(WindowTest, destroying_a_window_leaves_its_panel_where_it_is)
{
    auto* holder = new QWidget(&main);
    window->SetWindowMode(QUI_Window::eEmbedded);
    // The panel has been moved into a foreign parent since the window took it. Destroying the
    // window must not pull it out again.
    panel->setParent(holder);
    window.reset();
    ASSERT_FALSE(panel.isNull());
    EXPECT_EQ(panel->parent(), holder);

    window = std::make_unique<QUI_Window>(UT_String("PenWindow"), UT_String("Pen"), panel, QUI_Window::ePanel, 14);
    window->SetWindowMode(QUI_Window::eDocked);
    QPointer<QWidget> dock = window->window();
    window.reset();
    // In docked mode the dock belongs to the window and dies with it, while the panel comes out
    // without a parent.
    EXPECT_TRUE(dock.isNull());
    ASSERT_FALSE(panel.isNull());
    EXPECT_EQ(panel->parent(), nullptr);
}

namespace {

// Counts the style changes a widget is sent: each move of a polished widget
// to a new parent unpolishes and polishes it again.
struct StyleChanges : QObject
{
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison yields 0 or 1, so other events add nothing. Returning false lets the
        // event go on to the widget.
        count += event->type() == QEvent::StyleChange;
        return false;
    }
};

} // namespace

TEST_F(WindowTest, a_panel_made_in_the_dock_of_a_window_made_without_it_stays_where_it_was_made)
{
    // The window lets its panel go when it ends (its maker owns it): the
    // test is the maker, and deletes it after the window.
    std::unique_ptr<QLabel> owned;
    QUI_Window early(UT_String("ColorWindow"), UT_String("Colour"), nullptr, QUI_Window::ePanel, 15);
    EXPECT_EQ(early.ContentParent(), nullptr) << "not docked yet";
    early.SetParent(&main);
    early.SetWindowMode(QUI_Window::eDocked);
    ASSERT_NE(early.window(), nullptr) << "the dock comes before its panel";
    // ContentParent is the widget inside the dock where a panel is to be built. It exists only
    // once the window is docked.
    QWidget* home = early.ContentParent();
    ASSERT_NE(home, nullptr);
    auto* made = new QLabel("colour", home);
    owned.reset(made);
    // A widget that was never polished would get no style change when moved, and a count of zero
    // would prove nothing.
    made->ensurePolished();
    StyleChanges changes;
    made->installEventFilter(&changes);
    // The panel already sits in its final parent, so handing it over must not move it: the parent
    // stays the same and no style change is counted.
    early.SetInternalWidget(made);
    main.addDockWidget(Qt::RightDockWidgetArea, qobject_cast<QDockWidget*>(early.window()));
    QCoreApplication::processEvents();
    EXPECT_EQ(early.internalWidget(), made);
    EXPECT_EQ(made->parentWidget(), home);
    EXPECT_EQ(made->windowTitle(), QString("Colour"));
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(changes.count, 0);
    // A second panel is ignored. It stays a child of the main window, which deletes it.
    early.SetInternalWidget(new QLabel("other", &main));
    EXPECT_EQ(early.internalWidget(), made) << "given once";
}

TEST_F(WindowTest, a_panel_made_in_a_dock_but_never_given_outlives_the_window)
{
    auto early = std::make_unique<QUI_Window>(UT_String("ColorWindow"), UT_String("Colour"), nullptr,
                                              QUI_Window::ePanel, 15);
    early->SetParent(&main);
    early->SetWindowMode(QUI_Window::eDocked);
    // The window is never told about this label; it is merely a child inside the dock. Qt would
    // delete it along with the dock, so the window has to detach it first, and the test then frees
    // it.
    QPointer<QLabel> made = new QLabel("colour", early->ContentParent());
    early.reset();
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made->parent(), nullptr);
    delete made.data();
}
