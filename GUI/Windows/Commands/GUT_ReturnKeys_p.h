#pragma once

// How the program's text fields and spin boxes treat Return and Enter.

#include <QApplication>
#include <QKeyEvent>

inline bool GUT_IsReturnKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Outside modal dialogs the field takes a shortcut override of Return (not
// Enter), so no window shortcut fires on it.
inline bool GUT_TakesShortcutOverride(const QEvent* e)
{
    return e->type() == QEvent::ShortcutOverride && !QApplication::activeModalWidget();
}
