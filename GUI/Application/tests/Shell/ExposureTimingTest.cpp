// The exposure-sheet exposure commands as a user reaches them from the
// Frames menu: the shipped actions re-time the drawing under the current
// cell, and Edit > Undo and Redo take the change back and forth.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/CvnModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Answers the next form dialog: the named field gets the value, then OK;
// `seen` receives what the field showed first.
void TimingAnswerForm(const char* field, const QString& value, QString* seen = nullptr)
{
    // This only arms the answer, so it has to be called before the command is triggered: a modal
    // dialog holds the trigger until it is closed. The lambda copies its captures, so the string
    // behind `seen` must still exist when the dialog opens.
    CvnAnswerNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The field is looked up by name as a spin box, then a line edit, then a text edit, so one
        // helper serves frame counts, names and notes alike.
        if (auto* spin = dialog->findChild<QSpinBox*>(QLatin1String(field))) {
            if (seen)
                *seen = spin->text();
            // QSpinBox keeps the number within its own range, and a text that is no number
            // converts to 0.
            spin->setValue(value.toInt());
        } else if (auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(field))) {
            if (seen)
                *seen = edit->text();
            edit->setText(value);
        } else if (auto* text = dialog->findChild<QTextEdit*>(QLatin1String(field))) {
            if (seen)
                *seen = text->toPlainText();
            text->setPlainText(value);
        } else {
            // Recorded without leaving the handler, so OK is still pressed below and the waiting
            // command can return.
            ADD_FAILURE() << "no field " << field;
        }
        auto* buttons = dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
        ASSERT_NE(buttons, nullptr);
        buttons->getOKButton()->click();
    });
}

// A new project whose first vector level shows one drawing at frames 0 to
// 2, the current cell on frame 0.
class ExposureTimingTest : public ShellProjectTest
{
protected:
    // After the base SetUp has supplied `set`, exposes the drawing and remembers its id. The early
    // return is needed because a fatal failure in the base returns only from the base.
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        level = ExposeFirstVectorDrawing(set, 3);
        if (!level)
            GTEST_SKIP() << "a new project has no vector level";
        AS_GlobalCellIteratorObservable::GetInstance().SetSelectionToCurrentPos();
        // The tests follow the drawing by this id, which can be compared directly with what each
        // cell holds.
        id = level->GetCellDrawingId(0);
        // Drops the steps of the preparation, since several tests expect an empty undo list after
        // a command that changes nothing.
        set->GetUndoRedoManager()->ClearAll();
    }
    // The frames in a row from frame 0 that show the drawing.
    int Exposed() const
    {
        // Counting stops at the first cell with another id, be it empty or another drawing. With
        // frames 0 to 2 exposed this gives 3; a later run of the same drawing after a gap would
        // not be counted, and the result is 0 when frame 0 shows something else.
        int n = 0;
        while (level->GetCellDrawingId(unsigned(n)) == id)
            ++n;
        return n;
    }

    AS_DrawingLevelObj* level = nullptr;
    // Holds the id of an empty cell until SetUp reads the real one.
    DopeSheetDrawingId id = AS_NoDrawingId;
};

} // namespace

TEST_F(ExposureTimingTest, add_and_remove_exposure_lengthen_and_shorten_the_drawing_with_undo)
{
    EXPECT_TRUE(Enabled("addExposure"));
    // The block grows from frames 0 to 2 to frames 0 to 3.
    Trigger("addExposure");
    EXPECT_EQ(Exposed(), 4);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Add Exposure"));
    Trigger("editUndo");
    EXPECT_EQ(Exposed(), 3);
    Trigger("editRedo");
    EXPECT_EQ(Exposed(), 4);

    EXPECT_TRUE(Enabled("removeExposure"));
    // Three removals take the exposure from 4 to 3, 2 and 1, which is the lower limit.
    Trigger("removeExposure");
    Trigger("removeExposure");
    Trigger("removeExposure");
    EXPECT_EQ(Exposed(), 1) << "an exposure never shrinks below one frame";
    EXPECT_FALSE(Enabled("removeExposure"));
    // Triggered once more while disabled: the length stays at 1 and the label below is still that
    // of the last removal that took effect.
    Trigger("removeExposure");
    EXPECT_EQ(Exposed(), 1);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Remove Exposure"));
}

TEST_F(ExposureTimingTest, set_exposure_to_two_retimes_the_selected_frames)
{
    // A second drawing after the first: frames 0-2 and 3.
    const DopeSheetDrawingId second = level->CreateDrawing();
    level->SetCellDrawingId(second, 3, 1);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    // This form takes the group, then first frame and column index, then last frame and column
    // index. It selects frames 0 to 3, so both drawings are re-timed.
    cells.SetSelection(column.group, 0, column.index, 3, column.index);
    ASSERT_TRUE(Enabled("dopesheetSetExposure2"));
    Trigger("dopesheetSetExposure2");
    // The first drawing shrinks from three frames to two and the second grows from one to two: 0
    // and 1, then 2 and 3. The second one moves up to follow the first directly.
    EXPECT_EQ(Exposed(), 2);
    EXPECT_EQ(level->GetCellDrawingId(2), second);
    EXPECT_EQ(level->GetCellDrawingId(3), second);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Change Exposure"));
    // A single undo restores the lengths of both drawings, and the empty frame 4 shows that
    // nothing was left behind past the original end.
    Trigger("editUndo");
    EXPECT_EQ(Exposed(), 3);
    EXPECT_EQ(level->GetCellDrawingId(3), second);
    EXPECT_EQ(level->GetCellDrawingId(4), AS_NoDrawingId);
}

TEST_F(ExposureTimingTest, the_exposure_commands_wait_for_a_drawing_element_with_cells)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Frame 40 is far below the block that ends at frame 2, so the current cell is empty.
    cells.SetCurrentPos(40, cells.GetCurrentPos().visIdx);
    cells.SetSelectionToCurrentPos();
    // The loop variable hides the fixture's drawing id; in here `id` is the name of a command.
    for (const char* id : {"addExposure", "removeExposure", "dopesheetSetExposure1", "dopesheetSetExposure3"})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(ExposureTimingTest, custom_exposure_asks_the_length_and_retimes_each_selected_drawing)
{
    const DopeSheetDrawingId second = level->CreateDrawing();
    level->SetCellDrawingId(second, 3, 1);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    cells.SetSelection(column.group, 0, column.index, 3, column.index);
    ASSERT_TRUE(Enabled("dopesheetSetExposureCustom"));
    QString shown;
    // Armed before the trigger; `shown` receives the preset, which is the first drawing's three
    // frames.
    TimingAnswerForm("m_framesEdit", QStringLiteral("2"), &shown);
    Trigger("dopesheetSetExposureCustom");
    EXPECT_EQ(shown, "3") << "preset to the exposure at the top-left cell";
    EXPECT_EQ(Exposed(), 2);
    EXPECT_EQ(level->GetCellDrawingId(2), second);
    EXPECT_EQ(level->GetCellDrawingId(3), second);
    // Two drawings of two frames each end at frame 3, so frame 4 stays empty.
    EXPECT_EQ(level->GetCellDrawingId(4), AS_NoDrawingId);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Change Exposure"));
    Trigger("editUndo");
    EXPECT_EQ(Exposed(), 3);
    EXPECT_EQ(level->GetCellDrawingId(3), second);

    // Closes the next dialog as Cancel would, without touching its fields.
    CvnAnswerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    Trigger("dopesheetSetExposureCustom");
    EXPECT_EQ(Exposed(), 3) << "cancelled";
    // The earlier change has been undone, so the list is empty unless the cancelled command had
    // added a step.
    EXPECT_TRUE(set->GetUndoRedoManager()->IsUndoListEmpty());
}

TEST_F(ExposureTimingTest, extend_exposure_asks_the_last_frame_from_one_drawn_cell_counted_from_1)
{
    GUT_Action* extend = Action("extendExposure");
    ASSERT_TRUE(Enabled("extendExposure"));
    // The ampersand marks the menu mnemonic and is stripped so that its place does not matter.
    // text() returns a copy, so the action keeps its own. The dots are part of the text here,
    // where a dialog will ask for the frame.
    EXPECT_EQ(extend->GetQAction()->text().remove(QLatin1Char('&')), "Extend Exposure...");
    QString shown;
    // The dialog counts frames from 1: the current cell at index 0 is shown as "1", and an answer
    // of 10 means index 9, which makes ten frames from the top.
    TimingAnswerForm("m_frameEdit", QStringLiteral("10"), &shown);
    Trigger("extendExposure");
    EXPECT_EQ(shown, "1");
    EXPECT_EQ(Exposed(), 10) << "the block ends at frame index 9";
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Change Exposure"));
    Trigger("editUndo");
    EXPECT_EQ(Exposed(), 3);
}

TEST_F(ExposureTimingTest, extend_exposure_from_an_empty_cell_extends_the_drawing_above_without_asking)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    // Frame 6 is empty, with the drawing above it at frames 0 to 2.
    cells.SetCurrentPos(6, column);
    cells.SetSelectionToCurrentPos();
    ASSERT_TRUE(Enabled("extendExposure"));
    EXPECT_EQ(Action("extendExposure")->GetQAction()->text().remove(QLatin1Char('&')), "Extend Exposure");
    // No answer is armed, as no dialog is expected. Frames 3 to 6 are filled with the drawing
    // above, so the run from frame 0 becomes seven long.
    Trigger("extendExposure");
    EXPECT_EQ(Exposed(), 7);
    Trigger("editUndo");
    EXPECT_EQ(Exposed(), 3);

    // An element empty from its top down to the selection: nothing to extend.
    level->SetCellDrawingId(AS_NoDrawingId, 0, 3);
    EXPECT_FALSE(Enabled("extendExposure"));
    Trigger("extendExposure");
    EXPECT_EQ(level->GetCellDrawingId(6), AS_NoDrawingId);
}

TEST_F(ExposureTimingTest, extend_exposure_from_the_camera_view_with_no_cell_past_the_block_says_what_to_choose)
{
    // The drawing shows at frames 0 to 2; the Camera View has the focus.
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    // The canvas of the camera environment is the widget that gets the focus below, in place of
    // the exposure sheet.
    QWidget* camera = App()->GetCameraEnvironment()->GetCanvasView()->GetCanvasWidget();
    ASSERT_NE(camera, nullptr);
    // One row of the table: how the cells are chosen and how long the drawing is shown afterwards.
    // An expected 3 means nothing changed and also selects which checks are made below.
    struct Case {
        const char* name;
        int first, last;  // the cells chosen; -1: the whole element, as a click on its row
        int exposed;      // frames the drawing shows at afterwards
    };
    // Only the last row reaches past frame 2: selecting frames 0 to 5 extends the drawing to six
    // frames.
    const Case cases[] = {
        {"the whole element", -1, -1, 3},
        {"cells inside the block", 0, 1, 3},
        {"cells reaching past the block", 0, 5, 6},
    };
    for (const Case& c : cases) {
        // Adds the name of the row to every failure reported in this pass of the loop.
        SCOPED_TRACE(c.name);
        if (c.first < 0) {
            // The cast picks the overload that selects a whole element instead of a range of
            // cells.
            cells.SetSelection(static_cast<AS_DopeSheetLevelObj*>(level));
            cells.SetCurrentPos(0, column);
        } else {
            cells.SetSelection(c.first, column, c.last, column);
            cells.SetCurrentPos(c.first, column);
        }
        // The window is made active before the focus is set, since in Qt a widget holds the
        // keyboard focus only while its window is active.
        QApplication::setActiveWindow(camera->window());
        camera->setFocus(Qt::MouseFocusReason);
        // Removes a message left by the previous row, so that the text read below can only come
        // from this command.
        App()->GetStatusBar()->clearMessage();
        ASSERT_TRUE(Enabled("extendExposure"));
        // There are no dots in the text here, even with drawn cells selected: with the focus in
        // the Camera View the command goes by the selection and does not ask.
        EXPECT_EQ(Action("extendExposure")->GetQAction()->text().remove(QLatin1Char('&')), "Extend Exposure");
        Trigger("extendExposure");
        EXPECT_EQ(Exposed(), c.exposed);
        const QString said = App()->GetStatusBar()->currentMessage();
        // Rows that change nothing must explain themselves in the status bar and leave the history
        // empty. The row that does extend must leave the bar empty and add one step.
        if (c.exposed == 3) {
            EXPECT_TRUE(said.startsWith(QStringLiteral("Nothing to extend"))) << said.toStdString();
            EXPECT_TRUE(set->GetUndoRedoManager()->IsUndoListEmpty());
        } else {
            EXPECT_EQ(said, QString());
            EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Change Exposure"));
            // Takes the extension back, so that the pass ends with the three frames it started
            // from.
            Trigger("editUndo");
            EXPECT_EQ(Exposed(), 3);
        }
    }
}

TEST_F(ExposureTimingTest, renaming_the_element_from_its_header_menu_is_one_undoable_step)
{
    // The original name is kept to check the preset in the dialog and the result of each undo.
    const UT_String before = level->GetLevelName();
    ASSERT_TRUE(Enabled("dopesheetRenameElement"));
    TimingAnswerForm("m_nameEdit", before.ToQString());
    Trigger("dopesheetRenameElement");
    EXPECT_TRUE(set->GetUndoRedoManager()->IsUndoListEmpty()) << "the same name issues nothing";

    TimingAnswerForm("m_nameEdit", before.ToQString().toUpper());
    Trigger("dopesheetRenameElement");
    EXPECT_EQ(level->GetLevelName().ToQString(), before.ToQString().toUpper()) << "letter case counts";
    // Goes back to the original name, so the next dialog is expected to show that one and not the
    // upper-case form.
    Trigger("editUndo");

    QString shown;
    // The spaces around the new name are dropped: "  Walk  " is stored as "Walk".
    TimingAnswerForm("m_nameEdit", QStringLiteral("  Walk  "), &shown);
    Trigger("dopesheetRenameElement");
    EXPECT_EQ(shown, before.ToQString());
    EXPECT_EQ(level->GetLevelName().ToQString(), "Walk");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Rename Drawing Element"));
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Rename Drawing Element"));
    EXPECT_EQ(level->GetLevelName().ToQString(), before.ToQString());
    Trigger("editRedo");
    EXPECT_EQ(level->GetLevelName().ToQString(), "Walk");
}

TEST_F(ExposureTimingTest, renaming_the_drawing_of_a_cell_refuses_a_name_its_element_has)
{
    AS_DopeSheetDrawingObj* drawing = level->GetDrawing(0u);
    ASSERT_NE(drawing, nullptr);
    const QString before = drawing->GetNameSuffix().ToQString();
    const DopeSheetDrawingId other = level->CreateDrawing();
    // The second drawing is shown at frame 3, while the current cell stays at frame 0 on the
    // drawing to be renamed.
    level->SetCellDrawingId(other, 3, 1);
    // Read from the new drawing itself, so the test does not depend on how new drawings are named.
    const QString taken = level->GetDrawing(other)->GetNameSuffix().ToQString();

    ASSERT_TRUE(Enabled("dopesheetRenameCell"));
    EXPECT_EQ(Action("dopesheetRenameCell")->GetQAction()->text().remove(QLatin1Char('&')), "Rename Drawing...");
    {
        // Collects the message boxes raised while it exists. The inner scope limits it to the
        // refused rename.
        ShellBoxes boxes;
        TimingAnswerForm("m_nameEdit", taken);
        Trigger("dopesheetRenameCell");
        ASSERT_EQ(boxes.shown.size(), 1u);
        // The message names the drawing that was to be renamed, not the name that is already
        // taken.
        EXPECT_EQ(boxes.shown[0].text.ToQString(),
                  QStringLiteral("Cannot rename drawing %1. A drawing with the same name already exists. Specify a "
                                 "different name.\n[E1067]")
                      .arg(before));
        EXPECT_EQ(drawing->GetNameSuffix().ToQString(), before);
        EXPECT_TRUE(set->GetUndoRedoManager()->IsUndoListEmpty());
    }

    // A name no other drawing of the element has goes through, as one step on a history the
    // refusal left empty.
    TimingAnswerForm("m_nameEdit", QStringLiteral("Run1"));
    Trigger("dopesheetRenameCell");
    EXPECT_EQ(drawing->GetNameSuffix().ToQString(), "Run1");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Rename Drawing"));
    Trigger("editUndo");
    EXPECT_EQ(drawing->GetNameSuffix().ToQString(), before);

    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Frame 5 is past both drawings, which end at frame 3.
    cells.SetCurrentPos(5, cells.GetCurrentPos().visIdx);
    cells.SetSelectionToCurrentPos();
    EXPECT_FALSE(Enabled("dopesheetRenameCell")) << "an empty cell has no drawing to rename";
}

TEST_F(ExposureTimingTest, element_and_cell_notes_are_typed_in_the_note_dialog_and_undone)
{
    GUT_Action* elementNote = Action("insertElementAnnotation");
    ASSERT_TRUE(Enabled("insertElementAnnotation"));
    EXPECT_EQ(elementNote->GetQAction()->text().remove(QLatin1Char('&')), "Add Element Note...");
    // The line break and the double spaces are there on purpose: the stored note has single spaces
    // between its words.
    TimingAnswerForm("m_annotationEdit", QStringLiteral("Keep\nthe  arm  loose"));
    Trigger("insertElementAnnotation");
    EXPECT_EQ(level->GetAnnotation().ToQString(), "Keep the arm loose");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Modify Element Note..."));
    // With a note in place the same command reads Update instead of Add, while its undo label says
    // Modify in either case.
    ASSERT_TRUE(Enabled("insertElementAnnotation"));
    EXPECT_EQ(elementNote->GetQAction()->text().remove(QLatin1Char('&')), "Update Element Note...");

    GUT_Action* cellNote = Action("insertCellAnnotation");
    ASSERT_TRUE(Enabled("insertCellAnnotation"));
    EXPECT_EQ(cellNote->GetQAction()->text().remove(QLatin1Char('&')), "Add Cell Note...");
    TimingAnswerForm("m_annotationEdit", QStringLiteral("blink"));
    Trigger("insertCellAnnotation");
    EXPECT_EQ(level->GetCellAnnotation(0).ToQString(), "blink");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Modify Cell Note..."));
    ASSERT_TRUE(Enabled("insertCellAnnotation"));
    EXPECT_EQ(cellNote->GetQAction()->text().remove(QLatin1Char('&')), "Update Cell Note...");

    // The note now exists, so the dialog must open with "blink" before it is replaced by "wink".
    QString shown;
    TimingAnswerForm("m_annotationEdit", QStringLiteral("wink"), &shown);
    Trigger("insertCellAnnotation");
    EXPECT_EQ(shown, "blink") << "preset to the cell's note";

    // The history holds three steps: the element note, "blink" and "wink". Two undos bring the
    // cell back to no note, and the third removes the element note.
    Trigger("editUndo");
    Trigger("editUndo");
    EXPECT_TRUE(level->GetCellAnnotation(0).ToQString().isEmpty());
    Trigger("editUndo");
    EXPECT_TRUE(level->GetAnnotation().ToQString().isEmpty());

    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetCurrentPos(5, cells.GetCurrentPos().visIdx);
    cells.SetSelectionToCurrentPos();
    EXPECT_FALSE(Enabled("insertCellAnnotation")) << "an empty cell takes no note";
}

TEST_F(ExposureTimingTest, insert_cells_asks_how_many_and_puts_new_drawings_or_blanks_before_the_cell)
{
    ASSERT_TRUE(Enabled("dopesheetAddNamedCells"));
    EXPECT_EQ(Action("dopesheetAddNamedCells")->GetQAction()->text().remove(QLatin1Char('&')), "Insert Cell...");
    // Only the number is answered. The named box keeps its preset, which gives the inserted cells
    // new drawings.
    TimingAnswerForm("m_numberEdit", QStringLiteral("2"));
    Trigger("dopesheetAddNamedCells");
    const DopeSheetDrawingId made = level->GetCellDrawingId(0);
    EXPECT_NE(made, id);
    EXPECT_NE(made, AS_NoDrawingId);
    EXPECT_NE(level->GetCellDrawingId(1), made) << "each named cell has its own drawing";
    EXPECT_NE(level->GetCellDrawingId(1), AS_NoDrawingId);
    // The two new cells take frames 0 and 1, so the old block from 0 to 2 is now found at 2 to 4.
    for (unsigned frame = 2; frame < 5; ++frame)
        EXPECT_EQ(level->GetCellDrawingId(frame), id) << frame;
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Create Numbered Cell"));
    Trigger("editUndo");
    EXPECT_EQ(level->GetCellDrawingId(0), id);
    // Frame 3 held the moved block a moment ago; finding it empty shows that the shift was undone
    // together with the new cells.
    EXPECT_EQ(level->GetCellDrawingId(3), AS_NoDrawingId);

    // Blank cells, with the named box cleared.
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Puts the current cell back on frame 0, so the next insertion goes before the block whatever
    // the insertion and its undo left selected.
    cells.SetCurrentPos(0, cells.GetCurrentPos().visIdx);
    cells.SetSelectionToCurrentPos();
    // TimingAnswerForm fills in a single text or number field and cannot clear a check box, so
    // this dialog gets its own answer. The number is left as the dialog presents it.
    CvnAnswerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCheckBox*>(QStringLiteral("m_namedCheckBox"))->setChecked(false);
        dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
    });
    Trigger("dopesheetAddNamedCells");
    // One blank cell went in at frame 0, and the block starts at frame 1.
    EXPECT_EQ(level->GetCellDrawingId(0), AS_NoDrawingId);
    EXPECT_EQ(level->GetCellDrawingId(1), id);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Insert Blank Cell"));
}
