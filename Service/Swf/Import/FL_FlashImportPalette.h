#pragma once

// The colours of a SWF import. Every style of every shape made into a
// drawing becomes a palette colour: the one the program's palette tag names
// (looked up by its id, made again only when the project lacks it), or,
// without the tag, one new colour per distinct style in a palette named
// after the import. FinalizeImport drops palettes left empty and reports
// what was made, for the import's undo.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Swf/Model/FL_Color.h"
#include "Service/Swf/Model/FL_Palette.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <vector>

class CM_BaseColorObj;
class CM_Palette;
class CM_PaletteList;
class GR_Matrix2x3;
class VS_Matrix;
class flaGeometry;
class flaMovie;

class FL_FlashImportPalette
{
public:
    struct PaletteStatus
    {
        CM_Palette* m_palette = nullptr;
        bool m_existed = false;
    };

    FL_FlashImportPalette(const flaMovie& movie, CM_PaletteList& list, const UT_String& name,
                          const AS_DopeSheetId& scene);
    ~FL_FlashImportPalette();
    FL_FlashImportPalette(const FL_FlashImportPalette&) = delete;
    FL_FlashImportPalette& operator=(const FL_FlashImportPalette&) = delete;

    // Every style of the shape becomes a palette colour (line styles of a
    // sub-geometry before its fills).
    void ImportShape(const flaGeometry& shape);
    // The drawing's reference to a registered style, its gradient placed in
    // the drawing's units; null for a null or colourless style.
    UT_SharedPtr<GR_Color> ConvertColor(const flaColor* style, const VS_Matrix& matrix);
    void ClearTemporaryMap() { m_shapeColours.clear(); }
    void FinalizeImport(std::vector<CM_ColorId_t>& newPalettes, std::vector<CM_ColorId_t>& addedColours);

    CM_PaletteList& GetPaletteList() const { return *m_list; }
    const AS_DopeSheetId& GetScene() const { return m_scene; }

    // The placement of a degenerate gradient made invertible, origin kept.
    static void MakeInvertible(GR_Matrix2x3& m);

private:
    void AddOne(const flaColor* style);
    PaletteStatus GetPalette(const flaPalette::Colour* record);
    UT_String GetNextName();
    const flaPalette::Colour* Record(const flaColor* style) const;

    std::map<flaColor, CM_BaseColorObj*, flaColor::LessIgnoreMatrix> m_merged;
    std::map<const flaColor*, UT_SharedPtr<GR_Color>> m_shapeColours;
    CM_PaletteList* m_list;
    AS_DopeSheetId m_scene;
    std::map<const void*, PaletteStatus> m_palettes;
    std::vector<CM_ColorId_t> m_added;
    const flaMovie* m_movie;
    UT_String m_name;
    int m_counter = 0;
};
