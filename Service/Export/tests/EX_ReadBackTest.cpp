// Every export format read back by a reader of the outside world and laid
// beside the program's own software render of the same frames, on a scene
// that no flip, mirror or turn passes for itself: movies decoded by ffmpeg,
// pictures read by ImageMagick, SWF drawn by the independent player, print
// files drawn by pdftoppm and Ghostscript.
#include "Platform/Printing/PLPT_PrintSystem.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_PrinterExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "Service/Export/EX_SnapshotExporter.h"
#include "Service/Export/tests/NoPagePrefs.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/CvnOutsideImages.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Movies/MovieTestSupport.h"
#include "TestSupport/Printing/CvnTestPrinters.h"
#include "TestSupport/Swf/CvnSwfPlayer.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>

namespace read_back {
namespace {

// The scene, the renders and the comparisons share this size. It is a 4:3 shape, which the DV test
// also expects as the display aspect, so the two must change together.
constexpr int kWidth = 320, kHeight = 240, kFrames = 12;

// Succeeds only if the program starts within 30 seconds, ends within 120, does not crash and
// returns 0. The order matters: the exit status and code mean something only once waitForFinished
// has succeeded, and the && chain stops before them otherwise.
bool RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForStarted(30000) && process.waitForFinished(120000)
           && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The non-white part of a printed page: the frame (its backdrop is pale).
QImage FrameOnPage(const QImage& page)
{
    // The bounds start inside out, so the first dark pixel sets all four. On a blank page right
    // stays -1 and left stays at the page width, which the test below turns into a null image for
    // the caller to assert on.
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 245) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return QImage();
    // A pixel in from the edges, which the page's resampling blends.
    return page.copy(QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1)))
        .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Sets up one asymmetric scene, an iterator over it and a render of each of its frames. The tests
// export through the shared iterator, read the file back with an outside program and compare with
// the render of the same index.
class ReadBackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves SetUp at once and the test body does not run, but GoogleTest still
        // calls TearDown, which therefore has to work on a fixture that was never filled.
        if (!MovieTests::ToolsPresent())
            GTEST_SKIP() << "ffmpeg, ffprobe and sox are needed (tools/setup.sh installs them)";
        MMX_SoundEngine::Install();
        MMX_BitmapSystemQT::Install();
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        // The static pointer refers to a member of this fixture, so TearDown has to clear it
        // before the project is destroyed.
        CAnimationSetObj::s_pAS = &project;
        MovieTests::FillAsymmetricScene(project, kWidth, kHeight, kFrames);
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
        // The iterator is initialised after the scene is filled, and a wrong frame count stops the
        // test before its body, since the loops and indexes below rely on exactly kFrames.
        ASSERT_EQ(frames.GetTotalNbOfFrames(), kFrames);
        // The index in rendered is the frame number. The renders are made once, before any export
        // runs, and serve as the reference for every comparison.
        for (int f = 0; f < kFrames; ++f)
            rendered.push_back(
                VS_FrameRenderer::RenderSceneFrame(project.GetCurrentDopeSheet(), f, kWidth, kHeight));
    }
    void TearDown() override
    {
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<UT_ConfigCore>::Reset();
        // The printer exporter's working folder is not part of temp, whose own cleanup would not
        // reach it. It is removed after the tests that do not print as well.
        QDir(EX_PrinterExporter::WorkingFolder().GetFilePath().ToQString()).removeRecursively();
    }
    // Preparation and export must get the same option and run in this order on one exporter; if
    // the preparation fails, && keeps DoExport from running. The exporter is gone before the
    // caller opens the file.
    bool ExportMovie(unsigned long format, const QString& path, int option = 0)
    {
        EX_QuickTimeExporter movie;
        return movie.PrepareExport(format, PL_FileSpec(UT_String(path)), frames, nullptr, 0, nullptr, option,
                                   EX_ExporterBase::eDefaultVideo)
               && movie.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo);
    }
    // Each decoded frame beside the render of the frame showing at its time.
    void ExpectFrames(const std::vector<QImage>& decoded, double rate, double limit)
    {
        // Without this check an empty decode would pass, because the loop would compare nothing.
        ASSERT_FALSE(decoded.empty());
        for (std::size_t k = 0; k < decoded.size(); ++k) {
            // Turns the decoded frame's time into a scene frame. At equal rates frame k maps to k;
            // if the film ran at twice the scene's rate, decoded frame 5 would map to int(2.5) =
            // 2. The 1e-6 keeps a product just short of a whole number from dropping to the frame
            // before, and the clamp compares any trailing frames with the last one, 11.
            const int shown = std::min(int(double(k) * MovieTests::kFrameRate / rate + 1e-6), kFrames - 1);
            // Decoded DV frames are 720 by 576, a 5:4 grid of pixels that are not square and stand
            // for a 4:3 picture. Ignoring the aspect while scaling undoes that stretch.
            const QImage back = decoded[k].size() == QSize(kWidth, kHeight)
                                    ? decoded[k]
                                    : decoded[k].scaled(kWidth, kHeight, Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation);
            EXPECT_LE(CvnOutside::MeanDifference(back, rendered[std::size_t(shown)]), limit) << "frame " << k;
        }
    }

    CvnTestTemp temp;
    // Installs itself when constructed and puts the earlier preferences back when destroyed.
    // Declared ahead of project and frames, it is in force for the whole life of both.
    NoPagePrefs prefs;
    RecordingMessageHandler messages;
    CAnimationSetObj project;
    AS_SceneExportIterator frames;
    std::vector<QImage> rendered;
};

} // namespace

TEST_F(ReadBackTest, the_scene_is_no_mirror_of_itself)
{
    // What every comparison below leans on: a flipped or mirrored picture
    // is far from the render.
    const QImage& first = rendered[0];
    // The floor of 20 lies well above 8, the loosest limit used in the comparisons below, so that
    // the loss from a codec and a flipped picture stay far apart.
    EXPECT_GT(CvnOutside::MeanDifference(first.mirrored(true, false), first), 20.0);
    EXPECT_GT(CvnOutside::MeanDifference(first.mirrored(false, true), first), 20.0);
    EXPECT_GT(CvnOutside::MeanDifference(rendered[kFrames - 1], first), 2.0) << "the frames differ in time";
}

TEST_F(ReadBackTest, movies_decoded_by_ffmpeg_show_the_rendered_frames)
{
    struct Case
    {
        const char* name;
        unsigned long format;
        const char* file;
        const char* codec;
        // The tolerated mean difference from the render: 3 for the lossless codec, 8 for the lossy
        // ones.
        double limit;
        int option;
    };
    // The first two rows ask for the same movie format, so the option alone must switch the codec
    // from qtrle to h264.
    const Case cases[] = {
        {"QuickTime, the animation codec (lossless)", EX_QuickTimeExporter::kMovieFormat, "a.mov", "qtrle", 3, 0},
        {"QuickTime for an upload, H.264", EX_QuickTimeExporter::kMovieFormat, "b.mov", "h264", 8,
         EX_ExporterBase::eVideoSharingUpload},
        {"MPEG-4, H.264", EX_QuickTimeExporter::kMpeg4Format, "c.mp4", "h264", 8, 0},
        {"AVI, MPEG-4 Video", EX_QuickTimeExporter::kAviFormat, "d.avi", "mpeg4", 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = temp.file(QLatin1String(c.file));
        ASSERT_TRUE(ExportMovie(c.format, path, c.option));
        const MovieTests::Probe probe = MovieTests::ProbeMovie(path);
        // The probe has to find a video stream before the checks below dereference it.
        ASSERT_TRUE(probe.Of("video"));
        EXPECT_EQ(probe.Of("video")->codec, QLatin1String(c.codec));
        EXPECT_EQ(probe.Of("video")->width, kWidth);
        EXPECT_EQ(probe.Of("video")->height, kHeight);
        EXPECT_EQ(probe.Of("video")->frames, kFrames);
        // Decoded at the scene's own size and rate, so nothing is scaled and decoded frame k is
        // compared with render k.
        ExpectFrames(MovieTests::DecodeFrames(path, kWidth, kHeight), MovieTests::kFrameRate, c.limit);
    }
}

TEST_F(ReadBackTest, a_dv_stream_decoded_by_ffmpeg_shows_the_rendered_frames_at_its_shape)
{
    const QString path = temp.file("e.dv");
    ASSERT_TRUE(ExportMovie(EX_QuickTimeExporter::kDvFormat, path));
    const MovieTests::Probe probe = MovieTests::ProbeMovie(path);
    ASSERT_TRUE(probe.Of("video"));
    EXPECT_EQ(probe.Of("video")->displayAspect, QLatin1String("4:3"));
    // Here both size and rate differ from the scene's: ExpectFrames scales 720 by 576 down to 320
    // by 240 and picks the scene frame showing at k / 25 seconds.
    ExpectFrames(MovieTests::DecodeFrames(path, 720, 576), 25.0, 8);
}

TEST_F(ReadBackTest, pictures_read_by_imagemagick_are_the_rendered_frames)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "ImageMagick reads the pictures back (tools/setup.sh installs it)";
    for (const bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "JPEG" : "PNG");
        EX_SnapshotExporter stills;
        stills.SetJpeg(jpeg);
        const int option = 0;
        const QString base = temp.file(jpeg ? QStringLiteral("still.jpg") : QStringLiteral("still.png"));
        ASSERT_TRUE(stills.PrepareExport(EX_SnapshotExporter::kGraphicsFormat, PL_FileSpec(UT_String(base)), frames,
                                         nullptr, 1, nullptr, 0, EX_ExporterBase::eDefaultVideo));
        ASSERT_TRUE(stills.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo));
        // One file is written per frame, in frame order. The count is asserted because the loop
        // indexes WrittenFiles by frame number.
        ASSERT_EQ(int(stills.WrittenFiles().size()), kFrames);
        for (int f = 0; f < kFrames; ++f) {
            QString format;
            const QImage read =
                CvnOutside::ReadWithImageMagick(QString::fromStdString(stills.WrittenFiles()[std::size_t(f)]), &format);
            EXPECT_EQ(format, jpeg ? QStringLiteral("JPEG") : QStringLiteral("PNG"));
            // JPEG is lossy and gets the wider limit; PNG has to stay as close as the lossless
            // movie.
            EXPECT_LE(CvnOutside::MeanDifference(read, rendered[std::size_t(f)]), jpeg ? 8.0 : 3.0) << "frame " << f;
        }
    }
}

TEST_F(ReadBackTest, an_swf_drawn_by_the_independent_player_shows_the_first_frame)
{
    CVN_REQUIRE_SWF_PLAYER();
    const QString path = temp.file("f.swf");
    EX_FlashExporter swf;
    const int option = 0;
    ASSERT_TRUE(swf.PrepareExport(0, PL_FileSpec(UT_String(path)), frames, nullptr, 0, nullptr, 0,
                                  EX_ExporterBase::eDefaultVideo));
    ASSERT_TRUE(swf.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo));
    QString error;
    const QImage drawn = CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eCanvas, 1,
                                                  &error);
    ASSERT_FALSE(drawn.isNull()) << error.toStdString();
    // The conversion drops the alpha channel before the picture is compared with the render.
    EXPECT_LE(CvnOutside::MeanDifference(drawn.convertToFormat(QImage::Format_RGB32), rendered[0]), 8.0);
}

TEST_F(ReadBackTest, print_files_drawn_by_pdftoppm_and_ghostscript_show_the_rendered_frames)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is needed (tools/setup.sh installs it)";
    CvnTestTemp jobs;
    // The test printers keep their jobs in a folder of their own, apart from the sheets, and are
    // set up before the exporter hands out its QPrinter.
    CvnTestPrinters printers{jobs.path()};
    for (const bool postScript : {false, true}) {
        SCOPED_TRACE(postScript ? "PostScript" : "PDF");
        // Passes over the PostScript round instead of skipping the test, so the PDF round before
        // it still counts.
        if (postScript && !PLPT_PrintFile::PostScriptAvailable())
            continue;
        const QString path = temp.file(postScript ? QStringLiteral("sheet.ps") : QStringLiteral("sheet.pdf"));
        EX_PrinterExporter print;
        QPrinter* printer = print.GetPrinter();
        printer->setResolution(150);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Landscape);
        printer->setOutputFileName(path);
        // Read after the resolution, paper size and orientation are set, since both rectangles
        // depend on them. At 150 dots per inch a landscape A4 sheet is about 1754 by 1240 pixels,
        // and page is that sheet less its margins.
        const QRectF page = printer->pageLayout().paintRectPixels(150);
        const QRectF paper = printer->pageLayout().fullRectPixels(150);
        print.InitLayout(EX_PrinterExporter::eSinglePage, 1, 1, EX_PrinterExporter::eNoDecoration, true, paper, page,
                         QPrinter::Landscape);
        const int option = 0;
        ASSERT_TRUE(print.PrepareExport(EX_SnapshotExporter::kGraphicsFormat, PL_FileSpec(), frames, nullptr, 0,
                                        nullptr, 0, EX_ExporterBase::eDefaultVideo));
        ASSERT_TRUE(print.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo));
        // With one frame to a page, frame f is on page f + 1: frames 0 and 11 are drawn from pages
        // 1 and 12.
        for (const int f : {0, kFrames - 1}) {
            const QString png = temp.file(QStringLiteral("page-%1").arg(f));
            // Ghostscript is given the full output name, while pdftoppm with -singlefile adds .png
            // itself, so both end in page-0.png or page-11.png. The PostScript round writes over
            // the PDF round's pictures, and the assertion on drawn keeps an old one from being
            // read after a failed run.
            const bool drawn =
                postScript ? RunTool(QStringLiteral("gs"), {"-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=png16m",
                                                        "-r50", QStringLiteral("-dFirstPage=%1").arg(f + 1),
                                                        QStringLiteral("-dLastPage=%1").arg(f + 1),
                                                        "-sOutputFile=" + png + ".png", path})
                           : RunTool(QStringLiteral("pdftoppm"), {"-r", "50", "-f", QString::number(f + 1), "-l",
                                                              QString::number(f + 1), "-png", "-singlefile", path, png});
            ASSERT_TRUE(drawn);
            const QImage frame = FrameOnPage(QImage(png + ".png"));
            ASSERT_FALSE(frame.isNull());
            EXPECT_LE(CvnOutside::MeanDifference(frame, rendered[std::size_t(f)]), 8.0) << "page " << f + 1;
        }
    }
}

} // namespace read_back
