#include "Service/Scene/CDopeSheetObj.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"

CVN_REGISTER_STORED_CLASS(CDopeSheetObj, "DopeSheet", CDopeSheetObj::kTypeId)

CDopeSheetObj::CDopeSheetObj() = default;

CDopeSheetObj::CDopeSheetObj(AS_DopeSheetId id)
    : m_id(id)
{}

CDopeSheetObj::~CDopeSheetObj() = default;

bool CDopeSheetObj::AddLevel(AS_DopeSheetLevelObj* level, bool)
{
    if (level)
        m_levels[level->GetLevelId()].reset(level);
    return true;
}

AS_DopeSheetLevelObj* CDopeSheetObj::GetLevelPtr(DopeSheetLevelId id) const
{
    const auto it = m_levels.find(id);
    return it == m_levels.end() ? nullptr : it->second.get();
}

bool CDopeSheetObj::IsLevelIdExist(DopeSheetLevelId id) const
{
    return m_levels.count(id) != 0;
}

bool CDopeSheetObj::CheckLevelName(const UT_String& name) const
{
    for (const auto& [id, level] : m_levels)
        if (UT_CompareNoCase(level->GetLevelName(), name) == 0)
            return true;
    return false;
}

void CDopeSheetObj::Load(CPersistentStore& store)
{
    store >> m_id >> m_name;
}

void CDopeSheetObj::Store(CPersistentStore& store) const
{
    store << m_id << m_name;
}
