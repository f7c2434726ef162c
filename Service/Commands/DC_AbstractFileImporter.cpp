/*
 * Gives the importer's default answers: an in-memory bitmap is consumed and refused, and the
 * import filter comes out empty, so an importer overrides what it supports.
 */
#include "Service/Commands/DC_AbstractFileImporter.h"

#include "Service/UtilitiesSrv/UT_FormatMessage.h"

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

UT_String DC_AbstractFileImporter::ErrorReport(const UT_String& heading, const std::vector<UT_String>& errors)
{
    // Without errors the heading comes back alone; two errors add lines numbered 1 and 2.
    UT_String text = heading;
    for (std::size_t i = 0; i < errors.size(); ++i)
        text += UT_FormatMessage("\n%d- %S", int(i + 1), errors[i]);
    return text;
}
