#pragma once

// A parameter group: a level without cells that groups other levels of
// the level tree under a group type (the groups a skeleton lists, the group
// made around an effect).

#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_CommonLevel.h"

class DD_DragDataStore;

class AS_CommonParamGroupLevel : public AS_CommonLevel
{
public:
    static constexpr unsigned short kTypeId = 21;
    using AS_CommonLevel::AS_CommonLevel;

    // The common level properties only.
    void CreateLevelProperties(DD_DragDataStore* record) const;
    void DropLevelProperties(DD_DragDataStore* record);
};

class AS_ParamGroupLevel : public AS_ClonableLevel
{
public:
    static constexpr unsigned short kTypeId = 20;
    // The group type is stored from this version on; older stores read 2.
    static constexpr int kVersionGroupType = 65;

    // 0 and 1: the groups a skeleton offers; 2: the group made with an
    // effect level; -1: a group made by level kind alone.
    enum GroupType : std::int32_t { eByKind = -1, eSkinGroup = 0, eBoneGroup = 1, eEffectGroup = 2 };

    static AS_ParamGroupLevel* BuildLevel(const UT_String& name, const DopeSheetLevelId& id, const GroupType& type);

    // For loading.
    AS_ParamGroupLevel();
    AS_ParamGroupLevel(AS_CommonParamGroupLevel* shared, const DopeSheetLevelId& id, GroupType type);

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    GroupType GetGroupType() const { return m_groupType; }
    void SetGroupType(GroupType type) { m_groupType = type; }

    // The shared name, never decorated; renaming goes through the shared data.
    UT_String GetLevelName() const override;
    UT_String GetDecoratedLevelName() const override { return GetLevelName(); }
    void SetLevelName(const UT_String&) override {}
    void ClearModifiedFlag(bool) override {}
    int Range() const override { return 0; }
    int FirstFrame() const override { return 0; }
    int LastFrame() const override { return 0; }
    AS_ClonableLevel* Clone(const DopeSheetLevelId&, bool) override { return nullptr; }
    bool IsClonable() const override { return false; }

    // The level-base properties, the shared data's and the group type.
    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* record, bool whole) override;

private:
    GroupType m_groupType = eByKind;
};
