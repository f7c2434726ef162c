// The lock file of a project folder, as another process (or anyone) left
// it: its holder is read without a crash, and a lock that no running
// process holds is taken over, naming this process, and given up again.

#include "Service/UtilitiesSrv/PL_LockFile.h"

#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = CvnFuzz::Scratch() + "/.celvane.lock";
    CvnFuzz::WriteFile(path, data, size);
    const PL_FileSpec file(UT_String(path.c_str()));
    PL_LockFile::ReadHolder(file);
    {
        PL_LockFile lock;
        // A holder named as this process, or a process of this machine that
        // runs, keeps it; anything else is taken over.
        if (lock.LockOrTakeOver(file) && PL_LockFile::ReadHolder(file).pid != long(getpid()))
            CvnFuzz::Fail("a lock taken over does not name its new holder");
    }
    CvnFuzz::RemoveTree(path);
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    CvnFuzz::WriteFile(dir + "/held-by-this-machine", "4242\nstudio-3\nanna\n2026-12-03T14:02:11\n");
    CvnFuzz::WriteFile(dir + "/pid-only", "4242\n");
    CvnFuzz::WriteFile(dir + "/empty", "");
    return 0;
}
