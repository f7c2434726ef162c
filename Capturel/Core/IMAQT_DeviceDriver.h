#pragma once

// The camera driver of the Capturel plug-in: finds the cameras the capture
// layer lists, reports arrivals and departures through the host's socket
// (from start() and from the watcher's thread) and opens sessions on them.
// The host owns the devices it was given; a device leaves the driver's list
// when the host deletes it.

#include "Platform/Capture/PLCA_Capture.h"
#include "Service/Acquisition/Interface/IMA_DeviceInterfaces.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IMAQT_Device;
class IMAQT_DeviceDriver;

// Follows the device folder and runs the driver's discovery on each change.
class IMAQT_DeviceDriverCocoa
{
public:
    explicit IMAQT_DeviceDriverCocoa(IMAQT_DeviceDriver* driver);

private:
    IMAQT_DeviceDriver* _driver;
    PLCA_CameraWatcher _watcher;
};

class IMAQT_DeviceDriver : public IMA_DeviceDriverInterface
{
public:
    IMAQT_DeviceDriver() = default;
    ~IMAQT_DeviceDriver() override;

    bool queryPropertyList(IMA_Parameters* out) const override;
    bool queryProperties(IMA_Parameters const* in, IMA_Parameters* out) const override;
    void changeProperties(IMA_Parameters const* in, IMA_Parameters* out) override;
    void init(IMA_DeviceSocket* socket) override;
    void start() override;
    void pool() override;
    int loopType() const override { return 1; }
    int threadType() const override { return 1; }
    int poolType() const override { return 0; }
    IMA_DeviceInterface* findDevice(char const* id) const override;

    // The device object of a camera id, or null.
    IMAQT_Device* deviceForQTCaptureDevice(const std::string& uniqueID) const;
    void deviceAdded(const PLCA_CameraInfo& camera);
    void deviceDestroyed(IMAQT_Device* device);

private:
    IMA_DeviceSocket* _socket = nullptr;
    std::unique_ptr<IMAQT_DeviceDriverCocoa> _observer;
    // Touched by the watcher's thread and by the host's deletions: guarded.
    mutable std::recursive_mutex _devicesMutex;
    std::vector<IMAQT_Device*> _devices;
};

class IMAQT_Device : public IMA_DeviceInterface
{
public:
    IMAQT_Device(IMAQT_DeviceDriver* driver, IMA_DeviceSocket* socket, PLCA_CameraInfo camera);
    ~IMAQT_Device() override;

    bool queryPropertyList(IMA_Parameters* out) const override;
    bool queryProperties(IMA_Parameters const* in, IMA_Parameters* out) const override;
    void changeProperties(IMA_Parameters const* in, IMA_Parameters* out) override;
    IMA_SessionInterface* openSession(IMA_Parameters const* in, IMA_Parameters* out) override;

    const std::string& uniqueID() const { return _captureDevice.id; }

private:
    IMAQT_DeviceDriver* _driver;
    IMA_DeviceSocket* _socket;
    PLCA_CameraInfo _captureDevice;
};
