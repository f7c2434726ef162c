/*
 * Checks the run-length coding of 8-bit grey pages at two levels: single rows passed straight to
 * Sg_RleDecode and Sg_RleEncode, and whole pages decoded by BM_Util::Convert. A coded row
 * alternates a zero-run length with a literal-run length and its bytes, beginning with the zeros.
 * The row tests pin exact bytes, while the page tests compare a decoded area with the page it came
 * from. Damaged input has to give false and an area of zeros.
 */
#include "TestSupport/Bitmap/BitmapTestSupport.h"

#include "Service/Bitmap/BM_PixelValueAnnotation.h"
#include "Service/Bitmap/BM_RLECompressedGray8Bitmap.h"
#include "Service/Bitmap/BM_Util.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Rle = BM_RLECompressedGray8Bitmap;

// Decodes one row of count bytes; the bytes read are reported through used.
Bytes DecodeRow(const Bytes& encoded, unsigned count, std::ptrdiff_t* used = nullptr)
{
    // The 0xEE fill differs from a decoded zero, so a zero run that is counted but not written
    // shows up.
    Bytes out(count, 0xEE);
    const unsigned char* end = Rle::Sg_RleDecode(count, out.data(), encoded.data(), encoded.data() + encoded.size());
    // A null end means the row was refused; the result is then empty and used keeps its earlier
    // value.
    if (!end)
        return {};
    if (used)
        *used = end - encoded.data();
    return out;
}

Bytes Encode(const Bytes& row)
{
    Bytes out;
    Rle::Sg_RleEncode(row.data(), unsigned(row.size()), out);
    return out;
}

} // namespace

TEST(BM_RLECompressedGray8Bitmap, rows_alternate_zero_runs_and_literal_runs)
{
    std::ptrdiff_t used = 0;
    EXPECT_EQ(DecodeRow({3, 2, 7, 9, 3}, 8, &used), (Bytes{0, 0, 0, 7, 9, 0, 0, 0}));
    EXPECT_EQ(used, 5);
    EXPECT_EQ(DecodeRow({0, 2, 5, 6}, 2), (Bytes{5, 6})) << "a row that starts with literals";
    EXPECT_EQ(DecodeRow({2, 0, 3}, 5, &used), Bytes(5, 0)) << "an empty literal run";
    EXPECT_EQ(used, 3) << "an empty literal run takes only its length byte";
    EXPECT_EQ(DecodeRow({241, 60}, 300), Bytes(300, 0));
    // used still holds 3 from the call before, so the 0 found afterwards shows that count 0
    // succeeds and stops before the 7.
    EXPECT_EQ(DecodeRow({7}, 0, &used), Bytes());
    EXPECT_EQ(used, 0) << "count 0 reads nothing";
}

TEST(BM_RLECompressedGray8Bitmap, lengths_of_240_or_more_take_extra_bytes)
{
    // Each length byte of 240 or more adds (byte - 240) * 240 and lets the length go on; a byte
    // below 240 adds itself and ends it. So {241, 60} is 240 + 60 = 300, {244, 40} is 960 + 40 =
    // 1000 and {255, 245, 200} is 3600 + 1200 + 200 = 5000.
    EXPECT_EQ(Encode(Bytes(300, 0)), (Bytes{241, 60}));
    EXPECT_EQ(Encode(Bytes(1000, 0)), (Bytes{244, 40}));
    EXPECT_EQ(Encode(Bytes(5000, 0)), (Bytes{255, 245, 200}));
    EXPECT_EQ(DecodeRow({255, 245, 200}, 5000), Bytes(5000, 0));
    Bytes literal(1000, 9);
    Bytes encoded = Encode(literal);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + 3), (Bytes{0, 244, 40}));
    EXPECT_EQ(DecodeRow(encoded, 1000), literal);
}

TEST(BM_RLECompressedGray8Bitmap, decoding_keeps_the_padding_zero_and_carries_the_blocks)
{
    // Width 6 in rows of 8: the last two decoded bytes of a row are not pixels.
    const Bytes encoded = {0, 8, 1, 2, 3, 4, 5, 6, 7, 8, /* row 1 */ 3, 2, 7, 9, 3};
    // The offsets {0, 10} say where each row's code starts: row 0 takes 2 length bytes and 8
    // literals, so row 1 begins at byte 10. The literals 7 and 8 fall past width 6 and have to
    // come out as 0.
    Rle source(encoded.data(), uint32_t(encoded.size()), 6, 2, 8, {0, 10});
    BM_PixelMap<BM_PixelGray8> none;
    source.AppendAnnotation(
        BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMinGrayLevel>(none, 17).GetData());

    BM_PixelMap<BM_PixelGray8> decoded;
    ASSERT_TRUE(BM_Util::Convert(decoded, source));
    EXPECT_EQ(decoded.GetRowBytes(), 8u);
    EXPECT_EQ(RowOf(decoded, 8, 0), (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(RowOf(decoded, 8, 1), (Bytes{0, 0, 0, 7, 9, 0, 0, 0}));
    EXPECT_EQ(decoded.GetPixelSize(), 16u);
    // Built with 0, so the 17 has to come from the block that Convert carried over from the
    // source.
    EXPECT_EQ((BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMinGrayLevel>(decoded, 0).GetValue()), 17);
}

TEST(BM_RLECompressedGray8Bitmap, a_compressed_map_decodes_to_the_same_pixels)
{
    BM_PixelMap<BM_PixelGray8> page(301, 3);
    {
        BM_Bitmap::BufferRef reference;
        page.GetPixelBuffer().GetRef(reference, true);
        // Zeros come in blocks of 7 that shift with the row. In rows 1 and 2 the sum x + y reaches
        // 256 inside an ink block and the cast makes it a lone zero, as at x = 255, y = 1.
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned x = 0; x < 301; ++x)
                page.GetPixelAt(x, y)->v = (x / 7 + y) % 3 == 0 ? 0 : std::uint8_t(x + y);
    }
    std::unique_ptr<Rle> compressed(Rle::Compress(page));
    std::unique_ptr<Rle> copy(compressed->Duplicate());
    BM_PixelMap<BM_PixelGray8> decoded;
    ASSERT_TRUE(BM_Util::Convert(decoded, *copy));
    EXPECT_EQ(AreaOf(decoded), AreaOf(page));
    EXPECT_EQ(copy->GetPixelFormat() & 0xFF, 8);
    EXPECT_NE(copy->GetPixelFormat(), BM_PixelGray8::kPixelFormat);
}

TEST(BM_RLECompressedGray8Bitmap, damaged_rows_are_refused_without_reading_or_writing_past_them)
{
    struct Case
    {
        const char* name;
        Bytes encoded;
        unsigned width, rowBytes;
        std::vector<std::uint32_t> offsets;
    };
    const std::vector<Case> cases = {
        {"a zero run overshoots the row", {5}, 4, 4, {0}},
        {"a literal run overshoots the row", {0, 5, 1, 2, 3, 4, 5}, 4, 4, {0}},
        {"a literal run passes the end of the data", {0, 4, 1, 2}, 4, 4, {0}},
        {"a length runs off the end of the data", {255, 255}, 4, 4, {0}},
        {"the data ends before the row does", {2}, 4, 4, {0}},
        {"a row offset outside the area", {4}, 4, 4, {100}},
        {"row bytes below the width", {4}, 8, 4, {0}},
        {"a row without an offset", {4}, 4, 4, {}},
    };
    for (const Case& c : cases) {
        Rle source(c.encoded.data(), uint32_t(c.encoded.size()), c.width, 1, c.rowBytes, c.offsets);
        BM_PixelMap<BM_PixelGray8> decoded;
        EXPECT_FALSE(BM_Util::Convert(decoded, source)) << c.name;
        // Comparing with zeros of the area's own length passes for an empty destination as well as
        // an allocated one: the content after a refusal is fixed, the size is not.
        EXPECT_EQ(AreaOf(decoded), Bytes(AreaOf(decoded).size(), 0)) << c.name;
    }
}

// Short runs are copied in fixed blocks that pass the run: runs of every
// length up to past the block, next to each other and at the row's end, must
// still decode to exactly the page, in rows with and without padding.
TEST(BM_RLECompressedGray8Bitmap, pages_of_short_and_long_runs_decode_to_the_same_pixels)
{
    struct Case
    {
        const char* name;
        unsigned width, height, longestGap, longestInk;
    };
    const Case cases[] = {
        {"short runs, rows without padding", 64, 5, 3, 40},
        {"short runs, padded rows", 301, 4, 5, 37},
        {"long zero runs", 1000, 3, 600, 10},
        {"long ink runs", 999, 3, 40, 400},
        {"one pixel wide", 1, 6, 1, 1},
    };
    for (const Case& c : cases) {
        BM_PixelMap<BM_PixelGray8> page(c.width, c.height);
        {
            BM_Bitmap::BufferRef reference;
            page.GetPixelBuffer().GetRef(reference, true);
            std::uint32_t state = 7;
            for (unsigned y = 0; y < c.height; ++y)
                for (unsigned x = 0; x < c.width;) {
                    // The fixed seed makes the same pages on every run. Bits from 8 up give the
                    // gap and bits from 16 up the ink; either may be 0, so neighbouring ink runs
                    // can merge.
                    state = state * 1664525u + 1013904223u;
                    x += (state >> 8) % (c.longestGap + 1);
                    const unsigned ink = (state >> 16) % (c.longestInk + 1);
                    for (unsigned i = 0; i < ink && x < c.width; ++i, ++x)
                        page.GetPixelAt(x, y)->v = std::uint8_t(1 + (state >> (i % 24)) % 255);
                }
        }
        std::unique_ptr<Rle> compressed(Rle::Compress(page));
        BM_PixelMap<BM_PixelGray8> decoded;
        ASSERT_TRUE(BM_Util::Convert(decoded, *compressed)) << c.name;
        EXPECT_EQ(AreaOf(decoded), AreaOf(page)) << c.name;
    }
}

// A destination of the same size is decoded into as it stands: nothing of
// the page it held may show through, in its pixels or its row padding, and a
// damaged page leaves it all zero.
TEST(BM_RLECompressedGray8Bitmap, decoding_into_a_used_destination_leaves_nothing_of_its_old_page)
{
    for (const unsigned width : {64u, 301u}) {
        auto pageOf = [width](std::uint8_t seed) {
            BM_PixelMap<BM_PixelGray8> page(width, 3);
            BM_Bitmap::BufferRef reference;
            page.GetPixelBuffer().GetRef(reference, true);
            // The zeros lie scattered among short ink runs, and seed moves them. At x = 4 in row 0
            // the first page has ink (29 % 5 = 4) and the second a zero (30 % 5 = 0), so an old
            // pixel left behind would show.
            for (unsigned y = 0; y < 3; ++y)
                for (unsigned x = 0; x < width; ++x)
                    page.GetPixelAt(x, y)->v = (x * 7 + y + seed) % 5 < 2 ? 0 : std::uint8_t(x + seed);
            return page;
        };
        BM_PixelMap<BM_PixelGray8> first = pageOf(1), second = pageOf(2);
        std::unique_ptr<Rle> a(Rle::Compress(first)), b(Rle::Compress(second));
        BM_PixelMap<BM_PixelGray8> decoded(width, 3);
        {
            BM_Bitmap::BufferRef reference;
            decoded.GetPixelBuffer().GetRef(reference, true);
            std::memset(decoded.GetBaseAddr(), 0xEE, decoded.GetBufferSize());
        }
        ASSERT_TRUE(BM_Util::Convert(decoded, *a)) << width;
        EXPECT_EQ(AreaOf(decoded), AreaOf(first)) << width;
        ASSERT_TRUE(BM_Util::Convert(decoded, *b)) << width;
        EXPECT_EQ(AreaOf(decoded), AreaOf(second)) << width;

        const Bytes cut = {5};
        // All three rows share the one byte, a zero run of 5, after which the data ends far short
        // of the width. The refusal also has to clear what the second page left.
        Rle damaged(cut.data(), 1, width, 3, width, {0, 0, 0});
        EXPECT_FALSE(BM_Util::Convert(decoded, damaged)) << width;
        EXPECT_EQ(AreaOf(decoded), Bytes(AreaOf(decoded).size(), 0)) << width;
    }
}
