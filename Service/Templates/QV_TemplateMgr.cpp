/*
 * Keeps the open template libraries: a slot for the project's local one, a slot for the global
 * one, and a list of further roots with their kinds. Loading reads a catalogue file into a root,
 * gives it its folder and save path, and hands it to InsertRoot, which registers it and its nodes
 * with the media manager; closing goes through InsertRoot too, so registrations go before the
 * nodes do. Saving writes changed, unlocked roots through the save journal and keeps a numbered
 * preference list of further libraries. The modified marks are cleared by a separate call,
 * SaveWasSuccessfull.
 */
#include "Service/Templates/QV_TemplateMgr.h"

#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/DB_SaveJournal.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateResources.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The catalogue file of a library: its name with the catalogue extension.
UT_String CatalogName(const char* base)
{
    return UT_String(base) + ".qvc";
}

// Renames the damaged library to "<name>.damaged" (numbered when taken) and
// says so; when it cannot be moved it stays where it is, and the message
// says that too.
void SetAsideDamaged(const PL_FileSpec& file, const UT_String& reason)
{
    const QString path = file.GetFilePath().ToQString();
    // The first free name wins: "Global.qvc.damaged", then "Global.qvc.damaged-2", then "-3". An
    // earlier damaged copy is thus kept, and QFile::rename, which does not overwrite, finds its
    // target free.
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-%1").arg(n);
    const bool moved = QFile::rename(path, aside);
    // Path, reason and new name go in with one arg call. Chained calls would also replace a "%1"
    // or "%2" that happens to stand inside a path.
    const QString text =
        moved ? QCoreApplication::translate("QV_TemplateMgr",
                                            "The template library \"%1\" is damaged and cannot be read (%2).\n"
                                            "It was kept as \"%3\"; an empty library takes its place.")
                    .arg(path, reason.ToQString().simplified(), aside)
              : QCoreApplication::translate("QV_TemplateMgr",
                                            "The template library \"%1\" is damaged and cannot be read (%2).\n"
                                            "It could not be moved aside; an empty library takes its place.")
                    .arg(path, reason.ToQString().simplified());
    UT_WarningMessage(UT_String(text));
}

// Before the global library is read: a save of it that a crash cut short is
// undone (or finished) where its record lies. Without one, only the
// catalogue's own temporaries ("Global.qvc.new", "Global.qvc.2.new") of a
// save killed before its record go: the folder is the user's, with
// templates of any name.
void RecoverGlobalSave(const PL_FileSpec& file)
{
    const QFileInfo catalogue(file.GetFilePath().ToQString());
    const QDir folder = catalogue.dir();
    if (!folder.exists())
        return;
    // The record decides the way: with it, the database manager settles the whole folder, and the
    // temporaries must stay untouched because the recovery may need them.
    if (QFileInfo::exists(folder.filePath(QString::fromUtf8(DB_SaveJournal::FileName())))) {
        CDatabaseManager::RecoverInterruptedSave(PL_FileSpec(UT_String(folder.path())));
        return;
    }
    const QString name = catalogue.fileName();
    // The directory filter below is only a coarse wildcard: it also lets "Global.qvc.old.new"
    // through. This pattern accepts nothing between the name and ".new" except one dot with
    // digits, and the name is escaped so that its own dots match only dots.
    const QRegularExpression temporary(QStringLiteral("^%1(\\.[0-9]+)?\\.new$").arg(QRegularExpression::escape(name)));
    for (const QFileInfo& entry : folder.entryInfoList({name + QStringLiteral("*.new")}, QDir::Files | QDir::Hidden))
        if (temporary.match(entry.fileName()).hasMatch())
            QFile::remove(entry.filePath());
}

} // namespace

// Defaulted here, where QV_CatalogRootNode is a complete type, since the owning pointers need that
// to delete their roots.
QV_TemplateMgr::QV_TemplateMgr() = default;
QV_TemplateMgr::~QV_TemplateMgr() = default;

QV_TemplateMgr* QV_TemplateMgr::GetInstance()
{
    static QV_TemplateMgr instance;
    return &instance;
}

// Without an open project, or with one that has no valid root directory, the result is an invalid
// file spec, which callers have to test.
PL_FileSpec QV_TemplateMgr::GetLocalCatalogFile() const
{
    const CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    if (!set || !set->GetRootDirectory().IsValid())
        return PL_FileSpec();
    return PL_FileSpec(set->GetRootDirectory().GetFilePath() + "/Templates/" + CatalogName("Local"));
}

PL_FileSpec QV_TemplateMgr::GetGlobalCatalogFile() const
{
    PL_FileSpec folder;
    if (!GlobalFolder(folder))
        return PL_FileSpec();
    return PL_FileSpec(folder.GetFilePath() + "/" + CatalogName("Global"));
}

// Tries three sources in turn: a folder set on the manager, the application data folder when no
// preferences are installed, and the user's preference with the configured sub-folder. The
// argument is written only on success. Asking can create the chosen folder on disk, even from a
// const query such as IsGlobalTemplateListModified.
bool QV_TemplateMgr::GlobalFolder(PL_FileSpec& folder) const
{
    if (m_globalFolder.IsValid()) {
        folder = m_globalFolder;
        return true;
    }
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    if (!preferences) {
        folder = PL_FileSpec(UT_String(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Templates"));
        return true;
    }
    // The folder the user chose, with the product's own sub-folder.
    PL_FileSpec chosen = preferences->GetGlobalTemplatePath();
    if (!chosen.IsValid())
        return false;
    if (!chosen.IsFolder())
        chosen.CreateFolder();
    // Asked again because the creation above may have failed, and its result is not looked at.
    if (!chosen.IsFolder())
        return false;
    // The sub-folder has to be a plain name: one with separators could lead out of the folder the
    // user chose.
    const UT_String sub = UT_CoreConfig::GetString(UT_ConfigCore::eGlobalLibrariesFolder);
    if (!QV_IsPlainFileName(sub) || chosen.Add(sub) != 0)
        return false;
    folder = chosen;
    return true;
}

// Does not return null: a missing file gives a new empty root with the given name, and so does a
// damaged one after it has been set aside.
std::unique_ptr<QV_CatalogRootNode> QV_TemplateMgr::ReadOrCreate(const PL_FileSpec& file, const UT_String& name)
{
    if (CDatabaseManager::FileExists(file)) {
        // The empty library that replaces a damaged one would be saved over
        // it: the damaged file goes aside first, and the user is told.
        try {
            std::unique_ptr<QV_CatalogRootNode> root(CDatabaseManager::LoadTemplateRoot(file));
            if (root)
                return root;
            // A load that returns null without throwing is treated as damage as well; otherwise
            // the next save would replace a file nobody could read.
            SetAsideDamaged(file, DB_Messages::UnexpectedData(file.GetName(), "E1025"));
        } catch (const DB_Exception& error) {
            SetAsideDamaged(file, UT_String(error.what()));
        }
    }
    return std::make_unique<QV_CatalogRootNode>(name);
}

void QV_TemplateMgr::SetRootNode(const UT_String& name, bool local)
{
    if (local) {
        const PL_FileSpec file = GetLocalCatalogFile();
        std::unique_ptr<QV_CatalogRootNode> root = ReadOrCreate(file, name);
        PL_FileSpec folder = file;
        // The check on the file comes first because there may be no project folder; the library
        // then lives in memory without a template folder.
        if (folder.IsValid() && folder.Up() == 0)
            root->SetTemplateFolder(folder);
        root->SetGlobal(false);
        root->SetSavePath(file.GetName(true));
        InsertRoot(m_local, std::move(root));
        // The root now matches what was read or newly made, so a mark left by the library it
        // replaced must not carry over.
        m_localModified = false;
    } else {
        LoadGlobalRoot(name);
    }
}

// The one place where a slot changes hands. Passing null closes the library in the slot. The media
// manager is given raw pointers, so the order is fixed: unregister the old nodes, free them by the
// assignment, then register the new ones.
void QV_TemplateMgr::InsertRoot(std::unique_ptr<QV_CatalogRootNode>& slot, std::unique_ptr<QV_CatalogRootNode> root)
{
    if (slot) {
        // This covers only the nodes below the root, so the root's own entry is removed
        // separately; the insertion further down is split in the same way.
        RemoveNodeFromMap(slot.get());
        if (AS_MediaManager* media = AS_MediaManager::GetInstance())
            media->RemoveTemplateNode(slot->GetId());
    }
    slot = std::move(root);
    if (!slot)
        return;
    InsertNodeToMap(slot.get());
    if (AS_MediaManager* media = AS_MediaManager::GetInstance())
        media->InsertTemplateNode(slot.get());
}

// Registers the children depth first, but not the catalogue passed in. For a child that is no
// catalogue the cast gives null, and the null check ends the recursion there.
void QV_TemplateMgr::InsertNodeToMap(QV_CatalogNode* catalog)
{
    AS_MediaManager* media = AS_MediaManager::GetInstance();
    if (!catalog || !media)
        return;
    for (const auto& child : catalog->GetChildren()) {
        media->InsertTemplateNode(child.get());
        InsertNodeToMap(dynamic_cast<QV_CatalogNode*>(child.get()));
    }
}

// Mirrors InsertNodeToMap and must run while the nodes still exist, because it reads their ids and
// children.
void QV_TemplateMgr::RemoveNodeFromMap(QV_CatalogNode* catalog)
{
    AS_MediaManager* media = AS_MediaManager::GetInstance();
    if (!catalog || !media)
        return;
    for (const auto& child : catalog->GetChildren()) {
        media->RemoveTemplateNode(child->GetId());
        RemoveNodeFromMap(dynamic_cast<QV_CatalogNode*>(child.get()));
    }
}

void QV_TemplateMgr::LoadGlobalRoot(const UT_String& name)
{
    const PL_FileSpec file = GetGlobalCatalogFile();
    // Has to come before the read: otherwise a half-written catalogue could be taken for a damaged
    // one and set aside, though its save record could still restore it.
    RecoverGlobalSave(file);
    std::unique_ptr<QV_CatalogRootNode> root = ReadOrCreate(file, name);
    root->SetGlobal(true);
    root->SetSavePath(file.GetName(true));
    PL_FileSpec folder = file;
    if (folder.Up() == 0)
        root->SetTemplateFolder(folder);
    InsertRoot(m_global, std::move(root));
    m_globalModified = false;
}

namespace {

// The preference section under which both the counts and the numbered paths are kept.
const UT_String kSection("Template");

// The preference keys of the remembered user libraries of a kind; false
// for the kinds that are not remembered.
bool StoredLibraryKeys(QV_TemplateMgr::CatalogRootType type, UT_String& count, UT_String& path)
{
    if (type == QV_TemplateMgr::eGeneralTemplates) {
        count = UT_String("GlobalTemplateCount");
        path = UT_String("GlobalTemplatePath");
        return true;
    }
    if (type == QV_TemplateMgr::eSoundTemplates) {
        count = UT_String("GlobalSoundTemplateCount");
        path = UT_String("GlobalSoundTemplatePath");
        return true;
    }
    return false;
}

// Makes the key of one list entry: "GlobalTemplatePath" with 2 gives "GlobalTemplatePath2".
UT_String Numbered(const UT_String& key, int n)
{
    return key + UT_String(QString::number(n));
}

void CannotOpen(const char* code)
{
    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(QCoreApplication::translate("QV_TemplateMgr", "Error")),
                  UT_String(QCoreApplication::translate("QV_TemplateMgr", "Cannot open library.") + "\n[" + code + "]"));
}

// Kinds under which roots are held; the user kinds are only list keys.
QV_TemplateMgr::CatalogRootType HeldKind(QV_TemplateMgr::CatalogRootType type)
{
    // The user kinds fall to the default branch and become general. A user's sound library must
    // therefore be opened as eSoundTemplates, not as eUserSoundTemplates, or it would be held
    // among the general ones.
    switch (type) {
    case QV_TemplateMgr::eHiddenTemplates:
    case QV_TemplateMgr::eSoundTemplates:
    case QV_TemplateMgr::eBasicMotionTemplates:
    case QV_TemplateMgr::eAdvancedMotionTemplates: return type;
    default: return QV_TemplateMgr::eGeneralTemplates;
    }
}

} // namespace

// Reads the list that SaveCatalogRoot stores: with a count of 2 these are the keys numbered 1 and
// 2. Entries without a valid path are left out, and a zero or negative count gives an empty list.
std::list<UT_String> QV_TemplateMgr::StoredLibraryPaths(CatalogRootType type)
{
    std::list<UT_String> paths;
    UT_String countKey, pathKey;
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    if (!preferences || !StoredLibraryKeys(type, countKey, pathKey))
        return paths;
    const int count = preferences->LoadUserPref(kSection, countKey, 0);
    // A count no list of libraries reaches is a damaged preference.
    for (int n = 1; n <= std::min(count, 10000); ++n) {
        const PL_FileSpec file = preferences->LoadUserPathPref(kSection, Numbered(pathKey, n), PL_FileSpec());
        if (file.IsValid())
            paths.push_back(file.GetFilePath());
    }
    return paths;
}

// Opens the remembered user libraries and the motion libraries, but neither the global root nor
// the other shipped kinds; LoadGlobals does the full set.
void QV_TemplateMgr::LoadPreferedGlobals()
{
    for (CatalogRootType type : {eGeneralTemplates, eSoundTemplates})
        for (const UT_String& path : StoredLibraryPaths(type)) {
            // A library that is already open is passed over, since a second root for the same file
            // would hold and save its own copy.
            if (IsRootNodeLoaded(path))
                continue;
            if (!OpenGlobalRootNode(PL_FileSpec(path), false, type))
                CannotOpen("E1038");
        }
    // The motion commands read the program's own motion libraries, which no
    // preference names.
    QV_TemplateResources::CatalogLists shipped;
    QV_TemplateResources::Get().CatalogFilesLists(shipped);
    for (CatalogRootType type : {eBasicMotionTemplates, eAdvancedMotionTemplates})
        for (const UT_String& path : shipped[type])
            if (!IsRootNodeLoaded(path) && !OpenGlobalRootNode(PL_FileSpec(path), true, type))
                CannotOpen("E1039");
}

// The same option governs saving: while it is on, StoreLibraryTemplatesPath leaves locked
// libraries out of the preferences, and they are expected from the resource lists. With it off, no
// remembered user libraries are added here.
void QV_TemplateMgr::BuildCatalogList(std::map<CatalogRootType, std::list<UT_String>>& lists) const
{
    QV_TemplateResources::Get().CatalogFilesLists(lists);
    if (!UT_CoreConfig::GetBool(UT_ConfigCore::eStoreLockedTemplatePaths, true))
        return;
    lists[eUserTemplates] = StoredLibraryPaths(eGeneralTemplates);
    lists[eUserSoundTemplates] = StoredLibraryPaths(eSoundTemplates);
}

void QV_TemplateMgr::LoadGlobals()
{
    if (!m_global)
        LoadGlobalRoot(UT_String(QCoreApplication::translate("QV_TemplateMgr", "Global")));
    std::map<CatalogRootType, std::list<UT_String>> lists;
    BuildCatalogList(lists);
    // Each row names the list the paths come from, the kind the roots are held under, and whether
    // they are locked. The order matters: a path found in both a shipped and a user list is opened
    // locked by the earlier row, and the later row then skips it. It also sets the order in which
    // GetRoots returns the roots.
    static const struct
    {
        CatalogRootType list, type;
        bool lock;
    } order[] = {
        {eGeneralTemplates, eGeneralTemplates, true},   {eUserTemplates, eGeneralTemplates, false},
        {eHiddenTemplates, eHiddenTemplates, true},     {eSoundTemplates, eSoundTemplates, true},
        {eUserSoundTemplates, eSoundTemplates, false},  {eBasicMotionTemplates, eBasicMotionTemplates, true},
        {eAdvancedMotionTemplates, eAdvancedMotionTemplates, true},
    };
    for (const auto& entry : order)
        for (const UT_String& path : lists[entry.list]) {
            if (IsRootNodeLoaded(path))
                continue;
            if (!OpenGlobalRootNode(PL_FileSpec(path), entry.lock, entry.type))
                CannotOpen("E1039");
        }
}

// Returns null for a missing or unreadable file and, unlike ReadOrCreate, neither sets the file
// aside nor puts an empty library in its place. The manager owns the root it returns.
QV_CatalogRootNode* QV_TemplateMgr::OpenGlobalRootNode(const PL_FileSpec& file, bool lock, CatalogRootType type)
{
    if (!file.IsValid() || !CDatabaseManager::FileExists(file))
        return nullptr;
    std::unique_ptr<QV_CatalogRootNode> root;
    try {
        root.reset(CDatabaseManager::LoadTemplateRoot(file));
    } catch (const DB_Exception&) {
        return nullptr;
    }
    if (!root)
        return nullptr;
    root->SetGlobal(true);
    root->SetSavePath(file.GetName(true));
    PL_FileSpec folder = file;
    if (folder.Up() == 0)
        root->SetTemplateFolder(folder);
    if (!lock) {
        // The program's own libraries are never changed.
        const UT_String own = QV_TemplateResources::Get().TemplatePath();
        PL_FileSpec where = folder;
        // Depending on the option, the library folder itself or its parent is compared. With the
        // option off and own templates in "/app/templates", a library in "/app/templates/Fx" is
        // locked although the caller asked for an unlocked one.
        if (!UT_CoreConfig::GetBool(UT_ConfigCore::eGlobalRootFolderLevel, false))
            where.Up();
        lock = !own.empty() && QDir::cleanPath(where.GetFilePath().ToQString()) == QDir::cleanPath(own.ToQString());
    }
    if (lock)
        root->Lock(true);
    // An empty slot makes InsertRoot only register. Moving the owning pointer into the list
    // afterwards does not move the root, so the registered pointers stay valid.
    std::unique_ptr<QV_CatalogRootNode> slot;
    InsertRoot(slot, std::move(root));
    m_others.emplace_back(HeldKind(type), std::move(slot));
    return m_others.back().second.get();
}

// The general kind brings in the local and global roots as well, so the path of the global
// catalogue also counts as loaded. Roots without a valid file name are ignored.
bool QV_TemplateMgr::IsRootNodeLoaded(const UT_String& catalogFile) const
{
    for (CatalogRootType type : {eGeneralTemplates, eHiddenTemplates, eSoundTemplates, eBasicMotionTemplates,
                                 eAdvancedMotionTemplates})
        for (const QV_CatalogRootNode* root : GetRoots(type))
            if (root->GetFileName().IsValid() && root->GetFileName().GetFilePath() == catalogFile)
                return true;
    return false;
}

// Makes an empty library in memory for a folder that must already exist. Nothing is written here,
// and whether the file is already there is not asked.
QV_CatalogRootNode* QV_TemplateMgr::NewGlobalRootNode(const PL_FileSpec& file, const UT_String& name,
                                                      CatalogRootType type)
{
    PL_FileSpec folder = file;
    if (!file.IsValid() || name.empty() || folder.Up() != 0 || !folder.IsFolder())
        return nullptr;
    auto root = std::make_unique<QV_CatalogRootNode>(name);
    root->SetGlobal(true);
    root->SetSavePath(file.GetName(true));
    root->SetTemplateFolder(folder);
    std::unique_ptr<QV_CatalogRootNode> slot;
    InsertRoot(slot, std::move(root));
    m_others.emplace_back(HeldKind(type), std::move(slot));
    return m_others.back().second.get();
}

bool QV_TemplateMgr::IsTemplateLoaded(const PL_FileSpec& folder) const
{
    const QString wanted = QDir::cleanPath(folder.GetFilePath().ToQString());
    // Walks the enum by number, so the held kinds have to stay between these two values. A kind
    // under which nothing is held just gives an empty list.
    for (int type = eGeneralTemplates; type <= eAdvancedMotionTemplates; ++type)
        for (const QV_CatalogRootNode* root : GetRoots(CatalogRootType(type))) {
            PL_FileSpec held;
            if (root->GetTemplateFolder(held) && QDir::cleanPath(held.GetFilePath().ToQString()) == wanted)
                return true;
        }
    return false;
}

// Frees the root, so the caller's pointer is dead after a true result. False means that the root
// is not one of the open ones, and nothing has changed.
bool QV_TemplateMgr::DeleteRootNode(QV_CatalogRootNode* root)
{
    if (!root)
        return false;
    for (std::unique_ptr<QV_CatalogRootNode>* slot : {&m_local, &m_global})
        if (slot->get() == root) {
            InsertRoot(*slot, nullptr);
            return true;
        }
    for (auto it = m_others.begin(); it != m_others.end(); ++it)
        if (it->second.get() == root) {
            // Unregister first, erase second: erasing alone would free the nodes while the media
            // manager still lists them. The erase also ends the use of the iterator, hence the
            // return straight after it.
            InsertRoot(it->second, nullptr);
            m_others.erase(it);
            return true;
        }
    return false;
}

// Works only for the further libraries, not for the local or global slot. On success the old root
// is gone, callers must switch to the returned one, and the library moves to the end of the list.
QV_CatalogRootNode* QV_TemplateMgr::ReloadRootNode(QV_CatalogRootNode* root)
{
    const auto held = std::find_if(m_others.begin(), m_others.end(),
                                   [&](const auto& entry) { return entry.second.get() == root; });
    PL_FileSpec folder;
    if (held == m_others.end() || !root->GetTemplateFolder(folder) || !folder.IsFolder())
        return nullptr;
    // The library keeps its kind: a sound library reloaded stays one.
    const CatalogRootType type = held->first;
    // Lock state and file are copied before the old root is deleted, because nothing can be read
    // from it afterwards; the kind above is copied for the same reason.
    const bool locked = root->IsLocked();
    const PL_FileSpec file = root->GetFileName();
    if (!file.IsValid() || !CDatabaseManager::FileExists(file))
        return nullptr;
    // A trial read whose result is not used further. If the file can no longer be read, the method
    // leaves here with the open library still in place.
    std::unique_ptr<QV_CatalogRootNode> read;
    try {
        read.reset(CDatabaseManager::LoadTemplateRoot(file));
    } catch (const DB_Exception&) {
        return nullptr;
    }
    if (!read)
        return nullptr;
    DeleteRootNode(root);
    return OpenGlobalRootNode(file, locked, type);
}

// The two counters run separately for as long as the program does, so the first names end in 1 for
// both kinds. Names of open libraries are not compared, and other kinds get an empty string.
UT_String QV_TemplateMgr::GetNextCatalogName(CatalogRootType type)
{
    static int templates = 0;
    static int sounds = 0;
    if (type == eSoundTemplates)
        return UT_String(QCoreApplication::translate("QV_TemplateMgr", "Sound Catalog") + QString(" %1").arg(++sounds));
    if (type == eGeneralTemplates)
        return UT_String(QCoreApplication::translate("QV_TemplateMgr", "Normal Catalog") +
                         QString(" %1").arg(++templates));
    return UT_String();
}

// These marks stand beside the roots' own state: IsModified reports a change when either of them
// does.
void QV_TemplateMgr::SetModified(bool local, bool modified)
{
    (local ? m_localModified : m_globalModified) = modified;
}

// False means that the folder could not be reached or made. A failed write still returns true: it
// is told through the journal's aborted flag and the error log, so a caller must not read true as
// "written".
bool QV_TemplateMgr::Save(QV_CatalogRootNode* root, const PL_FileSpec& file)
{
    PL_FileSpec folder = file;
    if (!file.IsValid() || folder.Up() != 0 || (!folder.IsFolder() && folder.CreateFolder() != 0))
        return false;
    // The library's data files go beside its catalogue file.
    root->SetTemplateFolder(folder);
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    // A journal of a global library alone keeps its record in the
    // library's folder, so that the next load undoes a save cut short.
    const bool alone = journal->IsEmpty();
    try {
        CDatabaseManager::StoreTemplateRoot(journal->AddNewFileEntry(file), root);
        // Set only once the store call has returned, so a failed write leaves the root at its
        // former version.
        root->SetLibraryVersion(QV_CatalogRootNode::kCurrentLibraryVersion);
    } catch (const DB_Exception& e) {
        journal->aborted = true;
        CDatabaseManager::GetErrorLog()->AddErrorMessage(
            UT_String(QCoreApplication::translate("QV_TemplateMgr", root->IsGlobal() ? "\nGlobal templates library: "
                                                                                   : "\nProject templates: ")) +
            UT_String(e.what()));
    }
    if (alone && root->IsGlobal())
        journal->SetRecordFolder(folder);
    return true;
}

// The marks of the manager apply only to the roots in the two slots; the further libraries have
// just their own state.
bool QV_TemplateMgr::IsModified(const QV_CatalogRootNode* root) const
{
    if (root == m_local.get() && m_localModified)
        return true;
    if (root == m_global.get() && m_globalModified)
        return true;
    return root->IsSomethingModified();
}

// Handles the roots of one kind: it works out where each belongs, writes it if it changed, and
// numbers its path for the preferences. A root that cannot be placed adds an error message, and
// the loop goes on with the next.
void QV_TemplateMgr::SaveCatalogRoot(CatalogRootType type, bool globalsOnly, bool projectOnly, bool askUpgrade)
{
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    PL_FileSpec defaultFolder;
    const bool hasDefault = GlobalFolder(defaultFolder);
    int counter = 0;
    for (QV_CatalogRootNode* root : GetRoots(type)) {
        const bool global = root->IsGlobal();
        if ((globalsOnly && !global) || (projectOnly && global))
            continue;
        // Locked libraries are not written, so the upgrade question is not asked for them; their
        // paths may still be remembered below.
        if (global && !root->IsLocked() && !root->UpgradeWantedOrNotNeeded(askUpgrade))
            continue;
        // The project's library and the global one live in the folders of
        // the current project and preferences; the others where they are.
        PL_FileSpec file, folder;
        if (root == m_local.get() || root == m_global.get()) {
            file = root == m_local.get() ? GetLocalCatalogFile() : GetGlobalCatalogFile();
            // From here on an invalid folder means "place not known", which leads to the error
            // message instead of a save.
            folder = file;
            if (!file.IsValid() || folder.Up() != 0)
                folder = PL_FileSpec();
            else
                root->SetSavePath(file.GetName(true));
        } else if (root->GetTemplateFolder(folder) || GetTemplateFolder(folder, !global)) {
            root->SetTemplateFolder(folder);
            file = folder;
            // The save path has to be a plain file name, so that the catalogue stays inside the
            // library's folder.
            if (!QV_IsPlainFileName(root->GetSavePath()) || file.Add(root->GetSavePath()) != 0)
                file = PL_FileSpec();
        }
        const bool known = folder.IsValid();
        const PL_FileSpec base = hasDefault ? defaultFolder : PL_FileSpec();
        if (root->IsLocked()) {
            StoreLibraryTemplatesPath(type, *root, known, base, folder, counter);
            continue;
        }
        // An unchanged library skips the write but still goes through the path step. Otherwise it
        // would drop out of the remembered list just because nothing in it had changed.
        if (known && (!IsModified(root) || Save(root, file))) {
            StoreLibraryTemplatesPath(type, *root, known, base, folder, counter);
            continue;
        }
        // Reached when the folder is unknown or Save refused it. The hint about the preferences is
        // added only for a global library whose folder could not be worked out.
        const QString shown = folder.IsValid() ? folder.GetFilePath().ToQString() : QString();
        UT_String text(
            (global ? QCoreApplication::translate("QV_TemplateMgr", "The global library path doesn't exist %1")
                    : QCoreApplication::translate("QV_TemplateMgr", "The local library path doesn't exist %1"))
                .arg(shown));
        if (global && !known)
            text += UT_String(
                "\n" + QCoreApplication::translate("QV_TemplateMgr",
                                                   "(In this case, you can go change the global library path in the "
                                                   "preferences\nand it will take effect immediately.)"));
        log->AddErrorMessage(text);
    }
    UT_String countKey, pathKey;
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    // The count limits what is read back. If three libraries were remembered and one was closed,
    // paths 1 and 2 are rewritten and the count becomes 2; the old third path may stay behind, but
    // it is no longer read.
    if (globalsOnly && preferences && StoredLibraryKeys(type, countKey, pathKey))
        preferences->StoreUserPref(kSection, countKey, counter);
}

// Remembers one further library under the next number and returns true only if it did. The counter
// grows after all the checks, so skipped libraries leave no gap in the numbering.
bool QV_TemplateMgr::StoreLibraryTemplatesPath(CatalogRootType type, const QV_CatalogRootNode& root, bool folderKnown,
                                               const PL_FileSpec& defaultFolder, const PL_FileSpec& rootFolder,
                                               int& counter) const
{
    UT_String countKey, pathKey;
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    if (!preferences || !StoredLibraryKeys(type, countKey, pathKey))
        return false;
    // The library in the default folder is left out because it is found through the folder
    // preference and needs no entry of its own.
    if (!root.IsGlobal() || !folderKnown || rootFolder == defaultFolder || root.GetSkipPreferencePath())
        return false;
    if (root.IsLocked() && UT_CoreConfig::GetBool(UT_ConfigCore::eStoreLockedTemplatePaths, true))
        return false;
    PL_FileSpec file = rootFolder;
    if (!QV_IsPlainFileName(root.GetSavePath()) || file.Add(root.GetSavePath()) != 0)
        return false;
    preferences->StoreUserPathPref(kSection, Numbered(pathKey, ++counter), file);
    return true;
}

// Replays the numbering of a save without writing: each library that would be remembered is
// compared with the stored path of the same number. The tests for skipping must match those in
// StoreLibraryTemplatesPath, or an unchanged list would look changed.
bool QV_TemplateMgr::IsGlobalTemplateListModified(CatalogRootType type) const
{
    UT_String countKey, pathKey;
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    if (!preferences || !StoredLibraryKeys(type, countKey, pathKey))
        return false;
    PL_FileSpec defaultFolder;
    const bool hasDefault = GlobalFolder(defaultFolder);
    const bool skipLocked = UT_CoreConfig::GetBool(UT_ConfigCore::eStoreLockedTemplatePaths, true);
    int matched = 0;
    for (const QV_CatalogRootNode* root : GetRoots(type)) {
        PL_FileSpec folder;
        // Only the libraries a global save remembers.
        if (!root->IsGlobal() || !root->GetTemplateFolder(folder) || (hasDefault && folder == defaultFolder) ||
            root->GetSkipPreferencePath() || (skipLocked && root->IsLocked()))
            continue;
        PL_FileSpec file = folder;
        if (!QV_IsPlainFileName(root->GetSavePath()) || file.Add(root->GetSavePath()) != 0)
            continue;
        const PL_FileSpec stored = preferences->LoadUserPathPref(kSection, Numbered(pathKey, ++matched), PL_FileSpec());
        // The position counts as well: the same two libraries in the other order are a modified
        // list.
        if (!(stored == file))
            return true;
    }
    // Catches what the loop cannot see: with three stored paths and only the first two still open,
    // both compare equal, but 3 differs from 2.
    return preferences->LoadUserPref(kSection, countKey, 0) != matched;
}

// Only general and sound libraries are saved; hidden and motion libraries are left alone.
void QV_TemplateMgr::SaveTemplates(bool globalsOnly, bool projectOnly, bool askUpgrade)
{
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    // A log that is already set up to be shown keeps its header, so an enclosing save's heading is
    // not replaced.
    if (!log->displayOnDestroy) {
        log->header = UT_String(QCoreApplication::translate("QV_TemplateMgr", "Unable to save the templates.\n[E1042]"));
        log->displayOnDestroy = true;
    }
    SaveCatalogRoot(eGeneralTemplates, globalsOnly, projectOnly, askUpgrade);
    SaveCatalogRoot(eSoundTemplates, globalsOnly, projectOnly, askUpgrade);
}

// To be called after the files are really written, since Save leaves the modified marks alone.
// Each flag clears only its own side, and locked roots are passed over.
void QV_TemplateMgr::SaveWasSuccessfull(bool globals, bool local)
{
    if (local)
        m_localModified = false;
    if (globals)
        m_globalModified = false;
    for (CatalogRootType type : {eGeneralTemplates, eSoundTemplates})
        for (QV_CatalogRootNode* root : GetRoots(type))
            if (!root->IsLocked() && (root->IsGlobal() ? globals : local))
                root->SaveWasSuccessfull();
    if (globals && CAnimationSetObj::s_pAS)
        CAnimationSetObj::s_pAS->GetUndoRedoManager()->SetGlobalTemplatesUnmodifiedMarker();
}

void QV_TemplateMgr::Clear()
{
    // Media objects of a project that stays open must not keep pointers to
    // the nodes that go.
    InsertRoot(m_local, nullptr);
    InsertRoot(m_global, nullptr);
    // The roots are unregistered one by one first, because clearing the list alone would free them
    // without telling the media manager.
    for (auto& [type, root] : m_others)
        InsertRoot(root, nullptr);
    m_others.clear();
    m_localModified = false;
    m_globalModified = false;
}

QV_CatalogRootNode* QV_TemplateMgr::GetRoot(bool local) const
{
    return local ? m_local.get() : m_global.get();
}

// The order is local, global, then the further ones as they were opened. Saving and
// IsGlobalTemplateListModified both number the libraries in this order. The pointers are borrowed
// and end with their roots.
std::vector<QV_CatalogRootNode*> QV_TemplateMgr::GetRoots(CatalogRootType type) const
{
    std::vector<QV_CatalogRootNode*> roots;
    if (type == eGeneralTemplates)
        for (QV_CatalogRootNode* root : {m_local.get(), m_global.get()})
            if (root)
                roots.push_back(root);
    for (const auto& [kind, root] : m_others)
        if (kind == type)
            roots.push_back(root.get());
    return roots;
}

// Compares addresses only and does not read the node.
bool QV_TemplateMgr::IsOpenRoot(const QV_Node* node) const
{
    if (!node)
        return false;
    if (node == m_local.get() || node == m_global.get())
        return true;
    for (const auto& other : m_others)
        if (other.second.get() == node)
            return true;
    return false;
}

bool QV_TemplateMgr::GetTemplateFolder(PL_FileSpec& folder, bool local) const
{
    const QV_CatalogRootNode* root = GetRoot(local);
    if (root && root->GetTemplateFolder(folder))
        return true;
    // Without a root, or with one that has no folder, the folder of the catalogue file is taken,
    // so a path can be answered before the library is loaded.
    PL_FileSpec file = local ? GetLocalCatalogFile() : GetGlobalCatalogFile();
    if (!file.IsValid() || file.Up() != 0)
        return false;
    folder = file;
    return true;
}

namespace {

// The components of a display path after its library name; false when one
// is empty, "." or "..", or the path starts with a separator.
bool SplitRecoveryPath(const UT_String& fullName, std::vector<UT_String>& parts)
{
    parts.clear();
    std::size_t start = 0;
    // The "less or equal" lets a trailing separator produce a last empty part, which is then
    // refused: "Global/" gives "Global" and "". An empty name likewise gives one empty part.
    while (start <= fullName.size()) {
        std::size_t end = fullName.find(u'/', start);
        if (end == UT_String::npos)
            end = fullName.size();
        parts.push_back(fullName.substr(start, end - start));
        start = end + 1;
    }
    // These parts are appended to a real folder later, so anything that could climb out of it or
    // hide a second separator is refused.
    for (const UT_String& part : parts)
        if (part.empty() || part == UT_String(".") || part == UT_String("..") || part.find(u'\\') != UT_String::npos)
            return false;
    return parts.size() >= 2;
}

} // namespace

// Turns an old display path into a file below the library's folder and, if it is there, adds it to
// the tree as a node. Null means that the path, file or library did not fit; the returned node
// belongs to its catalogue.
QV_Node* QV_TemplateMgr::TryRecover(const UT_String& fullName, bool local) const
{
    std::vector<UT_String> parts;
    if (!SplitRecoveryPath(fullName, parts) || parts[0] != UT_String(local ? "Local" : "Global"))
        return nullptr;
    PL_FileSpec file;
    if (!GetTemplateFolder(file, local))
        return nullptr;
    // The global library's display paths start above its folder.
    if (!local && file.Up() != 0)
        return nullptr;
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (file.Add(parts[i]) != 0)
            return nullptr;
    // Checked before any catalogue is added, so a path without a file leaves the tree as it was.
    if (!file.IsFile() || file.TestAccess(false) != 0)
        return nullptr;
    QV_CatalogRootNode* root = GetRoot(local);
    if (!root || root->IsGlobal() == local)
        return nullptr;
    QV_CatalogNode* catalog = root;
    UT_String path = root->GetName();
    // Covers the parts between library name and file name, adding a catalogue for each level that
    // is missing. For "Global/Templates/Rain" that is only "Templates".
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        path += u"/" + parts[i];
        auto* found = dynamic_cast<QV_CatalogNode*>(catalog->Find(path));
        // A find result is used only if it is a different catalogue with exactly this display
        // path; any other match would put the template in the wrong place.
        if (!found || found == catalog || found->GetFullDisplayName() != path)
            found = static_cast<QV_CatalogNode*>(
                catalog->AddChild(std::make_unique<QV_CatalogNode>(catalog, parts[i], true)));
        catalog = found;
    }
    std::unique_ptr<QV_Node> leaf = QV_CatalogNode::BuildNode(file, catalog);
    return leaf ? catalog->AddChild(std::move(leaf)) : nullptr;
}

bool QV_TemplateMgr::IsSomethingModified() const
{
    if (m_localModified || (m_local && m_local->IsSomethingModified()) || AreGlobalsTemplateModified())
        return true;
    return IsGlobalTemplateListModified(eGeneralTemplates) || IsGlobalTemplateListModified(eSoundTemplates);
}

// Locked libraries are ignored because a save does not write them. A changed list of remembered
// libraries counts too, even when no library itself has changed.
bool QV_TemplateMgr::AreGlobalsTemplateModified() const
{
    for (CatalogRootType type : {eGeneralTemplates, eSoundTemplates})
        for (const QV_CatalogRootNode* root : GetRoots(type))
            if (root->IsGlobal() && !root->IsLocked() && IsModified(root))
                return true;
    return IsGlobalTemplateListModified(eGeneralTemplates) || IsGlobalTemplateListModified(eSoundTemplates);
}
