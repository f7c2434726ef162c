/*
 * Pins down the string class at its edges: conversion between UTF-8, UTF-16 and the system
 * encoding, then cutting, trimming, parsing, case mapping and joining. Two helpers build input
 * from raw numbers, so malformed sequences can be written out exactly. Several tests aim at places
 * where a character meets the end of a buffer, because the string conversions work piecewise.
 */
#include "Service/UtilitiesSrv/UT_String.h"

#include "Platform/Text/PLT_Text.h"

#include <QByteArray>
#include <QString>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

namespace {

// Takes int because values above 0x7F in a braced list of char would be a narrowing error where
// char is signed.
std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// Passes the units in as UTF-16, so lone surrogates get into a string without going through the
// UTF-8 reader.
UT_String units(std::initializer_list<char16_t> list)
{
    return UT_String(list.begin(), list.size());
}

} // namespace

TEST(UT_String, utf8_and_utf16_convert_both_ways_for_one_to_four_byte_characters)
{
    const std::string utf8 = bytes({0x41, 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80});
    const UT_String s(utf8);
    // Seven bytes become four units: one for the letter, one for the two-byte character and a
    // surrogate pair for the four-byte one.
    EXPECT_EQ(s, units({0x0041, 0x00E9, 0xD83D, 0xDE00}));
    EXPECT_EQ(s.utf8(), utf8);
}

TEST(UT_String, characters_that_cross_the_conversion_buffer_survive)
{
    const std::string ascii64(64, 'a');
    // The two-byte character starts right after 64 units, and the result must have 65 with nothing
    // lost or doubled.
    const UT_String a(ascii64 + bytes({0xC3, 0xA9}));
    ASSERT_EQ(a.size(), 65u);
    EXPECT_EQ(a.back(), 0x00E9);

    UT_String b(std::string(62, 'b'));
    // The pair takes units 63 and 64 and needs four bytes, so the output is 62 + 4 = 66 bytes.
    b += units({0xD83D, 0xDE00});
    const std::string out = b.utf8();
    EXPECT_EQ(out, std::string(62, 'b') + bytes({0xF0, 0x9F, 0x98, 0x80}));

    // A long text needs many buffers and still converts in one piece.
    std::string longText;
    for (int i = 0; i < 500; ++i)
        longText += bytes({0xE2, 0x82, 0xAC}) + "x";
    // Each round adds four bytes but two units: 2000 bytes in, 1000 units out.
    EXPECT_EQ(UT_String(longText).size(), 1000u);
    EXPECT_EQ(UT_String(longText).utf8(), longText);
}

TEST(UT_String, odd_input_converts_by_the_fixed_rules)
{
    struct Case
    {
        const char* name;
        std::string utf8;
        UT_String utf16;
    };
    // The first row decodes to 0x100000 + 0x10000 = 0x110000, one past the last valid code point,
    // and is replaced. The others show that the reader is lenient: it keeps or drops odd input but
    // does not fail.
    const Case cases[] = {
        {"value above U+10FFFF becomes U+FFFD", bytes({0xF4, 0x90, 0x80, 0x80}), units({0xFFFD})},
        {"overlong zero is accepted", bytes({0xC0, 0x80}), units({0x0000})},
        {"character cut at the end is dropped", bytes({0x41, 0xC3}), units({0x41})},
        {"stray continuation byte stands for itself", bytes({0x80}), units({0x80})},
        {"encoded surrogate passes unchanged", bytes({0xED, 0xA0, 0x80}), units({0xD800})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UT_String::FromUTF8(c.utf8), c.utf16) << c.name;

    // The writer is just as lenient: a surrogate without its partner becomes three bytes of its
    // own.
    EXPECT_EQ(units({0xD800, 0x0041}).utf8(), bytes({0xED, 0xA0, 0x80, 0x41})) << "lone high surrogate";
    EXPECT_EQ(units({0xDC00}).utf8(), bytes({0xED, 0xB0, 0x80})) << "lone low surrogate";
}

TEST(UT_String, buffer_converters_report_where_they_stopped)
{
    const std::string src = bytes({0x41, 0xF0, 0x9F, 0x98, 0x80});
    UT_Char out[2];
    const char* s = src.data();
    UT_Char* t = out;
    // One unit free after 'A': the pair does not fit and nothing of it is written.
    EXPECT_EQ(ConvertUTF8toUTF16(s, src.data() + src.size(), t, out + 2), UT_ConvTargetExhausted);
    // Both pointers are passed by reference and stop behind the last character converted in full,
    // so a caller can go on from there.
    EXPECT_EQ(t - out, 1);
    EXPECT_EQ(s - src.data(), 1);

    const char* cut = src.data() + 1;
    t = out;
    // Three of the four bytes are present. The source pointer stays at the lead byte, ready for a
    // retry with more input.
    EXPECT_EQ(ConvertUTF8toUTF16(cut, src.data() + 4, t, out + 2), UT_ConvSourceExhausted);
    EXPECT_EQ(cut, src.data() + 1);

    const UT_Char pair[] = {0xD83D, 0xDE00};
    const UT_Char* p = pair;
    // One byte short of the four that the pair needs, so nothing may be written.
    char small[3];
    char* d = small;
    EXPECT_EQ(ConvertUTF16toUTF8(p, pair + 2, d, small + 3), UT_ConvTargetExhausted);
    EXPECT_EQ(p, pair);
    EXPECT_EQ(d, small);
}

TEST(UT_String, qt_strings_copy_units_unchanged)
{
    const QString q = QString::fromUtf16(u"x\xD800y");
    const UT_String s(q);
    EXPECT_EQ(s, units({u'x', 0xD800, u'y'}));
    EXPECT_EQ(s.ToQString(), q);
    EXPECT_EQ(*(s.data() + s.size()), 0) << "buffer is zero-terminated";
}

TEST(UT_String, substr_cuts_the_count_and_throws_past_the_end)
{
    const UT_String s("abcde");
    EXPECT_EQ(s.substr(3, 10), UT_String("de"));
    // A start equal to the length is still valid and gives an empty string; 6 is the first that
    // throws.
    EXPECT_EQ(s.substr(5), UT_String());
    try {
        s.substr(6);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "UT_String::substr pos out of range");
    }
}

TEST(UT_String, trimming_removes_blank_tab_and_line_feed_but_not_carriage_return)
{
    EXPECT_EQ(UT_String("ab \t\n").TrimRight(), UT_String("ab"));
    EXPECT_EQ(UT_String("ab\r").TrimRight(), UT_String("ab\r"));
    EXPECT_EQ(UT_String(" \t \t").TrimRight(), UT_String());
    EXPECT_EQ(UT_String("\n\t x y ").TrimLeft(), UT_String("x y "));
    // The argument is a set of characters, not a prefix: both x's go, and trimming stops at the a.
    EXPECT_EQ(UT_String("xxaxx").TrimLeft(u"x"), UT_String("axx"));
    EXPECT_EQ(UT_String("xxaxy").TrimRight(u"xy"), UT_String("xxa"));
    EXPECT_EQ(UT_String("--==").TrimLeft(UT_String("=-")), UT_String());
}

TEST(UT_String, numbers_parse_like_the_c_library_and_give_zero_otherwise)
{
    EXPECT_EQ(UT_W2Int(" 42abc"), 42);
    EXPECT_EQ(UT_W2Int("-7"), -7);
    EXPECT_EQ(UT_W2Int("x1"), 0);
    // A number too large for int is held at the largest int instead of wrapping.
    EXPECT_EQ(UT_W2Int("99999999999999"), 2147483647);
    EXPECT_DOUBLE_EQ(UT_W2Float("  3.5 7"), 3.5);
    EXPECT_DOUBLE_EQ(UT_W2Float("a"), 0.0);
    EXPECT_DOUBLE_EQ(UT_W2Float("   "), 0.0);
    EXPECT_DOUBLE_EQ(UT_W2Float(""), 0.0);
    EXPECT_DOUBLE_EQ(UT_W2Float("-2e3"), -2000.0);
}

TEST(UT_String, case_mapping_and_comparison)
{
    EXPECT_EQ(UT_String("Straße").upper(), UT_String("STRASSE")) << "one character may map to several";
    EXPECT_EQ(UT_String("ÉCOLE").lower(), UT_String("école"));
    EXPECT_EQ(UT_String("Hello").compare_nocase("hELLO"), 0);
    EXPECT_EQ(UT_CompareNoCase("Hello", "hELLO"), 0);
    // Just the sign counts here; the size of the result is not part of the contract.
    EXPECT_LT(UT_String("apple").compare_nocase("Banana"), 0);
    EXPECT_GT(UT_CompareNoCase("cherry", "Banana"), 0);
}

TEST(UT_String, system_encoding_replaces_what_it_cannot_hold)
{
    // The accented letter has a place in the system encoding, byte 0x8E; the Chinese character has
    // none and becomes a question mark.
    EXPECT_EQ(UT_W2S(UT_String("a\xC3\xA9\xE6\xBC\xA2")), std::string("a\x8E?"));
    EXPECT_EQ(UT_A2W("a\x8E"), UT_String("a\xC3\xA9"));
    // The explicit length keeps the inner zero in the std::string, so it is UT_S2W that stops
    // there.
    std::string withZero("ab\0cd", 5);
    EXPECT_EQ(UT_S2W(withZero), UT_String("ab"));
}

TEST(UT_String, system_encoding_of_ascii_is_what_the_codec_gives)
{
    // Every unit below 0x80, the zero among them, alone and beside a letter
    // the quick path does not take.
    QTextCodec* codec = QTextCodec::codecForName("Apple Roman");
    ASSERT_NE(codec, nullptr);
    UT_String all;
    for (char16_t u = 0; u < 0x80; ++u)
        all.push_back(u);
    // The second text adds one non-ASCII letter, which sends the same 128 units through the
    // general conversion.
    for (const UT_String& text : {all, all + UT_String("\xC3\xA9")}) {
        const QByteArray expected = codec->fromUnicode(text.ToQString());
        const std::string bytes = UT_W2S(text);
        EXPECT_EQ(bytes, std::string(expected.constData(), std::size_t(expected.size())));
        // With the length passed in, the zero survives the way back, unlike with UT_S2W.
        EXPECT_EQ(PLT_Text::FromSystem8Bit(bytes.data(), bytes.size()), std::u16string(text));
    }
}

TEST(UT_String, pascal_strings_copy_into_a_bounded_buffer)
{
    // The first byte is the length, 5, and there is no terminating zero in the source.
    const unsigned char pascal[] = {5, 'S', 'c', 'a', 'n', '1'};
    char buffer[16];
    UT_ConvertPascalToAscii(pascal, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Scan1");
    char tiny[3];
    UT_ConvertPascalToAscii(pascal, tiny, sizeof tiny);
    // A buffer of three holds two characters and the terminator, so the text is cut and still ends
    // properly.
    EXPECT_STREQ(tiny, "Sc");
}

TEST(UT_String, concatenation_and_copies_are_independent_values)
{
    UT_String a("left");
    UT_String b = a;
    // Appending to the copy must not show in a, even if both shared storage until now.
    b += UT_String("!");
    EXPECT_EQ(a, UT_String("left"));
    EXPECT_EQ(a + UT_String("-") + b, UT_String("left-left!"));
    EXPECT_EQ("<" + a + ">", UT_String("<left>"));
    EXPECT_EQ(a + u'?', UT_String("left?"));
    // UTF-16 literals on either side, with a character outside the BMP.
    const UT_String joined = u"(" + a + u"/\U0001F600" + b + u")";
    // Makes sure that a literal on the left gives a full UT_String and not a plain std::u16string.
    static_assert(std::is_same_v<decltype(u"(" + a), UT_String>);
    EXPECT_EQ(joined, UT_String("(left/\xF0\x9F\x98\x80left!)"));
    // Counted in UTF-16 units: 1 + 4 + 1 + 2 for the pair + 5 + 1 = 14.
    EXPECT_EQ(joined.size(), 14u);
    EXPECT_EQ(a + u"", a);
}
