#pragma once

// BM_PixelMap: a bitmap typed by one pixel type of BM_PixelTypes.h. Row y
// starts y x row bytes into the area and pixel x starts x x bits per pixel / 8
// bytes into its row (for sub-byte types, the byte that holds it). A map that
// allocates its own area pads its rows to a multiple of 4 bytes and starts
// with every byte 0.
//
// Maps exist for thirteen types: BM_Pixel1, BM_Pixel2, BM_PixelGray8,
// BM_Pixel8, BM_PixelArgb16, BM_PixelBgra16, BM_PixelRgb24, BM_PixelBgr24,
// BM_PixelArgb32, BM_PixelBgra32, BM_PixelGbar32, BM_PixelRgba32 and
// BM_PixelRgba64.

#include "Service/Bitmap/BM_Bitmap.h"

#include <cstddef>

// The owner and persistence flags a map is made with.
struct BM_OwnerPersData
{
    bool owner = true;
    bool persistent = false;
};

template <class T>
class BM_PixelMap : public BM_UncompressedBitmap
{
public:
    using Pixel = T;
    using OwnerPersData = BM_OwnerPersData;

    // An empty map: no buffer object, every size 0.
    explicit BM_PixelMap(OwnerPersData flags = {});
    // A zero-filled map of its own; throws std::bad_alloc when the area does
    // not fit in 32 bits or cannot be had.
    BM_PixelMap(unsigned width, unsigned height, OwnerPersData flags = {});
    // Over the caller's memory, with the usual row bytes or with its own.
    // Without ownership the memory is never freed nor cached.
    BM_PixelMap(unsigned char* pixels, unsigned width, unsigned height, bool owner);
    BM_PixelMap(unsigned char* pixels, unsigned width, unsigned height, unsigned rowBytes, bool owner);
    BM_PixelMap(const BM_PixelMap& source);
    BM_PixelMap& operator=(const BM_PixelMap& source);
    ~BM_PixelMap() override = default;

    std::uint16_t GetPixelFormat() const override { return T::kPixelFormat; }
    BM_PixelMap* Duplicate() const override { return new BM_PixelMap(*this); }

    // Row bytes of a map of this type that allocates its own area; throws
    // std::bad_alloc when they do not fit in 32 bits.
    static unsigned RowBytesFor(unsigned width);

    // The pixel's address, restoring the bytes first when they are out. No
    // bounds check and no reference: a caller that keeps the address or
    // loops over pixels holds a reference on the buffer meanwhile.
    T* GetPixelAt(unsigned x, unsigned y)
    {
        return reinterpret_cast<T*>(GetBaseAddr() + std::size_t(y) * GetRowBytes()
                                    + std::size_t(x) * T::kBitsPerPixel / 8);
    }
    const T* GetPixelAt(unsigned x, unsigned y) const
    {
        return reinterpret_cast<const T*>(GetBaseAddr() + std::size_t(y) * GetRowBytes()
                                          + std::size_t(x) * T::kBitsPerPixel / 8);
    }
    // Stores the pixel (sub-byte pixels in place, in their bits), pinning the
    // bytes for the write when nobody else does.
    void SetPixelAt(unsigned x, unsigned y, const T& pixel);
    void SetPixelAt(int x, int y, const BM_PixelBgra32& colour) override;

    // A new zero-filled area for the size; old pixels and blocks are gone.
    void Reconstruct(unsigned width, unsigned height);
    // The same for a caller that writes every pixel next: only the bytes
    // that pad the rows are zeroed.
    void ReconstructForOverwrite(unsigned width, unsigned height);
    // Takes the caller's area with its row bytes.
    void Reconstruct(unsigned char* pixels, unsigned width, unsigned height, unsigned rowBytes, bool owner,
                     bool persistent);

private:
    void StorePixel(unsigned x, unsigned y, const T& pixel);
};

extern template class BM_PixelMap<BM_Pixel1>;
extern template class BM_PixelMap<BM_Pixel2>;
extern template class BM_PixelMap<BM_PixelGray8>;
extern template class BM_PixelMap<BM_Pixel8>;
extern template class BM_PixelMap<BM_PixelArgb16>;
extern template class BM_PixelMap<BM_PixelRgb24>;
extern template class BM_PixelMap<BM_PixelBgr24>;
extern template class BM_PixelMap<BM_PixelArgb32>;
extern template class BM_PixelMap<BM_PixelBgra32>;
extern template class BM_PixelMap<BM_PixelRgba32>;
extern template class BM_PixelMap<BM_PixelRgba64>;
extern template class BM_PixelMap<BM_PixelGbar32>;
extern template class BM_PixelMap<BM_PixelBgra16>;
