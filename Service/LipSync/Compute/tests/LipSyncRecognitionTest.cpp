// Recognition of speech with known phonemes: sentences and voices the
// trainer never heard are spoken, made into sound clips and computed
// through the installed converter; the expected mouth of a frame is the
// table's mouth for the phoneme sounding at the frame's middle.

#include "Service/LipSync/Compute/LipSyncAlgorithm.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundData.h"

#include <gtest/gtest.h>

#if CVN_HAVE_ESPEAK_NG

#include "tools/lipsync/LipSyncMouthTable.h"
#include "tools/lipsync/LipSyncSpeech.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace {

// StepTo always agrees to go on, so each computation runs to its end.
class QuietProgress : public SE_SoundConverterProgressIntrf
{
public:
    void Show() override {}
    void Hide() override {}
    void SetBuffNumber(int) override {}
    void SetMax(int) override {}
    bool StepTo(int) override { return true; }
};

const char* const kHeldOutSentences[] = {
    "Bobby bought me a bag of plump blueberries.",
    "The teacher showed the children how to draw a horse.",
    "I would rather walk home than wait for the bus.",
    "Many people moved to the city to find work.",
    "Look out, the window is open and the wind is cold.",
    "We found five old photographs in the attic.",
    "Please put the pumpkin pie back in the oven.",
    "Nobody knows why the moon looks bigger tonight.",
};
// A variant and voices the trainer never used.
const char* const kHeldOutVoices[] = {"en-gb-x-gbcwmd+m7", "en-gb-x-gbcwmd+f4"};
constexpr int kFps = 24;

// Must give the same numbers as LipSincer::TimeList2FrameList: A to G are 1 to 7 and X, the mouth
// at rest, is 8.
int Code(char mouth)
{
    return mouth == 'X' ? 8 : mouth - 'A' + 1;
}

// Raw counts added up over all utterances; the test turns them into ratios once at the end, so
// longer speech weighs more. expectedCount is kept per expected code and shapes holds the codes
// the decoder gave.
struct Measure
{
    long frames = 0;
    long agree = 0;
    std::map<int, long> expectedCount;
    std::set<int> shapes;
    long pauseFrames = 0;
    long pauseRest = 0;
    long closures = 0;
    long closuresFound = 0;
};

// Adds one utterance to m. The ASSERT macros return from this function only, so after a failure
// the caller goes on with the next utterance.
void ComputeAndMeasure(const LipSyncSpeech::Utterance& u, Measure& m)
{
    std::vector<float> f;
    for (short s : u.samples)
        f.push_back(float(s) / 32768.0f);
    const auto wav = PLA_EncodeWav(u.rate, 1, f);
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
    sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                           UT_String("speech.wav"));
    std::unique_ptr<SE_SoundBufferIntrf> buffer(SE_SoundBufferFactoryAbstract::m_impl->Create(sound, kFps));
    ASSERT_TRUE(buffer);
    AS_DopeSheetSoundCell clip(buffer.get());
    QuietProgress progress;
    SE_SoundConverterFactory::_instance->Converter()->CoreLipSyncCompute(&clip, kFps, &progress);
    const auto& codes = clip.GetLipSyncCodes();
    const long n = long(codes.size());
    ASSERT_GT(n, 0);
    // Frame 0 at 24 fps is looked up at 0.5 / 24, about 0.021 s.
    auto expected = [&](long frame) {
        return Code(LipSyncMouthTable::MouthOf(LipSyncSpeech::PhonemeAt(u, (double(frame) + 0.5) / kFps).c_str()));
    };
    for (long i = 0; i < n; ++i) {
        const int e = expected(i);
        ++m.frames;
        ++m.expectedCount[e];
        m.shapes.insert(codes[std::size_t(i)]);
        // A boundary may be one frame early or late: the frame agrees if a neighbour's code is the
        // one expected here, or if the code here is the one expected at a neighbour. The bounds
        // keep k inside the list at both ends.
        bool ok = false;
        for (long k = std::max(0L, i - 1); k <= std::min(n - 1, i + 1); ++k)
            ok |= codes[std::size_t(k)] == e || expected(k) == codes[std::size_t(i)];
        m.agree += ok;

    }
    // Pauses of 150 ms or more: the frames well inside them rest.
    for (std::size_t p = 0; p < u.phonemes.size(); ++p) {
        if (u.phonemes[p].name[0] != '_')
            continue;
        const double begin = double(u.phonemes[p].sample) / u.rate;
        // A phoneme lasts until the next one starts, and the last one until the samples end.
        const double end = p + 1 < u.phonemes.size() ? double(u.phonemes[p + 1].sample) / u.rate
                                                     : double(u.samples.size()) / u.rate;
        if (end - begin < 0.15)
            continue;
        // Two frames are left out at each end, where the mouth may still be moving. A pause from
        // 2.0 s to 2.4 s spans frames 48 to 57, and 50 to 54 are counted. A pause just over the
        // limit may count none.
        for (long i = long(begin * kFps) + 2; i + 2 < long(end * kFps) && i < n; ++i) {
            ++m.pauseFrames;
            m.pauseRest += codes[std::size_t(i)] == 8;
        }
    }
    // Lip closures.
    for (const auto& ph : u.phonemes) {
        if (ph.name != "p" && ph.name != "b" && ph.name != "m")
            continue;
        // A closure that starts after the last code is left out of both counts, so it does not
        // lower the recall.
        const long frame = long(double(ph.sample) / u.rate * kFps);
        if (frame >= n)
            continue;
        ++m.closures;
        bool found = false;
        // A closure is brief, so code 1, the mouth A, may appear up to two frames before or after
        // the phoneme starts.
        for (long k = std::max(0L, frame - 2); k <= std::min(n - 1, frame + 2); ++k)
            found |= codes[std::size_t(k)] == 1;
        m.closuresFound += found;
    }
}

} // namespace

TEST(LipSyncRecognition, speech_the_trainer_never_heard_gets_the_mouths_of_its_phonemes)
{
    if (!LipSyncSpeech::Start())
        GTEST_SKIP() << "no speech synthesiser";
    MMX_SoundEngine::Install();
    LS_SoundConverterFactory::Install();
    Measure m;
    constexpr std::size_t kSentences = sizeof kHeldOutSentences / sizeof kHeldOutSentences[0];
    // Eight sentences make four pairs, each spoken by both voices: eight computations.
    for (const char* voice : kHeldOutVoices)
        for (std::size_t i = 0; i + 1 < kSentences; i += 2) {
            // Two sentences with a pause between them, as an actor reads.
            LipSyncSpeech::Utterance u = LipSyncSpeech::Speak(kHeldOutSentences[i], voice);
            const LipSyncSpeech::Utterance next = LipSyncSpeech::Speak(kHeldOutSentences[i + 1], voice);
            ASSERT_FALSE(u.samples.empty() || next.samples.empty()) << voice;
            // The order matters: the pause is marked at the old end of the samples, then 0.4 s of
            // silence is added, and only then are the second sentence's phonemes shifted by the
            // new length. Its samples are appended last, so the shift matches where they land.
            u.phonemes.push_back({"_", int(u.samples.size())});
            u.samples.resize(u.samples.size() + std::size_t(u.rate * 2 / 5), 0);
            for (LipSyncSpeech::Phoneme p : next.phonemes) {
                p.sample += int(u.samples.size());
                u.phonemes.push_back(p);
            }
            u.samples.insert(u.samples.end(), next.samples.begin(), next.samples.end());
            ComputeAndMeasure(u, m);
        }
    // The share of the most frequent expected code is what a decoder giving one fixed answer would
    // score. The agreement has to beat it by a margin, so a model stuck on a common mouth fails.
    long constant = 0;
    for (const auto& e : m.expectedCount)
        constant = std::max(constant, e.second);
    const double agreement = double(m.agree) / double(m.frames);
    const double best = double(constant) / double(m.frames);
    // With no pause frames the rest ratio would pass at 1.0, which the floor on pauseFrames below
    // prevents. With no closures the recall is 0.0 and fails by itself.
    const double rest = m.pauseFrames ? double(m.pauseRest) / double(m.pauseFrames) : 1.0;
    const double recall = m.closures ? double(m.closuresFound) / double(m.closures) : 0.0;
    std::printf("lip-sync agreement %.3f (constant %.3f), %zu shapes, pause rest %.3f of %ld, closures %.3f of %ld\n",
                agreement, best, m.shapes.size(), rest, m.pauseFrames, recall, m.closures);
    // Floors from the first measured run (agreement 0.576 against 0.305 for
    // the best constant answer, pauses 1.000 of 47 frames, closures 0.407 of
    // 54), with margin.
    EXPECT_GE(agreement, 0.50);
    EXPECT_GE(agreement, best + 0.15);
    EXPECT_GE(m.shapes.size(), 5u);
    EXPECT_GE(m.pauseFrames, 40);
    EXPECT_GE(rest, 0.85);
    EXPECT_GE(recall, 0.30);
}

#endif
