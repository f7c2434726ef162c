/*
 * Measures and samples a clip's sound on demand, keeps the results on the shared sound data and
 * hands out stretches of the waveform for drawing. The memory factory turns away a sound it cannot
 * measure, then builds a buffer that normalises its description and stays in the static registry
 * until it is destroyed. Buffers on one sound share its bytes, format and waveform, so work done
 * through one serves the others. A waveform comes from the sound's cache file where one can be
 * read, and is otherwise sampled from the decoded bytes.
 */
#include "Service/Sound/SE_SoundBuffer.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {
// Until the decoding iterators take over, the memory buffers measure and
// sample through libsndfile.
bool Measure(SE_SoundData& sound)
{
    SE_SoundData::SoundFormat format;
    // A known format ends the work here, so the sound is not decoded again just to measure it.
    if (sound.GetSoundFormat(format))
        return true;
    unsigned long size = 0;
    const unsigned char* bytes = sound.GetSoundDataPtr(size);
    PLA_SoundInfo info;
    const bool read = bytes && PLA_ReadSound(bytes, size, info) && info.sampleRate > 0 && info.channels > 0;
    // Runs on failure too, because GetSoundDataPtr has already locked the data by the time the
    // read is judged.
    sound.UnlockData();
    if (!read)
        return false;
    format.sampleRate = static_cast<std::uint32_t>(info.sampleRate);
    format.bitsPerSample = static_cast<std::int16_t>(info.bitsPerSample);
    format.channels = static_cast<std::int16_t>(info.channels);
    format.frameCount = static_cast<std::uint32_t>(info.frames);
    // The rate is above zero by now, so the division is defined: 66150 frames at 44100 a second
    // give 1.5 seconds.
    format.duration = static_cast<float>(double(info.frames) / info.sampleRate);
    sound.SetSoundFormat(format);
    return true;
}

// The high bytes of the left and right samples of the sound converted to
// 1500 frames a second, 16 bits (a mono sound on both channels).
// Points go out in blocks of 32,768 so that a progress can cancel between them.
constexpr std::size_t kWaveBlock = 32768;

std::unique_ptr<SE_SoundData::WaveForm> Sample1500(SE_SoundData& sound, UT_Progress* progress)
{
    unsigned long size = 0;
    const unsigned char* bytes = sound.GetSoundDataPtr(size);
    PLA_SoundInfo info;
    std::vector<float> samples;
    const bool read = bytes && PLA_ReadSound(bytes, size, info, &samples) && info.sampleRate > 0 && info.channels > 0;
    sound.UnlockData();
    if (!read)
        return nullptr;
    const std::size_t channels = static_cast<std::size_t>(info.channels);
    const std::size_t frames = samples.size() / channels;
    // Source frames per point, kept fractional so that the points do not drift: 44100 / 1500 =
    // 29.4, which makes neighbouring points average 29 or 30 frames.
    const double step = double(info.sampleRate) / SE_SoundData::kWavePairsPerSecond;
    const auto points = static_cast<std::size_t>(float(frames) * (float(SE_SoundData::kWavePairsPerSecond) /
                                                                 float(info.sampleRate)));
    const auto high = [](double v) {
        // Full scale is lopsided in 16 bits: 1.0 becomes 32768, is clamped to 32767 and yields
        // 127, while -1.0 yields -128. A value of 0.5 becomes 16384 (0x4000) and yields 64.
        const long s = std::clamp(std::lround(v * 32768.0), -32768L, 32767L);
        return static_cast<char>(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)) >> 8);
    };
    if (progress) {
        progress->SetMsg(UT_LoadString(UT_String("Waveform sampling")));
        progress->SetRange(0, static_cast<unsigned>(points >> 15), 1);
        progress->SetPos(0);
    }
    auto wave = std::make_unique<SE_SoundData::WaveForm>();
    wave->reserve(points);
    for (std::size_t p = 0; p < points; ++p) {
        // The first block has no step before it; cancelling is noticed at points 32768, 65536 and
        // so on, and the partly built waveform is dropped.
        if (p > 0 && p % kWaveBlock == 0 && progress) {
            progress->NextStep();
            if (progress->Cancelled())
                return nullptr;
        }
        // With a step of 29.4, point 0 covers frames 0 to 28 and point 1 frames 29 to 57. Below
        // 1500 frames a second the step is under 1, and from + 1 still gives each point a frame to
        // average, so frames repeat.
        const auto from = static_cast<std::size_t>(double(p) * step);
        const std::size_t to = std::min(frames, std::max(from + 1, static_cast<std::size_t>(double(p + 1) * step)));
        double left = 0.0, right = 0.0;
        for (std::size_t f = from; f < to; ++f) {
            left += samples[f * channels];
            // Channels past the second are ignored; a mono sound reads its one channel again.
            right += samples[f * channels + (channels > 1 ? 1 : 0)];
        }
        const double n = double(to - from);
        wave->emplace_back(high(left / n), high(right / n));
    }
    if (progress) {
        progress->NextStep();
        // A cancel during the last block still discards the finished waveform, so the caller sees
        // one outcome for every cancel.
        if (progress->Cancelled())
            return nullptr;
    }
    return wave;
}

bool AtFullScale(char v)
{
    return v == 127 || v == -128;
}

class MemorySoundBuffer final : public SE_SoundBufferIntrf
{
public:
    MemorySoundBuffer(UT_SharedPtr<SE_SoundData> sound, const SE_SoundBufferDesc& desc)
        : m_sound(std::move(sound))
    {
        // The description is normalised before the buffer can be found through the registry.
        SetProperties(desc);
        SE_SoundBufferFactoryAbstract::Register(this);
    }
    ~MemorySoundBuffer() override { SE_SoundBufferFactoryAbstract::Unregister(this); }
    // A copy would be a live buffer that the registry does not know.
    MemorySoundBuffer(const MemorySoundBuffer&) = delete;
    MemorySoundBuffer& operator=(const MemorySoundBuffer&) = delete;

    UT_SharedPtr<SE_SoundData> GetSoundData() const override { return m_sound; }
    UT_String GetSoundName() const override { return m_sound->GetName(); }
    int GetSoundFormat(SE_SoundData::SoundFormat& format) const override { return m_sound->GetSoundFormat(format); }
    bool ComputeWaveForm(UT_Progress* progress) override
    {
        // The cache is tried first, but the format is needed even when it hits: IsDisplayable asks
        // for both.
        const bool cached = m_sound->LoadWFFData() != nullptr;
        if (!Measure(*m_sound))
            return false;
        if (cached)
            return true;
        // A failed or cancelled sampling stores null here, which the next line reports as false.
        m_sound->SetWFFData(Sample1500(*m_sound, progress));
        return m_sound->GetWaveForm() != nullptr;
    }
    bool ComputeFormat() override { return Measure(*m_sound); }
    bool IsDisplayable() const override
    {
        SE_SoundData::SoundFormat format;
        return m_sound && m_sound->GetWaveForm() && m_sound->GetSoundFormat(format);
    }
    bool GetWaveFormAmplitude(std::pair<WaveIter, WaveIter>& range, float fromSeconds, float toSeconds,
                              float& pairsPerSecond, bool& clipped) const override
    {
        clipped = false;
        // The waveform is made on first use, hence the cast in a const method. Without a progress
        // this sampling cannot be cancelled, and the caller waits for it. A failure leaves a null
        // waveform, which SliceWaveForm turns into false.
        if (!m_sound->LoadWFFData())
            const_cast<MemorySoundBuffer*>(this)->ComputeWaveForm(nullptr);
        return SliceWaveForm(m_sound->GetWaveForm(), range, fromSeconds, toSeconds, pairsPerSecond, clipped);
    }
    unsigned long GetSize() const override
    {
        // Counts the object and three floats for each envelope point; the shared sound's bytes are
        // not included.
        return static_cast<unsigned long>(sizeof *this + m_desc.m_envelope.m_points.size() * 12);
    }
    void SetProperties(const SE_SoundBufferDesc& desc) override
    {
        m_desc = desc;
        m_desc.Normalise();
    }
    SE_SoundBufferDesc GetProperties() const override { return m_desc; }

private:
    UT_SharedPtr<SE_SoundData> m_sound;
    SE_SoundBufferDesc m_desc;
};

class MemorySoundBufferFactory final : public SE_SoundBufferFactoryAbstract
{
public:
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> sound, const SE_SoundBufferDesc& desc) override
    {
        // The null check comes first because Measure takes a reference and the buffer's methods
        // dereference the sound without asking.
        if (!sound || !Measure(*sound))
            return nullptr;
        return new MemorySoundBuffer(std::move(sound), desc);
    }
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> sound, int frameRate) override
    {
        SE_SoundData::SoundFormat format;
        if (!sound || !Measure(*sound))
            return nullptr;
        sound->GetSoundFormat(format);
        SE_SoundBufferDesc desc;
        desc.m_stopTime = format.duration;
        // The start stays at frame 0, so the span is also the exclusive stop: 2 seconds at 24
        // frames a second stop at 48, and 2.02 seconds (48.48 frames) at 49.
        desc.m_stopFrame = SE_SoundBufferDesc::FramesSpanned(format.duration, frameRate);
        return new MemorySoundBuffer(std::move(sound), desc);
    }
    SE_SoundBufferIntrf* Clone(SE_SoundBufferIntrf* buffer) override
    {
        // The clone has its own description but shares the sound, and going through Create
        // registers it as a buffer of its own.
        return buffer ? Create(buffer->GetSoundData(), buffer->GetProperties()) : nullptr;
    }
};

MemorySoundBufferFactory s_memoryFactory;
} // namespace

bool SE_SoundBufferIntrf::SliceWaveForm(const SE_SoundData::WaveForm* wave, std::pair<WaveIter, WaveIter>& range,
                                        float fromSeconds, float toSeconds, float& pairsPerSecond, bool& clipped)
{
    clipped = false;
    // Set before the first return, so the caller gets the rate even when there is no stretch.
    pairsPerSecond = static_cast<float>(SE_SoundData::kWavePairsPerSecond);
    // Written as a negated comparison so that a NaN time is refused as well.
    if (!wave || wave->empty() || !(toSeconds > fromSeconds))
        return false;
    const auto index = [&](float t) {
        const double i = std::floor(double(t) * SE_SoundData::kWavePairsPerSecond);
        // Clamping in double comes before the cast, so a negative time lands on 0 and one past the
        // end on the size. From 0.5 to 1.0 seconds gives the half-open range 750 to 1500.
        return static_cast<std::size_t>(std::clamp(i, 0.0, double(wave->size())));
    };
    const std::size_t a = index(fromSeconds);
    const std::size_t b = index(toSeconds);
    // Two times inside the same point, or both past the end, leave nothing to show; range is then
    // untouched.
    if (a >= b)
        return false;
    // These iterators point into the sound's own waveform and die when it is replaced or reset.
    range = {wave->begin() + static_cast<std::ptrdiff_t>(a), wave->begin() + static_cast<std::ptrdiff_t>(b)};
    clipped = std::any_of(range.first, range.second, [](const SE_SoundData::WavePair& p) {
        return AtFullScale(p.first) || AtFullScale(p.second);
    });
    return true;
}

// Points at a static object, so whoever replaces the factory must not delete the old value.
SE_SoundBufferFactoryAbstract* SE_SoundBufferFactoryAbstract::m_impl = &s_memoryFactory;
std::list<SE_SoundBufferIntrf*> SE_SoundBufferFactoryAbstract::sSoundBufferList;

void SE_SoundBufferFactoryAbstract::Register(SE_SoundBufferIntrf* buffer)
{
    sSoundBufferList.push_back(buffer);
}

void SE_SoundBufferFactoryAbstract::Unregister(SE_SoundBufferIntrf* buffer)
{
    // Compares pointers only, so it works from the buffer's destructor, and an unregistered buffer
    // is simply not found.
    sSoundBufferList.remove(buffer);
}

SE_SoundBufferIntrf* SE_SoundBufferFactoryAbstract::GetSoundBuffer(const UT_String& name)
{
    for (SE_SoundBufferIntrf* b : sSoundBufferList)
        if (b->GetSoundName() == name)
            return b;
    return nullptr;
}

void SE_SoundBufferFactoryAbstract::GetSoundNameList(std::vector<UT_String>& names)
{
    // The set both drops the repeats of buffers sharing a name and puts the names in order.
    std::set<UT_String> distinct;
    for (const SE_SoundBufferIntrf* b : sSoundBufferList)
        distinct.insert(b->GetSoundName());
    names.assign(distinct.begin(), distinct.end());
}

void SE_SoundBufferFactoryAbstract::ComputeAllWaveForm(UT_Progress* progress)
{
    // Results are ignored, so one unreadable sound does not stop the rest. A second buffer on the
    // same sound finds the waveform already there. The list must not change during the walk.
    for (SE_SoundBufferIntrf* b : sSoundBufferList)
        b->ComputeWaveForm(progress);
}
