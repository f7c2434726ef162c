#pragma once

// AS_MediaManager: the project's media objects, the library items shown
// inside its scenes through media link levels. So far the manager holds no
// media object: it writes and reads the block of the project body that
// lists them, and answers the lookups with none.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/UT_Id.h"

class CDopeSheetObj;
class CPersistentStore;
class AS_DopeSheetLevelObj;
class QV_TemplateNode;

class AS_MediaManager
{
public:
    // The manager of the current project (CAnimationSetObj::s_pAS), or null.
    static AS_MediaManager* GetInstance();

    // The media object's private scene under that id; null when none.
    CDopeSheetObj* Find(const AS_DopeSheetId& id) const;
    const QV_TemplateNode* FindTemplateNode(const UT_Id& id) const;

    // Hands this manager to media link levels; the level kind comes later.
    void SetMediaManager(AS_DopeSheetLevelObj* level);
    void SetMediaManager(CDopeSheetObj* scene);

    // The count, then each media object as a shared object.
    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store);
    void AfterStoreCompleted() {}
};
