// Encoded image bytes decoded by the bitmap file system, as stored bitmaps
// and image files reach it: the header is read first and checked against
// the largest bitmap allowed, and only then are the pixels decoded. The
// first input byte picks the format (bits 0-1) and the 24-bit depth (bit 7);
// the rest is the encoded image.

#include "Platform/Movies/PLMV_Stills.h"
#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_ErrorLog.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <memory>
#include <vector>
#include <string>

namespace {
const char* const kFormats[] = {"png", "jpg", "tga", "bmp"};

// The PNGs libpng reads straight into the caller's rows must come out as
// Qt's PNG reader gives them (an RGB file at 4 channels with alpha 255).
void CheckDirectPng(const std::uint8_t* data, std::size_t size, bool threeChannels)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    std::vector<unsigned char> pixels;
    int channels = 0;
    PLMV_ImageHeader header;
    const PLMV_DirectDecode result =
        PLMV_Stills::DecodePngInto(bytes, header, [&](const PLMV_ImageHeader& read, PLMV_PixelTarget& target) {
            if (std::int64_t(read.width) * read.height > (std::int64_t(1) << 22))
                return false;
            channels = threeChannels && read.bitsPerPixel == 24 ? 3 : 4;
            pixels.resize(std::size_t(read.width) * std::size_t(read.height) * std::size_t(channels));
            target.base = pixels.data();
            target.rowBytes = std::size_t(read.width) * std::size_t(channels);
            target.channels = channels;
            return true;
        });
    if (result != PLMV_DirectDecode::Decoded)
        return;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QImage decoded = reader.read();
    if (decoded.isNull() || decoded.width() != header.width || decoded.height() != header.height)
        CvnFuzz::Fail("a PNG the direct reader decodes is not Qt's picture");
    const QImage same = decoded.convertToFormat(channels == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    const std::size_t rowBytes = std::size_t(header.width) * std::size_t(channels);
    for (int y = 0; y < header.height; ++y)
        if (std::memcmp(same.constScanLine(y), pixels.data() + std::size_t(y) * rowBytes, rowBytes) != 0)
            CvnFuzz::Fail("a PNG's pixels differ from Qt's reader's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    CvnFuzz::EnsureWidgetApplication();
    static MMX_BitmapSystemQT system;
    const std::string format = kFormats[data[0] & 3];
    const unsigned depth = data[0] & 0x80 ? 24 : 0;
    const std::unique_ptr<BM_Bitmap> bitmap(system.LoadBitmapFromHandle(
        reinterpret_cast<const char*>(data + 1), size - 1, format, UT_String("fuzz." + format), depth, false));
    CDatabaseManager::GetErrorLog()->Clear();
    if (bitmap && (bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0))
        CvnFuzz::Fail("an empty bitmap was decoded");
    if (format == "png")
        CheckDirectPng(data + 1, size - 1, depth == 24);
    if (bitmap && depth == 24 && !dynamic_cast<BM_PixelMap<BM_PixelRgb24>*>(bitmap.get()))
        CvnFuzz::Fail("depth 24 was asked and another came back");
    return 0;
}
