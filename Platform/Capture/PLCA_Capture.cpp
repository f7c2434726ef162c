/*
 * Lists video capture devices, watches their folder for changes and streams frames from one camera
 * through the Linux V4L2 interface. Camera calls go through a replaceable table of functions, so
 * tests can stand in for a device; the folder listing and the watcher use the system directly.
 * Opening a camera settles format, size and frame interval; starting it maps the driver's buffers,
 * queues them and starts a thread that copies each good frame and hands it to the handler.
 * Stopping joins that thread before the buffers are unmapped. The watcher's callback and the frame
 * handler both run on background threads.
 */
#include "Platform/Capture/PLCA_Capture.h"

#include <linux/videodev2.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

int RealOpen(const char* path, int flags)
{
    return ::open(path, flags);
}

int RealClose(int fd)
{
    return ::close(fd);
}

// Repeats a call that a signal interrupted, so callers see a negative result only for a real
// failure. Polling has no such retry; its callers check for EINTR themselves.
int RealIoctl(int fd, unsigned long request, void* argument)
{
    int result = 0;
    do
        result = ::ioctl(fd, request, argument);
    while (result < 0 && errno == EINTR);
    return result;
}

void* RealMmap(void* address, std::size_t length, int protection, int flags, int fd, long offset)
{
    return ::mmap(address, length, protection, flags, fd, off_t(offset));
}

int RealMunmap(void* address, std::size_t length)
{
    return ::munmap(address, length);
}

int RealPoll(pollfd* fds, unsigned long count, int timeoutMs)
{
    return ::poll(fds, nfds_t(count), timeoutMs);
}

// The entries are matched by position, so their order must follow the members of PLCA_DeviceCalls.
const PLCA_DeviceCalls kRealCalls{RealOpen, RealClose, RealIoctl, RealMmap, RealMunmap, RealPoll};

// Guards the two settings below. It is not recursive, so a function holding it must not call
// another one here that takes it.
std::mutex g_callsMutex;
const PLCA_DeviceCalls* g_calls = &kRealCalls;
std::string g_folder = "/dev";

// Reads errno, so it must run straight after the failed call, before any clean-up that could
// overwrite the value.
std::string ErrorText(const char* call)
{
    return std::string(call) + ": " + std::strerror(errno);
}

// Driver text sits in fixed-size arrays; the bounded length keeps the read inside the array even
// when no terminating zero is present.
std::string Field(const unsigned char* bytes, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), size));
}

// "video12" -> 12; -1 for other names.
int NodeNumber(const char* name)
{
    if (std::strncmp(name, "video", 5) != 0 || !name[5])
        return -1;
    int number = 0;
    for (const char* p = name + 5; *p; ++p) {
        // The limit is tested before the next digit is added, so the number never exceeds 1000009
        // and cannot overflow an int, however long the name is.
        if (*p < '0' || *p > '9' || number > 100000)
            return -1;
        number = number * 10 + (*p - '0');
    }
    return number;
}

// One device can have several nodes. The general capabilities describe the device as a whole,
// device_caps just the opened node, so the latter is preferred when present. A webcam's metadata
// node is thus turned down although the device as a whole can capture.
bool IsCaptureNode(const v4l2_capability& caps)
{
    const std::uint32_t own = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    return (own & V4L2_CAP_VIDEO_CAPTURE) && (own & V4L2_CAP_STREAMING);
}

} // namespace

const PLCA_DeviceCalls& PLCA_RealDeviceCalls()
{
    return kRealCalls;
}

// The lock covers only reading the pointer; the reference is used after it is released. A table
// set for tests must therefore outlive every camera that uses it.
const PLCA_DeviceCalls& PLCA_Calls()
{
    std::lock_guard<std::mutex> lock(g_callsMutex);
    return *g_calls;
}

// Null for either argument restores its real value. Swap tables only while no camera is streaming:
// the capture thread keeps the table it fetched at its start, whereas stopping fetches the current
// one.
void PLCA_UseDeviceCallsForTests(const PLCA_DeviceCalls* calls, const char* folder)
{
    std::lock_guard<std::mutex> lock(g_callsMutex);
    g_calls = calls ? calls : &kRealCalls;
    g_folder = folder ? folder : "/dev";
}

std::string PLCA_DeviceFolder()
{
    std::lock_guard<std::mutex> lock(g_callsMutex);
    return g_folder;
}

std::vector<PLCA_CameraInfo> PLCA_ListCameras()
{
    const std::string folder = PLCA_DeviceFolder();
    std::vector<std::pair<int, std::string>> nodes;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (const int number = NodeNumber(entry->d_name); number >= 0)
                nodes.emplace_back(number, folder + "/" + entry->d_name);
        ::closedir(dir);
    }
    // The folder is read in no set order. Sorting by number puts video2 before video10, which
    // sorting by name would not.
    std::sort(nodes.begin(), nodes.end());
    const PLCA_DeviceCalls& calls = PLCA_Calls();
    std::vector<PLCA_CameraInfo> cameras;
    for (const auto& [number, node] : nodes) {
        // A node that cannot be opened, for example because it is busy or access is denied, is
        // left out without an error.
        const int fd = calls.open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability caps{};
        const bool capture = calls.ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0 && IsCaptureNode(caps);
        calls.close(fd);
        if (!capture)
            continue;
        const std::string card = Field(caps.card, sizeof caps.card);
        // Joins the bus position and the card name, neither of which depends on the node's number.
        cameras.push_back({node, Field(caps.bus_info, sizeof caps.bus_info) + "/" + card, card});
    }
    return cameras;
}

// When the watch cannot be set up no thread starts, and the callback is never called.
PLCA_CameraWatcher::PLCA_CameraWatcher(std::function<void()> changed)
    : m_changed(std::move(changed))
{
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        return;
    // Attribute changes count too: a new node may appear before its access rights are set, and
    // only becomes possible to open after that second event.
    if (::inotify_add_watch(m_inotify, PLCA_DeviceFolder().c_str(),
                            IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO) < 0) {
        ::close(m_inotify);
        m_inotify = -1;
        return;
    }
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread([this] { Run(); });
}

// Wakes the thread through the event descriptor and joins it before closing either descriptor,
// since the thread waits on both. The callback must not destroy the watcher, as the thread would
// then have to join itself.
PLCA_CameraWatcher::~PLCA_CameraWatcher()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    if (m_stop >= 0)
        ::close(m_stop);
    if (m_inotify >= 0)
        ::close(m_inotify);
}

void PLCA_CameraWatcher::Run()
{
    for (;;) {
        pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        // Stop is looked at first, so pending folder events cause no further callback once
        // shutdown was asked for.
        if (fds[1].revents)
            return;
        // Also reached when a signal broke the wait; both revents are still zero then, and the
        // wait starts again.
        if (!(fds[0].revents & POLLIN))
            continue;
        alignas(inotify_event) char events[4096];
        bool video = false;
        ssize_t length = 0;
        // The descriptor is non-blocking, so this drains all waiting events and ends when none is
        // left. Plugging in one camera can raise several events; those read here lead to a single
        // callback.
        while ((length = ::read(m_inotify, events, sizeof events)) > 0)
            for (char* p = events; p < events + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                video = video || (event->len > 0 && NodeNumber(event->name) >= 0);
                // Records vary in size: len counts the name with its padding, so it has to be
                // added to reach the next record.
                p += sizeof(inotify_event) + event->len;
            }
        if (video)
            m_changed();
    }
}

// The order is the ranking: opening a camera takes the first of these that it offers, whatever
// order the camera lists them in.
std::vector<std::uint32_t> PLCA_PreferredFormats()
{
    return {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_GREY};
}

// Returns null with `error` filled in on failure. From the moment the camera object holds the
// descriptor, an early return closes it through the destructor; the texts are built before that,
// while errno is still that of the failed call.
std::unique_ptr<PLCA_Camera> PLCA_Camera::Open(const std::string& node, std::string& error)
{
    const PLCA_DeviceCalls& calls = PLCA_Calls();
    const int fd = calls.open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorText("open");
        return nullptr;
    }
    std::unique_ptr<PLCA_Camera> camera(new PLCA_Camera());
    camera->m_fd = fd;
    v4l2_capability caps{};
    if (calls.ioctl(fd, VIDIOC_QUERYCAP, &caps) < 0) {
        error = ErrorText("VIDIOC_QUERYCAP");
        return nullptr;
    }
    if (!IsCaptureNode(caps)) {
        error = "not a streaming capture device";
        return nullptr;
    }
    // The best offered format, then its largest size.
    std::vector<std::uint32_t> offered;
    // The driver ends the list by failing the call; the limit of 256 ends the loop for a driver
    // that never does.
    for (v4l2_fmtdesc desc{0, V4L2_BUF_TYPE_VIDEO_CAPTURE, 0, {}, 0, 0, {}};
         calls.ioctl(fd, VIDIOC_ENUM_FMT, &desc) == 0 && desc.index < 256; ++desc.index)
        offered.push_back(desc.pixelformat);
    std::uint32_t fourcc = 0;
    for (std::uint32_t wanted : PLCA_PreferredFormats())
        if (std::find(offered.begin(), offered.end(), wanted) != offered.end()) {
            fourcc = wanted;
            break;
        }
    if (!fourcc) {
        error = "the camera offers no picture format this program reads";
        return nullptr;
    }
    std::uint32_t width = 0, height = 0;
    v4l2_frmsizeenum size{};
    size.pixel_format = fourcc;
    for (; calls.ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0 && size.index < 256; ++size.index) {
        const std::uint32_t w = size.type == V4L2_FRMSIZE_TYPE_DISCRETE ? size.discrete.width : size.stepwise.max_width;
        const std::uint32_t h =
            size.type == V4L2_FRMSIZE_TYPE_DISCRETE ? size.discrete.height : size.stepwise.max_height;
        // The areas are compared in 64 bits, so large sizes cannot wrap around. With 640x480
        // (307200) and 1280x720 (921600) the second wins; on a tie the earlier one stays.
        if (std::uint64_t(w) * h > std::uint64_t(width) * height)
            width = w, height = h;
        // A stepwise or continuous range is described by a single entry, whose maximum was just
        // taken, so there is nothing more to list.
        if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE)
            break;
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Some drivers list no sizes; the size currently set is used then, and 640x480 if that cannot
    // be read either.
    if (width == 0 && calls.ioctl(fd, VIDIOC_G_FMT, &format) == 0) {
        width = format.fmt.pix.width;
        height = format.fmt.pix.height;
    }
    // Cleared so that the line length and image size of the previous format are not passed along
    // with the new request.
    format = {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = width ? width : 640;
    format.fmt.pix.height = height ? height : 480;
    format.fmt.pix.pixelformat = fourcc;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    if (calls.ioctl(fd, VIDIOC_S_FMT, &format) < 0) {
        error = ErrorText("VIDIOC_S_FMT");
        return nullptr;
    }
    // The driver may adjust the request and writes back what it really set. Frames are described
    // by these values, not by the ones asked for.
    camera->m_fourcc = format.fmt.pix.pixelformat;
    camera->m_width = int(format.fmt.pix.width);
    camera->m_height = int(format.fmt.pix.height);
    camera->m_bytesPerLine = int(format.fmt.pix.bytesperline);
    camera->m_imageSize = format.fmt.pix.sizeimage;
    if (camera->m_width <= 0 || camera->m_height <= 0 || camera->m_width > 16384 || camera->m_height > 16384) {
        error = "the camera reports no usable picture size";
        return nullptr;
    }
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Seconds per frame: 1/30 gives about 0.033. The check keeps a zero denominator out of the
    // division; without a usable answer the member keeps its initial value.
    if (calls.ioctl(fd, VIDIOC_G_PARM, &parm) == 0 && parm.parm.capture.timeperframe.denominator != 0)
        camera->m_interval =
            double(parm.parm.capture.timeperframe.numerator) / parm.parm.capture.timeperframe.denominator;
    return camera;
}

PLCA_Camera::~PLCA_Camera()
{
    Stop();
    if (m_fd >= 0)
        PLCA_Calls().close(m_fd);
}

// Does nothing and returns true when already streaming; the new handler is then not taken over.
// Buffers are queued before streaming is switched on, so the driver has somewhere to put the first
// frames.
bool PLCA_Camera::Start(FrameHandler handler, std::string& error)
{
    if (m_streaming)
        return true;
    const PLCA_DeviceCalls& calls = PLCA_Calls();
    v4l2_requestbuffers request{};
    request.count = 4;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (calls.ioctl(m_fd, VIDIOC_REQBUFS, &request) < 0) {
        error = ErrorText("VIDIOC_REQBUFS");
        return false;
    }
    // The count asked for is only a wish; the driver writes back how many it granted, and the loop
    // below goes by that number.
    if (request.count == 0 || request.count > 32) {
        error = "the camera gives no capture buffers";
        return false;
    }
    for (std::uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (calls.ioctl(m_fd, VIDIOC_QUERYBUF, &buffer) < 0) {
            error = ErrorText("VIDIOC_QUERYBUF");
            Unmap();
            return false;
        }
        // The offset comes from the query above and merely tells the driver which buffer is meant.
        void* start = calls.mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, long(buffer.m.offset));
        if (start == MAP_FAILED) {
            error = ErrorText("mmap");
            Unmap();
            return false;
        }
        // Recorded before it is queued, so that a failure in the next call still gets this mapping
        // released.
        m_buffers.push_back({start, buffer.length});
        if (calls.ioctl(m_fd, VIDIOC_QBUF, &buffer) < 0) {
            error = ErrorText("VIDIOC_QBUF");
            Unmap();
            return false;
        }
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (calls.ioctl(m_fd, VIDIOC_STREAMON, &type) < 0) {
        error = ErrorText("VIDIOC_STREAMON");
        Unmap();
        return false;
    }
    // Handler and flag are set before the thread exists, because it reads both as soon as it runs.
    m_handler = std::move(handler);
    m_streaming = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// The order matters: clear the flag, join the thread, switch streaming off, then unmap. Unmapping
// earlier could pull the memory away while a frame is being copied. Must not be called from the
// frame handler, which runs on the thread being joined.
void PLCA_Camera::Stop()
{
    if (!m_streaming)
        return;
    m_streaming = false;
    if (m_thread.joinable())
        m_thread.join();
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    PLCA_Calls().ioctl(m_fd, VIDIOC_STREAMOFF, &type);
    Unmap();
}

void PLCA_Camera::Unmap()
{
    const PLCA_DeviceCalls& calls = PLCA_Calls();
    for (const Buffer& buffer : m_buffers)
        calls.munmap(buffer.start, buffer.length);
    m_buffers.clear();
    // A request for zero buffers hands them back to the driver; it comes after the unmapping
    // because a driver may refuse while buffers are still mapped.
    v4l2_requestbuffers none{};
    none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    none.memory = V4L2_MEMORY_MMAP;
    calls.ioctl(m_fd, VIDIOC_REQBUFS, &none);
}

void PLCA_Camera::Run()
{
    const PLCA_DeviceCalls& calls = PLCA_Calls();
    // The flag is read between waits of at most 50 ms: the device table
    // polls only the camera.
    while (m_streaming) {
        pollfd fd{m_fd, POLLIN, 0};
        const int ready = calls.poll(&fd, 1, 50);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0 || !(fd.revents & POLLIN))
            continue;
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (calls.ioctl(m_fd, VIDIOC_DQBUF, &buffer) < 0) {
            // The device was opened non-blocking, so having no frame ready after all is normal and
            // just leads to another wait.
            if (errno == EAGAIN)
                continue;
            break; // unplugged
        }
        // A frame the driver marks as faulty is not delivered, but its buffer still goes back into
        // the queue below.
        if (buffer.index < m_buffers.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR)) {
            auto frame = std::make_shared<PLCA_Frame>();
            frame->fourcc = m_fourcc;
            frame->width = m_width;
            frame->height = m_height;
            frame->bytesPerLine = m_bytesPerLine;
            frame->duration = m_interval;
            const Buffer& mapped = m_buffers[buffer.index];
            // A reported size of zero means the whole buffer is taken, and a larger one is cut to
            // the mapped length, so the copy stays within the mapping.
            const std::size_t used = std::min<std::size_t>(buffer.bytesused ? buffer.bytesused : mapped.length,
                                                           mapped.length);
            const auto* start = static_cast<const unsigned char*>(mapped.start);
            frame->bytes.assign(start, start + used);
            m_handler(std::move(frame));
        }
        // Returned only after the bytes were copied, since the driver may overwrite the buffer
        // from here on. Without this step the driver would run out of buffers after a few frames.
        if (calls.ioctl(m_fd, VIDIOC_QBUF, &buffer) < 0)
            break;
    }
}
