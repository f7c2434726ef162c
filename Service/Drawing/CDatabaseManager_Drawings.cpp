// The vector drawing operations of the database manager, kept beside the
// drawing they store and installed when it is linked in, and the tagged-file
// steps the page operations share.

#include "Service/Drawing/CDatabaseManager_Drawings_p.h"
#include "Service/Drawing/DR_DrawingFiles.h"

#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_FileRecord.h"

// Written under the save journal's temporary name, so the file takes its
// place only when the journal is carried out.
void DR_StoreDrawingFile(const PL_FileSpec& file, CPersistentObjBase* drawing, DB_FileIO::FileType type,
                  CM_PaletteList* palettes, const AS_DopeSheetId& scene)
{
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    try {
        const PL_FileSpec& temporary = journal->AddNewFileEntry(file);
        DB_FileIO().StoreTaggedFile(temporary, drawing, type, scene, palettes, DB_FileIO::kCurrentVersion);
    } catch (const DB_Exception& e) {
        CDatabaseManager::GetErrorLog()->AddErrorMessage(e);
        throw;
    }
}

void DR_LoadDrawingFile(const PL_FileSpec& file, CPersistentObjBase* drawing, DB_FileIO::FileType type,
                 CM_PaletteList* palettes)
{
    try {
        DB_FileIO().LoadTaggedFile(file, drawing, type, palettes);
    } catch (const DB_Exception& e) {
        CDatabaseManager::GetErrorLog()->AddErrorMessage(e);
        throw;
    }
    DB_FileRecord::Note(file);
}

namespace {

class DrawingOperations : public DB_DrawingOperations
{
public:
    void StoreVectorObj(const PL_FileSpec& file, GR_VectorDrawingObj* drawing, CM_PaletteList* palettes,
                        const AS_DopeSheetId& scene) override
    {
        DR_StoreDrawingFile(file, drawing, DB_FileIO::eVectorDrawing, palettes, scene);
    }
    void LoadVectorObj(const PL_FileSpec& file, GR_VectorDrawingObj* drawing, CM_PaletteList* palettes) override
    {
        DR_LoadDrawingFile(file, drawing, DB_FileIO::eVectorDrawing, palettes);
    }
};

} // namespace

bool DR_InstallDrawingOperations()
{
    static DrawingOperations operations;
    CDatabaseManager::InstallOperations(&operations);
    return true;
}
