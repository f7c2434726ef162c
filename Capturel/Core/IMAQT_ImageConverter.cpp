#include "Capturel/Core/IMAQT_ImageConverter.h"

#include "Service/Acquisition/Interface/IMA_PixelData.h"

#include <cstring>

void IMAQT_ImageConverter::process(const PLCA_Frame& frame, IMA_PixelData* pixels)
{
    if (!pixels)
        return;
    const unsigned long long format = pixels->pixelFormat();
    if (format == kIMA_FormatDriverObject) {
        // The frame itself, for the length of the call: a buffer that keeps
        // it copies it.
        pixels->setObject(const_cast<PLCA_Frame*>(&frame));
        return;
    }
    const bool little = format == kIMA_FormatARGB32 || format == kIMA_FormatRGB32;
    const bool big = format == kIMA_FormatARGB32BE || format == kIMA_FormatRGB32BE;
    if ((!little && !big) || frame.width <= 0 || frame.height <= 0)
        return;
    pixels->lock();
    pixels->setSize((unsigned long long)frame.width, (unsigned long long)frame.height);
    const unsigned long long bytesPerRow = pixels->bytesPerLine();
    if (_width != (unsigned long long)frame.width || _height != (unsigned long long)frame.height ||
        _pixelFormat != format || _bytesPerRow != bytesPerRow) {
        _width = (unsigned long long)frame.width;
        _height = (unsigned long long)frame.height;
        _pixelFormat = format;
        _bytesPerRow = bytesPerRow;
        _data.assign(_height * _bytesPerRow, 0);
        ++_allocations;
    }
    // Converted aside first, so a frame that cannot be read leaves the
    // buffer as it was.
    void* target = pixels->pixels(0);
    if (target && _bytesPerRow >= _width * 4 &&
        _frames.Convert(frame, _data.data(), std::size_t(_bytesPerRow), big))
        std::memcpy(target, _data.data(), _data.size());
    pixels->unlock();
}
