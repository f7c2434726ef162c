/*
 * Lets QSpinBox handle an event first and then settles whether Return or Enter stays with the
 * field, so the base class still commits the value.
 */
#include "GUI/Windows/Commands/GUT_SpinBox.h"

#include "GUI/Windows/Commands/GUT_ReturnKeys_p.h"

#include <QKeyEvent>
#include <QLineEdit>

GUT_SpinBox::GUT_SpinBox(QWidget* parent, const QString& name)
    : QSpinBox(parent)
{
    setObjectName(name);
}

GUT_SpinBox::GUT_SpinBox(QWidget* parent)
    : QSpinBox(parent)
{}

bool GUT_SpinBox::event(QEvent* e)
{
    if (!GUT_TakesShortcutOverride(e))
        return QSpinBox::event(e);
    QSpinBox::event(e);
    if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
        e->accept();
    return true;
}

void GUT_SpinBox::keyPressEvent(QKeyEvent* e)
{
    // QAbstractSpinBox leaves Return and Enter ignored after committing them, so the accept has to
    // come second or it would be undone.
    QAbstractSpinBox::keyPressEvent(e);
    if (GUT_IsReturnKey(e) && !QApplication::activeModalWidget())
        e->accept();
}

void GUT_SpinBox::inputMethodEvent(QInputMethodEvent* e)
{
    QLineEdit* edit = lineEdit();
    if (edit)
        static_cast<QObject*>(edit)->event(e);
}

void GUT_SpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    if (steps != 0)
        emit editingFinished();
}
