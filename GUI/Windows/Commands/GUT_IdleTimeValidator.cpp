/*
 * Turns bursts of application events into single emissions of validate(). Each validator is a
 * filter on the application object: a relevant event sets the pending flag and posts OnValidate,
 * which emits the signal and then clears the flag. Both classes share this scheduling but differ
 * in the events they accept, and each instance has its own flag and its own connected items. The
 * filters return false throughout, so events still reach their receivers.
 */
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace {
constexpr qint64 kExpiryMs = 1999;

std::function<qint64()>& Clock()
{
    // A function-local static exists from its first use, whatever the initialization order of
    // other files. While it is empty, Now() falls back on the elapsed timer.
    static std::function<qint64()> clock;
    return clock;
}

bool TriggersIdleRefresh(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Wheel:
    case QEvent::ApplicationFontChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::Clipboard:
    case QEvent::ShortcutOverride:
    case QEvent::DeferredDelete:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::TabletRelease:
    case QEvent::EnabledChange:
    case QEvent::WindowBlocked:
    case QEvent::WindowStateChange:
    case QEvent::ActionChanged:
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
    case QEvent::FileOpen:
    case QEvent::Shortcut:
    case QEvent::ApplicationActivate:
    case QEvent::ApplicationDeactivate:
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity: return true;
    default: return false;
    }
}
} // namespace

GUT_IdleTimeValidator::GUT_IdleTimeValidator()
{
    m_clockStart = Now();
    // The filter is installed only here, and each instance is constructed once, so the application
    // object must exist before the first GetInstance() call.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

GUT_IdleTimeValidator* GUT_IdleTimeValidator::GetInstance()
{
    // Lives until the process ends, like the actions connected to it.
    static GUT_IdleTimeValidator* const instance = new GUT_IdleTimeValidator;
    return instance;
}

GUT_KeyPressValidator* GUT_KeyPressValidator::GetInstance()
{
    // Separate from the base class's instance: an item connected to one validator is not refreshed
    // by the other.
    static GUT_KeyPressValidator* const instance = new GUT_KeyPressValidator;
    return instance;
}

void GUT_IdleTimeValidator::SetClock(std::function<qint64()> now)
{
    Clock() = std::move(now);
}

qint64 GUT_IdleTimeValidator::Now()
{
    if (Clock())
        return Clock()();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void GUT_IdleTimeValidator::ConnectItem(QObject* item, const char* slot)
{
    if (!item || !slot)
        return;
    // Removing an earlier connection first keeps the slot from running twice per refresh; it also
    // moves the item behind those already connected.
    disconnect(this, SIGNAL(validate()), item, slot);
    connect(this, SIGNAL(validate()), item, slot);
}

void GUT_IdleTimeValidator::DisconnectItem(QObject* item, const char* slot)
{
    if (!item || !slot)
        return;
    disconnect(this, SIGNAL(validate()), item, slot);
}

void GUT_IdleTimeValidator::OnValidate()
{
    try {
        emit validate();
    } catch (const std::exception& e) {
        // An exception must not cross the event loop.
        qCDebug(cvnDiagnostics) << "command refresh failed:" << e.what();
    }
    // Cleared only after the emission, so events that the slots cause themselves, such as
    // ActionChanged, do not normally schedule another refresh and start an endless cycle. A caught
    // exception also arrives here, so a failed refresh does not leave the flag set.
    m_pending = false;
    m_clockStart = Now();
}

void GUT_IdleTimeValidator::Schedule()
{
    m_pending = true;
    // The zero-delay form posts the call behind the events already queued.
    QTimer::singleShot(0, this, SLOT(OnValidate()));
}

bool GUT_IdleTimeValidator::eventFilter(QObject*, QEvent* event)
{
    // With a refresh scheduled at 5000 ms, an event at 6999 is still held back (1999 is not above
    // the limit), while one at 7000 may schedule again. The earlier timer is not cancelled and can
    // still fire.
    if (m_pending && Now() - m_clockStart > kExpiryMs)
        m_pending = false;
    // No refresh is scheduled while a pop-up is open, though one already posted still runs.
    if (m_pending || QApplication::activePopupWidget())
        return false;
    if (TriggersIdleRefresh(event->type())) {
        m_clockStart = Now();
        Schedule();
    }
    return false;
}

bool GUT_KeyPressValidator::eventFilter(QObject* watched, QEvent* event)
{
    // Unlike the base filter, this one has no expiry: the flag stays set until OnValidate runs.
    if (m_pending || QApplication::activePopupWidget())
        return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::Shortcut)
        return false;
    // inherits() also matches subclasses, so typing in a GUT_LineEdit schedules nothing here.
    if (watched && (watched->inherits("QLineEdit") || watched->inherits("QTextEdit")))
        return false;
    if (!QWidget::keyboardGrabber())
        Schedule();
    return false;
}
