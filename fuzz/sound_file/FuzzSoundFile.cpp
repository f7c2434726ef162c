// Sound files as a project's Sound folder or an import hands them over:
// libsndfile's reading of every format it opens, then the waveform a clip
// samples from them at 1500 points a second. What reads must agree with what the header promised.

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Sound/Engine/MMX_SoundDataIterator.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundData.h"

#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PLA_SoundInfo info;
    if (!PLA_ReadSound(data, size, info))
        return 0;
    if (info.sampleRate <= 0 || info.channels <= 0 || info.frames < 0)
        CvnFuzz::Fail("a sound was accepted with no rate, no channel or a negative length");
    PLA_SoundInfo again;
    std::vector<float> samples;
    if (!PLA_ReadSound(data, size, again, &samples))
        CvnFuzz::Fail("a sound read for its header was refused for its samples");
    if (samples.size() % std::size_t(again.channels) != 0
        || samples.size() / std::size_t(again.channels) > std::uint64_t(again.frames))
        CvnFuzz::Fail("more samples were read than the header holds");
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
    if (!sound->ImportFile_priv(reinterpret_cast<const char*>(data), static_cast<unsigned long>(size),
                                UT_String("fuzz.wav")))
        CvnFuzz::Fail("a readable sound was refused on import");
    std::unique_ptr<SE_SoundBufferIntrf> buffer(SE_SoundBufferFactoryAbstract::m_impl->Create(sound, 24));
    if (!buffer)
        CvnFuzz::Fail("a readable sound gave no clip");
    buffer->ComputeWaveForm(nullptr);
    SE_SoundData::SoundFormat format;
    sound->GetSoundFormat(format);
    const SE_SoundData::WaveForm* wave = sound->GetWaveForm();
    if (!wave)
        CvnFuzz::Fail("a readable sound gave no waveform");
    const auto expected = static_cast<std::size_t>(float(format.frameCount) * (1500.0f / float(format.sampleRate)));
    if (wave->size() != expected)
        CvnFuzz::Fail("the waveform does not hold 1500 points a second");
    // Long sounds (a few frames at 1 Hz last for hours) would only slow the run.
    if (!(format.duration < 30.0f))
        return 0;
    // The engine's decoder converts to what a player and the waveform ask.
    std::unique_ptr<SE_SoundDataIteratorInterface> it(MMX_SoundDataIterator::CreateSoundIterator(sound));
    if (!it)
        CvnFuzz::Fail("a readable sound gave no decoder");
    for (unsigned long rate : {22050ul, 1500ul, static_cast<unsigned long>(format.sampleRate)}) {
        it->Begin(rate, 16, 2);
        it->Seek(0);
        std::vector<std::int16_t> out(2 * 4096);
        unsigned long total = 0, n = 4096;
        while (it->FillNextBuffer(out.data(), n = 4096))
            total += n;
        if (total > it->GetSampleCount())
            CvnFuzz::Fail("the decoder gave more frames than it counts");
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    std::vector<float> mono;
    for (int i = 0; i < 400; ++i)
        mono.push_back(0.5f * float(std::sin(i * 0.1)));
    const std::vector<unsigned char> wav = PLA_EncodeWav(8000, 1, mono);
    if (wav.empty())
        CvnFuzz::Fail("a seed could not be encoded");
    CvnFuzz::WriteFile(dir + "/mono-8k.wav", wav.data(), wav.size());
    std::vector<float> stereo;
    for (int i = 0; i < 64; ++i) {
        stereo.push_back(i % 2 ? 1.0f : -1.0f);
        stereo.push_back(0.0f);
    }
    const std::vector<unsigned char> clipped = PLA_EncodeWav(44100, 2, stereo);
    CvnFuzz::WriteFile(dir + "/stereo-full-scale.wav", clipped.data(), clipped.size());
    // A 16-bit big-endian AIFF of four frames, as other programs write it.
    const unsigned char aiff[] = {
        'F', 'O', 'R', 'M', 0, 0, 0, 46, 'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M', 0, 0, 0, 18, 0, 1, 0, 0, 0, 4,
        0, 16, 0x40, 0x0B, 0xAC, 0x44, 0, 0, 0, 0, 0, 0, 'S', 'S', 'N', 'D', 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0,
        0x10, 0x00, 0xF0, 0x00, 0x7F, 0xFF, 0x80, 0x00};
    CvnFuzz::WriteFile(dir + "/four-frames.aiff", aiff, sizeof aiff);
    return 0;
}
