/*
 * Times decoding and mixing through the engine's iterators, each beside a plain PLA_SoundReader
 * loop over the same WAV bytes. The test sounds are synthesised before the timed loops, while
 * iterators and readers are built inside them, so their setup counts in the result. Both sides
 * pull blocks of up to kBlock stereo frames into a reused 16-bit buffer until a call delivers
 * nothing more. The pairs given to BenchMainWithRatios refer to benchmarks by their registered
 * names, so a rename must be made in both places.
 */
#include "bench/BenchRatios.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Sound/Engine/MMX_SoundDataIterator.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr unsigned long kBlock = 4096;

// Samples are interleaved and the sine advances per sample, not per frame, so the channels of one
// frame lie one step apart. Sixty stereo seconds at 44100 give 2,646,000 frames, or 5,292,000
// samples.
std::vector<unsigned char> Wav(int rate, int channels, float seconds, float pitch)
{
    std::vector<float> samples(std::size_t(float(rate) * seconds) * std::size_t(channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * std::sin(float(i) * pitch);
    return PLA_EncodeWav(rate, channels, samples);
}

// Encoded on the first call, which both decode benchmarks make ahead of their timed loop, then
// shared by reference.
const std::vector<unsigned char>& Minute()
{
    static const auto wav = Wav(44100, 2, 60.0f, 0.01f);
    return wav;
}

UT_SharedPtr<SE_SoundData> SoundOf(const std::vector<unsigned char>& wav)
{
    UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
    s->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                       UT_String("b.wav"));
    return s;
}

void BM_IteratorDecode_60s(benchmark::State& state)
{
    const auto sound = SoundOf(Minute());
    std::vector<std::int16_t> out(kBlock * 2);
    for (auto _ : state) {
        std::unique_ptr<SE_SoundDataIteratorInterface> it(MMX_SoundDataIterator::CreateSoundIterator(sound));
        it->Begin(44100, 16, 2);
        it->Seek(0);
        unsigned long n = kBlock;
        // The assignment inside the argument asks for a full block on each call, even if the
        // previous call changed n.
        while (it->FillNextBuffer(out.data(), n = kBlock))
            benchmark::DoNotOptimize(out.data());
    }
}

// The peer: libsndfile's own 16-bit read of the same bytes.
void BM_SndFileReadShort_60s(benchmark::State& state)
{
    const auto& wav = Minute();
    std::vector<std::int16_t> out(kBlock * 2);
    for (auto _ : state) {
        PLA_SoundReader reader;
        reader.Open(wav.data(), wav.size());
        while (reader.Read(out.data(), kBlock) > 0)
            benchmark::DoNotOptimize(out.data());
    }
}

struct FourClips
{
    FourClips()
    {
        // Must come before the loop, which creates its buffers through the factory's m_impl.
        MMX_SoundEngine::Install();
        for (int i = 0; i < 4; ++i) {
            wavs.push_back(Wav(22050, 2, 10.0f, 0.01f * float(i + 1)));
            SE_SoundBufferIntrf* b = SE_SoundBufferFactoryAbstract::m_impl->Create(SoundOf(wavs.back()), 24);
            buffers.emplace_back(b);
            col.push_back(AS_SoundColElem(b));
        }
    }
    std::vector<std::vector<unsigned char>> wavs;
    // Owns the buffers that col refers to by raw pointer. Members are destroyed in reverse order,
    // so col goes before them.
    std::vector<std::unique_ptr<SE_SoundBufferIntrf>> buffers;
    AS_SoundCol col;
};

void BM_MixFourClips_10s(benchmark::State& state)
{
    FourClips clips;
    std::vector<std::int16_t> out(kBlock * 2);
    for (auto _ : state) {
        MMX_SoundTrackDataIterator mix(true, 22050, 16, 2, 24);
        mix.AddBuffers(clips.col);
        mix.Begin(22050, 16, 2);
        unsigned long n = kBlock;
        while (mix.FillNextBuffer(out.data(), n = kBlock))
            benchmark::DoNotOptimize(out.data());
    }
}

// The peer: the four sounds read with libsndfile and added in a plain loop.
void BM_PlainReadAndAdd_10s(benchmark::State& state)
{
    FourClips clips;
    std::vector<std::int16_t> out(kBlock * 2), in(kBlock * 2);
    for (auto _ : state) {
        std::vector<std::unique_ptr<PLA_SoundReader>> readers;
        for (const auto& w : clips.wavs) {
            readers.push_back(std::make_unique<PLA_SoundReader>());
            readers.back()->Open(w.data(), w.size());
        }
        for (bool more = true; more;) {
            // Each block is summed from silence. The last pass, where no reader delivers a frame,
            // adds nothing and ends the loop.
            std::fill(out.begin(), out.end(), std::int16_t(0));
            more = false;
            for (auto& r : readers) {
                const std::int64_t got = r->Read(in.data(), kBlock);
                more = more || got > 0;
                // Sums are made in int and clamped after each clip, so 30000 + 10000 is stored as
                // 32767 instead of wrapping. A reader that has run out gives no frames and is
                // skipped here while the others go on.
                for (std::int64_t k = 0; k < got * 2; ++k)
                    out[std::size_t(k)] = std::int16_t(std::clamp(int(out[std::size_t(k)]) + in[std::size_t(k)], -32768, 32767));
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_IteratorDecode_60s", BM_IteratorDecode_60s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SndFileReadShort_60s", BM_SndFileReadShort_60s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MixFourClips_10s", BM_MixFourClips_10s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainReadAndAdd_10s", BM_PlainReadAndAdd_10s)->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(argc, argv,
                               {{"BM_IteratorDecode_60s", "BM_SndFileReadShort_60s"},
                                {"BM_MixFourClips_10s", "BM_PlainReadAndAdd_10s"}});
}
