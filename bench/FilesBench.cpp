// Folder copies and walks of project-sized trees, and the path arithmetic
// every file operation starts with.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

// A tree of `folders` folders with `files` files of `bytes` bytes each.
void MakeTree(const std::string& root, int folders, int files, int bytes)
{
    // A size of 0 gives an empty string, so the files are still created but hold nothing, as the
    // walk below wants.
    const std::string data(std::size_t(bytes), 'x');
    for (int f = 0; f < folders; ++f) {
        // An ofstream makes no directories, so each folder has to be there before its files are
        // opened.
        PL_FileSpec folder(UT_String(root + "/scene" + std::to_string(f)));
        folder.CreateFolder();
        for (int i = 0; i < files; ++i)
            std::ofstream(root + "/scene" + std::to_string(f) + "/drawing" + std::to_string(i) + ".tvg",
                          std::ios::binary)
                << data;
    }
}

void BM_CopyDirectoryContent(benchmark::State& state)
{
    QTemporaryDir tmp;
    const std::string src = tmp.path().toStdString() + "/src";
    // Ten folders share the count: 500 gives 50 files a folder, 2 MB of data in all. Keep the
    // arguments multiples of ten, or the division drops files that the item count below still
    // includes.
    MakeTree(src, 10, int(state.range(0)) / 10, 4096);
    int round = 0;
    for (auto _ : state) {
        // A new name each round, so no copy lands in a folder used before. Making the folder is
        // part of the measured time.
        PL_FileSpec dest(UT_String(tmp.path().toStdString() + "/dst" + std::to_string(round++)));
        dest.CreateFolder();
        benchmark::DoNotOptimize(PL_FileSpec::copyDirectoryContent(PL_FileSpec(UT_String(src)), dest));
        // Deleting the copy is kept off the clock; it stops the rounds from piling up on the disk.
        state.PauseTiming();
        dest.Delete();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyDirectoryContent)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WalkFolder(benchmark::State& state)
{
    QTemporaryDir tmp;
    MakeTree(tmp.path().toStdString(), 1, int(state.range(0)), 0);
    const PL_FileSpec folder(UT_String(tmp.path().toStdString() + "/scene0"));
    for (auto _ : state) {
        int n = 0;
        // The end iterator is asked for at every step, so its cost is measured too.
        for (auto it = folder.begin(); it != folder.end(); ++it)
            n += int(it->GetName().size());
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WalkFolder)->Arg(5000);

void BM_PathNames(benchmark::State& state)
{
    const PL_FileSpec f(UT_String("/home/user/Projects/Walk cycle/scene-001/drawings/drawing_0042.tvg"));
    for (auto _ : state) {
        // SetExtension and Up change the object, so each round works on a copy and f keeps its
        // path.
        PL_FileSpec copy = f;
        copy.SetExtension(UT_String("png"));
        benchmark::DoNotOptimize(copy.GetName(false));
        benchmark::DoNotOptimize(copy.GetExtension());
        copy.Up();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_PathNames);

} // namespace

BENCHMARK_MAIN();
