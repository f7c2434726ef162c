/*
 * Checks UT_FormatMessage, which formats like printf but goes by the real type of each argument,
 * so a conversion that does not fit stays in the text as written. The tests cover UTF-16 text
 * through %S, arguments picked by number, number formats, text widths and precisions, and
 * malformed formats. Most of them fill a table of MessageRow, where the formatter has already run
 * by the time the row exists; a loop then compares result and expected text and names the row that
 * differs.
 */
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct MessageRow
{
    const char* name;
    UT_String result;
    UT_String expected;
};

// A scoped enum does not turn into an int by itself, so the formatter has to accept it as such.
// The value 3, unlike a default 0, shows that the real number is printed.
enum class Colour { Red = 3 };

} // namespace

TEST(UT_FormatMessage, percent_capital_s_inserts_the_units_of_a_UT_String)
{
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the b and e of "ber" would become part of it.
    const UT_String version = UT_String("\xC3\x9C"
                                        "ber 7 ")
                              + UT_String(u"\U0001F600");
    EXPECT_EQ(UT_FormatMessage("%S is not a supported version.", version), version + " is not a supported version.");
    EXPECT_EQ(UT_FormatMessage("%S", version.c_str()), version);
    EXPECT_EQ(UT_FormatMessage("[%S]", UT_String()), UT_String("[]"));
}

TEST(UT_FormatMessage, positional_forms_select_arguments_by_number)
{
    const UT_String file("walk.qvp"), folder("/home/a");
    // In the positional width row, argument 1 is the width 5 and argument 2 the value 42, which
    // gives three blanks and then 42.
    const MessageRow rows[] = {
        {"in order", UT_FormatMessage("%1$S in %2$S", file, folder), "walk.qvp in /home/a"},
        {"reordered", UT_FormatMessage("%2$S holds %1$S", file, folder), "/home/a holds walk.qvp"},
        {"used twice", UT_FormatMessage("%1$S/%1$S", file), "walk.qvp/walk.qvp"},
        {"numbers", UT_FormatMessage("Pen %1$d", 4), "Pen 4"},
        {"mixed kinds", UT_FormatMessage("%2$d: %1$s", "text", 7), "7: text"},
        {"positional width", UT_FormatMessage("[%2$*1$d]", 5, 42), "[   42]"},
        {"a message text with a line break", UT_FormatMessage("%1$S\n\rThe above filename is invalid.\n[E1104]", file),
         "walk.qvp\n\rThe above filename is invalid.\n[E1104]"},
    };
    for (const MessageRow& r : rows)
        EXPECT_EQ(r.result, r.expected) << r.name;
}

TEST(UT_FormatMessage, numbers_follow_printf_within_the_arguments_own_width)
{
    const std::uint32_t high = 0x00abcdef, low = 0x12;
    // The argument's own width counts, not the length letter: -1 under %lx gives eight f digits
    // even where long has 64 bits. Shorter lengths cut the value: 257 is 0x101, so hh keeps 1, and
    // 65535 is 0xFFFF, which is -1 as a signed 16-bit number. A star takes its width from the
    // arguments before the value, so 4 and 7 print 7 in four columns.
    const MessageRow rows[] = {
        {"decimal", UT_FormatMessage("%d|%i|%u", -12, 34, 56u), "-12|34|56"},
        {"hex word pair", UT_FormatMessage("%08lx%08lx", high, low), "00abcdef00000012"},
        {"negative int as hex stays 32-bit", UT_FormatMessage("%x %lx", -1, -1), "ffffffff ffffffff"},
        {"64-bit value", UT_FormatMessage("%lld %llx", std::int64_t(-2), std::uint64_t(0x1234567890ull)),
         "-2 1234567890"},
        {"unsigned read as signed", UT_FormatMessage("%d", 4294967295u), "-1"},
        {"upper hex and octal", UT_FormatMessage("%X %o %#x", 255, 8, 255), "FF 10 0xff"},
        {"flags and widths", UT_FormatMessage("[%5d][%-5d][%05d][%+d][% d]", 42, 42, 42, 42, 42),
         "[   42][42   ][00042][+42][ 42]"},
        {"star width", UT_FormatMessage("[%*d][%-*d]", 4, 7, 3, 1), "[   7][1  ]"},
        {"short lengths truncate", UT_FormatMessage("%hhu %hd", 257, 65535), "1 -1"},
        {"three-digit scene number", UT_FormatMessage("Scene-%03d", 7), "Scene-007"},
        {"booleans and characters", UT_FormatMessage("%d %d", true, 'A'), "1 65"},
        {"enumerators", UT_FormatMessage("%d", Colour::Red), "3"},
        {"floating point", UT_FormatMessage("%f|%.2f|%8.3f|%g|%e", 1.5, 2.345, -1.0, 0.0001, 1e10),
         "1.500000|2.35|  -1.000|0.0001|1.000000e+10"},
        {"integer for %f", UT_FormatMessage("%.1f", 3), "3.0"},
        {"percent sign", UT_FormatMessage("100%% of %d", 5), "100% of 5"},
    };
    for (const MessageRow& r : rows)
        EXPECT_EQ(r.result, r.expected) << r.name;
}

TEST(UT_FormatMessage, texts_take_widths_precisions_and_every_string_kind)
{
    const std::string utf8 = "caf\xC3\xA9";
    const QString q = QStringLiteral("qt");
    // Four UTF-16 units: a, the two halves of a surrogate pair, and b. A precision of 2 would end
    // between the halves, so the result has to stop after a.
    const UT_String pair(u"a\U0001F600b");
    // The temporary strings behind the c_str() pointers live until the whole table is built, so
    // the pointers are valid while the formatter reads them.
    const MessageRow rows[] = {
        {"utf-8 for %s", UT_FormatMessage("%s!", "caf\xC3\xA9"), UT_String(u"caf\u00e9!")},
        {"std::string", UT_FormatMessage("%s", utf8), UT_String(u"caf\u00e9")},
        {"UT_String for %s", UT_FormatMessage("%s", UT_String("x")), "x"},
        {"QString", UT_FormatMessage("%S", q), "qt"},
        {"utf-16 pointer", UT_FormatMessage("%S", u"units"), "units"},
        {"width pads", UT_FormatMessage("[%6s][%-6S]", "ab", UT_String("cd")), "[    ab][cd    ]"},
        {"precision cuts", UT_FormatMessage("[%.2s]", "abcdef"), "[ab]"},
        {"precision keeps surrogate pairs whole", UT_FormatMessage("[%.2S]", pair), "[a]"},
        {"null texts",
         UT_FormatMessage("%s %S", static_cast<const char*>(nullptr), static_cast<const char16_t*>(nullptr)),
         "(null) (null)"},
        {"characters", UT_FormatMessage("%c%C%c", 'o', char16_t(0xE9), 0x1F600), UT_String(u"o\u00e9\U0001F600")},
        {"long results", UT_FormatMessage("%300d", 1), UT_String(std::u16string(299, u' ') + u"1")},
        {"utf-16 format", UT_FormatMessage(u"%S\u00e9%d", UT_String("a"), 2), UT_String(u"a\u00e92")},
        {"UT_String format", UT_FormatMessage(UT_String("<%S>"), UT_String("z")), "<z>"},
        {"unit data of a UT_String as format and argument",
         UT_FormatMessage(reinterpret_cast<const unsigned short*>(UT_String("[%S]").c_str()),
                          reinterpret_cast<const unsigned short*>(UT_String("u").c_str())),
         "[u]"},
    };
    for (const MessageRow& r : rows)
        EXPECT_EQ(r.result, r.expected) << r.name;
}

TEST(UT_FormatMessage, a_bad_conversion_stays_in_the_text_and_never_crashes)
{
    // A conversion that is not understood uses up no argument: in "%k %d" the 1 is still there for
    // %d, and the same holds after %n, which in printf would write through a pointer. The huge
    // width row compares only the size, turned into "ok" or "no" to fit the table.
    const MessageRow rows[] = {
        {"number for %S", UT_FormatMessage("a %S b", 5), "a %S b"},
        {"text for %d", UT_FormatMessage("a %d b", "five"), "a %d b"},
        {"missing argument", UT_FormatMessage("%d and %d", 1), "1 and %d"},
        {"position beyond the arguments", UT_FormatMessage("%3$S", UT_String("a")), "%3$S"},
        {"position zero", UT_FormatMessage("%0$d", 1), "%0$d"},
        {"unknown conversion", UT_FormatMessage("%k %d", 1), "%k 1"},
        {"no writing through %n", UT_FormatMessage("%n%d", 1), "%n1"},
        {"format ends inside a conversion", UT_FormatMessage("50%", 1), "50%"},
        {"format ends after flags", UT_FormatMessage("50%-08", 1), "50%-08"},
        {"huge width is bounded",
         UT_FormatMessage("%99999999999d", 1).size() <= 1000001 ? UT_String("ok") : UT_String("no"), "ok"},
    };
    for (const MessageRow& r : rows)
        EXPECT_EQ(r.result, r.expected) << r.name;
}
