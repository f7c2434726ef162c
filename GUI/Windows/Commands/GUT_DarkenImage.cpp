/*
 * Darkens an image by shifting whole 32-bit pixels, converting other formats to ARGB32 before the
 * loop and back after it.
 */
#include "GUI/Windows/Commands/GUT_DarkenImage.h"

#include <QImage>

void GUT_DarkenImage(QImage& image)
{
    if (image.width() == 0 || image.height() == 0)
        return;
    const QImage::Format format = image.format();
    const bool direct = format == QImage::Format_ARGB32 || format == QImage::Format_RGB32
                        || format == QImage::Format_ARGB32_Premultiplied;
    if (!direct)
        image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The shift pushes each channel's lowest bit into the channel below, and the mask drops
        // it: 0xFF804020 becomes 0xFF402010.
        for (int x = 0; x < image.width(); ++x)
            line[x] = (line[x] & 0xFF000000u) | ((line[x] >> 1) & 0x007F7F7Fu);
    }
    if (!direct)
        image = image.convertToFormat(format);
}
