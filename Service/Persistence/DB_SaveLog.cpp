/*
 * Makes a project save all-or-nothing: the Add methods only queue entries, and DB_SaveLog::Execute
 * carries them out together. It checks access, flushes the temporary files, writes the record if
 * one is kept, renames, flushes the folders, then commits or rolls back. Each Entry::Execute hands
 * back the entry that undoes it, and this reverse list serves both ends: RollBack runs it, while a
 * commit deletes the set-aside files it names. Changes on the disk go through the installed
 * DB_SaveLogFileOps. Temporary files must be complete before Execute, which empties the entry list
 * whatever the outcome.
 */
#include "Service/Persistence/DB_SaveLog.h"

#include "Platform/Files/PLF_Durable.h"
#include "Service/Persistence/DB_FileRecord.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/DB_SaveJournal.h"
#include "Service/UtilitiesSrv/PL_FileUtil.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include "Service/Persistence/UT_CacheablePtrInterface.h"

#include <algorithm>
#include <utility>
#include <sys/stat.h>

#include <set>
#include <vector>

namespace {

using Entry = DB_SaveLog::Entries::Entry;

// Present at all, readable or not: a name in use must not be taken over.
bool Exists(const PL_FileSpec& item)
{
    const std::string path = item.GetUTF8Path();
    struct stat st;
    // lstat looks at a link itself, so a link whose target is gone still counts as a name in use.
    // An empty path counts as absent.
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

PL_FileSpec WithSuffix(const PL_FileSpec& path, const UT_String& suffix)
{
    return PL_FileSpec(path.GetFilePath() + suffix);
}

void TellCacheable(UT_CacheablePtrInterface* cacheable, const PL_FileSpec& path, bool temporary)
{
    if (cacheable)
        cacheable->SetCacheFilePath(path.GetFilePath(), temporary);
}

UT_String RenameFailure(const PL_FileSpec& from, const PL_FileSpec& to)
{
    return UT_FormatMessage(DB_Messages::Translate("Unable to rename %1$S to %2$S.\n[E1019]"), from.GetName(),
                            to.GetName());
}

DB_SaveLogFileOps g_plainOps;
// Points at the plain operations until Install swaps in others, so it is never null.
DB_SaveLogFileOps* g_ops = &g_plainOps;

} // namespace

int DB_SaveLogFileOps::Rename(const PL_FileSpec& item, const UT_String& newName)
{
    PL_FileSpec spec = item;
    return spec.Rename(newName);
}

int DB_SaveLogFileOps::Copy(const PL_FileSpec& from, const PL_FileSpec& to)
{
    PL_FileSpec spec = from;
    return spec.Copy(to, true);
}

int DB_SaveLogFileOps::Move(const PL_FileSpec& from, const PL_FileSpec& to)
{
    PL_FileSpec spec = from;
    return spec.Move(to);
}

int DB_SaveLogFileOps::Delete(const PL_FileSpec& item)
{
    PL_FileSpec spec = item;
    return spec.Delete();
}

int DB_SaveLogFileOps::SyncFile(const PL_FileSpec& file)
{
    return PLF_Durable::SyncFile(file.GetUTF8Path());
}

int DB_SaveLogFileOps::SyncFolder(const PL_FileSpec& folder)
{
    return PLF_Durable::SyncFolder(folder.GetUTF8Path());
}

int DB_SaveLogFileOps::WriteDurably(const PL_FileSpec& file, const std::string& bytes)
{
    return PLF_Durable::WriteFile(file.GetUTF8Path(), bytes.data(), bytes.size());
}

bool DB_SaveLogFileOps::CanDelete(const PL_FileSpec& item)
{
    return CanDeleteFile(item, true);
}

// Null puts the plain operations back. The caller gets the previous pointer so that it can
// reinstall it later; ownership of ops does not pass to this code.
DB_SaveLogFileOps* DB_SaveLogFileOps::Install(DB_SaveLogFileOps* ops)
{
    DB_SaveLogFileOps* previous = g_ops;
    g_ops = ops ? ops : &g_plainOps;
    return previous;
}

DB_SaveLogFileOps& DB_SaveLogFileOps::Current()
{
    return *g_ops;
}

Entry::Entry(std::int32_t type_, const PL_FileSpec& first_, const PL_FileSpec& second_,
             UT_CacheablePtrInterface* cacheable_)
    : type(type_)
    , first(first_)
    , second(second_)
    , cacheable(cacheable_)
{}

// For "a.db" and "new" this tries "a.db.new", then "a.db.1.new", "a.db.2.new" and so on until a
// name is free on the disk. Nothing is created, so two calls in a row can return the same name;
// callers that hand out several names must track them themselves.
PL_FileSpec Entry::GetUniqueFilename(const PL_FileSpec& path, const UT_String& extension)
{
    PL_FileSpec candidate = WithSuffix(path, UT_String(".") + extension);
    // Names are only tested where a new entry could be made at all.
    PL_FileSpec folder = path;
    // Up turns the copy into the parent folder. When there is no parent, or it fails the access
    // test, the first candidate is returned untested.
    if (folder.Up() != 0 || folder.TestAccess(true) != 0)
        return candidate;
    for (int n = 1; n <= 10000 && Exists(candidate); ++n)
        candidate = WithSuffix(path, UT_String(".") + UT_String(std::to_string(n).c_str()) + "." + extension);
    return candidate;
}

// Maps a temporary name back to the file it stands for, the reverse of GetUniqueFilename with
// "new": both "a.db.new" and "a.db.3.new" give "a.db". Any other name comes back unchanged.
PL_FileSpec DB_SaveLog::UserFileOf(const PL_FileSpec& file)
{
    const std::string path = file.GetUTF8Path();
    const std::string suffix = ".new";
    if (path.size() <= suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return file;
    std::string stem = path.substr(0, path.size() - suffix.size());
    // A numbered temporary: "X.<digits>.new".
    const std::size_t dot = stem.find_last_of("./");
    // Searching for a slash as well as a dot keeps the cut inside the last path part. For
    // "p/a.db.12" the digits after the last dot are dropped; for "p/a.db" the "db" is not all
    // digits, so the stem stays whole.
    if (dot != std::string::npos && stem[dot] == '.' && dot + 1 < stem.size()
        && stem.find_first_not_of("0123456789", dot + 1) == std::string::npos)
        stem.erase(dot);
    // A file called just ".new" leaves "p/" as its stem, which names no file, so the input is
    // returned.
    if (stem.empty() || stem.back() == '/')
        return file;
    return PL_FileSpec(UT_String(stem.c_str()));
}

// Tests the source of the change, since that is the name about to disappear. MoveCachedFileIn is
// exempt because it copies its source and leaves it in place.
bool Entry::CheckAccess(UT_String& message) const
{
    if (type == MoveCachedFileIn)
        return true;
    if (DB_SaveLogFileOps::Current().CanDelete(first))
        return true;
    message = UT_FormatMessage(DB_Messages::Translate("Unable to access file %1$S.\n[E1020]"), first.GetName());
    return false;
}

// On success reverse becomes the entry that undoes this one; on failure it is left alone and
// message names the two files.
bool Entry::Execute(Entry& reverse, UT_String& message) const
{
    DB_SaveLogFileOps& ops = DB_SaveLogFileOps::Current();
    switch (type) {
    case NewFile:
    case RenameFile:
    case Restore:
    case ReNew: {
        // Only the last part of second is used, so first and second have to be in the same folder.
        if (ops.Rename(first, second.GetName()) != 0) {
            message = RenameFailure(first, second);
            return false;
        }
        if (type == NewFile || type == ReNew) {
            // Withdrawn to the very name it came from.
            reverse = Entry(WithdrawNew, second, first);
            reverse.aside = first;
        }
        else if (type == RenameFile)
            reverse = Entry(RenameFile, second, first);
        else
            reverse = Entry(DeleteAgain, second);
        TellCacheable(cacheable, second, false);
        return true;
    }
    case DeleteAgain:
    case WithdrawNew:
    case DeleteFile:
    case DeleteFolder: {
        if (type == DeleteFolder && !first.IsValid()) {
            // The undo of a folder that could not be moved aside: nothing
            // was done, so nothing is undone either.
            reverse = Entry(DeleteFolder, PL_FileSpec());
            return true;
        }
        // A name chosen earlier wins: WriteRecord has already put it on the disk as the place to
        // look for this file, and a fresh name here would make the record wrong.
        const PL_FileSpec aside =
            this->aside.IsValid() ? this->aside : GetUniqueFilename(first, type == WithdrawNew ? "new" : "deleted");
        if (ops.Rename(first, aside.GetName()) != 0) {
            if (type == DeleteFolder) {
                // A folder that cannot go simply stays; the save goes on.
                reverse = Entry(DeleteFolder, PL_FileSpec());
                return true;
            }
            message = RenameFailure(first, aside);
            return false;
        }
        // The first path of a Restore entry is the set-aside file. Execute and WriteCommitRecord
        // rely on that when they pick out what to delete after a complete save.
        reverse = type == WithdrawNew ? Entry(ReNew, aside, first) : Entry(Restore, aside, first);
        TellCacheable(cacheable, aside, false);
        return true;
    }
    case MoveCachedFileIn: {
        // An entry with an invalid DeleteFolder path serves as "nothing to undo". A
        // MoveCachedFileOut here would make a rollback take away a file this save did not put
        // there.
        if (Exists(second)) {
            // The file is already in place: there is nothing to take back.
            reverse = Entry(DeleteFolder, PL_FileSpec());
        } else {
            if (ops.Copy(first, second) != 0) {
                message = RenameFailure(first, second);
                return false;
            }
            reverse = Entry(MoveCachedFileOut, second, first, cacheable);
        }
        TellCacheable(cacheable, second, false);
        return true;
    }
    case MoveCachedFileOut: {
        if (this->aside.IsValid()) {
            // A recorded save: the cache gets a copy and the file is set aside
            // in its own folder, so an interrupted save finds it there (the
            // cache of a killed process may be gone by the next open).
            if (ops.Copy(first, second) != 0) {
                message = RenameFailure(first, second);
                return false;
            }
            // The copy has to succeed first: if it fails, the file still has its own name and
            // there is nothing to undo.
            if (ops.Rename(first, this->aside.GetName()) != 0) {
                message = RenameFailure(first, this->aside);
                return false;
            }
            // The undo is a plain rename within the folder, with no need of the cache copy. Being
            // a Restore, it also gets the set-aside file deleted once the save is complete.
            reverse = Entry(Restore, this->aside, first);
            TellCacheable(cacheable, second, true);
            return true;
        }
        if (ops.Move(first, second) != 0) {
            message = RenameFailure(first, second);
            return false;
        }
        reverse = Entry(MoveCachedFileIn, second, first, cacheable);
        TellCacheable(cacheable, second, true);
        return true;
    }
    default: message = RenameFailure(first, second); return false;
    }
}

// Runs the list in two passes, first the moves out to the cache, then the rest in list order, so a
// rename in the second pass can take a name that such a move frees. It stops at the first failure,
// and reverse then holds the undo of just the entries that succeeded.
bool DB_SaveLog::Entries::Execute(Entries& reverse, UT_String& message, std::list<bool>* performed) const
{
    reverse.list.clear();
    // Indexed by position in the list, not by order of execution, so that callers can walk it
    // beside the entries.
    std::vector<bool> done(list.size(), false);
    bool ok = true;
    for (int pass = 0; pass < 2 && ok; ++pass) {
        std::size_t index = 0;
        for (const Entry& entry : list) {
            const bool outOfCache = entry.type == Entry::MoveCachedFileOut;
            if ((pass == 0) == outOfCache) {
                Entry undo;
                if (!entry.Execute(undo, message)) {
                    ok = false;
                    break;
                }
                // Adding at the front makes the last change the first to be undone: after "a" is
                // set aside and "a.new" renamed to "a", the new file is withdrawn before the old
                // one returns to "a".
                reverse.list.push_front(undo);
                done[index] = true;
            }
            ++index;
        }
    }
    if (performed)
        performed->assign(done.begin(), done.end());
    return ok;
}

DB_SaveLog::~DB_SaveLog()
{
    // Entries still queued are carried out when the log is destroyed, not dropped, and the result
    // goes unreported. With aborted set, Execute discards them instead.
    if (!entries.list.empty())
        Execute();
}

// Setting the same file aside twice would fail, as the first rename has already taken the name
// away, so a repeated request is ignored.
void DB_SaveLog::AddUnique(std::int32_t type, const PL_FileSpec& path)
{
    for (const Entry& entry : entries.list)
        if (entry.type == type && entry.first == path && !entry.cacheable)
            return;
    entries.list.emplace_back(type, path);
}

// Queues the rename of a temporary file onto target and returns the temporary's path for the
// caller to write to. The reference points into a std::list, so later additions leave it valid,
// but it ends when Execute clears the list.
const PL_FileSpec& DB_SaveLog::AddNewFileEntry(const PL_FileSpec& target)
{
    // The old file's entry must come before the new file's, since entries run in list order and
    // the name has to be free by then.
    if (Exists(target))
        AddDeleteFileEntry(target);
    // A name already handed out in this journal is taken even while its
    // file is not written yet.
    auto taken = [this](const PL_FileSpec& name) {
        for (const Entry& entry : entries.list)
            if (entry.type == Entry::NewFile && entry.first == name)
                return true;
        return false;
    };
    PL_FileSpec temporary = Entry::GetUniqueFilename(target, "new");
    // Asking twice for "a" before anything is written finds "a.new" free on the disk both times;
    // the second request sees it is taken and moves on to "a.1.new".
    for (int n = 1; n <= 10000 && taken(temporary); ++n) {
        const PL_FileSpec candidate =
            WithSuffix(target, UT_String(".") + UT_String(std::to_string(n).c_str()) + ".new");
        if (!Exists(candidate))
            temporary = candidate;
    }
    entries.list.emplace_back(Entry::NewFile, temporary, target);
    return entries.list.back().first;
}

void DB_SaveLog::AddDeleteFileEntry(const PL_FileSpec& file)
{
    AddUnique(Entry::DeleteFile, file);
}

void DB_SaveLog::AddDeleteDirectoryEntry(const PL_FileSpec& folder)
{
    AddUnique(Entry::DeleteFolder, folder);
}

void DB_SaveLog::AddRenameFileEntry(const PL_FileSpec& source, const PL_FileSpec& target)
{
    if (Exists(target))
        AddDeleteFileEntry(target);
    entries.list.emplace_back(Entry::RenameFile, source, target);
}

void DB_SaveLog::AddMoveCachedFileEntry(const PL_FileSpec& from, const PL_FileSpec& to,
                                        UT_CacheablePtrInterface* cacheable)
{
    entries.list.emplace_back(Entry::MoveCachedFileIn, from, to, cacheable);
}

void DB_SaveLog::AddDeleteCachedFileEntry(const PL_FileSpec& from, const PL_FileSpec& to)
{
    entries.list.emplace_back(Entry::MoveCachedFileOut, from, to);
}

// Meant for a save that stops before its first rename, while the new content is still under its
// temporary names. The entries themselves stay in the list.
void DB_SaveLog::Discard()
{
    for (const Entry& entry : entries.list)
        if (entry.type == Entry::NewFile)
            DB_SaveLogFileOps::Current().Delete(entry.first);
}

// The content of every new file goes to the disk before any rename makes
// it current. False with the message naming the file that failed.
bool DB_SaveLog::SyncNewFiles()
{
    DB_SaveLogFileOps& ops = DB_SaveLogFileOps::Current();
    for (const Entry& entry : entries.list) {
        if (entry.type == Entry::NewFile && ops.SyncFile(entry.first) != 0) {
            message = RenameFailure(entry.first, entry.second);
            return false;
        }
    }
    return true;
}

// Flushes each folder that an entry changed, once. With reportFailure the
// first failure stops and names the entry whose folder it was.
bool DB_SaveLog::SyncFolders(bool reportFailure)
{
    DB_SaveLogFileOps& ops = DB_SaveLogFileOps::Current();
    std::set<PL_FileSpec> done;
    bool ok = true;
    for (const Entry& entry : entries.list) {
        for (const PL_FileSpec* item : {&entry.first, &entry.second}) {
            PL_FileSpec folder = *item;
            // insert reports false for a folder already seen, which is what limits the flush to
            // once per folder: "p/a.new" and "p/a" both lead to "p".
            if (!item->IsValid() || folder.Up() != 0 || !done.insert(folder).second)
                continue;
            if (ops.SyncFolder(folder) != 0) {
                if (reportFailure) {
                    message = RenameFailure(entry.first, entry.second.IsValid() ? entry.second : entry.first);
                    return false;
                }
                ok = false;
            }
        }
    }
    return ok;
}

// Runs the undo list and, if all of it worked, deletes the new content. The result tells Execute
// whether the record may go: true means the earlier names are back, false means the record must
// stay.
bool DB_SaveLog::RollBack(const Entries& reverse, const std::list<bool>& performed)
{
    DB_SaveLogFileOps& ops = DB_SaveLogFileOps::Current();
    Entries redo;
    UT_String rollbackMessage;
    if (reverse.Execute(redo, rollbackMessage)) {
        // The previous names are back; make that stay too (best effort:
        // the save has failed already).
        SyncFolders(false);
        // Undoing a new file gives it back its temporary name, and the matching ReNew entry in
        // redo holds that name as its first path.
        for (const Entry& step : redo.list)
            if (step.type == Entry::Restore || step.type == Entry::ReNew)
                ops.Delete(step.first);
        // New files that were never renamed have no undo entry, so they are found through
        // performed, which runs parallel to entries.list. With three new files and a failure on
        // the second, the loop above deletes the first and this one the other two.
        auto done = performed.begin();
        for (const Entry& entry : entries.list) {
            if (entry.type == Entry::NewFile && !*done)
                ops.Delete(entry.first);
            ++done;
        }
        return true;
    }
    // The undo stopped half-way: every file stays where it is, so that no
    // previous version or new content is lost (and a record of the save
    // lets the next open finish the undo).
    message += UT_String("\n") + rollbackMessage;
    return false;
}

namespace {

// The entries in the order Entries::Execute performs them.
std::vector<Entry*> InExecutionOrder(std::list<Entry>& list)
{
    // Must match the passes in Entries::Execute, or the record would list steps in an order that
    // did not happen. Pointers are returned so that WriteRecord can fill in each entry's aside.
    std::vector<Entry*> order;
    for (int pass = 0; pass < 2; ++pass)
        for (Entry& entry : list)
            if ((pass == 0) == (entry.type == Entry::MoveCachedFileOut))
                order.push_back(&entry);
    return order;
}

// Builds the path that a rename of item to name leads to, or an empty string when item has no
// parent folder.
std::string InFolder(const PL_FileSpec& item, const UT_String& name)
{
    PL_FileSpec folder = item;
    if (folder.Up() != 0)
        return std::string();
    return folder.GetUTF8Path() + "/" + name.utf8();
}

} // namespace

// Writes the planned steps before any of them happens, and fixes the set-aside names in the
// entries so that the later renames follow the record exactly.
bool DB_SaveLog::WriteRecord(const PL_FileSpec& folder)
{
    std::vector<DB_SaveJournal::Step> steps;
    // Nothing is renamed yet, so a name chosen for one entry still looks free on the disk to the
    // next; this set is what keeps them apart.
    std::set<PL_FileSpec> taken;
    // A name no other entry of this save sets aside to.
    auto setAside = [&taken](const PL_FileSpec& file) {
        PL_FileSpec aside = Entry::GetUniqueFilename(file, "deleted");
        for (int n = 1; n <= 10000 && (taken.count(aside) || Exists(aside)); ++n)
            aside = WithSuffix(file, UT_String(".") + UT_String(std::to_string(n).c_str()) + ".deleted");
        taken.insert(aside);
        return aside;
    };
    for (Entry* entry : InExecutionOrder(entries.list)) {
        const std::string first = entry->first.GetUTF8Path();
        switch (entry->type) {
        case Entry::NewFile:
        case Entry::RenameFile:
            steps.push_back({entry->type == Entry::NewFile ? DB_SaveJournal::NewFile : DB_SaveJournal::Rename, first,
                             InFolder(entry->first, entry->second.GetName())});
            break;
        case Entry::DeleteFile:
        case Entry::DeleteFolder: {
            if (!entry->first.IsValid())
                break;
            entry->aside = setAside(entry->first);
            steps.push_back({DB_SaveJournal::Rename, first, entry->aside.GetUTF8Path()});
            break;
        }
        case Entry::MoveCachedFileIn:
            // A file already in place is not listed, because undoing a Copy step removes the file
            // it names.
            if (!Exists(entry->second))
                steps.push_back({DB_SaveJournal::Copy, first, entry->second.GetUTF8Path()});
            break;
        case Entry::MoveCachedFileOut:
            // Set aside beside itself (and copied to the cache), so that the
            // undo never depends on the cache.
            if (entry->second.IsValid() && !(entry->second == entry->first) && Exists(entry->first)) {
                entry->aside = setAside(entry->first);
                steps.push_back({DB_SaveJournal::Rename, first, entry->aside.GetUTF8Path()});
            } else {
                steps.push_back({DB_SaveJournal::Move, first, entry->second.GetUTF8Path()});
            }
            break;
        default: break;
        }
    }
    PL_FileSpec record = folder;
    if (record.Add(UT_String(DB_SaveJournal::FileName())) != 0
        || DB_SaveLogFileOps::Current().WriteDurably(record, DB_SaveJournal::Format(folder.GetUTF8Path(), steps))
               != 0) {
        message = UT_FormatMessage(DB_Messages::Translate("Unable to access file %1$S.\n[E1020]"),
                                   UT_String(DB_SaveJournal::FileName()));
        // A failed write may leave a record behind, and the next open would act on it although no
        // rename took place.
        RemoveRecord(folder);
        return false;
    }
    return true;
}

// Replaces the undo record by the list of set-aside files to remove, which is the point where the
// save counts as done. A false result makes Execute roll back.
bool DB_SaveLog::WriteCommitRecord(const PL_FileSpec& folder, const Entries& reverse)
{
    std::vector<DB_SaveJournal::Step> steps;
    for (const Entry& undo : reverse.list)
        if (undo.type == Entry::Restore)
            steps.push_back({DB_SaveJournal::Remove, undo.first.GetUTF8Path(), undo.first.GetUTF8Path()});
    PL_FileSpec record = folder;
    if (record.Add(UT_String(DB_SaveJournal::FileName())) != 0)
        return false;
    // With nothing to remove, deleting the record is itself the commit, so the folder has to be
    // flushed for the deletion to last.
    if (steps.empty())
        return DB_SaveLogFileOps::Current().Delete(record) == 0 && DB_SaveLogFileOps::Current().SyncFolder(folder) == 0;
    if (DB_SaveLogFileOps::Current().WriteDurably(record, DB_SaveJournal::Format(folder.GetUTF8Path(), steps)) != 0) {
        message = UT_FormatMessage(DB_Messages::Translate("Unable to access file %1$S.\n[E1020]"),
                                   UT_String(DB_SaveJournal::FileName()));
        return false;
    }
    return true;
}

void DB_SaveLog::RemoveRecord(const PL_FileSpec& folder)
{
    PL_FileSpec record = folder;
    if (record.Add(UT_String(DB_SaveJournal::FileName())) == 0 && Exists(record)
        && DB_SaveLogFileOps::Current().Delete(record) == 0)
        DB_SaveLogFileOps::Current().SyncFolder(folder);
}

// The guard and its question apply to the next Execute only, which resets both.
void DB_SaveLog::GuardChanges(ChangedFilesQuestion ask)
{
    m_guarded = true;
    m_ask = std::move(ask);
}

bool DB_SaveLog::ChangesAllowed()
{
    std::vector<PL_FileSpec> changed;
    for (const Entry& entry : entries.list) {
        const PL_FileSpec* replaced = nullptr;
        if (entry.type == Entry::NewFile || entry.type == Entry::RenameFile)
            replaced = &entry.second;
        else if (entry.type == Entry::DeleteFile)
            replaced = &entry.first;
        // Replacing an existing file queues a DeleteFile and a NewFile entry for the same name;
        // the search keeps it from being asked about twice.
        if (replaced && DB_FileRecord::Changed(*replaced)
            && std::find(changed.begin(), changed.end(), *replaced) == changed.end())
            changed.push_back(*replaced);
    }
    // Without a question to ask, any changed file stops the save.
    if (changed.empty() || (m_ask && m_ask(changed)))
        return true;
    stoppedOnChange = true;
    message = UT_FormatMessage(DB_Messages::Translate("%S was changed on disk since this program last read or saved "
                                                      "it: it was left as it is."),
                               changed.front().GetFilePath());
    return false;
}

// Forget runs before Note because a replaced file is in both loops: in the other order its new
// state would be forgotten again.
void DB_SaveLog::RecordSaved() const
{
    for (const Entry& entry : entries.list)
        if (entry.type == Entry::DeleteFile)
            DB_FileRecord::Forget(entry.first);
    for (const Entry& entry : entries.list)
        if (entry.type == Entry::NewFile || entry.type == Entry::RenameFile)
            DB_FileRecord::Note(entry.second);
}

// Carries out the queued entries as one save. True means the new files are in place; on false,
// message holds the reason where a step gave one.
bool DB_SaveLog::Execute()
{
    message.clear();
    stoppedOnChange = false;
    // Folder and guard are taken out of the members at once, so they count for this run alone,
    // even if it fails.
    const PL_FileSpec recordFolder = m_recordFolder;
    m_recordFolder = PL_FileSpec();
    const bool guarded = std::exchange(m_guarded, false);
    bool ok = false;
    bool checked = !aborted;
    if (checked) {
        for (const Entry& entry : entries.list) {
            if (!entry.CheckAccess(message)) {
                checked = false;
                break;
            }
        }
    }
    // Asked only after the access checks, so that nobody has to decide about a save that could not
    // go ahead anyway.
    if (checked && guarded && !ChangesAllowed())
        checked = false;
    m_ask = nullptr;
    // A save that only puts new files under names nothing holds yet sets
    // nothing aside: a crash part-way leaves no earlier file to bring back,
    // so it keeps no record (a new project's first save).
    const bool onlyNew = std::all_of(entries.list.begin(), entries.list.end(), [](const Entry& entry) {
        return entry.type == Entry::NewFile;
    });
    const bool recorded = recordFolder.IsValid() && recordFolder.IsFolder() && !onlyNew;
    // The order matters: new content reaches the disk before a record or a rename refers to it. Up
    // to here no name has changed, so deleting the temporary files is enough to back out.
    if (!checked || !SyncNewFiles() || (recorded && !WriteRecord(recordFolder))) {
        Discard();
    } else {
        DB_SaveLogFileOps& ops = DB_SaveLogFileOps::Current();
        Entries reverse;
        std::list<bool> performed;
        // The renames must be on the disk before the commit record is, since that record gives the
        // old files up for removal. If any of the three steps fails, the reverse list is still
        // there to undo the renames.
        if (entries.Execute(reverse, message, &performed) && SyncFolders(true)
            && (!recorded || WriteCommitRecord(recordFolder, reverse))) {
            // The new project is complete: what was set aside goes.
            for (const Entry& undo : reverse.list)
                if (undo.type == Entry::Restore)
                    ops.Delete(undo.first);
            // The record goes last: if the process is killed during the deletions, the next open
            // still finds the list and finishes them.
            if (recorded)
                RemoveRecord(recordFolder);
            if (guarded)
                RecordSaved();
            ok = true;
        } else if (RollBack(reverse, performed) && recorded) {
            // Reached only when the undo was complete; after a partial one the record stays for
            // the next open.
            RemoveRecord(recordFolder);
        }
    }
    // Done on success and failure alike, so the destructor finds nothing left to run and the log
    // can be filled again.
    entries.list.clear();
    aborted = false;
    return ok;
}
