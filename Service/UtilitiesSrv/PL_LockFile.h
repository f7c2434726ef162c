#pragma once

// A lock file marks a shared resource on disk as in use, across processes.
// The file names its holder: the process id on its first line, then the
// host, the user and when the lock was taken. The holder keeps the file
// open with an advisory lock on it, which the system lets go when the
// process ends, however it ends: so a lock file left behind by a process
// that ended can be told from one in use. Lock keeps such a file locked
// until someone deletes it; LockOrTakeOver takes it over.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <cstdio>
#include <string>

class PL_LockFile
{
public:
    // Who holds a lock, as its file says.
    struct Holder
    {
        long pid = 0;
        std::string host;
        std::string user;
        // When the lock was taken, ISO 8601 local time.
        std::string since;
        // Whether the file could be read at all.
        bool known = false;
    };

    PL_LockFile() = default;
    PL_LockFile(const PL_LockFile&) = delete;
    PL_LockFile& operator=(const PL_LockFile&) = delete;
    ~PL_LockFile();

    // True when this object holds the lock on `file` afterwards.
    bool Lock(const PL_FileSpec& file);
    // Lock, and when the file is there but no running process holds it,
    // takes it over (rewriting it with this holder). False while another
    // process holds it.
    bool LockOrTakeOver(const PL_FileSpec& file);
    // Releases a lock this object holds; never touches a lock held by another.
    void Unlock();
    bool IsLocked() const { return m_stream != nullptr; }
    const PL_FileSpec& File() const { return m_file; }
    // The held lock file was moved with its folder to `file`.
    void Moved(const PL_FileSpec& file);

    static Holder ReadHolder(const PL_FileSpec& file);

private:
    // Keeps the open descriptor of the file taken and writes the holder.
    bool Hold(int fd);

    FILE* m_stream = nullptr;
    PL_FileSpec m_file;
};
