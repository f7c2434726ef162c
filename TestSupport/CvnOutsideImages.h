#pragma once

// Pictures read back by a program of the outside world, so that what the
// program wrote is checked by a decoder that is not its own: ImageMagick
// for stills. And how far two pictures are apart.

#include <QImage>
#include <QString>

namespace CvnOutside {

// Whether ImageMagick's identify and convert can be run.
bool HasImageMagick();
// The file as ImageMagick decodes it, as RGBA; null when it cannot. The
// format it names the file by ("JPEG", "PNG") goes to `format`.
QImage ReadWithImageMagick(const QString& path, QString* format = nullptr);
// The same turned the way the file says it is meant to be seen: its rows
// as they lie in the file otherwise (ImageMagick leaves a TGA stored
// bottom row first as stored).
QImage ReadUprightWithImageMagick(const QString& path);
// The mean absolute difference of the colour channels over the whole
// picture, from 0 to 255; 255 when the sizes differ.
double MeanDifference(const QImage& a, const QImage& b);

} // namespace CvnOutside
