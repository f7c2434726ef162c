#pragma once

// Sound files over libsndfile: what a sound holds (rate, channels, length)
// and its samples, read from a file or from bytes in memory, and 16-bit WAV
// writing. No audio device is involved.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PLA_SoundInfo
{
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    int bitsPerSample = 0;

    // Seconds; 0 without a rate.
    double Duration() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
};

// Any format libsndfile reads. False when the bytes are not a sound; the
// samples (interleaved, in [-1, 1]) are read only when asked for.
bool PLA_ReadSound(const unsigned char* bytes, std::size_t size, PLA_SoundInfo& info,
                   std::vector<float>* samples = nullptr);
bool PLA_ReadSoundFile(const std::string& utf8Path, PLA_SoundInfo& info, std::vector<float>* samples = nullptr);

// A sound in memory read frame by frame as 16-bit samples. The bytes must
// outlive the reader.
class PLA_SoundReader
{
public:
    PLA_SoundReader();
    ~PLA_SoundReader();
    PLA_SoundReader(const PLA_SoundReader&) = delete;
    PLA_SoundReader& operator=(const PLA_SoundReader&) = delete;

    // False when the bytes are not a sound libsndfile reads.
    bool Open(const unsigned char* bytes, std::size_t size);
    const PLA_SoundInfo& Info() const { return m_info; }
    bool Seek(std::int64_t frame);
    // Interleaved frames into out; the count read, 0 at the end or on error.
    std::int64_t Read(std::int16_t* out, std::int64_t frames);

private:
    struct State;
    State* m_state;
    PLA_SoundInfo m_info;
};

// Whether libsndfile names a format of its own with this extension (no
// dot; letter case ignored).
bool PLA_IsSoundExtension(const std::string& extension);

// The formats libsndfile reads, as (name, extension) pairs in its order.
std::vector<std::pair<std::string, std::string>> PLA_SoundFormats();

// A 16-bit PCM WAV of interleaved samples; empty on failure.
std::vector<unsigned char> PLA_EncodeWav(int sampleRate, int channels, const std::vector<float>& samples);
bool PLA_WriteWav(const std::string& utf8Path, int sampleRate, int channels, const std::vector<float>& samples);
