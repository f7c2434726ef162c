#pragma once

// The value types the two companion apps' models share: colours as they are
// archived (one 32-bit integer, red in the low byte) and the platform's
// point, size, rectangle and affine transform in 32-bit floats.

#include <cstdint>

struct M_RGB
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(M_RGB const&, M_RGB const&) = default;
};

struct M_RGBA
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    friend bool operator==(M_RGBA const&, M_RGBA const&) = default;
};

inline M_RGB M_RgbMake(uint8_t r, uint8_t g, uint8_t b) { return M_RGB{r, g, b}; }
inline M_RGBA M_RgbaMake(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return M_RGBA{r, g, b, a}; }
inline M_RGBA M_RgbToRgba(M_RGB c) { return M_RGBA{c.r, c.g, c.b, 255}; }
inline bool M_RgbEqualToRgb(M_RGB x, M_RGB y) { return x == y; }
inline float M_channelToFloat(uint8_t c) { return float(c) / 255.0f; }

// The archived forms: r + 256 g + 65536 b (+ 16777216 a).
inline M_RGB M_RgbFromInt32(int32_t v)
{
    const uint32_t u = uint32_t(v);
    return M_RGB{uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16)};
}
inline int32_t M_RgbToInt32(M_RGB c) { return int32_t(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16); }
inline M_RGBA M_RgbaFromInt32(int32_t v)
{
    const uint32_t u = uint32_t(v);
    return M_RGBA{uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}
inline int32_t M_RgbaToInt32(M_RGBA c)
{
    return int32_t(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24);
}

struct M_Point
{
    float x = 0;
    float y = 0;
    friend bool operator==(M_Point const&, M_Point const&) = default;
};

struct M_Size
{
    float width = 0;
    float height = 0;
    friend bool operator==(M_Size const&, M_Size const&) = default;
};

struct M_Rect
{
    M_Point origin;
    M_Size size;
    friend bool operator==(M_Rect const&, M_Rect const&) = default;
};

// A point (x, y) maps to (a x + c y + tx, b x + d y + ty).
struct M_AffineTransform
{
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float tx = 0;
    float ty = 0;

    static M_AffineTransform Identity() { return {}; }
    M_Point Apply(M_Point p) const { return M_Point{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    friend bool operator==(M_AffineTransform const&, M_AffineTransform const&) = default;
};
