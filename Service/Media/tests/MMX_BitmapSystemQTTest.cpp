/*
 * Drives the installed bitmap system through BM_System with images made in memory, assembled byte
 * by byte or produced by ImageMagick. They go to a temporary file or a stored bitmap, are loaded
 * back, and are compared by pixel format, pixels or logged messages. Tests on the Installed
 * fixture install the system first and then reach it through GetInstance; the filter and companion
 * tests call MMX_BitmapSystemQT directly. SizeLimit replaces the shared preference access for one
 * block, so loads inside that block meet a different limit. Several tests count messages in the
 * shared error log, so a load added to them can change the expected count.
 */
#include "Service/Media/MMX_BitmapSystemQT.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_StoredBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_ErrorLog.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/Bitmap/BitmapTestSupport.h"
#include "TestSupport/CvnOutsideImages.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A preference access whose bitmap size limit the test sets.
class SizeLimit : public UT_PreferenceAccess
{
public:
    // m_limit is declared before m_previous and so is set first: the object already has its limit
    // when Install makes it reachable.
    explicit SizeLimit(long long limit)
        : m_limit(limit)
        , m_previous(UT_PreferenceAccess::Install(this))
    {}
    // Puts back the access that was there before. Nested limits must end in reverse order of
    // creation, which block scope ensures.
    ~SizeLimit() override { UT_PreferenceAccess::Install(m_previous); }
    // Answers with the caller's own fallback, so code that reads an integer preference behaves as
    // if nothing had been stored.
    int LoadUserPref(const UT_String&, const UT_String&, int value) override { return value; }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}
    long long GetMaximumSingleBitmapSize() override { return m_limit; }

private:
    long long m_limit;
    // Not owned: kept only to be installed again, so it must outlive this object.
    UT_PreferenceAccess* m_previous;
};

// The CRC-32 that PNG puts at the end of each chunk, computed bit by bit without a table. It
// starts from all ones and is inverted at the end, so no bytes at all give 0.
std::uint32_t Crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // The cast prevents sign extension: where char is signed, a byte such as 0x89 would
        // otherwise also flip the upper 24 bits.
        crc ^= std::uint8_t(c);
        // The low bit becomes a mask: 0u - 1u is all ones and applies the polynomial, 0u - 0u is
        // zero and leaves a plain shift.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds a PNG chunk: length, type, data, CRC. The length counts the data alone, while the CRC
// covers type and data. Empty data thus gives 12 bytes, and the 13 bytes of an image header give
// 25.
QByteArray Chunk(const char* type, const QByteArray& data)
{
    QByteArray body = QByteArray(type) + data;
    QByteArray chunk(4, 0);
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += body;
    QByteArray crc(4, 0);
    qToBigEndian(Crc32(body), crc.data());
    return chunk + crc;
}

// A PNG whose header announces an RGBA image of the size, with no pixels.
QByteArray PngHeaderOnly(quint32 width, quint32 height)
{
    // Filled with zeros so that the last three bytes, compression, filter and interlace, already
    // hold the values of a plain PNG.
    QByteArray header(13, 0);
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = 6; // RGBA
    // The signature is given its length of 8 explicitly. The result is 8 + 25 + 12 = 45 bytes
    // whatever size is announced, so a huge image costs nothing to describe.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", QByteArray());
}

// A failed ASSERT leaves only this helper, and the calling test goes on. The file is closed, and
// so flushed, on return, before the caller loads it.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every pixel depends on its position, so swapped axes, flipped rows or exchanged channels show up
// in a comparison. qRgba keeps the low 8 bits of each value, so pictures wider than 6 or higher
// than 6 merely repeat colours: x = 7 gives red 280, stored as 24.
QImage Picture(int width, int height, bool alpha)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 40, y * 50, 90, alpha ? 30 + x * 20 : 255));
    return image;
}

class Installed : public ::testing::Test
{
protected:
    void SetUp() override { MMX_BitmapSystemQT::Install(); }
    // Looked up on each call, so the tests go through the instance that is installed at that
    // moment.
    static BM_System* System() { return BM_System::GetInstance(); }
    std::unique_ptr<BM_Bitmap> LoadFile(const QString& path, unsigned depth)
    {
        // Load hands back a raw pointer that the caller owns; wrapping it here frees the bitmap
        // even when an ASSERT leaves the test early. Null means that the load was refused.
        return std::unique_ptr<BM_Bitmap>(System()->Load(PL_FileSpec(UT_String(path)), depth, false));
    }
    // Built anew for each test, as gtest makes a new fixture every time; names such as huge.png
    // are used by more than one test.
    CvnTestTemp temp;
};

} // namespace

TEST_F(Installed, extensions_are_matched_in_any_case_and_without_their_dot)
{
    EXPECT_TRUE(System()->Initialize());
    EXPECT_TRUE(System()->IsFormatSupported(UT_String("png")));
    EXPECT_TRUE(System()->IsFormatSupported(UT_String("PNG")));
    EXPECT_TRUE(System()->IsFormatSupported(UT_String("tga")));
    // The string overload expects a bare extension and does not strip a dot, while the PL_FileSpec
    // overload below takes the extension from a path.
    EXPECT_FALSE(System()->IsFormatSupported(UT_String(".png")));
    EXPECT_FALSE(System()->IsFormatSupported(UT_String("txt")));
    EXPECT_TRUE(System()->IsFormatSupported(PL_FileSpec("/pictures/Scan.JPG")));
    // The flag is the answer wanted for a supported file: with true the predicate selects such
    // files, with false it selects the others. Both forms take a path, not an extension.
    EXPECT_FALSE((BM_SystemSupportedFormatPredicate{true}(UT_String("/notes/read.txt"))));
    EXPECT_TRUE((BM_SystemSupportedFormatPredicate{false}(UT_String("/notes/read.txt"))));
    EXPECT_FALSE((BM_SystemSupportedFormatPredicate{false}(UT_String("/pictures/a.png"))));
    EXPECT_FALSE(System()->IsFormatSupported(UT_String()));
    // Every extension of every importer of the table, in both cases.
    for (const auto& [description, extensions] : System()->Sg_FindGraphicsImporterFormat())
        for (const std::string& extension : extensions) {
            EXPECT_TRUE(System()->IsFormatSupported(UT_String(extension))) << extension;
            EXPECT_TRUE(System()->IsFormatSupported(UT_String(extension).upper())) << extension;
        }
}

TEST_F(Installed, the_importer_table_filter_and_mime_types_come_from_the_readers)
{
    BM_System::FormatTable formats;
    ASSERT_TRUE(System()->GetExtensionAndFilterForImport(formats));
    // The table is searched as a whole, so the test depends neither on the order of the readers
    // nor on the text of their descriptions.
    bool png = false;
    for (const auto& [description, extensions] : formats)
        png = png || extensions.count("png");
    EXPECT_TRUE(png);

    UT_String extension, filter;
    // The overload with strings builds the dialog filter; the pair adds a format that no reader of
    // the table has to know.
    ASSERT_TRUE(System()->GetExtensionAndFilterForImport(extension, filter, {{"Movie frames", "mov"}}));
    EXPECT_EQ(extension, UT_String("bmp"));
    const QString text = filter.ToQString();
    UT_String expected, unused;
    // Rebuilds the filter from the table fetched above. Equality shows that the installed system
    // adds nothing of its own, while the checks below pin the text itself.
    ASSERT_TRUE(MMX_BitmapSystemQT::BuildImportFilter(formats, {{"Movie frames", "mov"}}, unused, expected));
    EXPECT_EQ(filter, expected) << "the filter is the installed table's";
    EXPECT_TRUE(text.startsWith(QStringLiteral("Supported Image Formats ("))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("*.png")));
    EXPECT_TRUE(text.contains(QStringLiteral(" *.mov);;"))) << "the extra format is one of the supported ones";
    EXPECT_TRUE(text.contains(QStringLiteral(";;Movie frames (*.mov);;")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(";;All Files (*)")));

    std::string mime;
    EXPECT_TRUE(System()->GetMimeTypeFromExtension("PNG", mime));
    EXPECT_EQ(mime, "image/png");
    EXPECT_FALSE(System()->GetMimeTypeFromExtension("", mime));
}

// BuildImportFilter works on the tables it is given, so the exact text can be checked without the
// fixture and whatever readers Qt has.
TEST(MMX_BitmapSystemQTFilter, the_import_filter_groups_every_extension_first_and_lists_each_format)
{
    using Extra = std::vector<std::pair<std::string, std::string>>;
    const BM_System::FormatTable two = {{"PNG image", {"png"}}, {"TIFF image", {"tif", "tiff"}}};
    // Each row gives the reader table, the extra formats, the expected return value and the
    // expected filter. Two details are easy to lose: reader extensions are each followed by a
    // blank, which stays before the bracket when no extra follows, and pnt appears in neither
    // group although its table entry lists it.
    const struct
    {
        const char* name;
        BM_System::FormatTable formats;
        Extra extra;
        bool answered;
        const char* filter;
    } rows[] = {
        {"no format at all", {}, {}, false, "kept"},
        {"readers only: a blank ends the first group",
         two,
         {},
         true,
         "Supported Image Formats (*.png *.tif *.tiff );;PNG image (*.png);;TIFF image (*.tif *.tiff);;All Files (*)"},
        {"the old picture kind is never offered",
         {{"PICT", {"pct", "pict", "pnt"}}},
         {},
         true,
         "Supported Image Formats (*.pct *.pict );;PICT (*.pct *.pict );;All Files (*)"},
        {"extra formats join the first group",
         {{"PNG image", {"png"}}},
         {{"Movie frames", "mov"}, {"Clip", "avi"}},
         true,
         "Supported Image Formats (*.png *.mov *.avi);;PNG image (*.png);;Movie frames (*.mov);;Clip (*.avi);;"
         "All Files (*)"},
        {"extras without readers",
         {},
         {{"Movie frames", "mov"}},
         true,
         "Supported Image Formats (*.mov);;Movie frames (*.mov);;All Files (*)"},
    };
    for (const auto& row : rows) {
        // Both outputs start with values the function would not produce. With no format at all the
        // filter must stay "kept", yet the extension must become "bmp" even then.
        UT_String extension("tga");
        UT_String filter("kept");
        EXPECT_EQ(MMX_BitmapSystemQT::BuildImportFilter(row.formats, row.extra, extension, filter), row.answered)
            << row.name;
        EXPECT_EQ(filter.utf8(), row.filter) << row.name;
        EXPECT_EQ(extension, UT_String("bmp")) << row.name;
    }
}

TEST_F(Installed, depth_0_takes_the_images_own_depth_and_24_or_other_depths_choose_the_map)
{
    ASSERT_TRUE(Picture(3, 2, true).save(temp.file("alpha.png"), "PNG"));
    ASSERT_TRUE(Picture(3, 2, false).save(temp.file("opaque.png"), "PNG"));
    struct Case
    {
        const char* file;
        unsigned depth;
        std::uint16_t format;
    };
    // Depth 0 follows the image: alpha gives 32 bits, no alpha gives 24. Depth 24 drops alpha even
    // where there is some, and another depth such as 16 gives the 32-bit map.
    for (const Case c :
         {Case{"alpha.png", 0, BM_PixelRgba32::kPixelFormat}, Case{"opaque.png", 0, BM_PixelRgb24::kPixelFormat},
          Case{"alpha.png", 24, BM_PixelRgb24::kPixelFormat}, Case{"opaque.png", 16, BM_PixelRgba32::kPixelFormat},
          Case{"opaque.png", 32, BM_PixelRgba32::kPixelFormat}}) {
        auto bitmap = LoadFile(temp.file(c.file), c.depth);
        ASSERT_NE(bitmap, nullptr) << c.file;
        EXPECT_EQ(bitmap->GetPixelFormat(), c.format) << c.file << " at depth " << c.depth;
        EXPECT_EQ(bitmap->GetWidth(), 3u);
    }
    auto exact = LoadFile(temp.file("alpha.png"), 0);
    QImage back;
    BM_Util::Convert(*exact, back);
    EXPECT_EQ(back, Picture(3, 2, true)) << "32-bit pixels keep their alpha";
    auto flat = LoadFile(temp.file("alpha.png"), 24);
    // The cast relies on depth 24 giving an RGB24 map, which the loop above checks for this same
    // file.
    const auto* rgb = static_cast<const BM_PixelMap<BM_PixelRgb24>*>(flat.get());
    // Pixel (2, 1) has red 2 * 40 = 80 and alpha 30 + 2 * 20 = 70, so over black it becomes 80 *
    // 70 / 255, about 21.96. The tolerance of 1 leaves the rounding open.
    EXPECT_NEAR(rgb->GetPixelAt(2, 1)->r, 80 * 70 / 255.0, 1) << "without alpha: drawn over black";
}

// A palette PNG with clear entries: its format says nothing of alpha, the
// decoded colours do. At depth 0 the map keeps them, and an opaque palette
// stays 24 bits.
TEST_F(Installed, depth_0_keeps_the_alpha_of_a_palette_with_clear_entries)
{
    const QImage clear = Picture(4, 3, true).convertToFormat(QImage::Format_Indexed8);
    // Guards the premise: if the conversion to a palette had lost the alpha, the rest of the test
    // would prove nothing.
    ASSERT_TRUE(clear.hasAlphaChannel());
    ASSERT_TRUE(clear.save(temp.file("clear.png"), "PNG"));
    ASSERT_TRUE(Picture(4, 3, false).convertToFormat(QImage::Format_Indexed8).save(temp.file("solid.png"), "PNG"));
    auto kept = LoadFile(temp.file("clear.png"), 0);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->GetPixelFormat(), BM_PixelRgba32::kPixelFormat);
    QImage back;
    BM_Util::Convert(*kept, back);
    // The expected pixels come from the palette image, not from Picture, so a loss in the
    // reduction to a palette is not blamed on the loader.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), clear.convertToFormat(QImage::Format_ARGB32));
    auto solid = LoadFile(temp.file("solid.png"), 0);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->GetPixelFormat(), BM_PixelRgb24::kPixelFormat);
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    {
        // At 24 bits the image takes 4 * 3 * 3 = 36 bytes and would pass; at 32 bits it takes 48,
        // which reaches the limit. A check made before the alpha is noticed would let it through.
        SizeLimit limit(4 * 3 * 4); // room for 24 bits, not for 32
        EXPECT_EQ(LoadFile(temp.file("clear.png"), 0), nullptr) << "the limit counts the alpha kept";
    }
    // Exactly one message: the two loads that succeeded above must not have logged anything.
    ASSERT_EQ(log->GetMessageList().size(), 1u) << "the refusal is said";
    EXPECT_NE(log->GetMessageList()[0].ToQString().indexOf(QStringLiteral("clear.png")), -1);
}

// The common PNGs are read by libpng into the map itself, the others by Qt;
// either way the map is what Qt's reader gives (a stored bitmap without a
// format is decoded by Qt from its content).
TEST_F(Installed, every_kind_of_png_gives_the_map_qts_reader_gives)
{
    // Uses EXPECT rather than ASSERT because the lambda returns a value, and gtest's ASSERT needs
    // a function returning void.
    const auto encoded = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "PNG"));
        return bytes;
    };
    QImage profiled = Picture(6, 4, true);
    // Only tags the image; the pixel values stay as they are. The profile travels in the PNG, so
    // both ways of reading must treat it alike.
    profiled.setColorSpace(QColorSpace::SRgbLinear);
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // Each entry varies one property of the file. A row of 5 RGB pixels has 15 bytes, not a
    // multiple of four, so a mistake in row padding shows. Chopping 12 bytes removes just the
    // empty end chunk and leaves the pixel data whole.
    const std::vector<Case> cases = {
        {"rgb, rows padded", encoded(Picture(5, 3, false))},
        {"rgba", encoded(Picture(7, 5, true))},
        {"rgba with a colour profile", encoded(profiled)},
        {"grey", encoded(Picture(5, 3, false).convertToFormat(QImage::Format_Grayscale8))},
        {"palette", encoded(Picture(5, 3, true).convertToFormat(QImage::Format_Indexed8))},
        {"16 bits", encoded(Picture(5, 3, true).convertToFormat(QImage::Format_RGBA64))},
        {"cut after the pixels", encoded(Picture(5, 3, false)).chopped(12)},
    };
    for (const Case& c : cases)
        for (const unsigned depth : {0u, 24u, 32u}) {
            BM_StoredBitmap png("png", 0);
            BM_StoredBitmap content("", 0);
            // Both stored bitmaps get identical bytes and differ only in their format name, so a
            // difference in the result comes from the way of reading.
            for (BM_StoredBitmap* stored : {&png, &content}) {
                stored->Allocate(std::uint32_t(c.bytes.size()));
                std::memcpy(stored->GetBuffer(), c.bytes.constData(), std::size_t(c.bytes.size()));
            }
            std::unique_ptr<BM_Bitmap> direct(System()->Load(png, depth));
            std::unique_ptr<BM_Bitmap> general(System()->Load(content, depth));
            // Refusing together counts as agreement. When one way alone gives a bitmap the test
            // stops here, before a null pointer is used.
            ASSERT_EQ(direct == nullptr, general == nullptr) << c.name << " at depth " << depth;
            if (!direct)
                continue;
            EXPECT_EQ(direct->GetPixelFormat(), general->GetPixelFormat()) << c.name << " at depth " << depth;
            // The row length is compared as well as the pixels, since equal pixels could hide a
            // different padding. The cast to a reference throws if a map is not an uncompressed
            // bitmap.
            EXPECT_EQ(dynamic_cast<BM_UncompressedBitmap&>(*direct).GetRowBytes(),
                      dynamic_cast<BM_UncompressedBitmap&>(*general).GetRowBytes())
                << c.name << " at depth " << depth;
            EXPECT_EQ(AreaOf(*direct), AreaOf(*general)) << c.name << " at depth " << depth;
        }
}

TEST_F(Installed, images_at_or_above_the_size_limit_are_not_decoded)
{
    ASSERT_TRUE(Picture(5, 5, true).save(temp.file("Big-1.png"), "PNG"));
    ASSERT_TRUE(Picture(4, 5, true).save(temp.file("small.png"), "PNG"));
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    {
        // Reaching the limit is enough to be refused. The 4 x 5 image takes 80 bytes and passes,
        // and the size counted depends on the depth asked for: 5 x 5 x 3 is 75.
        SizeLimit limit(100); // 5 x 5 x 4 bytes reaches it
        EXPECT_EQ(LoadFile(temp.file("Big-1.png"), 0), nullptr);
        EXPECT_NE(LoadFile(temp.file("small.png"), 0), nullptr);
        EXPECT_NE(LoadFile(temp.file("Big-1.png"), 24), nullptr) << "75 bytes at depth 24";
    }
    // The whole list is compared, so the two loads that pass must stay silent. The message names
    // the file without its folder and keeps the case of its name.
    EXPECT_EQ(log->GetMessageList(),
              std::vector<UT_String>{UT_String(
                  "Maximum file size limit reached.\nBig-1.png is too big and cannot be imported.\n[E1186]")});
}

// 65536 x 16384 x 4 is 2^32, which wraps to 0 in 32 bits.
TEST_F(Installed, the_size_limit_is_computed_in_64_bits_from_the_header)
{
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    // 70000 x 70000 x 4 is 19,600,000,000, far beyond 32 bits. Neither file has pixels, so the
    // refusal with a size message has to come from the header.
    WriteFile(temp.file("huge.png"), PngHeaderOnly(70000, 70000));
    WriteFile(temp.file("wraps.png"), PngHeaderOnly(65536, 16384));
    EXPECT_EQ(LoadFile(temp.file("huge.png"), 0), nullptr);
    EXPECT_EQ(LoadFile(temp.file("wraps.png"), 0), nullptr);
    // Messages are kept in the order of the loads, so the second one belongs to wraps.png.
    ASSERT_EQ(log->GetMessageList().size(), 2u);
    EXPECT_NE(log->GetMessageList()[1].ToQString().indexOf(QStringLiteral("wraps.png")), -1);
}

TEST_F(Installed, bitmaps_round_trip_through_files_and_stored_bitmaps)
{
    BM_PixelMap<BM_PixelRgba32> map;
    BM_Util::Convert(Picture(4, 3, true), map);
    // Both formats keep 8 bits per channel and alpha without loss, so the pixels can be compared
    // exactly; a lossy format would not fit in this loop.
    for (const char* extension : {"png", "tga"}) {
        const QString path = temp.file(QStringLiteral("round.") + extension);
        ASSERT_TRUE(System()->Save(PL_FileSpec(UT_String(path)), map, extension, 0)) << extension;
        auto back = LoadFile(path, 0);
        ASSERT_NE(back, nullptr) << extension;
        EXPECT_EQ(AreaOf(*back), AreaOf(map)) << extension;

        // The format name given here selects the writer in Store and the reader in Load; no file
        // name takes part.
        BM_StoredBitmap stored(extension, 0);
        ASSERT_TRUE(System()->Store(map, 80, stored));
        std::unique_ptr<BM_Bitmap> decoded(System()->Load(stored, 0));
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(AreaOf(*decoded), AreaOf(map)) << extension;
    }
    BM_StoredBitmap unknown("xyz", 0);
    // A format without a writer and a folder that does not exist are both reported by the return
    // value.
    EXPECT_FALSE(System()->Store(map, 80, unknown));
    EXPECT_FALSE(System()->Save(PL_FileSpec(UT_String(temp.file("no/folder/x.png"))), map, "png", 0));
}

// What the cache writes it must read back: a TGA file decoded and written
// again is the same file, byte for byte.
TEST_F(Installed, a_tga_file_read_and_written_again_is_the_same_file)
{
    BM_PixelMap<BM_PixelRgba32> map;
    BM_Util::Convert(Picture(5, 3, true), map);
    const QString first = temp.file("first.tga"), second = temp.file("second.tga");
    ASSERT_TRUE(System()->Save(PL_FileSpec(UT_String(first)), map, "tga", 0));
    // The second save takes the loaded map, not the original one, so an error in either direction
    // changes the bytes of the second file.
    auto back = LoadFile(first, 0);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(System()->Save(PL_FileSpec(UT_String(second)), *back, "tga", 0));
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    // 18 bytes of TGA header and 60 of pixels make 78: the pixels are uncompressed at 32 bits and
    // nothing follows them.
    EXPECT_EQ(bytes.size(), 18 + 5 * 3 * 4);
    EXPECT_EQ(b.readAll(), bytes);
}

// A small header before gigabytes of (sparse) bytes: refused from the file's
// size, before any of it is read; a file that is no image at all is refused
// from its first bytes.
TEST_F(Installed, a_file_is_checked_to_be_an_image_of_a_size_the_limit_allows_before_it_is_read)
{
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    // Writes the start and then extends the file to 3 GiB, which takes little disk space where the
    // file system supports holes. The cast comes before the shift because 3 << 30 does not fit in
    // a 32-bit int.
    const auto sparse = [&](const char* name, const QByteArray& start) {
        QFile file(temp.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(start);
        ASSERT_TRUE(file.resize(qint64(3) << 30));
    };
    sparse("padded.png", PngHeaderOnly(4, 4));
    sparse("zeros.png", QByteArray(16, '\0'));
    EXPECT_EQ(LoadFile(temp.file("padded.png"), 0), nullptr);
    EXPECT_EQ(LoadFile(temp.file("zeros.png"), 0), nullptr);
    // One message for two refusals: padded.png is an image and too big, while zeros.png has no
    // image signature and is turned away without a word about size.
    ASSERT_EQ(log->GetMessageList().size(), 1u);
    EXPECT_NE(log->GetMessageList()[0].ToQString().indexOf(QStringLiteral("padded.png is too big")), -1);

    // Under the limit the same small image loads.
    ASSERT_TRUE(Picture(4, 4, true).save(temp.file("plain.png"), "PNG"));
    EXPECT_NE(LoadFile(temp.file("plain.png"), 0), nullptr);
}

TEST_F(Installed, a_huge_header_over_a_small_body_and_truncated_files_give_no_bitmap)
{
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    // Starts from an empty log, so that the count below belongs to this one load.
    log->Clear();
    QByteArray huge = PngHeaderOnly(60000, 60000);
    // The header-only PNG has 45 bytes, so 979 bytes of filler bring the file to 1024. The
    // announced size, not the file's own, must decide.
    huge += QByteArray(1024 - huge.size(), '\x11');
    WriteFile(temp.file("huge.png"), huge);
    EXPECT_EQ(LoadFile(temp.file("huge.png"), 0), nullptr);
    ASSERT_EQ(log->GetMessageList().size(), 1u);
    EXPECT_TRUE(log->GetMessageList()[0].ToQString().endsWith(QLatin1String("[E1186]")));
    // Emptied again so that the check at the end sees messages of the truncated files alone.
    log->Clear();

    const QImage picture = Picture(40, 30, true);
    for (const char* format : {"png", "jpg", "tga"}) {
        const QString whole = temp.file(QStringLiteral("whole.%1").arg(format));
        ASSERT_NE(System(), nullptr);
        ASSERT_TRUE(picture.save(whole, format)) << format;
        QFile file(whole);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString cut = temp.file(QStringLiteral("cut.%1").arg(format));
        // A third of the file keeps the beginning but loses image data, so a decoder that returns
        // what it has so far would be caught by the null check.
        WriteFile(cut, bytes.left(bytes.size() / 3));
        EXPECT_EQ(LoadFile(cut, 0), nullptr) << format;
    }
    EXPECT_TRUE(log->GetMessageList().empty()) << "a damaged file is not a size refusal";
}

namespace {
// The peak of the process's address space, in kB: memory set aside counts
// even when it is never touched.
long PeakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Reads until an empty line comes back, since files under /proc report a size of zero; a blank
    // line would still hold its line break. From "VmPeak:   1234 kB" the text after the seventh
    // character is trimmed and cut at the blank, which gives 1234.
    for (QByteArray line; !(line = status.readLine()).isEmpty();)
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').front().toLong();
    // The value -1 also stands for a system without this file. The caller asks for a peak above 0,
    // so a missing measurement fails instead of passing as no growth.
    return -1;
}
} // namespace

// A file over a megabyte has its header probed before it is read whole; a
// chunk there claiming more than the file holds must not have the probe set
// its length aside (up to four gigabytes for a few damaged bytes).
TEST_F(Installed, a_large_png_whose_chunk_claims_more_than_the_file_is_refused_without_setting_it_aside)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    const QString intact = temp.file("noise.png");
    QProcess convert;
    // Noise hardly compresses, so 800 x 600 x 3 = 1,440,000 bytes of pixels keep the file above
    // the megabyte asserted below. The red rectangle includes both corners, 10 x 5 pixels, and
    // gives a known colour at a known place.
    convert.start("convert", {"-size", "800x600", "xc:", "+noise", "Random", "-fill", "red", "-draw",
                              "rectangle 0,0 9,4", "PNG24:" + intact});
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0);
    QFile file(intact);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 1 << 20) << "large enough to be probed";

    std::unique_ptr<BM_Bitmap> loaded = LoadFile(intact, 32);
    ASSERT_NE(loaded, nullptr);
    QImage ours;
    BM_Util::Convert(*loaded, ours);
    // ImageMagick serves as an independent reader: the intact file must load correctly, or a
    // refusal of the damaged one would say nothing about the inserted chunk.
    const QImage world = CvnOutside::ReadWithImageMagick(intact);
    ASSERT_EQ(ours.size(), QSize(800, 600));
    EXPECT_LT(CvnOutside::MeanDifference(ours.convertToFormat(QImage::Format_RGBA8888), world), 1.0);
    EXPECT_EQ(ours.pixel(9, 0), qRgb(255, 0, 0)) << "the red band at the top left";
    EXPECT_NE(ours.pixel(790, 590), qRgb(255, 0, 0));

    // A text chunk claiming half a gigabyte, right after the header chunk.
    constexpr int kAfterHeader = 8 + 25;
    const QString damaged = temp.file("damaged.png");
    // The chunk goes in after the 8-byte signature and the 25-byte header chunk. Its length bytes
    // 20 00 00 00 claim 536,870,912 bytes, and the array's explicit size keeps the zeros among
    // them. Setting that aside would raise the peak by about 512 MB, so the limit of 256 MB below
    // tells the two behaviours apart. The child process exits with 0 only if the load was also
    // refused.
    WriteFile(damaged,
              bytes.left(kAfterHeader) + QByteArray("\x20\0\0\0tEXtdate:modify", 18) + bytes.mid(kAfterHeader));
    // In a process of its own, so that its peak is the load's.
    EXPECT_EXIT(
        {
            const long before = PeakKilobytes();
            const bool refused = LoadFile(damaged, 32) == nullptr;
            const long grown = PeakKilobytes() - before;
            std::fprintf(stderr, "refused %d, grown by %ld kB\n", int(refused), grown);
            std::exit(refused && before > 0 && grown < 256 * 1024 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

// A reader that answers with the arguments it was handed.
class EchoReader : public BM_CompanionProjectReader
{
public:
    // The reader's answers are built from width, height or scale, so an argument dropped or
    // exchanged on the way through the system changes the result.
    bool LoadForHWPI(const PL_FileSpec&, std::vector<BM_Bitmap*>&, std::vector<HWPI_DrawingInfo>& infos, int width,
                     int height, float scale) override
    {
        infos.push_back({std::uint32_t(width), std::uint32_t(height), std::uint32_t(scale)});
        return true;
    }
    int GetTextForHWPI(const PL_FileSpec&, std::vector<HWPI_TextInfo>&, int width, int) override { return width; }
    int GetBkgImagesForHWPI(const PL_FileSpec&, std::vector<HWPI_BkgImageInfo>&, int, int height) override
    {
        return height;
    }
    // The sum shows that both numbers arrive: 11 and 12 give 23, which neither alone would.
    int GetTextAndBkgImagesForHWPI(const PL_FileSpec&, std::vector<HWPI_TextInfo>&, std::vector<HWPI_BkgImageInfo>&,
                                   int width, int height) override
    {
        return width + height;
    }
    // True for one width only, so a fixed answer from the system could not be mistaken for the
    // reader's.
    bool LoadForWDK(const PL_FileSpec&, std::vector<BM_Bitmap*>&, int width, int, float) override
    {
        return width == 7;
    }
    int GetBkgImagesForWDK(const PL_FileSpec&, std::vector<WDK_BkgImageInfo>&) override { return 9; }
};

TEST(MMX_BitmapSystemQTCompanion, the_six_project_operations_answer_nothing_until_a_reader_is_installed)
{
    MMX_BitmapSystemQT system;
    const PL_FileSpec file("/nowhere/project.hwpi");
    std::vector<BM_Bitmap*> bitmaps;
    std::vector<HWPI_DrawingInfo> infos;
    std::vector<HWPI_TextInfo> texts;
    std::vector<HWPI_BkgImageInfo> images;
    std::vector<WDK_BkgImageInfo> wImages;
    // Without a reader the operations answer false or 0, even for a project file that does not
    // exist.
    EXPECT_FALSE(system.LoadForHWPI(file, bitmaps, infos, 640, 480, 2.0f));
    EXPECT_EQ(system.GetTextAndBkgImagesForHWPI(file, texts, images, 640, 480), 0);
    EXPECT_EQ(system.GetBkgImagesForWDK(file, wImages), 0);
    {
        EchoReader reader;
        BM_CompanionProjectReader::Install(&reader);
        EXPECT_TRUE(system.LoadForHWPI(file, bitmaps, infos, 640, 480, 2.0f));
        ASSERT_EQ(infos.size(), 1u);
        // The width was put in the first field and the scale in the third, so 640 and 2 show that
        // both came through in their places.
        EXPECT_EQ(infos[0].position, 640u);
        EXPECT_EQ(infos[0].modifCount, 2u);
        EXPECT_EQ(system.GetTextForHWPI(file, texts, 11, 12), 11);
        EXPECT_EQ(system.GetBkgImagesForHWPI(file, images, 11, 12), 12);
        EXPECT_EQ(system.GetTextAndBkgImagesForHWPI(file, texts, images, 11, 12), 23);
        EXPECT_TRUE(system.LoadForWDK(file, bitmaps, 7, 1, 1.0f));
        EXPECT_EQ(system.GetBkgImagesForWDK(file, wImages), 9);
    }
    // A reader that goes away uninstalls itself.
    EXPECT_EQ(system.GetBkgImagesForWDK(file, wImages), 0);
}

} // namespace
