#pragma once

// SWF characters made into the program's drawings: a shape becomes a
// vector drawing of one layer per sub-geometry and one stroke per SWF
// stroke, coloured through the import palette and mapped by the import's
// drawing matrix. The character type says which characters the drawing
// levels take (those placed on the main timeline); the geometry map keeps
// the drawing each character became, so it is made once.

#include "Service/Scene/AS_DopeSheetDrawingObj.h"

#include <map>
#include <unordered_map>
#include <vector>

class FL_FlashImportPalette;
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
void BuildLayer(GR_VectorDrawingObj* drawing, const flaSubGeometry& sub, FL_FlashImportPalette& palette,
                const VS_Matrix& matrix);

} // namespace FL_FlashImportCharacter

class FL_DrawingCharacterType
{
public:
    FL_DrawingCharacterType(FL_FlashImportPalette& palette, const VS_Matrix& matrix);
    virtual ~FL_DrawingCharacterType() = default;

    GR_VectorDrawingObj* CreateDrawing(const flaGeometry& shape) const;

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
