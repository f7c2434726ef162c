// The bitmap drawing operations of the database manager, kept beside the
// bitmap drawing they store and installed when it is linked in.

#include "Service/Geometry/CDatabaseManager_Bitmaps_p.h"

#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <cstdio>

namespace {

// The message with the file's name in place of %S, logged and raised.
[[noreturn]] void Fail(const char* text, const PL_FileSpec& file)
{
    const UT_String message = DB_Messages::Format(text, file.GetName());
    // The message is logged before the throw, so it reaches the error log even if a caller
    // swallows the exception.
    CDatabaseManager::GetErrorLog()->AddErrorMessage(message);
    throw DB_Exception(message);
}

void Trace(const char* operation, const PL_FileSpec& file)
{
    qCDebug(cvnDiagnostics, "CDatabaseManager::%s %s", operation, file.GetUTF8Path().c_str());
}

// Passes the manager's file requests on to the bitmap held by the drawing. The drawing must not be
// null; a drawing without a bitmap counts as a failed operation and raises the same exception as a
// failed save or load.
class BitmapDrawingOperations : public DB_BitmapDrawingOperations
{
public:
    void Store(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing) override;
    void UpdatePath(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing, bool flag) override;
    void Load(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing) override;
};

void BitmapDrawingOperations::Store(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing)
{
    Trace("StoreBitmapObj", file);
    BM_QVXBitmap* bitmap = drawing->GetBitmap();
    // The null test comes first, so Save is not called on a missing bitmap; either case ends in
    // Fail, which does not return.
    if (!bitmap || !bitmap->Save(file))
        Fail("Unable to save the image file : %S.\n[E1013]", file);
}

void BitmapDrawingOperations::UpdatePath(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing, bool flag)
{
    Trace("UpdateBitmapPath", file);
    BM_QVXBitmap* bitmap = drawing->GetBitmap();
    if (!bitmap || !bitmap->UpdatePath(file, flag))
        Fail("Unable to save the image file : %S.\n[E1014]", file);
}

void BitmapDrawingOperations::Load(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing)
{
    BM_QVXBitmap* bitmap = drawing->GetBitmap();
    if (!bitmap || !bitmap->Load(file, true, false, UT_String()))
        Fail("Unable to load the image file %S.\n[E1010]", file);
}

} // namespace

bool GR_InstallBitmapDrawingOperations()
{
    // A function-local static is built on the first call and lasts until program exit, so the
    // manager can keep the pointer, and the call also works during the static initialisation of
    // another source file. Repeated calls hand over the same object.
    static BitmapDrawingOperations operations;
    CDatabaseManager::InstallOperations(&operations);
    return true;
}
