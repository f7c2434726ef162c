/*
 * Declares the Qt side of image capture: a manager holding the wrapped drivers and devices, and
 * the wrapper classes for one driver and one device. Device arrival and loss reach the manager
 * through IMA_DeviceManagerSocket, which as a friend edits m_devices, m_orphans and m_lookup
 * directly and emits the manager's signals. A caller then opens a session on an IMA_Device, whose
 * sessionOpened signal leads back to the manager's sessionCreated slot. The containers have to
 * change together: a connected device is in m_devices and m_lookup, and one lost with sessions
 * still open moves to m_orphans.
 */
#pragma once

// IMA_DeviceManager: the program's entry to capture devices. It loads the
// capture-driver plug-ins once, wraps each driver, device and session in a
// Qt object that signals on the GUI thread, keeps the lookup from the
// driver-side objects to those wrappers and polls the drivers that want it.
// Ownership follows the Qt parents: manager > driver > device > session;
// each wrapper deletes its driver-side object after its children are gone.

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class IMA_Device;
class IMA_DeviceDriver;
class IMA_DeviceDriverInterface;
class IMA_DeviceInterface;
class IMA_DeviceManagerSocket;
class IMA_ObjectInterface;
class IMA_Parameters;
class IMA_Session;
class QTimer;

class IMA_DeviceManager : public QObject
{
    Q_OBJECT
    friend class IMA_DeviceManagerSocket;

public:
    // The process-wide manager, made on first use under the application.
    static IMA_DeviceManager* instance();
    // `initialised` true: never loads drivers.
    explicit IMA_DeviceManager(bool initialised, QObject* parent = nullptr);
    ~IMA_DeviceManager() override;

    void devices(std::vector<IMA_Device*>& list);
    bool addDriver(const QString& path);
    bool addDriver(IMA_DeviceDriverInterface* driver);
    bool addDriver(IMA_DeviceDriver* driver);
    void RemoveQueuedCaptureEvent();
    void reportError(IMA_ObjectInterface* object, const QString& text, const QString& detail);
    void reportWarning(IMA_ObjectInterface* object, const QString& text, const QString& detail);
    void reportDebugMessage(IMA_ObjectInterface* object, const QString& text, const QString& detail);
    void removeFromMap(IMA_ObjectInterface* object);
    // Gives null for an object without an entry, since QMap::value returns a default value; the
    // socket relies on that to recognise objects already removed. The map is read without a lock,
    // so this belongs on the GUI thread.
    QObject* wrapperOf(IMA_ObjectInterface* object) const { return m_lookup.value(object); }
    IMA_DeviceManagerSocket* socket() const { return m_socket; }
    int orphanCount() const { return m_orphans.size(); }
    // Tests the pointer, not the timer's state: code that ends polling has to set m_poolTimer back
    // to null as well as stop the timer.
    bool isPolling() const { return m_poolTimer != nullptr; }

    // Tests load their own driver modules: the program's folder the search
    // starts from (empty: the real one).
    static void SetProgramFolderForTests(const QString& folder);

signals:
    void deviceAdded(QString deviceID);
    // Follows the deviceID form, when the device is already in m_devices and m_lookup. Both forms
    // share a name, so a connect by member pointer needs qOverload to pick one.
    void deviceAdded(IMA_Device* device);
    void deviceDisconnected(QString deviceID);
    // Emitted while the wrapper is still alive; after the slots return it is deleted or kept as an
    // orphan. A queued connection can therefore receive a dangling pointer, whereas the deviceID
    // form carries its own string.
    void deviceDisconnected(IMA_Device* device);
    void errorMessage(QObject* o, QString text, QString detail);
    void warningMessage(QObject* o, QString text, QString detail);
    void debugMessage(QObject* o, QString text, QString detail);

public slots:
    IMA_Device* deviceForID(QString id) const;
    void startPooling();
    void stopPooling();

protected slots:
    virtual void init();
    // The socket connects this to each new device's sessionOpened before it announces the device.
    void sessionCreated(IMA_Session* session);
    void sessionDestroyed(QObject* object);

private slots:
    void driverDeleted(QObject* object);
    void poolTimer();

private:
    enum class Kind { Error, Warning, Debug };
    void Report(Kind kind, IMA_ObjectInterface* object, const QString& text, const QString& detail);
    bool TryLoad(const QString& folder, const QString& file);

    bool m_initialised;
    QMutex m_driverLock;
    QList<IMA_Device*> m_devices;
    // Disconnected devices that still had open sessions. Their wrappers keep the driver-side
    // object alive, and the socket searches this list before deleting a device that has no wrapper
    // in the lookup.
    QList<IMA_Device*> m_orphans;
    QList<IMA_DeviceDriver*> m_drivers;
    // Keyed by the IMA_ObjectInterface base pointer, so one map serves drivers, devices and
    // sessions; users narrow the value with qobject_cast, which gives null for the wrong kind.
    QMap<IMA_ObjectInterface*, QObject*> m_lookup;
    IMA_DeviceManagerSocket* m_socket;
    QTimer* m_poolTimer = nullptr;
    int m_poolCount = 0;
};

class IMA_DeviceDriver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString driverName READ driverName)

public:
    IMA_DeviceDriver(IMA_DeviceManager* manager, IMA_DeviceDriverInterface* driver, QObject* parent);
    ~IMA_DeviceDriver() override;
    // Asks through driverProperty on each call; a value that cannot become a string reads as
    // empty.
    QString driverName() const { return driverProperty("driverName").toString(); }
    IMA_DeviceDriverInterface* interfacePtr() const { return m_driver; }
    IMA_DeviceManager* manager() const { return m_manager; }

signals:
    void errorMessage(QString text, QString detail);
    void warningMessage(QString text, QString detail);
    void debugMessage(QString text, QString detail);

public slots:
    QVariant driverProperty(QString propertyName) const;
    void setDriverProperty(QString, QVariant) {}
    QStringList driverPropertyList() const;

private:
    IMA_DeviceManager* m_manager;
    IMA_DeviceDriverInterface* m_driver;
};

class IMA_Device : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString deviceID READ deviceID)
    Q_PROPERTY(DeviceType deviceType READ deviceType)
    Q_PROPERTY(QString deviceName READ deviceName)
    Q_PROPERTY(QString deviceNativeName READ deviceNativeName)
    Q_PROPERTY(QString protocolID READ protocolID)
    Q_PROPERTY(QString protocolName READ protocolName)
    Q_PROPERTY(int sessionCount READ sessionCount)

public:
    enum DeviceType { Unknown = 0, Scanner = 1, MotionCamera = 2, PhotoCamera = 3 };
    Q_ENUM(DeviceType)

    IMA_Device(IMA_DeviceDriver* driver, IMA_DeviceInterface* device, QObject* parent);
    ~IMA_Device() override;

    // Comes from a stored copy, as do the name and type, while the native name and the protocol
    // values are asked for on each call.
    QString deviceID() const { return m_id; }
    QString deviceName() const { return m_name; }
    DeviceType deviceType() const { return m_type; }
    QString deviceNativeName() const { return deviceProperty("deviceNativeName").toString(); }
    QString protocolID() const { return deviceProperty("protocolID").toString(); }
    QString protocolName() const { return deviceProperty("protocolName").toString(); }
    // Decides the wrapper's fate on disconnection: above zero it becomes an orphan, at zero it is
    // deleted at once.
    int sessionCount() const { return m_sessions.size(); }
    IMA_DeviceInterface* interfacePtr() const { return m_device; }

signals:
    void disconnected();
    void sessionOpened(IMA_Session* session);
    void sessionClosed(IMA_Session* session);
    void errorMessage(QString text, QString detail);
    void warningMessage(QString text, QString detail);
    void debugMessage(QString text, QString detail);

public slots:
    QVariant deviceProperty(QString propertyName) const;
    void setDeviceProperty(QString, QVariant) {}
    QStringList devicePropertyList() const;
    IMA_Session* openSession(IMA_Parameters const* in = nullptr, IMA_Parameters* out = nullptr);
    IMA_DeviceDriver* driver() const { return m_driver; }

protected slots:
    void sessionDestroyed(QObject* object);

private:
    IMA_DeviceDriver* m_driver;
    IMA_DeviceInterface* m_device;
    QString m_id;
    QString m_name;
    DeviceType m_type = Unknown;
    QList<IMA_Session*> m_sessions;
};
