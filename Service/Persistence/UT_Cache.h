#pragma once

#include "Service/Persistence/UT_CacheablePtrInterface.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class DB_File;

// The process-wide registry of cache files: where each cacheable object's
// data lives, when it was written, its file in the project and its own
// temporary file; and in single-file mode one shared file per kind.
class UT_Cache : public QObject
{
    Q_OBJECT
public:
    using eType = UT_CacheablePtrInterface::eType;

    struct UT_CachedObjInfo
    {
        std::uint32_t storeToken = 0;
        UT_String cachedPath;
        UT_String projectPath;
        UT_String temporaryPath;
        std::int32_t storedAt = 0;
    };

    struct UT_SingleFileObj
    {
        std::unique_ptr<DB_File> stream;
        UT_CachedObjInfo info;
    };

    static UT_Cache* Instance();
    static UT_Cache* _instance;

    UT_String GetGeneralCacheFolder() const;
    UT_String GetPrivateCacheFolder() const;
    // A new file name in the private folder, or empty when a folder cannot be made.
    UT_String GetNextCacheFileName();

    void StoreInCache(UT_CacheablePtrInterface* object);
    void WriteFileInCacheWithoutFreeing(UT_CacheablePtrInterface* object, bool singleFile);
    void WriteUsingSingleFileInCacheWithoutFreeing(UT_CacheablePtrInterface* object);
    void LoadFromCache(UT_CacheablePtrInterface* object);
    bool CachedFileExists(UT_CacheablePtrInterface* object);
    UT_String GetCachedFilePath(UT_CacheablePtrInterface* object);
    UT_String GetProjectFilePath(UT_CacheablePtrInterface* object);
    UT_String GetTemporaryFilePath(UT_CacheablePtrInterface* object);
    void SetPathForCacheObject(UT_CacheablePtrInterface* object, const UT_String& path, bool temporary);
    bool MoveCacheObjectFile(UT_CacheablePtrInterface* object, const UT_String& destination);
    // The files below `from` now lie below `to` (a renamed project folder).
    void FolderMoved(const UT_String& from, const UT_String& to);
    void Removed(UT_CacheablePtrInterface* object);
    UT_String GetDeletedEntryTempPath(const UT_String& path) const;
    bool ClearDeletedEntryTempPath(const UT_String& path);
    void RemoveSingleFile(eType kind);
    void ClearCache();

    const UT_String& GetInstanceId() const { return m_instanceId; }
    const UT_CachedObjInfo* FindRecord(std::int64_t id) const;

    // Tests replace the clock (seconds since 1970) and the question whether
    // another copy of the program runs; empty functions restore the real ones.
    static void SetClockForTesting(std::function<std::int64_t()> clock);
    static void SetOtherInstanceCheckForTesting(std::function<bool()> check);
    // Tests put the cache area in a folder of their own (ends with "/"); empty restores the default.
    static void SetGeneralCacheFolderForTesting(const UT_String& folder);
    // The cache's clock, seconds since 1970; cached objects stamp their
    // changes with it so that the two compare.
    static std::int32_t Now();

public slots:
    void OnAppClosing();

private:
    UT_Cache();
    ~UT_Cache() override;

    UT_String NewCacheFile(UT_CacheablePtrInterface* object);

    UT_String m_instanceId;
    UT_String m_madeFolder; // the private folder last made
    std::map<eType, UT_SingleFileObj> m_singleFiles;
    std::map<std::int64_t, UT_CachedObjInfo> m_records;
    std::map<UT_String, UT_String> m_deletedEntries;
};
