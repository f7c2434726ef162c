/*
 * Exercises GUT_DockingAdapter on a window with two docks, without a real drag: tab groups come
 * from tabifyDockWidget, and drags from signals emitted on the adapter's monitor. The adapter does
 * part of its work on timers, so the tests run those timers before they look at the result.
 */
#include "GUI/Windows/GUT_DockingAdapter.h"

#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "Platform/Desktop/PLD_DockingMonitor.h"
#include "TestSupport/CvnTimerTurn.h"
#include "WindowsTestSupport.h"

#include <QLabel>
#include <QMainWindow>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

class AdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setCentralWidget(new QLabel("centre"));
        pen = AddDock(window, "PenWindow");
        colour = AddDock(window, "ColorWindow");
        window.resize(800, 600);
        window.show();
        adapter = GUT_DockingAdapter::Attach(&window);
        // Runs what attaching put off, so that each test starts from a settled adapter.
        CvnRunTimersStartedBefore(0);
    }

    QMainWindow window;
    GUT_MainWindowDockWidget* pen = nullptr;
    GUT_MainWindowDockWidget* colour = nullptr;
    GUT_DockingAdapter* adapter = nullptr;
};

} // namespace

TEST_F(AdapterTest, one_adapter_per_window)
{
    // A second Attach hands back the existing adapter, and a null window gives null.
    EXPECT_EQ(GUT_DockingAdapter::Attach(&window), adapter);
    EXPECT_EQ(GUT_DockingAdapter::Attach(nullptr), nullptr);
}

TEST_F(AdapterTest, a_stock_tab_group_gives_its_docks_their_tab_ids_and_close_buttons)
{
    window.tabifyDockWidget(pen, colour);
    // The tab ids and buttons are in place only after this turn.
    CvnRunTimersStartedBefore(0);
    const auto groups = adapter->Monitor()->TabGroups();
    ASSERT_EQ(groups.size(), 1u);
    QTabBar* bar = groups[0].bar;
    // A dock's tab id is its own address.
    EXPECT_EQ(pen->TabId(), quintptr(pen));
    EXPECT_EQ(colour->TabId(), quintptr(colour));
    // The stock bar is no group bar of ours: the docks keep their own titles.
    EXPECT_EQ(pen->GroupTabBar(), nullptr);
    EXPECT_EQ(pen->titleBarWidget(), pen->TitleTabBar());

    for (int i = 0; i < bar->count(); ++i) {
        auto* button = qobject_cast<GUT_MainWindowTabBarButton*>(bar->tabButton(i, QTabBar::RightSide));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->TabId(), quintptr(adapter->Monitor()->DockOfTab(bar, i)));
    }
    // With two tabs, colour is at index 1 or else at 0.
    auto* closeColour = qobject_cast<GUT_MainWindowTabBarButton*>(
        bar->tabButton(groups[0].docks[1] == colour ? 1 : 0, QTabBar::RightSide));
    closeColour->click();
    EXPECT_TRUE(colour->isHidden());
}

TEST_F(AdapterTest, a_monitored_drag_brackets_the_docks_hover_monitoring)
{
    PLD_DockingMonitor* monitor = adapter->Monitor();
    emit monitor->dragStarted(pen);
    EXPECT_TRUE(GUT_MainWindowDockWidget::isDragging());
    // Starting a drag blocks drops everywhere until the pointer is seen to slow down.
    EXPECT_EQ(pen->allowedAreas(), Qt::NoDockWidgetArea);
    emit monitor->dragHovered(pen);
    pen->OnCheckDragDelta(); // the pointer has not moved: drops are allowed again
    EXPECT_EQ(pen->allowedAreas(), Qt::AllDockWidgetAreas);
    emit monitor->dragEnded(pen);
    EXPECT_FALSE(GUT_MainWindowDockWidget::isDragging());
}
