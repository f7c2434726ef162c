/*
 * Answers questions about places and files on Linux: standard folders, the program's private
 * folder, package extensions and locks. Its largest part remembers a file as a FileIdentity and
 * finds it again later. MakeIdentity records paths, device, inode and some attributes, Encode and
 * Decode turn them into bytes and back, and ResolveIdentity tries the paths first and then
 * searches nearby by inode. Test overrides and registered extensions are shared by all threads
 * behind one mutex.
 */
#include "Platform/Files/PLF_Files.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace PLF_Files {

namespace {

// Guards the three variables below. The lock query is copied out under it and called after it is
// released.
std::mutex g_mutex;
std::string g_programFolderOverride;
std::set<std::string> g_packageExtensions;
std::function<int(const std::string&, bool&)> g_lockQuery;

std::string ToLocal(const QString& s)
{
    return QFile::encodeName(s).toStdString();
}

QStandardPaths::StandardLocation LocationOf(SpecialFolder which)
{
    switch (which) {
    case SpecialFolder::Desktop: return QStandardPaths::DesktopLocation;
    case SpecialFolder::Documents: return QStandardPaths::DocumentsLocation;
    case SpecialFolder::Pictures: return QStandardPaths::PicturesLocation;
    case SpecialFolder::Music: return QStandardPaths::MusicLocation;
    case SpecialFolder::Movies: return QStandardPaths::MoviesLocation;
    case SpecialFolder::AppData: return QStandardPaths::GenericDataLocation;
    }
    return QStandardPaths::DocumentsLocation;
}

std::string Parent(const std::string& path)
{
    // Examples: "/a/b" gives "/a", "/a" gives "/", and both "/" and a bare "a" give an empty
    // string. That empty result is what ends the climb in ResolveIdentity.
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return slash == 0 && path.size() > 1 ? "/" : std::string();
    return path.substr(0, slash);
}

std::string LastComponent(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileIdentity::Kind KindOf(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return FileIdentity::Kind::File;
    if (S_ISDIR(st.st_mode))
        return FileIdentity::Kind::Folder;
    return FileIdentity::Kind::Unknown;
}

std::int64_t ModifiedNanoseconds(const struct stat& st)
{
    return std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Inodes are reused: right after a file is deleted, the next file or folder
// made nearby often gets its number. So the object under the number must
// still look like the one saved.
bool LooksLikeSaved(const FileIdentity& id, const std::string& path, const struct stat& st)
{
    // Without a saved kind only the name can speak for the object. With one, the kind must agree;
    // a folder then passes under any name, while a file needs the same name or else the same size
    // and modification time. So a renamed file is still found, and so is an edited one that kept
    // its name.
    const bool sameName = LastComponent(path) == LastComponent(id.absolutePath);
    if (id.kind == FileIdentity::Kind::Unknown)
        return sameName;
    if (KindOf(st) != id.kind)
        return false;
    if (id.kind == FileIdentity::Kind::Folder)
        return true;
    return sameName || (std::uint64_t(st.st_size) == id.size && ModifiedNanoseconds(st) == id.modifiedNanoseconds);
}

// Breadth-first search below `root` for the object (device, inode), bounded
// so that a vanished file never turns into a walk of the whole disk.
bool FindByInode(const std::string& root, const FileIdentity& id, std::string& found)
{
    const std::uint64_t dev = id.device;
    const std::uint64_t ino = id.inode;
    constexpr int kMaxDepth = 4;
    constexpr int kMaxEntries = 20000;
    // Counts the entries of all folders together, not of each one.
    int seen = 0;
    std::deque<std::pair<std::string, int>> queue{{root, 0}};
    while (!queue.empty()) {
        auto [folder, depth] = queue.front();
        queue.pop_front();
        DIR* dir = opendir(folder.c_str());
        // A folder that cannot be read is skipped, and the search goes on with the rest.
        if (!dir)
            continue;
        while (dirent* e = readdir(dir)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
                continue;
            if (++seen > kMaxEntries) {
                closedir(dir);
                return false;
            }
            const std::string p = folder == "/" ? "/" + std::string(e->d_name) : folder + "/" + e->d_name;
            struct stat st;
            // lstat looks at a link itself, so links to folders are not entered and cannot lead
            // the search in circles.
            if (lstat(p.c_str(), &st) != 0)
                continue;
            if (std::uint64_t(st.st_dev) == dev && std::uint64_t(st.st_ino) == ino) {
                // One object has one inode: whatever else is here, it is not ours.
                closedir(dir);
                if (!LooksLikeSaved(id, p, st))
                    return false;
                found = p;
                return true;
            }
            // The root has depth 0 and folders down to depth 3 are opened, so an object is found
            // at most four levels below the root. Other devices are left out because an inode
            // number means nothing there.
            if (S_ISDIR(st.st_mode) && depth + 1 < kMaxDepth && std::uint64_t(st.st_dev) == dev)
                queue.emplace_back(p, depth + 1);
        }
        closedir(dir);
    }
    return false;
}

void PutString(std::string& out, const std::string& s)
{
    // The length goes first in four bytes, lowest byte first: "ab" is stored as 02 00 00 00 61 62.
    // Paths may therefore contain any byte.
    const std::uint32_t n = static_cast<std::uint32_t>(s.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    out += s;
}

void PutU64(std::string& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool GetU32(const std::string& in, std::size_t& pos, std::uint32_t& v)
{
    // The readers rely on pos never being beyond the end; otherwise this unsigned subtraction
    // would wrap to a huge number.
    if (in.size() - pos < 4)
        return false;
    v = 0;
    // The cast to unsigned char keeps a byte such as 0x80 from being sign-extended and setting all
    // the higher bits.
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    pos += 4;
    return true;
}

bool GetU64(const std::string& in, std::size_t& pos, std::uint64_t& v)
{
    if (in.size() - pos < 8)
        return false;
    v = 0;
    for (int i = 0; i < 8; ++i)
        v |= std::uint64_t(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    pos += 8;
    return true;
}

bool GetString(const std::string& in, std::size_t& pos, std::string& s)
{
    std::uint32_t n = 0;
    // The stored length is compared with the bytes that are left, so a damaged one cannot cause a
    // read past the end.
    if (!GetU32(in, pos, n) || in.size() - pos < n)
        return false;
    s = in.substr(pos, n);
    pos += n;
    return true;
}

// "CVNFID" + version byte, then the fields little-endian.
constexpr char kIdentityMagic[] = "CVNFID";
constexpr char kIdentityVersionPathAndInode = 1;
// Adds the kind (one byte), the size and the modification time (8 bytes each).
constexpr char kIdentityVersionKindSizeTime = 2;

} // namespace

std::string SpecialFolderPath(SpecialFolder which, bool create)
{
    const QString path = QStandardPaths::writableLocation(LocationOf(which));
    if (path.isEmpty())
        return {};
    // An empty result stands both for a location the system does not know and for a folder that
    // could not be made.
    if (create && !QDir().mkpath(path))
        return {};
    return ToLocal(QDir(path).absolutePath());
}

bool MakePrivateFolder(const std::string& path)
{
    // Only absolute paths are accepted, so the result does not depend on the current folder.
    if (path.empty() || path[0] != '/')
        return false;
    struct stat st;
    // lstat does not follow links: a link in this place, even one to a folder, fails the folder
    // check below.
    if (lstat(path.c_str(), &st) != 0) {
        const std::string parent = Parent(path);
        if (!parent.empty() && parent != "/" && access(parent.c_str(), F_OK) != 0) {
            // Parents are ordinary folders (the umask decides their mode).
            if (!QDir().mkpath(QFile::decodeName(parent.c_str())))
                return false;
        }
        // EEXIST means that another process made the item in the meantime. It is not trusted for
        // that; the second lstat and the checks below judge it like any existing one.
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (lstat(path.c_str(), &st) != 0)
            return false;
    }
    // The folder must belong to the effective user, since another owner could change its mode
    // again at will.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

std::string ProgramFolder()
{
    std::string folder;
    {
        std::lock_guard lock(g_mutex);
        folder = g_programFolderOverride;
    }
    if (folder.empty()) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (cache.isEmpty())
            return {};
        folder = ToLocal(QDir(cache).absolutePath()) + "/Celvane";
    }
    // The folder is made or checked on each call, so it comes back if it was deleted while the
    // program runs. An empty string means that there is no usable folder.
    return MakePrivateFolder(folder) ? folder : std::string();
}

void SetProgramFolderForTesting(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    g_programFolderOverride = path;
}

std::string FileIdentity::Encode() const
{
    // Decode reads the fields in exactly this order, so a change here needs a new version number
    // there. With both paths empty the result has 48 bytes: 7 for the head, 4 for each length, and
    // 33 for the fixed fields.
    std::string out(kIdentityMagic);
    out.push_back(kIdentityVersionKindSizeTime);
    PutString(out, absolutePath);
    PutString(out, relativePath);
    PutU64(out, device);
    PutU64(out, inode);
    out.push_back(static_cast<char>(kind));
    PutU64(out, size);
    PutU64(out, std::uint64_t(modifiedNanoseconds));
    return out;
}

bool FileIdentity::Decode(const std::string& bytes, FileIdentity& out)
{
    const std::size_t magic = sizeof(kIdentityMagic) - 1;
    if (bytes.size() < magic + 1 || bytes.compare(0, magic, kIdentityMagic) != 0)
        return false;
    const char version = bytes[magic];
    if (version != kIdentityVersionPathAndInode && version != kIdentityVersionKindSizeTime)
        return false;
    std::size_t pos = magic + 1;
    // Filled separately and copied at the end, so a failed Decode leaves the caller's object as it
    // was.
    FileIdentity id;
    if (!GetString(bytes, pos, id.absolutePath) || !GetString(bytes, pos, id.relativePath)
        || !GetU64(bytes, pos, id.device) || !GetU64(bytes, pos, id.inode))
        return false;
    // The older version ends after the inode; kind, size and time then keep their default values.
    if (version == kIdentityVersionKindSizeTime) {
        std::uint64_t time = 0;
        if (pos >= bytes.size())
            return false;
        const auto kind = static_cast<unsigned char>(bytes[pos++]);
        // The number is checked before the cast, so no value above Folder gets into the enum.
        if (kind > static_cast<unsigned char>(FileIdentity::Kind::Folder) || !GetU64(bytes, pos, id.size)
            || !GetU64(bytes, pos, time))
            return false;
        id.kind = static_cast<FileIdentity::Kind>(kind);
        id.modifiedNanoseconds = std::int64_t(time);
    }
    out = id;
    return true;
}

int MakeIdentity(const std::string& path, const std::string& baseFolder, FileIdentity& out)
{
    struct stat st;
    // stat follows links: for a link the path is the link's, but device, inode, size and time are
    // those of the file it leads to.
    if (stat(path.c_str(), &st) != 0)
        return errno;
    out = FileIdentity();
    out.absolutePath = path;
    out.device = std::uint64_t(st.st_dev);
    out.inode = std::uint64_t(st.st_ino);
    out.kind = KindOf(st);
    out.size = out.kind == FileIdentity::Kind::File ? std::uint64_t(st.st_size) : 0;
    out.modifiedNanoseconds = ModifiedNanoseconds(st);
    // Without a readable base folder the relative path is left at its default, and that is no
    // error.
    if (!baseFolder.empty() && access(baseFolder.c_str(), R_OK) == 0) {
        const QString rel =
            QDir(QFile::decodeName(baseFolder.c_str())).relativeFilePath(QFile::decodeName(path.c_str()));
        out.relativePath = ToLocal(rel);
    }
    return 0;
}

int ResolveIdentity(const FileIdentity& id, const std::string& baseFolder, std::string& path)
{
    // The path relative to the base is tried first, so a folder moved or copied together with its
    // files leads to the files beside it and not to those at the old place. Both path checks ask
    // only whether something exists there, not whether it is the saved object.
    const bool useBase = !baseFolder.empty() && !id.relativePath.empty() && access(baseFolder.c_str(), R_OK) == 0;
    if (useBase) {
        const QString p =
            QDir::cleanPath(QFile::decodeName(baseFolder.c_str()) + "/" + QFile::decodeName(id.relativePath.c_str()));
        const std::string local = ToLocal(p);
        if (access(local.c_str(), F_OK) == 0) {
            path = local;
            return 0;
        }
    }
    if (!id.absolutePath.empty() && access(id.absolutePath.c_str(), F_OK) == 0) {
        path = id.absolutePath;
        return 0;
    }
    // Gone from its place: look for the same object near where it was.
    std::string near = Parent(id.absolutePath);
    // Climbs to the nearest ancestor that still exists: for "/home/u/a/b.mov" with "a" gone, this
    // is "/home/u".
    while (!near.empty() && access(near.c_str(), F_OK) != 0)
        near = Parent(near);
    // Searches that folder and then its parent, in the example "/home/u" and "/home". The root
    // folder is never searched.
    for (int up = 0; up < 2 && !near.empty(); ++up) {
        std::string found;
        if (near != "/" && FindByInode(near, id, found)) {
            path = found;
            return 0;
        }
        near = Parent(near);
    }
    if (useBase) {
        std::string found;
        // The base folder may lie far from the old place, so it gets a search of its own. If that
        // fails too, path stays unchanged.
        if (FindByInode(baseFolder, id, found)) {
            path = found;
            return 0;
        }
    }
    return ENOENT;
}

std::string DisplayName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void RegisterPackageExtension(const std::string& extension)
{
    std::lock_guard lock(g_mutex);
    // Stored in lower case, and IsPackageExtension lowers its argument the same way, so "App" and
    // "app" are one entry.
    g_packageExtensions.insert(QString::fromUtf8(extension.c_str()).toLower().toStdString());
}

bool IsPackageExtension(const std::string& extension)
{
    if (extension.empty())
        return false;
    std::lock_guard lock(g_mutex);
    return g_packageExtensions.count(QString::fromUtf8(extension.c_str()).toLower().toStdString()) != 0;
}

int IsItemLocked(const std::string& path, bool& locked)
{
    std::function<int(const std::string&, bool&)> query;
    {
        std::lock_guard lock(g_mutex);
        query = g_lockQuery;
    }
    if (query)
        return query(path, locked);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno;
    locked = false;
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer, and O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return 0; // cannot ask; callers check access separately
    int flags = 0;
    // A file system without these flags fails the call, and the item then counts as unlocked. An
    // append-only item counts as locked, because its existing content cannot be replaced.
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        locked = (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    close(fd);
    return 0;
}

int IsVolumeLocked(const std::string& path, bool& locked)
{
    struct statvfs vfs;
    if (statvfs(path.c_str(), &vfs) != 0)
        return errno;
    // Tells whether the file system holding the path is mounted read-only; on an error, locked is
    // left as it was.
    locked = (vfs.f_flag & ST_RDONLY) != 0;
    return 0;
}

void SetItemLockQueryForTesting(std::function<int(const std::string&, bool&)> query)
{
    std::lock_guard lock(g_mutex);
    // An empty function brings back the real check.
    g_lockQuery = std::move(query);
}

} // namespace PLF_Files
