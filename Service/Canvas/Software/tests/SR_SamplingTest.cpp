#include "Service/Canvas/Software/SR_Sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {
// Sample columns first .. last - 1 of every row.
SR_SamplingMask Columns(int first, int last)
{
    SR_SamplingMask m;
    m.AddColumnsFrom(first);
    m.RemoveColumnsFrom(last);
    return m;
}

// A partial mask of the given samples (allBut: of all samples but those).
SR_SamplingMask Samples(std::initializer_list<int> bits, bool allBut)
{
    SR_SamplingMask m;
    m.state = SR_SamplingMask::ePartial;
    std::fill(std::begin(m.rows), std::end(m.rows), allBut ? 0xffffffffu : 0u);
    for (const int bit : bits)
        m.rows[bit / 32] ^= 1u << (bit % 32);
    return m;
}

const SR_Colour kRed(0, 0, 255, 1);
const SR_Colour kBlue(255, 0, 0, 1);

// One pixel composed into a byte RGBA pixel that starts as (1, 2, 3, 4).
std::array<unsigned char, 4> ComposeOne(const SR_Sampling& s, bool copy)
{
    std::array<unsigned char, 4> px = {1, 2, 3, 4};
    s.Compose<unsigned char>(SR_Options(true, copy), px.data(), 4, 0, 1, 2, 3);
    return px;
}

struct PoolDeleter
{
    void operator()(SR_TSP_MemoryPool* p) const { SR_Sampling::DeletePool(p); }
};

// Composes s over row and expects each pixel's four bytes as in expected;
// where names a pixel in a failure.
template <class Where>
void ExpectComposedBytes(const SR_Sampling& s, std::vector<unsigned char> row, const std::vector<unsigned char>& expected,
                         bool redFirst, Where where)
{
    const unsigned char r = redFirst ? 0 : 2, b = redFirst ? 2 : 0;
    s.Compose<unsigned char>(SR_Options(true, false), row.data(), 4, r, 1, b, 3);
    for (std::size_t k = 0; k < row.size(); ++k)
        EXPECT_EQ(int(row[k]), int(expected[k])) << where(int(k / 4)) << (redFirst ? ", red first" : ", blue first")
                                                  << ", byte " << k % 4;
}

// The masks of count disjoint regions, each sample in one region or in
// none, one in emptiedOneIn of them emptied (marked empty, or partial
// without a bit, as an opaque add behind leaves them).
std::vector<SR_SamplingMask> DisjointRegions(std::mt19937& rng, int count, std::uint32_t emptiedOneIn)
{
    std::vector<SR_SamplingMask> masks(static_cast<std::size_t>(count));
    for (SR_SamplingMask& m : masks)
        m.state = SR_SamplingMask::ePartial;
    for (int bit = 0; bit < 256; ++bit) {
        const int region = int(rng() % std::uint32_t(count + 1));
        if (region < count)
            masks[std::size_t(region)].rows[bit / 32] |= 1u << (bit % 32);
    }
    for (SR_SamplingMask& m : masks)
        if (rng() % emptiedOneIn == 0) {
            std::fill(std::begin(m.rows), std::end(m.rows), 0u);
            m.state = rng() % 2 ? SR_SamplingMask::eEmpty : SR_SamplingMask::ePartial;
        }
    return masks;
}

// Each pixel's coverage (state and words), colour bits, hidden bit and
// position, to compare rows bit for bit.
std::vector<std::array<std::uint32_t, 15>> PixelBits(const SR_Sampling& s, int width)
{
    std::vector<std::array<std::uint32_t, 15>> pixels;
    for (int x = 0; x < width; ++x) {
        const SR_SubPixel& p = s.Pixel(x);
        std::array<std::uint32_t, 15> bits{};
        bits[0] = std::uint32_t(p.coverage.state);
        if (p.coverage.IsPartial())
            std::memcpy(&bits[1], p.coverage.rows, 32);
        std::memcpy(&bits[9], &p.colour.b, 16);
        bits[13] = s.Hidden(x);
        bits[14] = std::uint32_t(x);
        pixels.push_back(bits);
    }
    return pixels;
}

// A partial coverage of kind 0 to 3: no sample, sparse ones, about half,
// or nearly all.
SR_SamplingMask Covering(std::mt19937& rng, int kind)
{
    SR_SamplingMask m;
    m.state = SR_SamplingMask::ePartial;
    for (std::uint32_t& w : m.rows)
        switch (kind) {
        case 0: w = 0; break;
        case 1: w = std::uint32_t(rng()) & std::uint32_t(rng()) & std::uint32_t(rng()); break;
        case 2: w = std::uint32_t(rng()); break;
        default: w = std::uint32_t(rng()) | std::uint32_t(rng()) | std::uint32_t(rng()); break;
        }
    return m;
}

// Whether this processor runs the thinning loop (a test says so when not).
bool ProcessorThins(SR_Sampling::ThinningLoop loop)
{
    SR_Sampling probe(1, 0, false, true, nullptr);
    probe.UseThinningLoop(loop);
    if (probe.ThinningLoopInUse() == loop)
        return true;
    std::cout << "[ SKIPPED  ] thinning loop " << int(loop) << ": not on this processor\n";
    return false;
}

// A screen-door sampling taking the thinning loop asked for, each pixel
// but every fifth covered opaque by its covering, its next pattern order
// after order.
std::unique_ptr<SR_Sampling> CoveredSampling(const std::vector<SR_SamplingMask>& coverings,
                                             SR_Sampling::ThinningLoop loop, std::uint8_t order)
{
    const int width = int(coverings.size());
    auto s = std::make_unique<SR_Sampling>(width, 0, false, true, nullptr);
    s->UseThinningLoop(loop);
    for (int x = 0; x < width; ++x) {
        SR_SamplingMask m = coverings[std::size_t(x)];
        if (x % 5 != 0)
            s->AddNoAlpha(x, m, SR_Colour(10.0f, 200.0f, 30.0f, 1.0f));
    }
    s->Thinning().order = order;
    return s;
}

// PixelBits with each pixel's bytes as composed over a grey row (which
// reads which pixels were drawn) in place of its position.
std::vector<std::array<std::uint32_t, 15>> ComposedBits(const SR_Sampling& s, int width)
{
    std::vector<unsigned char> row(std::size_t(width) * 4, 128);
    s.Compose<unsigned char>(SR_Options(true, false), row.data(), 4, 2, 1, 0, 3);
    auto bits = PixelBits(s, width);
    for (int x = 0; x < width; ++x)
        std::memcpy(&bits[std::size_t(x)][14], row.data() + std::size_t(x) * 4, 4);
    return bits;
}

// A list of those regions in each pool, region k of colour (10k, 7k, 3)
// at 0.25 + 0.1k; the heads are returned.
std::array<SR_TransparencySubPixel*, 2> TwoLists(const std::vector<SR_SamplingMask>& masks,
                                                 const std::array<SR_TSP_MemoryPool*, 2>& pools)
{
    std::array<SR_TransparencySubPixel*, 2> heads = {};
    for (std::size_t side = 0; side < 2; ++side) {
        SR_TransparencySubPixel* previous = nullptr;
        for (std::size_t k = 0; k < masks.size(); ++k) {
            SR_SamplingMask m = masks[k];
            SR_TransparencySubPixel* node =
                pools[side]->Allocate(m, SR_Colour(float(k * 10), float(k * 7), 3.0f, 0.25f + 0.1f * float(k)));
            (previous ? previous->next : heads[side]) = node;
            previous = node;
        }
    }
    return heads;
}

// width target pixels of random bytes.
std::vector<std::array<unsigned char, 4>> RandomTargets(std::mt19937& rng, int width)
{
    std::vector<std::array<unsigned char, 4>> targets(static_cast<std::size_t>(width));
    for (auto& t : targets)
        for (unsigned char& b : t)
            b = static_cast<unsigned char>(rng());
    return targets;
}

// Each pixel's blue, green, red and alpha bytes, s composed over the
// targets (blue, green, red, alpha each) with the channels at r, g, b and a.
std::vector<std::array<unsigned char, 4>> ComposedChannels(const SR_Sampling& s,
                                                           const std::vector<std::array<unsigned char, 4>>& targets,
                                                           unsigned char r, unsigned char g, unsigned char b,
                                                           unsigned char a)
{
    const std::size_t width = targets.size();
    std::vector<unsigned char> row(width * 4);
    for (std::size_t x = 0; x < width; ++x) {
        unsigned char* px = row.data() + x * 4;
        px[b] = targets[x][0];
        px[g] = targets[x][1];
        px[r] = targets[x][2];
        px[a] = targets[x][3];
    }
    s.Compose<unsigned char>(SR_Options(true, false), row.data(), 4, r, g, b, a);
    std::vector<std::array<unsigned char, 4>> bytes;
    for (std::size_t x = 0; x < width; ++x) {
        const unsigned char* px = row.data() + x * 4;
        bytes.push_back({px[b], px[g], px[r], px[a]});
    }
    return bytes;
}
} // namespace

TEST(SR_Sampling, OpaqueContributions)
{
    struct Case
    {
        const char* name;
        std::array<unsigned char, 4> expected;
    };
    {
        SR_Sampling s(1, 0, false, true, nullptr);
        SR_SamplingMask m = SR_SamplingMask::Full();
        s.AddNoAlpha(0, m, kRed);
        SR_SamplingMask again = SR_SamplingMask::Full();
        s.AddNoAlpha(0, again, kBlue);
        EXPECT_EQ(ComposeOne(s, false), (std::array<unsigned char, 4>{255, 0, 0, 255})) << "front colour kept";
    }
    {
        SR_Sampling s(1, 0, false, true, nullptr);
        SR_SamplingMask left = Columns(0, 8), right = Columns(8, 16);
        s.AddNoAlpha(0, left, kRed);
        s.AddNoAlpha(0, right, kBlue);
        EXPECT_TRUE(s.Pixel(0).coverage.IsFull());
        EXPECT_EQ(ComposeOne(s, false), (std::array<unsigned char, 4>{127, 0, 127, 255})) << "halves average";
    }
    {
        SR_Sampling s(1, 0, false, true, nullptr);
        SR_SamplingMask m = SR_SamplingMask::Full();
        s.AddWithAlpha(0, m, SR_Colour(0, 0, 0, 0));
        EXPECT_TRUE(s.Pixel(0).coverage.IsEmpty());
        EXPECT_FALSE(s.Full());
    }
}

TEST(SR_Sampling, ExactTransparency)
{
    std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(SR_Sampling::CreatePool(1));
    SR_Sampling s(1, 0, true, true, pool.get());
    const SR_Colour halfRed(0, 0, 127.5f, 0.5f);
    SR_SamplingMask m = SR_SamplingMask::Full();
    s.AddWithAlpha(0, m, halfRed);
    ASSERT_NE(s.List(0), nullptr);
    // Alone, the region composes with alpha one half.
    EXPECT_EQ(ComposeOne(s, true), (std::array<unsigned char, 4>{255, 0, 0, 127}));
    SR_SamplingMask behind = SR_SamplingMask::Full();
    s.AddNoAlpha(0, behind, kBlue);
    EXPECT_TRUE(s.Pixel(0).coverage.IsFull());
    EXPECT_EQ(ComposeOne(s, false), (std::array<unsigned char, 4>{127, 0, 127, 255}));

    // Two transparent colours stack in a list before the opaque one.
    s.Reset(1);
    SR_SamplingMask a = SR_SamplingMask::Full(), b = Columns(0, 8), c = SR_SamplingMask::Full();
    s.AddWithAlpha(0, a, halfRed);
    s.AddWithAlpha(0, b, SR_Colour(0, 127.5f, 0, 0.5f));
    s.AddNoAlpha(0, c, kBlue);
    // Left half: red over green over blue; right half: red over blue.
    EXPECT_EQ(ComposeOne(s, false), (std::array<unsigned char, 4>{127, 31, 95, 255}));
}

TEST(SR_Sampling, ScreenDoorResolvesAboutHalf)
{
    SR_Sampling s(1, 0, false, true, nullptr);
    SR_SamplingMask m = SR_SamplingMask::Full();
    s.AddWithAlpha(0, m, SR_Colour(0, 0, 127.5f, 0.5f));
    ASSERT_TRUE(s.Pixel(0).coverage.IsPartial());
    EXPECT_EQ(s.Pixel(0).coverage.Area(), 128);
    EXPECT_FLOAT_EQ(s.Pixel(0).colour.r, 127.5f);
    EXPECT_FLOAT_EQ(s.Pixel(0).colour.a, 0.5f);
}

TEST(SR_Sampling, ClippingMasks)
{
    SR_Sampling s(4, 0, false, true, nullptr);
    SR_MaskLine clip(4, 0);
    clip[1] = Columns(0, 4);
    clip[2] = SR_SamplingMask::Full();
    clip.Touch(1, 2);
    s.PushMask(clip);
    SR_SamplingMask outside = SR_SamplingMask::Full(), cut = SR_SamplingMask::Full(), blocked = SR_SamplingMask::Full();
    s.ClipWithClippingPlane(0, outside);
    s.ClipWithClippingPlane(1, cut);
    s.ClipWithClippingPlane(2, blocked);
    EXPECT_TRUE(outside.IsEmpty());
    EXPECT_EQ(cut.Area(), 192);
    EXPECT_TRUE(blocked.IsEmpty());
    s.PopMask();
    EXPECT_FALSE(s.HasMasks());
}

TEST(SR_Sampling, FullAndFlatten)
{
    SR_Sampling s(2, 0, false, true, nullptr);
    EXPECT_FALSE(s.Full());
    SR_SamplingMask a = Columns(0, 16), b = SR_SamplingMask::Full();
    a.Expand();
    s.AddNoAlpha(0, a, kRed);
    EXPECT_FALSE(s.Full());
    s.AddNoAlpha(1, b, kRed);
    EXPECT_TRUE(s.Full());

    // Within a flatten group a later object does not show through the group.
    std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(SR_Sampling::CreatePool(1));
    SR_Sampling f(1, 0, true, true, pool.get());
    f.SetFlattenActive(true);
    SR_SamplingMask front = Columns(0, 8), back = SR_SamplingMask::Full();
    f.AddWithAlpha(0, front, SR_Colour(0, 0, 127.5f, 0.5f));
    f.AddWithAlpha(0, back, SR_Colour(127.5f, 0, 0, 0.5f));
    EXPECT_EQ(ComposeOne(f, true), (std::array<unsigned char, 4>{127, 0, 127, 127}));
    f.SetFlattenActive(false);
    EXPECT_FALSE(f.FlattenActive());
}

TEST(SR_Sampling, ComposeRows)
{
    {
        SR_Sampling s(2, 0, false, true, nullptr);
        unsigned char rgb[6] = {1, 2, 3, 4, 5, 6};
        s.Compose<unsigned char>(SR_Options(true, false), rgb, 3, 0, 1, 2, 0);
        EXPECT_EQ(std::vector<unsigned char>(rgb, rgb + 6), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
        unsigned char rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        s.Compose<unsigned char>(SR_Options(true, false), rgba, 4, 0, 1, 2, 3);
        EXPECT_EQ(std::vector<unsigned char>(rgba, rgba + 8), (std::vector<unsigned char>{1, 2, 3, 255, 5, 6, 7, 255}));
    }
    {
        SR_Sampling s(1, 0, false, true, nullptr);
        SR_SamplingMask m = SR_SamplingMask::Full();
        s.AddNoAlpha(0, m, SR_Colour(0, 0, 300, 1));
        EXPECT_EQ(ComposeOne(s, false)[0], 255);
        short deep[4] = {0, 0, 0, 0};
        s.Compose<short>(SR_Options(true, false), deep, 4, 0, 1, 2, 3);
        EXPECT_EQ(deep[0], 32767);
        EXPECT_EQ(deep[3], 32767);
    }
}

TEST(SR_Sampling, PoolGrowsAndRewinds)
{
    std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(SR_Sampling::CreatePool(2));
    SR_SamplingMask m = SR_SamplingMask::Full();
    SR_TransparencySubPixel* a = pool->Allocate(m, kRed);
    pool->Allocate(m, kRed);
    SR_TransparencySubPixel* c = pool->Allocate(m, kRed);
    EXPECT_NE(pool->first, pool->current);
    pool->Rewind();
    EXPECT_EQ(pool->first, pool->current);
    EXPECT_EQ(pool->Allocate(m, kBlue), a);
    pool->Allocate(m, kBlue);
    EXPECT_EQ(pool->Allocate(m, kBlue), c);
    SR_Sampling::DeletePool(nullptr);
}

TEST(SR_Sampling, CanvasWiderThanSixteenBitCounts)
{
    constexpr int kWide = 70000;
    std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(SR_Sampling::CreatePool(kWide));
    SR_Sampling s(kWide, 0, true, true, pool.get());
    const SR_Colour halfRed(0, 0, 127.5f, 0.5f);
    for (int x = 0; x < kWide; ++x) {
        SR_SamplingMask m = SR_SamplingMask::Full();
        s.AddWithAlpha(x, m, halfRed);
    }
    EXPECT_EQ(pool->current->count, std::uint32_t(kWide));
    EXPECT_EQ(pool->first, pool->current);
    std::vector<unsigned char> row(std::size_t(kWide) * 4, 0);
    s.Compose<unsigned char>(SR_Options(true, true), row.data(), 4, 0, 1, 2, 3);
    EXPECT_EQ(row[row.size() - 4], 255);
    EXPECT_EQ(row[row.size() - 1], 127);
    EXPECT_EQ(row[4 * 65536 + 3], 127);
}

// Hidden(x) tells a full coverage, whichever add made it full, and its
// visible runs skip exactly the hidden pixels; a reset shows them again.
TEST(SR_Sampling, HiddenFollowsFullCoverage)
{
    std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(SR_Sampling::CreatePool(130));
    SR_Sampling s(130, 0, true, true, pool.get());
    SR_SamplingMask full = SR_SamplingMask::Full();
    EXPECT_TRUE(s.FillEmpty(3, kRed));
    s.Widen(3, 3);
    s.AddNoAlpha(64, full, kRed);
    SR_SamplingMask left = Columns(0, 8), right = Columns(8, 16), half = Columns(0, 8);
    s.AddNoAlpha(65, left, kRed);
    s.AddNoAlpha(65, right, kBlue);
    s.AddNoAlpha(100, half, kBlue);
    SR_SamplingMask clear = SR_SamplingMask::Full();
    s.AddWithAlpha(129, clear, SR_Colour(0, 0, 127, 0.5f));
    for (int x = 0; x < 130; ++x)
        EXPECT_EQ(s.Hidden(x), s.Pixel(x).coverage.IsFull()) << "pixel " << x;
    std::vector<std::pair<int, int>> runs;
    s.ForVisible(0, 129, [&](int a, int b) { runs.emplace_back(a, b); });
    EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{0, 2}, {4, 63}, {66, 129}}));
    EXPECT_FALSE(s.AnyVisible(64, 65));
    EXPECT_TRUE(s.AnyVisible(64, 66));
    s.Reset(1);
    for (int x : {3, 64, 65})
        EXPECT_FALSE(s.Hidden(x)) << "pixel " << x;
}

// Exact transparency keeps, per sample, the colours of every add in front
// composed over one another: the pixel is the mean of its samples so
// composed, whether a later add covers earlier regions wholly, partly, not
// at all, or meets regions a previous add emptied.
TEST(SR_Sampling, ExactTransparencyComposesEverySampleAlone)
{
    struct Add
    {
        SR_SamplingMask mask;
        SR_Colour colour;
    };
    const SR_Colour red(0, 0, 127.5f, 0.5f), green(0, 63.75f, 0, 0.25f), blue(191.25f, 0, 0, 0.75f);
    const SR_Colour opaque(40, 80, 120, 1);
    const SR_SamplingMask full = SR_SamplingMask::Full();
    struct Case
    {
        const char* name;
        std::vector<Add> adds;
    };
    const std::vector<Case> cases = {
        {"later add covers the first wholly", {{Columns(0, 8), red}, {full, green}}},
        {"later add inside the first", {{full, red}, {Columns(4, 12), green}}},
        {"three crossing adds", {{Columns(0, 10), red}, {Columns(6, 16), green}, {Columns(2, 8), blue}}},
        {"regions emptied, then covered", {{Columns(0, 8), red}, {Columns(0, 8), green}, {full, blue}}},
        {"disjoint, then all, then opaque behind",
         {{Columns(0, 5), red}, {Columns(5, 16), green}, {full, blue}, {full, opaque}}},
        {"wholly covered twice, opaque behind part", {{full, red}, {full, green}, {Columns(3, 9), opaque}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(SR_Sampling::CreatePool(2));
        SR_Sampling s(1, 0, true, true, pool.get());
        for (const Add& add : c.adds) {
            SR_SamplingMask m = add.mask;
            if (add.colour.a < 1.0f)
                s.AddWithAlpha(0, m, add.colour);
            else
                s.AddNoAlpha(0, m, add.colour);
        }
        // Each sample alone, front to back, then their mean over the pixel.
        SR_Colour mean;
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 16; ++column) {
                SR_Colour front;
                for (const Add& add : c.adds) {
                    SR_SamplingMask m = add.mask;
                    m.Expand();
                    if (!(m.rows[row / 2] >> (column + 16 * (row % 2)) & 1u) || front.a >= 1.0f)
                        continue;
                    const float keep = 1.0f - front.a;
                    front = SR_Colour(front.b + keep * add.colour.b, front.g + keep * add.colour.g,
                                      front.r + keep * add.colour.r, front.a + keep * add.colour.a);
                }
                mean += front * (1.0f / 256.0f);
            }
        std::array<unsigned char, 4> expected = {1, 2, 3, 4};
        mean.Compose(expected.data(), 0, 1, 2);
        const std::array<unsigned char, 4> got = ComposeOne(s, false);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(int(got[std::size_t(k)]), int(expected[std::size_t(k)]), 1) << c.name << ", channel " << k;
    }
}

// Opaque pixels, one at a time and four at a time, take FromUnit(c / 255)
// of each channel, also for channels a hair above, below or at a whole
// number, where truncating c alone would err.
TEST(SR_Sampling, OpaqueChannelsComposeAsFromUnit)
{
    const std::vector<std::pair<const char*, std::vector<float>>> cases = {
        {"whole numbers", {0.0f, 1.0f, 127.0f, 128.0f, 254.0f, 255.0f}},
        {"just below whole numbers", {0.99999f, 2.99999f, 50.99998f, 127.99999f, 254.99998f, 254.99999f}},
        {"just above whole numbers", {1.00001f, 3.00001f, 100.00002f, 200.00001f, 254.00002f, 0.00001f}},
        {"far from whole numbers", {0.5f, 10.25f, 99.75f, 170.5f, 254.5f, 33.125f}},
        {"out of range", {-3.0f, -0.00001f, 255.00002f, 300.0f, 1.0e9f, -1.0e9f}},
    };
    for (const auto& entry : cases) {
        const char* name = entry.first;
        const std::vector<float>& values = entry.second;
        const int width = int(values.size()) + 3;
        SR_Sampling s(width, 0, false, true, nullptr);
        std::vector<SR_Colour> colours;
        for (int x = 0; x < width; ++x) {
            // Each pixel mixes the values over its channels.
            const auto at = [&](int k) { return values[std::size_t(k) % values.size()]; };
            colours.emplace_back(at(x), at(x + 1), at(x + 2), 1.0f);
            ASSERT_TRUE(s.FillEmpty(x, colours.back()));
        }
        s.Widen(0, width - 1);
        std::vector<unsigned char> row(std::size_t(width) * 4, 7);
        s.Compose<unsigned char>(SR_Options(true, false), row.data(), 4, 2, 1, 0, 3);
        for (int x = 0; x < width; ++x) {
            const SR_Colour& c = colours[std::size_t(x)];
            const unsigned char* px = row.data() + std::size_t(x) * 4;
            EXPECT_EQ(px[0], SR_ChannelScale<unsigned char>::FromUnit(c.b / 255.0f)) << name << ", pixel " << x;
            EXPECT_EQ(px[1], SR_ChannelScale<unsigned char>::FromUnit(c.g / 255.0f)) << name << ", pixel " << x;
            EXPECT_EQ(px[2], SR_ChannelScale<unsigned char>::FromUnit(c.r / 255.0f)) << name << ", pixel " << x;
        }
    }
}

// Partly covered pixels, plain and with exact transparency lists, compose
// over the target's bytes as SR_Colour::Compose does, in both channel
// orders, and become opaque; whole pixels take FromUnit(c / 255).
TEST(SR_Sampling, PartlyCoveredPixelsComposeOverTheTargetAsTheColourDoes)
{
    constexpr int kWidth = 67;
    std::mt19937 rng(3);
    for (const bool exact : {false, true})
        for (const bool redFirst : {false, true}) {
            std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(exact ? SR_Sampling::CreatePool(kWidth) : nullptr);
            SR_Sampling s(kWidth, 0, exact, true, pool.get());
            for (int x = 0; x < kWidth; ++x) {
                const SR_Colour opaque(float(rng() % 256), float(rng() % 256), float(rng() % 256), 1.0f);
                SR_SamplingMask m = x % 7 == 0 ? SR_SamplingMask::Full() : Columns(0, 1 + x % 15);
                if (exact && x % 3 == 1) {
                    const float a = 0.125f * float(1 + x % 7);
                    s.AddWithAlpha(x, m, SR_Colour(opaque.b * a, opaque.g * a, opaque.r * a, a));
                } else {
                    s.AddNoAlpha(x, m, opaque);
                }
            }
            std::vector<unsigned char> row(std::size_t(kWidth) * 4);
            for (unsigned char& b : row)
                b = static_cast<unsigned char>(rng());
            std::vector<unsigned char> expected = row;
            const unsigned char r = redFirst ? 0 : 2, b = redFirst ? 2 : 0;
            for (int x = 0; x < kWidth; ++x) {
                SR_Colour c = s.Pixel(x).colour;
                if (const SR_TransparencySubPixel* region = s.List(x); region && !s.Pixel(x).coverage.IsFull())
                    for (; region; region = region->next)
                        c += region->colour * region->mask.Coverage();
                unsigned char* px = expected.data() + std::size_t(x) * 4;
                if (s.Pixel(x).coverage.IsFull()) {
                    px[r] = SR_ChannelScale<unsigned char>::FromUnit(c.r / 255.0f);
                    px[1] = SR_ChannelScale<unsigned char>::FromUnit(c.g / 255.0f);
                    px[b] = SR_ChannelScale<unsigned char>::FromUnit(c.b / 255.0f);
                } else {
                    c.Compose(px, r, 1, b);
                }
                px[3] = 255;
            }
            ExpectComposedBytes(s, row, expected, redFirst,
                                [exact](int x) { return std::string(exact ? "exact" : "plain") + ", pixel " + std::to_string(x); });
        }
}

// Neighbours under one whole region each compose over their own target's
// bytes, whatever the pixel before them composed to: the same colour over
// the same bytes, over bytes one apart in any channel or only in the alpha,
// and colours one bit apart.
TEST(SR_Sampling, NeighboursUnderOneWholeRegionComposeOverTheirOwnTargets)
{
    const SR_Colour half(40.0f, 90.5f, 120.25f, 0.5f);
    SR_Colour nextBit = half;
    std::uint32_t bits;
    std::memcpy(&bits, &nextBit.g, 4);
    ++bits;
    std::memcpy(&nextBit.g, &bits, 4);
    const SR_Colour other(10.0f, 20.0f, 30.0f, 0.25f);
    struct Case
    {
        const char* name;
        SR_Colour colour;
        std::array<unsigned char, 4> target;
    };
    // In order along the row; each compares with the one before it.
    const Case cases[] = {
        {"first", half, {10, 20, 30, 255}},
        {"same colour, same target", half, {10, 20, 30, 255}},
        {"same colour, same target again", half, {10, 20, 30, 255}},
        {"target one apart in blue", half, {11, 20, 30, 255}},
        {"target one apart in green", half, {11, 21, 30, 255}},
        {"target one apart in red", half, {11, 21, 31, 255}},
        {"target apart in alpha only", half, {11, 21, 31, 0}},
        {"colour one bit apart", nextBit, {11, 21, 31, 0}},
        {"back to the colour", half, {11, 21, 31, 0}},
        {"another colour", other, {11, 21, 31, 0}},
        {"the first colour over the first target", half, {10, 20, 30, 255}},
        {"same again", half, {10, 20, 30, 255}},
    };
    constexpr int kWidth = int(std::size(cases));
    for (const bool redFirst : {false, true}) {
        std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(SR_Sampling::CreatePool(kWidth));
        SR_Sampling s(kWidth, 0, true, true, pool.get());
        std::vector<unsigned char> row(std::size_t(kWidth) * 4);
        for (int x = 0; x < kWidth; ++x) {
            SR_SamplingMask full = SR_SamplingMask::Full();
            s.AddWithAlpha(x, full, cases[x].colour);
            std::memcpy(row.data() + std::size_t(x) * 4, cases[x].target.data(), 4);
        }
        std::vector<unsigned char> expected = row;
        const unsigned char r = redFirst ? 0 : 2, b = redFirst ? 2 : 0;
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_TRUE(s.List(x) && !s.List(x)->next && s.List(x)->mask.IsFull()) << cases[x].name;
            unsigned char* px = expected.data() + std::size_t(x) * 4;
            SR_Colour c = s.Pixel(x).colour;
            c += s.List(x)->colour * 1.0f;
            c.Compose(px, r, 1, b);
            px[3] = 255;
        }
        ExpectComposedBytes(s, row, expected, redFirst, [&cases](int x) { return std::string(cases[x].name); });
    }
}

// A screen-door run thins each pixel as a single add of the whole pixel
// does, in the same order of patterns, however nearly the pixel is covered
// already: missing just the samples the pattern keeps, one of them, one the
// pattern leaves out, the top sample of each word, or none but random ones.
TEST(SR_Sampling, ScreenDoorRunsThinNearlyCoveredPixelsAsSingleAddsDo)
{
    constexpr int kWidth = 36;
    const SR_Colour half(50.0f, 60.0f, 70.0f, 0.5f), opaque(10.0f, 200.0f, 30.0f, 1.0f);
    const std::uint8_t start = 40;
    std::vector<std::array<std::uint32_t, 8>> keep;
    SR_Thinning patterns;
    patterns.order = start;
    for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t* w = patterns.Next(half.a);
        keep.push_back({w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]});
    }
    std::mt19937 rng(11);
    const auto covering = [&](int x) {
        SR_SamplingMask m;
        m.state = SR_SamplingMask::ePartial;
        const std::array<std::uint32_t, 8>& k = keep[std::size_t(x)];
        // The last sample the pattern keeps, and the last it leaves out.
        int kept = -1, left = -1;
        for (int bit = 0; bit < 256; ++bit)
            (k[std::size_t(bit / 32)] >> (bit % 32) & 1u ? kept : left) = bit;
        EXPECT_TRUE(kept >= 0 && left >= 0) << "a pattern at one half keeps some samples and leaves some";
        for (int w = 0; w < 8; ++w)
            switch (x % 6) {
            case 0: m.rows[w] = 0; break;
            case 1: m.rows[w] = ~k[std::size_t(w)]; break;
            case 2: m.rows[w] = w == kept / 32 ? ~(1u << (kept % 32)) : ~0u; break;
            case 3: m.rows[w] = w == left / 32 ? ~(1u << (left % 32)) : ~0u; break;
            case 4: m.rows[w] = 0x7fffffffu; break;
            default: m.rows[w] = std::uint32_t(rng()); break;
            }
        return m;
    };
    std::vector<SR_SamplingMask> coverings;
    for (int x = 0; x < kWidth; ++x)
        coverings.push_back(covering(x));
    const auto picture = [&](bool run) {
        SR_Sampling s(kWidth, 0, false, true, nullptr);
        for (int x = 0; x < kWidth; ++x) {
            SR_SamplingMask m = coverings[std::size_t(x)];
            if (x % 6 != 0)
                s.AddNoAlpha(x, m, opaque);
        }
        s.Thinning().order = start;
        if (run) {
            SR_MaskLine line(kWidth, 0);
            EXPECT_EQ(s.BlendRun(0, kWidth - 1, line, half), kWidth);
        } else {
            for (int x = 0; x < kWidth; ++x) {
                SR_SamplingMask full = SR_SamplingMask::Full();
                s.AddWithAlpha(x, full, half);
            }
        }
        return PixelBits(s, kWidth);
    };
    const auto single = picture(false);
    const auto run = picture(true);
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(run[std::size_t(x)], single[std::size_t(x)]) << "pixel " << x << ", case " << x % 6;
    int full = 0;
    for (const auto& p : single)
        full += p[0] == std::uint32_t(SR_SamplingMask::eFull) ? 1 : 0;
    EXPECT_GE(full, kWidth / 3) << "the nearly covered pixels were completed";
}

// A transparent add thinned on its own (the edges of a shape) gives the
// pixel, and the mask it leaves, that the same add gives inside a flatten
// group that holds nothing yet, which takes the plain path: over empty,
// partial and nearly full coverage, with whole, partial and covered masks,
// three adds a pixel at three levels.
TEST(SR_Sampling, ThinnedAddsGiveWhatTheyGiveInAnEmptyFlattenGroup)
{
    constexpr int kWidth = 40;
    std::mt19937 rng(23);
    const auto words = [](std::uint32_t w) {
        SR_SamplingMask m;
        m.state = SR_SamplingMask::ePartial;
        std::fill(std::begin(m.rows), std::end(m.rows), w);
        return m;
    };
    const auto random = [&rng] {
        SR_SamplingMask m;
        m.state = SR_SamplingMask::ePartial;
        for (std::uint32_t& w : m.rows)
            w = std::uint32_t(rng()) & std::uint32_t(rng());
        return m;
    };
    // Coverage made opaque first, and the masks of the adds.
    std::vector<SR_SamplingMask> covers, masks;
    for (int x = 0; x < kWidth; ++x) {
        switch (x % 8) {
        case 0: covers.push_back(SR_SamplingMask()); break;
        case 1: covers.push_back(Columns(0, 8)); break;
        case 2: covers.push_back(words(0x7fffffffu)); break;
        case 3: covers.push_back(words(0xfffffffeu)); break;
        case 4: covers.push_back(Columns(3, 16)); break;
        default: covers.push_back(random()); break;
        }
        for (int k = 0; k < 3; ++k)
            switch ((x + k) % 5) {
            case 0: masks.push_back(SR_SamplingMask::Full()); break;
            case 1: masks.push_back(Columns(4, 12)); break;
            case 2: masks.push_back(Columns(0, 8)); break;
            case 3: masks.push_back(words(0x80000001u)); break;
            default: masks.push_back(random()); break;
            }
    }
    const SR_Colour colours[3] = {
        SR_Colour(50.0f, 60.0f, 70.0f, 0.5f), SR_Colour(20.0f, 10.0f, 5.0f, 0.3f), SR_Colour(90.0f, 100.0f, 110.0f, 0.75f)};
    using Bits = std::array<std::uint32_t, 23>;
    const auto picture = [&](bool flatten) {
        SR_Sampling s(kWidth, 0, false, true, nullptr);
        for (int x = 0; x < kWidth; ++x) {
            SR_SamplingMask m = covers[std::size_t(x)];
            s.AddNoAlpha(x, m, SR_Colour(1.0f, 2.0f, 3.0f, 1.0f));
        }
        s.SetFlattenActive(flatten);
        s.Thinning().order = 200;
        std::vector<Bits> out;
        for (int k = 0; k < 3; ++k)
            for (int x = 0; x < kWidth; ++x) {
                SR_SamplingMask m = masks[std::size_t(x) * 3 + std::size_t(k)];
                s.AddWithAlpha(x, m, colours[k]);
                const SR_SubPixel& p = s.Pixel(x);
                Bits bits{};
                bits[0] = std::uint32_t(p.coverage.state);
                if (p.coverage.IsPartial())
                    std::memcpy(&bits[1], p.coverage.rows, 32);
                std::memcpy(&bits[9], &p.colour.b, 16);
                bits[13] = std::uint32_t(m.state);
                if (m.IsPartial())
                    std::memcpy(&bits[14], m.rows, 32);
                bits[22] = s.Hidden(x);
                out.push_back(bits);
            }
        return out;
    };
    const auto plain = picture(true);
    const auto thinned = picture(false);
    for (std::size_t k = 0; k < plain.size(); ++k)
        EXPECT_EQ(thinned[k], plain[k]) << "add " << k / kWidth << ", pixel " << k % kWidth;
}

// Each sample of an exactly transparent pixel lies in at most one region,
// and that region's colour is, to the bit, the colours of every add that
// covered the sample composed one behind the other in the order added.
TEST(SR_Sampling, EachSampleLiesInOneRegionOfItsOwnComposedColours)
{
    std::mt19937 rng(29);
    auto randomMask = [&rng] {
        const std::uint32_t kind = rng() % 4;
        if (kind == 0)
            return SR_SamplingMask::Full();
        SR_SamplingMask m;
        m.state = SR_SamplingMask::ePartial;
        for (std::uint32_t& w : m.rows)
            w = kind == 1 ? rng() : kind == 2 ? rng() & rng() : rng() | rng();
        return m;
    };
    auto has = [](const SR_SamplingMask& m, int bit) {
        return m.IsFull() || (m.IsPartial() && (m.rows[bit / 32] >> (bit % 32) & 1u));
    };
    for (int trial = 0; trial < 300; ++trial) {
        std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(SR_Sampling::CreatePool(5));
        SR_Sampling s(1, 0, true, true, pool.get());
        SR_Colour alone[256];
        bool covered[256] = {};
        for (int step = 0; step < 10; ++step) {
            const float a = 0.0625f * float(1 + rng() % 15);
            const SR_Colour c(float(rng() % 256) * a, float(rng() % 256) * a, float(rng() % 256) * a, a);
            const SR_SamplingMask added = randomMask();
            SR_SamplingMask m = added;
            s.AddWithAlpha(0, m, c);
            for (int bit = 0; bit < 256; ++bit)
                if (has(added, bit)) {
                    SR_Colour& f = alone[bit];
                    const float keep = 1.0f - f.a;
                    f = SR_Colour(f.b + keep * c.b, f.g + keep * c.g, f.r + keep * c.r, f.a + (1.0f - f.a) * c.a);
                    covered[bit] = true;
                }
            for (int bit = 0; bit < 256; ++bit) {
                const SR_TransparencySubPixel* in = nullptr;
                int regions = 0;
                for (const SR_TransparencySubPixel* r = s.List(0); r; r = r->next)
                    if (has(r->mask, bit)) {
                        in = r;
                        ++regions;
                    }
                ASSERT_EQ(regions, covered[bit] ? 1 : 0) << trial << ", " << step << ", sample " << bit;
                if (in) {
                    ASSERT_EQ(std::memcmp(&in->colour, &alone[bit], sizeof(SR_Colour)), 0)
                        << trial << ", " << step << ", sample " << bit;
                }
            }
        }
    }
}

#if defined(__x86_64__)
// A mask clipped into a pixel's regions in one AVX2 vector leaves what the
// SSE2 walk leaves, node for node: the same states, bits, colours and order,
// and the same remainder, over lists with emptied regions (the head too),
// for masks with no bit, inside one region, across several, and whole.
TEST(SR_Sampling, MasksClipIntoRegionsAsTheNarrowWalkDoes)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2";
    std::mt19937 rng(41);
    const auto state = [](const SR_SamplingMask& m) {
        std::vector<std::uint32_t> v{std::uint32_t(m.state)};
        if (m.IsPartial())
            v.insert(v.end(), std::begin(m.rows), std::end(m.rows));
        return v;
    };
    int nodes = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> poolA(SR_Sampling::CreatePool(4)), poolB(SR_Sampling::CreatePool(4));
        const int count = 1 + int(rng() % 5);
        std::vector<SR_SamplingMask> masks = DisjointRegions(rng, count, 4);
        // One region whole now and then.
        if (rng() % 5 == 0)
            masks[0] = SR_SamplingMask::Full();
        const std::array<SR_TransparencySubPixel*, 2> heads = TwoLists(masks, {poolA.get(), poolB.get()});
        for (int step = 0; step < 3; ++step) {
            SR_SamplingMask m;
            m.state = SR_SamplingMask::ePartial;
            const int kind = int(rng() % 5);
            for (int w = 0; w < 8; ++w)
                m.rows[w] = kind == 0   ? 0u
                            : kind == 1 ? masks[std::size_t(rng() % std::uint32_t(count))].rows[w] & std::uint32_t(rng())
                                        : std::uint32_t(rng()) & std::uint32_t(rng());
            // A whole mask goes behind all the regions.
            if (kind == 4)
                m = SR_SamplingMask::Full();
            SR_SamplingMask ma = m, mb = m;
            const SR_Colour behind(float(rng() % 128), 30.0f, 40.0f, 0.125f * float(1 + rng() % 7));
            if (kind == 4) {
                heads[0]->AddBehindAllWide(ma, behind, *poolA);
                heads[1]->AddBehindAll(mb, behind, *poolB);
            } else {
                heads[0]->ClipAndAddWide(ma, behind, *poolA);
                heads[1]->ClipAndAddNarrow(mb, behind, *poolB);
            }
            ASSERT_EQ(state(ma), state(mb)) << trial << ", " << step;
            const SR_TransparencySubPixel* la = heads[0];
            const SR_TransparencySubPixel* lb = heads[1];
            for (; la && lb; la = la->next, lb = lb->next, ++nodes) {
                ASSERT_EQ(state(la->mask), state(lb->mask)) << trial << ", " << step;
                ASSERT_EQ(std::memcmp(&la->colour, &lb->colour, sizeof(SR_Colour)), 0) << trial << ", " << step;
            }
            ASSERT_EQ(la == nullptr, lb == nullptr) << trial << ", " << step;
        }
    }
    EXPECT_GT(nodes, 3000);
}
#endif

// A full mask added behind a pixel's regions walks them without
// intersecting (they are disjoint); it leaves the same regions, colours and
// remainder as a partial mask with every bit set, which intersects each.
TEST(SR_Sampling, AFullMaskBehindRegionsAddsAsEveryBitDoes)
{
    std::mt19937 rng(17);
    auto randomMask = [&rng] {
        SR_SamplingMask m;
        m.state = SR_SamplingMask::ePartial;
        const std::uint32_t keep = rng() % 3 == 0 ? 0xffffffffu : rng();
        for (std::uint32_t& w : m.rows)
            w = rng() & rng() & keep;
        return m;
    };
    auto bits = [](SR_SamplingMask m) {
        m.Expand();
        return std::vector<std::uint32_t>(std::begin(m.rows), std::end(m.rows));
    };
    int compared = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> poolA(SR_Sampling::CreatePool(3)), poolB(SR_Sampling::CreatePool(3));
        SR_Sampling a(1, 0, true, true, poolA.get()), b(1, 0, true, true, poolB.get());
        for (int step = 0; step < 12; ++step) {
            const int kind = int(rng() % 8);
            const SR_Colour colour(float(rng() % 128), float(rng() % 128), float(rng() % 128),
                                   kind == 7 ? 1.0f : 0.125f * float(1 + rng() % 7));
            SR_SamplingMask ma = kind < 3 ? SR_SamplingMask::Full() : randomMask(), mb = ma;
            if (kind < 3) {
                mb.Expand();
                a.AddWithAlpha(0, ma, colour);
                b.AddWithAlpha(0, mb, colour);
            } else if (kind == 7) {
                a.AddNoAlpha(0, ma, colour);
                b.AddNoAlpha(0, mb, colour);
            } else {
                a.AddWithAlpha(0, ma, colour);
                b.AddWithAlpha(0, mb, colour);
            }
            ASSERT_EQ(bits(ma), bits(mb)) << trial << ", " << step;
            const SR_TransparencySubPixel* la = a.List(0);
            const SR_TransparencySubPixel* lb = b.List(0);
            for (; la && lb; la = la->next, lb = lb->next, ++compared) {
                ASSERT_EQ(bits(la->mask), bits(lb->mask)) << trial << ", " << step;
                ASSERT_EQ(la->mask.IsEmpty(), lb->mask.IsEmpty()) << trial << ", " << step;
                ASSERT_EQ(std::memcmp(&la->colour, &lb->colour, sizeof(SR_Colour)), 0) << trial << ", " << step;
            }
            ASSERT_EQ(la == nullptr, lb == nullptr) << trial << ", " << step;
            ASSERT_EQ(ComposeOne(a, false), ComposeOne(b, false)) << trial << ", " << step;
        }
    }
    EXPECT_GT(compared, 10000);

    // Lists made directly, with emptied regions among them (as an opaque add
    // behind leaves them), the head too.
    for (int trial = 0; trial < 400; ++trial) {
        std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> poolA(SR_Sampling::CreatePool(4)), poolB(SR_Sampling::CreatePool(4));
        const int count = 1 + int(rng() % 5);
        const std::array<SR_TransparencySubPixel*, 2> heads =
            TwoLists(DisjointRegions(rng, count, 3), {poolA.get(), poolB.get()});
        const SR_Colour behind(20, 30, 40, 0.5f);
        SR_SamplingMask ma = SR_SamplingMask::Full(), mb = SR_SamplingMask::Full();
        mb.Expand();
        heads[0]->ClipAndAdd(ma, behind, *poolA);
        heads[1]->ClipAndAdd(mb, behind, *poolB);
        ASSERT_EQ(bits(ma), bits(mb)) << trial;
        const SR_TransparencySubPixel* la = heads[0];
        const SR_TransparencySubPixel* lb = heads[1];
        for (; la && lb; la = la->next, lb = lb->next) {
            ASSERT_EQ(bits(la->mask), bits(lb->mask)) << trial;
            ASSERT_EQ(std::memcmp(&la->colour, &lb->colour, sizeof(SR_Colour)), 0) << trial;
        }
        ASSERT_EQ(la == nullptr, lb == nullptr) << trial;
    }
}

namespace {
// One step of a row: a run of whole pixels of a transparent colour (cut
// where the mask line holds a partial mask, as a shape's own edges cut its
// runs), a transparent edge (columns of one pixel), an opaque pixel or edge,
// or a flatten group switched on or off.
struct RowStep
{
    enum Kind { kRun, kEdge, kOpaque, kFlatten, kEdges, kRow } kind;
    int first;
    int last;
    SR_Colour colour;
    // kRun: a pixel of the run whose mask is columns 3 .. 10 (none when
    // negative); kEdge and kOpaque: the columns first .. last of pixel
    // at (0 .. 16 for a whole pixel); kEdges: pixels first .. last each of
    // a mask of its own (StretchMask of the pixel and at); kRow: a shape's
    // row over first .. last, its edges the pixels RowEdge picks by at
    // (masks StretchMask gives them), outside it those RowGap picks, the
    // others its runs.
    int at = -1;
};

// The colours of the steps of named rows: transparent at three alphas, and
// opaque.
const SR_Colour kHalf(40.0f, 90.5f, 120.25f, 0.5f), kQuarter(10.0f, 20.0f, 30.0f, 0.25f),
    kMost(100.0f, 50.0f, 25.0f, 0.875f), kOpaque(10.0f, 200.0f, 30.0f, 1.0f);
struct RowCase
{
    const char* name;
    std::vector<RowStep> steps;
};

bool RowEdge(const RowStep& step, int x)
{
    return x == step.first || x == step.last || (x * 5 + step.at) % 7 < 2;
}

// A pixel of a shape's row that lies outside the shape, between its runs:
// neither a mask nor a run reaches it.
bool RowGap(const RowStep& step, int x)
{
    return !RowEdge(step, x) && (x * 3 + step.at) % 13 < 3;
}

// A mask of a stretch of edge pixels: whole, some columns, partial
// without a sample or with all of them, a sample in each row, or all but
// one sample.
SR_SamplingMask StretchMask(int x, int at)
{
    switch ((x * 7 + at) % 6) {
    case 0: return SR_SamplingMask::Full();
    case 1: return Columns(x % 5, 6 + x % 9);
    case 2: return Samples({}, false);
    case 3: return Samples({}, true);
    case 4: return Samples({0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}, false);
    default: return Samples({x % 256}, true);
    }
}

// The steps done with whole runs (BlendRun), or each run's pixels added
// alone as whole masks; the mask line is the shape line of the sampling.
void DoRow(SR_Sampling& s, SR_MaskLine& line, const std::vector<RowStep>& steps, bool runs)
{
    for (const RowStep& step : steps) {
        switch (step.kind) {
        case RowStep::kRun: {
            if (step.at >= 0)
                line[step.at] = Columns(3, 11);
            for (int x = step.first; x <= step.last;) {
                if (!line[x].IsEmpty()) {
                    SR_SamplingMask m = line[x];
                    s.AddWithAlpha(x, m, step.colour);
                    ++x;
                } else if (runs) {
                    x = s.BlendRun(x, step.last, line, step.colour);
                } else {
                    SR_SamplingMask full = SR_SamplingMask::Full();
                    s.AddWithAlpha(x, full, step.colour);
                    ++x;
                }
            }
            if (step.at >= 0)
                line[step.at].SetEmpty();
            break;
        }
        case RowStep::kEdge:
        case RowStep::kOpaque: {
            SR_SamplingMask m = step.first == 0 && step.last == 16 ? SR_SamplingMask::Full() : Columns(step.first, step.last);
            if (step.kind == RowStep::kEdge)
                s.AddWithAlpha(step.at, m, step.colour);
            else
                s.AddNoAlpha(step.at, m, step.colour);
            break;
        }
        case RowStep::kFlatten:
            s.SetFlattenActive(step.first != 0);
            break;
        case RowStep::kEdges:
            // As a shape's row adds its edge pixels: a stretch at once
            // where the sampling takes one, else pixel by pixel.
            for (int x = step.first; x <= step.last; ++x)
                line[x] = StretchMask(x, step.at);
            if (runs && s.AddsEdgesAtOnce(step.colour)) {
                EXPECT_EQ(s.AddEdges(step.first, step.last, line, step.colour), step.last + 1);
            } else {
                for (int x = step.first; x <= step.last; ++x) {
                    s.AddWithAlpha(x, line[x], step.colour);
                    line[x].SetEmpty();
                }
            }
            for (int x = step.first; x <= step.last; ++x)
                EXPECT_TRUE(line[x].IsEmpty()) << "mask " << x << " emptied";
            break;
        case RowStep::kRow: {
            // As a shape's row is shaded: at once, or each visible pixel in
            // order, a run's whole; hidden pixels get no mask.
            std::vector<SR_MaskLine::Run> rowRuns;
            for (int x = step.first; x <= step.last; ++x) {
                if (RowEdge(step, x)) {
                    if (!s.Hidden(x))
                        line[x] = StretchMask(x, step.at);
                } else if (RowGap(step, x)) {
                    continue;
                } else if (!rowRuns.empty() && rowRuns.back().last == x - 1) {
                    rowRuns.back().last = x;
                } else {
                    rowRuns.push_back({x, x});
                }
            }
            if (runs) {
                s.ClipRow(line, rowRuns, step.colour);
            } else {
                for (int x = step.first; x <= step.last; ++x) {
                    if (s.Hidden(x) || RowGap(step, x))
                        continue;
                    SR_SamplingMask m = RowEdge(step, x) ? line[x] : SR_SamplingMask::Full();
                    s.AddWithAlpha(x, m, step.colour);
                    line[x].SetEmpty();
                }
            }
            for (int x = step.first; x <= step.last; ++x)
                EXPECT_TRUE(line[x].IsEmpty()) << "mask " << x << " emptied";
            break;
        }
        }
    }
}

// Every pixel's coverage, colour and regions, bit for bit, then the rows
// composed in each layout Compose has a loop of its own for.
void ExpectSameRow(SR_Sampling& a, const SR_Sampling& b, int width, const std::string& name)
{
    const auto sameMask = [](const SR_SamplingMask& p, const SR_SamplingMask& q) {
        return p.state == q.state && (!p.IsPartial() || std::memcmp(p.rows, q.rows, sizeof p.rows) == 0);
    };
    for (int x = 0; x < width; ++x) {
        ASSERT_TRUE(sameMask(a.Pixel(x).coverage, b.Pixel(x).coverage)) << name << ", pixel " << x;
        ASSERT_EQ(std::memcmp(&a.Pixel(x).colour, &b.Pixel(x).colour, sizeof(SR_Colour)), 0) << name << ", pixel " << x;
        ASSERT_EQ(a.Hidden(x), b.Hidden(x)) << name << ", pixel " << x;
        const SR_TransparencySubPixel* la = a.List(x);
        const SR_TransparencySubPixel* lb = b.List(x);
        int region = 0;
        for (; la && lb; la = la->next, lb = lb->next, ++region) {
            ASSERT_TRUE(sameMask(la->mask, lb->mask)) << name << ", pixel " << x << ", region " << region;
            ASSERT_EQ(std::memcmp(&la->colour, &lb->colour, sizeof(SR_Colour)), 0)
                << name << ", pixel " << x << ", region " << region;
        }
        ASSERT_EQ(la == nullptr, lb == nullptr) << name << ", pixel " << x << ", region " << region;
    }
    // Each pixel's list is its own: no node lies in two pixels' lists (a
    // span's pixels share its one whole region, which List gives alike).
    for (const SR_Sampling* s : std::array<const SR_Sampling*, 2>{&a, &b}) {
        std::map<const SR_TransparencySubPixel*, int> owner;
        for (int x = 0; x < width; ++x) {
            const SR_TransparencySubPixel* const head = s->List(x);
            if (head && !head->next && head->mask.IsFull())
                continue;
            for (const SR_TransparencySubPixel* r = head; r; r = r->next) {
                const auto [at, fresh] = owner.emplace(r, x);
                ASSERT_TRUE(fresh) << name << ", a node of pixel " << x << " is pixel " << at->second << "'s";
            }
        }
    }
    ASSERT_EQ(a.Full(), b.Full()) << name;
    // A target of stretches of one colour (as a cleared background is) and
    // of pixels each unlike the one before.
    std::vector<unsigned char> target(std::size_t(width) * 4);
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < 4; ++k)
            target[std::size_t(x) * 4 + std::size_t(k)] =
                (x / 9) % 3 == 1 ? static_cast<unsigned char>(x * 7 + k * 31) : static_cast<unsigned char>(200 + k);
    for (const bool wide : {false, true}) {
        // The loop for four-byte pixels (built for AVX2, where the
        // processor has it, or not) against the plain one (three channels
        // of each), over the same target colours.
        a.UseWideCompose(wide);
        std::vector<unsigned char> four = target, three(std::size_t(width) * 3);
        for (int x = 0; x < width; ++x)
            std::memcpy(&three[std::size_t(x) * 3], &target[std::size_t(x) * 4], 3);
        a.ComposeByKind(false);
        a.Compose<unsigned char>(SR_Options(true, false), four.data(), 4, 2, 1, 0, 3);
        a.Compose<unsigned char>(SR_Options(true, false), three.data(), 3, 2, 1, 0, 0);
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(std::memcmp(&four[std::size_t(x) * 4], &three[std::size_t(x) * 3], 3), 0)
                << name << ", pixel " << x << " composed by the plain loop" << (wide ? ", wide" : "");
        // Pairs, spans and the other pixels each in a loop of their own,
        // against the one loop over all pixels in order, alpha too.
        a.ComposeByKind(true);
        std::vector<unsigned char> kinds = target;
        a.Compose<unsigned char>(SR_Options(true, false), kinds.data(), 4, 2, 1, 0, 3);
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(std::memcmp(&kinds[std::size_t(x) * 4], &four[std::size_t(x) * 4], 4), 0)
                << name << ", pixel " << x << " composed by kinds" << (wide ? ", wide" : "");
    }
    for (const bool redFirst : {false, true}) {
        std::vector<unsigned char> rowA = target, rowB = target;
        const unsigned char r = redFirst ? 0 : 2, bl = redFirst ? 2 : 0;
        a.Compose<unsigned char>(SR_Options(true, false), rowA.data(), 4, r, 1, bl, 3);
        b.Compose<unsigned char>(SR_Options(true, false), rowB.data(), 4, r, 1, bl, 3);
        ASSERT_EQ(rowA, rowB) << name << (redFirst ? ", red first" : ", blue first");
    }
    for (const bool alpha : {false, true}) {
        std::vector<unsigned char> rowA = target, rowB = target;
        a.Compose<unsigned char>(SR_Options(true, alpha), rowA.data(), 4, 2, 1, 0, 3);
        b.Compose<unsigned char>(SR_Options(true, alpha), rowB.data(), 4, 2, 1, 0, 3);
        ASSERT_EQ(rowA, rowB) << name << (alpha ? ", alpha written" : ", three channels of four");
        std::vector<short> wideA(std::size_t(width) * 3, 1000), wideB = wideA;
        a.Compose<short>(SR_Options(true, alpha), wideA.data(), 3, 2, 1, 0, 0);
        b.Compose<short>(SR_Options(true, alpha), wideB.data(), 3, 2, 1, 0, 0);
        ASSERT_EQ(wideA, wideB) << name << ", 16-bit channels";
    }
}
} // namespace

// Whole transparent runs keep stretches of uncovered pixels under one region
// as spans; whatever else reaches a pixel of a span, and however spans are
// cut, the row must hold and compose what adding each pixel alone leaves.
TEST(SR_Sampling, RunsOverSpansLeaveWhatEachPixelAddedAloneLeaves)
{
    constexpr int kWidth = 200;
    const SR_Colour &half = kHalf, &quarter = kQuarter, &most = kMost, &opaque = kOpaque;
    using K = RowStep;
    using Case = RowCase;
    const Case cases[] = {
        {"one run over uncovered pixels", {{K::kRun, 10, 50, half}}},
        {"runs over each other in part", {{K::kRun, 10, 50, half}, {K::kRun, 30, 90, quarter}, {K::kRun, 0, 40, most}}},
        {"a run inside a span", {{K::kRun, 0, 150, half}, {K::kRun, 60, 70, quarter}, {K::kRun, 65, 65, most}}},
        {"a run over the whole row, twice", {{K::kRun, 0, kWidth - 1, half}, {K::kRun, 0, kWidth - 1, quarter}}},
        {"spans across words cut at their edges",
         {{K::kRun, 60, 140, half}, {K::kEdge, 2, 9, quarter, 63}, {K::kEdge, 2, 9, quarter, 64},
          {K::kEdge, 0, 5, most, 127}, {K::kEdge, 0, 5, most, 128}, {K::kRun, 50, 150, quarter}}},
        {"edges at a span's first and last pixels and beside them",
         {{K::kRun, 20, 40, half}, {K::kEdge, 4, 12, quarter, 20}, {K::kEdge, 4, 12, quarter, 40},
          {K::kEdge, 4, 12, quarter, 19}, {K::kEdge, 4, 12, quarter, 41}, {K::kRun, 15, 45, most}}},
        {"a one-pixel span cut", {{K::kRun, 5, 5, half}, {K::kEdge, 1, 15, quarter, 5}, {K::kRun, 4, 6, most}}},
        {"a run cut by its own edge inside a span",
         {{K::kRun, 0, 100, half}, {K::kRun, 10, 90, quarter, 50}, {K::kRun, 10, 90, most, 10}}},
        {"opaque pixels inside a span, whole and in part",
         {{K::kRun, 0, 80, half}, {K::kOpaque, 0, 16, opaque, 30}, {K::kOpaque, 0, 7, opaque, 31},
          {K::kOpaque, 9, 16, opaque, 0}, {K::kOpaque, 0, 16, opaque, 80}, {K::kRun, 0, 80, quarter}}},
        {"whole pixels between partial ones under a run",
         {{K::kOpaque, 0, 16, opaque, 20}, {K::kOpaque, 0, 8, opaque, 21}, {K::kOpaque, 0, 16, opaque, 22},
          {K::kEdge, 8, 16, half, 23}, {K::kOpaque, 0, 16, opaque, 24}, {K::kRun, 10, 40, quarter},
          {K::kRun, 15, 30, most}}},
        {"spans at both ends of the row",
         {{K::kRun, 0, 9, half}, {K::kRun, kWidth - 10, kWidth - 1, half}, {K::kEdge, 0, 4, quarter, 0},
          {K::kEdge, 12, 16, quarter, kWidth - 1}, {K::kRun, 0, kWidth - 1, most}}},
        {"a run over spans and listed pixels by turns",
         {{K::kRun, 0, 120, half}, {K::kEdge, 3, 13, quarter, 10}, {K::kEdge, 3, 13, quarter, 12},
          {K::kEdge, 3, 13, quarter, 14}, {K::kEdge, 3, 13, quarter, 70}, {K::kRun, 5, 100, most},
          {K::kRun, 0, 120, quarter}}},
        {"runs over a whole region and closed lists of two, three and four",
         {{K::kEdge, 0, 16, half, 30}, {K::kEdge, 0, 6, half, 40}, {K::kEdge, 0, 6, half, 50},
          {K::kEdge, 7, 11, quarter, 50}, {K::kEdge, 0, 6, half, 60}, {K::kEdge, 4, 11, quarter, 60},
          {K::kRun, 20, 70, most}, {K::kRun, 20, 70, quarter}, {K::kRun, 25, 65, half}}},
        {"a flatten group over a span",
         {{K::kRun, 0, 60, half}, {K::kFlatten, 1, 0, half}, {K::kRun, 20, 40, quarter}, {K::kEdge, 0, 9, most, 50},
          {K::kFlatten, 0, 0, half}, {K::kRun, 0, 60, most}}},
        {"an opaque colour and a clear one as runs",
         {{K::kRun, 0, 60, half}, {K::kRun, 20, 40, opaque}, {K::kRun, 0, 60, SR_Colour(1, 2, 3, 0.0f)}}},
        {"stretches of edges over a span, its ends and past them",
         {{K::kRun, 30, 100, half}, {K::kEdges, 25, 40, quarter, 0}, {K::kEdges, 60, 63, most, 1},
          {K::kEdges, 64, 70, most, 2}, {K::kEdges, 95, 110, quarter, 3}, {K::kRun, 20, 120, most}}},
        {"stretches of edges over edges, covered pixels and full ones",
         {{K::kOpaque, 0, 16, opaque, 12}, {K::kOpaque, 0, 7, opaque, 13}, {K::kEdge, 2, 12, half, 14},
          {K::kRun, 0, 50, half}, {K::kEdges, 5, 30, quarter, 4}, {K::kEdges, 10, 20, most, 5},
          {K::kRun, 0, 50, quarter}, {K::kEdges, 8, 40, half, 0}}},
        {"shape rows over spans, lists and each other",
         {{K::kRun, 20, 120, half}, {K::kEdges, 30, 34, quarter, 1}, {K::kRow, 10, 100, most, 0},
          {K::kRow, 25, 140, quarter, 3}, {K::kRow, 0, kWidth - 1, half, 4}}},
        {"shape rows over covered and full pixels",
         {{K::kOpaque, 0, 16, opaque, 40}, {K::kOpaque, 0, 7, opaque, 41}, {K::kOpaque, 0, 16, opaque, 45},
          {K::kRow, 30, 60, half, 2}, {K::kRun, 0, 80, quarter}, {K::kRow, 35, 50, most, 5}}},
        {"a shape row in a flatten group",
         {{K::kRun, 0, 40, half}, {K::kFlatten, 1, 0, half}, {K::kRow, 10, 30, quarter, 1}, {K::kFlatten, 0, 0, half},
          {K::kRow, 5, 35, most, 6}}},
        {"a stretch of edges in a flatten group",
         {{K::kRun, 0, 40, half}, {K::kFlatten, 1, 0, half}, {K::kEdges, 10, 30, quarter, 1},
          {K::kFlatten, 0, 0, half}, {K::kEdges, 5, 35, most, 2}}},
        {"spans cut by edges, runs ending inside the pieces and at their ends",
         {{K::kRun, 0, 120, half}, {K::kEdges, 40, 41, quarter, 1}, {K::kEdge, 2, 9, most, 80},
          {K::kRun, 10, 60, quarter}, {K::kRun, 45, 100, most}, {K::kRun, 42, 79, quarter}, {K::kRun, 0, 39, half},
          {K::kRun, 30, 110, most, 70}}},
        {"a span ending where a pair begins",
         {{K::kRun, 0, 100, half}, {K::kEdges, 50, 52, quarter, 1}, {K::kRun, 20, 60, most}, {K::kRun, 0, 49, quarter},
          {K::kRun, 49, 53, half}, {K::kRun, 53, 100, most}}},
        {"runs ending at the line's last pixel",
         {{K::kRun, 100, kWidth - 1, half}, {K::kEdge, 2, 9, quarter, 150}, {K::kRun, 120, kWidth - 1, quarter},
          {K::kRun, kWidth - 1, kWidth - 1, most}, {K::kRun, 0, kWidth - 1, half}, {K::kRun, 151, kWidth - 1, most}}},
        {"runs of one pixel at a span's ends, inside it and beside a pair",
         {{K::kRun, 0, 50, half}, {K::kRun, 10, 10, quarter}, {K::kRun, 11, 11, most}, {K::kRun, 50, 50, quarter},
          {K::kRun, 0, 0, most}, {K::kEdges, 30, 30, half, 1}, {K::kRun, 29, 29, quarter}, {K::kRun, 31, 31, most},
          {K::kRun, 30, 30, quarter}, {K::kRun, 51, 51, half}}},
    };
    SR_MaskLine line(kWidth, 0);
    line.Touch(0, kWidth - 1);
    for (const Case& c : cases) {
        std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> poolA(SR_Sampling::CreatePool(kWidth)),
            poolB(SR_Sampling::CreatePool(kWidth));
        SR_Sampling a(kWidth, 0, true, true, poolA.get()), b(kWidth, 0, true, true, poolB.get());
        // The second row is made over what the first left, as the next
        // canvas row is.
        for (int row = 0; row < 2; ++row) {
            a.Reset(row);
            b.Reset(row);
            DoRow(a, line, c.steps, true);
            DoRow(b, line, c.steps, false);
            ExpectSameRow(a, b, kWidth, std::string(c.name) + (row ? ", second row" : ""));
            if (HasFatalFailure())
                return;
        }
    }
}

namespace {
// Random rows of the same steps: runs, edges and opaque pixels over each
// other in any order, over rows made before; with stretches, stretches of
// edge pixels among them; with shapeRows, shapes' rows too.
void ExpectRandomRowsAsEachPixelAlone(std::uint32_t seed, bool stretches, bool shapeRows = false)
{
    constexpr int kWidth = 150;
    std::mt19937 rng(seed);
    SR_MaskLine line(kWidth, 0);
    line.Touch(0, kWidth - 1);
    std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> poolA(SR_Sampling::CreatePool(kWidth)),
        poolB(SR_Sampling::CreatePool(kWidth));
    SR_Sampling a(kWidth, 0, true, true, poolA.get()), b(kWidth, 0, true, true, poolB.get());
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<RowStep> steps;
        const int count = 1 + int(rng() % 16);
        for (int k = 0; k < count; ++k) {
            const SR_Colour colour(float(rng() % 256) * 0.5f, float(rng() % 256) * 0.5f, float(rng() % 256) * 0.5f,
                                   0.125f * float(1 + rng() % 7));
            const int kind = int(rng() % (shapeRows ? 14 : stretches ? 12 : 10));
            const int x = int(rng() % kWidth);
            if (kind >= 12) {
                const int last = std::min(kWidth - 1, x + int(rng() % 100));
                steps.push_back({RowStep::kRow, x, last, colour, int(rng() % 7)});
            } else if (kind >= 10) {
                const int last = std::min(kWidth - 1, x + int(rng() % 24));
                steps.push_back({RowStep::kEdges, x, last, colour, int(rng() % 6)});
            } else if (kind < 5) {
                const int last = std::min(kWidth - 1, x + int(rng() % 90));
                const int at = rng() % 3 == 0 ? x + int(rng() % std::uint32_t(last - x + 1)) : -1;
                steps.push_back({RowStep::kRun, x, last, colour, at});
            } else if (kind < 8) {
                const int first = int(rng() % 16);
                steps.push_back({RowStep::kEdge, first, first + 1 + int(rng() % std::uint32_t(16 - first)), colour, x});
            } else {
                const int first = int(rng() % 16);
                const SR_Colour solid(colour.b, colour.g, colour.r, 1.0f);
                steps.push_back({RowStep::kOpaque, rng() % 2 ? 0 : first, 16, solid, x});
            }
        }
        a.Reset(trial);
        b.Reset(trial);
        DoRow(a, line, steps, true);
        DoRow(b, line, steps, false);
        ExpectSameRow(a, b, kWidth, "trial " + std::to_string(trial));
        if (::testing::Test::HasFatalFailure())
            return;
    }
}
} // namespace

TEST(SR_Sampling, RandomRowsOverSpansLeaveWhatEachPixelAddedAloneLeaves)
{
    ExpectRandomRowsAsEachPixelAlone(2024, false);
}

TEST(SR_Sampling, RandomRowsWithStretchesOfEdgesLeaveWhatEachPixelAddedAloneLeaves)
{
    ExpectRandomRowsAsEachPixelAlone(2025, true);
}

TEST(SR_Sampling, RandomRowsWithShapeRowsLeaveWhatEachPixelAddedAloneLeaves)
{
    ExpectRandomRowsAsEachPixelAlone(2026, true, true);
}

// Closed lists of a pixel's own two regions are kept in pixel order (pairs)
// where lists are clipped in AVX2 vectors: made when an edge cuts a span or
// a run goes behind a lone partial region, then blended, cut again, covered,
// flattened and composed, they must leave what the lists alone leave, and
// what each pixel added alone leaves.
TEST(SR_Sampling, PairsLeaveWhatTheirListsAndEachPixelAloneLeave)
{
    constexpr int kWidth = 160;
    const SR_Colour &half = kHalf, &quarter = kQuarter, &most = kMost, &opaque = kOpaque;
    using K = RowStep;
    using Case = RowCase;
    const Case cases[] = {
        {"edges cut a span, runs go behind the pairs",
         {{K::kRun, 10, 120, half}, {K::kEdges, 20, 60, quarter, 1}, {K::kRun, 0, 130, most},
          {K::kRun, 15, 70, quarter}}},
        {"pairs cut again by edges and single adds",
         {{K::kRun, 0, 100, half}, {K::kEdges, 10, 50, quarter, 1}, {K::kEdges, 12, 40, most, 4},
          {K::kEdge, 2, 9, half, 20}, {K::kEdge, 0, 16, quarter, 21}, {K::kRun, 0, 100, quarter},
          {K::kEdges, 30, 45, half, 5}, {K::kRun, 0, 100, most}}},
        {"a run behind lone partial regions, then edges",
         {{K::kEdges, 5, 60, half, 1}, {K::kRun, 0, 70, quarter}, {K::kRun, 3, 65, most},
          {K::kEdges, 20, 40, most, 3}, {K::kRun, 0, 70, half}}},
        {"opaque adds over pairs, whole and in part",
         {{K::kRun, 0, 80, half}, {K::kEdges, 10, 40, quarter, 1}, {K::kOpaque, 3, 12, opaque, 13},
          {K::kOpaque, 0, 16, opaque, 19}, {K::kOpaque, 0, 7, opaque, 25}, {K::kRun, 0, 80, most},
          {K::kEdges, 10, 40, half, 2}}},
        {"pairs in a flatten group",
         {{K::kRun, 0, 60, half}, {K::kEdges, 5, 50, quarter, 1}, {K::kFlatten, 1, 0, half},
          {K::kRun, 0, 60, most}, {K::kEdges, 10, 30, half, 2}, {K::kFlatten, 0, 0, half}, {K::kRun, 0, 60, quarter}}},
        {"pairs alone, side by side, beside spans and at the ends of 64-pixel words",
         {{K::kRun, 0, kWidth - 1, half}, {K::kEdges, 62, 65, quarter, 1}, {K::kEdges, 127, 128, most, 2},
          {K::kEdge, 10, 12, quarter, 30}, {K::kEdges, 40, 40, quarter, 3}, {K::kEdges, 100, 103, half, 4},
          {K::kEdges, 159, 159, most, 5}}},
        {"shape rows over pairs and each other",
         {{K::kRun, 0, kWidth - 1, half}, {K::kRow, 10, 100, quarter, 0}, {K::kRow, 25, 140, most, 3},
          {K::kRow, 0, kWidth - 1, half, 4}, {K::kRow, 5, 90, quarter, 6}}},
    };
    SR_MaskLine line(kWidth, 0);
    line.Touch(0, kWidth - 1);
    for (const Case& c : cases) {
        std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> poolA(SR_Sampling::CreatePool(kWidth)),
            poolB(SR_Sampling::CreatePool(kWidth)), poolC(SR_Sampling::CreatePool(kWidth));
        SR_Sampling a(kWidth, 0, true, true, poolA.get()), b(kWidth, 0, true, true, poolB.get()),
            lists(kWidth, 0, true, true, poolC.get());
        lists.UsePairSlots(false);
        for (int row = 0; row < 2; ++row) {
            a.Reset(row);
            b.Reset(row);
            lists.Reset(row);
            bool paired = false;
            for (const RowStep& step : c.steps) {
                DoRow(a, line, {step}, true);
                DoRow(lists, line, {step}, true);
                for (int x = 0; x < kWidth; ++x) {
                    paired = paired || a.HeldAsPair(x);
                    ASSERT_FALSE(lists.HeldAsPair(x)) << c.name << ", pixel " << x;
                }
            }
            DoRow(b, line, c.steps, false);
            const std::string name = std::string(c.name) + (row ? ", second row" : "");
            if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) {
                EXPECT_TRUE(paired) << name;
            }
            ExpectSameRow(a, lists, kWidth, name + ", against the lists");
            // A pair leaves a closed list, as the lists have it: closed lists
            // take full masks behind them without their masks being read.
            for (int x = 0; x < kWidth; ++x) {
                const SR_TransparencySubPixel *pa = a.List(x), *pl = lists.List(x);
                for (int region = 0; pa && pl; pa = pa->next, pl = pl->next, ++region)
                    ASSERT_EQ(pa->closed, pl->closed) << name << ", pixel " << x << ", region " << region;
            }
            ExpectSameRow(a, b, kWidth, name + ", against each pixel alone");
            if (HasFatalFailure())
                return;
        }
    }
}

// Each area a pair's first region can have picks its two shares: edges of
// every partial area cut a span into pairs, and the pairs must compose as
// the lists and each pixel added alone compose.
TEST(SR_Sampling, PairsOfEveryFirstAreaComposeAsTheirLists)
{
    constexpr int kWidth = 256;
    SR_MaskLine line(kWidth, 0);
    line.Touch(0, kWidth - 1);
    std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> poolA(SR_Sampling::CreatePool(kWidth)),
        poolB(SR_Sampling::CreatePool(kWidth)), poolC(SR_Sampling::CreatePool(kWidth));
    SR_Sampling a(kWidth, 0, true, true, poolA.get()), b(kWidth, 0, true, true, poolB.get()),
        lists(kWidth, 0, true, true, poolC.get());
    lists.UsePairSlots(false);
    a.Reset(0);
    b.Reset(0);
    lists.Reset(0);
    const std::vector<RowStep> span = {{RowStep::kRun, 0, kWidth - 1, kHalf}};
    for (SR_Sampling* s : {&a, &lists, &b})
        DoRow(*s, line, span, s != &b);
    // Pixel x's edge covers its first x samples (pixel 0 is left a span's),
    // the edges added as a shape's row adds them, or each pixel alone.
    for (SR_Sampling* s : {&a, &lists, &b}) {
        for (int x = 1; x < kWidth; ++x) {
            SR_SamplingMask& m = line[x];
            m.state = SR_SamplingMask::ePartial;
            for (int k = 0; k < 8; ++k) {
                const int set = std::clamp(x - 32 * k, 0, 32);
                m.rows[k] = set == 32 ? ~0u : (1u << set) - 1u;
            }
        }
        if (s != &b && s->AddsEdgesAtOnce(kQuarter)) {
            ASSERT_EQ(s->AddEdges(1, kWidth - 1, line, kQuarter), kWidth);
        } else {
            for (int x = 1; x < kWidth; ++x) {
                s->AddWithAlpha(x, line[x], kQuarter);
                line[x].SetEmpty();
            }
        }
    }
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) {
        for (int x = 1; x < kWidth; ++x)
            ASSERT_TRUE(a.HeldAsPair(x)) << "pixel " << x;
    }
    ExpectSameRow(a, lists, kWidth, "against the lists");
    ExpectSameRow(a, b, kWidth, "against each pixel alone");
}

// A run over pairs takes the pixel after each pair with it where that is a
// pair of the run too: stretches of pairs of every length between spans,
// cut by the run's ends, beside listed pixels and at the row's ends, must
// blend as one pixel a step blends them, and as each pixel added alone.
TEST(SR_Sampling, RunsOverStretchesOfPairsBlendAsOnePixelAStep)
{
    constexpr int kWidth = 96;
    std::mt19937 rng(2027);
    SR_MaskLine line(kWidth, 0);
    line.Touch(0, kWidth - 1);
    std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> poolA(SR_Sampling::CreatePool(kWidth)),
        poolB(SR_Sampling::CreatePool(kWidth)), poolC(SR_Sampling::CreatePool(kWidth));
    SR_Sampling twos(kWidth, 0, true, true, poolA.get()), ones(kWidth, 0, true, true, poolB.get()),
        alone(kWidth, 0, true, true, poolC.get());
    ones.BlendRunsInOneLoop(false);
    // Stretches of pairs a run met, by length (5: five or more), and runs
    // ending on a pair with a pair after it.
    std::array<int, 6> lengths{};
    int cutAfterPair = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const auto colour = [&] {
            return SR_Colour(float(rng() % 256) * 0.5f, float(rng() % 256) * 0.5f, float(rng() % 256) * 0.5f,
                             0.125f * float(1 + rng() % 7));
        };
        const std::vector<RowStep> span{{RowStep::kRun, int(rng() % 4), kWidth - 1 - int(rng() % 4), colour()}};
        // Stretches of edges cutting the span: each pixel of one a pair.
        std::vector<std::tuple<int, int, SR_Colour>> cuts;
        for (int k = 0, count = 3 + int(rng() % 8); k < count; ++k) {
            const int from = int(rng() % kWidth);
            cuts.emplace_back(from, std::min(kWidth - 1, from + int(rng() % 6)), colour());
        }
        // A third region in some pixels: listed, not pairs.
        std::vector<RowStep> thirds;
        for (int k = 0, count = int(rng() % 3); k < count; ++k)
            thirds.push_back({RowStep::kEdge, 2, 9, colour(), int(rng() % kWidth)});
        const int first = int(rng() % kWidth);
        const int last = rng() % 4 == 0 ? kWidth - 1 : first + int(rng() % std::uint32_t(kWidth - first));
        const std::vector<RowStep> runs{{RowStep::kRun, first, last, colour()},
                                        {RowStep::kRun, 0, kWidth - 1, colour()}};
        twos.Reset(trial);
        ones.Reset(trial);
        alone.Reset(trial);
        for (SR_Sampling* s : {&twos, &ones, &alone}) {
            DoRow(*s, line, span, s != &alone);
            for (const auto& [from, to, c] : cuts) {
                for (int x = from; x <= to; ++x)
                    line[x] = Columns(1 + x % 5, 8 + x % 7);
                if (s != &alone && s->AddsEdgesAtOnce(c)) {
                    s->AddEdges(from, to, line, c);
                } else {
                    for (int x = from; x <= to; ++x) {
                        s->AddWithAlpha(x, line[x], c);
                        line[x].SetEmpty();
                    }
                }
            }
            DoRow(*s, line, thirds, s != &alone);
        }
        for (int x = first, length = 0; x <= last + 1; ++x) {
            if (x <= last && twos.HeldAsPair(x)) {
                ++length;
                continue;
            }
            if (length > 0)
                ++lengths[std::size_t(std::min(length, 5))];
            if (x == last + 1 && length > 0 && x < kWidth && twos.HeldAsPair(x))
                ++cutAfterPair;
            length = 0;
        }
        DoRow(twos, line, runs, true);
        DoRow(ones, line, runs, true);
        DoRow(alone, line, runs, false);
        ExpectSameRow(twos, ones, kWidth, "trial " + std::to_string(trial) + ", against one pixel a step");
        ExpectSameRow(twos, alone, kWidth, "trial " + std::to_string(trial) + ", against each pixel alone");
        if (HasFatalFailure())
            return;
    }
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) {
        for (int length = 1; length <= 5; ++length)
            EXPECT_GT(lengths[std::size_t(length)], 10) << "stretches of " << length << " pairs";
        EXPECT_GT(cutAfterPair, 5);
    }
}

// A shape's row may fill opaque pixels and go on to transparent ones
// before it widens the drawn range over the fills (a bitmap's row of
// opaque and half transparent texels does): the transparent adds and the
// compose must see the filled pixels as they do once the range is widened.
TEST(SR_Sampling, TransparentAddsAfterFillsNotYetWidenedSeeTheFilledPixels)
{
    constexpr int kWidth = 96;
    const SR_Colour opaque(10.0f, 200.0f, 30.0f, 1.0f), half(40.0f, 90.5f, 120.25f, 0.5f);
    std::vector<SR_Colour> texels(kWidth);
    for (int x = 0; x < kWidth; ++x)
        texels[std::size_t(x)] = SR_Colour(float(x), float(2 * x), 255.0f - float(x), 1.0f);
    struct Case
    {
        const char* name;
        // Fills pixels 20 .. 60 of s with line's masks empty.
        std::function<void(SR_Sampling&, const SR_MaskLine&)> fill;
    };
    const Case cases[] = {
        {"one colour filled as a run", [&](SR_Sampling& s, const SR_MaskLine& line) { s.FillRun(20, 60, line, opaque); }},
        {"a colour of its own each", [&](SR_Sampling& s, const SR_MaskLine& line) {
             s.FillColours(20, 60, line, texels.data());
         }},
        {"pixel by pixel", [&](SR_Sampling& s, const SR_MaskLine&) {
             for (int x = 20; x <= 60; ++x)
                 s.FillEmpty(x, texels[std::size_t(x)]);
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> poolA(SR_Sampling::CreatePool(kWidth)),
            poolB(SR_Sampling::CreatePool(kWidth));
        SR_Sampling late(kWidth, 0, true, true, poolA.get()), early(kWidth, 0, true, true, poolB.get());
        SR_MaskLine line(kWidth, 0);
        line.Touch(0, kWidth - 1);
        for (SR_Sampling* s : {&late, &early}) {
            c.fill(*s, line);
            if (s == &early)
                s->Widen(20, 60);
            // Transparent pixels of the same row, over filled ones and
            // beside them: a whole pixel, a run, an edge.
            SR_SamplingMask full = SR_SamplingMask::Full();
            s->AddWithAlpha(40, full, half);
            EXPECT_EQ(s->BlendRun(10, 70, line, half), 71) << c.name;
            SR_SamplingMask edge = Columns(3, 11);
            s->AddWithAlpha(65, edge, half);
            if (s == &late)
                s->Widen(20, 60);
        }
        ExpectSameRow(late, early, kWidth, c.name);
        if (HasFatalFailure())
            return;
    }
}

// An opaque full mask added straight over a partly covered pixel must leave
// the pixel, its hidden bit and its composed bytes as AddNoAlpha of the
// full mask does, whatever lies there: nothing, an edge's columns, one
// sample, all samples but one, a full pixel, transparent regions (exact
// lists), a flatten group, random masks.
TEST(SR_Sampling, AFullOpaqueAddOverAPixelAddsAsTheFullMaskDoes)
{
    struct Case
    {
        std::string name;
        std::vector<SR_SamplingMask> opaque;
        SR_SamplingMask transparent = SR_SamplingMask::Empty();
        bool flatten = false;
    };
    std::vector<Case> cases = {
        {"nothing", {}},
        {"an edge's columns", {Columns(0, 5)}},
        {"one sample", {Samples({77}, false)}},
        {"all samples but one", {Samples({255}, true)}},
        {"two edges meeting", {Columns(0, 3), Columns(11, 16)}},
        {"covered whole", {SR_SamplingMask::Full()}},
        {"transparent regions", {Columns(2, 9)}, Columns(6, 14)},
        {"a flatten group", {Columns(4, 12)}, SR_SamplingMask::Empty(), true},
    };
    std::mt19937 rng(23);
    for (int k = 0; k < 48; ++k) {
        SR_SamplingMask m;
        m.state = SR_SamplingMask::ePartial;
        for (std::uint32_t& w : m.rows)
            w = k % 4 == 0 ? ~(rng() & rng() & rng()) : rng() & rng();
        cases.push_back({"random " + std::to_string(k), {m}});
    }
    auto bits = [](SR_SamplingMask m) {
        m.Expand();
        return std::vector<std::uint32_t>(std::begin(m.rows), std::end(m.rows));
    };
    const SR_Colour colour(40, 90, 200, 1), earlier(7, 150, 33, 1), behind(120, 10, 60, 0.5f);
    for (const bool exact : {false, true})
        for (const Case& c : cases) {
            std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> poolA(exact ? SR_Sampling::CreatePool(1) : nullptr),
                poolB(exact ? SR_Sampling::CreatePool(1) : nullptr);
            SR_Sampling a(1, 0, exact, true, poolA.get()), b(1, 0, exact, true, poolB.get());
            for (SR_Sampling* s : {&a, &b}) {
                s->SetFlattenActive(c.flatten);
                if (!c.transparent.IsEmpty()) {
                    SR_SamplingMask m = c.transparent;
                    s->AddWithAlpha(0, m, behind);
                }
                for (SR_SamplingMask m : c.opaque)
                    s->AddNoAlpha(0, m, earlier);
            }
            a.AddFullNoAlpha(0, colour);
            SR_SamplingMask full = SR_SamplingMask::Full();
            b.AddNoAlpha(0, full, colour);
            const std::string where = c.name + (exact ? ", exact" : "");
            EXPECT_EQ(a.Pixel(0).coverage.state, b.Pixel(0).coverage.state) << where;
            EXPECT_EQ(bits(a.Pixel(0).coverage), bits(b.Pixel(0).coverage)) << where;
            EXPECT_EQ(std::memcmp(a.Pixel(0).coverage.rows, b.Pixel(0).coverage.rows, sizeof a.Pixel(0).coverage.rows),
                      0)
                << where;
            EXPECT_EQ(std::memcmp(&a.Pixel(0).colour, &b.Pixel(0).colour, sizeof(SR_Colour)), 0) << where;
            EXPECT_EQ(a.Hidden(0), b.Hidden(0)) << where;
            EXPECT_EQ(ComposeOne(a, false), ComposeOne(b, false)) << where;
            a.SetFlattenActive(false);
            b.SetFlattenActive(false);
        }
}

// Screen-door runs over pixels covered in part, at one alpha after another,
// give each pixel the share that the plain thinning (an empty flatten group
// takes it) divides out for that pixel's area at that alpha.
TEST(SR_Sampling, ScreenDoorRunsAddTheSharesThePlainThinningDividesAtEveryAlpha)
{
    constexpr int kWidth = 96;
    const float alphas[] = {0.5f, 0.3f, 0.5f, 0.7f, 0.125f, 0.3f};
    std::mt19937 rng(31);
    // Uncovered, sparse, about half, and nearly full pixels.
    std::vector<SR_SamplingMask> coverings;
    for (int x = 0; x < kWidth; ++x)
        coverings.push_back(Covering(rng, x % 4));
    const auto picture = [&](bool run) {
        SR_Sampling s(kWidth, 0, false, true, nullptr);
        for (int x = 0; x < kWidth; ++x) {
            SR_SamplingMask m = coverings[std::size_t(x)];
            if (x % 4 != 0)
                s.AddNoAlpha(x, m, SR_Colour(10.0f, 200.0f, 30.0f, 1.0f));
        }
        s.Thinning().order = 90;
        SR_MaskLine line(kWidth, 0);
        for (const float a : alphas) {
            const SR_Colour c(70.0f * a, 30.0f * a, 250.0f * a, a);
            if (run) {
                EXPECT_EQ(s.BlendRun(0, kWidth - 1, line, c), kWidth);
                continue;
            }
            s.SetFlattenActive(true);
            for (int x = 0; x < kWidth; ++x) {
                SR_SamplingMask full = SR_SamplingMask::Full();
                s.AddWithAlpha(x, full, c);
            }
            s.SetFlattenActive(false);
        }
        return PixelBits(s, kWidth);
    };
    const auto plain = picture(false);
    const auto run = picture(true);
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(run[std::size_t(x)], plain[std::size_t(x)]) << "pixel " << x << ", covering " << x % 4;
}

// The first opaque mask over an empty pixel is added straight; it must
// leave the pixel, its hidden bit and the mask as the add does when
// transparency lists elsewhere in the row send it the long way, and as
// adding the mask to an empty pixel and marking an all-set coverage full
// does: no sample, one, a column, all but one, all, random masks.
TEST(SR_Sampling, TheFirstOpaqueMaskOverAPixelAddsAsTheLongWayDoes)
{
    std::vector<std::pair<std::string, SR_SamplingMask>> cases = {
        {"no sample", Samples({}, false)},           {"one sample", Samples({131}, false)}, {"a column", Columns(7, 8)},
        {"all samples but one", Samples({0}, true)}, {"all samples", Samples({}, true)},
    };
    std::mt19937 rng(29);
    for (int k = 0; k < 32; ++k) {
        SR_SamplingMask m;
        m.state = SR_SamplingMask::ePartial;
        for (std::uint32_t& w : m.rows)
            w = k % 3 == 0 ? rng() | rng() | rng() : rng() & rng();
        cases.emplace_back("random " + std::to_string(k), m);
    }
    const SR_Colour colour(33, 66, 99, 1);
    for (const auto& [name, mask] : cases) {
        std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(SR_Sampling::CreatePool(2));
        SR_Sampling direct(2, 0, true, true, pool.get());
        std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> longPool(SR_Sampling::CreatePool(2));
        SR_Sampling longWay(2, 0, true, true, longPool.get());
        SR_SamplingMask clear = SR_SamplingMask::Full();
        longWay.AddWithAlpha(1, clear, SR_Colour(0, 0, 100, 0.5f));
        SR_SamplingMask a = mask, b = mask;
        direct.AddNoAlpha(0, a, colour);
        longWay.AddNoAlpha(0, b, colour);
        SR_SubPixel expected;
        expected.Add(mask, colour);
        if (expected.coverage.IsPartial() && expected.coverage.AllBitsSet())
            expected.coverage.SetFull();
        auto expect = [&](const SR_SubPixel& want, bool hidden, const std::string& where) {
            EXPECT_EQ(direct.Pixel(0).coverage.state, want.coverage.state) << where;
            EXPECT_EQ(std::memcmp(direct.Pixel(0).coverage.rows, want.coverage.rows, sizeof want.coverage.rows), 0)
                << where;
            EXPECT_EQ(std::memcmp(&direct.Pixel(0).colour, &want.colour, sizeof(SR_Colour)), 0) << where;
            EXPECT_EQ(direct.Hidden(0), hidden) << where;
        };
        expect(longWay.Pixel(0), longWay.Hidden(0), name + ", the long way");
        expect(expected, expected.coverage.IsFull(), name + ", added to an empty pixel");
        EXPECT_EQ(a.state, b.state) << name;
    }
}

// Screen-door rows thinned by each loop the processor has leave what
// thinning each pixel alone leaves (the plain adds of an empty flatten
// group), and the pattern order where those leave it: runs ending at pixels
// with masks of their own, full pixels between partial ones, uncovered,
// sparse and nearly full pixels, across 64-pixel words, at levels whose
// patterns are made afresh and at levels made whole.
TEST(SR_Sampling, EveryThinningLoopThinsRowsAsSingleAddsDo)
{
    constexpr int kWidth = 150;
    const float alphas[] = {0.5f, 0.5f, 0.5f, 0.3f, 0.3f, 0.5f, 0.75f, 0.0625f};
    std::mt19937 rng(41);
    std::vector<SR_SamplingMask> coverings, own;
    for (int x = 0; x < kWidth; ++x) {
        coverings.push_back(x % 5 == 4 ? SR_SamplingMask::Full() : Covering(rng, x % 5));
        own.push_back(x % 11 == 10 ? Columns(2, 9 + x % 5) : x % 37 == 36 ? SR_SamplingMask::Full() : SR_SamplingMask());
    }
    using Loop = SR_Sampling::ThinningLoop;
    const auto picture = [&](bool plain, Loop loop) {
        // Nothing is made in a new sampling: the first rows make their
        // patterns afresh.
        const std::unique_ptr<SR_Sampling> covered = CoveredSampling(coverings, loop, 77);
        SR_Sampling& s = *covered;
        SR_MaskLine line(kWidth, 0);
        for (int x = 0; x < kWidth; ++x)
            line[x] = own[std::size_t(x)];
        for (const float a : alphas) {
            const SR_Colour c(70.0f * a, 30.0f * a, 250.0f * a, a);
            s.SetFlattenActive(plain);
            for (int x = 0; x < kWidth; ++x) {
                if (!plain && own[std::size_t(x)].IsEmpty())
                    x = s.BlendRun(x, kWidth - 1, line, c);
                if (x == kWidth)
                    break;
                SR_SamplingMask m = own[std::size_t(x)].IsEmpty() ? SR_SamplingMask::Full() : own[std::size_t(x)];
                s.AddWithAlpha(x, m, c);
            }
            s.SetFlattenActive(false);
        }
        return std::make_pair(ComposedBits(s, kWidth), int(s.Thinning().order));
    };
    const auto single = picture(true, Loop::eSse2);
    int full = 0;
    for (const auto& p : single.first)
        full += p[0] == std::uint32_t(SR_SamplingMask::eFull) && p[13] ? 1 : 0;
    EXPECT_GT(full, kWidth / 5) << "rows thinned over full pixels";
    for (const Loop loop : {Loop::eSse2, Loop::eCounted, Loop::eWide, Loop::eWideCounted}) {
        if (!ProcessorThins(loop))
            continue;
        const auto rows = picture(false, loop);
        EXPECT_EQ(rows.second, single.second) << "pattern order, loop " << int(loop);
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(rows.first[std::size_t(x)], single.first[std::size_t(x)])
                << "loop " << int(loop) << ", pixel " << x << ", covering " << x % 5;
    }
}

// Rows composed into blue-first and red-first pixels, whose drawn pixels go
// four at a time (in SSE2 or AVX2 vectors), give the bytes the
// pixel-by-pixel loop writes into pixels with the alpha first: full pixels
// between partial ones, colours of no alpha, of an alpha of one or more over
// partial coverage, a NaN, undrawn pixels and a filled stretch, across
// 64-pixel words.
TEST(SR_Sampling, FourDrawnPixelsComposeAsOneByOne)
{
    constexpr int kWidth = 150;
    // The cases shifted by up to three pixels, so that four drawn pixels
    // start at each place in a word.
    for (int shift = 0; shift < 4; ++shift) {
    SR_Sampling s(kWidth, 0, false, true, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int x = 0; x < kWidth; ++x) {
        if (x >= 100 && x <= 111)
            continue;
        const int k = x + shift;
        const float v = float(x % 200);
        // Full pixels of colours short of opaque about the word's end.
        const bool around = x >= 56 && x < 72;
        SR_SamplingMask m = k % 9 == 1 || (around && k % 3) ? SR_SamplingMask::Full() : Columns(k % 3, 4 + k % 12);
        if (around) {
            s.AddNoAlpha(x, m, SR_Colour(20.0f, v, 40.0f, k % 3 ? 0.75f : 1.0f));
            continue;
        }
        switch (k % 9) {
        case 0: break;
        case 3: s.AddNoAlpha(x, m, SR_Colour(40.0f, 50.0f, 60.0f, 0.0f)); break;
        case 4: s.AddNoAlpha(x, m, SR_Colour(100.0f, 120.0f, v, 4.0f)); break;
        case 5: s.AddNoAlpha(x, m, SR_Colour(1.0f, nan, 3.0f, x % 2 ? nan : 1.0f)); break;
        case 6: s.AddNoAlpha(x, m, SR_Colour(20.0f, v, 40.0f, 0.5f)); break;
        default: s.AddNoAlpha(x, m, SR_Colour(v, 255.0f - v, 90.0f, 1.0f)); break;
        }
    }
    SR_MaskLine line(kWidth, 0);
    EXPECT_EQ(s.FillRun(100, 111, line, SR_Colour(5.0f, 6.0f, 7.0f, 1.0f)), 112);
    s.Widen(100, 111);
    std::mt19937 rng(43);
    const auto targets = RandomTargets(rng, kWidth);
    const auto composed = [&](unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
        return ComposedChannels(s, targets, r, g, b, a);
    };
    const auto alone = composed(1, 2, 3, 0);
    for (const bool wide : {false, true}) {
        // The SSE2 loop, and the AVX2 one where the processor has it.
        s.UseWideCompose(wide);
        for (const bool redFirst : {false, true}) {
            const auto fours = redFirst ? composed(0, 1, 2, 3) : composed(2, 1, 0, 3);
            for (int x = 0; x < kWidth; ++x)
                EXPECT_EQ(fours[std::size_t(x)], alone[std::size_t(x)])
                    << (redFirst ? "red first" : "blue first") << (wide ? ", wide" : "") << ", shift " << shift
                    << ", pixel " << x << ", case " << x % 9;
        }
    }
    int kept = 0;
    for (int x = 0; x < kWidth; ++x)
        kept += alone[std::size_t(x)][0] == targets[std::size_t(x)][0] ? 1 : 0;
    EXPECT_GE(kept, kWidth / 9) << "undrawn pixels and colours of no alpha keep the target";
    }
}

// Screen-door patterns are each sampling's own: a render starts at the
// same first pattern order whatever was thinned before it, and two renders
// shading their rows in turn (as on two threads) give the pixels each gives
// alone.
TEST(SR_Sampling, EachSamplingThinsItsOwnPatternsFromTheFirst)
{
    constexpr int kWidth = 70, kRows = 6;
    const SR_Colour colours[2] = {SR_Colour(35.0f, 15.0f, 125.0f, 0.5f), SR_Colour(60.0f, 30.0f, 9.0f, 0.3f)};
    const auto shadeRow = [&](SR_Sampling& s, int y) {
        s.Reset(y);
        SR_MaskLine line(kWidth, y);
        for (int x = 4; x < kWidth; x += 9)
            line[x] = Columns(1, 5 + y % 7);
        for (const SR_Colour& c : colours)
            for (int x = 0; x < kWidth; ++x) {
                x = s.BlendRun(x, kWidth - 1, line, c);
                if (x == kWidth)
                    break;
                SR_SamplingMask m = line[x];
                s.AddWithAlpha(x, m, c);
            }
        return PixelBits(s, kWidth);
    };
    std::vector<std::vector<std::array<std::uint32_t, 15>>> alone;
    {
        SR_Sampling s(kWidth, 0, false, true, nullptr);
        for (int y = 0; y < kRows; ++y)
            alone.push_back(shadeRow(s, y));
    }
    SR_Sampling again(kWidth, 0, false, true, nullptr);
    for (int y = 0; y < kRows; ++y)
        EXPECT_EQ(shadeRow(again, y), alone[std::size_t(y)]) << "a second render, row " << y;
    SR_Sampling first(kWidth, 0, false, true, nullptr), second(kWidth, 0, false, true, nullptr);
    for (int y = 0; y < kRows; ++y) {
        EXPECT_EQ(shadeRow(first, y), alone[std::size_t(y)]) << "renders in turn, the first, row " << y;
        EXPECT_EQ(shadeRow(second, y), alone[std::size_t(y)]) << "renders in turn, the second, row " << y;
    }
    EXPECT_NE(alone[0], alone[1]) << "rows take patterns of their own";
}

// A stretch of edge pixels added at once leaves the pixels, the composed
// row, the masks (emptied) and the pattern order that adding each pixel's
// mask alone leaves, with full pixels opening the stretch and inside it,
// whole and partial masks, over every kind of coverage, by every thinning
// loop.
TEST(SR_Sampling, AStretchOfEdgesAddsAsEachPixelAlone)
{
    constexpr int kWidth = 80, kFirst = 11, kEnd = 66;
    std::mt19937 rng(47);
    std::vector<SR_SamplingMask> coverings, masks;
    for (int x = 0; x < kWidth; ++x) {
        // Kind 1: every sample but one in column 4, which thinning may
        // complete.
        SR_SamplingMask allButOne = Samples({(x % 16) * 16 + 4}, true);
        const bool full = x % 5 == 4 || x == kFirst || x == kFirst + 1;
        coverings.push_back(full ? SR_SamplingMask::Full() : x % 5 == 1 ? allButOne : Covering(rng, x % 5));
        masks.push_back(x < kFirst || x >= kEnd ? SR_SamplingMask()
                        : x % 3 == 0            ? SR_SamplingMask::Full()
                                                : Columns(x % 4, 5 + x % 11));
    }
    const SR_Colour c(40.0f, 90.0f, 20.0f, 0.5f);
    using Loop = SR_Sampling::ThinningLoop;
    using Bits = std::vector<std::array<std::uint32_t, 15>>;
    const auto picture = [&](bool stretch, Loop loop) {
        const std::unique_ptr<SR_Sampling> covered = CoveredSampling(coverings, loop, 201);
        SR_Sampling& s = *covered;
        SR_MaskLine line(kWidth, 0);
        for (int x = 0; x < kWidth; ++x)
            line[x] = masks[std::size_t(x)];
        if (stretch) {
            EXPECT_EQ(s.AddEdges(kFirst, kWidth - 1, line, c), kEnd) << "loop " << int(loop);
        } else {
            for (int x = kFirst; x < kEnd; ++x) {
                s.AddWithAlpha(x, line[x], c);
                line[x].SetEmpty();
            }
        }
        for (int x = 0; x < kWidth; ++x)
            EXPECT_TRUE(line[x].IsEmpty()) << "mask " << x << " emptied";
        const Bits bits = ComposedBits(s, kWidth);
        return std::make_pair(bits, int(s.Thinning().order));
    };
    const auto alone = picture(false, Loop::eSse2);
    int completed = 0;
    for (int x = kFirst; x < kEnd; ++x)
        completed += x % 5 == 1 && alone.first[std::size_t(x)][13] ? 1 : 0;
    EXPECT_GT(completed, 0) << "edges complete some pixels";
    for (const Loop loop : {Loop::eSse2, Loop::eCounted, Loop::eWide}) {
        const auto stretch = picture(true, loop);
        EXPECT_EQ(stretch.second, alone.second) << "pattern order, loop " << int(loop);
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(stretch.first[std::size_t(x)], alone.first[std::size_t(x)])
                << "loop " << int(loop) << ", pixel " << x;
    }
}

// A shape's row thinned in one go leaves the pixels, the composed row, the
// masks and the pattern order that its runs and edge stretches added call
// by call leave: runs cut by pixels with masks of their own, edges at both
// ends of runs and between them, gaps with no run, a run ending before
// uncovered pixels of its stretch, full pixels splitting the visible
// stretches, over every kind of coverage, at a level made whole and at
// levels made afresh.
TEST(SR_Sampling, AShapesRowThinsAsItsRunsAndEdgesOneByOne)
{
    constexpr int kWidth = 200;
    std::mt19937 rng(59);
    std::vector<SR_SamplingMask> coverings, masks;
    const std::vector<SR_MaskLine::Run> shape = {{3, 40}, {44, 44}, {52, 130}, {131, 133}, {140, 141}, {150, 198}};
    const auto inRun = [&](int x) {
        for (const SR_MaskLine::Run& r : shape)
            if (x >= r.first && x <= r.last)
                return true;
        return false;
    };
    for (int x = 0; x < kWidth; ++x) {
        coverings.push_back(x % 5 == 4 ? SR_SamplingMask::Full() : Covering(rng, x % 5));
        // Edges around and inside runs, a lone mask in a gap, none on the
        // full pixels (hidden pixels' masks are never written).
        const bool edge = (x >= 1 && x <= 2) || (x >= 41 && x <= 43) || x == 47 || (x >= 134 && x <= 137)
                          || (inRun(x) && x % 17 == 8) || x == 199;
        masks.push_back(edge && x % 5 != 4 ? (x % 3 == 0 ? SR_SamplingMask::Full() : Columns(x % 4, 6 + x % 9))
                                           : SR_SamplingMask());
    }
    // As a line keeps them: a pixel with a mask of its own leaves its run.
    std::vector<SR_MaskLine::Run> runs;
    for (const SR_MaskLine::Run& r : shape)
        for (int x = r.first; x <= r.last; ++x) {
            if (!masks[std::size_t(x)].IsEmpty())
                continue;
            if (!runs.empty() && runs.back().last == x - 1 && x > r.first)
                runs.back().last = x;
            else
                runs.push_back({x, x});
        }
    EXPECT_GT(runs.size(), shape.size() + 4) << "runs cut by masks";
    const float alphas[] = {0.5f, 0.5f, 0.5f, 0.3f, 0.5f};
    using Loop = SR_Sampling::ThinningLoop;
    const auto picture = [&](Loop loop) {
        const std::unique_ptr<SR_Sampling> covered = CoveredSampling(coverings, loop, 250);
        SR_Sampling& s = *covered;
        SR_MaskLine line(kWidth, 0);
        std::vector<int> emptied;
        for (const float a : alphas) {
            for (int x = 0; x < kWidth; ++x)
                line[x] = masks[std::size_t(x)];
            line.Touch(1, kWidth - 1);
            s.ThinRow(line, runs, SR_Colour(70.0f * a, 30.0f * a, 250.0f * a, a));
            for (int x = 0; x < kWidth; ++x)
                emptied.push_back(line[x].IsEmpty() ? 1 : 0);
        }
        return std::make_tuple(ComposedBits(s, kWidth), int(s.Thinning().order), emptied);
    };
    const auto alone = picture(Loop::eSse2);
    int thinned = 0;
    for (const auto& p : std::get<0>(alone))
        thinned += p[0] == std::uint32_t(SR_SamplingMask::ePartial) ? 1 : 0;
    EXPECT_GT(thinned, kWidth / 2) << "the row is thinned";
    for (const Loop loop : {Loop::eCounted, Loop::eWide, Loop::eWideCounted}) {
        if (!ProcessorThins(loop))
            continue;
        const auto row = picture(loop);
        EXPECT_EQ(std::get<1>(row), std::get<1>(alone)) << "pattern order, loop " << int(loop);
        EXPECT_EQ(std::get<2>(row), std::get<2>(alone)) << "masks emptied, loop " << int(loop);
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(std::get<0>(row)[std::size_t(x)], std::get<0>(alone)[std::size_t(x)])
                << "loop " << int(loop) << ", pixel " << x;
    }
}

// An edge's mask holding none of the samples its pattern keeps adds
// nothing: an uncovered pixel stays uncovered (not partial with no bits),
// in every thinning loop.
TEST(SR_Sampling, AnEdgeGainingNoSampleLeavesItsPixelUncovered)
{
    constexpr int kWidth = 8;
    const SR_Colour c(35.0f, 15.0f, 125.0f, 0.5f);
    using Loop = SR_Sampling::ThinningLoop;
    for (const Loop loop : {Loop::eSse2, Loop::eCounted, Loop::eWide, Loop::eWideCounted}) {
        if (!ProcessorThins(loop))
            continue;
        SR_Sampling s(kWidth, 0, false, true, nullptr);
        s.UseThinningLoop(loop);
        SR_Thinning next = s.Thinning();
        const std::uint32_t* const keep = next.Next(c.a);
        SR_MaskLine line(kWidth, 0);
        SR_SamplingMask outside;
        outside.state = SR_SamplingMask::ePartial;
        for (int k = 0; k < 8; ++k)
            outside.rows[k] = ~keep[k];
        line[3] = outside;
        line.Touch(3, 3);
        s.ThinRow(line, {}, c);
        const SR_SubPixel& p = s.Pixel(3);
        EXPECT_TRUE(p.coverage.IsEmpty()) << "loop " << int(loop);
        EXPECT_EQ(p.colour.r, 0.0f) << "loop " << int(loop);
        EXPECT_EQ(int(s.Thinning().order), int(next.order)) << "loop " << int(loop);
    }
}

// Full() against a scan of every pixel's coverage, over random rows made
// full by whole masks, by partial masks that together set every sample, by
// transparent adds, and reset between rows drawn over different ranges.
TEST(SR_Sampling, FullAnswersAsAScanOfEveryPixel)
{
    std::mt19937 rng(53);
    for (const int width : {1, 2, 63, 64, 65, 127, 130, 200}) {
        for (const bool exact : {false, true}) {
            std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(SR_Sampling::CreatePool(width));
            SR_Sampling s(width, 0, exact, true, exact ? pool.get() : nullptr);
            for (int step = 0; step < 400; ++step) {
                const int x = int(rng() % std::uint32_t(width));
                switch (rng() % 8) {
                case 0:
                    if (rng() % 4 == 0)
                        s.Reset(step);
                    break;
                case 1:
                case 2: {
                    // A stretch covered whole: most rows end full.
                    const int last = std::min(width - 1, x + int(rng() % 80));
                    for (int at = x; at <= last; ++at) {
                        SR_SamplingMask m = SR_SamplingMask::Full();
                        s.AddNoAlpha(at, m, kRed);
                    }
                    break;
                }
                case 3: {
                    // Two partial masks that between them set every sample.
                    SR_SamplingMask a = Covering(rng, 2), b = a;
                    for (std::uint32_t& w : b.rows)
                        w = ~w;
                    s.AddNoAlpha(x, a, kBlue);
                    s.AddNoAlpha(x, b, kRed);
                    break;
                }
                case 4: {
                    SR_SamplingMask m = Covering(rng, 1 + int(rng() % 3));
                    s.AddNoAlpha(x, m, kBlue);
                    break;
                }
                case 5: {
                    SR_SamplingMask m = rng() % 2 ? SR_SamplingMask::Full() : Covering(rng, 3);
                    s.AddWithAlpha(x, m, SR_Colour(0, 0, 127, 0.5f));
                    break;
                }
                case 6: {
                    SR_SamplingMask m = SR_SamplingMask::Full();
                    s.AddWithAlpha(x, m, SR_Colour(0, 100, 0, 1.0f));
                    break;
                }
                default:
                    if (s.FillEmpty(x, kBlue))
                        s.Widen(x, x);
                    break;
                }
                int firstNotFull = width;
                for (int at = 0; at < width && firstNotFull == width; ++at) {
                    const SR_SamplingMask& c = s.Pixel(at).coverage;
                    if (!c.IsFull() && !(c.IsPartial() && c.AllBitsSet()))
                        firstNotFull = at;
                }
                ASSERT_EQ(s.Full(), firstNotFull == width) << "width " << width << ", step " << step;
                // A row that hides a pixel never says it hides none.
                for (int at = 0; at < width; ++at)
                    ASSERT_FALSE(s.Hidden(at) && s.NoneHidden()) << "pixel " << at << ", step " << step;
                // The pixels looked at on the way are left full and hidden.
                for (int at = 0; at < firstNotFull; ++at)
                    ASSERT_TRUE(s.Pixel(at).coverage.IsFull() && s.Hidden(at)) << "pixel " << at;
            }
        }
    }
}

// A row tells that it hides no pixel until an add covers one whole, by
// whichever way the add goes (each way alone, the first to hide one), and
// again after a reset; transparent adds of exact transparency hide none.
TEST(SR_Sampling, NoneHiddenUntilAnAddHidesAPixel)
{
    constexpr int kWidth = 130;
    using Loop = SR_Sampling::ThinningLoop;
    const SR_Colour half(0, 0, 127.5f, 0.5f);
    // Screen-door adds of half alpha, again and again until pixels end full.
    const auto again = [](std::function<void(SR_Sampling&)> add) {
        return [add](SR_Sampling& s) {
            for (int k = 0; k < 12; ++k)
                add(s);
        };
    };
    struct Case
    {
        const char* name;
        bool exact;
        bool thins;
        std::function<void(SR_Sampling&)> add;
        bool hides;
    };
    const std::vector<Case> cases = {
        {"a pixel filled", false, false,
         [](SR_Sampling& s) {
             EXPECT_TRUE(s.FillEmpty(66, kRed));
             s.Widen(66, 66);
         },
         true},
        {"a stretch filled", false, false,
         [](SR_Sampling& s) {
             const SR_MaskLine line(kWidth, s.y);
             EXPECT_EQ(s.FillRun(60, 70, line, kRed), 71);
             s.Widen(60, 70);
         },
         true},
        {"a first mask of every sample", false, false,
         [](SR_Sampling& s) {
             SR_SamplingMask m = Columns(0, 16);
             s.AddNoAlpha(65, m, kRed);
         },
         true},
        {"two halves", false, false,
         [](SR_Sampling& s) {
             SR_SamplingMask left = Columns(0, 8), right = Columns(8, 16);
             s.AddNoAlpha(64, left, kRed);
             s.AddNoAlpha(64, right, kBlue);
         },
         true},
        {"a full mask over a half", false, false,
         [](SR_Sampling& s) {
             SR_SamplingMask left = Columns(0, 8);
             s.AddNoAlpha(63, left, kRed);
             s.AddFullNoAlpha(63, kBlue);
         },
         true},
        {"pixels thinned one by one", false, true, again([half](SR_Sampling& s) {
             for (int x = 62; x <= 66; ++x) {
                 SR_SamplingMask m = SR_SamplingMask::Full();
                 s.AddWithAlpha(x, m, half);
             }
         }),
         true},
        {"a run thinned", false, true, again([half](SR_Sampling& s) {
             const SR_MaskLine line(kWidth, s.y);
             s.BlendRun(60, 70, line, half);
         }),
         true},
        {"a row of runs and edges thinned", false, true, again([half](SR_Sampling& s) {
             SR_MaskLine line(kWidth, s.y);
             line[58] = SR_SamplingMask::Full();
             line[59] = Columns(3, 12);
             line[71] = Columns(0, 9);
             line.Touch(58, 71);
             const std::vector<SR_MaskLine::Run> runs = {{60, 70}};
             s.ThinRow(line, runs, half);
         }),
         true},
        {"exact transparency", true, false,
         [half](SR_Sampling& s) {
             for (int k = 0; k < 12; ++k)
                 for (int x = 60; x <= 70; ++x) {
                     SR_SamplingMask m = k % 3 ? SR_SamplingMask::Full() : Columns(k % 5, 16);
                     s.AddWithAlpha(x, m, half);
                 }
         },
         false},
    };
    for (const Case& c : cases)
        for (const Loop loop : {Loop::eSse2, Loop::eCounted, Loop::eWide, Loop::eWideCounted}) {
            if (c.thins ? !ProcessorThins(loop) : loop != Loop::eSse2)
                continue;
            const std::string where = std::string(c.name) + ", loop " + std::to_string(int(loop));
            std::unique_ptr<SR_TSP_MemoryPool, PoolDeleter> pool(SR_Sampling::CreatePool(kWidth));
            SR_Sampling s(kWidth, 0, c.exact, true, c.exact ? pool.get() : nullptr);
            s.UseThinningLoop(loop);
            for (int y = 0; y < 2; ++y) {
                s.Reset(y);
                EXPECT_TRUE(s.NoneHidden()) << where << ", row " << y;
                c.add(s);
                bool any = false;
                for (int x = 0; x < kWidth; ++x)
                    any = any || s.Hidden(x);
                EXPECT_EQ(any, c.hides) << where;
                EXPECT_EQ(s.NoneHidden(), !any) << where << ", row " << y;
            }
            s.ReadHiddenWordsAlways(true);
            EXPECT_FALSE(s.NoneHidden()) << where;
            s.Reset(2);
            EXPECT_FALSE(s.NoneHidden()) << where;
        }
}

// Filled stretches made in any order, among partly covered and opaque
// pixels, compose in the four-byte loop as the plain loop composes every
// pixel; rows after a reset, drawn over other ranges, keep none of the
// stretches before.
TEST(SR_Sampling, FilledStretchesInAnyOrderComposeAsThePlainLoop)
{
    constexpr int kWidth = 200;
    std::mt19937 rng(59);
    SR_Sampling s(kWidth, 0, false, true, nullptr);
    SR_MaskLine line(kWidth, 0);
    const auto targets = RandomTargets(rng, kWidth);
    const auto composed = [&](unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
        return ComposedChannels(s, targets, r, g, b, a);
    };
    for (int rowNumber = 0; rowNumber < 60; ++rowNumber) {
        s.Reset(rowNumber);
        // Each row drawn within its own range, some of them narrow.
        const int from = int(rng() % 150), to = std::min(kWidth - 1, from + 1 + int(rng() % 200));
        for (int step = 0; step < 12; ++step) {
            const int x = from + int(rng() % std::uint32_t(to - from + 1));
            const int last = std::min(to, x + int(rng() % 40));
            const float v = float(rng() % 300);
            if (rng() % 3 == 0) {
                for (int at = x; at <= last; at += 1 + int(rng() % 3)) {
                    SR_SamplingMask m = Covering(rng, 1 + int(rng() % 3));
                    s.AddNoAlpha(at, m, SR_Colour(v, 30.0f, 255.0f - v, 0.5f + float(rng() % 3) * 0.25f));
                }
            } else {
                const int end = s.FillRun(x, last, line, SR_Colour(v, 255.0f - v, 90.5f, 1.0f));
                s.Widen(x, end - 1);
            }
        }
        const auto alone = composed(1, 2, 3, 0);
        for (const bool redFirst : {false, true}) {
            const auto fours = redFirst ? composed(0, 1, 2, 3) : composed(2, 1, 0, 3);
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(fours[std::size_t(x)], alone[std::size_t(x)])
                    << (redFirst ? "red first" : "blue first") << ", row " << rowNumber << ", pixel " << x;
        }
    }
}

// A row cleared as it is composed leaves the next rows as the reset alone
// leaves them: rows composed in every layout (some not by the four-byte
// loop), rows not composed, a full row after partial ones.
TEST(SR_Sampling, RowsClearedAsComposedGiveTheRowsTheResetGives)
{
    constexpr int kWidth = 150;
    std::mt19937 rng(61);
    SR_Sampling cleared(kWidth, 0, false, true, nullptr), plain(kWidth, 0, false, true, nullptr);
    SR_MaskLine line(kWidth, 0);
    std::vector<unsigned char> target(std::size_t(kWidth) * 4);
    for (unsigned char& b : target)
        b = static_cast<unsigned char>(rng());
    for (int y = 0; y < 80; ++y) {
        cleared.Reset(y);
        plain.Reset(y);
        ASSERT_EQ(PixelBits(cleared, kWidth), PixelBits(plain, kWidth)) << "row " << y << " after the reset";
        const bool fullRow = y % 7 == 3;
        const int from = fullRow ? 0 : int(rng() % 120), to = fullRow ? kWidth - 1 : from + int(rng() % 30);
        for (int step = 0; step < 10; ++step) {
            const int x = from + int(rng() % std::uint32_t(to - from + 1));
            const int last = std::min(to, x + int(rng() % 40));
            const float v = float(rng() % 256);
            const int kind = fullRow ? int(step % 2) * 2 : int(rng() % 3);
            for (SR_Sampling* s : {&cleared, &plain}) {
                std::mt19937 masks(std::uint32_t(y * 100 + step));
                for (int at = x; at <= last; ++at) {
                    if (kind == 0) {
                        SR_SamplingMask m = Covering(masks, 1 + int(masks() % 3));
                        s->AddNoAlpha(at, m, SR_Colour(v, 30.0f, 255.0f - v, 0.75f));
                    } else if (kind == 1) {
                        s->AddFullNoAlpha(at, SR_Colour(30.0f, v, 10.0f, 1.0f));
                    }
                }
                if (kind == 2)
                    s->Widen(x, s->FillRun(x, last, line, SR_Colour(v, 5.0f, 90.5f, 1.0f)) - 1);
            }
        }
        if (fullRow)
            for (SR_Sampling* s : {&cleared, &plain})
                for (int at = 0; at < kWidth; ++at)
                    s->AddFullNoAlpha(at, SR_Colour(1.0f, 2.0f, 3.0f, 1.0f));
        cleared.ClearWhenComposed();
        // Blue first, red first, three channels, alpha copied, or none.
        const int layout = int(rng() % 5);
        if (layout == 4)
            continue;
        {
            std::vector<std::vector<unsigned char>> rows(2, target);
            for (std::size_t side = 0; side < 2; ++side) {
                const SR_Sampling& s = side ? plain : cleared;
                unsigned char* row = rows[side].data();
                switch (layout) {
                case 1: s.Compose<unsigned char>(SR_Options(true, false), row, 4, 0, 1, 2, 3); break;
                case 2: s.Compose<unsigned char>(SR_Options(true, false), row, 3, 2, 1, 0, 0); break;
                case 3: s.Compose<unsigned char>(SR_Options(true, true), row, 4, 2, 1, 0, 3); break;
                default: s.Compose<unsigned char>(SR_Options(true, false), row, 4, 2, 1, 0, 3); break;
                }
            }
            ASSERT_EQ(rows[0], rows[1]) << "row " << y << ", layout " << layout;
        }
    }
}
