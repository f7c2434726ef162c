#include "GUI/Windows/GUT_DeferredPanel.h"

#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

// A panel hidden in its dock is made when the dock first shows in the
// window, once, and fills its stand-in; a caller asking before that gets it
// made at once.
TEST(GUT_DeferredPanel, the_panel_is_made_once_when_its_dock_first_shows)
{
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    int made = 0;
    QPointer<QLabel> panel;
    auto* host = new GUT_DeferredPanel([&]() -> QWidget* {
        ++made;
        panel = new QLabel("Lip-sync");
        panel->setWindowTitle("Lip-sync");
        panel->hide();
        return panel;
    });
    auto* dock =
        new GUT_MainWindowDockWidget(UT_String("LipSyncView"), UT_String("Lip-sync"), &window, Qt::WindowFlags());
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->hide();
    dock->setInterneWidget(host);
    EXPECT_EQ(made, 0) << "nothing is made while the dock stays hidden";
    EXPECT_FALSE(host->IsMade());

    // Made once the main window places the dock.
    dock->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(panel);
    EXPECT_EQ(host->Panel(), panel.data());
    EXPECT_TRUE(host->isAncestorOf(panel));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(host->windowTitle(), QString("Lip-sync"));

    dock->hide();
    dock->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(made, 1) << "made once";

    GUT_DeferredPanel asked([&]() -> QWidget* {
        ++made;
        return new QLabel("asked");
    });
    ASSERT_NE(asked.Panel(), nullptr);
    EXPECT_EQ(made, 2) << "a caller gets the panel made at once";
    GUT_DeferredPanel none([]() -> QWidget* { return nullptr; });
    EXPECT_EQ(none.Panel(), nullptr);
    EXPECT_TRUE(none.IsMade());
}

// A dock tabbed behind another is shown by Qt out of sight: its panel is
// made when the user raises its tab, not when the window shows.
TEST(GUT_DeferredPanel, a_panel_behind_a_tab_is_made_when_its_tab_is_raised)
{
    QMainWindow window;
    window.resize(800, 600);
    window.setCentralWidget(new QLabel("drawing"));
    int made = 0;
    auto* front =
        new GUT_MainWindowDockWidget(UT_String("ColorWindow"), UT_String("Colour"), &window, Qt::WindowFlags());
    front->setInterneWidget(new QLabel("colours"));
    auto* behind = new GUT_MainWindowDockWidget(UT_String("PenWindow"), UT_String("Pen"), &window, Qt::WindowFlags());
    auto* host = new GUT_DeferredPanel([&]() -> QWidget* {
        ++made;
        return new QLabel("pens");
    });
    behind->setInterneWidget(host);
    window.addDockWidget(Qt::RightDockWidgetArea, front);
    window.addDockWidget(Qt::RightDockWidgetArea, behind);
    window.tabifyDockWidget(front, behind);
    front->raise();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(GUT_DeferredPanel::IsBehindATab(behind));
    EXPECT_FALSE(GUT_DeferredPanel::IsBehindATab(front));
    EXPECT_EQ(made, 0) << "the tab behind is not made with the window";

    behind->raise();
    QCoreApplication::processEvents();
    EXPECT_FALSE(GUT_DeferredPanel::IsBehindATab(behind));
    EXPECT_EQ(made, 1) << "raising the tab makes the panel";
    ASSERT_NE(host->Panel(), nullptr);
    EXPECT_TRUE(host->Panel()->isVisible());
    front->raise();
    behind->raise();
    EXPECT_EQ(made, 1) << "made once";
}

// A panel that cannot be made (its form unreadable) is reported, once, and
// leaves its window empty; nothing crosses the event loop.
TEST(GUT_DeferredPanel, a_panel_that_cannot_be_made_says_so_and_stays_empty)
{
    RecordingMessageHandler boxes;
    int tries = 0;
    GUT_DeferredPanel host([&]() -> QWidget* {
        ++tries;
        throw std::runtime_error("cannot load the panel form forms/Gone.ui");
    });
    EXPECT_EQ(host.Panel(), nullptr);
    EXPECT_EQ(host.Panel(), nullptr);
    EXPECT_EQ(tries, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown.front().text.ToQString().contains("forms/Gone.ui"));
    EXPECT_TRUE(host.IsMade());
}
