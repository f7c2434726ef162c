#pragma once

// The stories that run under a real window manager on the test's X display
// (the *_X11 entries): openbox started for the suite, and what X says of
// the windows.

#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "TestSupport/CvnProgramOutput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <type_traits>
#include <memory>
#include <vector>

namespace shell_x11 {

// A program's standard output, run to its end.
inline QString Output(const QString& program, const QStringList& arguments)
{
    return CvnProgramOutput(program, arguments);
}

// The window ids an X property of the root or of a window lists, in order.
inline std::vector<WId> WindowIds(const QString& property, WId window = 0)
{
    QStringList arguments;
    arguments << (window ? QStringList{QStringLiteral("-id"), QString::number(window)} : QStringList{"-root"})
              << property;
    const QString text = Output(QStringLiteral("xprop"), arguments);
    std::vector<WId> ids;
    const int hash = text.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return ids;
    for (const QString& part : text.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const WId id = part.trimmed().toULongLong(&ok, 16);
        if (ok)
            ids.push_back(id);
    }
    return ids;
}

// Openbox on the display, once it manages windows; null off X11 or when
// openbox or one of the tools is missing.
inline std::unique_ptr<QProcess> StartWindowManager(std::initializer_list<const char*> tools)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    for (const char* tool : tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return nullptr;
    auto manager = std::make_unique<QProcess>();
    manager->start(QStringLiteral("openbox"), QStringList{});
    if (!manager->waitForStarted(5000)
        || !RunUntil([] { return !WindowIds(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).empty(); }, 10000))
        return nullptr;
    return manager;
}

// What the X server holds of the widget's window now, in the program's
// pixels: the window itself, in the root's coordinates, and the window
// manager's frame around it (the window's ancestor whose parent is the
// root; the window itself when unframed). Empty off X11 or for a window
// the server does not have. Asked on Qt's own connection: the answer comes
// after every event the server sent Qt before it. The server is held
// meanwhile, so the answers are of one moment.
struct ServerWindow
{
    QRect window;
    QRect frame;
    // Mapped, and so on the screen.
    bool viewable = false;
    // The window's first pixel on the root, in the screen's own pixels (at
    // a scale of two it may be odd, which the program's pixels round).
    QPoint deviceOrigin;
};

inline ServerWindow ServerGeometry(const QWidget* widget)
{
    xcb_connection_t* connection = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
    if (!connection || !widget->internalWinId())
        return {};
    const auto owned = [](auto* raw) {
        return std::unique_ptr<std::remove_pointer_t<decltype(raw)>, decltype(&std::free)>(raw, &std::free);
    };
    const auto client = xcb_window_t(widget->internalWinId());
    // One moment's answers: the window manager may be framing the window
    // between two of them.
    xcb_grab_server(connection);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> grabbed(connection, [](xcb_connection_t* c) {
        xcb_ungrab_server(c);
        xcb_flush(c);
    });
    xcb_window_t frame = client;
    xcb_window_t root = XCB_WINDOW_NONE;
    for (;;) {
        const auto tree = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr));
        if (!tree)
            return {};
        root = tree->root;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        frame = tree->parent;
    }
    const auto inner = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, client), nullptr));
    const auto outer = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr));
    const auto at = owned(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, client, root, 0, 0), nullptr));
    const auto attributes =
        owned(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, client), nullptr));
    if (!inner || !outer || !at || !attributes)
        return {};
    const qreal ratio = widget->devicePixelRatioF();
    const auto scaled = [ratio](int x, int y, int width, int height) {
        return QRect(qRound(x / ratio), qRound(y / ratio), qRound(width / ratio), qRound(height / ratio));
    };
    const int border = 2 * outer->border_width;
    return {scaled(at->dst_x, at->dst_y, inner->width, inner->height),
            scaled(outer->x, outer->y, outer->width + border, outer->height + border),
            attributes->map_state == XCB_MAP_STATE_VIEWABLE, QPoint(at->dst_x, at->dst_y)};
}

inline QString DescribeServer(const QWidget* widget)
{
    const ServerWindow server = ServerGeometry(widget);
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return QStringLiteral("the server has the window at %1 in a frame at %2; Qt at %3 in %4")
        .arg(text(server.window), text(server.frame), text(widget->geometry()), text(widget->frameGeometry()));
}

// Whether the windows lie where Qt says, framed by the window manager, on
// two asks in a row with Qt's events handled between: the manager has
// answered every move and Qt has heard the answers. Scaled to the
// program's pixels, a window may be a pixel off by the rounding.
inline bool WindowManagerAgrees(const std::vector<const QWidget*>& windows)
{
    std::vector<ServerWindow> first;
    for (int ask = 0; ask < 2; ++ask) {
        std::vector<ServerWindow> now;
        for (const QWidget* window : windows)
            now.push_back(ServerGeometry(window));
        QCoreApplication::processEvents();
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const QRect qt = windows[i]->geometry();
            const QRect server = now[i].window;
            const int slack = windows[i]->devicePixelRatioF() > 1.0 ? 1 : 0;
            if (server.isNull() || now[i].frame == server || std::abs(server.left() - qt.left()) > slack
                || std::abs(server.top() - qt.top()) > slack || std::abs(server.width() - qt.width()) > slack
                || std::abs(server.height() - qt.height()) > slack)
                return false;
            if (ask == 1 && (first[i].window != server || first[i].frame != now[i].frame))
                return false;
        }
        first = now;
    }
    return true;
}

inline void StopWindowManager(std::unique_ptr<QProcess>& manager)
{
    if (!manager)
        return;
    manager->terminate();
    manager->waitForFinished(5000);
    manager.reset();
}

} // namespace shell_x11
