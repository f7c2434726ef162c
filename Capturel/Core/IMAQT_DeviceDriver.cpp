/*
 * Compares the cameras the capture layer lists with the device objects already made, makes an
 * object for each new id and reports those whose camera is gone. init() has to come before start()
 * or pool(), because a device takes over the socket pointer when it is made. The id ties a
 * returning camera to its old object. A device takes itself off the list in its destructor, so the
 * list is shared by the watcher's thread, the host's calls and the host's deletions.
 */
#include "Capturel/Core/IMAQT_DeviceDriver.h"

#include "Capturel/Core/IMAQT_Session.h"
#include "Service/Acquisition/Interface/IMA_Keys.h"

#include <algorithm>
#include <cstring>

// _driver is declared before _watcher, so the pointer is set before the watcher can run the
// callback that uses it.
IMAQT_DeviceDriverCocoa::IMAQT_DeviceDriverCocoa(IMAQT_DeviceDriver* driver)
    : _driver(driver)
    , _watcher([this] { _driver->pool(); })
{}

IMAQT_DeviceDriver::~IMAQT_DeviceDriver()
{
    // The watcher's thread ends before the list goes; devices are the host's.
    _observer.reset();
}

bool IMAQT_DeviceDriver::queryPropertyList(IMA_Parameters*) const
{
    return false;
}

bool IMAQT_DeviceDriver::queryProperties(IMA_Parameters const*, IMA_Parameters*) const
{
    return false;
}

void IMAQT_DeviceDriver::changeProperties(IMA_Parameters const*, IMA_Parameters*) {}

void IMAQT_DeviceDriver::init(IMA_DeviceSocket* socket)
{
    _socket = socket;
}

void IMAQT_DeviceDriver::start()
{
    // This pass reports the cameras already present, on the caller's thread, before the watcher
    // starts. A second start() repeats the pass but keeps the one watcher.
    pool();
    if (!_observer)
        _observer = std::make_unique<IMAQT_DeviceDriverCocoa>(this);
}

void IMAQT_DeviceDriver::pool()
{
    // Held through the socket calls. It is recursive because deviceAdded() locks again, and so
    // does deviceDestroyed() when the host deletes a device from inside a report; the search
    // before each report skips a device deleted that way.
    std::lock_guard<std::recursive_mutex> lock(_devicesMutex);
    // The copy loses each device whose camera is listed, and what remains is gone. With A and B
    // known and B and C listed, B is struck out, C is added and A is reported.
    std::vector<IMAQT_Device*> snapshot = _devices;
    for (const PLCA_CameraInfo& camera : PLCA_ListCameras()) {
        const auto present = std::find_if(snapshot.begin(), snapshot.end(),
                                          [&](IMAQT_Device* device) { return device->uniqueID() == camera.id; });
        if (present != snapshot.end())
            snapshot.erase(present);
        else
            deviceAdded(camera);
    }
    // Reported again at every pass until the host deletes them.
    for (IMAQT_Device* gone : snapshot)
        if (std::find(_devices.begin(), _devices.end(), gone) != _devices.end() && _socket)
            _socket->deviceDisconnected(this, gone);
}

IMA_DeviceInterface* IMAQT_DeviceDriver::findDevice(char const*) const
{
    return nullptr;
}

IMAQT_Device* IMAQT_DeviceDriver::deviceForQTCaptureDevice(const std::string& uniqueID) const
{
    std::lock_guard<std::recursive_mutex> lock(_devicesMutex);
    for (IMAQT_Device* device : _devices)
        if (device->uniqueID() == uniqueID)
            return device;
    return nullptr;
}

void IMAQT_DeviceDriver::deviceAdded(const PLCA_CameraInfo& camera)
{
    std::lock_guard<std::recursive_mutex> lock(_devicesMutex);
    auto* device = new IMAQT_Device(this, _socket, camera);
    // Listed before it is reported, so a host that deletes the device at once still finds it in
    // the list.
    _devices.push_back(device);
    if (_socket)
        _socket->deviceAdded(this, device);
}

void IMAQT_DeviceDriver::deviceDestroyed(IMAQT_Device* device)
{
    std::lock_guard<std::recursive_mutex> lock(_devicesMutex);
    const auto found = std::find(_devices.begin(), _devices.end(), device);
    if (found != _devices.end())
        _devices.erase(found);
}

IMAQT_Device::IMAQT_Device(IMAQT_DeviceDriver* driver, IMA_DeviceSocket* socket, PLCA_CameraInfo camera)
    : _driver(driver)
    , _socket(socket)
    , _captureDevice(std::move(camera))
{}

IMAQT_Device::~IMAQT_Device()
{
    _driver->deviceDestroyed(this);
}

bool IMAQT_Device::queryPropertyList(IMA_Parameters* out) const
{
    for (const char* name : {IMA_Key::deviceID, IMA_Key::deviceName, IMA_Key::deviceType, IMA_Key::deviceNativeName,
                             IMA_Key::protocolID, IMA_Key::protocolName})
        out->setString(IMA_Key::properties, name, kIMA_Append);
    return true;
}

bool IMAQT_Device::queryProperties(IMA_Parameters const* in, IMA_Parameters* out) const
{
    const int count = in->getVectorSize(IMA_Key::properties);
    for (int i = 0; i < count; ++i) {
        const char* name = in->getString(IMA_Key::properties, unsigned(i));
        if (!name)
            continue;
        // Stays null for a name that has no value here, and out then gets no entry for it.
        const char* value = nullptr;
        if (!std::strcmp(name, IMA_Key::deviceID))
            value = _captureDevice.id.c_str();
        else if (!std::strcmp(name, IMA_Key::deviceName))
            value = _captureDevice.name.c_str();
        else if (!std::strcmp(name, IMA_Key::deviceType))
            value = IMA_DeviceType::motionCamera;
        else if (!std::strcmp(name, IMA_Key::protocolID))
            value = "V4L2";
        else if (!std::strcmp(name, IMA_Key::protocolName))
            value = "Video4Linux";
        if (value)
            out->setString(name, value, 0);
    }
    return true;
}

void IMAQT_Device::changeProperties(IMA_Parameters const*, IMA_Parameters*) {}

IMA_SessionInterface* IMAQT_Device::openSession(IMA_Parameters const*, IMA_Parameters* out)
{
    std::string error;
    std::unique_ptr<PLCA_Camera> camera = PLCA_Camera::Open(_captureDevice.node, error);
    IMAQT_Session* session = camera ? new IMAQT_Session(_socket, std::move(camera), error) : nullptr;
    // The camera opened but did not stream, so the session has no thread. It is dropped here, and
    // the caller gets either a running session or null with the reason in out.
    if (session && !session->Running()) {
        delete session;
        session = nullptr;
    }
    if (!session && out && !error.empty())
        out->setString(IMA_Key::errorInfo, error.c_str(), 0);
    return session;
}
