#pragma once

// FontManager: the fonts of the text tools and of every text layer, over
// the platform's font database. Font ids stay the same for the whole run;
// every measure is in glyph units, 4,608 to the em, y up.

#include "Platform/Fonts/PLFN_Fonts.h"
#include "Service/Drawing/GR_FontManagerIntrf.h"

#include <map>
#include <utility>

class FontManager : public GR_FontManagerIntrf
{
public:
    FontManager();
    ~FontManager() override;
    FontManager(FontManager const&) = delete;
    FontManager& operator=(FontManager const&) = delete;

    // The program's manager, installed for the drawing model; start-up calls it.
    static FontManager& InstallShared();

    int getAvailableFonts(std::vector<std::pair<UT_String, unsigned int>>& fonts) override;
    unsigned int getDefaultFontId() override;
    int getFontName(unsigned int id, UT_String& name) override;
    int getDicoIndex(UT_String const& name, unsigned int& id, bool caseSensitive) override;
    int fixFontStyle(unsigned int id, FontStyle_& style) override;
    int getFontInfo(unsigned int id, FontStyle_ style, SizeMetrics const*& size, GenMetrix const*& gen) override;
    int getGlyphInfo(unsigned int id, FontStyle_ style, unsigned short c, GlyphInfo& info) override;
    int getKerning(unsigned int id, FontStyle_ style, unsigned short left, unsigned short right, float size,
                   int& dx, int& dy) override;
    int getCharBox(unsigned int id, FontStyle_ style, unsigned short c, GR_Box2d& box) override;
    int getChar(unsigned int id, FontStyle_ style, unsigned short c, FM_const_StrokeIterator& begin,
                FM_const_StrokeIterator& end) override;

private:
    // Error code of the queries about glyphs the font lacks.
    static constexpr int kNoGlyph = 1;

    PLFN_Fonts m_fonts;
    std::map<std::pair<unsigned, int>, std::pair<SizeMetrics, GenMetrix>> m_metrics;
};
