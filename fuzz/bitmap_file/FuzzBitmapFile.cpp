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
    if (bitmap && depth == 24 && !dynamic_cast<BM_PixelMap<BM_PixelRgb24>*>(bitmap.get()))
        CvnFuzz::Fail("depth 24 was asked and another came back");
    return 0;
}
