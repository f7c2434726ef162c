// The template-catalogue operations of the database manager, kept beside the
// catalogue root they store and installed when it is linked in.

#include "Service/Templates/CDatabaseManager_Templates_p.h"

#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Templates/QV_CatalogRootNode.h"

#include <memory>

namespace {

class TemplateRootOperations : public DB_TemplateRootOperations
{
public:
    void Store(const PL_FileSpec& file, QV_CatalogRootNode* root) override;
    QV_CatalogRootNode* Load(const PL_FileSpec& file) override;
};

void TemplateRootOperations::Store(const PL_FileSpec& file, QV_CatalogRootNode* root)
{
    // The catalogue kind has to be the one Load passes, since both name the same sort of file.
    DB_FileIO().StoreDynamicFile(file, root, DB_FileIO::eTemplateCatalog);
}

QV_CatalogRootNode* TemplateRootOperations::Load(const PL_FileSpec& file)
{
    // Holds the loaded object until its type is known: an object that is no catalogue root is
    // deleted on return, and the caller gets null. A root passes to the caller, who then owns it.
    std::unique_ptr<CPersistentObjBase> object;
    try {
        object.reset(DB_FileIO().LoadDynamicFile(file, DB_FileIO::eTemplateCatalog));
    } catch (const DB_Exception& e) {
        CDatabaseManager::GetErrorLog()->AddErrorMessage(e);
        // The error is logged and still reaches the caller, so a failed read is not mistaken for
        // null.
        throw;
    }
    auto* root = dynamic_cast<QV_CatalogRootNode*>(object.get());
    if (root)
        object.release();
    return root;
}

} // namespace

bool QV_InstallTemplateRootOperations()
{
    // Static because the manager is given its address; a second call installs the same object
    // again.
    static TemplateRootOperations operations;
    CDatabaseManager::InstallOperations(&operations);
    return true;
}
