/*
 * Decides who gets Return by letting QLineEdit handle each key event first and then changing its
 * accepted flag. The flag is set last because the base class may change it too.
 */
#include "GUI/Windows/Commands/GUT_LineEdit.h"

#include "GUI/Windows/Commands/GUT_ReturnKeys_p.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

GUT_LineEdit::GUT_LineEdit(QWidget* parent, const QString& name)
    : QLineEdit(parent)
{
    setObjectName(name);
}

GUT_LineEdit::GUT_LineEdit(const QString& contents, QWidget* parent, const char* name)
    : QLineEdit(contents, parent)
{
    setObjectName(QString::fromLatin1(name));
    selectAll();
}

bool GUT_LineEdit::event(QEvent* e)
{
    if (!GUT_TakesShortcutOverride(e))
        return QLineEdit::event(e);
    QLineEdit::event(e);
    // Accepting the override makes Qt deliver Return as an ordinary key press instead of
    // triggering a shortcut.
    if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
        e->accept();
    return true;
}

void GUT_LineEdit::keyPressEvent(QKeyEvent* e)
{
    QLineEdit::keyPressEvent(e);
    if (!GUT_IsReturnKey(e))
        return;
    // An ignored key press travels on to the parent. With a modal dialog active and pass-through
    // off, QLineEdit's own decision stands.
    if (m_returnPassThrough)
        e->ignore();
    else if (!QApplication::activeModalWidget())
        e->accept();
}

void GUT_LineEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A pop-up of the field's own (its context menu) takes the focus only for a while.
    if (e->reason() != Qt::PopupFocusReason || !QApplication::activePopupWidget())
        emit lostFocus();
}
