#pragma once

// UT_FormatMessage: printf-style formatting into a UT_String.
//
// The conventions are those of printf with two additions the system's texts
// rely on: "%S" inserts a UTF-16 text (a UT_String, or zero-terminated
// char16_t units), and "%n$" selects the n-th argument ("%2$S, %1$d"), so a
// translated text can reorder its arguments. "%s" inserts UTF-8 text (or a
// UT_String). Widths, precisions and the flags "-+ #0" work as in printf, also
// as "*" and "*n$".
//
// The formatter is type-safe: each argument carries its type, so "%d" with
// an unsigned value or "%x" with a negative int is read within the
// argument's own width ("%08lx" of a 32-bit word gives eight digits). A
// conversion whose argument is missing or does not fit (a number for "%S")
// is copied into the result as it stands and reported on the debug output;
// translated texts come from files, so a bad one must never crash.

#include "Service/UtilitiesSrv/UT_String.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

class QString;

class UT_FormatArg
{
public:
    enum class Kind : unsigned char { Signed, Unsigned, Double, Utf8, Utf16, Pointer };

    template <class T>
    requires(std::is_integral_v<T>) UT_FormatArg(T v)
        : m_size(sizeof(T))
    {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Signed;
            m_int = static_cast<std::int64_t>(v);
        } else {
            m_kind = Kind::Unsigned;
            m_uint = static_cast<std::uint64_t>(v);
        }
    }
    template <class T>
    requires(std::is_enum_v<T>) UT_FormatArg(T v)
        : UT_FormatArg(static_cast<std::underlying_type_t<T>>(v))
    {}
    template <class T>
    requires(std::is_floating_point_v<T>) UT_FormatArg(T v)
        : m_kind(Kind::Double)
        , m_double(static_cast<double>(v))
    {}
    UT_FormatArg(const char* utf8)
        : m_kind(Kind::Utf8)
        , m_size(utf8 ? std::strlen(utf8) : 0)
        , m_utf8(utf8)
    {}
    UT_FormatArg(const std::string& utf8)
        : m_kind(Kind::Utf8)
        , m_size(utf8.size())
        , m_utf8(utf8.data())
    {}
    UT_FormatArg(std::string_view utf8)
        : m_kind(Kind::Utf8)
        , m_size(utf8.size())
        , m_utf8(utf8.data())
    {}
    UT_FormatArg(const char16_t* units)
        : m_kind(Kind::Utf16)
        , m_utf16(units)
    {
        m_size = units ? std::char_traits<char16_t>::length(units) : 0;
    }
    UT_FormatArg(const unsigned short* units)
        : UT_FormatArg(reinterpret_cast<const char16_t*>(units))
    {}
    UT_FormatArg(const std::u16string& s)
        : m_kind(Kind::Utf16)
        , m_size(s.size())
        , m_utf16(s.data())
    {}
    UT_FormatArg(const QString& s);
    UT_FormatArg(std::nullptr_t)
        : m_kind(Kind::Pointer)
        , m_pointer(nullptr)
    {}
    template <class T>
    requires(
        !std::is_same_v<
            std::remove_cv_t<T>,
            char> && !std::is_same_v<std::remove_cv_t<T>, char16_t> && !std::is_same_v<std::remove_cv_t<T>, unsigned short>)
        UT_FormatArg(T* p)
        : m_kind(Kind::Pointer)
        , m_pointer(static_cast<const volatile void*>(p))
    {}

    Kind kind() const { return m_kind; }
    // Bytes of an integer argument, units or bytes of a text.
    std::size_t size() const { return m_size; }
    std::int64_t asSigned() const { return m_int; }
    std::uint64_t asUnsigned() const { return m_uint; }
    double asDouble() const { return m_double; }
    const char* utf8() const { return m_utf8; }
    const char16_t* utf16() const { return m_utf16; }
    const volatile void* pointer() const { return m_pointer; }

private:
    Kind m_kind = Kind::Signed;
    std::size_t m_size = 0;
    union
    {
        std::int64_t m_int;
        std::uint64_t m_uint;
        double m_double;
        const char* m_utf8;
        const char16_t* m_utf16;
        const volatile void* m_pointer;
    };
};

// Formats `length` units of `format` with the arguments; the engine under
// every UT_FormatMessage.
UT_String UT_FormatMessageArgs(const char16_t* format, std::size_t length, const UT_FormatArg* args, std::size_t count);

template <class... A>
UT_String UT_FormatMessage(const UT_String& format, const A&... args)
{
    const std::array<UT_FormatArg, sizeof...(A)> list{UT_FormatArg(args)...};
    return UT_FormatMessageArgs(format.data(), format.size(), list.data(), list.size());
}

// The format as UTF-8 text.
template <class... A>
UT_String UT_FormatMessage(const char* format, const A&... args)
{
    return UT_FormatMessage(UT_String(format), args...);
}

// The format as zero-terminated UTF-16 units.
template <class... A>
UT_String UT_FormatMessage(const char16_t* format, const A&... args)
{
    const std::array<UT_FormatArg, sizeof...(A)> list{UT_FormatArg(args)...};
    const std::size_t length = format ? std::char_traits<char16_t>::length(format) : 0;
    return UT_FormatMessageArgs(format ? format : u"", length, list.data(), list.size());
}

template <class... A>
UT_String UT_FormatMessage(const unsigned short* format, const A&... args)
{
    return UT_FormatMessage(reinterpret_cast<const char16_t*>(format), args...);
}
