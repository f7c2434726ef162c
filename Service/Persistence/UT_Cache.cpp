/*
 * Maps each cacheable object's id to a record of its files on disk, and each kind to one shared
 * file when objects use single-file mode. Storing picks a path, lets the object write itself and
 * then notes the token, path and time; loading hands the path and token back to the object. New
 * files go into a private folder named after this instance's id, below a general folder that other
 * running copies share. Clearing deletes folders and leaves the records alone, so most lookups
 * check the disk too. Quitting drops the streams, clears the folders and retires the instance.
 */
#include "Service/Persistence/UT_Cache.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_File.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/UT_CacheFolder_p.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_MultipleInstancesUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

UT_Cache* UT_Cache::_instance = nullptr;

namespace {

// An empty member means that the real clock, instance check or folder is used.
struct TestHooks
{
    std::function<std::int64_t()> clock;
    std::function<bool()> otherInstance;
    UT_String generalFolder;
};

// Built on first use, so the setters work before a cache exists; the constructor already consults
// the hooks through ClearCache().
TestHooks& Hooks()
{
    static TestHooks hooks;
    return hooks;
}

UT_String NewUuidText()
{
    return UT_String(QUuid::createUuid().toString());
}

bool CachePathExists(const UT_String& path)
{
    return !path.empty() && QFileInfo::exists(path.ToQString());
}

// Makes the folder when missing; the private folder is readable by its user only.
bool MakeFolder(const UT_String& path, bool privateToUser)
{
    const QString folder = path.ToQString();
    if (!QDir().mkpath(folder))
        return false;
    if (privateToUser)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

void DeleteTree(const UT_String& folder)
{
    // The cache folder names end in "/", which is cut here so that the spec names the folder
    // itself: "/tmp/a/" becomes "/tmp/a". A lone "/" is left as it is.
    UT_String path = folder;
    while (path.size() > 1 && path.back() == u'/')
        path.pop_back();
    PL_FileSpec spec(path);
    if (spec.IsValid())
        spec.Delete();
}

} // namespace

UT_Cache* UT_Cache::Instance()
{
    if (!_instance)
        _instance = new UT_Cache();
    return _instance;
}

// The id must be set before ClearCache() runs, because the private folder's name is built from it.
// Instance() assigns _instance after this returns, so nothing called from here may call
// Instance(), or it would construct without end.
UT_Cache::UT_Cache()
    : m_instanceId(NewUuidText())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &UT_Cache::OnAppClosing);
    ClearCache();
}

UT_Cache::~UT_Cache() = default;

void UT_Cache::SetClockForTesting(std::function<std::int64_t()> clock)
{
    Hooks().clock = std::move(clock);
}

void UT_Cache::SetOtherInstanceCheckForTesting(std::function<bool()> check)
{
    Hooks().otherInstance = std::move(check);
}

void UT_Cache::SetGeneralCacheFolderForTesting(const UT_String& folder)
{
    Hooks().generalFolder = folder;
}

std::int32_t UT_Cache::Now()
{
    const std::int64_t now = Hooks().clock ? Hooks().clock() : QDateTime::currentSecsSinceEpoch();
    return static_cast<std::int32_t>(now);
}

// The result has to end in "/", since callers append names to it directly. A full path reads
// <general>/{instance id}/{file id}.cc.
UT_String UT_Cache::GetGeneralCacheFolder() const
{
    if (!Hooks().generalFolder.empty())
        return Hooks().generalFolder;
    return UT_CacheFolder::ProgramTemporaryFolder() + "CurrentProjectCache/";
}

UT_String UT_Cache::GetPrivateCacheFolder() const
{
    return GetGeneralCacheFolder() + m_instanceId + "/";
}

UT_String UT_Cache::GetNextCacheFileName()
{
    // Comparing with m_madeFolder also notices a general folder that was switched after the last
    // file was named.
    const UT_String folder = GetPrivateCacheFolder();
    // Made once, not for every file; one removed behind our back is made again.
    if (folder != m_madeFolder || !CachePathExists(folder)) {
        // The general folder is made first and with default permissions because other copies use
        // it too; the private one is then narrowed to its user. On failure m_madeFolder stays as
        // it was, so the next call tries again.
        if (!MakeFolder(GetGeneralCacheFolder(), false) || !MakeFolder(folder, true))
            return UT_String();
        m_madeFolder = folder;
    }
    return folder + NewUuidText() + ".cc";
}

UT_String UT_Cache::NewCacheFile(UT_CacheablePtrInterface* object)
{
    return object->GetFilePath(GetNextCacheFileName());
}

// The pointer survives the adding and removing of other records, as std::map keeps its nodes in
// place, but it dangles once Removed() erases this id.
const UT_Cache::UT_CachedObjInfo* UT_Cache::FindRecord(std::int64_t id) const
{
    const auto it = m_records.find(id);
    return it == m_records.end() ? nullptr : &it->second;
}

void UT_Cache::StoreInCache(UT_CacheablePtrInterface* object)
{
    // Nothing is written here in single-file mode. Memory is freed if the kind has a shared file;
    // otherwise the data stays loaded.
    if (object->IsUsingSingleFile()) {
        if (m_singleFiles.count(object->Type()))
            object->FreeUpRAM();
        return;
    }
    UT_String path;
    auto it = m_records.find(object->Id());
    if (it == m_records.end()) {
        path = NewCacheFile(object);
        it = m_records.emplace(object->Id(), UT_CachedObjInfo()).first;
        // The comparison is strict because whole seconds cannot order events within one second: a
        // change at 100 stored at 101 just frees memory, while a change at 101 stored at 101 is
        // written again.
        it->second.temporaryPath = path;
    } else if (it->second.storedAt > object->timestamp()) {
        // Written after the last change: the file is current.
        object->FreeUpRAM();
        return;
    } else {
        // Unsaved changes go to the object's own temporary file, never over
        // the project's file that the record may point at after a save.
        if (it->second.temporaryPath.empty())
            it->second.temporaryPath = NewCacheFile(object);
        path = it->second.temporaryPath;
    }
    const std::uint32_t token = object->StoreToCache(path);
    // The object may have changed the path while writing, so it is recorded afterwards. Looking
    // the record up by id again avoids relying on an iterator that would dangle if the write had
    // erased it.
    UT_CachedObjInfo& record = m_records[object->Id()];
    record.storeToken = token;
    record.cachedPath = path;
    record.storedAt = Now();
}

void UT_Cache::WriteFileInCacheWithoutFreeing(UT_CacheablePtrInterface* object, bool singleFile)
{
    if (singleFile) {
        WriteUsingSingleFileInCacheWithoutFreeing(object);
        return;
    }
    UT_String path;
    auto it = m_records.find(object->Id());
    if (it == m_records.end()) {
        path = NewCacheFile(object);
        it = m_records.emplace(object->Id(), UT_CachedObjInfo()).first;
        // A file still on disk is kept without comparing times, unlike in StoreInCache(). One that
        // has gone is written again at the path already on record.
        it->second.temporaryPath = path;
    } else if (CachePathExists(it->second.cachedPath)) {
        return;
    } else {
        path = it->second.cachedPath;
    }
    const std::uint32_t token = object->WriteFileWithoutFreeing(path);
    UT_CachedObjInfo& record = m_records[object->Id()];
    record.storeToken = token;
    record.cachedPath = path;
    record.storedAt = Now();
}

void UT_Cache::WriteUsingSingleFileInCacheWithoutFreeing(UT_CacheablePtrInterface* object)
{
    const eType kind = object->Type();
    auto it = m_singleFiles.find(kind);
    // A shared file that vanished from disk is replaced by a new one, and the kind's entry then
    // starts afresh.
    if (it == m_singleFiles.end() || !CachePathExists(it->second.info.cachedPath)) {
        UT_String name = NewCacheFile(object);
        PL_FileSpec spec(name);
        spec.SetExtension(UT_String("rdc"));
        auto stream = std::make_unique<DB_File>();
        // Opening comes before the map is touched, so a failure throws with the former entry
        // unchanged.
        if (!stream->OpenForAppend(spec))
            throw DB_Exception(DB_Messages::Format("Unable to save in single file %S.\n[E1047]", spec.GetName(true)));
        UT_SingleFileObj& entry = m_singleFiles[kind];
        entry.stream = std::move(stream);
        entry.info = UT_CachedObjInfo();
        entry.info.cachedPath = spec.GetFilePath();
        it = m_singleFiles.find(kind);
    }
    UT_SingleFileObj& entry = it->second;
    // The entry is shared by the whole kind, so its token and time describe the last object
    // written. Loading from the shared file passes no token.
    entry.info.storeToken = object->WriteUsingSingleFileWithoutFreeing(*entry.stream);
    entry.info.storedAt = Now();
}

void UT_Cache::LoadFromCache(UT_CacheablePtrInterface* object)
{
    if (object->IsUsingSingleFile()) {
        const auto it = m_singleFiles.find(object->Type());
        if (it == m_singleFiles.end() || !it->second.stream) {
            qCDebug(cvnDiagnostics, "No single file for this type");
            return;
        }
        object->LoadSingleFileFromCache(*it->second.stream);
        return;
    }
    // An unknown id is logged and the object is left as it is; the caller gets no result to test.
    const auto it = m_records.find(object->Id());
    if (it == m_records.end()) {
        qCDebug(cvnDiagnostics, "Id not found");
        return;
    }
    object->LoadFromCache(it->second.cachedPath, it->second.storeToken);
}

bool UT_Cache::CachedFileExists(UT_CacheablePtrInterface* object)
{
    if (object->IsUsingSingleFile()) {
        const auto it = m_singleFiles.find(object->Type());
        return it != m_singleFiles.end() && CachePathExists(it->second.info.cachedPath);
    }
    const auto it = m_records.find(object->Id());
    return it != m_records.end() && CachePathExists(it->second.cachedPath);
}

UT_String UT_Cache::GetCachedFilePath(UT_CacheablePtrInterface* object)
{
    if (object->IsUsingSingleFile()) {
        const auto it = m_singleFiles.find(object->Type());
        return it != m_singleFiles.end() && CachePathExists(it->second.info.cachedPath) ? it->second.info.cachedPath
                                                                               : UT_String();
    }
    const auto it = m_records.find(object->Id());
    return it != m_records.end() && CachePathExists(it->second.cachedPath) ? it->second.cachedPath : UT_String();
}

UT_String UT_Cache::GetProjectFilePath(UT_CacheablePtrInterface* object)
{
    if (object->IsUsingSingleFile())
        return UT_String();
    const auto it = m_records.find(object->Id());
    return it != m_records.end() ? it->second.projectPath : UT_String();
}

// Asking for an unknown object reserves a name and creates a record whose cachedPath is still
// empty, so FindRecord() succeeds while CachedFileExists() stays false.
UT_String UT_Cache::GetTemporaryFilePath(UT_CacheablePtrInterface* object)
{
    if (object->IsUsingSingleFile())
        return UT_String();
    auto it = m_records.find(object->Id());
    if (it == m_records.end()) {
        UT_CachedObjInfo record;
        record.temporaryPath = NewCacheFile(object);
        it = m_records.emplace(object->Id(), record).first;
    }
    return it->second.temporaryPath;
}

void UT_Cache::SetPathForCacheObject(UT_CacheablePtrInterface* object, const UT_String& path, bool temporary)
{
    if (object->IsUsingSingleFile())
        return;
    // Starting from the existing record keeps its token, time and other paths. A new record has
    // storedAt 0, so a later StoreInCache() writes an object with a real change time instead of
    // taking the file as current.
    UT_CachedObjInfo record;
    const auto it = m_records.find(object->Id());
    if (it != m_records.end())
        record = it->second;
    else if (!temporary)
        record.temporaryPath = NewCacheFile(object);
    record.cachedPath = path;
    if (temporary)
        record.temporaryPath = path;
    else
        record.projectPath = path;
    m_records[object->Id()] = record;
}

void UT_Cache::FolderMoved(const UT_String& from, const UT_String& to)
{
    // The added slash keeps siblings out: moving "/p/a" to "/p/b" turns "/p/a/x.cc" into
    // "/p/b/x.cc" but leaves "/p/ab/x.cc" alone. temporaryPath is not rewritten.
    const QString prefix = from.ToQString() + QLatin1Char('/');
    const auto moved = [&](UT_String& path) {
        const QString text = path.ToQString();
        if (text.startsWith(prefix))
            path = UT_String(to.ToQString() + text.mid(prefix.size() - 1));
    };
    for (auto& [id, record] : m_records) {
        moved(record.cachedPath);
        moved(record.projectPath);
    }
}

bool UT_Cache::MoveCacheObjectFile(UT_CacheablePtrInterface* object, const UT_String& destination)
{
    if (object->IsUsingSingleFile())
        return false;
    const auto it = m_records.find(object->Id());
    if (it == m_records.end() || !CachePathExists(it->second.cachedPath))
        return false;
    UT_CachedObjInfo& record = it->second;
    PL_FileSpec cached(record.cachedPath);
    PL_FileSpec target(destination);
    const bool isTemporary = destination == record.temporaryPath;
    // Leaving for another place copies, so the source file remains; a file already at the
    // destination is adopted without copying. Returning to the temporary path moves the file, or
    // deletes the cached one when the temporary file still exists. The record changes after these
    // steps succeed.
    if (!isTemporary) {
        if (!CachePathExists(destination) && cached.Copy(target, false) != 0)
            return false;
    } else if (!CachePathExists(destination)) {
        if (cached.Move(target) != 0)
            return false;
    } else if (cached.Delete() != 0) {
        return false;
    }
    record.cachedPath = destination;
    return true;
}

void UT_Cache::Removed(UT_CacheablePtrInterface* object)
{
    if (object->IsUsingSingleFile())
        return;
    const auto it = m_records.find(object->Id());
    if (it == m_records.end())
        return;
    // The pairing of cached and temporary path outlives the record, for GetDeletedEntryTempPath().
    // Both it and the object's notice read the record, so erasing comes last.
    m_deletedEntries[it->second.cachedPath] = it->second.temporaryPath;
    object->RemovedFromCache(it->second.cachedPath);
    m_records.erase(it);
}

UT_String UT_Cache::GetDeletedEntryTempPath(const UT_String& path) const
{
    const auto it = m_deletedEntries.find(path);
    // A path without a deleted entry is returned unchanged.
    return it == m_deletedEntries.end() ? path : it->second;
}

bool UT_Cache::ClearDeletedEntryTempPath(const UT_String& path)
{
    return m_deletedEntries.erase(path) != 0;
}

void UT_Cache::RemoveSingleFile(eType kind)
{
    const auto it = m_singleFiles.find(kind);
    if (it == m_singleFiles.end())
        return;
    // The stream is closed before its file is removed, as some platforms refuse to delete an open
    // file. With the entry erased, the next write starts a new file.
    if (it->second.stream)
        it->second.stream->Close();
    QFile::remove(it->second.info.cachedPath.ToQString());
    m_singleFiles.erase(it);
}

void UT_Cache::ClearCache()
{
    // With another copy running, just this instance's folder may go; alone, the whole general
    // folder goes, including leftovers of earlier runs.
    const bool otherInstance =
        Hooks().otherInstance ? Hooks().otherInstance() : UT_MultipleInstancesUtil::Instance()->IsThereOtherInstance();
    DeleteTree(otherInstance ? GetPrivateCacheFolder() : GetGeneralCacheFolder());
}

void UT_Cache::OnAppClosing()
{
    // Streams are destroyed before the folder holding their files is deleted.
    m_singleFiles.clear();
    ClearCache();
    // Cleared before the deferred deletion, so a later Instance() builds a new cache instead of
    // returning one about to die.
    if (_instance == this)
        _instance = nullptr;
    deleteLater();
}
