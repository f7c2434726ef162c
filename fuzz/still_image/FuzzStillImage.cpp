// Stills imported from outside: the file's header is probed by the Qt
// picture plug-in of its extension, the size checked against the largest
// bitmap allowed, then the picture decoded and made a bitmap. The first
// input byte picks the extension (and bit 7 the 24-bit depth); the rest is
// the file.

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <QBuffer>
#include <QImage>

#include <iterator>
#include <memory>
#include <string>

namespace {

const char* const kExtensions[] = {"png", "jpg", "bmp", "gif", "ppm", "pgm", "pbm", "xpm", "xbm",
                                   "tif", "webp", "ico", "svg", "tga", "wbmp", "icns", "mng"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    CvnFuzz::EnsureWidgetApplication();
    static MMX_BitmapSystemQT system;
    const char* extension = kExtensions[(data[0] & 0x7F) % std::size(kExtensions)];
    const unsigned depth = data[0] & 0x80 ? 24 : 0;
    const std::string path = CvnFuzz::Scratch() + "/still." + extension;
    CvnFuzz::WriteFile(path, data + 1, size - 1);
    const std::unique_ptr<BM_Bitmap> bitmap(system.Load(PL_FileSpec(UT_String::FromUTF8(path)), depth, false));
    // A refusal for size leaves its message; the next input starts afresh.
    CDatabaseManager::GetErrorLog()->Clear();
    if (bitmap && (bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0))
        CvnFuzz::Fail("an empty bitmap was made of a still");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    CvnFuzz::EnsureWidgetApplication();
    const std::string dir = folder;
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 128));
    image.setPixel(1, 1, qRgba(200, 100, 0, 255));
    for (std::size_t i = 0; i < std::size(kExtensions); ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, kExtensions[i]))
            continue;
        CvnFuzz::WriteFile(dir + "/" + kExtensions[i], std::string(1, char(i)) + bytes.toStdString());
    }
    CvnFuzz::WriteFile(dir + "/svg", std::string(1, char(12)) +
                                         "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='3'>"
                                         "<rect width='2' height='2' fill='red'/></svg>");
    return 0;
}
