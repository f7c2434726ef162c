/*
 * Puts files in place through flush, rename and folder flush, and reports each failure as an errno
 * value. TempFile carries one file through these steps: an Open call creates it, Write fills it,
 * and one of the commit calls closes and publishes it, while Discard cleans up after any other
 * ending. The free functions wrap that sequence for whole buffers or offer single steps on paths.
 * SyncFile, SyncFolder, the renames and the flush inside a commit first ask the injected fault
 * function, which tests can set.
 */
#include "Platform/Files/PLF_Durable.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PLF_Durable {

namespace {

std::mutex g_faultMutex;
std::function<int(Step, const std::string&)> g_fault;

int Injected(Step step, const std::string& path)
{
    std::function<int(Step, const std::string&)> fault;
    {
        // The function is copied out and called without the lock, so it may itself call
        // SetFaultForTesting.
        std::lock_guard lock(g_faultMutex);
        fault = g_fault;
    }
    return fault ? fault(step, path) : 0;
}

// fsync on a descriptor; file systems without the notion answer EINVAL.
int SyncDescriptor(int fd)
{
    // EINVAL and EROFS count as done: there is nothing this call could flush.
    if (fsync(fd) == 0 || errno == EINVAL || errno == EROFS)
        return 0;
    return errno;
}

int SyncPath(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The error number is taken before close, which may overwrite errno.
    const int err = SyncDescriptor(fd);
    close(fd);
    return err;
}

// A name no other file of the folder has: the process, a counter and the
// clock, so that two writers of one target never share a temporary file.
std::string CandidateName(const std::string& prefix, unsigned attempt)
{
    // The parts are hexadecimal and run together after one dot: process 0x1a2b, count 0x3 and
    // clock 0x00f00d give ".1a2b3f00d". Only the low 24 bits of the clock are used. The name is
    // merely likely to be free; the exclusive create in Open decides.
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%x%x%llx", unsigned(getpid()), counter++ + attempt,
                  static_cast<unsigned long long>(now) & 0xFFFFFFull);
    return prefix + suffix;
}

int RenameStep(const std::string& from, const std::string& to)
{
    if (const int err = Injected(Step::Rename, to))
        return err;
    // rename swaps the target in one step, so a reader finds the old file or the new one. It works
    // only within one file system.
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The folder flushes after a rename: the target's folder, and the
// temporary's when the file came from elsewhere.
int SyncFoldersAfterRename(const std::string& from, const std::string& to)
{
    const std::string toFolder = FolderOf(to);
    if (const int err = SyncFolder(toFolder))
        return err;
    const std::string fromFolder = FolderOf(from);
    return fromFolder == toFolder ? 0 : SyncFolder(fromFolder);
}

} // namespace

int SyncFile(const std::string& path)
{
    if (const int err = Injected(Step::SyncFile, path))
        return err;
    return SyncPath(path, O_RDONLY);
}

int SyncFolder(const std::string& folder)
{
    if (const int err = Injected(Step::SyncFolder, folder))
        return err;
    return SyncPath(folder, O_RDONLY | O_DIRECTORY);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // Examples: "a/b/c" gives "a/b", "/c" gives "/" and "c" gives ".".
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int ReplaceFile(const std::string& temporary, const std::string& target)
{
    if (const int err = SyncFile(temporary))
        return err;
    if (const int err = RenameStep(temporary, target))
        return err;
    // An error from here on comes after the rename: the target already holds the new file and the
    // temporary name is gone.
    return SyncFoldersAfterRename(temporary, target);
}

TempFile::~TempFile()
{
    Discard();
}

int TempFile::Open(const std::string& target, unsigned mode)
{
    return Open(target, mode, std::string());
}

int TempFile::Open(const std::string& target, unsigned mode, const std::string& suffix)
{
    // An object can be opened again; a file still uncommitted from before is removed first.
    Discard();
    if (target.empty())
        return ENOENT;
    const auto slash = target.find_last_of('/');
    // The folder keeps its slash and is empty for a bare name, so "/tmp/a.txt" becomes
    // "/tmp/.a.txt" plus the unique part, and "a.txt" stays in the current folder. The same folder
    // means the same file system, which the later rename needs.
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Created with the final mode, so the creation mask narrows it as it
    // would any new file.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = CandidateName(folder + "." + name, attempt) + suffix;
        // O_EXCL makes an existing name fail with EEXIST instead of opening somebody else's file;
        // only that error leads to another attempt.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode & 07777));
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
            m_target = target;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int TempFile::OpenScratch(const std::string& target, unsigned mode)
{
    Discard();
    if (target.empty())
        return ENOENT;
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode & 07777));
    // The exclusive create is also the test for existence, so no other process can slip in between
    // a check and the creation.
    if (fd < 0)
        return errno == EEXIST ? Open(target, mode) : errno;
    m_fd = fd;
    // Both names are the target itself: a failed or abandoned write makes Discard remove it, and
    // m_inPlace tells the commits that there is nothing to rename.
    m_temporary = target;
    m_target = target;
    m_inPlace = true;
    return 0;
}

int TempFile::Write(const void* data, std::size_t size)
{
    if (m_fd < 0)
        return EBADF;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(m_fd, p, size);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        // write may take only part: after 4096 of 10000 bytes the next round offers the remaining
        // 5904.
        p += n;
        size -= std::size_t(n);
    }
    return 0;
}

int TempFile::Commit()
{
    if (const int err = CommitLeavingFolder())
        return err;
    // The file is in place; the folder flush makes the rename stay.
    return SyncFoldersAfterRename(m_target, m_target);
}

int TempFile::CommitLeavingFolder()
{
    if (m_fd < 0)
        return EBADF;
    // An injected error takes the place of the real flush; the descriptor is still closed below.
    int err = Injected(Step::SyncFile, m_temporary);
    if (!err)
        err = SyncDescriptor(m_fd);
    // A failing close can be the first report of a lost write.
    if (close(m_fd) != 0 && !err)
        err = errno;
    // Cleared even if close failed, so that Discard does not close the same number again, which
    // may by then belong to another file.
    m_fd = -1;
    if (!err && !m_inPlace)
        err = RenameStep(m_temporary, m_target);
    if (err) {
        Discard();
        return err;
    }
    // Forgetting the name hands the file over. With a file written in place, the destructor would
    // otherwise delete the finished target.
    m_temporary.clear();
    m_inPlace = false;
    return 0;
}

int TempFile::CommitUnflushed()
{
    if (m_fd < 0)
        return EBADF;
    // No flush is made or injected here, but the rename can still be made to fail by a test.
    int err = close(m_fd) != 0 ? errno : 0;
    m_fd = -1;
    if (!err && !m_inPlace)
        err = RenameStep(m_temporary, m_target);
    if (err) {
        Discard();
        return err;
    }
    m_temporary.clear();
    m_inPlace = false;
    return 0;
}

// Can be called repeatedly and in any state: each part is undone only if it is still held.
void TempFile::Discard()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    m_inPlace = false;
}

int WriteFile(const std::string& target, const void* data, std::size_t size, unsigned mode)
{
    if (const int err = WriteFileLeavingFolder(target, data, size, mode))
        return err;
    return SyncFolder(FolderOf(target));
}

int WriteFileLeavingFolder(const std::string& target, const void* data, std::size_t size, unsigned mode)
{
    // Every early return below leaves the clean-up to this object's destructor.
    TempFile file;
    if (const int err = file.Open(target, mode))
        return err;
    if (const int err = file.Write(data, size))
        return err;
    return file.CommitLeavingFolder();
}

int WriteScratchFile(const std::string& target, const void* data, std::size_t size, unsigned mode)
{
    TempFile file;
    if (const int err = file.OpenScratch(target, mode))
        return err;
    if (const int err = file.Write(data, size))
        return err;
    return file.CommitUnflushed();
}

void SetFaultForTesting(std::function<int(Step, const std::string&)> fault)
{
    std::lock_guard lock(g_faultMutex);
    g_fault = std::move(fault);
}

} // namespace PLF_Durable
