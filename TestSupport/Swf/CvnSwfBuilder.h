#pragma once

// SWF files assembled byte by byte for the reader's and the import's tests,
// from the format's public description and apart from the program's own
// writer: bit fields, RECT, MATRIX, CXFORM, tags, shape records and the
// file around them (plain or zlib-compressed).

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace CvnSwf {

using Bytes = std::vector<unsigned char>;

// Most significant bit first, as SWF bit fields are.
class Bits
{
public:
    void U(std::uint32_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            Bit((value >> i) & 1u);
    }
    void S(std::int32_t value, int n) { U(std::uint32_t(value), n); }
    void Bit(unsigned bit)
    {
        if (m_used == 0)
            m_bytes.push_back(0);
        if (bit)
            m_bytes.back() |= static_cast<unsigned char>(0x80u >> m_used);
        m_used = (m_used + 1) % 8;
    }
    void Align() { m_used = 0; }
    void U8(unsigned v)
    {
        Align();
        m_bytes.push_back(static_cast<unsigned char>(v));
    }
    void U16(unsigned v)
    {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Append(const Bytes& bytes)
    {
        Align();
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    void Text(const std::string& text)
    {
        Align();
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
    }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
    int m_used = 0;
};

// Bits a signed value needs, sign included.
inline int SignedBits(std::int32_t v)
{
    int n = 1;
    while (v < -(1 << (n - 1)) || v >= (1 << (n - 1)))
        ++n;
    return n;
}

inline int SignedBits(std::initializer_list<std::int32_t> values)
{
    int n = 1;
    for (std::int32_t v : values)
        n = std::max(n, SignedBits(v));
    return n;
}

inline void Rect(Bits& b, int xmin, int xmax, int ymin, int ymax)
{
    b.Align();
    const int n = SignedBits({xmin, xmax, ymin, ymax});
    b.U(std::uint32_t(n), 5);
    b.S(xmin, n);
    b.S(xmax, n);
    b.S(ymin, n);
    b.S(ymax, n);
    b.Align();
}

// Scale and rotate terms in 16.16, translations in twips.
struct Matrix
{
    bool scale = false;
    std::int32_t sx = 65536, sy = 65536;
    bool rotate = false;
    std::int32_t r0 = 0, r1 = 0;
    std::int32_t tx = 0, ty = 0;
};

inline Matrix Translate(int tx, int ty)
{
    Matrix m;
    m.tx = tx;
    m.ty = ty;
    return m;
}

inline void WriteMatrix(Bits& b, const Matrix& m)
{
    b.Align();
    b.Bit(m.scale);
    if (m.scale) {
        const int n = SignedBits({m.sx, m.sy});
        b.U(std::uint32_t(n), 5);
        b.S(m.sx, n);
        b.S(m.sy, n);
    }
    b.Bit(m.rotate);
    if (m.rotate) {
        const int n = SignedBits({m.r0, m.r1});
        b.U(std::uint32_t(n), 5);
        b.S(m.r0, n);
        b.S(m.r1, n);
    }
    const int n = (m.tx == 0 && m.ty == 0) ? 0 : SignedBits({m.tx, m.ty});
    b.U(std::uint32_t(n), 5);
    if (n) {
        b.S(m.tx, n);
        b.S(m.ty, n);
    }
    b.Align();
}

// Multipliers in 8.8 (256 is 1.0); with alpha the CXFORMWITHALPHA form.
struct Cxform
{
    bool mult = false, add = false;
    int mr = 256, mg = 256, mb = 256, ma = 256;
    int ar = 0, ag = 0, ab = 0, aa = 0;
};

inline void WriteCxform(Bits& b, const Cxform& c, bool alpha)
{
    b.Align();
    b.Bit(c.add);
    b.Bit(c.mult);
    const int n = SignedBits({c.mr, c.mg, c.mb, c.ma, c.ar, c.ag, c.ab, c.aa});
    b.U(std::uint32_t(n), 4);
    if (c.mult) {
        b.S(c.mr, n);
        b.S(c.mg, n);
        b.S(c.mb, n);
        if (alpha)
            b.S(c.ma, n);
    }
    if (c.add) {
        b.S(c.ar, n);
        b.S(c.ag, n);
        b.S(c.ab, n);
        if (alpha)
            b.S(c.aa, n);
    }
    b.Align();
}

// A tag: the short header below 63 bytes (unless `forceLong`), else the long.
inline Bytes Tag(int code, const Bytes& body, bool forceLong = false)
{
    Bits b;
    if (body.size() < 63 && !forceLong) {
        b.U16(unsigned(code) << 6 | unsigned(body.size()));
    } else {
        b.U16(unsigned(code) << 6 | 0x3Fu);
        b.U32(std::uint32_t(body.size()));
    }
    b.Append(body);
    return b.Get();
}

inline Bytes ShowFrame() { return Tag(1, {}); }
inline Bytes End() { return Tag(0, {}); }

inline Bytes PlaceObject2(int depth, int id, const Matrix* m, const Cxform* cx = nullptr, bool move = false)
{
    Bits b;
    unsigned flags = 0;
    if (move)
        flags |= 0x01;
    if (id >= 0)
        flags |= 0x02;
    if (m)
        flags |= 0x04;
    if (cx)
        flags |= 0x08;
    b.U8(flags);
    b.U16(unsigned(depth));
    if (id >= 0)
        b.U16(unsigned(id));
    if (m)
        WriteMatrix(b, *m);
    if (cx)
        WriteCxform(b, *cx, true);
    return Tag(26, b.Get());
}

inline Bytes RemoveObject2(int depth)
{
    Bits b;
    b.U16(unsigned(depth));
    return Tag(28, b.Get());
}

inline Bytes SetBackgroundColor(unsigned r, unsigned g, unsigned bl)
{
    Bits b;
    b.U8(r);
    b.U8(g);
    b.U8(bl);
    return Tag(9, b.Get());
}

// Bits a style index needs for a list of `count` styles.
inline unsigned StyleBits(std::size_t count)
{
    unsigned n = 0;
    while ((std::size_t(1) << n) <= count)
        ++n;
    return n;
}

// The shape records of a rectangle drawn from (x0, y0) clockwise, with the
// style indices its edges use, and the end record.
inline void RectRecords(Bits& b, int x0, int y0, int x1, int y1, unsigned fillBits, unsigned lineBits,
                        unsigned fill0, unsigned fill1, unsigned line, unsigned laterFill0 = 0)
{
    // Move to (x0, y0), setting the styles the edges use.
    b.Bit(0);
    unsigned flags = 0x01;
    if (fill0)
        flags |= 0x02;
    if (fill1)
        flags |= 0x04;
    if (line)
        flags |= 0x08;
    b.U(flags, 5);
    const int n = SignedBits({x0, y0});
    b.U(std::uint32_t(n), 5);
    b.S(x0, n);
    b.S(y0, n);
    if (fill0)
        b.U(fill0, int(fillBits));
    if (fill1)
        b.U(fill1, int(fillBits));
    if (line)
        b.U(line, int(lineBits));
    auto edge = [&](int dx, int dy) {
        b.Bit(1);
        b.Bit(1);
        const int k = std::max(2, SignedBits({dx, dy}));
        b.U(std::uint32_t(k - 2), 4);
        if (dx != 0 && dy != 0) {
            b.Bit(1);
            b.S(dx, k);
            b.S(dy, k);
        } else {
            b.Bit(0);
            b.Bit(dx == 0);
            b.S(dx == 0 ? dy : dx, k);
        }
    };
    edge(x1 - x0, 0);
    if (laterFill0) {
        b.Bit(0);
        b.U(0x02, 5);
        b.U(laterFill0, int(fillBits));
    }
    edge(0, y1 - y0);
    edge(x0 - x1, 0);
    edge(0, y0 - y1);
    b.Bit(0);
    b.U(0, 5);
    b.Align();
}

// A fill style: solid (0x00), linear (0x10) or radial (0x12) gradient,
// repeating (0x40) or clipped (0x41) bitmap.
struct Fill
{
    unsigned type = 0x00;
    std::uint32_t rgba = 0x000000FF;
    Matrix matrix;
    std::vector<std::pair<unsigned, std::uint32_t>> stops; // ratio, RGBA
    unsigned bitmap = 0;
};

inline Fill Solid(std::uint32_t rgba)
{
    Fill f;
    f.rgba = rgba;
    return f;
}

inline Fill BitmapFill(unsigned bitmap, const Matrix& m, unsigned type = 0x41)
{
    Fill f;
    f.type = type;
    f.bitmap = bitmap;
    f.matrix = m;
    return f;
}

struct Line
{
    unsigned width = 20; // twips; 0 is a hairline
    std::uint32_t rgba = 0x000000FF;
};

inline void WriteColour(Bits& b, std::uint32_t rgba, int version)
{
    b.U8(rgba >> 24);
    b.U8((rgba >> 16) & 0xFF);
    b.U8((rgba >> 8) & 0xFF);
    if (version >= 3)
        b.U8(rgba & 0xFF);
}

// DefineShape (1), DefineShape2 (2) or DefineShape3 (3, colours with alpha)
// of one rectangle (twips) with the styles given; its edges use fill 0 =
// `fill0`, fill 1 = `fill1` and `line` (1-based style indices, 0 for none);
// a non-zero `laterFill0` becomes fill 0 after the first edge.
inline Bytes RectShape(int id, int x0, int y0, int x1, int y1, const std::vector<Fill>& fills,
                       const std::vector<Line>& lines, unsigned fill0, unsigned fill1 = 0, unsigned line = 0,
                       int version = 3, unsigned laterFill0 = 0)
{
    Bits b;
    b.U16(unsigned(id));
    Rect(b, x0, x1, y0, y1);
    b.U8(unsigned(fills.size()));
    for (const Fill& f : fills) {
        b.U8(f.type);
        if (f.type == 0x00) {
            WriteColour(b, f.rgba, version);
        } else if (f.type == 0x10 || f.type == 0x12) {
            WriteMatrix(b, f.matrix);
            b.U8(unsigned(f.stops.size()));
            for (const auto& [ratio, rgba] : f.stops) {
                b.U8(ratio);
                WriteColour(b, rgba, version);
            }
        } else {
            b.U16(f.bitmap);
            WriteMatrix(b, f.matrix);
        }
    }
    b.U8(unsigned(lines.size()));
    for (const Line& l : lines) {
        b.U16(l.width);
        WriteColour(b, l.rgba, version);
    }
    const unsigned fillBits = StyleBits(fills.size()), lineBits = StyleBits(lines.size());
    b.U(fillBits, 4);
    b.U(lineBits, 4);
    RectRecords(b, x0, y0, x1, y1, fillBits, lineBits, fill0, fill1, line, laterFill0);
    return Tag(version >= 3 ? 32 : version == 2 ? 22 : 2, b.Get());
}

// One rectangle filled with a solid colour (RGBA).
inline Bytes SolidRectShape(int id, int x0, int y0, int x1, int y1, std::uint32_t rgba, int version = 3)
{
    return RectShape(id, x0, y0, x1, y1, {Solid(rgba)}, {}, 1, 0, 0, version);
}

// A glyph: a filled rectangle of the EM square (1024 units, y down from
// the baseline), as the SHAPE of a font.
struct Glyph
{
    int x0 = 0, y0 = -768, x1 = 768, y1 = 0;
    unsigned code = 'A';
};

inline Bytes GlyphShape(const Glyph& g)
{
    Bits b;
    b.U(1, 4);
    b.U(0, 4);
    RectRecords(b, g.x0, g.y0, g.x1, g.y1, 1, 0, 1, 0, 0);
    return b.Get();
}

// DefineFont2 (48): narrow offsets and codes, no layout.
inline Bytes DefineFont2(unsigned id, const std::string& name, const std::vector<Glyph>& glyphs)
{
    std::vector<Bytes> shapes;
    for (const Glyph& g : glyphs)
        shapes.push_back(GlyphShape(g));
    Bits b;
    b.U16(id);
    b.U8(0); // flags
    b.U8(0); // language
    b.U8(unsigned(name.size()));
    for (char c : name)
        b.U8(static_cast<unsigned char>(c));
    b.U16(unsigned(glyphs.size()));
    unsigned offset = 2 * unsigned(glyphs.size() + 1);
    for (const Bytes& shape : shapes) {
        b.U16(offset);
        offset += unsigned(shape.size());
    }
    b.U16(offset); // the code table
    for (const Bytes& shape : shapes)
        b.Append(shape);
    for (const Glyph& g : glyphs)
        b.U8(g.code);
    return Tag(48, b.Get(), true);
}

// DefineText (11) of one text record: the font at a height (twips), a
// colour (RGB), a start and the glyph indices with their advances.
struct TextRun
{
    unsigned font = 1;
    unsigned height = 800;
    std::uint32_t rgb = 0xFF0000;
    int x = 0, y = 0;
    std::vector<std::pair<unsigned, int>> glyphs; // index, advance
};

inline Bytes DefineText(unsigned id, int x0, int y0, int x1, int y1, const TextRun& run)
{
    Bits b;
    b.U16(id);
    Rect(b, x0, x1, y0, y1);
    WriteMatrix(b, Matrix{});
    unsigned indexBits = 1;
    int advanceBits = 1;
    for (const auto& [index, advance] : run.glyphs) {
        while ((1u << indexBits) <= index)
            ++indexBits;
        advanceBits = std::max(advanceBits, SignedBits(advance));
    }
    b.U8(indexBits);
    b.U8(unsigned(advanceBits));
    b.U8(0x80 | 0x08 | 0x04 | 0x02 | 0x01); // font, colour, y and x
    b.U16(run.font);
    b.U8(run.rgb >> 16);
    b.U8((run.rgb >> 8) & 0xFF);
    b.U8(run.rgb & 0xFF);
    b.U16(std::uint32_t(run.x) & 0xFFFF);
    b.U16(std::uint32_t(run.y) & 0xFFFF);
    b.U16(run.height);
    b.U8(unsigned(run.glyphs.size()));
    for (const auto& [index, advance] : run.glyphs) {
        b.U(index, int(indexBits));
        b.S(advance, advanceBits);
    }
    b.Align();
    b.U8(0);
    return Tag(11, b.Get(), true);
}

// DefineBitsJPEG2 (21) of a whole JPEG stream; DefineBitsJPEG3 (35) with an
// alpha plane (one byte a pixel) that is deflated here.
inline Bytes BitsJpeg2(unsigned id, const Bytes& jpeg)
{
    Bits b;
    b.U16(id);
    b.Append(jpeg);
    return Tag(21, b.Get(), true);
}

inline Bytes BitsJpeg3(unsigned id, const Bytes& jpeg, const Bytes& alpha)
{
    Bits b;
    b.U16(id);
    b.U32(std::uint32_t(jpeg.size()));
    b.Append(jpeg);
    uLongf size = compressBound(uLong(alpha.size()));
    Bytes packed(size);
    compress(packed.data(), &size, alpha.data(), uLong(alpha.size()));
    packed.resize(size);
    b.Append(packed);
    return Tag(35, b.Get(), true);
}

// DefineBitsLossless (20) of format 5: 32-bit pixels, deflated.
inline Bytes BitsLossless(unsigned id, unsigned width, unsigned height, std::uint32_t argb)
{
    Bytes pixels;
    for (unsigned i = 0; i < width * height; ++i)
        for (int k = 3; k >= 0; --k)
            pixels.push_back(static_cast<unsigned char>(argb >> (8 * k)));
    uLongf size = compressBound(uLong(pixels.size()));
    Bytes packed(size);
    compress(packed.data(), &size, pixels.data(), uLong(pixels.size()));
    packed.resize(size);
    Bits b;
    b.U16(id);
    b.U8(5);
    b.U16(width);
    b.U16(height);
    b.Append(packed);
    return Tag(20, b.Get(), true);
}

// DefineSprite (39): a movie clip of `frames` frames and its own tags.
inline Bytes Sprite(int id, unsigned frames, const std::vector<Bytes>& tags)
{
    Bits b;
    b.U16(unsigned(id));
    b.U16(frames);
    for (const Bytes& tag : tags)
        b.Append(tag);
    return Tag(39, b.Get(), true);
}

struct Header
{
    unsigned version = 6;
    int xmin = 0, xmax = 12800, ymin = 0, ymax = 9600;
    unsigned rateLow = 0x00, rateHigh = 24; // 8.8 frame rate
    unsigned frames = 1;
};

// The file: signature, version, length, RECT, rate, frame count, the tags.
inline Bytes Movie(const Header& h, const std::vector<Bytes>& tags, bool compressed = false)
{
    Bits body;
    Rect(body, h.xmin, h.xmax, h.ymin, h.ymax);
    body.U8(h.rateLow);
    body.U8(h.rateHigh);
    body.U16(h.frames);
    for (const Bytes& tag : tags)
        body.Append(tag);
    const Bytes& rest = body.Get();
    Bytes file = {static_cast<unsigned char>(compressed ? 'C' : 'F'), 'W', 'S', static_cast<unsigned char>(h.version)};
    const std::uint32_t length = std::uint32_t(8 + rest.size());
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<unsigned char>(length >> (8 * i)));
    if (!compressed) {
        file.insert(file.end(), rest.begin(), rest.end());
        return file;
    }
    uLongf size = compressBound(uLong(rest.size()));
    Bytes packed(size);
    compress(packed.data(), &size, rest.data(), uLong(rest.size()));
    file.insert(file.end(), packed.begin(), packed.begin() + long(size));
    return file;
}

// Three frames: a red square moving right 1000 twips a frame, and a blue
// one that stays, half transparent in the second frame.
inline Bytes TwoSquaresMovie()
{
    const Matrix at0 = Translate(0, 0), at1 = Translate(1000, 0), at2 = Translate(2000, 0);
    const Matrix still = Translate(6000, 4000);
    Cxform half;
    half.mult = true;
    half.ma = 128;
    Header h;
    h.frames = 3;
    return Movie(h, {SolidRectShape(1, 0, 0, 1000, 1000, 0xFF0000FF), SolidRectShape(2, 0, 0, 800, 800, 0x0000FFFF),
                     PlaceObject2(1, 1, &at0), PlaceObject2(2, 2, &still), ShowFrame(),
                     PlaceObject2(1, -1, &at1, nullptr, true), PlaceObject2(2, -1, nullptr, &half, true), ShowFrame(),
                     PlaceObject2(1, -1, &at2, nullptr, true), ShowFrame(), End()});
}

} // namespace CvnSwf
