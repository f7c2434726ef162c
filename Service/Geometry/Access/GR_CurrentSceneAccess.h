#pragma once

// GR_CurrentSceneAccess: the current scene of the open project and its
// palette list, which page elements attach to the graphics contexts they
// draw their generated drawings with. The scene model above installs it;
// without it there is no palette list and no scene.

#include "Service/Persistence/AS_DopeSheetId.h"

class CM_PaletteList;

class GR_CurrentSceneAccess
{
public:
    virtual ~GR_CurrentSceneAccess();

    // Null without a current scene.
    virtual CM_PaletteList* GetCurrentPaletteList() = 0;
    virtual AS_DopeSheetId GetCurrentSceneId() = 0;

    // The installed access (not owned), or null.
    static GR_CurrentSceneAccess* Installed();
    // Returns the one installed before.
    static GR_CurrentSceneAccess* Install(GR_CurrentSceneAccess* access);

    // The installed access's answers, or none.
    static CM_PaletteList* CurrentPaletteList();
    static AS_DopeSheetId CurrentSceneId();
};
