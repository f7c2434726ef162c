/*
 * Answers font queries by forwarding them, with arguments and result codes unchanged, to a
 * FontManagerWrap. The target is looked up anew on each call, so installing another manager takes
 * effect at the next query. No state is kept here: the list, the ids and the caches belong to the
 * chosen manager, and an id taken from one manager need not fit another.
 */
#include "GUI/DrawingTools/FontManager.h"

namespace {

// The installed manager when it is one of ours, else the program's.
FontManagerWrap& Wrap()
{
    // The cast gives null for an installed manager of another class, which would lack Dictionary
    // and addFont.
    if (auto* installed = dynamic_cast<FontManagerWrap*>(&GR_FontManagerIntrf::Get()))
        return *installed;
    return FontManagerWrap::Instance();
}

} // namespace

FontManager::FontList const& FontManager::getAvailableFonts(FontList const*& list)
{
    // Both results name the manager's own list, which the next call refills in place.
    list = &Wrap().Dictionary();
    return *list;
}

int FontManager::getFontName(unsigned int id, UT_String& name)
{
    return Wrap().getFontName(id, name);
}

int FontManager::getDicoIndex(UT_String const& name, unsigned int& id, bool exact)
{
    return Wrap().getDicoIndex(name, id, exact);
}

bool FontManager::addFont(UT_String const& name, unsigned int mask)
{
    return Wrap().addFont(name, mask);
}

unsigned int FontManager::getDefaultFontId()
{
    return Wrap().getDefaultFontId();
}

int FontManager::fixFontStyle(unsigned int id, FontStyle_& style)
{
    return Wrap().fixFontStyle(id, style);
}

int FontManager::getFontInfo(unsigned int id, FontStyle_ style, SizeMetrics const*& size, GenMetrix const*& gen)
{
    return Wrap().getFontInfo(id, style, size, gen);
}

int FontManager::getGlyphInfo(unsigned int id, FontStyle_ style, unsigned short c, GlyphInfo& info)
{
    return Wrap().getGlyphInfo(id, style, c, info);
}

int FontManager::getCharBox(unsigned int id, FontStyle_ style, unsigned short c, GR_Box2d& box)
{
    return Wrap().getCharBox(id, style, c, box);
}

int FontManager::getChar(unsigned int id, FontStyle_ style, unsigned short c, FM_const_StrokeIterator& begin,
                         FM_const_StrokeIterator& end)
{
    return Wrap().getChar(id, style, c, begin, end);
}

int FontManager::getKerning(unsigned int id, FontStyle_ style, unsigned short first, unsigned short second,
                            float size, int& dx, int& dy)
{
    return Wrap().getKerning(id, style, first, second, size, dx, dy);
}
