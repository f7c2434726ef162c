/*
 * Puts the Qt widget of a basic window through mouse, wheel, resize, paint and timer events and
 * checks which calls reach the platform-neutral window behind it, and what its menus show. Bridge
 * builds parent, window, implementation and widget; RecordingWindow turns input callbacks into
 * strings, so one comparison covers their order and coordinates. Its function members let a test
 * act from inside a callback. Tests with named menu actions install FakeServices before making the
 * Bridge.
 */
#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_Menu.h"
#include "GUI/TimelineControls/TL_VisualControl.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "TestSupport/CvnModal.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Serves as an identity only: a left press returns its address, and a test compares that with the
// bridge's capture control.
struct Capture : TL_GenericVisualControl
{
    Capture()
        : TL_GenericVisualControl(nullptr)
    {}
    void Draw(TL_GraphicToolbox*, int, int, int, int, int, int) override {}
};

// Logs every call the bridge makes.
class RecordingWindow : public TL_BasicWindow
{
public:
    std::vector<std::string> log;
    Capture capture;
    bool captureOnPress = true;
    std::function<void(TL_Menu&)> fill;
    // Runs inside the timer callback, so a test can stop the timer from within its own tick.
    std::function<void()> onTick;
    // Holds the last paint only, so it must be read before anything causes another.
    UT_Rect painted;
    int sizeChanges = 0;
    int closes = 0;

    static std::string At(const char* what, int x, int y)
    {
        return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
    }
    void OnSizeChanged() override { ++sizeChanges; }
    void OnPaint(TL_GraphicToolbox* toolbox, const UT_Rect& r) override
    {
        painted = r;
        // Red is the low byte of the colour: 0x0000FF reads back as qRgb(255, 0, 0) at pixel (2,
        // 2).
        toolbox->DrawSolidRectangle(0, 0, 5, 5, 0x0000FF);
    }
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags) override
    {
        log.push_back(At("down", x, y));
        return captureOnPress ? &capture : nullptr;
    }
    void OnRightButtonDown(int x, int y, Flags) override { log.push_back(At("right", x, y)); }
    void OnLeftButtonUp(int x, int y, Flags, TL_VisualControl* c) override
    {
        log.push_back(At(c ? "up captured" : "up", x, y));
    }
    void OnLeftDoubleClick(int x, int y, Flags) override { log.push_back(At("double", x, y)); }
    void OnMouseMove(int x, int y, Flags, TL_VisualControl*) override { log.push_back(At("move", x, y)); }
    void OnMouseTimer(int, int, Flags, TL_VisualControl*) override
    {
        log.push_back("tick");
        if (onTick)
            onTick();
    }
    void OnMouseWheel(int, int, int delta, int orientation, Flags) override
    {
        log.push_back("wheel " + std::to_string(delta) + " " + std::to_string(orientation));
    }
    void OnExternalDrop(unsigned long kinds) override { log.push_back("external " + std::to_string(kinds)); }
    void FillMenu(TL_Menu& menu, int, int) override
    {
        if (fill)
            fill(menu);
    }
    void ExecuteMenuCommand(int command) override { log.push_back("command " + std::to_string(command)); }
    void CloseMenu() override { ++closes; }
};

// A native scroll bar for the wheel test. It starts at 500 in 0 to 1000 with a page of 100, so a
// page either way lands on 600 or 400 without meeting a limit.
class ScrollBarControl : public TL_VisualControlImplementation, public TL_QtNativeControl
{
public:
    explicit ScrollBarControl(Qt::Orientation o)
        : orientation(o)
    {}
    void SetSize(int, int) override {}
    void SetPosition(int, int) override {}
    const char* GetType() const override { return "ScrollBar"; }
    void CreateQTVisualControl(QWidget* parent, int) override
    {
        bar = new QScrollBar(orientation, parent);
        bar->setRange(0, 1000);
        bar->setPageStep(100);
        bar->setValue(500);
    }
    QWidget* GetQtWidget() const override { return bar; }
    Qt::Orientation orientation;
    QScrollBar* bar = nullptr;
};

// A 300 x 200 window widget inside a parent, shown offscreen.
struct Bridge
{
    explicit Bridge(std::vector<TL_VisualControlImplementation*> natives = {})
    {
        auto* impl = new TL_BasicWindowQT;
        for (auto* native : natives)
            impl->AddNativeControl(native);
        // Set before CreateQTWindow, so the implementation already knows its window when the
        // widget is made.
        window.SetImplementation(impl);
        impl->CreateQTWindow(&parent, 0);
        widget = impl->GetWidget();
        widget->setGeometry(0, 0, 300, 200);
        parent.resize(320, 220);
        parent.show();
        QApplication::processEvents();
        // Showing the widget can already have caused calls, and the log must start with the test's
        // own events. The counters are not reset here.
        window.log.clear();
    }
    TL_BasicWindowQT* Impl() { return static_cast<TL_BasicWindowQT*>(window.GetImplementation()); }

    // Members are destroyed in reverse order: the window deletes its implementation while the
    // parent and the widgets in it still exist.
    QWidget parent;
    RecordingWindow window;
    TL_QTWindowWidget* widget = nullptr;
};

// Sends one vertical wheel event at (50, 50) and returns whether it was accepted. In Qt's units a
// delta of 120 is one notch; a positive one turns away from the user.
bool Wheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(50, 50), QPointF(widget->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// Is the installed application service from construction to destruction, so it has to outlive the
// Bridge that looks up actions by name. One action has a shortcut and the other has none.
class FakeServices : public GUT_AppServices
{
public:
    FakeServices()
    {
        cut = new GUT_Action(QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X")), &owner, "TL_Cut");
        lock = new GUT_Action(QStringLiteral("&Lock"), QKeySequence(), &owner, "TL_Lock");
        table.Add(QStringLiteral("TL_Cut"), UI_Accelerators::eGlobal, QStringLiteral("Edit"), QString(), cut);
        table.Add(QStringLiteral("TL_Lock"), UI_Accelerators::eGlobal, QStringLiteral("Layer"), QString(), lock);
        GUT_AppServices::Install(this);
    }
    ~FakeServices() override { GUT_AppServices::Install(nullptr); }
    UI_Accelerators* GetAccelerators() const override { return const_cast<UI_Accelerators*>(&table); }

    QObject owner;
    UI_Accelerators table;
    GUT_Action* cut;
    GUT_Action* lock;
};

struct Entry
{
    std::string text;
    bool separator, checkable, checked, enabled, submenu;
};

// Separators are kept, so index i here is also index i in menu->actions().
std::vector<Entry> Entries(const QMenu* menu)
{
    std::vector<Entry> out;
    for (QAction* a : menu->actions())
        out.push_back({a->text().toStdString(), a->isSeparator(), a->isCheckable(), a->isChecked(), a->isEnabled(),
                       a->menu() != nullptr});
    return out;
}

} // namespace

// Only x is held at the edge: a release at (-12, -5) arrives as 0,-5. The release also ends the
// capture begun by the press.
TEST(TL_BasicWindowQT, a_release_left_of_the_window_arrives_at_x_0)
{
    Bridge b;
    QTest::mousePress(b.widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-12, -5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b.widget, &release);
    EXPECT_EQ(b.window.log, (std::vector<std::string>{"down 20,30", "up captured 0,-5"}));
    EXPECT_EQ(b.Impl()->GetCaptureControl(), nullptr);
}

TEST(TL_BasicWindowQT, moves_to_the_same_point_arrive_once)
{
    Bridge b;
    QTest::mouseMove(b.widget, QPoint(40, 41));
    // Sent straight to the widget, so the repeated position surely arrives as an event and
    // dropping it is the bridge's doing.
    QMouseEvent again(QEvent::MouseMove, QPointF(40, 41), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b.widget, &again);
    QMouseEvent other(QEvent::MouseMove, QPointF(42, 41), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b.widget, &other);
    EXPECT_EQ(b.window.log, (std::vector<std::string>{"move 40,41", "move 42,41"}));
}

TEST(TL_BasicWindowQT, a_right_press_during_a_left_capture_does_nothing)
{
    Bridge b;
    // FillMenu leaves no trace in the log, so an attempt to open the menu needs a flag of its own.
    bool filled = false;
    b.window.fill = [&](TL_Menu&) { filled = true; };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.widget, &press);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(12, 10), Qt::RightButton, Qt::LeftButton | Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(b.widget, &right);
    EXPECT_EQ(b.window.log, (std::vector<std::string>{"down 10,10"}));
    EXPECT_FALSE(filled);
    EXPECT_EQ(b.Impl()->GetCaptureControl(), &b.window.capture);
}

TEST(TL_BasicWindowQT, the_wheel_zooms_with_command_and_otherwise_pages_a_bar_or_passes_on)
{
    {
        Bridge b;
        EXPECT_TRUE(Wheel(b.widget, 120, Qt::ControlModifier));
        // The trailing 2 is the orientation, the value of Qt::Vertical.
        EXPECT_EQ(b.window.log, (std::vector<std::string>{"wheel 120 2"}));
        EXPECT_FALSE(Wheel(b.widget, -120, Qt::ControlModifier | Qt::ShiftModifier)) << "no bar: left to the parent";
        EXPECT_EQ(b.window.log.size(), 1u);
    }
    {
        auto* horizontal = new ScrollBarControl(Qt::Horizontal);
        auto* vertical = new ScrollBarControl(Qt::Vertical);
        Bridge b({horizontal, vertical});
        // With Shift added the wheel no longer zooms but moves a bar by one page, 500 to 600. The
        // vertical bar is taken although the horizontal one was added first.
        EXPECT_TRUE(Wheel(b.widget, -120, Qt::ControlModifier | Qt::ShiftModifier));
        EXPECT_EQ(vertical->bar->value(), 600) << "towards the user pages forward";
        EXPECT_EQ(horizontal->bar->value(), 500);
        EXPECT_TRUE(Wheel(b.widget, 120, Qt::NoModifier));
        EXPECT_EQ(vertical->bar->value(), 500);
        EXPECT_TRUE(b.window.log.empty());
        delete horizontal;
        delete vertical;
    }
}

TEST(TL_BasicWindowQT, invalidations_merge_until_the_paint)
{
    Bridge b;
    b.Impl()->Invalidate(UT_Rect(10, 10, 20, 20));
    b.Impl()->Invalidate(UT_Rect(30, 5, 40, 15));
    // Read before events are processed, because the paint empties it. The union takes the smaller
    // left and top and the larger right and bottom: 10 and 5, 40 and 20.
    const UT_Rect dirty = b.widget->GetDirtyRectangle();
    EXPECT_EQ(dirty, UT_Rect(10, 5, 40, 20));
    QApplication::processEvents();
    // Qt painted the two requests, last pixels included, as one region.
    EXPECT_EQ(b.window.painted, UT_Rect(10, 5, 39, 19));
    EXPECT_EQ(b.widget->GetDirtyRectangle(), UT_Rect(0, 0, 0, 0));
    // Grabbing paints the widget again and overwrites the recorded rectangle, so this follows the
    // check of it.
    const QImage shot = b.widget->grab().toImage();
    EXPECT_EQ(shot.pixel(2, 2), qRgb(255, 0, 0));
}

TEST(TL_BasicWindowQT, a_resize_sets_the_mask_and_tells_the_window_once)
{
    Bridge b;
    // Bridge leaves this count alone, and its own set-up resizes the widget. The two calls below
    // each change the height, giving 2; the mask's right and bottom are last pixels, 300 - 1 and
    // 200 - 1.
    b.window.sizeChanges = 0;
    b.widget->resize(300, 201);
    b.widget->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(b.window.sizeChanges, 2);
    EXPECT_EQ(b.Impl()->GetRectangleMask(), UT_Rect(0, 0, 299, 199));
    EXPECT_EQ(b.window.GetWidth(), 300);
    EXPECT_EQ(b.window.GetHeight(), 200);
}

TEST(TL_QTWindowWidget, the_mouse_timer_speeds_up_from_400_to_10_ms)
{
    // Each interval is computed from the one before: 400 halves to 200, then steps of 25 lead to
    // 75, steps of 10 to 15 and steps of 1 to 10, where it stays.
    std::vector<int> seen{400};
    while (seen.size() < 20)
        seen.push_back(TL_QTWindowWidget::NextTimerInterval(seen.back()));
    EXPECT_EQ(seen, (std::vector<int>{400, 200, 175, 150, 125, 100, 75, 65, 55, 45, 35, 25, 15, 14, 13, 12, 11, 10,
                                      10, 10}));
}

TEST(TL_QTWindowWidget, a_tick_that_stops_the_timer_ends_it_and_a_start_begins_again_at_400)
{
    Bridge b;
    // The stop comes while the tick is still being handled; arming the next interval afterwards
    // would undo it.
    b.window.onTick = [&] { b.window.StopTimer(); };
    b.window.StartTimer();
    b.window.StartTimer();
    EXPECT_EQ(b.widget->GetTimerInterval(), 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b.window.log.empty(); }, 2000));
    EXPECT_EQ(b.window.log, (std::vector<std::string>{"tick"}));
    EXPECT_FALSE(b.widget->IsTimerRunning());
    EXPECT_EQ(b.widget->GetTimerInterval(), 0);

    b.window.onTick = nullptr;
    b.window.StartTimer();
    EXPECT_EQ(b.widget->GetTimerInterval(), 400);
    b.window.StopTimer();
}

TEST(TL_BasicWindowQT, menus_show_actions_ids_separators_and_submenus)
{
    FakeServices services;
    Bridge b;
    TL_SimpleMenuItem cut(UT_String("TL_Cut"));
    TL_SimpleMenuItem lock(UT_String("TL_Lock"));
    lock.SetDisabled(true);
    // Made from a number instead of an action name: it has no text, so the menu shows a
    // placeholder, and choosing it reports command 7.
    TL_SimpleMenuItem untitled(7);
    TL_SimpleMenuItem scene(3);
    scene.m_text = UT_String("Top");
    scene.m_checked = true;
    TL_SimpleMenuItem hidden(4);
    hidden.m_text = UT_String("Hidden");
    hidden.SetDisabled(true);
    TL_Menu arrange(UT_String("Arrange"));
    arrange.AddItem(lock);
    TL_Menu scenes(UT_String("Scenes"));
    scenes.AddItem(scene);
    scenes.AddItem(hidden);
    const TL_MenuSeparator& separator = TL_MenuSeparator::GetGlobalInstance();

    QMenu popup;
    TL_Menu root;
    root.AddItem(cut);
    root.AddItem(separator);
    root.AddItem(separator);
    root.AddItem(untitled);
    root.AddItem(arrange);
    root.AddItem(scenes);
    b.Impl()->CreateQTMenu(root, &popup);

    const std::vector<Entry> entries = Entries(&popup);
    // Both neighbouring separators count. A wrong size must end the test here, as the indexes
    // below rely on it.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].text, "Cu&t");
    EXPECT_TRUE(entries[0].enabled);
    EXPECT_EQ(popup.actions()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_TRUE(entries[1].separator);
    EXPECT_TRUE(entries[2].separator);
    EXPECT_EQ(entries[3].text, "***Missing text***");
    EXPECT_TRUE(entries[3].checkable);
    EXPECT_FALSE(entries[3].checked);
    EXPECT_EQ(entries[4].text, "Arrange");
    EXPECT_TRUE(entries[4].submenu);
    EXPECT_EQ(entries[5].text, "Scenes");

    const std::vector<Entry> arranged = Entries(popup.actions()[4]->menu());
    ASSERT_EQ(arranged.size(), 1u);
    EXPECT_EQ(arranged[0].text, "&Lock");
    EXPECT_FALSE(arranged[0].enabled) << "the item disables its action";
    const std::vector<Entry> listed = Entries(popup.actions()[5]->menu());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(listed[0].checked);
    EXPECT_TRUE(listed[0].enabled);
    EXPECT_FALSE(listed[1].enabled);

    // Id entries come back as commands, from the pop-up that holds them.
    popup.actions()[3]->trigger();
    popup.actions()[5]->menu()->actions()[0]->trigger();
    EXPECT_EQ(b.window.log, (std::vector<std::string>{"command 7", "command 3"}));
    // Only pop-ups with id entries are connected: the action sub-menu's
    // choice runs the action alone.
    b.window.log.clear();
    popup.actions()[4]->menu()->actions()[0]->trigger();
    EXPECT_TRUE(b.window.log.empty());
}

TEST(TL_BasicWindowQT, a_right_click_runs_the_menu_once_and_closes_it)
{
    FakeServices services;
    Bridge b;
    TL_SimpleMenuItem item(5);
    item.m_text = UT_String("Five");
    b.window.fill = [&](TL_Menu& menu) { menu.AddItem(item); };
    bool nested = false;
    // Registered before the click, because the click does not return until the pop-up has closed.
    CvnAnswerNextPopup([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(b.Impl()->HasOpenMenu());
        // No second menu while this one runs.
        const int before = int(b.window.log.size());
        b.Impl()->ShowContextualMenu(1, 1);
        nested = int(b.window.log.size()) != before;
        menu->actions()[0]->trigger();
        // Triggering an action from code does not close the pop-up, so it is closed here to let
        // the click return.
        menu->close();
    });
    QTest::mouseClick(b.widget, Qt::RightButton, Qt::NoModifier, QPoint(30, 40));
    EXPECT_FALSE(nested);
    EXPECT_EQ(b.window.log, (std::vector<std::string>{"right 30,40", "command 5"}));
    EXPECT_EQ(b.window.closes, 1);
    EXPECT_FALSE(b.Impl()->HasOpenMenu());
}

TEST(TL_BasicWindowQT, an_empty_menu_or_an_undefined_action_shows_nothing)
{
    FakeServices services;
    Bridge b;
    // No pop-up opens, so the call returns without an answer being registered, and CloseMenu is
    // not called.
    b.Impl()->ShowContextualMenu(10, 10);
    EXPECT_EQ(b.window.closes, 0);
    EXPECT_FALSE(b.Impl()->HasOpenMenu());

    TL_SimpleMenuItem known(UT_String("TL_Cut"));
    // One unknown name is enough to suppress the whole menu, including the known item.
    TL_SimpleMenuItem unknown(UT_String("TL_NoSuchAction"));
    b.window.fill = [&](TL_Menu& menu) {
        menu.AddItem(known);
        menu.AddItem(unknown);
    };
    b.Impl()->ShowContextualMenu(10, 10);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(b.window.closes, 0);
    EXPECT_FALSE(b.Impl()->HasOpenMenu());
}

TEST(TL_BasicWindowQT, the_widget_outlives_its_implementation_safely)
{
    QWidget parent;
    auto* window = new RecordingWindow;
    auto* impl = new TL_BasicWindowQT;
    window->SetImplementation(impl);
    impl->CreateQTWindow(&parent, 0);
    // Becomes null if the widget is destroyed, so the check below proves that it survived the
    // implementation. The parent deletes it at the end.
    QPointer<TL_QTWindowWidget> widget = impl->GetWidget();
    delete window;
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->GetImplementation(), nullptr);
    // The widget has no implementation now and must take these events without reaching for one.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    widget->resize(50, 50);
    QApplication::processEvents();
}
