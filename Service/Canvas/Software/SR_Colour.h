#pragma once

// SR_Colour: the rasteriser's colour, four floats blue, green, red, alpha.
// Colour channels are premultiplied and on the 0-255 scale, alpha on 0-1.
// SR_ColourNonPreMul has the same layout, not premultiplied. SR_Options are
// the render options the scan converters and the sampling read.
//
// A finished colour reaches a pixel of 8-bit (0-255) or 16-bit (0-32767)
// channels by Compose (over an opaque destination; the alpha index is never
// written) or by Copy (straight colour and alpha replace the pixel).

#include <cstdint>
#include <type_traits>

template <class T>
struct SR_ChannelScale
{
    static_assert(std::is_same_v<T, unsigned char> || std::is_same_v<T, short>, "byte or 16-bit channels");
    static constexpr int kMax = std::is_same_v<T, unsigned char> ? 255 : 32767;

    // M when v >= 1, 0 when v <= 0, else v x M truncated.
    static T FromUnit(float v)
    {
        if (v >= 1.0f)
            return T(kMax);
        if (!(v > 0.0f))
            return T(0);
        return T(int(v * float(kMax)));
    }
    static float ToByteScale(T stored)
    {
        if constexpr (kMax == 255)
            return float(stored);
        else
            return float(stored) * 255.0f / 32767.0f;
    }
};

struct SR_Colour
{
    float b = 0.0f;
    float g = 0.0f;
    float r = 0.0f;
    float a = 0.0f;

    SR_Colour() = default;
    SR_Colour(float pb, float pg, float pr, float pa)
        : b(pb)
        , g(pg)
        , r(pr)
        , a(pa)
    {}

    SR_Colour& operator+=(const SR_Colour& o)
    {
        b += o.b;
        g += o.g;
        r += o.r;
        a += o.a;
        return *this;
    }
    SR_Colour operator*(float f) const { return SR_Colour(b * f, g * f, r * f, a * f); }

    template <class T>
    void Compose(T* pixel, int rIndex, int gIndex, int bIndex) const
    {
        using S = SR_ChannelScale<T>;
        if (a <= 0.0f)
            return;
        if (a >= 1.0f) {
            pixel[rIndex] = S::FromUnit(r / 255.0f);
            pixel[gIndex] = S::FromUnit(g / 255.0f);
            pixel[bIndex] = S::FromUnit(b / 255.0f);
            return;
        }
        const float keep = 1.0f - a;
        pixel[rIndex] = S::FromUnit((S::ToByteScale(pixel[rIndex]) * keep + r) / 255.0f);
        pixel[gIndex] = S::FromUnit((S::ToByteScale(pixel[gIndex]) * keep + g) / 255.0f);
        pixel[bIndex] = S::FromUnit((S::ToByteScale(pixel[bIndex]) * keep + b) / 255.0f);
    }

    template <class T>
    void Copy(T* pixel, int rIndex, int gIndex, int bIndex, int aIndex) const
    {
        using S = SR_ChannelScale<T>;
        if (a <= 0.0f) {
            pixel[aIndex] = T(0);
            return;
        }
        if (a >= 1.0f) {
            pixel[rIndex] = S::FromUnit(r / 255.0f);
            pixel[gIndex] = S::FromUnit(g / 255.0f);
            pixel[bIndex] = S::FromUnit(b / 255.0f);
            pixel[aIndex] = T(S::kMax);
            return;
        }
        pixel[aIndex] = T(int(a * float(S::kMax)));
        pixel[rIndex] = S::FromUnit(r / a / 255.0f);
        pixel[gIndex] = S::FromUnit(g / a / 255.0f);
        pixel[bIndex] = S::FromUnit(b / a / 255.0f);
    }
};

struct SR_ColourNonPreMul
{
    float b = 0.0f;
    float g = 0.0f;
    float r = 0.0f;
    float a = 0.0f;

    SR_ColourNonPreMul() = default;
    SR_ColourNonPreMul(float pb, float pg, float pr, float pa)
        : b(pb)
        , g(pg)
        , r(pr)
        , a(pa)
    {}
    SR_Colour Premultiplied() const { return SR_Colour(b * a, g * a, r * a, a); }
};

struct SR_Options
{
    // Polygon scan conversion adds partial-coverage segments along edges.
    bool antiAliasedEdges = true;
    // Finished lines are copied as straight colour plus alpha instead of
    // being composed over the target.
    bool writeAlpha = false;
    // A frame shaded in bands of this many rows, band b from row b x
    // bandRows on, each band on a thread of its own; 0: the frame is one
    // band. Objects keep what they carry from row to row once per band.
    int bandRows = 0;

    SR_Options() = default;
    SR_Options(bool antiAliased, bool alpha)
        : antiAliasedEdges(antiAliased)
        , writeAlpha(alpha)
    {}
};
