#pragma once

// CM_TemporaryPalette: a hidden palette that belongs to no palette list but
// to whatever made it (a drawing generated only to be drawn, such as a
// bitmap turned into a textured rectangle), and goes with its owner. While
// it lives, every palette list answers its colours after the list's own
// palettes, so the renderers find them through the graphics context as
// usual; no list grows, and nothing of it is ever stored.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_StylizedColor.h"

#include <cstddef>
#include <memory>

class CM_Palette;
class UT_String;

class CM_TemporaryPalette
{
public:
    // A hidden palette of one style, both named name.
    explicit CM_TemporaryPalette(UT_String const& name);
    CM_TemporaryPalette(CM_TemporaryPalette const&) = delete;
    CM_TemporaryPalette& operator=(CM_TemporaryPalette const&) = delete;
    // Deletes the palette and its colours.
    ~CM_TemporaryPalette();

    CM_Palette& GetPalette() const { return *m_palette; }

    // The colour of the id in the first live temporary palette that holds
    // it, in that palette's current style; no colour object when none does.
    static CM_StylizedColor FindColor(CM_ColorId_t const& id);
    // How many temporary palettes live.
    static std::size_t LiveCount();

private:
    std::unique_ptr<CM_Palette> m_palette;
};
