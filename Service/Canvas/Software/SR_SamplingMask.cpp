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
    for (int k = 0; k < 8; ++k) {
        const __m128i low = v[2 * k], high = v[2 * k + 1];
        const std::uint32_t set = std::uint32_t(_mm_movemask_epi8(_mm_cmpgt_epi8(low, zero)))
                                  | std::uint32_t(_mm_movemask_epi8(_mm_cmpgt_epi8(high, zero))) << 16;
        const std::uint32_t clear =
            std::uint32_t(_mm_movemask_epi8(low)) | std::uint32_t(_mm_movemask_epi8(high)) << 16;
        m.rows[k] = (m.rows[k] | set) & ~clear;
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
