#pragma once

// Helpers shared by the builders and the style; not for other folders.

#include <QByteArray>
#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

// The colour of the widget's background brush in its current colour group.
inline QColor KLV_BackgroundOf(const QWidget* widget)
{
    const QPalette& palette = widget->palette();
    return palette.brush(palette.currentColorGroup(), widget->backgroundRole()).color();
}

inline void KLV_SetBackgroundColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// A slot given by its normalised signature, as the string-based connect takes it.
inline QByteArray KLV_SlotCode(const QString& signature)
{
    return QByteArray::number(QSLOT_CODE) + signature.toLatin1();
}
