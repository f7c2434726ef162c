/*
 * Checks the geometry, scroll limits and notification order of the timeline's scroll control,
 * ruler, markers and range bar, mostly without showing a window. Mouse input is simulated by
 * direct calls: a press returns the control that takes it, or null, and the tests pass that
 * control to the following move and release. Listeners record the codes they hear, so the tests
 * can check their exact sequence as well as the final positions. Pixel positions turn into columns
 * by dividing by the cell width, which is 8 in most of the examples.
 */
#include "GUI/Timeline/Base/TL_IndexMapper.h"
#include "GUI/TimelineControls/TL_Ruler.h"
#include "GUI/TimelineControls/TL_ScrollBarQT.h"
#include "GUI/TimelineControls/TL_ScrollVisualControl.h"
#include "Service/UtilitiesSrv/UT_TimeUnits.h"

#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Flags = PL_Keyboard::Flags;
const Flags kRulerNoKeys(false);

// A bar of a fixed thickness that keeps what it is told.
class FixedBar : public TL_ScrollBarImplementation
{
public:
    void SetSize(int w, int h) override { width = w, height = h; }
    void SetPosition(int px, int py) override { x = px, y = py; }
    void SetOrientation(Orientation o) override { orientation = o; }
    void SetRange(int r) override { range = r; }
    // The position is stored as given and limited only when read. The inner max keeps the upper
    // bound from going below zero when the content is smaller than the bar, since std::clamp
    // requires ordered bounds: range 100 with bar size 400 gives 0.
    int GetScrollPosition() override { return std::clamp(position, 0, std::max(0, range - barSize)); }
    void SetBarSize(int b) override { barSize = b; }
    void SetScrollPosition(int p) override { position = p; }
    void SetScrollIncrement(int) override {}
    int GetOrientedWidth() override { return 15; }
    int x = 0, y = 0, width = 0, height = 0, range = 0, barSize = 0, position = 0;
    Orientation orientation = eHorizontal;
};

// Content with a size and nothing to paint, enough for the layout and scroll limits to be
// computed.
struct Block : TL_GenericVisualControl
{
    Block(int w, int h)
        : TL_GenericVisualControl(nullptr)
    {
        SetSize(w, h);
    }
    void Draw(TL_GraphicToolbox*, int, int, int, int, int, int) override {}
};

// Keeps the codes in arrival order, duplicates included, so a repeated or swapped notification
// fails a comparison.
class CodeLog : public TL_Listener
{
public:
    void OnNotified(TL_Notifier*, int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

} // namespace

TEST(TL_ScrollVisualControl, lays_out_viewport_bars_and_the_bottom_left_control)
{
    Block content(2000, 1000);
    Block zoom(150, 16);
    TL_ScrollVisualControl scroll(nullptr);
    auto* h = new FixedBar;
    auto* v = new FixedBar;
    scroll.GetHorizontalBar().SetImplementation(h);
    scroll.GetVerticalBar().SetImplementation(v);
    EXPECT_EQ(h->orientation, TL_ScrollBarImplementation::eHorizontal);
    // FixedBar starts out as eHorizontal, so this value shows that SetImplementation hands the
    // orientation on at once.
    EXPECT_EQ(v->orientation, TL_ScrollBarImplementation::eVertical);
    scroll.SetReference(&content);
    scroll.SetLeftBottomControl(&zoom);
    scroll.SetPosition(0, 24);
    scroll.SetSize(600, 300);
    // With bars 15 thick, 600 by 300 leaves a viewport of 585 by 285. The horizontal bar starts
    // after the 150 wide corner control and gets 585 - 150 = 435. Its y is 24 + 285 = 309, as bars
    // are placed with the control's own offset included, while the corner control below stays
    // relative at 285.
    EXPECT_EQ(h->x, 150);
    EXPECT_EQ(h->y, 309);
    EXPECT_EQ(h->width, 435);
    EXPECT_EQ(v->x, 585);
    EXPECT_EQ(v->y, 24);
    EXPECT_EQ(v->width, 15);
    EXPECT_EQ(v->height, 285);
    EXPECT_EQ(zoom.GetPositionX(), 0);
    EXPECT_EQ(zoom.GetPositionY(), 285);
    EXPECT_EQ(scroll.GetViewport().GetWidth(), 585);
    EXPECT_EQ(scroll.GetPortionHeight(), 285);
    // The bar size is the visible extent of the content, 585, and not the 435 pixels the bar
    // itself occupies. The scroll limit depends on it.
    EXPECT_EQ(h->barSize, 585);
    EXPECT_EQ(v->barSize, 285);
    scroll.UpdateFromContentSize();
    EXPECT_EQ(h->range, 2000);
    EXPECT_EQ(v->range, 1000);
    scroll.SetXScrollPosition(100);
    // 100 + 585 = 685; the scroll of 100 is within the limit of 2000 - 585 = 1415.
    EXPECT_EQ(scroll.GetPortionWidth(), 685) << "the content coordinate of the viewport's right edge";
}

TEST(TL_ScrollBarQT, ranges_limits_and_user_scrolls_notify_once)
{
    QWidget parent;
    parent.resize(800, 400);
    Block content(1000, 2000);
    TL_ScrollVisualControl scroll(nullptr);
    auto* h = new TL_ScrollBarQT;
    auto* v = new TL_ScrollBarQT;
    scroll.GetHorizontalBar().SetImplementation(h);
    scroll.GetVerticalBar().SetImplementation(v);
    h->CreateQTVisualControl(&parent, 0);
    v->CreateQTVisualControl(&parent, 1);
    scroll.SetReference(&content);
    const int hT = h->GetOrientedWidth();
    const int vT = v->GetOrientedWidth();
    ASSERT_GT(hT, 0);
    // Adding the measured bar thicknesses makes the viewport exactly 400 by 300 whatever they are,
    // so the limits below are fixed: 1000 - 400 = 600 across and 2000 - 300 = 1700 down.
    scroll.SetSize(400 + vT, 300 + hT);
    scroll.UpdateFromContentSize();
    auto* hBar = qobject_cast<QScrollBar*>(h->GetQtWidget());
    auto* vBar = qobject_cast<QScrollBar*>(v->GetQtWidget());
    EXPECT_EQ(hBar->maximum(), 600);
    EXPECT_EQ(hBar->orientation(), Qt::Horizontal);
    EXPECT_EQ(vBar->orientation(), Qt::Vertical);

    CodeLog heard;
    scroll.AddListener(heard);
    // 800 is past the limit, so both the bar and the viewport must settle on 600.
    scroll.SetXScrollPosition(800);
    EXPECT_EQ(scroll.GetXScrollPosition(), 600);
    EXPECT_EQ(scroll.GetViewport().GetXPortionPosition(), 600);
    EXPECT_TRUE(heard.codes.empty()) << "the program's own scroll is not the user's";

    // Samples the flag inside the callback, because what matters is the state a listener sees
    // while it is being notified.
    struct AutomaticSeen : TL_Listener
    {
        TL_ScrollVisualControl* scroll = nullptr;
        std::vector<bool> automatic;
        void OnNotified(TL_Notifier*, int) override { automatic.push_back(scroll->IsInAutomaticScroll()); }
    } seen;
    seen.scroll = &scroll;
    scroll.AddListener(seen);
    // Changing the Qt bar directly stands for the user's scroll: the viewport follows, and
    // listeners hear it once with the automatic flag off.
    vBar->setValue(120);
    EXPECT_EQ(scroll.GetViewport().GetYPortionPosition(), 120);
    EXPECT_EQ(seen.automatic, std::vector<bool>{false});

    // The viewport scrolling itself while dragging: the bars follow
    // without a second notification.
    seen.automatic.clear();
    scroll.GetViewport().SetYPortionPosition(150);
    // The notification from the viewport is what brings the bar to 150. The scroll control passes
    // it on once, flagged automatic, and the bar's own change must not add another.
    scroll.GetViewport().NotifyListeners(0);
    EXPECT_EQ(vBar->value(), 150);
    EXPECT_EQ(seen.automatic, std::vector<bool>{true});

    seen.automatic.clear();
    vBar->setValue(0);
    // With false the step is a page, the viewport height of 300; with true it is a single unit, so
    // 300 goes to 299.
    v->scrollWidget(1, false);
    EXPECT_EQ(vBar->value(), 300) << "one wheel step is one page";
    v->scrollWidget(-1, true);
    EXPECT_EQ(vBar->value(), 299);
}

TEST(TL_ScrollBarQT, content_narrower_than_the_viewport_scrolls_nowhere)
{
    QWidget parent;
    Block content(100, 100);
    TL_ScrollVisualControl scroll(nullptr);
    auto* h = new TL_ScrollBarQT;
    scroll.GetHorizontalBar().SetImplementation(h);
    h->CreateQTVisualControl(&parent, 0);
    scroll.SetReference(&content);
    scroll.SetSize(400, 300);
    scroll.UpdateFromContentSize();
    scroll.SetXScrollPosition(50);
    // The content is 300 pixels short of the control's width, yet the maximum is held at 0 rather
    // than going negative, and the request for 50 is limited to it.
    EXPECT_EQ(qobject_cast<QScrollBar*>(h->GetQtWidget())->maximum(), 0);
    EXPECT_EQ(scroll.GetXScrollPosition(), 0);
}

TEST(TL_TimelineRuler, sizes_columns_labels_and_minimal_width)
{
    TL_TimelineMapper mapper;
    TL_TimelineRuler ruler(nullptr);
    EXPECT_EQ(ruler.GetHeight(), 23);
    EXPECT_EQ(ruler.GetWidth(), 0);
    // Without a mapper there are no columns, hence a last index of -1 and a width of 0.
    EXPECT_EQ(ruler.GetMarker().GetMaxCellIndex(), -1);
    ruler.SetMapper(&mapper);
    ruler.SetCellWidth(8);
    // 100 columns of 8 pixels, so the last index is 99. The marker and the range bar are resized
    // along with the ruler.
    EXPECT_EQ(ruler.GetWidth(), 800);
    EXPECT_EQ(ruler.GetMarker().GetMaxCellIndex(), 99);
    EXPECT_EQ(ruler.GetRangeBar().GetWidth(), 800);
    ruler.SetCurrentFrame(120, false);
    ruler.SetStartFrameRange(5);
    ruler.SetEndFrameRange(40);
    // 120 * 8 + 1 = 961: the current frame lies farther right than the range end at 40 and decides
    // the width, even past the ruler's 100 columns.
    EXPECT_EQ(ruler.GetMinimalWidth(), 961);

    const UT_TimeUnits& units = UT_TimeUnits::GetInstance();
    char label[24];
    EXPECT_TRUE(units.ShouldLabelCell(9));
    units.GetFrameLabel(mapper.GetMappedFrame(9), label);
    // Cells count from 0 and labels from 1, so cell 9 reads "10".
    EXPECT_STREQ(label, "10");
    EXPECT_FALSE(units.ShouldLabelCell(8));
}

TEST(TL_TimelineRuler, the_marker_wins_over_a_range_handle_in_its_column)
{
    TL_TimelineMapper mapper;
    TL_TimelineRuler ruler(nullptr);
    ruler.SetMapper(&mapper);
    ruler.SetCellWidth(8);
    ruler.SetStartFrameRange(10);
    ruler.SetEndFrameRange(20);
    ruler.SetPlaybackRangeFree(true);
    ruler.SetCurrentFrame(10, false);
    CodeLog heard;
    ruler.AddListener(heard);
    // x = 81 is in the start handle's zone and in the marker's column.
    EXPECT_EQ(ruler.OnLeftButtonDown(81, 5, kRulerNoKeys), &ruler.GetMarker());
    EXPECT_EQ(heard.codes, (std::vector<int>{9898, 2}));
    ruler.OnLeftButtonUp(81, 5, kRulerNoKeys, &ruler.GetMarker());

    // Off the marker the handle takes the press; the drag moves the range.
    ruler.SetCurrentFrame(50, false);
    // Frame 50 moves the marker's column to x = 400, leaving 79 only in the start handle's zone,
    // 76 to 83.
    EXPECT_EQ(ruler.OnLeftButtonDown(79, 5, kRulerNoKeys), &ruler.GetRangeBar());
    heard.codes.clear();
    ruler.OnMouseMove(24, 5, kRulerNoKeys, &ruler.GetRangeBar());
    ruler.OnLeftButtonUp(24, 5, kRulerNoKeys, &ruler.GetRangeBar());
    // 24 / 8 = 3. The end of the range stays where it was.
    EXPECT_EQ(ruler.GetStartFrameRange(), 3);
    EXPECT_EQ(ruler.GetEndFrameRange(), 20);
    EXPECT_EQ(heard.codes, (std::vector<int>{0, 0}));

    // Locked, the press at the range's edge goes to the marker.
    ruler.SetPlaybackRangeFree(false);
    EXPECT_FALSE(ruler.IsPlaybackRangeFree());
    // x = 24 is now the exact edge of the start handle, yet a locked range bar declines the press
    // and the marker jumps to column 3.
    EXPECT_EQ(ruler.OnLeftButtonDown(24, 5, kRulerNoKeys), &ruler.GetMarker());
    EXPECT_EQ(ruler.GetCurrentFrame(), 3);
}

TEST(TL_DragSelector, drags_clamp_to_the_columns_and_outside_presses_do_nothing)
{
    TL_DragSelector selector(nullptr);
    selector.SetSize(800, 23);
    selector.SetMaxCellIndex(99);
    CodeLog heard;
    selector.AddListener(heard);
    EXPECT_EQ(selector.OnLeftButtonDown(-20, 5, kRulerNoKeys), nullptr);
    EXPECT_TRUE(heard.codes.empty());
    EXPECT_EQ(selector.OnLeftButtonDown(40, 5, kRulerNoKeys), &selector);
    // Once a press has been taken, the drag may leave the control: -20 is held at column 0, and
    // 1000, which would be column 125, at the last column, 99.
    selector.OnMouseMove(-20, 5, kRulerNoKeys, &selector);
    EXPECT_EQ(selector.GetCursorPosition(), 0);
    selector.OnMouseMove(1000, 5, kRulerNoKeys, &selector);
    EXPECT_EQ(selector.GetCursorPosition(), 99);
    heard.codes.clear();
    selector.OnLeftButtonUp(40, 5, kRulerNoKeys, &selector);
    // The release at x = 40 moves from column 99 to 5. Here 9899 comes before the change code 2,
    // the reverse of TL_CurrentFrameSelector's release.
    EXPECT_EQ(heard.codes, (std::vector<int>{9899, 2})) << "the drag selector ends before its last change";
}

TEST(TL_CurrentFrameSelector, press_codes_come_in_order_and_the_drag_ends_last)
{
    TL_CurrentFrameSelector marker(nullptr);
    marker.SetSize(800, 23);
    marker.SetMaxCellIndex(99);
    CodeLog heard;
    marker.AddListener(heard);
    marker.OnLeftButtonDown(3, 5, kRulerNoKeys);
    EXPECT_EQ(heard.codes, (std::vector<int>{9898, 2})) << "the column already shown";
    heard.codes.clear();
    marker.OnLeftButtonDown(30, 5, kRulerNoKeys);
    // x = 30 is column 3, a change from column 0, which adds a leading 2 before the pair that a
    // press sends anyway.
    EXPECT_EQ(heard.codes, (std::vector<int>{2, 9898, 2}));
    heard.codes.clear();
    marker.OnLeftButtonUp(50, 5, kRulerNoKeys, &marker);
    EXPECT_EQ(heard.codes, (std::vector<int>{2, 9899}));
    EXPECT_EQ(marker.GetCursorPosition(), 6);
}

TEST(TL_RangeBar, handle_zones_follow_the_cell_width)
{
    struct Case
    {
        int cellWidth, halfWidth;
    };
    // The half width is half a cell but at most 4 pixels: 3 for cells of 6, and still 4 for cells
    // of 20.
    for (const Case& c : {Case{8, 4}, Case{6, 3}, Case{20, 4}}) {
        TL_RangeBar bar(nullptr);
        bar.SetSize(2000, 23);
        bar.SetCellWidth(c.cellWidth);
        bar.SetLocked(false);
        bar.SetMinCellIndex(10);
        bar.SetMaxCellIndex(20);
        const int xs = 10 * c.cellWidth;
        // The zone includes its left edge and excludes its right one. For cells of 8 the start
        // handle is at 80, so 76 to 83 hit while 75 and 84 miss.
        EXPECT_TRUE(bar.TestIfOverSelector(xs - c.halfWidth, 5)) << c.cellWidth;
        EXPECT_TRUE(bar.TestIfOverSelector(xs + c.halfWidth - 1, 5)) << c.cellWidth;
        EXPECT_FALSE(bar.TestIfOverSelector(xs + c.halfWidth, 5)) << c.cellWidth;
        EXPECT_FALSE(bar.TestIfOverSelector(xs - c.halfWidth - 1, 5)) << c.cellWidth;
        bar.SetLocked(true);
        EXPECT_FALSE(bar.TestIfOverSelector(xs, 5));
        EXPECT_EQ(bar.OnLeftButtonDown(xs, 5, kRulerNoKeys), nullptr);
    }
}

TEST(TL_RangeBar, ends_never_cross_and_a_one_column_range_drags_its_end)
{
    TL_RangeBar bar(nullptr);
    EXPECT_EQ(bar.GetHeight(), 23);
    bar.SetSize(800, 23);
    bar.SetLocked(false);
    bar.SetMinCellIndex(10);
    bar.SetMaxCellIndex(10);
    // x = 83 lies in both zones (80 and 88, four either side).
    EXPECT_EQ(bar.OnLeftButtonDown(85, 5, kRulerNoKeys), &bar);
    EXPECT_EQ(bar.GetDraggedEnd(), 1);
    // x = 20 is column 2, left of the start, so the dragged end is held at 10 and the two ends do
    // not swap.
    bar.OnMouseMove(20, 5, kRulerNoKeys, &bar);
    bar.OnLeftButtonUp(20, 5, kRulerNoKeys, &bar);
    EXPECT_EQ(bar.GetMaxCellIndex(), 10) << "the end stops at the start";

    bar.SetMaxCellIndex(20);
    EXPECT_EQ(bar.OnLeftButtonDown(80, 5, kRulerNoKeys), &bar);
    EXPECT_EQ(bar.GetDraggedEnd(), 0);
    // x = 400 is column 50, past the end, so the start is held at 20 and the range shrinks to one
    // column.
    bar.OnMouseMove(400, 5, kRulerNoKeys, &bar);
    bar.OnLeftButtonUp(400, 5, kRulerNoKeys, &bar);
    EXPECT_EQ(bar.GetMinCellIndex(), 20) << "the start stops at the end";
}
