#pragma once

// GUT_LineEdit: the program's text field. Outside modal dialogs it keeps
// Return and Enter to itself, so confirming a value in a docked panel
// neither triggers a window shortcut nor reaches the main window; inside a
// modal dialog the keys go on to the dialog's default button. The form
// loader makes it in place of every QLineEdit (and GUT_SpinBox in place of
// every QSpinBox). It announces losing the focus as lostFocus(), whatever
// its text reads; editingFinished() stays silent for text its validator
// does not accept, and the panels commit such text as 0.

#include <QLineEdit>

class GUT_LineEdit : public QLineEdit
{
    Q_OBJECT

public:
    GUT_LineEdit(QWidget* parent, const QString& name);
    // Shows `contents` all selected, so the first key typed replaces it.
    GUT_LineEdit(const QString& contents, QWidget* parent, const char* name);

    // While true, Return and Enter travel on to the parent like any ignored
    // key instead of stopping in the field.
    void SetReturnPassThrough(bool on) { m_returnPassThrough = on; }
    bool ReturnPassThrough() const { return m_returnPassThrough; }

signals:
    void lostFocus();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool m_returnPassThrough = false;
};
