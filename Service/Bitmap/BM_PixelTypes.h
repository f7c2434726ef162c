#pragma once

// The pixel types of every raster image. Each is a plain value of exactly its
// size with its channels in increasing address order; 16-bit words are in the
// machine's (little-endian) byte order. Sub-byte types hold, outside a map,
// one level in the low bits of a byte; inside a map their pixels are packed
// from the most significant bits of each byte.
//
// kBitsPerPixel drives pixel addressing; kPixelFormat is the code a map
// reports at run time, whose low byte is the number of bits per pixel.

#include <cstdint>
#include <type_traits>

struct BM_PixelRgba32
{
    static constexpr unsigned kBitsPerPixel = 32;
    static constexpr std::uint16_t kPixelFormat = 0x2320;
    std::uint8_t r, g, b, a;
};

struct BM_PixelBgra32
{
    static constexpr unsigned kBitsPerPixel = 32;
    static constexpr std::uint16_t kPixelFormat = 0x2120;
    std::uint8_t b, g, r, a;
};

struct BM_PixelArgb32
{
    static constexpr unsigned kBitsPerPixel = 32;
    static constexpr std::uint16_t kPixelFormat = 0x2020;
    std::uint8_t a, r, g, b;
};

// The codes of the next five are ours and appear in no stored form; of them
// only GBAR32 and BGRA16 have maps, which the software rasteriser draws into
// and samples.
struct BM_PixelGbar32
{
    static constexpr unsigned kBitsPerPixel = 32;
    static constexpr std::uint16_t kPixelFormat = 0x2220;
    std::uint8_t g, b, a, r;
};

// H is the hue scaled so that 256 would be the full circle.
struct BM_PixelHsva32
{
    static constexpr unsigned kBitsPerPixel = 32;
    static constexpr std::uint16_t kPixelFormat = 0x2420;
    std::uint8_t h, s, v, a;
};

struct BM_PixelHsv24
{
    static constexpr unsigned kBitsPerPixel = 24;
    static constexpr std::uint16_t kPixelFormat = 0x1A18;
    std::uint8_t h, s, v;
};

// Bits 0-4 R, 5-9 G, 10-14 B, bit 15 the alpha flag.
struct BM_PixelBgra16
{
    static constexpr unsigned kBitsPerPixel = 16;
    static constexpr std::uint16_t kPixelFormat = 0x1410;
    std::uint16_t w;
};

// Two pixels per byte, the left one in bits 7-4; level v stands for v x 16.
struct BM_Pixel4
{
    static constexpr unsigned kBitsPerPixel = 4;
    static constexpr std::uint16_t kPixelFormat = 0x0404;
    std::uint8_t v;
};

// Each channel is the 8-bit value shifted left by 7 (255 becomes 32640).
struct BM_PixelRgba64
{
    static constexpr unsigned kBitsPerPixel = 64;
    static constexpr std::uint16_t kPixelFormat = 0x4140;
    std::uint16_t r, g, b, a;
};

struct BM_PixelRgb24
{
    static constexpr unsigned kBitsPerPixel = 24;
    static constexpr std::uint16_t kPixelFormat = 0x1818;
    std::uint8_t r, g, b;
};

struct BM_PixelBgr24
{
    static constexpr unsigned kBitsPerPixel = 24;
    static constexpr std::uint16_t kPixelFormat = 0x1918;
    std::uint8_t b, g, r;
};

// Bit 0 the alpha flag, bits 1-5 R, 6-10 G, 11-15 B; a 5-bit field f stands
// for f x 8.
struct BM_PixelArgb16
{
    static constexpr unsigned kBitsPerPixel = 16;
    static constexpr std::uint16_t kPixelFormat = 0x1310;
    std::uint16_t w;
};

// Bits 0-1 R (f x 64), 2-4 G and 5-7 B (f x 32); also used as a plain 8-bit
// plane where no colour is meant.
struct BM_Pixel8
{
    static constexpr unsigned kBitsPerPixel = 8;
    static constexpr std::uint16_t kPixelFormat = 0x0808;
    std::uint8_t v;
};

struct BM_PixelGray8
{
    static constexpr unsigned kBitsPerPixel = 8;
    static constexpr std::uint16_t kPixelFormat = 0x0008;
    std::uint8_t v;
};

// Four pixels per byte, the left one in bits 7-6; level v stands for v x 64.
struct BM_Pixel2
{
    static constexpr unsigned kBitsPerPixel = 2;
    static constexpr std::uint16_t kPixelFormat = 0x0202;
    std::uint8_t v;
};

// Eight pixels per byte, the left one in bit 7; a set bit is white.
struct BM_Pixel1
{
    static constexpr unsigned kBitsPerPixel = 1;
    static constexpr std::uint16_t kPixelFormat = 0x0101;
    std::uint8_t v;
};

// Row bytes of a map that allocates its own area: whole bytes of the pixels,
// rounded up to a multiple of 4. Computed in 64 bits; the caller checks that
// the result fits.
constexpr std::uint64_t BM_RowBytesFor(std::uint64_t width, unsigned bitsPerPixel)
{
    return ((width * bitsPerPixel + 7) / 8 + 3) & ~std::uint64_t(3);
}

// The pixel a map's colour setter stores for a BGRA colour. Unlike the
// conversions between maps, grey, packed and 2-bit maps take 0 here, and the
// ARGB16 alpha flag is set for any alpha but 0.
template <class T>
constexpr T BM_PixelFromBgra(const BM_PixelBgra32& c)
{
    if constexpr (std::is_same_v<T, BM_PixelBgra32>)
        return c;
    else if constexpr (std::is_same_v<T, BM_PixelRgba32>)
        return T{c.r, c.g, c.b, c.a};
    else if constexpr (std::is_same_v<T, BM_PixelArgb32>)
        return T{c.a, c.r, c.g, c.b};
    else if constexpr (std::is_same_v<T, BM_PixelRgb24>)
        return T{c.r, c.g, c.b};
    else if constexpr (std::is_same_v<T, BM_PixelBgr24>)
        return T{c.b, c.g, c.r};
    else if constexpr (std::is_same_v<T, BM_PixelRgba64>)
        return T{std::uint16_t(c.r << 7), std::uint16_t(c.g << 7), std::uint16_t(c.b << 7), std::uint16_t(c.a << 7)};
    else if constexpr (std::is_same_v<T, BM_PixelArgb16>)
        return T{std::uint16_t(((c.b >> 3) << 11) | ((c.g >> 3) << 6) | ((c.r >> 3) << 1) | (c.a != 0 ? 1 : 0))};
    else if constexpr (std::is_same_v<T, BM_PixelGbar32>)
        return T{c.g, c.b, c.a, c.r};
    else if constexpr (std::is_same_v<T, BM_PixelBgra16>)
        return T{std::uint16_t((c.r >> 3) | ((c.g >> 3) << 5) | ((c.b >> 3) << 10) | (c.a != 0 ? 0x8000 : 0))};
    else if constexpr (std::is_same_v<T, BM_Pixel1>)
        return T{std::uint8_t((c.b | c.g | c.r) != 0 ? 1 : 0)};
    else
        return T{0};
}

// The colour a pixel stands for, as B, G, R, A. Packed fields hold the high
// bits of each channel (a 5-bit field f reads as f x 8, so 31 is 248), the
// alpha flags read as 255 or 0, levels as their grey (a set 1-bit pixel is
// white, a 2-bit level v is v x 64, a 4-bit one v x 16). Formats without
// alpha read as opaque.
template <class T>
constexpr BM_PixelBgra32 BM_PixelToBgra(const T& p)
{
    using U8 = std::uint8_t;
    if constexpr (
        std::is_same_v<
            T,
            BM_PixelBgra32> || std::is_same_v<T, BM_PixelRgba32> || std::is_same_v<T, BM_PixelArgb32> || std::is_same_v<T, BM_PixelGbar32>)
        return {p.b, p.g, p.r, p.a};
    else if constexpr (std::is_same_v<T, BM_PixelRgb24> || std::is_same_v<T, BM_PixelBgr24>)
        return {p.b, p.g, p.r, 255};
    else if constexpr (std::is_same_v<T, BM_PixelArgb16>)
        return {U8(((p.w >> 11) & 31) << 3), U8(((p.w >> 6) & 31) << 3), U8(((p.w >> 1) & 31) << 3),
                U8((p.w & 1) ? 255 : 0)};
    else if constexpr (std::is_same_v<T, BM_PixelBgra16>)
        return {U8(((p.w >> 10) & 31) << 3), U8(((p.w >> 5) & 31) << 3), U8((p.w & 31) << 3),
                U8((p.w >> 15) ? 255 : 0)};
    else if constexpr (std::is_same_v<T, BM_Pixel8>)
        return {U8((p.v >> 5) << 5), U8(((p.v >> 2) & 7) << 5), U8((p.v & 3) << 6), 255};
    else if constexpr (std::is_same_v<T, BM_PixelGray8>)
        return {p.v, p.v, p.v, 255};
    else if constexpr (std::is_same_v<T, BM_Pixel4>)
        return {U8((p.v & 15) << 4), U8((p.v & 15) << 4), U8((p.v & 15) << 4), 255};
    else if constexpr (std::is_same_v<T, BM_Pixel2>)
        return {U8((p.v & 3) << 6), U8((p.v & 3) << 6), U8((p.v & 3) << 6), 255};
    else if constexpr (std::is_same_v<T, BM_Pixel1>)
        return {U8((p.v & 1) ? 255 : 0), U8((p.v & 1) ? 255 : 0), U8((p.v & 1) ? 255 : 0), 255};
    else
        static_assert(!sizeof(T), "no colour reading of this type");
}
