#pragma once

// Values shared by both companion-app models: colours archived as one 32-bit
// integer (r + 256 g + 65536 b, and + 16777216 a), points and rectangles of
// 32-bit floats in drawing coordinates.

#include <array>
#include <cstdint>
#include <string_view>

class PLAR_Decoder;

// Project identities: 16 bytes in order.
using M_Uuid = std::array<std::uint8_t, 16>;
// A random (version 4) UUID.
M_Uuid M_NewUuid();

struct M_RGB
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

struct M_RGBA
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

struct M_Point
{
    float x = 0.0f;
    float y = 0.0f;
};

struct M_Size
{
    float width = 0.0f;
    float height = 0.0f;
};

struct M_Rect
{
    M_Point origin;
    M_Size size;
};

inline M_RGB M_RgbMake(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return M_RGB{r, g, b}; }
inline M_RGBA M_RgbaMake(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) { return M_RGBA{r, g, b, a}; }
inline M_RGBA M_RgbToRgba(M_RGB c) { return M_RGBA{c.r, c.g, c.b, 255}; }
inline bool M_RgbEqualToRgb(M_RGB x, M_RGB y) { return x.r == y.r && x.g == y.g && x.b == y.b; }
inline float M_channelToFloat(std::uint8_t c) { return float(c) / 255.0f; }

// The coder's colour reads: the low three (four) bytes of a 32-bit integer.
struct M_RGBExtend
{
    static M_RGB decodeRgbForKey(PLAR_Decoder& coder, std::string_view key);
    static M_RGBA decodeRgbaForKey(PLAR_Decoder& coder, std::string_view key);
    static M_RGB fromInt(std::uint32_t v) { return M_RGB{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16)}; }
    static std::uint32_t toInt(M_RGB c) { return c.r + 256u * c.g + 65536u * c.b; }
};
