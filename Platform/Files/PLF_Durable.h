#pragma once

// Durable replacement of files. A file that replaces another (or appears
// where a reader expects a whole one) is written under a temporary name
// beside its target, flushed to the disk, renamed over the target, and then
// the folder is flushed so that the rename itself survives a power cut.
// Every write in the program that replaces a file goes through here; the
// save journal, which moves many files at once, uses the single steps.
//
// Paths are file-system byte strings. Results are 0 or the system error
// number.

#include <cstddef>
#include <functional>
#include <string>

namespace PLF_Durable {

enum class Step { SyncFile, Rename, SyncFolder };

// Flushes the data of an existing file, respectively the entries of a
// folder, to the disk. File systems that cannot sync (EINVAL) count as done.
int SyncFile(const std::string& path);
int SyncFolder(const std::string& folder);
// The folder that holds `path`: the text before its last '/' ("/" for a
// top-level item, "." for a bare name).
std::string FolderOf(const std::string& path);

// The last steps for a file already written at `temporary`: flush it,
// rename it over `target` and flush the target's folder (and the
// temporary's, when that is another one). On a failure before the rename
// the temporary file is left to the caller.
int ReplaceFile(const std::string& temporary, const std::string& target);

// A new file written under a unique temporary name beside its target and
// put in place by Commit. An uncommitted file is removed by the destructor.
class TempFile
{
public:
    TempFile() = default;
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Creates ".<name>.<unique>" in the target's folder. `mode` is the
    // permission the file gets, narrowed by the creation mask.
    int Open(const std::string& target, unsigned mode = 0666);
    // The same with `suffix` after the unique part, for writers that read
    // the kind of file from its extension (".<name>.<unique>.mov").
    int Open(const std::string& target, unsigned mode, const std::string& suffix);
    // For scratch files: a target that does not exist yet is written in
    // place (nothing reads a name before it is handed out, and a failure
    // removes it); an existing one goes through a temporary file as Open.
    int OpenScratch(const std::string& target, unsigned mode = 0666);
    // Another writer may fill the file by its temporary name (truncating,
    // never replacing it) before Commit.
    // The open descriptor, -1 when not open.
    int Descriptor() const { return m_fd; }
    const std::string& TemporaryPath() const { return m_temporary; }
    // Writes everything (retrying short writes).
    int Write(const void* data, std::size_t size);
    // Flush, close, rename over the target, flush the folder. The temporary
    // file is removed on any failure.
    int Commit();
    // The same but the folder flush, which the caller makes once after
    // replacing several files of one folder (SyncFolder): until then a
    // power cut may undo the rename, leaving the old file whole.
    int CommitLeavingFolder();
    // Close and rename over the target without flushing anything: the file
    // appears whole or not at all, but may not survive a power cut.
    int CommitUnflushed();
    // Closes and removes the temporary file.
    void Discard();

private:
    int m_fd = -1;
    std::string m_temporary;
    std::string m_target;
    bool m_inPlace = false;
};

// Replaces (or creates) `target` with `size` bytes, durably.
int WriteFile(const std::string& target, const void* data, std::size_t size, unsigned mode = 0666);
// The same but the flush of the target's folder (see CommitLeavingFolder).
int WriteFileLeavingFolder(const std::string& target, const void* data, std::size_t size, unsigned mode = 0666);
// The same for a scratch file that nothing needs after the program ends
// (caches): never flushed, which on a large file costs more than writing it.
// A new file is written in place, an existing one is replaced whole.
int WriteScratchFile(const std::string& target, const void* data, std::size_t size, unsigned mode = 0666);

// Tests make any step fail: the function runs before each step with the
// path it is about to act on, and a non-zero answer is returned as that
// step's error number. An empty function restores the plain steps.
void SetFaultForTesting(std::function<int(Step, const std::string&)> fault);

} // namespace PLF_Durable
