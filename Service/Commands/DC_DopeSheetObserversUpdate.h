#pragma once

// DC_DopeSheetObserversUpdate: a command that changes nothing and only
// tells the scene's observers something, so that a group of commands can
// end with one announcement that undo and redo repeat.

#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/UtilitiesSrv/UT_Command.h"

class AS_DopeSheetObserverInterface;
class CAnimationSetObj;

class DC_DopeSheetObserversUpdate : public UT_Command
{
public:
    DC_DopeSheetObserversUpdate(CAnimationSetObj* set, AS_DopeSheetObserverInterface* origin,
                                AS_DopeSheetUpdateData::enNotifKind kind)
        : m_animationSet(set)
        , m_origin(origin)
        , m_kind(kind)
    {}

    UT_Command* Execute() override = 0;

protected:
    CAnimationSetObj* m_animationSet;        // not owned
    AS_DopeSheetObserverInterface* m_origin; // not owned; not told
    AS_DopeSheetUpdateData::enNotifKind m_kind;
};
