// A 50 MB tablet-app archive of 500 positions (two layers of 25 strokes of
// 250 points each), written by libplist: its container parsed and checked by
// our reader beside libplist's own plist_from_bin on the same bytes, and the
// whole model decoded (reported alone).

#include "bench/BenchRatios.h"

#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"
#include "Platform/Archives/PLAR_BinaryPlist.h"
#include "Platform/Archives/PLAR_KeyedArchive.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds one keyed archive in memory with libplist and times three ways of reading its bytes.
// ArchiveWriter gathers a flat list of objects that refer to each other by index. Archive() fills
// it from the leaves up, since an index is known only once its object has been added, and keeps
// the finished bytes for the whole run. The benchmarks fetch those bytes before their timed loops,
// so building them is not measured, and main pairs the two container readers for the printed
// ratio.
class ArchiveWriter
{
public:
    // "$null" takes index 0, so a reference to 0 means no object and the first item added gets
    // index 1.
    ArchiveWriter() : objects(plist_new_array()) { plist_array_append_item(objects, plist_new_string("$null")); }

    // The list takes over the item and frees it with itself. The index returned stays valid
    // because objects are only ever appended.
    std::uint64_t Add(plist_t item)
    {
        plist_array_append_item(objects, item);
        return plist_array_get_size(objects) - 1;
    }
    // Every call adds a new entry, so a class is made once and its index shared by its records.
    // The chain runs from the class itself up to its root.
    std::uint64_t Class(const char* name)
    {
        plist_t d = plist_new_dict();
        plist_dict_set_item(d, "$classname", plist_new_string(name));
        plist_t chain = plist_new_array();
        plist_array_append_item(chain, plist_new_string(name));
        plist_array_append_item(chain, plist_new_string("NSObject"));
        plist_dict_set_item(d, "$classes", chain);
        return Add(d);
    }
    plist_t Record(std::uint64_t cls)
    {
        plist_t d = plist_new_dict();
        plist_dict_set_item(d, "$class", plist_new_uid(cls));
        return d;
    }
    // The items are indices from earlier Add calls. A plist node can have just one parent, so the
    // array holds references and not the objects themselves.
    std::uint64_t Array(std::uint64_t arrayClass, const std::vector<std::uint64_t>& items)
    {
        plist_t d = Record(arrayClass);
        plist_t list = plist_new_array();
        for (std::uint64_t i : items)
            plist_array_append_item(list, plist_new_uid(i));
        plist_dict_set_item(d, "NS.objects", list);
        return Add(d);
    }
    // Ends the writer's use: the list becomes a child of top here and is freed with it, so nothing
    // may be added afterwards.
    std::vector<char> Finish(std::uint64_t root)
    {
        plist_t top = plist_new_dict();
        plist_dict_set_item(top, "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_dict_set_item(top, "$version", plist_new_uint(100000));
        plist_t tops = plist_new_dict();
        plist_dict_set_item(tops, "root", plist_new_uid(root));
        plist_dict_set_item(top, "$top", tops);
        plist_dict_set_item(top, "$objects", objects);
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(top, &bytes, &length);
        // Copied out because the buffer belongs to libplist's allocation and is released on the
        // next line.
        std::vector<char> out(bytes, bytes + length);
        free(bytes);
        plist_free(top);
        return out;
    }

    plist_t objects;
};

const std::vector<char>& Archive()
{
    // Runs on the first call only. 1,000 layers of 25 strokes with 2,000 bytes each give
    // 50,000,000 bytes of point data.
    static const std::vector<char> bytes = [] {
        ArchiveWriter w;
        const std::uint64_t array = w.Class("NSArray");
        const std::uint64_t stroke = w.Class("HWPI_M_BrushStroke");
        const std::uint64_t drawing = w.Class("HWPI_M_Drawing");
        const std::uint64_t projectClass = w.Class("HWPI_M_Project");
        std::vector<char> points(250 * 8);
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i] = char(i * 7);
        std::vector<std::uint64_t> positions;
        for (int p = 0; p < 500; ++p) {
            std::vector<std::uint64_t> layers;
            for (int l = 0; l < 2; ++l) {
                std::vector<std::uint64_t> strokes;
                for (int s = 0; s < 25; ++s) {
                    // Distinct bytes: the writer stores equal data once.
                    const int n = (p * 2 + l) * 25 + s;
                    // n runs from 0 to 24,999; the last stroke (p 499, l 1, s 24) gives 999 * 25 +
                    // 24. Only the first four bytes change, and plist_new_data copies the buffer,
                    // so it can be reused.
                    std::memcpy(points.data(), &n, sizeof n);
                    plist_t r = w.Record(stroke);
                    plist_dict_set_item(r, "p", plist_new_data(points.data(), points.size()));
                    plist_dict_set_item(r, "c", plist_new_uint(255));
                    plist_dict_set_item(r, "w", plist_new_real(3.0));
                    strokes.push_back(w.Add(r));
                }
                plist_t d = w.Record(drawing);
                plist_dict_set_item(d, "graphic", plist_new_uid(w.Array(array, strokes)));
                // The classes hold indices 1 to 4, so the first layer's strokes get 5 to 29, their
                // array 30 and this drawing 31.
                layers.push_back(w.Add(d));
            }
            positions.push_back(w.Array(array, layers));
        }
        plist_t project = w.Record(projectClass);
        plist_dict_set_item(project, "drawings", plist_new_uid(w.Array(array, positions)));
        return w.Finish(w.Add(project));
    }();
    return bytes;
}

void BM_OurContainer(benchmark::State& state)
{
    const std::vector<char>& bytes = Archive();
    for (auto _ : state) {
        // A new parser each time, so its construction and destruction are timed, as plist_free is
        // on libplist's side.
        PLAR_BinaryPlist p;
        benchmark::DoNotOptimize(p.Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_LibplistFromBin(benchmark::State& state)
{
    const std::vector<char>& bytes = Archive();
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_bin(bytes.data(), uint32_t(bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_ModelDecode(benchmark::State& state)
{
    HWPI_RegisterModelClasses(PLAR_ClassRegistry::Shared());
    const std::vector<char>& bytes = Archive();
    for (auto _ : state) {
        auto root = PLAR_KeyedUnarchiver::UnarchiveData(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                        bytes.size(), PLAR_ClassRegistry::Shared());
        // The cast gives null both for an empty result and for a root of another class, so either
        // is reported as an error.
        if (!dynamic_cast<HWPI_M_Project*>(root.get()))
            state.SkipWithError("the archive did not read");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_OurContainer_50MB", BM_OurContainer)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LibplistFromBin_50MB", BM_LibplistFromBin)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ModelDecode_50MB", BM_ModelDecode)->Unit(benchmark::kMillisecond);
    // The names must match the registered ones exactly, or no ratio is printed. Below 1.00 our
    // reader is the faster; the model decode has no peer.
    return BenchMainWithRatios(argc, argv, {{"BM_OurContainer_50MB", "BM_LibplistFromBin_50MB"}});
}
