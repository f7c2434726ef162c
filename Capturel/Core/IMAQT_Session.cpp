/*
 * Frames come in through onNewVideoFrame(), which replaces the one kept frame; host calls and
 * backgroundThread() fetch it with NewestFrame() and convert it into the host's buffer.
 * Asynchronous calls queue a request and wake the thread, whose turn delivers a due stream frame,
 * then queued captures, then queued previews, and last takes over a changed rate. A new frame does
 * not wake the thread: requests that found none are tried again at a later turn. close() stops the
 * camera and lets the thread end; the destructor joins it and drops what is still queued.
 */
#include "Capturel/Core/IMAQT_Session.h"

#include "Service/Acquisition/Interface/IMA_Keys.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr long long kSecond = 1000000000LL;
// The list ends with 0, so it can be walked without a count.
constexpr unsigned long long kPixelFormats[] = {kIMA_FormatDriverObject, kIMA_FormatRGB32, kIMA_FormatARGB32,
                                                kIMA_FormatRGB32BE, kIMA_FormatARGB32BE, 0};

timespec Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Microseconds, as the wall clock gave them.
    now.tv_nsec = now.tv_nsec / 1000 * 1000;
    return now;
}

std::chrono::system_clock::time_point TimePoint(const timespec& at)
{
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(at.tv_sec) + std::chrono::nanoseconds(at.tv_nsec)));
}

// Nanoseconds between two deadlines: a rate of 12.5 gives 80000000. Rate 0 means no stream, and
// the 100 ms beat then serves to retry queued requests.
long long Period(double rate)
{
    return rate == 0.0 ? 100000000LL : (long long)(1e9 / rate);
}

// The struct does not free its parameters, and its copies share the pointer, so a request comes
// here once, from its last holder.
void Discard(IMAQT_QueuedCapture& request)
{
    delete request._parameters;
    request._parameters = nullptr;
    request._pixelData.release();
}

} // namespace

void IMAQT_SessionCocoa::captureOutput(std::shared_ptr<const PLCA_Frame> frame)
{
    if (_session)
        _session->onNewVideoFrame(std::move(frame));
}

IMAQT_Session::IMAQT_Session(IMA_DeviceSocket* socket, std::unique_ptr<PLCA_Camera> camera, std::string& error)
    : _socket(socket)
    , _captureDevice(std::move(camera))
{
    // Set before Start(), as a frame may arrive before that call returns, and one that finds no
    // session is dropped.
    _delegate._session = this;
    if (!_captureDevice ||
        !_captureDevice->Start([this](std::shared_ptr<const PLCA_Frame> frame) { _delegate.captureOutput(frame); },
                               error)) {
        // With the flag set, close() returns at once and does not stop a camera that never
        // started.
        _closed = true;
        return;
    }
    _threadRunning = true;
    _thread = std::thread([this] { backgroundThread(); });
}

IMAQT_Session::~IMAQT_Session()
{
    // The order matters: the camera stops, then the thread is joined, and only then are the queues
    // emptied without _frameMutex, since the thread no longer touches them.
    close(nullptr);
    _closed = true;
    {
        std::lock_guard<std::mutex> wake(_wakeMutex);
        _wakeCondition.notify_all();
    }
    if (_thread.joinable())
        _thread.join();
    _delegate._session = nullptr;
    Discard(_previewRequest);
    for (IMAQT_QueuedCapture& request : _previewQueue)
        Discard(request);
    for (IMAQT_QueuedCapture& request : _captureQueue)
        Discard(request);
}

bool IMAQT_Session::queryPropertyList(IMA_Parameters* out) const
{
    for (const char* name :
         {IMA_Key::maxWidth, IMA_Key::maxHeight, IMA_Key::maxDepth, IMA_Key::maxFps, IMA_Key::hasPropertiesDialog})
        out->setString(IMA_Key::properties, name, kIMA_Append);
    return true;
}

bool IMAQT_Session::queryProperties(IMA_Parameters const* in, IMA_Parameters* out) const
{
    std::shared_ptr<const PLCA_Frame> frame;
    const int count = in->getVectorSize(IMA_Key::properties);
    for (int i = 0; i < count; ++i) {
        const char* name = in->getString(IMA_Key::properties, unsigned(i));
        if (!name)
            continue;
        if (!std::strcmp(name, IMA_Key::maxWidth) || !std::strcmp(name, IMA_Key::maxHeight) ||
            !std::strcmp(name, IMA_Key::maxFps)) {
            // Fetched at the first name that needs it and kept for the later ones, so width and
            // height describe the same frame. Without a frame the name is left out, not given as
            // 0.
            if (!frame) {
                waitForFirstFrame();
                frame = NewestFrame();
            }
            if (!frame)
                continue;
            if (!std::strcmp(name, IMA_Key::maxWidth))
                out->setDouble(name, double(frame->width), 0);
            else if (!std::strcmp(name, IMA_Key::maxHeight))
                out->setDouble(name, double(frame->height), 0);
            else {
                std::lock_guard<std::mutex> lock(_frameMutex);
                out->setDouble(name, _deviceFrameRate, 0);
            }
        } else if (!std::strcmp(name, IMA_Key::maxDepth)) {
            out->setUInteger(name, 32, 0);
        } else if (!std::strcmp(name, IMA_Key::hasPropertiesDialog)) {
            out->setUInteger(name, 0, 0);
        }
    }
    return true;
}

void IMAQT_Session::changeProperties(IMA_Parameters const*, IMA_Parameters*) {}

unsigned long long const* IMAQT_Session::supportedPixelFormats() const
{
    return kPixelFormats;
}

std::shared_ptr<const PLCA_Frame> IMAQT_Session::NewestFrame() const
{
    std::lock_guard<std::mutex> lock(_frameMutex);
    // The caller shares ownership, so the frame stays alive while it is converted even if a newer
    // one replaces it.
    return _newestFrame;
}

void IMAQT_Session::Convert(const PLCA_Frame& frame, IMA_PixelData* pixels)
{
    // Host-thread captures and background deliveries share the converter's
    // caches.
    std::lock_guard<std::mutex> lock(_converterMutex);
    _converter.process(frame, pixels);
}

bool IMAQT_Session::waitForFirstFrame() const
{
    // Ten looks 100 ms apart, about a second, and a last one after the loop for a frame that came
    // during the final sleep.
    for (int round = 0; round < 10; ++round) {
        if (NewestFrame())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(100000));
    }
    return bool(NewestFrame());
}

void IMAQT_Session::onNewVideoFrame(std::shared_ptr<const PLCA_Frame> frame)
{
    std::shared_ptr<const PLCA_Frame> previous;
    {
        std::lock_guard<std::mutex> lock(_frameMutex);
        // Only the first frame sets the rate, since the newest frame is not cleared later. A
        // duration of 1/30 s gives 30, and 0 gives infinity.
        if (!_newestFrame)
            _deviceFrameRate = frame->duration > 0 ? 1.0 / frame->duration : std::numeric_limits<double>::infinity();
        // Moved out under the lock but released after it, so freeing a picture does not hold up
        // readers.
        previous = std::move(_newestFrame);
        _newestFrame = std::move(frame);
    }
    previous.reset();
}

void IMAQT_Session::capture(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* pixels)
{
    if (in && in->getUInteger(IMA_Key::async, 0) == 1) {
        {
            // The two mutexes are taken one after the other, because nesting them this way round
            // would break the lock order. The parameters are cloned, as the thread may reach the
            // request after the caller's record is gone.
            std::lock_guard<std::mutex> lock(_frameMutex);
            _captureQueue.push_back({in->clone(false), IMA_PixelDataPtr(pixels)});
        }
        {
            std::lock_guard<std::mutex> wake(_wakeMutex);
            _wakeCondition.notify_all();
        }
        if (out)
            out->setUInteger(IMA_Key::async, 1, 0);
        return;
    }
    // Only a capture waits; preview() leaves the buffer alone when there is no frame.
    waitForFirstFrame();
    if (std::shared_ptr<const PLCA_Frame> frame = NewestFrame())
        Convert(*frame, pixels);
}

void IMAQT_Session::preview(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* pixels)
{
    if (in && in->getUInteger(IMA_Key::async, 0) == 1) {
        {
            std::lock_guard<std::mutex> lock(_frameMutex);
            _previewQueue.push_back({in->clone(false), IMA_PixelDataPtr(pixels)});
        }
        {
            std::lock_guard<std::mutex> wake(_wakeMutex);
            _wakeCondition.notify_all();
        }
        if (out)
            out->setUInteger(IMA_Key::async, 1, 0);
        return;
    }
    if (std::shared_ptr<const PLCA_Frame> frame = NewestFrame())
        Convert(*frame, pixels);
}

bool IMAQT_Session::cancelCapture(IMA_Parameters const*, IMA_Parameters*)
{
    return false;
}

double IMAQT_Session::PreviewRate(double frequence)
{
    // 0, which startPreviewing() also passes when it has no parameters, gives the default. The
    // result is never 0, the value that means no stream.
    if (frequence == 0.0)
        return 8.0;
    if (frequence < 1.0)
        return 1.0;
    if (frequence > 30.0)
        return 30.0;
    return frequence;
}

void IMAQT_Session::AdvanceDeadline(timespec& deadline, long long periodNs)
{
    // Counts from the old deadline, not from the present, so a late turn does not shift the later
    // ones. 10 s and 920000000 ns plus 80000000 ns carries to 11 s and 0 ns.
    long long nanoseconds = deadline.tv_nsec + periodNs;
    deadline.tv_sec += time_t(nanoseconds / kSecond);
    deadline.tv_nsec = long(nanoseconds % kSecond);
}

void IMAQT_Session::startPreviewing(IMA_Parameters const* in, IMA_Parameters*, IMA_PixelData* pixels)
{
    const double rate = PreviewRate(in ? in->getDouble(IMA_Key::frequence, 0) : 0.0);
    {
        std::lock_guard<std::mutex> lock(_frameMutex);
        _previewRate = rate;
        delete _previewRequest._parameters;
        _previewRequest._parameters = in ? in->clone(false) : nullptr;
        _previewRequest._pixelData = IMA_PixelDataPtr(pixels);
    }
    std::lock_guard<std::mutex> wake(_wakeMutex);
    _wakeCondition.notify_all();
}

void IMAQT_Session::stopPreviewing(IMA_Parameters const*, IMA_Parameters*)
{
    {
        std::lock_guard<std::mutex> lock(_frameMutex);
        // The thread compares this with its own copy at the end of a turn, so a stream frame may
        // still arrive after the call returns.
        _previewRate = 0.0;
    }
    std::lock_guard<std::mutex> wake(_wakeMutex);
    _wakeCondition.notify_all();
}

void IMAQT_Session::close(IMA_Parameters*)
{
    if (_closed.exchange(true))
        return;
    // No frame arrives after this; the newest one stays for a last capture.
    if (_captureDevice)
        _captureDevice->Stop();
    // The thread holds this mutex from its test of _closed until it waits, so the notification
    // cannot fall between the two and be lost.
    std::lock_guard<std::mutex> wake(_wakeMutex);
    _wakeCondition.notify_all();
}

void IMAQT_Session::showProperties(void*) {}

bool IMAQT_Session::captureAsync(const IMA_Parameters*, IMA_PixelData* pixels, int type)
{
    // False means only that there is no frame yet, and tells the thread to keep the request.
    std::shared_ptr<const PLCA_Frame> frame = NewestFrame();
    if (!frame)
        return false;
    IMA_Parameters* record = _socket ? _socket->createParameters() : nullptr;
    Convert(*frame, pixels);
    frame.reset();
    if (!record)
        return true;
    // The host has the record for the length of the call only; it is deleted right after.
    record->setInteger(IMA_Key::type, type, 0);
    _socket->sessionCapture(this, record, pixels, false);
    delete record;
    return true;
}

void IMAQT_Session::backgroundThread()
{
    std::unique_lock<std::mutex> wake(_wakeMutex);
    timespec deadline = Now();
    double rate = 0.0;
    {
        std::lock_guard<std::mutex> lock(_frameMutex);
        rate = _previewRate;
    }
    long long period = Period(rate);
    while (!_closed) {
        // A notification ends the wait early and leaves the deadline as it was.
        bool timedOut = _wakeCondition.wait_until(wake, TimePoint(deadline)) == std::cv_status::timeout;
        if (_closed)
            break;
        if (timedOut && rate != 0.0) {
            IMAQT_QueuedCapture stream;
            {
                std::lock_guard<std::mutex> lock(_frameMutex);
                stream = _previewRequest;
            }
            if (!captureAsync(stream._parameters, stream._pixelData.p, 1)) {
                std::this_thread::sleep_for(std::chrono::microseconds(100000));
                // Keeps the deadline where it is, already past, so the next wait ends at once and
                // the stream frame is tried again.
                timedOut = false;
            }
        }
        // The queues are served without _wakeMutex, so the host can queue more requests during a
        // delivery.
        wake.unlock();
        for (;;) {
            IMAQT_QueuedCapture next;
            bool fromCaptures = false;
            {
                std::lock_guard<std::mutex> lock(_frameMutex);
                if (!_captureQueue.empty()) {
                    next = _captureQueue.front();
                    _captureQueue.pop_front();
                    fromCaptures = true;
                } else if (!_previewQueue.empty()) {
                    next = _previewQueue.front();
                    _previewQueue.pop_front();
                } else {
                    break;
                }
            }
            if (_closed || !captureAsync(next._parameters, next._pixelData.p, fromCaptures ? 0 : 1)) {
                // Back to the front, so the requests keep their order, and out of the loop until
                // the next turn. After close() it stays there for the destructor to drop.
                std::lock_guard<std::mutex> lock(_frameMutex);
                (fromCaptures ? _captureQueue : _previewQueue).push_front(next);
                break;
            }
            Discard(next);
        }
        wake.lock();
        {
            std::lock_guard<std::mutex> lock(_frameMutex);
            if (_previewRate != rate) {
                // Coming from idle, the stream counts from the present and not from the 100 ms
                // beat. Between two running rates the deadline stays and only the period changes.
                if (rate == 0.0)
                    deadline = Now();
                rate = _previewRate;
                period = Period(rate);
            }
        }
        // Only a deadline that was reached moves on; a turn woken by a request leaves the stream's
        // beat alone.
        if (timedOut)
            AdvanceDeadline(deadline, period);
    }
    wake.unlock();
    _threadRunning = false;
}
