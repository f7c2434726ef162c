// The start page in a window smaller than it, turned through with the real
// mouse wheel (xdotool on the test's X display): the page scrolls under the
// pointer wherever it is, and the preset the user chose stays chosen. The
// CTest entry Application_start_page_wheel_X11 runs it; elsewhere it skips.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellWindowManager.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"

#include <QComboBox>
#include <QImage>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QWheelEvent>
#include <QWindow>

namespace {

class StartPageWheel : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs X11 and xdotool";
        ShellProjectTest::SetUp();
    }

    // Turns the real wheel a notch down with the pointer at the widget's
    // middle, once the program has heard the pointer there.
    static void WheelDownOver(QWidget* widget)
    {
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        const qreal ratio = widget->devicePixelRatioF();
        struct Heard : QObject
        {
            bool wheel = false;
            bool eventFilter(QObject*, QEvent* event) override
            {
                wheel = wheel || event->type() == QEvent::Wheel;
                return false;
            }
        } heard;
        widget->window()->windowHandle()->installEventFilter(&heard);
        shell_x11::Output(QStringLiteral("xdotool"),
                          {"mousemove", QString::number(qRound(at.x() * ratio)), QString::number(qRound(at.y() * ratio)),
                           "click", "5"});
        EXPECT_TRUE(RunUntil([&] { return heard.wheel; }, 5000)) << "no wheel reached the window";
        widget->window()->windowHandle()->removeEventFilter(&heard);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(StartPageWheel, a_wheel_over_the_preset_list_scrolls_the_page_and_the_preset_stays)
{
    ShellBoxes boxes;
    App()->CloseWorkingDoc(false);
    App()->OnOpenProjectWizard();
    QMainWindow* window = App()->GetMainWindow();
    ASSERT_NE(App()->GetStartScreen(), nullptr);
    // Smaller than the page: it scrolls.
    window->showNormal();
    window->setGeometry(QRect(window->screen()->availableGeometry().topLeft() + QPoint(20, 40), QSize(700, 420)));
    ASSERT_TRUE(RunUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 10000));
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("startScreenScroll"));
    ASSERT_NE(scroll, nullptr);
    auto* preset = App()->GetWelcomeWidget()->findChild<QComboBox*>(QStringLiteral("m_cmbPreset"));
    ASSERT_NE(preset, nullptr);
    ASSERT_GE(preset->count(), 2);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(RunUntil([&] {
        scroll->ensureWidgetVisible(preset, 0, 0);
        return bar->value() < bar->maximum()
               && QRect(QPoint(), scroll->viewport()->size())
                      .contains(QRect(preset->mapTo(scroll->viewport(), QPoint()), preset->size()));
    }))
        << "the page scrolls in the window and shows the preset list";
    const int chosen = preset->currentIndex();
    const QString text = preset->currentText();
    const QImage painted = preset->grab().toImage();

    // The pointer goes over the list on its way down the page.
    const int top = bar->value();
    WheelDownOver(preset);
    EXPECT_TRUE(RunUntil([&] { return bar->value() > top; }, 3000)) << "the page did not scroll";
    EXPECT_EQ(preset->currentIndex(), chosen) << "now " << preset->currentText().toStdString();
    EXPECT_EQ(preset->currentText().toStdString(), text.toStdString());
    EXPECT_FALSE(preset->hasFocus()) << "a wheel gives no keyboard";
    // The screen shows the list where the page put it, as it was.
    Settle();
    const QPoint where = preset->mapToGlobal(QPoint());
    const QImage shown = window->screen()->grabWindow(0, where.x(), where.y(), preset->width(), preset->height()).toImage();
    EXPECT_LT(ShellDiffering(shown, painted), 0.1) << "the screen shows another preset or none";

    // Chosen with the keyboard, the list takes the wheel.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    preset->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(RunUntil([preset] { return preset->hasFocus(); }, 2000));
    const int before = bar->value();
    WheelDownOver(preset);
    EXPECT_TRUE(RunUntil([&] { return preset->currentIndex() != chosen; }, 3000));
    EXPECT_EQ(bar->value(), before) << "the page stays";
}
