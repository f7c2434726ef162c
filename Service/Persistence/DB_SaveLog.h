#pragma once

// DB_SaveLog: makes a save all-or-nothing on the file system. While a save
// runs nothing existing is overwritten: new content goes to temporary files
// and every rename, deletion and move is only recorded. Execute then checks
// that every recorded file may be touched, performs the entries and, on the
// first failure, undoes what it had done. Files to delete are moved aside
// first and only removed once everything succeeded. The new files reach the
// disk before any name changes, and every folder the journal changed is
// flushed before the save counts as done, so a power cut right after a save
// leaves the saved project, not empty or partial files. A project save also
// keeps a record of its name changes in the project folder while it makes
// them (DB_SaveJournal), so that a crash part-way is undone by the next open.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

class UT_CacheablePtrInterface;

// The file operations the journal performs, in one place so that a test can
// make any one of them fail. Results follow PL_FileSpec: 0 is success.
class DB_SaveLogFileOps
{
public:
    virtual ~DB_SaveLogFileOps() = default;
    // Renames within the item's folder, replacing an item of that name.
    virtual int Rename(const PL_FileSpec& item, const UT_String& newName);
    virtual int Copy(const PL_FileSpec& from, const PL_FileSpec& to);
    virtual int Move(const PL_FileSpec& from, const PL_FileSpec& to);
    virtual int Delete(const PL_FileSpec& item);
    // Flushes a written file, respectively the entries of a folder, to the
    // disk, so that what a save renamed into place survives a power cut.
    virtual int SyncFile(const PL_FileSpec& file);
    virtual int SyncFolder(const PL_FileSpec& folder);
    // Replaces (or creates) the file with the bytes, durably.
    virtual int WriteDurably(const PL_FileSpec& file, const std::string& bytes);
    // Whether the item (a folder with its content) may be deleted.
    virtual bool CanDelete(const PL_FileSpec& item);

    // The operations in use; never null. Installing null restores the
    // plain file-system ones. Returns the previous ones.
    static DB_SaveLogFileOps* Install(DB_SaveLogFileOps* ops);
    static DB_SaveLogFileOps& Current();
};

class DB_SaveLog
{
public:
    class Entries
    {
    public:
        class Entry
        {
        public:
            enum Type : std::int32_t {
                NewFile = 1,
                RenameFile = 3,
                Restore = 4,
                DeleteAgain = 5,
                ReNew = 6,
                WithdrawNew = 7,
                DeleteFile = 8,
                DeleteFolder = 9,
                MoveCachedFileIn = 10,
                MoveCachedFileOut = 11
            };

            Entry() = default;
            Entry(std::int32_t type, const PL_FileSpec& first, const PL_FileSpec& second = PL_FileSpec(),
                  UT_CacheablePtrInterface* cacheable = nullptr);

            // "<path>.<extension>", or while that exists (and only when the
            // folder may be written) "<path>.1.<extension>" up to 10000.
            static PL_FileSpec GetUniqueFilename(const PL_FileSpec& path, const UT_String& extension);

            // False with the [E1020] text when the first path may not be touched.
            bool CheckAccess(UT_String& message) const;
            // Performs the entry; on success fills `reverse` with the step
            // that undoes it. False with the [E1019] text on failure.
            bool Execute(Entry& reverse, UT_String& message) const;

            std::int32_t type = 0;
            PL_FileSpec first;
            PL_FileSpec second;
            UT_CacheablePtrInterface* cacheable = nullptr; // not owned
            // Where a deletion or withdrawal sets the file aside; chosen
            // before a recorded save starts, found at execution otherwise.
            PL_FileSpec aside;
        };

        // Performs the moves out of the cache first, then the other entries
        // in recorded order, and stops at the first failure. `reverse` gets
        // the undo step of every success at its front, so it lists the undo
        // steps in the order they must run. `performed` (when given)
        // receives, per entry in list order, whether it was carried out.
        bool Execute(Entries& reverse, UT_String& message, std::list<bool>* performed = nullptr) const;

        std::list<Entry> list;
    };

    DB_SaveLog() = default;
    // Carries out what is still recorded.
    ~DB_SaveLog();
    DB_SaveLog(const DB_SaveLog&) = delete;
    DB_SaveLog& operator=(const DB_SaveLog&) = delete;

    // Records a new file for `target` (and the deletion of the present one)
    // and returns the temporary path the caller writes the content to. The
    // reference stays valid until the journal is executed.
    const PL_FileSpec& AddNewFileEntry(const PL_FileSpec& target);
    void AddDeleteFileEntry(const PL_FileSpec& file);
    void AddDeleteDirectoryEntry(const PL_FileSpec& folder);
    void AddRenameFileEntry(const PL_FileSpec& source, const PL_FileSpec& target);
    void AddMoveCachedFileEntry(const PL_FileSpec& from, const PL_FileSpec& to, UT_CacheablePtrInterface* cacheable);
    void AddDeleteCachedFileEntry(const PL_FileSpec& from, const PL_FileSpec& to);

    // Performs the journal; true on success. The journal is empty afterwards
    // in every case, and `message` tells why it failed.
    bool Execute();

    bool IsEmpty() const { return entries.list.empty(); }

    // The user's file that a temporary file of a save stands for ("X.new"
    // and "X.3.new" stand for X); any other file stands for itself. Messages
    // name the user's file, never the temporary one.
    static PL_FileSpec UserFileOf(const PL_FileSpec& file);

    // While the next Execute changes names, a record of them lies in the
    // folder (the project folder), so that the next open of the project
    // undoes a save a crash cut short (DB_SaveJournal::Recover).
    void SetRecordFolder(const PL_FileSpec& folder) { m_recordFolder = folder; }

    // A project save: before any name changes, the files it would replace
    // or remove are checked against what this program last read or wrote
    // of them (DB_FileRecord). When one changed on disk, `ask` is given
    // them: true saves over them, false stops the save with nothing changed
    // (stoppedOnChange). Without `ask` a changed file stops the save. Once
    // saved, the files the save put in place are recorded. Holds for the
    // next Execute only.
    using ChangedFilesQuestion = std::function<bool(const std::vector<PL_FileSpec>& changed)>;
    void GuardChanges(ChangedFilesQuestion ask);

    Entries entries;
    UT_String message;
    // The last Execute stopped because a file had changed on disk.
    bool stoppedOnChange = false;
    // Set when the content of the save could not be written: Execute then
    // performs nothing and only removes the temporary files.
    bool aborted = false;

private:
    void AddUnique(std::int32_t type, const PL_FileSpec& path);
    void Discard();
    bool SyncNewFiles();
    bool SyncFolders(bool reportFailure);
    bool RollBack(const Entries& reverse, const std::list<bool>& performed);
    // Chooses every set-aside name and writes the record; false with the
    // message when it could not be written.
    bool WriteRecord(const PL_FileSpec& folder);
    // Replaces the record by the list of set-aside files still to remove.
    bool WriteCommitRecord(const PL_FileSpec& folder, const Entries& reverse);
    void RemoveRecord(const PL_FileSpec& folder);

    // False when a file the save would replace changed on disk and the
    // save must not go over it; the message says which.
    bool ChangesAllowed();
    void RecordSaved() const;

    PL_FileSpec m_recordFolder;
    bool m_guarded = false;
    ChangedFilesQuestion m_ask;
};
