/*
 * These tests pin down the defaults of a pen style, its byte layout in a stream, and the list that
 * holds pens. Expected streams are built by hand from little-endian helpers, then compared with
 * what Store writes or fed to Load at a chosen file version. The version decides where the
 * smoothness is found: inside the name at 51, in a field of its own from 52 on in the versions
 * tried here. The list tests rest on the effective minimum, which replaces the stored minimum when
 * tablet pressure is off.
 */
#include "Service/Drawing/CPenStyle.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const DB_MemFile& mem)
{
    return Bytes(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
}

// Puts out the lowest n bytes of v, least significant first: 0x0102 with n = 2 gives 02 01.
void appendLE(Bytes& b, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The length prefix counts UTF-16 units, not bytes, so a name of three units takes 4 + 6 bytes.
void appendString(Bytes& b, const std::u16string& s)
{
    appendLE(b, s.size(), 4);
    for (char16_t u : s)
        appendLE(b, u, 2);
}

CPenStyle readAt(int version, const Bytes& bytes)
{
    DB_MemFile mem;
    mem.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Rewinds to the first byte, since writing has left the position at the end. The version is
    // set below before Load runs, because the layout read depends on it.
    mem.Reset();
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    CPenStyle pen;
    pen.Load(store);
    return pen;
}

} // namespace

TEST(CPenStyle, a_new_pen_has_the_documented_defaults)
{
    const CPenStyle pen;
    EXPECT_EQ(pen.m_minimum, 3u);
    EXPECT_EQ(pen.m_maximum, 12u);
    EXPECT_EQ(pen.m_name, UT_String("Pen"));
    EXPECT_EQ(int(pen.m_shape), 0);
    EXPECT_EQ(pen.m_colorId, UT_Id(-1));
    EXPECT_TRUE(pen.m_applyTabletPressure);
    EXPECT_EQ(pen.m_smoothness, 2u);
    // This constructor takes neither a colour id nor the pressure flag, so the colour keeps its
    // default of -1.
    const CPenStyle built(10, 25, 4, CPenStyle::PenStyleEnum(3), UT_String("Wide"));
    EXPECT_EQ(built.m_minimum, 10u);
    EXPECT_EQ(built.m_maximum, 25u);
    EXPECT_EQ(built.m_smoothness, 4u);
    EXPECT_EQ(int(built.m_shape), 3);
    EXPECT_EQ(built.m_colorId, UT_Id(-1));
}

TEST(CPenStyle, stores_its_fields_in_writer_order)
{
    CPenStyle pen(5, 20, 7, CPenStyle::PenStyleEnum(3), UT_String("P\u00e9n"));
    pen.m_colorId = UT_Id::FromInt64(0x0102030405060708);
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    pen.Store(store);
    Bytes expected;
    // The record is 34 bytes: three 4-byte numbers, 8 for the colour id, 10 for the name and 4 for
    // the smoothness. The pressure flag is not among them.
    appendLE(expected, 5, 4);
    appendLE(expected, 20, 4);
    appendLE(expected, 3, 4);
    appendLE(expected, 0x0102030405060708, 8);
    appendString(expected, u"P\u00e9n");
    appendLE(expected, 7, 4);
    EXPECT_EQ(bytesOf(mem), expected);

    const CPenStyle back = readAt(76, expected);
    EXPECT_EQ(back.m_minimum, 5u);
    EXPECT_EQ(back.m_maximum, 20u);
    EXPECT_EQ(int(back.m_shape), 3);
    EXPECT_EQ(back.m_colorId, pen.m_colorId);
    EXPECT_EQ(back.m_name, pen.m_name);
    EXPECT_EQ(back.m_smoothness, 7u);
    // Nothing in the stream carries this flag, so a loaded pen shows the default.
    EXPECT_TRUE(back.m_applyTabletPressure);
}

TEST(CPenStyle, older_files_keep_the_smoothness_inside_the_name)
{
    Bytes v51;
    appendLE(v51, 1, 4);
    appendLE(v51, 9, 4);
    appendLE(v51, 0, 4);
    appendLE(v51, std::uint64_t(-1), 8);
    // The explicit length of 9 keeps the units after the embedded null, which would otherwise end
    // the string. The unit right after the null holds the smoothness, here 5, and the rest is
    // dropped along with it from the name.
    appendString(v51, std::u16string(u"Ink\0\x05rest", 9));
    const CPenStyle old = readAt(51, v51);
    EXPECT_EQ(old.m_name, UT_String("Ink"));
    EXPECT_EQ(old.m_smoothness, 5u);

    // The same bytes plus a trailing smoothness. At version 52 the field's 8 wins over the 5
    // inside the name, yet the name is still cut at the null.
    Bytes v52 = v51;
    appendLE(v52, 8, 4);
    const CPenStyle newer = readAt(52, v52);
    EXPECT_EQ(newer.m_name, UT_String("Ink"));
    EXPECT_EQ(newer.m_smoothness, 8u);

    Bytes plain;
    appendLE(plain, 1, 4);
    appendLE(plain, 9, 4);
    appendLE(plain, 0, 4);
    appendLE(plain, 0, 8);
    appendString(plain, u"Plain");
    // Without a null in the name there is no smoothness to take, so the default of 2 stays.
    EXPECT_EQ(readAt(51, plain).m_smoothness, 2u);
    EXPECT_EQ(readAt(51, plain).m_name, UT_String("Plain"));
}

TEST(CPenStyle, the_effective_minimum_ignores_the_minimum_without_pressure)
{
    CPenStyle pen(4, 16, 2, CPenStyle::PenStyleEnum(0), UT_String("p"));
    EXPECT_EQ(pen.GetEffectiveMinimum(), 4u);
    // Without pressure the width cannot vary, so the effective minimum is the maximum, 16.
    pen.m_applyTabletPressure = false;
    EXPECT_EQ(pen.GetEffectiveMinimum(), 16u);
}

TEST(CPenStyle, the_default_list_holds_five_pens_in_order_one_to_five)
{
    const std::list<CPenStyle> pens = CPenStyle::DefaultPenStyleList();
    struct Row
    {
        unsigned minimum, maximum, smoothness;
        int shape;
        const char* name;
    } rows[] = {{5, 20, 2, 0, "Pen 1"},
                {1, 5, 2, 0, "Pen 2"},
                {3, 12, 2, 0, "Pen 3"},
                {10, 10, 2, 0, "Pen 4"},
                {10, 25, 2, 3, "Pen 5"}};
    // Stops the test on a wrong count, because the loop below advances the iterator once per row
    // without checking for the end.
    ASSERT_EQ(pens.size(), 5u);
    auto pen = pens.begin();
    for (const Row& r : rows) {
        EXPECT_EQ(pen->m_minimum, r.minimum) << r.name;
        EXPECT_EQ(pen->m_maximum, r.maximum) << r.name;
        EXPECT_EQ(pen->m_smoothness, r.smoothness) << r.name;
        EXPECT_EQ(int(pen->m_shape), r.shape) << r.name;
        EXPECT_EQ(pen->m_name, UT_String(r.name));
        EXPECT_EQ(pen->m_colorId, UT_Id(-1));
        EXPECT_TRUE(pen->m_applyTabletPressure);
        ++pen;
    }
}

TEST(CPenStyleList, adds_finds_and_removes_pens_by_their_effective_widths)
{
    CPenStyleList list;
    list.AddStyle(1, 5, 2, CPenStyle::ePenCircle, UT_String("Fine"), 0);
    CPenStyle flat(2, 10, 3, CPenStyle::ePenSquare, UT_String("Flat"));
    flat.m_applyTabletPressure = false;
    flat.m_colorId = UT_Id(77);
    // Position 0 puts Flat in front, so Fine moves to index 1. The list stores the effective
    // minimum of 10 in place of 2, and the new entry has pressure on again.
    list.AddPen(flat, 0);
    ASSERT_EQ(list.Size(), 2u);
    const CPenStyle* added = list.At(0);
    EXPECT_EQ(added->m_minimum, 10u) << "the effective minimum";
    EXPECT_EQ(added->m_colorId, UT_Id(-1)) << "colour not carried over";
    EXPECT_TRUE(added->m_applyTabletPressure);
    EXPECT_EQ(list.At(1)->m_name, UT_String("Fine"));

    // The probe stores a minimum of 7, but with pressure off its effective minimum is 10. That
    // equals the entry's 10, which has pressure on.
    CPenStyle probe(7, 10, 3, CPenStyle::ePenSquare, UT_String("Flat"));
    probe.m_applyTabletPressure = false;
    EXPECT_EQ(list.Find(probe), list.Begin()) << "equal by effective minimum, whatever the stored one";
    // Find tells upper from lower case in names, while CheckNameExist below does not.
    probe.m_name = UT_String("flat");
    EXPECT_EQ(list.Find(probe), list.End());
    EXPECT_TRUE(list.CheckNameExist(UT_String("fINE")));
    EXPECT_FALSE(list.CheckNameExist(UT_String("Coarse")));

    list.RemovePen(0);
    // Only one pen is left at this point, so index 5 is out of range and the call must change
    // nothing.
    list.RemovePen(5);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.At(0)->m_name, UT_String("Fine"));
}

TEST(CPenStyleList, stores_a_count_then_untagged_pens_and_appends_when_read)
{
    CPenStyleList list;
    list.CreateDefaultPenStyles();
    ASSERT_EQ(list.Size(), 5u);
    DB_MemFile mem;
    {
        CPersistentStore store(&mem, false);
        list.Store(store);
    }
    Bytes bytes = bytesOf(mem);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{5, 0, 0, 0}));

    DB_MemFile in;
    in.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    in.Reset();
    CPersistentStore store(&in, false);
    CPenStyleList back;
    // A pen already in the list shows that Load appends: 1 + 5 = 6, with the last pen read at
    // index 5.
    back.AddStyle(1, 1, 1, CPenStyle::ePenCircle, UT_String("Kept"), 0);
    back.Load(store);
    ASSERT_EQ(back.Size(), 6u);
    EXPECT_EQ(back.At(0)->m_name, UT_String("Kept"));
    EXPECT_EQ(back.At(5)->m_maximum, 25u);

    // A count beyond the data fails in the stream and keeps what was read.
    Bytes damaged = bytes;
    // The count's two low bytes become 0xFF, so it reads 65535 instead of 5. The five whole pens
    // load, then the next read runs out of data and throws.
    damaged[0] = 0xFF;
    damaged[1] = 0xFF;
    DB_MemFile bad;
    bad.Write(damaged.data(), static_cast<unsigned long>(damaged.size()));
    bad.Reset();
    CPersistentStore badStore(&bad, false);
    CPenStyleList partial;
    EXPECT_THROW(partial.Load(badStore), DB_Exception);
    EXPECT_EQ(partial.Size(), 5u);
}
