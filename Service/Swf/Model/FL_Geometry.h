#pragma once

// A SWF shape: ordered sub-geometries, each with its own fill and line
// style lists and strokes; a stroke is a point list with a style naming its
// fill on either side and its line. Written as DefineShape3; a shape read
// from a file keeps its body and is parsed on demand (BuildBloated).

#include "Service/Swf/Model/FL_Color.h"
#include "Service/Swf/Model/FL_Frame.h"
#include "Service/Swf/Model/FL_Matrix.h"

#include <memory>
#include <vector>

class flaDump;
class flaGeometry;
class flaRead;

// Straight: point 0 starts, every further point ends an edge. Curved:
// consecutive triples (start, control, end); a control equal to its start
// stands for a straight edge.
class flaStroke : public std::vector<flaPoint>
{
public:
    void Transform(const flaMatrix& m);
};

struct flaStyle
{
    std::int32_t m_straight = 1;
    const flaColor* m_fill0 = nullptr;
    const flaColor* m_fill1 = nullptr;
    const flaColor* m_line = nullptr;
};

class flaSubGeometry
{
public:
    struct StrokeStyle
    {
        StrokeStyle() = default;
        StrokeStyle(const StrokeStyle& other) { *this = other; }
        StrokeStyle& operator=(const StrokeStyle& other);
        // Moves keep the stroke and style objects: AddStroke's caller may
        // still point at the style it handed over.
        StrokeStyle(StrokeStyle&&) = default;
        StrokeStyle& operator=(StrokeStyle&&) = default;
        std::unique_ptr<flaStroke> m_stroke;
        std::unique_ptr<flaStyle> m_style;
        std::uint32_t m_fill0 = 0;
        std::int32_t m_fill1 = 0;
        std::uint32_t m_line = 0;
    };

    flaSubGeometry(flaGeometry* owner, const flaSubGeometry* previous);

    // Takes both; indexes the style's colours and extends the owner's bounds.
    void AddStroke(flaStroke* stroke, flaStyle* style);
    const flaColor* CreateSolidColour(const flaRGBA& colour, std::int64_t colorId);
    const flaColor* CreateGradientColour(flaColor::ColorType kind, const flaMatrix& matrix,
                                         const flaGradientSteps& steps, std::int64_t colorId);
    const flaColor* CreateBitmapColour(bool tiled, int bitmapId, const flaMatrix& matrix, std::int64_t colorId);
    const flaColor* CreateLineColour(float width, const flaRGBA& colour, std::int64_t colorId);
    // One solid fill (opaque black when none) as fill 1 of every stroke.
    void resetColor(const flaRGBA* colour);
    void copyStrokeData(const flaSubGeometry& other);
    void Transform(const flaMatrix& m);

    void DumpStyleBits(flaDump& writer, unsigned& fillCount, unsigned& lineCount) const;
    void DumpStrokeList(flaDump& writer, unsigned fillBits, unsigned lineBits) const;
    // A sub-geometry after the first: its new styles record and strokes.
    void Dump(flaDump& writer, unsigned& fillBits, unsigned& lineBits) const;
    // Style arrays of a stored body.
    void ParseShapeStyle(bool alpha, flaRead& reader, int characterId);

    const std::vector<StrokeStyle>& GetStrokes() const { return m_strokes; }
    const flaColorList& GetFillList() const { return m_fills; }
    const flaColorList& GetLineList() const { return m_lines; }
    flaColorList& GetFillList() { return m_fills; }
    flaColorList& GetLineList() { return m_lines; }
    int GetFillBase() const { return m_fillBase; }
    int GetLineBase() const { return m_lineBase; }

private:
    void DumpStyleChange(flaDump& writer, const StrokeStyle& entry, flaStyle& current, int& penX, int& penY,
                         unsigned fillBits, unsigned lineBits) const;
    void DumpLineEdge(flaDump& writer, const flaStroke& stroke, int& penX, int& penY) const;
    void DumpCurveEdge(flaDump& writer, const flaStroke& stroke, int& penX, int& penY) const;
    int CharacterId() const;

    std::vector<StrokeStyle> m_strokes;
    flaGeometry* m_owner;
    flaColorList m_fills;
    flaColorList m_lines;
    int m_fillBase = 0;
    int m_lineBase = 0;
};

class flaGeometryCurrentParserVariable;

class flaGeometry : public flaCharacterBase
{
public:
    explicit flaGeometry(int id);
    // A stored body: the rest of the reader's tag, parsed by BuildBloated.
    flaGeometry(int id, flaRead& reader, bool alpha);
    ~flaGeometry() override;

    flaSubGeometry* AddChildGeometry();
    void SetTransformation(const flaMatrix& m) override;
    void Transform(const flaMatrix& m);
    void DumpCharacterInFile(flaDump& writer) const override;

    // Parses the stored body once; false when it was damaged (what parsed
    // stays).
    bool BuildBloated();
    void DestroyBloated();
    bool IsBloated() const { return m_bloated; }
    // One shape record; true at the end of the shape (or of the data).
    bool ParseShapeRecord(int& penX, int& penY, bool alpha, flaRead& reader,
                          flaGeometryCurrentParserVariable& state);

    const std::vector<std::unique_ptr<flaSubGeometry>>& GetSubGeometries() const { return m_subs; }
    flaBoundingBox& GetBounds() { return m_bounds; }
    const flaBoundingBox& GetBounds() const { return m_bounds; }
    bool HasTransformation() const { return m_hasTransformation; }
    const flaMatrix& GetTransformation() const { return m_transformation; }

protected:
    // Bare shape records of every sub-geometry, for glyphs and shapes.
    void DumpShapeRecords(flaDump& writer, unsigned fillBits, unsigned lineBits) const;

    std::vector<std::unique_ptr<flaSubGeometry>> m_subs;
    std::unique_ptr<flaRead> m_stored;
    bool m_bloated = false;
    flaBoundingBox m_bounds;
    bool m_alpha = true;
    flaMatrix m_transformation;
    bool m_hasTransformation = false;
};

// The fixed square the movie places to paint a background colour.
class flaGeometryBackground : public flaGeometry
{
public:
    explicit flaGeometryBackground(int id);
};

// The running state of one shape parse.
class flaGeometryCurrentParserVariable
{
public:
    flaGeometryCurrentParserVariable(flaGeometry* shape, float scale, flaSubGeometry* sub);
    void AddStrokeToGeometry();
    void AppendPen(int x, int y);

    unsigned m_fillBits = 0;
    unsigned m_lineBits = 0;
    flaGeometry* m_shape;
    flaSubGeometry* m_sub;
    std::unique_ptr<flaStroke> m_points;
    float m_scale;
    std::int32_t m_fill0 = 0;
    std::int32_t m_fill1 = 0;
    std::int32_t m_line = 0;
    std::int32_t m_straight = 1;
};
