/*
 * Loads the capture and scanner drivers and ties each driver-side object to a QObject wrapper. The
 * manager gives a driver its socket, wraps it, enters the pair in m_lookup and then starts it;
 * reports naming a driver-side object are looked up there and sent out as signals of both the
 * wrapper and the manager. Ownership runs from driver to device to session, and each wrapper
 * deletes its children before its own driver-side object. Destroyed signals keep the lookup table
 * and the session lists up to date.
 */
#include "Service/Acquisition/IMA_DeviceManager.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include "Service/Acquisition/IMA_DeviceManagerSocket.h"
#include "Service/Acquisition/IMA_ParametersImpl.h"
#include "Service/Acquisition/IMA_Session.h"
#include "Service/Acquisition/Interface/IMA_DeviceInterfaces.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QMutexLocker>
#include <QTimer>

namespace {

// Takes the place of the application folder when not empty. It is read once, in init, so it must
// be set before that runs.
QString g_programFolder;

constexpr int kPollIntervalMs = 4096;

// The capture driver and the scanner driver, in this order.
const char* const kPluginFiles[] = {"libCapturel.so", "libScanvel.so"};

// Sends the name as entry 0 of "properties" and reads the answer from out under that same name. A
// null object gives an invalid QVariant.
QVariant AskProperty(const IMA_ObjectInterface* object, const QString& name)
{
    if (!object)
        return {};
    IMA_ParametersImpl in;
    IMA_ParametersImpl out;
    const QByteArray key = name.toUtf8();
    in.setString("properties", key.constData(), 0);
    object->queryProperties(&in, &out);
    return out.value(name);
}

// A null object or a failed query gives an empty list, and null entries are skipped.
QStringList AskPropertyList(const IMA_ObjectInterface* object)
{
    IMA_ParametersImpl out;
    if (!object || !object->queryPropertyList(&out))
        return {};
    QStringList names;
    const int n = out.getVectorSize("properties");
    for (int i = 0; i < n; ++i)
        if (const char* s = out.getString("properties", unsigned(i)))
            names.append(QString::fromUtf8(s));
    return names;
}

// Deletes a wrapper's children first: its driver-side object goes after them.
void DeleteChildren(QObject* object)
{
    // Works on a copy because each deleted child removes itself from the parent's own list. Left
    // to the QObject destructor, the children would go after the driver-side object had been
    // deleted.
    const QObjectList children = object->children();
    for (QObject* child : children)
        delete child;
}

} // namespace

IMA_DeviceManager* IMA_DeviceManager::instance()
{
    static IMA_DeviceManager* manager = nullptr;
    if (!manager) {
        manager = new IMA_DeviceManager(false, QCoreApplication::instance());
        // The application owns the manager and deletes it on exit; clearing the pointer makes a
        // later call create a new one instead of returning a dead address.
        QObject::connect(manager, &QObject::destroyed, [] { manager = nullptr; });
    }
    return manager;
}

void IMA_DeviceManager::SetProgramFolderForTests(const QString& folder)
{
    g_programFolder = folder;
}

IMA_DeviceManager::IMA_DeviceManager(bool initialised, QObject* parent)
    : QObject(parent)
    , m_initialised(initialised)
    , m_socket(new IMA_DeviceManagerSocket(this))
{
    setObjectName(QStringLiteral("imageAcquisitionDeviceManager"));
    // Loading waits for the event loop, unless devices() asks earlier; init then finds the flag
    // set and does nothing. Passing initialised = true means no plugin is ever loaded by init.
    QTimer::singleShot(0, this, &IMA_DeviceManager::init);
}

IMA_DeviceManager::~IMA_DeviceManager()
{
    // Drivers (and their devices and sessions) go while the socket they
    // may still call exists.
    delete m_poolTimer;
    m_poolTimer = nullptr;
    // The members are emptied before anything is deleted, so slots that run during the deletion
    // find no drivers, devices or orphans to work on.
    const QList<IMA_DeviceDriver*> drivers = m_drivers;
    m_drivers.clear();
    m_devices.clear();
    m_orphans.clear();
    qDeleteAll(drivers);
    // Cleared after the drivers, because sessions that go with them still have their entries
    // removed through sessionDestroyed.
    m_lookup.clear();
    delete m_socket;
}

void IMA_DeviceManager::init()
{
    if (m_initialised)
        return;
    // Set before loading, so that a driver calling devices() while it starts does not begin a
    // second round.
    m_initialised = true;
    const QString programFolder = g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
    // For a program in /opt/app/bin this is /opt/app/Frameworks if that exists, otherwise
    // /opt/app. The program folder itself is the second choice for each file.
    QDir first(programFolder);
    first.cdUp();
    if (first.exists(QStringLiteral("Frameworks")))
        first.cd(QStringLiteral("Frameworks"));
    for (const char* file : kPluginFiles) {
        const QString name = QString::fromLatin1(file);
        if (!TryLoad(first.absolutePath(), name))
            TryLoad(programFolder, name);
    }
}

// A missing file is passed over without a log entry, while one that exists but fails to load or
// lacks the entry point is logged by addDriver.
bool IMA_DeviceManager::TryLoad(const QString& folder, const QString& file)
{
    // Never the current folder: an absolute path, or nothing.
    const QString path = QDir(folder).absoluteFilePath(file);
    // A driver this installation does not have is not looked for further.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo::exists(path))
        return false;
    return addDriver(path);
}

// Replaces the contents of list. Calling init first means an early caller does not have to wait
// for the timer set in the constructor.
void IMA_DeviceManager::devices(std::vector<IMA_Device*>& list)
{
    init();
    list.assign(m_devices.begin(), m_devices.end());
}

bool IMA_DeviceManager::addDriver(const QString& path)
{
    // Destroying a QLibrary does not unload it, so the driver's code stays in memory for as long
    // as its objects may run.
    auto* library = new QLibrary(path, this);
    if (!library->load()) {
        qCWarning(cvnDiagnostics) << library->errorString();
        return false;
    }
    auto create = reinterpret_cast<IMA_DriverCreateFunction>(library->resolve(kIMA_DriverEntryName));
    if (!create) {
        qCWarning(cvnDiagnostics) << library->errorString();
        return false;
    }
    return addDriver(create());
}

// Takes ownership of driver through the wrapper, whose destructor deletes it. A null driver gives
// false.
bool IMA_DeviceManager::addDriver(IMA_DeviceDriverInterface* driver)
{
    if (!driver)
        return false;
    driver->init(m_socket);
    auto* wrapper = new IMA_DeviceDriver(this, driver, this);
    // Entered before start(), so reports the driver makes while starting reach its wrapper. Those
    // made during init() come too early and are dropped by Report.
    m_lookup.insert(driver, wrapper);
    if (addDriver(wrapper)) {
        driver->start();
        return true;
    }
    m_lookup.remove(driver);
    delete wrapper;
    return false;
}

bool IMA_DeviceManager::addDriver(IMA_DeviceDriver* driver)
{
    if (!driver)
        return false;
    QMutexLocker locker(&m_driverLock);
    m_drivers.append(driver);
    return true;
}

// Returns the first match or null. It does not call init, so before loading it can miss a device
// that devices() would find.
IMA_Device* IMA_DeviceManager::deviceForID(QString id) const
{
    for (IMA_Device* device : m_devices)
        if (device->deviceID() == id)
            return device;
    return nullptr;
}

// Counts its callers, and all of them share one timer. The first tick comes a full interval after
// the first start.
void IMA_DeviceManager::startPooling()
{
    if (m_poolCount == 0 && !m_poolTimer) {
        m_poolTimer = new QTimer(this);
        connect(m_poolTimer, &QTimer::timeout, this, &IMA_DeviceManager::poolTimer);
        m_poolTimer->start(kPollIntervalMs);
    }
    ++m_poolCount;
}

// After two starts the first stop leaves the timer running and the second deletes it. A stop
// without a matching start is ignored, so the count stays at 0 or above.
void IMA_DeviceManager::stopPooling()
{
    if (m_poolCount > 0 && --m_poolCount == 0) {
        delete m_poolTimer;
        m_poolTimer = nullptr;
    }
}

void IMA_DeviceManager::poolTimer()
{
    // A copy, so that a driver added or removed from within pool() does not disturb the loop.
    const QList<IMA_DeviceDriver*> drivers = m_drivers;
    for (IMA_DeviceDriver* driver : drivers) {
        // Drivers answering 1, 2 or 3 are polled; any other value, such as 0 or 4, leaves the
        // driver alone.
        const int type = driver->interfacePtr()->poolType();
        if (type >= 1 && type <= 3)
            driver->interfacePtr()->pool();
    }
}

void IMA_DeviceManager::RemoveQueuedCaptureEvent()
{
    m_socket->RemoveQueuedCaptureEvent();
}

// Emits on the wrapper first and then on the manager, which adds the wrapper as the sender. An
// object not in m_lookup has its report dropped.
void IMA_DeviceManager::Report(Kind kind, IMA_ObjectInterface* object, const QString& text, const QString& detail)
{
    QObject* wrapper = m_lookup.value(object);
    if (!wrapper)
        return;
    // A generic lambda, because the three wrapper classes each declare these signals themselves
    // and share no base that has them.
    auto forward = [&](auto* w) {
        if (kind == Kind::Error)
            emit w->errorMessage(text, detail);
        else if (kind == Kind::Warning)
            emit w->warningMessage(text, detail);
        else
            emit w->debugMessage(text, detail);
    };
    if (auto* d = qobject_cast<IMA_DeviceDriver*>(wrapper))
        forward(d);
    else if (auto* v = qobject_cast<IMA_Device*>(wrapper))
        forward(v);
    else if (auto* s = qobject_cast<IMA_Session*>(wrapper))
        forward(s);
    else
        return;
    if (kind == Kind::Error)
        emit errorMessage(wrapper, text, detail);
    else if (kind == Kind::Warning)
        emit warningMessage(wrapper, text, detail);
    else
        emit debugMessage(wrapper, text, detail);
}

void IMA_DeviceManager::reportError(IMA_ObjectInterface* object, const QString& text, const QString& detail)
{
    Report(Kind::Error, object, text, detail);
}

void IMA_DeviceManager::reportWarning(IMA_ObjectInterface* object, const QString& text, const QString& detail)
{
    Report(Kind::Warning, object, text, detail);
}

void IMA_DeviceManager::reportDebugMessage(IMA_ObjectInterface* object, const QString& text, const QString& detail)
{
    Report(Kind::Debug, object, text, detail);
}

void IMA_DeviceManager::removeFromMap(IMA_ObjectInterface* object)
{
    m_lookup.remove(object);
}

// A session without a driver-side object gets no lookup entry but is still watched, since its end
// may release an orphan.
void IMA_DeviceManager::sessionCreated(IMA_Session* session)
{
    if (!session)
        return;
    if (session->interfacePtr())
        m_lookup.insert(session->interfacePtr(), session);
    connect(session, &QObject::destroyed, this, &IMA_DeviceManager::sessionDestroyed);
}

// The object is already reduced to a plain QObject here, so its entry is searched by address among
// the values instead of by key.
void IMA_DeviceManager::sessionDestroyed(QObject* object)
{
    for (auto it = m_lookup.begin(); it != m_lookup.end(); ++it) {
        if (it.value() == object) {
            m_lookup.erase(it);
            break;
        }
    }
    // Orphans wait here until their last session has gone. deleteLater keeps them alive until the
    // event loop runs, as other slots of the same signal may still need them.
    for (auto it = m_orphans.begin(); it != m_orphans.end();) {
        if ((*it)->sessionCount() == 0) {
            (*it)->deleteLater();
            it = m_orphans.erase(it);
        } else {
            ++it;
        }
    }
}

// The cast pointer serves as an address to compare and is not followed, because the wrapper is
// being destroyed.
void IMA_DeviceManager::driverDeleted(QObject* object)
{
    m_drivers.removeOne(static_cast<IMA_DeviceDriver*>(object));
    for (auto it = m_lookup.begin(); it != m_lookup.end(); ++it) {
        if (it.value() == object) {
            m_lookup.erase(it);
            break;
        }
    }
}

IMA_DeviceDriver::IMA_DeviceDriver(IMA_DeviceManager* manager, IMA_DeviceDriverInterface* driver, QObject* parent)
    : QObject(parent)
    , m_manager(manager)
    , m_driver(driver)
{}

IMA_DeviceDriver::~IMA_DeviceDriver()
{
    DeleteChildren(this);
    delete m_driver;
}

QVariant IMA_DeviceDriver::driverProperty(QString propertyName) const
{
    return AskProperty(m_driver, propertyName);
}

QStringList IMA_DeviceDriver::driverPropertyList() const
{
    return AskPropertyList(m_driver);
}

// Fetches id, name and type in a single query and keeps them. With a null device the id and name
// stay empty and the type is Unknown.
IMA_Device::IMA_Device(IMA_DeviceDriver* driver, IMA_DeviceInterface* device, QObject* parent)
    : QObject(parent)
    , m_driver(driver)
    , m_device(device)
{
    IMA_ParametersImpl in;
    IMA_ParametersImpl out;
    in.setString("properties", "deviceID", 0);
    in.setString("properties", "deviceName", 1);
    in.setString("properties", "deviceType", 2);
    if (m_device)
        m_device->queryProperties(&in, &out);
    m_id = out.value("deviceID").toString();
    m_name = out.value("deviceName").toString();
    const QString type = out.value("deviceType").toString();
    // Matches exact spelling and case: "scanner" gives Scanner, while "Scanner" gives Unknown.
    m_type = type == QLatin1String("scanner")        ? Scanner
             : type == QLatin1String("motionCamera") ? MotionCamera
             : type == QLatin1String("photoCamera")  ? PhotoCamera
                                                     : Unknown;
}

// Deleting the sessions in this body also lets sessionDestroyed run while m_sessions and the
// signals of this class still exist.
IMA_Device::~IMA_Device()
{
    // Sessions first: their session objects go before the device object.
    DeleteChildren(this);
    delete m_device;
}

QVariant IMA_Device::deviceProperty(QString propertyName) const
{
    return AskProperty(m_device, propertyName);
}

QStringList IMA_Device::devicePropertyList() const
{
    return AskPropertyList(m_device);
}

// Returns null when there is no device object or it refuses the session. The new session is a
// child of this device and is deleted with it.
IMA_Session* IMA_Device::openSession(IMA_Parameters const* in, IMA_Parameters* out)
{
    IMA_SessionInterface* object = m_device ? m_device->openSession(in, out) : nullptr;
    if (!object)
        return nullptr;
    auto* session = new IMA_Session(m_driver, this, object, this);
    // Listed before sessionOpened is emitted, so listeners already find it among the sessions.
    m_sessions.append(session);
    connect(session, &QObject::destroyed, this, &IMA_Device::sessionDestroyed);
    emit sessionOpened(session);
    return session;
}

void IMA_Device::sessionDestroyed(QObject* object)
{
    // The session is past its own destructor here: it is found by address,
    // never cast back, and listeners get it only to compare.
    for (int i = 0; i < m_sessions.size(); ++i) {
        IMA_Session* session = m_sessions.at(i);
        if (static_cast<QObject*>(session) == object) {
            // Removed before the signal goes out, so a listener that looks at the sessions no
            // longer finds this one.
            m_sessions.removeAt(i);
            emit sessionClosed(session);
            return;
        }
    }
}
