// Bitmap pixel work beside peers on the same pixels in the same run: the
// format conversions beside QImage::convertToFormat and a memcpy of the larger
// of the bytes they read and write, decoding a compressed grey page beside a memcpy of the decoded
// bytes, pinning buffers through the memory cache beside a QCache insert,
// resizing beside QImage::scaled, thresholding and inverting a page beside a
// memcpy of it, and a cache-file round trip beside a plain write and read.
// After the run each of ours is given as its time over each peer's.

#include "bench/BenchRatios.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_RLECompressedGray8Bitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"

#include <QCache>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Frame dimensions in pixels. Name() gives the text that ends most benchmark names, such as
// "1920x1080", and Register pairs benchmarks by comparing that text exactly, so its form must stay
// the same for ours and the peers.
struct Size
{
    unsigned width, height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const std::vector<Size> kFrameSizes = {{1920, 1080}, {4096, 4096}};

// Deterministic noise, so every run converts the same pixels.
void Fill(unsigned char* bytes, std::size_t count)
{
    // The seed is set again on each call, so two buffers of equal length get identical bytes
    // whichever benchmark asks for them.
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        // The product is meant to overflow: unsigned 32-bit arithmetic wraps, which is well
        // defined. From 12345 the first step gives 87628868 after wrapping.
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after very short
        // periods. For the first state, 87628868 >> 24 is 5, so every filled buffer starts with 5.
        bytes[i] = std::uint8_t(state >> 24);
    }
}

// Builds a map of the wanted pixel type and fills its whole buffer, including whatever padding the
// rows may have. The reference is held while GetBaseAddr is written through and is gone when the
// function returns; the caller owns the map.
template <class T>
std::unique_ptr<BM_PixelMap<T>> NoiseMap(Size size)
{
    auto map = std::make_unique<BM_PixelMap<T>>(size.width, size.height);
    BM_Bitmap::BufferRef reference;
    map->GetPixelBuffer().GetRef(reference, true);
    Fill(map->GetBaseAddr(), map->GetBufferSize());
    return map;
}

// D is the pixel type written and S the one read, in the same order as the arguments of Convert.
// The destination is built once before the loop, so its construction is not timed, whereas
// QtConvert gets a new image in every iteration.
template <class D, class S>
void OursConvert(benchmark::State& state, Size size)
{
    auto source = NoiseMap<S>(size);
    BM_PixelMap<D> destination(size.width, size.height);
    for (auto _ : state) {
        BM_Util::Convert(destination, *source);
        // Nothing reads the destination, so the compiler is told that memory may be observed here
        // and has to complete the writes before the iteration ends.
        benchmark::ClobberMemory();
    }
    // The rate counts the bytes written, not those read: for a conversion to grey that is about a
    // quarter of the source.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * destination.GetBufferSize());
}

// Qt spreads the conversion of a large image over its global thread pool;
// with oneThread the pool is held to one thread for a like-for-like figure.
void QtConvert(benchmark::State& state, Size size, QImage::Format from, QImage::Format to, bool oneThread = false)
{
    // The global pool is shared by the whole process, so the limit found here is put back at the
    // end. Without that, one single-threaded case would slow each Qt case that runs after it.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    if (oneThread)
        pool->setMaxThreadCount(1);
    // This constructor leaves the pixels uninitialised; Fill then writes all of sizeInBytes, row
    // padding included.
    QImage source(int(size.width), int(size.height), from);
    Fill(source.bits(), std::size_t(source.sizeInBytes()));
    std::int64_t written = 0;
    for (auto _ : state) {
        // The converted image lives for one iteration, so its allocation and release are part of
        // the time measured. Its size is copied to written because the image no longer exists when
        // the rate is set after the loop.
        QImage converted = source.convertToFormat(to);
        benchmark::DoNotOptimize(converted.constBits());
        written = converted.sizeInBytes();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * written);
    pool->setMaxThreadCount(threads);
}

void Memcpy(benchmark::State& state, std::size_t bytes)
{
    // Both vectors are zeroed on construction, so the pages of the target have been touched before
    // timing starts and the loop measures copying rather than first-use page faults.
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
    // Each row alternates a gap of 0 to 199 pixels with a run of 0 to 23 ink pixels, and the
    // generator carries on from row to row so that rows differ. Gap pixels are skipped, not
    // written, and stay as the new buffer holds them.
    auto page = std::make_unique<BM_PixelMap<BM_PixelGray8>>(size.width, size.height);
    BM_Bitmap::BufferRef reference;
    page->GetPixelBuffer().GetRef(reference, true);
    std::uint32_t state = 99;
    for (unsigned y = 0; y < size.height; ++y) {
        unsigned char* row = page->GetRow(y);
        for (unsigned x = 0; x < size.width;) {
            state = state * 1664525u + 1013904223u;
            // Gap and run length come from different bits of one state. The first state is
            // 1178692198, giving a gap of 4604266 % 200 = 66 and a run of 1124 % 24 = 20, so the
            // first stroke covers x = 66 to 85.
            const unsigned gap = (state >> 8) % 200;
            const unsigned ink = (state >> 20) % 24;
            x += gap;
            // The gap may already have carried x past the right edge, and a run may reach it, so x
            // is checked before each write. Values fall between 64 and 255, which keeps ink
            // distinct from zero; the first one written is 64 + 166 = 230.
            for (unsigned i = 0; i < ink && x < size.width; ++i, ++x)
                row[x] = std::uint8_t(64 + (state >> (i % 24)) % 192);
        }
    }
    return page;
}

void RleDecode(benchmark::State& state, Size size)
{
    // The page is a temporary that lasts until the end of this statement, so only the compressed
    // form remains during the loop. The unique_ptr takes ownership of what Compress returns.
    std::unique_ptr<BM_RLECompressedGray8Bitmap> compressed(BM_RLECompressedGray8Bitmap::Compress(*InkPage(size)));
    // Starts without dimensions and leaves it to Convert to give it the size of the source. Its
    // buffer size is therefore read only after the loop, once a decode has taken place.
    BM_PixelMap<BM_PixelGray8> decoded;
    for (auto _ : state) {
        BM_Util::Convert(decoded, *compressed);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * decoded.GetBufferSize());
}

// Used by both the pinning case and its QCache peer, so that the two do equal work per iteration.
// The registered names spell out 100000 as text and have to be changed along with it.
constexpr int kPinnedBitmaps = 100000;

// Pins many tiny bitmaps in turn, with the process-wide cache set up for the purpose. The folder,
// the memory limit and the buffer type are set before the first bitmap is made; the type and the
// folder are put back afterwards so that later benchmarks run without this cache.
void PinThroughMemoryCache(benchmark::State& state)
{
    QTemporaryDir cacheFolder;
    UT_Cache::SetGeneralCacheFolderForTesting(UT_String(cacheFolder.path()) + "/");
    // Room for twice as many cost units as there are bitmaps: 200000 units for 100000 bitmaps.
    UT_SimpleCacheMgr::Instance()->SetMaximumMemoryUsage(1, 2L * kPinnedBitmaps * UT_SimpleCacheMgr::kCostUnit);
    BM_Bitmap::Buffer::SetType(1);
    {
        // The inner scope destroys the bitmaps before the cache is cleared and the buffer type is
        // switched back. The reference is declared after them and so is destroyed first, while the
        // buffer it last pinned still exists.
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
    // Each entry costs 1, so the total peaks at 100000 out of 200000 and nothing is evicted. From
    // the second iteration on, each insert replaces an existing key, and the cache, which owns the
    // values, deletes the old int.
    QCache<qint64, int> cache(2 * kPinnedBitmaps);
    for (auto _ : state)
        for (int i = 0; i < kPinnedBitmaps; ++i)
            cache.insert(i, new int(i), 1);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kPinnedBitmaps);
}

// ---- resizing beside QImage::scaled on the same pixels

QImage NoiseImage(Size size)
{
    QImage image(int(size.width), int(size.height), QImage::Format_ARGB32);
    Fill(image.bits(), std::size_t(image.sizeInBytes()));
    return image;
}

// The destination is kept between iterations, so only the first call meets an empty one. One item
// is one resize, since source and target sizes differ and a byte rate would say little.
void OursResize(benchmark::State& state, Size from, Size to)
{
    auto source = NoiseMap<BM_PixelRgba32>(from);
    BM_PixelMap<BM_PixelRgba32> destination;
    for (auto _ : state) {
        BM_Util::Resize(source.get(), to.width, to.height, &destination);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// With frames above 1, a single iteration scales the same source that many times and still counts
// as one item, matching OursFastResize. The thread limit is changed and put back as in QtConvert.
void QtScaled(benchmark::State& state, Size from, Size to, Qt::TransformationMode mode, int frames = 1,
              bool oneThread = false)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    if (oneThread)
        pool->setMaxThreadCount(1);
    const QImage source = NoiseImage(from);
    for (auto _ : state)
        for (int i = 0; i < frames; ++i) {
            QImage scaled = source.scaled(int(to.width), int(to.height), Qt::IgnoreAspectRatio, mode);
            benchmark::DoNotOptimize(scaled.constBits());
        }
    state.SetItemsProcessed(state.iterations());
    pool->setMaxThreadCount(threads);
}

void OursFastResize(benchmark::State& state, Size from, Size to, int frames)
{
    // Four separate buffers with identical contents, visited in turn: with 200 frames each one is
    // read 50 times. This way successive frames do not come from the same memory.
    std::vector<std::unique_ptr<BM_PixelMap<BM_PixelBgra32>>> sources;
    for (int i = 0; i < 4; ++i)
        sources.push_back(NoiseMap<BM_PixelBgra32>(from));
    BM_PixelMap<BM_PixelBgra32> thumbnail;
    for (auto _ : state)
        for (int i = 0; i < frames; ++i) {
            BM_Util::FastResize(*sources[std::size_t(i) % sources.size()], to.width, to.height, thumbnail);
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations());
}

// ---- thresholding and inverting a scanned page beside a memcpy of it

const Size kScan{2480, 3508};

// Paper white, ink dark, as a scanner gives it.
std::unique_ptr<BM_PixelMap<BM_PixelGray8>> ScannedPage()
{
    auto page = InkPage(kScan);
    BM_Util::Invert(*page);
    return page;
}

// Thresholds a fresh copy of the page in each iteration. ThresholdImage receives both images
// through writable pointers, so the copy and the mask are prepared again every time, with the
// clock stopped so that this work is not counted.
void Threshold(benchmark::State& state, unsigned radius)
{
    auto page = ScannedPage();
    BM_PixelMap<BM_PixelGray8> grey(kScan.width, kScan.height);
    BM_PixelMap<BM_Pixel1> mask(kScan.width, kScan.height);
    for (auto _ : state) {
        state.PauseTiming();
        grey = *page;
        {
            // The reference is needed only while the mask is zeroed through its base address; the
            // braces let go of it before the timed call.
            BM_Bitmap::BufferRef reference;
            mask.GetPixelBuffer().GetRef(reference, true);
            std::memset(mask.GetBaseAddr(), 0, mask.GetBufferSize());
        }
        state.ResumeTiming();
        BM_Util::ThresholdImage(&grey, &mask, 127, radius, radius);
    }
    state.SetItemsProcessed(state.iterations());
}

void InvertPage(benchmark::State& state)
{
    auto page = ScannedPage();
    for (auto _ : state) {
        // Works in place, so the iterations alternate between the page and its negative. The
        // amount of data stays the same, and no copy has to be timed or excluded.
        BM_Util::Invert(*page);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void MemcpyPage(benchmark::State& state)
{
    // Row bytes times height, rather than width times height, so that any padding of the rows is
    // copied as well. For 2480 by 3508 that is at least 8699840 bytes.
    const std::size_t bytes = std::size_t(BM_PixelMap<BM_PixelGray8>::RowBytesFor(kScan.width)) * kScan.height;
    std::vector<unsigned char> from(bytes), to(bytes);
    Fill(from.data(), bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- evicting a bitmap to its cache file and restoring it, beside a plain
// write and read of the same bytes (both in memory-backed storage when the
// machine has it)

QString ScratchRoot()
{
    // isWritable is false for a path that does not exist, so systems without /dev/shm fall back to
    // the ordinary temporary folder. Both cache-file benchmarks call this, which keeps them on the
    // same kind of storage.
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

// Each iteration changes one pixel, releases the buffer's memory and pins the buffer again, which
// has to bring the pixels back. The cache settings are process-wide: they are made before the map
// exists and undone after it is destroyed.
void EvictAndRestore(benchmark::State& state)
{
    QTemporaryDir folder(ScratchRoot() + QStringLiteral("/cvn-bench-XXXXXX"));
    UT_Cache::SetGeneralCacheFolderForTesting(UT_String(folder.path()) + "/");
    // A very large limit, so that memory leaves through the explicit ReleaseMemory call in the
    // loop and not because the cache is full. The map itself holds 4096 x 4096 x 4 = 67108864
    // bytes.
    UT_SimpleCacheMgr::Instance()->SetMaximumMemoryUsage(1, 1L << 40);
    BM_Bitmap::Buffer::SetType(1);
    {
        auto map = NoiseMap<BM_PixelBgra32>({4096, 4096});
        std::uint8_t change = 0;
        for (auto _ : state) {
            // A change each time, so that every eviction writes the file.
            map->SetPixelAt(0u, 0u, BM_PixelBgra32{change++, 0, 0, 255});
            map->GetPixelBuffer().ReleaseMemory();
            // Declared inside the loop body so that it is gone before the next iteration calls
            // ReleaseMemory; a reference kept across iterations would still pin the buffer at that
            // point.
            BM_Bitmap::BufferRef reference;
            map->GetPixelBuffer().GetRef(reference, false);
            benchmark::DoNotOptimize(map->GetBaseAddr());
        }
        state.SetItemsProcessed(state.iterations());
    }
    UT_SimpleCacheMgr::Instance()->ClearCache();
    BM_Bitmap::Buffer::SetType(BM_Bitmap::Buffer::kNoCacheType);
    // The instance pointer can be null, hence the check. This runs before the folder setting is
    // cleared and before the temporary folder is deleted at the end of the function.
    if (UT_Cache::_instance)
        UT_Cache::_instance->OnAppClosing();
    UT_Cache::SetGeneralCacheFolderForTesting(UT_String());
}

void PlainWriteAndRead(benchmark::State& state)
{
    QTemporaryDir folder(ScratchRoot() + QStringLiteral("/cvn-bench-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("plain.raw"));
    // 67108864 bytes, the pixel count and depth of the map in EvictAndRestore. The size is written
    // out in both functions and has to be changed in both.
    QByteArray bytes(4096 * 4096 * 4, Qt::Uninitialized);
    Fill(reinterpret_cast<unsigned char*>(bytes.data()), std::size_t(bytes.size()));
    for (auto _ : state) {
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        // QFile buffers its writes, so the file is closed before it is opened again for reading;
        // otherwise the last part might not be there yet.
        out.close();
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        QByteArray back = in.readAll();
        benchmark::DoNotOptimize(back.constData());
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- registration: "<case>/<who>/<size>"; each of ours is set beside the
// peers of the same case and size.

std::vector<std::pair<std::string, std::string>> g_pairs;

// Registers one benchmark; a name whose second part is not "ours" is a peer,
// and each of ours is paired with every peer of its case and size.
template <class F>
void Register(const std::string& name, F&& f)
{
    // The callable is kept and run only after registration is over, so it must own what it needs
    // or refer to objects that live as long as the program.
    benchmark::RegisterBenchmark(name.c_str(), std::forward<F>(f))->Unit(benchmark::kMillisecond);
    // Splits the name at its first two slashes. For "rgba_to_bgra/qt/1920x1080" they are at 12 and
    // 15, so who is "qt" and the pair is "rgba_to_bgra/ours/1920x1080" with the full name. A peer
    // name with a single slash would make the substr below throw std::out_of_range.
    const std::size_t first = name.find('/');
    const std::size_t second = name.find('/', first + 1);
    const std::string who = name.substr(first + 1, second - first - 1);
    if (who == "ours")
        return;
    // The name of ours is built from text and not looked up, so ours and its peers may be
    // registered in any order, but the case and size parts must be spelled identically.
    g_pairs.emplace_back(name.substr(0, first + 1) + "ours" + name.substr(second), name);
}

// Fills both the benchmark registry and g_pairs. The lambdas capture by value because they run
// after this function has returned, when its locals and loop variables no longer exist.
void RegisterAll()
{
    for (const Size size : kFrameSizes) {
        const std::string at = "/" + size.Name();
        // The cast comes first so that the product is computed in size_t. It gives 8294400 bytes
        // for 1920x1080 and 67108864 for 4096x4096.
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
        Register("bgra_to_gray/ours" + at,
                 [=](benchmark::State& s) { OursConvert<BM_PixelGray8, BM_PixelBgra32>(s, size); });
        Register("bgra_to_gray/qt" + at,
                 [=](benchmark::State& s) { QtConvert(s, size, QImage::Format_ARGB32, QImage::Format_Grayscale8); });
        Register("bgra_to_gray/qt_1thread" + at, [=](benchmark::State& s) {
            QtConvert(s, size, QImage::Format_ARGB32, QImage::Format_Grayscale8, true);
        });
        // The peer copies the larger side, the bytes read.
        Register("bgra_to_gray/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, bytes32); });
    }
    // The other conversions the program makes, each beside a memcpy of the
    // larger of its bytes read and written.
    const Size frame{1920, 1080};
    const std::string at = "/" + frame.Name();
    // 2073600 pixels. The peers below copy four bytes for each, because the 32-bit side is the
    // larger one in all of these conversions.
    const std::size_t pixels = std::size_t(frame.width) * frame.height;
    Register("gray8_to_bgra/ours" + at,
             [=](benchmark::State& s) { OursConvert<BM_PixelBgra32, BM_PixelGray8>(s, frame); });
    Register("gray8_to_bgra/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, pixels * 4); });
    Register("bgra_to_rgb24/ours" + at,
             [=](benchmark::State& s) { OursConvert<BM_PixelRgb24, BM_PixelBgra32>(s, frame); });
    Register("bgra_to_rgb24/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, pixels * 4); });
    Register("bgr24_to_bgra/ours" + at,
             [=](benchmark::State& s) { OursConvert<BM_PixelBgra32, BM_PixelBgr24>(s, frame); });
    Register("bgr24_to_bgra/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, pixels * 4); });
    Register("argb16_to_bgra/ours" + at,
             [=](benchmark::State& s) { OursConvert<BM_PixelBgra32, BM_PixelArgb16>(s, frame); });
    Register("argb16_to_bgra/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, pixels * 4); });
    Register("bgra_to_argb16/ours" + at,
             [=](benchmark::State& s) { OursConvert<BM_PixelArgb16, BM_PixelBgra32>(s, frame); });
    Register("bgra_to_argb16/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, pixels * 4); });
    Register("pixel8_to_bgra/ours" + at,
             [=](benchmark::State& s) { OursConvert<BM_PixelBgra32, BM_Pixel8>(s, frame); });
    Register("pixel8_to_bgra/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, pixels * 4); });
    Register("bgra_to_pixel8/ours" + at,
             [=](benchmark::State& s) { OursConvert<BM_Pixel8, BM_PixelBgra32>(s, frame); });
    Register("bgra_to_pixel8/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, pixels * 4); });
    Register("pixel2_to_bgra/ours" + at,
             [=](benchmark::State& s) { OursConvert<BM_PixelBgra32, BM_Pixel2>(s, frame); });
    Register("pixel2_to_bgra/memcpy" + at, [=](benchmark::State& s) { Memcpy(s, pixels * 4); });
    const Size scan{2480, 3508};
    Register("pixel1_to_bgra/ours/" + scan.Name(),
             [=](benchmark::State& s) { OursConvert<BM_PixelBgra32, BM_Pixel1>(s, scan); });
    Register("pixel1_to_bgra/qt/" + scan.Name(),
             [=](benchmark::State& s) { QtConvert(s, scan, QImage::Format_Mono, QImage::Format_ARGB32); });
    Register("pixel1_to_bgra/qt_1thread/" + scan.Name(),
             [=](benchmark::State& s) { QtConvert(s, scan, QImage::Format_Mono, QImage::Format_ARGB32, true); });
    // The bitmap written is far larger than the one-bit source, so the peer copies its 2480 x 3508
    // x 4 = 34799360 bytes.
    Register("pixel1_to_bgra/memcpy/" + scan.Name(),
             [=](benchmark::State& s) { Memcpy(s, std::size_t(scan.width) * scan.height * 4); });
    const Size page{4096, 4096};
    Register("rle_decode/ours/" + page.Name(), [=](benchmark::State& s) { RleDecode(s, page); });
    // Grey pixels take one byte each, so the peer copies 16777216 bytes, the decoded size and not
    // the compressed one.
    Register("rle_decode/memcpy/" + page.Name(),
             [=](benchmark::State& s) { Memcpy(s, std::size_t(page.width) * page.height); });
    // The last part of the name need not be a size; it only has to be the same for ours and the
    // peer.
    Register("pin_100000_bitmaps/ours/marked", PinThroughMemoryCache);
    Register("pin_100000_bitmaps/qcache/marked", QCacheInsert);

    // Source and target sizes: a reduction by 32, a reduction by 4 and an enlargement by 1.5 in
    // each direction.
    const std::vector<std::pair<Size, Size>> resizes = {
        {{2048, 2048}, {64, 64}}, {{4096, 4096}, {1024, 1024}}, {{1024, 1024}, {1536, 1536}}};
    // Named copies: clang 14 captures no structured binding.
    for (const auto& sizes : resizes) {
        const Size from = sizes.first, to = sizes.second;
        const std::string name = "resize/";
        const std::string at = "/" + from.Name() + "_to_" + to.Name();
        Register(name + "ours" + at, [=](benchmark::State& s) { OursResize(s, from, to); });
        Register(name + "qt" + at, [=](benchmark::State& s) { QtScaled(s, from, to, Qt::SmoothTransformation); });
        Register(name + "qt_1thread" + at,
                 [=](benchmark::State& s) { QtScaled(s, from, to, Qt::SmoothTransformation, 1, true); });
    }
    // One twelfth of the 1920x1080 frame in both directions, so the aspect ratio is kept.
    const Size thumbnail{160, 90};
    // The frame count stands in the name and in both calls. All of them have to agree, since the
    // ratio compares whole batches of 200.
    Register("fast_resize_200_frames/ours/" + frame.Name(),
             [=](benchmark::State& s) { OursFastResize(s, frame, thumbnail, 200); });
    Register("fast_resize_200_frames/qt/" + frame.Name(),
             [=](benchmark::State& s) { QtScaled(s, frame, thumbnail, Qt::FastTransformation, 200); });
    for (const unsigned radius : {0u, 3u}) {
        const std::string name = "threshold_radius_" + std::to_string(radius);
        Register(name + "/ours/" + kScan.Name(), [=](benchmark::State& s) { Threshold(s, radius); });
        // The same copy is registered again under each case name, because a peer is paired only
        // with ours of its own case.
        Register(name + "/memcpy/" + kScan.Name(), MemcpyPage);
    }
    Register("invert/ours/" + kScan.Name(), InvertPage);
    Register("invert/memcpy/" + kScan.Name(), MemcpyPage);
    Register("evict_and_restore/ours/4096x4096", EvictAndRestore);
    Register("evict_and_restore/plain/4096x4096", PlainWriteAndRead);
}

} // namespace

// Each line after the table is our time over the peer's: below 1 we are
// faster. Against memcpy it is the inverse of the ratio of bytes written per
// second (0.66x memcpy's rate is a time ratio of 1.5).
int main(int argc, char** argv)
{
    // Turns off debug messages of the categories below cvn.bitmap, whose output would otherwise be
    // timed and mixed into the results table; warnings are unaffected.
    QLoggingCategory::setFilterRules(QStringLiteral("cvn.bitmap.*.debug=false"));
    MMX_BitmapSystemQT::Install();
    // Has to come before the run, which needs the registered benchmarks and the finished list of
    // pairs.
    RegisterAll();
    return BenchMainWithRatios(argc, argv, g_pairs);
}
