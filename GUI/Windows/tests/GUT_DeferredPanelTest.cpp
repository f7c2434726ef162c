#include "GUI/Windows/GUT_DeferredPanel.h"

#include "GUI/Windows/GUT_MainWindowDockWidget.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <gtest/gtest.h>

// A panel hidden in its dock is made when the dock first shows, once, and
// fills its stand-in; a caller asking before that gets it made at once.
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

    dock->show();
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(panel);
    EXPECT_EQ(host->Panel(), panel.data());
    EXPECT_TRUE(host->isAncestorOf(panel));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(host->windowTitle(), QString("Lip-sync"));

    dock->hide();
    dock->show();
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
