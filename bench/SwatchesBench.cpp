// 1,000 colour swatches at each of three sizes (16x16, 64x32, 200x20),
// a quarter each solid with alpha, linear, radial and texture, drawn into
// one QImage by the colour list's drawer, beside QPainter filling the same
// rectangles: a checkerboard brush, then the colour, a QLinearGradient or a
// QRadialGradient of the same markers, or the texture's thumbnail scaled.
// Then the sampling strip's closest-colour search in the shipped spectrum
// for 10,000 colours beside a plain loop over the scan lines.

#include "GUI/ColorPanels/CUI_ColorSampling.h"
#include "GUI/ColorPanels/CUI_DrawHelperQt.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/CM_Texture.h"
#include "Service/UtilitiesSrv/PL_Bitmap.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The kind is chosen by i % 4, so 1000 swatches give 250 of each.
constexpr int kSwatches = 1000;
const CM_StyleId kStyle = CM_StyleId::FromValue(1);

// One set of colours that both swatch benchmarks read, so they draw the same markers and the same
// texture.
struct Colours
{
    std::unique_ptr<CM_Color> solid;
    std::unique_ptr<CM_Color> linear;
    std::unique_ptr<CM_Color> radial;
    std::unique_ptr<CM_Texture> texture;

    Colours()
    {
        solid = std::make_unique<CM_Color>(kStyle, UT_String("solid"), CM_Color::eSolid, 1, true);
        solid->AddColorMarker(kStyle, CM_GradientData(0.0, CM_Rgba(200, 40, 90, 128)));
        // Builds a three-stop colour whose alpha falls from 255 through 160 to 64, so the drawing
        // has to blend, and more strongly towards the end. The linear and the radial colour differ
        // only in type and id.
        const auto ramp = [](CM_Color::enColorType type, long long id) {
            auto colour = std::make_unique<CM_Color>(kStyle, UT_String("ramp"), type, id, true);
            colour->AddColorMarker(kStyle, CM_GradientData(0.0, CM_Rgba(255, 0, 0, 255)));
            colour->AddColorMarker(kStyle, CM_GradientData(0.4, CM_Rgba(0, 200, 0, 160)));
            colour->AddColorMarker(kStyle, CM_GradientData(1.0, CM_Rgba(0, 0, 255, 64)));
            return colour;
        };
        linear = ramp(CM_Color::eLinearGradient, 2);
        radial = ramp(CM_Color::eRadialGradient, 3);
        auto* bitmap = new BM_PixelMap<BM_PixelRgba32>(8, 8);
        for (unsigned y = 0; y < 8; ++y)
            for (unsigned x = 0; x < 8; ++x)
                bitmap->SetPixelAt(x, y, BM_PixelRgba32{uint8_t(x * 30), uint8_t(y * 30), 90, 255});
        texture = std::make_unique<CM_Texture>(kStyle, UT_String("weave"), bitmap, true);
    }
};

Colours& TheColours()
{
    static Colours colours;
    return colours;
}

// Places swatch i in a 1600 by 1200 image, row by row, and starts again at the top when the rows
// run out. At 200x20 there are 8 per row and 60 rows: swatch 999 has column 7 and row 124 % 60 =
// 4, so it lies at (1400, 80). Later swatches may cover earlier ones, but none leaves the image.
QRect Cell(int i, QSize size)
{
    const int perRow = 1600 / size.width();
    return QRect((i % perRow) * size.width(), (i / perRow) % (1200 / size.height()) * size.height(), size.width(),
                 size.height());
}

// Reads back the width and height that Sizes passed to Args, in that order.
QSize SizeOf(const benchmark::State& state)
{
    return QSize(int(state.range(0)), int(state.range(1)));
}

void BM_Swatches_Ours(benchmark::State& state)
{
    Colours& c = TheColours();
    // The order solid, linear, radial, texture is the one the peer's branches on i % 4 follow;
    // changing it here alone would compare different work.
    const CM_StylizedColor colours[4] = {CM_StylizedColor(c.solid.get(), kStyle),
                                         CM_StylizedColor(c.linear.get(), kStyle),
                                         CM_StylizedColor(c.radial.get(), kStyle),
                                         CM_StylizedColor(c.texture.get(), kStyle)};
    QImage target(1600, 1200, QImage::Format_RGB32);
    const QSize size = SizeOf(state);
    for (auto _ : state) {
        // The painter is made and ended inside each pass, here and in the peer, so its setup
        // counts on both sides.
        QPainter painter(&target);
        for (int i = 0; i < kSwatches; ++i)
            CUI_DrawHelperQt::DrawColorRect(Cell(i, size), painter, colours[i % 4], false);
    }
    state.SetItemsProcessed(state.iterations() * kSwatches);
}

// Turns the colour's markers for kStyle into Qt stops with position and alpha kept, so that
// QPainter draws the same ramp.
QGradientStops Stops(const CM_Color& colour)
{
    QGradientStops stops;
    for (auto it = colour.Begin(kStyle); it != colour.End(kStyle); ++it) {
        const CM_GradientData& marker = *it;
        const CM_Rgba& c = marker.m_color;
        stops.append(QGradientStop(marker.m_position, QColor(c.Red(), c.Green(), c.Blue(), c.Alpha())));
    }
    return stops;
}

void BM_Swatches_QPainter(benchmark::State& state)
{
    Colours& c = TheColours();
    QImage checker(8, 8, QImage::Format_RGB32);
    // Makes squares of 4 pixels: (0, 0) gives 0 and is white, (4, 0) gives 1 and is grey, (4, 4)
    // gives 2 and is white again. The 8 by 8 tile repeats without a seam.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker.setPixel(x, y, (x / 4 + y / 4) % 2 ? qRgb(210, 210, 210) : qRgb(255, 255, 255));
    const QBrush board(checker);
    const QGradientStops linearStops = Stops(*c.linear);
    const QGradientStops radialStops = Stops(*c.radial);
    // The thumbnail, the stops and the solid colour are fetched before the loop, so the timed part
    // is QPainter's drawing alone.
    const QPixmap thumbnail = *c.texture->GetDisplayBmp16x16(kStyle).GetQPixmap();
    const CM_Rgba solid = c.solid->GetColor(kStyle);
    const QColor solidColour(solid.Red(), solid.Green(), solid.Blue(), solid.Alpha());
    QImage target(1600, 1200, QImage::Format_RGB32);
    const QSize size = SizeOf(state);
    for (auto _ : state) {
        QPainter painter(&target);
        for (int i = 0; i < kSwatches; ++i) {
            const QRect r = Cell(i, size);
            if (i % 4 == 3) {
                painter.drawPixmap(r, thumbnail, thumbnail.rect());
                // The texture is drawn without a checkerboard beneath it; only the other three
                // kinds go on to the board.
                continue;
            }
            // A brush pattern is anchored at the painter's origin, not at the rectangle. At 200x20
            // the second row starts at y = 20, which is 4 pixels into a tile, so without this line
            // its pattern would be shifted by half a tile.
            painter.setBrushOrigin(r.topLeft());
            painter.fillRect(r, board);
            if (i % 4 == 0) {
                painter.fillRect(r, solidColour);
            } else if (i % 4 == 1) {
                QLinearGradient ramp(r.topLeft(), r.topRight());
                ramp.setStops(linearStops);
                painter.fillRect(r, ramp);
            } else {
                // Half the diagonal as the radius lets the ramp end at the corners: for 16x16 it
                // is about 11.3.
                QRadialGradient round(r.center(), std::hypot(r.width() / 2.0, r.height() / 2.0));
                round.setStops(radialStops);
                painter.fillRect(r, round);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kSwatches);
}

// The shipped spectrum picture, and 10,000 colours to find in it.
const QImage& Spectrum()
{
    // Loaded and converted once. The 32-bit format is what lets the plain loop read a scan line as
    // an array of QRgb.
    static const QImage image =
        QImage(QStringLiteral(CVN_SOURCE_ROOT "/Resources/Styles/Default_mac/colorPalette/spectrum.png"))
            .convertToFormat(QImage::Format_ARGB32);
    return image;
}

std::vector<QRgb> Wanted()
{
    std::vector<QRgb> colours;
    unsigned seed = 12345;
    for (int i = 0; i < 10000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so this generator is well defined and gives both
        // benchmarks the same 10,000 colours. The three upper bytes become red, green and blue;
        // the lowest is left out.
        seed = seed * 1103515245u + 12345u;
        colours.push_back(qRgb(int(seed >> 24), int((seed >> 16) & 255), int((seed >> 8) & 255)));
    }
    return colours;
}

void BM_ClosestColor_Strip(benchmark::State& state)
{
    CUI_ColorSampling strip(nullptr, "strip");
    strip.SetColorSamplingImage(Spectrum());
    const std::vector<QRgb> wanted = Wanted();
    long long sum = 0;
    for (auto _ : state)
        for (QRgb colour : wanted) {
            QPoint position;
            strip.GetClosestColor(colour, position);
            sum += position.x() + position.y();
        }
    // The sum grows over all passes, so dividing by their number gives the value for one pass.
    // Compare it with the plain loop's counter: equal sums suggest that both found the same
    // positions, though ties may be settled differently.
    state.counters["position_sum"] = double(sum / state.iterations());
}

// Row by row over the scan lines, the first minimum in row order.
void BM_ClosestColor_PlainLoop(benchmark::State& state)
{
    const QImage& image = Spectrum();
    const std::vector<QRgb> wanted = Wanted();
    long long sum = 0;
    for (auto _ : state)
        for (QRgb colour : wanted) {
            // Larger than any possible distance, which is at most 3 * 255 * 255 = 195075, so the
            // first pixel always becomes the first candidate.
            int best = 1 << 30;
            int bx = 0;
            int by = 0;
            for (int y = 0; y < image.height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const int r = qRed(line[x]) - qRed(colour);
                    const int g = qGreen(line[x]) - qGreen(colour);
                    const int b = qBlue(line[x]) - qBlue(colour);
                    const int d = r * r + g * g + b * b;
                    // The strict comparison keeps the earliest of several equally near pixels. The
                    // search does not stop at an exact match, so every colour costs a full scan.
                    if (d < best) {
                        best = d;
                        bx = x;
                        by = y;
                    }
                }
            }
            sum += bx + by;
        }
    state.counters["position_sum"] = double(sum / state.iterations());
}

// Each Args pair becomes part of the benchmark's name, such as /16/16, and the pairs in main have
// to spell these suffixes out.
void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({16, 16})->Args({64, 32})->Args({200, 20})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Swatches_Ours)->Apply(Sizes);
BENCHMARK(BM_Swatches_QPainter)->Apply(Sizes);
BENCHMARK(BM_ClosestColor_Strip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosestColor_PlainLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_Swatches_Ours/16/16", "BM_Swatches_QPainter/16/16"},
                                   {"BM_Swatches_Ours/64/32", "BM_Swatches_QPainter/64/32"},
                                   {"BM_Swatches_Ours/200/20", "BM_Swatches_QPainter/200/20"},
                                   {"BM_ClosestColor_Strip", "BM_ClosestColor_PlainLoop"},
                               });
}
