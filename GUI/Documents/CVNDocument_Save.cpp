// Saving the open project: Save, Save As, the upgrade question, the save
// sequence over the project and the template libraries, and the close
// question.

#include "GUI/Documents/CVNDocument.h"

#include "GUI/Documents/CVNDocumentHost.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileRecord.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/PL_FileUtil.h"
#include "Service/UtilitiesSrv/PL_LockFile.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_ImageFile.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

UT_String TrSave(const char* text)
{
    return UT_String(QCoreApplication::translate("CVNDocument", text));
}

UT_String CoreString(UT_ConfigCore::StringConfig_t key)
{
    return UT_Config<UT_ConfigCore>::GetString(key);
}

bool InResources(const PL_FileSpec& path)
{
    return RM_CoreResource::RM_IsInResources(path.GetFilePath());
}

UT_String VersionText()
{
    const UT_ConfigCore* core = UT_ConfigCore::GetInstance();
    return core ? core->GetVersionText() : CoreString(UT_ConfigCore::eVersionText);
}

void SaveAsInfo(const UT_String& text)
{
    UT_MessageBox(UT_MessageHandler::eInformation, TrSave("Save As"), text);
}

// A name beside `folder` that nothing uses, hidden, with the extension.
PL_FileSpec HiddenBeside(const PL_FileSpec& folder, const char* purpose, const UT_String& extension)
{
    PL_FileSpec parent = folder;
    parent.Up();
    const PL_FileSpec stem(parent.GetFilePath() + "/." + folder.GetName(false) + "." + purpose);
    return DB_SaveLog::Entries::Entry::GetUniqueFilename(stem, extension);
}

// The saved `staged` folder takes the place of `destination`: the old one
// aside, the new one in, then the old one removed. On a failure the old one
// is in its place again and `why` says what failed.
bool SwapIntoPlace(const PL_FileSpec& staged, const PL_FileSpec& destination, UT_String& why)
{
    DB_SaveLogFileOps& ops = DB_SaveLogFileOps::Current();
    const UT_String name = destination.GetName(true);
    const PL_FileSpec aside = HiddenBeside(destination, "replaced", destination.GetExtension());
    const auto failed = [&](const PL_FileSpec& from, const UT_String& to, int error) {
        why = UT_FormatMessage(TrSave("Unable to rename %1$S to %2$S: %3$S"), from.GetFilePath(), to,
                               UT_String(QString::fromLocal8Bit(std::strerror(error))));
        return false;
    };
    if (const int error = ops.Rename(destination, aside.GetName(true)))
        return failed(destination, aside.GetName(true), error);
    if (const int error = ops.Rename(staged, name)) {
        ops.Rename(aside, name);
        return failed(staged, name, error);
    }
    PL_FileSpec parent = destination;
    parent.Up();
    ops.SyncFolder(parent);
    if (ops.Delete(aside) != 0)
        qCDebug(cvnDiagnostics).noquote() << "the replaced project stays at" << aside.GetFilePath().ToQString();
    return true;
}

const char* TrueFalse(bool value)
{
    return value ? "true" : "false";
}

// The text of a failed save: what was and was not saved, then each distinct
// reason once. A library whose files were not replaced is not called saved.
UT_String FailureText(bool project, bool projectOk, bool globalsFailed, bool globalsWritten,
                      const std::vector<UT_String>& projectMessages, const std::vector<UT_String>& globalMessages)
{
    UT_String heading;
    if (project && !projectOk && globalsFailed)
        heading = TrSave("There was an error while saving the project and the global library.");
    else if (project && !projectOk && globalsWritten)
        heading = TrSave("The global library was saved successfully,\nbut there was an error while "
                         "saving the project.\nThe project was not saved.");
    else if (project && !projectOk)
        heading = TrSave("There was an error while saving the project.\nThe project was not saved.");
    else if (globalsFailed && project)
        heading = TrSave("The project was saved successfully,\nbut there was an error while saving the "
                         "global library.\nThe global library was not saved.");
    else if (globalsFailed)
        heading = TrSave("There was an error while saving the global library.\nThe global library was not saved.");
    else
        heading = TrSave("There was an error while saving.");
    std::vector<UT_String> reasons;
    for (const auto* list : {&projectMessages, &globalMessages})
        for (const UT_String& message : *list)
            if (!message.empty() && std::find(reasons.begin(), reasons.end(), message) == reasons.end())
                reasons.push_back(message);
    UT_String text = heading;
    for (const UT_String& reason : reasons)
        text = UT_FormatMessage("%S\n\n%S", text, reason);
    return text;
}

} // namespace

PL_FileSpec CVNDocument::ProjectFile() const
{
    return PL_FileSpec(m_projectFolder.GetFilePath() + "/" + m_animationSet->Get_AnimationSet_Name() + "."
                       + CoreString(UT_ConfigCore::eProjectExtension));
}

bool CVNDocument::save()
{
    if (IsReadOnly())
        return SaveReadOnly();
    if (m_projectFolder.IsValid() && UT_Config<GUT_ConfigGUI>::HasBool(GUT_ConfigGUI::eSaveGoesThroughSaveAs)
        && !UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eSaveGoesThroughSaveAs, true)
        && !InResources(m_projectFolder))
        return DoFileSave(true, true, false);
    saveAs();
    return true;
}

bool CVNDocument::saveAs()
{
    if (!UpgradeWantedOrNotNeeded())
        return true;
    const UT_String package = CoreString(UT_ConfigCore::ePackageExtension);
    // The project kind first, as the open dialog names it.
    const UT_String filter =
        UT_FormatMessage(TrSave("Quorvane Documents (*.%S)"), package) + ";;" + TrSave("All Files (*.*)");
    PL_FileSpec answer;
    for (;;) {
        PL_FileSpec documents;
        documents.IFileSpec(PL_FileSpec::DocumentsFolder);
        answer = GUT_FileDialog::GetSaveAsFileName(documents, m_animationSet->Get_AnimationSet_Name(), filter,
                                                   UT_String(), nullptr, "OpenSaveDoc", TrSave("Save As"));
        if (!answer.IsValid())
            return false;
        if (InResources(answer)) {
            SaveAsInfo(UT_FormatMessage(TrSave("Could not create destination directory \"%S\".\n[E1117]"),
                                        answer.GetFilePath()));
            continue;
        }
        if (m_projectFolder.IsValid() && answer != m_projectFolder && PL_FileUtil::IsSubPath(m_projectFolder, answer)) {
            SaveAsInfo(UT_FormatMessage(
                TrSave("Could not create destination directory inside current project directory \"%S\".\n[E1121]"),
                answer.GetFilePath()));
            continue;
        }
        break;
    }

    PL_FileSpec destination = answer;
    if (destination.GetExtension() != package)
        destination = PL_FileSpec(destination.GetFilePath() + "." + package);
    if (!destination.IsFolder() && destination.CreateFolder() != 0) {
        SaveAsInfo(UT_FormatMessage(TrSave("Could not create destination directory \"%S\".\n[E1117]"),
                                    destination.GetFilePath()));
        return false;
    }
    const bool replacing = destination.begin() != destination.end();
    if (replacing) {
        const int answerYes =
            UT_MessageBox(UT_MessageHandler::eWarning, TrSave("Save As"),
                          UT_FormatMessage(TrSave("Destination \"%S\" already exists.\n\nDo you want to overwrite it?"),
                                           destination.GetFilePath()),
                          TrSave("Yes"), TrSave("No"));
        if (answerYes != 1) {
            SaveAsInfo(TrSave("Save As operation cancelled."));
            return false;
        }
        if (destination == m_projectFolder) {
            if (IsReadOnly())
                return SaveReadOnly();
            return SaveInPlaceForced();
        }
        // Another copy's open project is not replaced under it.
        PL_LockFile probe;
        const PL_FileSpec lock(destination.GetFilePath() + "/" + LockFileName());
        if (!probe.LockOrTakeOver(lock) && lock.IsFile()) {
            SaveAsInfo(UT_FormatMessage(TrSave("\"%S\" is open in another copy of Celvane: it was left as it was."),
                                        destination.GetFilePath()));
            return false;
        }
    }

    // Over an existing folder the project is saved beside it first: the old
    // one goes only once the new one is whole.
    PL_FileSpec target = replacing ? HiddenBeside(destination, "saving", package) : destination;
    if (replacing && target.CreateFolder() != 0) {
        SaveAsInfo(UT_FormatMessage(TrSave("Could not create destination directory \"%S\".\n[E1117]"),
                                    destination.GetFilePath()));
        return false;
    }
    const PL_FileSpec root = m_animationSet->GetRootDirectory();
    if (root.IsValid() && root.IsFolder() && root.TestAccess(false) == 0) {
        bool copied = false;
        {
            GUT_ProgressWnd window(nullptr, nullptr, true, QFlags<Qt::WindowType>());
            window.setCaption(TrSave("Save As"));
            window.DisallowCancel();
            // The project file under the old name is written anew under the
            // new one: it is not copied.
            copied = PL_FileSpec::copyDirectoryContent(root, target, &window, ProjectFile().GetName(true));
        }
        if (!copied) {
            if (replacing)
                DB_SaveLogFileOps::Current().Delete(target);
            UT_MessageBox(UT_MessageHandler::eWarning, UT_String(),
                          UT_FormatMessage(TrSave("The project could not be copied to \"%S\"."),
                                           destination.GetFilePath()));
            return false;
        }
    }
    const PL_FileSpec left = m_stagedLeft;
    bool saved = false;
    if (replacing) {
        saved = ReplaceBySaved(target, destination);
    } else {
        m_projectFolder = destination;
        m_animationSet->Set_AnimationSet_Name(destination.GetName(false));
        CVNDocumentHost::Get().SetupMainWindowTitle();
        saved = SaveInPlaceForced();
    }
    // The lock goes where the document now is, saved there or not.
    RelockProject();
    // A hidden folder an earlier swap could not put in place is of no use
    // once the project is saved elsewhere.
    if (saved && left.IsValid() && left == m_stagedLeft && !(left == m_projectFolder)) {
        DB_SaveLogFileOps::Current().Delete(left);
        m_stagedLeft = PL_FileSpec();
    }
    return saved;
}

bool CVNDocument::ReplaceBySaved(const PL_FileSpec& staged, const PL_FileSpec& destination)
{
    const PL_FileSpec previousFolder = m_projectFolder;
    const PL_FileSpec previousRoot = m_animationSet->GetRootDirectory();
    const UT_String previousName = m_animationSet->Get_AnimationSet_Name();
    m_projectFolder = staged;
    m_animationSet->Set_AnimationSet_Name(destination.GetName(false));
    m_staging = true;
    const bool saved = DoFileSave(true, true, true);
    m_staging = false;
    if (!saved) {
        // The journal took back what the save moved; what is left of the
        // new folder goes, and the document stays where it was.
        DB_SaveLogFileOps::Current().Delete(staged);
        m_projectFolder = previousFolder;
        m_animationSet->SetRootDirectory(previousRoot);
        m_animationSet->Set_AnimationSet_Name(previousName);
        SaveAsInfo(UT_FormatMessage(TrSave("\"%S\" was left as it was."), destination.GetFilePath()));
        return false;
    }
    UT_String why;
    if (!SwapIntoPlace(staged, destination, why)) {
        // The saved project is whole where it was made: the document stays
        // there rather than lose what the save moved into it.
        m_animationSet->SetRootDirectory(staged);
        m_stagedLeft = staged;
        CVNDocumentHost::Get().SetupMainWindowTitle();
        UT_MessageBox(UT_MessageHandler::eWarning, TrSave("Save As"),
                      UT_FormatMessage(TrSave("The project was saved in \"%S\" but could not take the place of "
                                              "\"%S\", which was left as it was.\n%S"),
                                       staged.GetFilePath(), destination.GetFilePath(), why));
        return false;
    }
    m_projectFolder = destination;
    m_animationSet->SetRootDirectory(destination);
    UT_Cache::Instance()->FolderMoved(staged.GetFilePath(), destination.GetFilePath());
    DB_FileRecord::Moved(staged, destination);
    CVNDocumentHost::Get().SetupMainWindowTitle();
    CVNDocumentHost::Get().AddRecentFile(ProjectFile(), false);
    return true;
}

bool CVNDocument::SaveInPlaceForced()
{
    // The saved place is the one to reopen. With a template browser the
    // project's libraries put it in the recent list on their way; without
    // one it goes there here.
    const bool saved = DoFileSave(true, true, true);
    if (saved && !CVNDocumentHost::Get().HasTemplateBrowser())
        CVNDocumentHost::Get().AddRecentFile(ProjectFile(), false);
    return saved;
}

bool CVNDocument::UpgradeWantedOrNotNeeded() const
{
    if (m_fromConsumerPackage) {
        UT_MessageBox(UT_MessageHandler::eInformation, UT_String(),
                      UT_FormatMessage(TrSave("Saving the project will convert the animation to version %S of "
                                          "Celvane.\nThe original file will remain unchanged."),
                                       VersionText()));
        return true;
    }
    if (m_animationSet && m_animationSet->GetFileVersion() <= 75) {
        return UT_MessageBox(UT_MessageHandler::eInformation, UT_String(),
                             UT_FormatMessage(TrSave("Saving the project will convert the animation to version %S of "
                                                 "Celvane.\nOnce converted, you will not be able to open this "
                                                 "project in a previous version of Celvane.\nDo you want to "
                                                 "continue?"),
                                              VersionText()),
                             TrSave("Yes"), TrSave("No"))
               == 1;
    }
    return true;
}

bool CVNDocument::DoFileSave(bool globals, bool project, bool force)
{
    qCDebug(cvnDiagnostics, "CVNDocument::DoFileSave ");
    if (!m_animationSet)
        return false;
    QV_TemplateMgr* templates = QV_TemplateMgr::GetInstance();
    const bool browser = CVNDocumentHost::Get().HasTemplateBrowser();
    if (globals && !project && !browser) {
        // Only the template browser saves the global libraries.
        UT_MessageBox(UT_MessageHandler::eInformation, UT_String(),
                      TrSave("The global library cannot be saved: this project has no library window."));
        return false;
    }
    if (project && IsReadOnly())
        return SaveReadOnly();
    const bool saveSet = project && (force || m_animationSet->IsSomethingModified());
    // A folder that cannot be written is said before anything is written.
    if (saveSet && m_projectFolder.IsValid() && m_projectFolder.IsFolder() && m_projectFolder.TestAccess(true) != 0) {
        const int answer = UT_MessageBox(
            UT_MessageHandler::eWarning, TrSave("Save"),
            UT_FormatMessage(TrSave("The project was not saved: the folder %S cannot be written.\n\nSave As saves "
                                    "your changes in a folder of your choice."),
                             m_projectFolder.GetFilePath()),
            TrSave("Save As..."), TrSave("Cancel"));
        return answer == 1 && saveAs();
    }
    const bool saveProjectTemplates = browser && project && (templates->IsSomethingModified() || force);
    const bool saveGlobals =
        browser && globals
        && (templates->AreGlobalsTemplateModified() || m_animationSet->GetUndoRedoManager()->IsModified(true) || force);

    bool ok = false;
    UT_String failure;
    // The drawings' files the save found missing: it could not keep them.
    std::vector<PL_FileSpec> missing;
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    {
        GUT_AdvancedProgress progress(nullptr);
        progress.Show(UT_ReadPixmapFile(
                          RM_CoreResource::RM_GetResourcePath(UT_String("icons/progress_save.png"), true).ToQString()),
                      TrSave("Saving Project"), TrSave("Initializing the save process..."), TrSave("Completed..."),
                      false);
        if (!log->displayOnDestroy) {
            log->header = TrSave("Error while saving.");
            log->displayOnDestroy = true;
        }

        // The project file and the project's own libraries go through one
        // journal, so the project folder changes all together or not at all.
        SmPtr<DB_SaveLog> projectJournal;
        m_changedAnswer = -1;
        if (saveSet || saveProjectTemplates) {
            projectJournal = CDatabaseManager::GetSaveLog();
            // Nothing another copy or program saved is replaced unasked.
            projectJournal->GuardChanges(
                [this](const std::vector<PL_FileSpec>& changed) { return AskOverChanged(changed); });
        }

        bool setOk = true;
        if (saveSet) {
            AS_DopeSheetDrawingObj::TakeMissingAtStore();
            setOk = SaveAnimationSet(force);
            missing = AS_DopeSheetDrawingObj::TakeMissingAtStore();
            qCDebug(cvnDiagnostics).noquote() << "===========Animation Set Saved: " << TrueFalse(setOk);
        }
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, TrSave("Finalization and Cleanup..."));
        // The project's own libraries lie in its folder too: their save is
        // undone by the next open as well when a crash cuts it short.
        if (projectJournal && m_projectFolder.IsValid() && m_projectFolder.IsFolder())
            projectJournal->SetRecordFolder(m_projectFolder);

        bool projectTemplatesOk = true;
        if (saveProjectTemplates) {
            projectTemplatesOk = SaveProjectTemplates(projectJournal, log);
            qCDebug(cvnDiagnostics).noquote()
                << "===========Project Templates Saved: " << TrueFalse(projectTemplatesOk);
        } else if (projectJournal && !projectJournal->IsEmpty()) {
            if (!projectJournal->Execute()) {
                setOk = false;
                if (!projectJournal->message.empty())
                    log->AddErrorMessage(projectJournal->message);
            }
        }
        // The project's errors are its own: the global library's save below
        // fails only on what it meets itself.
        std::vector<UT_String> projectMessages = log->GetMessageList();
        log->Clear();
        if (setOk && projectTemplatesOk && saveSet)
            m_animationSet->SaveWasSuccessfull();
        projectJournal.Release();

        bool globalsOk = true;
        // Whether the global library's files were replaced: only then does
        // a message speak of it as saved.
        bool globalsWritten = false;
        std::vector<UT_String> globalMessages;
        {
            SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
            if (saveGlobals) {
                globalsOk = SaveGlobalTemplates(journal, log, globalsWritten);
                qCDebug(cvnDiagnostics).noquote() << "===========Global Library Saved: " << TrueFalse(globalsOk);
                globalMessages = log->GetMessageList();
                log->Clear();
            }
        }

        const bool projectOk = setOk && projectTemplatesOk;
        if (globals && project)
            ok = projectOk && globalsOk;
        else if (project)
            ok = projectOk;
        else if (globals)
            ok = globalsOk;

        if (ok) {
            if (globals && saveGlobals)
                templates->SaveWasSuccessfull(true, false);
            if (project && (saveProjectTemplates || saveSet))
                templates->SaveWasSuccessfull(false, true);
            // Opened for editing while another copy held it: the lock is
            // this copy's once that one let it go.
            if (project && !m_staging)
                RelockProject();
            // What the project's save noted on the way is still told.
            for (const UT_String& message : projectMessages)
                log->AddErrorMessage(message);
            qCDebug(cvnDiagnostics) << "===========Save Operation Succeeded!";
        } else if (m_changedAnswer == 0 || m_changedAnswer == 2) {
            // The user chose not to save over what changed on disk: nothing
            // failed that they were not asked about.
            progress.SetFinalText(UT_String());
        } else {
            failure = FailureText(project, projectOk, saveGlobals && !globalsOk, globalsWritten, projectMessages,
                                  globalMessages);
            // A save that failed completed nothing: its window goes without
            // the closing text.
            progress.SetFinalText(UT_String());
            qCDebug(cvnDiagnostics) << "===========Save Operation Failed!";
        }
    }
    // The progress window is gone before the box comes up, so the box has
    // the mouse and the keyboard.
    if (!failure.empty())
        UT_MessageBox(UT_MessageHandler::eError, TrSave("Error while saving"), failure);
    else if (ok && !missing.empty())
        UT_MessageBox(
            UT_MessageHandler::eWarning, TrSave("Save"),
            missing.size() == 1
                ? UT_FormatMessage(TrSave("The project was saved, but a file of its drawings is missing and could "
                                          "not be kept:%S\n\nIts drawing shows empty; the project still names the "
                                          "file, so it shows again once it is back."),
                                   FileList(missing))
                : UT_FormatMessage(TrSave("The project was saved, but %1$d files of its drawings are missing and "
                                          "could not be kept:%2$S\n\nTheir drawings show empty; the project still "
                                          "names the files, so they show again once they are back."),
                                   int(missing.size()), FileList(missing)));
    log.Release();
    if (!ok && std::exchange(m_changedAnswer, -1) == 2)
        return saveAs();
    return ok;
}

bool CVNDocument::AskOverChanged(const std::vector<PL_FileSpec>& changed)
{
    UT_String text;
    if (changed.size() == 1) {
        text = UT_FormatMessage(TrSave("%S changed on disk since this program last opened or saved it, perhaps in "
                                       "another copy of Celvane or in another program.\n\nSaving over it loses "
                                       "what was saved there."),
                                changed.front().GetFilePath());
    } else {
        UT_String names;
        for (const PL_FileSpec& file : changed)
            names = names + "\n" + file.GetFilePath();
        text = UT_FormatMessage(TrSave("%1$d files of the project changed on disk since this program last opened or "
                                       "saved them, perhaps in another copy of Celvane or in another program:%2$S"
                                       "\n\nSaving over them loses what was saved there."),
                                int(changed.size()), names);
    }
    // Return takes the choice that loses nothing.
    switch (UT_MessageBox(UT_MessageHandler::eWarning, TrSave("Save"), text, TrSave("Save as New Project..."),
                          TrSave("Save Over It"), TrSave("Cancel"))) {
    case 1: m_changedAnswer = 2; break;
    case 2: m_changedAnswer = 1; break;
    default: m_changedAnswer = 0; break;
    }
    return m_changedAnswer == 1;
}

bool CVNDocument::SaveReadOnly()
{
    const UT_String name = m_animationSet ? m_animationSet->Get_AnimationSet_Name() : UT_String();
    const int answer = UT_MessageBox(
        UT_MessageHandler::eWarning, TrSave("Save"),
        UT_FormatMessage(TrSave("%1$S is open read-only: %2$S.\n\nSave As saves your changes as a new project."),
                         name, m_readOnlyReason),
        TrSave("Save As..."), TrSave("Cancel"));
    return answer == 1 && saveAs();
}

bool CVNDocument::SaveAnimationSet(bool force)
{
    if (!force && !m_animationSet->IsSomethingModified()) {
        m_animationSet->SaveWasSuccessfull();
        return true;
    }
    const UT_String package = CoreString(UT_ConfigCore::ePackageExtension);
    if (m_projectFolder.GetExtension() != package && !RenameToPackage(package))
        return false;
    if (!m_projectFolder.IsBundle())
        m_projectFolder.MakeBundle();
    if (!force && !UpgradeWantedOrNotNeeded())
        return false;

    const bool stored = CDatabaseManager::StoreAnimationSet(m_projectFolder, m_animationSet);
    if (stored)
        RemoveStaleProjectFiles();
    return stored;
}

bool CVNDocument::RenameToPackage(const UT_String& package)
{
    // A project folder carries the package extension so that it opens as
    // one document; the user's folder is renamed only with their word.
    const UT_String newName = m_projectFolder.GetName(true) + "." + package;
    PL_FileSpec renamed = m_projectFolder;
    if (renamed.Up() != 0 || renamed.Add(newName) != 0)
        return true;
    const UT_String from = m_projectFolder.GetFilePath();
    if (renamed.TestAccess(false) == 0) {
        UT_MessageBox(UT_MessageHandler::eInformation, TrSave("Save"),
                      UT_FormatMessage(TrSave("The project is saved in \"%S\", which keeps its name: \"%S\" "
                                              "already exists."),
                                       from, renamed.GetFilePath()));
        return true;
    }
    const int answer =
        UT_MessageBox(UT_MessageHandler::eWarning, TrSave("Save"),
                      UT_FormatMessage(TrSave("A project folder's name ends in \".%S\": saving renames the folder "
                                              "\"%S\" to \"%S\".\n\nDo you want to rename it and save?"),
                                       package, from, newName),
                      TrSave("Yes"), TrSave("No"));
    if (answer != 1) {
        CDatabaseManager::GetErrorLog()->AddErrorMessage(UT_FormatMessage(
            TrSave("The folder \"%S\" was left as it is. Save As saves the project under a name of your choice."),
            from));
        return false;
    }
    if (const int error = m_projectFolder.Rename(newName)) {
        // The work is still saved, where it is.
        UT_MessageBox(UT_MessageHandler::eInformation, TrSave("Save"),
                      UT_FormatMessage(TrSave("The project is saved in \"%1$S\", which keeps its name: it could not "
                                              "be renamed to \"%2$S\" (%3$S)."),
                                       from, newName, UT_String(QString::fromLocal8Bit(std::strerror(error)))));
        return true;
    }
    m_projectFolder = renamed;
    m_animationSet->SetRootDirectory(renamed);
    UT_Cache::Instance()->FolderMoved(from, renamed.GetFilePath());
    DB_FileRecord::Moved(PL_FileSpec(from), renamed);
    if (m_lock)
        m_lock->Moved(PL_FileSpec(renamed.GetFilePath() + "/" + LockFileName()));
    if (m_readOnlyFolder == PL_FileSpec(from))
        m_readOnlyFolder = renamed;
    CVNDocumentHost::Get().SetupMainWindowTitle();
    return true;
}

void CVNDocument::RemoveStaleProjectFiles()
{
    // Only other names than the one just written go, and only after a store
    // that succeeded: until then an older project file may be the one good copy.
    const bool namedAfterSet = UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eProjectFileNamedAfterSet, true);
    const QString extension = CoreString(UT_ConfigCore::eProjectExtension).ToQString();
    const QString keep =
        (namedAfterSet ? m_animationSet->Get_AnimationSet_Name().ToQString() : QString("project")) + "." + extension;
    const QDir folder(m_projectFolder.GetFilePath().ToQString());
    // The file just written may not be in the folder yet: its journal puts
    // it there, and these deletions go with it.
    const QStringList projectFiles = folder.entryList(QStringList{"*." + extension}, QDir::Files);
    for (const QString& name : projectFiles)
        if (name != keep)
            CDatabaseManager::AddDeleteFileEntry(PL_FileSpec(UT_String(folder.filePath(name))));
}

bool CVNDocument::SaveProjectTemplates(SmPtr<DB_SaveLog>& journal, SmPtr<DB_ErrorLog>& log)
{
    QV_TemplateMgr::GetInstance()->SaveTemplates(false, true, true);
    // A part of the save that already failed keeps the whole project as it
    // was on disk.
    if (!log->IsEmpty())
        journal->aborted = true;
    const bool executed = journal->Execute();
    if (!executed || !log->IsEmpty()) {
        if (!journal->message.empty())
            log->AddErrorMessage(journal->message);
        return false;
    }
    if (!m_staging)
        CVNDocumentHost::Get().AddRecentFile(ProjectFile(), false);
    m_fromConsumerPackage = false;
    return true;
}

bool CVNDocument::SaveGlobalTemplates(SmPtr<DB_SaveLog>& journal, SmPtr<DB_ErrorLog>& log, bool& written)
{
    QV_TemplateMgr::GetInstance()->SaveTemplates(true, false, true);
    const bool touches = !journal->IsEmpty() && !journal->aborted && log->IsEmpty();
    const bool executed = journal->Execute();
    written = touches && executed;
    if (!executed || !log->IsEmpty()) {
        if (!journal->message.empty())
            log->AddErrorMessage(journal->message);
        return false;
    }
    return true;
}

bool CVNDocument::CanCloseDocument(bool flag)
{
    QV_TemplateMgr* templates = QV_TemplateMgr::GetInstance();
    if (!IsDocumentDirty() && !templates->AreGlobalsTemplateModified())
        return true;
    const UT_String name = m_animationSet ? m_animationSet->Get_AnimationSet_Name() : UT_String();
    switch (UT_AskSaveChange(flag, name, UT_String())) {
    case 1:
        if (IsReadOnly())
            return SaveReadOnly();
        if (m_projectFolder.IsValid() && !InResources(m_projectFolder))
            return DoFileSave(true, true, false);
        return saveAs();
    case 2:
        if (!templates->AreGlobalsTemplateModified())
            return true;
        switch (UT_AskSaveChange(flag, name, TrSave("Save changes to global library ?"))) {
        case 1: return templates->IsSomethingModified() ? DoFileSave(true, false, false) : true;
        case 2: return true;
        default: return false;
        }
    default: return false;
    }
}
