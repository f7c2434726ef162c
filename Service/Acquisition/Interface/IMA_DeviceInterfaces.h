#pragma once

// The abstract classes through which the program and a capture-driver
// plug-in meet: a driver enumerates devices, a device opens sessions, a
// session previews and captures; the program's socket receives the driver's
// reports from any thread. Declaration order is binding: it is the
// virtual-table order plug-ins are built against.

#include "Service/Acquisition/Interface/IMA_Parameters.h"
#include "Service/Acquisition/Interface/IMA_PixelData.h"

class IMA_DeviceSocket;
class IMA_DeviceInterface;
class IMA_SessionInterface;

class IMA_ObjectInterface
{
public:
    virtual ~IMA_ObjectInterface() {}
    // Appends the property names to the vector "properties" of out.
    virtual bool queryPropertyList(IMA_Parameters* out) const = 0;
    // in's "properties" names the wanted ones; each known one is written to out.
    virtual bool queryProperties(IMA_Parameters const* in, IMA_Parameters* out) const = 0;
    // in holds "properties" (the name) and the value under that name; a
    // negative integer under the name in out means refused.
    virtual void changeProperties(IMA_Parameters const* in, IMA_Parameters* out) = 0;
};

class IMA_DeviceDriverInterface : public IMA_ObjectInterface
{
public:
    // Called once, first; the driver keeps the socket for all its reports.
    virtual void init(IMA_DeviceSocket* socket) = 0;
    // Reports the devices present (possibly from inside this call) and
    // keeps reporting arrivals and departures.
    virtual void start() = 0;
    // One polling pass, for poolType() 1, 2 or 3.
    virtual void pool() = 0;
    virtual int loopType() const = 0;
    virtual int threadType() const = 0;
    virtual int poolType() const = 0;
    virtual IMA_DeviceInterface* findDevice(char const* id) const = 0;
};

class IMA_DeviceInterface : public IMA_ObjectInterface
{
public:
    // Null on failure, with "errorInfo" in out when out is given.
    virtual IMA_SessionInterface* openSession(IMA_Parameters const* in, IMA_Parameters* out) = 0;
};

class IMA_SessionInterface : public IMA_ObjectInterface
{
public:
    // 0 not known yet, 2 failed, any other value started.
    enum eMediaStatus { eMediaUnknown = 0, eMediaStarted = 1, eMediaFailed = 2 };

    // Best first, ended by 0; valid for the session's life.
    virtual unsigned long long const* supportedPixelFormats() const = 0;
    virtual void preview(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* target) = 0;
    virtual void capture(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* target) = 0;
    virtual bool cancelCapture(IMA_Parameters const* in, IMA_Parameters* out) = 0;
    virtual void startPreviewing(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* target) = 0;
    virtual void stopPreviewing(IMA_Parameters const* in, IMA_Parameters* out) = 0;
    virtual void close(IMA_Parameters* out) = 0;
    virtual void showProperties(void* nativeParent) = 0;
    virtual eMediaStatus mediaStarded() = 0;
    virtual void setMediaStarted(eMediaStatus status) = 0;
};

// Implemented by the program. Records and frames stay the caller's; the
// program clones and references what it keeps. defer true queues the call
// to the GUI thread even from it; calls from other threads are always queued.
class IMA_DeviceSocket
{
public:
    virtual ~IMA_DeviceSocket() {}
    // A new empty record; the caller deletes it.
    virtual IMA_Parameters* createParameters() = 0;
    virtual void reportDebugMessage(IMA_ObjectInterface* object, char const* text, char const* detail,
                                    bool defer) = 0;
    virtual void reportError(IMA_ObjectInterface* object, char const* text, char const* detail, bool defer) = 0;
    virtual void reportWarning(IMA_ObjectInterface* object, char const* text, char const* detail, bool defer) = 0;
    virtual void propertyChanged(IMA_ObjectInterface* object, char const* name) = 0;
    // The program takes ownership of the device.
    virtual void deviceAdded(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device) = 0;
    virtual void deviceDisconnected(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device) = 0;
    virtual void sessionCaptureStatus(IMA_SessionInterface* session, IMA_Parameters const* status) = 0;
    virtual void sessionCapture(IMA_SessionInterface* session, IMA_Parameters const* result, IMA_PixelData* frame,
                                bool defer) = 0;
};

// Every plug-in exports this, undecorated: a new driver, or null.
extern "C" {
typedef IMA_DeviceDriverInterface* (*IMA_DriverCreateFunction)();
}
constexpr char const* kIMA_DriverEntryName = "ImageAcquisitionDriverCreate";
