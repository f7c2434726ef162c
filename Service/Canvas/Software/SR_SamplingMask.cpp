#include "Service/Canvas/Software/SR_SamplingMask.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const std::uint32_t SR_SamplingMask::LastColumnMask::mask[17] = {
    0x00000000, 0x00010001, 0x00030003, 0x00070007, 0x000f000f, 0x001f001f, 0x003f003f, 0x007f007f, 0x00ff00ff,
    0x01ff01ff, 0x03ff03ff, 0x07ff07ff, 0x0fff0fff, 0x1fff1fff, 0x3fff3fff, 0x7fff7fff, 0xffffffff};

std::uint8_t SR_SamplingMask::s_order = 0;

bool SR_SamplingMask::AllBitsSet() const
{
    std::uint32_t all = 0xffffffffu;
    for (std::uint32_t w : rows)
        all &= w;
    return all == 0xffffffffu;
}

bool SR_SamplingMask::NoBitsSet() const
{
    std::uint32_t any = 0;
    for (std::uint32_t w : rows)
        any |= w;
    return any == 0;
}

int SR_SamplingMask::Area() const
{
    // Bits counted in parallel, two words at a time.
    int n = 0;
    for (int k = 0; k < 8; k += 2) {
        std::uint64_t v = std::uint64_t(rows[k]) | (std::uint64_t(rows[k + 1]) << 32);
        v = v - ((v >> 1) & 0x5555555555555555ull);
        v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
        v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0full;
        n += int((v * 0x0101010101010101ull) >> 56);
    }
    return n;
}

float SR_SamplingMask::Coverage() const
{
    if (state == eFull)
        return 1.0f;
    if (state == eEmpty)
        return 0.0f;
    return float(Area()) * 0.00390625f;
}

void SR_SamplingMask::Expand()
{
    if (state == eFull)
        std::fill(std::begin(rows), std::end(rows), 0xffffffffu);
    else if (state == eEmpty)
        std::fill(std::begin(rows), std::end(rows), 0u);
    state = ePartial;
}

void SR_SamplingMask::Union(const SR_SamplingMask& o)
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

void SR_SamplingMask::Difference(const SR_SamplingMask& o)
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

void SR_SamplingMask::Intersection(const SR_SamplingMask& o)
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

void SR_SamplingMask::AddColumnsFrom(int first)
{
    if (first >= 16 || state == eFull)
        return;
    if (first <= 0) {
        state = eFull;
        return;
    }
    if (state == eEmpty)
        Expand();
    const std::uint32_t bits = ~LastColumnMask::mask[first];
    for (std::uint32_t& w : rows)
        w |= bits;
}

void SR_SamplingMask::RemoveColumnsFrom(int first)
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

void SR_SamplingMask::SetTransparancy(float a)
{
    Expand();
    int level = int(double(a) * 256.0);
    level = std::clamp(level, 0, 256);
    ++s_order;
    const std::uint8_t* order = kOrders[s_order];
    const std::uint16_t* patterns = kLevels[level];
    for (int k = 0; k < 8; ++k) {
        const std::uint32_t low = patterns[order[2 * k]];
        const std::uint32_t high = patterns[order[2 * k + 1]];
        rows[k] &= low | (high << 16);
    }
}

SR_MaskLine::SR_MaskLine(int count, int y0)
    : y(y0)
    , m_count(std::max(count, 0))
    , m_masks(new SR_SamplingMask[std::size_t(m_count)])
{}

void SR_MaskLine::Reset(int y0)
{
    for (int x = m_lowest; x <= m_highest; ++x)
        m_masks[x].state = SR_SamplingMask::eEmpty;
    m_lowest = kNoLowest;
    m_highest = kNoHighest;
    y = y0;
}

void SR_MaskLine::Touch(int first, int last)
{
    m_lowest = std::min(m_lowest, first);
    m_highest = std::max(m_highest, last);
}

void SR_MaskLine::Add(const SR_MaskLine& other)
{
    if (!other.HasTouched())
        return;
    Touch(other.m_lowest, other.m_highest);
    for (int x = other.m_lowest; x <= other.m_highest; ++x)
        m_masks[x].Union(other.m_masks[x]);
}

void SR_MaskLine::Threshold(float t)
{
    for (int x = m_lowest; x <= m_highest; ++x) {
        SR_SamplingMask& m = m_masks[x];
        m.state = t > m.Coverage() ? SR_SamplingMask::eEmpty : SR_SamplingMask::eFull;
    }
}

bool SR_MaskLine::CleanEmpty()
{
    bool any = false;
    for (int x = m_lowest; x <= m_highest; ++x) {
        SR_SamplingMask& m = m_masks[x];
        if (m.IsPartial() && m.NoBitsSet())
            m.SetEmpty();
        any = any || !m.IsEmpty();
    }
    return any;
}

namespace {
// Column c's signs as bits over rows: bit r positive, bit 16 + r negative.
inline std::uint32_t columnSigns(const std::int8_t* column)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column));
    const unsigned positive = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_setzero_si128())));
    const unsigned negative = unsigned(_mm_movemask_epi8(v));
    return positive | (negative << 16);
#else
    std::uint32_t bits = 0;
    for (int r = 0; r < 16; ++r) {
        bits |= column[r] > 0 ? 1u << r : 0u;
        bits |= column[r] < 0 ? 1u << (16 + r) : 0u;
    }
    return bits;
#endif
}
} // namespace

void SR_WideSamplingMask::CombineWithMask(SR_SamplingMask& m) const
{
    m.Expand();
    // a[c] bit r becomes a[r] bit c, in both 16-bit halves at once.
    std::uint32_t a[16];
    for (int c = 0; c < 16; ++c)
        a[c] = columnSigns(counters + c * 16);
    static constexpr std::uint32_t kMasks[4] = {0x00ff00ffu, 0x0f0f0f0fu, 0x33333333u, 0x55555555u};
    int stage = 0;
    for (int j = 8; j != 0; j >>= 1, ++stage) {
        const std::uint32_t mask = kMasks[stage];
        for (int k = 0; k < 16; ++k) {
            if (k & j)
                continue;
            const std::uint32_t t = ((a[k] >> j) ^ a[k + j]) & mask;
            a[k + j] ^= t;
            a[k] ^= t << j;
        }
    }
    for (int k = 0; k < 8; ++k) {
        const std::uint32_t low = a[2 * k], high = a[2 * k + 1];
        const std::uint32_t set = (low & 0xffffu) | (high << 16);
        const std::uint32_t clear = (low >> 16) | (high & 0xffff0000u);
        m.rows[k] = (m.rows[k] | set) & ~clear;
    }
}

SR_WideMaskLine::SR_WideMaskLine(int count, int y0)
    : y(y0)
    , m_count(std::max(count, 0))
    , m_counters(new std::int8_t[std::size_t(m_count) * 256]())
    , m_stepped(new std::uint8_t[std::size_t(m_count)]())
{}

void SR_WideMaskLine::Reset(int y0)
{
    for (int x = m_lowest; x <= m_highest; ++x)
        if (m_stepped[x]) {
            std::memset(m_counters.get() + std::size_t(x) * 256, 0, 256);
            m_stepped[x] = 0;
        }
    m_lowest = SR_MaskLine::kNoLowest;
    m_highest = SR_MaskLine::kNoHighest;
    y = y0;
}

void SR_WideMaskLine::Touch(int first, int last)
{
    m_lowest = std::min(m_lowest, first);
    m_highest = std::max(m_highest, last);
}

void SR_WideMaskLine::Step(int column, int n, bool up)
{
    m_stepped[column >> 4] = 1;
    std::int8_t* c = m_counters.get() + std::size_t(column >> 4) * 256 + (column & 15) * 16;
#if defined(__SSE2__)
    // Rows 0 .. n - 1 of the column in one saturating add.
    static const struct Steps
    {
        std::int8_t up[17][16];
        std::int8_t down[17][16];
        Steps()
            : up()
            , down()
        {
            for (int k = 0; k <= 16; ++k)
                for (int r = 0; r < k; ++r) {
                    up[k][r] = 1;
                    down[k][r] = -1;
                }
        }
    } steps;
    n = std::clamp(n, 0, 16);
    const __m128i step = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up ? steps.up[n] : steps.down[n]));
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
