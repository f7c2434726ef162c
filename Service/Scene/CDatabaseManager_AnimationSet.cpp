// The project operations of the database manager, kept beside the animation
// set they store and installed when the animation set is linked in.

#include "Service/Scene/CDatabaseManager_AnimationSet_p.h"

#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_FileRecord.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

namespace {

using DB_Messages::Translate;

UT_String ProjectExtension()
{
    return UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eProjectExtension);
}

class AnimationSetOperations : public DB_AnimationSetOperations
{
public:
    bool Store(const PL_FileSpec& folder, CAnimationSetObj* set) override;
    bool Load(const PL_FileSpec& file, CAnimationSetObj* set) override;
};

// A DB_Exception ends up in the error log and not with the caller. The result is true only when
// that log is empty at the end, so a message already in it beforehand also gives false.
bool AnimationSetOperations::Store(const PL_FileSpec& folder, CAnimationSetObj* set)
{
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    // A log already set to display keeps the header it has.
    if (!log->displayOnDestroy) {
        log->header = Translate("Error while saving the animation set.\n[E1011]");
        log->displayOnDestroy = true;
    }
    PL_FileSpec project = folder;
    // The second IsFolder check catches a creation that reports success although no folder is
    // there.
    if (!project.IsFolder() && (project.CreateFolder() != 0 || !project.IsFolder())) {
        log->AddErrorMessage(Translate("Unable to create the project folder.\n[E1012]"));
        return false;
    }
    set->SetRootDirectory(project);

    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    journal->SetRecordFolder(project);
    const UT_String name = UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eProjectFileNamedAfterSet, true)
                               ? set->Get_AnimationSet_Name()
                               : UT_String("project");
    PL_FileSpec file = project;
    if (file.Add(name + "." + ProjectExtension()) != 0) {
        // A project name that is no file name cannot be written.
        log->AddErrorMessage(Translate("Unable to create the project folder.\n[E1012]"));
        return false;
    }
    try {
        // The set is written to the path the journal hands back for the project file, not to that
        // file itself. The strays are scheduled only once StoreFile has returned, so a write that
        // throws schedules none of them for deletion.
        const PL_FileSpec& temporary = journal->AddNewFileEntry(file);
        DB_FileIO().StoreFile(temporary, set, DB_FileIO::eAnimationSet, nullptr);
        set->ScheduleStrayDrawingFiles(*journal);
    } catch (const DB_Exception& e) {
        journal->aborted = true;
        log->AddErrorMessage(e);
    }
    return log->IsEmpty();
}

bool AnimationSetOperations::Load(const PL_FileSpec& file, CAnimationSetObj* set)
{
    PL_FileSpec project = file;
    const UT_String extension = ProjectExtension();
    if (project.GetExtension() != extension)
        project.SetExtension(extension);
    PL_FileSpec folder = project;
    // Comes before the read, since recovery may change the files in the folder. When going up to
    // the parent fails, recovery is skipped and the load is still tried.
    if (folder.Up() == 0 && !CDatabaseManager::RecoverInterruptedSave(folder))
        return false;
    try {
        DB_FileIO().LoadFile(project, set, DB_FileIO::eAnimationSet, nullptr);
    } catch (const DB_Exception& e) {
        UT_MessageBox(UT_MessageHandler::eError, UT_String(), e.GetMessage());
        return false;
    }
    // What was read is what a later save must find there, or ask.
    DB_FileRecord::Note(project);
    return true;
}

} // namespace

bool AS_InstallAnimationSetOperations()
{
    // Static because the manager is handed a plain pointer, which has to stay valid after this
    // function returns.
    static AnimationSetOperations operations;
    CDatabaseManager::InstallOperations(&operations);
    return true;
}
