/*
 * Holds one global pointer to the installed access and answers the static queries through it,
 * giving null or AS_NoDopeSheetId when there is none; the pointer is neither owned nor guarded by
 * a lock.
 */
#include "Service/Geometry/Access/GR_CurrentSceneAccess.h"

namespace {
GR_CurrentSceneAccess* g_access = nullptr;
}

GR_CurrentSceneAccess::~GR_CurrentSceneAccess() = default;

GR_CurrentSceneAccess* GR_CurrentSceneAccess::Installed()
{
    return g_access;
}

GR_CurrentSceneAccess* GR_CurrentSceneAccess::Install(GR_CurrentSceneAccess* access)
{
    GR_CurrentSceneAccess* previous = g_access;
    g_access = access;
    return previous;
}

CM_PaletteList* GR_CurrentSceneAccess::CurrentPaletteList()
{
    return g_access ? g_access->GetCurrentPaletteList() : nullptr;
}

AS_DopeSheetId GR_CurrentSceneAccess::CurrentSceneId()
{
    return g_access ? g_access->GetCurrentSceneId() : AS_NoDopeSheetId;
}
