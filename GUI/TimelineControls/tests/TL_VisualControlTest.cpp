/*
 * Checks the timeline's visual controls, their scrolling viewport and their window against a
 * recording platform fake, so no real window is opened. The tests call a control directly with
 * pixel coordinates and then read what was logged on both sides: the fake window keeps invalidated
 * rectangles, masks and timer calls, and the content control keeps the input and paint calls that
 * reached it. A shared fixture wires window, viewport and content together, and the viewport tests
 * build a fresh one per case so that logs start empty.
 */
#include "GUI/Timeline/Base/TL_DragObject.h"
#include "GUI/TimelineControls/TL_VisualControl.h"
#include "GUI/TimelineControls/TL_Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the controls ask of the platform.
class RecordingWindowImplementation : public TL_BasicWindowImplementation
{
public:
    // The counter belongs to the test and must outlive the window holding this object, since the
    // destructor writes through the pointer. With null, deaths go uncounted.
    explicit RecordingWindowImplementation(int* deaths = nullptr)
        : m_deaths(deaths)
    {}
    ~RecordingWindowImplementation() override
    {
        if (m_deaths)
            ++*m_deaths;
    }

    int width = 300, height = 200;
    // Starts as the whole 300 x 200 window, so a test that sets no mask paints unclipped by it.
    UT_Rect mask{0, 0, 300, 200};
    std::vector<UT_Rect> invalidated;
    std::vector<UT_Rect> masksSeen;
    std::vector<std::string> timer;
    // Set by a test to simulate a platform drag over the window. It is only lent: nothing here
    // deletes it, so a stack object will do.
    TL_DragObject* dragObject = nullptr;

    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    void SetRectangleMask(const UT_Rect& m) override { mask = m; }
    UT_Rect GetRectangleMask() const override { return mask; }
    void StartTimer() override { timer.push_back("start"); }
    void StopTimer() override { timer.push_back("stop"); }
    TL_BitmapImplementation* CreateBitmapImplementation(TL_BitmapImplementation::Predefined) override
    {
        return nullptr;
    }
    TL_VisualControlImplementation* CreateScrollBarImplementation() override { return nullptr; }
    TL_VisualControlImplementation* CreateButtonImplementation() override { return nullptr; }
    void Invalidate(const UT_Rect& r) override { invalidated.push_back(r); }
    void Update() override {}
    void Repaint() override {}
    void ChangeCursor(Cursor) override {}
    TL_VisualControl* GetCaptureControl() override { return nullptr; }
    void StartMouseCapture() override {}
    // The fake takes ownership and ends the drag at once; the object must not be used after the
    // call.
    void StartDrag(TL_DragObject* object) override { delete object; }
    void SetDragObjectTypes(TL_DragObjectTypes&) override {}
    void SetDragSupport(unsigned long) override {}
    TL_DragObject* GetDragObject() override { return dragObject; }
    DD_DropMode* GetDropMode() override { return nullptr; }
    void AddDragExcludeWindow(TL_BasicWindow*) override {}
    bool ShowIntegerInputDialog(const UT_String&, const UT_String&, int, int, int&) override { return false; }
    void ShowToolTip(const UT_String*) override {}
    void ShowContextualMenu(int, int) override {}

private:
    int* m_deaths;
};

class PlainWindow : public TL_BasicWindow
{
public:
    void OnExternalDrop(unsigned long) override {}
};

struct Event
{
    std::string what;
    int x, y;
};

// A content control that logs its input and paints.
class Probe : public TL_GenericVisualControl
{
public:
    explicit Probe(TL_VisualControl* parent = nullptr)
        : TL_GenericVisualControl(parent)
    {}
    std::vector<Event> events;
    RecordingWindowImplementation* watched = nullptr;

    // The text of the event holds the area asked for, while its x and y hold the origin passed in.
    // The mask has to be copied here, during the paint, because the viewport puts the old one back
    // before its Draw returns.
    void Draw(TL_GraphicToolbox*, int ox, int oy, int x, int y, int w, int h) override
    {
        events.push_back({"draw " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                              std::to_string(h),
                          ox, oy});
        if (watched)
            watched->masksSeen.push_back(watched->mask);
    }
    // Returning itself lets a test see, through the viewport's own return value, which control
    // took the press.
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags) override
    {
        events.push_back({"down", x, y});
        return this;
    }
    void OnRightButtonDown(int x, int y, Flags) override { events.push_back({"right", x, y}); }
    void OnLeftButtonUp(int x, int y, Flags, TL_VisualControl*) override { events.push_back({"up", x, y}); }
    void OnMouseMove(int x, int y, Flags, TL_VisualControl*) override { events.push_back({"move", x, y}); }
    void OnMouseTimer(int x, int y, Flags, TL_VisualControl*) override { events.push_back({"tick", x, y}); }
    void OnLeftDoubleClick(int x, int y, Flags) override { events.push_back({"double", x, y}); }
};

struct Counter : TL_Listener
{
    void OnNotified(TL_Notifier*, int) override { ++calls; }
    int calls = 0;
};

// A window of 300 x 200 with a 400 x 100 viewport at (10, 20) onto a
// 1000 x 500 content.
struct Viewport
{
    // The implementation already exists here, because member initialisers run before this body.
    // The window shows only part of the viewport: that spans x 10 to 410 and the window ends at
    // 300. With content 1000 wide and a viewport 400 wide, the largest horizontal scroll is 600.
    Viewport()
    {
        window.SetImplementation(impl);
        portion.SetReference(&content);
        portion.SetBasicWindow(&window);
        portion.SetPosition(10, 20);
        portion.SetSize(400, 100);
        content.SetSize(1000, 500);
        content.watched = impl;
        portion.AddListener(counter);
    }
    PlainWindow window;
    RecordingWindowImplementation* impl = new RecordingWindowImplementation;
    Probe content;
    TL_PortionVisualControl portion{nullptr};
    Counter counter;
};

const PL_Keyboard::Flags kNoKeys(false);

// Compares the four edges exactly, so an empty result must be (0, 0, 0, 0) to match and not just
// any rectangle without area.
bool Same(const UT_Rect& a, const UT_Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// The control sits at (50, 20), yet the expected rectangle starts at (0, 0): a control without a
// parent does not add its own position. Before a window is set, Refresh must be harmless and ask
// for nothing.
TEST(TL_VisualControl, a_root_control_refreshes_from_the_window_corner)
{
    PlainWindow window;
    auto* impl = new RecordingWindowImplementation;
    window.SetImplementation(impl);
    Probe root;
    root.SetPosition(50, 20);
    root.SetSize(10, 10);
    root.Refresh();
    EXPECT_TRUE(impl->invalidated.empty()) << "no window yet";
    root.SetBasicWindow(&window);
    root.Refresh();
    ASSERT_EQ(impl->invalidated.size(), 1u);
    EXPECT_TRUE(Same(impl->invalidated[0], UT_Rect(0, 0, 10, 10)));
}

TEST(TL_VisualControl, a_control_inside_a_scrolled_viewport_refreshes_where_it_shows)
{
    Viewport v;
    Probe outer;
    outer.SetPosition(7, 3);
    v.portion.SetParent(&outer);
    // Scrolling by 100 moves the child from content x 120 to viewport x 20; its y of 5 stays, as
    // there is no vertical scroll.
    v.portion.SetXPortionPosition(100);
    Probe child(&v.content);
    child.SetBasicWindow(&v.window);
    child.SetPosition(120, 5);
    child.SetSize(20, 20);
    child.Refresh();
    ASSERT_EQ(v.impl->invalidated.size(), 1u);
    // (20, 5, 40, 25) in the viewport, moved by (10, 20) and (7, 3).
    EXPECT_TRUE(Same(v.impl->invalidated[0], UT_Rect(37, 28, 57, 48)));
}

// The search covers grandparents as well as parents, and a control does not count as its own
// ancestor.
TEST(TL_VisualControl, ancestors_are_found_up_the_parent_chain_only)
{
    Probe a, b(&a), c(&b);
    EXPECT_TRUE(a.IsAncestorOf(c));
    EXPECT_TRUE(b.IsAncestorOf(c));
    EXPECT_FALSE(c.IsAncestorOf(c));
    EXPECT_FALSE(c.IsAncestorOf(a));
}

TEST(TL_NativeVisualControl, keeps_no_geometry_and_owns_one_implementation)
{
    struct Impl : TL_VisualControlImplementation
    {
        explicit Impl(int& d)
            : deaths(d)
        {}
        ~Impl() override { ++deaths; }
        void SetSize(int w, int h) override { size = {w, h}; }
        void SetPosition(int x, int y) override { position = {x, y}; }
        const char* GetType() const override { return "Button"; }
        int& deaths;
        std::pair<int, int> size, position;
    };
    PlainWindow window;
    auto* windowImpl = new RecordingWindowImplementation;
    window.SetImplementation(windowImpl);
    // Declared outside the block below because each Impl holds a reference to it and the last one
    // dies with the control.
    int deaths = 0;
    {
        TL_NativeVisualControl control(nullptr);
        auto* first = new Impl(deaths);
        control.SetImplementation(first);
        EXPECT_EQ(first->GetVisualControl(), &control);
        // Setting the same implementation again must not delete it, or the control would be left
        // with a dangling pointer.
        control.SetImplementation(first);
        EXPECT_EQ(deaths, 0);
        control.SetSize(20, 10);
        control.SetPosition(3, 4);
        EXPECT_EQ(first->size, (std::pair<int, int>{20, 10}));
        EXPECT_EQ(first->position, (std::pair<int, int>{3, 4}));
        // Size and position went to the implementation alone, so the control still answers zero
        // for both.
        EXPECT_EQ(control.GetWidth(), 0);
        EXPECT_EQ(control.GetPositionX(), 0);
        // The window is not kept either, which is why the Refresh that follows reaches no
        // invalidation.
        control.SetBasicWindow(&window);
        EXPECT_EQ(control.GetBasicWindow(), nullptr);
        control.Refresh();
        EXPECT_TRUE(windowImpl->invalidated.empty());
        control.SetImplementation(new Impl(deaths));
        EXPECT_EQ(deaths, 1);
    }
    // The first death came from the replacement, the second from the control's destructor at the
    // end of the block.
    EXPECT_EQ(deaths, 2);
}

TEST(TL_PortionVisualControl, painting_narrows_the_mask_and_restores_it)
{
    struct Row
    {
        const char* name;
        UT_Rect before;
        UT_Rect during;
    };
    // In window coordinates the viewport is (10, 20, 410, 120). Cutting it with the full mask
    // leaves (10, 20, 300, 120); the second mask already lies inside it; the third starts at y
    // 150, below the bottom edge of 120, and leaves nothing.
    const Row rows[] = {
        {"the viewport inside the mask", UT_Rect(0, 0, 300, 200), UT_Rect(10, 20, 300, 120)},
        {"a mask that cuts the viewport", UT_Rect(50, 30, 100, 60), UT_Rect(50, 30, 100, 60)},
        {"a mask beside the viewport", UT_Rect(0, 150, 300, 200), UT_Rect(0, 0, 0, 0)},
    };
    for (const Row& row : rows) {
        Viewport v;
        v.portion.SetXPortionPosition(100);
        v.portion.SetYPortionPosition(40);
        v.impl->mask = row.before;
        v.portion.Draw(nullptr, 0, 0, 5, 6, 50, 60);
        // The content is asked to paint exactly once, even in the row where the mask comes out
        // empty.
        ASSERT_EQ(v.impl->masksSeen.size(), 1u) << row.name;
        EXPECT_TRUE(Same(v.impl->masksSeen[0], row.during)) << row.name;
        EXPECT_TRUE(Same(v.impl->mask, row.before)) << row.name;
        // The content is drawn shifted by the scroll, over the viewport's width.
        EXPECT_EQ(v.content.events[0].what, "draw 105,46 400x60") << row.name;
        // The origin is the viewport's position less the scroll: 10 - 100 = -90 across and 20 - 40
        // = -20 down.
        EXPECT_EQ(v.content.events[0].x, -90) << row.name;
        EXPECT_EQ(v.content.events[0].y, -20) << row.name;
    }
}

TEST(TL_PortionVisualControl, input_goes_on_inside_and_follows_a_drag_outside)
{
    Viewport v;
    v.portion.SetXPortionPosition(100);
    // Without a drag: inside passes on, outside only the right button.
    EXPECT_EQ(v.portion.OnLeftButtonDown(5, 6, kNoKeys), &v.content);
    // The right edge is exclusive: with a width of 400, x 399 is the last one inside. The release
    // at y 100 further down is outside for the same reason.
    EXPECT_EQ(v.portion.OnLeftButtonDown(400, 6, kNoKeys), nullptr);
    v.portion.OnRightButtonDown(-5, 500, kNoKeys);
    v.portion.OnMouseMove(-1, 5, kNoKeys, nullptr);
    v.portion.OnLeftDoubleClick(500, 5, kNoKeys);
    v.portion.OnLeftButtonUp(5, 100, kNoKeys, nullptr);
    ASSERT_EQ(v.content.events.size(), 2u);
    EXPECT_EQ(v.content.events[0].what, "down");
    EXPECT_EQ(v.content.events[0].x, 105);
    EXPECT_EQ(v.content.events[1].what, "right");
    // The point outside is translated like any other: -5 + 100 = 95.
    EXPECT_EQ(v.content.events[1].x, 95);
    EXPECT_TRUE(v.impl->timer.empty());

    // While the content holds the capture, moves outside still arrive and
    // the timer runs in the edge band.
    v.content.events.clear();
    // The last argument names the control holding the capture, and it is what marks a drag here.
    // Positions arrive unclamped: -40 becomes 60 and 600 becomes 700. The move to the left of the
    // viewport starts the timer, the one back to the middle stops it, and the release stops it
    // once more.
    v.portion.OnMouseMove(-40, 50, kNoKeys, &v.content);
    v.portion.OnMouseMove(200, 50, kNoKeys, &v.content);
    v.portion.OnLeftButtonUp(600, 50, kNoKeys, &v.content);
    ASSERT_EQ(v.content.events.size(), 3u);
    EXPECT_EQ(v.content.events[0].x, 60);
    EXPECT_EQ(v.content.events[2].what, "up");
    EXPECT_EQ(v.content.events[2].x, 700);
    EXPECT_EQ(v.impl->timer, (std::vector<std::string>{"start", "stop", "stop"}));
}

TEST(TL_PortionVisualControl, a_platform_drag_over_the_window_counts_as_dragging)
{
    Viewport v;
    TL_DragObject dragged;
    v.impl->dragObject = &dragged;
    // The capture argument is null, so the window's drag object alone makes this a drag. At x 390
    // the pointer is near the right edge at 400 and the timer starts.
    v.portion.OnContinueMouseOperation(390, 50, kNoKeys, nullptr);
    v.portion.OnContinueMouseOperation(200, 50, kNoKeys, nullptr);
    v.portion.OnPauseMouseOperation(nullptr);
    EXPECT_EQ(v.impl->timer, (std::vector<std::string>{"start", "stop"}));
}

TEST(TL_PortionVisualControl, automatic_scrolling_steps_to_the_limits)
{
    struct Row
    {
        const char* name;
        int xp;
        int x;
        int xpAfter;
        int notifications;
    };
    // The range of the scroll is 0 to 1000 - 400 = 600. A full step from 590 would pass the limit,
    // so it is cut to 600; from 100 the whole 30 fits and gives 130. A tick that changes nothing
    // must neither notify nor invalidate.
    const Row rows[] = {
        {"left edge from 20 stops at 0", 20, 5, 0, 1},
        {"left edge at 0 stays", 0, 5, 0, 0},
        {"right edge from 590 stops at the limit", 590, 395, 600, 1},
        {"right edge at the limit stays", 600, 395, 600, 0},
        {"a step of 30 at the right", 100, 399, 130, 1},
    };
    for (const Row& row : rows) {
        Viewport v;
        // Setting the position directly must not notify or invalidate, since the counts checked
        // below include this call and allow for the tick alone.
        v.portion.SetXPortionPosition(row.xp);
        v.portion.SetYPortionPosition(0);
        v.portion.OnMouseTimer(row.x, 50, kNoKeys, &v.content);
        EXPECT_EQ(v.portion.GetXPortionPosition(), row.xpAfter) << row.name;
        EXPECT_EQ(v.portion.GetYPortionPosition(), 0) << row.name;
        EXPECT_EQ(v.counter.calls, row.notifications) << row.name;
        EXPECT_EQ(v.impl->invalidated.size(), std::size_t(row.notifications)) << row.name;
        ASSERT_EQ(v.content.events.size(), 1u) << row.name;
        // The scroll comes before the tick is passed on, so the content gets the new position: 399
        // + 130 = 529 in the last row.
        EXPECT_EQ(v.content.events[0].x, row.x + row.xpAfter) << row.name;
    }

    Viewport v;
    v.portion.SetXPortionPosition(590);
    v.portion.OnMouseTimer(395, 50, kNoKeys, &v.content);
    // The second tick finds the scroll already at 600, so the listener count stays at one.
    v.portion.OnMouseTimer(395, 50, kNoKeys, &v.content);
    EXPECT_EQ(v.portion.GetXPortionPosition(), 600);
    EXPECT_EQ(v.counter.calls, 1);
}

// During a drag, a tick away from the edges ends automatic scrolling and does not reach the
// content. With neither capture nor drag object, even a point near the edge leaves the timer
// alone.
TEST(TL_PortionVisualControl, an_interior_tick_stops_the_timer_and_is_kept)
{
    Viewport v;
    v.portion.OnMouseTimer(200, 50, kNoKeys, &v.content);
    EXPECT_EQ(v.impl->timer, (std::vector<std::string>{"stop"}));
    EXPECT_TRUE(v.content.events.empty());
    // Not dragging: nothing at all.
    v.portion.OnMouseTimer(5, 5, kNoKeys, nullptr);
    EXPECT_EQ(v.impl->timer.size(), 1u);
    EXPECT_TRUE(v.content.events.empty());
}

// The window owns its implementation: setting the same one again keeps it, while another one or
// null deletes the one held. Invalidating without a rectangle covers the size the implementation
// reports, here 300 x 200.
TEST(TL_BasicWindow, holds_one_implementation_and_invalidates_its_whole_size)
{
    int deaths = 0;
    PlainWindow window;
    auto* first = new RecordingWindowImplementation(&deaths);
    window.SetImplementation(first);
    EXPECT_EQ(first->GetBasicWindow(), &window);
    window.SetImplementation(first);
    EXPECT_EQ(deaths, 0);
    window.Invalidate();
    ASSERT_EQ(first->invalidated.size(), 1u);
    EXPECT_TRUE(Same(first->invalidated[0], UT_Rect(0, 0, 300, 200)));
    EXPECT_EQ(window.GetWidth(), 300);

    auto* second = new RecordingWindowImplementation(&deaths);
    window.SetImplementation(second);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(window.GetImplementation(), second);
    window.SetImplementation(nullptr);
    EXPECT_EQ(deaths, 2);
}
