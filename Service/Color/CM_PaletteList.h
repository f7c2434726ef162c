#pragma once

// CM_PaletteList: the project's palettes in order, the style each scene uses
// for each palette, and the colour lookups that drawings make through them.
// So far the least the drawing model asks; the list's special colours,
// visibility, scene notifications and stored form come with the palette
// list proper.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_StyleId.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <vector>

class CM_Palette;

class CM_PaletteList
{
public:
    CM_PaletteList();
    ~CM_PaletteList();
    CM_PaletteList(CM_PaletteList const&) = delete;
    CM_PaletteList& operator=(CM_PaletteList const&) = delete;

    // Takes ownership; false, and nothing done, when a palette with the same
    // id is in the list (the caller keeps it then).
    bool Insert(CM_Palette* palette, int index);
    // A new palette of one style, appended.
    CM_Palette* CreateNewPalette(UT_String const& name, UT_String const& styleName);
    std::size_t GetPaletteCount() const { return m_palettes.size(); }
    CM_Palette* GetPalette(unsigned index) const;
    // Null when no palette has the id.
    CM_Palette* GetPalette(CM_ColorId_t const& id) const;
    // The first palette, in order, that holds the colour; null when none.
    CM_Palette* GetPaletteForColor(CM_ColorId_t const& id) const;

    // The style a scene uses for a palette; the palette's current style
    // where none was set.
    void SetPaletteStyleFor(AS_DopeSheetId const& scene, CM_ColorId_t const& palette, CM_StyleId const& style);
    CM_StyleId GetPaletteStyleFor(AS_DopeSheetId const& scene, CM_ColorId_t const& palette) const;

    // The colour of the first palette that holds the id, with the style that
    // palette takes in the scene; no colour object when none holds it.
    CM_StylizedColor GetColor(AS_DopeSheetId const& scene, CM_ColorId_t const& id) const;

private:
    std::vector<std::unique_ptr<CM_Palette>> m_palettes;
    std::map<AS_DopeSheetId, std::map<CM_ColorId_t, CM_StyleId>> m_sceneStyles;
};
