#pragma once

// FontManager: the font queries of the tools and panels, all at size 72
// (glyph units, 1/64 of a unit). Each forwards to the installed
// FontManagerWrap, else to the program's one.

#include "GUI/DrawingTools/FontManagerWrap.h"

class FontManager
{
public:
    using FontStyle_ = GR_FontManagerIntrf::FontStyle_;
    using SizeMetrics = GR_FontManagerIntrf::SizeMetrics;
    using GenMetrix = GR_FontManagerIntrf::GenMetrix;
    using GlyphInfo = GR_FontManagerIntrf::GlyphInfo;
    using FontList = std::vector<std::pair<UT_String, unsigned int>>;

    FontManager() = delete;

    // (display name, style mask) by font id.
    static FontList const& getAvailableFonts(FontList const*& list);
    static int getFontName(unsigned int id, UT_String& name);
    static int getDicoIndex(UT_String const& name, unsigned int& id, bool exact);
    static bool addFont(UT_String const& name, unsigned int mask);
    static unsigned int getDefaultFontId();
    static int fixFontStyle(unsigned int id, FontStyle_& style);
    static int getFontInfo(unsigned int id, FontStyle_ style, SizeMetrics const*& size, GenMetrix const*& gen);
    static int getGlyphInfo(unsigned int id, FontStyle_ style, unsigned short c, GlyphInfo& info);
    static int getCharBox(unsigned int id, FontStyle_ style, unsigned short c, GR_Box2d& box);
    static int getChar(unsigned int id, FontStyle_ style, unsigned short c, FM_const_StrokeIterator& begin,
                       FM_const_StrokeIterator& end);
    static int getKerning(unsigned int id, FontStyle_ style, unsigned short first, unsigned short second, float size,
                          int& dx, int& dy);
};
