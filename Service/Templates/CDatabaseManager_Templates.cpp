// The template-catalogue operations of the database manager, kept beside the
// catalogue root they store.

#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Templates/QV_CatalogRootNode.h"

#include <memory>

void CDatabaseManager::StoreTemplateRoot(const PL_FileSpec& file, QV_CatalogRootNode* root)
{
    DB_FileIO().StoreDynamicFile(file, root, DB_FileIO::eTemplateCatalog);
}

QV_CatalogRootNode* CDatabaseManager::LoadTemplateRoot(const PL_FileSpec& file)
{
    std::unique_ptr<CPersistentObjBase> object;
    try {
        object.reset(DB_FileIO().LoadDynamicFile(file, DB_FileIO::eTemplateCatalog));
    } catch (const DB_Exception& e) {
        GetErrorLog()->AddErrorMessage(e);
        throw;
    }
    auto* root = dynamic_cast<QV_CatalogRootNode*>(object.get());
    if (root)
        object.release();
    return root;
}
