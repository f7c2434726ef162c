// A camera frame from outside through the camera layer's conversion, our
// own paths and libv4lconvert's: whatever the format, size and row length
// claim, nothing is read past the frame nor written past the target.
//
// Input: format index (1 byte: YUYV, RGB24, BGR24, GREY, MJPEG, others by
// their code), width and height (1 byte each), bytes per line (2 bytes,
// little-endian), byte order (1 byte); the rest is the frame.

#include "Platform/Capture/PLCA_Capture.h"

#include <linux/videodev2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return 0;
    static const std::uint32_t kFormats[] = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_BGR24,
                                             V4L2_PIX_FMT_GREY, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_UYVY,
                                             V4L2_PIX_FMT_NV12, V4L2_PIX_FMT_YUV420, V4L2_PIX_FMT_SBGGR8};
    PLCA_Frame frame;
    frame.fourcc = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
    frame.width = data[1];
    frame.height = data[2];
    frame.bytesPerLine = data[3] | (data[4] << 8);
    const bool bigEndian = data[5] & 1;
    frame.bytes.assign(data + 6, data + size);
    std::vector<unsigned char> target(std::size_t(frame.width) * 4 * frame.height + 1);
    static PLCA_FrameConverter converter;
    converter.Convert(frame, target.data(), std::size_t(frame.width) * 4, bigEndian);
    return 0;
}
