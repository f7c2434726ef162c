/*
 * Turns a format text and typed arguments into a UT_String in one left-to-right pass. Plain units
 * are copied; at a '%' the conversion is parsed into a Spec, an argument is picked and an emitter
 * appends the result. Numbers and pointers go through snprintf with a narrow format rebuilt from
 * the Spec, so the caller's text never reaches snprintf itself, while texts and characters are
 * padded here in UTF-16 units. The methods share the read position, the next argument index and
 * the output. A conversion that fails must have appended nothing, because the main loop then
 * copies its source text.
 */
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QDebug>
#include <QString>

#include <cstdio>
#include <optional>
#include <string>

// Keeps a pointer into the QString's own units, not a copy, so the QString must outlive the
// argument and stay unchanged until formatting is done.
UT_FormatArg::UT_FormatArg(const QString& s)
    : m_kind(Kind::Utf16)
    , m_size(std::size_t(s.size()))
    , m_utf16(reinterpret_cast<const char16_t*>(s.utf16()))
{}

namespace {

// One parsed conversion. A width or precision left as nullopt was not given, which differs from 0:
// "%.0s" prints no text, "%s" prints all of it.
struct Spec
{
    bool minus = false, plus = false, space = false, hash = false, zero = false;
    std::optional<int> width;
    std::optional<int> precision;
    int lengthBits = 0; // 8 for "hh", 16 for "h", 0 otherwise
    char16_t conversion = 0;
};

// Good for one run: the position and argument index are not reset, and the output is moved out at
// the end. Format and arguments are borrowed and must outlive it.
class Formatter
{
public:
    Formatter(const char16_t* format, std::size_t length, const UT_FormatArg* args, std::size_t count)
        : m_format(format)
        , m_length(length)
        , m_args(args)
        , m_count(count)
    {}

    UT_String run()
    {
        while (m_pos < m_length) {
            const char16_t c = m_format[m_pos];
            if (c != u'%') {
                m_out += c;
                ++m_pos;
                continue;
            }
            // Remembered so a failed conversion can be copied whole. conversion() steps over at
            // least the '%', so the loop makes progress even on a malformed text.
            const std::size_t start = m_pos;
            if (!conversion()) {
                // Keep what could not be formatted, so the text still reads.
                m_out.append(m_format + start, m_pos - start);
            }
        }
        // m_out is a member, not a local, so without the explicit move the return would copy it.
        return std::move(m_out);
    }

private:
    bool atEnd() const { return m_pos >= m_length; }
    // Gives 0 past the end, which matches no digit, flag or letter, so the parsing code can look
    // ahead without a bounds check of its own.
    char16_t peek() const { return atEnd() ? u'\0' : m_format[m_pos]; }
    static bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

    // Reads digits; nullopt when there are none.
    std::optional<int> number()
    {
        if (!isDigit(peek()))
            return std::nullopt;
        long long v = 0;
        while (isDigit(peek())) {
            v = v * 10 + (peek() - u'0');
            // Clamping inside the loop keeps v from overflowing on a long run of digits, while the
            // remaining digits are still consumed as part of the number.
            if (v > 1000000)
                v = 1000000; // widths beyond this are certainly a damaged format
            ++m_pos;
        }
        return int(v);
    }

    // "n$" after a number: the number is a 1-based argument position.
    std::optional<std::size_t> position()
    {
        const std::size_t save = m_pos;
        std::optional<int> n = number();
        if (n && peek() == u'$' && *n > 0) {
            ++m_pos;
            return std::size_t(*n);
        }
        // Without a '$' the digits belong to something else and are given back. In "%08lx"
        // number() reads 8 and stops at 'l'; rewinding lets the '0' be read again as a flag and
        // the 8 as the width.
        m_pos = save;
        return std::nullopt;
    }

    // An explicit position leaves m_next alone, so in "%2$S %d" the "%d" still takes the first
    // argument. An index past the list gives nullptr.
    const UT_FormatArg* take(std::optional<std::size_t> pos)
    {
        std::size_t index = pos ? *pos - 1 : m_next++;
        return index < m_count ? &m_args[index] : nullptr;
    }

    // An int for "*" widths and precisions.
    bool starValue(std::optional<int>& out)
    {
        ++m_pos; // '*'
        // Covers both "*", which uses up the next argument in order, and "*2$", which names one.
        const UT_FormatArg* a = take(position());
        if (!a || (a->kind() != UT_FormatArg::Kind::Signed && a->kind() != UT_FormatArg::Kind::Unsigned))
            return false;
        long long v = a->kind() == UT_FormatArg::Kind::Signed ? a->asSigned() : (long long)a->asUnsigned();
        if (v > 1000000)
            v = 1000000;
        // Limiting both signs also lets the caller negate a negative width without overflow.
        if (v < -1000000)
            v = -1000000;
        out = int(v);
        return true;
    }

    // Parses in printf's order: position, flags, width, precision, length, letter. True means the
    // output holds the result; false means nothing was appended and m_pos stands after the part to
    // be copied as it is.
    bool conversion()
    {
        ++m_pos; // '%'
        if (peek() == u'%') {
            ++m_pos;
            m_out += u'%';
            return true;
        }
        Spec spec;
        const std::optional<std::size_t> argPos = position();
        for (bool more = true; more && !atEnd();) {
            switch (peek()) {
            case u'-':
                spec.minus = true;
                ++m_pos;
                break;
            case u'+':
                spec.plus = true;
                ++m_pos;
                break;
            case u' ':
                spec.space = true;
                ++m_pos;
                break;
            case u'#':
                spec.hash = true;
                ++m_pos;
                break;
            case u'0':
                spec.zero = true;
                ++m_pos;
                break;
            case u'\'': ++m_pos; break; // digit grouping: not done
            default: more = false;
            }
        }
        if (peek() == u'*') {
            if (!starValue(spec.width))
                return skipRest(false);
            // As in printf, a negative "*" width means left-aligned: -6 acts as the minus flag
            // with width 6.
            if (*spec.width < 0) {
                spec.minus = true;
                spec.width = -*spec.width;
            }
        } else {
            spec.width = number();
        }
        if (peek() == u'.') {
            ++m_pos;
            if (peek() == u'*') {
                if (!starValue(spec.precision))
                    return skipRest(false);
                // As in printf, a negative "*" precision counts as none given.
                if (*spec.precision < 0)
                    spec.precision.reset();
            } else {
                // A '.' without digits means precision 0, so "%.f" of 2.7 prints "3".
                spec.precision = number().value_or(0);
            }
        }
        for (bool more = true; more && !atEnd();) {
            switch (peek()) {
            case u'h':
                // A second 'h' narrows 16 bits to 8. The other length letters are skipped, since
                // the argument brings its own size.
                spec.lengthBits = spec.lengthBits == 16 ? 8 : 16;
                ++m_pos;
                break;
            case u'l':
            case u'q':
            case u'L':
            case u'j':
            case u'z':
            case u't': ++m_pos; break;
            default: more = false;
            }
        }
        // The text ended inside the conversion, as in "50%"; the caller copies what there is.
        if (atEnd())
            return false;
        spec.conversion = m_format[m_pos++];
        if (!isKnown(spec.conversion))
            return false;
        // Taken only after any "*" values, so for "%*d" the width comes first and the number
        // second. An unknown letter has already returned and uses up no argument.
        const UT_FormatArg* arg = take(argPos);
        if (!arg) {
            qWarning("UT_FormatMessage: no argument for a conversion");
            return false;
        }
        if (!format(spec, *arg)) {
            qWarning("UT_FormatMessage: argument does not fit its conversion");
            return false;
        }
        return true;
    }

    // Must list the same letters as the switch in format(): a letter missing here never gets
    // there, and one only listed here is reported as not fitting.
    static bool isKnown(char16_t c)
    {
        return std::u16string_view(u"sS@cCdiuxXoDUOfFeEgGaAp").find(c) != std::u16string_view::npos;
    }

    // Moves m_pos past the conversion letter so that run() copies the conversion whole, "%*d" for
    // example, not just its start. Length letters do not end the search.
    bool skipRest(bool ok)
    {
        // Step over the rest of a conversion we cannot honour.
        while (!atEnd()) {
            char16_t c = m_format[m_pos++];
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'@')
                if (c != u'h' && c != u'l' && c != u'q' && c != u'L' && c != u'j' && c != u'z' && c != u't')
                    break;
        }
        if (!ok)
            qWarning("UT_FormatMessage: bad width or precision argument");
        return ok;
    }

    // Width counts UTF-16 units, so a surrogate pair takes two places. A body longer than the
    // width is never cut, and the zero flag has no effect here.
    void pad(const std::u16string& body, const Spec& spec)
    {
        const std::size_t width = spec.width ? std::size_t(*spec.width) : 0;
        const std::size_t fill = body.size() < width ? width - body.size() : 0;
        if (!spec.minus)
            m_out.append(fill, u' ');
        m_out += body;
        if (spec.minus)
            m_out.append(fill, u' ');
    }

    // The argument's kind, not the letter, decides how the text is read, so "%s" and "%S" behave
    // alike. Null texts print "(null)"; numbers and non-null untyped pointers are refused.
    bool emitText(const Spec& spec, const UT_FormatArg& a)
    {
        std::u16string body;
        if (a.kind() == UT_FormatArg::Kind::Utf8) {
            if (!a.utf8())
                body = u"(null)";
            else
                body = UT_String::FromUTF8(std::string_view(a.utf8(), a.size()));
        } else if (a.kind() == UT_FormatArg::Kind::Utf16) {
            if (!a.utf16())
                body = u"(null)";
            else
                body.assign(a.utf16(), a.size());
        } else if (a.kind() == UT_FormatArg::Kind::Pointer && !a.pointer()) {
            body = u"(null)";
        } else {
            return false;
        }
        // Precision limits UTF-16 units after conversion from UTF-8, not bytes. For 'a' followed
        // by a surrogate pair, precision 2 would end on the high half, so the cut moves back to 1.
        if (spec.precision && std::size_t(*spec.precision) < body.size()) {
            std::size_t cut = std::size_t(*spec.precision);
            // Never leave half of a surrogate pair.
            if (cut > 0 && body[cut - 1] >= 0xD800 && body[cut - 1] <= 0xDBFF)
                --cut;
            body.resize(cut);
        }
        pad(body, spec);
        return true;
    }

    bool emitChar(const Spec& spec, const UT_FormatArg& a)
    {
        std::uint64_t cp;
        // Masking to the argument's size undoes sign extension: a signed one-byte -61 becomes
        // 0xC3. Size 8 is handled apart because shifting a 64-bit value by 64 is undefined.
        if (a.kind() == UT_FormatArg::Kind::Signed)
            cp = std::uint64_t(a.asSigned()) & (a.size() >= 8 ? ~0ull : ((1ull << (8 * a.size())) - 1));
        else if (a.kind() == UT_FormatArg::Kind::Unsigned)
            cp = a.asUnsigned();
        else
            return false;
        std::u16string body;
        if (cp == 0) {
            // A zero character ends nothing in a UT_String; leave it out as printf's text would.
        } else if (cp < 0x10000 && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            body += char16_t(cp);
        } else if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // Splits the code point into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
            // 0xD83D and 0xDE00.
            cp -= 0x10000;
            body += char16_t(0xD800 + (cp >> 10));
            body += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            // Lone surrogate values and numbers above 0x10FFFF become the replacement character.
            body += char16_t(0xFFFD);
        }
        pad(body, spec);
        return true;
    }

    // "*" values are already numbers in the Spec, so the result asks snprintf for just one
    // argument. Zero flag, width 8, "ll" and 'x' give "%08llx".
    std::string printfSpec(const Spec& spec, const char* length, char conv)
    {
        std::string s = "%";
        if (spec.minus)
            s += '-';
        if (spec.plus)
            s += '+';
        if (spec.space)
            s += ' ';
        if (spec.hash)
            s += '#';
        if (spec.zero)
            s += '0';
        if (spec.width)
            s += std::to_string(*spec.width);
        if (spec.precision)
            s += "." + std::to_string(*spec.precision);
        s += length;
        s += conv;
        return s;
    }

    // V must be the type that fmt names: long long for "lld", unsigned long long for "llx", double
    // with no length. snprintf cannot check this at run time.
    template <class V>
    void emitPrintf(const std::string& fmt, V value)
    {
        char small[128];
        int n = std::snprintf(small, sizeof small, fmt.c_str(), value);
        if (n < 0)
            return;
        // n leaves out the terminating zero, so 127 characters still fit. A longer result, such as
        // width 200, is formatted again into a buffer of n + 1.
        if (std::size_t(n) < sizeof small) {
            appendAscii(small, std::size_t(n));
            return;
        }
        std::string big(std::size_t(n) + 1, '\0');
        std::snprintf(big.data(), big.size(), fmt.c_str(), value);
        appendAscii(big.data(), std::size_t(n));
    }

    void appendAscii(const char* s, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            m_out += char16_t(static_cast<unsigned char>(s[i]));
    }

    static std::uint64_t mask(std::size_t bytes) { return bytes >= 8 ? ~0ull : ((1ull << (8 * bytes)) - 1); }

    // Reduces the value to its own width before widening it for snprintf; otherwise "%x" of a
    // 32-bit -1 would print sixteen digits instead of eight.
    bool emitInteger(const Spec& spec, const UT_FormatArg& a, char conv)
    {
        if (a.kind() != UT_FormatArg::Kind::Signed && a.kind() != UT_FormatArg::Kind::Unsigned)
            return false;
        std::size_t bytes = a.size();
        // "h" and "hh" can only narrow: a one-byte argument stays one byte under "%hd".
        if (spec.lengthBits && std::size_t(spec.lengthBits / 8) < bytes)
            bytes = std::size_t(spec.lengthBits / 8);
        const std::uint64_t bits =
            (a.kind() == UT_FormatArg::Kind::Signed ? std::uint64_t(a.asSigned()) : a.asUnsigned()) & mask(bytes);
        if (conv == 'd' || conv == 'i') {
            // Read the bits as a signed number of the argument's own width.
            long long v;
            if (bytes >= 8)
                v = static_cast<long long>(bits);
            else if (bits & (1ull << (8 * bytes - 1)))
                v = static_cast<long long>(bits) - static_cast<long long>(1ull << (8 * bytes));
            else
                v = static_cast<long long>(bits);
            emitPrintf(printfSpec(spec, "ll", 'd'), v);
        } else {
            emitPrintf(printfSpec(spec, "ll", conv), static_cast<unsigned long long>(bits));
        }
        return true;
    }

    // Integers are converted, so "%.1f" of 3 prints "3.0"; texts and pointers are refused.
    bool emitDouble(const Spec& spec, const UT_FormatArg& a, char conv)
    {
        double v;
        switch (a.kind()) {
        case UT_FormatArg::Kind::Double: v = a.asDouble(); break;
        case UT_FormatArg::Kind::Signed: v = double(a.asSigned()); break;
        case UT_FormatArg::Kind::Unsigned: v = double(a.asUnsigned()); break;
        default: return false;
        }
        emitPrintf(printfSpec(spec, "", conv), v);
        return true;
    }

    bool emitPointer(const Spec& spec, const UT_FormatArg& a)
    {
        std::uint64_t v;
        if (a.kind() == UT_FormatArg::Kind::Pointer)
            v = reinterpret_cast<std::uintptr_t>(a.pointer());
        else if (a.kind() == UT_FormatArg::Kind::Unsigned)
            v = a.asUnsigned();
        else if (a.kind() == UT_FormatArg::Kind::Signed)
            v = std::uint64_t(a.asSigned());
        else
            return false;
        // The caller's Spec is const, so a copy gets the '#' flag that makes snprintf write "0x".
        // printf leaves that prefix off for zero, so a null pointer prints "0".
        Spec s = spec;
        s.hash = true;
        emitPrintf(printfSpec(s, "ll", 'x'), static_cast<unsigned long long>(v));
        return true;
    }

    // Passes the conversion to its emitter and returns whether the argument's kind fitted. The
    // capitals D, U and O act as d, u and o.
    bool format(const Spec& spec, const UT_FormatArg& a)
    {
        switch (spec.conversion) {
        case u's':
        case u'S':
        case u'@': return emitText(spec, a);
        case u'c':
        case u'C': return emitChar(spec, a);
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o': return emitInteger(spec, a, char(spec.conversion));
        case u'D': return emitInteger(spec, a, 'd');
        case u'U': return emitInteger(spec, a, 'u');
        case u'O': return emitInteger(spec, a, 'o');
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A': return emitDouble(spec, a, char(spec.conversion));
        case u'p': return emitPointer(spec, a);
        default: return false;
        }
    }

    const char16_t* m_format;
    std::size_t m_length;
    const UT_FormatArg* m_args;
    std::size_t m_count;
    std::size_t m_pos = 0;
    // Index of the next argument for conversions and "*" without a position; explicit positions do
    // not move it.
    std::size_t m_next = 0;
    UT_String m_out;
};

} // namespace

// The format needs no terminating zero, as only length bounds the reading. With count 0,
// conversions that need an argument are copied through.
UT_String UT_FormatMessageArgs(const char16_t* format, std::size_t length, const UT_FormatArg* args, std::size_t count)
{
    return Formatter(format, length, args, count).run();
}
