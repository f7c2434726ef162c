#pragma once

// Mouse input sent to the program's views, and what they show, for the
// shell tests that drive the drawing tools.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace shell_view {

// A left-button press, move or release at `at`, with `held` the buttons
// down after it.
inline void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A left-button drag across the middle half of the widget at height y.
inline void DragAcross(QWidget* widget, int y)
{
    const int x0 = widget->width() / 4;
    const int x1 = widget->width() * 3 / 4;
    Mouse(widget, QEvent::MouseButtonPress, QPoint(x0, y), Qt::LeftButton);
    for (int x = x0 + 4; x <= x1; x += 4)
        Mouse(widget, QEvent::MouseMove, QPoint(x, y), Qt::LeftButton);
    Mouse(widget, QEvent::MouseButtonRelease, QPoint(x1, y), Qt::NoButton);
}

inline QImage Shown(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// How many pixels of the common area differ, alpha aside.
inline int Differing(QImage const& a, QImage const& b)
{
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if ((a.pixel(x, y) | 0xff000000u) != (b.pixel(x, y) | 0xff000000u))
                ++count;
    return count;
}

} // namespace shell_view
