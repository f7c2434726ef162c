/*
 * Checks the 16 by 16 sample masks of single pixels, the rows built of them, and the rows of
 * signed counters into which edges are stepped before they are combined into masks. Many tests
 * reach one result by two routes, such as a whole-pixel step against column steps or a fast loop
 * against a sample-by-sample one, and compare the mask words. Edges flow from StepPixel or Step
 * into counters, and from there through a combining call into a mask or a line of masks. Random
 * input comes from fixed seeds. The words of a mask are compared only where it is partial, since a
 * full or empty state stands by itself.
 */
#include "Service/Canvas/Software/SR_SamplingMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {
// A partial mask with the first n of its 256 samples set (row-major).
SR_SamplingMask MaskOfSamples(int n)
{
    // The loop below only ORs bits in, so it relies on a default mask starting with all its words
    // zero.
    SR_SamplingMask m;
    m.state = SR_SamplingMask::ePartial;
    for (int i = 0; i < n; ++i) {
        // Two sample rows share one 32-bit word, the even row in the low half. Sample 20 is row 1,
        // column 4, so it becomes bit 20 of rows[0]; sample 40 is row 2, column 8, bit 8 of
        // rows[1].
        const int row = i / 16, column = i % 16;
        m.rows[row >> 1] |= 1u << (column + 16 * (row & 1));
    }
    // The state stays partial even for n = 0 and n = 256. Tests use this to get a partial mask
    // with no sample or with every sample set, as distinct from an empty or a full one.
    return m;
}

// Expects exactly 16 halfwords, one for each sample row, as the entries of kLevels are laid out.
int PatternBits(const std::uint16_t* patterns)
{
    int n = 0;
    for (int r = 0; r < 16; ++r)
        n += int(std::bitset<16>(patterns[r]).count());
    return n;
}
} // namespace

TEST(SR_SamplingMask, SetOperationsByState)
{
    const SR_SamplingMask full = SR_SamplingMask::Full(), empty = SR_SamplingMask::Empty();
    // Both helpers fill from sample 0, so the samples of some lie within those of other. Hence
    // their union has 40 samples, their intersection 20, and full minus some has 256 - 20 = 236.
    const SR_SamplingMask some = MaskOfSamples(20), other = MaskOfSamples(40);
    struct Case
    {
        const char* name;
        SR_SamplingMask a;
        char op;
        SR_SamplingMask b;
        int state;
        // The zeros given beside full and empty results are placeholders: Area is compared only
        // when the result is partial.
        int area; // of a partial result
    };
    const Case cases[] = {
        {"empty union partial", empty, '+', some, SR_SamplingMask::ePartial, 20},
        {"partial union full", some, '+', full, SR_SamplingMask::eFull, 0},
        {"partial union partial", some, '+', other, SR_SamplingMask::ePartial, 40},
        {"full minus partial", full, '-', some, SR_SamplingMask::ePartial, 236},
        {"partial minus full", some, '-', full, SR_SamplingMask::eEmpty, 0},
        {"partial minus empty", some, '-', empty, SR_SamplingMask::ePartial, 20},
        {"full and partial", full, '&', some, SR_SamplingMask::ePartial, 20},
        {"partial and empty", other, '&', empty, SR_SamplingMask::eEmpty, 0},
        {"partial and partial", other, '&', some, SR_SamplingMask::ePartial, 20},
        {"empty and partial", empty, '&', some, SR_SamplingMask::eEmpty, 0},
    };
    for (const Case& c : cases) {
        SR_SamplingMask r = c.a;
        // An operator other than '+' or '-' falls through to intersection, so a new kind of case
        // needs its own branch here.
        if (c.op == '+')
            r.Union(c.b);
        else if (c.op == '-')
            r.Difference(c.b);
        else
            r.Intersection(c.b);
        EXPECT_EQ(r.state, c.state) << c.name;
        if (r.IsPartial()) {
            EXPECT_EQ(r.Area(), c.area) << c.name;
        }
    }
}

TEST(SR_SamplingMask, CountedCoverageIsCoverage)
{
    // Every word reaches the count: each bit alone, then mixed words.
    std::vector<SR_SamplingMask> masks = {SR_SamplingMask::Full(), SR_SamplingMask::Empty(), MaskOfSamples(0),
                                          MaskOfSamples(256)};
    // Bit 37, for example, goes to word 37 >> 5 = 1 as bit 37 & 31 = 5. A word left out of the
    // count would show as 32 failing masks.
    for (int bit = 0; bit < 256; ++bit) {
        SR_SamplingMask m;
        m.state = SR_SamplingMask::ePartial;
        m.rows[bit >> 5] = 1u << (bit & 31);
        masks.push_back(m);
    }
    // Unsigned arithmetic wraps at 32 bits by definition, so this generator yields the same 64
    // masks in each run.
    std::uint32_t seed = 12345u;
    for (int n = 0; n < 64; ++n) {
        SR_SamplingMask m;
        m.state = SR_SamplingMask::ePartial;
        for (std::uint32_t& w : m.rows)
            w = seed = seed * 1664525u + 1013904223u;
        masks.push_back(m);
    }
    // The two results are compared exactly, without a tolerance, so both ways of counting must end
    // in the same value and not merely a close one.
    for (const SR_SamplingMask& m : masks)
        EXPECT_EQ(m.CountedCoverage(), m.Coverage()) << m.state << ' ' << m.Area();
}

TEST(SR_SamplingMask, ColumnTableAndColumnEdits)
{
    // Entry n has the lowest n columns set in both rows of a word: entry 1 is bit 0 and bit 16,
    // entry 16 the whole word. The index therefore runs from 0 to 16 inclusive, 17 entries.
    EXPECT_EQ(SR_SamplingMask::LastColumnMask::mask[0], 0u);
    EXPECT_EQ(SR_SamplingMask::LastColumnMask::mask[1], 0x10001u);
    EXPECT_EQ(SR_SamplingMask::LastColumnMask::mask[16], 0xffffffffu);
    // Starting from no samples, columns 4 to 15 are set and then 12 to 15 cleared. Columns 4 to 11
    // remain, 0x0ff0 in each row, and 8 columns by 16 rows give 128 samples.
    SR_SamplingMask m;
    m.AddColumnsFrom(4);
    m.RemoveColumnsFrom(12);
    ASSERT_TRUE(m.IsPartial());
    EXPECT_EQ(m.rows[0], 0x0ff00ff0u);
    EXPECT_EQ(m.Area(), 8 * 16);
}

TEST(SR_MaskLine, ThresholdAtHalf)
{
    SR_MaskLine line(3, 0);
    // 128 of 256 samples is exactly the threshold of 0.5 and must come out full, while 127 falls
    // just short and must come out empty. The comparison thus includes the threshold itself.
    line[0] = MaskOfSamples(128);
    line[1] = MaskOfSamples(127);
    line[2] = SR_SamplingMask::Full();
    line.Touch(0, 2);
    line.Threshold(0.5f);
    EXPECT_TRUE(line[0].IsFull());
    EXPECT_TRUE(line[1].IsEmpty());
    EXPECT_TRUE(line[2].IsFull());
}

TEST(SR_MaskLine, ResetAndAddFollowTheTouchedRange)
{
    // The second constructor argument is the row. The line starts at row 1 so that the change to 5
    // by Reset can be seen.
    SR_MaskLine line(8, 1), other(8, 1);
    line.Reset(5);
    EXPECT_EQ(line.y, 5);
    EXPECT_FALSE(line.HasTouched());
    // Neither line has a touched range here, and adding one such line to another must not make up
    // a range.
    line.Add(other);
    EXPECT_FALSE(line.HasTouched());
    other[3] = MaskOfSamples(9);
    // The range given, 2 to 4, is wider than the one pixel written. Joined with 6 to 6 it must
    // give 2 to 6, which shows that Add goes by the ranges and not by which pixels hold samples.
    other.Touch(2, 4);
    line[6] = SR_SamplingMask::Full();
    line.Touch(6, 6);
    line.Add(other);
    EXPECT_EQ(line.lowest(), 2);
    EXPECT_EQ(line.highest(), 6);
    EXPECT_EQ(line[3].Area(), 9);
    // Pixel 3 got its samples through Add and pixel 6 was written directly; the reset has to reach
    // both.
    line.Reset(6);
    EXPECT_TRUE(line[3].IsEmpty());
    EXPECT_TRUE(line[6].IsEmpty());
}

// A pixel taken from its run splits the run round it: the runs left hold
// every other pixel they held, and still ascend a pixel apart, up to a line
// of alternate pixels.
TEST(SR_MaskLine, APixelTakenFromItsRunSplitsIt)
{
    using Runs = std::vector<std::pair<int, int>>;
    struct Case
    {
        const char* name;
        std::vector<int> taken;
        // The answer expected from TakeFromRun for each pixel of taken, so a case can't mix pixels
        // inside runs with pixels outside them.
        bool held;
        Runs left;
    };
    // Each case starts from the runs 2 to 6, 9 to 9 and 12 to 20. In the last one, taking 3 leaves
    // 2 to 2 and 4 to 6, taking 5 then splits the latter, and so on until three runs have become
    // nine.
    const Case cases[] = {
        {"first pixel", {2}, true, {{3, 6}, {9, 9}, {12, 20}}},
        {"last pixel", {6}, true, {{2, 5}, {9, 9}, {12, 20}}},
        {"inside", {4}, true, {{2, 3}, {5, 6}, {9, 9}, {12, 20}}},
        {"a run's only pixel", {9}, true, {{2, 6}, {12, 20}}},
        {"last run, inside", {19}, true, {{2, 6}, {9, 9}, {12, 18}, {20, 20}}},
        {"between runs", {7}, false, {{2, 6}, {9, 9}, {12, 20}}},
        {"before every run", {0}, false, {{2, 6}, {9, 9}, {12, 20}}},
        {"past every run", {25}, false, {{2, 6}, {9, 9}, {12, 20}}},
        {"every other pixel", {3, 5, 13, 15, 17, 19}, true,
         {{2, 2}, {4, 4}, {6, 6}, {9, 9}, {12, 12}, {14, 14}, {16, 16}, {18, 18}, {20, 20}}},
    };
    for (const Case& c : cases) {
        // With 21 pixels, the last run ends on the line's last pixel. The case that takes pixel 25
        // asks beyond the line's width and must still get a plain false.
        SR_MaskLine line(21, 0);
        line.KeepRuns(true);
        for (const auto& [first, last] : Runs{{2, 6}, {9, 9}, {12, 20}})
            line.AddRun(first, last);
        // The pixels are taken one after another from the same line, so each call sees the runs as
        // the calls before it left them.
        for (const int x : c.taken)
            EXPECT_EQ(line.TakeFromRun(x), c.held) << c.name << " " << x;
        // The runs are copied into pairs, which have the equality that comparing whole vectors
        // needs.
        Runs left;
        for (const SR_MaskLine::Run& run : line.Runs())
            left.emplace_back(run.first, run.last);
        EXPECT_EQ(left, c.left) << c.name;
        // This holds for a pixel that was in no run to begin with as well as for one just taken.
        for (const int x : c.taken)
            EXPECT_FALSE(line.InRun(x)) << c.name << " " << x;
    }
}

TEST(SR_WideSamplingMask, CombineSignsIntoMask)
{
    SR_WideMaskLine wide(2, 0);
    SR_SamplingMask m;
    // Combining a pixel without steps still turns an empty mask into a partial one with no
    // samples. Callers can't read the state alone as a sign that something is covered.
    wide.Pixel(1).CombineWithMask(m);
    EXPECT_TRUE(m.IsPartial());
    EXPECT_EQ(m.Area(), 0);

    // Column 3 rows 0-1 up, column 0 rows 0-3 down on a full mask.
    wide.Step(16 + 3, 2, true);
    // Step takes a column counted along the whole line, 16 to a pixel, so 16 + 0 is column 0 of
    // pixel 1. The second argument is a height: 4 reaches rows 0 to 3.
    wide.Step(16 + 0, 4, false);
    // On a full mask the upward step changes nothing and the downward one clears 4 samples, which
    // leaves 252.
    SR_SamplingMask f = SR_SamplingMask::Full();
    wide.Pixel(1).CombineWithMask(f);
    EXPECT_TRUE(f.IsPartial());
    EXPECT_EQ(f.Area(), 252);
    // The same pixel is combined a second time, so the first combine must have left its counters
    // alone. On an empty mask only the upward step shows: rows 0 and 1 of column 3, bits 3 and 19
    // of the first word.
    SR_SamplingMask e;
    wide.Pixel(1).CombineWithMask(e);
    EXPECT_EQ(e.Area(), 2);
    EXPECT_EQ(e.rows[0], (1u << 3) | (1u << 19));
}

// Edges stepped a pixel at a time give the masks that stepping their
// columns one by one gives: one edge alone, and a second one over it.
TEST(SR_WideMaskLine, PixelStepsCombineAsColumnSteps)
{
    struct Edge
    {
        // Bit k says that the edge crosses column k; columns whose bit is clear get no step.
        std::uint16_t columns;
        bool up;
        // Height at column 0, in sample rows. It grows by one every three columns and is cut at
        // 16: with base 3, column 4 has height 4 and column 15 height 8.
        int base;
    };
    const struct
    {
        const char* name;
        std::vector<Edge> edges;
        // The mask the pixel holds before the edges are combined into it. Starting from full makes
        // downward edges visible, as they can only clear samples.
        SR_SamplingMask start;
    } cases[] = {
        {"one edge up over empty", {{0xfff0, true, 3}}, SR_SamplingMask()},
        {"one edge down over full", {{0x0ff0, false, 0}}, SR_SamplingMask::Full()},
        {"one edge up to every sample", {{0xffff, true, 16}}, SR_SamplingMask()},
        {"two edges up and down", {{0xffff, true, 2}, {0x00ff, false, 5}}, MaskOfSamples(40)},
        {"three edges", {{0x0f0f, true, 1}, {0xf0f0, true, 9}, {0xffff, false, 12}}, SR_SamplingMask()},
    };
    for (const auto& c : cases) {
        // The steps go to the middle one of three pixels, so the pixel's offset into the line
        // takes part in the test.
        SR_WideMaskLine byPixel(3, 0), byColumn(3, 0);
        byPixel.Touch(0, 2);
        byColumn.Touch(0, 2);
        for (const Edge& e : c.edges) {
            // Columns the edge doesn't cross keep height 0, and their bit in e.columns is clear as
            // well.
            std::int8_t heights[16] = {};
            for (int k = 0; k < 16; ++k)
                if (e.columns >> k & 1u) {
                    // The cast to int8_t is exact because the height is first cut to 16.
                    heights[k] = std::int8_t(std::min(16, e.base + k / 3));
                    byColumn.Step(16 + k, heights[k], e.up);
                }
            byPixel.StepPixel(1, heights, e.columns, e.up);
        }
        SR_SamplingMask a = c.start, b = c.start;
        const bool allA = byPixel.Combine(1, a), allB = byColumn.Combine(1, b);
        // Combine leaves the mask partial even when all samples end up set; the returned flag is
        // what tells the caller that it could be made full.
        EXPECT_TRUE(a.IsPartial()) << c.name;
        EXPECT_TRUE(std::equal(std::begin(a.rows), std::end(a.rows), std::begin(b.rows))) << c.name;
        // Whether every sample is set, as told by the combining itself.
        EXPECT_EQ(allA, a.AllBitsSet()) << c.name;
        EXPECT_EQ(allB, b.AllBitsSet()) << c.name;
        // The counters are read after the combine, at row 4 only, so the pixel-wise line must
        // still be able to report them then.
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(byPixel.Counter(1, k, 4), byColumn.Counter(1, k, 4)) << c.name << " column " << k;
        // After a reset the pixel holds nothing, whichever way it was stepped.
        byPixel.Reset(1);
        // An empty mask makes any upward step that survived the reset show up as samples.
        SR_SamplingMask none;
        byPixel.Combine(1, none);
        EXPECT_EQ(none.Area(), 0) << c.name;
    }
}

// A pixel crossed by two edges is combined from the two noted edges
// without counters: the masks must be those the counters give.
TEST(SR_WideMaskLine, TwoEdgesCombineAsTheirCounters)
{
    struct Edge
    {
        std::uint16_t columns;
        bool up;
        // Height at column 0 in sixteenths of a sample row, and its change
        // per column; cut to 0 .. 16 rows.
        int h0;
        // In sixteenths of a row per column, so 16 climbs one row with each column and 1 climbs
        // one row over the whole pixel.
        int slope;
    };
    // With h0 = 32 and slope 16, column 0 gets (32 + 0) / 16 = 2 and column 7 gets (32 + 112) / 16
    // = 9. With h0 = 160 and slope -16, column 15 gives -5 and is cut to 0.
    auto heightsOf = [](const Edge& e) {
        std::array<std::int8_t, 16> h{};
        for (int c = 0; c < 16; ++c)
            if (e.columns >> c & 1u)
                h[std::size_t(c)] = std::int8_t(std::clamp((e.h0 + e.slope * c) / 16, 0, 16));
        return h;
    };
    struct Case
    {
        const char* name;
        Edge a, b;
    };
    // The heights are whole rows, so close edges may differ in very few columns. In "nearly
    // horizontal" the first edge has height 7 throughout, while the second has 8 at column 0 and 7
    // elsewhere. An edge may also name columns and yet have height 0 there, as the second one in
    // "touching the row's bottom" does.
    std::vector<Case> cases = {
        {"meeting inside the pixel", {0x00ff, true, 16 * 2, 16}, {0xff00, true, 16 * 10, -16}},
        {"meeting, opposite winding", {0x00ff, true, 16 * 2, 16}, {0xff00, false, 16 * 10, -16}},
        {"crossing", {0xffff, true, 0, 16}, {0xffff, true, 16 * 16, -16}},
        {"crossing, opposite winding", {0xffff, true, 0, 16}, {0xffff, false, 16 * 16, -16}},
        {"same side, one above the other", {0x003f, true, 16 * 3, 5}, {0x003f, true, 16 * 9, 7}},
        {"same side, opposite winding", {0x003f, false, 16 * 3, 5}, {0x003f, true, 16 * 9, 7}},
        {"both down", {0x0ff0, false, 16 * 4, 3}, {0x00ff, false, 16 * 12, -9}},
        {"touching the row's top", {0xffff, true, 16 * 16, 0}, {0x0f0f, false, 16 * 5, 11}},
        {"touching the row's bottom", {0xffff, false, 16, 0}, {0xf00f, true, 0, 0}},
        {"top and bottom, opposite winding", {0xffff, true, 16 * 16, 0}, {0xffff, false, 16, 0}},
        {"vertical", {0x0010, true, 16 * 16, 0}, {0x0020, false, 16 * 16, 0}},
        {"vertical on one column, opposite winding", {0x0100, true, 16 * 16, 0}, {0x0100, false, 16 * 7, 0}},
        {"nearly horizontal", {0xffff, true, 16 * 7, 1}, {0xffff, false, 16 * 8, -1}},
        {"nearly horizontal, same winding", {0xffff, false, 16 * 7 + 15, 1}, {0xfffe, false, 16 * 7 + 8, 1}},
        {"the same edge twice, opposite winding", {0x7ffe, true, 16 * 5, 6}, {0x7ffe, false, 16 * 5, 6}},
        {"the same edge twice", {0x7ffe, false, 16 * 5, 6}, {0x7ffe, false, 16 * 5, 6}},
        {"sub-sample slivers", {0x0001, true, 16, 0}, {0x8000, false, 16, 0}},
        {"slivers on one sample", {0x0400, false, 16, 0}, {0x0400, true, 16, 0}},
        {"sliver under a full edge", {0xffff, true, 16 * 16, 0}, {0x0200, false, 16, 0}},
    };
    std::uint32_t seed = 4242u;
    // Users of these numbers take the high bits, since the low bits of such a generator repeat
    // after short periods.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int n = 0; n < 64; ++n) {
        // h0 ranges from -128 to 383 sixteenths, that is from 8 rows below the pixel to almost 24
        // above its bottom, and slope from -32 to 31, about two rows a column. Many edges are
        // therefore cut at 0 or 16. The braces fix the order of the draws from left to right.
        auto edge = [&] {
            return Edge{std::uint16_t(next() >> 16), (next() >> 31) != 0, int(next() >> 23) - 16 * 8,
                        int(next() >> 26) - 32};
        };
        cases.push_back({"random", edge(), edge()});
    }
    // Each pair of edges is combined over no samples, all samples and a part of them, so that
    // setting and clearing both have something to change.
    const SR_SamplingMask starts[] = {SR_SamplingMask(), SR_SamplingMask::Full(), MaskOfSamples(100)};
    for (const Case& c : cases)
        for (const SR_SamplingMask& start : starts) {
            SR_WideMaskLine byPixel(3, 0), byColumn(3, 0);
            byPixel.Touch(0, 2);
            byColumn.Touch(0, 2);
            for (const Edge& e : {c.a, c.b}) {
                const std::array<std::int8_t, 16> heights = heightsOf(e);
                for (int k = 0; k < 16; ++k)
                    if (e.columns >> k & 1u)
                        byColumn.Step(16 + k, heights[std::size_t(k)], e.up);
                // Both edges go to the same pixel, as two whole-pixel steps with no column step
                // between them. That is the situation in which the pair is combined from the noted
                // edges.
                byPixel.StepPixel(1, heights.data(), e.columns, e.up);
            }
            SR_SamplingMask a = start, b = start;
            const bool allA = byPixel.Combine(1, a), allB = byColumn.Combine(1, b);
            // Whether every sample is set, as told by the combining itself.
            EXPECT_EQ(allA, a.AllBitsSet()) << c.name << " over " << start.state;
            EXPECT_EQ(allB, b.AllBitsSet()) << c.name << " over " << start.state;
            EXPECT_TRUE(a.IsPartial()) << c.name;
            EXPECT_TRUE(std::equal(std::begin(a.rows), std::end(a.rows), std::begin(b.rows)))
                << c.name << " over " << start.state;
            // All 256 counters are compared, not only their effect on a mask: a sum of 1 and a sum
            // of 2 both set a sample, but differ once a further edge is added.
            for (int k = 0; k < 16; ++k)
                for (int r = 0; r < 16; ++r)
                    EXPECT_EQ(byPixel.Counter(1, k, r), byColumn.Counter(1, k, r))
                        << c.name << " column " << k << " row " << r;
            // A third edge, stepped by column, counts the two noted ones too.
            byPixel.Step(16 + 3, 9, false);
            // Both lines get the same downward step of 9 rows in column 3 of pixel 1, so any
            // difference afterwards comes from how the first two edges were carried into the
            // counters.
            byColumn.Step(16 + 3, 9, false);
            // The earlier combine overwrote the masks, so they go back to the start. The counter
            // lines are not reset: they must still hold the first two edges.
            a = start;
            b = start;
            byPixel.Combine(1, a);
            byColumn.Combine(1, b);
            EXPECT_TRUE(std::equal(std::begin(a.rows), std::end(a.rows), std::begin(b.rows)))
                << c.name << " and a third edge";
        }
}

TEST(SR_WideMaskLine, OneEdgeCombinesTheRowsBelowEachHeight)
{
    // Every height in every column, rising, falling and mixed, set and
    // cleared over a mask of mixed words, against sample-by-sample.
    std::vector<std::array<std::int8_t, 16>> table;
    // For h = 10 the rising heights reach 16 at column 6 and stay there; for h = 3 the falling
    // ones reach 0 at column 3. The 17 values of h give 51 tables.
    for (int h = 0; h <= 16; ++h) {
        std::array<std::int8_t, 16> same{}, rising{}, falling{};
        for (int c = 0; c < 16; ++c) {
            same[std::size_t(c)] = std::int8_t(h);
            rising[std::size_t(c)] = std::int8_t(std::min(16, h + c));
            falling[std::size_t(c)] = std::int8_t(std::max(0, h - c));
        }
        table.push_back(same);
        table.push_back(rising);
        table.push_back(falling);
    }
    std::uint32_t seed = 777u;
    for (int n = 0; n < 32; ++n) {
        std::array<std::int8_t, 16> mixed{};
        // The top five bits give 0 to 31, so heights above 16 occur. The sample-by-sample loop
        // takes them as covering all 16 rows, and CombineOneEdge has to do the same.
        for (std::int8_t& h : mixed)
            h = std::int8_t((seed = seed * 1664525u + 1013904223u) >> 27);
        table.push_back(mixed);
    }
    for (const auto& heights : table)
        for (const bool up : {true, false})
            for (const bool plain : {false, true}) {
                // The mask must be partial for its words to count. The same random word then goes
                // into both the mask and its expected copy.
                SR_SamplingMask m = MaskOfSamples(0);
                std::uint32_t expected[8];
                for (int k = 0; k < 8; ++k)
                    m.rows[k] = expected[k] = seed = seed * 1664525u + 1013904223u;
                for (int r = 0; r < 16; ++r)
                    for (int c = 0; c < 16; ++c)
                        if (heights[std::size_t(c)] > r) {
                            // Sample row 5, column 2, for example, is in word 5 >> 1 = 2 at bit 2
                            // + 16 = 18, the layout MaskOfSamples uses.
                            const std::uint32_t bit = 1u << (c + 16 * (r & 1));
                            expected[r >> 1] = up ? expected[r >> 1] | bit : expected[r >> 1] & ~bit;
                        }
                // No set of columns is passed, unlike StepPixel: a height of 0 is how a column is
                // left unchanged.
                const bool all = SR_WideMaskLine::CombineOneEdge(heights.data(), up, m, plain);
                EXPECT_TRUE(std::equal(std::begin(m.rows), std::end(m.rows), std::begin(expected)))
                    << "first height " << int(heights[0]) << " last " << int(heights[15]) << (up ? " up" : " down")
                    << (plain ? ", plain" : "");
                // The flag is checked against the expected words rather than against m, so a wrong
                // mask can't vouch for a wrong flag.
                EXPECT_EQ(all, std::all_of(std::begin(expected), std::end(expected),
                                           [](std::uint32_t word) { return word == 0xffffffffu; }))
                    << "first height " << int(heights[0]) << " last " << int(heights[15]) << (up ? " up" : " down")
                    << (plain ? ", plain" : "");
            }
}

// Onto a mask of each state, by both loops, as sample by sample over the
// mask's samples: an empty or full mask is not read, its words are made.
TEST(SR_WideMaskLine, OneEdgeCombinesOntoMasksOfEveryState)
{
    std::vector<std::array<std::int8_t, 16>> table;
    std::uint32_t seed = 2027u;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    // The same height in every column, at and next to both ends: nothing, one row, all but one
    // row, and the whole pixel.
    for (int h : {0, 1, 15, 16}) {
        std::array<std::int8_t, 16> same{};
        same.fill(std::int8_t(h));
        table.push_back(same);
    }
    for (int n = 0; n < 48; ++n) {
        std::array<std::int8_t, 16> mixed{};
        // The remainder keeps these heights within 0 to 16.
        for (std::int8_t& h : mixed)
            h = std::int8_t(next() % 17u);
        table.push_back(mixed);
    }
    SR_SamplingMask partial = MaskOfSamples(0);
    for (std::uint32_t& w : partial.rows)
        w = next();
    // The last start is partial with no samples, so it must give the same words as the empty one
    // though its state differs.
    const SR_SamplingMask starts[] = {SR_SamplingMask(), SR_SamplingMask::Full(), partial, MaskOfSamples(0)};
    for (const auto& heights : table)
        for (const bool up : {true, false})
            for (const SR_SamplingMask& start : starts)
                for (const bool plain : {false, true}) {
                    SR_SamplingMask expected = start;
                    // Expand writes the state out as words, so that the loop below can set and
                    // clear single samples from an empty or full start too.
                    expected.Expand();
                    for (int r = 0; r < 16; ++r)
                        for (int c = 0; c < 16; ++c)
                            if (heights[std::size_t(c)] > r) {
                                const std::uint32_t bit = 1u << (c + 16 * (r & 1));
                                expected.rows[r >> 1] = up ? expected.rows[r >> 1] | bit : expected.rows[r >> 1] & ~bit;
                            }
                    SR_SamplingMask m = start;
                    const bool all = SR_WideMaskLine::CombineOneEdge(heights.data(), up, m, plain);
                    const std::string name = std::string(up ? "up" : "down") + " over state "
                                             + std::to_string(start.state) + (plain ? ", plain" : "");
                    // Even with all or none of the samples set, the result has to be partial;
                    // deciding on full is left to whoever reads the returned flag.
                    EXPECT_TRUE(m.IsPartial()) << name;
                    EXPECT_TRUE(std::equal(std::begin(m.rows), std::end(m.rows), std::begin(expected.rows))) << name;
                    EXPECT_EQ(all, expected.AllBitsSet()) << name;
                }
}

// Combining a line's stepped pixels at once, in AVX2, leaves the masks and
// runs that combining them pixel by pixel leaves: one, two and three edges
// up and down over masks of every state, in runs and at their ends (of rows
// with few runs and many), and hidden pixels left as they were; rows with
// nothing hidden go through the loop that reads no hidden bits.
TEST(SR_WideMaskLine, SteppedPixelsCombineIntoALineAsPixelByPixel)
{
    constexpr int kW = 40;
    std::mt19937 rng(3);
    const auto draw = [&](int n) { return int(rng() % unsigned(n)); };
    // Tallies over all trials, checked at the end, so that a change to the draws can't quietly
    // leave a path without input.
    int leftRuns = 0, fewLeft = 0, hidden = 0, filled = 0, filledNoneHidden = 0;
    for (int trial = 0; trial < 80; ++trial) {
        struct Step
        {
            int x;
            std::array<std::int8_t, 16> heights;
            std::uint16_t columns;
            bool up;
        };
        std::vector<Step> steps;
        for (int x = 0; x < kW; ++x)
            for (int n = draw(4); n > 0; --n) {
                // A quarter of the edges cross all 16 columns for certain, and the next loop
                // raises about a third of the heights to 16. Without this bias few pixels would
                // become full.
                Step step{x, {}, std::uint16_t(draw(4) == 0 ? 0xffffu : rng()), draw(2) == 0};
                for (std::int8_t& h : step.heights)
                    h = std::int8_t(draw(3) == 0 ? 16 : draw(17));
                steps.push_back(step);
            }
        // Steps arrive with pixels in no order and with the edges of one pixel apart from each
        // other, so the line can't rely on being stepped from left to right.
        std::shuffle(steps.begin(), steps.end(), rng);
        std::vector<SR_SamplingMask> masks(kW);
        for (SR_SamplingMask& m : masks) {
            // Full and empty masks keep the words they last had, as a line's
            // do.
            m = MaskOfSamples(draw(256));
            // Kind 1 is full, 2 partial with every sample, 3 partial with none, 4 keeps the random
            // partial mask, and 0 and 5 are empty.
            const int kind = draw(6);
            if (kind == 1)
                m.SetFull();
            else if (kind == 2)
                m = MaskOfSamples(256);
            else if (kind == 3)
                m = MaskOfSamples(0);
            else if (kind != 4)
                m.SetEmpty();
        }
        // Rows of many runs, and of the one or two most rows keep.
        const int mostRuns = trial % 3 == 0 ? kW : trial % 3 == 1 ? 1 : 2;
        std::vector<std::pair<int, int>> runs;
        // Runs must ascend with at least one pixel between them. Since x is set to the end of the
        // run before the increment, a run ending at 7 is followed by one starting at 9, 10 or 11.
        for (int x = draw(3); x < kW && int(runs.size()) < mostRuns; x += 2 + draw(3)) {
            const int last = std::min(kW - 1, x + draw(6));
            runs.emplace_back(x, last);
            x = last;
        }
        // One bit for each pixel, 64 to a word; pixel 39, the last one here, is bit 39 of the
        // first word.
        std::uint64_t hiddenWords[2] = {};
        const bool noneHidden = trial % 4 == 0;
        for (int x = 0; x < kW; ++x)
            if (draw(6) == 0 && !noneHidden)
                hiddenWords[x >> 6] |= std::uint64_t(1) << (x & 63);
        SR_MaskLine wideLine(kW, 0), plainLine(kW, 0);
        for (const bool plain : {false, true}) {
            SR_MaskLine& line = plain ? plainLine : wideLine;
            line.KeepRuns(true);
            for (const auto& [first, last] : runs)
                line.AddRun(first, last);
            for (int x = 0; x < kW; ++x)
                line[x] = masks[std::size_t(x)];
            // Each route gets a fresh counter line with the same steps in the same order, so only
            // the combining differs.
            SR_WideMaskLine wide(kW, 0);
            for (const Step& step : steps)
                wide.StepPixel(step.x, step.heights.data(), step.columns, step.up);
            // With nothing hidden, the fast route is called with the line alone and the plain
            // route with a null pointer, so both ways of saying "none hidden" are used.
            if (noneHidden && !plain)
                wide.CombineInto(line);
            else
                wide.CombineInto(line, noneHidden ? nullptr : hiddenWords, plain);
        }
        for (int x = 0; x < kW; ++x) {
            const SR_SamplingMask &a = wideLine[x], &b = plainLine[x];
            ASSERT_EQ(a.state, b.state) << "trial " << trial << ", pixel " << x;
            if (a.IsPartial()) {
                ASSERT_TRUE(std::equal(std::begin(a.rows), std::end(a.rows), std::begin(b.rows)))
                    << "trial " << trial << ", pixel " << x;
            }
            // A hidden pixel must keep the state it began with. Comparing the two routes alone
            // would miss a change that both of them make.
            if (hiddenWords[x >> 6] >> (x & 63) & 1u) {
                ++hidden;
                ASSERT_EQ(a.state, masks[std::size_t(x)].state) << "trial " << trial << ", pixel " << x;
            }
            // Counts pixels that became full by combining. Here the state itself changes to full,
            // whereas Combine on a single pixel leaves it partial and returns a flag.
            filled += a.IsFull() && !masks[std::size_t(x)].IsFull() ? 1 : 0;
            filledNoneHidden += noneHidden && a.IsFull() && !masks[std::size_t(x)].IsFull() ? 1 : 0;
        }
        ASSERT_EQ(wideLine.Runs().size(), plainLine.Runs().size()) << "trial " << trial;
        for (std::size_t k = 0; k < wideLine.Runs().size(); ++k) {
            ASSERT_EQ(wideLine.Runs()[k].first, plainLine.Runs()[k].first) << "trial " << trial << ", run " << k;
            ASSERT_EQ(wideLine.Runs()[k].last, plainLine.Runs()[k].last) << "trial " << trial << ", run " << k;
        }
        // Only a change in the number of runs counts: a run that is merely shortened at one end
        // leaves the number as it was. The tally is thus a lower bound on the trials in which runs
        // changed.
        leftRuns += int(wideLine.Runs().size() != runs.size());
        fewLeft += int(runs.size() <= 2 && wideLine.Runs().size() != runs.size());
    }
    // The draws reached what they are for.
    EXPECT_GT(leftRuns, 10);
    EXPECT_GT(fewLeft, 10);
    EXPECT_GT(hidden, 100);
    EXPECT_GT(filled, 50);
    EXPECT_GT(filledNoneHidden, 10);
}

// Combining and clearing at once leaves the masks and runs combining
// leaves, and the counter line as a reset does, so that the next row's
// steps combine as on a fresh line: rows of pixels of one, two and three
// edges (three are counted), with runs or none, hidden pixels or none.
TEST(SR_WideMaskLine, CombiningAndClearingLeavesTheLineAsAResetDoes)
{
    constexpr int kW = 24;
    std::mt19937 rng(11);
    const auto draw = [&](int n) { return int(rng() % unsigned(n)); };
    for (int trial = 0; trial < 48; ++trial) {
        // The edge limit cycles with 3, runs and hidden pixels with 4, so 12 trials go through all
        // twelve combinations and the 48 trials do so four times.
        const int mostEdges = 1 + trial % 3;
        const bool runs = trial % 2 == 0, anyHidden = trial % 4 >= 2;
        std::uint64_t hidden[1] = {};
        // One line for the plain combine, one for the combine that clears, and one kept at the
        // starting masks for the second round.
        SR_MaskLine combined(kW, 0), cleared(kW, 0), again(kW, 0);
        for (SR_MaskLine* line : {&combined, &cleared, &again}) {
            line->KeepRuns(runs);
            line->AddRun(2, 9);
            line->AddRun(12, 20);
        }
        for (int x = 0; x < kW; ++x) {
            const SR_SamplingMask start = draw(3) == 0 ? MaskOfSamples(draw(256)) : SR_SamplingMask();
            combined[x] = cleared[x] = again[x] = start;
            if (anyHidden && draw(5) == 0)
                hidden[0] |= std::uint64_t(1) << x;
        }
        SR_WideMaskLine reference(kW, 0), wide(kW, 0);
        // Each call builds its own generator from the seed, so the same seed gives the same row of
        // steps on any line. The second round below depends on this.
        const auto stepRow = [&](SR_WideMaskLine& line, std::uint32_t seed) {
            std::mt19937 steps(seed);
            for (int x = 0; x < kW; ++x)
                for (int n = int(steps() % unsigned(mostEdges + 1)); n > 0; --n) {
                    std::int8_t heights[16];
                    for (std::int8_t& h : heights)
                        h = std::int8_t(steps() % 17u);
                    line.StepPixel(x, heights, std::uint16_t(steps()), steps() % 2u == 0);
                }
        };
        const std::uint32_t seed = rng();
        stepRow(reference, seed);
        stepRow(wide, seed);
        // The plain loop, which clears nothing, provides the masks and runs to compare with.
        reference.CombineInto(combined, anyHidden ? hidden : nullptr, true);
        anyHidden ? wide.CombineIntoAndClear(cleared, hidden) : wide.CombineIntoAndClear(cleared);
        const std::string where = "trial " + std::to_string(trial);
        for (int x = 0; x < kW; ++x) {
            ASSERT_EQ(cleared[x].state, combined[x].state) << where << ", pixel " << x;
            if (cleared[x].IsPartial()) {
                ASSERT_TRUE(std::ranges::equal(cleared[x].rows, combined[x].rows)) << where << ", pixel " << x;
            }
            // Zero counters alone would not do: a pixel still marked as stepped, or still listed
            // in SteppedPixels, would be picked up again with the next row.
            ASSERT_FALSE(wide.Stepped(x)) << where << ", pixel " << x;
            for (int column = 0; column < 16; ++column)
                for (int row = 0; row < 16; ++row)
                    ASSERT_EQ(wide.Counter(x, column, row), 0) << where << ", pixel " << x;
        }
        ASSERT_TRUE(wide.SteppedPixels().empty()) << where;
        ASSERT_TRUE(std::ranges::equal(cleared.Runs(), combined.Runs(), [](const auto& a, const auto& b) {
            return a.first == b.first && a.last == b.last;
        })) << where;
        // The same row again, without a reset, over the masks it started from.
        stepRow(wide, seed);
        // If any count or noted edge had outlived the first call, it would add to the same steps
        // now and the masks could differ from those of the first round.
        wide.CombineIntoAndClear(again, anyHidden ? hidden : nullptr);
        for (int x = 0; x < kW; ++x) {
            ASSERT_EQ(again[x].state, combined[x].state) << where << " again, pixel " << x;
            if (again[x].IsPartial()) {
                ASSERT_TRUE(std::ranges::equal(again[x].rows, combined[x].rows)) << where << " again, pixel " << x;
            }
        }
    }
}

TEST(SR_WideMaskLine, CountersSaturate)
{
    SR_WideMaskLine wide(1, 0);
    // The 300 steps all land on row 0 of column 5. An 8-bit counter that wrapped would end at 300
    // - 256 = 44 instead of stopping at 127.
    for (int i = 0; i < 300; ++i)
        wide.Step(5, 1, true);
    EXPECT_EQ(wide.Counter(0, 5, 0), 127);
    // From 127, the lower end is reached after 255 steps and the remaining ones must leave it
    // there.
    for (int i = 0; i < 600; ++i)
        wide.Step(5, 1, false);
    EXPECT_EQ(wide.Counter(0, 5, 0), -128);
    wide.Touch(0, 0);
    wide.Reset(3);
    EXPECT_EQ(wide.Counter(0, 5, 0), 0);
    // The argument of Reset is the row the line stands for next, not a pixel.
    EXPECT_EQ(wide.y, 3);
}

TEST(SR_SamplingMask, TransparencyLevels)
{
    SR_Thinning thinning;
    SR_SamplingMask nearlyAll = SR_SamplingMask::Full();
    // 0.999 * 256 is about 255.7, yet 255 samples are left: a value below 1 must not be rounded up
    // to a mask with every sample.
    nearlyAll.SetTransparancy(0.999f, thinning);
    EXPECT_TRUE(nearlyAll.IsPartial());
    EXPECT_EQ(nearlyAll.Area(), 255);
    SR_SamplingMask nearlyNone = SR_SamplingMask::Full();
    // 0.001 * 256 is about 0.26, which leaves no sample. The mask is still partial, not empty.
    nearlyNone.SetTransparancy(0.001f, thinning);
    EXPECT_TRUE(nearlyNone.IsPartial());
    EXPECT_EQ(nearlyNone.Area(), 0);
    SR_SamplingMask fromEmpty;
    // There is nothing to thin here, but the state changes from empty to partial all the same.
    fromEmpty.SetTransparancy(0.5f, thinning);
    EXPECT_TRUE(fromEmpty.IsPartial());
    EXPECT_EQ(fromEmpty.Area(), 0);
}

TEST(SR_SamplingMask, SuccessiveThinningsUseDifferentOrders)
{
    SR_Thinning thinning;
    thinning.order = 250;
    SR_SamplingMask a = SR_SamplingMask::Full(), b = SR_SamplingMask::Full();
    a.SetTransparancy(0.5f, thinning);
    b.SetTransparancy(0.5f, thinning);
    // Each thinning moves the shared order on by one. That is what gives a and b different samples
    // although they have the same level and the same area.
    EXPECT_EQ(thinning.order, 252);
    EXPECT_EQ(a.Area(), 128);
    EXPECT_EQ(b.Area(), 128);
    EXPECT_FALSE(std::equal(std::begin(a.rows), std::end(a.rows), std::begin(b.rows)));
}

// A thinner over a run gives, order after order, the words single
// thinnings give from the same order: before its level's words are made,
// once all 256 are, and after another level was thinned in between.
TEST(SR_SamplingMask, AThinnerGivesTheWordsOfSingleThinnings)
{
    SR_Thinning thinning;
    // Sets the order before the first call, so that a later run can start from exactly the same
    // place. The eight words are copied out before the next call is made.
    const auto single = [&thinning](int level, std::uint8_t from, int n) {
        thinning.order = from;
        std::vector<std::array<std::uint32_t, 8>> words;
        for (int k = 0; k < n; ++k) {
            const std::uint32_t* w = thinning.NextAt(level);
            words.push_back({w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]});
        }
        return words;
    };
    const auto run = [&thinning](int level, std::uint8_t from, int n) {
        thinning.order = from;
        std::vector<std::array<std::uint32_t, 8>> words;
        {
            // The inner block ends the thinner's life before thinning.order is read, so the order
            // only has to be right once the thinner is gone.
            SR_Thinning::Thinner thinner(thinning, level);
            for (int k = 0; k < n; ++k) {
                const std::uint32_t* w = thinner.Next();
                words.push_back({w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]});
            }
        }
        // The order is 8 bits wide and wraps: 250 + 40 = 290 becomes 34, and 9 + 300 = 309 becomes
        // 53.
        EXPECT_EQ(thinning.order, std::uint8_t(from + n)) << "the order goes on after the run";
        return words;
    };
    // Level 77 is new: nothing of it is made.
    thinning.NextAt(200);
    // Starting at 250, the 40 orders pass 255 and go on from 0 to 33, so the wrap falls inside the
    // run.
    EXPECT_EQ(run(77, 250, 40), single(77, 250, 40)) << "words made as the run asks";
    // 256 calls from order 0 visit each order once; the words returned are dropped here, as the
    // calls matter only for what they prepare.
    single(77, 0, 256);
    // 300 is more than the 256 orders there are, so the last 44 come round to orders already used
    // in this run.
    EXPECT_EQ(run(77, 9, 300), single(77, 9, 300)) << "every order made";
    single(130, 0, 256);
    EXPECT_EQ(run(77, 9, 300), single(77, 9, 300)) << "after another level";
}

TEST(SR_SamplingMask, DitherTables)
{
    // There are 257 levels, since both no samples and all 256 are levels of their own.
    for (int level = 0; level <= 256; ++level)
        ASSERT_EQ(PatternBits(SR_SamplingMask::kLevels[level]), level) << "level " << level;
    // Sixteen entries can fill all 16 bits only if no value repeats, so each row is a permutation
    // of 0 to 15. A value of 16 or more would make set throw.
    for (int row = 0; row < 256; ++row) {
        std::bitset<16> seen;
        for (int k = 0; k < 16; ++k)
            seen.set(SR_SamplingMask::kOrders[row][k]);
        ASSERT_TRUE(seen.all()) << "order " << row;
    }
    // Level 1 has a single sample, so this entry places it at row 12, column 5. The next one
    // places the single gap of level 255 at row 1, column 2.
    EXPECT_EQ(SR_SamplingMask::kLevels[1][12], 0x0020);
    EXPECT_EQ(SR_SamplingMask::kLevels[255][1], 0xfffb);
    const std::uint8_t first[16] = {9, 13, 5, 14, 12, 15, 4, 10, 0, 7, 6, 11, 1, 8, 2, 3};
    EXPECT_TRUE(std::equal(first, first + 16, SR_SamplingMask::kOrders[0]));
}

// A line left with stepped counters hands its block on cleared: the next
// line made on the thread, of that width or a narrower one, starts at zero.
TEST(SR_WideMaskLine, AFreshLineStartsWithZeroCountersAfterASteppedOne)
{
    // Width 40 comes twice to take over a block of equal size, then 17 for a narrower line.
    for (const int width : {40, 40, 17}) {
        {
            // The block around this line destroys it before the next one is made, which is what
            // lets its memory be handed on.
            SR_WideMaskLine used(40, 0);
            used.Touch(0, 39);
            const std::int8_t heights[16] = {16, 16, 9, 4, 16, 1, 0, 12, 16, 16, 16, 3, 5, 7, 9, 16};
            // Every third pixel gets two whole-pixel edges, then every seventh column a single
            // step. Both noted edges and plain counters are therefore left behind when the line
            // goes.
            for (int x = 0; x < 40; x += 3) {
                used.StepPixel(x, heights, 0xffff, true);
                used.StepPixel(x, heights, 0x0f0f, x % 2 == 0);
            }
            for (int column = 0; column < 40 * 16; column += 7)
                used.Step(column, 1 + column % 16, true);
        }
        SR_WideMaskLine line(width, 0);
        // The counters are tallied instead of checked one by one, so a leftover block gives one
        // failure for the width and not thousands.
        int nonZero = 0;
        for (int x = 0; x < width; ++x)
            for (int column = 0; column < 16; ++column)
                for (int row = 0; row < 16; ++row)
                    nonZero += line.Counter(x, column, row) != 0 ? 1 : 0;
        EXPECT_EQ(nonZero, 0) << "width " << width;
        // The last pixel is also combined into an empty mask, since an edge still noted for it
        // could reach the mask by a different way than through Counter.
        SR_SamplingMask m;
        line.Combine(width - 1, m);
        EXPECT_EQ(m.Area(), 0) << "width " << width;
    }
}
