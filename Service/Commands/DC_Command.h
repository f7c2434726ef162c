#pragma once

// DC_Command: the base of the undoable edits of one scene. It remembers the
// project it changes, whether it announces its change to the model's
// observers, and the scene it was made in, which undo and redo make current
// again before the command runs.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/UtilitiesSrv/UT_Command.h"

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

protected:
    CAnimationSetObj* m_animationSet; // not owned
    bool m_notify;
    GUT_CommandContext m_context;
};
