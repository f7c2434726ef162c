#pragma once

// UI_HotKeyButton: the toggle button that records a keyboard shortcut.
// Pressed, it grabs the keyboard and takes the next key combination typed,
// modifiers alone excepted; Shift is left out where the key already shows
// it ("!", Backtab). Losing the focus ends a capture without recording.

#include <QKeySequence>
#include <QPointer>
#include <QPushButton>

class UI_HotKeyButton : public QPushButton
{
    Q_OBJECT

public:
    UI_HotKeyButton(QWidget* parent, const char* name);

    // Shows the sequence, or "None" for an empty one; emits nothing.
    void SetKeySequence(const QKeySequence& sequence);
    QKeySequence KeySequence() const { return m_keySequence; }

    // Printable ASCII other than space and letters, and Backtab.
    static bool IsShiftKey(int key);

signals:
    void valueChanged(const QKeySequence* keySequence);

protected:
    bool event(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

protected slots:
    virtual void Toggled(bool on);

private:
    void NewCharKeyTyped(int key);

    QKeySequence m_keySequence;
    // The widget that had the focus when the latest capture began.
    static inline QPointer<QWidget> s_lastFocus;
};
