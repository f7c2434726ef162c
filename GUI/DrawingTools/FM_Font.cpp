/*
 * Builds and looks up cached glyph outlines and size metrics. A font makes glyph entries on
 * demand, and a glyph takes ownership of one sized outline per exact size. The outline's add
 * methods pass through Add, which appends a flat record and widens the box, so records and box
 * stay in step. An outline should be complete before its begin and end are handed out, since
 * further records may move the storage.
 */
#include "GUI/DrawingTools/FM_Font.h"

#include "Service/Geometry/GR_Constants.h"

FM_VectorGlyphSized::FM_VectorGlyphSized(float size, FM_VectorGlyph* glyph, FM_Font* font, unsigned short code,
                                         std::int32_t advance)
    : m_font(font)
    , m_code(code)
    , m_size(size)
    , m_glyph(glyph)
    , m_advance(advance)
{
    m_records.reserve(1);
}

// Appends the tag and then the coordinates, which are also taken in pairs as points:
// addConicRec(5, 20, 10, 0) stores 2, 5, 20, 10, 0 and the box takes in (5, 20) and (10, 0).
void FM_VectorGlyphSized::Add(std::int32_t tag, std::initializer_list<std::int32_t> coordinates)
{
    m_records.push_back(tag);
    m_records.insert(m_records.end(), coordinates);
    for (auto it = coordinates.begin(); it + 1 < coordinates.end(); it += 2) {
        const GR_Point2d point(*it, *(it + 1));
        if (!m_hasPoint) {
            // The first point starts the box, so an outline away from the origin does not get the
            // origin into its box.
            m_box = GR_Box2d(point, point);
            m_hasPoint = true;
        } else {
            m_box.Add(point, GR_Constants::kClosed);
        }
    }
}

void FM_VectorGlyphSized::addMoveRec(std::int32_t x, std::int32_t y)
{
    Add(0, {x, y});
}

void FM_VectorGlyphSized::addLineRec(std::int32_t x, std::int32_t y)
{
    Add(1, {x, y});
}

void FM_VectorGlyphSized::addConicRec(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y)
{
    Add(2, {cx, cy, x, y});
}

void FM_VectorGlyphSized::addCubicRec(std::int32_t c1x, std::int32_t c1y, std::int32_t c2x, std::int32_t c2y,
                                      std::int32_t x, std::int32_t y)
{
    Add(3, {c1x, c1y, c2x, c2y, x, y});
}

FM_const_StrokeIterator FM_VectorGlyphSized::begin() const
{
    return m_records.empty() ? FM_const_StrokeIterator() : FM_const_StrokeIterator(m_records.data());
}

FM_const_StrokeIterator FM_VectorGlyphSized::end() const
{
    return m_records.empty() ? FM_const_StrokeIterator()
                             : FM_const_StrokeIterator(m_records.data() + m_records.size());
}

FM_VectorGlyphSized const* FM_VectorGlyph::operator[](float size) const
{
    // Sizes are compared exactly: 12 and 12.01 are two different entries.
    auto found = m_sized.find(size);
    return found == m_sized.end() ? nullptr : found->second.get();
}

bool FM_VectorGlyph::addSizedGlyph(std::unique_ptr<FM_VectorGlyphSized>& glyph)
{
    if (!glyph || m_sized.count(glyph->getSize()))
        return false;
    // Read before the move, which empties the caller's pointer.
    const float size = glyph->getSize();
    m_sized.emplace(size, std::move(glyph));
    return true;
}

FM_Font::FM_Font(FontStyle_ style, std::uint16_t unitsPerEm)
    : m_style(style)
{
    m_metrics.unitsPerEm = unitsPerEm;
}

FM_Font::SizeMetrics const* FM_Font::getSizeMetrics(float size) const
{
    auto found = m_sizeMetrics.find(size);
    return found == m_sizeMetrics.end() ? nullptr : &found->second;
}

bool FM_Font::addMetrics(float size, long xScale, long yScale, long ascender, long descender)
{
    if (m_sizeMetrics.count(size))
        return false;
    SizeMetrics metrics;
    metrics.xScale = std::int32_t(xScale);
    metrics.yScale = std::int32_t(yScale);
    metrics.ascender = std::int32_t(ascender);
    metrics.descender = std::int32_t(descender);
    m_sizeMetrics.emplace(size, metrics);
    return true;
}

FM_VectorGlyph& FM_Font::operator[](unsigned short code)
{
    // The map holds pointers, so a returned glyph stays put while other codes are added.
    std::unique_ptr<FM_VectorGlyph>& slot = m_glyphs[code];
    if (!slot)
        slot = std::make_unique<FM_VectorGlyph>(this, code);
    return *slot;
}
