// Reading and importing SWF files: ReadMovie plus bloating every shape of
// a 1,000-frame, 50-shape file beside zlib's uncompress of the same body
// (the floor), and the full import of that file into an empty scene beside
// the read, with the frame-depth scoring's share of it.
//  - BM_Import_Placements/10000: a 10 MB file of 65,000 shapes and a
//    million placements (100 objects a frame over 10,000 frames, each frame
//    naming other shapes of the whole range) imported into an empty scene,
//    beside BM_Read_Placements/10000, the reader of its tags alone (goal: at
//    most 3 times the read, and under 5 s), and beside the import of half
//    the frames (twice as long, not four times), and beside
//    BM_Walk_Placements/10000, every frame's objects walked once with their
//    characters and matrices, the least an import of the file does past the
//    read.

#include "bench/BenchRatios.h"

#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Import/FL_FlashImportCommand.h"
#include "Service/Swf/Import/FL_FrameDepth.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"

#include <zlib.h>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 1000;
constexpr int kShapes = 50;

// Fifty squares of their own colours; every frame shows all of them, each
// moving along its own line.
const CvnSwf::Bytes& File()
{
    static const CvnSwf::Bytes file = [] {
        using namespace CvnSwf;
        std::vector<Bytes> tags;
        for (int s = 1; s <= kShapes; ++s)
            tags.push_back(SolidRectShape(s, 0, 0, 200 + 10 * s, 200 + 10 * s,
                                          std::uint32_t(s * 4) << 24 | std::uint32_t(255 - s * 4) << 16 | 0x80FF));
        for (int f = 0; f < kFrames; ++f) {
            for (int s = 1; s <= kShapes; ++s) {
                const Matrix at = Translate(200 * s + (f % 100) * 10, 100 * s);
                tags.push_back(PlaceObject2(s, f == 0 ? s : -1, &at, nullptr, f != 0));
            }
            tags.push_back(ShowFrame());
        }
        tags.push_back(End());
        Header h;
        h.frames = kFrames;
        return Movie(h, tags, true);
    }();
    return file;
}

constexpr int kManyShapes = 65'000;
constexpr int kManyObjects = 100;

// Every frame shows kManyObjects of the shapes at fixed places, which shapes
// changing from frame to frame across the whole range: each placement looks
// its character up among the 65,000.
const CvnSwf::Bytes& ManyPlacements(int kManyFrames)
{
    static std::map<int, CvnSwf::Bytes> files;
    if (auto known = files.find(kManyFrames); known != files.end())
        return known->second;
    const CvnSwf::Bytes& file = files[kManyFrames] = [kManyFrames] {
        using namespace CvnSwf;
        std::vector<Bytes> tags;
        tags.reserve(std::size_t(kManyShapes) + std::size_t(kManyFrames) * (kManyObjects + 1) + 1);
        for (int s = 1; s <= kManyShapes; ++s)
            tags.push_back(SolidRectShape(s, 0, 0, 100, 100, 0xFF0000FF));
        for (int f = 0; f < kManyFrames; ++f) {
            for (int d = 1; d <= kManyObjects; ++d) {
                const int id = 1 + int((std::uint64_t(f) * 7919 + std::uint64_t(d) * 104729) % kManyShapes);
                const Matrix at = Translate(120 * d, 0);
                tags.push_back(PlaceObject2(d, id, &at, nullptr, f != 0));
            }
            tags.push_back(ShowFrame());
        }
        tags.push_back(End());
        Header h;
        h.frames = kManyFrames;
        return Movie(h, tags, false);
    }();
    return file;
}

std::uint32_t InflatedLength()
{
    const CvnSwf::Bytes& f = File();
    return std::uint32_t(f[4]) | std::uint32_t(f[5]) << 8 | std::uint32_t(f[6]) << 16 | std::uint32_t(f[7]) << 24;
}

void BM_ZlibUncompress(benchmark::State& state)
{
    const CvnSwf::Bytes& file = File();
    std::vector<unsigned char> out(InflatedLength());
    for (auto _ : state) {
        uLongf length = uLongf(out.size());
        uncompress(out.data(), &length, file.data() + 8, uLong(file.size() - 8));
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ReadAndBloat(benchmark::State& state)
{
    const CvnSwf::Bytes& file = File();
    for (auto _ : state) {
        flaMovie movie;
        movie.ReadMovieFromBuffer(file.data(), int(file.size()), nullptr);
        for (int i = 0; i < movie.GetCharacterCount(); ++i)
            if (auto* shape = dynamic_cast<flaGeometry*>(movie.GetCharacterAt(i)))
                shape->BuildBloated();
        benchmark::DoNotOptimize(movie.GetFrameCount());
    }
}

class Quiet : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, const UT_String&, const UT_String&, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        return 1;
    }
};

// The whole import of the file into an empty scene, as File > Import Files...
// runs it.
void ImportFile(benchmark::State& state, const CvnSwf::Bytes& file)
{
    Quiet quiet;
    UT_MsgHandlerSetter install(&quiet);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\n");
        CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
        UT_SilentProgress progress;
        state.ResumeTiming();
        FL_FlashImportCommand command(reinterpret_cast<const char*>(file.data()), int(file.size()),
                                      UT_String("bench.swf"), *scene, *project, progress);
        std::unique_ptr<UT_Command> reverse(command.Execute());
        if (!reverse)
            state.SkipWithError("the import failed");
        state.PauseTiming();
        reverse.reset();
        project.reset();
        state.ResumeTiming();
    }
}

void BM_Import(benchmark::State& state)
{
    ImportFile(state, File());
}

void BM_ReadPlacements(benchmark::State& state)
{
    const CvnSwf::Bytes& file = ManyPlacements(int(state.range(0)));
    for (auto _ : state) {
        flaMovie movie;
        movie.ReadMovieFromBuffer(file.data(), int(file.size()), nullptr);
        benchmark::DoNotOptimize(movie.GetFrameCount());
    }
    state.counters["MB"] = double(file.size()) / (1 << 20);
}

// The least an import of the file does beyond reading it: every frame's
// objects walked once, each with its character and matrix.
void BM_WalkPlacements(benchmark::State& state)
{
    const CvnSwf::Bytes& file = ManyPlacements(int(state.range(0)));
    flaMovie movie;
    movie.ReadMovieFromBuffer(file.data(), int(file.size()), nullptr);
    for (auto _ : state) {
        long sum = 0;
        for (int f = 0; f < movie.GetFrameCount(); ++f)
            for (flaCharacterInfoIterator walk(movie.GetFrame(f)->CharacterBeginIter()); !walk.End(); walk.Next()) {
                flaCharacterInfoIterator::Holder<flaMatrix> matrix;
                walk.GetMatrix(matrix);
                sum += walk.Get().GetCharacter()->GetId() + long(matrix.Get().tx);
            }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_ImportPlacements(benchmark::State& state)
{
    ImportFile(state, ManyPlacements(int(state.range(0))));
}

// Every object of a frame, as the drawing levels list them.
class AllObjects : public FL_FrameDepthObjects
{
public:
    void ListObjects(std::vector<ObjectDepthTag>& out, const flaFrame& frame) const override
    {
        for (flaCharacterInfoIterator walk(frame.CharacterBeginIter()); !walk.End(); walk.Next())
            out.push_back({unsigned(walk.Get().GetCharacter()->GetId()), walk.GetIndex()});
    }
    unsigned ObjectCount(const flaFrame& frame) const override { return unsigned(frame.GetCharacterCount()); }
};

void BM_DepthScoring(benchmark::State& state)
{
    const CvnSwf::Bytes& file = File();
    flaMovie movie;
    movie.ReadMovieFromBuffer(file.data(), int(file.size()), nullptr);
    const std::vector<DopeSheetLevelId> levels(kShapes, 1);
    AllObjects objects;
    for (auto _ : state) {
        FL_FrameDepth depth(levels);
        depth.BuildMasterDepth(movie, &objects);
        benchmark::DoNotOptimize(depth.GetMasterDepth().data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_ReadAndBloat_1000x50", BM_ReadAndBloat)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ZlibUncompress_1000x50", BM_ZlibUncompress)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Import_1000x50", BM_Import)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DepthScoring_1000x50", BM_DepthScoring)->Unit(benchmark::kMillisecond);
    // 10,000 frames make the 10 MB file; half of it shows the time grows
    // with the file, not its square.
    benchmark::RegisterBenchmark("BM_Read_Placements", BM_ReadPlacements)
        ->Arg(5'000)->Arg(10'000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Walk_Placements", BM_WalkPlacements)
        ->Arg(10'000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Import_Placements", BM_ImportPlacements)
        ->Arg(5'000)->Arg(10'000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    return BenchMainWithRatios(argc, argv,
                               {{"BM_ReadAndBloat_1000x50", "BM_ZlibUncompress_1000x50"},
                                {"BM_Import_1000x50", "BM_ReadAndBloat_1000x50"},
                                {"BM_DepthScoring_1000x50", "BM_Import_1000x50"},
                                {"BM_Import_Placements/10000/iterations:3/real_time",
                                 "BM_Read_Placements/10000/iterations:3/real_time"},
                                {"BM_Import_Placements/10000/iterations:3/real_time",
                                 "BM_Walk_Placements/10000/iterations:3/real_time"},
                                {"BM_Import_Placements/10000/iterations:3/real_time",
                                 "BM_Import_Placements/5000/iterations:3/real_time"}});
}
