// The scenes' sound in the movie: the streamed track checked by FFmpeg's
// SWF demuxer against our own decode and the mixer, and the event sounds'
// characters and start records.

#include "Service/Swf/Export/FL_ExportSound.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Swf/Model/FL_Adpcm.h"
#include "Service/Swf/Model/FL_Frame.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Sound.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Movies/MovieTestSupport.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Sound/CvnTestSoundFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int kSceneWidth = 320;
constexpr int kSceneHeight = 240;

// A sox sine: rate Hz, channels, seconds.
QString Sine(const CvnTestTemp& temp, const char* name, int rate, int channels, double seconds)
{
    const QString path = temp.file(QString::fromLatin1(name));
    const QByteArray made = MovieTests::Run(
        QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate),
                                QStringLiteral("-c"), QString::number(channels), QStringLiteral("-b"),
                                QStringLiteral("16"), path, QStringLiteral("synth"), QString::number(seconds),
                                QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"),
                                QStringLiteral("0.5")});
    // The result of the run is not looked at: the file's existence decides. An empty string tells
    // the caller that sox made nothing.
    return QFile::exists(path) ? path : QString();
}

// Scene with a drawn level of 48 frames, two seconds at 24 frames a second, to which tests add
// sound levels before calling Run. As s_pAS is global and cleared at the end, only one such scene
// may live at a time.
struct SoundScene
{
    SoundScene()
    {
        MMX_SoundEngine::Install();
        project.SettingsChanged(24, kSceneWidth, kSceneHeight);
        CAnimationSetObj::s_pAS = &project;
        scene = project.AddDopeSheet(UT_String("Sound"));
        project.SetCurrentDopeSheet(scene);
        scene->AddDefaultCamera(kSceneWidth, kSceneHeight);
        SceneTests::AddDrawnLevel(*scene, UT_String("Box"), SceneTests::NewDrawing(), 0.0, 48);
    }
    ~SoundScene() { CAnimationSetObj::s_pAS = nullptr; }

    AS_SoundLevel* AddSound(const QString& file, long frame, bool streamed, const char* name = "Tone")
    {
        // The level joins the scene and is marked as streamed or event sound before the file is
        // imported at the given frame. A failed import is reported but does not stop the test, and
        // the level is returned all the same.
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String(name), scene->GetNextLevelId());
        scene->AddLevel(level);
        level->SetStreamed(streamed);
        EXPECT_NE(level->Import(PL_FileSpec(UT_String(file)), frame), 0) << file.toStdString();
        return level;
    }

    // Both passes; the exporter before EndExport.
    std::unique_ptr<FL_FlashExport> Run(bool preloader = false)
    {
        AS_SceneExportIterator frames;
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
        auto exporter = std::make_unique<FL_FlashExport>(frames.InScenePlanning(), 24u, kSceneWidth, kSceneHeight, false,
                                                         false, false, 80, false, preloader, palettes,
                                                         scene->GetId(), nullptr, nullptr);
        // The preloader goes out before any scene is prepared.
        if (preloader)
            exporter->ExportPreloader();
        // Each pass steps its own copy of frames, which stays at its start for the frame total.
        // Every scene is prepared before BeginExport.
        AS_SceneExportIterator scenes(frames);
        AS_CellIterator it;
        while (scenes.GetNextIterator(it))
            exporter->PrepareScene(it);
        exporter->BeginExport(frames.GetTotalNbOfFrames());
        AS_SceneExportIterator again(frames);
        while (again.GetNextIterator(it))
            exporter->ExportScene(it);
        return exporter;
    }

    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
    CM_PaletteList palettes;
};

// Each block of the movie's stream decoded by our codec, in frame order.
std::vector<std::int16_t> DecodeBlocks(const flaMovie& movie, int& blocks)
{
    std::vector<std::int16_t> out;
    blocks = 0;
    // Counted per channel. The stream is stereo, so a block decodes to twice as many values, left
    // and right in turn.
    const unsigned s = movie.GetStreamedSound().GetSamplesPerBlock();
    for (int f = 0; f < movie.GetFrameCount(); ++f) {
        // The cast only gives access to GetFrame; the movie is read, not changed. Frames without a
        // block are skipped and leave no gap in the output, so its first value belongs to the
        // first frame that has sound.
        const flaBuffer* block = const_cast<flaMovie&>(movie).GetFrame(f)->GetStreamedSound();
        if (!block)
            continue;
        ++blocks;
        std::vector<short> samples(std::size_t(s) * 2);
        // A new codec for each block: no state passes from one to the next, so every block must
        // decode by itself.
        FL_Adpcm(true, 0).Decompress(block->GetData(), block->GetLength(), samples.data(), s);
        out.insert(out.end(), samples.begin(), samples.end());
    }
    return out;
}

// Compares shape and ignores loudness: {1, 2} against {2, 4} gives 10 / sqrt(5 x 20) = 1. The
// longer input is cut to the shorter, and silence or an empty input gives 0 instead of a division
// by zero.
double Correlation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

} // namespace

TEST(FL_ExportSoundRates, stream_blocks_and_event_sound_rates)
{
    struct Case
    {
        unsigned in;
        unsigned out;
    };
    // Samples per block are 22050 / fps with the fraction dropped: 22050 / 12 = 1837.5 gives 1837,
    // and 22050 / 24 = 918.75 gives 918.
    for (const Case c : {Case{10, 2205}, Case{12, 1837}, Case{24, 918}})
        EXPECT_EQ(FL_ExportSound::SamplesPerBlock(c.in), c.out) << c.in << " fps";
    // The cases sit close to 1.5 times the lower rate. 33075 is exactly 1.5 x 22050 and still goes
    // down, 16537 is just under 1.5 x 11025 = 16537.5, and 8251 is just over 1.5 x 5500 = 8250 and
    // goes up.
    for (const Case c : {Case{48000, 44100}, Case{44100, 44100}, Case{33075, 22050}, Case{22050, 22050},
                         Case{16537, 11025}, Case{8251, 11025}, Case{8000, 5500}})
        EXPECT_EQ(FL_ExportSound::TargetRate(c.in), c.out) << c.in << " Hz";
}

TEST(FL_ExportSoundBuffers, a_short_block_is_padded_with_silence)
{
    const std::vector<short> samples{1000, -1000, 2000, -2000};
    flaBuffer out;
    // Two stereo pairs go into a block of 100, so 98 pairs are padding. The block must decode to
    // its full length, 200 values.
    MakeADPCMBuffer(samples.data(), 2, 100, 2, out);
    std::vector<short> decoded(200);
    FL_Adpcm(true, 0).Decompress(out.GetData(), out.GetLength(), decoded.data(), 100);
    // The first pair must come back exactly, since SWF ADPCM stores the first sample of each
    // channel uncoded. Later samples are only approximations.
    EXPECT_EQ(decoded[0], 1000);
    EXPECT_EQ(decoded[1], -1000);
    // The codec follows the step back down to silence after the samples.
    EXPECT_LT(std::abs(decoded[198]), 64);
    // At most 206 bytes, where the same block as 16-bit samples would take 400.
    EXPECT_LE(out.GetLength(), 100u * 2 + 6);
}

// Two independent comparisons of one stream: FFmpeg's decode must equal ours value for value,
// which proves the file's layout, and ours must follow the mixer, which proves that the right
// sound was encoded.
TEST(FL_ExportSoundStream, ffmpeg_decodes_the_stream_as_we_do_and_it_follows_the_mixer)
{
    if (!MovieTests::ToolsPresent())
        GTEST_SKIP() << "ffmpeg, ffprobe or sox missing";
    CvnTestTemp temp;
    SoundScene scene;
    const QString wav = Sine(temp, "tone.wav", 44100, 2, 1.5);
    ASSERT_FALSE(wav.isEmpty());
    // 1.5 seconds at 24 frames a second are 36 frames, so the clip runs from frame 6 to the end of
    // frame 41 and needs at least 36 blocks.
    AS_SoundLevel* level = scene.AddSound(wav, 6, true);
    std::unique_ptr<FL_FlashExport> exporter = scene.Run();
    flaMovie& movie = *exporter->GetMovie();
    ASSERT_EQ(movie.GetStreamedSound().GetSamplesPerBlock(), 918);
    EXPECT_TRUE(movie.GetSounds().empty()) << "a streamed level makes no event sound";
    int blocks = 0;
    // Decoded from the movie in memory, before EndExport writes it, so this side does not depend
    // on the file.
    const std::vector<std::int16_t> ours = DecodeBlocks(movie, blocks);
    // The clip starts at frame 6: the frames before it carry no block.
    EXPECT_EQ(movie.GetFrame(5)->GetStreamedSound(), nullptr);
    EXPECT_NE(movie.GetFrame(6)->GetStreamedSound(), nullptr);
    EXPECT_GE(blocks, 36);

    // The mixer's own output at the stream's rate from frame 6.
    AS_SoundCol clips;
    level->CollectSound(clips, true, 0);
    MMX_SoundTrackDataIterator mixer(true, 22050, 16, 2, 24, false);
    mixer.AddBuffers(clips);
    mixer.Begin(22050, 16, 2);
    mixer.SeekToFrame(6);
    std::vector<std::int16_t> mixed(ours.size());
    // Counted in stereo pairs, half the number of values. Afterwards mixed is cut to n pairs.
    unsigned long n = mixed.size() / 2;
    ASSERT_TRUE(mixer.FillNextBuffer(mixed.data(), n));
    mixed.resize(n * 2);

    const QString path = temp.file(QStringLiteral("stream.swf"));
    ASSERT_TRUE(exporter->EndExport(PL_FileSpec(UT_String(path))));
    // Raw 16-bit little-endian samples on standard output, without a header, so that the bytes can
    // be copied straight into a sample array. The sizes are compared first: a lost or extra block
    // fails there.
    const QByteArray raw = MovieTests::Run(
        QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                   QStringLiteral("-vn"), QStringLiteral("-f"), QStringLiteral("s16le"),
                                   QStringLiteral("-")});
    std::vector<std::int16_t> theirs(std::size_t(raw.size()) / 2);
    std::memcpy(theirs.data(), raw.constData(), theirs.size() * 2);
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_TRUE(theirs == ours) << "FFmpeg decodes the blocks as written";
    // The mixer is read in one go and the blocks are joined end to end, so this also shows that no
    // samples are lost between blocks. A period of 440 Hz is about 50 samples at 22050, so a slip
    // of 25 would turn the wave upside down.
    EXPECT_GT(Correlation(ours, mixed), 0.99);
}

// Two levels play one file, the first once and the second in a loop. Checked are the shared
// definition, the start records, and the stop record that only the looping clip needs.
TEST(FL_ExportSoundEvents, one_definition_per_file_looping_clip_stops_and_rates_convert)
{
    if (!MovieTests::ToolsPresent())
        GTEST_SKIP() << "ffmpeg, ffprobe or sox missing";
    CvnTestTemp temp;
    SoundScene scene;
    // Half a second is 12 frames, so both clips fit well inside the 48 frames and do not overlap.
    const QString wav = Sine(temp, "beep.wav", 48000, 1, 0.5);
    ASSERT_FALSE(wav.isEmpty());
    AS_SoundLevel* first = scene.AddSound(wav, 0, false, "Beep");
    // The same file once more later, on a second level.
    AS_SoundLevel* second = scene.AddSound(wav, 30, false, "Again");
    // The description is read, changed and put back, so everything except the loop count stays as
    // imported.
    SE_SoundBufferDesc desc;
    ASSERT_TRUE(second->GetSoundDesc(30, &desc));
    desc.m_loopCount = 3;
    ASSERT_TRUE(second->SetSoundDesc(30, &desc));
    long from = 0;
    long to = 0;
    ASSERT_TRUE(second->GetSoundRangeAt(30, from, to));
    // The clip has to end inside the scene, or there would be no frame to hold its stop record.
    ASSERT_LT(to, 48);
    ASSERT_TRUE(first->GetSoundRangeAt(0, from, to));

    std::unique_ptr<FL_FlashExport> exporter = scene.Run();
    flaMovie& movie = *exporter->GetMovie();
    EXPECT_FALSE(movie.GetStreamedSound().IsActive()) << "no streamed level, no stream";
    ASSERT_EQ(movie.GetSounds().size(), 1u) << "one definition per sound file";
    const flaSound& sound = *movie.GetSounds().front();
    EXPECT_EQ(sound.GetCompressFormat(), flaSound::eADPCM);
    EXPECT_EQ(sound.GetSampleRate(), 44100u) << "48000 Hz goes out at 44100";
    EXPECT_EQ(sound.GetChannels(), 1);
    // 0.5 x 44100 = 22050 samples; the margin of 50 leaves room for what resampling does at the
    // ends.
    EXPECT_NEAR(double(sound.GetSampleCount()), 0.5 * 44100, 50);

    ASSERT_EQ(movie.GetFrame(0)->GetSoundCount(), 1);
    EXPECT_FALSE(movie.GetFrame(0)->GetSound(0).HasLoops());
    EXPECT_EQ(movie.GetFrame(0)->GetSound(0).GetSoundId(), sound.GetId());
    ASSERT_EQ(movie.GetFrame(30)->GetSoundCount(), 1);
    const flaSoundInfo& start = movie.GetFrame(30)->GetSound(0);
    EXPECT_EQ(start.GetLoopCount(), 3);
    EXPECT_FALSE(start.IsStop());
    // from and to last held the first clip's range, so the second's is fetched again before use.
    ASSERT_TRUE(second->GetSoundRangeAt(30, from, to));
    // Three loops of about 12 frames would play some 36 frames, far past the clip's end, so the
    // sound has to be stopped there.
    ASSERT_EQ(movie.GetFrame(int(to))->GetSoundCount(), 1) << "the loops outlast the clip";
    EXPECT_TRUE(movie.GetFrame(int(to))->GetSound(0).IsStop());
    // Frame 0 was checked above. The first clip's end is among these frames: a clip that plays
    // once runs out by itself and gets no stop record.
    for (int f = 1; f < 48; ++f) {
        if (f != 30 && f != int(to)) {
            EXPECT_EQ(movie.GetFrame(f)->GetSoundCount(), 0) << f;
        }
    }

    // The other rates, converted alone.
    struct Case
    {
        int rate;
        unsigned out;
    };
    for (const Case c : {Case{8000, 5500}, Case{16537, 11025}}) {
        // Each rate gets its own file name, so the second sine does not overwrite the first.
        const QString file = Sine(temp, c.rate == 8000 ? "low.wav" : "mid.wav", c.rate, 2, 0.2);
        UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
        ASSERT_TRUE(data->ImportFile_priv(PL_FileSpec(UT_String(file)), UT_String("rate.wav")));
        // The converted sound is handed over as a raw pointer and owned here from now on.
        std::unique_ptr<flaSound> converted(ConvertSoundADPCM(data));
        ASSERT_NE(converted, nullptr) << c.rate;
        EXPECT_EQ(converted->GetSampleRate(), c.out);
        EXPECT_EQ(converted->GetChannels(), 2);
    }
}

// Two MP3 files that differ only in sample rate. At 44100 Hz the sound stays MP3, while at 48000
// Hz, a rate SWF has no MP3 setting for, it is converted to ADPCM at 44100.
TEST(FL_ExportSoundEvents, an_mp3_goes_through_unless_the_player_cannot_read_it)
{
    const std::vector<unsigned char> readable = CvnEncodeSine("mp3", "mp3", 44100, 2, 0.5);
    const std::vector<unsigned char> unreadable = CvnEncodeSine("mp3", "mp3", 48000, 2, 0.5);
    // The encoder gives no bytes when FFmpeg was built without MP3 encoding, which says nothing
    // about the export, so the test is skipped.
    if (readable.empty() || unreadable.empty())
        GTEST_SKIP() << "FFmpeg has no MP3 encoder";
    CvnTestTemp temp;
    SoundScene scene;
    // The file is closed when the lambda returns, so all bytes are on disk before AddSound imports
    // the path.
    const auto write = [&](const char* name, const std::vector<unsigned char>& bytes) {
        const QString path = temp.file(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    };
    scene.AddSound(write("at44.mp3", readable), 0, false, "Through");
    scene.AddSound(write("at48.mp3", unreadable), 10, false, "Converted");
    std::unique_ptr<FL_FlashExport> exporter = scene.Run();
    const auto& sounds = exporter->GetMovie()->GetSounds();
    // Different files are not merged: each gets its own definition. They are read in the order the
    // levels were added, so 0 is the 44100 Hz file.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0]->GetCompressFormat(), flaSound::eMP3);
    EXPECT_EQ(sounds[0]->GetSampleRate(), 44100u);
    EXPECT_EQ(sounds[1]->GetCompressFormat(), flaSound::eADPCM) << "48 kHz MP3 is not for the player";
    EXPECT_EQ(sounds[1]->GetSampleRate(), 44100u);
}
