/*
 * Checks the docking monitor against real main windows, and the sheet test against real dialogs.
 * The docking tests change the layout through Qt's own calls, let the timers run, and then compare
 * the groups and signals the monitor reports. The sheet test needs no such turn, because HasSheet
 * reads the widgets directly.
 */
#include "Platform/Desktop/PLD_DockingMonitor.h"
#include "Platform/Desktop/PLD_Sheets.h"
#include "TestSupport/CvnTimerTurn.h"

#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

// The dock is a child of the window, which deletes it, so the tests keep plain pointers.
QDockWidget* AddDock(QMainWindow& window, const QString& name, Qt::DockWidgetArea area)
{
    auto* dock = new QDockWidget(name, &window);
    dock->setObjectName(name);
    dock->setWidget(new QLabel(name));
    window.addDockWidget(area, dock);
    return dock;
}

} // namespace

TEST(PLD_DockingMonitor, tab_groups_are_the_windows_own_bars_with_their_docks)
{
    QMainWindow window;
    window.setCentralWidget(new QLabel("centre"));
    QDockWidget* pen = AddDock(window, "pen", Qt::RightDockWidgetArea);
    QDockWidget* colour = AddDock(window, "colour", Qt::RightDockWidgetArea);
    QDockWidget* timeline = AddDock(window, "timeline", Qt::BottomDockWidgetArea);
    window.resize(800, 600);
    window.show();
    auto* monitor = new PLD_DockingMonitor(&window);
    QSignalSpy changed(monitor, &PLD_DockingMonitor::tabGroupsChanged);
    // The timers get a turn after each layout change and before the groups are read, here and
    // below.
    CvnRunTimersStartedBefore(0);
    EXPECT_TRUE(monitor->TabGroups().empty());
    EXPECT_EQ(monitor->Window(), &window);

    // Puts colour behind pen in one tab bar, so pen is tab 0 and colour is tab 1.
    window.tabifyDockWidget(pen, colour);
    CvnRunTimersStartedBefore(0);
    const auto groups = monitor->TabGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].docks, (std::vector<QDockWidget*>{pen, colour}));
    EXPECT_EQ(monitor->DockOfTab(groups[0].bar, 1), colour);
    // At least one signal: how many times Qt's rearranging triggers it is left open.
    EXPECT_GE(changed.count(), 1);

    // A stale address in a tab's data names no dock.
    QTabBar stray;
    // Tab data is just a number here, so it has to be matched against known docks; following
    // 0x1234 as a pointer would crash.
    stray.setTabData(stray.addTab("x"), QVariant::fromValue(quintptr(0x1234)));
    EXPECT_EQ(monitor->DockOfTab(&stray, 0), nullptr);

    const int before = changed.count();
    // Moving colour to the other side leaves pen alone, and a single dock forms no tab group.
    window.addDockWidget(Qt::LeftDockWidgetArea, colour);
    CvnRunTimersStartedBefore(0);
    EXPECT_TRUE(monitor->TabGroups().empty());
    EXPECT_GT(changed.count(), before);

    // Docks made later are watched too.
    QDockWidget* late = AddDock(window, "late", Qt::BottomDockWidgetArea);
    window.tabifyDockWidget(timeline, late);
    CvnRunTimersStartedBefore(0);
    ASSERT_EQ(monitor->TabGroups().size(), 1u);
    EXPECT_EQ(monitor->TabGroups()[0].docks.back(), late);
    EXPECT_EQ(monitor->DraggedDock(), nullptr);
}

TEST(PLD_DockingMonitor, floating_without_a_drag_reports_no_drag)
{
    QMainWindow window;
    QDockWidget* pen = AddDock(window, "pen", Qt::RightDockWidgetArea);
    window.show();
    auto* monitor = new PLD_DockingMonitor(&window);
    QSignalSpy started(monitor, &PLD_DockingMonitor::dragStarted);
    // Floated by a call and not by the mouse, so dragStarted must stay silent both ways.
    pen->setFloating(true);
    pen->setFloating(false);
    EXPECT_EQ(started.count(), 0);
    // A hover check on a dock that is not dragged is harmless.
    PLD_DockingMonitor::ReevaluateHover(pen);
    PLD_DockingMonitor::ReevaluateHover(nullptr);
}

TEST(PLD_Sheets, a_visible_window_modal_dialog_is_a_sheet_of_its_parents_window)
{
    QWidget window;
    auto* child = new QLabel("child", &window);
    window.show();
    // The window is visible but has no dialog yet.
    EXPECT_FALSE(PLD_Sheets::HasSheet(child));
    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    // Asked through a child label, which resolves to the same window as its parent.
    EXPECT_TRUE(PLD_Sheets::HasSheet(child));
    EXPECT_TRUE(PLD_Sheets::HasSheet(&window));
    // The dialog is still visible here, so the modality alone decides the answer.
    sheet.setWindowModality(Qt::NonModal);
    EXPECT_FALSE(PLD_Sheets::HasSheet(&window));
    sheet.hide();
    EXPECT_FALSE(PLD_Sheets::HasSheet(nullptr));
}
