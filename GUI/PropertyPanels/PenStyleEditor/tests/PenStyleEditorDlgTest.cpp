// The Pen panel: attaching a project, the width and smoothing fields and
// sliders, shape choices, the list commands and line-style mode, each
// checked against the pen list and the current pen, then undone and redone
// under its label.
#include "GUI/PropertyPanels/PenStyleEditor/tests/PenEditorHarness.h"

#include "GUI/PropertyPanels/PenStyleEditor/GQL_ShapeWidgets.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_PaletteList.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

using namespace pen_editor_tests;

namespace {

// The three numbers the fields and sliders can change, compared together so that an edit that also
// moves another value is noticed.
struct Widths
{
    unsigned minimum, maximum, smoothing;
    friend bool operator==(const Widths&, const Widths&) = default;
};

Widths Of(const CPenStyle& pen)
{
    return {pen.m_minimum, pen.m_maximum, pen.m_smoothness};
}

// GoogleTest finds this function by its argument type and prints "12/30 s5" in a failure instead
// of raw bytes.
void PrintTo(const Widths& w, std::ostream* os)
{
    *os << w.minimum << "/" << w.maximum << " s" << w.smoothing;
}

} // namespace

class PenPanelTest : public PenEditorHarness
{
protected:
    void Type(const char* field, const char* text)
    {
        auto* edit = Child<QLineEdit>(field);
        edit->setText(QString::fromLatin1(text));
        // setText does not emit editingFinished, so the end of the edit is sent by hand. The panel
        // then sees what Return or leaving the field would send, without needing the focus.
        emit edit->editingFinished();
    }
    void SelectRow(int row)
    {
        // The row is chosen through the list box, and the panel must have followed by the time
        // setCurrentRow returns.
        panel->GetListBox()->setCurrentRow(row);
        ASSERT_EQ(panel->GetCurrentIndex(), row);
    }
    void Drag(const char* slider, std::vector<int> values)
    {
        auto* s = Child<QAbstractSlider>(slider);
        // Pressing, moving and releasing through the slider's own calls emits the same signals as
        // a drag with the mouse. A value equal to the present one emits no change.
        s->setSliderDown(true);
        for (int v : values)
            s->setValue(v);
        s->setSliderDown(false);
    }
    // The step on top of the undo list undone and redone, each time back to
    // the states given.
    void ExpectUndoRedo(const char* label, const Widths& before, const Widths& after, unsigned row)
    {
        // The label names the step on top, so it is read before Undo takes that step off. Both the
        // pen in the list and the current pen are compared, as an edit has to keep the two in
        // step.
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String(label));
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Of(PenAt(row)), before);
        EXPECT_EQ(Of(Current()), before);
        ASSERT_TRUE(Undo().Redo());
        EXPECT_EQ(Of(PenAt(row)), after);
        EXPECT_EQ(Of(Current()), after);
    }
};

TEST_F(PenPanelTest, attaching_the_project_makes_pen_1_current_and_chooses_the_eraser_by_entry_34)
{
    const struct
    {
        const char* what;
        int entry;
        // The pens have indexes 0 to 2, so 3 and -1 name no pen and the eraser falls back to the
        // first one.
        const char* eraser;
    } cases[] = {{"entry 0", 0, "Pen 1"}, {"entry 2", 2, "Brush"}, {"past the end", 3, "Pen 1"}, {"negative", -1, "Pen 1"}};
    for (const auto& c : cases) {
        ResetPenGlobals();
        // The colour is set after the reset, which sets the pens up anew, and before the panel
        // attaches, so a pen copied over the current one without care for its colour would lose
        // the 42.
        Current().m_colorId = UT_Id(42);
        GuiConfig::_intConfigs[GUT_ConfigGUI::eInt34] = c.entry;
        MakePanel();
        EXPECT_EQ(panel->GetCurrentIndex(), 0) << c.what;
        EXPECT_EQ(panel->GetListBox()->currentRow(), 0) << c.what;
        EXPECT_EQ(panel->GetWorkingPen().m_name, UT_String("Pen 1")) << c.what;
        EXPECT_EQ(Current().m_name, UT_String("Pen 1")) << c.what;
        EXPECT_EQ(Of(Current()), (Widths{12, 30, 5})) << c.what;
        EXPECT_EQ(Current().m_colorId, UT_Id(42)) << c.what << ": the current pen keeps its colour";
        EXPECT_EQ(GR_GlobalPenStyleManager.GetEraserPen().m_name, UT_String(c.eraser)) << c.what;
        // The eraser pen takes its shape and widths from the list but its colour from the current
        // pen.
        EXPECT_EQ(GR_GlobalPenStyleManager.GetEraserPen().m_colorId, UT_Id(42)) << c.what;
        EXPECT_EQ(Child<QLineEdit>("m_maxLineEdit")->text(), QStringLiteral("30")) << c.what;
        EXPECT_EQ(Child<QLineEdit>("m_minLineEdit")->text(), QStringLiteral("12")) << c.what;
        EXPECT_EQ(Child<QLineEdit>("m_smoothLineEdit")->text(), QStringLiteral("5")) << c.what;
        EXPECT_TRUE(Undo().IsUndoListEmpty()) << c.what;
        DestroyPanel();
    }
}

TEST_F(PenPanelTest, a_pen_without_pressure_shows_its_maximum_as_its_minimum)
{
    MakePanel();
    SelectRow(1);
    EXPECT_EQ(Child<QLineEdit>("m_minLineEdit")->text(), QStringLiteral("20"));
    // Field and slider must agree, though both are filled by code here and not by the user.
    // Filling them must not be taken for an edit, which the empty undo list shows.
    EXPECT_EQ(Child<QAbstractSlider>("m_minSlider")->value(), 20);
    EXPECT_EQ(Current().m_shape, CPenStyle::PenStyleEnum(3));
    EXPECT_FALSE(Current().m_applyTabletPressure);
    EXPECT_TRUE(Undo().IsUndoListEmpty()) << "picking a pen is not an edit";
}

TEST_F(PenPanelTest, typed_widths_keep_the_minimum_at_most_the_maximum_in_one_step)
{
    const struct
    {
        const char* what;
        int row;
        const char* field;
        const char* typed;
        Widths after;
    } cases[] = {
        {"a minimum above the maximum raises the maximum", 0, "m_minLineEdit", "40", {40, 40, 5}},
        {"a maximum below a pressure pen's minimum lowers it", 0, "m_maxLineEdit", "8", {8, 8, 5}},
        {"a maximum above the minimum leaves it", 0, "m_maxLineEdit", "50", {12, 50, 5}},
        {"a pen without pressure keeps one width", 1, "m_maxLineEdit", "15", {15, 15, 2}},
        {"smoothing", 0, "m_smoothLineEdit", "9", {12, 30, 9}},
    };
    for (const auto& c : cases) {
        MakePanel();
        SelectRow(c.row);
        // The state is read after the row is selected and before the edit, as the value that Undo
        // must bring back.
        const Widths before = Of(PenAt(unsigned(c.row)));
        Type(c.field, c.typed);
        EXPECT_EQ(Of(PenAt(unsigned(c.row))), c.after) << c.what;
        // Typing 40 as the minimum of 12/30 changes both widths to 40, and typing 8 as the maximum
        // changes both to 8; either way a single undo step has to hold the pair.
        EXPECT_EQ(Undo().GetUndoCount(), 1u) << c.what;
        ExpectUndoRedo("Edit Pen", before, c.after, unsigned(c.row));
        DestroyPanel();
        Undo().ClearAll();
        // ExpectUndoRedo ends with the edit redone, so the pen still has the new values. They are
        // put back directly, after the panel is gone, which records nothing and lets the next case
        // start from the same pen.
        PenAt(unsigned(c.row)).m_minimum = before.minimum;
        PenAt(unsigned(c.row)).m_maximum = before.maximum;
        PenAt(unsigned(c.row)).m_smoothness = before.smoothing;
    }
}

TEST_F(PenPanelTest, a_refused_text_shows_the_old_value_again_and_sends_nothing)
{
    MakePanel();
    // The texts stand for no number, nothing typed, a value above the range and one below it.
    for (const char* typed : {"abc", "", "1001", "-4"}) {
        Type("m_maxLineEdit", typed);
        EXPECT_EQ(Child<QLineEdit>("m_maxLineEdit")->text(), QStringLiteral("30")) << typed;
        Type("m_minLineEdit", typed);
        EXPECT_EQ(Child<QLineEdit>("m_minLineEdit")->text(), QStringLiteral("12")) << typed;
    }
    // MakePanel emptied the record, so an empty one here means that none of the eight refusals
    // sent a notification.
    EXPECT_TRUE(observer.seen.empty());
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    EXPECT_EQ(Of(PenAt(0)), (Widths{12, 30, 5}));
}

TEST_F(PenPanelTest, one_slider_drag_is_one_edit_pen_step)
{
    MakePanel();
    std::vector<int> steps;
    // The minimum starts at 12, so the first value is 13; setting 12 again would emit no change.
    // The last value, 30, meets the maximum without raising it.
    for (int v = 13; v <= 30; ++v)
        steps.push_back(v);
    Drag("m_minSlider", steps);
    EXPECT_EQ(Of(PenAt(0)), (Widths{30, 30, 5}));
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    // The notifications carry the phase: first step, later steps, release.
    ASSERT_FALSE(observer.seen.empty());
    // The status is 1 for the first change, 2 for those that follow and 3 for the release. The
    // panel's own phase is back at 0 afterwards, ready for the next drag.
    EXPECT_EQ(observer.seen.front().status, 1);
    EXPECT_EQ(observer.seen[1].status, 2);
    EXPECT_EQ(observer.seen.back().status, 3);
    EXPECT_EQ(panel->GetEditPhase(), 0);
    ExpectUndoRedo("Edit Pen", {12, 30, 5}, {30, 30, 5}, 0);
}

TEST_F(PenPanelTest, a_release_without_a_move_records_nothing_and_the_next_drag_its_own_step)
{
    MakePanel();
    auto* slider = Child<QAbstractSlider>("m_minSlider");
    slider->setSliderDown(true);
    slider->setSliderDown(false);
    EXPECT_TRUE(Undo().IsUndoListEmpty()) << "a click on the handle changed nothing";
    // The phase must return to 0 even when no value changed. Otherwise the next drag would be
    // taken for the rest of this one and its starting state would not be recorded.
    EXPECT_EQ(panel->GetEditPhase(), 0);
    Drag("m_minSlider", {20, 25, 30});
    EXPECT_EQ(Undo().GetUndoCount(), 1u) << "the drag records its own step";
    ASSERT_TRUE(Undo().Undo());
    // Undo goes back to the widths before the first move of the drag, not to one of the values on
    // the way.
    EXPECT_EQ(Of(PenAt(0)), (Widths{12, 30, 5}));
}

TEST_F(PenPanelTest, a_wheel_notch_or_an_arrow_key_on_a_slider_leaves_the_next_drag_its_undo)
{
    // Two wheel notches over Maximum, then a drag of Minimum on another pen:
    // every change stays undoable, back to both pens as they were.
    MakePanel();
    const Widths firstBefore = Of(PenAt(0));
    auto* maximum = Child<QAbstractSlider>("m_maxSlider");
    maximum->setFocus();
    for (int notch = 0; notch < 2; ++notch)
        maximum->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QTest::keyClick(maximum, Qt::Key_Right);
    // A phase left open here would make the drag that follows look like a continuation and cost it
    // its undo step.
    EXPECT_EQ(panel->GetEditPhase(), 0);
    EXPECT_EQ(Undo().GetUndoCount(), 3u) << "each step its own edit";
    SelectRow(1);
    const Widths secondBefore = Of(PenAt(1));
    // Pen 2 already shows 20, so the first value emits no change and the drag really starts at 25.
    Drag("m_minSlider", {20, 25, 28});
    EXPECT_EQ(Undo().GetUndoCount(), 4u) << "the drag on the other pen records its step";
    // Two notches, one key and one drag make four steps. Undoing them all must reach pens in two
    // different rows, whichever row is current.
    while (!Undo().IsUndoListEmpty())
        ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Of(PenAt(0)), firstBefore);
    EXPECT_EQ(Of(PenAt(1)), secondBefore);
}

TEST_F(PenPanelTest, the_wheel_over_an_unfocused_slider_scrolls_the_panel_and_leaves_the_pen)
{
    MakePanel();
    auto* maximum = Child<QAbstractSlider>("m_maxSlider");
    const int before = maximum->value();
    const QPoint centre = maximum->rect().center();
    // A delta of 120 is one wheel notch. The event is sent straight to the slider, and its
    // accepted flag tells whether the slider took it; an ignored event goes on to the parent.
    QWheelEvent wheel(centre, maximum->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(maximum, &wheel);
    EXPECT_FALSE(wheel.isAccepted()) << "left for the scroll area around the panel";
    EXPECT_EQ(maximum->value(), before);
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    // A widget has the focus when its window is active, so the window is shown and activated
    // first.
    panel->window()->show();
    QApplication::setActiveWindow(panel->window());
    maximum->setFocus();
    ASSERT_TRUE(maximum->hasFocus());
    // A new event is used because handling the first one changed its accepted flag.
    QWheelEvent focused(centre, maximum->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(maximum, &focused);
    EXPECT_NE(maximum->value(), before) << "with the focus the slider takes it";
}

TEST_F(PenPanelTest, leaving_a_field_without_a_new_value_records_no_edit_pen_step)
{
    MakePanel();
    // editingFinished also comes when a field is merely left, so a value equal to the stored one
    // must record nothing. The second round shows that the first left no trace either.
    for (int round = 0; round < 2; ++round) {
        emit Child<QLineEdit>("m_minLineEdit")->editingFinished();
        emit Child<QLineEdit>("m_maxLineEdit")->editingFinished();
        emit Child<QLineEdit>("m_smoothLineEdit")->editingFinished();
    }
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    // Return, then the focus loss that follows: one edit.
    Type("m_maxLineEdit", "15");
    // The second signal finds 15 already stored and adds no step. The minimum of 12 is below 15
    // and stays out of it.
    emit Child<QLineEdit>("m_maxLineEdit")->editingFinished();
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
}

TEST_F(PenPanelTest, a_shape_chosen_in_the_combo_box_or_the_table_is_one_edit_pen)
{
    MakePanel();
    auto* combo = Child<GQL_ShapeComboBox>("shapeComboBox");
    // Setting the index emits the same change signal as a choice from the drop-down.
    combo->setCurrentIndex(6);
    EXPECT_EQ(PenAt(0).m_shape, CPenStyle::PenStyleEnum(6));
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Edit Pen"));

    GQL_ShapeTableWidget* table = panel->GetShapeTable();
    ASSERT_NE(table, nullptr);
    // Row 1, column 4 is cell 1 * 5 + 4 = 9.
    emit table->itemClicked(table->item(1, 4));
    EXPECT_EQ(PenAt(0).m_shape, CPenStyle::PenStyleEnum(9));
    EXPECT_EQ(combo->currentIndex(), 9) << "the combo box follows";
    // The combo box moves to 9 because of the table. If that move counted as a choice of its own,
    // there would be three steps instead of two.
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(PenAt(0).m_shape, CPenStyle::PenStyleEnum(6));
    // Undo has to bring back the combo box along with the pen, again without recording anything.
    EXPECT_EQ(combo->currentIndex(), 6);
}

TEST_F(PenPanelTest, line_style_tools_and_a_selection_report_make_edits_unrecorded)
{
    for (int tool : {11, 5, 16, 8})
        EXPECT_TRUE(CPenStyleEditorDlg::IsLineStyleTool(tool)) << tool;
    for (int tool : {15, 7, 19, 0})
        EXPECT_FALSE(CPenStyleEditorDlg::IsLineStyleTool(tool)) << tool;

    MakePanel();
    panel->OnDrawingToolChanged();
    EXPECT_FALSE(panel->IsLineStyleMode()) << "without a manager the slot does nothing";

    OB_PenStyleUpdateData selection;
    selection.m_kind = 4;
    // The same kind of report with this flag true makes the panel look for a matching row instead;
    // false is what turns line-style mode on.
    selection.m_selectInList = false;
    GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, selection);
    EXPECT_TRUE(panel->IsLineStyleMode());
    EXPECT_FALSE(Child<GQL_ShapeComboBox>("shapeComboBox")->isEnabled());
    Type("m_maxLineEdit", "44");
    Drag("m_maxSlider", {45, 46});
    // In this mode the edits still reach the current pen, 44 from the field and then 45 and 46
    // from the slider, but none leaves an undo step.
    EXPECT_EQ(Current().m_maximum, 46u);
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

TEST_F(PenPanelTest, a_new_pen_takes_the_current_widths_and_the_next_free_name)
{
    MakePanel();
    // The current pen gets a colour of its own so that the test can tell whether a new pen copies
    // it; the new pen has to keep the default.
    Current().m_colorId = UT_Id(7);
    Type("m_smoothLineEdit", "6");
    // The smoothing edit is cleared away so that "New Pen" is the one step on the list.
    Undo().ClearAll();
    QTest::mouseClick(Child<QAbstractButton>("addButton"), Qt::LeftButton);
    ASSERT_EQ(Pens().Size(), 4u);
    // "Pen 1" and "Pen 2" are taken, so the next free number is 3, although the pen is the fourth
    // in the list.
    EXPECT_EQ(Names(), "Pen 1, Pen 2, Brush, Pen 3");
    const CPenStyle& added = PenAt(3);
    EXPECT_EQ(Of(added), (Widths{12, 30, 6}));
    EXPECT_EQ(added.m_shape, CPenStyle::PenStyleEnum(0));
    // The widths, smoothing and shape come from the current pen, while pressure and colour are
    // those of a newly made CPenStyle.
    EXPECT_EQ(added.m_applyTabletPressure, CPenStyle().m_applyTabletPressure);
    EXPECT_EQ(added.m_colorId, CPenStyle().m_colorId);
    EXPECT_EQ(panel->GetCurrentIndex(), 3);
    EXPECT_EQ(Current().m_name, UT_String("Pen 3"));
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("New Pen"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Names(), "Pen 1, Pen 2, Brush");
    // The list box must gain and lose its row with Undo and Redo too, or its rows would no longer
    // match the pens' indexes.
    EXPECT_EQ(panel->GetListBox()->count(), 3);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Names(), "Pen 1, Pen 2, Brush, Pen 3");
    EXPECT_EQ(panel->GetListBox()->count(), 4);
}

TEST_F(PenPanelTest, deleting_a_row_selects_the_row_that_took_its_place_or_the_new_last_one)
{
    const struct
    {
        const char* what;
        int row;
        const char* left;
        // After deleting row 1 the index stays 1 and now means Brush; after the last row, index 2
        // no longer exists and the choice moves to 1. The list box alone would go to the row
        // before the removed one, so the panel's choice differs from the box's own rule.
        int selected;
    } cases[] = {{"the last row", 2, "Pen 1, Pen 2", 1}, {"the first row", 0, "Pen 2, Brush", 0},
                 {"a middle row", 1, "Pen 1, Brush", 1}};
    for (const auto& c : cases) {
        MakePanel();
        SelectRow(c.row);
        QTest::mouseClick(Child<QAbstractButton>("removeButton"), Qt::LeftButton);
        EXPECT_EQ(Names(), c.left) << c.what;
        EXPECT_EQ(panel->GetCurrentIndex(), c.selected) << c.what;
        EXPECT_EQ(panel->GetListBox()->currentRow(), c.selected) << c.what;
        // The current pen must change along with the row, or edits would go on working from the
        // deleted pen's values.
        EXPECT_EQ(Current().m_name, PenAt(unsigned(c.selected)).m_name) << c.what;
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Delete Pen")) << c.what;
        ASSERT_TRUE(Undo().Undo()) << c.what;
        EXPECT_EQ(Names(), "Pen 1, Pen 2, Brush") << c.what;
        EXPECT_EQ(panel->GetCurrentIndex(), c.row) << c.what << ": the restored pen is current again";
        // Undo has already restored the three pens, so a new panel starts the next case from the
        // same list. Clearing drops the delete that could still be redone.
        DestroyPanel();
        Undo().ClearAll();
    }
}

TEST_F(PenPanelTest, the_remove_button_is_disabled_with_one_pen_and_an_empty_list_copies_nothing)
{
    // Removing from the end keeps the remaining index valid.
    Pens().RemovePen(2);
    Pens().RemovePen(1);
    MakePanel();
    EXPECT_FALSE(Child<QAbstractButton>("removeButton")->isEnabled());
    DestroyPanel();

    Pens().RemovePen(0);
    MakePanel();
    // With no pens there is no current row, shown as -1, and the row lookup returns null instead
    // of clamping.
    EXPECT_EQ(panel->GetCurrentIndex(), -1);
    EXPECT_EQ(panel->GetListBox()->GetPenStyle(0), nullptr);
    EXPECT_FALSE(Child<QAbstractButton>("removeButton")->isEnabled());
    // Painting the whole panel has to work with no pen to show; the picture itself is not looked
    // at.
    panel->grab();
    QTest::mouseClick(Child<QAbstractButton>("addButton"), Qt::LeftButton);
    EXPECT_EQ(Names(), "Pen 1") << "an empty project gets its first pen";
}

TEST_F(PenPanelTest, toggling_tablet_pressure_reselects_the_first_matching_row_without_a_notification)
{
    MakePanel();
    SelectRow(2);
    // The current pen now draws like Pen 1 with another smoothing.
    Current().m_name = UT_String("Pen 1");
    Current().m_minimum = 12;
    Current().m_maximum = 30;
    Current().m_shape = CPenStyle::PenStyleEnum(0);
    // Smoothing is the one value that differs from Pen 1, 9 against 5. Row 0 must be found all the
    // same, so the search leaves smoothing out.
    Current().m_smoothness = 9;
    Current().m_applyTabletPressure = true;
    // Selecting row 2 sent notifications of its own, which are dropped so that the count below
    // starts at zero.
    observer.seen.clear();
    OB_PenStyleUpdateData toggled;
    toggled.m_kind = 4;
    toggled.m_selectInList = true;
    // The test's observer hears this update as well, which accounts for the one entry expected. A
    // second would mean that reselecting the row was announced too.
    GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, toggled);
    EXPECT_EQ(panel->GetCurrentIndex(), 0);
    EXPECT_EQ(panel->GetListBox()->currentRow(), 0);
    EXPECT_EQ(Current().m_smoothness, 5u) << "the row's smoothing is copied";
    EXPECT_EQ(observer.seen.size(), 1u) << "only the toggle itself was announced";
    EXPECT_FALSE(panel->IsLineStyleMode());
}

TEST_F(PenPanelTest, with_list_editing_off_the_list_is_hidden_and_list_commands_do_nothing)
{
    // The entry is set before the panel is made, as the list is already hidden and its icons are
    // missing once MakePanel returns.
    GuiConfig::_boolConfigs[GUT_ConfigGUI::ePenStyleEditorCommands] = false;
    MakePanel();
    EXPECT_TRUE(panel->GetListBox()->isHidden());
    EXPECT_TRUE(panel->GetListBox()->GetDelegate()->GetBrushIcon().isNull());
    QTest::mouseClick(Child<QAbstractButton>("addButton"), Qt::LeftButton);
    QTest::mouseClick(Child<QAbstractButton>("removeButton"), Qt::LeftButton);
    // The slots are also called directly, since a click on a hidden or disabled button might never
    // reach them.
    panel->OnNewPen();
    panel->OnDeletePen();
    EXPECT_EQ(Names(), "Pen 1, Pen 2, Brush");
    const int index = panel->GetCurrentIndex();
    // These are the calls through which the panel follows an added or deleted pen. With list
    // editing off they must leave both index and rows as they are, though row 2 and row 1 exist.
    panel->OnAddCommandExecute(PenAt(2), 2);
    panel->OnDeleteCommandExecute(1);
    EXPECT_EQ(panel->GetCurrentIndex(), index);
    EXPECT_EQ(panel->GetListBox()->count(), 3);
    EXPECT_TRUE(observer.seen.empty());
}

TEST_F(PenPanelTest, the_preview_label_paints_in_the_palette_colour_when_entry_77_is_on)
{
    CM_PaletteList* palettes = doc.project->GetCurrentPaletteList();
    ASSERT_NE(palettes, nullptr);
    // The palette may give back more than one id for a colour; the first is used throughout.
    const std::list<CM_ColorId_t> ids = palettes->GetOrAddColor(doc.scene->GetId(), CM_Rgba(200, 30, 40, 255));
    ASSERT_FALSE(ids.empty());
    // A point inside Brush's outer disc (80 % of the square) and away from
    // its inner one, which a minimum below 10 shrinks to a dot.
    PenAt(2).m_shape = CPenStyle::ePenCircle;
    // Each call builds a new panel under the given entry, samples one pixel and takes the panel
    // down again, so the runs share nothing but the project and its palette.
    const auto centre = [&](bool entry) {
        GuiConfig::_boolConfigs[GUT_ConfigGUI::eBool77] = entry;
        MakePanel();
        panel->show();
        SelectRow(2);
        // The colour goes on the current pen after the row is selected, and the update that
        // follows tells the panel to draw its label anew.
        Current().m_colorId = ids.front();
        OB_PenStyleUpdateData colour;
        colour.m_kind = 2;
        GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, colour);
        auto* label = Child<QLabel>("previewLabel");
        const QImage picture = label->pixmap(Qt::ReturnByValue).toImage();
        const int side = picture.width() - 20;
        // The point is a quarter of the square to the right of its centre. For a picture of 100 by
        // 100 the square is 80 wide with its centre at (60, 60), and the point is (80, 60): 20
        // from the centre, inside the outer disc's radius of 32.
        const QRgb pixel = picture.pixel(20 + side / 2 + side / 4, picture.height() / 2 + 10);
        DestroyPanel();
        return pixel;
    };
    EXPECT_EQ(QColor(centre(false)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(centre(true)), QColor(200, 30, 40));
    const CM_StylizedColor found = palettes->GetColor(doc.scene->GetId(), ids.front());
    // The palette hands out its colours as const. The cast lets the test change the stored colour
    // in place, so the pen's id stays the same while what it stands for becomes a gradient.
    auto* solid = const_cast<CM_Color*>(dynamic_cast<const CM_Color*>(found.GetBaseColorObj()));
    ASSERT_NE(solid, nullptr);
    solid->ChangeColorType(CM_Color::eLinearGradient);
    // With the entry on but no single colour to take, the label falls back to the black it uses
    // with the entry off.
    EXPECT_EQ(QColor(centre(true)), QColor(0, 0, 0)) << "a gradient has no one colour";
}

TEST_F(PenPanelTest, a_destroyed_panel_leaves_the_pen_observable)
{
    MakePanel();
    const auto& observers = GR_GlobalPenStyleObservable.GetObservers();
    // The address is taken while the panel exists, because DestroyPanel nulls the pointer and the
    // observer base may lie at another address than the panel. Afterwards it is compared and never
    // followed.
    const auto* asObserver = static_cast<GR_PenStyleObserverInterface*>(panel);
    EXPECT_NE(std::find(observers.begin(), observers.end(), asObserver), observers.end());
    DestroyPanel();
    // The observers were fetched by reference, so this looks at the list as it is now. An entry
    // left behind would be called on the next pen update.
    EXPECT_EQ(std::find(observers.begin(), observers.end(), asObserver), observers.end());
}

TEST_F(PenPanelTest, the_pictures_the_panel_names_are_shipped_and_shown)
{
    for (const char* path : {"icons/add.png", "icons/delete.png", "icons/brush_penstyle.png", "icons/eraser_penstyle.png"})
        EXPECT_FALSE(RM_RenderResource::RM_LoadPixmap(UT_String(path)).isNull()) << path;
    // The files are checked before the buttons, so a missing picture can be told from a button
    // that was not given its icon.
    MakePanel();
    for (const char* button : {"addButton", "removeButton"})
        EXPECT_FALSE(Child<QAbstractButton>(button)->icon().pixmap(16, 16).isNull()) << button;
}
