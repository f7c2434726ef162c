#pragma once

// One fill or line style of a SWF shape: solid, linear or radial gradient,
// bitmap fill or line. Its 32-bit key ties it to its shape and its place in
// the shape's style lists; its colour id names the palette colour it came
// from, so the palette tag can map styles back to palette colours.

#include "Service/Swf/Model/FL_Matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

class flaDump;

struct flaRGBA
{
    unsigned char r = 0, g = 0, b = 0, a = 0;
    bool operator==(const flaRGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const flaRGBA& o) const { return !(*this == o); }
};

struct flaPoint
{
    float x = 0, y = 0;
    bool operator==(const flaPoint& o) const { return x == o.x && y == o.y; }
};

class flaGradientSteps
{
public:
    static constexpr unsigned kMaxSteps = 8;
    flaGradientSteps() = default;
    flaGradientSteps(const flaGradientSteps& other) { *this = other; }
    flaGradientSteps& operator=(const flaGradientSteps& other);
    bool operator==(const flaGradientSteps& other) const;
    bool operator!=(const flaGradientSteps& other) const { return !(*this == other); }
    // Appends a stop; false once eight are held.
    bool Add(unsigned char ratio, const flaRGBA& colour);

    flaRGBA m_colors[kMaxSteps];
    unsigned char m_ratios[kMaxSteps] = {};
    std::uint32_t m_count = 0;
};

class flaPalette;

class flaColor
{
public:
    enum ColorType
    {
        eSolid = 0,
        eLine = 1,
        eLinearGradient = 2,
        eRadialGradient = 3,
        eBitmap = 4,
    };

    // Bitmap fill.
    flaColor(int characterId, int styleIndex, std::int64_t colorId, ColorType kind, bool tiled, int bitmapId,
             const flaMatrix& matrix);
    // Gradient fill.
    flaColor(int characterId, int styleIndex, std::int64_t colorId, ColorType kind, const flaGradientSteps& steps,
             const flaMatrix& matrix);
    // Line (width in model units).
    flaColor(int characterId, int styleIndex, std::int64_t colorId, ColorType kind, const flaRGBA& colour,
             float width);
    // Solid fill.
    flaColor(int characterId, int styleIndex, std::int64_t colorId, ColorType kind, const flaRGBA& colour);

    bool IsHairLine() const { return m_width == 0.0f; }
    // Follows a transformation of the shape: fill matrices compose, line
    // widths scale with the square root of the determinant.
    void Transform(const flaMatrix& m);
    // The style's FILLSTYLE (or LINESTYLE) record with alpha.
    void DumpColorInFile(flaDump& writer) const;

    // Orders colours for the import palette's map, the matrix, width, tiled
    // flag and key left out; a line counts as a solid fill.
    struct LessIgnoreMatrix
    {
        bool operator()(const flaColor& a, const flaColor& b) const;
        bool operator()(const flaColor* a, const flaColor* b) const { return (*this)(*a, *b); }
    };

    std::uint32_t m_key = 0;
    std::int64_t m_colorId = 0;
    ColorType m_kind = eSolid;
    flaMatrix m_matrix;
    flaGradientSteps m_steps;
    flaRGBA m_color;
    float m_width = 0;
    int m_bitmapId = -1;
    bool m_tiled = false;
};

// The colours of one style list, owned.
class flaColorList : public std::vector<std::unique_ptr<flaColor>>
{
public:
    void DeleteAllElements() { clear(); }
    // 1-based position of the colour (by identity), 0 when absent.
    unsigned IndexOf(const flaColor* colour) const;
};
