#pragma once

// The sounds of a SWF movie: event sounds (DefineSound, started by
// StartSound records), the movie's streamed sound (SoundStreamHead and
// SoundStreamBlock) and the SOUNDINFO record with its envelope.

#include "Service/Sound/SE_SoundData.h"
#include "Service/Swf/Model/FL_Bitmap.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <cstdint>
#include <istream>

class flaDump;
class flaRead;

class flaSound
{
public:
    enum CompressFormat_e
    {
        eUncompressed = 0,
        eADPCM = 1,
        eMP3 = 2,
    };

    flaSound();
    explicit flaSound(UT_SharedPtr<SE_SoundData> source);
    ~flaSound();
    flaSound(const flaSound&) = delete;
    flaSound& operator=(const flaSound&) = delete;

    CompressFormat_e GetCompressFormat() const { return m_format; }
    void SetCompressFormat(CompressFormat_e format) { m_format = format; }
    unsigned short GetChannels() const { return m_channels; }
    void SetChannels(unsigned short channels) { m_channels = channels; }
    std::uint32_t GetSampleRate() const { return m_rate; }
    void SetSampleRate(std::uint32_t rate) { m_rate = rate; }
    unsigned short GetSampleSize() const { return m_sampleSize; }
    void SetSampleSize(unsigned short size) { m_sampleSize = size; }
    std::uint32_t GetSampleCount() const { return m_sampleCount; }
    void SetSampleCount(std::uint32_t count) { m_sampleCount = count; }
    void SetCostCode(unsigned code) { m_costCode = code; }
    const unsigned char* GetSamplePtr() const { return m_samples.GetData(); }
    unsigned GetSize() const { return m_samples.GetLength(); }
    const flaBuffer& GetSamples() const { return m_samples; }
    bool IsSupported() const { return m_supported; }
    bool IsStreamed() const { return m_streamed; }
    unsigned char GetStreamPlaybackByte() const { return m_playback; }
    void SetSamples(const void* data, unsigned size);
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }

    // The SWF rate code of a sample rate: 0 below 8251 Hz, 1 to 16537, 2 to
    // 33075, 3 above.
    static unsigned RateCode(std::uint32_t rate);

    // DefineSound body (after the tag header).
    void ReadSoundFromFile(flaRead& reader);
    // SoundStreamHead (version 0) or SoundStreamHead2 (1) body.
    void ReadSoundStreamFromFile(int version, flaRead& reader);
    // A SoundStreamBlock body; owned by the caller.
    flaBuffer* ReadSoundStreamBlockFromFile(flaRead& reader) const;

    // The DefineSound tag, once.
    void DumpSoundInFile(flaDump& writer);
    void DumpSoundMP3(flaDump& writer, const flaBuffer& buffer) const;

    // Inspects the source sound to pass MP3 data through unchanged.
    bool RipInfo();
    static bool IsWAV(std::istream& in);
    static bool IsAIFF(std::istream& in);
    static bool IsMP3(std::istream& in);
    bool WAVRipInfo(std::istream& in);
    bool AIFFRipInfo(std::istream& in);
    bool MP3RipInfo(std::istream& in);
    static std::uint32_t ULong(const unsigned char* bytes, bool littleEndian);
    // MPEG audio frames from the first header on: their count and the
    // samples each holds (0, 0 when the first header is not one).
    static void CountMP3Frames(const unsigned char* data, std::size_t size, std::uint32_t& frames,
                               std::uint32_t& samplesPerFrame);

private:
    unsigned m_costCode = 0;
    UT_SharedPtr<SE_SoundData> m_source;
    bool m_supported = false;
    bool m_written = false;
    CompressFormat_e m_format = eUncompressed;
    unsigned short m_channels = 0;
    std::uint32_t m_rate = 5500;
    unsigned short m_sampleSize = 0;
    std::uint32_t m_sampleCount = 0;
    flaBuffer m_samples;
    int m_id = -1;
    bool m_streamed = false;
    unsigned char m_playback = 0;
};

class flaSoundInfo
{
public:
    static constexpr int kMaxEnvelopePoints = 8;
    struct EnvelopePoint
    {
        std::uint32_t m_position = 0; // samples at 44 kHz
        unsigned short m_left = 0;
        unsigned short m_right = 0;
    };

    explicit flaSoundInfo(int soundId = -1) : m_soundId(soundId) {}

    int GetSoundId() const { return m_soundId; }
    void SetSoundId(int id) { m_soundId = id; }
    unsigned char GetSyncBits() const { return m_sync; }
    void SetSyncBits(unsigned char bits) { m_sync = bits & 0x0F; }
    bool IsStop() const { return (m_sync & 0x2) != 0; }
    int GetEnvelopePointCount() const { return m_hasEnvelope ? m_pointCount : 0; }
    const EnvelopePoint& GetEnvelopePoint(int index) const { return m_points[index]; }
    bool HasLoops() const { return m_hasLoops; }
    unsigned short GetLoopCount() const { return m_loops; }
    void SetLoopCount(unsigned count);
    bool HasOutPoint() const { return m_hasOut; }
    std::uint32_t GetOutPoint() const { return m_out; }
    void SetOutPoint(std::uint32_t samples);
    bool HasInPoint() const { return m_hasIn; }
    std::uint32_t GetInPoint() const { return m_in; }
    void SetInPoint(std::uint32_t samples);
    // At most eight points are kept.
    void SetEnvelope(const EnvelopePoint* first, const EnvelopePoint* last);

    // The sound id and SOUNDINFO; points past the eighth are read and dropped.
    void Read(flaRead& reader);
    // The StartSound tag.
    void DumpSoundStartInFile(flaDump& writer) const;

private:
    int m_soundId;
    unsigned char m_sync = 0;
    bool m_hasEnvelope = false;
    unsigned char m_pointCount = 0;
    EnvelopePoint m_points[kMaxEnvelopePoints];
    bool m_hasLoops = false;
    unsigned short m_loops = 0;
    bool m_hasOut = false;
    std::uint32_t m_out = 0;
    bool m_hasIn = false;
    std::uint32_t m_in = 0;
};

// The export's streamed sound, announced as 22050 Hz 16-bit stereo ADPCM.
class flaStreamedSound
{
public:
    void Activate(unsigned short samplesPerBlock) { m_samplesPerBlock = samplesPerBlock; }
    bool IsActive() const { return m_samplesPerBlock != 0; }
    unsigned short GetSamplesPerBlock() const { return m_samplesPerBlock; }
    void DumpHeader(flaDump& writer) const;
    void DumpBlock(flaDump& writer, const flaBuffer& block) const;

private:
    unsigned short m_samplesPerBlock = 0;
};
