#pragma once

// FontManagerWrap: the one keeper of the installed fonts, over the
// platform's font database: the dictionary whose positions are the font
// ids, the faces by lower-cased name and style, one FM_Font per face with
// its glyphs and metrics at each size asked for. Font ids stay the same for
// the whole run; measures are in 1/64 units of the size, y up (at 72 the
// glyph units, 4,608 to the em). The id forms without a size work at 72;
// they check the id, take its name and ask the name forms. Callers use the
// static FontManager or the drawing model's seam.

#include "GUI/DrawingTools/FM_Font.h"
#include "Platform/Fonts/PLFN_Fonts.h"
#include "Service/Drawing/GR_FontManagerIntrf.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FontManagerWrap : public GR_FontManagerIntrf
{
public:
    // Codes beyond the seam's.
    static constexpr int kNoFace = 1;
    static constexpr int kNotInList = 12;
    static constexpr int kMetricsRefused = 15;
    // The size of the id forms without one.
    static constexpr float kSize = 72.0f;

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

    // The same at a size.
    int getFontInfo(unsigned int id, FontStyle_ style, float size, SizeMetrics const*& metrics,
                    GenMetrix const*& gen);
    int getGlyphInfo(unsigned int id, FontStyle_ style, unsigned short c, float size, GlyphInfo& info);
    int getCharBox(unsigned int id, FontStyle_ style, unsigned short c, float size, GR_Box2d& box);
    int getChar(unsigned int id, FontStyle_ style, unsigned short c, float size, FM_const_StrokeIterator& begin,
                FM_const_StrokeIterator& end);

    // The name forms.
    int fixFontStyle(UT_String const& name, FontStyle_& style);
    int getFontInfo(UT_String const& name, FontStyle_ style, float size, SizeMetrics const*& metrics,
                    GenMetrix const*& gen);
    int getKerning(UT_String const& name, FontStyle_ style, unsigned short left, unsigned short right, float size,
                   int& dx, int& dy);

    // Lists the installed faces not listed yet; true once a usable one was
    // found.
    bool loadSystemFonts();
    // The face of a name (any case) and style, with its font object, made
    // on first use; 1 when there is none.
    int getStyledFont(UT_String const& name, FontStyle_ style, unsigned long& platformId, FM_Font*& font);
    // A character's outline at a size, made once and kept; 1 when there is
    // no face or the face has no glyph for it.
    int getVectorGlyphSized(UT_String const& name, FontStyle_ style, unsigned short code, float size,
                            FM_VectorGlyphSized const*& glyph);

    // The dictionary: (display name, style mask) by font id.
    std::vector<std::pair<UT_String, unsigned int>> const& Dictionary();
    // Appends the pair unless an entry has the same name and mask.
    bool addFont(UT_String const& name, unsigned int mask);

    // The square drawn for a character without a glyph: two closed
    // rectangles, advance 2112.
    static FM_VectorGlyphSized const& getDullSquare();
    static constexpr int kDullSquareAdvance = 2112;

private:
    struct Entry
    {
        UT_String name;
        std::optional<unsigned> platformId;
        std::optional<unsigned> mask;
    };
    Entry const* EntryOf(unsigned id);
    // The sized glyph of a character, or the placeholder.
    FM_VectorGlyphSized const& GlyphOrSquare(UT_String const& name, FontStyle_ style, unsigned short c, float size);

    PLFN_Fonts m_fonts;
    // (lower-cased display name, style) to the face: the platform family
    // times four plus its style.
    std::map<std::pair<QString, int>, unsigned long> m_faces;
    std::map<unsigned long, std::unique_ptr<FM_Font>> m_fontObjects;
    bool m_loaded = false;
    std::vector<Entry> m_entries;
    std::map<unsigned, unsigned> m_idOfPlatform;
    std::vector<std::pair<UT_String, unsigned int>> m_dictionary;
    std::optional<unsigned> m_defaultId;
};
