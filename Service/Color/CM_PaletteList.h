#pragma once

// The palettes of a scene, in lookup order, and the colour lookups that
// drawings make through them.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <vector>

class CM_Palette
{
public:
    explicit CM_Palette(UT_String const& name = UT_String());
    ~CM_Palette();
    CM_Palette(CM_Palette const&) = delete;
    CM_Palette& operator=(CM_Palette const&) = delete;

    UT_String const& GetName() const { return m_name; }
    // Takes ownership; a colour with an id already present replaces it.
    CM_BaseColorObj* Add(std::unique_ptr<CM_BaseColorObj> colour);
    // Null when the palette has no colour of that id.
    CM_BaseColorObj const* Find(CM_ColorId_t const& id) const;
    // The style the palette's colours take in a scene (the default style
    // where none is set).
    void SetStyleForScene(AS_DopeSheetId scene, CM_StyleId const& style) { m_sceneStyles[scene] = style; }
    CM_StyleId GetStyleForScene(AS_DopeSheetId scene) const;

private:
    UT_String m_name;
    std::map<CM_ColorId_t, std::unique_ptr<CM_BaseColorObj>> m_colours;
    std::map<AS_DopeSheetId, CM_StyleId> m_sceneStyles;
};

class CM_PaletteList
{
public:
    CM_PaletteList();
    ~CM_PaletteList();
    CM_PaletteList(CM_PaletteList const&) = delete;
    CM_PaletteList& operator=(CM_PaletteList const&) = delete;

    // A new empty palette at the end of the lookup order.
    CM_Palette& AddPalette(UT_String const& name = UT_String());
    std::size_t GetPaletteCount() const { return m_palettes.size(); }

    // The colour of the first palette that holds the id, with the style that
    // palette takes in the scene; no colour object when none holds it.
    CM_StylizedColor GetColor(AS_DopeSheetId const& scene, CM_ColorId_t const& id) const;
    // Null when no palette holds the colour.
    CM_Palette const* GetPaletteForColor(CM_ColorId_t const& id) const;

private:
    std::vector<std::unique_ptr<CM_Palette>> m_palettes;
};
