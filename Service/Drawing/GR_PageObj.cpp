#include "Service/Drawing/GR_PageObj.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(GR_PageObj, "GR_PageObj", GR_PageObj::kTypeId)

void GR_PageObj::Store(CPersistentStore& store) const
{
    store << m_name;
}

void GR_PageObj::Load(CPersistentStore& store)
{
    store >> m_name;
}
