/*
 * Passes the storing and loading of projects, drawings, pages, bitmaps and template roots to
 * operations installed at run time, and hands out the journal and error log that the writers of
 * one save share. The journal entry functions borrow the shared journal for a single statement. A
 * request for a kind with no operations installed raises DB_Exception. The two project calls turn
 * that exception into false, while the calls for the other kinds let it through to their caller.
 */
#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_SaveJournal.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

SmPtr<DB_SaveLog> CDatabaseManager::s_saveLog;
SmPtr<DB_ErrorLog> CDatabaseManager::s_errorLog;

namespace {

// Gives the caller an owning pointer to the one shared object, creating it when nobody holds it.
// This relies on the holder reading null once the last owner is gone; the next call then starts a
// new object.
template <class T>
SmPtr<T> Shared(SmPtr<T>& holder)
{
    if (holder.get())
        return SmPtr<T>(holder, true);
    SmPtr<T> owner(new T);
    // The holder is assigned without ownership. If it owned the object, the journal would outlive
    // the save and its end, which carries out the remaining entries, would not come.
    holder.Assign(owner, false);
    return owner;
}

} // namespace

SmPtr<DB_SaveLog> CDatabaseManager::GetSaveLog()
{
    return Shared(s_saveLog);
}

SmPtr<DB_ErrorLog> CDatabaseManager::GetErrorLog()
{
    return Shared(s_errorLog);
}

bool CDatabaseManager::FileExists(const PL_FileSpec& file)
{
    // Validity is tested first, so an invalid path is not tried on disk. An answer of 0 from
    // TestAccess means success.
    return file.IsValid() && file.TestAccess(false) == 0;
}

void CDatabaseManager::AddDeleteFileEntry(const PL_FileSpec& file)
{
    // The pointer is a temporary that goes at the end of the statement. During a save another
    // owner keeps the journal alive, and the entry stays in it with the rest.
    GetSaveLog()->AddDeleteFileEntry(file);
}

void CDatabaseManager::AddDeleteDirectoryEntry(const PL_FileSpec& folder)
{
    GetSaveLog()->AddDeleteDirectoryEntry(folder);
}

void CDatabaseManager::AddRenameEntry(const PL_FileSpec& source, const PL_FileSpec& target)
{
    GetSaveLog()->AddRenameFileEntry(source, target);
}

void CDatabaseManager::AddMoveCachedFileEntry(const PL_FileSpec& from, const PL_FileSpec& to,
                                              UT_CacheablePtrInterface* cacheable)
{
    GetSaveLog()->AddMoveCachedFileEntry(from, to, cacheable);
}

void CDatabaseManager::AddDeleteCachedFileEntry(const PL_FileSpec& from, const PL_FileSpec& to)
{
    GetSaveLog()->AddDeleteCachedFileEntry(from, to);
}

namespace {

// Plain pointers that own nothing, so an installed object has to live as long as it is in use.
// They are null before any start-up code runs, so an installation made by a static object
// elsewhere is not overwritten later.
DB_AnimationSetOperations* s_animationSetOperations = nullptr;
DB_DrawingOperations* s_drawingOperations = nullptr;
DB_PageOperations* s_pageOperations = nullptr;
DB_BitmapDrawingOperations* s_bitmapOperations = nullptr;
DB_TemplateRootOperations* s_templateRootOperations = nullptr;

// Only a program that never linked the stored class gets here.
template <class Operations>
Operations& Installed(Operations* operations, const char* kind)
{
    // The kind completes the sentence: "page drawings" gives "No stored form of page drawings is
    // linked into this program."
    if (!operations)
        throw DB_Exception(UT_String("No stored form of ") + kind + " is linked into this program.");
    return *operations;
}

} // namespace

// The overload is chosen by the type of the pointer, so uninstalling needs a null of the right
// type; a bare nullptr would be ambiguous among the five. A later installation replaces the
// earlier one.
void CDatabaseManager::InstallOperations(DB_AnimationSetOperations* operations)
{
    s_animationSetOperations = operations;
}

void CDatabaseManager::InstallOperations(DB_DrawingOperations* operations)
{
    s_drawingOperations = operations;
}

void CDatabaseManager::InstallOperations(DB_PageOperations* operations)
{
    s_pageOperations = operations;
}

void CDatabaseManager::InstallOperations(DB_BitmapDrawingOperations* operations)
{
    s_bitmapOperations = operations;
}

void CDatabaseManager::InstallOperations(DB_TemplateRootOperations* operations)
{
    s_templateRootOperations = operations;
}

bool CDatabaseManager::HasAllOperations()
{
    return s_animationSetOperations && s_drawingOperations && s_pageOperations && s_bitmapOperations
           && s_templateRootOperations;
}

bool CDatabaseManager::StoreAnimationSet(const PL_FileSpec& folder, CAnimationSetObj* set)
{
    try {
        return Installed(s_animationSetOperations, "the project").Store(folder, set);
    } catch (const DB_Exception& e) {
        // The log lives only while someone owns it, so a caller that wants to show this message
        // must hold GetErrorLog before the call. Exceptions of other types pass through.
        GetErrorLog()->AddErrorMessage(e);
        return false;
    }
}

bool CDatabaseManager::RecoverInterruptedSave(const PL_FileSpec& projectFolder)
{
    UT_String message;
    // The message is read only when recovery fails.
    if (DB_SaveJournal::Recover(projectFolder, message))
        return true;
    UT_MessageBox(UT_MessageHandler::eError, UT_String(), message);
    return false;
}

bool CDatabaseManager::LoadAnimationSet(const PL_FileSpec& file, CAnimationSetObj* set)
{
    try {
        return Installed(s_animationSetOperations, "the project").Load(file, set);
    } catch (const DB_Exception& e) {
        // A load failure is shown at once and not added to the shared log, so a caller need not
        // hold the log to have it seen.
        UT_MessageBox(UT_MessageHandler::eError, UT_String(), e.GetMessage());
        return false;
    }
}

void CDatabaseManager::StoreVectorObj(const PL_FileSpec& file, GR_VectorDrawingObj* drawing, CM_PaletteList* palettes,
                                      const AS_DopeSheetId& scene)
{
    // Nothing is caught here, so a failure with one drawing reaches the caller, who decides
    // whether the rest of the save goes on. The same holds for the page, bitmap and template calls
    // below.
    Installed(s_drawingOperations, "vector drawings").StoreVectorObj(file, drawing, palettes, scene);
}

void CDatabaseManager::StorePageObj(const PL_FileSpec& file, GR_PageObj* page, CM_PaletteList* palettes,
                                    const AS_DopeSheetId& scene)
{
    Installed(s_pageOperations, "page drawings").Store(file, page, palettes, scene);
}

void CDatabaseManager::LoadVectorObj(const PL_FileSpec& file, GR_VectorDrawingObj* drawing, CM_PaletteList* palettes)
{
    Installed(s_drawingOperations, "vector drawings").LoadVectorObj(file, drawing, palettes);
}

void CDatabaseManager::LoadPageObj(const PL_FileSpec& file, GR_PageObj* page, CM_PaletteList* palettes)
{
    Installed(s_pageOperations, "page drawings").Load(file, page, palettes);
}

void CDatabaseManager::StoreBitmapObj(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing)
{
    Installed(s_bitmapOperations, "bitmap drawings").Store(file, drawing);
}

void CDatabaseManager::UpdateBitmapPath(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing, bool flag)
{
    // The flag is handed on unread; its meaning lies with the installed operations.
    Installed(s_bitmapOperations, "bitmap drawings").UpdatePath(file, drawing, flag);
}

void CDatabaseManager::LoadBitmapObj(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing)
{
    Installed(s_bitmapOperations, "bitmap drawings").Load(file, drawing);
}

void CDatabaseManager::StoreTemplateRoot(const PL_FileSpec& file, QV_CatalogRootNode* root)
{
    Installed(s_templateRootOperations, "template catalogues").Store(file, root);
}

QV_CatalogRootNode* CDatabaseManager::LoadTemplateRoot(const PL_FileSpec& file)
{
    // Missing operations raise an exception, so a null result does not stand for them.
    return Installed(s_templateRootOperations, "template catalogues").Load(file);
}
