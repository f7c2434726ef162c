/*
 * Follows the X events of watched windows and maps a window again when its manager has withdrawn
 * it. One native event filter for the process finds the watchers of an event's window in the
 * shared Watchers list and calls them. A map notify sets the mapped flag and queues the mapped
 * signal. A WM_STATE change arms the withdrawal watch, and further state, unmap or reparent events
 * restart its timer. Once they go quiet, RemapIfWithdrawn asks the server how things stand and
 * decides.
 */
#include "Platform/Desktop/PLD_WindowMapping.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Qt's own connection to the X display (null off X11): a request on it
// comes after all that Qt has sent, so what it asks sees Qt's own changes.
xcb_connection_t* Connection()
{
    return QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
}

// The WM_STATE atom. Asked for when the first window is watched and read
// when first needed: making a window does not wait on the server.
class WmStateAtom
{
public:
    void Ask(xcb_connection_t* connection)
    {
        if (m_asked)
            return;
        static const char kName[] = "WM_STATE";
        m_cookie = xcb_intern_atom(connection, 0, std::strlen(kName), kName);
        m_asked = true;
    }
    xcb_atom_t Get(xcb_connection_t* connection)
    {
        Ask(connection);
        if (!m_read) {
            // A cookie's reply can be collected only once, which m_read ensures. A failed request
            // is remembered as XCB_ATOM_NONE and not asked again.
            std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
                xcb_intern_atom_reply(connection, m_cookie, nullptr), &std::free);
            m_atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            m_read = true;
        }
        return m_atom;
    }

private:
    bool m_asked = false;
    bool m_read = false;
    xcb_intern_atom_cookie_t m_cookie{};
    xcb_atom_t m_atom = XCB_ATOM_NONE;
};

WmStateAtom& WmState()
{
    static WmStateAtom s_atom;
    return s_atom;
}

// Bare pointers to the living watchers: the constructor adds one and the destructor removes it, so
// the filter meets no deleted object.
std::vector<PLD_WindowMapping*>& Watchers()
{
    static std::vector<PLD_WindowMapping*> s_watchers;
    return s_watchers;
}

} // namespace

// The X events of the program's own connection, as Qt reads them, before
// Qt handles them.
class PLD_WindowMappingEvents : public QAbstractNativeEventFilter
{
public:
    static void Install()
    {
        static PLD_WindowMappingEvents* s_events = nullptr;
        // Without an application object nothing is installed, and the next watcher tries again.
        if (s_events || !QCoreApplication::instance())
            return;
        s_events = new PLD_WindowMappingEvents;
        QCoreApplication::instance()->installNativeEventFilter(s_events);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client, so it is masked off: 0x93 and 0x13
        // are both a map notify.
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            for (PLD_WindowMapping* watcher : WatchersOf(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window))
                watcher->OnMapped();
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            const std::vector<PLD_WindowMapping*> watchers = WatchersOf(property->window);
            xcb_connection_t* connection = Connection();
            // The atom is compared last, because its first use may wait for the server; events of
            // unwatched windows never cause that wait.
            if (watchers.empty() || !connection || property->atom != WmState().Get(connection))
                break;
            for (PLD_WindowMapping* watcher : watchers) {
                // Only a change of WM_STATE arms the watch. Unmaps and reparents alone also come
                // from ordinary hiding and framing.
                watcher->m_withdrawalWatch = true;
                watcher->OnStateMayChange();
            }
            break;
        }
        case XCB_UNMAP_NOTIFY:
            for (PLD_WindowMapping* watcher : WatchersOf(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window))
                watcher->OnStateMayChange();
            break;
        case XCB_REPARENT_NOTIFY:
            for (PLD_WindowMapping* watcher :
                 WatchersOf(reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window))
                watcher->OnStateMayChange();
            break;
        default: break;
        }
        // Every event goes on to Qt; returning true would hide it from Qt.
        return false;
    }

private:
    static std::vector<PLD_WindowMapping*> WatchersOf(xcb_window_t window)
    {
        std::vector<PLD_WindowMapping*> found;
        // Compared with the widget's present window, so a recreated window is followed without
        // registering again. internalWinId, unlike winId, does not force a native window into
        // being.
        for (PLD_WindowMapping* watcher : Watchers())
            if (watcher->m_widget->internalWinId() == WId(window))
                found.push_back(watcher);
        return found;
    }
};

PLD_WindowMapping::PLD_WindowMapping(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &PLD_WindowMapping::RemapIfWithdrawn);
    // Off X11 the object stays inert: no filter, no list entry, and the timer is never started.
    if (!Watching())
        return;
    WmState().Ask(Connection());
    PLD_WindowMappingEvents::Install();
    Watchers().push_back(this);
    widget->installEventFilter(this);
}

PLD_WindowMapping::~PLD_WindowMapping()
{
    std::vector<PLD_WindowMapping*>& watchers = Watchers();
    watchers.erase(std::remove(watchers.begin(), watchers.end(), this), watchers.end());
}

bool PLD_WindowMapping::Watching()
{
    return Connection() != nullptr;
}

bool PLD_WindowMapping::MappedSinceShown() const
{
    return !Watching() || m_mappedSinceShown;
}

bool PLD_WindowMapping::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends Show before it maps the window, so the flag is cleared ahead of the map notify that
    // sets it again.
    if (watched == m_widget && event->type() == QEvent::Show)
        m_mappedSinceShown = false;
    return QObject::eventFilter(watched, event);
}

void PLD_WindowMapping::OnMapped()
{
    m_mappedSinceShown = true;
    // Told once Qt has handled the map: what listens may hide the window.
    // Not when the window has been shown again meanwhile: that map was the
    // window shown before, and the new one is still to come.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_mappedSinceShown)
                emit mapped();
        },
        Qt::QueuedConnection);
}

// Each call restarts the single-shot timer: with events at 0, 100 and 200 ms the look comes at 350
// ms, not at 150.
void PLD_WindowMapping::OnStateMayChange()
{
    if (m_withdrawalWatch)
        m_settle.start();
}

// What the program itself wants on screen. A hidden or minimized window is unmapped for good
// reason and must not be brought back.
bool PLD_WindowMapping::Shown() const
{
    const QWindow* window = m_widget->windowHandle();
    return m_widget->isWindow() && m_widget->isVisible() && !m_widget->isMinimized() && window
           && window->isVisible();
}

// Maps the window again only if it is unmapped, has no WM_STATE or a withdrawn one (0), and sits
// directly under the root. While it is still in a frame the watch stays armed, so that the
// reparent notify starts another wait; every other way out disarms it.
void PLD_WindowMapping::RemapIfWithdrawn()
{
    xcb_connection_t* connection = Connection();
    const auto window = xcb_window_t(m_widget->internalWinId());
    const xcb_atom_t wmState = connection ? WmState().Get(connection) : xcb_atom_t(XCB_ATOM_NONE);
    if (!connection || wmState == XCB_ATOM_NONE || !window || !Shown()) {
        m_withdrawalWatch = false;
        return;
    }
    // All three requests go out before the first reply is awaited, so they cost one round trip
    // instead of three.
    const xcb_get_window_attributes_cookie_t attributesAsked = xcb_get_window_attributes(connection, window);
    const xcb_get_property_cookie_t stateAsked =
        xcb_get_property(connection, 0, window, wmState, XCB_ATOM_ANY, 0, 1);
    const xcb_query_tree_cookie_t treeAsked = xcb_query_tree(connection, window);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, attributesAsked, nullptr), &std::free);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> state(
        xcb_get_property_reply(connection, stateAsked, nullptr), &std::free);
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, treeAsked, nullptr), &std::free);
    // A missing reply usually means the window is gone. Override-redirect windows are not the
    // manager's to withdraw, and a window that is mapped but has an unmapped ancestor counts as
    // unviewable, not unmapped.
    if (!attributes || !tree || attributes->override_redirect || attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
        m_withdrawalWatch = false;
        return;
    }
    // Normal (1) or iconic (3): the window manager has it.
    if (state && state->format == 32 && xcb_get_property_value_length(state.get()) >= 4
        && *static_cast<const quint32*>(xcb_get_property_value(state.get())) != 0) {
        m_withdrawalWatch = false;
        return;
    }
    // Still in the manager's frame: its move back to the root comes next.
    if (tree->parent != tree->root)
        return;
    m_withdrawalWatch = false;
    xcb_map_window(connection, window);
    // xcb only buffers the request; without the flush the map could sit unsent until something
    // else is written.
    xcb_flush(connection);
    emit remapped();
}
