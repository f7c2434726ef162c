// Encoded image bytes decoded by the bitmap file system, as stored bitmaps
// and image files reach it: the header is read first and checked against
// the largest bitmap allowed, and only then are the pixels decoded. The
// first input byte picks the format (bits 0-1) and the 24-bit depth (bit 7);
// the rest is the encoded image.

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_ErrorLog.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <QBuffer>
#include <QImage>

#include <cstring>
#include <memory>
#include <string>

namespace {
const char* const kFormats[] = {"png", "jpg", "tga", "bmp"};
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
    if (bitmap && format == "png") {
        // PNGs libpng reads straight into the map must come out as Qt's
        // reader gives them (an empty format: Qt decides from the content).
        const std::unique_ptr<BM_Bitmap> general(system.LoadBitmapFromHandle(
            reinterpret_cast<const char*>(data + 1), size - 1, "", UT_String("fuzz"), depth, false));
        CDatabaseManager::GetErrorLog()->Clear();
        if (!general || general->GetPixelFormat() != bitmap->GetPixelFormat()
            || general->GetBufferSize() != bitmap->GetBufferSize())
            CvnFuzz::Fail("a PNG decoded otherwise than Qt's reader decodes it");
        BM_Bitmap::BufferRef one, two;
        bitmap->GetPixelBuffer().GetRef(one, false);
        general->GetPixelBuffer().GetRef(two, false);
        if (std::memcmp(bitmap->GetBaseAddr(), general->GetBaseAddr(), bitmap->GetBufferSize()) != 0)
            CvnFuzz::Fail("a PNG's pixels differ from Qt's reader's");
    }
    if (bitmap && depth == 24 && !dynamic_cast<BM_PixelMap<BM_PixelRgb24>*>(bitmap.get()))
        CvnFuzz::Fail("depth 24 was asked and another came back");
    return 0;
}
