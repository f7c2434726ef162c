#include "Service/Drawing/GR_VectorDrawingObj.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(GR_VectorDrawingObj, "VectorDrawingObj", GR_VectorDrawingObj::kTypeId)

void GR_VectorDrawingObj::Store(CPersistentStore& store) const
{
    store << m_name;
}

void GR_VectorDrawingObj::Load(CPersistentStore& store)
{
    store >> m_name;
}
