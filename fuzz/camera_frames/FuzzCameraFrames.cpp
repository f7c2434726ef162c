// Camera frames from outside through the camera layer's conversion, as one
// stream delivers them: a batch of frames through one converter, so what a
// frame leaves behind meets the frames after it within the same input.
// Whatever the format, size and row length claim, nothing is read past a
// frame nor written past the target, and the frame after a refused one is
// read as a fresh converter reads it.
//
// Input: frames one after another, each with an eight-byte head: format
// index (YUYV, RGB24, BGR24, GREY, MJPEG, JPEG, others by their code),
// width, height, bytes per line (2 bytes, little-endian), byte order, the
// frame's length (2 bytes, little-endian; cut to what is left); then the
// frame's bytes.

#include "Platform/Capture/PLCA_Capture.h"

#include "fuzz/FuzzSupport.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kHead = 8;

const std::uint32_t kFormats[] = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_BGR24,
                                  V4L2_PIX_FMT_GREY, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_JPEG,
                                  V4L2_PIX_FMT_UYVY, V4L2_PIX_FMT_NV12,  V4L2_PIX_FMT_SBGGR8};

struct Converted
{
    bool ok = false;
    std::vector<unsigned char> words;
};

// The target one byte longer than the picture, that byte a guard.
Converted Run(PLCA_FrameConverter& converter, const PLCA_Frame& frame, bool bigEndian)
{
    Converted out;
    const std::size_t size = std::size_t(frame.width) * 4 * std::size_t(frame.height);
    out.words.assign(size + 1, 0xA5);
    out.ok = converter.Convert(frame, out.words.data(), std::size_t(frame.width) * 4, bigEndian);
    if (out.words[size] != 0xA5)
        CvnFuzz::Fail("the converter wrote past the picture");
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    PLCA_FrameConverter stream;
    bool afterRefusal = false;
    for (std::size_t at = 0; at + kHead <= size;) {
        const std::uint8_t* head = data + at;
        PLCA_Frame frame;
        frame.fourcc = kFormats[head[0] % (sizeof kFormats / sizeof kFormats[0])];
        frame.width = head[1];
        frame.height = head[2];
        frame.bytesPerLine = head[3] | (head[4] << 8);
        const bool bigEndian = head[5] & 1;
        std::size_t length = std::size_t(head[6] | (head[7] << 8));
        at += kHead;
        length = std::min(length, size - at);
        frame.bytes.assign(data + at, data + at + length);
        at += length;

        const Converted got = Run(stream, frame, bigEndian);
        if (afterRefusal) {
            PLCA_FrameConverter fresh;
            const Converted first = Run(fresh, frame, bigEndian);
            if (first.ok != got.ok || (got.ok && first.words != got.words))
                CvnFuzz::Fail("a refused frame changed how the next one reads");
        }
        afterRefusal = !got.ok;
    }
    return 0;
}
