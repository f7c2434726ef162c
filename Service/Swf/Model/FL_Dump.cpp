/*
 * Collects an SWF file in memory and turns it into the bytes stored on disk. Field writes go
 * through WriteBits, which gathers bits in m_pending until StoreByte puts a full byte at
 * m_position; ChunkDump copies whole blocks instead. FixData moves m_position back for a moment to
 * patch reserved bytes. Bits still pending are not part of m_buffer, so the last byte has to be
 * padded before the position is read or the file image is taken.
 */
#include "Service/Swf/Model/FL_Dump.h"

#include "Platform/Files/PLF_Durable.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QFile>

#include <zlib.h>

#include <cstring>

flaDump::SizeCallback::~SizeCallback() = default;

flaDump::flaDump(int size, SizeCallback* callback)
    : m_size(size)
    , m_callback(callback)
{
}

flaDump::~flaDump() = default;

void flaDump::Report(unsigned bits)
{
    if (m_callback)
        m_callback->ReportBits(unsigned(m_currentCostCode), bits);
}

void flaDump::StoreByte()
{
    // Behind the end, as during FixData, the whole byte is replaced; at the end the buffer grows.
    if (m_position == m_buffer.size())
        m_buffer.push_back(m_pending);
    else
        m_buffer[m_position] = m_pending;
    m_pending = 0;
    m_pendingCount = 0;
    ++m_position;
}

void flaDump::PutBit(unsigned bit)
{
    // The first bit lands in 0x80: 1, 0, 1 followed by padding gives 0xA0.
    if (bit)
        m_pending = static_cast<unsigned char>(m_pending | (0x80u >> m_pendingCount));
    if (++m_pendingCount == 8)
        StoreByte();
}

int flaDump::WriteBits(const void* data, int nbits, int width, bool bitsMode)
{
    if (nbits < 0)
        nbits = 0;
    Report(unsigned(nbits));
    if (!bitsMode)
        WriteZeroToAlignBlock();
    if (width == 8 || width == 16 || width == 32) {
        std::uint32_t value = 0;
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (int i = 0; i < width / 8; ++i)
            value |= std::uint32_t(bytes[i]) << (8 * i);
        if (nbits > width)
            nbits = width;
        if (bitsMode) {
            // Higher bits fall away: UB(5, 3) writes 101 and SB(-1, 4) writes 1111.
            for (int i = nbits - 1; i >= 0; --i)
                PutBit((value >> i) & 1u);
        } else {
            // Moves the wanted bits to the top of the field, then sends the low byte first: 16
            // bits of 0x1234 go out as 34 12. Shifting a 32-bit value by 32 is undefined, hence
            // the separate case for zero bits.
            const std::uint32_t shifted = width - nbits >= 32 ? 0 : value << (width - nbits);
            for (int i = 0; i < nbits; ++i) {
                const unsigned byte = (shifted >> (8 * (i / 8))) & 0xFFu;
                PutBit((byte >> (7 - i % 8)) & 1u);
            }
        }
        return 1;
    }
    // Other widths treat the data as a plain bit string, the top bit of each byte first.
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int i = 0; i < nbits; ++i)
        PutBit((bytes[i / 8] >> (7 - i % 8)) & 1u);
    return 1;
}

int flaDump::DataU8(unsigned char value)
{
    return WriteBits(&value, 8, 8, false);
}

int flaDump::DataU16(unsigned short value)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    return WriteBits(bytes, 16, 16, false);
}

int flaDump::DataU32(unsigned long value)
{
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return WriteBits(bytes, 32, 32, false);
}

int flaDump::DataU64(const void* data, int, bool)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int i = 0; i < 8; ++i)
        DataU8(bytes[i]);
    return 1;
}

int flaDump::Bit(bool value)
{
    const std::uint32_t v = value ? 1u : 0u;
    return WriteBits(&v, 1, 32, true);
}

int flaDump::StringPrint(const std::string& text)
{
    for (const char c : text)
        DataU8(static_cast<unsigned char>(c));
    return DataU8(0);
}

int flaDump::WriteZeroToAlignBlock()
{
    if (m_pendingCount == 0)
        return 1;
    // Padding is charged too: 3 pending bits add 5.
    Report(unsigned(8 - m_pendingCount));
    StoreByte();
    return 1;
}

int flaDump::ChunkDump(const void* data, unsigned length)
{
    // Null leaves pending bits as they are, while a length of 0 still aligns.
    if (!data)
        return 1;
    WriteZeroToAlignBlock();
    if (m_position + length > m_buffer.size())
        m_buffer.resize(m_position + length);
    if (length)
        std::memcpy(m_buffer.data() + m_position, data, length);
    m_position += length;
    Report(length * 8);
    return 1;
}

int flaDump::FixData(int position, const void* data, int width, int nbits, bool bitsMode)
{
    if (bitsMode) {
        qCDebug(cvnDiagnostics) << "Error: Can't fix a not align byte";
        return 0;
    }
    SizeCallback* const callback = m_callback;
    const unsigned saved = m_position;
    // The reserved bytes were charged when first written, so the patch must not be charged again.
    // Pending bits would be flushed into the patched position by the alignment in WriteBits, which
    // is why none may be left.
    m_callback = nullptr;
    m_position = unsigned(position);
    WriteBits(data, nbits, width, false);
    m_position = saved;
    m_callback = callback;
    return 1;
}

void flaDump::FixLength32(unsigned position)
{
    // The field's own four bytes are left out: position 10 and a current position of 30 give 16.
    const std::uint32_t length = m_position - position - 4;
    const unsigned char bytes[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                    static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
    FixData(int(position), bytes, 32, 32, false);
}

int flaDump::GetBitNumber(int value)
{
    if (value < 0)
        return 0;
    if (value == 0)
        return 1;
    // Leaves no room for a sign: 5 gives 3, while a signed field needs 4 bits for it.
    int bits = 0;
    while (value) {
        value >>= 1;
        ++bits;
    }
    return bits;
}

void flaDump::TransformCoordFromPegSide(int&, int&) const
{
}

std::vector<unsigned char> flaDump::FileImage(bool& compress) const
{
    // The first 8 bytes (signature, version, length) stay uncompressed, so a body of at least one
    // byte is needed. The length still counts the uncompressed file.
    if (compress && m_buffer.size() >= 9) {
        const uLong body = uLong(m_buffer.size() - 8);
        uLongf packed = compressBound(body);
        std::vector<unsigned char> out(8 + packed);
        if (::compress(out.data() + 8, &packed, m_buffer.data() + 8, body) == Z_OK && packed < body) {
            out.resize(8 + packed);
            out[0] = 'C';
            out[1] = 'W';
            out[2] = 'S';
            // Compressed files require version 6, so lower versions are raised.
            out[3] = m_buffer[3] > 5 ? m_buffer[3] : 6;
            std::memcpy(out.data() + 4, m_buffer.data() + 4, 4);
            return out;
        }
    }
    compress = false;
    return m_buffer;
}

bool flaDump::WriteFileOnDisk(const PL_FileSpec& file, bool& compress)
{
    bool used = compress;
    const std::vector<unsigned char> image = FileImage(used);
    const std::string path = QFile::encodeName(file.GetFilePath().ToQString()).toStdString();
    const int error = PLF_Durable::WriteFile(path, image.data(), image.size());
    if (error != 0) {
        qCDebug(cvnDiagnostics) << "Cannot open file for write:" << path.c_str() << "error" << error;
        return false;
    }
    m_pending = 0;
    m_pendingCount = 0;
    m_position = 0;
    compress = used;
    return true;
}
