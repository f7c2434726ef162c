/*
 * Writes and reads a page drawing as its name alone, and during static initialisation registers
 * the class under its type id and installs the drawing store operations.
 */
#include "Service/Drawing/GR_PageObj.h"

#include "Service/Drawing/CDatabaseManager_Drawings_p.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(GR_PageObj, "GR_PageObj", GR_PageObj::kTypeId)

// Drawings are stored and loaded through the database manager.
[[maybe_unused]] static const bool s_storeOperations = DR_InstallDrawingOperations();

void GR_PageObj::Store(CPersistentStore& store) const
{
    store << m_name;
}

void GR_PageObj::Load(CPersistentStore& store)
{
    store >> m_name;
}
