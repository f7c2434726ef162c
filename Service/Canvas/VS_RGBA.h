#pragma once

#include <cstdint>

// Canvas colour: bytes red, green, blue, alpha in memory order; packed into
// 32 bits with red lowest. A canvas may keep its colours blue first instead
// (the builder's BGRA flag); SwapColor converts between the two orders.
struct VS_RGBA
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr VS_RGBA() = default;
    constexpr VS_RGBA(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa)
        : r(pr)
        , g(pg)
        , b(pb)
        , a(pa)
    {}

    constexpr uint32_t Packed() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }
    static constexpr VS_RGBA FromPacked(uint32_t v)
    {
        return VS_RGBA(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24));
    }
    constexpr bool operator==(const VS_RGBA& o) const { return Packed() == o.Packed(); }
    constexpr bool operator!=(const VS_RGBA& o) const { return !(*this == o); }
};

// The colour with red and blue exchanged, green and alpha in place.
constexpr VS_RGBA SwapColor(VS_RGBA const& c)
{
    return VS_RGBA(c.b, c.g, c.r, c.a);
}
