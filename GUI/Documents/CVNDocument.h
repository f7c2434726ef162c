#pragma once

// CVNDocument: the open project. It owns the animation set, the
// scene-planning settings over it and the project folder; it opens project
// files (unpacking the packages of the sibling consumer products first),
// attaches the template libraries, answers the undo, redo and save
// commands, saves the project with its template libraries as one
// all-or-nothing operation, and asks about unsaved changes before closing.

#include "Service/Persistence/DB_ErrorLog.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <memory>
#include <stdexcept>
#include <vector>

class CAnimationSetObj;
class PL_LockFile;
class SPO_SettingsMgr;

class CVNDocument : public QUI_ConsumerDocument
{
    Q_OBJECT

public:
    // The parent is ignored: only the shell that created the document
    // decides when it goes.
    explicit CVNDocument(QObject* parent);
    ~CVNDocument() override;

    void InitDocument() override;
    // Raises std::runtime_error when the project cannot be opened; the
    // document is then empty again. A project that another running copy of
    // the program holds asks first: open it read-only, for editing, or not
    // at all (OpenCancelled).
    void InitDocument(const PL_FileSpec& file, bool onCloud) override;
    struct OpenCancelled : std::runtime_error
    {
        OpenCancelled() : std::runtime_error("the open was cancelled") {}
    };
    // Once the project is open: one message lists the drawing files it
    // lacks (missing, damaged), then a project whose folder cannot be
    // written says so and offers Save As.
    void TellAfterOpen();
    // The list of files, relative to the project folder where they lie in
    // it, at most `shown` of them and then how many more.
    UT_String FileList(const std::vector<PL_FileSpec>& files, std::size_t shown = 12) const;
    // Whether saving in place is refused (another copy holds the project,
    // or its folder cannot be written); Save As still saves.
    bool IsReadOnly() const;
    // The name of the lock file in a project folder.
    static const char* LockFileName();
    // The converter's project becomes the document's, which works on it
    // without owning it.
    void InitConverterNewProject(CAnimationSetObj* set) override;
    CAnimationSetObj* GetAnimationSet() override { return m_animationSet; }
    const CAnimationSetObj* GetAnimationSet() const override { return m_animationSet; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return m_settingsMgr; }
    bool DoFileSave(bool globals, bool project, bool force) override;
    UT_String CloneWorkingDir() override { return UT_String(); }
    bool CanCloseDocument(bool flag) override;
    bool IsDocumentDirty() const override;
    PL_FileSpec GetWorkingFolder() override { return PL_FileSpec(); }

    // Unpacks a consumer-product package and points `file` at the project
    // file found in it; true when `file` is usable. The package's added
    // files become the document's file set, each under its base name
    // ("colors.xml" is the "colors" file).
    bool ExtractProjectFromConsumerProductFile(PL_FileSpec& file);
    void InitTemplateManager();

    bool SaveAnimationSet(bool force);
    bool SaveProjectTemplates(SmPtr<DB_SaveLog>& journal, SmPtr<DB_ErrorLog>& log);
    // `written`: whether the library's files were replaced.
    bool SaveGlobalTemplates(SmPtr<DB_SaveLog>& journal, SmPtr<DB_ErrorLog>& log, bool& written);
    // Tells that saving converts the project to the current version and,
    // for older project files, asks whether to go on.
    bool UpgradeWantedOrNotNeeded() const;

    const PL_FileSpec& GetProjectFolder() const { return m_projectFolder; }
    bool IsFromConsumerPackage() const { return m_fromConsumerPackage; }

public slots:
    bool save() override;
    void updateSave(GUT_CmdUI* i_cmdUI) const override;
    bool saveAs() override;
    void undo() override;
    void updateUndo(GUT_CmdUI* i_cmdUI) const override;
    void redo() override;
    void updateRedo(GUT_CmdUI* i_cmdUI) const override;

private:
    void DropProject();
    // Takes the lock of the project folder, asking when another copy holds
    // it; false when the user cancels the open.
    bool LockProject();
    // After a Save As the lock goes with the project to its new folder.
    void RelockProject();
    // Save in place refused: says why and offers Save As.
    bool SaveReadOnly();
    // Asked before a save replaces files that changed on disk: true saves
    // over them; otherwise the answer is kept for DoFileSave.
    bool AskOverChanged(const std::vector<PL_FileSpec>& changed);
    void RemoveStaleProjectFiles();
    // Gives the project folder the package extension, with the user's
    // agreement; false when the save must not go on.
    bool RenameToPackage(const UT_String& package);
    void AttachCellIterator();
    PL_FileSpec ProjectFile() const;
    // The last step of Save As: everything saved, forced, and the project
    // put in the recent list.
    bool SaveInPlaceForced();
    // Save As over an existing folder: saved into `staged` beside it, which
    // then takes its place; on any failure the folder stays as it was.
    bool ReplaceBySaved(const PL_FileSpec& staged, const PL_FileSpec& destination);

    CAnimationSetObj* m_animationSet = nullptr;
    // False for the project of file-converter mode, which the converter owns.
    bool m_ownsAnimationSet = true;
    SPO_SettingsMgr* m_settingsMgr = nullptr;
    PL_FileSpec m_projectFolder;
    bool m_fromConsumerPackage = false;
    // While Save As saves beside the folder it replaces: the recent list
    // gets the final place, not the one the save runs in.
    bool m_staging = false;
    // Where a Save As whose swap failed left the project it saved.
    PL_FileSpec m_stagedLeft;
    // Held while the project is open here for editing.
    std::unique_ptr<PL_LockFile> m_lock;
    // The folder this document may not save in place, and why.
    PL_FileSpec m_readOnlyFolder;
    UT_String m_readOnlyReason;
    bool m_readOnlyFolderUnwritable = false;
    // What the open found of the drawings' files, told once it is open.
    std::vector<PL_FileSpec> m_missingAtOpen;
    std::vector<std::pair<PL_FileSpec, PL_FileSpec>> m_damagedAtOpen;
    // The answer to the question about files changed on disk during the
    // last save: 1 save over, 2 save as a new project, 0 cancel, -1 none.
    int m_changedAnswer = -1;
};
