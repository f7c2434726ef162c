#include "Service/Canvas/Software/SR_SamplingMask.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SR_WIDE_ONE_EDGE 1
#endif

const std::uint32_t SR_SamplingMask::LastColumnMask::mask[17] = {
    0x00000000, 0x00010001, 0x00030003, 0x00070007, 0x000f000f, 0x001f001f, 0x003f003f, 0x007f007f, 0x00ff00ff,
    0x01ff01ff, 0x03ff03ff, 0x07ff07ff, 0x0fff0fff, 0x1fff1fff, 0x3fff3fff, 0x7fff7fff, 0xffffffff};


void SR_SamplingMask::Invert()
{
    if (state == eFull)
        state = eEmpty;
    else if (state == eEmpty)
        state = eFull;
    else
        for (std::uint32_t& w : rows)
            w = ~w;
}

const std::uint32_t* SR_Thinning::Make(int at)
{
    // A shape's samples are thinned at one level, order after order: the
    // words of another level's are forgotten.
    if (at != level) {
        std::fill(std::begin(made), std::end(made), false);
        level = at;
        count = 0;
    }
    std::uint32_t* keep = words[order];
    if (!made[order]) {
        const std::uint8_t* rows = SR_SamplingMask::kOrders[order];
        const std::uint16_t* patterns = SR_SamplingMask::kLevels[at];
        int samples = 0;
        for (int k = 0; k < 8; ++k) {
            const std::uint32_t low = patterns[rows[2 * k]];
            const std::uint32_t high = patterns[rows[2 * k + 1]];
            keep[k] = low | (high << 16);
            samples += __builtin_popcount(keep[k]);
        }
        area[order] = std::uint16_t(samples);
        made[order] = true;
        ++count;
    }
    return keep;
}

void SR_SamplingMask::SetTransparancy(float a, SR_Thinning& thinning)
{
    Expand();
    const std::uint32_t* keep = thinning.Next(a);
#if defined(__SSE2__)
    // Four words at a time, as the mask operations read them.
    for (int k = 0; k < 8; k += 4) {
        const __m128i k4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + k));
        __m128i* at = reinterpret_cast<__m128i*>(rows + k);
        _mm_storeu_si128(at, _mm_and_si128(_mm_loadu_si128(at), k4));
    }
#else
    for (int k = 0; k < 8; ++k)
        rows[k] &= keep[k];
#endif
}

SR_MaskLine::SR_MaskLine(int count, int y0)
    : y(y0)
    , m_count(std::max(count, 0))
    , m_masks(new SR_SamplingMask[2 * std::size_t(m_count)])
    , m_base(m_masks.get() + m_count)
    , m_runs(new Run[std::size_t(m_count) / 2 + 2])
{}

void SR_MaskLine::Reset(int y0, int origin)
{
    for (int x = m_lowest; x <= m_highest; ++x)
        m_base[x].state = SR_SamplingMask::eEmpty;
    // An origin off the line keeps the row from 0.
    m_base = m_masks.get() + (m_count - (unsigned(origin) < unsigned(m_count) ? origin : 0));
    m_runCount = 0;
    m_passedFirst = 0;
    m_passedLast = -1;
    m_lowest = kNoLowest;
    m_highest = kNoHighest;
    y = y0;
}

void SR_MaskLine::Add(const SR_MaskLine& other)
{
    if (!other.HasTouched())
        return;
    Touch(other.m_lowest, other.m_highest);
    for (int x = other.m_lowest; x <= other.m_highest; ++x)
        m_base[x].Union(other.m_base[x]);
}

void SR_MaskLine::Threshold(float t)
{
    for (int x = m_lowest; x <= m_highest; ++x) {
        SR_SamplingMask& m = m_base[x];
        m.state = t > m.Coverage() ? SR_SamplingMask::eEmpty : SR_SamplingMask::eFull;
    }
}

bool SR_MaskLine::CleanEmpty()
{
    bool any = false;
    for (int x = m_lowest; x <= m_highest; ++x) {
        SR_SamplingMask& m = m_base[x];
        if (m.IsPartial() && m.NoBitsSet())
            m.SetEmpty();
        any = any || !m.IsEmpty();
    }
    return any;
}

void SR_WideSamplingMask::CombineWithMask(SR_SamplingMask& m) const
{
    m.Expand();
#if defined(__SSE2__)
    // Transposes the 16 x 16 counters to rows: each round of interleaving
    // turns the (column, row) index by one bit, four rounds swap its halves.
    __m128i v[16], w[16];
    for (int c = 0; c < 16; ++c)
        v[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counters + c * 16));
    for (int round = 0; round < 4; ++round) {
        __m128i* from = round % 2 == 0 ? v : w;
        __m128i* to = round % 2 == 0 ? w : v;
        for (int i = 0; i < 8; ++i) {
            to[2 * i] = _mm_unpacklo_epi8(from[i], from[i + 8]);
            to[2 * i + 1] = _mm_unpackhi_epi8(from[i], from[i + 8]);
        }
    }
    const __m128i zero = _mm_setzero_si128();
    std::uint32_t set[8], clear[8];
    for (int k = 0; k < 8; ++k) {
        const __m128i low = v[2 * k], high = v[2 * k + 1];
        set[k] = std::uint32_t(_mm_movemask_epi8(_mm_cmpgt_epi8(low, zero)))
                 | std::uint32_t(_mm_movemask_epi8(_mm_cmpgt_epi8(high, zero))) << 16;
        clear[k] = std::uint32_t(_mm_movemask_epi8(low)) | std::uint32_t(_mm_movemask_epi8(high)) << 16;
    }
    // The words are written four at a time, as the mask operations read
    // them.
    for (int half = 0; half < 2; ++half) {
        const int k = 4 * half;
        const __m128i s4 = _mm_set_epi32(int(set[k + 3]), int(set[k + 2]), int(set[k + 1]), int(set[k]));
        const __m128i c4 = _mm_set_epi32(int(clear[k + 3]), int(clear[k + 2]), int(clear[k + 1]), int(clear[k]));
        __m128i* at = reinterpret_cast<__m128i*>(m.rows + k);
        _mm_storeu_si128(at, _mm_andnot_si128(c4, _mm_or_si128(_mm_loadu_si128(at), s4)));
    }
#else
    std::uint32_t set[8] = {}, clear[8] = {};
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) {
            const std::int8_t v = counters[c * 16 + r];
            const std::uint32_t bit = 1u << (c + 16 * (r & 1));
            set[r >> 1] |= v > 0 ? bit : 0u;
            clear[r >> 1] |= v < 0 ? bit : 0u;
        }
    for (int k = 0; k < 8; ++k)
        m.rows[k] = (m.rows[k] | set[k]) & ~clear[k];
#endif
}

namespace {
// The zeroed counters of the last line to go on this thread: a canvas is
// drawn row by row, frame after frame, with lines of one width, and a line
// hands its counters back cleared, so the next one need not zero a block.
struct SpareCounters
{
    std::int8_t* block = nullptr;
    std::size_t size = 0;
    ~SpareCounters();
};
thread_local SpareCounters t_spare;
// Set once the thread's spare is destroyed: a line destroyed later in the
// thread's exit (one its samplings kept) frees its counters itself.
thread_local bool t_spareGone = false;

SpareCounters::~SpareCounters()
{
    std::free(block);
    block = nullptr;
    size = 0;
    t_spareGone = true;
}
} // namespace

SR_WideMaskLine::SR_WideMaskLine(int count, int y0)
    : y(y0)
    , m_count(std::max(count, 0))
    , m_capacity(std::max<std::size_t>(2 * std::size_t(m_count) * 256, 1))
    , m_counters(ZeroCounters(m_capacity))
    , m_steppedPixels(new int[std::size_t(m_count) + 4])
    , m_state(new State[2 * std::size_t(m_count) + 4]())
    , m_heights(new std::int8_t[(2 * std::size_t(m_count) + 3) * 16]())
    , m_steps(new Noted[2 * std::size_t(m_count) + 3]())
    , m_heights2(new std::int8_t[2 * std::size_t(m_count) * 16]())
    , m_steps2(new Noted[2 * std::size_t(m_count)]())
    , m_stepped(new std::uint16_t[2 * std::size_t(m_count)]())
{
    place(0);
}

[[gnu::always_inline]] inline void SR_WideMaskLine::place(int origin)
{
    // An origin off the line keeps the row from 0.
    const std::size_t shift = std::size_t(m_count - (unsigned(origin) < unsigned(m_count) ? origin : 0));
    m_shift = int(shift);
    m_stateAt = m_state.get() + shift;
    m_heightsAt = m_heights.get() + shift * 16;
    m_stepsAt = m_steps.get() + shift;
}

SR_WideMaskLine::~SR_WideMaskLine()
{
    if (t_spareGone)
        return;
    ClearCounted();
    if (t_spare.size < m_capacity) {
        std::free(t_spare.block);
        t_spare.size = m_capacity;
        t_spare.block = m_counters.release();
    }
}

std::int8_t* SR_WideMaskLine::ZeroCounters(std::size_t& n)
{
    if (!t_spareGone && t_spare.block && t_spare.size >= n) {
        n = t_spare.size;
        t_spare.size = 0;
        return std::exchange(t_spare.block, nullptr);
    }
    auto* p = static_cast<std::int8_t*>(std::calloc(n, 1));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void SR_WideMaskLine::Count(int x)
{
    std::int8_t* counters = Counters(x);
    auto count = [&](const Noted& noted, const std::int8_t* heights) {
        for (unsigned c = noted.columns; c; c &= c - 1) {
            const int column = __builtin_ctz(c);
            StepColumn(counters + column * 16, heights[column], noted.up);
        }
        m_stepped[at(x)] |= noted.columns;
    };
    count(m_stepsAt[x], m_heightsAt + std::size_t(x) * 16);
    if (m_stateAt[x] == eNoted2)
        count(m_steps2[at(x)], m_heights2.get() + at(x) * 16);
    m_stateAt[x] = eCounted;
    m_counted = true;
}

namespace {
// Sample row r of column c of word k (rows 2k, 2k + 1) where heights[c] > r.
void edgeBits(const std::int8_t* heights, std::uint32_t* bits)
{
#if defined(__SSE2__)
    // Sample row r of column c is stepped when heights[c] > r: one compare
    // per row, the row number counted up in every lane.
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(heights));
    const __m128i one = _mm_set1_epi8(1);
    __m128i row = _mm_setzero_si128();
    for (int k = 0; k < 8; ++k) {
        const std::uint32_t low = std::uint32_t(_mm_movemask_epi8(_mm_cmpgt_epi8(h, row)));
        row = _mm_add_epi8(row, one);
        const std::uint32_t high = std::uint32_t(_mm_movemask_epi8(_mm_cmpgt_epi8(h, row)));
        row = _mm_add_epi8(row, one);
        bits[k] = low | high << 16;
    }
#else
    for (int k = 0; k < 8; ++k) {
        bits[k] = 0;
        for (int c = 0; c < 16; ++c)
            bits[k] |= (heights[c] > 2 * k ? 1u << c : 0u) | (heights[c] > 2 * k + 1 ? 1u << (c + 16) : 0u);
    }
#endif
}

// The edge's words onto m as its state has them: over an empty mask they
// are its words (up) or none, over a full one all (up) or their
// complement; a partial mask's words are set or cleared. Whether every
// sample is then set.
[[gnu::always_inline]] inline bool edgeOnto(const std::uint32_t* bits, bool up, SR_SamplingMask& m)
{
    std::uint32_t all = 0xffffffffu;
    if (m.IsPartial()) {
        if (up)
            for (int k = 0; k < 8; ++k)
                all &= m.rows[k] |= bits[k];
        else
            for (int k = 0; k < 8; ++k)
                all &= m.rows[k] &= ~bits[k];
    } else if (m.IsEmpty() == up) {
        for (int k = 0; k < 8; ++k) {
            const std::uint32_t w = up ? bits[k] : ~bits[k];
            m.rows[k] = w;
            all &= w;
        }
    } else {
        // Cleared over empty, set over full: the edge changes nothing.
        all = m.IsFull() ? 0xffffffffu : 0u;
        std::fill(std::begin(m.rows), std::end(m.rows), all);
    }
    m.state = SR_SamplingMask::ePartial;
    return all == 0xffffffffu;
}

// Words a and b of two edges' steps, each kept to its columns, into rows.
// Two steps of one sign leave their sign wherever either stepped; of
// opposite signs they cancel where both did.
inline void mergeTwoEdges(const std::uint32_t* a, std::uint16_t columnsA, bool upA, const std::uint32_t* b,
                          std::uint16_t columnsB, bool upB, std::uint32_t* rows)
{
    const std::uint32_t inA = columnsA | std::uint32_t(columnsA) << 16;
    const std::uint32_t inB = columnsB | std::uint32_t(columnsB) << 16;
    if (upA == upB) {
        if (upA)
            for (int k = 0; k < 8; ++k)
                rows[k] |= (a[k] & inA) | (b[k] & inB);
        else
            for (int k = 0; k < 8; ++k)
                rows[k] &= ~((a[k] & inA) | (b[k] & inB));
        return;
    }
    for (int k = 0; k < 8; ++k) {
        const std::uint32_t ak = a[k] & inA, bk = b[k] & inB;
        const std::uint32_t set = upA ? ak & ~bk : bk & ~ak;
        const std::uint32_t clear = upA ? bk & ~ak : ak & ~bk;
        rows[k] = (rows[k] | set) & ~clear;
    }
}

#if defined(SR_WIDE_ONE_EDGE)
// Rows 2k and 2k + 1, for word k in one compare; and those rows from the
// top: h <= r where 16 - h > 15 - r, so a down edge's kept samples come from
// one compare each, without flipping the words.
struct RowPairs
{
    alignas(32) std::int8_t rows[8][32];
    alignas(32) std::int8_t fromTop[8][32];
    constexpr RowPairs()
        : rows()
        , fromTop()
    {
        for (int k = 0; k < 8; ++k)
            for (int i = 0; i < 32; ++i) {
                rows[k][i] = std::int8_t(2 * k + i / 16);
                fromTop[k][i] = std::int8_t(15 - rows[k][i]);
            }
    }
};
constexpr RowPairs kRowPairs;

// Words 2j and 2j + 1 of the compares of a over the rows of t.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline std::uint64_t pairWords(__m256i a,
                                                                                      const std::int8_t (*t)[32], int j)
{
    const auto* rows = reinterpret_cast<const __m256i*>(t);
    const auto low = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpgt_epi8(a, rows[2 * j])));
    const auto high = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpgt_epi8(a, rows[2 * j + 1])));
    return std::uint64_t(low) | std::uint64_t(high) << 32;
}

// edgeOnto with the words made as they are stored, each by one compare, so
// that none is read back; two words at a time, as the mask holds them.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline bool oneEdgeOntoWide(const std::int8_t* heights, bool up,
                                                                                   SR_SamplingMask& m)
{
    const __m256i h = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(heights)));
    // The compares read the rows from memory: held in registers, a loop
    // that inlines this loads all sixteen on every call and again after
    // every call it makes.
    const RowPairs* pairs = &kRowPairs;
    asm("" : "+r"(pairs));
    const auto load = [&](int j) {
        std::uint64_t w;
        std::memcpy(&w, m.rows + 2 * j, sizeof w);
        return w;
    };
    const auto store = [&](int j, std::uint64_t w) { std::memcpy(m.rows + 2 * j, &w, sizeof w); };
    std::uint64_t all = ~std::uint64_t(0);
    if (m.IsPartial()) {
        if (up) {
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) {
                const std::uint64_t w = load(j) | pairWords(h, pairs->rows, j);
                store(j, w);
                all &= w;
            }
        } else {
            const __m256i kept = _mm256_sub_epi8(_mm256_set1_epi8(16), h);
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) {
                const std::uint64_t w = load(j) & pairWords(kept, pairs->fromTop, j);
                store(j, w);
                all &= w;
            }
        }
    } else if (m.IsEmpty() == up) {
        const std::uint64_t flip = up ? 0u : ~std::uint64_t(0);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const std::uint64_t w = pairWords(h, pairs->rows, j) ^ flip;
            store(j, w);
            all &= w;
        }
    } else {
        const std::uint32_t fill = m.IsFull() ? 0xffffffffu : 0u;
        std::fill(std::begin(m.rows), std::end(m.rows), fill);
        all = fill ? all : 0;
    }
    m.state = SR_SamplingMask::ePartial;
    return all == ~std::uint64_t(0);
}

// The words of a pixel stepped by two edges, a and b, each over its
// columns, onto m as its state has them (CombineTwoEdges over m expanded),
// two words at a time, so that whether every sample is then set is told
// from the words as they are stored. A sample an up edge stepped and no
// down edge did is set; one a down edge stepped and no up edge did is
// cleared; the others keep what they had.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline bool
twoEdgesOntoWide(const std::int8_t* heightsA, std::uint16_t columnsA, bool upA, const std::int8_t* heightsB,
                 std::uint16_t columnsB, bool upB, SR_SamplingMask& m)
{
    const __m256i ha = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(heightsA)));
    const __m256i hb = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(heightsB)));
    // A word pair's columns, as the up or down steps they are.
    const std::uint64_t inA = std::uint64_t(columnsA) * 0x0001000100010001u;
    const std::uint64_t inB = std::uint64_t(columnsB) * 0x0001000100010001u;
    const std::uint64_t upInA = upA ? inA : 0, downInA = inA ^ upInA;
    const std::uint64_t upInB = upB ? inB : 0, downInB = inB ^ upInB;
    const bool partial = m.IsPartial();
    const std::uint64_t fill = m.IsFull() ? ~std::uint64_t(0) : 0;
    std::uint64_t all = ~std::uint64_t(0);
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        const std::uint64_t a = pairWords(ha, kRowPairs.rows, j), b = pairWords(hb, kRowPairs.rows, j);
        const std::uint64_t up = (a & upInA) | (b & upInB), down = (a & downInA) | (b & downInB);
        std::uint64_t w = fill;
        if (partial)
            std::memcpy(&w, m.rows + 2 * j, sizeof w);
        w = (w & ~(down & ~up)) | (up & ~down);
        std::memcpy(m.rows + 2 * j, &w, sizeof w);
        all &= w;
    }
    m.state = SR_SamplingMask::ePartial;
    return all == ~std::uint64_t(0);
}

__attribute__((target("avx2"))) bool combineOneEdgeOntoWide(const std::int8_t* heights, bool up, SR_SamplingMask& m)
{
    return oneEdgeOntoWide(heights, up, m);
}

__attribute__((target("avx2"))) void combineTwoEdgesWide(const std::int8_t* heightsA, std::uint16_t columnsA, bool upA,
                                                         const std::int8_t* heightsB, std::uint16_t columnsB, bool upB,
                                                         std::uint32_t* rows)
{
    const __m256i ha = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(heightsA)));
    const __m256i hb = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(heightsB)));
    const auto* pairs = reinterpret_cast<const __m256i*>(kRowPairs.rows);
    std::uint32_t a[8], b[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        a[k] = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpgt_epi8(ha, pairs[k])));
        b[k] = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpgt_epi8(hb, pairs[k])));
    }
    mergeTwoEdges(a, columnsA, upA, b, columnsB, upB, rows);
}

const bool g_wideOneEdge = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif
} // namespace

bool SR_WideMaskLine::CombineOneEdge(const std::int8_t* heights, bool up, SR_SamplingMask& m, bool plain)
{
#if defined(SR_WIDE_ONE_EDGE)
    if (g_wideOneEdge && !plain)
        return combineOneEdgeOntoWide(heights, up, m);
#else
    (void)plain;
#endif
    std::uint32_t bits[8];
    edgeBits(heights, bits);
    return edgeOnto(bits, up, m);
}

// The mask of stepped pixel x in line, or none when x is hidden; a pixel
// of one of line's runs leaves it, full.
template <bool kHidden>
[[gnu::always_inline]] inline SR_SamplingMask* SR_WideMaskLine::steppedMask(SR_MaskLine& line, bool keepsRuns,
                                                                            const std::uint64_t* hidden, int x)
{
    if (kHidden && (hidden[std::size_t(x) >> 6] >> (x & 63) & 1u))
        return nullptr;
    SR_SamplingMask& m = line[x];
    if (m.IsEmpty() && keepsRuns && line.TakeFromRun(x))
        m.SetFull();
    return &m;
}

void SR_WideMaskLine::CombineInto(SR_MaskLine& line, const std::uint64_t* hidden, bool plain) const
{
#if defined(SR_WIDE_ONE_EDGE)
    if (g_wideOneEdge && !plain) {
        const bool runs = line.KeepsRuns();
        if (hidden)
            runs ? combineIntoWide<true, true, false>(line, hidden) : combineIntoWide<true, false, false>(line, hidden);
        else
            runs ? combineIntoWide<false, true, false>(line, nullptr)
                 : combineIntoWide<false, false, false>(line, nullptr);
        return;
    }
#endif
    (void)plain;
    combineIntoPlain(line, hidden);
}

void SR_WideMaskLine::CombineInto(SR_MaskLine& line) const
{
#if defined(SR_WIDE_ONE_EDGE)
    if (g_wideOneEdge) {
        line.KeepsRuns() ? combineIntoWide<false, true, false>(line, nullptr)
                         : combineIntoWide<false, false, false>(line, nullptr);
        return;
    }
#endif
    combineIntoPlain(line, nullptr);
}

void SR_WideMaskLine::CombineIntoAndClear(SR_MaskLine& line, const std::uint64_t* hidden)
{
#if defined(SR_WIDE_ONE_EDGE)
    // Counted pixels hold counters to clear too: those rows go the long way.
    if (g_wideOneEdge && !m_counted) {
        if (!hidden) {
            CombineIntoAndClear(line);
            return;
        }
        line.KeepsRuns() ? combineIntoWide<true, true, true>(line, hidden)
                         : combineIntoWide<true, false, true>(line, hidden);
        m_steppedCount = 0;
        return;
    }
#endif
    CombineInto(line, hidden);
    ClearCounted();
}

void SR_WideMaskLine::CombineIntoAndClear(SR_MaskLine& line)
{
#if defined(SR_WIDE_ONE_EDGE)
    if (g_wideOneEdge && !m_counted) {
        line.KeepsRuns() ? combineIntoWide<false, true, true>(line, nullptr)
                         : combineIntoWide<false, false, true>(line, nullptr);
        m_steppedCount = 0;
        return;
    }
#endif
    CombineInto(line);
    ClearCounted();
}

void SR_WideMaskLine::combineIntoPlain(SR_MaskLine& line, const std::uint64_t* hidden) const
{
    // Read once: the stores into the masks could change a flag's byte.
    const bool keepsRuns = line.KeepsRuns();
    for (int k = 0; k < m_steppedCount; ++k) {
        const int x = m_steppedPixels[k];
        SR_SamplingMask* const m =
            hidden ? steppedMask<true>(line, keepsRuns, hidden, x) : steppedMask<false>(line, keepsRuns, hidden, x);
        if (m && Combine(x, *m))
            m->SetFull();
    }
}

#if defined(SR_WIDE_ONE_EDGE)
template <bool kHidden, bool kRuns, bool kClear>
__attribute__((target("avx2"))) void SR_WideMaskLine::combineIntoWide(SR_MaskLine& line,
                                                                       const std::uint64_t* hidden) const
{
    const int* const stepped = m_steppedPixels.get();
    // From pixel 0, read once: the stores into the masks could change the
    // shift.
    State* const states = m_stateAt;
    const std::int8_t* const heights = m_heightsAt;
    const Noted* const steps = m_stepsAt;
    for (int k = 0, n = m_steppedCount; k < n; ++k) {
        const int x = stepped[k];
        const State state = states[x];
        if constexpr (kClear)
            states[x] = eUntouched;
        SR_SamplingMask* const m = steppedMask<kHidden>(line, kRuns, hidden, x);
        if (!m)
            continue;
        // Told by the combining: reading the words back at once would wait
        // for their stores. Nearly every stepped pixel has one edge: the
        // hint lays that path straight.
        if (__builtin_expect(state == eNoted, 1) ? oneEdgeOntoWide(heights + std::size_t(x) * 16, steps[x].up, *m)
                                                 : combineWide(x, state, *m))
            m->SetFull();
    }
}

__attribute__((target("avx2"))) bool SR_WideMaskLine::combineWide(int x, State state, SR_SamplingMask& m) const
{
    if (state != eNoted2)
        return Combine(x, m);
    const Noted a = m_stepsAt[x], b = m_steps2[at(x)];
    return twoEdgesOntoWide(m_heightsAt + std::size_t(x) * 16, a.columns, a.up, m_heights2.get() + at(x) * 16,
                            b.columns, b.up, m);
}
#endif

void SR_WideMaskLine::CombineTwoEdges(const std::int8_t* heightsA, std::uint16_t columnsA, bool upA,
                                      const std::int8_t* heightsB, std::uint16_t columnsB, bool upB,
                                      std::uint32_t* rows)
{
#if defined(SR_WIDE_ONE_EDGE)
    if (g_wideOneEdge) {
        combineTwoEdgesWide(heightsA, columnsA, upA, heightsB, columnsB, upB, rows);
        return;
    }
#endif
    std::uint32_t a[8], b[8];
    edgeBits(heightsA, a);
    edgeBits(heightsB, b);
    mergeTwoEdges(a, columnsA, upA, b, columnsB, upB, rows);
}

void SR_WideMaskLine::Reset(int y0, int origin)
{
    // Most rows' pixels were cleared as they were combined.
    if (m_steppedCount != 0)
        ClearCounted();
    place(origin);
    m_lowest = SR_MaskLine::kNoLowest;
    m_highest = SR_MaskLine::kNoHighest;
    y = y0;
}

void SR_WideMaskLine::ClearCounted()
{
    // Only the counted columns of stepped pixels hold anything but zeros;
    // most rows count none, and only their states go back.
    State* const states = m_stateAt;
    if (!m_counted) {
        for (int k = 0; k < m_steppedCount; ++k)
            states[m_steppedPixels[k]] = eUntouched;
        m_steppedCount = 0;
        return;
    }
    m_counted = false;
    for (int k = 0; k < m_steppedCount; ++k) {
        const int x = m_steppedPixels[k];
        const State state = states[x];
        states[x] = eUntouched;
        if (state != eCounted)
            continue;
        unsigned columns = m_stepped[at(x)];
        std::int8_t* counters = m_counters.get() + at(x) * 256;
        if (columns == 0xffffu) {
            std::memset(counters, 0, 256);
        } else {
            for (; columns; columns &= columns - 1)
                std::memset(counters + 16 * __builtin_ctz(columns), 0, 16);
        }
        m_stepped[at(x)] = 0;
    }
    m_steppedCount = 0;
}
