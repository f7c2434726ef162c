#include "Platform/Capture/PLCA_Capture.h"

#include <linux/videodev2.h>

#if CVN_HAVE_V4LCONVERT
#include <libv4l-plugin.h>
#include <libv4lconvert.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

#if CVN_HAVE_V4LCONVERT
// libv4lconvert asks the device through the layer's own table. Without a
// device (frames converted on their own) it is told of a bare capture node.
int TableIoctl(void*, int fd, unsigned long request, void* argument)
{
    if (fd >= 0)
        return PLCA_Calls().ioctl(fd, request, argument);
    if (request == VIDIOC_QUERYCAP) {
        auto* caps = static_cast<v4l2_capability*>(argument);
        *caps = {};
        std::memcpy(caps->driver, "none", 5);
        caps->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
        caps->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        return 0;
    }
    errno = EINVAL;
    return -1;
}

ssize_t NoRead(void*, int, void*, size_t)
{
    return -1;
}

ssize_t NoWrite(void*, int, const void*, size_t)
{
    return -1;
}

const libv4l_dev_ops kTableOps = {nullptr, nullptr, TableIoctl, NoRead, NoWrite, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr};
#endif

inline unsigned char Clamp(int value)
{
    return (unsigned char)(value < 0 ? 0 : value > 255 ? 255 : value);
}

// One opaque pixel, in the machine's word order or as A, R, G, B bytes.
inline void Put(unsigned char* to, int r, int g, int b, bool bigEndian)
{
    if (bigEndian) {
        to[0] = 0xFF, to[1] = (unsigned char)r, to[2] = (unsigned char)g, to[3] = (unsigned char)b;
        return;
    }
    const std::uint32_t word = 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
    std::memcpy(to, &word, 4);
}

// BT.601, studio range, in 8.8 fixed point.
inline void PutYuv(unsigned char* to, int y, int u, int v, bool bigEndian)
{
    const int c = 298 * (y - 16), d = u - 128, e = v - 128;
    Put(to, Clamp((c + 409 * e + 128) >> 8), Clamp((c - 100 * d - 208 * e + 128) >> 8), Clamp((c + 516 * d + 128) >> 8),
        bigEndian);
}

int BytesPerPixel(std::uint32_t fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
        return 2;
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
        return 3;
    case V4L2_PIX_FMT_GREY:
        return 1;
    default:
        return 0;
    }
}

void Fail(std::string* error, const char* text)
{
    if (error)
        *error = text;
}

} // namespace

PLCA_FrameConverter::PLCA_FrameConverter(int fd)
    : m_fd(fd)
{}

PLCA_FrameConverter::~PLCA_FrameConverter()
{
#if CVN_HAVE_V4LCONVERT
    if (m_v4l)
        v4lconvert_destroy(m_v4l);
#endif
}

bool PLCA_FrameConverter::Convert(const PLCA_Frame& frame, unsigned char* target, std::size_t stride, bool bigEndian,
                                  std::string* error)
{
    const int width = frame.width, height = frame.height;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || stride < std::size_t(width) * 4) {
        Fail(error, "the frame has no usable size");
        return false;
    }
    const int bpp = BytesPerPixel(frame.fourcc);
    if (bpp > 0) {
        const std::size_t line = frame.bytesPerLine > 0 ? std::size_t(frame.bytesPerLine) : std::size_t(width) * bpp;
        if (line < std::size_t(width) * bpp || (frame.fourcc == V4L2_PIX_FMT_YUYV && width % 2)) {
            Fail(error, "the frame's rows are shorter than its width");
            return false;
        }
        if (frame.bytes.size() < line * (height - 1) + std::size_t(width) * bpp) {
            Fail(error, "the frame is shorter than its size");
            return false;
        }
        for (int y = 0; y < height; ++y) {
            const unsigned char* from = frame.bytes.data() + line * y;
            unsigned char* to = target + stride * y;
            switch (frame.fourcc) {
            case V4L2_PIX_FMT_YUYV:
                for (int x = 0; x < width; x += 2, from += 4, to += 8) {
                    PutYuv(to, from[0], from[1], from[3], bigEndian);
                    PutYuv(to + 4, from[2], from[1], from[3], bigEndian);
                }
                break;
            case V4L2_PIX_FMT_RGB24:
                for (int x = 0; x < width; ++x, from += 3, to += 4)
                    Put(to, from[0], from[1], from[2], bigEndian);
                break;
            case V4L2_PIX_FMT_BGR24:
                for (int x = 0; x < width; ++x, from += 3, to += 4)
                    Put(to, from[2], from[1], from[0], bigEndian);
                break;
            default:
                for (int x = 0; x < width; ++x, ++from, to += 4)
                    Put(to, *from, *from, *from, bigEndian);
            }
        }
        return true;
    }

#if !CVN_HAVE_V4LCONVERT
    Fail(error, "this build reads no compressed camera pictures");
    return false;
#else
    // The compressed and less common formats: libv4lconvert into RGB24.
    if (!m_v4l)
        m_v4l = v4lconvert_create_with_dev_ops(m_fd, nullptr, &kTableOps);
    if (!m_v4l) {
        Fail(error, "the frame converter could not be made");
        return false;
    }
    v4l2_format source{};
    source.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    source.fmt.pix.width = std::uint32_t(width);
    source.fmt.pix.height = std::uint32_t(height);
    source.fmt.pix.pixelformat = frame.fourcc;
    source.fmt.pix.field = V4L2_FIELD_NONE;
    source.fmt.pix.bytesperline = std::uint32_t(std::max(frame.bytesPerLine, 0));
    source.fmt.pix.sizeimage = std::uint32_t(frame.bytes.size());
    v4l2_format rgb = source;
    rgb.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    rgb.fmt.pix.bytesperline = std::uint32_t(width) * 3;
    rgb.fmt.pix.sizeimage = rgb.fmt.pix.bytesperline * std::uint32_t(height);
    m_rgb.resize(rgb.fmt.pix.sizeimage);
    // libv4lconvert writes into the frame's bytes for some formats.
    std::vector<unsigned char> bytes = frame.bytes;
    if (bytes.empty()) {
        Fail(error, "the frame is empty");
        return false;
    }
    const int written = v4lconvert_convert(m_v4l, &source, &rgb, bytes.data(), int(bytes.size()), m_rgb.data(),
                                           int(m_rgb.size()));
    if (written < int(m_rgb.size())) {
        Fail(error, "the camera's picture could not be decoded");
        return false;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = m_rgb.data() + std::size_t(width) * 3 * y;
        unsigned char* to = target + stride * y;
        for (int x = 0; x < width; ++x, from += 3, to += 4)
            Put(to, from[0], from[1], from[2], bigEndian);
    }
    return true;
#endif
}
