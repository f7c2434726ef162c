#pragma once

// Coverage of one pixel on a 16 x 16 grid of sub-pixel samples, one canvas
// row of such masks (SR_MaskLine), and one row of signed sub-pixel counters
// for partial edges (SR_WideMaskLine, SR_WideSamplingMask per pixel).
//
// A partial mask keeps its 16 sample rows two to a word: word k holds row 2k
// in bits 0-15 and row 2k + 1 in bits 16-31; bit c of a row is sample column
// c from the pixel's left edge, and row 0 is the lowest sixteenth of the
// pixel. Full and empty masks do not look at their words. A partial mask
// with all or none of its bits set is not rewritten by every operation.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct SR_Thinning;

struct SR_SamplingMask
{
    enum State : std::int32_t { eFull = 0, eEmpty = 1, ePartial = 2 };

    // The words first: copies of a mask then store them where its row
    // operations load them.
    std::uint32_t rows[8] = {};
    std::int32_t state = eEmpty;

    // Selects sample columns 0 .. c - 1 of both rows of a word.
    struct LastColumnMask
    {
        static const std::uint32_t mask[17];
    };

    static SR_SamplingMask Full()
    {
        SR_SamplingMask m;
        m.state = eFull;
        return m;
    }
    static SR_SamplingMask Empty() { return SR_SamplingMask(); }

    bool IsFull() const { return state == eFull; }
    bool IsEmpty() const { return state == eEmpty; }
    bool IsPartial() const { return state == ePartial; }
    void SetFull() { state = eFull; }
    void SetEmpty() { state = eEmpty; }
    // Partial with every bit set, or with none.
    bool AllBitsSet() const;
    bool NoBitsSet() const;
    // Set bits among the 256; meaningful for partial masks.
    int Area() const;
    // Coverage in 0-1: 1 full, 0 empty, Area() / 256 partial.
    float Coverage() const;
    // Coverage() with the area by __builtin_popcountll: only for callers
    // built for a processor with a bit-count instruction.
    float CountedCoverage() const;

    // Full to all ones, empty to all zeros; both become partial.
    void Expand();
    void Union(const SR_SamplingMask& o);
    void Difference(const SR_SamplingMask& o);
    void Intersection(const SR_SamplingMask& o);
    // Full and empty swap; partial bits are complemented.
    void Invert();
    // Sample columns first .. 15 of every row added, or removed.
    void AddColumnsFrom(int first);
    void RemoveColumnsFrom(int first);

    // Screen-door thinning to about the fraction a (0 < a < 1) of the
    // samples; successive calls take the next pattern order of thinning.
    void SetTransparancy(float a, SR_Thinning& thinning);
    static int ThinningLevel(float a) { return std::clamp(int(double(a) * 256.0), 0, 256); }

    // 257 levels of 16 row patterns, and 256 orders of the pattern rows.
    static const std::uint16_t kLevels[257][16];
    static const std::uint8_t kOrders[256][16];
};

// The screen-door patterns of one render: the order the next thinning
// takes, and the words of each order at one level, made as they are first
// asked for. Each sampling holds its own, so that every row's patterns
// depend on the row alone, whatever was drawn before it, and renders on
// other threads share nothing.
struct SR_Thinning
{
    std::uint8_t order = 0;
    // The level whose words are made, and how many of its orders are.
    int level = -1;
    int count = 0;
    bool made[256] = {};
    std::uint32_t words[256][8] = {};
    // The samples each made order's words keep.
    std::uint16_t area[256] = {};
    // Every order of level at is made.
    bool AllMade(int at) const { return at == level && count == 256; }
    // The order before a row's first thinning: each row starts where its
    // own number puts it, whatever rows were shaded before it or beside it,
    // so that rows shaded apart (bands on other threads) give what rows
    // shaded in turn give.
    static std::uint8_t RowOrder(int y) { return std::uint8_t(unsigned(y) * 97u); }

    // The words the next thinning to a keeps (SetTransparancy takes them
    // and ANDs the mask with them), and the words of the next thinning at a
    // level.
    const std::uint32_t* Next(float a) { return NextAt(SR_SamplingMask::ThinningLevel(a)); }
    const std::uint32_t* NextAt(int at)
    {
        ++order;
        if (at == level && made[order])
            return words[order];
        return Make(at);
    }
    // The words of the current order at a level, made now if they are not;
    // another level's are forgotten.
    const std::uint32_t* Make(int at);

    // NextAt(level) over a run of pixels, the order kept in a register and
    // stored back when the run ends.
    class Thinner
    {
    public:
        Thinner(SR_Thinning& thinning, int level)
            : m_thinning(thinning)
            , m_level(level)
            , m_order(thinning.order)
            , m_words(level == thinning.level ? thinning.words : nullptr)
            , m_allMade(thinning.AllMade(level))
        {}
        Thinner(const Thinner&) = delete;
        Thinner& operator=(const Thinner&) = delete;
        ~Thinner() { m_thinning.order = m_order; }
        const std::uint32_t* Next()
        {
            ++m_order;
            // Once every order of the level is made, the words are all
            // there to take.
            if (m_allMade)
                return m_thinning.words[m_order];
            if (m_words && m_thinning.made[m_order])
                return m_words[m_order];
            m_thinning.order = m_order;
            const std::uint32_t* keep = m_thinning.Make(m_level);
            m_words = m_thinning.words;
            return keep;
        }
        // Every order of the level is made: a loop may step the order
        // itself (in a register: stores through a byte would alias it) and
        // take the made words and areas.
        bool AllMade() const { return m_allMade; }
        std::uint8_t Order() const { return m_order; }
        void SetOrder(std::uint8_t order) { m_order = order; }
        // The samples the words Next gave last keep, of 256.
        int Area() const { return m_thinning.area[m_order]; }

    private:
        SR_Thinning& m_thinning;
        int m_level;
        std::uint8_t m_order;
        const std::uint32_t (*m_words)[8];
        bool m_allMade;
    };
};

// The small operations, inline: the scan loops call them per pixel.
inline bool SR_SamplingMask::AllBitsSet() const
{
#if defined(__SSE2__)
    const __m128i all = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 4)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_set1_epi8(-1))) == 0xffff;
#else
    std::uint32_t all = 0xffffffffu;
    for (std::uint32_t w : rows)
        all &= w;
    return all == 0xffffffffu;
#endif
}

inline bool SR_SamplingMask::NoBitsSet() const
{
#if defined(__SSE2__)
    const __m128i any = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 4)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xffff;
#else
    std::uint32_t any = 0;
    for (std::uint32_t w : rows)
        any |= w;
    return any == 0;
#endif
}

inline int SR_SamplingMask::Area() const
{
    // Bits counted in parallel: pairs, nibbles, bytes, then the bytes summed.
#if defined(__SSE2__)
    const __m128i m1 = _mm_set1_epi8(0x55), m2 = _mm_set1_epi8(0x33), m4 = _mm_set1_epi8(0x0f);
    auto bytes = [&](__m128i v) {
        v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi64(v, 1), m1));
        v = _mm_add_epi8(_mm_and_si128(v, m2), _mm_and_si128(_mm_srli_epi64(v, 2), m2));
        return _mm_and_si128(_mm_add_epi8(v, _mm_srli_epi64(v, 4)), m4);
    };
    const __m128i sum = _mm_add_epi8(bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows))),
                                     bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 4))));
    const __m128i total = _mm_sad_epu8(sum, _mm_setzero_si128());
    return _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(total, total));
#else
    int n = 0;
    for (int k = 0; k < 8; k += 2) {
        std::uint64_t v = std::uint64_t(rows[k]) | (std::uint64_t(rows[k + 1]) << 32);
        v = v - ((v >> 1) & 0x5555555555555555ull);
        v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
        v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0full;
        n += int((v * 0x0101010101010101ull) >> 56);
    }
    return n;
#endif
}

inline float SR_SamplingMask::Coverage() const
{
    if (state == eFull)
        return 1.0f;
    if (state == eEmpty)
        return 0.0f;
    return float(Area()) * 0.00390625f;
}

inline float SR_SamplingMask::CountedCoverage() const
{
    if (state == eFull)
        return 1.0f;
    if (state == eEmpty)
        return 0.0f;
    std::uint64_t w[4];
    std::memcpy(w, rows, sizeof w);
    const int area = __builtin_popcountll(w[0]) + __builtin_popcountll(w[1]) + __builtin_popcountll(w[2])
                     + __builtin_popcountll(w[3]);
    return float(area) * 0.00390625f;
}

inline void SR_SamplingMask::Expand()
{
    if (state == eFull)
        std::fill(std::begin(rows), std::end(rows), 0xffffffffu);
    else if (state == eEmpty)
        std::fill(std::begin(rows), std::end(rows), 0u);
    state = ePartial;
}

inline void SR_SamplingMask::Union(const SR_SamplingMask& o)
{
    if (state == eFull || o.state == eEmpty)
        return;
    if (state == eEmpty) {
        *this = o;
        return;
    }
    if (o.state == eFull) {
        state = eFull;
        return;
    }
    for (int k = 0; k < 8; ++k)
        rows[k] |= o.rows[k];
}

inline void SR_SamplingMask::Difference(const SR_SamplingMask& o)
{
    if (state == eEmpty || o.state == eEmpty)
        return;
    if (o.state == eFull) {
        state = eEmpty;
        return;
    }
    if (state == eFull)
        Expand();
    for (int k = 0; k < 8; ++k)
        rows[k] &= ~o.rows[k];
}

inline void SR_SamplingMask::Intersection(const SR_SamplingMask& o)
{
    if (o.state == eFull)
        return;
    if (o.state == eEmpty) {
        state = eEmpty;
        return;
    }
    if (state == eFull) {
        *this = o;
        return;
    }
    if (state == eEmpty)
        return;
    for (int k = 0; k < 8; ++k)
        rows[k] &= o.rows[k];
}

inline void SR_SamplingMask::AddColumnsFrom(int first)
{
    if (first >= 16 || state == eFull)
        return;
    if (first <= 0) {
        state = eFull;
        return;
    }
    const std::uint32_t bits = ~LastColumnMask::mask[first];
    // An empty mask takes the columns alone, without reading its words.
    if (state == eEmpty) {
        std::fill(std::begin(rows), std::end(rows), bits);
        state = ePartial;
        return;
    }
    for (std::uint32_t& w : rows)
        w |= bits;
}

inline void SR_SamplingMask::RemoveColumnsFrom(int first)
{
    if (first >= 16 || state == eEmpty)
        return;
    if (first <= 0) {
        state = eEmpty;
        return;
    }
    if (state == eFull)
        Expand();
    const std::uint32_t bits = LastColumnMask::mask[first];
    for (std::uint32_t& w : rows)
        w &= bits;
}

class SR_MaskLine
{
public:
    static constexpr std::int32_t kNoLowest = 2147483647;
    static constexpr std::int32_t kNoHighest = -2147483647;

    SR_MaskLine(int count, int y);
    SR_MaskLine(const SR_MaskLine&) = delete;
    SR_MaskLine& operator=(const SR_MaskLine&) = delete;
    ~SR_MaskLine() = default;

    // Empties the touched masks and range, then describes row y, whose
    // pixels from origin on are used (see m_base).
    void Reset(int y, int origin = 0);
    // Every touched mask was emptied by its user: the touched range is
    // forgotten, and the next reset has nothing to clear.
    void Emptied()
    {
        m_lowest = kNoLowest;
        m_highest = kNoHighest;
    }
    void Touch(int first, int last)
    {
        m_lowest = std::min(m_lowest, first);
        m_highest = std::max(m_highest, last);
    }
    // Union of other over other's touched range.
    void Add(const SR_MaskLine& other);
    // Touched masks become empty when their coverage is below t, else full.
    void Threshold(float t);
    // Scans the touched masks: partial ones without a bit become empty.
    // True when any touched mask is not empty.
    bool CleanEmpty();

    bool HasTouched() const { return m_lowest <= m_highest; }

    // Pixels a shape covers whole, kept as runs rather than as full masks
    // while runs are kept: their masks stay empty. A pixel partial edges give
    // a mask of its own (then the mask is the pixel's coverage) leaves its
    // run, so that the users of a run need not look for such masks in it.
    // Runs ascend and lie apart; a reset forgets them. Only a user that reads
    // the runs turns them on, and turns them off when done.
    struct Run
    {
        int first;
        int last;
    };
    void KeepRuns(bool on)
    {
        m_keepRuns = on;
        m_runCount = 0;
    }
    bool KeepsRuns() const { return m_keepRuns; }
    // A run of no pixel (a top-line pair of two pixels has none between
    // its ends) is not kept: the runs stay within a line of alternate
    // pixels, as their store holds.
    void AddRun(int first, int last)
    {
        if (first <= last)
            m_runs[std::size_t(m_runCount++)] = Run{first, last};
    }
    std::span<const Run> Runs() const { return {m_runs.get(), std::size_t(m_runCount)}; }
    bool InRun(int x) const
    {
        const Run* begin = m_runs.get();
        const Run* r = std::upper_bound(begin, begin + m_runCount, x, [](int v, const Run& run) { return v < run.first; });
        return r != begin && x <= r[-1].last;
    }
    // Pixel x leaves the run that holds it, which splits round it; false
    // when no run holds it.
    bool TakeFromRun(int x)
    {
        // A row has few runs: they are looked at in turn.
        for (int k = 0; k < m_runCount; ++k) {
            const Run& run = m_runs[std::size_t(k)];
            if (x < run.first)
                return false;
            if (x <= run.last) {
                splitRun(k, x);
                return true;
            }
        }
        return false;
    }

    // Pixels partial segments pass by without a sample are made masks
    // without samples wherever they are shaded, even where that adds
    // nothing (for tests, which compare the two).
    void ShadePassedPixels(bool on) { m_shadePassed = on; }
    bool ShadesPassedPixels() const { return m_shadePassed; }
    // The pixels first .. last that partial segments passed by, where
    // coverage left those without a sample empty rather than made them
    // masks without samples: there an empty mask outside the runs, of a
    // pixel not hidden, is such a pixel. A reset forgets them.
    void LeavePassed(int first, int last)
    {
        m_passedFirst = first;
        m_passedLast = last;
    }
    int passedFirst() const { return m_passedFirst; }
    int passedLast() const { return m_passedLast; }

    int y = 0;
    int count() const { return m_count; }
    int lowest() const { return m_lowest; }
    int highest() const { return m_highest; }
    SR_SamplingMask& operator[](int x) { return m_base[x]; }
    const SR_SamplingMask& operator[](int x) const { return m_base[x]; }

private:
    // Run k without its pixel x.
    void splitRun(int k, int x);

    int m_count;
    // Twice the line: pixel x of a row from origin o is kept at m_count - o
    // + x, so that the rows of small shapes anywhere on the canvas all use
    // the masks from m_count on, which stay in the cache. Every pixel's mask
    // lies within the block whatever the origin, and the base is a pointer
    // into it, so its users may index it by pixel.
    std::unique_ptr<SR_SamplingMask[]> m_masks;
    SR_SamplingMask* m_base;
    int m_lowest = kNoLowest;
    int m_highest = kNoHighest;
    // Runs are at least a pixel long and a pixel apart.
    std::unique_ptr<Run[]> m_runs;
    int m_runCount = 0;
    bool m_keepRuns = false;
    bool m_shadePassed = false;
    int m_passedFirst = 0;
    int m_passedLast = -1;
};

inline void SR_MaskLine::splitRun(int k, int x)
{
    Run* const end = m_runs.get() + m_runCount;
    Run* const r = m_runs.get() + k;
    if (r->first == r->last) {
        std::copy(r + 1, end, r);
        --m_runCount;
    } else if (x == r->first) {
        ++r->first;
    } else if (x == r->last) {
        --r->last;
    } else {
        // Split runs still lie a pixel apart: there are never more than a
        // line of alternate pixels holds.
        std::copy_backward(r + 1, end, end + 1);
        r[1] = Run{x + 1, r->last};
        r->last = x - 1;
        ++m_runCount;
    }
}

// The 256 counters of one pixel, column-major: column c, row r at c x 16 + r.
struct SR_WideSamplingMask
{
    const std::int8_t* counters;
    // Positive counters set their sample in m, negative ones clear it; m is
    // partial afterwards.
    void CombineWithMask(SR_SamplingMask& m) const;
};

class SR_WideMaskLine
{
public:
    SR_WideMaskLine(int count, int y);
    SR_WideMaskLine(const SR_WideMaskLine&) = delete;
    SR_WideMaskLine& operator=(const SR_WideMaskLine&) = delete;
    // Hands the counters, cleared, to the next line made on this thread.
    ~SR_WideMaskLine();

    // Origin is the first pixel the row can step: the line keeps its
    // pixels from there (see place).
    void Reset(int y, int origin = 0);
    void Touch(int first, int last)
    {
        m_lowest = std::min(m_lowest, first);
        m_highest = std::max(m_highest, last);
    }
    // Counters of sample rows 0 .. n - 1 of absolute sample column column
    // moved by one up or down; they saturate rather than wrap.
    void Step(int column, int n, bool up);
    // Steps of one edge through pixel x: column c (bit c of columns) moves
    // its rows 0 .. heights[c] - 1 (heights 0 to 16), all up or all down.
    // The first two edges through a pixel are only noted; their counters are
    // written when a third one steps the pixel, so that a pixel crossed by
    // one or two edges never touches them.
    void StepPixel(int x, const std::int8_t* heights, std::uint16_t columns, bool up);
    // Where pixels first .. first + 3 are all untouched (those past the line
    // count as untouched), their heights, to be written in place of
    // StepPixel's copy: 16 for every pixel stepped, zero outside its columns;
    // the others' are not kept. Otherwise none.
    std::int8_t* UntouchedHeights(int first)
    {
        // m_state runs 4 zeros past the line, m_heights 3 pixels.
        std::uint32_t states;
        std::memcpy(&states, m_stateAt + first, sizeof states);
        return states ? nullptr : m_heightsAt + std::size_t(first) * 16;
    }
    // Each of the four untouched pixels from first (those of
    // UntouchedHeights) whose 16 bits of columns (from bit 0 up) are not all
    // clear stepped as StepPixel would with the heights written in place,
    // without a branch on how many there are: a segment's one, two or three
    // pixels come in no order a branch could learn.
    [[gnu::always_inline]] void NoteFourInPlace(int first, std::uint64_t columns, bool up)
    {
        // Those left untouched are written untouched, past the line too
        // (the lists run four pixels past it). The lists are taken apart
        // from the line first, so that no store into one reloads another.
        int* const pixels = m_steppedPixels.get() + m_steppedCount;
        Noted* const steps = m_stepsAt + first;
        State* const states = m_stateAt + first;
#if defined(__SSE2__)
        // The four notes, states and list entries each in one store; the
        // stepped ones of the four are listed from a table of which they are.
        static_assert(sizeof(Noted) == 4 && offsetof(Noted, up) == 2, "a note is its columns, then up");
        const __m128i words = _mm_set_epi64x(0, std::int64_t(columns));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(steps), _mm_unpacklo_epi16(words, _mm_set1_epi16(up)));
        const __m128i unstepped = _mm_cmpeq_epi16(words, _mm_setzero_si128());
        const Listed& listed = kListed[unsigned(_mm_movemask_epi8(_mm_packs_epi16(unstepped, unstepped))) & 15u];
        std::memcpy(states, listed.states, sizeof listed.states);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(pixels),
            _mm_add_epi32(_mm_set1_epi32(first), _mm_load_si128(reinterpret_cast<const __m128i*>(listed.offsets))));
        m_steppedCount += listed.count;
#else
        int added = 0;
        auto list = [&](int k) {
            pixels[added] = first + k;
            added += std::uint16_t(columns >> (16 * k)) != 0;
        };
        list(0);
        list(1);
        list(2);
        list(3);
        m_steppedCount += added;
        for (int k = 0; k < 4; ++k) {
            const auto c = std::uint16_t(columns >> (16 * k));
            steps[k] = Noted{c, up};
            states[k] = c ? eNoted : eUntouched;
        }
#endif
    }
    static void StepColumn(std::int8_t* column, int n, bool up);
    // Sample row r of column c set (up) or cleared where heights[c] > r:
    // the words of a pixel stepped by one edge, onto a mask of any state,
    // which is partial afterwards (over an empty or a full mask the words are
    // written without reading any). Whether every sample is then set.
    // Plain takes the SSE2 (or plain) loop where the processor has AVX2
    // (for tests, which compare the two).
    static bool CombineOneEdge(const std::int8_t* heights, bool up, SR_SamplingMask& m, bool plain = false);
    // The words of a pixel stepped by two edges, a and b, each over its
    // columns only: what their counters would give, without them.
    static void CombineTwoEdges(const std::int8_t* heightsA, std::uint16_t columnsA, bool upA,
                                const std::int8_t* heightsB, std::uint16_t columnsB, bool upB, std::uint32_t* rows);
    // The signs of pixel x's counters into m (CombineWithMask); m is
    // partial afterwards. Whether its samples are then all set.
    bool Combine(int x, SR_SamplingMask& m) const;
    // Combine of every pixel stepped since the last reset into its mask in
    // line, which becomes full where every sample ends set, but for the
    // pixels whose bit in hidden is set (bit x & 63 of word x >> 6; none
    // without hidden words). A pixel of one of line's runs leaves the run,
    // and is full before its steps are combined. Plain combines pixel by
    // pixel through Combine, as a processor without AVX2 does (for tests,
    // which compare the two).
    void CombineInto(SR_MaskLine& line, const std::uint64_t* hidden, bool plain = false) const;
    // CombineInto where no pixel is hidden.
    void CombineInto(SR_MaskLine& line) const;
    // CombineInto, then the line as a reset leaves it but for its row and
    // origin: the states go back as the combining reads them, so that no
    // second pass walks the stepped pixels.
    void CombineIntoAndClear(SR_MaskLine& line, const std::uint64_t* hidden);
    void CombineIntoAndClear(SR_MaskLine& line);
    int y = 0;
    int count() const { return m_count; }
    int lowest() const { return m_lowest; }
    int highest() const { return m_highest; }
    // The pixels stepped since the last reset.
    std::span<const int> SteppedPixels() const { return {m_steppedPixels.get(), std::size_t(m_steppedCount)}; }
    // The counters of a pixel; those of a pixel stepped once through
    // StepPixel are still zero.
    SR_WideSamplingMask Pixel(int x) const { return SR_WideSamplingMask{m_counters.get() + at(x) * 256}; }
    // Whether any counter of the pixel was stepped since the last reset; the
    // others are all zero.
    bool Stepped(int x) const { return m_stateAt[x] != eUntouched; }
    std::int8_t Counter(int x, int column, int row) const
    {
        if (m_stateAt[x] == eCounted || m_stateAt[x] == eUntouched)
            return m_counters[at(x) * 256 + std::size_t(column) * 16 + std::size_t(row)];
        // Of the pixel's heights.
        auto noted = [&](const Noted& n, const std::int8_t* heights) {
            return (n.columns >> column & 1u) && row < heights[column] ? (n.up ? 1 : -1) : 0;
        };
        int v = noted(m_stepsAt[x], m_heightsAt + std::size_t(x) * 16);
        if (m_stateAt[x] == eNoted2)
            v += noted(m_steps2[at(x)], m_heights2.get() + at(x) * 16);
        return std::int8_t(v);
    }

private:
    enum State : std::uint8_t { eUntouched = 0, eNoted = 1, eCounted = 2, eNoted2 = 3 };
    // For each set of four pixels from a first left unstepped (bit k: pixel
    // k), the places of the others in order (the rest 0), how many there are
    // and the four states they leave (noted, or untouched where unstepped):
    // one line of the table for each.
    struct alignas(32) Listed
    {
        std::int32_t offsets[4];
        State states[4];
        std::uint8_t count;
    };
    static constexpr std::array<Listed, 16> kListed = [] {
        std::array<Listed, 16> table{};
        for (unsigned unstepped = 0; unstepped < 16; ++unstepped) {
            Listed& l = table[unstepped];
            for (unsigned k = 0; k < 4; ++k) {
                const bool stepped = !(unstepped >> k & 1u);
                l.states[k] = stepped ? eNoted : eUntouched;
                if (stepped)
                    l.offsets[l.count++] = std::int32_t(k);
            }
        }
        return table;
    }();
    struct Noted
    {
        std::uint16_t columns;
        bool up;
    };
    std::int8_t* Counters(int x) { return m_counters.get() + at(x) * 256; }
    template <bool kHidden>
    static SR_SamplingMask* steppedMask(SR_MaskLine& line, bool keepsRuns, const std::uint64_t* hidden, int x);
    // CombineInto pixel by pixel, out of line so that choosing a loop pays
    // for no registers.
    [[gnu::noinline]] void combineIntoPlain(SR_MaskLine& line, const std::uint64_t* hidden) const;
#if defined(__x86_64__) && defined(__GNUC__)
    // CombineInto with the one-edge combine in AVX2, inline; one loop for
    // lines that keep runs and one for those that keep none, so that
    // neither tests the flag per pixel. Clear puts each pixel's state back
    // as it is read; only for lines that counted no pixel.
    template <bool kHidden, bool kRuns, bool kClear>
    __attribute__((target("avx2"))) void combineIntoWide(SR_MaskLine& line, const std::uint64_t* hidden) const;
    // Combine of a pixel of two or more edges, of the state it had, the
    // words of two made as they are stored; out of the loop, whose
    // registers its pixels of one edge need.
    [[gnu::noinline]] __attribute__((target("avx2"))) bool combineWide(int x, State state,
                                                                       SR_SamplingMask& m) const;
#endif
    // The noted edges of pixel x written into its counters.
    void Count(int x);

    struct FreeCounters
    {
        void operator()(std::int8_t* p) const { std::free(p); }
    };
    // n zeroed counters, the thread's spare block where it is large
    // enough (n becomes its size).
    static std::int8_t* ZeroCounters(std::size_t& n);
    // The counted columns back to zero.
    void ClearCounted();

    // The per-pixel stores are twice the line: pixel x of a row from origin
    // o is kept at m_count - o + x, so that rows of small shapes anywhere on
    // the canvas all use those from m_count on, which stay in the cache, and
    // every pixel lies within them whatever the origin.
    void place(int origin);
    std::size_t at(int x) const { return std::size_t(x + m_shift); }

    int m_count;
    std::size_t m_capacity;
    // Zero but where stepped: most of a line's counters are never used.
    std::unique_ptr<std::int8_t[], FreeCounters> m_counters;
    // The pixel stepped for the first time since the last reset.
    void Stepping(int x)
    {
        m_steppedPixels[m_steppedCount++] = x;
    }

    // Per pixel: untouched, one or two edges noted, or counted; the noted
    // edges' column heights and columns; the columns counted since the last
    // reset.
    // The pixels stepped since the last reset, in the order they were.
    std::unique_ptr<int[]> m_steppedPixels;
    int m_steppedCount = 0;
    // Whether any pixel was counted since the last reset.
    bool m_counted = false;
    std::unique_ptr<State[]> m_state;
    std::unique_ptr<std::int8_t[]> m_heights;
    std::unique_ptr<Noted[]> m_steps;
    std::unique_ptr<std::int8_t[]> m_heights2;
    std::unique_ptr<Noted[]> m_steps2;
    std::unique_ptr<std::uint16_t[]> m_stepped;
    // The places of pixel 0, of the stores the drawing and combining use
    // most: shifted by hand in the others.
    int m_shift = 0;
    State* m_stateAt = nullptr;
    std::int8_t* m_heightsAt = nullptr;
    Noted* m_stepsAt = nullptr;
    int m_lowest = SR_MaskLine::kNoLowest;
    int m_highest = SR_MaskLine::kNoHighest;
};

// Steps of one sample column: rows 0 .. n - 1 by +1 (up) or -1.
struct SR_ColumnSteps
{
    std::int8_t up[17][16];
    std::int8_t down[17][16];
    constexpr SR_ColumnSteps()
        : up()
        , down()
    {
        for (int k = 0; k <= 16; ++k)
            for (int r = 0; r < k; ++r) {
                up[k][r] = 1;
                down[k][r] = -1;
            }
    }
};
inline constexpr SR_ColumnSteps kColumnSteps;

inline void SR_WideMaskLine::StepColumn(std::int8_t* c, int n, bool up)
{
#if defined(__SSE2__)
    // Rows 0 .. n - 1 of the column in one saturating add.
    n = std::clamp(n, 0, 16);
    const __m128i step =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(up ? kColumnSteps.up[n] : kColumnSteps.down[n]));
    __m128i* at = reinterpret_cast<__m128i*>(c);
    _mm_storeu_si128(at, _mm_adds_epi8(_mm_loadu_si128(at), step));
#else
    if (up) {
        for (int r = 0; r < n; ++r)
            if (c[r] < 127)
                ++c[r];
    } else {
        for (int r = 0; r < n; ++r)
            if (c[r] > -128)
                --c[r];
    }
#endif
}

inline void SR_WideMaskLine::Step(int column, int n, bool up)
{
    const int x = column >> 4;
    if (m_stateAt[x] == eNoted || m_stateAt[x] == eNoted2)
        Count(x);
    else if (m_stateAt[x] == eUntouched)
        Stepping(x);
    m_stateAt[x] = eCounted;
    m_counted = true;
    m_stepped[at(x)] |= std::uint16_t(1u << (column & 15));
    StepColumn(Counters(x) + (column & 15) * 16, n, up);
}

inline void SR_WideMaskLine::StepPixel(int x, const std::int8_t* heights, std::uint16_t columns, bool up)
{
    if (m_stateAt[x] == eUntouched) {
        Stepping(x);
        std::memcpy(m_heightsAt + std::size_t(x) * 16, heights, 16);
        m_stepsAt[x] = Noted{columns, up};
        m_stateAt[x] = eNoted;
        return;
    }
    if (m_stateAt[x] == eNoted) {
        std::memcpy(m_heights2.get() + at(x) * 16, heights, 16);
        m_steps2[at(x)] = Noted{columns, up};
        m_stateAt[x] = eNoted2;
        return;
    }
    if (m_stateAt[x] == eNoted2)
        Count(x);
    m_stepped[at(x)] |= columns;
    std::int8_t* counters = Counters(x);
    for (unsigned c = columns; c; c &= c - 1) {
        const int column = __builtin_ctz(c);
        StepColumn(counters + column * 16, heights[column], up);
    }
}

inline bool SR_WideMaskLine::Combine(int x, SR_SamplingMask& m) const
{
    if (m_stateAt[x] == eNoted2) {
        m.Expand();
        const Noted& a = m_stepsAt[x];
        const Noted& b = m_steps2[at(x)];
        CombineTwoEdges(m_heightsAt + std::size_t(x) * 16, a.columns, a.up, m_heights2.get() + at(x) * 16, b.columns,
                        b.up, m.rows);
        return m.AllBitsSet();
    }
    if (m_stateAt[x] != eNoted) {
        Pixel(x).CombineWithMask(m);
        return m.AllBitsSet();
    }
    // One edge: its columns' lowest heights[c] rows are all set, or all
    // cleared, and the other samples keep what m had.
    return CombineOneEdge(m_heightsAt + std::size_t(x) * 16, m_stepsAt[x].up, m);
}
