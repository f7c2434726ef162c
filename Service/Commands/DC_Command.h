#pragma once

// DC_Command: the base of the undoable edits of one scene. It remembers the
// project it changes, whether it announces its change to the model's
// observers, and the scene it was made in, which undo and redo make current
// again before the command runs.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/UtilitiesSrv/UT_Command.h"

class AS_CellIterator;
class AS_SPCompositionOrder;
class CAnimationSetObj;

class DC_Command : public UT_Command
{
public:
    DC_Command(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene);

    void RestoreContext() override;

    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }
    bool GetNotify() const { return m_notify; }
    const AS_DopeSheetId& GetSceneId() const { return m_context.GetSceneId(); }
    // The composition order of the command's scene; null when the project
    // no longer holds it.
    AS_SPCompositionOrder* GetCompOrder() const;
    // Rebinds a held iterator to the command's scene, whose objects undo may
    // have replaced since the command was made: only the scene and its
    // composition order change; cursor and selection stay. Commands that
    // hold iterators call it from their RestoreContext, after the base's.
    // An iterator whose scene has gone is left unbound.
    void InitCellIterator(AS_CellIterator& it) const;

protected:
    CAnimationSetObj* m_animationSet; // not owned
    bool m_notify;
    GUT_CommandContext m_context;
};
