#pragma once

// PLCA_Capture: cameras through the kernel's video API (V4L2). Capture nodes
// of the device folder are listed in node order; a watcher thread reports
// any change of the folder; an open camera streams its frames on a thread
// of its own, and frames are converted into 32-bit words 0xAARRGGBB. Every
// device call goes through a table, so tests can stand a scripted device in
// for the kernel. With no video node the list is empty.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct pollfd;
struct PLCA_JpegDecoder;

// The device calls: the real system calls unless a test installs its own.
struct PLCA_DeviceCalls
{
    int (*open)(const char* path, int flags);
    int (*close)(int fd);
    int (*ioctl)(int fd, unsigned long request, void* argument);
    void* (*mmap)(void* address, std::size_t length, int protection, int flags, int fd, long offset);
    int (*munmap)(void* address, std::size_t length);
    int (*poll)(pollfd* fds, unsigned long count, int timeoutMs);
};

const PLCA_DeviceCalls& PLCA_RealDeviceCalls();
const PLCA_DeviceCalls& PLCA_Calls();
// Replaces the table and the folder the nodes are looked for in ("/dev");
// null restores both.
void PLCA_UseDeviceCallsForTests(const PLCA_DeviceCalls* calls, const char* folder);
std::string PLCA_DeviceFolder();

struct PLCA_CameraInfo
{
    std::string node; // the path of the node
    std::string id;   // bus and card: the same camera plugged in again keeps it
    std::string name; // the card's name
};

// The capture nodes, in node order (video0, video1, ...).
std::vector<PLCA_CameraInfo> PLCA_ListCameras();

// Calls `changed` from its own thread whenever a node arrives or leaves.
class PLCA_CameraWatcher
{
public:
    explicit PLCA_CameraWatcher(std::function<void()> changed);
    ~PLCA_CameraWatcher();
    PLCA_CameraWatcher(const PLCA_CameraWatcher&) = delete;
    PLCA_CameraWatcher& operator=(const PLCA_CameraWatcher&) = delete;

    bool Watching() const { return m_inotify >= 0; }

private:
    void Run();

    std::function<void()> m_changed;
    int m_inotify = -1;
    int m_stop = -1;
    std::thread m_thread;
};

// One frame as the camera gave it, copied out of the driver's buffer.
struct PLCA_Frame
{
    std::uint32_t fourcc = 0;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    double duration = 0.0; // seconds per frame, 0 when the camera does not say
    std::vector<unsigned char> bytes;
};

// Frames into 32-bit words 0xAARRGGBB with AA = 0xFF: YUYV (BT.601), RGB24,
// BGR24 and GREY by its own paths, MJPEG by FFmpeg's decoder; any other
// format is refused. One converter serves one stream: the decoder it keeps
// between frames is dropped after a frame it refuses, so a damaged frame
// cannot leave state behind for the next. Not for two threads at once.
class PLCA_FrameConverter
{
public:
    PLCA_FrameConverter();
    ~PLCA_FrameConverter();
    PLCA_FrameConverter(const PLCA_FrameConverter&) = delete;
    PLCA_FrameConverter& operator=(const PLCA_FrameConverter&) = delete;

    // Writes width x height words, rows `stride` bytes apart; `bigEndian`
    // stores each as the bytes A, R, G, B, else in the machine's order.
    // False (with the reason) when the frame cannot be read; the target may
    // then hold part of a picture.
    bool Convert(const PLCA_Frame& frame, unsigned char* target, std::size_t stride, bool bigEndian,
                 std::string* error = nullptr);

private:
    bool ConvertFrame(const PLCA_Frame& frame, unsigned char* target, std::size_t stride, bool bigEndian,
                      std::string* error);
    bool ConvertJpeg(const PLCA_Frame& frame, unsigned char* target, std::size_t stride, bool bigEndian,
                     std::string* error);

    std::unique_ptr<PLCA_JpegDecoder> m_jpeg;
};

// The formats a camera is asked for, best first.
std::vector<std::uint32_t> PLCA_PreferredFormats();

// An open camera.
class PLCA_Camera
{
public:
    using FrameHandler = std::function<void(std::shared_ptr<const PLCA_Frame>)>;

    // Null, with the reason in `error` (the failing call's strerror), when
    // the node cannot be opened or offers no format we read.
    static std::unique_ptr<PLCA_Camera> Open(const std::string& node, std::string& error);
    ~PLCA_Camera();
    PLCA_Camera(const PLCA_Camera&) = delete;
    PLCA_Camera& operator=(const PLCA_Camera&) = delete;

    int Fd() const { return m_fd; }
    std::uint32_t Fourcc() const { return m_fourcc; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    double FrameInterval() const { return m_interval; }

    // Maps the buffers and streams; each frame reaches `handler` on the
    // frame thread.
    bool Start(FrameHandler handler, std::string& error);
    void Stop();

private:
    PLCA_Camera() = default;
    void Run();
    void Unmap();

    int m_fd = -1;
    std::uint32_t m_fourcc = 0;
    int m_width = 0, m_height = 0, m_bytesPerLine = 0;
    std::size_t m_imageSize = 0;
    double m_interval = 0.0;
    struct Buffer
    {
        void* start = nullptr;
        std::size_t length = 0;
    };
    std::vector<Buffer> m_buffers;
    FrameHandler m_handler;
    std::thread m_thread;
    std::atomic<bool> m_streaming{false};
};
