#pragma once

// A lock file marks a shared resource on disk as in use, across processes.
// The file holds the holder's process id; a file left behind by a process
// that ended keeps the resource locked until someone deletes it.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <cstdio>

class PL_LockFile
{
public:
    PL_LockFile() = default;
    PL_LockFile(const PL_LockFile&) = delete;
    PL_LockFile& operator=(const PL_LockFile&) = delete;
    ~PL_LockFile();

    // True when this object holds the lock on `file` afterwards.
    bool Lock(const PL_FileSpec& file);
    // Releases a lock this object holds; never touches a lock held by another.
    void Unlock();

private:
    FILE* m_stream = nullptr;
    PL_FileSpec m_file;
};
