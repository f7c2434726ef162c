#pragma once

// CDatabaseManager: where the rest of the system stores and loads whole
// projects and template catalogues, and where one save or load finds the
// save journal and the error log it shares among all its writers.
//
// The shared journal and log live exactly as long as some caller holds an
// owning pointer from GetSaveLog or GetErrorLog; meanwhile every caller gets
// the same object. The first caller of an operation keeps its pointers for
// the whole operation, and its release ends the journal (which carries out
// what is left) and the log (which shows its messages when asked to).
//
// The operations on a project, a drawing, a bitmap and a template root
// forward to the operations that the library of the stored class installs
// (Service/Scene, Service/Drawing, Service/Geometry, Service/Templates; see
// DB_StoredKindOperations.h), so that this layer does not depend on them.
// Until they are installed those calls fail with a DB_Exception.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/DB_ErrorLog.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Persistence/DB_StoredKindOperations.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/SmPtr.h"

class CAnimationSetObj;
class CM_PaletteList;
class GR_BitmapDrawingObj;
class GR_PageObj;
class GR_VectorDrawingObj;
class QV_CatalogRootNode;
class UT_CacheablePtrInterface;

class CDatabaseManager
{
public:
    static SmPtr<DB_SaveLog> GetSaveLog();
    static SmPtr<DB_ErrorLog> GetErrorLog();

    // Whether the path can be read.
    static bool FileExists(const PL_FileSpec& file);

    // Record in the shared journal; without a save in progress the journal
    // lives for the call alone, so the entry is carried out at once.
    static void AddDeleteFileEntry(const PL_FileSpec& file);
    static void AddDeleteDirectoryEntry(const PL_FileSpec& folder);
    static void AddRenameEntry(const PL_FileSpec& source, const PL_FileSpec& target);
    static void AddMoveCachedFileEntry(const PL_FileSpec& from, const PL_FileSpec& to,
                                       UT_CacheablePtrInterface* cacheable);
    static void AddDeleteCachedFileEntry(const PL_FileSpec& from, const PL_FileSpec& to);

    // Writes the project file into the project folder (created when
    // missing) through the shared journal. True when the error log is empty
    // afterwards.
    static bool StoreAnimationSet(const PL_FileSpec& folder, CAnimationSetObj* set);
    // Reads a project file; on failure shows the error and answers false.
    // A save of the project that a crash cut short is undone first.
    static bool LoadAnimationSet(const PL_FileSpec& file, CAnimationSetObj* set);
    // Before the project in the folder is opened: undoes a save of it that
    // a crash cut short and removes what interrupted saves left behind. On
    // failure shows the error and answers false; the folder is then as the
    // crash left it.
    static bool RecoverInterruptedSave(const PL_FileSpec& projectFolder);

    // A drawing written signed and typed under the shared journal's
    // temporary name, with the palette list and scene as colour context; the
    // save's journal must outlive the call. Container failures are added to
    // the error log and raised again.
    static void StoreVectorObj(const PL_FileSpec& file, GR_VectorDrawingObj* drawing, CM_PaletteList* palettes,
                               const AS_DopeSheetId& scene);
    static void StorePageObj(const PL_FileSpec& file, GR_PageObj* page, CM_PaletteList* palettes,
                             const AS_DopeSheetId& scene);
    static void LoadVectorObj(const PL_FileSpec& file, GR_VectorDrawingObj* drawing, CM_PaletteList* palettes);
    static void LoadPageObj(const PL_FileSpec& file, GR_PageObj* page, CM_PaletteList* palettes);

    // The image of a bitmap drawing. A failure is added to the error log and
    // raised as DB_Exception.
    static void StoreBitmapObj(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing);
    static void UpdateBitmapPath(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing, bool flag);
    static void LoadBitmapObj(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing);

    // A catalogue root as a plain, typed file.
    static void StoreTemplateRoot(const PL_FileSpec& file, QV_CatalogRootNode* root);
    // The root read from the file, or null when it holds another class; the
    // caller owns the result.
    static QV_CatalogRootNode* LoadTemplateRoot(const PL_FileSpec& file);

    // Installed once by the library of each stored kind; null uninstalls.
    static void InstallOperations(DB_AnimationSetOperations* operations);
    static void InstallOperations(DB_DrawingOperations* operations);
    static void InstallOperations(DB_PageOperations* operations);
    static void InstallOperations(DB_BitmapDrawingOperations* operations);
    static void InstallOperations(DB_TemplateRootOperations* operations);
    // Whether all five kinds of operations are installed.
    static bool HasAllOperations();

    static SmPtr<DB_SaveLog> s_saveLog;   // non-owning
    static SmPtr<DB_ErrorLog> s_errorLog; // non-owning
};
