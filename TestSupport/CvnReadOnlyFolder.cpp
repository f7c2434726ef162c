/*
 * Locks a folder in the constructor, by the immutable flag or else by its permission bits, and has
 * the destructor undo whichever was used. Creating a probe file then shows whether the lock holds,
 * since the super-user is not bound by permission bits.
 */
#include "TestSupport/CvnReadOnlyFolder.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool SetImmutable(const QString& folder, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The flags just read are written back with one bit changed, so the folder's other
        // attributes survive.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

bool CanCreateIn(const QString& folder)
{
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.cvn-write-probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

} // namespace

CvnReadOnlyFolder::CvnReadOnlyFolder(const QString& folder)
    : m_folder(folder)
{
    m_immutable = SetImmutable(folder, true);
    if (!m_immutable)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    m_effective = !CanCreateIn(folder);
}

CvnReadOnlyFolder::~CvnReadOnlyFolder()
{
    if (m_immutable)
        SetImmutable(m_folder, false);
    else
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
