#pragma once

// GUT_CommandContext: the scene in which an undoable command was made.
// Undo and redo restore it before they change anything, so the views show
// the scene the change happens in.

#include "Service/Persistence/AS_DopeSheetId.h"

class GUT_CommandContext
{
public:
    explicit GUT_CommandContext(const AS_DopeSheetId& sceneId)
        : m_sceneId(sceneId)
    {}

    const AS_DopeSheetId& GetSceneId() const { return m_sceneId; }
    // Makes the recorded scene current in the open project and tells the
    // views. Nothing happens when it is current already, when no project is
    // open, or when the project no longer holds that scene.
    void Restore() const;

private:
    AS_DopeSheetId m_sceneId;
};
