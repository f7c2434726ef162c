/*
 * Decodes sounds encoded on the spot from a sine and measures how close the result comes to that
 * sine, then tries bytes that are no sound and asks about formats. SineSnr does the measuring at
 * the output rate, so Open and SetOutput must have succeeded before it is called.
 */
#include "Platform/Movies/PLMV_SoundDecoder.h"
#include "TestSupport/Sound/CvnTestSoundFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Signal-to-noise ratio in dB of the decoded left channel against the sine.
double SineSnr(PLMV_SoundDecoder& d, int rate, int channels, std::int64_t from, std::int64_t frames)
{
    std::vector<std::int16_t> s(std::size_t(frames * channels));
    d.Seek(from);
    const std::int64_t got = d.Read(s.data(), frames);
    // Compressed codecs delay their output: find the lag first.
    double best = -1e9;
    // With a lag of n, output frame i is held against frame i - n of the sine. Lags from 0 to 2499
    // are tried and the best ratio wins.
    for (int lag = 0; lag < 2500; ++lag) {
        double signal = 0;
        double noise = 0;
        // The first 2000 and the last 3000 frames are left out, and one frame in three is enough
        // of the rest. With 8000 frames read, i runs from 2000 to 4997; with 5000 or fewer there
        // is nothing to compare.
        for (std::int64_t i = 2000; i < got - 3000; i += 3) {
            const double want = 0.5 * std::sin(2 * M_PI * 440.0 * double(from + i - lag) / rate);
            const double have = s[std::size_t(i * channels)] / 32768.0;
            signal += want * want;
            noise += (have - want) * (have - want);
        }
        // The floor under the noise keeps an exact match from dividing by zero. A result of 20 dB
        // means the noise has a hundredth of the signal's power.
        best = std::max(best, 10 * std::log10(signal / std::max(noise, 1e-12)));
    }
    return best;
}

} // namespace

TEST(PLMV_SoundDecoder, decodes_mp3_and_aac_made_by_ffmpegs_encoders)
{
    const struct
    {
        const char* name;
        const char* container;
        const char* codec;
    } cases[] = {
        {"MP3", "mp3", "mp3"},
        {"AAC in ADTS", "adts", "aac"},
        {"AAC in MP4", "mp4", "aac"},
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> bytes = CvnEncodeSine(c.container, c.codec, 44100, 2, 2.0);
        if (bytes.empty()) {
            ADD_FAILURE() << c.name << ": FFmpeg has no encoder for the fixture";
            // A missing encoder fails the test but lets the other formats run, where a failed
            // ASSERT would leave the test at once.
            continue;
        }
        PLMV_SoundDecoder d;
        ASSERT_TRUE(d.Open(bytes.data(), bytes.size())) << c.name;
        EXPECT_EQ(d.Source().sampleRate, 44100) << c.name;
        EXPECT_EQ(d.Source().channels, 2) << c.name;
        // The encoders pad the track by at most a few of their frames.
        EXPECT_GE(d.Source().frames, 88200) << c.name;
        EXPECT_LE(d.Source().frames, 88200 + 4 * 1152) << c.name;
        ASSERT_TRUE(d.SetOutput(22050, 2)) << c.name;
        // Frames are counted at the output rate, and 22050 is half of 44100.
        EXPECT_EQ(d.OutputFrames(), d.Source().frames / 2) << c.name;
        EXPECT_GT(SineSnr(d, 22050, 2, 0, 22050), 20.0) << c.name << " at 22050 Hz";
        // A seek lands on the same samples as reading on.
        std::vector<std::int16_t> straight(2 * 30000);
        d.Seek(0);
        ASSERT_EQ(d.Read(straight.data(), 30000), 30000);
        std::vector<std::int16_t> sought(2 * 100);
        // The position is in output frames too. A frame is two samples here, so frame 25000 starts
        // at sample 50000 of the straight read.
        d.Seek(25000);
        ASSERT_EQ(d.Read(sought.data(), 100), 100);
        EXPECT_TRUE(std::equal(sought.begin(), sought.end(), straight.begin() + 2 * 25000)) << c.name;
        // A mono source, at the rate of the lip-sync.
        const std::vector<unsigned char> mono = CvnEncodeSine(c.container, c.codec, 22050, 1, 1.0);
        PLMV_SoundDecoder m;
        ASSERT_TRUE(m.Open(mono.data(), mono.size())) << c.name;
        EXPECT_EQ(m.Source().channels, 1) << c.name;
        // 22050 to 8000 is no whole-number ratio, unlike the halving above.
        ASSERT_TRUE(m.SetOutput(8000, 1)) << c.name;
        EXPECT_GT(SineSnr(m, 8000, 1, 0, 8000), 15.0) << c.name << " at 8000 Hz mono";
    }
}

TEST(PLMV_SoundDecoder, refuses_what_is_not_a_sound)
{
    const std::vector<unsigned char> junk(5000, 0x41);
    PLMV_SoundDecoder d;
    EXPECT_FALSE(d.Open(junk.data(), junk.size()));
    EXPECT_FALSE(d.Open(nullptr, 0));
    std::vector<unsigned char> cut = CvnEncodeSine("mp3", "mp3", 22050, 1, 0.5);
    ASSERT_FALSE(cut.empty());
    cut.resize(200); // the header and hardly a frame
    PLMV_SoundDecoder truncated;
    if (truncated.Open(cut.data(), cut.size())) {
        // Opening so short a piece may succeed or fail, but a decoder that opens it must report
        // fewer than 11025 frames, the full half second.
        EXPECT_LT(truncated.Source().frames, 22050 / 2) << "what was there, nothing made up";
    }
    // Both opens of d were refused, so there is no sound to set an output for.
    EXPECT_FALSE(d.SetOutput(22050, 2));
}

TEST(PLMV_Sound, knows_the_formats_and_their_mime_types)
{
    EXPECT_TRUE(PLMV_Sound::Available());
    for (const char* ext : {"mp3", "m4a", "aac", "mov", "mp4"})
        EXPECT_TRUE(PLMV_Sound::IsReadableExtension(ext)) << ext;
    EXPECT_FALSE(PLMV_Sound::IsReadableExtension("txt"));
    EXPECT_FALSE(PLMV_Sound::IsReadableExtension(""));
    std::string mime;
    ASSERT_TRUE(PLMV_Sound::MimeTypeOf("mp3", mime));
    EXPECT_EQ(mime, "audio/mpeg");
    EXPECT_FALSE(PLMV_Sound::MimeTypeOf("nosuchformat", mime));
}
