#pragma once

// Mouse input sent to the program's views, and what they show, for the
// shell tests that drive the drawing tools.

#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNCanvasGL.h"
#include "Service/Canvas/OpenGL/VS_CanvasGL.h"

#include <QApplication>
#include <QElapsedTimer>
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

// A new project's views start on their software hosts and take OpenGL
// after the window's first paint; stories about the OpenGL views start
// once they have.
inline void ViewsOnOpenGL()
{
    CCanvasView::TakeOpenGLNow();
}

// A view on OpenGL (under X11) shows what its frame buffer holds once
// painted; a widget grab would read nothing of it.
inline QImage Shown(QWidget* widget)
{
    if (auto* host = qobject_cast<CVNCanvasGL*>(widget)) {
        QObject* delegate = nullptr;
        host->GetDelegate(&delegate);
        auto* view = qobject_cast<CCanvasView*>(delegate);
        auto* canvas = view ? dynamic_cast<VS_CanvasGL*>(view->GetGLCanvas()) : nullptr;
        if (canvas) {
            // Paints only once X has mapped it.
            QElapsedTimer clock;
            clock.start();
            while (!host->testAttribute(Qt::WA_Mapped) && clock.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            host->updateGL();
            const unsigned w = canvas->ShownWidth(), h = canvas->ShownHeight();
            const std::vector<std::uint8_t>& rgba = canvas->ShownPixels();
            if (rgba.size() < std::size_t(w) * h * 4)
                return QImage();
            QImage shown(int(w), int(h), QImage::Format_ARGB32);
            for (unsigned y = 0; y < h; ++y)
                for (unsigned x = 0; x < w; ++x) {
                    const std::uint8_t* p = &rgba[(std::size_t(h - 1 - y) * w + x) * 4];
                    shown.setPixel(int(x), int(y), qRgba(p[0], p[1], p[2], p[3]));
                }
            return shown;
        }
    }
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
