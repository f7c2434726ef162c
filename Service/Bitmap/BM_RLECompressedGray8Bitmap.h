#pragma once

// BM_RLECompressedGray8Bitmap: an 8-bit grey image kept compressed. Each row
// alternates runs of zero bytes and runs of literal bytes, starting with a
// zero run; either may be empty. A run starts with its length: every length
// byte of 240 or more adds (byte - 240) x 240 and another byte follows; the
// first byte below 240 adds its value and ends the length. A literal run's
// bytes follow its length. A row decodes to exactly row bytes values.
//
// The byte area holds the encoded rows (pixel size bytes) and, behind them,
// annotation blocks; the row offsets index into the encoded rows.

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BitmapFwd.h"

#include <cstdint>
#include <vector>

class BM_RLECompressedGray8Bitmap : public BM_Bitmap
{
public:
    static constexpr std::uint16_t kPixelFormat = 0x1008;

    // A copy of the encoded rows; rowOffsets holds one offset per row.
    BM_RLECompressedGray8Bitmap(const unsigned char* encoded, std::uint32_t size, unsigned width, unsigned height,
                                unsigned rowBytes, std::vector<std::uint32_t> rowOffsets);
    BM_RLECompressedGray8Bitmap(const BM_RLECompressedGray8Bitmap& source);
    BM_RLECompressedGray8Bitmap& operator=(const BM_RLECompressedGray8Bitmap&) = delete;

    // The encoding of the first width bytes of each row of the map.
    static BM_RLECompressedGray8Bitmap* Compress(const BM_PixelMap<BM_PixelGray8>& source);

    std::uint16_t GetPixelFormat() const override { return kPixelFormat; }
    BM_RLECompressedGray8Bitmap* Duplicate() const override { return new BM_RLECompressedGray8Bitmap(*this); }

    unsigned GetRowBytes() const { return m_rowBytes; }
    const std::vector<std::uint32_t>& GetRowOffsets() const { return m_rowOffsets; }

    // Decodes one row of count bytes from input (which ends at inputEnd) and
    // returns the position after its last run; null when the data ends early
    // or a run would pass count. Count 0 reads nothing. With outputZeroed the
    // caller promises that the output already holds zeros.
    static const unsigned char* Sg_RleDecode(unsigned count, unsigned char* output, const unsigned char* input,
                                             const unsigned char* inputEnd, bool outputZeroed = false);
    // Appends the encoding of count bytes.
    static void Sg_RleEncode(const unsigned char* row, unsigned count, std::vector<unsigned char>& output);

    // Decodes the source into the destination, which takes the source's size
    // and annotation blocks. False for damaged data: row bytes below the
    // width, a missing or outlying row offset, or a row that runs past its
    // bytes; rows from the damaged one on stay 0.
    static bool Convert(BM_PixelMap<BM_PixelGray8>& destination, const BM_RLECompressedGray8Bitmap& source);

private:
    unsigned m_rowBytes;
    std::vector<std::uint32_t> m_rowOffsets;
};
