#include "Platform/Input/PLI_Keyboard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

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

bool IsMouseCoalescingEnabled()
{
    return QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents);
}

} // namespace PLI_Keyboard
