#pragma once

// The font manager's caches, one FM_Font per installed face: its sized
// metrics and its glyphs, each glyph with its outlines at the sizes asked
// for. Outlines are stroke records of integers in 1/64 units of the size,
// y up: a tag (0 move, 1 line, 2 quadratic, 3 cubic) and its one, one, two
// or three points. Everything lives as long as the font manager, so the
// records and metrics handed out stay valid for the whole run.

#include "Service/Drawing/GR_FontManagerIntrf.h"
#include "Service/Geometry/GR_Box2d.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class FM_Font;
class FM_VectorGlyph;

class FM_VectorGlyphSized
{
public:
    using GlyphInfo = GR_FontManagerIntrf::GlyphInfo;

    FM_VectorGlyphSized(float size, FM_VectorGlyph* glyph, FM_Font* font, unsigned short code, std::int32_t advance);

    FM_Font* getFont() const { return m_font; }
    FM_VectorGlyph* getGlyph() const { return m_glyph; }
    unsigned short getCode() const { return m_code; }
    float getSize() const { return m_size; }
    std::int32_t getAdvance() const { return m_advance; }
    // The box of every point of the records, control points included;
    // empty while there is none.
    GR_Box2d const& getBox() const { return m_box; }
    void getGlyphInfo(GlyphInfo& info) const { info.advance = m_advance; }
    // The platform's own box is not kept: the records give the box.
    void setBox(GR_Box2d const&) {}

    void addMoveRec(std::int32_t x, std::int32_t y);
    void addLineRec(std::int32_t x, std::int32_t y);
    void addConicRec(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);
    void addCubicRec(std::int32_t c1x, std::int32_t c1y, std::int32_t c2x, std::int32_t c2y, std::int32_t x,
                     std::int32_t y);

    // The records from begin to end; both have no position while there is
    // no record.
    FM_const_StrokeIterator begin() const;
    FM_const_StrokeIterator end() const;

private:
    void Add(std::int32_t tag, std::initializer_list<std::int32_t> coordinates);

    FM_Font* m_font;
    unsigned short m_code;
    float m_size;
    FM_VectorGlyph* m_glyph;
    std::int32_t m_advance;
    GR_Box2d m_box;
    bool m_hasPoint = false;
    std::vector<std::int32_t> m_records;
};

class FM_VectorGlyph
{
public:
    FM_VectorGlyph(FM_Font* font, unsigned short code)
        : m_font(font)
        , m_code(code)
    {}

    FM_Font* getFont() const { return m_font; }
    unsigned short getCode() const { return m_code; }
    // The sized glyph of exactly that size, or null.
    FM_VectorGlyphSized const* operator[](float size) const;
    // Keeps it unless it is null or the size has one already; the caller
    // keeps what is refused.
    bool addSizedGlyph(std::unique_ptr<FM_VectorGlyphSized>& glyph);

private:
    FM_Font* m_font;
    unsigned short m_code;
    std::map<float, std::unique_ptr<FM_VectorGlyphSized>> m_sized;
};

class FM_Font
{
public:
    using FontStyle_ = GR_FontManagerIntrf::FontStyle_;
    using SizeMetrics = GR_FontManagerIntrf::SizeMetrics;
    using GenMetrix = GR_FontManagerIntrf::GenMetrix;

    FM_Font(FontStyle_ style, std::uint16_t unitsPerEm);

    FontStyle_ getStyle() const { return m_style; }
    GenMetrix const& getMetrics() const { return m_metrics; }
    // The metrics stored for exactly that size, or null.
    SizeMetrics const* getSizeMetrics(float size) const;
    // Stores them unless the size has metrics already.
    bool addMetrics(float size, long xScale, long yScale, long ascender, long descender);
    // The glyph of a code, made empty on first ask.
    FM_VectorGlyph& operator[](unsigned short code);

private:
    FontStyle_ m_style;
    GenMetrix m_metrics;
    std::map<unsigned short, std::unique_ptr<FM_VectorGlyph>> m_glyphs;
    std::map<float, SizeMetrics> m_sizeMetrics;
};
