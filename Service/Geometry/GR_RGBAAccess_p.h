#pragma once

// Byte access to packed colours for this folder's colour transforms.

#include "Service/Canvas/VS_RGBA.h"

#include <cstdint>

inline VS_RGBA GR_MakeRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return VS_RGBA(r, g, b, a);
}

// Channel k: 0 red, 1 green, 2 blue, 3 alpha.
inline int GR_Channel(VS_RGBA const& c, int k)
{
    return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a;
}

inline bool GR_SameRGBA(VS_RGBA const& x, VS_RGBA const& y)
{
    return x == y;
}
