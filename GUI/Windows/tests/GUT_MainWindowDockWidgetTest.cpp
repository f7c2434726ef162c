/*
 * Tests GUT_MainWindowDockWidget in a real QMainWindow: its content frame and scroll area, the
 * sizes it takes when floating, its title tab, and the blocking of drops during a drag. Timed
 * checks are mostly made by calling the slots directly, so the order of the calls stands for the
 * passing of time. The drag flag is static, shared by all docks, and the fixture clears it after
 * each test.
 */
#include "GUI/Windows/GUT_MainWindowDockWidget.h"

#include "TestSupport/CvnTimerTurn.h"

#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class DockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        // The main window is the parent and deletes the dock, so the fixture keeps plain pointers.
        dock = new GUT_MainWindowDockWidget(UT_String("PenWindow"), UT_String("Pen"), &window, Qt::WindowFlags());
        content = new QLabel("content");
        dock->setInterneWidget(content);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.show();
    }
    void TearDown() override
    {
        // A test that ends in the middle of a drag would otherwise leave the static flag set for
        // the next one.
        if (GUT_MainWindowDockWidget::isDragging())
            dock->StopDragHoverMonitoring();
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    }

    QMainWindow window;
    GUT_MainWindowDockWidget* dock = nullptr;
    QLabel* content = nullptr;
};

} // namespace

TEST_F(DockTest, the_content_sits_in_a_framed_scroll_area)
{
    auto* frame = qobject_cast<DockFrame*>(dock->widget());
    ASSERT_NE(frame, nullptr);
    // With no hint set on the dock, the frame reports 50 by 50. The invalid minimum on the next
    // line tells the layout that there is no minimum.
    EXPECT_EQ(frame->sizeHint(), QSize(50, 50));
    EXPECT_FALSE(frame->minimumSizeHint().isValid());
    EXPECT_EQ(frame->layout()->contentsMargins(), QMargins(3, 3, 3, 3));
    EXPECT_TRUE(frame->isAncestorOf(content));
    EXPECT_EQ(dock->objectName(), QString("PenWindow"));
    EXPECT_EQ(dock->GetSizeHint(), QSize(175, 175));
    EXPECT_EQ(dock->GetMinimumSizeHint(), QSize(75, 0));
    EXPECT_EQ(dock->TabId(), GUT_MainWindowDockWidget::kInitialTabId);
    EXPECT_EQ(dock->titleBarWidget(), dock->TitleTabBar());
    EXPECT_EQ(dock->TitleTabBar()->tabText(0), QString("Pen"));
    EXPECT_TRUE(dock->TitleTabBar()->hasButton(GUT_MainWindowTabBarButton::eClose));
}

TEST_F(DockTest, a_hidden_docks_content_is_polished_and_placed_in_its_scroll_area_when_the_dock_first_shows)
{
    auto* hidden = new GUT_MainWindowDockWidget(UT_String("LipSyncView"), UT_String("Lip-sync"), &window,
                                                Qt::WindowFlags());
    window.addDockWidget(Qt::RightDockWidgetArea, hidden);
    hidden->hide();
    auto* waiting = new QLabel("waiting");
    hidden->setInterneWidget(waiting);
    auto* scroll = hidden->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(hidden->isAncestorOf(waiting)) << "the dock owns it from the start";
    // Setting the scroll area's widget is put off while the dock is hidden, although the content
    // is already a descendant of the dock.
    EXPECT_EQ(scroll->widget(), nullptr);
    EXPECT_FALSE(waiting->testAttribute(Qt::WA_WState_Polished));

    hidden->show();
    EXPECT_EQ(scroll->widget(), waiting);
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_TRUE(waiting->testAttribute(Qt::WA_WState_Polished));

    // A dock shown already takes its content at once.
    auto* later = new QLabel("later");
    dock->setInterneWidget(later);
    EXPECT_EQ(dock->widget()->findChild<QScrollArea*>()->widget(), later);
    EXPECT_FALSE(later->isHidden());
}

TEST_F(DockTest, a_size_hint_set_while_docked_is_the_size_of_the_next_float)
{
    dock->setSizeHint(QSize(300, 200));
    // With no minimum hint set, the frame reports the size hint even while docked.
    EXPECT_EQ(qobject_cast<DockFrame*>(dock->widget())->sizeHint(), QSize(300, 200));
    dock->setFloating(true);
    EXPECT_EQ(dock->size(), QSize(300, 200));
    // Floating shows the standard title.
    EXPECT_EQ(dock->titleBarWidget(), nullptr);
}

TEST_F(DockTest, a_floating_dock_plugged_in_again_wears_its_own_title)
{
    // Dropped on a dock area, a dock is plugged in only after the drag's end
    // gave it the standard title of a floating dock.
    dock->setFloating(true);
    // A null title bar widget is how Qt is told to show its standard title.
    ASSERT_EQ(dock->titleBarWidget(), nullptr);
    dock->setFloating(false);
    EXPECT_EQ(dock->titleBarWidget(), dock->TitleTabBar());
    EXPECT_FALSE(dock->TitleTabBar()->isHidden());
}

TEST_F(DockTest, the_content_frame_prefers_the_minimum_hint_while_docked_and_the_hint_while_floating)
{
    auto* frame = qobject_cast<DockFrame*>(dock->widget());
    dock->setSizeHint(QSize(300, 200));
    dock->setMinimumSizeHint(QSize(90, 40));
    EXPECT_EQ(frame->sizeHint(), QSize(90, 40));
    dock->setFloating(true);
    // Changing the minimum while floating must not disturb the size the frame reports, which stays
    // 300 by 200.
    dock->setMinimumSizeHint(QSize(80, 30));
    EXPECT_EQ(frame->sizeHint(), QSize(300, 200));
    EXPECT_FALSE(frame->minimumSizeHint().isValid());
}

TEST_F(DockTest, a_floating_size_counts_once_kept_for_400_ms)
{
    dock->setFloating(true);
    // Let the size that floating chose settle and be dropped first.
    dock->OnSaveLastIfCurrent();
    // Each resize queues its own check. When the first one runs, the dock is already 330 by 230,
    // so 310 by 210 no longer matches and is dropped; the second matches and is kept.
    dock->resize(310, 210);
    dock->resize(330, 230);
    QCoreApplication::processEvents();
    // The 400 ms checks, in order: the size passed through is dropped, the kept one counts.
    dock->OnSaveLastIfCurrent();
    EXPECT_NE(dock->LastFloatingSize(), QSize(310, 210));
    dock->OnSaveLastIfCurrent();
    EXPECT_EQ(dock->LastFloatingSize(), QSize(330, 230));

    dock->setFloating(false);
    // A size taken while docked does not count: the next float is 330 by 230, not 500 by 500.
    dock->resize(500, 500);
    dock->setFloating(true);
    EXPECT_EQ(dock->size(), QSize(330, 230));
}

TEST_F(DockTest, the_real_timer_keeps_a_floating_size)
{
    dock->setFloating(true);
    dock->resize(340, 240);
    // Waits for the result rather than a fixed time, so a slow machine does not fail the test as
    // long as the timer fires within the default timeout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dock->LastFloatingSize() == QSize(340, 240); }))
        << "kept once the size has held: " << dock->LastFloatingSize().width() << "x"
        << dock->LastFloatingSize().height();
}

TEST_F(DockTest, drops_are_released_when_the_pointer_slows_down_over_a_drop_place)
{
    // A known starting point, since the checks work on how far the pointer moved from the position
    // seen before.
    QCursor::setPos(100, 100);
    dock->StartDragHoverMonitoring();
    EXPECT_TRUE(GUT_MainWindowDockWidget::isDragging());
    EXPECT_EQ(dock->allowedAreas(), Qt::NoDockWidgetArea);

    // Not over a drop place yet: nothing happens however slow.
    dock->OnCheckDragDelta();
    EXPECT_EQ(dock->allowedAreas(), Qt::NoDockWidgetArea);

    // From here on speed matters. The move to 120 is 20 pixels and too fast; the next is 3 across
    // plus 2 down, slow enough to release the drops.
    dock->OnDragOver();
    QCursor::setPos(120, 100);
    dock->OnCheckDragDelta();
    EXPECT_EQ(dock->allowedAreas(), Qt::NoDockWidgetArea);
    QCursor::setPos(123, 102); // five pixels
    dock->OnCheckDragDelta();
    EXPECT_EQ(dock->allowedAreas(), Qt::AllDockWidgetAreas);
    // Once released they stay so.
    QCursor::setPos(300, 300);
    dock->OnCheckDragDelta();
    EXPECT_EQ(dock->allowedAreas(), Qt::AllDockWidgetAreas);
    dock->StopDragHoverMonitoring();
    EXPECT_FALSE(GUT_MainWindowDockWidget::isDragging());
}

TEST_F(DockTest, drops_are_released_when_the_pointer_rests_for_200_ms)
{
    QCursor::setPos(100, 100);
    dock->StartDragHoverMonitoring();
    dock->OnDragOver();
    // A jump of 50 pixels keeps drops blocked and makes 150 the position that the rest check
    // compares with.
    QCursor::setPos(150, 100);
    dock->OnCheckDragDelta();
    ASSERT_EQ(dock->allowedAreas(), Qt::NoDockWidgetArea);
    // Moved since the last check: still blocked.
    QCursor::setPos(151, 100);
    dock->OnCheckLastDragPosition();
    EXPECT_EQ(dock->allowedAreas(), Qt::NoDockWidgetArea);
    // Back at 150 the pointer is where the last delta check saw it, which counts as resting. The
    // check made at 151 did not replace that position.
    QCursor::setPos(150, 100);
    dock->OnCheckLastDragPosition();
    EXPECT_EQ(dock->allowedAreas(), Qt::AllDockWidgetAreas);
}

TEST_F(DockTest, closing_a_dock_during_a_drag_stops_the_monitoring_after_one_turn)
{
    dock->StartDragHoverMonitoring();
    dock->close();
    // Closing only schedules the stop, so the flag is still up until the timers have run.
    EXPECT_TRUE(GUT_MainWindowDockWidget::isDragging());
    CvnRunTimersStartedBefore(0);
    EXPECT_FALSE(GUT_MainWindowDockWidget::isDragging());
}

TEST_F(DockTest, a_double_click_on_the_title_toggles_floating_for_its_own_tab_only)
{
    GUT_MainWindowTabBar* title = dock->TitleTabBar();
    QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, title->tabRect(0).center());
    EXPECT_TRUE(dock->isFloating());
    // An id that belongs to no tab of this dock is ignored; without that check, docks sharing a
    // group bar would all react to one double-click.
    dock->OnTabBarMouseDoubleClick(999, QPoint());
    EXPECT_TRUE(dock->isFloating());
    dock->OnTabBarMouseDoubleClick(dock->TabId(), QPoint());
    EXPECT_FALSE(dock->isFloating());
}

TEST_F(DockTest, the_close_button_hides_the_dock)
{
    dock->OnTabBarButtonActivated(999, GUT_MainWindowTabBarButton::eClose);
    EXPECT_TRUE(dock->isVisible());
    // Buttons are looked up by tab id and then by kind, so this clicks the real button instead of
    // calling the slot.
    dock->TitleTabBar()->Buttons(dock->TabId()).at(GUT_MainWindowTabBarButton::eClose)->click();
    EXPECT_FALSE(dock->isVisible());
    // The float button works on the dock even after it was closed.
    dock->OnTabBarButtonActivated(dock->TabId(), GUT_MainWindowTabBarButton::eFloat);
    EXPECT_TRUE(dock->isFloating());
}

TEST_F(DockTest, a_new_tab_id_and_a_new_title_reach_the_title_tab)
{
    dock->SetTabId(4711);
    EXPECT_EQ(GUT_MainWindowTabBar::TabIdOf(dock->TitleTabBar(), 0), 4711u);
    // The close button has moved to the new id along with the tab, so lookups must use the current
    // TabId.
    EXPECT_EQ(dock->TitleTabBar()->Buttons(4711).size(), 1u);
    dock->setWindowTitle("Brush");
    EXPECT_EQ(dock->TitleTabBar()->tabText(0), QString("Brush"));
}

TEST_F(DockTest, a_group_bar_must_be_a_main_window_tab_bar)
{
    GUT_MainWindowTabBar group;
    // The tab data carries the dock's id as a qulonglong; this is how a tab of the group is
    // matched to its dock.
    group.setTabData(group.addTab("Pen"), QVariant::fromValue(qulonglong(dock->TabId())));
    dock->ConnectTo(&group);
    EXPECT_EQ(dock->GroupTabBar(), &group);
    EXPECT_TRUE(group.hasButton(GUT_MainWindowTabBarButton::eClose));

    // Neither a plain QTabBar nor null replaces the connected group: both calls leave it as it
    // was.
    QTabBar plain;
    dock->ConnectTo(&plain);
    dock->ConnectTo(nullptr);
    EXPECT_EQ(dock->GroupTabBar(), &group);

    // The group's double-click reaches the dock until it disconnects.
    emit group.mouseDoubleClick(dock->TabId(), QPoint());
    EXPECT_TRUE(dock->isFloating());
    dock->setFloating(false);
    dock->Disconnect();
    EXPECT_EQ(dock->GroupTabBar(), nullptr);
    emit group.mouseDoubleClick(dock->TabId(), QPoint());
    EXPECT_FALSE(dock->isFloating());
}

TEST_F(DockTest, the_title_shows_either_the_title_tab_or_an_empty_hidden_widget)
{
    dock->EnsureTitleVisible(false);
    ASSERT_NE(dock->titleBarWidget(), nullptr);
    // An empty widget is needed to hide the title, because a null one would bring back Qt's
    // standard title.
    EXPECT_NE(dock->titleBarWidget(), dock->TitleTabBar());
    EXPECT_TRUE(dock->titleBarWidget()->isHidden());
    EXPECT_TRUE(dock->TitleTabBar()->isHidden());
    dock->setMinimumSizeHint(QSize(120, 0));
    EXPECT_EQ(dock->titleBarWidget()->minimumWidth(), 120);
    dock->EnsureTitleVisible(true);
    EXPECT_EQ(dock->titleBarWidget(), dock->TitleTabBar());
    EXPECT_FALSE(dock->TitleTabBar()->isHidden());
}

TEST_F(DockTest, the_interface_is_found_by_name)
{
    // The cast must give the address of the interface part inside the object, which can differ
    // from that of the dock itself. It works only while the class declares the interface to Qt's
    // meta-object system.
    EXPECT_EQ(qobject_cast<CVN_DockWidgetEx*>(dock), static_cast<CVN_DockWidgetEx*>(dock));
    EXPECT_NE(dock->qt_metacast("CVN_DockWidgetEx"), nullptr);
    EXPECT_NE(dock->TitleTabBar()->qt_metacast("CVN_MainWindowTabBarEx"), nullptr);
}
