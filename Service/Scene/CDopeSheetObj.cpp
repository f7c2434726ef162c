#include "Service/Scene/CDopeSheetObj.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(CDopeSheetObj, "DopeSheet", CDopeSheetObj::kTypeId)

void CDopeSheetObj::Load(CPersistentStore& store)
{
    store >> m_id >> m_name;
}

void CDopeSheetObj::Store(CPersistentStore& store) const
{
    store << m_id << m_name;
}
