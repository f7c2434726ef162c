/*
 * Stores a parameter group level and carries its properties through drag data, each time as the
 * base class's data followed by the group type. In drag records the shared part's properties lie
 * between the two. The records have no field names, so the reading methods must keep the exact
 * order of the writing ones.
 */
#include "Service/Scene/AS_ParamGroupLevel.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(AS_CommonParamGroupLevel, "AS_CommonParamGroupLevel", AS_CommonParamGroupLevel::kTypeId)
CVN_REGISTER_STORED_CLASS(AS_ParamGroupLevel, "AS_ParamGroupLevel", AS_ParamGroupLevel::kTypeId)

void AS_CommonParamGroupLevel::CreateLevelProperties(DD_DragDataStore* record) const
{
    if (record)
        StoreLevelProperties(record->GetStore());
}

void AS_CommonParamGroupLevel::DropLevelProperties(DD_DragDataStore* record)
{
    if (record)
        LoadLevelProperties(record->GetStore());
}

AS_ParamGroupLevel* AS_ParamGroupLevel::BuildLevel(const UT_String& name, const DopeSheetLevelId& id,
                                                   const GroupType& type)
{
    return new AS_ParamGroupLevel(new AS_CommonParamGroupLevel(name, id), id, type);
}

AS_ParamGroupLevel::AS_ParamGroupLevel()
    : AS_ClonableLevel(nullptr, eParameterGroupLevel)
{}

AS_ParamGroupLevel::AS_ParamGroupLevel(AS_CommonParamGroupLevel* shared, const DopeSheetLevelId& id, GroupType type)
    : AS_ClonableLevel(shared, id, eParameterGroupLevel)
    , m_groupType(type)
{}

UT_String AS_ParamGroupLevel::GetLevelName() const
{
    // The name lives in the shared part; a level made for loading has none yet and gives an empty
    // name.
    return GetCommon() ? GetCommon()->GetLevelName() : UT_String();
}

void AS_ParamGroupLevel::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    // Written as a fixed 32-bit number, so the stored size does not depend on the enum's
    // underlying type.
    store << static_cast<std::int32_t>(m_groupType);
}

void AS_ParamGroupLevel::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    // Stores before kVersionGroupType hold no type, and their groups become effect groups.
    std::int32_t type = eEffectGroup;
    if (store.GetFileVersion() >= kVersionGroupType)
        store >> type;
    m_groupType = GroupType(type);
}

DD_DragDataStore* AS_ParamGroupLevel::CreateLevelProperties()
{
    auto* record = new DD_DragDataStore;
    CreateDragProperties(record);
    // The shared properties are left out when there is no such shared part, so the level that
    // takes the drop has to match in this, or the type would be read from the wrong place.
    if (auto* shared = dynamic_cast<AS_CommonParamGroupLevel*>(GetCommon()))
        shared->CreateLevelProperties(record);
    record->GetStore() << static_cast<std::int32_t>(m_groupType);
    return record;
}

void AS_ParamGroupLevel::DropProperties(DD_DragDataStore* record, bool whole)
{
    AS_DopeSheetLevelObj::DropProperties(record, whole);
    if (auto* shared = dynamic_cast<AS_CommonParamGroupLevel*>(GetCommon()))
        shared->DropLevelProperties(record);
    std::int32_t type = eEffectGroup;
    // The version asked is that of the record's own store, as in Load. The record must not be null
    // here, though the shared part's method accepts null.
    if (record->GetStore().GetFileVersion() >= kVersionGroupType)
        record->GetStore() >> type;
    m_groupType = GroupType(type);
}
