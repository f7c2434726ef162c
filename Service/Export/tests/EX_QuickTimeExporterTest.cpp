// Movies written by the movie exporter, checked by FFmpeg's own tools:
// ffprobe for the streams, ffmpeg for the frames and the sound decoded back,
// against the frame renderer's pictures and the mixer's samples.
#include "Service/Export/EX_QuickTimeExporter.h"

#include "Platform/Files/PLF_Durable.h"
#include "Platform/Movies/PLMV_MovieExport.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"
#include "Service/Sound/Track/MMX_SoundTrackExporter.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Movies/MovieTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A progress that says the user cancelled once it has been pumped `after`
// times.
class CancellingProgress : public UT_Progress
{
public:
    explicit CancellingProgress(int after)
        : m_after(after)
    {
    }
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
        ++ranges;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { m_pos += m_step; }
    bool Cancelled() const override { return m_after >= 0 && m_pumps > m_after; }
    void SetPos(unsigned position) override { m_pos = position; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override { ++m_pumps; }
    void SetMsg(const UT_String& message) override { messages.push_back(message.ToQString()); }
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}
    std::vector<QString> messages;
    int ranges = 0;

private:
    int m_after;
    int m_pumps = 0;
    unsigned m_lower = 0, m_upper = 0, m_step = 1, m_pos = 0;
};

class MovieExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!MovieTests::ToolsPresent())
            GTEST_SKIP() << "ffmpeg, ffprobe and sox are needed (tools/setup.sh installs them)";
        MMX_SoundEngine::Install();
        CAnimationSetObj::s_pAS = &project;
        MovieTests::FillProject(project, kWidth, kHeight, temp.path(), true);
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
        ASSERT_EQ(frames.GetTotalNbOfFrames(), MovieTests::kFrames);
    }
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    bool Export(const QString& path, EX_ExporterBase::Settings settings,
                EX_ExporterBase::VideoType video = EX_ExporterBase::eDefaultVideo, UT_Progress* progress = nullptr)
    {
        exporter.SetHoldTimes(holdTimes);
        if (!exporter.PrepareExport(EX_QuickTimeExporter::kMovieFormat, PL_FileSpec(UT_String(path)), frames,
                                    nullptr, settings, nullptr, 0, video))
            return false;
        return exporter.DoExport(progress, &text, 0, video);
    }
    // The frame renderer's picture of each frame.
    std::vector<QImage> Rendered() const
    {
        std::vector<QImage> pictures;
        for (int f = 0; f < MovieTests::kFrames; ++f)
            pictures.push_back(
                VS_FrameRenderer::RenderSceneFrame(project.GetCurrentDopeSheet(), f, kWidth, kHeight));
        return pictures;
    }
    // The mixer's samples of the export, as the sound source mixes them.
    std::vector<std::int16_t> Mixed() const
    {
        AS_SoundCol sounds;
        MMX_SoundTrackExporter().DoExport(frames, sounds);
        MMX_SoundTrackDataIterator mixer(true, 44100, 16, 2, MovieTests::kFrameRate, false);
        mixer.AddBuffers(sounds);
        mixer.Begin(44100, 16, 2);
        const long last = (MovieTests::kFrames - 1) * 44100L / MovieTests::kFrameRate;
        std::vector<std::int16_t> out;
        std::vector<std::int16_t> block(512);
        while (long(out.size() / 2) < last) {
            unsigned long count = 256;
            if (!mixer.FillNextBuffer(block.data(), count) || count == 0)
                break;
            out.insert(out.end(), block.begin(), block.begin() + long(count) * 2);
        }
        return out;
    }

    CvnTestTemp temp;
    CAnimationSetObj project;
    AS_SceneExportIterator frames;
    EX_QuickTimeExporter exporter;
    std::vector<double> holdTimes;
    UT_String text;
};

} // namespace

TEST_F(MovieExportTest, the_default_movie_is_h264_in_a_quicktime_container_with_aac_sound)
{
    const QString movie = temp.file("scene.mov");
    ASSERT_TRUE(Export(movie, 0)) << exporter.Report();
    EXPECT_TRUE(QFileInfo::exists(temp.file("scene.html"))) << "the web page beside the movie";
    const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
    EXPECT_TRUE(probe.container.contains(QLatin1String("mov"))) << probe.container.toStdString();
    EXPECT_NEAR(probe.duration, 2.0, 0.05);
    const MovieTests::Stream* video = probe.Of("video");
    const MovieTests::Stream* audio = probe.Of("audio");
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->codec, QLatin1String("h264"));
    EXPECT_EQ(video->width, kWidth);
    EXPECT_EQ(video->height, kHeight);
    EXPECT_EQ(video->frames, MovieTests::kFrames);
    EXPECT_EQ(video->frameRate, QLatin1String("24/1"));
    EXPECT_EQ(audio->codec, QLatin1String("aac"));
    EXPECT_EQ(audio->sampleRate, 44100);
    EXPECT_EQ(audio->channels, 2);

    const std::vector<QImage> decoded = MovieTests::DecodeFrames(movie, kWidth, kHeight);
    const std::vector<QImage> rendered = Rendered();
    ASSERT_EQ(decoded.size(), rendered.size());
    for (std::size_t f = 0; f < decoded.size(); ++f)
        EXPECT_GE(MovieTests::Psnr(decoded[f], rendered[f]), 35.0) << "frame " << f;

    // AAC is close to the mixer's samples, shifted by the encoder's delay
    // at most.
    const std::vector<std::int16_t> sound = MovieTests::DecodeSound(movie);
    const std::vector<std::int16_t> mixed = Mixed();
    ASSERT_GT(sound.size(), mixed.size() / 2);
    double best = 0;
    for (int shift = 0; shift <= 2048; ++shift) {
        double sxy = 0, sxx = 0, syy = 0;
        for (std::size_t i = 0; i + std::size_t(shift) * 2 < sound.size() && i < mixed.size(); i += 2) {
            const double x = mixed[i], y = sound[i + std::size_t(shift) * 2];
            sxy += x * y;
            sxx += x * x;
            syy += y * y;
        }
        if (sxx > 0 && syy > 0)
            best = std::max(best, sxy / std::sqrt(sxx * syy));
    }
    EXPECT_GT(best, 0.99);
}

TEST_F(MovieExportTest, a_lossless_movie_gives_back_the_rendered_pictures_and_the_mixed_samples_exactly)
{
    const QString movie = temp.file("lossless.mov");
    ASSERT_TRUE(Export(movie, EX_QuickTimeExporter::kLossless)) << exporter.Report();
    const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
    ASSERT_TRUE(probe.Of("video") && probe.Of("audio"));
    EXPECT_EQ(probe.Of("video")->codec, QLatin1String("qtrle"));
    EXPECT_EQ(probe.Of("audio")->codec, QLatin1String("pcm_s16le"));

    const std::vector<QImage> decoded = MovieTests::DecodeFrames(movie, kWidth, kHeight);
    const std::vector<QImage> rendered = Rendered();
    ASSERT_EQ(decoded.size(), rendered.size());
    for (std::size_t f = 0; f < decoded.size(); ++f) {
        const QImage expected = rendered[f].convertToFormat(QImage::Format_RGBX8888);
        const QImage got = decoded[f].convertToFormat(QImage::Format_RGBX8888);
        ASSERT_EQ(got, expected) << "frame " << f;
    }
    // The turned box moves between the first and the last frame.
    EXPECT_NE(decoded.front(), decoded.back());

    const std::vector<std::int16_t> sound = MovieTests::DecodeSound(movie);
    const std::vector<std::int16_t> mixed = Mixed();
    ASSERT_EQ(sound.size(), mixed.size());
    EXPECT_TRUE(sound == mixed);
}

TEST_F(MovieExportTest, a_multi_pass_export_asks_every_frame_twice_and_still_writes_every_frame)
{
    const QString movie = temp.file("two-pass.mov");
    ASSERT_TRUE(Export(movie, EX_QuickTimeExporter::kMultiPass)) << exporter.Report();
    EXPECT_EQ(exporter.VideoRequests(), 2 * MovieTests::kFrames);
    EXPECT_EQ(MovieTests::ProbeMovie(movie).Of("video")->frames, MovieTests::kFrames);
    // The pass statistics do not stay beside the movie (its web page does).
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("tone.wav"), QStringLiteral("two-pass.html"), QStringLiteral("two-pass.mov")}));
}

TEST_F(MovieExportTest, without_libx264_the_movie_is_mpeg4_and_the_report_says_so)
{
    PLMV_MovieExport::SetMissingEncodersForTesting({"libx264"});
    const QString movie = temp.file("fallback.mov");
    const bool done = Export(movie, 0);
    PLMV_MovieExport::SetMissingEncodersForTesting({});
    ASSERT_TRUE(done) << exporter.Report();
    EXPECT_EQ(MovieTests::ProbeMovie(movie).Of("video")->codec, QLatin1String("mpeg4"));
    EXPECT_TRUE(text.ToQString().contains(QLatin1String("mpeg4"))) << text.ToQString().toStdString();
}

TEST_F(MovieExportTest, a_cancelled_export_leaves_no_file_and_a_failed_one_keeps_the_old_file)
{
    CancellingProgress cancel(5);
    const QString movie = temp.file("cancelled.mov");
    EXPECT_FALSE(Export(movie, 0, EX_ExporterBase::eDefaultVideo, &cancel));
    EXPECT_EQ(exporter.LastResult(), -128);
    EXPECT_FALSE(QFileInfo::exists(movie));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("tone.wav")}));

    // A movie that cannot be put in place keeps the old file and says so.
    const QString kept = temp.file("kept.mov");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the old movie");
    }
    PLF_Durable::SetFaultForTesting(
        [](PLF_Durable::Step step, const std::string&) { return step == PLF_Durable::Step::Rename ? EIO : 0; });
    EXPECT_FALSE(Export(kept, 0));
    PLF_Durable::SetFaultForTesting(nullptr);
    EXPECT_NE(exporter.LastResult(), 0);
    EXPECT_FALSE(exporter.Report().empty());
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), QByteArray("the old movie"));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("kept.mov"), QStringLiteral("tone.wav")}));

    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const QString folder = temp.path() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString old = folder + QStringLiteral("/old.mov");
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the old movie");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    EXPECT_FALSE(Export(old, 0));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_NE(exporter.LastResult(), 0);
    EXPECT_FALSE(exporter.Report().empty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the old movie"));
}

TEST_F(MovieExportTest, a_panning_video_runs_at_24_frames_a_second_for_its_timing)
{
    // Two pictures resting 0 s and 1 s: 79 + 79 rest frames and one slide.
    holdTimes = {0.0, 1.0};
    // The program's timing settings: 1250 ms slides, 1000 ms extra rest, 2300 ms least rest.
    for (const auto& [key, ms] : {std::pair{29, 1250}, std::pair{30, 1000}, std::pair{31, 2300}})
        UT_CoreConfig::_intConfigs[UT_ConfigCore::IntConfig_t(key)] = ms;
    frames.InitIterator(&project, true, 1, 2);
    ASSERT_EQ(frames.GetTotalNbOfFrames(), 2);
    const QString movie = temp.file("panning.mov");
    ASSERT_TRUE(Export(movie, EX_QuickTimeExporter::kLossless, EX_ExporterBase::ePanningVideo))
        << exporter.Report();
    const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
    ASSERT_TRUE(probe.Of("video"));
    EXPECT_EQ(probe.Of("audio"), nullptr);
    EXPECT_EQ(probe.Of("video")->frameRate, QLatin1String("24/1"));
    const int count = 79 + 79 + 30;
    EXPECT_EQ(probe.Of("video")->frames, count);
    EXPECT_NEAR(probe.duration, count / 24.0, 0.05);

    // At rest the window is centred on a picture: the middle pixel is the
    // frame's middle as the renderer draws it at the picture's size.
    const std::vector<QImage> decoded = MovieTests::DecodeFrames(movie, kWidth, kHeight);
    ASSERT_EQ(int(decoded.size()), count);
    const int pictureWidth = kWidth * kHeight / kHeight - 20, pictureHeight = kHeight - 60;
    for (const auto& [frame, index] : {std::pair{0, 0}, std::pair{count - 1, 1}}) {
        const QImage picture =
            VS_FrameRenderer::RenderSceneFrame(project.GetCurrentDopeSheet(), index, pictureWidth, pictureHeight);
        const QRgb want = picture.pixel(pictureWidth / 2, pictureHeight / 2);
        const QRgb got = decoded[std::size_t(frame)].pixel(kWidth / 2, kHeight / 2);
        EXPECT_LE(std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got))
                      + std::abs(qBlue(want) - qBlue(got)),
                  6)
            << "frame " << frame;
    }
}
