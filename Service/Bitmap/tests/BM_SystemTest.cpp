/*
 * Exercises the byte buffer of BM_StoredBitmap, the answers BM_System gives while no
 * implementation is installed, and the TGA files it writes. Tests with small maps compare the file
 * byte by byte: an 18-byte header, then the rows from the bottom up, 4 bytes a pixel in blue,
 * green, red, alpha order. The large-picture test takes the in-memory encoders as its reference,
 * and the scratch writer is checked through ImageMagick. A hook set on PLF_Durable outlasts the
 * call that set it, so the tests that install one clear it again.
 */
#include "TestSupport/Bitmap/BitmapTestSupport.h"

#include "Platform/Files/PLF_Durable.h"

#include "Service/Bitmap/BM_StoredBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnOutsideImages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

Bytes FileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison with expected bytes fails
    // instead of the test stopping.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return Bytes(all.begin(), all.end());
}

// What has to precede the pixels of a picture 2 wide and 1 high. The size is part of the header,
// so these bytes suit no other size.
const Bytes kHeader2x1 = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0};

} // namespace

TEST(BM_StoredBitmap, keeps_its_bytes_and_never_copies_past_them)
{
    BM_StoredBitmap none(nullptr, 0);
    EXPECT_EQ(none.GetExtension(), "");
    none.Allocate(0);
    EXPECT_EQ(none.GetBuffer(), nullptr);
    EXPECT_EQ(none.GetBufferSize(), 0u);

    BM_StoredBitmap stored("png", 0x504E4720);
    EXPECT_EQ(stored.GetExtension(), "png");
    EXPECT_EQ(stored.GetType(), 0x504E4720u);
    stored.Allocate(100);
    const char* block = stored.GetBuffer();
    stored.Truncate(10);
    EXPECT_EQ(stored.GetBufferSize(), 10u);
    EXPECT_EQ(stored.GetBuffer(), block) << "the allocation stays";
    // 101 is one more than the allocation. The limit is the 100 bytes allocated and not the 10
    // that Truncate left, so a copy of 100 still fits.
    const std::string bytes(101, 'x');
    EXPECT_FALSE(stored.CopyBuffer(bytes.data(), 101)) << "more than was allocated";
    EXPECT_TRUE(stored.CopyBuffer(bytes.data(), 100));
    stored.SetBuffer(new char[3]{'a', 'b', 'c'}, 3); // frees the 100 bytes
    EXPECT_EQ(std::string(stored.GetBuffer(), stored.GetBufferSize()), "abc");
    stored.Destroy();
    EXPECT_EQ(stored.GetBuffer(), nullptr);
    EXPECT_EQ(stored.GetBufferSize(), 0u);
}

TEST(BM_System, the_base_before_any_installation_can_do_nothing)
{
    // The checks below hold while m_impl is null. GetInstance then still returns an object to
    // call, whose loads give null and whose saves give false.
    ASSERT_EQ(BM_System::m_impl, nullptr);
    BM_System* system = BM_System::GetInstance();
    BM_PixelMap<BM_PixelBgra32> map(2, 2);
    BM_StoredBitmap stored("png", 0);
    EXPECT_FALSE(system->Initialize());
    EXPECT_EQ(system->Load(PL_FileSpec("/tmp/a.png"), 0, false), nullptr);
    EXPECT_EQ(system->Load(stored, 0), nullptr);
    EXPECT_FALSE(system->Save(PL_FileSpec("/tmp/a.png"), map, "png", 0));
    EXPECT_FALSE(system->Store(map, 80, stored));
    for (const char* extension : {"png", "PNG", "tga", ""})
        EXPECT_FALSE(system->IsFormatSupported(UT_String(extension))) << extension;
    EXPECT_TRUE(system->Sg_FindGraphicsImporterFormat().empty());
    // The table overload returns true yet empties what it was given, while the overload with two
    // strings returns false; true from the first does not mean that a format was found.
    BM_System::FormatTable formats = {{"x", {"y"}}};
    EXPECT_TRUE(system->GetExtensionAndFilterForImport(formats));
    EXPECT_TRUE(formats.empty());
    EXPECT_TRUE(system->GetExtensionAndFilterForImport(system->Sg_FindGraphicsImporterFormat()));
    UT_String extension, filter;
    EXPECT_FALSE(system->GetExtensionAndFilterForImport(extension, filter));
    // No format is supported at this point, so the predicate holding false accepts the path and
    // the one holding true rejects it.
    EXPECT_TRUE((BM_SystemSupportedFormatPredicate{false}(UT_String("/tmp/a.png"))));
    EXPECT_FALSE((BM_SystemSupportedFormatPredicate{true}(UT_String("/tmp/a.png"))));
    std::string text = "PnG.JPG";
    BM_System::Sg_LowerCase(text);
    EXPECT_EQ(text, "png.jpg");
}

TEST(BM_System, tga_files_are_bottom_row_first_bgra_after_an_18_byte_header)
{
    CvnTestTemp temp;
    BM_PixelMap<BM_PixelRgba32> wide(2, 1);
    wide.SetPixelAt(0u, 0u, BM_PixelRgba32{1, 2, 3, 4});
    wide.SetPixelAt(1u, 0u, BM_PixelRgba32{5, 6, 7, 8});
    ASSERT_TRUE(BM_System::GetInstance()->SaveTGAForPelmar(PL_FileSpec(UT_String(temp.file("w.tga"))), wide));
    Bytes expected = kHeader2x1;
    expected.insert(expected.end(), {3, 2, 1, 4, 7, 6, 5, 8});
    EXPECT_EQ(FileBytes(temp.file("w.tga")), expected);

    BM_PixelMap<BM_PixelBgra32> tall(1, 2);
    tall.SetPixelAt(0u, 0u, BM_PixelBgra32{1, 1, 1, 1});
    tall.SetPixelAt(0u, 1u, BM_PixelBgra32{2, 2, 2, 2});
    ASSERT_TRUE(BM_System::GetInstance()->SaveTGAForPelmar(PL_FileSpec(UT_String(temp.file("t.tga"))), tall));
    const Bytes bytes = FileBytes(temp.file("t.tga"));
    ASSERT_EQ(bytes.size(), 26u);
    EXPECT_EQ(Bytes(bytes.begin() + 18, bytes.end()), (Bytes{2, 2, 2, 2, 1, 1, 1, 1})) << "(0, 1) first";
}

TEST(BM_System, only_writes_inside_a_scratch_scope_skip_the_flushes)
{
    CvnTestTemp temp;
    int flushes = 0;
    // Returning 0 lets a step go on. The hook captures a local by reference, so it has to be
    // cleared before the test ends; a check that returned early in between would skip that.
    PLF_Durable::SetFaultForTesting([&flushes](PLF_Durable::Step step, const std::string&) {
        flushes += step != PLF_Durable::Step::Rename;
        return 0;
    });
    BM_PixelMap<BM_PixelRgba32> pixel(1, 1);
    const PL_FileSpec file(UT_String(temp.file("p.tga")));
    {
        const BM_System::ScratchWrites scratch;
        {
            // Ending the inner scope must not switch the flushes back on while the outer one
            // lives, so the save comes after it.
            const BM_System::ScratchWrites nested;
        }
        EXPECT_TRUE(BM_System::GetInstance()->SaveTGAForPelmar(file, pixel));
        EXPECT_EQ(flushes, 0);
    }
    EXPECT_TRUE(BM_System::GetInstance()->SaveTGAForPelmar(file, pixel));
    EXPECT_EQ(flushes, 2) << "the file and its folder";
    PLF_Durable::SetFaultForTesting({});
    EXPECT_EQ(FileBytes(temp.file("p.tga")).size(), 22u);
}

TEST(BM_System, quantized_tga_writes_each_level_index_as_its_grey)
{
    struct Case
    {
        int levels;
        Bytes greys; // of the indices 0, 1, 2, 3
    };
    // A grey is index * (255 / (levels - 1)), cut to 8 bits. For 3 levels the step is 127, so
    // index 3, outside the range, gives 381 - 256 = 125. Levels 1 and 0 both use a step of 255,
    // where index 2 gives 510 - 256 = 254.
    for (const Case& c : {Case{4, {0, 85, 170, 255}}, Case{3, {0, 127, 254, 125}}, Case{1, {0, 255, 254, 253}},
                          Case{0, {0, 255, 254, 253}}}) {
        CvnTestTemp temp;
        BM_PixelMap<BM_PixelRgba32> indices(4, 1);
        // The index is read from red: the 9s in green and blue must not reach the file, and alpha
        // passes unchanged.
        for (unsigned i = 0; i < 4; ++i)
            indices.SetPixelAt(i, 0u, BM_PixelRgba32{std::uint8_t(i), 9, 9, std::uint8_t(100 + i)});
        const QString path = temp.file("q.tga");
        ASSERT_TRUE(
            BM_System::GetInstance()->SaveQuantizedTGAForPelmar(PL_FileSpec(UT_String(path)), indices, c.levels));
        const Bytes bytes = FileBytes(path);
        ASSERT_EQ(bytes.size(), 18u + 16u);
        for (unsigned i = 0; i < 4; ++i) {
            const Bytes pixel(bytes.begin() + 18 + 4 * i, bytes.begin() + 22 + 4 * i);
            EXPECT_EQ(pixel, (Bytes{c.greys[i], c.greys[i], c.greys[i], std::uint8_t(100 + i)}))
                << "levels " << c.levels << ", index " << i;
        }
    }
}

// The writer once truncated widths over 65535 into the 16-bit header field.
TEST(BM_System, tga_writers_refuse_what_the_format_cannot_hold_and_leave_no_file)
{
    CvnTestTemp temp;
    // 65536 cut to 16 bits would be 0. One row of 8-bit grey keeps the map itself small.
    BM_PixelMap<BM_PixelGray8> wide(65536, 1);
    const QString path = temp.file("wide.tga");
    EXPECT_FALSE(BM_System::GetInstance()->SaveTGAForPelmar(PL_FileSpec(UT_String(path)), wide));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(BM_System::GetInstance()->SaveQuantizedTGAForPelmar(PL_FileSpec(UT_String(path)), wide, 4));
    EXPECT_FALSE(QFile::exists(path));
    BM_PixelMap<BM_PixelRgba64> deep(2, 2);
    EXPECT_FALSE(BM_System::GetInstance()->SaveTGAForPelmar(PL_FileSpec(UT_String(path)), deep));
    EXPECT_FALSE(QFile::exists(path));
    // Grey maps of this size are within what the writer takes, so the missing folder is what makes
    // the save fail; the writer does not create it.
    BM_PixelMap<BM_PixelGray8> small(2, 2);
    EXPECT_FALSE(
        BM_System::GetInstance()->SaveTGAForPelmar(PL_FileSpec(UT_String(temp.file("no/such/folder.tga"))), small));
}

// Large pictures are written a piece of rows at a time; the file must be the
// very bytes of the one-piece encoding, whatever the source's pixel type.
TEST(BM_System, a_tga_taller_than_one_written_piece_has_the_bytes_of_the_whole_encoding)
{
    CvnTestTemp temp;
    constexpr unsigned kWidth = 256, kHeight = 700; // 1 KB rows: three pieces
    BM_PixelMap<BM_PixelRgba32> rgba(kWidth, kHeight);
    BM_PixelMap<BM_PixelBgra32> bgra(kWidth, kHeight);
    BM_PixelMap<BM_PixelGray8> grey(kWidth, kHeight);
    BM_PixelMap<BM_Pixel1> bits(kWidth, kHeight);
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x) {
            const auto v = std::uint8_t(x * 7 + y * 3);
            // Red stays in 0 to 4, so the same map can serve as level indices in the five-level
            // case. The other channels vary with x and y, which makes swapped neighbouring rows
            // show.
            rgba.SetPixelAt(x, y, BM_PixelRgba32{std::uint8_t(v % 5), v, std::uint8_t(y), std::uint8_t(x)});
            bgra.SetPixelAt(x, y, BM_PixelBgra32{v, std::uint8_t(y), std::uint8_t(x), std::uint8_t(v ^ 0x5A)});
            grey.SetPixelAt(x, y, BM_PixelGray8{v});
        }
    struct Case
    {
        const char* name;
        const BM_Bitmap* bitmap;
        int levels; // -1: colours
    };
    for (const Case& c : {Case{"rgba", &rgba, -1}, Case{"bgra", &bgra, -1}, Case{"grey", &grey, -1},
                          Case{"one bit", &bits, -1}, Case{"quantized rgba", &rgba, 5}}) {
        BM_StoredBitmap whole("tga", 0);
        ASSERT_TRUE(c.levels < 0 ? BM_EncodeTGA(*c.bitmap, whole) : BM_EncodeQuantizedTGA(*c.bitmap, c.levels, whole))
            << c.name;
        const QString path = temp.file("big.tga");
        ASSERT_TRUE(c.levels < 0
                        ? BM_System::GetInstance()->SaveTGAForPelmar(PL_FileSpec(UT_String(path)), *c.bitmap)
                        : BM_System::GetInstance()->SaveQuantizedTGAForPelmar(PL_FileSpec(UT_String(path)), *c.bitmap,
                                                                              c.levels))
            << c.name;
        EXPECT_EQ(FileBytes(path), Bytes(whole.GetBuffer(), whole.GetBuffer() + whole.GetBufferSize())) << c.name;
    }
}

TEST(BM_System, a_streamed_tga_that_cannot_be_put_in_place_leaves_the_old_file_whole)
{
    CvnTestTemp temp;
    BM_PixelMap<BM_PixelRgba32> first(2, 1), second(512, 600);
    const QString path = temp.file("keep.tga");
    ASSERT_TRUE(BM_System::GetInstance()->SaveTGAForPelmar(PL_FileSpec(UT_String(path)), first));
    const Bytes before = FileBytes(path);
    // A nonzero return makes the step fail. The fault hits the rename, the step that would put the
    // new file in place, so the old file has to survive and the temporary has to be removed.
    PLF_Durable::SetFaultForTesting(
        [](PLF_Durable::Step step, const std::string&) { return step == PLF_Durable::Step::Rename ? 28 : 0; });
    EXPECT_FALSE(BM_System::GetInstance()->SaveTGAForPelmar(PL_FileSpec(UT_String(path)), second));
    PLF_Durable::SetFaultForTesting({});
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary left beside it";
}

namespace {

// A red square at the top left on blue, a grey ramp down the right edge
// (rows differ, so a flip shows) and, when noisy, every pixel its own.
std::vector<unsigned char> ScratchPicture(unsigned w, unsigned h, std::size_t n, bool noisy)
{
    // Needs w of at least 4 and h of at least 2: w - 4 is unsigned and would wrap, and the ramp
    // divides by h - 1.
    std::vector<unsigned char> rows(std::size_t(w) * h * n);
    unsigned seed = 12345;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            unsigned char* p = rows.data() + (std::size_t(y) * w + x) * n;
            const bool square = x < w / 3 && y < h / 3;
            p[0] = square ? 255 : 0;
            p[1] = x >= w - 4 ? (unsigned char)(y * 255 / (h - 1)) : 0;
            p[2] = square ? 0 : 255;
            if (noisy) {
                seed = seed * 1103515245u + 12345u;
                p[1] = (unsigned char)(seed >> 16);
            }
            // In a noisy picture the alpha ramp gives some neighbours equal alpha, as at x = 0 and
            // 1 for width 301, while green keeps changing. An encoder that compared alpha alone
            // would find runs that are not there.
            if (n == 4)
                p[3] = (unsigned char)(noisy ? x * 255 / (w - 1) : (square ? 128 : 255));
        }
    return rows;
}

} // namespace

// The import's cache files: smaller when runs repeat, raw when they do not,
// and in either form the picture an independent decoder reads.
TEST(BM_System, scratch_tga_files_are_the_picture_imagemagick_reads_packed_or_not)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "ImageMagick is needed (tools/setup.sh installs it)";
    struct Case
    {
        const char* name;
        bool rgba;
        bool noisy;
        int type;
    };
    // The last field is the expected image type in byte 2 of the file: 10 for the packed form, 2
    // for the raw one.
    const Case cases[] = {{"flat_rgb", false, false, 10},
                          {"flat_rgba", true, false, 10},
                          {"noisy_rgb", false, true, 2},
                          {"noisy_rgba_runs_of_alpha_only", true, true, 2}};
    QTemporaryDir folder;
    std::vector<char> scratch;
    const unsigned w = 301, h = 97;
    for (const Case& c : cases) {
        const std::size_t n = c.rgba ? 4 : 3;
        const std::vector<unsigned char> rows = ScratchPicture(w, h, n, c.noisy);
        const QString path = folder.filePath(QString::fromLatin1(c.name) + ".tga");
        // The rows are given top first and tightly packed, w * n bytes apart. scratch is passed
        // from case to case, so a call has to cope with what the last one left in it.
        ASSERT_TRUE(BM_System::WriteScratchTga(path.toStdString(), rows.data(), w, h, w * n, c.rgba, scratch))
            << c.name;
        const Bytes bytes = FileBytes(path);
        ASSERT_GT(bytes.size(), 18u) << c.name;
        EXPECT_EQ(int(bytes[2]), c.type) << c.name;
        EXPECT_EQ(int(bytes[16]), int(8 * n)) << c.name;
        if (c.type == 10) {
            // The flat RGB picture is 301 * 97 * 3 = 87591 bytes raw, so its file has to stay
            // under 21897.
            EXPECT_LT(bytes.size(), std::size_t(w) * h * n / 4) << c.name;
        }
        const QImage outside = CvnOutside::ReadUprightWithImageMagick(path);
        ASSERT_EQ(outside.size(), QSize(int(w), int(h))) << c.name;
        int differing = 0;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                const unsigned char* p = rows.data() + (std::size_t(y) * w + x) * n;
                const QRgb q = outside.pixel(int(x), int(y));
                differing += qRed(q) != p[0] || qGreen(q) != p[1] || qBlue(q) != p[2]
                             || (c.rgba && qAlpha(q) != p[3]);
            }
        EXPECT_EQ(differing, 0) << c.name;
    }
}

TEST(BM_System, a_scratch_tga_that_cannot_be_written_says_so)
{
    std::vector<char> scratch;
    const std::vector<unsigned char> rows = ScratchPicture(8, 8, 3, false);
    // The stride 24 is 8 pixels of 3 bytes. The picture is the same in both calls and fits its
    // stride, so the path decides the result.
    EXPECT_FALSE(BM_System::WriteScratchTga("/nonexistent-folder/x.tga", rows.data(), 8, 8, 24, false, scratch));
    EXPECT_FALSE(BM_System::WriteScratchTga("", rows.data(), 8, 8, 24, false, scratch));
}
