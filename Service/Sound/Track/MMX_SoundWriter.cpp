/*
 * Builds an AIFF-C or WAV file in one growing buffer, header space first and sample bytes after
 * it. AddSamples reserves that space on its first non-empty call, appends, and keeps the running
 * total in m_dataBytes. The header holds sizes that are known only once the samples are in, so
 * GetData has BuildHeader fill the reserved space at each request; more samples may follow, and a
 * later GetData gives the larger image. AIFF-C numbers are written high byte first, WAV numbers
 * low byte first.
 */
#include "Service/Sound/Track/MMX_SoundWriter.h"

#include <cmath>
#include <cstring>

namespace {
void Big(unsigned char* p, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * (bytes - 1 - i)));
}

void Little(unsigned char* p, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The rate as an 80-bit IEEE extended number, big-endian.
void Extended(unsigned char* p, std::uint32_t rate)
{
    std::memset(p, 0, 10);
    // Zero stays ten zero bytes; the search below needs a set bit to stop at.
    if (rate == 0)
        return;
    int exponent = 31;
    while (!(rate & (1u << exponent)))
        --exponent;
    // Moves the top set bit to bit 63. For 22050 that bit is 14, so the mantissa is
    // 0xAC44000000000000 and the exponent field 16383 + 14 = 0x400D.
    const std::uint64_t mantissa = std::uint64_t(rate) << (63 - exponent);
    Big(p, std::uint32_t(16383 + exponent), 2);
    for (int i = 0; i < 8; ++i)
        p[2 + i] = static_cast<unsigned char>(mantissa >> (8 * (7 - i)));
}
} // namespace

MMX_SoundWriter::MMX_SoundWriter(bool aifc, unsigned long sampleRate, int bitsPerSample, int channels)
    : m_sampleRate(static_cast<std::uint32_t>(sampleRate))
    , m_bitsPerSample(bitsPerSample == 8 ? 8 : 16)
    , m_channels(channels)
    , m_aifc(aifc)
{}

void MMX_SoundWriter::AddSamples(const unsigned char* samples, unsigned long frames)
{
    const std::size_t bytes = std::size_t(frames) * std::size_t(m_bitsPerSample / 8) * std::size_t(m_channels);
    if (!samples || bytes == 0)
        return;
    if (m_buffer.empty())
        m_buffer.resize(HeaderBytes());
    const std::size_t at = m_buffer.size();
    m_buffer.resize(at + bytes);
    unsigned char* out = m_buffer.data() + at;
    if (m_aifc && m_bitsPerSample == 16) {
        for (std::size_t i = 0; i + 1 < bytes; i += 2) {
            out[i] = samples[i + 1];
            out[i + 1] = samples[i];
        }
    } else {
        std::memcpy(out, samples, bytes);
    }
    m_dataBytes += static_cast<std::uint32_t>(bytes);
}

const unsigned char* MMX_SoundWriter::GetData(unsigned long& size)
{
    if (m_dataBytes == 0) {
        size = 0;
        return nullptr;
    }
    // The returned pointer leads into m_buffer, so a later AddSamples may move the bytes and leave
    // it dangling.
    BuildHeader(m_buffer.data(), m_dataBytes);
    size = static_cast<unsigned long>(m_buffer.size());
    return m_buffer.data();
}

void MMX_SoundWriter::BuildHeader(unsigned char* h, unsigned long dataBytes) const
{
    const auto data = static_cast<std::uint32_t>(dataBytes);
    const std::uint32_t frameBytes = std::uint32_t(m_bitsPerSample / 8) * std::uint32_t(m_channels);
    if (m_aifc) {
        std::memcpy(h + 0, "FORM", 4);
        // The size leaves out the first 8 bytes: 72 - 8 = 64, so 4000 data bytes give 4064.
        Big(h + 4, data + 64, 4);
        std::memcpy(h + 8, "AIFC", 4);
        std::memcpy(h + 12, "FVER", 4);
        Big(h + 16, 4, 4);
        Big(h + 20, 0xA2805140u, 4);
        std::memcpy(h + 24, "COMM", 4);
        Big(h + 28, 24, 4);
        Big(h + 32, std::uint32_t(m_channels), 2);
        // With zero channels frameBytes is 0, and the count is written as 0 instead of dividing.
        Big(h + 34, frameBytes ? data / frameBytes : 0, 4);
        Big(h + 38, std::uint32_t(m_bitsPerSample), 2);
        Extended(h + 40, m_sampleRate);
        std::memcpy(h + 50, m_bitsPerSample == 8 ? "raw " : "twos", 4);
        h[54] = 1;
        h[55] = ' ';
        std::memcpy(h + 56, "SSND", 4);
        Big(h + 60, data + 8, 4);
        Big(h + 64, 0, 4);
        Big(h + 68, 0, 4);
        return;
    }
    std::memcpy(h + 0, "RIFF", 4);
    Little(h + 4, data + 36, 4);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    Little(h + 16, 16, 4);
    Little(h + 20, 1, 2);
    Little(h + 22, std::uint32_t(m_channels), 2);
    Little(h + 24, m_sampleRate, 4);
    Little(h + 28, std::uint32_t(m_channels) * m_sampleRate * std::uint32_t(m_bitsPerSample) / 8, 4);
    Little(h + 32, frameBytes, 2);
    Little(h + 34, std::uint32_t(m_bitsPerSample), 2);
    std::memcpy(h + 36, "data", 4);
    Little(h + 40, data, 4);
}
