#include "Service/Canvas/Software/SR_Polygon.h"

#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/Canvas/Software/SR_Shader.h"
#include "Service/Canvas/Software/SR_SpinWait.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {
// Coordinates far off the canvas (a vertex behind the camera) are clamped
// into this band around it before they become ints.
constexpr float kGuardBand = 1048576.0f;

int clampedInt(float v, float lo, float hi)
{
    if (std::isnan(v))
        return int(lo);
    return int(std::clamp(v, lo, hi));
}
} // namespace

bool SR_DrawingObject::Prepare(int, int, SR_Options const&)
{
    return true;
}

void SR_DrawingObject::addBox(float x, float y)
{
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
}

void SR_DrawingObject::SetVerticalLimits(float a, float b)
{
    top = std::min(top, std::floor(a));
    bottom = std::max(bottom, std::floor(b));
}

void SR_DrawingObject::SetVerticalLimits(float y)
{
    // One floor for both limits: a polygon takes every point's.
    const float row = std::floor(y);
    top = std::min(top, row);
    bottom = std::max(bottom, row);
}

SR_ShadedObject::SR_ShadedObject(SR_Shader* shader, GR_ShaderBackProjector* backProjector)
    : m_shader(shader)
    , m_backProjector(backProjector)
{
    if (auto const* constant = dynamic_cast<SR_ConstantShader const*>(shader)) {
        m_colour = constant->Colour();
        m_constant = true;
    }
}

SR_ShadedObject::~SR_ShadedObject() = default;

bool SR_ShadedObject::ShadesInBands() const
{
    return !m_shader || m_shader->ShadesInBands();
}

SR_ScanLine::Own& SR_ScanLine::Owned()
{
    if (!m_own) {
        m_own = std::make_unique<Own>();
        m_own->top.assign(m_top, m_top + m_topCount);
        m_own->partial.assign(m_partial, m_partial + m_partialCount);
    }
    return *m_own;
}

void SR_ScanLine::AddTopIntersection(float x)
{
    std::vector<float>& top = Owned().top;
    top.insert(std::lower_bound(top.begin(), top.end(), x), x);
    m_top = top.data();
    m_topCount = std::uint32_t(top.size());
}

void SR_ScanLine::AddPartialSegment(float x0, float x1, SR_PartialSegmentInfo const& info)
{
    std::vector<SR_PartialSegment>& partial = Owned().partial;
    partial.push_back(SR_PartialSegment{x0, x1, &info});
    m_partial = partial.data();
    m_partialCount = std::uint32_t(partial.size());
}

bool SR_ScanLine::SameSpansAs(SR_ScanLine const& other) const
{
    // The same bits give the same masks.
    return m_partialCount == 0 && other.m_partialCount == 0 && m_topCount == other.m_topCount
           && (m_topCount == 0 || std::memcmp(m_top, other.m_top, m_topCount * sizeof(float)) == 0);
}

template <bool kVisible>
[[gnu::always_inline]] inline void SR_ScanLine::drawTopLine(SR_MaskLine& line, SR_Sampling const& s) const
{
    if (m_topCount % 2 != 0)
        return;
    const int width = line.count();
    // The masks under the row start empty and the pairs ascend: only a pair
    // starting in the pixel the one before ended in finds its first pixel's
    // mask written, so the others are written without reading them.
    int written = -1;
    for (std::size_t k = 0; k + 1 < m_topCount; k += 2) {
        int i, last;
        if (!PairPixels(k, width, i, last))
            continue;
        const float x0 = std::max(m_top[k], 0.0f), x1 = std::min(m_top[k + 1], float(width));
        line.Touch(i, last);
        const bool firstWritten = i == written;
        written = last;
        auto hidden = [&s](int x) { return s.Hidden(x); };
        const int w = int((x0 - float(i)) * 16.0f);
        if (i == last) {
            if (hidden(i))
                continue;
            SR_SamplingMask& m = line[i];
            m.AddColumnsFrom(w);
            m.RemoveColumnsFrom(int((x1 - float(i)) * 16.0f));
            continue;
        }
        // The first hidden pixel of the pair tells what ForVisible would
        // find first: most pairs lie over none.
        const int firstHidden = kVisible ? last + 1 : s.FirstHidden(i, last);
        if (firstHidden != i) {
            SR_SamplingMask& m = line[i];
            if (firstWritten)
                m.AddColumnsFrom(w);
            else if (w <= 0)
                m.SetFull();
            else if (w < 16) {
                m.state = SR_SamplingMask::ePartial;
                std::fill(std::begin(m.rows), std::end(m.rows), ~SR_SamplingMask::LastColumnMask::mask[w]);
            }
        }
        const auto visit = [&line](int a, int b) {
            if (line.KeepsRuns()) {
                line.AddRun(a, b);
                return;
            }
            for (int x = a; x <= b; ++x)
                line[x].SetFull();
        };
        if (firstHidden > i + 1)
            visit(i + 1, std::min(firstHidden, last) - 1);
        if (firstHidden < last)
            s.ForVisible(firstHidden + 1, last - 1, visit);
        if (firstHidden > last || !hidden(last)) {
            const int k16 = int((x1 - float(last)) * 16.0f);
            SR_SamplingMask& m = line[last];
            if (k16 >= 16)
                m.SetFull();
            else if (k16 <= 0)
                m.SetEmpty();
            else {
                m.state = SR_SamplingMask::ePartial;
                std::fill(std::begin(m.rows), std::end(m.rows), SR_SamplingMask::LastColumnMask::mask[k16]);
            }
        }
    }
}

namespace {
// A short segment's first block, summed apart.
struct FirstBlock;

// What stays the same for every segment of a row.
struct RowOfSegments
{
    int width;
    float y;
    SR_Sampling const* s;
    // The placed segments' least start and greatest end, clamped to the
    // line: their pixels are those the row touches, handed to the line once.
    // Kept as floats, the pixels are found once for the row.
    float least = float(width);
    float greatest = -1.0f;
    // The row's pixels into wide: from least's to greatest's, within the line.
    void Touch(SR_WideMaskLine& wide) const
    {
        const int lowest = least < float(width) ? int(least) : SR_MaskLine::kNoLowest;
        const int highest = greatest >= 0.0f ? std::min(int(greatest), width - 1) : SR_MaskLine::kNoHighest;
        wide.Touch(lowest, highest);
    }
};

#if defined(__SSE2__)
// The most columns drawShortSegment takes.
constexpr int kShortColumns = 48;

// A short segment's first block of 16 columns, summed before it is drawn
// (two segments' at once, see firstBlocks): what drawShortSegment's own
// first step would find.
struct FirstBlock
{
    // The heights of the kept columns from the segment's first on.
    __m128i heights;
    // Those columns, from bit 0 up.
    unsigned taken;
    // The edge goes on from the bottom before the last column.
    bool held;
    // The sums of columns 12 .. 15, which the next block's go on from.
    __m128 tail;
};

// From kShortColumns - k on, k set bytes (all 16 past 16): the first k
// columns of a block, for any k a short segment asks.
alignas(16) constexpr auto kFirstColumns = [] {
    std::array<std::int8_t, kShortColumns + 16> first{};
    for (int k = 0; k < kShortColumns; ++k)
        first[std::size_t(k)] = -1;
    return first;
}();

// A segment of at most kShortColumns columns, without a loop over its
// columns: 16 at a time, the heights are summed one after another (those
// past its end are dropped), so that no branch waits on where it ends or
// where a pixel does. The rule is the column loop's below, as n = 16 - h
// tells it: a column with -1 < n < 17 steps by n, truncated, where n > 0
// (h under the row's bottom) and by 1 elsewhere. Only an edge that reaches
// the bottom between its first and last columns (and goes on from one
// sample row above it) needs the loop: false then, with nothing stepped.
// Given, the first block was summed already (where no pixel is hidden).
[[gnu::always_inline]] inline bool drawShortSegment(int start, int stop, float h, float slope, bool up,
                                                    SR_WideMaskLine& wide, SR_Sampling const* s,
                                                    FirstBlock const* given = nullptr)
{
    const int pixel = start >> 4, last = (stop - 1) >> 4;
    // The columns of the segment's hidden pixels, which are dropped: the
    // four pixels' hidden bits are read at once, from two words (which run
    // one past the line). Over hidden pixels alone, nothing is stepped.
    std::uint64_t hiddenColumns = 0;
    if (s && !given) {
        static constexpr auto kLanes = [] {
            std::array<std::uint64_t, 16> lanes{};
            for (unsigned bits = 0; bits < 16; ++bits)
                for (unsigned k = 0; k < 4; ++k)
                    if (bits >> k & 1u)
                        lanes[bits] |= std::uint64_t(0xffffu) << (16 * k);
            return lanes;
        }();
        const std::uint64_t* const words = s->HiddenWords() + (pixel >> 6);
        const int bit = pixel & 63;
        const std::uint64_t four = words[0] >> bit | words[1] << 1 << (63 - bit);
        const unsigned pixels = (2u << (last - pixel)) - 1u;
        if ((unsigned(four) & pixels) == pixels)
            return true;
        hiddenColumns = kLanes[four & 15u];
    }
    const __m128 k16 = _mm_set1_ps(16.0f), k17 = _mm_set1_ps(17.0f);
    auto firstColumns = [](int k) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstColumns.data() + kShortColumns - k));
    };
    // The heights of the four pixels from the first, the segment's placed
    // from its first column: in the line itself where they are untouched
    // (most first steps of a pixel are), so that none is copied there.
    static_assert(15 + kShortColumns <= 64, "a short segment's blocks stay within four pixels");
    alignas(16) std::int8_t local[64];
    std::int8_t* const inPlace = wide.UntouchedHeights(pixel);
    std::int8_t* const heights = inPlace ? inPlace : local;
    // A block reaches two pixels on, so the later two are cleared only for
    // a segment of more than one.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(heights), _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(heights + 16), _mm_setzero_si128());
    const int from = start & 15, count = stop - start;
    std::uint64_t taken = 0;
    auto low = [](__m128 n) { return _mm_castps_si128(_mm_cmple_ps(n, _mm_setzero_ps())); };
    auto bytes = [](__m128i a, __m128i b, __m128i c, __m128i d) {
        return _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    };
    // Each lane sums its own column, one add after another: the first block
    // from g (adding -0 leaves any value as it is), the next ones from the
    // last four columns before them.
    const __m128 slopes = _mm_set1_ps(slope);
    auto fourOn = [&slopes](__m128 a) __attribute__((always_inline)) {
        for (int k = 0; k < 4; ++k)
            a = _mm_add_ps(a, slopes);
        return a;
    };
    __m128 tail;
    // The block from column block on, its first four columns summed in a0
    // and stepped by first (a0 but for the segment's first column). False
    // where the edge goes on from the bottom at a column of heldPast before
    // the last: nothing follows then.
    auto stepBlock = [&](int block, __m128 a0, __m128 first, unsigned heldPast) __attribute__((always_inline)) {
        const __m128 a1 = fourOn(a0), a2 = fourOn(a1), a3 = fourOn(a2);
        tail = a3;
        const __m128 n0 = _mm_sub_ps(k16, first);
        const __m128 n1 = _mm_sub_ps(k16, a1), n2 = _mm_sub_ps(k16, a2), n3 = _mm_sub_ps(k16, a3);
        // -1 < n < 17 is what truncates to 0 .. 16 (a NaN, or n out of
        // range, to -128 after the saturating packs).
        const __m128i rows = bytes(_mm_cvttps_epi32(n0), _mm_cvttps_epi32(n1), _mm_cvttps_epi32(n2),
                                   _mm_cvttps_epi32(n3));
        const __m128i inside = _mm_cmpeq_epi8(_mm_min_epu8(rows, _mm_set1_epi8(16)), rows);
        const __m128i bottom = bytes(low(n0), low(n1), low(n2), low(n3));
        const __m128i kept = _mm_and_si128(inside, firstColumns(count - block));
        // Where the edge goes on from the bottom at its last column, nothing
        // follows.
        const __m128i held = _mm_and_si128(_mm_and_si128(inside, bottom), firstColumns(count - block - 1));
        if (unsigned(_mm_movemask_epi8(held)) & heldPast)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(heights + from + block),
                         _mm_and_si128(kept, _mm_sub_epi8(rows, bottom)));
        taken |= std::uint64_t(unsigned(_mm_movemask_epi8(kept))) << block;
        return true;
    };
    // Most segments are one block: the first is drawn apart from the rest.
    if (given) {
        if (given->held) [[unlikely]]
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(heights + from), given->heights);
        taken = given->taken;
        tail = given->tail;
    } else {
        // The first column may go on from the bottom: past it, short of a
        // sample row, the next column starts from 15.
        const __m128 first = _mm_set_ss(h);
        const __m128 resets = _mm_and_ps(_mm_cmpge_ss(first, k16), _mm_cmplt_ss(first, k17));
        const float g = _mm_cvtss_f32(_mm_or_ps(_mm_and_ps(resets, _mm_set_ss(15.0f)), _mm_andnot_ps(resets, first)));
        const __m128 minusZero = _mm_set1_ps(-0.0f);
        const __m128 fromSecond = _mm_move_ss(slopes, minusZero), fromThird = _mm_movelh_ps(minusZero, slopes);
        const __m128 fromFourth = _mm_shuffle_ps(minusZero, fromSecond, _MM_SHUFFLE(1, 0, 0, 0));
        const __m128 a0 = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_set1_ps(g), fromSecond), fromThird), fromFourth);
        if (!stepBlock(0, a0, _mm_move_ss(a0, _mm_set_ss(h)), ~1u))
            return false;
    }
    if (count > 16) [[unlikely]] {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(heights + 32), _mm_setzero_si128());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(heights + 48), _mm_setzero_si128());
        for (int block = 16; block < count; block += 16) {
            const __m128 a0 = fourOn(tail);
            if (!stepBlock(block, a0, a0, ~0u))
                return false;
        }
    }
    taken = taken << from & ~hiddenColumns;
    if (inPlace) [[likely]] {
        wide.NoteFourInPlace(pixel, taken, up);
        return true;
    }
    for (int x = pixel; x <= last; ++x, taken >>= 16)
        if (taken & 0xffffu)
            wide.StepPixel(x, heights + 16 * (x - pixel), std::uint16_t(taken), up);
    return true;
}
#endif

// Column by column: a long segment, or one that reaches the bottom on its
// way.
[[gnu::always_inline]] inline void stepColumns(int start, int stop, float h, float slope, bool up,
                                               SR_WideMaskLine& wide, SR_Sampling const* s)
{
    if (slope == 0.0f) {
        // A level edge steps every column by the same rows: what the loop
        // below finds at its first column holds for all of them.
        if (!(16.0f - h > -1.0f))
            return;
        if (h >= 16.0f)
            h = 15.0f;
        const float n = 16.0f - h;
        if (!(n < 17.0f))
            return;
        for (int column = start; column < stop;) {
            const int pixel = column >> 4;
            const int end = std::min(stop, (pixel + 1) * 16);
            if (s && s->Hidden(pixel)) {
                column = end;
                continue;
            }
            const int from = column & 15, to = from + (end - column);
            alignas(16) std::int8_t heights[16] = {};
            std::memset(heights + from, int(n), std::size_t(to - from));
            wide.StepPixel(pixel, heights, std::uint16_t(((1u << to) - 1u) & ~((1u << from) - 1u)), up);
            column = end;
        }
        return;
    }
#if defined(__SSE2__)
    // Slope from lanes 1, 2 and 3 on, -0 before: three adds of these sum
    // columns 0 .. 3 from h.
    const __m128 slopes = _mm_set1_ps(slope), minusZero = _mm_set1_ps(-0.0f);
    const __m128 fromSecond = _mm_move_ss(slopes, minusZero), fromThird = _mm_movelh_ps(minusZero, slopes);
    const __m128 fromFourth = _mm_shuffle_ps(minusZero, fromSecond, _MM_SHUFFLE(1, 0, 0, 0));
#endif
    // Pixel by pixel. Hidden pixels take nothing more: their columns are not
    // stepped, but h runs on through them unchanged.
    for (int column = start; column < stop;) {
        const int pixel = column >> 4;
        const int end = std::min(stop, (pixel + 1) * 16);
        if (s && s->Hidden(pixel)) {
            // With nothing visible ahead, h has no more use.
            if (!s->AnyVisible(pixel + 1, (stop - 1) >> 4))
                return;
            for (; column < end; ++column, h += slope) {
                if (!(16.0f - h > -1.0f))
                    continue;
                if (h >= 16.0f)
                    h = 15.0f;
            }
            continue;
        }
#if defined(__SSE2__)
        // The pixel's heights, zero but where stepped; its block of heights
        // is placed from the segment's first column on, and may run past.
        alignas(16) std::int8_t heights[32];
        _mm_store_si128(reinterpret_cast<__m128i*>(heights), _mm_setzero_si128());
#else
        alignas(16) std::int8_t heights[16] = {};
#endif
        unsigned stepped = 0;
#if defined(__SSE2__)
        // A pixel whose edge stays within the row's sample rows at every
        // column it takes (nothing skipped, nothing held at the bottom)
        // steps each by 16 - h. Each lane sums its own column one add after
        // another, as below; adding -0 leaves any value as it is. The sums
        // run one way (rounding keeps their order), so the first and last
        // columns tell for all. Any other pixel starts again from the same h
        // below.
        if (h < 16.0f && 16.0f - h < 17.0f) {
            const int from = column & 15, count = end - column;
            __m128 a0 = _mm_set1_ps(h);
            a0 = _mm_add_ps(a0, fromSecond);
            a0 = _mm_add_ps(a0, fromThird);
            a0 = _mm_add_ps(a0, fromFourth);
            auto fourOn = [&slopes](__m128 a) {
                for (int k = 0; k < 4; ++k)
                    a = _mm_add_ps(a, slopes);
                return a;
            };
            const __m128 a1 = fourOn(a0), a2 = fourOn(a1), a3 = fourOn(a2);
            // A whole pixel's last column is read from its lane: through
            // memory, the next pixel's sums would wait for the stores.
            float last;
            if (count == 16) {
                last = _mm_cvtss_f32(_mm_shuffle_ps(a3, a3, 0xff));
            } else {
                alignas(16) float sums[16];
                _mm_store_ps(sums, a0);
                _mm_store_ps(sums + 4, a1);
                _mm_store_ps(sums + 8, a2);
                _mm_store_ps(sums + 12, a3);
                last = sums[count - 1];
            }
            if (last < 16.0f && 16.0f - last < 17.0f) {
                const __m128 k16 = _mm_set1_ps(16.0f);
                const __m128i rows =
                    _mm_packs_epi16(_mm_packs_epi32(_mm_cvttps_epi32(_mm_sub_ps(k16, a0)),
                                                    _mm_cvttps_epi32(_mm_sub_ps(k16, a1))),
                                    _mm_packs_epi32(_mm_cvttps_epi32(_mm_sub_ps(k16, a2)),
                                                    _mm_cvttps_epi32(_mm_sub_ps(k16, a3))));
                const __m128i taken =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstColumns.data() + kShortColumns - count));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(heights + from), _mm_and_si128(rows, taken));
                wide.StepPixel(pixel, heights, std::uint16_t(unsigned(_mm_movemask_epi8(taken)) << from), up);
                h = last + slope;
                column = end;
                continue;
            }
        }
#endif
        // Above the row's bottom (h < 16) a column steps by 16 - h, which is
        // then above -1, unless the edge is over the row's top. Past the
        // bottom, short of a sample row below it, the edge goes on from one
        // sample row above the bottom: a step of 1. Beyond that, and for a
        // NaN, the column is skipped.
        // The column's bit is shifted along rather than made from c: a shift
        // by a count in a register costs more.
        unsigned bit = 1u << (column & 15);
        for (int c = column & 15, last = c + (end - column); c < last; ++c, h += slope, bit <<= 1) {
            const float n = 16.0f - h;
            if (h < 16.0f) {
                if (!(n < 17.0f))
                    continue;
                heights[c] = std::int8_t(int(n));
            } else if (n > -1.0f) {
                h = 15.0f;
                heights[c] = 1;
            } else {
                continue;
            }
            stepped |= bit;
        }
        column = end;
        if (stepped)
            wide.StepPixel(pixel, heights, std::uint16_t(stepped), up);
    }
}

// Out of line, so that the short segments' loop keeps its registers: in
// each encoding the segments are drawn in.
[[gnu::noinline]] void drawColumns(int start, int stop, float h, float slope, bool up, SR_WideMaskLine& wide,
                                   SR_Sampling const* s)
{
    stepColumns(start, stop, h, slope, up, wide, s);
}

[[gnu::noinline]] __attribute__((target("avx2"))) void drawColumnsWide(int start, int stop, float h, float slope,
                                                                        bool up, SR_WideMaskLine& wide,
                                                                        SR_Sampling const* s)
{
    stepColumns(start, stop, h, slope, up, wide, s);
}

// A segment's columns start .. stop - 1 on the row and the edge's height at
// the first, once it is placed on the row.
struct PlacedSegment
{
    int start;
    int stop;
    float h;
    float slope;
    bool up;
#if defined(__SSE2__)
    bool Short() const { return stop - start <= kShortColumns; }
#endif
};

// Touches the segment's pixels; false when it steps no column.
[[gnu::always_inline]] inline bool placeSegment(SR_PartialSegment const& segment, RowOfSegments& row,
                                                PlacedSegment& placed)
{
    const int width = row.width;
    SR_PartialSegmentInfo const* const info = segment.info;
#if defined(__SSE2__)
    // std::max(x0, 0) to the bit (a NaN or -0 kept) in one instruction
    // rather than a compare and a blend.
    const float fx1 = std::min(segment.x1, float(width)),
                fx0 = _mm_cvtss_f32(_mm_max_ss(_mm_setzero_ps(), _mm_set_ss(segment.x0)));
#else
    const float fx1 = std::min(segment.x1, float(width)), fx0 = std::max(segment.x0, 0.0f);
#endif
    if (fx0 >= float(width) || fx1 < 0.0f)
        return false;
    row.least = std::min(row.least, fx0);
    row.greatest = std::max(row.greatest, fx1);
    // Scaling by 16 is exact: fx1 within the line keeps stop within it.
    const int start = int(fx0 * 16.0f), stop = int(fx1 * 16.0f);
    if (start >= stop)
        return false;
    placed.start = start;
    placed.stop = stop;
    placed.h = (fx0 * info->slope + info->intercept - row.y) * 16.0f;
    placed.up = info->direction >= 0.0f;
    placed.slope = info->slope;
    return true;
}

template <bool kWide>
[[gnu::always_inline]] inline void drawPlaced(PlacedSegment const& p, SR_WideMaskLine& wide, SR_Sampling const* s,
                                              FirstBlock const* given = nullptr)
{
#if defined(__SSE2__)
    if (p.Short() && drawShortSegment(p.start, p.stop, p.h, p.slope, p.up, wide, s, given))
        return;
#endif
    if constexpr (kWide)
        drawColumnsWide(p.start, p.stop, p.h, p.slope, p.up, wide, s);
    else
        drawColumns(p.start, p.stop, p.h, p.slope, p.up, wide, s);
}

template <bool kWide>
[[gnu::always_inline]] inline void drawSegment(SR_PartialSegment const& segment, SR_WideMaskLine& wide,
                                               RowOfSegments& row)
{
    PlacedSegment placed;
    if (placeSegment(segment, row, placed))
        drawPlaced<kWide>(placed, wide, row.s);
}
} // namespace

void SR_PartialSegment::Draw(SR_WideMaskLine& wide, SR_Sampling const* s) const
{
    RowOfSegments row{wide.count(), float(wide.y), s};
    drawSegment<false>(*this, wide, row);
    row.Touch(wide);
}

namespace {
template <bool kWide>
[[gnu::always_inline]] inline void drawAll(std::span<SR_PartialSegment const> segments, SR_WideMaskLine& wide,
                                           SR_Sampling const* s)
{
    RowOfSegments row{wide.count(), float(wide.y), s};
    for (SR_PartialSegment const& segment : segments)
        drawSegment<kWide>(segment, wide, row);
    row.Touch(wide);
}

// The same in the three-operand encoding, which saves the register copies
// around the column tests. The target brings no fused multiply-add, so every
// sum rounds as in the plain build.
__attribute__((target("avx2"))) void drawAllWide(std::span<SR_PartialSegment const> segments,
                                                 SR_WideMaskLine& wide, SR_Sampling const* s)
{
    drawAll<true>(segments, wide, s);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Helpers of firstBlocks (lambdas there would not take its target).
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256 addFour(__m256 v, __m256 slope)
{
    for (int k = 0; k < 4; ++k)
        v = _mm256_add_ps(v, slope);
    return v;
}

// The packs keep each half apart: bytes 0 .. 15 come of the low halves.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i packBytes(__m256i w, __m256i x, __m256i y,
                                                                                 __m256i z)
{
    return _mm256_packs_epi16(_mm256_packs_epi32(w, x), _mm256_packs_epi32(y, z));
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i notAbove(__m256 n)
{
    return _mm256_castps_si256(_mm256_cmp_ps(n, _mm256_setzero_ps(), _CMP_LE_OS));
}

// The first columns of a in the low half, those of b in the high, from
// kFirstColumns.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i firstColumnsOfTwo(const std::int8_t* a,
                                                                                         const std::int8_t* b)
{
    return _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(a)));
}

// The first blocks of two short segments, a in the low half of each vector,
// b in the high: the two chains of sums run side by side, each lane summing
// its own column as drawShortSegment does, one add after another.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void firstBlocks(PlacedSegment const& a,
                                                                                PlacedSegment const& b,
                                                                                FirstBlock& fa, FirstBlock& fb)
{
    const __m256 k16 = _mm256_set1_ps(16.0f);
    const __m256 h = _mm256_set_m128(_mm_set1_ps(b.h), _mm_set1_ps(a.h));
    const __m256 slope = _mm256_set_m128(_mm_set1_ps(b.slope), _mm_set1_ps(a.slope));
    // Past the bottom, short of a sample row, the sums go on from 15.
    const __m256 resets =
        _mm256_and_ps(_mm256_cmp_ps(h, k16, _CMP_GE_OS), _mm256_cmp_ps(h, _mm256_set1_ps(17.0f), _CMP_LT_OS));
    __m256 g = _mm256_blendv_ps(h, _mm256_set1_ps(15.0f), resets);
    // Columns 0 .. 3 of each: column k summed k times; adding -0 leaves any
    // value as it is (rounding to nearest, as the program always does).
    const __m256 zero = _mm256_set1_ps(-0.0f);
    g = _mm256_add_ps(g, _mm256_blend_ps(slope, zero, 0x11));
    g = _mm256_add_ps(g, _mm256_blend_ps(slope, zero, 0x33));
    g = _mm256_add_ps(g, _mm256_blend_ps(slope, zero, 0x77));
    const __m256 g4 = addFour(g, slope), g8 = addFour(g4, slope), g12 = addFour(g8, slope);
    // The first column is the edge's height itself.
    const __m256 n0 = _mm256_sub_ps(k16, _mm256_blend_ps(g, h, 0x11)), n1 = _mm256_sub_ps(k16, g4);
    const __m256 n2 = _mm256_sub_ps(k16, g8), n3 = _mm256_sub_ps(k16, g12);
    const __m256i rows = packBytes(_mm256_cvttps_epi32(n0), _mm256_cvttps_epi32(n1), _mm256_cvttps_epi32(n2),
                                   _mm256_cvttps_epi32(n3));
    const __m256i inside = _mm256_cmpeq_epi8(_mm256_min_epu8(rows, _mm256_set1_epi8(16)), rows);
    const __m256i bottom = packBytes(notAbove(n0), notAbove(n1), notAbove(n2), notAbove(n3));
    // One column fewer is one byte on.
    const std::int8_t* const columns = kFirstColumns.data() + kShortColumns;
    const std::int8_t *const columnsA = columns - (a.stop - a.start), *const columnsB = columns - (b.stop - b.start);
    const __m256i kept = _mm256_and_si256(inside, firstColumnsOfTwo(columnsA, columnsB));
    const __m256i held =
        _mm256_and_si256(_mm256_and_si256(inside, bottom), firstColumnsOfTwo(columnsA + 1, columnsB + 1));
    const __m256i heights = _mm256_and_si256(kept, _mm256_sub_epi8(rows, bottom));
    const auto keptBits = unsigned(_mm256_movemask_epi8(kept)), heldBits = unsigned(_mm256_movemask_epi8(held));
    fa.heights = _mm256_castsi256_si128(heights);
    fa.taken = keptBits & 0xffffu;
    fa.held = (heldBits & 0xfffeu) != 0;
    fa.tail = _mm256_castps256_ps128(g12);
    fb.heights = _mm256_extracti128_si256(heights, 1);
    fb.taken = keptBits >> 16;
    fb.held = (heldBits & 0xfffe0000u) != 0;
    fb.tail = _mm256_extractf128_ps(g12, 1);
}

// drawAllWide where no pixel is hidden, with the first blocks of each two
// short segments in a row summed together: the chains of sums of two
// segments overlap. The segments still step the line one after another, in
// their order: the second's pixels are looked at after the first stepped
// its own.
__attribute__((target("avx2"))) void drawAllInPairs(std::span<SR_PartialSegment const> segments,
                                                    SR_WideMaskLine& wide)
{
    RowOfSegments row{wide.count(), float(wide.y), nullptr};
    // Walked by pointer: one register fewer than an index and the start.
    SR_PartialSegment const* const end = segments.data() + segments.size();
    for (SR_PartialSegment const* next = segments.data(); next != end;) {
        // Cleared, so that no field is carried from one pair to the next
        // (which keeps them in memory).
        PlacedSegment a{}, b{};
        if (!placeSegment(*next++, row, a))
            continue;
        if (!a.Short() || next == end) [[unlikely]] {
            drawPlaced<true>(a, wide, nullptr);
            continue;
        }
        const bool second = placeSegment(*next++, row, b);
        if (!second || !b.Short()) [[unlikely]] {
            drawPlaced<true>(a, wide, nullptr);
            if (second)
                drawColumnsWide(b.start, b.stop, b.h, b.slope, b.up, wide, nullptr);
            continue;
        }
        FirstBlock fa, fb;
        firstBlocks(a, b, fa, fb);
        drawPlaced<true>(a, wide, nullptr, &fa);
        drawPlaced<true>(b, wide, nullptr, &fb);
    }
    row.Touch(wide);
}
#endif
} // namespace

namespace {
// Asked once at start-up rather than through a guarded static on every row.
const bool g_drawsWide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
} // namespace

void SR_PartialSegment::DrawAll(std::span<SR_PartialSegment const> segments, SR_WideMaskLine& wide,
                                SR_Sampling const* s)
{
    if (g_drawsWide)
        drawAllWide(segments, wide, s);
    else
        drawAll<false>(segments, wide, s);
}

void SR_PartialSegment::DrawAllVisible(std::span<SR_PartialSegment const> segments, SR_WideMaskLine& wide)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (g_drawsWide) {
        drawAllInPairs(segments, wide);
        return;
    }
#endif
    DrawAll(segments, wide, nullptr);
}

namespace {
// Where a row's pixels on a line of width pixels start, near enough: its
// first crossing, or its first segment's start. The lines keep the same
// masks for any origin on them; one near the row's first pixel keeps their
// stores in the cache.
[[gnu::always_inline]] inline int rowOrigin(std::span<float const> top, std::span<SR_PartialSegment const> segments,
                                            int width)
{
    const float a = !top.empty() ? top.front() : !segments.empty() ? segments.front().x0 : 0.0f;
    return a > 0.0f ? int(std::min(a, float(width - 1))) : 0;
}
} // namespace

template <bool kVisible>
[[gnu::always_inline]] inline void SR_ScanLine::drawSegments(SR_MaskLine& line, SR_Sampling& s, bool unstepped,
                                                             int origin) const
{
    if (m_partialCount == 0)
        return;
    SR_WideMaskLine& wide = s.CounterLine();
    wide.Reset(s.y, origin);
    // Over no hidden pixel, the segments need not ask about any.
    if constexpr (kVisible)
        SR_PartialSegment::DrawAllVisible(PartialSegments(), wide);
    else
        SR_PartialSegment::DrawAll(PartialSegments(), wide, &s);
    int from = wide.lowest(), to = wide.highest();
    // Kept apart in registers: the drawing stored them one by one, and a
    // load of both at once would wait for those stores to finish.
    asm("" : "+r"(from), "+r"(to));
    if (from > to)
        return;
    line.Touch(from, to);
    // Unstepped counters are all zero: combining them only expands the mask,
    // and a full mask covers as its expansion with every sample set does (so
    // it stays full, and may fill an empty pixel at once). Pixels already
    // hidden take nothing more, whatever their mask.
    // The top line leaves no pixel strictly inside one of its pairs empty
    // unless it is hidden, so only the pixels outside those are looked at.
    int x = from;
    auto expandUpTo = [&](int last) {
        for (last = std::min(last, to); x <= last; ++x) {
            SR_SamplingMask& m = line[x];
            if (m.IsEmpty() && !wide.Stepped(x) && !s.Hidden(x))
                m.Expand();
        }
    };
    // A mask without a sample adds nothing and composes as nothing, but
    // screen-door thinning takes its next pattern order for it, and a
    // flatten group keeps it: only there are these pixels made masks.
    if (!unstepped)
        line.LeavePassed(x, to);
    else if (s.ThinsTransparency() || s.FlattenActive() || line.ShadesPassedPixels()) {
        if (m_topCount % 2 == 0)
            for (std::size_t k = 0; k + 1 < m_topCount; k += 2) {
                int first, last;
                if (PairPixels(k, line.count(), first, last) && last - first >= 2) {
                    expandUpTo(first);
                    x = std::max(x, last);
                }
            }
        expandUpTo(to);
    }
    if constexpr (kVisible)
        wide.CombineIntoAndClear(line);
    else
        wide.CombineIntoAndClear(line, s.HiddenWords());
}

template void SR_ScanLine::drawTopLine<false>(SR_MaskLine& line, SR_Sampling const& s) const;

void SR_ScanLine::DrawSegments(SR_MaskLine& line, SR_Sampling& s, bool unstepped) const
{
    drawSegments<false>(line, s, unstepped, rowOrigin({}, PartialSegments(), s.width()));
}

void SR_ScanLine::CoverInto(SR_MaskLine& line, SR_Sampling& s) const
{
    DrawTopLine(line, s);
    DrawSegments(line, s, false);
}

template <bool kVisible>
[[gnu::always_inline]] inline void SR_ScanLine::cover(SR_Sampling& s, bool unstepped) const
{
    SR_MaskLine& line = s.ShapeLine();
    // The rows of a shape, and of the shapes after it, use the same masks
    // and counters from their first pixel on.
    const int origin = rowOrigin(TopCrossings(), PartialSegments(), line.count());
    line.Reset(s.y, origin);
    drawTopLine<kVisible>(line, s);
    drawSegments<kVisible>(line, s, unstepped, origin);
    if (s.HasMasks())
        for (int x = line.lowest(); x <= line.highest(); ++x)
            s.ClipWithClippingPlane(x, line[x]);
}

namespace {
// A row's hidden check, inlined into both members.
[[gnu::always_inline]] inline bool rowHidden(std::span<float const> top, std::span<SR_PartialSegment const> partial,
                                             SR_Sampling const& s, int& from, int& to)
{
    from = 0;
    to = -1;
    if (top.empty() && partial.empty())
        return true;
    // What the crossings and segments can touch; a pair or segment off the
    // canvas touches nothing, so clamping keeps a range that holds it all.
    float a = std::numeric_limits<float>::infinity(), b = -a;
    if (!top.empty()) {
        a = top.front();
        b = top.back();
    }
    for (SR_PartialSegment const& segment : partial) {
        a = std::min(a, segment.x0);
        b = std::max(b, segment.x1);
    }
    const float last = float(s.width() - 1);
    if (!(a <= b) || s.width() <= 0)
        return false;
    from = int(std::clamp(a, 0.0f, last));
    to = int(std::clamp(b, 0.0f, last));
    return !s.AnyVisible(from, to);
}
} // namespace

bool SR_ScanLine::Hidden(SR_Sampling const& s) const
{
    int from, to;
    return rowHidden(TopCrossings(), PartialSegments(), s, from, to);
}

bool SR_ScanLine::HiddenRange(SR_Sampling const& s, int& from, int& to) const
{
    return rowHidden(TopCrossings(), PartialSegments(), s, from, to);
}

void SR_ScanLine::Shade(SR_Sampling& s, SR_Shader& shader, bool visible, SR_Colour const* constantColour) const
{
    // A row over hidden pixels only adds nothing.
    if (visible ? Empty() : Hidden(s))
        return;
    SR_Colour colour;
    bool filled = false;
    SR_MaskLine& line = s.ShapeLine();
    // Asked once: a shader's kind does not change while a row is shaded.
    const bool constant = constantColour || shader.IsConstant();
    if (constantColour) {
        colour = *constantColour;
    } else if (constant) {
        shader.Lock();
        shader.Shade(GR_Point2d(0, 0), colour);
        shader.Unlock();
    }
    // One opaque colour fills the pixels the top line covers whole as runs,
    // and one transparent colour blends over them, when no clipping or
    // thresholding reads their masks. The pixels are visited in order (as
    // screen-door thinning takes its patterns).
    const bool runs = constant && !s.HasMasks() && s.AntiAliasedMasks() && colour.a > 0.0f;
    // An opaque shader of many colours fills its runs too, from its row of
    // colours where it has one.
    const bool shadedRuns = !constant && !shader.IsTransparent() && !s.HasMasks() && s.AntiAliasedMasks();
    line.KeepRuns(runs || shadedRuns);
    // Thinning a row at once steps the pattern order for the pixels passed
    // by without a sample itself: coverage leaves those empty.
    const bool thinsRow = runs && colour.a < 1.0f && s.ThinsEdges(colour) && !line.ShadesPassedPixels();
    visible ? cover<true>(s, !thinsRow) : cover<false>(s, !thinsRow);
    if (!s.AntiAliasedMasks())
        line.Threshold(0.5f);
    if (constant) {
        const std::span<const SR_MaskLine::Run> kept = line.Runs();
        const SR_MaskLine::Run* run = kept.data();
        const SR_MaskLine::Run* const runsEnd = run + kept.size();
        const bool opaque = colour.a >= 1.0f;
        // Hidden pixels take nothing, whatever their mask; the masks of
        // hidden pixels are never written (Cover skips them), so emptying
        // each visible one once it is added leaves the line as a reset does.
        // Shades one pixel's partial mask and empties it for the next row.
        const auto shade = [&](int x, SR_SamplingMask& m) {
            if (opaque) {
                if (!m.IsFull())
                    s.AddNoAlpha(x, m, colour);
                else if (s.FillEmpty(x, colour))
                    filled = true;
                else
                    s.AddFullNoAlpha(x, colour);
            } else {
                s.AddWithAlpha(x, m, colour);
            }
            m.SetEmpty();
        };
        // A run's pixels keep empty masks unless partial edges wrote them.
        const auto visit = [&] {
            if (!runs)
                s.ForVisible(line.lowest(), line.highest(), [&](int a, int b) {
                    for (int x = a; x <= b; ++x) {
                        SR_SamplingMask& m = line[x];
                        if (m.IsEmpty())
                            continue;
                        shade(x, m);
                    }
                });
            else
                s.ForVisible(line.lowest(), line.highest(), [&](int a, int b) {
                    for (int x = a; x <= b; ++x) {
                        while (run != runsEnd && run->last < x)
                            ++run;
                        SR_SamplingMask& m = line[x];
                        if (m.IsEmpty()) {
                            if (run == runsEnd || x < run->first)
                                continue;
                            if (!opaque) {
                                x = s.BlendRun(x, std::min(b, run->last), line, colour) - 1;
                                continue;
                            }
                            const int next = s.FillRun(x, std::min(b, run->last), line, colour);
                            if (next != x) {
                                filled = true;
                                x = next - 1;
                                continue;
                            }
                            s.AddFullNoAlpha(x, colour);
                            continue;
                        }
                        shade(x, m);
                    }
                });
        };
        // A transparent colour's row goes at once where a loop of its own
        // takes it.
        if (!opaque && s.ThinsEdges(colour))
            s.ThinRow(line, kept, colour);
        else if (!opaque && s.ClipsEdges(colour))
            s.ClipRow(line, kept, colour);
        else
            visit();
        line.KeepRuns(false);
        if (filled)
            s.Widen(line.lowest(), line.highest());
        line.Emptied();
        return;
    }
    shader.Lock();
    GR_ShaderBackProjector* bp = s.BackProjector();
    const bool deformed = shader.isDeformable() && bp;
    const int lowest = line.lowest();
    const SR_Colour* row = nullptr;
    if (!deformed && line.HasTouched() && shader.ShadeRow(s.y, lowest, line.highest(), s.RowColours()))
        row = s.RowColours();
    const std::span<const SR_MaskLine::Run> kept = line.Runs();
    const SR_MaskLine::Run* run = kept.data();
    const SR_MaskLine::Run* const runsEnd = run + kept.size();
    for (int x = lowest; x <= line.highest(); ++x) {
        while (run != runsEnd && run->last < x)
            ++run;
        // A run's pixel with an empty mask is covered whole.
        const bool whole = line[x].IsEmpty() && run != runsEnd && x >= run->first;
        if (line[x].IsEmpty() && !whole)
            continue;
        if (whole && row) {
            const int next = s.FillColours(x, std::min(run->last, line.highest()), line, row + (x - lowest));
            if (next != x) {
                filled = true;
                x = next - 1;
                continue;
            }
        }
        // Full masks of an opaque row (an edge along the row's top) fill as
        // the pixel by pixel fill below does, all at once.
        if (!whole && row && !shader.IsTransparent() && line[x].IsFull()) {
            const int next = s.FillColours(x, line.highest(), line, row + (x - lowest), true);
            if (next != x) {
                filled = true;
                x = next - 1;
                continue;
            }
        }
        const GR_Point2d point(double(x), double(s.y));
        if (row)
            colour = row[x - lowest];
        else if (!shader.isDeformable() && bp)
            shader.Shade(point, colour);
        else
            shader.shadeDeformed(point, colour, bp);
        SR_SamplingMask full = SR_SamplingMask::Full();
        SR_SamplingMask& m = whole ? full : line[x];
        if (m.IsFull() && (!shader.IsTransparent() || colour.a >= 1.0f) && s.FillEmpty(x, colour)) {
            filled = true;
            continue;
        }
        if (shader.IsTransparent())
            s.AddWithAlpha(x, m, colour);
        else
            s.AddNoAlpha(x, m, colour);
    }
    line.KeepRuns(false);
    if (filled)
        s.Widen(lowest, line.highest());
    shader.Unlock();
}

void SR_ScanLine::Shade(SR_MaskLine& out, SR_Sampling* s) const
{
    // Hidden pixels take no coverage: a row over them only adds none.
    if (!s || Hidden(*s))
        return;
    cover<false>(*s, true);
    out.Add(s->ShapeLine());
}

void SR_ScanLine::AddCover(SR_MaskLine& out, SR_Sampling& s) const
{
    cover<false>(s, false);
    out.Add(s.ShapeLine());
}

SR_Polygon::SR_Polygon(bool reverse, SR_Shader* shader, GR_ShaderBackProjector* backProjector)
    : SR_ShadedObject(shader, backProjector)
    , m_reverse(reverse)
{}

SR_Polygon::~SR_Polygon() = default;

void SR_Polygon::Add(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (m_outlines.empty())
        m_outlines.emplace_back();
    std::vector<SR_Point>& outline = m_outlines.back();
    // An outline grown a point at a time from none would be moved five
    // times on its way to the twenty-odd points most shapes have.
    if (outline.capacity() == 0)
        outline.reserve(kFirstPoints);
    outline.emplace_back(x, y);
    SetVerticalLimits(y);
}

void SR_Polygon::OpenOutline()
{
    m_outlines.emplace_back();
}

void SR_Polygon::OpenOutline(std::size_t points)
{
    m_outlines.emplace_back().reserve(points);
}

void SR_Polygon::CloseOutline()
{
    if (m_outlines.empty())
        return;
    std::vector<SR_Point>& o = m_outlines.back();
    const bool repeats = o.size() >= 2 && o.front().x == o.back().x && o.front().y == o.back().y;
    if (o.size() >= 3 && !repeats)
        return;
    if (o.size() >= 4 && repeats) {
        o.pop_back();
        return;
    }
    m_outlines.pop_back();
}

namespace {
double signedArea(std::vector<SR_Point> const& o)
{
    double sum = 0;
    for (std::size_t i = 0; i < o.size(); ++i) {
        SR_Point const& a = o[i];
        SR_Point const& b = o[(i + 1) % o.size()];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return sum / 2;
}

bool inside(std::vector<SR_Point> const& o, SR_Point const& p)
{
    bool in = false;
    for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
        if ((o[i].y > p.y) != (o[j].y > p.y) && p.x < (o[j].x - o[i].x) * (p.y - o[i].y) / (o[j].y - o[i].y) + o[i].x)
            in = !in;
    return in;
}
} // namespace

void SR_Polygon::OrientOutlines()
{
    if (m_reverse)
        for (std::vector<SR_Point>& o : m_outlines)
            std::reverse(o.begin(), o.end());
    m_reverse = false;
    for (std::size_t k = 0; k < m_outlines.size(); ++k) {
        std::vector<SR_Point>& o = m_outlines[k];
        if (o.empty())
            continue;
        int depth = 0;
        for (std::size_t other = 0; other < m_outlines.size(); ++other)
            if (other != k && m_outlines[other].size() >= 3 && inside(m_outlines[other], o.front()))
                ++depth;
        const bool clockwise = signedArea(o) > 0;
        if (clockwise != (depth % 2 == 0))
            std::reverse(o.begin(), o.end());
    }
}

bool SR_PolygonRowRange(float top, float bottom, int height, int& first, int& count)
{
    if (top > bottom)
        return false;
    const float lo = -kGuardBand, hi = float(height) + kGuardBand;
    const int topRow = clampedInt(top, lo, hi);
    if (topRow >= height)
        return false;
    const int endRow = clampedInt(bottom + 1.0f, lo, hi);
    if (endRow < 0)
        return false;
    first = std::max(topRow, 0);
    const int last = std::min(endRow, height);
    if (last <= first)
        return false;
    count = last - first;
    return true;
}

void SR_RowEdge::Set(SR_Point p, SR_Point q, int first, int end, int height, int width, bool antiAliased)
{
    const float lo = -kGuardBand, hi = float(height) + kGuardBand;
    const float xLo = -kGuardBand, xHi = float(width) + kGuardBand;
    p = SR_Point(std::clamp(p.x, xLo, xHi), std::clamp(p.y, lo, hi));
    q = SR_Point(std::clamp(q.x, xLo, xHi), std::clamp(q.y, lo, hi));
    from = 0;
    to = -1;
    ymin = std::min(p.y, q.y);
    const float ymax = std::max(p.y, q.y);
    if (ymin >= float(end) || ymax < 0.0f)
        return;
    int lastRow = int(ymax);
    if (lastRow >= end)
        lastRow = end - 1;
    const int firstRow = ymin < 0.0f ? 0 : int(ymin);
    xmin = std::min(p.x, q.x);
    xmax = std::max(p.x, q.x);
    info.direction = q.x > p.x ? 1.0f : -1.0f;
    // Ends too close in x for a float slope (it would be infinite, and its
    // crossings NaN) make an upright edge too.
    const float slope = p.x == q.x || p.y == q.y ? 0.0f : SR_Segment{p, q}.M();
    if (p.x == q.x || std::isinf(slope)) {
        kind = eUpright;
        from = ymin < 0.0f ? 0 : int(ymin) + 1;
        to = lastRow;
        return;
    }
    if (p.y == q.y) {
        kind = eLevel;
        info.slope = 0.0f;
        info.intercept = p.y;
        if (antiAliased && float(width) >= xmin && xmax >= 0.0f && double(xmax) - double(xmin) > 0.01
            && firstRow >= first && firstRow < end)
            from = to = firstRow;
        return;
    }
    kind = eSloped;
    info.slope = slope;
    info.intercept = SR_Segment{p, q}.B(slope);
    step = 1.0 / double(info.slope);
    from = std::max(firstRow, first);
    to = lastRow;
}

namespace {
// The outlines' edges in the order a polygon walks them.
template <class Edge>
void eachEdge(std::span<const std::vector<SR_Point>> outlines, bool reverse, Edge edge)
{
    // The last point closes the outline back to the first; the next point
    // is not found by a division, which costs more than an edge's set-up.
    for (std::vector<SR_Point> const& outline : outlines) {
        const std::size_t n = outline.size();
        if (n == 0)
            continue;
        if (reverse) {
            for (std::size_t k = n - 1; k > 0; --k)
                edge(outline[k], outline[k - 1]);
            edge(outline[0], outline[n - 1]);
        } else {
            for (std::size_t k = 0; k + 1 < n; ++k)
                edge(outline[k], outline[k + 1]);
            edge(outline[n - 1], outline[0]);
        }
    }
}
} // namespace

bool SR_PolygonRowsReach(std::span<const std::vector<SR_Point>> outlines, bool reverse, int first, int count,
                         int height, int width, bool antiAliased, float& from, float& to)
{
    from = std::numeric_limits<float>::infinity();
    to = -from;
    bool known = true;
    auto take = [&](float x) {
        known = known && !std::isnan(x);
        from = std::min(from, x);
        to = std::max(to, x);
    };
    eachEdge(outlines, reverse, [&](SR_Point p, SR_Point q) {
        SR_RowEdge edge;
        edge.Set(p, q, first, first + count, height, width, antiAliased);
        edge.from = std::max(edge.from, first);
        if (edge.from > edge.to)
            return;
        // Crossings and segments of upright and level edges are their ends;
        // a sloped edge's segments lie between its ends, and its crossings,
        // (r - intercept) / slope in floats, move one way as r grows.
        if (edge.kind != SR_RowEdge::eSloped || antiAliased) {
            take(edge.xmin);
            take(edge.xmax);
        }
        if (edge.kind != SR_RowEdge::eSloped)
            return;
        take(edge.Crossing(edge.from));
        take(edge.Crossing(edge.to));
    });
    return known;
}

bool SR_Polygon::Prepare(int height, int width, SR_Options const& options)
{
    int first = 0, count = 0;
    if (!SR_PolygonRowRange(top, bottom, height, first, count))
        return false;
    UnPrepare();
    m_pending = Pending{{first, count, height, width, options.antiAliasedEdges}};
    float left = std::numeric_limits<float>::infinity(), right = -left;
    for (std::vector<SR_Point> const& outline : m_outlines)
        for (SR_Point const& point : outline) {
            left = std::min(left, point.x);
            right = std::max(right, point.x);
        }
    m_pending.left = left;
    m_pending.right = right;
    m_prepared = static_cast<PreparedRows const&>(m_pending);
    m_edgesPending = true;
    // The band where the rows start walks in the object; each later band
    // the rows reach has a walk of its own.
    m_firstBand = 0;
    std::size_t later = 0;
    if (options.bandRows > 0) {
        m_firstBand = first / options.bandRows;
        later = std::size_t((first + count - 1) / options.bandRows - m_firstBand);
    }
    if (later != m_bandCount) {
        m_bands.reset(later > 0 ? new BandWalk[later] : nullptr);
        m_bandCount = later;
    }
    for (std::size_t k = 0; k < m_bandCount; ++k)
        m_bands[k].walk = Walk{};
    if (m_shader)
        m_shader->PrepareBands(options.bandRows, m_firstBand, int(m_bandCount) + 1);
    return true;
}

void SR_Polygon::LockSetUp() const
{
    std::atomic_ref<std::uint8_t> lock(m_setUpLock);
    while (lock.exchange(1, std::memory_order_acquire) != 0)
        SR_SpinUntil([&lock] { return lock.load(std::memory_order_relaxed) == 0; });
}

bool SR_Polygon::SetUpShared(SR_Sampling const* s) const
{
    // Rows of one band are shaded by one thread: only a polygon across bands
    // needs the lock.
    const bool shared = m_bandCount > 0;
    if (shared)
        LockSetUp();
    bool made = true;
    if (m_edgesPending) {
        if (s && PendingRowsHidden(*s))
            made = false;
        else
            MakeEdges();
    }
    if (shared)
        UnlockSetUp();
    return made;
}

bool SR_Polygon::PendingRowsHidden(SR_Sampling const& s) const
{
    const int width = s.width();
    if (width <= 0)
        return false;
    const float last = float(width - 1);
    // Clamped as a row clamps what it can touch.
    auto hidden = [&](float a, float b) {
        return !s.AnyVisible(int(std::clamp(a, 0.0f, last)), int(std::clamp(b, 0.0f, last)));
    };
    Pending& pending = m_pending;
    if (!pending.reachAsked) {
        // The points' span is only a guess at the rows' reach (a crossing
        // may round past it): a visible pixel in it makes the rows at once.
        if (!(pending.left <= pending.right) || !hidden(pending.left, pending.right))
            return false;
        pending.reachAsked = true;
        pending.reachKnown =
            SR_PolygonRowsReach(m_outlines, m_reverse, pending.first, pending.count, pending.height, pending.width,
                                pending.antiAliased, pending.reachFrom, pending.reachTo);
    }
    if (!pending.reachKnown)
        return false;
    return pending.reachFrom > pending.reachTo || hidden(pending.reachFrom, pending.reachTo);
}

void SR_Polygon::MakeEdges() const
{
    const PreparedRows& pending = m_prepared;
    m_pending = Pending{};
    const int first = pending.first, end = pending.first + pending.count;
    std::size_t edges = 0;
    for (std::vector<SR_Point> const& outline : m_outlines)
        edges += outline.size();
    m_edges.clear();
    m_edges.reserve(edges);
    // Edges that give no row are left out; the rest keep their order.
    // Each is set where it is kept (the room is reserved), not copied there.
    eachEdge(m_outlines, m_reverse, [&](SR_Point p, SR_Point q) {
        const std::uint32_t index = std::uint32_t(m_edges.size());
        SR_RowEdge& edge = m_edges.emplace_back();
        edge.Set(p, q, first, end, pending.height, pending.width, pending.antiAliased);
        edge.from = std::max(edge.from, first);
        if (edge.from <= edge.to)
            edge.index = index;
        else
            m_edges.pop_back();
    });
    // The walk enters them one after the other, without a look-up between:
    // by first row, in the outlines' order within one. Where the rows are
    // few beside the edges, a count of the edges that enter at each row puts
    // each straight where it goes, without a comparison to mispredict.
    const std::size_t n = m_edges.size();
    const std::size_t rows = std::size_t(pending.count);
    if (rows <= 8 * n) {
        thread_local std::vector<SR_RowEdge> set;
        thread_local std::vector<std::uint32_t> at;
        set.assign(m_edges.begin(), m_edges.end());
        at.assign(rows + 1, 0);
        for (SR_RowEdge const& edge : set)
            ++at[std::size_t(edge.from - first) + 1];
        for (std::size_t k = 1; k <= rows; ++k)
            at[k] += at[k - 1];
        for (SR_RowEdge const& edge : set)
            m_edges[at[std::size_t(edge.from - first)]++] = edge;
    } else {
        std::sort(m_edges.begin(), m_edges.end(), [](SR_RowEdge const& a, SR_RowEdge const& b) {
            return a.from != b.from ? a.from < b.from : a.index < b.index;
        });
    }
    m_edgeData = m_edges.data();
    m_edgeCount = std::uint32_t(n);
    // Made by the first row asked out of the walk (RowAt), if one is: most
    // polygons are only walked.
    m_byIndex.clear();
    m_byIndexMade = false;
    // Every walk starts from the top at its first row (set by Prepare).
    std::atomic_ref<bool>(m_edgesPending).store(false, std::memory_order_release);
}

namespace {
// The lines of two edge records side by side (they may straddle three).
void fetchTwoEdges(SR_RowEdge const* edge)
{
    const char* const at = reinterpret_cast<char const*>(edge);
    __builtin_prefetch(at);
    __builtin_prefetch(at + 64);
    __builtin_prefetch(at + 2 * sizeof(SR_RowEdge) - 1);
}
} // namespace

void SR_Polygon::walk(WalkState const& state, int r) const
{
    Walk& w = state.walk;
    if (r < w.row) {
        w.entered = 0;
        w.liveCount = 0;
        w.liveTo = std::numeric_limits<int>::max();
        w.nextFrom = m_edgeCount == 0 ? std::numeric_limits<int>::max() : m_edgeData[0].from;
        // A band's own walk keeps its live edges beside it, room for all.
        if (!w.liveInline && !state.inlineEdges && state.heap.size() < m_edgeCount)
            state.heap.resize(m_edgeCount);
    }
    LiveEdge* live = state.Live();
    w.row = r;
    // Nothing enters or leaves: the live edges stay as they are.
    if (w.liveTo >= r && w.nextFrom > r)
        return;
    std::uint32_t kept = 0;
    for (std::uint32_t k = 0; k < w.liveCount; ++k)
        if (live[k].edge.to >= r) {
            if (kept != k)
                live[kept] = live[k];
            ++kept;
        }
    if (w.nextFrom <= r) {
        const std::uint32_t n = m_edgeCount;
        SR_RowEdge const* const edges = m_edgeData;
        for (; w.entered < n && edges[w.entered].from <= r; ++w.entered) {
            SR_RowEdge const& edge = edges[w.entered];
            if (edge.to < r)
                continue;
            if (w.liveInline && kept == kInlineEdges) {
                state.heap.resize(n);
                std::copy(state.inlineEdges, state.inlineEdges + kept, state.heap.begin());
                w.liveInline = false;
                live = state.heap.data();
            }
            // Kept in the edges' order, as the outlines give them.
            std::uint32_t at = kept++;
            for (; at > 0 && live[at - 1].edge.index > edge.index; --at)
                live[at] = live[at - 1];
            // Crossings and segments of upright and level edges are their
            // ends; a sloped edge's segments lie between its ends, and its
            // crossings move one way as the row grows.
            LiveEdge& entered = live[at];
            entered.edge = edge;
            float from = std::numeric_limits<float>::infinity(), to = -from;
            if (edge.kind != SR_RowEdge::eSloped || m_prepared.antiAliased) {
                from = std::min(edge.xmin, from);
                to = std::max(edge.xmax, to);
            }
            if (edge.kind == SR_RowEdge::eSloped)
                for (const float x : {edge.Crossing(edge.from), edge.Crossing(edge.to)}) {
                    w.reachUnknown = w.reachUnknown || std::isnan(x);
                    from = std::min(from, x);
                    to = std::max(to, x);
                }
            w.reachUnknown = w.reachUnknown || std::isnan(edge.xmin) || std::isnan(edge.xmax);
            entered.reachFrom = from;
            entered.reachTo = to;
        }
        w.nextFrom = std::numeric_limits<int>::max();
        if (w.entered < n) {
            w.nextFrom = edges[w.entered].from;
            // The next edge to enter is cold by its row (rows of pixels
            // pass through the cache between): it is fetched now, and the
            // one after it, which entering reads to find where it stops.
            fetchTwoEdges(edges + w.entered);
        }
    }
    w.liveCount = kept;
    // The bounds, as the live edges give them in their order.
    w.liveTo = std::numeric_limits<int>::max();
    w.liveReachFrom = 0.0f;
    w.liveReachTo = -1.0f;
    if (kept == 0)
        return;
    float from = live[0].reachFrom, to = live[0].reachTo;
    for (std::uint32_t k = 0; k < kept; ++k) {
        w.liveTo = std::min(w.liveTo, live[k].edge.to);
        from = std::min(from, live[k].reachFrom);
        to = std::max(to, live[k].reachTo);
    }
    w.liveReachFrom = from;
    w.liveReachTo = to;
}

[[gnu::always_inline]] inline bool SR_Polygon::LiveRowHidden(Walk const& w, SR_Sampling const& s,
                                                            bool& visible) const
{
    visible = false;
    const int width = s.width();
    if (w.reachUnknown || width <= 0)
        return false;
    // No live edge: the row is empty.
    if (w.liveCount == 0)
        return true;
    const float from = w.liveReachFrom, to = w.liveReachTo;
    // Clamped as the row clamps what it can touch.
    if (!(from <= to))
        return false;
    if (s.NoneHidden()) {
        visible = true;
        return false;
    }
    const float last = float(width - 1);
    const int a = int(std::clamp(from, 0.0f, last)), b = int(std::clamp(to, 0.0f, last));
    visible = !s.AnyHidden(a, b);
    return !visible && !s.AnyVisible(a, b);
}

void SR_Polygon::LiveRow(WalkState const& state, int r, SR_RowLists& lists, SR_ScanLine& row) const
{
    LiveEdge const* const live = state.Live();
    const std::uint32_t count = state.walk.liveCount;
    SR_MakeRow(r, float(m_prepared.width), m_prepared.antiAliased, count, lists, row, [&](auto visit) {
        for (std::uint32_t k = 0; k < count; ++k)
            visit(live[k].edge);
    });
}

void SR_Polygon::RowAt(int r, SR_RowLists& lists, SR_ScanLine& row) const
{
    EnsureEdges();
    const std::size_t n = m_edges.size();
    if (!std::atomic_ref<bool>(m_byIndexMade).load(std::memory_order_acquire)) {
        const bool shared = m_bandCount > 0;
        if (shared)
            LockSetUp();
        if (!m_byIndexMade) {
            m_byIndex.resize(n);
            for (std::size_t k = 0; k < n; ++k)
                m_byIndex[m_edges[k].index] = std::uint32_t(k);
            std::atomic_ref<bool>(m_byIndexMade).store(true, std::memory_order_release);
        }
        if (shared)
            UnlockSetUp();
    }
    SR_MakeRow(r, float(m_prepared.width), m_prepared.antiAliased, n, lists, row, [&](auto visit) {
        for (const std::uint32_t k : m_byIndex) {
            SR_RowEdge const& edge = m_edges[k];
            if (r >= edge.from && r <= edge.to)
                visit(edge);
        }
    });
}

SR_ScanLineContainer const* SR_Polygon::Rows() const
{
    if (m_rows || m_prepared.count <= 0)
        return m_rows.get();
    EnsureEdges();
    auto rows = std::make_unique<SR_ScanLineContainer>();
    rows->first = m_prepared.first;
    rows->count = m_prepared.count;
    rows->rows.reset(new SR_ScanLine[std::size_t(rows->count)]);
    // Offsets first: the lists are filled row by row, then viewed.
    std::vector<std::size_t> topAt{0}, partialAt{0};
    SR_RowLists lists;
    for (int r = rows->first; r < rows->first + rows->count; ++r) {
        SR_ScanLine row;
        RowAt(r, lists, row);
        rows->top.insert(rows->top.end(), row.TopCrossings().begin(), row.TopCrossings().end());
        rows->partial.insert(rows->partial.end(), row.PartialSegments().begin(), row.PartialSegments().end());
        topAt.push_back(rows->top.size());
        partialAt.push_back(rows->partial.size());
    }
    for (std::size_t k = 0; k < std::size_t(rows->count); ++k)
        rows->rows[k].View(rows->top.data() + topAt[k], topAt[k + 1] - topAt[k], rows->partial.data() + partialAt[k],
                           partialAt[k + 1] - partialAt[k]);
    m_rows = std::move(rows);
    return m_rows.get();
}

bool SR_Polygon::CoverageRepeats(int y) const
{
    thread_local SR_RowLists rowLists, aboveLists;
    SR_ScanLine row, above;
    const bool hasRow = InRows(y), hasAbove = InRows(y - 1);
    if (hasRow)
        RowAt(y, rowLists, row);
    if (hasAbove)
        RowAt(y - 1, aboveLists, above);
    if ((!hasRow || row.Empty()) && (!hasAbove || above.Empty()))
        return true;
    return hasRow && hasAbove && row.SameSpansAs(above);
}

bool SR_Polygon::RowRepeats(int y) const
{
    if (!m_shader)
        return true;
    if (!CoverageRepeats(y))
        return false;
    // Rows without coverage shade nothing, whatever the shader.
    if (!InRows(y - 1) || !InRows(y))
        return true;
    thread_local SR_RowLists lists;
    SR_ScanLine row;
    RowAt(y, lists, row);
    if (row.Empty())
        return true;
    return m_shader->RowInvariant() && !(m_shader->isDeformable() && m_backProjector);
}

int SR_Polygon::RepeatsThrough(int y) const
{
    // RowRepeats of rows y, y + 1, ... in one walk over the rows.
    constexpr int kNone = std::numeric_limits<int>::max();
    if (!m_shader)
        return kNone;
    if (m_prepared.count <= 0)
        return kNone;
    const int first = m_prepared.first, end = first + m_prepared.count;
    // Rows outside the prepared ones cover nothing.
    if (y > end)
        return kNone;
    thread_local SR_RowLists lists[2];
    SR_ScanLine rows[2];
    // The row above k is kept from the step before.
    int k = std::max(y, first);
    const bool hasAbove = k > first;
    if (hasAbove)
        RowAt(k - 1, lists[(k - 1) & 1], rows[(k - 1) & 1]);
    // The shader is asked once, at the first row that covers the same as
    // the row above.
    int shaderRepeats = -1;
    bool triedUpright = false;
    for (bool aboveMade = hasAbove; k <= end; ++k, aboveMade = true) {
        SR_ScanLine* row = nullptr;
        if (k < end) {
            row = &rows[k & 1];
            RowAt(k, lists[k & 1], *row);
        }
        SR_ScanLine const* above = aboveMade ? &rows[(k - 1) & 1] : nullptr;
        if ((!row || row->Empty()) && (!above || above->Empty()))
            continue;
        if (!row || !above || !row->SameSpansAs(*above))
            return k - 1;
        if (shaderRepeats < 0)
            shaderRepeats = m_shader->RowInvariant() && !(m_shader->isDeformable() && m_backProjector);
        if (!shaderRepeats)
            return k - 1;
        // Between the rows where edges enter or leave, upright edges make
        // every row alike: the walk goes straight to the last of them (a
        // rectangle's rows are made twice, not once each). Asked once: where
        // it fails, the walk goes on row by row.
        if (!triedUpright && row) {
            triedUpright = true;
            const int through = UprightRowsThrough(k, end);
            if (through > k) {
                k = through;
                RowAt(k, lists[k & 1], rows[k & 1]);
            }
        }
    }
    return kNone;
}

int SR_Polygon::UprightRowsThrough(int k, int end) const
{
    int through = end - 1;
    const float y = float(k);
    for (SR_RowEdge const& edge : m_edges) {
        if (edge.from > k) {
            through = std::min(through, edge.from - 1);
            continue;
        }
        if (edge.to < k)
            continue;
        // Only an upright edge already past its top gives each row the same.
        if (edge.kind != SR_RowEdge::eUpright || !(y > edge.ymin))
            return k;
        through = std::min(through, edge.to);
    }
    return std::max(through, k);
}

void SR_Polygon::UnPrepare()
{
    m_rows.reset();
    m_pending = Pending{};
    m_prepared = Pending{};
    m_edges.clear();
    m_edgeData = nullptr;
    m_edgeCount = 0;
    m_byIndex.clear();
    m_byIndexMade = false;
    m_live.clear();
    m_edgesPending = false;
    // The walk starts at hand in the object, and moves the live edges out
    // to m_live if a row has more of them than fit.
    m_walk = Walk{};
    m_walk.liveInline = true;
    m_firstBand = 0;
}

namespace {
// The row being shaded, made in lists of the thread's own.
SR_RowLists& shadingLists()
{
    thread_local SR_RowLists lists;
    return lists;
}
} // namespace

void SR_Polygon::Shade(SR_Sampling& s)
{
    if (!m_shader || !InRows(s.y))
        return;
    // A row over hidden pixels only adds nothing; a polygon hidden whole
    // sets up none of its edges.
    if (EdgesPending() && !SetUpEdges(s))
        return;
    // The walk in the object is spelled out, so that its row reads the
    // object's own fields.
    if (s.Band() <= m_firstBand) [[likely]]
        ShadeWalked(s, WalkState{m_walk, m_inline, m_live});
    else
        ShadeWalked(s, WalkOfBand(s.Band()));
}

[[gnu::always_inline]] inline void SR_Polygon::ShadeWalked(SR_Sampling& s, WalkState const& w)
{
    // A row over hidden pixels only adds nothing: it is not made.
    WalkTo(w, s.y);
    bool visible = false;
    if (LiveRowHidden(w.walk, s, visible))
        return;
    SR_ScanLine row;
    LiveRow(w, s.y, shadingLists(), row);
    GR_ShaderBackProjector* previous = s.BackProjector();
    s.SetBackProjector(m_backProjector);
    row.Shade(s, *m_shader, visible, ConstantColour());
    s.SetBackProjector(previous);
}

void SR_Polygon::Shade(SR_MaskLine& out, SR_Sampling* s) const
{
    if (!s || !InRows(out.y))
        return;
    if (EdgesPending() && !SetUpEdges(*s))
        return;
    const WalkState w = WalkOfBand(s->Band());
    WalkTo(w, out.y);
    bool visible = false;
    if (LiveRowHidden(w.walk, *s, visible))
        return;
    SR_ScanLine row;
    LiveRow(w, out.y, shadingLists(), row);
    GR_ShaderBackProjector* previous = s->BackProjector();
    s->SetBackProjector(m_backProjector);
    row.Shade(out, s);
    s->SetBackProjector(previous);
}
