#pragma once

// IMAQT_Session: one open camera. It keeps the newest frame, answers
// synchronous previews and captures at once, and delivers queued requests
// and a steady preview stream from a background thread through the host's
// socket. Lock order: _wakeMutex before _frameMutex; the converter has a
// lock of its own, never held with _frameMutex.

#include "Capturel/Core/IMAQT_ImageConverter.h"
#include "Platform/Capture/PLCA_Capture.h"
#include "Service/Acquisition/Interface/IMA_DeviceInterfaces.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class IMAQT_Session;

// A request waiting for a frame: a copy of its parameters (owned by the
// session) and one reference on its pixel buffer.
struct IMAQT_QueuedCapture
{
    IMA_Parameters* _parameters = nullptr;
    IMA_PixelDataPtr _pixelData;
};

// The camera's frame handler: hands each frame to the session.
class IMAQT_SessionCocoa
{
public:
    IMAQT_Session* _session = nullptr;
    void captureOutput(std::shared_ptr<const PLCA_Frame> frame);
};

class IMAQT_Session : public IMA_SessionInterface
{
public:
    // Starts the camera and the background thread; error holds the reason
    // when the camera does not stream (then Running() is false).
    IMAQT_Session(IMA_DeviceSocket* socket, std::unique_ptr<PLCA_Camera> camera, std::string& error);
    ~IMAQT_Session() override;

    bool queryPropertyList(IMA_Parameters* out) const override;
    bool queryProperties(IMA_Parameters const* in, IMA_Parameters* out) const override;
    void changeProperties(IMA_Parameters const* in, IMA_Parameters* out) override;
    unsigned long long const* supportedPixelFormats() const override;
    void preview(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* pixels) override;
    void capture(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* pixels) override;
    bool cancelCapture(IMA_Parameters const* in, IMA_Parameters* out) override;
    void startPreviewing(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* pixels) override;
    void stopPreviewing(IMA_Parameters const* in, IMA_Parameters* out) override;
    void close(IMA_Parameters* out) override;
    // There is no settings dialog for a camera here.
    void showProperties(void* nativeParent) override;
    eMediaStatus mediaStarded() override { return eMediaUnknown; }
    void setMediaStarted(eMediaStatus) override {}

    bool Running() const { return _thread.joinable(); }
    // The rate startPreviewing makes of a "frequence".
    static double PreviewRate(double frequence);
    // The deadline moved on by one period, whole seconds carried.
    static void AdvanceDeadline(timespec& deadline, long long periodNs);

    bool captureAsync(const IMA_Parameters* parameters, IMA_PixelData* pixels, int type);
    void onNewVideoFrame(std::shared_ptr<const PLCA_Frame> frame);
    bool waitForFirstFrame() const;

private:
    void backgroundThread();
    std::shared_ptr<const PLCA_Frame> NewestFrame() const;
    void Convert(const PLCA_Frame& frame, IMA_PixelData* pixels);

    IMA_DeviceSocket* _socket;
    std::unique_ptr<PLCA_Camera> _captureDevice;
    IMAQT_SessionCocoa _delegate;
    std::atomic<bool> _closed{false};
    std::atomic<bool> _threadRunning{false};
    std::shared_ptr<const PLCA_Frame> _newestFrame;
    IMAQT_ImageConverter _converter;
    std::mutex _converterMutex;
    std::thread _thread;
    mutable std::mutex _frameMutex;
    std::mutex _wakeMutex;
    std::condition_variable _wakeCondition;
    double _previewRate = 0.0;
    double _deviceFrameRate = 0.0;
    IMAQT_QueuedCapture _previewRequest;
    std::deque<IMAQT_QueuedCapture> _previewQueue;
    std::deque<IMAQT_QueuedCapture> _captureQueue;
};
