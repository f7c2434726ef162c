/*
 * Builds maps typed by pixel, over areas they allocate or are handed, and stores single pixels in
 * them. Row and area sizes computed here are checked before they are narrowed to 32 bits.
 * Constructors pass the area to the base class and then record the row bytes, from which
 * GetPixelAt derives its addresses; the Reconstruct methods replace the area of an existing map.
 */
#include "Service/Bitmap/BM_PixelMap.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

std::uint32_t AreaSize(std::uint64_t rowBytes, std::uint64_t height)
{
    // Dividing tests the product without forming it, and height 0 skips the division and gives
    // size 0. With 65536 row bytes, 65535 rows pass (the quotient is 65537) while 65536 rows throw
    // (65536 exceeds 65535).
    if (height != 0 && rowBytes > std::numeric_limits<std::uint32_t>::max() / height)
        throw std::bad_alloc();
    return static_cast<std::uint32_t>(rowBytes * height);
}

} // namespace

template <class T>
unsigned BM_PixelMap<T>::RowBytesFor(unsigned width)
{
    // For example, 5 pixels of 24 bits take 15 bytes and give 16.
    const std::uint64_t rowBytes = BM_RowBytesFor(width, T::kBitsPerPixel);
    if (rowBytes > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    return static_cast<unsigned>(rowBytes);
}

template <class T>
BM_PixelMap<T>::BM_PixelMap(OwnerPersData flags)
    : BM_UncompressedBitmap(flags.owner ? flags.persistent : true)
{}

template <class T>
BM_PixelMap<T>::BM_PixelMap(unsigned width, unsigned height, OwnerPersData flags)
    : BM_UncompressedBitmap(AreaSize(RowBytesFor(width), height), width, height, flags.owner, flags.persistent)
{
    SetRowBytes(RowBytesFor(width));
}

template <class T>
BM_PixelMap<T>::BM_PixelMap(unsigned char* pixels, unsigned width, unsigned height, bool owner)
    : BM_UncompressedBitmap(pixels, AreaSize(RowBytesFor(width), height), width, height, owner, false)
{
    SetRowBytes(RowBytesFor(width));
}

template <class T>
BM_PixelMap<T>::BM_PixelMap(unsigned char* pixels, unsigned width, unsigned height, unsigned rowBytes, bool owner)
    : BM_UncompressedBitmap(pixels, AreaSize(rowBytes, height), width, height, owner, false)
{
    SetRowBytes(rowBytes);
}

template <class T>
BM_PixelMap<T>::BM_PixelMap(const BM_PixelMap& source)
    : BM_UncompressedBitmap(false)
{
    BM_Bitmap::operator=(source);
    // Taken from the source, not from RowBytesFor, because a map over a caller's memory may have
    // its own row length.
    SetRowBytes(source.GetRowBytes());
}

template <class T>
BM_PixelMap<T>& BM_PixelMap<T>::operator=(const BM_PixelMap& source)
{
    if (this != &source) {
        BM_Bitmap::operator=(source);
        SetRowBytes(source.GetRowBytes());
    }
    return *this;
}

template <class T>
void BM_PixelMap<T>::StorePixel(unsigned x, unsigned y, const T& pixel)
{
    if constexpr (T::kBitsPerPixel >= 8) {
        static_assert(sizeof(T) * 8 == T::kBitsPerPixel, "pixel types have no padding");
        // Copying bytes sets no alignment demand on the address, which a caller's row bytes may
        // leave odd.
        std::memcpy(GetPixelAt(x, y), &pixel, sizeof(T));
    } else {
        constexpr unsigned bits = T::kBitsPerPixel;
        constexpr unsigned perByte = 8 / bits;
        // For a 2-bit pixel at x = 5 the slot is 1, the shift 4 and the mask 0x30, so level 3 sets
        // bits 5-4 and the other three pixels keep their values.
        const unsigned shift = 8 - bits * (x % perByte + 1);
        const auto mask = static_cast<std::uint8_t>(((1u << bits) - 1) << shift);
        std::uint8_t& byte = GetPixelAt(x, y)->v;
        byte = static_cast<std::uint8_t>((byte & ~mask) | ((pixel.v << shift) & mask));
    }
}

template <class T>
void BM_PixelMap<T>::SetPixelAt(unsigned x, unsigned y, const T& pixel)
{
    // StorePixel takes no reference itself. The local one lasts until the store is done; when
    // somebody already holds one, that step is skipped.
    if (GetPixelBuffer().GetRefCount() == 0) {
        BufferRef reference;
        GetPixelBuffer().GetRef(reference, true);
        StorePixel(x, y, pixel);
    } else {
        StorePixel(x, y, pixel);
    }
}

template <class T>
void BM_PixelMap<T>::SetPixelAt(int x, int y, const BM_PixelBgra32& colour)
{
    SetPixelAt(static_cast<unsigned>(x), static_cast<unsigned>(y), BM_PixelFromBgra<T>(colour));
}

template <class T>
void BM_PixelMap<T>::Reconstruct(unsigned width, unsigned height)
{
    const unsigned rowBytes = RowBytesFor(width);
    std::uint32_t size = 0;
    // Holds the new area until Set has returned, so an exception before then does not leak it;
    // afterwards the map owns it.
    std::unique_ptr<unsigned char[]> area(AllocateArea(rowBytes, height, size));
    Set(area.get(), size, width, height, true, GetPixelBuffer().IsPersistent());
    area.release();
    SetPixelSize(GetBufferSize());
    SetRowBytes(rowBytes);
}

template <class T>
void BM_PixelMap<T>::ReconstructForOverwrite(unsigned width, unsigned height)
{
    const unsigned rowBytes = RowBytesFor(width);
    std::uint32_t size = 0;
    std::unique_ptr<unsigned char[]> area(AllocateAreaForOverwrite(rowBytes, height, size));
    // A partly filled last byte counts as pixels: 9 one-bit pixels use 2 of 4 row bytes, and only
    // the other 2 are cleared.
    const std::size_t pixelBytes = (std::size_t(width) * T::kBitsPerPixel + 7) / 8;
    if (pixelBytes < rowBytes)
        for (unsigned y = 0; y < height; ++y)
            std::memset(area.get() + std::size_t(y) * rowBytes + pixelBytes, 0, rowBytes - pixelBytes);
    Set(area.get(), size, width, height, true, GetPixelBuffer().IsPersistent());
    area.release();
    SetPixelSize(GetBufferSize());
    SetRowBytes(rowBytes);
}

template <class T>
void BM_PixelMap<T>::Reconstruct(unsigned char* pixels, unsigned width, unsigned height, unsigned rowBytes, bool owner,
                                 bool persistent)
{
    // Computed first, so that a size too large throws before the map has changed.
    const std::uint32_t size = AreaSize(rowBytes, height);
    SetRowBytes(rowBytes);
    Set(pixels, size, width, height, owner, persistent);
    SetPixelSize(GetBufferSize());
}

// The member definitions are visible only in this file, so a further pixel type needs its line
// here and an extern one in the header.
template class BM_PixelMap<BM_Pixel1>;
template class BM_PixelMap<BM_Pixel2>;
template class BM_PixelMap<BM_PixelGray8>;
template class BM_PixelMap<BM_Pixel8>;
template class BM_PixelMap<BM_PixelArgb16>;
template class BM_PixelMap<BM_PixelRgb24>;
template class BM_PixelMap<BM_PixelBgr24>;
template class BM_PixelMap<BM_PixelArgb32>;
template class BM_PixelMap<BM_PixelBgra32>;
template class BM_PixelMap<BM_PixelRgba32>;
template class BM_PixelMap<BM_PixelRgba64>;
template class BM_PixelMap<BM_PixelGbar32>;
template class BM_PixelMap<BM_PixelBgra16>;
