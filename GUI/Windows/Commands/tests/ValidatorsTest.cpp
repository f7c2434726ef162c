#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "GUI/Windows/Commands/tests/CommandsTestObjects.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Counts validate() emissions of one validator.
struct Counter
{
    explicit Counter(GUT_IdleTimeValidator* validator)
    {
        connection = QObject::connect(validator, &GUT_IdleTimeValidator::validate, [this] { ++count; });
    }
    ~Counter() { QObject::disconnect(connection); }
    int count = 0;
    QMetaObject::Connection connection;
};

void PostKey(QObject* to)
{
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
}

void PostMouse(QObject* to, QEvent::Type type)
{
    QCoreApplication::postEvent(
        to, new QMouseEvent(type, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

// Events posted while the queue is handled wait for the next pass, so the
// scheduled refresh needs a second one.
void Drain()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

class ValidatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        idle = GUT_IdleTimeValidator::GetInstance();
        keys = GUT_KeyPressValidator::GetInstance();
        // Start idle: run whatever earlier tests left pending.
        Drain();
        idle->OnValidate();
        keys->OnValidate();
    }
    void TearDown() override
    {
        GUT_IdleTimeValidator::SetClock(nullptr);
        Drain();
    }
    GUT_IdleTimeValidator* idle = nullptr;
    GUT_IdleTimeValidator* keys = nullptr;
};

} // namespace

TEST_F(ValidatorTest, a_burst_of_queued_input_gives_exactly_one_refresh)
{
    QWidget target;
    Counter counter(idle);
    for (int i = 0; i < 5; ++i) {
        PostKey(&target);
        PostMouse(&target, QEvent::MouseButtonPress);
        PostMouse(&target, QEvent::MouseButtonRelease);
    }
    Drain();
    EXPECT_EQ(counter.count, 1);
    EXPECT_FALSE(idle->IsPending());
}

TEST_F(ValidatorTest, mouse_moves_and_an_open_menu_give_no_refresh)
{
    QWidget target;
    Counter counter(idle);
    for (int i = 0; i < 5; ++i)
        PostMouse(&target, QEvent::MouseMove);
    Drain();
    EXPECT_EQ(counter.count, 0);

    QMenu menu;
    menu.addAction("Item");
    menu.popup(QPoint(0, 0));
    Drain();
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    const int beforeKeys = counter.count;
    PostKey(&target);
    Drain();
    EXPECT_EQ(counter.count, beforeKeys);
    menu.close();
}

TEST_F(ValidatorTest, keys_typed_into_text_fields_leave_the_key_press_validator_alone)
{
    QLineEdit line;
    QTextEdit text;
    QWidget plain;
    Counter keyCounter(keys);
    Counter idleCounter(idle);
    PostKey(&line);
    Drain();
    PostKey(&text);
    Drain();
    EXPECT_EQ(keyCounter.count, 0);
    EXPECT_EQ(idleCounter.count, 2);
    PostKey(&plain);
    Drain();
    EXPECT_EQ(keyCounter.count, 1);
}

TEST_F(ValidatorTest, a_refresh_pending_for_more_than_1999_ms_stops_blocking_new_ones)
{
    qint64 now = 1000000;
    GUT_IdleTimeValidator::SetClock([&] { return now; });
    idle->OnValidate();
    QWidget target;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // Sent directly: the refresh is scheduled but does not run yet.
    QCoreApplication::sendEvent(&target, &key);
    ASSERT_TRUE(idle->IsPending());
    now += 1999;
    QEvent paint(QEvent::Paint);
    QCoreApplication::sendEvent(&target, &paint);
    EXPECT_TRUE(idle->IsPending());
    now += 1;
    QCoreApplication::sendEvent(&target, &paint);
    EXPECT_FALSE(idle->IsPending());
    QCoreApplication::sendEvent(&target, &key);
    EXPECT_TRUE(idle->IsPending());
    Counter counter(idle);
    Drain();
    // The expired refresh still runs, then the one scheduled after it.
    EXPECT_EQ(counter.count, 2);
    EXPECT_FALSE(idle->IsPending());
}

TEST_F(ValidatorTest, an_item_connected_twice_refreshes_once_and_not_after_disconnecting)
{
    Receiver item;
    idle->ConnectItem(&item, "1OnRun()");
    idle->ConnectItem(&item, "1OnRun()");
    idle->OnValidate();
    EXPECT_EQ(item.state.runs, 1);
    idle->DisconnectItem(&item, "1OnRun()");
    idle->OnValidate();
    EXPECT_EQ(item.state.runs, 1);
}
