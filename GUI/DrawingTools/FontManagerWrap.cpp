/*
 * Turns the platform's font families into a numbered list and serves outlines, metrics and kerning
 * from it. A query by id goes through EntryOf to a name; name and style lead through m_faces to a
 * face number, which selects both the platform face and the FM_Font caching its glyphs and
 * metrics. The glyph, box and stroke queries put a fixed square in place of a missing glyph, while
 * metrics and kerning report a missing face as an error. Entries are appended and not reordered,
 * so ids stay valid when loadSystemFonts runs again.
 */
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
    // PLAIN and any unlisted value both end here, so the result is a usable platform style.
    default: return PLFN_Fonts::ePlain;
    }
}

// A face's metrics at a size: the scales from a 2048-unit em to 1/64
// units, the ascender and descender truncated in single precision.
GR_FontManagerIntrf::SizeMetrics MetricsAt(float size, PLFN_Fonts::Metrics const& m)
{
    GR_FontManagerIntrf::SizeMetrics out;
    // At size 72 the scale is 72 * 64 / 2048 = 2.25, stored in 16.16 fixed point as 147456. An
    // ascent of 0.9 em gives 4147.2, cut to 4147; the cast cuts toward zero, so a negative value
    // shrinks in magnitude.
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

// The platform face of a face id.
unsigned FamilyOfFace(unsigned long face)
{
    // Undoes the packing made in loadSystemFonts, family * 4 + style: face 14 is family 3, style
    // 2. It works only while the platform's style values stay within 0 to 3.
    return unsigned(face / 4);
}

PLFN_Fonts::Style StyleOfFace(unsigned long face)
{
    return PLFN_Fonts::Style(face % 4);
}

// An outline of the platform as stroke records of a sized glyph.
void AddRecords(PLFN_Fonts::Outline const& outline, FM_VectorGlyphSized& glyph)
{
    // The outline is a flat run of numbers: a tag, then its coordinates. Tags 0 and 1 take one
    // point, 2 takes two and 3 takes three, so records are 3, 3, 5 or 7 numbers long. The step
    // must match that length or the next coordinate would be read as a tag.
    for (std::size_t at = 0; at < outline.size();) {
        const std::int32_t* r = outline.data() + at;
        const std::size_t left = outline.size() - at;
        switch (r[0]) {
        case 0:
            // A record cut short ends the outline before anything past its end is read; records
            // already added stay in the glyph.
            if (left < 3)
                return;
            glyph.addMoveRec(r[1], r[2]);
            at += 3;
            break;
        case 1:
            if (left < 3)
                return;
            glyph.addLineRec(r[1], r[2]);
            at += 3;
            break;
        case 2:
            if (left < 5)
                return;
            glyph.addConicRec(r[1], r[2], r[3], r[4]);
            at += 5;
            break;
        case 3:
            if (left < 7)
                return;
            glyph.addCubicRec(r[1], r[2], r[3], r[4], r[5], r[6]);
            at += 7;
            break;
        // An unknown tag has no known length, so the rest cannot be read in step.
        default: return;
        }
    }
}

std::unique_ptr<FM_VectorGlyphSized> BuildDullSquare()
{
    // Size 0 and the null owners mark a glyph that belongs to no font. Its coordinates are fixed,
    // so it looks the same whatever size was asked for.
    auto square = std::make_unique<FM_VectorGlyphSized>(0.0f, nullptr, nullptr, 0, FontManagerWrap::kDullSquareAdvance);
    square->addMoveRec(64, 0);
    for (auto const& p : {std::make_pair(1848, 0), {1848, 4032}, {64, 4032}, {64, 0}})
        square->addLineRec(p.first, p.second);
    // The inner rectangle runs the opposite way round to the outer one, so it stays a hole under a
    // nonzero winding fill as well as an even-odd one. The frame is 443 - 64 = 379 wide at the
    // sides and 387 high at top and bottom.
    square->addMoveRec(443, 387);
    for (auto const& p : {std::make_pair(443, 3645), {1469, 3645}, {1469, 387}, {443, 387}})
        square->addLineRec(p.first, p.second);
    return square;
}

} // namespace

FontManagerWrap::FontManagerWrap()
{
    loadSystemFonts();
}

FontManagerWrap::~FontManagerWrap()
{
    // Uninstalls itself so that the seam is not left pointing at a destroyed object; a different
    // installed manager is left alone.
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

FM_VectorGlyphSized const& FontManagerWrap::getDullSquare()
{
    static const std::unique_ptr<FM_VectorGlyphSized> square = BuildDullSquare();
    return *square;
}

bool FontManagerWrap::loadSystemFonts()
{
    m_fonts.Families();
    std::vector<std::pair<QString, unsigned>> fresh;
    QString name;
    // Platform ids are tried from 0 until one has no name. Families already listed, unnamed ones
    // and those whose name starts with a dot are passed over, which makes repeated calls add just
    // the new ones.
    for (unsigned pid = 0; m_fonts.FamilyName(pid, name); ++pid)
        if (!m_idOfPlatform.count(pid) && !name.isEmpty() && !name.startsWith(QLatin1Char('.')))
            fresh.emplace_back(name, pid);
    // Code units, case-sensitive: the order ids are handed out in.
    std::sort(fresh.begin(), fresh.end(),
              [](auto const& a, auto const& b) { return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0; });
    // Sorting covers the new families alone and they go behind the existing entries. With 40
    // entries present, the first new one gets id 40, even if its name sorts before all the others.
    for (auto const& f : fresh) {
        m_idOfPlatform.emplace(f.second, unsigned(m_entries.size()));
        m_entries.push_back(Entry{UT_String(f.first), f.second, std::nullopt});
        const QString key = f.first.toLower();
        for (FontStyle_ s : kFallback) {
            const PLFN_Fonts::Style platform = PlatformStyle(s);
            // The key is lower-cased, so two families that differ only in case share it and the
            // one listed later takes over the styles both have.
            if (m_fonts.HasStyle(f.second, platform))
                m_faces[{key, int(s)}] = static_cast<unsigned long>(f.second) * 4 + unsigned(platform);
        }
        m_loaded = true;
    }
    // The flag stays set once a family was listed, so a later call that finds nothing new still
    // returns true.
    return m_loaded;
}

FontManagerWrap::Entry const* FontManagerWrap::EntryOf(unsigned id)
{
    // An id past the end may belong to a font installed since the last scan, so the platform is
    // asked once more before giving up. The returned pointer goes into m_entries and holds until
    // an entry is appended.
    if (id >= m_entries.size())
        loadSystemFonts();
    return id < m_entries.size() ? &m_entries[id] : nullptr;
}

int FontManagerWrap::getStyledFont(UT_String const& name, FontStyle_ style, unsigned long& platformId,
                                   FM_Font*& font)
{
    // On failure the font is null and platformId keeps its old value.
    font = nullptr;
    auto found = m_faces.find({name.ToQString().toLower(), int(style)});
    if (found == m_faces.end())
        return kNoFace;
    platformId = found->second;
    // The object is keyed by face number, so every spelling of a name reaches the same cache. The
    // em of 2048 matches the one MetricsAt scales from. The manager owns the object; callers get a
    // plain pointer.
    std::unique_ptr<FM_Font>& slot = m_fontObjects[platformId];
    if (!slot)
        slot = std::make_unique<FM_Font>(style, 2048);
    font = slot.get();
    return kOk;
}

int FontManagerWrap::getVectorGlyphSized(UT_String const& name, FontStyle_ style, unsigned short code, float size,
                                         FM_VectorGlyphSized const*& glyph)
{
    unsigned long face = 0;
    FM_Font* font = nullptr;
    // The test relies on kOk being zero: any other code passes straight to the caller.
    if (const int result = getStyledFont(name, style, face, font))
        return result;
    FM_VectorGlyph& slot = (*font)[code];
    // Cached by face, character and size together. A glyph the platform could not deliver is not
    // stored, so it is asked for again next time.
    if (FM_VectorGlyphSized const* kept = slot[size]) {
        glyph = kept;
        return kOk;
    }
    int advance = 0;
    PLFN_Fonts::Outline outline;
    // The platform takes the size in 1/64 units, so 72 becomes 4608, and advance and outline come
    // back at that scale.
    if (!m_fonts.GetGlyphAt(FamilyOfFace(face), StyleOfFace(face), char16_t(code), double(size) * 64.0, advance,
                            outline))
        return kNoFace;
    auto sized = std::make_unique<FM_VectorGlyphSized>(size, &slot, font, code, advance);
    AddRecords(outline, *sized);
    slot.addSizedGlyph(sized);
    // Read back from the slot, because the slot holds the glyph from here on; if it kept none, the
    // caller gets kNoFace.
    glyph = slot[size];
    return glyph ? kOk : kNoFace;
}

FM_VectorGlyphSized const& FontManagerWrap::GlyphOrSquare(UT_String const& name, FontStyle_ style, unsigned short c,
                                                         float size)
{
    FM_VectorGlyphSized const* glyph = nullptr;
    // Any failure, be it a missing face or a missing glyph, gives the square. Callers therefore
    // need no null check, but cannot tell from the result code that a placeholder was used.
    if (getVectorGlyphSized(name, style, c, size, glyph) != kOk || !glyph)
        return getDullSquare();
    return *glyph;
}

std::vector<std::pair<UT_String, unsigned int>> const& FontManagerWrap::Dictionary()
{
    loadSystemFonts();
    for (Entry& entry : m_entries) {
        // A mask is worked out once per entry. Entries from addFont bring their own, which must
        // not be replaced by what the platform has.
        if (entry.mask)
            continue;
        unsigned mask = 0;
        if (entry.platformId)
            for (FontStyle_ s : kFallback)
                if (m_fonts.HasStyle(*entry.platformId, PlatformStyle(s)))
                    mask |= StyleBit(s);
        entry.mask = mask;
    }
    // Rebuilt by position, since the index in this list is the font id. The loop above has filled
    // in each mask, so reading it here cannot fail.
    m_dictionary.resize(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_dictionary[i] = {m_entries[i].name, *m_entries[i].mask};
    return m_dictionary;
}

bool FontManagerWrap::addFont(UT_String const& name, unsigned int mask)
{
    // Name and mask must both match to count as a duplicate: the same name with another mask
    // becomes a second entry with its own id. Calling Dictionary also fills in the masks compared
    // here.
    for (auto const& entry : Dictionary())
        if (entry.first == name && entry.second == mask)
            return false;
    // No platform family is recorded and m_faces is not changed. Such a font draws with the faces
    // of an installed family of the same name, or else as squares.
    m_entries.push_back(Entry{name, std::nullopt, mask});
    return true;
}

int FontManagerWrap::getAvailableFonts(std::vector<std::pair<UT_String, unsigned int>>& fonts)
{
    loadSystemFonts();
    fonts.clear();
    // The second value is the font id here, whereas in Dictionary it is the style mask.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        fonts.emplace_back(m_entries[i].name, unsigned(i));
    return kOk;
}

unsigned int FontManagerWrap::getDefaultFontId()
{
    // The choice is made once and kept, so fonts found later do not change it. With no match it is
    // 0, even when the list is empty.
    if (!m_defaultId) {
        loadSystemFonts();
        m_defaultId = 0;
        bool found = false;
        // The order of the candidates decides, not that of the entries: "arial" at id 30 wins over
        // "ubuntu" at id 2.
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
    loadSystemFonts();
    const QString wanted = name.ToQString();
    // The first match wins, so among entries of the same name the lowest id is returned. On
    // failure id is unchanged.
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
    Entry const* entry = EntryOf(id);
    if (!entry)
        return kUnknownFont;
    return fixFontStyle(entry->name, style);
}

int FontManagerWrap::fixFontStyle(UT_String const& name, FontStyle_& style)
{
    unsigned id = 0;
    if (getDicoIndex(name, id, true) != kOk)
        return kNotInList;
    // A style outside the table starts the search at PLAIN.
    const auto at = std::find(kFallback.begin(), kFallback.end(), style);
    const std::size_t start = at == kFallback.end() ? 0 : std::size_t(at - kFallback.begin());
    for (std::size_t k = 0; k < kFallback.size(); ++k) {
        // Wraps round the table from the asked style. BOLD sits at position 3, so the tries are
        // BOLD, PLAIN, ITALIC, BOLD_ITALIC. The style is changed only once a face is found.
        const FontStyle_ s = kFallback[(start + k) % kFallback.size()];
        unsigned long face = 0;
        FM_Font* font = nullptr;
        if (getStyledFont(name, s, face, font) == kOk) {
            style = s;
            return kOk;
        }
    }
    return kNotInList;
}

int FontManagerWrap::getFontInfo(unsigned int id, FontStyle_ style, SizeMetrics const*& size, GenMetrix const*& gen)
{
    return getFontInfo(id, style, kSize, size, gen);
}

int FontManagerWrap::getFontInfo(unsigned int id, FontStyle_ style, float size, SizeMetrics const*& metrics,
                                 GenMetrix const*& gen)
{
    Entry const* entry = EntryOf(id);
    if (!entry)
        return kUnknownFont;
    return getFontInfo(entry->name, style, size, metrics, gen);
}

int FontManagerWrap::getFontInfo(UT_String const& name, FontStyle_ style, float size, SizeMetrics const*& metrics,
                                 GenMetrix const*& gen)
{
    unsigned long face = 0;
    FM_Font* font = nullptr;
    if (const int result = getStyledFont(name, style, face, font))
        return result;
    gen = &font->getMetrics();
    SizeMetrics const* kept = font->getSizeMetrics(size);
    if (!kept) {
        PLFN_Fonts::Metrics m;
        if (!m_fonts.GetMetrics(FamilyOfFace(face), StyleOfFace(face), m))
            return kNoFace;
        const SizeMetrics made = MetricsAt(size, m);
        if (!font->addMetrics(size, made.xScale, made.yScale, made.ascender, made.descender))
            return kMetricsRefused;
        // The pointer must come from the font's own store, as the local copy ends with this block.
        // The font keeps it for later calls at the same size.
        kept = font->getSizeMetrics(size);
        if (!kept)
            return kMetricsRefused;
    }
    metrics = kept;
    return kOk;
}

int FontManagerWrap::getGlyphInfo(unsigned int id, FontStyle_ style, unsigned short c, GlyphInfo& info)
{
    return getGlyphInfo(id, style, c, kSize, info);
}

int FontManagerWrap::getGlyphInfo(unsigned int id, FontStyle_ style, unsigned short c, float size, GlyphInfo& info)
{
    Entry const* entry = EntryOf(id);
    if (!entry)
        return kUnknownFont;
    GlyphOrSquare(entry->name, style, c, size).getGlyphInfo(info);
    return kOk;
}

int FontManagerWrap::getKerning(unsigned int id, FontStyle_ style, unsigned short left, unsigned short right,
                                float size, int& dx, int& dy)
{
    Entry const* entry = EntryOf(id);
    if (!entry)
        return kUnknownFont;
    return getKerning(entry->name, style, left, right, size, dx, dy);
}

int FontManagerWrap::getKerning(UT_String const& name, FontStyle_ style, unsigned short left, unsigned short right,
                                float size, int& dx, int& dy)
{
    // Looks the face up directly, as no cached font object is needed. Without a face, dx and dy
    // are left untouched.
    auto found = m_faces.find({name.ToQString().toLower(), int(style)});
    if (found == m_faces.end())
        return kNoFace;
    dx = 0;
    dy = 0;
    int kerned = 0;
    // A pair without kerning is not an error: the distance stays 0 and the call succeeds. Only
    // horizontal kerning is asked for, so dy is 0.
    if (m_fonts.GetKerningAt(FamilyOfFace(found->second), StyleOfFace(found->second), char16_t(left),
                             char16_t(right), double(size) * 64.0, kerned))
        dx = kerned;
    return kOk;
}

int FontManagerWrap::getCharBox(unsigned int id, FontStyle_ style, unsigned short c, GR_Box2d& box)
{
    return getCharBox(id, style, c, kSize, box);
}

int FontManagerWrap::getCharBox(unsigned int id, FontStyle_ style, unsigned short c, float size, GR_Box2d& box)
{
    Entry const* entry = EntryOf(id);
    if (!entry)
        return kUnknownFont;
    box = GlyphOrSquare(entry->name, style, c, size).getBox();
    return kOk;
}

int FontManagerWrap::getChar(unsigned int id, FontStyle_ style, unsigned short c, FM_const_StrokeIterator& begin,
                             FM_const_StrokeIterator& end)
{
    return getChar(id, style, c, kSize, begin, end);
}

int FontManagerWrap::getChar(unsigned int id, FontStyle_ style, unsigned short c, float size,
                             FM_const_StrokeIterator& begin, FM_const_StrokeIterator& end)
{
    Entry const* entry = EntryOf(id);
    if (!entry)
        return kUnknownFont;
    FM_VectorGlyphSized const& glyph = GlyphOrSquare(entry->name, style, c, size);
    // The iterators walk a glyph held by the font cache or the shared square, not a copy, so the
    // caller has nothing to free.
    begin = glyph.begin();
    end = glyph.end();
    return kOk;
}
