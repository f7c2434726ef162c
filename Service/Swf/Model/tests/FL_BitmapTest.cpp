/*
 * Checks bitmap tags by writing a bitmap to bytes, comparing the bytes, and reading them into a
 * second bitmap. Written and ReadBack carry the data for that round trip. JPEG kinds are then
 * judged by what InitJpegData hands out, lossless ones by their fields. The DefineBits case also
 * depends on tables held by the movie, so the order of SetJPEGTables and InitJpegData calls
 * matters there.
 */
#include "Service/Swf/Model/FL_Bitmap.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/tests/SwfTestBytes.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

template <class Bitmap>
std::vector<unsigned char> Written(const Bitmap& bitmap)
{
    flaDump dump(640);
    bitmap.DumpInFile(dump);
    return dump.Buffer();
}

// The tag's body read back into a bitmap of the same kind.
template <class Bitmap>
void ReadBack(const std::vector<unsigned char>& bytes, int code, Bitmap& bitmap)
{
    flaRead reader(bytes);
    // A failed ASSERT leaves just this helper, so the calling test goes on with a bitmap that was
    // not filled.
    ASSERT_EQ(reader.GetTag(), code);
    bitmap.ReadFromFile(reader);
    EXPECT_FALSE(reader.Overrun());
}

} // namespace

TEST(SwfBitmap, a_jpeg2_and_a_jpeg3_with_alpha_round_trip)
{
    flaBitsJpeg2 jpeg2;
    jpeg2.m_id = 3;
    jpeg2.SetData(SwfBytes("FF D8 01 02 FF D9"));
    const std::vector<unsigned char> bytes2 = Written(jpeg2);
    // 7F 05 is code 21 shifted left six bits with the low six all set, which announces a 32-bit
    // length: 8, for two id bytes and six of data.
    EXPECT_EQ(SwfHex(bytes2), "7F 05 08 00 00 00 03 00 FF D8 01 02 FF D9");
    flaBitsJpeg2 back2;
    ReadBack(bytes2, 21, back2);
    EXPECT_EQ(back2.m_id, 3);
    flaBitsJpegBase::JPEGData data2;
    ASSERT_TRUE(back2.InitJpegData(data2));
    EXPECT_EQ(SwfHex(std::vector<unsigned char>(data2.data, data2.data + data2.length)), "FF D8 01 02 FF D9");

    flaBitsJpeg3 jpeg3;
    jpeg3.m_id = 4;
    const std::vector<unsigned char> alpha = {0, 128, 255, 128, 0, 0};
    jpeg3.SetImage(SwfBytes("FF D8 05 FF D9"), alpha);
    const std::vector<unsigned char> bytes3 = Written(jpeg3);
    // Six header bytes, two of id, four of offset and three of JPEG make the 15. The offset 5 is
    // the JPEG's length, where the alpha starts. The tag length is built as one byte, so the body
    // must stay below 256.
    EXPECT_EQ(SwfHex(bytes3, 0, 15), "FF 08 " + SwfHex({static_cast<unsigned char>(bytes3.size() - 6)}) +
                                         " 00 00 00 04 00 05 00 00 00 FF D8 05");
    flaBitsJpeg3 back3;
    ReadBack(bytes3, 35, back3);
    flaBitsJpegBase::JPEGData data3;
    ASSERT_TRUE(back3.InitJpegData(data3));
    ASSERT_EQ(data3.length, 5);
    std::vector<unsigned char> plane(alpha.size());
    uLongf size = uLongf(plane.size());
    ASSERT_EQ(uncompress(plane.data(), &size, data3.alpha, uLong(data3.alphaLength)), Z_OK);
    EXPECT_EQ(plane, alpha);
}

TEST(SwfBitmap, damaged_jpeg_framing_is_refused)
{
    struct Case
    {
        const char* name;
        const char* tag;
    };
    // DefineBitsJPEG3 bodies after the id: the offset of the JPEG data.
    const Case cases[] = {
        {"an offset past the data", "C8 08 04 00 FF FF 00 00 FF D8"},
        {"an offset field cut short", "C3 08 04 00 01"},
    };
    for (const Case& c : cases) {
        flaBitsJpeg3 bitmap;
        const std::vector<unsigned char> bytes = SwfBytes(c.tag);
        flaRead reader(bytes);
        ASSERT_EQ(reader.GetTag(), 35) << c.name;
        bitmap.ReadFromFile(reader);
        flaBitsJpegBase::JPEGData data;
        EXPECT_FALSE(bitmap.InitJpegData(data)) << c.name;
    }

    // DefineBits against tables of one byte, and tables against data of one byte.
    flaMovie movie;
    flaBitsJpeg bits(&movie);
    bits.SetData(SwfBytes("FF D8 01 FF D9"));
    flaBitsJpegBase::JPEGData data;
    movie.SetJPEGTables({0xFF});
    EXPECT_FALSE(bits.InitJpegData(data)) << "tables shorter than their end marker";
    movie.SetJPEGTables(SwfBytes("FF D8 AA FF D9"));
    ASSERT_TRUE(bits.InitJpegData(data));
    // The tables without their end marker, then the image without its start.
    EXPECT_EQ(SwfHex(std::vector<unsigned char>(data.data, data.data + data.length)), "FF D8 AA 01 FF D9");
    // The tables set just before are whole, so this refusal can come from the data alone.
    bits.SetData({0xFF});
    EXPECT_FALSE(bits.InitJpegData(data)) << "data shorter than the start marker";
}

TEST(SwfBitmap, lossless_bitmaps_keep_their_format_size_and_colour_table)
{
    flaBitsLossless2 bitmap;
    bitmap.m_id = 9;
    bitmap.m_format = 3;
    bitmap.m_width = 10;
    bitmap.m_height = 2;
    bitmap.m_colorCount = 4;
    bitmap.m_data = {1, 2, 3};
    const std::vector<unsigned char> bytes = Written(bitmap);
    // The length 11 is 2 id, 1 format, 2 width, 2 height, 1 colour count and 3 data bytes. Four
    // colours are stored as 03, one less than the count, and the reader adds the one back.
    EXPECT_EQ(SwfHex(bytes), "3F 09 0B 00 00 00 09 00 03 0A 00 02 00 03 01 02 03");
    flaBitsLossless2 back;
    ReadBack(bytes, 36, back);
    EXPECT_EQ(back.m_id, 9);
    EXPECT_EQ(back.m_format, 3);
    EXPECT_EQ(back.m_width, 10);
    EXPECT_EQ(back.m_height, 2);
    EXPECT_EQ(back.m_colorCount, 4);
    EXPECT_EQ(back.m_data, bitmap.m_data);
}
