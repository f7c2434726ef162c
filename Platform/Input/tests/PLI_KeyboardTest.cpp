/*
 * Checks the space-bar tracking with made-up key and application events sent through
 * QCoreApplication, so no real keyboard takes part. The watcher behind IsSpacePressed belongs to
 * the application object and keeps its state from one test to the next, so each space-bar test
 * ends with the bar up.
 */
#include "Platform/Input/PLI_Keyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <gtest/gtest.h>

namespace {

void Send(QEvent::Type type, int key, bool autoRepeat = false)
{
    // Any receiver will do, since a filter on the application object sees the event before its
    // target does.
    QObject target;
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(&target, &event);
}

} // namespace

TEST(PLI_Keyboard, the_space_bar_is_held_between_its_press_and_release)
{
    // This call also installs the watcher; a press sent earlier would go unseen.
    EXPECT_FALSE(PLI_Keyboard::IsSpacePressed());
    Send(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_TRUE(PLI_Keyboard::IsSpacePressed());
    Send(QEvent::KeyPress, Qt::Key_A);
    EXPECT_TRUE(PLI_Keyboard::IsSpacePressed());
    Send(QEvent::KeyRelease, Qt::Key_Space, true); // auto-repeat release: still held
    EXPECT_TRUE(PLI_Keyboard::IsSpacePressed());
    Send(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(PLI_Keyboard::IsSpacePressed());
}

TEST(PLI_Keyboard, losing_the_application_focus_forgets_the_space_bar)
{
    PLI_Keyboard::WatchSpaceBar();
    Send(QEvent::KeyPress, Qt::Key_Space);
    ASSERT_TRUE(PLI_Keyboard::IsSpacePressed());
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &deactivate);
    EXPECT_FALSE(PLI_Keyboard::IsSpacePressed());
}

TEST(PLI_Keyboard, the_offscreen_keyboard_holds_no_modifiers)
{
    EXPECT_EQ(PLI_Keyboard::CurrentModifiers(), Qt::NoModifier);
}
