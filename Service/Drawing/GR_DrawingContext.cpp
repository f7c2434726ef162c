/*
 * Keeps two file-level pointers, the current project and the current scene, which Install swaps
 * and the static queries read. Install returns the previous pointer, so a caller can put it back,
 * and deletes nothing. With a null pointer the queries answer false, null or 0.
 */
#include "Service/Drawing/GR_DrawingContext.h"

namespace {
GR_CurrentProjectIntrf* s_project = nullptr;
GR_CurrentSceneIntrf* s_scene = nullptr;
} // namespace

GR_CurrentProjectIntrf* GR_CurrentProjectIntrf::Install(GR_CurrentProjectIntrf* project)
{
    GR_CurrentProjectIntrf* previous = s_project;
    s_project = project;
    return previous;
}

bool GR_CurrentProjectIntrf::IsSiblingProject()
{
    return s_project && s_project->GetProjectFileExtension().compare_nocase(UT_String("SKP")) == 0;
}

GR_CurrentSceneIntrf* GR_CurrentSceneIntrf::Install(GR_CurrentSceneIntrf* scene)
{
    GR_CurrentSceneIntrf* previous = s_scene;
    s_scene = scene;
    return previous;
}

GR_CurrentSceneIntrf const* GR_CurrentSceneIntrf::Installed()
{
    return s_scene;
}

CM_PaletteList* GR_CurrentSceneIntrf::CurrentPalettes(AS_DopeSheetId& scene)
{
    // Set first, so the caller gets a defined id even without a scene.
    scene = AS_NoDopeSheetId;
    return s_scene ? s_scene->GetPalettes(scene) : nullptr;
}

std::int32_t GR_CurrentSceneIntrf::CurrentPageSubLayerId()
{
    return s_scene ? s_scene->GetCurrentPageSubLayerId() : 0;
}
