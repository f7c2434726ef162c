// The tablet app's stroke tessellation beside QPainterPathStroker on the same
// polylines at the same widths (100,000 segments of mixed nibs), and the
// off-screen renderer beside QPainter filling the same strips as polygons.

#include "BenchRatios.h"

#include "GUI/TabletProjects/Archive/HWPI2_Renderer.h"
#include "GUI/TabletProjects/Archive/HWPI_M_StrokeRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Frames takes ten strokes for each of its 100 images, so 1,000 strokes are used exactly once
// there; with fewer strokes its modulo would start repeating them.
constexpr int kStrokes = 1000;
constexpr int kSegments = 100; // per stroke: 100,000 in all

// One random polyline. It holds kSegments + 1 points, because segment i reads points[i] and
// points[i + 1].
struct Stroke
{
    std::vector<M_Point> points;
    float width;
    int nib; // 0 circular, 1 elliptical, 2 tapered circular
};

// The generator is seeded with a constant, so each call returns the same strokes and both sides of
// a comparison work on identical input. Each stroke is a random walk: a start within 300 of the
// origin on either axis, then steps of at most 6 per axis.
std::vector<Stroke> Strokes()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-300, 300), step(-6, 6), width(1, 8);
    std::vector<Stroke> strokes;
    for (int s = 0; s < kStrokes; ++s) {
        Stroke st{{}, width(rng), s % 3};
        // Braces evaluate their initialisers left to right, so x is drawn before y and the
        // sequence stays repeatable; function arguments would not promise that order.
        M_Point p{pos(rng), pos(rng)};
        for (int i = 0; i <= kSegments; ++i) {
            st.points.push_back(p);
            p = M_Point{p.x + step(rng), p.y + step(rng)};
        }
        strokes.push_back(std::move(st));
    }
    return strokes;
}

// Vertex count used to size the buffers before Tessellate writes into them. Nib 2 is counted
// segment by segment with the circular formula, although Tessellate produces it through the start
// and end calls, so those two together must not emit more than this sum.
uint32_t Count(Stroke const& s)
{
    uint32_t n = 0;
    for (int i = 0; i < kSegments; ++i)
        n += s.nib == 1 ? HWPI_M_StrokeRenderer::computeEllipticalNumPointsForSegment(s.points[i], s.points[i + 1])
                        : HWPI_M_StrokeRenderer::computeNumPointsForSegment(s.points[i], s.points[i + 1]);
    return n;
}

// Appends segment after segment as one strip and returns the number of vertices written. A vertex
// takes two floats and four colour bytes, hence the offsets 2 * n and 4 * n: after 30 vertices the
// next goes to xy + 60 and rgba + 120. Nothing here checks the room left, so callers size both
// buffers from Count.
uint32_t Tessellate(Stroke const& s, float* xy, uint8_t* rgba)
{
    constexpr M_RGBA black{0, 0, 0, 255};
    uint32_t n = 0;
    switch (s.nib) {
    case 0:
        for (int i = 0; i < kSegments; ++i)
            n += HWPI_M_StrokeRenderer::computePointsForSegment(xy + 2 * n, rgba + 4 * n, s.points[i], s.points[i + 1],
                                                                s.width, black);
        break;
    case 1:
        for (int i = 0; i < kSegments; ++i)
            n += HWPI_M_StrokeRenderer::computeEllipticalPointsForSegment(xy + 2 * n, rgba + 4 * n, s.points[i],
                                                                          s.points[i + 1], s.width, black, 0.4f, 0.5f);
        break;
    default:
        n += HWPI_M_StrokeRenderer::computeStartPointsForSegment(xy, rgba, s.points.data(), kSegments / 2, 1, s.width,
                                                                 black);
        // The second half starts at point 50 and is written behind the vertices that the first
        // call returned.
        n += HWPI_M_StrokeRenderer::computeEndPointsForSegment(xy + 2 * n, rgba + 4 * n,
                                                               s.points.data() + kSegments / 2, kSegments / 2, 1,
                                                               s.width, black);
    }
    return n;
}

void BM_Tessellation(benchmark::State& state)
{
    const std::vector<Stroke> strokes = Strokes();
    uint32_t most = 0;
    // The buffers fit the largest stroke and are reused, each stroke overwriting the one before,
    // so the timed loop allocates nothing itself.
    for (Stroke const& s : strokes)
        most = std::max(most, Count(s));
    std::vector<float> xy(2 * most);
    std::vector<uint8_t> rgba(4 * most);
    for (auto _ : state) {
        uint64_t vertices = 0;
        for (Stroke const& s : strokes)
            vertices += Tessellate(s, xy.data(), rgba.data());
        benchmark::DoNotOptimize(vertices);
    }
}

// The paths are built before timing starts, so only the stroking is measured. Each stroke gets
// round caps and joins whatever its nib, so the elliptical and tapered ones are outlined here at
// constant width.
void BM_PathStroker(benchmark::State& state)
{
    const std::vector<Stroke> strokes = Strokes();
    std::vector<QPainterPath> paths;
    for (Stroke const& s : strokes) {
        QPainterPath path(QPointF(s.points[0].x, s.points[0].y));
        for (std::size_t i = 1; i < s.points.size(); ++i)
            path.lineTo(s.points[i].x, s.points[i].y);
        paths.push_back(path);
    }
    for (auto _ : state) {
        int elements = 0;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            QPainterPathStroker stroker;
            stroker.setWidth(2 * double(strokes[i].width)); // our widths are half widths
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            elements += stroker.createStroke(paths[i]).elementCount();
        }
        benchmark::DoNotOptimize(elements);
    }
}

// 100 positions of 100 strokes each at 640 x 480.
constexpr int kPositions = 100;

struct Frame : HWPI_Obj
{
    std::vector<float> xy;
    std::vector<uint8_t> rgba;
    uint32_t n = 0;
    // The same strip is submitted twice, once after the stroke mask is started and once after the
    // paint mask is started with the stroke mask in use. A frame of n vertices therefore costs 2n
    // here, while the QPainter side fills each triangle once.
    void oglDrawInContext(HWPI_ObjContext* c) override
    {
        c->stencilStartStrokeMask();
        c->drawTriangleStrip(n, xy.data(), rgba.data());
        c->stencilStartPaintMask();
        c->stencilUseStrokeMask();
        c->drawTriangleStrip(n, xy.data(), rgba.data());
        c->stencilUsePaintMask();
        c->stencilEndMask();
    }
};

// Joins ten strokes into one strip per frame, so the triangles bridging the end of one stroke and
// the start of the next belong to it too.
std::vector<Frame> Frames()
{
    const std::vector<Stroke> strokes = Strokes();
    std::vector<Frame> frames(kPositions);
    for (int f = 0; f < kPositions; ++f) {
        Frame& frame = frames[std::size_t(f)];
        for (int s = 0; s < 10; ++s) {
            Stroke const& st = strokes[std::size_t((f * 10 + s) % kStrokes)];
            const uint32_t c = Count(st);
            // Room is made for the counted maximum, but n advances by what was really written. The
            // arrays may end with unused entries, so n, not xy.size(), is the vertex count. The
            // data pointers are taken after resizing, which may move the storage.
            frame.xy.resize(2 * (frame.n + c));
            frame.rgba.resize(4 * (frame.n + c));
            frame.n += Tessellate(st, frame.xy.data() + 2 * frame.n, frame.rgba.data() + 4 * frame.n);
        }
    }
    return frames;
}

void BM_RenderOffscreen(benchmark::State& state)
{
    std::vector<Frame> frames = Frames();
    auto renderer = HWPI2_Renderer::initWithWidth(640, 480, 1);
    if (!renderer) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // Maps the 640 x 480 area centred on the origin to -1..1 on both axes: x = 160 becomes 0.5 and
    // y = -120 becomes -0.5.
    const M_AffineTransform view{1.0f / 320, 0, 0, 1.0f / 240, 0, 0};
    for (auto _ : state) {
        for (Frame& frame : frames) {
            renderer->startRenderForDrawing(&view);
            renderer->render(&frame);
            QImage image;
            // Reading the picture back is inside the timed loop, so this side also ends with a
            // QImage in memory.
            renderer->imageFromRenderBuffer(image);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

void BM_QPainterStrips(benchmark::State& state)
{
    const std::vector<Frame> frames = Frames();
    for (auto _ : state) {
        for (Frame const& frame : frames) {
            QImage image(640, 480, QImage::Format_RGB32);
            // A new QImage has uninitialised pixels, so it must be filled before painting.
            image.fill(Qt::white);
            QPainter p(&image);
            p.setPen(Qt::NoPen);
            p.setRenderHint(QPainter::Antialiasing, false);
            // Puts the origin at the centre with y upwards, as the view of the renderer does:
            // (100, 50) lands on pixel (420, 190). Scaling first would flip the translation as
            // well and move the origin off the image.
            p.translate(320, 240);
            p.scale(1, -1);
            // Each vertex from the third on closes a triangle with the two before it, so n
            // vertices give n - 2 triangles. Starting at 2 keeps the unsigned i - 2 from wrapping,
            // and a strip of fewer than three vertices draws nothing.
            for (uint32_t i = 2; i < frame.n; ++i) {
                const QPointF t[3] = {{frame.xy[2 * (i - 2)], frame.xy[2 * (i - 2) + 1]},
                                      {frame.xy[2 * (i - 1)], frame.xy[2 * (i - 1) + 1]},
                                      {frame.xy[2 * i], frame.xy[2 * i + 1]}};
                // The whole triangle takes the colour of its last vertex, without its alpha.
                p.setBrush(QColor(frame.rgba[4 * i], frame.rgba[4 * i + 1], frame.rgba[4 * i + 2]));
                p.drawPolygon(t, 3);
            }
            p.end();
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_Tessellation", BM_Tessellation)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PathStroker", BM_PathStroker)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RenderOffscreen", BM_RenderOffscreen)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QPainterStrips", BM_QPainterStrips)->Unit(benchmark::kMillisecond);
    // The pairs refer to benchmarks by their registered names, so a name changed above has to
    // change here too.
    return BenchMainWithRatios<QGuiApplication>(
        argc, argv, {{"BM_Tessellation", "BM_PathStroker"}, {"BM_RenderOffscreen", "BM_QPainterStrips"}});
}
