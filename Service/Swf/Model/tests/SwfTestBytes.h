/*
 * Turns bytes into upper-case hex text, so that a failed comparison is readable, and such text
 * back into bytes for hand-written tags.
 */
#pragma once

// Byte helpers of the SWF model's tests: bytes as "34 12" text and back.

#include <cstdio>
#include <string>
#include <vector>

inline std::string SwfHex(const std::vector<unsigned char>& bytes, std::size_t from = 0,
                          std::size_t count = std::string::npos)
{
    std::string text;
    // Comparing i - from with count keeps the default npos from overflowing, as from + count
    // could.
    for (std::size_t i = from; i < bytes.size() && i - from < count; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        if (!text.empty())
            text += ' ';
        text += hex;
    }
    return text;
}

inline std::vector<unsigned char> SwfBytes(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    // Takes two digits a byte, with or without spaces between; a single character left at the end
    // is dropped, and text that is no hex number makes stoi throw.
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}
