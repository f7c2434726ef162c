#include "Platform/Fonts/PLFN_Fonts.h"

#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <QVector>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

struct PLFN_Fonts::Glyph
{
    bool exists = false;
    quint32 index = 0;
    int advance = 0;
    QRectF box;
    bool outlined = false;
    Outline outline;
};

struct PLFN_Fonts::Face
{
    QRawFont raw;
    bool valid = false;
    Metrics metrics;
    std::map<char16_t, Glyph> glyphs;
    std::map<std::pair<char16_t, char16_t>, int> kerning;
};

namespace {

int Round(qreal v)
{
    return int(std::lround(v));
}

// Oblique faces count as italic (the database's own italic() does not).
void StyleOf(QFontDatabase& db, QString const& family, QString const& style, bool& bold, bool& italic)
{
    const QFont font = db.font(family, style, 12);
    bold = font.weight() >= QFont::Bold;
    italic = font.style() != QFont::StyleNormal;
}

// How well a style name fits: the usual names first, then any match.
int Preference(QString const& style, PLFN_Fonts::Style wanted)
{
    static const char* const names[4][4] = {{"Regular", "Book", "Normal", "Roman"},
                                            {"Bold", "", "", ""},
                                            {"Italic", "Oblique", "", ""},
                                            {"Bold Italic", "Bold Oblique", "", ""}};
    for (int i = 0; i < 4; ++i)
        if (*names[wanted][i] && style.compare(QLatin1String(names[wanted][i]), Qt::CaseInsensitive) == 0)
            return i;
    return 10;
}

} // namespace

PLFN_Fonts::PLFN_Fonts() = default;
PLFN_Fonts::~PLFN_Fonts() = default;

QString PLFN_Fonts::AddFontFile(QString const& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return QString();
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

void PLFN_Fonts::Refresh()
{
    QStringList families = QFontDatabase().families();
    families.sort(Qt::CaseInsensitive);
    for (QString const& family : families) {
        if (m_ids.count(family))
            continue;
        m_ids.emplace(family, unsigned(m_families.size()));
        m_families.push_back(family);
    }
}

std::vector<std::pair<QString, unsigned>> PLFN_Fonts::Families()
{
    Refresh();
    std::vector<std::pair<QString, unsigned>> out(m_ids.begin(), m_ids.end());
    return out;
}

bool PLFN_Fonts::FamilyName(unsigned id, QString& name) const
{
    if (id >= m_families.size())
        return false;
    name = m_families[id];
    return true;
}

bool PLFN_Fonts::FindFamily(QString const& name, bool caseSensitive, unsigned& id)
{
    Refresh();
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
    return 0;
}

QString const* PLFN_Fonts::StyleNameOf(unsigned id, Style style)
{
    if (id >= m_families.size() || style < ePlain || style > eBoldItalic)
        return nullptr;
    auto found = m_styleNames.find({id, int(style)});
    if (found != m_styleNames.end())
        return found->second.isNull() ? nullptr : &found->second;
    QFontDatabase db;
    QString const& family = m_families[id];
    const bool bold = style == eBold || style == eBoldItalic;
    const bool italic = style == eItalic || style == eBoldItalic;
    QString best;
    int bestScore = 1000;
    for (QString const& s : db.styles(family)) {
        bool isBold = false;
        bool isItalic = false;
        StyleOf(db, family, s, isBold, isItalic);
        if (isBold != bold || isItalic != italic)
            continue;
        const int score = Preference(s, style);
        if (score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (bestScore == 1000)
        best = QString();
    else if (best.isNull())
        best = QStringLiteral("");
    QString& slot = m_styleNames[{id, int(style)}];
    slot = best;
    return slot.isNull() ? nullptr : &slot;
}

PLFN_Fonts::Face* PLFN_Fonts::FaceOf(unsigned id, Style style)
{
    if (id >= m_families.size() || style < ePlain || style > eBoldItalic)
        return nullptr;
    auto& slot = m_faces[{id, int(style)}];
    if (slot)
        return slot.get();
    slot = std::make_unique<Face>();
    QString const* best = StyleNameOf(id, style);
    if (!best)
        return slot.get();
    QFont font = QFontDatabase().font(m_families[id], *best, 12);
    font.setPixelSize(kUnitsPerEm);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    slot->raw = QRawFont::fromFont(font);
    slot->valid = slot->raw.isValid();
    if (slot->valid) {
        slot->metrics.ascent = Round(slot->raw.ascent());
        slot->metrics.descent = -Round(slot->raw.descent());
        slot->metrics.leading = Round(slot->raw.leading());
        slot->metrics.maxAdvance = Round(slot->raw.maxCharWidth());
    }
    return slot.get();
}

PLFN_Fonts::Glyph* PLFN_Fonts::GlyphOf(Face& face, char16_t c)
{
    auto found = face.glyphs.find(c);
    if (found != face.glyphs.end())
        return found->second.exists ? &found->second : nullptr;
    Glyph& g = face.glyphs[c];
    const QVector<quint32> indexes = face.raw.glyphIndexesForString(QString(QChar(c)));
    if (indexes.size() != 1 || indexes[0] == 0)
        return nullptr;
    g.exists = true;
    g.index = indexes[0];
    const QVector<QPointF> advances = face.raw.advancesForGlyphIndexes(indexes);
    g.advance = advances.isEmpty() ? 0 : Round(advances[0].x());
    const QRectF r = face.raw.boundingRect(g.index);
    g.box = r.isEmpty() ? QRectF() : QRectF(QPointF(r.left(), -r.bottom()), QPointF(r.right(), -r.top()));
    return &g;
}

// Answered from the font database's style list: opening every face of
// every family to fill the font panel costs more than the rest of start-up.
bool PLFN_Fonts::HasStyle(unsigned id, Style style)
{
    return StyleNameOf(id, style) != nullptr;
}

bool PLFN_Fonts::Substitute(unsigned id, Style& style)
{
    if (id >= m_families.size())
        return false;
    if (HasStyle(id, style))
        return true;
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
    g->outlined = true;
    const QPainterPath path = face->raw.pathForGlyph(g->index);
    auto point = [&](QPainterPath::Element const& e) {
        g->outline.push_back(Round(e.x));
        g->outline.push_back(Round(-e.y));
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            g->outline.push_back(0);
            point(e);
        } else if (e.type == QPainterPath::LineToElement) {
            g->outline.push_back(1);
            point(e);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            g->outline.push_back(3);
            point(e);
            point(path.elementAt(i + 1));
            point(path.elementAt(i + 2));
            i += 2;
        }
    }
    return &g->outline;
}
