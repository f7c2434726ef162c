// The sheet's commands in a long run of random steps (a fixed seed): cells
// inserted, created, deleted, cut and pasted, exposures changed, cycles,
// cell and element renames, cells dropped onto another column's, inserted
// or written over, elements reordered, frames deep-copied, drawings locked, each on a
// random selection. Every step that records an undo step changes the scene
// (its stored bytes or, in the canonical text, its drawings' content),
// and undo gives back the stored bytes from before it (all but the drawing-id
// counters, which never go back); redo gives back the bytes after it. A step
// that records nothing leaves the bytes alone. A second run takes the
// window's own commands (Delete, Cut, Copy, Paste, frames inserted, an
// exposure's end dragged, cells moved and copied by the mouse, names typed
// with F2 and Return) over elements with their own transform keys.

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/ExposureSheet/tests/DragOverGrid.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/StoredBytes.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The elements differ in length and kind, with repeated drawings, a blank cell inside Walk, an
// image, a peg and an element with its own keys. Walk is the longest drawing element, its eight
// cells filling frames 0 to 7, so many random positions fall past the end of an element.
constexpr const char* kSheetUndoScenes = R"(
scene Main
vector Walk: A A B _ C C C D
image Back: X X
vector Run: R R R S S T
peg Move: rot 0=0 3=30 9=0
vector Arm < Move: P P Q | sns 0=1 4=2
)";

// Boxes are answered at once and counted; a step may say it cannot act.
struct SheetUndoBoxes : UT_MessageHandler
{
    int shown = 0;
    UT_MsgHandlerSetter setter{this};
    int HandleMessage(MessageType, const UT_String&, const UT_String&, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        ++shown;
        return 1;
    }
    int AskSaveChange(bool, const UT_String&, const UT_String&) override { return 2; }
};

using SceneTests::CountersOf;
using SceneTests::FirstDifference;
using Counters = SceneTests::DrawingCounters;

// The stored form of the scene, compared byte by byte. It does not cover what is drawn inside the
// drawings, so the random runs compare a digest of the project beside it.
std::string SheetBytes(const CDopeSheetObj& scene)
{
    return SceneTests::StoredBytes(scene);
}

// Fixture with a real sheet window over a scene. Commands go in through the window, its logic
// object or its grid, and the results are read from the scene and the undo history.
class SheetUndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& ints = UT_Config<UT_ConfigCore>::_intConfigs;
        // Random steps select down to frame 13 and drop at frames up to 12, while Walk ends at
        // frame 7, so the sheet needs empty frames after the last cell for them to land on.
        ints[UT_ConfigCore::eEmptyFramesAfterLast] = 20;
        ints[UT_ConfigCore::eMaxSceneFrames] = 100000;
        ints[UT_ConfigCore::eColumnWidth] = 60;
        auto& core = UT_Config<UT_ConfigCore>::_boolConfigs;
        core[UT_ConfigCore::eExposureSheetGridLayout] = false;
        core[UT_ConfigCore::eExposureSheetGridDrop] = false;
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eExposureSheetDrop] = false;
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eExposureSheetRowHeight] = false;
        DS_InstallExposureSheetServices();
        DD_InstallCellDrops();
        DD_InstallCellDragServices();
        // A delay at the end of each progress display would add up over thousands of steps.
        GUT_AdvancedProgress::SetClosingDelay(0);
        // Scenes() is virtual, and SetUp runs after construction, so a derived fixture's scene is
        // the one built here.
        project = SceneTests::BuildProject(Scenes());
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        // The iterator is given the scene and its visible elements before the window is built, as
        // the window and the commands work on this shared selection.
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        window = std::make_unique<CDopeSheetView>();
        // The window is sized, shown and given its events so that rows and columns have real
        // positions; the drop and mouse helpers work out pixels from them.
        window->resize(900, 500);
        window->show();
        QCoreApplication::processEvents();
        grid = window->GetGrid();
        ASSERT_NE(grid, nullptr);
        logic = window->GetLogic();
        // Starts the history empty, so a test can expect a count of exactly 1 after its one
        // command.
        project->GetUndoRedoManager()->ClearAll();
    }
    void TearDown() override
    {
        // The window goes while the scene still exists, and then the shared pointers to the
        // project are cleared. The project itself is a member and is destroyed after this.
        window.reset();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
    }
    virtual const char* Scenes() const { return kSheetUndoScenes; }
    // Column numbers in these tests are indexes into the visible elements of this group, from 0 to
    // Columns() - 1.
    int Columns() const { return scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3); }
    // All four bounds are inclusive, so (0, c, 2, c) selects three cells of column c. The current
    // cell becomes the top left one, and the logic is told last, once the shared iterator holds
    // the new selection. Frames come first here, while DropSelectionAt takes the column first.
    void Select(int top, int left, int bottom, int right)
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetSelection(AS_COVisIdx::eGroup3, top, left, bottom, right);
        cells.SetCurrentPos(top, AS_COVisIdx(AS_COVisIdx::eGroup3, left));
        logic->UpdateSelection(false);
    }
    // Cells of the selection dropped as a copy onto another cell, inserted
    // or written over, as a drag between two columns ends.
    void DropSelectionAt(int column, int frame, bool insert)
    {
        // Scrolling has to come before the position is worked out, because the point below
        // subtracts the scroll offset.
        grid->ensureCellVisible(frame, column);
        const AS_CellIterator source = AS_GlobalCellIteratorObservable::GetInstance();
        DD_CellItrDragAdapter dragged(source, DD_DragMode());
        // The centre of the target cell in viewport coordinates: the position in the whole sheet
        // plus half the cell, less the part scrolled away.
        const QPoint at(grid->columnPos(column) + grid->columnWidth(column) / 2 - grid->contentsX(),
                        grid->rowPos(frame) + grid->rowHeight(frame) / 2 - grid->contentsY());
        DD_DragMessage message;
        message.x = at.x();
        message.y = at.y();
        message.shift = insert;
        message.copyKey = true;
        // The grid answers with the drop modes it allows. If copying is not among them the drag
        // leaves again and nothing is dropped, which a random run accepts as long as nothing has
        // changed.
        DD_DropMode answer = grid->DragEnter(message, *dragged.GetDragObjectDescriptor());
        if (!answer.IsCopy()) {
            grid->DragLeave();
            return;
        }
        // The answer may allow several modes at once. Move and link are taken out so that the drop
        // can only copy and the source cells stay.
        answer.SetDrop(DD_DropMode::eMove, false);
        answer.SetDrop(DD_DropMode::eLink, false);
        grid->DropObject(answer, dragged);
    }

    // A named command. The name goes into the failure messages, and `run` draws its own arguments,
    // so the same step acts differently each time.
    struct Step
    {
        const char* name;
        std::function<void()> run;
    };
    // The steps in a random order on random selections; recorded counts
    // those that recorded an undo step.
    void RunRandomSteps(const std::vector<Step>& steps, std::mt19937& random, int length, int& recorded)
    {
        // Draws come from the caller's generator, which the steps use too, so all choices form one
        // sequence fixed by the seed. Adding a step or a draw shifts everything after it. The
        // distribution's results may also differ between standard libraries.
        const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        UT_UndoRedoManager* undo = project->GetUndoRedoManager();
        recorded = 0;
        for (int n = 0; n < length; ++n) {
            // Far below the history's own limit, which drops its oldest steps.
            if (n % 200 == 0)
                undo->ClearAll();
            const Step& step = steps[std::size_t(pick(0, int(steps.size()) - 1))];
            const int left = pick(0, Columns() - 1);
            // One selection in four spans two columns. In the last column the second is clamped
            // away, leaving a single column.
            const int right = std::min(Columns() - 1, left + (pick(0, 3) == 0 ? 1 : 0));
            const int top = pick(0, 10);
            Select(top, left, top + pick(0, 3), right);
            // The snapshots are taken after the selection is set, so only what the command does is
            // measured.
            const std::string before = SheetBytes(*scene);
            const Counters counters = CountersOf(*scene);
            const std::string digest = SceneTests::Digest(*project);
            // The count is how a recorded step is recognised. At the history's limit a new step
            // would push out an old one and leave the count unchanged, which the regular clearing
            // above prevents.
            const unsigned count = undo->GetUndoCount();
            step.run();
            // Work that the command queued for the event loop has to be done before the scene is
            // compared, or it would be blamed on the next step. The same holds after undo and
            // redo.
            QCoreApplication::processEvents();
            // A mark left open would swallow the following commands into one undo step and upset
            // their counts.
            ASSERT_FALSE(undo->IsUndoMarkOpen()) << n << ' ' << step.name;
            const std::string after = SheetBytes(*scene);
            const unsigned now = undo->GetUndoCount();
            // Nothing was recorded, so the bytes and the digest must both be as before. A change
            // here could not be undone by the user.
            if (now == count) {
                ASSERT_TRUE(after == before && SceneTests::Digest(*project) == digest)
                    << n << ' ' << step.name << ": a change without an undo step";
                continue;
            }
            // Exactly one more: a command recorded as two steps would need two undos to take back.
            ASSERT_EQ(now, count + 1) << n << ' ' << step.name << ": one step per command";
            const std::string changed = SceneTests::Digest(*project);
            // Either kind of change is enough. Editing a drawing's content may leave the scene's
            // bytes alike and show only in the digest.
            ASSERT_FALSE(after == before && changed == digest) << n << ' ' << step.name << ": a step that changes nothing";
            ++recorded;
            ASSERT_TRUE(undo->Undo());
            QCoreApplication::processEvents();
            const std::string undone = SheetBytes(*scene);
            // Both sets of counters are passed so that the comparison can allow for them: a
            // drawing that was made and undone has still used up its id.
            ASSERT_TRUE(SceneTests::SameBytesButCounters(before, undone, counters, CountersOf(*scene)))
                << n << ' ' << step.name << ": undo gives the bytes before (" << before.size() << " bytes, now "
                << undone.size() << ", first change at " << FirstDifference(before, undone) << ")";
            ASSERT_EQ(SceneTests::Digest(*project), digest) << n << ' ' << step.name << ": undo gives the drawings back";
            ASSERT_TRUE(undo->Redo());
            QCoreApplication::processEvents();
            // Redo is held to plain equality, counters included, because the bytes after the
            // command already contain the advanced counters.
            ASSERT_TRUE(SheetBytes(*scene) == after) << n << ' ' << step.name << ": redo gives the bytes after" << " (first change at "
                                                     << FirstDifference(after, SheetBytes(*scene)) << ")";
            ASSERT_EQ(SceneTests::Digest(*project), changed) << n << ' ' << step.name << ": redo gives the drawings after";
            // Now and then the step stays undone, so the sheet does not only grow.
            if (pick(0, 2) == 0) {
                ASSERT_TRUE(undo->Undo());
                QCoreApplication::processEvents();
            }
        }
    }

    // Declared before the window, so it is also destroyed after it. The grid and logic pointers
    // below belong to the window and must not be used once it is reset.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<CDopeSheetView> window;
    DS_DopeSheetGrid* grid = nullptr;
    DS_DopeSheetViewImpl* logic = nullptr;
};

} // namespace

TEST_F(SheetUndoTest, random_commands_undo_to_the_bytes_before_them_and_record_no_step_that_changes_nothing)
{
    SheetUndoBoxes boxes;
    // The fixed seed makes a failure repeatable; the round number and step name in its message say
    // where to stop.
    std::mt19937 random(20261230u);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const DD_DropMode cells = DS_DopeSheetViewImpl::CellCommandMode();
    // A and B already name drawings in Walk, K names none in the scene, "a" differs from A only in
    // case, and "12" is all digits, so renames meet both free and taken names.
    const char* const labels[] = {"A", "B", "K", "walk", "12", "a"};

    // The steps capture the test's locals by reference, so the list may only be run inside this
    // test. Cut, copy and paste share the clipboard, so what a paste does depends on the rounds
    // before it.
    const std::vector<Step> steps = {
        {"insert empty cells", [&] { logic->DopeSheetAddEmptyCell(cells, unsigned(pick(1, 3)), true); }},
        {"insert named cells", [&] { logic->DopeSheetCreateNamedCell(cells, unsigned(pick(1, 2)), true); }},
        {"create cells and drawings", [&] { logic->DopeSheetCreateCellAndDrawing(cells, unsigned(pick(1, 2)), true); }},
        {"delete cells", [&] { logic->DopeSheetDeleteCell(true, cells, true); }},
        {"remove cells and drawings", [&] { logic->RemoveCellAndDrawing(cells); }},
        {"clear drawing", [&] { logic->DopeSheetClearDrawing(); }},
        {"cut", [&] { logic->Cut(); }},
        {"copy", [&] { logic->Copy(); }},
        {"paste", [&] { logic->Paste(false); }},
        {"add exposure", [&] { logic->AddExposure(); }},
        {"remove exposure", [&] { logic->RemoveExposure(); }},
        {"exposure of n", [&] { logic->DopeSheetAddExposure(pick(1, 4)); }},
        {"cycle", [&] { logic->CreateCycle(pick(1, 3)); }},
        {"rename cell", [&] { logic->RenameCell(UT_String(labels[pick(0, 5)]), pick(0, 1) == 1); }},
        {"drop cells", [&] { DropSelectionAt(pick(0, Columns() - 1), pick(0, 12), false); }},
        {"drop cells inserting", [&] { DropSelectionAt(pick(0, Columns() - 1), pick(0, 12), true); }},
        {"reorder elements",
         [&] {
             // Drawn on a line of its own because C++ does not fix the order in which the
             // arguments of one call are evaluated, and two draws there could change places.
             const int from = pick(0, Columns() - 1);
             logic->DopeSheetGridReorder("Reorder Element", from, pick(0, Columns() - 1));
         }},
        {"send backward", [&] { logic->ElementSendBackward(); }},
        {"bring to front", [&] { logic->ElementBringToFront(); }},
        {"deep copy", [&] { logic->FrameDeepCopy(); }},
        {"lock drawing", [&] { logic->LockDrawing(); }},
    };

    int recorded = 0;
    // An ASSERT that fails inside the helper only leaves the helper. This wrapper ends the test as
    // well, before the count is looked at.
    ASSERT_NO_FATAL_FAILURE(RunRandomSteps(steps, random, 2000, recorded));
    // Guards against a run that passes because the commands refused to act: at least 401 of the
    // 2000 rounds must have recorded something.
    EXPECT_GT(recorded, 400) << "most steps did something";
}

TEST_F(SheetUndoTest, an_inserting_drop_undoes_to_the_cells_below_it_and_redoes_them_pushed_down)
{
    SheetUndoBoxes boxes;
    const AS_DrawingLevelObj* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
    ASSERT_NE(walk, nullptr);
    const AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    const auto column = [&](const char* name) {
        // Columns are looked up by element name through the visible order, so the test does not
        // depend on where the scene text puts them. A negative index would mean the element is not
        // visible.
        return order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, SceneTests::LevelNamed(*scene, name)->GetLevelId()).index;
    };
    const int from = column("Run"), to = column("Walk");
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    // The first three cells of Run, R R R.
    Select(0, from, 2, from);
    const std::string before = SheetBytes(*scene);
    const Counters counters = CountersOf(*scene);
    // Inserted at frame 2 of Walk, after A A. The B and all that follows it move down three
    // frames, so eight cells become eleven.
    DropSelectionAt(to, 2, true);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    ASSERT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(SceneTests::CellsOf(*walk), "A A R R R B _ C C C D") << "the cells below make room";
    const std::string after = SheetBytes(*scene);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(SceneTests::CellsOf(*walk), "A A B _ C C C D");
    EXPECT_TRUE(SceneTests::SameBytesButCounters(before, SheetBytes(*scene), counters, CountersOf(*scene)))
        << "undo gives the stored scene back, but for the drawing-id counter";
    ASSERT_TRUE(undo->Redo());
    EXPECT_TRUE(SheetBytes(*scene) == after) << "redo gives the drop back";
}

namespace {

// Drawing elements with their own transform keys, which go with their cells.
constexpr const char* kKeyedSheetScenes = R"(
scene Main
vector Walk: A A B _ C C C D | rot 0=0 3=30 6=10
image Back: X X
vector Run: R R R S S T | sns 0=1 2=3 5=1
peg Move: rot 0=0 3=30 9=0
vector Arm < Move: P P Q | sns 0=1 4=2
)";

// Runs the same machinery over elements whose own transform keys move with their cells, and adds
// helpers that work through the mouse and the keyboard.
class KeyedSheetUndoTest : public SheetUndoTest
{
protected:
    const char* Scenes() const override { return kKeyedSheetScenes; }
    // The edit is one step; its undo gives the eight-cell Walk back and the
    // stored scene from before it, its redo the scene after it.
    void ExpectOneStepThatGivesWalkBack(const std::function<void(const AS_DrawingLevelObj&)>& edit)
    {
        const AS_DrawingLevelObj* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
        ASSERT_NE(walk, nullptr);
        const std::string before = SheetBytes(*scene);
        const Counters counters = CountersOf(*scene);
        edit(*walk);
        UT_UndoRedoManager* undo = project->GetUndoRedoManager();
        ASSERT_EQ(undo->GetUndoCount(), 1u);
        const std::string after = SheetBytes(*scene);
        ASSERT_TRUE(undo->Undo());
        EXPECT_EQ(SceneTests::CellsOf(*walk), "A A B _ C C C D");
        EXPECT_TRUE(SceneTests::SameBytesButCounters(before, SheetBytes(*scene), counters, CountersOf(*scene)));
        ASSERT_TRUE(undo->Redo());
        EXPECT_TRUE(SheetBytes(*scene) == after);
    }
    void SetUp() override
    {
        // The clipboard outlives a test, and cells left on it by an earlier one would change what
        // the first paste does.
        QGuiApplication::clipboard()->clear();
        // Cells take typed names, as in the product.
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::BoolConfig_t(17)] = false;
        // The setting above has to be in place before the base class builds the window, so the
        // base SetUp runs last.
        SheetUndoTest::SetUp();
    }
    QModelIndex IndexOf(int column, int frame) const
    {
        // The sheet can run its frames down or across, and the model's row and column change
        // places with it. Helpers go through here instead of assuming one layout.
        return grid->IsFramesAsRows() ? grid->model()->index(frame, column) : grid->model()->index(column, frame);
    }
    QPoint At(int column, int frame) const
    {
        // visualRect is relative to the viewport, so the result is only good until the sheet
        // scrolls again.
        const QRect cell = grid->visualRect(IndexOf(column, frame));
        return cell.center();
    }
    // The selected cells dragged by the mouse onto the cell, inserted with
    // shift, copied with the copy key.
    void DragSelectionTo(int column, int frame, bool shift, bool copy)
    {
        // Takes row and column, hence the swap when frames run across. It must come before At() is
        // called below, which reads positions after scrolling.
        grid->ensureCellVisible(grid->IsFramesAsRows() ? frame : column, grid->IsFramesAsRows() ? column : frame);
        // Puts a scripted drag in place of the platform's, so no real mouse is needed. Its target,
        // points and keys are static members and have to be filled in before the drag starts;
        // answers of an earlier drag are cleared.
        DD_QtDragSource::UseFactoryForTests([](DD_DragSource&, QWidget*) { return new DragOverGrid; });
        DragOverGrid::grid = grid;
        DragOverGrid::answers.clear();
        // Entered, then moved over: the second answer is the drop.
        DragOverGrid::points = {At(column, frame), At(column, frame)};
        DragOverGrid::shift = shift;
        DragOverGrid::copy = copy;
        logic->StartCellDrag();
        DD_QtDragSource::UseFactoryForTests(nullptr);
    }
    // F2 on the current cell, a name typed and Return, which opens the next
    // cell's editor, left with Escape.
    void TypeName(const QString& text)
    {
        const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        // The current position may lie outside the model. Then nothing is typed, and the random
        // run sees a step that changes and records nothing.
        const QModelIndex index = IndexOf(global.GetCurrentPos().visIdx.index, global.GetCurrentFrame());
        if (!index.isValid())
            return;
        grid->setFocus();
        grid->setCurrentCell(index.row(), index.column());
        QTest::keyClick(grid, Qt::Key_F2);
        // Not every cell opens an editor on F2; without one the step ends here.
        auto* editor = qobject_cast<QLineEdit*>(grid->cellWidget(index.row(), index.column()));
        if (!editor)
            return;
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // No editor may stay open, or the next step's keys and commands would meet a cell still
        // being edited.
        for (auto* next : grid->findChildren<QLineEdit*>())
            if (next->isVisible())
                QTest::keyClick(next, Qt::Key_Escape);
    }
};

} // namespace

TEST_F(KeyedSheetUndoTest, random_window_commands_on_keyed_elements_undo_to_the_bytes_before_them)
{
    SheetUndoBoxes boxes;
    std::mt19937 random(20261231u);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Asked when a step runs, not when the list is built, so it gives the selection of that round.
    const auto global = [] { return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPos(); };
    const char* const labels[] = {"A", "B", "K", "walk", "12", "a"};
    // A reference into the live configuration: writing to it changes the setting at once.
    auto& deleteLeavesBlanks = UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::BoolConfig_t(38)];
    const std::vector<Step> steps = {
        {"delete", [&] { window->OnClear(); }},
        {"delete leaving blanks",
         [&] {
             // Switched on for this one command and off again, so the plain delete step keeps its
             // own behaviour whatever the order of the rounds.
             deleteLeavesBlanks = true;
             window->OnClear();
             deleteLeavesBlanks = false;
         }},
        {"cut", [&] { window->cut(); }},
        {"copy", [&] { window->copy(); }},
        {"paste", [&] { window->Paste(false); }},
        {"paste as new cells", [&] { window->Paste(true); }},
        {"insert frames", [&] { logic->DopeSheetAddFrame(unsigned(pick(1, 3)), pick(0, 10), pick(0, 1) == 1); }},
        {"drag an exposure's end",
         [&] {
             const int column = global().visIdx.index;
             const int frame = global().frame;
             // Moves the end by -1 to 4 frames: it can shorten the exposure, leave it or lengthen
             // it. From frame 0 the target can be -1, which the command has to cope with.
             logic->DragExposureCallBack(column, frame, column, frame + pick(-1, 4));
         }},
        {"move cells by drag", [&] { DragSelectionTo(pick(0, Columns() - 1), pick(0, 12), pick(0, 1) == 1, false); }},
        {"copy cells by drag", [&] { DragSelectionTo(pick(0, Columns() - 1), pick(0, 12), pick(0, 1) == 1, true); }},
        {"type a name", [&] { TypeName(QString::fromLatin1(labels[pick(0, 5)])); }},
        {"add exposure", [&] { logic->AddExposure(); }},
        {"remove exposure", [&] { logic->RemoveExposure(); }},
        {"exposure of n", [&] { logic->DopeSheetAddExposure(pick(1, 4)); }},
        {"insert empty cells",
         [&] { logic->DopeSheetAddEmptyCell(DS_DopeSheetViewImpl::CellCommandMode(), unsigned(pick(1, 2)), true); }},
        {"cycle", [&] { logic->CreateCycle(pick(1, 3)); }},
        {"deep copy", [&] { logic->FrameDeepCopy(); }},
    };
    int recorded = 0;
    ASSERT_NO_FATAL_FAILURE(RunRandomSteps(steps, random, 1500, recorded));
    // The bar is lower than in the first run because there are fewer rounds, 1500 instead of 2000.
    EXPECT_GT(recorded, 300) << "most steps did something";
}

TEST_F(KeyedSheetUndoTest, undoing_a_delete_past_the_end_of_an_element_with_its_own_keys_gives_back_its_length)
{
    // The keys of Walk run on past its last cell, and so did the cells its
    // undo put back: the element came back one blank cell longer.
    SheetUndoBoxes boxes;
    // Frames 5 to 8: the last three cells of Walk, C C D, and one frame past its end at frame 7.
    Select(5, 0, 8, 0);
    ExpectOneStepThatGivesWalkBack([&](const AS_DrawingLevelObj& walk) {
        // Five cells remain, ending at frame 4, while Walk has a key at frame 6. The cells are
        // checked here because the helper undoes the edit right after.
        window->OnClear();
        EXPECT_EQ(SceneTests::CellsOf(walk), "A A B _ C");
    });
}

TEST_F(KeyedSheetUndoTest, undoing_frames_inserted_past_the_end_of_an_element_gives_back_its_length)
{
    // Inserted at frame 10 of an eight-cell element, the frames grew it with
    // empty cells up to them, which their undo left.
    SheetUndoBoxes boxes;
    // Frame 10 lies three frames past the last cell of Walk, so there is a gap between its end and
    // the inserted frames.
    Select(10, 0, 10, 0);
    ExpectOneStepThatGivesWalkBack([&](const AS_DrawingLevelObj&) { logic->DopeSheetAddFrame(2, 10, false); });
}

TEST_F(KeyedSheetUndoTest, cells_pasted_as_new_cells_are_one_step_that_undo_takes_back_whole)
{
    SheetUndoBoxes boxes;
    Select(0, 0, 2, 0);
    window->copy();
    // The target cell is in another column. The snapshots come after the copy and this selection,
    // so only the paste is measured.
    Select(2, 2, 2, 2);
    const std::string before = SheetBytes(*scene);
    const Counters counters = CountersOf(*scene);
    const std::string digest = SceneTests::Digest(*project);
    ASSERT_TRUE(window->Paste(true));
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    EXPECT_EQ(undo->GetUndoCount(), 1u) << "one paste, one step";
    ASSERT_TRUE(undo->Undo());
    EXPECT_TRUE(SceneTests::SameBytesButCounters(before, SheetBytes(*scene), counters, CountersOf(*scene)));
    // The bytes allow for used-up drawing ids; the digest shows that the content of the drawings
    // is back as well.
    EXPECT_EQ(SceneTests::Digest(*project), digest);
}

TEST_F(KeyedSheetUndoTest, a_cell_dragged_as_a_copy_onto_its_like_leaves_the_scene_as_it_was_and_records_no_step)
{
    // The C of frame 4 copied over the C of frame 5.
    SheetUndoBoxes boxes;
    const AS_DrawingLevelObj* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
    ASSERT_NE(walk, nullptr);
    Select(4, 0, 4, 0);
    const std::string before = SheetBytes(*scene);
    // A plain copy without shift, so the cell is written over and nothing is pushed down.
    DragSelectionTo(0, 5, false, true);
    ASSERT_FALSE(DragOverGrid::answers.empty());
    // Proves that the grid accepted the copy. A refused drop would leave the scene unchanged too,
    // and the checks below would then show nothing.
    EXPECT_TRUE(DragOverGrid::answers.back().IsCopy()) << "the drop ran";
    EXPECT_EQ(SceneTests::CellsOf(*walk), "A A B _ C C C D");
    // Writing C over C changes nothing, so an undo step here would give the user an undo without
    // any effect.
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), 0u);
    EXPECT_TRUE(SheetBytes(*scene) == before);
}
