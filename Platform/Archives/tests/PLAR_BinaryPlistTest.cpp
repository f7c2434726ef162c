/*
 * Checks the plist reader and the keyed unarchiver against containers assembled byte by byte in
 * memory. Container lays out objects, offset table and trailer, and the tests feed it sound or
 * deliberately broken objects. The archive test builds a whole keyed archive on top of it and
 * reads it back through a registered factory. Objects refer to each other by their position in the
 * list, so inserting one shifts the numbers after it.
 */
#include "Platform/Archives/PLAR_BinaryPlist.h"
#include "Platform/Archives/PLAR_KeyedArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = PLAR_BinaryPlist::Kind;

// A container of the given objects (each its marker and payload), one-byte
// offsets and references, the top object first.
Bytes Container(const std::vector<Bytes>& objects, std::uint8_t refSize = 1, std::uint64_t top = 0)
{
    Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::size_t> offsets;
    for (const Bytes& o : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), o.begin(), o.end());
    }
    const std::size_t table = out.size();
    // Offsets are cut to one byte, so every object has to start below 256.
    for (std::size_t off : offsets)
        out.push_back(std::uint8_t(off));
    // The trailer is the last 32 bytes: byte 6 holds the offset size, byte 7 the reference size,
    // then come three eight-byte numbers for the object count, the top object and the table's
    // position.
    Bytes trailer(32, 0);
    trailer[6] = 1;
    trailer[7] = refSize;
    // Writes big-endian from the last byte back: be(8, 12) puts 12 in byte 15 and zeros in bytes 8
    // to 14.
    auto be = [&trailer](int at, std::uint64_t v) {
        for (int i = 7; i >= 0; --i, v >>= 8)
            trailer[std::size_t(at + i)] = std::uint8_t(v);
    };
    be(8, objects.size());
    be(16, top);
    be(24, table);
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

TEST(PLAR_BinaryPlist, reads_every_scalar_kind_of_the_container)
{
    // The array refers to the other eleven objects, so all of them are reachable from the top and
    // get validated. A marker's high nibble gives the kind and its low nibble a size or count:
    // 0xAB is an array of 11.
    const Bytes plist = Container({
        {0xAB, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},          // array of 11
        {0x10, 0xFF},                                       // 255
        {0x11, 0x12, 0x34},                                 // 0x1234
        {0x12, 0xFF, 0xFF, 0xFF, 0xFE},                     // 4294967294 unsigned
        {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, // -2 signed
        {0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 42}, // 16 bytes: 42
        {0x22, 0x3F, 0xC0, 0, 0},                           // 1.5f
        {0x23, 0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}, // pi
        {0x09},                                             // true
        {0x62, 0x00, 0xE9, 0xD8, 0x34},                     // "é" then a lone high surrogate
        {0x80, 0x07},                                       // UID 7
        {0x43, 'a', 'b', 'c'},                              // data
    });
    PLAR_BinaryPlist p;
    std::string error;
    ASSERT_TRUE(p.Parse(plist.data(), plist.size(), &error)) << error;
    EXPECT_EQ(p.KindOf(0), Kind::Array);
    EXPECT_EQ(p.Count(0), 11u);
    EXPECT_EQ(p.IntValue(1), 255);
    EXPECT_EQ(p.IntValue(2), 0x1234);
    EXPECT_EQ(p.IntValue(3), 4294967294LL);
    EXPECT_EQ(p.IntValue(4), -2);
    EXPECT_EQ(p.IntValue(5), 42);
    EXPECT_DOUBLE_EQ(p.RealValue(6), 1.5);
    EXPECT_NEAR(p.RealValue(7), 3.14159265358979, 1e-12);
    EXPECT_TRUE(p.BoolValue(8));
    // U+00E9 takes two bytes in UTF-8, and the lone surrogate becomes the three bytes of U+FFFD.
    EXPECT_EQ(p.StringValue(9), "\xC3\xA9\xEF\xBF\xBD");
    EXPECT_EQ(p.UidValue(10), 7u);
    EXPECT_EQ(p.DataValue(11), "abc");
}

TEST(PLAR_BinaryPlist, refuses_damaged_containers)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    Bytes selfArray = Container({{0xA1, 0x00}});
    // The cycle takes two steps: array 0 holds dictionary 1, whose key is object 2 and whose value
    // is array 0 again.
    Bytes deepLoop = Container({{0xA1, 0x01}, {0xD1, 0x02, 0x00}, {0x51, 'k'}});
    Bytes badRef = Container({{0xA1, 0x05}});
    Bytes badOffset = Container({{0x10, 0x01}});
    // The byte just before the 32-byte trailer is the whole offset table. 0xF0 is 240, in a file
    // of 8 + 2 + 1 + 32 = 43 bytes.
    badOffset[badOffset.size() - 33] = 0xF0; // the one offset points past the file
    // The low nibble F moves the count into an integer that follows, here eight bytes holding 2^63
    // - 1.
    Bytes longCount = Container({{0x4F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
    // The marker promises five characters and two follow. Five bytes from there would end inside
    // the trailer, still within the file, so a check against the file size alone would not catch
    // it.
    Bytes truncated = Container({{0x55, 'a', 'b'}});
    Bytes badTop = Container({{0x10, 0x01}}, 1, 3);
    Bytes unknownMarker = Container({{0x90}});
    // The forty zero bytes are exactly the eight of the magic plus the 32 of the trailer, so that
    // case is not refused merely for being short.
    const std::vector<Case> cases = {
        {"an array containing itself", selfArray},
        {"a dictionary leading back to its array", deepLoop},
        {"a reference beyond the table", badRef},
        {"an offset beyond the file", badOffset},
        {"a data count beyond the file", longCount},
        {"a string cut short", truncated},
        {"a top object beyond the table", badTop},
        {"an unknown marker", unknownMarker},
        {"no magic", Bytes(40, 0)},
        {"too short", Bytes{'b', 'p'}},
    };
    for (const Case& c : cases) {
        PLAR_BinaryPlist p;
        std::string error;
        EXPECT_FALSE(p.Parse(c.bytes.data(), c.bytes.size(), &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(PLAR_BinaryPlist, refuses_nesting_deeper_than_the_bound)
{
    std::vector<Bytes> objects;
    // With the bound at 512 this makes 514 objects: 513 arrays, each holding the next one, and an
    // integer at the end.
    const int n = PLAR_BinaryPlist::kMaxDepth + 2;
    for (int i = 0; i < n; ++i) {
        if (i + 1 < n)
            objects.push_back({0xA1, std::uint8_t((i + 1) >> 8), std::uint8_t(i + 1)});
        else
            objects.push_back({0x10, 0x01});
    }
    // Two-byte references and offsets do not fit Container's one-byte table,
    // so build the file by hand.
    Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::size_t> offsets;
    for (const Bytes& o : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), o.begin(), o.end());
    }
    const std::size_t table = out.size();
    for (std::size_t off : offsets) {
        out.push_back(std::uint8_t(off >> 8));
        out.push_back(std::uint8_t(off));
    }
    Bytes trailer(32, 0);
    trailer[6] = 2;
    trailer[7] = 2;
    // 514 is 0x0202, so both count bytes are 2. The table starts at 8 + 513 * 3 + 2 = 1549, or
    // 0x060D. The top object stays 0, the outermost array.
    trailer[15] = std::uint8_t(n);
    trailer[14] = std::uint8_t(n >> 8);
    trailer[30] = std::uint8_t(table >> 8);
    trailer[31] = std::uint8_t(table);
    out.insert(out.end(), trailer.begin(), trailer.end());
    PLAR_BinaryPlist p;
    std::string error;
    EXPECT_FALSE(p.Parse(out.data(), out.size(), &error));
    // The exact message shows that the depth bound refused the file and not some mistake in the
    // hand-built layout.
    EXPECT_EQ(error, "nesting too deep");
}

TEST(PLAR_KeyedArchive, parses_the_archivers_point_and_rectangle_strings)
{
    PLAR_Point pt;
    ASSERT_TRUE(PLAR_ParsePoint("{12.5, -3}", pt));
    EXPECT_DOUBLE_EQ(pt.x, 12.5);
    EXPECT_DOUBLE_EQ(pt.y, -3.0);
    PLAR_Rect rc;
    ASSERT_TRUE(PLAR_ParseRect("{{1, 2}, {30.25, 4e2}}", rc));
    EXPECT_DOUBLE_EQ(rc.origin.y, 2.0);
    EXPECT_DOUBLE_EQ(rc.width, 30.25);
    EXPECT_DOUBLE_EQ(rc.height, 400.0);
    // The refused forms are a missing closing brace, a wrong separator, and a point where a
    // rectangle is expected.
    EXPECT_FALSE(PLAR_ParsePoint("{1, 2", pt));
    EXPECT_FALSE(PLAR_ParsePoint("{1; 2}", pt));
    EXPECT_FALSE(PLAR_ParseRect("{1, 2}", rc));
}

Bytes Ascii(const std::string& text)
{
    Bytes out;
    // Lengths up to 14 fit the marker's low nibble. From 15 on the nibble is F and a one-byte
    // integer (0x10) carries the length, which "NSKeyedArchiver" with its 15 characters already
    // needs; the form holds up to 255.
    if (text.size() < 15) {
        out.push_back(std::uint8_t(0x50 | text.size()));
    } else {
        out = {0x5F, 0x10, std::uint8_t(text.size())};
    }
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// A keyed archive whose root is one record of the class "Blob" with an
// unkeyed data object held inline, a real and a point string.
Bytes BlobArchive()
{
    // Two numberings meet here. Bytes inside containers are plist positions counted from 0 in this
    // list, while UIDs index the "$objects" array {11, 12, 13}: UID 1 is the record at position 12
    // and UID 2 its class dictionary at position 13.
    return Container({
        {0xD4, 1, 2, 3, 4, 5, 6, 7, 8},
        Ascii("$archiver"),
        Ascii("$version"),
        Ascii("$top"),
        Ascii("$objects"),
        Ascii("NSKeyedArchiver"),
        {0x12, 0x00, 0x01, 0x86, 0xA0},
        {0xD1, 9, 10},
        {0xA3, 11, 12, 13},
        Ascii("root"),
        {0x80, 0x01},
        Ascii("$null"),
        {0xD4, 14, 16, 18, 20, 15, 17, 19, 21},
        {0xD1, 22, 23},
        Ascii("$class"),
        {0x80, 0x02},
        Ascii("NS.data"),
        {0x43, 'x', 'y', 'z'},
        Ascii("w"),
        {0x23, 0x40, 0x04, 0, 0, 0, 0, 0, 0},
        Ascii("pt"),
        Ascii("{1, 2}"),
        Ascii("$classname"),
        Ascii("Blob"),
    });
}

struct Blob : PLAR_Object
{
    std::vector<std::uint8_t> data;
    float w = 0;
    std::int32_t wInt = 0;
    PLAR_Point pt;
    // Starts true so that the later check for false proves the factory really stored its answer.
    bool hasNope = true;
};

TEST(PLAR_KeyedArchive, a_records_inline_data_object_numbers_and_point_read_through_the_decoder)
{
    PLAR_ClassRegistry r;
    r.Register("Blob", [](PLAR_Decoder& c) {
        auto b = std::make_shared<Blob>();
        if (auto d = c.decodeDataObject())
            b->data = d->bytes;
        b->w = c.decodeFloatForKey("w");
        // The same key is read as a float and as an integer, since a real is accepted for both:
        // 2.5 stays 2.5 and truncates to 2.
        b->wInt = c.decodeInt32ForKey("w");
        b->pt = c.decodePointForKey("pt");
        b->hasNope = c.containsValueForKey("nope");
        return b;
    });
    const Bytes archive = BlobArchive();
    std::string error;
    const auto root = PLAR_KeyedUnarchiver::UnarchiveData(archive.data(), archive.size(), r, &error);
    const auto* blob = dynamic_cast<const Blob*>(root.get());
    ASSERT_TRUE(blob) << error;
    EXPECT_EQ(blob->data, (std::vector<std::uint8_t>{'x', 'y', 'z'}));
    EXPECT_FLOAT_EQ(blob->w, 2.5f);
    EXPECT_EQ(blob->wInt, 2);
    EXPECT_DOUBLE_EQ(blob->pt.y, 2.0);
    EXPECT_FALSE(blob->hasNope);
    EXPECT_EQ(PLAR_KeyedUnarchiver::RootClassName(archive.data(), archive.size()), "Blob");
    // Without the class in the registry the whole read fails.
    EXPECT_FALSE(PLAR_KeyedUnarchiver::UnarchiveData(archive.data(), archive.size(), PLAR_ClassRegistry(), &error));
    EXPECT_EQ(error, "an archive of the unknown class Blob");
}

} // namespace
