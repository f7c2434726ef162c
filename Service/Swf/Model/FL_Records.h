#pragma once

// Complete tags of generated content that a frame or a movie clip holds next
// to its action records: a shape of straight edges with solid styles
// (DefineShape), a movie clip of its own records (DefineSprite), placing and
// removing objects (PlaceObject2, RemoveObject2), a device font without
// glyphs (DefineFont2), a dynamic text field (DefineEditText) and the
// background colour. Coordinates and sizes are pixels; the records write
// twips.

#include "Service/Swf/Model/FL_Action.h"
#include "Service/Swf/Model/FL_Matrix.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct flaFillStyle
{
    void SetColor(unsigned char r, unsigned char g, unsigned char b)
    {
        red = r;
        green = g;
        blue = b;
    }
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    std::int32_t type = 0;
};

struct flaLineStyle
{
    void SetColor(unsigned char r, unsigned char g, unsigned char b)
    {
        red = r;
        green = g;
        blue = b;
    }
    void SetWidth(std::int32_t w) { width = w; }
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    std::int32_t width = 0;
};

// One straight edge: its deltas; general (both deltas), else vertical or
// horizontal.
struct flaLine
{
    void SetPoint(float dx, float dy)
    {
        x = dx;
        y = dy;
    }
    void SetHasXY(bool general) { hasXY = general; }
    void SetHasY(bool vertical) { hasY = vertical; }
    float x = 0;
    float y = 0;
    bool hasXY = false;
    bool hasY = false;
};

class flaDefineShape : public flaActionRecord
{
public:
    explicit flaDefineShape(std::uint32_t id) : flaActionRecord(2), m_id(id) {}
    void SetMovePoint(float x, float y)
    {
        m_moveX = x;
        m_moveY = y;
    }
    void SetHasLineStyle(bool on) { m_hasLineStyle = on; }
    void SetHasAltFillStyle(bool on) { m_hasAltFill = on; }
    void SetHasMove(bool on) { m_hasMove = on; }
    std::uint32_t GetId() const { return m_id; }
    flaBoundingBox& GetBoundingBox() { return m_bounds; }
    flaFillStyle& AddFillStyle(std::int32_t type);
    flaLineStyle& AddLineStyle();
    flaLine& AddLine();
    void DumpActionRecordInFile(flaDump& writer) const override;

private:
    std::uint32_t m_id;
    float m_moveX = 0;
    float m_moveY = 0;
    bool m_newStyles = false;
    bool m_hasLineStyle = false;
    bool m_hasAltFill = false;
    bool m_fill0 = false;
    bool m_hasMove = false;
    flaBoundingBox m_bounds;
    std::vector<flaFillStyle> m_fills;
    std::vector<flaLineStyle> m_lines;
    std::vector<flaLine> m_edges;
};

class flaDefineMovieClip : public flaActionRecord
{
public:
    flaDefineMovieClip() : flaActionRecord(39) {}
    void SetId(std::uint32_t id) { m_id = id; }
    std::uint32_t GetId() const { return m_id; }
    void SetFrameCount(std::uint32_t count) { m_frames = count; }
    // Takes the record.
    void AddActionRecord(flaActionRecord* record) { m_records.emplace_back(record); }
    // Nothing at all without records.
    void DumpActionRecordInFile(flaDump& writer) const override;

private:
    std::uint32_t m_id = 0;
    std::uint32_t m_frames = 0;
    std::vector<std::unique_ptr<flaActionRecord>> m_records;
};

struct flaPlaceTransform
{
    bool hasScale = false;
    bool hasRotate = false;
    bool hasTranslate = false;
    std::int16_t translateX = 0;
    std::int16_t translateY = 0;
};

class flaActionPlaceObject2 : public flaActionRecord
{
public:
    flaActionPlaceObject2() : flaActionRecord(26) {}
    void SetLayer(unsigned char depth) { m_depth = depth; }
    void SetId(std::uint16_t id) { m_id = id; }
    void SetHasId(bool on) { m_hasCharacter = on; }
    void SetHasCoordTransform(bool on) { m_hasMatrix = on; }
    void SetHasName(bool on) { m_hasName = on; }
    // Not copied: the text outlives the record.
    void SetName(const char* name) { m_name = name; }
    flaPlaceTransform& GetCoordTransform() { return m_transform; }
    // The body's size in bits.
    unsigned CalculateSize() const;
    void DumpActionRecordInFile(flaDump& writer) const override;

private:
    bool m_hasClipActions = false;
    bool m_hasClipDepth = false;
    bool m_hasName = false;
    bool m_hasRatio = false;
    bool m_hasColorTransform = false;
    bool m_hasMatrix = true;
    bool m_hasCharacter = false;
    bool m_move = false;
    unsigned char m_depth = 1;
    std::uint16_t m_id = 0;
    flaPlaceTransform m_transform;
    const char* m_name = nullptr;
};

class flaActionRemoveObject2 : public flaActionRecord
{
public:
    explicit flaActionRemoveObject2(std::int32_t depth) : flaActionRecord(28), m_depth(depth) {}
    void DumpActionRecordInFile(flaDump& writer) const override;

private:
    std::int32_t m_depth;
};

class flaActionDefineFont2 : public flaActionRecord
{
public:
    flaActionDefineFont2() : flaActionRecord(48) {}
    void SetId(std::uint16_t id) { m_id = id; }
    void SetHasWideCodes(bool on) { m_wideCodes = on; }
    void SetIsBold(bool on) { m_bold = on; }
    void SetLanguage(unsigned char code) { m_language = code; }
    // A null text leaves the name unset.
    void SetName(const char* name)
    {
        if (name)
            m_name = std::make_unique<std::string>(name);
    }
    void SetGlyphCount(std::uint16_t count) { m_glyphs = count; }
    void SetCodeOffset(std::uint16_t offset) { m_codeOffset = offset; }
    // Nothing without a name.
    void DumpActionRecordInFile(flaDump& writer) const override;

private:
    std::uint16_t m_id = 0;
    bool m_hasLayout = false;
    bool m_shiftJis = false;
    bool m_smallText = false;
    bool m_ansi = false;
    bool m_wideOffsets = false;
    bool m_wideCodes = false;
    bool m_italic = false;
    bool m_bold = false;
    unsigned char m_language = 0;
    std::unique_ptr<std::string> m_name;
    std::uint16_t m_glyphs = 0;
    std::uint16_t m_codeOffset = 0;
};

struct flaRGBAColor
{
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    unsigned char alpha = 0;
};

class flaActionDefineEditText : public flaActionRecord
{
public:
    flaActionDefineEditText() : flaActionRecord(37) {}
    void SetId(std::uint16_t id) { m_id = id; }
    void SetHasText(bool on) { m_hasText = on; }
    void SetIsReadOnly(bool on) { m_readOnly = on; }
    void SetHasColor(bool on) { m_hasColor = on; }
    void SetHasFont(bool on) { m_hasFont = on; }
    void SetHasLayout(bool on) { m_hasLayout = on; }
    void SetFontId(std::uint16_t id) { m_fontId = id; }
    void SetFontHeight(std::uint16_t height) { m_fontHeight = height; }
    void SetAlignment(unsigned char alignment) { m_alignment = alignment; }
    void SetVarName(const char* name) { m_varName = name ? name : ""; }
    void SetInitialText(const char* text) { m_text = text ? text : ""; }
    flaBoundingBox& GetBounds() { return m_bounds; }
    flaRGBAColor& GetRGBAColor() { return m_colour; }
    // Nothing without a variable name.
    void DumpActionRecordInFile(flaDump& writer) const override;

private:
    std::uint16_t m_id = 0;
    flaBoundingBox m_bounds;
    bool m_hasText = false;
    bool m_wordWrap = false;
    bool m_multiline = false;
    bool m_password = false;
    bool m_readOnly = false;
    bool m_hasColor = false;
    bool m_hasMaxLength = false;
    bool m_hasFont = false;
    bool m_autoSize = false;
    bool m_hasLayout = false;
    bool m_noSelect = false;
    bool m_border = false;
    bool m_html = false;
    bool m_useOutlines = false;
    std::uint16_t m_fontId = 0;
    std::uint16_t m_fontHeight = 0;
    flaRGBAColor m_colour;
    unsigned char m_alignment = 0;
    std::string m_varName;
    std::string m_text;
};

class flaActionSetBackgroundColor : public flaActionRecord
{
public:
    flaActionSetBackgroundColor() : flaActionRecord(9) {}
    void SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    {
        m_colour = {r, g, b, a};
    }
    void DumpActionRecordInFile(flaDump& writer) const override;

private:
    flaRGBAColor m_colour{0xFF, 0xFF, 0xFF, 0xFF};
};
