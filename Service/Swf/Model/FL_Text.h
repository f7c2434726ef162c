#pragma once

// Fonts and static text. The export hands a font the glyph shapes of the
// characters it needs and writes it as DefineFont2; a text refers to its
// font by id and is written as DefineText. Read fonts and texts keep their
// bodies and are parsed on demand.

#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <vector>

class flaDump;
class flaMovie;
class flaRead;

struct fontInfo
{
    UT_String m_name;
    bool m_bold = false;
    bool m_italic = false;
    bool operator<(const fontInfo& other) const;
};

// A glyph: a shape without style arrays, not a dictionary character.
class flaGlyphGeometry : public flaGeometry
{
public:
    flaGlyphGeometry() : flaGeometry(-1) {}
    // The bare SHAPE.
    void DumpCharacterInFile(flaDump& writer) const override;
    // One glyph SHAPE from the reader's position.
    bool buildBloated(flaRead& reader);
};

class flaFont
{
public:
    // The name of a font written in DefineFont2 is at most 255 units.
    static constexpr std::size_t kMaxNameLength = 255;
    // The em of the glyph shapes.
    static constexpr unsigned uiSwfEmSize = 1024;

    flaFont() = default;
    flaFont(int id, const fontInfo& info);

    void addCode(unsigned short code, std::shared_ptr<flaGlyphGeometry> glyph, float advance);
    const flaGlyphGeometry* getGlyph(unsigned short code) const;
    // Position of the first equal code, -1 when absent.
    int indexOf(unsigned short code) const;
    int getId() const { return m_id; }
    void DumpCharacterInFile(flaDump& writer) const;

    int m_id = -1;
    UT_String m_name;
    bool m_bold = false;
    bool m_italic = false;
    std::shared_ptr<flaRead> m_stored;
    std::vector<std::shared_ptr<flaGlyphGeometry>> m_glyphs;
    std::vector<float> m_advances;
    std::vector<unsigned short> m_codes;
};

class ImportFont
{
public:
    virtual ~ImportFont();
    // The 16-bit font id and a private copy of the rest of the tag.
    void ReadFromFile(flaRead& reader);
    std::uint32_t getId() const { return m_id; }

protected:
    std::uint32_t m_id = std::uint32_t(-1);
    std::unique_ptr<flaRead> m_stored;
};

class ImportDefineFont : public ImportFont
{
public:
    std::unique_ptr<flaFont> buildBloated();
};

class ImportDefineFont2 : public ImportFont
{
public:
    std::unique_ptr<flaFont> buildBloated();
};

class ImportDefineFontInfo : public ImportFont
{
public:
    virtual void bloatLanguage(flaRead&) {}
    bool buildBloated(flaFont& font);
};

class ImportDefineFontInfo2 : public ImportDefineFontInfo
{
public:
    void bloatLanguage(flaRead& reader) override;
};

class flaTextGeometry : public flaCharacterBase
{
public:
    struct TextRecord_
    {
        struct GlyphEntry_
        {
            unsigned m_index = 0;
            int m_advance = 0;
        };
        unsigned m_flags = 0; // 1 font, 2 colour, 4 x offset, 8 y offset
        int m_fontId = -1;
        unsigned char m_color[4] = {0, 0, 0, 255};
        short m_x = 0;
        short m_y = 0;
        unsigned short m_height = 0;
        std::vector<GlyphEntry_> m_glyphs;
    };

    // A text record holds at most 255 glyphs; longer texts use more records.
    static constexpr int kMaxGlyphsPerRecord = 255;

    explicit flaTextGeometry(int id);
    flaTextGeometry(int id, flaRead& reader);
    ~flaTextGeometry() override;

    void setText(const UT_String& text) { m_text = text; }
    void setFontId(int id) { m_fontId = id; }
    void setFontSize(unsigned size)
    {
        if (size)
            m_fontSize = size;
    }
    void setColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void setRecordOffset(const flaPoint& offset, const flaPoint& second);
    void setKerning(std::size_t position, int value);
    void UpdateBBox(double x, double y) { m_bounds.Extend(x, y); }
    const flaBoundingBox& getBBox() const { return m_bounds; }
    void SetTransformation(const flaMatrix& m) override;
    void DumpCharacterInFile(flaDump& writer) const override;

    // Reads one record; false at the end of the records.
    static bool readTextRecords(flaRead& reader, TextRecord_& record, unsigned glyphBits, unsigned advanceBits);
    // The outlines of the text in its colour, from the movie's read fonts.
    void BuildBloated(const flaMovie& movie);
    void DestroyBloated() {}
    const flaGlyphGeometry* getDrawing() const { return m_drawing.get(); }

private:
    void DumpTextRecordInFile(flaDump& writer, const flaFont& font, unsigned glyphBits, unsigned advanceBits,
                              bool alpha) const;

    flaBoundingBox m_bounds;
    UT_String m_text;
    int m_fontId = -1;
    unsigned m_fontSize = 32;
    unsigned char m_color[4] = {0, 0, 0, 255};
    flaPoint m_offset;
    flaPoint m_second;
    std::vector<int> m_kerning;
    bool m_hasTransformation = false;
    std::unique_ptr<flaRead> m_stored;
    std::unique_ptr<flaGlyphGeometry> m_drawing;
    flaMatrix m_transformation;
};
