#pragma once

// Small commands of the exposure sheet and the library on the drawings a
// selection shows: renaming one drawing, locking or unlocking every drawing
// of the selection, and putting back a media-link level's sequences.

#include "Service/Commands/DC_Command.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

// What the three share: the cells they were made on.
class DC_CellsCommand : public DC_Command
{
public:
    DC_CellsCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const AS_DopeSheetId& scene);

    void RestoreContext() override;

protected:
    AS_CellIterator m_it;
};

// Gives one drawing of a drawing level a new name within its level.
class DC_RenameDrawingCommand : public DC_CellsCommand
{
public:
    DC_RenameDrawingCommand(CAnimationSetObj* set, bool notify, AS_DopeSheetId drawingScene, DopeSheetLevelId level,
                            DopeSheetDrawingId drawing, const UT_String& name, const AS_CellIterator& it,
                            const AS_DopeSheetId& scene);

    // Null, changing nothing, when the scene, the level (also a deleted
    // one) or the drawing has gone.
    UT_Command* Execute() override;

private:
    AS_DopeSheetId m_drawingScene;
    DopeSheetLevelId m_level;
    DopeSheetDrawingId m_drawing;
    UT_String m_name;
};

// Locks or unlocks every drawing the selection shows. Its reverse gives each
// drawing the state it had before, so the user's own locks survive an undo.
class DC_LockDrawingCommand : public DC_CellsCommand
{
public:
    // A drawing's own state to set, in place of the command's one.
    using States = std::vector<std::pair<AS_DrawingKey, bool>>;

    DC_LockDrawingCommand(CAnimationSetObj* set, bool notify, bool lock, AS_CellIterator it,
                          const AS_DopeSheetId& scene, States states = {});

    UT_Command* Execute() override;

    bool GetLock() const { return m_lock; }

private:
    bool m_lock;
    States m_states;
};

// A snapshot of the sequences of the media-link level current in the
// iterator when it is made. A caller that changes the sequences directly
// makes one first and records it as the undo step afterwards; running it
// puts the snapshot back. Off a media-link level it changes nothing, and
// still gives a reverse.
class DC_MediaCommand : public DC_CellsCommand
{
public:
    DC_MediaCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;

    const std::vector<AS_MediaSequence>& GetSequences() const { return m_sequences; }

private:
    std::vector<AS_MediaSequence> m_sequences;
};
