/*
 * Checks how window records are stored and how windows are placed from them. Write and Read pass a
 * WindowInfo_t through QDataStream, so the byte layout and the handling of damaged data can be
 * tested without a window. The other tests give records to the shared UI_WindowState object, which
 * fills splitters, corrects geometry and sets visibility on real widgets. Splitter results are
 * compared with a second QSplitter given the expected sizes, since Qt adjusts what it is given.
 * Positions are calculated from the actual screen, parent or viewport.
 */
#include "GUI/Widgets/UI_WindowState.h"

#include <QBuffer>
#include <QDataStream>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSplitter>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Info = UI_WindowState::WindowInfo_t;

QByteArray Write(const Info& info)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << info;
    return bytes;
}

// The record is taken by value and read into, so a caller can pass one that already holds data and
// see what survives the read. The status is copied out because the stream ends with this function.
Info Read(const QByteArray& bytes, QDataStream::Status* status = nullptr, Info into = Info())
{
    QDataStream stream(bytes);
    stream >> into;
    if (status)
        *status = stream.status();
    return into;
}

QSplitter* AddSplitter(QWidget* parent, int panes, Qt::Orientation orientation = Qt::Horizontal)
{
    auto* splitter = new QSplitter(orientation, parent);
    for (int i = 0; i < panes; ++i)
        splitter->addWidget(new QLabel(QString::number(i)));
    return splitter;
}

// The geometry EnsureWidgetIsVisible makes of a planned one.
QRect Corrected(const QWidget* widget, const QRect& planned, const QRect& fallback)
{
    // EnsureWidgetIsVisible changes these four variables in place; the fallback values are passed
    // after them and are used when the planned ones do not fit.
    int left = planned.left(), top = planned.top(), width = planned.width(), height = planned.height();
    UI_WindowState::Get()->EnsureWidgetIsVisible(widget, left, top, width, height, fallback.left(), fallback.top(),
                                                 fallback.width(), fallback.height());
    return QRect(left, top, width, height);
}

QRect Area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(UI_WindowState, a_record_is_written_big_endian_field_by_field)
{
    Info info;
    info.windowId = 6;
    // A QRect built from two points includes both corners, and the corners are what is written: -2
    // is fffffffe, 109 is 6d and 219 is db. Width and height would be 100 and 222.
    info.geometry = QRect(QPoint(10, -2), QPoint(109, 219));
    info.relative = true;
    info.visibility = UI_WindowState::eMaximized;
    info.splitterSizes = {200, -1};
    // In order: the window id (4 bytes), left, top, right and bottom (16), the relative flag (1),
    // the visibility (4), the number of sizes (4), then 4 bytes per size. 200 is c8 and -1 is
    // ffffffff. Changing the order or a width makes stored records unreadable.
    EXPECT_EQ(Write(info).toHex(), QByteArray("00000006"
                                              "0000000afffffffe0000006d000000db"
                                              "01"
                                              "00000003"
                                              "00000002"
                                              "000000c8ffffffff"));
    const Info back = Read(Write(info));
    EXPECT_EQ(back.windowId, 6);
    EXPECT_EQ(back.geometry, info.geometry);
    EXPECT_TRUE(back.relative);
    EXPECT_EQ(back.visibility, UI_WindowState::eMaximized);
    EXPECT_EQ(back.splitterSizes, (std::vector<int>{200, -1}));

    // A fresh record: null geometry, four sizes of 0; without sizes the count is the last field.
    Info fresh;
    fresh.windowId = 2;
    // The null rectangle has its right and bottom at -1, which is why the bytes below show two
    // zeros followed by two ffffffff.
    EXPECT_EQ(fresh.geometry, QRect(QPoint(0, 0), QPoint(-1, -1)));
    EXPECT_EQ(fresh.splitterSizes, (std::vector<int>(4, 0)));
    fresh.splitterSizes.clear();
    EXPECT_EQ(Write(fresh).toHex(), QByteArray("00000002"
                                               "0000000000000000ffffffffffffffff"
                                               "00"
                                               "00000002"
                                               "00000000"));
}

TEST(UI_WindowState, reading_keeps_exactly_the_stored_number_of_sizes)
{
    Info two;
    two.splitterSizes = {5, 6};
    Info into;
    // Four sizes are there before the read and two are stored, so sizes merely overwritten in
    // place would leave 3 and 4 behind.
    into.splitterSizes = {1, 2, 3, 4};
    EXPECT_EQ(Read(Write(two), nullptr, into).splitterSizes, (std::vector<int>{5, 6}));

    // A count of 0 or less reads no sizes.
    QByteArray negative = Write(two);
    // The count starts at byte 4 + 16 + 1 + 4 = 25. As a signed number fffffff0 is -16.
    negative.replace(25, 4, QByteArray::fromHex("fffffff0"));
    EXPECT_TRUE(Read(negative, nullptr, into).splitterSizes.empty());
}

TEST(UI_WindowState, a_count_larger_than_the_bytes_left_marks_the_stream_damaged)
{
    Info info;
    QByteArray bytes = Write(info);
    // 7fffffff asks for 2147483647 sizes, but only the 16 bytes of the four default sizes follow.
    // The count has to be checked against the bytes left before memory is reserved for it.
    bytes.replace(25, 4, QByteArray::fromHex("7fffffff"));
    QDataStream::Status status = QDataStream::Ok;
    const Info back = Read(bytes, &status);
    EXPECT_EQ(status, QDataStream::ReadCorruptData);
    EXPECT_TRUE(back.splitterSizes.empty());

    QDataStream::Status truncated = QDataStream::Ok;
    // 20 bytes hold the id and the geometry and end just before the relative flag. The test
    // accepts any error status here, not a particular one.
    Read(Write(info).left(20), &truncated);
    EXPECT_NE(truncated, QDataStream::Ok);
}

TEST(UI_WindowState, one_running_index_walks_the_sizes_across_all_splitters)
{
    QWidget window;
    window.resize(800, 600);
    auto* layout = new QHBoxLayout(&window);
    QSplitter* first = AddSplitter(&window, 2);
    QSplitter* second = AddSplitter(&window, 3);
    layout->addWidget(first);
    layout->addWidget(second);
    // Shown first so that the splitters have their real widths when the sizes are set.
    window.show();
    first->setSizes({100, 150});
    second->setSizes({60, 70, 80});
    // The sizes are read back because Qt spreads the requested values over the space there is, so
    // they need not be 100 and 150.
    const QList<int> firstSizes = first->sizes();
    const QList<int> secondSizes = second->sizes();

    // Four places: both panes of the first, the first two of the second; the third is lost.
    Info info;
    // The four places come from the default record; saving fills them and does not add more,
    // although there are five panes.
    UI_WindowState::Get()->SaveSplitterSizes(info, &window);
    EXPECT_EQ(info.splitterSizes, (std::vector<int>{firstSizes[0], firstSizes[1], secondSizes[0], secondSizes[1]}));

    // Loading hands the second splitter two sizes only, as Qt's own setSizes would take them.
    QSplitter control(Qt::Horizontal);
    for (int i = 0; i < 3; ++i)
        control.addWidget(new QLabel);
    control.resize(second->size());
    control.show();
    // The control starts with the size and pane sizes of the second splitter, because the outcome
    // for a pane that gets no new size can depend on its current one.
    control.setSizes(second->sizes());
    info.splitterSizes = {120, 130, 40, 50};
    // The first splitter takes 120 and 130, so the index stands at 2 when the second one starts
    // and reads 40 and 50.
    UI_WindowState::Get()->LoadSplitterSizes(info, &window);
    control.setSizes({40, 50});
    EXPECT_EQ(second->sizes(), control.sizes());
    EXPECT_EQ(UI_WindowState::Get()->Get(), UI_WindowState::Get());

    // A splitter the record holds no size for keeps its panes (Qt would collapse them).
    info.splitterSizes = {120, 130};
    second->setSizes({60, 70, 80});
    const QList<int> kept = second->sizes();
    // Both sizes are used up by the first splitter. The second must be skipped, not given an empty
    // list.
    UI_WindowState::Get()->LoadSplitterSizes(info, &window);
    EXPECT_EQ(second->sizes(), kept);

    // Null windows do nothing.
    UI_WindowState::Get()->SaveSplitterSizes(info, nullptr);
    UI_WindowState::Get()->LoadSplitterSizes(info, nullptr);
}

TEST(UI_WindowState, a_last_minus_one_asks_for_the_splitters_whole_length)
{
    // A -1 in the last place starts the replacement, and the first -1 in the list is the one
    // replaced by the splitter's length. In (200, -1) these are the same entry. In (-1, 50, -1)
    // the first becomes 600 and the last stays. (-1, 200) does not end in -1 and is passed on
    // unchanged.
    struct Row
    {
        const char* name;
        Qt::Orientation orientation;
        std::vector<int> stored;
        QList<int> passed;
    } rows[] = {
        {"(200, -1) across 800 pixels becomes (200, 800)", Qt::Horizontal, {200, -1}, {200, 800}},
        {"(-1, 200) stays as it is", Qt::Horizontal, {-1, 200}, {-1, 200}},
        {"a vertical splitter takes its height", Qt::Vertical, {-1, 50, -1}, {600, 50, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        QSplitter* splitter = AddSplitter(&window, int(row.stored.size()), row.orientation);
        // 800 by 600 gives the two orientations different lengths, so taking the wrong one would
        // show.
        splitter->setGeometry(0, 0, 800, 600);
        window.show();
        Info info;
        info.splitterSizes = row.stored;
        UI_WindowState::Get()->LoadSplitterSizes(info, &window);
        // Sizes such as (200, 800) do not fit into 800 pixels and are shared out by Qt, so the
        // result is compared with a splitter of the same shape given the same list.
        QSplitter expected(row.orientation);
        for (std::size_t i = 0; i < row.stored.size(); ++i)
            expected.addWidget(new QLabel);
        expected.setGeometry(0, 0, 800, 600);
        expected.show();
        expected.setSizes(row.passed);
        EXPECT_EQ(splitter->sizes(), expected.sizes());
    }
}

TEST(UI_WindowState, a_top_level_window_is_kept_on_a_screen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int W = screen.width();
    const int H = screen.height();
    // The steps are tried in order, with (7, 8, 90, 60) as fallback. At left W - 100 a width of
    // 300 ends beyond the screen, but the fallback width ends at W - 10, so the place is kept. At
    // left W - 50 even 90 ends at W + 40, and the fallback place is used as well. A start off the
    // screen changes the place and keeps the size.
    struct Row
    {
        const char* name;
        QRect planned;
        QRect expected;
    } rows[] = {
        {"inside the screen it stays", QRect(50, 40, 300, 200), QRect(50, 40, 300, 200)},
        {"starting off every screen it takes the fallback place", QRect(-5000, 40, 300, 200), QRect(7, 8, 300, 200)},
        {"hanging off the screen it first takes the fallback size", QRect(W - 100, 40, 300, 200),
         QRect(W - 100, 40, 90, 60)},
        {"when even that hangs off, the fallback place too", QRect(W - 50, H - 20, 300, 200), QRect(7, 8, 90, 60)},
    };
    QWidget window;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Corrected(&window, row.planned, QRect(7, 8, 90, 60)), row.expected);
    }
}

TEST(UI_WindowState, a_child_widget_is_kept_inside_its_parent)
{
    QWidget parent;
    parent.resize(400, 300);
    QWidget child(&parent);
    // The parent is 400 by 300. In the fourth row 100 + 350 = 450 is too wide, while the fallback
    // size ends at 150 and 90 and fits. In the last row 380 + 50 = 430 is still too wide, so the
    // place changes too. A bad starting point, as in the second and third rows, changes the place
    // and keeps the size of 100 by 100.
    struct Row
    {
        const char* name;
        QRect planned;
        QRect expected;
    } rows[] = {
        {"inside the parent it stays", QRect(10, 30, 100, 100), QRect(10, 30, 100, 100)},
        {"a top of 10 lies under the parent's top strip", QRect(10, 10, 100, 100), QRect(5, 25, 100, 100)},
        {"left of the parent", QRect(-1, 30, 100, 100), QRect(5, 25, 100, 100)},
        {"too large: the fallback size", QRect(100, 50, 350, 100), QRect(100, 50, 50, 40)},
        {"too large even then: the fallback place too", QRect(380, 290, 100, 100), QRect(5, 25, 50, 40)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Corrected(&child, row.planned, QRect(5, 25, 50, 40)), row.expected);
    }
}

TEST(UI_WindowState, the_main_window_first_opens_at_ten_percent_with_eighty_percent_of_the_screen)
{
    QMainWindow window;
    Info first;
    first.windowId = 0;
    // In a relative record the corners are percentages. Both are included, so 10 to 89 is 80
    // percent in each direction.
    first.geometry = QRect(QPoint(10, 10), QPoint(89, 89));
    first.relative = true;
    first.visibility = UI_WindowState::eNormal;
    UI_WindowState::Get()->LoadState(first, &window, 10, 10, 80, 80, UI_WindowState::eNormal, false);
    const QRect area = Area();
    // The place is counted from the corner of the available area, which need not be (0, 0). The
    // division is in whole numbers: a width of 1920 gives an offset of 192 and a window 1536 wide.
    EXPECT_EQ(window.pos(), QPoint(area.left() + area.width() * 10 / 100, area.top() + area.height() * 10 / 100));
    EXPECT_EQ(window.size(), QSize(80 * area.width() / 100, 80 * area.height() / 100));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMaximized());
}

TEST(UI_WindowState, the_visibility_comes_from_the_record_or_the_call)
{
    // The last flag chooses between the two values. In the third row the call says hidden but the
    // flag is false, so the stored maximised state wins; in the fourth the flag is true and the
    // stored one is ignored.
    struct Row
    {
        const char* name;
        UI_WindowState::Visibility_t stored;
        UI_WindowState::Visibility_t given;
        bool useGiven;
        bool visible;
        Qt::WindowState state;
    } rows[] = {
        {"hidden", UI_WindowState::eHidden, UI_WindowState::eNormal, false, false, Qt::WindowNoState},
        {"minimised", UI_WindowState::eMinimized, UI_WindowState::eNormal, false, true, Qt::WindowMinimized},
        {"maximised", UI_WindowState::eMaximized, UI_WindowState::eHidden, false, true, Qt::WindowMaximized},
        {"the call's value when asked", UI_WindowState::eMaximized, UI_WindowState::eNormal, true, true,
         Qt::WindowNoState},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        Info info;
        info.geometry = QRect(20, 30, 200, 100);
        info.visibility = row.stored;
        UI_WindowState::Get()->LoadState(info, &window, 10, 10, 80, 80, row.given, row.useGiven);
        EXPECT_EQ(window.isVisible(), row.visible);
        // The mask removes other state flags, such as the active one, which depend on the desktop
        // and not on the record.
        EXPECT_EQ(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), row.state);
    }
    // A stored value outside 0 to 3 leaves the visibility alone.
    QWidget window;
    Info odd;
    odd.geometry = QRect(20, 30, 200, 100);
    odd.visibility = UI_WindowState::Visibility_t(9);
    UI_WindowState::Get()->LoadState(odd, &window, 10, 10, 80, 80, UI_WindowState::eNormal, false);
    // A new widget starts out hidden, so still being hidden means that nothing showed it.
    EXPECT_FALSE(window.isVisible());
}

TEST(UI_WindowState, a_widget_in_an_mdi_area_is_placed_through_its_frame)
{
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    auto* content = new QLabel(QStringLiteral("panel"));
    // The area wraps the content in a sub-window. Moving the content itself would only shift it
    // inside that frame, so the geometry has to go to the frame.
    QMdiSubWindow* frame = area.addSubWindow(content);
    frame->show();

    Info info;
    // 10 to 59 and 20 to 69 both include their ends, so the width and height are 50 percent each.
    info.geometry = QRect(QPoint(10, 20), QPoint(59, 69)); // percent of the area's viewport
    info.relative = true;
    info.visibility = UI_WindowState::eNormal;
    // The viewport is measured because it can be smaller than the area by its border. For a
    // viewport of 600 by 400 the frame would be at (60, 80) with a size of 300 by 200.
    const QSize viewport = area.viewport()->size();
    UI_WindowState::Get()->LoadGeometry(info, content, 0, 10, 50, 50, false);
    EXPECT_EQ(frame->geometry(), QRect(10 * viewport.width() / 100, 20 * viewport.height() / 100,
                                       50 * viewport.width() / 100, 50 * viewport.height() / 100));
    // LoadGeometry places the frame and leaves the content hidden; applying the visibility is what
    // LoadState adds.
    EXPECT_FALSE(content->isVisible());
    UI_WindowState::Get()->LoadState(info, content, 0, 10, 50, 50, UI_WindowState::eNormal, false);
    EXPECT_TRUE(content->isVisible());
}
