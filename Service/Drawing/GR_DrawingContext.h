#pragma once

// What the drawing model reads of the open project and scene, which live in
// the scene model above it. The scene model installs both; without them
// there is no sibling project, no scene palettes and no page sub-layer.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>

class CM_PaletteList;

// The current project's file.
class GR_CurrentProjectIntrf
{
public:
    virtual ~GR_CurrentProjectIntrf() = default;
    // The extension of the project's file, without the dot; empty without one.
    virtual UT_String GetProjectFileExtension() const = 0;

    static GR_CurrentProjectIntrf* Install(GR_CurrentProjectIntrf* project);
    // Whether the current project is one of the sibling product ("SKP", any case).
    static bool IsSiblingProject();
};

// The current scene of the cell iterator.
class GR_CurrentSceneIntrf
{
public:
    virtual ~GR_CurrentSceneIntrf() = default;
    // The scene's palette list (null for none) and the scene's id.
    virtual CM_PaletteList* GetPalettes(AS_DopeSheetId& scene) const = 0;
    // The current sub-layer of the current page element; 0 without one.
    virtual std::int32_t GetCurrentPageSubLayerId() const = 0;

    static GR_CurrentSceneIntrf* Install(GR_CurrentSceneIntrf* scene);
    static GR_CurrentSceneIntrf const* Installed();
    static CM_PaletteList* CurrentPalettes(AS_DopeSheetId& scene);
    static std::int32_t CurrentPageSubLayerId();
};
