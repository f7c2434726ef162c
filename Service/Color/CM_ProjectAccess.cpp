/*
 * Holds the one installed access, without owning it, and answers the static queries through it, or
 * as for no project while none is installed.
 */
#include "Service/Color/CM_ProjectAccess.h"

#include <utility>

namespace {
CM_ProjectAccess* g_access = nullptr;
}

CM_ProjectAccess* CM_ProjectAccess::Installed()
{
    return g_access;
}

CM_ProjectAccess* CM_ProjectAccess::Install(CM_ProjectAccess* access)
{
    // Hands back the previous access so that a caller can reinstall it.
    return std::exchange(g_access, access);
}

bool CM_ProjectAccess::ProjectOpen()
{
    return g_access && g_access->HasProject();
}

AS_DopeSheetId CM_ProjectAccess::CurrentSceneId()
{
    return g_access ? g_access->GetCurrentSceneId() : AS_NoDopeSheetId;
}

UT_UndoRedoManager* CM_ProjectAccess::UndoRedoManager()
{
    return g_access ? g_access->GetUndoRedoManager() : nullptr;
}
