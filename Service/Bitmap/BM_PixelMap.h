#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pixel formats by bit depth.
struct BM_Pixel1
{
    static constexpr unsigned kBits = 1;
};
struct BM_Pixel2
{
    static constexpr unsigned kBits = 2;
};
struct BM_PixelRgb24
{
    static constexpr unsigned kBits = 24;
};

// A bitmap typed by its pixel format. Sub-byte pixels are packed most
// significant bits first; rows are padded to a multiple of 4 bytes.
template <class Pixel>
class BM_PixelMap
{
public:
    enum OwnerPersData { eDefault = 0 };

    BM_PixelMap() = default;
    BM_PixelMap(unsigned width, unsigned height, OwnerPersData = eDefault) { Reconstruct(width, height); }

    // Replaces the buffer by one of the given size, all bytes 0.
    void Reconstruct(unsigned width, unsigned height)
    {
        m_width = width;
        m_height = height;
        m_rowBytes = RowBytesFor(width);
        m_data.assign(size_t(m_rowBytes) * height, 0);
    }

    static unsigned RowBytesFor(unsigned width)
    {
        unsigned bytes = unsigned((uint64_t(width) * Pixel::kBits + 7) / 8);
        return (bytes + 3) & ~3u;
    }

    unsigned GetWidth() const { return m_width; }
    unsigned GetHeight() const { return m_height; }
    unsigned GetRowBytes() const { return m_rowBytes; }
    size_t GetBufferSize() const { return m_data.size(); }

    uint8_t* GetBaseAddr() { return m_data.data(); }
    uint8_t const* GetBaseAddr() const { return m_data.data(); }
    uint8_t* GetRow(unsigned y) { return m_data.data() + size_t(y) * m_rowBytes; }
    uint8_t const* GetRow(unsigned y) const { return m_data.data() + size_t(y) * m_rowBytes; }

    // Address of the byte holding pixel (x, y); no bounds check.
    uint8_t* GetPixelAt(unsigned x, unsigned y) { return GetRow(y) + size_t(x) * Pixel::kBits / 8; }
    uint8_t const* GetPixelAt(unsigned x, unsigned y) const { return GetRow(y) + size_t(x) * Pixel::kBits / 8; }

private:
    unsigned m_width = 0;
    unsigned m_height = 0;
    unsigned m_rowBytes = 0;
    std::vector<uint8_t> m_data;
};
