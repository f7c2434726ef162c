/*
 * Unpacks archives into uniquely named temporary folders and remembers, by archive path, which
 * folder belongs to which archive. GetUnzipDir hands out the remembered folder until the archive's
 * modification time grows or a refresh is asked for. The cache is emptied when the manager is
 * created and again when the application quits, so returned folders must not be relied on beyond
 * that.
 */
#include "Service/UtilitiesSrv/UT_UnzipMgr.h"

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_MultipleInstancesUtil.h"
#include "Service/UtilitiesSrv/UT_ProgramFolder_p.h"
#include "Service/UtilitiesSrv/UT_ZipUnzipUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QUuid>

#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

UT_UnzipMgr* UT_UnzipMgr::s_instance = nullptr;

namespace {

std::uint32_t NowUTC()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

void DeleteFolder(const UT_String& folder)
{
    PL_FileSpec spec(folder);
    if (spec.IsFolder())
        spec.Delete();
}

} // namespace

UT_UnzipMgr* UT_UnzipMgr::GetInstance()
{
    if (!s_instance)
        s_instance = new UT_UnzipMgr();
    return s_instance;
}

UT_UnzipMgr::UT_UnzipMgr()
{
    // The quit handler is connected only if the application object already exists, so create that
    // before the first GetInstance call.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, &UT_UnzipMgr::OnAppClosing);
    ClearCache();
}

UT_String UT_UnzipMgr::GetCacheRoot()
{
    const UT_String temp = UT_ProgramTempFolder();
    return temp.empty() ? UT_String() : temp + UT_String("UnzipCache/");
}

UT_String UT_UnzipMgr::GetNextCacheFolder() const
{
    const UT_String root = GetCacheRoot();
    if (root.empty())
        return {};
    return root + UT_String(QUuid::createUuid().toString()) + UT_String("/");
}

// Gives 0 for a path that is missing, unreadable or not a regular file.
std::uint32_t UT_UnzipMgr::GetLastModificationUTCTime(const UT_String& path)
{
    const PL_FileSpec spec(path);
    struct stat st;
    const std::string local = spec.GetUTF8Path();
    if (local.empty() || stat(local.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(local.c_str(), R_OK) != 0)
        return 0;
    return static_cast<std::uint32_t>(st.st_mtime);
}

UT_String UT_UnzipMgr::GetUnzipDir(const UT_String& archive, bool refresh)
{
    const auto found = m_entries.find(archive);
    if (found != m_entries.end()) {
        // A vanished archive has time 0, which no stored time is below, so its unpacked folder
        // stays in use.
        if (!refresh && found->second.archiveTime >= GetLastModificationUTCTime(archive)) {
            found->second.lastUse = NowUTC();
            return found->second.folder;
        }
        ClearCacheEntry(archive);
    }
    const UT_String folder = GetNextCacheFolder();
    PL_FileSpec spec(folder);
    if (folder.empty() || (spec.TestAccess(false) != 0 && spec.CreateFolder() != 0)) {
        qCDebug(cvnDiagnostics).noquote() << "ERROR:`Cannot create the folder \"" + folder.ToQString() + "\"";
        return {};
    }
    // On failure no entry is stored, so the next call tries again with a new folder.
    if (PL_FileSpec(archive).IsFile() && !UT_ZipUnzipUtils::UnZip(archive, folder)) {
        qCDebug(cvnDiagnostics).noquote() << "ERROR: Cannot unzip the file \"" + archive.ToQString()
                                                 + "\" to the path \"" + folder.ToQString() + "\"";
        return {};
    }
    m_entries[archive] = CacheEntry{GetLastModificationUTCTime(archive), NowUTC(), folder};
    return folder;
}

void UT_UnzipMgr::ClearCacheEntry(const UT_String& archive)
{
    const auto found = m_entries.find(archive);
    if (found == m_entries.end())
        return;
    DeleteFolder(found->second.folder);
    m_entries.erase(found);
}

void UT_UnzipMgr::ClearCache()
{
    // The root is shared by running instances. While another one runs, only this instance's own
    // folders may go; otherwise the whole root is deleted, including leftovers of earlier runs.
    if (UT_MultipleInstancesUtil::Instance()->IsThereOtherInstance()) {
        for (const auto& [archive, entry] : m_entries)
            DeleteFolder(entry.folder);
    } else {
        const UT_String root = GetCacheRoot();
        if (!root.empty())
            DeleteFolder(root);
    }
    m_entries.clear();
}

void UT_UnzipMgr::OnAppClosing()
{
    if (!s_instance)
        return;
    // The folders are deleted first, while the entries that name them still exist.
    s_instance->ClearCache();
    delete s_instance;
    s_instance = nullptr;
}
