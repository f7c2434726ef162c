/*
 * Carries driver callbacks from whatever thread they arrive on to the manager and its wrappers. A
 * report, device, status or frame callback either runs its handler at once on the main thread or
 * packs its arguments into an IMA_DeviceManagerSocketEvent, which event() later unpacks for the
 * same handler. Handlers find the wrapper through the manager's lookup, and a missing one ends the
 * work: frames and statuses are ignored, and a device nobody holds is deleted. m_queueLock guards
 * only the preview count and the generation, which driver threads and the GUI thread share.
 */
#include "Service/Acquisition/IMA_DeviceManagerSocket.h"

#include "Platform/Desktop/KAPP_Application.h"
#include "Service/Acquisition/IMA_DeviceManager.h"
#include "Service/Acquisition/IMA_ParametersImpl.h"
#include "Service/Acquisition/IMA_Session.h"

#include <QCoreApplication>
#include <QMutexLocker>

// The type numbers start at 1001, above QEvent::User (1000), so they cannot collide with Qt's own
// events.
IMA_DeviceManagerSocketEvent::IMA_DeviceManagerSocketEvent(int type)
    : QEvent(QEvent::Type(type))
{}

// Qt deletes a posted event after delivery, and also when its receiver dies first, so the record
// and the frame reference are released on every path, including stale previews that are never
// shown.
IMA_DeviceManagerSocketEvent::~IMA_DeviceManagerSocketEvent()
{
    delete record;
    if (frame)
        frame->decRef();
}

// Posted events run in the thread this object was created in, so it has to be made on the GUI
// thread.
IMA_DeviceManagerSocket::IMA_DeviceManagerSocket(IMA_DeviceManager* manager)
    : m_manager(manager)
{}

IMA_Parameters* IMA_DeviceManagerSocket::createParameters()
{
    return new IMA_ParametersImpl;
}

// Counts waiting previews only; queued captures are not included.
int IMA_DeviceManagerSocket::frameCount() const
{
    QMutexLocker locker(&m_queueLock);
    return m_frameCount;
}

void IMA_DeviceManagerSocket::Report(int type, IMA_ObjectInterface* object, char const* text, char const* detail,
                                     bool defer)
{
    // The text is copied into QStrings before the thread is checked, because a posted report is
    // read after the driver's call has returned and its buffers may be gone. Null text becomes an
    // empty string.
    const QString first = QString::fromUtf8(text ? text : "");
    const QString second = QString::fromUtf8(detail ? detail : "");
    if (defer || !KAPP_Application::isMainThread()) {
        auto* e = new IMA_DeviceManagerSocketEvent(type);
        e->object = object;
        e->text1 = first;
        e->text2 = second;
        QCoreApplication::postEvent(this, e);
        return;
    }
    if (type == IMA_DeviceManagerSocketEvent::eError)
        m_manager->reportError(object, first, second);
    else if (type == IMA_DeviceManagerSocketEvent::eWarning)
        m_manager->reportWarning(object, first, second);
    else
        m_manager->reportDebugMessage(object, first, second);
}

void IMA_DeviceManagerSocket::reportDebugMessage(IMA_ObjectInterface* object, char const* text, char const* detail,
                                                 bool defer)
{
    Report(IMA_DeviceManagerSocketEvent::eDebug, object, text, detail, defer);
}

void IMA_DeviceManagerSocket::reportError(IMA_ObjectInterface* object, char const* text, char const* detail,
                                          bool defer)
{
    Report(IMA_DeviceManagerSocketEvent::eError, object, text, detail, defer);
}

void IMA_DeviceManagerSocket::reportWarning(IMA_ObjectInterface* object, char const* text, char const* detail,
                                            bool defer)
{
    Report(IMA_DeviceManagerSocketEvent::eWarning, object, text, detail, defer);
}

// Takes over the device: it ends up owned by a new wrapper or, if the driver has none, deleted.
void IMA_DeviceManagerSocket::deviceAdded(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device)
{
    if (!KAPP_Application::isMainThread()) {
        auto* e = new IMA_DeviceManagerSocketEvent(IMA_DeviceManagerSocketEvent::eDeviceAdded);
        e->driver = driver;
        e->device = device;
        QCoreApplication::postEvent(this, e);
        return;
    }
    HandleDeviceAdded(driver, device);
}

void IMA_DeviceManagerSocket::deviceDisconnected(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device)
{
    if (!KAPP_Application::isMainThread()) {
        auto* e = new IMA_DeviceManagerSocketEvent(IMA_DeviceManagerSocketEvent::eDeviceDisconnected);
        e->driver = driver;
        e->device = device;
        QCoreApplication::postEvent(this, e);
        return;
    }
    HandleDeviceDisconnected(device);
}

void IMA_DeviceManagerSocket::sessionCaptureStatus(IMA_SessionInterface* session, IMA_Parameters const* status)
{
    if (!KAPP_Application::isMainThread()) {
        auto* e = new IMA_DeviceManagerSocketEvent(IMA_DeviceManagerSocketEvent::eSessionCaptureStatus);
        e->session = session;
        // The event needs its own copy, since the caller's status need not outlive this call. A
        // null status stays null and is ignored by HandleStatus.
        e->record = status ? status->clone(false) : nullptr;
        QCoreApplication::postEvent(this, e);
        return;
    }
    HandleStatus(session, status);
}

void IMA_DeviceManagerSocket::sessionCapture(IMA_SessionInterface* session, IMA_Parameters const* result,
                                             IMA_PixelData* frame, bool defer)
{
    // Direct delivery bypasses the queue, so neither the limit nor the preview count applies to
    // it.
    if (!defer && KAPP_Application::isMainThread()) {
        HandleFrame(session, result, frame);
        return;
    }
    // A non-zero type marks a preview. A missing result or type counts as a captured image, which
    // is queued whatever the backlog.
    const bool preview = result && result->getInteger("type", 0) != 0;
    int generation = 0;
    if (preview) {
        QMutexLocker locker(&m_queueLock);
        // With 8 previews waiting, 8 > 8 is false and a ninth is queued; with 9 waiting the next
        // is dropped here, before anything is cloned or referenced.
        if (m_frameCount > kMaxWaitingPreviews)
            return;
        generation = m_generation;
    }
    auto* e = new IMA_DeviceManagerSocketEvent(IMA_DeviceManagerSocketEvent::eSessionCapture);
    e->session = session;
    e->record = result ? result->clone(false) : nullptr;
    e->frame = frame;
    // The reference keeps the pixels alive until the event is destroyed, whatever the driver does
    // with its own after returning.
    if (frame)
        frame->incRef();
    e->counted = preview;
    e->generation = generation;
    if (preview) {
        QMutexLocker locker(&m_queueLock);
        ++m_frameCount;
    }
    QCoreApplication::postEvent(this, e);
}

void IMA_DeviceManagerSocket::RemoveQueuedCaptureEvent()
{
    QMutexLocker locker(&m_queueLock);
    // Qt removes all posted events of a type or none: the waiting previews
    // are recognised instead by the generation they were posted in.
    ++m_generation;
    // The purged events are still in Qt's queue, so the count is cleared here and they must not
    // lower it again on arrival.
    m_frameCount = 0;
}

bool IMA_DeviceManagerSocket::event(QEvent* event)
{
    const int type = int(event->type());
    // The cast below trusts the type number alone, so no other event class may be sent to this
    // object with a type from 1001 to 1007.
    if (type < IMA_DeviceManagerSocketEvent::eDeviceAdded || type > IMA_DeviceManagerSocketEvent::eDebug)
        return QObject::event(event);
    auto* e = static_cast<IMA_DeviceManagerSocketEvent*>(event);
    switch (type) {
    case IMA_DeviceManagerSocketEvent::eDeviceAdded:
        HandleDeviceAdded(e->driver, e->device);
        break;
    case IMA_DeviceManagerSocketEvent::eDeviceDisconnected:
        HandleDeviceDisconnected(e->device);
        break;
    case IMA_DeviceManagerSocketEvent::eSessionCapture: {
        bool stale = false;
        if (e->counted) {
            // The lock covers just the comparison and the count. QMutex is not recursive, so
            // holding it during HandleFrame would deadlock if delivery led back to frameCount or
            // RemoveQueuedCaptureEvent.
            QMutexLocker locker(&m_queueLock);
            // With three previews posted in generation 0, a purge sets the generation to 1 and the
            // count to 0; all three then arrive as stale and leave the count at 0 instead of
            // taking it to -3.
            stale = e->generation != m_generation;
            if (!stale)
                --m_frameCount;
        }
        if (!stale)
            HandleFrame(e->session, e->record, e->frame);
        break;
    }
    case IMA_DeviceManagerSocketEvent::eSessionCaptureStatus:
        HandleStatus(e->session, e->record);
        break;
    case IMA_DeviceManagerSocketEvent::eError:
        m_manager->reportError(e->object, e->text1, e->text2);
        break;
    case IMA_DeviceManagerSocketEvent::eWarning:
        m_manager->reportWarning(e->object, e->text1, e->text2);
        break;
    default:
        m_manager->reportDebugMessage(e->object, e->text1, e->text2);
        break;
    }
    return true;
}

void IMA_DeviceManagerSocket::HandleFrame(IMA_SessionInterface* session, const IMA_Parameters* record,
                                          IMA_PixelData* frame)
{
    // A session already removed from the lookup gives null, and its late frames are dropped.
    if (auto* wrapper = qobject_cast<IMA_Session*>(m_manager->wrapperOf(session)))
        wrapper->sessionCapture(record, frame, false);
}

void IMA_DeviceManagerSocket::HandleStatus(IMA_SessionInterface* session, const IMA_Parameters* status)
{
    auto* wrapper = qobject_cast<IMA_Session*>(m_manager->wrapperOf(session));
    if (!wrapper || !status)
        return;
    const double completion = status->getDouble("completion", 0);
    // Type 1 reports preview progress. Other types, including a missing one, report capture
    // progress, which is held back while the session is delivering an image or has one pending.
    if (status->getInteger("type", 0) == 1)
        emit wrapper->previewStatus(completion);
    else if (!wrapper->isDeliveringOrPending())
        emit wrapper->captureStatus(completion);
}

void IMA_DeviceManagerSocket::HandleDeviceAdded(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device)
{
    auto* wrapper = qobject_cast<IMA_DeviceDriver*>(m_manager->wrapperOf(driver));
    if (!wrapper) {
        // Without a driver wrapper there is no parent to own the device, so it is deleted here.
        delete device;
        return;
    }
    auto* added = new IMA_Device(wrapper, device, wrapper);
    m_manager->m_devices.append(added);
    m_manager->m_lookup.insert(device, added);
    // The lists are filled and this connection made before the signals below, so a slot that opens
    // a session straight away still reaches sessionCreated.
    QObject::connect(added, &IMA_Device::sessionOpened, m_manager, &IMA_DeviceManager::sessionCreated);
    emit m_manager->deviceAdded(added->deviceID());
    emit m_manager->deviceAdded(added);
}

void IMA_DeviceManagerSocket::HandleDeviceDisconnected(IMA_DeviceInterface* device)
{
    auto* wrapper = qobject_cast<IMA_Device*>(m_manager->wrapperOf(device));
    if (wrapper && m_manager->m_devices.contains(wrapper)) {
        // The signals go out before any list changes, so slots still find the device by lookup and
        // can use its wrapper.
        emit wrapper->disconnected();
        emit m_manager->deviceDisconnected(wrapper->deviceID());
        emit m_manager->deviceDisconnected(wrapper);
        m_manager->removeFromMap(device);
        m_manager->m_devices.removeOne(wrapper);
        // Open sessions are children of the wrapper, and deleting it would destroy them while in
        // use; it is kept as an orphan instead.
        if (wrapper->sessionCount() > 0)
            m_manager->m_orphans.append(wrapper);
        else
            delete wrapper;
        return;
    }
    // A repeated disconnect for an orphan finds no lookup entry. The orphan's wrapper still owns
    // the device, so deleting it here would free it twice.
    for (IMA_Device* orphan : m_manager->m_orphans)
        if (orphan->interfacePtr() == device)
            return;
    delete device;
}
