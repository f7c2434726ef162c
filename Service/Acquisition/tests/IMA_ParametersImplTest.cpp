/*
 * Checks a parameter record that keeps values under text keys, each key holding one value or an
 * indexed list of them. A table of write and check pairs covers the setters, what the getters give
 * back across types, and the answers for absent keys and indexes past the end. Further tests cover
 * a list set as a whole, binary blocks shared between clones, and the saved form. The saved form
 * is compared byte by byte, read back by the record and by Qt's own stream reader, and then
 * damaged in several ways to see that nothing loads from it.
 */
#include "Service/Acquisition/IMA_ParametersImpl.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDataStream>

#include <cstring>

#include <functional>
#include <memory>
#include <string>

namespace {

// One table row: write fills an empty record, and check then reads it through a const reference,
// so the reads cannot lean on a method that changes the record. The name labels failures through
// SCOPED_TRACE.
struct WriteCase
{
    const char* name;
    std::function<void(IMA_ParametersImpl&)> write;
    std::function<void(const IMA_ParametersImpl&)> check;
};

// Building a std::string from a null pointer is undefined, so null becomes "<null>". A getter that
// wrongly gives null then shows up as a readable mismatch, and stays distinct from an empty text.
std::string Text(const char* s)
{
    return s ? std::string(s) : std::string("<null>");
}

} // namespace

TEST(IMA_ParametersImpl, writes_and_the_reads_that_follow)
{
    const WriteCase cases[] = {
        {"a write past the end of a single value appends",
         [](IMA_ParametersImpl& r) {
             r.setString("k", "a", 0);
             // Index 7 does not leave a gap: the value lands at the next free place, index 1, and
             // the key becomes a vector of two. Reading index 7 afterwards still finds nothing.
             r.setString("k", "b", 7);
         },
         [](const IMA_ParametersImpl& r) {
             EXPECT_EQ(r.getVectorSize("k"), 2);
             EXPECT_EQ(Text(r.getString("k", 1)), "b");
             EXPECT_EQ(r.getString("k", 7), nullptr);
             EXPECT_EQ(r.parameterType("k", 0), 1);
             EXPECT_EQ(r.parameterType("k", 2), 0);
         }},
        {"the first write is a single value whatever its index",
         [](IMA_ParametersImpl& r) { r.setInteger("n", 5, 3); },
         [](const IMA_ParametersImpl& r) {
             // The index 3 of the write is dropped for a key that did not exist, so the value is
             // found at index 0 and a read at 3 gives the default 0.
             EXPECT_EQ(r.getInteger("n", 0), 5);
             EXPECT_EQ(r.getInteger("n", 3), 0);
             EXPECT_EQ(r.getVectorSize("n"), 1);
             EXPECT_EQ(r.getVectorSize("missing"), 0);
         }},
        {"signed written reads unsigned and the reverse",
         [](IMA_ParametersImpl& r) {
             r.setInteger("async", 1, 0);
             r.setUInteger("type", 7, 0);
         },
         [](const IMA_ParametersImpl& r) {
             EXPECT_EQ(r.getUInteger("async", 0), 1u);
             EXPECT_EQ(r.getInteger("type", 0), 7);
         }},
        {"each setter's type, and none for index 1 of a single value",
         [](IMA_ParametersImpl& r) {
             r.setString("s", "x", 0);
             r.setDouble("d", 0.5, 0);
             r.setUInteger("u", 3, 0);
             r.setInteger("i", -3, 0);
             r.setUIntegerPair("p", {1, 2}, 0);
         },
         [](const IMA_ParametersImpl& r) {
             EXPECT_EQ(r.parameterType("s", 0), 1);
             EXPECT_EQ(r.parameterType("d", 0), 4);
             EXPECT_EQ(r.parameterType("u", 0), 3);
             EXPECT_EQ(r.parameterType("i", 0), 2);
             // A pair reports type 0, the same answer as an absent key or an index past the end. A
             // type of 0 therefore does not prove that the key is missing.
             EXPECT_EQ(r.parameterType("p", 0), 0);
             EXPECT_EQ(r.parameterType("d", 1), 0);
             EXPECT_EQ(r.parameterType("none", 0), 0);
         }},
        {"an integer reads as its decimal text",
         [](IMA_ParametersImpl& r) { r.setInteger("n", -42, 0); },
         [](const IMA_ParametersImpl& r) { EXPECT_EQ(Text(r.getString("n", 0)), "-42"); }},
        {"a pair reads back, and a non-pair reads (0, 0)",
         [](IMA_ParametersImpl& r) {
             r.setUIntegerPair("size_px", {640, 480}, 0);
             r.setInteger("n", 5, 0);
         },
         [](const IMA_ParametersImpl& r) {
             EXPECT_EQ(r.getUIntegerPair("size_px", 0).first, 640u);
             EXPECT_EQ(r.getUIntegerPair("size_px", 0).second, 480u);
             // A read of the wrong kind gives zeros, so a caller cannot tell a stored (0, 0) from
             // a value that is no pair.
             EXPECT_EQ(r.getUIntegerPair("n", 0).first, 0u);
             EXPECT_EQ(r.getUIntegerPair("n", 0).second, 0u);
         }},
        {"a null write to an absent key changes nothing",
         [](IMA_ParametersImpl& r) {
             r.setString("k", nullptr, 0);
             r.setStringW("w", nullptr, 0);
         },
         [](const IMA_ParametersImpl& r) {
             // The map itself must stay empty: a null write may not leave a key behind with an
             // empty value, which a look at the getters alone would not show.
             EXPECT_TRUE(r.values().isEmpty());
             EXPECT_EQ(r.getString("k", 0), nullptr);
             EXPECT_EQ(r.getStringW("w", 0), nullptr);
         }},
        {"appending with 0xFFFFFFFF builds a vector",
         [](IMA_ParametersImpl& r) {
             // The append index lies past the end whatever the size. The first write makes a
             // single value, the second turns it into a vector, and the third extends that vector
             // to three.
             for (const char* name : {"a", "b", "c"})
                 r.setString("properties", name, kIMA_Append);
         },
         [](const IMA_ParametersImpl& r) {
             EXPECT_EQ(r.getVectorSize("properties"), 3);
             EXPECT_EQ(Text(r.getString("properties", 2)), "c");
         }},
        {"an empty text is empty, not null",
         [](IMA_ParametersImpl& r) { r.setString("e", "", 0); },
         [](const IMA_ParametersImpl& r) {
             EXPECT_EQ(Text(r.getString("e", 0)), "");
             EXPECT_NE(r.getStringW("e", 0), nullptr);
         }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new record, so no key written by one case is seen by the next.
        IMA_ParametersImpl record;
        c.write(record);
        c.check(record);
    }
}

TEST(IMA_ParametersImpl, a_string_list_value_is_addressed_by_index)
{
    IMA_ParametersImpl record;
    record.setValue("sources", QStringList{"Flatbed", "ADF"});
    EXPECT_EQ(record.getVectorSize("sources"), 2);
    EXPECT_EQ(record.parameterType("sources", 1), 1);
    EXPECT_EQ(record.parameterType("sources", 2), 0);
    // Index 5 is past the end of a list of two, so this text is appended at index 2. The write at
    // index 0 then replaces "Flatbed" and leaves the size alone.
    record.setString("sources", "Transparency", 5);
    record.setString("sources", "Glass", 0);
    EXPECT_EQ(record.value("sources").toStringList(), (QStringList{"Glass", "ADF", "Transparency"}));
}

TEST(IMA_ParametersImpl, binary_blocks_are_shared_by_clones_that_keep_them)
{
    IMA_ParametersImpl record;
    const char bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    record.setBinaryData("blob", bytes, sizeof bytes, 0);
    unsigned long long size = 0;
    const void* data = record.getBinaryData("blob", &size, 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::memcmp(data, bytes, 12), 0);
    // A read that finds nothing also sets the size to 0, so the 12 left by the earlier read cannot
    // be taken for the length of a null block.
    EXPECT_EQ(record.getBinaryData("blob", &size, 1), nullptr);
    EXPECT_EQ(size, 0u);

    // The flag of clone says whether binary blocks are left out: true drops them, false keeps
    // them. The caller owns the clone, hence the unique_ptr; the cast recovers the concrete type.
    std::unique_ptr<IMA_ParametersImpl> dropped(static_cast<IMA_ParametersImpl*>(record.clone(true)));
    std::unique_ptr<IMA_ParametersImpl> shared(static_cast<IMA_ParametersImpl*>(record.clone(false)));
    EXPECT_EQ(dropped->getBinaryData("blob", nullptr, 0), nullptr);
    EXPECT_EQ(shared->getBinaryData("blob", nullptr, 0), data) << "the same buffer, not a copy";

    // A new write replaces the buffer only in the record written.
    record.setBinaryData("blob", bytes, 4, 0);
    // The clone still points at the old 12 bytes after the original was given 4, so a write must
    // make a new buffer and never change the shared one in place.
    EXPECT_EQ(shared->getBinaryData("blob", &size, 0), data);
    EXPECT_EQ(size, 12u);
}

TEST(IMA_ParametersImpl, the_saved_block_has_its_length_then_the_map_in_qt_5_15s_stream)
{
    const char raw[] = {0x10, 0x20};
    unsigned long long size = 0;
    // Qt writes a map's entries from the last key to the first.
    const QByteArray expected = QByteArray::fromHex("0000000000000035"                // total length, 53
                                                    "00000008" "00"                   // QVariant: map, not null
                                                    "00000002"                        // two entries
                                                    "00000002" "0073"                 // "s"
                                                    "0000000a" "00" "00000002" "0078" // QString "x"
                                                    "00000002" "0061"                 // "a"
                                                    "00000004" "00" "0000000000000001"); // LongLong 1
    // The binary block stays out of the saved form.
    IMA_ParametersImpl clean;
    clean.setInteger("a", 1, 0);
    clean.setString("s", "x", 0);
    clean.setBinaryData("blob", raw, 2, 3);
    const void* cleanBlock = clean.save(size);
    // The length counts its own eight bytes: 8 + 5 + 4 + 17 for "s" + 19 for "a" = 53, or 0x35.
    // Comparing as hex makes a mismatch readable.
    EXPECT_EQ(QByteArray(static_cast<const char*>(cleanBlock), int(size)).toHex(), expected.toHex());

    IMA_ParametersImpl other;
    other.load(cleanBlock, size);
    EXPECT_EQ(other.values(), clean.values());
    EXPECT_EQ(other.getInteger("a", 0), 1);
    EXPECT_EQ(other.parameterType("a", 0), 2);
    EXPECT_EQ(Text(other.getString("s", 0)), "x");
    EXPECT_EQ(other.blockCount(), 0);

    // Qt's own reader reads the same map.
    QDataStream in(expected.mid(8));
    // The layout of a streamed QVariant depends on the stream version, so the reader is fixed to
    // the one the bytes above were written for.
    in.setVersion(QDataStream::Qt_5_15);
    QVariant read;
    in >> read;
    EXPECT_EQ(read.toMap(), clean.values());
}

TEST(IMA_ParametersImpl, a_block_that_is_short_or_whose_length_disagrees_loads_no_values)
{
    IMA_ParametersImpl source;
    source.setInteger("a", 1, 0);
    unsigned long long size = 0;
    const void* saved = source.save(size);
    // This constructor copies the bytes, so the damaged versions below are made from the copy and
    // the saved block stays as it was.
    const QByteArray good(static_cast<const char*>(saved), int(size));
    QByteArray longer = good + QByteArray(3, '\0');
    QByteArray wrongField = good;
    // The length is big-endian in bytes 0 to 7, so byte 7 is its lowest. Adding one makes the
    // field disagree with the block by a single byte.
    wrongField[7] = char(wrongField[7] + 1);
    QByteArray list = good;
    // The value's four-byte type number follows the length, in bytes 8 to 11, so byte 11 is its
    // lowest.
    list[11] = 9; // a variant list, not a map
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"shorter than the length field", good.left(7)},
        {"cut short", good.left(int(size) - 2)},
        {"longer than the field says", longer},
        {"field one more than the block", wrongField},
        {"a value that is no map", list},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IMA_ParametersImpl record;
        // The old value shows that a refused load also clears what the record held before.
        record.setInteger("old", 2, 0);
        record.load(c.bytes.constData(), unsigned(c.bytes.size()));
        EXPECT_TRUE(record.values().isEmpty());
    }
    IMA_ParametersImpl again;
    again.load(good.constData(), unsigned(good.size()));
    EXPECT_EQ(again.getInteger("a", 0), 1);
    // A record loading its own last save.
    unsigned long long ownSize = 0;
    const void* own = again.save(ownSize);
    // The block comes from the record that loads it, so load must be done with the bytes before it
    // replaces anything they rest on.
    again.load(own, ownSize);
    EXPECT_EQ(again.getInteger("a", 0), 1);
}
