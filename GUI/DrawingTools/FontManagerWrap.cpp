#include "GUI/DrawingTools/FontManagerWrap.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>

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

// A face's metrics at a size: the scales from a 2048-unit em to 1/64
// units, the ascender and descender truncated in single precision.
GR_FontManagerIntrf::SizeMetrics MetricsAt(float size, PLFN_Fonts::Metrics const& m)
{
    GR_FontManagerIntrf::SizeMetrics out;
    const float scale = size * 64.0f * (1.0f / 2048.0f);
    out.xScale = out.yScale = std::int32_t(scale * 65536.0f);
    out.ascender = std::int32_t(float(m.ascentEm) * size * 64.0f);
    out.descender = std::int32_t(float(m.descentEm) * size * 64.0f);
    return out;
}

// The order in which a missing style falls back, cycling from the asked one.
constexpr std::array<GR_FontManagerIntrf::FontStyle_, 4> kFallback = {
    GR_FontManagerIntrf::PLAIN, GR_FontManagerIntrf::ITALIC, GR_FontManagerIntrf::BOLD_ITALIC,
    GR_FontManagerIntrf::BOLD};

// Families tried for the default font, first match wins.
constexpr std::array<char const*, 12> kDefaultCandidates = {
    "arial",       "courier new",     "times new roman", "helvetica",
    "dejavu sans", "liberation sans", "nimbus sans",     "noto sans",
    "freesans",    "bitstream vera sans", "cantarell",   "ubuntu"};

PLFN_Fonts::Outline BuildDullSquare()
{
    PLFN_Fonts::Outline out;
    auto rect = [&out](int x0, int y0, std::array<std::pair<int, int>, 4> const& rest) {
        out.insert(out.end(), {0, x0, y0});
        for (auto const& p : rest)
            out.insert(out.end(), {1, p.first, p.second});
    };
    rect(64, 0, {{{1848, 0}, {1848, 4032}, {64, 4032}, {64, 0}}});
    rect(443, 387, {{{443, 3645}, {1469, 3645}, {1469, 387}, {443, 387}}});
    return out;
}

GR_Box2d BoxOf(PLFN_Fonts::Outline const& outline)
{
    GR_Box2d box;
    FM_const_StrokeIterator it(outline.data());
    const FM_const_StrokeIterator end(outline.data() + outline.size());
    for (; it != end; ++it) {
        const FM_OutlineElement e = *it;
        for (int i = 0; i < FM_const_StrokeIterator::PointCount(e.kind); ++i)
            box.Add(GR_Point2d(e.x[i], e.y[i]), GR_Constants::kClosed);
    }
    return box;
}

} // namespace

FontManagerWrap::FontManagerWrap()
{
    Refresh();
}

FontManagerWrap::~FontManagerWrap()
{
    if (&Get() == this)
        Install(nullptr);
}

FontManagerWrap& FontManagerWrap::Instance()
{
    static FontManagerWrap shared;
    return shared;
}

FontManagerWrap& FontManagerWrap::InstallShared()
{
    FontManagerWrap& shared = Instance();
    Install(&shared);
    return shared;
}

PLFN_Fonts::Outline const& FontManagerWrap::getDullSquare()
{
    static const PLFN_Fonts::Outline square = BuildDullSquare();
    return square;
}

void FontManagerWrap::Refresh()
{
    m_fonts.Families();
    std::vector<std::pair<QString, unsigned>> fresh;
    QString name;
    for (unsigned pid = 0; m_fonts.FamilyName(pid, name); ++pid)
        if (!m_idOfPlatform.count(pid) && !name.isEmpty() && !name.startsWith(QLatin1Char('.')))
            fresh.emplace_back(name, pid);
    // Code units, case-sensitive: the order ids are handed out in.
    std::sort(fresh.begin(), fresh.end(),
              [](auto const& a, auto const& b) { return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0; });
    for (auto const& f : fresh) {
        m_idOfPlatform.emplace(f.second, unsigned(m_entries.size()));
        m_entries.push_back(Entry{UT_String(f.first), f.second, std::nullopt});
    }
}

FontManagerWrap::Entry const* FontManagerWrap::EntryOf(unsigned id)
{
    if (id >= m_entries.size())
        Refresh();
    return id < m_entries.size() ? &m_entries[id] : nullptr;
}

bool FontManagerWrap::FaceOf(unsigned id, FontStyle_ style, unsigned& platformId)
{
    Entry const* entry = EntryOf(id);
    if (!entry || !entry->platformId || !m_fonts.HasStyle(*entry->platformId, PlatformStyle(style)))
        return false;
    platformId = *entry->platformId;
    return true;
}

std::vector<std::pair<UT_String, unsigned int>> const& FontManagerWrap::Dictionary()
{
    Refresh();
    for (Entry& entry : m_entries) {
        if (entry.mask)
            continue;
        unsigned mask = 0;
        if (entry.platformId)
            for (FontStyle_ s : kFallback)
                if (m_fonts.HasStyle(*entry.platformId, PlatformStyle(s)))
                    mask |= StyleBit(s);
        entry.mask = mask;
    }
    m_dictionary.resize(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_dictionary[i] = {m_entries[i].name, *m_entries[i].mask};
    return m_dictionary;
}

bool FontManagerWrap::addFont(UT_String const& name, unsigned int mask)
{
    for (auto const& entry : Dictionary())
        if (entry.first == name && entry.second == mask)
            return false;
    m_entries.push_back(Entry{name, std::nullopt, mask});
    return true;
}

int FontManagerWrap::getAvailableFonts(std::vector<std::pair<UT_String, unsigned int>>& fonts)
{
    Refresh();
    fonts.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        fonts.emplace_back(m_entries[i].name, unsigned(i));
    return kOk;
}

unsigned int FontManagerWrap::getDefaultFontId()
{
    if (!m_defaultId) {
        Refresh();
        m_defaultId = 0;
        bool found = false;
        for (char const* candidate : kDefaultCandidates) {
            for (std::size_t i = 0; i < m_entries.size() && !found; ++i)
                if (m_entries[i].name.ToQString().compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0) {
                    m_defaultId = unsigned(i);
                    found = true;
                }
            if (found)
                break;
        }
    }
    return *m_defaultId;
}

int FontManagerWrap::getFontName(unsigned int id, UT_String& name)
{
    Entry const* entry = EntryOf(id);
    if (!entry)
        return kUnknownFont;
    name = entry->name;
    return kOk;
}

int FontManagerWrap::getDicoIndex(UT_String const& name, unsigned int& id, bool caseSensitive)
{
    Refresh();
    const QString wanted = name.ToQString();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name.ToQString().compare(wanted, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive)
            == 0) {
            id = unsigned(i);
            return kOk;
        }
    return kNotInList;
}

int FontManagerWrap::fixFontStyle(unsigned int id, FontStyle_& style)
{
    if (!EntryOf(id))
        return kUnknownFont;
    const auto at = std::find(kFallback.begin(), kFallback.end(), style);
    const std::size_t start = at == kFallback.end() ? 0 : std::size_t(at - kFallback.begin());
    for (std::size_t k = 0; k < kFallback.size(); ++k) {
        const FontStyle_ s = kFallback[(start + k) % kFallback.size()];
        unsigned pid = 0;
        if (FaceOf(id, s, pid)) {
            style = s;
            return kOk;
        }
    }
    return kNotInList;
}

int FontManagerWrap::getFontInfo(unsigned int id, FontStyle_ style, SizeMetrics const*& size, GenMetrix const*& gen)
{
    if (!EntryOf(id))
        return kUnknownFont;
    unsigned pid = 0;
    if (!FaceOf(id, style, pid))
        return kNoFace;
    const auto key = std::make_pair(id, int(style));
    auto found = m_metrics.find(key);
    if (found == m_metrics.end()) {
        PLFN_Fonts::Metrics m;
        if (!m_fonts.GetMetrics(pid, PlatformStyle(style), m))
            return kNoFace;
        found = m_metrics.emplace(key, std::make_pair(MetricsAt(72.0f, m), GenMetrix{})).first;
    }
    size = &found->second.first;
    gen = &found->second.second;
    return kOk;
}

int FontManagerWrap::getGlyphInfo(unsigned int id, FontStyle_ style, unsigned short c, GlyphInfo& info)
{
    if (!EntryOf(id))
        return kUnknownFont;
    unsigned pid = 0;
    if (!FaceOf(id, style, pid)) {
        info.advance = kDullSquareAdvance;
        return kOk;
    }
    int advance = 0;
    if (!m_fonts.GetAdvance(pid, PlatformStyle(style), char16_t(c), advance))
        return kNoFace;
    info.advance = advance;
    return kOk;
}

int FontManagerWrap::getKerning(unsigned int id, FontStyle_ style, unsigned short left, unsigned short right, float,
                                int& dx, int& dy)
{
    if (!EntryOf(id))
        return kUnknownFont;
    unsigned pid = 0;
    if (!FaceOf(id, style, pid))
        return kNoFace;
    dx = 0;
    dy = 0;
    if (!m_fonts.GetKerning(pid, PlatformStyle(style), char16_t(left), char16_t(right), dx))
        return kNoFace;
    return kOk;
}

int FontManagerWrap::getCharBox(unsigned int id, FontStyle_ style, unsigned short c, GR_Box2d& box)
{
    if (!EntryOf(id))
        return kUnknownFont;
    unsigned pid = 0;
    if (!FaceOf(id, style, pid)) {
        box = BoxOf(getDullSquare());
        return kOk;
    }
    QRectF r;
    if (!m_fonts.GetBox(pid, PlatformStyle(style), char16_t(c), r))
        return kNoFace;
    box = r.isEmpty() ? GR_Box2d() : GR_Box2d(GR_Point2d(r.left(), r.top()), GR_Point2d(r.right(), r.bottom()));
    return kOk;
}

int FontManagerWrap::getChar(unsigned int id, FontStyle_ style, unsigned short c, FM_const_StrokeIterator& begin,
                             FM_const_StrokeIterator& end)
{
    if (!EntryOf(id))
        return kUnknownFont;
    unsigned pid = 0;
    PLFN_Fonts::Outline const* outline =
        FaceOf(id, style, pid) ? m_fonts.GetOutline(pid, PlatformStyle(style), char16_t(c)) : &getDullSquare();
    if (!outline)
        return kNoFace;
    begin = FM_const_StrokeIterator(outline->data());
    end = FM_const_StrokeIterator(outline->data() + outline->size());
    return kOk;
}
