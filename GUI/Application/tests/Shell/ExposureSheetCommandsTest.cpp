/*
 * Runs the exposure sheet's commands through the application's registered actions and checks the
 * cells, the drawing and the undo history they leave behind. The fixture makes a new project whose
 * first vector level holds one stroked drawing over frames 0 to 2; the tests select cells through
 * the shared cell iterator, trigger an action and compare drawing ids frame by frame. Edit
 * commands are routed by keyboard focus, so their tests first bring the sheet into focus and are
 * skipped where that fails. Commands that may open a dialog run under a timer that answers it,
 * since the dialog would otherwise block the test.
 */
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Looked up again on each call, by type and object name, because the view belongs to the open
// project. Returns null if there is none; SetUp asserts that it exists before a test relies on it.
CDopeSheetView* SheetView()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = qobject_cast<CDopeSheetView*>(widget); view && view->objectName() == "DopeSheetView")
            return view;
    return nullptr;
}

// Asks the sheet's own update handler, with a fresh GUT_CmdUI, whether the command is allowed now.
// This gives the answer directly, without waiting for the action's state to be refreshed.
bool EmptyCellEnabled()
{
    GUT_CmdUI ui;
    SheetView()->OnUpdateDopeSheetEmptyCell(&ui);
    return ui.IsEnabled();
}

// A new project whose current cell, frame 0 of its first vector level,
// shows a drawing with a stroke at frames 0 to 2.
class ExposureSheetCommandsTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        set = App()->GetWorkingDocument()->GetAnimationSet();
        level = ExposeFirstVectorDrawing(set, 3);
        if (!level)
            GTEST_SKIP() << "a new project has no vector level";
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetSelectionToCurrentPos();
        // The drawing is read through the cell iterator, so the current cell must already be on
        // the exposed level; the null check confirms it.
        drawing = cells.GetDrawing();
        ASSERT_NE(drawing, nullptr);
        GR_VectorDrawingObj* content = SceneTests::NewDrawing();
        const GR_Point2d points[] = {{0, 0}, {40, 30}};
        SceneTests::AddStroke(*content, points, 2, CM_ColorId_t(1), 2.0);
        // The stroke gives the drawing content, so that clearing it and undoing the clearing can
        // be told apart.
        drawing->SetDrawingObj(content);
        ASSERT_NE(SheetView(), nullptr);
    }
    // Goes through the action registered under the id, the same route a menu entry takes. QAction
    // ignores a trigger while it is disabled, so a test can also use this to show that a refused
    // command does nothing.
    void TriggerShipped(const char* id)
    {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        action->GetQAction()->trigger();
    }

    CAnimationSetObj* set = nullptr;
    AS_DrawingLevelObj* level = nullptr;
    AS_DopeSheetDrawingObj* drawing = nullptr;
};

} // namespace

TEST_F(ExposureSheetCommandsTest, empty_cell_clears_the_drawing_and_undo_gives_its_strokes_back)
{
    EXPECT_TRUE(SheetView()->focusPolicy() & Qt::ClickFocus);
    EXPECT_TRUE(EmptyCellEnabled());
    TriggerShipped("emptyCell");
    // Only the content is gone: the drawing itself stays, and frame 2 still refers to it by the
    // same id. Clearing a drawing is thus different from removing its cells.
    EXPECT_EQ(drawing->GetLoadedDrawingObj(), nullptr);
    EXPECT_EQ(level->GetCellDrawingId(2), drawing->GetDrawingId()) << "the cells keep the drawing";
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Clear Drawing"));

    ASSERT_TRUE(set->GetUndoRedoManager()->Undo());
    ASSERT_NE(drawing->GetLoadedDrawingObj(), nullptr);
    // Redo has to clear the restored content again, which shows that the step works in both
    // directions and more than once.
    ASSERT_TRUE(set->GetUndoRedoManager()->Redo());
    EXPECT_EQ(drawing->GetLoadedDrawingObj(), nullptr);
}

TEST_F(ExposureSheetCommandsTest, empty_cell_is_disabled_on_a_locked_drawing_or_an_empty_cell)
{
    drawing->LockDrawing(true);
    EXPECT_FALSE(EmptyCellEnabled());
    const std::size_t undos = set->GetUndoRedoManager()->GetUndoCount();
    // A refused command must leave both the strokes and the history as they were; an empty undo
    // step would be a change too.
    TriggerShipped("emptyCell");
    EXPECT_NE(drawing->GetLoadedDrawingObj(), nullptr);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), undos);

    // Unlocking first leaves the empty cell as the only reason for the next refusal. Frame 5 lies
    // past the hold of frames 0 to 2.
    drawing->LockDrawing(false);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetCurrentPos(5, cells.GetCurrentPos().visIdx);
    cells.SetSelectionToCurrentPos();
    EXPECT_FALSE(EmptyCellEnabled());
}

namespace {

// The sheet holds the focus, so the routed Edit commands reach it.
bool FocusSheet()
{
    // The order matters: the main window is shown and activated, the dock is opened if hidden, and
    // events are handled so the grid is visible before it is given the focus.
    CDopeSheetView* view = SheetView();
    QMainWindow* main = App()->GetMainWindow();
    main->show();
    QApplication::setActiveWindow(main);
    // The sheet's dock comes up through the Window menu, as a user opens it.
    if (!view->isVisible())
        App()->GetAccelerators().GetAction(QStringLiteral("DopeSheetWindowShowHide"))->GetQAction()->trigger();
    QCoreApplication::processEvents();
    QWidget* grid = view->GetGrid();
    if (grid && grid->isVisible()) {
        // The grid's window may be a floating dock and not the main window, so it is activated on
        // its own; a widget receives the keyboard focus only in the active window.
        QApplication::setActiveWindow(grid->window());
        grid->setFocus(Qt::MouseFocusReason);
    }
    QCoreApplication::processEvents();
    // The routed commands reach the sheet from the grid inside it.
    const QWidget* focus = QApplication::focusWidget();
    // The result is read back from Qt, because a platform can refuse activation. The tests that
    // need the focus skip themselves when this returns false.
    return focus && (focus == view || view->isAncestorOf(focus));
}

void SelectFrames(int first, int last)
{
    // Selects first to last, both included, in the current column and makes first the current
    // cell. Observers are not notified here, so a caller that needs the views to follow has to do
    // that itself.
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx level = cells.GetCurrentPos().visIdx;
    cells.SetCurrentPos(first, level);
    cells.SetSelection(level.group, first, level.index, last, level.index);
}

} // namespace

TEST_F(ExposureSheetCommandsTest, insert_blank_cell_puts_an_empty_cell_before_the_selection)
{
    const DopeSheetDrawingId id = drawing->GetDrawingId();
    TriggerShipped("insertBlankFrame");
    // One blank goes in at frame 0 and the hold moves from frames 0 to 2 down to 1 to 3, so frame
    // 3 is now filled.
    EXPECT_EQ(level->GetCellDrawingId(0), AS_NoDrawingId);
    EXPECT_EQ(level->GetCellDrawingId(3), id);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Insert Blank Cell"));
    ASSERT_TRUE(set->GetUndoRedoManager()->Undo());
    EXPECT_EQ(level->GetCellDrawingId(0), id);
    EXPECT_EQ(level->GetCellDrawingId(3), AS_NoDrawingId);
}

TEST_F(ExposureSheetCommandsTest, edit_delete_removes_the_selected_cells_and_undo_puts_them_back)
{
    if (!FocusSheet())
        GTEST_SKIP() << "the sheet cannot take the focus here";
    const DopeSheetDrawingId id = drawing->GetDrawingId();
    SelectFrames(0, 1);
    TriggerShipped("editDelete");
    // Two of the three held cells are removed and the column closes up, so what was frame 2 is now
    // frame 0 and frame 1 is blank.
    EXPECT_EQ(level->GetCellDrawingId(0), id) << "frame 2 moved up";
    EXPECT_EQ(level->GetCellDrawingId(1), AS_NoDrawingId);
    // The label is the menu text with its ampersand for the keyboard shortcut, so the comparison
    // includes it.
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("&Delete Cell"));
    ASSERT_TRUE(set->GetUndoRedoManager()->Undo());
    for (unsigned f = 0; f < 3; ++f)
        EXPECT_EQ(level->GetCellDrawingId(f), id) << f;
}

TEST_F(ExposureSheetCommandsTest, copy_and_paste_of_cells_through_the_edit_menu_is_one_undo)
{
    if (!FocusSheet())
        GTEST_SKIP() << "the sheet cannot take the focus here";
    const DopeSheetDrawingId id = drawing->GetDrawingId();
    SelectFrames(0, 1);
    const std::size_t undos = set->GetUndoRedoManager()->GetUndoCount();
    TriggerShipped("editCopy");
    TriggerShipped("editCopy");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), undos) << "copying, even twice, keeps the history";

    // The target is a single cell, yet frames 6 and 7 are both filled: the number of cells pasted
    // comes from the copy, not from the selection.
    SelectFrames(6, 6);
    TriggerShipped("editPaste");
    EXPECT_EQ(level->GetCellDrawingId(6), id);
    EXPECT_EQ(level->GetCellDrawingId(7), id);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Paste"));
    // One undo has to empty both frames, which shows that the paste was recorded as a single step.
    ASSERT_TRUE(set->GetUndoRedoManager()->Undo());
    EXPECT_EQ(level->GetCellDrawingId(6), AS_NoDrawingId);
    EXPECT_EQ(level->GetCellDrawingId(7), AS_NoDrawingId);
    ASSERT_TRUE(set->GetUndoRedoManager()->Redo());
    EXPECT_EQ(level->GetCellDrawingId(7), id);
}

TEST_F(ExposureSheetCommandsTest, paste_new_object_from_the_cells_menu_pastes_the_copied_cells_in_one_undo)
{
    if (!FocusSheet())
        GTEST_SKIP() << "the sheet cannot take the focus here";
    const DopeSheetDrawingId id = drawing->GetDrawingId();
    SelectFrames(0, 1);
    TriggerShipped("editCopy");
    SelectFrames(6, 6);
    GUT_Action* pasteNew = App()->GetAccelerators().GetAction(QStringLiteral("editPasteNewObject"));
    ASSERT_NE(pasteNew, nullptr);
    // The action's enabled state and text are refreshed on request, so this has to run after the
    // copy and before either is read.
    pasteNew->validateAction();
    EXPECT_TRUE(pasteNew->GetQAction()->isEnabled()) << "the clipboard holds cells";
    // The ampersand that marks the shortcut letter is removed, so the check does not depend on
    // which letter carries it.
    EXPECT_EQ(pasteNew->GetQAction()->text().remove(QLatin1Char('&')), QStringLiteral("Paste New Object"));
    TriggerShipped("editPasteNewObject");
    EXPECT_EQ(level->GetCellDrawingId(6), id);
    EXPECT_EQ(level->GetCellDrawingId(7), id);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Paste"));
    ASSERT_TRUE(set->GetUndoRedoManager()->Undo());
    EXPECT_EQ(level->GetCellDrawingId(6), AS_NoDrawingId);
    EXPECT_EQ(level->GetCellDrawingId(7), AS_NoDrawingId);
}

TEST_F(ExposureSheetCommandsTest, cut_blanks_the_selected_cells_and_undo_restores_them)
{
    if (!FocusSheet())
        GTEST_SKIP() << "the sheet cannot take the focus here";
    const DopeSheetDrawingId id = drawing->GetDrawingId();
    // Frame 0 is left out of the selection to show that the cut touches only the selected cells.
    SelectFrames(1, 2);
    TriggerShipped("editCut");
    EXPECT_EQ(level->GetCellDrawingId(0), id);
    EXPECT_EQ(level->GetCellDrawingId(1), AS_NoDrawingId);
    EXPECT_EQ(level->GetCellDrawingId(2), AS_NoDrawingId);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Cu&t"));
    ASSERT_TRUE(set->GetUndoRedoManager()->Undo());
    EXPECT_EQ(level->GetCellDrawingId(2), id);
}

namespace {

// Rejects any modal dialog that opens while `run` runs; how many did.
int RejectingModals(const std::function<void()>& run)
{
    int opened = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        ++opened;
        dialog->reject();
    });
    poll.start();
    run();
    return opened;
}

} // namespace

TEST_F(ExposureSheetCommandsTest, insert_cells_over_three_frames_asks_nothing_makes_three_new_drawings_and_moves_on)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    cells.SetSelection(0, column, 2, column);
    const DopeSheetDrawingId id = drawing->GetDrawingId();
    // With several frames selected the number of cells is already known, so no dialog may open.
    EXPECT_EQ(RejectingModals([&] { TriggerShipped("dopesheetAddNamedCells"); }), 0);
    // A set keeps one copy of each id, so a size of three means that no two frames share a
    // drawing.
    std::set<DopeSheetDrawingId> made;
    for (unsigned frame = 0; frame < 3; ++frame) {
        EXPECT_NE(level->GetCellDrawingId(frame), AS_NoDrawingId) << frame;
        EXPECT_NE(level->GetCellDrawingId(frame), id) << frame;
        made.insert(level->GetCellDrawingId(frame));
    }
    EXPECT_EQ(made.size(), 3u) << "one new drawing a cell";
    // Three cells went in ahead of the hold, so its first cell moved from frame 0 to frame 3.
    EXPECT_EQ(level->GetCellDrawingId(3), id) << "the old cells come after the new ones";
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 1u);
}

TEST_F(ExposureSheetCommandsTest, insert_cells_on_one_cell_asks_and_a_cancel_still_moves_one_frame_on)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const DopeSheetDrawingId id = drawing->GetDrawingId();
    const int frame = cells.GetCurrentFrame();
    // Starts from an empty history, so the zero below shows that the cancelled command recorded
    // nothing.
    set->GetUndoRedoManager()->ClearAll();
    EXPECT_EQ(RejectingModals([&] { TriggerShipped("dopesheetAddNamedCells"); }), 1);
    EXPECT_EQ(level->GetCellDrawingId(0), id);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 0u);
    // The step forward takes place even after a cancel, though the cell and the history stay as
    // they were.
    EXPECT_EQ(cells.GetCurrentFrame(), frame + 1);
}

TEST_F(ExposureSheetCommandsTest, insert_cells_over_two_elements_inserts_blank_cells_in_both)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx::eVisGroup group = cells.GetCurrentPos().visIdx.group;
    // The command also makes the new element current, which is how the test gets hold of it on the
    // next line.
    TriggerShipped("addVectorElement");
    auto* second = dynamic_cast<AS_DrawingLevelObj*>(cells.GetCurrentLevelPtr());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, level);
    const DopeSheetDrawingId secondId = second->GetCellDrawingId(0);
    // Both columns, wherever the new one went.
    AS_SPCompositionOrder* order = cells.GetDopeSheet()->GetSPCompositionOrder();
    int first = -1, last = -1;
    for (int i = 0; i < order->GetVisibleSize(group); ++i) {
        AS_DopeSheetLevelObj* shown = order->GetLevelVisiblePtr(AS_COVisIdx(group, i));
        if (shown == level || shown == second) {
            // first keeps the lowest matching index and last the highest, so the scan works
            // whichever of the two columns comes first.
            first = first < 0 ? i : first;
            last = i;
        }
    }
    // A difference of 1 proves that both columns were found and are neighbours. If only one were
    // found, or none, the difference would be 0. A third column between them would be drawn into
    // the selection.
    ASSERT_EQ(last - first, 1) << "side by side";
    const AS_COVisIdx left(group, first), right(group, last);
    // Two frames by two columns. Each column gets two blanks, so the cells that stood at frame 0
    // are expected at frame 2 in both.
    cells.SetSelection(0, left, 1, right);
    const DopeSheetDrawingId id = drawing->GetDrawingId();
    EXPECT_EQ(RejectingModals([&] { TriggerShipped("dopesheetAddNamedCells"); }), 0);
    EXPECT_EQ(level->GetCellDrawingId(0), AS_NoDrawingId);
    EXPECT_EQ(level->GetCellDrawingId(1), AS_NoDrawingId);
    EXPECT_EQ(level->GetCellDrawingId(2), id);
    EXPECT_EQ(second->GetCellDrawingId(0), AS_NoDrawingId);
    EXPECT_EQ(second->GetCellDrawingId(2), secondId);
}

TEST_F(ExposureSheetCommandsTest, a_template_scene_refuses_media_elements_from_the_menu_and_the_add_dialog)
{
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    // The same scene is set again as current with the template type, since the refusal depends on
    // how the scene is opened and not on what it holds.
    set->SetCurrentDopeSheet(scene, CAnimationSetObj::eTemplateScene);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    const int before = int(order->GetSize());
    std::vector<QString> refused;
    {
        // Catches the message boxes of both attempts in order. The texts are copied out before the
        // end of this block, because the record goes with it.
        ShellBoxes boxes;
        TriggerShipped("addMediaElement");
        // The add dialog with the media kind chosen.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the button is clicked: the click can open a message box with its own
            // event loop, and another tick there would act on the wrong dialog.
            poll.stop();
            auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("m_typeComboBox"));
            kinds->setCurrentIndex(kinds->findText(QStringLiteral("Media")));
            dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
        });
        poll.start();
        TriggerShipped("dopesheetAddElement");
        for (const ShellBoxes::Box& box : boxes.shown)
            refused.push_back(box.text.ToQString());
    }
    // The scene type is put back before the checks, so a failed one cannot leave the project in
    // template mode.
    set->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
    ASSERT_EQ(refused.size(), 2u);
    // The menu command ran first and the dialog second, so the two codes also show which route
    // gave which refusal.
    EXPECT_TRUE(refused[0].contains(QStringLiteral("[E1059]")));
    EXPECT_TRUE(refused[1].contains(QStringLiteral("[E1058]")));
    // Neither attempt may have left an element behind.
    EXPECT_EQ(int(order->GetSize()), before);
}
