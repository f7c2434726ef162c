/*
 * Opens, holds and drops a document's project and answers the undo, redo and save-state commands
 * for it. Opening a file keeps a fixed order: unpack a consumer package, recover an interrupted
 * save, take the folder's lock, then load. A failure in any of these steps drops what was built so
 * far and reaches the caller as an exception. Missing and damaged files are gathered while opening
 * and told later by TellAfterOpen(). CAnimationSetObj::s_pAS is kept in step with m_animationSet,
 * and the read-only state belongs to a folder, not to the document as such.
 */
#include "GUI/Documents/CVNDocument.h"

#include "GUI/Documents/CVNDocumentHost.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Files/PLF_Durable.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_DamagedFiles.h"
#include "Service/Persistence/DB_FileProblems.h"
#include "Service/Persistence/DB_FileRecord.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/PL_LockFile.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_ImageFile.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"
#include "Service/UtilitiesSrv/UT_UnzipMgr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPixmap>

#include <stdexcept>
#include <utility>

namespace {

// Gives the free functions here the same translation context as the class. The English text is the
// lookup key, so changing a literal at a call also detaches its existing translations.
UT_String Tr(const char* text)
{
    return UT_String(QCoreApplication::translate("CVNDocument", text));
}

UT_String ProjectExtension()
{
    return UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eProjectExtension);
}

// "process 4242 of anna on studio-3, since 03/12/2026 14:02".
UT_String HolderText(const PL_LockFile::Holder& holder)
{
    if (!holder.known)
        return Tr("a copy that does not say who it is");
    // The time is expected as ISO 8601 text and shown in the user's locale. If it does not parse,
    // the raw text from the lock file is shown instead.
    const QDateTime since = QDateTime::fromString(QString::fromStdString(holder.since), Qt::ISODate);
    return UT_FormatMessage(Tr("process %1$S of %2$S on %3$S, since %4$S"),
                            UT_String(QString::number(holder.pid)), UT_String(QString::fromStdString(holder.user)),
                            UT_String(QString::fromStdString(holder.host)),
                            UT_String(since.isValid() ? QLocale().toString(since, QLocale::ShortFormat)
                                                      : QString::fromStdString(holder.since)));
}

PL_FileSpec LockFileIn(const PL_FileSpec& folder)
{
    return PL_FileSpec(folder.GetFilePath() + "/" + CVNDocument::LockFileName());
}

} // namespace

const char* CVNDocument::LockFileName()
{
    // Hidden, so that copies of the folder (Save As, the desktop's) leave it.
    return ".celvane.lock";
}

CVNDocument::CVNDocument(QObject*)
    : QUI_ConsumerDocument(nullptr)
{}

CVNDocument::~CVNDocument()
{
    // The host is told while the animation set still exists, so it can still read the document;
    // after DropProject() there is nothing left to read.
    if (m_animationSet) {
        CVNDocumentHost::Get().OnCloseDocument(*this);
        DropProject();
    }
    QV_TemplateMgr::GetInstance()->Clear();
}

// Brings the document back to holding no project; it also works when an open failed halfway.
// m_projectFolder is needed here to forget the file records and keeps its value, so whatever fills
// the document next has to set it.
void CVNDocument::DropProject()
{
    m_lock.reset();
    if (m_projectFolder.IsValid())
        DB_FileRecord::ForgetUnder(m_projectFolder);
    m_readOnlyFolder = PL_FileSpec();
    m_readOnlyReason = UT_String();
    m_readOnlyFolderUnwritable = false;
    m_missingAtOpen.clear();
    m_damagedAtOpen.clear();
    // Cleared before the delete, so that s_pAS no longer points at the set while it is being
    // destroyed.
    if (CAnimationSetObj::s_pAS == m_animationSet)
        CAnimationSetObj::s_pAS = nullptr;
    if (m_ownsAnimationSet)
        delete m_animationSet;
    m_animationSet = nullptr;
    // Back to owning: after a converter's project, the next set made by InitDocument() would
    // otherwise never be deleted.
    m_ownsAnimationSet = true;
    CAnimationSetObj::s_pAS = nullptr;
    // Null for a converter's project, which gets no settings manager; deleting null does nothing.
    delete m_settingsMgr;
    m_settingsMgr = nullptr;
    GetPrjtFile() = UT_PrjtFile();
}

void CVNDocument::AttachCellIterator()
{
    // Needs an animation set, so both InitDocument() overloads call this only once theirs is in
    // place. A set without a current scene passes null for both arguments.
    CDopeSheetObj* scene = m_animationSet->GetCurrentDopeSheet();
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene ? scene->GetSPCompositionOrder() : nullptr);
}

// Neither overload drops an earlier project, so the document must be empty when one of them is
// called; otherwise the old set's pointer would be overwritten and lost.
void CVNDocument::InitDocument()
{
    m_animationSet = new CAnimationSetObj;
    m_animationSet->InitializeEmptyAnim(UT_String());
    CAnimationSetObj::s_pAS = m_animationSet;
    m_settingsMgr = new SPO_SettingsMgr(m_animationSet);
    m_animationSet->Set_AnimationSet_Name(Tr("Untitled"));
    // Leaves the folder invalid, which updateSave() reads as a project that is not on disk yet.
    m_projectFolder.IFileSpec();
    m_animationSet->CreateDefaultPalette();
    m_animationSet->CreateDefaultPenStyles();
    InitTemplateManager();
    AttachCellIterator();
    // Told last, when the set, its settings, the templates and the cell iterator can all be used.
    CVNDocumentHost::Get().OnNewDocument(*this);
}

void CVNDocument::InitDocument(const PL_FileSpec& file, bool)
{
    GUT_AdvancedProgress progress(nullptr);
    progress.Show(
        UT_ReadPixmapFile(RM_CoreResource::RM_GetResourcePath(UT_String("icons/progress_load.png"), true).ToQString()),
        Tr("Opening Project"), Tr("Initializing the load process..."), Tr("Completed..."), false);
    try {
        // A copy, because unpacking and the extension change below redirect it, while the error
        // message must name the file the user picked.
        PL_FileSpec working = file;
        const UT_String givenExtension = file.GetExtension();
        if (!ExtractProjectFromConsumerProductFile(working))
            throw std::runtime_error("invalid consumer application project");
        // Unpacking changes the path only for a package, so a difference here marks one.
        m_fromConsumerPackage = working != file;

        m_animationSet = new CAnimationSetObj;
        CAnimationSetObj::s_pAS = m_animationSet;
        m_settingsMgr = new SPO_SettingsMgr(m_animationSet);

        m_projectFolder = working;
        m_projectFolder.Up();
        m_animationSet->SetRootDirectory(m_projectFolder);
        m_animationSet->SetFileExtension(givenExtension);
        // A normal project is named after its folder: Walk/scene opens as "Walk". A package sits
        // in an unpacking folder, whose name says nothing to the user, so there the project file
        // gives the name.
        m_animationSet->Set_AnimationSet_Name(m_fromConsumerPackage ? working.GetName(false)
                                                                    : m_projectFolder.GetName(false));
        // Only now, since the root directory was set from it. With no folder, LockProject() has
        // nothing to lock and updateSave() keeps saving on offer.
        if (m_fromConsumerPackage)
            m_projectFolder.IFileSpec();

        const UT_String extension = ProjectExtension();
        if (working.GetExtension() != extension)
            working.SetExtension(extension);
        // A save that a crash cut short may have set the project file aside.
        PL_FileSpec folder = working;
        // Works on a copy because Up() strips the file name. Recovery must run before the IsFile()
        // check, which would otherwise report a file as lost that was only set aside.
        if (folder.Up() == 0 && !CDatabaseManager::RecoverInterruptedSave(folder))
            throw std::runtime_error("cannot open file");
        if (!working.IsFile()) {
            UT_ErrorMessage(UT_FormatMessage(
                Tr("%S could not be found.\nThis file may have been moved, renamed or deleted.\n[E1111]"),
                file.GetFilePath()));
            throw std::runtime_error("cannot open file");
        }

        // Taken before anything is loaded. OpenCancelled derives from std::runtime_error, so a
        // caller that treats a cancel differently must catch it first.
        if (!LockProject())
            throw OpenCancelled();
        InitTemplateManager();

        // What the load records for undo goes into one mark and is thrown away with ClearAll().
        // The two markers then make the freshly opened project count as unmodified.
        UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();
        undo->OpenUndoMark();
        // Drops problems left over from earlier work, so that the second Take() below returns only
        // what came up during this open.
        DB_FileProblems::Take();
        if (!CDatabaseManager::LoadAnimationSet(working, m_animationSet))
            throw std::runtime_error("cannot open file");
        undo->CloseUndoMark(UT_String("color recovery"));
        undo->ClearAll();
        undo->SetGlobalTemplatesUnmodifiedMarker();
        undo->SetAnimationSetUnmodifiedMarker();
        // Every file the drawings lack is found now and told in one message,
        // not one drawing at a time as they show.
        AS_DopeSheetDrawingObj::ResetMissingFileReport();
        CAnimationSetObj::FileReport report = m_animationSet->CheckDrawingFiles();
        m_missingAtOpen = std::move(report.missing);
        m_damagedAtOpen = std::move(report.damaged);
        // The pictures of the palettes' textures, as their load found them.
        for (auto& [file, kind] : DB_FileProblems::Take()) {
            // Any kind other than missing counts as damaged and gets a copy. The copy's path may
            // be invalid, which TellAfterOpen() checks before listing it.
            if (kind == DB_FileProblems::Kind::eMissing)
                m_missingAtOpen.push_back(file);
            else
                m_damagedAtOpen.emplace_back(file, DB_DamagedFiles::KeepCopy(file));
        }

        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, Tr("Finalization and Cleanup..."));
        if (m_fromConsumerPackage)
            m_animationSet->AddDefaultColor();
    } catch (...) {
        // Runs for every exception, a cancelled open included: the lock is released and
        // m_animationSet is null before the caller sees the original exception.
        DropProject();
        throw;
    }
    AttachCellIterator();
}

// Returns false only for a cancelled open. A true result does not mean that the lock is held: the
// project may be read-only, have no folder, or be open for editing beside another copy.
bool CVNDocument::LockProject()
{
    m_lock.reset();
    m_readOnlyFolder = PL_FileSpec();
    m_readOnlyReason = UT_String();
    m_readOnlyFolderUnwritable = false;
    if (!m_projectFolder.IsValid() || !m_projectFolder.IsFolder())
        return true;
    // Checked before the lock, since no lock file could be created in such a folder. Nothing is
    // asked here; the flag makes TellAfterOpen() explain it once the project is open.
    if (m_projectFolder.TestAccess(true) != 0) {
        m_readOnlyFolder = m_projectFolder;
        m_readOnlyFolderUnwritable = true;
        m_readOnlyReason = Tr("its folder cannot be written");
        return true;
    }
    const PL_FileSpec file = LockFileIn(m_projectFolder);
    auto lock = std::make_unique<PL_LockFile>();
    if (lock->LockOrTakeOver(file)) {
        m_lock = std::move(lock);
        return true;
    }
    // A lock that cannot be made where nobody holds one keeps nothing safe
    // and stops nothing.
    if (!file.IsFile())
        return true;
    const UT_String holder = HolderText(PL_LockFile::ReadHolder(file));
    const int answer = UT_MessageBox(
        UT_MessageHandler::eWarning, Tr("Open Project"),
        UT_FormatMessage(Tr("%1$S is open in another copy of Celvane: %2$S.\n\nOpened read-only, it keeps that "
                            "copy's work safe: Save As saves your changes as a new project. Opened for editing here "
                            "too, a save asks before it replaces what the other copy saved."),
                         m_projectFolder.GetFilePath(), holder),
        Tr("Open Read-Only"), Tr("Open for Editing"), Tr("Cancel"));
    // Answers count the buttons from 1. Read-only and editing both go on without m_lock, since the
    // other copy keeps it; an answer other than 1 or 2 cancels the open.
    if (answer == 1) {
        m_readOnlyFolder = m_projectFolder;
        m_readOnlyReason = UT_FormatMessage(Tr("it is open in another copy of Celvane (%S)"), holder);
        return true;
    }
    return answer == 2;
}

void CVNDocument::RelockProject()
{
    if (!m_projectFolder.IsValid() || !m_projectFolder.IsFolder())
        return;
    const PL_FileSpec file = LockFileIn(m_projectFolder);
    // The lock already belongs to this folder. Releasing and retaking it would give another copy a
    // moment to grab it.
    if (m_lock && m_lock->IsLocked() && m_lock->File() == file)
        return;
    m_lock.reset();
    auto lock = std::make_unique<PL_LockFile>();
    // Unlike LockProject(), a failure asks nothing: the document simply goes on without a lock.
    if (lock->LockOrTakeOver(file))
        m_lock = std::move(lock);
}

bool CVNDocument::IsReadOnly() const
{
    // Comparing folders means nothing has to be reset after a Save As: once m_projectFolder points
    // elsewhere, the document can be saved in place again.
    return m_readOnlyFolder.IsValid() && m_readOnlyFolder == m_projectFolder;
}

UT_String CVNDocument::FileList(const std::vector<PL_FileSpec>& files, std::size_t shown) const
{
    const QDir folder(m_projectFolder.GetFilePath().ToQString());
    // Each entry starts with its own line break, so the list can follow directly after a colon,
    // and no files give an empty text.
    UT_String list;
    for (std::size_t i = 0; i < files.size() && i < shown; ++i) {
        const QString path = files[i].GetFilePath().ToQString();
        const QString relative = m_projectFolder.IsValid() ? folder.relativeFilePath(path) : path;
        // A relative path that starts with ".." leads out of the project, so the full path is
        // shown. In folder /p/Walk, /p/Walk/art/a stays "art/a", while /p/Run/b would be
        // "../Run/b" and is shown whole.
        list = list + "\n    " + UT_String(relative.startsWith(QLatin1String("..")) ? path : relative);
    }
    // With the default of 12, a list of 15 files shows 12 and then "and 3 more".
    if (files.size() > shown)
        list = list + "\n    " + UT_FormatMessage(Tr("and %d more"), int(files.size() - shown));
    return list;
}

void CVNDocument::TellAfterOpen()
{
    // Moves both lists out of the members, so a second call does not repeat the message.
    const std::vector<PL_FileSpec> missing = std::exchange(m_missingAtOpen, {});
    const std::vector<std::pair<PL_FileSpec, PL_FileSpec>> damaged = std::exchange(m_damagedAtOpen, {});
    if (m_animationSet && (!missing.empty() || !damaged.empty())) {
        const std::size_t count = missing.size() + damaged.size();
        UT_String text =
            count == 1 ? UT_FormatMessage(Tr("A file of the project %S could not be used:"),
                                          m_animationSet->Get_AnimationSet_Name())
                       : UT_FormatMessage(Tr("%1$d files of the project %2$S could not be used:"), int(count),
                                          m_animationSet->Get_AnimationSet_Name());
        if (!missing.empty())
            text = text + "\n\n"
                   + UT_FormatMessage(Tr("%1$d missing (moved, renamed or deleted):%2$S"), int(missing.size()),
                                      FileList(missing));
        if (!damaged.empty()) {
            std::vector<PL_FileSpec> files, copies;
            for (const auto& [file, copy] : damaged) {
                files.push_back(file);
                if (copy.IsValid())
                    copies.push_back(copy);
            }
            text = text + "\n\n" + UT_FormatMessage(Tr("%1$d damaged:%2$S"), int(damaged.size()), FileList(files));
            if (!copies.empty())
                text = text + "\n"
                       + UT_FormatMessage(Tr("A copy of each damaged file is kept beside it:%S"), FileList(copies));
        }
        if (!missing.empty())
            text = text + "\n\n"
                   + Tr("What the missing files held shows empty; saving keeps the project's claim on them, so it "
                        "shows again once they are back.");
        if (!damaged.empty())
            text = text + "\n\n"
                   + Tr("What the damaged files held shows empty; a drawing you draw anew in place of a damaged one "
                        "replaces its file, whose copy stays.");
        UT_MessageBox(UT_MessageHandler::eWarning, Tr("Open Project"), text);
    }
    // A project held by another copy was already settled by the question in LockProject(), so only
    // an unwritable folder is explained here.
    if (!IsReadOnly() || !m_readOnlyFolderUnwritable)
        return;
    const int answer = UT_MessageBox(
        UT_MessageHandler::eWarning, Tr("Open Project"),
        UT_FormatMessage(Tr("The folder %S cannot be written, so this project is open read-only: Save As saves it, "
                            "with your changes, in a folder of your choice."),
                         m_projectFolder.GetFilePath()),
        Tr("Save As..."), Tr("Not Now"));
    if (answer == 1)
        saveAs();
}

void CVNDocument::InitConverterNewProject(CAnimationSetObj* set)
{
    // The converted project stays the converter's: the document works on
    // it without owning it, and no shell is told.
    if (!set || set == m_animationSet)
        return;
    // The check above ensures that this cannot delete the very set being taken over. It also
    // resets the ownership flag, so the flag must be cleared after it.
    DropProject();
    m_animationSet = set;
    m_ownsAnimationSet = false;
    CAnimationSetObj::s_pAS = set;
    m_projectFolder.IFileSpec();
}

bool CVNDocument::ExtractProjectFromConsumerProductFile(PL_FileSpec& file)
{
    // Not a package: the path is usable as it stands.
    if (!ItIsConsumerProductProjectFile(file))
        return true;
    const UT_String folder = UT_UnzipMgr::GetInstance()->GetUnzipDir(file.GetFilePath(), true);
    if (folder.empty())
        return false;
    const QDir dir(folder.ToQString());
    UT_PrjtFile added(file.GetFilePath());
    const QFileInfoList extras = QDir(dir.filePath(QStringLiteral("AddedFiles"))).entryInfoList(QDir::Files, QDir::Name);
    // The key drops only the last suffix, so "a.b.xml" is filed under "a.b"; the value is the bare
    // file name without its folder.
    for (const QFileInfo& extra : extras)
        added.fileList().emplace(UT_String(extra.completeBaseName()), UT_String(extra.fileName()));
    GetPrjtFile() = added;
    const QFileInfoList candidates = dir.entryInfoList(QStringList{"*." + file.GetExtension().ToQString()}, QDir::Files,
                                                       QDir::Name | QDir::IgnoreCase);
    // Picks the most recently changed candidate. The comparison is strict, so equal times keep the
    // first by name: with a at 10:00 and b and c at 12:00, b is chosen. Without candidates it
    // stays -1 and nothing is removed.
    int chosen = -1;
    for (int i = 0; i < candidates.size(); ++i)
        if (chosen < 0 || candidates[i].lastModified() > candidates[chosen].lastModified())
            chosen = i;
    for (int i = 0; i < candidates.size(); ++i)
        if (i != chosen)
            QFile::remove(candidates[i].absoluteFilePath());
    if (chosen < 0)
        return false;

    const PL_FileSpec candidate(UT_String(dir.filePath(candidates[chosen].fileName())));
    if (!candidate.IsFile() || !candidate.IsValid() || candidate.TestAccess(false) != 0)
        return false;
    // The project file has the same name with the configured extension. If it is already there and
    // readable it is used as it is; otherwise the candidate is moved to that name. The caller's
    // path changes only on success.
    PL_FileSpec target = candidate;
    target.SetExtension(ProjectExtension());
    if (target.IsFile() && target.TestAccess(false) == 0) {
        file = target;
        return true;
    }
    if (PLF_Durable::ReplaceFile(candidate.GetUTF8Path(), target.GetUTF8Path()) != 0)
        return false;
    file = target;
    return true;
}

void CVNDocument::InitTemplateManager()
{
    QV_TemplateMgr* templates = QV_TemplateMgr::GetInstance();
    // Only a setting that is present and false takes the first branch, where both root nodes are
    // set before LoadPreferedGlobals(). A missing setting behaves like true.
    if (UT_Config<GUT_ConfigGUI>::HasBool(GUT_ConfigGUI::eTemplatesFromPreferences)
        && !UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eTemplatesFromPreferences, true)) {
        templates->SetRootNode(Tr("Local"), true);
        templates->SetRootNode(Tr("Global"), false);
        templates->LoadPreferedGlobals();
    } else {
        templates->LoadGlobals();
    }
}

bool CVNDocument::IsDocumentDirty() const
{
    return m_animationSet && m_animationSet->IsSomethingModified();
}

void CVNDocument::undo()
{
    if (m_animationSet)
        m_animationSet->GetUndoRedoManager()->Undo();
}

void CVNDocument::redo()
{
    if (m_animationSet)
        m_animationSet->GetUndoRedoManager()->Redo();
}

// Only ever disables the command and never enables it, so it must arrive enabled. During a live
// change the label still names the step, but the command is off.
void CVNDocument::updateUndo(GUT_CmdUI* i_cmdUI) const
{
    const UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    if (!undo || undo->IsUndoListEmpty()) {
        i_cmdUI->SetText(Tr("&Undo"));
        i_cmdUI->SetEnabled(false);
    } else {
        i_cmdUI->SetText(UT_FormatMessage(Tr("&Undo %S"), undo->GetUndoLabel()));
        if (undo->IsLiveChangeRunning())
            i_cmdUI->SetEnabled(false);
    }
}

void CVNDocument::updateRedo(GUT_CmdUI* i_cmdUI) const
{
    const UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    if (!undo || undo->IsRedoListEmpty()) {
        i_cmdUI->SetText(Tr("&Redo"));
        i_cmdUI->SetEnabled(false);
    } else {
        i_cmdUI->SetText(UT_FormatMessage(Tr("&Redo %S"), undo->GetRedoLabel()));
        if (undo->IsLiveChangeRunning())
            i_cmdUI->SetEnabled(false);
    }
}

// With no project open both conditions are false and saving is off. An opened consumer package has
// no project folder either, so it can be saved even when unmodified.
void CVNDocument::updateSave(GUT_CmdUI* i_cmdUI) const
{
    // A new project is on no disk yet: saving it is always worth offering.
    i_cmdUI->SetEnabled(IsDocumentDirty() || (m_animationSet && !m_projectFolder.IsValid()));
}
