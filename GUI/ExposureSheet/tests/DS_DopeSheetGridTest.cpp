/*
 * Checks an exposure-sheet grid, its cell items, its header drawing and dragging, and the view
 * logic that ties the grid to a scene. A fixture builds a small project from text, makes its scene
 * current and points the global cell iterator at it; that has to happen before a grid is made or a
 * column is looked up. Tests then drive either a bare grid with synthetic Qt input or the view
 * logic with scene notifications, and read the outcome from the widgets, the iterator or an
 * observer that records events. Configuration, current project and iterator are process-wide, so
 * teardown has to clear them for the next test.
 */
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetGridStyle.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/ExposureSheet/DS_TableHeaderHack.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_UserColorSettingsIntrf.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>
#include <QStyle>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

namespace {

// The product's settings of the grid, without the product's configuration.
void ConfigureAsProduct()
{
    // These tables are static members, so a value written here outlives the test that wrote it.
    // The fixture's TearDown calls Reset on both configurations to undo it.
    auto& gui = UT_Config<GUT_ConfigGUI>::_boolConfigs;
    for (int flag : {3, 12, 17, 22, 24, 25, 26, 28, 66, 67})
        gui[GUT_ConfigGUI::BoolConfig_t(flag)] = false;
    auto& core = UT_Config<UT_ConfigCore>::_boolConfigs;
    core[UT_ConfigCore::eExposureSheetThumbnails] = false;
    core[UT_ConfigCore::eExposureSheetGridLayout] = false;
    core[UT_ConfigCore::eExposureSheetGridDrop] = false;
    auto& ints = UT_Config<UT_ConfigCore>::_intConfigs;
    // This margin is behind the row counts expected further down: a scene of 5 frames gives 105
    // rows, one of 41 frames gives 141.
    ints[UT_ConfigCore::eEmptyFramesAfterLast] = 100;
    ints[UT_ConfigCore::eMaxSceneFrames] = 100000;
    ints[UT_ConfigCore::eColumnWidth] = 100;
    ints[UT_ConfigCore::eGridCellPictureSize] = 60;
}

// Keeps a copy of each update in the order of arrival, so a test can check order and fields as
// well as counts after the sender has returned. A test that looks at a second action clears the
// list first or expects a running total.
struct EventSpy : DS_LumwickGridObserverInterface
{
    std::vector<DS_LumwickGridUpdateData> seen;
    void OnUpdateLumwickGrid(const DS_LumwickGridUpdateData& data) override { seen.push_back(data); }
    int Count(int kind) const
    {
        return int(std::count_if(seen.begin(), seen.end(), [kind](const auto& d) { return d.kind == kind; }));
    }
};

// One entry per frame, counted from 0. A repeated letter holds the drawing and an underscore
// leaves the cell empty, so Walk has A on frames 0 and 1, B on 2, nothing on 3 and C on 4. Many
// expected texts, hold starts and row counts below depend on this layout.
constexpr const char* kScene = R"(
scene Main
vector Walk: A A B _ C
image Back: X
vector Run: R R R
)";

// Gives a test a current scene with three columns. The project is owned here, while the scene
// pointer and the globals only borrow from it.
class ExposureGridFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigureAsProduct();
        DS_InstallExposureSheetServices();
        project = SceneTests::BuildProject(kScene);
        // A raw pointer to a project that the fixture owns, so it must be cleared before the
        // project is destroyed.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        // Visible levels are worked out before the iterator receives the same composition order,
        // and before Column asks that order for visible indices.
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
    }
    void TearDown() override
    {
        // TearDown runs while the fixture's members still exist, so the iterator lets go of the
        // scene before the project that holds it is freed.
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
    }
    // The exposure-sheet index of a level.
    int Column(const char* name) const
    {
        // Goes from name to level, to level id, to visible index. That index is the grid column
        // and can differ from the composition index, which also counts levels without a column,
        // such as a peg. The level found is dereferenced at once, so the name must exist in the
        // current scene.
        return scene->GetSPCompositionOrder()
            ->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, SceneTests::LevelNamed(*scene, name)->GetLevelId())
            .index;
    }
    AS_DrawingLevelObj* Drawings(const char* name) const { return SceneTests::DrawingLevelNamed(*scene, name); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
};

} // namespace

// Needs neither a widget nor a scene: the observable is used alone. Two observers are added and
// the second is passed as the one to leave out, so one run shows both who is notified and what is
// sent.
TEST(DS_LumwickGridObservable, each_sender_fills_exactly_its_kinds_fields_and_skips_the_excluded_observer)
{
    DS_LumwickGridObservable grid;
    EventSpy spy;
    EventSpy excluded;
    grid.AddObserver(&spy);
    grid.AddObserver(&excluded);
    // The column and the target get different indices, and the calls use different numbers, so a
    // value stored in the wrong field shows up in the table below.
    const AS_COVisIdx column(AS_COVisIdx::eGroup3, 4);
    const AS_COVisIdx target(AS_COVisIdx::eGroup3, 6);
    DD_DropMode mode;
    mode.SetWriteMode(2);
    grid.LWGGridReOrder(&excluded, 3, 7);
    grid.LWGSelectionChange(&excluded);
    grid.LWGRenameCell(&excluded, UT_String("B2"), true);
    grid.LWGRefreshList(&excluded);
    grid.LWLevelVisible(&excluded, 5);
    grid.LWListReOrder(&excluded, 1, 2);
    grid.LWLevelHide(&excluded, 8);
    grid.LWStartDrag(&excluded);
    grid.LWDropDrag(&excluded, nullptr, mode, true, false, target, 12);
    grid.LWGUpdateDragExposure(&excluded, column, 3, column, 9);
    grid.LWGChangeColumnSize(&excluded, column, 55);
    grid.LWScrollToLevel(&excluded, 2);
    grid.LWGImportSound(&excluded, UT_String("Boom"));
    EXPECT_TRUE(excluded.seen.empty());
    // This has to stop the test on failure, because the loop below indexes the recorded events by
    // table row. The thirteen calls and the thirteen rows are in the same order.
    ASSERT_EQ(spy.seen.size(), 13u);

    // Expected field values for one sender. A -1, an empty text or false stands for a field which
    // that sender leaves at its initial value, so stray writes are caught too.
    struct Row
    {
        const char* name;
        int kind;
        int first, second;
        const char* text;
        int startIndex, startFrame, targetIndex;
        long targetFrame;
        bool insertElements, renameExposure;
    };
    // Fields are shared between kinds. A column resize puts the column, 4, in the target index and
    // the new width, 55, in targetFrame, while showing or hiding a level writes its one index to
    // both first and second.
    const Row rows[] = {
        {"reorder", 0, 3, 7, "", -1, -1, -1, -1, false, false},
        {"selection", 1, -1, -1, "", -1, -1, -1, -1, false, false},
        {"rename", 2, -1, -1, "B2", -1, -1, -1, -1, false, true},
        {"refresh", 3, -1, -1, "", -1, -1, -1, -1, false, false},
        {"visible", 4, 5, 5, "", -1, -1, -1, -1, false, false},
        {"list reorder", 5, 1, 2, "", -1, -1, -1, -1, false, false},
        {"hide", 6, 8, 8, "", -1, -1, -1, -1, false, false},
        {"start drag", 8, -1, -1, "", -1, -1, -1, -1, false, false},
        {"drop", 9, -1, -1, "", -1, -1, 6, 12, true, false},
        {"drag exposure", 10, -1, -1, "", 4, 3, 4, 9, false, false},
        {"column size", 11, -1, -1, "", -1, -1, 4, 55, false, false},
        {"scroll to", 12, 2, 2, "", -1, -1, -1, -1, false, false},
        {"import sound", 13, -1, -1, "Boom", -1, -1, -1, -1, false, false},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const DS_LumwickGridUpdateData& data = spy.seen[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(data.kind, row.kind);
        EXPECT_EQ(data.firstIndex, row.first);
        EXPECT_EQ(data.secondIndex, row.second);
        EXPECT_EQ(data.name.ToQString(), QString::fromLatin1(row.text));
        EXPECT_EQ(data.startPos.index, row.startIndex);
        EXPECT_EQ(data.startFrame, row.startFrame);
        EXPECT_EQ(data.target.index, row.targetIndex);
        EXPECT_EQ(data.targetFrame, row.targetFrame);
        EXPECT_EQ(data.insertElements, row.insertElements);
        EXPECT_EQ(data.renameExposure, row.renameExposure);
        // The drop, kind 9, carries the write mode 2 set above. The other rows must hold the mode
        // of a default-made DD_DropMode, which shows that no other sender passes one on.
        EXPECT_EQ(data.dropMode.GetWriteMode(), row.kind == 9 ? 2 : DD_DropMode().GetWriteMode());
        EXPECT_NE(data.kind, int(DS_LumwickGridUpdateData::eFocusGrid));
    }
}

// The constructor takes frames first and elements second; with frames as rows, 101 and 3 become
// the row and column counts.
TEST_F(ExposureGridFixture, the_product_grid_shows_frames_as_rows_with_its_fixed_row_heights_and_column_floor)
{
    DS_DopeSheetGrid grid(101, 3, nullptr, nullptr, "grid");
    grid.resize(400, 300);
    grid.show();
    EXPECT_TRUE(grid.IsFramesAsRows());
    EXPECT_EQ(grid.numRows(), 101);
    EXPECT_EQ(grid.numCols(), 3);
    // A line of the names high, 20 pixels at the least.
    EXPECT_GE(grid.horizontalHeader()->height(), std::max(20, grid.horizontalHeader()->fontMetrics().height()));
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(grid.showGrid());
    EXPECT_NE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.rowHeight(0), 20);
    EXPECT_EQ(grid.RowHeight(7), 20);

    // A row dragged to another height springs back.
    grid.verticalHeader()->resizeSection(4, 55);
    EXPECT_EQ(grid.rowHeight(4), 20);

    // A column narrowed below 40 becomes 40; no width below 40 reaches the logic.
    EventSpy spy;
    grid.AddObserver(&spy);
    grid.setColumnWidth(1, 25);
    EXPECT_EQ(grid.columnWidth(1), 40);
    for (const DS_LumwickGridUpdateData& data : spy.seen) {
        if (data.kind == DS_LumwickGridUpdateData::eChangeColumnSize) {
            EXPECT_GE(data.targetFrame, 40);
        }
    }
    // Without this count the loop above would also pass if no size event had been sent at all.
    EXPECT_GE(spy.Count(DS_LumwickGridUpdateData::eChangeColumnSize), 1);
}

// Covers two range queries that have no direct answer: the visible range when the table ends above
// the bottom of the window, and the cell range when nothing is selected.
TEST_F(ExposureGridFixture, ranges_read_the_last_row_of_a_short_table_and_the_current_cell_without_a_selection)
{
    // Five rows of 20 pixels take 100 of the 600 pixels of height, so the bottom of the viewport
    // lies below the last row. The query must then answer with row 4 and not with "no row".
    DS_DopeSheetGrid grid(5, 2, nullptr, nullptr, "grid");
    grid.resize(400, 600);
    grid.show();
    // Lets the pending show and layout events run, so that the visible range is computed from the
    // final sizes.
    QCoreApplication::processEvents();
    int top = 0, left = 0, bottom = 0, right = 0;
    grid.GetVisibleCellRange(top, left, bottom, right);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 4);
    EXPECT_EQ(right, 1);

    grid.setCurrentCell(3, 1);
    // Clearing the selection leaves the current cell in place, and the range then shrinks to that
    // one cell: row 3, column 1, as both start and end.
    grid.clearSelection();
    int firstFrame = 0, firstElement = 0, lastFrame = 0, lastElement = 0;
    grid.GetCellRange(firstFrame, firstElement, lastFrame, lastElement);
    EXPECT_EQ(std::vector<int>({firstFrame, firstElement, lastFrame, lastElement}), std::vector<int>({3, 1, 3, 1}));
    // Selects rows 1 and 2, yet the range read back ends at row 3, the row of the cell made
    // current above. The columns come back as selected, 0 to 1.
    grid.selectCells(1, 0, 2, 1);
    grid.GetCellRange(firstFrame, firstElement, lastFrame, lastElement);
    EXPECT_EQ(std::vector<int>({firstFrame, firstElement, lastFrame, lastElement}), std::vector<int>({1, 0, 3, 1}));
}

TEST_F(ExposureGridFixture, keys_other_than_moves_and_f2_never_start_an_edit)
{
    DS_DopeSheetGrid grid(10, 3, nullptr, nullptr, "grid");
    grid.resize(400, 300);
    grid.show();
    grid.setFocus();
    grid.setCurrentCell(0, Column("Walk"));
    // A plain letter would open an editor under Qt's "any key" edit trigger, so this shows that
    // typing alone leaves the cell as it is. Down then moves the current row from 0 to 1, and F2
    // opens the editor there.
    QTest::keyClick(&grid, Qt::Key_Q);
    EXPECT_FALSE(grid.IsEditing());
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_TRUE(grid.IsEditing());
}

// Moving on from an editor is two steps, a commit that raises a rename event and the opening of an
// editor in the next row. The first and last rows of this three-row table show the commit
// happening without the second step.
TEST_F(ExposureGridFixture, the_editor_moves_with_return_and_up_and_stops_at_the_table_ends)
{
    DS_DopeSheetGrid grid(3, 3, nullptr, nullptr, "grid");
    grid.resize(400, 300);
    grid.show();
    EventSpy spy;
    grid.AddObserver(&spy);
    const int column = Column("Walk");
    // Opens the editor the way a user does and returns it, or null if the cell holds no line edit.
    // Focus is set each time because closing an earlier editor can move it.
    auto open = [&](int row) {
        grid.setFocus();
        grid.setCurrentCell(row, column);
        QTest::keyClick(&grid, Qt::Key_F2);
        return qobject_cast<QLineEdit*>(grid.cellWidget(row, column));
    };
    QLineEdit* editor = open(1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Up);
    // No text was typed, so a commit raises the rename event even when the name stays the same.
    // The later totals of 2 and 3 rely on that.
    EXPECT_EQ(spy.Count(DS_LumwickGridUpdateData::eRenameCell), 1);
    EXPECT_NE(grid.cellWidget(0, column), nullptr);
    // At the first row Up commits and opens nothing.
    QTest::keyClick(grid.cellWidget(0, column), Qt::Key_Up);
    EXPECT_EQ(spy.Count(DS_LumwickGridUpdateData::eRenameCell), 2);
    EXPECT_FALSE(grid.IsEditing());
    // At the last row Return commits and opens nothing.
    editor = open(2);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(spy.Count(DS_LumwickGridUpdateData::eRenameCell), 3);
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(ExposureGridFixture, dragging_the_end_of_a_hold_raises_one_exposure_event_with_the_hold_start)
{
    DS_DopeSheetGrid grid(20, 3, nullptr, nullptr, "grid");
    grid.resize(400, 500);
    grid.show();
    QCoreApplication::processEvents();
    EventSpy spy;
    grid.AddObserver(&spy);
    const int column = Column("Walk");
    // Walk: A A B _ C; the hold of A ends at frame 1.
    const QRect last = grid.cellGeometry(1, column);
    // The drag zone is a thin strip at the lower edge of a hold's last cell. With rows of 20
    // pixels, cell 1 covers y 20 to 39: y 38 is inside the strip, and y 34 is already outside it.
    // The lower edge of frame 0 does not count, because the hold goes on into frame 1.
    const QPoint zone(last.center().x(), last.bottom() - 1);
    EXPECT_TRUE(grid.GetItem()->IsDragExposureZone(zone, 1, column));
    EXPECT_FALSE(grid.GetItem()->IsDragExposureZone(QPoint(zone.x(), last.bottom() - 5), 1, column));
    EXPECT_FALSE(grid.GetItem()->IsDragExposureZone(QPoint(zone.x(), grid.cellGeometry(0, column).bottom()), 0, column));
    // The press lands on frame 1, but the hold it belongs to starts at frame 0. That start is what
    // the event reports.
    EXPECT_EQ(grid.GetItem()->GetStartOfGroup(1, column), 0);

    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, zone);
    ASSERT_TRUE(grid.IsDragExposureActive());
    // Built by hand so that the move carries the left button as held down, which is what marks it
    // as part of a drag. Its position is the centre of row 4.
    QMouseEvent move(QEvent::MouseMove, grid.cellGeometry(4, column).center(), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.cellGeometry(4, column).center());
    ASSERT_EQ(spy.Count(DS_LumwickGridUpdateData::eUpdateDragExposure), 1);
    const auto event = std::find_if(spy.seen.begin(), spy.seen.end(), [](const auto& d) {
        return d.kind == DS_LumwickGridUpdateData::eUpdateDragExposure;
    });
    // The start is the beginning of the hold, 0, not the pressed row, 1. The target is the row
    // under the pointer at release.
    EXPECT_EQ(event->startFrame, 0);
    EXPECT_EQ(event->targetFrame, 4);
    EXPECT_EQ(event->startPos.index, column);

    // Released on the press row: nothing.
    spy.seen.clear();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, zone);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, zone);
    EXPECT_EQ(spy.Count(DS_LumwickGridUpdateData::eUpdateDragExposure), 0);
}

TEST_F(ExposureGridFixture, cell_texts_show_names_holds_and_refuse_names_that_do_not_fit)
{
    DS_DopeSheetGrid grid(10, 3, nullptr, nullptr, "grid");
    DS_DopeSheetGridItem* item = grid.GetItem();
    AS_DrawingLevelObj* walk = Drawings("Walk");
    ASSERT_NE(walk, nullptr);
    struct Row
    {
        const char* name;
        bool levelName;
        bool bar;
        int frame;
        const char* text;
    };
    // With level names on, the text is level name, hyphen, drawing name. A held frame turns into a
    // bar only while the bar switch is on, an empty cell stays empty, and without level names just
    // the drawing name is left.
    const Row rows[] = {
        {"first of a hold", true, true, 0, "Walk-A"},
        {"held", true, true, 1, "|"},
        {"held, bar off", true, false, 1, "Walk-A"},
        {"new drawing", true, true, 2, "Walk-B"},
        {"empty cell", true, true, 3, ""},
        {"without the element's name", false, true, 4, "C"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        grid.SetShowLevelName(row.levelName);
        grid.SetShowTimingAsBar(row.bar);
        EXPECT_EQ(item->GetDrawingText(walk, row.frame).ToQString(), QString::fromLatin1(row.text));
    }
    grid.SetShowLevelName(true);
    // Frame 1 is displayed as a bar, but its editor must start with the plain drawing name,
    // without bar or level prefix; otherwise committing it would rename the drawing to the display
    // text.
    EXPECT_EQ(item->GetEditableDrawingText(walk, 1).ToQString(), "A");

    // Name and suffix of 198 characters fit; of 199 they do not.
    walk->SetLevelName(UT_String(QString(197, QLatin1Char('w'))));
    EXPECT_EQ(item->GetDrawingText(walk, 0).ToQString().size(), 199);
    walk->SetLevelName(UT_String(QString(198, QLatin1Char('w'))));
    EXPECT_EQ(item->GetDrawingText(walk, 0).ToQString(), "Name Too Long.\n[E1061]");

    // Codes 1 to 7 map to A to G, for example 3 to 'A' + 2 = 'C'. The loop also runs one step past
    // each end, where 0 and 8 both give X.
    for (int code = 0; code <= 8; ++code)
        EXPECT_EQ(DS_DopeSheetGridItem::MouthLetter(code), code >= 1 && code <= 7 ? char('A' + code - 1) : 'X')
            << code;
    EXPECT_EQ(DS_DopeSheetGridItem::RowColor(0), QColor(255, 255, 255));
    EXPECT_EQ(DS_DopeSheetGridItem::RowColor(3), QColor(237, 243, 254));
}

TEST_F(ExposureGridFixture, name_editors_refuse_slashes_and_colons)
{
    DS_DopeSheetGrid grid(10, 3, nullptr, nullptr, "grid");
    QWidget parent;
    // Called for its effect, since the result is not used: createEditor below takes no cell, so
    // the item has to be set to this cell beforehand. The "A" expected in the editor is Walk's
    // drawing at frame 0.
    grid.item(0, Column("Walk"));
    // The editor is owned here as well as being given a parent widget. It is declared after the
    // parent and so destroyed first, and a destroyed QWidget leaves its parent's child list, so it
    // is not deleted twice.
    std::unique_ptr<QWidget> widget(grid.GetItem()->createEditor(&parent));
    auto* editor = qobject_cast<QLineEdit*>(widget.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "A");
    editor->clear();
    // Sent as single key presses, because setting the text in code would bypass a check on input.
    // The two refused characters are dropped one by one and the letters around them are kept.
    QTest::keyClicks(editor, QStringLiteral("a/b:c"));
    EXPECT_EQ(editor->text(), "abc");
}

TEST_F(ExposureGridFixture, the_element_label_sits_between_the_icon_areas_and_pages_have_no_kind_icon)
{
    DS_DopeSheetGrid grid(10, 3, nullptr, nullptr, "grid");
    DS_DopeSheetGridHeaderStyle* style = grid.GetElementHeaderStyle();
    ASSERT_NE(style, nullptr);
    // Labels are looked up by column without a style object. A column past the last element, such
    // as 17, yields an empty label, so a header that for a moment has more sections than the scene
    // has elements can still be painted.
    EXPECT_EQ(DS_DopeSheetGridHeaderStyle::LabelText(Column("Run")), "Run");
    EXPECT_EQ(DS_DopeSheetGridHeaderStyle::LabelText(17), "");
    // The label keeps 2 pixels clear of both icon areas. This section runs from x 100 to 199, as
    // QRect counts its right edge inside, so a kind icon 16 pixels wide would put the label's left
    // edge at 118.
    const QRect section(100, 0, 100, 20);
    const QRect text = style->LabelTextRect(section);
    EXPECT_EQ(text.left(), section.left() + style->GetKindPixmap(eVectorDrawingLevel).width() + 2);
    EXPECT_EQ(text.right(), section.right() - style->GetAnnotationIconWidth() - 2);
    EXPECT_TRUE(style->GetPixmap(ePageLevel, false, QStringLiteral("Story")).isNull());
    EXPECT_TRUE(style->GetLevelPixmapByLevelName(QStringLiteral("Walk")).isNull());
    // The frame header keeps the application's look.
    EXPECT_EQ(grid.verticalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin),
              QApplication::style()->pixelMetric(QStyle::PM_HeaderMargin));
}

// The grid is not resized by hand here: the logic derives its size from the scene when the view is
// created, and later from the notifications handed to it.
TEST_F(ExposureGridFixture, the_logic_sizes_the_grid_from_the_scene_and_follows_element_removals)
{
    DS_DopeSheetViewImpl logic;
    logic.CreateDopeSheetView();
    DS_DopeSheetGrid* grid = logic.GetGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->numCols(), 3);
    // Walk's last exposed frame is 4: five frames and the margin of 100.
    EXPECT_EQ(grid->numRows(), 105);

    // Kind 6 changes nothing.
    AS_DopeSheetUpdateData ignored;
    ignored.subject = AS_DopeSheetUpdateData::eLevelSubject;
    ignored.kind = AS_DopeSheetUpdateData::eCurrentSceneChanging;
    // Three ids are filled in on purpose. If this kind were handled like a removal, all three
    // columns would disappear.
    ignored.levelIds = {1, 2, 3};
    logic.OnUpdateDopeSheetObj(ignored);
    EXPECT_EQ(grid->numCols(), 3);

    // Three elements going at once drop three columns; more leave none.
    EventSpy spy;
    grid->AddObserver(&spy);
    AS_DopeSheetUpdateData removing;
    removing.subject = AS_DopeSheetUpdateData::eLevelSubject;
    removing.kind = AS_DopeSheetUpdateData::eLevelsRemoving;
    removing.scene = scene;
    // The scene itself still has its three elements, so the new column count follows from the ids
    // in the notification: 3 - 2 = 1. The next one lists three ids with one column left and must
    // stop at 0 instead of going negative.
    removing.levelIds = {1, 2};
    logic.OnUpdateDopeSheetObj(removing);
    EXPECT_EQ(grid->numCols(), 1);
    removing.levelIds = {1, 2, 3};
    logic.OnUpdateDopeSheetObj(removing);
    EXPECT_EQ(grid->numCols(), 0);
    // Dropping columns can move Qt's current cell, but that must not be sent out as if the user
    // had selected something.
    EXPECT_EQ(spy.Count(DS_LumwickGridUpdateData::eSelectionChange), 0);
    logic.UnRegister();
}

TEST_F(ExposureGridFixture, cell_tooltips_show_the_note_of_the_cell_under_the_pointer_also_when_scrolled)
{
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::BoolConfig_t(20)] = true;
    Drawings("Run")->SetCellAnnotation(1, UT_String("run starts"));
    // Frame 60 lies far beyond Run's last drawing at frame 2, so a note does not depend on a
    // drawing in its cell. It is also far enough down to need scrolling.
    Drawings("Run")->SetCellAnnotation(60, UT_String("far down"));
    DS_DopeSheetGrid grid(105, 3, nullptr, nullptr, "grid");
    grid.resize(400, 300);
    grid.show();
    QCoreApplication::processEvents();
    const int column = Column("Run");
    // Sends a tooltip request for the centre of a cell and returns the text on screen, or an empty
    // string when no tip is visible.
    const auto tipAt = [&grid](int row, int col) {
        // Cell geometry is in contents coordinates, while the event needs viewport coordinates.
        // With 20-pixel rows, row 60 is centred near y 1210; scrolled by 1000, it has to be asked
        // for at y 210.
        const QPoint at = grid.cellGeometry(row, col).center() - QPoint(grid.contentsX(), grid.contentsY());
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Qt may take a tip down after a short delay instead of at once, so its disappearance is
    // waited for, up to two seconds.
    const auto tipGoes = [] { return QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000); };
    EXPECT_EQ(tipAt(1, column), "run starts");
    tipAt(2, column);
    EXPECT_TRUE(tipGoes()) << "a cell without a note shows none";
    EXPECT_EQ(tipAt(1, column), "run starts");
    tipAt(1, Column("Walk"));
    EXPECT_TRUE(tipGoes());
    grid.ensureCellVisible(60, column);
    // Guards the last check: with no scrolling, contents and viewport coordinates would be equal
    // and the conversion would go untested.
    ASSERT_GT(grid.contentsY(), 0);
    EXPECT_EQ(tipAt(60, column), "far down");
    // The tip is shared by the whole application and would otherwise still be on screen when the
    // next test starts.
    QToolTip::hideText();
}

namespace {

// Arm and Leg under the peg Move (not a column), Free at the top level:
// visible columns Arm, Leg, Free; composition indices Move 0, Arm 1, Leg 2,
// Free 3.
class PegTreeGridTest : public ExposureGridFixture
{
protected:
    void SetUp() override
    {
        // The base scene is set up first and then replaced as the current one by the tree. Both
        // projects stay alive during the test, and Column and Drawings follow the scene pointer,
        // so they answer for the tree.
        ExposureGridFixture::SetUp();
        tree = SceneTests::BuildProject("scene Tree\npeg Move: rot 0=0\nvector Arm < Move: A\n"
                                        "vector Leg < Move: L\nvector Free: F\n");
        CAnimationSetObj::s_pAS = tree.get();
        scene = SceneTests::SceneNamed(*tree, "Tree");
        tree->SetCurrentDopeSheet(scene);
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene,
                                                                              scene->GetSPCompositionOrder());
    }
    void TearDown() override
    {
        // The iterator and the current-project pointer are cleared first, the latter by the base
        // class. Only then is the tree freed, so neither global is left pointing into it.
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        ExposureGridFixture::TearDown();
        tree.reset();
    }
    std::unique_ptr<CAnimationSetObj> tree;
};

// Sends to the header's viewport, since a QHeaderView is a scroll area and handles mouse input
// there. The x is in viewport coordinates, and the last argument gives the buttons still held,
// which is none for a release.
void SendHeaderMouse(QHeaderView* header, QEvent::Type type, int x, Qt::MouseButtons buttons)
{
    const QPoint at(x, header->viewport()->height() / 2);
    QMouseEvent event(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &event);
}

} // namespace

// A visible column and a drop line are turned into composition indices. A child has to stay among
// the children of its peg, and a top-level element must not land between them; a refused move
// comes back with -1 as its target.
TEST_F(PegTreeGridTest, column_moves_stay_inside_their_parents_range)
{
    ASSERT_EQ(scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3), 3);
    ASSERT_EQ(Column("Arm"), 0);
    ASSERT_EQ(Column("Free"), 2);
    DS_DopeSheetGrid grid(10, 3, nullptr, nullptr, "grid");
    struct Case
    {
        const char* name;
        int from, line; // visible column, header line (0 before the first)
        int absoluteFrom, absoluteTo;
    };
    const Case cases[] = {
        {"a child past its sibling", 0, 2, 1, 2},
        {"a child before its sibling", 1, 0, 2, 1},
        {"a child out past the top-level element", 0, 3, 1, -1},
        {"a child out from the end", 1, 3, 2, -1},
        {"the top-level element before the peg", 2, 0, 3, 0},
        {"the top-level element between the children", 2, 1, 3, -1},
    };
    for (const Case& c : cases) {
        // The conversion writes its results into both arguments, so it works on copies and the
        // table stays as it is.
        int from = c.from;
        int to = c.line;
        grid.GetAbsoluteColumnIndexForMove(from, to);
        EXPECT_EQ(from, c.absoluteFrom) << c.name;
        EXPECT_EQ(to, c.absoluteTo) << c.name;
    }
}

TEST_F(PegTreeGridTest, dragging_a_header_section_marks_refused_moves_and_reorders_only_allowed_ones)
{
    DS_DopeSheetGrid grid(10, 3, nullptr, nullptr, "grid");
    grid.resize(500, 200);
    grid.show();
    QCoreApplication::processEvents();
    EventSpy spy;
    grid.AddObserver(&spy);
    QHeaderView* header = grid.horizontalHeader();
    DS_TableHeaderHack* hack = grid.GetHeaderHack();
    ASSERT_NE(hack, nullptr);
    // Takes a visual position and goes through the logical index, because sectionViewportPosition
    // expects a logical one and the two differ once sections have moved.
    const auto left = [header](int visual) { return header->sectionViewportPosition(header->logicalIndex(visual)); };
    const int width = header->sectionSize(0);
    auto* overlay = header->viewport()->findChild<QWidget*>(QStringLiteral("DS_TableHeaderMark"));
    ASSERT_NE(overlay, nullptr);

    // Arm pressed and moved a little: its own place, Qt's own indicator.
    const int arm = left(0) + width / 2;
    SendHeaderMouse(header, QEvent::MouseButtonPress, arm, Qt::LeftButton);
    // Twenty pixels is more than Qt's default start-drag distance of 10, so the header treats this
    // as a section move and not as a click, while the pointer stays near Arm's own place.
    SendHeaderMouse(header, QEvent::MouseMove, arm + 20, Qt::LeftButton);
    EXPECT_EQ(hack->GetMark(), DS_TableHeaderHack::eOwnPlace);
    EXPECT_FALSE(overlay->isVisible());

    // Past Free, out of Move's range: refused, the red box on the end line.
    SendHeaderMouse(header, QEvent::MouseMove, left(2) + width - 2, Qt::LeftButton);
    EXPECT_EQ(hack->GetTargetLine(), 3);
    EXPECT_EQ(hack->GetMark(), DS_TableHeaderHack::eRefused);
    EXPECT_TRUE(overlay->isVisible());
    const QRect box = hack->GetRefusalRect();
    const int endLine = left(2) + width;
    // A tolerance of one pixel, since the centre of a QRect is rounded to whole pixels and a box
    // of even width has no exact middle.
    EXPECT_LE(std::abs(box.center().x() - endLine), 1) << "centred on the end line";
    EXPECT_EQ(box.width(), header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header));
    EXPECT_EQ(box.top(), 2);
    EXPECT_EQ(box.bottom(), header->viewport()->height() - 4);
    const QImage shot = overlay->grab().toImage();
    EXPECT_EQ(shot.pixelColor(box.topLeft()), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(box.topLeft() + QPoint(1, 1)), QColor(Qt::red)) << "doubled edge and diagonal";
    EXPECT_EQ(shot.pixelColor(box.bottomRight() - QPoint(1, 1)), QColor(Qt::red));

    // Released there: the header moves nothing and no reorder is raised.
    SendHeaderMouse(header, QEvent::MouseButtonRelease, left(2) + width - 2, Qt::NoButton);
    EXPECT_EQ(hack->GetMark(), DS_TableHeaderHack::eNoMove);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(spy.Count(DS_LumwickGridUpdateData::eGridReOrder), 0);
    // Visual position 0 still shows logical section 0, so Qt's own move has been undone or
    // prevented as well.
    EXPECT_EQ(header->logicalIndex(0), 0);

    // Past Leg, inside Move's range: allowed, one reorder Arm 1 -> 2.
    SendHeaderMouse(header, QEvent::MouseButtonPress, arm, Qt::LeftButton);
    SendHeaderMouse(header, QEvent::MouseMove, arm + 20, Qt::LeftButton);
    SendHeaderMouse(header, QEvent::MouseMove, left(1) + width - 2, Qt::LeftButton);
    EXPECT_EQ(hack->GetTargetLine(), 2);
    EXPECT_EQ(hack->GetMark(), DS_TableHeaderHack::eAllowed);
    EXPECT_FALSE(overlay->isVisible());
    SendHeaderMouse(header, QEvent::MouseButtonRelease, left(1) + width - 2, Qt::NoButton);
    ASSERT_EQ(spy.Count(DS_LumwickGridUpdateData::eGridReOrder), 1);
    const auto reorder = std::find_if(spy.seen.begin(), spy.seen.end(),
                                      [](const auto& d) { return d.kind == DS_LumwickGridUpdateData::eGridReOrder; });
    // The event carries composition indices. Arm is visible column 0 but index 1, because the peg
    // comes before it, and the target is Leg's index, 2.
    EXPECT_EQ(reorder->firstIndex, 1);
    EXPECT_EQ(reorder->secondIndex, 2);
    EXPECT_EQ(header->logicalIndex(0), 0) << "the scene reorders; the header moves back";
    // The spy is declared after the grid and is destroyed before it, so it is taken off the list
    // while it still exists.
    grid.RemoveObserver(&spy);
}

TEST_F(ExposureGridFixture, the_current_cell_shows_the_standard_focus_only_with_gui_flag_8)
{
    DS_DopeSheetGrid grid(10, 3, nullptr, nullptr, "grid");
    grid.resize(400, 300);
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    grid.setCurrentCell(2, Column("Walk"));
    QCoreApplication::processEvents();
    const QRect cell = grid.cellGeometry(2, Column("Walk"));
    const QRect other = grid.cellGeometry(5, Column("Run"));
    // Switches the flag and repaints the same grid, so the two pictures can differ only by what
    // the flag controls.
    auto shot = [&grid](bool focusFlag) {
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::BoolConfig_t(8)] = focusFlag;
        grid.updateContents();
        return grid.viewport()->grab().toImage();
    };
    // The focus rectangle depends on the grid really having keyboard focus, which some platforms
    // do not grant to a test window. Both pictures would then be equal for the wrong reason.
    if (!grid.hasFocus())
        GTEST_SKIP() << "the platform gives the grid no focus";
    const QImage without = shot(false);
    const QImage with = shot(true);
    EXPECT_NE(with.copy(cell), without.copy(cell)) << "the focus rectangle over the current cell";
    // A cell away from the current one must look the same in both pictures, which rules out a flag
    // that repaints the whole grid differently.
    EXPECT_EQ(with.copy(other), without.copy(other));
}

TEST_F(ExposureGridFixture, the_frame_rows_keep_a_margin_of_a_hundred_only_grow_and_follow_the_current_frame)
{
    AS_DrawingLevelObj* walk = Drawings("Walk");
    // Fills 36 cells from frame 5, so the last one is 5 + 36 - 1 = 40. Frames 0 to 40 are 41 rows,
    // and with the margin of 100 the grid gets 141.
    walk->SetCellDrawingId(walk->GetDrawing(0u)->GetDrawingId(), 5, 36); // exposed up to frame 40
    DS_DopeSheetViewImpl logic;
    logic.CreateDopeSheetView();
    DS_DopeSheetGrid* grid = logic.GetGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->numRows(), 141) << "a scene ending at frame 40";

    AS_DopeSheetUpdateData timing;
    timing.subject = AS_DopeSheetUpdateData::eTimingSubject;
    timing.kind = AS_DopeSheetUpdateData::eCellsRemoved;
    timing.scene = scene;
    // The drawing id -1 empties the same 36 cells, so the scene ends at frame 4 again. Computed
    // anew the grid would have 105 rows; it keeps 141 because rows are added but not taken away.
    walk->SetCellDrawingId(-1, 5, 36);
    logic.OnUpdateDopeSheetObj(timing);
    EXPECT_EQ(grid->numRows(), 141) << "removed exposures leave the rows";

    EventSpy spy;
    grid->AddObserver(&spy);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Rows count from 0, so 140 is the last of 141 rows and needs no growth, while 141 is the
    // first frame beyond them. The position is set first and announced by a separate call, and the
    // logic reacts to the announcement.
    cells.SetCurrentPos(140, AS_COVisIdx(AS_COVisIdx::eGroup3, Column("Walk")));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    EXPECT_EQ(grid->numRows(), 141) << "the last row is still a row";
    cells.SetCurrentPos(141, AS_COVisIdx(AS_COVisIdx::eGroup3, Column("Walk")));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    EXPECT_EQ(grid->numRows(), 241) << "a current frame past the rows adds a hundred";
    EXPECT_EQ(spy.Count(DS_LumwickGridUpdateData::eSelectionChange), 0);
    grid->RemoveObserver(&spy);
    logic.UnRegister();
}

TEST_F(ExposureGridFixture, auto_scroll_near_the_top_of_the_cells_moves_up_a_row_a_step_and_stops_at_row_0)
{
    DS_DopeSheetGrid grid(100, 3, nullptr, nullptr, "grid");
    grid.resize(400, 300);
    grid.show();
    QCoreApplication::processEvents();
    // Puts row 3 at the top, which leaves three steps before the scroll reaches the start.
    grid.setContentsPos(0, grid.rowPos(3));
    const int header = grid.horizontalHeader()->height();
    // Five pixels below the column header and 50 to the right of the frame header: over the cells,
    // but close enough to their upper edge to make the grid scroll up.
    QCursor::setPos(grid.mapToGlobal(QPoint(grid.verticalHeader()->width() + 50, header + 5)));
    if (grid.mapFromGlobal(QCursor::pos()).y() != header + 5)
        GTEST_SKIP() << "the platform does not move the pointer";
    std::vector<int> tops;
    for (int step = 0; step < 5; ++step) {
        // Every call performs one step at once, so the test does not wait for a timer. From row 3
        // the top goes to 2, 1 and 0, and the two further calls show that it stays at 0.
        grid.StartAutoScroll();
        int top = 0, left = 0, bottom = 0, right = 0;
        grid.GetVisibleCellRange(top, left, bottom, right);
        tops.push_back(top);
    }
    grid.StopAutoScroll();
    EXPECT_EQ(tops, std::vector<int>({2, 1, 0, 0, 0}));
    EXPECT_EQ(grid.contentsY(), 0);
}

TEST_F(ExposureGridFixture, outside_the_cells_the_grid_paints_only_when_its_background_is_not_transparent)
{
    DS_DopeSheetGrid grid(3, 2, nullptr, nullptr, "grid");
    QPalette palette = grid.palette();
    // A colour that neither the cells nor an ordinary palette is likely to use, so finding it
    // proves that the grid painted its own background there.
    palette.setColor(QPalette::Button, QColor(250, 0, 250));
    grid.setPalette(palette);
    grid.resize(500, 400);
    grid.show();
    QCoreApplication::processEvents();
    // Thirty pixels below the last of three rows, about y 90 with 20-pixel rows. The other point
    // is 30 pixels to the right of the last column; both are inside the viewport but outside the
    // cells.
    const QPoint below(20, grid.rowPos(2) + grid.rowHeight(2) + 30);
    const QPoint right(grid.columnPos(1) + grid.columnWidth(1) + 30, 10);
    QImage shot = grid.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(below), QColor(250, 0, 250));
    EXPECT_EQ(shot.pixelColor(right), QColor(250, 0, 250));
    // A dynamic property, set by name at run time. It does not ask for a repaint of the cells by
    // itself, so the contents are updated before the next picture.
    grid.setProperty("isBckgrndTransparent", true);
    grid.updateContents();
    shot = grid.viewport()->grab().toImage();
    EXPECT_NE(shot.pixelColor(below), QColor(250, 0, 250));
    EXPECT_NE(shot.pixelColor(right), QColor(250, 0, 250));
    // The point (20, 10) lies inside row 0, so transparency also leaves out the fill of the cells,
    // not just the area around them.
    EXPECT_NE(shot.pixelColor(QPoint(20, 10)), DS_DopeSheetGridItem::RowColor(0)) << "nor the cells' fill";
}

TEST_F(ExposureGridFixture, register_reads_the_four_display_switches_and_the_page_label_follows_the_frame)
{
    // The program's timeline settings, as start-up installs them.
    const auto previous = AS_UserColorSettingsIntrf::InstallFactory(&PR_UserColorSettings::Create);
    // Puts the previous factory back from its destructor, so that also happens when a failed
    // ASSERT leaves the test early.
    struct Restore
    {
        decltype(previous) factory;
        ~Restore() { AS_UserColorSettingsIntrf::InstallFactory(factory); }
    } restore{previous};
    // The project from SetUp was built before the settings factory was installed, so it is built
    // again. The iterator has to let go of the old scene first, because assigning the new project
    // destroys the old one.
    AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
    project = SceneTests::BuildProject(kScene);
    CAnimationSetObj::s_pAS = project.get();
    scene = SceneTests::SceneNamed(*project, "Main");
    project->SetCurrentDopeSheet(scene);
    scene->GetSPCompositionOrder()->UpdateVisibleLevels();
    AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(project.get());
    ASSERT_NE(settings, nullptr);
    // The switches are set before the view is created, since creation is when the logic reads
    // them. One is on and three are off, so a mix-up with the thumbnail switch shows. The grid's
    // own copies are checked too.
    settings->showLevelNames = false;
    settings->timingAsBar = false;
    settings->showNotes = false;
    settings->showThumbnails = true;
    QMainWindow main;
    auto* label = new QLabel(&main);
    // The label is not handed to the logic, which has to find it by this object name. A different
    // name would leave the label's text untouched.
    label->setObjectName(QStringLiteral("pageNumbering"));
    DS_DopeSheetViewImpl logic;
    logic.CreateDopeSheetView();
    EXPECT_FALSE(logic.GetShowElementName());
    EXPECT_FALSE(logic.GetExposureWithText());
    EXPECT_FALSE(logic.GetShowNotes());
    EXPECT_TRUE(logic.GetShowThumbnails());
    ASSERT_NE(logic.GetGrid(), nullptr);
    EXPECT_FALSE(logic.GetGrid()->GetShowTimingAsBar());
    EXPECT_FALSE(logic.GetGrid()->GetShowNotes());
    EXPECT_TRUE(logic.GetGrid()->GetShowThumbnail());

    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetCurrentPos(4, AS_COVisIdx(AS_COVisIdx::eGroup3, Column("Walk")));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    // Frames are stored from 0 but shown from 1: frame 4 reads as 5, and the last visible frame
    // gets the same + 1.
    EXPECT_EQ(label->text(), QStringLiteral("5 / %1").arg(cells.GetMaxVisibleRange() + 1));
    logic.DopeSheetShowBmp(false);
    logic.UnRegister();
}

TEST_F(ExposureGridFixture, element_headers_show_the_kind_icon_note_elements_and_the_note_icon_only_with_a_note)
{
    // The shipped icons.
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    // The resource folder is shared by the process. Resetting it in a destructor also covers an
    // early return from a failed ASSERT.
    struct ResetFolder
    {
        ~ResetFolder() { PLT_Bundle::SetResourceFolder(u""); }
    } resetFolder;
    DS_DopeSheetGrid grid(10, 3, nullptr, nullptr, "grid");
    DS_DopeSheetGridHeaderStyle* style = grid.GetElementHeaderStyle();
    ASSERT_NE(style, nullptr);
    struct Kind
    {
        const char* name;
        int kind;
        bool icon;
    };
    const Kind kinds[] = {{"vector", eVectorDrawingLevel, true}, {"image", eBitmapLevel, true},
                          {"sound", eSoundLevel, true},          {"media", eMediaLinkLevel, true},
                          {"page", ePageLevel, false},           {"peg", ePegLevel, false}};
    for (const Kind& k : kinds)
        EXPECT_EQ(!style->GetPixmap(k.kind, false, QStringLiteral("X")).isNull(), k.icon) << k.name;
    // A note element of kind 0: its own icon and "Annotation-" before its name.
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    const int run = Column("Run");
    // Columns are visible indices, but SetNoteLevel takes a composition index, so the column is
    // converted first.
    order->SetNoteLevel(order->GetIdxFromVisIdx(AS_COVisIdx(AS_COVisIdx::eGroup3, run)), true);
    EXPECT_EQ(DS_DopeSheetGridHeaderStyle::LabelText(run), "Annotation-Run");
    EXPECT_FALSE(style->GetPixmap(eVectorDrawingLevel, true, QStringLiteral("Run")).isNull());
    EXPECT_NE(style->GetPixmap(eVectorDrawingLevel, true, QStringLiteral("Run")).toImage(),
              style->GetKindPixmap(eVectorDrawingLevel).toImage());

    // The note icon at the section's right end, only for a note that is not empty.
    grid.resize(500, 200);
    grid.show();
    QCoreApplication::processEvents();
    QHeaderView* header = grid.horizontalHeader();
    const int walk = Column("Walk");
    const QImage icon = style->GetAnnotationIcon().toImage();
    ASSERT_FALSE(icon.isNull());
    // The icon ends at the section's right end, and one pixel near its middle is sampled. For an
    // icon 12 pixels wide, the point is 7 pixels before the end, which is icon column 12 - 6 - 1 =
    // 5, the column compared in the lambda below.
    const QPoint at(header->sectionViewportPosition(walk) + header->sectionSize(walk) - icon.width() / 2 - 1,
                    header->height() / 2);
    const auto noted = [&] {
        header->viewport()->update();
        const QImage shot = header->viewport()->grab().toImage();
        return shot.pixelColor(at) == icon.pixelColor(icon.width() - icon.width() / 2 - 1, icon.height() / 2);
    };
    EXPECT_FALSE(noted());
    SceneTests::LevelNamed(*scene, "Walk")->SetAnnotation(UT_String("walk slower"));
    EXPECT_TRUE(noted());
    // The icon depends on the text of the note, so setting an empty note has to remove it again.
    SceneTests::LevelNamed(*scene, "Walk")->SetAnnotation(UT_String());
    EXPECT_FALSE(noted());
}

TEST_F(ExposureGridFixture, a_grid_selection_past_the_last_element_reaches_the_model_as_the_last_element)
{
    DS_DopeSheetViewImpl logic;
    logic.CreateDopeSheetView();
    DS_DopeSheetGrid* grid = logic.GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->numCols(), 3);
    {
        // Columns not yet dropped after their elements went.
        const QSignalBlocker blocker(grid);
        const QSignalBlocker selection(grid->selectionModel());
        // Five columns over three elements, with the selection entirely in the two surplus
        // columns. Passed on unchanged, indices 3 and 4 would refer to elements that do not exist.
        grid->setNumCols(5);
        grid->setCurrentCell(2, 4);
        grid->selectCells(2, 3, 4, 4);
    }
    logic.SelectionChange();
    // Read after the update, from the shared iterator. The current, left and right elements are
    // all brought back to index 2, the last one, while the frames 2 to 4 pass through unchanged.
    const AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    EXPECT_EQ(cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index, 2);
    EXPECT_EQ(cells.GetCurrentFrame(), 2);
    EXPECT_EQ(cells.GetLeftIdx().index, 2);
    EXPECT_EQ(cells.GetRightIdx().index, 2);
    EXPECT_EQ(cells.GetTopFrame(), 2);
    EXPECT_EQ(cells.GetBottomFrame(), 4);
    logic.UnRegister();
}

TEST_F(ExposureGridFixture, without_a_current_element_a_selection_update_keeps_the_scroll_position)
{
    // The scene from SetUp is destroyed when the project is replaced on the next line, so the
    // iterator must not hold it any longer.
    AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
    project = SceneTests::BuildProject("scene Empty\n");
    CAnimationSetObj::s_pAS = project.get();
    scene = SceneTests::SceneNamed(*project, "Empty");
    project->SetCurrentDopeSheet(scene);
    AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
    DS_DopeSheetViewImpl logic;
    logic.CreateDopeSheetView();
    DS_DopeSheetGrid* grid = logic.GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->numCols(), 0);
    // More than 50 rows of 20 pixels are over 1000 pixels high, so an offset of 200 can be reached
    // in a window of 300.
    ASSERT_GT(grid->numRows(), 50);
    // The logic may place the grid inside other widgets, so the top-level window is the one to
    // size and show. Until it is laid out, the scroll range may be too small for the offset set
    // below.
    QWidget* top = grid->window();
    top->resize(400, 300);
    top->show();
    QCoreApplication::processEvents();
    AS_GlobalCellIteratorObservable::GetInstance().SetEmptySelection();
    grid->setContentsPos(0, 200);
    ASSERT_EQ(grid->contentsY(), 200);
    // There is no current element to scroll to, so the update must leave the offset at 200 instead
    // of jumping to a row. The grid then has no current row either, which Qt reports as -1.
    logic.UpdateSelection(true);
    EXPECT_EQ(grid->contentsY(), 200);
    EXPECT_EQ(grid->currentRow(), -1);
    logic.UnRegister();
}
