#pragma once

// CM_Rgba: an 8-bit-per-channel colour, four bytes in the order red, green,
// blue, alpha. A plain value below every other library, so that the
// configuration tables can hand out colours; its stored form is in
// Service/Color/CM_RgbaStream.h.

#include <cstdint>

struct VS_RGBA;

class CM_Rgba
{
public:
    CM_Rgba() = default;
    CM_Rgba(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : m_red(red)
        , m_green(green)
        , m_blue(blue)
        , m_alpha(alpha)
    {}

    unsigned char Red() const { return m_red; }
    unsigned char Green() const { return m_green; }
    unsigned char Blue() const { return m_blue; }
    unsigned char Alpha() const { return m_alpha; }

    // The four bytes as one value in memory order: red + green * 2^8 +
    // blue * 2^16 + alpha * 2^24 (the canvas colour's layout).
    std::uint32_t Packed() const
    {
        return std::uint32_t(m_red) | (std::uint32_t(m_green) << 8) | (std::uint32_t(m_blue) << 16)
               | (std::uint32_t(m_alpha) << 24);
    }

    // The canvas colour of the same four bytes. Defined in cvn_color
    // (Service/Color/CM_RgbaCanvas.cpp), which links the canvas library.
    operator VS_RGBA() const;

    friend bool operator==(const CM_Rgba&, const CM_Rgba&) = default;

    unsigned char m_red = 0;
    unsigned char m_green = 0;
    unsigned char m_blue = 0;
    unsigned char m_alpha = 0;
};
