#pragma once

// GUT_SpinBox: the program's integer spin box. Like GUT_LineEdit it keeps
// Return and Enter to itself outside modal dialogs, and every step it takes
// is committed like a finished edit.

#include <QSpinBox>

class GUT_SpinBox : public QSpinBox
{
    Q_OBJECT

public:
    GUT_SpinBox(QWidget* parent, const QString& name);
    explicit GUT_SpinBox(QWidget* parent);

    // A step that changes nothing (0) emits nothing; any other step is
    // committed like a finished edit.
    void stepBy(int steps) override;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
};
