/*
 * Turns a sound's bytes or its raw scratch file into frames that callers pull buffer by buffer.
 * The factory function tries the sources in order of preference and falls back when a constructor
 * throws. Each iterator starts in its source's format; Begin then sets the wanted one, except for
 * the scratch reader, and should precede Seek, since it rewinds to position 0. Positions and
 * counts are in output frames, not source frames, and each fill advances m_position by what it
 * delivered, returning false once it delivers nothing.
 */
#include "Service/Sound/Engine/MMX_SoundDataIterator.h"

#include "Service/Media/MMX_Util.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {
// Source frames read per refill of the conversion window; it must stay above 1, because
// interpolation needs a frame and its successor together.
constexpr std::int64_t kWindowFrames = 4096;

} // namespace

// The name is read from m_sound, not from the parameter, which has already been moved from; this
// relies on m_sound being declared before m_name.
MMX_SoundDataIterator::MMX_SoundDataIterator(UT_SharedPtr<SE_SoundData> sound)
    : m_sound(std::move(sound))
    , m_name(m_sound ? m_sound->GetName() : UT_String())
{}

// Returns null for a null sound or an unsupported extension, but throws when the last decoder
// tried fails, so callers have to handle both.
SE_SoundDataIteratorInterface* MMX_SoundDataIterator::CreateSoundIterator(UT_SharedPtr<SE_SoundData> sound, bool)
{
    if (!sound || !MMX_Util::IsFormatSupported(sound->GetExtension()))
        return nullptr;
    const PL_FileSpec& scratch = sound->GetScratchFile();
    if (scratch.IsValid() && scratch.IsFile()) {
        try {
            // The pointer is copied here and for libsndfile, not moved, because a failed
            // constructor must leave it usable for the next attempt.
            return new MMX_ScratchSoundDataIterator(sound);
        } catch (const MMX_SoundError&) {
            // The file bytes are decoded instead.
        }
    }
    if (PLA_IsSoundExtension(sound->GetExtension().utf8())) {
        try {
            return new MMX_SndFileSoundDataIterator(sound);
        } catch (const MMX_SoundError& e) {
            // Bytes libsndfile cannot read may still be FFmpeg's.
            if (e.Code() == MMX_SoundError::kFileNotFound)
                throw;
        }
    }
    return new MMX_QTSoundDataIterator(std::move(sound));
}

// ---- scratch file -------------------------------------------------------

MMX_ScratchSoundDataIterator::MMX_ScratchSoundDataIterator(UT_SharedPtr<SE_SoundData> sound)
    : MMX_SoundDataIterator(std::move(sound))
{
    const std::string path = m_sound->GetScratchFile().GetUTF8Path();
    m_file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!m_file)
        throw MMX_SoundError(MMX_SoundError::kNoSoundTrack, "no scratch file");
    std::fseek(m_file, 0, SEEK_END);
    const long length = std::ftell(m_file);
    std::rewind(m_file);
    // A frame is 4 bytes: two channels of 16 bits. A 10-byte file counts as 2 frames, and the odd
    // tail is left out.
    m_frames = length > 0 ? static_cast<unsigned long>(length) / 4 : 0;
    m_sampleRate = 22050;
    m_bitsPerSample = 16;
    m_channels = 2;
}

MMX_ScratchSoundDataIterator::~MMX_ScratchSoundDataIterator()
{
    std::fclose(m_file);
}

void MMX_ScratchSoundDataIterator::Begin(unsigned long, int, int)
{
    std::rewind(m_file);
    m_position = 0;
}

void MMX_ScratchSoundDataIterator::Seek(unsigned long position)
{
    // A position at or past the end is held at the end, so the next fill reads 0 frames and
    // returns false.
    if (position < m_frames)
        std::fseek(m_file, static_cast<long>(position) * 4, SEEK_SET);
    else
        std::fseek(m_file, 0, SEEK_END);
    m_position = static_cast<std::uint32_t>(std::min(position, m_frames));
}

bool MMX_ScratchSoundDataIterator::FillNextBuffer(void* buffer, unsigned long& frames)
{
    // With an item size of 4, fread counts whole frames, which is what the caller expects back in
    // frames.
    frames = static_cast<unsigned long>(std::fread(buffer, 4, frames, m_file));
    m_position += static_cast<std::uint32_t>(frames);
    return frames > 0;
}

// ---- libsndfile ---------------------------------------------------------

MMX_SndFileSoundDataIterator::MMX_SndFileSoundDataIterator(UT_SharedPtr<SE_SoundData> sound)
    : MMX_SoundDataIterator(std::move(sound))
{
    unsigned long size = 0;
    const unsigned char* bytes = m_sound->GetSoundDataPtr(size);
    if (!bytes || size == 0)
        throw MMX_SoundError(MMX_SoundError::kFileNotFound, "file not found");
    if (!m_reader.Open(bytes, size))
        throw MMX_SoundError(MMX_SoundError::kNoSoundTrack, "no sound track");
    m_sampleRate = static_cast<std::uint32_t>(m_reader.Info().sampleRate);
    m_bitsPerSample = m_reader.Info().bitsPerSample == 8 ? 8 : 16;
    m_channels = m_reader.Info().channels;
}

MMX_SndFileSoundDataIterator::~MMX_SndFileSoundDataIterator()
{
    // Pairs with GetSoundDataPtr in the constructor: the data stays locked for as long as this
    // iterator and its reader are in use.
    m_sound->UnlockData();
}

void MMX_SndFileSoundDataIterator::Begin(unsigned long sampleRate, int bitsPerSample, int channels)
{
    m_sampleRate = static_cast<std::uint32_t>(sampleRate);
    m_bitsPerSample = bitsPerSample == 8 ? 8 : 16;
    m_channels = std::max(1, channels);
    m_position = 0;
    // Dropping the window and the known reader place makes the next fill seek afresh, whichever
    // path it takes.
    m_windowFrames = 0;
    m_readAt = -1;
}

unsigned long MMX_SndFileSoundDataIterator::GetSampleCount() const
{
    const PLA_SoundInfo& info = m_reader.Info();
    if (info.sampleRate <= 0)
        return 0;
    // Scales the length to the output rate: 44,100 source frames at 44,100 Hz count as 22,050 when
    // 22,050 Hz is asked for.
    return static_cast<unsigned long>(float(info.frames) * (float(m_sampleRate) / float(info.sampleRate)));
}

void MMX_SndFileSoundDataIterator::Seek(unsigned long position)
{
    // Only the number changes here; the next fill compares it with m_readAt or the window and
    // moves the reader if needed.
    m_position = static_cast<std::uint32_t>(position);
}

bool MMX_SndFileSoundDataIterator::Window(std::int64_t frame)
{
    const PLA_SoundInfo& info = m_reader.Info();
    // Interpolation also needs the following frame, except at the sound's last frame, which stands
    // in for its own successor. With frames 0 to 4095 of a longer sound loaded, asking for 4095
    // needs 4096 too, so the window is reloaded from 4095.
    const std::int64_t last = std::min(frame + 1, info.frames - 1);
    if (m_windowFrames > 0 && frame >= m_windowStart && last < m_windowStart + m_windowFrames)
        return true;
    const std::int64_t channels = info.channels;
    m_window.resize(static_cast<std::size_t>(kWindowFrames * channels));
    m_windowStart = frame;
    // Emptied before the seek, so a failed seek cannot leave old samples passing for the new
    // range.
    m_windowFrames = 0;
    m_readAt = -1;
    if (!m_reader.Seek(frame))
        return false;
    m_windowFrames = m_reader.Read(m_window.data(), kWindowFrames);
    return m_windowFrames > 0;
}

bool MMX_SndFileSoundDataIterator::FillNextBuffer(void* buffer, unsigned long& frames)
{
    const PLA_SoundInfo& info = m_reader.Info();
    const unsigned long count = GetSampleCount();
    // The position is tested first because the subtraction is unsigned and would wrap for a
    // position past the end.
    const unsigned long wanted = m_position < count ? std::min(frames, count - m_position) : 0;
    const int inChannels = info.channels;
    if (info.sampleRate == std::int64_t(m_sampleRate) && inChannels == m_channels && m_bitsPerSample == 16) {
        // The source's own format: libsndfile's frames as they are.
        if (m_readAt != std::int64_t(m_position) && !m_reader.Seek(m_position))
            return (frames = 0), false;
        const std::int64_t got = wanted ? m_reader.Read(static_cast<std::int16_t*>(buffer), std::int64_t(wanted)) : 0;
        m_readAt = std::int64_t(m_position) + got;
        frames = static_cast<unsigned long>(got);
        m_position += static_cast<std::uint32_t>(got);
        return got > 0;
    }
    m_readAt = -1;
    // Source frames per output frame. From 11,025 Hz to 22,050 Hz the step is 0.5, so output frame
    // 3 falls at 1.5, halfway between source frames 1 and 2.
    const double step = double(info.sampleRate) / double(m_sampleRate);
    auto* out16 = static_cast<std::int16_t*>(buffer);
    auto* out8 = static_cast<std::uint8_t*>(buffer);
    unsigned long done = 0;
    double in[2];
    for (; done < wanted; ++done) {
        // Computed from the absolute position rather than by adding steps, so rounding does not
        // build up and successive buffers join exactly.
        const double t = double(m_position + done) * step;
        const auto i = static_cast<std::int64_t>(t);
        if (i >= info.frames || !Window(i))
            break;
        const double f = t - double(i);
        const std::int64_t a = i - m_windowStart;
        // Indexes within the window; the clamp makes the sound's last frame interpolate with
        // itself.
        const std::int64_t b = std::min(a + 1, m_windowFrames - 1);
        // Only the first two source channels are used; any others are ignored.
        for (int c = 0; c < std::min(inChannels, 2); ++c) {
            const double s0 = m_window[std::size_t(a * inChannels + c)];
            const double s1 = m_window[std::size_t(b * inChannels + c)];
            in[c] = f == 0.0 ? s0 : s0 + (s1 - s0) * f;
        }
        if (inChannels == 1)
            in[1] = in[0];
        for (int c = 0; c < m_channels; ++c) {
            // Mono output of a source with more channels averages the first two, so 100 and 200
            // give 150. Otherwise channels map one to one, and output channels past the second
            // repeat the second.
            const double v = m_channels == 1 && inChannels > 1 ? (in[0] + in[1]) / 2.0 : in[std::min(c, 1)];
            const long s = std::clamp(std::lround(v), -32768L, 32767L);
            const std::size_t k = std::size_t(done) * std::size_t(m_channels) + std::size_t(c);
            // 8-bit samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and
            // 32767 becomes 255.
            if (m_bitsPerSample == 8)
                out8[k] = static_cast<std::uint8_t>((s >> 8) + 128);
            else
                out16[k] = static_cast<std::int16_t>(s);
        }
    }
    frames = done;
    m_position += static_cast<std::uint32_t>(done);
    return done > 0;
}

// ---- FFmpeg -------------------------------------------------------------

MMX_QTSoundDataIterator::MMX_QTSoundDataIterator(UT_SharedPtr<SE_SoundData> sound)
    : MMX_SoundDataIterator(std::move(sound))
{
    unsigned long size = 0;
    const unsigned char* bytes = m_sound->GetSoundDataPtr(size);
    if (!bytes || size == 0) {
        m_sound->UnlockData();
        throw MMX_SoundError(MMX_SoundError::kFileNotFound, "file not found");
    }
    const bool opened = m_decoder.Open(bytes, size);
    // Everything is decoded: the bytes are not needed any more.
    m_sound->UnlockData();
    if (!opened)
        throw MMX_SoundError(MMX_SoundError::kNoSoundTrack, "no sound track");
    m_sampleRate = static_cast<std::uint32_t>(m_decoder.Source().sampleRate);
    m_bitsPerSample = 16;
    m_channels = m_decoder.Source().channels;
}

MMX_QTSoundDataIterator::~MMX_QTSoundDataIterator() = default;

void MMX_QTSoundDataIterator::Begin(unsigned long sampleRate, int bitsPerSample, int channels)
{
    m_sampleRate = static_cast<std::uint32_t>(sampleRate);
    m_bitsPerSample = bitsPerSample == 8 ? 8 : 16;
    // Output is mono or stereo only: a request for 0 channels gives 1, and one for 6 gives 2.
    m_channels = std::clamp(channels, 1, 2);
    m_position = 0;
    if (!m_decoder.SetOutput(int(sampleRate), m_channels))
        throw MMX_SoundError(MMX_SoundError::kNoSoundTrack, "no conversion");
}

unsigned long MMX_QTSoundDataIterator::GetSampleCount() const
{
    const PLMV_SoundFormat& source = m_decoder.Source();
    if (source.sampleRate <= 0)
        return 0;
    return static_cast<unsigned long>(float(source.frames) * (float(m_sampleRate) / float(source.sampleRate)));
}

void MMX_QTSoundDataIterator::Seek(unsigned long position)
{
    m_position = static_cast<std::uint32_t>(position);
    m_decoder.Seek(std::int64_t(position));
}

bool MMX_QTSoundDataIterator::FillNextBuffer(void* buffer, unsigned long& frames)
{
    // When the decoder has no output frames, the conversion is set up here from the current
    // format; failure ends the fill with 0 frames.
    if (m_decoder.OutputFrames() == 0 && !m_decoder.SetOutput(int(m_sampleRate), m_channels))
        return (frames = 0), false;
    std::int64_t got = 0;
    if (m_bitsPerSample == 16) {
        got = m_decoder.Read(static_cast<std::int16_t*>(buffer), std::int64_t(frames));
    } else {
        // The decoder delivers 16-bit samples, so 8-bit output goes through a scratch buffer and
        // is narrowed as in the libsndfile iterator.
        m_scratch.resize(std::size_t(frames) * std::size_t(m_channels));
        got = m_decoder.Read(m_scratch.data(), std::int64_t(frames));
        auto* out = static_cast<std::uint8_t*>(buffer);
        for (std::size_t i = 0; i < std::size_t(got) * std::size_t(m_channels); ++i)
            out[i] = static_cast<std::uint8_t>((m_scratch[i] >> 8) + 128);
    }
    frames = static_cast<unsigned long>(got);
    m_position += static_cast<std::uint32_t>(got);
    return got > 0;
}
