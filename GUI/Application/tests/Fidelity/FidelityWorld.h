#pragma once

// The world outside the program, as the fidelity stories meet it: files made
// at test time by independent tools, and those tools' own decodes of them to
// compare the program's pictures with.

#include <QImage>
#include <QString>
#include <QStringList>

namespace fidelity {

// Whether the tool is on the path.
bool Have(const QString& tool);
// Runs the tool to its end; true when it exits 0. Its standard output goes
// to `out` when given; what it says on error goes to the test's log.
bool RunTool(const QString& tool, const QStringList& arguments, QByteArray* out = nullptr, int timeoutMs = 120000);

// ImageMagick's decode of the picture (the first frame or layer `index` of
// it), as straight 8-bit RGBA; null when it cannot decode it.
QImage MagickDecode(const QString& path, int index = -1);

// The asymmetric test picture of ImageMagick: white, a red square at the top
// left (a quarter of each side), a blue bar at the right, "Ab" in black at
// the bottom. Written to `path` in the format its extension names.
bool MakeAsymmetricPicture(const QString& path, int width = 160, int height = 120);

// The mean difference per channel (0 to 255) of two pictures of one size,
// both over white; 255 when their sizes differ or either is null.
double MeanDifference(const QImage& a, const QImage& b);
// The picture over white, opaque.
QImage OverWhite(const QImage& picture);
// The box of the pixels near the colour, in the picture's own rows (top
// first); empty when none is.
QRect BoxOf(const QImage& picture, QRgb colour, int tolerance = 60);

} // namespace fidelity
