#include "Service/Commands/DC_AbstractFileImporter.h"

#include "Service/Bitmap/BM_Bitmap.h"

DC_AbstractFileImporter* DC_AbstractFileImporter::_instance = nullptr;

bool DC_AbstractFileImporter::ImportImageFromBuffer(BM_Bitmap* bitmap, AS_CellIterator&, bool, UT_Progress*)
{
    delete bitmap;
    return false;
}
