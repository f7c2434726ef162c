/*
 * Converts text between UTF-16 and 8-bit forms and supplies the trimming, joining, comparing and
 * number parsing of the string type. The two buffer converters at the top do the UTF-8 work: they
 * move the caller's cursors and stop at a character boundary when the target fills, so the
 * constructors and utf8() can loop over a small stack buffer. System 8-bit encoding, case mapping
 * and case-insensitive comparison are passed on to PLT_Text.
 */
#include "Service/UtilitiesSrv/UT_String.h"

#include "Platform/Text/PLT_Text.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>

namespace {

// Indexed by the number of trailing bytes. The decoder adds up whole bytes with their marker bits
// still in, and these are the sums of those markers. For two bytes: 0xC0 * 64 + 0x80 = 0x3080.
constexpr std::uint32_t kUtf8Offsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                           0x03C82080u, 0xFA082080u, 0x82082080u};

// A byte from 0x80 to 0xBF at the start of a character counts as a character of its own. The old
// five- and six-byte forms are recognised too, so the decoder consumes them whole.
int trailingBytes(unsigned char first)
{
    if (first < 0xC0)
        return 0;
    if (first < 0xE0)
        return 1;
    if (first < 0xF0)
        return 2;
    if (first < 0xF8)
        return 3;
    if (first < 0xFC)
        return 4;
    return 5;
}

// The zero ends the set, so a zero unit is never found in it.
bool inSet(UT_Char c, const UT_Char* set)
{
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

constexpr UT_Char kBlankSet[] = {0x20, 0x09, 0x0A, 0};

// Converts through a small stack buffer, appending each filled buffer: literals
// are converted all the time, so no intermediate string is made.
void appendUtf8(UT_String& out, const char* src, const char* end)
{
    UT_Char buffer[64];
    for (;;) {
        UT_Char* dst = buffer;
        const int r = ConvertUTF8toUTF16(src, end, dst, buffer + 64);
        out.append(buffer, std::size_t(dst - buffer));
        // A full buffer is the only reason to go on. The source cursor then stands at the first
        // unconverted character, and 64 units have room for any pair, so each round makes
        // progress. A character cut off at the end of the input is dropped.
        if (r != UT_ConvTargetExhausted)
            break;
    }
}

} // namespace

// Never returns UT_ConvSourceExhausted: a surrogate without its partner, even at the very end, is
// written as a three-byte sequence.
int ConvertUTF16toUTF8(const UT_Char*& source, const UT_Char* sourceEnd, char*& target, char* targetEnd)
{
    while (source < sourceEnd) {
        const UT_Char* start = source;
        std::uint32_t value = *source++;
        if (value >= 0xD800 && value <= 0xDBFF && source < sourceEnd && *source >= 0xDC00 && *source <= 0xDFFF) {
            // Each half of the pair carries ten bits. D83D DE00 gives 0x3D * 0x400 + 0x200 +
            // 0x10000 = 0x1F600.
            value = (value - 0xD800) * 0x400 + (std::uint32_t(*source) - 0xDC00) + 0x10000;
            ++source;
        }
        const int bytes = value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
        if (targetEnd - target < bytes) {
            // Goes back to the first unit of the character, so a pair is never split between two
            // calls.
            source = start;
            return UT_ConvTargetExhausted;
        }
        static constexpr unsigned char kFirstMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        unsigned char* out = reinterpret_cast<unsigned char*>(target);
        // Filled from the last byte backwards, six bits at a time; what remains goes into the
        // first byte with the length mark. For 0xE9 the last byte is 0xA9, and the remaining 3
        // gives 0xC3.
        for (int i = bytes - 1; i > 0; --i) {
            out[i] = static_cast<unsigned char>((value & 0x3F) | 0x80);
            value >>= 6;
        }
        out[0] = static_cast<unsigned char>(value | kFirstMark[bytes]);
        target += bytes;
    }
    return UT_ConvOK;
}

int ConvertUTF8toUTF16(const char*& source, const char* sourceEnd, UT_Char*& target, UT_Char* targetEnd)
{
    while (source < sourceEnd) {
        const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
        const int extra = trailingBytes(*s);
        // The character needs extra + 1 bytes. A lone 0xC3 at the end has extra 1 and one byte
        // left, so it stops here with source still on that byte.
        if (extra >= sourceEnd - source)
            return UT_ConvSourceExhausted;
        std::uint32_t value = 0;
        for (int i = 0; i <= extra; ++i)
            value = value * 64 + s[i];
        // Takes the marker bits out again: C3 A9 sums to 0x3169, and less 0x3080 that is 0xE9.
        value -= kUtf8Offsets[extra];

        if (target >= targetEnd)
            return UT_ConvTargetExhausted;
        // Surrogate values pass through unchanged, so an unpaired surrogate written by
        // ConvertUTF16toUTF8 comes back as the same unit.
        if (value <= 0xFFFF) {
            *target++ = static_cast<UT_Char>(value);
        } else if (value >= 0x110000) {
            *target++ = 0xFFFD;
        } else {
            // Checked before either half is written; source has not moved yet, so the next call
            // decodes the character again.
            if (targetEnd - target < 2)
                return UT_ConvTargetExhausted;
            // The reverse of the pairing sum: 0x1F600 becomes 0xF600, whose upper bits 0x3D give
            // D83D and lower bits 0x200 give DE00.
            value -= 0x10000;
            *target++ = static_cast<UT_Char>((value >> 10) + 0xD800);
            *target++ = static_cast<UT_Char>((value & 0x3FF) + 0xDC00);
        }
        source += extra + 1;
    }
    return UT_ConvOK;
}

// Null makes an empty string, and the text ends at its first zero byte.
UT_String::UT_String(const char* utf8)
{
    if (utf8)
        appendUtf8(*this, utf8, utf8 + std::strlen(utf8));
}

// The length comes from the string object, so zero bytes inside the text are kept as zero units.
UT_String::UT_String(const std::string& utf8)
{
    appendUtf8(*this, utf8.data(), utf8.data() + utf8.size());
}

UT_String::UT_String(const QString& s)
    : std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()))
{}

UT_String UT_String::FromUTF8(std::string_view bytes)
{
    UT_String s;
    appendUtf8(s, bytes.data(), bytes.data() + bytes.size());
    return s;
}

std::string UT_String::utf8() const
{
    std::string out;
    // Exact for plain ASCII and only a first guess otherwise, as other characters need more bytes
    // than units.
    out.reserve(size());
    const UT_Char* src = data();
    const UT_Char* end = src + size();
    char buffer[64];
    for (;;) {
        char* dst = buffer;
        const int r = ConvertUTF16toUTF8(src, end, dst, buffer + 64);
        out.append(buffer, std::size_t(dst - buffer));
        if (r != UT_ConvTargetExhausted)
            break;
    }
    return out;
}

QString UT_String::ToQString() const
{
    return QString(reinterpret_cast<const QChar*>(data()), int(size()));
}

UT_String UT_String::lower() const
{
    return PLT_Text::ToLower(data(), size());
}
UT_String UT_String::upper() const
{
    return PLT_Text::ToUpper(data(), size());
}

// Hides the base class version so that the result is a UT_String. A pos equal to the length is
// allowed and gives an empty string.
UT_String UT_String::substr(size_type pos, size_type count) const
{
    if (pos > size())
        throw std::out_of_range("UT_String::substr pos out of range");
    return UT_String(data() + pos, std::min(count, size() - pos));
}

int UT_String::compare_nocase(const UT_String& other) const
{
    return PLT_Text::CompareNoCase(data(), size(), other.data(), other.size());
}

UT_String& UT_String::TrimLeft()
{
    return TrimLeft(kBlankSet);
}
UT_String& UT_String::TrimRight()
{
    return TrimRight(kBlankSet);
}

UT_String& UT_String::TrimLeft(const UT_Char* set)
{
    size_type i = 0;
    while (i < size() && inSet((*this)[i], set))
        ++i;
    erase(0, i);
    return *this;
}

UT_String& UT_String::TrimRight(const UT_Char* set)
{
    size_type n = size();
    // n is unsigned, so it is tested against 0 before n - 1 is used as an index.
    while (n > 0 && inSet((*this)[n - 1], set))
        --n;
    erase(n);
    return *this;
}

// Here the set has a length, so unlike the pointer version it may contain a zero unit.
UT_String& UT_String::TrimLeft(const UT_String& set)
{
    size_type i = 0;
    while (i < size() && set.find((*this)[i]) != npos)
        ++i;
    erase(0, i);
    return *this;
}

UT_String operator+(const UT_String& a, const UT_String& b)
{
    UT_String r;
    r.reserve(a.size() + b.size());
    r.append(a).append(b);
    return r;
}

UT_String operator+(const UT_String& a, const char* b)
{
    return a + UT_String(b);
}
UT_String operator+(const char* a, const UT_String& b)
{
    return UT_String(a) + b;
}

UT_String operator+(const UT_String& a, UT_Char b)
{
    UT_String r(a);
    r.push_back(b);
    return r;
}

// b must be a zero-terminated text and not null, because the view measures it by looking for the
// zero.
UT_String operator+(const UT_String& a, const UT_Char* b)
{
    const std::u16string_view tail(b);
    UT_String r;
    r.reserve(a.size() + tail.size());
    r.append(a).append(tail);
    return r;
}

UT_String operator+(const UT_Char* a, const UT_String& b)
{
    const std::u16string_view head(a);
    UT_String r;
    r.reserve(head.size() + b.size());
    r.append(head).append(b);
    return r;
}

int UT_CompareNoCase(const UT_String& a, const UT_String& b)
{
    return PLT_Text::CompareNoCaseLocalized(a.data(), a.size(), b.data(), b.size());
}

std::string& UT_W2S(const UT_String& s, std::string& out)
{
    out = PLT_Text::ToSystem8Bit(s.data(), s.size());
    return out;
}

std::string UT_W2S(const UT_String& s)
{
    std::string out;
    return UT_W2S(s, out);
}

UT_String& UT_A2W(const char* text, UT_String& out)
{
    // A null text is taken as empty and clears out.
    out = text ? PLT_Text::FromSystem8Bit(text, std::strlen(text)) : std::u16string();
    return out;
}

UT_String UT_A2W(const char* text)
{
    UT_String out;
    return UT_A2W(text, out);
}

UT_String& UT_S2W(const std::string& text, UT_String& out)
{
    // strlen ends the text at its first zero byte, even if the string object holds more after it.
    out = PLT_Text::FromSystem8Bit(text.data(), std::strlen(text.c_str()));
    return out;
}

UT_String UT_S2W(const std::string& text)
{
    UT_String out;
    return UT_S2W(text, out);
}

// Parses the low byte of each unit up to the first one that is 0. Leading white space is skipped
// and parsing ends at the first non-digit, so " 42px" gives 42 and a text without a number gives
// 0.
int UT_W2Int(const UT_String& s)
{
    std::string bytes;
    bytes.reserve(s.size());
    for (UT_Char c : s) {
        const char b = static_cast<char>(c & 0xFF);
        if (b == 0)
            break;
        bytes.push_back(b);
    }
    // strtol rather than atoi: the same parse, without undefined overflow.
    const long v = std::strtol(bytes.c_str(), nullptr, 10);
    // Too large values stick to the limits: "99999999999" gives INT_MAX.
    return int(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// Reads the first piece between spaces, which must be a number to its last character: "1.5 kg"
// gives 1.5, but "1.5kg" gives 0. Other text, non-ASCII units and out-of-range values give 0 as
// well.
double UT_W2Float(const UT_String& s)
{
    std::size_t begin = s.find_first_not_of(u' ');
    if (begin == UT_String::npos)
        return 0.0;
    std::size_t end = s.find(u' ', begin);
    if (end == UT_String::npos)
        end = s.size();
    std::string piece;
    for (std::size_t i = begin; i < end; ++i) {
        if (s[i] > 0x7F)
            return 0.0;
        piece.push_back(char(s[i]));
    }
    const char* first = piece.c_str();
    const char* last = first + piece.size();
    // from_chars does not accept a leading plus, so it is stepped over.
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last)
        return 0.0;
    return value;
}

void UT_ConvertPascalToAscii(const unsigned char* pascal, char* buffer, std::size_t bufferSize)
{
    if (!buffer || bufferSize == 0)
        return;
    // The first byte is the length, and one byte of the buffer is kept for the zero. Length 5 with
    // a 4-byte buffer copies 3 characters. A null source gives an empty text.
    const std::size_t n = pascal ? std::min<std::size_t>(pascal[0], bufferSize - 1) : 0;
    if (n)
        std::memcpy(buffer, pascal + 1, n);
    buffer[n] = '\0';
}

void PrintTo(const UT_String& s, std::ostream* os)
{
    *os << '"' << s.utf8() << '"';
}

std::ostream& operator<<(std::ostream& os, const UT_String& s)
{
    return os << s.utf8();
}
