/*
 * Renders random but repeatable scenes on one thread and on several, and requires the pictures to
 * match byte for byte. Scene builds the layers from a seed and Render shades them into a new
 * canvas that counts the rows composed in bands; each comparison builds its scene anew from the
 * same seed. The SR_BandPool tests then exercise the pool directly: how pieces are spread over
 * threads, nested work, errors, waiting callers and batches. Those that need pieces to meet on
 * different threads hold them with atomics or a condition variable.
 */
#include "Service/Canvas/Software/SR_BandPool.h"
#include "Service/Canvas/Software/SR_Layers.h"
#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/Canvas/Software/SR_Shader.h"

#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

// A frame shaded in bands of rows on several threads is the frame shaded
// row after row on one, byte for byte.

namespace {
constexpr int kW = 97, kH = 83;

// Makes an outline of 3 to 24 points at evenly spaced angles, each at 0.3 to 1 times the radius.
// The centre may lie up to 10 pixels outside the frame, so some shapes are cut by its edges. The
// order of the draws from rng decides the scene: one more draw here changes everything that
// follows it for the same seed.
SR_Polygon* Star(std::mt19937& rng, SR_Shader* shader)
{
    std::uniform_real_distribution<float> x(-10, kW + 10), y(-10, kH + 10), radius(3, 30), jitter(0.3f, 1.0f);
    const float cx = x(rng), cy = y(rng), r = radius(rng);
    const int n = std::uniform_int_distribution<int>(3, 24)(rng);
    auto* p = new SR_Polygon(false, shader, nullptr);
    for (int k = 0; k < n; ++k) {
        const float a = 6.2831853f * float(k) / float(n), d = r * jitter(rng);
        p->Add(cx + d * std::cos(a), cy + d * std::sin(a));
    }
    p->CloseOutline();
    return p;
}

SR_Shader* Gradient(std::mt19937& rng, bool radial, bool alongRows)
{
    std::uniform_real_distribution<float> c(0, 255), a(0.2f, 1.0f);
    // The first and last stops may be translucent, with an alpha from 0.2 to 1, while the middle
    // one is opaque, so one gradient mixes blended and covering pixels.
    std::vector<SR_GradientShader::ColourPos> stops = {{SR_ColourNonPreMul(c(rng), c(rng), c(rng), a(rng)), 0.0f},
                                                       {SR_ColourNonPreMul(c(rng), c(rng), c(rng), 1), 0.4f},
                                                       {SR_ColourNonPreMul(c(rng), c(rng), c(rng), a(rng)), 1.0f}};
    // Along the rows, each row's colours repeat the row above's.
    const GR_Matrix2x3 toTexture = alongRows ? GR_Matrix2x3(1.0 / kW, 0, 0, 0, 0, 0)
                                             : GR_Matrix2x3(1.0 / kW, 0.3 / kH, -0.2 / kW, 1.0 / kH, 0.1, 0);
    return new SR_GradientShaderMultiple(toTexture, SR_Matrix(), stops, radial, false);
}

SR_Shader* Colour(std::mt19937& rng)
{
    std::uniform_real_distribution<float> c(0, 1), alpha(0.15f, 1.0f);
    // About four shapes in ten are translucent. The channels are multiplied by the alpha, as
    // SR_Colour expects: with a = 0.5 no channel goes above 127.5.
    const float a = c(rng) < 0.4f ? alpha(rng) : 1.0f;
    return new SR_ConstantShader(SR_Colour(255 * a * c(rng), 255 * a * c(rng), 255 * a * c(rng), a));
}

SR_DrawingLayer* DrawingLayer(std::mt19937& rng, int shapes, int strokes)
{
    auto* layer = new SR_DrawingLayer;
    for (int k = 0; k < shapes; ++k) {
        // Of the six kinds, 0 is a gradient along the rows, 1 a radial gradient, and the other
        // four a plain colour.
        const int kind = std::uniform_int_distribution<int>(0, 5)(rng);
        layer->AddObject(Star(rng, kind == 0 ? Gradient(rng, false, true)
                                   : kind == 1 ? Gradient(rng, true, false)
                                               : Colour(rng)));
    }
    std::uniform_real_distribution<float> x(0, kW), y(0, kH), w(0.3f, 3.0f);
    for (int k = 0; k < strokes; ++k) {
        auto* line = new SR_PolyLine(w(rng), nullptr, k % 2 == 0);
        for (int p = 0; p < 5; ++p)
            line->Add(SR_Point(x(rng), y(rng)));
        // Strokes with the same key are added to the same set of lines, so the colour is worked
        // out from the key alone. Six strokes take the keys 0, 1, 2, 0, 1, 2. Key 2 is the
        // translucent one, with the colour (100, 40, 45, 0.5) after multiplying by its alpha.
        const std::uint32_t key = std::uint32_t(k % 3);
        const float a = key == 2 ? 0.5f : 1.0f;
        layer->PolyLines(key, SR_Colour(200 * a, 40 * a * float(key), 90 * a, a)).Add(line);
    }
    return layer;
}

// Drawing layers, a flattened group, a stencil holding a stencil, and a
// blurred picture: every kind of layer the renderer makes.
std::unique_ptr<SR_LayerContainer> Scene(unsigned seed)
{
    std::mt19937 rng(seed);
    auto root = std::make_unique<SR_LayerContainer>();
    root->Add(DrawingLayer(rng, 30, 6));
    auto* image = new SR_BitMapCanvasQImage;
    image->Create(kW, kH, 32);
    // Cleared to transparent first, so that only the 40 by 30 rectangle set below has colour for
    // the blur to spread.
    image->GetImage()->fill(0);
    for (int y = 10; y < 40; ++y)
        for (int x = 30; x < 70; ++x)
            image->GetImage()->setPixel(x, y, 0xc02060c0u);
    // Odd and even seeds give opposite values for the last argument, so a test that runs several
    // seeds covers both.
    root->Add(new SR_EffectLayer(image, 3, 20, seed % 2 == 0));
    auto* flatten = new SR_FlattenLayer;
    flatten->Add(DrawingLayer(rng, 8, 2));
    root->Add(flatten);
    // EndStencil splits the children of a stencil layer: those added before it make the stencil,
    // those added after it are drawn through it. The inner layer is filled in completely before it
    // becomes part of what the outer one shows.
    auto* outer = new SR_StencilLayer;
    outer->Add(DrawingLayer(rng, 4, 1));
    outer->EndStencil();
    auto* inner = new SR_StencilLayer;
    inner->Add(DrawingLayer(rng, 3, 0));
    inner->EndStencil();
    inner->Add(DrawingLayer(rng, 10, 2));
    outer->Add(inner);
    outer->Add(DrawingLayer(rng, 10, 3));
    root->Add(outer);
    root->Add(DrawingLayer(rng, 40, 8));
    return root;
}

// A picture canvas that counts the rows composed in bands.
class CountingCanvas : public SR_BitMapCanvasQImage
{
public:
    void ComposeInBand(SR_Options const& options, int line, SR_Sampling const& sampling) override
    {
        ++inBands;
        SR_BitMapCanvasQImage::ComposeInBand(options, line, sampling);
    }
    // Atomic because rows in different bands are composed on different threads at once. It stays
    // at 0 when a frame is shaded in turn.
    std::atomic<int> inBands{0};
};

struct Frame
{
    QImage picture;
    int inBands = 0;
};

// Shades one whole frame into a canvas of its own. With bandRows at 0 and more than one thread the
// frame is still cut into bands. bandTimes, when given, is both read and rewritten: it orders the
// bands of this frame and returns with the times measured.
Frame Render(SR_LayerContainer& root, int threads, int bandRows, bool exact, bool writeAlpha = false,
             std::vector<float>* bandTimes = nullptr)
{
    CountingCanvas canvas;
    canvas.Create(kW, kH, 32);
    // When alpha is written the background is fully transparent, so the alpha the shapes leave
    // behind shows up in the comparison.
    canvas.SetBackground(VS_RGBA(30, 200, 120, writeAlpha ? 0 : 255));
    // The clear waits for the rows, as a frame's does.
    canvas.BeginDraw(false, true, false);
    SR_ImageRows rows;
    rows.exactTransparency = exact;
    rows.threads = threads;
    rows.bandRows = bandRows;
    rows.bandTimes = bandTimes;
    EXPECT_TRUE(SR_ShadeImage(root, canvas, SR_Options(true, writeAlpha), rows));
    canvas.EndDraw(true);
    // The picture is copied because the canvas, and its image with it, goes when this function
    // returns.
    return {canvas.GetImage()->copy(), canvas.inBands.load()};
}

bool SamePicture(QImage const& a, QImage const& b)
{
    // The sizes are compared first so that the row comparison cannot read past the smaller
    // picture. Rows are compared over width times 4 bytes, which relies on 32-bit pixels and
    // leaves out any padding at the end of a row.
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0)
            return false;
    return true;
}
} // namespace

TEST(SR_Bands, FramesShadedInBandsAreTheFrameShadedInTurn)
{
    for (const bool exact : {true, false})
        for (const bool writeAlpha : {false, true})
            for (const unsigned seed : {1u, 2u, 3u}) {
                const Frame alone = Render(*Scene(seed), 1, 0, exact, writeAlpha);
                EXPECT_EQ(alone.inBands, 0);
                // The band heights reach both ends: 1 cuts the 83 rows into 83 bands, while 40
                // gives three bands of 40, 40 and 3 rows, fewer than 8 or 13 threads can share.
                for (const int threads : {2, 3, 8, 13})
                    for (const int bandRows : {0, 1, 3, 7, 40}) {
                        SCOPED_TRACE(testing::Message() << (exact ? "exact" : "screen door")
                                                        << (writeAlpha ? ", alpha written" : "") << ", seed " << seed
                                                        << ", " << threads << " threads, bands of " << bandRows);
                        const Frame banded = Render(*Scene(seed), threads, bandRows, exact, writeAlpha);
                        // The count is compared with the frame's height because an equal picture
                        // alone would not show that the bands were used.
                        EXPECT_EQ(banded.inBands, kH);
                        EXPECT_TRUE(SamePicture(banded.picture, alone.picture));
                    }
            }
}

TEST(SR_Bands, BandsHandedOutTheLongestFirstShadeTheSameFrame)
{
    // Rounds up so that the short last band counts: (83 + 6) / 7 is 12, eleven bands of 7 rows and
    // one of 6.
    constexpr int kBandRows = 7, kBands = (kH + kBandRows - 1) / kBandRows;
    const Frame alone = Render(*Scene(4), 1, 0, true);
    struct Case
    {
        const char* name;
        std::vector<float> times;
    };
    std::vector<float> rising(kBands), uneven(kBands);
    for (int b = 0; b < kBands; ++b) {
        rising[std::size_t(b)] = float(b);
        // Gives 0, 2, 4, 1, 3 and then repeats, so the twelve bands contain equal times as well as
        // times out of order.
        uneven[std::size_t(b)] = float((b * 7) % 5);
    }
    // Each case is taken by value because Render overwrites its times. The last case has 3 times
    // for 12 bands; a list of the wrong length is ignored and comes back with 12 entries.
    for (Case c : {Case{"the last band first", rising}, Case{"uneven, with ties", uneven},
                   Case{"times of another cut, not used", {1, 2, 3}}}) {
        SCOPED_TRACE(c.name);
        const Frame banded = Render(*Scene(4), 8, kBandRows, true, false, &c.times);
        EXPECT_EQ(banded.inBands, kH);
        EXPECT_TRUE(SamePicture(banded.picture, alone.picture));
        ASSERT_EQ(c.times.size(), std::size_t(kBands)) << "each band's time, for the next frame";
        // The second frame is ordered by times really measured in the first, not by made-up ones.
        const Frame next = Render(*Scene(4), 8, kBandRows, true, false, &c.times);
        EXPECT_TRUE(SamePicture(next.picture, alone.picture));
    }
}

TEST(SR_Bands, AFrameWithAnObjectThatCannotShadeInBandsIsShadedInTurn)
{
    struct Walked : SR_Polygon
    {
        using SR_Polygon::SR_Polygon;
        // One such object is enough to have the whole frame shaded on one thread, whatever number
        // of threads and band height was asked for.
        bool ShadesInBands() const override { return false; }
    };
    // Builds the scene afresh for each frame, with the extra polygon in the topmost layer.
    auto scene = [] {
        auto root = Scene(5);
        auto* layer = new SR_DrawingLayer;
        auto* p = new Walked(false, new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), nullptr);
        for (SR_Point q : {SR_Point(5, 5), SR_Point(60, 10), SR_Point(40, 70)})
            p->Add(q.x, q.y);
        p->CloseOutline();
        layer->AddObject(p);
        root->Add(layer);
        return root;
    };
    const Frame alone = Render(*scene(), 1, 0, true);
    const Frame asked = Render(*scene(), 8, 4, true);
    EXPECT_EQ(asked.inBands, 0);
    EXPECT_TRUE(SamePicture(asked.picture, alone.picture));
}

TEST(SR_Bands, AStoppedFrameLeavesTheRowsItDidNotReachCleared)
{
    // Rows in bands past the first ten wait until the frame is stopped.
    class GatedCanvas : public CountingCanvas
    {
    public:
        void ComposeInBand(SR_Options const& options, int line, SR_Sampling const& sampling) override
        {
            // The atomic increment hands each caller its own number, so exactly ten calls pass
            // straight through and later ones spin until the gate opens.
            if (++passed > 10)
                while (!open.load())
                    std::this_thread::yield();
            CountingCanvas::ComposeInBand(options, line, sampling);
        }
        std::atomic<int> passed{0};
        std::atomic<bool> open{false};
    };
    const Frame whole = Render(*Scene(7), 1, 0, true);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        GatedCanvas canvas;
        canvas.Create(kW, kH, 32);
        canvas.SetBackground(VS_RGBA(30, 200, 120, 255));
        canvas.BeginDraw(false, true, false);
        auto root = Scene(7);
        SR_ImageRows rows;
        rows.threads = threads;
        rows.bandRows = 5;
        rows.keepGoing = [&](int composed) {
            if (composed < 10)
                return true;
            // The gate is opened before the stop is reported. Workers held in ComposeInBand could
            // not finish otherwise, and SR_ShadeImage would wait for them without end.
            canvas.open = true;
            return false;
        };
        EXPECT_FALSE(SR_ShadeImage(*root, canvas, SR_Options(true, false), rows));
        canvas.EndDraw(true);
        const QImage& picture = *canvas.GetImage();
        int composed = 0;
        for (int y = 0; y < kH; ++y) {
            // A row has to be either finished or untouched background; a half-composed one matches
            // neither. Rows that are plain background even in the whole frame satisfy both tests
            // and are not counted as composed.
            const bool same = std::memcmp(picture.constScanLine(y), whole.picture.constScanLine(y), kW * 4) == 0;
            bool cleared = true;
            for (int x = 0; x < kW; ++x)
                cleared = cleared && picture.pixel(x, y) == qRgba(30, 200, 120, 255);
            EXPECT_TRUE(same || cleared) << "row " << y;
            composed += same && !cleared;
        }
        EXPECT_GE(composed, 1);
        // Each thread may be holding one more row when the stop comes, and that row is still
        // finished: with 4 threads at most 14 are composed.
        EXPECT_LE(composed, 10 + threads);
    }
}

TEST(SR_Bands, ThreadsThatShadedBandsEndCleanly)
{
    // What the workers keep for their bands goes with them.
    const Frame alone = Render(*Scene(9), 1, 0, true);
    QImage picture;
    {
        // Declared first in the block, the pool is destroyed last, after the scene and the canvas
        // its workers drew with. The comparison comes after the block, when the pool has already
        // gone.
        SR_BandPool pool;
        SR_BitMapCanvasQImage canvas;
        canvas.Create(kW, kH, 32);
        canvas.SetBackground(VS_RGBA(30, 200, 120, 255));
        canvas.BeginDraw(false, true, false);
        SR_ImageRows rows;
        rows.threads = 5;
        rows.pool = &pool;
        auto root = Scene(9);
        EXPECT_TRUE(SR_ShadeImage(*root, canvas, SR_Options(true, false), rows));
        canvas.EndDraw(true);
        picture = canvas.GetImage()->copy();
    }
    EXPECT_TRUE(SamePicture(picture, alone.picture));
}

TEST(SR_BandPool, EveryPieceRunsOnceOnUpToTheThreadsAsked)
{
    SR_BandPool& pool = SR_BandPool::Instance();
    for (const int threads : {1, 2, 3, 8, 13}) {
        // Sized once at the start, since atomics cannot be moved and the vector could not grow.
        // The set of ids is no atomic, so the pieces add to it under the mutex.
        std::vector<std::atomic<int>> runs(100);
        std::mutex mutex;
        std::set<std::thread::id> ids;
        pool.Run(int(runs.size()), threads, [&](int k) {
            ++runs[std::size_t(k)];
            std::lock_guard<std::mutex> lock(mutex);
            ids.insert(std::this_thread::get_id());
        });
        for (auto const& n : runs)
            EXPECT_EQ(n.load(), 1);
        // The thread count is an upper limit: quick pieces may all be done before every worker has
        // taken one.
        EXPECT_LE(int(ids.size()), threads);
    }
}

TEST(SR_BandPool, PiecesRunAtOnce)
{
    // Each of the two waits for the other to start: on one thread they
    // would never both run.
    std::mutex mutex;
    std::condition_variable both;
    int started = 0;
    bool met = true;
    SR_BandPool::Instance().Run(2, 2, [&](int) {
        std::unique_lock<std::mutex> lock(mutex);
        ++started;
        both.notify_all();
        // The wait stands before met so that it takes place even when met is already false. It
        // releases the mutex, which lets the other piece in to raise started. The limit of 30
        // seconds turns a pool that runs the pieces one by one into a failure instead of a hang.
        met = both.wait_for(lock, std::chrono::seconds(30), [&] { return started == 2; }) && met;
    });
    EXPECT_TRUE(met);
}

TEST(SR_BandPool, WorkInsideWorkAndErrorsComeBackToTheCaller)
{
    SR_BandPool& pool = SR_BandPool::Instance();
    std::atomic<int> inner{0};
    // Four pieces each run three more, 12 in all. All four threads may be busy with outer pieces,
    // so the inner jobs must get done without waiting for a free one.
    pool.Run(4, 4, [&](int) { pool.Run(3, 4, [&](int) { ++inner; }); });
    EXPECT_EQ(inner.load(), 12);
    EXPECT_THROW(pool.Run(6, 3, [](int k) {
        if (k == 4)
            throw std::runtime_error("piece 4");
    }),
                 std::runtime_error);
    // The pool serves the next job as before.
    std::atomic<int> after{0};
    pool.Run(5, 3, [&](int) { ++after; });
    EXPECT_EQ(after.load(), 5);
}

TEST(SR_BandPool, AWaitingCallerTakesNoWorkAndIsCalledBack)
{
    // Workers started for this very job take it too (a pool of its own,
    // whose workers all start here).
    SR_BandPool pool;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> onCaller{false};
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    int waited = 0;
    // The second function passed to Run is the one the caller is called back with while it waits.
    // The pieces spin until that call sets release, so none can finish before the caller has been
    // called back.
    pool.Run(
        3, 3,
        [&](int) {
            onCaller = onCaller || std::this_thread::get_id() == caller;
            // Held until the caller has been called back at least once.
            while (!release.load())
                std::this_thread::yield();
            ++runs;
        },
        [&] {
            ++waited;
            release = true;
        });
    EXPECT_FALSE(onCaller.load());
    EXPECT_EQ(runs.load(), 3);
    EXPECT_GE(waited, 1);
}

TEST(SR_BandPool, APieceOfABatchRunsWhileTheCallerGoesOn)
{
    // The piece waits for the caller to go on past Add: run at Add it would
    // wait its full time and find the caller never came.
    SR_BandPool pool;
    // The count includes the caller, which is why at most 3 different ids may turn up below.
    pool.SetThreads(3);
    std::atomic<bool> calledOn{false}, metCaller{false};
    std::atomic<int> runs{0};
    std::mutex mutex;
    std::set<std::thread::id> ids;
    {
        SR_BandPool::Batch batch(pool);
        batch.Add([&] {
            // The deadline lets a pool that runs the piece inside Add fail the test instead of
            // spinning for ever.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!calledOn.load() && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            metCaller = calledOn.load();
        });
        calledOn = true;
        for (int k = 0; k < 40; ++k)
            batch.Add([&] {
                ++runs;
                std::lock_guard<std::mutex> lock(mutex);
                ids.insert(std::this_thread::get_id());
            });
        // Wait returns when all pieces are done, so runs is final here. The pieces refer to locals
        // declared outside this block, which outlive the batch.
        batch.Wait();
        EXPECT_EQ(runs.load(), 40);
    }
    EXPECT_TRUE(metCaller.load());
    EXPECT_LE(ids.size(), 3u) << "the workers and the caller";
}

TEST(SR_BandPool, OnOneThreadAPieceRunsAsItIsAdded)
{
    SR_BandPool pool;
    pool.SetThreads(1);
    SR_BandPool::Batch batch(pool);
    std::thread::id ranOn;
    batch.Add([&] { ranOn = std::this_thread::get_id(); });
    // Checked before Wait, since the piece must already have run inside Add. For the same reason
    // ranOn needs no lock.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    batch.Wait();
}

TEST(SR_BandPool, AnErrorOfAPieceComesBackFromWaitAndThePoolGoesOn)
{
    SR_BandPool pool;
    pool.SetThreads(4);
    std::atomic<int> after{0};
    {
        SR_BandPool::Batch batch(pool);
        for (int k = 0; k < 8; ++k)
            batch.Add([k, &after] {
                if (k == 5)
                    throw std::runtime_error("piece 5");
                ++after;
            });
        EXPECT_THROW(batch.Wait(), std::runtime_error);
        EXPECT_EQ(after.load(), 7) << "the other pieces ran";
        // The error is handed over once: the same batch takes another piece, and its next Wait
        // does not throw. That makes 7 + 1 = 8.
        batch.Add([&] { ++after; });
        batch.Wait();
    }
    EXPECT_EQ(after.load(), 8);
    // A job after the batch runs as before.
    std::atomic<int> job{0};
    pool.Run(6, 4, [&](int) { ++job; });
    EXPECT_EQ(job.load(), 6);
}
