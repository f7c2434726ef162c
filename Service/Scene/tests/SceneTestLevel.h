#pragma once

// A stored level kind of the tests alone, so that scene records can be
// written with levels before every level kind exists.

#include "Service/Scene/AS_DopeSheetLevelObj.h"

class SceneTestLevel : public AS_DopeSheetLevelObj
{
public:
    static constexpr unsigned short kTypeId = 9901;

    SceneTestLevel()
        : AS_DopeSheetLevelObj(eVectorDrawingLevel)
    {}
    SceneTestLevel(DopeSheetLevelId id, AS_DopeSheetLevelType kind, const char* name = "")
        : AS_DopeSheetLevelObj(id, kind)
    {
        SetLevelName(UT_String(name));
    }

    void DeleteAllFiles() override { ++filesDeleted; }
    int filesDeleted = 0;
};

#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"

// A clonable level of the tests over vector drawing shared data.
class SceneTestClone : public AS_ClonableLevel
{
public:
    static constexpr unsigned short kTypeId = 9902;

    SceneTestClone()
        : AS_ClonableLevel(nullptr, eVectorDrawingLevel)
    {}
    SceneTestClone(AS_CommonLevel* shared, DopeSheetLevelId id)
        : AS_ClonableLevel(shared, id, eVectorDrawingLevel)
    {}
    static SceneTestClone* Build(const char* name, DopeSheetLevelId id)
    {
        return new SceneTestClone(new AS_CommonVectorDrawingLevel(UT_String(name), id), id);
    }
    AS_ClonableLevel* Clone(const DopeSheetLevelId& id, bool) override
    {
        auto* clone = new SceneTestClone(GetCommon(), id);
        CloneCore(clone);
        return clone;
    }
    bool IsClonable() const override { return true; }
    AS_ClonableLevel* Duplicate(const UT_String& name, DopeSheetLevelId id, bool) override
    {
        auto* copy = new SceneTestClone(new AS_CommonVectorDrawingLevel(name, id), id);
        CloneCore(copy);
        return copy;
    }
    bool IsDuplicatable() const override { return true; }
};

#include "Service/DragDrop/DD_DragData.h"

// The head of a level-properties record, as the drop logic reads it before
// handing the record to the level.
struct LevelRecordHead
{
    DopeSheetLevelId id = AS_NoLevelId;
    UT_String name;
    AS_CommonLevelId common = AS_NoLevelId;
};

inline LevelRecordHead ReadLevelHead(DD_DragDataStore& record)
{
    record.Rewind();
    LevelRecordHead head;
    record.GetStore() >> head.id >> head.name >> head.common;
    return head;
}

// The record with its head read, ready for DropProperties.
inline DD_DragDataStore* PastHead(DD_DragDataStore& record)
{
    ReadLevelHead(record);
    return &record;
}
