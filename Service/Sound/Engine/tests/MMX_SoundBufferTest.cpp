/*
 * Runs sound clips from creation to playback with sounds built in memory. The installed factory
 * makes a clip either by measuring the sound through its decoder or from a description, without
 * decoding. ComputeWaveForm then stores the sampled waveform in the sound, so later clips of that
 * sound can use it, and DoSave writes it to a cache file that a reopened sound reads back. The
 * last tests compare lengths: looped playback against the clip's times, and a truncated stream
 * across both decoders and the waveform.
 */
#include "Service/Sound/Engine/MMX_SoundBuffer.h"
#include "Service/Sound/Engine/MMX_SoundDataImpl.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/Sound/Engine/MMX_SoundDataIterator.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Sound/CvnTestSoundFiles.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each channel holds one constant level, so a test can predict a sample at any position without
// regard to phase or resampling.
UT_SharedPtr<SE_SoundData> Tone(const char* name, int rate, int channels, float seconds)
{
    std::vector<float> samples;
    // The fraction of a frame is dropped; 22,050 Hz for 2.5 seconds gives exactly 55,125 frames.
    const int frames = int(float(rate) * seconds);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(c == 0 ? 0.75f : -0.25f);
    const auto wav = PLA_EncodeWav(rate, channels, samples);
    UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
    s->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                       UT_String(name));
    return s;
}

// Stands in for the progress window and keeps what the sampler tells it. An empty `msg` after
// ComputeWaveForm shows that no sampling was announced, which is how the tests recognise a reused
// waveform.
class Progress final : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned upper, unsigned) override { m_upper = upper; }
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override { ++steps; }
    bool Cancelled() const override { return cancel; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String& m) override { msg = m; }
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}
    int steps = 0;
    // Set before the call, this makes the sampler see a cancel at its first check.
    bool cancel = false;
    UT_String msg;

private:
    unsigned m_upper = 0;
};

// The factory is reached through a static pointer, so Install has to run before any test body
// calls factory().
struct Engine : ::testing::Test
{
    void SetUp() override { MMX_SoundEngine::Install(); }
    SE_SoundBufferFactoryAbstract& factory() { return *SE_SoundBufferFactoryAbstract::m_impl; }
};

} // namespace

TEST_F(Engine, start_up_installs_the_engine_buffers)
{
    EXPECT_NE(dynamic_cast<MMX_SoundBufferFactory*>(SE_SoundBufferFactoryAbstract::m_impl), nullptr);
}

TEST_F(Engine, a_whole_sound_clip_is_measured_through_its_decoder)
{
    auto s = Tone("voice.wav", 22050, 2, 2.5f);
    std::unique_ptr<SE_SoundBufferIntrf> b(factory().Create(s, 24));
    ASSERT_TRUE(b);
    EXPECT_NE(dynamic_cast<MMX_SoundBuffer*>(b.get()), nullptr);
    EXPECT_FLOAT_EQ(b->GetProperties().m_stopTime, 2.5f);
    // The stop frame is the length in scene frames: 2.5 seconds at the 24 frames a second given to
    // Create is 60.
    EXPECT_EQ(b->GetProperties().m_stopFrame, 60u);
    SE_SoundData::SoundFormat f;
    ASSERT_TRUE(b->GetSoundFormat(f));
    EXPECT_EQ(f.sampleRate, 22050u);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(f.frameCount, 55125u);
    EXPECT_EQ(b->GetSize(), 100u);

    SE_SoundBufferDesc d;
    d.m_startFrame = 5;
    d.m_stopFrame = 3;
    b->SetProperties(d);
    // A stop at or before the start is moved to one frame after it, here 5 + 1, so a clip never
    // covers an empty or reversed range.
    EXPECT_EQ(b->GetProperties().m_stopFrame, 6u);

    UT_SharedPtr<SE_SoundData> junk(new SE_SoundData);
    junk->ImportFile_priv("junk", 4, UT_String("junk.wav"));
    RecordingMessageHandler messages;
    EXPECT_EQ(factory().Create(junk, 24), nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, UT_String("The format of (junk.wav) is invalid or unsupported.\n[E1212]"));
    std::unique_ptr<SE_SoundBufferIntrf> described(factory().Create(junk, d));
    EXPECT_TRUE(described) << "a described clip is made without measuring";
}

TEST_F(Engine, a_missing_sound_is_reported_once_a_run)
{
    CvnTestTemp temp;
    RecordingMessageHandler messages;
    for (const char* name : {"gone.wav", "lost.wav"}) {
        UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
        // Opening succeeds although the temporary folder holds no such file; the absence shows
        // only once the bytes are needed.
        ASSERT_TRUE(s->OpenFile_priv(UT_String(name), PL_FileSpec(UT_String(temp.path()))));
        // Passing a description avoids measuring, so the clip exists and ComputeWaveForm is the
        // first to meet the missing file.
        std::unique_ptr<SE_SoundBufferIntrf> b(factory().Create(s, SE_SoundBufferDesc()));
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->ComputeWaveForm(nullptr));
        EXPECT_FALSE(b->IsDisplayable());
    }
    // Two sounds failed but only the first was reported, so the one message names gone.wav and not
    // lost.wav.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.utf8().find("[E1211]"), std::string::npos);
    EXPECT_NE(messages.shown[0].text.utf8().find("gone.wav"), std::string::npos);
}

TEST_F(Engine, the_waveform_is_sampled_once_and_cached_beside_the_sound)
{
    CvnTestTemp temp;
    auto s = Tone("voice.wav", 44100, 1, 10.0f);
    std::unique_ptr<SE_SoundBufferIntrf> b(factory().Create(s, 24));
    ASSERT_TRUE(b);
    std::pair<SE_SoundBufferIntrf::WaveIter, SE_SoundBufferIntrf::WaveIter> range;
    float perSecond = 0;
    bool clipped = false;
    EXPECT_FALSE(b->GetWaveFormAmplitude(range, 0.0f, 1.0f, perSecond, clipped)) << "nothing sampled yet";

    Progress cancelled;
    cancelled.cancel = true;
    EXPECT_FALSE(b->ComputeWaveForm(&cancelled));
    // A cancelled run must leave no partial waveform in the sound, or the next call would take it
    // for a finished one.
    EXPECT_EQ(s->GetWaveForm(), nullptr);

    Progress progress;
    ASSERT_TRUE(b->ComputeWaveForm(&progress));
    EXPECT_EQ(progress.msg, UT_String("Waveform sampling"));
    EXPECT_EQ(progress.GetUpper(), 0u) << "15,000 points are one block";
    ASSERT_TRUE(s->GetWaveForm());
    // The waveform has 1,500 points a second whatever the sound's rate, so 10 seconds give 15,000.
    EXPECT_EQ(s->GetWaveForm()->size(), 15000u);
    // 0.75 on both channels of a mono sound: 24575 has the high byte 0x5F.
    EXPECT_EQ(s->GetWaveForm()->at(7000), SE_SoundData::WavePair(0x5F, 0x5F));
    EXPECT_TRUE(b->IsDisplayable());
    ASSERT_TRUE(b->GetWaveFormAmplitude(range, 1.0f, 2.0f, perSecond, clipped));
    // Times are turned into points by the same 1,500 a second; the second between 1.0 and 2.0
    // covers 1,500 of them.
    EXPECT_EQ(range.second - range.first, 1500);

    Progress again;
    ASSERT_TRUE(b->ComputeWaveForm(&again));
    EXPECT_EQ(again.msg, UT_String()) << "a known waveform decodes nothing";

    {
        // The log is held across DoSave and leaves scope before the cache file is opened below.
        SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
        ASSERT_TRUE(s->DoSave(PL_FileSpec(UT_String(temp.path()))));
    }
    QFile cache(temp.file("voice.wav.wff"));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QByteArray bytes = cache.readAll();
    // Four bytes of tag and two bytes for each of the 15,000 points: 4 + 30,000.
    EXPECT_EQ(bytes.size(), 30004);
    EXPECT_EQ(bytes.left(4), QByteArray("BINW"));

    // Opened again, the clip takes the cache and decodes nothing.
    UT_SharedPtr<SE_SoundData> reopened(new SE_SoundData);
    ASSERT_TRUE(reopened->OpenFile_priv(UT_String("voice.wav"), PL_FileSpec(UT_String(temp.path()))));
    std::unique_ptr<SE_SoundBufferIntrf> second(factory().Create(reopened, 24));
    ASSERT_TRUE(second);
    Progress fromCache;
    ASSERT_TRUE(second->ComputeWaveForm(&fromCache));
    EXPECT_EQ(fromCache.msg, UT_String());
    EXPECT_EQ(*reopened->GetWaveForm(), *s->GetWaveForm());
}

TEST_F(Engine, a_clip_plays_through_the_factorys_iterator)
{
    auto s = Tone("voice.wav", 8000, 1, 1.0f);
    std::unique_ptr<SE_SoundBufferIntrf> b(factory().Create(s, 24));
    ASSERT_TRUE(b);
    SE_SoundBufferDesc d = b->GetProperties();
    // Playback now covers 0.5 to 1.0 seconds three times over: 4,000 frames a pass at 8,000 Hz,
    // 12,000 in all.
    d.m_startTime = 0.5f;
    d.m_loopCount = 3;
    b->SetProperties(d);
    std::unique_ptr<SE_SoundDataIteratorInterface> it(
        static_cast<MMX_SoundBufferFactory&>(factory()).GetIterator(b.get()));
    ASSERT_TRUE(it);
    it->Begin(8000, 16, 2);
    EXPECT_EQ(it->GetSampleCount(), 12000u);
    it->Seek(0);
    std::vector<std::int16_t> out(2 * 12000);
    unsigned long n = 12000, total = 0;
    // `n` is both request and result, so it is set anew for each call. Asking only for the frames
    // still missing keeps the writes inside `out`; once all 12,000 are in, the request is 0 and
    // the call returns false.
    while (it->FillNextBuffer(out.data() + 2 * total, n = 12000 - total))
        total += n;
    EXPECT_EQ(total, 12000u);
    // Compares the first left sample with the last right one: the mono source must fill both
    // output channels, and the level must hold through the last loop.
    EXPECT_EQ(out[0], out[2 * 11999 + 1]);
    EXPECT_EQ(out[0], std::lround(0.75 * 32767));
}

TEST_F(Engine, a_cut_short_mpeg_stream_is_as_long_as_what_it_holds)
{
    // A download cut short: the stream's header still promises the whole second.
    auto mp3 = CvnEncodeSine("mp3", "mp3", 44100, 2, 1.0);
    ASSERT_FALSE(mp3.empty());
    // Two fifths of the bytes hold roughly 17,600 of the 44,100 frames.
    mp3.resize(mp3.size() * 2 / 5);
    const auto sound = [&](const char* name) {
        UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
        s->ImportFile_priv(reinterpret_cast<const char*>(mp3.data()), static_cast<unsigned long>(mp3.size()),
                           UT_String(name));
        return s;
    };
    std::unique_ptr<SE_SoundDataIteratorInterface> ffmpeg(
        MMX_SoundDataIterator::CreateSoundIterator(sound("voice.mp3")));
    ASSERT_NE(dynamic_cast<MMX_QTSoundDataIterator*>(ffmpeg.get()), nullptr);
    ffmpeg->Begin(44100, 16, 2);
    std::vector<std::int16_t> block(2 * 4096);
    long decoded = 0;
    unsigned long n = 4096;
    while (ffmpeg->FillNextBuffer(block.data(), n = 4096))
        decoded += long(n);
    // The limit lies between the roughly 17,600 frames present and the 44,100 promised, so a
    // decoder that padded the missing part with silence would fail here.
    ASSERT_LT(decoded, 30000);

    PLA_SoundInfo measured, read;
    std::vector<float> samples;
    // Without a sample vector the call only measures. Its count must equal the one from a full
    // decode, because buffers and waveforms are sized from it.
    ASSERT_TRUE(PLA_ReadSound(mp3.data(), mp3.size(), measured));
    ASSERT_TRUE(PLA_ReadSound(mp3.data(), mp3.size(), read, &samples));
    EXPECT_EQ(read.frames, measured.frames);
    EXPECT_EQ(samples.size(), 2 * std::size_t(read.frames));
    // The two decoders may differ by the encoder's delay and the frame at the cut (1152 each).
    EXPECT_NEAR(double(read.frames), double(decoded), 1152.0 * 2);

    // The same bytes under a name libsndfile takes: the clip, its decoder and its waveform agree.
    auto misnamed = sound("voice.wav");
    std::unique_ptr<SE_SoundBufferIntrf> clip(factory().Create(misnamed, 24));
    ASSERT_TRUE(clip);
    ASSERT_TRUE(clip->ComputeWaveForm(nullptr));
    SE_SoundData::SoundFormat f;
    ASSERT_TRUE(clip->GetSoundFormat(f));
    EXPECT_EQ(std::int64_t(f.frameCount), read.frames);
    ASSERT_NE(misnamed->GetWaveForm(), nullptr);
    // The fraction of a point is dropped: 18,000 frames, for instance, would give 612.24 and so
    // 612 points.
    EXPECT_EQ(misnamed->GetWaveForm()->size(), std::size_t(float(f.frameCount) * (1500.0f / 44100.0f)));
}
