/*
 * Pins down the memory layout of pixel maps and the conversions between pixel types. One
 * table-driven test measures row padding and pixel addresses for eleven types, and others check
 * bit packing, the colour setter and the way back to BGRA. The rest deal with the area itself:
 * rebuilding it, laying a map over caller memory, copying it, and refusing sizes beyond 32 bits.
 * Expected values are raw bytes in memory order, so a change in padding, channel order or byte
 * order shows up directly.
 */
#include "TestSupport/Bitmap/BitmapTestSupport.h"

#include "Service/Bitmap/BM_PixelMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <new>
#include <string>

namespace {

// Width 0 gives empty rows, the small widths need padding in most formats, and 33 runs one pixel
// past a 32-bit word of 1-bit pixels.
constexpr std::array<unsigned, 5> kWidths = {0, 1, 3, 5, 33};

struct FormatRow
{
    std::string type;
    std::uint16_t code;
    std::array<unsigned, 5> rowBytes; // for kWidths
    std::ptrdiff_t pixel3x1;          // offset of pixel (3, 1) at width 5
    bool operator==(const FormatRow&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatRow; a failed comparison then prints readable rows.
void PrintTo(const FormatRow& row, std::ostream* os)
{
    *os << row.type << " code " << std::hex << row.code << std::dec << " row bytes";
    for (unsigned r : row.rowBytes)
        *os << ' ' << r;
    *os << " pixel (3, 1) at " << row.pixel3x1;
}

// Builds a map of two rows for each width and records what it reports. The second row is needed
// for the pixel offset, which includes one full padded row: for Rgb24 at width 5 that is 16 + 3 *
// 3 = 25.
template <class T>
FormatRow Measure(const char* type)
{
    FormatRow row{type, BM_PixelMap<T>().GetPixelFormat(), {}, 0};
    for (std::size_t i = 0; i < kWidths.size(); ++i) {
        BM_PixelMap<T> map(kWidths[i], 2);
        row.rowBytes[i] = map.GetRowBytes();
        EXPECT_EQ(map.GetBufferSize(), map.GetRowBytes() * 2) << type;
        EXPECT_EQ(map.GetPixelSize(), map.GetBufferSize()) << type;
        if (kWidths[i] == 5)
            row.pixel3x1 = reinterpret_cast<const unsigned char*>(map.GetPixelAt(3, 1)) - map.GetRow(0);
    }
    return row;
}

} // namespace

TEST(BM_PixelMap, each_type_reports_its_format_code_pads_rows_to_four_bytes_and_addresses_its_pixels)
{
    // Row bytes are the pixel bits rounded up to whole bytes, then to a multiple of 4. For Pixel2
    // at width 33, 66 bits take 9 bytes and so 12. Below 8 bits per pixel the offset names the
    // byte holding the pixel, so pixel (3, 1) of Pixel1 and Pixel2 is at 4, the start of the
    // second row.
    const std::vector<FormatRow> expected = {
        {"Gray8", 0x0008, {0, 4, 4, 8, 36}, 11},     {"Pixel1", 0x0101, {0, 4, 4, 4, 8}, 4},
        {"Pixel2", 0x0202, {0, 4, 4, 4, 12}, 4},     {"Pixel8", 0x0808, {0, 4, 4, 8, 36}, 11},
        {"Argb16", 0x1310, {0, 4, 8, 12, 68}, 18},   {"Rgb24", 0x1818, {0, 4, 12, 16, 100}, 25},
        {"Bgr24", 0x1918, {0, 4, 12, 16, 100}, 25},  {"Argb32", 0x2020, {0, 4, 12, 20, 132}, 32},
        {"Bgra32", 0x2120, {0, 4, 12, 20, 132}, 32}, {"Rgba32", 0x2320, {0, 4, 12, 20, 132}, 32},
        {"Rgba64", 0x4140, {0, 8, 24, 40, 264}, 64},
    };
    const std::vector<FormatRow> measured = {
        Measure<BM_PixelGray8>("Gray8"),   Measure<BM_Pixel1>("Pixel1"),      Measure<BM_Pixel2>("Pixel2"),
        Measure<BM_Pixel8>("Pixel8"),      Measure<BM_PixelArgb16>("Argb16"), Measure<BM_PixelRgb24>("Rgb24"),
        Measure<BM_PixelBgr24>("Bgr24"),   Measure<BM_PixelArgb32>("Argb32"), Measure<BM_PixelBgra32>("Bgra32"),
        Measure<BM_PixelRgba32>("Rgba32"), Measure<BM_PixelRgba64>("Rgba64"),
    };
    EXPECT_EQ(measured, expected);
    // For example, 0x1310 & 0xFF is 0x10, which is 16 bits.
    for (const FormatRow& row : measured)
        EXPECT_EQ(row.code & 0xFF, row.type == "Pixel1"                       ? 1
                                   : row.type == "Pixel2"                     ? 2
                                   : row.type == "Argb16"                     ? 16
                                   : row.type.find("24") != std::string::npos ? 24
                                   : row.type.find("32") != std::string::npos ? 32
                                   : row.type == "Rgba64"                     ? 64
                                                                              : 8)
            << row.type << ": the low byte is the bits per pixel";
}

TEST(BM_PixelMap, sub_byte_pixels_are_packed_from_the_high_bits)
{
    // 33 bits need 5 bytes, padded to 8, which is why the whole row compared below has eight.
    BM_PixelMap<BM_Pixel1> bits(33, 1);
    bits.SetPixelAt(9u, 0u, BM_Pixel1{1});
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(bits.GetPixelAt(9, 0)), bits.GetRow(0) + 1);
    EXPECT_EQ(RowOf(bits, 8), (Bytes{0, 0x40, 0, 0, 0, 0, 0, 0})) << "pixel 9 is byte 1, bit 6";
    // Writing 0 must clear the bit again, which a setter that merely ORs the value in would not
    // do.
    bits.SetPixelAt(9u, 0u, BM_Pixel1{0});
    EXPECT_EQ(RowOf(bits, 2), (Bytes{0, 0}));

    BM_PixelMap<BM_Pixel2> levels(5, 1);
    // Pixel 1 occupies bits 5 and 4 of byte 0, so 3 becomes 3 << 4 = 0x30. Pixel 4 opens byte 1 at
    // its top two bits, so 2 becomes 2 << 6 = 0x80.
    levels.SetPixelAt(1u, 0u, BM_Pixel2{3});
    levels.SetPixelAt(4u, 0u, BM_Pixel2{2});
    EXPECT_EQ(RowOf(levels, 2), (Bytes{0x30, 0x80}));
}

// In the 64-bit case channels are multiplied by 128 and stored low byte first in the order R, G,
// B, A: red 255 gives 0x7F80, green 1 gives 0x0080, blue stays 0, and alpha 2 gives 0x0100.
TEST(BM_PixelMap, the_colour_setter_converts_bgra_by_its_own_table)
{
    const BM_PixelBgra32 colour{10, 20, 30, 40};
    auto set = [](auto map, const BM_PixelBgra32& c) {
        map.SetPixelAt(0, 0, c);
        // The size of one pixel limits the result, so the padding of the row is left out: three
        // bytes for Rgb24, although its row takes four.
        return RowOf(map, sizeof(*map.GetPixelAt(0, 0)));
    };
    EXPECT_EQ(set(BM_PixelMap<BM_PixelBgra32>(1, 1), colour), (Bytes{10, 20, 30, 40})) << "unchanged";
    EXPECT_EQ(set(BM_PixelMap<BM_PixelRgba32>(1, 1), colour), (Bytes{30, 20, 10, 40}));
    EXPECT_EQ(set(BM_PixelMap<BM_PixelArgb32>(1, 1), colour), (Bytes{40, 30, 20, 10}));
    EXPECT_EQ(set(BM_PixelMap<BM_PixelRgb24>(1, 1), colour), (Bytes{30, 20, 10}));
    EXPECT_EQ(set(BM_PixelMap<BM_PixelBgr24>(1, 1), colour), (Bytes{10, 20, 30}));
    // 255 becomes 32640, not 65535.
    EXPECT_EQ(set(BM_PixelMap<BM_PixelRgba64>(1, 1), BM_PixelBgra32{0, 1, 255, 2}),
              (Bytes{0x80, 0x7F, 0x80, 0, 0, 0, 0, 1}));
    // White with alpha 0 and 1.
    EXPECT_EQ(set(BM_PixelMap<BM_PixelArgb16>(1, 1), BM_PixelBgra32{255, 255, 255, 0}), (Bytes{0xFE, 0xFF}));
    // An alpha of 1 is enough to set the lowest bit; the stored word goes from 0xFFFE to 0xFFFF.
    EXPECT_EQ(set(BM_PixelMap<BM_PixelArgb16>(1, 1), BM_PixelBgra32{255, 255, 255, 1}), (Bytes{0xFF, 0xFF}));
    // Black is 0 whatever its alpha; any channel makes 1.
    EXPECT_EQ(set(BM_PixelMap<BM_Pixel1>(1, 1), BM_PixelBgra32{0, 0, 0, 255}), (Bytes{0x00}));
    EXPECT_EQ(set(BM_PixelMap<BM_Pixel1>(1, 1), BM_PixelBgra32{1, 0, 0, 0}), (Bytes{0x80}));
    // For these three types the row reads 0 after setting either a mixed colour or full white, so
    // the colour setter cannot be used to draw in them.
    for (const BM_PixelBgra32 c : {colour, BM_PixelBgra32{255, 255, 255, 255}}) {
        EXPECT_EQ(set(BM_PixelMap<BM_PixelGray8>(1, 1), c), (Bytes{0}));
        EXPECT_EQ(set(BM_PixelMap<BM_Pixel8>(1, 1), c), (Bytes{0}));
        EXPECT_EQ(set(BM_PixelMap<BM_Pixel2>(1, 1), c), (Bytes{0}));
    }
}

TEST(BM_PixelMap, packed_pixels_read_as_the_high_bits_of_each_channel)
{
    auto bgra = [](BM_PixelBgra32 c) { return Bytes{c.b, c.g, c.r, c.a}; };
    EXPECT_EQ(bgra(BM_PixelToBgra(BM_PixelBgra16{0x8000})), (Bytes{0, 0, 0, 255})) << "black, alpha 255";
    // The bits are shifted up and the low ones left 0, not stretched to the full range: three set
    // bits give 0xE0 = 224, two give 0xC0 = 192. Full white therefore reads back below 255.
    EXPECT_EQ(bgra(BM_PixelToBgra(BM_Pixel8{0xFF})), (Bytes{224, 224, 192, 255})) << "R 192, G 224, B 224";
    EXPECT_EQ(bgra(BM_PixelToBgra(BM_PixelArgb16{0xFFFF})), (Bytes{248, 248, 248, 255}));
    EXPECT_EQ(bgra(BM_PixelToBgra(BM_Pixel2{3})), (Bytes{192, 192, 192, 255}));
}

TEST(BM_PixelMap, reconstruct_gives_a_new_zero_filled_area_for_the_size)
{
    BM_PixelMap<BM_PixelRgb24> map(1, 1);
    // Leaves non-zero bytes behind, so that the zero check after Reconstruct shows the old pixel
    // is not carried over.
    map.SetPixelAt(0u, 0u, BM_PixelRgb24{1, 2, 3});
    map.Reconstruct(5, 2);
    EXPECT_EQ(map.GetRowBytes(), 16u);
    EXPECT_EQ(map.GetBufferSize(), 32u);
    EXPECT_EQ(map.GetPixelSize(), 32u);
    EXPECT_EQ(AreaOf(map), Bytes(32, 0));

    // No width means no bytes and no base address, yet the height asked for is kept.
    map.Reconstruct(0, 7);
    EXPECT_EQ(map.GetBaseAddr(), nullptr);
    EXPECT_EQ(map.GetBufferSize(), 0u);
    EXPECT_EQ(map.GetHeight(), 7u);
}

TEST(BM_PixelMap, a_map_over_caller_memory_keeps_its_row_bytes_and_never_frees_the_memory)
{
    // The pixels of a row need 12 bytes, and the other 12 are the caller's own spacing. A row is
    // thus 24 bytes, the area 48, and pixel (1, 1) starts at 24 + 4 = 28.
    const unsigned width = 3, height = 2, rowBytes = 4 * width + 12;
    Bytes memory(rowBytes * height, 0x5A);
    {
        BM_PixelMap<BM_PixelBgra32> map(memory.data(), width, height, rowBytes, false);
        EXPECT_EQ(map.GetBufferSize(), rowBytes * height);
        EXPECT_EQ(map.GetPixelSize(), rowBytes * height);
        EXPECT_EQ(map.GetBaseAddr(), memory.data());
        BM_Bitmap::BufferRef reference;
        map.GetPixelBuffer().GetRef(reference, false);
        EXPECT_EQ(map.AnnotationBegin(reference), map.AnnotationEnd(reference)) << "no annotation blocks";
        map.SetPixelAt(1, 1, BM_PixelBgra32{1, 2, 3, 4});
        EXPECT_EQ(memory[rowBytes + 4], 1);
    }
    // Puts the four bytes of the written pixel back, so the comparison covers the whole memory
    // after the map is gone, including the spacing between rows.
    std::fill(memory.begin() + rowBytes + 4, memory.begin() + rowBytes + 8, 0x5A);
    EXPECT_EQ(memory, Bytes(rowBytes * height, 0x5A)) << "the memory is the caller's";
}

TEST(BM_PixelMap, assignment_and_duplicate_copy_every_byte_into_a_buffer_of_their_own)
{
    BM_PixelMap<BM_PixelBgra32> source = MapWithRow<BM_PixelBgra32>(2, {1, 2, 3, 4, 5, 6, 7, 8}, 2);
    const Bytes before = AreaOf(source);

    // An assignment that released the target's buffer before copying would lose the pixels here.
    source = source;
    EXPECT_EQ(AreaOf(source), before) << "assigning a map to itself changes nothing";

    // Duplicate returns a raw pointer, which the test takes over and deletes through the
    // unique_ptr.
    std::unique_ptr<BM_PixelMap<BM_PixelBgra32>> copy(source.Duplicate());
    EXPECT_EQ(AreaOf(*copy), before);
    EXPECT_EQ(copy->GetRowBytes(), source.GetRowBytes());
    EXPECT_EQ(copy->GetWidth(), 2u);
    EXPECT_EQ(copy->GetHeight(), 2u);
    EXPECT_NE(copy->GetBaseAddr(), source.GetBaseAddr());
    EXPECT_NE(copy->GetPixelBuffer().Id(), source.GetPixelBuffer().Id());

    // Starts larger than the source, with rows of 20 bytes, so the assignment must take over the
    // source's size and row bytes as well as its pixels.
    BM_PixelMap<BM_PixelBgra32> target(5, 5);
    target = source;
    EXPECT_EQ(AreaOf(target), before);
    EXPECT_EQ(target.GetRowBytes(), 8u);
}

TEST(BM_PixelMap, an_area_that_does_not_fit_in_32_bits_is_refused_not_wrapped)
{
    // 70000 x 70000 x 4 wraps to 1,420,065,024 in 32 bits.
    EXPECT_THROW(BM_PixelMap<BM_PixelBgra32>(70000, 70000), std::bad_alloc);
    // The row alone overflows here: 0x80000000 * 8 is 2^34, which wraps to 0 in 32 bits and would
    // pass for an empty map.
    EXPECT_THROW(BM_PixelMap<BM_PixelRgba64>(0x80000000u, 1), std::bad_alloc);

    BM_PixelMap<BM_PixelGray8> map = MapWithRow<BM_PixelGray8>(4, {9, 8, 7, 6});
    // Even at one byte per pixel this is 4,900,000,000 bytes, above the 32-bit limit of
    // 4,294,967,295. The size must be checked before the map changes any member, or the checks
    // below fail.
    EXPECT_THROW(map.Reconstruct(70000, 70000), std::bad_alloc);
    EXPECT_EQ(map.GetWidth(), 4u);
    EXPECT_EQ(AreaOf(map), (Bytes{9, 8, 7, 6})) << "a refused reconstruction keeps the map";
}
