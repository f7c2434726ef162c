// Lip-sync of 60 s of synthesised speech through the installed converter,
// reported against the audio's length (the goal: at most a tenth of real
// time), beside the same clip only read through its decoding iterator at
// 8000 Hz mono, and the speech features alone in microseconds a frame, to
// show where the time goes.

#include "bench/BenchRatios.h"
#include "tools/lipsync/LipSyncSpeech.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/LipSync/Compute/LipSyncAlgorithm.h"
#include "Service/LipSync/Recogniser/LipSyncFeatures.h"
#include "Service/LipSync/Recogniser/LipSyncRuntime.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/Sound/SE_SoundDataIterator.h"

#include <memory>

namespace {

// Times the installed lip-sync converter on one shared 60-second clip, next to decoding and
// feature extraction measured alone. Whichever benchmark runs first builds the clip, and building
// it also installs the sound engine and converter factory, so a benchmark must fetch the clip
// before using either factory. Compute and DecodeOnly start from the sound buffer, while Features
// starts from samples already decoded to 8000 Hz. The progress class has empty bodies, which keeps
// display work out of the timing.
class QuietProgress : public SE_SoundConverterProgressIntrf
{
public:
    void Show() override {}
    void Hide() override {}
    void SetBuffNumber(int) override {}
    void SetMax(int) override {}
    bool StepTo(int) override { return true; }
};

struct Speech
{
    // Declared before buffer, which is created from it, so that buffer is destroyed first.
    UT_SharedPtr<SE_SoundData> sound;
    std::unique_ptr<SE_SoundBufferIntrf> buffer;
    std::vector<short> at8000;
    double seconds = 0;
};

// A minute of sentences with pauses, made once.
Speech& Minute()
{
    static Speech s = [] {
        Speech out;
        MMX_SoundEngine::Install();
        LS_SoundConverterFactory::Install();
        const char* const lines[] = {
            "Peter picked a peck of pickled peppers.", "Would you like a cup of coffee or tea?",
            "The moon was shining over the mountains.", "Five fine fellows found a fortune in the field.",
        };
        std::vector<float> samples;
        int rate = 22050;
        // The target follows the rate the synthesiser reports: at 22050 Hz it is 1,323,000
        // samples. An utterance without samples ends the loop early.
        for (int i = 0; samples.size() < std::size_t(rate) * 60; ++i) {
            const LipSyncSpeech::Utterance u = LipSyncSpeech::Speak(lines[i % 4], "en-us+m3");
            if (u.samples.empty())
                break;
            rate = u.rate;
            for (short v : u.samples)
                samples.push_back(float(v) / 32768.0f);
            samples.resize(samples.size() + std::size_t(rate / 4), 0.0f);
        }
        // Cuts the last sentence's overshoot, or fills up with silence after an early end, so the
        // clip matches the 60.0 seconds that the real-time counter divides by.
        samples.resize(std::size_t(rate) * 60, 0.0f);
        out.seconds = 60.0;
        const auto wav = PLA_EncodeWav(rate, 1, samples);
        out.sound = UT_SharedPtr<SE_SoundData>(new SE_SoundData);
        out.sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                                   UT_String("minute.wav"));
        out.buffer.reset(SE_SoundBufferFactoryAbstract::m_impl->Create(out.sound, 24));
        std::unique_ptr<SE_SoundDataIteratorInterface> it(SE_SoundBufferFactoryAbstract::m_impl->GetIterator(out.buffer.get()));
        it->Begin(8000, 16, 1);
        it->Seek(0);
        std::vector<short> chunk(8000);
        unsigned long n = 8000;
        // n is set back to 8000 before each call, and the insert then takes n samples, so a count
        // lowered by the call adds only that many.
        while (it->FillNextBuffer(chunk.data(), n = 8000))
            out.at8000.insert(out.at8000.end(), chunk.begin(), chunk.begin() + long(n));
        return out;
    }();
    return s;
}

void BM_LipSync_Compute(benchmark::State& state)
{
    Speech& s = Minute();
    QuietProgress progress;
    for (auto _ : state) {
        // A new cell for each run, so that no codes from the run before are in it.
        AS_DopeSheetSoundCell clip(s.buffer.get());
        SE_SoundConverterFactory::_instance->Converter()->CoreLipSyncCompute(&clip, 24, &progress);
        benchmark::DoNotOptimize(clip.GetLipSyncCodes().data());
    }
    // The inverted rate is time per second of audio: a run of 3 s gives 3 / 60 = 0.05, within the
    // goal of 0.1.
    state.counters["x_real_time"] =
        benchmark::Counter(s.seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LipSync_DecodeOnly(benchmark::State& state)
{
    Speech& s = Minute();
    std::vector<short> chunk(128000);
    for (auto _ : state) {
        std::unique_ptr<SE_SoundDataIteratorInterface> it(SE_SoundBufferFactoryAbstract::m_impl->GetIterator(s.buffer.get()));
        it->Begin(8000, 16, 1);
        it->Seek(0);
        unsigned long n = 128000;
        while (it->FillNextBuffer(chunk.data(), n = 128000))
            benchmark::DoNotOptimize(chunk.data());
    }
}

void BM_LipSync_Features(benchmark::State& state)
{
    Speech& s = Minute();
    long frames = 0;
    for (auto _ : state) {
        LipsyncMemoryManager memory;
        for (std::size_t at = 0; at < s.at8000.size(); at += 128000) {
            // The last block may be short: 480,000 samples make three blocks of 128,000 and one of
            // 96,000.
            const std::size_t n = std::min<std::size_t>(128000, s.at8000.size() - at);
            DataFile f;
            // The length goes in as bytes, two for each sample.
            LipSyncEnc(s.at8000.data() + at, int(2 * n), &f);
            SpOp(&f);
            // Summed over all runs, so the counter below is a plain rate: 6,000 frames in 0.3 s
            // give 50.
            frames += f.nSamples;
            SpClose(&f);
        }
    }
    // Seconds over millions of frames: microseconds a frame.
    state.counters["us_per_frame"] =
        benchmark::Counter(double(frames) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_LipSync_Compute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LipSync_DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LipSync_Features)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // These names must match the registered ones, so rename both together.
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_LipSync_Compute", "BM_LipSync_DecodeOnly"},
                                   {"BM_LipSync_Features", "BM_LipSync_Compute"},
                               });
}
