/*
 * Exercises the numeric fields of the two value panels, the helper that cuts decimals and the
 * dialog that adds a control point. ValueFields makes a new panel for each test and records its
 * ValuesChanged signals as pairs of field number and value. Tests put text in a field and then
 * send Return, Escape or a focus-out, checking what is reported, what is shown and what is
 * remembered. The dialog tests register their answer before Exec, because Exec returns only once
 * the dialog has closed.
 */
#include "GUI/PropertyPanels/FunctionEditor/AddControlPointDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/C1DValuesDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CValuesDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/DoubleRoundUp.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <utility>
#include <vector>

namespace {

using F = CValuesDlg::enFields_t;

class ValueFields : public ShippedFormsTest
{
protected:
    using Emitted = std::vector<std::pair<int, double>>;

    void SetUp() override
    {
        // The base is set up before the panel exists and torn down after it has gone, so the panel
        // stays within the lifetime of whatever the base provides.
        ShippedFormsTest::SetUp();
        panel = std::make_unique<CValuesDlg>(nullptr);
        QObject::connect(panel.get(), &CValuesDlg::ValuesChanged,
                         [this](CValuesDlg::enFields_t f, double v) { emitted.push_back({int(f), v}); });
    }
    void TearDown() override
    {
        panel.reset();
        ShippedFormsTest::TearDown();
    }
    QLineEdit* Edit(F f) const { return panel->GetLineEdit(f); }
    void Type(F f, const QString& text)
    {
        // setText does not raise QLineEdit's textEdited signal, so the text stands in the field
        // uncommitted until a key or focus event follows.
        Edit(f)->setText(text);
    }
    void Return(F f) { QTest::keyClick(Edit(f), Qt::Key_Return); }
    static void FocusOut(QWidget* w)
    {
        // Sending the event directly reaches the field's handler even if the field never had the
        // focus, so the tests do not depend on window activation.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }

    std::unique_ptr<CValuesDlg> panel;
    // Expected pairs spell the field out as a number: 0 is the frame, 1 the value and 4 the second
    // distance. Reordering the enum would break them.
    Emitted emitted;
};

TEST_F(ValueFields, show_whole_numbers_bare_others_at_four_decimals_and_none_as_dashes)
{
    const struct
    {
        const char* name;
        F field;
        double value;
        bool none;
        const char* text;
    } rows[] = {
        {"whole", CValuesDlg::eFieldValue, 2.0, false, "2"},
        {"negative whole", CValuesDlg::eFieldFrame, -3.0, false, "-3"},
        {"fraction", CValuesDlg::eFieldValue, 2.5, false, "2.5000"},
        {"negative fraction", CValuesDlg::eFieldAngle2, -0.25, false, "-0.2500"},
        {"none", CValuesDlg::eFieldDist1, 0, true, "---"},
        {"large whole", CValuesDlg::eFieldValue, 5e9, false, "5000000000"},
    };
    // 5e9 exceeds the range of a 32-bit int, so a whole number must not be formatted through one.
    for (const auto& row : rows) {
        panel->SetField(row.field, row.value, row.none);
        EXPECT_EQ(Edit(row.field)->text(), QString(row.text)) << row.name;
    }
    EXPECT_TRUE(emitted.empty());
    // Dashes are only what is shown; the number passed along with them stays readable.
    EXPECT_EQ(panel->GetField(CValuesDlg::eFieldDist1), 0.0);
}

TEST_F(ValueFields, return_cuts_values_toward_zero_but_not_frames)
{
    // Rounding would turn 1.23456 into 1.2346, and taking the floor would turn -1.23456 into
    // -1.2346; cutting gives 1.2345 and -1.2345. The last row times 10000 is 3000001234.5, beyond
    // the 2147483647 of a 32-bit int. A frame keeps the decimals that were typed.
    const struct
    {
        const char* name;
        F field;
        const char* typed;
        const char* shown;
        double value;
    } rows[] = {
        {"value", CValuesDlg::eFieldValue, "1.23456", "1.2345", 1.2345},
        {"negative value", CValuesDlg::eFieldValue, "-1.23456", "-1.2345", -1.2345},
        {"handle angle", CValuesDlg::eFieldAngle1, "30.99999", "30.9999", 30.9999},
        {"frame", CValuesDlg::eFieldFrame, "12.75", "12.75", 12.75},
        {"a value past 32 bits once scaled", CValuesDlg::eFieldValue, "300000.12345", "300000.1234", 300000.1234},
    };
    for (const auto& row : rows) {
        emitted.clear();
        Type(row.field, row.typed);
        Return(row.field);
        EXPECT_EQ(Edit(row.field)->text(), QString(row.shown)) << row.name;
        ASSERT_EQ(emitted.size(), 1u) << row.name;
        EXPECT_EQ(emitted[0].first, int(row.field)) << row.name;
        EXPECT_DOUBLE_EQ(emitted[0].second, row.value) << row.name;
        // The whole text is left selected, so the next typing replaces it.
        EXPECT_EQ(Edit(row.field)->selectedText(), Edit(row.field)->text()) << row.name;
    }
}

TEST_F(ValueFields, return_always_commits_while_leaving_commits_only_a_change)
{
    // Two Returns and one focus-out give two reports: Return commits the unchanged 5 each time,
    // while leaving finds nothing new to commit.
    panel->SetField(CValuesDlg::eFieldValue, 5, false);
    Return(CValuesDlg::eFieldValue);
    Return(CValuesDlg::eFieldValue);
    FocusOut(Edit(CValuesDlg::eFieldValue));
    EXPECT_EQ(emitted, (Emitted{{1, 5.0}, {1, 5.0}}));
    EXPECT_EQ(Edit(CValuesDlg::eFieldValue)->cursorPosition(), 0);
    EXPECT_FALSE(Edit(CValuesDlg::eFieldValue)->hasSelectedText());

    emitted.clear();
    // The remembered number is still 5. Return refuses the empty text, but leaving reads it as 0,
    // which differs from 5 and is committed.
    Type(CValuesDlg::eFieldValue, "");
    Return(CValuesDlg::eFieldValue);
    EXPECT_TRUE(emitted.empty()) << "an empty field is no number to Return";
    FocusOut(Edit(CValuesDlg::eFieldValue));
    EXPECT_EQ(emitted, (Emitted{{1, 0.0}}));
}

TEST_F(ValueFields, leaving_dashes_commits_zero_only_over_a_remembered_number)
{
    // Both fields show dashes but remember different numbers, 0 and 5. Leaving reads the dashes as
    // 0, which is no change for the first field and a change for the second.
    panel->SetField(CValuesDlg::eFieldDist1, 0, true);
    panel->SetField(CValuesDlg::eFieldDist2, 5, true);
    FocusOut(Edit(CValuesDlg::eFieldDist1));
    EXPECT_TRUE(emitted.empty());
    FocusOut(Edit(CValuesDlg::eFieldDist2));
    EXPECT_EQ(emitted, (Emitted{{4, 0.0}}));
}

TEST_F(ValueFields, escape_puts_back_every_shown_text_without_a_signal)
{
    panel->SetField(CValuesDlg::eFieldFrame, 3, false);
    panel->SetField(CValuesDlg::eFieldValue, 2.5, false);
    for (F f : {CValuesDlg::eFieldDist1, CValuesDlg::eFieldAngle1, CValuesDlg::eFieldDist2, CValuesDlg::eFieldAngle2})
        panel->SetField(f, 0, true);
    Type(CValuesDlg::eFieldFrame, "9");
    Type(CValuesDlg::eFieldValue, "7");
    Type(CValuesDlg::eFieldAngle1, "45");
    // Escape goes to the angle field alone, yet the 9 and the 7 typed in other fields must be
    // undone too.
    QTest::keyClick(Edit(CValuesDlg::eFieldAngle1), Qt::Key_Escape);
    const QStringList texts = {"3", "2.5000", "---", "---", "---", "---"};
    // The cast relies on the enum running from 0 to 5 in the order of the texts, frame first and
    // value second.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Edit(F(i))->text(), texts[i]) << i;
    EXPECT_TRUE(emitted.empty());
}

TEST_F(ValueFields, bezier_switch_greys_exactly_the_handle_fields)
{
    // The value field is disabled beforehand to show that the Bezier switch leaves it alone: it
    // must still be disabled after the handle fields come back.
    panel->EnableField(CValuesDlg::eFieldValue, false);
    panel->EnableBezierFields(false);
    const bool enabled[] = {true, false, false, false, false, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Edit(F(i))->isEnabled(), enabled[i]) << i;
    panel->EnableBezierFields(true);
    EXPECT_TRUE(Edit(CValuesDlg::eFieldAngle2)->isEnabled());
    EXPECT_FALSE(Edit(CValuesDlg::eFieldValue)->isEnabled());
}

TEST_F(ValueFields, groups_stand_side_by_side_docked_at_the_bottom_and_stacked_at_the_side)
{
    panel->setLayoutDirection(UI_MultipleDirectionWidgetInterface::eHorizontal);
    // The panel is not shown here, so it is sized and its layout activated by hand; otherwise the
    // geometries compared below would not be up to date.
    panel->resize(panel->sizeHint());
    panel->layout()->activate();
    QLineEdit* frame = Edit(CValuesDlg::eFieldFrame);
    QLineEdit* left = Edit(CValuesDlg::eFieldDist1);
    QLineEdit* right = Edit(CValuesDlg::eFieldDist2);
    EXPECT_TRUE(qobject_cast<QHBoxLayout*>(panel->layout()));
    EXPECT_LT(frame->geometry().right(), left->geometry().left());
    EXPECT_LT(left->geometry().right(), right->geometry().left());

    panel->setLayoutDirection(UI_MultipleDirectionWidgetInterface::eVertical);
    panel->resize(panel->sizeHint());
    panel->layout()->activate();
    EXPECT_TRUE(qobject_cast<QVBoxLayout*>(panel->layout()));
    EXPECT_EQ(frame, Edit(CValuesDlg::eFieldFrame)) << "the fields survive the new layout";
    EXPECT_LT(frame->geometry().bottom(), left->geometry().top());
    EXPECT_LT(left->geometry().bottom(), right->geometry().top());
    EXPECT_EQ(frame->width(), 80);
}

TEST_F(ValueFields, one_dimensional_panel_commits_without_selecting_or_moving_the_cursor)
{
    // A separate panel with its own record of signals; the fixture's panel takes no part in this
    // test.
    C1DValuesDlg one(nullptr);
    Emitted got;
    QObject::connect(&one, &C1DValuesDlg::ValuesChanged,
                     [&](C1DValuesDlg::enFields_t f, double v) { got.push_back({int(f), v}); });
    QLineEdit* frame = one.GetLineEdit(C1DValuesDlg::eFieldFrame);
    QLineEdit* value = one.GetLineEdit(C1DValuesDlg::eFieldValue);
    frame->setText("12.75");
    QTest::keyClick(frame, Qt::Key_Return);
    EXPECT_FALSE(frame->hasSelectedText());
    value->setText("-1.23456");
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_EQ(value->text(), QString("-1.2345"));
    EXPECT_EQ(got, (Emitted{{0, 12.75}, {1, -1.2345}}));

    got.clear();
    frame->setText("20.5");
    // A cursor placed in the middle shows that leaving does not move it, whereas the
    // two-dimensional panel sends it to 0.
    frame->setCursorPosition(2);
    FocusOut(frame);
    // The value was already committed by Return, so leaving it adds nothing and the frame's 20.5
    // stays the only report.
    FocusOut(value);
    EXPECT_EQ(got, (Emitted{{0, 20.5}}));
    EXPECT_EQ(frame->cursorPosition(), 2);

    one.SetField(C1DValuesDlg::eFieldFrame, 4, false);
    frame->setText("8");
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_EQ(frame->text(), QString("4"));
    // The one report is still the earlier 20.5: neither SetField nor Escape added another.
    EXPECT_EQ(got.size(), 1u);
}

TEST(DoubleRoundUpTest, leaves_the_text_alone_with_negative_decimals)
{
    // A negative count of decimals switches the rounding off.
    DoubleRoundUp none(nullptr, -1);
    QString text = "1.23456";
    none.roundDouble(text);
    EXPECT_EQ(text, QString("1.23456"));
    DoubleRoundUp two(nullptr, 2);
    // Text that is no number counts as 0 and is then written with the two decimals asked for.
    text = "abc";
    two.roundDouble(text);
    EXPECT_EQ(text, QString("0.00"));
}

class AddPointDialog : public ShippedFormsTest
{};

TEST_F(AddPointDialog, shows_the_frame_at_six_significant_digits)
{
    // 1234567 has seven digits, so at six significant ones it turns to exponent form and its last
    // digit is rounded away.
    const struct
    {
        double frame;
        const char* text;
    } rows[] = {{12, "12"}, {12.5, "12.5"}, {1234567, "1.23457e+06"}};
    for (const auto& row : rows) {
        AddControlPointDlg dialog(nullptr, row.frame);
        // The checks below reach into the dialog's widgets, so the test stops here if there is no
        // dialog.
        ASSERT_TRUE(dialog.GetDialog());
        EXPECT_EQ(dialog.GetFrameEdit()->text(), QString(row.text)) << row.frame;
        EXPECT_EQ(dialog.GetTypeCombo()->currentIndex(), 0);
        EXPECT_GE(dialog.GetTypeCombo()->count(), 2);
    }
}

TEST_F(AddPointDialog, ok_hands_back_the_typed_frame_and_kind_and_an_empty_frame_as_zero)
{
    const struct
    {
        const char* name;
        const char* typed;
        int type;
        double frame;
    } rows[] = {{"key frame", "7.5", 1, 7.5}, {"empty frame", "", 0, 0.0}};
    for (const auto& row : rows) {
        AddControlPointDlg dialog(nullptr, 3);
        // The callback runs while Exec is waiting. It may capture the dialog and the row by
        // reference because both outlive that call.
        CvnAnswerNextModal([&](QWidget*) {
            dialog.GetFrameEdit()->setText(row.typed);
            dialog.GetTypeCombo()->setCurrentIndex(row.type);
            dialog.GetDialog()->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->getOKButton()->click();
        });
        EXPECT_EQ(dialog.Exec(), 1) << row.name;
        // The results are read after the dialog has closed, so they must not depend on it still
        // being open. Empty text comes back as frame 0, not as the 3 passed in.
        EXPECT_EQ(dialog.GetFrame(), row.frame) << row.name;
        EXPECT_EQ(dialog.GetTypeIndex(), row.type) << row.name;
    }
}

TEST_F(AddPointDialog, cancel_keeps_the_given_frame)
{
    AddControlPointDlg dialog(nullptr, 3);
    CvnAnswerNextModal([&](QWidget*) {
        dialog.GetFrameEdit()->setText("9");
        // Emits the button row's cancel signal directly. The typed 9 must be dropped, leaving the
        // 3 given to the constructor.
        emit dialog.GetDialog()->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->clickedCancel();
    });
    EXPECT_EQ(dialog.Exec(), 0);
    EXPECT_EQ(dialog.GetFrame(), 3.0);
}

} // namespace
