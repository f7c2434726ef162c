// The page operations of the database manager, kept beside the page they
// store and installed when it is linked in.

#include "Service/Geometry/Access/CDatabaseManager_Pages_p.h"

#include "Service/Drawing/DR_DrawingFiles.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/CDatabaseManager.h"

namespace {

class PageOperations : public DB_PageOperations
{
public:
    void Store(const PL_FileSpec& file, GR_PageObj* page, CM_PaletteList* palettes,
               const AS_DopeSheetId& scene) override
    {
        DR_StoreDrawingFile(file, page, DB_FileIO::ePageDrawing, palettes, scene);
    }
    void Load(const PL_FileSpec& file, GR_PageObj* page, CM_PaletteList* palettes) override
    {
        DR_LoadDrawingFile(file, page, DB_FileIO::ePageDrawing, palettes);
    }
};

} // namespace

bool GR_InstallPageOperations()
{
    static PageOperations operations;
    CDatabaseManager::InstallOperations(&operations);
    return true;
}
