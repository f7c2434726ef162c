#pragma once

// The tagged drawing files of the database manager: stored under the save
// journal's temporary name, loaded as the given file type; a DB_Exception
// is logged in the manager's error log and raised again.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/DB_FileIO.h"

class CM_PaletteList;
class CPersistentObjBase;
class PL_FileSpec;

void DR_StoreDrawingFile(const PL_FileSpec& file, CPersistentObjBase* drawing, DB_FileIO::FileType type,
                         CM_PaletteList* palettes, const AS_DopeSheetId& scene);
void DR_LoadDrawingFile(const PL_FileSpec& file, CPersistentObjBase* drawing, DB_FileIO::FileType type,
                        CM_PaletteList* palettes);
