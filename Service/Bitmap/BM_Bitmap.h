#pragma once

// BM_Bitmap: the in-memory raster image of the whole system. It knows its
// width, height and pixel format and keeps its bytes in a cacheable buffer.
// The byte area holds the pixels (pixel size bytes) and, behind them, zero or
// more annotation blocks up to the buffer size.
//
// BM_UncompressedBitmap is the base of bitmaps whose pixels lie in rows in
// memory; BM_PixelMap types one by its pixel type.

#include "Service/Bitmap/BM_CacheableBitmapBuffer.h"
#include "Service/Bitmap/BM_PixelTypes.h"

#include <cstdint>

class BM_Bitmap
{
public:
    using Buffer = UT_CacheablePtr<BM_CacheableBitmapBuffer>;
    using BufferRef = UT_CacheablePtrRef<BM_CacheableBitmapBuffer>;
    using AnnotationType_t = std::int32_t;

    // The first 8 bytes of every annotation block; blocks follow one another
    // with no alignment, so the header is packed.
    struct __attribute__((packed)) AnnotationDataHeader_t
    {
        AnnotationType_t type;
        std::uint32_t size; // of the whole block, header included
        void setSize(unsigned blockSize) { size = blockSize; }
    };
    // A block seen whole: at least 12 bytes.
    struct __attribute__((packed)) AnnotationData_t
    {
        AnnotationDataHeader_t header;
        unsigned char payload[4];
    };
    static constexpr std::uint32_t kMinAnnotationSize = sizeof(AnnotationData_t);

    // Over the caller's area of size bytes. A bitmap that does not own the
    // area never frees it and is never cached.
    BM_Bitmap(unsigned char* pixels, std::uint32_t size, unsigned width, unsigned height, bool owner, bool persistent);
    // Allocates size zero bytes of its own; throws std::bad_alloc when it cannot.
    BM_Bitmap(std::uint32_t size, unsigned width, unsigned height, bool owner, bool persistent);
    BM_Bitmap(const BM_Bitmap&) = delete;
    virtual ~BM_Bitmap();

    // A deep copy of the source's whole area, which becomes this bitmap's
    // pixel area (annotation blocks included, as pixels).
    BM_Bitmap& operator=(const BM_Bitmap& source);

    virtual std::uint16_t GetPixelFormat() const = 0;
    // A new bitmap of the same class and content, owned by the caller.
    virtual BM_Bitmap* Duplicate() const = 0;

    // Replaces size and area; the pixel size is left to the caller.
    void Set(unsigned char* pixels, std::uint32_t size, unsigned width, unsigned height, bool owner, bool persistent);
    // Sets the buffer size; the pixel size stays.
    void SetSize(std::uint32_t size);

    unsigned GetWidth() const { return m_width; }
    unsigned GetHeight() const { return m_height; }
    std::uint32_t GetBufferSize() const { return m_bufferSize; }
    std::uint32_t GetPixelSize() const { return m_pixelSize; }
    bool OwnsPixels() const { return m_ownPixels; }

    const Buffer& GetPixelBuffer() const { return m_pixels; }
    Buffer& GetPixelBuffer() { return m_pixels; }
    // Start of the byte area, restored from the cache when it is out; null
    // when there is none. The caller holds a reference while it uses it.
    unsigned char* GetBaseAddr() { return m_pixels.ModifiableBytes(); }
    const unsigned char* GetBaseAddr() const { return m_pixels.Bytes(); }

    // The walk over annotation blocks, through a reference the caller holds
    // on this bitmap's buffer. All three are null when the buffer size is 0.
    // A block whose size is below 12 or runs past the buffer ends the walk.
    AnnotationData_t* AnnotationBegin(BufferRef& reference) const;
    AnnotationData_t* AnnotationEnd(BufferRef& reference) const;
    AnnotationData_t* AnnotationNext(AnnotationData_t* block, BufferRef& reference) const;
    // Appends a copy of the block behind the current area; a missing block
    // or one below 12 bytes is ignored.
    void AppendAnnotation(const AnnotationData_t* block);

protected:
    // No buffer object: an empty bitmap.
    explicit BM_Bitmap(bool persistent);
    void SetPixelSize(std::uint32_t size) { m_pixelSize = size; }
    // A new zero-filled area of rowBytes x height bytes (none when 0); throws
    // std::bad_alloc when it does not fit in 32 bits or cannot be had.
    static unsigned char* AllocateArea(std::uint64_t rowBytes, std::uint64_t height, std::uint32_t& size);
    // The same without the fill, for an area every byte of which is written
    // next.
    static unsigned char* AllocateAreaForOverwrite(std::uint64_t rowBytes, std::uint64_t height,
                                                   std::uint32_t& size);

private:
    unsigned char* ValidBlockAt(unsigned char* start, std::uint32_t offset) const;
    // Takes one reference with use marked and drops it, which enters a
    // non-persistent buffer into the memory cache.
    void TouchBuffer() const;

    Buffer m_pixels;
    std::uint32_t m_bufferSize = 0;
    unsigned m_width = 0;
    unsigned m_height = 0;
    bool m_ownPixels = true;
    std::uint32_t m_pixelSize = 0;
};

// A bitmap whose pixels lie uncompressed in rows of row bytes each.
class BM_UncompressedBitmap : public BM_Bitmap
{
public:
    using BM_Bitmap::BM_Bitmap;

    unsigned GetRowBytes() const { return m_rowBytes; }
    // Start of row y; no bounds check.
    unsigned char* GetRow(unsigned y) { return GetBaseAddr() + std::size_t(y) * m_rowBytes; }
    const unsigned char* GetRow(unsigned y) const { return GetBaseAddr() + std::size_t(y) * m_rowBytes; }

    // Stores the colour converted into the map's pixel type.
    virtual void SetPixelAt(int x, int y, const BM_PixelBgra32& colour) = 0;

protected:
    void SetRowBytes(unsigned rowBytes) { m_rowBytes = rowBytes; }

private:
    unsigned m_rowBytes = 0;
};
