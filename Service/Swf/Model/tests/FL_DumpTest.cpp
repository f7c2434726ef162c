/*
 * Pins down the byte and bit layout that flaDump writes and flaRead takes apart. The writer tests
 * compare the buffer in hex and add up the bits told to a callback, then follow the buffer through
 * compression and onto disk. The reader tests work on hand-made bytes and check that reads stop at
 * the current limit, which GetTag or SetLimit moves. The last one compares two readers over the
 * same pseudo-random bits, with and without data beyond the limit.
 */
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/tests/SwfTestBytes.h"

#include "Platform/Files/PLF_Durable.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnTestTemp.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <cerrno>
#include <random>

#include <zlib.h>

namespace {

// Keeps each report in order as an item and a bit count, so a test can check single reports or the
// sum. The dump holds its address, so it is declared before the dump and outlives it.
class RecordingBits : public flaDump::SizeCallback
{
public:
    void ReportBits(unsigned item, unsigned bits) override { reports.emplace_back(item, bits); }
    std::vector<std::pair<unsigned, unsigned>> reports;
};

// Builds an uncompressed movie image: FWS, version 6, four zero length bytes, then the body from
// offset 8. The size must be at least 4, since the first four bytes are set without a check. The
// compressible body repeats 0, 1, 2.
std::vector<unsigned char> BodyOfSize(std::size_t size, bool compressible)
{
    std::vector<unsigned char> bytes(size, 0);
    bytes[0] = 'F';
    bytes[1] = 'W';
    bytes[2] = 'S';
    bytes[3] = 6;
    // The fixed seed gives the same bytes on each run, so whether the body shrinks does not vary.
    std::mt19937 random(7);
    for (std::size_t i = 8; i < size; ++i)
        bytes[i] = compressible ? static_cast<unsigned char>(i % 3) : static_cast<unsigned char>(random());
    return bytes;
}

void FillDump(flaDump& dump, const std::vector<unsigned char>& bytes)
{
    dump.ChunkDump(bytes.data(), unsigned(bytes.size()));
}

} // namespace

TEST(SwfBitWriter, words_are_written_least_significant_byte_first)
{
    flaDump dump(640);
    dump.DataU16(0x1234);
    dump.DataU32(2500);
    // 2500 is hex 9C4, hence C4 09 00 00.
    EXPECT_EQ(SwfHex(dump.Buffer()), "34 12 C4 09 00 00");
}

TEST(SwfBitWriter, bit_fields_pack_most_significant_bit_first_and_a_full_byte_needs_no_fill)
{
    RecordingBits bits;
    flaDump dump(640, &bits);
    const unsigned char x = 0x13;
    const unsigned char y = 5;
    // 10011 followed by 101 makes 10011101, hex 9D. The byte is full, so the word after it starts
    // at once and the sum is 8 + 16 = 24 bits.
    dump.DataU8(&x, 5, true);
    dump.DataU8(&y, 3, true);
    dump.DataU16(1);
    EXPECT_EQ(SwfHex(dump.Buffer()), "9D 01 00");
    unsigned total = 0;
    for (const auto& report : bits.reports)
        total += report.second;
    EXPECT_EQ(total, 24u) << "no fill bits were reported";
}

TEST(SwfBitWriter, a_padded_bit_reports_one_bit_then_seven)
{
    RecordingBits bits;
    flaDump dump(640, &bits);
    // This code comes back as the item of both reports, so the seven fill bits are charged to the
    // same item as the bit that made them necessary.
    dump.m_currentCostCode = 3;
    dump.Bit(true);
    dump.PadLastByte();
    EXPECT_EQ(SwfHex(dump.Buffer()), "80");
    ASSERT_EQ(bits.reports.size(), 2u);
    EXPECT_EQ(bits.reports[0], std::make_pair(3u, 1u));
    EXPECT_EQ(bits.reports[1], std::make_pair(3u, 7u));
}

TEST(SwfBitWriter, bit_numbers_count_significant_bits)
{
    // Zero still counts one bit and -1 counts none. 12800 lies between 8192 and 16384, so it needs
    // 14.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {255, 8}, {256, 9}, {-1, 0}, {12800, 14}};
    for (const auto& [value, bits] : cases)
        EXPECT_EQ(flaDump::GetBitNumber(value), bits) << value;
}

TEST(SwfBitWriter, a_string_ends_in_a_zero_byte)
{
    flaDump dump(640);
    dump.StringPrint("12");
    EXPECT_EQ(SwfHex(dump.Buffer()), "31 32 00");
}

TEST(SwfBitWriter, a_patch_overwrites_in_place_unreported_and_a_bit_mode_patch_writes_nothing)
{
    RecordingBits bits;
    flaDump dump(640, &bits);
    dump.DataU32(0);
    dump.DataU8(7);
    // Forgets the reports of the two writes, so that a report made by the patch would show.
    bits.reports.clear();
    const unsigned char value[2] = {0xAA, 0xBB};
    // The patch starts at offset 1 and covers 16 bits, bytes 1 and 2. The write position stays at
    // the end, 5.
    dump.FixData(1, value, 16, 16, false);
    EXPECT_EQ(SwfHex(dump.Buffer()), "00 AA BB 00 07");
    EXPECT_EQ(dump.GetCurrentPosition(), 5u);
    EXPECT_TRUE(bits.reports.empty());
    EXPECT_EQ(dump.FixData(0, value, 16, 16, true), 0);
    EXPECT_EQ(SwfHex(dump.Buffer()), "00 AA BB 00 07");
}

TEST(SwfBitWriter, every_byte_of_the_file_is_reported_once)
{
    RecordingBits bits;
    flaDump dump(640, &bits);
    // The calls ask for 3 + 16 + 7 + 40 + 24 + 1 = 91 bits, which is no whole number of bytes. The
    // sum can only match the buffer if the fill between the fields is reported too.
    dump.UB(5, 3);
    dump.DataU16(9);
    dump.SB(-3, 7);
    const unsigned char block[5] = {1, 2, 3, 4, 5};
    dump.ChunkDump(block, 5);
    dump.StringPrint("ab");
    dump.Bit(true);
    dump.PadLastByte();
    unsigned total = 0;
    for (const auto& report : bits.reports)
        total += report.second;
    EXPECT_EQ(total, 8 * dump.Buffer().size());
}

TEST(SwfBitWriter, a_body_that_shrinks_is_stored_compressed_behind_the_plain_header)
{
    flaDump dump(640);
    std::vector<unsigned char> bytes = BodyOfSize(100, true);
    // Puts the full length in the header. It must come out unchanged as 64, since the field gives
    // the size before compression.
    bytes[4] = 100;
    FillDump(dump, bytes);
    // The flag goes in as a wish and comes back as what was done.
    bool compress = true;
    const std::vector<unsigned char> image = dump.FileImage(compress);
    EXPECT_TRUE(compress);
    EXPECT_EQ(SwfHex(image, 0, 8), "43 57 53 06 64 00 00 00");
    ASSERT_LT(image.size(), bytes.size());
    // 100 bytes less the plain header of 8 leave 92 to inflate.
    std::vector<unsigned char> inflated(92);
    uLongf size = 92;
    ASSERT_EQ(uncompress(inflated.data(), &size, image.data() + 8, uLong(image.size() - 8)), Z_OK);
    EXPECT_EQ(size, 92u);
    EXPECT_TRUE(std::equal(inflated.begin(), inflated.end(), bytes.begin() + 8));
}

TEST(SwfBitWriter, a_body_that_grows_or_a_bare_header_stays_plain)
{
    // Random bytes do not shrink under deflate, and eight bytes are all header with no body to
    // compress. Both must come back byte for byte with the flag turned off.
    const std::pair<const char*, std::vector<unsigned char>> cases[] = {
        {"random body", BodyOfSize(200, false)},
        {"eight bytes", BodyOfSize(8, true)},
    };
    for (const auto& [name, bytes] : cases) {
        flaDump dump(640);
        FillDump(dump, bytes);
        bool compress = true;
        EXPECT_EQ(dump.FileImage(compress), bytes) << name;
        EXPECT_FALSE(compress) << name;
    }
}

TEST(SwfBitWriter, the_file_is_replaced_whole_and_a_failed_write_keeps_the_old_one)
{
    CvnTestTemp temp;
    const QString path = temp.file("movie.swf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old movie");
    }
    flaDump dump(640);
    FillDump(dump, BodyOfSize(64, true));
    bool compress = false;
    // Fails the rename alone, the step that would put the new file in place of the old, and lets
    // the other steps through.
    PLF_Durable::SetFaultForTesting([](PLF_Durable::Step step, const std::string&) {
        return step == PLF_Durable::Step::Rename ? EIO : 0;
    });
    EXPECT_FALSE(dump.WriteFileOnDisk(PL_FileSpec(UT_String(path)), compress));
    // The hook is set for the whole process, so it must be cleared before the second write and for
    // later tests.
    PLF_Durable::SetFaultForTesting({});
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old movie"));
    // Closed before the next write, because some systems do not let an open file be replaced.
    kept.close();

    compress = true;
    EXPECT_TRUE(dump.WriteFileOnDisk(PL_FileSpec(UT_String(path)), compress));
    EXPECT_TRUE(compress);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("CWS"));
}

TEST(SwfReader, reads_stop_at_the_tag_end_and_report_the_overrun)
{
    // A SetBackgroundColor tag claiming 3 bytes, then the next tag's header.
    flaRead reader(SwfBytes("43 02 10 20 30 40 00"));
    EXPECT_EQ(reader.GetTag(), 9);
    // The bytes 10 20 30 land with red lowest and an opaque alpha on top. They use up the tag's
    // three bytes, so the next read finds the limit although 40 follows in the data.
    EXPECT_EQ(reader.GetColor(false), 0xFF302010u);
    EXPECT_FALSE(reader.Overrun());
    EXPECT_EQ(reader.GetByte(), 0u) << "the next tag is not this one's";
    EXPECT_TRUE(reader.Overrun());
    // Moves to the end of this tag so that GetTag can read the header 40 00, code 1 with length 0,
    // and set the new limit.
    reader.SetPosition(reader.GetTagEnd());
    EXPECT_EQ(reader.GetTag(), 1);
}

TEST(SwfReader, a_long_length_past_the_data_is_clipped_to_it)
{
    flaRead reader(SwfBytes("3F 08 FF FF FF 7F 01 00 02"));
    EXPECT_EQ(reader.GetTag(), 32);
    // The length claims 7FFFFFFF bytes. Six header bytes and the three that follow give an end of
    // 9.
    EXPECT_EQ(reader.GetTagEnd(), 9u);
    EXPECT_EQ(reader.BytesLeft(), 3u);
    EXPECT_STREQ(flaRead(SwfBytes("41 42")).GetString(), "") << "a text without its zero is empty";
}

TEST(SwfReader, signed_bits_extend_their_sign)
{
    // E0 is 11100000: the three set bits read as -1 and the other five as 0.
    flaRead reader(SwfBytes("E0 00"));
    EXPECT_EQ(reader.GetSBits(3), -1);
    EXPECT_EQ(reader.GetBits(5), 0u);
}

TEST(SwfReader, a_matrix_reads_the_same_with_data_after_it_and_at_the_end_of_the_data)
{
    // Pseudo-random bit streams: each matrix is read once from a reader with
    // plenty of bytes after the limit and once from one whose data stop
    // there; fields, position, the overrun and the bits after must agree.
    std::uint32_t state = 12345;
    auto next = [&] {
        // The byte is taken from bit 16 up, because the low bits of such a generator repeat after
        // few steps.
        state = state * 1103515245u + 12345u;
        return static_cast<unsigned char>(state >> 16);
    };
    // The mask 47 in odd rounds clears the scale bit and the top three bits of the five-bit count
    // after the rotate bit, so that count is at most 3.
    for (int round = 0; round < 300; ++round) {
        std::vector<unsigned char> bytes(64);
        for (unsigned char& b : bytes)
            b = next();
        // Often small bit counts, so that whole matrices fit in a few bytes.
        if (round % 2)
            bytes[0] &= 0x47;
        // The longest matrix takes 203 bits: three counts of 5, two flags and six values of 31.
        // That is 26 bytes, so limits up to 32 cover both cut and whole matrices.
        for (unsigned limit = 0; limit <= 32; ++limit) {
            flaRead roomy(bytes);
            roomy.SetLimit(limit);
            flaRead tight(std::vector<unsigned char>(bytes.begin(), bytes.begin() + limit));
            MATRIX a, b;
            roomy.GetMatrix(&a);
            tight.GetMatrix(&b);
            SCOPED_TRACE(testing::Message() << "round " << round << ", limit " << limit);
            EXPECT_EQ(std::tie(a.scaleX, a.scaleY, a.rotateSkew0, a.rotateSkew1, a.translateX, a.translateY),
                      std::tie(b.scaleX, b.scaleY, b.rotateSkew0, b.rotateSkew1, b.translateX, b.translateY));
            EXPECT_EQ(roomy.GetPosition(), tight.GetPosition());
            EXPECT_EQ(roomy.Overrun(), tight.Overrun());
            // Fields and byte position could agree while the bit offset inside the byte differs;
            // reading five more bits shows that.
            EXPECT_EQ(roomy.GetBits(5), tight.GetBits(5));
            EXPECT_EQ(roomy.GetByte(), tight.GetByte());
        }
    }
}
