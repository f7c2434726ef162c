/*
 * Mounts a tmpfs of a given size on a folder and can fill it, so that writes there run out of
 * space. The mount needs root and a mount namespace of the process's own; without them the folder
 * stays an ordinary one.
 */
#include "TestSupport/CvnSmallDisk.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Once per process: mounts made from here on are the process's own.
bool OwnMountNamespace()
{
    // Private propagation keeps later mounts from reaching the namespace this one was copied from.
    static const bool own = geteuid() == 0 && unshare(CLONE_NEWNS) == 0
                            && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

} // namespace

CvnSmallDisk::CvnSmallDisk(const QString& folder, unsigned long long bytes)
    : m_folder(folder)
{
    QDir().mkpath(folder);
    if (!OwnMountNamespace())
        return;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    m_mounted = mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

CvnSmallDisk::~CvnSmallDisk()
{
    if (m_mounted)
        umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void CvnSmallDisk::Fill() const
{
    const QByteArray path = QFile::encodeName(m_folder + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::vector<char> block(4096, 'f');
    // Halving from 4096 down to 1 uses up the last bytes that a whole block would not fit into.
    for (std::size_t size = block.size(); size > 0; size /= 2)
        while (::write(fd, block.data(), size) == ssize_t(size)) {
        }
    ::close(fd);
}
