/*
 * Puts tool bars into a real QMainWindow and drives them by a show command addressed to a bar's
 * object name. The helper builds that command; the tests fire it and then read the bar's
 * visibility and the action's enabled and checked state. The name is the single link between the
 * two, so each test gives its bars names of their own.
 */
#include "GUI/Windows/GUT_ToolBar.h"

#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"

#include <QMainWindow>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The show command as the action definitions bind it: by the tool bar's name.
std::unique_ptr<GUT_Action> ShowCommand(const char* barName)
{
    auto action = std::make_unique<GUT_Action>(QStringLiteral("Show"), QKeySequence(), nullptr, "showBar");
    // The leading 1 is what Qt's SLOT() macro puts before a signature.
    action->Connect(GUT_ActionTarget(std::string(barName)), "1OnShowToolBar()");
    return action;
}

} // namespace

TEST(GUT_ToolBar, joins_its_main_window_under_its_name)
{
    QMainWindow window;
    // The window is the parent and deletes the bar, hence the bare new.
    auto* bar = new GUT_ToolBar(QStringLiteral("Drawing"), &window, nullptr, false, "drawingBar");
    EXPECT_EQ(bar->objectName(), QStringLiteral("drawingBar"));
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Drawing"));
    EXPECT_EQ(bar->parent(), &window);
    EXPECT_EQ(window.toolBarArea(bar), Qt::TopToolBarArea);
    auto* second = new GUT_ToolBar(&window, "sceneBar");
    EXPECT_EQ(window.toolBarArea(second), Qt::TopToolBarArea);
    EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(second));
}

TEST(GUT_ToolBar, the_show_command_hides_and_shows_and_is_checked_while_visible)
{
    QMainWindow window;
    auto* bar = new GUT_ToolBar(&window, "showHideBar");
    window.show();
    auto action = ShowCommand("showHideBar");
    QMenu menu;
    action->addTo(&menu);
    action->setToggleAction(true);

    // Emitted by hand: the action refreshes its state when the menu is about to open.
    emit menu.aboutToShow();
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(action->isOn()) << "checked in menus while visible";

    action->activateAction();
    EXPECT_TRUE(bar->isHidden());
    emit menu.aboutToShow();
    EXPECT_FALSE(action->isOn());

    action->activateAction();
    EXPECT_TRUE(bar->isVisible());
}

TEST(GUT_ToolBar, two_bars_of_one_name_the_command_reaches_the_newer)
{
    QMainWindow window;
    auto* older = new GUT_ToolBar(&window, "twinBar");
    auto* newer = new GUT_ToolBar(&window, "twinBar");
    window.show();
    auto action = ShowCommand("twinBar");
    action->activateAction();
    EXPECT_TRUE(newer->isHidden());
    EXPECT_FALSE(older->isHidden());
}
