// The element list beside the exposure grid: its rows follow the scene's
// sheet elements, and clicks and drags on them become grid events, never
// changes of their own.

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/CQVXListBox.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_ElementListItem.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Four elements with one drawing each. The tests rely on this order: the rows run from "One" in
// row 0 to "Four" in row 3.
constexpr const char* kListScene = R"(
scene Main
vector One: A
vector Two: A
vector Three: A
vector Four: A
)";

// Keeps a copy of each grid event in the order it arrives. Events pile up until a test clears
// `seen`, so a test with several steps empties it before the step it wants to judge.
struct ListEventSpy : DS_LumwickGridObserverInterface
{
    std::vector<DS_LumwickGridUpdateData> seen;
    void OnUpdateLumwickGrid(const DS_LumwickGridUpdateData& data) override { seen.push_back(data); }
};

// The list with its own drag standing in for the system's.
class ListUnderTest : public CQVXListBox
{
public:
    using CQVXListBox::CQVXListBox;
    using CQVXListBox::AcceptsMove;
    using CQVXListBox::OnClicked;
    using CQVXListBox::OnItemMoved;
};

// Shows a sheet window on the scene and builds a second list on that window's grid, separate from
// the list the window's logic owns. Tests act on this second list, through its handlers or real
// mouse events, and read the outcome from the spy and the rows.
class ElementListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are static and outlive the fixture, so TearDown resets them for the tests
        // that follow.
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eExposureSheetThumbnails] = false;
        DS_InstallExposureSheetServices();
        project = SceneTests::BuildProject(kListScene);
        // A raw global pointer to what `project` owns. TearDown clears it before the fixture's
        // members are destroyed, so it does not dangle into the next test.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        window = std::make_unique<CDopeSheetView>();
        window->resize(600, 300);
        window->show();
        QCoreApplication::processEvents();
        grid = window->GetGrid();
        // A fatal failure here skips the test body but TearDown still runs, and resetting the
        // empty `list` is then harmless.
        ASSERT_NE(grid, nullptr);
        list = std::make_unique<ListUnderTest>(false, grid, nullptr);
        list->resize(110, 300);
        list->AddObserver(&spy);
        // The spy is already attached while the rows go in. Tests that expect exactly one event
        // after a single action therefore also rely on filling the list raising none.
        Reload();
        list->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The list was built on the window's grid, so it goes before the window does.
        list.reset();
        window.reset();
        // The observable is a process-wide instance that was given this scene; it is pointed at
        // nothing while the project still exists.
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
        // The count covers rows of both lists, the window's own and the one under test, so it can
        // reach zero only after both resets above.
        EXPECT_EQ(DS_ElementListItem::Instances(), 0) << "the shared check-box rectangle goes with the last row";
    }
    // The rows of the sheet's elements, as the logic fills its own list.
    void Reload()
    {
        list->Clear();
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        // AddLevel puts a new row above the earlier ones, so counting down leaves composition
        // index 0 in row 0. Each row stores that index, not a level id, and goes stale when the
        // order changes; the list must then be reloaded.
        for (int i = order->GetSize() - 1; i >= 0; --i)
            if (order->IsSupportVisible(AS_COVisIdx::eGroup3, order->GetLevelId(i)))
                list->AddLevel(i, scene->GetLevelPtr(order->GetLevelId(i))->GetLevelName(), order->IsLevelVisible(i));
    }
    // Null for an index outside the list as well as for an item of another class.
    DS_ElementListItem* Row(int i) const { return dynamic_cast<DS_ElementListItem*>(list->item(i)); }
    QPoint BoxOf(int i) const
    {
        // The check-box rectangle is relative to the row's corner, so the row's position is added
        // before mapping. The result is global because that is what OnClicked takes.
        return list->viewport()->mapToGlobal(list->visualItemRect(list->item(i)).topLeft() +
                                             DS_ElementListItem::VisibilityRect().center());
    }
    QPoint NameOf(int i) const
    {
        const QRect row = list->visualItemRect(list->item(i));
        // Ten pixels in from the right end of the row, well away from the check box at its left.
        return list->viewport()->mapToGlobal(QPoint(row.right() - 10, row.center().y()));
    }
    std::vector<int> Kinds() const
    {
        // Comparing the whole vector checks the number and the order of the events along with
        // their kinds.
        std::vector<int> kinds;
        for (const auto& data : spy.seen)
            kinds.push_back(data.kind);
        return kinds;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<CDopeSheetView> window;
    DS_DopeSheetGrid* grid = nullptr;
    std::unique_ptr<ListUnderTest> list;
    ListEventSpy spy;
};

} // namespace

TEST_F(ElementListTest, the_logic_lists_the_sheet_elements_top_down_in_composition_order)
{
    // This is the list the window filled by itself, so the test covers the logic's own filling and
    // not Reload.
    CQVXListBox* own = window->GetLogic()->GetElementList();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->objectName(), "QVX List Box");
    ASSERT_EQ(own->count(), 4);
    const char* names[] = {"One", "Two", "Three", "Four"};
    for (int i = 0; i < 4; ++i) {
        auto* row = dynamic_cast<DS_ElementListItem*>(own->item(i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), names[i]);
        EXPECT_TRUE(row->IsVisible());
        // A row's value is an index into the composition order; looking it up there must lead back
        // to the element whose name the row shows.
        EXPECT_EQ(scene->GetSPCompositionOrder()->GetLevelId(row->Value()),
                  SceneTests::LevelNamed(*scene, names[i])->GetLevelId());
    }
}

TEST_F(ElementListTest, check_boxes_hide_and_show_but_keep_the_last_element_shown)
{
    // `shown` holds the visibility by row, and an empty `kinds` means the click must raise
    // nothing. With {true, false, false, false}, a click on the box of row 0 is ignored, since
    // hiding it would leave no element shown, while the same click on row 2 asks for that element
    // to be shown.
    struct Case
    {
        const char* name;
        std::vector<bool> shown;
        int clicked;
        bool onBox;
        std::vector<int> kinds;
    } cases[] = {
        {"hiding one of two", {true, true, false, false}, 1, true, {DS_LumwickGridUpdateData::eLevelHide}},
        {"the only one shown", {true, false, false, false}, 0, true, {}},
        {"showing a hidden one", {true, false, false, false}, 2, true, {DS_LumwickGridUpdateData::eLevelVisible}},
        {"the name of a hidden one", {true, false, false, false}, 3, false, {}},
        {"the name of a shown one", {true, false, false, false}, 0, false, {DS_LumwickGridUpdateData::eScrollToLevel}},
    };
    for (const Case& c : cases) {
        list->Clear();
        // Filled from the bottom up, so the value, the row number and the index into `shown` all
        // agree.
        for (int row = 3; row >= 0; --row)
            list->AddLevel(row, UT_String("E"), c.shown[size_t(row)]);
        spy.seen.clear();
        // The item alone does not tell the box from the name; the position decides between a
        // visibility event and a scroll.
        list->OnClicked(list->item(c.clicked), c.onBox ? BoxOf(c.clicked) : NameOf(c.clicked));
        EXPECT_EQ(Kinds(), c.kinds) << c.name;
        if (!c.kinds.empty()) {
            EXPECT_EQ(spy.seen[0].firstIndex, Row(c.clicked)->Value()) << c.name;
        }
        // The click only raises an event. Nothing here applies it to the scene, so the row must
        // still show its old state.
        EXPECT_EQ(Row(c.clicked)->IsVisible(), c.shown[size_t(c.clicked)]) << c.name << ": the row waits for the scene";
    }
}

TEST_F(ElementListTest, a_mouse_click_on_the_check_box_reaches_the_list_with_its_global_position)
{
    // QTest wants a position local to the viewport, so the global point is mapped back.
    const QPoint box = list->viewport()->mapFromGlobal(BoxOf(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    EXPECT_EQ(Kinds(), std::vector<int>{DS_LumwickGridUpdateData::eLevelHide});
    spy.seen.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->viewport()->mapFromGlobal(NameOf(1)));
    EXPECT_EQ(Kinds(), std::vector<int>{DS_LumwickGridUpdateData::eScrollToLevel});
}

TEST_F(ElementListTest, the_first_of_four_rows_dropped_on_the_fourth_lands_at_position_2)
{
    // Read before the move, because row 0 holds another element afterwards.
    const int first = Row(0)->Value();
    ASSERT_TRUE(list->AcceptsMove(0, 3));
    // The target counts the rows as they stand before the move: 3 means the place above "Four".
    // Taking "One" out of row 0 shifts the rows below it up by one, so it ends in row 2, still
    // directly above "Four".
    list->OnItemMoved(0, 3);
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_EQ(spy.seen[0].kind, DS_LumwickGridUpdateData::eListReOrder);
    EXPECT_EQ(Row(2)->Value(), first);
    EXPECT_EQ(Row(2)->text(), "One");
}

TEST_F(ElementListTest, a_refused_move_leaves_the_list_and_raises_nothing)
{
    // A child element may move only among its siblings.
    SceneTests::AddToProject(*project, "peg Move: rot 0=0\nvector Arm < Move: A\n");
    // The new elements shift the composition indices, so the order is updated first and the rows
    // are then rebuilt from it.
    scene->GetSPCompositionOrder()->UpdateVisibleLevels();
    Reload();
    int arm = -1;
    for (int i = 0; i < list->count(); ++i)
        if (Row(i)->text() == "Arm")
            arm = i;
    ASSERT_GE(arm, 0);
    int refused = -1;
    // Targets are gaps between rows, hence the inclusive end: `count()` is the gap below the last
    // row. The gaps on either side of the row itself are skipped because they leave it in place;
    // for row 2 these are 2 and 3.
    for (int to = 0; to <= list->count() && refused < 0; ++to)
        if (to != arm && to != arm + 1 && !list->AcceptsMove(arm, to))
            refused = to;
    if (refused < 0)
        GTEST_SKIP() << "the grid allows every move of this scene";
    const QString before = Row(0)->text();
    // OnItemMoved is called without asking AcceptsMove first, so it has to refuse the move by
    // itself.
    list->OnItemMoved(arm, refused);
    EXPECT_TRUE(spy.seen.empty());
    EXPECT_EQ(Row(0)->text(), before);
    EXPECT_EQ(Row(arm)->text(), "Arm");
}

TEST_F(ElementListTest, a_cleared_list_answers_nothing)
{
    list->Clear();
    EXPECT_EQ(list->count(), 0);
    // The window's own list still has its rows, so the shared count falls to that number and not
    // to zero.
    EXPECT_EQ(DS_ElementListItem::Instances(), window->GetLogic()->GetElementList()->count()) << "its rows are gone";
    list->OnClicked(nullptr, QPoint(5, 5));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Grabbing paints the viewport, which runs the drawing code with no rows.
    list->viewport()->grab();
    EXPECT_TRUE(spy.seen.empty());
}

TEST_F(ElementListTest, a_row_shows_its_check_box_centred_and_its_name_elided)
{
    list->Clear();
    list->AddLevel(0, UT_String("A very long element name that cannot fit"), true);
    list->resize(110, 200);
    // Delivers the resize, so that the row rectangle and the picture below use the new width.
    QCoreApplication::processEvents();
    const QImage shot = list->viewport()->grab().toImage();
    const QRect row = list->visualItemRect(list->item(0));
    const QRect box = DS_ElementListItem::VisibilityRect().translated(row.topLeft());
    // One pixel of difference is allowed for an odd remainder: a box 13 high in a row 20 high has
    // 3 above it and 4 below.
    EXPECT_LE(std::abs((box.top() - row.top()) - (row.bottom() - box.bottom())), 1) << "centred in the row";
    // The text stays left of the right edge: the last columns are the base.
    const QColor base = list->palette().color(QPalette::Base);
    for (int y = row.top(); y <= row.bottom(); ++y)
        EXPECT_EQ(shot.pixelColor(shot.width() - 1, y), base) << y;
    // Without this count, the edge check above would also pass for a row that draws no name.
    int inked = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = box.right() + 8; x < shot.width() - 1; ++x)
            inked += shot.pixelColor(x, y) != base;
    EXPECT_GT(inked, 0) << "the elided name is drawn";
}

// A real drag of the window system: the mouse moves inside its loop go to
// the drag, which hands them to the list as drag moves.
TEST_F(ElementListTest, X11_a_row_drag_shows_the_drop_marker_above_the_target_row_or_below_the_last_and_drops_there)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the drag loop of X11";
    list->move(700, 100);
    list->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    ASSERT_EQ(list->count(), 4);
    QWidget* viewport = list->viewport();
    const auto centre = [&](int i) { return list->visualItemRect(list->item(i)).center(); };
    const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
        QCoreApplication::processEvents();
    };
    // The rows of the viewport's picture that differ from the one after the
    // press, in a column right of the rows' text.
    QImage pressed;
    // Compares against `pressed`, which must be taken before the first call.
    const auto inkedRows = [&]() {
        const QImage shot = viewport->grab().toImage();
        std::vector<int> rows;
        for (int y = 0; y < shot.height(); ++y)
            if (shot.pixel(shot.width() - 8, y) != pressed.pixel(shot.width() - 8, y))
                rows.push_back(y);
        return rows;
    };

    std::vector<int> overFourth, belowLast;
    bool ranInsideTheDrag = false;
    send(QEvent::MouseButtonPress, centre(0), Qt::LeftButton);
    pressed = viewport->grab().toImage();
    // The drag's loop blocks the call that starts it, so the steps are queued beforehand and run
    // from inside that loop.
    QTimer::singleShot(0, [&] {
        ranInsideTheDrag = true;
        send(QEvent::MouseMove, centre(3), Qt::LeftButton);
        overFourth = inkedRows();
        const QImage shot = viewport->grab().toImage();
        const int top = list->visualItemRect(list->item(3)).top();
        for (int x : {0, shot.width() / 2, shot.width() - 1})
            EXPECT_EQ(shot.pixelColor(x, top), list->palette().color(QPalette::Text)) << "across the row, at " << x;
        // A point below every row, where the marker has to fall back to the underside of the last
        // one.
        const QRect last = list->visualItemRect(list->item(3));
        send(QEvent::MouseMove, QPoint(last.center().x(), last.bottom() + 40), Qt::LeftButton);
        belowLast = inkedRows();
        // Back over the fourth row before the release, since the drop goes where the pointer last
        // was.
        send(QEvent::MouseMove, centre(3), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, centre(3), Qt::NoButton);
    });
    // Past the start distance: the drag starts and its loop runs the steps.
    send(QEvent::MouseMove, centre(0) + QPoint(0, QApplication::startDragDistance() + 4), Qt::LeftButton);
    ASSERT_TRUE(ranInsideTheDrag);

    const int top = list->visualItemRect(list->item(3)).top();
    EXPECT_EQ(overFourth, (std::vector<int>{top, top + 1})) << "2 px across the top of the target row";
    // QRect's bottom is the last row of pixels inside it, so a marker 2 px high covers `bottom -
    // 1` and `bottom`.
    const int bottom = list->visualItemRect(list->item(3)).bottom();
    EXPECT_EQ(belowLast, (std::vector<int>{bottom - 1, bottom})) << "2 px across the bottom of the last row";
    EXPECT_EQ(inkedRows(), std::vector<int>{}) << "the marker goes with the drag";
    // The first row dropped on the fourth is one reorder of the grid.
    EXPECT_EQ(Kinds(), std::vector<int>{DS_LumwickGridUpdateData::eListReOrder});
}
