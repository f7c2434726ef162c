#include "Service/Color/CM_PaletteList.h"

CM_Palette::CM_Palette(UT_String const& name)
    : m_name(name)
{}

CM_Palette::~CM_Palette() = default;

CM_BaseColorObj* CM_Palette::Add(std::unique_ptr<CM_BaseColorObj> colour)
{
    CM_ColorId_t id = colour->GetColorId();
    auto& slot = m_colours[id];
    slot = std::move(colour);
    return slot.get();
}

CM_BaseColorObj const* CM_Palette::Find(CM_ColorId_t const& id) const
{
    auto it = m_colours.find(id);
    return it == m_colours.end() ? nullptr : it->second.get();
}

CM_StyleId CM_Palette::GetStyleForScene(AS_DopeSheetId scene) const
{
    auto it = m_sceneStyles.find(scene);
    return it == m_sceneStyles.end() ? CM_StyleId() : it->second;
}

CM_PaletteList::CM_PaletteList() = default;
CM_PaletteList::~CM_PaletteList() = default;

CM_Palette& CM_PaletteList::AddPalette(UT_String const& name)
{
    m_palettes.push_back(std::make_unique<CM_Palette>(name));
    return *m_palettes.back();
}

CM_StylizedColor CM_PaletteList::GetColor(AS_DopeSheetId const& scene, CM_ColorId_t const& id) const
{
    for (auto const& palette : m_palettes)
        if (CM_BaseColorObj const* colour = palette->Find(id))
            return CM_StylizedColor(colour, palette->GetStyleForScene(scene));
    return CM_StylizedColor();
}

CM_Palette const* CM_PaletteList::GetPaletteForColor(CM_ColorId_t const& id) const
{
    for (auto const& palette : m_palettes)
        if (palette->Find(id))
            return palette.get();
    return nullptr;
}
