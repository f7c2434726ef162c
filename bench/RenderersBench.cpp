// The vector renderer and the picking canvas beside their peers on the same
// data in the same run.

#include "BenchRatios.h"

#include "Service/Canvas/Picking/VS_PickingCanvas.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_PickingCanvas.h"
#include "Service/Compositing/GR_Renderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Color.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <GL/glu.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// n points give n - 1 segments, and fewer than two points give empty data. Nothing is closed here:
// a closed outline needs its first point repeated at the end, as Star does.
GR_StrokeData PolylineThrough(std::vector<GR_Point2d> const& points)
{
    GR_StrokeData data;
    for (std::size_t i = 1; i < points.size(); ++i)
        data.Append(GR_Segment2d(points[i - 1], points[i]));
    return data;
}

// A closed twelve-pointed star of radius r around (cx, cy).
std::vector<GR_Point2d> Star(double cx, double cy, double r)
{
    std::vector<GR_Point2d> p;
    for (int k = 0; k < 24; ++k) {
        // Even k lie at r and odd k at 0.6 r, 15 degrees apart, so 24 vertices make twelve points.
        // With r = 15 the inner vertices are at 9.
        const double a = 2 * M_PI * k / 24, rr = k % 2 ? r * 0.6 : r;
        p.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    // The first point is copied rather than computed for k = 24, so the outline ends exactly where
    // it began, free of rounding in the sine and cosine. The result has 25 points.
    p.push_back(p.front());
    return p;
}

// 1,000 filled stars (one stroke and one contour each) and 4,000 open wavy
// strokes of width 2, apart from each other.
struct BenchLayer
{
    // Declared before infos, which keeps raw pointers to the contours and strokes of the layer
    // made for this drawing. Members are destroyed in reverse order, so infos goes first.
    GR_VectorDrawingObj drawing;
    GR_Layer* layer = nullptr;
    std::vector<std::vector<GR_Point2d>> contours;
    std::vector<std::vector<GR_Point2d>> strokes;
    GR_Renderer::LayerInfos infos;

    BenchLayer()
    {
        layer = new GR_Layer(&drawing);
        UT_NodePosition at;
        at.Append(0);
        at.Append(0);
        drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
        for (int i = 0; i < 1000; ++i) {
            // A grid of 40 columns and 25 rows at a pitch of 40. With radius 15, neighbours stay
            // at least 10 apart; the last centre is (1560, 960), well above the strokes, which
            // begin near y = 1100.
            contours.push_back(Star(40.0 * (i % 40), 40.0 * (i / 40), 15));
            GR_StrokeData d = PolylineThrough(contours.back());
            d.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
            d.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
            d.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 1.0f, true));
            layer->Insert(d);
        }
        for (int i = 0; i < 4000; ++i) {
            std::vector<GR_Point2d> w;
            // 40 columns and 100 rows. A stroke is 33 long in a pitch of 40 and swings at most 3
            // either way in a row pitch of 12, so the centre lines of neighbours stay at least 6
            // apart.
            const double x0 = 40.0 * (i % 40), y0 = 1100.0 + 12.0 * (i / 40);
            for (int k = 0; k < 12; ++k)
                w.emplace_back(x0 + 3.0 * k, y0 + 3.0 * std::sin(k));
            strokes.push_back(w);
            GR_StrokeData d = PolylineThrough(w);
            d.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 1.0f, true));
            layer->Insert(d);
        }
        // Runs after the last insert and before contours are collected. A stroke inserted later
        // would be absent from infos.
        layer->UpdateTopology();
        auto* entry = new GR_Renderer::LayerInfo;
        entry->layer = layer;
        // One counter numbers contours first and strokes after them, starting at 1, so 0 is never
        // given out. Outline contours are skipped without using up a number.
        std::uint32_t ref = 1;
        for (GR_Contour* c = layer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
            if (!c->IsOutlineContour())
                entry->contours.push_back({c, ref++});
        for (GR_VectorStroke* s : layer->GetStrokes()) {
            // Each stroke gets a group and a reference of its own, so no two strokes share an
            // entry.
            GR_Renderer::StrokeGroup g;
            g.strokes.push_back(s);
            g.reference = ref++;
            entry->strokeGroups.push_back(g);
        }
        infos.push_back(SmPtr<GR_Renderer::LayerInfo>(entry));
    }
};

// Built on the first call and shared from then on. Callers fetch it before their timed loop, so
// its construction is not measured, even when the library runs a benchmark function several times
// to settle its iteration count.
BenchLayer& TheLayer()
{
    static BenchLayer layer;
    return layer;
}

// Fixes the discretisation scale at 1, whatever graphic ops are passed in, so it does not vary
// with the view.
class ScaleOneRenderer : public GR_Renderer
{
public:
    double getDiscretizationScale(CGraphicOps&) const override { return 1.0; }
};

void BM_BuildLayerCanvasObj(benchmark::State& state)
{
    BenchLayer& b = TheLayer();
    RecordingCanvas canvas;
    CGraphicOps ops;
    ops.RendPart()->SetVisualCanvas(&canvas);
    ScaleOneRenderer renderer;
    std::size_t vertices = 0;
    for (auto _ : state) {
        // The object is freed at the end of each iteration, so the time covers building and
        // destroying it. A null result counts as 0 vertices.
        std::unique_ptr<VS_CanvasObj> object(renderer.buildCanvasObj(ops, b.infos, 2.0));
        vertices = object ? object->GetVertices().size() : 0;
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = double(vertices);
    state.counters["contours"] = double(b.infos[0]->contours.size());
}

void GLAPIENTRY RendBenchBegin(GLenum, void*) {}
void GLAPIENTRY RendBenchEnd(void*) {}
// Does nothing, but registering an edge flag callback makes GLU emit separate triangles instead of
// fans and strips. The vertex count is therefore three per triangle.
void GLAPIENTRY RendBenchEdge(GLboolean, void*) {}
// The second argument is the polygon data given to gluTessBeginPolygon, here the address of the
// benchmark's counter.
void GLAPIENTRY RendBenchVertex(void*, void* data)
{
    ++*static_cast<long*>(data);
}

void BM_GluAndStroker(benchmark::State& state)
{
    BenchLayer& b = TheLayer();
    // GLU closes a contour itself, so the repeated last point is left out: 25 points become 24.
    // The coordinates are filled in before the loop and then left alone, since GLU keeps the
    // pointers it is given until the polygon ends.
    std::vector<std::vector<std::array<GLdouble, 3>>> coords;
    for (auto const& c : b.contours) {
        coords.emplace_back();
        for (std::size_t i = 0; i + 1 < c.size(); ++i)
            coords.back().push_back({c[i].x, c[i].y, 0.0});
    }
    std::vector<QPainterPath> paths;
    for (auto const& s : b.strokes) {
        QPainterPath p(QPointF(s[0].x, s[0].y));
        for (std::size_t i = 1; i < s.size(); ++i)
            p.lineTo(s[i].x, s[i].y);
        paths.push_back(p);
    }
    GLUtesselator* tess = gluNewTess();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(RendBenchBegin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(RendBenchEnd));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(RendBenchVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(RendBenchEdge));
    // With the normal given, GLU need not work one out from the vertices, which all lie in the
    // plane z = 0. No combine callback is set, so the contours must not cross themselves; the
    // stars do not.
    gluTessNormal(tess, 0, 0, 1);
    QPainterPathStroker stroker;
    stroker.setWidth(2.0);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    long vertices = 0;
    for (auto _ : state) {
        // Reset so that the counter reports a single pass. It covers the stars alone: the stroker
        // yields outline paths, not triangles, and those are not counted.
        vertices = 0;
        for (auto& contour : coords) {
            gluTessBeginPolygon(tess, &vertices);
            gluTessBeginContour(tess);
            for (auto& c : contour)
                gluTessVertex(tess, c.data(), c.data());
            gluTessEndContour(tess);
            gluTessEndPolygon(tess);
        }
        for (QPainterPath const& p : paths) {
            QPainterPath outline = stroker.createStroke(p);
            benchmark::DoNotOptimize(outline.elementCount());
        }
        benchmark::DoNotOptimize(vertices);
    }
    gluDeleteTess(tess);
    state.counters["vertices"] = double(vertices);
}

// The triangles of the built layer, mapped onto 1280 x 720.
struct DeviceTriangles
{
    std::vector<VS_Vector> world;
    VS_Matrix projection;
    std::vector<QPointF> device;
    DeviceTriangles()
    {
        BenchLayer& b = TheLayer();
        RecordingCanvas canvas;
        CGraphicOps ops;
        ops.RendPart()->SetVisualCanvas(&canvas);
        ScaleOneRenderer renderer;
        std::unique_ptr<VS_CanvasObj> object(renderer.buildCanvasObj(ops, b.infos, 2.0));
        world = object->GetVertices();
        // Drops one or two trailing vertices that make no whole triangle, for example 3002 becomes
        // 3000.
        world.resize(world.size() / 3 * 3);
        // Taking the arguments in glOrtho's order, y runs downwards and world (790, 790) lands on
        // device (640, 360), the pixel both benchmarks read back. Strokes beyond y = 1600 fall
        // outside the picture.
        projection.OrthoMatrix(-20.0f, 1600.0f, 1600.0f, -20.0f, -1.0f, 1.0f);
        for (VS_Vector const& v : world) {
            const VS_Vector n = projection.TransformVector(v);
            // Maps -1..1 to 0..1280 across and, flipped, to 0..720 down.
            device.emplace_back((n.x + 1) * 640.0, (1 - n.y) * 360.0);
        }
    }
};

// Also builds the shared layer if no benchmark has yet, so the triangle benchmarks can run alone
// or in any order.
DeviceTriangles& TheTriangles()
{
    static DeviceTriangles t;
    return t;
}

void BM_PickingCanvasScan(benchmark::State& state)
{
    DeviceTriangles& t = TheTriangles();
    VS_PickingCanvas canvas(1280, 720, false);
    canvas.SetProjectionMatrix(t.projection);
    for (auto _ : state) {
        canvas.BeginDraw(false, true, false);
        // The canvas receives world vertices along with the projection set above, whereas the
        // QPainter peer gets points already mapped to the device.
        canvas.SetArray(t.world.data(), t.world.size(), VS_RGBA(1, 2, 3, 255));
        canvas.RenderVertices(VS_CanvasObjBuilder::kTriangleList, unsigned(t.world.size()), 0, nullptr, nullptr);
        benchmark::DoNotOptimize(canvas.GetPixel(640, 360));
    }
    state.counters["triangles"] = double(t.world.size() / 3);
}

void BM_QPainterTriangles(benchmark::State& state)
{
    DeviceTriangles& t = TheTriangles();
    QImage image(1280, 720, QImage::Format_RGBA8888);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        // Without antialiasing or a pen, triangles are filled in the one flat colour (1, 2, 3),
        // the same as on the picking canvas.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(1, 2, 3));
        // Testing i + 2 rather than subtracting from the size keeps the unsigned bound from
        // wrapping when there are no triangles.
        for (std::size_t i = 0; i + 2 < t.device.size(); i += 3)
            painter.drawPolygon(&t.device[i], 3);
        // Painting ends before the pixel is read, and its cost belongs to the timed part.
        painter.end();
        benchmark::DoNotOptimize(image.pixel(640, 360));
    }
}

void BM_PickAtRadius8Empty(benchmark::State& state)
{
    VS_PickingCanvas canvas(1280, 720, false);
    CGraphicOps ops;
    GR_PickingCanvas picking;
    // Nothing is drawn between begin and end, so the pick searches an empty canvas. Both passes
    // are opened outside the loop, which times PickAt alone.
    picking.BeginDrawForPicking(&canvas, ops);
    picking.EndDraw();
    picking.BeginPicking(&canvas, ops);
    for (auto _ : state)
        benchmark::DoNotOptimize(picking.PickAt(640, 360, 8));
    picking.EndPicking();
}

void BM_QImageReadRadius8(benchmark::State& state)
{
    QImage image(1280, 720, QImage::Format_RGBA8888);
    image.fill(Qt::black);
    for (auto _ : state) {
        unsigned found = 0;
        // The square of radius 8 around (640, 360): 17 x 17 = 289 pixels, read without stopping
        // early. The mask removes the alpha byte, which is set even for black, so found stays 0.
        for (int y = 352; y <= 368; ++y)
            for (int x = 632; x <= 648; ++x)
                found |= image.pixel(x, y) & 0xFFFFFFu;
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // These names are repeated as strings in the pairs below, ours first and its peer second, so a
    // rename has to be made in both places.
    benchmark::RegisterBenchmark("BM_BuildLayerCanvasObj", BM_BuildLayerCanvasObj)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GluAndStroker", BM_GluAndStroker)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PickingCanvasScan", BM_PickingCanvasScan)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QPainterTriangles", BM_QPainterTriangles)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PickAtRadius8Empty", BM_PickAtRadius8Empty);
    benchmark::RegisterBenchmark("BM_QImageReadRadius8", BM_QImageReadRadius8);
    return BenchMainWithRatios(argc, argv,
                               {{"BM_BuildLayerCanvasObj", "BM_GluAndStroker"},
                                {"BM_PickingCanvasScan", "BM_QPainterTriangles"},
                                {"BM_PickAtRadius8Empty", "BM_QImageReadRadius8"}});
}
