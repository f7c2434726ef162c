/*
 * Puts up message boxes and answers them from a timer, so that calls which block on a user can be
 * tested. A test arms answerNextBox first and then calls the handler; the box runs its own event
 * loop, in which the timer finds it, copies its looks into a SeenBox and presses a button or key.
 * The handler then returns, and both its answer and the record are checked. Notices are the
 * exception: they do not block, so their test looks them up as children of the main window.
 */
#include "GUI/Windows/AnnoyingMessageBox.h"
#include "GUI/Windows/GUT_MessageHandler.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Holds copies, so it can be read after the box has gone. Button texts are appended, so a record
// used for two boxes would hold the texts of both; take a new one where they are checked again.
// The check box fields and the width keep their defaults for a plain QMessageBox.
struct SeenBox
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    QStringList buttons; // texts, in Qt's order
    int buttonCount = 0;
    bool hasCheckBox = false;
    QString checkBoxText;
    int width = 0;
};

// When the next modal message box shows, records it and lets `act` answer it.
void answerNextBox(SeenBox& seen, std::function<void(QMessageBox&)> act)
{
    // Has to be armed before the call that blocks. The record is captured by reference and must
    // live until the box has been answered; the timer has no parent and deletes itself once it has
    // found a box.
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The first ticks may come before the box is up, so the timer keeps trying until a visible
        // modal message box is there.
        if (!box || !box->isVisible())
            return;
        // Stopped before the box is answered, so one call handles one box. This code runs inside
        // the timer's own signal, hence deleteLater rather than a direct delete.
        timer->stop();
        timer->deleteLater();
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        seen.buttonCount = box->buttons().size();
        if (auto* annoying = dynamic_cast<AnnoyingMessageBox*>(box)) {
            seen.hasCheckBox = true;
            seen.checkBoxText = annoying->checkBox()->text();
            seen.width = annoying->width();
        }
        // Comes last because the answer closes the box; all that is to be recorded must have been
        // read by now.
        act(*box);
    });
    timer->start();
}

auto press(QMessageBox::StandardButton which)
{
    // QMessageBox::button returns null for a standard button the box lacks, so the one named must
    // be among those the handler adds.
    return [which](QMessageBox& box) { box.button(which)->click(); };
}

void pressEscape(QMessageBox& box)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &key);
}

class HandlerTest : public ::testing::Test
{
protected:
    // The product name serves as the title of boxes that are given none. The configuration is
    // static, so TearDown resets it for the tests that follow.
    void SetUp() override { UT_CoreConfig::_stringConfigs[UT_ConfigCore::eProductName] = UT_String("Celvane 8.0"); }
    void TearDown() override { UT_CoreConfig::Reset(); }
    GUT_MessageHandler handler;
};

} // namespace

TEST_F(HandlerTest, a_warning_without_labels_has_one_standard_button_and_the_product_title)
{
    SeenBox seen;
    answerNextBox(seen, press(QMessageBox::Ok));
    // With no labels, one button remains under its standard text, and pressing it answers 1.
    EXPECT_EQ(handler.HandleMessage(UT_MessageHandler::eWarning, UT_String(), UT_String("Careful"), UT_String(),
                                    UT_String(), UT_String()),
              1);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.title, QStringLiteral("Celvane 8.0"));
    EXPECT_EQ(seen.text, QStringLiteral("Careful"));
    EXPECT_EQ(seen.buttonCount, 1);
    EXPECT_EQ(seen.buttons.value(0), QStringLiteral("OK"));
}

TEST_F(HandlerTest, three_labels_give_three_buttons_and_escape_answers_zero)
{
    SeenBox seen;
    answerNextBox(seen, pressEscape);
    // Escape counts as the third button, Cancel, and gives 0.
    EXPECT_EQ(handler.HandleMessage(UT_MessageHandler::eError, UT_String("Title"), UT_String("Text"), UT_String("Yes"),
                                    UT_String("No"), UT_String("Cancel")),
              0);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.title, QStringLiteral("Title"));
    EXPECT_EQ(seen.buttonCount, 3);
    EXPECT_TRUE(seen.buttons.contains("Yes") && seen.buttons.contains("No") && seen.buttons.contains("Cancel"));

    answerNextBox(seen, press(QMessageBox::No));
    EXPECT_EQ(handler.HandleMessage(UT_MessageHandler::eError, UT_String(), UT_String("Text"), UT_String("Yes"),
                                    UT_String("No"), UT_String("Cancel")),
              2);
}

TEST_F(HandlerTest, an_empty_second_label_leaves_out_the_no_button)
{
    SeenBox seen;
    answerNextBox(seen, press(QMessageBox::Abort));
    // Type 5 is shown with the information icon. The empty first label still leaves a button, the
    // empty second one leaves none, and "Stop" goes on the Abort button: two in all.
    EXPECT_EQ(handler.HandleMessage(UT_MessageHandler::MessageType(5), UT_String(), UT_String("Text"), UT_String(),
                                    UT_String(), UT_String("Stop")),
              0);
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttonCount, 2);
    EXPECT_TRUE(seen.buttons.contains("Stop"));
}

TEST_F(HandlerTest, the_save_question_names_the_document_unless_a_question_is_given)
{
    // UT_AskSaveChange takes no handler argument; the setter is what makes it use this fixture's
    // handler.
    UT_MsgHandlerSetter setter(&handler);
    SeenBox seen;
    answerNextBox(seen, press(QMessageBox::Ok));
    // An empty question brings up the sentence built from the document name; the next call passes
    // its own question, which is then shown as it stands.
    EXPECT_EQ(UT_AskSaveChange(false, UT_String("Walk"), UT_String()), 1);
    EXPECT_EQ(seen.text, QStringLiteral("Save changes to Walk?"));
    EXPECT_EQ(seen.title, QStringLiteral("Celvane 8.0"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttonCount, 3);

    SeenBox other;
    answerNextBox(other, press(QMessageBox::No));
    EXPECT_EQ(UT_AskSaveChange(true, UT_String("Walk"), UT_String("Keep the upgrade?")), 2);
    EXPECT_EQ(other.text, QStringLiteral("Keep the upgrade?"));

    SeenBox cancelled;
    answerNextBox(cancelled, pressEscape);
    EXPECT_EQ(UT_AskSaveChange(true, UT_String("Walk"), UT_String()), 0);
}

TEST_F(HandlerTest, a_ticked_annoying_message_closed_with_no_sets_the_flag)
{
    SeenBox seen;
    answerNextBox(seen, [](QMessageBox& box) {
        // Ticked before the click, since the click ends the box. The cast relies on
        // HandleAnnoyingMessage showing an AnnoyingMessageBox, which the check of hasCheckBox
        // below confirms.
        static_cast<AnnoyingMessageBox&>(box).checkBox()->setChecked(true);
        box.button(QMessageBox::No)->click();
    });
    bool dontShowAgain = false;
    EXPECT_EQ(handler.HandleAnnoyingMessage(UT_MessageHandler::eInformation, UT_String("Replace?"), dontShowAgain,
                                            UT_String("Replace"), UT_String("Keep")),
              2);
    EXPECT_TRUE(dontShowAgain);
    EXPECT_TRUE(seen.hasCheckBox);
    EXPECT_EQ(seen.checkBoxText, QStringLiteral("Don't show this again"));
    EXPECT_EQ(seen.title, QStringLiteral("Celvane 8.0"));
    EXPECT_TRUE(seen.buttons.contains("Replace") && seen.buttons.contains("Keep"));

    SeenBox plain;
    answerNextBox(plain, press(QMessageBox::Ok));
    // Starts as true and must come back false, as the box was left unticked: the flag is written
    // in both directions, not just set.
    dontShowAgain = true;
    EXPECT_EQ(handler.HandleAnnoyingMessage(UT_MessageHandler::eInformation, UT_String("Tip"), dontShowAgain,
                                            UT_String(), UT_String()),
              1);
    EXPECT_FALSE(dontShowAgain);
    EXPECT_EQ(plain.buttonCount, 1);
}

TEST_F(HandlerTest, a_long_check_box_text_widens_the_box)
{
    // The message is a single short word, so the width has to come from the check box.
    const QString longText(200, QChar('x'));
    AnnoyingMessageBox box(QStringLiteral("T"), QStringLiteral("short"), QMessageBox::Information, longText,
                           QMessageBox::Ok, 0, 0, nullptr, true);
    // The last constructor argument is the initial state of the check box.
    EXPECT_TRUE(box.checkBox()->isChecked());
    box.show();
    QCoreApplication::processEvents();
    // Brings the check box to its natural size before the comparison: one 1200 pixels wide would
    // need a box of at least 1240.
    box.checkBox()->adjustSize();
    EXPECT_GE(box.width(), box.checkBox()->width() + 40);
    box.hide();
}

TEST_F(HandlerTest, each_button_gives_its_answer_whatever_the_labels)
{
    // Labels given (1, 2, 3) and the button pressed: Ok 1, No 2, Abort 0.
    const struct
    {
        // Each digit stands for a label that is given: "13" passes "First" and "Third" and leaves
        // the second empty.
        const char* labels;
        QMessageBox::StandardButton press;
        // The first button is there with or without its label; the second and third labels each
        // add one. So "23" gives 1 + 1 + 1 = 3, and "3" gives 2.
        int buttons;
        int answer;
    } rows[] = {
        {"", QMessageBox::Ok, 1, 1},    {"1", QMessageBox::Ok, 1, 1},     {"12", QMessageBox::No, 2, 2},
        {"12", QMessageBox::Ok, 2, 1},  {"13", QMessageBox::Abort, 2, 0}, {"123", QMessageBox::Abort, 3, 0},
        {"123", QMessageBox::No, 3, 2}, {"23", QMessageBox::No, 3, 2},    {"3", QMessageBox::Ok, 2, 1},
    };
    for (const auto& row : rows) {
        const std::string labels = row.labels;
        const auto label = [&](char which, const char* text) {
            return labels.find(which) != std::string::npos ? UT_String(text) : UT_String();
        };
        SeenBox seen;
        answerNextBox(seen, press(row.press));
        EXPECT_EQ(handler.HandleMessage(UT_MessageHandler::eInformation, UT_String(), UT_String("Text"),
                                        label('1', "First"), label('2', "Second"), label('3', "Third")),
                  row.answer)
            << row.labels << " " << row.press;
        EXPECT_EQ(seen.buttonCount, row.buttons) << row.labels;
        // Without a first label that button carries some other text, so there is nothing to look
        // for.
        if (labels.find('1') != std::string::npos) {
            EXPECT_TRUE(seen.buttons.contains("First")) << row.labels;
        }
    }
}

TEST_F(HandlerTest, the_check_box_sits_in_a_band_above_the_buttons)
{
    AnnoyingMessageBox box(QStringLiteral("T"), QStringLiteral("A message that may be turned off."),
                           QMessageBox::Information, QMessageBox::Ok, QMessageBox::No, 0, nullptr);
    box.show();
    // Lets the events that follow show() run, so that the geometry read below is the final one.
    QCoreApplication::processEvents();
    const QRect check = box.checkBox()->geometry();
    EXPECT_EQ(check.left(), 20);
    // Equal minimum and maximum sizes mean the user cannot resize the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        // A button's own geometry is relative to its parent, which need not be the box. Mapping to
        // the box puts it in the same coordinates as the check box.
        const QRect b(button->mapTo(&box, QPoint(0, 0)), button->size());
        EXPECT_LE(check.bottom(), b.top()) << button->text().toStdString();
    }
    box.hide();
}

TEST_F(HandlerTest, a_notice_returns_at_once_over_the_main_window_and_the_same_text_twice_is_one_box)
{
    QWidget main;
    GUT_MessageHandler::SetMainWindow(&main);
    main.show();
    // No timer is armed to answer these calls, so a notice that blocked would hang the test here.
    handler.HandleNotice(UT_MessageHandler::eInformation, UT_String("No sound here"));
    // Repeats a text that is still on show, so three calls leave two boxes.
    handler.HandleNotice(UT_MessageHandler::eInformation, UT_String("No sound here"));
    handler.HandleNotice(UT_MessageHandler::eWarning, UT_String("Something else"));
    const QList<QMessageBox*> boxes = main.findChildren<QMessageBox*>(QStringLiteral("notice"));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QMessageBox* box : boxes) {
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::NonModal);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Celvane 8.0"));
    }
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("No sound here"));
    EXPECT_EQ(boxes[0]->icon(), QMessageBox::Information);
    EXPECT_EQ(boxes[1]->icon(), QMessageBox::Warning);
    // Closed, a notice goes; the same text later is a box again.
    boxes[0]->button(QMessageBox::Ok)->click();
    // The closed notice is deleted by a posted event; until that is delivered it would still be
    // counted as a child.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.findChildren<QMessageBox*>(QStringLiteral("notice")).size(), 1);
    handler.HandleNotice(UT_MessageHandler::eInformation, UT_String("No sound here"));
    EXPECT_EQ(main.findChildren<QMessageBox*>(QStringLiteral("notice")).size(), 2);
    // The main window pointer is static and the widget a local, so it is cleared before the widget
    // is destroyed.
    GUT_MessageHandler::SetMainWindow(nullptr);
}
