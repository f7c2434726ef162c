// The Illustrator reader beside its peers on the same files in the same run:
// the header searches for "%%EndSetup" and "%AI5_BeginLayer" in a 100 MB
// file beside memmem over the mapped file (the floor); and the scan and
// parse of a 5 MB page description of 50,000 paths beside Ghostscript's
// bbox device on the same file (a full PostScript interpreter run), when
// "gs" is installed. After the run each of ours is given as its time over
// its peer's.

#include "bench/BenchRatios.h"

#include "Service/Import/IM_AiGrammar.h"
#include "Service/Import/IM_FileToken.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string TempPath(const char* name) { return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name; }

// 100 MB of page description, the keywords in the last lines.
const std::string& BigFile()
{
    static const std::string path = [] {
        const std::string p = TempPath("cvn_bench_tokens.ai");
        std::ofstream out(p, std::ios::binary);
        out << "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n";
        std::string block;
        for (int i = 0; i < 20000; ++i)
            block += "0 0 0 1 k 1 w " + std::to_string(i) + " 10 m 20 30 l 40 50 60 70 80 90 c f\n";
        for (std::size_t written = 0; written < (100u << 20); written += block.size())
            out << block;
        out << "%%EndSetup\n%AI5_BeginLayer\n%%PageTrailer\n";
        return p;
    }();
    return path;
}

// 50,000 paths of a few segments each, about 5 MB, a valid Illustrator 8 file.
// Its prolog defines the operators the page uses, as an Illustrator file's
// procedure sets do, so that a PostScript interpreter runs it too.
const std::string& PageFile()
{
    static const std::string path = [] {
        const std::string p = TempPath("cvn_bench_page.ai");
        std::ofstream out(p, std::ios::binary);
        out << "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%%BoundingBox: 0 0 612 792\n"
               "%%BeginProlog\n/m {moveto} def /l {lineto} def /c {curveto} def /f {closepath fill} def\n"
               "/k {setcmykcolor} def /Lb {10 {pop} repeat} def /LB {} def\n"
               "%%EndProlog\n%%BeginSetup\n%%EndSetup\n%AI5_BeginLayer\n0 1 1 1 0 0 0 79 128 255 Lb\n";
        for (int i = 0; i < 50000; ++i) {
            const int x = i % 600, y = (i / 600) % 780;
            out << "0.2 0.4 0.6 0 k\n" << x << ' ' << y << " m\n" << x + 5 << ' ' << y << " l\n" << x + 5 << ' '
                << y + 5 << " l\n" << x << ' ' << y + 9 << ' ' << x + 2 << ' ' << y + 9 << ' ' << x << ' ' << y + 5
                << " c\nf\n";
        }
        out << "LB\n%AI5_EndLayer--\n%%PageTrailer\n%%Trailer\n%%EOF\n";
        return p;
    }();
    return path;
}

void TokenSearch(benchmark::State& state)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(BigFile().c_str(), "rb"));
    for (auto _ : state) {
        IM_FileToken reader(file.get());
        const IM_FilePos zero = 0;
        IM_FilePos setup = 0, layer = 0;
        const bool found = reader.GetTokenPosition("%%EndSetup", &setup, &zero) &&
                           reader.GetTokenPosition("%AI5_BeginLayer", &layer, &setup);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(layer);
    }
}

void TokenMemmem(benchmark::State& state)
{
    const int fd = open(BigFile().c_str(), O_RDONLY);
    struct stat st {};
    fstat(fd, &st);
    for (auto _ : state) {
        void* map = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        const char* data = static_cast<const char*>(map);
        const void* setup = memmem(data, std::size_t(st.st_size), "%%EndSetup", 10);
        const char* from = static_cast<const char*>(setup);
        const void* layer = from ? memmem(from, std::size_t(data + st.st_size - from), "%AI5_BeginLayer", 15) : nullptr;
        benchmark::DoNotOptimize(layer);
        munmap(map, std::size_t(st.st_size));
    }
    close(fd);
}

// Counts what the grammar asks; no drawing.
struct CountingBuilder : IM_AiBuilder
{
    void AddErrorMsg(const std::string&) override {}
    void SetColor(eColorStyle, const CM_Rgba*) override { ++calls; }
    void SetColor(eColorStyle, const IM_CMYK*, const CM_Rgba*) override { ++calls; }
    void ResetPath() override {}
    void InsertPointIntoPath(double, double, bool) override { ++calls; }
    void RepeatPointOnPath(bool) override {}
    void AddCurveToList(bool, bool) override { ++calls; }
    void ProcessGradient(const std::string&, float, float, float, float, const GR_Vector2d&, const GR_Vector2d&,
                         const GR_Point2d&) override
    {}
    void SetLineType(int) override {}
    void SetLineWidth(float) override {}
    void SetGroupFlag(bool) override {}
    long calls = 0;
};

void PageParse(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(PageFile().c_str(), "r"));
        IM_FileToken reader(file.get());
        const IM_FilePos zero = 0;
        IM_FilePos setup = 0, layer = 0;
        reader.GetTokenPosition("%%EndSetup", &setup, &zero);
        reader.GetTokenPosition("%AI5_BeginLayer", &layer, &setup);
        fseeko(file.get(), off_t(layer), SEEK_SET);
        CountingBuilder builder;
        IM_AiScanner scanner(file.get(), false, &builder);
        if (IM_AiParse(scanner, builder) != kAiAccepted)
            state.SkipWithError("the page did not parse");
        benchmark::DoNotOptimize(builder.calls);
    }
}

void PageGhostscript(benchmark::State& state)
{
    const std::string command = "gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox " + PageFile() + " >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("gs failed");
}

} // namespace

// Each line after the table is our time over the peer's: below 1 we are faster.
int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("token_search/ours/100MB", TokenSearch)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("token_search/memmem/100MB", TokenMemmem)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("page_50000_paths/ours_scan_parse", PageParse)->Unit(benchmark::kMillisecond);
    const bool ghostscript = std::system("gs --version >/dev/null 2>&1") == 0;
    if (ghostscript)
        benchmark::RegisterBenchmark("page_50000_paths/gs_bbox", PageGhostscript)->Unit(benchmark::kMillisecond);
    else
        std::printf("gs not installed: the page benchmark has no peer in this run\n");
    return BenchMainWithRatios(argc, argv,
                               {{"token_search/ours/100MB", "token_search/memmem/100MB"},
                                {"page_50000_paths/ours_scan_parse", "page_50000_paths/gs_bbox"}});
}
