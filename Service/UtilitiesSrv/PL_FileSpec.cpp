/*
 * Holds an absolute path as text and offers path editing, queries and file operations on it
 * through POSIX calls. Each operation turns the text into UTF-8 with GetUTF8Path just before use,
 * and an empty result makes it fail. Most operations return 0 on success, -1 for a refused path or
 * argument, and otherwise an errno value. Trees are walked with explicit lists instead of
 * recursion. Where data is replaced or moved to another volume, the copy is finished and on the
 * disk before the old item goes. The folder iterator at the end owns one directory stream and
 * keeps the current entry in spec.
 */
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "Platform/Files/PLF_Durable.h"
#include "Platform/Files/PLF_Files.h"
#include "Service/UtilitiesSrv/PL_FileSpecHooks_p.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>
#include <QString>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <functional>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counted in UTF-8 bytes, while kMaxNameUnits counts the units of a UT_String.
constexpr std::size_t kMaxUTF8Path = 2047;
constexpr std::size_t kMaxNameUnits = 255;
constexpr std::size_t kCopyBlock = 4096;

// Refusing both slashes keeps a name to a single path level: "a/b" can never add two.
bool HoldsPathBreaker(const UT_String& name)
{
    for (UT_Char c : name)
        if (c == u'?' || c == u'*' || c == u':' || c == u'/' || c == u'\\')
            return true;
    return false;
}

bool StatPath(const std::string& path, struct stat& st)
{
    // stat follows links, so a link to a folder is described as the folder.
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

UT_String FromLocal(const char* bytes)
{
    return UT_String::FromUTF8(bytes);
}

// Copies the bytes of one open descriptor to another; 0 or the error number.
int CopyBytes(int in, int out)
{
    char buffer[kCopyBlock];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0)
            return 0;
        if (n < 0) {
            // A signal interrupted the call before any data came; the read is simply repeated.
            if (errno == EINTR)
                continue;
            return errno;
        }
        // write may take less than it was given. If it takes 1000 of 4096 bytes, the next round
        // goes on at offset 1000 with the other 3096.
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = write(out, buffer + done, std::size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += w;
        }
    }
}

// Writes the bytes of `source` to a new file beside `destination` and
// renames it over the destination durably, so a failed copy never destroys
// the file it was to replace and a finished one survives a power cut.
// 0 or the error number.
int CopyFileAtomically(const std::string& source, const std::string& destination)
{
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    PLF_Durable::TempFile out;
    int err = out.Open(destination);
    if (!err)
        err = CopyBytes(in, out.Descriptor());
    close(in);
    // Commit is reached only after every byte was copied, so after a failed read or write the
    // destination still has its old content.
    if (!err)
        err = out.Commit();
    return err;
}

DIR* Stream(PL_DirStream* handle)
{
    return reinterpret_cast<DIR*>(handle);
}

PL_DirStream* Handle(DIR* stream)
{
    return reinterpret_cast<PL_DirStream*>(stream);
}

// The names in one open folder, "." and ".." left out.
int ReadNames(int folder, std::vector<std::string>& names)
{
    // fdopendir takes over the descriptor it is given and closedir closes it. The caller goes on
    // using `folder`, so a duplicate is handed over.
    const int copy = dup(folder);
    if (copy < 0)
        return errno;
    DIR* dir = fdopendir(copy);
    if (!dir) {
        const int err = errno;
        close(copy);
        return err;
    }
    // All names are collected before anything is removed, because what readdir returns for a
    // folder changed during the reading is not defined.
    while (dirent* e = readdir(dir))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
            names.emplace_back(e->d_name);
    closedir(dir);
    return 0;
}

// Removes the folder `path` and everything below it, links as links. No
// recursion and one open folder at a time, so no depth of tree exhausts the
// stack or the descriptors: the walk goes down by name and climbs back
// through "..", checking that it reached the folder it came from.
// `onItem` hears the name of every item below the folder before it goes.
// 0 or the first error number.
int RemoveFolderTree(const std::string& path, const std::function<void(const std::string&)>& onItem)
{
    struct Level
    {
        // names holds the folder's entries and next the index of the one to handle next, so
        // names[next - 1] is the entry being handled or the subfolder the walk is now in. device
        // and inode identify the folder when the walk climbs back.
        std::vector<std::string> names;
        std::size_t next = 0;
        dev_t device = 0;
        ino_t inode = 0;
    };
    // O_NOFOLLOW makes the open fail if the path is a link, so the folder a link points to is
    // never emptied.
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::vector<Level> levels;
    // Records the identity and names of a folder just opened and pushes them as the new deepest
    // level; on an error nothing is pushed.
    auto enter = [&levels](int folder) {
        struct stat st;
        if (fstat(folder, &st) != 0)
            return errno;
        Level level;
        level.device = st.st_dev;
        level.inode = st.st_ino;
        if (const int err = ReadNames(folder, level.names))
            return err;
        levels.push_back(std::move(level));
        return 0;
    };
    int err = enter(fd);
    while (!err) {
        Level& level = levels.back();
        if (level.next < level.names.size()) {
            // next moves on before the item is handled, so that the way back up finds this name at
            // next - 1. name and level refer into levels, which enter may reallocate, so neither
            // may be used after the call to enter below.
            const std::string& name = level.names[level.next++];
            if (onItem)
                onItem(name);
            struct stat st;
            if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                // An item that is already gone is what was wanted; only other errors end the walk.
                if (errno != ENOENT)
                    err = errno;
                continue;
            }
            if (!S_ISDIR(st.st_mode)) {
                if (unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT)
                    err = errno;
                continue;
            }
            // If the folder was replaced by a link since fstatat, O_NOFOLLOW makes this fail
            // instead of walking out of the tree.
            const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                err = errno;
                continue;
            }
            // The parent is closed before the child is read, which keeps a single folder open at
            // any depth.
            close(fd);
            fd = child;
            err = enter(fd);
            continue;
        }
        // Only the top folder is left and it is empty; it is removed by its path after the loop.
        if (levels.size() == 1)
            break;
        // This folder is empty: back to its parent, which removes it.
        const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0) {
            err = errno;
            break;
        }
        close(fd);
        fd = parent;
        levels.pop_back();
        struct stat st;
        // ".." leads to wherever the folder is now. If it was moved meanwhile, going on would
        // remove names from an unrelated folder.
        if (fstat(fd, &st) != 0 || st.st_dev != levels.back().device || st.st_ino != levels.back().inode) {
            err = ESTALE; // the tree was moved while we walked it
            break;
        }
        const Level& up = levels.back();
        // For a folder with names {a, b}, next is 1 while the walk is inside a, so names[0] is
        // removed here and b comes next.
        if (unlinkat(fd, up.names[up.next - 1].c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            err = errno;
    }
    close(fd);
    if (!err && rmdir(path.c_str()) != 0)
        err = errno;
    return err;
}

// Copies a whole tree, links as links, with every file and folder on the
// disk before the caller removes the original; used when a move crosses
// volumes. Walks a list of pending items rather than recursing.
int CopyTree(const std::string& source, const std::string& destination)
{
    std::vector<std::pair<std::string, std::string>> pending{{source, destination}};
    // Every folder made is remembered, because its entries can be synced only once they have all
    // been written.
    std::vector<std::string> folders;
    while (!pending.empty()) {
        // The pair is moved out first, since pop_back destroys the element.
        const auto [from, to] = std::move(pending.back());
        pending.pop_back();
        struct stat st;
        if (lstat(from.c_str(), &st) != 0)
            return errno;
        if (S_ISLNK(st.st_mode)) {
            // st_size is the length of the link's target, but some file systems report 0, and then
            // PATH_MAX is used. readlink writes no terminating zero, hence the extra element.
            std::vector<char> target(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
            const ssize_t n = readlink(from.c_str(), target.data(), target.size() - 1);
            if (n < 0)
                return errno;
            target[std::size_t(n)] = '\0';
            if (symlink(target.data(), to.c_str()) != 0)
                return errno;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // A folder is made when it is taken from the list and its entries are queued after
            // that, so a parent always exists before its children. An existing item of that name
            // makes mkdir fail.
            if (mkdir(to.c_str(), st.st_mode & 07777) != 0)
                return errno;
            folders.push_back(to);
            DIR* dir = opendir(from.c_str());
            if (!dir)
                return errno;
            while (dirent* e = readdir(dir))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                    pending.emplace_back(from + "/" + e->d_name, to + "/" + e->d_name);
            closedir(dir);
            continue;
        }
        const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return errno;
        // O_EXCL refuses a name that is already taken, so the copy never overwrites anything.
        const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
        if (out < 0) {
            const int err = errno;
            close(in);
            return err;
        }
        int err = CopyBytes(in, out);
        // Some write errors are reported only by close. An earlier error from CopyBytes is kept.
        if (close(out) != 0 && !err)
            err = errno;
        close(in);
        if (!err)
            err = PLF_Durable::SyncFile(to);
        if (err)
            return err;
    }
    // The new tree's own entry stands in the folder around the destination, so that folder has to
    // be synced as well.
    folders.push_back(PLF_Durable::FolderOf(destination));
    for (const std::string& folder : folders)
        if (const int err = PLF_Durable::SyncFolder(folder))
            return err;
    return 0;
}

// Removes a tree without following links; used to undo a partial copy.
void RemoveTree(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    // lstat does not follow links, so a link to a folder is unlinked like a file. Failures are not
    // reported, as the caller already has an error to return.
    if (S_ISDIR(st.st_mode))
        RemoveFolderTree(path, {});
    else
        unlink(path.c_str());
}

// Whether `path` names the item `source` describes: rename() does nothing,
// yet succeeds, between two names of one file.
bool SameItem(const std::string& path, const struct stat& source)
{
    struct stat existing;
    return lstat(path.c_str(), &existing) == 0 && existing.st_dev == source.st_dev &&
           existing.st_ino == source.st_ino;
}

// Gives `to`, another name of the same item (a change of letter case on a
// folding volume, or a second hard link), as its only name: a hidden name
// in between does it.
int RenameOntoOwnName(const std::string& from, const std::string& to, const struct stat& source)
{
    struct stat existing;
    // For "/a/Foo" the name in between is "/a/.Foo.renaming", or "/a/.Foo.renaming1" and so on
    // while that is taken.
    const std::size_t slash = to.rfind('/');
    const std::string stem = to.substr(0, slash + 1) + "." + to.substr(slash + 1) + ".renaming";
    std::string between = stem;
    for (int n = 1; lstat(between.c_str(), &existing) == 0; ++n)
        between = stem + std::to_string(n);
    if (rename(from.c_str(), between.c_str()) != 0)
        return errno;
    // A second link still stands under the new name: the old name only had
    // to go.
    const bool linked = SameItem(to, source) && !S_ISDIR(source.st_mode);
    // On a volume that ignores letter case the item has just left under both spellings, so `to`
    // finds nothing and the second rename is needed. With a hard link `to` still finds the item,
    // and only the name in between has to go.
    if ((linked ? unlink(between.c_str()) : rename(between.c_str(), to.c_str())) == 0)
        return 0;
    const int err = errno;
    // Gives the item its old name back. The error is saved first, because this call may overwrite
    // errno.
    rename(between.c_str(), from.c_str());
    return err;
}

// Whether the item can be deleted: its folder takes changes and, for a
// folder, so does every folder within it.
bool Removable(const std::string& path, bool folder)
{
    const std::size_t slash = path.rfind('/');
    // The parent of "/x" is "/", since cutting at position 0 would leave an empty string.
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    if (slash == std::string::npos || access(parent.c_str(), W_OK | X_OK) != 0)
        return false;
    if (!folder)
        return true;
    // Removing an entry needs rights on the folder that holds it, not on the entry itself, so only
    // folders are checked. They must also be readable for their names to be listed.
    std::vector<std::string> pending{path};
    while (!pending.empty()) {
        const std::string at = std::move(pending.back());
        pending.pop_back();
        if (access(at.c_str(), W_OK | X_OK | R_OK) != 0)
            return false;
        DIR* dir = opendir(at.c_str());
        if (!dir)
            return false;
        while (dirent* e = readdir(dir)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
                continue;
            const std::string item = at + "/" + e->d_name;
            struct stat st;
            // Links to folders are not followed here, just as the removal itself does not follow
            // them.
            if (lstat(item.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                pending.push_back(item);
        }
        closedir(dir);
    }
    return true;
}

// Invalid until InitTempFile has succeeded once; afterwards it stays the same for the whole run.
PL_FileSpec g_tempFolder;
// Only ever counts up, so a name tried once is not offered again in this run.
int g_tempCounter = 0;

} // namespace

// ---- SavableID ----------------------------------------------------------

PL_FileSpec::SavableID::SavableID(const SavableID& other)
{
    *this = other;
}

PL_FileSpec::SavableID& PL_FileSpec::SavableID::operator=(const SavableID& other)
{
    if (this != &other) {
        resize(other.m_length);
        if (other.m_length)
            std::memcpy(m_data, other.m_data, other.m_length);
    }
    return *this;
}

PL_FileSpec::SavableID::~SavableID()
{
    delete[] m_data;
}

// Keeps the first min(n, old length) bytes and zeroes the rest: growing from 3 to 5 bytes leaves
// bytes 3 and 4 zero. One extra zero byte always follows the data, even for n = 0. The new block
// is allocated before the old one is released, so an allocation that throws leaves the id
// unchanged.
void PL_FileSpec::SavableID::resize(unsigned long n)
{
    unsigned char* fresh = new unsigned char[n + 1];
    std::memset(fresh, 0, n + 1);
    if (m_data)
        std::memcpy(fresh, m_data, std::min(n, m_length));
    delete[] m_data;
    m_data = fresh;
    m_length = n;
}

std::string PL_FileSpec::SavableID::bytes() const
{
    return m_length ? std::string(reinterpret_cast<const char*>(m_data), m_length) : std::string();
}

void PL_FileSpec::SavableID::assign(const std::string& bytes)
{
    resize(bytes.size());
    if (!bytes.empty())
        std::memcpy(m_data, bytes.data(), bytes.size());
}

// ---- construction -------------------------------------------------------

PL_FileSpec::PL_FileSpec(const UT_String& path)
{
    IFileSpec(path);
}

int PL_FileSpec::IFileSpec(const PL_FileSpec& other)
{
    *this = other;
    return 0;
}

int PL_FileSpec::IFileSpec(const UT_String& path)
{
    // Resets the spec first, so a refused path does not leave the previous one standing.
    IFileSpec();
    if (path.empty() || path[0] != u'/')
        return -1;
    // Trailing slashes are dropped, so "/a/b//" is kept as "/a/b" and GetName and Up find the last
    // name at once.
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == u'/')
        --end;
    m_path = UT_String(path.data(), end);
    return 0;
}

int PL_FileSpec::IFileSpec(SpecialFolderType folder)
{
    IFileSpec();
    PLF_Files::SpecialFolder which;
    switch (folder) {
    case TempFile: {
        PL_FileSpec dir;
        const int err = InitTempFile(dir);
        if (err)
            return err;
        PL_FileSpec candidate;
        // Counts on until a name is found that cannot be accessed. Only the name is chosen; the
        // file itself is not created, so the caller should create it before relying on it.
        do {
            ++g_tempCounter;
            candidate = dir;
            candidate.m_path += UT_String("/tmpfs_" + std::to_string(g_tempCounter) + ".tmp");
        } while (candidate.TestAccess(false) == 0);
        *this = candidate;
        return 0;
    }
    case DesktopFolder: which = PLF_Files::SpecialFolder::Desktop; break;
    case DocumentsFolder: which = PLF_Files::SpecialFolder::Documents; break;
    case PicturesFolder: which = PLF_Files::SpecialFolder::Pictures; break;
    case MusicFolder: which = PLF_Files::SpecialFolder::Music; break;
    case MoviesFolder: which = PLF_Files::SpecialFolder::Movies; break;
    default: return -1;
    }
    const std::string path = PLF_Files::SpecialFolderPath(which, true);
    if (path.empty())
        return ENOENT;
    return IFileSpec(FromLocal(path.c_str())) == 0 ? 0 : ENOENT;
}

int PL_FileSpec::InitTempFile(PL_FileSpec& tempFolder)
{
    // The first successful call empties and makes the folder; later calls only hand out the stored
    // spec, so files made during this run are not deleted.
    if (!g_tempFolder.IsValid()) {
        const std::string root = PLF_Files::ProgramFolder();
        if (root.empty())
            return EACCES;
        PL_FileSpec dir(FromLocal(root.c_str()));
        if (dir.Add(UT_String("CelvaneTempDir")) != 0)
            return -1;
        // Left-overs of earlier runs go.
        int err = dir.Delete();
        if (!err)
            err = PLF_Files::MakePrivateFolder(dir.GetUTF8Path()) ? 0 : EACCES;
        if (err)
            return err;
        // Stored only after every step succeeded, so a failure is tried afresh at the next call.
        g_tempFolder = dir;
    }
    tempFolder = g_tempFolder;
    return 0;
}

int PL_FileSpec::IFileSpec(const SavableID& id, const PL_FileSpec* base)
{
    IFileSpec();
    if (id.length() == 0)
        return -1;
    PLF_Files::FileIdentity identity;
    if (!PLF_Files::FileIdentity::Decode(id.bytes(), identity))
        return -1;
    // A base folder that cannot be reached counts as no base. GetSavableID follows the same rule
    // when it makes an id.
    const std::string baseFolder = base && base->TestAccess(false) == 0 ? base->GetUTF8Path() : std::string();
    std::string path;
    const int err = PLF_Files::ResolveIdentity(identity, baseFolder, path);
    if (err)
        return err;
    return IFileSpec(FromLocal(path.c_str())) == 0 ? 0 : ENOENT;
}

int PL_FileSpec::GetSavableID(SavableID& id, const PL_FileSpec* base) const
{
    // An identity can be taken only from an item that exists and can be read.
    if (TestAccess(false) != 0)
        return -1;
    const std::string baseFolder = base && base->TestAccess(false) == 0 ? base->GetUTF8Path() : std::string();
    PLF_Files::FileIdentity identity;
    const int err = PLF_Files::MakeIdentity(GetUTF8Path(), baseFolder, identity);
    if (err)
        return err;
    id.assign(identity.Encode());
    return 0;
}

// ---- queries ------------------------------------------------------------

std::string PL_FileSpec::GetUTF8Path() const
{
    std::string utf8 = m_path.utf8();
    // A path that is too long comes out empty rather than cut, since a cut path could name another
    // item. TestAccess, for one, then answers ENOENT.
    if (utf8.size() > kMaxUTF8Path)
        return {};
    return utf8;
}

UT_String PL_FileSpec::GetName(bool withExtension) const
{
    const auto slash = m_path.find_last_of(u'/');
    UT_String name = slash == UT_String::npos ? m_path : m_path.substr(slash + 1);
    if (!withExtension) {
        // Only the last extension goes, so "b.tar.gz" becomes "b.tar". A leading dot is part of
        // the name, so ".profile" stays whole.
        const auto dot = name.find_last_of(u'.');
        if (dot != UT_String::npos && dot != 0)
            name.erase(dot);
    }
    return name;
}

namespace {

// The extension of the name that ends the path's first `end` units.
UT_String ExtensionWithin(const UT_String& path, std::size_t end)
{
    if (end == 0)
        return {};
    // The name is found before its dot, because a dot may belong to a folder: in "/a.b/c" the last
    // dot is at 2 but the name starts at 5, so there is no extension. The check for 0 above keeps
    // end - 1 from wrapping around.
    const auto slash = path.find_last_of(u'/', end - 1);
    const std::size_t start = slash == UT_String::npos ? 0 : slash + 1;
    const auto dot = path.find_last_of(u'.', end - 1);
    // A name that starts with its only dot has no extension.
    if (dot == UT_String::npos || dot <= start)
        return {};
    return UT_String(path.data() + dot + 1, end - dot - 1);
}

} // namespace

UT_String PL_FileSpec::GetExtension() const
{
    return ExtensionWithin(m_path, m_path.size());
}

UT_String PL_FileSpec::ExtensionOf(const UT_String& path)
{
    // As IFileSpec takes it: absolute, trailing slashes left out.
    if (path.empty() || path[0] != u'/')
        return {};
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == u'/')
        --end;
    return ExtensionWithin(path, end);
}

bool PL_FileSpec::HasExtension(const UT_String& ext) const
{
    // Compares with letter case, unlike HasExtensionInList.
    return GetExtension() == ext;
}

bool PL_FileSpec::HasExtensionInList(const UT_String& list) const
{
    const UT_String ext = GetExtension();
    std::size_t start = 0;
    for (;;) {
        const auto semi = list.find(u';', start);
        // Whole entries are compared, so "jp" in the list does not match "jpg". An empty entry, as
        // after the last semicolon of "png;", matches a name without an extension.
        const UT_String part = list.substr(start, semi == UT_String::npos ? UT_String::npos : semi - start);
        qCDebug(cvnDiagnostics).noquote() << QString("\"%1\" \"%2\"").arg(part.ToQString(), ext.ToQString());
        if (part.compare_nocase(ext) == 0)
            return true;
        if (semi == UT_String::npos)
            return false;
        start = semi + 1;
    }
}

UT_String PL_FileSpec::GetDisplayName() const
{
    // The platform is asked only about items it can reach; otherwise the plain name is the best
    // answer.
    if (TestAccess(false) != 0)
        return GetName(true);
    return FromLocal(PLF_Files::DisplayName(GetUTF8Path()).c_str());
}

UT_String PL_FileSpec::GetDisplayFilePath(bool useDisplayNames) const
{
    if (!IsValid())
        return {};
    PL_FileSpec item = *this;
    UT_String result;
    // An item that does not exist yet, such as a file about to be saved, is shown by its plain
    // name as long as its folder exists; otherwise the result is empty.
    if (item.TestAccess(false) != 0) {
        PL_FileSpec parent = item;
        if (parent.Up() != 0 || !parent.IsFolder())
            return {};
        result = UT_String(":") + item.GetName(true);
        item = parent;
    }
    // Builds the text from the end to the front: "/a/b/c" gives "c", then "b:c", then "a:b:c",
    // where Up refuses to go higher and ends the loop.
    for (;;) {
        const UT_String name = useDisplayNames ? item.GetDisplayName() : item.GetName(true);
        result = name + result;
        if (item.Up() != 0)
            break;
        result = UT_String(":") + result;
    }
    return result;
}

bool PL_FileSpec::IsFolder() const
{
    struct stat st;
    // Follows links, so a link to a folder counts as a folder.
    return StatPath(GetUTF8Path(), st) && S_ISDIR(st.st_mode);
}

bool PL_FileSpec::IsFile() const
{
    struct stat st;
    return StatPath(GetUTF8Path(), st) && S_ISREG(st.st_mode);
}

int PL_FileSpec::TestAccess(bool write) const
{
    const std::string path = GetUTF8Path();
    if (path.empty())
        return ENOENT;
    return access(path.c_str(), R_OK | (write ? W_OK : 0)) == 0 ? 0 : errno;
}

unsigned long PL_FileSpec::GetFileLength() const
{
    struct stat st;
    if (!StatPath(GetUTF8Path(), st))
        return 0;
    return static_cast<std::uint32_t>(st.st_size);
}

int PL_FileSpec::GetFileTime(long& changeTime, long& modificationTime) const
{
    const std::string path = GetUTF8Path();
    struct stat st;
    // On either error both times keep the values the caller passed in.
    if (path.empty())
        return ENOENT;
    if (stat(path.c_str(), &st) != 0)
        return errno;
    changeTime = static_cast<long>(st.st_ctime);
    modificationTime = static_cast<long>(st.st_mtime);
    return 0;
}

bool PL_FileSpec::IsBundle() const
{
    return IsFolder() && PLF_Files::IsPackageExtension(GetExtension().utf8());
}

// ---- path editing -------------------------------------------------------

int PL_FileSpec::Up()
{
    m_info.Clear();
    // "/a/b" becomes "/a", but "/a" is refused and left as it is. Loops that climb, as in
    // CreateFolder and GetDisplayFilePath, end on that -1.
    const auto slash = m_path.find_last_of(u'/');
    if (slash == UT_String::npos || slash == 0)
        return -1;
    m_path.erase(slash);
    return 0;
}

int PL_FileSpec::Add(const UT_String& name)
{
    m_info.Clear();
    // Needs the folder to exist on the disk. AddToFolder leaves this check out and only looks at
    // the name.
    if (!IsFolder())
        return -1;
    return AddToFolder(name);
}

int PL_FileSpec::AddToFolder(const UT_String& name)
{
    m_info.Clear();
    if (name.empty() || name.size() > kMaxNameUnits || HoldsPathBreaker(name))
        return -1;
    m_path += u'/';
    m_path += name;
    return 0;
}

void PL_FileSpec::AddExtension(const UT_String& ext)
{
    m_info.Clear();
    if (!IsValid() || ext.empty())
        return;
    // Always appends: "/a/b.txt" with "bak" becomes "/a/b.txt.bak", where SetExtension would give
    // "/a/b.bak".
    m_path += u'.';
    m_path += ext;
}

void PL_FileSpec::SetExtension(const UT_String& ext)
{
    m_info.Clear();
    if (!IsValid())
        return;
    // Whichever comes last decides: a slash means that the name holds no dot. A name's leading dot
    // is not taken for an extension either, so "/a/.cfg" with "txt" becomes "/a/.cfg.txt". An
    // empty ext removes the extension: "/a/b.txt" becomes "/a/b".
    const auto mark = m_path.find_last_of(u"./");
    if (mark != UT_String::npos && m_path[mark] == u'.' && mark > 0 && m_path[mark - 1] != u'/') {
        if (ext.empty())
            m_path.erase(mark);
        else
            m_path.replace(mark + 1, UT_String::npos, ext);
        return;
    }
    if (!ext.empty()) {
        m_path += u'.';
        m_path += ext;
    }
}

// ---- file operations ----------------------------------------------------

int PL_FileSpec::CreateFolder()
{
    m_info.Clear();
    if (IsFolder())
        return 0;
    if (GetUTF8Path().empty())
        return -1;
    // The missing folders from this one up to the first that exists, made
    // from the top down; a loop, so no depth of path recurses.
    std::vector<std::string> missing;
    // If only "/a" exists, "/a/b/c" collects "/a/b/c" and "/a/b", and the loop below makes them in
    // reverse. If one cannot be made, the folders made before it stay.
    PL_FileSpec folder = *this;
    do {
        missing.push_back(folder.GetUTF8Path());
    } while (folder.Up() == 0 && !folder.IsFolder());
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // The creation mask decides the final rights.
        if (mkdir(it->c_str(), 0777) != 0) {
            // Another process may have made the folder meanwhile, so EEXIST is accepted if a
            // folder is really there. The error is saved because StatPath may change errno.
            const int err = errno;
            struct stat st;
            if (err != EEXIST || !StatPath(*it, st) || !S_ISDIR(st.st_mode))
                return err;
        }
    }
    return 0;
}

int PL_FileSpec::Rename(const UT_String& newName)
{
    m_info.Clear();
    if (!IsValid() || newName.empty() || HoldsPathBreaker(newName))
        return -1;
    // Add checks that the parent is a folder and that the name is not too long. The spec itself
    // keeps the old path after a successful rename.
    PL_FileSpec target = *this;
    if (target.Up() != 0 || target.Add(newName) != 0)
        return -1;
    const std::string from = GetUTF8Path();
    const std::string to = target.GetUTF8Path();
    struct stat source;
    // A missing item is the system's ENOENT: nothing was renamed.
    if (lstat(from.c_str(), &source) != 0)
        return errno;
    if (from != to && SameItem(to, source))
        return RenameOntoOwnName(from, to, source);
    if (rename(from.c_str(), to.c_str()) != 0)
        return errno;
    return 0;
}

int PL_FileSpec::Move(const PL_FileSpec& destination)
{
    m_info.Clear();
    PL_FileSpecHooks::LogStep(PL_FileSpecHooks::Moving, destination.GetDisplayName());
    const std::string from = GetUTF8Path();
    const std::string to = destination.GetUTF8Path();
    if (from.empty() || to.empty())
        return ENOENT;
    struct stat src;
    // Nothing there, nothing moved.
    if (lstat(from.c_str(), &src) != 0)
        return errno;
    if (from != to && SameItem(to, src))
        return RenameOntoOwnName(from, to, src);
    if (rename(from.c_str(), to.c_str()) == 0)
        return 0;
    // Only a move between volumes is carried out by copying; any other error is final.
    if (errno != EXDEV)
        return errno;
    // Another volume: copy, then delete the original once the copy is
    // whole. An original that could not be deleted would leave two copies
    // and no move: that is found out before anything is copied.
    if (!Removable(from, S_ISDIR(src.st_mode)))
        return EACCES;
    struct stat st;
    // Applies the rules rename() has within one volume: a file cannot replace a folder, nor a
    // folder a file, and rmdir lets a folder be replaced only when it is empty.
    if (lstat(to.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) != S_ISDIR(src.st_mode))
            return S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR;
        if (S_ISDIR(st.st_mode)) {
            if (rmdir(to.c_str()) != 0)
                return errno;
        }
    }
    int err = 0;
    // A regular file is written beside the destination and renamed over it, then given the
    // permission bits of the original. Everything else goes through CopyTree.
    if (S_ISREG(src.st_mode)) {
        err = CopyFileAtomically(from, to);
        if (!err)
            chmod(to.c_str(), src.st_mode & 07777);
    } else {
        err = CopyTree(from, to);
        if (err)
            RemoveTree(to);
    }
    if (err)
        return err;
    if (!S_ISDIR(src.st_mode)) {
        if (unlink(from.c_str()) != 0) {
            // Saved at once, because the unlink of the copy may overwrite errno.
            err = errno;
            unlink(to.c_str());
            return err;
        }
        return 0;
    }
    // Part of a folder may be gone already: the whole copy stays, and the
    // move is reported as failed.
    return RemoveFolderTree(from, {});
}

int PL_FileSpec::Copy(const PL_FileSpec& destination, bool replace)
{
    const std::string to = destination.GetUTF8Path();
    struct stat st;
    // lstat sees the link itself, so a link whose target is missing still counts as existing.
    const bool exists = !to.empty() && lstat(to.c_str(), &st) == 0;
    if (exists && !replace)
        return -1;
    if (exists && S_ISDIR(st.st_mode)) {
        // A folder cannot be renamed over; it goes first, as it always did.
        PL_FileSpec folder = destination;
        if (folder.Delete() != 0)
            return -1;
    }
    PL_FileSpecHooks::LogStep(PL_FileSpecHooks::Copying, destination.GetDisplayName());
    const std::string from = GetUTF8Path();
    if (from.empty() || to.empty())
        return ENOENT;
    // Copies the bytes of a single file. A folder as the source can be opened, but reading it
    // fails; whole folders go through copyDirectoryContent.
    return CopyFileAtomically(from, to);
}

int PL_FileSpec::Delete()
{
    m_info.Clear();
    PL_FileSpecHooks::LogStep(PL_FileSpecHooks::Deleting, GetDisplayName());
    // Deleting what is not there succeeds. InitTempFile relies on this when no earlier run has
    // left a folder.
    if (TestAccess(false) != 0)
        return 0;
    const std::string path = GetUTF8Path();
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return errno;
    // A link is removed itself, never the folder it points to.
    if (S_ISDIR(st.st_mode)) {
        return RemoveFolderTree(path, [](const std::string& name) {
            PL_FileSpecHooks::LogStep(PL_FileSpecHooks::Deleting, FromLocal(name.c_str()));
        });
    }
    return unlink(path.c_str()) == 0 ? 0 : errno;
}

bool PL_FileSpec::copyDirectoryContent(const PL_FileSpec& source, const PL_FileSpec& destination, UT_Progress* progress,
                                       const UT_String& leaveOut)
{
    // Works in two passes. The first goes through the folders level by level, makes them at the
    // destination and lists the files; the second copies the files, so the progress range is known
    // before the first one. The destination folder itself must exist already.
    std::deque<std::pair<PL_FileSpec, PL_FileSpec>> folders{{source, destination}};
    std::vector<std::pair<PL_FileSpec, PL_FileSpec>> files;
    std::vector<std::string> madeFolders{destination.GetUTF8Path()};
    std::set<std::pair<dev_t, ino_t>> visited;
    while (!folders.empty()) {
        const auto [from, to] = folders.front();
        folders.pop_front();
        struct stat fst;
        // IsFolder follows links, so a link to a folder above would be walked without end. Each
        // folder is therefore entered once, recognised by device and inode.
        if (StatPath(from.GetUTF8Path(), fst) && !visited.insert({fst.st_dev, fst.st_ino}).second)
            continue; // a link back up the tree
        for (auto it = from.begin(); it != from.end(); ++it) {
            const PL_FileSpec& entry = it.spec;
            PL_FileSpec target = to;
            // The path is extended directly because names found on the disk may hold characters
            // that AddToFolder refuses, such as a colon.
            target.m_path += u'/';
            target.m_path += entry.GetName(true);
            // Folders are always copied, even those whose name starts with a dot. Files with a
            // leading dot are skipped, and leaveOut applies to a file directly in the source
            // folder, not to one of the same name deeper down.
            if (entry.IsFolder()) {
                if (target.CreateFolder() != 0)
                    return false;
                folders.emplace_back(entry, target);
                madeFolders.push_back(target.GetUTF8Path());
            } else if (!entry.GetName(true).starts_with(u'.') && !(from == source && entry.GetName(true) == leaveOut)) {
                files.emplace_back(entry, target);
            }
        }
    }
    PL_FileSpecHooks::SetRange(progress, unsigned(files.size()));
    bool ok = true;
    for (const auto& [from, to] : files) {
        // A file that cannot be read or written is missing from the copy:
        // a failure, not a smaller success.
        const int in = open(from.GetUTF8Path().c_str(), O_RDONLY | O_CLOEXEC);
        // A failure is remembered but does not stop the loop, so the remaining files are still
        // copied and the progress reaches its end.
        if (in < 0)
            ok = false;
        if (in >= 0) {
            const int out = open(to.GetUTF8Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (out < 0)
                ok = false;
            if (out >= 0) {
                // A short copy (a full disk) is a failure, not a success.
                if (CopyBytes(in, out) != 0)
                    ok = false;
                if (close(out) != 0)
                    ok = false;
                // The copy becomes a project that a save then makes
                // current: its files must be on the disk before that.
                if (ok && PLF_Durable::SyncFile(to.GetUTF8Path()) != 0)
                    ok = false;
            }
            close(in);
        }
        PL_FileSpecHooks::NextStep(progress);
    }
    // Done last, when every entry is in place. After any failure the copy counts as failed anyway,
    // so the sync is left out.
    for (std::size_t i = 0; ok && i < madeFolders.size(); ++i)
        ok = PLF_Durable::SyncFolder(madeFolders[i]) == 0;
    return ok;
}

bool PL_FileSpec::MakeBundle()
{
    return IsFolder();
}

FILE* PL_FileSpec::get_fs(const char* mode)
{
    m_info.Clear();
    // The caller has to close the stream; null is returned when the file cannot be opened.
    return std::fopen(GetUTF8Path().c_str(), mode);
}

PL_FileSpec_iterator PL_FileSpec::begin() const
{
    return PL_FileSpec_iterator(*this);
}

PL_FileSpec_iterator PL_FileSpec::end() const
{
    return PL_FileSpec_iterator();
}

// ---- iterator -----------------------------------------------------------

PL_FileSpec_iterator::PL_FileSpec_iterator(const PL_FileSpec& folder)
{
    // Kept with its trailing slash, so that Step only has to append a name. Assignment takes the
    // slash off again to reopen the folder.
    prefix = folder.GetFilePath() + UT_String("/");
    const std::string path = folder.GetUTF8Path();
    // A folder that cannot be opened leaves dir null, the same state as after the last entry, so
    // the iteration is simply empty.
    dir = path.empty() ? nullptr : Handle(opendir(path.c_str()));
    if (dir)
        Step();
}

PL_FileSpec_iterator::PL_FileSpec_iterator(const PL_FileSpec_iterator& other)
{
    *this = other;
}

PL_FileSpec_iterator& PL_FileSpec_iterator::operator=(const PL_FileSpec_iterator& other)
{
    if (this == &other)
        return *this;
    // Releases the stream held so far, which would be lost when dir is overwritten below.
    Close();
    spec = other.spec;
    prefix = other.prefix;
    if (other.dir) {
        // Each iterator closes its own stream, so a copy cannot share the other's and opens the
        // folder anew. "/a/" is cut back to "/a", while "/" alone stays.
        std::string folder = prefix.utf8();
        if (folder.size() > 1)
            folder.pop_back();
        dir = Handle(opendir(folder.c_str()));
        if (dir)
            seekdir(Stream(dir), telldir(Stream(other.dir)));
        else
            spec.IFileSpec();
    }
    return *this;
}

PL_FileSpec_iterator::~PL_FileSpec_iterator()
{
    Close();
}

PL_FileSpec_iterator& PL_FileSpec_iterator::operator++()
{
    Step();
    return *this;
}

const PL_FileSpec_iterator& PL_FileSpec_iterator::operator++() const
{
    Step();
    return *this;
}

void PL_FileSpec_iterator::Step() const
{
    // Stepping past the end is allowed and just leaves the iterator at the end.
    if (!dir) {
        spec.IFileSpec();
        return;
    }
    // Entries come in the order the file system gives them, not sorted.
    while (dirent* e = readdir(Stream(dir))) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        spec.IFileSpec(prefix + FromLocal(e->d_name));
        return;
    }
    Close();
}

void PL_FileSpec_iterator::Close() const
{
    // Clearing dir below makes a second call harmless: Step closes at the last entry, and the
    // destructor closes again.
    if (dir)
        closedir(Stream(dir));
    dir = nullptr;
    spec.IFileSpec();
}
