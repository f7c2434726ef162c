// Undocking and tab groups through the stock docking, with real windows:
// these run only on X11 (the CTest entry Windows_tests_X11 starts them
// under Xvfb).

#include "GUI/Windows/GUT_DockingAdapter.h"
#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "Platform/Desktop/PLD_DockingMonitor.h"
#include "TestSupport/CvnTimerTurn.h"
#include "WindowsTestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class DockingX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs X11";
        window.setCentralWidget(new QLabel("centre"));
        pen = AddDock(window, "PenWindow");
        colour = AddDock(window, "ColorWindow");
        window.setGeometry(100, 100, 800, 600);
        adapter = GUT_DockingAdapter::Attach(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The layout the showing put off.
        CvnRunStartedSingleShots(500);
    }
    // A point of a widget in the main window's coordinates.
    QPoint InWindow(const QWidget* widget, const QPoint& local) const { return widget->mapTo(&window, local); }

    QMainWindow window;
    GUT_MainWindowDockWidget* pen = nullptr;
    GUT_MainWindowDockWidget* colour = nullptr;
    GUT_DockingAdapter* adapter = nullptr;
};

} // namespace

TEST_F(DockingX11, dragging_a_title_out_undocks_the_dock_and_the_drag_is_monitored)
{
    GUT_MainWindowTabBar* title = pen->TitleTabBar();
    QWindow* handle = window.windowHandle();
    const QPoint press = InWindow(title, title->tabRect(0).center());
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, press);
    bool monitored = false;
    for (int step = 1; step <= 12; ++step) {
        QTest::mouseMove(handle, press + QPoint(-12 * step, 10 * step));
        CvnRunStartedSingleShots(500);
        // Torn out, the dock follows the pointer in a window of its own.
        if (pen->isFloating()) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(pen));
        }
        monitored = monitored || GUT_MainWindowDockWidget::isDragging();
    }
    EXPECT_TRUE(pen->isFloating());
    EXPECT_TRUE(monitored);
    // Over the window and (for Xvfb's pointer) at rest: the drop is released
    // at the dock's next look at the pointer.
    EXPECT_TRUE(QTest::qWaitFor([this] { return pen->allowedAreas() == Qt::AllDockWidgetAreas; }))
        << "allowed areas " << int(pen->allowedAreas());
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, press + QPoint(-144, 120));
    EXPECT_TRUE(QTest::qWaitFor([] { return !GUT_MainWindowDockWidget::isDragging(); }));
    EXPECT_TRUE(pen->isFloating());
    // Once the drag is over and the server has mapped the floating window,
    // the dock shows the standard title.
    EXPECT_TRUE(QTest::qWaitFor([this] { return pen->titleBarWidget() == nullptr; }));
}

TEST_F(DockingX11, a_double_click_on_the_title_floats_and_docks_again)
{
    GUT_MainWindowTabBar* title = pen->TitleTabBar();
    QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, title->tabRect(0).center());
    CvnRunStartedSingleShots(500);
    EXPECT_TRUE(pen->isFloating());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(pen));
    EXPECT_FALSE(GUT_MainWindowDockWidget::isDragging());
    pen->setFloating(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !pen->isWindow() && pen->isVisible(); })) << "docked again";
    CvnRunStartedSingleShots(500);
    EXPECT_EQ(window.dockWidgetArea(pen), Qt::RightDockWidgetArea);
    EXPECT_EQ(pen->allowedAreas(), Qt::AllDockWidgetAreas);
}

TEST_F(DockingX11, tabbed_docks_form_a_group_on_the_windows_own_tab_bar)
{
    window.tabifyDockWidget(pen, colour);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !adapter->Monitor()->TabGroups().empty(); }));
    // The monitor's look at the new group.
    CvnRunStartedSingleShots(500);
    const auto groups = adapter->Monitor()->TabGroups();
    ASSERT_EQ(groups.size(), 1u);
    QTabBar* bar = groups[0].bar;
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(pen->TabId(), quintptr(pen));
    ASSERT_NE(bar->tabButton(0, QTabBar::RightSide), nullptr);

    // Closing from the group's tab hides that dock; the group dissolves.
    auto* close = qobject_cast<GUT_MainWindowTabBarButton*>(bar->tabButton(0, QTabBar::RightSide));
    ASSERT_NE(close, nullptr);
    QDockWidget* first = adapter->Monitor()->DockOfTab(bar, 0);
    close->click();
    CvnRunStartedSingleShots(500);
    EXPECT_TRUE(
        QTest::qWaitFor([this, first] { return first->isHidden() && adapter->Monitor()->TabGroups().empty(); }));
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(adapter->Monitor()->TabGroups().empty());
}
