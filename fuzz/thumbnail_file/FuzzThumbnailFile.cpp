// A thumbnail file beside a template, as the library's item list reads it:
// only a PNG within the size limits gives a picture, and never a larger one.

#include "GUI/Templates/QV_RightListCtrl.h"

#include "fuzz/widget_support/FuzzWidgets.h"

#include <QBuffer>
#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > std::size_t(QV_RightListCtrl::kThumbnailFileLimit) + 16)
        return 0;
    CvnFuzz::EnsureWidgetApplication();
    const std::string path = CvnFuzz::Scratch() + "/walk.qvx.qvthumb";
    CvnFuzz::WriteFile(path, data, size);
    const QPixmap picture = QV_RightListCtrl::LoadThumbnailFile(QString::fromStdString(path));
    if (!picture.isNull() && (picture.width() > 1024 || picture.height() > 1024))
        CvnFuzz::Fail("a thumbnail larger than the limit was read");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    CvnFuzz::EnsureWidgetApplication();
    const std::string base(folder);
    QImage image(80, 80, QImage::Format_ARGB32);
    image.fill(QColor(20, 170, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", -1);
    CvnFuzz::WriteFile(base + "/thumbnail.png", bytes.constData(), std::size_t(bytes.size()));
    // A header claiming 60,000 x 60,000 over a small body.
    QByteArray huge = bytes.left(33);
    huge[16] = 0; huge[17] = 0; huge[18] = char(0xEA); huge[19] = 0x60;
    huge[20] = 0; huge[21] = 0; huge[22] = char(0xEA); huge[23] = 0x60;
    CvnFuzz::WriteFile(base + "/huge_header.png", huge.constData(), std::size_t(huge.size()));
    return 0;
}
