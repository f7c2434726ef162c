#include "Service/Swf/Model/FL_Sound.h"

#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Read.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

namespace {

constexpr std::uint32_t kRates[4] = {5500, 11025, 22050, 44100};

// Bit rates in kbit/s by MPEG version group and layer.
constexpr int kMpeg1Rates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};
constexpr int kMpeg2Rates[2][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

std::uint32_t Mp3SampleRate(unsigned version, unsigned index)
{
    static constexpr std::uint32_t mpeg1[3] = {44100, 48000, 32000};
    static constexpr std::uint32_t mpeg2[3] = {22050, 24000, 16000};
    static constexpr std::uint32_t mpeg25[3] = {11025, 12000, 8000};
    if (index > 2)
        return 0;
    return version == 3 ? mpeg1[index] : version == 2 ? mpeg2[index] : mpeg25[index];
}

bool ValidMp3Header(std::uint32_t h)
{
    return (h & 0xFFE00000u) == 0xFFE00000u && ((h >> 19) & 3) != 1 && ((h >> 17) & 3) != 0 &&
           ((h >> 12) & 15) != 15 && ((h >> 10) & 3) != 3 && (h & 3) != 2;
}

// The bytes of one MPEG audio frame and the samples it holds; 0 when the
// header cannot say (free bit rate).
unsigned Mp3FrameBytes(std::uint32_t h, std::uint32_t& samples)
{
    const unsigned version = (h >> 19) & 3;
    const unsigned layer = 4 - ((h >> 17) & 3); // 1, 2 or 3
    const unsigned rateIndex = (h >> 12) & 15;
    const std::uint32_t rate = Mp3SampleRate(version, (h >> 10) & 3);
    const unsigned padding = (h >> 9) & 1;
    const bool mpeg1 = version == 3;
    const int kbps = mpeg1 ? kMpeg1Rates[layer - 1][rateIndex] : kMpeg2Rates[layer == 1 ? 0 : 1][rateIndex];
    if (kbps == 0 || rate == 0)
        return 0;
    const std::uint32_t bitrate = std::uint32_t(kbps) * 1000u;
    if (layer == 1) {
        samples = 384;
        return (12u * bitrate / rate + padding) * 4u;
    }
    if (layer == 2 || mpeg1) {
        samples = 1152;
        return 144u * bitrate / rate + padding;
    }
    samples = 576;
    return 72u * bitrate / rate + padding;
}

void PutU32(flaDump& writer, std::uint32_t value)
{
    writer.DataU32(value);
}

} // namespace

flaSound::flaSound() = default;

flaSound::flaSound(UT_SharedPtr<SE_SoundData> source)
    : m_source(std::move(source))
    , m_supported(true)
{
}

flaSound::~flaSound() = default;

void flaSound::SetSamples(const void* data, unsigned size)
{
    m_samples.Assign(data, size);
}

unsigned flaSound::RateCode(std::uint32_t rate)
{
    if (rate < 8251)
        return 0;
    if (rate <= 16537)
        return 1;
    if (rate <= 33075)
        return 2;
    return 3;
}

void flaSound::ReadSoundFromFile(flaRead& reader)
{
    m_id = int(reader.GetWord());
    const unsigned format = reader.GetBits(4);
    if (format == 2)
        m_format = eMP3;
    else if (format == 1)
        m_format = eADPCM;
    else if (format == 0)
        m_format = eUncompressed;
    m_rate = kRates[reader.GetBits(2)];
    m_sampleSize = reader.GetBits(1) ? 16 : 8;
    m_channels = static_cast<unsigned short>(reader.GetBits(1) + 1);
    m_sampleCount = reader.GetDWord();
    if (m_format == eMP3) {
        if (m_streamed)
            m_samples.m_sampleCount = reader.GetWord();
        m_samples.m_seek = reader.GetWord();
    }
    // The samples are what the tag holds: a sample count that promises more
    // is not allocated for.
    m_samples.Read(reader, 0);
}

void flaSound::ReadSoundStreamFromFile(int, flaRead& reader)
{
    m_streamed = true;
    m_playback = static_cast<unsigned char>(reader.GetByte());
    const unsigned format = reader.GetBits(4);
    if (format == 2)
        m_format = eMP3;
    else if (format == 1)
        m_format = eADPCM;
    else if (format == 0)
        m_format = eUncompressed;
    m_rate = kRates[reader.GetBits(2)];
    m_sampleSize = reader.GetBits(1) ? 16 : 8;
    m_channels = static_cast<unsigned short>(reader.GetBits(1) + 1);
    m_sampleCount = reader.GetWord();
}

flaBuffer* flaSound::ReadSoundStreamBlockFromFile(flaRead& reader) const
{
    auto* block = new flaBuffer;
    switch (m_format) {
    case eMP3:
        if (m_streamed) {
            block->m_sampleCount = reader.GetWord();
            block->m_seek = reader.GetWord();
        }
        block->Read(reader, 0);
        break;
    case eADPCM:
    case eUncompressed:
        block->Read(reader, 0);
        break;
    }
    return block;
}

void flaSound::DumpSoundInFile(flaDump& writer)
{
    if (m_written)
        return;
    writer.m_currentCostCode = int(m_costCode);
    m_written = true;
    writer.DataU16(959);
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU32(0);
    writer.DataU16(static_cast<unsigned short>(m_id));
    writer.UB(std::uint32_t(m_format), 4);
    writer.UB(RateCode(m_rate), 2);
    writer.Bit(m_sampleSize != 8);
    writer.UB(m_channels > 1 ? 1u : 0u, 1);
    PutU32(writer, m_sampleCount);
    if (m_format == eMP3)
        DumpSoundMP3(writer, m_samples);
    else
        writer.ChunkDump(m_samples.GetData(), m_samples.GetLength());
    writer.FixLength32(at);
    writer.m_currentCostCode = 0;
}

void flaSound::DumpSoundMP3(flaDump& writer, const flaBuffer& buffer) const
{
    if (m_streamed) {
        writer.DataU16(static_cast<unsigned short>(buffer.m_sampleCount));
        writer.DataU16(static_cast<unsigned short>(buffer.m_seek));
    } else {
        writer.DataU16(0);
    }
    writer.ChunkDump(buffer.GetData(), buffer.GetLength());
}

std::uint32_t flaSound::ULong(const unsigned char* b, bool littleEndian)
{
    if (littleEndian)
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
}

bool flaSound::IsWAV(std::istream& in)
{
    char head[12] = {};
    in.read(head, 12);
    if (in.gcount() == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return true;
    in.clear();
    in.seekg(0);
    return false;
}

bool flaSound::IsAIFF(std::istream& in)
{
    char head[12] = {};
    in.read(head, 12);
    if (in.gcount() == 12 && std::memcmp(head, "FORM", 4) == 0 &&
        (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0)) {
        in.seekg(-4, std::ios::cur);
        return true;
    }
    in.clear();
    in.seekg(0);
    return false;
}

bool flaSound::IsMP3(std::istream& in)
{
    // A 0xFF and a byte with its top three bits set; the second byte of a
    // failed pair is not taken as a first one.
    for (;;) {
        const int c = in.get();
        if (c == EOF)
            return false;
        if (c != 0xFF)
            continue;
        const int d = in.get();
        if (d == EOF)
            return false;
        if ((d & 0xE0) == 0xE0)
            break;
    }
    in.seekg(-2, std::ios::cur);
    unsigned char h[4] = {};
    in.read(reinterpret_cast<char*>(h), 4);
    if (in.gcount() != 4)
        return false;
    const std::uint32_t header = ULong(h, false);
    if (!ValidMp3Header(header))
        return false;
    in.seekg(-4, std::ios::cur);
    return true;
}

bool flaSound::WAVRipInfo(std::istream&)
{
    return false;
}

bool flaSound::AIFFRipInfo(std::istream&)
{
    return false;
}

void flaSound::CountMP3Frames(const unsigned char* data, std::size_t size, std::uint32_t& frames,
                              std::uint32_t& samplesPerFrame)
{
    frames = 0;
    samplesPerFrame = 0;
    std::size_t at = 0;
    while (at + 4 <= size) {
        const std::uint32_t h = ULong(data + at, false);
        if (!ValidMp3Header(h))
            break;
        std::uint32_t samples = 0;
        const unsigned bytes = Mp3FrameBytes(h, samples);
        if (bytes < 4)
            break;
        if (frames == 0)
            samplesPerFrame = samples;
        ++frames;
        at += bytes;
    }
}

bool flaSound::MP3RipInfo(std::istream& in)
{
    const std::streampos start = in.tellg();
    unsigned char h[4] = {};
    in.read(reinterpret_cast<char*>(h), 4);
    in.seekg(start);
    const std::uint32_t header = ULong(h, false);
    m_format = eMP3;
    m_channels = ((header >> 6) & 3) == 3 ? 1 : 2;
    const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_samples.Assign(rest.data(), unsigned(rest.size()));
    // The sample count is that of the frames the data hold.
    std::uint32_t frames = 0;
    std::uint32_t perFrame = 0;
    CountMP3Frames(reinterpret_cast<const unsigned char*>(rest.data()), rest.size(), frames, perFrame);
    m_sampleCount = frames * perFrame;
    m_sampleSize = 16;
    const std::uint32_t r = Mp3SampleRate((header >> 19) & 3, (header >> 10) & 3);
    m_rate = 44100;
    if (r == 48000)
        m_supported = false;
    if (r >= 16538 && r <= 33075) {
        m_rate = 22050;
        if (r != 22050)
            m_supported = false;
    } else if (r >= 8251 && r <= 16537) {
        m_rate = 11025;
        if (r != 11025)
            m_supported = false;
    } else if (r <= 8250) {
        m_rate = 5500;
        if (r != 5500)
            m_supported = false;
    }
    return true;
}

bool flaSound::RipInfo()
{
    if (!m_source)
        return false;
    unsigned long size = 0;
    const unsigned char* bytes = m_source->GetSoundDataPtr(size);
    if (!bytes || size == 0)
        return false;
    m_source->LockData();
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
    bool result = false;
    if (IsWAV(in))
        result = WAVRipInfo(in);
    else if (IsAIFF(in))
        result = AIFFRipInfo(in);
    else if (IsMP3(in))
        result = MP3RipInfo(in);
    m_source->UnlockData();
    return result;
}

void flaSoundInfo::SetLoopCount(unsigned count)
{
    m_hasLoops = true;
    m_loops = static_cast<unsigned short>(count);
}

void flaSoundInfo::SetOutPoint(std::uint32_t samples)
{
    m_hasOut = true;
    m_out = samples;
}

void flaSoundInfo::SetInPoint(std::uint32_t samples)
{
    m_hasIn = true;
    m_in = samples;
}

void flaSoundInfo::SetEnvelope(const EnvelopePoint* first, const EnvelopePoint* last)
{
    const std::ptrdiff_t count = std::min<std::ptrdiff_t>(last - first, kMaxEnvelopePoints);
    m_hasEnvelope = true;
    m_pointCount = static_cast<unsigned char>(count < 0 ? 0 : count);
    for (int i = 0; i < m_pointCount; ++i)
        m_points[i] = first[i];
}

void flaSoundInfo::Read(flaRead& reader)
{
    m_soundId = int(reader.GetWord());
    const unsigned flags = reader.GetByte();
    m_sync = static_cast<unsigned char>(flags >> 4);
    m_hasEnvelope = flags & 0x08;
    m_hasLoops = flags & 0x04;
    m_hasOut = flags & 0x02;
    m_hasIn = flags & 0x01;
    if (m_hasIn)
        m_in = reader.GetDWord();
    if (m_hasOut)
        m_out = reader.GetDWord();
    if (m_hasLoops)
        m_loops = static_cast<unsigned short>(reader.GetWord());
    m_pointCount = 0;
    if (m_hasEnvelope) {
        const unsigned count = reader.GetByte();
        for (unsigned i = 0; i < count && !reader.Overrun(); ++i) {
            EnvelopePoint point;
            point.m_position = reader.GetDWord();
            point.m_left = static_cast<unsigned short>(reader.GetWord());
            point.m_right = static_cast<unsigned short>(reader.GetWord());
            // Points past the eighth are read to stay aligned, then dropped.
            if (i < unsigned(kMaxEnvelopePoints) && !reader.Overrun())
                m_points[m_pointCount++] = point;
        }
    }
}

void flaSoundInfo::DumpSoundStartInFile(flaDump& writer) const
{
    const unsigned points = m_hasEnvelope ? m_pointCount : 0;
    const std::uint32_t L = 3 + (m_hasIn ? 4 : 0) + (m_hasOut ? 4 : 0) + (m_hasLoops ? 2 : 0) +
                            (m_hasEnvelope ? 1 + 8 * points : 0);
    if (L > 62) {
        writer.DataU16(0x3FF);
        writer.DataU32(L);
    } else {
        writer.DataU16(static_cast<unsigned short>(0x3C0 + L));
    }
    writer.DataU16(static_cast<unsigned short>(m_soundId));
    writer.UB(m_sync, 4);
    writer.Bit(m_hasEnvelope);
    writer.Bit(m_hasLoops);
    writer.Bit(m_hasOut);
    writer.Bit(m_hasIn);
    if (m_hasIn)
        writer.DataU32(m_in);
    if (m_hasOut)
        writer.DataU32(m_out);
    if (m_hasLoops)
        writer.DataU16(m_loops);
    if (m_hasEnvelope) {
        writer.DataU8(static_cast<unsigned char>(points));
        for (unsigned i = 0; i < points; ++i) {
            writer.DataU32(m_points[i].m_position);
            writer.DataU16(m_points[i].m_left);
            writer.DataU16(m_points[i].m_right);
        }
    }
}

void flaStreamedSound::DumpHeader(flaDump& writer) const
{
    if (!m_samplesPerBlock)
        return;
    writer.DataU16(2884);
    writer.DataU8(0);
    writer.UB(1, 4);
    writer.UB(2, 2);
    writer.Bit(true);
    writer.Bit(true);
    writer.DataU16(m_samplesPerBlock);
}

void flaStreamedSound::DumpBlock(flaDump& writer, const flaBuffer& block) const
{
    if (block.IsEmpty())
        return;
    writer.DataU16(1279);
    writer.DataU32(block.GetLength());
    writer.ChunkDump(block.GetData(), block.GetLength());
}
