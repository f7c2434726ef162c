// Bitmap pixel work beside peers on the same pixels in the same run: the
// format conversions beside QImage::convertToFormat and a memcpy of the bytes
// they write, decoding a compressed grey page beside a memcpy of the decoded
// bytes, and pinning buffers through the memory cache beside a QCache
// insert. After the run a table gives each result as a ratio to its memcpy
// (bytes written per second) or its peer.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_RLECompressedGray8Bitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"

#include <QCache>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Size
{
    unsigned width, height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const std::vector<Size> kFrameSizes = {{1920, 1080}, {4096, 4096}};

// Deterministic noise, so every run converts the same pixels.
void Fill(unsigned char* bytes, std::size_t count)
{
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = std::uint8_t(state >> 24);
    }
}

template <class T>
std::unique_ptr<BM_PixelMap<T>> NoiseMap(Size size)
{
    auto map = std::make_unique<BM_PixelMap<T>>(size.width, size.height);
    BM_Bitmap::BufferRef reference;
    map->GetPixelBuffer().GetRef(reference, true);
    Fill(map->GetBaseAddr(), map->GetBufferSize());
    return map;
}

template <class D, class S>
void OursConvert(benchmark::State& state, Size size)
{
    auto source = NoiseMap<S>(size);
    BM_PixelMap<D> destination(size.width, size.height);
    for (auto _ : state) {
        BM_Util::Convert(destination, *source);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * destination.GetBufferSize());
}

// Qt spreads the conversion of a large image over its global thread pool;
// with oneThread the pool is held to one thread for a like-for-like figure.
void QtConvert(benchmark::State& state, Size size, QImage::Format from, QImage::Format to, bool oneThread = false)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    if (oneThread)
        pool->setMaxThreadCount(1);
    QImage source(int(size.width), int(size.height), from);
    Fill(source.bits(), std::size_t(source.sizeInBytes()));
    std::int64_t written = 0;
    for (auto _ : state) {
        QImage converted = source.convertToFormat(to);
        benchmark::DoNotOptimize(converted.constBits());
        written = converted.sizeInBytes();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * written);
    pool->setMaxThreadCount(threads);
}

void Memcpy(benchmark::State& state, std::size_t bytes)
{
    std::vector<unsigned char> from(bytes), to(bytes);
    Fill(from.data(), bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

// A scanned page as grey ink on nothing: short strokes on mostly empty rows.
std::unique_ptr<BM_PixelMap<BM_PixelGray8>> InkPage(Size size)
{
    auto page = std::make_unique<BM_PixelMap<BM_PixelGray8>>(size.width, size.height);
    BM_Bitmap::BufferRef reference;
    page->GetPixelBuffer().GetRef(reference, true);
    std::uint32_t state = 99;
    for (unsigned y = 0; y < size.height; ++y) {
        unsigned char* row = page->GetRow(y);
        for (unsigned x = 0; x < size.width;) {
            state = state * 1664525u + 1013904223u;
            const unsigned gap = (state >> 8) % 200;
            const unsigned ink = (state >> 20) % 24;
            x += gap;
            for (unsigned i = 0; i < ink && x < size.width; ++i, ++x)
                row[x] = std::uint8_t(64 + (state >> (i % 24)) % 192);
        }
    }
    return page;
}

void RleDecode(benchmark::State& state, Size size)
{
    std::unique_ptr<BM_RLECompressedGray8Bitmap> compressed(BM_RLECompressedGray8Bitmap::Compress(*InkPage(size)));
    BM_PixelMap<BM_PixelGray8> decoded;
    for (auto _ : state) {
        BM_Util::Convert(decoded, *compressed);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * decoded.GetBufferSize());
}

constexpr int kPinnedBitmaps = 100000;

void PinThroughMemoryCache(benchmark::State& state)
{
    QTemporaryDir cacheFolder;
    UT_Cache::SetGeneralCacheFolderForTesting(UT_String(cacheFolder.path()) + "/");
    UT_SimpleCacheMgr::Instance()->SetMaximumMemoryUsage(1, 2L * kPinnedBitmaps * UT_SimpleCacheMgr::kCostUnit);
    BM_Bitmap::Buffer::SetType(1);
    {
        std::vector<std::unique_ptr<BM_PixelMap<BM_PixelGray8>>> bitmaps;
        for (int i = 0; i < kPinnedBitmaps; ++i)
            bitmaps.push_back(std::make_unique<BM_PixelMap<BM_PixelGray8>>(4, 4));
        BM_Bitmap::BufferRef reference;
        for (auto _ : state)
            for (const auto& bitmap : bitmaps)
                bitmap->GetPixelBuffer().GetRef(reference, true);
        state.SetItemsProcessed(std::int64_t(state.iterations()) * kPinnedBitmaps);
    }
    UT_SimpleCacheMgr::Instance()->ClearCache();
    BM_Bitmap::Buffer::SetType(BM_Bitmap::Buffer::kNoCacheType);
    UT_Cache::SetGeneralCacheFolderForTesting(UT_String());
}

void QCacheInsert(benchmark::State& state)
{
    QCache<qint64, int> cache(2 * kPinnedBitmaps);
    for (auto _ : state)
        for (int i = 0; i < kPinnedBitmaps; ++i)
            cache.insert(i, new int(i), 1);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kPinnedBitmaps);
}

// ---- registration: "<case>/<who>/<size>", the peer of each being "memcpy"
// (or named in kPeers).

template <class F>
void Register(const std::string& name, F&& f)
{
    benchmark::RegisterBenchmark(name.c_str(), std::forward<F>(f))->Unit(benchmark::kMillisecond)->MinTime(0.3);
}

void RegisterAll()
{
    for (const Size size : kFrameSizes) {
        const std::string at = "/" + size.Name();
        const std::size_t bytes32 = std::size_t(size.width) * size.height * 4;
        Register("rgba_to_bgra/ours" + at,
                 [=](benchmark::State& s) { OursConvert<BM_PixelBgra32, BM_PixelRgba32>(s, size); });
        Register("rgba_to_bgra/qt" + at,
                 [=](benchmark::State& s) { QtConvert(s, size, QImage::Format_RGBA8888, QImage::Format_ARGB32); });
        Register("rgba_to_bgra/qt_1thread" + at, [=](benchmark::State& s) {
            QtConvert(s, size, QImage::Format_RGBA8888, QImage::Format_ARGB32, true);
        });
        Register("rgba_to_bgra/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, bytes32); });
        Register("bgra_to_rgba/ours" + at,
                 [=](benchmark::State& s) { OursConvert<BM_PixelRgba32, BM_PixelBgra32>(s, size); });
        Register("bgra_to_rgba/qt" + at,
                 [=](benchmark::State& s) { QtConvert(s, size, QImage::Format_ARGB32, QImage::Format_RGBA8888); });
        Register("bgra_to_rgba/qt_1thread" + at, [=](benchmark::State& s) {
            QtConvert(s, size, QImage::Format_ARGB32, QImage::Format_RGBA8888, true);
        });
        Register("bgra_to_rgba/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, bytes32); });
        Register("argb_to_bgra/ours" + at,
                 [=](benchmark::State& s) { OursConvert<BM_PixelBgra32, BM_PixelArgb32>(s, size); });
        Register("argb_to_bgra/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, bytes32); });
        Register("bgra_to_argb/ours" + at,
                 [=](benchmark::State& s) { OursConvert<BM_PixelArgb32, BM_PixelBgra32>(s, size); });
        Register("bgra_to_argb/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, bytes32); });
        Register("rgb24_to_bgra/ours" + at,
                 [=](benchmark::State& s) { OursConvert<BM_PixelBgra32, BM_PixelRgb24>(s, size); });
        Register("rgb24_to_bgra/qt" + at,
                 [=](benchmark::State& s) { QtConvert(s, size, QImage::Format_RGB888, QImage::Format_ARGB32); });
        Register("rgb24_to_bgra/qt_1thread" + at,
                 [=](benchmark::State& s) { QtConvert(s, size, QImage::Format_RGB888, QImage::Format_ARGB32, true); });
        Register("rgb24_to_bgra/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, bytes32); });
        const std::size_t grayBytes = std::size_t(BM_PixelMap<BM_PixelGray8>::RowBytesFor(size.width)) * size.height;
        Register("bgra_to_gray/ours" + at,
                 [=](benchmark::State& s) { OursConvert<BM_PixelGray8, BM_PixelBgra32>(s, size); });
        Register("bgra_to_gray/qt" + at,
                 [=](benchmark::State& s) { QtConvert(s, size, QImage::Format_ARGB32, QImage::Format_Grayscale8); });
        Register("bgra_to_gray/qt_1thread" + at, [=](benchmark::State& s) {
            QtConvert(s, size, QImage::Format_ARGB32, QImage::Format_Grayscale8, true);
        });
        Register("bgra_to_gray/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, grayBytes); });
    }
    const Size scan{2480, 3508};
    Register("pixel1_to_bgra/ours/" + scan.Name(),
             [=](benchmark::State& s) { OursConvert<BM_PixelBgra32, BM_Pixel1>(s, scan); });
    Register("pixel1_to_bgra/qt/" + scan.Name(),
             [=](benchmark::State& s) { QtConvert(s, scan, QImage::Format_Mono, QImage::Format_ARGB32); });
    Register("pixel1_to_bgra/qt_1thread/" + scan.Name(),
             [=](benchmark::State& s) { QtConvert(s, scan, QImage::Format_Mono, QImage::Format_ARGB32, true); });
    Register("pixel1_to_bgra/memcpy/" + scan.Name(),
             [=](benchmark::State& s) { Memcpy(s, std::size_t(scan.width) * scan.height * 4); });
    const Size page{4096, 4096};
    Register("rle_decode/ours/" + page.Name(), [=](benchmark::State& s) { RleDecode(s, page); });
    Register("rle_decode/memcpy/" + page.Name(),
             [=](benchmark::State& s) { Memcpy(s, std::size_t(page.width) * page.height); });
    Register("pin_100000_bitmaps/ours/marked", PinThroughMemoryCache);
    Register("pin_100000_bitmaps/qcache/marked", QCacheInsert);
}

// Keeps every run's rate for the table printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto bytes = run.counters.find("bytes_per_second");
            const auto items = run.counters.find("items_per_second");
            const double rate = bytes != run.counters.end()   ? double(bytes->second)
                                : items != run.counters.end() ? double(items->second)
                                                              : 0;
            m_rates[run.benchmark_name()] = rate;
        }
    }

    // Each of our results as a ratio to every peer of its case and size.
    void PrintRatios() const
    {
        std::printf("\n%-36s %10s   ratios (rates are bytes written or items per second)\n", "ours", "rate");
        for (const auto& [name, rate] : m_rates) {
            const std::size_t first = name.find('/');
            const std::size_t second = name.find('/', first + 1);
            if (name.substr(first + 1, second - first - 1) != "ours")
                continue;
            std::printf("%-36s %10.3g  ", name.substr(0, name.find("/min_time")).c_str(), rate);
            for (const char* peer : {"memcpy", "qt", "qt_1thread", "qcache"}) {
                const auto it = m_rates.find(name.substr(0, first + 1) + peer + name.substr(second));
                if (it != m_rates.end() && it->second > 0)
                    std::printf(" %.2fx %s", rate / it->second, peer);
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv)
{
    QLoggingCategory::setFilterRules(QStringLiteral("cvn.bitmap.*.debug=false"));
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
