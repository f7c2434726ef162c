#pragma once

// IMA_DeviceManagerSocket: the one callback object every driver gets. Calls
// made off the GUI thread (or with defer) become events posted to it, so the
// manager and its wrappers are only touched on the GUI thread. While more
// than 8 preview frames wait, a new one is dropped; captured images never
// are. A purge drops the waiting preview frames (never captures): events
// posted before it are recognised by their generation when they arrive.

#include "Service/Acquisition/Interface/IMA_DeviceInterfaces.h"

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QString>

class IMA_DeviceManager;

class IMA_DeviceManagerSocketEvent : public QEvent
{
public:
    enum : int {
        eDeviceAdded = 1001,
        eDeviceDisconnected = 1002,
        eSessionCapture = 1003,
        eSessionCaptureStatus = 1004,
        eError = 1005,
        eWarning = 1006,
        eDebug = 1007,
    };
    explicit IMA_DeviceManagerSocketEvent(int type);
    ~IMA_DeviceManagerSocketEvent() override;
    IMA_DeviceManagerSocketEvent(const IMA_DeviceManagerSocketEvent&) = delete;
    IMA_DeviceManagerSocketEvent& operator=(const IMA_DeviceManagerSocketEvent&) = delete;

    QString text1, text2;
    bool counted = false;
    int generation = 0;
    IMA_ObjectInterface* object = nullptr;
    IMA_DeviceDriverInterface* driver = nullptr;
    IMA_DeviceInterface* device = nullptr;
    IMA_SessionInterface* session = nullptr;
    IMA_Parameters* record = nullptr; // owned
    IMA_PixelData* frame = nullptr;   // one reference held
};

class IMA_DeviceManagerSocket : public QObject, public IMA_DeviceSocket
{
public:
    explicit IMA_DeviceManagerSocket(IMA_DeviceManager* manager);
    ~IMA_DeviceManagerSocket() override = default;

    bool event(QEvent* event) override;

    IMA_Parameters* createParameters() override;
    void reportDebugMessage(IMA_ObjectInterface* object, char const* text, char const* detail, bool defer) override;
    void reportError(IMA_ObjectInterface* object, char const* text, char const* detail, bool defer) override;
    void reportWarning(IMA_ObjectInterface* object, char const* text, char const* detail, bool defer) override;
    void propertyChanged(IMA_ObjectInterface*, char const*) override {}
    void deviceAdded(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device) override;
    void deviceDisconnected(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device) override;
    void sessionCaptureStatus(IMA_SessionInterface* session, IMA_Parameters const* status) override;
    void sessionCapture(IMA_SessionInterface* session, IMA_Parameters const* result, IMA_PixelData* frame,
                        bool defer) override;

    // Drops the preview frames waiting; captured images stay.
    void RemoveQueuedCaptureEvent();
    int frameCount() const;

    static constexpr int kMaxWaitingPreviews = 8;

private:
    void Report(int type, IMA_ObjectInterface* object, char const* text, char const* detail, bool defer);
    void HandleDeviceAdded(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device);
    void HandleDeviceDisconnected(IMA_DeviceInterface* device);
    void HandleFrame(IMA_SessionInterface* session, const IMA_Parameters* record, IMA_PixelData* frame);
    void HandleStatus(IMA_SessionInterface* session, const IMA_Parameters* status);

    IMA_DeviceManager* m_manager;
    mutable QMutex m_queueLock;
    int m_frameCount = 0;
    int m_generation = 0;
};
