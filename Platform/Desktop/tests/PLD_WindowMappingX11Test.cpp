// What becomes of a watched window on a real X server, as xwininfo reports
// it; xdotool and xprop play the window manager. These run only on X11 (the
// CTest entry Desktop_tests_X11 starts them under Xvfb).

#include "Platform/Desktop/PLD_WindowMapping.h"
#include "TestSupport/CvnProgramOutput.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

QString Id(const QWidget& widget)
{
    return QString::number(widget.winId());
}

bool Viewable(const QWidget& widget)
{
    return CvnProgramOutput("xwininfo", {"-id", Id(widget)}).contains("IsViewable");
}

// What a window manager does when it takes a window, and when it lets it go.
void Take(const QWidget& widget, int state)
{
    CvnProgramOutput("xprop", {"-id", Id(widget), "-f", "WM_STATE", "32c", "-set", "WM_STATE", QString::number(state)});
}
void Withdraw(const QWidget& widget)
{
    CvnProgramOutput("xdotool", {"windowunmap", "--sync", Id(widget)});
    CvnProgramOutput("xprop", {"-id", Id(widget), "-remove", "WM_STATE"});
}

class WindowMappingX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs X11";
        for (const char* tool : {"xdotool", "xprop", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << "needs xdotool, xprop and xwininfo";
        ASSERT_TRUE(PLD_WindowMapping::Watching());
    }
    // A shown, watched window, mapped by the server.
    std::unique_ptr<QWidget> Shown(PLD_WindowMapping*& mapping, int x)
    {
        auto widget = std::make_unique<QWidget>();
        mapping = new PLD_WindowMapping(widget.get());
        widget->setGeometry(x, 50, 160, 90);
        widget->show();
        EXPECT_TRUE(QTest::qWaitFor([mapping] { return mapping->MappedSinceShown(); }));
        EXPECT_TRUE(Viewable(*widget));
        return widget;
    }
    // A shown, watched window that a window manager has taken.
    struct Taken
    {
        std::unique_ptr<QWidget> widget;
        std::unique_ptr<QSignalSpy> remapped;
    };
    Taken ShownAndTaken(int x)
    {
        PLD_WindowMapping* mapping = nullptr;
        Taken taken{Shown(mapping, x), nullptr};
        taken.remapped = std::make_unique<QSignalSpy>(mapping, &PLD_WindowMapping::remapped);
        Take(*taken.widget, 1);
        return taken;
    }
};

} // namespace

TEST_F(WindowMappingX11, a_shown_window_counts_as_mapped_once_the_server_has_mapped_it)
{
    PLD_WindowMapping* mapping = nullptr;
    std::unique_ptr<QWidget> widget = Shown(mapping, 40);
    QSignalSpy mapped(mapping, &PLD_WindowMapping::mapped);
    widget->hide();
    widget->show();
    // The server's word comes through the event loop.
    EXPECT_FALSE(mapping->MappedSinceShown()) << "a new show waits for a new map";
    ASSERT_TRUE(mapped.wait());
    EXPECT_TRUE(mapping->MappedSinceShown());
    EXPECT_TRUE(Viewable(*widget));
}

TEST_F(WindowMappingX11, a_window_withdrawn_by_the_window_manager_while_shown_is_mapped_again)
{
    Taken taken = ShownAndTaken(40);
    Withdraw(*taken.widget);
    ASSERT_TRUE(taken.remapped->wait());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Viewable(*taken.widget); }));
    EXPECT_TRUE(taken.widget->isVisible());
}

TEST_F(WindowMappingX11, a_window_the_program_hid_or_the_manager_iconified_stays_unmapped)
{
    struct Case
    {
        const char* name;
        void (*leave)(QWidget& widget);
    };
    const Case cases[] = {
        {"hidden by the program, then withdrawn",
         [](QWidget& widget) {
             widget.hide();
             Withdraw(widget);
         }},
        {"iconified by the window manager",
         [](QWidget& widget) {
             Take(widget, 3);
             CvnProgramOutput("xdotool", {"windowunmap", "--sync", Id(widget)});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Taken first = ShownAndTaken(40);
        c.leave(*first.widget);
        // A window withdrawn later is looked at later: once it is mapped
        // again, the first has been looked at too.
        Taken later = ShownAndTaken(300);
        Withdraw(*later.widget);
        ASSERT_TRUE(later.remapped->wait());
        EXPECT_EQ(first.remapped->count(), 0);
        EXPECT_TRUE(CvnProgramOutput("xwininfo", {"-id", Id(*first.widget)}).contains("IsUnMapped"));
    }
}
