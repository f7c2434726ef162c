// Colours and palettes:
// - 10^6 CM_Color::GetColor(style, x) calls on a 5-marker gradient at
//   fixed-seed positions, beside a plain lerp over the same marker arrays,
//   and beside pixman filling 10^6 pixels (a 1000 x 1000 square) from a
//   linear gradient of the same stops (when pixman is installed);
// - storing and loading 20 palettes of 500 colours in 2 styles through a
//   memory store, beside memcpy of the same bytes (once each way).
// - 10^6 CM_PaletteList::GetColor look-ups over 20 palettes of 500 colours
//   at fixed-seed ids (5 % unknown), beside a std::unordered_map from id to
//   colour over the same ids;
// - recovering a table of 1,000 records, half of them missing, beside
//   inserting the same colours into a fresh palette;
// - exporting and importing the 20 x 500 colours as a palette file, beside
//   writing and reading the same bytes as a plain file.
// The ratio of each pair is printed after the table; per_value is the time
// of one value (a colour for the palettes), bytes_per_second the stream's
// throughput.
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_ColorCanvasObjRegisterImplementation.h"
#include "Service/Color/CM_ColorCommands.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteFile.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#ifdef CVN_WITH_PIXMAN
#include <pixman.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <unordered_map>
#include <memory>
#include <random>
#include <vector>

namespace {

// Equals the 1000 x 1000 pixels of the pixman benchmark, so all three gradient benchmarks report
// the time for the same number of values.
constexpr int kValues = 1000000;
constexpr int kPalettes = 20;
constexpr int kColors = 500;

// The rate flag multiplies the count by the iterations and divides by the elapsed time; the invert
// flag turns values per second into seconds per value. A pass of 10^6 values that takes 5 ms is
// shown as 5 ns.
void PerValue(benchmark::State& state, double perIteration)
{
    state.counters["per_value"] =
        benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct Stop
{
    double position;
    CM_Rgba color;
};
// Positions must stay in ascending order, because the plain lerp stops at the first one beyond x.
// The first and last stops sit at 0 and 1, so each generated position falls between two stops.
const std::vector<Stop> kStops = {{0.0, {255, 0, 0, 255}},
                                  {0.2, {255, 255, 0, 255}},
                                  {0.45, {0, 255, 0, 128}},
                                  {0.7, {0, 0, 255, 255}},
                                  {1.0, {255, 255, 255, 0}}};

std::vector<double> const& Positions()
{
    // Generated once from a fixed seed and shared, so GetColor and the plain lerp see identical
    // positions. The distribution yields values from 0 up to but not including 1.
    static const std::vector<double> positions = [] {
        std::mt19937 rng(21);
        std::uniform_real_distribution<double> x(0.0, 1.0);
        std::vector<double> out(kValues);
        for (double& v : out)
            v = x(rng);
        return out;
    }();
    return positions;
}

void BM_Gradient_GetColor(benchmark::State& state)
{
    // Markers are stored per style, so the same id has to be used for the colour, its markers and
    // the look-ups.
    const CM_StyleId style = CM_StyleId::FromValue(1);
    CM_Color color(style, UT_String("g"), CM_Color::eLinearGradient, 1, true);
    for (Stop const& stop : kStops)
        color.AddColorMarker(style, CM_GradientData(stop.position, stop.color));
    // Fetched before the loop, so that generating the positions is not timed.
    std::vector<double> const& positions = Positions();
    for (auto _ : state) {
        // Adding up the reds gives each call a visible result, so the compiler can't drop it. The
        // sum is at most 10^6 * 255 = 255,000,000, which fits in 32 bits.
        unsigned sum = 0;
        for (double x : positions)
            sum += color.GetColor(style, x).m_red;
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kValues);
}

// The same evaluation on plain arrays: the first stop beyond x, then a lerp
// of each channel from the stop before it.
void BM_Gradient_PlainLerp(benchmark::State& state)
{
    std::vector<double> pos;
    std::vector<CM_Rgba> col;
    for (Stop const& stop : kStops) {
        pos.push_back(stop.position);
        col.push_back(stop.color);
    }
    std::vector<double> const& positions = Positions();
    for (auto _ : state) {
        unsigned sum = 0;
        for (double x : positions) {
            // For x = 0.3 the search passes 0.0 and 0.2 and stops at i = 2, so lo = 1 and hi = 2.
            // Then d = 0.25 and t = 0.4, and red goes from 255 towards 0 to give 153.
            std::size_t i = 0;
            while (i < pos.size() && pos[i] <= x)
                ++i;
            // Before the first stop or past the last, lo and hi become the same index, which
            // yields that end stop's colour.
            const std::size_t lo = i == 0 ? 0 : i - 1;
            const std::size_t hi = i == pos.size() ? lo : i;
            const double d = pos[hi] - pos[lo];
            // The threshold avoids a division by zero when both stops share a position; t = 1 then
            // picks the colour of hi.
            const double t = d > 1e-6 ? (x - pos[lo]) / d : 1.0;
            // Just the red channel is worked out, matching what the GetColor benchmark adds up.
            sum += unsigned(col[lo].m_red + (double(col[hi].m_red) - col[lo].m_red) * t);
        }
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kValues);
}

#ifdef CVN_WITH_PIXMAN
void BM_Gradient_PixmanRow(benchmark::State& state)
{
    std::vector<pixman_gradient_stop_t> stops;
    for (Stop const& stop : kStops) {
        // Widens 8 bits to the 16 that pixman expects, keeping the ends exact: 0 stays 0, 255
        // becomes 65535 and 128 becomes 32896.
        auto channel = [](unsigned char c) { return std::uint16_t(c * 257); };
        stops.push_back({pixman_double_to_fixed(stop.position),
                         {channel(stop.color.m_red), channel(stop.color.m_green), channel(stop.color.m_blue),
                          channel(stop.color.m_alpha)}});
    }
    // Pixman's coordinates are 16.16 fixed point, so the pixels are laid out
    // as a 1000 x 1000 square, the gradient running along its diagonal so
    // that no two rows are alike.
    constexpr int kSide = 1000;
    const pixman_point_fixed_t from = {pixman_int_to_fixed(0), pixman_int_to_fixed(0)};
    const pixman_point_fixed_t to = {pixman_int_to_fixed(kSide), pixman_int_to_fixed(kSide)};
    pixman_image_t* gradient = pixman_image_create_linear_gradient(&from, &to, stops.data(), int(stops.size()));
    // The vector owns the pixels and the target image only points at them, so it has to outlive
    // the image and must not be resized meanwhile.
    std::vector<std::uint32_t> pixels(std::size_t(kSide) * kSide);
    // The last argument is the row stride in bytes: four per pixel, so 4,000.
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, pixels.data(), kSide * 4);
    for (auto _ : state) {
        // The SRC operator overwrites the target instead of blending with it, so each pass does
        // the same work whatever the previous one left. There is no mask.
        pixman_image_composite32(PIXMAN_OP_SRC, gradient, nullptr, target, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(pixels.data());
    }
    pixman_image_unref(target);
    pixman_image_unref(gradient);
    PerValue(state, kValues);
}
#endif

std::vector<std::unique_ptr<CM_Palette>> const& Palettes()
{
    // Built on first use from a fixed seed and then shared, so the store benchmark and the memcpy
    // beside it work on the same palettes.
    static const std::vector<std::unique_ptr<CM_Palette>> palettes = [] {
        std::mt19937 rng(7);
        // The distribution is over int because the standard does not allow character types here.
        std::uniform_int_distribution<int> byte(0, 255);
        std::vector<std::unique_ptr<CM_Palette>> out;
        for (int p = 0; p < kPalettes; ++p) {
            auto palette = std::make_unique<CM_Palette>(UT_String("Palette"), UT_String("Day"));
            std::vector<CM_Rgba> values;
            for (int c = 0; c < kColors; ++c)
                values.emplace_back(byte(rng), byte(rng), byte(rng), 255);
            palette->AddColors(values);
            // Cloned after the colours are added, so the second style is made from a filled
            // palette.
            palette->Clone(UT_String("Night"));
            out.push_back(std::move(palette));
        }
        return out;
    }();
    return palettes;
}

std::vector<unsigned char> StoredPalettes()
{
    DB_MemFile mem;
    CPersistentStore store(&mem, true);
    for (auto const& palette : Palettes())
        store.StoreObject(palette.get());
    // Copies the bytes out, since the memory file and its buffer end with this function.
    return std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
}

void BM_Palettes_StoreAndLoad(benchmark::State& state)
{
    CM_ColorCanvasObjRegisterImplementation::Install();
    // Forces the shared palettes to be built now, outside the timed loop.
    Palettes();
    std::size_t bytes = 0;
    for (auto _ : state) {
        DB_MemFile mem;
        CPersistentStore store(&mem, true);
        for (auto const& palette : Palettes())
            store.StoreObject(palette.get());
        // Goes back to the beginning of what was just written, so that the second store can read
        // it.
        mem.Reset();
        CPersistentStore reader(&mem, true);
        // Reads exactly as many objects as were stored. Each loaded palette belongs to the caller
        // and is deleted at once, so its destruction is part of the measured time.
        for (int p = 0; p < kPalettes; ++p)
            delete reader.LoadDynamic();
        bytes = mem.GetLength();
    }
    // Doubled because each pass writes the bytes once and reads them once.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes) * 2);
    PerValue(state, kPalettes * kColors);
}

void BM_Palettes_Memcpy(benchmark::State& state)
{
    const std::vector<unsigned char> stored = StoredPalettes();
    std::vector<unsigned char> written(stored.size());
    std::vector<unsigned char> read(stored.size());
    for (auto _ : state) {
        std::memcpy(written.data(), stored.data(), stored.size());
        // Copies from the first copy, not from the original, so the two steps follow each other as
        // storing and loading do.
        std::memcpy(read.data(), written.data(), written.size());
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stored.size()) * 2);
    PerValue(state, kPalettes * kColors);
}

// The palettes of the store benchmark in one list.
CM_PaletteList& List()
{
    // Held by a pointer that is never deleted, so the list stays usable until the process ends and
    // no destructor runs at exit.
    static CM_PaletteList* list = [] {
        auto* made = new CM_PaletteList;
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> byte(0, 255);
        for (int p = 0; p < kPalettes; ++p) {
            CM_Palette* palette = made->CreateNewPalette(UT_String("Palette"), UT_String("Day"));
            std::vector<CM_Rgba> values;
            for (int c = 0; c < kColors; ++c)
                values.emplace_back(byte(rng), byte(rng), byte(rng), 255);
            palette->AddColors(values);
            palette->Clone(UT_String("Night"));
        }
        // Adds the scene number that the look-up benchmarks pass to GetColor.
        made->AddNewScene(1);
        return made;
    }();
    return *list;
}

std::vector<CM_ColorId_t> const& LookupIds()
{
    static const std::vector<CM_ColorId_t> ids = [] {
        // Collects the ids from the list itself, so nothing here depends on how the list numbers
        // its colours.
        std::vector<CM_ColorId_t> known;
        for (std::size_t p = 0; p < List().GetPaletteCount(); ++p)
            for (CM_BaseColorObj const* color : *List().GetPalette(unsigned(p)))
                known.push_back(color->GetColorId());
        std::mt19937 rng(23);
        // Both bounds are inclusive, hence the minus one; it requires at least one known colour.
        std::uniform_int_distribution<std::size_t> pick(0, known.size() - 1);
        std::uniform_int_distribution<int> percent(0, 99);
        std::vector<CM_ColorId_t> out;
        out.reserve(kValues);
        // Draws 0 to 4 out of 0 to 99 take an unknown id, which is 5 %. Those ids run from
        // 1,000,000 upwards and differ for each i; they count as unknown only while the list's own
        // ids stay below that.
        for (int i = 0; i < kValues; ++i)
            out.push_back(percent(rng) < 5 ? CM_ColorId_t(1000000 + i) : known[pick(rng)]);
        return out;
    }();
    return ids;
}

void BM_List_GetColor(benchmark::State& state)
{
    CM_PaletteList const& list = List();
    std::vector<CM_ColorId_t> const& ids = LookupIds();
    for (auto _ : state) {
        // The pointers are added as integers: this uses each result without reading the colour
        // behind it, and unsigned wrap-around does no harm.
        std::uintptr_t sum = 0;
        for (CM_ColorId_t const& id : ids)
            sum += reinterpret_cast<std::uintptr_t>(list.GetColor(1, id).GetBaseColorObj());
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kValues);
}

void BM_List_UnorderedMap(benchmark::State& state)
{
    std::unordered_map<std::int64_t, CM_BaseColorObj const*> map;
    for (std::size_t p = 0; p < List().GetPaletteCount(); ++p)
        for (CM_BaseColorObj const* color : *List().GetPalette(unsigned(p)))
            map.emplace(color->GetColorId().GetValue(), color);
    // Fetches once the object the list gives for id -1. The map benchmark uses it for each miss,
    // so a miss costs it a failed find and no call into the list.
    CM_BaseColorObj const* noColor = List().GetColor(1, CM_ColorId_t(-1)).GetBaseColorObj();
    std::vector<CM_ColorId_t> const& ids = LookupIds();
    for (auto _ : state) {
        std::uintptr_t sum = 0;
        for (CM_ColorId_t const& id : ids) {
            // Uses find because operator[] would insert an entry for each unknown id and make the
            // map grow during the run.
            auto it = map.find(id.GetValue());
            sum += reinterpret_cast<std::uintptr_t>(it == map.end() ? noColor : it->second);
        }
        benchmark::DoNotOptimize(sum);
    }
    PerValue(state, kValues);
}

constexpr int kRecords = 1000;

// A list whose palette "Inks" holds the colours of the even records.
std::unique_ptr<CM_PaletteList> RecoveryList()
{
    // Ids are 100 + i for even i, so the palette holds 100, 102 up to 1098: 500 of the 1,000 ids
    // that RecordColors uses.
    auto list = std::make_unique<CM_PaletteList>();
    CM_Palette* palette = list->CreateNewPalette(UT_String("Inks"), UT_String("Day"));
    const CM_StyleId style = palette->GetCurrentStyleId();
    for (int i = 0; i < kRecords; i += 2) {
        auto* color = new CM_Color(style, UT_String("c"), CM_Color::eSolid, 100 + i, true);
        color->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(1, 2, 3, 255)));
        palette->AddColor(color);
    }
    // Scene 1 is the one later passed to RecoverPalette.
    list->AddNewScene(1);
    return list;
}

// Makes one colour for each id from 100 to 1099. The pointers are raw and the vector does not
// delete them, so the caller has to pass them on. Their value (4, 5, 6) differs from the (1, 2, 3)
// in RecoveryList, which tells the two sets apart when debugging.
std::vector<CM_Color*> RecordColors()
{
    std::vector<CM_Color*> colors;
    // The recovery table names this same style id, so change both together.
    const CM_StyleId style = CM_StyleId::FromValue(5);
    for (int i = 0; i < kRecords; ++i) {
        auto* color = new CM_Color(style, UT_String("c"), CM_Color::eSolid, 100 + i, true);
        color->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(4, 5, 6, 255)));
        colors.push_back(color);
    }
    return colors;
}

void BM_Recovery_RecoverTable(benchmark::State& state)
{
    for (auto _ : state) {
        // Recovery alters the list, so each pass needs a new list and table; the clock is stopped
        // while they are built.
        state.PauseTiming();
        std::unique_ptr<CM_PaletteList> list = RecoveryList();
        CM_ColorRecoveryTable table;
        // Keyed by colour id, so the even records meet a colour with the same id in the palette
        // and the odd ones do not.
        for (CM_Color* color : RecordColors())
            table[color->GetColorId()] =
                CM_ColorRecoveryInfo(UT_String("Inks"), false, color, CM_StyleId::FromValue(5), UT_String("Day"));
        state.ResumeTiming();
        CM_PaletteListCmd::RecoverPalette(list.get(), table, 1);
        benchmark::DoNotOptimize(list->GetPalette(0u)->GetColorCount());
        state.PauseTiming();
        // Destroyed by hand while the clock is stopped; left to the end of the scope, it would
        // happen after timing resumes.
        list.reset();
        state.ResumeTiming();
    }
    PerValue(state, kRecords);
}

void BM_Recovery_InsertFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A new palette for each pass, since one kept across passes would already hold these
        // colours. It is built, and later destroyed, with the clock stopped.
        auto palette = std::make_unique<CM_Palette>(UT_String("Inks"), UT_String("Day"));
        std::vector<CM_Color*> colors = RecordColors();
        state.ResumeTiming();
        for (CM_Color* color : colors)
            palette->AddColor(color);
        benchmark::DoNotOptimize(palette->GetColorCount());
        state.PauseTiming();
        palette.reset();
        state.ResumeTiming();
    }
    PerValue(state, kRecords);
}

std::string BenchFile(char const* name)
{
    // The name is fixed apart from the directory, so each benchmark passes a different one to keep
    // their files apart.
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
}

void BM_PaletteFile_ExportImport(benchmark::State& state)
{
    CM_PaletteList& list = List();
    std::list<CM_ColorId_t> ids;
    for (std::size_t p = 0; p < list.GetPaletteCount(); ++p)
        ids.push_back(CM_ColorId_t(list.GetPalette(unsigned(p))->GetId()));
    const std::string path = BenchFile("cvn_bench_palettes.qvcp");
    for (auto _ : state) {
        // The writer is a temporary that is destroyed at the end of this statement, before the
        // reader opens the same path.
        CM_PaletteFileWriter(&list, ids, PL_FileSpec(path.c_str())).ExportInFile();
        std::list<CM_Palette*> read;
        // The reader fills the list with new palettes that belong to the caller, so they are
        // deleted within the pass and their destruction is timed too.
        CM_PaletteFileReader(PL_FileSpec(path.c_str()), &list).GetPaletteList(read, true);
        for (CM_Palette* palette : read)
            delete palette;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    // The position at the end of the file is its size in bytes. It is taken once, after the loop,
    // because each pass exports the same palettes.
    const long size = std::ftell(file);
    std::fclose(file);
    std::remove(path.c_str());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * size * 2);
    PerValue(state, kPalettes * kColors);
}

void BM_PaletteFile_PlainCopy(benchmark::State& state)
{
    CM_PaletteList& list = List();
    std::list<CM_ColorId_t> ids;
    for (std::size_t p = 0; p < list.GetPaletteCount(); ++p)
        ids.push_back(CM_ColorId_t(list.GetPalette(unsigned(p))->GetId()));
    const std::string path = BenchFile("cvn_bench_palettes_plain.qvcp");
    // Exports once, outside the loop, to obtain the bytes of a real palette file; after that the
    // timed part uses plain file calls only.
    CM_PaletteFileWriter(&list, ids, PL_FileSpec(path.c_str())).ExportInFile();
    std::vector<char> bytes;
    {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        bytes.resize(std::size_t(std::ftell(in)));
        // Back to the start, since finding the size left the position at the end.
        std::fseek(in, 0, SEEK_SET);
        if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size())
            state.SkipWithError("cannot read the palette file");
        std::fclose(in);
    }
    // Sized in advance, so the timed read does not allocate.
    std::vector<char> back(bytes.size());
    for (auto _ : state) {
        // Opening with "wb" empties the file first, so its size stays the same from pass to pass.
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        // Closing flushes the buffered bytes, without which the read below could find a shorter
        // file.
        std::fclose(out);
        std::FILE* in = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), in));
        std::fclose(in);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()) * 2);
    PerValue(state, kPalettes * kColors);
}

} // namespace

BENCHMARK(BM_Gradient_GetColor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gradient_PlainLerp)->Unit(benchmark::kMillisecond);
#ifdef CVN_WITH_PIXMAN
// Registered only when pixman is available, under the same condition as the function itself.
BENCHMARK(BM_Gradient_PixmanRow)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_Palettes_StoreAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Palettes_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_GetColor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_UnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recovery_RecoverTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recovery_InsertFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteFile_ExportImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteFile_PlainCopy)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // GetColor appears in two pairs because it has two yardsticks. The pixman pair is listed in
    // builds without pixman too, where no benchmark of that name is registered. The strings must
    // match the registered function names exactly.
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_Gradient_GetColor", "BM_Gradient_PlainLerp"},
                                   {"BM_Gradient_GetColor", "BM_Gradient_PixmanRow"},
                                   {"BM_Palettes_StoreAndLoad", "BM_Palettes_Memcpy"},
                                   {"BM_List_GetColor", "BM_List_UnorderedMap"},
                                   {"BM_Recovery_RecoverTable", "BM_Recovery_InsertFresh"},
                                   {"BM_PaletteFile_ExportImport", "BM_PaletteFile_PlainCopy"},
                               });
}
