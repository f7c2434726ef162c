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

// The studio-range terms of BT.601 by table, two pixels a step.
struct YuvTables
{
    int y[256], rv[256], gu[256], gv[256], bu[256];
    unsigned char clamp[1024]; // index value + 384
    YuvTables()
    {
        for (int i = 0; i < 256; ++i) {
            y[i] = 298 * (i - 16) + 128;
            rv[i] = 409 * (i - 128);
            gu[i] = -100 * (i - 128);
            gv[i] = -208 * (i - 128);
            bu[i] = 516 * (i - 128);
        }
        for (int i = 0; i < 1024; ++i)
            clamp[i] = Clamp(i - 384);
    }
};

const YuvTables& Yuv()
{
    static const YuvTables tables;
    return tables;
}

template <bool BigEndian>
void ConvertYuyv(const unsigned char* bytes, std::size_t line, int width, int height, unsigned char* target,
                 std::size_t stride)
{
    const YuvTables& t = Yuv();
    // (298 * 239 + 128 + 516 * 127) >> 8 stays below 640; the least above -384.
    const auto level = [&](int value) { return std::uint32_t(t.clamp[(value >> 8) + 384]); };
    for (int row = 0; row < height; ++row) {
        const unsigned char* from = bytes + line * row;
        auto* to = reinterpret_cast<std::uint32_t*>(target + stride * row);
        for (int x = 0; x < width; x += 2, from += 4, to += 2) {
            const int r = t.rv[from[3]], g = t.gu[from[1]] + t.gv[from[3]], b = t.bu[from[1]];
            for (int k = 0; k < 2; ++k) {
                const int y = t.y[from[2 * k]];
                const std::uint32_t word = 0xFF000000u | (level(y + r) << 16) | (level(y + g) << 8) | level(y + b);
                if (BigEndian) {
                    const unsigned char bytesOut[4] = {0xFF, (unsigned char)(word >> 16), (unsigned char)(word >> 8),
                                                       (unsigned char)word};
                    std::memcpy(to + k, bytesOut, 4);
                } else {
                    std::memcpy(to + k, &word, 4);
                }
            }
        }
    }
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
        if (frame.fourcc == V4L2_PIX_FMT_YUYV) {
            if (bigEndian)
                ConvertYuyv<true>(frame.bytes.data(), line, width, height, target, stride);
            else
                ConvertYuyv<false>(frame.bytes.data(), line, width, height, target, stride);
            return true;
        }
        for (int y = 0; y < height; ++y) {
            const unsigned char* from = frame.bytes.data() + line * y;
            unsigned char* to = target + stride * y;
            switch (frame.fourcc) {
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
