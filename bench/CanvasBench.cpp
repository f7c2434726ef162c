// The canvas layer: 20,000 triangles in 2,000 flat objects recorded into a
// canvas object and replayed into a canvas that only counts, beside memcpy
// of the same vertex and colour bytes; ChangeColors over 5,000 flat objects
// beside a fill of their colours; 10^6 canvas-object manager lookups beside
// std::map::find on the same keys.
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "bench/BenchRatios.h"

#include <cstring>
#include <map>
#include <memory>
#include <random>

namespace {

// Recording, replay and the memcpy peer all size their scene from these two constants, so a change
// here keeps the ratios like for like: 2,000 x 10 triangles x 3 vertices = 60,000 vertices.
constexpr int kFlatObjects = 2000;
constexpr int kTrianglesPerObject = 10;

// Serves both as the builder that records and as the target of a replay. Rendering only adds up
// vertex counts, so a timed replay holds the walk through the object and no drawing.
class CountingCanvas : public VS_Canvas
{
public:
    void SetProjectionMatrixImpl(VS_Matrix const&) override { InvalidateWorld2NormalizedDevice(); }
    void SetModelMatrixImpl(VS_Matrix const&) override { InvalidateWorld2NormalizedDevice(); }
    double GetZProjected() override { return 0.0; }
    void RenderVertices(unsigned, unsigned count, unsigned, VS_TextureCoord const*, VS_CanvasTextureObj const*) override
    {
        vertices += count;
    }
    void SetColor(VS_RGBA c) override { last = c; }
    std::size_t vertices = 0;
    VS_RGBA last;
};

// Leaves the recording open: the caller must call End() on the same canvas to get the object and
// own it.
void Record(VS_CanvasObjBuilder& builder, int flatObjects)
{
    builder.Begin(false);
    for (int f = 0; f < flatObjects; ++f) {
        // Lays the objects out on a grid of 100 columns with a step of 0.01: f = 1999 gives x =
        // 0.49 and y = -0.31. Positions stay distinct up to 10,000 objects.
        const float x = float(f % 100) / 100.0f - 0.5f, y = float(f / 100) / 100.0f - 0.5f;
        builder.BeginFlatObject(VS_Vector(x, y, 0), VS_Vector(x + 0.01f, y + 0.01f, 0), unsigned(f % 50), 1);
        for (int t = 0; t < kTrianglesPerObject; ++t) {
            builder.BeginTriangleList();
            // The casts wrap at 256, so object 300 gets red 44; colours repeat between objects
            // while triangles within one object differ in green.
            builder.AddColor(VS_RGBA(uint8_t(f), uint8_t(t), 0, 255));
            builder.AddVertice(VS_Vector(x, y, 0));
            builder.AddVertice(VS_Vector(x + 0.01f, y, 0));
            builder.AddVertice(VS_Vector(x, y + 0.01f, 0));
            builder.EndObject();
        }
        builder.EndFlatObject();
    }
}

std::unique_ptr<VS_CanvasObj> Recorded(int flatObjects)
{
    CountingCanvas builder;
    Record(builder, flatObjects);
    return std::unique_ptr<VS_CanvasObj>(builder.End());
}

void BM_CanvasObj_record(benchmark::State& state)
{
    // One builder serves all iterations, so the timing covers recording, End() and the deletion of
    // the object, but not the making of the canvas.
    CountingCanvas builder;
    for (auto _ : state) {
        Record(builder, kFlatObjects);
        std::unique_ptr<VS_CanvasObj> object(builder.End());
        benchmark::DoNotOptimize(object.get());
    }
}
BENCHMARK(BM_CanvasObj_record)->Unit(benchmark::kMicrosecond);

void BM_CanvasObj_replay(benchmark::State& state)
{
    std::unique_ptr<VS_CanvasObj> object = Recorded(kFlatObjects);
    CountingCanvas canvas;
    CanvasTestContext context(&canvas);
    for (auto _ : state) {
        object->Draw(context.ops(), nullptr, false, VS_Vector(), VS_Vector(), 0xFF);
        benchmark::DoNotOptimize(canvas.vertices);
    }
    // The vertex count runs on over all iterations, hence the division by their number; 60,000
    // vertices a replay give 20,000 triangles.
    state.counters["triangles"] = double(canvas.vertices / 3 / state.iterations());
}
BENCHMARK(BM_CanvasObj_replay)->Unit(benchmark::kMicrosecond);

void BM_memcpy_of_the_same_bytes(benchmark::State& state)
{
    // The sizes come from a recorded object, so the peer copies just what a recording stores,
    // vertices first and colours straight after them in one buffer.
    std::unique_ptr<VS_CanvasObj> object = Recorded(kFlatObjects);
    const std::size_t vertexBytes = object->GetVertices().size() * sizeof(VS_Vector);
    const std::size_t colorBytes = object->GetColors().size() * sizeof(VS_RGBA);
    std::vector<unsigned char> target(vertexBytes + colorBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), object->GetVertices().data(), vertexBytes);
        std::memcpy(target.data() + vertexBytes, object->GetColors().data(), colorBytes);
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat the copied bytes as read, so that it can't drop the memcpy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy_of_the_same_bytes)->Unit(benchmark::kMicrosecond);

void BM_CanvasObj_ChangeColors(benchmark::State& state)
{
    std::unique_ptr<VS_CanvasObj> object = Recorded(5000);
    VS_ArrayType<VS_ColorRef> refs;
    // Takes the 25 even numbers from 0 to 48, half of the 50 values that Record cycles through
    // with f % 50. The object isn't recorded again between iterations, so from the second one on
    // the same colours are asked for again.
    for (int r = 0; r < 50; r += 2) {
        VS_ColorRef ref;
        ref.reference = r;
        ref.color = VS_RGBA(uint8_t(r), 1, 2, 255);
        refs.push_back(ref);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(object->ChangeColors(refs, false));
}
BENCHMARK(BM_CanvasObj_ChangeColors)->Unit(benchmark::kMicrosecond);

// The peer of ChangeColors: filling the same colour array with one colour.
void BM_fill_of_the_same_colours(benchmark::State& state)
{
    std::unique_ptr<VS_CanvasObj> object = Recorded(5000);
    std::vector<VS_RGBA> colors(object->GetColors().size());
    for (auto _ : state) {
        std::fill(colors.begin(), colors.end(), VS_RGBA(1, 1, 2, 255));
        benchmark::DoNotOptimize(colors.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_fill_of_the_same_colours)->Unit(benchmark::kMicrosecond);

constexpr int kEntries = 10000;
constexpr int kLookups = 1000000;

// The fixed seed and the static vector give both lookup benchmarks the same million ids in the
// same order. They lie in 1 to 10,000, the range both benchmarks fill, so each id has an entry.
std::vector<int> const& LookupIds()
{
    static const std::vector<int> ids = [] {
        std::mt19937 rng(7);
        std::vector<int> v(kLookups);
        for (int& id : v)
            id = 1 + int(rng() % kEntries);
        return v;
    }();
    return ids;
}

void BM_CanvasObjManager_lookups(benchmark::State& state)
{
    // The manager is a shared instance, so it is reset before filling and again at the end, which
    // keeps these 10,000 entries from other benchmarks.
    ResetCanvasLayerForTests();
    VS_CanvasObjManager& manager = *VS_CanvasObjManager::Instance();
    for (int id = 1; id <= kEntries; ++id)
        manager.AddCanvasObj(CanvasTestIds::Make(id), SmPtr<VS_Shader>(new TestShader), 1.0f);
    // The ids are made ahead of the loop so that their construction stays out of the lookup time.
    std::vector<VS_CanvasObjId> ids;
    for (int id : LookupIds())
        ids.push_back(CanvasTestIds::Make(id));
    for (auto _ : state) {
        std::size_t found = 0;
        for (VS_CanvasObjId const& id : ids)
            found += manager.GetCanvasObj(id, 1.0f, 2.0f).get() != nullptr;
        benchmark::DoNotOptimize(found);
    }
    ResetCanvasLayerForTests();
}
BENCHMARK(BM_CanvasObjManager_lookups)->Unit(benchmark::kMillisecond);

void BM_std_map_find_on_the_same_keys(benchmark::State& state)
{
    // The float in the key is compared exactly; find succeeds because filling and lookup use the
    // same 1.0f.
    std::map<std::pair<int, float>, SmPtr<VS_Shader>> map;
    for (int id = 1; id <= kEntries; ++id)
        map.emplace(std::pair(id, 1.0f), SmPtr<VS_Shader>(new TestShader));
    for (auto _ : state) {
        std::size_t found = 0;
        for (int id : LookupIds()) {
            auto it = map.find(std::pair(id, 1.0f));
            // Copies the smart pointer, so each lookup pays for taking a reference and dropping it
            // as well as for the search.
            SmPtr<VS_Shader> copy = it != map.end() ? it->second : SmPtr<VS_Shader>();
            found += copy.get() != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_std_map_find_on_the_same_keys)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Each pair names the measured benchmark and then its peer. The names are plain strings the
    // compiler can't check, so renaming a benchmark function means changing it here too.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_CanvasObj_record", "BM_memcpy_of_the_same_bytes"},
                                {"BM_CanvasObj_replay", "BM_memcpy_of_the_same_bytes"},
                                {"BM_CanvasObj_ChangeColors", "BM_fill_of_the_same_colours"},
                                {"BM_CanvasObjManager_lookups", "BM_std_map_find_on_the_same_keys"}});
}
