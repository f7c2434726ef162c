/*
 * Resolves the two container folders, lists and finds files in them, and supplies the lock, move,
 * copy and delete steps for changing an item. A search with a name test goes through one
 * process-wide cache of listings, which inotify events mark stale; a search for an exact name
 * stats the path and bypasses that cache. Both resolve the containers again on every call. The
 * move, copy and delete functions take no lock themselves, so a caller constructs an ItemLock,
 * checks Error(), and keeps the object alive across the change.
 */
#include "Platform/Cloud/PLC_Cloud.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DefaultContainer(PLC_Cloud::Container container)
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without this test an empty root would give "/Celvane/Cloud/Mac", an absolute path that
    // ContainerFolder would accept and try to create.
    if (root.isEmpty())
        return {};
    const QString name = container == PLC_Cloud::Container::Desktop ? QStringLiteral("Mac") : QStringLiteral("Mobile");
    return QFile::encodeName(root + QStringLiteral("/Celvane/Cloud/") + name).toStdString();
}

bool Hidden(const char* name)
{
    // This also drops the "." and ".." entries that readdir returns.
    return name[0] == '.';
}

// Kept listings of watched folders. A folder's listing is read again when
// its watch reported a change, and never kept when it cannot be watched.
class Listings
{
public:
    // Non-blocking, because ReadEvents reads until nothing is left and would otherwise hang with
    // the mutex held. If this fails, m_inotify is negative and each request reads its folder anew.
    Listings() : m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~Listings()
    {
        if (m_inotify >= 0)
            close(m_inotify);
    }

    // Appends to `found` without clearing it, so one call per folder builds a joint list. `keep`
    // runs with m_mutex held and must not start another listing through this object.
    void Of(const std::string& folder, const PLC_Cloud::NameTest& keep, std::vector<PLC_Cloud::Entry>& found)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Must come before the stale test, or a change already queued would be answered from the
        // old entries.
        ReadEvents();
        // A folder asked for the first time is inserted here, stale and unwatched, so it is read
        // at once.
        Folder& entry = m_folders[folder];
        if (entry.stale)
            Read(folder, entry);
        for (const PLC_Cloud::Entry& listed : entry.entries)
            if (!keep || keep(listed.name))
                found.push_back(listed);
    }

private:
    struct Folder
    {
        int watch = -1;
        bool stale = true;
        std::vector<PLC_Cloud::Entry> entries;
    };

    void Read(const std::string& folder, Folder& entry)
    {
        // A watch still in place is reused; a failed add leaves -1, so the next request tries
        // again.
        if (entry.watch < 0 && m_inotify >= 0)
            entry.watch = inotify_add_watch(m_inotify, folder.c_str(),
                                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                                IN_ATTRIB | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        // Watched before reading, so a change made meanwhile marks it stale.
        entry.entries = PLC_Cloud::ListFolder(folder, {});
        // Without a watch nothing would report a change, so the entry stays stale and is read on
        // each request.
        entry.stale = entry.watch < 0;
    }

    void ReadEvents()
    {
        if (m_inotify < 0)
            return;
        // Events are used in place through a cast, so the buffer needs the alignment of
        // inotify_event.
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = read(m_inotify, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events vary in length: a 16-byte header followed by `len` bytes of name, so one
                // with len 16 moves `at` by 32.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                for (auto& [path, folder] : m_folders) {
                    // An overflow means events were lost and names no folder, so every listing has
                    // to be read again.
                    if (event->mask & IN_Q_OVERFLOW || folder.watch == event->wd)
                        folder.stale = true;
                    // The watch follows the folder itself, not its path. Once that folder is gone
                    // or moved, dropping the watch lets the next Read watch whatever is at the
                    // path then.
                    if (folder.watch == event->wd && event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                        inotify_rm_watch(m_inotify, folder.watch);
                        folder.watch = -1;
                    }
                }
            }
        }
    }

    std::mutex m_mutex;
    int m_inotify;
    std::map<std::string, Folder> m_folders;
};

Listings& KeptListings()
{
    // Built on the first search; C++ guarantees that threads arriving together still construct it
    // once.
    static Listings listings;
    return listings;
}

} // namespace

namespace PLC_Cloud {

namespace {
// 8 MiB: the most asked of one copy_file_range call, and the amount copied before write-back is
// started.
const off_t kWriteBackPiece = 8 << 20;
}

std::string ContainerFolder(Container container)
{
    const char* variable = container == Container::Desktop ? "CVN_CLOUD_DESKTOP_FOLDER" : "CVN_CLOUD_MOBILE_FOLDER";
    const char* configured = std::getenv(variable);
    // Tested for null, not for emptiness: a variable set to "" gives an empty folder, rejected
    // below, and does not fall back to the default.
    const std::string folder = configured ? std::string(configured) : DefaultContainer(container);
    if (folder.empty() || folder[0] != '/')
        return {};
    // Every request resolves its containers: one stat when they are there.
    struct stat status {};
    if (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return folder;
    if (!QDir().mkpath(QFile::decodeName(folder.c_str())))
        return {};
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return folder;
}

std::vector<Entry> ListFolder(const std::string& folder, const NameTest& keep, Times times)
{
    std::vector<Entry> entries;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return entries;
    // Belongs to `dir`; closedir closes it, so it must not be closed separately.
    const int fd = dirfd(dir);
    while (const dirent* item = readdir(dir)) {
        if (Hidden(item->d_name))
            continue;
        if (item->d_type != DT_REG && item->d_type != DT_UNKNOWN && item->d_type != DT_LNK)
            continue;
        if (keep && !keep(item->d_name))
            continue;
        Entry entry;
        // The folder tells a plain file by itself; a link or an unknown
        // kind needs a look at what it is.
        if (times == Times::Yes || item->d_type != DT_REG) {
            struct stat status {};
            // Flags of 0 follow links, so a link to a file is listed, while a broken link or a
            // file deleted since readdir is skipped.
            if (fstatat(fd, item->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode))
                continue;
            if (times == Times::Yes) {
                // Whole seconds plus a fraction: 100 s and 500000000 ns give 100.5.
                entry.modified = static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9;
                entry.hasModified = true;
            }
        }
        entry.name = item->d_name;
        entry.path = folder + '/' + entry.name;
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    return entries;
}

bool SearchContainers(const NameTest& keep, std::vector<Entry>& found)
{
    found.clear();
    const std::string desktop = ContainerFolder(Container::Desktop);
    const std::string mobile = ContainerFolder(Container::Mobile);
    if (desktop.empty() || mobile.empty())
        return false;
    std::vector<std::string> folders{desktop};
    // Both variables may name the same folder, which would otherwise list its files twice.
    if (mobile != desktop)
        folders.push_back(mobile);
    for (const std::string& folder : folders)
        KeptListings().Of(folder, keep, found);
    return true;
}

bool SearchContainers(const std::string& name, std::vector<Entry>& found)
{
    found.clear();
    const std::string desktop = ContainerFolder(Container::Desktop);
    const std::string mobile = ContainerFolder(Container::Mobile);
    if (desktop.empty() || mobile.empty())
        return false;
    Entry entry;
    if (FindInFolder(desktop, name, entry))
        found.push_back(entry);
    if (mobile != desktop && FindInFolder(mobile, name, entry))
        found.push_back(entry);
    return true;
}

bool FindInFolder(const std::string& folder, const std::string& name, Entry& found)
{
    // Refusing '/' keeps the lookup directly in `folder`; "sub/p" would otherwise reach into a
    // subfolder.
    if (name.empty() || Hidden(name.c_str()) || name.find('/') != std::string::npos)
        return false;
    const std::string path = folder + '/' + name;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    found.name = name;
    found.path = path;
    found.modified = static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9;
    found.hasModified = true;
    return true;
}

bool IsCloudItem(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    char resolved[PATH_MAX];
    // Only the folder part is resolved, so the item need not exist yet, and a link is judged by
    // where it lies, not by its target. For "/p" the folder is "/".
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    if (!realpath(folder.c_str(), resolved))
        return false;
    for (Container container : {Container::Desktop, Container::Mobile}) {
        const std::string root = ContainerFolder(container);
        char rootResolved[PATH_MAX];
        if (root.empty() || !realpath(root.c_str(), rootResolved))
            continue;
        const std::string inside(resolved);
        const std::string top(rootResolved);
        // The added '/' keeps out siblings sharing a prefix: with top "/c/Mac", "/c/MacOld" fails
        // while "/c/Mac/sub" passes.
        if (inside == top || inside.compare(0, top.size() + 1, top + '/') == 0)
            return true;
    }
    return false;
}

ItemLock::ItemLock(const std::string& itemPath, Wait wait)
{
    const std::size_t slash = itemPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : itemPath.substr(0, slash);
    const std::string name = slash == std::string::npos ? itemPath : itemPath.substr(slash + 1);
    // "/c/p.wdpi" is locked through "/c/.p.wdpi.lock"; the leading dot keeps it out of the
    // listings.
    m_lockPath = folder + "/." + name + ".lock";
    // The holder before us may have removed the file it locked; a lock on
    // a file no longer at the path guards nothing, so take the new one.
    for (;;) {
        m_fd = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        int locked;
        do
            locked = flock(m_fd, wait == Wait::Yes ? LOCK_EX : LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            // Saved before close, which may overwrite errno.
            m_error = errno;
            close(m_fd);
            m_fd = -1;
            return;
        }
        struct stat mine {}, there {};
        // Compares the locked file with the one now at the path. A waiter can be granted the lock
        // on a file its holder has just unlinked, while a third process creates and locks a new
        // one; without this test both would count as holders.
        if (fstat(m_fd, &mine) == 0 && stat(m_lockPath.c_str(), &there) == 0 && mine.st_ino == there.st_ino &&
            mine.st_dev == there.st_dev)
            return;
        close(m_fd);
    }
}

ItemLock::~ItemLock()
{
    // An object that never got the lock must leave the current holder's file in place.
    if (m_fd < 0)
        return;
    // Unlinked while the lock is still held. Closing first would let a waiter lock the file, pass
    // its check, and then lose it to this unlink.
    unlink(m_lockPath.c_str());
    close(m_fd);
}

int MoveItem(const std::string& from, const std::string& to, bool replace)
{
    if (replace)
        return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the flag: the lock the callers hold keeps the
    // program's other copies away between the test and the move.
    if (Exists(to))
        return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool Exists(const std::string& path)
{
    struct stat status {};
    // lstat does not follow links, so a broken link counts as existing and MoveItem will not
    // rename over it.
    return lstat(path.c_str(), &status) == 0;
}

// Writes at the current offset of `to` and leaves it open. After an error the bytes copied so far
// remain there.
int CopyInto(const std::string& from, int to)
{
    const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return errno;
    int error = 0;
    bool plain = false;
    // Every copy is flushed to the disk once whole. Writing each piece
    // back as soon as it is copied lets the disk work while the rest is
    // copied, so the closing flush has little left to wait for.
    off_t written = 0, flushed = 0;
    const auto writeBack = [&](ssize_t more) {
        written += more;
        if (written - flushed >= kWriteBackPiece) {
            // Starts the write without waiting for it. The result is ignored because this only
            // gives the disk a head start. Ranges count from 0, so they match the copied bytes
            // when `to` starts at offset 0.
            sync_file_range(to, flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
            flushed = written;
        }
    };
    for (;;) {
        // Null offsets make the call advance both descriptors' own positions, so the plain loop
        // below can carry on from wherever this one stopped.
        const ssize_t copied = copy_file_range(source, nullptr, to, nullptr, kWriteBackPiece, 0);
        if (copied > 0)
            writeBack(copied);
        if (copied == 0)
            break;
        if (copied < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
                plain = true;
            else
                error = errno;
            break;
        }
    }
    if (plain) {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t got = read(source, buffer.data(), buffer.size());
            if (got == 0)
                break;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                error = errno;
                break;
            }
            // write may take less than asked: if 40000 of 65536 bytes go out, the next round sends
            // the remaining 25536.
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
                if (put < 0 && errno == EINTR)
                    continue;
                if (put < 0) {
                    error = errno;
                    break;
                }
                done += put;
            }
            writeBack(got);
            if (error)
                break;
        }
    }
    close(source);
    return error;
}

int RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0 ? 0 : errno;
}

} // namespace PLC_Cloud
