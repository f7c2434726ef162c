// The software rasteriser beside Cairo (image surface, ARGB32, antialias
// GOOD) and QPainter (ARGB32 premultiplied, antialiasing) on the same paths
// at 1280 x 720: filled polygons, round-joined polylines (our strokes are
// grouped by colour, so the peers paint them in that order), five-stop linear
// and radial gradients, a 2048 x 2048 bitmap at 30 degrees and 0.4 (reduced
// and box filtered), and the polygons at 50 % alpha with exact and
// screen-door transparency; the radial blur beside pixman's separable
// Gaussian convolution. Each of ours carries mad_vs_cairo, the mean absolute
// difference of its channel bytes from Cairo's picture, and picture, a
// digest of its bytes. Each scene's rounds benchmark draws ours and the
// peer's in turn, many rounds an iteration: a frame takes well under a
// millisecond, too short for two runs at different times to compare on a
// shared machine; its ratio is the median of the per-round ratios.

#include "bench/BenchRatios.h"
#include "bench/BenchRounds.h"

#include "Service/Canvas/Software/SR_BitMapShader.h"
#include "Service/Canvas/Software/SR_Filters.h"
#include "Service/Canvas/Software/SR_Layers.h"
#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/Canvas/Software/SR_TextureManager.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int kW = 1280, kH = 720;

struct Shape
{
    std::vector<SR_Point> points;
    std::uint32_t rgb; // 0xRRGGBB
    float halfWidth = 0;
};

// Star-shaped polygons of 8 to 32 vertices, clockwise on the canvas.
std::vector<Shape> Polygons()
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> x(0, kW), y(0, kH), radius(10, 80), jitter(0.4f, 1.0f);
    std::uniform_int_distribution<int> corners(8, 32);
    std::vector<Shape> shapes(1000);
    for (Shape& s : shapes) {
        const float cx = x(rng), cy = y(rng), r = radius(rng);
        const int n = corners(rng);
        for (int k = 0; k < n; ++k) {
            const float a = 6.2831853f * float(k) / float(n), d = r * jitter(rng);
            s.points.emplace_back(cx + d * std::cos(a), cy + d * std::sin(a));
        }
        s.rgb = rng() & 0xffffff;
    }
    return shapes;
}

std::vector<Shape> Polylines()
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> x(0, kW), y(0, kH), step(-40, 40), width(0.5f, 4.0f);
    std::uniform_int_distribution<int> count(3, 6), colour(0, 7);
    const std::uint32_t palette[8] = {0x202020, 0xc03030, 0x30a030, 0x3030c0, 0xc0c030, 0x30c0c0, 0xc030c0, 0x808080};
    std::vector<Shape> lines(5000);
    for (Shape& s : lines) {
        SR_Point p(x(rng), y(rng));
        const int n = count(rng);
        for (int k = 0; k < n; ++k) {
            s.points.push_back(p);
            p = SR_Point(p.x + step(rng), p.y + step(rng));
        }
        s.rgb = palette[colour(rng)];
        s.halfWidth = width(rng);
    }
    return lines;
}

SR_Colour Premultiplied(std::uint32_t rgb, float alpha)
{
    return SR_Colour(float(rgb & 0xff) * alpha, float((rgb >> 8) & 0xff) * alpha, float(rgb >> 16) * alpha, alpha);
}

// ---- ours

struct Ours
{
    SR_BitMapCanvasQImage canvas;
    Ours()
    {
        canvas.Create(kW, kH, 32);
        canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    }
    void Render(SR_LayerContainer& root, bool exact)
    {
        // Cleared to the background as a frame is, by the canvas itself.
        canvas.BeginDraw(false, true, false);
        const SR_Options options(true, false);
        root.Prepare(&canvas, options);
        SR_TSP_MemoryPool* pool = exact ? SR_Sampling::CreatePool(kW) : nullptr;
        SR_Sampling s(kW, 0, exact, true, pool);
        for (int y = 0; y < kH; ++y) {
            root.ShadeRow(s, y, y + 1 < kH);
            y = canvas.ComposeRepeats(options, y, std::min(kH - 1, s.MovedThrough()), s, false);
        }
        SR_Sampling::DeletePool(pool);
        canvas.EndDraw(true);
    }
};

// Front to back: the last shape painted by the peers is added first.
std::unique_ptr<SR_LayerContainer> PolygonStack(const std::vector<Shape>& shapes, float alpha)
{
    auto root = std::make_unique<SR_LayerContainer>();
    auto* layer = new SR_DrawingLayer;
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        auto* p = new SR_Polygon(false, new SR_ConstantShader(Premultiplied(it->rgb, alpha)), nullptr);
        for (const SR_Point& q : it->points)
            p->Add(q.x, q.y);
        p->CloseOutline();
        layer->AddObject(p);
    }
    root->Add(layer);
    return root;
}

// One container per colour: strokes of a colour cover once, as the
// renderer draws them, and the colours lie one above the other, the smallest
// key in front. The peers paint in that order (PaintOrder), so the pictures
// compare.
std::unique_ptr<SR_LayerContainer> PolylineStack(const std::vector<Shape>& lines)
{
    auto root = std::make_unique<SR_LayerContainer>();
    auto* layer = new SR_DrawingLayer;
    for (const Shape& s : lines) {
        auto* line = new SR_PolyLine(s.halfWidth, nullptr, true);
        for (const SR_Point& p : s.points)
            line->Add(p);
        layer->PolyLines(s.rgb, Premultiplied(s.rgb, 1)).Add(line);
    }
    root->Add(layer);
    return root;
}

// The strokes grouped by colour, the colour painted last (in front) being
// the smallest, each group in its drawing order.
std::vector<const Shape*> PaintOrder(const std::vector<Shape>& lines)
{
    std::vector<const Shape*> order;
    for (const Shape& s : lines)
        order.push_back(&s);
    std::stable_sort(order.begin(), order.end(), [](const Shape* a, const Shape* b) { return a->rgb > b->rgb; });
    return order;
}

const std::vector<std::pair<float, std::uint32_t>> kStops = {
    {0.0f, 0xff0000}, {0.25f, 0xffff00}, {0.5f, 0x00ff00}, {0.75f, 0x00ffff}, {1.0f, 0x0000ff}};

SR_Polygon* FullCanvas(SR_Shader* shader)
{
    auto* p = new SR_Polygon(false, shader, nullptr);
    p->Add(0, 0);
    p->Add(kW, 0);
    p->Add(kW, kH);
    p->Add(0, kH);
    p->CloseOutline();
    return p;
}

std::unique_ptr<SR_LayerContainer> GradientStack(bool radial)
{
    std::vector<SR_GradientShader::ColourPos> stops;
    for (const auto& [at, rgb] : kStops)
        stops.push_back({SR_ColourNonPreMul(float(rgb & 0xff), float((rgb >> 8) & 0xff), float(rgb >> 16), 1), at});
    // Linear: u runs 0 to 1 across the width; radial: distance from the
    // centre, 1 at half the width.
    const GR_Matrix2x3 toTexture = radial ? GR_Matrix2x3(2.0 / kW, 0, 0, 2.0 / kW, -1, -double(kH) / kW)
                                          : GR_Matrix2x3(1.0 / kW, 0, 0, 1.0 / kW, 0, 0);
    auto root = std::make_unique<SR_LayerContainer>();
    auto* layer = new SR_DrawingLayer;
    layer->AddObject(FullCanvas(new SR_GradientShaderMultiple(toTexture, SR_Matrix(), stops, radial, false)));
    root->Add(layer);
    return root;
}

constexpr int kBitmapSide = 2048;
constexpr double kAngle = 30.0 * M_PI / 180.0, kScale = 0.4;

const BM_PixelMap<BM_PixelBgra32>& Checker()
{
    static BM_PixelMap<BM_PixelBgra32> map = [] {
        BM_PixelMap<BM_PixelBgra32> m(kBitmapSide, kBitmapSide, BM_OwnerPersData{true, true});
        for (unsigned y = 0; y < kBitmapSide; ++y)
            for (unsigned x = 0; x < kBitmapSide; ++x) {
                const std::uint8_t v = ((x / 16 + y / 16) % 2) ? 230 : 30;
                *m.GetPixelAt(x, y) = BM_PixelBgra32{std::uint8_t(x / 8), v, std::uint8_t(y / 8), 255};
            }
        return m;
    }();
    return map;
}

// Canvas = translate(640, 100) rotate(30) scale(0.4) of bitmap pixels.
QTransform BitmapToCanvas()
{
    QTransform t;
    t.translate(640, 100);
    t.rotateRadians(kAngle);
    t.scale(kScale, kScale);
    return t;
}

std::unique_ptr<SR_LayerContainer> BitmapStack(SR_TextureManager& cache, bool box)
{
    // Model space is the canvas; texture space is the bitmap with v up.
    const QTransform inverse = BitmapToCanvas().inverted();
    const GR_Matrix2x3 toTexture(inverse.m11() / kBitmapSide, -inverse.m12() / kBitmapSide,
                                 inverse.m21() / kBitmapSide, -inverse.m22() / kBitmapSide,
                                 inverse.m31() / kBitmapSide, 1 - inverse.m32() / kBitmapSide);
    auto* shader = new SR_BitMapShader(toTexture, SR_Matrix(), SR_TextureKey(1, std::int64_t(box)), &Checker(), false,
                                       !box, &cache, false, box);
    auto* quad = new SR_Polygon(false, shader, nullptr);
    const QTransform t = BitmapToCanvas();
    for (const QPointF corner : {QPointF(0, 0), QPointF(kBitmapSide, 0), QPointF(kBitmapSide, kBitmapSide),
                                 QPointF(0, kBitmapSide)}) {
        const QPointF p = t.map(corner);
        quad->Add(float(p.x()), float(p.y()));
    }
    quad->CloseOutline();
    auto root = std::make_unique<SR_LayerContainer>();
    auto* layer = new SR_DrawingLayer;
    layer->AddObject(quad);
    root->Add(layer);
    return root;
}

// ---- Cairo

struct Cairo
{
    std::vector<unsigned char> pixels = std::vector<unsigned char>(std::size_t(kW) * kH * 4);
    cairo_surface_t* surface;
    cairo_t* cr;
    Cairo()
    {
        surface = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, kW, kH, kW * 4);
        cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    }
    ~Cairo()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void Clear()
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    void Path(const std::vector<SR_Point>& points, bool close)
    {
        cairo_new_path(cr);
        for (const SR_Point& p : points)
            cairo_line_to(cr, p.x, p.y);
        if (close)
            cairo_close_path(cr);
    }
    void Colour(std::uint32_t rgb, double alpha)
    {
        cairo_set_source_rgba(cr, (rgb >> 16) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha);
    }
    void Polygons(const std::vector<Shape>& shapes, double alpha)
    {
        Clear();
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        for (const Shape& s : shapes) {
            Path(s.points, true);
            Colour(s.rgb, alpha);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
    }
    void Polylines(const std::vector<Shape>& lines)
    {
        Clear();
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (const Shape* s : PaintOrder(lines)) {
            Path(s->points, false);
            Colour(s->rgb, 1);
            cairo_set_line_width(cr, 2 * s->halfWidth);
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
    }
    void Gradient(bool radial)
    {
        // Over a cleared canvas, as ours paints over its background.
        Clear();
        cairo_pattern_t* pattern = radial ? cairo_pattern_create_radial(kW / 2.0, kH / 2.0, 0, kW / 2.0, kH / 2.0, kW / 2.0)
                                          : cairo_pattern_create_linear(0, 0, kW, 0);
        for (const auto& [at, rgb] : kStops)
            cairo_pattern_add_color_stop_rgb(pattern, at, (rgb >> 16) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                                             (rgb & 0xff) / 255.0);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
        cairo_surface_flush(surface);
    }
    void Bitmap()
    {
        Clear();
        static cairo_surface_t* image = cairo_image_surface_create_for_data(
            const_cast<unsigned char*>(Checker().GetRow(0)), CAIRO_FORMAT_ARGB32, kBitmapSide, kBitmapSide,
            int(Checker().GetRowBytes()));
        const QTransform t = BitmapToCanvas();
        cairo_save(cr);
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.m11(), t.m12(), t.m21(), t.m22(), t.m31(), t.m32());
        cairo_transform(cr, &m);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_flush(surface);
    }
};

// ---- QPainter

struct Painter
{
    QImage image = QImage(kW, kH, QImage::Format_ARGB32_Premultiplied);
    static QPainterPath Path(const std::vector<SR_Point>& points, bool close)
    {
        QPainterPath path;
        path.moveTo(points[0].x, points[0].y);
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i].x, points[i].y);
        if (close)
            path.closeSubpath();
        path.setFillRule(Qt::OddEvenFill);
        return path;
    }
    static QColor Colour(std::uint32_t rgb, double alpha)
    {
        return QColor(int(rgb >> 16), int((rgb >> 8) & 0xff), int(rgb & 0xff), int(alpha * 255));
    }
    void Polygons(const std::vector<Shape>& shapes, double alpha)
    {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (const Shape& s : shapes)
            p.fillPath(Path(s.points, true), Colour(s.rgb, alpha));
    }
    void Polylines(const std::vector<Shape>& lines)
    {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (const Shape* s : PaintOrder(lines)) {
            p.setPen(QPen(Colour(s->rgb, 1), 2 * s->halfWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(Path(s->points, false));
        }
    }
    void Gradient(bool radial)
    {
        image.fill(Qt::white);
        QPainter p(&image);
        QGradient g = radial ? QGradient(QRadialGradient(kW / 2.0, kH / 2.0, kW / 2.0))
                             : QGradient(QLinearGradient(0, 0, kW, 0));
        for (const auto& [at, rgb] : kStops)
            g.setColorAt(at, Colour(rgb, 1));
        p.fillRect(image.rect(), g);
    }
    void Bitmap()
    {
        static const QImage source(Checker().GetRow(0), kBitmapSide, kBitmapSide, int(Checker().GetRowBytes()),
                                   QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(BitmapToCanvas());
        p.drawImage(0, 0, source);
    }
};

double MeanDifference(const QImage& ours, const Cairo& cairo)
{
    double sum = 0;
    for (int y = 0; y < kH; ++y) {
        const unsigned char* a = ours.constScanLine(y);
        const unsigned char* b = cairo.pixels.data() + std::size_t(y) * kW * 4;
        for (int i = 0; i < kW * 4; ++i)
            sum += std::abs(int(a[i]) - int(b[i]));
    }
    return sum / (double(kW) * kH * 4);
}

// A 16-bit digest of our picture (printed exactly as a counter), so that a
// change of speed can be checked to leave the picture as it was.
double PictureDigest(const QImage& image)
{
    std::uint32_t h = 2166136261u;
    for (int y = 0; y < image.height(); ++y) {
        const unsigned char* p = image.constScanLine(y);
        for (int i = 0; i < image.width() * 4; ++i)
            h = (h ^ p[i]) * 16777619u;
    }
    return double((h ^ (h >> 16)) & 0xffffu);
}

std::vector<std::pair<std::string, std::string>> g_pairs;

// ours against cairo and qpainter for one scene.
void Scene(const std::string& name, std::function<std::unique_ptr<SR_LayerContainer>()> build, bool exact,
           std::function<void(Cairo&)> cairoDraw, std::function<void(Painter&)> painterDraw)
{
    const std::string ours = name + "/ours", cairo = name + "/cairo", qpainter = name + "/qpainter";
    benchmark::RegisterBenchmark(ours.c_str(), [=](benchmark::State& state) {
        Ours o;
        // Textures are reduced once and kept by the cache, as between frames.
        o.Render(*build(), exact);
        for (auto _ : state) {
            auto root = build();
            o.Render(*root, exact);
            benchmark::ClobberMemory();
        }
        Cairo reference;
        cairoDraw(reference);
        state.counters["mad_vs_cairo"] = MeanDifference(*o.canvas.GetImage(), reference);
        state.counters["picture"] = PictureDigest(*o.canvas.GetImage());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(cairo.c_str(), [=](benchmark::State& state) {
        Cairo c;
        for (auto _ : state) {
            cairoDraw(c);
            benchmark::ClobberMemory();
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(qpainter.c_str(), [=](benchmark::State& state) {
        Painter p;
        for (auto _ : state) {
            painterDraw(p);
            benchmark::ClobberMemory();
        }
    })->Unit(benchmark::kMillisecond);
    g_pairs.emplace_back(ours, cairo);
    g_pairs.emplace_back(ours, qpainter);
    benchmark::RegisterBenchmark((name + "/rounds_vs_cairo").c_str(), [=](benchmark::State& state) {
        Ours o;
        Cairo c;
        // The first frame touches its pages; the second tells a frame's time.
        o.Render(*build(), exact);
        const double started = bench_rounds::Seconds(CLOCK_MONOTONIC);
        o.Render(*build(), exact);
        const double frameMs = (bench_rounds::Seconds(CLOCK_MONOTONIC) - started) * 1e3;
        cairoDraw(c);
        // A side's turn is a few frames in a row, as in playback, so that
        // each finds its picture where its last frame left it rather than
        // pushed out of the caches by the other's; a long frame is a turn of
        // its own, over fewer rounds.
        const int kFrames = std::clamp(int(4.0 / std::max(frameMs, 0.01)), 1, 8);
        const int rounds = frameMs < 5.0 ? 30 : 9;
        const std::vector<std::function<void()>> sides = {
            [&] {
                for (int k = 0; k < kFrames; ++k) {
                    auto root = build();
                    o.Render(*root, exact);
                    benchmark::ClobberMemory();
                }
            },
            [&] {
                for (int k = 0; k < kFrames; ++k) {
                    cairoDraw(c);
                    benchmark::ClobberMemory();
                }
            }};
        std::vector<bench_rounds::Times> all;
        for (auto _ : state)
            bench_rounds::Append(all, bench_rounds::Interleave(sides, rounds));
        bench_rounds::ReportPair(state, all, "cairo", kFrames);
        state.counters["mad_vs_cairo"] = MeanDifference(*o.canvas.GetImage(), c);
        state.counters["picture"] = PictureDigest(*o.canvas.GetImage());
    })->Unit(benchmark::kMillisecond);
}

// The partial segments of every row of the 1000 polygons drawn onto a
// counter line, two short ones' first columns summed at once or each
// segment's alone.
void Segments(benchmark::State& state, const std::vector<Shape>& shapes, bool oneByOne)
{
    const SR_Options options(true, false);
    std::vector<std::unique_ptr<SR_Polygon>> polygons;
    struct Row
    {
        int y;
        std::span<const SR_PartialSegment> segments;
    };
    std::vector<Row> rows;
    for (const Shape& shape : shapes) {
        auto p = std::make_unique<SR_Polygon>(false, new SR_ConstantShader(Premultiplied(shape.rgb, 1)), nullptr);
        for (const SR_Point& q : shape.points)
            p->Add(q.x, q.y);
        p->CloseOutline();
        if (!p->Prepare(kH, kW, options))
            continue;
        const SR_ScanLineContainer* made = p->Rows();
        for (int k = 0; k < made->count; ++k)
            if (!made->rows[std::size_t(k)].PartialSegments().empty())
                rows.push_back({made->first + k, made->rows[std::size_t(k)].PartialSegments()});
        polygons.push_back(std::move(p));
    }
    SR_WideMaskLine wide(kW, 0);
    for (auto _ : state)
        for (const Row& row : rows) {
            wide.Reset(row.y, std::clamp(int(row.segments.front().x0), 0, kW - 1));
            if (oneByOne)
                SR_PartialSegment::DrawAll(row.segments, wide, nullptr);
            else
                SR_PartialSegment::DrawAllVisible(row.segments, wide);
            benchmark::DoNotOptimize(wide.lowest());
        }
    state.counters["segments"] = double(std::accumulate(
        rows.begin(), rows.end(), std::size_t(0), [](std::size_t n, const Row& r) { return n + r.segments.size(); }));
}

// A 1280 x 720 picture of soft blobs to blur.
QImage BlurSource()
{
    QImage image(kW, kH, QImage::Format_ARGB32);
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    std::mt19937 rng(5);
    for (int i = 0; i < 200; ++i)
        p.fillRect(QRectF(rng() % kW, rng() % kH, 20 + rng() % 80, 20 + rng() % 80), QColor::fromRgb(rng() | 0xff000000u));
    return image;
}

// pixman's separable convolution with its Gaussian kernel, the scale
// argument given sqrt(4 r (r + 1) / 3). With an impulse sample kernel
// pixman keeps a 5 x 5 kernel whatever that scale, so the peer blurs less
// than ours (mad_vs_pixman) and its time does not grow with r.
struct PixmanBlur
{
    explicit PixmanBlur(const QImage& source, double radius)
        : from(pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH,
                                        reinterpret_cast<uint32_t*>(const_cast<uchar*>(source.bits())),
                                        source.bytesPerLine()))
        , sigma(std::sqrt(4.0 * radius * (radius + 1) / 3.0))
    {}
    ~PixmanBlur() { pixman_image_unref(from); }
    void Run(QImage& into) const
    {
        pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, reinterpret_cast<uint32_t*>(into.bits()),
                                                      into.bytesPerLine());
        int count = 0;
        pixman_fixed_t* filter = pixman_filter_create_separable_convolution(
            &count, pixman_double_to_fixed(sigma), pixman_double_to_fixed(sigma), PIXMAN_KERNEL_GAUSSIAN,
            PIXMAN_KERNEL_GAUSSIAN, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, 1, 1);
        pixman_image_set_filter(from, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, filter, count);
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, kW, kH);
        free(filter);
        pixman_image_unref(to);
    }
    pixman_image_t* from;
    double sigma;
};

// Ours blurs in place, so its side copies the source first.
void BlurOursInto(const QImage& source, QImage& work, double radius)
{
    std::memcpy(work.bits(), source.constBits(), std::size_t(source.sizeInBytes()));
    BM_PixelMap<BM_PixelBgra32> map(work.bits(), kW, kH, unsigned(work.bytesPerLine()), false);
    SR_Filters::radialBlur(&map, radius, SR_Filters::eStandard, 1.0, false);
}

void BlurOurs(benchmark::State& state, double radius)
{
    const QImage source = BlurSource();
    QImage work = source.copy();
    for (auto _ : state) {
        state.PauseTiming();
        work = source.copy();
        BM_PixelMap<BM_PixelBgra32> map(work.bits(), kW, kH, unsigned(work.bytesPerLine()), false);
        state.ResumeTiming();
        SR_Filters::radialBlur(&map, radius, SR_Filters::eStandard, 1.0, false);
        benchmark::ClobberMemory();
    }
    state.counters["picture"] = PictureDigest(work);
}

void BlurPixman(benchmark::State& state, double radius)
{
    const QImage source = BlurSource();
    QImage work(kW, kH, QImage::Format_ARGB32);
    const PixmanBlur pixman(source, radius);
    for (auto _ : state) {
        pixman.Run(work);
        benchmark::ClobberMemory();
    }
}

// Both in turn, 9 rounds an iteration; mad_vs_pixman is the mean absolute
// difference of the channel bytes of the two blurs.
void BlurRounds(benchmark::State& state, double radius)
{
    const QImage source = BlurSource();
    QImage ours = source.copy(), theirs(kW, kH, QImage::Format_ARGB32);
    const PixmanBlur pixman(source, radius);
    const std::vector<std::function<void()>> sides = {[&] { BlurOursInto(source, ours, radius); },
                                                       [&] { pixman.Run(theirs); }};
    std::vector<bench_rounds::Times> all;
    for (auto _ : state)
        bench_rounds::Append(all, bench_rounds::Interleave(sides, 9));
    bench_rounds::ReportPair(state, all, "pixman");
    double sum = 0;
    for (int y = 0; y < kH; ++y)
        for (int i = 0; i < kW * 4; ++i)
            sum += std::abs(int(ours.constScanLine(y)[i]) - int(theirs.constScanLine(y)[i]));
    state.counters["mad_vs_pixman"] = sum / (double(kW) * kH * 4);
    state.counters["picture"] = PictureDigest(ours);
}

void RegisterAll()
{
    static const std::vector<Shape> polygons = Polygons();
    static const std::vector<Shape> polylines = Polylines();
    static SR_TextureManager cache;
    cache.AdjustMemory(std::int64_t(256) << 20);

    Scene(
        "polygons_1000", [] { return PolygonStack(polygons, 1); }, true,
        [](Cairo& c) { c.Polygons(polygons, 1); }, [](Painter& p) { p.Polygons(polygons, 1); });
    Scene(
        "polylines_5000_round", [] { return PolylineStack(polylines); }, true,
        [](Cairo& c) { c.Polylines(polylines); }, [](Painter& p) { p.Polylines(polylines); });
    for (const bool radial : {false, true})
        Scene(
            radial ? "gradient_radial_5_stops" : "gradient_linear_5_stops", [radial] { return GradientStack(radial); },
            true, [radial](Cairo& c) { c.Gradient(radial); }, [radial](Painter& p) { p.Gradient(radial); });
    for (const bool box : {false, true})
        Scene(
            box ? "bitmap_2048_rotated_box" : "bitmap_2048_rotated_filtered",
            [box] { return BitmapStack(cache, box); }, true, [](Cairo& c) { c.Bitmap(); },
            [](Painter& p) { p.Bitmap(); });
    for (const bool exact : {true, false})
        Scene(
            exact ? "polygons_1000_half_alpha_exact" : "polygons_1000_half_alpha_screen_door",
            [] { return PolygonStack(polygons, 0.5f); }, exact, [](Cairo& c) { c.Polygons(polygons, 0.5); },
            [](Painter& p) { p.Polygons(polygons, 0.5); });
    benchmark::RegisterBenchmark("segments_1000/pairs", [](benchmark::State& s) { Segments(s, polygons, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("segments_1000/one_by_one", [](benchmark::State& s) { Segments(s, polygons, true); })
        ->Unit(benchmark::kMillisecond);
    g_pairs.emplace_back("segments_1000/pairs", "segments_1000/one_by_one");
    for (const double radius : {8.0, 32.0}) {
        const std::string r = std::to_string(int(radius));
        const std::string ours = "radial_blur_r" + r + "/ours", peer = "radial_blur_r" + r + "/pixman";
        benchmark::RegisterBenchmark(ours.c_str(), [=](benchmark::State& s) { BlurOurs(s, radius); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(peer.c_str(), [=](benchmark::State& s) { BlurPixman(s, radius); })
            ->Unit(benchmark::kMillisecond);
        g_pairs.emplace_back(ours, peer);
        benchmark::RegisterBenchmark(("radial_blur_r" + r + "/rounds_vs_pixman").c_str(),
                                     [=](benchmark::State& s) { BlurRounds(s, radius); })
            ->Unit(benchmark::kMillisecond);
    }
}
} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    return BenchMainWithRatios(argc, argv, g_pairs);
}
