#include "Platform/Input/PLI_Keyboard.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class SpaceBarWatcher : public QObject
{
public:
    explicit SpaceBarWatcher(QObject* parent)
        : QObject(parent)
    {}
    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
                pressed = event->type() == QEvent::KeyPress;
            break;
        }
        case QEvent::ApplicationDeactivate: pressed = false; break;
        case QEvent::ApplicationStateChange:
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                pressed = false;
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<SpaceBarWatcher> g_watcher;

// Sees the X events in order, before the plug-in merges the moves that
// follow them. Pointer buttons come as core events, or as input-extension
// events when the plug-in selected those.
class PressWatcher : public QAbstractNativeEventFilter
{
public:
    // Asks for the input extension's number now and reads the answer at the
    // first extension event, so that nothing waits on the server here.
    explicit PressWatcher(xcb_connection_t* connection)
        : m_connection(connection)
        , m_cookie(xcb_query_extension(connection, std::strlen(kName), kName))
    {}

    bool nativeEventFilter(const QByteArray& type, void* message, long*) override
    {
        if (type != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & ~0x80) {
        case XCB_BUTTON_PRESS: PLI_Keyboard::SetMouseCoalescingEnabled(false); break;
        case XCB_BUTTON_RELEASE: PLI_Keyboard::SetMouseCoalescingEnabled(true); break;
        case XCB_GE_GENERIC: {
            const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
            // The input extension's button press and release.
            constexpr uint16_t kPress = 4, kRelease = 5;
            const uint8_t input = InputOpcode();
            if (input && generic->extension == input) {
                if (generic->event_type == kPress)
                    PLI_Keyboard::SetMouseCoalescingEnabled(false);
                else if (generic->event_type == kRelease)
                    PLI_Keyboard::SetMouseCoalescingEnabled(true);
            }
            break;
        }
        default: break;
        }
        return false;
    }

private:
    static constexpr const char* kName = "XInputExtension";

    uint8_t InputOpcode()
    {
        if (m_connection) {
            std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
                xcb_query_extension_reply(m_connection, m_cookie, nullptr), &std::free);
            if (reply && reply->present)
                m_inputOpcode = reply->major_opcode;
            m_connection = nullptr;
        }
        return m_inputOpcode;
    }

    xcb_connection_t* m_connection;
    xcb_query_extension_cookie_t m_cookie;
    uint8_t m_inputOpcode = 0;
};

std::unique_ptr<PressWatcher> g_pressWatcher;

} // namespace

namespace PLI_Keyboard {

Qt::KeyboardModifiers CurrentModifiers()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::queryKeyboardModifiers()
                                                                        : Qt::NoModifier;
}

void WatchSpaceBar()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (g_watcher || !app)
        return;
    g_watcher = new SpaceBarWatcher(app);
    app->installEventFilter(g_watcher);
}

bool IsSpacePressed()
{
    WatchSpaceBar();
    return g_watcher && g_watcher->pressed;
}

// The X11 plug-in reads the attribute for every motion event, so it can
// change from one stroke to the next.
void SetMouseCoalescingEnabled(bool enabled)
{
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, enabled);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, enabled);
}

void KeepMovesAfterEachPress()
{
    // Only the X11 plug-in merges moves as they arrive.
    QCoreApplication* app = QCoreApplication::instance();
    if (g_pressWatcher || !app || !QX11Info::isPlatformX11() || !QX11Info::connection())
        return;
    g_pressWatcher = std::make_unique<PressWatcher>(QX11Info::connection());
    app->installNativeEventFilter(g_pressWatcher.get());
}

bool IsMouseCoalescingEnabled()
{
    return QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents);
}

} // namespace PLI_Keyboard
