#pragma once

// CM_ProjectAccess: what the colour model asks of the open project, which
// the scene model owns above it: whether one is open, its current scene,
// its undo history, and joining and leaving its scene notifications. The
// scene model installs it; without it there is no project.

#include "Service/Persistence/AS_DopeSheetId.h"

class AS_DopeSheetObserverInterface;
class UT_UndoRedoManager;

class CM_ProjectAccess
{
public:
    virtual ~CM_ProjectAccess() = default;

    virtual bool HasProject() = 0;
    // AS_NoDopeSheetId without a project or a current scene.
    virtual AS_DopeSheetId GetCurrentSceneId() = 0;
    // Null without a project.
    virtual UT_UndoRedoManager* GetUndoRedoManager() = 0;
    // Attaches the observer to the open project's scene notifications and
    // answers a token for the notifications joined; null without a project.
    virtual void const* JoinSceneNotifications(AS_DopeSheetObserverInterface* observer) = 0;
    // Detaches the observer from the notifications of the token, when those
    // still exist.
    virtual void LeaveSceneNotifications(void const* token, AS_DopeSheetObserverInterface* observer) = 0;

    // The installed access (not owned), or null.
    static CM_ProjectAccess* Installed();
    // Returns the one installed before.
    static CM_ProjectAccess* Install(CM_ProjectAccess* access);

    // The installed access's answers, or those of no project.
    static bool ProjectOpen();
    static AS_DopeSheetId CurrentSceneId();
    static UT_UndoRedoManager* UndoRedoManager();
};
