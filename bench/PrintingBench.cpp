// The printer exporter's page composition beside its floor, and the
// PostScript conversion:
//  - BM_PrintGrid_120: 120 frames of 800 x 600 PNG in the working folder,
//    composed as 3 x 4 grids onto Letter pages of a PDF print file at the
//    printer's 1200 dpi (PrintFile; no frame is rendered). Its peer,
//    BM_QPdfWriterGrid_120, loads the same files and draws them into the
//    same cells with QPainter on QPdfWriter. Goal: at most 1.3 times the peer.
//  - BM_PostScript_10pages: a 10-page PDF print file converted by
//    Ghostscript's ps2write, in milliseconds a page.
//  - BM_PrintMovie_52: the whole print of a 52-frame 1280 x 720 scene, one
//    frame a page, into a PDF file at the printer's resolution: the frames
//    rendered, written to the working folder, read back and composed
//    (PrepareExport and DoExport, as File > Print... runs them). Its peer,
//    BM_QPdfWriterMovie_52, renders the same frames at the same size with the
//    frame renderer and draws each straight onto a page of QPdfWriter.
//    Goal: at most 1.5 times the peer.

#include "bench/BenchRatios.h"

#include "Platform/Printing/PLPT_PrintSystem.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Export/EX_PrinterExporter.h"
#include "Service/Export/EX_SnapshotExporter.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Movies/MovieTestSupport.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

namespace {

// The cell counts feed both the exporter's layout and the peer's own cell arithmetic, so a change
// here moves both sides together. At 3 x 4 a page holds 12 frames, and 120 frames fill exactly 10
// pages.
constexpr int kFrames = 120, kRows = 3, kColumns = 4;

// Made on first use and removed with its contents at process exit. The movie fixture calls this
// while it is being constructed, so the folder is finished first and therefore outlives the
// fixture at exit.
QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The frames, written once where the exporter looks for them.
const QStringList& FrameFiles()
{
    // The lambda runs on the first call only. Both grid benchmarks call the function ahead of
    // their timed loops, so drawing and saving the frames is not measured.
    static QStringList files = [] {
        QStringList list;
        const QString folder = EX_PrinterExporter::WorkingFolder().GetFilePath().ToQString();
        QDir().mkpath(folder);
        for (int n = 1; n <= kFrames; ++n) {
            QImage frame(800, 600, QImage::Format_RGB32);
            // Hues advance by 7 degrees and wrap at 360: frame 1 has hue 7, frame 52 has 364 % 360
            // = 4. As 7 shares no factor with 360, no two of the 120 frames have the same
            // background.
            frame.fill(QColor::fromHsv((n * 7) % 360, 180, 230));
            QPainter painter(&frame);
            painter.setBrush(Qt::black);
            // The centre moves from x = 105 in frame 1 to x = 700 in frame 120. With a radius of
            // 80 the ellipse spans 25 to 780 at the extremes and stays inside the 800-pixel width.
            painter.drawEllipse(QPoint(100 + n * 5, 300), 80, 60);
            painter.end();
            // Numbers start at 1 and are padded to four digits, so frame 7 becomes output0007.png.
            const QString path = QDir(folder).filePath(QStringLiteral("output%1.png").arg(n, 4, 10, QLatin1Char('0')));
            frame.save(path);
            list << path;
        }
        return list;
    }();
    return files;
}

// Used by both grid benchmarks, which is what gives them the same page geometry. It only
// configures the exporter; nothing is printed until PrintFile is called.
void SetUpExporter(EX_PrinterExporter& exporter, const QString& output)
{
    QPrinter* printer = exporter.GetPrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(output);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    // Both rectangles depend on the page size, so they are read after it is set. The first leaves
    // out the printer's margins and the second is the whole sheet: Letter at 1200 dpi is 10200 x
    // 13200 pixels.
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRectF paper = printer->pageLayout().fullRectPixels(printer->resolution());
    exporter.InitLayout(EX_PrinterExporter::eGrid, kRows, kColumns, EX_PrinterExporter::eNoDecoration, true, paper,
                        page, QPrinter::Portrait);
}

void BM_PrintGrid(benchmark::State& state)
{
    // Called for its effect on the working folder; the list is not needed, because PrintFile is
    // not told any file names.
    FrameFiles();
    const QString output = Scratch().filePath(QStringLiteral("grid.pdf"));
    for (auto _ : state) {
        // A new exporter in each iteration puts its construction and set-up inside the measured
        // time. The peer builds one in its loop too, so that cost falls on both sides.
        EX_PrinterExporter exporter;
        SetUpExporter(exporter, output);
        if (!exporter.PrintFile(nullptr))
            state.SkipWithError("the print failed");
    }
}

void BM_QPdfWriterGrid(benchmark::State& state)
{
    const QStringList& files = FrameFiles();
    const QString output = Scratch().filePath(QStringLiteral("floor.pdf"));
    for (auto _ : state) {
        // The same page and cells as the exporter's print file.
        EX_PrinterExporter layout;
        // This exporter is asked only for its page rectangle and resolution and never prints, so
        // the writer below is the one that fills the output file.
        SetUpExporter(layout, output);
        const QRectF page = layout.GetPrinter()->pageLayout().paintRectPixels(layout.GetPrinter()->resolution());
        QPdfWriter writer(output);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        // With the printer's resolution, one painter unit is one printer pixel, and the rectangle
        // taken from the printer can be used without conversion.
        writer.setResolution(layout.GetPrinter()->resolution());
        // Without margins the painter's origin is the corner of the sheet. The printer's own
        // margins come back through page.left() and page.top() below; margins here as well would
        // shift the cells twice.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const double W = page.width() * 0.95, H = page.height() * 0.95;
        const double cw = W / kColumns, ch = H / kRows;
        for (int i = 0; i < files.size(); ++i) {
            // Cells fill row by row. Frame index 13 gives slot 1, which is row 0 and column 1 of
            // the second page. A new page starts at index 12, 24 and so on, but not at 0, since
            // the writer opens with a page.
            const int slot = i % (kRows * kColumns);
            if (i > 0 && slot == 0)
                writer.newPage();
            const QImage image(files[i]);
            const QRectF cell(page.left() + (slot % kColumns) * cw, page.top() + (slot / kColumns) * ch, cw, ch);
            // The smaller ratio keeps the whole image inside the cell in its own proportions, and
            // 0.99 leaves a thin gap. An 800 x 600 frame in a cell of 2000 x 4000 gets min(2.5,
            // 6.67) * 0.99 = 2.475, so it is drawn 1980 x 1485.
            const double scale = std::min(cw / image.width(), ch / image.height()) * 0.99;
            const QSizeF size(image.width() * scale, image.height() * scale);
            painter.drawImage(QRectF(cell.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
        }
    }
}

void BM_PostScript(benchmark::State& state)
{
    const QString pdf = Scratch().filePath(QStringLiteral("ten.pdf"));
    {
        // The braces matter: at their end the painter is destroyed, then the writer, and only then
        // is the PDF complete on disk for the conversion to read.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        for (int page = 0; page < 10; ++page) {
            if (page > 0)
                writer.newPage();
            // Position and hue both follow the page number, so no two pages have the same content.
            painter.fillRect(QRect(200 * page, 400, 2000, 3000), QColor::fromHsv(page * 30, 200, 200));
            painter.drawText(QPoint(500, 500), QString::number(page + 1));
        }
    }
    const QString ps = Scratch().filePath(QStringLiteral("ten.ps"));
    QElapsedTimer clock;
    qint64 elapsed = 0;
    for (auto _ : state) {
        // Starting the clock again in each iteration makes elapsed a sum of whole milliseconds for
        // the conversions alone.
        clock.start();
        if (!PLPT_PrintFile::ConvertToPostScript(pdf, ps))
            state.SkipWithError("Ghostscript is not available");
        elapsed += clock.elapsed();
    }
    // Ten pages are converted in each iteration: 1500 ms over 3 iterations gives 1500 / 30 = 50 ms
    // a page.
    state.counters["ms_per_page"] = double(elapsed) / (10.0 * double(state.iterations()));
}

constexpr int kMovieFrames = 52;

// The scene of the movie tests at 1280 x 720, a box held over 52 frames.
struct MovieFixture
{
    // Declared before the iterator, which is initialised from its address, so the iterator is
    // destroyed first. The global s_pAS also points at this member, so a fixture must stay where
    // it was built.
    CAnimationSetObj project;
    AS_SceneExportIterator frames;
    MovieFixture()
    {
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        MMX_SoundEngine::Install();
        CAnimationSetObj::s_pAS = &project;
        MovieTests::FillProject(project, 1280, 720, Scratch().path(), false);
        SceneTests::AddDrawnLevel(*project.GetCurrentDopeSheet(), UT_String("Long"), SceneTests::NewDrawing(), 0.0,
                                  unsigned(kMovieFrames));
        // Comes after the level is added, so that the iterator is set up on the finished scene.
        // BM_PrintMovie checks the resulting total.
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
    }
};

// Both movie benchmarks share this one fixture, built on the first call and outside the timed
// loops.
MovieFixture& Movie()
{
    static MovieFixture fixture;
    return fixture;
}

// Differs from SetUpExporter only in the layout: one frame fills the single cell of each page.
void SetUpSinglePages(EX_PrinterExporter& exporter, const QString& output)
{
    QPrinter* printer = exporter.GetPrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(output);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRectF paper = printer->pageLayout().fullRectPixels(printer->resolution());
    exporter.InitLayout(EX_PrinterExporter::eSinglePage, 1, 1, EX_PrinterExporter::eNoDecoration, true, paper, page,
                        QPrinter::Portrait);
}

void BM_PrintMovie(benchmark::State& state)
{
    MovieFixture& movie = Movie();
    // The peer draws kMovieFrames pages whatever the scene holds, so with another total the two
    // times would not measure the same work.
    if (movie.frames.GetTotalNbOfFrames() != kMovieFrames) {
        state.SkipWithError("the scene has not 52 frames");
        return;
    }
    const QString output = Scratch().filePath(QStringLiteral("movie.pdf"));
    for (auto _ : state) {
        EX_PrinterExporter exporter;
        SetUpSinglePages(exporter, output);
        const int option = 0;
        // DoExport runs only when PrepareExport has succeeded; a failure of either marks the run
        // as an error.
        if (!exporter.PrepareExport(EX_SnapshotExporter::kGraphicsFormat, PL_FileSpec(), movie.frames, nullptr, 0,
                                    nullptr, 0, EX_ExporterBase::eDefaultVideo)
            || !exporter.DoExport(nullptr, nullptr, option, EX_ExporterBase::eDefaultVideo))
            state.SkipWithError("the print failed");
    }
    // Each iteration writes the same path, so this is the size of the last PDF, in millions of
    // bytes: 2,500,000 bytes show as 2.5.
    state.counters["pdf_MB"] = double(QFileInfo(output).size()) / 1e6;
}

void BM_QPdfWriterMovie(benchmark::State& state)
{
    MovieFixture& movie = Movie();
    const QString output = Scratch().filePath(QStringLiteral("movie-floor.pdf"));
    // The frames' size and place as the exporter chooses them.
    EX_PrinterExporter layout;
    // Preparing this exporter happens once, before the loop, and is not timed. Its separate file
    // name keeps it away from the PDF the writer produces.
    SetUpSinglePages(layout, Scratch().filePath(QStringLiteral("unused.pdf")));
    if (!layout.PrepareExport(EX_SnapshotExporter::kGraphicsFormat, PL_FileSpec(), movie.frames, nullptr, 0, nullptr, 0,
                              EX_ExporterBase::eDefaultVideo)) {
        state.SkipWithError("no layout");
        return;
    }
    // Read after PrepareExport has succeeded. The renderer below is asked for exactly this size,
    // so both sides render equally many pixels a frame.
    const UT_Size size = layout.GetImageSize();
    const QRectF page = layout.GetPrinter()->pageLayout().paintRectPixels(layout.GetPrinter()->resolution());
    for (auto _ : state) {
        QPdfWriter writer(output);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setResolution(layout.GetPrinter()->resolution());
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const double W = page.width() * 0.95, H = page.height() * 0.95;
        for (int f = 0; f < kMovieFrames; ++f) {
            if (f > 0)
                writer.newPage();
            const QImage image =
                VS_FrameRenderer::RenderSceneFrame(movie.project.GetCurrentDopeSheet(), f, unsigned(size.width),
                                                   unsigned(size.height));
            // The same fit as in the grid peer, with the whole W x H area as the one cell. A 1280
            // x 720 frame on an upright page is limited by its width.
            const double scale = std::min(W / image.width(), H / image.height()) * 0.99;
            const QSizeF drawn(image.width() * scale, image.height() * scale);
            painter.drawImage(QRectF(QPointF(page.left() + W / 2, page.top() + H / 2)
                                         - QPointF(drawn.width() / 2, drawn.height() / 2),
                                     drawn),
                              image);
        }
    }
    state.counters["pdf_MB"] = double(QFileInfo(output).size()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Benchmarks run in the order of registration. The grid pair comes before the movie print,
    // which also writes to the working folder, while FrameFiles writes its frames only once.
    benchmark::RegisterBenchmark("BM_PrintGrid_120", BM_PrintGrid)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QPdfWriterGrid_120", BM_QPdfWriterGrid)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PostScript_10pages", BM_PostScript)->Unit(benchmark::kMillisecond);
    // A fixed count adds "/iterations:2" to the reported name. The ratio pairs below must carry
    // the same suffix, so changing the count means changing it there too.
    benchmark::RegisterBenchmark("BM_PrintMovie_52", BM_PrintMovie)->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_QPdfWriterMovie_52", BM_QPdfWriterMovie)->Iterations(2)->Unit(benchmark::kSecond);
    const int result = BenchMainWithRatios(argc, argv,
                                           {{"BM_PrintGrid_120", "BM_QPdfWriterGrid_120"},
                                            {"BM_PrintMovie_52/iterations:2", "BM_QPdfWriterMovie_52/iterations:2"}});
    // The frames are shared by all runs of the grid pair, so the folder goes only after the last
    // benchmark. The result is kept aside to remain the exit code.
    QDir(EX_PrinterExporter::WorkingFolder().GetFilePath().ToQString()).removeRecursively();
    return result;
}
