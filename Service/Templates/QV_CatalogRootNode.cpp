#include "Service/Templates/QV_CatalogRootNode.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(QV_CatalogRootNode, "QV_CatalogRootNode", QV_CatalogRootNode::kTypeId)

void QV_CatalogRootNode::Load(CPersistentStore& store)
{
    store >> m_name;
}

void QV_CatalogRootNode::Store(CPersistentStore& store) const
{
    store << m_name;
}
