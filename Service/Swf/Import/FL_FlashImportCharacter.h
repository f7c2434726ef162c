#pragma once

// SWF characters made into the program's drawings: a shape becomes a
// vector drawing of one layer per sub-geometry and one stroke per SWF
// stroke, coloured through the import palette and mapped by the import's
// drawing matrix. The character type says which characters the drawing
// levels take (those placed on the main timeline); the geometry map keeps
// the drawing each character became, so it is made once.

#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <map>
#include <unordered_map>
#include <vector>

class FL_FlashImportPalette;
class GR_Layer;
class GR_VectorDrawingObj;
class VS_Matrix;
class flaCharacter;
class flaCharacterBase;
class flaGeometry;
class flaMovie;
class flaSubGeometry;

namespace FL_FlashImportCharacter {

// A new drawing owned by the caller.
GR_VectorDrawingObj* CreateDrawing(const flaGeometry& shape, FL_FlashImportPalette& palette, const VS_Matrix& matrix);

// CreateDrawing in three steps, so that the middle one may run on another
// thread: what numbers colours and counts changes (the palette, the layers)
// comes first, on the import's thread; the strokes and their topology touch
// nothing but the drawing and the bloated shape; an incoherent drawing is
// settled over the project's colours on the import's thread again.
struct PreparedStroke
{
    unsigned layer = 0;
    bool straight = false;
    // Its points in Prepared::points.
    std::size_t from = 0, count = 0;
    UT_SharedPtr<GR_Color> first, second;
    GR_LineStyle line;
};
struct Prepared
{
    std::vector<GR_Layer*> layers; // one for each sub-geometry
    std::vector<PreparedStroke> strokes;
    std::vector<GR_Point2d> points;
};
// Needs the shape bloated only while it runs.
GR_VectorDrawingObj* BeginDrawing(const flaGeometry& shape, FL_FlashImportPalette& palette, const VS_Matrix& matrix,
                                  Prepared& out);
// False when the drawing's sides disagree and it needs SettleDrawing.
bool FillDrawing(GR_VectorDrawingObj* drawing, const Prepared& prepared);
void SettleDrawing(GR_VectorDrawingObj* drawing, FL_FlashImportPalette& palette);
void BuildLayer(GR_VectorDrawingObj* drawing, const flaSubGeometry& sub, FL_FlashImportPalette& palette,
                const VS_Matrix& matrix);

} // namespace FL_FlashImportCharacter

class FL_DrawingCharacterType
{
public:
    FL_DrawingCharacterType(FL_FlashImportPalette& palette, const VS_Matrix& matrix);
    virtual ~FL_DrawingCharacterType() = default;

    GR_VectorDrawingObj* CreateDrawing(const flaGeometry& shape) const;
    GR_VectorDrawingObj* BeginDrawing(const flaGeometry& shape, FL_FlashImportCharacter::Prepared& out) const;
    FL_FlashImportPalette& GetPalette() const { return m_palette; }
    const VS_Matrix& GetMatrix() const { return m_matrix; }

private:
    FL_FlashImportPalette& m_palette;
    const VS_Matrix& m_matrix;
};

class FL_GeometryToDrawing
{
public:
    static constexpr DopeSheetDrawingId kNone = AS_NoDrawingId;

    // Told which characters the movie holds, Find answers an id that only
    // one of them has from the drawings alone, a table a quarter the size.
    void NoteCharacters(const flaMovie& movie);
    // Any character may be asked for, with its id (so that it is not
    // visited); only those added are found.
    DopeSheetDrawingId Find(const flaCharacter* character, int id) const;
    // Asks for the record of the id ahead of Find: a frame's objects name
    // characters all over the table.
    void Prefetch(int id) const
    {
        if (id >= 0 && std::size_t(id) < m_drawings.size())
            __builtin_prefetch(m_alone.empty() ? static_cast<const void*>(&m_table[std::size_t(id)])
                                               : static_cast<const void*>(&m_drawings[std::size_t(id)]));
    }
    // The first record of a character stays.
    void Add(const flaCharacterBase* character, DopeSheetDrawingId id);

private:
    // Asked once for every object of every frame: a table by the
    // character's 16-bit id (with the character, as ids may repeat), a map
    // for the others; beside it the drawings alone, and which ids only one
    // character of the movie has.
    std::vector<std::pair<const flaCharacter*, DopeSheetDrawingId>> m_table;
    std::vector<DopeSheetDrawingId> m_drawings;
    std::vector<bool> m_alone;
    std::unordered_map<const flaCharacter*, DopeSheetDrawingId> m_map;
};
