/*
 * Reads, probes and writes still pictures, mostly through Qt's image plug-ins, with its own code
 * for true-colour TGA and a direct libpng path for plain 8-bit PNGs. The functions that take a
 * picture's bytes and a format first check that a PNG's chunks fit in the data, then try the TGA
 * code if the format is "tga", and then turn to QImageReader. DecodeAccepted shows the header to
 * the caller before any pixels are decoded, so a picture can be turned down cheaply. DecodePngInto
 * writes straight into memory the caller supplies and reports what it leaves to another decoder.
 * The functions share no state; each works on its arguments alone.
 */
#include "Platform/Movies/PLMV_Stills.h"

#include <QBuffer>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QSysInfo>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kTgaHeaderSize = 18;
constexpr char kTga[] = "tga";

// What ParseTga learns from the header; pixelsAt is the offset of the first pixel or packet byte.
struct TgaLayout
{
    int width = 0, height = 0, bytesPerPixel = 0;
    bool rle = false, topDown = false, rightToLeft = false;
    qsizetype pixelsAt = 0;
};

// TGA stores its numbers low byte first: the bytes 0x80 0x07 give 0x0780 = 1920. The caller makes
// sure that at + 1 is inside the bytes.
unsigned LE16(const QByteArray& bytes, int at)
{
    return unsigned(std::uint8_t(bytes[at])) | unsigned(std::uint8_t(bytes[at + 1])) << 8;
}

// Accepts just types 2 (uncompressed) and 10 (run-length) at 24 or 32 bits. Other TGA kinds return
// false, which lets Decode and ReadHeader fall back to Qt's reader.
bool ParseTga(const QByteArray& bytes, TgaLayout& layout)
{
    if (bytes.size() < kTgaHeaderSize)
        return false;
    const int idLength = std::uint8_t(bytes[0]);
    const int colourMapType = std::uint8_t(bytes[1]);
    const int imageType = std::uint8_t(bytes[2]);
    const int bitsPerPixel = std::uint8_t(bytes[16]);
    const int descriptor = std::uint8_t(bytes[17]);
    if ((imageType != 2 && imageType != 10) || colourMapType > 1 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    // A true-colour image may still carry a colour map, which is skipped.
    const qsizetype mapBytes = colourMapType ? qsizetype(LE16(bytes, 5)) * ((std::uint8_t(bytes[7]) + 7) / 8) : 0;
    layout.width = int(LE16(bytes, 12));
    layout.height = int(LE16(bytes, 14));
    layout.bytesPerPixel = bitsPerPixel / 8;
    layout.rle = imageType == 10;
    layout.topDown = (descriptor & 0x20) != 0;
    layout.rightToLeft = (descriptor & 0x10) != 0;
    layout.pixelsAt = kTgaHeaderSize + idLength + mapBytes;
    // With pixelsAt held to the size, the count of available bytes below cannot be negative.
    if (layout.width == 0 || layout.height == 0 || layout.pixelsAt > bytes.size())
        return false;
    // The pixels must fit in the bytes: whole for an uncompressed image, at
    // 128 pixels per run packet for a compressed one.
    const qint64 pixels = qint64(layout.width) * layout.height;
    const qint64 available = bytes.size() - layout.pixelsAt;
    // Keeps a tiny file from asking for a huge image: 1000 x 1000 compressed pixels need at least
    // 7813 bytes. For an uncompressed image this is also what lets DecodeTga copy rows without
    // checking bounds again.
    return layout.rle ? pixels <= available * 128 : pixels * layout.bytesPerPixel <= available;
}

// The file's order is blue, green, red and then alpha; 24-bit pixels become opaque.
QRgb TgaPixel(const char* p, int bytesPerPixel)
{
    const int alpha = bytesPerPixel == 4 ? std::uint8_t(p[3]) : 255;
    return qRgba(std::uint8_t(p[2]), std::uint8_t(p[1]), std::uint8_t(p[0]), alpha);
}

// The buffer belongs to the caller and must outlive the QImageReader that gets the returned
// pointer, so declare it before the reader.
QBuffer* OpenBuffer(const QByteArray& bytes, QBuffer& buffer)
{
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return &buffer;
}

bool IsTga(const QByteArray& format)
{
    return format == kTga;
}

} // namespace

bool PLMV_Stills::ReadTgaHeader(const QByteArray& bytes, PLMV_ImageHeader& header)
{
    TgaLayout layout;
    if (!ParseTga(bytes, layout))
        return false;
    header.width = layout.width;
    header.height = layout.height;
    header.bitsPerPixel = layout.bytesPerPixel * 8;
    return true;
}

// Gives a null image when the header is refused, the image cannot be allocated or the packets end
// too early, so a partly filled picture is not returned.
QImage PLMV_Stills::DecodeTga(const QByteArray& bytes)
{
    TgaLayout layout;
    if (!ParseTga(bytes, layout))
        return QImage();
    QImage image(layout.width, layout.height, QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    const char* in = bytes.constData() + layout.pixelsAt;
    const char* const end = bytes.constData() + bytes.size();
    const int n = layout.bytesPerPixel;
    const qint64 total = qint64(layout.width) * layout.height;
    qint64 done = 0;
    // The place of the next pixel, kept as it moves rather than divided out
    // of the count for every pixel.
    int row = 0;
    int column = 0;
    QRgb* line = nullptr;
    // Puts pixels in file order and turns that into a place in the image. In a bottom-up file 100
    // rows high, file row 0 lands in image row 99; right to left with width 4, column 0 lands in
    // column 3. The row pointer is fetched anew at column 0, so packets may run over the end of a
    // row.
    auto put = [&](QRgb pixel) {
        if (column == 0)
            line = reinterpret_cast<QRgb*>(image.scanLine(layout.topDown ? row : layout.height - 1 - row));
        line[layout.rightToLeft ? layout.width - 1 - column : column] = pixel;
        ++done;
        if (++column == layout.width) {
            column = 0;
            ++row;
        }
    };
    if (!layout.rle) {
        const qsizetype rowBytes = qsizetype(layout.width) * n;
        for (int row = 0; row < layout.height; ++row, in += rowBytes) {
            auto* to = reinterpret_cast<QRgb*>(image.scanLine(layout.topDown ? row : layout.height - 1 - row));
            // The plain copy holds only on little-endian machines and for rows stored left to
            // right; other cases go pixel by pixel.
            if (n == 4 && !layout.rightToLeft && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
                // B, G, R, A bytes are an ARGB32 word in memory.
                std::memcpy(to, in, std::size_t(rowBytes));
                continue;
            }
            for (int column = 0; column < layout.width; ++column)
                to[layout.rightToLeft ? layout.width - 1 - column : column] = TgaPixel(in + column * n, n);
        }
        return image;
    }
    while (done < total) {
        if (in >= end)
            return QImage();
        const int packet = std::uint8_t(*in++);
        // The low seven bits hold the count less one, so 0x83 is a run of 4 pixels and 0x03 is 4
        // separate pixels. A last packet that claims too many is cut to the pixels still missing,
        // which keeps put inside the image.
        const qint64 count = std::min<qint64>((packet & 0x7F) + 1, total - done);
        if (packet & 0x80) {
            if (end - in < n)
                return QImage();
            // A run stores its pixel once, however many pixels it covers.
            const QRgb pixel = TgaPixel(in, n);
            in += n;
            for (qint64 i = 0; i < count; ++i)
                put(pixel);
        } else {
            if (end - in < count * n)
                return QImage();
            for (qint64 i = 0; i < count; ++i, in += n)
                put(TgaPixel(in, n));
        }
    }
    return image;
}

bool PLMV_Stills::CanRead(const QByteArray& format)
{
    return IsTga(format) || QImageReader::supportedImageFormats().contains(format);
}

bool PLMV_Stills::CanWrite(const QByteArray& format)
{
    // The formats the library writes itself are answered without the list,
    // which loads every picture plug-in to ask it (start-up asks for png).
    static const char* const kBuiltIn[] = {"bmp", "pbm", "pgm", "png", "ppm", "xbm", "xpm"};
    for (const char* name : kBuiltIn)
        if (format == name)
            return true;
    return QImageWriter::supportedImageFormats().contains(format);
}

QList<QByteArray> PLMV_Stills::WritableFormats()
{
    return QImageWriter::supportedImageFormats();
}

// Makes one importer for each MIME type that Qt reads and the MIME database knows with a suffix.
// TGA is added by hand when none of them covers it, since DecodeTga works without a plug-in.
std::vector<PLMV_Importer> PLMV_Stills::Importers()
{
    std::vector<PLMV_Importer> importers;
    const QMimeDatabase mimes;
    bool tga = false;
    for (const QByteArray& name : QImageReader::supportedMimeTypes()) {
        const QMimeType mime = mimes.mimeTypeForName(QString::fromLatin1(name));
        if (!mime.isValid() || mime.suffixes().isEmpty())
            continue;
        tga = tga || mime.suffixes().contains(QLatin1String(kTga));
        importers.push_back({mime.comment(), mime.name(), mime.suffixes()});
    }
    if (!tga)
        importers.push_back({QStringLiteral("TGA image"), QStringLiteral("image/x-tga"), {QLatin1String(kTga)}});
    return importers;
}

namespace {

// A picture is decoded the way its file says it is to be seen (a JPEG's
// EXIF orientation, a TIFF's): the sides of a picture stored turned are
// exchanged.
void Upright(QImageReader& reader)
{
    reader.setAutoTransform(true);
}

// Fills the header without decoding the pixels, and leaves it unchanged on failure. The depth is
// reduced to 32 with alpha and 24 without, so a greyscale picture also reports 24.
bool HeaderOf(QImageReader& reader, PLMV_ImageHeader& header)
{
    Upright(reader);
    QSize size = reader.size();
    if (!size.isValid())
        return false;
    // size() gives the sides as stored, even with the automatic transform on. The 270-degree turn
    // contains the Rotate90 bit too, so both quarter turns are caught: 4000 x 3000 becomes 3000 x
    // 4000.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    header.width = size.width();
    header.height = size.height();
    const QImage::Format pixels = reader.imageFormat();
    const bool alpha =
        pixels != QImage::Format_Invalid && QImage::toPixelFormat(pixels).alphaUsage() == QPixelFormat::UsesAlpha;
    header.bitsPerPixel = alpha ? 32 : 24;
    return true;
}

// libpng reports errors by a long jump, so the steps that may fail run in
// functions without C++ objects of their own.
struct PngRead
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
};

// libpng requires that an error handler does not return. The jump lands in whichever of
// PngReadInfo and PngReadRows is running, and that function then returns false.
void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp)
{}

void PngReadBytes(png_structp png, png_bytep to, png_size_t count)
{
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    // Since at never passes size, the subtraction cannot wrap around. png_error does not come
    // back, so the copy is reached only when all the bytes are there.
    if (read->size - read->at < count)
        png_error(png, "Read Error");
    std::memcpy(to, read->data + read->at, count);
    read->at += count;
}

bool PngReadInfo(PngRead& read)
{
    // Each function that can fail sets its own jump target, because a jump into a function that
    // has already returned is undefined.
    if (setjmp(png_jmpbuf(read.png)))
        return false;
    png_set_read_fn(read.png, &read, PngReadBytes);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // Lets zlib use its largest window whatever the stream declares, so files that state too small
    // a window can still be read. It has to be set before reading starts.
    png_set_option(read.png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    png_read_info(read.png, read.info);
    return true;
}

bool PngReadRows(PngRead& read, png_bytepp rows, bool filler)
{
    if (setjmp(png_jmpbuf(read.png)))
        return false;
    // Gives RGB pixels an opaque fourth byte: 10 20 30 becomes 10 20 30 255.
    if (filler)
        png_set_filler(read.png, 0xFF, PNG_FILLER_AFTER);
    png_read_image(read.png, rows);
    // A file cut after its pixels fails as it does in Qt's reader.
    png_read_end(read.png, nullptr);
    return true;
}

} // namespace

PLMV_DirectDecode
PLMV_Stills::DecodePngInto(const QByteArray& bytes, PLMV_ImageHeader& header,
                           const std::function<bool(const PLMV_ImageHeader&, PLMV_PixelTarget&)>& prepare)
{
    header = PLMV_ImageHeader();
    constexpr std::size_t kSignature = 8;
    if (std::size_t(bytes.size()) < kSignature
        || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, kSignature) != 0)
        return PLMV_DirectDecode::Unhandled;
    PngRead read;
    read.data = reinterpret_cast<const unsigned char*>(bytes.constData());
    read.size = std::size_t(bytes.size());
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!read.png)
        return PLMV_DirectDecode::Unhandled;
    read.info = png_create_info_struct(read.png);
    if (!read.info || !PngReadInfo(read))
        return PLMV_DirectDecode::Unhandled;
    const int depth = png_get_bit_depth(read.png, read.info);
    const int colour = png_get_color_type(read.png, read.info);
    const bool alpha = colour == PNG_COLOR_TYPE_RGB_ALPHA;
    // Takes only 8-bit RGB or RGBA, not interlaced and without a tRNS chunk, so no conversion is
    // needed beyond the filler byte. Palettes, greyscale and 16-bit pictures are Unhandled before
    // prepare is called.
    if (depth != 8 || (colour != PNG_COLOR_TYPE_RGB && !alpha)
        || png_get_interlace_type(read.png, read.info) != PNG_INTERLACE_NONE
        || png_get_valid(read.png, read.info, PNG_INFO_tRNS))
        return PLMV_DirectDecode::Unhandled;
    header.width = int(png_get_image_width(read.png, read.info));
    header.height = int(png_get_image_height(read.png, read.info));
    header.bitsPerPixel = alpha ? 32 : 24;
    if (header.width <= 0 || header.height <= 0)
        return PLMV_DirectDecode::Unhandled;
    PLMV_PixelTarget target;
    if (!prepare(header, target))
        return PLMV_DirectDecode::Refused;
    // A three-channel target has no place for alpha, while a four-channel one can take RGB with
    // the filler.
    if (!target.base || (target.channels != 3 && target.channels != 4) || (alpha && target.channels != 4))
        return PLMV_DirectDecode::Unhandled;
    std::vector<png_bytep> rows(std::size_t(header.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = target.base + y * target.rowBytes;
    const bool filler = !alpha && target.channels == 4;
    return PngReadRows(read, rows.data(), filler) ? PLMV_DirectDecode::Decoded : PLMV_DirectDecode::Unhandled;
}

namespace {
// Qt's PNG reader lets libpng allocate a chunk at the length its header
// claims, so a few hundred damaged bytes can ask for gigabytes. A chunk
// cannot be longer than what is left of the file: such a file is refused
// before Qt sees it (Qt would refuse it too, after the allocation).
// `read(at, n, out)` gives n bytes at offset at of a file of `size` bytes;
// only the signature and each chunk's length and type are read. A header
// alone is read up to the first image data.
template <typename Read>
bool PngChunksFitIn(std::size_t size, bool headerOnly, Read read)
{
    constexpr std::size_t kSignature = 8;
    unsigned char head[8];
    if (size < kSignature || !read(0, kSignature, head) || png_sig_cmp(head, 0, kSignature) != 0)
        return true; // not a PNG: not this check's business
    std::size_t at = kSignature;
    while (size - at >= 8) {
        if (!read(at, 8, head))
            return false;
        const std::size_t length = (std::size_t(head[0]) << 24) | (std::size_t(head[1]) << 16)
                                   | (std::size_t(head[2]) << 8) | std::size_t(head[3]);
        // In a file of 100 bytes with the chunk at 8, length may be at most 80, as 4 of the
        // remaining 84 bytes go to the checksum. The first comparison must come first, or the
        // subtraction in the second could wrap around.
        if (length > size - at - 8 || size - at - 8 - length < 4)
            return false;
        // The length has been checked by now, so the first image chunk must fit too, even when
        // only the header is wanted.
        if (std::memcmp(head + 4, "IEND", 4) == 0 || (headerOnly && std::memcmp(head + 4, "IDAT", 4) == 0))
            return true;
        at += 12 + length;
    }
    return true;
}

bool PngChunksFit(const QByteArray& bytes)
{
    return PngChunksFitIn(std::size_t(bytes.size()), false, [&](std::size_t at, std::size_t n, unsigned char* out) {
        // Needs no check of its own: PngChunksFitIn asks only for ranges inside size.
        std::memcpy(out, bytes.constData() + at, n);
        return true;
    });
}

// What precedes the pixels of a file, by seeking from chunk to chunk.
bool PngHeaderChunksFit(QIODevice& device)
{
    const bool fit =
        PngChunksFitIn(std::size_t(device.size()), true, [&](std::size_t at, std::size_t n, unsigned char* out) {
            return device.seek(qint64(at)) && device.read(reinterpret_cast<char*>(out), qint64(n)) == qint64(n);
        });
    // The seek stands first so that the device is rewound even when the chunks do not fit;
    // QImageReader reads from the current position.
    return device.seek(0) && fit;
}
} // namespace

// Reads the header from a device without loading the whole file. The device must be seekable, as
// it is read several times from the start, and it is put back to 0 for the next reader.
bool PLMV_Stills::ProbeHeader(QIODevice& device, const QByteArray& format, PLMV_ImageHeader& header)
{
    header = PLMV_ImageHeader();
    if (device.isSequential() || !device.isReadable() || !PngHeaderChunksFit(device))
        return false;
    QImageReader reader(&device, format);
    const bool read = HeaderOf(reader, header);
    return device.seek(0) && read;
}

bool PLMV_Stills::ReadHeader(const QByteArray& bytes, const QByteArray& format, PLMV_ImageHeader& header)
{
    if (!PngChunksFit(bytes))
        return false;
    if (IsTga(format) && ReadTgaHeader(bytes, header))
        return true;
    QBuffer buffer;
    QImageReader reader(OpenBuffer(bytes, buffer), format);
    return HeaderOf(reader, header);
}

// Counts the pictures in a file, such as the pages of a TIFF: 0 when it cannot be read, otherwise
// at least 1.
int PLMV_Stills::PictureCount(const QString& path)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return 0;
    // Readers that know no count answer 0.
    return std::max(reader.imageCount(), 1);
}

QImage PLMV_Stills::Decode(const QByteArray& bytes, const QByteArray& format)
{
    if (!PngChunksFit(bytes))
        return QImage();
    // A TGA that the own decoder refuses, for instance one with a palette, still gets its chance
    // with Qt's reader below.
    if (IsTga(format)) {
        QImage image = DecodeTga(bytes);
        if (!image.isNull())
            return image;
    }
    QBuffer buffer;
    QImageReader reader(OpenBuffer(bytes, buffer), format);
    Upright(reader);
    return reader.read();
}

// Calls accept at most once, and always before the pixels are decoded. A null image means either a
// refusal or a failure; the header is filled if it could be read.
QImage PLMV_Stills::DecodeAccepted(const QByteArray& bytes, const QByteArray& format, PLMV_ImageHeader& header,
                                   const std::function<bool(const PLMV_ImageHeader&)>& accept)
{
    header = PLMV_ImageHeader();
    if (!PngChunksFit(bytes))
        return QImage();
    const bool tga = IsTga(format) && ReadTgaHeader(bytes, header);
    if (tga) {
        if (!accept(header))
            return QImage();
        QImage image = DecodeTga(bytes);
        if (!image.isNull())
            return image;
    }
    QBuffer buffer;
    QImageReader reader(OpenBuffer(bytes, buffer), format);
    // If the TGA header was already accepted but its pixels failed, Qt's reader tries them without
    // asking accept again.
    if (!tga && !(HeaderOf(reader, header) && accept(header)))
        return QImage();
    Upright(reader);
    return reader.read();
}

bool PLMV_Stills::Encode(const QImage& image, const QByteArray& format, QByteArray& out, int quality)
{
    if (!CanWrite(format))
        return false;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Clamping also turns -1, which QImageWriter takes as its default quality, into 0.
    writer.setQuality(std::clamp(quality, 0, 100));
    return writer.write(image);
}

// Writes an uncompressed 32-bit TGA, which needs no encoder. The header keeps each side in 16
// bits, so a picture over 65535 pixels wide or high is refused.
bool PLMV_Stills::WriteQuickTga(const QImage& image, const QString& path)
{
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    unsigned char header[18] = {};
    header[2] = 2; // uncompressed true colour
    // Low byte first, as LE16 reads it: a width of 1920 is stored as 0x80, 0x07.
    header[12] = static_cast<unsigned char>(argb.width());
    header[13] = static_cast<unsigned char>(argb.width() >> 8);
    header[14] = static_cast<unsigned char>(argb.height());
    header[15] = static_cast<unsigned char>(argb.height() >> 8);
    header[16] = 32;
    header[17] = 0x28; // eight alpha bits, the first row at the top
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool written = file.write(reinterpret_cast<const char*>(header), sizeof header) == qint64(sizeof header);
    const qint64 rowBytes = qint64(argb.width()) * 4;
    // On a little-endian machine ARGB32 words already lie in memory as B, G, R, A, so with no
    // padding between rows all pixels go out in one write. Otherwise the rows are put together
    // byte by byte.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian && argb.bytesPerLine() == rowBytes) {
        written = written && file.write(reinterpret_cast<const char*>(argb.constBits()), rowBytes * argb.height())
                                 == rowBytes * argb.height();
    } else {
        std::vector<char> row(static_cast<std::size_t>(rowBytes));
        for (int y = 0; written && y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x) {
                row[std::size_t(x) * 4] = char(qBlue(line[x]));
                row[std::size_t(x) * 4 + 1] = char(qGreen(line[x]));
                row[std::size_t(x) * 4 + 2] = char(qRed(line[x]));
                row[std::size_t(x) * 4 + 3] = char(qAlpha(line[x]));
            }
            written = file.write(row.data(), rowBytes) == rowBytes;
        }
    }
    // QFile buffers what is written, and closing flushes it, so the error is looked at only
    // afterwards; a full disk may show up just then.
    file.close();
    return written && file.error() == QFileDevice::NoError;
}
