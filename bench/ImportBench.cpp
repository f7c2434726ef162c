// Importing beside peers on the same files in the same run: our Photoshop
// reader (decoding and hand-over to a counting factory) beside Magick++'s
// readImages and QImageReader; the document imported into a scene with its
// layers kept beside decoding alone; 100 PNGs of 1,920 x 1,080 imported into
// an image element as a sequence beside QImage loading them and beside
// ImageMagick's convert decoding them (goal: at most 1.5 times convert); and
// the first import filter,
// the plug-in scan included, beside listing the plug-in folder with QDir.

#include "bench/BenchRatios.h"

#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Import/IM_GeneralFileImporter.h"
#include "Service/Import/PSD_DrawingImporter.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#if defined(CVN_WITH_MAGICKPP)
#include <Magick++.h>
#endif

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The folder is created on the first call and shared by the generated inputs and the raw output
// files. As a function-local static it lasts until the program exits, and QTemporaryDir then
// removes it with its contents, so paths into it hold for the whole run.
QTemporaryDir& BenchFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// Written once by ImageMagick: 4,000 x 3,000, 8 layers, PackBits.
const QString& LayeredDocument()
{
    // The initializer runs once and its result is kept even when it is empty, so a failed
    // conversion is not tried again. Callers test for the empty path and skip their row.
    static const QString path = [] {
        const QString file = BenchFolder().filePath("layers.psd");
        const QString convert = QStandardPaths::findExecutable("convert-im6.q16");
        if (convert.isEmpty())
            return QString();
        // The first picture covers the whole canvas, and the loop adds eight smaller ones, each in
        // its own parentheses so that its size and offset stay with it. The last, at i = 7, sits
        // at +700+630 and reaches 3700 x 2630, still inside 4000 x 3000.
        QStringList args{"-size", "4000x3000", "plasma:fractal", "-seed", "7"};
        for (int i = 0; i < 8; ++i)
            args << "(" << "-size" << "3000x2000" << QString("plasma:fractal") << "-repage"
                 << QString("+%1+%2").arg(100 * i).arg(90 * i) << ")";
        args << "-depth" << "8" << "-compress" << "RLE" << file;
        QProcess p;
        p.start(convert, args);
        // The limit is in milliseconds, so the conversion may take up to ten minutes.
        p.waitForFinished(600000);
        return p.exitCode() == 0 ? file : QString();
    }();
    return path;
}

// Copies the path one UTF-16 unit at a time into the fixed array. At most kUnits - 1 units are
// written, so a longer path is cut there and the last unit is left as the constructor set it.
SDK_FileSpec BenchSpec(const QString& path)
{
    SDK_FileSpec spec;
    for (int i = 0; i < path.size() && i < SDK_FileSpec::kUnits - 1; ++i)
        spec.path[i] = path.at(i).unicode();
    return spec;
}

// Takes what the reader hands over without storing it, so the row measures decoding and the calls
// themselves. A new one is made for each pass, which restarts the pixel total at zero.
class BenchCountingFactory : public SDK_BitmapFactory
{
public:
    SDK_Framework* GetFramework() override { return nullptr; }
    bool CancelImport() override { return false; }
    void AddBitmap(const unsigned short*, int w, int h, std::vector<double>, bool, const SDK_RGBA_Base<unsigned char>* p,
                   double) override
    {
        // Both factors are widened first, so the product is formed in std::size_t and not in int.
        pixels += std::size_t(w) * std::size_t(h);
        // Reads the first pixel, so p must point to at least one.
        benchmark::DoNotOptimize(p[0].a);
    }
    // Bitmaps with short channels are dropped and add nothing to the total; the document used here
    // is written at 8 bits a channel.
    void AddBitmap(const unsigned short*, int, int, std::vector<double>, bool, const SDK_RGBA_Base<short>*) override {}
    std::size_t pixels = 0;
};

void BM_PsdReader(benchmark::State& state)
{
    // The first call may have to generate the document, so it comes before the timed loop. The
    // same holds for the other rows that read it.
    if (LayeredDocument().isEmpty()) {
        state.SkipWithError("ImageMagick 6 is not installed");
        return;
    }
    const SDK_FileSpec spec = BenchSpec(LayeredDocument());
    for (auto _ : state) {
        // Reader and factory are built inside the loop, so no pass starts with objects left from
        // the one before. The 1ul operand keeps the shift out of signed int, where bit 31 is the
        // sign.
        PSD_DrawingImporter reader(1ul << 31);
        BenchCountingFactory factory;
        benchmark::DoNotOptimize(reader.Import(spec, factory, true, 0.75));
    }
}
// Iterations(3) also adds "/iterations:3" to the reported name. The pairs in main spell that
// suffix out, so a new count has to be changed there too.
BENCHMARK(BM_PsdReader)->Unit(benchmark::kMillisecond)->Iterations(3);

#if defined(CVN_WITH_MAGICKPP)
void BM_PsdMagickpp(benchmark::State& state)
{
    if (LayeredDocument().isEmpty()) {
        state.SkipWithError("ImageMagick 6 is not installed");
        return;
    }
    // Magick++ is initialized before its first use and outside the loop, so its set-up is not
    // timed.
    Magick::InitializeMagick(nullptr);
    for (auto _ : state) {
        // readImages appends to its container, so a new vector each pass keeps the result to one
        // document's images.
        std::vector<Magick::Image> images;
        Magick::readImages(&images, LayeredDocument().toStdString());
        benchmark::DoNotOptimize(images.size());
    }
}
BENCHMARK(BM_PsdMagickpp)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

void BM_PsdQImageReader(benchmark::State& state)
{
    // Qt's image formats come partly from plug-ins, so support for "psd" is asked at run time.
    if (LayeredDocument().isEmpty() || !QImageReader::supportedImageFormats().contains("psd")) {
        state.SkipWithError("no Photoshop document or no Qt reader of it");
        return;
    }
    for (auto _ : state) {
        QImageReader reader(LayeredDocument());
        // One read() gives a single QImage; this row has no hand-over to a factory.
        benchmark::DoNotOptimize(reader.read().width());
    }
}
BENCHMARK(BM_PsdQImageReader)->Unit(benchmark::kMillisecond)->Iterations(3);

// A project with an image element at the current cell.
struct BenchScene
{
    // Installs the bitmap system, the cell drops and the importer, then builds the project and
    // publishes it through the global s_pAS before the settings and the cell iterator are set up.
    // Since that pointer is global, only one BenchScene should exist at a time.
    BenchScene()
    {
        MMX_BitmapSystemQT::Install();
        DD_InstallCellDrops();
        IM_GeneralFileImporter::Install();
        project = SceneTests::BuildProject("scene Main\nimage Back: A\n");
        CAnimationSetObj::s_pAS = project.get();
        project->SettingsChanged(24, 1920, 1080);
        scene = SceneTests::SceneNamed(*project, "Main");
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while the
    // project still exists.
    ~BenchScene() { CAnimationSetObj::s_pAS = nullptr; }
    // Gives an iterator at frame 0 on the level "Back", with that cell selected as the import's
    // target. The name must match the one in the text given to BuildProject.
    AS_CellIterator Back() const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
                                AS_COVisIdx::eGroup1, SceneTests::LevelNamed(*scene, "Back")->GetLevelId()));
        it.SetSelectionToCurrentPos();
        return it;
    }
    // Owns the project; scene below is a plain pointer that is not freed here.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
};

void BM_PsdIntoScene(benchmark::State& state)
{
    if (LayeredDocument().isEmpty()) {
        state.SkipWithError("ImageMagick 6 is not installed");
        return;
    }
    for (auto _ : state) {
        // Building the scene is kept off the clock. Each pass gets a new one, so the import never
        // meets the layers of an earlier pass.
        state.PauseTiming();
        auto bench = std::make_unique<BenchScene>();
        AS_CellIterator back = bench->Back();
        UT_ComplexCommand group;
        std::vector<PL_FileSpec> flatten;
        state.ResumeTiming();
        IM_GeneralFileImporter::GetInstance().ImportPhotoshopFile({PL_FileSpec(UT_String(LayeredDocument()))}, back,
                                                                  false, true, true, &group, flatten, true, nullptr);
        state.PauseTiming();
        // The importer is one shared instance, so its error state is cleared before the next pass
        // uses it again.
        IM_GeneralFileImporter::GetInstance().ClearError();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PsdIntoScene)->Unit(benchmark::kMillisecond)->Iterations(3);

const std::vector<PL_FileSpec>& HundredPngs()
{
    // Written on the first call and listed in frame order. Zero padding to three digits
    // (frame007.png) makes the order by name the same as the order by number.
    static const std::vector<PL_FileSpec> files = [] {
        std::vector<PL_FileSpec> list;
        QImage image(1920, 1080, QImage::Format_ARGB32);
        for (int i = 0; i < 100; ++i) {
            // Every file gets its own opaque colour: frame 0 is (0, 255, 0) and frame 99 is (99,
            // 156, 198), so all channels stay within 0 to 255.
            image.fill(qRgba(i, 255 - i, 2 * i, 255));
            const QString path = BenchFolder().filePath(QString("frame%1.png").arg(i, 3, 10, QChar('0')));
            image.save(path);
            list.emplace_back(UT_String(path));
        }
        return list;
    }();
    return files;
}

void BM_HundredPngsImported(benchmark::State& state)
{
    // Fetched before the loop, so writing the files is not counted when this row is the first to
    // need them.
    const std::vector<PL_FileSpec>& files = HundredPngs();
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<BenchScene>();
        AS_CellIterator back = bench->Back();
        UT_ComplexCommand group;
        state.ResumeTiming();
        IM_GeneralFileImporter::GetInstance().ImportImageFile(files, back, &group, true, nullptr, false);
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HundredPngsImported)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_HundredPngsQImage(benchmark::State& state)
{
    const std::vector<PL_FileSpec>& files = HundredPngs();
    for (auto _ : state)
        for (const PL_FileSpec& file : files)
            benchmark::DoNotOptimize(QImage(file.GetFilePath().ToQString()).width());
}
BENCHMARK(BM_HundredPngsQImage)->Unit(benchmark::kMillisecond)->Iterations(2);

// ImageMagick's convert decoding the same hundred files, in one process.
void BM_HundredPngsConvert(benchmark::State& state)
{
    // This looks for "convert", while the layered document needs "convert-im6.q16", so either row
    // can be skipped while the other runs.
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) {
        state.SkipWithError("ImageMagick is not installed");
        return;
    }
    // One picture held at a time, as the import holds them: each decoded,
    // written nowhere and let go.
    QStringList arguments;
    // Each file adds four arguments, 400 in all, and +delete empties the image list again before
    // the next file is read.
    for (const PL_FileSpec& file : HundredPngs())
        arguments << file.GetFilePath().ToQString() << QStringLiteral("-write") << QStringLiteral("null:")
                  << QStringLiteral("+delete");
    // After the last +delete no picture is left, but convert still needs one for its final output,
    // so a 1x1 white one goes to null:.
    arguments << QStringLiteral("-size") << QStringLiteral("1x1") << QStringLiteral("xc:white")
              << QStringLiteral("null:");
    for (auto _ : state) {
        // A new process is started each pass, so its start-up is part of the time.
        QProcess convert;
        convert.start(QStringLiteral("convert"), arguments);
        if (!convert.waitForFinished(600000) || convert.exitCode() != 0)
            state.SkipWithError("convert failed");
    }
}
// The decoding happens in a child process, which this process's CPU time would miss, hence the
// wall clock. UseRealTime adds "/real_time" to the name, and the pair in main carries it.
BENCHMARK(BM_HundredPngsConvert)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The import must also leave each picture's pixels in an uncompressed cache
// file of its own; this peer decodes and writes the same bytes to a new file
// in one call, so the ratio
// to it shows our own overhead apart from the disk's write speed.
void BM_HundredPngsQImageAndWrite(benchmark::State& state)
{
    const std::vector<PL_FileSpec>& files = HundredPngs();
    // Counts on across passes so that every write goes to a new file: two passes give peer0.raw to
    // peer199.raw. At 1920 x 1080 x 4 = 8,294,400 bytes each, that is about 1.66 GB in the
    // temporary folder until exit.
    int written = 0;
    for (auto _ : state)
        for (const PL_FileSpec& file : files) {
            const QImage image(file.GetFilePath().ToQString());
            QFile out(BenchFolder().filePath(QString("peer%1.raw").arg(written++)));
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            benchmark::DoNotOptimize(
                out.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
}
BENCHMARK(BM_HundredPngsQImageAndWrite)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FirstFilter(benchmark::State& state)
{
    const std::string folder = IM_FrameworkImpl::PluginFolder();
    for (auto _ : state) {
        // Framework and importer are made anew each pass, so the folder scan is repeated and timed
        // every time.
        IM_FrameworkImpl framework;
        framework.ScanFolder(folder);
        IM_GeneralFileImporter importer;
        UT_String filter;
        importer.GetAllFilterForImport(filter, 69905);
        benchmark::DoNotOptimize(filter.size());
    }
}
// No fixed count here, so the library chooses one and the name stays without a suffix, as main's
// pair has it.
BENCHMARK(BM_FirstFilter)->Unit(benchmark::kMillisecond);

void BM_ListPluginFolder(benchmark::State& state)
{
    const QString folder = QString::fromStdString(IM_FrameworkImpl::PluginFolder());
    // QDir may keep its listing, so a new one is made each pass to read the folder again.
    for (auto _ : state)
        benchmark::DoNotOptimize(QDir(folder).entryList(QDir::Files).size());
}
BENCHMARK(BM_ListPluginFolder)->Unit(benchmark::kMillisecond);

} // namespace

// Each pair names a row and the peer it is set against, written exactly as reported, suffixes
// included. BM_PsdIntoScene is set against our own reader, so its ratio shows what building the
// scene costs on top of decoding.
int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {{"BM_PsdReader/iterations:3", "BM_PsdMagickpp/iterations:3"},
                                {"BM_PsdReader/iterations:3", "BM_PsdQImageReader/iterations:3"},
                                {"BM_PsdIntoScene/iterations:3", "BM_PsdReader/iterations:3"},
                                {"BM_HundredPngsImported/iterations:2", "BM_HundredPngsQImage/iterations:2"},
                                {"BM_HundredPngsImported/iterations:2",
                                 "BM_HundredPngsConvert/iterations:2/real_time"},
                                {"BM_HundredPngsImported/iterations:2", "BM_HundredPngsQImageAndWrite/iterations:2"},
                                {"BM_FirstFilter", "BM_ListPluginFolder"}});
}
