#include "GUI/DrawingTools/FontManager.h"

namespace {

PLFN_Fonts::Style PlatformStyle(GR_FontManagerIntrf::FontStyle_ style)
{
    switch (style) {
    case GR_FontManagerIntrf::BOLD: return PLFN_Fonts::eBold;
    case GR_FontManagerIntrf::ITALIC: return PLFN_Fonts::eItalic;
    case GR_FontManagerIntrf::BOLD_ITALIC: return PLFN_Fonts::eBoldItalic;
    default: return PLFN_Fonts::ePlain;
    }
}

GR_FontManagerIntrf::FontStyle_ ManagerStyle(PLFN_Fonts::Style style)
{
    switch (style) {
    case PLFN_Fonts::eBold: return GR_FontManagerIntrf::BOLD;
    case PLFN_Fonts::eItalic: return GR_FontManagerIntrf::ITALIC;
    case PLFN_Fonts::eBoldItalic: return GR_FontManagerIntrf::BOLD_ITALIC;
    default: return GR_FontManagerIntrf::PLAIN;
    }
}

} // namespace

FontManager::FontManager()
{
    m_fonts.Families();
}

FontManager::~FontManager()
{
    if (&Get() == this)
        Install(nullptr);
}

FontManager& FontManager::InstallShared()
{
    static FontManager shared;
    Install(&shared);
    return shared;
}

int FontManager::getAvailableFonts(std::vector<std::pair<UT_String, unsigned int>>& fonts)
{
    fonts.clear();
    for (auto const& entry : m_fonts.Families())
        fonts.emplace_back(UT_String(entry.first), entry.second);
    return kOk;
}

unsigned int FontManager::getDefaultFontId()
{
    return m_fonts.DefaultFamily();
}

int FontManager::getFontName(unsigned int id, UT_String& name)
{
    QString family;
    if (!m_fonts.FamilyName(id, family))
        return kUnknownFont;
    name = UT_String(family);
    return kOk;
}

int FontManager::getDicoIndex(UT_String const& name, unsigned int& id, bool caseSensitive)
{
    return m_fonts.FindFamily(name.ToQString(), caseSensitive, id) ? kOk : kUnknownFont;
}

int FontManager::fixFontStyle(unsigned int id, FontStyle_& style)
{
    PLFN_Fonts::Style s = PlatformStyle(style);
    if (!m_fonts.Substitute(id, s))
        return kUnknownFont;
    style = ManagerStyle(s);
    return kOk;
}

int FontManager::getFontInfo(unsigned int id, FontStyle_ style, SizeMetrics const*& size, GenMetrix const*& gen)
{
    const auto key = std::make_pair(id, int(style));
    auto found = m_metrics.find(key);
    if (found == m_metrics.end()) {
        PLFN_Fonts::Metrics m;
        if (!m_fonts.GetMetrics(id, PlatformStyle(style), m))
            return kUnknownFont;
        SizeMetrics s;
        s.unitsPerEm = PLFN_Fonts::kUnitsPerEm;
        s.lineHeight = m.ascent - m.descent + m.leading;
        found = m_metrics.emplace(key, std::make_pair(s, GenMetrix{m.ascent, m.descent, m.leading, m.maxAdvance})).first;
    }
    size = &found->second.first;
    gen = &found->second.second;
    return kOk;
}

int FontManager::getGlyphInfo(unsigned int id, FontStyle_ style, unsigned short c, GlyphInfo& info)
{
    int advance = 0;
    if (!m_fonts.GetAdvance(id, PlatformStyle(style), char16_t(c), advance))
        return kNoGlyph;
    info.advance = advance;
    return kOk;
}

int FontManager::getKerning(unsigned int id, FontStyle_ style, unsigned short left, unsigned short right, float,
                            int& dx, int& dy)
{
    dy = 0;
    if (!m_fonts.GetKerning(id, PlatformStyle(style), char16_t(left), char16_t(right), dx))
        return kNoGlyph;
    return kOk;
}

int FontManager::getCharBox(unsigned int id, FontStyle_ style, unsigned short c, GR_Box2d& box)
{
    QRectF r;
    if (!m_fonts.GetBox(id, PlatformStyle(style), char16_t(c), r))
        return kNoGlyph;
    box = r.isEmpty() ? GR_Box2d() : GR_Box2d(GR_Point2d(r.left(), r.top()), GR_Point2d(r.right(), r.bottom()));
    return kOk;
}

int FontManager::getChar(unsigned int id, FontStyle_ style, unsigned short c, FM_const_StrokeIterator& begin,
                         FM_const_StrokeIterator& end)
{
    PLFN_Fonts::Outline const* outline = m_fonts.GetOutline(id, PlatformStyle(style), char16_t(c));
    if (!outline)
        return kNoGlyph;
    begin = FM_const_StrokeIterator(outline->data());
    end = FM_const_StrokeIterator(outline->data() + outline->size());
    return kOk;
}
