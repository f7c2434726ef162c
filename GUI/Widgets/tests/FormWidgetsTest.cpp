#include "GUI/Widgets/QUComboBox.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Widgets/UI_DragListBox.h"
#include "GUI/Widgets/UI_HotKeyButton.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"

#include "TestSupport/CvnModal.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstring>

namespace {

class WideCancel : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (std::strcmp(context, "UI_OKCancelButtons") == 0 && std::strcmp(source, "Cancel") == 0)
            return QStringLiteral("Cancel this whole operation");
        return QString();
    }
};

// A drag list box whose drags come from where the test says.
class Box : public UI_DragListBox
{
public:
    Box()
        : UI_DragListBox(nullptr, "list")
    {
        for (const char* text : {"zero", "one", "two", "three", "four"})
            addItem(text);
        resize(120, 200);
        show();
    }
    QObject* source = this;
    using UI_DragListBox::dropEvent;

protected:
    QObject* DragSource(const QDropEvent*) const override { return source; }
};

QMimeData* Payload(int index, int bytes = 4)
{
    auto* data = new QMimeData;
    QByteArray raw(bytes, '\0');
    std::memcpy(raw.data(), &index, std::min<std::size_t>(sizeof index, bytes));
    data->setData(UI_DragListBox::DragObject::MIME_TYPE, raw);
    return data;
}

} // namespace

TEST(UI_OKCancelButtons, both_buttons_take_the_wider_width_and_the_bar_is_twice_that)
{
    WideCancel translator;
    QCoreApplication::installTranslator(&translator);
    UI_OKCancelButtons bar(nullptr, "m_OKCancelButtons");
    QCoreApplication::removeTranslator(&translator);
    QPushButton* cancel = bar.findChild<QPushButton*>("btnCancel");
    QPushButton* ok = bar.getOKButton();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QString("Cancel this whole operation"));
    const int w = cancel->sizeHint().width();
    EXPECT_GT(w, ok->sizeHint().width());
    const QPixmap shot = bar.grab();
    EXPECT_EQ(shot.width(), 2 * w);
    EXPECT_EQ(bar.sizeHint(), QSize(2 * w, shot.height()));
    EXPECT_EQ(cancel->geometry(), QRect(0, 0, w, shot.height()));
    EXPECT_EQ(ok->geometry(), QRect(w, 0, w, shot.height()));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->autoDefault());

    QSignalSpy okClicks(&bar, &UI_OKCancelButtons::clickedOK);
    bar.EnableBtnOK(false);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(okClicks.count(), 0);
    EXPECT_TRUE(cancel->isEnabled());
}

TEST(UI_OKCancelButtons, return_in_a_dialog_clicks_ok_until_it_is_no_longer_the_default)
{
    for (bool okDefault : {true, false}) {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* field = new QLineEdit(&dialog);
        auto* bar = new UI_OKCancelButtons(&dialog, "m_OKCancelButtons");
        layout->addWidget(field);
        layout->addWidget(bar);
        bar->SetOKDefault(okDefault);
        QSignalSpy okClicks(bar, &UI_OKCancelButtons::clickedOK);
        CvnAnswerNextModal([&](QWidget*) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            dialog.done(5);
        });
        dialog.exec();
        EXPECT_EQ(okClicks.count(), okDefault ? 1 : 0) << okDefault;
    }
}

TEST(UI_DragListBox, drop_decisions)
{
    const struct
    {
        const char* name;
        int src;
        int onto; // -1: below the last item
        bool fromOtherBox;
        int payloadBytes;
        int emittedSrc, emittedDest; // -1: nothing emitted
    } rows[] = {
        {"1 onto 3", 1, 3, false, 4, 1, 3},
        {"3 onto 1", 3, 1, false, 4, 3, 1},
        {"onto itself", 2, 2, false, 4, -1, -1},
        {"onto the next item", 2, 3, false, 4, -1, -1},
        {"below the last item", 1, -1, false, 4, 1, 5},
        {"the last item below itself", 4, -1, false, 4, -1, -1},
        {"from another box", 1, 3, true, 4, -1, -1},
        {"a payload of 8 bytes", 1, 3, false, 8, -1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Box box;
        QListWidget other;
        if (row.fromOtherBox)
            box.source = &other;
        int gotSrc = -1, gotDest = -1;
        QObject::connect(&box, &UI_DragListBox::ItemMoved, [&](int s, int d) {
            gotSrc = s;
            gotDest = d;
        });
        const QPoint at =
            row.onto >= 0 ? box.visualItemRect(box.item(row.onto)).center() : QPoint(10, box.viewport()->height() - 2);
        std::unique_ptr<QMimeData> data(Payload(row.src, row.payloadBytes));
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        box.dropEvent(&drop);
        EXPECT_EQ(gotSrc, row.emittedSrc);
        EXPECT_EQ(gotDest, row.emittedDest);
    }
}

TEST(UI_DragListBox, moving_an_item_writes_back_its_new_index_and_ignores_indices_outside)
{
    Box box;
    int to = 3;
    box.MoveItem(1, to);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(box.item(2)->text(), QString("one"));
    to = 1;
    box.MoveItem(3, to);
    EXPECT_EQ(to, 1);
    EXPECT_EQ(box.item(1)->text(), QString("three"));
    EXPECT_EQ(box.currentRow(), 1);
    for (auto [from, dest] : {std::pair{-1, 2}, std::pair{5, 2}, std::pair{1, 6}, std::pair{1, -1}}) {
        int d = dest;
        box.MoveItem(from, d);
        EXPECT_EQ(d, dest);
    }
    EXPECT_EQ(box.count(), 5);
    int index = -1;
    std::unique_ptr<QMimeData> data(Payload(3));
    EXPECT_TRUE(UI_DragListBox::DragObject::decode(data.get(), index));
    EXPECT_EQ(index, 3);
    UI_DragListBox::DragObject drag(7, &box, "drag");
    EXPECT_EQ(drag.mimeData()->data(UI_DragListBox::DragObject::MIME_TYPE).size(), 4);
}

TEST(UI_HotKeyButton, captures_the_next_key_combination)
{
    const struct
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool recorded;
        QKeySequence expected;
    } rows[] = {
        {"Shift+A", Qt::Key_A, Qt::ShiftModifier, true, QKeySequence(int(Qt::SHIFT) | int(Qt::Key_A))},
        {"Shift+1 arrives as !", Qt::Key_Exclam, Qt::ShiftModifier, true, QKeySequence(Qt::Key_Exclam)},
        {"Shift+Tab arrives as Backtab", Qt::Key_Backtab, Qt::ShiftModifier, true, QKeySequence(Qt::Key_Backtab)},
        {"Ctrl+Alt+K", Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, true,
         QKeySequence(int(Qt::CTRL) | int(Qt::ALT) | int(Qt::Key_K))},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, false, QKeySequence()},
        {"Control alone", Qt::Key_Control, Qt::ControlModifier, false, QKeySequence()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        UI_HotKeyButton button(nullptr, "hotkey");
        button.show();
        int changed = 0;
        QObject::connect(&button, &UI_HotKeyButton::valueChanged, [&](const QKeySequence* sequence) {
            ++changed;
            EXPECT_EQ(*sequence, button.KeySequence());
        });
        button.setChecked(true);
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers);
        QApplication::sendEvent(&button, &press);
        EXPECT_EQ(changed, row.recorded ? 1 : 0);
        EXPECT_EQ(button.KeySequence(), row.expected);
        EXPECT_EQ(button.isChecked(), !row.recorded);
    }
}

TEST(UI_HotKeyButton, losing_the_focus_ends_the_capture_unchanged_and_a_shortcut_event_records_its_first_key)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* button = new UI_HotKeyButton(&window, "hotkey");
    window.show();
    QApplication::setActiveWindow(&window);
    button->SetKeySequence(QKeySequence("Ctrl+S"));
    button->setChecked(true);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(button, &out);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(button->KeySequence(), QKeySequence("Ctrl+S"));

    button->setChecked(true);
    QShortcutEvent shortcut(QKeySequence("Ctrl+E, Ctrl+F"), 0);
    QApplication::sendEvent(button, &shortcut);
    EXPECT_EQ(button->KeySequence(), QKeySequence("Ctrl+E"));

    button->SetKeySequence(QKeySequence());
    EXPECT_EQ(button->text(), QString("None"));
    EXPECT_TRUE(UI_HotKeyButton::IsShiftKey('!'));
    EXPECT_TRUE(UI_HotKeyButton::IsShiftKey('~'));
    EXPECT_FALSE(UI_HotKeyButton::IsShiftKey('A'));
    EXPECT_FALSE(UI_HotKeyButton::IsShiftKey(' '));
    (void)other;
}

TEST(UI_ColorLabel, shows_its_colour_as_an_outlined_swatch_and_reports_only_new_colours)
{
    UI_ColorLabel label(nullptr, "colour");
    label.resize(20, 10);
    QSignalSpy changed(&label, &UI_ColorLabel::ColorChanged);
    label.SetColor(QColor(10, 200, 30));
    EXPECT_EQ(label.GetColor(), QColor(10, 200, 30));
    EXPECT_EQ(changed.count(), 0);
    const QImage image = label.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(10, 5)), QColor(10, 200, 30));

    const auto answer = [](QColor pick) {
        CvnAnswerNextModal([pick](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (pick.isValid()) {
                dialog->setCurrentColor(pick);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
    };
    answer(QColor());
    label.ChangeColor();
    answer(QColor(10, 200, 30));
    label.ChangeColor();
    EXPECT_EQ(changed.count(), 0);
    answer(QColor(250, 0, 0));
    label.ChangeColor();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(label.GetColor(), QColor(250, 0, 0));
}

TEST(QUComboBox, the_text_field_refuses_typing_unless_the_box_is_editable)
{
    QUComboBox fixed(nullptr, "fixed");
    fixed.addItems({"One", "Two"});
    EXPECT_TRUE(fixed.isEditable());
    EXPECT_TRUE(fixed.lineEdit()->isReadOnly());
    fixed.setCurrentIndex(1);
    EXPECT_EQ(fixed.lineEdit()->text(), QString("Two"));
    fixed.setLineEdit(new QLineEdit);
    EXPECT_TRUE(fixed.lineEdit()->isReadOnly());

    QUComboBox free(true, nullptr, "free");
    EXPECT_FALSE(free.lineEdit()->isReadOnly());
    free.setLineEdit(new QLineEdit);
    EXPECT_FALSE(free.lineEdit()->isReadOnly());
}
