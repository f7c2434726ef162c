#include "Service/Drawing/GR_VectorDrawingObj.h"

#include "Service/Drawing/CDatabaseManager_Drawings_p.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(GR_VectorDrawingObj, "VectorDrawingObj", GR_VectorDrawingObj::kTypeId)

// Drawings are stored and loaded through the database manager.
[[maybe_unused]] static const bool s_storeOperations = DR_InstallDrawingOperations();

void GR_VectorDrawingObj::Store(CPersistentStore& store) const
{
    store << m_name;
}

void GR_VectorDrawingObj::Load(CPersistentStore& store)
{
    store >> m_name;
}
