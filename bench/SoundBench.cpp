/*
 * Times two operations of a sound level, reading the waveform of a ten-minute sound and merging
 * 1,000 adjacent clips, each beside a plain loop doing the core of the same work. The level
 * benchmarks first make a Project, which publishes the global animation set, and build their
 * levels while it lives. Levels that a timed call changes are rebuilt in every iteration with the
 * clock paused. The entry point registers the benchmarks by name and passes the name pairs on for
 * the ratios.
 */
#include "bench/BenchRatios.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <cmath>
#include <memory>

namespace {

constexpr int kRate = 44100;
constexpr int kFps = 24;

// Encoded once at the first call and then shared: 44,100 samples a second for 600 seconds make
// 26,460,000 mono samples.
const std::vector<unsigned char>& LongWav()
{
    static const std::vector<unsigned char> wav = [] {
        std::vector<float> samples(std::size_t(kRate) * 600);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(float(i) * 0.01f);
        return PLA_EncodeWav(kRate, 1, samples);
    }();
    return wav;
}

// Only one may live at a time, since the destructor clears the global pointer whichever set it
// holds. Declared first in a benchmark, it outlives the levels made after it.
struct Project
{
    Project()
    {
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        set.SettingsChanged(kFps, 640, 480);
        CAnimationSetObj::s_pAS = &set;
    }
    ~Project() { CAnimationSetObj::s_pAS = nullptr; }
    CAnimationSetObj set;
};

// The level's waveform of a new sound: decoding, the pairs, the frame walk.
void BM_LevelWaveform(benchmark::State& state)
{
    Project project;
    const auto& wav = LongWav();
    for (auto _ : state) {
        state.PauseTiming();
        // A new sound object each time keeps a waveform computed in one iteration from serving the
        // next.
        UT_SharedPtr<SE_SoundData> sound(new SE_SoundData());
        sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), wav.size(), UT_String("long.wav"));
        std::unique_ptr<AS_SoundLevel> level(AS_SoundLevel::BuildLevel(UT_String("Sound"), 2001));
        SE_SoundBufferDesc d;
        d.m_stopTime = 600.0f;
        // Ten minutes at 24 frames a second end at frame 14,400, in step with the stop time of 600
        // seconds.
        d.m_stopFrame = 600 * kFps;
        level->Import(sound, d, false);
        state.ResumeTiming();
        AS_SoundLevel::WavePairs pairs;
        bool clipped = false;
        level->GetWaveFormAmplitude(0, level->LastFrame(), pairs, clipped);
        benchmark::DoNotOptimize(pairs.data());
    }
}

void BM_DecodeSamples(benchmark::State& state)
{
    // Fetched before the loop, so that encoding the sound is not timed. The sample vector is new
    // in each iteration, so its allocation is.
    const auto& wav = LongWav();
    for (auto _ : state) {
        PLA_SoundInfo info;
        std::vector<float> samples;
        PLA_ReadSound(wav.data(), wav.size(), info, &samples);
        benchmark::DoNotOptimize(samples.data());
    }
}

// n adjacent clips that continue one sound, as splits leave them.
void FillClips(AS_SoundLevel& level, const UT_SharedPtr<SE_SoundData>& sound, int n)
{
    // Clip i covers one frame, and both its frame and its time start where the clip before
    // stopped: clip 24 runs from frame 24 to 25 and from 1.0 to about 1.042 seconds.
    for (int i = 0; i < n; ++i) {
        SE_SoundBufferDesc d;
        d.m_startFrame = std::uint32_t(i);
        d.m_stopFrame = std::uint32_t(i + 1);
        d.m_startTime = float(i) / kFps;
        d.m_stopTime = float(i + 1) / kFps;
        level.Import(sound, d, true);
    }
}

UT_SharedPtr<SE_SoundData> ShortSound()
{
    // 8,000 samples at 8,000 a second, one second of a constant level.
    const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(8000, 0.1f));
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData());
    sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), wav.size(), UT_String("s.wav"));
    return sound;
}

void BM_MergeSoundCells(benchmark::State& state)
{
    Project project;
    const auto sound = ShortSound();
    for (auto _ : state) {
        // Merging changes the level, so each iteration needs a freshly filled one, and the filling
        // stays off the clock.
        state.PauseTiming();
        std::unique_ptr<AS_SoundLevel> level(AS_SoundLevel::BuildLevel(UT_String("Sound"), 2001));
        FillClips(*level, sound, int(state.range(0)));
        state.ResumeTiming();
        level->MergeSoundCells();
        benchmark::DoNotOptimize(level->GetCells().size());
    }
}

// The peer: one pass joining each description to the previous one.
void BM_LinearMerge(benchmark::State& state)
{
    Project project;
    const auto sound = ShortSound();
    std::unique_ptr<AS_SoundLevel> level(AS_SoundLevel::BuildLevel(UT_String("Sound"), 2001));
    FillClips(*level, sound, int(state.range(0)));
    // The descriptions are copied out once. The timed pass only reads them, so it needs no refill
    // between iterations.
    std::vector<SE_SoundBufferDesc> source;
    for (const AS_DopeSheetSoundCell& c : level->GetCells())
        source.push_back(c.GetSoundBuffer()->GetProperties());
    for (auto _ : state) {
        std::vector<SE_SoundBufferDesc> out;
        for (const SE_SoundBufferDesc& d : source) {
            // A clip joins when it starts at the frame where the last one stopped, has the same
            // envelope points and continues the sound in time. With frames 0 to 24 gathered from
            // time 0, a clip starting at 1.0 second fits: 24 / 24 + 0 - 1.0 is 0.
            if (!out.empty() && out.back().m_stopFrame == d.m_startFrame &&
                out.back().m_envelope.SamePoints(d.m_envelope) &&
                std::fabs(double(float(out.back().m_stopFrame - out.back().m_startFrame) / kFps +
                                 out.back().m_startTime - d.m_startTime)) <= AS_SoundLevel::kMergeTolerance) {
                // Only the stop moves; the start stays that of the first clip in the run, which
                // the time test above measures from.
                out.back().m_stopFrame = d.m_stopFrame;
                out.back().m_stopTime = d.m_stopTime;
            } else {
                out.push_back(d);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_LevelWaveform_10min", BM_LevelWaveform)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DecodeSamples_10min", BM_DecodeSamples)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MergeSoundCells", BM_MergeSoundCells)->Arg(1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LinearMerge", BM_LinearMerge)->Arg(1000)->Unit(benchmark::kMillisecond);
    // The names must equal the registered ones, and Arg(1000) adds "/1000" to the merge pair.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_LevelWaveform_10min", "BM_DecodeSamples_10min"},
                                {"BM_MergeSoundCells/1000", "BM_LinearMerge/1000"}});
}
