/*
 * Plays the part of a V4L2 driver in memory: the six device calls in kScripted look up a node by
 * name or an open by descriptor in g_state and answer through return values and errno. A consumer
 * opens a node, sets a format, requests, maps and queues buffers, turns streaming on, then polls
 * and dequeues. Push supplies the frames, and a dequeue copies one into a queued buffer. One mutex
 * guards nodes and opens, and the condition variable wakes a waiting poll. g_state lives from the
 * constructor to the destructor, so no device call may run outside that span.
 */
#include "TestSupport/Capture/CvnScriptedCameras.h"

#include "Platform/Capture/PLCA_Capture.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace {

// Frames belong to the node and not to an open, so two descriptors on one node take from the same
// queue. Unplugging clears the flag and keeps the entry.
struct Node
{
    CvnScriptedCamera camera;
    bool plugged = true;
    std::deque<std::vector<unsigned char>> frames;
};

// ScriptedMmap hands out a pointer into bytes, which holds until the next VIDIOC_REQBUFS or the
// close. While queued is true, a dequeue may fill the buffer.
struct Buffer
{
    std::vector<unsigned char> bytes;
    bool queued = false;
};

struct Open
{
    std::string node;
    v4l2_pix_format format{};
    std::vector<Buffer> buffers;
    bool streaming = false;
};

struct State
{
    std::mutex mutex;
    std::condition_variable changed;
    std::string folder;
    std::map<std::string, Node> nodes; // by name
    std::map<int, Open> opens;         // by descriptor
    // Counts up and is not reused, so a closed descriptor stays unknown and gets EBADF.
    int nextFd = 10000;
};

// The device calls are plain functions with no context argument, so they reach their state through
// this pointer.
State* g_state = nullptr;

int Fail(int error)
{
    errno = error;
    return -1;
}

// 640 pixels of YUYV give 1280 bytes. 0 means the format has no row length known here, as with
// MJPEG.
std::uint32_t BytesPerLine(std::uint32_t fourcc, std::uint32_t width)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
        return width * 2;
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
        return width * 3;
    case V4L2_PIX_FMT_GREY:
        return width;
    default:
        return 0;
    }
}

// Replaces what the camera lacks instead of refusing it: 800x600 asked of a camera with only
// 640x480 becomes 640x480. A camera that lists no sizes keeps the size asked for.
void Negotiate(const CvnScriptedCamera& camera, v4l2_pix_format& pix)
{
    bool known = false;
    for (std::uint32_t f : camera.formats)
        known = known || f == pix.pixelformat;
    if (!known)
        pix.pixelformat = camera.formats.empty() ? V4L2_PIX_FMT_YUYV : camera.formats.front();
    bool sized = false;
    for (const auto& [w, h] : camera.sizes)
        sized = sized || (w == pix.width && h == pix.height);
    if (!sized && !camera.sizes.empty())
        pix.width = camera.sizes.front().first, pix.height = camera.sizes.front().second;
    pix.field = V4L2_FIELD_NONE;
    pix.bytesperline = BytesPerLine(pix.pixelformat, pix.width);
    // 640x480 YUYV gives 640 * 480 * (1280 / 640) = 614400. Without a row length two bytes a pixel
    // are assumed; a width of 0 takes that branch too, which avoids dividing by zero.
    pix.sizeimage = pix.width * pix.height * (pix.bytesperline ? pix.bytesperline / pix.width : 2);
}

std::string NodeName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int ScriptedOpen(const char* path, int)
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    const auto node = g_state->nodes.find(NodeName(path));
    if (node == g_state->nodes.end() || !node->second.plugged)
        return Fail(ENOENT);
    // The scripted value is itself the errno the caller sees.
    if (node->second.camera.refuseOpen)
        return Fail(node->second.camera.refuseOpen);
    const int fd = g_state->nextFd++;
    Open& open = g_state->opens[fd];
    open.node = node->first;
    if (!node->second.camera.sizes.empty()) {
        open.format.width = node->second.camera.sizes.front().first;
        open.format.height = node->second.camera.sizes.front().second;
    }
    open.format.pixelformat = node->second.camera.formats.empty() ? 0 : node->second.camera.formats.front();
    // Fills in row length and image size, so VIDIOC_G_FMT has a complete answer before any format
    // is set.
    Negotiate(node->second.camera, open.format);
    return fd;
}

int ScriptedClose(int fd)
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    // erase returns the number removed, so a second close of the same descriptor fails. The open's
    // buffers go with it.
    return g_state->opens.erase(fd) ? 0 : Fail(EBADF);
}

int ScriptedIoctl(int fd, unsigned long request, void* argument)
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    const auto found = g_state->opens.find(fd);
    if (found == g_state->opens.end())
        return Fail(EBADF);
    Open& open = found->second;
    // Entries are not erased from nodes while g_state lives, so this finds the one that
    // ScriptedOpen used.
    Node& node = g_state->nodes[open.node];
    const CvnScriptedCamera& camera = node.camera;
    // After an unplug the descriptor stays open, but each request on it fails until the node is
    // plugged in again.
    if (!node.plugged)
        return Fail(ENODEV);
    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto* caps = static_cast<v4l2_capability*>(argument);
        *caps = {};
        std::snprintf(reinterpret_cast<char*>(caps->driver), sizeof caps->driver, "scripted");
        std::snprintf(reinterpret_cast<char*>(caps->card), sizeof caps->card, "%s", camera.card.c_str());
        std::snprintf(reinterpret_cast<char*>(caps->bus_info), sizeof caps->bus_info, "%s", camera.bus.c_str());
        caps->capabilities = camera.caps | V4L2_CAP_DEVICE_CAPS;
        caps->device_caps = camera.caps;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        auto* desc = static_cast<v4l2_fmtdesc*>(argument);
        // The EINVAL past the last index is how a caller counting up learns that the list has
        // ended.
        if (desc->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || desc->index >= camera.formats.size())
            return Fail(EINVAL);
        desc->pixelformat = camera.formats[desc->index];
        desc->flags = desc->pixelformat == V4L2_PIX_FMT_MJPEG ? V4L2_FMT_FLAG_COMPRESSED : 0;
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(argument);
        bool known = false;
        for (std::uint32_t f : camera.formats)
            known = known || f == size->pixel_format;
        if (!known || size->index >= camera.sizes.size())
            return Fail(EINVAL);
        size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size->discrete.width = camera.sizes[size->index].first;
        size->discrete.height = camera.sizes[size->index].second;
        return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS:
        return Fail(EINVAL);
    case VIDIOC_G_FMT:
    case VIDIOC_S_FMT:
    case VIDIOC_TRY_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Fail(EINVAL);
        if (request == VIDIOC_G_FMT) {
            format->fmt.pix = open.format;
            return 0;
        }
        // A running stream answers EBUSY ahead of the scripted refusal. VIDIOC_TRY_FMT passes by
        // both, since it changes nothing in the open.
        if (request == VIDIOC_S_FMT && (open.streaming || camera.refuseFormat))
            return Fail(open.streaming ? EBUSY : camera.refuseFormat);
        Negotiate(camera, format->fmt.pix);
        if (request == VIDIOC_S_FMT)
            open.format = format->fmt.pix;
        return 0;
    }
    case VIDIOC_G_PARM: {
        auto* parm = static_cast<v4l2_streamparm*>(argument);
        parm->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
        parm->parm.capture.timeperframe.numerator = camera.intervalNumerator;
        parm->parm.capture.timeperframe.denominator = camera.intervalDenominator;
        return 0;
    }
    case VIDIOC_REQBUFS: {
        auto* request = static_cast<v4l2_requestbuffers*>(argument);
        if (request->memory != V4L2_MEMORY_MMAP)
            return Fail(EINVAL);
        open.buffers.clear();
        // At most 8 buffers are granted, and the count written back tells the caller how many.
        // They are sized from the current format, so the format has to be set first.
        open.buffers.resize(std::min<std::uint32_t>(request->count, 8));
        for (Buffer& buffer : open.buffers)
            buffer.bytes.assign(open.format.sizeimage, 0);
        request->count = std::uint32_t(open.buffers.size());
        return 0;
    }
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (buffer->index >= open.buffers.size())
            return Fail(EINVAL);
        buffer->length = std::uint32_t(open.buffers[buffer->index].bytes.size());
        // The offset is a label for the index, not a position in memory: buffer 2 gets 0x200000,
        // which ScriptedMmap divides back to 2.
        buffer->m.offset = buffer->index * 0x100000u;
        if (request == VIDIOC_QBUF)
            open.buffers[buffer->index].queued = true;
        return 0;
    }
    case VIDIOC_DQBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        // Does not block when there is nothing to take; waiting is left to ScriptedPoll.
        if (!open.streaming || node.frames.empty())
            return Fail(EAGAIN);
        // Takes the queued buffer with the lowest index, whatever order they were queued in. With
        // none queued the frame stays with the node.
        for (std::size_t i = 0; i < open.buffers.size(); ++i) {
            Buffer& held = open.buffers[i];
            if (!held.queued)
                continue;
            const std::vector<unsigned char> frame = std::move(node.frames.front());
            node.frames.pop_front();
            // A frame longer than the buffer is cut. A shorter one leaves the old bytes behind it,
            // so only bytesused bytes count: a 100-byte frame reports 100.
            const std::size_t used = std::min(frame.size(), held.bytes.size());
            std::memcpy(held.bytes.data(), frame.data(), used);
            held.queued = false;
            buffer->index = std::uint32_t(i);
            buffer->bytesused = std::uint32_t(used);
            buffer->flags = 0;
            g_state->changed.notify_all();
            return 0;
        }
        return Fail(EAGAIN);
    }
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF:
        // Only the flag changes; queued buffers and waiting frames are kept across a stop and a
        // restart.
        open.streaming = request == VIDIOC_STREAMON;
        return 0;
    default:
        return Fail(ENOTTY);
    }
}

void* ScriptedMmap(void*, std::size_t length, int, int, int fd, long offset)
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    const auto found = g_state->opens.find(fd);
    const std::size_t index = std::size_t(offset) / 0x100000u;
    // The descriptor is tested first because the other two conditions read through found.
    if (found == g_state->opens.end() || index >= found->second.buffers.size() ||
        length > found->second.buffers[index].bytes.size()) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    return found->second.buffers[index].bytes.data();
}

// The mapped memory belongs to the Buffer, so there is nothing to release.
int ScriptedMunmap(void*, std::size_t)
{
    return 0;
}

int ScriptedPoll(pollfd* fds, unsigned long count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(g_state->mutex);
    // Rewrites revents for each entry on each call, so the second pass carries nothing over from
    // the first. Needs the mutex held.
    const auto ready = [&] {
        int n = 0;
        for (unsigned long i = 0; i < count; ++i) {
            fds[i].revents = 0;
            const auto found = g_state->opens.find(fds[i].fd);
            if (found == g_state->opens.end()) {
                fds[i].revents = POLLNVAL;
            } else {
                const Node& node = g_state->nodes[found->second.node];
                if (!node.plugged)
                    fds[i].revents = POLLERR;
                else if (found->second.streaming && !node.frames.empty())
                    fds[i].revents = POLLIN;
            }
            n += fds[i].revents != 0;
        }
        return n;
    };
    int n = ready();
    if (n == 0 && timeoutMs != 0) {
        // The wait releases the mutex, which lets Push, Plug or Unplug in. It is a single wait
        // that any change ends, so 0 can come back before the timeout, and a negative timeout
        // waits at most one second.
        g_state->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 1000 : timeoutMs));
        n = ready();
    }
    return n;
}

// The entries are matched by position, so their order must be that of the members of
// PLCA_DeviceCalls.
const PLCA_DeviceCalls kScripted{ScriptedOpen, ScriptedClose, ScriptedIoctl, ScriptedMmap, ScriptedMunmap, ScriptedPoll};

} // namespace

CvnScriptedCameras::CvnScriptedCameras()
{
    char pattern[] = "/tmp/cvn_cameras_XXXXXX";
    // mkdtemp replaces the X characters in pattern itself, so pattern holds the folder's real name
    // afterwards.
    m_folder = ::mkdtemp(pattern) ? pattern : "/tmp";
    g_state = new State;
    g_state->folder = m_folder;
    // Comes last because a device call may arrive as soon as the table is in place, and it needs
    // g_state.
    PLCA_UseDeviceCallsForTests(&kScripted, m_folder.c_str());
}

CvnScriptedCameras::~CvnScriptedCameras()
{
    // The table is taken out before the state is deleted, so later calls do not reach a null
    // g_state.
    PLCA_UseDeviceCallsForTests(nullptr, nullptr);
    for (const auto& [name, node] : g_state->nodes)
        ::unlink((m_folder + "/" + name).c_str());
    ::rmdir(m_folder.c_str());
    delete g_state;
    g_state = nullptr;
}

void CvnScriptedCameras::Plug(const CvnScriptedCamera& camera)
{
    {
        std::lock_guard<std::mutex> lock(g_state->mutex);
        Node& node = g_state->nodes[camera.node];
        // Plugging in a known node replaces its camera but keeps the frames still waiting.
        node.camera = camera;
        node.plugged = true;
        g_state->changed.notify_all();
    }
    // The file appears after the node is in the state, so whoever notices the file can already
    // open it.
    if (FILE* file = std::fopen((m_folder + "/" + camera.node).c_str(), "w"))
        std::fclose(file);
}

void CvnScriptedCameras::Unplug(const std::string& node)
{
    {
        // The state changes before the file goes, so an open in between already fails with ENOENT.
        std::lock_guard<std::mutex> lock(g_state->mutex);
        g_state->nodes[node].plugged = false;
        g_state->changed.notify_all();
    }
    ::unlink((m_folder + "/" + node).c_str());
}

void CvnScriptedCameras::Push(const std::string& node, std::vector<unsigned char> bytes)
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    // Frames may be pushed before streaming starts; they wait here in order.
    g_state->nodes[node].frames.push_back(std::move(bytes));
    g_state->changed.notify_all();
}

std::size_t CvnScriptedCameras::Pending(const std::string& node) const
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    const auto found = g_state->nodes.find(node);
    return found == g_state->nodes.end() ? 0 : found->second.frames.size();
}

int CvnScriptedCameras::OpenCount() const
{
    std::lock_guard<std::mutex> lock(g_state->mutex);
    return int(g_state->opens.size());
}
