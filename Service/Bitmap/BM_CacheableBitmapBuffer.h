#pragma once

// The pixel bytes of a bitmap and the cache-aware pointer through which the
// bitmap holds them. Users pin the bytes with GetRef for as long as they work
// on them; the memory cache holds one more reference per recently used
// buffer. When the last reference of a non-persistent buffer goes, the file
// cache may write the bytes to a cache file and free them; the next access
// reads them back.
//
// Caching starts once start-up has given bitmap buffers their cache type
// (SetType); until then every buffer stays in memory.

#include "Service/Persistence/UT_CacheablePtr.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <memory>

class BM_Bitmap;

// The byte area of one bitmap, with whether it owns the area (and frees it
// with array delete) and whether it may ever be written to a cache file.
//
// Its cache file is a TGA image of the owning bitmap, written and read
// through the bitmap file system; the area is freed only once that file holds
// the current pixels. Pixels a TGA file cannot give back (1-, 2- and 64-bit
// maps, annotation blocks, compressed bitmaps) stay in memory.
class BM_CacheableBitmapBuffer final : public UT_CacheableObj
{
public:
    // A buffer that does not own its area is always persistent.
    BM_CacheableBitmapBuffer(BM_Bitmap* bitmap, unsigned char* area, std::uint32_t size, bool owner, bool persistent);
    BM_CacheableBitmapBuffer(const BM_CacheableBitmapBuffer&) = delete;
    BM_CacheableBitmapBuffer& operator=(const BM_CacheableBitmapBuffer&) = delete;
    ~BM_CacheableBitmapBuffer() override;

    // Frees the old area when it was owned, then takes the new one with its
    // flags as given.
    void TransferData(BM_Bitmap* bitmap, unsigned char* area, std::uint32_t size, bool owner, bool persistent);

    unsigned char* GetArea() const { return m_area; }
    // Whether the pixels changed since the cache file was last written.
    bool IsModified() const { return m_modified; }
    // Pixels written into a stand-in are the bitmap's own from then on.
    void SetModified(bool modified)
    {
        m_modified = modified;
        if (modified)
            m_lost = false;
    }
    // Whether the area is a zero-filled stand-in for pixels whose cache file
    // was missing; the next reference tries the file again.
    bool IsLost() const { return m_lost; }
    // Whether a cache file can give the pixels back unchanged.
    bool IsRestorable() const;
    bool IsOwner() const { return m_owner; }
    bool IsPersistent() const { return m_persistent; }
    BM_Bitmap* GetBitmap() const { return m_bitmap; }

    std::uint32_t FreeMemoryToFile(UT_String& path) override;
    std::uint32_t WriteFile(UT_String& path) override;
    std::uint32_t WriteUsingSingleFile(DB_File& file) override;
    std::uint32_t Size() const override { return m_size; }
    void FreeMemory() override;
    void Load(const UT_String& path, std::uint32_t size) override;
    void LoadUsingSingleFile(DB_File& file) override;
    // An empty buffer has nothing to restore.
    bool NeedsRestore() const override { return !m_area && m_size != 0; }
    void RemovedFromCache(const UT_String&) const override {}
    UT_String GetFilePath(const UT_String& name) const override;

private:
    void FreeArea();
    bool WriteImage(UT_String& path);

    unsigned char* m_area;
    std::uint32_t m_size;
    bool m_owner;
    bool m_persistent;
    BM_Bitmap* m_bitmap;
    bool m_modified = true;
    bool m_lost = false;
};

template <>
class UT_CacheablePtr<BM_CacheableBitmapBuffer> final : public UT_ReferencedPtrBase<BM_CacheableBitmapBuffer>,
                                                        public UT_CacheablePtrInterface
{
public:
    using Ref = UT_CacheablePtrRef<BM_CacheableBitmapBuffer>;
    static constexpr eType kNoCacheType = -1;

    // No buffer object, not persistent, a new id.
    UT_CacheablePtr();
    ~UT_CacheablePtr();

    // Pins the bytes: restores them when they are out, points the reference
    // here and, with use marked, makes this buffer the most recently used one
    // of the memory cache. Persistent buffers never enter the memory cache.
    void GetRef(Ref& reference, bool markUsed) const;

    // Takes ownership of the buffer object (deleting any other), with the
    // size reported to the caches; the timestamp becomes now.
    void Attach(BM_CacheableBitmapBuffer* buffer, std::uint32_t size, bool persistent);
    BM_CacheableBitmapBuffer* GetBufferObject() const { return m_buffer.get(); }
    bool IsPersistent() const { return m_persistent; }
    // The size the caches see, following the area the bitmap now holds.
    void SetCacheSize(std::uint32_t size) { m_size = size; }

    // The byte area, restored first when it is out; null without one. Does
    // not pin the bytes: the caller holds a reference while it uses them.
    unsigned char* Bytes() const
    {
        if (m_buffer && m_buffer->NeedsRestore())
            Restore();
        return m_buffer ? m_buffer->GetArea() : nullptr;
    }
    // The same for writing: the pixels count as changed since their cache
    // file was written.
    unsigned char* ModifiableBytes()
    {
        unsigned char* bytes = Bytes();
        if (m_buffer)
            m_buffer->SetModified(true);
        return bytes;
    }

    // The type number of bitmap buffers in the memory cache; kNoCacheType
    // until start-up sets it.
    static void SetType(eType type);
    static eType GetType();

    const BM_CacheableBitmapBuffer* p() const override;
    BM_CacheableBitmapBuffer* p() override;
    void BeingModified() const override
    {
        if (m_buffer)
            m_buffer->SetModified(true);
    }
    void BeingUsed() const override {}
    void NoMoreRef() const override;

    UT_CacheableRef* CreateRef() const override;
    std::int64_t Id() const override { return m_id.GetValue(); }
    std::int64_t timestamp() const override { return m_timestamp; }
    eType Type() const override { return GetType(); }
    void Reset() override;
    unsigned long Size() const override { return m_size; }
    std::uint32_t StoreToCache(UT_String& path) override;
    void DeferredStoreToCache() override;
    void LoadFromCache(const UT_String& path, std::uint32_t size) override;
    void LoadSingleFileFromCache(DB_File& file) override;
    std::uint32_t WriteFileWithoutFreeing(UT_String& path) override;
    std::uint32_t WriteUsingSingleFileWithoutFreeing(DB_File& file) override;
    void RemovedFromCache(const UT_String& path) override;
    void SetCacheFilePath(const UT_String& path, bool temporary) override;
    bool MoveCachedFile(const UT_String& destination) override;
    bool IsCachedInFile() const override;
    bool IsUsingSingleFile() const override { return m_singleFile; }
    UT_String GetCachedFilePath() const override;
    UT_String GetProjectFilePath() const override;
    UT_String GetTemporaryFilePath() const override;
    void SetPersistent(bool persistent) override { m_persistent = persistent; }
    void FreeUpRAM() override;
    UT_String GetFilePath(const UT_String& name) const override;

    // Hands the bytes to the file cache to be written out and freed.
    void ReleaseMemory() const;
    // Has the file cache read the bytes back when they are out.
    void Restore() const;

private:
    std::uint32_t DeferredStore();
    UT_CacheablePtrInterface* Face() const { return const_cast<UT_CacheablePtr*>(this); }

    bool m_persistent = false;
    bool m_singleFile = false;
    std::unique_ptr<BM_CacheableBitmapBuffer> m_buffer;
    std::uint32_t m_size = 0;
    mutable std::int64_t m_timestamp;
    UT_Id m_id;
    bool m_storePending = false;
    UT_String m_cachePath;
    // Set while the caches are told to forget this pointer, so that the
    // memory cache letting go of its reference does not send the bytes out.
    bool m_resetting = false;
};
