// The vector and page drawing operations of the database manager, kept
// beside the drawings they store.

#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Drawing/GR_PageObj.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"

namespace {

// Written under the save journal's temporary name, so the file takes its
// place only when the journal is carried out.
void StoreDrawing(const PL_FileSpec& file, CPersistentObjBase* drawing, DB_FileIO::FileType type,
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

void LoadDrawing(const PL_FileSpec& file, CPersistentObjBase* drawing, DB_FileIO::FileType type,
                 CM_PaletteList* palettes)
{
    try {
        DB_FileIO().LoadTaggedFile(file, drawing, type, palettes);
    } catch (const DB_Exception& e) {
        CDatabaseManager::GetErrorLog()->AddErrorMessage(e);
        throw;
    }
}

} // namespace

void CDatabaseManager::StoreVectorObj(const PL_FileSpec& file, GR_VectorDrawingObj* drawing, CM_PaletteList* palettes,
                                      const AS_DopeSheetId& scene)
{
    StoreDrawing(file, drawing, DB_FileIO::eVectorDrawing, palettes, scene);
}

void CDatabaseManager::StorePageObj(const PL_FileSpec& file, GR_PageObj* page, CM_PaletteList* palettes,
                                    const AS_DopeSheetId& scene)
{
    StoreDrawing(file, page, DB_FileIO::ePageDrawing, palettes, scene);
}

void CDatabaseManager::LoadVectorObj(const PL_FileSpec& file, GR_VectorDrawingObj* drawing, CM_PaletteList* palettes)
{
    LoadDrawing(file, drawing, DB_FileIO::eVectorDrawing, palettes);
}

void CDatabaseManager::LoadPageObj(const PL_FileSpec& file, GR_PageObj* page, CM_PaletteList* palettes)
{
    LoadDrawing(file, page, DB_FileIO::ePageDrawing, palettes);
}
