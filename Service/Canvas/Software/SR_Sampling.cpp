#include "Service/Canvas/Software/SR_Sampling.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
bool nothingLeft(SR_SamplingMask& m)
{
    if (m.IsPartial() && m.NoBitsSet())
        m.SetEmpty();
    return m.IsEmpty();
}

// The colour of the regions in front over c. Inlined always: a call from
// the AVX2 row loops passes the colours through memory and costs more than
// the sums.
[[gnu::always_inline]] inline SR_Colour over(const SR_Colour& front, const SR_Colour& c, float alpha)
{
    const float keep = 1.0f - front.a;
    return SR_Colour(front.b + keep * c.b, front.g + keep * c.g, front.r + keep * c.r, alpha);
}

// The set bits of a partial mask, each word counted where it lies rather
// than copied out first. Summed as N: std::size_t where the count indexes,
// so that no widening follows.
template <class N = int>
[[gnu::always_inline]] inline N countedWords(const std::uint32_t* rows)
{
    std::uint64_t w0, w1, w2, w3;
    std::memcpy(&w0, rows, 8);
    std::memcpy(&w1, rows + 2, 8);
    std::memcpy(&w2, rows + 4, 8);
    std::memcpy(&w3, rows + 6, 8);
    return N(__builtin_popcountll(w0)) + N(__builtin_popcountll(w1)) + N(__builtin_popcountll(w2))
           + N(__builtin_popcountll(w3));
}

[[gnu::always_inline]] inline int countedArea(const SR_SamplingMask& m) { return countedWords(m.rows); }

// The area of a partial mask's words, by the bit-count instruction where
// kCounted says the caller is built for it.
template <bool kCounted, class N = int>
[[gnu::always_inline]] inline N wordsArea(const std::uint32_t* rows)
{
    if constexpr (kCounted) {
        return countedWords<N>(rows);
    } else {
        SR_SamplingMask m;
        std::memcpy(m.rows, rows, sizeof m.rows);
        m.state = SR_SamplingMask::ePartial;
        return N(m.Area());
    }
}

// float(k) * 0.00390625f for every area k: the compose looks a region's
// share up (one broadcast from memory where AVX2 is built for) rather than
// converting and scaling its area.
constexpr std::array<float, 257> kAreaShares = [] {
    std::array<float, 257> shares{};
    for (int k = 0; k <= 256; ++k)
        shares[std::size_t(k)] = float(k) * 0.00390625f;
    return shares;
}();

// A pair's two shares by its first area k: kAreaShares[k] at k and
// kAreaShares[256 - k] at 257 + k, both found from k alone.
constexpr std::array<float, 514> kPairShares = [] {
    std::array<float, 514> shares{};
    for (std::size_t k = 0; k <= 256; ++k) {
        shares[k] = kAreaShares[k];
        shares[257 + k] = kAreaShares[256 - k];
    }
    return shares;
}();

// SR_SamplingMask::CountedCoverage by countedArea.
[[gnu::always_inline]] inline float countedCoverage(const SR_SamplingMask& m)
{
    if (m.IsFull())
        return 1.0f;
    if (m.IsEmpty())
        return 0.0f;
    return float(countedArea(m)) * 0.00390625f;
}

#if defined(__SSE2__)
// FromUnit(c / 255) x 255 of four channels on the 0-255 scale, clamped to
// 0 .. 255 (a NaN to 0) and truncated, without the divide: the round trip
// through / 255 and x 255 never carries a float across a whole number
// (checked for every float), so c clamped and truncated is the same.
inline __m128i channelBytes(__m128 c)
{
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
}
#endif

// FromUnit(c / 255) of the three colour channels, for 8-bit channels in one
// vector: the same divide and multiply per lane, then clamping to 0 .. 255
// (a NaN to 0) and truncating, as FromUnit does.
template <class T>
[[gnu::always_inline]] inline void storeOpaque(const SR_Colour& colour, T* pixel, unsigned char rOff, unsigned char gOff, unsigned char bOff)
{
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, unsigned char>) {
        static_assert(sizeof(SR_Colour) == 4 * sizeof(float), "b, g, r, a in a row");
        const __m128i i = channelBytes(_mm_loadu_ps(&colour.b));
        const std::uint32_t bgr = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(i, i), i)));
        pixel[bOff] = T(bgr & 0xff);
        pixel[gOff] = T((bgr >> 8) & 0xff);
        pixel[rOff] = T((bgr >> 16) & 0xff);
        return;
    }
#endif
    pixel[rOff] = SR_ChannelScale<T>::FromUnit(colour.r / 255.0f);
    pixel[gOff] = SR_ChannelScale<T>::FromUnit(colour.g / 255.0f);
    pixel[bOff] = SR_ChannelScale<T>::FromUnit(colour.b / 255.0f);
}

// SR_Colour::Compose over the pixel, for 8-bit channels in one vector: the
// same multiply and add per lane, then FromUnit of the sum / 255
// (channelBytes).
template <class T>
[[gnu::always_inline]] inline void composeOver(const SR_Colour& colour, T* pixel, unsigned char rOff, unsigned char gOff, unsigned char bOff)
{
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, unsigned char>) {
        if (colour.a <= 0.0f)
            return;
        if (colour.a >= 1.0f) {
            storeOpaque(colour, pixel, rOff, gOff, bOff);
            return;
        }
        const __m128 under = _mm_set_ps(0.0f, float(pixel[rOff]), float(pixel[gOff]), float(pixel[bOff]));
        const __m128i i =
            channelBytes(_mm_add_ps(_mm_mul_ps(under, _mm_set1_ps(1.0f - colour.a)), _mm_loadu_ps(&colour.b)));
        const std::uint32_t bgr = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(i, i), i)));
        pixel[bOff] = T(bgr & 0xff);
        pixel[gOff] = T((bgr >> 8) & 0xff);
        pixel[rOff] = T((bgr >> 16) & 0xff);
        return;
    }
#endif
    colour.Compose(pixel, rOff, gOff, bOff);
}

#if defined(__SSE2__)
// storeOpaque of four pixels in a row, into 4-byte pixels of blue, green,
// red (or red, green, blue) and alpha, the alpha made opaque: the same lanes
// as storeOpaque, packed together.
// The four pixels' channels, packed to bytes in the order blue, green, red,
// alpha (or red first) with an opaque alpha.
[[gnu::always_inline]] inline __m128i opaqueFour(__m128i l0, __m128i l1, __m128i l2, __m128i l3, bool redFirst)
{
    __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(l0, l1), _mm_packs_epi32(l2, l3));
    if (redFirst)
        bytes = _mm_or_si128(_mm_and_si128(bytes, _mm_set1_epi32(0x0000ff00)),
                             _mm_or_si128(_mm_and_si128(_mm_srli_epi32(bytes, 16), _mm_set1_epi32(0x000000ff)),
                                          _mm_and_si128(_mm_slli_epi32(bytes, 16), _mm_set1_epi32(0x00ff0000))));
    // The or sets the alpha byte whole, whatever was packed there.
    return _mm_or_si128(bytes, _mm_set1_epi32(int(0xff000000u)));
}

[[gnu::always_inline]] inline void storeOpaqueFour(const SR_SubPixel* from, unsigned char* to, bool redFirst)
{
    const __m128i bytes = opaqueFour(channelBytes(_mm_loadu_ps(&from[0].colour.b)),
                                     channelBytes(_mm_loadu_ps(&from[1].colour.b)),
                                     channelBytes(_mm_loadu_ps(&from[2].colour.b)),
                                     channelBytes(_mm_loadu_ps(&from[3].colour.b)), redFirst);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
}

// storeOpaque of one pixel into 4-byte pixels as storeOpaqueFour writes them.
[[gnu::always_inline]] inline void storeOpaqueOne(__m128 colour, unsigned char* to, bool redFirst)
{
    const __m128i lanes = channelBytes(colour);
    const std::uint32_t bytes = std::uint32_t(_mm_cvtsi128_si32(opaqueFour(lanes, lanes, lanes, lanes, redFirst)));
    std::memcpy(to, &bytes, 4);
}

// composeOver of one pixel's target word under into its bytes (blue,
// green, red, alpha or red first), the alpha made opaque: the bytes widened
// in one vector, where composeOver reads them one by one. An alpha of none
// or less keeps the target's colour.
[[gnu::always_inline]] inline std::uint32_t composedOver(__m128 colour, std::uint32_t under, bool redFirst)
{
    const float a = _mm_cvtss_f32(_mm_shuffle_ps(colour, colour, _MM_SHUFFLE(3, 3, 3, 3)));
    if (a <= 0.0f)
        return under | 0xff000000u;
    if (a >= 1.0f) {
        const __m128i lanes = channelBytes(colour);
        return std::uint32_t(_mm_cvtsi128_si32(opaqueFour(lanes, lanes, lanes, lanes, redFirst)));
    }
    const __m128i zero = _mm_setzero_si128();
    __m128i widened = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(under)), zero), zero);
    if (redFirst)
        widened = _mm_shuffle_epi32(widened, _MM_SHUFFLE(3, 0, 1, 2));
    // Lane 3 (the alpha) is worked out and then dropped, as composeOver's is.
    const __m128i lanes = channelBytes(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(widened), _mm_set1_ps(1.0f - a)), colour));
    return std::uint32_t(_mm_cvtsi128_si32(opaqueFour(lanes, lanes, lanes, lanes, redFirst)));
}

// composedOver in place: an alpha of none or less writes the alpha byte
// alone, an opaque one reads no target.
[[gnu::always_inline]] inline void composeOverOne(__m128 colour, unsigned char* to, bool redFirst)
{
    const float a = _mm_cvtss_f32(_mm_shuffle_ps(colour, colour, _MM_SHUFFLE(3, 3, 3, 3)));
    if (a <= 0.0f) {
        to[3] = 255;
        return;
    }
    if (a >= 1.0f) {
        storeOpaqueOne(colour, to, redFirst);
        return;
    }
    std::uint32_t word;
    std::memcpy(&word, to, 4);
    word = composedOver(colour, word, redFirst);
    std::memcpy(to, &word, 4);
}

// Four pixels in a row as composeFours writes each without lists: a full
// pixel (bit k of full) opaque by storeOpaqueOne, the others by
// composeOverOne, with the same lanes, the choices made per pixel by masks.
[[gnu::always_inline]] inline void composeFour(const SR_SubPixel* from, unsigned char* to, unsigned full, bool redFirst)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i unders = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
    const __m128i low = _mm_unpacklo_epi8(unders, zero), high = _mm_unpackhi_epi8(unders, zero);
    __m128i lanes[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero), _mm_unpacklo_epi16(high, zero),
                        _mm_unpackhi_epi16(high, zero)};
    // The target pixels kept (an alpha of none or less over an uncovered
    // sample), each a whole lane of ones. The loop is unrolled, so that the
    // lanes and flags stay in registers: kept in memory, they were read back
    // as one vector, which waited on the four stores.
    int kept[4];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        const __m128 colour = _mm_loadu_ps(&from[k].colour.b);
        const __m128 a = _mm_shuffle_ps(colour, colour, _MM_SHUFFLE(3, 3, 3, 3));
        const bool opaque = (full >> k & 1u) != 0;
        kept[k] = !opaque && _mm_cvtss_f32(a) <= 0.0f ? -1 : 0;
        __m128i under = lanes[k];
        if (redFirst)
            under = _mm_shuffle_epi32(under, _MM_SHUFFLE(3, 0, 1, 2));
        const __m128 over = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(under), _mm_sub_ps(_mm_set1_ps(1.0f), a)), colour);
        // Lanes of ones where the colour is stored as it is.
        const __m128 plain = opaque ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : _mm_cmpge_ps(a, _mm_set1_ps(1.0f));
        lanes[k] = channelBytes(_mm_or_ps(_mm_and_ps(plain, colour), _mm_andnot_ps(plain, over)));
    }
    const __m128i written = opaqueFour(lanes[0], lanes[1], lanes[2], lanes[3], redFirst);
    const __m128i keep = _mm_set_epi32(kept[3], kept[2], kept[1], kept[0]);
    const __m128i unchanged = _mm_or_si128(unders, _mm_set1_epi32(int(0xff000000u)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_or_si128(_mm_and_si128(keep, unchanged), _mm_andnot_si128(keep, written)));
}

// The bits of pixels x .. x + 3 in words of a bit per pixel.
[[gnu::always_inline]] inline unsigned fourBits(const std::uint64_t* words, int x)
{
    if ((x & 63) <= 60)
        return unsigned(words[std::size_t(x) >> 6] >> (x & 63)) & 15u;
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k)
        bits |= unsigned(words[std::size_t(x + k) >> 6] >> ((x + k) & 63) & 1u) << k;
    return bits;
}

#if defined(__x86_64__)

// composeFour's lanes of pixels k and k + 1 in AVX2 vectors (under: their
// target bytes widened), and whether each keeps its target, a lane of ones
// for each of its channels.
template <bool kRedFirst>
[[gnu::always_inline]] inline __attribute__((target("avx2"))) void
composeTwoWide(const SR_SubPixel* from, int k, __m256i under, unsigned full, __m256& lanes, __m256& kept)
{
    // Lanes of ones for the pixels (of two) stored opaque.
    alignas(32) static const std::int32_t kOpaque[4][8] = {
        {0, 0, 0, 0, 0, 0, 0, 0}, {-1, -1, -1, -1, 0, 0, 0, 0}, {0, 0, 0, 0, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1}};
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    if (kRedFirst)
        under = _mm256_shuffle_epi32(under, _MM_SHUFFLE(3, 0, 1, 2));
    const __m256 colour = _mm256_set_m128(_mm_loadu_ps(&from[k + 1].colour.b), _mm_loadu_ps(&from[k].colour.b));
    const __m256 a = _mm256_shuffle_ps(colour, colour, _MM_SHUFFLE(3, 3, 3, 3));
    const __m256 opaque = _mm256_load_ps(reinterpret_cast<const float*>(kOpaque[full >> k & 3u]));
    kept = _mm256_andnot_ps(opaque, _mm256_cmp_ps(a, zero, _CMP_LE_OS));
    const __m256 over = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(under), _mm256_sub_ps(one, a)), colour);
    const __m256 plain = _mm256_or_ps(opaque, _mm256_cmp_ps(a, one, _CMP_GE_OS));
    const __m256 chosen = _mm256_or_ps(_mm256_and_ps(plain, colour), _mm256_andnot_ps(plain, over));
    lanes = _mm256_castsi256_ps(_mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(chosen, zero), _mm256_set1_ps(255.0f))));
}

// Four pixels' lanes of 32 bits (two pixels a vector) packed to a byte each,
// pixel k in word k, as opaqueFour packs them (kSigned: lanes of none or
// all ones, packed to bytes of none or all ones).
template <bool kSigned>
[[gnu::always_inline]] inline __attribute__((target("avx2"))) __m128i packFourWide(__m256 low, __m256 high)
{
    const __m256i words = _mm256_packs_epi32(_mm256_castps_si256(low), _mm256_castps_si256(high));
    const __m256i bytes = kSigned ? _mm256_packs_epi16(words, words) : _mm256_packus_epi16(words, words);
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5)));
}

// composeFour in AVX2 vectors, two pixels a vector: the same lanes.
template <bool kRedFirst>
[[gnu::always_inline]] inline __attribute__((target("avx2"))) void composeFourWide(const SR_SubPixel* from,
                                                                                  unsigned char* to, unsigned full)
{
    const __m128i unders = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
    __m256 lanes01, kept01, lanes23, kept23;
    composeTwoWide<kRedFirst>(from, 0, _mm256_cvtepu8_epi32(unders), full, lanes01, kept01);
    composeTwoWide<kRedFirst>(from, 2, _mm256_cvtepu8_epi32(_mm_srli_si128(unders, 8)), full, lanes23, kept23);
    __m128i bytes = packFourWide<false>(lanes01, lanes23);
    if (kRedFirst)
        bytes = _mm_or_si128(_mm_and_si128(bytes, _mm_set1_epi32(0x0000ff00)),
                             _mm_or_si128(_mm_and_si128(_mm_srli_epi32(bytes, 16), _mm_set1_epi32(0x000000ff)),
                                          _mm_and_si128(_mm_slli_epi32(bytes, 16), _mm_set1_epi32(0x00ff0000))));
    const __m128i written = _mm_or_si128(bytes, _mm_set1_epi32(int(0xff000000u)));
    const __m128i keep = packFourWide<true>(kept01, kept23);
    const __m128i unchanged = _mm_or_si128(unders, _mm_set1_epi32(int(0xff000000u)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_or_si128(_mm_and_si128(keep, unchanged), _mm_andnot_si128(keep, written)));
}

// composeFour of the fours of drawn pixels from x up to end (a multiple of
// four past x), full as the bits of hidden, in AVX2 vectors; kClear clears
// each record once it is written. Whether every pixel was full is returned.
template <bool kRedFirst, bool kClear>
__attribute__((target("avx2"))) bool composeDrawnFours(SR_SubPixel* pixels, unsigned char* row,
                                                       const std::uint64_t* hidden, int x, int end)
{
    bool alone = true;
    for (; x < end; x += 4) {
        const unsigned full = fourBits(hidden, x);
        composeFourWide<kRedFirst>(&pixels[x], row + std::size_t(x) * 4, full);
        if constexpr (kClear)
            for (int k = x; k < x + 4; ++k) {
                pixels[k].coverage.SetEmpty();
                pixels[k].colour = SR_Colour();
            }
        alone = alone && full == 15u;
    }
    return alone;
}

const bool g_composesWide = __builtin_cpu_supports("avx2") != 0;
#endif

// storeOpaqueFour of n pixels of one colour.// storeOpaqueFour of n pixels of one colour.
void fillOpaque(const SR_Colour& colour, unsigned char* to, int n, bool redFirst)
{
    const __m128i lane = channelBytes(_mm_loadu_ps(&colour.b));
    const __m128i v = opaqueFour(lane, lane, lane, lane, redFirst);
    int k = 0;
    for (; k + 4 <= n; k += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + std::size_t(k) * 4), v);
    const std::uint32_t one = std::uint32_t(_mm_cvtsi128_si32(v));
    for (; k < n; ++k)
        std::memcpy(to + std::size_t(k) * 4, &one, 4);
}
#endif
} // namespace

void SR_TransparencySubPixel::AddBehindAll(SR_SamplingMask& m, const SR_Colour& c, SR_TSP_MemoryPool& pool)
{
    // The regions of a list are disjoint (an add splits off only what it
    // shares and appends only what no region took), so a whole mask shares
    // each region whole: ClipAndAdd's intersections would be the regions'
    // own masks, with nothing to split off. What is left of m is kept in
    // two vectors until the end.
    SR_TransparencySubPixel* region = this;
    SR_TransparencySubPixel* last = this;
    bool whole = true;
#if defined(__SSE2__)
    __m128i left0 = _mm_set1_epi32(-1), left1 = left0;
#endif
    while (region) {
        SR_TransparencySubPixel* const following = region->next;
        if (nothingLeft(region->mask)) {
            if (region != this)
                last->next = following;
            region = following;
            continue;
        }
        last = region;
        region->colour = over(region->colour, c, region->colour.a + (1.0f - region->colour.a) * c.a);
        if (region->mask.IsFull()) {
            m.SetEmpty();
            return;
        }
        whole = false;
#if defined(__SSE2__)
        left0 = _mm_andnot_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(region->mask.rows)), left0);
        left1 = _mm_andnot_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(region->mask.rows + 4)), left1);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(left0, left1), _mm_setzero_si128())) == 0xffff) {
            m.SetEmpty();
            return;
        }
#else
        m.Difference(region->mask);
        if (nothingLeft(m))
            return;
#endif
        region = following;
    }
    if (!whole) {
#if defined(__SSE2__)
        m.state = SR_SamplingMask::ePartial;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m.rows), left0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m.rows + 4), left1);
#endif
    }
    SR_TransparencySubPixel* tail = pool.Allocate(m, c);
    tail->next = last->next;
    last->next = tail;
}

#if defined(__x86_64__)
namespace {
// No bit set; a partial mask of the bits.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline bool none(__m256i a)
{
    return _mm256_testz_si256(a, a) != 0;
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline SR_SamplingMask partial(__m256i a)
{
    SR_SamplingMask mask;
    mask.state = SR_SamplingMask::ePartial;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(mask.rows), a);
    return mask;
}
// SR_Sampling::runEnd with eight mask states gathered at a time.
__attribute__((target("avx2"))) int runEndWide(const SR_SamplingMask* masks, int x, int last)
{
    static_assert(sizeof(SR_SamplingMask) == 9 * sizeof(std::int32_t) && offsetof(SR_SamplingMask, state) == 32,
                  "eight words, then the state");
    const __m256i states = _mm256_setr_epi32(8, 17, 26, 35, 44, 53, 62, 71);
    const __m256i empty = _mm256_set1_epi32(SR_SamplingMask::eEmpty);
    for (; x + 7 <= last; x += 8) {
        const __m256i eight = _mm256_i32gather_epi32(reinterpret_cast<const int*>(masks + x), states, 4);
        const unsigned own = ~unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(eight, empty)))) & 0xffu;
        if (own)
            return x + __builtin_ctz(own);
    }
    while (x <= last && masks[x].IsEmpty())
        ++x;
    return x;
}
} // namespace

// ClipAndAdd's walk with a mask in one vector: the same regions split off,
// emptied and dropped, the same composites and nodes, in the same order.
__attribute__((target("avx2"))) void SR_TransparencySubPixel::ClipAndAddWide(SR_SamplingMask& m, const SR_Colour& c,
                                                                               SR_TSP_MemoryPool& pool)
{
    const __m256i ones = _mm256_set1_epi32(-1);
    const bool was = m.IsPartial();
    __m256i left = was ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m.rows)) : _mm256_setzero_si256();
    const auto emptied = [&m, was] {
        if (was)
            m.SetEmpty();
    };
    SR_TransparencySubPixel* region = this;
    SR_TransparencySubPixel* last = this;
    while (region) {
        SR_TransparencySubPixel* const following = region->next;
        SR_SamplingMask& mask = region->mask;
        const bool whole = mask.IsFull();
        const __m256i r = whole ? ones
                                : mask.IsPartial() ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask.rows))
                                                   : _mm256_setzero_si256();
        if (!whole && none(r)) {
            mask.SetEmpty();
            if (region != this)
                last->next = following;
            if (none(left)) {
                emptied();
                return;
            }
            region = following;
            continue;
        }
        last = region;
        const __m256i shared = _mm256_and_si256(left, r);
        if (!none(shared)) {
            const SR_Colour composite = over(region->colour, c, region->colour.a + (1.0f - region->colour.a) * c.a);
            const __m256i rest = _mm256_andnot_si256(left, r);
            left = _mm256_andnot_si256(r, left);
            if (none(rest)) {
                // All of the region is shared: it takes the composite colour.
                mask = partial(shared);
                region->colour = composite;
            } else {
                mask = partial(rest);
                SR_SamplingMask split = partial(shared);
                SR_TransparencySubPixel* node = pool.Allocate(split, composite);
                node->next = following;
                region->next = node;
                last = node;
            }
            if (was)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.rows), left);
        }
        if (none(left)) {
            emptied();
            return;
        }
        region = following;
    }
    SR_TransparencySubPixel* tail = pool.Allocate(m, c);
    tail->next = last->next;
    last->next = tail;
}
#endif

namespace {
// A full mask behind the closed list from head on: each region shares it
// whole, the last one takes what is left of it, so only the colours change.
[[gnu::always_inline]] inline void behindClosed(SR_TransparencySubPixel* head, const SR_Colour& c)
{
    for (SR_TransparencySubPixel* region = head; region; region = region->next)
        region->colour = over(region->colour, c, region->colour.a + (1.0f - region->colour.a) * c.a);
}

// behindClosed for a run's pixels. Most closed lists hold two regions: the
// first two take the colour straight, so the walk's exit is not guessed
// anew at every pixel.
[[gnu::always_inline]] inline void behindClosedPeeled(SR_TransparencySubPixel* head, const SR_Colour& c)
{
    // A list of one region changes a spare node for its second.
    SR_TransparencySubPixel spare;
    SR_TransparencySubPixel* const second = head->next ? head->next : &spare;
    head->colour = over(head->colour, c, head->colour.a + (1.0f - head->colour.a) * c.a);
    second->colour = over(second->colour, c, second->colour.a + (1.0f - second->colour.a) * c.a);
    for (SR_TransparencySubPixel* region = second->next; region; region = region->next)
        region->colour = over(region->colour, c, region->colour.a + (1.0f - region->colour.a) * c.a);
}

// Two colours' channels in a row, in one vector where the code is built for
// AVX (a caller's target), in two halves else.
using ColourPair = float __attribute__((vector_size(32)));

// c twice (made in place: a vector this wide is not passed by value).
[[gnu::always_inline]] inline void colourTwice(const SR_Colour& c, ColourPair& twice)
{
    twice = ColourPair{c.b, c.g, c.r, c.a, c.b, c.g, c.r, c.a};
}

// behindClosed of a pair's two colours, 32-byte aligned (behind: the colour
// twice): over's steps in every lane, its alpha's
// (front.a + (1 - front.a) * behind.a) in each colour's last.
[[gnu::always_inline]] inline void behindTwo(SR_Colour* colours, const ColourPair& behind)
{
    ColourPair& both = *reinterpret_cast<ColourPair*>(&colours[0].b);
    const ColourPair alphas = __builtin_shufflevector(both, both, 3, 3, 3, 3, 7, 7, 7, 7);
    both = both + (1.0f - alphas) * behind;
}

// The pixel after pair x, where it is a pair (form pair) before stop, takes
// behind as behindTwo gives it. Its slot is read either way and what it
// would take written to spare where it is not one, so that the test takes
// no branch: most stretches of pairs between spans are one or two long,
// and the loop over them is then left after its first step. Returns 1
// where it took it; pixel x is left to the caller.
template <class Slot>
[[gnu::always_inline]] inline int behindNextIfPair(Slot* pairs, Slot& spare, const std::uint8_t* forms,
                                                   std::uint8_t pair, int x, int stop, const ColourPair& behind)
{
    const int next = std::min(x + 1, stop - 1);
    const int taken = int(next > x) & int(forms[next] == pair);
    const ColourPair was = *reinterpret_cast<const ColourPair*>(&pairs[next].colour[0].b);
    const ColourPair alphas = __builtin_shufflevector(was, was, 3, 3, 3, 3, 7, 7, 7, 7);
    // The slot by bits, not by a choice the compiler may make a branch.
    const auto at = reinterpret_cast<std::uintptr_t>(&pairs[next]), away = reinterpret_cast<std::uintptr_t>(&spare);
    Slot* const to = reinterpret_cast<Slot*>(away ^ ((at ^ away) & (std::uintptr_t(0) - std::uintptr_t(taken))));
    *reinterpret_cast<ColourPair*>(&to->colour[0].b) = was + (1.0f - alphas) * behind;
    return taken;
}
} // namespace

// What a row's stretches and runs of exact transparency read, taken once
// the row's lists are in use, and the range of pixels they drew, which the
// drawn range takes at the row's end: the loops store bytes (which may
// alias anything), so that each stretch and run would read the members
// again and spill them anew.
struct SR_Sampling::ExactRow
{
    // The colour twice in a row (behindTwo).
    ColourPair behind;
    SpanWords words;
    SR_TransparencySubPixel** lists;
    std::uint8_t* forms;
    PairSlot* pairs;
    std::uint8_t* drawn;
    const SR_SubPixel* pixels;
    SR_TSP_MemoryPool* pool;
    bool records;
    // blendExact takes the pixels between spans and the spans in one loop.
    bool oneLoop;
    int lowest;
    int highest;

    void Drew(int first, int last)
    {
        lowest = std::min(lowest, first);
        highest = std::max(highest, last);
    }
};

[[gnu::always_inline]] inline void SR_Sampling::startExactRow(ExactRow& row, const SR_Colour& c)
{
    useLists();
    if (!m_spans)
        m_spans.reset(new Span[std::size_t(m_width)]);
    colourTwice(c, row.behind);
    row.words = spanWords();
    row.lists = m_lists.get();
    row.forms = m_forms.get();
    row.pairs = m_pairs.get();
    row.drawn = m_drawn.get();
    row.pixels = m_pixels.get();
    row.pool = m_pool;
    row.records = m_recordsTouched;
    row.oneLoop = m_clipsWide && !row.records && m_runsInOneLoop;
    row.lowest = m_width;
    row.highest = -1;
}

[[gnu::always_inline]] inline void SR_Sampling::drewRow(const ExactRow& row)
{
    if (row.lowest > row.highest)
        return;
    // As Finish leaves an uncovered pixel.
    m_nothingDrawn = false;
    m_lowest = std::min(m_lowest, row.lowest);
    m_highest = std::max(m_highest, row.highest);
}

#if defined(__x86_64__)
namespace {
// AddBehindAll of the full mask m behind the list from head on, with the
// masks in one vector each: the same regions dropped, the same colours and
// remainder. A list left covering the pixel, none of its regions emptied,
// is marked closed; a closed one takes c without its masks being read.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void behindAllWide(SR_TransparencySubPixel* head,
                                                                                 SR_SamplingMask& m,
                                                                                 const SR_Colour& c,
                                                                                 SR_TSP_MemoryPool& pool)
{
    if (head->closed) {
        // The walk below without its masks.
        behindClosed(head, c);
        m.SetEmpty();
        return;
    }
    SR_TransparencySubPixel* region = head;
    SR_TransparencySubPixel* last = head;
    bool whole = true;
    // No region was emptied on the way.
    bool kept = true;
    __m256i left = _mm256_set1_epi32(-1);
    while (region) {
        SR_TransparencySubPixel* const following = region->next;
        SR_SamplingMask& mask = region->mask;
        const __m256i r = mask.IsPartial() ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask.rows))
                                           : _mm256_setzero_si256();
        if (mask.IsPartial() && none(r))
            mask.SetEmpty();
        if (mask.IsEmpty()) {
            kept = false;
            if (region != head)
                last->next = following;
            region = following;
            continue;
        }
        last = region;
        region->colour = over(region->colour, c, region->colour.a + (1.0f - region->colour.a) * c.a);
        if (mask.IsFull() || (left = _mm256_andnot_si256(r, left), none(left))) {
            // Regions after the one that completed the pixel are emptied
            // ones (regions are disjoint): closed only without them.
            head->closed = kept && !last->next;
            m.SetEmpty();
            return;
        }
        whole = false;
        region = following;
    }
    head->closed = kept;
    if (!whole) {
        m.state = SR_SamplingMask::ePartial;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.rows), left);
    }
    SR_TransparencySubPixel* tail = pool.Allocate(m, c);
    tail->next = last->next;
    last->next = tail;
}
} // namespace

__attribute__((target("avx2"))) void SR_TransparencySubPixel::AddBehindAllWide(SR_SamplingMask& m, const SR_Colour& c,
                                                                                 SR_TSP_MemoryPool& pool)
{
    behindAllWide(this, m, c, pool);
}
#endif

void SR_TransparencySubPixel::ClipAndAdd(SR_SamplingMask& m, const SR_Colour& c, SR_TSP_MemoryPool& pool)
{
    if (m.IsFull()) {
        AddBehindAll(m, c, pool);
        return;
    }
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        ClipAndAddWide(m, c, pool);
        return;
    }
#endif
    ClipAndAddNarrow(m, c, pool);
}

void SR_TransparencySubPixel::ClipAndAddNarrow(SR_SamplingMask& m, const SR_Colour& c, SR_TSP_MemoryPool& pool)
{
#if defined(__SSE2__)
    // The walk below with the masks in vectors: m is partial (or empty), so
    // a whole region is all ones, and what it shares with m is m's bits.
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
    const auto none = [zero](__m128i a, __m128i b) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(a, b), zero)) == 0xffff;
    };
    const auto load = [](const SR_SamplingMask& mask, int k) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.rows + k));
    };
    const auto partial = [](__m128i a, __m128i b) {
        SR_SamplingMask mask;
        mask.state = SR_SamplingMask::ePartial;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mask.rows), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mask.rows + 4), b);
        return mask;
    };
    __m128i m0 = m.IsPartial() ? load(m, 0) : zero, m1 = m.IsPartial() ? load(m, 4) : zero;
    // m as it is left when it empties: as nothingLeft leaves it.
    const auto emptied = [&m] {
        if (m.IsPartial())
            m.SetEmpty();
    };
    SR_TransparencySubPixel* region = this;
    SR_TransparencySubPixel* last = this;
    while (region) {
        SR_TransparencySubPixel* const following = region->next;
        SR_SamplingMask& mask = region->mask;
        const bool whole = mask.IsFull();
        const __m128i r0 = whole ? ones : mask.IsPartial() ? load(mask, 0) : zero;
        const __m128i r1 = whole ? ones : mask.IsPartial() ? load(mask, 4) : zero;
        if (!whole && none(r0, r1)) {
            mask.SetEmpty();
            if (region != this)
                last->next = following;
            if (none(m0, m1)) {
                emptied();
                return;
            }
            region = following;
            continue;
        }
        last = region;
        const __m128i s0 = _mm_and_si128(m0, r0), s1 = _mm_and_si128(m1, r1);
        if (!none(s0, s1)) {
            const SR_Colour composite = over(region->colour, c, region->colour.a + (1.0f - region->colour.a) * c.a);
            const __m128i rest0 = _mm_andnot_si128(m0, r0), rest1 = _mm_andnot_si128(m1, r1);
            m0 = _mm_andnot_si128(r0, m0);
            m1 = _mm_andnot_si128(r1, m1);
            if (none(rest0, rest1)) {
                // All of the region is shared: it takes the composite colour
                // in place of an emptied region followed by a new one, which
                // would add and compose the same.
                mask = partial(s0, s1);
                region->colour = composite;
            } else {
                mask = partial(rest0, rest1);
                SR_SamplingMask shared = partial(s0, s1);
                SR_TransparencySubPixel* node = pool.Allocate(shared, composite);
                node->next = following;
                region->next = node;
                last = node;
            }
            if (m.IsPartial()) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(m.rows), m0);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(m.rows + 4), m1);
            }
        }
        if (none(m0, m1)) {
            emptied();
            return;
        }
        region = following;
    }
    SR_TransparencySubPixel* tail = pool.Allocate(m, c);
    tail->next = last->next;
    last->next = tail;
#else
    SR_TransparencySubPixel* region = this;
    SR_TransparencySubPixel* last = this;
    while (region) {
        SR_TransparencySubPixel* const following = region->next;
        // A region covered by later ones in front has nothing left to share
        // or to add: it leaves the list (the head stays), the others keep
        // their order. last is always the node before following.
        if (nothingLeft(region->mask)) {
            if (region == this)
                last = region;
            else
                last->next = following;
            if (nothingLeft(m))
                return;
            region = following;
            continue;
        }
        last = region;
        if (m.IsFull()) {
            // All of the region is shared: the general case below would
            // find the intersection to be the region's own mask.
            region->colour = over(region->colour, c, region->colour.a + (1.0f - region->colour.a) * c.a);
            m.Difference(region->mask);
            if (nothingLeft(m))
                return;
            region = following;
            continue;
        }
        SR_SamplingMask shared = m;
        shared.Intersection(region->mask);
        if (!nothingLeft(shared)) {
            const SR_Colour composite = over(region->colour, c, region->colour.a + (1.0f - region->colour.a) * c.a);
            SR_SamplingMask rest = region->mask;
            rest.Difference(shared);
            m.Difference(shared);
            if (nothingLeft(rest)) {
                // All of the region is shared: it takes the composite colour
                // in place of an emptied region followed by a new one, which
                // would add and compose the same.
                region->mask = shared;
                region->colour = composite;
            } else {
                region->mask = rest;
                SR_TransparencySubPixel* node = pool.Allocate(shared, composite);
                node->next = following;
                region->next = node;
                last = node;
            }
        }
        if (nothingLeft(m))
            return;
        region = following;
    }
    SR_TransparencySubPixel* tail = pool.Allocate(m, c);
    tail->next = last->next;
    last->next = tail;
#endif
}

namespace {
// A node is a cache line, and a pixel's two first nodes a pair of lines,
// which the processor fetches together.
constexpr std::align_val_t kNodeAlignment{128};
static_assert(sizeof(SR_TransparencySubPixel) == 64, "a node a cache line");
static_assert(std::is_trivially_destructible_v<SR_TransparencySubPixel>, "nodes are dropped without being run down");
} // namespace

void SR_Sampling::NodesDeleter::operator()(SR_TransparencySubPixel* nodes) const
{
    ::operator delete(nodes, kNodeAlignment);
}

void SR_Sampling::makeLists()
{
    m_lists.reset(new SR_TransparencySubPixel*[std::size_t(m_width)]);
    const std::size_t count = 2 * std::size_t(m_width);
    auto* nodes = static_cast<SR_TransparencySubPixel*>(
        ::operator new(count * sizeof(SR_TransparencySubPixel), kNodeAlignment));
    for (std::size_t k = 0; k < count; ++k)
        new (nodes + k) SR_TransparencySubPixel;
    m_firstNodes.reset(nodes);
    // Whole words of 64: the loop by kinds reads the forms a word at a time.
    m_forms.reset(new std::uint8_t[(std::size_t(m_width) + 63) / 64 * 64]());
    m_pairs.reset(new PairSlot[std::size_t(m_width)]);
}

void SR_TSP_MemoryPool::NextBlock()
{
    while (current->count >= std::uint32_t(nodesPerBlock)) {
        if (!current->nodes) {
            // The first block's nodes, made at the first use.
            current->nodes = new SR_TransparencySubPixel[std::size_t(nodesPerBlock)];
            current->count = 0;
            return;
        }
        if (!current->next) {
            Block* block = new Block;
            block->nodes = new SR_TransparencySubPixel[std::size_t(nodesPerBlock)];
            current->next = block;
        }
        current = current->next;
    }
}

void SR_TSP_MemoryPool::Rewind()
{
    for (Block* b = first; b; b = b->next)
        b->count = b->nodes ? 0 : std::uint32_t(nodesPerBlock);
    current = first;
}

SR_TSP_MemoryPool* SR_Sampling::CreatePool(int nodesPerBlock)
{
    auto* pool = new SR_TSP_MemoryPool;
    pool->nodesPerBlock = std::max(nodesPerBlock, 1);
    // Without nodes the first block reads as full: most rows of most
    // frames add no transparent colour.
    pool->first = pool->current = new SR_TSP_MemoryPool::Block;
    pool->first->count = std::uint32_t(pool->nodesPerBlock);
    return pool;
}

void SR_Sampling::DeletePool(SR_TSP_MemoryPool* pool)
{
    if (!pool)
        return;
    for (SR_TSP_MemoryPool::Block* b = pool->first; b;) {
        SR_TSP_MemoryPool::Block* next = b->next;
        delete[] b->nodes;
        delete b;
        b = next;
    }
    delete pool;
}

SR_Sampling::SR_Sampling(int width, int y0, bool exactTransparency, bool antiAliasedMasks, SR_TSP_MemoryPool* pool)
    : y(y0)
    , m_exact(exactTransparency)
    , m_antiAliasedMasks(antiAliasedMasks)
    , m_width(std::max(width, 0))
    , m_pixels(new SR_SubPixel[std::size_t(m_width)])
    , m_shapeLine(m_width, y0)
    , m_groupLine(m_width, y0)
    , m_counterLine(m_width, y0)
    , m_spanStarts(new std::uint64_t[(std::size_t(m_width) + 63) / 64 + 1]())
    , m_inSpan(new std::uint64_t[(std::size_t(m_width) + 63) / 64 + 1]())
    , m_pool(pool)
    , m_drawn(new std::uint8_t[std::size_t(m_width) + 8]())
    , m_hidden(new std::uint64_t[(std::size_t(m_width) + 63) / 64 + 2]() + 1)
    , m_runStarts(new std::uint64_t[(std::size_t(m_width) + 63) / 64 + 1]())
    , m_runLast(new int[std::size_t(m_width) + 1])
    , m_rowColours(new SR_Colour[std::size_t(m_width)])
{
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    m_clipsWide = wide && !ThinsTransparency();
    m_pairSlots = m_clipsWide;
#endif
    UseThinningLoop(ThinningLoop::eWideCounted);
#if defined(__x86_64__)
    m_composesWide = g_composesWide;
#endif
    m_thinning.order = SR_Thinning::RowOrder(y0);
}

SR_MaskLine& SR_Sampling::StencilLine(std::size_t depth)
{
    if (m_stencilLines.size() <= depth)
        m_stencilLines.resize(depth + 1);
    if (!m_stencilLines[depth])
        m_stencilLines[depth] = std::make_unique<SR_MaskLine>(m_width, y);
    return *m_stencilLines[depth];
}

void SR_Sampling::UseWideCompose(bool on)
{
#if defined(__x86_64__)
    m_composesWide = on && g_composesWide;
#else
    (void)on;
#endif
}

void SR_Sampling::UseThinningLoop(ThinningLoop loop)
{
    ThinningLoop best = ThinningLoop::eSse2;
#if defined(__x86_64__) || defined(__i386__)
    static const bool counted = __builtin_cpu_supports("popcnt");
    if (counted)
        best = ThinningLoop::eCounted;
#endif
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    if (wide)
        best = ThinningLoop::eWide;
    // The processor's answers include the system keeping AVX-512 state.
    static const bool vpopcnt = wide && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")
                                && __builtin_cpu_supports("avx512vpopcntdq") && __builtin_cpu_supports("avx512vbmi");
    if (vpopcnt)
        best = ThinningLoop::eWideCounted;
#endif
    m_thinLoop = std::min(loop, best);
    m_thinsWide = m_thinLoop >= ThinningLoop::eWide && ThinsTransparency();
}

float* SR_Sampling::AllThinningShares(float a)
{
    float* const shares = ThinningShares(a);
    if (m_sharesAll)
        return shares;
    int area = 0;
#if defined(__SSE2__)
    // ThinningShare's multiply and divide, four areas at a time.
    const __m128 scale = _mm_set1_ps(0.00390625f), alpha = _mm_set1_ps(a);
    for (; area + 4 <= 257; area += 4) {
        const __m128 areas = _mm_cvtepi32_ps(_mm_setr_epi32(area, area + 1, area + 2, area + 3));
        _mm_storeu_ps(shares + area, _mm_div_ps(_mm_mul_ps(areas, scale), alpha));
    }
#endif
    for (; area <= 256; ++area)
        shares[area] = float(area) * 0.00390625f / a;
    m_sharesAll = true;
    return shares;
}

SR_Sampling::~SR_Sampling() = default;

void SR_Sampling::Reset(int y0)
{
    y = y0;
    // Undrawn pixels are empty and clear already: the whole range is
    // written as they are, without a test per pixel.
    if (!m_recordsClear && !(m_listsInUse && !m_recordsTouched))
        for (int x = m_lowest; x <= m_highest; ++x) {
            m_pixels[x].coverage.SetEmpty();
            m_pixels[x].colour = SR_Colour();
        }
    m_recordsClear = false;
    m_recordsTouched = false;
    m_clearWhenComposed = false;
    m_repeatsAskedFor = kNoRun;
    if (m_lowest <= m_highest)
        std::memset(m_drawn.get() + m_lowest, 0, std::size_t(m_highest - m_lowest + 1));
    if (m_lowest <= m_highest)
        std::fill(m_hidden.get() + (m_lowest >> 6), m_hidden.get() + (m_highest >> 6) + 1, std::uint64_t(0));
    m_hidden[kAnyHidden] = m_readHiddenAlways;
    if (m_spansInUse) {
        // Spans lie within the drawn range.
        std::fill(m_spanStarts.get() + (m_lowest >> 6), m_spanStarts.get() + (m_highest >> 6) + 1, std::uint64_t(0));
        std::fill(m_inSpan.get() + (m_lowest >> 6), m_inSpan.get() + (m_highest >> 6) + 1, std::uint64_t(0));
        m_spansInUse = false;
    }
    if (m_runCount > 0 && m_lowest <= m_highest)
        // Filled stretches lie within the drawn range.
        std::fill(m_runStarts.get() + (m_lowest >> 6), m_runStarts.get() + (m_highest >> 6) + 1, std::uint64_t(0));
    m_lowest = m_width;
    m_highest = -1;
    m_runCount = 0;
    m_listsInUse = false;
    if (m_pool)
        m_pool->Rewind();
    m_clipping.clear();
    m_full = false;
    m_nothingDrawn = true;
    m_rowOwner = nullptr;
    m_repeatsThrough = kNoRun;
    m_moved = false;
    m_thinned = false;
    m_thinning.order = SR_Thinning::RowOrder(y0);
}

bool SR_Sampling::Full() const
{
    if (m_nothingDrawn)
        return false;
    if (m_full)
        return true;
    if (m_lowest > 0 || m_highest < m_width - 1)
        return false;
    // A hidden pixel is full: only the others are looked at, in order, so
    // that the pixels made full on the way are those a whole scan makes.
    for (int x = NextOf(0, m_width - 1, true); x < m_width; x = NextOf(x + 1, m_width - 1, true)) {
        SR_SamplingMask& c = m_pixels[x].coverage;
        if (c.IsFull())
            continue;
        if (c.IsPartial() && c.AllBitsSet()) {
            c.SetFull();
            markHidden(m_hidden.get(), std::size_t(x));
            continue;
        }
        return false;
    }
    m_full = true;
    return true;
}

void SR_Sampling::SetFlattenActive(bool on)
{
    m_flattenActive = on;
    if (on && !m_flatten)
        m_flatten.reset(new SR_SamplingMask[std::size_t(m_width)]);
    if (on)
        for (int x = 0; x < m_width; ++x)
            m_flatten[x].SetEmpty();
}

void SR_Sampling::ClipWithClippingPlane(int x, SR_SamplingMask& m) const
{
    for (const SR_MaskLine* mask : m_clipping) {
        if (x < mask->lowest() || x > mask->highest()) {
            m.SetEmpty();
            return;
        }
        if (m.IsEmpty())
            return;
        m.Difference((*mask)[x]);
    }
}

void SR_Sampling::setBits(std::uint64_t* words, int first, int last, bool on)
{
    if (first > last)
        return;
    // The bits of each word from first's up to last's, the last one's cut
    // after last.
    const std::size_t lastWord = std::size_t(last) >> 6;
    std::uint64_t ones = ~std::uint64_t(0) << (first & 63);
    for (std::size_t word = std::size_t(first) >> 6;; ++word, ones = ~std::uint64_t(0)) {
        if (word == lastWord)
            ones &= ~std::uint64_t(0) >> (63 - (last & 63));
        if (on)
            words[word] |= ones;
        else
            words[word] &= ~ones;
        if (word == lastWord)
            return;
    }
}

void SR_Sampling::newSpan(int first, int last, const SR_Colour& c)
{
    setSpan(first, last, c);
    setBits(m_inSpan.get(), first, last, true);
    m_spansInUse = true;
}

void SR_Sampling::pairToNodes(int x) const
{
    SR_TransparencySubPixel* const nodes = &m_firstNodes.get()[2 * std::size_t(x)];
    // Copies first: the stores into the nodes would make each read again.
    const PairSlot slot = m_pairs[x];
    SR_SamplingMask kept, rest;
    kept.state = rest.state = SR_SamplingMask::ePartial;
    for (int k = 0; k < 8; ++k) {
        kept.rows[k] = slot.rows[k];
        rest.rows[k] = ~slot.rows[k];
    }
    nodes[0].mask = kept;
    nodes[0].closed = true;
    nodes[0].colour = slot.colour[0];
    nodes[0].next = &nodes[1];
    nodes[1].mask = rest;
    nodes[1].closed = false;
    nodes[1].next = nullptr;
    nodes[1].colour = slot.colour[1];
    m_lists[x] = nodes;
}

const SR_TransparencySubPixel* SR_Sampling::spanRegion(int first) const
{
    if (!m_spanRegions)
        m_spanRegions.reset(new SR_TransparencySubPixel[std::size_t(m_width)]);
    SR_TransparencySubPixel& region = m_spanRegions[first];
    region.mask = SR_SamplingMask::Full();
    region.next = nullptr;
    region.colour = m_spans[first].colour;
    return &region;
}

// Inlined into its callers: a stretch of edges leaves a span at every
// pixel of it.
[[gnu::always_inline]] inline SR_Colour SR_Sampling::leaveSpan(int x, const SpanWords& words)
{
    const std::uint64_t bit = std::uint64_t(1) << (x & 63);
    std::uint64_t& starts = words.starts[std::size_t(x) >> 6];
    if (starts & bit) {
        // The span's first pixel (as a stretch of edges leaves it pixel by
        // pixel): the rest of the span starts at the next one.
        const Span& span = words.spans[x];
        const int spanLast = span.last;
        const SR_Colour colour = span.colour;
        starts &= ~bit;
        if (x < spanLast)
            setSpan(words.spans, words.starts, x + 1, spanLast, colour);
        words.in[std::size_t(x) >> 6] &= ~bit;
        return colour;
    }
    // Within the span: its first pixel lies before x.
    Span& span = words.spans[spanStartIn(words.starts, x)];
    const int spanLast = span.last;
    const SR_Colour colour = span.colour;
    if (x < spanLast)
        setSpan(words.spans, words.starts, x + 1, spanLast, colour);
    span.last = x - 1;
    words.in[std::size_t(x) >> 6] &= ~bit;
    return colour;
}

[[gnu::always_inline]] inline SR_Colour SR_Sampling::leaveSpan(int x)
{
    return leaveSpan(x, spanWords());
}

void SR_Sampling::ownList(int x)
{
    SR_TransparencySubPixel* const head = firstNode(x, 0, SR_SamplingMask::Full(), leaveSpan(x));
    head->closed = true;
    m_lists[x] = head;
}

#if defined(__x86_64__)
// Inlined into clipStretch.
__attribute__((target("avx2,popcnt"))) inline void SR_Sampling::clipIntoSpan(int x, SR_SamplingMask& m,
                                                                             const SR_Colour& c,
                                                                             const SpanWords& words)
{
    const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m.rows));
    if (none(left)) {
        // Nothing shared: the pixel's own list would hold the span's one
        // region, as the span does for it (List, the adds to come and
        // Compose take the two alike), so it stays in the span.
        m.SetEmpty();
        return;
    }
    const __m256i rest = _mm256_andnot_si256(left, _mm256_set1_epi32(-1));
    if (!m_pairSlots || none(rest)) {
        clipIntoSpanListed(x, m, c);
        return;
    }
    const SR_Colour was = leaveSpan(x, words);
    const SR_Colour composite = over(was, c, was.a + (1.0f - was.a) * c.a);
    // What the walk leaves in m: no sample.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.rows), _mm256_setzero_si256());
    m.SetEmpty();
    // The nodes and the head are written when the pixel leaves the form:
    // most pairs are composed without. The words go from their vector into
    // the slot, with no mask made on the stack.
    PairSlot& slot = pairColours(x, was, composite);
    _mm256_store_si256(reinterpret_cast<__m256i*>(slot.rows), rest);
}

__attribute__((target("avx2,popcnt"))) void SR_Sampling::clipIntoSpanListed(int x, SR_SamplingMask& m,
                                                                            const SR_Colour& c)
{
    const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m.rows));
    const SR_Colour was = leaveSpan(x);
    const SR_Colour composite = over(was, c, was.a + (1.0f - was.a) * c.a);
    const __m256i rest = _mm256_andnot_si256(left, _mm256_set1_epi32(-1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.rows), _mm256_setzero_si256());
    m.SetEmpty();
    const SR_SamplingMask shared = partial(left);
    if (none(rest)) {
        SR_TransparencySubPixel* const head = firstNode(x, 0, shared, composite);
        head->closed = true;
        m_lists[x] = head;
        return;
    }
    const SR_SamplingMask kept = partial(rest);
    SR_TransparencySubPixel* const region = firstNode(x, 0, kept, was);
    region->closed = true;
    m_lists[x] = region;
    region->next = firstNode(x, 1, shared, composite);
}

namespace {
// Region, followed by next, made the one of mask r and colour was as the
// partial mask left clips c into it (ClipAndAddWide's step).
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
clipPairRegion(SR_TransparencySubPixel& region, __m256i r, __m256i left, const SR_Colour& was, const SR_Colour& c,
               SR_TransparencySubPixel* next, SR_TSP_MemoryPool& pool)
{
    region.colour = was;
    region.next = next;
    const __m256i shared = _mm256_and_si256(left, r);
    const __m256i rest = _mm256_andnot_si256(left, r);
    // The mask as the region keeps it, unless m takes all of it.
    region.mask = partial(none(shared) ? r : rest);
    if (none(shared))
        return;
    const SR_Colour composite = over(was, c, was.a + (1.0f - was.a) * c.a);
    if (none(rest)) {
        region.mask = partial(r);
        region.colour = composite;
        return;
    }
    SR_SamplingMask split = partial(shared);
    SR_TransparencySubPixel* const node = pool.Allocate(split, composite);
    node->next = next;
    region.next = node;
}
} // namespace

// Inlined into clipStretch. The pair's first region keeps the samples m
// leaves of its mask, the second the rest of the pixel's; each part m
// shares takes the composite colour, in a node of the pool after its
// region where the region keeps samples of its own.
__attribute__((target("avx2,popcnt"))) inline void SR_Sampling::clipIntoPair(int x, SR_SamplingMask& m,
                                                                             const SR_Colour& c)
{
    const PairSlot& slot = m_pairs[x];
    const __m256i kept = _mm256_load_si256(reinterpret_cast<const __m256i*>(slot.rows));
    const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m.rows));
    const __m256i ones = _mm256_set1_epi32(-1);
    SR_TransparencySubPixel* const nodes = &m_firstNodes.get()[2 * std::size_t(x)];
    SR_TSP_MemoryPool& pool = *m_pool;
    const SR_Colour front = slot.colour[0], back = slot.colour[1];
    clipPairRegion(nodes[0], kept, left, front, c, &nodes[1], pool);
    nodes[0].closed = true;
    const __m256i other = _mm256_andnot_si256(kept, ones);
    clipPairRegion(nodes[1], other, left, back, c, nullptr, pool);
    nodes[1].closed = false;
    m_lists[x] = nodes;
    m_forms[x] = eListed;
    // What the walk leaves in m: no sample.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.rows), _mm256_setzero_si256());
    m.SetEmpty();
}

// Inlined into clipEdges and clipWideRow.
__attribute__((target("avx2"))) inline int SR_Sampling::clipStretch(int x, int last, SR_MaskLine& line,
                                                                     const SR_Colour& c, ExactRow& row, bool atEdge)
{
    // A copy, which the stores into the nodes cannot change.
    const SR_Colour colour = c;
    SR_TSP_MemoryPool& pool = *row.pool;
    const int first = x;
    // Locals, so that the loop's tests read no member after the stores into
    // the marks and forms (bytes, which may alias anything).
    SR_SamplingMask* const masks = &line[0];
    const std::uint64_t* const inSpan = row.words.in;
    const std::uint8_t* const forms = row.forms;
    std::uint8_t* const drawn = row.drawn;
    const SR_SubPixel* const pixels = row.pixels;
    const bool records = row.records;
    const SpanWords words = row.words;
    // Every mask past the line's last touched pixel is empty: a stretch up
    // to it ends at its first empty mask alone, where the pixel after it is
    // one of the line's.
    if (!atEdge && !(x <= last && !masks[x].IsEmpty()))
        return x;
    do {
        SR_SamplingMask& m = masks[x];
        if (records && !pixels[x].coverage.IsEmpty()) {
            // Behind coverage of its own, the pixel takes the long way.
            addWithAlpha(x, m, colour);
            m.SetEmpty();
            continue;
        }
        if (m.IsPartial() && (inSpan[std::size_t(x) >> 6] >> (x & 63) & 1u)) {
            clipIntoSpan(x, m, colour, words);
        } else if (m.IsPartial() && forms[x] == ePair) {
            clipIntoPair(x, m, colour);
        } else {
            // A partial mask here meets neither a span nor a pair.
            SR_TransparencySubPixel*& head = m.IsPartial() ? m_lists[x] : listAt(x);
            if (!head)
                head = firstNode(x, 0, m, colour);
            else if (m.IsFull())
                head->AddBehindAllWide(m, colour, pool);
            else
                head->ClipAndAddWide(m, colour, pool);
        }
        // As Finish leaves an uncovered pixel.
        drawn[x] = 1;
        m.SetEmpty();
    } while (++x <= last && !masks[x].IsEmpty());
    // Pixels behind coverage of their own were drawn, in the range already.
    row.Drew(first, x - 1);
    return x;
}

__attribute__((target("avx2,popcnt"))) int SR_Sampling::clipEdges(int x, int last, SR_MaskLine& line,
                                                                   const SR_Colour& c)
{
    ExactRow row;
    startExactRow(row, c);
    x = clipStretch(x, last, line, c, row, false);
    drewRow(row);
    return x;
}
#endif

void SR_Sampling::AddNoAlphaBehind(int x, SR_SamplingMask& m, const SR_Colour& c)
{
    if (m_flattenActive)
        m.Difference(m_flatten[x]);
    AddOpaque(x, m, c);
    Finish(x, m);
}

#if defined(__x86_64__)
// The nodes are made again when the pixel leaves the form.
[[gnu::always_inline]] inline bool SR_Sampling::pairBehind(int x, SR_TransparencySubPixel* head, const SR_Colour& c)
{
    if (!head->mask.IsPartial())
        return false;
    const int area = countedArea(head->mask);
    if (area == 0 || area == 256)
        return false;
    makePair(x, over(head->colour, c, head->colour.a + (1.0f - head->colour.a) * c.a), c, head->mask.rows);
    return true;
}
#endif

// Inlined into BlendRun and clipWideRow.
inline int SR_Sampling::blendExact(int x, int last, const SR_MaskLine& line, const SR_Colour& c, ExactRow& row)
{
    const int first = x;
    // Locals, so that the stores into the lists and their nodes do not make
    // the loop read its pointers again.
    const SR_SubPixel* const pixels = row.pixels;
    SR_TransparencySubPixel** const lists = row.lists;
    const std::uint8_t* const forms = row.forms;
    PairSlot* const pairs = row.pairs;
    // Marked drawn as fresh passes them.
    std::uint8_t* const drawn = row.drawn;
    SR_TSP_MemoryPool& pool = *row.pool;
    const SR_SamplingMask* const masks = x <= last ? &line[0] : nullptr;
    const bool records = row.records;
    // A copy, which the stores into the nodes cannot change.
    const SR_Colour colour = c;
    // The run goes on to the first pixel with a mask of its own: a line's
    // own runs hold none.
    const int end = line.KeepsRuns() ? last + 1 : runEnd(masks, x, last);
    // The run's part of the span holding pixel x goes behind the span's one
    // region, once for all its pixels; the pixel after that part is
    // returned. Runs mostly start where a span does (the edge before them
    // left it) and take it whole.
    const auto behindSpan = [&](int from) __attribute__((always_inline))
    {
        const bool atStart = m_spanStarts[std::size_t(from) >> 6] >> (from & 63) & 1u;
        const int start = atStart ? from : spanStartOf(from);
        Span& span = m_spans[start];
        const int spanLast = span.last;
        const SR_Colour was = span.colour;
        if (atStart && spanLast < end) {
            span.colour = over(was, colour, was.a + (1.0f - was.a) * colour.a);
            return spanLast + 1;
        }
        const int to = std::min(spanLast, end - 1);
        if (start < from)
            span.last = from - 1;
        if (to < spanLast)
            setSpan(to + 1, spanLast, was);
        setSpan(from, to, over(was, colour, was.a + (1.0f - was.a) * colour.a));
        return to + 1;
    };
    // Pixel from, never drawn since the reset, is uncovered and without
    // regions: so are the pixels after it up to the first drawn one before
    // stop, which share the colour as a span; the span's last pixel is
    // returned.
    const auto fresh = [&](int from, int stop) __attribute__((always_inline))
    {
        drawn[from] = 1;
        int to = from + 1;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Eight marks at a time, those from stop on read as set (the marks
        // run eight bytes past the row): the first drawn pixel is the first
        // byte set, the bytes before it are set with it.
        constexpr std::uint64_t kEightMarks = 0x0101010101010101u;
        for (std::uint64_t marks;; to += 8) {
            std::memcpy(&marks, drawn + to, 8);
            const int left = stop - to;
            const std::uint64_t past = left < 8 ? kEightMarks << (8 * left) : 0;
            if (const std::uint64_t ends = marks | past) {
                const int before = __builtin_ctzll(ends) >> 3;
                marks |= kEightMarks & ((std::uint64_t(1) << (8 * before)) - 1);
                std::memcpy(drawn + to, &marks, 8);
                to += before;
                break;
            }
            std::memcpy(drawn + to, &kEightMarks, 8);
        }
#else
        for (; to < stop && !drawn[to]; ++to)
            drawn[to] = 1;
#endif
        newSpan(from, to - 1, colour);
        return to - 1;
    };
    const bool oneLoop = row.oneLoop;
#if defined(__x86_64__)
    // Where no pixel has coverage of its own, pixel from, not a pair, goes
    // behind its regions alone, a closed list taking the colour without its
    // masks being read, as AddBehindAllWide takes it (a closed list with a
    // whole first region is that region alone); the last pixel it took is
    // returned.
    const auto behindListed = [&](int from, int stop) __attribute__((always_inline))
    {
        SR_TransparencySubPixel* head = lists[from];
        // The next pixel's head is fetched while this one's list is walked:
        // the walk's guesses fail often and would otherwise start that
        // load late.
        if (SR_TransparencySubPixel* const following = lists[std::min(from + 1, stop - 1)])
            __builtin_prefetch(following, 1);
        if (!head)
            return fresh(from, stop);
        if (head->closed) {
            behindClosedPeeled(head, colour);
        } else if (head->mask.IsFull()) {
            head->colour = over(head->colour, colour, head->colour.a + (1.0f - head->colour.a) * colour.a);
        } else if (!(m_pairSlots && !head->next && pairBehind(from, head, colour))) {
            SR_SamplingMask full = SR_SamplingMask::Full();
            head->AddBehindAllWide(full, colour, pool);
        }
        return from;
    };
    if (oneLoop) {
        // The pixels between spans and the spans come in turn in one loop,
        // which leaves them at the run's end only.
        const ColourPair behind = row.behind;
        PairSlot spare;
        for (int stop = InSpan(x) ? x : nextInSpan(x, end);;) {
            for (; x < stop; ++x) {
                if (forms[x] == ePair) {
                    const int taken = behindNextIfPair(pairs, spare, forms, ePair, x, stop, behind);
                    behindTwo(pairs[x].colour, behind);
                    x += taken;
                    continue;
                }
                x = behindListed(x, stop);
            }
            // x is the run's end, or a span's pixel.
            if (x >= end)
                break;
            x = behindSpan(x);
            // Most runs end in their last span: that is known here once.
            if (x >= end)
                break;
            stop = nextInSpan(x, end);
        }
    }
#endif
    while (x < end) {
        if (InSpan(x)) {
            x = behindSpan(x);
            continue;
        }
        const int stop = nextInSpan(x, end);
#if defined(__x86_64__)
        if (m_clipsWide && !records) {
            // By spans, a pixel a step (BlendRunsInOneLoop off).
            ColourPair behind;
            colourTwice(colour, behind);
            for (; x < stop; ++x) {
                if (forms[x] == ePair) {
                    behindTwo(pairs[x].colour, behind);
                    continue;
                }
                x = behindListed(x, stop);
            }
            continue;
        }
#endif
        for (; x < stop; ++x) {
            const SR_SamplingMask& coverage = pixels[x].coverage;
            if (records && coverage.IsFull())
                continue;
            if (records && !coverage.IsEmpty()) {
                SR_SamplingMask full = SR_SamplingMask::Full();
                AddWithAlpha(x, full, colour);
                continue;
            }
#if defined(__x86_64__)
            if (forms[x] == ePair) {
                ColourPair behind;
                colourTwice(colour, behind);
                behindTwo(pairs[x].colour, behind);
                continue;
            }
#endif
            // Over an uncovered pixel the colour goes behind its regions: all
            // of a whole first region is shared (and nothing is left for the
            // others), no region gives a new one, which uncovered pixels
            // without regions next to it share as a span.
            SR_TransparencySubPixel* head = lists[x];
            if (!head) {
                x = fresh(x, stop);
            } else if (head->mask.IsFull()) {
                head->colour = over(head->colour, colour, head->colour.a + (1.0f - head->colour.a) * colour.a);
            } else {
                SR_SamplingMask full = SR_SamplingMask::Full();
#if defined(__x86_64__)
                if (m_clipsWide) {
                    // A closed list takes the colour without its masks
                    // being read, as AddBehindAllWide takes it.
                    if (head->closed)
                        behindClosedPeeled(head, colour);
                    else
                        head->AddBehindAllWide(full, colour, pool);
                    continue;
                }
#endif
                head->AddBehindAll(full, colour, pool);
            }
        }
    }
    // Every pixel of first .. x - 1 is drawn now: those covered were
    // already, the others were just added to. The one loop meets no pixel
    // it did not mark but those with lists or in spans, which were marked
    // as they took them.
    if (x > first && !oneLoop)
        std::memset(m_drawn.get() + first, 1, std::size_t(x - first));
    // Pixels that were covered are within the range already.
    if (x > first)
        row.Drew(first, x - 1);
    return x;
}

int SR_Sampling::BlendRun(int x, int last, const SR_MaskLine& line, const SR_Colour& c)
{
    if (!(m_exact && m_pool) || m_flattenActive || !(c.a > 0.0f && c.a < 1.0f)) {
        if (!(m_exact && m_pool) && !m_flattenActive && !m_listsInUse && c.a > 0.0f && c.a < 1.0f)
            return ThinRun(x, last, line, c);
        for (; x <= last && line[x].IsEmpty(); ++x) {
            SR_SamplingMask full = SR_SamplingMask::Full();
            AddWithAlpha(x, full, c);
        }
        return x;
    }
    ExactRow row;
    startExactRow(row, c);
    x = blendExact(x, last, line, c, row);
    drewRow(row);
    return x;
}

#if defined(__SSE2__)
namespace {
// Set bits of two vectors: by the SSE2 count, or (kCounted) by popcnt.
template <bool kCounted>
[[gnu::always_inline]] inline int bitCount(__m128i low, __m128i high)
{
    if constexpr (kCounted) {
        std::uint64_t w[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 2), high);
        return __builtin_popcountll(w[0]) + __builtin_popcountll(w[1]) + __builtin_popcountll(w[2])
               + __builtin_popcountll(w[3]);
    } else {
        SR_SamplingMask m;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m.rows), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m.rows + 4), high);
        return m.Area();
    }
}
} // namespace

// Each pixel as AddWithAlpha thins it, with the masks in vectors: the
// thinned mask m is the pattern less the coverage, and the coverage with m
// added is the coverage with the pattern.
template <bool kCounted>
[[gnu::always_inline]] inline int SR_Sampling::thinPixels(int x, int last, const SR_MaskLine& line, const SR_Colour& c)
{
    // A pixel's share of c for each area: the same divide AddTransparent
    // does, once per area met in a row.
    int lastArea = -1;
    float share = 0.0f;
    SR_Thinning::Thinner thinner(m_thinning, SR_SamplingMask::ThinningLevel(c.a));
    const __m128 colour = _mm_loadu_ps(&c.b);
    // The first and last pixels thinned.
    int done = -1, lastDone = -1;
    // Locals, so that the stores into the pixels do not make the loop read
    // its pointers again.
    SR_SubPixel* const pixels = m_pixels.get();
    std::uint64_t* const hidden = m_hidden.get();
    const SR_SamplingMask* const masks = x <= last ? &line[0] : nullptr;
    for (; x <= last && masks[x].IsEmpty(); ++x) {
        SR_SubPixel& pixel = pixels[x];
        if (pixel.coverage.IsFull())
            continue;
        done = done < 0 ? x : done;
        lastDone = x;
        const std::uint32_t* keep = thinner.Next();
        const __m128i k0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep));
        const __m128i k1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + 4));
        const bool empty = pixel.coverage.IsEmpty();
        const __m128i c0 = empty ? _mm_setzero_si128() : _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel.coverage.rows));
        const __m128i c1 =
            empty ? _mm_setzero_si128() : _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel.coverage.rows + 4));
        const int area = bitCount<kCounted>(_mm_andnot_si128(c0, k0), _mm_andnot_si128(c1, k1));
        if (area != lastArea) {
            lastArea = area;
            share = float(area) * 0.00390625f / c.a;
        }
        if (area > 0) {
            _mm_storeu_ps(&pixel.colour.b, _mm_add_ps(_mm_loadu_ps(&pixel.colour.b), _mm_mul_ps(colour, _mm_set1_ps(share))));
            const __m128i u0 = _mm_or_si128(c0, k0), u1 = _mm_or_si128(c1, k1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel.coverage.rows), u0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel.coverage.rows + 4), u1);
            // Every bit set: Finish makes the coverage full.
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(u0, u1), _mm_set1_epi8(-1))) == 0xffff) {
                pixel.coverage.state = SR_SamplingMask::eFull;
                markHidden(hidden, std::size_t(x));
            } else {
                pixel.coverage.state = SR_SamplingMask::ePartial;
            }
        } else if (pixel.coverage.IsPartial() && pixel.coverage.AllBitsSet()) {
            pixel.coverage.SetFull();
            markHidden(hidden, std::size_t(x));
        }
    }
    thinned(done, lastDone);
    return x;
}

void SR_Sampling::thinned(int done, int lastDone)
{
    if (done < 0)
        return;
    // As Finish leaves each pixel thinned; those passed over between them
    // were full, so drawn already.
    m_thinned = true;
    m_rowOwner = nullptr;
    std::memset(m_drawn.get() + done, 1, std::size_t(lastDone - done + 1));
    m_nothingDrawn = false;
    m_lowest = std::min(m_lowest, done);
    m_highest = std::max(m_highest, lastDone);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("popcnt"))) int SR_Sampling::thinCounted(int x, int last, const SR_MaskLine& line,
                                                                const SR_Colour& c)
{
    return thinPixels<true>(x, last, line, c);
}
#endif

#endif

#if defined(__x86_64__)
namespace {
// colour + c x share, the multiply and the add kept apart, as in the other
// loops.
[[gnu::always_inline]] inline void addShare(float* colour, __m128 c, float share)
{
    _mm_storeu_ps(colour, _mm_add_ps(_mm_loadu_ps(colour), _mm_mul_ps(c, _mm_set1_ps(share))));
}

// Set bits of a pixel's 256 samples; kVpopcnt counts the four words at once
// (where the processor has AVX512-VPOPCNTDQ, VBMI and VL). The instructions
// go in by asm so that no code here is compiled for an AVX-512 target, under
// which g++ fuses the colours' multiplies and adds, and the pictures change.
template <bool kVpopcnt>
[[gnu::always_inline]] inline __attribute__((target("avx2,popcnt"))) std::ptrdiff_t samples(__m256i m)
{
    if constexpr (kVpopcnt) {
        // The four counts (each under 256) gathered into the low word's
        // bytes by vpermb, the rest of it zero, and summed by one psadbw.
        const __m256i gather = _mm256_setr_epi8(0, 8, 16, 24, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                1, 1, 1, 1, 1, 1, 1, 1);
        __m256i counts;
        asm("vpopcntq %1, %0\n\tvpermb %0, %2, %0" : "=&x"(counts) : "x"(m), "x"(gather));
        return _mm_cvtsi128_si32(_mm_sad_epu8(_mm256_castsi256_si128(counts), _mm_setzero_si128()));
    }
    // Summed in 64 bits, as popcnt counts: an index taken from the sum
    // needs no sign extension.
    const __m128i low = _mm256_castsi256_si128(m), high = _mm256_extracti128_si256(m, 1);
    return std::ptrdiff_t(_mm_popcnt_u64(std::uint64_t(_mm_cvtsi128_si64(low)))
                          + _mm_popcnt_u64(std::uint64_t(_mm_extract_epi64(low, 1)))
                          + _mm_popcnt_u64(std::uint64_t(_mm_cvtsi128_si64(high)))
                          + _mm_popcnt_u64(std::uint64_t(_mm_extract_epi64(high, 1))));
}

// thinMaskWide<false, true> for an edge pixel not full, without a branch on
// the states or the area: the edges' stretches are a pixel or two, and
// their states and areas change from one to the next. A share of no sample
// adds nothing; a coverage that gains none keeps its state, unless every
// bit is set (then it becomes full, as Finish leaves it, and true is
// returned: the caller hides it).
template <bool kVpopcnt>
[[gnu::always_inline]] inline __attribute__((target("avx2,popcnt"))) bool
thinEdgePixel(SR_SubPixel& pixel, const SR_SamplingMask& m, const std::uint32_t* keep, __m128 colour,
              const float* shares)
{
    SR_SamplingMask& coverage = pixel.coverage;
    __m256i* const rows = reinterpret_cast<__m256i*>(coverage.rows);
    const __m256i ones = _mm256_set1_epi32(-1);
    const std::int32_t state = coverage.state;
    // The words of an empty coverage or a full mask are not looked at.
    const __m256i covered = _mm256_and_si256(_mm256_loadu_si256(rows),
                                             _mm256_set1_epi32(-std::int32_t(state == SR_SamplingMask::ePartial)));
    const __m256i wanted = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m.rows)),
                                           _mm256_set1_epi32(-std::int32_t(m.IsFull())));
    const __m256i thin = _mm256_and_si256(_mm256_andnot_si256(covered, wanted),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keep)));
    const std::ptrdiff_t area = samples<kVpopcnt>(thin);
    addShare(&pixel.colour.b, colour, shares[area]);
    const __m256i both = _mm256_or_si256(covered, thin);
    _mm256_storeu_si256(rows, both);
    const bool full = _mm256_testc_si256(both, ones) != 0;
    const std::int32_t gained = area > 0 ? std::int32_t(SR_SamplingMask::ePartial) : state;
    coverage.state = full ? std::int32_t(SR_SamplingMask::eFull) : gained;
    return full;
}

// n >= 1 marks of one from d on, stored in words rather than by a call:
// an edge's stretch is a pixel or two.
[[gnu::always_inline]] inline void markDrawn(std::uint8_t* d, int n)
{
    const std::uint64_t ones = 0x0101010101010101u;
    if (n < 4) {
        d[0] = d[n >> 1] = d[n - 1] = 1;
    } else if (n < 8) {
        std::memcpy(d, &ones, 4);
        std::memcpy(d + n - 4, &ones, 4);
    } else {
        for (int k = 0; k + 8 < n; k += 8)
            std::memcpy(d + k, &ones, 8);
        std::memcpy(d + n - 8, &ones, 8);
    }
}

// The first pixel from x on, at most last + 1, that is not full or whose
// mask in masks is not empty; the full pixels passed are those a thinning
// loop would skip.
[[gnu::always_inline]] inline int skipFull(const SR_SubPixel* pixels, int x, int last, const SR_SamplingMask* masks)
{
    while (x <= last && masks[x].IsEmpty() && pixels[x].coverage.IsFull())
        ++x;
    return x;
}
} // namespace

struct SR_Sampling::WideThinner
{
    WideThinner(SR_Sampling& s, const SR_Colour& c)
        : shares(s.AllThinningShares(c.a))
        , thinner(s.m_thinning, s.m_sharesLevel)
        , colour(_mm_loadu_ps(&c.b))
        , alpha(c.a)
        , pixels(s.m_pixels.get())
        , hidden(s.m_hidden.get())
        , patterns(&s.m_thinning)
        , drawn(s.m_drawn.get())
        , order(thinner.Order())
        , m_sampling(s)
    {}
    WideThinner(const WideThinner&) = delete;
    WideThinner& operator=(const WideThinner&) = delete;
    // As Finish leaves each pixel thinned: the loops mark the pixels they
    // thin drawn (a full pixel is drawn already), the row takes their range.
    ~WideThinner()
    {
        thinner.SetOrder(order);
        if (highest < 0)
            return;
        m_sampling.m_thinned = true;
        m_sampling.m_rowOwner = nullptr;
        m_sampling.m_nothingDrawn = false;
        m_sampling.m_lowest = std::min(m_sampling.m_lowest, lowest);
        m_sampling.m_highest = std::max(m_sampling.m_highest, highest);
    }
    // Pixels first .. last were thinned or full before (none when first >
    // last; first is not full): all are drawn, as a full pixel is already.
    // Marked at once, the loops keep no store and no first pixel of their
    // own.
    void Drawn(int first, int last)
    {
        if (first > last)
            return;
        markDrawn(drawn + first, last - first + 1);
        lowest = std::min(lowest, first);
        highest = std::max(highest, last);
    }

    // The words of the order after at, which becomes it (madeWords: the
    // words made); their samples are then patterns->area[at]. The loops keep the order
    // and the words in locals: the stores into the pixels could alias the
    // thinner's.
    template <bool kAllMade>
    [[gnu::always_inline]] const std::uint32_t* Next(std::uint8_t& at, const std::uint32_t (*madeWords)[8])
    {
        if constexpr (kAllMade)
            return madeWords[++at];
        thinner.SetOrder(at);
        const std::uint32_t* const words = thinner.Next();
        at = thinner.Order();
        return words;
    }

    // The shares first: taking them keeps the level the thinner is made at.
    float* const shares;
    SR_Thinning::Thinner thinner;
    const __m128 colour;
    const float alpha;
    // Locals, so that the stores into the pixels do not make the loops
    // read their pointers again.
    SR_SubPixel* const pixels;
    std::uint64_t* const hidden;
    // The words and areas by one pointer: a register fewer in the loops.
    const SR_Thinning* const patterns;
    std::uint8_t* const drawn;
    std::uint8_t order;
    int lowest = std::numeric_limits<int>::max();
    int highest = -1;

private:
    SR_Sampling& m_sampling;
};

// thinPixels<true> with a pixel's 256 samples in one vector: the same
// words, counts and colours.
__attribute__((target("avx2,popcnt"))) int SR_Sampling::thinWide(int x, int last, const SR_MaskLine& line,
                                                                  const SR_Colour& c)
{
    WideThinner t(*this, c);
    const SR_SamplingMask* const masks = x <= last ? &line[0] : nullptr;
    return t.thinner.AllMade() ? thinWidePixels<true, false>(t, x, last, masks)
                               : thinWidePixels<false, false>(t, x, last, masks);
}

template <bool kAllMade, bool kVpopcnt>
[[gnu::always_inline]] inline __attribute__((target("avx2,popcnt"))) int
SR_Sampling::thinWidePixels(WideThinner& t, int x, int last, const SR_SamplingMask* masks)
{
    // The run ends at the first pixel with a mask of its own, found on the
    // way: the pixels thinned are those not full before it.
    SR_SubPixel* const pixels = t.pixels;
    x = skipFull(pixels, x, last, masks);
    const int first = x;
    std::uint64_t* const hidden = t.hidden;
    const SR_Thinning* const patterns = t.patterns;
    float* const shares = t.shares;
    const __m128 colour = t.colour;
    std::uint8_t order = t.order;
    for (; x <= last && masks[x].IsEmpty(); ++x) {
        SR_SubPixel& pixel = pixels[x];
        if (pixel.coverage.IsFull())
            continue;
        const std::uint32_t* const words = t.Next<kAllMade>(order, patterns->words);
        thinRunPixel<kVpopcnt>(pixel, pixels, hidden, words, patterns->area + order, colour, shares);
    }
    t.order = order;
    t.Drawn(first, x - 1);
    return x;
}

template <bool kVpopcnt>
[[gnu::always_inline]] inline __attribute__((target("avx2,popcnt"))) void
SR_Sampling::thinRunPixel(SR_SubPixel& pixel, const SR_SubPixel* row, std::uint64_t* hidden, const std::uint32_t* keep,
                          const std::uint16_t* keepArea, __m128 colour, const float* shares)
{
    // The pixel's place only where it becomes full: the loops step pointers.
    const auto hide = [&pixel, row, hidden] {
        const std::size_t x = std::size_t(&pixel - row);
        markHidden(hidden, x);
    };
    const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keep));
    __m256i* const rows = reinterpret_cast<__m256i*>(pixel.coverage.rows);
    if (pixel.coverage.IsEmpty()) {
        // Nothing covered yet: the pixel takes the pattern whole, whose
        // samples were counted when it was made.
        const int area = *keepArea;
        if (area > 0) {
            addShare(&pixel.colour.b, colour, shares[area]);
            _mm256_storeu_si256(rows, words);
            if (area == 256) {
                pixel.coverage.state = SR_SamplingMask::eFull;
                hide();
            } else {
                pixel.coverage.state = SR_SamplingMask::ePartial;
            }
        }
        return;
    }
    // Partial: a share of no sample adds nothing and the words stay, so the
    // pixel takes no branch on its area. The coverage stays partial unless
    // every sample is now set (or was: then it becomes full, as Finish
    // leaves it).
    const __m256i covered = _mm256_loadu_si256(rows);
    const std::ptrdiff_t area = samples<kVpopcnt>(_mm256_andnot_si256(covered, words));
    addShare(&pixel.colour.b, colour, shares[area]);
    const __m256i both = _mm256_or_si256(covered, words);
    _mm256_storeu_si256(rows, both);
    if (_mm256_testc_si256(both, _mm256_set1_epi32(-1))) {
        pixel.coverage.state = SR_SamplingMask::eFull;
        hide();
    }
}

// The mask less the coverage, thinned and added as thinOne adds it.
template <bool kThinsMask, bool kAllShares, bool kVpopcnt>
[[gnu::always_inline]] inline __attribute__((target("avx2,popcnt"))) void
SR_Sampling::thinMaskWide(SR_SubPixel& pixel, int x, std::uint64_t* hidden, SR_SamplingMask& m,
                          const std::uint32_t* keep, __m128 colour, float alpha, float* shares)
{
    SR_SamplingMask& coverage = pixel.coverage;
    __m256i* const rows = reinterpret_cast<__m256i*>(coverage.rows);
    const __m256i ones = _mm256_set1_epi32(-1);
    const bool partial = coverage.IsPartial();
    const __m256i covered = partial ? _mm256_loadu_si256(rows) : _mm256_setzero_si256();
    const __m256i wanted = m.IsFull() ? ones : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m.rows));
    const __m256i thin = _mm256_and_si256(_mm256_andnot_si256(covered, wanted),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keep)));
    if constexpr (kThinsMask) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.rows), thin);
        m.state = SR_SamplingMask::ePartial;
    }
    const int area = int(samples<kVpopcnt>(thin));
    // As Finish leaves the pixel (no flatten group here): a coverage with
    // every bit set becomes full and hidden.
    bool full = false;
    if (area > 0) {
        addShare(&pixel.colour.b, colour, kAllShares ? shares[area] : ThinningShare(shares, area, alpha));
        const __m256i both = _mm256_or_si256(covered, thin);
        _mm256_storeu_si256(rows, both);
        full = _mm256_testc_si256(both, ones) != 0;
        coverage.state = full ? SR_SamplingMask::eFull : SR_SamplingMask::ePartial;
    } else if (partial && _mm256_testc_si256(covered, ones)) {
        full = true;
        coverage.SetFull();
    }
    if (full)
        markHidden(hidden, std::size_t(x));
}

// AddWithAlpha of a transparent colour by thinning, without a flatten
// group, in AVX2 vectors.
__attribute__((target("avx2,popcnt"))) void SR_Sampling::thinOneWide(int x, SR_SamplingMask& m, const SR_Colour& c)
{
    // The words first: making them is a call, and no vector is kept over it.
    const std::uint32_t* const keep = m_thinning.Next(c.a);
    thinMaskWide<true, false, false>(m_pixels[x], x, m_hidden.get(), m, keep, _mm_loadu_ps(&c.b), c.a, ThinningShares(c.a));
    m_thinned = true;
    m_rowOwner = nullptr;
    MarkDrawn(x);
}

template <bool kAllMade>
[[gnu::always_inline]] inline __attribute__((target("avx2,popcnt"))) int
SR_Sampling::thinWidePassed(WideThinner& t, int x, int last, const SR_SamplingMask* masks)
{
    // A mask without a sample thins to nothing: the pixel takes its pattern
    // order, is drawn, and a coverage with every bit set becomes full.
    SR_SubPixel* const pixels = t.pixels;
    x = skipFull(pixels, x, last, masks);
    const int first = x;
    std::uint64_t* const hidden = t.hidden;
    const std::uint32_t(*const made)[8] = t.patterns->words;
    std::uint8_t order = t.order;
    for (; x <= last && masks[x].IsEmpty(); ++x) {
        SR_SamplingMask& coverage = pixels[x].coverage;
        if (coverage.IsFull())
            continue;
        t.Next<kAllMade>(order, made);
        if (coverage.IsPartial() && coverage.AllBitsSet()) {
            coverage.SetFull();
            markHidden(hidden, std::size_t(x));
        }
    }
    t.order = order;
    t.Drawn(first, x - 1);
    return x;
}

template <bool kAllMade, bool kVpopcnt>
__attribute__((target("avx2,popcnt"))) void SR_Sampling::thinWideRow(SR_MaskLine& line,
                                                                    std::span<const SR_MaskLine::Run> runs,
                                                                    const SR_Colour& c)
{
    // The thinner is this call's own, so that its fields stay in registers
    // from one stretch to the next: the stores into the pixels cannot
    // reach it.
    WideThinner t(*this, c);
    const int to = line.highest();
    SR_SamplingMask* const masks = &line[0];
    const SR_MaskLine::Run* run = runs.data();
    const SR_MaskLine::Run* const runsEnd = run + runs.size();
    const int passedFirst = line.passedFirst(), passedLast = line.passedLast();
    // Each stretch of visible pixels as ForVisible finds it, after the
    // stretches before it are done.
    for (int x = NextOf(line.lowest(), to, true); x <= to; x = NextOf(x, to, true)) {
        const int b = NextOf(x, to, false) - 1;
        while (x <= b) {
            while (run != runsEnd && run->last < x)
                ++run;
            const bool inRun = run != runsEnd;
            const int runFirst = inRun ? run->first : std::numeric_limits<int>::max();
            if (!masks[x].IsEmpty() || x >= runFirst)
                x = thinWidePiece<kAllMade, kVpopcnt>(t, x, b, runFirst, inRun ? std::min(b, run->last) : -1, masks);
            else if (x >= passedFirst && x <= passedLast)
                x = thinWidePassed<kAllMade>(t, x, std::min({b, passedLast, runFirst - 1}), masks);
            else
                ++x;
        }
    }
}

// The edges' loop and thinWidePixels' in turn from x, while a pixel's mask
// is not empty or it lies in the run runFirst .. runLast (at most last):
// one loop, so that going from an edge to a run keeps the thinner's state
// where it is.
template <bool kAllMade, bool kVpopcnt>
[[gnu::always_inline]] inline __attribute__((target("avx2,popcnt"))) int
SR_Sampling::thinWidePiece(WideThinner& t, int x, int last, int runFirst, int runLast, SR_SamplingMask* masks)
{
    SR_SubPixel* const pixels = t.pixels;
    std::uint64_t* const hidden = t.hidden;
    const SR_Thinning* const patterns = t.patterns;
    float* const shares = t.shares;
    const __m128 colour = t.colour;
    std::uint8_t order = t.order;
    // The first pixel thinned: the full pixels the piece opens on are not
    // drawn by it.
    int first = -1;
    for (;;) {
        for (; x <= last && !masks[x].IsEmpty(); ++x) {
            SR_SamplingMask& m = masks[x];
            SR_SubPixel& pixel = pixels[x];
            if (!pixel.coverage.IsFull()) {
                first = first < 0 ? x : first;
                const std::uint32_t* const keep = t.Next<kAllMade>(order, patterns->words);
                if (thinEdgePixel<kVpopcnt>(pixel, m, keep, colour, shares))
                    markHidden(hidden, std::size_t(x));
            }
            m.SetEmpty();
        }
        if (x < runFirst || x > runLast)
            break;
        // A run holds no masks (a pixel with one leaves it), so its pixels
        // are thinned to its end without looking at their masks.
        if (first < 0) {
            while (x <= runLast && pixels[x].coverage.IsFull())
                ++x;
            if (x <= runLast)
                first = x;
        }
        // By pointers, x found again at the end: the loop keeps no count.
        SR_SubPixel* pixel = pixels + x;
        const SR_SubPixel* const runEnd = pixels + std::max(x, runLast + 1);
        if constexpr (kAllMade) {
            // The order as its words' offset, which wraps as the order does:
            // a pixel's words take no shift of the order.
            constexpr std::uint32_t kStep = sizeof patterns->words[0], kAll = sizeof patterns->words;
            const char* const made = reinterpret_cast<const char*>(patterns->words);
            std::uint32_t at = std::uint32_t(order) * kStep;
            for (; pixel != runEnd; ++pixel) {
                if (pixel->coverage.IsFull())
                    continue;
                at = (at + kStep) % kAll;
                thinRunPixel<kVpopcnt>(*pixel, pixels, hidden, reinterpret_cast<const std::uint32_t*>(made + at),
                                       patterns->area + at / kStep, colour, shares);
            }
            order = std::uint8_t(at / kStep);
        } else {
            for (; pixel != runEnd; ++pixel) {
                if (pixel->coverage.IsFull())
                    continue;
                const std::uint32_t* const words = t.Next<kAllMade>(order, patterns->words);
                thinRunPixel<kVpopcnt>(*pixel, pixels, hidden, words, patterns->area + order, colour, shares);
            }
        }
        x = int(pixel - pixels);
        if (x > last || masks[x].IsEmpty())
            break;
    }
    t.order = order;
    if (first >= 0)
        t.Drawn(first, x - 1);
    return x;
}

// A stretch of edges alone is a piece without a run.
__attribute__((target("avx2,popcnt"))) int SR_Sampling::thinEdges(int x, int last, SR_MaskLine& line,
                                                                  const SR_Colour& c)
{
    WideThinner t(*this, c);
    SR_SamplingMask* const masks = x <= last ? &line[0] : nullptr;
    constexpr int kNoRun = std::numeric_limits<int>::max();
    return t.thinner.AllMade() ? thinWidePiece<true, false>(t, x, last, kNoRun, -1, masks)
                               : thinWidePiece<false, false>(t, x, last, kNoRun, -1, masks);
}

void SR_Sampling::ThinRow(SR_MaskLine& line, std::span<const SR_MaskLine::Run> runs, const SR_Colour& c)
{
    if (line.lowest() > line.highest())
        return;
    if (ThinsEdges(c)) {
        // As the thinner finds it when made: its level's words all made.
        AllThinningShares(c.a);
        const bool allMade = m_thinning.AllMade(m_sharesLevel);
        const bool counted = m_thinLoop == ThinningLoop::eWideCounted;
        if (allMade)
            counted ? thinWideRow<true, true>(line, runs, c) : thinWideRow<true, false>(line, runs, c);
        else
            counted ? thinWideRow<false, true>(line, runs, c) : thinWideRow<false, false>(line, runs, c);
        return;
    }
    thinRowByAdds(line, runs, c);
}
#else
void SR_Sampling::ThinRow(SR_MaskLine& line, std::span<const SR_MaskLine::Run> runs, const SR_Colour& c)
{
    if (line.lowest() <= line.highest())
        thinRowByAdds(line, runs, c);
}
#endif

void SR_Sampling::thinRowByAdds(SR_MaskLine& line, std::span<const SR_MaskLine::Run> runs, const SR_Colour& c)
{
    const SR_MaskLine::Run* run = runs.data();
    const SR_MaskLine::Run* const runsEnd = run + runs.size();
    ForVisible(line.lowest(), line.highest(), [&](int a, int b) {
        for (int x = a; x <= b;) {
            while (run != runsEnd && run->last < x)
                ++run;
            if (!line[x].IsEmpty())
                x = AddEdges(x, b, line, c);
            else if (run != runsEnd && x >= run->first)
                x = BlendRun(x, std::min(b, run->last), line, c);
            else
                ++x;
        }
    });
}

#if defined(__x86_64__)
__attribute__((target("avx2,popcnt"))) void SR_Sampling::clipWideRow(SR_MaskLine& line,
                                                                      std::span<const SR_MaskLine::Run> runs,
                                                                      const SR_Colour& c)
{
    const SR_MaskLine::Run* run = runs.data();
    const SR_MaskLine::Run* const runsEnd = run + runs.size();
    const int to = line.highest();
    // Most rows of transparent shapes hide no pixel: their one stretch is
    // the line's, without a look at the words.
    const bool none = NoneHidden();
    // Taken at the row's first stretch or run, where the lists come into
    // use.
    ExactRow row;
    bool started = false;
    for (int a = none ? line.lowest() : NextOf(line.lowest(), to, true); a <= to; a = NextOf(a, to, true)) {
        const int b = none ? to : NextOf(a, to, false) - 1;
        for (int x = a; x <= b;) {
            // A run's end is an edge's pixel, or b: the stretch is asked
            // for first.
            if (!line[x].IsEmpty()) {
                if (!started) {
                    startExactRow(row, c);
                    started = true;
                }
                x = clipStretch(x, b, line, c, row, true);
                if (x > b)
                    break;
            }
            while (run != runsEnd && run->last < x)
                ++run;
            if (run != runsEnd && x >= run->first) {
                if (!started) {
                    startExactRow(row, c);
                    started = true;
                }
                x = blendExact(x, std::min(b, run->last), line, c, row);
            } else {
                // Outside the shape up to its next run: only edges add.
                x = runEndWide(&line[0], x, run != runsEnd ? std::min(b, run->first - 1) : b);
            }
        }
        a = b + 1;
    }
    if (started)
        drewRow(row);
}
#endif

void SR_Sampling::ClipRow(SR_MaskLine& line, std::span<const SR_MaskLine::Run> runs, const SR_Colour& c)
{
    if (line.lowest() > line.highest())
        return;
#if defined(__x86_64__)
    if (ClipsEdges(c)) {
        clipWideRow(line, runs, c);
        return;
    }
#endif
    thinRowByAdds(line, runs, c);
}

int SR_Sampling::ThinRun(int x, int last, const SR_MaskLine& line, const SR_Colour& c)
{
#if defined(__SSE2__)
#if defined(__x86_64__)
    if (m_thinLoop >= ThinningLoop::eWide)
        return thinWide(x, last, line, c);
#endif
#if defined(__x86_64__) || defined(__i386__)
    if (m_thinLoop == ThinningLoop::eCounted)
        return thinCounted(x, last, line, c);
#endif
    return thinPixels<false>(x, last, line, c);
#else
    // A pixel's share of c for each area: the same divide AddTransparent
    // does, once per area met in a row.
    int lastArea = -1;
    float share = 0.0f;
    const int level = SR_SamplingMask::ThinningLevel(c.a);
    for (; x <= last && line[x].IsEmpty(); ++x) {
        SR_SubPixel& pixel = m_pixels[x];
        if (pixel.coverage.IsFull())
            continue;
        // The full mask less the coverage, thinned.
        const std::uint32_t* keep = m_thinning.NextAt(level);
        SR_SamplingMask m;
        m.state = SR_SamplingMask::ePartial;
        if (pixel.coverage.IsEmpty())
            std::memcpy(m.rows, keep, sizeof m.rows);
        else
            for (int k = 0; k < 8; ++k)
                m.rows[k] = keep[k] & ~pixel.coverage.rows[k];
        m_thinned = true;
        m_rowOwner = nullptr;
        const int area = m.Area();
        if (area != lastArea) {
            lastArea = area;
            share = float(area) * 0.00390625f / c.a;
        }
        if (area > 0) {
            pixel.colour += c * share;
            pixel.coverage.Union(m);
        }
        Finish(x, m);
    }
    return x;
#endif
}

// AddTransparent, inlined into AddWithAlpha: a transparent shape's edges
// come this way pixel by pixel.
[[gnu::always_inline]] inline void SR_Sampling::addTransparent(int x, SR_SamplingMask& m, const SR_Colour& c)
{
    if (m_exact && m_pool) {
        useLists();
        SR_TransparencySubPixel* const head = listAt(x);
        if (!head)
            m_lists[x] = firstNode(x, 0, m, c);
#if defined(__x86_64__)
        else if (m_clipsWide)
            m.IsFull() ? head->AddBehindAllWide(m, c, *m_pool) : head->ClipAndAddWide(m, c, *m_pool);
#endif
        else
            head->ClipAndAdd(m, c, *m_pool);
        return;
    }
#if defined(__SSE2__)
#if defined(__x86_64__) || defined(__i386__)
    if (m_thinLoop != ThinningLoop::eSse2) {
        thinOneCounted(x, m, c);
        return;
    }
#endif
    thinOne<false>(x, m, c);
#else
    m.SetTransparancy(c.a, m_thinning);
    m_thinned = true;
    m_rowOwner = nullptr;
    if (m.IsEmpty())
        return;
    const float f = m.Coverage();
    if (!(f > 0.0f))
        return;
    m_pixels[x].colour += c * (f / c.a);
    m_pixels[x].coverage.Union(m);
#endif
}

void SR_Sampling::addWithAlpha(int x, SR_SamplingMask& m, const SR_Colour& c)
{
    if (m.IsEmpty() || m_pixels[x].coverage.IsFull() || c.a <= 0.0f)
        return;
    m.Difference(m_pixels[x].coverage);
    if (m_flattenActive)
        m.Difference(m_flatten[x]);
    if (c.a < 1.0f)
        addTransparent(x, m, c);
    else
        AddOpaque(x, m, c);
    Finish(x, m);
}

void SR_Sampling::AddOpaque(int x, SR_SamplingMask& m, const SR_Colour& c)
{
    SR_SubPixel& pixel = m_pixels[x];
    m_recordsTouched = true;
    if (m_listsInUse && listAt(x))
        // The regions lose what the pixel's coverage takes.
        m_lists[x]->closed = false;
    if (m_listsInUse)
        for (SR_TransparencySubPixel* region = listAt(x); region; region = region->next) {
            SR_SamplingMask overlap = region->mask;
            overlap.Intersection(m);
            pixel.Add(overlap, over(region->colour, c, 1.0f));
            if (!m.IsEmpty())
                m.Difference(pixel.coverage);
            if (!region->mask.IsEmpty())
                region->mask.Difference(pixel.coverage);
        }
    if (nothingLeft(m))
        return;
    pixel.Add(m, c);
}

void SR_Sampling::AddTransparent(int x, SR_SamplingMask& m, const SR_Colour& c)
{
    addTransparent(x, m, c);
}

#if defined(__SSE2__)
// SetTransparancy, then the thinned mask's share of c added, with the masks
// in vectors.
template <bool kCounted>
[[gnu::always_inline]] inline void SR_Sampling::thinOne(int x, SR_SamplingMask& m, const SR_Colour& c)
{
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
    const bool partial = m.IsPartial();
    const __m128i e0 = partial ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(m.rows)) : m.IsFull() ? ones : zero;
    const __m128i e1 = partial ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(m.rows + 4)) : m.IsFull() ? ones : zero;
    const std::uint32_t* keep = m_thinning.Next(c.a);
    const __m128i t0 = _mm_and_si128(e0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep)));
    const __m128i t1 = _mm_and_si128(e1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + 4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m.rows), t0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m.rows + 4), t1);
    m.state = SR_SamplingMask::ePartial;
    m_thinned = true;
    m_rowOwner = nullptr;
    const int area = bitCount<kCounted>(t0, t1);
    if (area == 0)
        return;
    SR_SubPixel& pixel = m_pixels[x];
    const float f = float(area) * 0.00390625f;
    _mm_storeu_ps(&pixel.colour.b,
                  _mm_add_ps(_mm_loadu_ps(&pixel.colour.b), _mm_mul_ps(_mm_loadu_ps(&c.b), _mm_set1_ps(f / c.a))));
    SR_SamplingMask& coverage = pixel.coverage;
    if (coverage.IsFull())
        return;
    const bool was = coverage.IsPartial();
    const __m128i u0 = was ? _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage.rows)), t0) : t0;
    const __m128i u1 = was ? _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage.rows + 4)), t1) : t1;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(coverage.rows), u0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(coverage.rows + 4), u1);
    coverage.state = SR_SamplingMask::ePartial;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("popcnt"))) void SR_Sampling::thinOneCounted(int x, SR_SamplingMask& m, const SR_Colour& c)
{
    thinOne<true>(x, m, c);
}
#endif
#endif

#if defined(__SSE2__)
// composeOverOne out of line, for a span's pixels over a target unlike the
// first's: kept in the loop, its constants would be made ready for every
// span.
[[gnu::noinline, gnu::cold]] void composeOverApart(__m128 colour, unsigned char* to, bool redFirst)
{
    composeOverOne(colour, to, redFirst);
}

namespace {
// A pair's sum: its colours by its first area and the rest, in the order its
// list would add them.
[[gnu::always_inline]] inline __m128 addPair(__m128 sum, const float* front, const float* back, std::size_t area)
{
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(front), _mm_set1_ps(kPairShares[area])));
    return _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(back), _mm_set1_ps(kPairShares[257 + area])));
}

// addPair to a sum of nought: 0 + x is x but where x is -0, whose pixel
// composes as +0's does.
[[gnu::always_inline]] inline __m128 pairSum(const float* front, const float* back, std::size_t area)
{
    return _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(front), _mm_set1_ps(kPairShares[area])),
                      _mm_mul_ps(_mm_loadu_ps(back), _mm_set1_ps(kPairShares[257 + area])));
}

// A list's regions added to sum in list order.
template <bool kCounted>
[[gnu::always_inline]] inline __m128 addList(__m128 sum, const SR_TransparencySubPixel* list)
{
    if (list->closed) {
        // The regions are disjoint, none emptied, and cover the pixel whole:
        // the last one has the samples the others leave, its area counted by
        // none.
        int rest = 256;
        const SR_TransparencySubPixel* region = list;
        for (; region->next; region = region->next) {
            const int area = region->mask.IsFull() ? 256 : kCounted ? countedArea(region->mask) : region->mask.Area();
            rest -= area;
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(&region->colour.b), _mm_set1_ps(kAreaShares[std::size_t(area)])));
        }
        return _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(&region->colour.b), _mm_set1_ps(kAreaShares[std::size_t(rest)])));
    }
    for (const SR_TransparencySubPixel* region = list; region; region = region->next)
        // An emptied region adds nothing: colour + 0 is colour.
        if (!region->mask.IsEmpty()) {
            const float f = kCounted ? countedCoverage(region->mask) : region->mask.Coverage();
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(&region->colour.b), _mm_set1_ps(f)));
        }
    return sum;
}

// The bits of the 64 bytes at forms equal to form.
[[gnu::always_inline]] inline std::uint64_t formBits(const std::uint8_t* forms, std::uint8_t form)
{
    const __m128i want = _mm_set1_epi8(char(form));
    std::uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(forms + 16 * k));
        bits |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, want)))) << (16 * k);
    }
    return bits;
}
} // namespace

// Up to eight of a span's pixels from pixel, left of them its own, one by
// one: composed where the target is under, by apart(pixel) where not.
template <class Apart>
[[gnu::always_inline]] inline void fillEight(unsigned char* pixel, int left, std::uint32_t under,
                                             std::uint32_t composed, Apart apart)
{
    for (int k = 0; k < std::min(left, 8); ++k) {
        unsigned char* const at = pixel + 4 * k;
        std::uint32_t target;
        std::memcpy(&target, at, 4);
        if (target == under)
            std::memcpy(at, &composed, 4);
        else
            apart(at);
    }
}

// Pixels from .. last of a span, each written as composed where its target
// is under, by apart(pixel) where not. Eight at a time to the span's end
// (most spans end within the first eight): the last eight may reach past
// it, where the pixels are written back as they were, so that a span's
// pixels take one loop whose exit is the only one guessed. The first eight
// are taken even where the span has none left: most spans end within them,
// and the loop's test comes after them.
template <class Apart>
[[gnu::always_inline]] inline void fillSpan(unsigned char* row, int width, int from, int last, std::uint32_t under,
                                            std::uint32_t composed, Apart apart)
{
    const __m128i unders = _mm_set1_epi32(int(under)), composedFour = _mm_set1_epi32(int(composed));
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3), lanesHigh = _mm_setr_epi32(4, 5, 6, 7);
    int x = from;
    do {
        unsigned char* const pixel = row + std::size_t(x) * 4;
        const int left = last - x + 1;
        if (x + 7 < width) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + 16));
            const __m128i count = _mm_set1_epi32(left);
            const __m128i ownLow = _mm_cmpgt_epi32(count, lanes), ownHigh = _mm_cmpgt_epi32(count, lanesHigh);
            // Lanes of the span whose target is not the first pixel's.
            const __m128i unlike = _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi32(low, unders), ownLow),
                                                _mm_andnot_si128(_mm_cmpeq_epi32(high, unders), ownHigh));
            if (_mm_movemask_epi8(unlike) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel),
                                 _mm_or_si128(_mm_and_si128(ownLow, composedFour), _mm_andnot_si128(ownLow, low)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + 16),
                                 _mm_or_si128(_mm_and_si128(ownHigh, composedFour), _mm_andnot_si128(ownHigh, high)));
                continue;
            }
        }
        fillEight(pixel, left, under, composed, apart);
    } while ((x += 8) <= last);
}

#if defined(__x86_64__)
// fillSpan in AVX2 vectors, from a first pixel of the span (at least one
// pixel left): eight pixels a vector, the lanes past the span's end from a
// table by the count left.
template <class Apart>
[[gnu::always_inline]] inline __attribute__((target("avx2"))) void fillSpanWide(unsigned char* row, int width, int from,
                                                                                int last, std::uint32_t under,
                                                                                std::uint32_t composed, Apart apart)
{
    alignas(32) static const std::int32_t kOwn[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
    const __m256i unders = _mm256_set1_epi32(int(under)), composedEight = _mm256_set1_epi32(int(composed));
    int x = from;
    do {
        unsigned char* const pixel = row + std::size_t(x) * 4;
        const int left = last - x + 1;
        if (x + 7 < width) {
            const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixel));
            const __m256i own = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kOwn + 8 - std::min(left, 8)));
            // Every lane of the span's has the first pixel's target.
            if (_mm256_testc_si256(_mm256_cmpeq_epi32(eight, unders), own)) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel), _mm256_blendv_epi8(eight, composedEight, own));
                continue;
            }
        }
        fillEight(pixel, left, under, composed, apart);
    } while ((x += 8) <= last);
}
#endif

// composeFours's pixels of the span starting at first, each an uncovered
// pixel under the span's one region: the same sum for all, composed over
// each pixel's target, a target as the first pixel's written as that one
// was (alone or four at a time). The span's last pixel is returned.
template <bool kCounted, bool kRedFirst, bool kBare>
[[gnu::always_inline]] inline int SR_Sampling::composeSpan(int first, unsigned char* row) const
{
    const Span& span = m_spans[first];
    const int last = span.last;
    const SR_SamplingMask whole = SR_SamplingMask::Full();
    const float f = kCounted ? countedCoverage(whole) : whole.Coverage();
    // A record the row never wrote holds the reset's colour, 0. Without
    // records the sum is 0 + colour x 1, the colour itself (a -0 as +0,
    // which composes alike).
    const __m128 own = !kBare && m_recordsTouched ? _mm_loadu_ps(&m_pixels[first].colour.b) : _mm_setzero_ps();
    const __m128 sum = kBare ? _mm_loadu_ps(&span.colour.b)
                             : _mm_add_ps(own, _mm_mul_ps(_mm_loadu_ps(&span.colour.b), _mm_set1_ps(f)));
    unsigned char* pixel = row + std::size_t(first) * 4;
    std::uint32_t under, composed;
    std::memcpy(&under, pixel, 4);
    composeOverOne(sum, pixel, kRedFirst);
    std::memcpy(&composed, pixel, 4);
    fillSpan(
        row, m_width, first + 1, last, under,
        composed, [&](unsigned char* at) __attribute__((always_inline)) { composeOverApart(sum, at, kRedFirst); });
    return last;
}

// composeSpan of the spans of one 64-pixel word (bit k: a span starts at
// base + k), without records: the span's colour composed over its first
// pixel's target as a value, then written from the first pixel on.
template <bool kRedFirst>
[[gnu::always_inline]] inline void SR_Sampling::composeWordSpans(const Span* spans, int width, std::uint64_t bits,
                                                                 int base, unsigned char* row)
{
    for (; bits; bits &= bits - 1) {
        const int first = base + __builtin_ctzll(bits);
        const Span& span = spans[first];
        const __m128 sum = _mm_loadu_ps(&span.colour.b);
        std::uint32_t under;
        std::memcpy(&under, row + std::size_t(first) * 4, 4);
        const std::uint32_t composed = composedOver(sum, under, kRedFirst);
        fillSpan(
            row, width, first, span.last, under,
            composed, [&](unsigned char* at) __attribute__((always_inline)) { composeOverApart(sum, at, kRedFirst); });
    }
}

#if defined(__x86_64__)
// composeWordSpans filled by fillSpanWide, out of line: in the compose's
// body its pointers and constants are spilled and read back for every
// span.
template <bool kRedFirst>
__attribute__((target("popcnt,avx2"), noinline)) void
SR_Sampling::composeWordSpansWide(const Span* spans, int width, std::uint64_t bits, int base, unsigned char* row)
{
    for (; bits; bits &= bits - 1) {
        const int first = base + __builtin_ctzll(bits);
        const Span& span = spans[first];
        const __m128 sum = _mm_loadu_ps(&span.colour.b);
        std::uint32_t under;
        std::memcpy(&under, row + std::size_t(first) * 4, 4);
        fillSpanWide(
            row, width, first, span.last, under,
            composedOver(sum, under, kRedFirst), [&](unsigned char* at) __attribute__((always_inline)) {
                composeOverApart(sum, at, kRedFirst);
            });
    }
}
#endif

// composeRow's loop for four-byte pixels written opaque, the order of their
// channels fixed: runs of drawn, fully covered pixels are written four at a
// time, filled stretches converted once. Whether no pixel read the target
// is returned.
template <bool kCounted, bool kRedFirst, bool kLists, bool kClear, bool kBare>
[[gnu::always_inline]] inline bool SR_Sampling::composeFours(unsigned char* row) const
{
    static_assert(!(kLists && kClear), "records with lists are cleared by the reset");
    static_assert(kLists || !kBare, "only lists go without records");
    // Locals: the stores into the row may alias any member, and would make
    // the loop read each again.
    const int highest = m_highest;
    const SR_SubPixel* const pixels = m_pixels.get();
    SR_SubPixel* const records = m_pixels.get();
    const std::uint8_t* const drawn = m_drawn.get();
    const std::uint64_t* const hiddenWords = m_hidden.get();
    // Records from .. to written: cleared where kClear asks.
    const auto written = [&](int from, int to) {
        if constexpr (kClear)
            for (int at = from; at <= to; ++at) {
                records[at].coverage.SetEmpty();
                records[at].colour = SR_Colour();
            }
    };
    const SR_TransparencySubPixel* const* const lists = kLists ? m_lists.get() : nullptr;
    const std::uint8_t* const forms = kLists ? m_forms.get() : nullptr;
    const PairSlot* const pairs = kLists ? m_pairs.get() : nullptr;
    const std::uint64_t* const spanStarts = m_spanStarts.get();
    const auto hidden = [hiddenWords](int at) { return (hiddenWords[std::size_t(at) >> 6] >> (at & 63) & 1u) != 0; };
    // The filled stretch at or after x, runFirst .. runEnd; with none left
    // both are past every pixel.
    const std::uint64_t* const runStarts = m_runStarts.get();
    const int* const runLast = m_runLast.get();
    static constexpr int kNone = std::numeric_limits<int>::max();
    const auto nextRun = [runStarts, highest](int from) {
        for (int at = from; at <= highest;) {
            const std::uint64_t ahead = runStarts[std::size_t(at) >> 6] >> (at & 63);
            if (ahead)
                return at + __builtin_ctzll(ahead) <= highest ? at + __builtin_ctzll(ahead) : kNone;
            at = (at | 63) + 1;
        }
        return kNone;
    };
    int runFirst = !kBare && m_runCount > 0 ? nextRun(m_lowest) : kNone;
    int runEnd = runFirst == kNone ? kNone : runLast[runFirst];
    // The last uncovered pixel under one whole region composed: the
    // target's bytes, the region's and the pixel's colours (their bits),
    // and the bytes composed. The bits of an impossible colour start it.
    struct
    {
        std::uint32_t under = 0;
        __m128i region = _mm_set1_epi32(-1);
        __m128i colour = _mm_set1_epi32(-1);
        std::uint32_t composed = 0;
    } memo;
    bool alone = true;
    // Records the row never wrote (m_recordsTouched) are read as the reset
    // left them: empty, of colour 0.
    const bool ownRecords = !kBare && m_recordsTouched;
    const SR_SamplingMask cleared;
    for (int x = m_lowest; x <= highest; ++x) {
        // A filled stretch is one colour: converted once.
        while (!kBare && runEnd < x) {
            runFirst = nextRun(runFirst + 1);
            runEnd = runFirst == kNone ? kNone : runLast[runFirst];
        }
        if (!kBare && runFirst <= x) {
            fillOpaque(pixels[x].colour, row + std::size_t(x) * 4, runEnd - x + 1, kRedFirst);
            written(x, runEnd);
            x = runEnd;
            continue;
        }
        // A full pixel is a drawn one (and has a record).
        while (!kBare && x + 3 <= highest && hidden(x) && hidden(x + 1) && hidden(x + 2) && hidden(x + 3)) {
            storeOpaqueFour(&pixels[x], row + std::size_t(x) * 4, kRedFirst);
            written(x, x + 3);
            x += 4;
        }
        if (x > highest)
            break;
        if constexpr (!kLists) {
            // Four drawn pixels without a filled stretch among them, in one
            // go.
            std::uint32_t four;
            if (x + 3 <= highest && runFirst > x + 3
                && (std::memcpy(&four, drawn + x, 4), four == 0x01010101u)) {
                const unsigned full = fourBits(hiddenWords, x);
#if defined(__x86_64__)
                if (m_composesWide) {
                    // And the fours after them alike, up to four hidden
                    // pixels (the loop above writes those).
                    int end = x + 4;
                    while (end + 3 <= highest && runFirst > end + 3
                           && (std::memcpy(&four, drawn + end, 4), four == 0x01010101u)
                           && fourBits(hiddenWords, end) != 15u)
                        end += 4;
                    alone = composeDrawnFours<kRedFirst, kClear>(records, row, hiddenWords, x, end) && alone;
                    x = end - 1;
                    continue;
                }
#endif
                composeFour(&pixels[x], row + std::size_t(x) * 4, full, kRedFirst);
                written(x, x + 3);
                alone = alone && full == 15u;
                x += 3;
                continue;
            }
        }
        if constexpr (kBare) {
            // A pair's pixel is drawn, lies in no span and has no coverage
            // of its own: the walk below takes nothing but its colours.
            if (forms[x] == ePair) {
                const __m128 sum = addPair(_mm_setzero_ps(), &pairs[x].colour[0].b, &pairs[x].colour[1].b,
                                           wordsArea<kCounted, std::size_t>(pairs[x].rows));
                alone = false;
                composeOverOne(sum, row + std::size_t(x) * 4, kRedFirst);
                continue;
            }
        }
        if constexpr (kLists) {
            if (spanStarts[std::size_t(x) >> 6] >> (x & 63) & 1u) {
                x = composeSpan<kCounted, kRedFirst, kBare>(x, row);
                alone = false;
                continue;
            }
        }
        unsigned char* const pixel = row + std::size_t(x) * 4;
        if (!drawn[x]) {
            alone = false;
            pixel[3] = 255;
            continue;
        }
        const bool own = !kBare && (!kLists || ownRecords);
        const SR_SamplingMask& coverage = own ? pixels[x].coverage : cleared;
        // A pair's colours and first area are the pixel's own, in order: its
        // list is not read.
        const bool pair = kLists && forms[x] == ePair;
        const SR_TransparencySubPixel* const list = kLists && !pair ? lists[x] : nullptr;
        // The sum in one vector: the same multiply and add per lane.
        __m128 sum = own ? _mm_loadu_ps(&pixels[x].colour.b) : _mm_setzero_ps();
        // An uncovered pixel under one whole region composes from the
        // region's colour and the target's bytes alone: neighbours inside a
        // shape mostly repeat the pixel before.
        const bool whole = list && !list->next && list->mask.IsFull() && coverage.IsEmpty();
        if (whole) {
            std::uint32_t under;
            std::memcpy(&under, pixel, 4);
            const __m128i bits = _mm_castps_si128(_mm_loadu_ps(&list->colour.b));
            if (under == memo.under
                && _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(bits, memo.region),
                                                   _mm_cmpeq_epi32(_mm_castps_si128(sum), memo.colour)))
                       == 0xffff) {
                std::memcpy(pixel, &memo.composed, 4);
                alone = false;
                continue;
            }
            memo.under = under;
            memo.region = bits;
            memo.colour = _mm_castps_si128(sum);
        }
        bool full = coverage.IsFull();
        if ((pair || list) && !full) {
            if (coverage.IsPartial() && coverage.AllBitsSet()) {
                full = true;
            } else if (pair) {
                // The closed walk over the pair.
                sum = addPair(sum, &pairs[x].colour[0].b, &pairs[x].colour[1].b,
                              wordsArea<kCounted, std::size_t>(pairs[x].rows));
            } else {
                sum = addList<kCounted>(sum, list);
            }
        }
        written(x, x);
        if (full) {
            storeOpaqueOne(sum, pixel, kRedFirst);
            continue;
        }
        alone = false;
        composeOverOne(sum, pixel, kRedFirst);
        if (whole)
            std::memcpy(&memo.composed, pixel, 4);
    }
    if constexpr (kClear)
        m_recordsClear = true;
    return alone;
}

// The pairs of one 64-pixel word: bit k is pixel k of pairs and row.
template <bool kCounted, bool kRedFirst, class Slot>
[[gnu::always_inline]] inline void composePairs(const Slot* pairs, unsigned char* row, std::uint64_t bits)
{
    for (; bits; bits &= bits - 1) {
        const unsigned k = unsigned(__builtin_ctzll(bits));
        const std::size_t area = wordsArea<kCounted, std::size_t>(pairs[k].rows);
        composeOverOne(pairSum(&pairs[k].colour[0].b, &pairs[k].colour[1].b, area), row + std::size_t(k) * 4,
                       kRedFirst);
    }
}

#if defined(__x86_64__)
// Out of line, the loop keeps its pointers and constants in registers: in
// the compose's body they are spilled and read back for every pixel.
template <bool kRedFirst>
__attribute__((target("popcnt,avx2"), noinline)) void SR_Sampling::composePairsWide(const PairSlot* pairs,
                                                                                      unsigned char* row,
                                                                                      std::uint64_t bits)
{
    composePairs<true, kRedFirst>(pairs, row, bits);
}
#endif

namespace {
// The pixels of one 64-pixel word outside pairs and spans (bit k: pixel k
// of lists, drawn and row), each composed from its list, an undrawn one
// made opaque. A pixel outside the spans under one whole region is rare
// (the spans hold those): no memo of the last one is kept.
template <bool kCounted, bool kRedFirst>
[[gnu::always_inline]] inline void composeListed(const SR_TransparencySubPixel* const* lists, const std::uint8_t* drawn,
                                                 unsigned char* row, std::uint64_t bits)
{
    for (; bits; bits &= bits - 1) {
        const unsigned k = unsigned(__builtin_ctzll(bits));
        unsigned char* const pixel = row + std::size_t(k) * 4;
        if (!drawn[k]) {
            pixel[3] = 255;
            continue;
        }
        const SR_TransparencySubPixel* const list = lists[k];
        __m128 sum = _mm_setzero_ps();
        if (list)
            sum = addList<kCounted>(sum, list);
        composeOverOne(sum, pixel, kRedFirst);
    }
}

#if defined(__x86_64__)
// composeListed out of line, its walk's pointers and constants kept in
// registers, as composePairsWide keeps its own.
template <bool kRedFirst>
__attribute__((target("popcnt,avx2"), noinline)) void composeListedWide(const SR_TransparencySubPixel* const* lists,
                                                                        const std::uint8_t* drawn, unsigned char* row,
                                                                        std::uint64_t bits)
{
    composeListed<true, kRedFirst>(lists, drawn, row, bits);
}
#endif
} // namespace

// The pixels' kinds come from bit words, 64 pixels a step: each kind's loop
// guesses its exit once a word, where one loop over all pixels would guess
// the kind of each. Every pixel is written once and reads no other's target,
// so the order of the kinds changes no byte.
template <bool kCounted, bool kRedFirst>
[[gnu::always_inline]] inline bool SR_Sampling::composeBareByKind(unsigned char* row) const
{
    const int lowest = m_lowest, highest = m_highest;
    if (lowest > highest)
        return true;
    const std::uint8_t* const drawn = m_drawn.get();
    const SR_TransparencySubPixel* const* const lists = m_lists.get();
    const std::uint8_t* const forms = m_forms.get();
    const PairSlot* const pairs = m_pairs.get();
    const std::uint64_t* const spanStarts = m_spanStarts.get();
    const std::uint64_t* const inSpan = m_inSpan.get();
    for (int word = lowest >> 6; word <= highest >> 6; ++word) {
        const int base = word << 6;
        std::uint64_t range = ~std::uint64_t(0);
        if (base < lowest)
            range <<= lowest - base;
        if (highest - base < 63)
            range &= ~std::uint64_t(0) >> (63 - (highest - base));
        // A pair's pixel is drawn and lies in no span.
        const std::uint64_t pairBits = formBits(forms + base, ePair) & range & ~inSpan[word];
#if defined(__x86_64__)
        if (kCounted && m_composesWide) {
            if (pairBits)
                composePairsWide<kRedFirst>(pairs + base, row + std::size_t(base) * 4, pairBits);
        } else
#endif
            composePairs<kCounted, kRedFirst>(pairs + base, row + std::size_t(base) * 4, pairBits);
#if defined(__x86_64__)
        if (m_composesWide) {
            if (const std::uint64_t starts = spanStarts[word] & range)
                composeWordSpansWide<kRedFirst>(m_spans.get(), m_width, starts, base, row);
        } else
#endif
            composeWordSpans<kRedFirst>(m_spans.get(), m_width, spanStarts[word] & range, base, row);
        const std::uint64_t listed = range & ~(pairBits | inSpan[word]);
#if defined(__x86_64__)
        if (kCounted && m_composesWide) {
            if (listed)
                composeListedWide<kRedFirst>(lists + base, drawn + base, row + std::size_t(base) * 4, listed);
        } else
#endif
            composeListed<kCounted, kRedFirst>(lists + base, drawn + base, row + std::size_t(base) * 4, listed);
    }
    // Every pixel of the range composed over its target.
    return false;
}
#endif

// Inlined into both callers below, so that the counted form is built for the
// bit-count instruction.
template <class T, bool kCounted>
__attribute__((always_inline)) inline void SR_Sampling::composeRow(const SR_Options& options, T* row,
                                                                   unsigned char channels, unsigned char rOff,
                                                                   unsigned char gOff, unsigned char bOff,
                                                                   unsigned char aOff, const T* previous) const
{
    constexpr T kMax = T(SR_ChannelScale<T>::kMax);
    const bool copy = channels == 4 && options.writeAlpha;
    // Undrawn pixels keep their colour: opaque, or cleared when the alpha is
    // written.
    auto undrawn = [&](int from, int to) {
        if (channels == 4)
            for (int x = from; x < to; ++x)
                row[std::size_t(x) * channels + aOff] = copy ? T(0) : kMax;
    };
    const std::uint32_t format = composeFormat(channels, rOff, gOff, bOff, aOff, copy, sizeof(T));
    const bool again = copiesRowAbove(previous, format);
    m_composedRow = row;
    m_composedLine = y;
    m_composedFormat = format;
    if (m_nothingDrawn) {
        m_composedAlone = false;
        if (!copy)
            undrawn(0, m_width);
        return;
    }
    undrawn(0, m_lowest);
    undrawn(m_highest + 1, m_width);
    if (again) {
        // The same pixels over the drawn range, none of them read from the
        // target: the row above holds them already.
        const std::size_t first = std::size_t(m_lowest) * channels;
        std::memcpy(row + first, previous + first, std::size_t(m_highest - m_lowest + 1) * channels * sizeof(T));
        return;
    }
    bool alone = true;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, unsigned char>) {
        // Four-byte pixels written opaque in blue, green, red, alpha order
        // or red first.
        if (channels == 4 && !copy && gOff == 1 && aOff == 3 && ((bOff == 0 && rOff == 2) || (rOff == 0 && bOff == 2))) {
            // Records the row never wrote are empty: nothing is full or
            // filled, and each sum starts from nought.
            if (m_listsInUse && !m_recordsTouched && m_runCount == 0 && m_composesByKind)
                m_composedAlone = rOff == 0 ? composeBareByKind<kCounted, true>(row)
                                            : composeBareByKind<kCounted, false>(row);
            else if (m_listsInUse && !m_recordsTouched && m_runCount == 0)
                m_composedAlone = rOff == 0 ? composeFours<kCounted, true, true, false, true>(row)
                                            : composeFours<kCounted, false, true, false, true>(row);
            else if (m_listsInUse)
                m_composedAlone = rOff == 0 ? composeFours<kCounted, true, true>(row) : composeFours<kCounted, false, true>(row);
            else if (m_clearWhenComposed)
                m_composedAlone = rOff == 0 ? composeFours<kCounted, true, false, true>(row)
                                            : composeFours<kCounted, false, false, true>(row);
            else
                m_composedAlone = rOff == 0 ? composeFours<kCounted, true, false>(row) : composeFours<kCounted, false, false>(row);
            m_clearWhenComposed = false;
            return;
        }
    }
#endif
    for (int x = m_lowest; x <= m_highest; ++x) {
        T* pixel = row + std::size_t(x) * channels;
        if (!m_drawn[x]) {
            alone = false;
            if (channels == 4)
                pixel[aOff] = copy ? T(0) : kMax;
            continue;
        }
        SR_SamplingMask const& coverage = m_pixels[x].coverage;
        const SR_TransparencySubPixel* list = List(x);
        SR_Colour colour = m_pixels[x].colour;
#if defined(__SSE2__)
        // The sum in one vector: the same multiply and add per lane.
        __m128 sum = _mm_loadu_ps(&colour.b);
#endif
        bool full = coverage.IsFull();
        if (list && !full) {
            if (coverage.IsPartial() && coverage.AllBitsSet())
                full = true;
            else
                for (const SR_TransparencySubPixel* region = list; region; region = region->next)
                    // An emptied region adds nothing: colour + 0 is colour.
                    if (!region->mask.IsEmpty()) {
                        const float f = kCounted ? countedCoverage(region->mask) : region->mask.Coverage();
#if defined(__SSE2__)
                        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(&region->colour.b), _mm_set1_ps(f)));
#else
                        colour += region->colour * f;
#endif
                    }
        }
#if defined(__SSE2__)
        _mm_storeu_ps(&colour.b, sum);
#endif
        if (copy) {
            // Copy writes every channel unless the colour is clear.
            alone = alone && colour.a > 0.0f;
            colour.Copy(pixel, rOff, gOff, bOff, aOff);
            continue;
        }
        if (!full) {
            alone = false;
            composeOver(colour, pixel, rOff, gOff, bOff);
        } else {
            storeOpaque(colour, pixel, rOff, gOff, bOff);
        }
        if (channels == 4)
            pixel[aOff] = kMax;
    }
    m_composedAlone = alone;
}

#if defined(__x86_64__) || defined(__i386__)
template <class T>
__attribute__((target("popcnt"))) void SR_Sampling::composeCounted(const SR_Options& options, T* row,
                                                                   unsigned char channels, unsigned char rOff,
                                                                   unsigned char gOff, unsigned char bOff,
                                                                   unsigned char aOff, const T* previous) const
{
    composeRow<T, true>(options, row, channels, rOff, gOff, bOff, aOff, previous);
}

template <class T>
__attribute__((target("popcnt,avx2"))) void SR_Sampling::composeCountedWide(const SR_Options& options, T* row,
                                                                             unsigned char channels, unsigned char rOff,
                                                                             unsigned char gOff, unsigned char bOff,
                                                                             unsigned char aOff, const T* previous) const
{
    composeRow<T, true>(options, row, channels, rOff, gOff, bOff, aOff, previous);
}
#endif

template <class T>
void SR_Sampling::Compose(const SR_Options& options, T* row, unsigned char channels, unsigned char rOff,
                          unsigned char gOff, unsigned char bOff, unsigned char aOff, const T* previous) const
{
#if defined(__x86_64__) || defined(__i386__)
    // The exact lists add a partial region's area per region: the SSE2 count
    // takes ~30 instructions for what popcnt does in 4.
    static const bool counted = __builtin_cpu_supports("popcnt");
    if (m_listsInUse && counted && m_composesWide) {
        composeCountedWide(options, row, channels, rOff, gOff, bOff, aOff, previous);
        return;
    }
    if (m_listsInUse && counted) {
        composeCounted(options, row, channels, rOff, gOff, bOff, aOff, previous);
        return;
    }
#endif
    composeRow<T, false>(options, row, channels, rOff, gOff, bOff, aOff, previous);
}

template void SR_Sampling::Compose<unsigned char>(const SR_Options&, unsigned char*, unsigned char, unsigned char,
                                                  unsigned char, unsigned char, unsigned char,
                                                  const unsigned char*) const;
template void SR_Sampling::Compose<short>(const SR_Options&, short*, unsigned char, unsigned char, unsigned char,
                                          unsigned char, unsigned char, const short*) const;
