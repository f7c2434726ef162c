#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "Platform/Files/PLF_Files.h"
#include "Service/UtilitiesSrv/PL_FileSpecHooks_p.h"

#include <QDebug>
#include <QString>

#include <cerrno>
#include <cstring>
#include <deque>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxUTF8Path = 2047;
constexpr std::size_t kMaxNameUnits = 255;
constexpr std::size_t kCopyBlock = 4096;

bool HoldsPathBreaker(const UT_String& name)
{
    for (UT_Char c : name)
        if (c == u'?' || c == u'*' || c == u':' || c == u'/' || c == u'\\')
            return true;
    return false;
}

bool StatPath(const std::string& path, struct stat& st)
{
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
            if (errno == EINTR)
                continue;
            return errno;
        }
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

mode_t CreationMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes the bytes of `source` to a new file beside `destination` and
// renames it over the destination, so a failed copy never destroys the
// file it was to replace. 0 or the error number.
int CopyFileAtomically(const std::string& source, const std::string& destination)
{
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const auto slash = destination.find_last_of('/');
    std::string temp = destination.substr(0, slash + 1) + "." + destination.substr(slash + 1) + ".XXXXXX";
    std::vector<char> templ(temp.begin(), temp.end());
    templ.push_back('\0');
    const int out = mkostemp(templ.data(), O_CLOEXEC);
    if (out < 0) {
        const int err = errno;
        close(in);
        return err;
    }
    temp = templ.data();
    int err = CopyBytes(in, out);
    if (!err && fchmod(out, CreationMode()) != 0)
        err = errno;
    if (!err && fsync(out) != 0)
        err = errno;
    if (close(out) != 0 && !err)
        err = errno;
    close(in);
    if (!err && rename(temp.c_str(), destination.c_str()) != 0)
        err = errno;
    if (err)
        unlink(temp.c_str());
    return err;
}

// Copies a whole tree, links as links; used when a move crosses volumes.
int CopyTree(const std::string& source, const std::string& destination)
{
    struct stat st;
    if (lstat(source.c_str(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> target(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = readlink(source.c_str(), target.data(), target.size() - 1);
        if (n < 0)
            return errno;
        target[std::size_t(n)] = '\0';
        return symlink(target.data(), destination.c_str()) == 0 ? 0 : errno;
    }
    if (S_ISDIR(st.st_mode)) {
        if (mkdir(destination.c_str(), st.st_mode & 07777) != 0)
            return errno;
        DIR* dir = opendir(source.c_str());
        if (!dir)
            return errno;
        int err = 0;
        while (dirent* e = readdir(dir)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
                continue;
            err = CopyTree(source + "/" + e->d_name, destination + "/" + e->d_name);
            if (err)
                break;
        }
        closedir(dir);
        return err;
    }
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int err = errno;
        close(in);
        return err;
    }
    int err = CopyBytes(in, out);
    if (close(out) != 0 && !err)
        err = errno;
    close(in);
    return err;
}

// Removes a tree without following links; used to undo a partial copy.
void RemoveTree(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* dir = opendir(path.c_str())) {
            std::vector<std::string> names;
            while (dirent* e = readdir(dir))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                    names.emplace_back(e->d_name);
            closedir(dir);
            for (const auto& n : names)
                RemoveTree(path + "/" + n);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

PL_FileSpec g_tempFolder;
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
    IFileSpec();
    if (path.empty() || path[0] != u'/')
        return -1;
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
    const std::string baseFolder = base && base->TestAccess(false) == 0 ? base->GetUTF8Path() : std::string();
    std::string path;
    const int err = PLF_Files::ResolveIdentity(identity, baseFolder, path);
    if (err)
        return err;
    return IFileSpec(FromLocal(path.c_str())) == 0 ? 0 : ENOENT;
}

int PL_FileSpec::GetSavableID(SavableID& id, const PL_FileSpec* base) const
{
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
    if (utf8.size() > kMaxUTF8Path)
        return {};
    return utf8;
}

UT_String PL_FileSpec::GetName(bool withExtension) const
{
    const auto slash = m_path.find_last_of(u'/');
    UT_String name = slash == UT_String::npos ? m_path : m_path.substr(slash + 1);
    if (!withExtension) {
        const auto dot = name.find_last_of(u'.');
        if (dot != UT_String::npos && dot != 0)
            name.erase(dot);
    }
    return name;
}

UT_String PL_FileSpec::GetExtension() const
{
    const UT_String name = GetName(true);
    const auto dot = name.find_last_of(u'.');
    if (dot == UT_String::npos || dot == 0)
        return {};
    return name.substr(dot + 1);
}

bool PL_FileSpec::HasExtension(const UT_String& ext) const
{
    return GetExtension() == ext;
}

bool PL_FileSpec::HasExtensionInList(const UT_String& list) const
{
    const UT_String ext = GetExtension();
    std::size_t start = 0;
    for (;;) {
        const auto semi = list.find(u';', start);
        const UT_String part = list.substr(start, semi == UT_String::npos ? UT_String::npos : semi - start);
        qDebug().noquote() << QString("\"%1\" \"%2\"").arg(part.ToQString(), ext.ToQString());
        if (part.compare_nocase(ext) == 0)
            return true;
        if (semi == UT_String::npos)
            return false;
        start = semi + 1;
    }
}

UT_String PL_FileSpec::GetDisplayName() const
{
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
    if (item.TestAccess(false) != 0) {
        PL_FileSpec parent = item;
        if (parent.Up() != 0 || !parent.IsFolder())
            return {};
        result = UT_String(":") + item.GetName(true);
        item = parent;
    }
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
    const auto slash = m_path.find_last_of(u'/');
    if (slash == UT_String::npos || slash == 0)
        return -1;
    m_path.erase(slash);
    return 0;
}

int PL_FileSpec::Add(const UT_String& name)
{
    m_info.Clear();
    if (name.empty() || name.size() > kMaxNameUnits || HoldsPathBreaker(name) || !IsFolder())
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
    m_path += u'.';
    m_path += ext;
}

void PL_FileSpec::SetExtension(const UT_String& ext)
{
    m_info.Clear();
    if (!IsValid())
        return;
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
    const std::string path = GetUTF8Path();
    if (path.empty())
        return -1;
    PL_FileSpec parent = *this;
    if (parent.Up() == 0) {
        const int err = parent.CreateFolder();
        if (err)
            return err;
    }
    // The creation mask decides the final rights.
    if (mkdir(path.c_str(), 0777) != 0)
        return errno == EEXIST && IsFolder() ? 0 : errno;
    return 0;
}

int PL_FileSpec::Rename(const UT_String& newName)
{
    m_info.Clear();
    if (!IsValid() || newName.empty() || HoldsPathBreaker(newName))
        return -1;
    PL_FileSpec target = *this;
    if (target.Up() != 0 || target.Add(newName) != 0)
        return -1;
    if (TestAccess(false) != 0)
        return 0;
    if (rename(GetUTF8Path().c_str(), target.GetUTF8Path().c_str()) != 0)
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
    if (rename(from.c_str(), to.c_str()) == 0)
        return 0;
    if (errno != EXDEV)
        return errno;
    // Another volume: copy, then delete the original once the copy is whole.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        struct stat src;
        if (lstat(from.c_str(), &src) != 0)
            return errno;
        if (S_ISDIR(st.st_mode) != S_ISDIR(src.st_mode))
            return S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR;
        if (S_ISDIR(st.st_mode)) {
            if (rmdir(to.c_str()) != 0)
                return errno;
        }
    }
    if (lstat(from.c_str(), &st) != 0)
        return errno;
    int err = 0;
    if (S_ISREG(st.st_mode)) {
        err = CopyFileAtomically(from, to);
        if (!err)
            chmod(to.c_str(), st.st_mode & 07777);
    } else {
        err = CopyTree(from, to);
        if (err)
            RemoveTree(to);
    }
    if (err)
        return err;
    RemoveTree(from);
    return 0;
}

int PL_FileSpec::Copy(const PL_FileSpec& destination, bool replace)
{
    const std::string to = destination.GetUTF8Path();
    struct stat st;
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
    return CopyFileAtomically(from, to);
}

int PL_FileSpec::Delete()
{
    m_info.Clear();
    PL_FileSpecHooks::LogStep(PL_FileSpecHooks::Deleting, GetDisplayName());
    if (TestAccess(false) != 0)
        return 0;
    const std::string path = GetUTF8Path();
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return errno;
    // A link is removed itself, never the folder it points to.
    if (S_ISDIR(st.st_mode)) {
        std::vector<PL_FileSpec> entries;
        for (auto it = begin(); it != end(); ++it)
            entries.push_back(it.spec);
        for (auto& e : entries) {
            const int err = e.Delete();
            if (err)
                return err;
        }
        return rmdir(path.c_str()) == 0 ? 0 : errno;
    }
    return unlink(path.c_str()) == 0 ? 0 : errno;
}

bool PL_FileSpec::copyDirectoryContent(const PL_FileSpec& source, const PL_FileSpec& destination, UT_Progress* progress)
{
    std::deque<std::pair<PL_FileSpec, PL_FileSpec>> folders{{source, destination}};
    std::vector<std::pair<PL_FileSpec, PL_FileSpec>> files;
    std::set<std::pair<dev_t, ino_t>> visited;
    while (!folders.empty()) {
        const auto [from, to] = folders.front();
        folders.pop_front();
        struct stat fst;
        if (StatPath(from.GetUTF8Path(), fst) && !visited.insert({fst.st_dev, fst.st_ino}).second)
            continue; // a link back up the tree
        for (auto it = from.begin(); it != from.end(); ++it) {
            const PL_FileSpec& entry = it.spec;
            PL_FileSpec target = to;
            target.m_path += u'/';
            target.m_path += entry.GetName(true);
            if (entry.IsFolder()) {
                if (target.CreateFolder() != 0)
                    return false;
                folders.emplace_back(entry, target);
            } else if (!entry.GetName(true).starts_with(u'.')) {
                files.emplace_back(entry, target);
            }
        }
    }
    PL_FileSpecHooks::SetRange(progress, unsigned(files.size()));
    bool ok = true;
    for (const auto& [from, to] : files) {
        const int in = open(from.GetUTF8Path().c_str(), O_RDONLY | O_CLOEXEC);
        if (in >= 0) {
            const int out = open(to.GetUTF8Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (out >= 0) {
                // A short copy (a full disk) is a failure, not a success.
                if (CopyBytes(in, out) != 0)
                    ok = false;
                if (close(out) != 0)
                    ok = false;
            }
            close(in);
        }
        PL_FileSpecHooks::NextStep(progress);
    }
    return ok;
}

bool PL_FileSpec::MakeBundle()
{
    return IsFolder();
}

FILE* PL_FileSpec::get_fs(const char* mode)
{
    m_info.Clear();
    return std::fopen(GetUTF8Path().c_str(), mode);
}

void PL_FileSpec::get_fstream(std::fstream& stream, std::ios_base::openmode mode) const
{
    stream.open(GetUTF8Path(), mode);
}

void PL_FileSpec::get_fstream(std::ofstream& stream, std::ios_base::openmode mode) const
{
    stream.open(GetUTF8Path(), mode);
}

void PL_FileSpec::get_fstream(std::ifstream& stream, std::ios_base::openmode mode) const
{
    stream.open(GetUTF8Path(), mode);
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
    prefix = folder.GetFilePath() + UT_String("/");
    const std::string path = folder.GetUTF8Path();
    dir = path.empty() ? nullptr : opendir(path.c_str());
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
    Close();
    spec = other.spec;
    prefix = other.prefix;
    if (other.dir) {
        std::string folder = prefix.utf8();
        if (folder.size() > 1)
            folder.pop_back();
        dir = opendir(folder.c_str());
        if (dir)
            seekdir(dir, telldir(other.dir));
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
    if (!dir) {
        spec.IFileSpec();
        return;
    }
    while (dirent* e = readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        spec.IFileSpec(prefix + FromLocal(e->d_name));
        return;
    }
    Close();
}

void PL_FileSpec_iterator::Close() const
{
    if (dir)
        closedir(dir);
    dir = nullptr;
    spec.IFileSpec();
}
