/*
 * Parses integer glyph tables into fixed-size records and replays those records as polylines or
 * triangle strips through a canvas-object builder. Parsing also gathers the advances, ascent and
 * descent that measuring and scaling use. Coordinates are multiplied by the font's fixed factor,
 * and m_scale then takes them to world units. The scale starts at 0 and each font is shared by its
 * users, so set it before measuring or drawing.
 */
#include "Service/Canvas/VS_Font.h"

#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "Service/Canvas/VS_FontGlyphs_p.h"
#include "Service/Canvas/VS_GraphicOpsAccess.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kOutlineFactor = 0.19166666f;
constexpr float kStrokeFactor = 14.25f;
constexpr int kEndOfTable = 256;
constexpr int kMaxCommands = 256;

enum Operation { eEnd, eStart, eNext, eLast, eAdvance };

float Radians(float degrees)
{
    // fmod brings the angle within one turn and keeps its sign: 450 becomes 90 and -450 becomes
    // -90.
    return float(std::fmod(double(degrees), 360.0) * std::numbers::pi / 180.0);
}

} // namespace

VS_Font& VS_Font::GetFont(int type)
{
    // The first call builds all three fonts, whichever type it asks for.
    static VS_Font stroke(eStroke, VS_StrokeFontTable, kStrokeFactor);
    static VS_Font outline(eOutline, VS_OutlineFontTable, kOutlineFactor);
    static VS_Font filled(eFilled, VS_FilledFontTable, kOutlineFactor);
    if (type == eFilled)
        return filled;
    if (type == eStroke)
        return stroke;
    return outline;
}

VS_Font::VS_Font(FontType type, int const* table, float factor)
    : m_type(type)
    , m_factor(factor)
{
    while (*table != kEndOfTable) {
        auto record = std::make_unique<Glyph>();
        // Unused slots stay 0, which reads as eEnd, so a replay stops even where no end command
        // was stored. The record has room for the code and 256 commands: 1 + 3 * 256 = 769.
        record->fill(0);
        const int code = *table++;
        (*record)[0] = code;
        for (int c = 0; c < kMaxCommands; ++c) {
            const int op = table[0], x = table[1], y = table[2];
            // Every command takes three integers, eEnd included, so the table must be moved on
            // before the loop is left; otherwise the next glyph's code would be read from the
            // wrong place.
            table += 3;
            (*record)[std::size_t(1 + 3 * c)] = op;
            (*record)[std::size_t(2 + 3 * c)] = x;
            (*record)[std::size_t(3 + 3 * c)] = y;
            if (op == eEnd)
                break;
            if (op == eAdvance) {
                m_advances[code & 0xFF] = float(x) * factor;
                if (m_advances[code & 0xFF] > m_largestAdvance)
                    m_largestAdvance = m_advances[code & 0xFF];
                break;
            }
            // Both extremes start at 0, so the ascent is never negative and the descent never
            // positive. An advance command leaves the loop earlier and does not count here.
            m_ascent = std::fmax(m_ascent, float(y) * factor);
            m_descent = std::fmin(m_descent, float(y) * factor);
        }
        // The raw pointer has to be taken before the record is moved away. It stays valid when
        // m_records grows, because only the owning pointers move. A code that occurs twice draws
        // its later record.
        m_glyphs[code & 0xFF] = record.get();
        m_records.push_back(std::move(record));
    }
}

VS_Font::~VS_Font() = default;

void VS_Font::GetStringWidth(char const* text, VS_Vector& extent) const
{
    extent = VS_Vector();
    if (!text || !*text)
        return;
    float width = 0.0f;
    for (char const* p = text; *p; ++p) {
        // The cast keeps bytes from 128 up from becoming negative indices where char is signed.
        const unsigned char code = static_cast<unsigned char>(*p);
        if (code < 128)
            width += m_advances[code] * m_scale;
    }
    extent = VS_Vector(width, m_ascent * m_scale, 0.0f);
}

void VS_Font::ScaleForFixedSizeText(CGraphicOps& ops, VS_Vector& position, float size, float angle)
{
    VS_GraphicOpsAccess const* access = VS_GraphicOpsAccess::Installed();
    const float height = m_ascent - m_descent;
    if (!access || height == 0.0f)
        return;
    // The offset runs along the text's height and is cut to whole pixels: size 12 gives (0, 12) at
    // 0 degrees and (8, 8) at 45. Its length in world units, divided by the font height, is the
    // scale; 3 world units over a height of 6 give 0.5.
    const float a = Radians(angle);
    const int dx = int(std::sin(a) * size);
    const int dy = int(size * std::cos(a));
    VS_Vector device, moved;
    access->WorldToDevice(ops, position, device);
    access->DeviceToWorld(ops, device + VS_Vector(float(dx), float(dy), 0.0f), moved);
    const VS_Vector world = moved - position;
    const float scale = std::fabs(std::sqrt(world.x * world.x + world.y * world.y) / height);
    // A conversion that yields infinity or not a number leaves the previous scale in force.
    if (std::isfinite(scale))
        m_scale = scale;
}

void VS_Font::DrawText(VS_CanvasObjBuilder* builder, VS_Vector const& position, char const* text, float angle)
{
    if (!builder || !text)
        return;
    VS_Matrix m;
    m.RotateZ(-Radians(angle));
    m.Scale(m_scale, m_scale, 1.0f);
    m.Translate(position);
    // Each glyph adds its advance to the model matrix, so the push and pop around the whole string
    // keep that movement from reaching whatever is drawn next.
    builder->PushMatrix();
    builder->AddModelMatrix(m);
    for (char const* p = text; *p; ++p) {
        const unsigned char code = static_cast<unsigned char>(*p);
        // A character without a glyph neither draws nor advances, which agrees with its width of 0
        // in GetStringWidth.
        if (code < 128 && m_glyphs[code])
            DrawGlyph(*builder, *m_glyphs[code]);
    }
    builder->PopMatrix();
}

void VS_Font::DrawGlyph(VS_CanvasObjBuilder& builder, Glyph const& glyph) const
{
    VS_Vector first;
    for (int c = 0; c < kMaxCommands; ++c) {
        const int op = glyph[std::size_t(1 + 3 * c)];
        const VS_Vector point(float(glyph[std::size_t(2 + 3 * c)]) * m_factor,
                              float(glyph[std::size_t(3 + 3 * c)]) * m_factor, 0.0f);
        switch (op) {
        case eStart:
            if (m_type == eFilled) {
                builder.BeginTriangleStrip();
            } else {
                builder.BeginPolyline();
                first = point;
            }
            builder.AddVertice(point);
            break;
        case eNext: builder.AddVertice(point); break;
        case eLast:
            builder.AddVertice(point);
            // Outlines are closed by repeating the start point, so three stored points become four
            // vertices; strokes stay open.
            if (m_type == eOutline)
                builder.AddVertice(first);
            builder.EndObject();
            break;
        case eAdvance:
            // The pen moves on in font space for the next character.
            builder.AddModelMatrix(VS_Matrix().TranslateMatrix(point));
            return;
        case eEnd: return;
        default: break;
        }
    }
}
