#pragma once

// flaDump: the one writer every byte of an exported SWF file passes through.
// It keeps the whole file in memory, packs bit fields most significant bit
// first, pads to byte boundaries, lets a writer reserve a length and patch
// it afterwards (FixData), charges every written bit to the current cost
// code through the size callback, and stores the buffer plainly (FWS) or
// zlib-compressed (CWS) when that is smaller.
//
// Writing operations return 1 unless stated otherwise.

#include <cstdint>
#include <string>
#include <vector>

class PL_FileSpec;

class flaDump
{
public:
    class SizeCallback
    {
    public:
        virtual ~SizeCallback();
        virtual void ReportBits(unsigned itemId, unsigned bits) = 0;
    };

    // `size`: the movie width in pixels (model units times 20 x size give twips).
    explicit flaDump(int size, SizeCallback* callback = nullptr);
    ~flaDump();
    flaDump(const flaDump&) = delete;
    flaDump& operator=(const flaDump&) = delete;

    // The general write. Bit mode: the low `nbits` bits of the `width`-bit
    // value at data, most significant first (UB[n], SB[n]). Byte mode: aligns
    // first, then the bytes of the value in memory (little-endian) order.
    int WriteBits(const void* data, int nbits, int width, bool bitsMode);
    int DataU8(const void* data, int nbits, bool bitsMode) { return WriteBits(data, nbits, 8, bitsMode); }
    int DataU16(const void* data, int nbits, bool bitsMode) { return WriteBits(data, nbits, 16, bitsMode); }
    int DataU32(const void* data, int nbits, bool bitsMode) { return WriteBits(data, nbits, 32, bitsMode); }
    int DataU8(unsigned char value);
    int DataU16(unsigned short value);
    int DataU32(unsigned long value);
    // Eight bytes in memory order, byte aligned.
    int DataU64(const void* data, int = 0, bool = false);
    int Bit(bool value);
    // An unsigned, respectively two's-complement, field of n bits.
    int UB(std::uint32_t value, int nbits) { return WriteBits(&value, nbits, 32, true); }
    int SB(std::int32_t value, int nbits) { return WriteBits(&value, nbits, 32, true); }
    int StringPrint(const std::string& text);
    int WriteZeroToAlignBlock();
    int PadLastByte() { return WriteZeroToAlignBlock(); }
    int ChunkDump(const void* data, unsigned length);
    // Overwrites nbits of data at a past byte position, unreported. Only in
    // byte mode and only while no bits are pending.
    int FixData(int position, const void* data, int width, int nbits, bool bitsMode);
    // Patches the 32-bit length at `position` with the bytes written after it.
    void FixLength32(unsigned position);

    unsigned GetCurrentPosition() const { return m_position; }
    int GetSize() const { return m_size; }
    // Bits needed for a non-negative value: 1 for 0; 0 for a negative one.
    static int GetBitNumber(int value);
    // The coordinate hook every shape edge point passes through.
    void TransformCoordFromPegSide(int& x, int& y) const;

    // The file image: the buffer as written, or the CWS form when `compress`
    // is asked and the compressed body is strictly smaller (then it stays
    // true, otherwise it turns false).
    std::vector<unsigned char> FileImage(bool& compress) const;
    // Stores the file image, replacing the target durably; false (and
    // `compress` untouched) when the file could not be written, in which case
    // the previous file stays whole.
    bool WriteFileOnDisk(const PL_FileSpec& file, bool& compress);

    const std::vector<unsigned char>& Buffer() const { return m_buffer; }
    SizeCallback* GetSizeCallback() const { return m_callback; }

    // The size-report item written bits are charged to.
    int m_currentCostCode = 0;

private:
    void Report(unsigned bits);
    void PutBit(unsigned bit);
    void StoreByte();

    std::vector<unsigned char> m_buffer;
    unsigned char m_pending = 0;
    int m_pendingCount = 0;
    unsigned m_position = 0;
    int m_size = 640;
    int m_orientation = 0;
    SizeCallback* m_callback = nullptr;
};
