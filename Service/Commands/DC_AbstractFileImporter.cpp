#include "Service/Commands/DC_AbstractFileImporter.h"

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/UtilitiesSrv/UT_String.h"

DC_AbstractFileImporter* DC_AbstractFileImporter::_instance = nullptr;

bool DC_AbstractFileImporter::ImportImageFromBuffer(BM_Bitmap* bitmap, AS_CellIterator&, bool, UT_Progress*)
{
    delete bitmap;
    return false;
}

void DC_AbstractFileImporter::GetAllFilterForImport(UT_String& filter, unsigned)
{
    filter.clear();
}
