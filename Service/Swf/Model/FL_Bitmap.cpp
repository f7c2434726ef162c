/*
 * Keeps the bodies of SWF image tags as raw bytes, reads them from a flaRead and writes them back
 * to a flaDump under a tag header. The character id, and for lossless images the format and size,
 * are held apart from the bytes and counted back into the tag length on writing. For decoding,
 * each JPEG kind fills a JPEGData through InitJpegData, either with a new joined block or with
 * pointers into its own data. Borrowed pointers hold only while the tag lives and its data is
 * unchanged.
 */
#include "Service/Swf/Model/FL_Bitmap.h"

#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Read.h"

#include <zlib.h>

#include <cstring>

flaBuffer& flaBuffer::operator=(const flaBuffer& other)
{
    // Needed because Assign frees the old block before copying; assigning a buffer to itself would
    // read freed memory.
    if (this == &other)
        return *this;
    Assign(other.m_data.get(), other.m_length);
    m_sampleCount = other.m_sampleCount;
    m_seek = other.m_seek;
    return *this;
}

// Takes over the block instead of copying it, so the caller must not free it. Null empties the
// buffer whatever the length says.
void flaBuffer::SetData(unsigned char* data, unsigned length)
{
    m_data.reset(data);
    m_length = data ? length : 0;
}

void flaBuffer::Assign(const void* data, unsigned length)
{
    if (!data || length == 0) {
        m_data.reset();
        m_length = 0;
        return;
    }
    m_data.reset(new unsigned char[length]);
    std::memcpy(m_data.get(), data, length);
    m_length = length;
}

// size is a minimum: it is raised to what is left of the tag, so the rest always fits. With size
// 10 and 4 bytes left, the buffer gets 10 bytes and the last six stay zero.
void flaBuffer::Read(flaRead& reader, unsigned size)
{
    const unsigned left = reader.BytesLeft();
    if (size < left)
        size = left;
    m_data.reset(size ? new unsigned char[size]() : nullptr);
    reader.ReadRestOfTagData(m_data.get());
    m_length = size;
}

flaBitsJpegBase::~flaBitsJpegBase() = default;

int flaBitsJpegBase::ReadFromFile(flaRead& reader)
{
    m_id = int(reader.GetWord());
    // The id must be read first, so that the bytes left are the payload alone.
    m_data.resize(reader.BytesLeft());
    reader.ReadRestOfTagData(m_data.data());
    return 1;
}

int flaBitsJpegBase::DumpInFileBase(flaDump& writer, unsigned short header) const
{
    // The cost code applies while this tag is written and goes back to 0 afterwards, so that later
    // output does not run under it.
    writer.m_currentCostCode = m_costCode;
    writer.DataU16(header);
    // The 2 stands for the id, which is written after the length and belongs to the body.
    writer.DataU32(static_cast<unsigned long>(m_data.size() + 2));
    writer.DataU16(static_cast<unsigned short>(m_id));
    writer.ChunkDump(m_data.data(), unsigned(m_data.size()));
    writer.m_currentCostCode = 0;
    return 1;
}

void flaBitsJpeg::DumpInFile(flaDump& writer) const
{
    // Tag 6 in the long form, 6 * 64 + 63. The other two JPEG kinds are built the same way from
    // tags 21 and 35.
    DumpInFileBase(writer, 0x01BF);
}

// These tags hold an image without its coding tables, which are shared through the movie, so both
// are joined into a new block marked as owned. The image's first two bytes, its start marker, are
// dropped: 100 table bytes and 50 image bytes give 148.
bool flaBitsJpeg::InitJpegData(JPEGData& out) const
{
    const int tables = m_movie ? m_movie->JPEGCopyTableSize() : 0;
    // Tables or data shorter than their 2-byte markers hold no image.
    if (!m_movie || tables <= 0 || m_data.size() < 2)
        return false;
    const int image = int(m_data.size()) - 2;
    auto* joined = new unsigned char[std::size_t(tables + image)];
    m_movie->JPEGCopyTable(joined);
    std::memcpy(joined + tables, m_data.data() + 2, std::size_t(image));
    out.data = joined;
    out.length = tables + image;
    out.owned = true;
    return true;
}

void flaBitsJpeg2::DumpInFile(flaDump& writer) const
{
    DumpInFileBase(writer, 0x057F);
}

bool flaBitsJpeg2::InitJpegData(JPEGData& out) const
{
    out.owned = false;
    out.data = m_data.data();
    out.length = int(m_data.size());
    // Some SWF files put an end marker and a start marker before the real image. A decoder would
    // take the end marker as the end of the picture, so these four bytes are skipped.
    if (m_data.size() >= 4 && m_data[0] == 0xFF && m_data[1] == 0xD9 && m_data[2] == 0xFF && m_data[3] == 0xD8) {
        out.data += 4;
        out.length -= 4;
    }
    return out.length > 0;
}

// Builds the tag body as a four-byte JPEG length, low byte first, then the JPEG, then the alpha
// plane packed with zlib. A length of 300 is stored as 2C 01 00 00. If packing fails, the alpha
// part is left empty.
void flaBitsJpeg3::SetImage(const std::vector<unsigned char>& jpeg, const std::vector<unsigned char>& alpha)
{
    uLongf packed = compressBound(uLong(alpha.size()));
    std::vector<unsigned char> plane(packed);
    if (compress(plane.data(), &packed, alpha.data(), uLong(alpha.size())) != Z_OK)
        packed = 0;
    plane.resize(packed);
    m_data.clear();
    const std::uint32_t length = std::uint32_t(jpeg.size());
    for (int i = 0; i < 4; ++i)
        m_data.push_back(static_cast<unsigned char>(length >> (8 * i)));
    m_data.insert(m_data.end(), jpeg.begin(), jpeg.end());
    m_data.insert(m_data.end(), plane.begin(), plane.end());
}

void flaBitsJpeg3::DumpInFile(flaDump& writer) const
{
    DumpInFileBase(writer, 0x08FF);
}

bool flaBitsJpeg3::InitJpegData(JPEGData& out) const
{
    if (m_data.size() < 4)
        return false;
    const std::uint32_t length = std::uint32_t(m_data[0]) | std::uint32_t(m_data[1]) << 8 |
                                 std::uint32_t(m_data[2]) << 16 | std::uint32_t(m_data[3]) << 24;
    // An offset past the data is refused rather than read as a negative length.
    if (length > m_data.size() - 4)
        return false;
    out.owned = false;
    out.length = int(length);
    out.data = m_data.data() + 4;
    // The alpha bytes are handed out still compressed. With 104 bytes of data and a JPEG length of
    // 80, they start at offset 84 and are 20 long.
    out.alpha = m_data.data() + 4 + length;
    out.alphaLength = int(m_data.size() - 4 - length);
    return true;
}

// Searches in order and returns the first match, or null. The container keeps ownership of the
// result.
const flaBitsJpegBase* flaJPEGContainer::Find(unsigned id) const
{
    for (const auto& bitmap : *this)
        if (unsigned(bitmap->m_id) == id)
            return bitmap.get();
    return nullptr;
}

flaBitsLossless::~flaBitsLossless() = default;

int flaBitsLossless::ReadFromFile(flaRead& reader)
{
    m_id = int(reader.GetWord());
    m_format = int(reader.GetByte());
    m_width = int(reader.GetWord());
    m_height = int(reader.GetWord());
    // Format 3 has a colour table, and its size is stored less one, so that 256 colours fit in a
    // byte. The other formats have no such byte, and reading one would shift the pixel data.
    m_colorCount = m_format == 3 ? int(reader.GetByte()) + 1 : 1;
    m_data.resize(reader.BytesLeft());
    reader.ReadRestOfTagData(m_data.data());
    return 1;
}

int flaBitsLossless::DumpWithHeader(flaDump& writer, unsigned short header) const
{
    writer.m_currentCostCode = m_costCode;
    writer.DataU16(header);
    // The 7 covers the id, format, width and height (2 + 1 + 2 + 2); format 3 adds the byte for
    // the colour count.
    writer.DataU32(static_cast<unsigned long>(m_data.size() + 7 + (m_format == 3 ? 1 : 0)));
    writer.DataU16(static_cast<unsigned short>(m_id));
    writer.DataU8(static_cast<unsigned char>(m_format));
    writer.DataU16(static_cast<unsigned short>(m_width));
    writer.DataU16(static_cast<unsigned short>(m_height));
    if (m_format == 3)
        writer.DataU8(static_cast<unsigned char>(m_colorCount - 1));
    writer.ChunkDump(m_data.data(), unsigned(m_data.size()));
    writer.m_currentCostCode = 0;
    return 1;
}
