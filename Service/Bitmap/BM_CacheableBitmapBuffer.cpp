#include "Service/Bitmap/BM_CacheableBitmapBuffer.h"

#include "Service/Persistence/UT_Cache.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBitmapBuffer, "cvn.bitmap.buffer")

namespace {

UT_CacheablePtrInterface::eType s_bitmapBufferType = UT_CacheablePtr<BM_CacheableBitmapBuffer>::kNoCacheType;

std::int64_t NowSeconds()
{
    return UT_Cache::Now();
}

// The file cache when one exists: a pointer can have a record only in a
// cache that was made, and making one clears the cache folders.
UT_Cache* ExistingCache()
{
    return UT_Cache::_instance;
}

// Sets a persistence flag for a scope, restoring it afterwards.
class ForcedPersistence
{
public:
    explicit ForcedPersistence(bool& flag)
        : m_flag(flag)
        , m_saved(flag)
    {
        m_flag = true;
    }
    ~ForcedPersistence() { m_flag = m_saved; }

private:
    bool& m_flag;
    bool m_saved;
};

} // namespace

// ---- BM_CacheableBitmapBuffer

BM_CacheableBitmapBuffer::BM_CacheableBitmapBuffer(BM_Bitmap* bitmap, unsigned char* area, std::uint32_t size,
                                                   bool owner, bool persistent)
    : m_area(area)
    , m_size(size)
    , m_owner(owner)
    , m_persistent(persistent || !owner)
    , m_bitmap(bitmap)
{}

BM_CacheableBitmapBuffer::~BM_CacheableBitmapBuffer()
{
    if (m_owner && m_area)
        qCDebug(lcBitmapBuffer) << "Deleting BM_CacheableBitmapBuffer" << static_cast<const void*>(this);
    FreeArea();
}

void BM_CacheableBitmapBuffer::FreeArea()
{
    if (m_owner)
        delete[] m_area;
    m_area = nullptr;
}

void BM_CacheableBitmapBuffer::TransferData(BM_Bitmap* bitmap, unsigned char* area, std::uint32_t size, bool owner,
                                            bool persistent)
{
    if (area != m_area)
        FreeArea();
    m_area = area;
    m_size = size;
    m_owner = owner;
    m_persistent = persistent;
    m_bitmap = bitmap;
}

// Bytes leave memory only once they can be written to a cache file: until
// then a buffer stays resident and these write, free and read nothing.
std::uint32_t BM_CacheableBitmapBuffer::FreeMemoryToFile(UT_String&)
{
    return 0;
}

std::uint32_t BM_CacheableBitmapBuffer::WriteFile(UT_String&)
{
    return 0;
}

std::uint32_t BM_CacheableBitmapBuffer::WriteUsingSingleFile(DB_File&)
{
    return m_size;
}

void BM_CacheableBitmapBuffer::FreeMemory()
{}

void BM_CacheableBitmapBuffer::Load(const UT_String&, std::uint32_t)
{}

void BM_CacheableBitmapBuffer::LoadUsingSingleFile(DB_File&)
{}

UT_String BM_CacheableBitmapBuffer::GetFilePath(const UT_String& name) const
{
    return name;
}

// ---- UT_CacheablePtr<BM_CacheableBitmapBuffer>

using BufferPtr = UT_CacheablePtr<BM_CacheableBitmapBuffer>;

BufferPtr::UT_CacheablePtr()
    : m_timestamp(NowSeconds())
{}

BufferPtr::~UT_CacheablePtr()
{
    Reset();
}

void BufferPtr::SetType(eType type)
{
    s_bitmapBufferType = type;
}

UT_CacheablePtrInterface::eType BufferPtr::GetType()
{
    return s_bitmapBufferType;
}

void BufferPtr::GetRef(Ref& reference, bool markUsed) const
{
    if (m_buffer && m_buffer->NeedsRestore())
        Restore();
    reference.Set(this);
    // An empty buffer would only take the place of one that holds pixels.
    if (markUsed && !m_persistent && m_buffer && m_size != 0 && s_bitmapBufferType != kNoCacheType)
        UT_SimpleCacheMgr::Instance()->ReferenceIsUsed(s_bitmapBufferType, this);
}

void BufferPtr::Attach(BM_CacheableBitmapBuffer* buffer, std::uint32_t size, bool persistent)
{
    m_buffer.reset(buffer);
    m_size = size;
    m_persistent = persistent;
    m_timestamp = NowSeconds();
}

const BM_CacheableBitmapBuffer* BufferPtr::p() const
{
    if (m_buffer && m_buffer->NeedsRestore())
        Restore();
    BeingUsed();
    return m_buffer.get();
}

BM_CacheableBitmapBuffer* BufferPtr::p()
{
    if (m_buffer && m_buffer->NeedsRestore())
        Restore();
    BeingUsed();
    BeingModified();
    return m_buffer.get();
}

void BufferPtr::NoMoreRef() const
{
    if (!m_persistent && m_buffer && !m_resetting)
        ReleaseMemory();
}

UT_CacheableRef* BufferPtr::CreateRef() const
{
    if (m_buffer && m_buffer->NeedsRestore())
        Restore();
    return new Ref(this);
}

void BufferPtr::Reset()
{
    m_resetting = true;
    if (UT_Cache* cache = ExistingCache())
        cache->Removed(this);
    UT_SimpleCacheMgr::Instance()->Removed(m_id);
    m_resetting = false;
    m_buffer.reset();
    m_size = 0;
    m_timestamp = NowSeconds();
}

std::uint32_t BufferPtr::StoreToCache(UT_String& path)
{
    m_storePending = true;
    m_cachePath = path;
    const std::uint32_t result = DeferredStore();
    path = m_cachePath;
    return result;
}

void BufferPtr::DeferredStoreToCache()
{
    DeferredStore();
}

std::uint32_t BufferPtr::DeferredStore()
{
    if (!m_storePending)
        return 0;
    m_storePending = false;
    if (!m_buffer || m_cachePath.empty())
        return 0;
    // Nothing may re-enter the caches while the bytes are being written.
    ForcedPersistence forced(m_persistent);
    return m_buffer->FreeMemoryToFile(m_cachePath);
}

void BufferPtr::LoadFromCache(const UT_String& path, std::uint32_t size)
{
    const bool wasPending = m_storePending;
    m_storePending = false;
    m_cachePath.clear();
    if (wasPending || !m_buffer)
        return;
    ForcedPersistence forced(m_persistent);
    m_buffer->Load(path, size);
}

void BufferPtr::LoadSingleFileFromCache(DB_File&)
{}

std::uint32_t BufferPtr::WriteFileWithoutFreeing(UT_String& path)
{
    if (!m_buffer || path.empty())
        return 0;
    return m_buffer->WriteFile(path);
}

std::uint32_t BufferPtr::WriteUsingSingleFileWithoutFreeing(DB_File&)
{
    return 0;
}

void BufferPtr::RemovedFromCache(const UT_String& path)
{
    if (m_buffer)
        m_buffer->RemovedFromCache(path);
}

void BufferPtr::SetCacheFilePath(const UT_String& path, bool temporary)
{
    if (!m_persistent)
        UT_Cache::Instance()->SetPathForCacheObject(this, path, temporary);
}

bool BufferPtr::MoveCachedFile(const UT_String& destination)
{
    return !m_persistent && UT_Cache::Instance()->MoveCacheObjectFile(this, destination);
}

bool BufferPtr::IsCachedInFile() const
{
    UT_Cache* cache = ExistingCache();
    return cache && cache->CachedFileExists(Face());
}

UT_String BufferPtr::GetCachedFilePath() const
{
    UT_Cache* cache = ExistingCache();
    return cache ? cache->GetCachedFilePath(Face()) : UT_String();
}

UT_String BufferPtr::GetProjectFilePath() const
{
    UT_Cache* cache = ExistingCache();
    return cache ? cache->GetProjectFilePath(Face()) : UT_String();
}

UT_String BufferPtr::GetTemporaryFilePath() const
{
    return UT_Cache::Instance()->GetTemporaryFilePath(Face());
}

void BufferPtr::FreeUpRAM()
{
    if (!m_persistent && m_buffer)
        m_buffer->FreeMemory();
}

UT_String BufferPtr::GetFilePath(const UT_String& name) const
{
    return m_buffer ? m_buffer->GetFilePath(name) : UT_String();
}

void BufferPtr::ReleaseMemory() const
{
    if (!m_persistent && s_bitmapBufferType != kNoCacheType)
        UT_Cache::Instance()->StoreInCache(Face());
}

void BufferPtr::Restore() const
{
    if (!m_persistent && m_buffer && m_buffer->NeedsRestore())
        UT_Cache::Instance()->LoadFromCache(Face());
}
