#pragma once

// GUT_CommandContext: the scene in which an undoable command was made.
// Undo and redo restore it before they change anything, so the views show
// the scene the change happens in. Declared beside the scene id, since
// commands of every library hold one; the scene model installs how a scene
// is made current (until then Restore does nothing).

#include "Service/Persistence/AS_DopeSheetId.h"

class GUT_CommandContext
{
public:
    using Restorer = void (*)(const AS_DopeSheetId& sceneId);

    explicit GUT_CommandContext(const AS_DopeSheetId& sceneId)
        : m_sceneId(sceneId)
    {}

    const AS_DopeSheetId& GetSceneId() const { return m_sceneId; }
    // Makes the recorded scene current in the open project and tells the
    // views. Nothing happens when it is current already, when no project is
    // open, or when the project no longer holds that scene.
    void Restore() const;

    // Returns the restorer installed before.
    static Restorer SetRestorer(Restorer restorer);

private:
    AS_DopeSheetId m_sceneId;
};
