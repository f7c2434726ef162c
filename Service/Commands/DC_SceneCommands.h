#pragma once

// Undoable edits of the project's scene list: adding (also the undo of a
// deletion), deleting, moving, renaming and recolouring, and showing or
// hiding a scene. They act on the project as a whole, so undo makes no
// scene current first, and each always announces its change.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/UT_StreamCommand.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_String.h"

class AS_DopeSheetObserverInterface;
class CAnimationSetObj;
class CDopeSheetObj;

// Puts a copy of a scene, taken when the command is made, into the scene
// order at a position; a scene deleted under the same id comes back.
class DC_AddSceneCommand : public UT_StreamCommand
{
public:
    DC_AddSceneCommand(CAnimationSetObj* set, unsigned int position, CDopeSheetObj* scene,
                       AS_DopeSheetObserverInterface* origin);

    // Null when the copy cannot be read back.
    UT_Command* Execute() override;

private:
    CAnimationSetObj* m_animationSet; // not owned
    unsigned int m_position;
    AS_DopeSheetObserverInterface* m_origin; // not owned; not told of its own change
};

// Takes a scene out of the scene order; a current scene hands over to the
// next one (the previous one when it was the last).
class DC_DeleteSceneCommand : public UT_StreamCommand
{
public:
    DC_DeleteSceneCommand(CAnimationSetObj* set, const AS_DopeSheetId& scene, bool deleteFiles,
                          AS_DopeSheetObserverInterface* origin);

    // Null, changing nothing, when the project has no such scene.
    UT_Command* Execute() override;

private:
    CAnimationSetObj* m_animationSet;
    AS_DopeSheetId m_scene;
    bool m_deleteFiles;
    AS_DopeSheetObserverInterface* m_origin;
};

// Moves the scene at from in front of the scene at to (to = count: the end).
class DC_ReorderScene : public UT_Command
{
public:
    DC_ReorderScene(CAnimationSetObj* set, unsigned int from, unsigned int to, AS_DopeSheetObserverInterface* origin);

    UT_Command* Execute() override;
    int GetSize() override { return 500; }

private:
    CAnimationSetObj* m_animationSet;
    unsigned int m_from;
    unsigned int m_to;
    AS_DopeSheetObserverInterface* m_origin;
};

// A scene's name and background colour (0x00BBGGRR; the scene's alpha
// becomes opaque).
class DC_ChangeSceneProperties : public UT_Command
{
public:
    DC_ChangeSceneProperties(CAnimationSetObj* set, const AS_DopeSheetId& scene, const UT_String& name,
                             const unsigned long& colour);

    UT_Command* Execute() override;
    int GetSize() override { return 500; }

private:
    CAnimationSetObj* m_animationSet;
    AS_DopeSheetId m_scene;
    UT_String m_name;
    unsigned long m_colour;
};

// Shows a hidden scene in the storyline, or hides a shown one.
class DC_ToggleSceneVisibility : public UT_Command
{
public:
    DC_ToggleSceneVisibility(CAnimationSetObj* set, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    int GetSize() override { return 20; }

private:
    CAnimationSetObj* m_animationSet;
    AS_DopeSheetId m_scene;
};
