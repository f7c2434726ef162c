#pragma once

// GR_FontManagerIntrf: what text layers and the drawing loader ask of the
// font manager: the font list, metrics, kerning and glyph outlines, all in
// glyph units (4,608 to the em, y up). The font manager belongs to the
// drawing tools, above the drawing model, and installs itself here at
// start-up; without it every query fails and the font list is empty.

#include "Service/Geometry/GR_Box2d.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <utility>
#include <vector>

// One element of a glyph outline: a kind (0 move to, 1 line to, 2 quadratic
// curve, 3 cubic curve) and its one, one, two or three points.
struct FM_OutlineElement
{
    int kind = 0;
    int x[3] = {0, 0, 0};
    int y[3] = {0, 0, 0};
};

// Walks an outline stored as integers: the kind, then two per point.
class FM_const_StrokeIterator
{
public:
    FM_const_StrokeIterator() = default;
    explicit FM_const_StrokeIterator(std::int32_t const* at)
        : m_at(at)
    {}

    static int PointCount(int kind) { return kind == 2 ? 2 : kind == 3 ? 3 : 1; }

    FM_OutlineElement operator*() const;
    FM_const_StrokeIterator& operator++()
    {
        m_at += 1 + 2 * PointCount(*m_at);
        return *this;
    }
    bool operator==(FM_const_StrokeIterator const& o) const { return m_at == o.m_at; }
    bool operator!=(FM_const_StrokeIterator const& o) const { return m_at != o.m_at; }

private:
    std::int32_t const* m_at = nullptr;
};

class GR_FontManagerIntrf
{
public:
    enum FontStyle_ : int { PLAIN = 4, BOLD = 1, ITALIC = 2, BOLD_ITALIC = 8 };

    // Metrics of a face at one size: the scales (16.16 fixed point) take
    // font units of a 2048-unit em to 1/64 units at the size; ascender and
    // descender are in 1/64 units (descender negative, below the baseline).
    // At the size 72 that getFontInfo answers for, 1/64 units are the
    // glyph units of the outlines.
    struct SizeMetrics
    {
        std::int32_t xScale = 0;
        std::int32_t yScale = 0;
        std::int32_t ascender = 0;
        std::int32_t descender = 0;
    };
    struct GenMetrix
    {
        std::uint16_t unitsPerEm = 2048;
    };
    struct GlyphInfo
    {
        int advance = 0;
        unsigned int glyphIndex = 0;
    };

    // Codes the queries answer.
    static constexpr int kOk = 0;
    static constexpr int kUnknownFont = 14;

    virtual ~GR_FontManagerIntrf() = default;

    virtual int getAvailableFonts(std::vector<std::pair<UT_String, unsigned int>>& fonts) = 0;
    virtual unsigned int getDefaultFontId() = 0;
    virtual int getFontName(unsigned int id, UT_String& name) = 0;
    // Without case sensitivity the names compare ignoring case.
    virtual int getDicoIndex(UT_String const& name, unsigned int& id, bool caseSensitive) = 0;
    virtual int fixFontStyle(unsigned int id, FontStyle_& style) = 0;
    virtual int getFontInfo(unsigned int id, FontStyle_ style, SizeMetrics const*& size, GenMetrix const*& gen) = 0;
    virtual int getGlyphInfo(unsigned int id, FontStyle_ style, unsigned short c, GlyphInfo& info) = 0;
    virtual int getKerning(unsigned int id, FontStyle_ style, unsigned short left, unsigned short right, float size,
                           int& dx, int& dy) = 0;
    virtual int getCharBox(unsigned int id, FontStyle_ style, unsigned short c, GR_Box2d& box) = 0;
    // The range stays valid as long as the manager lives.
    virtual int getChar(unsigned int id, FontStyle_ style, unsigned short c, FM_const_StrokeIterator& begin,
                        FM_const_StrokeIterator& end) = 0;

    // The installed manager (not owned), or the empty one that fails every query.
    static GR_FontManagerIntrf& Get();
    static bool IsInstalled();
    // Returns the one installed before (null for none).
    static GR_FontManagerIntrf* Install(GR_FontManagerIntrf* manager);
};
