#pragma once

// IMAQT_ImageConverter: one camera frame into a host pixel buffer, in the
// 32-bit layout the buffer asks for (always opaque). The private buffer is
// made once and reused while the frame size, the format and the buffer's
// row length stay the same. Not for two threads at once.

#include "Platform/Capture/PLCA_Capture.h"

#include <cstdint>
#include <vector>

class IMA_PixelData;

class IMAQT_ImageConverter
{
public:
    IMAQT_ImageConverter() = default;

    void process(const PLCA_Frame& frame, IMA_PixelData* pixels);

    // How often the private buffer was made (tests).
    int Allocations() const { return _allocations; }

private:
    PLCA_FrameConverter _frames;
    unsigned long long _pixelFormat = 0;
    unsigned long long _width = 0;
    unsigned long long _height = 0;
    unsigned long long _bytesPerRow = 0;
    std::vector<unsigned char> _data;
    int _allocations = 0;
};
