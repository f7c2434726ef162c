// Per-frame vertex moves of a bent mesh beside the floor of any per-vertex
// mapping: one affine transform of the same vertices.
#include "Service/Compositing/GR_DeformedData.h"
#include "Service/Drawing/CGraphicOps.h"
#include "TestSupport/Drawing/BoneShapes.h"
#include "bench/BenchRatios.h"

#include <string>
#include <vector>

namespace {

// A bone along x from 0 to 1000 whose capsule of radius 100 takes every
// vertex; the deformed pose lifts it by lift.
GR_Deform::Deformation Pose(double lift)
{
    const GR_Deform::Bone resting{GR_Point2d(0, 0), GR_Vector2d(1000, 0)};
    return drawing_test::OneBone(resting, GR_Deform::Bone{GR_Point2d(0, lift), GR_Vector2d(1000, 0)}, 100.0);
}

std::vector<VS_Vector> Mesh(int n)
{
    std::vector<VS_Vector> v;
    v.reserve(std::size_t(n));
    // x stays within 10 to 989 and y within -40 to 39.5, inside the capsule. The multiplier
    // scatters neighbours along the bone: i = 0 gives (10, -40), i = 1 gives (89, -39.5). The int
    // product holds up to i = 271,181.
    for (int i = 0; i < n; ++i)
        v.emplace_back(float(10 + (i * 7919) % 980), float((i % 160) - 80) * 0.5f);
    return v;
}

void BM_MoveVertices(benchmark::State& state, int n)
{
    CGraphicOps ops;
    GR_Deform::Deformation poses[2] = {Pose(5), Pose(7)};
    GR_DeformedData::CachedData data;
    // Both poses come from the same resting bone, so setting up with the first one's network
    // serves the two of them.
    data.m_engine.init(poses[0].m_restingNetwork, poses[0].m_settings, &ops);
    const std::vector<VS_Vector> mesh = Mesh(n);
    data.updateFrameVertices(poses[1], mesh.data(), mesh.size(), 1); // influences once
    int k = 0;
    for (auto _ : state) {
        // k goes 1, 0, 1, so no two successive timed frames ask for the same pose.
        GR_DeformedData::CachedDataItem& item = data.updateFrameVertices(poses[k ^= 1], mesh.data(), mesh.size(), 1);
        benchmark::DoNotOptimize(item.m_vertices.data());
    }
}

void BM_Affine(benchmark::State& state, int n)
{
    const std::vector<VS_Vector> mesh = Mesh(n);
    // Allocated once before the loop, so that only the transform and the store are timed.
    std::vector<VS_Vector> out(mesh.size());
    const GR_Matrix2x3 m(1, 0, 0, 1, 0, 5);
    for (auto _ : state) {
        for (std::size_t i = 0; i < mesh.size(); ++i) {
            const GR_Point2d q = m.Transform(GR_Point2d(mesh[i].x, mesh[i].y));
            out[i] = VS_Vector(float(q.x), float(q.y), 0.0f);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // Both sides get the same n and so the same vertices, as Mesh depends on nothing else. Each
    // size makes its own pair, such as BM_MoveVertices_20000 over BM_Affine_20000.
    for (int n : {20000, 100000}) {
        const std::string move = "BM_MoveVertices_" + std::to_string(n);
        const std::string affine = "BM_Affine_" + std::to_string(n);
        benchmark::RegisterBenchmark(move.c_str(), BM_MoveVertices, n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(affine.c_str(), BM_Affine, n)->Unit(benchmark::kMillisecond);
        pairs.emplace_back(move, affine);
    }
    return BenchMainWithRatios(argc, argv, pairs);
}
