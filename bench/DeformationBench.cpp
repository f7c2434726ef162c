// Bone deformation and centre lines beside their peers on the same data in
// the same run:
// - preparing a drawing for deformation beside one self-merge of the same
//   drawing (the batch work the preparation repeats);
// - mapping points through the bones beside one affine transform of the
//   same points (the floor of any per-point mapping);
// - the centre lines of a region beside CGAL's interior straight skeleton of
//   the same polygon with holes.

#include "BenchRatios.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_CenterLineExtractor.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Deform/GR_DeformEngine.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Deform.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_with_holes_2.h>
#include <CGAL/create_straight_skeleton_from_polygon_with_holes_2.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Bones side by side across the drawing, each its own chain and elliptical
// influence, bent a little in the deformed placement.
GR_Deform::Deformation Bones(int count, double width)
{
    GR_Deform::Deformation d;
    // With 10 bones over a width of 2000 the step is 200: bones start at 0, 200 and so on to 1800,
    // are 160 long with radii of 60, and in the deformed placement sit 5 higher and rise by 20
    // along their length.
    const double step = width / count;
    for (int i = 0; i < count; ++i) {
        GR_Deform::Bone resting{GR_Point2d(i * step, 0), GR_Vector2d(step * 0.8, 0)};
        GR_Deform::Bone deformed{GR_Point2d(i * step, 5), GR_Vector2d(step * 0.8, step * 0.1)};
        GR_Deform::InfluenceInfo info;
        for (double& r : info.m_radii)
            r = step * 0.3;
        // The influence is described in the bone's own frame, starting at the origin. The matrix
        // below moves it to i * step, where the resting bone lies.
        info.m_restingBone = info.m_deformedBone = GR_Deform::Bone{GR_Point2d(0, 0), GR_Vector2d(step * 0.8, 0)};
        info.m_restingMatrix = VS_Matrix().TranslateMatrix(float(i * step), 0, 0);
        d.addBone(resting, deformed, info, true);
    }
    // Comes after the last addBone and before anyone hands the networks to an engine.
    d.finalize();
    return d;
}

// Short random strokes over a width x width square around the x axis.
void FillDrawing(GR_VectorDrawingObj& drawing, CGraphicOps& ops, int strokes, double width)
{
    // A fixed seed, so BM_Prepare and BM_SelfMerge get the same drawing for the same stroke count
    // and width.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, width), y(-width / 2, width / 2), d(-20, 20);
    std::vector<GR_StrokeData*> data;
    for (int i = 0; i < strokes; ++i) {
        auto* s = new GR_StrokeData;
        const GR_Point2d a(x(rng), y(rng));
        // A straight stroke that ends at most 20 away from its start on either axis, so it may
        // reach a little outside the square.
        s->Append(GR_Bezier2d(a, GR_Point2d(a.x + d(rng), a.y + d(rng))));
        s->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(3), 2.0f, true));
        data.push_back(s);
    }
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(&drawing);
    access.CreateLayerAbove(data, GR_Layer::eOrdinary, nullptr);
}

// FNV-1a over every stroke's points and colour, layer by layer from the
// bottom, leaving one layer out: printed once a case, so a speed change can
// show it makes the same drawing.
std::uint64_t DrawingDigest(GR_VectorDrawingObj& drawing, GR_Layer const* skip)
{
    std::uint64_t h = 1469598103934665603ull;
    // Takes the raw bytes in order, so even a rounding difference in the last bit of a coordinate
    // changes the digest.
    auto mix = [&h](void const* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char const*>(bytes)[i];
            h *= 1099511628211ull;
        }
    };
    for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        // A skipped layer leaves out its closing mark too, so the digest is the same as if the
        // layer were not there.
        if (node->GetLayer() == skip)
            continue;
        for (GR_VectorStroke const* s : node->GetLayer()->GetStrokes()) {
            GR_BezierPath2d const& path = s->GetPath();
            for (std::size_t i = 0; i < path.GetPointCount(); ++i) {
                const GR_Point2d p = path.GetPoint(i);
                mix(&p.x, sizeof p.x);
                mix(&p.y, sizeof p.y);
            }
            // Widened to a fixed 64 bits, so the number of bytes hashed does not depend on the
            // type of the id.
            const std::int64_t colour = s->GetLineStyle().GetColorID().GetValue();
            mix(&colour, sizeof colour);
        }
        // Closes each layer, so moving a stroke into the neighbouring layer changes the digest
        // even when the order of the strokes stays the same.
        const std::uint64_t mark = 0x4c41594552ull;
        mix(&mark, sizeof mark);
    }
    return h;
}

void PrintDigest(std::string const& name, std::uint64_t digest)
{
    // Goes to stderr, which keeps it apart from the results table on stdout.
    std::fprintf(stderr, "%s digest %016llx\n", name.c_str(), static_cast<unsigned long long>(digest));
}

void BM_Prepare(benchmark::State& state, int strokes, int bones)
{
    CGraphicOps ops;
    // The side grows with the square root of the count, so density stays the same: 10000 strokes
    // get a side of 2000, which is 400 square units per stroke at any size. BM_SelfMerge has to
    // use the same formula to get the same drawing.
    const double width = std::sqrt(double(strokes)) * 20;
    GR_VectorDrawingObj source, target;
    FillDrawing(source, ops, strokes, width);
    const GR_Deform::Deformation d = Bones(bones, width);
    GR_Deform::Engine::StrokeMap map;
    double area = 0;
    std::size_t targetStrokes = 0;
    for (auto _ : state) {
        // A new engine for every pass keeps init inside the timing, while target and map are
        // carried over from pass to pass.
        GR_Deform::Engine engine;
        engine.init(d.m_restingNetwork, d.m_settings, &ops);
        engine.prepareForDrawing(&source, &target, 1.0, map, area);
        targetStrokes = map.size();
    }
    // The size of the map after preparation, not the number of strokes put in; BM_SelfMerge
    // reports its input count under this name.
    state.counters["strokes"] = double(targetStrokes);
    PrintDigest("BM_Prepare_" + std::to_string(strokes) + "_strokes_" + std::to_string(bones) + "_bones",
                DrawingDigest(target, nullptr));
}

void BM_SelfMerge(benchmark::State& state, int strokes)
{
    CGraphicOps ops;
    const double width = std::sqrt(double(strokes)) * 20;
    GR_VectorDrawingObj source;
    FillDrawing(source, ops, strokes, width);
    for (auto _ : state) {
        // Merging changes the drawing in place, so each pass needs an untouched copy. Pasting it
        // is not timed, but destroying it at the end of the pass is, since the timer is running
        // again by then.
        state.PauseTiming();
        GR_VectorDrawingObj copy;
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(&copy);
        access.Paste(&source);
        state.ResumeTiming();
        access.SelfMergeCurrentDrawing();
    }
    state.counters["strokes"] = double(strokes);
}

std::vector<GR_Point2d> MappedPoints(int n, double width)
{
    std::mt19937 rng(3);
    // A thin band along the bones: for a width of 2000, y stays within 100 of the axis, while the
    // influence radii of ten bones are 60. The points thus spread over places near a bone and
    // places farther off.
    std::uniform_real_distribution<double> x(0, width), y(-width * 0.05, width * 0.05);
    std::vector<GR_Point2d> out(static_cast<std::size_t>(n));
    for (GR_Point2d& p : out)
        p = GR_Point2d(x(rng), y(rng));
    return out;
}

void BM_MapPoints(benchmark::State& state, int n)
{
    CGraphicOps ops;
    const double width = 2000;
    GR_Deform::Deformation d = Bones(10, width);
    GR_Deform::Engine engine;
    engine.init(d.m_restingNetwork, d.m_settings, &ops);
    const std::vector<GR_Point2d> points = MappedPoints(n, width);
    std::vector<GR_Deform::ModelPointInfo> infos;
    // Point infos are worked out once, before the timing, and infos[i] belongs to points[i]. The
    // loop below therefore times the mapping alone; BM_ClassifyPoints times this step.
    for (GR_Point2d const& p : points)
        infos.push_back(engine.computePointInfo(p));
    // Sized in advance so that no allocation falls into the timed loop.
    std::vector<GR_Point2d> out(points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i)
            out[i] = engine.computeDeformedPoint(points[i], infos[i], d.m_deformedNetwork);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = double(n);
}

void BM_ClassifyPoints(benchmark::State& state, int n)
{
    CGraphicOps ops;
    const double width = 2000;
    GR_Deform::Deformation d = Bones(10, width);
    const std::vector<GR_Point2d> points = MappedPoints(n, width);
    GR_Deform::Engine engine;
    engine.init(d.m_restingNetwork, d.m_settings, &ops);
    engine.deformersHaveNoInfluence();
    // Times the step that BM_MapPoints leaves out of its loop, over the same points and bones.
    for (auto _ : state)
        for (GR_Point2d const& p : points)
            benchmark::DoNotOptimize(engine.computePointInfo(p));
    state.counters["points"] = double(n);
}

void BM_Affine(benchmark::State& state, int n)
{
    const std::vector<GR_Point2d> points = MappedPoints(n, 2000);
    // A rotation, since 0.8 squared plus 0.6 squared is 1, with a small shift.
    const GR_Matrix2x3 m(0.8, 0.6, -0.6, 0.8, 3, 4);
    std::vector<GR_Point2d> out(points.size());
    // Has the same shape as the loop in BM_MapPoints, with the same points and output vector, so
    // the ratio reflects the work done per point.
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i)
            out[i] = m.Transform(points[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = double(n);
}

// A ring with wobbly sides: n boundary points, a quarter on the hole.
struct Ring
{
    std::vector<GR_Point2d> outer, inner;
};

Ring MakeRing(int n)
{
    Ring r;
    // The hole takes what the integer division leaves, so the two add up to n: 100 gives 75 and
    // 25.
    const int outer = n * 3 / 4, inner = n - outer;
    for (int k = 0; k < outer; ++k) {
        const double a = 2 * M_PI * k / outer;
        // Nine waves between 950 and 1050, well clear of the hole's radius of 500, so the
        // boundaries never touch.
        const double radius = 1000 * (1 + 0.05 * std::sin(9 * a));
        // Both boundaries run counterclockwise and do not repeat their first point; Loop adds the
        // closing segment and a CGAL polygon closes by itself.
        r.outer.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    for (int k = 0; k < inner; ++k) {
        const double a = 2 * M_PI * k / inner;
        r.inner.emplace_back(500 * std::cos(a), 500 * std::sin(a));
    }
    return r;
}

GR_StrokeData Loop(std::vector<GR_Point2d> const& points, bool reverse, UT_SharedPtr<GR_Color> inside)
{
    std::vector<GR_Point2d> p = points;
    if (reverse)
        std::reverse(p.begin(), p.end());
    // Closes the loop, so n points give n segments. It has to follow the reversal to repeat the
    // point that is now first, and it needs at least one point.
    p.push_back(p.front());
    GR_StrokeData d;
    for (std::size_t i = 1; i < p.size(); ++i)
        d.Append(GR_Bezier2d(p[i - 1], p[i]));
    d.SetFirstColor(inside);
    d.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(3), 1.0f, true));
    return d;
}

void BM_CentreLines(benchmark::State& state, int n)
{
    CGraphicOps ops;
    const Ring ring = MakeRing(n);
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(&drawing);
    // The outer loop carries a colour and the hole an empty pointer, which makes the ring between
    // them the painted region.
    std::vector<GR_StrokeData*> data{new GR_StrokeData(Loop(ring.outer, false, GR_Color::CreateWith(CM_ColorId_t(4)))),
                                     new GR_StrokeData(Loop(ring.inner, false, {}))};
    GR_Layer* colour = access.CreateLayerAbove(data, GR_Layer::eOrdinary, nullptr);
    std::size_t made = 0;
    std::uint64_t digest = 0;
    for (auto _ : state) {
        GR_LineStyle style(GR_LineStyle::eThick, CM_ColorId_t(3), 1.0f, true);
        GR_CenterLineExtractor extractor;
        // The new layer and the lines extracted into it are made between BeginOperations and
        // EndOperations, and both calls are part of the timed work.
        access.BeginOperations(1);
        GR_Layer* target = access.CreateLayerAbove(GR_Layer::eCentreLine, static_cast<UT_Node const*>(nullptr));
        extractor.ExtractCenterLine(nullptr, colour, target, style, access, 2.0, 3, nullptr);
        access.EndOperations(true);
        // Counting, hashing and cleaning up are kept out of the timing.
        state.PauseTiming();
        made = 0;
        // Whatever lies outside the colour layer was made by this pass, because earlier passes
        // erased their layers.
        for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            if (node->GetLayer() != colour)
                made += node->GetLayer()->GetStrokeCount();
        // Has to be taken before the layers are erased below. The colour layer is left out, being
        // the input.
        digest = DrawingDigest(drawing, colour);
        // Erases from the top down to the colour layer so that the next pass starts from the same
        // drawing. The top node is fetched again after each erase, because the previous one
        // belonged to the erased layer.
        for (GR_LayerNode* node = drawing.GetTopLayerNode(); node && node->GetLayer() != colour;
             node = drawing.GetTopLayerNode())
            access.Erase(node->GetLayer());
        state.ResumeTiming();
    }
    state.counters["strokes"] = double(made);
    PrintDigest("BM_CentreLines_" + std::to_string(n), digest);
}

void BM_StraightSkeleton(benchmark::State& state, int n)
{
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Polygon = CGAL::Polygon_2<K>;
    const Ring ring = MakeRing(n);
    Polygon outer, inner;
    for (GR_Point2d const& p : ring.outer)
        outer.push_back(K::Point_2(p.x, p.y));
    // CGAL expects holes to run clockwise, against the outer boundary. MakeRing makes both
    // counterclockwise, so the hole is read backwards.
    for (auto it = ring.inner.rbegin(); it != ring.inner.rend(); ++it)
        inner.push_back(K::Point_2(it->x, it->y));
    CGAL::Polygon_with_holes_2<K> shape(outer);
    shape.add_hole(inner);
    std::size_t edges = 0;
    for (auto _ : state) {
        auto skeleton = CGAL::create_interior_straight_skeleton_2(shape);
        // The result is a pointer that is empty when no skeleton could be built, which counts as 0
        // edges. Halfedges come in pairs, hence the division, and the polygon's own sides are
        // among them.
        edges = skeleton ? skeleton->size_of_halfedges() / 2 : 0;
    }
    state.counters["edges"] = double(edges);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // Bones in proportion to the strokes, and the largest drawing under as
    // few bones as the smallest: each region takes only the strokes near it,
    // so the cost follows the strokes, not strokes times regions.
    std::set<int> merges;
    // The values after the function in RegisterBenchmark reach it as its extra parameters, here
    // strokes and bones.
    for (auto [strokes, bones] :
         {std::pair{1000, 2}, std::pair{5000, 10}, std::pair{10000, 20}, std::pair{10000, 2}}) {
        const std::string prepare = "BM_Prepare_" + std::to_string(strokes) + "_strokes_" + std::to_string(bones) + "_bones";
        const std::string merge = "BM_SelfMerge_" + std::to_string(strokes);
        benchmark::RegisterBenchmark(prepare.c_str(), BM_Prepare, strokes, bones)->Unit(benchmark::kMillisecond);
        // 10000 strokes occur twice, with 20 bones and with 2. The set lets the merge be
        // registered once, and both preparations are paired with it.
        if (merges.insert(strokes).second)
            benchmark::RegisterBenchmark(merge.c_str(), BM_SelfMerge, strokes)->Unit(benchmark::kMillisecond);
        pairs.emplace_back(prepare, merge);
    }
    for (int n : {100000, 500000}) {
        const std::string map = "BM_MapPoints_" + std::to_string(n);
        const std::string classify = "BM_ClassifyPoints_" + std::to_string(n);
        const std::string affine = "BM_Affine_" + std::to_string(n);
        benchmark::RegisterBenchmark(map.c_str(), BM_MapPoints, n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(classify.c_str(), BM_ClassifyPoints, n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(affine.c_str(), BM_Affine, n)->Unit(benchmark::kMillisecond);
        // Mapping and classifying share one affine run as their peer.
        pairs.emplace_back(map, affine);
        pairs.emplace_back(classify, affine);
    }
    // The skeleton's cost grows about with the square of the vertices (5 s
    // at 1,000), so the peer runs only at the sizes where it finishes in
    // seconds; the larger rings show how the centre lines scale by themselves.
    for (int n : {100, 300, 1000, 2000, 5000, 10000, 20000}) {
        const std::string lines = "BM_CentreLines_" + std::to_string(n);
        benchmark::RegisterBenchmark(lines.c_str(), BM_CentreLines, n)->Unit(benchmark::kMillisecond);
        // Leaves 100, 300 and 1000 with a peer; larger rings appear in the table without a ratio.
        if (n > 1000)
            continue;
        const std::string skeleton = "BM_StraightSkeleton_" + std::to_string(n);
        benchmark::RegisterBenchmark(skeleton.c_str(), BM_StraightSkeleton, n)->Unit(benchmark::kMillisecond);
        pairs.emplace_back(lines, skeleton);
    }
    return BenchMainWithRatios(argc, argv, pairs);
}
