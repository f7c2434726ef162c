#include "GUI/Widgets/UI_WindowState.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

UI_WindowState* UI_WindowState::Get()
{
    static UI_WindowState instance;
    return &instance;
}

void UI_WindowState::SaveSplitterSizes(WindowInfo_t& info, QWidget* window)
{
    if (!window)
        return;
    std::size_t index = 0;
    for (const QSplitter* splitter : window->findChildren<QSplitter*>()) {
        for (int size : splitter->sizes()) {
            if (index < info.splitterSizes.size())
                info.splitterSizes[index] = size;
            ++index;
        }
    }
}

void UI_WindowState::LoadSplitterSizes(const WindowInfo_t& info, QWidget* window)
{
    if (!window)
        return;
    std::size_t index = 0;
    for (QSplitter* splitter : window->findChildren<QSplitter*>()) {
        const int panes = splitter->sizes().count();
        QList<int> sizes;
        for (int i = 0; i < panes; ++i, ++index) {
            if (index < info.splitterSizes.size())
                sizes.append(info.splitterSizes[index]);
        }
        // No stored size at all: QSplitter would collapse every pane.
        if (sizes.isEmpty())
            continue;
        // A last -1 asks for the splitter's whole length, given to the first -1.
        if (sizes.last() == -1) {
            const int first = sizes.indexOf(-1);
            sizes[first] = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
        }
        splitter->setSizes(sizes);
    }
}

namespace {

bool OnScreen(int x, int y)
{
    return QGuiApplication::screenAt(QPoint(x, y)) != nullptr;
}

QRect PrimaryArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The sub-window frame when the widget sits in an MDI area, else the widget.
QWidget* Target(QWidget* widget)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    return frame && frame->mdiArea() ? frame : widget;
}

} // namespace

void UI_WindowState::EnsureWidgetIsVisible(const QWidget* widget, int& left, int& top, int& width, int& height,
                                           int defaultLeft, int defaultTop, int defaultWidth, int defaultHeight)
{
    if (!widget)
        return;
    if (widget->isWindow()) {
        if (!OnScreen(left, top)) {
            left = defaultLeft;
            top = defaultTop;
        }
        if (OnScreen(left + width, top + height))
            return;
        width = defaultWidth;
        height = defaultHeight;
        if (OnScreen(left + width, top + height))
            return;
        left = defaultLeft;
        top = defaultTop;
        return;
    }
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return;
    const int w = parent->width();
    const int h = parent->height();
    if (left < 0 || top < 22 || left > w || top > h) {
        left = defaultLeft;
        top = defaultTop;
    }
    if (left + width <= w && top + height <= h)
        return;
    width = defaultWidth;
    height = defaultHeight;
    if (left + width > w || top + height > h) {
        left = defaultLeft;
        top = defaultTop;
    }
}

void UI_WindowState::LoadGeometry(const WindowInfo_t& info, QWidget* widget, int leftPercent, int topPercent,
                                  int widthPercent, int heightPercent, bool)
{
    if (!widget)
        return;
    QWidget* target = Target(widget);
    const bool inFrame = target != widget;
    const bool topLevel = widget->isWindow();

    int left = info.geometry.left();
    int top = info.geometry.top();
    int width = info.geometry.width();
    int height = info.geometry.height();

    // The reference area: the primary screen's available area for a window,
    // the target's parent (without offset) for anything else.
    QRect area;
    if (topLevel)
        area = PrimaryArea();
    else if (const QWidget* parent = target->parentWidget())
        area = QRect(0, 0, parent->width(), parent->height());
    const int W = area.width();
    const int H = area.height();
    const int offsetX = topLevel ? area.left() : 0;
    const int offsetY = topLevel ? area.top() : 0;

    if (info.relative) {
        width = width * W / 100;
        height = height * H / 100;
        left = offsetX + W * left / 100;
        top = offsetY + H * top / 100;
    }
    const int fallbackLeft = leftPercent * W / 100 + offsetX;
    const int fallbackTop = topPercent * H / 100 + offsetY;
    const int fallbackWidth = widthPercent * W / 100;
    const int fallbackHeight = heightPercent * H / 100;

    EnsureWidgetIsVisible(target, left, top, width, height, fallbackLeft, fallbackTop, fallbackWidth, fallbackHeight);

    if (topLevel) {
        widget->hide();
        widget->resize(1, 1);
        widget->move(-1000, -1000);
        widget->hide();
    }
    target->move(0, 0);
    target->resize(width, height);
    target->move(left, top);
    if (inFrame)
        widget->hide();
}

void UI_WindowState::LoadState(const WindowInfo_t& info, QWidget* widget, int leftPercent, int topPercent,
                               int widthPercent, int heightPercent, Visibility_t visibility, bool useGiven)
{
    LoadGeometry(info, widget, leftPercent, topPercent, widthPercent, heightPercent, useGiven);
    if (!widget)
        return;
    switch (useGiven ? visibility : info.visibility) {
    case eHidden: widget->setVisible(false); break;
    case eMinimized: widget->showMinimized(); break;
    case eNormal: widget->showNormal(); break;
    case eMaximized: widget->showMaximized(); break;
    }
}

QDataStream& operator<<(QDataStream& stream, const UI_WindowState::WindowInfo_t& info)
{
    stream << qint32(info.windowId) << info.geometry << quint8(info.relative ? 1 : 0) << qint32(info.visibility)
           << qint32(info.splitterSizes.size());
    for (int size : info.splitterSizes)
        stream << qint32(size);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, UI_WindowState::WindowInfo_t& info)
{
    qint32 id = 0;
    QRect geometry;
    quint8 relative = 0;
    qint32 visibility = 0;
    qint32 count = 0;
    stream >> id >> geometry >> relative >> visibility >> count;
    info.windowId = id;
    info.geometry = geometry;
    info.relative = relative != 0;
    // Kept as stored: applying a value outside 0 to 3 changes nothing.
    info.visibility = UI_WindowState::Visibility_t(visibility);
    if (stream.status() != QDataStream::Ok || count <= 0) {
        info.splitterSizes.clear();
        return stream;
    }
    const QIODevice* device = stream.device();
    if (device && qint64(count) * 4 > device->bytesAvailable()) {
        info.splitterSizes.clear();
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    info.splitterSizes.assign(std::size_t(count), 0);
    for (int& size : info.splitterSizes) {
        qint32 value = 0;
        stream >> value;
        size = value;
    }
    return stream;
}
