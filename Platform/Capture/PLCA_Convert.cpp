#include "Platform/Capture/PLCA_Capture.h"

#include <linux/videodev2.h>

#if CVN_HAVE_V4LCONVERT
#include <libv4l-plugin.h>
#include <libv4lconvert.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Two pixels of a row by the tables: the scalar path and the rows' ends.
template <bool BigEndian>
inline void YuyvPair(const YuvTables& t, const unsigned char* from, std::uint32_t* to)
{
    // (298 * 239 + 128 + 516 * 127) >> 8 stays below 640; the least above -384.
    const auto level = [&](int value) { return std::uint32_t(t.clamp[(value >> 8) + 384]); };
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

#if defined(__SSE2__)
// Eight pixels a step with the same integer terms as the tables: 32-bit
// sums from 16-bit products, the same floor shift, and the packs' saturation
// as the clamp, so both paths give the same bytes.
template <bool BigEndian>
inline int YuyvRowSse2(const unsigned char* from, std::uint32_t* to, int width)
{
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    const __m128i yOffset = _mm_set1_epi16(16);
    const __m128i cOffset = _mm_set1_epi16(128);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i yTerms = _mm_set_epi16(128, 298, 128, 298, 128, 298, 128, 298);
    const __m128i rTerms = _mm_set_epi16(409, 0, 409, 0, 409, 0, 409, 0);
    const __m128i gTerms = _mm_set_epi16(-208, -100, -208, -100, -208, -100, -208, -100);
    const __m128i bTerms = _mm_set_epi16(0, 516, 0, 516, 0, 516, 0, 516);
    const __m128i opaque = _mm_set1_epi8(char(0xFF));
    int x = 0;
    for (; x + 8 <= width; x += 8, from += 16, to += 8) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i y = _mm_sub_epi16(_mm_and_si128(raw, lowByte), yOffset);   // Y0..Y7
        const __m128i c = _mm_sub_epi16(_mm_srli_epi16(raw, 8), cOffset);        // U0 V0 .. U3 V3
        const __m128i yLow = _mm_madd_epi16(_mm_unpacklo_epi16(y, one), yTerms); // 298 y + 128
        const __m128i yHigh = _mm_madd_epi16(_mm_unpackhi_epi16(y, one), yTerms);
        const __m128i rc = _mm_madd_epi16(c, rTerms); // one per pair of pixels
        const __m128i gc = _mm_madd_epi16(c, gTerms);
        const __m128i bc = _mm_madd_epi16(c, bTerms);
        const auto channel = [&](__m128i pairs) {
            const __m128i low = _mm_srai_epi32(_mm_add_epi32(yLow, _mm_unpacklo_epi32(pairs, pairs)), 8);
            const __m128i high = _mm_srai_epi32(_mm_add_epi32(yHigh, _mm_unpackhi_epi32(pairs, pairs)), 8);
            const __m128i words = _mm_packs_epi32(low, high);
            return _mm_packus_epi16(words, words); // eight bytes, clamped
        };
        const __m128i r = channel(rc), g = channel(gc), b = channel(bc);
        __m128i first, second;
        if (BigEndian) {
            const __m128i ar = _mm_unpacklo_epi8(opaque, r), gb = _mm_unpacklo_epi8(g, b);
            first = _mm_unpacklo_epi16(ar, gb);
            second = _mm_unpackhi_epi16(ar, gb);
        } else {
            const __m128i bg = _mm_unpacklo_epi8(b, g), ra = _mm_unpacklo_epi8(r, opaque);
            first = _mm_unpacklo_epi16(bg, ra);
            second = _mm_unpackhi_epi16(bg, ra);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), second);
    }
    return x;
}
#endif

template <bool BigEndian>
void ConvertYuyv(const unsigned char* bytes, std::size_t line, int width, int height, unsigned char* target,
                 std::size_t stride)
{
    const YuvTables& t = Yuv();
    for (int row = 0; row < height; ++row) {
        const unsigned char* from = bytes + line * row;
        auto* to = reinterpret_cast<std::uint32_t*>(target + stride * row);
        int x = 0;
#if defined(__SSE2__)
        x = YuyvRowSse2<BigEndian>(from, to, width);
#endif
        for (; x < width; x += 2)
            YuyvPair<BigEndian>(t, from + 2 * x, to + x);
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
