#pragma once

// UT_String: the one string type of the system. It holds UTF-16 code units;
// the length counts units, so a character outside the BMP takes two.
// Literals (8-bit texts) are read as UTF-8.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class QString;

using UT_Char = char16_t;

class UT_String : public std::u16string
{
public:
    using std::u16string::basic_string;
    using std::u16string::operator=;

    UT_String() = default;
    UT_String(const char* utf8);
    UT_String(const std::string& utf8);
    UT_String(const QString& s);
    UT_String(const std::u16string& s)
        : std::u16string(s)
    {}
    UT_String(std::u16string&& s) noexcept
        : std::u16string(std::move(s))
    {}

    // From UTF-8 bytes that need not be zero-terminated.
    static UT_String FromUTF8(std::string_view bytes);

    std::string utf8() const;
    QString ToQString() const;

    UT_String lower() const;
    UT_String upper() const;

    // Throws std::out_of_range when pos > length(); the count is cut to what remains.
    UT_String substr(size_type pos = 0, size_type count = npos) const;

    // Case-insensitive, not locale-aware.
    int compare_nocase(const UT_String& other) const;

    // Remove leading/trailing blank, tab and line feed (carriage return stays).
    UT_String& TrimLeft();
    UT_String& TrimRight();
    // Remove leading/trailing units of the zero-terminated set.
    UT_String& TrimLeft(const UT_Char* set);
    UT_String& TrimRight(const UT_Char* set);
    UT_String& TrimLeft(const UT_String& set);
};

UT_String operator+(const UT_String& a, const UT_String& b);
UT_String operator+(const UT_String& a, const char* b);
UT_String operator+(const char* a, const UT_String& b);
UT_String operator+(const UT_String& a, UT_Char b);
// Exact matches for u"..." literals: without them the standard library's
// basic_string overloads and ours tie, which newer clang rejects as ambiguous.
UT_String operator+(const UT_String& a, const UT_Char* b);
UT_String operator+(const UT_Char* a, const UT_String& b);

// Case-insensitive and locale-aware.
int UT_CompareNoCase(const UT_String& a, const UT_String& b);

// The system's 8-bit encoding; characters it lacks become '?'.
std::string& UT_W2S(const UT_String& s, std::string& out);
std::string UT_W2S(const UT_String& s);
UT_String& UT_A2W(const char* text, UT_String& out);
UT_String UT_A2W(const char* text);
UT_String& UT_S2W(const std::string& text, UT_String& out);
UT_String UT_S2W(const std::string& text);

int UT_W2Int(const UT_String& s);
double UT_W2Float(const UT_String& s);

// Copies a length-prefixed ASCII string into a zero-terminated buffer of
// bufferSize bytes; the text is cut to fit.
void UT_ConvertPascalToAscii(const unsigned char* pascal, char* buffer, std::size_t bufferSize);

// Buffer converters. Both cursors are advanced past what was consumed and
// produced. Result: 0 all converted, 1 the source ends inside a character,
// 2 the target is full.
enum { UT_ConvOK = 0, UT_ConvSourceExhausted = 1, UT_ConvTargetExhausted = 2 };
int ConvertUTF16toUTF8(const UT_Char*& source, const UT_Char* sourceEnd, char*& target, char* targetEnd);
int ConvertUTF8toUTF16(const char*& source, const char* sourceEnd, UT_Char*& target, UT_Char* targetEnd);

// Lets GoogleTest and debug output print the text.
void PrintTo(const UT_String& s, std::ostream* os);
std::ostream& operator<<(std::ostream& os, const UT_String& s);

template <>
struct std::hash<UT_String> : std::hash<std::u16string>
{};
