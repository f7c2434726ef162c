/*
 * Records one key combination while the button is checked. Checking it makes Toggled grab the
 * keyboard; event then reduces key presses and shortcut events to one combined key code for
 * NewCharKeyTyped, which stores and announces it and unchecks the button, so that Toggled gives
 * keyboard and focus back.
 */
#include "GUI/Widgets/UI_HotKeyButton.h"

#include <QApplication>
#include <QKeyEvent>

UI_HotKeyButton::UI_HotKeyButton(QWidget* parent, const char* name)
    : QPushButton(parent)
{
    setObjectName(QString::fromLatin1(name));
    setDefault(false);
    setAutoDefault(false);
    setCheckable(true);
    connect(this, &QPushButton::toggled, this, &UI_HotKeyButton::Toggled);
}

void UI_HotKeyButton::SetKeySequence(const QKeySequence& sequence)
{
    m_keySequence = sequence;
    const QString text = sequence.toString(QKeySequence::NativeText);
    setText(text.isEmpty() ? tr("None") : text);
}

bool UI_HotKeyButton::IsShiftKey(int key)
{
    // Qt's key codes equal ASCII here: "!" is 33, "@" 64, "[" 91 and "{" 123. Letters, 65 to 90,
    // fall between the ranges and so keep their Shift.
    return (key >= 33 && key <= 64) || (key >= 91 && key <= 96) || (key >= 123 && key <= 126) || key == Qt::Key_Backtab;
}

void UI_HotKeyButton::Toggled(bool on)
{
    if (on) {
        s_lastFocus = QApplication::focusWidget();
        setFocus(Qt::OtherFocusReason);
        grabKeyboard();
    } else {
        releaseKeyboard();
        if (s_lastFocus)
            s_lastFocus->setFocus(Qt::OtherFocusReason);
    }
}

bool UI_HotKeyButton::event(QEvent* e)
{
    if (!isChecked())
        return QPushButton::event(e);
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    switch (e->type()) {
    case QEvent::KeyPress:
    // ShortcutOverride comes before a shortcut fires, so a combination already bound to a command
    // is recorded instead of run.
    case QEvent::ShortcutOverride: {
        auto* keyEvent = static_cast<QKeyEvent*>(e);
        key = keyEvent->key();
        modifiers = keyEvent->modifiers();
        break;
    }
    case QEvent::Shortcut: {
        // A shortcut event carries a sequence: its first combination counts.
        const QKeySequence sequence = static_cast<QShortcutEvent*>(e)->key();
        if (sequence.isEmpty())
            return QPushButton::event(e);
        key = sequence[0] & ~int(Qt::KeyboardModifierMask);
        modifiers = Qt::KeyboardModifiers(sequence[0] & int(Qt::KeyboardModifierMask));
        break;
    }
    default: return QPushButton::event(e);
    }
    // A modifier alone does not end the capture; the next key brings it along in its modifiers.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt)
        return QPushButton::event(e);
    // Shift with "!" gives 33 alone, while Ctrl+Shift+A keeps both modifier bits beside the 65.
    int combined = key;
    if ((modifiers & Qt::ShiftModifier) && !IsShiftKey(key))
        combined |= int(Qt::ShiftModifier);
    combined |= int(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    NewCharKeyTyped(combined);
    e->accept();
    return true;
}

void UI_HotKeyButton::NewCharKeyTyped(int key)
{
    m_keySequence = QKeySequence(key);
    const QString text = m_keySequence.toString(QKeySequence::NativeText);
    setText(text.isEmpty() ? QStringLiteral("None") : text);
    emit valueChanged(&m_keySequence);
    // Listeners have the new sequence before unchecking releases the keyboard.
    setChecked(false);
}

void UI_HotKeyButton::focusOutEvent(QFocusEvent* e)
{
    QPushButton::focusOutEvent(e);
    if (isChecked())
        setChecked(false);
}
