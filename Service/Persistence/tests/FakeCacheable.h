/*
 * Stands in for a real buffer in cache tests: public fields supply most answers, and the log and
 * flags show afterwards what was asked. Storing by path goes through Write, the single-file route
 * appends to an open DB_File, and path changes are handed back to the UT_Cache singleton.
 */
#pragma once

#include "Service/Persistence/DB_File.h"
#include "Service/Persistence/UT_Cache.h"

#include <QFile>

#include <string>
#include <vector>

// A cacheable buffer whose data is a short text; it writes real files and
// logs what the cache asked of it.
struct FakeCacheable : UT_CacheablePtrInterface
{
    // Counts itself in its owner's refsAlive through a raw pointer, so the FakeCacheable must
    // outlive every Ref it created.
    struct Ref : UT_CacheableRef
    {
        int* alive;
        explicit Ref(int* a)
            : alive(a)
        {
            ++*alive;
        }
        ~Ref() override { --*alive; }
    };

    std::int64_t id;
    eType kind = 1;
    std::int64_t changedAt = 0;
    // Reported by Size() and independent of the text: by default it is 0 although "pixels" has six
    // characters.
    unsigned long bytes = 0;
    bool singleFile = false;
    std::string data = "pixels";
    bool inMemory = true;
    std::vector<std::string> log;
    // Mutable because CreateRef is const but hands out a pointer through which the count changes.
    mutable int refsAlive = 0;

    explicit FakeCacheable(std::int64_t i, unsigned long size = 0)
        : id(i)
        , bytes(size)
    {}

    UT_CacheableRef* CreateRef() const override { return new Ref(&refsAlive); }
    std::int64_t Id() const override { return id; }
    std::int64_t timestamp() const override { return changedAt; }
    eType Type() const override { return kind; }
    void Reset() override {}
    unsigned long Size() const override { return bytes; }
    std::uint32_t StoreToCache(UT_String& path) override
    {
        log.push_back("store " + path.utf8());
        Write(path);
        // Storing counts as freeing the memory, which sets it apart from WriteFileWithoutFreeing.
        // Only the flag changes; the text stays and can be written again.
        inMemory = false;
        // The three ways of writing return 7, 8 and 9, so the token logged by a later load, as in
        // "load <path> 7", tells which one produced it.
        return 7;
    }
    void DeferredStoreToCache() override {}
    void LoadFromCache(const UT_String& path, std::uint32_t token) override
    {
        log.push_back("load " + path.utf8() + " " + std::to_string(token));
        inMemory = true;
    }
    // Only logs; unlike LoadFromCache it leaves inMemory alone.
    void LoadSingleFileFromCache(DB_File&) override { log.push_back("load single"); }
    std::uint32_t WriteFileWithoutFreeing(UT_String& path) override
    {
        log.push_back("write " + path.utf8());
        Write(path);
        return 8;
    }
    std::uint32_t WriteUsingSingleFileWithoutFreeing(DB_File& file) override
    {
        // From here on IsUsingSingleFile answers true, and no method here sets it back.
        singleFile = true;
        file.Write(data.data(), static_cast<unsigned long>(data.size()));
        log.push_back("append");
        return 9;
    }
    void RemovedFromCache(const UT_String& former) override { log.push_back("removed " + former.utf8()); }
    void SetCacheFilePath(const UT_String& path, bool temporary) override
    {
        // Goes to the singleton, so the cache under test has to be that instance.
        UT_Cache::Instance()->SetPathForCacheObject(this, path, temporary);
    }
    bool MoveCachedFile(const UT_String& destination) override
    {
        return UT_Cache::Instance()->MoveCacheObjectFile(this, destination);
    }
    bool IsCachedInFile() const override { return false; }
    bool IsUsingSingleFile() const override { return singleFile; }
    UT_String GetCachedFilePath() const override { return UT_String(); }
    UT_String GetProjectFilePath() const override { return UT_String(); }
    UT_String GetTemporaryFilePath() const override { return UT_String(); }
    void SetPersistent(bool) override {}
    void FreeUpRAM() override
    {
        log.push_back("free");
        inMemory = false;
    }
    UT_String GetFilePath(const UT_String& name) const override { return name; }

    void Write(const UT_String& path) const
    {
        QFile f(path.ToQString());
        // Truncating makes the file hold exactly the current text, even when the path was written
        // before.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(data.data(), static_cast<qint64>(data.size()));
    }
};
