#pragma once

// VS_Font: the built-in vector fonts with which grids and overlays label a
// canvas: a stroke font of polylines, an outline font of closed outlines and
// a filled font of triangle strips. Text is emitted through a canvas-object
// builder; the scale (world units per font unit) is set before drawing and
// kept between uses.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CGraphicOps;
class VS_CanvasObjBuilder;
struct VS_Vector;

class VS_Font
{
public:
    enum FontType { eStroke, eOutline, eFilled };
    // A glyph record: its code, then up to 256 commands (operation, x, y).
    using Glyph = std::array<std::int32_t, 769>;

    // The filled font for 2, the stroke font for 0, the outline font
    // otherwise. The fonts are made on first use and live until exit.
    static VS_Font& GetFont(int type);

    VS_Font(FontType type, int const* table, float factor);
    VS_Font(VS_Font const&) = delete;
    VS_Font& operator=(VS_Font const&) = delete;
    virtual ~VS_Font();

    // Emits the text at the position, turned by angle degrees; characters
    // from 128 up are skipped.
    virtual void DrawText(VS_CanvasObjBuilder* builder, VS_Vector const& position, char const* text, float angle);
    // Sets the scale so that text drawn at the position is size device
    // pixels high; needs the graphics context's conversions.
    virtual void ScaleForFixedSizeText(CGraphicOps& ops, VS_Vector& position, float size, float angle);

    // (advances of the text times the scale, ascent times the scale, 0).
    void GetStringWidth(char const* text, VS_Vector& extent) const;

    FontType GetType() const { return m_type; }
    float GetScale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale; }
    float GetFactor() const { return m_factor; }
    Glyph const* GetGlyph(unsigned char code) const { return m_glyphs[code]; }
    float GetAdvance(unsigned char code) const { return m_advances[code]; }
    float GetAscent() const { return m_ascent; }
    float GetDescent() const { return m_descent; }
    float GetLargestAdvance() const { return m_largestAdvance; }

private:
    void DrawGlyph(VS_CanvasObjBuilder& builder, Glyph const& glyph) const;

    float m_scale = 0.0f;
    Glyph const* m_glyphs[256] = {};
    float m_advances[256] = {};
    float m_ascent = 0.0f;
    float m_descent = 0.0f;
    float m_largestAdvance = 0.0f;
    FontType m_type;
    float m_factor;
    std::vector<std::unique_ptr<Glyph>> m_records;
};
