#pragma once

// MMX_SoundWriter: a complete AIFF-C or WAV file image built in memory from
// raw interleaved samples (16-bit native or 8-bit unsigned).

#include <cstdint>
#include <vector>

class MMX_SoundWriter
{
public:
    static constexpr unsigned kAifcHeaderBytes = 72;
    static constexpr unsigned kWavHeaderBytes = 44;

    MMX_SoundWriter(bool aifc, unsigned long sampleRate, int bitsPerSample, int channels);

    // frames x bits / 8 x channels bytes; 16-bit samples are swapped for AIFF-C.
    void AddSamples(const unsigned char* samples, unsigned long frames);
    // The image, owned by the writer; null (size 0) before any sample.
    const unsigned char* GetData(unsigned long& size);
    // The header of the writer's kind for that many sample bytes.
    void BuildHeader(unsigned char* header, unsigned long dataBytes) const;
    unsigned HeaderBytes() const { return m_aifc ? kAifcHeaderBytes : kWavHeaderBytes; }

private:
    std::uint32_t m_sampleRate;
    std::int32_t m_bitsPerSample;
    std::int32_t m_channels;
    std::vector<unsigned char> m_buffer; // header, then the samples
    std::uint32_t m_dataBytes = 0;
    bool m_aifc;
};
