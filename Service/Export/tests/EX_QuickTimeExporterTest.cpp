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
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Movies/MovieTestSupport.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <map>

namespace {

// The camera size handed to FillProject, and the size most checks expect back from the tools. It
// has the 4:3 shape, which the DV stream test relies on when it compares a 720 x 576 frame, scaled
// back, with the renderer's picture.
constexpr int kWidth = 640, kHeight = 480;
constexpr std::uint32_t kVide = PLMV_FourCC("vide");

// The binary preferences the exporter keeps its settings in.
class MovieBinaryPrefs : public UT_PreferenceAccess
{
public:
    // Install hands back the object that was in place before, and the destructor puts it back. Two
    // of these must therefore end in the reverse order of their making, which plain scoping gives.
    MovieBinaryPrefs()
        : m_previous(Install(this))
    {}
    ~MovieBinaryPrefs() override { Install(m_previous); }
    // Integer preferences are not kept: a load answers with the caller's default and a store is
    // dropped. Code under test that reads an integer preference thus gets the same value in each
    // test, whatever was stored earlier.
    int LoadUserPref(const UT_String&, const UT_String&, int defaultValue) override { return defaultValue; }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}
    std::string LoadUserBinaryPref(const UT_String& section, const UT_String& key) override
    {
        // A lookup with find, not operator[], so that reading a missing entry adds nothing to the
        // map. The test of the default settings counts the entries after an export has been
        // prepared and expects exactly one. A missing entry reads as an empty string.
        auto found = bytes.find({section.ToQString().toStdString(), key.ToQString().toStdString()});
        return found == bytes.end() ? std::string() : found->second;
    }
    void StoreUserBinaryPref(const UT_String& section, const UT_String& key, const std::string& value) override
    {
        bytes[{section.ToQString().toStdString(), key.ToQString().toStdString()}] = value;
    }
    // Keyed by section and key. It is public because the tests work on it directly: they put saved
    // settings in, clear it, and compare the bytes after an export was prepared.
    std::map<std::pair<std::string, std::string>, std::string> bytes;

private:
    UT_PreferenceAccess* m_previous;
};

// The component's settings dialog played by the test: it records what it
// was shown and answers with `edit` applied.
struct DialogAnswer
{
    // The runner captures `this`, so the object has to stay in place for as long as a dialog may
    // be asked for. The destructor takes the runner out again, which keeps a later export from
    // calling into a dead object.
    explicit DialogAnswer(std::function<bool(PLMV_AtomContainer&)> edit)
    {
        PLMV_MovieExport::SetUserDialogRunner([this, edit](PLMV_AtomContainer& settings) {
            // The copy is taken before `edit` runs, so `shown` holds what the exporter offered and
            // not what the answer made of it. The value returned by `edit` is the dialog's
            // outcome: false is a cancel.
            shown = settings;
            ++runs;
            return edit(settings);
        });
    }
    ~DialogAnswer() { PLMV_MovieExport::SetUserDialogRunner(nullptr); }
    PLMV_AtomContainer shown;
    int runs = 0;
};

// Builds the 14 bytes of the "sptl" settings: the codec in bytes 0 to 3, zeros in 4 to 7, the
// depth in 8 and 9, the quality in 10 to 13, each with its high byte first. Spatial('rle ', 24,
// 0x400) gives 72 6c 65 20, four zeros, 00 18, 00 00 04 00.
std::vector<std::uint8_t> Spatial(std::uint32_t codec, int depth, std::uint32_t quality)
{
    std::vector<std::uint8_t> bytes(14, 0);
    // The shift runs 24, 16, 8, 0, so byte 0 gets the top eight bits. A quality of 0x3FF becomes
    // 00 00 03 ff in bytes 10 to 13, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) {
        bytes[std::size_t(i)] = std::uint8_t(codec >> (24 - 8 * i));
        bytes[std::size_t(10 + i)] = std::uint8_t(quality >> (24 - 8 * i));
    }
    bytes[8] = std::uint8_t(depth >> 8);
    bytes[9] = std::uint8_t(depth);
    return bytes;
}

QByteArray Hex(const std::string& bytes)
{
    // toHex writes lower-case digits, so the expected strings must be written in lower case too.
    return QByteArray::fromStdString(bytes).toHex();
}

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
    // The comparison is strict: with `after` at 5 the fifth pump still lets the export go on and
    // the sixth is the first to report a cancel. A negative `after` switches the cancel off.
    bool Cancelled() const override { return m_after >= 0 && m_pumps > m_after; }
    void SetPos(unsigned position) override { m_pos = position; }
    unsigned GetPos() const override { return m_pos; }
    // The count moves here and nowhere else. Steps and position changes do not bring the cancel
    // nearer, so the exporter has to pump this object to find out about it.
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

// Holds one project with picture and sound, the iterator over its frames and the exporter under
// test. SetUp builds them in that order, a test calls Export or prepares an exporter of its own,
// and the movie is then compared with Rendered and Mixed, which draw and mix the same project
// without going through the exporter.
class MovieExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here ends SetUp and the test body is not run, but GoogleTest still calls
        // TearDown. TearDown must therefore cope with a project that was not filled and a
        // configuration that was not installed.
        if (!MovieTests::ToolsPresent())
            GTEST_SKIP() << "ffmpeg, ffprobe and sox are needed (tools/setup.sh installs them)";
        MMX_SoundEngine::Install();
        // The product's table: the sound track is the scenes' own (entry 74 off).
        UT_Config<UT_ConfigCore>::Reset();
        // Installed before the project is filled and exported. Tests that need other entries
        // change this table afterwards, and TearDown drops it, so the changes do not reach the
        // next test.
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        CAnimationSetObj::s_pAS = &project;
        // The project gets the temp folder to work with. The tests that list that folder after an
        // export expect a tone.wav in it beside the movie, so a change to what the fill leaves
        // there changes their expected lists.
        MovieTests::FillProject(project, kWidth, kHeight, temp.path(), true);
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
        // Checked once here because the tests take kFrames for granted when they compare counts
        // and pictures. With 48 frames at 24 a second the movies last the 2.0 seconds expected
        // below.
        ASSERT_EQ(frames.GetTotalNbOfFrames(), MovieTests::kFrames);
    }
    // Runs before the members are destroyed, so the global pointer is cleared while the project it
    // points to is still there.
    void TearDown() override
    {
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<UT_ConfigCore>::Reset();
    }

    // Runs both halves of an export on the fixture's exporter, so Report, LastResult and
    // VideoRequests can be asked afterwards. False means that either half failed. `settings` picks
    // the source: 0 takes the defaults, 1 the saved bytes, or the defaults when none are saved,
    // and 2 goes through the dialog.
    bool Export(const QString& path, EX_ExporterBase::Settings settings,
                EX_ExporterBase::VideoType video = EX_ExporterBase::eDefaultVideo, UT_Progress* progress = nullptr,
                unsigned long format = EX_QuickTimeExporter::kMovieFormat, int option = 0)
    {
        // Set before the preparation. The list is empty except in the panning test, which fills it
        // before it calls Export.
        exporter.SetHoldTimes(holdTimes);
        if (!exporter.PrepareExport(format, PL_FileSpec(UT_String(path)), frames, nullptr, settings, nullptr,
                                    option, video))
            return false;
        // Takes the same option and video type as the preparation. The messages for the user land
        // in `text`, which some tests search for the name of the codec that was used instead.
        return exporter.DoExport(progress, &text, option, video);
    }
    // Saved settings for the QuickTime movie: the defaults with `edit` applied.
    void SaveMovieSettings(const std::function<void(PLMV_AtomContainer&)>& edit)
    {
        // A throwaway exporter prepared with settings 0 supplies a complete container, so `edit`
        // has to touch just the atoms a test cares about. The movie path is needed for the
        // preparation; nothing is exported to it.
        EX_QuickTimeExporter defaults;
        ASSERT_TRUE(defaults.PrepareExport(EX_QuickTimeExporter::kMovieFormat, PL_FileSpec(UT_String(temp.file("d.mov"))),
                                           frames, nullptr, 0, nullptr, 0, EX_ExporterBase::eDefaultVideo));
        PLMV_AtomContainer settings;
        ASSERT_TRUE(defaults.GetComponentSettings(settings));
        edit(settings);
        // Written straight into the preferences under the key of the QuickTime movie format. An
        // export sees these bytes when it is prepared with settings 1 or 2; with settings 0 they
        // are left aside.
        prefs.bytes[{"ExportQuickTime", "VooM"}] = settings.ToBytes();
    }
    // The frame renderer's picture of each frame.
    std::vector<QImage> Rendered() const
    {
        // Drawn at the fixture's camera size, so this fits movies of 640 x 480. The test that
        // changes the camera draws its own pictures instead.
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
        // Collects the sounds of the exported frames first. The mixer then works from that
        // collection, with the same rate, sample size and channel count given to its constructor
        // and to Begin.
        MMX_SoundTrackExporter().DoExport(frames, sounds);
        MMX_SoundTrackDataIterator mixer(true, 44100, 16, 2, MovieTests::kFrameRate, false);
        mixer.AddBuffers(sounds);
        mixer.Begin(44100, 16, 2);
        // The time at which the last frame starts, counted in sample pairs: 47 * 44100 / 24 gives
        // 86362 after the division drops the half. The loop below goes on until at least that many
        // pairs are there.
        const long last = (MovieTests::kFrames - 1) * 44100L / MovieTests::kFrameRate;
        std::vector<std::int16_t> out;
        std::vector<std::int16_t> block(512);
        // The vector holds left and right values in turn, so half its size is the number of pairs.
        // Mixing goes by whole blocks of 256 pairs and runs past the mark: with full blocks it
        // stops after 338 of them, at 86528 pairs. The lossless test compares the length exactly,
        // so the block size matters.
        while (long(out.size() / 2) < last) {
            // `count` goes in as the room in the block, 256 pairs for its 512 values, and comes
            // back as the pairs delivered. It is set anew on each round because the call may lower
            // it. A failed or empty fill ends the loop, which keeps it from running for ever.
            unsigned long count = 256;
            if (!mixer.FillNextBuffer(block.data(), count) || count == 0)
                break;
            out.insert(out.end(), block.begin(), block.begin() + long(count) * 2);
        }
        return out;
    }

    // How close the movie's decoded sound is to the mixer's samples, at the
    // best shift within an AAC encoder's delay: 1 is the same wave.
    double AacLikeness(const QString& movie) const
    {
        const std::vector<std::int16_t> sound = MovieTests::DecodeSound(movie);
        const std::vector<std::int16_t> mixed = Mixed();
        // A movie with half the expected sound or less scores 0. Without this a short piece could
        // match its own part of the mix and score high, because the sums below cover just the
        // overlap.
        if (sound.size() <= mixed.size() / 2)
            return 0;
        double best = 0;
        // An AAC encoder puts some silence ahead of the sound, so the decoded wave may start late.
        // Each shift is counted in sample pairs and doubled for the index, which keeps left
        // compared with left. The best of the 2049 shifts counts.
        for (int shift = 0; shift <= 2048; ++shift) {
            double sxy = 0, sxx = 0, syy = 0;
            // The step of 2 takes the first channel of each pair. The first condition stops at the
            // end of the decoded sound, which comes earlier the larger the shift is.
            for (std::size_t i = 0; i + std::size_t(shift) * 2 < sound.size() && i < mixed.size(); i += 2) {
                const double x = mixed[i], y = sound[i + std::size_t(shift) * 2];
                sxy += x * y;
                sxx += x * x;
                syy += y * y;
            }
            // The sum of products divided by the root of both energies. For 3, 4 against 6, 8 that
            // is 50 / sqrt(25 * 100) = 1, so a change of volume alone does not lower the score. A
            // silent side has energy 0 and is passed over, which leaves the result at 0 and avoids
            // a division by zero.
            if (sxx > 0 && syy > 0)
                best = std::max(best, sxy / std::sqrt(sxx * syy));
        }
        return best;
    }

    // The order of the members matters: C++ destroys them from the bottom up. The exporter goes
    // before the iterator and the project it was prepared with, and the temp folder, declared
    // first, goes last.
    CvnTestTemp temp;
    MovieBinaryPrefs prefs;
    CAnimationSetObj project;
    AS_SceneExportIterator frames;
    EX_QuickTimeExporter exporter;
    std::vector<double> holdTimes;
    UT_String text;
};

} // namespace

TEST_F(MovieExportTest, an_mpeg4_movie_is_h264_with_aac_sound)
{
    const QString movie = temp.file("scene.mp4");
    // Settings 0 with the MPEG-4 format: the codecs checked below are that format's own defaults
    // and owe nothing to saved settings.
    ASSERT_TRUE(Export(movie, 0, EX_ExporterBase::eDefaultVideo, nullptr, EX_QuickTimeExporter::kMpeg4Format))
        << exporter.Report();
    EXPECT_FALSE(QFileInfo::exists(temp.file("scene.html"))) << "a page is for QuickTime movies";
    const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
    EXPECT_TRUE(probe.container.contains(QLatin1String("mp4"))) << probe.container.toStdString();
    EXPECT_NEAR(probe.duration, 2.0, 0.05);
    const MovieTests::Stream* video = probe.Of("video");
    const MovieTests::Stream* audio = probe.Of("audio");
    // Of gives a null pointer when the movie lacks such a stream, and the checks below read
    // through both pointers, so the test has to stop here if one is missing.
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
    // H.264 loses detail, so the pictures are compared by signal-to-noise ratio and not for
    // equality. A frame out of place would fall under the floor wherever the scene moves.
    for (std::size_t f = 0; f < decoded.size(); ++f)
        EXPECT_GE(MovieTests::Psnr(decoded[f], rendered[f]), 35.0) << "frame " << f;

    // AAC is close to the mixer's samples, shifted by the encoder's delay
    // at most.
    EXPECT_GT(AacLikeness(movie), 0.99);
}

TEST_F(MovieExportTest, a_quicktime_export_named_mp4_holds_its_sound_as_aac_or_says_which_video_it_cannot_hold)
{
    struct Case
    {
        const char* name;
        const char* file;
        std::uint32_t codec;
        bool written;
        const char* video;
    };
    // Both cases save only a video codec, so the sound settings stay those of the defaults. A
    // movie with AAC sound then shows that the exporter replaced the PCM sound because of the file
    // name.
    const Case cases[] = {
        {"H.264 with the default PCM sound", "film.mp4", PLMV_FourCC("avc1"), true, "h264"},
        {"the Animation codec", "animation.mp4", PLMV_FourCC("rle "), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveMovieSettings([&c](PLMV_AtomContainer& settings) {
            const std::vector<std::uint8_t> spatial = Spatial(c.codec, 24, 0x3FF);
            settings.Set(kVide, PLMV_FourCC("sptl"), spatial.data(), spatial.size());
        });
        const QString movie = temp.file(c.file);
        // `text` belongs to the fixture and lives through both cases. It is emptied so that a
        // message found below comes from this export.
        text = UT_String();
        const bool written = Export(movie, 1);
        ASSERT_EQ(written, c.written) << exporter.Report();
        if (!c.written) {
            EXPECT_FALSE(QFileInfo::exists(movie));
            // The pattern and the Hidden filter also catch a working file whose name is built
            // around the movie's name, with a leading dot or a further ending.
            EXPECT_EQ(QDir(temp.path()).entryList({QStringLiteral("*animation*")}, QDir::Files | QDir::Hidden),
                      QStringList())
                << "nothing is left behind";
            const std::string report = exporter.Report();
            EXPECT_NE(report.find("A movie named .mp4 cannot hold Animation video: choose H.264"), std::string::npos)
                << report;
            EXPECT_NE(report.find("name the movie .mov"), std::string::npos) << report;
            continue;
        }
        EXPECT_TRUE(text.ToQString().contains(QStringLiteral("its sound is AAC"))) << text.ToQString().toStdString();
        const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
        EXPECT_TRUE(probe.container.contains(QLatin1String("mp4"))) << probe.container.toStdString();
        ASSERT_TRUE(probe.Of("video") && probe.Of("audio"));
        EXPECT_EQ(probe.Of("video")->codec, QLatin1String(c.video));
        EXPECT_EQ(probe.Of("video")->frames, MovieTests::kFrames);
        EXPECT_EQ(probe.Of("audio")->codec, QLatin1String("aac"));
        EXPECT_EQ(probe.Of("audio")->channels, 2);
        EXPECT_NEAR(probe.duration, 2.0, 0.05);
        const std::vector<QImage> decoded = MovieTests::DecodeFrames(movie, kWidth, kHeight);
        const std::vector<QImage> rendered = Rendered();
        ASSERT_EQ(decoded.size(), rendered.size());
        // Frames 0, 23 and 46 are enough here: the start, the middle and nearly the end of the 48.
        for (std::size_t f = 0; f < decoded.size(); f += 23)
            EXPECT_GE(MovieTests::Psnr(decoded[f], rendered[f]), 35.0) << "frame " << f;
        EXPECT_GT(AacLikeness(movie), 0.99);
    }
}

TEST_F(MovieExportTest, the_default_movie_is_lossless_animation_with_big_endian_pcm_sound)
{
    const QString movie = temp.file("lossless.mov");
    // The page has to be asked for before the export. The MPEG-4 and the two-pass tests check the
    // other side, that no page appears without this call.
    exporter.SetWebPage(true);
    ASSERT_TRUE(Export(movie, 0)) << exporter.Report();
    EXPECT_TRUE(QFileInfo::exists(temp.file("lossless.html"))) << "the web page asked for, beside the movie";
    EXPECT_EQ(exporter.RenderDepth(), 24);
    const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
    EXPECT_TRUE(probe.container.contains(QLatin1String("mov"))) << probe.container.toStdString();
    ASSERT_TRUE(probe.Of("video") && probe.Of("audio"));
    EXPECT_EQ(probe.Of("video")->codec, QLatin1String("qtrle"));
    EXPECT_EQ(probe.Of("video")->frameRate, QLatin1String("24/1"));
    EXPECT_EQ(probe.Of("video")->width, kWidth);
    EXPECT_EQ(probe.Of("video")->height, kHeight);
    EXPECT_EQ(probe.Of("video")->frames, MovieTests::kFrames);
    EXPECT_EQ(probe.Of("audio")->codec, QLatin1String("pcm_s16be"));
    EXPECT_EQ(probe.Of("audio")->sampleRate, 44100);
    EXPECT_EQ(probe.Of("audio")->channels, 2);

    const std::vector<QImage> decoded = MovieTests::DecodeFrames(movie, kWidth, kHeight);
    const std::vector<QImage> rendered = Rendered();
    ASSERT_EQ(decoded.size(), rendered.size());
    for (std::size_t f = 0; f < decoded.size(); ++f) {
        // QImage's comparison treats pictures of different formats as different, so both are
        // brought to one format first. RGBX carries no alpha, which leaves the colours to be
        // compared.
        const QImage expected = rendered[f].convertToFormat(QImage::Format_RGBX8888);
        const QImage got = decoded[f].convertToFormat(QImage::Format_RGBX8888);
        ASSERT_EQ(got, expected) << "frame " << f;
    }
    // The turned box moves between the first and the last frame.
    EXPECT_NE(decoded.front(), decoded.back());

    const std::vector<std::int16_t> sound = MovieTests::DecodeSound(movie);
    const std::vector<std::int16_t> mixed = Mixed();
    // PCM keeps the samples as they are, so length and content must match exactly. The length is
    // checked first, which tells a cut-off sound from a wrong one.
    ASSERT_EQ(sound.size(), mixed.size());
    EXPECT_TRUE(sound == mixed);
}

TEST_F(MovieExportTest, every_movie_runs_at_the_rate_of_its_settings_showing_the_scenes_frames_at_their_times)
{
    // The 48 frames at 12 a second, on a small camera: four seconds.
    constexpr int w = 160, h = 120;
    // SetUp prepared the iterator for 640 x 480 at 24 frames a second. After the change of rate
    // and camera it is started again, so that the exports below work from the new project
    // settings.
    project.SettingsChanged(12, w, h);
    frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
    std::vector<QImage> rendered;
    for (int f = 0; f < MovieTests::kFrames; ++f)
        rendered.push_back(VS_FrameRenderer::RenderSceneFrame(project.GetCurrentDopeSheet(), f, w, h));
    ASSERT_NE(rendered.front(), rendered.back()) << "the frames must differ for the timing to show";

    struct Case
    {
        const char* name;
        unsigned long format;
        // The rate saved in the settings; -1 for the defaults.
        int saved;
        // The rate as ffprobe prints it, a fraction. The frame count beside it is that rate times
        // the four seconds of the scene: 5 * 4 = 20, 30 * 4 = 120, and 12 * 4 = 48 when the
        // project's own rate is used.
        const char* rate;
        int frames;
    };
    const Case cases[] = {
        {"QuickTime defaults", EX_QuickTimeExporter::kMovieFormat, -1, "24/1", 96},
        {"AVI defaults", EX_QuickTimeExporter::kAviFormat, -1, "24/1", 96},
        {"MPEG-4 defaults", EX_QuickTimeExporter::kMpeg4Format, -1, "24/1", 96},
        {"QuickTime at 5", EX_QuickTimeExporter::kMovieFormat, 5, "5/1", 20},
        {"QuickTime at 30", EX_QuickTimeExporter::kMovieFormat, 30, "30/1", 120},
        {"QuickTime at the project's rate", EX_QuickTimeExporter::kMovieFormat, 0, "12/1", 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.saved >= 0)
            SaveMovieSettings([&c](PLMV_AtomContainer& settings) {
                // A copy of the stored bytes, because Set replaces the atom they came from. Bytes
                // 4 and 5 take the whole frames a second with the high byte first: 30 is stored as
                // 0 and 30. The other bytes keep their defaults.
                std::vector<std::uint8_t> temporal = *settings.Find(kVide, PLMV_FourCC("tprl"));
                temporal[4] = std::uint8_t(c.saved >> 8);
                temporal[5] = std::uint8_t(c.saved);
                settings.Set(kVide, PLMV_FourCC("tprl"), temporal.data(), temporal.size());
            });
        const QString extension = c.format == EX_QuickTimeExporter::kAviFormat    ? QStringLiteral("avi")
                                  : c.format == EX_QuickTimeExporter::kMpeg4Format ? QStringLiteral("mp4")
                                                                                   : QStringLiteral("mov");
        const QString movie = temp.file(QStringLiteral("rate.") + extension);
        EX_QuickTimeExporter writer;
        // A saved rate is read with settings 1. The cases marked -1 pass 0, so bytes saved by an
        // earlier case would have no effect on them.
        ASSERT_TRUE(writer.PrepareExport(c.format, PL_FileSpec(UT_String(movie)), frames, nullptr, c.saved >= 0 ? 1 : 0,
                                         nullptr, 0, EX_ExporterBase::eDefaultVideo));
        const int option = 0;
        ASSERT_TRUE(writer.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo)) << writer.Report();
        const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
        ASSERT_TRUE(probe.Of("video") && probe.Of("audio"));
        EXPECT_EQ(probe.Of("video")->frameRate, QLatin1String(c.rate));
        EXPECT_EQ(probe.Of("video")->frames, c.frames);
        EXPECT_NEAR(probe.duration, 4.0, 0.05);
        // The AVI and MPEG-4 movies are lossy and would fail a comparison pixel by pixel; for them
        // the rate, the count and the duration are what is checked.
        if (c.format != EX_QuickTimeExporter::kMovieFormat)
            continue;
        // Lossless: frame k of the movie is the scene's frame at its time.
        const std::vector<QImage> decoded = MovieTests::DecodeFrames(movie, w, h);
        ASSERT_EQ(int(decoded.size()), c.frames);
        for (int k = 0; k < c.frames; ++k) {
            // Movie frame k is shown at k * 4 / c.frames seconds, and the scene has 48 frames in
            // those four seconds. At 24 a second frame 5 takes scene frame 5 * 48 / 96 = 2, so
            // each picture comes twice; at 5 a second frame 3 takes 3 * 48 / 20 = 7 and pictures
            // are left out.
            const QImage expected =
                rendered[std::size_t(k * MovieTests::kFrames / c.frames)].convertToFormat(QImage::Format_RGBX8888);
            EXPECT_EQ(decoded[std::size_t(k)].convertToFormat(QImage::Format_RGBX8888), expected) << "frame " << k;
        }
    }
}

TEST_F(MovieExportTest, the_settings_preview_is_a_second_of_the_first_frame_with_the_first_second_of_sound)
{
    struct Case
    {
        const char* name;
        UT_Size requested;
        int width, height;
    };
    const Case cases[] = {
        {"camera size", UT_Size(0, 0), kWidth, kHeight},
        {"requested size", UT_Size(320, 240), 320, 240},
    };
    const std::vector<std::int16_t> mixed = Mixed();
    // One second of stereo is 44100 pairs, or 88200 values. The comparison at the end reads that
    // many from `mixed`, so it must not be shorter.
    ASSERT_GE(mixed.size(), std::size_t(44100 * 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EX_QuickTimeExporter movie;
        ASSERT_TRUE(movie.PrepareExport(EX_QuickTimeExporter::kMovieFormat, PL_FileSpec(UT_String(temp.file("a.mov"))),
                                        frames, nullptr, 0, 0, EX_ExporterBase::eDefaultVideo, c.requested));
        QByteArray preview;
        ASSERT_TRUE(movie.CreatePreviewMovie(preview));
        // The preview comes as bytes in memory, while the tools want a file to read. The file is
        // closed before they run, so that the buffered bytes are on disk.
        const QString path = temp.file("preview.mov");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(preview);
        file.close();
        const MovieTests::Probe probe = MovieTests::ProbeMovie(path);
        ASSERT_TRUE(probe.Of("video") && probe.Of("audio"));
        EXPECT_NEAR(probe.duration, 1.0, 0.02);
        // One picture stands for the whole second, so the stream has a single frame although the
        // movie lasts 1.0 seconds.
        EXPECT_EQ(probe.Of("video")->frames, 1);
        EXPECT_EQ(probe.Of("video")->width, c.width);
        EXPECT_EQ(probe.Of("video")->height, c.height);
        EXPECT_EQ(probe.Of("audio")->sampleRate, 44100);
        EXPECT_EQ(probe.Of("audio")->channels, 2);
        const std::vector<QImage> decoded = MovieTests::DecodeFrames(path, c.width, c.height);
        ASSERT_EQ(decoded.size(), 1u);
        const QImage first = VS_FrameRenderer::RenderSceneFrame(project.GetCurrentDopeSheet(), 0, c.width, c.height);
        EXPECT_GE(MovieTests::Psnr(decoded[0], first), 40.0);
        // The scene's only sound starts at frame 0 and lasts longer than the second.
        const std::vector<std::int16_t> sound = MovieTests::DecodeSound(path);
        ASSERT_EQ(sound.size(), std::size_t(44100 * 2));
        // The decoded second is compared with the beginning of the longer mix. Both sizes were
        // checked above, so the comparison stays inside both vectors.
        EXPECT_TRUE(std::equal(sound.begin(), sound.end(), mixed.begin()));
    }
}

TEST_F(MovieExportTest, a_multi_pass_export_asks_every_frame_twice_and_still_writes_every_frame)
{
    // Two passes of H.264, chosen in the saved settings.
    SaveMovieSettings([](PLMV_AtomContainer& settings) {
        // The codec is set together with the multi-pass switch because the default codec is
        // Animation; the second pass tested here is that of H.264.
        const std::vector<std::uint8_t> spatial = Spatial(PLMV_FourCC("avc1"), 24, 0x3FF);
        settings.Set(kVide, PLMV_FourCC("sptl"), spatial.data(), spatial.size());
        const std::uint8_t on = 1;
        settings.Set(kVide, PLMV_FourCC("mpss"), &on, 1);
    });
    const QString movie = temp.file("two-pass.mov");
    ASSERT_TRUE(Export(movie, 1)) << exporter.Report();
    // Two passes over 48 frames make 96 requests to the video source, while the movie still holds
    // 48 frames.
    EXPECT_EQ(exporter.VideoRequests(), 2 * MovieTests::kFrames);
    EXPECT_EQ(MovieTests::ProbeMovie(movie).Of("video")->frames, MovieTests::kFrames);
    // The pass statistics do not stay beside the movie, and no page comes
    // unasked.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("tone.wav"), QStringLiteral("two-pass.mov")}));
}

TEST_F(MovieExportTest, without_libx264_the_movie_is_mpeg4_and_the_report_says_so)
{
    // This setting is shared by the whole process, so it is undone right after the export and
    // before the first ASSERT. An ASSERT that failed in between would leave the test with libx264
    // still reported missing to the tests that follow.
    PLMV_MovieExport::SetMissingEncodersForTesting({"libx264"});
    const QString movie = temp.file("fallback.mov");
    // A movie for the video-sharing service is H.264 when it can be.
    const bool done = Export(movie, 0, EX_ExporterBase::eDefaultVideo, nullptr, EX_QuickTimeExporter::kMovieFormat,
                             EX_ExporterBase::eVideoSharingUpload);
    PLMV_MovieExport::SetMissingEncodersForTesting({});
    ASSERT_TRUE(done) << exporter.Report();
    EXPECT_EQ(MovieTests::ProbeMovie(movie).Of("video")->codec, QLatin1String("mpeg4"));
    // The user is told through `text` that another codec was used, even though the export
    // succeeded.
    EXPECT_TRUE(text.ToQString().contains(QLatin1String("mpeg4"))) << text.ToQString().toStdString();
}

TEST_F(MovieExportTest, a_cancelled_export_leaves_no_file_and_a_failed_one_keeps_the_old_file)
{
    // The export goes on through five pumps, so work has begun when the cancel arrives and there
    // is something to clear away.
    CancellingProgress cancel(5);
    const QString movie = temp.file("cancelled.mov");
    EXPECT_FALSE(Export(movie, 0, EX_ExporterBase::eDefaultVideo, &cancel));
    EXPECT_EQ(exporter.LastResult(), -128);
    EXPECT_FALSE(QFileInfo::exists(movie));
    // Hidden files are listed too, so a working file left beside the cancelled movie would show up
    // here.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("tone.wav")}));

    // A movie that cannot be put in place keeps the old file and says so.
    const QString kept = temp.file("kept.mov");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the old movie");
    }
    // The fault is raised for the rename step alone; the other steps get 0 and go through. The
    // export thus gets as far as moving the finished movie over the old one and fails right there.
    PLF_Durable::SetFaultForTesting(
        [](PLF_Durable::Step step, const std::string&) { return step == PLF_Durable::Step::Rename ? EIO : 0; });
    EXPECT_FALSE(Export(kept, 0));
    // Taken out before the checks, because the fault hook is shared by the process and would
    // otherwise hit the next export as well.
    PLF_Durable::SetFaultForTesting(nullptr);
    EXPECT_NE(exporter.LastResult(), 0);
    EXPECT_FALSE(exporter.Report().empty());
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), QByteArray("the old movie"));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("kept.mov"), QStringLiteral("tone.wav")}));

    // Root is not held back by folder permissions, so the rest would not fail as expected.
    // GTEST_SKIP leaves the test body, which is why this part stands last.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const QString folder = temp.path() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString old = folder + QStringLiteral("/old.mov");
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the old movie");
    file.close();
    // Mode 0555 takes the right to write from the folder and not from old.mov itself. No file can
    // be created or renamed in it, so a new movie cannot be put beside the old one or in its
    // place. The mode is set back before the checks, so the temp folder can be removed even if one
    // of them fails.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    EXPECT_FALSE(Export(old, 0));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_NE(exporter.LastResult(), 0);
    EXPECT_FALSE(exporter.Report().empty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the old movie"));
}

// However an export ends, it lets go of its component and its frame
// sources (their rendered frames and caches) at once rather than when the
// exporter goes: nothing of it is left to write with, so a second export
// without a new preparation does nothing and says so by its result.
TEST_F(MovieExportTest, an_export_lets_go_of_its_component_and_frame_sources_however_it_ends)
{
    const struct
    {
        const char* name;
        bool cancel;
        bool fault;
        bool written;
    } cases[] = {{"written", false, false, true}, {"cancelled", true, false, false}, {"failed", false, true, false}};
    // All three cases run on the fixture's one exporter, so each also shows that it can be
    // prepared again after the case before it.
    for (auto const& c : cases) {
        const QString movie = temp.file(QStringLiteral("%1.mov").arg(QLatin1String(c.name)));
        CancellingProgress cancel(5);
        if (c.fault)
            PLF_Durable::SetFaultForTesting(
                [](PLF_Durable::Step step, const std::string&) { return step == PLF_Durable::Step::Rename ? EIO : 0; });
        EXPECT_EQ(Export(movie, 0, EX_ExporterBase::eDefaultVideo, c.cancel ? &cancel : nullptr), c.written) << c.name;
        PLF_Durable::SetFaultForTesting(nullptr);
        PLMV_AtomContainer settings;
        EXPECT_FALSE(exporter.GetComponentSettings(settings)) << c.name << ": the component is gone";
        QFile written(movie);
        // Read before the second DoExport, to compare with afterwards. After a cancel or a failure
        // there is no file; the open fails and `before` stays empty.
        const QByteArray before = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        written.close();
        // Called without a preparation in between. It has to return false and leave the disk
        // alone: a written movie keeps its bytes, and a missing one is not created.
        EXPECT_FALSE(exporter.DoExport(nullptr, &text, 0, EX_ExporterBase::eDefaultVideo)) << c.name;
        EXPECT_EQ(QFileInfo::exists(movie), c.written) << c.name;
        if (c.written) {
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(written.readAll(), before) << "the movie is left as it was";
        }
    }
}

TEST_F(MovieExportTest, a_panning_video_runs_at_24_frames_a_second_for_its_timing)
{
    // Two pictures resting 0 s and 1 s: 79 + 79 rest frames and one slide.
    holdTimes = {0.0, 1.0};
    // The program's timing settings: 1250 ms slides, 1000 ms extra rest, 2300 ms least rest.
    for (const auto& [key, ms] : {std::pair{29, 1250}, std::pair{30, 1000}, std::pair{31, 2300}})
        UT_CoreConfig::_intConfigs[UT_ConfigCore::IntConfig_t(key)] = ms;
    // Narrows the export from the whole project to frames 1 to 2, one for each hold time set
    // above.
    frames.InitIterator(&project, true, 1, 2);
    ASSERT_EQ(frames.GetTotalNbOfFrames(), 2);
    const QString movie = temp.file("panning.mov");
    ASSERT_TRUE(Export(movie, 0, EX_ExporterBase::ePanningVideo))
        << exporter.Report();
    const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
    ASSERT_TRUE(probe.Of("video"));
    // The sound of the two exported frames (no voice notes: entry 74 is off).
    EXPECT_NE(probe.Of("audio"), nullptr);
    EXPECT_EQ(probe.Of("video")->frameRate, QLatin1String("24/1"));
    // A rest is the larger of the hold time and 2300 ms, plus 1000 ms: for both 0 s and 1 s that
    // is 3300 ms, or 79 whole frames at 24 a second. One slide of 1250 ms is 30 frames. Together
    // 188 frames, about 7.83 seconds.
    const int count = 79 + 79 + 30;
    EXPECT_EQ(probe.Of("video")->frames, count);
    EXPECT_NEAR(probe.duration, count / 24.0, 0.05);

    // At rest the window is centred on a picture: the middle pixel is the
    // frame's middle as the renderer draws it at the picture's size.
    const std::vector<QImage> decoded = MovieTests::DecodeFrames(movie, kWidth, kHeight);
    ASSERT_EQ(int(decoded.size()), count);
    // The multiplication and division by kHeight cancel out, so a picture is 640 - 20 = 620 wide
    // and 480 - 60 = 420 high inside the window.
    const int pictureWidth = kWidth * kHeight / kHeight - 20, pictureHeight = kHeight - 60;
    // The first movie frame rests on picture 0 and the last one, frame 187, on picture 1. Neither
    // lies in the slide, where the window's middle would be somewhere between two pictures.
    for (const auto& [frame, index] : {std::pair{0, 0}, std::pair{count - 1, 1}}) {
        const QImage picture =
            VS_FrameRenderer::RenderSceneFrame(project.GetCurrentDopeSheet(), index, pictureWidth, pictureHeight);
        const QRgb want = picture.pixel(pictureWidth / 2, pictureHeight / 2);
        const QRgb got = decoded[std::size_t(frame)].pixel(kWidth / 2, kHeight / 2);
        // The differences of red, green and blue are added up and may reach 6 in total, which
        // leaves room for small rounding when the picture is drawn into the window.
        EXPECT_LE(std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got))
                      + std::abs(qBlue(want) - qBlue(got)),
                  6)
            << "frame " << frame;
    }
}

TEST_F(MovieExportTest, the_default_settings_of_the_movie_and_avi_components_are_stored_byte_for_byte)
{
    struct Case
    {
        unsigned long format;
        const char* key;
        const char* hex;
    };
    // Adjacent string literals are joined into one, so the line breaks inside a value carry no
    // meaning. One AVI value is even split in the middle of a byte; just the joined text counts.
    const Case cases[] = {
        {EX_QuickTimeExporter::kMovieFormat, "VooM",
         "00000000656e736f0000000101"
         "00000000656e76690000000101"
         "736f756e73736363000000020002"
         "736f756e737363740000000474776f73"
         "736f756e7373727400000004ac440000"
         "736f756e73737373000000020010"
         "766964656865677400000004"
         "01e00000"
         "766964657370746c0000000e"
         "726c6520"
         "00000000"
         "0018"
         "00000400"
         "766964657470726c0000000c"
         "00000000"
         "00180000"
         "00000000"
         "766964657764746800000004"
         "02800000"},
        {EX_QuickTimeExporter::kAviFormat, " WfV",
         "00000000656e736f0000000101"
         "00000000656e76690000000101"
         "736f756e73736363000000020002"
         "736f756e73736374000000047"
         "36f7774"
         "736f756e7373727400000004ac440000"
         "736f756e73737373000000020010"
         "766964656865677400000004"
         "01e00000"
         "766964657370746c0000000e"
         "6d703476"
         "00000000"
         "0018"
         "00000400"
         "766964657470726c0000000c"
         "00000000"
         "00180000"
         "00000030"
         "766964657764746800000004"
         "02800000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Settings 1 with nothing saved takes the defaults and saves them.
        prefs.bytes.clear();
        // A new exporter for each case, prepared but not run: the defaults are saved by the
        // preparation already.
        EX_QuickTimeExporter movie;
        ASSERT_TRUE(movie.PrepareExport(c.format, PL_FileSpec(UT_String(temp.file("a.mov"))), frames, nullptr, 1,
                                        nullptr, 0, EX_ExporterBase::eDefaultVideo));
        // Exactly one entry: the preparation saves under the key of its own format and leaves
        // nothing under another.
        ASSERT_EQ(prefs.bytes.size(), 1u);
        const auto saved = prefs.bytes.find({"ExportQuickTime", c.key});
        ASSERT_NE(saved, prefs.bytes.end());
        EXPECT_EQ(Hex(saved->second), QByteArray(c.hex));
        // The stored bytes read back to the same settings.
        PLMV_AtomContainer restored;
        // Reading the bytes and writing them again must give the same bytes. This covers the order
        // and the sizes of the atoms as well as their values.
        ASSERT_TRUE(PLMV_AtomContainer::FromBytes(saved->second, restored));
        EXPECT_EQ(restored.ToBytes(), saved->second);
    }
}

TEST_F(MovieExportTest, settings_0_leave_the_saved_settings_and_the_dialog_can_refuse_or_change_them)
{
    SaveMovieSettings([](PLMV_AtomContainer& settings) {
        // PNG is chosen because it differs from the default Animation codec. The codec found later
        // then tells whether the saved settings or the defaults were used.
        const std::vector<std::uint8_t> spatial = Spatial(PLMV_FourCC("png "), 0, 0x400);
        settings.Set(kVide, PLMV_FourCC("sptl"), spatial.data(), spatial.size());
    });
    // A copy of the bytes, against which the blocks below check that neither a preparation with
    // settings 0 nor a cancelled dialog wrote anything.
    const std::string saved = prefs.bytes[{"ExportQuickTime", "VooM"}];
    const PL_FileSpec file(UT_String(temp.file("a.mov")));
    PLMV_AtomContainer used;
    {
        EX_QuickTimeExporter movie;
        ASSERT_TRUE(movie.PrepareExport(EX_QuickTimeExporter::kMovieFormat, file, frames, nullptr, 0, nullptr, 0,
                                        EX_ExporterBase::eDefaultVideo));
        ASSERT_TRUE(movie.GetComponentSettings(used));
        EXPECT_EQ(EX_QuickTimeExporter::TryGetCodecType(used), PLMV_FourCC("rle "));
        // The extra parentheses are needed: the preprocessor does not see braces as a group, so
        // the comma between the two strings would otherwise split the macro's argument.
        EXPECT_EQ((prefs.bytes[{"ExportQuickTime", "VooM"}]), saved);
    }
    {
        // The saved PNG at depth 0 renders 32-bit frames.
        EX_QuickTimeExporter movie;
        ASSERT_TRUE(movie.PrepareExport(EX_QuickTimeExporter::kMovieFormat, file, frames, nullptr, 1, nullptr, 0,
                                        EX_ExporterBase::eDefaultVideo));
        EXPECT_EQ(movie.RenderDepth(), 32);
    }
    {
        // The dialog starts from the saved settings; a cancel saves nothing.
        DialogAnswer cancel([](PLMV_AtomContainer&) { return false; });
        EX_QuickTimeExporter movie;
        // configureExport with settings 2 runs the dialog and returns its outcome, so a cancel
        // comes back as false.
        EXPECT_FALSE(movie.configureExport(EX_QuickTimeExporter::kMovieFormat, file, frames, nullptr, 2, 0));
        EXPECT_EQ(cancel.runs, 1);
        EXPECT_EQ(EX_QuickTimeExporter::TryGetCodecType(cancel.shown), PLMV_FourCC("png "));
        EXPECT_EQ((prefs.bytes[{"ExportQuickTime", "VooM"}]), saved);
    }
    {
        DialogAnswer jpeg([](PLMV_AtomContainer& settings) {
            const std::vector<std::uint8_t> spatial = Spatial(PLMV_FourCC("jpeg"), 0, 0x300);
            settings.Set(kVide, PLMV_FourCC("sptl"), spatial.data(), spatial.size());
            return true;
        });
        // An accepted dialog is saved at once by configureExport. No export is run here before the
        // stored bytes are read.
        EX_QuickTimeExporter movie;
        EXPECT_TRUE(movie.configureExport(EX_QuickTimeExporter::kMovieFormat, file, frames, nullptr, 2, 0));
        PLMV_AtomContainer stored;
        ASSERT_TRUE(PLMV_AtomContainer::FromBytes(prefs.bytes[{"ExportQuickTime", "VooM"}], stored));
        EXPECT_EQ(EX_QuickTimeExporter::TryGetCodecType(stored), PLMV_FourCC("jpeg"));
        EXPECT_EQ(EX_QuickTimeExporter::FrameDepth(stored), 24) << "JPEG at depth 0 is 24-bit";
    }
}

TEST(EX_QuickTimeExporterSettings, the_depth_frames_are_rendered_at)
{
    struct Case
    {
        const char* codec;
        int depth;
        int frameDepth;
    };
    // Depth 0 leaves the choice to the codec: "rle " and "png " render at 32 bits, "WRLE" and
    // "jpeg" at 24. A depth that is set is taken as it stands, even 32 for "jpeg".
    const Case cases[] = {{"rle ", 0, 32}, {"png ", 0, 32}, {"WRLE", 0, 24}, {"jpeg", 0, 24},
                          {"rle ", 24, 24}, {"jpeg", 32, 32}};
    for (const Case& c : cases) {
        PLMV_AtomContainer settings;
        // Packs the four characters with the first one on top: "rle " becomes 0x726c6520. Each
        // goes through uint8_t first, because a plain char may be signed and a negative one would
        // spread ones over the upper bytes.
        const std::uint32_t codec = std::uint32_t(std::uint8_t(c.codec[0])) << 24
                                    | std::uint32_t(std::uint8_t(c.codec[1])) << 16
                                    | std::uint32_t(std::uint8_t(c.codec[2])) << 8 | std::uint8_t(c.codec[3]);
        const std::vector<std::uint8_t> spatial = Spatial(codec, c.depth, 0);
        settings.Set(kVide, PLMV_FourCC("sptl"), spatial.data(), spatial.size());
        EXPECT_EQ(EX_QuickTimeExporter::FrameDepth(settings), c.frameDepth) << c.codec << " " << c.depth;
    }
    EXPECT_EQ(EX_QuickTimeExporter::FrameDepth(PLMV_AtomContainer()), 24) << "no spatial settings";
}

TEST(EX_QuickTimeExporterSettings, a_picture_name_chooses_the_kind_with_that_kinds_defaults)
{
    struct Case
    {
        const char* name;
        const char* file;
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> after;
    };
    const std::vector<std::uint8_t> png = Spatial(PLMV_FourCC("png "), 0, 0);
    const std::vector<std::uint8_t> chosenJpeg = Spatial(PLMV_FourCC("jpeg"), 24, 0x3FF);
    // The file name decides the kind, without regard to upper or lower case. If the settings are
    // of another kind they are replaced whole by that kind's defaults, so the quality 0x3FF of a
    // JPEG does not carry over to a PNG. If the kind already fits, or the name says nothing about
    // it, the bytes stay as they are.
    const Case cases[] = {
        {"a JPEG name over the PNG default", "/p/a.jpg", png, Spatial(PLMV_FourCC("jpeg"), 0, 0x300)},
        {"JPEG settings keep their quality", "/p/a.JPEG", chosenJpeg, chosenJpeg},
        {"a PNG name over JPEG settings", "/p/a.png", chosenJpeg, Spatial(PLMV_FourCC("png "), 0, 0)},
        {"a name of no picture kind", "/p/a.tif", png, png},
        {"no extension", "/p/a", chosenJpeg, chosenJpeg},
    };
    for (const Case& c : cases) {
        PLMV_AtomContainer settings;
        settings.Set(kVide, PLMV_FourCC("sptl"), c.before.data(), c.before.size());
        EX_QuickTimeExporter::TrySetImageKind(settings, PL_FileSpec(UT_String(c.file)));
        ASSERT_TRUE(settings.Find(kVide, PLMV_FourCC("sptl"))) << c.name;
        EXPECT_EQ(*settings.Find(kVide, PLMV_FourCC("sptl")), c.after) << c.name;
    }
}

TEST_F(MovieExportTest, a_movie_for_a_web_upload_is_h264_and_a_half_size_request_takes_the_camera)
{
    const QString movie = temp.file("upload.mov");
    EX_QuickTimeExporter upload;
    // A size with a zero side is not a usable request: 0 x 300 gives way to the camera's 640 x
    // 480, as the settings and the finished movie both show.
    ASSERT_TRUE(upload.PrepareExport(EX_QuickTimeExporter::kMovieFormat, PL_FileSpec(UT_String(movie)), frames,
                                     nullptr, 0, EX_ExporterBase::eVideoSharingUpload, EX_ExporterBase::eDefaultVideo,
                                     UT_Size(0, 300)));
    PLMV_AtomContainer settings;
    ASSERT_TRUE(upload.GetComponentSettings(settings));
    EXPECT_EQ(EX_QuickTimeExporter::TryGetCodecType(settings), PLMV_FourCC("avc1"));
    // Width and height are stored with the whole pixels in the upper 16 bits: 640 becomes
    // 0x02800000.
    EXPECT_EQ(settings.U32(kVide, PLMV_FourCC("wdth"), 0, 0), std::uint32_t(kWidth) << 16);
    EXPECT_EQ(settings.U32(kVide, PLMV_FourCC("hegt"), 0, 0), std::uint32_t(kHeight) << 16);
    const int option = EX_ExporterBase::eVideoSharingUpload;
    ASSERT_TRUE(upload.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo)) << upload.Report();
    const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
    ASSERT_TRUE(probe.Of("video"));
    EXPECT_EQ(probe.Of("video")->codec, QLatin1String("h264"));
    EXPECT_EQ(probe.Of("video")->width, kWidth);
    EXPECT_EQ(probe.Of("video")->height, kHeight);
    const std::vector<QImage> decoded = MovieTests::DecodeFrames(movie, kWidth, kHeight);
    const std::vector<QImage> rendered = Rendered();
    ASSERT_EQ(decoded.size(), rendered.size());
    // Every seventh frame, from 0 to 42, is compared. The floor of 30 dB is lower than the 35
    // asked of the MPEG-4 movie.
    for (std::size_t f = 0; f < decoded.size(); f += 7)
        EXPECT_GE(MovieTests::Psnr(decoded[f], rendered[f]), 30.0) << "frame " << f;
}

TEST_F(MovieExportTest, a_target_another_program_holds_locked_is_left_alone_with_e1088)
{
    const QString movie = temp.file("held.mov");
    {
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the other program's movie");
    }
    // A flock lock belongs to the opened file and not to the process, so this second handle blocks
    // the exporter even though both are in the same program. O_CLOEXEC keeps programs started
    // meanwhile from inheriting the handle, which would hold the lock past the close below.
    const int holder = ::open(QFile::encodeName(movie).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // LOCK_NB makes the call fail at once if the lock is taken, where it would otherwise wait and
    // hang the test.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    RecordingMessageHandler boxes;
    EXPECT_FALSE(Export(movie, 0));
    ::close(holder);
    // Asked of the exporter so that a caller knows the user has already seen a message; one box
    // was shown, and a second would repeat it.
    EXPECT_TRUE(exporter.FailureShown());
    EXPECT_EQ(exporter.VideoRequests(), 0) << "decided before anything is made";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().endsWith(QLatin1String("[E1088]")));
    QFile kept(movie);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the other program's movie"));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("held.mov"), QStringLiteral("tone.wav")}));
}

// The AVI and no-sound cases on a small project of their own: 100 frames
// at 64 x 48, no sound level.
class SilentMovieTest : public ::testing::Test
{
protected:
    // No global project pointer and no configuration are set here, unlike in the fixture above, so
    // there is nothing for a TearDown to undo.
    void SetUp() override
    {
        if (!MovieTests::ToolsPresent())
            GTEST_SKIP() << "ffmpeg, ffprobe and sox are needed (tools/setup.sh installs them)";
        std::string cells;
        // Drawings A and B take turns, so neighbouring frames hold different cells. Built as one
        // line of text: " A B A B" and so on for 100 frames.
        for (int f = 0; f < 100; ++f)
            cells += f % 2 ? " B" : " A";
        project = SceneTests::BuildProject("scene Main\nvector Walk:" + cells + "\n");
        project->SettingsChanged(24, 64, 48);
        frames.InitIterator(project.get(), AS_SceneExportIterator::eWholeProject);
        ASSERT_EQ(frames.GetTotalNbOfFrames(), 100);
    }
    CvnTestTemp temp;
    MovieBinaryPrefs prefs;
    std::unique_ptr<CAnimationSetObj> project;
    AS_SceneExportIterator frames;
};

TEST_F(SilentMovieTest, an_avi_is_mpeg4_video_with_a_key_frame_every_two_seconds)
{
    const QString movie = temp.file("walk.avi");
    EX_QuickTimeExporter avi;
    ASSERT_TRUE(avi.PrepareExport(EX_QuickTimeExporter::kAviFormat, PL_FileSpec(UT_String(movie)), frames, nullptr,
                                  0, nullptr, 0, EX_ExporterBase::eDefaultVideo));
    const int option = 0;
    ASSERT_TRUE(avi.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo)) << avi.Report();
    const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
    ASSERT_TRUE(probe.Of("video"));
    EXPECT_EQ(probe.Of("video")->codec, QLatin1String("mpeg4"));
    EXPECT_EQ(probe.Of("video")->frames, 100);
    EXPECT_EQ(probe.Of("audio"), nullptr);
    // Asks ffprobe for one line per video frame, holding 1 for a key frame. The output is trimmed
    // before the split, since its closing line break would otherwise add an empty entry to the
    // 100.
    const QByteArray keys = MovieTests::Run(QStringLiteral("ffprobe"),
                                            {"-v", "error", "-select_streams", "v", "-show_entries",
                                             "frame=key_frame", "-of", "csv=p=0", movie});
    const QList<QByteArray> flags = keys.trimmed().split('\n');
    ASSERT_EQ(flags.size(), 100);
    std::vector<int> keyFrames;
    for (int f = 0; f < flags.size(); ++f)
        if (flags[f].trimmed() == "1")
            keyFrames.push_back(f);
    // Two seconds at 24 frames a second are 48 frames, so key frames fall on 0, 48 and 96; the
    // next would be 144, past the end of the 100.
    EXPECT_EQ(keyFrames, (std::vector<int>{0, 48, 96}));
}

TEST_F(SilentMovieTest, a_scene_without_sound_switches_the_sound_off_and_the_dialog_shows_it_off)
{
    // Saved settings with the sound on do not bring a sound track back.
    EX_QuickTimeExporter first;
    ASSERT_TRUE(first.PrepareExport(EX_QuickTimeExporter::kMovieFormat, PL_FileSpec(UT_String(temp.file("a.mov"))),
                                    frames, nullptr, 0, nullptr, 0, EX_ExporterBase::eDefaultVideo));
    PLMV_AtomContainer settings;
    ASSERT_TRUE(first.GetComponentSettings(settings));
    const std::uint8_t on = 1;
    // The default container of this silent scene is changed to have its sound on and then saved,
    // so that the saved choice and the scene contradict each other.
    settings.Set(PLMV_AtomContainer::kRoot, PLMV_FourCC("enso"), &on, 1);
    prefs.bytes[{"ExportQuickTime", "VooM"}] = settings.ToBytes();

    // Has to be in place before the preparation with settings 2, which is where the dialog runs.
    // It accepts without changing anything, so what it was shown is also what the export uses.
    DialogAnswer accept([](PLMV_AtomContainer&) { return true; });
    const QString movie = temp.file("silent.mov");
    EX_QuickTimeExporter silent;
    ASSERT_TRUE(silent.PrepareExport(EX_QuickTimeExporter::kMovieFormat, PL_FileSpec(UT_String(movie)), frames,
                                     nullptr, 2, nullptr, 0, EX_ExporterBase::eDefaultVideo));
    EXPECT_EQ(accept.runs, 1);
    const auto* enso = accept.shown.Find(PLMV_AtomContainer::kRoot, PLMV_FourCC("enso"));
    // Find gives a pointer that is null when the atom is missing, so it is tested before the one
    // byte is read.
    ASSERT_TRUE(enso && enso->size() == 1);
    EXPECT_EQ((*enso)[0], 0) << "the dialog shows the sound off";
    EXPECT_TRUE(silent.HasVideoSource());
    EXPECT_FALSE(silent.HasSoundSource());
    const int option = 0;
    ASSERT_TRUE(silent.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo)) << silent.Report();
    const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
    EXPECT_TRUE(probe.Of("video"));
    EXPECT_EQ(probe.Of("audio"), nullptr);
}

TEST_F(SilentMovieTest, a_silent_export_with_the_saved_settings_keeps_their_sound_choice_for_the_next_film)
{
    struct Case {
        const char* name;
        std::uint8_t saved;
    };
    // Both choices are tried. With "sound off" alone, a preparation that saved its own
    // switched-off sound would go unnoticed; with "sound on" it would turn the saved 1 into 0.
    for (const Case c : {Case{"sound on", 1}, Case{"sound off", 0}}) {
        SCOPED_TRACE(c.name);
        EX_QuickTimeExporter first;
        ASSERT_TRUE(first.PrepareExport(EX_QuickTimeExporter::kMovieFormat,
                                        PL_FileSpec(UT_String(temp.file("a.mov"))), frames, nullptr, 0, nullptr, 0,
                                        EX_ExporterBase::eDefaultVideo));
        PLMV_AtomContainer settings;
        ASSERT_TRUE(first.GetComponentSettings(settings));
        settings.Set(PLMV_AtomContainer::kRoot, PLMV_FourCC("enso"), &c.saved, 1);
        prefs.bytes[{"ExportQuickTime", "VooM"}] = settings.ToBytes();

        // "Custom": the saved settings, no dialog; this scene has no sound.
        EX_QuickTimeExporter silent;
        ASSERT_TRUE(silent.PrepareExport(EX_QuickTimeExporter::kMovieFormat,
                                         PL_FileSpec(UT_String(temp.file("silent.mov"))), frames, nullptr, 1, nullptr,
                                         0, EX_ExporterBase::eDefaultVideo));
        // For this export the sound is off in both cases. The check after it shows that this holds
        // for the running export and is not written back over the user's saved choice.
        EXPECT_FALSE(silent.HasSoundSource());
        PLMV_AtomContainer stored;
        ASSERT_TRUE(PLMV_AtomContainer::FromBytes(prefs.bytes[{"ExportQuickTime", "VooM"}], stored));
        const auto* enso = stored.Find(PLMV_AtomContainer::kRoot, PLMV_FourCC("enso"));
        ASSERT_TRUE(enso && enso->size() == 1);
        EXPECT_EQ((*enso)[0], c.saved);
    }
}

TEST_F(SilentMovieTest, the_settings_preview_of_a_scene_without_sound_is_silent_and_shown_in_the_dialog)
{
    EX_QuickTimeExporter movie;
    ASSERT_TRUE(movie.PrepareExport(EX_QuickTimeExporter::kMovieFormat, PL_FileSpec(UT_String(temp.file("a.mov"))),
                                    frames, nullptr, 0, nullptr, 0, EX_ExporterBase::eDefaultVideo));
    QByteArray preview;
    ASSERT_TRUE(movie.CreatePreviewMovie(preview));
    const QString path = temp.file("preview.mov");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(preview);
    file.close();
    const MovieTests::Probe probe = MovieTests::ProbeMovie(path);
    ASSERT_TRUE(probe.Of("video"));
    // The preview has the scene's own width of 64, since no other size was requested.
    EXPECT_EQ(probe.Of("video")->width, 64);
    EXPECT_EQ(probe.Of("audio"), nullptr);
    EXPECT_NEAR(probe.duration, 1.0, 0.02);

    // Without the program's player the real dialog shows the preview's
    // first picture.
    ASSERT_FALSE(PLMV_MovieExport::HasPreviewPlayerMaker());
    bool shown = false;
    // Set up before configureExport, because that call does not return while its dialog is open.
    // The answer looks for the label named "preview", notes whether it has a picture, and then
    // rejects the dialog, which ends the wait and makes configureExport return false.
    CvnAnswerNextModalOf("PLMV_MovieSettings", [&shown](QWidget* dialog) {
        auto* still = dialog->findChild<QLabel*>(QStringLiteral("preview"));
        shown = still && !still->pixmap(Qt::ReturnByValue).isNull();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    EX_QuickTimeExporter dialog;
    EXPECT_FALSE(dialog.configureExport(EX_QuickTimeExporter::kMovieFormat, PL_FileSpec(UT_String(temp.file("b.mov"))),
                                        frames, nullptr, 2, 0));
    EXPECT_TRUE(shown);
}

TEST_F(SilentMovieTest, a_panning_video_counts_each_frames_spans_at_the_project_rate)
{
    // At 12 frames a second the spans give other counts than at 24, so a count made at a fixed 24
    // would be found out.
    project->SettingsChanged(12, 64, 48);
    AS_SceneExportIterator ten;
    ten.InitIterator(project.get(), false, 1, 10);
    ASSERT_EQ(ten.GetTotalNbOfFrames(), 10);
    // No configuration: every entry absent.
    UT_Config<UT_ConfigCore>::Reset();
    EX_QuickTimeExporter panning;
    ASSERT_TRUE(panning.PrepareExport(EX_QuickTimeExporter::kMovieFormat, PL_FileSpec(UT_String(temp.file("p.mov"))),
                                      ten, nullptr, 0, nullptr, 0, EX_ExporterBase::ePanningVideo));
    // 1250 ms and 1000 ms at 12 frames a second: 15 + 12 frames for each.
    EXPECT_EQ(panning.GetTotalNbFrames(EX_ExporterBase::ePanningVideo), 270);
    EXPECT_EQ(panning.GetTotalNbFrames(EX_ExporterBase::eDefaultVideo), 10);
}

TEST_F(SilentMovieTest, an_image_sequence_is_one_png_a_frame_and_keeps_its_settings_under_xerg)
{
    const QString first = temp.file("walk.png");
    EX_QuickTimeExporter sequence;
    ASSERT_TRUE(sequence.PrepareExport(EX_QuickTimeExporter::kGraphicsFormat, PL_FileSpec(UT_String(first)), frames,
                                       nullptr, 1, nullptr, 0, EX_ExporterBase::eDefaultVideo));
    // Settings 1 with nothing saved stores the defaults during the preparation, so the entry is
    // there before a picture has been written.
    ASSERT_EQ(prefs.bytes.count({"ExportQuickTime", "xerg"}), 1u) << "saved under the format's reversed code";
    const int option = 0;
    ASSERT_TRUE(sequence.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo)) << sequence.Report();
    ASSERT_EQ(sequence.WrittenFiles().size(), 100u);
    for (int f : {0, 57, 99}) {
        // The expected name comes from the same function the component offers, given the first
        // file's name, the kind, the index and the total. This checks that the list follows the
        // frame order, at the start, inside and at the end.
        const std::string expected =
            PLMV_MovieExport::ImageFileName(QFile::encodeName(first).toStdString(), PLMV_FourCC("png "), f, 100);
        EXPECT_EQ(sequence.WrittenFiles()[std::size_t(f)], expected);
        const QImage image(QFile::decodeName(expected.c_str()));
        EXPECT_EQ(image.size(), QSize(64, 48)) << expected;
    }
}

TEST_F(MovieExportTest, a_dv_stream_is_pal_dv_with_48_khz_sound_whatever_the_camera)
{
    const QString movie = temp.file("scene.dv");
    ASSERT_TRUE(Export(movie, 0, EX_ExporterBase::eDefaultVideo, nullptr, EX_QuickTimeExporter::kDvFormat))
        << exporter.Report();
    const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
    EXPECT_TRUE(probe.container.contains(QLatin1String("dv"))) << probe.container.toStdString();
    ASSERT_TRUE(probe.Of("video") && probe.Of("audio"));
    EXPECT_EQ(probe.Of("video")->codec, QLatin1String("dvvideo"));
    EXPECT_EQ(probe.Of("video")->width, 720);
    EXPECT_EQ(probe.Of("video")->height, 576);
    EXPECT_EQ(probe.Of("video")->frameRate, QLatin1String("25/1"));
    // Two seconds at 25 frames a second.
    EXPECT_EQ(probe.Of("video")->frames, 50);
    EXPECT_EQ(probe.Of("audio")->sampleRate, 48000);
    EXPECT_EQ(probe.Of("audio")->channels, 2);
    EXPECT_NEAR(probe.duration, 2.0, 0.05);
    // The 4:3 scene fills the 4:3 DV frame.
    EXPECT_EQ(probe.Of("video")->displayAspect, QLatin1String("4:3"));
    const std::vector<QImage> decoded = MovieTests::DecodeFrames(movie, 720, 576);
    ASSERT_EQ(decoded.size(), 50u);
    const std::vector<QImage> rendered = Rendered();
    // Movie frames come 25 to the second and scene frames 24. Frame 25 is at 1.0 s and shows scene
    // frame 24; frame 49 is at 1.96 s, where 1.96 * 24 = 47.04 gives frame 47.
    for (const auto& [shown, drawn] : {std::pair{0, 0}, std::pair{25, 24}, std::pair{49, 47}}) {
        // The stored frame has 720 x 576 pixels that are not square. Scaling it to the camera's
        // size, without keeping the ratio, undoes the stretch so that the pictures can be compared
        // point by point. Two scalings and the DV coding cost detail, hence the low floor of 25
        // dB.
        const QImage back = decoded[std::size_t(shown)].scaled(kWidth, kHeight, Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation);
        EXPECT_GE(MovieTests::Psnr(back, rendered[std::size_t(drawn)]), 25.0) << "frame " << shown;
    }
}

// A DV frame is 720 x 576 whatever the camera: players show it at its
// display aspect (ffprobe's), and the scene keeps its shape inside it.
TEST(DvShape, a_dv_stream_keeps_the_pictures_shape_at_its_display_aspect)
{
    if (!MovieTests::ToolsPresent())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed (tools/setup.sh installs them)";
    struct Case
    {
        int width;
        int height;
        const char* aspect;
        // The picture's place in the frame as a player shows it (1024 or
        // 768 by 576).
        QRect shown;
    };
    // A 4:3 frame is shown 768 wide and a 16:9 one 1024 wide, both 576 high. The square picture is
    // 576 wide, which leaves (768 - 576) / 2 = 96 on each side. 1200 x 400 at full width is 1024 /
    // 3, about 342 high with the rounding used here, which leaves (576 - 342) / 2 = 117 above and
    // below.
    const Case cases[] = {
        {1280, 720, "16:9", QRect(0, 0, 1024, 576)},
        {640, 480, "4:3", QRect(0, 0, 768, 576)},
        // Square: bars at the sides of a 4:3 frame.
        {480, 480, "4:3", QRect(96, 0, 576, 576)},
        // Wider than 16:9: bars above and below.
        {1200, 400, "16:9", QRect(0, 117, 1024, 342)},
    };
    // This test has no fixture, because its project differs from case to case. It does the
    // fixture's preparation itself and drops the configuration again at the end.
    MMX_SoundEngine::Install();
    UT_Config<UT_ConfigCore>::Reset();
    UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Made anew for each case: the temp folder, the preferences and the project all end with
        // the round, so no file or saved setting carries over to the next shape.
        CvnTestTemp temp;
        MovieBinaryPrefs prefs;
        CAnimationSetObj project;
        CAnimationSetObj::s_pAS = &project;
        MovieTests::FillProject(project, c.width, c.height, temp.path(), false);
        AS_SceneExportIterator frames;
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
        const QString movie = temp.file("scene.dv");
        EX_QuickTimeExporter dv;
        const int option = 0;
        ASSERT_TRUE(dv.PrepareExport(EX_QuickTimeExporter::kDvFormat, PL_FileSpec(UT_String(movie)), frames, nullptr, 0,
                                     nullptr, 0, EX_ExporterBase::eDefaultVideo));
        ASSERT_TRUE(dv.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo)) << dv.Report();
        const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
        ASSERT_TRUE(probe.Of("video"));
        EXPECT_EQ(probe.Of("video")->displayAspect, QLatin1String(c.aspect));
        const std::vector<QImage> decoded = MovieTests::DecodeFrames(movie, 720, 576);
        ASSERT_FALSE(decoded.empty());
        // The first frame as a player shows it.
        const int shownWidth = QLatin1String(c.aspect) == QLatin1String("16:9") ? 1024 : 768;
        const QImage shown = decoded[0].scaled(shownWidth, 576, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Cuts out the place where the picture should be, two pixels smaller on each side because
        // scaling blends the edge with the bar beside it. The cut is then brought to the camera's
        // size.
        const QImage picture = shown.copy(c.shown.adjusted(2, 2, -2, -2))
                                   .scaled(c.width, c.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage drawn = VS_FrameRenderer::RenderSceneFrame(project.GetCurrentDopeSheet(), 0, c.width, c.height)
                                 .copy(QRect(0, 0, c.width, c.height))
                                 .scaled(c.width, c.height);
        // Takes the same margin off the renderer's picture, converted to camera pixels: for 1280
        // shown at 1024, 1280 * 2 / 1024 gives 2 on the left, and the width loses 1280 * 4 / 1024
        // = 5. Without it the two pictures would differ slightly in scale and the comparison would
        // suffer for it.
        const QImage inner =
            drawn
                .copy(QRect(c.width * 2 / c.shown.width(), c.height * 2 / c.shown.height(),
                            c.width - c.width * 4 / c.shown.width(), c.height - c.height * 4 / c.shown.height()))
                .scaled(c.width, c.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_GE(MovieTests::Psnr(picture, inner), 22.0) << "the scene, neither squeezed nor stretched";
        // The bars are black.
        if (c.shown.x() > 8) {
            // Looks at the middle of the left bar: column 48 for a bar of 96, on the middle row of
            // the 576. A grey of up to 23 passes as black, since the coding and the scaling may
            // shift it a little.
            EXPECT_LT(qGray(shown.pixel(c.shown.x() / 2, 288)), 24);
        }
        if (c.shown.y() > 8) {
            // The same for the upper bar, at row 58 for a bar of 117. Column 512 is the middle of
            // the 1024 wide picture; the case with a bar above is a 16:9 one.
            EXPECT_LT(qGray(shown.pixel(512, c.shown.y() / 2)), 24);
        }
        // Cleared at the end of the round, before the project it points to is destroyed.
        CAnimationSetObj::s_pAS = nullptr;
    }
    UT_Config<UT_ConfigCore>::Reset();
}
