#pragma once

// Still-image codecs over plain buffers: Qt's image readers and writers
// (with the image-format plug-ins), our own reader of uncompressed and
// run-length TGA files, which keeps the alpha of 32-bit pixels even when
// the file's descriptor declares no alpha bits, and libpng straight into the
// caller's memory for the common PNGs. Formats are named by their lower-case
// file extension without the dot.

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

struct PLMV_ImageHeader
{
    int width = 0;
    int height = 0;
    // 32 when the image carries alpha (or its file says 32 bits per pixel),
    // else 24.
    int bitsPerPixel = 24;
};

// Memory for decoded rows: `channels` bytes a pixel (3: R, G, B; 4: R, G,
// B, A), each row `rowBytes` after the one before.
struct PLMV_PixelTarget
{
    unsigned char* base = nullptr;
    std::size_t rowBytes = 0;
    int channels = 0;
};

enum class PLMV_DirectDecode {
    Decoded,
    // `prepare` refused the header.
    Refused,
    // Not a PNG this path reads, or the bytes failed to decode: nothing is
    // reported, the caller reads the picture the general way.
    Unhandled,
};

// One readable format as the platform describes it.
struct PLMV_Importer
{
    QString description;
    QString mimeType;
    QStringList extensions;
};

namespace PLMV_Stills {

bool CanRead(const QByteArray& format);
bool CanWrite(const QByteArray& format);
// The formats Qt can write, as extensions.
QList<QByteArray> WritableFormats();
// Every readable format with its description and extensions.
std::vector<PLMV_Importer> Importers();

// Reads only what precedes the pixels; false when the bytes are no image of
// the format (an empty format lets the content decide).
bool ReadHeader(const QByteArray& bytes, const QByteArray& format, PLMV_ImageHeader& header);
// ReadHeader on a file (any random-access device) without reading it whole,
// through Qt's readers: only what precedes the pixels is read, and the device
// is left at its start. False for a sequential device.
bool ProbeHeader(QIODevice& device, const QByteArray& format, PLMV_ImageHeader& header);
// How many pictures the file holds (the frames of an animated GIF, the
// pages of a TIFF); 1 for a single picture or a reader that cannot tell, 0
// for no picture.
int PictureCount(const QString& path);
// A null image when the bytes cannot be decoded.
QImage Decode(const QByteArray& bytes, const QByteArray& format);
// ReadHeader, then Decode when `accept` agrees to the header, with one reader
// for both (making a reader asks the plug-ins, which costs more than reading a
// small picture). A null image when there is no header (its width stays 0),
// `accept` refuses, or the pixels cannot be decoded.
QImage DecodeAccepted(const QByteArray& bytes, const QByteArray& format, PLMV_ImageHeader& header,
                      const std::function<bool(const PLMV_ImageHeader&)>& accept);
// A non-interlaced PNG of 8-bit RGB or RGBA samples without a transparency
// chunk, decoded by libpng straight into the caller's rows with the samples
// Qt's reader gives (making a Qt reader asks every image plug-in, and its
// picture would be one more copy). `prepare` sees the header (32 bits for
// RGBA) and either refuses it (false) or gives the memory: 3 channels for an
// RGB file, 4 for either kind (an RGB file's alpha is 255); leaving `base`
// null hands the picture back. After a failure the rows hold garbage.
PLMV_DirectDecode DecodePngInto(const QByteArray& bytes, PLMV_ImageHeader& header,
                                const std::function<bool(const PLMV_ImageHeader&, PLMV_PixelTarget&)>& prepare);
// False when no writer has the format or writing fails. The quality (0 to
// 100) counts for lossy formats.
bool Encode(const QImage& image, const QByteArray& format, QByteArray& out, int quality = 100);
// The picture as an uncompressed 32-bit TGA file (top-left first, eight
// alpha bits), its rows as they lie in memory: for pictures the program
// reads back soon itself (DecodeTga), where speed counts more than size.
// False when the file cannot be written whole.
bool WriteQuickTga(const QImage& image, const QString& path);

// Our TGA reader on its own: true-colour images (types 2 and 10) of 24 or 32
// bits per pixel, either origin. The header is checked against the bytes
// before any pixel is decoded.
bool ReadTgaHeader(const QByteArray& bytes, PLMV_ImageHeader& header);
QImage DecodeTga(const QByteArray& bytes);

} // namespace PLMV_Stills
