// One vector drawing of 5,000 strokes written as a one-page PDF:
//  - BM_PdfExport_5000: PDFExport through the libpanda module: 2,500
//    closed box strokes painted (a fifth with one of eight linear or radial
//    gradients, the rest solid) and 2,500 thick lines; the topology is built
//    before timing, as a drawing on screen has it.
//  - BM_QPdfWriter_5000: QPainter on QPdfWriter filling and stroking
//    QPainterPaths of the same page geometry, with QLinearGradient and
//    QRadialGradient brushes. Goal: at most 2 times this peer.
//  - BM_CairoPdf_5000: Cairo's PDF surface painting the same geometry.

#include "bench/BenchRatios.h"

#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Export/PDFExport.h"
#include "Service/Export/PDF_Framework.h"
#include "Service/UtilitiesSrv/oswUtil.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRadialGradient>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>
#include <vector>

namespace {

// Shapes() makes one line for each box, so 2,500 boxes give the 5,000 strokes. kGradients has a
// second role: as a Box colour it is the first value that no longer indexes a gradient, and so it
// marks a solid box.
constexpr int kBoxes = 2500, kGradients = 8; // a line beside each box
// One factor serves both axes: 5,000 units across give the 864-point page width and 3,750 units up
// give the 648-point height. A change here must go together with the offsets in Page() and the
// page sizes in the two peer benchmarks.
constexpr double kScale = 0.1728; // field 12: page points per drawing unit

// A square whose (x, y) is its corner with the lowest coordinates. Drawing y points up, so on the
// page that is the bottom left corner.
struct Box
{
    double x, y, size;
    int colour; // < kGradients: that gradient, else solid
};

struct Line
{
    double x0, y0, x1, y1;
};

struct Geometry
{
    std::vector<Box> boxes;
    std::vector<Line> lines;
};

// A 50 x 50 grid of boxes inside the frame, each with a short line in the
// gap beside it (no line touches a box, so every box is one region).
const Geometry& Shapes()
{
    // Built on the first call and kept until exit, so all the benchmarks paint identical
    // coordinates and later calls only return the reference.
    static const Geometry g = [] {
        Geometry out;
        for (int i = 0; i < kBoxes; ++i) {
            const int row = i / 50, column = i % 50;
            // The last column starts at -2480 + 49 * 99 = 2371, so its box ends at 2431 and its
            // line at 2461, inside the right edge at 2500. The last row starts at 1776 and ends at
            // 1836, inside the top edge at 1875.
            const double x = -2480.0 + column * 99.0, y = -1850.0 + row * 74.0;
            // Dividing i by 5 first makes the gradient boxes walk through all eight gradients: box
            // 0 gets 0, box 5 gets 1, box 35 gets 7 and box 40 gets 0 again. The other four boxes
            // in five hold 8 and are solid.
            out.boxes.push_back({x, y, 60.0, i % 5 == 0 ? (i / 5) % kGradients : kGradients});
            // The line begins 10 units right of its box and ends 9 units before the next column,
            // which begins at x + 99.
            out.lines.push_back({x + 70.0, y, x + 90.0, y + 60.0});
        }
        return out;
    }();
    return g;
}

// Start colour of gradient n. Hues are 45 degrees apart, so the eight values of n give eight
// different hues from 0 to 315.
QColor GradientFrom(int n)
{
    return QColor::fromHsv((n * 45) % 360, 220, 240);
}

// End colour of gradient n, on the opposite side of the hue circle. The modulo wraps the upper
// half: n = 4 gives 180 + 180 = 360, which becomes hue 0.
QColor GradientTo(int n)
{
    return QColor::fromHsv((n * 45 + 180) % 360, 200, 120);
}

// One folder for the output of all the benchmarks, each of which uses its own file name. Being
// static, it is removed with its contents when the program exits.
QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Holds everything the export needs. The members are destroyed in reverse order, so the exporter,
// which was given the address of palettes, goes before the palettes do.
struct Drawing
{
    Drawing()
    {
        palette = palettes.CreateNewPalette(UT_String("Bench"), UT_String("Normal"));
        for (int n = 0; n < kGradients; ++n) {
            const QColor a = GradientFrom(n), b = GradientTo(n);
            // Odd gradients are radial and even ones linear. BM_QPdfWriter and BM_CairoPdf choose
            // by the same parity, so the three pages keep the same mix of gradients.
            gradients.push_back(SceneTests::AddColour(*palette, 60000 + n, CM_Rgba(a.red(), a.green(), a.blue(), 255),
                                                      n % 2 ? CM_Color::eRadialGradient : CM_Color::eLinearGradient,
                                                      CM_Rgba(b.red(), b.green(), b.blue(), 255)));
        }
        solid = SceneTests::AddColour(*palette, 61000, CM_Rgba(40, 120, 200, 255));
        ink = SceneTests::AddColour(*palette, 61001, CM_Rgba(20, 20, 30, 255));
        drawing.reset(SceneTests::NewDrawing());
        // The colour is tested before it is used as an index, because gradients has eight entries
        // and a solid box holds 8.
        for (const Box& b : Shapes().boxes)
            SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(b.x, b.y), GR_Point2d(b.x + b.size, b.y + b.size)),
                                     b.colour < kGradients ? gradients[std::size_t(b.colour)] : solid,
                                     b.colour < kGradients);
        for (const Line& l : Shapes().lines) {
            const GR_Point2d points[] = {{l.x0, l.y0}, {l.x1, l.y1}};
            SceneTests::AddStroke(*drawing, points, 2, ink, 10.0);
        }
        drawing->GetLayerAt(0u)->UpdateTopology();
        exporter.setPaletteList(&palettes);
    }
    CM_PaletteList palettes;
    CM_Palette* palette = nullptr;
    std::vector<CM_ColorId_t> gradients;
    CM_ColorId_t solid;
    CM_ColorId_t ink;
    std::unique_ptr<GR_VectorDrawingObj> drawing;
    PDFExport exporter;
};

void BM_PdfExport(benchmark::State& state)
{
    oswUtil::setLibraryFolderForTesting(QStringLiteral(CVN_PANDA_DIR));
    // The library is loaded before the drawing is built, so a failed load ends the benchmark
    // without that work.
    if (!PDF_Framework::initFramework(DllBuildFrameworkName("libpanda").toUtf8().constData())) {
        state.SkipWithError("libpanda did not load");
        return;
    }
    Drawing d;
    const QString path = Scratch().filePath(QStringLiteral("panda.pdf"));
    for (auto _ : state)
        if (!d.exporter.ExportPXD(d.drawing.get(), path, 12.0))
            state.SkipWithError("the export failed");
    // The size is read once, after the loop, so that the file query stays out of the measured
    // time.
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// Page coordinates of a drawing point (the frame fills the page).
QPointF Page(double x, double y)
{
    // Moves the origin to the top left corner and turns y downwards. The first box corner (-2480,
    // -1850) becomes 0.1728 * 20 = 3.456 across and 0.1728 * 3725 = 643.68 down.
    return QPointF(kScale * (x + 2500.0), kScale * (1875.0 - y));
}

void BM_QPdfWriter(benchmark::State& state)
{
    const QString path = Scratch().filePath(QStringLiteral("qt.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(path);
        // At 72 dots per inch one painter unit is one point, so the results of Page() can be used
        // without a further transform.
        writer.setResolution(72);
        // The layout is set before the painter begins, so it already applies to the first page.
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(864, 648), QPageSize::Point), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // Declared after the writer and therefore destroyed before it. That ends the painting and
        // completes the PDF within the iteration.
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const Box& b : Shapes().boxes) {
            QPainterPath path;
            path.moveTo(Page(b.x, b.y));
            path.lineTo(Page(b.x + b.size, b.y));
            path.lineTo(Page(b.x + b.size, b.y + b.size));
            path.lineTo(Page(b.x, b.y + b.size));
            path.closeSubpath();
            if (b.colour < kGradients) {
                const QPointF from = Page(b.x, b.y), to = Page(b.x + b.size, b.y);
                // Both forms are converted to the common base QGradient so that the conditional
                // has a single type; the base holds the type and the geometry. The linear form
                // runs along the bottom edge, the radial one is centred on the bottom left corner
                // with the box side, 60 * 0.1728 = 10.368 points, as its radius.
                QGradient gradient = b.colour % 2 ? QGradient(QRadialGradient(from, to.x() - from.x()))
                                                  : QGradient(QLinearGradient(from, to));
                gradient.setColorAt(0, GradientFrom(b.colour));
                gradient.setColorAt(1, GradientTo(b.colour));
                painter.fillPath(path, gradient);
            } else {
                painter.fillPath(path, QColor(40, 120, 200));
            }
        }
        const QPen pen(QColor(20, 20, 30), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        for (const Line& l : Shapes().lines) {
            QPainterPath path(Page(l.x0, l.y0));
            path.lineTo(Page(l.x1, l.y1));
            painter.strokePath(path, pen);
        }
    }
}

void BM_CairoPdf(benchmark::State& state)
{
    // Cairo takes a file name as bytes, not as a QString. The array is a named variable because
    // constData() points into it for the whole loop.
    const QByteArray path = QFile::encodeName(Scratch().filePath(QStringLiteral("cairo.pdf")));
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_pdf_surface_create(path.constData(), 864, 648);
        cairo_t* cr = cairo_create(surface);
        for (const Box& b : Shapes().boxes) {
            const QPointF p0 = Page(b.x, b.y), p2 = Page(b.x + b.size, b.y + b.size);
            // p0 is the bottom left corner and p2 the top right one, and page y grows downwards.
            // The rectangle therefore starts at p2.y, and p0.y - p2.y gives a positive height.
            cairo_rectangle(cr, p0.x(), p2.y(), p2.x() - p0.x(), p0.y() - p2.y());
            if (b.colour < kGradients) {
                const QColor a = GradientFrom(b.colour), c = GradientTo(b.colour);
                const double r = p2.x() - p0.x();
                cairo_pattern_t* pattern = b.colour % 2 ? cairo_pattern_create_radial(p0.x(), p0.y(), 0, p0.x(), p0.y(), r)
                                                        : cairo_pattern_create_linear(p0.x(), p0.y(), p2.x(), p0.y());
                cairo_pattern_add_color_stop_rgb(pattern, 0, a.redF(), a.greenF(), a.blueF());
                cairo_pattern_add_color_stop_rgb(pattern, 1, c.redF(), c.greenF(), c.blueF());
                // The far corner of the box lies about 1.41 radii from the centre of a radial
                // gradient. Padding fills the area beyond the radius with the end colour.
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
                cairo_set_source(cr, pattern);
                cairo_fill(cr);
                // The context holds its own reference to its source, so the one from creation is
                // released here; otherwise each gradient box would leak a pattern.
                cairo_pattern_destroy(pattern);
            } else {
                cairo_set_source_rgb(cr, 40 / 255.0, 120 / 255.0, 200 / 255.0);
                cairo_fill(cr);
            }
        }
        cairo_set_source_rgb(cr, 20 / 255.0, 20 / 255.0, 30 / 255.0);
        // These settings stay in force for all the lines, since cairo_stroke clears the path but
        // not the graphics state. They match the pen of BM_QPdfWriter: one point wide with round
        // caps and joins.
        cairo_set_line_width(cr, 1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (const Line& l : Shapes().lines) {
            const QPointF a = Page(l.x0, l.y0), b = Page(l.x1, l.y1);
            cairo_move_to(cr, a.x(), a.y());
            cairo_line_to(cr, b.x(), b.y());
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        // Finishing writes the rest of the document and closes the file, so this cost belongs to
        // the iteration. The destroy call after it only drops the last reference.
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_PdfExport_5000", BM_PdfExport)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QPdfWriter_5000", BM_QPdfWriter)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CairoPdf_5000", BM_CairoPdf)->Unit(benchmark::kMillisecond);
    // The pairs refer to benchmarks by their registered names, so a renamed benchmark must be
    // renamed here as well.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_PdfExport_5000", "BM_QPdfWriter_5000"}, {"BM_PdfExport_5000", "BM_CairoPdf_5000"}});
}
