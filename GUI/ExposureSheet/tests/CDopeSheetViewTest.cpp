// The exposure-sheet window's own logic: the deferred selection update,
// the thumbnail timer's pace, element navigation and the scene list.

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/CThumbnailDrawingMgr.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/ExposureSheet/DS_RefreshThumbSys.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// These settings are shared by the whole process, so both fixtures apply them before building a
// window and reset them in TearDown. A test relying on another value must set it after this call.
void ConfigureSheetWindowAsProduct()
{
    auto& gui = UT_Config<GUT_ConfigGUI>::_boolConfigs;
    for (int flag : {3, 12, 17, 22, 24, 25, 26, 28, 66, 67})
        gui[GUT_ConfigGUI::BoolConfig_t(flag)] = false;
    auto& core = UT_Config<UT_ConfigCore>::_boolConfigs;
    core[UT_ConfigCore::eExposureSheetThumbnails] = false;
    core[UT_ConfigCore::eExposureSheetGridLayout] = false;
    core[UT_ConfigCore::eExposureSheetGridDrop] = false;
    auto& ints = UT_Config<UT_ConfigCore>::_intConfigs;
    ints[UT_ConfigCore::eEmptyFramesAfterLast] = 100;
    ints[UT_ConfigCore::eMaxSceneFrames] = 100000;
    ints[UT_ConfigCore::eColumnWidth] = 100;
    ints[UT_ConfigCore::eGridCellPictureSize] = 60;
}

// Render updates blocked or not, as a drawing tool in use blocks them.
struct BlockingServices : QUI_AppServices
{
    bool blocked = false;
    bool InteractiveRenderUpdateBlocked() const override { return blocked; }
    UI_Accelerators* GetAccelerators() const override { return nullptr; }
    QUI_DocumentInterface* GetWorkingDoc() const override { return nullptr; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return nullptr; }
};

// Logs each notification as name and state, such as "first:2". It registers itself on construction
// and unregisters on destruction, so the log it points to must be declared before it and outlive
// it.
struct SelectionRecorder : AS_CellIteratorObserverInterface
{
    const char* name;
    std::vector<std::string>* log;
    SelectionRecorder(const char* n, std::vector<std::string>* l)
        : name(n)
        , log(l)
    {
        AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this);
    }
    ~SelectionRecorder() override { AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this); }
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override
    {
        log->push_back(std::string(name) + ":" + std::to_string(int(data.state)));
    }
};

// One letter per frame, with an underscore for an empty cell: Walk shows A in frames 0 and 1, B in
// 2, nothing in 3, C in 4 to 6 and D in 7. Main has three columns, so column 2 is its last. Jump
// is in the other scene, which the naming test at the end depends on.
constexpr const char* kScenes = R"(
scene Main
vector Walk: A A B _ C C C D
image Back: X
vector Run: R R R S S T
scene Other
vector Jump: J
)";

class SheetWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigureSheetWindowAsProduct();
        DS_InstallExposureSheetServices();
        QUI_AppServices::Install(&services);
        project = SceneTests::BuildProject(kScenes);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        // Built once the project, the current scene and the shared cell iterator are in place, so
        // the window starts on a complete scene.
        window = std::make_unique<CDopeSheetView>();
        window->resize(500, 300);
        window->show();
        // Lets the show and resize events run, so that the grid has its real size before a test
        // reads geometry or scroll positions.
        QCoreApplication::processEvents();
        grid = window->GetGrid();
        // A fatal failure in SetUp keeps the test body from running, so tests use the grid without
        // checking it.
        ASSERT_NE(grid, nullptr);
    }
    void TearDown() override
    {
        // The window goes first, while the scene it shows still exists. The global pointers are
        // then cleared before the project, a member, is destroyed with the fixture.
        window.reset();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        QUI_AppServices::Install(nullptr);
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
    }
    // Puts the model's current cell and selection at (frame, column),
    // telling no one.
    void MoveModelQuietly(long frame, int column)
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup3, column));
        cells.SetSelectionToCurrentPos();
    }
    int CurrentColumn() const
    {
        return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index;
    }

    // Installed by address in SetUp and uninstalled in TearDown, so it must live as long as the
    // fixture.
    BlockingServices services;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<CDopeSheetView> window;
    DS_DopeSheetGrid* grid = nullptr;
};

} // namespace

TEST_F(SheetWindowTest, deferred_selection_requests_before_the_event_loop_make_one_update_that_scrolls)
{
    // Frame 90 lies far below the first screen of a window 300 pixels high, so showing it requires
    // scrolling.
    MoveModelQuietly(90, 1);
    window->UpdateSelection_deferred(false);
    // The one request that asks to scroll sits between two that do not: the merged update must
    // keep it, and the later false must not cancel it.
    window->UpdateSelection_deferred(true);
    window->UpdateSelection_deferred(false);
    EXPECT_EQ(grid->currentRow(), 0) << "nothing happens before the event loop runs";
    EXPECT_EQ(grid->contentsY(), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return grid->currentRow() == 90; }, 2000));
    EXPECT_TRUE(grid->isSelected(90, 1));
    // cellGeometry is in contents coordinates, so the cell is compared with the scroll position
    // and not with the viewport's own top.
    const QRect cell = grid->cellGeometry(90, 1);
    EXPECT_GE(cell.top(), grid->contentsY()) << "one request asked to see the selection";
    EXPECT_LE(cell.bottom(), grid->contentsY() + grid->viewport()->height());

    // One update only: scrolled back, nothing scrolls it again. A second
    // update would be a single shot queued before this one.
    grid->verticalScrollBar()->setValue(0);
    bool later = false;
    QTimer::singleShot(1, grid, [&later] { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&later] { return later; }, 2000));
    EXPECT_EQ(grid->contentsY(), 0);

    // Without a request to see it, the selection moves and the view stays.
    MoveModelQuietly(60, 0);
    // The view is at the top and frame 60 is out of sight, so a contentsY of 0 afterwards shows
    // that the selection moved without scrolling.
    window->UpdateSelection_deferred(false);
    EXPECT_TRUE(QTest::qWaitFor([this] { return grid->currentRow() == 60; }, 2000));
    EXPECT_EQ(grid->contentsY(), 0);
}

TEST_F(SheetWindowTest, the_thumbnail_step_runs_on_every_second_unblocked_tick)
{
    DS_DopeSheetViewImpl* logic = window->GetLogic();
    logic->DopeSheetShowBmp(true);
    // With the timer stopped, queue steps come from the OnTimer calls below, and the counts don't
    // depend on how fast the test runs.
    logic->GetRefreshTimer()->stop();
    // The first frames painted once, then waiting for new pictures.
    grid->viewport()->grab();
    // Two elements by three frames, each a distinct cell, which makes the six entries asserted
    // next.
    for (const char* name : {"Walk", "Run"})
        for (int frame = 0; frame < 3; ++frame)
            logic->GetRefreshList()->UpdateCurrent(SceneTests::LevelNamed(*scene, name)->GetLevelId(), frame, false,
                                                   false);
    const auto queued = [logic] { return logic->GetRefreshList()->GetQueue().size(); };
    ASSERT_EQ(queued(), 6u);

    struct Tick
    {
        const char* name;
        bool blocked;
        bool steps;
    };
    // A step needs two unblocked ticks in a row, and a blocked tick starts the count again.
    // "third" counts one, "blocked" discards it, and so "after block" is a first tick once more
    // and "again" steps. If blocked ticks were merely skipped, "after block" would step.
    const Tick ticks[] = {
        {"first", false, false},         {"second", false, true},
        {"third", false, false},         {"blocked", true, false},
        {"after block", false, false},   {"again", false, true},
        {"fourth blocked", true, false}, {"fifth blocked", true, false},
        {"one", false, false},           {"two", false, true},
    };
    for (const Tick& tick : ticks) {
        // Set before the tick, because the window asks the installed services when it handles the
        // tick.
        services.blocked = tick.blocked;
        const auto before = queued();
        window->OnTimer();
        // Checks that the queue shrinks and not by how much, so the number of cells handled in one
        // step may change.
        if (tick.steps)
            EXPECT_LT(queued(), before) << tick.name;
        else
            EXPECT_EQ(queued(), before) << tick.name;
    }
    // Thumbnails are switched off again before TearDown destroys the window.
    logic->DopeSheetShowBmp(false);
}

TEST_F(SheetWindowTest, previous_and_next_level_select_whole_elements_and_stop_at_the_ends)
{
    // Declared before the recorders, which write to it until they are destroyed.
    std::vector<std::string> log;
    SelectionRecorder first("first", &log);
    SelectionRecorder second("second", &log);
    // Starts in the middle of the element, at frame 2, so that a whole-element selection can be
    // told from one that merely keeps the frame.
    MoveModelQuietly(2, 0);

    window->NextLevel();
    EXPECT_EQ(CurrentColumn(), 1);
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    EXPECT_TRUE(cells.IsWholeLevels());
    // Each observer is told exactly once per step; a second notification for the same step would
    // lengthen the log.
    const std::vector<std::string> once = {"first:2", "second:2"};
    EXPECT_EQ(log, once) << "kind 2, to the observers in registration order";
    EXPECT_TRUE(QTest::qWaitFor([this] { return grid->currentColumn() == 1; }, 2000)) << "the grid follows";
    // Rows 0 and 7 stand for the whole column: the selection covers it from the first frame down,
    // not just frame 2.
    EXPECT_TRUE(grid->isSelected(0, 1));
    EXPECT_TRUE(grid->isSelected(7, 1));

    window->NextLevel();
    EXPECT_EQ(CurrentColumn(), 2);
    // Emptied at the last column, so that any entry afterwards comes from the call that should do
    // nothing.
    log.clear();
    window->NextLevel();
    EXPECT_EQ(CurrentColumn(), 2) << "the last column stays";
    EXPECT_TRUE(log.empty());

    // Moving the model this way notifies no observer, so the log stays empty until PreviousLevel
    // is called.
    MoveModelQuietly(2, 0);
    window->PreviousLevel();
    EXPECT_EQ(CurrentColumn(), 0) << "the first column stays";
    EXPECT_TRUE(log.empty());
    MoveModelQuietly(2, 2);
    window->PreviousLevel();
    EXPECT_EQ(CurrentColumn(), 1);
    // One entry from each of the two recorders.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SheetWindowTest, next_frame_moves_the_grids_current_cell_one_frame_on)
{
    MoveModelQuietly(4, 1);
    window->UpdateSelection_deferred(false);
    // The grid has to catch up with the model first: NextFrame steps from the grid's current cell,
    // which would otherwise still be the one from before.
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid->currentRow() == 4; }, 2000));
    window->NextFrame();
    EXPECT_EQ(grid->currentRow(), 5);
    EXPECT_EQ(grid->currentColumn(), 1);
    // The step must also reach the shared cell iterator, not just the grid.
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), 5);
}

TEST_F(SheetWindowTest, set_current_scene_ignores_a_negative_index_and_the_current_scene)
{
    CDopeSheetObj* other = SceneTests::SceneNamed(*project, "Other");
    ASSERT_NE(other, nullptr);
    int otherIndex = -1;
    // The index is found by comparing pointers, so the test doesn't depend on the order in which
    // the project stores its scenes.
    for (std::size_t i = 0; i < project->GetDopeSheetCount(); ++i)
        if (project->GetDopeSheetAt(i) == other)
            otherIndex = int(i);
    ASSERT_GE(otherIndex, 0);
    window->SetCurrentScene(-1);
    EXPECT_EQ(project->GetCurrentDopeSheet(), scene);
    // With two scenes the indices are 0 and 1, so one minus the other scene's index is the current
    // scene's: 1 gives 0, and 0 gives 1.
    window->SetCurrentScene(1 - otherIndex);
    EXPECT_EQ(project->GetCurrentDopeSheet(), scene);
    window->SetCurrentScene(otherIndex);
    EXPECT_EQ(project->GetCurrentDopeSheet(), other);
}

TEST_F(SheetWindowTest, the_scene_list_checks_the_current_scene_and_picks_another)
{
    QStringList names;
    QList<bool> checkable;
    QList<bool> checked;
    // OnShowSceneList returns after the menu has closed, so the menu is driven from a timer queued
    // beforehand that fires in the menu's own event loop. Capturing the locals by reference works
    // because that call is still on the stack.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* pick = nullptr;
        for (QAction* entry : menu->actions()) {
            names << entry->text();
            checkable << entry->isCheckable();
            checked << entry->isChecked();
            if (entry->text() == QStringLiteral("Other"))
                pick = entry;
        }
        // Without the expected entry the menu is closed by hand. The call below then returns and
        // the test fails on its expectations instead of hanging.
        if (!pick) {
            menu->close();
            return;
        }
        // Return triggers the active entry, so it has to be made active before the key is sent.
        menu->setActiveAction(pick);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    window->OnShowSceneList();
    EXPECT_EQ(names, QStringList({"Main", "Other"}));
    EXPECT_EQ(checkable, QList<bool>({true, true}));
    // The ticks were read before the pick, so Main is still the checked scene here.
    EXPECT_EQ(checked, QList<bool>({true, false}));
    EXPECT_EQ(project->GetCurrentDopeSheet(), SceneTests::SceneNamed(*project, "Other"));
}

TEST_F(SheetWindowTest, a_colour_change_queues_the_shown_cells_and_marks_the_others_out_of_date)
{
    auto* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
    // Drawings A (frames 0 and 1) and D (frame 7) fill a square with colour 1.
    for (unsigned frame : {0u, 7u}) {
        auto* vector = dynamic_cast<GR_VectorDrawingObj*>(walk->GetDrawing(frame)->GetDrawingObj());
        ASSERT_NE(vector, nullptr);
        GR_StrokeData square = drawing_test::Square(0, 0, 100);
        square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
        square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
        ASSERT_TRUE(drawing_test::InsertFirstLayer(*vector)->Insert(square));
        // Confirms that the drawing really uses colour 1; otherwise the later checks would be
        // about a drawing that the change doesn't concern.
        ASSERT_TRUE(vector->IsColorUsed(CM_ColorId_t(1)));
    }
    DS_DopeSheetViewImpl* logic = window->GetLogic();
    logic->DopeSheetShowBmp(true);
    logic->GetRefreshTimer()->stop();
    // Painting the shown cells makes their thumbnails, so there is an up-to-date picture for the
    // colour change to invalidate.
    grid->viewport()->grab();
    DS_RefreshThumbSys* list = logic->GetRefreshList();
    // Drops the queue and flags left by painting, so that whatever the list holds later comes from
    // the colour change.
    list->ClearAll();
    AS_DopeSheetDrawingObj* current = walk->GetDrawing(0u);
    CThumbnailDrawingMgr* thumbnails = logic->GetThumbnailManager();
    ASSERT_GE(thumbnails->GetCount(), 1u) << "the shown cells were painted";
    ASSERT_TRUE(thumbnails->IsSynchronizedThumbnail(scene->GetId(), walk->GetCommonLevelId(), current));
    int lastShown = 0, first = 0, left = 0, right = 0;
    // The arguments run first frame, left column, last frame, right column. Frame 7 has to lie
    // below the last one shown, or it would be queued rather than marked.
    grid->GetVisibleFrameCellRange(first, left, lastShown, right);
    ASSERT_LT(lastShown, 7) << "Walk's last drawing lies below the shown cells";

    CM_ColorUpdateData changed;
    changed.m_colorId = CM_ColorId_t(1);
    // Sent through the global observable, so the window must have registered itself there to
    // react.
    CM_GlobalColorEditorObservable.UpdateAllObserver(nullptr, changed);

    EXPECT_FALSE(thumbnails->IsSynchronizedThumbnail(scene->GetId(), walk->GetCommonLevelId(), current))
        << "the current cell's picture is out of date";
    const auto& queue = list->GetQueue();
    // Counts entries instead of looking for one, so that a cell queued twice fails as well.
    const auto queued = [&queue](DopeSheetLevelId level, int frame) {
        return std::count(queue.begin(), queue.end(), DS_RefreshThumbSys::ColRow{frame, level});
    };
    EXPECT_EQ(queued(walk->GetLevelId(), 0), 1) << "a shown cell is queued";
    EXPECT_EQ(queued(walk->GetLevelId(), 7), 0) << "a cell below the shown ones is not";
    bool flag = true;
    // HasFlag returns whether the cell has an entry and stores its state in flag. An entry holding
    // false is out of date, which differs from having no entry at all.
    ASSERT_TRUE(list->HasFlag(walk->GetLevelId(), 7, &flag));
    EXPECT_FALSE(flag) << "it is marked out of date";
    EXPECT_FALSE(list->HasFlag(walk->GetLevelId(), 3, &flag)) << "the empty cell has no entry";
    EXPECT_FALSE(list->HasFlag(walk->GetLevelId(), 5, &flag)) << "drawing C has no colour 1";

    // Hidden thumbnails: nothing happens.
    logic->DopeSheetShowBmp(false);
    list->ClearAll();
    CM_GlobalColorEditorObservable.UpdateAllObserver(nullptr, changed);
    EXPECT_TRUE(list->GetQueue().empty());
}

namespace {

// Five vector columns A to E, each with its own drawing in frames 0 to 8,
// and H holding one drawing from frame 3 to 9; all shown at once.
class RefreshOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigureSheetWindowAsProduct();
        DS_InstallExposureSheetServices();
        std::string description = "scene Order\n";
        for (const char* name : {"A", "B", "C", "D", "E"})
            description += std::string("vector ") + name + ": 1 2 3 4 5 6 7 8 9\n";
        // Three single drawings and then h in seven frames, 3 to 9, one frame longer than the
        // other columns.
        description += "vector H: a b c h h h h h h h\n";
        project = SceneTests::BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Order");
        project->SetCurrentDopeSheet(scene);
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        window = std::make_unique<CDopeSheetView>();
        // Large enough to show all six columns and ten frames together; the order test asserts
        // this before relying on it.
        window->resize(900, 1100);
        window->show();
        QCoreApplication::processEvents();
        logic = window->GetLogic();
        logic->DopeSheetShowBmp(true);
        // Stopped before events are processed, so that no tick takes cells from a queue while a
        // test is examining it.
        logic->GetRefreshTimer()->stop();
        QCoreApplication::processEvents();
        // The order here fixes the meaning of the indices: columns[0] is A and columns[5] is H.
        for (const char* name : {"A", "B", "C", "D", "E", "H"})
            columns.push_back(ColumnOf(name));
    }
    void TearDown() override
    {
        // Same order as in the other fixture: the window first, then the shared iterator, then the
        // project pointer.
        window.reset();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
    }
    int ColumnOf(const char* name) const
    {
        return scene->GetSPCompositionOrder()
            ->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, SceneTests::LevelNamed(*scene, name)->GetLevelId())
            .index;
    }
    // The reverse of ColumnOf: from a visible column back to the level id that the refresh list
    // uses.
    DopeSheetLevelId LevelAt(int column) const
    {
        return scene->GetSPCompositionOrder()
            ->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, column))
            ->GetLevelId();
    }
    // Every cell of every element waits out of date, none queued.
    void AllOutOfDate()
    {
        DS_RefreshThumbSys* list = logic->GetRefreshList();
        list->ClearAll();
        for (int column : columns)
            for (int frame = 0; frame < 10; ++frame)
                list->UpdateGlobal(LevelAt(column), frame, false);
    }
    // The queue as (column, frame) pairs.
    std::vector<std::pair<int, int>> Queue() const
    {
        // Level ids are turned back into columns, so that expectations can be written as plain
        // positions.
        std::vector<std::pair<int, int>> out;
        for (const DS_RefreshThumbSys::ColRow& cell : logic->GetRefreshList()->GetQueue())
            out.emplace_back(scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, cell.level).index,
                             cell.frame);
        return out;
    }
    // A negative top means no selection, and the other three bounds are then ignored. Positions
    // are given frame first, then column.
    void Select(int currentFrame, int currentColumn, int top, int left, int bottom, int right)
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetCurrentPos(currentFrame, AS_COVisIdx(AS_COVisIdx::eGroup3, currentColumn));
        if (top < 0)
            cells.SetEmptySelection();
        else
            cells.SetSelection(AS_COVisIdx::eGroup3, top, left, bottom, right);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<CDopeSheetView> window;
    DS_DopeSheetViewImpl* logic = nullptr;
    std::vector<int> columns; // of A to E and H
};

} // namespace

TEST_F(RefreshOrderTest, the_queue_grows_outwards_from_the_current_cell_within_the_window)
{
    int f1 = 0, c1 = 0, f2 = 0, c2 = 0;
    window->GetGrid()->GetVisibleFrameCellRange(f1, c1, f2, c2);
    ASSERT_EQ(f1, 0);
    ASSERT_GE(f2, 9) << "every exposed frame is shown";
    ASSERT_EQ(c1, 0);
    ASSERT_EQ(c2, 5);
    // Only the five columns of distinct drawings, through an H out of the way.
    ASSERT_EQ(columns[5], 5) << "H is the last column";

    struct Case
    {
        const char* name;
        int frame, column;             // current cell
        int top, left, bottom, right;  // selection; top -1 for none
        std::vector<int> columnOrder;  // among A to E
        std::vector<int> frameOrder;
    };
    // In the first case frames go out by turns, earlier one first: 3, then 2 and 4, 1 and 5, 0 and
    // 6, then 7 and 8 once the top is reached. Columns start the same way with 2, 1, 3 but take 4
    // before 0. A selection limits the queue to its own cells; when the current cell lies outside
    // it, the order starts at the selection's top left, here frame 5 of column 3.
    const Case cases[] = {
        {"outwards from (3, 2)", 3, 2, -1, 0, 0, 0, {2, 1, 3, 4, 0}, {3, 2, 4, 1, 5, 0, 6, 7, 8}},
        {"a one-cell selection", 4, 1, 4, 1, 4, 1, {1}, {4}},
        {"the current cell outside the selection", 0, 0, 5, 3, 7, 4, {3, 4}, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same state, with nothing left in the queue by the case before.
        AllOutOfDate();
        Select(c.frame, c.column, c.top, c.left, c.bottom, c.right);
        logic->UpdateRefreshList(DS_DopeSheetViewImpl::eGridRebuilt, CM_ColorId_t());
        std::vector<std::pair<int, int>> expected;
        // Columns form the outer loop: the frames of one column are all queued before the next
        // column begins.
        for (int column : c.columnOrder)
            for (int frame : c.frameOrder)
                expected.emplace_back(column, frame);
        std::vector<std::pair<int, int>> queue = Queue();
        // H's cells come where its column falls; the test follows A to E.
        queue.erase(std::remove_if(queue.begin(), queue.end(), [](const auto& q) { return q.first == 5; }),
                    queue.end());
        EXPECT_EQ(queue, expected) << c.name;
    }
}

TEST_F(RefreshOrderTest, refreshing_one_cell_of_a_hold_drops_the_whole_hold_from_the_queue)
{
    AllOutOfDate();
    const int h = columns[5];
    // Selecting the whole of H keeps the other columns out of the queue, so the remainder can be
    // compared exactly at the end.
    Select(6, h, 0, h, 9, h);
    logic->UpdateRefreshList(DS_DopeSheetViewImpl::eGridRebuilt, CM_ColorId_t());
    const auto held = [this, h] {
        const auto queue = Queue();
        return std::count_if(queue.begin(), queue.end(),
                             [h](const auto& q) { return q.first == h && q.second >= 3 && q.second <= 9; });
    };
    // Frames 3 to 9 are queued as seven separate cells although they show one drawing.
    ASSERT_EQ(held(), 7);
    logic->UpdateCurrentThumbnail(h, 6, true);
    EXPECT_EQ(held(), 0) << "frames 3 to 9 show the drawing just rendered";
    // Outwards from frame 6 the queue ran 6, 5, 7, 4, 8, 3, 9, 2, 1, 0. Taking out 3 to 9 leaves
    // 2, 1, 0 in the order they already had.
    const std::vector<std::pair<int, int>> rest = {{h, 2}, {h, 1}, {h, 0}};
    EXPECT_EQ(Queue(), rest);
}

TEST_F(RefreshOrderTest, refreshing_everything_ends_when_a_queued_cells_drawing_went_meanwhile)
{
    AllOutOfDate();
    // No selection, so the cells of all shown columns can be queued, A's frame 4 among them.
    Select(0, columns[0], -1, 0, 0, 0);
    logic->UpdateRefreshList(DS_DopeSheetViewImpl::eGridRebuilt, CM_ColorId_t());
    ASSERT_FALSE(logic->GetRefreshList()->GetQueue().empty());
    // A's cell at frame 4 loses its drawing after it was queued.
    SceneTests::DrawingLevelNamed(*scene, "A")->SetCellDrawingId(-1, 4, 1);
    // Works through the queue until it is empty, so a cell that has no drawing any more must still
    // be taken off; if it stayed, the call would not end.
    logic->UpdateAllunSynchronizedThumbnails();
    EXPECT_TRUE(logic->GetRefreshList()->GetQueue().empty());
    EXPECT_TRUE(logic->GetRefreshTimer()->isActive()) << "thumbnails shown: the timer runs again";
    // Stopped again so that no tick arrives while the fixture is being taken down.
    logic->GetRefreshTimer()->stop();
}

TEST_F(SheetWindowTest, a_new_element_is_proposed_the_project_name_made_unique_among_the_scenes_elements)
{
    DS_DopeSheetViewImpl* logic = window->GetLogic();
    struct Case
    {
        const char* project;
        // Chase is free and stays as it is. Walk is an element of this scene, so it gets the
        // number 2. Jump exists just in the other scene and doesn't count as taken.
        const char* proposed;
    } cases[] = {{"Chase", "Chase"}, {"Walk", "Walk 2"}, {"Jump", "Jump"}};
    for (const Case& c : cases) {
        project->Set_AnimationSet_Name(UT_String(c.project));
        EXPECT_EQ(logic->BuildNextLevelName().ToQString(), c.proposed) << c.project << ": only this scene counts";
    }
}
