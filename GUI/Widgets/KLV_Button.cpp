/*
 * Chooses among three stored pictures whenever the checked state or the pointer changes, and shows
 * the choice as the icon. The setters only store a picture, so the caller sets the first icon
 * itself and connects the checked signal to the toggled slot.
 */
#include "GUI/Widgets/KLV_Button.h"

#include <QIcon>

KLV_Button::KLV_Button(QWidget* parent, const char* name, Qt::WindowFlags)
    : QPushButton(parent)
{
    setObjectName(QString::fromUtf8(name));
}

void KLV_Button::showPixmap(const QPixmap& pixmap)
{
    const QSize size = iconSize();
    setIcon(QIcon(pixmap));
    setIconSize(size);
}

void KLV_Button::toggled(bool on)
{
    // The checked picture goes before the hover picture; a button without one falls through to the
    // next choice.
    if (on && !_activePixmap.isNull())
        showPixmap(_activePixmap);
    else if (_hover && !_overPixmap.isNull())
        showPixmap(_overPixmap);
    else
        showPixmap(_normalPixmap);
}

void KLV_Button::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit DoubleClicked();
    QPushButton::mouseDoubleClickEvent(event);
}

// Enter and leave are not passed on: the icon is all that changes.
void KLV_Button::enterEvent(QEvent*)
{
    _hover = true;
    if (!_overPixmap.isNull() && !isChecked())
        showPixmap(_overPixmap);
}

void KLV_Button::leaveEvent(QEvent*)
{
    _hover = false;
    if (!_overPixmap.isNull() && !isChecked())
        showPixmap(_normalPixmap);
}
