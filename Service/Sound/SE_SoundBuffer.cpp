#include "Service/Sound/SE_SoundBuffer.h"

#include <algorithm>
#include <cmath>

namespace {
class MemorySoundBuffer final : public SE_SoundBufferIntrf
{
public:
    MemorySoundBuffer(UT_SharedPtr<SE_SoundData> sound, const SE_SoundBufferDesc& desc)
        : m_sound(std::move(sound))
    {
        SetProperties(desc);
    }

    UT_SharedPtr<SE_SoundData> GetSoundData() const override { return m_sound; }
    UT_String GetSoundName() const override { return m_sound->GetName(); }
    int GetSoundFormat(SE_SoundData::SoundFormat& format) const override { return m_sound->GetSoundFormat(format); }
    void ComputeWaveForm(UT_Progress*) override { m_sound->GetWaveForm(); }
    void ComputeFormat() override {}
    bool GetWaveFormAmplitude(std::pair<WaveIter, WaveIter>& range, float fromSeconds, float toSeconds,
                              float& pairsPerSecond, bool& clipped) const override
    {
        const auto& wave = m_sound->GetWaveForm(&clipped);
        pairsPerSecond = static_cast<float>(SE_SoundData::kWavePairsPerSecond);
        if (wave.empty() || !(toSeconds > fromSeconds))
            return false;
        const auto index = [&](float t) {
            const double i = std::floor(double(t) * SE_SoundData::kWavePairsPerSecond);
            return static_cast<std::size_t>(std::clamp(i, 0.0, double(wave.size())));
        };
        const std::size_t a = index(fromSeconds);
        const std::size_t b = index(toSeconds);
        if (a >= b)
            return false;
        range = {wave.begin() + static_cast<std::ptrdiff_t>(a), wave.begin() + static_cast<std::ptrdiff_t>(b)};
        return true;
    }
    unsigned long GetSize() const override
    {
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
        SE_SoundData::SoundFormat format;
        if (!sound || sound->GetSoundFormat(format) == 0)
            return nullptr;
        return new MemorySoundBuffer(std::move(sound), desc);
    }
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> sound, int frameRate) override
    {
        SE_SoundData::SoundFormat format;
        if (!sound || sound->GetSoundFormat(format) == 0)
            return nullptr;
        SE_SoundBufferDesc desc;
        desc.m_stopTime = format.duration;
        desc.m_stopFrame = static_cast<std::uint32_t>(static_cast<float>(frameRate) * format.duration) + 1;
        return new MemorySoundBuffer(std::move(sound), desc);
    }
    SE_SoundBufferIntrf* Clone(SE_SoundBufferIntrf* buffer) override
    {
        return buffer ? Create(buffer->GetSoundData(), buffer->GetProperties()) : nullptr;
    }
};

MemorySoundBufferFactory s_memoryFactory;
} // namespace

SE_SoundBufferFactoryAbstract* SE_SoundBufferFactoryAbstract::m_impl = &s_memoryFactory;
