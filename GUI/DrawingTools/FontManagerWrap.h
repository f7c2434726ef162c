#pragma once

// FontManagerWrap: the one keeper of the installed fonts, over the
// platform's font database: the dictionary whose positions are the font
// ids, the faces and every cache. Font ids stay the same for the whole run;
// every measure is in glyph units, 4,608 to the em (1/64 of a unit at 72),
// y up. Callers use the static FontManager or the drawing model's seam.

#include "Platform/Fonts/PLFN_Fonts.h"
#include "Service/Drawing/GR_FontManagerIntrf.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

class FontManagerWrap : public GR_FontManagerIntrf
{
public:
    // Codes beyond the seam's.
    static constexpr int kNoFace = 1;
    static constexpr int kNotInList = 12;

    // Bits of a family's style mask.
    static unsigned StyleBit(FontStyle_ style) { return unsigned(style); }

    FontManagerWrap();
    ~FontManagerWrap() override;
    FontManagerWrap(FontManagerWrap const&) = delete;
    FontManagerWrap& operator=(FontManagerWrap const&) = delete;

    // The program's manager, made on first use; start-up installs it for
    // the drawing model with InstallShared.
    static FontManagerWrap& Instance();
    static FontManagerWrap& InstallShared();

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

    // The dictionary: (display name, style mask) by font id.
    std::vector<std::pair<UT_String, unsigned int>> const& Dictionary();
    // Appends the pair unless an entry has the same name and mask.
    bool addFont(UT_String const& name, unsigned int mask);

    // The square drawn for a character of a face that does not exist.
    static PLFN_Fonts::Outline const& getDullSquare();
    static constexpr int kDullSquareAdvance = 2112;

private:
    struct Entry
    {
        UT_String name;
        std::optional<unsigned> platformId;
        std::optional<unsigned> mask;
    };
    void Refresh();
    Entry const* EntryOf(unsigned id);
    // The platform family of an id that has a face in that style.
    bool FaceOf(unsigned id, FontStyle_ style, unsigned& platformId);

    PLFN_Fonts m_fonts;
    std::vector<Entry> m_entries;
    std::map<unsigned, unsigned> m_idOfPlatform;
    std::vector<std::pair<UT_String, unsigned int>> m_dictionary;
    std::optional<unsigned> m_defaultId;
    std::map<std::pair<unsigned, int>, std::pair<SizeMetrics, GenMetrix>> m_metrics;
};
