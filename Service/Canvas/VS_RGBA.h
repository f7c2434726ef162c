#pragma once

#include <cstdint>

// A 32-bit colour: bytes red, green, blue, alpha in memory order, so the
// packed value has red in its lowest byte (0xAABBGGRR).
struct VS_RGBA
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr VS_RGBA() = default;
    constexpr VS_RGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}

    constexpr uint32_t Packed() const
    {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }
    bool operator==(VS_RGBA const&) const = default;
};
