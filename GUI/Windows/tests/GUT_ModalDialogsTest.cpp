/*
 * Drives the modal dialogs that ask for one text or one number. Each test first hands
 * CvnAnswerNextModal a function that will act as the user, then calls the dialog, which blocks
 * until that function has typed into the field and confirmed or cancelled. What is checked
 * afterwards is the returned bool, the value passed by reference, which must change only on
 * confirmation, and the messages shown on the way. SaidBoxes takes the place of the message
 * handler so that those messages are recorded and do not block.
 */
#include "GUI/Windows/GUT_ModalDialogs.h"

#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_String.h"
#include "TestSupport/CvnModal.h"

#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The boxes the dialogs show, answered at once.
struct SaidBoxes : UT_MessageHandler
{
    UT_MsgHandlerSetter setter{this};
    std::vector<std::string> texts;
    // Keeps just the text and answers 1 at once, so the dialog that reported something carries on
    // without a second box to close.
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        texts.push_back(text.utf8());
        return 1;
    }
    int AskSaveChange(bool, const UT_String&, const UT_String&) override { return 2; }
};


// Types `text` into the dialog's field, then finishes it with `finish`.
std::function<void(QWidget*)> Type(const QString& text, std::function<void(QDialog&, QLineEdit&)> finish,
                                   QSize* size = nullptr)
{
    // Text, finisher and pointer are captured by copy, so temporaries passed in may be gone when
    // the dialog appears. What `size` points to must still exist then.
    return [=](QWidget* modal) {
        auto& dialog = static_cast<QDialog&>(*modal);
        // The field is found by its object name; the dialog has to keep calling it "value".
        auto* field = dialog.findChild<QLineEdit*>("value");
        // A failed ASSERT leaves just this lambda, not the test, and needs a function that returns
        // void.
        ASSERT_NE(field, nullptr);
        // setText is not filtered by a validator, so this can also put in a text that the keyboard
        // would not get past it.
        field->setText(text);
        if (size) {
            *size = dialog.size();
            EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        }
        finish(dialog, *field);
    };
}

void PressReturn(QDialog&, QLineEdit& field)
{
    QTest::keyClick(&field, Qt::Key_Return);
}

void PressEscape(QDialog& dialog, QLineEdit&)
{
    QTest::keyClick(&dialog, Qt::Key_Escape);
}

void PressCancel(QDialog& dialog, QLineEdit&)
{
    dialog.findChild<QPushButton*>("cancel")->click();
}

} // namespace

TEST(GUT_ModalDialogs, a_text_is_kept_only_when_confirmed)
{
    UT_String value("Drawing");
    CvnAnswerNextModal(Type("Workspace 2", PressReturn));
    EXPECT_TRUE(GUT_ModalDialogs::AskForOneString(nullptr, UT_String("New"), UT_String("Name:"), value, nullptr));
    EXPECT_EQ(value, UT_String("Workspace 2"));
    // An empty text is an answer like any other: confirmed, it returns true and empties the value.
    CvnAnswerNextModal(Type("", PressReturn));
    EXPECT_TRUE(GUT_ModalDialogs::AskForOneString(nullptr, UT_String("New"), UT_String("Name:"), value, nullptr));
    EXPECT_EQ(value, UT_String());

    value = UT_String("Kept");
    // Both ways out return false and must leave the old value, although "Lost" was in the field.
    for (auto finish : {PressEscape, PressCancel}) {
        CvnAnswerNextModal(Type("Lost", finish));
        EXPECT_FALSE(GUT_ModalDialogs::AskForOneString(nullptr, UT_String("New"), UT_String("Name:"), value, nullptr));
        EXPECT_EQ(value, UT_String("Kept"));
    }
}

TEST(GUT_ModalDialogs, a_number_is_clamped_to_the_validators_bounds)
{
    QIntValidator range(1, 99);
    const struct
    {
        const char* typed;
        QValidator* validator;
        // 0 lies below the range and becomes 1, 42 and 99 stay as typed, and without a validator
        // there are no bounds, so -7 passes.
        int expected;
    } rows[] = {
        {"0", &range, 1},
        {"42", &range, 42},
        // Two digits like the top: the validator calls it intermediate and lets it stand.
        {"99", &range, 99},
        {"-7", nullptr, -7},
    };
    for (const auto& row : rows) {
        // New for each row, so the count below covers this row alone.
        SaidBoxes boxes;
        int value = 5;
        CvnAnswerNextModal(Type(row.typed, PressReturn));
        EXPECT_TRUE(
            GUT_ModalDialogs::AskForOneNumber(nullptr, UT_String("Position"), UT_String("At:"), value, row.validator))
            << row.typed;
        EXPECT_EQ(value, row.expected) << row.typed;
        // Only a number typed outside the bounds is worth a word.
        EXPECT_EQ(boxes.texts.size(), row.typed == std::string("0") ? 1u : 0u) << row.typed;
    }
}

TEST(GUT_ModalDialogs, a_field_that_names_no_number_is_refused_with_a_word_and_the_dialog_stays)
{
    QIntValidator range(1, 99);
    // Reaches below zero, so that a lone minus sign is the beginning of an allowed number and not
    // simply a wrong character.
    QIntValidator negative(-50, 50);
    const struct
    {
        const char* name;
        const char* typed;
        QIntValidator* validator;
        const char* said;
    } rows[] = {
        {"emptied", "", &range, "Type a whole number from 1 to 99."},
        {"blanks", "  ", &range, "Type a whole number from 1 to 99."},
        {"a lone sign", "-", &negative, "Type a whole number from -50 to 50."},
    };
    for (const auto& row : rows) {
        // Each text is tried twice: cancelled after the refusal, the value stays 5; corrected to
        // 7, it becomes 7.
        for (bool thenCancel : {true, false}) {
            SaidBoxes boxes;
            int value = 5;
            bool stayed = false;
            CvnAnswerNextModal([&](QWidget* modal) {
                auto& dialog = static_cast<QDialog&>(*modal);
                auto* field = dialog.findChild<QLineEdit*>("value");
                ASSERT_NE(field, nullptr);
                field->setText(QString::fromLatin1(row.typed));
                QTest::keyClick(field, Qt::Key_Return);
                // Taken right after the first Return, before the dialog is ended in either way, to
                // show that the refusal left it open.
                stayed = dialog.isVisible() && dialog.result() != QDialog::Accepted;
                if (thenCancel) {
                    dialog.findChild<QPushButton*>("cancel")->click();
                    return;
                }
                field->setText(QStringLiteral("7"));
                QTest::keyClick(field, Qt::Key_Return);
            });
            const bool answered = GUT_ModalDialogs::AskForOneNumber(nullptr, UT_String("Change Duration"),
                                                                    UT_String("Frames:"), value, row.validator);
            EXPECT_TRUE(stayed) << row.name << ": Return on it leaves the dialog open";
            // The dialog may see Return twice within one call, but the valid 7 adds no message to
            // the one for the refused text.
            ASSERT_EQ(boxes.texts.size(), 1u) << row.name;
            EXPECT_EQ(boxes.texts[0], row.said) << row.name;
            EXPECT_EQ(answered, !thenCancel) << row.name;
            EXPECT_EQ(value, thenCancel ? 5 : 7) << row.name << (thenCancel ? ", then cancelled" : ", then 7 typed");
        }
    }
}

TEST(GUT_ModalDialogs, a_number_typed_above_the_validators_top_comes_back_as_the_top)
{
    // Typed key by key, as a user does: 9999 has no more digits than 1777,
    // so Qt's validator keeps it in the field as "intermediate".
    QIntValidator range(1, 1777);
    for (const char* typed : {"9999", "1778"}) {
        SaidBoxes boxes;
        int value = 5;
        CvnAnswerNextModal([typed](QWidget* modal) {
            auto* field = modal->findChild<QLineEdit*>("value");
            ASSERT_NE(field, nullptr);
            // Makes the typed digits replace whatever the field already holds.
            field->selectAll();
            QTest::keyClicks(field, typed);
            // Makes sure the validator let all four digits in; had it dropped one, the number
            // would be within the range and nothing would be clamped.
            EXPECT_EQ(field->text(), QString(typed));
            QTest::keyClick(field, Qt::Key_Return);
        });
        EXPECT_TRUE(GUT_ModalDialogs::AskForOneNumber(nullptr, UT_String("Loops"), UT_String("Loops:"), value, &range));
        EXPECT_EQ(value, 1777) << typed;
        ASSERT_EQ(boxes.texts.size(), 1u) << typed << ": the number used is not the one typed, and the user is told";
        EXPECT_EQ(boxes.texts[0], std::string(typed) + " is more than the largest number allowed here: 1777 is used.");
    }
    // This validator has no numeric bounds, so 0 comes back unchanged where the integer range
    // would have raised it to 1.
    QRegularExpressionValidator text(QRegularExpression("[0-9]*"));
    int value = 5;
    CvnAnswerNextModal(Type("0", PressReturn));
    EXPECT_TRUE(GUT_ModalDialogs::AskForOneNumber(nullptr, UT_String("Position"), UT_String("At:"), value, &text));
    EXPECT_EQ(value, 0);
    CvnAnswerNextModal(Type("12", PressEscape));
    // 12 lies within the range, so it is Escape alone that keeps the value at 0.
    EXPECT_FALSE(GUT_ModalDialogs::AskForOneNumber(nullptr, UT_String("Position"), UT_String("At:"), value, &range));
    EXPECT_EQ(value, 0);
}

TEST(GUT_ModalDialogs, the_dialog_cannot_be_resized_and_a_long_label_widens_it)
{
    UT_String value;
    QSize shortSize, longSize;
    // The size is written through the pointer while the dialog is up, just before cancel is
    // pressed.
    CvnAnswerNextModal(Type("", PressCancel, &shortSize));
    GUT_ModalDialogs::AskForOneString(nullptr, UT_String("T"), UT_String("Name:"), value, nullptr);
    CvnAnswerNextModal(Type("", PressCancel, &longSize));
    // The two calls differ only in the label, so a greater width must come from its 80 characters.
    GUT_ModalDialogs::AskForOneString(nullptr, UT_String("T"), UT_String(QString(80, 'x')), value, nullptr);
    EXPECT_GT(longSize.width(), shortSize.width());
}
