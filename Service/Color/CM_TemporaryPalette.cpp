/*
 * Keeps a list of the living temporary palettes, which the constructor joins and the destructor
 * leaves, and searches it for a colour id.
 */
#include "Service/Color/CM_TemporaryPalette.h"

#include "Service/Color/CM_Palette.h"

#include <algorithm>
#include <vector>

namespace {
// GUI thread only, like every palette.
std::vector<CM_TemporaryPalette const*>& LiveTemporaryPalettes()
{
    // Built on first use, so a palette made during static initialisation finds the list ready.
    static std::vector<CM_TemporaryPalette const*> live;
    return live;
}
} // namespace

CM_TemporaryPalette::CM_TemporaryPalette(UT_String const& name)
    : m_palette(std::make_unique<CM_Palette>(name, name))
{
    m_palette->SetHidden(true);
    LiveTemporaryPalettes().push_back(this);
}

CM_TemporaryPalette::~CM_TemporaryPalette()
{
    auto& live = LiveTemporaryPalettes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

CM_StylizedColor CM_TemporaryPalette::FindColor(CM_ColorId_t const& id)
{
    // The list is in creation order: of two palettes holding the id, the older one answers.
    for (CM_TemporaryPalette const* temporary : LiveTemporaryPalettes())
        if (CM_BaseColorObj const* color = temporary->m_palette->GetColor(id))
            return CM_StylizedColor(color, temporary->m_palette->GetCurrentStyleId());
    return CM_StylizedColor();
}

std::size_t CM_TemporaryPalette::LiveCount()
{
    return LiveTemporaryPalettes().size();
}
