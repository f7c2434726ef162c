#pragma once

#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>

class DB_File;

// A reference that keeps a cacheable object's data loaded while it exists.
class UT_CacheableRef
{
public:
    virtual ~UT_CacheableRef() = default;
};

// What the file cache and the memory cache manager need of an object whose
// data can move between memory and a cache file.
class UT_CacheablePtrInterface
{
public:
    using eType = int;

    virtual UT_CacheableRef* CreateRef() const = 0;
    virtual std::int64_t Id() const = 0;
    // Seconds since 1970 of the object's last change.
    virtual std::int64_t timestamp() const = 0;
    virtual eType Type() const = 0;
    virtual void Reset() = 0;
    // Bytes held in memory.
    virtual unsigned long Size() const = 0;
    // Writes the data to the path (which the object may change) and frees
    // the memory; the result is handed back to LoadFromCache.
    virtual std::uint32_t StoreToCache(UT_String& path) = 0;
    virtual void DeferredStoreToCache() = 0;
    virtual void LoadFromCache(const UT_String& path, std::uint32_t token) = 0;
    virtual void LoadSingleFileFromCache(DB_File& sharedFile) = 0;
    virtual std::uint32_t WriteFileWithoutFreeing(UT_String& path) = 0;
    virtual std::uint32_t WriteUsingSingleFileWithoutFreeing(DB_File& sharedFile) = 0;
    virtual void RemovedFromCache(const UT_String& formerCachedPath) = 0;
    virtual void SetCacheFilePath(const UT_String& path, bool temporary) = 0;
    virtual bool MoveCachedFile(const UT_String& destination) = 0;
    virtual bool IsCachedInFile() const = 0;
    virtual bool IsUsingSingleFile() const = 0;
    virtual UT_String GetCachedFilePath() const = 0;
    virtual UT_String GetProjectFilePath() const = 0;
    virtual UT_String GetTemporaryFilePath() const = 0;
    virtual void SetPersistent(bool persistent) = 0;
    virtual void FreeUpRAM() = 0;
    // The file name to use for a new cache file; by default the one given.
    virtual UT_String GetFilePath(const UT_String& cacheFileName) const = 0;

protected:
    ~UT_CacheablePtrInterface() = default;
};
