#pragma once

// RM_CoreResource: the one place that knows where the program's run-time
// files live: the resource folder that ships beside the program, its fixed
// sub-folders and the look-up of a named resource.

#include "Service/UtilitiesSrv/UT_String.h"

class RM_CoreResource
{
public:
    // The resource folder, without a trailing "/".
    static UT_String RM_GetResourceFolderPath();
    // The resource folder followed by "/Templates/", respectively "/Styles/".
    static UT_String RM_TemplatePath();
    static UT_String RM_StyleSheetPath();
    // Whether the path lies in the folder that holds the resource folder
    // (the program's own installation).
    static bool RM_IsInResources(const UT_String& path);
    // The absolute path of a named resource ("actions.xml",
    // "cursors/macos/select.png"), looked for in the resource folder and then
    // in the language folders; empty when not found, with the debug line
    // "resource not found (<name>)" when `report` is set.
    static UT_String RM_GetResourcePath(const UT_String& name, bool report);
};
