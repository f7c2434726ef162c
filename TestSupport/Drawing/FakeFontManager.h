#pragma once

// A font manager with fixed metrics and square glyphs, for the tests of the
// drawing model and of the libraries above it.

#include "Service/Drawing/GR_FontManagerIntrf.h"

#include <cstdint>
#include <map>
#include <vector>

// Fixed metrics: 4608 units to the em, ascent 3686, descent -1000; every
// character but the space advances 2304 and is a 2000 x 3000 square; the
// space advances 1152 and has no outline; "AV" kerns by -400. Font 0 "Fake
// Sans" has the four styles, font 1 "Fake Mono" only the plain one.
// Installed while it lives.
class FakeFonts : public GR_FontManagerIntrf
{
public:
    FakeFonts() { m_previous = Install(this); }
    ~FakeFonts() override { Install(m_previous); }
    FakeFonts(FakeFonts const&) = delete;
    FakeFonts& operator=(FakeFonts const&) = delete;

    std::map<unsigned, UT_String> fonts{{0, UT_String("Fake Sans")}, {1, UT_String("Fake Mono")}};

    int getAvailableFonts(std::vector<std::pair<UT_String, unsigned int>>& out) override
    {
        out.clear();
        for (auto const& f : fonts)
            out.emplace_back(f.second, f.first);
        return kOk;
    }
    unsigned int getDefaultFontId() override { return 0; }
    int getFontName(unsigned int id, UT_String& name) override
    {
        auto it = fonts.find(id);
        if (it == fonts.end())
            return kUnknownFont;
        name = it->second;
        return kOk;
    }
    int getDicoIndex(UT_String const& name, unsigned int& id, bool caseSensitive) override
    {
        for (auto const& f : fonts)
            if (caseSensitive ? f.second == name : f.second.compare_nocase(name) == 0) {
                id = f.first;
                return kOk;
            }
        // A name not in the list.
        return 12;
    }
    int fixFontStyle(unsigned int id, FontStyle_& style) override
    {
        if (!fonts.count(id))
            return kUnknownFont;
        if (id == 1)
            style = PLAIN;
        return kOk;
    }
    int getFontInfo(unsigned int id, FontStyle_, SizeMetrics const*& size, GenMetrix const*& gen) override
    {
        if (!fonts.count(id))
            return kUnknownFont;
        size = &m_size;
        gen = &m_gen;
        return kOk;
    }
    int getGlyphInfo(unsigned int id, FontStyle_, unsigned short c, GlyphInfo& info) override
    {
        if (!fonts.count(id))
            return kUnknownFont;
        info.advance = c == ' ' ? 1152 : 2304;
        return kOk;
    }
    int getKerning(unsigned int, FontStyle_, unsigned short left, unsigned short right, float, int& dx,
                   int& dy) override
    {
        dx = left == 'A' && right == 'V' ? -400 : 0;
        dy = 0;
        return kOk;
    }
    int getCharBox(unsigned int id, FontStyle_, unsigned short c, GR_Box2d& box) override
    {
        if (!fonts.count(id))
            return kUnknownFont;
        box = c == ' ' ? GR_Box2d() : GR_Box2d(GR_Point2d(0, 0), GR_Point2d(2000, 3000));
        return kOk;
    }
    int getChar(unsigned int id, FontStyle_, unsigned short c, FM_const_StrokeIterator& begin,
                FM_const_StrokeIterator& end) override
    {
        if (!fonts.count(id))
            return kUnknownFont;
        const std::int32_t* at = m_square;
        begin = FM_const_StrokeIterator(at);
        end = FM_const_StrokeIterator(c == ' ' ? at : at + sizeof(m_square) / sizeof(m_square[0]));
        return kOk;
    }

    static constexpr double kScale36 = 36 * 5.787037037037037 / 4608;

private:
    GR_FontManagerIntrf* m_previous = nullptr;
    SizeMetrics m_size{147456, 147456, 3686, -1000};
    GenMetrix m_gen;
    std::int32_t m_square[15] = {0, 0, 0, 1, 2000, 0, 1, 2000, 3000, 1, 0, 3000, 1, 0, 0};
};
