#include "Service/Color/CM_PaletteList.h"

#include "Service/Color/CM_Palette.h"

#include <algorithm>

CM_PaletteList::CM_PaletteList() = default;
CM_PaletteList::~CM_PaletteList() = default;

bool CM_PaletteList::Insert(CM_Palette* palette, int index)
{
    if (GetPalette(CM_ColorId_t(palette->GetId())))
        return false;
    const std::size_t at = std::clamp<std::size_t>(index < 0 ? 0 : std::size_t(index), 0, m_palettes.size());
    m_palettes.insert(m_palettes.begin() + std::ptrdiff_t(at), std::unique_ptr<CM_Palette>(palette));
    return true;
}

CM_Palette* CM_PaletteList::CreateNewPalette(UT_String const& name, UT_String const& styleName)
{
    m_palettes.push_back(std::make_unique<CM_Palette>(name, styleName));
    return m_palettes.back().get();
}

CM_Palette* CM_PaletteList::GetPalette(unsigned index) const
{
    return index < m_palettes.size() ? m_palettes[index].get() : nullptr;
}

CM_Palette* CM_PaletteList::GetPalette(CM_ColorId_t const& id) const
{
    for (auto const& palette : m_palettes)
        if (palette->GetId() == id)
            return palette.get();
    return nullptr;
}

CM_Palette* CM_PaletteList::GetPaletteForColor(CM_ColorId_t const& id) const
{
    for (auto const& palette : m_palettes)
        if (palette->GetColor(id))
            return palette.get();
    return nullptr;
}

void CM_PaletteList::SetPaletteStyleFor(AS_DopeSheetId const& scene, CM_ColorId_t const& palette,
                                        CM_StyleId const& style)
{
    m_sceneStyles[scene].insert_or_assign(palette, style);
}

CM_StyleId CM_PaletteList::GetPaletteStyleFor(AS_DopeSheetId const& scene, CM_ColorId_t const& palette) const
{
    auto forScene = m_sceneStyles.find(scene);
    if (forScene != m_sceneStyles.end()) {
        auto entry = forScene->second.find(palette);
        if (entry != forScene->second.end())
            return entry->second;
    }
    CM_Palette const* found = GetPalette(palette);
    return found ? found->GetCurrentStyleId() : CM_StyleId::FromValue(0);
}

CM_StylizedColor CM_PaletteList::GetColor(AS_DopeSheetId const& scene, CM_ColorId_t const& id) const
{
    for (auto const& palette : m_palettes)
        if (CM_BaseColorObj const* color = palette->GetColor(id))
            return CM_StylizedColor(color, GetPaletteStyleFor(scene, CM_ColorId_t(palette->GetId())));
    return CM_StylizedColor();
}
