/*
 * Lists font faces through fontconfig and measures their glyphs through QRawFont. Refresh turns
 * the list into family ids, names and one file per family and style; the id and style then lead to
 * a face opened on first use, which caches its glyphs and kerning. Families, FindFamily and
 * DefaultFamily refresh the list, the queries by id do not, so an id has to come from one of those
 * first. Refresh only adds entries, which keeps earlier ids valid. Measurements are rounded to
 * whole units at kUnitsPerEm pixels, and the two methods that take another size measure anew
 * without caching.
 */
#include "Platform/Fonts/PLFN_Fonts.h"

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <QVector>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

// What is known of one character in a face. An entry with exists false records a failed lookup, so
// that a missing character is not searched for again.
struct PLFN_Fonts::Glyph
{
    bool exists = false;
    quint32 index = 0;
    int advance = 0;
    // With y pointing up, and null for a glyph without ink such as a space.
    QRectF box;
    // Tells an outline not yet made from one that is made and has no contours.
    bool outlined = false;
    Outline outline;
};

// An opened font with its caches. When the font cannot be opened the entry stays with valid false,
// and later requests do not try again.
struct PLFN_Fonts::Face
{
    QRawFont raw;
    bool valid = false;
    Metrics metrics;
    // A std::map keeps its entries in place when others are added. GetKerning holds two glyph
    // pointers across an insertion, and GetOutline hands out a pointer into an entry.
    std::map<char16_t, Glyph> glyphs;
    // The key is ordered: left character first, then right.
    std::map<std::pair<char16_t, char16_t>, int> kerning;
};

namespace {

int Round(qreal v)
{
    // Halves go away from zero, 2.5 to 3 and -2.5 to -3, so mirrored coordinates stay mirrored
    // after rounding.
    return int(std::lround(v));
}

// Takes the property's first value. The bytes belong to the pattern, so they are copied into the
// QString and the result outlives the pattern.
QString FcText(FcPattern* pattern, char const* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<char const*>(value));
}

// Type 1 files come after the TrueType and OpenType ones of the same face.
bool PlfnPreferredFile(QString const& a, QString const& b)
{
    auto type1 = [](QString const& f) {
        return f.endsWith(QLatin1String(".pfb"), Qt::CaseInsensitive)
               || f.endsWith(QLatin1String(".pfa"), Qt::CaseInsensitive);
    };
    // When just one of the two is Type 1 the other goes first, whatever the paths: "z.ttf" comes
    // before "a.pfb".
    if (type1(a) != type1(b))
        return !type1(a);
    return a < b;
}

// The points an outline element of that kind carries.
std::size_t PlfnPoints(std::int32_t kind)
{
    // An element is stored as its kind followed by x, y pairs: 0 moves and 1 draws a line with one
    // point, 2 is a curve with two points and 3 a curve with three. A kind 3 element thus takes 1
    // + 2 * 3 = 7 numbers.
    return kind == 3 ? 3 : kind == 2 ? 2 : 1;
}

// One contour of an outline: the move's offset and the end of its last element.
struct PlfnContour
{
    std::size_t begin;
    std::size_t end;
};

std::vector<PlfnContour> PlfnContours(PLFN_Fonts::Outline const& outline)
{
    std::vector<PlfnContour> contours;
    for (std::size_t at = 0; at < outline.size();) {
        const std::int32_t kind = outline[at];
        // A move ends the contour before it. The new one runs to the end of the outline until
        // another move cuts it short: moves at 0 and 9 in an outline of 15 numbers give 0 to 9 and
        // 9 to 15.
        if (kind == 0 && !contours.empty())
            contours.back().end = at;
        if (kind == 0)
            contours.push_back(PlfnContour{at, outline.size()});
        at += 1 + 2 * PlfnPoints(kind);
    }
    return contours;
}

// Twice the signed area of the polygon through a contour's points, control
// points included: its sign is the contour's turning, y pointing up.
double PlfnTurning(PLFN_Fonts::Outline const& outline, PlfnContour const& c)
{
    // Kept as double because the products of two coordinates could overflow an int.
    std::vector<std::pair<double, double>> points;
    for (std::size_t at = c.begin; at < c.end;) {
        const std::size_t n = PlfnPoints(outline[at]);
        for (std::size_t k = 0; k < n; ++k)
            points.emplace_back(outline[at + 1 + 2 * k], outline[at + 2 + 2 * k]);
        at += 1 + 2 * n;
    }
    double area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto const& a = points[i];
        // The last point pairs with the first, which closes the polygon even when the contour has
        // no closing line. The square (0,0), (10,0), (10,10), (0,10) sums to +200: twice its area,
        // and positive because it runs counter-clockwise.
        auto const& b = points[(i + 1) % points.size()];
        area += a.first * b.second - b.first * a.second;
    }
    return area;
}

// The same contour walked the other way round.
void PlfnReverse(PLFN_Fonts::Outline const& outline, PlfnContour const& c, PLFN_Fonts::Outline& out)
{
    struct Element
    {
        std::int32_t kind;
        std::size_t at;
    };
    // An element stores where it ends but not where it starts; the start is the last point of the
    // element before it. The offsets are collected so that the list can be walked backwards.
    std::vector<Element> elements;
    for (std::size_t at = c.begin; at < c.end; at += 1 + 2 * PlfnPoints(outline[at]))
        elements.push_back(Element{outline[at], at});
    auto lastPoint = [&](Element const& e) {
        const std::size_t n = PlfnPoints(e.kind);
        return std::make_pair(outline[e.at + 1 + 2 * (n - 1)], outline[e.at + 2 + 2 * (n - 1)]);
    };
    const auto end = lastPoint(elements.back());
    // The old end becomes the new start. A contour begins with its move, so elements is not empty
    // here.
    out.insert(out.end(), {0, end.first, end.second});
    // Stops before element 0, the move, whose point becomes the end of the last element written.
    // Move A, line to B, curve by P and Q to D turns into move D, curve by Q and P to B, line to
    // A.
    for (std::size_t i = elements.size() - 1; i > 0; --i) {
        Element const& e = elements[i];
        const auto start = lastPoint(elements[i - 1]);
        // Walked backwards, the curve meets its second control point first, so the two change
        // places.
        if (e.kind == 3)
            out.insert(out.end(), {3, outline[e.at + 3], outline[e.at + 4], outline[e.at + 1], outline[e.at + 2],
                                   start.first, start.second});
        else if (e.kind == 2)
            out.insert(out.end(), {2, outline[e.at + 1], outline[e.at + 2], start.first, start.second});
        else
            out.insert(out.end(), {1, start.first, start.second});
    }
}

// Outer contours turn counter-clockwise (y up) and holes clockwise, as the
// placeholder glyph does and as the drawing's first side colour fills them;
// TrueType faces store theirs the other way round, so such glyphs are turned.
void PlfnOrient(PLFN_Fonts::Outline& outline)
{
    const std::vector<PlfnContour> contours = PlfnContours(outline);
    // The contour with the largest area, sign ignored, counts as the outer one and decides for the
    // whole glyph. An outer contour of -200 with a hole of +50 gives -200, so both are reversed
    // and become +200 and -50.
    double outer = 0;
    for (PlfnContour const& c : contours) {
        const double turning = PlfnTurning(outline, c);
        if (std::abs(turning) > std::abs(outer))
            outer = turning;
    }
    // Also leaves an outline alone that is empty or encloses no area.
    if (outer >= 0)
        return;
    // Built apart from the original, which is still being read. Reversing a contour keeps its
    // length, so the reserved size is exact.
    PLFN_Fonts::Outline turned;
    turned.reserve(outline.size());
    for (PlfnContour const& c : contours)
        PlfnReverse(outline, c, turned);
    outline.swap(turned);
}

// A glyph's outline from the face at its pixel size: y up, the outer
// contours turning one way and the holes the other.
void PlfnOutlineOf(QRawFont const& raw, quint32 index, PLFN_Fonts::Outline& outline)
{
    const QPainterPath path = raw.pathForGlyph(index);
    auto point = [&](QPainterPath::Element const& e) {
        outline.push_back(Round(e.x));
        // Qt's y axis points down, hence the changed sign.
        outline.push_back(Round(-e.y));
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            outline.push_back(0);
            point(e);
        } else if (e.type == QPainterPath::LineToElement) {
            outline.push_back(1);
            // QPainterPath stores a cubic curve as three elements in a row: two control points and
            // the end point. All three are consumed here, and the check keeps the reads within the
            // path. Quadratic curves are already cubic in such a path, so kind 2 does not arise
            // here.
            point(e);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            outline.push_back(3);
            point(e);
            point(path.elementAt(i + 1));
            point(path.elementAt(i + 2));
            i += 2;
        }
    }
    PlfnOrient(outline);
}

} // namespace

PLFN_Fonts::StyleWords PLFN_Fonts::ParseStyle(QString const& style)
{
    // Words for an ordinary face are dropped, bold and italic set flags, and the rest is kept in
    // lower case and in order. "Condensed Bold Oblique" gives bold, italic and the extra
    // "condensed". Words are compared whole, so "SemiBold" is the extra "semibold" and sets no
    // flag.
    StyleWords out;
    QStringList extras;
    for (QString const& word : style.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        auto is = [&word](char const* name) { return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("Regular") || is("Normal") || is("Plain") || is("Book") || is("Roman"))
            continue;
        if (is("Bold"))
            out.bold = true;
        else if (is("Italic") || is("Oblique"))
            out.italic = true;
        else
            extras << word.toLower();
    }
    out.extra = extras.join(QLatin1Char(' '));
    return out;
}

PLFN_Fonts::PLFN_Fonts() = default;
// Defined here because destroying the faces that m_faces owns needs the complete Face type.
PLFN_Fonts::~PLFN_Fonts() = default;

// Returns the first family in the file, or an empty string when Qt does not accept it. The family
// gets an id at the next Refresh, not here.
QString PLFN_Fonts::AddFontFile(QString const& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return QString();
    // The list comes from fontconfig: make sure it knows the file even
    // where Qt's own database does not tell it (the list drops repeats).
    if (FcInit()) {
        const QByteArray file = QFile::encodeName(path);
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<FcChar8 const*>(file.constData()));
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.front();
}

QString PLFN_Fonts::FileOfFamily(QString const& family)
{
    if (!FcInit())
        return QString();
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(name.constData()));
    // Fontconfig expects both substitutions to be applied to a pattern before it is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString file;
    if (match) {
        FcChar8* matchedFamily = nullptr;
        FcChar8* matchedFile = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch
            && FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch
            && QString::fromUtf8(reinterpret_cast<char const*>(matchedFamily))
                       .compare(family, Qt::CaseInsensitive)
                   == 0)
            file = QString::fromUtf8(reinterpret_cast<char const*>(matchedFile));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

// The faces fontconfig lists, the application's (added through Qt) among
// them: one entry per display name, the family being its first value. No
// alias ("Sans Serif") and no foundry duplicate is a face, so none shows.
void PLFN_Fonts::Refresh()
{
    // When fontconfig cannot start, the list stays as it was.
    if (!FcInit())
        return;
    // A pattern without properties matches every font; the object set names the properties each
    // result carries.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set)
        return;
    struct Listed
    {
        QString name;
        int style;
        FaceFile file;
    };
    std::vector<Listed> listed;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        const QString family = FcText(font, FC_FAMILY);
        const QString style = FcText(font, FC_STYLE);
        const QString file = FcText(font, FC_FILE);
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        if (family.isEmpty() || family.startsWith(QLatin1Char('.')) || file.isEmpty())
            continue;
        const StyleWords words = ParseStyle(style);
        // Extra style words become part of the family name, so a family has at most the four
        // styles. Family "Foo" with style "Light Bold" is listed as "Foo light" in bold.
        const QString name = words.extra.isEmpty() ? family : family + QLatin1Char(' ') + words.extra;
        const int which = words.bold ? (words.italic ? eBoldItalic : eBold) : (words.italic ? eItalic : ePlain);
        listed.push_back(Listed{name, which, FaceFile{family, style, file, index}});
    }
    FcFontSetDestroy(set);
    // The order decides two things below: new ids are given out in it, and the first file of a
    // name and style is the one kept. Names that differ only in case are compared exactly as a
    // second step, so entries of one name stay together.
    std::sort(listed.begin(), listed.end(), [](Listed const& a, Listed const& b) {
        const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        if (byName != 0)
            return byName < 0;
        if (a.name != b.name)
            return a.name < b.name;
        if (a.style != b.style)
            return a.style < b.style;
        if (a.file.path != b.file.path)
            return PlfnPreferredFile(a.file.path, b.file.path);
        return a.file.index < b.file.index;
    });
    for (Listed const& face : listed) {
        // A name already known keeps its id. Fonts that appear later get the next free ids, even
        // where their names sort earlier.
        auto known = m_ids.find(face.name);
        if (known == m_ids.end()) {
            // The id is the position the name is about to take in m_families, so it has to be read
            // before the push.
            known = m_ids.emplace(face.name, unsigned(m_families.size())).first;
            m_families.push_back(face.name);
        }
        // The first, preferred file of a face stays its file.
        m_faceFiles.emplace(std::make_pair(known->second, face.style), face.file);
    }
}

std::vector<std::pair<QString, unsigned>> PLFN_Fonts::Families()
{
    // Picks up fonts added since the last call.
    Refresh();
    std::vector<std::pair<QString, unsigned>> out(m_ids.begin(), m_ids.end());
    return out;
}

bool PLFN_Fonts::FamilyName(unsigned id, QString& name) const
{
    // Does not refresh, so an id is known only once the list has been filled. When the result is
    // false, name is left unchanged.
    if (id >= m_families.size())
        return false;
    name = m_families[id];
    return true;
}

bool PLFN_Fonts::FindFamily(QString const& name, bool caseSensitive, unsigned& id)
{
    Refresh();
    // Compares display names, which include the extra style words. When case is ignored and
    // several names fit, the first one in the map's order is taken.
    for (auto const& entry : m_ids)
        if (entry.first.compare(name, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
            id = entry.second;
            return true;
        }
    return false;
}

unsigned PLFN_Fonts::DefaultFamily()
{
    unsigned id = 0;
    if (FindFamily(QStringLiteral("DejaVu Sans"), false, id))
        return id;
    // The first family that was given an id. With nothing listed 0 is returned as well, and the
    // queries by id then refuse it.
    return 0;
}

PLFN_Fonts::FaceFile const* PLFN_Fonts::FaceFileOf(unsigned id, Style style) const
{
    auto found = m_faceFiles.find({id, int(style)});
    return found == m_faceFiles.end() ? nullptr : &found->second;
}

PLFN_Fonts::Face* PLFN_Fonts::FaceOf(unsigned id, Style style)
{
    // Null is returned for an unknown id or style only. A face that could not be opened is
    // returned with valid false, so callers have to test both.
    if (id >= m_families.size() || style < ePlain || style > eBoldItalic)
        return nullptr;
    auto& slot = m_faces[{id, int(style)}];
    if (slot)
        return slot.get();
    // Stored before the file is looked up, so that a failure is remembered as well and not
    // repeated at each request.
    slot = std::make_unique<Face>();
    FaceFile const* file = FaceFileOf(id, style);
    if (!file)
        return slot.get();
    // The face's own file, unhinted (hinting would round the advances);
    // a face further into a collection, or a file QRawFont does not read,
    // through the font database.
    if (file->index == 0)
        slot->raw = QRawFont(file->path, kUnitsPerEm, QFont::PreferNoHinting);
    // Also reached when the index is not 0, since raw is then still empty and therefore not valid.
    if (!slot->raw.isValid()) {
        // The 12 is replaced by the pixel size on the next line.
        QFont font = QFontDatabase().font(file->family, file->style, 12);
        font.setPixelSize(kUnitsPerEm);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(true);
        slot->raw = QRawFont::fromFont(font);
    }
    slot->valid = slot->raw.isValid();
    if (slot->valid) {
        slot->metrics.ascent = Round(slot->raw.ascent());
        // Qt gives the descent as a positive distance below the baseline; here it is a negative
        // height, 212.3 becoming -212.
        slot->metrics.descent = -Round(slot->raw.descent());
        slot->metrics.leading = Round(slot->raw.leading());
        slot->metrics.maxAdvance = Round(slot->raw.maxCharWidth());
        // The design values from the horizontal header: the ascent and
        // descent Qt reports are rounded outwards to whole units.
        slot->metrics.unitsPerEm = int(slot->raw.unitsPerEm());
        // These two stand when the font has no usable hhea table.
        slot->metrics.ascentEm = slot->raw.ascent() / kUnitsPerEm;
        slot->metrics.descentEm = -slot->raw.descent() / kUnitsPerEm;
        const QByteArray hhea = slot->raw.fontTable("hhea");
        // The ascender is at byte 4 and the descender at byte 6, two bytes each, so 8 bytes are
        // needed. The units are tested because they divide below.
        if (hhea.size() >= 8 && slot->metrics.unitsPerEm > 0) {
            auto at = [&hhea](int offset) {
                // Joins two bytes, high one first, and reads them as signed: FE 0C is 65036 and
                // becomes -500. With 1000 units per em the descent is -0.5; the table already
                // stores it negative, so the sign is not changed here.
                return std::int16_t(std::uint16_t(std::uint8_t(hhea[offset]) << 8 | std::uint8_t(hhea[offset + 1])));
            };
            slot->metrics.ascentEm = double(at(4)) / slot->metrics.unitsPerEm;
            slot->metrics.descentEm = double(at(6)) / slot->metrics.unitsPerEm;
        }
    }
    return slot.get();
}

// Expects a valid face, which the callers test first. The result is null when the face lacks the
// character, and otherwise points into the face's cache.
PLFN_Fonts::Glyph* PLFN_Fonts::GlyphOf(Face& face, char16_t c)
{
    auto found = face.glyphs.find(c);
    if (found != face.glyphs.end())
        return found->second.exists ? &found->second : nullptr;
    // The entry is made before the lookup, so that returning early leaves exists false as the
    // remembered answer.
    Glyph& g = face.glyphs[c];
    const QVector<quint32> indexes = face.raw.glyphIndexesForString(QString(QChar(c)));
    // Index 0 is the font's glyph for missing characters and does not count as having this one.
    if (indexes.size() != 1 || indexes[0] == 0)
        return nullptr;
    g.exists = true;
    g.index = indexes[0];
    const QVector<QPointF> advances = face.raw.advancesForGlyphIndexes(indexes);
    g.advance = advances.isEmpty() ? 0 : Round(advances[0].x());
    const QRectF r = face.raw.boundingRect(g.index);
    // Turning y round swaps top and bottom: a box from -700 to 20 with y down becomes one from -20
    // to 700, and its height stays positive.
    g.box = r.isEmpty() ? QRectF() : QRectF(QPointF(r.left(), -r.bottom()), QPointF(r.right(), -r.top()));
    return &g;
}

// Answered from fontconfig's list: opening every face of every family to
// fill the font panel costs more than the rest of start-up.
bool PLFN_Fonts::HasStyle(unsigned id, Style style)
{
    // Tells that a file is listed, not that it opens; GetMetrics can still fail for such a style.
    return id < m_families.size() && FaceFileOf(id, style) != nullptr;
}

bool PLFN_Fonts::Substitute(unsigned id, Style& style)
{
    if (id >= m_families.size())
        return false;
    if (HasStyle(id, style))
        return true;
    // Heavier styles are tried first. Asked for italic in a family with plain and bold, this
    // answers bold. The caller's style changes only when another one is found.
    for (Style s : {eBoldItalic, eBold, eItalic, ePlain}) {
        if (s != style && HasStyle(id, s)) {
            style = s;
            return true;
        }
    }
    return false;
}

bool PLFN_Fonts::GetMetrics(unsigned id, Style style, Metrics& metrics)
{
    Face* face = FaceOf(id, style);
    if (!face || !face->valid)
        return false;
    metrics = face->metrics;
    return true;
}

bool PLFN_Fonts::GetAdvance(unsigned id, Style style, char16_t c, int& advance)
{
    Face* face = FaceOf(id, style);
    Glyph* g = face && face->valid ? GlyphOf(*face, c) : nullptr;
    if (!g)
        return false;
    advance = g->advance;
    return true;
}

bool PLFN_Fonts::GetKerning(unsigned id, Style style, char16_t left, char16_t right, int& dx)
{
    Face* face = FaceOf(id, style);
    if (!face || !face->valid)
        return false;
    // Only pairs that were measured are cached. A pair with a missing glyph fails again each time,
    // but cheaply, as GlyphOf remembers the miss.
    auto found = face->kerning.find({left, right});
    if (found != face->kerning.end()) {
        dx = found->second;
        return true;
    }
    Glyph* a = GlyphOf(*face, left);
    Glyph* b = GlyphOf(*face, right);
    if (!a || !b)
        return false;
    const quint32 pair[2] = {a->index, b->index};
    QPointF kerned[2];
    QPointF plain[2];
    face->raw.advancesForGlyphIndexes(pair, kerned, 2, QRawFont::KernedAdvances);
    face->raw.advancesForGlyphIndexes(pair, plain, 2, QRawFont::SeparateAdvances);
    // The kerning is what it changes in the left glyph's advance. Rounding comes after the
    // subtraction: 600.4 - 640.6 gives -40, where rounding each first would give -41.
    dx = Round(kerned[0].x() - plain[0].x());
    face->kerning.emplace(std::make_pair(left, right), dx);
    return true;
}

bool PLFN_Fonts::GetBox(unsigned id, Style style, char16_t c, QRectF& box)
{
    Face* face = FaceOf(id, style);
    Glyph* g = face && face->valid ? GlyphOf(*face, c) : nullptr;
    if (!g)
        return false;
    // A space succeeds too, with a null box; false means that there is no such glyph.
    box = g->box;
    return true;
}

PLFN_Fonts::Outline const* PLFN_Fonts::GetOutline(unsigned id, Style style, char16_t c)
{
    Face* face = FaceOf(id, style);
    Glyph* g = face && face->valid ? GlyphOf(*face, c) : nullptr;
    if (!g)
        return nullptr;
    if (g->outlined)
        return &g->outline;
    // Made once per glyph and then reused. The pointer leads into the cache and must not be kept
    // longer than this object. An empty outline is a valid answer, unlike null.
    g->outlined = true;
    PlfnOutlineOf(face->raw, g->index, g->outline);
    return &g->outline;
}

bool PLFN_Fonts::GetGlyphAt(unsigned id, Style style, char16_t c, double unitsPerEm, int& advance, Outline& outline)
{
    // The face's own size is answered from the cache; the exact comparison sends all others to a
    // new measurement.
    if (unitsPerEm == double(kUnitsPerEm)) {
        Outline const* own = GetOutline(id, style, c);
        if (!own || !GetAdvance(id, style, c, advance))
            return false;
        outline = *own;
        return true;
    }
    Face* face = FaceOf(id, style);
    Glyph* g = face && face->valid && unitsPerEm > 0 ? GlyphOf(*face, c) : nullptr;
    if (!g)
        return false;
    // The size is set on a copy, so the cached face and the values taken from it keep their size.
    // The glyph index does not depend on the size and can be reused.
    QRawFont raw = face->raw;
    raw.setPixelSize(unitsPerEm);
    const QVector<QPointF> advances = raw.advancesForGlyphIndexes(QVector<quint32>{g->index});
    // Measured at the wanted size instead of scaled from the cached value: an advance of 333.4 is
    // cached as 333 and doubles to 666, while at twice the size it measures 666.8 and rounds to
    // 667.
    advance = advances.isEmpty() ? 0 : Round(advances[0].x());
    // The caller may pass an outline that was used before, and the next call appends.
    outline.clear();
    PlfnOutlineOf(raw, g->index, outline);
    return true;
}

bool PLFN_Fonts::GetKerningAt(unsigned id, Style style, char16_t left, char16_t right, double unitsPerEm, int& dx)
{
    if (unitsPerEm == double(kUnitsPerEm))
        return GetKerning(id, style, left, right, dx);
    Face* face = FaceOf(id, style);
    // A size of zero or less is refused before anything is measured.
    if (!face || !face->valid || unitsPerEm <= 0)
        return false;
    Glyph* a = GlyphOf(*face, left);
    Glyph* b = GlyphOf(*face, right);
    if (!a || !b)
        return false;
    // Works as in GetKerning, but on a resized copy and without storing the pair, since the cache
    // key has no size in it.
    QRawFont raw = face->raw;
    raw.setPixelSize(unitsPerEm);
    const quint32 pair[2] = {a->index, b->index};
    QPointF kerned[2];
    QPointF plain[2];
    raw.advancesForGlyphIndexes(pair, kerned, 2, QRawFont::KernedAdvances);
    raw.advancesForGlyphIndexes(pair, plain, 2, QRawFont::SeparateAdvances);
    dx = Round(kerned[0].x() - plain[0].x());
    return true;
}
