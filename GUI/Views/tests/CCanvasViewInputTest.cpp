// What reaches the tool manager when mouse, tablet and key events arrive at
// a canvas widget: the messages with their flags, points and pressures.
#include "GUI/Views/CCanvasView.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ToolFramework/DT_ToolManager.h"
#include "Platform/Input/PLI_Keyboard.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One HandleToolMessage call, kept by value. The points and pressures are copied because the
// arrays belong to the caller and need not outlive the call.
struct Message
{
    // The enumerator as a plain int, so that a sequence can be compared with a short list. The
    // tests below read 0 as press, 1 as release, 2 as move and 3 as double click.
    int message;
    std::uint32_t flags;
    std::vector<UT_Point> points;
    std::vector<float> pressures;
    // The process-wide coalescing state at the moment the message arrived, not the answer the tool
    // gave.
    bool coalescing;
};

// A tool manager that draws nothing: it writes down what it is told and reports key and tool
// messages as handled. The tests read its lists directly after sending events.
class RecordingToolManager : public DT_ToolManager
{
public:
    RecordingToolManager()
        : DT_ToolManager("RecordingToolManager")
    {}
    bool OnKeyUp(PL_Keyboard::Key) override
    {
        // Just the direction is kept, so a test can tell that a key arrived but not which one.
        keys.push_back("up");
        return true;
    }
    bool OnKeyDown(PL_Keyboard::Key, bool, UT_String const&) override
    {
        keys.push_back("down");
        return true;
    }
    bool HandleToolMessage(DrawingViewToolMessage message, PL_Keyboard::Flags flags, UT_Point const* points,
                           float* pressures, int count, PL_Window const&) override
    {
        Message m{int(message), flags.Bits(), {}, {}, PLI_Keyboard::IsMouseCoalescingEnabled()};
        // The pointer is tested in the loop condition, so a message that has a count but no array
        // leaves the list empty instead of reading through null. The pressures are handled the
        // same way.
        for (int i = 0; points && i < count; ++i)
            m.points.push_back(points[i]);
        for (int i = 0; pressures && i < count; ++i)
            m.pressures.push_back(pressures[i]);
        messages.push_back(m);
        return true;
    }
    void HandlerProximity(ProximityMessage message, PointerTypeMessage pointer) override
    {
        // Kept as a pair of message and pointer type. An eraser report shows up as {0, 1} and a
        // pen report as {1, 0}.
        proximity.push_back({int(message), int(pointer)});
    }
    void OnCursorMove(UT_Point const&, PL_Window&) override { ++cursorMoves; }
    void ResetCurrentTool() override {}
    void SetCurrentCursor(UT_Point const&) override {}
    void OnInteractivePlaybackStart() override {}
    void OnInteractivePlaybackStop() override {}
    bool currentToolNeedsCoalescing() const override { return coalesce; }
    int GetCurrentToolIdentifier() const override { return 0; }

    // The order of messages without their contents, for comparing a whole stroke in one
    // expectation.
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (Message const& m : messages)
            kinds.push_back(m.message);
        return kinds;
    }

    std::vector<Message> messages;
    std::vector<std::pair<int, int>> proximity;
    std::vector<std::string> keys;
    int cursorMoves = 0;
    // What the view is told when it asks whether the tool needs coalescing. Set it before the
    // press to see its effect on a stroke.
    bool coalesce = true;
};

// A canvas view whose tool manager is the recorder and whose context menu is a list of positions,
// so no menu opens and blocks a test.
class InputView : public CCanvasView
{
public:
    InputView()
        : CCanvasView(nullptr, "InputView")
    {
        // The widget is never shown by the tests, so nothing else gives it a known size to be
        // painted at.
        GetCanvasWidget()->resize(100, 80);
    }
    DT_ToolManager* GetToolManager() const override { return &tools; }
    void contextMenuEvent(QContextMenuEvent* event) override { menus.push_back(event->pos()); }

    // Mutable because GetToolManager is const but hands out a pointer through which the recorder
    // is changed.
    mutable RecordingToolManager tools;
    std::vector<QPoint> menus;
};

// Events as the window system delivers them.
class Input
{
public:
    explicit Input(QWidget* widget)
        : m_widget(widget)
    {}
    // The button is the one that changed and the buttons are those held after the event, as Qt
    // defines them. Press, Move and Release fill both in consistently.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QMouseEvent event(type, QPointF(at), QPointF(m_widget->mapToGlobal(at)), button, buttons, modifiers);
        Deliver(event);
    }
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        Mouse(QEvent::MouseButtonPress, at, button, button, modifiers);
    }
    // No button changes during a move, but the left one is reported as held, which makes this a
    // drag and not a hover.
    void Move(QPoint at) const { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) const
    {
        Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    // The stylus at a widget point plus a fraction of a pixel.
    void Tablet(QEvent::Type type, QPointF at, double pressure, QTabletEvent::PointerType end = QTabletEvent::Pen,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // The widget's origin is mapped as a whole point and the fraction added afterwards, so a
        // position such as 2.5 keeps its half pixel in the global coordinates too.
        const QPointF global = QPointF(m_widget->mapToGlobal(QPoint(0, 0))) + at;
        // The 7 is the unique id of the stylus, the same for pen and eraser reports. A move names
        // no changed button, and a release leaves none held.
        QTabletEvent event(type, at, global, QTabletEvent::Stylus, end, pressure, 0, 0, 0.0, 0.0, 0, modifiers, 7,
                           type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        Deliver(event);
    }
    void Key(QEvent::Type type, int key) const
    {
        // The space bar carries its text as a real key press would; other keys are sent with empty
        // text.
        QKeyEvent event(type, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        Deliver(event);
    }

private:
    // Marked as coming from the window system; sendEvent would clear the mark.
    void Deliver(QEvent& event) const
    {
        QSpontaneKeyEvent::setSpontaneous(&event);
        // The call is synchronous: when it returns the widget has handled the event, so a test can
        // check the recorder at once unless the view itself posted something for later.
        QCoreApplication::instance()->notify(m_widget, &event);
    }

    QWidget* m_widget;
};

// Starts each test with a view that has already painted, because input that comes earlier does not
// reach the tool.
class CanvasInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Grabbing renders the widget into a pixmap, which runs its paint event without showing a
        // window.
        view.GetCanvasWidget()->grab();
        ASSERT_TRUE(view.HasPainted());
    }
    // Runs even when an assertion ends the test early. The preference and the coalescing switch
    // outlive the view, so a leftover value would change the tests that follow.
    void TearDown() override
    {
        PR_Preferences::GetInstance()->DeleteUserPref(UT_String("Tablet"));
        PLI_Keyboard::SetMouseCoalescingEnabled(true);
    }
    std::vector<Message> const& Messages() const { return view.tools.messages; }

    InputView view;
    // Declared after the view because it is built from the view's canvas widget; members are
    // initialised in the order of declaration.
    Input input{view.GetCanvasWidget()};
};

} // namespace

// Uses a view of its own instead of the fixture, whose setup would paint it first. Mouse, tablet
// and key events are each tried.
TEST(CanvasInput, nothing_reaches_the_tool_before_the_first_paint)
{
    InputView view;
    Input input(view.GetCanvasWidget());
    input.Press(QPoint(10, 10));
    input.Move(QPoint(12, 12));
    input.Release(QPoint(12, 12));
    input.Tablet(QEvent::TabletPress, QPointF(10, 10), 0.5);
    input.Key(QEvent::KeyPress, Qt::Key_A);
    EXPECT_TRUE(view.tools.messages.empty());
    EXPECT_TRUE(view.tools.proximity.empty());
    EXPECT_TRUE(view.tools.keys.empty());
}

TEST_F(CanvasInputTest, a_mouse_stroke_is_a_press_moves_and_a_release_of_its_own_position)
{
    input.Press(QPoint(10, 10));
    input.Move(QPoint(12, 11));
    input.Move(QPoint(14, 12));
    input.Release(QPoint(15, 13));
    ASSERT_EQ(view.tools.Kinds(), (std::vector<int>{0, 2, 2, 1}));
    EXPECT_EQ(Messages()[0].points, std::vector<UT_Point>{UT_Point(10, 10)});
    // A mouse has no pressure of its own: the tool gets 1.0 while the button is down and 0.0 with
    // the release.
    EXPECT_EQ(Messages()[0].pressures, std::vector<float>{1.0f});
    EXPECT_EQ(Messages()[2].points, std::vector<UT_Point>{UT_Point(14, 12)});
    EXPECT_EQ(Messages()[3].points, std::vector<UT_Point>{UT_Point(15, 13)});
    EXPECT_EQ(Messages()[3].pressures, std::vector<float>{0.0f});
    EXPECT_TRUE(Messages()[0].flags & PL_Keyboard::Flags::kLeftButton);
}

// A tablet press is followed by a mouse press, as when the system reports the stylus twice. The
// tool must see one stroke, taking its points and pressures from the tablet reports and its press
// and release from the pair.
TEST_F(CanvasInputTest, tablet_points_reach_the_tool_with_their_pressures)
{
    using Points = std::vector<UT_Point>;
    using Pressures = std::vector<float>;
    const struct
    {
        const char* name;
        std::vector<std::pair<QPointF, double>> moves; // after the press at (10, 10) with 0.5
        // The expected messages. Without moves there are two; with moves there is a single move
        // message between them that holds all the kept points.
        std::vector<int> kinds;
        Points moved;
        Pressures movedPressures;
    } cases[] = {
        {"one point", {}, {0, 1}, {}, {}},
        {"several points",
         {{QPointF(11, 10), 0.6}, {QPointF(12, 10), 0.7}},
         {0, 2, 1},
         Points{{11, 10}, {12, 10}},
         Pressures{0.6f, 0.7f}},
        {"zero pressure and repeats dropped",
         {{QPointF(11, 10), 0.0}, {QPointF(12, 10), 0.6}, {QPointF(12, 10), 0.6}, {QPointF(12, 10), 0.7}},
         {0, 2, 1},
         Points{{12, 10}, {12, 10}},
         Pressures{0.6f, 0.7f}},
    };
    for (auto const& c : cases) {
        // The view is shared by the rows, so the messages of the previous stroke have to go first.
        view.tools.messages.clear();
        input.Tablet(QEvent::TabletPress, QPointF(10, 10), 0.5);
        // In the last row (11, 10) goes because its pressure is 0.0, the first (12, 10) at 0.6
        // stays, its exact repeat goes, and (12, 10) at 0.7 stays since the pressure differs. Two
        // points remain at the same place.
        for (auto const& [at, pressure] : c.moves)
            input.Tablet(QEvent::TabletMove, at, pressure);
        // The mouse press comes after the tablet moves, yet the press message must carry the
        // tablet's 0.5 and not the mouse's 1.0. No mouse move is sent in this test.
        input.Press(QPoint(10, 10));
        input.Tablet(QEvent::TabletRelease, QPointF(13, 10), 0.0);
        input.Release(QPoint(13, 10));
        ASSERT_EQ(view.tools.Kinds(), c.kinds) << c.name;
        EXPECT_EQ(Messages()[0].points, Points{UT_Point(10, 10)}) << c.name;
        EXPECT_EQ(Messages()[0].pressures, Pressures{0.5f}) << c.name;
        // With two messages the one at index 1 is the release, so the move is compared just where
        // one is expected.
        if (c.kinds.size() == 3) {
            EXPECT_EQ(Messages()[1].points, c.moved) << c.name;
            EXPECT_EQ(Messages()[1].pressures, c.movedPressures) << c.name;
        }
        EXPECT_EQ(Messages().back().points, Points{UT_Point(13, 10)}) << c.name << ": the release's own position";
        EXPECT_EQ(Messages().back().pressures, Pressures{0.0f}) << c.name;
    }
}

// Halves go up and not away from zero, as with floor(x + 0.5): 2.5 becomes 3 and -2.5 becomes -2,
// where rounding away from zero would give -3.
TEST_F(CanvasInputTest, high_resolution_positions_round_halves_upward)
{
    input.Tablet(QEvent::TabletPress, QPointF(2.5, -2.5), 0.5);
    // The mouse reports (3, 0) on purpose: the y of -2 that is expected can only come from the
    // tablet.
    input.Press(QPoint(3, 0));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0].points, std::vector<UT_Point>{UT_Point(3, -2)});
}

// The two rows bracket the distance limit. From (10, 10) to (16, 18) is sqrt(36 + 64) = 10.0,
// still a double click; to (20, 13) is sqrt(100 + 9), about 10.44, which gives a press and a move
// instead.
TEST_F(CanvasInputTest, a_double_click_near_the_press_is_one_farther_away_is_a_new_press)
{
    const struct
    {
        const char* name;
        QPoint at;
        std::vector<int> kinds;
    } cases[] = {
        {"10.0 px away", QPoint(16, 18), {0, 1, 3}},
        {"10.5 px away", QPoint(20, 13), {0, 1, 0, 2}},
    };
    for (auto const& c : cases) {
        view.tools.messages.clear();
        view.tools.cursorMoves = 0;
        input.Press(QPoint(10, 10));
        input.Release(QPoint(10, 10));
        // 10.5 px: (20, 13) lies sqrt(109) from the press.
        input.Mouse(QEvent::MouseButtonDblClick, c.at, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(view.tools.Kinds(), c.kinds) << c.name;
        if (c.kinds.back() == 3) {
            EXPECT_GE(view.tools.cursorMoves, 1) << c.name << ": then a move";
        }
        // Sent after the checks to end the stroke, so its message is not part of the expected
        // kinds. The next row clears it.
        input.Release(c.at);
    }
}

// Shift, Alt and Ctrl each let the right button through, and so does a held space bar. Meta alone
// does not count as a modifier here, but it does not get in the way of the space bar either.
TEST_F(CanvasInputTest, the_right_button_reaches_the_tool_only_with_a_modifier_or_the_space_bar)
{
    const struct
    {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool space;
        bool reaches;
    } cases[] = {
        {"plain", Qt::NoModifier, false, false},          {"Meta alone", Qt::MetaModifier, false, false},
        {"plain with space", Qt::NoModifier, true, true}, {"Meta with space", Qt::MetaModifier, true, true},
        {"Shift", Qt::ShiftModifier, false, true},        {"Alt", Qt::AltModifier, false, true},
        {"Ctrl", Qt::ControlModifier, false, true},
    };
    for (auto const& c : cases) {
        view.tools.messages.clear();
        if (c.space)
            input.Key(QEvent::KeyPress, Qt::Key_Space);
        input.Press(QPoint(10, 10), Qt::RightButton, c.modifiers);
        EXPECT_EQ(!Messages().empty(), c.reaches) << c.name;
        input.Release(QPoint(10, 10), Qt::RightButton);
        // The space bar must be let go again, or the following rows would run with it held.
        if (c.space)
            input.Key(QEvent::KeyRelease, Qt::Key_Space);
    }
}

// Ctrl, Alt and the space bar hold the menu back, while Meta does not. On macOS Qt reports the
// Control key as Meta, which is why a stylus tap with Meta is the one that asks for a menu.
TEST_F(CanvasInputTest, the_context_menu_waits_for_the_modifiers_and_a_control_tap_of_the_stylus_asks_for_it)
{
    const struct
    {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool space;
        bool shown;
    } cases[] = {
        {"plain", Qt::NoModifier, false, true},  {"Ctrl", Qt::ControlModifier, false, false},
        {"Alt", Qt::AltModifier, false, false},  {"space", Qt::NoModifier, true, false},
        {"Meta", Qt::MetaModifier, false, true},
    };
    for (auto const& c : cases) {
        view.menus.clear();
        if (c.space)
            input.Key(QEvent::KeyPress, Qt::Key_Space);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 6),
                               view.GetCanvasWidget()->mapToGlobal(QPoint(5, 6)), c.modifiers);
        QApplication::sendEvent(view.GetCanvasWidget(), &menu);
        EXPECT_EQ(view.menus.size(), c.shown ? 1u : 0u) << c.name;
        if (c.space)
            input.Key(QEvent::KeyRelease, Qt::Key_Space);
    }

    // A tap of the stylus with Meta alone: the menu, and no stroke.
    view.menus.clear();
    view.tools.messages.clear();
    input.Tablet(QEvent::TabletPress, QPointF(20, 20), 0.5, QTabletEvent::Pen, Qt::MetaModifier);
    // The menu is expected at once, with no event processing in between, unlike the left click
    // further down.
    ASSERT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(view.menus[0], QPoint(20, 20));
    input.Press(QPoint(20, 20));
    ASSERT_EQ(view.tools.Kinds(), std::vector<int>{0});
    EXPECT_EQ(Messages()[0].pressures, std::vector<float>{1.0f}) << "a plain press: no tablet stroke began";
    input.Release(QPoint(20, 20));

    // A left click with Meta alone asks for the menu at the click.
    view.menus.clear();
    view.tools.messages.clear();
    input.Press(QPoint(30, 31), Qt::LeftButton, Qt::MetaModifier);
    EXPECT_TRUE(Messages().empty());
    // The request made by a left click may still be in the queue, so the events are processed
    // before the menu is looked for.
    QCoreApplication::processEvents();
    ASSERT_EQ(view.menus.size(), 1u);
    EXPECT_EQ(view.menus[0], QPoint(30, 31));
}

TEST_F(CanvasInputTest, with_the_tablet_ignored_the_tool_sees_plain_mouse_messages)
{
    // Stored before the first event so that the whole stroke runs with it. The fixture removes the
    // section afterwards.
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Tablet"), UT_String("Ignored"), 1);
    input.Tablet(QEvent::TabletPress, QPointF(10, 10), 0.5);
    input.Tablet(QEvent::TabletMove, QPointF(11, 10), 0.6);
    input.Press(QPoint(10, 10));
    input.Move(QPoint(11, 10));
    input.Release(QPoint(11, 10));
    ASSERT_EQ(view.tools.Kinds(), (std::vector<int>{0, 2, 1}));
    // With the tablet taken into account the pressures would be 0.5 and 0.6; the plain 1.0 shows
    // that its reports were dropped and the mouse events used alone.
    EXPECT_EQ(Messages()[0].pressures, std::vector<float>{1.0f});
    EXPECT_EQ(Messages()[1].pressures, std::vector<float>{1.0f});
    EXPECT_TRUE(view.tools.proximity.empty());
}

// Repeated reports are not merged: two from the eraser give two entries. The last report, from the
// cursor device, gives none.
TEST_F(CanvasInputTest, every_eraser_report_arms_the_eraser_and_every_pen_report_ends_it)
{
    input.Tablet(QEvent::TabletMove, QPointF(10, 10), 0.0, QTabletEvent::Eraser);
    input.Tablet(QEvent::TabletMove, QPointF(11, 10), 0.0, QTabletEvent::Eraser);
    input.Tablet(QEvent::TabletMove, QPointF(12, 10), 0.0, QTabletEvent::Pen);
    input.Tablet(QEvent::TabletMove, QPointF(12, 10), 0.0, QTabletEvent::Cursor);
    EXPECT_EQ(view.tools.proximity, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}, {1, 0}}));
}

TEST_F(CanvasInputTest, while_events_wait_tablet_moves_pile_up_behind_one_reposted_move)
{
    input.Tablet(QEvent::TabletPress, QPointF(10, 10), 0.5);
    input.Press(QPoint(10, 10));
    ASSERT_EQ(view.tools.Kinds(), std::vector<int>{0});

    // The queue is busy: the move is posted again and the points wait.
    QObject busy;
    // An event for an unrelated object keeps the queue non-empty. Qt owns it once it is posted.
    QCoreApplication::postEvent(&busy, new QEvent(QEvent::User));
    ASSERT_TRUE(QAbstractEventDispatcher::instance()->hasPendingEvents());
    input.Tablet(QEvent::TabletMove, QPointF(11, 10), 0.6);
    input.Move(QPoint(11, 10));
    input.Tablet(QEvent::TabletMove, QPointF(12, 10), 0.7);
    input.Move(QPoint(12, 10));
    input.Tablet(QEvent::TabletMove, QPointF(13, 10), 0.8);
    EXPECT_EQ(view.tools.Kinds(), std::vector<int>{0}) << "nothing delivered while the copy waits";
    // Limited to mouse moves for this widget, so the reposted copy is delivered while the other
    // event stays queued.
    QCoreApplication::sendPostedEvents(view.GetCanvasWidget(), QEvent::MouseMove);
    ASSERT_EQ(view.tools.Kinds(), (std::vector<int>{0, 2}));
    // Three tablet points in one message, although (13, 10) had no mouse move of its own: the copy
    // takes whatever has been collected by the time it arrives.
    EXPECT_EQ(Messages()[1].points, (std::vector<UT_Point>{UT_Point(11, 10), UT_Point(12, 10), UT_Point(13, 10)}));
    // The queue is idle: each move delivers what was collected.
    QCoreApplication::processEvents();
    // The second half depends on an empty queue, because with an event waiting the moves would be
    // held back again.
    ASSERT_FALSE(QAbstractEventDispatcher::instance()->hasPendingEvents());
    input.Tablet(QEvent::TabletMove, QPointF(14, 10), 0.8);
    input.Move(QPoint(14, 10));
    input.Tablet(QEvent::TabletMove, QPointF(15, 10), 0.9);
    input.Move(QPoint(15, 10));
    ASSERT_EQ(view.tools.Kinds(), (std::vector<int>{0, 2, 2, 2}));
    // A single point shows that the earlier ones were handed over once and not sent again.
    EXPECT_EQ(Messages()[3].points, std::vector<UT_Point>{UT_Point(15, 10)});
    input.Release(QPoint(15, 10));
}

// The tool is asked through its own answer, but the switch is process-wide, so it has to be turned
// back on when the stroke ends.
TEST_F(CanvasInputTest, coalescing_follows_the_tool_from_press_to_release)
{
    view.tools.coalesce = false;
    input.Press(QPoint(10, 10));
    input.Move(QPoint(11, 10));
    EXPECT_FALSE(PLI_Keyboard::IsMouseCoalescingEnabled());
    ASSERT_EQ(view.tools.Kinds(), (std::vector<int>{0, 2}));
    // Recorded inside the call, so coalescing was already off when the tool handled the move, not
    // merely afterwards.
    EXPECT_FALSE(Messages()[1].coalescing);
    input.Release(QPoint(11, 10));
    EXPECT_TRUE(PLI_Keyboard::IsMouseCoalescingEnabled()) << "back on after the release";
}
