#include "Service/Export/EX_FlashExporter.h"

#include <algorithm>
#include <cstdint>

namespace {

// Bit-packed writer of the SWF rectangle record (most significant bit first).
class Bits
{
public:
    void Put(std::uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_byte = std::uint8_t(m_byte << 1 | ((value >> i) & 1u));
            if (++m_used == 8)
                Flush();
        }
    }
    QByteArray Finish()
    {
        if (m_used)
            Put(0, 8 - m_used);
        return m_bytes;
    }

private:
    void Flush()
    {
        m_bytes.append(char(m_byte));
        m_byte = 0;
        m_used = 0;
    }
    QByteArray m_bytes;
    std::uint8_t m_byte = 0;
    int m_used = 0;
};

void PutU16(QByteArray& out, unsigned value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void PutU32(QByteArray& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

void PutTag(QByteArray& out, unsigned code, const QByteArray& body)
{
    PutU16(out, code << 6 | unsigned(body.size()));
    out.append(body);
}

} // namespace

EX_FlashExporter::EX_FlashExporter() = default;
EX_FlashExporter::~EX_FlashExporter() = default;

QByteArray EX_FlashExporter::Encode() const
{
    // Sizes in twips (1/20 pixel); a signed field needs one bit more than
    // the largest value.
    const std::uint32_t width = std::uint32_t(std::clamp(CameraWidth(), 1, 8192)) * 20;
    const std::uint32_t height = std::uint32_t(std::clamp(CameraHeight(), 1, 8192)) * 20;
    int nbits = 2;
    while ((std::max(width, height) >> (nbits - 1)) != 0)
        ++nbits;
    Bits rect;
    rect.Put(std::uint32_t(nbits), 5);
    rect.Put(0, nbits);
    rect.Put(width, nbits);
    rect.Put(0, nbits);
    rect.Put(height, nbits);

    QByteArray body = rect.Finish();
    PutU16(body, unsigned(std::clamp(FrameRate(), 1, 255)) << 8);
    PutU16(body, unsigned(std::clamp(GetFrameCount(), 0, 65535)));
    PutTag(body, 9, QByteArray("\xFF\xFF\xFF", 3)); // background colour
    for (int i = 0; i < GetFrameCount(); ++i)
        PutTag(body, 1, QByteArray()); // show frame
    PutTag(body, 0, QByteArray());     // end

    QByteArray file("FWS");
    file.append(char(10));
    PutU32(file, std::uint32_t(8 + body.size()));
    file.append(body);
    return file;
}
