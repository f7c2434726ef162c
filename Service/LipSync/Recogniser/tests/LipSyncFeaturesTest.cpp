/*
 * Checks the feature path from samples to decoder streams, using hand-worked numbers and one
 * stored golden file. Tests that encode or allocate first put a LipsyncMemoryManager on the stack,
 * so that one is installed before it is needed and is torn down with the test.
 */
#include "Service/LipSync/Recogniser/LipSyncFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// sampSize counts bytes, so a frame is sampSize / 4 floats, stored one frame after another. The
// result is a copy and outlives changes to the file's data.
std::vector<float> FrameOf(DataFile& f, int t)
{
    const int n = int(f.sampSize / 4);
    const float* p = reinterpret_cast<const float*>(f.data) + t * n;
    return std::vector<float>(p, p + n);
}

int StatusOf(const char* kind)
{
    try {
        Str2SampKind(kind);
    } catch (const LipSyncRecogniserError& e) {
        return e.Status();
    }
    return 0;
}

} // namespace

TEST(LipSyncFeatures, frames_are_twenty_five_milliseconds_every_ten)
{
    // At 8 kHz a frame is 200 samples and the step 80, so 440 samples give (440 - 200) / 80 + 1 =
    // 4, and a partial last frame is not counted.
    EXPECT_EQ(LS_FrameCount(440), 4);
    EXPECT_EQ(LS_FrameCount(128000), 1598);
    EXPECT_EQ(LS_FrameCount(199), 0);
    EXPECT_EQ(LS_FrameCount(200), 1);
}

TEST(LipSyncFeatures, digital_silence_has_energy_three_then_one_and_no_cepstra)
{
    LipsyncMemoryManager memory;
    std::vector<short> zeros(440, 0);
    DataFile f;
    LipSyncEnc(zeros.data(), 880, &f);
    ASSERT_EQ(f.nSamples, 4);
    EXPECT_EQ(f.parmKind, 70);
    EXPECT_EQ(f.sampPeriod, 100000);
    for (int t = 0; t < 4; ++t) {
        const auto v = FrameOf(f, t);
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(v[std::size_t(j)], 0.0f);
        // 3.0, normalised so that the loudest frame has 1.0.
        EXPECT_EQ(v[8], 1.0f);
    }
}

TEST(LipSyncFeatures, pre_emphasis_scales_a_frames_first_sample_and_differences_the_rest)
{
    // Declared before the Vector and so destroyed after it: ~Vector hands its data back through
    // the installed manager.
    LipsyncMemoryManager memory;
    Vector v(3);
    v[1] = 1;
    v[2] = 1;
    v[3] = 2;
    PreEmphasise(v, 0.9375f);
    EXPECT_FLOAT_EQ(v[1], 0.0625f);
    // Uses the original v[1]: 1 - 0.9375 * 1. Had the already scaled 0.0625 been used, this would
    // be about 0.94.
    EXPECT_FLOAT_EQ(v[2], 0.0625f);
    EXPECT_FLOAT_EQ(v[3], 2.0f - 0.9375f);
}

TEST(LipSyncFeatures, the_filter_bank_skips_bin_zero_and_its_top_bins_feed_only_the_last_channel)
{
    LipsyncMemoryManager memory;
    std::vector<short> zeros(200, 0);
    DataFile f;
    LipSyncEnc(zeros.data(), 400, &f);
    EXPECT_EQ(LS_LowerChannel(0), 0);
    EXPECT_EQ(LS_LowerChannel(1), 0);
    EXPECT_EQ(LS_LowerChannel(127), 30);
    for (int k = 1; k < 128; ++k) {
        EXPECT_GE(LS_LowerChannel(k), LS_LowerChannel(k - 1));
        EXPECT_GE(LS_LowerWeight(k), 0.0f);
        EXPECT_LE(LS_LowerWeight(k), 1.0f);
    }
}

TEST(LipSyncFeatures, four_frames_difference_forward_at_the_start_and_backward_at_the_end)
{
    LipsyncMemoryManager memory;
    DataFile f;
    SpCreate(100000, 4, short(MFCC), &f);
    float x[] = {1, 4, 9, 16};
    for (int t = 0; t < 4; ++t)
        PutSample(&f, t, &x[t]);
    DoRegression(&f, 0, 1, 4);
    ASSERT_EQ(f.sampSize, 8u);
    // The first two frames look ahead (4 - 1, 9 - 4) and the last two look back (9 - 4, 16 - 9),
    // which is why 5 appears twice.
    const float expected[] = {3, 5, 5, 7};
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(FrameOf(f, t)[1], expected[t]) << t;
}

TEST(LipSyncFeatures, opening_for_decoding_adds_differences_and_cuts_four_streams)
{
    LipsyncMemoryManager memory;
    std::vector<short> s(800);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = short(3000 * std::sin(double(i) * 0.3) + 500 * std::sin(double(i) * 1.7));
    DataFile f;
    LipSyncEnc(s.data(), 1600, &f);
    // Taken before SpOp, which widens the frames to 27 floats.
    const auto statics = FrameOf(f, 3);
    SpOp(&f);
    EXPECT_EQ(f.parmKind, 838);
    ASSERT_EQ(f.sampSize, 108u);
    Streams obs;
    // The stream count comes first, then the widths, 8 + 8 + 8 + 3 = 27. The first three streams
    // start at floats 0, 9 and 18; the fourth collects the ninth value of each group, at 8, 17 and
    // 26.
    short layout[] = {4, 8, 8, 8, 3};
    MakeStreams(&obs, layout);
    GetStreams(&f, 3, obs);
    const auto frame = FrameOf(f, 3);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ((*obs.stream[1])[i + 1], statics[std::size_t(i)]);
        EXPECT_EQ((*obs.stream[2])[i + 1], frame[std::size_t(9 + i)]);
        EXPECT_EQ((*obs.stream[3])[i + 1], frame[std::size_t(18 + i)]);
    }
    EXPECT_EQ((*obs.stream[4])[1], statics[8]);
    EXPECT_EQ((*obs.stream[4])[2], frame[17]);
    EXPECT_EQ((*obs.stream[4])[3], frame[26]);
}

TEST(LipSyncFeatures, kinds_parse_from_their_text)
{
    EXPECT_EQ(Str2SampKind("MFCC_E_D_A"), 838);
    EXPECT_EQ(Str2SampKind("LPDELCEP"), 259);
    EXPECT_EQ(Str2SampKind("ANON_E_D"), 9);
    EXPECT_EQ(Str2SampKind("MFCC_E"), 70);
    EXPECT_EQ(StatusOf("MFCC_X"), 18);
    EXPECT_EQ(StatusOf("MFCCC"), 1);
    EXPECT_EQ(LS_SampKind2Str(838), "MFCC_E_D_A");
}

TEST(LipSyncFeatures, a_one_kilohertz_sine_gives_the_stored_features)
{
    // sox -n -r 8000 -b 16 -c 1 -e signed-integer -t raw sine1k.raw synth 0.1 sine 1000 vol 0.5
    std::ifstream in(CVN_TEST_DATA_DIR "/sine1k.raw", std::ios::binary);
    std::vector<short> s(800);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(s.data()), 1600));
    LipsyncMemoryManager memory;
    DataFile f;
    LipSyncEnc(s.data(), 1600, &f);
    ASSERT_EQ(f.nSamples, 8);
    const std::string golden = CVN_TEST_DATA_DIR "/sine1k_features.txt";
    // With the variable set, the golden file is rewritten before it is read back, so the
    // comparison below then checks the features against themselves.
    if (std::getenv("CVN_UPDATE_RESOURCES")) {
        std::ofstream out(golden);
        out.precision(9);
        for (int t = 0; t < 3; ++t)
            for (float v : FrameOf(f, t))
                out << v << "\n";
    }
    std::ifstream expected(golden);
    for (int t = 0; t < 3; ++t)
        for (float v : FrameOf(f, t)) {
            float e = 0;
            ASSERT_TRUE(expected >> e);
            EXPECT_NEAR(v, e, 1e-5) << "frame " << t;
        }
}
