// The movie exporter beside its floor and its peer on the same frames:
//  - BM_MovieExportAnimation: 240 frames of the movie test project at
//    640 x 480 with its sound, through EX_QuickTimeExporter with the
//    default settings (the animation codec, big-endian PCM) into a
//    QuickTime movie: rendering, encoding and writing together.
//  - BM_RenderFrames (floor): VS_FrameRenderer drawing the same 240 frames.
//  - BM_FfmpegQtrle (peer): the ffmpeg program encoding the same frames
//    from PNG files with -c:v qtrle, run through QProcess in the same run.
// Goal: export <= render + 1.3 x ffmpeg.
//  - BM_MovieExportUpload: the same export for a web upload (H.264 at the
//    defaults' lossless quality, CRF 0), beside BM_FfmpegX264 (peer): ffmpeg
//    -c:v libx264 -preset medium -crf 0 on the PNG frames. Goal: <= 1.3 x.
//  - BM_MovieExportAvi: the same export into an AVI with its defaults
//    (MPEG-4 Video, key frames every two seconds, little-endian PCM),
//    beside BM_FfmpegAvi (peer): ffmpeg -c:v mpeg4 -q:v 2 -g 48 on the PNG
//    frames. Goal: <= render + 1.1 x ffmpeg, and <= 2 x the QuickTime
//    movie's export of the same frames.
//  - BM_DenseSceneMovie: the 20-layer scene of bench_frames as a movie
//    through the video source, rendering each frame ahead while the one
//    before is encoded, beside rendering each when it is asked for.
//  - BM_SwfExporter: the same 240 frames through EX_FlashExporter (default
//    options), beside BM_SwfWriter (floor), FL_FlashExport driven directly
//    through the same passes. Goal: <= 1.1 x the writer.

#include "bench/BenchRatios.h"
#include "bench/SceneFrameLayers.h"

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "Service/Media/Export/MMX_TrackSource.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/Movies/MovieTestSupport.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 240;

// The export options as a user leaves them, without the web page (the
// writer makes none).
struct NoPagePrefs : UT_PreferenceAccess
{
    int LoadUserPref(const UT_String&, const UT_String& key, int fallback) override
    {
        return key == UT_String("exportHTML") ? 0 : fallback;
    }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}
};

struct Fixture
{
    QTemporaryDir folder;
    CAnimationSetObj project;
    AS_SceneExportIterator frames;
    bool ready = false;
    Fixture()
    {
        if (!MovieTests::ToolsPresent())
            return;
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        MMX_SoundEngine::Install();
        CAnimationSetObj::s_pAS = &project;
        MovieTests::FillProject(project, kWidth, kHeight, folder.path(), true);
        // A box held over the whole ten seconds.
        SceneTests::AddDrawnLevel(*project.GetCurrentDopeSheet(), UT_String("Long"), SceneTests::NewDrawing(), 0.0,
                                  unsigned(kFrames));
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
        ready = frames.GetTotalNbOfFrames() == kFrames;
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// The frames as PNG files for the peer, written once.
QString PngPattern()
{
    static const QString pattern = [] {
        Fixture& fixture = Shared();
        for (int f = 0; f < kFrames; ++f)
            VS_FrameRenderer::RenderSceneFrame(fixture.project.GetCurrentDopeSheet(), f, kWidth, kHeight)
                .save(fixture.folder.filePath(QStringLiteral("frame%1.png").arg(f, 4, 10, QLatin1Char('0'))));
        return fixture.folder.filePath(QStringLiteral("frame%04d.png"));
    }();
    return pattern;
}

void BM_MovieExportAnimation(benchmark::State& state)
{
    Fixture& fixture = Shared();
    if (!fixture.ready) {
        state.SkipWithError("ffmpeg, ffprobe and sox are needed");
        return;
    }
    const PL_FileSpec file(UT_String(fixture.folder.filePath(QStringLiteral("ours.mov"))));
    for (auto _ : state) {
        EX_QuickTimeExporter exporter;
        const int option = 0;
        if (!exporter.PrepareExport(EX_QuickTimeExporter::kMovieFormat, file, fixture.frames, nullptr, 0, nullptr, 0,
                                    EX_ExporterBase::eDefaultVideo)
            || !exporter.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo))
            state.SkipWithError(exporter.Report().c_str());
    }
}

void BM_MovieExportUpload(benchmark::State& state)
{
    Fixture& fixture = Shared();
    if (!fixture.ready) {
        state.SkipWithError("ffmpeg, ffprobe and sox are needed");
        return;
    }
    const PL_FileSpec file(UT_String(fixture.folder.filePath(QStringLiteral("upload.mov"))));
    for (auto _ : state) {
        EX_QuickTimeExporter exporter;
        const int option = EX_ExporterBase::eVideoSharingUpload;
        if (!exporter.PrepareExport(EX_QuickTimeExporter::kMovieFormat, file, fixture.frames, nullptr, 0, nullptr,
                                    option, EX_ExporterBase::eDefaultVideo)
            || !exporter.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo))
            state.SkipWithError(exporter.Report().c_str());
    }
}

void BM_MovieExportAvi(benchmark::State& state)
{
    Fixture& fixture = Shared();
    if (!fixture.ready) {
        state.SkipWithError("ffmpeg, ffprobe and sox are needed");
        return;
    }
    const PL_FileSpec file(UT_String(fixture.folder.filePath(QStringLiteral("ours.avi"))));
    for (auto _ : state) {
        EX_QuickTimeExporter exporter;
        const int option = 0;
        if (!exporter.PrepareExport(EX_QuickTimeExporter::kAviFormat, file, fixture.frames, nullptr, 0, nullptr, 0,
                                    EX_ExporterBase::eDefaultVideo)
            || !exporter.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo))
            state.SkipWithError(exporter.Report().c_str());
    }
}

void BM_FfmpegAvi(benchmark::State& state)
{
    if (!Shared().ready || QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        state.SkipWithError("no ffmpeg program");
        return;
    }
    const QString pattern = PngPattern();
    const QString out = Shared().folder.filePath(QStringLiteral("peer.avi"));
    const QString sound = MovieTests::SoundFile(Shared().folder.path());
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v",    "error", "-y", "-framerate", "24", "-i",   pattern,     "-i", sound, "-c:v",
                      "mpeg4", "-q:v",  "2",  "-g",         "48", "-c:a", "pcm_s16le", "-f", "avi", out});
        if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
            state.SkipWithError("ffmpeg failed");
    }
}

void BM_FfmpegX264(benchmark::State& state)
{
    if (!Shared().ready || QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        state.SkipWithError("no ffmpeg program");
        return;
    }
    const QString pattern = PngPattern();
    const QString out = Shared().folder.filePath(QStringLiteral("peer264.mov"));
    const QString sound = MovieTests::SoundFile(Shared().folder.path());
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-framerate", "24", "-i", pattern, "-i", sound,
                                                "-c:v", "libx264", "-preset", "medium", "-crf", "0", "-pix_fmt",
                                                "yuv420p", "-c:a", "pcm_s16be", "-f", "mov", out});
        if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
            state.SkipWithError("ffmpeg failed");
    }
}

void BM_RenderFrames(benchmark::State& state)
{
    Fixture& fixture = Shared();
    if (!fixture.ready) {
        state.SkipWithError("ffmpeg, ffprobe and sox are needed");
        return;
    }
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f) {
            const QImage frame =
                VS_FrameRenderer::RenderSceneFrame(fixture.project.GetCurrentDopeSheet(), f, kWidth, kHeight);
            benchmark::DoNotOptimize(frame.constBits());
        }
}

void BM_FfmpegQtrle(benchmark::State& state)
{
    if (!Shared().ready || QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        state.SkipWithError("no ffmpeg program");
        return;
    }
    const QString pattern = PngPattern();
    const QString out = Shared().folder.filePath(QStringLiteral("peer.mov"));
    const QString sound = MovieTests::SoundFile(Shared().folder.path());
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-framerate", "24", "-i", pattern, "-i", sound,
                                                "-c:v", "qtrle", "-c:a", "pcm_s16be", "-f", "mov", out});
        if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
            state.SkipWithError("ffmpeg failed");
    }
}

void BM_SwfExporter(benchmark::State& state)
{
    Fixture& fixture = Shared();
    if (!fixture.ready) {
        state.SkipWithError("ffmpeg, ffprobe and sox are needed");
        return;
    }
    const PL_FileSpec file(UT_String(fixture.folder.filePath(QStringLiteral("ours.swf"))));
    NoPagePrefs prefs;
    UT_PreferenceAccess* previous = UT_PreferenceAccess::Install(&prefs);
    for (auto _ : state) {
        EX_FlashExporter exporter;
        const int option = 0;
        if (!exporter.PrepareExport(0, file, fixture.frames, nullptr, 0, nullptr, 0, EX_ExporterBase::eDefaultVideo)
            || !exporter.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo))
            state.SkipWithError("the SWF export failed");
    }
    UT_PreferenceAccess::Install(previous);
    state.counters["bytes"] = double(QFileInfo(file.GetFilePath().ToQString()).size());
}

void BM_SwfWriter(benchmark::State& state)
{
    Fixture& fixture = Shared();
    if (!fixture.ready) {
        state.SkipWithError("ffmpeg, ffprobe and sox are needed");
        return;
    }
    const PL_FileSpec file(UT_String(fixture.folder.filePath(QStringLiteral("writer.swf"))));
    CAnimationSetObj& project = fixture.project;
    for (auto _ : state) {
        FL_FlashExport writer(fixture.frames.InScenePlanning(), unsigned(project.GetFrameRate()), kWidth, kHeight, false, false, false, 80, false,
                              false, *project.GetMainPaletteList(), project.GetCurrentDopeSheet()->GetId(), nullptr,
                              nullptr);
        AS_SceneExportIterator scenes(fixture.frames);
        AS_CellIterator it;
        while (scenes.GetNextIterator(it))
            writer.PrepareScene(it);
        writer.BeginExport(fixture.frames.GetTotalNbOfFrames());
        AS_SceneExportIterator again(fixture.frames);
        while (again.GetNextIterator(it))
            writer.ExportScene(it);
        if (!writer.EndExport(file))
            state.SkipWithError("the writer failed");
    }
    state.counters["bytes"] = double(QFileInfo(file.GetFilePath().ToQString()).size());
}

// The 20-layer scene of the frame benchmarks (1280 x 720, 48 frames) as a
// QuickTime movie in the animation codec, through the video source alone:
// each frame rendered when it is asked for, or the next one's rows shaded
// while a frame is encoded. The same encoder both ways, so the difference
// is what rendering ahead hides.
void BM_DenseSceneMovie(benchmark::State& state)
{
    const bool ahead = state.range(0) != 0;
    static SceneFrame::Project project;
    static const bool built = [] {
        SceneFrame::Build(project, SceneFrame::MakeLayers(), SceneFrame::kFrames);
        return true;
    }();
    (void)built;
    CAnimationSetObj* previous = CAnimationSetObj::s_pAS;
    CAnimationSetObj::s_pAS = project.project.get();
    AS_SceneExportIterator frames;
    frames.InitIterator(project.project.get(), AS_SceneExportIterator::eWholeProject);
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("dense.mov")).toStdString();
    for (auto _ : state) {
        PLMV_MovieExport movie(PLMV_MovieExport::kMovieSubtype);
        PLMV_AtomContainer settings;
        const std::uint8_t animation[14] = {'r', 'l', 'e', ' ', 0, 0, 0, 0, 0x00, 0x18, 0x00, 0x00, 0x03, 0xFF};
        settings.Set(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), animation, sizeof animation);
        movie.SetSettingsFromAtomContainer(settings);
        MMX_VideoTrackSource source(&movie, int(SceneFrame::kWidth), int(SceneFrame::kHeight), 24, frames, nullptr);
        source.RenderAhead(ahead);
        if (source.AddTo(PLMV_FourCC("vide"), 2400) != 0 || movie.DoExport(path) != 0)
            state.SkipWithError(movie.Report().c_str());
    }
    state.counters["frames"] = SceneFrame::kFrames;
    CAnimationSetObj::s_pAS = previous;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_MovieExportAnimation_240", BM_MovieExportAnimation)->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_RenderFrames_240", BM_RenderFrames)->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_FfmpegQtrle_240", BM_FfmpegQtrle)->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_MovieExportUpload_240", BM_MovieExportUpload)->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_FfmpegX264_240", BM_FfmpegX264)->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_MovieExportAvi_240", BM_MovieExportAvi)->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_FfmpegAvi_240", BM_FfmpegAvi)->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_SwfExporter_240", BM_SwfExporter)->MinTime(0.5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SwfWriter_240", BM_SwfWriter)->MinTime(0.5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DenseSceneMovie", BM_DenseSceneMovie)
        ->ArgName("ahead")
        ->Arg(0)
        ->Arg(1)
        ->Iterations(2)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    return BenchMainWithRatios(argc, argv,
                               {{"BM_MovieExportAnimation_240/iterations:2", "BM_FfmpegQtrle_240/iterations:2"},
                                {"BM_MovieExportAnimation_240/iterations:2", "BM_RenderFrames_240/iterations:2"},
                                {"BM_MovieExportUpload_240/iterations:2", "BM_FfmpegX264_240/iterations:2"},
                                {"BM_MovieExportAvi_240/iterations:2", "BM_FfmpegAvi_240/iterations:2"},
                                {"BM_MovieExportAvi_240/iterations:2", "BM_RenderFrames_240/iterations:2"},
                                {"BM_MovieExportAvi_240/iterations:2", "BM_MovieExportAnimation_240/iterations:2"},
                                {"BM_SwfExporter_240/min_time:0.500", "BM_SwfWriter_240/min_time:0.500"},
                                {"BM_DenseSceneMovie/ahead:1/iterations:2/real_time",
                                 "BM_DenseSceneMovie/ahead:0/iterations:2/real_time"}});
}
