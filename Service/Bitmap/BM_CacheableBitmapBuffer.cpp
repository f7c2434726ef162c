/*
 * Moves bitmap pixels between memory and one tga file per bitmap. The buffer object does the work:
 * it saves its bitmap, frees the area, and later loads the file and converts it back into the
 * area. The pointer class decides when: taking a reference restores missing pixels, and NoMoreRef
 * offers the buffer to the file cache, which calls back to store or load. Two flags protect the
 * content: modified pixels must be written before they can be freed, and a lost area, filled with
 * zeros because its file could not be read, is neither written nor freed. A persistent pointer
 * stays out of this traffic.
 */
#include "Service/Bitmap/BM_CacheableBitmapBuffer.h"

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QDebug>

#include <cassert>
#include <QLoggingCategory>

// The threshold is warning, so the debug messages below stay silent until the category is enabled.
Q_LOGGING_CATEGORY(lcBitmapBuffer, "cvn.bitmap.buffer", QtWarningMsg)

namespace {

// Shared by all bitmap buffer pointers. Until SetType changes it, GetRef enters nothing into the
// memory cache and ReleaseMemory stores nothing.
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
    // Puts back the saved value rather than false, so a pointer that was persistent before the
    // scope remains so.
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

// An area that is not owned is only forgotten. The size is kept, because FreeMemoryToFile reports
// it after the area has gone.
void BM_CacheableBitmapBuffer::FreeArea()
{
    if (m_owner)
        delete[] m_area;
    m_area = nullptr;
}

void BM_CacheableBitmapBuffer::TransferData(BM_Bitmap* bitmap, unsigned char* area, std::uint32_t size, bool owner,
                                            bool persistent)
{
    // Passing the current area again must not free it, as it is about to be stored once more.
    if (area != m_area)
        FreeArea();
    m_area = area;
    m_size = size;
    m_owner = owner;
    m_persistent = persistent;
    m_bitmap = bitmap;
    // No file holds the new bytes yet, so WriteImage must write even if an older file is there,
    // and FreeMemory must refuse until it has.
    m_modified = true;
    m_lost = false;
}

// Tells whether a tga file could bring the bitmap back. Bytes behind the pixels rule it out: with
// pixel size 100 and buffer size 120, the 20 annotation bytes would not return. The three pixel
// formats listed below also stay in memory.
bool BM_CacheableBitmapBuffer::IsRestorable() const
{
    const auto* map = dynamic_cast<const BM_UncompressedBitmap*>(m_bitmap);
    if (!map || map->GetPixelSize() != map->GetBufferSize())
        return false;
    switch (map->GetPixelFormat()) {
    case BM_Pixel1::kPixelFormat:
    case BM_Pixel2::kPixelFormat:
    case BM_PixelRgba64::kPixelFormat: return false;
    default: return true;
    }
}

// Returns true when a file holds the current pixels, whether written now or earlier. The path is
// replaced by the one actually used, with the tga extension.
bool BM_CacheableBitmapBuffer::WriteImage(UT_String& path)
{
    // A stand-in for lost pixels never takes the place of their file.
    if (m_persistent || !m_area || !m_bitmap || m_lost || !IsRestorable())
        return false;
    PL_FileSpec file(GetFilePath(path));
    path = file.GetFilePath();
    // A file already there holds these pixels unless they changed since.
    if (!m_modified && file.TestAccess() == 0)
        return true;
    const BM_System::ScratchWrites scratch;
    if (!BM_System::GetInstance()->Save(file, *m_bitmap, "tga", 0)) {
        qCWarning(lcBitmapBuffer) << "BM_CacheableBitmapBuffer: the cache file could not be written; the pixels stay"
                                  << static_cast<const void*>(this);
        return false;
    }
    // Cleared only after a successful save. After a failure the flag keeps FreeMemory from
    // dropping the only copy.
    m_modified = false;
    return true;
}

std::uint32_t BM_CacheableBitmapBuffer::WriteFile(UT_String& path)
{
    return WriteImage(path) ? m_size : 0;
}

// The area is freed only once the file is known to hold it. A result of 0 means that nothing was
// stored and the pixels are still in memory.
std::uint32_t BM_CacheableBitmapBuffer::FreeMemoryToFile(UT_String& path)
{
    if (!WriteImage(path))
        return 0;
    FreeMemory();
    return m_size;
}

// Nothing goes into the shared file: bitmaps are cached one file each.
std::uint32_t BM_CacheableBitmapBuffer::WriteUsingSingleFile(DB_File&)
{
    return m_size;
}

// Writes nothing itself and relies on WriteImage having cleared the modified flag. An area owned
// by someone else is left alone too.
void BM_CacheableBitmapBuffer::FreeMemory()
{
    // Pixels that no file holds, or holds no longer, stay.
    if (!m_owner || !m_area || m_modified || m_lost || !IsRestorable())
        return;
    qCDebug(lcBitmapBuffer) << "BM_CacheableBitmapBuffer::FreeMemory" << static_cast<const void*>(this);
    FreeArea();
}

// Fills the area from the file, or marks it lost when the file is missing or its width or height
// differs from the bitmap's. The area is allocated in both cases, so users get zeros rather than a
// null pointer.
void BM_CacheableBitmapBuffer::Load(const UT_String& path, std::uint32_t)
{
    qCDebug(lcBitmapBuffer) << "BM_CacheableBitmapBuffer::Load";
    if (!m_bitmap)
        return;
    const PL_FileSpec file(GetFilePath(path));
    std::unique_ptr<BM_Bitmap> loaded;
    if (file.TestAccess() == 0)
        loaded.reset(BM_System::GetInstance()->Load(file, 0, true));
    const bool fits =
        loaded && loaded->GetWidth() == m_bitmap->GetWidth() && loaded->GetHeight() == m_bitmap->GetHeight();
    if (!m_area) {
        // The area keeps its address from here on, so that a later retry
        // fills the very bytes its users hold.
        m_size = m_bitmap->GetBufferSize();
        m_area = m_size ? new unsigned char[m_size]() : nullptr;
        m_owner = true;
    }
    if (!fits) {
        qCWarning(lcBitmapBuffer) << "Bitmap not found" << static_cast<const void*>(this);
        // GetRef tests for a lost buffer and tries the file again, so a file that appears later
        // can still fill the area.
        m_lost = true;
        return;
    }
    // Keeps the temporary bitmap out of the caches while it is being read.
    loaded->GetPixelBuffer().SetPersistent(true);
    BM_Bitmap::BufferRef loadedReference;
    loaded->GetPixelBuffer().GetRef(loadedReference, true);
    BM_Bitmap::BufferRef ownerReference;
    // Pins the destination while Convert writes into it.
    m_bitmap->GetPixelBuffer().GetRef(ownerReference, true);
    if (!BM_Util::Convert(*m_bitmap, *loaded)) {
        qCWarning(lcBitmapBuffer) << "Bitmap not found" << static_cast<const void*>(this);
        m_lost = true;
        return;
    }
    m_lost = false;
    // Cleared after Convert has written the area: the file holds these pixels, so they may be
    // freed again without another save.
    m_modified = false;
}

void BM_CacheableBitmapBuffer::LoadUsingSingleFile(DB_File&)
{
    qCDebug(lcBitmapBuffer) << "BM_CacheableBitmapBuffer::LoadUsingSingleFile";
}

// WriteImage and Load both build their path here, so they agree on the file whatever extension the
// cache passes in.
UT_String BM_CacheableBitmapBuffer::GetFilePath(const UT_String& name) const
{
    PL_FileSpec file(name);
    file.SetExtension(UT_String("tga"));
    return file.GetFilePath();
}

// ---- UT_CacheablePtr<BM_CacheableBitmapBuffer>

using BufferPtr = UT_CacheablePtr<BM_CacheableBitmapBuffer>;

BufferPtr::UT_CacheablePtr()
    : m_timestamp(NowSeconds())
{}

BufferPtr::~UT_CacheablePtr()
{
    // Must run while the buffer still exists, so that neither cache keeps a record of a destroyed
    // pointer.
    Reset();
    assert(GetRefCount() == 0 && "a reference outlives the bitmap it pins");
}

void BufferPtr::SetType(eType type)
{
    s_bitmapBufferType = type;
}

UT_CacheablePtrInterface::eType BufferPtr::GetType()
{
    return s_bitmapBufferType;
}

// Restores first, so the area is in place when the reference is set. Only this method also retries
// a lost buffer; p() and CreateRef do not, which keeps a missing file from being looked up on
// every access.
void BufferPtr::GetRef(Ref& reference, bool markUsed) const
{
    if (m_buffer && (m_buffer->NeedsRestore() || m_buffer->IsLost()))
        Restore();
    reference.Set(this);
    // An empty buffer would only take the place of one that holds pixels.
    if (markUsed && !m_persistent && m_buffer && m_size != 0 && s_bitmapBufferType != kNoCacheType)
        UT_SimpleCacheMgr::Instance()->ReferenceIsUsed(s_bitmapBufferType, this);
}

// Takes ownership of the buffer and deletes the previous one without telling the caches, which is
// why callers replacing a buffer run Reset first.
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

// Unlike the const overload, this one also reports a modification, even if the caller only reads.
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
    // While Reset runs, the flag stops a reference dropped during removal from storing the pointer
    // again.
    if (!m_persistent && m_buffer && !m_resetting)
        ReleaseMemory();
}

UT_CacheableRef* BufferPtr::CreateRef() const
{
    if (m_buffer && m_buffer->NeedsRestore())
        Restore();
    return new Ref(this);
}

// Both caches forget the pointer before the buffer is deleted, since removal may still call back
// into it. The file cache is asked only if it exists, so a reset does not create one.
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

// Notes the path and stores at once. The caller's path is updated to the file actually used, and 0
// means nothing was stored.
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
    // Taken down before the write, so a second call returns 0 instead of writing again.
    m_storePending = false;
    if (!m_buffer || m_cachePath.empty())
        return 0;
    // Nothing may re-enter the caches while the bytes are being written.
    ForcedPersistence forced(m_persistent);
    // The scope above raises the pointer's persistence flag, not the buffer's flag of the same
    // name, so WriteImage still goes ahead.
    return m_buffer->FreeMemoryToFile(m_cachePath);
}

void BufferPtr::LoadFromCache(const UT_String& path, std::uint32_t size)
{
    const bool wasPending = m_storePending;
    m_storePending = false;
    m_cachePath.clear();
    // A store still pending was never carried out, so the pixels are still in memory and need no
    // loading.
    if (wasPending || !m_buffer)
        return;
    // Load takes a reference on this same pointer. For a lost buffer that would call Restore and
    // load again without end; Restore does nothing while the pointer is persistent.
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

// Bitmap buffers write nothing into the shared file, so they never take the
// single-file flag that would let the cache free them for it.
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
    // Without a cache no file can exist, so the answer is false, and asking does not create a
    // cache.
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

// Writes nothing: it drops pixels that a file already holds, and FreeMemory still refuses if they
// have changed since.
void BufferPtr::FreeUpRAM()
{
    if (!m_persistent && m_buffer && IsCachedInFile())
        m_buffer->FreeMemory();
}

UT_String BufferPtr::GetFilePath(const UT_String& name) const
{
    return m_buffer ? m_buffer->GetFilePath(name) : UT_String();
}

void BufferPtr::ReleaseMemory() const
{
    if (m_persistent || !m_buffer || s_bitmapBufferType == kNoCacheType)
        return;
    // Changed pixels are newer than any file the cache holds of them.
    if (m_buffer->IsModified())
        m_timestamp = NowSeconds();
    // Face() lets these const methods hand the pointer to the cache, which then works on the same
    // object.
    UT_Cache::Instance()->StoreInCache(Face());
}

void BufferPtr::Restore() const
{
    if (!m_persistent && m_buffer && (m_buffer->NeedsRestore() || m_buffer->IsLost()))
        UT_Cache::Instance()->LoadFromCache(Face());
}
