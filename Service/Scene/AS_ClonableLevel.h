#pragma once

// AS_ClonableLevel: a level over shared data (AS_CommonLevel). Clones show
// one shared data and keep their own place in time; the name lives in the
// shared data, so renaming one clone renames all. Every level kind derives
// from it.

#include "Service/Scene/AS_CommonLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"

class AS_ClonableLevel : public AS_DopeSheetLevelObj
{
public:
    // Takes a reference on shared (null: the stream supplies it) and the
    // next clone number of it.
    AS_ClonableLevel(AS_CommonLevel* shared, const AS_DopeSheetLevelType& kind);
    AS_ClonableLevel(AS_CommonLevel* shared, const DopeSheetLevelId& id, const AS_DopeSheetLevelType& kind);
    ~AS_ClonableLevel() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    AS_CommonLevel* GetCommon() const { return m_shared; }
    AS_CommonLevelId GetCommonLevelId() const override;
    UT_String GetLevelName() const override;
    void SetLevelName(const UT_String& name) override;
    // The shared name, followed by "(n)" of the clone number while other
    // clones show the same data.
    UT_String GetDecoratedLevelName() const override;
    int GetCloneNumber() const { return m_cloneNumber; }

    // No other level in the scene holds the shared data.
    virtual bool IsLastClone() const;
    // The scene took the level out (it may come back by an undo) or put it
    // back: a removed level counts as no clone of its brothers.
    void SetRemoved(bool removed);
    // The level's own data without the shared data.
    virtual void StoreWithoutCommon(CPersistentStore& store) const;
    virtual void LoadWithoutCommon(CPersistentStore& store);
    virtual bool IsCloneBrotherLevel(const AS_DopeSheetLevelObj* other) const;
    // Takes other's shared data when this level has none yet.
    virtual void SetCloneBrother(AS_ClonableLevel* other);
    virtual AS_ClonableLevel* Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData);
    virtual bool IsDuplicatable() const { return false; }
    virtual AS_ClonableLevel* Clone(const DopeSheetLevelId& id, bool withData);
    virtual bool IsClonable() const { return false; }

protected:
    void TakeShared(AS_CommonLevel* shared);

private:
    int m_cloneNumber = 0;
    AS_CommonLevel* m_shared = nullptr;
    bool m_removed = false;
};
