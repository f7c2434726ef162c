/*
 * Compares the images made by MMX_SoundWriter with fixed bytes, for both file kinds and both
 * sample sizes. Known samples go in through AddSamples, and the header and first samples of what
 * GetData returns are compared as hex text. The 16-bit images are also decoded again, so a header
 * that matches but misleads a reader would still fail.
 */
#include "Service/Sound/Track/MMX_SoundWriter.h"

#include "Platform/Audio/PLA_SoundFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<std::int16_t> Frames(int n)
{
    std::vector<std::int16_t> s;
    for (int i = 0; i < n; ++i) {
        // The two bytes of 0x0102 differ, so a missing or needless swap shows at once: 0102 in
        // AIFF-C, 0201 in WAV. The second channel runs through negative values.
        s.push_back(std::int16_t(0x0102 + i));
        s.push_back(std::int16_t(-3 * i));
    }
    return s;
}

std::string Hex(const unsigned char* p, std::size_t n)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

} // namespace

TEST(MMX_SoundWriter, images_carry_the_golden_headers_and_the_samples)
{
    const auto samples = Frames(1000);
    const struct
    {
        const char* name;
        bool aifc;
        unsigned long size;
        const char* header;
        const char* firstSample;
    } cases[] = {
        {"AIFF-C", true, 4072,
         "464F524D00000FE0" "41494643" "4656455200000004A2805140" "434F4D4D00000018" "0002" "000003E8" "0010"
         "400DAC44000000000000" "74776F73" "0120" "53534E4400000FA8" "00000000" "00000000",
         "0102"},
        {"WAV", false, 4044,
         "52494646C40F0000" "57415645" "666D7420" "10000000" "0100" "0200" "22560000" "88580100" "0400" "1000"
         "64617461" "A00F0000",
         "0201"},
    };
    for (const auto& c : cases) {
        MMX_SoundWriter writer(c.aifc, 22050, 16, 2);
        // A value other than 0, to prove that GetData clears the size when it returns null.
        unsigned long size = 99;
        EXPECT_EQ(writer.GetData(size), nullptr) << c.name;
        EXPECT_EQ(size, 0u);
        writer.AddSamples(reinterpret_cast<const unsigned char*>(samples.data()), 400);
        // 400 stereo frames are 800 values, hence the offset. Adding in two parts proves that the
        // second call appends without reserving header space again.
        writer.AddSamples(reinterpret_cast<const unsigned char*>(samples.data() + 800), 600);
        const unsigned char* image = writer.GetData(size);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        const std::size_t header = writer.HeaderBytes();
        EXPECT_EQ(Hex(image, header), c.header) << c.name;
        EXPECT_EQ(Hex(image + header, 2), c.firstSample) << c.name;

        // libsndfile reads the image back to the same samples.
        PLA_SoundInfo info;
        std::vector<float> back;
        ASSERT_TRUE(PLA_ReadSound(image, size, info, &back)) << c.name;
        EXPECT_EQ(info.sampleRate, 22050);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.frames, 1000);
        PLA_SoundReader reader;
        ASSERT_TRUE(reader.Open(image, size));
        std::vector<std::int16_t> shorts(2000);
        ASSERT_EQ(reader.Read(shorts.data(), 1000), 1000);
        EXPECT_EQ(shorts, samples) << c.name;
    }
}

TEST(MMX_SoundWriter, eight_bit_samples_go_unchanged)
{
    const unsigned char bytes[] = {0, 128, 255, 7};
    MMX_SoundWriter aifc(true, 8000, 8, 1);
    aifc.AddSamples(bytes, 4);
    unsigned long size = 0;
    const unsigned char* image = aifc.GetData(size);
    // 72 header bytes and 4 samples; the WAV image below is 44 + 4 = 48.
    ASSERT_EQ(size, 76u);
    EXPECT_EQ(Hex(image + 50, 4), "72617720") << "raw ";
    EXPECT_EQ(Hex(image + 72, 4), "0080FF07");
    MMX_SoundWriter wav(false, 8000, 8, 1);
    wav.AddSamples(bytes, 4);
    image = wav.GetData(size);
    ASSERT_EQ(size, 48u);
    // 8000 samples of one byte are 8000 bytes a second, 0x1F40, stored low byte first.
    EXPECT_EQ(Hex(image + 28, 4), "401F0000") << "byte rate";
    EXPECT_EQ(Hex(image + 44, 4), "0080FF07");
}
