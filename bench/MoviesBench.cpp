// Movie export and image loading beside their peers on the same data:
//  - BM_MovieExport: 240 frames of 1280 x 720 BGRA, written once to the
//    export frame cache (so no rendering is timed), read back by a video
//    source and encoded by the movie layer (libx264, CRF 18, default preset,
//    4:2:0) into a QuickTime movie; its peer is the ffmpeg program encoding
//    the same bytes from a raw file with the same settings, run through
//    QProcess in the same run. Goal: at most 1.1 times the peer.
//  - BM_ImageLoad: 100 PNG and JPEG pictures of 640 x 480 through
//    MMX_BitmapSystemQT::Load, beside QImageReader reading the same files.
//    Goal: at most 1.2 times the peer.

#include "bench/BenchRatios.h"

#include "Platform/Movies/PLMV_MovieExport.h"
#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Media/Export/MMX_CachedBitmap.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720, kFrames = 240, kRate = 24;

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// One frame of moving shapes, as a renderer would draw it.
QImage Frame(int n)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(QColor(40, 90, 200));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(230, 160, 20));
    painter.drawEllipse(QPointF(200 + n * 3.5, 360 + 120 * std::sin(n / 12.0)), 120, 90);
    painter.setBrush(QColor(200, 20, 60));
    painter.drawRect(900 - n * 2, 100 + n, 160, 200);
    return image;
}

// The frames in the cache and, byte for byte, in the peer's raw file.
struct Frames
{
    std::unique_ptr<MMX_CachedBitmap> cache;
    QString raw;
    Frames()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemporaryFolder] = UT_String(Scratch().path() + "/");
        cache = std::make_unique<MMX_CachedBitmap>(long(kWidth) * kHeight * 4);
        cache->ValidateFileForAppend();
        raw = Scratch().filePath("frames.raw");
        QFile out(raw);
        out.open(QIODevice::WriteOnly);
        for (int n = 0; n < kFrames; ++n) {
            // Format_ARGB32 is B G R A in memory on this machine.
            const QImage frame = Frame(n);
            const char* bytes = reinterpret_cast<const char*>(frame.constBits());
            cache->WriteUsingSingleFile(n, bytes);
            out.write(bytes, qint64(kWidth) * kHeight * 4);
        }
    }
};

Frames& Shared()
{
    static Frames frames;
    return frames;
}

struct CacheSource
{
    MMX_CachedBitmap* cache;
    PLMV_ImageDescription description;
    std::int32_t track = 0;

    static int Property(void* ref, std::int32_t, std::uint32_t selector, void* value)
    {
        auto* self = static_cast<CacheSource*>(ref);
        if (selector == PLMV_FourCC("dura")) {
            auto* time = static_cast<PLMV_TimeRecord*>(value);
            time->value = std::int64_t(kFrames) * 100 - 1;
            time->scale = kRate * 100;
            return 0;
        }
        if (selector == PLMV_FourCC("wdth") || selector == PLMV_FourCC("hegt")) {
            *static_cast<std::int32_t*>(value) =
                (selector == PLMV_FourCC("wdth") ? self->description.width : self->description.height) * 65536;
            return 0;
        }
        return -50;
    }
    static int Data(void* ref, PLMV_GetDataParams* params)
    {
        auto* self = static_cast<CacheSource*>(ref);
        const int frame = params->requestedTime / 100;
        const char* pixels = self->cache->GetBitmap(frame);
        if (!pixels)
            return -39;
        params->trackID = self->track;
        params->actualTime = frame * 100;
        params->dataPtr = pixels;
        params->dataSize = self->description.dataSize;
        params->desc = &self->description;
        params->descType = PLMV_FourCC("vide");
        params->actualSampleCount = 1;
        params->durationPerSample = 100;
        return 0;
    }
};

void BM_MovieExport(benchmark::State& state)
{
    Frames& frames = Shared();
    const std::string path = Scratch().filePath("ours.mov").toStdString();
    for (auto _ : state) {
        PLMV_MovieExport movie;
        CacheSource source{frames.cache.get(), {}, 0};
        source.description.width = kWidth;
        source.description.height = kHeight;
        source.description.depth = 32;
        source.description.rowBytes = kWidth * 4;
        source.description.dataSize = kWidth * kHeight * 4;
        source.description.pixelFormat = PLMV_FourCC("BGRA");
        movie.AddDataSource(PLMV_FourCC("vide"), kRate * 100, &source.track, &CacheSource::Property,
                            &CacheSource::Data, &source);
        // H.264 at the best quality short of lossless: CRF 18.
        PLMV_AtomContainer settings;
        const std::uint8_t spatial[14] = {'a', 'v', 'c', '1', 0, 0, 0, 0, 0, 24, 0, 0, 0x03, 0xFF};
        settings.Set(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), spatial, sizeof spatial);
        movie.SetSettingsFromAtomContainer(settings);
        if (movie.DoExport(path) != 0)
            state.SkipWithError(movie.Report().c_str());
    }
}

void BM_FfmpegEncode(benchmark::State& state)
{
    Frames& frames = Shared();
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        state.SkipWithError("no ffmpeg program");
        return;
    }
    const QString out = Scratch().filePath("peer.mov");
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "1280x720", "-r", "24", "-i",
                      frames.raw, "-c:v", "libx264", "-crf", "18", "-pix_fmt", "yuv420p", "-f", "mov", out});
        if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
            state.SkipWithError("ffmpeg failed");
    }
}

// 50 PNG and 50 JPEG pictures of 640 x 480.
const QStringList& Pictures()
{
    static const QStringList files = [] {
        QStringList list;
        for (int i = 0; i < 100; ++i) {
            const QImage image = Frame(i * 2).scaled(640, 480);
            const QString name = Scratch().filePath(QStringLiteral("picture%1.%2").arg(i).arg(i % 2 ? "jpg" : "png"));
            image.save(name);
            list << name;
        }
        return list;
    }();
    return files;
}

void BM_ImageLoad(benchmark::State& state)
{
    MMX_BitmapSystemQT system;
    const QStringList& files = Pictures();
    for (auto _ : state)
        for (const QString& file : files) {
            std::unique_ptr<BM_Bitmap> bitmap(system.Load(PL_FileSpec(UT_String(file)), 0, false));
            benchmark::DoNotOptimize(bitmap.get());
        }
}

void BM_QImageReaderLoad(benchmark::State& state)
{
    const QStringList& files = Pictures();
    for (auto _ : state)
        for (const QString& file : files) {
            QImageReader reader(file);
            QImage image = reader.read();
            benchmark::DoNotOptimize(image.constBits());
        }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_MovieExport_240x720p", BM_MovieExport)->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_FfmpegEncode_240x720p", BM_FfmpegEncode)->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_ImageLoad_100", BM_ImageLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QImageReaderLoad_100", BM_QImageReaderLoad)->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(argc, argv,
                               {{"BM_MovieExport_240x720p/iterations:2", "BM_FfmpegEncode_240x720p/iterations:2"},
                                {"BM_ImageLoad_100", "BM_QImageReaderLoad_100"}});
}
