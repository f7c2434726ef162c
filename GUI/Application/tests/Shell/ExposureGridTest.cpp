// The exposure sheet as a user meets it: opened from the Window menu, it
// shows the current scene's elements and exposures, and clicks, drags and
// keys on its grid move the application's current cell and selection.

#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/CThumbnailDrawingMgr.h"
#include "GUI/ExposureSheet/DS_DopeSheetGridStyle.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/ExposureSheet/DS_RefreshThumbSys.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QMenu>
#include <QContextMenuEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every grid event the grid raises.
struct EventSpy : DS_LumwickGridObserverInterface
{
    // Events are copied in order of arrival, so a test can count one kind and still read the
    // fields of a single event after the grid has moved on.
    std::vector<DS_LumwickGridUpdateData> seen;
    void OnUpdateLumwickGrid(const DS_LumwickGridUpdateData& data) override { seen.push_back(data); }
    int Count(int kind) const
    {
        return int(std::count_if(seen.begin(), seen.end(), [kind](const auto& d) { return d.kind == kind; }));
    }
};

// Gives each test a new project with two elements, a drawing held over frames 0 to 2 of the first
// vector level, and the sheet's grid. The sheet is not shown yet: a test that clicks or reads
// pixels calls OpenFromWindowMenu first.
class ExposureGridTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        set = App()->GetWorkingDocument()->GetAnimationSet();
        // A second element beside the project's own, told to the views as
        // the element commands tell them.
        SceneTests::AddToProject(*set, "vector Second: S S T\n");
        // AddToProject changes the scene directly, so the visible order is recomputed before the
        // views are told. A view that reads the order while handling the notice then finds the new
        // element in it.
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                              *scene);
        level = ExposeFirstVectorDrawing(set, 3);
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests use
        // set, level, sheet and grid without checking them again.
        if (!level)
            GTEST_SKIP() << "a new project has no vector level";
        // The selection is collapsed onto the current cell before the observers are notified, so
        // they take up a one-cell selection and not whatever was selected before.
        AS_GlobalCellIteratorObservable::GetInstance().SetSelectionToCurrentPos();
        AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(
            nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eGeneralUpdate));
        sheet = App()->GetDopeSheetView();
        ASSERT_NE(sheet, nullptr);
        grid = sheet->GetGrid();
        ASSERT_NE(grid, nullptr);
    }

    // Opens the sheet from the Window menu, in front, with room to show cells.
    void OpenFromWindowMenu()
    {
        // The main window is shown and its events handled before the dock's state is read, because
        // a dock inside a hidden window has no visible region to judge by.
        QMainWindow* main = App()->GetMainWindow();
        main->resize(1200, 900);
        main->show();
        QCoreApplication::processEvents();
        GUT_Action* showHide = App()->GetAccelerators().GetAction(QStringLiteral("DopeSheetWindowShowHide"));
        ASSERT_NE(showHide, nullptr);
        auto* dock = qobject_cast<QDockWidget*>(
            App()->GetLayoutManager()->GetWindow(CVN_Window::eDopeSheet)->window());
        // The action works as a toggle, so it is triggered only when the sheet is not already in
        // view. An empty visible region catches a dock that is open but covered, such as one
        // behind another tab.
        if (!dock || dock->isHidden() || dock->visibleRegion().isEmpty())
            showHide->GetQAction()->trigger();
        QCoreApplication::processEvents();
        // Floating frees the dock from the main window's layout, so the size asked for is not cut
        // down by its neighbours and the cells under test have room.
        if (dock) {
            dock->setFloating(true);
            dock->resize(700, 500);
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(grid->isVisible());
    }
    int Column() const
    {
        // Taken from the application's current cell and not from the grid, so comparing it with
        // the grid's own column tests that the two agree.
        return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index;
    }
    QPoint CellCentre(int row, int column) const
    {
        // cellGeometry counts from the top of the scrolled contents, while mouse events and
        // grabbed pixels count from the viewport. Subtracting the scroll offset converts one to
        // the other: a centre at y 90 in the contents lies at y 50 in the viewport when contentsY
        // is 40.
        return grid->cellGeometry(row, column).center() - QPoint(grid->contentsX(), grid->contentsY());
    }

    CAnimationSetObj* set = nullptr;
    AS_DrawingLevelObj* level = nullptr;
    CDopeSheetView* sheet = nullptr;
    DS_DopeSheetGrid* grid = nullptr;
};

} // namespace

TEST_F(ExposureGridTest, the_sheet_opens_from_the_window_menu_with_the_scenes_elements_and_exposures)
{
    OpenFromWindowMenu();
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    EXPECT_EQ(grid->numCols(), order->GetVisibleSize(AS_COVisIdx::eGroup3));
    // The range counts the exposed frames, and the sheet must have at least one row beyond it;
    // more rows are accepted.
    EXPECT_GE(grid->numRows(), order->CalculateCellRange() + 1);
    // At least a line of the element names high (the_column_header_holds_a_line_of_the_element_names).
    EXPECT_GE(grid->horizontalHeader()->height(), std::max(20, grid->horizontalHeader()->fontMetrics().height()));
    EXPECT_EQ(grid->rowHeight(0), 20);
    for (const char* menu : {"element", "elementTop", "soundTop", "lipsyncTop", "drawing", "image", "media", "sound",
                             "lipsync"})
        EXPECT_NE(grid->GetMenu(menu), nullptr) << menu;

    // The element's header carries its name, its cells the drawing's name,
    // then the bar of the hold.
    const int column = Column();
    ASSERT_GE(column, 0);
    EXPECT_EQ(DS_DopeSheetGridHeaderStyle::LabelText(column), level->GetLevelName().ToQString());
    const AS_DopeSheetDrawingObj* drawing = level->GetDrawing(0u);
    ASSERT_NE(drawing, nullptr);
    DS_DopeSheetGridItem* item = grid->GetItem();
    // The three texts follow the hold of frames 0 to 2: frame 0 starts it and is named, frame 1
    // continues it and gets the bar, frame 3 lies past its end and stays blank.
    EXPECT_EQ(item->GetDrawingText(level, 0).ToQString(),
              level->GetLevelName().ToQString() + "-" + drawing->GetNameSuffix().ToQString());
    EXPECT_EQ(item->GetDrawingText(level, 1).ToQString(), "|");
    EXPECT_EQ(item->GetDrawingText(level, 3).ToQString(), "");

    // The current cell is painted in the palette's highlight; rows below
    // in white and the pale tint, by parity.
    QCoreApplication::processEvents();
    const QImage shot = grid->viewport()->grab().toImage();
    // Six pixels below the centre is still inside a row 20 pixels high, since 10 + 6 = 16. The two
    // lower probes, rows 4 and 5, lie past the hold and outside the selection, so only the
    // background by parity is left: even is white, odd is tinted.
    const QPoint current = CellCentre(0, column) + QPoint(0, 6);
    EXPECT_EQ(shot.pixelColor(current), grid->palette().color(QPalette::Highlight));
    EXPECT_EQ(shot.pixelColor(CellCentre(4, column) + QPoint(0, 6)), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(CellCentre(5, column) + QPoint(0, 6)), QColor(237, 243, 254));
}

TEST_F(ExposureGridTest, clicking_and_dragging_on_the_grid_moves_the_current_cell_and_selection)
{
    OpenFromWindowMenu();
    // The drag below runs from column 0 to column 1, so it needs both.
    if (grid->numCols() < 2)
        GTEST_SKIP() << "a new project has one element";
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(4, 1));
    EXPECT_EQ(cells.GetCurrentFrame(), 4);
    EXPECT_EQ(Column(), 1);
    EXPECT_TRUE(cells.IsOneCellSelection());

    // A drag from frame 2 of the first element to frame 5 of the second.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 0));
    // Qt gives a move no button of its own; the left button goes in the argument for buttons held
    // down, which is what tells a drag from a plain hover.
    QMouseEvent move(QEvent::MouseMove, CellCentre(5, 1), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(5, 1));
    // The bounds include both ends, so a drag from frame 2 to frame 5 selects four frames. The
    // selection is read from the model, which shows that the drag got past the grid.
    const AS_DopeSheetCellIterator selection(cells);
    EXPECT_EQ(selection.GetTopFrame(), 2);
    EXPECT_EQ(selection.GetBottomFrame(), 5);
    EXPECT_EQ(selection.GetLeftIdx().index, 0);
    EXPECT_EQ(selection.GetRightIdx().index, 1);
    EXPECT_FALSE(cells.IsWholeLevels());

    // The selection shows in the grid's highlight.
    QCoreApplication::processEvents();
    const QImage shot = grid->viewport()->grab().toImage();
    const QColor highlight = grid->palette().color(QPalette::Highlight);
    // Frame 3 of the second column is neither end of the drag, so its highlight shows that the
    // whole rectangle is painted. Frame 6 is the first row below it.
    EXPECT_EQ(shot.pixelColor(CellCentre(3, 1) + QPoint(0, 6)), highlight);
    EXPECT_NE(shot.pixelColor(CellCentre(6, 1) + QPoint(0, 6)), highlight);

    // The arrow keys move on from the current cell.
    grid->setFocus();
    // The drag left its end, frame 5, as the current cell. Key_Down goes from there to 6, and
    // NextFrame, called on the sheet itself, goes on to 7.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(cells.GetCurrentFrame(), 6);
    sheet->NextFrame();
    EXPECT_EQ(cells.GetCurrentFrame(), 7);

    // The element's header selects the whole element.
    const QRect section(grid->horizontalHeader()->sectionViewportPosition(0), 0,
                        grid->horizontalHeader()->sectionSize(0), grid->horizontalHeader()->height());
    // The header is a scroll area, so the click goes to its viewport, in viewport coordinates. The
    // middle of the section keeps clear of the edges, where a press would start a column resize.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, section.center());
    EXPECT_TRUE(cells.IsWholeLevels());
    EXPECT_EQ(Column(), 0);
}

TEST_F(ExposureGridTest, the_model_moving_the_current_cell_moves_the_grid_without_raising_events)
{
    OpenFromWindowMenu();
    EventSpy spy;
    // Added once the sheet is open, so the count covers only what the grid raises from here on.
    grid->AddObserver(&spy);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx at = cells.GetCurrentPos().visIdx;
    cells.SetCurrentPos(9, at);
    cells.SetSelectionToCurrentPos();
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    // The sheet can take up a selection in a deferred step, so the test lets the event loop run
    // until the grid follows, for two seconds at most, and does not expect the row at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid->currentRow() == 9; }, 2000));
    EXPECT_EQ(grid->currentColumn(), Column());
    EXPECT_TRUE(grid->isSelected(9, Column()));
    // A move that comes from the model must not return as a selection event, or it would be
    // handled as if the user had made it and be sent to the model again.
    EXPECT_EQ(spy.Count(DS_LumwickGridUpdateData::eSelectionChange), 0);
    grid->RemoveObserver(&spy);
}

TEST_F(ExposureGridTest, f2_edits_a_cell_and_return_commits_it_and_opens_the_next_row)
{
    OpenFromWindowMenu();
    EventSpy spy;
    grid->AddObserver(&spy);
    const int column = Column();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, column));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_K);
    EXPECT_FALSE(grid->IsEditing()) << "typing on a cell opens no editor";
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->IsEditing());
    auto* editor = qobject_cast<QLineEdit*>(grid->cellWidget(0, column));
    ASSERT_NE(editor, nullptr);
    // The editor holds only the name suffix, although the cell displays the level name, a dash and
    // the suffix. What is typed therefore replaces the suffix alone.
    EXPECT_EQ(editor->text(), level->GetDrawing(0u)->GetNameSuffix().ToQString());
    editor->setText(QStringLiteral("walk"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Exactly one rename event is required, so the search below can take the first match as the
    // one that Return caused.
    ASSERT_EQ(spy.Count(DS_LumwickGridUpdateData::eRenameCell), 1);
    const auto rename = std::find_if(spy.seen.begin(), spy.seen.end(),
                                     [](const auto& d) { return d.kind == DS_LumwickGridUpdateData::eRenameCell; });
    EXPECT_EQ(rename->name.ToQString(), "walk");
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_NE(grid->cellWidget(1, column), nullptr) << "the editor moved one row down";

    // "/" is no part of a drawing name.
    auto* next = qobject_cast<QLineEdit*>(grid->cellWidget(1, column));
    ASSERT_NE(next, nullptr);
    next->clear();
    // Sent as key presses because the filter acts on typing, which setText would not exercise. Of
    // the five characters the slash and the colon are dropped, leaving abc.
    QTest::keyClicks(next, QStringLiteral("a/b:c"));
    EXPECT_EQ(next->text(), "abc");
    QTest::keyClick(next, Qt::Key_Escape);
    grid->RemoveObserver(&spy);
}

TEST_F(ExposureGridTest, a_project_closed_with_a_selection_update_pending_leaves_nothing_to_fire)
{
    OpenFromWindowMenu();
    // A refresh step due: thumbnails on, the timer running, a cell queued.
    DS_DopeSheetViewImpl* logic = sheet->GetLogic();
    logic->DopeSheetShowBmp(true);
    grid->viewport()->grab();
    logic->GetRefreshList()->UpdateCurrent(level->GetLevelId(), 0, false, false);
    ASSERT_TRUE(logic->GetRefreshTimer()->isActive());
    ASSERT_FALSE(logic->GetRefreshList()->GetQueue().empty());
    // A QPointer turns null when its object is destroyed, so these two can be asked about the old
    // window and timer after the close without touching freed memory.
    const QPointer<CDopeSheetView> old(sheet);
    const QPointer<QTimer> oldTimer(logic->GetRefreshTimer());
    // Leaves an update waiting in the event loop. The project is closed before the loop runs
    // again, which is the case under test.
    sheet->UpdateSelection_deferred(true);
    {
        ShellBoxes discard;
        App()->CloseWorkingDoc(false);
    }
    // Qt holds back objects released with deleteLater until control returns to a suitable event
    // loop. Sending the deferred deletions here destroys the old window now, before the checks on
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    EXPECT_TRUE(old.isNull()) << "the old window went with its project";
    EXPECT_TRUE(oldTimer.isNull()) << "and its refresh timer, which can tick no more";
    // The deferred update was a single shot of the old window, due before
    // this one: the loop runs past it.
    bool later = false;
    QTimer::singleShot(1, [&later] { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&later] { return later; }, 2000));
    ASSERT_NE(App()->GetDopeSheetView(), nullptr);
    EXPECT_NE(App()->GetDopeSheetView()->GetGrid(), nullptr);
}

TEST_F(ExposureGridTest, cells_show_the_elements_colour_the_lock_and_with_thumbnails_the_drawings_picture)
{
    OpenFromWindowMenu();
    const int column = Column();
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(set);
    ASSERT_NE(settings, nullptr);
    // The present settings are read first and only the colour is changed, so the column's other
    // settings are written back as they were.
    AS_UserColorSettings::ColumnSettings colour = settings->GetSettingForLevelObj(*level);
    colour.red = 200, colour.green = 10, colour.blue = 10;
    settings->SetSettingForLevelObj(*level, colour);
    level->GetDrawing(0u)->LockDrawing(true);
    grid->updateContents();
    QCoreApplication::processEvents();
    QImage shot = grid->viewport()->grab().toImage();
    // Row 1 is used because row 0 is the current cell and is painted in the highlight, while row 1
    // still belongs to the locked drawing's hold.
    const QPoint cell = grid->cellGeometry(1, column).topLeft() - QPoint(grid->contentsX(), grid->contentsY());
    // The stripe at x 3 to 4.
    EXPECT_EQ(shot.pixelColor(cell + QPoint(3, 8)), QColor(200, 10, 10));
    EXPECT_EQ(shot.pixelColor(cell + QPoint(4, 8)), QColor(200, 10, 10));
    EXPECT_NE(shot.pixelColor(cell + QPoint(6, 8)), QColor(200, 10, 10));
    // The lock's body at (left + 5, top + 3) of the cell's text rectangle.
    const QImage lock = grid->GetItem()->GetLockIcon().toImage();
    ASSERT_FALSE(lock.isNull());
    // Cell position (11, 13) is the icon's corner at (5, 3) plus its pixel (6, 10). The colours
    // can match only if the icon is drawn at its own size and that pixel covers the background.
    EXPECT_EQ(shot.pixelColor(cell + QPoint(5 + 6, 3 + 10)), lock.pixelColor(6, 10));

    // Thumbnails on: taller rows, the refresh timer runs and the drawing is
    // rendered for its cell.
    DS_DopeSheetViewImpl* logic = sheet->GetLogic();
    logic->DopeSheetShowBmp(true);
    EXPECT_EQ(grid->rowHeight(0), 80);
    EXPECT_TRUE(logic->GetRefreshTimer()->isActive());
    grid->updateContents();
    QCoreApplication::processEvents();
    shot = grid->viewport()->grab().toImage();
    // Painting with thumbnails on must have produced at least one picture; the exact number
    // depends on how many cells were painted.
    EXPECT_GE(logic->GetThumbnailManager()->GetCount(), 1u);
    // Switching off has to undo all three effects: the row height returns from 80 to 20, the timer
    // stops, and the stored pictures are dropped.
    logic->DopeSheetShowBmp(false);
    EXPECT_EQ(grid->rowHeight(0), 20);
    EXPECT_FALSE(logic->GetRefreshTimer()->isActive());
    EXPECT_EQ(logic->GetThumbnailManager()->GetCount(), 0u);
}

TEST_F(ExposureGridTest, a_right_click_on_a_drawing_cell_selects_it_and_opens_the_drawing_menu)
{
    OpenFromWindowMenu();
    const int column = Column();
    QMenu* drawingMenu = grid->GetMenu("drawing");
    ASSERT_NE(drawingMenu, nullptr);
    QPointer<QMenu> shown;
    QStringList entries;
    // Set up before the click, because a menu that runs its own event loop would hold sendEvent
    // until it closes. The timer fires inside that loop, notes the entries and closes the menu. If
    // no popup is open, shown stays null and the comparison below fails.
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!shown)
            return;
        for (QAction* action : shown->actions())
            if (!action->isSeparator())
                entries << action->text();
        shown->close();
    });
    const QPoint at = CellCentre(2, column);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &click);
    // Gives the timer its turn if the menu opened without blocking.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.data(), drawingMenu) << "a vector element's cell opens the \"drawing\" menu";
    EXPECT_FALSE(entries.isEmpty());
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    EXPECT_EQ(cells.GetCurrentFrame(), 2) << "the clicked cell becomes current";
    EXPECT_TRUE(cells.IsOneCellSelection());
}
