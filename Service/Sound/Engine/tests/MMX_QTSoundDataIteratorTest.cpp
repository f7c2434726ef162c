/*
 * Checks the path a compressed sound takes when libsndfile cannot read it. Bytes encoded in memory
 * go into a sound object, and CreateSoundIterator chooses a decoder for them. That decoder runs to
 * its end at half the source rate, and a clip made from the same bytes must measure the same rate
 * and length. Bytes that neither decoder reads make CreateSoundIterator throw, while the clip
 * factory answers with null and one message.
 */
#include "Service/Sound/Engine/MMX_SoundDataIterator.h"

#include "Service/Sound/Engine/MMX_SoundBuffer.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "TestSupport/Sound/CvnTestSoundFiles.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// The name matters as well as the bytes: CreateSoundIterator looks at its extension, and the error
// message quotes it.
UT_SharedPtr<SE_SoundData> Sound(const std::vector<unsigned char>& bytes, const char* name)
{
    UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
    s->ImportFile_priv(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
                       UT_String(name));
    return s;
}
} // namespace

TEST(MMX_QTSoundDataIterator, what_libsndfile_cannot_read_decodes_through_ffmpeg)
{
    MMX_SoundEngine::Install();
    const struct
    {
        const char* name;
        const char* container;
        const char* codec;
    } cases[] = {{"voice.mp3", "mp3", "mp3"}, {"voice.m4a", "mp4", "aac"}, {"voice.aac", "adts", "aac"}};
    for (const auto& c : cases) {
        const auto bytes = CvnEncodeSine(c.container, c.codec, 44100, 2, 1.0);
        ASSERT_FALSE(bytes.empty()) << c.name;
        std::unique_ptr<SE_SoundDataIteratorInterface> it(
            MMX_SoundDataIterator::CreateSoundIterator(Sound(bytes, c.name)));
        ASSERT_NE(dynamic_cast<MMX_QTSoundDataIterator*>(it.get()), nullptr) << c.name;
        EXPECT_EQ(it->m_sampleRate, 44100u) << c.name;
        EXPECT_EQ(it->m_channels, 2) << c.name;
        const unsigned long sourceFrames = it->GetSampleCount();
        EXPECT_GE(sourceFrames, 44100u) << c.name;
        it->Begin(22050, 16, 2);
        // Begin sets the output format, so the count is now in 22,050 Hz frames: 44,100 source
        // frames become 22,050.
        EXPECT_EQ(it->GetSampleCount(), sourceFrames / 2) << c.name;
        // One second takes 22,050 frames. The rest of the 30,000 is room for the padding lossy
        // codecs add, so a single call can drain the track and lower `frames` to what it
        // delivered.
        std::vector<std::int16_t> samples(2 * 30000);
        unsigned long frames = 30000;
        ASSERT_TRUE(it->FillNextBuffer(samples.data(), frames)) << c.name;
        EXPECT_EQ(frames, it->GetSampleCount()) << c.name << ": the whole track, then the end";
        unsigned long more = 10;
        EXPECT_FALSE(it->FillNextBuffer(samples.data(), more));
        EXPECT_EQ(more, 0u);

        // Its clip measures through it.
        std::unique_ptr<SE_SoundBufferIntrf> clip(SE_SoundBufferFactoryAbstract::m_impl->Create(Sound(bytes, c.name), 24));
        ASSERT_NE(clip, nullptr) << c.name;
        SE_SoundData::SoundFormat format;
        clip->GetSoundFormat(format);
        EXPECT_EQ(format.sampleRate, 44100u) << c.name;
        EXPECT_NEAR(format.duration, 1.0f, 0.1f) << c.name;
    }
}

TEST(MMX_QTSoundDataIterator, bytes_neither_decoder_reads_are_refused)
{
    MMX_SoundEngine::Install();
    const std::vector<unsigned char> junk(3000, 0x5a);
    EXPECT_THROW(MMX_SoundDataIterator::CreateSoundIterator(Sound(junk, "junk.mp3")), MMX_SoundError);
    EXPECT_THROW(MMX_SoundDataIterator::CreateSoundIterator(Sound(junk, "junk.wav")), MMX_SoundError);
    RecordingMessageHandler messages;
    // The factory keeps the decoder's exception to itself, so a caller has to test the pointer.
    std::unique_ptr<SE_SoundBufferIntrf> clip(SE_SoundBufferFactoryAbstract::m_impl->Create(Sound(junk, "junk.mp3"), 24));
    EXPECT_EQ(clip, nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, UT_String("The format of (junk.mp3) is invalid or unsupported.\n[E1212]"));
}
