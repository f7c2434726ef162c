// The movie import and the movie player beside their peers:
//  - BM_MovieClipImport: a 10 s 1280 x 720 H.264 movie (ffmpeg's testsrc2
//    at 24 pictures a second) imported at 24 frames a second into a new
//    bitmap level by MMX_MovieClipImportCommand, the pixel buffers in the
//    bitmap cache as in the program; its peer is the ffmpeg program decoding
//    the same file to BGRA (-f rawvideo -pix_fmt bgra), run through
//    QProcess in the same run. Goal: at most 1.2 times the peer.
//  - BM_MovieClipImport_1080p: a 1920 x 1080 H.264 movie of 24 pictures a
//    second (two minutes; CVN_BENCH_MOVIE_SECONDS sets another length, as
//    every picture lands in the bitmap cache's files; CVN_BENCH_MOVIE names a
//    movie made beforehand instead) imported at
//    24 frames a second, beside the ffmpeg program decoding the same file to
//    nothing (-f null). Goal: at most 1.5 times the peer. The import cannot
//    keep two minutes of 1080p in memory (16 GB): past the cache's 64 MB
//    every picture is written out as a TGA file of 8 MB, so a second peer,
//    ffmpeg decoding the same file and writing its pictures as BGRA bytes
//    into a file (-f rawvideo -pix_fmt bgra), is the floor of that work.
//  - BM_MoviePlayer_1080p: the movie window stepping through a 1920 x 1080
//    H.264 movie and drawing each picture offscreen; the counter "fps" is
//    pictures a second. Goal: at least 24 on two cores.

#include "bench/BenchRatios.h"

#include "GUI/MediaDialogs/MMX_Movie.h"
#include "GUI/MediaDialogs/MMX_QuickTimeWnd.h"
#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Media/QT_Init.h"
#include "Service/Media/Scene/MMX_MovieClipImportCommand.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "TestSupport/MovieFiles/MovieFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

constexpr int kBitmapCacheType = 1;

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& Movie720()
{
    static const QString path = MovieFixtures::Encoded(Scratch().path(), QStringLiteral("clip720.mp4"), 1280, 720, 24, 10);
    return path;
}

const QString& Movie1080()
{
    static const QString path =
        MovieFixtures::Encoded(Scratch().path(), QStringLiteral("clip1080.mp4"), 1920, 1080, 24, 5);
    return path;
}

double LongSeconds()
{
    const QByteArray given = qgetenv("CVN_BENCH_MOVIE_SECONDS");
    return given.isEmpty() ? 120.0 : std::max(1.0, given.toDouble());
}

// CVN_BENCH_MOVIE names a 1080p movie made beforehand (encoding two minutes
// can take longer than the fixtures wait on a busy machine).
const QString& MovieLong1080()
{
    static const QString path = [] {
        const QString given = QString::fromLocal8Bit(qgetenv("CVN_BENCH_MOVIE"));
        if (!given.isEmpty())
            return QFileInfo::exists(given) ? given : QString();
        return MovieFixtures::Encoded(Scratch().path(), QStringLiteral("long1080.mp4"), 1920, 1080, 24, LongSeconds());
    }();
    return path;
}

// The bitmap cache the program runs with: 64 MB in memory, the rest on disk.
void UseBitmapCache()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    UT_Cache::SetGeneralCacheFolderForTesting(UT_String(Scratch().path()) + "/cache/");
    UT_Cache::SetOtherInstanceCheckForTesting([] { return false; });
    UT_SimpleCacheMgr::Instance()->SetMaximumMemoryUsage(kBitmapCacheType, 640 * UT_SimpleCacheMgr::kCostUnit);
    BM_Bitmap::Buffer::SetType(kBitmapCacheType);
}

void ImportMovie(benchmark::State& state, const QString& movie)
{
    if (movie.isEmpty()) {
        state.SkipWithError("no ffmpeg program to make the movie");
        return;
    }
    QT_Init::InitQTML();
    MMX_BitmapSystemQT::Install();
    MMX_SoundEngine::Install();
    UseBitmapCache();
    for (auto _ : state) {
        auto project = std::make_unique<CAnimationSetObj>();
        project->InitializeEmptyAnim(UT_String());
        CAnimationSetObj::s_pAS = project.get();
        CDopeSheetObj* scene = project->GetCurrentDopeSheet();
        MMX_MovieClipImportCommand import(PL_FileSpec(UT_String(movie)), UT_String("clip"), 24, 0, *scene, *project,
                                          nullptr, AS_CellIterator(scene, scene->GetSPCompositionOrder()), true, false);
        std::unique_ptr<UT_Command> reverse(import.Execute());
        if (!reverse)
            state.SkipWithError("the import failed");
        state.PauseTiming();
        reverse.reset();
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        UT_SimpleCacheMgr::Instance()->ClearCache();
        // The pictures' cache files go too: two minutes of them fill gigabytes.
        UT_Cache::Instance()->ClearCache();
        state.ResumeTiming();
    }
}

void BM_MovieClipImport(benchmark::State& state)
{
    ImportMovie(state, Movie720());
}

void BM_MovieClipImportLong(benchmark::State& state)
{
    ImportMovie(state, MovieLong1080());
}

void BM_FfmpegNullLong(benchmark::State& state)
{
    if (MovieLong1080().isEmpty()) {
        state.SkipWithError("no ffmpeg program");
        return;
    }
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", MovieLong1080(), "-f", "null", "-"});
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0)
            state.SkipWithError("ffmpeg failed");
    }
}

void BM_FfmpegToFileLong(benchmark::State& state)
{
    if (MovieLong1080().isEmpty()) {
        state.SkipWithError("no ffmpeg program");
        return;
    }
    const QString out = Scratch().filePath(QStringLiteral("pictures.bgra"));
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", MovieLong1080(), "-f", "rawvideo", "-pix_fmt",
                                                "bgra", out});
        const bool failed = !ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0;
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
        if (failed) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
    }
}

void BM_FfmpegDecode(benchmark::State& state)
{
    if (Movie720().isEmpty()) {
        state.SkipWithError("no ffmpeg program");
        return;
    }
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-i", Movie720(), "-f", "rawvideo", "-pix_fmt", "bgra", "-"});
        qint64 bytes = 0;
        while (ffmpeg.state() != QProcess::NotRunning || ffmpeg.bytesAvailable() > 0) {
            ffmpeg.waitForReadyRead(1000);
            bytes += ffmpeg.readAllStandardOutput().size();
        }
        if (ffmpeg.exitCode() != 0 || bytes != qint64(1280) * 720 * 4 * 240)
            state.SkipWithError("ffmpeg failed");
    }
}

void BM_MoviePlayer(benchmark::State& state)
{
    if (Movie1080().isEmpty()) {
        state.SkipWithError("no ffmpeg program to make the movie");
        return;
    }
    std::unique_ptr<MMX_Movie> movie = MMX_Movie::Open(Movie1080());
    MMX_QuickTimeWnd window(nullptr);
    window.SetMovie(movie.get());
    window.resize(1920, 1080);
    window.show();
    long pictures = 0;
    for (auto _ : state) {
        window.GoToBeginning();
        for (;;) {
            const float before = window.GetTimePointer();
            window.Step(1);
            window.InnerWnd()->repaint();
            ++pictures;
            if (window.GetTimePointer() <= before || window.GetTimePointer() >= window.GetPlayTime())
                break;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_MovieClipImport_10s720p", BM_MovieClipImport)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_FfmpegDecode_10s720p", BM_FfmpegDecode)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_MoviePlayer_1080p", BM_MoviePlayer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_MovieClipImport_1080p", BM_MovieClipImportLong)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_FfmpegNull_1080p", BM_FfmpegNullLong)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_FfmpegToFile_1080p", BM_FfmpegToFileLong)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    return BenchMainWithRatios(argc, argv,
                               {{"BM_MovieClipImport_10s720p/iterations:2/real_time",
                                 "BM_FfmpegDecode_10s720p/iterations:2/real_time"},
                                {"BM_MovieClipImport_1080p/iterations:1/real_time",
                                 "BM_FfmpegNull_1080p/iterations:1/real_time"},
                                {"BM_MovieClipImport_1080p/iterations:1/real_time",
                                 "BM_FfmpegToFile_1080p/iterations:1/real_time"}});
}
