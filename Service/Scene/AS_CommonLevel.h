#pragma once

// AS_CommonLevel: what the clones of a level share: the level name, the
// common id (the id of the level it was made for) and the clone counter,
// plus the content of the kind. Reference counted: every level holding it
// counts once. Only its subclasses are stored.

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

class AS_CommonLevel : public CPersistentObjBase, public UT_ShareBase
{
public:
    AS_CommonLevel() = default;
    AS_CommonLevel(const UT_String& name, const AS_CommonLevelId& id);
    ~AS_CommonLevel() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    virtual void SetLevelName(const UT_String& name) { m_name = name; }
    virtual const UT_String& GetLevelName() const { return m_name; }
    virtual void ClearModifiedFlag(bool) {}

    AS_CommonLevelId GetId() const { return m_id; }
    void SetId(const AS_CommonLevelId& id) { m_id = id; }
    // Hands out the next clone number (the first is 0).
    int NextCloneNumber() { return ++m_cloneCounter; }
    int GetCloneCounter() const { return m_cloneCounter; }
    // Levels that hold the data and are in the scene: a removed level keeps
    // its reference while an undo may bring it back, but shows nothing.
    int GetShownCount() const { return GetRefCount() - m_removedHolders; }
    void NoteHolderRemoved(bool removed) { m_removedHolders += removed ? 1 : -1; }

    // The body in a level-properties record; reading it changes nothing.
    void StoreLevelProperties(CPersistentStore& store) const;
    void LoadLevelProperties(CPersistentStore& store);

private:
    UT_String m_name;
    int m_cloneCounter = -1;
    int m_removedHolders = 0;
    AS_CommonLevelId m_id = AS_NoLevelId;
};
