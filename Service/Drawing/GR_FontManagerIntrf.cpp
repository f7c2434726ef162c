/*
 * Decodes glyph outlines from a flat run of integers and hands out the font manager in force. Get
 * returns the installed manager or a static empty one, so callers can use the reference without a
 * null test.
 */
#include "Service/Drawing/GR_FontManagerIntrf.h"

// The element 2, 10, 20, 30, 40 gives x = {10, 30} and y = {20, 40}, and operator++ then moves on
// by 1 + 2 * 2 = 5 integers. A kind other than 2 or 3 is read with one point.
FM_OutlineElement FM_const_StrokeIterator::operator*() const
{
    FM_OutlineElement e;
    e.kind = m_at[0];
    for (int i = 0; i < PointCount(e.kind); ++i) {
        e.x[i] = m_at[1 + 2 * i];
        e.y[i] = m_at[2 + 2 * i];
    }
    return e;
}

namespace {

// The failing queries leave their output arguments as they were, so a caller must test the code
// before reading them. Asking for the font list succeeds, with an empty list.
class NoFonts : public GR_FontManagerIntrf
{
public:
    int getAvailableFonts(std::vector<std::pair<UT_String, unsigned int>>& fonts) override
    {
        fonts.clear();
        return kOk;
    }
    unsigned int getDefaultFontId() override { return 0; }
    int getFontName(unsigned int, UT_String&) override { return kUnknownFont; }
    // A name not in the list.
    int getDicoIndex(UT_String const&, unsigned int&, bool) override { return 12; }
    int fixFontStyle(unsigned int, FontStyle_&) override { return kUnknownFont; }
    int getFontInfo(unsigned int, FontStyle_, SizeMetrics const*&, GenMetrix const*&) override { return kUnknownFont; }
    int getGlyphInfo(unsigned int, FontStyle_, unsigned short, GlyphInfo&) override { return kUnknownFont; }
    int getKerning(unsigned int, FontStyle_, unsigned short, unsigned short, float, int&, int&) override
    {
        return kUnknownFont;
    }
    int getCharBox(unsigned int, FontStyle_, unsigned short, GR_Box2d&) override { return kUnknownFont; }
    int getChar(unsigned int, FontStyle_, unsigned short, FM_const_StrokeIterator&, FM_const_StrokeIterator&) override
    {
        return kUnknownFont;
    }
};

GR_FontManagerIntrf* s_installedFonts = nullptr;

} // namespace

GR_FontManagerIntrf& GR_FontManagerIntrf::Get()
{
    static NoFonts none;
    return s_installedFonts ? *s_installedFonts : none;
}

bool GR_FontManagerIntrf::IsInstalled()
{
    return s_installedFonts != nullptr;
}

GR_FontManagerIntrf* GR_FontManagerIntrf::Install(GR_FontManagerIntrf* manager)
{
    GR_FontManagerIntrf* previous = s_installedFonts;
    s_installedFonts = manager;
    return previous;
}
