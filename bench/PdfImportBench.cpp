// The PDF plug-in's reader on a 200-page cairo file of 1,000 paths a page
// (alone, with a recording factory, and into drawings through the real one),
// beside Poppler's pdftocairo -svg on the same file (a full read and
// rewrite of every page); qpdf's content parsing alone, for the share of
// the library. And the drawing factory's insertion of 10,000 strokes
// beside GR_DrawingAccess::Insert of the same strokes.

#include "PlugIns/PdfImport/PDF_Reader.h"
#include "PlugIns/PdfImport/tests/PdfRecordingFactory.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Import/IM_DrawingFactoryImpl.h"
#include "bench/BenchRatios.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 200;
// Half of these are filled rectangles and half stroked curves. Over 200 pages they add up to
// 200,000 paths.
constexpr int kPathsPerPage = 1000;
constexpr int kStrokes = 10000;

// Writes the test PDF to p and returns p, so that a caller can create the file and keep its path
// in one expression.
std::string WritePages(const std::string& p, int pages)
{
    {
        cairo_surface_t* surface = cairo_pdf_surface_create(p.c_str(), 600, 800);
        cairo_t* cr = cairo_create(surface);
        unsigned seed = 7;
        // A linear congruential generator with a fixed seed, so no random device changes the
        // shapes between runs. The unsigned product wraps by definition, and the upper 16 bits
        // divided by 65536 give a value from 0 up to but not including range.
        auto next = [&seed](int range) { return double((seed = seed * 1103515245u + 12345u) >> 16) / 65536.0 * range; };
        for (int page = 0; page < pages; ++page) {
            for (int i = 0; i < kPathsPerPage; ++i) {
                // A palette of sixteen colours, as artwork has.
                const int colour = i % 16;
                // Bit 0 of the colour sets red, bit 1 green and bits 2 and 3 one of four blues.
                // Colour 13, binary 1101, gives red 0.8, green 0 and blue 3 * 0.3 = 0.9.
                cairo_set_source_rgb(cr, (colour & 1) * 0.8, (colour >> 1 & 1) * 0.8, (colour >> 2 & 3) * 0.3);
                // Rectangles grow by less than 35 from here, so they stay within the 600 by 800
                // page. A curve can end up to 60 further right and may cross the right edge.
                const double x = next(560), y = next(760);
                if (i % 2) {
                    cairo_rectangle(cr, x, y, 5 + next(30), 5 + next(30));
                    cairo_fill(cr);
                } else {
                    cairo_set_line_width(cr, 1 + next(4));
                    cairo_move_to(cr, x, y);
                    cairo_curve_to(cr, x + next(40), y + next(40), x + next(40), y - next(40), x + next(60), y);
                    cairo_stroke(cr);
                }
            }
            // Ends the page and starts an empty one. One call per pass makes the page count equal
            // to pages, the number the reader benchmarks compare with kPages.
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        // Drops the last reference, as the context has already released its own. This finishes the
        // surface, so the file is complete before the path is returned.
        cairo_surface_destroy(surface);
    }
    return p;
}

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// The first call writes the file and later calls return the same path, so every benchmark that
// reads it gets the same input. The static in Folder() is completed first and so outlives this
// one.
const std::string& PdfFile()
{
    static const std::string path = WritePages(Folder().path().toStdString() + "/pages.pdf", kPages);
    return path;
}



// Factory and reader are new in each iteration, so nothing carries over from the previous read.
// The returned page count serves as the check that the whole file was read.
void ReaderOnly(benchmark::State& state)
{
    for (auto _ : state) {
        PdfRecordingFactory factory;
        PDF_Reader reader(factory, nullptr);
        if (reader.ReadFile(PdfFile()) != kPages)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(factory.StrokeCount());
    }
}

// The same loop as ReaderOnly with the real factory in place of the recording one, so the
// difference between the two comes from the factories.
void ReaderIntoDrawings(benchmark::State& state)
{
    for (auto _ : state) {
        IM_DrawingFactoryImpl factory(false, nullptr);
        PDF_Reader reader(factory, nullptr);
        if (reader.ReadFile(PdfFile()) != kPages)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(factory.GetPages().size());
    }
}

void QpdfParseOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PDF_Reader::CountContentObjects(PdfFile()));
}

// Each iteration runs the tool as a new process through the shell and waits for it. The output
// goes to one path next to the input, and a non-zero status marks the run as failed.
void PdftocairoSvg(benchmark::State& state, const std::string& file)
{
    const std::string out = file + ".svg";
    const std::string command = "pdftocairo -svg " + file + " " + out + " >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("pdftocairo failed");
}

// Strokes of three segments that do not cross.
std::vector<SDK_Point> StrokePoints(int i)
{
    // A grid of 100 by 100 cells, 30 units apart. Stroke 101 starts at (30, 30) and ends at (50,
    // 40); as a stroke covers 20 by 10 units, neighbours stay 10 units apart across and 20 up.
    const float x = float(i % 100) * 30.0f, y = float(i / 100) * 30.0f;
    return {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x + 20, y + 10}};
}

void FactoryInsert(benchmark::State& state)
{
    for (auto _ : state) {
        IM_DrawingFactoryImpl factory(false, nullptr);
        factory.BeginDrawing();
        // All the strokes go into one bracket of operations inside one drawing, closed below in
        // reverse order. AccessInsert likewise uses a single bracket for its strokes.
        factory.beginOperations();
        SDK_LayerID* layer = factory.createLayerAbove(0);
        factory.SetCurrentStrokeStyle(SDK_DrawingFactory::eStyle4);
        factory.SetCurrentStrokeWidth(2.0f);
        // Lists the index of each of the four points, the same list that AccessInsert passes to
        // SetChecked.
        const int ends[4] = {0, 1, 2, 3};
        for (int i = 0; i < kStrokes; ++i) {
            // The points are generated inside the timed loop here and in AccessInsert, so both
            // sides of the ratio carry that cost.
            std::vector<SDK_Point> points = StrokePoints(i);
            factory.AddStroke(layer, 4, ends, points.data());
        }
        factory.endOperations();
        factory.EndDrawing(nullptr);
    }
}

void AccessInsert(benchmark::State& state)
{
    for (auto _ : state) {
        CGraphicOps ops;
        GR_DrawingAccess access(&ops);
        GR_VectorDrawingObj drawing;
        access.SetCurrentDrawing(&drawing);
        access.BeginOperations(1);
        // The cast gives the null argument a definite pointer type for overload resolution.
        GR_Layer* layer = access.CreateLayerAbove(GR_Layer::LayerType(0), static_cast<const UT_Node*>(nullptr));
        for (int i = 0; i < kStrokes; ++i) {
            std::vector<GR_BezierPath2d::Point> points;
            for (const SDK_Point& p : StrokePoints(i))
                points.emplace_back(p.x, p.y);
            GR_StrokeData data;
            data.SetChecked(points, {0, 1, 2, 3}, 0);
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(0), 2.0f, true));
            access.Insert(data, layer);
        }
        access.EndOperations(true);
        // Locals are destroyed in reverse order, so drawing goes before access. Clearing the
        // current drawing first keeps access from holding a pointer to a destroyed object.
        access.SetCurrentDrawing(nullptr);
    }
}

} // namespace

// Each line after the table is our time over the peer's: below 1 we are faster.
int main(int argc, char** argv)
{
    // The shell returns zero only if the tool starts and succeeds. Otherwise the peer is not
    // registered and the other benchmarks still run.
    const bool poppler = std::system("pdftocairo -v >/dev/null 2>&1") == 0;
    benchmark::RegisterBenchmark("pdf_200_pages/ours_reader", ReaderOnly)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pdf_200_pages/ours_into_drawings", ReaderIntoDrawings)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pdf_200_pages/qpdf_parse_only", QpdfParseOnly)->Unit(benchmark::kMillisecond);
    if (poppler)
    {
        // The argument is evaluated at registration, so in this branch the PDF is written before
        // any benchmark starts.
        benchmark::RegisterBenchmark("pdf_200_pages/pdftocairo_svg", PdftocairoSvg, PdfFile())
            ->Unit(benchmark::kMillisecond);
    }
    else
        std::printf("pdftocairo (poppler-utils) not installed: the PDF benchmark has no peer in this run\n");
    benchmark::RegisterBenchmark("insert_10000_strokes/factory", FactoryInsert)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("insert_10000_strokes/drawing_access", AccessInsert)->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(argc, argv,
                               {{"pdf_200_pages/ours_reader", "pdf_200_pages/pdftocairo_svg"},
                                {"pdf_200_pages/ours_into_drawings", "pdf_200_pages/pdftocairo_svg"},
                                {"pdf_200_pages/qpdf_parse_only", "pdf_200_pages/pdftocairo_svg"},
                                {"insert_10000_strokes/factory", "insert_10000_strokes/drawing_access"}});
}
