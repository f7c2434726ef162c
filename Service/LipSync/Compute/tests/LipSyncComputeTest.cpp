/*
 * Drives the installed converter from end to end: samples made here are encoded as WAV, imported
 * as a sound, wrapped in a buffer and a sound cell, and computed while a recording progress object
 * listens. The checks then read the codes and the validity mark left on the cell, and the calls
 * the progress object counted. The fixture installs the sound engine and the converter factory
 * before each test, because clips and converters are both reached through static pointers. Sounds
 * are made at 8000 Hz, so the expected counts can be worked out from the sample counts.
 */
#include "Service/LipSync/Compute/LipSyncAlgorithm.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/LipSync/Recogniser/LipSincer.h"
#include "Service/LipSync/Recogniser/LipSyncRuntime.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

// Records what the computation reports; cancels at the chosen step.
class Progress : public SE_SoundConverterProgressIntrf
{
public:
    void Show() override { ++shown; }
    void Hide() override { ++hidden; }
    void SetBuffNumber(int count) override { buffers = count; }
    void SetMax(int max) override { maxima.push_back(max); }
    // Counts calls over the whole computation and ignores the position passed in, so cancelAt = 50
    // refuses the 50th call whichever clip it falls in. The default of -1 matches no count and
    // lets the run finish.
    bool StepTo(int) override { return ++steps != cancelAt; }
    int shown = 0, hidden = 0, buffers = 0, steps = 0, cancelAt = -1;
    std::vector<int> maxima;
};

// The cell is built from a raw pointer to the buffer, so it is declared last: members are
// destroyed in reverse order, and the cell goes before the buffer and the sound.
struct Clip
{
    UT_SharedPtr<SE_SoundData> sound;
    std::unique_ptr<SE_SoundBufferIntrf> buffer;
    std::unique_ptr<AS_DopeSheetSoundCell> cell;
};

// A clip over a sound made in the test: a voice-like buzz (a 150 Hz pulse
// train through a vowel-ish resonance) alternating with silence, so that
// the recogniser has speech and rest to tell apart.
std::vector<float> Buzz(int rate, double seconds)
{
    std::vector<float> s(std::size_t(rate * seconds));
    double y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        const bool voiced = std::fmod(t, 1.0) < 0.6;
        // The spacing is a whole number of samples: at 8000 Hz, 8000 / 150 gives 53, one pulse
        // about every 6.6 ms during the first 0.6 s of each second.
        const double pulse = voiced && (i % std::size_t(rate / 150) == 0) ? 1.0 : 0.0;
        // A two-pole filter centred near 700 Hz. The radius r must stay below 1 for each pulse to
        // die away; y1 and y2 carry on into the silent part, so the buzz rings out there instead
        // of stopping dead.
        const double r = 0.97, w = 2 * M_PI * 700.0 / rate;
        const double y = pulse + 2 * r * std::cos(w) * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        s[i] = float(0.05 * y);
    }
    return s;
}

Clip MakeClip(const std::vector<float>& samples, int rate, int fps, std::uint32_t startFrame = 0, unsigned loops = 1)
{
    Clip c;
    const auto wav = PLA_EncodeWav(rate, 1, samples);
    c.sound = UT_SharedPtr<SE_SoundData>(new SE_SoundData);
    c.sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                             UT_String("voice.wav"));
    c.buffer.reset(SE_SoundBufferFactoryAbstract::m_impl->Create(c.sound, fps));
    if (c.buffer && (startFrame || loops != 1)) {
        SE_SoundBufferDesc d = c.buffer->GetProperties();
        // The length is taken before the start frame is overwritten. A 2 s clip at 24 fps is 48
        // frames: a start of 100 moves the stop to 148, and three loops from frame 0 move it to
        // 144.
        const std::uint32_t frames = d.m_stopFrame - d.m_startFrame;
        d.m_loopCount = loops;
        d.m_startFrame = startFrame;
        d.m_stopFrame = startFrame + frames * loops;
        c.buffer->SetProperties(d);
    }
    c.cell = std::make_unique<AS_DopeSheetSoundCell>(c.buffer.get());
    return c;
}

} // namespace

struct LipSyncCompute : ::testing::Test
{
    void SetUp() override
    {
        MMX_SoundEngine::Install();
        LS_SoundConverterFactory::Install();
    }
    UT_SharedPtr<SE_SoundConverter> Converter() { return SE_SoundConverterFactory::_instance->Converter(); }
};

TEST_F(LipSyncCompute, start_up_installs_a_factory_that_makes_a_new_converter_each_time)
{
    auto a = Converter();
    auto b = Converter();
    ASSERT_TRUE(a && b);
    // Both converters are still held here, so the second cannot have been given the freed address
    // of the first.
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(dynamic_cast<LipSyncAlgorithm*>(a.get()), nullptr);
}

TEST_F(LipSyncCompute, the_progress_estimate_counts_sixteen_second_buffers)
{
    const struct
    {
        const char* name;
        double seconds;
        unsigned loops;
        int buffers;
    } rows[] = {
        {"16 s is one buffer plus the offset", 16.0, 1, 2},
        {"40 s is three", 40.0, 1, 3},
        {"2 s looped 3 times is one chunk", 2.0, 3, 2},
        {"33 s is three", 33.0, 1, 3},
    };
    // Silence will do, as only the length counts. Time beyond the last full 16 s adds nothing, so
    // 40 s and 33 s both give 1 + 2, while the 6 s of the looped clip still count as one.
    for (const auto& r : rows) {
        Clip c = MakeClip(std::vector<float>(std::size_t(8000 * r.seconds), 0.0f), 8000, 24, 0, r.loops);
        std::vector<AS_DopeSheetSoundCell*> clips{c.cell.get()};
        EXPECT_EQ(LipSyncAlgorithm::EstimateBuffers(clips), r.buffers) << r.name;
    }
}

TEST_F(LipSyncCompute, a_forty_second_clip_is_decoded_in_three_chunks_placed_from_their_own_start)
{
    for (int fps : {24, 30}) {
        Clip c = MakeClip(Buzz(8000, 40.0), 8000, fps);
        Progress p;
        Converter()->CoreLipSyncCompute(c.cell.get(), fps, &p);
        EXPECT_EQ(p.buffers, 3);
        EXPECT_EQ(p.shown, 1);
        EXPECT_EQ(p.hidden, 1);
        // 128,000, 128,000 and 64,000 samples.
        EXPECT_EQ(p.maxima, (std::vector<int>{1598, 1598, 798}));
        const auto& codes = c.cell->GetLipSyncCodes();
        // A full chunk has 1598 feature frames of 10 ms, or 15.98 s. At 24 fps that is 383.52, so
        // 383 codes for 384 frames; at 30 fps it is 479.4, so 479 for 480. The last frame of the
        // chunk is the gap checked below.
        const std::size_t chunk = std::size_t(16 * fps);
        // Each full chunk gives a frame fewer than its 16 s: the gap takes
        // the code before it, and the next chunk starts on time.
        EXPECT_EQ(codes.size(), std::size_t(c.cell->GetStopFrame())) << fps;
        EXPECT_EQ(codes[chunk - 1], codes[chunk - 2]) << fps;
        for (std::size_t i = 0; i < codes.size(); ++i)
            ASSERT_NE(codes[i], 0) << "frame " << i << " at " << fps;
        EXPECT_TRUE(c.cell->LipSyncIsValid());
    }
}

TEST_F(LipSyncCompute, a_looped_clip_is_analysed_as_it_plays)
{
    Clip c = MakeClip(Buzz(8000, 2.0), 8000, 24, 0, 3);
    Progress p;
    Converter()->CoreLipSyncCompute(c.cell.get(), 24, &p);
    // The loops are joined before decoding: three times 16,000 samples make one chunk of 48,000,
    // hence a single maximum of 598. Loops decoded one by one would give three maxima of 198.
    EXPECT_EQ(p.maxima, (std::vector<int>{(48000 - 200) / 80 + 1}));
    EXPECT_EQ(c.cell->GetLipSyncCodes().size(), std::size_t(c.cell->GetStopFrame()));
}

TEST_F(LipSyncCompute, at_thirty_frames_a_second_a_chunk_gives_479_codes_from_the_start_frame)
{
    Clip c = MakeClip(Buzz(8000, 16.0), 8000, 30, 10);
    Progress p;
    Converter()->CoreLipSyncCompute(c.cell.get(), 30, &p);
    // 479 from the chunk, then the last shape to the clip's end.
    ASSERT_EQ(c.cell->GetLipSyncCodes().size(), std::size_t(c.cell->GetStopFrame() - 10));
    ASSERT_EQ(c.cell->GetStopFrame() - 10, 480);
    int code = 0;
    UT_String name;
    // Codes are looked up by frame on the sheet, not by position in the clip: frame 10 is the
    // first to have one and frame 9 lies before the clip.
    EXPECT_TRUE(c.cell->GetLipSyncInfo(10, code, name));
    EXPECT_FALSE(c.cell->GetLipSyncInfo(9, code, name));
}

TEST_F(LipSyncCompute, a_clip_without_sound_is_marked_and_the_others_get_codes)
{
    Clip first = MakeClip(Buzz(8000, 2.0), 8000, 24);
    AS_DopeSheetSoundCell empty;
    // Given a code beforehand, so that the empty list below proves the computation cleared it.
    empty.SetLipSyncInfo(0, 3, false);
    Clip third = MakeClip(Buzz(8000, 2.0), 8000, 24, 100);
    // The cell without sound stands in the middle to show that the computation goes on to the clip
    // after it.
    std::vector<AS_DopeSheetSoundCell*> clips{first.cell.get(), &empty, third.cell.get()};
    Progress p;
    Converter()->CoreLipSyncCompute(clips, 24, &p);
    EXPECT_EQ(first.cell->GetLipSyncCodes().size(), std::size_t(first.cell->GetStopFrame()));
    EXPECT_TRUE(first.cell->LipSyncIsValid());
    EXPECT_FALSE(empty.LipSyncIsValid());
    EXPECT_TRUE(empty.GetLipSyncCodes().empty());
    EXPECT_EQ(third.cell->GetLipSyncCodes().size(), std::size_t(third.cell->GetStopFrame() - 100));
    EXPECT_TRUE(third.cell->LipSyncIsValid());
}

TEST_F(LipSyncCompute, a_cancel_in_the_first_clip_empties_it_and_leaves_the_others_untouched)
{
    Clip a = MakeClip(Buzz(8000, 2.0), 8000, 24);
    Clip b = MakeClip(Buzz(8000, 2.0), 8000, 24, 100);
    Clip c = MakeClip(Buzz(8000, 2.0), 8000, 24, 200);
    // Each clip gets a different code at its own start frame, so a clip that was cleared,
    // recomputed or mixed up with another would show.
    a.cell->SetLipSyncInfo(0, 5, false);
    b.cell->SetLipSyncInfo(100, 4, false);
    c.cell->SetLipSyncInfo(200, 6, false);
    std::vector<AS_DopeSheetSoundCell*> clips{a.cell.get(), b.cell.get(), c.cell.get()};
    Progress p;
    // A 2 s clip has 198 feature frames and the decoder steps once for each, so the 50th step
    // falls inside the first clip.
    p.cancelAt = 50;
    Converter()->CoreLipSyncCompute(clips, 24, &p);
    EXPECT_TRUE(a.cell->GetLipSyncCodes().empty());
    // Marked, so that the exposure sheet offers Recompute.
    EXPECT_FALSE(a.cell->LipSyncIsValid());
    EXPECT_EQ(b.cell->GetLipSyncCodes(), (std::vector<std::uint8_t>{4}));
    EXPECT_EQ(c.cell->GetLipSyncCodes(), (std::vector<std::uint8_t>{6}));
    EXPECT_EQ(p.hidden, 1);
    // Everything the recogniser held is released with the computation.
    EXPECT_EQ(LipsyncMemoryManager::m_instance, nullptr);
    EXPECT_EQ(LipSincer::sLipSincer, nullptr);
}

TEST_F(LipSyncCompute, a_clip_shorter_than_four_feature_frames_gets_no_shapes)
{
    // 0.05 s is 400 samples, below the 440 that DecodeSound asks for. It returns before MatchData,
    // which is why no maximum is reported.
    Clip c = MakeClip(Buzz(8000, 0.05), 8000, 24);
    Progress p;
    Converter()->CoreLipSyncCompute(c.cell.get(), 24, &p);
    EXPECT_TRUE(c.cell->GetLipSyncCodes().empty());
    EXPECT_TRUE(p.maxima.empty());
}

TEST_F(LipSyncCompute, an_empty_list_shows_nothing)
{
    std::vector<AS_DopeSheetSoundCell*> none;
    Progress p;
    Converter()->CoreLipSyncCompute(none, 24, &p);
    EXPECT_EQ(p.shown, 0);
}
