#include "Service/Canvas/Software/SR_Shader.h"
#include "Service/Canvas/Software/tests/SoftwareTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
SR_Polygon* MakePolygon(const std::vector<SR_Point>& points, bool reverse = false)
{
    auto* p = new SR_Polygon(reverse, nullptr, nullptr);
    p->OpenOutline();
    for (const SR_Point& q : points)
        p->Add(q.x, q.y);
    p->CloseOutline();
    return p;
}

const std::vector<SR_Point> kRectangle = {{2, 3}, {5, 3}, {5, 7}, {2, 7}};
} // namespace

TEST(SR_Polygon, RectangleRows)
{
    struct Case
    {
        const char* name;
        bool antiAliased;
        bool reverse;
        std::vector<SR_Point> outline;
        CoverageGrid expected;
    };
    const std::vector<SR_Point> anticlockwise(kRectangle.rbegin(), kRectangle.rend());
    const Case cases[] = {
        {"anti-aliased edges", true, false, kRectangle, BlockGrid(8, 9, 2, 5, 3, 7)},
        {"top lines only", false, false, kRectangle, BlockGrid(8, 9, 2, 5, 4, 8)},
        {"reversed walk of the other orientation", true, true, anticlockwise, BlockGrid(8, 9, 2, 5, 3, 7)},
        {"vertex beyond the guard band", true, false, {{2, 3}, {1e30f, 3}, {1e30f, 7}, {2, 7}},
         BlockGrid(8, 9, 2, 8, 3, 7)},
        {"non-finite points are dropped", true, false,
         {{2, 3}, {5, 3}, {std::numeric_limits<float>::quiet_NaN(), 4}, {5, 7}, {2, 7}}, BlockGrid(8, 9, 2, 5, 3, 7)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SR_Polygon> p(MakePolygon(c.outline, c.reverse));
        ASSERT_TRUE(p->Prepare(9, 8, SR_Options(c.antiAliased, false))) << c.name;
        EXPECT_EQ(CoverageOf(*p, 8, 9), c.expected) << c.name;
    }
}

TEST(SR_Polygon, PrepareRejectsOffCanvas)
{
    std::unique_ptr<SR_Polygon> above(MakePolygon({{1, -5}, {4, -5}, {4, -2}}));
    std::unique_ptr<SR_Polygon> below(MakePolygon({{1, 12}, {4, 12}, {4, 15}}));
    std::unique_ptr<SR_Polygon> empty(new SR_Polygon(false, nullptr, nullptr));
    EXPECT_FALSE(above->Prepare(10, 10, SR_Options()));
    EXPECT_FALSE(below->Prepare(10, 10, SR_Options()));
    EXPECT_FALSE(empty->Prepare(10, 10, SR_Options()));
}

TEST(SR_Polygon, TopLineParityAtVertices)
{
    struct Case
    {
        const char* name;
        std::vector<SR_Point> outline;
        int row;
        std::size_t crossings;
    };
    const Case cases[] = {
        {"valley", {{1, 1}, {7, 1}, {4, 4}}, 4, 2},
        {"peak", {{4, 2}, {7, 6}, {1, 6}}, 2, 0},
        {"pass-through", {{1, 1}, {4, 3}, {1, 5}}, 3, 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SR_Polygon> p(MakePolygon(c.outline));
        ASSERT_TRUE(p->Prepare(8, 8, SR_Options(false, false)));
        const SR_ScanLineContainer* rows = p->Rows();
        EXPECT_EQ(rows->rows[std::size_t(c.row - rows->first)].TopCrossings().size(), c.crossings) << c.name;
    }
}

TEST(SR_ScanLine, TopLinePairs)
{
    SR_Sampling s(4, 0, false, true, nullptr);
    {
        SR_ScanLine row;
        row.AddTopIntersection(2.75f);
        row.AddTopIntersection(2.25f);
        SR_MaskLine line(4, 0);
        row.DrawTopLine(line, s);
        ASSERT_TRUE(line[2].IsPartial());
        for (std::uint32_t w : line[2].rows)
            EXPECT_EQ(w, 0x0ff00ff0u) << "columns 4 to 11";
    }
    {
        SR_ScanLine row;
        row.AddTopIntersection(1.5f);
        row.AddTopIntersection(4.0f);
        SR_MaskLine line(4, 0);
        row.DrawTopLine(line, s);
        EXPECT_TRUE(line[3].IsFull()) << "pair ending at the width";
        EXPECT_TRUE(line[2].IsFull());
        EXPECT_EQ(line[1].Area(), 128);
        EXPECT_EQ(line.highest(), 3);
    }
    {
        // The second pair starts in the pixel the first ends in, which takes
        // the columns of both; the others take their own alone.
        SR_ScanLine row;
        for (const float x : {0.25f, 2.25f, 2.75f, 3.5f})
            row.AddTopIntersection(x);
        SR_MaskLine line(4, 0);
        row.DrawTopLine(line, s);
        const std::uint32_t expected[] = {0xfff0fff0u, 0xffffffffu, 0xf00ff00fu, 0x00ff00ffu};
        for (int x = 0; x < 4; ++x) {
            SR_SamplingMask m = line[x];
            if (m.IsFull())
                m.Expand();
            ASSERT_TRUE(m.IsPartial()) << x;
            for (std::uint32_t w : m.rows)
                EXPECT_EQ(w, expected[x]) << x;
        }
    }
    {
        SR_ScanLine odd;
        odd.AddTopIntersection(0.5f);
        odd.AddTopIntersection(1.5f);
        odd.AddTopIntersection(2.5f);
        SR_MaskLine line(4, 0);
        odd.DrawTopLine(line, s);
        EXPECT_FALSE(line.HasTouched()) << "odd crossings are ignored";
    }
}

// Each pair of a comb's crossings covers two pixels, the second shared with
// the next pair: there is no pixel between a pair's ends, so no run, and the
// line's runs stay within its store.
TEST(SR_ScanLine, PairsOfTwoPixelsKeepNoRun)
{
    constexpr int kW = 16;
    SR_Sampling s(kW, 0, false, true, nullptr);
    SR_ScanLine comb;
    for (int j = 0; j < kW - 2; ++j) {
        comb.AddTopIntersection(float(j) + 0.3f);
        comb.AddTopIntersection(float(j) + 1.2f);
    }
    SR_MaskLine line(kW, 0);
    line.KeepRuns(true);
    comb.DrawTopLine(line, s);
    EXPECT_TRUE(line.Runs().empty());
    for (int x = 1; x < kW - 1; ++x)
        EXPECT_FALSE(line[x].IsEmpty()) << x;
}

// With runs kept, the pixels a row's segments step leave their runs, at
// the runs' ends and inside them; covered with runs or without, every pixel
// ends the same. Rows of random pairs whose edges step into them from
// either end, pairs of one and two pixels and pairs sharing a pixel,
// segments inside pairs, shallow ones passing pixels without a sample, ends
// off the line, over open and partly hidden pixels.
TEST(SR_ScanLine, SteppedPixelsLeaveRunsAsCoveredWithoutRuns)
{
    constexpr int kW = 24, kY = 3;
    std::mt19937 rng(162);
    const auto draw = [&](int n) { return int(rng() % unsigned(n)); };
    const float fractions[] = {0.0f, 0.03f, 0.25f, 0.5f, 0.9375f, 0.97f};
    const float reaches[] = {-40.0f, -7.5f, -2.2f, -1.0f, -0.4f, 0.0f, 0.3f, 0.9f, 1.0f, 2.2f, 3.7f, 11.0f, 40.0f};
    int cut = 0, kept = 0, hiddenSeen = 0;
    for (int trial = 0; trial < 600; ++trial) {
        std::vector<float> crossings;
        for (int n = 2 * (1 + draw(3)); n > 0; --n)
            crossings.push_back(float(draw(kW + 4) - 2) + fractions[draw(int(std::size(fractions)))]);
        std::sort(crossings.begin(), crossings.end());
        // A pair of one or two pixels, and pairs meeting in one pixel.
        if (draw(4) == 0)
            crossings[1] = crossings[0] + (draw(2) == 0 ? 0.4f : 1.2f);
        if (crossings.size() > 2 && draw(3) == 0)
            crossings[2] = std::max(crossings[1], std::floor(crossings[1]) + 0.8f);
        std::sort(crossings.begin(), crossings.end());
        std::vector<SR_PartialSegmentInfo> lines;
        std::vector<SR_PartialSegment> segments;
        lines.reserve(crossings.size() + 1);
        const auto edge = [&](float x, float reach, float direction) {
            if (reach == 0.0f)
                return;
            // Through (x, kY) and the row's bottom reach pixels on.
            const float slope = 1.0f / reach;
            lines.push_back({direction, slope, float(kY) - slope * x});
            segments.push_back({std::min(x, x + reach), std::max(x, x + reach), &lines.back()});
        };
        for (std::size_t k = 0; k < crossings.size(); ++k)
            edge(crossings[k], reaches[draw(int(std::size(reaches)))], k % 2 == 0 ? 1.0f : -1.0f);
        // The tip of a notch inside the row.
        if (draw(3) == 0)
            edge(float(draw(kW)) + 0.5f, reaches[draw(int(std::size(reaches)))], draw(2) == 0 ? 1.0f : -1.0f);
        SR_ScanLine row;
        for (float x : crossings)
            row.AddTopIntersection(x);
        for (const SR_PartialSegment& segment : segments)
            row.AddPartialSegment(segment.x0, segment.x1, *segment.info);
        const bool hiding = trial % 3 == 0;
        const bool unstepped = trial % 2 == 0;
        SR_Sampling plainSampling(kW, kY, false, true, nullptr), runSampling(kW, kY, false, true, nullptr);
        if (hiding) {
            for (int x = 0; x < kW; x += 3 + draw(5))
                for (SR_Sampling* s : {&plainSampling, &runSampling}) {
                    ASSERT_TRUE(s->FillEmpty(x, SR_Colour(0.5f, 0.5f, 0.5f, 1.0f)));
                }
        }
        SR_MaskLine plain(kW, kY), runs(kW, kY);
        runs.KeepRuns(true);
        for (SR_MaskLine* line : {&plain, &runs}) {
            SR_Sampling& s = line == &plain ? plainSampling : runSampling;
            line->ShadePassedPixels(unstepped);
            row.DrawTopLine(*line, s);
            row.DrawSegments(*line, s, unstepped);
        }
        const std::string where = "trial " + std::to_string(trial);
        ASSERT_EQ(runs.lowest(), plain.lowest()) << where;
        ASSERT_EQ(runs.highest(), plain.highest()) << where;
        for (int x = 0; x < kW; ++x) {
            const SR_SamplingMask &a = runs[x], &b = plain[x];
            if (runSampling.Hidden(x)) {
                ++hiddenSeen;
                EXPECT_TRUE(a.IsEmpty() && !runs.InRun(x)) << where << ", pixel " << x;
                continue;
            }
            if (runs.InRun(x)) {
                ++kept;
                ASSERT_TRUE(a.IsEmpty()) << where << ", pixel " << x;
                ASSERT_TRUE(b.IsFull()) << where << ", pixel " << x;
                continue;
            }
            ASSERT_EQ(a.state, b.state) << where << ", pixel " << x;
            if (a.IsPartial()) {
                ASSERT_TRUE(std::equal(std::begin(a.rows), std::end(a.rows), std::begin(b.rows)))
                    << where << ", pixel " << x;
            }
        }
        // Pixels strictly inside a pair, taken from its run.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
            for (int x = std::max(0, int(crossings[k]) + 1); x < std::min(kW, int(crossings[k + 1])); ++x)
                cut += !runSampling.Hidden(x) && !runs.InRun(x) && crossings[k + 1] < float(kW) ? 1 : 0;
    }
    // The draws reached what they are for.
    EXPECT_GT(cut, 300);
    EXPECT_GT(kept, 1000);
    EXPECT_GT(hiddenSeen, 500);
}

TEST(SR_Polygon, CloseOutline)
{
    struct Case
    {
        const char* name;
        std::vector<SR_Point> outline;
        std::size_t outlines;
        std::size_t points;
    };
    const Case cases[] = {
        {"three points repeating the first", {{0, 0}, {1, 1}, {0, 0}}, 0, 0},
        {"two points", {{0, 0}, {1, 1}}, 0, 0},
        {"triangle", {{0, 0}, {1, 1}, {0, 1}}, 1, 3},
        {"closed triangle", {{0, 0}, {1, 1}, {0, 1}, {0, 0}}, 1, 3},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SR_Polygon> p(MakePolygon(c.outline));
        ASSERT_EQ(p->Outlines().size(), c.outlines) << c.name;
        if (c.outlines) {
            EXPECT_EQ(p->Outlines()[0].size(), c.points) << c.name;
        }
    }
}

TEST(SR_Polygon, ShadesIntoTheAccumulator)
{
    std::unique_ptr<SR_Polygon> p(MakePolygon(kRectangle));
    auto* shaded = new SR_Polygon(false, new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), nullptr);
    shaded->OpenOutline();
    for (const SR_Point& q : kRectangle)
        shaded->Add(q.x, q.y);
    shaded->CloseOutline();
    std::unique_ptr<SR_Polygon> owner(shaded);
    ASSERT_TRUE(shaded->Prepare(9, 8, SR_Options()));
    SR_Sampling s(8, 0, false, true, nullptr);
    s.Reset(4);
    shaded->Shade(s);
    EXPECT_TRUE(s.Pixel(2).coverage.IsFull());
    EXPECT_FLOAT_EQ(s.Pixel(4).colour.r, 255);
    EXPECT_TRUE(s.Pixel(5).coverage.IsEmpty());
}

// Anti-aliased coverage against the exact area of each pixel.
TEST(SR_Polygon, CoverageMatchesExactArea)
{
    struct Case
    {
        const char* name;
        std::vector<SR_Point> outline;
        double perPixel; // largest error of one pixel, in pixels
    };
    const Case cases[] = {
        {"quarter rectangle", {{1.25f, 2.5f}, {6.75f, 2.5f}, {6.75f, 9.25f}, {1.25f, 9.25f}}, 1.0 / 256},
        {"quarter rectangle offset", {{0.5f, 0.75f}, {3.25f, 0.75f}, {3.25f, 1.5f}, {0.5f, 1.5f}}, 1.0 / 256},
        {"triangle", {{2, 1}, {13, 6}, {4, 14}}, 1.0 / 16},
        {"thin triangle", {{0.5f, 0.5f}, {15.5f, 3}, {1, 2}}, 1.0 / 16},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SR_Polygon> p(MakePolygon(c.outline));
        ASSERT_TRUE(p->Prepare(16, 16, SR_Options(true, false))) << c.name;
        const CoverageGrid grid = CoverageOf(*p, 16, 16);
        double total = 0, exact = 0, worst = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const double got = grid[std::size_t(y)][std::size_t(x)] / 256.0, want = PixelArea(c.outline, x, y);
                worst = std::max(worst, std::abs(got - want));
                total += got;
                exact += want;
            }
        EXPECT_LE(worst, c.perPixel) << c.name;
        EXPECT_NEAR(total, exact, exact / 64) << c.name;
    }
}

TEST(SR_Polygon, OrientOutlinesMakesHolesAnticlockwise)
{
    // Both outlines clockwise, as a drawing may hand them: the frame's hole
    // still shows with anti-aliased edges once oriented.
    const std::vector<SR_Point> outer = {{1, 1}, {7, 1}, {7, 7}, {1, 7}};
    const std::vector<SR_Point> hole = {{3, 3}, {5, 3}, {5, 5}, {3, 5}};
    for (bool reverse : {false, true}) {
        SR_Polygon frame(reverse, nullptr, nullptr);
        for (const auto* o : {&outer, &hole}) {
            frame.OpenOutline();
            for (const SR_Point& p : *o)
                frame.Add(p.x, p.y);
            frame.CloseOutline();
        }
        frame.OrientOutlines();
        ASSERT_TRUE(frame.Prepare(8, 8, SR_Options(true, false)));
        CoverageGrid expected = BlockGrid(8, 8, 1, 7, 1, 7);
        for (int y = 3; y < 5; ++y)
            for (int x = 3; x < 5; ++x)
                expected[std::size_t(y)][std::size_t(x)] = 0;
        EXPECT_EQ(CoverageOf(frame, 8, 8), expected) << reverse;
    }
}

namespace {

// Forty random stars of 5 to 13 points over a w x h canvas, prepared for
// exact transparency. Star k takes `shaderFor(k)`, drawn from the generator
// before its shape. Empty when a star cannot be prepared.
template<typename ShaderFor>
std::vector<std::unique_ptr<SR_Polygon>> RandomStars(std::mt19937& rng, int w, int h, ShaderFor shaderFor)
{
    std::uniform_real_distribution<float> cx(0, float(w)), cy(0, float(h)), radius(3, 18), jitter(0.3f, 1.0f);
    std::vector<std::unique_ptr<SR_Polygon>> stars;
    for (int k = 0; k < 40; ++k) {
        auto p = std::make_unique<SR_Polygon>(false, shaderFor(k), nullptr);
        const float x = cx(rng), y = cy(rng), r = radius(rng);
        const int n = 5 + k % 9;
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * float(i) / float(n), d = r * jitter(rng);
            p->Add(x + d * std::cos(a), y + d * std::sin(a));
        }
        p->CloseOutline();
        if (!p->Prepare(h, w, SR_Options(true, false)))
            return {};
        stars.push_back(std::move(p));
    }
    return stars;
}

} // namespace

// Rows of opaque colour fill the pixels their top line covers whole as runs
// (and compose them as runs), rows of a transparent colour kept exactly blend
// over them as runs; a clipping mask that cuts nothing makes every pixel go
// through its own mask. Both must leave the same pixels, region lists and
// composed rows, whatever lies in front.
TEST(SR_Polygon, RunsOfWholePixelsShadeAsTheirMasks)
{
    constexpr int kW = 64, kH = 40;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> channel(0, 255);
    // Every fifth one half transparent: runs blend, and meet region lists.
    const auto polygons = RandomStars(rng, kW, kH, [&](int k) -> SR_Shader* {
        const float alpha = k % 5 == 2 ? 0.5f : 1.0f;
        return new SR_ConstantShader(SR_Colour(channel(rng) * alpha, channel(rng) * alpha, channel(rng) * alpha, alpha));
    });
    ASSERT_EQ(polygons.size(), 40u) << "every star prepared";
    SR_TSP_MemoryPool* poolA = SR_Sampling::CreatePool(kW);
    SR_TSP_MemoryPool* poolB = SR_Sampling::CreatePool(kW);
    SR_Sampling runs(kW, 0, true, true, poolA), masks(kW, 0, true, true, poolB);
    SR_MaskLine cutsNothing(kW, 0);
    cutsNothing.Touch(0, kW - 1);
    int compared = 0;
    for (int y = 0; y < kH; ++y) {
        runs.Reset(y);
        masks.Reset(y);
        masks.PushMask(cutsNothing);
        for (auto& p : polygons)
            if (y >= p->top && y <= p->bottom) {
                p->Shade(runs);
                p->Shade(masks);
            }
        for (int x = 0; x < kW; ++x) {
            const SR_SubPixel& a = runs.Pixel(x);
            const SR_SubPixel& b = masks.Pixel(x);
            ASSERT_EQ(a.coverage.Coverage(), b.coverage.Coverage()) << x << ", " << y;
            ASSERT_EQ(a.colour.b, b.colour.b) << x << ", " << y;
            ASSERT_EQ(a.colour.g, b.colour.g) << x << ", " << y;
            ASSERT_EQ(a.colour.r, b.colour.r) << x << ", " << y;
            ASSERT_EQ(a.colour.a, b.colour.a) << x << ", " << y;
            const SR_TransparencySubPixel* la = runs.List(x);
            const SR_TransparencySubPixel* lb = masks.List(x);
            for (; la && lb; la = la->next, lb = lb->next) {
                ASSERT_EQ(la->mask.Coverage(), lb->mask.Coverage()) << x << ", " << y;
                ASSERT_EQ(la->colour.a, lb->colour.a) << x << ", " << y;
            }
            ASSERT_EQ(la == nullptr, lb == nullptr) << x << ", " << y;
            compared += a.coverage.IsFull() ? 1 : 0;
        }
        // Composed over the same grey, in both channel orders.
        for (const bool redFirst : {false, true}) {
            std::vector<unsigned char> rowA(std::size_t(kW) * 4, 90), rowB(rowA);
            const unsigned char r = redFirst ? 0 : 2, b = redFirst ? 2 : 0;
            runs.Compose<unsigned char>(SR_Options(), rowA.data(), 4, r, 1, b, 3);
            masks.Compose<unsigned char>(SR_Options(), rowB.data(), 4, r, 1, b, 3);
            ASSERT_EQ(rowA, rowB) << y;
        }
    }
    // Most of the canvas ends full: the runs were used.
    EXPECT_GT(compared, kW * kH / 2);
    SR_Sampling::DeletePool(poolA);
    SR_Sampling::DeletePool(poolB);
}

// With exact transparency the pixels partial segments pass by without a
// sample are left unshaded, and screen door's AVX2 row thinning leaves
// their masks unmade: translucent, opaque and gradient stars, some of the
// gradients translucent, compose over a row of every shade exactly as when
// those pixels are shaded as masks without samples.
TEST(SR_Polygon, PixelsPassedWithoutASampleComposeAsUnshaded)
{
    constexpr int kW = 64, kH = 40;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> channel(0, 255);
    std::vector<SR_GradientShader::ColourPos> stops;
    for (const float at : {0.0f, 0.5f, 1.0f})
        stops.push_back({SR_ColourNonPreMul(channel(rng), channel(rng), channel(rng), at < 1.0f ? 0.6f : 1.0f), at});
    const auto polygons = RandomStars(rng, kW, kH, [&](int k) -> SR_Shader* {
        if (k % 4 == 3)
            return new SR_GradientShaderMultiple(GR_Matrix2x3(0.02, 0.01, -0.01, 0.03, -0.3, 0.1), SR_Matrix(), stops,
                                                 k % 8 == 3, false);
        const float alpha = k % 4 == 0 ? 1.0f : k % 4 == 1 ? 0.5f : 0.3f;
        return new SR_ConstantShader(
            SR_Colour(channel(rng) * alpha, channel(rng) * alpha, channel(rng) * alpha, alpha));
    });
    ASSERT_EQ(polygons.size(), 40u) << "every star prepared";
    std::vector<unsigned char> under(std::size_t(kW) * 4);
    for (std::size_t i = 0; i < under.size(); ++i)
        under[i] = static_cast<unsigned char>(i * 37 % 256);
    // Screen door thins them: its pattern order must step on as before, in
    // every thinning loop (the AVX2 one steps it without their masks).
    using Loop = SR_Sampling::ThinningLoop;
    struct Case
    {
        bool exact;
        Loop loop;
        const char* mode;
    };
    const Case cases[] = {{true, Loop::eWide, "exact"},
                          {false, Loop::eSse2, "screen door, SSE2"},
                          {false, Loop::eCounted, "screen door, counted"},
                          {false, Loop::eWide, "screen door, AVX2"},
                          {false, Loop::eWideCounted, "screen door, AVX2 by vpopcntq"}};
    for (const auto& [exact, loop, mode] : cases) {
        SR_TSP_MemoryPool* poolA = exact ? SR_Sampling::CreatePool(kW) : nullptr;
        SR_TSP_MemoryPool* poolB = exact ? SR_Sampling::CreatePool(kW) : nullptr;
        SR_Sampling passed(kW, 0, exact, true, poolA), left(kW, 0, exact, true, poolB);
        ASSERT_EQ(left.ThinsTransparency(), !exact);
        passed.UseThinningLoop(loop);
        left.UseThinningLoop(loop);
        if (passed.ThinningLoopInUse() != loop) {
            std::cout << "[ SKIPPED  ] " << mode << ": not on this processor\n";
            SR_Sampling::DeletePool(poolA);
            SR_Sampling::DeletePool(poolB);
            continue;
        }
        passed.ShapeLine().ShadePassedPixels(true);
        for (int y = 0; y < kH; ++y) {
            passed.Reset(y);
            left.Reset(y);
            for (auto& p : polygons)
                if (y >= p->top && y <= p->bottom) {
                    p->Shade(passed);
                    p->Shade(left);
                }
            ASSERT_EQ(passed.Thinning().order, left.Thinning().order) << mode << ", row " << y;
            for (const bool redFirst : {false, true}) {
                std::vector<unsigned char> rowA = under, rowB = under;
                const unsigned char r = redFirst ? 0 : 2, b = redFirst ? 2 : 0;
                passed.Compose<unsigned char>(SR_Options(), rowA.data(), 4, r, 1, b, 3);
                left.Compose<unsigned char>(SR_Options(), rowB.data(), 4, r, 1, b, 3);
                ASSERT_EQ(rowA, rowB) << mode << ", row " << y;
            }
        }
        SR_Sampling::DeletePool(poolA);
        SR_Sampling::DeletePool(poolB);
    }
}

namespace {
// A shader of one colour that is asked for it row by row, as any shader of
// one colour but the constant one is.
class AskedColourShader : public SR_Shader
{
public:
    explicit AskedColourShader(SR_Colour const& c)
        : m_colour(c)
    {
        m_transparent = c.a < 1.0f;
    }
    void Shade(GR_Point2d const&, SR_Colour& out) const override { out = m_colour; }
    void ShadePixel(GR_Domain2d const&, SR_Colour& out) const override { out = m_colour; }
    bool IsConstant() const override { return true; }

private:
    SR_Colour m_colour;
};
} // namespace

// A constant shader's colour, kept beside the polygon, shades every row as
// the same colour asked from its shader row by row: opaque, half and a third
// transparent stars over each other, kept exactly and thinned by screen door.
TEST(SR_Polygon, AKeptConstantColourShadesAsTheShaderAsked)
{
    constexpr int kW = 64, kH = 40;
    auto stars = [](bool kept) {
        std::mt19937 rng(23);
        std::uniform_real_distribution<float> channel(0, 255);
        return RandomStars(rng, kW, kH, [&](int k) -> SR_Shader* {
            const float alpha = k % 3 == 0 ? 1.0f : k % 3 == 1 ? 0.5f : 0.33f;
            const SR_Colour c(channel(rng) * alpha, channel(rng) * alpha, channel(rng) * alpha, alpha);
            return kept ? static_cast<SR_Shader*>(new SR_ConstantShader(c)) : new AskedColourShader(c);
        });
    };
    const auto kept = stars(true), asked = stars(false);
    ASSERT_EQ(kept.size(), 40u) << "every star prepared";
    ASSERT_EQ(asked.size(), 40u);
    ASSERT_NE(kept[0]->ConstantColour(), nullptr) << "the kept colour is used";
    ASSERT_EQ(asked[0]->ConstantColour(), nullptr) << "the shader is asked";
    for (const bool exact : {true, false}) {
        SR_TSP_MemoryPool* poolA = exact ? SR_Sampling::CreatePool(kW) : nullptr;
        SR_TSP_MemoryPool* poolB = exact ? SR_Sampling::CreatePool(kW) : nullptr;
        SR_Sampling a(kW, 0, exact, true, poolA), b(kW, 0, exact, true, poolB);
        int partial = 0;
        for (int y = 0; y < kH; ++y) {
            a.Reset(y);
            b.Reset(y);
            for (std::size_t k = 0; k < kept.size(); ++k)
                if (y >= kept[k]->top && y <= kept[k]->bottom) {
                    kept[k]->Shade(a);
                    asked[k]->Shade(b);
                }
            ASSERT_EQ(a.Thinning().order, b.Thinning().order) << exact << ", row " << y;
            for (int x = 0; x < kW; ++x) {
                const SR_SubPixel& p = a.Pixel(x);
                const SR_SubPixel& q = b.Pixel(x);
                ASSERT_EQ(p.coverage.Coverage(), q.coverage.Coverage()) << exact << ", " << x << ", " << y;
                ASSERT_EQ(std::memcmp(&p.colour, &q.colour, sizeof p.colour), 0) << exact << ", " << x << ", " << y;
                partial += p.coverage.IsPartial() ? 1 : 0;
            }
            std::vector<unsigned char> rowA(std::size_t(kW) * 4, 90), rowB(rowA);
            a.Compose<unsigned char>(SR_Options(), rowA.data(), 4, 2, 1, 0, 3);
            b.Compose<unsigned char>(SR_Options(), rowB.data(), 4, 2, 1, 0, 3);
            ASSERT_EQ(rowA, rowB) << exact << ", row " << y;
        }
        EXPECT_GT(partial, kW) << exact;
        SR_Sampling::DeletePool(poolA);
        SR_Sampling::DeletePool(poolB);
    }
}

// An edge along a row's top leaves that row's pixels full masks: an opaque
// gradient fills them each with its own colour of the row, over exactly the
// pixels the rectangle covers.
TEST(SR_Polygon, TopRowOfAShadedRectangleTakesItsOwnColours)
{
    constexpr int kW = 40, kH = 12;
    std::vector<SR_GradientShader::ColourPos> stops = {{SR_ColourNonPreMul(250, 10, 0, 1), 0.0f},
                                                       {SR_ColourNonPreMul(0, 200, 30, 1), 0.5f},
                                                       {SR_ColourNonPreMul(20, 0, 240, 1), 1.0f}};
    auto* shader = new SR_GradientShaderMultiple(GR_Matrix2x3(1.0 / 26, 0, 0, 1.0 / 26, -3.0 / 26, 0), SR_Matrix(),
                                                 stops, false, false);
    SR_Polygon p(false, shader, nullptr);
    for (const SR_Point q : {SR_Point(3, 2), SR_Point(29, 2), SR_Point(29, 9), SR_Point(3, 9)})
        p.Add(q.x, q.y);
    p.CloseOutline();
    ASSERT_TRUE(p.Prepare(kH, kW, SR_Options(true, false)));
    std::vector<SR_Colour> expected(kW);
    ASSERT_TRUE(shader->ShadeRow(2, 0, kW - 1, expected.data()));
    for (const int y : {2, 3}) {
        SR_Sampling s(kW, y, false, true, nullptr);
        s.Reset(y);
        p.Shade(s);
        for (int x = 0; x < kW; ++x) {
            const SR_SubPixel& pixel = s.Pixel(x);
            if (x < 3 || x >= 29) {
                EXPECT_TRUE(pixel.coverage.IsEmpty()) << x << ", " << y;
                continue;
            }
            ASSERT_TRUE(pixel.coverage.IsFull()) << x << ", " << y;
            EXPECT_EQ(std::memcmp(&pixel.colour, &expected[std::size_t(x)], sizeof pixel.colour), 0) << x << ", " << y;
        }
    }
}

// An opaque gradient fills its whole pixels from its row of colours as
// their full masks would: over empty pixels, over edges of others and behind
// opaque colours.
TEST(SR_Polygon, ShadedRunsFillAsTheirMasks)
{
    constexpr int kW = 64, kH = 40;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> channel(0, 255);
    std::vector<SR_GradientShader::ColourPos> stops;
    for (const float at : {0.0f, 0.4f, 1.0f})
        stops.push_back({SR_ColourNonPreMul(channel(rng), channel(rng), channel(rng), 1), at});
    const auto polygons = RandomStars(rng, kW, kH, [&](int k) -> SR_Shader* {
        if (k % 3 == 0)
            return new SR_ConstantShader(SR_Colour(channel(rng), channel(rng), channel(rng), 1));
        return new SR_GradientShaderMultiple(GR_Matrix2x3(0.02, 0.01, -0.01, 0.03, -0.3, 0.1), SR_Matrix(), stops,
                                             k % 3 == 1, false);
    });
    ASSERT_EQ(polygons.size(), 40u) << "every star prepared";
    SR_Sampling runs(kW, 0, true, true, nullptr), masks(kW, 0, true, true, nullptr);
    SR_MaskLine cutsNothing(kW, 0);
    cutsNothing.Touch(0, kW - 1);
    int full = 0;
    for (int y = 0; y < kH; ++y) {
        runs.Reset(y);
        masks.Reset(y);
        masks.PushMask(cutsNothing);
        for (auto& p : polygons)
            if (y >= p->top && y <= p->bottom) {
                p->Shade(runs);
                p->Shade(masks);
            }
        for (int x = 0; x < kW; ++x) {
            const SR_SubPixel& a = runs.Pixel(x);
            const SR_SubPixel& b = masks.Pixel(x);
            ASSERT_EQ(a.coverage.Coverage(), b.coverage.Coverage()) << x << ", " << y;
            ASSERT_EQ(std::memcmp(&a.colour, &b.colour, sizeof a.colour), 0) << x << ", " << y;
            full += a.coverage.IsFull() ? 1 : 0;
        }
        std::vector<unsigned char> rowA(std::size_t(kW) * 4, 90), rowB(rowA);
        runs.Compose<unsigned char>(SR_Options(), rowA.data(), 4, 2, 1, 0, 3);
        masks.Compose<unsigned char>(SR_Options(), rowB.data(), 4, 2, 1, 0, 3);
        ASSERT_EQ(rowA, rowB) << y;
    }
    EXPECT_GT(full, kW * kH / 2);
}

// Screen-door runs thin each pixel as its own full mask would: the same
// patterns in the same order, the same colour shares; and every thinning
// loop the processor has (runs, and edges a stretch at a time, in vectors;
// or pixel by pixel) gives the same picture. Each sampling shades the whole
// picture from the same pattern order.
TEST(SR_Polygon, ScreenDoorRunsThinAsTheirMasks)
{
    constexpr int kW = 64, kH = 40;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> channel(0, 255);
    // Mostly half transparent, a few at a third, a few opaque.
    const auto polygons = RandomStars(rng, kW, kH, [&](int k) -> SR_Shader* {
        const float alpha = k % 7 == 3 ? 1.0f : k % 5 == 1 ? 0.33f : 0.5f;
        return new SR_ConstantShader(SR_Colour(channel(rng) * alpha, channel(rng) * alpha, channel(rng) * alpha, alpha));
    });
    ASSERT_EQ(polygons.size(), 40u) << "every star prepared";
    struct Pixel
    {
        float coverage, b, g, r, a;
        bool operator==(const Pixel&) const = default;
    };
    SR_MaskLine cutsNothing(kW, 0);
    cutsNothing.Touch(0, kW - 1);
    int thinned = 0;
    using Loop = SR_Sampling::ThinningLoop;
    auto picture = [&](bool clipped, Loop loop) {
        SR_Sampling s(kW, 0, false, true, nullptr);
        s.UseThinningLoop(loop);
        s.Thinning().order = 17;
        std::vector<Pixel> pixels;
        for (int y = 0; y < kH; ++y) {
            s.Reset(y);
            if (clipped)
                s.PushMask(cutsNothing);
            for (auto& p : polygons)
                if (y >= p->top && y <= p->bottom)
                    p->Shade(s);
            for (int x = 0; x < kW; ++x) {
                const SR_SubPixel& q = s.Pixel(x);
                pixels.push_back({q.coverage.Coverage(), q.colour.b, q.colour.g, q.colour.r, q.colour.a});
                thinned += q.coverage.IsPartial() ? 1 : 0;
            }
        }
        return pixels;
    };
    const std::vector<Pixel> runs = picture(false, Loop::eWide), masks = picture(true, Loop::eWide);
    ASSERT_EQ(runs.size(), masks.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        ASSERT_TRUE(runs[i] == masks[i]) << i % kW << ", " << i / kW;
    EXPECT_GT(thinned, kW * kH / 4);
    for (const Loop loop : {Loop::eSse2, Loop::eCounted, Loop::eWideCounted})
        for (const bool clipped : {false, true}) {
            const std::vector<Pixel> other = picture(clipped, loop);
            for (std::size_t i = 0; i < runs.size(); ++i)
                ASSERT_TRUE(other[i] == runs[i])
                    << "loop " << int(loop) << (clipped ? ", clipped, " : ", ") << i % kW << ", " << i / kW;
        }
}

// A row whose pixels are all hidden behind opaque colour adds nothing, and
// as coverage leaves the line it is added to untouched; a row reaching one
// visible pixel still shades it.
TEST(SR_Polygon, RowsOverHiddenPixelsAddNothing)
{
    constexpr int kW = 16;
    SR_Sampling s(kW, 2, false, true, nullptr);
    SR_Polygon front(false, new SR_ConstantShader(SR_Colour(0, 0, 255, 1)), nullptr);
    for (const SR_Point p : {SR_Point(0, 0), SR_Point(10, 0), SR_Point(10, 8), SR_Point(0, 8)})
        front.Add(p.x, p.y);
    front.CloseOutline();
    ASSERT_TRUE(front.Prepare(8, kW, SR_Options(true, false)));
    front.Shade(s);
    struct Case
    {
        const char* name;
        float right;
        bool adds;
    };
    for (const Case c : {Case{"inside the hidden pixels", 9.5f, false}, Case{"one pixel past them", 10.5f, true}}) {
        std::unique_ptr<SR_Polygon> behind(MakePolygon({{1.25f, 0.5f}, {c.right, 1.5f}, {c.right, 6.5f}, {2, 6}}));
        ASSERT_TRUE(behind->Prepare(8, kW, SR_Options(true, false)));
        SR_MaskLine out(kW, 2);
        behind->Shade(out, &s);
        EXPECT_EQ(out.HasTouched(), c.adds) << c.name;
        EXPECT_EQ(out.HasTouched() && !out[10].IsEmpty(), c.adds) << c.name;
    }
    EXPECT_FALSE(s.Pixel(10).coverage.IsFull());
}

namespace {
struct OutlineCase
{
    const char* name;
    std::vector<std::vector<SR_Point>> outlines;
    bool reverse;
};

// Outlines whose rows are awkward to make on a canvas of 48 x 40: level and
// upright edges on rows, vertices on rows, holes, ends beyond every side,
// slivers, the guard band, and stars with vertices snapped to rows.
std::vector<OutlineCase> AwkwardOutlines()
{
    constexpr int kW = 48, kH = 40;
    std::vector<OutlineCase> cases = {
        {"level and upright edges on rows", {{{2, 3}, {10, 3}, {10, 7}, {14, 7}, {14, 12}, {2, 12}}}, false},
        {"vertices on rows, walked back", {{{3, 1}, {9, 1}, {12, 5}, {9, 9}, {3, 9}, {0, 5}}}, true},
        {"a hole and a second piece",
         {{{1, 1}, {30, 1}, {30, 30}, {1, 30}},
          {{5, 5}, {5, 20}, {20, 20}, {20, 5}},
          {{35, 2.5f}, {46, 8.25f}, {36, 39.5f}}},
         false},
        {"beyond every side", {{{-30, -8}, {80, -3}, {60, 70}, {-4, 45}}}, false},
        {"slivers", {{{0, 10}, {47, 10.02f}, {0, 10.04f}}, {{3, 20}, {3.01f, 35}, {3.02f, 20}}}, false},
        {"guard band", {{{2, 3}, {1e30f, 3}, {1e30f, 7}, {2, -1e30f}}}, false},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-10, 58), radius(2, 25), jitter(0.2f, 1.0f);
    for (int k = 0; k < 12; ++k) {
        const float cx = at(rng), cy = at(rng) * kH / kW, r = radius(rng);
        const int n = 5 + k * 3;
        std::vector<SR_Point> star;
        for (int v = 0; v < n; ++v) {
            const float a = 6.2831853f * float(v) / float(n), d = r * jitter(rng);
            // Every third vertex snapped to a row boundary.
            const float y = cy + d * std::sin(a);
            star.emplace_back(cx + d * std::cos(a), v % 3 == 0 ? std::round(y) : y);
        }
        cases.push_back({"star", {star}, k % 2 == 1});
    }
    // Combs of one to six teeth on a base: rows with 2 to 14 live edges,
    // more or fewer than the polygon keeps at hand.
    for (int teeth = 1; teeth <= 6; ++teeth) {
        std::vector<SR_Point> comb = {{2, 34}, {2, 30}};
        for (int t = 0; t < teeth; ++t) {
            const float x = 2.0f + 7.0f * float(t);
            comb.emplace_back(x + 0.5f, 30.0f);
            comb.emplace_back(x + 2.25f, 4.0f + float(t % 3) + 0.3f);
            comb.emplace_back(x + 4.0f, 30.0f);
        }
        comb.emplace_back(2.0f + 7.0f * float(teeth), 30.0f);
        comb.emplace_back(2.0f + 7.0f * float(teeth), 34.0f);
        cases.push_back({"comb", {comb}, teeth % 2 == 0});
    }
    return cases;
}

void AddOutlines(SR_Polygon& p, const std::vector<std::vector<SR_Point>>& outlines)
{
    for (const auto& outline : outlines) {
        p.OpenOutline();
        for (const SR_Point& q : outline)
            p.Add(q.x, q.y);
        p.CloseOutline();
    }
}
} // namespace

// A polygon's rows must hold what looking at every edge for that row alone
// gives (as a stroke piece makes its rows), crossings sorted, segments in
// the edges' order with their edges' lines. Many outlines, either walk, level and upright edges,
// vertices on row boundaries, slivers and ends off the canvas.
TEST(SR_Polygon, RowsHoldWhatEachRowsEdgesGive)
{
    constexpr int kW = 48, kH = 40;
    for (const bool antiAliased : {true, false})
        for (const OutlineCase& c : AwkwardOutlines()) {
            SR_Polygon p(c.reverse, nullptr, nullptr);
            AddOutlines(p, c.outlines);
            if (!p.Prepare(kH, kW, SR_Options(antiAliased, false)))
                continue;
            const SR_ScanLineContainer* rows = p.Rows();
            std::vector<SR_RowEdge> edges;
            for (const auto& outline : p.Outlines()) {
                const std::size_t n = outline.size();
                for (std::size_t v = 0; v < n; ++v) {
                    const SR_Point a = c.reverse ? outline[n - 1 - v] : outline[v];
                    const SR_Point b = c.reverse ? outline[(2 * n - 2 - v) % n] : outline[(v + 1) % n];
                    edges.emplace_back().Set(a, b, rows->first, rows->first + rows->count, kH, kW, antiAliased);
                }
            }
            for (int r = rows->first; r < rows->first + rows->count; ++r) {
                std::vector<float> top;
                std::vector<SR_PartialSegment> partial;
                for (const SR_RowEdge& edge : edges) {
                    if (r < edge.from || r > edge.to)
                        continue;
                    bool hasTop = false, hasPartial = false;
                    float x = 0, x0 = 0, x1 = 0;
                    edge.Row(r, float(kW), antiAliased, hasTop, x, hasPartial, x0, x1);
                    if (hasTop)
                        top.push_back(x);
                    if (hasPartial)
                        partial.push_back({x0, x1, &edge.info});
                }
                std::sort(top.begin(), top.end());
                const SR_ScanLine& row = rows->rows[std::size_t(r - rows->first)];
                const std::string where = std::string(c.name) + (antiAliased ? "" : ", top lines") + ", row " +
                                          std::to_string(r);
                ASSERT_EQ(row.TopCrossings().size(), top.size()) << where;
                // Bit for bit; an empty row has no crossings to compare.
                EXPECT_TRUE(top.empty()
                            || std::memcmp(row.TopCrossings().data(), top.data(), top.size() * sizeof(float)) == 0)
                    << where;
                ASSERT_EQ(row.PartialSegments().size(), partial.size()) << where;
                for (std::size_t k = 0; k < partial.size(); ++k) {
                    const SR_PartialSegment& got = row.PartialSegments()[k];
                    EXPECT_EQ(std::memcmp(&got.x0, &partial[k].x0, sizeof(float)), 0) << where;
                    EXPECT_EQ(std::memcmp(&got.x1, &partial[k].x1, sizeof(float)), 0) << where;
                    EXPECT_EQ(got.info->slope, partial[k].info->slope) << where;
                    EXPECT_EQ(got.info->intercept, partial[k].info->intercept) << where;
                    EXPECT_EQ(got.info->direction, partial[k].info->direction) << where;
                }
            }
        }
}

// Shading makes its rows walking down the edges, entering and leaving them
// row by row; it asks rows top to bottom but may skip rows (repeated or
// hidden ones) and start again above. Every row must cover as the row made
// from all the edges does, in one pass from the top and in any other order.
TEST(SR_Polygon, WalkedRowsCoverAsRowsFromEveryEdge)
{
    constexpr int kW = 48, kH = 40;
    auto coverage = [](auto shade, int y) {
        SR_Sampling s(kW, y, false, true, nullptr);
        s.Reset(y);
        SR_MaskLine out(kW, y);
        shade(out, s);
        std::vector<int> row;
        for (int x = out.lowest(); x <= out.highest(); ++x)
            row.push_back(out[x].IsFull() ? 256 : out[x].IsEmpty() ? 0 : out[x].Area());
        return row;
    };
    std::mt19937 rng(3);
    for (const bool antiAliased : {true, false})
        for (const OutlineCase& c : AwkwardOutlines()) {
            SR_Polygon whole(c.reverse, new SR_ConstantShader(SR_Colour(1, 2, 3, 1)), nullptr);
            AddOutlines(whole, c.outlines);
            if (!whole.Prepare(kH, kW, SR_Options(antiAliased, false)))
                continue;
            const SR_ScanLineContainer* rows = whole.Rows();
            std::vector<int> down;
            for (int y = rows->first; y < rows->first + rows->count; ++y)
                down.push_back(y);
            std::vector<int> skipping, back(down.rbegin(), down.rend()), shuffled = down;
            for (std::size_t k = 0; k < down.size(); k += 1 + k % 4)
                skipping.push_back(down[k]);
            std::shuffle(shuffled.begin(), shuffled.end(), rng);
            struct Order
            {
                const char* how;
                std::vector<int> rows;
                // Walked on a canvas of half the height first, then prepared
                // again: nothing of that walk may stay.
                bool again = false;
            };
            const Order orders[] = {{"top to bottom", down},
                                    {"skipping rows", skipping},
                                    {"bottom up", back},
                                    {"shuffled", shuffled},
                                    {"top to bottom after a shorter canvas", down, true}};
            for (const auto& [how, order, again] : orders) {
                SR_Polygon asked(c.reverse, new SR_ConstantShader(SR_Colour(1, 2, 3, 1)), nullptr);
                AddOutlines(asked, c.outlines);
                if (again && asked.Prepare(kH / 2, kW, SR_Options(antiAliased, false)))
                    for (int y = 0; y < kH / 2; ++y)
                        coverage([&](SR_MaskLine& out, SR_Sampling& s) { asked.Shade(out, &s); }, y);
                ASSERT_TRUE(asked.Prepare(kH, kW, SR_Options(antiAliased, false)));
                for (const int y : order) {
                    const SR_ScanLine& made = rows->rows[std::size_t(y - rows->first)];
                    EXPECT_EQ(coverage([&](SR_MaskLine& out, SR_Sampling& s) { asked.Shade(out, &s); }, y),
                              coverage([&](SR_MaskLine& out, SR_Sampling& s) { made.Shade(out, &s); }, y))
                        << c.name << (antiAliased ? "" : ", top lines") << ", " << how << ", row " << y;
                }
            }
        }
}

// A row whose live edges reach only hidden pixels is not made at all. Behind
// covers that hide a row whole, all but a window, all but one pixel at
// either side, or nothing, each polygon must shade, as colour and as
// coverage, exactly as its rows made from every edge do.
TEST(SR_Polygon, RowsToldHiddenFromTheirEdgesShadeAsMadeRows)
{
    constexpr int kW = 48, kH = 40;
    const std::vector<std::vector<SR_Point>> covers = {
        {{-1, -1}, {49, -1}, {49, 6}, {-1, 6}},       // rows 0 .. 5 whole
        {{-1, 6}, {20.5f, 6}, {20.5f, 14}, {-1, 14}}, // left of a window
        {{27, 6}, {49, 6}, {49, 14}, {27, 14}},       // right of it
        {{1, 14}, {49, 14}, {49, 22}, {1, 22}},       // all but pixel 0
        {{-1, 22}, {47, 22}, {47, 30}, {-1, 30}},     // all but pixel 47
        {{-1, 30}, {49, 30}, {49, 31}, {-1, 31}},     // row 30 whole
    };
    auto filled = [](const std::vector<std::vector<SR_Point>>& outlines, bool reverse, SR_Colour colour) {
        auto p = std::make_unique<SR_Polygon>(reverse, new SR_ConstantShader(colour), nullptr);
        AddOutlines(*p, outlines);
        return p;
    };
    std::vector<OutlineCase> cases = AwkwardOutlines();
    // Row 16's crossing of the left edge rounds to just left of x = 1, into
    // the one pixel the cover leaves there.
    cases.push_back({"a crossing rounded past its edge's end",
                     {{{1, 15.9999981f}, {30, 15.9999981f}, {30, 20.7101097f}, {1.00895369f, 20.7101097f}}},
                     false});
    for (const bool antiAliased : {true, false})
        for (const OutlineCase& c : cases) {
            const SR_Options options(antiAliased, false);
            std::vector<std::unique_ptr<SR_Polygon>> front;
            for (std::size_t k = 0; k < covers.size(); ++k)
                front.push_back(filled({covers[k]}, false, SR_Colour(float(10 * k), 20, 30, 1)));
            const std::unique_ptr<SR_Polygon> walked = filled(c.outlines, c.reverse, SR_Colour(200, 100, 50, 1));
            const std::unique_ptr<SR_Polygon> plain = filled(c.outlines, c.reverse, SR_Colour(200, 100, 50, 1));
            for (auto& p : front)
                ASSERT_TRUE(p->Prepare(kH, kW, options));
            if (!walked->Prepare(kH, kW, options))
                continue;
            ASSERT_TRUE(plain->Prepare(kH, kW, options));
            const SR_ScanLineContainer* rows = plain->Rows();
            SR_Shader& shader = *plain->Shader();
            SR_Sampling a(kW, 0, false, true, nullptr), b(kW, 0, false, true, nullptr);
            for (int y = 0; y < kH; ++y) {
                const std::string where =
                    std::string(c.name) + (antiAliased ? "" : ", top lines") + ", row " + std::to_string(y);
                a.Reset(y);
                b.Reset(y);
                for (auto& p : front) {
                    p->Shade(a);
                    p->Shade(b);
                }
                const bool inRows = y >= rows->first && y < rows->first + rows->count;
                SR_MaskLine coverA(kW, y), coverB(kW, y);
                walked->Shade(coverA, &a);
                if (inRows)
                    rows->rows[std::size_t(y - rows->first)].Shade(coverB, &b);
                ASSERT_EQ(coverA.HasTouched(), coverB.HasTouched()) << where;
                for (int x = coverA.lowest(); coverA.HasTouched() && x <= coverA.highest(); ++x) {
                    ASSERT_EQ(std::memcmp(&coverA[x], &coverB[x], sizeof(SR_SamplingMask)), 0)
                        << where << ", pixel " << x;
                }
                walked->Shade(a);
                if (inRows)
                    rows->rows[std::size_t(y - rows->first)].Shade(b, shader);
                for (int x = 0; x < kW; ++x)
                    ASSERT_EQ(std::memcmp(&a.Pixel(x), &b.Pixel(x), sizeof(SR_SubPixel)), 0)
                        << where << ", pixel " << x;
            }
        }
}

// The reach of a polygon's rows must hold every crossing and segment of
// every row, or a polygon taken for hidden would lose pixels; a row holding
// a NaN would leave it unknown. Shallow edges far out (crossings rounded
// past the points), the guard band, slivers, holes walked back, rows cut by
// the canvas, and an edge too steep for a float slope.
TEST(SR_Polygon, RowsReachHoldsEveryRow)
{
    constexpr int kW = 48, kH = 40;
    std::vector<OutlineCase> cases = AwkwardOutlines();
    cases.insert(
        cases.end(),
        {
            {"long shallow edges", {{{-5e5f, 2.5f}, {5e5f, 3.75f}, {5e5f, 20.0f}, {-5e5f, 19.3f}}}, false},
            {"shallow edges inside the canvas", {{{1, 4.1f}, {47, 4.3f}, {46, 30.7f}, {2, 30.2f}}}, false},
            {"a hole walked back", {{{1, 1}, {30, 1}, {30, 30}, {1, 30}}, {{5, 5}, {5, 20}, {20, 20}, {20, 5}}}, true},
            {"left of the canvas", {{{-20, 3}, {-5, 6}, {-9, 30}}}, false},
            {"widening past the canvas's bottom", {{{0, 0}, {40, 50}, {0, 50}}}, false},
            {"too steep for a float slope", {{{0, 0}, {1e-40f, 5}, {10, 5}, {10, 0}}}, false},
        });
    for (const bool antiAliased : {true, false})
        for (const OutlineCase& c : cases) {
            SR_Polygon p(c.reverse, nullptr, nullptr);
            AddOutlines(p, c.outlines);
            if (!p.Prepare(kH, kW, SR_Options(antiAliased, false)))
                continue;
            const SR_ScanLineContainer* rows = p.Rows();
            float from = 0, to = 0;
            const bool known =
                SR_PolygonRowsReach(p.Outlines(), c.reverse, rows->first, rows->count, kH, kW, antiAliased, from, to);
            const std::string name = std::string(c.name) + (antiAliased ? "" : ", top lines");
            EXPECT_TRUE(known) << name;
            bool nan = false;
            for (int r = 0; r < rows->count; ++r) {
                const SR_ScanLine& row = rows->rows[std::size_t(r)];
                std::vector<float> xs(row.TopCrossings().begin(), row.TopCrossings().end());
                for (const SR_PartialSegment& segment : row.PartialSegments()) {
                    xs.push_back(segment.x0);
                    xs.push_back(segment.x1);
                }
                for (const float x : xs) {
                    nan = nan || std::isnan(x);
                    if (known) {
                        ASSERT_TRUE(x >= from && x <= to)
                            << name << ", row " << rows->first + r << ": " << x << " outside " << from << " .. " << to;
                    }
                }
            }
            if (nan) {
                EXPECT_FALSE(known) << name;
            }
        }
}

// Behind an opaque cover with a window, polygons wait to make their rows
// until one could show: hidden whole, hidden above the window and seen
// through it, off the canvas's side, an edge too steep for a float slope,
// long shallow edges. Shaded front to back,
// as colour and as coverage, they must leave every pixel and coverage line
// as the same polygons with their rows made at once.
TEST(SR_Polygon, RowsWaitingBehindCoverShadeAsMadeRows)
{
    constexpr int kW = 40, kH = 30;
    const std::vector<std::vector<SR_Point>> cover = {
        {{-1, -1}, {41, -1}, {41, 12}, {-1, 12}},       // rows 0 .. 11 whole
        {{-1, 12}, {14.5f, 12}, {14.5f, 31}, {-1, 31}}, // left of the window
        {{26, 12}, {41, 12}, {41, 31}, {26, 31}},       // right of it
    };
    const std::vector<std::vector<SR_Point>> behind = {
        {{3, 2}, {30, 4.5f}, {12, 10.5f}},                            // hidden whole
        {{5, 1.5f}, {35, 3}, {20, 28.25f}},                           // seen through the window
        {{15.2f, 2}, {25.7f, 2.4f}, {25.2f, 11.9f}},                  // ends just above it
        {{10, 8}, {14.25f, 8.5f}, {14.4f, 29}, {9, 27}},              // a sliver left of it
        {{-20, 3}, {-5, 6}, {-9, 29}},                                // left of the canvas
        {{0, 0}, {1e-40f, 5}, {18, 5}, {18, 0}},                      // too steep for a float slope
        {{-5e5f, 10.5f}, {5e5f, 11.75f}, {5e5f, 20}, {-5e5f, 19.3f}}, // long shallow edges
    };
    auto make = [](const std::vector<SR_Point>& points, std::uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> channel(0, 255);
        auto p = std::make_unique<SR_Polygon>(
            false, new SR_ConstantShader(SR_Colour(channel(rng), channel(rng), channel(rng), 1)), nullptr);
        for (const SR_Point& q : points)
            p->Add(q.x, q.y);
        p->CloseOutline();
        return p;
    };
    struct Seen
    {
        std::vector<float> colours;
        std::vector<int> coverage;
    };
    auto render = [&](bool madeFirst) {
        std::vector<std::unique_ptr<SR_Polygon>> front, back;
        for (std::size_t k = 0; k < cover.size(); ++k)
            front.push_back(make(cover[k], std::uint32_t(k)));
        for (std::size_t k = 0; k < behind.size(); ++k)
            back.push_back(make(behind[k], std::uint32_t(10 + k)));
        for (auto* polygons : {&front, &back})
            for (auto& p : *polygons) {
                EXPECT_TRUE(p->Prepare(kH, kW, SR_Options(true, false)));
                if (madeFirst)
                    p->Rows();
            }
        Seen seen;
        SR_Sampling s(kW, 0, false, true, nullptr);
        for (int y = 0; y < kH; ++y) {
            s.Reset(y);
            for (auto& p : front)
                p->Shade(s);
            for (auto& p : back) {
                SR_MaskLine out(kW, y);
                p->Shade(out, &s);
                for (int x = 0; x < kW; ++x)
                    seen.coverage.push_back(x < out.lowest() || x > out.highest() ? -1
                                            : out[x].IsFull()                     ? 256
                                            : out[x].IsEmpty()                    ? 0
                                                                                  : out[x].Area());
                p->Shade(s);
            }
            for (int x = 0; x < kW; ++x) {
                const SR_SubPixel& pixel = s.Pixel(x);
                seen.colours.insert(seen.colours.end(), {pixel.colour.b, pixel.colour.g, pixel.colour.r, pixel.colour.a,
                                                         pixel.coverage.Coverage()});
            }
        }
        return seen;
    };
    const Seen waited = render(false), made = render(true);
    ASSERT_EQ(waited.colours.size(), made.colours.size());
    for (std::size_t k = 0; k < made.colours.size(); ++k)
        ASSERT_EQ(std::memcmp(&waited.colours[k], &made.colours[k], sizeof(float)), 0)
            << "pixel " << k / 5 % kW << ", row " << k / 5 / kW;
    ASSERT_EQ(waited.coverage, made.coverage);
    // Something behind shows through the window.
    EXPECT_NE(std::count(made.coverage.begin(), made.coverage.end(), -1), std::ptrdiff_t(made.coverage.size()));
}

// Rows shade alike whether the row's hidden pixels are looked for at once
// or only once a pixel is hidden: a pixel hidden mid-row by two opaque
// halves, by transparent rows thinned over one another, and by a filled
// stretch, with transparent polygons over them and behind, exact and by
// screen door, rows reset between.
TEST(SR_Polygon, RowsShadeAsWithTheirHiddenPixelsLookedForAtOnce)
{
    constexpr int kW = 64, kH = 24;
    struct Piece
    {
        std::vector<SR_Point> points;
        float alpha;
    };
    const std::vector<Piece> pieces = {
        {{{-3, 1.5f}, {70, 2.25f}, {40, 22.5f}}, 0.5f},                             // before anything hides
        {{{29.25f, 4}, {30.5f, 4}, {30.5f, 12}, {29.25f, 12}}, 1.0f},              // pixel 30's left half
        {{{30.5f, 4}, {31.75f, 4}, {31.75f, 12}, {30.5f, 12}}, 1.0f},              // and its right half
        {{{29.6f, 3}, {31.4f, 3.2f}, {31.4f, 13}, {29.6f, 12.8f}}, 0.5f},          // over pixels 29 .. 31
        {{{30.1f, 5}, {30.9f, 5}, {30.9f, 11}, {30.1f, 11}}, 0.5f},                // pixel 30 alone
        {{{10.3f, 14}, {12.7f, 14}, {12.7f, 20}, {10.3f, 20}}, 0.5f},              // thinned again and again
        {{{10.3f, 14}, {12.7f, 14}, {12.7f, 20}, {10.3f, 20}}, 0.5f},
        {{{10.3f, 14}, {12.7f, 14}, {12.7f, 20}, {10.3f, 20}}, 0.5f},
        {{{10.3f, 14}, {12.7f, 14}, {12.7f, 20}, {10.3f, 20}}, 0.5f},
        {{{10.3f, 14}, {12.7f, 14}, {12.7f, 20}, {10.3f, 20}}, 0.5f},
        {{{10.6f, 13.5f}, {12.4f, 13.5f}, {12.4f, 20.5f}, {10.6f, 20.5f}}, 0.5f},
        {{{44, 20}, {60, 20}, {60, 24}, {44, 24}}, 1.0f},                          // a filled stretch
        {{{45.5f, 19.5f}, {58.5f, 21}, {55, 23.5f}}, 0.25f},
        {{{5, 8.5f}, {62, 9.25f}, {62, 17.75f}, {5, 17}}, 0.75f},                  // behind them all
    };
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> channel(0, 255);
    std::vector<std::unique_ptr<SR_Polygon>> polygons;
    for (const Piece& piece : pieces) {
        const float a = piece.alpha;
        auto p = std::make_unique<SR_Polygon>(
            false, new SR_ConstantShader(SR_Colour(channel(rng) * a, channel(rng) * a, channel(rng) * a, a)), nullptr);
        for (const SR_Point& q : piece.points)
            p->Add(q.x, q.y);
        p->CloseOutline();
        ASSERT_TRUE(p->Prepare(kH, kW, SR_Options(true, false)));
        polygons.push_back(std::move(p));
    }
    for (const bool exact : {true, false}) {
        std::unique_ptr<SR_TSP_MemoryPool, void (*)(SR_TSP_MemoryPool*)> poolA(
            exact ? SR_Sampling::CreatePool(kW) : nullptr, SR_Sampling::DeletePool),
            poolB(exact ? SR_Sampling::CreatePool(kW) : nullptr, SR_Sampling::DeletePool);
        SR_Sampling a(kW, 0, exact, true, poolA.get()), b(kW, 0, exact, true, poolB.get());
        b.ReadHiddenWordsAlways(true);
        int noneHidden = 0, someHidden = 0;
        for (int y = 0; y < kH; ++y) {
            a.Reset(y);
            b.Reset(y);
            for (std::size_t k = 0; k < polygons.size(); ++k) {
                const std::string where = std::string(exact ? "exact" : "screen door") + ", row " + std::to_string(y)
                                          + ", polygon " + std::to_string(k);
                (a.NoneHidden() ? noneHidden : someHidden) += 1;
                SR_MaskLine outA(kW, y), outB(kW, y);
                polygons[k]->Shade(outA, &a);
                polygons[k]->Shade(outB, &b);
                ASSERT_EQ(outA.HasTouched(), outB.HasTouched()) << where;
                for (int x = outA.lowest(); outA.HasTouched() && x <= outA.highest(); ++x)
                    ASSERT_EQ(std::memcmp(&outA[x], &outB[x], sizeof(SR_SamplingMask)), 0) << where << ", pixel " << x;
                polygons[k]->Shade(a);
                polygons[k]->Shade(b);
            }
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(a.Pixel(x).coverage.Coverage(), b.Pixel(x).coverage.Coverage()) << exact << ", " << x << ", " << y;
            std::vector<unsigned char> rowA(std::size_t(kW) * 4, 90), rowB(rowA);
            a.Compose<unsigned char>(SR_Options(), rowA.data(), 4, 2, 1, 0, 3);
            b.Compose<unsigned char>(SR_Options(), rowB.data(), 4, 2, 1, 0, 3);
            ASSERT_EQ(rowA, rowB) << exact << ", row " << y;
        }
        EXPECT_GT(noneHidden, 0) << exact;
        EXPECT_GT(someHidden, 0) << exact;
    }
}

// An edge whose ends are closer in x than a float slope can tell (its slope
// would be infinite and its crossings NaN, which indexed the line far
// before its start) covers as an upright edge, in both walks.
TEST(SR_Polygon, EdgeTooSteepForASlopeCoversAsUpright)
{
    constexpr int kW = 16, kH = 10;
    for (const bool reverse : {false, true}) {
        std::unique_ptr<SR_Polygon> steep(MakePolygon({{2, 1}, {2 + 1e-40f, 6.5f}, {11.25f, 7}, {9, 1.5f}}, reverse));
        std::unique_ptr<SR_Polygon> upright(MakePolygon({{2, 1}, {2, 6.5f}, {11.25f, 7}, {9, 1.5f}}, reverse));
        ASSERT_TRUE(steep->Prepare(kH, kW, SR_Options(true, false)));
        ASSERT_TRUE(upright->Prepare(kH, kW, SR_Options(true, false)));
        EXPECT_EQ(CoverageOf(*steep, kW, kH), CoverageOf(*upright, kW, kH)) << (reverse ? "walked back" : "");
    }
}

// A polygon first shaded at a later row makes its rows from there; asked
// afterwards about any row, in any order (repeats, runs of repeats,
// coverage, rows above the ones made), it must answer as the polygon with
// every row made at once.
TEST(SR_Polygon, RowsMadeFromALaterRowAnswerAsRowsMadeWhole)
{
    constexpr int kW = 32, kH = 28;
    const std::vector<std::vector<SR_Point>> shapes = {
        {{2, 1}, {20, 1}, {20, 9}, {26, 9}, {26, 22}, {2, 22}}, // level and upright edges on rows
        {{4, 2.5f}, {29, 6.25f}, {17, 26.5f}, {1, 14}},         // sloped, off the rows
        {{-6, -4}, {40, 3}, {30, 40}},                          // cut by the canvas
        {{8, 5}, {12, 5}, {12, 5.5f}, {8, 5.5f}},               // half a row
    };
    auto make = [](const std::vector<SR_Point>& points) {
        auto p = std::make_unique<SR_Polygon>(false, new SR_ConstantShader(SR_Colour(10, 20, 30, 1)), nullptr);
        for (const SR_Point& q : points)
            p->Add(q.x, q.y);
        p->CloseOutline();
        EXPECT_TRUE(p->Prepare(kH, kW, SR_Options(true, false)));
        return p;
    };
    auto coverage = [](const SR_Polygon& p, int y) {
        SR_Sampling s(kW, y, false, true, nullptr);
        s.Reset(y);
        SR_MaskLine out(kW, y);
        p.Shade(out, &s);
        std::vector<int> row;
        for (int x = out.lowest(); x <= out.highest(); ++x)
            row.push_back(out[x].IsFull() ? 256 : out[x].IsEmpty() ? 0 : out[x].Area());
        return row;
    };
    for (std::size_t k = 0; k < shapes.size(); ++k)
        for (int start = -1; start <= kH; start += 3) {
            const std::unique_ptr<SR_Polygon> whole = make(shapes[k]), later = make(shapes[k]);
            whole->Rows();
            // The first row asked: shaded into an empty sampling.
            SR_Sampling s(kW, start, false, true, nullptr);
            s.Reset(start);
            later->Shade(s);
            const std::string where = "shape " + std::to_string(k) + " from row " + std::to_string(start);
            // Rows below the start first, then the rows above it.
            std::vector<int> order;
            for (int y = start; y <= kH; ++y)
                order.push_back(y);
            for (int y = -1; y < start; ++y)
                order.push_back(y);
            for (const int y : order) {
                EXPECT_EQ(later->CoverageRepeats(y), whole->CoverageRepeats(y)) << where << ", row " << y;
                EXPECT_EQ(later->RowRepeats(y), whole->RowRepeats(y)) << where << ", row " << y;
                EXPECT_EQ(later->RepeatsThrough(y), whole->RepeatsThrough(y)) << where << ", row " << y;
                EXPECT_EQ(coverage(*later, y), coverage(*whole, y)) << where << ", row " << y;
            }
            const SR_ScanLineContainer* all = later->Rows();
            EXPECT_EQ(all->first, whole->Rows()->first) << where;
            EXPECT_EQ(all->count, whole->Rows()->count) << where;
        }
}

// A run of repeating rows found at once (straight past the rows where
// upright edges only go on) ends where asking row by row ends it: at the
// first row whose edges enter, leave, slope or start inside it.
TEST(SR_Polygon, RepeatsThroughEndsWhereRowByRowEnds)
{
    constexpr int kW = 40, kH = 36;
    struct Case
    {
        const char* name;
        std::vector<std::vector<SR_Point>> outlines;
    };
    const std::vector<Case> cases = {
        {"rectangle on the rows", {{{0, 0}, {kW, 0}, {kW, kH}, {0, kH}}}},
        {"rectangle off the rows", {{{2.5f, 3.25f}, {30.75f, 3.25f}, {30.75f, 20.5f}, {2.5f, 20.5f}}}},
        {"notch entering midway", {{{2, 1}, {20, 1}, {20, 9}, {26, 9}, {26, 22}, {2, 22}}}},
        {"upright edge starting inside a row", {{{4, 2}, {10, 2}, {10, 30}, {16, 30}, {16, 11.5f}, {22, 11.5f},
                                                 {22, 33}, {4, 33}}}},
        {"hole leaving before the outline", {{{1, 1}, {38, 1}, {38, 34}, {1, 34}}, {{8, 6}, {8, 14}, {20, 14}, {20, 6}}}},
        {"sloped edge in the run", {{{3, 2}, {30, 2}, {36, 28}, {3, 28}}}},
        {"cut by the canvas", {{{-6, -4}, {50, -4}, {50, 60}, {-6, 60}}}},
        {"level edge only", {{{5, 7}, {25, 7}, {25, 7}, {5, 7}}}},
    };
    for (const Case& c : cases) {
        auto p = std::make_unique<SR_Polygon>(false, new SR_ConstantShader(SR_Colour(10, 20, 30, 1)), nullptr);
        for (const std::vector<SR_Point>& outline : c.outlines) {
            p->OpenOutline();
            for (const SR_Point& q : outline)
                p->Add(q.x, q.y);
            p->CloseOutline();
        }
        if (!p->Prepare(kH, kW, SR_Options(true, false)))
            continue;
        for (int y = -1; y <= kH + 1; ++y) {
            int last = y;
            while (last <= kH + 2 && p->RowRepeats(last))
                ++last;
            const int through = p->RepeatsThrough(y);
            if (last > kH + 2)
                EXPECT_GE(through, kH + 1) << c.name << ", row " << y;
            else
                EXPECT_EQ(through, last - 1) << c.name << ", row " << y;
        }
    }
}

namespace {
// A segment stepped column by column: the rule the pixel loops of
// SR_PartialSegment::Draw keep, with nothing done a pixel at a time.
void StepSegmentByColumns(const SR_PartialSegment& segment, SR_WideMaskLine& wide, const SR_Sampling& s)
{
    const int width = wide.count();
    const float fx1 = std::min(segment.x1, float(width)), fx0 = std::max(segment.x0, 0.0f);
    if (fx0 >= float(width) || fx1 < 0.0f)
        return;
    const int last = std::min(int(fx1), width - 1);
    wide.Touch(std::min(int(fx0), last), last);
    const int stop = std::min(int(fx1 * 16.0f), width * 16);
    const bool up = segment.info->direction >= 0.0f;
    float h = (fx0 * segment.info->slope + segment.info->intercept - float(wide.y)) * 16.0f;
    for (int column = int(fx0 * 16.0f); column < stop; ++column, h += segment.info->slope) {
        const float n = 16.0f - h;
        int rows = -1;
        if (h < 16.0f) {
            if (n < 17.0f)
                rows = int(n);
        } else if (n > -1.0f) {
            h = 15.0f;
            rows = 1;
        }
        if (rows >= 0 && !s.Hidden(column >> 4))
            wide.Step(column, rows, up);
    }
}

void ExpectSameSteps(const SR_WideMaskLine& a, const SR_WideMaskLine& b, const std::string& where)
{
    ASSERT_EQ(a.lowest(), b.lowest()) << where;
    ASSERT_EQ(a.highest(), b.highest()) << where;
    ASSERT_TRUE(std::ranges::equal(a.SteppedPixels(), b.SteppedPixels())) << where;
    for (int x = 0; x < a.count(); ++x)
        for (int c = 0; c < 16; ++c)
            for (int r = 0; r < 16; ++r)
                ASSERT_EQ(a.Counter(x, c, r), b.Counter(x, c, r))
                    << where << " pixel " << x << " column " << c << " row " << r;
    // Combining reads every column's height of a pixel noted once, those
    // outside its columns too: over a mask with samples both set and clear,
    // so that steps either way show.
    for (int x = 0; x < a.count(); ++x) {
        SR_SamplingMask ma, mb;
        ma.state = mb.state = SR_SamplingMask::ePartial;
        std::fill(std::begin(ma.rows), std::end(ma.rows), 0x5a5a3c3cu);
        std::fill(std::begin(mb.rows), std::end(mb.rows), 0x5a5a3c3cu);
        ASSERT_EQ(a.Combine(x, ma), b.Combine(x, mb)) << where << " pixel " << x;
        ASSERT_TRUE(std::ranges::equal(ma.rows, mb.rows)) << where << " pixel " << x << " combined";
    }
}
} // namespace

// A row's segments drawn together step the counters as drawing them one by
// one does, and both as stepping their columns one at a time: segments
// starting past the row's bottom or over its top, reaching it on the way or
// at their last column, level edges, steep ones, off the canvas, within one
// pixel, over hidden pixels, cut short, of every length around 16 columns a
// block.
TEST(SR_PartialSegment, RowsSegmentsDrawnTogetherStepAsColumnByColumn)
{
    constexpr int kW = 7, kY = 5;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<SR_PartialSegmentInfo> lines;
    for (float direction : {1.0f, -1.0f})
        for (float slope : {0.0f, 0.004f, -0.01f, 0.07f, -0.3f, 1.0f, -1.7f, 6.0f, -40.0f})
            // The edge's height at the segment's start, from far over the
            // row's top to far past its bottom.
            for (float at : {-3.0f, -1.02f, -0.5f, 0.0f, 0.33f, 0.97f, 1.0f, 1.04f, 1.5f, 2.5f, 9.0f})
                lines.push_back({direction, slope, float(kY) + at});
    lines.push_back({1.0f, 0.25f, nan});
    const float ends[] = {-3.0f, -0.01f, 0.0f, 0.03f, 0.5f, 0.94f, 1.0f, 1.0625f, 1.97f, 2.0f, 3.3f, 5.99f, 6.5f,
                          7.0f, 7.4f, 20.0f};
    std::vector<SR_PartialSegment> all;
    std::mt19937 random(51);
    for (const SR_PartialSegmentInfo& line : lines)
        for (int k = 0; k < 6; ++k) {
            float x0 = ends[random() % std::size(ends)], x1 = ends[random() % std::size(ends)];
            if (k == 0)
                x1 = x0 + 0.4f;
            all.push_back({std::min(x0, x1), std::max(x0, x1), &line});
        }
    // Short segments are drawn 16 columns at a time: lengths either side of
    // one, two and three blocks, from a column inside a pixel.
    for (std::size_t k = 0; k < lines.size(); k += 5)
        for (int columns : {1, 15, 16, 17, 31, 32, 33, 47, 48, 49})
            all.push_back({0.75f, 0.75f + float(columns) / 16.0f, &lines[k]});
    // Four pixels from inside one, the first and last of them hidden where
    // any are.
    for (std::size_t k = 0; k < lines.size(); k += 3)
        all.push_back({2.5f, 5.3f, &lines[k]});
    // Each line passes its height at its segment's start, so that segments
    // begin where meant (past the bottom, over the top).
    std::vector<SR_PartialSegmentInfo> through(all.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        through[k] = *all[k].info;
        through[k].intercept -= through[k].slope * std::max(all[k].x0, 0.0f);
        all[k].info = &through[k];
    }
    std::shuffle(all.begin(), all.end(), random);

    SR_Sampling open(kW, kY, false, true, nullptr), hiding(kW, kY, false, true, nullptr);
    for (int x : {1, 2, 5})
        ASSERT_TRUE(hiding.FillEmpty(x, SR_Colour(0.5f, 0.5f, 0.5f, 1.0f)));
    SR_WideMaskLine together(kW, kY), oneByOne(kW, kY), byColumns(kW, kY);
    // No sampling: no pixel is hidden, as over the open one.
    for (const SR_Sampling* s : std::initializer_list<const SR_Sampling*>{nullptr, &open, &hiding})
        for (std::size_t from = 0, rowCount = 1; from < all.size(); from += rowCount, rowCount = rowCount % 9 + 1) {
            const std::span<const SR_PartialSegment> row(all.data() + from, std::min(rowCount, all.size() - from));
            for (SR_WideMaskLine* wide : {&together, &oneByOne, &byColumns})
                wide->Reset(kY);
            SR_PartialSegment::DrawAll(row, together, s);
            for (const SR_PartialSegment& segment : row) {
                segment.Draw(oneByOne, s);
                StepSegmentByColumns(segment, byColumns, s ? *s : open);
            }
            const std::string where = std::string(!s ? "unsampled" : s == &open ? "open" : "hiding")
                                      + " segments from " + std::to_string(from);
            ExpectSameSteps(together, oneByOne, where + " together");
            ExpectSameSteps(together, byColumns, where + " by columns");
        }
}

// Two short segments in a row have their first blocks summed together;
// drawn so, a row steps as its segments drawn one by one do, and as their
// columns one at a time: pairs apart, in one pixel, sharing a pixel, either
// reaching the bottom on its way, of one column, of two and three blocks,
// on pixel bounds, beside long or unplaced ones, odd and many in a row, at
// the line's end, past the bottom or over the top, level, steep, NaN; on
// lines kept from the first pixel and from near the last.
TEST(SR_PartialSegment, RowsSegmentsDrawnInPairsStepAsOneByOne)
{
    constexpr int kW = 40, kY = 6;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A segment x0 .. x1 whose edge is at `at` rows of the row (in pixels)
    // at x0, rising by slope a pixel.
    struct Segment
    {
        float x0, x1, at, slope;
        bool up = true;
    };
    struct Row
    {
        const char* name;
        std::vector<Segment> segments;
    };
    const std::vector<Row> rows = {
        {"two apart", {{2.3f, 2.9f, 0.2f, 1.3f}, {10.1f, 11.4f, 0.8f, -0.6f, false}}},
        {"two in one pixel", {{5.1f, 5.4f, 0.1f, 2.0f}, {5.5f, 5.9f, 0.9f, -1.5f, false}}},
        {"second from the first's last pixel", {{3.2f, 4.5f, 0.05f, 0.6f}, {4.5f, 6.0f, 0.95f, -0.6f}}},
        {"first reaches the bottom on its way", {{2.1f, 4.6f, 0.9f, 0.08f}, {7.3f, 8.2f, 0.3f, 0.5f, false}}},
        {"second reaches the bottom on its way", {{2.1f, 2.6f, 0.3f, 1.1f}, {7.3f, 9.9f, 0.96f, 0.03f, false}}},
        {"both reach the bottom", {{1.2f, 3.9f, 0.97f, 0.02f}, {4.1f, 6.8f, 0.99f, 0.01f}}},
        {"of two and three blocks", {{1.25f, 2.9f, 0.1f, 0.4f}, {7.0f, 9.9f, 0.7f, -0.2f, false}}},
        {"on pixel bounds", {{2.0f, 3.0f, 0.0f, 0.9f}, {3.0f, 4.0f, 1.0f, -0.9f}, {5.0f, 8.0f, 0.5f, 0.1f, false}}},
        {"one column each", {{2.0f, 2.0625f, 0.5f, 3.0f}, {2.0625f, 2.125f, 0.5f, -3.0f, false}}},
        {"long first", {{1.0f, 9.0f, 0.2f, 0.05f}, {9.5f, 10.3f, 0.1f, 1.0f}, {11.0f, 11.5f, 0.4f, -1.0f}}},
        {"long second", {{1.4f, 2.2f, 0.3f, 1.0f}, {3.0f, 12.0f, 0.8f, -0.05f, false}, {12.2f, 12.6f, 0.5f, 2.0f}}},
        {"long, within the row from inside its first pixel to inside its last", {{1.3f, 6.7f, 0.1f, 0.1f}}},
        {"long, past the bottom in its last pixel", {{1.3f, 6.7f, 0.1f, 0.18f}, {8.2f, 13.9f, 0.9f, -0.18f, false}}},
        {"unplaced first", {{-5.0f, -1.0f, 0.5f, 0.2f}, {0.5f, 1.5f, 0.5f, 0.5f}, {1.5f, 2.3f, 0.5f, -0.5f}}},
        {"unplaced second", {{0.5f, 1.5f, 0.5f, 0.5f}, {45.0f, 48.0f, 0.5f, 0.2f}, {1.5f, 2.3f, 0.5f, -0.5f}}},
        {"three", {{1.1f, 1.8f, 0.1f, 1.2f}, {6.6f, 7.7f, 0.6f, -0.4f, false}, {20.0f, 21.5f, 0.3f, 0.3f}}},
        {"many",
         {{0.2f, 1.1f, 0.1f, 0.9f},
          {1.1f, 2.0f, 0.9f, -0.9f, false},
          {2.4f, 2.45f, 0.5f, 6.0f},
          {2.45f, 4.9f, 0.2f, 0.3f, false},
          {5.0f, 7.9f, 0.3f, 0.25f},
          {8.0f, 8.3f, 0.1f, 3.0f, false},
          {8.3f, 9.6f, 0.95f, -0.7f},
          {9.6f, 9.7f, 0.2f, 9.0f, false},
          {11.0f, 13.5f, 0.4f, 0.2f}}},
        {"at the line's end", {{38.5f, 39.9f, 0.2f, 0.5f}, {39.2f, 41.0f, 0.7f, -0.3f, false}}},
        {"past the bottom and over the top",
         {{3.1f, 4.2f, 1.02f, 0.3f}, {5.2f, 6.1f, 1.5f, -0.7f}, {7.2f, 8.1f, -0.5f, 0.8f, false}, {9.0f, 9.9f, 1.0f, 0.2f}}},
        {"level", {{2.2f, 4.7f, 0.4f, 0.0f}, {6.6f, 7.1f, 1.04f, 0.0f, false}, {8.1f, 9.0f, 0.97f, 0.0f}}},
        {"steep", {{2.31f, 2.35f, 0.1f, 40.0f}, {4.9f, 4.96f, 0.9f, -40.0f, false}}},
        {"NaN", {{2.2f, 3.1f, nan, 0.2f}, {3.3f, 4.4f, 0.5f, 0.3f}}},
    };
    const SR_Sampling open(kW, kY, false, true, nullptr);
    SR_WideMaskLine inPairs(kW, kY), oneByOne(kW, kY), byColumns(kW, kY);
    for (const Row& row : rows) {
        std::vector<SR_PartialSegmentInfo> lines;
        lines.reserve(row.segments.size());
        std::vector<SR_PartialSegment> segments;
        for (const Segment& g : row.segments) {
            lines.push_back({g.up ? 1.0f : -1.0f, g.slope, float(kY) + g.at - g.slope * std::max(g.x0, 0.0f)});
            segments.push_back({g.x0, g.x1, &lines.back()});
        }
        for (const int origin : {0, kW - 3}) {
            for (SR_WideMaskLine* wide : {&inPairs, &oneByOne, &byColumns})
                wide->Reset(kY, origin);
            SR_PartialSegment::DrawAllVisible(segments, inPairs);
            SR_PartialSegment::DrawAll(segments, oneByOne, nullptr);
            for (const SR_PartialSegment& segment : segments)
                StepSegmentByColumns(segment, byColumns, open);
            const std::string where = std::string(row.name) + ", from " + std::to_string(origin);
            ExpectSameSteps(inPairs, oneByOne, where + ", one by one");
            ExpectSameSteps(inPairs, byColumns, where + ", by columns");
        }
    }
}

// Short segments over pixels whose hidden bits straddle two words.
TEST(SR_PartialSegment, SegmentsOverHiddenPixelsOfTwoWordsStepAsColumnByColumn)
{
    constexpr int kW = 72, kY = 2;
    SR_Sampling hiding(kW, kY, false, true, nullptr);
    for (int x : {61, 63, 64, 66})
        ASSERT_TRUE(hiding.FillEmpty(x, SR_Colour(0.5f, 0.5f, 0.5f, 1.0f)));
    SR_WideMaskLine together(kW, kY), byColumns(kW, kY);
    for (float direction : {1.0f, -1.0f})
        for (float x0 : {59.5f, 60.25f, 61.5f, 62.75f, 63.5f, 64.1f}) {
            // Over the row at each column, the line through its middle.
            const SR_PartialSegmentInfo line{direction, 0.05f, float(kY) + 0.5f - 0.05f * x0};
            const SR_PartialSegment segment{x0, x0 + 2.9f, &line};
            together.Reset(kY);
            byColumns.Reset(kY);
            SR_PartialSegment::DrawAll({&segment, 1}, together, &hiding);
            StepSegmentByColumns(segment, byColumns, hiding);
            ExpectSameSteps(together, byColumns, "from " + std::to_string(x0));
        }
}

// The lines keep a row's pixels from an origin, in stores reused row after
// row. Whatever the origin (0, the row's first pixel, before or past it,
// the line's last pixel), rows drawn one after another on the same lines
// step, combine and cover as each row does on fresh lines, and leave
// nothing for the next row, whether a reset clears them or their user
// empties them: random pairs and edges over the whole line, at its ends
// too, with runs kept or not, over open and partly hidden pixels.
TEST(SR_ScanLine, RowsOnReusedLinesFromAnyOriginCoverAsOnFreshLines)
{
    constexpr int kW = 40, kY = 3;
    std::mt19937 rng(168);
    const auto draw = [&](int n) { return int(rng() % unsigned(n)); };
    const float fractions[] = {0.0f, 0.03f, 0.25f, 0.5f, 0.97f};
    const float reaches[] = {-30.0f, -5.5f, -1.2f, -0.4f, 0.3f, 0.9f, 2.2f, 4.7f, 30.0f};
    SR_Sampling open(kW, kY, false, true, nullptr), hiding(kW, kY, false, true, nullptr);
    for (int x = 1; x < kW; x += 4 + draw(6))
        ASSERT_TRUE(hiding.FillEmpty(x, SR_Colour(0.5f, 0.5f, 0.5f, 1.0f)));
    SR_MaskLine reused(kW, kY);
    SR_WideMaskLine reusedWide(kW, kY);
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<float> crossings;
        for (int n = 2 * (1 + draw(3)); n > 0; --n)
            crossings.push_back(float(draw(kW + 6) - 3) + fractions[draw(int(std::size(fractions)))]);
        std::sort(crossings.begin(), crossings.end());
        std::vector<SR_PartialSegmentInfo> lines;
        std::vector<SR_PartialSegment> segments;
        lines.reserve(crossings.size());
        for (std::size_t k = 0; k < crossings.size(); ++k) {
            const float x = crossings[k], reach = reaches[draw(int(std::size(reaches)))];
            const float slope = 1.0f / reach;
            lines.push_back({k % 2 == 0 ? 1.0f : -1.0f, slope, float(kY) - slope * x});
            segments.push_back({std::min(x, x + reach), std::max(x, x + reach), &lines.back()});
        }
        SR_ScanLine row;
        for (float x : crossings)
            row.AddTopIntersection(x);
        for (const SR_PartialSegment& segment : segments)
            row.AddPartialSegment(segment.x0, segment.x1, *segment.info);
        SR_Sampling& s = trial % 3 == 0 ? hiding : open;
        const int first = std::clamp(int(crossings.front()), 0, kW - 1);
        const int origins[] = {0, first, std::max(first - 3, 0), std::min(first + 5, kW - 1), kW - 1, draw(kW)};
        const int origin = origins[trial % int(std::size(origins))];
        const std::string where = "trial " + std::to_string(trial) + " from " + std::to_string(origin);

        SR_WideMaskLine freshWide(kW, kY);
        reusedWide.Reset(kY, origin);
        SR_PartialSegment::DrawAll(segments, reusedWide, &s);
        SR_PartialSegment::DrawAll(segments, freshWide, &s);
        ExpectSameSteps(reusedWide, freshWide, where);
        for (const bool plain : {false, true}) {
            SR_MaskLine a(kW, kY), b(kW, kY);
            reusedWide.CombineInto(a, s.HiddenWords(), plain);
            freshWide.CombineInto(b, s.HiddenWords(), plain);
            for (int x = 0; x < kW; ++x) {
                ASSERT_EQ(a[x].state, b[x].state) << where << (plain ? " plain" : "") << ", pixel " << x;
                if (a[x].IsPartial()) {
                    ASSERT_TRUE(std::ranges::equal(a[x].rows, b[x].rows)) << where << ", pixel " << x;
                }
            }
        }

        // After its user emptied it, a reset has nothing to clear.
        SR_MaskLine fresh(kW, kY);
        reused.Reset(kY, origin);
        const bool keepRuns = trial % 4 < 2, unstepped = trial % 2 == 0;
        for (SR_MaskLine* line : {&reused, &fresh}) {
            line->KeepRuns(keepRuns);
            row.DrawTopLine(*line, s);
            row.DrawSegments(*line, s, unstepped);
        }
        ASSERT_EQ(reused.lowest(), fresh.lowest()) << where;
        ASSERT_EQ(reused.highest(), fresh.highest()) << where;
        ASSERT_EQ(reused.passedFirst(), fresh.passedFirst()) << where;
        ASSERT_EQ(reused.passedLast(), fresh.passedLast()) << where;
        ASSERT_TRUE(std::ranges::equal(reused.Runs(), fresh.Runs(), [](const SR_MaskLine::Run& a,
                                                                        const SR_MaskLine::Run& b) {
            return a.first == b.first && a.last == b.last;
        })) << where;
        for (int x = 0; x < kW; ++x) {
            ASSERT_EQ(reused[x].state, fresh[x].state) << where << ", pixel " << x;
            if (reused[x].IsPartial()) {
                ASSERT_TRUE(std::ranges::equal(reused[x].rows, fresh[x].rows)) << where << ", pixel " << x;
            }
        }
        // As shading does: every touched mask emptied, the range forgotten.
        if (trial % 5 == 1) {
            for (int x = reused.lowest(); x <= reused.highest(); ++x)
                reused[x].SetEmpty();
            reused.Emptied();
        }
    }
}
