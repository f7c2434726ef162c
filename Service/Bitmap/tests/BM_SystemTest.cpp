#include "TestSupport/Bitmap/BitmapTestSupport.h"

#include "Platform/Files/PLF_Durable.h"

#include "Service/Bitmap/BM_StoredBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace {

Bytes FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return Bytes(all.begin(), all.end());
}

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
    BM_System::FormatTable formats = {{"x", {"y"}}};
    EXPECT_TRUE(system->GetExtensionAndFilterForImport(formats));
    EXPECT_TRUE(formats.empty());
    EXPECT_TRUE(system->GetExtensionAndFilterForImport(system->Sg_FindGraphicsImporterFormat()));
    UT_String extension, filter;
    EXPECT_FALSE(system->GetExtensionAndFilterForImport(extension, filter));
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
    PLF_Durable::SetFaultForTesting([&flushes](PLF_Durable::Step step, const std::string&) {
        flushes += step != PLF_Durable::Step::Rename;
        return 0;
    });
    BM_PixelMap<BM_PixelRgba32> pixel(1, 1);
    const PL_FileSpec file(UT_String(temp.file("p.tga")));
    {
        const BM_System::ScratchWrites scratch;
        {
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
    for (const Case& c : {Case{4, {0, 85, 170, 255}}, Case{3, {0, 127, 254, 125}}, Case{1, {0, 255, 254, 253}},
                          Case{0, {0, 255, 254, 253}}}) {
        CvnTestTemp temp;
        BM_PixelMap<BM_PixelRgba32> indices(4, 1);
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
    BM_PixelMap<BM_PixelGray8> wide(65536, 1);
    const QString path = temp.file("wide.tga");
    EXPECT_FALSE(BM_System::GetInstance()->SaveTGAForPelmar(PL_FileSpec(UT_String(path)), wide));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(BM_System::GetInstance()->SaveQuantizedTGAForPelmar(PL_FileSpec(UT_String(path)), wide, 4));
    EXPECT_FALSE(QFile::exists(path));
    BM_PixelMap<BM_PixelRgba64> deep(2, 2);
    EXPECT_FALSE(BM_System::GetInstance()->SaveTGAForPelmar(PL_FileSpec(UT_String(path)), deep));
    EXPECT_FALSE(QFile::exists(path));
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
    PLF_Durable::SetFaultForTesting(
        [](PLF_Durable::Step step, const std::string&) { return step == PLF_Durable::Step::Rename ? 28 : 0; });
    EXPECT_FALSE(BM_System::GetInstance()->SaveTGAForPelmar(PL_FileSpec(UT_String(path)), second));
    PLF_Durable::SetFaultForTesting({});
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary left beside it";
}
