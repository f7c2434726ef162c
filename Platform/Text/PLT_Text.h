#pragma once

// Text services of the host system: case mapping, comparison, the fixed 8-bit
// system encoding. All texts are UTF-16 code units.

#include <cstddef>
#include <string>

namespace PLT_Text {

// Case mapping without a locale; the result may be longer than the input.
std::u16string ToLower(const char16_t* units, std::size_t count);
std::u16string ToUpper(const char16_t* units, std::size_t count);

// Case-insensitive comparison by case folding, not locale-aware.
int CompareNoCase(const char16_t* a, std::size_t na, const char16_t* b, std::size_t nb);
// Case-insensitive comparison in the user's locale (collation order).
int CompareNoCaseLocalized(const char16_t* a, std::size_t na, const char16_t* b, std::size_t nb);

// The fixed 8-bit "system" encoding is Mac Roman, so 8-bit texts written by
// older projects decode as they were meant. Unmappable characters become '?'.
std::string ToSystem8Bit(const char16_t* units, std::size_t count);
std::u16string FromSystem8Bit(const char* bytes, std::size_t count);

// A UTF-16 path (up to its first zero unit, at most `maxUnits` units) in the
// file system's own encoding; empty when it needs `maxBytes` bytes or more
// (room for the terminating zero) or holds a lone surrogate.
std::string ToFileSystemPath(const char16_t* units, std::size_t maxUnits, std::size_t maxBytes);

} // namespace PLT_Text
