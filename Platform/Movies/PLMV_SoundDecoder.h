#pragma once

// PLMV_SoundDecoder: the sound of any file FFmpeg reads (MP3, AAC, the
// sound track of movies), decoded from bytes in memory through a reading
// callback, never from a path. The whole track is decoded once at Open into
// 16-bit frames; SetOutput converts them with libswresample to the asked
// rate and channel count, so seeks are exact to the frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PLMV_SoundFormat
{
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    // Of the source's samples; 16 for compressed ones.
    int bitsPerSample = 16;
};

class PLMV_SoundDecoder
{
public:
    // A longer track is refused.
    static constexpr int kMaxSeconds = 20 * 60;

    // False when the bytes hold no sound FFmpeg decodes.
    bool Open(const unsigned char* bytes, std::size_t size);
    const PLMV_SoundFormat& Source() const { return m_source; }

    // The frames from now on are at this rate and channel count (1 or 2),
    // from frame 0; false when the conversion cannot be made.
    bool SetOutput(int sampleRate, int channels);
    std::int64_t OutputFrames() const { return m_outChannels ? std::int64_t(m_output.size()) / m_outChannels : 0; }
    void Seek(std::int64_t frame);
    // Interleaved output frames; the count read, 0 at the end.
    std::int64_t Read(std::int16_t* out, std::int64_t frames);

private:
    PLMV_SoundFormat m_source;
    std::vector<std::int16_t> m_decoded;
    std::vector<std::int16_t> m_output;
    int m_outRate = 0;
    int m_outChannels = 0;
    std::int64_t m_at = 0;
};

namespace PLMV_Sound {
// Whether FFmpeg's libraries are recent enough to decode sounds.
bool Available();
// Lower-case extensions (no dot) that FFmpeg's readers of sounds and
// movies declare.
bool IsReadableExtension(const std::string& extension);
// The MIME type a reader declares for the extension; false when none.
bool MimeTypeOf(const std::string& extension, std::string& mime);
} // namespace PLMV_Sound
