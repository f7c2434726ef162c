/*
 * Pins what BM_Util::Convert gives for supported and unsupported pairs of pixel formats, and for
 * images exchanged with Qt. Make builds a map from raw bytes and Row reads raw bytes back, so
 * expectations are stated as stored bytes. The Conversion cases and the two fixed colours give
 * worked values; the wide-row tests then use one-pixel conversions as their reference, so they
 * prove agreement and lean on those worked values for the rules themselves. Other tests cover
 * buffers that are kept or replaced, row padding and empty sources.
 */
#include "TestSupport/Bitmap/BitmapTestSupport.h"

#include "Service/Bitmap/BM_RLECompressedGray8Bitmap.h"
#include "Service/Bitmap/BM_Util.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Name indexes its table with int(f), so the order here and the order of the strings have to
// match; a new format needs an entry in both and a case in Make.
enum class F { Bgra32, Rgba32, Argb32, Bgr24, Rgb24, Argb16, Pixel8, Gray8, Pixel2, Pixel1, Rgba64 };

const char* Name(F f)
{
    static const char* names[] = {"Bgra32", "Rgba32", "Argb32", "Bgr24",  "Rgb24", "Argb16",
                                  "Pixel8", "Gray8",  "Pixel2", "Pixel1", "Rgba64"};
    return names[int(f)];
}

// Copies raw bytes into row 0 of a one-row map without checking them: row may fill the pixels and
// the row's padding but no more. The bytes are storage and not colours, so the caller has to know
// the format's layout.
template <class T>
std::unique_ptr<BM_UncompressedBitmap> MakeMap(unsigned width, const Bytes& row)
{
    // A default-built map serves as a destination that Convert has to size.
    if (width == 0)
        return std::make_unique<BM_PixelMap<T>>();
    auto map = std::make_unique<BM_PixelMap<T>>(width, 1);
    BM_Bitmap::BufferRef reference;
    map->GetPixelBuffer().GetRef(reference, true);
    std::copy(row.begin(), row.end(), map->GetRow(0));
    return map;
}

// A one-row map of the format whose row starts with the bytes; width 0 gives
// an empty map.
std::unique_ptr<BM_UncompressedBitmap> Make(F f, unsigned width = 0, const Bytes& row = {})
{
    switch (f) {
    case F::Bgra32: return MakeMap<BM_PixelBgra32>(width, row);
    case F::Rgba32: return MakeMap<BM_PixelRgba32>(width, row);
    case F::Argb32: return MakeMap<BM_PixelArgb32>(width, row);
    case F::Bgr24: return MakeMap<BM_PixelBgr24>(width, row);
    case F::Rgb24: return MakeMap<BM_PixelRgb24>(width, row);
    case F::Argb16: return MakeMap<BM_PixelArgb16>(width, row);
    case F::Pixel8: return MakeMap<BM_Pixel8>(width, row);
    case F::Gray8: return MakeMap<BM_PixelGray8>(width, row);
    case F::Pixel2: return MakeMap<BM_Pixel2>(width, row);
    case F::Pixel1: return MakeMap<BM_Pixel1>(width, row);
    case F::Rgba64: return MakeMap<BM_PixelRgba64>(width, row);
    }
    return nullptr;
}

Bytes Row(const BM_UncompressedBitmap& map, std::size_t count)
{
    BM_Bitmap::BufferRef reference;
    map.GetPixelBuffer().GetRef(reference, false);
    // A map without bytes, as Convert leaves after an empty source, gives an empty result, so it
    // shows as a mismatch and not as a read through null. count has to stay within the row.
    if (!map.GetBaseAddr())
        return {};
    return Bytes(map.GetRow(0), map.GetRow(0) + count);
}

// pixels and expected hold the stored bytes of one row, while width counts pixels: 10 pixels of
// Pixel1 take 2 bytes.
struct Case
{
    std::string name;
    F source;
    unsigned width;
    Bytes pixels;
    F destination;
    Bytes expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure; without it the
// object would be dumped as bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Conversion : public ::testing::TestWithParam<Case>
{};

} // namespace

TEST_P(Conversion, gives_the_worked_result)
{
    const Case& c = GetParam();
    auto source = Make(c.source, c.width, c.pixels);
    // Starts empty, so the width and the row checked below are what Convert set up itself.
    auto destination = Make(c.destination);
    ASSERT_TRUE(BM_Util::Convert(*destination, *source));
    EXPECT_EQ(destination->GetWidth(), c.width);
    EXPECT_EQ(Row(*destination, c.expected.size()), c.expected);
}

// Argb16 is two bytes, low byte first: alpha in bit 0, then red, green and blue in 5 bits each.
// {200, 100, 50} keeps 200 / 8 = 25, 100 / 8 = 12 and 50 / 8 = 6, which gives 25 * 2 + 12 * 64 + 6
// * 2048 = 0x3332, stored as 0x32, 0x33. Alpha 10 is under 16 and leaves bit 0 clear. The case
// names become test names, so they have to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BM_Util, Conversion,
    ::testing::Values(
        Case{"rgba_to_bgra", F::Rgba32, 1, {200, 100, 50, 10}, F::Bgra32, {50, 100, 200, 10}},
        Case{"rgba_to_argb", F::Rgba32, 1, {200, 100, 50, 10}, F::Argb32, {10, 200, 100, 50}},
        Case{"rgba_to_rgb24", F::Rgba32, 1, {200, 100, 50, 10}, F::Rgb24, {200, 100, 50}},
        Case{"rgba_to_bgr24", F::Rgba32, 1, {200, 100, 50, 10}, F::Bgr24, {50, 100, 200}},
        Case{"grey_is_the_largest_channel", F::Rgba32, 1, {200, 100, 50, 10}, F::Gray8, {200}},
        Case{"argb16_truncates_to_25_12_6_with_alpha_bit_0", F::Rgba32, 1, {200, 100, 50, 10}, F::Argb16, {0x32, 0x33}},
        Case{"pixel8_packs_fields_3_3_1", F::Rgba32, 1, {200, 100, 50, 10}, F::Pixel8, {47}},
        Case{"alpha_15_clears_the_argb16_alpha_bit", F::Rgba32, 1, {0, 0, 0, 15}, F::Argb16, {0, 0}},
        Case{"alpha_16_sets_the_argb16_alpha_bit", F::Rgba32, 1, {0, 0, 0, 16}, F::Argb16, {1, 0}},
        Case{"bgr24_sets_the_argb16_alpha_bit", F::Bgr24, 1, {0, 0, 0}, F::Argb16, {1, 0}},
        Case{"gray8_sets_the_argb16_alpha_bit", F::Gray8, 1, {0}, F::Argb16, {1, 0}},
        Case{"pixel8_sets_the_argb16_alpha_bit", F::Pixel8, 1, {0}, F::Argb16, {1, 0}},
        Case{"argb16_31_reads_as_248", F::Argb16, 1, {0xFF, 0xFF}, F::Rgba32, {248, 248, 248, 255}},
        Case{"argb16_without_alpha_bit_reads_alpha_0", F::Argb16, 1, {0xFE, 0xFF}, F::Rgba32, {248, 248, 248, 0}},
        Case{"argb16_packs_into_pixel8_like_any_colour", F::Argb16, 1, {0x33, 0x33}, F::Pixel8, {47}},
        Case{"pixel8_255_reads_as_192_224_224", F::Pixel8, 1, {255}, F::Rgba32, {192, 224, 224, 255}},
        Case{"pixel8_copies_into_gray8", F::Pixel8, 1, {255}, F::Gray8, {255}},
        Case{"gray8_copies_into_pixel8", F::Gray8, 1, {100}, F::Pixel8, {100}},
        Case{"gray8_reads_as_its_level", F::Gray8, 1, {100}, F::Rgba32, {100, 100, 100, 255}},
        Case{"pixel2_levels_from_the_high_bits", F::Pixel2, 4, {0xE4}, F::Gray8, {192, 128, 64, 0}},
        Case{"pixel2_gives_pixel8_its_level", F::Pixel2, 4, {0xE4}, F::Pixel8, {192, 128, 64, 0}},
        Case{"pixel1_row_of_10_reads_two_bits_of_its_second_byte",
             F::Pixel1,
             10,
             {0xA5, 0xBF},
             F::Gray8,
             {255, 0, 255, 0, 0, 255, 0, 255, 255, 0}},
        Case{"pixel1_white_is_opaque_white", F::Pixel1, 2, {0x80}, F::Bgra32, {255, 255, 255, 255, 0, 0, 0, 255}},
        Case{"bgra_to_rgba", F::Bgra32, 1, {1, 2, 3, 4}, F::Rgba32, {3, 2, 1, 4}},
        Case{"argb_to_bgra", F::Argb32, 1, {10, 20, 30, 40}, F::Bgra32, {40, 30, 20, 10}},
        Case{"argb_to_rgba", F::Argb32, 1, {10, 20, 30, 40}, F::Rgba32, {20, 30, 40, 10}},
        Case{"bgra_to_argb", F::Bgra32, 1, {1, 2, 3, 4}, F::Argb32, {4, 3, 2, 1}},
        Case{"rgb24_to_bgra_is_opaque", F::Rgb24, 1, {1, 2, 3}, F::Bgra32, {3, 2, 1, 255}},
        Case{"bgr24_to_rgb24", F::Bgr24, 1, {1, 2, 3}, F::Rgb24, {3, 2, 1}},
        Case{"rows_longer_than_a_vector_step",
             F::Rgba32,
             9,
             {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
              19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36},
             F::Bgra32,
             {3,  2,  1,  4,  7,  6,  5,  8,  11, 10, 9,  12, 15, 14, 13, 16, 19, 18,
              17, 20, 23, 22, 21, 24, 27, 26, 25, 28, 31, 30, 29, 32, 35, 34, 33, 36}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Opaque black and opaque grey 192, which every format but Pixel1 holds
// exactly, through every pair the conversion supports.
TEST(BM_Util, black_and_grey_192_keep_their_values_through_every_supported_pair)
{
    struct Colour
    {
        const char* name;
        std::vector<std::pair<F, Bytes>> forms; // the first eight can also be written
    };
    // Pixel8 packs red / 64 in its low 2 bits, then green / 32 and blue / 32 in 3 bits each: grey
    // 192 gives 3 + 6 * 4 + 6 * 32 = 219. In Argb16 the same grey is 24 in each field plus the
    // alpha bit, 0xC631. Pixel1 cannot hold grey 192, so the second list is one shorter.
    const std::vector<Colour> colours = {
        {"black",
         {{F::Bgra32, {0, 0, 0, 255}},
          {F::Rgba32, {0, 0, 0, 255}},
          {F::Argb32, {255, 0, 0, 0}},
          {F::Bgr24, {0, 0, 0}},
          {F::Rgb24, {0, 0, 0}},
          {F::Argb16, {1, 0}},
          {F::Pixel8, {0}},
          {F::Gray8, {0}},
          {F::Pixel2, {0}},
          {F::Pixel1, {0}}}},
        {"grey 192",
         {{F::Bgra32, {192, 192, 192, 255}},
          {F::Rgba32, {192, 192, 192, 255}},
          {F::Argb32, {255, 192, 192, 192}},
          {F::Bgr24, {192, 192, 192}},
          {F::Rgb24, {192, 192, 192}},
          {F::Argb16, {0x31, 0xC6}},
          {F::Pixel8, {219}}, // fields 3, 6, 6: grey 192 as packed colour
          {F::Gray8, {192}},
          {F::Pixel2, {0xC0}}}},
    };
    for (const Colour& colour : colours) {
        // The order of forms matters: this takes the first eight, which leaves out Pixel2 and
        // Pixel1 as destinations, and index 7 below has to stay Gray8.
        const std::vector<std::pair<F, Bytes>> written(colour.forms.begin(), colour.forms.begin() + 8);
        for (const auto& [from, pixel] : colour.forms)
            for (const auto& [to, form] : written) {
                Bytes expected = form;
                // Between Pixel8 and Gray8 the byte passes unchanged, and
                // Pixel2 gives Pixel8 its level.
                if ((from == F::Pixel8 && to == F::Gray8) || (from == F::Gray8 && to == F::Pixel8))
                    expected = pixel;
                // For grey 192 the Pixel2 source gives Pixel8 the byte 192 and not the packed 219.
                if (from == F::Pixel2 && to == F::Pixel8)
                    expected = colour.forms[7].second; // the Gray8 form
                auto source = Make(from, 1, pixel);
                auto destination = Make(to);
                EXPECT_TRUE(BM_Util::Convert(*destination, *source))
                    << colour.name << ": " << Name(from) << " to " << Name(to);
                EXPECT_EQ(Row(*destination, expected.size()), expected)
                    << colour.name << ": " << Name(from) << " to " << Name(to);
            }
    }
}

TEST(BM_Util, unsupported_pairs_give_false_and_leave_the_destination_alone)
{
    // Rgba64 is refused even as its own destination, so equal types on both sides do not guarantee
    // a copy.
    const std::vector<std::pair<F, F>> pairs = {
        {F::Rgba64, F::Bgra32}, {F::Rgba64, F::Gray8}, {F::Bgra32, F::Rgba64},
        {F::Bgra32, F::Pixel1}, {F::Gray8, F::Pixel2}, {F::Rgba64, F::Rgba64},
    };
    for (const auto& [from, to] : pairs) {
        auto source = Make(from, 2, {1, 2, 3, 4});
        // The widths differ, 3 here against 2 in the source, so a destination resized before the
        // refusal would show.
        auto destination = Make(to, 3, {9, 9});
        EXPECT_FALSE(BM_Util::Convert(*destination, *source)) << Name(from) << " to " << Name(to);
        EXPECT_EQ(destination->GetWidth(), 3u);
        EXPECT_EQ(Row(*destination, 2), (Bytes{9, 9})) << Name(from) << " to " << Name(to);
    }
    const Bytes encoded = {4};
    BM_RLECompressedGray8Bitmap compressed(encoded.data(), 1, 4, 1, 4, {0});
    BM_PixelMap<BM_PixelGray8> grey(3, 1);
    // The cast selects the overload for a plain BM_Bitmap. Without it the call would go to the one
    // that decodes and succeed, since {4} is a valid row of 4 zeros.
    EXPECT_FALSE(BM_Util::Convert(static_cast<BM_Bitmap&>(grey), compressed)) << "only its own overload decodes";
    EXPECT_EQ(grey.GetWidth(), 3u);
}

TEST(BM_Util, a_destination_of_the_same_size_keeps_its_buffer_stride_and_padding)
{
    const unsigned width = 3, height = 2, rowBytes = 4 * width + 8;
    // Rows are 12 pixel bytes and 8 spare ones. The destination is laid over memory, which has to
    // outlive that use, and the 0xAB fill shows a write into the spare bytes.
    Bytes memory(rowBytes * height, 0xAB);
    BM_PixelMap<BM_PixelBgra32> destination(memory.data(), width, height, rowBytes, false);
    BM_PixelMap<BM_PixelRgba32> source(width, height);
    source.SetPixelAt(2u, 1u, BM_PixelRgba32{1, 2, 3, 4});
    ASSERT_TRUE(BM_Util::Convert(destination, source));
    EXPECT_EQ(destination.GetBaseAddr(), memory.data());
    EXPECT_EQ(destination.GetRowBytes(), rowBytes);
    // Pixel (2, 1) starts at byte 20 + 2 * 4 = 28.
    EXPECT_EQ(Bytes(memory.begin() + rowBytes + 8, memory.begin() + rowBytes + 12), (Bytes{3, 2, 1, 4}));
    for (unsigned y = 0; y < height; ++y)
        EXPECT_EQ(Bytes(memory.begin() + y * rowBytes + 12, memory.begin() + (y + 1) * rowBytes), Bytes(8, 0xAB));

    // Its 2 rows of 16 bytes would fit in the 40 bytes of memory, but a destination is reused for
    // equal size and not for sufficient room.
    BM_PixelMap<BM_PixelRgba32> larger(4, 2);
    ASSERT_TRUE(BM_Util::Convert(destination, larger));
    EXPECT_NE(destination.GetBaseAddr(), memory.data()) << "another size replaces the buffer";
    EXPECT_EQ(destination.GetRowBytes(), 16u);
}

// A new destination area is not filled before the conversion writes it; the
// bytes that pad its rows are still 0, so the area is what a filled one gave.
TEST(BM_Util, a_new_destination_has_its_pixels_and_zero_row_padding)
{
    const unsigned width = 5, height = 3;
    Bytes white(4 * width * height, 0xFF);
    // The source bytes are all 0xFF, so a padding byte that reads 0 cannot have been copied from
    // it.
    const BM_PixelMap<BM_PixelBgra32> source(white.data(), width, height, 4 * width, false);
    for (int round = 0; round < 3; ++round) {
        // Freed areas of the sizes below, full of other bytes, for the new ones to land on.
        for (std::size_t size : {std::size_t(8 * height), std::size_t(16 * height)})
            std::make_unique<Bytes>(size, 0xCD).reset();
        BM_PixelMap<BM_PixelGray8> grey;
        ASSERT_TRUE(BM_Util::Convert(grey, static_cast<const BM_Bitmap&>(source)));
        ASSERT_EQ(grey.GetRowBytes(), 8u);
        BM_PixelMap<BM_PixelRgb24> rgb;
        ASSERT_TRUE(BM_Util::Convert(rgb, static_cast<const BM_Bitmap&>(source)));
        ASSERT_EQ(rgb.GetRowBytes(), 16u);
        // Five grey pixels leave 3 padding bytes in a row of 8, and five Rgb24 pixels leave 1 in a
        // row of 16.
        for (unsigned y = 0; y < height; ++y) {
            const Bytes greyRow(grey.GetBaseAddr() + y * 8, grey.GetBaseAddr() + (y + 1) * 8);
            EXPECT_EQ(greyRow, (Bytes{255, 255, 255, 255, 255, 0, 0, 0}));
            const Bytes rgbRow(rgb.GetBaseAddr() + y * 16, rgb.GetBaseAddr() + (y + 1) * 16);
            EXPECT_EQ(rgbRow, (Bytes{255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0}));
        }
    }
}

TEST(BM_Util, an_empty_source_gives_true_and_a_destination_without_bytes)
{
    // The destination takes the source's size, 0 by 5, although there are no pixels, and gives up
    // its own 2 by 2 buffer.
    BM_PixelMap<BM_PixelRgba32> source(0, 5);
    BM_PixelMap<BM_PixelBgra32> destination(2, 2);
    EXPECT_TRUE(BM_Util::Convert(destination, source));
    EXPECT_EQ(destination.GetWidth(), 0u);
    EXPECT_EQ(destination.GetHeight(), 5u);
    EXPECT_EQ(destination.GetBufferSize(), 0u);
    EXPECT_EQ(destination.GetBaseAddr(), nullptr);
}

TEST(BM_Util, a_map_of_the_destination_type_is_copied_whole)
{
    auto source = Make(F::Gray8, 5, {1, 2, 3, 4, 5});
    BM_PixelMap<BM_PixelGray8> copy;
    ASSERT_TRUE(BM_Util::Convert(copy, *source));
    EXPECT_EQ(AreaOf(copy), AreaOf(*source));
    EXPECT_NE(copy.GetBaseAddr(), source->GetBaseAddr());
    // Source and destination are one object here, so the copy must not release or clear the
    // destination before it has read the source.
    ASSERT_TRUE(BM_Util::Convert(*source, *source));
    EXPECT_EQ(Row(*source, 5), (Bytes{1, 2, 3, 4, 5})) << "a map converted into itself is unchanged";

    BM_PixelMap<BM_PixelRgb24> rgb;
    // The static_cast relies on Make building exactly that map type for F::Bgra32, and the
    // temporary map lives until the call returns.
    BM_Util::Convert(rgb, static_cast<const BM_PixelMap<BM_PixelBgra32>&>(*Make(F::Bgra32, 1, {1, 2, 3, 4})));
    EXPECT_EQ(Row(rgb, 3), (Bytes{3, 2, 1}));
}

TEST(BM_Util, qt_images_without_alpha_arrive_opaque)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 0));
    BM_PixelMap<BM_PixelArgb16> map;
    // With QImage the arguments run the other way: the source comes first and the destination
    // second, unlike the calls between maps.
    BM_Util::Convert(image, map);
    EXPECT_EQ(Row(map, 4), (Bytes{1, 0, 1, 0}));

    // The image starts out valid, 3 by 3, so a null image afterwards is the sign that the pair was
    // refused.
    QImage fromRgba64(QSize(3, 3), QImage::Format_ARGB32);
    BM_Util::Convert(BM_PixelMap<BM_PixelRgba64>(3, 3), fromRgba64);
    EXPECT_TRUE(fromRgba64.isNull());
}

TEST(BM_Util, qt_images_of_every_kind_come_back_as_their_own_argb32_form)
{
    // Alpha runs from 40 to 220, so the premultiplied and opaque forms made from this image differ
    // from it in their stored bytes.
    QImage argb(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            argb.setPixel(x, y, qRgba(x * 36, y * 60, (x * y * 13) % 256, 40 + x * 30));
    QImage indexed(7, 5, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 200, 10), qRgb(5, 6, 7)});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));
    const std::vector<std::pair<const char*, QImage>> images = {
        {"RGB32", argb.convertToFormat(QImage::Format_RGB32)},
        {"ARGB32_Premultiplied", argb.convertToFormat(QImage::Format_ARGB32_Premultiplied)},
        {"Grayscale8", argb.convertToFormat(QImage::Format_Grayscale8)},
        {"Indexed8", indexed},
        {"RGB888", argb.convertToFormat(QImage::Format_RGB888)},
    };
    for (const auto& [name, image] : images) {
        BM_PixelMap<BM_PixelBgra32> map;
        BM_Util::Convert(image, map);
        EXPECT_EQ(map.GetWidth(), 7u) << name;
        QImage back;
        BM_Util::Convert(map, back);
        EXPECT_EQ(back.format(), QImage::Format_ARGB32) << name;
        // Each image is compared with its own ARGB32 form and not with argb, because the
        // premultiplied, grey and opaque forms have already lost part of the original.
        EXPECT_EQ(back, image.convertToFormat(QImage::Format_ARGB32)) << name;
    }
}

// Long rows go through the wide loops; their results must be those of the
// per-pixel rules, up to the last pixel of a row that ends mid-step.
TEST(BM_Util, long_rows_convert_like_single_pixels)
{
    // 77 is 9 * 8 + 5, so the row ends partway through a step of 8 and of 4.
    const unsigned width = 77;
    Bytes rgba(width * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = std::uint8_t(i * 37 + (i >> 3) * 11);
    auto source = Make(F::Rgba32, width, rgba);
    for (const F to : {F::Gray8, F::Bgra32, F::Argb32, F::Rgb24, F::Bgr24}) {
        auto wide = Make(to);
        ASSERT_TRUE(BM_Util::Convert(*wide, *source));
        // The low byte of the pixel format is its bits per pixel: 24 for Rgb24, so 3 bytes a pixel
        // and 231 for the row.
        const Bytes whole = Row(*wide, (wide->GetPixelFormat() & 0xFF) / 8 * width);
        Bytes single;
        for (unsigned x = 0; x < width; ++x) {
            auto one = Make(to);
            // Each pixel goes through a map of its own, one pixel wide and so too short for a step
            // of 4 or 8, and the results are joined into the expected row.
            BM_Util::Convert(*one, *Make(F::Rgba32, 1, Bytes(rgba.begin() + 4 * x, rgba.begin() + 4 * x + 4)));
            const Bytes pixel = Row(*one, (one->GetPixelFormat() & 0xFF) / 8);
            single.insert(single.end(), pixel.begin(), pixel.end());
        }
        EXPECT_EQ(whole, single) << Name(to);

        // And back again, through the 24-bit and grey sources.
        for (const F back : {F::Bgra32, F::Rgba32, F::Argb32, F::Gray8}) {
            auto again = Make(back);
            ASSERT_TRUE(BM_Util::Convert(*again, *wide));
            Bytes expected;
            for (unsigned x = 0; x < width; ++x) {
                auto one = Make(back);
                // The reference starts from whole, the bytes already converted, and not from rgba,
                // since the first conversion drops alpha or colour for some formats. whole.size()
                // / width is the bytes per pixel of that format.
                BM_Util::Convert(*one, *Make(to, 1,
                                             Bytes(whole.begin() + (whole.size() / width) * x,
                                                   whole.begin() + (whole.size() / width) * (x + 1))));
                const Bytes pixel = Row(*one, (one->GetPixelFormat() & 0xFF) / 8);
                expected.insert(expected.end(), pixel.begin(), pixel.end());
            }
            EXPECT_EQ(Row(*again, expected.size()), expected) << Name(to) << " to " << Name(back);
        }
    }
}

// One- and two-bit pages go through a table of whole source bytes; every
// pixel, in rows of every width mod 8 and several rows deep, must be what the
// same level gives as a single grey pixel.
TEST(BM_Util, subbyte_pages_convert_like_their_levels_one_pixel_at_a_time)
{
    struct Case
    {
        const char* name;
        F source;
        unsigned bits;
    };
    const Case cases[] = {{"pixel1", F::Pixel1, 1}, {"pixel2", F::Pixel2, 2}};
    const F destinations[] = {F::Bgra32, F::Rgba32, F::Argb32, F::Bgr24, F::Rgb24, F::Argb16, F::Pixel8, F::Gray8};
    const unsigned height = 3;
    for (const Case& c : cases)
        for (const unsigned width : {1u, 3u, 7u, 8u, 9u, 13u, 33u, 70u}) {
            std::unique_ptr<BM_UncompressedBitmap> source;
            // Make builds a single row, and these pages need three, so they are built here.
            if (c.source == F::Pixel1)
                source = std::make_unique<BM_PixelMap<BM_Pixel1>>(width, height);
            else
                source = std::make_unique<BM_PixelMap<BM_Pixel2>>(width, height);
            std::vector<Bytes> levels(height);
            {
                BM_Bitmap::BufferRef reference;
                source->GetPixelBuffer().GetRef(reference, true);
                for (unsigned y = 0; y < height; ++y) {
                    unsigned char* row = source->GetRow(y);
                    // The last byte is filled whole, including bits past the width. At width 13,
                    // Pixel2 needs 26 bits and gets 4 bytes; the 6 bits left over must not turn
                    // into pixels.
                    for (unsigned b = 0; b < (width * c.bits + 7) / 8; ++b)
                        row[b] = std::uint8_t(b * 77 + y * 31 + 5);
                    for (unsigned x = 0; x < width; ++x) {
                        const unsigned bit = x * c.bits;
                        // Pixels lie from the high bit down. For Pixel2 at x = 5, bit is 10, so
                        // the pixel is in byte 1, shifted down by 8 - 2 - 2 = 4.
                        const unsigned v = (row[bit / 8] >> (8 - c.bits - bit % 8)) & ((1u << c.bits) - 1);
                        // Pixel1 has the levels 0 and 255; Pixel2 has 0, 64, 128 and 192 and does
                        // not reach 255.
                        levels[y].push_back(std::uint8_t(c.bits == 1 ? v * 255 : v * 64));
                    }
                }
            }
            for (const F to : destinations) {
                auto converted = Make(to);
                ASSERT_TRUE(BM_Util::Convert(*converted, *source));
                ASSERT_EQ(converted->GetHeight(), height);
                const std::size_t pixelBytes = (converted->GetPixelFormat() & 0xFF) / 8;
                BM_Bitmap::BufferRef reference;
                converted->GetPixelBuffer().GetRef(reference, false);
                for (unsigned y = 0; y < height; ++y) {
                    Bytes expected;
                    for (unsigned x = 0; x < width; ++x) {
                        auto one = Make(to);
                        // A grey pixel works as the reference for Pixel8 too, because Gray8 and
                        // Pixel2 both pass their level to it unchanged.
                        BM_Util::Convert(*one, *Make(F::Gray8, 1, {levels[y][x]}));
                        const Bytes pixel = Row(*one, pixelBytes);
                        expected.insert(expected.end(), pixel.begin(), pixel.end());
                    }
                    const unsigned char* row = converted->GetRow(y);
                    EXPECT_EQ(Bytes(row, row + pixelBytes * width), expected)
                        << c.name << " width " << width << " row " << y << " to " << Name(to);
                }
            }
        }
}

// 24-bit rows go eight and four pixels at a time with loads that must stop
// short of the row's end; every width up to a few steps must match the
// per-pixel rule.
TEST(BM_Util, rows_of_24_bit_pixels_of_every_short_width_convert_like_single_pixels)
{
    // Widths 1 to 41 give each remainder of 8 at least five times, and rows below 4 pixels never
    // fill a step at all.
    for (const F from : {F::Rgb24, F::Bgr24})
        for (const F to : {F::Bgra32, F::Rgba32, F::Argb32})
            for (unsigned width = 1; width <= 41; ++width) {
                Bytes pixels(3 * width);
                for (std::size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = std::uint8_t(i * 29 + width);
                auto converted = Make(to);
                ASSERT_TRUE(BM_Util::Convert(*converted, *Make(from, width, pixels)));
                Bytes expected;
                for (unsigned x = 0; x < width; ++x) {
                    auto one = Make(to);
                    BM_Util::Convert(*one, *Make(from, 1, Bytes(pixels.begin() + 3 * x, pixels.begin() + 3 * x + 3)));
                    const Bytes pixel = Row(*one, 4);
                    expected.insert(expected.end(), pixel.begin(), pixel.end());
                }
                EXPECT_EQ(Row(*converted, 4 * width), expected) << Name(from) << " to " << Name(to) << " width " << width;
            }
}

// Every pair between whole-byte formats, over a row wide enough for the
// vector loops and their tails, and through every value of the 8-bit
// formats: each pixel comes out as it does on its own.
TEST(BM_Util, wide_rows_of_every_pair_convert_like_single_pixels)
{
    // The second number is the bytes per pixel and has to match the format, since it sets both the
    // slices taken from the source and the length compared.
    const std::vector<std::pair<F, unsigned>> formats = {{F::Bgra32, 4}, {F::Rgba32, 4}, {F::Argb32, 4},
                                                         {F::Bgr24, 3},  {F::Rgb24, 3},  {F::Argb16, 2},
                                                         {F::Pixel8, 1}, {F::Gray8, 1}};
    // The first 256 pixels carry every byte value through the one-byte formats, whose pixel i
    // holds i cut to 8 bits; the 45 more make the row end off a step of 8.
    const unsigned width = 256 + 45;
    for (const auto& [from, fromBytes] : formats) {
        Bytes pixels(fromBytes * width);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = fromBytes == 1 ? std::uint8_t(i) : std::uint8_t(i * 151 + (i >> 3) * 7);
        const auto source = Make(from, width, pixels);
        // The 8 formats give 64 pairs, each format to itself included, so the plain copy is
        // compared as well.
        for (const auto& [to, toBytes] : formats) {
            auto converted = Make(to);
            ASSERT_TRUE(BM_Util::Convert(*converted, *source));
            Bytes expected;
            for (unsigned x = 0; x < width; ++x) {
                auto one = Make(to);
                const auto first = pixels.begin() + std::ptrdiff_t(fromBytes * x);
                BM_Util::Convert(*one, *Make(from, 1, Bytes(first, first + fromBytes)));
                const Bytes pixel = Row(*one, toBytes);
                expected.insert(expected.end(), pixel.begin(), pixel.end());
            }
            EXPECT_EQ(Row(*converted, toBytes * width), expected) << Name(from) << " to " << Name(to);
        }
    }
}
