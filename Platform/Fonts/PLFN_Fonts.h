#pragma once

// PLFN_Fonts: the installed font families with ids that stay the same for
// the whole run, each in up to four styles, measured and outlined at 4,608
// units to the em with y pointing up. fontconfig lists the faces (family,
// style, file and index; aliases are no faces); a family's display name is
// its first fontconfig name with the style's extra words after it
// ("DejaVu Sans condensed"), "Book" and "Roman" count as regular and
// "Oblique" as italic. Each face is read from its file as a QRawFont
// (FreeType underneath).
// Needs a QGuiApplication. GUI thread only.

#include <QRectF>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QRawFont;

class PLFN_Fonts
{
public:
    enum Style : int { ePlain = 0, eBold = 1, eItalic = 2, eBoldItalic = 3 };

    static constexpr int kUnitsPerEm = 4608;

    struct Metrics
    {
        int ascent = 0;
        // Below the baseline: negative.
        int descent = 0;
        int leading = 0;
        int maxAdvance = 0;
        // The face's design: its em and the ascent and descent as parts of it.
        int unitsPerEm = 0;
        double ascentEm = 0;
        double descentEm = 0;
    };

    // A glyph outline as integers: a kind (0 move, 1 line, 2 quadratic,
    // 3 cubic) followed by its one, one, two or three points, x then y.
    using Outline = std::vector<std::int32_t>;

    PLFN_Fonts();
    ~PLFN_Fonts();
    PLFN_Fonts(PLFN_Fonts const&) = delete;
    PLFN_Fonts& operator=(PLFN_Fonts const&) = delete;

    // Adds the font file to the database (for this run); the family it
    // holds, or an empty string when the file is not a font.
    static QString AddFontFile(QString const& path);
    // The file fontconfig picks for the family; empty when none matches
    // the family itself (fontconfig would substitute another).
    static QString FileOfFamily(QString const& family);

    // What a fontconfig style says: "Book", "Roman", "Regular", "Normal"
    // and "Plain" nothing, "Bold" bold, "Italic" and "Oblique" italic; any
    // other word, in lower case, is extra, for the display name.
    struct StyleWords
    {
        bool bold = false;
        bool italic = false;
        QString extra;
    };
    static StyleWords ParseStyle(QString const& style);

    // Families by name with their ids; families added later get new ids.
    std::vector<std::pair<QString, unsigned>> Families();
    bool FamilyName(unsigned id, QString& name) const;
    bool FindFamily(QString const& name, bool caseSensitive, unsigned& id);
    // "DejaVu Sans" when present, else the first family.
    unsigned DefaultFamily();

    bool HasStyle(unsigned id, Style style);
    // The requested style when the family has it, else the nearest it has
    // (bold italic, bold, italic, plain); false for an unknown id.
    bool Substitute(unsigned id, Style& style);

    bool GetMetrics(unsigned id, Style style, Metrics& metrics);
    // False for a character the face has no glyph for.
    bool GetAdvance(unsigned id, Style style, char16_t c, int& advance);
    bool GetKerning(unsigned id, Style style, char16_t left, char16_t right, int& dx);
    // In units, y up; an empty rectangle for a glyph without ink.
    bool GetBox(unsigned id, Style style, char16_t c, QRectF& box);
    // Stays valid as long as this object lives.
    Outline const* GetOutline(unsigned id, Style style, char16_t c);
    // The same at another size, in units of which unitsPerEm make the em
    // (kUnitsPerEm is the face's own size); false for a character the face
    // has no glyph for. Nothing is kept.
    bool GetGlyphAt(unsigned id, Style style, char16_t c, double unitsPerEm, int& advance, Outline& outline);
    bool GetKerningAt(unsigned id, Style style, char16_t left, char16_t right, double unitsPerEm, int& dx);

private:
    struct Glyph;
    struct Face;
    void Refresh();
    // Where a face is: fontconfig's family and style, the file and the
    // face's index in it.
    struct FaceFile
    {
        QString family;
        QString style;
        QString path;
        int index = 0;
    };
    // Null when the family has no face of the style.
    FaceFile const* FaceFileOf(unsigned id, Style style) const;
    Face* FaceOf(unsigned id, Style style);
    Glyph* GlyphOf(Face& face, char16_t c);

    std::vector<QString> m_families;
    std::map<QString, unsigned> m_ids;
    std::map<std::pair<unsigned, int>, std::unique_ptr<Face>> m_faces;
    std::map<std::pair<unsigned, int>, FaceFile> m_faceFiles;
};
