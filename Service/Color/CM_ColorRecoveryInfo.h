#pragma once

// CM_ColorRecoveryInfo: one entry of the recovery table a vector drawing
// stores beside its strokes: a full copy of a colour it uses, the name and
// hidden flag of the palette that held it, the style the drawing used and
// that style's name. Colour recovery re-creates from it a colour that the
// project lacks. The record never owns its colour: records made for storing
// point at palette colours, loaded ones at fresh copies that whoever holds
// the table deletes or hands on.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_StyleId.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>

class CM_BaseColorObj;
class CM_Palette;
class CPersistentStore;

class CM_ColorRecoveryInfo
{
public:
    // No colour, a new style id, empty names, not hidden.
    CM_ColorRecoveryInfo() = default;
    CM_ColorRecoveryInfo(UT_String const& paletteName, bool hidden, CM_BaseColorObj* color, CM_StyleId const& style,
                         UT_String const& styleName);
    // Names and flag from the palette; empty and false without one.
    CM_ColorRecoveryInfo(CM_Palette const* palette, CM_BaseColorObj* color, CM_StyleId const& style);

    CM_BaseColorObj* m_color = nullptr;
    CM_StyleId m_style;
    UT_String m_paletteName;
    bool m_hidden = false;
    UT_String m_styleName;
};

using CM_ColorRecoveryTable = std::map<CM_ColorId_t, CM_ColorRecoveryInfo>;

// Palette name; the hidden flag (from version 58, but not in version 58
// files of the sibling product); the colour as a typed object; the style
// (from 55; before, the colour's own style); the style name (from 56).
// The record must have a colour to be written.
CPersistentStore& operator<<(CPersistentStore& store, CM_ColorRecoveryInfo const& info);
// A stored object that is not a colour gives a record without one.
CPersistentStore& operator>>(CPersistentStore& store, CM_ColorRecoveryInfo& info);
