#pragma once

// RM_GuiResource: icons assembled from the state pictures of one base
// resource name. A state picture's name is the base name with a suffix put
// before its last "." ("tool.png" with "_hover" is "tool_hover.png"). A
// missing picture leaves its mode and state empty; only a missing normal
// picture is reported, through the resource look-up's debug line. Nothing
// is cached: every call reads the pictures again.

#include "Service/UtilitiesSrv/UT_String.h"

class QIcon;

class RM_GuiResource
{
public:
    // Normal: the base picture; Active (under the mouse): "_hover";
    // Disabled: "_disabled"; the same for both states.
    static QIcon RM_LoadIconSet(const UT_String& name);
    // A toggle icon from one base name: On shows the base picture, Off
    // "_off"; Active "_hover_on"/"_hover_off"; Disabled
    // "_disabled_on"/"_disabled_off".
    static QIcon RM_LoadToggleIconSet(const UT_String& name);
    // A toggle icon from two base names: the unchecked picture first, the
    // checked one second, each with its "_hover" and "_disabled" pictures.
    static QIcon RM_LoadToggleIconSet(const UT_String& offName, const UT_String& onName);
};
