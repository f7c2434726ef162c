/*
 * Feeds still pictures to the readers and checks sizes, pixels and refusals. The TGA tests spell
 * out their files byte by byte; the PNG and JPEG ones encode a picture with PLMV_Stills itself or
 * with outside tools, and skip when those tools are missing. Where ImageMagick is used, its own
 * reading of the picture is the reference. The decode of a damaged PNG is also run in a child
 * process, which passes only if the decode is refused and its peak memory grows by less than 256 *
 * 1024 units of ru_maxrss (KiB on Linux).
 */
#include "Platform/Movies/PLMV_Stills.h"
#include "TestSupport/CvnOutsideImages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdlib>
#include <vector>

TEST(PLMV_Stills, the_tga_reader_keeps_32_bit_alpha_and_reads_either_origin)
{
    // A 2 x 2 image, 32 bits, descriptor 0 (no alpha declared, bottom row first).
    QByteArray bottomUp("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\2\0\x20\0", 18);
    // Pixels are stored blue, green, red, alpha, so 1 2 3 4 becomes qRgba(3, 2, 1, 4). The length
    // is given because the constructor would otherwise stop at the first zero byte, which matters
    // for the headers.
    bottomUp += QByteArray("\1\2\3\4\5\6\7\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10", 16);
    const QImage image = PLMV_Stills::DecodeTga(bottomUp);
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 1), qRgba(3, 2, 1, 4)) << "the first row in the file is the bottom one";
    // The last four bytes, 13 14 15 16, are the right pixel of the second stored row, which is the
    // top one. Their alpha of 16 is kept although the descriptor declares none.
    EXPECT_EQ(image.pixel(1, 0), qRgba(15, 14, 13, 16));

    // Descriptor 0x20 puts the top row first, and 0x18 is 24 bits a pixel. With no alpha stored,
    // the pixels come out opaque.
    QByteArray topDown("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\2\0\x18\x20", 18);
    topDown += QByteArray("\1\2\3\4\5\6", 6);
    const QImage rgb = PLMV_Stills::DecodeTga(topDown);
    ASSERT_EQ(rgb.size(), QSize(1, 2));
    EXPECT_EQ(rgb.pixel(0, 0), qRgba(3, 2, 1, 255));

    // Type 0x0A is run-length coded true colour. In the packet byte 0x82 the top bit marks a run
    // and the low seven bits hold its length less one: 2 + 1 = 3 pixels, the whole 3 x 1 image,
    // from the single stored pixel 9 8 7.
    QByteArray rle("\0\0\x0A\0\0\0\0\0\0\0\0\0\3\0\1\0\x18\x20", 18);
    rle += QByteArray("\x82\x09\x08\x07", 4);
    const QImage runs = PLMV_Stills::DecodeTga(rle);
    ASSERT_EQ(runs.size(), QSize(3, 1));
    EXPECT_EQ(runs.pixel(2, 0), qRgba(7, 8, 9, 255));
}

TEST(PLMV_Stills, the_tga_reader_refuses_headers_the_bytes_cannot_fill)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // Each header asks for more than its bytes give, except the colour-mapped one, which is
    // refused for its kind. The 2 x 2 image needs 16 pixel bytes and has 15; packet 0x81 announces
    // a run of two but only one of the pixel's three bytes follows; the identification field
    // claims 255 bytes and none are there. The last one would need 65535 x 65535 x 4 bytes, about
    // 17 GB, while its only packet covers 128 pixels.
    const std::vector<Case> cases = {
        {"shorter than a header", QByteArray("\0\0\2\0\0", 5)},
        {"pixels missing", QByteArray("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\2\0\x20\0", 18) + QByteArray(15, 'x')},
        {"a colour-mapped image", QByteArray("\0\1\1\0\0\0\0\0\0\0\0\0\1\0\1\0\x08\0", 18) + QByteArray(4, 'x')},
        {"a run packet without its pixel", QByteArray("\0\0\x0A\0\0\0\0\0\0\0\0\0\2\0\1\0\x18\0\x81\1", 20)},
        {"an identification field past the end", QByteArray("\xFF\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x18\0", 18)},
        {"a huge image in a few run packets",
         QByteArray("\0\0\x0A\0\0\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF\x20\0", 18) + QByteArray("\xFF\1\2\3\4", 5)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(PLMV_Stills::DecodeTga(c.bytes).isNull()) << c.name;
    PLMV_ImageHeader header;
    // This takes the last entry of the table, so the huge image has to stay at the end.
    EXPECT_FALSE(PLMV_Stills::ReadTgaHeader(cases.back().bytes, header)) << "refused on the header alone";
}

TEST(PLMV_Stills, headers_are_read_before_any_pixel)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(1, 2, 3, 4));
    QByteArray png;
    ASSERT_TRUE(PLMV_Stills::Encode(image, "png", png));
    PLMV_ImageHeader header;
    ASSERT_TRUE(PLMV_Stills::ReadHeader(png, "png", header));
    EXPECT_EQ(header.width, 3);
    EXPECT_EQ(header.height, 2);
    EXPECT_EQ(header.bitsPerPixel, 32);
    // From here on the array named png holds JPEG bytes. JPEG has no alpha, hence 24 bits below in
    // place of 32.
    ASSERT_TRUE(PLMV_Stills::Encode(image.convertToFormat(QImage::Format_RGB32), "jpg", png));
    ASSERT_TRUE(PLMV_Stills::ReadHeader(png, "jpg", header));
    EXPECT_EQ(header.bitsPerPixel, 24);
    EXPECT_FALSE(PLMV_Stills::ReadHeader(QByteArray("not an image"), "png", header));
    // Qt's own plug-ins write no TGA; the KDE image plug-ins, when installed, do.
    EXPECT_EQ(PLMV_Stills::Encode(image, "tga", png), QImageWriter::supportedImageFormats().contains("tga"));
    // Reading TGA is expected whether or not a plug-in can write it.
    EXPECT_TRUE(PLMV_Stills::CanRead("tga"));
}

TEST(PLMV_Stills, a_decode_asks_about_the_header_before_it_reads_any_pixel)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(1, 2, 3, 4));
    QByteArray png;
    ASSERT_TRUE(PLMV_Stills::Encode(image, "png", png));
    // An 18-byte header and one 24-bit pixel, 21 bytes in all.
    const QByteArray tga("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x18\x20"
                         "\1\2\3",
                         21);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QByteArray format;
        bool accept;
        // A null QImage reports its size as 0 x 0, so that size stands for "nothing decoded".
        QSize decoded;
        // The header is filled in even when the caller then refuses the picture. 0 marks the case
        // whose header cannot be read.
        int headerWidth;
    };
    const std::vector<Case> cases = {
        {"png accepted", png, "png", true, QSize(3, 2), 3},
        {"png refused", png, "png", false, QSize(0, 0), 3},
        {"tga accepted", tga, "tga", true, QSize(1, 1), 1},
        {"tga refused", tga, "tga", false, QSize(0, 0), 1},
        {"no image", QByteArray("not an image"), "png", true, QSize(0, 0), 0},
    };
    for (const Case& c : cases) {
        PLMV_ImageHeader header;
        int asked = 0;
        // The callback counts its calls, which shows that the question is put once for a readable
        // header and not at all without one.
        const QImage decoded = PLMV_Stills::DecodeAccepted(c.bytes, c.format, header, [&](const PLMV_ImageHeader&) {
            ++asked;
            return c.accept;
        });
        EXPECT_EQ(decoded.size(), c.decoded) << c.name;
        EXPECT_EQ(header.width, c.headerWidth) << c.name;
        EXPECT_EQ(asked, c.headerWidth ? 1 : 0) << c.name;
    }
}

namespace {
// The bytes of a PNG with a chunk put in before its IEND.
QByteArray WithChunkBeforeEnd(const QByteArray& png, const QByteArray& chunk)
{
    // A PNG chunk starts with a four-byte length ahead of its type, so the chunk begins four bytes
    // before the letters IEND. Without IEND the search gives -1 and end is -5; a value below 8
    // would lie inside the PNG signature, and the result is then empty.
    const int end = png.lastIndexOf("IEND") - 4;
    return end < 8 ? QByteArray() : png.left(end) + chunk + png.mid(end);
}
} // namespace

// A chunk whose header claims more bytes than the file holds (a damaged or
// hostile file) is refused before Qt's reader would set aside that much.
TEST(PLMV_Stills, a_png_chunk_longer_than_the_file_is_refused_without_setting_its_length_aside)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("corner.png");
    // 16 bits a channel: a kind libpng's direct path leaves to Qt.
    QProcess convert;
    convert.start("convert", {"-size", "6x4", "xc:blue", "-fill", "red", "-draw", "point 0,0", "-depth", "16",
                              "PNG48:" + path});
    // The exit code means something only once the process has finished, so the wait comes first.
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray intact = file.readAll();

    const QImage world = CvnOutside::ReadWithImageMagick(path);
    const QImage decoded = PLMV_Stills::Decode(intact, "png");
    ASSERT_FALSE(decoded.isNull()) << "an intact file still decodes";
    // Both pictures are brought to the same 8-bit layout before comparing; the limit leaves room
    // for rounding from 16 bits.
    EXPECT_LT(CvnOutside::MeanDifference(decoded.convertToFormat(QImage::Format_RGBA8888), world), 1.0);
    EXPECT_EQ(decoded.pixel(0, 0), qRgb(255, 0, 0)) << "the red corner at the top left";

    // A text chunk claiming about 2 GB, then a few bytes.
    const QByteArray damaged =
        WithChunkBeforeEnd(intact, QByteArray("\x7E\0\0\0tEXtdate:modify", 18));
    // An empty array would be refused as well, and the checks below would then pass without having
    // met the damaged chunk.
    ASSERT_FALSE(damaged.isEmpty());
    PLMV_ImageHeader header;
    EXPECT_TRUE(PLMV_Stills::Decode(damaged, "png").isNull());
    EXPECT_FALSE(PLMV_Stills::ReadHeader(damaged, "png", header));
    // The callback accepts whatever it is shown, so the refusal has to come from the reader.
    EXPECT_TRUE(PLMV_Stills::DecodeAccepted(damaged, "png", header, [](const PLMV_ImageHeader&) { return true; })
                    .isNull());
    // In a process of its own, so that its peak memory is the decode's.
    EXPECT_EXIT(
        {
            struct rusage before = {};
            getrusage(RUSAGE_SELF, &before);
            const bool refused = PLMV_Stills::Decode(damaged, "png").isNull();
            struct rusage after = {};
            getrusage(RUSAGE_SELF, &after);
            std::exit(refused && after.ru_maxrss - before.ru_maxrss < 256 * 1024 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A photograph stored a quarter turn to the left with EXIF Orientation 6
// (exiftool's), as phones store them: its header and its pixels come the
// way ImageMagick's -auto-orient shows it, for every reading path.
TEST(PLMV_Stills, a_jpegs_exif_orientation_turns_its_header_and_its_pixels_upright)
{
    if (!CvnOutside::HasImageMagick() || QStandardPaths::findExecutable("exiftool").isEmpty())
        GTEST_SKIP() << "ImageMagick and exiftool are needed (tools/setup.sh deps installs them)";
    QTemporaryDir dir;
    const QString photo = dir.filePath("photo.jpg");
    const QString upright = dir.filePath("upright.png");
    // Gives false when the tool cannot be started, takes longer than a minute or ends with an
    // error code.
    const auto run = [](const QString& tool, const QStringList& arguments) {
        QProcess process;
        process.start(tool, arguments);
        return process.waitForFinished(60000) && process.exitCode() == 0;
    };
    // 60 x 40 upright: red at the top left, blue at the bottom right.
    ASSERT_TRUE(run("convert", {"-size", "60x40", "xc:white", "-fill", "#ff0000", "-draw", "rectangle 0,0 14,9",
                                "-fill", "#0000ff", "-draw", "rectangle 45,30 59,39", "-rotate", "-90", "-quality",
                                "95", photo}));
    // This changes only the tag: the pixels stay stored as 40 x 60. With -n the 6 is taken as the
    // raw tag value, which asks for a quarter turn to the right on display.
    ASSERT_TRUE(run("exiftool", {"-q", "-overwrite_original", "-n", "-Orientation=6", photo}));
    ASSERT_TRUE(run("convert", {photo, "-auto-orient", upright}));
    const QImage world = CvnOutside::ReadWithImageMagick(upright);
    // Proves the fixture first: ImageMagick has seen the tag and turned the picture back.
    ASSERT_EQ(world.size(), QSize(60, 40));

    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    PLMV_ImageHeader header;
    // The stored size is 40 x 60, so a header that ignored the tag would have the two numbers
    // swapped.
    ASSERT_TRUE(PLMV_Stills::ReadHeader(bytes, "jpeg", header));
    EXPECT_EQ(header.width, 60);
    EXPECT_EQ(header.height, 40);
    // readAll left the file at its end, so it is put back to the start for the probe.
    file.seek(0);
    PLMV_ImageHeader probed;
    ASSERT_TRUE(PLMV_Stills::ProbeHeader(file, "jpeg", probed));
    EXPECT_EQ(probed.width, 60);
    EXPECT_EQ(probed.height, 40);
    PLMV_ImageHeader accepted;
    // The second path accepts only a width of 60. If the callback were shown the stored width of
    // 40, the picture would come back null and fail the size check.
    const QImage pictures[] = {
        PLMV_Stills::Decode(bytes, "jpeg"),
        PLMV_Stills::DecodeAccepted(bytes, "jpeg", accepted, [](const PLMV_ImageHeader& h) { return h.width == 60; }),
    };
    for (const QImage& picture : pictures) {
        ASSERT_EQ(picture.size(), QSize(60, 40));
        EXPECT_LT(CvnOutside::MeanDifference(picture.convertToFormat(QImage::Format_RGBA8888), world), 3.0);
        // The size alone cannot tell a right turn from a left one, since both give 60 x 40. A turn
        // the wrong way would bring the blue corner to (3, 3), where red would then be near 0.
        EXPECT_GT(qRed(picture.pixel(3, 3)), 200) << "red at the top left";
        EXPECT_GT(qBlue(picture.pixel(55, 35)), 200) << "blue at the bottom right";
    }
}
