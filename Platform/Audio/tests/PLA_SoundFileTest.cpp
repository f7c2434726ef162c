/*
 * Encodes a short WAV in memory and reads it back, then checks that junk, empty, truncated and
 * absent input is refused.
 */
#include "Platform/Audio/PLA_SoundFile.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PLA_SoundFile, WavInMemoryReadsBackItsShapeAndSamples)
{
    std::vector<float> samples;
    // 2205 stereo frames at 22050 Hz last 0.1 s. Left is 0.25 and right -0.5, so swapped channels
    // would show.
    for (int i = 0; i < 2205 * 2; ++i)
        samples.push_back(i % 2 ? -0.5f : 0.25f);
    const auto bytes = PLA_EncodeWav(22050, 2, samples);
    ASSERT_FALSE(bytes.empty());
    PLA_SoundInfo info;
    std::vector<float> back;
    ASSERT_TRUE(PLA_ReadSound(bytes.data(), bytes.size(), info, &back));
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 2205);
    EXPECT_NEAR(info.Duration(), 0.1, 1e-9);
    ASSERT_EQ(back.size(), samples.size());
    // A 16-bit step is about 0.00003, so the tolerance allows for rounding but little more.
    EXPECT_NEAR(back[0], 0.25f, 1e-4);
    EXPECT_NEAR(back[1], -0.5f, 1e-4);
}

TEST(PLA_SoundFile, BytesThatAreNoSoundAreRefused)
{
    const unsigned char junk[] = {'R', 'I', 'F', 'F', 1, 2, 3};
    PLA_SoundInfo info;
    EXPECT_FALSE(PLA_ReadSound(junk, sizeof junk, info));
    EXPECT_FALSE(PLA_ReadSound(nullptr, 0, info));
    EXPECT_EQ(info.sampleRate, 0);
    auto bytes = PLA_EncodeWav(8000, 1, std::vector<float>(800, 0.1f));
    // 20 bytes end inside the WAV header, before any sample data.
    bytes.resize(20);
    EXPECT_FALSE(PLA_ReadSound(bytes.data(), bytes.size(), info));
    EXPECT_FALSE(PLA_ReadSoundFile("/nonexistent/none.wav", info));
}
