#include "Service/UtilitiesSrv/PL_LockFile.h"

#include <fcntl.h>
#include <unistd.h>

PL_LockFile::~PL_LockFile()
{
    Unlock();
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
    m_stream = fdopen(fd, "w");
    if (!m_stream) {
        close(fd);
        unlink(path.c_str());
        return false;
    }
    std::fprintf(m_stream, "%ld\n", static_cast<long>(getpid()));
    std::fflush(m_stream);
    return file.TestAccess(false) == 0;
}

void PL_LockFile::Unlock()
{
    if (!m_stream)
        return;
    std::fclose(m_stream);
    m_stream = nullptr;
    if (m_file.TestAccess(false) == 0)
        m_file.Delete();
}
