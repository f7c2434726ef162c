#include "Service/Templates/QV_CatalogRootNode.h"

#include "Service/Templates/CDatabaseManager_Templates_p.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(QV_CatalogRootNode, "QV_CatalogRootNode", QV_CatalogRootNode::kTypeId)

// Catalogues are stored and loaded through the database manager.
[[maybe_unused]] static const bool s_storeOperations = QV_InstallTemplateRootOperations();

void QV_CatalogRootNode::Load(CPersistentStore& store)
{
    UT_String name;
    store >> name;
    SetName(name);
}

void QV_CatalogRootNode::Store(CPersistentStore& store) const
{
    store << GetName();
}

bool QV_CatalogRootNode::GetTemplateFolder(PL_FileSpec& folder) const
{
    if (!m_folder.IsValid())
        return false;
    folder = m_folder;
    return true;
}
