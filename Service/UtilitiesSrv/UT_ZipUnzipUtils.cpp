#include "Service/UtilitiesSrv/UT_ZipUnzipUtils.h"

#include "Platform/Files/PLF_Durable.h"
#include "Platform/Process/PLP_Process.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_BackupUtil.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An entry name that would be written outside the target folder.
bool LeavesFolder(const QByteArray& rawName)
{
    QString name = QFile::decodeName(rawName);
    name.replace('\\', '/');
    if (name.startsWith('/') || (name.size() >= 2 && name[1] == ':'))
        return true;
    for (const QString& part : name.split('/'))
        if (part == "..")
            return true;
    return false;
}

std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

std::string Join(const std::string& root, const std::vector<std::string>& parts)
{
    std::string path = root;
    for (const std::string& p : parts)
        path += "/" + p;
    return path;
}

bool ReadLink(const std::string& path, std::string& target)
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size() - 1);
    if (n < 0)
        return false;
    target.assign(buffer.data(), std::size_t(n));
    return true;
}

// Where a tree will stand and where it is looked at: links are read under
// `physical`, while absolute link targets are judged against the folder the
// tree ends up in (its configured path or that path with links resolved).
struct TreeRoot
{
    std::string physical;
    std::vector<std::string> logical; // absolute, cleaned
};

// The components of an absolute path below one of the logical roots.
bool BelowRoot(const TreeRoot& root, const std::string& absolute, std::vector<std::string>& rest)
{
    const std::vector<std::string> parts = Components(QDir::cleanPath(QString::fromStdString(absolute)).toStdString());
    for (const std::string& logical : root.logical) {
        const std::vector<std::string> base = Components(logical);
        if (parts.size() >= base.size() && std::equal(base.begin(), base.end(), parts.begin())) {
            rest.assign(parts.begin() + std::ptrdiff_t(base.size()), parts.end());
            return true;
        }
    }
    return false;
}

// Whether the link at `link` (components below the root) leads to a place
// inside the root, following every link on the way as the system would.
// Missing parts are taken by their names; a chain of more than 40 links
// (a loop) counts as leading outside.
bool LinkStaysInside(const TreeRoot& root, const std::vector<std::string>& link)
{
    std::string content;
    if (!ReadLink(Join(root.physical, link), content))
        return false;
    std::vector<std::string> at(link.begin(), link.end() - 1);
    std::deque<std::string> pending;
    int hops = 0;
    auto follow = [&](const std::string& text) {
        std::vector<std::string> parts;
        if (!text.empty() && text[0] == '/') {
            if (!BelowRoot(root, text, parts))
                return false;
            at.clear();
        } else {
            parts = Components(text);
        }
        pending.insert(pending.begin(), parts.begin(), parts.end());
        return true;
    };
    if (!follow(content))
        return false;
    while (!pending.empty()) {
        const std::string part = pending.front();
        pending.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            if (at.empty())
                return false;
            at.pop_back();
            continue;
        }
        at.push_back(part);
        struct stat st;
        if (lstat(Join(root.physical, at).c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            continue;
        if (++hops > 40 || !ReadLink(Join(root.physical, at), content))
            return false;
        at.pop_back();
        if (!follow(content))
            return false;
    }
    return true;
}

// Every item below `folder` as components relative to it, parents before
// their content; links are listed, never entered. A list, not recursion.
struct TreeItem
{
    std::vector<std::string> parts;
    mode_t mode = 0;
    time_t modified = 0;
};

bool ListTree(const std::string& folder, std::vector<TreeItem>& items)
{
    std::vector<std::vector<std::string>> pending{{}};
    while (!pending.empty()) {
        const std::vector<std::string> parts = std::move(pending.back());
        pending.pop_back();
        DIR* dir = opendir(Join(folder, parts).c_str());
        if (!dir)
            return false;
        while (dirent* e = readdir(dir)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
                continue;
            TreeItem item;
            item.parts = parts;
            item.parts.emplace_back(e->d_name);
            struct stat st;
            if (lstat(Join(folder, item.parts).c_str(), &st) != 0) {
                closedir(dir);
                return false;
            }
            item.mode = st.st_mode;
            item.modified = st.st_mtime;
            if (S_ISDIR(st.st_mode))
                pending.push_back(item.parts);
            items.push_back(std::move(item));
        }
        closedir(dir);
    }
    return true;
}

void RemoveFolder(const std::string& path)
{
    PL_FileSpec folder{UT_String::FromUTF8(path.c_str())};
    if (folder.IsFolder())
        folder.Delete();
}

// What one staged item does to the target, and the links it places.
struct Step
{
    std::vector<std::string> parts;
    bool replace = false; // over an existing file or link
    std::vector<std::vector<std::string>> links;
};

// Moves what unzip made in `staging` (listed in `items`) into `target`,
// never through a link: an item lands under its own name, whose folders are
// real folders of the target (existing or moved in). A conflict (a folder
// against a file or a link) refuses the whole archive before anything
// moves. An existing file as new as the archive's copy stays, as "unzip -u"
// keeps it. Links placed are checked again where they stand and removed
// when they lead outside. True when everything went in and nothing was
// removed.
bool MergeInto(const std::string& staging, const std::vector<TreeItem>& items, const std::string& target,
               const TreeRoot& root)
{
    std::vector<Step> steps;
    std::map<std::vector<std::string>, std::size_t> moved; // a folder moved whole: its step
    for (const TreeItem& item : items) {
        // Inside a folder that moves whole? (Parents come before content.)
        std::vector<std::string> prefix;
        auto owner = moved.end();
        for (std::size_t i = 0; i + 1 < item.parts.size() && owner == moved.end(); ++i) {
            prefix.push_back(item.parts[i]);
            owner = moved.find(prefix);
        }
        if (owner != moved.end()) {
            if (S_ISLNK(item.mode))
                steps[owner->second].links.push_back(item.parts);
            continue;
        }
        struct stat st;
        const std::string destination = Join(target, item.parts);
        if (lstat(destination.c_str(), &st) != 0) {
            steps.push_back({item.parts, false, {}});
            if (S_ISDIR(item.mode))
                moved.emplace(item.parts, steps.size() - 1);
            else if (S_ISLNK(item.mode))
                steps.back().links.push_back(item.parts);
            continue;
        }
        if (S_ISDIR(item.mode) != S_ISDIR(st.st_mode)) {
            qCDebug(cvnDiagnostics).noquote() << "Unzip: refused entry " + QString::fromStdString(Join("", item.parts))
                                                     + ", a folder against a file or a link";
            return false;
        }
        if (S_ISDIR(item.mode))
            continue; // both folders: the content merges
        if (S_ISREG(item.mode) && S_ISREG(st.st_mode) && st.st_mtime >= item.modified)
            continue;
        steps.push_back({item.parts, true, {}});
        if (S_ISLNK(item.mode))
            steps.back().links.push_back(item.parts);
    }
    // What moves in is on the disk before a rename makes it current: every
    // staged file, and the entries of every staged folder (some move whole).
    for (const TreeItem& item : items) {
        const std::string path = Join(staging, item.parts);
        const int err = S_ISREG(item.mode)   ? PLF_Durable::SyncFile(path)
                        : S_ISDIR(item.mode) ? PLF_Durable::SyncFolder(path)
                                             : 0;
        if (err) {
            qCDebug(cvnDiagnostics).noquote()
                << "Unzip: cannot write " + QString::fromStdString(path) + ": " + strerror(err);
            return false;
        }
    }
    bool ok = true;
    TreeRoot placed = root;
    placed.physical = target;
    std::set<std::string> changedFolders;
    for (const Step& step : steps) {
        const std::string from = Join(staging, step.parts);
        const std::string to = Join(target, step.parts);
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            qCDebug(cvnDiagnostics).noquote()
                << "Unzip: cannot move " + QString::fromStdString(to) + ": " + strerror(errno);
            ok = false;
            break;
        }
        changedFolders.insert(PLF_Durable::FolderOf(to));
        for (const auto& link : step.links) {
            if (!LinkStaysInside(placed, link)) {
                const std::string path = Join(target, link);
                qCDebug(cvnDiagnostics).noquote()
                    << "Unzip: link \"" + QString::fromStdString(path) + "\" leads outside the folder; removed";
                unlink(path.c_str());
                ok = false;
            }
        }
    }
    // The new names stay too (also those of a move that stopped half-way).
    for (const std::string& folder : changedFolders) {
        if (const int err = PLF_Durable::SyncFolder(folder)) {
            qCDebug(cvnDiagnostics).noquote()
                << "Unzip: cannot write " + QString::fromStdString(folder) + ": " + strerror(err);
            ok = false;
        }
    }
    return ok;
}

} // namespace

bool UT_ZipUnzipUtils::UnZip(const UT_String& archive, const UT_String& folder)
{
    const PL_FileSpec target(folder);
    if (!target.IsValid() || !target.IsFolder())
        return false;
    const QString archivePath = QFileInfo(archive.ToQString()).absoluteFilePath();
    const QString folderPath = target.GetFilePath().ToQString();
    if (UT_BackupUtil::isBackupFile(archivePath))
        return UT_BackupUtil::restore(archivePath, folderPath) == 0;

    const QString unzip = PLP_Process::FindProgram("unzip");
    if (unzip.isEmpty()) {
        qCDebug(cvnDiagnostics) << "Unzip: the unzip program is not installed";
        return false;
    }
    // unzip reads its archive argument as a wildcard pattern ("t[1].zip"
    // would name "t1.zip"): it is given a plain name linked to the archive.
    QTemporaryDir plainFolder(QDir::tempPath() + QStringLiteral("/cvn-unzip-XXXXXX"));
    const QString plain = plainFolder.filePath(QStringLiteral("archive.zip"));
    if (!plainFolder.isValid() || !QFile::link(archivePath, plain)) {
        qCDebug(cvnDiagnostics).noquote() << "Unzip: cannot name the archive " + archivePath;
        return false;
    }
    const PLP_Result listing = PLP_Process::Run(unzip, {"-Z1", plain}, folderPath);
    if (!listing.Succeeded())
        return false;
    for (const QByteArray& name : listing.output.split('\n')) {
        if (!name.isEmpty() && LeavesFolder(name)) {
            qCDebug(cvnDiagnostics).noquote() << "Unzip: refused entry " + QFile::decodeName(name);
            return false;
        }
    }

    // Unpacked first into a new, empty folder inside the target, where
    // nothing the target held before can lead the writes elsewhere; what
    // comes out is checked there and only then moved in.
    const std::string targetPath = target.GetUTF8Path();
    std::string templ = targetPath + "/.cvn-unzip-XXXXXX";
    if (!mkdtemp(templ.data())) {
        qCDebug(cvnDiagnostics).noquote() << "Unzip: cannot make a folder in " + folderPath;
        return false;
    }
    const std::string staging = templ;
    TreeRoot root{staging, {QDir::cleanPath(folderPath).toStdString()}};
    if (char* real = realpath(targetPath.c_str(), nullptr)) {
        if (root.logical.front() != real)
            root.logical.emplace_back(real);
        std::free(real);
    }

    bool ok = false;
    const PLP_Result run = PLP_Process::Run(unzip, {"-o", plain}, QString::fromStdString(staging));
    std::vector<TreeItem> items;
    if (!run.Succeeded()) {
        qCDebug(cvnDiagnostics).noquote()
            << "Unzip: Cannot open file! " << QString::fromLocal8Bit(run.output).trimmed();
    } else if (!ListTree(staging, items)) {
        qCDebug(cvnDiagnostics).noquote()
            << "Unzip: cannot read what was unpacked in " + QString::fromStdString(staging);
    } else {
        ok = true;
        for (const TreeItem& item : items) {
            if (S_ISLNK(item.mode) && !LinkStaysInside(root, item.parts)) {
                qCDebug(cvnDiagnostics).noquote() << "Unzip: link \"" + QString::fromStdString(Join("", item.parts))
                                                         + "\" leads outside the folder; archive refused";
                ok = false;
                break;
            }
        }
        ok = ok && MergeInto(staging, items, targetPath, root);
    }
    RemoveFolder(staging);
    return ok;
}
