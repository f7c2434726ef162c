/*
 * Keeps a bitmap's size fields in step with the byte area behind them, and walks and extends the
 * annotation blocks stored after the pixels. The bytes belong to a buffer object held by m_pixels,
 * which may be written to a file and dropped from memory. Code that reads them therefore first
 * takes a reference, which brings them back. Set, operator= and AppendAnnotation install a new
 * area, and the first two then touch the buffer so that the memory cache learns of it. Buffer size
 * covers pixels plus annotations, while pixel size marks where the annotations begin.
 */
#include "Service/Bitmap/BM_Bitmap.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

BM_Bitmap::BM_Bitmap(bool persistent)
{
    m_pixels.SetPersistent(persistent);
}

BM_Bitmap::BM_Bitmap(unsigned char* pixels, std::uint32_t size, unsigned width, unsigned height, bool owner,
                     bool persistent)
    : m_bufferSize(size)
    , m_width(width)
    , m_height(height)
    , m_ownPixels(owner)
    , m_pixelSize(size)
{
    // An area owned by the caller makes the pointer persistent whatever persistent says, because a
    // persistent pointer is never handed to the caches.
    m_pixels.Attach(new BM_CacheableBitmapBuffer(this, pixels, size, owner, persistent), size,
                    owner ? persistent : true);
    TouchBuffer();
}

// The area is always owned here. The owner argument only decides caching: false makes the pointer
// persistent, true leaves the choice to persistent.
BM_Bitmap::BM_Bitmap(std::uint32_t size, unsigned width, unsigned height, bool owner, bool persistent)
    : m_bufferSize(size)
    , m_width(width)
    , m_height(height)
    , m_ownPixels(true)
    , m_pixelSize(size)
{
    std::unique_ptr<unsigned char[]> area(size ? new unsigned char[size]() : nullptr);
    m_pixels.Attach(new BM_CacheableBitmapBuffer(this, area.get(), size, true, false), size, owner ? persistent : true);
    // Released only after Attach, so that the area is still freed if creating the buffer object
    // throws.
    area.release();
    TouchBuffer();
}

BM_Bitmap::~BM_Bitmap()
{
    // Drops the area while the bitmap members still exist. WriteImage and FreeMemory test the area
    // before they look at the bitmap, so cache calls made later, while m_pixels is destroyed, stop
    // before touching a half-destroyed object.
    if (m_pixels.GetBufferObject())
        Set(nullptr, 0, 0, 0, true, false);
    m_pixelSize = 0;
}

unsigned char* BM_Bitmap::AllocateArea(std::uint64_t rowBytes, std::uint64_t height, std::uint32_t& size)
{
    unsigned char* area = AllocateAreaForOverwrite(rowBytes, height, size);
    if (area)
        std::memset(area, 0, size);
    return area;
}

// The limit is tested by division because the 64-bit product could itself wrap. With height 65536
// the quotient is 65535, so 65535 row bytes pass (4294901760 in all) and 65536 throw. A zero
// height skips the division and gives size 0 and a null area.
unsigned char* BM_Bitmap::AllocateAreaForOverwrite(std::uint64_t rowBytes, std::uint64_t height, std::uint32_t& size)
{
    // The area is addressed with 32-bit sizes: one that does not fit is
    // refused, never wrapped into a smaller one.
    if (height != 0 && rowBytes > std::numeric_limits<std::uint32_t>::max() / height)
        throw std::bad_alloc();
    size = static_cast<std::uint32_t>(rowBytes * height);
    return size ? new unsigned char[size] : nullptr;
}

void BM_Bitmap::TouchBuffer() const
{
    if (m_bufferSize == 0)
        return;
    BufferRef reference;
    m_pixels.GetRef(reference, true);
}

// An existing buffer object is kept and only given the new area, so the pointer keeps its identity
// in the caches. The old area is freed if it was owned and differs from the new one.
void BM_Bitmap::Set(unsigned char* pixels, std::uint32_t size, unsigned width, unsigned height, bool owner,
                    bool persistent)
{
    if (BM_CacheableBitmapBuffer* buffer = m_pixels.GetBufferObject()) {
        buffer->TransferData(this, pixels, size, owner, persistent);
        // The caches weigh a buffer by the area it holds now.
        m_pixels.SetCacheSize(size);
    } else {
        // Created before Reset, so a failed allocation leaves the pointer as it was. Reset then
        // removes the old cache records before the new buffer is attached.
        auto* fresh = new BM_CacheableBitmapBuffer(this, pixels, size, owner, persistent);
        m_pixels.Reset();
        m_pixels.Attach(fresh, size, owner ? persistent : true);
    }
    m_width = width;
    m_height = height;
    m_ownPixels = owner;
    // Comes last because it touches the buffer, and by then width and height must describe the new
    // area.
    SetSize(size);
}

void BM_Bitmap::SetSize(std::uint32_t size)
{
    m_bufferSize = size;
    TouchBuffer();
}

BM_Bitmap& BM_Bitmap::operator=(const BM_Bitmap& source)
{
    if (this == &source)
        return *this;
    // Keeps the source's bytes in memory until the copy is done.
    BufferRef reference;
    source.m_pixels.GetRef(reference, true);
    const std::uint32_t size = source.m_bufferSize;
    std::unique_ptr<unsigned char[]> copy;
    if (size) {
        // The copy is complete before this bitmap changes, so a failed allocation here leaves the
        // target intact.
        copy.reset(new unsigned char[size]);
        if (const unsigned char* bytes = source.m_pixels.Bytes())
            std::memcpy(copy.get(), bytes, size);
        else
            std::memset(copy.get(), 0, size);
    }
    Set(copy.get(), size, source.m_width, source.m_height, true, m_pixels.IsPersistent());
    copy.release();
    m_pixelSize = m_bufferSize;
    return *this;
}

// Returns the block at offset if it lies wholly behind the pixels and inside the buffer, otherwise
// the end address, which is how the walk stops. The offset is compared with the buffer size before
// the subtraction, which would otherwise wrap.
unsigned char* BM_Bitmap::ValidBlockAt(unsigned char* start, std::uint32_t offset) const
{
    unsigned char* const end = start + m_bufferSize;
    if (offset < m_pixelSize || offset >= m_bufferSize || m_bufferSize - offset < kMinAnnotationSize)
        return end;
    std::uint32_t size = 0;
    // Copied out bytewise because blocks follow one another without alignment.
    std::memcpy(&size, start + offset + offsetof(AnnotationDataHeader_t, size), sizeof size);
    if (size < kMinAnnotationSize || size > m_bufferSize - offset)
        return end;
    return start + offset;
}

BM_Bitmap::AnnotationData_t* BM_Bitmap::AnnotationBegin(BufferRef& reference) const
{
    assert(reference.GetPointer() == &m_pixels && "the reference must be on this bitmap's buffer");
    const BM_CacheableBitmapBuffer* buffer = reference.p();
    if (m_bufferSize == 0 || !buffer || !buffer->GetArea())
        return nullptr;
    // Without a valid first block this equals AnnotationEnd, so a loop over the blocks runs zero
    // times.
    return reinterpret_cast<AnnotationData_t*>(ValidBlockAt(buffer->GetArea(), m_pixelSize));
}

BM_Bitmap::AnnotationData_t* BM_Bitmap::AnnotationEnd(BufferRef& reference) const
{
    assert(reference.GetPointer() == &m_pixels && "the reference must be on this bitmap's buffer");
    const BM_CacheableBitmapBuffer* buffer = reference.p();
    if (m_bufferSize == 0 || !buffer || !buffer->GetArea())
        return nullptr;
    return reinterpret_cast<AnnotationData_t*>(buffer->GetArea() + m_bufferSize);
}

// With pixel size 100, buffer size 132 and a block of 20 bytes at 100, the next offset is 120. The
// 12 bytes left there just suffice for a block, and after it offset 132 gives the end.
BM_Bitmap::AnnotationData_t* BM_Bitmap::AnnotationNext(AnnotationData_t* block, BufferRef& reference) const
{
    AnnotationData_t* const end = AnnotationEnd(reference);
    if (!end || !block || block == end)
        return end;
    unsigned char* const start = reference.p()->GetArea();
    const auto* at = reinterpret_cast<unsigned char*>(block);
    if (at < start + m_pixelSize || at >= start + m_bufferSize)
        return end;
    const auto offset = static_cast<std::uint32_t>(at - start);
    // The current block is checked again before its size is used, since callers can write to it. A
    // size that passes cannot carry the sum below past the buffer size.
    if (ValidBlockAt(start, offset) != at)
        return end;
    return reinterpret_cast<AnnotationData_t*>(ValidBlockAt(start, offset + block->header.size));
}

void BM_Bitmap::AppendAnnotation(const AnnotationData_t* block)
{
    if (!block)
        return;
    const std::uint32_t blockSize = block->header.size;
    if (blockSize < kMinAnnotationSize)
        return;
    BufferRef reference;
    m_pixels.GetRef(reference, true);
    // Added in 64 bits: 4294967290 + 12 gives 4294967302 and throws, where 32 bits would wrap to
    // 6.
    const std::uint64_t grown = std::uint64_t(m_bufferSize) + blockSize;
    if (grown > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    const auto size = static_cast<std::uint32_t>(grown);
    std::unique_ptr<unsigned char[]> area(new unsigned char[size]);
    if (m_bufferSize) {
        if (const unsigned char* bytes = m_pixels.Bytes())
            std::memcpy(area.get(), bytes, m_bufferSize);
        else
            std::memset(area.get(), 0, m_bufferSize);
    }
    // Old bytes and block are both copied before the old area is freed, so the block may lie in
    // this bitmap itself. Pixel size stays, which is what makes the new bytes count as an
    // annotation.
    std::memcpy(area.get() + m_bufferSize, block, blockSize);
    if (BM_CacheableBitmapBuffer* buffer = m_pixels.GetBufferObject()) {
        buffer->TransferData(this, area.release(), size, true, false);
        m_pixels.SetCacheSize(size);
    } else {
        auto* fresh = new BM_CacheableBitmapBuffer(this, area.get(), size, true, false);
        area.release();
        m_pixels.Reset();
        m_pixels.Attach(fresh, size, false);
    }
    m_ownPixels = true;
    m_bufferSize = size;
}
