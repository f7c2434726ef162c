#pragma once

// The decoding iterators over one sound's data: MMX_SoundDataIterator makes
// the right one for a sound; MMX_ScratchSoundDataIterator reads a raw
// scratch file (22,050 Hz, 16 bits, stereo); MMX_SndFileSoundDataIterator
// decodes the sound file's bytes through libsndfile and converts them to the
// asked rate, sample size and channel count; MMX_QTSoundDataIterator decodes
// what libsndfile cannot read (MP3, AAC, the sound of movies) through the
// movie layer's FFmpeg decoder.

#include "Platform/Audio/PLA_SoundFile.h"
#include "Platform/Movies/PLMV_SoundDecoder.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/Sound/SE_SoundDataIterator.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

// A decoder's failure with its code (a missing file, no sound track).
class MMX_SoundError : public std::runtime_error
{
public:
    MMX_SoundError(int code, const char* what)
        : std::runtime_error(what)
        , m_code(code)
    {}
    int Code() const { return m_code; }

    static constexpr int kFileNotFound = -43;
    static constexpr int kNoSoundTrack = 1852402800;

private:
    int m_code;
};

class MMX_SoundDataIterator : public SE_SoundDataIteratorInterface
{
public:
    // A new decoding iterator owned by the caller, or none for a name whose
    // extension no decoder reads. A valid scratch file is preferred. Raises
    // MMX_SoundError when the sound's bytes cannot be decoded.
    static SE_SoundDataIteratorInterface* CreateSoundIterator(UT_SharedPtr<SE_SoundData> sound, bool unused = false);

protected:
    explicit MMX_SoundDataIterator(UT_SharedPtr<SE_SoundData> sound);
    UT_SharedPtr<SE_SoundData> m_sound;
    UT_String m_name;
};

class MMX_ScratchSoundDataIterator : public MMX_SoundDataIterator
{
public:
    explicit MMX_ScratchSoundDataIterator(UT_SharedPtr<SE_SoundData> sound);
    ~MMX_ScratchSoundDataIterator() override;

    // The format stays the file's.
    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override;
    void End() override {}
    void Seek(unsigned long position) override;
    bool FillNextBuffer(void* buffer, unsigned long& frames) override;
    unsigned long GetSampleCount() const override { return m_frames; }

private:
    std::FILE* m_file = nullptr;
    unsigned long m_frames = 0;
};

class MMX_SndFileSoundDataIterator : public MMX_SoundDataIterator
{
public:
    explicit MMX_SndFileSoundDataIterator(UT_SharedPtr<SE_SoundData> sound);
    ~MMX_SndFileSoundDataIterator() override;

    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override;
    void End() override {}
    void Seek(unsigned long position) override;
    bool FillNextBuffer(void* buffer, unsigned long& frames) override;
    unsigned long GetSampleCount() const override;

    const PLA_SoundInfo& SourceInfo() const { return m_reader.Info(); }

private:
    // The source frames from `frame` on, at least two when the sound has them.
    bool Window(std::int64_t frame);

    PLA_SoundReader m_reader;
    std::vector<std::int16_t> m_window;
    std::int64_t m_windowStart = 0;
    std::int64_t m_windowFrames = 0;
    // The source frame the reader stands at, -1 when unknown.
    std::int64_t m_readAt = -1;
};

class MMX_QTSoundDataIterator : public MMX_SoundDataIterator
{
public:
    // Raises MMX_SoundError when the bytes hold no sound FFmpeg decodes.
    explicit MMX_QTSoundDataIterator(UT_SharedPtr<SE_SoundData> sound);
    ~MMX_QTSoundDataIterator() override;

    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override;
    void End() override {}
    void Seek(unsigned long position) override;
    bool FillNextBuffer(void* buffer, unsigned long& frames) override;
    unsigned long GetSampleCount() const override;

    const PLMV_SoundFormat& SourceInfo() const { return m_decoder.Source(); }

private:
    PLMV_SoundDecoder m_decoder;
    std::vector<std::int16_t> m_scratch;
};
