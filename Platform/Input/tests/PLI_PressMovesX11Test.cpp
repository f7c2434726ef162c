#include "Platform/Input/PLI_Keyboard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A window that, like a drawing tool wanting every sample, turns the
// merging off at its press and on again at its release.
class StrokeWindow : public QWindow
{
public:
    std::vector<QPoint> moves;
    bool released = false;

protected:
    void mousePressEvent(QMouseEvent*) override { PLI_Keyboard::SetMouseCoalescingEnabled(false); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            moves.push_back(event->pos());
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        released = true;
        PLI_Keyboard::SetMouseCoalescingEnabled(true);
    }
};

// Press, five moves and release, all queued before the application reads
// any of them (the call blocks the event loop until they are sent).
void SendQuickStroke(QWindow& window)
{
    const QPoint origin = window.mapToGlobal(QPoint(20, 20));
    QStringList arguments{QStringLiteral("mousemove"), QString::number(origin.x()), QString::number(origin.y()),
                          QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 5; ++step)
        arguments << QStringLiteral("mousemove") << QString::number(origin.x() + 30 * step)
                  << QString::number(origin.y() + 10 * step);
    arguments << QStringLiteral("mouseup") << QStringLiteral("1");
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

} // namespace

TEST(PressMoves, X11_moves_queued_behind_a_press_reach_the_window_one_by_one)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool";
    PLI_Keyboard::KeepMovesAfterEachPress();
    StrokeWindow window;
    window.setGeometry(40, 40, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SendQuickStroke(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.released; }));
    ASSERT_EQ(window.moves.size(), 5u);
    EXPECT_EQ(window.moves.front(), QPoint(50, 30));
    EXPECT_EQ(window.moves.back(), QPoint(170, 70));
    EXPECT_TRUE(PLI_Keyboard::IsMouseCoalescingEnabled());
}
