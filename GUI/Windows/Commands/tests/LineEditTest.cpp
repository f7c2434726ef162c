/*
 * Checks which key presses GUT_LineEdit and GUT_SpinBox keep and when they report an edit as
 * finished. Key events are sent straight to the field, and a parent that counts presses shows what
 * was passed on. Outside a modal dialog Return and Enter stop at the field; inside one, Return has
 * to travel on to the default button.
 */
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "GUI/Windows/Commands/GUT_SpinBox.h"

#include "TestSupport/CvnModal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDoubleValidator>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Counts the key presses that travel up from a field.
class Panel : public QWidget
{
public:
    int keysSeen = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        ++keysSeen;
        // Qt offers a key press to the next parent only while it is ignored, so the panel counts
        // without consuming.
        e->ignore();
    }
};

bool OverrideAccepted(QWidget* field, int key)
{
    QKeyEvent e(QEvent::ShortcutOverride, key, Qt::NoModifier);
    // A new event starts out accepted, so it is cleared first; otherwise a field that did nothing
    // would seem to have taken the key.
    e.ignore();
    QApplication::sendEvent(field, &e);
    return e.isAccepted();
}

} // namespace

TEST(GUT_LineEdit, keeps_return_and_enter_to_itself_outside_modal_dialogs)
{
    Panel panel;
    auto* field = new GUT_LineEdit(&panel, "name");
    EXPECT_EQ(field->objectName(), QString("name"));
    QSignalSpy returned(field, &QLineEdit::returnPressed);
    QSignalSpy finished(field, &QLineEdit::editingFinished);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(returned.count(), 2);
    EXPECT_GE(finished.count(), 1);
    EXPECT_EQ(panel.keysSeen, 0);
    EXPECT_TRUE(OverrideAccepted(field, Qt::Key_Return));
    // Only Return is claimed at the shortcut stage, although the Enter press above stayed with the
    // field too.
    EXPECT_FALSE(OverrideAccepted(field, Qt::Key_Enter));

    auto* spin = new GUT_SpinBox(&panel, "count");
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(panel.keysSeen, 0);
    EXPECT_TRUE(OverrideAccepted(spin, Qt::Key_Return));
}

TEST(GUT_LineEdit, inside_a_modal_dialog_return_presses_the_default_button)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new GUT_LineEdit(&dialog, "value");
    auto* ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    layout->addWidget(field);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Starts as true so that the check for false also fails if the callback below does not run.
    bool overrideTaken = true;
    // Set up before exec(), which blocks until the dialog closes.
    CvnAnswerNextModal([&](QWidget*) {
        field->setFocus();
        overrideTaken = OverrideAccepted(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(overrideTaken);
}

TEST(GUT_LineEdit, the_contents_constructor_selects_the_text_so_typing_replaces_it)
{
    GUT_LineEdit field("Walk", nullptr, "title");
    EXPECT_EQ(field.selectedText(), QString("Walk"));
    QTest::keyClick(&field, Qt::Key_R);
    // Key_R without Shift types a small r, which takes the place of the selected "Walk".
    EXPECT_EQ(field.text(), QString("r"));
}

TEST(GUT_SpinBox, each_step_commits_once_and_no_step_commits_nothing)
{
    GUT_SpinBox spin(nullptr);
    spin.setRange(0, 10);
    QSignalSpy finished(&spin, &QAbstractSpinBox::editingFinished);
    spin.stepBy(1);
    EXPECT_EQ(spin.value(), 1);
    EXPECT_EQ(finished.count(), 1);
    spin.stepBy(0);
    EXPECT_EQ(finished.count(), 1);
    // Goes from 1 back to 0, inside the range, so the second signal belongs to a real change.
    spin.stepBy(-1);
    EXPECT_EQ(finished.count(), 2);
}

TEST(GUT_LineEdit, announces_losing_the_focus_also_for_text_its_validator_refuses)
{
    QWidget panel;
    auto* field = new GUT_LineEdit(&panel, "value");
    field->setValidator(new QDoubleValidator(field));
    // QDoubleValidator rates empty text as intermediate and not acceptable, so QLineEdit holds
    // back editingFinished when the focus leaves; lostFocus must be sent regardless.
    field->setText(QString());
    QSignalSpy lost(field, &GUT_LineEdit::lostFocus);
    QSignalSpy finished(field, &QLineEdit::editingFinished);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(finished.count(), 0);
}
