#include "Service/UtilitiesSrv/PL_LockFile.h"

#include <QDateTime>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string HostName()
{
    return QSysInfo::machineHostName().toStdString();
}

std::string UserName()
{
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        return entry->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

// Whether a process of this machine with that id runs (or may: one of
// another user answers EPERM).
bool Runs(long pid)
{
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

bool SameFile(int fd, const std::string& path)
{
    struct stat open, named;
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode)
           && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

PL_LockFile::~PL_LockFile()
{
    Unlock();
}

bool PL_LockFile::Hold(int fd)
{
    m_stream = fdopen(fd, "w");
    if (!m_stream) {
        close(fd);
        return false;
    }
    const std::string since = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    std::fprintf(m_stream, "%ld\n%s\n%s\n%s\n", static_cast<long>(getpid()), HostName().c_str(), UserName().c_str(),
                 since.c_str());
    std::fflush(m_stream);
    return true;
}

bool PL_LockFile::Lock(const PL_FileSpec& file)
{
    // A lock held on another file is given up first, so holding one lock
    // never answers for a different file.
    if (m_stream && !(file == m_file))
        Unlock();
    m_file = file;
    const bool exists = file.TestAccess(false) == 0;
    if (m_stream && exists)
        return true;
    if (m_stream) {
        std::fclose(m_stream); // our file vanished: take it again below
        m_stream = nullptr;
    }
    if (exists)
        return false;
    const std::string path = file.GetUTF8Path();
    if (path.empty())
        return false;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    flock(fd, LOCK_EX | LOCK_NB);
    if (!Hold(fd)) {
        unlink(path.c_str());
        return false;
    }
    return file.TestAccess(false) == 0;
}

bool PL_LockFile::LockOrTakeOver(const PL_FileSpec& file)
{
    const std::string path = file.GetUTF8Path();
    // A few rounds: the file may go or come between two looks.
    for (int round = 0; round < 3; ++round) {
        if (Lock(file))
            return true;
        if (path.empty())
            return false;
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            if (errno == ENOENT)
                continue;
            return false;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd); // a running holder keeps it locked
            return false;
        }
        if (!SameFile(fd, path)) {
            close(fd); // deleted or replaced meanwhile
            continue;
        }
        // A holder of this machine that runs may be between creating the
        // file and locking it.
        const Holder holder = ReadHolder(file);
        if (holder.known && holder.host == HostName() && holder.pid != getpid() && Runs(holder.pid)) {
            close(fd);
            return false;
        }
        if (ftruncate(fd, 0) != 0 || !Hold(fd))
            return false;
        return true;
    }
    return false;
}

void PL_LockFile::Unlock()
{
    if (!m_stream)
        return;
    // Deleted while still held, so that nobody takes over a file that is
    // about to go.
    if (m_file.TestAccess(false) == 0 && SameFile(fileno(m_stream), m_file.GetUTF8Path()))
        m_file.Delete();
    std::fclose(m_stream);
    m_stream = nullptr;
}

void PL_LockFile::Moved(const PL_FileSpec& file)
{
    if (m_stream)
        m_file = file;
}

PL_LockFile::Holder PL_LockFile::ReadHolder(const PL_FileSpec& file)
{
    Holder holder;
    std::ifstream in(file.GetUTF8Path());
    if (!in)
        return holder;
    std::string pid;
    std::getline(in, pid);
    std::getline(in, holder.host);
    std::getline(in, holder.user);
    std::getline(in, holder.since);
    char* end = nullptr;
    holder.pid = std::strtol(pid.c_str(), &end, 10);
    holder.known = !pid.empty() && end && *end == '\0';
    return holder;
}
