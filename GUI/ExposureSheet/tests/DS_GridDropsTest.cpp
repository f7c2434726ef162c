// Drags over the exposure grid: what the drop test offers where, and what a
// drop of the sheet's own cells does to the scene and the undo history.

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "GUI/ExposureSheet/tests/DragOverGrid.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Elements become columns in the order written here: Walk is column 0, Back column 1 and Run
// column 2. Letters are cell labels from frame 0 on and _ is an empty cell, so Walk has a gap at
// frame 3 and its C hold on frames 4 to 6. The expected numbers of the tests follow from this
// layout, and the image element between two vector ones gives the drop test both a matching and a
// foreign kind of target.
constexpr const char* kDropScenes = R"(
scene Main
vector Walk: A A B _ C C C D
image Back: X
vector Run: R R R S S T
)";

// A test works on a shown window over a fresh project. It turns a cell into a viewport point with
// At(), sends that point to the grid in a DD_DragMessage, and reads the result back from the
// scene, the shared cell iterator and the undo manager. The configuration, the current project
// pointer and the iterator are process-wide, so SetUp and TearDown have to stay in step: what one
// sets, the other puts back.
class GridDropsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are written before the window is built. At() still asks the grid for the
        // real widths, so the points stay right if the column width differs from the one set here.
        auto& ints = UT_Config<UT_ConfigCore>::_intConfigs;
        ints[UT_ConfigCore::eEmptyFramesAfterLast] = 100;
        ints[UT_ConfigCore::eMaxSceneFrames] = 100000;
        ints[UT_ConfigCore::eColumnWidth] = 100;
        auto& core = UT_Config<UT_ConfigCore>::_boolConfigs;
        core[UT_ConfigCore::eExposureSheetGridLayout] = false;
        core[UT_ConfigCore::eExposureSheetGridDrop] = false;
        // As the product: the shift key decides whether cells are inserted.
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eExposureSheetDrop] = false;
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eExposureSheetRowHeight] = false;
        DS_InstallExposureSheetServices();
        DD_InstallCellDrops();
        DD_InstallCellDragServices();
        GUT_AdvancedProgress::SetClosingDelay(0);
        project = SceneTests::BuildProject(kDropScenes);
        // A borrowed pointer: the fixture keeps ownership of the project, and TearDown sets this
        // back to null before the project is destroyed.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        // The order matters: the visible elements are brought up to date, then the shared iterator
        // is bound to this scene, and then the window is created on top of both.
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        window = std::make_unique<CDopeSheetView>();
        window->resize(600, 400);
        window->show();
        // Lets the shown window lay itself out, so that column and row positions are settled
        // before a test computes points from them.
        QCoreApplication::processEvents();
        grid = window->GetGrid();
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // `grid` without checking it.
        ASSERT_NE(grid, nullptr);
        // The tests expect absolute undo counts such as 1 or 0, so the history has to start empty.
        project->GetUndoRedoManager()->ClearAll();
    }
    void TearDown() override
    {
        // The window goes first, while its project and the iterator's scene still exist. The
        // project itself is destroyed later, with the fixture.
        window.reset();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
    }
    // A point of the viewport in the column, `dx` from its left edge, on the frame's row.
    QPoint At(int column, int frame, int dx = -1) const
    {
        // A negative `dx` means the middle of the column: at a width of 100 that is 50 px from the
        // left edge, clear of the 10 px strip where a drop goes between columns.
        const int x = grid->columnPos(column) + (dx < 0 ? grid->columnWidth(column) / 2 : dx);
        const int y = grid->rowPos(frame) + grid->rowHeight(frame) / 2;
        // Positions of columns and rows count from the start of the contents, mouse points from
        // the visible corner, so the scroll offset is taken off.
        return QPoint(x - grid->contentsX(), y - grid->contentsY());
    }
    QPoint PastTheColumns(int frame) const
    {
        // The point lies 20 px right of the last column's right edge, where no cell is hit, at the
        // same height as the cells of `frame`.
        const int last = grid->numCols() - 1;
        return QPoint(grid->columnPos(last) + grid->columnWidth(last) + 20 - grid->contentsX(),
                      At(0, frame).y());
    }
    // The keys come in the order shift, link, copy, so Message(p, false, true) is a drag with the
    // link key alone.
    static DD_DragMessage Message(QPoint at, bool shift = false, bool link = false, bool copy = false)
    {
        DD_DragMessage message;
        message.x = at.x();
        message.y = at.y();
        message.shift = shift;
        message.linkKey = link;
        message.copyKey = copy;
        return message;
    }
    // Bounds are inclusive, frames for top and bottom and columns for left and right: Select(0, 0,
    // 1, 0) takes frames 0 and 1 of Walk. The current cell becomes the top left one, and the logic
    // is told last so that it finds the finished selection.
    void Select(int top, int left, int bottom, int right)
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetSelection(AS_COVisIdx::eGroup3, top, left, bottom, right);
        cells.SetCurrentPos(top, AS_COVisIdx(AS_COVisIdx::eGroup3, left));
        window->GetLogic()->UpdateSelection(false);
    }
    // Joins one label per frame, with _ for an empty cell, so the first four frames of Walk read
    // "AAB_". The text lines up with frame numbers as long as labels have one character. `element`
    // must name an element with named cells.
    std::string Cells(const char* element, int frames) const
    {
        auto* named = dynamic_cast<AS_NamedCellLevelInterface*>(SceneTests::LevelNamed(*scene, element));
        std::string text;
        for (int f = 0; f < frames; ++f) {
            AS_MediaName name;
            named->GetCellName(unsigned(f), name);
            const std::string cell =
                name.GetNames().empty() ? std::string() : name.GetNames().back().ToQString().toStdString();
            text += cell.empty() ? std::string("_") : cell;
        }
        return text;
    }

    // `scene` and `grid` are borrowed from the project and the window; `grid` must not be used
    // once the window is reset.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<CDopeSheetView> window;
    DS_DopeSheetGrid* grid = nullptr;
};

// A drag of cells of another view: one vector element.
std::unique_ptr<DD_DragLevelDescriptorList> VectorCells()
{
    // With a single vector descriptor the column under the pointer settles the matter: Walk and
    // Run are of the same kind, Back is not.
    auto list = std::make_unique<DD_DragLevelDescriptorList>();
    list->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    return list;
}

} // namespace

// Rows differ in where the pointer is, which keys are held and what is dragged. Past the columns
// or close to a column's edge a drag is about whole elements, inside a cell it is about that
// element's cells. DragEnter returns the answer and leaves the target in the grid, so a row checks
// both.
TEST_F(GridDropsTest, the_drop_test_offers_by_place_keys_and_kind)
{
    struct Case
    {
        const char* name;
        // Functions instead of values, so that the descriptor and the point are made when the row
        // runs, after its `setUp`.
        std::function<std::unique_ptr<DD_DragObjectDescriptor>()> dragged;
        std::function<DD_DragMessage()> message;
        int kind;        // the one kind offered, -1 none
        int writeMode;   // when offered
        // Like `targetElement`, compared only for a row that offers a kind; a refused row passes
        // with any value here.
        bool insertElements;
        int targetElement;
        std::function<void()> setUp;
    };
    const auto image = [] { return std::make_unique<DD_DragImageFileDescriptor>(); };
    const auto outside = [] { return std::make_unique<DD_DragExternalFileDescriptor>(); };
    const auto templateFile = [] { return std::make_unique<DD_DragTemplateFileDescriptor>(); };
    // The target counts columns: past the last one it is 3, the number of elements, which means
    // append. 4 px into column 1 the target is 1, so elements go in before Back, while the middle
    // of that same column writes into Back's own cells.
    const Case cases[] = {
        {"a file beyond the last column inserts elements, the element count as target", image,
         [this] { return Message(PastTheColumns(2)); }, DD_DropMode::eCopy, DD_DropMode::eInsert, true, 3, {}},
        {"within 10 px of a column's left edge elements go in before it", outside,
         [this] { return Message(At(1, 2, 4)); }, DD_DropMode::eCopy, DD_DropMode::eInsert, true, 1, {}},
        {"desktop files onto an image element's cell fill its cells", outside,
         [this] { return Message(At(1, 2)); }, DD_DropMode::eCopy, DD_DropMode::eOverwrite, false, 1, {}},
        {"desktop files onto a vector element are refused", outside, [this] { return Message(At(0, 2)); }, -1, 0,
         false, 0, {}},
        {"cells onto an element of their kind overwrite", [] { return VectorCells(); },
         [this] { return Message(At(2, 2)); }, DD_DropMode::eCopy, DD_DropMode::eOverwrite, false, 2, {}},
        {"with shift the cells are inserted", [] { return VectorCells(); },
         [this] { return Message(At(2, 2), true); }, DD_DropMode::eCopy, DD_DropMode::eInsert, false, 2, {}},
        {"cells onto another kind of element are refused", [] { return VectorCells(); },
         [this] { return Message(At(1, 2)); }, -1, 0, false, 1, {}},
        {"with the link key cells are offered no kind", [] { return VectorCells(); },
         [this] { return Message(At(2, 2), false, true); }, -1, 0, false, 2, {}},
        {"templates refuse links", templateFile, [this] { return Message(At(0, 2), false, true); }, -1, 0, false,
         0, {}},
        {"a drag that merges into drawings drops nothing here", image,
         [this] {
             // Drag and place are those of the first row, so `mergeWrite` alone turns its copy
             // into no drop.
             DD_DragMessage message = Message(PastTheColumns(2));
             message.mergeWrite = true;
             return message;
         },
         -1, 0, false, 0, {}},
        {"GUI flag 14 off takes the copy away", image, [this] { return Message(PastTheColumns(2)); }, -1, 0, true, 3,
         [] { UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eBool14] = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Erased and not set to true, so that a row runs with the flag's default unless its own
        // `setUp` changes it, whatever the rows before it did.
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eBool14);
        if (c.setUp)
            c.setUp();
        const std::unique_ptr<DD_DragObjectDescriptor> dragged = c.dragged();
        const DD_DropMode answer = grid->DragEnter(c.message(), *dragged);
        if (c.kind < 0) {
            EXPECT_FALSE(answer.IsDrop());
        } else {
            // Exactly one kind may be offered, so the two others are checked to be off as well.
            for (int kind : {DD_DropMode::eCopy, DD_DropMode::eMove, DD_DropMode::eLink})
                EXPECT_EQ(answer.IsDrop(kind), kind == c.kind) << "kind " << kind;
            EXPECT_EQ(answer.GetWriteMode(), c.writeMode);
            EXPECT_EQ(grid->IsDropInsertingElements(), c.insertElements);
            EXPECT_EQ(grid->GetDropTargetElement(), c.targetElement);
            EXPECT_EQ(grid->GetDropTargetFrame(), 2);
        }
        // A refused drag has an indicator too, so DragLeave is due after each row, whatever the
        // answer was.
        EXPECT_TRUE(grid->IsDropIndicatorShown());
        grid->DragLeave();
        EXPECT_FALSE(grid->IsDropIndicatorShown());
    }
}

// The expected rectangles are built from columnPos and rowPos with no scroll offset taken off,
// unlike the points that At() gives.
TEST_F(GridDropsTest, the_indicator_is_a_bar_between_columns_or_over_the_target_cells)
{
    const auto image = std::make_unique<DD_DragImageFileDescriptor>();
    grid->DragEnter(Message(PastTheColumns(1)), *image);
    // The bar is 2 px wide and ends at this edge: with the edge at 300 it covers pixels 298 and
    // 299, still inside the last column.
    const int right = grid->columnPos(2) + grid->columnWidth(2);
    EXPECT_EQ(grid->GetDropIndicator().width(), 2);
    EXPECT_EQ(grid->GetDropIndicator().left(), right - 2) << "at the last column's right edge";
    EXPECT_EQ(grid->GetDropIndicator().height(), grid->visibleHeight());

    // The same drag moves on without leaving, so the bar has to follow DragOver. The pointer is 3
    // px inside column 1, yet the bar lies in the last 2 px before that column.
    grid->DragOver(Message(At(1, 1, 3)), *image);
    EXPECT_EQ(grid->GetDropIndicator().left(), grid->columnPos(1) - 2) << "between the first two columns";

    // Two elements of cells over the first: the bar spans both columns.
    auto cells = std::make_unique<DD_DragLevelDescriptorList>();
    // The descriptors are laid out from the pointed column to the right: the vector one over Walk,
    // the bitmap one over Back.
    cells->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    cells->AddObjectDescriptor(new DD_DragBitmapLevelDescriptor(1, true), true);
    Select(0, 0, 1, 1);
    grid->DragEnter(Message(At(0, 3)), *cells);
    const QRect bar = grid->GetDropIndicator();
    // 4 px high and starting 2 px above row 3, the bar is centred on the line between frames 2 and
    // 3.
    EXPECT_EQ(bar.height(), 4);
    EXPECT_EQ(bar.top(), grid->rowPos(3) - 2);
    EXPECT_EQ(bar.left(), grid->columnPos(0));
    // QRect::right() is left + width - 1, hence the 1 taken off.
    EXPECT_EQ(bar.right(), grid->columnPos(1) + grid->columnWidth(1) - 1);
    grid->DragLeave();
    EXPECT_TRUE(grid->GetDropIndicator().isNull());
}

// Real mouse events start the drag, but the platform's part is played by DragOverGrid, which takes
// the pointer over the given points and keeps the grid's answers. The test then follows the move
// to its end: cells, undo history, and the selection in both the iterator and the grid.
TEST_F(GridDropsTest, the_sheets_own_cells_move_as_one_step_and_stay_selected_at_their_new_place)
{
    // The factory and the members of DragOverGrid are static and outlive a test, so they are set
    // up afresh here, `answers` included, since its size is checked.
    DD_QtDragSource::UseFactoryForTests([](DD_DragSource&, QWidget*) { return new DragOverGrid; });
    DragOverGrid::grid = grid;
    DragOverGrid::answers.clear();
    // Frames 0-1 of Walk ("A A"), dragged with shift over their own cells,
    // then to the second C of the column, frame 5.
    DragOverGrid::points = {At(0, 1), At(0, 5)};
    DragOverGrid::shift = true;
    // The press at frame 0 lands on one of these selected cells, so the pull carries frames 0 and
    // 1 together.
    Select(0, 0, 1, 0);
    QWidget* viewport = grid->viewport();
    const QPoint press = At(0, 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    // A first move, then one past the drag distance, within the cell.
    const QPoint pulled = press + QPoint(QApplication::startDragDistance() + 4, 0);
    // With a drag distance of 10 the moves are 2 px and 14 px from the press. Starting from the
    // middle of the column, the second is still over the same cell.
    for (const QPoint& at : {press + QPoint(2, 0), pulled}) {
        // A move carries no button of its own but reports the left one as held. sendEvent delivers
        // it at once, before the release below is sent.
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pulled);
    // Taken back before the first ASSERT, which would return from the test and leave the factory
    // in place for later ones.
    DD_QtDragSource::UseFactoryForTests(nullptr);

    ASSERT_EQ(DragOverGrid::answers.size(), 2u) << "the drag ran";
    EXPECT_FALSE(DragOverGrid::answers[0].IsDrop()) << "no drop onto the dragged cells themselves";
    EXPECT_TRUE(DragOverGrid::answers[1].IsMove());
    // The dragged cells are taken out and the rest closes up, in contrast to a move that would
    // leave empty cells behind.
    EXPECT_EQ(DragOverGrid::answers[1].GetDeleteKind(), DD_DropMode::eDeleteRemoves);
    EXPECT_FALSE(grid->IsDraggingFromThisGrid());

    // The cells left their place and landed before the C the pointer was on.
    EXPECT_EQ(Cells("Walk", 8), "B_CAACCD");
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // Taking the cells out and putting them in share one step, so the single Undo below has to
    // bring back both places.
    ASSERT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Move"));
    EXPECT_FALSE(undo->IsUndoMarkOpen());
    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Without its first two cells Walk is B _ C C C D, and the C that was at frame 5 is at 3. The
    // two A go in before it, so they occupy frames 3 and 4.
    EXPECT_EQ(global.GetTopFrame(), 3);
    EXPECT_EQ(global.GetBottomFrame(), 4);
    EXPECT_TRUE(grid->isSelected(3, 0) && grid->isSelected(4, 0));
    EXPECT_FALSE(grid->isSelected(5, 0));
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Cells("Walk", 8), "AAB_CCCD");
}

TEST_F(GridDropsTest, a_drop_of_cells_from_elsewhere_is_one_step_and_selects_the_target_cell)
{
    // Cells copied out of Run (R R R) dropped onto Walk at frame 1.
    AS_CellIterator source = AS_GlobalCellIteratorObservable::GetInstance();
    // `source` is a copy of the shared iterator, so selecting in it leaves the sheet's own
    // selection alone. The range is frames 0 to 2 of column 2.
    source.SetSelection(AS_COVisIdx::eGroup3, 0, 2, 2, 2);
    DD_CellItrDragAdapter dragged(source, DD_DragMode());
    // A wide selection on purpose: the one-cell selection checked at the end must then come from
    // the drop.
    Select(0, 0, 6, 2);
    const DD_DropMode answer = grid->DragEnter(Message(At(0, 1), false, false, true), *dragged.GetDragObjectDescriptor());
    ASSERT_TRUE(answer.IsCopy());
    // The answer may offer several kinds, while a drop carries out one, so the two others are
    // switched off.
    DD_DropMode copy = answer;
    copy.SetDrop(DD_DropMode::eMove, false);
    copy.SetDrop(DD_DropMode::eLink, false);
    EXPECT_TRUE(grid->DropObject(copy, dragged));

    // Without shift the three R overwrite frames 1 to 3: A A B _ becomes A R R R and nothing moves
    // down.
    EXPECT_EQ(Cells("Walk", 4), "ARRR");
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    ASSERT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String(DS_DopeSheetViewImpl::kDropUndoLabel));
    EXPECT_FALSE(undo->IsUndoMarkOpen());
    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // The cell under the pointer is selected, not the three frames that were written.
    EXPECT_TRUE(global.IsOneCellSelection());
    EXPECT_EQ(global.GetTopFrame(), 1);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
}

// The drop is in two parts: DropObject opens the undo mark and keeps the files, DropExtFile
// handles them later. The test goes through what can happen in between, and in each case the mark
// has to end up closed.
TEST_F(GridDropsTest, desktop_files_wait_for_the_drag_to_end_and_one_drop_waits_at_a_time)
{
    // The drops below are given up before an import, so the path need not lead to a file.
    DD_DragObject first(new DD_DragObjectDataList, new DD_DragExternalFileDescriptor({UT_String("/tmp/a.png")}, false),
                        nullptr, nullptr, 0);
    DD_DropMode mode = DD_DropReceiver::Nothing();
    mode.SetDrop(DD_DropMode::eCopy, true);
    DS_DopeSheetViewImpl* logic = window->GetLogic();
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // The mode holds no position; the grid knows the target from this DragEnter, so it has to come
    // before DropObject.
    grid->DragEnter(Message(PastTheColumns(0)), *first.GetDragObjectDescriptor());
    EXPECT_TRUE(grid->DropObject(mode, first));
    EXPECT_TRUE(logic->HasPendingFileDrop()) << "nothing is imported inside the drop";
    EXPECT_TRUE(undo->IsUndoMarkOpen());

    // A second drop meanwhile is refused; the first one's mark stays.
    grid->DragEnter(Message(PastTheColumns(0)), *first.GetDragObjectDescriptor());
    // The result is left unchecked. What counts is that the mark of the waiting drop is neither
    // closed nor replaced.
    grid->DropObject(mode, first);
    EXPECT_TRUE(undo->IsUndoMarkOpen());

    // The scene changed before the import: the files are not dropped into
    // the other one, and the mark goes.
    CDopeSheetObj* other = project->AddDopeSheet(UT_String("Other"));
    ASSERT_NE(other, nullptr);
    AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(other, other->GetSPCompositionOrder());
    project->SetCurrentDopeSheet(other);
    // Called directly, so the test does not depend on when the waiting drop would be taken up by
    // the event loop.
    logic->DropExtFile();
    EXPECT_FALSE(logic->HasPendingFileDrop());
    EXPECT_FALSE(undo->IsUndoMarkOpen());
    // The mark was cancelled and not closed as a step, so undo has nothing to offer.
    EXPECT_EQ(undo->GetUndoCount(), 0u);

    // The window goes while a drop waits: the drop's mark goes with it.
    grid->DragEnter(Message(PastTheColumns(0)), *first.GetDragObjectDescriptor());
    grid->DropObject(mode, first);
    ASSERT_TRUE(logic->HasPendingFileDrop());
    // From here on `logic` and `grid` point to destroyed objects. `undo` belongs to the project
    // and can still be asked, and the reset in TearDown finds an empty pointer.
    window.reset();
    EXPECT_FALSE(undo->IsUndoMarkOpen());
}
